// The sources as pages: each file that holds a documented declaration,
// coloured, one anchor a line ("#L12"); and where the routines of a unit
// have their bodies.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "parser/routine_bodies.h"
#include "site/site_generator.h"
#include "site/site_text.h"

namespace {

// Calls `visit` with the unit and every item of it.
template <typename Visit>
void ForEachItem(const TFile& unit, Visit&& visit) {
  visit(static_cast<const TItem&>(unit));
  auto list = [&visit](const TItemList* items) {
    if (items == nullptr) return;
    for (const TItem& item : *items) visit(item);
  };
  unit.ForEachDeclarationList(list);
  unit.ForEachCIO([&list](const TCIO& cio) { cio.ForEachMemberList(list); });
}

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Source pages name their file at most this long; longer names are cut
// and marked.
constexpr std::size_t kMaxSourcePageName = 100;

// The text of a source page: an element a line with the id "L" and its
// number (the style sheet draws the number), and an element of its colour
// around each run of tokens of one colour (names and symbols have none).
// Written into a buffer of its own with room made ahead, and passed to the
// page in large pieces.
class TSourceWriter {
 public:
  TSourceWriter(std::string& out, std::string_view text, std::function<void()> flush)
      : out_(out), text_(text), flush_(std::move(flush)), buffer_(kBufferSize, '\0') {}

  void Write(const std::vector<TSourceToken>& tokens) {
    OpenLine();
    std::size_t at = 0;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
      const uint8_t colour = kColours[tokens[t].Class];
      if (colour == 0) continue;
      const std::size_t from = tokens[t].Offset;
      std::size_t to = from + tokens[t].Length;
      // Tokens of one colour with only blanks between them share a span.
      while (t + 1 < tokens.size() && kColours[tokens[t + 1].Class] == colour && OnlyBlanks(to, tokens[t + 1].Offset)) {
        ++t;
        to = tokens[t].Offset + tokens[t].Length;
      }
      Put(at, from, 0);
      Put(from, to, colour);
      at = to;
    }
    Put(at, text_.size(), 0);
    if (text_.empty() || text_.back() != '\n') Take(Literal(Room(kLineEnd.size()), kLineEnd));
    Spill();
  }

 private:
  static constexpr std::size_t kBufferSize = 16 * 1024;
  // 0 plain, else the index of the colour's tags.
  static constexpr uint8_t kColours[] = {0, 1, 0, 2, 2, 3, 4};
  // Keywords, the most frequent coloured words by far, and comments take
  // the shortest elements that say what they are (b: key words; i: text in
  // another voice); literals and directives a span of their class.
  static constexpr std::string_view kOpen[] = {"", "<b>", "<span class=\"l\">", "<i>", "<span class=\"d\">"};
  static constexpr std::string_view kClose[] = {"", "</b>", "</span>", "</i>", "</span>"};
  static constexpr std::string_view kLineStart = "<span id=\"L";
  static constexpr std::string_view kLineEnd = "</span>";
  // Markup around one piece at most: a span and its end, the line's end
  // and the next line's start with its number.
  static constexpr std::size_t kMarkupRoom = 64;

  bool OnlyBlanks(std::size_t from, std::size_t to) const {
    for (; from < to; ++from) {
      if (text_[from] != ' ' && text_[from] != '\t') return false;
    }
    return true;
  }

  static char* Literal(char* at, std::string_view literal) {
    std::memcpy(at, literal.data(), literal.size());
    return at + literal.size();
  }

  // Where `bytes` more bytes can be written; Take counts them.
  char* Room(std::size_t bytes) {
    if (used_ + bytes > buffer_.size()) {
      Spill();
      if (bytes > buffer_.size()) buffer_.resize(bytes);
    }
    return buffer_.data() + used_;
  }
  void Take(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
  void Spill() {
    out_.append(buffer_.data(), used_);
    used_ = 0;
  }

  char* OpenLine(char* at) {
    at = Literal(at, kLineStart);
    at = std::to_chars(at, at + 16, ++line_).ptr;
    *at++ = '"';
    *at++ = '>';
    return at;
  }
  void OpenLine() { Take(OpenLine(Room(kMarkupRoom))); }

  // Writes text[from, to) in colour `colour`, closing and opening the
  // lines it crosses.
  void Put(std::size_t from, std::size_t to, uint8_t colour) {
    const char* data = text_.data();
    while (from < to) {
      // The end of the line, looked for once a line however many pieces it
      // is written in.
      if (after_line_ <= from) {
        const auto* found = static_cast<const char*>(std::memchr(data + from, '\n', text_.size() - from));
        after_line_ = (found == nullptr ? text_.size() : static_cast<std::size_t>(found - data)) + 1;
      }
      const std::size_t newline = after_line_ - 1;
      const bool crosses = newline < to;
      const std::size_t end = crosses ? newline : to;
      const std::size_t stop = crosses && end > from && data[end - 1] == '\r' ? end - 1 : end;
      char* at = Room((stop - from) * site::kMaxEscapedSize + kMarkupRoom);
      if (stop > from) {
        if (colour != 0) at = Literal(at, kOpen[colour]);
        at = site::EscapeText(at, text_.substr(from, stop - from));
        if (colour != 0) at = Literal(at, kClose[colour]);
      }
      if (!crosses) {
        Take(at);
        break;
      }
      at = Literal(at, kLineEnd);
      from = end + 1;
      if (line_ % 512 == 0) {
        Take(at);
        Spill();
        flush_();
        at = Room(kMarkupRoom);
      }
      if (from < text_.size()) at = OpenLine(at);
      Take(at);
    }
  }

  std::string& out_;
  std::string_view text_;
  std::function<void()> flush_;
  std::string buffer_;
  std::size_t used_ = 0;
  uint32_t line_ = 0;
  // Just after the end of the line being written (its line feed, or the
  // text's end); found again once writing reaches it.
  std::size_t after_line_ = 0;
};

}  // namespace

void TSiteGenerator::AssignSourcePages() {
  std::vector<bool> has_items;
  for (const TFile& unit : *Units) {
    ForEachItem(unit, [&has_items](const TItem& item) {
      if (item.Line == 0) return;
      if (item.FileIndex >= has_items.size()) has_items.resize(item.FileIndex + 1u);
      has_items[item.FileIndex] = true;
    });
  }
  std::unordered_set<std::string, platform::NameHash, platform::NameEqual> taken;
  for (std::size_t file = 0; file < has_items.size(); ++file) {
    if (!has_items[file]) continue;
    const auto index = static_cast<uint16_t>(file);
    const std::string path(Units->Texts()->FileName(index));
    if (!platform::IsRegularFile(path)) continue;
    const std::string base = platform::ShortenWithHash(BaseName(path), kMaxSourcePageName);
    std::string page = base + ".html";
    for (int n = 2; !taken.insert(page).second; ++n) page = base + "." + std::to_string(n) + ".html";
    source_pages_.emplace(index, std::string(kSourceFolder) + page);
  }
}

void TSiteGenerator::WriteSourcePages() {
  if (source_pages_.empty()) return;
  platform::CreateDirectories(platform::AbsolutePath(Settings.OutputDir + std::string(kSourceFolder)));
  std::unordered_map<uint16_t, const TFile*> units_by_file;
  for (const TFile& unit : *Units) units_by_file.emplace(unit.FileIndex, &unit);
  std::vector<uint16_t> files;
  for (const auto& [index, page] : source_pages_) files.push_back(index);
  std::sort(files.begin(), files.end());
  for (uint16_t index : files) {
    const std::string path(Units->Texts()->FileName(index));
    std::string text;
    if (platform::ReadInputFile(path, text) != platform::ReadOutcome::kRead) {
      // Its declarations keep their pages, without links into the source.
      Messages.Warning("Warning: Could not read \"" + platform::MessageName(path) + "\"; it gets no source page.");
      source_pages_.erase(index);
      continue;
    }
    platform::DecodeUtf16(text);
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    const std::vector<TSourceToken> tokens = ScanSource(text);
    if (const auto unit = units_by_file.find(index); unit != units_by_file.end()) {
      body_lines_.merge(MatchRoutineBodies(*unit->second, FindRoutineBodies(text, tokens)));
    }
    WriteSourcePage(index, text, tokens);
  }
}

void TSiteGenerator::WriteSourcePage(uint16_t file_index, std::string_view text,
                                     const std::vector<TSourceToken>& tokens) {
  const std::string& page = source_pages_.at(file_index);
  if (!OpenPage(Settings.OutputDir + page, page)) return;
  const std::string_view name = BaseName(Units->Texts()->FileName(file_index));
  BeginPage(name, "source", "../");
  std::vector<std::pair<std::string, std::string>> trail;
  for (const TFile& unit : *Units) {
    if (unit.FileIndex == file_index) trail.emplace_back(site::Text(unit.Name), unit.LinkTarget().str());
  }
  trail.emplace_back(site::Text(name), std::string());
  WriteCrumbs(trail);
  std::string& out = Out();
  out += "<h1>";
  site::AppendText(out, S(spSourceOf));
  out += " <code>";
  site::AppendText(out, name);
  // The listing scrolls sideways and holds no link: it takes the focus
  // itself, so that the keyboard can scroll it.
  out += "</code></h1>\n<pre class=\"src\" tabindex=\"0\"><code>";
  TSourceWriter(out, text, [this] { FlushStream(); }).Write(tokens);
  out += "</code></pre>\n";
  EndPage();
  ClosePage(page);
}
