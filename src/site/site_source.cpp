// The sources as pages: each file that holds a documented declaration,
// coloured, one anchor a line ("#L12"); and where the routines of a unit
// have their bodies.
#include <algorithm>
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

// Calls visit(files) for each unit in order with the files of its
// pages that `has_page` accepts, in the order the pages take them: its own
// file, then the others its declarations are in; each file with the first
// unit that has it.
template <typename HasPage, typename Visit>
void ForEachUnitsFiles(const TFileList& units, HasPage&& has_page, Visit&& visit) {
  std::vector<bool> seen;
  std::vector<uint16_t> files;
  for (const TFile& unit : units) {
    files.clear();
    auto add = [&](uint16_t file) {
      if (file >= seen.size()) seen.resize(file + 1u);
      if (seen[file]) return;
      seen[file] = true;
      if (has_page(file)) files.push_back(file);
    };
    add(unit.FileIndex);
    ForEachItem(unit, [&add](const TItem& item) {
      if (item.Line != 0) add(item.FileIndex);
    });
    const bool own_first = !files.empty() && files.front() == unit.FileIndex;
    std::sort(files.begin() + (own_first ? 1 : 0), files.end());
    visit(files);
  }
}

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

void TSiteGenerator::IndexUnitsByFile() {
  units_by_file_.clear();
  for (const TFile& unit : *Units) units_by_file_.emplace(unit.FileIndex, &unit);
}

void TSiteGenerator::ListSourcesAhead() {
  // The lists in their order, as the model is finished (which does this
  // first), and the files that will have pages, as far as the items tell,
  // in the order the pages will take them.
  Units->SortLists();
  IndexUnitsByFile();
  std::vector<TListingAhead> ahead;
  ForEachUnitsFiles(
      *Units, [this](uint16_t file) { return platform::IsRegularFile(std::string(Units->Texts()->FileName(file))); },
      [&](const std::vector<uint16_t>& files) {
        for (uint16_t file : files) {
          ahead.push_back({file, std::string(Units->Texts()->FileName(file)), units_by_file_.contains(file)});
        }
      });
  listings_ = std::make_unique<TSourceListings>(std::move(ahead), Budget());
}

std::vector<TListingJob> TSiteGenerator::SourceListingJobs() {
  if (!source_pages_.empty()) {
    platform::CreateDirectories(platform::AbsolutePath(Settings.OutputDir + std::string(kSourceFolder)));
  }
  source_files_end_.clear();
  IndexUnitsByFile();
  std::vector<TListingJob> jobs;
  ForEachUnitsFiles(
      *Units, [this](uint16_t file) { return source_pages_.contains(file); },
      [&](const std::vector<uint16_t>& files) {
        for (uint16_t file : files) {
          const auto unit_of_file = units_by_file_.find(file);
          jobs.push_back({file, std::string(Units->Texts()->FileName(file)),
                          unit_of_file != units_by_file_.end() ? unit_of_file->second : nullptr,
                          Settings.OutputDir + source_pages_.at(file), SourcePageHead(file)});
        }
        source_files_end_.push_back(jobs.size());
      });
  return jobs;
}

void TSiteGenerator::WriteSourcePagesOf(std::size_t unit_number, TSourceListings& listings) {
  for (; source_pages_written_ < source_files_end_[unit_number]; ++source_pages_written_) {
    TSourceListing listing = listings.Next();
    // The bound passed on the other thread ends the run here, as it would
    // at the next page.
    if (listing.Skipped) CheckOutputBound();
    if (!listing.Read) {
      // Its declarations keep their pages, without links into the source.
      const std::string path(Units->Texts()->FileName(listing.File));
      Messages.Warning("Warning: Could not read \"" + platform::MessageName(path) + "\"; it gets no source page.");
      source_pages_.erase(listing.File);
      continue;
    }
    const std::string& page = source_pages_.at(listing.File);
    if (Messages.Verbose()) Progress("Creating output stream \"" + Settings.OutputDir + page + "\".");
    if (!listing.Written) Messages.Error("Error: Could not create file \"" + platform::MessageName(page) + "\".");
    body_lines_.merge(listing.BodyLines);
  }
}

std::string TSiteGenerator::SourcePageHead(uint16_t file) {
  std::string head;
  std::swap(head, Out());
  const std::string_view name = BaseName(Units->Texts()->FileName(file));
  BeginPage(name, "source", "../");
  std::vector<std::pair<std::string, std::string>> trail;
  for (const TFile& unit : *Units) {
    if (unit.FileIndex == file) trail.emplace_back(site::Text(unit.Name), unit.LinkTarget().str());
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
  std::swap(head, Out());
  return head;
}

std::string TSiteGenerator::SourcePageTail() {
  std::string tail;
  std::swap(tail, Out());
  Out() += "</code></pre>\n";
  EndPage();
  std::swap(tail, Out());
  return tail;
}
