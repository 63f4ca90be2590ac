// The sources as pages: each file that holds a documented declaration,
// coloured, one anchor a line ("#L12"); and where the routines of a unit
// have their bodies.
#include <algorithm>
#include <set>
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

}  // namespace

void TSiteGenerator::AssignSourcePages() {
  std::set<uint16_t> files;
  for (const TFile& unit : *Units) {
    ForEachItem(unit, [&files](const TItem& item) {
      if (item.Line > 0) files.insert(item.FileIndex);
    });
  }
  std::unordered_set<std::string, platform::NameHash, platform::NameEqual> taken;
  for (uint16_t index : files) {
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
  out += "</code></h1>\n<pre class=\"src\"><code>";
  uint32_t line = 0;
  auto open_line = [&] {
    const std::string number = std::to_string(++line);
    out += "<span id=\"L" + number + "\"><a href=\"#L" + number + "\">" + number + "</a>";
  };
  open_line();
  // Writes text[from, to) in the class `css` (none: plain), closing and
  // opening the lines it crosses.
  auto put = [&](std::size_t from, std::size_t to, std::string_view css) {
    while (from < to) {
      const std::size_t end = std::min<std::size_t>(text.find('\n', from), to);
      std::string_view part = text.substr(from, end - from);
      if (end < to && part.ends_with('\r')) part.remove_suffix(1);
      if (!part.empty()) {
        if (!css.empty()) out.append("<span class=\"").append(css).append("\">");
        site::AppendText(out, part);
        if (!css.empty()) out += "</span>";
      }
      if (end == to) break;
      out += "</span>";
      if (line % 512 == 0) FlushStream();
      from = end + 1;
      if (from < text.size()) open_line();
    }
  };
  static constexpr std::string_view kClasses[] = {"", "k", "", "l", "l", "c", "d"};
  std::size_t at = 0;
  for (const TSourceToken& token : tokens) {
    put(at, token.Offset, {});
    put(token.Offset, token.Offset + token.Length, kClasses[token.Class]);
    at = token.Offset + token.Length;
  }
  put(at, text.size(), {});
  if (text.empty() || text.back() != '\n') out += "</span>";
  out += "</code></pre>\n";
  EndPage();
  ClosePage(page);
}
