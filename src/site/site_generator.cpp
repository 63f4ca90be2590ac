#include "site/site_generator.h"

#include "html/class_tree.h"
#include "html/search_index.h"
#include "platform/text.h"
#include "resources/resources.h"
#include "site/background_task.h"
#include "site/site_text.h"

TSiteGenerator::TSiteGenerator(TGeneratorSettings settings, TSiteSettings site, Diagnostics& messages)
    : TDocGenerator(std::move(settings), messages),
      site_(std::move(site)),
      phrases_(Utf8PhrasesOf(Settings.Language)),
      site_phrases_(&SitePhrasesOf(Settings.Language)) {}

TSiteGenerator::~TSiteGenerator() = default;

std::string TSiteGenerator::CreateLink(std::string_view name, std::string_view target) {
  std::string out = "<a href=\"";
  site::AppendHref(out, target);
  out += "\">";
  site::AppendText(out, name);
  return out + "</a>";
}

// ---- Names of pages and anchors ---------------------------------------------

std::string_view TSiteGenerator::KindPrefix(TEntryKind kind) {
  static constexpr std::string_view kPrefixes[] = {"const", "var", "type", "routine", "field", "method", "property"};
  static_assert(std::size(kPrefixes) == ekCount);
  return kPrefixes[kind];
}

// The model names a unit's own items in the order of its lists (see
// FinishModel): constants, variables, types, routines.
TSiteGenerator::TEntryKind TSiteGenerator::KindOf(const TItem& item) {
  if (const TCIO* owner = item.OwnerCIO()) {
    if (item.AsMethod() != nullptr) return ekMethod;
    if (dynamic_cast<const TProperty*>(&item) != nullptr) return ekProperty;
    // Constants and types declared in a class or record (read with
    // --records), told by their owner's lists, which are looked at once
    // while its members are named.
    if (owner->Constants == nullptr && owner->Types == nullptr) return ekField;
    if (owner != declared_kinds_owner_) {
      declared_kinds_owner_ = owner;
      declared_kinds_.clear();
      for (const auto& [list, kind] : {std::pair{owner->Constants.get(), ekConstant}, std::pair{owner->Types.get(), ekType}}) {
        if (list == nullptr) continue;
        for (const TItem& declared : *list) declared_kinds_.emplace(&declared, kind);
      }
    }
    const auto found = declared_kinds_.find(&item);
    return found != declared_kinds_.end() ? found->second : ekField;
  }
  for (auto& [kind, left] : unit_kinds_) {
    if (left == 0) continue;
    --left;
    return kind;
  }
  return item.AsMethod() != nullptr ? ekRoutine : ekType;
}

std::string TSiteGenerator::CreateLinkTarget(TItem* item) {
  if (item == nullptr) return {};
  const bool is_page = item->OwnerUnit() == nullptr || item->AsCIO() != nullptr;
  if (is_page) {
    named_page_ = nullptr;
    if (item->OwnerUnit() == nullptr) {
      // The anchors of a unit's pages are counted while its items are
      // named; a nested type's page is named among its owner's members.
      page_anchors_.clear();
      const auto& unit = static_cast<const TFile&>(*item);
      auto count = [](const TItemList* list) { return list != nullptr ? list->Count() : 0; };
      unit_kinds_ = {{ekConstant, count(unit.Constants.get())},
                     {ekVariable, count(unit.Variables.get())},
                     {ekType, count(unit.Types.get())},
                     {ekRoutine, count(unit.FuncsProcs.get())}};
    }
    return UniquePageName(QualifiedTypeName(*item));
  }
  const TItem& page_item = item->OwnerCIO() != nullptr ? static_cast<const TItem&>(*item->OwnerCIO()) : *item->OwnerUnit();
  // The members of a page are named one after another: its target is
  // looked up once for them.
  if (&page_item != named_page_) {
    named_page_ = &page_item;
    named_page_target_ = page_item.LinkTarget().str();
  }
  const std::string_view kind = KindPrefix(KindOf(*item));
  std::string target;
  target.reserve(named_page_target_.size() + kind.size() + item->Name.size() + 8);
  target.append(named_page_target_).append(1, '#');
  const std::size_t anchor_start = target.size();
  target.append(kind).append(1, '.');
  site::AppendAnchorName(target, item->Name);
  // Overloads are told apart by their place among those of their name, in
  // the order the source declares them; counted by page and anchor, which
  // is the target so far.
  int seen = 1;
  if (const auto counted = page_anchors_.find(std::string_view(target)); counted != page_anchors_.end()) {
    seen = ++counted->second;
  } else {
    page_anchors_.emplace(target, 1);
  }
  if (seen > 1) {
    target += '.';
    platform::AppendDecimal(target, seen);
  }
  const std::size_t room = kMaxLinkTarget > anchor_start ? kMaxLinkTarget - anchor_start : 0;
  if (target.size() - anchor_start > room) {
    const std::string anchor = target.substr(anchor_start);
    target.resize(anchor_start);
    target += platform::ShortenWithHash(anchor, room);
  }
  return target;
}

// ---- The whole site ----------------------------------------------------------

void TSiteGenerator::WriteSite() {
  WriteAssets();
  if (Units == nullptr || Units->Empty()) return;
  AssignSourcePages();
  // The search index is made meanwhile on a thread of its own; like the
  // source pages it reads only what the pages do not change.
  platform::OutputFile search_index;
  TBackgroundTask indexing([this, &search_index] {
    WriteSearchIndex(*Units, Settings.Language, search_index, Settings.Records);
  });
  {
    // The source pages are written meanwhile on a thread of their own,
    // each unit's before its pages, which link to their lines.
    if (!listings_) listings_ = std::make_unique<TSourceListings>(std::vector<TListingAhead>{}, Budget());
    const std::unique_ptr<TSourceListings> listings = std::move(listings_);
    listings->Start(SourceListingJobs(), SourcePageTail());
    overrides_ = std::make_unique<TOverrides>(*Units);
    class_tree_ = std::make_unique<TClassTree>(*Units);
    std::size_t number = 0;
    // The pages read the finished model and change nothing in it (no
    // look-up tables either: every name is resolved).
    for (TFile& unit : *Units) {
      WriteSourcePagesOf(number++, *listings);
      WriteUnitPage(unit);
      unit.ForEachCIO([this](TCIO& cio) { WriteClassPage(cio); });
    }
  }
  WriteLandingPage();
  WriteNavigationData();
  indexing.Wait();
  const std::string name = "search-index.js";
  if (!platform::WriteWholeFile(Settings.OutputDir + name, search_index.Buffer(), &Budget())) {
    Messages.Error("Error: Could not create file \"" + name + "\".");
  }
  CheckOutputBound();
}

void TSiteGenerator::WriteAssets() {
  WriteResourceToFile("SITE_CSS", "site.css");
  WriteResourceToFile("SITE_JS", "site.js");
}

bool TSiteGenerator::OpenPage(const std::string& file, std::string_view shown_name) {
  if (CreateStream(file)) return true;
  Messages.Error("Error: Could not create file \"" + platform::MessageName(shown_name) + "\".");
  return false;
}

void TSiteGenerator::ClosePage(std::string_view shown_name) {
  if (!CloseStream()) Messages.Error("Error: Could not create file \"" + platform::MessageName(shown_name) + "\".");
}

namespace {

char KindLetter(TCIOType type) {
  switch (type) {
    case ctClass: return 'c';
    case ctDispInterface: return 'd';
    case ctInterface: return 'i';
    case ctObject: return 'o';
    case ctRecord: return 'r';
  }
  return 't';
}

}  // namespace

// The sidebar's data: CorvaneNav({"units": [[name, page, type...], ...],
// "phrases": {...}}), each type its kind letter and name, and "|" and its
// page when that is not the name's; a page left empty when it is the
// name's. About a dozen bytes per unit and type besides the names.
void TSiteGenerator::WriteNavigationData() {
  const std::string name = "site-nav.js";
  if (!OpenPage(Settings.OutputDir + name, name)) return;
  std::string& out = Out();
  out += "CorvaneNav({\"units\":[";
  auto page_of = [](const TItem& item) {
    const std::string page = item.LinkTarget().str();
    return page == item.Name.str() + ".html" ? std::string() : page;
  };
  bool first_unit = true;
  for (const TFile& unit : *Units) {
    out += first_unit ? "\n[\"" : ",\n[\"";
    first_unit = false;
    AppendJsText(out, unit.Name);
    out += "\",\"";
    AppendJsText(out, page_of(unit));
    out += '"';
    if (unit.CIOs) {
      for (const TCIO& cio : *unit.CIOs) {
        out += ",\"";
        out += KindLetter(cio.CIOType);
        AppendJsText(out, cio.Name);
        if (const std::string page = page_of(cio); !page.empty()) {
          out += '|';
          AppendJsText(out, page);
        }
        out += '"';
      }
    }
    out += ']';
    FlushStream();
  }
  out += "],\n\"phrases\":{";
  const std::pair<std::string_view, std::string_view> phrases[] = {
      {"noResults", S(spNoResults)},   {"firstOf", S(spFirstOf)},         {"copyLink", S(spCopyLink)},
      {"copied", S(spCopied)},         {"theme", S(spTheme)},             {"light", S(spThemeLight)},
      {"dark", S(spThemeDark)},        {"system", S(spThemeSystem)},      {"keys", S(spKeyboard)},
      {"keySearch", S(spKeySearch)},   {"keyMove", S(spKeyMove)},         {"keyOpen", S(spKeyOpen)},
      {"keyClose", S(spKeyClose)},     {"keyHelp", S(spKeyHelp)},         {"onThisPage", S(spOnThisPage)},
      {"close", S(spCloseDialog)},     {"units", P(phUnits)},             {"menu", S(spMenu)}};
  for (std::size_t i = 0; i < std::size(phrases); ++i) {
    if (i > 0) out += ',';
    out.append("\"").append(phrases[i].first).append("\":\"");
    AppendJsText(out, phrases[i].second);
    out += '"';
  }
  out += "}});\n";
  ClosePage(name);
}

