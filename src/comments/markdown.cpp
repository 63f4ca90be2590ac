#include "comments/markdown.h"

#include <md4c.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "comments/xml_doc.h"

namespace {

// ---- The document of a comment --------------------------------------------------

inline bool IsIndent(char c) { return c == ' ' || c == '\t'; }

// The lines of `raw`: CR LF, CR and LF end a line; other control characters
// are blanks (so the reader's marks, below, cannot stand in the text).
std::vector<std::string> SplitLines(std::string_view raw) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else if (static_cast<unsigned char>(c) < ' ' && c != '\t') {
      lines.back() += ' ';
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Leading tabs become blanks up to the next multiple of four, as CommonMark
// counts them; a line of white space becomes empty.
void ExpandIndent(std::string& line) {
  std::string indent;
  std::size_t i = 0;
  for (; i < line.size() && IsIndent(line[i]); ++i) {
    if (line[i] == '\t') {
      indent.append(4 - indent.size() % 4, ' ');
    } else {
      indent += ' ';
    }
  }
  if (i == line.size()) {
    line.clear();
  } else if (indent.size() != i || line.compare(0, i, indent) != 0) {
    line.replace(0, i, indent);
  }
}

// A column of stars: every line after the first that holds anything
// begins with "*". Each loses its indentation, its stars and one blank.
// False when there is no such column.
bool RemoveStarColumn(std::vector<std::string>& lines) {
  bool any = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t first = lines[i].find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    if (lines[i][first] != '*') return false;
    any = true;
  }
  if (!any) return false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string& line = lines[i];
    std::size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos) {
      line.clear();
      continue;
    }
    while (p < line.size() && line[p] == '*') ++p;
    if (p < line.size() && IsIndent(line[p])) ++p;
    line.erase(0, p);
  }
  return true;
}

// Takes off the indentation that the lines from `first_indented` on share,
// and joins the lines with LF.
std::string JoinDedented(std::vector<std::string>& lines, std::size_t first_indented) {
  std::size_t shared = std::string::npos;
  std::size_t size = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ExpandIndent(lines[i]);
    size += lines[i].size() + 1;
    if (i < first_indented || lines[i].empty()) continue;
    shared = std::min(shared, lines[i].find_first_not_of(' '));
  }
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    if (i >= first_indented && !lines[i].empty()) {
      out.append(lines[i], shared, std::string::npos);
    } else {
      out += lines[i];
    }
  }
  return out;
}

}  // namespace

std::string MarkdownSource(std::string_view raw, bool star_comment) {
  raw = raw.substr(0, raw.find('\0'));
  if (star_comment) {
    const std::size_t stars = std::min(raw.find_first_not_of('*'), raw.size());
    raw.remove_prefix(stars);
    if (!raw.empty() && raw.back() == '*') raw.remove_suffix(1);
  }
  std::vector<std::string> lines = SplitLines(raw);
  if (!star_comment) return JoinDedented(lines, 0);
  // A star comment's first line begins after its marker: its blanks tell
  // nothing of the indentation of the lines after it. After a star column
  // the indentation is the author's own (an indented code block).
  lines[0].erase(0, std::min(lines[0].find_first_not_of(" \t"), lines[0].size()));
  return JoinDedented(lines, RemoveStarColumn(lines) ? lines.size() : 1);
}

namespace {

// ---- From md4c's events to running text -----------------------------------------

// An item of the list that is not words stands in the Markdown text as
// kMark, its index, kMark: a control character that MarkdownSource leaves
// nowhere, that md4c treats as a plain character of a word, and that no
// Markdown construct begins or ends with.
constexpr char kMark = '\x1F';

constexpr unsigned kFlags = MD_FLAG_TABLES | MD_FLAG_PERMISSIVEAUTOLINKS | MD_FLAG_NOHTML;

// Named references that HTML pages use most, beyond XML's five.
constexpr std::pair<std::string_view, std::string_view> kNamedEntities[] = {
    {"&nbsp;", "\xC2\xA0"},  {"&copy;", "\xC2\xA9"},    {"&reg;", "\xC2\xAE"},     {"&trade;", "\xE2\x84\xA2"},
    {"&mdash;", "\xE2\x80\x94"}, {"&ndash;", "\xE2\x80\x93"}, {"&hellip;", "\xE2\x80\xA6"}, {"&laquo;", "\xC2\xAB"},
    {"&raquo;", "\xC2\xBB"}, {"&deg;", "\xC2\xB0"},     {"&times;", "\xC3\x97"},   {"&euro;", "\xE2\x82\xAC"},
};

// An entity as md4c hands it over ("&amp;", "&#65;"); one it does not know
// stays as written.
void AppendEntity(std::string& out, std::string_view entity) {
  if (DecodeEntityAt(entity, 0, out) == entity.size()) return;
  for (const auto& [name, text] : kNamedEntities) {
    if (entity == name) {
      out += text;
      return;
    }
  }
  out += entity;
}

std::string AttributeText(const MD_ATTRIBUTE& attribute) {
  std::string out;
  if (attribute.size == 0) return out;
  for (unsigned i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
    const std::string_view piece(attribute.text + attribute.substr_offsets[i],
                                 attribute.substr_offsets[i + 1] - attribute.substr_offsets[i]);
    switch (attribute.substr_types[i]) {
      case MD_TEXT_ENTITY: AppendEntity(out, piece); break;
      case MD_TEXT_NULLCHAR: out += "\xEF\xBF\xBD"; break;
      default: out += piece; break;
    }
  }
  // A mark in an address is no item of ours.
  out.erase(std::remove(out.begin(), out.end(), kMark), out.end());
  return out;
}

// The words an item shows, where only words can stand (a caption, code).
std::string_view VisibleWords(const TTextItem& item) {
  if (item.Kind == tiLink && item.Text.empty()) return item.Target;
  if (item.Kind == tiBreak || item.Kind == tiTab) return " ";
  return item.Text;
}

class TMarkdownBuilder {
 public:
  explicit TMarkdownBuilder(const std::vector<TTextItem>& items) : items_(items) {}

  int EnterBlock(MD_BLOCKTYPE type, void* detail) {
    Flush();
    switch (type) {
      case MD_BLOCK_DOC:
        containers_.push_back(false);
        break;
      case MD_BLOCK_P:
      case MD_BLOCK_H:
        // Consecutive paragraphs are set apart; one after a list or a
        // block needs nothing, the block already ends its line.
        if (containers_.back()) Add(tiParagraph);
        if (type == MD_BLOCK_H) ++strong_;
        break;
      case MD_BLOCK_QUOTE:
        OpenContainer(tiQuoteOpen, {}, {});
        break;
      case MD_BLOCK_UL:
      case MD_BLOCK_OL: {
        EndInline();
        std::string start;
        if (type == MD_BLOCK_OL) start = std::to_string(static_cast<MD_BLOCK_OL_DETAIL*>(detail)->start);
        Add(tiListOpen, start);
        lists_.push_back(std::move(start));
        break;
      }
      case MD_BLOCK_LI:
        OpenContainer(tiItemOpen, {}, {});
        break;
      case MD_BLOCK_HR:
        EndInline();
        Add(tiRule);
        break;
      case MD_BLOCK_CODE:
        EndInline();
        code_block_ = true;
        code_.clear();
        break;
      case MD_BLOCK_TABLE:
        EndInline();
        Add(tiTableOpen);
        break;
      case MD_BLOCK_TR:
        Add(tiRowOpen);
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        OpenContainer(tiCellOpen, type == MD_BLOCK_TH ? "h" : "", Alignment(*static_cast<MD_BLOCK_TD_DETAIL*>(detail)));
        break;
      default:
        break;
    }
    return 0;
  }

  int LeaveBlock(MD_BLOCKTYPE type, void* detail) {
    Flush();
    switch (type) {
      case MD_BLOCK_P:
      case MD_BLOCK_H:
        if (type == MD_BLOCK_H) --strong_;
        containers_.back() = true;
        break;
      case MD_BLOCK_QUOTE:
        CloseContainer(tiQuoteClose, {});
        break;
      case MD_BLOCK_UL:
      case MD_BLOCK_OL:
        Add(tiListClose, std::move(lists_.back()));
        lists_.pop_back();
        break;
      case MD_BLOCK_LI:
        CloseContainer(tiItemClose, {});
        break;
      case MD_BLOCK_CODE:
        code_block_ = false;
        if (!code_.empty() && code_.back() == '\n') code_.pop_back();
        if (!code_.empty()) Add(tiPre, WordsOnly(code_));
        break;
      case MD_BLOCK_TABLE:
        Add(tiTableClose);
        break;
      case MD_BLOCK_TR:
        Add(tiRowClose);
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        CloseContainer(tiCellClose, type == MD_BLOCK_TH ? "h" : "");
        break;
      default:
        break;
    }
    (void)detail;
    return 0;
  }

  int EnterSpan(MD_SPANTYPE type, void* detail) {
    if (link_depth_ == 0) Flush();
    switch (type) {
      case MD_SPAN_EM: ++emphasis_; break;
      case MD_SPAN_STRONG: ++strong_; break;
      case MD_SPAN_CODE:
        code_span_ = true;
        code_.clear();
        break;
      case MD_SPAN_A:
      case MD_SPAN_IMG:
        // A link's words are its caption; an image inside one adds its
        // description, and an image alone links to its picture.
        if (link_depth_++ == 0) {
          caption_.clear();
          target_ = AttributeText(type == MD_SPAN_A ? static_cast<MD_SPAN_A_DETAIL*>(detail)->href
                                                    : static_cast<MD_SPAN_IMG_DETAIL*>(detail)->src);
        }
        break;
      default:
        break;
    }
    return 0;
  }

  int LeaveSpan(MD_SPANTYPE type, void*) {
    if (link_depth_ == 0) Flush();
    switch (type) {
      case MD_SPAN_EM: --emphasis_; break;
      case MD_SPAN_STRONG: --strong_; break;
      case MD_SPAN_CODE:
        code_span_ = false;
        if (link_depth_ > 0) {
          caption_ += WordsOnly(code_);
        } else if (!code_.empty()) {
          Add(tiCode, WordsOnly(code_));
        }
        break;
      case MD_SPAN_A:
      case MD_SPAN_IMG:
        if (--link_depth_ == 0) {
          std::string caption = WordsOnly(caption_);
          // An autolink shows its address, as a link without caption does.
          if (caption == target_) caption.clear();
          Add(tiLink, std::move(caption), std::move(target_));
        }
        break;
      default:
        break;
    }
    return 0;
  }

  int Text(MD_TEXTTYPE type, std::string_view text) {
    std::string& into = code_span_ || code_block_ ? code_ : link_depth_ > 0 ? caption_ : words_;
    switch (type) {
      case MD_TEXT_NULLCHAR: into += "\xEF\xBF\xBD"; break;
      case MD_TEXT_BR:
        if (&into == &words_) {
          Flush();
          Add(tiBreak);
        } else {
          into += ' ';
        }
        break;
      case MD_TEXT_SOFTBR: into += ' '; break;
      case MD_TEXT_ENTITY: AppendEntity(into, text); break;
      default: into += text; break;
    }
    return 0;
  }

  TTextListPtr Finish() {
    Flush();
    if (out_ && out_->Count() == 0) out_.reset();
    return std::move(out_);
  }

 private:
  static std::string Alignment(const MD_BLOCK_TD_DETAIL& cell) {
    switch (cell.align) {
      case MD_ALIGN_LEFT: return "left";
      case MD_ALIGN_CENTER: return "center";
      case MD_ALIGN_RIGHT: return "right";
      default: return {};
    }
  }

  void Add(TTextItemKind kind, std::string text = {}, std::string target = {}) {
    if (!out_) out_ = std::make_unique<TTextList>();
    out_->AddItem(kind, std::move(text), std::move(target));
  }

  void EndInline() { containers_.back() = false; }

  void OpenContainer(TTextItemKind kind, std::string text, std::string target) {
    EndInline();
    Add(kind, std::move(text), std::move(target));
    containers_.push_back(false);
  }

  void CloseContainer(TTextItemKind kind, std::string text) {
    containers_.pop_back();
    Add(kind, std::move(text));
  }

  TTextItemKind Style() const {
    if (strong_ > 0) return tiBold;
    return emphasis_ > 0 ? tiItalic : tiText;
  }

  // The item that a mark at text[at] stands for, and the length of the
  // mark; none when no mark of ours stands there.
  const TTextItem* MarkAt(std::string_view text, std::size_t at, std::size_t& length) const {
    const std::size_t close = text.find(kMark, at + 1);
    if (close == std::string_view::npos || close == at + 1 || close - at > 12) return nullptr;
    std::size_t index = 0;
    for (std::size_t p = at + 1; p < close; ++p) {
      if (text[p] < '0' || text[p] > '9') return nullptr;
      index = index * 10 + static_cast<std::size_t>(text[p] - '0');
    }
    if (index >= items_.size()) return nullptr;
    length = close - at + 1;
    return &items_[index];
  }

  // Words where no item can stand: each mark becomes its item's words.
  std::string WordsOnly(std::string_view text) const {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t length = 0;
      const TTextItem* item = text[at] == kMark ? MarkAt(text, at, length) : nullptr;
      if (item == nullptr) {
        if (text[at] != kMark) out += text[at];
        ++at;
        continue;
      }
      out += VisibleWords(*item);
      at += length;
    }
    return out;
  }

  // The words gathered so far, in the current style, with the items their
  // marks stand for in between.
  void Flush() {
    if (words_.empty()) return;
    const TTextItemKind style = Style();
    std::string_view text = words_;
    std::string run;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t length = 0;
      const TTextItem* item = text[at] == kMark ? MarkAt(text, at, length) : nullptr;
      if (item == nullptr) {
        if (text[at] != kMark) run += text[at];
        ++at;
        continue;
      }
      if (!run.empty()) Add(style, std::move(run));
      run.clear();
      Add(item->Kind, item->Text, item->Target);
      at += length;
    }
    if (!run.empty()) Add(style, std::move(run));
    words_.clear();
  }

  const std::vector<TTextItem>& items_;
  TTextListPtr out_;
  std::string words_;    // running words not yet added
  std::string code_;     // the code span or block being read
  std::string caption_;  // the words of the link being read
  std::string target_;
  // Per open container (the document, a quotation, a list item, a table
  // cell): whether its last block was a paragraph.
  std::vector<bool> containers_;
  std::vector<std::string> lists_;  // the first number of each open list
  int strong_ = 0;
  int emphasis_ = 0;
  int link_depth_ = 0;
  bool code_span_ = false;
  bool code_block_ = false;
};

TMarkdownBuilder& Builder(void* userdata) { return *static_cast<TMarkdownBuilder*>(userdata); }

}  // namespace

TTextListPtr ApplyMarkdown(TTextListPtr list, bool dedent) {
  if (!list) return list;
  const std::vector<TTextItem>& items = list->All();
  std::string source;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].Kind == tiText) {
      for (char c : items[i].Text) source += c == kMark ? ' ' : c;
    } else {
      source += kMark;
      source += std::to_string(i);
      source += kMark;
    }
  }
  if (dedent) {
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
      const std::size_t lf = source.find('\n', start);
      lines.emplace_back(source, start, lf == std::string::npos ? std::string::npos : lf - start);
      if (lf == std::string::npos) break;
      start = lf + 1;
    }
    source = JoinDedented(lines, lines[0].find_first_not_of(" \t") == std::string::npos ? 0 : 1);
  }
  TMarkdownBuilder builder(items);
  MD_PARSER parser{};
  parser.flags = kFlags;
  parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* data) { return Builder(data).EnterBlock(type, detail); };
  parser.leave_block = [](MD_BLOCKTYPE type, void* detail, void* data) { return Builder(data).LeaveBlock(type, detail); };
  parser.enter_span = [](MD_SPANTYPE type, void* detail, void* data) { return Builder(data).EnterSpan(type, detail); };
  parser.leave_span = [](MD_SPANTYPE type, void* detail, void* data) { return Builder(data).LeaveSpan(type, detail); };
  parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* data) {
    return Builder(data).Text(type, std::string_view(text, size));
  };
  if (md_parse(source.data(), static_cast<MD_SIZE>(source.size()), &parser, &builder) != 0) return list;
  return builder.Finish();
}
