#pragma once
// Parsed documentation comments: the comment model and the parser of the
// comment syntax (description, section tags, inline tags).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The kinds after tiTab come only from XML documentation ("///" blocks):
// words shown as code, in bold, in italics, and a preformatted block whose
// Text keeps its line breaks (LF).
enum TTextItemKind : uint8_t { tiText, tiSee, tiLink, tiBreak, tiTab, tiCode, tiBold, tiItalic, tiPre };

class TItem;

struct TTextItem {
  TTextItemKind Kind = tiText;
  std::string Text;
  std::string Target;
  /// For a reference, what Target names once the model is finished; none
  /// when it names nothing documented.
  TItem* Resolved = nullptr;
};

/// Running text: plain words, references, hyperlinks, breaks and tabs.
class TTextList {
 public:
  int AddItem(TTextItemKind kind, std::string text, std::string target);
  int Count() const { return static_cast<int>(items_.size()); }
  /// A copy of the record; throws std::out_of_range("Index out of range").
  TTextItem Items(int index) const;
  /// Read access without copying, for the generators' loops.
  const std::vector<TTextItem>& All() const { return items_; }
  /// For the step that resolves the references of a finished model.
  std::vector<TTextItem>& Mutable() { return items_; }

 private:
  std::vector<TTextItem> items_;
};

using TTextListPtr = std::unique_ptr<TTextList>;
/// A section list whose entries may be none (a section without running text).
using TTextLists = std::vector<TTextListPtr>;

class TComment {
 public:
  TTextListPtr Description;
  std::optional<TTextLists> Authors;
  std::string Version;
  std::string Copyright;
  std::optional<std::vector<std::string>> RaisesNames;
  std::optional<TTextLists> RaisesTexts;
  /// Once the model is finished, for the <exception cref> names of XML
  /// documentation: what each of RaisesNames names (none when nothing);
  /// empty for any other comment.
  std::vector<TItem*> RaisesTargets;
  std::optional<std::vector<std::string>> ParamNames;
  std::optional<TTextLists> ParamTexts;
  std::optional<TTextLists> Returns;
  TTextListPtr Note;
};

class ECommentException : public std::runtime_error {
 public:
  ECommentException() : std::runtime_error("Check symbol error.") {}
};

enum TCommentSymbol : uint8_t { csNone, csLParen, csRParen, csAt, csComma, csWord, csEnd };

enum TCommentTag : uint8_t {
  tgSee, tgLink, tgBr, tgTab, tgAuthor, tgVersion, tgCopyright,
  tgRaises, tgParam, tgReturn, tgNote, tgUnknown, tgText
};

// Same order as TCommentTag.
inline constexpr std::array<std::string_view, 13> CommentTags = {
    "see",    "link",  "br",     "tab",  "author",  "version", "copyright",
    "raises", "param", "return", "note", "unknown", "text"};
static_assert(CommentTags.size() == tgText + 1);

/// Index of `word` in the tag table, a..z folded; tgUnknown when none.
TCommentTag CommentTagIndex(std::string_view word);

/// Reads the comment syntax: a description, section tags (@author, @version,
/// @copyright, @raises, @param, @return, @note) and inline tags (@see, @link,
/// @br, @tab). Control characters other than TAB, LF and CR count as white
/// space; a NUL ends the text.
class TCommentParser {
 public:
  /// The parsed comment, or none for an empty or malformed one. Never throws
  /// ECommentException. A text that begins with "/" is a "///" block: read
  /// as XML documentation when it holds one of its tags, else as above.
  static std::unique_ptr<TComment> ParseComment(std::string_view text);
  /// As above; when the result is none, `reason` (if given) says why in
  /// words a writer of the comment can act on.
  static std::unique_ptr<TComment> ParseComment(std::string_view text, std::string* reason);

  /// Drops one closing "*" and reads the first symbol.
  explicit TCommentParser(std::string_view text);
  void ReadSymbol();
  /// Throws ECommentException unless the current symbol is `symbol`.
  void CheckSymbol(TCommentSymbol symbol) const;
  void ExpectSymbol(TCommentSymbol symbol);
  /// Fills `Comment`; false when the text is malformed.
  bool Parse();

  std::string Text;
  std::size_t Cursor = 0;
  TCommentSymbol Symbol = csNone;
  std::string SymbolText;
  bool AtLineStart = true;
  /// Filled by Parse; owned by whoever calls it.
  TComment* Comment = nullptr;
  /// Why Parse returned false, in words; empty while it has not.
  std::string FailReason;

 private:
  TCommentTag ReadTextList(TTextListPtr& list);
  std::string ReadPlainText(bool allow_parens);
  // An absent section stands for "running text here is dropped" (after a
  // @version or @copyright value).
  void StoreSection(std::optional<TCommentTag> section, TTextListPtr list);
  /// CheckSymbol(`symbol`), noting `reason` (made only on failure) first.
  template <typename Reason>
  void Require(TCommentSymbol symbol, Reason reason) {
    if (Symbol != symbol) {
      FailReason = reason();
      throw ECommentException();
    }
  }
  /// The current symbol as a reader sees it: the end, or its text quoted.
  std::string SymbolInWords() const;
  // Text keeps its terminating NUL, so reading one past the last byte is safe.
  char At(std::size_t index) const { return Text.c_str()[index]; }
};
