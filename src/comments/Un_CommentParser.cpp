#include "comments/Un_CommentParser.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <utility>

#include "comments/markdown.h"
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

// A backtick begins a code span in Markdown, even inside a word.
inline bool EndsMarkdownWord(char c) { return EndsWord(c) || c == '`'; }

inline bool IsAsciiAlphanumeric(char c) { return platform::IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

// The length of the web address scheme that `text` begins with
// ("http://", "https://", "mailto:", any letter case), or 0.
std::size_t SchemeLength(std::string_view text) {
  for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
    if (text.size() > scheme.size() && platform::SameName(text.substr(0, scheme.size()), scheme)) return scheme.size();
  }
  return 0;
}

// Characters of a web address as written in running text.
inline bool InAddress(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte > ' ' && c != '<' && c != '>' && c != '"' && c != '`' && byte != 0x7F;
}

// The end of the web address that begins at text[start] (after its
// scheme): punctuation that ends a sentence, and a ")" that closes no "(" of
// the address, stay outside. `start` itself when nothing of an address is
// left.
std::size_t AddressEnd(std::string_view text, std::size_t start) {
  std::size_t end = start;
  long open = 0;
  while (end < text.size() && InAddress(text[end])) {
    if (text[end] == '(') ++open;
    if (text[end] == ')') --open;
    ++end;
  }
  while (end > start) {
    const char last = text[end - 1];
    if (last == ')' && open < 0) {
      ++open;
    } else if (std::string_view(".,:;!?'*_~").find(last) == std::string_view::npos) {
      break;
    }
    --end;
  }
  return end;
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

void TTextList::AppendItems(TTextList&& other) {
  items_.insert(items_.end(), std::make_move_iterator(other.items_.begin()), std::make_move_iterator(other.items_.end()));
  other.items_.clear();
}

TTextItem TTextList::Items(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("Index out of range");
  return items_[static_cast<std::size_t>(index)];
}

void OrderParameters(TComment& comment, const std::vector<std::string>& declared) {
  if (!comment.ParamNames || !comment.ParamTexts || comment.ParamNames->size() != comment.ParamTexts->size()) return;
  std::vector<std::size_t> rank(comment.ParamNames->size(), declared.size());
  for (std::size_t i = 0; i < rank.size(); ++i) {
    for (std::size_t d = 0; d < declared.size(); ++d) {
      if (platform::SameName((*comment.ParamNames)[i], declared[d])) {
        rank[i] = d;
        break;
      }
    }
  }
  std::vector<std::size_t> order(rank.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&rank](std::size_t a, std::size_t b) { return rank[a] < rank[b]; });
  std::vector<std::string> names;
  TTextLists texts;
  for (std::size_t i : order) {
    names.push_back(std::move((*comment.ParamNames)[i]));
    texts.push_back(std::move((*comment.ParamTexts)[i]));
  }
  *comment.ParamNames = std::move(names);
  *comment.ParamTexts = std::move(texts);
}

// ---- Tags ----------------------------------------------------------------

TCommentTag CommentTagIndex(std::string_view word) {
  for (std::size_t i = 0; i < CommentTags.size(); ++i) {
    if (platform::SameName(word, CommentTags[i])) return static_cast<TCommentTag>(i);
  }
  return tgUnknown;
}

// ---- TCommentParser ------------------------------------------------------

TCommentParser::TCommentParser(std::string_view text, TCommentReading reading) : Text(text), Reading(reading) {
  // The closing star of {* ... *} or (** ... **); Markdown text comes
  // without its markers.
  if (!Reading.Markdown && !Text.empty() && Text.back() == '*') Text.pop_back();
  ReadSymbol();
}

TCommentParser::TState TCommentParser::Save() const {
  return TState{Cursor, SymbolStart, SymbolEnd, PreviousEnd, LastEnd, Symbol, Previous, SymbolText,
                AtLineStart, LineBegun, FirstOnLine};
}

void TCommentParser::Restore(TState state) {
  Cursor = state.Cursor;
  SymbolStart = state.SymbolStart;
  SymbolEnd = state.SymbolEnd;
  PreviousEnd = state.PreviousEnd;
  LastEnd = state.LastEnd;
  Symbol = state.Symbol;
  Previous = state.Previous;
  SymbolText = std::move(state.SymbolText);
  AtLineStart = state.AtLineStart;
  LineBegun = state.LineBegun;
  FirstOnLine = state.FirstOnLine;
}

void TCommentParser::ReadSymbol() {
  PreviousEnd = SymbolEnd;
  Previous = Symbol;
  // White space, then (at a line start) the star column, as often as they
  // alternate: "*\n  * text" leaves only "text". Markdown keeps its stars:
  // they make lists and emphasis.
  for (;;) {
    while (IsWhiteSpace(At(Cursor))) {
      if (At(Cursor) == '\n') AtLineStart = LineBegun = true;
      ++Cursor;
    }
    if (!AtLineStart || Reading.Markdown) break;
    while (At(Cursor) == '*') ++Cursor;
    AtLineStart = false;
  }
  FirstOnLine = LineBegun;
  LineBegun = false;
  SymbolStart = Cursor;

  const char c = At(Cursor);
  if (c == '"' && !Reading.Markdown) {
    const std::size_t start = ++Cursor;
    while (At(Cursor) != '"' && At(Cursor) != '\0') ++Cursor;
    Symbol = csWord;
    SymbolText.assign(Text, start, Cursor - start);
    if (At(Cursor) == '"') ++Cursor;
    SymbolEnd = Cursor;
    return;
  }
  switch (c) {
    case '\0':
      // The cursor stays, so every further read is the end again.
      Symbol = csEnd;
      SymbolText.clear();
      SymbolEnd = Cursor;
      return;
    case '(': Symbol = csLParen; break;
    case ')': Symbol = csRParen; break;
    case '@': Symbol = csAt; break;
    case ',': Symbol = csComma; break;
    default:
      ReadWord();
      return;
  }
  SymbolText.assign(1, c);
  SymbolEnd = ++Cursor;
}

void TCommentParser::ReadWord() {
  const std::size_t start = Cursor;
  Symbol = csWord;
  if (Reading.Markdown) {
    const std::size_t code_end = CodeEnd();
    if (code_end != kNowhere) {
      Cursor = code_end;
    } else if (At(Cursor) == '`') {
      while (At(Cursor) == '`') ++Cursor;
    } else {
      while (!EndsMarkdownWord(At(Cursor))) ++Cursor;
    }
  } else {
    while (!EndsWord(At(Cursor))) ++Cursor;
  }
  // A web address is a symbol of its own, wherever it begins in a word
  // ("'https://a'"), and runs past the characters that end words. Markdown
  // links addresses itself, but not one glued to an "@".
  const bool after_at = Previous == csAt && PreviousEnd == start;
  if (Reading.Lenient && (!Reading.Markdown || after_at)) {
    const std::string_view text(Text);
    const std::size_t last = Reading.Markdown ? start + 1 : Cursor;
    for (std::size_t p = start; p < last; ++p) {
      if (p > start && IsAsciiAlphanumeric(text[p - 1])) continue;
      const std::size_t scheme = SchemeLength(text.substr(p));
      if (scheme == 0) continue;
      const std::size_t end = AddressEnd(text, p + scheme);
      if (end == p + scheme) continue;
      if (p == start) {
        Symbol = csUrl;
        Cursor = end;
      } else {
        Cursor = p;
      }
      break;
    }
  }
  SymbolText.assign(Text, start, Cursor - start);
  SymbolEnd = Cursor;
}

// A code span (a backtick run up to the next run of the same length in its
// paragraph) or a fenced block (a line that begins with three backticks or
// tildes, up to a line that closes it or the end).
std::size_t TCommentParser::CodeEnd() {
  const std::string_view text(Text);
  const char mark = At(Cursor);
  if (mark != '`' && mark != '~') return kNowhere;
  std::size_t run = 0;
  while (At(Cursor + run) == mark) ++run;
  if (FirstOnLine && run >= 3) {
    for (std::size_t line = text.find('\n', Cursor); line != std::string_view::npos; line = text.find('\n', line + 1)) {
      std::size_t p = line + 1;
      while (At(p) == ' ' || At(p) == '\t') ++p;
      std::size_t closing = 0;
      while (At(p + closing) == mark) ++closing;
      std::size_t after = p + closing;
      while (At(after) == ' ' || At(after) == '\t') ++after;
      if (closing >= run && (At(after) == '\n' || At(after) == '\0')) return p + closing;
    }
    return text.size();
  }
  if (mark != '`') return kNowhere;
  // The paragraph ends at a blank line; the one found last serves every
  // span after where it was searched from and before it.
  if (Cursor < paragraph_from_ || Cursor > paragraph_end_) {
    paragraph_from_ = Cursor;
    paragraph_end_ = std::min(text.find("\n\n", Cursor), text.size());
  }
  const std::size_t paragraph_end = paragraph_end_;
  for (const auto& [length, until] : unclosed_runs_) {
    if (length == run && until >= paragraph_end) return kNowhere;
  }
  for (std::size_t p = Cursor + run; p < paragraph_end;) {
    if (text[p] != '`') {
      ++p;
      continue;
    }
    std::size_t closing = 0;
    while (p + closing < paragraph_end && text[p + closing] == '`') ++closing;
    if (closing == run) return p + closing;
    p += closing;
  }
  unclosed_runs_.emplace_back(run, paragraph_end);
  return kNowhere;
}

void TCommentParser::CheckSymbol(TCommentSymbol symbol) const {
  if (Symbol != symbol) throw ECommentException();
}

void TCommentParser::ExpectSymbol(TCommentSymbol symbol) {
  CheckSymbol(symbol);
  ReadSymbol();
}

void TCommentParser::AppendGap(std::string& out, std::size_t from, std::size_t to, bool keep_lines) const {
  const std::string_view gap = std::string_view(Text).substr(from, to - from);
  if (keep_lines) {
    out += gap;
  } else if (gap.find_first_of("\n\r") != std::string_view::npos) {
    out += ' ';
  } else {
    for (char c : gap) out += c == '\t' || !IsWhiteSpace(c) ? c : ' ';
  }
}

bool TCommentParser::GluedAt() const {
  if (SymbolStart != PreviousEnd) return false;
  if (Symbol != csAt) return Previous == csAt;
  // Inside a word such as an e-mail address, "a@@b": after a letter, a
  // digit, another "@" or what an address's name holds; not after
  // punctuation ("(@self)", Markdown's "**@see(...)**").
  if (SymbolStart == 0) return false;
  const char before = At(SymbolStart - 1);
  return IsAsciiAlphanumeric(before) || static_cast<unsigned char>(before) >= 128 ||
         std::string_view("@._-+%").find(before) != std::string_view::npos;
}

// A list item's mark: "-", "*", "+", or a number ended by ".".
bool IsListMark(std::string_view text) {
  if (text == "-" || text == "*" || text == "+") return true;
  if (text.size() < 2 || text.size() > 10 || text.back() != '.') return false;
  return std::all_of(text.begin(), text.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
}

void TCommentParser::AddToRun(std::string& acc) {
  mark_run_size_ = FirstOnLine && IsListMark(std::string_view(Text).substr(SymbolStart, SymbolEnd - SymbolStart))
                       ? acc.size()
                       : kNowhere;
  mark_end_ = SymbolEnd;
  if (Reading.AsWritten) {
    if (LastEnd != kNowhere) AppendGap(acc, LastEnd, SymbolStart, Reading.Markdown);
    acc.append(Text, SymbolStart, SymbolEnd - SymbolStart);
    LastEnd = SymbolEnd;
    return;
  }
  if (acc.empty()) {
    acc = SymbolText;
  } else if (Symbol == csRParen || Symbol == csComma || acc.back() == '(' || (Reading.Lenient && GluedAt())) {
    acc += SymbolText;
  } else {
    acc += ' ';
    acc += SymbolText;
  }
}

void TCommentParser::FlushRun(TTextListPtr& list, std::string& acc, std::size_t next) {
  mark_run_size_ = kNowhere;
  if (Reading.AsWritten && next != kNowhere && LastEnd != kNowhere) AppendGap(acc, LastEnd, next, Reading.Markdown);
  if (acc.empty()) return;
  if (Reading.AsWritten) {
    Ensure(list).AddItem(tiText, std::move(acc), std::string());
  } else {
    AppendText(list, std::move(acc));
  }
  acc.clear();
}

TCommentTag TCommentParser::BeginsTag() {
  if (GluedAt()) return tgUnknown;
  const TState saved = Save();
  const std::size_t at = SymbolStart;
  const bool first_on_line = FirstOnLine;
  TCommentTag tag = tgUnknown;
  std::size_t suspect_end = kNowhere;
  try {
    ReadSymbol();
    if (Symbol == csWord) {
      const TCommentTag word_tag = CommentTagIndex(SymbolText);
      const std::string word = SymbolText;
      const std::size_t word_end = SymbolEnd;
      ReadSymbol();
      if (word_tag == tgSee || word_tag == tgLink) {
        suspect_end = word_end;
        TTextListPtr scratch;
        ReadReference(word_tag, word, scratch);
        tag = word_tag;
        suspect_end = kNowhere;
      } else if (word_tag != tgUnknown && word_tag != tgText) {
        tag = word_tag;
      } else if ((Symbol == csLParen && SymbolStart == word_end) || first_on_line) {
        suspect_end = word_end;
      }
    }
  } catch (const ECommentException&) {
    // A @see or @link that does not follow its syntax: its words stay.
  }
  Restore(saved);
  if (suspect_end != kNowhere && CollectSuspects && SuspectTags.size() < kMostSuspects) {
    const std::string_view text(Text);
    TSuspectTag suspect{std::string(text.substr(at, suspect_end - at)), 0};
    for (std::size_t p = text.find(suspect.Word); p < at; p = text.find(suspect.Word, p + 1)) ++suspect.Earlier;
    SuspectTags.push_back(std::move(suspect));
  }
  return tag;
}

// Inside plain text an "@" that is no tag is a word of it; the value of
// @version and @copyright (`allow_parens`) ends only at a section tag, so
// that the lenient reading drops none of its words.
bool TCommentParser::KeepsAt(bool allow_parens) {
  if (!Reading.Lenient) return false;
  if (GluedAt()) return true;
  if (!allow_parens) return false;
  const TCommentTag tag = BeginsTag();
  return tag == tgUnknown || tag <= tgTab;
}

// text-list = { word | "(" | ")" | "," | "@" inline-tag } [ "@" section-tag ]
// Returns the section tag that ended the list, or tgUnknown at the end.
TCommentTag TCommentParser::ReadTextList(TTextListPtr& list) {
  std::string acc;
  LastEnd = kNowhere;
  for (;;) {
    while (Symbol != csEnd && Symbol != csAt) {
      if (Symbol == csUrl) {
        FlushRun(list, acc, SymbolStart);
        Ensure(list).AddItem(tiLink, std::string(), SymbolText);
        LastEnd = SymbolEnd;
      } else {
        AddToRun(acc);
      }
      ReadSymbol();
    }
    if (Symbol == csEnd) {
      FlushRun(list, acc, kNowhere);
      return tgUnknown;
    }
    if (Reading.Lenient && BeginsTag() == tgUnknown) {
      AddToRun(acc);
      ReadSymbol();
      continue;
    }

    const std::size_t at = SymbolStart;
    ReadSymbol();
    Require(csWord, [this] {
      return Symbol == csEnd ? std::string("\"@\" at the end")
                             : "\"@\" followed by " + SymbolInWords() + " instead of a tag name";
    });
    const TCommentTag tag = CommentTagIndex(SymbolText);
    const std::string tag_word = SymbolText;
    const std::size_t tag_end = SymbolEnd;
    // "// - @param X ...": the mark that begins the tag's line is the tag's,
    // not the end of the text before it.
    if (Reading.Lenient && tag > tgTab && mark_run_size_ != kNowhere &&
        std::string_view(Text).substr(mark_end_, at - mark_end_).find('\n') == std::string_view::npos) {
      acc.resize(mark_run_size_);
      while (!acc.empty() && IsWhiteSpace(acc.back())) acc.pop_back();
    }
    FlushRun(list, acc, tag <= tgTab ? at : kNowhere);
    ReadSymbol();
    switch (tag) {
      case tgSee:
      case tgLink:
        ReadReference(tag, tag_word, list);
        break;
      case tgBr:
      case tgTab:
        Ensure(list).AddItem(tag == tgBr ? tiBreak : tiTab, std::string(), std::string());
        LastEnd = tag_end;
        break;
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
        // The tag word is dropped; the blank after it is the text's.
        if (LastEnd != kNowhere) LastEnd = tag_end;
        break;
    }
  }
}

// reference = "(" target [ "," ] caption ")" | "(" address ")"
// The lenient reading takes @see(Name) as its own caption.
void TCommentParser::ReadReference(TCommentTag tag, const std::string& tag_word, TTextListPtr& list) {
  Require(csLParen, [&tag_word] { return "@" + tag_word + " without \"(\""; });
  ReadSymbol();
  if (tag == tgLink) {
    std::string target = ReadPlainText(false);
    Require(csRParen, [&] { return "\")\" missing after @" + tag_word + "(" + target; });
    LastEnd = SymbolEnd;
    ReadSymbol();
    Ensure(list).AddItem(tiLink, std::string(), std::move(target));
    return;
  }
  // The target is whatever symbol follows "(".
  std::string target = SymbolText;
  ReadSymbol();
  const bool no_caption = Symbol == csRParen;
  std::string caption;
  if (no_caption && Reading.Lenient) {
    caption = target;
  } else {
    ReadSymbol();
    caption = ReadPlainText(false);
  }
  Require(csRParen, [&] {
    if (no_caption)
      return "@" + tag_word + "(" + target + ") without a caption; write @" + tag_word + "(" + target + ", caption)";
    return "\")\" missing after @" + tag_word + "(" + target;
  });
  LastEnd = SymbolEnd;
  ReadSymbol();
  Ensure(list).AddItem(tiSee, std::move(caption), std::move(target));
}

// plain-text = { symbol } up to "@", the end, or (unless allowed) ")".
// Unlike running text, every symbol is followed by a blank, so "1.0, beta"
// reads "1.0 , beta".
std::string TCommentParser::ReadPlainText(bool allow_parens) {
  if (Reading.AsWritten) return ReadPlainTextAsWritten(allow_parens);
  std::string result;
  for (;;) {
    if (Reading.Lenient && GluedAt() && !result.empty() && result.back() == ' ') result.pop_back();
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
    if (Symbol == csEnd || (Symbol == csAt && !KeepsAt(allow_parens))) break;
  }
  if (!result.empty()) result.pop_back();
  return result;
}

std::string TCommentParser::ReadPlainTextAsWritten(bool allow_parens) {
  std::string result;
  std::size_t last = kNowhere;
  for (;;) {
    if (Symbol == csRParen && !allow_parens) break;
    if (last != kNowhere) AppendGap(result, last, SymbolStart, false);
    result.append(Text, SymbolStart, SymbolEnd - SymbolStart);
    last = SymbolEnd;
    ReadSymbol();
    if (Symbol == csEnd || (Symbol == csAt && !KeepsAt(allow_parens))) break;
  }
  return result;
}

void TCommentParser::StoreSection(std::optional<TCommentTag> section, TTextListPtr list) {
  if (!section) return;
  if (Reading.Markdown) list = ApplyMarkdown(std::move(list));
  switch (*section) {
    case tgText: Comment->Description = std::move(list); break;
    case tgAuthor: AppendEntry(Comment->Authors, std::move(list)); break;
    case tgRaises: AppendEntry(Comment->RaisesTexts, std::move(list)); break;
    case tgParam: AppendEntry(Comment->ParamTexts, std::move(list)); break;
    case tgReturn: AppendEntry(Comment->Returns, std::move(list)); break;
    case tgNote:
      // The lenient reading drops no note: a later one goes on a line of
      // its own.
      if (Reading.Lenient && Comment->Note && list) {
        Comment->Note->AddItem(tiBreak, std::string(), std::string());
        Comment->Note->AppendItems(std::move(*list));
      } else if (!Reading.Lenient || list) {
        Comment->Note = std::move(list);
      }
      break;
    default: break;
  }
}

// A later @version or @copyright replaces the earlier one; the lenient
// reading keeps both.
void TCommentParser::SetValue(std::string& value, std::string text) const {
  if (Reading.Lenient && !value.empty()) {
    if (!text.empty()) value += "; " + text;
  } else {
    value = std::move(text);
  }
}

// comment = text-list { section-tag [ name ] text-list }
bool TCommentParser::Parse() {
  if (Comment == nullptr) return false;
  Comment->AsWritten = Reading.AsWritten;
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
        case tgVersion: SetValue(Comment->Version, ReadPlainText(true)); break;
        case tgCopyright: SetValue(Comment->Copyright, ReadPlainText(true)); break;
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
  return ParseComment(text, TCommentOptions{}, nullptr);
}

std::unique_ptr<TComment> TCommentParser::ParseComment(std::string_view text, std::string* reason) {
  TCommentNotes notes;
  std::unique_ptr<TComment> comment = ParseComment(text, TCommentOptions{}, reason != nullptr ? &notes : nullptr);
  if (reason != nullptr && !comment) *reason = std::move(notes.Reason);
  return comment;
}

std::unique_ptr<TComment> TCommentParser::ParseComment(std::string_view text, const TCommentOptions& options,
                                                       TCommentNotes* notes) {
  const bool block = !text.empty() && text[0] == '/';
  if (block) {
    text.remove_prefix(1);
    if (HoldsXmlDocTag(text)) {
      std::unique_ptr<TComment> xml = ReadXmlDoc(text, options.Markdown);
      if (!xml && notes != nullptr) notes->Reason = "its XML documentation holds no text in any section";
      return xml;
    }
  }
  TCommentReading reading;
  reading.Lenient = block || options.Markdown;
  reading.AsWritten = options.AsWritten || options.Markdown;
  reading.Markdown = options.Markdown;
  std::string source;
  if (reading.Markdown) {
    source = MarkdownSource(text, !block);
    text = source;
  }
  auto comment = std::make_unique<TComment>();
  TCommentParser parser(text, reading);
  const bool blank = parser.Symbol == csEnd;
  parser.Comment = comment.get();
  parser.CollectSuspects = notes != nullptr;
  const bool parsed = parser.Parse();
  if (notes != nullptr) notes->SuspectTags = std::move(parser.SuspectTags);
  if (!parsed) {
    if (notes != nullptr) notes->Reason = parser.FailReason.empty() ? "it does not follow the comment syntax" : parser.FailReason;
    return nullptr;
  }
  if (!HasContent(*comment)) {
    if (notes != nullptr) notes->Reason = blank ? "it holds no text, only stars and white space" : "it holds no text in any section";
    return nullptr;
  }
  return comment;
}
