#include "comments/xml_doc.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "comments/markdown.h"
#include "platform/text.h"

namespace {

enum class TXmlTag : uint8_t {
  kSummary, kRemarks, kNote, kExample, kParam, kTypeParam, kReturns, kValue, kException,
  kSee, kSeeAlso, kA, kPara, kBr, kC, kParamRef, kTypeParamRef, kCode, kB, kI,
  kList, kItem, kTerm, kDescription, kListHeader, kOther
};

// Same order as TXmlTag.
constexpr std::array<std::string_view, 25> kXmlTagNames = {
    "summary", "remarks", "note", "example", "param", "typeparam", "returns", "value", "exception",
    "see", "seealso", "a", "para", "br", "c", "paramref", "typeparamref", "code", "b", "i",
    "list", "item", "term", "description", "listheader"};
static_assert(kXmlTagNames.size() == static_cast<std::size_t>(TXmlTag::kOther));

TXmlTag XmlTagIndex(std::string_view name) {
  // Exact case, as XML has it: "TList<Item>" in plain words is no list item.
  for (std::size_t i = 0; i < kXmlTagNames.size(); ++i) {
    if (name == kXmlTagNames[i]) return static_cast<TXmlTag>(i);
  }
  return TXmlTag::kOther;
}

inline bool IsSpace(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte != 0 && byte <= ' ';
}

inline bool IsNameStart(char c) { return platform::IsAsciiLetter(c) || c == '_'; }

inline bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// ---- Entities ----------------------------------------------------------------

// A character reference &#N; or &#xH; of a character that exists (no NUL,
// no surrogate, nothing above U+10FFFF).
bool DecodeNumber(std::string_view digits, std::string& out) {
  int base = 10;
  if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
    base = 16;
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.size() > 8) return false;
  uint32_t code = 0;
  for (char c : digits) {
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    code = code * static_cast<uint32_t>(base) + digit;
  }
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  platform::AppendUtf8(out, code);
  return true;
}

std::string DecodeEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      if (const std::size_t length = DecodeEntityAt(text, i, out)) {
        i += length;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// ---- Tags --------------------------------------------------------------------

struct TXmlAttribute {
  std::string_view Name;
  std::string Value;
};

struct TXmlTagToken {
  TXmlTag Id = TXmlTag::kOther;
  bool Closing = false;
  bool Empty = false;  // <name/>
  std::vector<TXmlAttribute> Attributes;
  std::size_t End = 0;  // just past the ">"

  /// The value of the attribute `name` (any letter case), or none.
  const std::string* Attribute(std::string_view name) const {
    for (const TXmlAttribute& attribute : Attributes) {
      if (platform::SameName(attribute.Name, name)) return &attribute.Value;
    }
    return nullptr;
  }
};

// tag = "<" name { blank attr-name "=" value } [ "/" ] ">" | "</" name ">"
// A value is quoted with " or ', or a bare run of characters. An attribute
// without a value makes no tag, so "a<b then c>d" stays text.
bool ScanTag(std::string_view text, std::size_t at, TXmlTagToken& tag) {
  const std::size_t n = text.size();
  std::size_t p = at + 1;
  tag.Closing = p < n && text[p] == '/';
  if (tag.Closing) ++p;
  if (p >= n || !IsNameStart(text[p])) return false;
  const std::size_t name_start = p;
  while (p < n && IsNameChar(text[p])) ++p;
  const std::string_view name = text.substr(name_start, p - name_start);
  tag.Empty = false;
  tag.Attributes.clear();
  for (;;) {
    const std::size_t before = p;
    while (p < n && IsSpace(text[p])) ++p;
    if (p >= n) return false;
    if (text[p] == '>') {
      tag.End = p + 1;
      break;
    }
    if (!tag.Closing && text[p] == '/' && p + 1 < n && text[p + 1] == '>') {
      tag.Empty = true;
      tag.End = p + 2;
      break;
    }
    if (tag.Closing || p == before || !IsNameStart(text[p])) return false;
    const std::size_t attribute_start = p;
    while (p < n && IsNameChar(text[p])) ++p;
    TXmlAttribute attribute{text.substr(attribute_start, p - attribute_start), {}};
    while (p < n && IsSpace(text[p])) ++p;
    if (p >= n || text[p] != '=') return false;
    ++p;
    while (p < n && IsSpace(text[p])) ++p;
    if (p >= n) return false;
    std::size_t value_start = p;
    std::size_t value_end;
    if (text[p] == '"' || text[p] == '\'') {
      const std::size_t close = text.find(text[p], p + 1);
      if (close == std::string_view::npos) return false;
      value_start = p + 1;
      value_end = close;
      p = close + 1;
    } else {
      // A bare value ends before a "<" too, as no XML value holds one: so a
      // scan never runs over the next tag, and "<a y=<a y=..." is read in
      // one pass.
      while (p < n && !IsSpace(text[p]) && text[p] != '>' && text[p] != '<' &&
             !(text[p] == '/' && p + 1 < n && text[p + 1] == '>')) {
        ++p;
      }
      value_end = p;
    }
    attribute.Value = DecodeEntities(text.substr(value_start, value_end - value_start));
    tag.Attributes.push_back(std::move(attribute));
  }
  tag.Id = XmlTagIndex(name);
  return true;
}

// Where the element opened at `from` ends: the start of its closing tag
// "</name>" (any letter case, blanks before ">"), or the end of the text;
// `resume` is set past the closing tag.
std::size_t FindClosingTag(std::string_view text, std::size_t from, std::string_view name, std::size_t& resume) {
  for (std::size_t p = text.find("</", from); p != std::string_view::npos; p = text.find("</", p + 1)) {
    std::size_t q = p + 2;
    if (!platform::SameName(text.substr(q, name.size()), name)) continue;
    q += name.size();
    while (q < text.size() && IsSpace(text[q])) ++q;
    if (q < text.size() && text[q] == '>') {
      resume = q + 1;
      return p;
    }
  }
  resume = text.size();
  return text.size();
}

// The lines of a <code> block without the blank lines around them, the
// blanks at their ends, and the indentation they all share.
std::string PreformattedText(std::string_view raw) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t lf = raw.find('\n', start);
    std::string_view line = raw.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    while (!line.empty() && IsSpace(line.back())) line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  std::size_t first = 0;
  std::size_t last = lines.size();
  while (first < last && lines[first].empty()) ++first;
  while (last > first && lines[last - 1].empty()) --last;
  std::size_t indent = std::string_view::npos;
  for (std::size_t i = first; i < last; ++i) {
    if (lines[i].empty()) continue;
    std::size_t blanks = 0;
    while (blanks < lines[i].size() && (lines[i][blanks] == ' ' || lines[i][blanks] == '\t')) ++blanks;
    if (blanks < indent) indent = blanks;
  }
  std::string out;
  for (std::size_t i = first; i < last; ++i) {
    if (i > first) out += '\n';
    if (!lines[i].empty()) out.append(lines[i].substr(indent));
  }
  return out;
}


// ---- Running text --------------------------------------------------------------

// One section's running text. White space becomes one blank between words,
// none at the ends, and is neither added nor lost around inline markup: a
// blank before styled words stands in a plain text item of its own.
class TSectionText {
 public:
  /// `markdown`: the words keep their white space as written, to be read as
  /// Markdown when the section is finished.
  explicit TSectionText(bool markdown = false) : markdown_(markdown) {}

  /// Words of the given kind (tiText, tiCode, tiBold, tiItalic).
  void Words(std::string_view piece, TTextItemKind kind) {
    if (markdown_) {
      MarkdownWords(piece, kind);
      return;
    }
    for (char c : piece) {
      if (IsSpace(c)) {
        space_ = true;
        continue;
      }
      if (space_ || kind != run_kind_ || run_closed_ || break_pending_ || item_pending_ || run_.empty()) Begin(kind);
      run_ += c;
    }
  }
  /// A reference or hyperlink; the page puts a blank before it anyway.
  void Reference(TTextItemKind kind, std::string text, std::string target) {
    StartBlock();
    Ensure().AddItem(kind, std::move(text), std::move(target));
  }
  void Break() {
    Flush();
    Ensure().AddItem(tiBreak, std::string(), std::string());
    space_ = false;
  }
  void Preformatted(std::string text) {
    if (text.empty()) return;
    StartBlock();
    Ensure().AddItem(tiPre, std::move(text), std::string());
  }
  /// The next words begin a new line, unless they begin the section.
  void BreakBeforeNext() { break_pending_ = HasContent(); }
  /// The next words begin a list item: a new line beginning with "- ".
  void ItemBeforeNext() {
    BreakBeforeNext();
    item_pending_ = true;
  }
  /// Words on either side stay apart.
  void Separate() { space_ = true; }
  /// Words after this belong to another element, even of the same style.
  void EndRun() { run_closed_ = run_kind_ != tiText && !run_.empty(); }
  bool HasContent() const { return !run_.empty() || (list_ && list_->Count() > 0); }
  /// The running text, none when there is none.
  TTextListPtr Finish() {
    Flush();
    if (markdown_) return ApplyMarkdown(std::move(list_), true);
    return std::move(list_);
  }

 private:
  TTextList& Ensure() {
    if (!list_) list_ = std::make_unique<TTextList>();
    return *list_;
  }
  void Flush() {
    if (run_.empty()) return;
    Ensure().AddItem(run_kind_, std::move(run_), std::string());
    run_.clear();
    run_closed_ = false;
  }
  // Pending line breaks and list-item starts; the blank before a reference
  // or block is dropped.
  void StartBlock() {
    TakePending();
    space_ = false;
    Flush();
  }
  void TakePending() {
    if (break_pending_) {
      break_pending_ = false;
      if (HasContent()) Break();
    }
    if (item_pending_) {
      item_pending_ = false;
      Flush();
      run_kind_ = tiText;
      run_ = "- ";
      space_ = false;
    }
  }
  // White space stays as written, but none opens a section.
  void MarkdownWords(std::string_view piece, TTextItemKind kind) {
    if (!HasContent()) piece.remove_prefix(std::min(piece.find_first_not_of(" \t\n\r"), piece.size()));
    if (piece.find_first_not_of(" \t\n\r") != std::string_view::npos) TakePending();
    if (piece.empty()) return;
    if (space_ && !run_.empty()) run_ += ' ';
    space_ = false;
    if (kind != run_kind_ || run_closed_) {
      Flush();
      run_kind_ = kind;
      run_closed_ = false;
    }
    run_ += piece;
  }
  void Begin(TTextItemKind kind) {
    TakePending();
    if (space_) {
      space_ = false;
      // Inside one element the blank is part of its words; where the style
      // changes it stands in plain text, outside the markup.
      const bool extends = !run_.empty() && ((kind == run_kind_ && !run_closed_) || run_kind_ == tiText);
      if (!HasContent()) {
      } else if (extends) {
        if (run_.back() != ' ') run_ += ' ';
      } else {
        Flush();
        run_kind_ = tiText;
        run_ = " ";
      }
    }
    if (kind != run_kind_ || run_closed_) {
      Flush();
      run_kind_ = kind;
    }
  }

  TTextListPtr list_;
  std::string run_;
  TTextItemKind run_kind_ = tiText;
  bool space_ = false;
  bool break_pending_ = false;
  bool item_pending_ = false;
  bool run_closed_ = false;  // the styled run's element has closed
  bool markdown_ = false;
};

// ---- The reader --------------------------------------------------------------

class TXmlDocReader {
 public:
  TXmlDocReader(std::string_view text, bool markdown)
      : text_(text), markdown_(markdown), description_(markdown), note_(markdown), remarks_(markdown), example_(markdown) {}

  std::unique_ptr<TComment> Read() {
    TXmlTagToken tag;
    std::size_t i = 0;
    while (i < text_.size()) {
      const char c = text_[i];
      if (c == '<' && ScanTag(text_, i, tag)) {
        const std::string_view written = text_.substr(i, tag.End - i);
        if (ReadAsText(tag)) {
          Words(written);
          i = tag.End;
          continue;
        }
        i = tag.End;
        if (tag.Id == TXmlTag::kCode && !tag.Closing && !tag.Empty) {
          // Everything up to </code> is the block, markup included.
          std::size_t resume;
          const std::size_t end = FindClosingTag(text_, i, "code", resume);
          if (capture_ != kNone) {
            Words(DecodeEntities(text_.substr(i, end - i)));
          } else {
            Section().Preformatted(PreformattedText(DecodeEntities(text_.substr(i, end - i))));
          }
          i = resume;
        } else if (tag.Closing) {
          Close(tag.Id, written);
        } else {
          Open(tag, written);
        }
        continue;
      }
      if (c == '&') {
        std::string decoded;
        if (const std::size_t length = DecodeEntityAt(text_, i, decoded)) {
          Words(decoded);
          i += length;
          continue;
        }
      }
      std::size_t next = text_.find_first_of("<&", i + 1);
      if (next == std::string_view::npos) next = text_.size();
      Words(text_.substr(i, next - i));
      i = next;
    }
    while (!open_.empty()) CloseTop();

    comment_->Xml = true;
    comment_->AsWritten = markdown_;
    comment_->Description = description_.Finish();
    comment_->Note = note_.Finish();
    comment_->Remarks = remarks_.Finish();
    comment_->Example = example_.Finish();
    const TComment& c = *comment_;
    if (!c.Description && !c.Note && !c.Remarks && !c.Example && !c.SeeAlso && !c.ParamNames && !c.RaisesNames &&
        !c.Returns)
      return nullptr;
    return std::move(comment_);
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // Elements nest this deep at most; real comments nest a few levels. A
  // tag that would open one more is read as text, and so is the closing
  // tag that matches it: a closing tag searches the open elements.
  static constexpr std::size_t kMaxDepth = 64;

  bool ReadAsText(const TXmlTagToken& tag) {
    if (tag.Id == TXmlTag::kOther || tag.Id == TXmlTag::kBr || tag.Id == TXmlTag::kCode || tag.Empty) return false;
    uint32_t& beyond = beyond_depth_[static_cast<std::size_t>(tag.Id)];
    if (tag.Closing) {
      if (beyond == 0) return false;
      --beyond;
      return true;
    }
    if (open_.size() < kMaxDepth) return false;
    ++beyond;
    return true;
  }

  enum class TDestination : uint8_t { kNone, kParam, kRaises, kReturns };

  struct TElement {
    TXmlTag Id = TXmlTag::kOther;
    TSectionText* Text = nullptr;  // where the words inside go
    std::unique_ptr<TSectionText> Own;
    TDestination Destination = TDestination::kNone;
    std::size_t Index = 0;  // the entry of the destination list
    // A reference gathering its caption; a <seealso> goes to its own row.
    bool Captures = false;
    bool SeeAlso = false;
    bool Link = false;
    std::string Target;
    std::string Caption;
    bool CaptionSpace = false;
  };

  TSectionText& Section() { return open_.empty() ? description_ : *open_.back().Text; }

  // The innermost of the open <c>, <b> and <i> elements.
  TTextItemKind Style() const { return styles_.empty() ? tiText : styles_.back(); }

  void Words(std::string_view piece) {
    if (capture_ == kNone) {
      Section().Words(piece, Style());
      return;
    }
    TElement& reference = open_[capture_];
    for (char c : piece) {
      if (IsSpace(c)) {
        reference.CaptionSpace = !reference.Caption.empty();
        continue;
      }
      if (reference.CaptionSpace) reference.Caption += ' ';
      reference.CaptionSpace = false;
      reference.Caption += c;
    }
  }

  void Reference(bool link, const std::string& target, std::string caption, bool see_also) {
    if (!link && caption.empty()) caption = target;
    TTextItem item{link ? tiLink : tiSee, std::move(caption), link ? target : CrefTarget(target)};
    if (see_also) {
      auto entry = std::make_unique<TTextList>();
      entry->AddItem(item.Kind, std::move(item.Text), std::move(item.Target));
      Append(comment_->SeeAlso, std::move(entry));
    } else {
      Section().Reference(item.Kind, std::move(item.Text), std::move(item.Target));
    }
  }

  // A new element whose words go where its parent's go.
  TElement& Push(TXmlTag id) {
    return PushInto(id, &Section());
  }

  TElement& PushInto(TXmlTag id, TSectionText* text) {
    TElement element;
    element.Id = id;
    element.Text = text;
    open_.push_back(std::move(element));
    return open_.back();
  }

  // A new element with running text of its own.
  TElement& PushSection(TXmlTag id, TDestination destination, std::size_t index) {
    auto own = std::make_unique<TSectionText>(markdown_);
    TElement& element = PushInto(id, own.get());
    element.Own = std::move(own);
    element.Destination = destination;
    element.Index = index;
    return element;
  }

  template <typename T>
  static std::size_t Append(std::optional<std::vector<T>>& list, T entry) {
    if (!list) list.emplace();
    list->push_back(std::move(entry));
    return list->size() - 1;
  }

  std::string AttributeOrEmpty(const TXmlTagToken& tag, std::string_view name) {
    const std::string* value = tag.Attribute(name);
    return value != nullptr ? *value : std::string();
  }

  void Open(const TXmlTagToken& tag, std::string_view written) {
    switch (tag.Id) {
      case TXmlTag::kOther:
        return;
      case TXmlTag::kBr:
        if (capture_ == kNone) Section().Break();
        return;
      case TXmlTag::kSummary:
        if (!tag.Empty) PushInto(tag.Id, &description_);
        return;
      case TXmlTag::kRemarks:
      case TXmlTag::kNote:
      case TXmlTag::kExample: {
        // Several of a kind are one, each on a line of its own.
        TSectionText& text = tag.Id == TXmlTag::kRemarks ? remarks_ : tag.Id == TXmlTag::kNote ? note_ : example_;
        text.BreakBeforeNext();
        if (!tag.Empty) PushInto(tag.Id, &text);
        return;
      }
      case TXmlTag::kParam:
      case TXmlTag::kTypeParam:
        OpenParameter(tag, written);
        return;
      case TXmlTag::kException:
      case TXmlTag::kReturns:
      case TXmlTag::kValue:
        OpenSection(tag);
        return;
      case TXmlTag::kSee:
      case TXmlTag::kSeeAlso:
      case TXmlTag::kA:
        OpenReference(tag);
        return;
      case TXmlTag::kPara:
        if (capture_ != kNone) return;
        Section().BreakBeforeNext();
        if (!tag.Empty) Push(tag.Id);
        return;
      case TXmlTag::kParamRef:
      case TXmlTag::kTypeParamRef:
        if (capture_ != kNone) {
          Words(AttributeOrEmpty(tag, "name"));
        } else {
          Section().Words(AttributeOrEmpty(tag, "name"), tiCode);
        }
        if (!tag.Empty) Push(tag.Id);
        return;
      case TXmlTag::kC:
      case TXmlTag::kB:
      case TXmlTag::kI:
        if (tag.Empty) return;
        Push(tag.Id);
        if (capture_ == kNone) Section().EndRun();
        styles_.push_back(tag.Id == TXmlTag::kC ? tiCode : tag.Id == TXmlTag::kB ? tiBold : tiItalic);
        return;
      case TXmlTag::kCode:
        return;  // an empty <code/>
      case TXmlTag::kList:
        if (!tag.Empty) Push(tag.Id);
        return;
      case TXmlTag::kItem:
      case TXmlTag::kListHeader:
        if (capture_ != kNone) return;
        Section().ItemBeforeNext();
        if (!tag.Empty) Push(tag.Id);
        return;
      case TXmlTag::kTerm:
      case TXmlTag::kDescription:
        if (capture_ == kNone) Section().Separate();
        if (!tag.Empty) Push(tag.Id);
        return;
    }
  }

  // A parameter is an element of the block itself, with its name. Without
  // a name the tag is a word of the text; inside another element, its words
  // are that element's.
  void OpenParameter(const TXmlTagToken& tag, std::string_view written) {
    if (tag.Attribute("name") == nullptr) {
      Words(written);
      if (!tag.Empty) ++written_params_;
    } else if (!open_.empty()) {
      if (!tag.Empty) Push(tag.Id);
    } else {
      OpenSection(tag);
    }
  }

  // <param>, <typeparam>, <exception>, <returns>, <value>: an entry of the
  // comment's list for the tag, whose text the element gathers.
  void OpenSection(const TXmlTagToken& tag) {
    TComment& c = *comment_;
    std::size_t index = 0;
    TDestination destination = TDestination::kReturns;
    if (tag.Id == TXmlTag::kParam || tag.Id == TXmlTag::kTypeParam) {
      Append(c.ParamNames, AttributeOrEmpty(tag, "name"));
      index = Append(c.ParamTexts, TTextListPtr());
      destination = TDestination::kParam;
    } else if (tag.Id == TXmlTag::kException) {
      Append(c.RaisesNames, AttributeOrEmpty(tag, "cref"));
      index = Append(c.RaisesTexts, TTextListPtr());
      destination = TDestination::kRaises;
    } else {
      index = Append(c.Returns, TTextListPtr());
    }
    if (!tag.Empty) PushSection(tag.Id, destination, index);
  }

  // <see>, <seealso>, <a>: a reference whose caption is the element's words.
  // Inside another reference, or without a target, only a langword counts.
  void OpenReference(const TXmlTagToken& tag) {
    const std::string* cref = tag.Id == TXmlTag::kA ? nullptr : tag.Attribute("cref");
    const std::string* href = tag.Attribute("href");
    const std::string* word = tag.Attribute("langword");
    if (capture_ != kNone || (cref == nullptr && href == nullptr)) {
      if (word != nullptr && capture_ == kNone) {
        Section().Words(*word, tiCode);
      } else if (word != nullptr) {
        Words(*word);
      }
      if (!tag.Empty) Push(tag.Id);
      return;
    }
    const bool link = cref == nullptr;
    const bool see_also = tag.Id == TXmlTag::kSeeAlso;
    if (tag.Empty) {
      Reference(link, link ? *href : *cref, std::string(), see_also);
      return;
    }
    TElement& reference = Push(tag.Id);
    reference.Captures = true;
    reference.SeeAlso = see_also;
    reference.Link = link;
    reference.Target = link ? *href : *cref;
    capture_ = open_.size() - 1;
  }

  // A closing tag closes the latest open element of its name and every
  // element opened inside it; one that matches nothing is dropped.
  void Close(TXmlTag id, std::string_view written) {
    if (id == TXmlTag::kOther) return;
    if ((id == TXmlTag::kParam || id == TXmlTag::kTypeParam) && written_params_ > 0) {
      --written_params_;
      Words(written);
      return;
    }
    for (std::size_t i = open_.size(); i-- > 0;) {
      if (open_[i].Id != id) continue;
      while (open_.size() > i) CloseTop();
      return;
    }
  }

  void CloseTop() {
    TElement element = std::move(open_.back());
    open_.pop_back();
    if (capture_ == open_.size()) capture_ = kNone;
    if (element.Captures) {
      Reference(element.Link, element.Target, std::move(element.Caption), element.SeeAlso);
      return;
    }
    switch (element.Id) {
      case TXmlTag::kC:
      case TXmlTag::kB:
      case TXmlTag::kI:
        styles_.pop_back();
        if (capture_ == kNone) element.Text->EndRun();
        break;
      case TXmlTag::kList:
        if (capture_ == kNone) Section().BreakBeforeNext();
        break;
      case TXmlTag::kTerm:
      case TXmlTag::kDescription:
        if (capture_ == kNone) Section().Separate();
        break;
      default:
        break;
    }
    if (!element.Own) return;
    TTextListPtr list = element.Own->Finish();
    TComment& c = *comment_;
    switch (element.Destination) {
      case TDestination::kParam: (*c.ParamTexts)[element.Index] = std::move(list); break;
      case TDestination::kRaises: (*c.RaisesTexts)[element.Index] = std::move(list); break;
      case TDestination::kReturns: (*c.Returns)[element.Index] = std::move(list); break;
      case TDestination::kNone: break;
    }
  }

  std::string_view text_;
  bool markdown_;
  std::unique_ptr<TComment> comment_ = std::make_unique<TComment>();
  TSectionText description_;
  TSectionText note_;
  TSectionText remarks_;
  TSectionText example_;
  // Parameter tags written as words whose closing tag is a word too.
  std::size_t written_params_ = 0;
  std::vector<TElement> open_;
  std::size_t capture_ = kNone;  // the open reference whose caption the words fill
  std::vector<TTextItemKind> styles_;
  // Per tag, the opening tags read as text past kMaxDepth and not yet closed.
  std::array<uint32_t, kXmlTagNames.size()> beyond_depth_{};
};

}  // namespace

std::size_t DecodeEntityAt(std::string_view text, std::size_t at, std::string& out) {
  constexpr std::size_t kLongest = 12;  // "&#x10FFFF;" and a little more
  const std::size_t semicolon = text.substr(at, kLongest).find(';');
  if (semicolon == std::string_view::npos) return 0;
  const std::string_view name = text.substr(at + 1, semicolon - 1);
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [entity, character] : kNamed) {
    if (name == entity) {
      out += character;
      return semicolon + 1;
    }
  }
  if (!name.empty() && name[0] == '#' && DecodeNumber(name.substr(1), out)) return semicolon + 1;
  return 0;
}

std::string CrefTarget(const std::string& cref) {
  std::string_view text = cref;
  if (text.size() > 2 && platform::IsAsciiLetter(text[0]) && text[1] == ':') text.remove_prefix(2);
  std::string target;
  int depth = 0;
  for (char c : text) {
    if (c == '(') break;
    if (c == '{' || c == '<') {
      ++depth;
    } else if ((c == '}' || c == '>') && depth > 0) {
      --depth;
    } else if (depth == 0 && !IsSpace(c)) {
      // Delphi's "Unit|Name" names Name of Unit.
      target += c == '|' ? '.' : c;
    }
  }
  return target.empty() ? cref : target;
}

bool HoldsXmlDocTag(std::string_view text) {
  TXmlTagToken tag;
  for (std::size_t p = text.find('<'); p != std::string_view::npos; p = text.find('<', p + 1)) {
    if (ScanTag(text, p, tag) && tag.Id != TXmlTag::kOther) return true;
  }
  return false;
}

std::unique_ptr<TComment> ReadXmlDoc(std::string_view text, bool markdown) {
  return TXmlDocReader(text, markdown).Read();
}
