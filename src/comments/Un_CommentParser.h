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

// The kinds after tiTab come only from comments that an extension reads
// (XML documentation, Markdown): words shown as code, in bold, in italics,
// and a preformatted block whose Text keeps its line breaks (LF). The block
// kinds after tiPre come from Markdown: a paragraph break; lists (Text: the
// first number of a numbered list, empty for bullets; the closing item
// repeats it) and their items; quotations; a rule; tables, their rows and
// cells (Text "h" for a heading cell, Target the alignment "left",
// "center", "right" or empty). Opening and closing items always pair.
enum TTextItemKind : uint8_t {
  tiText, tiSee, tiLink, tiBreak, tiTab, tiCode, tiBold, tiItalic, tiPre,
  tiParagraph, tiListOpen, tiListClose, tiItemOpen, tiItemClose, tiQuoteOpen, tiQuoteClose, tiRule,
  tiTableOpen, tiTableClose, tiRowOpen, tiRowClose, tiCellOpen, tiCellClose
};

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
  /// Moves the items of `other` to the end of this list.
  void AppendItems(TTextList&& other);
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
  /// The running text carries its own blanks (read as written or as
  /// Markdown): nothing is put before a reference or a link on the page.
  bool AsWritten = false;
  /// Read as XML documentation: a parameter without text shows its name alone.
  bool Xml = false;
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
  // Only from XML documentation: <remarks>, <example>, and one entry per
  // <seealso> (a reference or a link).
  TTextListPtr Remarks;
  TTextListPtr Example;
  std::optional<TTextLists> SeeAlso;

  /// Calls `visit` with each text list of `comment` (a TComment, const or
  /// not) that is there.
  template <typename Comment, typename Visit>
  static void ForEachTextList(Comment& comment, Visit&& visit) {
    auto visit_lists = [&visit](auto& lists) {
      if (!lists) return;
      for (auto& list : *lists) {
        if (list) visit(*list);
      }
    };
    if (comment.Description) visit(*comment.Description);
    visit_lists(comment.Authors);
    visit_lists(comment.RaisesTexts);
    visit_lists(comment.ParamTexts);
    visit_lists(comment.Returns);
    if (comment.Note) visit(*comment.Note);
    if (comment.Remarks) visit(*comment.Remarks);
    if (comment.Example) visit(*comment.Example);
    visit_lists(comment.SeeAlso);
  }
};

/// Puts the parameters of `comment` in the order of `declared` (names
/// compared a..z folded); names not declared follow in their own order.
void OrderParameters(TComment& comment, const std::vector<std::string>& declared);

/// How the extensions read comments; all off is the classic reading.
struct TCommentOptions {
  /// Running text keeps the author's spacing and quotes (--verbatim).
  bool AsWritten = false;
  /// Running text is CommonMark (--markdown); read as written, and with the
  /// lenient reading of tags.
  bool Markdown = false;
};

/// An "@word" that the lenient reading kept as text though it looks like a
/// tag written wrongly: followed by "(", first on its line, or a known tag
/// that does not follow its syntax.
struct TSuspectTag {
  /// As written, from the "@" to the end of the word.
  std::string Word;
  /// How often Word stands in the comment's text before this one.
  std::size_t Earlier = 0;
};

/// What the writer of a comment can act on.
struct TCommentNotes {
  /// Why the comment was ignored; empty when it was not.
  std::string Reason;
  std::vector<TSuspectTag> SuspectTags;
};

class ECommentException : public std::runtime_error {
 public:
  ECommentException() : std::runtime_error("Check symbol error.") {}
};

// csUrl only in the lenient reading: a web address in running text.
enum TCommentSymbol : uint8_t { csNone, csLParen, csRParen, csAt, csComma, csWord, csEnd, csUrl };

/// How TCommentParser reads: the classic syntax, or the extensions' reading.
struct TCommentReading {
  /// An "@" that begins no well-formed tag stays in the text with the word
  /// after it; web addresses become links.
  bool Lenient = false;
  /// Running text is the source as written (see TCommentOptions).
  bool AsWritten = false;
  /// The text is Markdown, its comment markers already taken off: no star
  /// column, no quoted words; code spans and fences are words of their own.
  bool Markdown = false;
};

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
  /// As above, read as `options` ask: "///" blocks and every comment read
  /// as Markdown take the lenient reading. `notes` (if given) gets why the
  /// result is none, and the "@" words that look like misspelt tags.
  static std::unique_ptr<TComment> ParseComment(std::string_view text, const TCommentOptions& options,
                                                TCommentNotes* notes);

  /// Drops one closing "*" (not for Markdown) and reads the first symbol.
  explicit TCommentParser(std::string_view text, TCommentReading reading = {});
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
  /// Where the current symbol stands in Text: [SymbolStart, SymbolEnd).
  std::size_t SymbolStart = 0;
  std::size_t SymbolEnd = 0;
  bool AtLineStart = true;
  TCommentReading Reading;
  /// Filled by Parse; owned by whoever calls it.
  TComment* Comment = nullptr;
  /// Why Parse returned false, in words; empty while it has not.
  std::string FailReason;
  /// Filled by the lenient reading when CollectSuspects is set, at most
  /// kMostSuspects of them.
  std::vector<TSuspectTag> SuspectTags;
  bool CollectSuspects = false;
  static constexpr std::size_t kMostSuspects = 100;

 private:
  static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

  // What a look-ahead changes, to go back to.
  struct TState {
    std::size_t Cursor, SymbolStart, SymbolEnd, PreviousEnd;
    std::size_t LastEnd;
    TCommentSymbol Symbol, Previous;
    std::string SymbolText;
    bool AtLineStart, LineBegun, FirstOnLine;
  };
  TState Save() const;
  void Restore(TState state);

  TCommentTag ReadTextList(TTextListPtr& list);
  std::string ReadPlainText(bool allow_parens);
  std::string ReadPlainTextAsWritten(bool allow_parens);
  /// Reads @see(...) or @link(...) from the "(" on into `list`.
  void ReadReference(TCommentTag tag, const std::string& tag_word, TTextListPtr& list);
  /// Lenient reading, at an "@": the tag it begins, following the tag's
  /// syntax, or tgUnknown. Reads nothing; notes a suspect word.
  TCommentTag BeginsTag();
  /// The current "@" glued to the word before it, or the current word glued
  /// to an "@" before it.
  bool GluedAt() const;
  /// In plain text, at an "@": true when it stays a word of the text.
  bool KeepsAt(bool allow_parens);
  /// Appends the current symbol to the running text `acc`.
  void AddToRun(std::string& acc);
  /// Appends `acc` to `list` as words, with what stands between them and
  /// `next` when the text is read as written.
  void FlushRun(TTextListPtr& list, std::string& acc, std::size_t next);
  /// The source between two symbols: as written on one line, one blank
  /// across lines (kept whole in Markdown).
  void AppendGap(std::string& out, std::size_t from, std::size_t to, bool keep_lines) const;
  void ReadWord();
  /// Markdown: the end of the code span or fenced block at the cursor, or
  /// kNowhere.
  std::size_t CodeEnd();
  // An absent section stands for "running text here is dropped" (after a
  // @version or @copyright value).
  void StoreSection(std::optional<TCommentTag> section, TTextListPtr list);
  void SetValue(std::string& value, std::string text) const;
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

  // The end of the symbol before the current one, and its kind: an "@"
  // glued to a word is part of it.
  std::size_t PreviousEnd = kNowhere;
  TCommentSymbol Previous = csNone;
  // Only white space since the start of the text or of a line; and so
  // before the current symbol.
  bool LineBegun = true;
  bool FirstOnLine = false;
  // The end of the last symbol in the running text being read, kNowhere at
  // the start of a section: the source between it and the next symbol is
  // the blank that a text read as written keeps.
  std::size_t LastEnd = kNowhere;
  // When the last symbol of the running text is a list item's mark that
  // begins its line: the text's size before it, and the mark's end.
  std::size_t mark_run_size_ = kNowhere;
  std::size_t mark_end_ = 0;
  // Markdown: the end of the paragraph (a blank line) after
  // paragraph_from_; backtick runs of a length that has no closing run
  // before the given place.
  std::size_t paragraph_from_ = kNowhere;
  std::size_t paragraph_end_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> unclosed_runs_;
};
