#include "comments/Un_CommentParser.h"

#include <new>
#include <utility>

#include "comments/xml_doc.h"
#include "platform/text.h"

namespace {

// Blank, TAB, LF, CR and every other control character. Treating the rare
// control characters (form feed, escape ...) as white space lets the reader
// pass over them; a NUL is the end of the text and is not white space.
inline bool IsWhiteSpace(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte != 0 && byte <= ' ';
}

inline bool EndsWord(char c) {
  return static_cast<unsigned char>(c) <= ' ' || c == '(' || c == ')' || c == '@' || c == ',';
}

// A text that starts this way gets a blank when it follows another item, so
// that "see @link(x) here" reads as words again; punctuation stays attached.
inline bool StartsWithLetter(std::string_view text) {
  return !text.empty() &&
         (platform::IsAsciiLetter(text[0]) || static_cast<unsigned char>(text[0]) >= 128);
}

TTextList& Ensure(TTextListPtr& list) {
  if (!list) list = std::make_unique<TTextList>();
  return *list;
}

void AppendText(TTextListPtr& list, std::string text) {
  TTextList& target = Ensure(list);
  if (target.Count() > 0 && StartsWithLetter(text)) text.insert(text.begin(), ' ');
  target.AddItem(tiText, std::move(text), std::string());
}

void AppendEntry(std::optional<TTextLists>& entries, TTextListPtr list) {
  if (!entries) entries.emplace();
  entries->push_back(std::move(list));
}

bool HasContent(const TComment& comment) {
  return comment.Description || comment.Authors || !comment.Version.empty() ||
         !comment.Copyright.empty() || comment.RaisesNames || comment.ParamNames ||
         comment.Returns || comment.Note;
}

}  // namespace

// ---- TTextList -----------------------------------------------------------

int TTextList::AddItem(TTextItemKind kind, std::string text, std::string target) {
  items_.push_back(TTextItem{kind, std::move(text), std::move(target)});
  return Count() - 1;
}

TTextItem TTextList::Items(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("Index out of range");
  return items_[static_cast<std::size_t>(index)];
}

// ---- Tags ----------------------------------------------------------------

TCommentTag CommentTagIndex(std::string_view word) {
  for (std::size_t i = 0; i < CommentTags.size(); ++i) {
    if (platform::SameName(word, CommentTags[i])) return static_cast<TCommentTag>(i);
  }
  return tgUnknown;
}

// ---- TCommentParser ------------------------------------------------------

TCommentParser::TCommentParser(std::string_view text) : Text(text) {
  // The closing star of {* ... *} or (** ... **).
  if (!Text.empty() && Text.back() == '*') Text.pop_back();
  ReadSymbol();
}

void TCommentParser::ReadSymbol() {
  // White space, then (at a line start) the star column, as often as they
  // alternate: "*\n  * text" leaves only "text".
  for (;;) {
    while (IsWhiteSpace(At(Cursor))) {
      if (At(Cursor) == '\n') AtLineStart = true;
      ++Cursor;
    }
    if (!AtLineStart) break;
    while (At(Cursor) == '*') ++Cursor;
    AtLineStart = false;
  }

  const char c = At(Cursor);
  switch (c) {
    case '\0':
      // The cursor stays, so every further read is the end again.
      Symbol = csEnd;
      SymbolText.clear();
      return;
    case '"': {
      const std::size_t start = ++Cursor;
      while (At(Cursor) != '"' && At(Cursor) != '\0') ++Cursor;
      Symbol = csWord;
      SymbolText.assign(Text, start, Cursor - start);
      if (At(Cursor) == '"') ++Cursor;
      return;
    }
    case '(': Symbol = csLParen; break;
    case ')': Symbol = csRParen; break;
    case '@': Symbol = csAt; break;
    case ',': Symbol = csComma; break;
    default: {
      const std::size_t start = Cursor;
      while (!EndsWord(At(Cursor))) ++Cursor;
      Symbol = csWord;
      SymbolText.assign(Text, start, Cursor - start);
      return;
    }
  }
  SymbolText.assign(1, c);
  ++Cursor;
}

void TCommentParser::CheckSymbol(TCommentSymbol symbol) const {
  if (Symbol != symbol) throw ECommentException();
}

void TCommentParser::ExpectSymbol(TCommentSymbol symbol) {
  CheckSymbol(symbol);
  ReadSymbol();
}

// text-list = { word | "(" | ")" | "," | "@" inline-tag } [ "@" section-tag ]
// Returns the section tag that ended the list, or tgUnknown at the end.
TCommentTag TCommentParser::ReadTextList(TTextListPtr& list) {
  std::string acc;
  for (;;) {
    while (Symbol != csEnd && Symbol != csAt) {
      if (acc.empty()) {
        acc = SymbolText;
      } else if (Symbol == csRParen || Symbol == csComma || acc.back() == '(') {
        acc += SymbolText;
      } else {
        acc += ' ';
        acc += SymbolText;
      }
      ReadSymbol();
    }
    if (!acc.empty()) {
      AppendText(list, std::move(acc));
      acc.clear();
    }
    if (Symbol == csEnd) return tgUnknown;

    ReadSymbol();
    Require(csWord, [this] {
      return Symbol == csEnd ? std::string("\"@\" at the end")
                             : "\"@\" followed by " + SymbolInWords() + " instead of a tag name";
    });
    const TCommentTag tag = CommentTagIndex(SymbolText);
    const std::string tag_word = SymbolText;
    ReadSymbol();
    switch (tag) {
      case tgSee: {
        // @see(Target, caption): the target is whatever symbol follows "(".
        Require(csLParen, [&tag_word] { return "@" + tag_word + " without \"(\""; });
        ReadSymbol();
        std::string target = SymbolText;
        ReadSymbol();
        const bool no_caption = Symbol == csRParen;
        ReadSymbol();
        std::string caption = ReadPlainText(false);
        Ensure(list).AddItem(tiSee, std::move(caption), target);
        Require(csRParen, [&] {
          if (no_caption)
            return "@" + tag_word + "(" + target + ") without a caption; write @" + tag_word + "(" + target +
                   ", caption)";
          return "\")\" missing after @" + tag_word + "(" + target;
        });
        ReadSymbol();
        break;
      }
      case tgLink: {
        Require(csLParen, [&tag_word] { return "@" + tag_word + " without \"(\""; });
        ReadSymbol();
        std::string target = ReadPlainText(false);
        Ensure(list).AddItem(tiLink, std::string(), target);
        Require(csRParen, [&] { return "\")\" missing after @" + tag_word + "(" + target; });
        ReadSymbol();
        break;
      }
      case tgBr: Ensure(list).AddItem(tiBreak, std::string(), std::string()); break;
      case tgTab: Ensure(list).AddItem(tiTab, std::string(), std::string()); break;
      case tgAuthor:
      case tgVersion:
      case tgCopyright:
      case tgRaises:
      case tgParam:
      case tgReturn:
      case tgNote:
        return tag;
      case tgUnknown:
      case tgText:
        break;
    }
  }
}

// plain-text = { symbol } up to "@", the end, or (unless allowed) ")".
// Unlike running text, every symbol is followed by a blank, so "1.0, beta"
// reads "1.0 , beta".
std::string TCommentParser::ReadPlainText(bool allow_parens) {
  std::string result;
  for (;;) {
    if (Symbol == csLParen) {
      result += '(';
    } else if (Symbol == csRParen) {
      if (!allow_parens) break;
      if (!result.empty()) result.pop_back();
      result += ") ";
    } else {
      // Even a leading "@" or the end lands here, as a blank at worst.
      result += SymbolText;
      result += ' ';
    }
    ReadSymbol();
    if (Symbol == csAt || Symbol == csEnd) break;
  }
  if (!result.empty()) result.pop_back();
  return result;
}

void TCommentParser::StoreSection(std::optional<TCommentTag> section, TTextListPtr list) {
  if (!section) return;
  switch (*section) {
    case tgText: Comment->Description = std::move(list); break;
    case tgAuthor: AppendEntry(Comment->Authors, std::move(list)); break;
    case tgRaises: AppendEntry(Comment->RaisesTexts, std::move(list)); break;
    case tgParam: AppendEntry(Comment->ParamTexts, std::move(list)); break;
    case tgReturn: AppendEntry(Comment->Returns, std::move(list)); break;
    case tgNote: Comment->Note = std::move(list); break;
    default: break;
  }
}

// comment = text-list { section-tag [ name ] text-list }
bool TCommentParser::Parse() {
  if (Comment == nullptr) return false;
  try {
    std::optional<TCommentTag> pending = tgText;
    TTextListPtr list;
    while (Symbol != csEnd) {
      list.reset();
      const TCommentTag tag = ReadTextList(list);
      if (tag == tgUnknown) continue;  // the end: the list is stored below

      StoreSection(pending, std::move(list));
      pending.reset();
      switch (tag) {
        case tgAuthor:
        case tgReturn:
        case tgNote:
          pending = tag;
          break;
        case tgRaises:
        case tgParam: {
          auto& names = tag == tgRaises ? Comment->RaisesNames : Comment->ParamNames;
          auto& texts = tag == tgRaises ? Comment->RaisesTexts : Comment->ParamTexts;
          if (!names) {
            names.emplace();
            if (!texts) texts.emplace();
          }
          names->push_back(SymbolText);
          ReadSymbol();
          pending = tag;
          break;
        }
        case tgVersion: Comment->Version = ReadPlainText(true); break;
        case tgCopyright: Comment->Copyright = ReadPlainText(true); break;
        default: break;
      }
    }
    // After a section tag at the very end `list` is none, so that section
    // gets a none entry rather than the text of the section before it.
    StoreSection(pending, std::move(list));
    return true;
  } catch (const std::bad_alloc&) {
    // Not the comment's fault: the run ends.
    throw;
  } catch (const std::exception&) {
    return false;
  }
}

std::string TCommentParser::SymbolInWords() const {
  if (Symbol == csEnd) return "the end";
  return "\"" + SymbolText + "\"";
}

std::unique_ptr<TComment> TCommentParser::ParseComment(std::string_view text) {
  return ParseComment(text, nullptr);
}

std::unique_ptr<TComment> TCommentParser::ParseComment(std::string_view text, std::string* reason) {
  if (!text.empty() && text[0] == '/') {
    text.remove_prefix(1);
    if (HoldsXmlDocTag(text)) {
      std::unique_ptr<TComment> xml = ReadXmlDoc(text);
      if (!xml && reason != nullptr) *reason = "its XML documentation holds no text in any section";
      return xml;
    }
  }
  auto comment = std::make_unique<TComment>();
  TCommentParser parser(text);
  const bool blank = parser.Symbol == csEnd;
  parser.Comment = comment.get();
  if (!parser.Parse()) {
    if (reason != nullptr) *reason = parser.FailReason.empty() ? "it does not follow the comment syntax" : parser.FailReason;
    return nullptr;
  }
  if (!HasContent(*comment)) {
    if (reason != nullptr) *reason = blank ? "it holds no text, only stars and white space" : "it holds no text in any section";
    return nullptr;
  }
  return comment;
}
