// The landing page, the unit pages and the pages of class-like types.
#include <algorithm>
#include <map>
#include <unordered_set>

#include "html/class_tree.h"
#include "report/pipeline_report.h"
#include "comments/markdown.h"
#include "site/site_generator.h"
#include "site/site_text.h"

using site::AppendHref;
using site::AppendText;

namespace {

// Inherited members a section lists at most, and members of ancestors it
// looks at: real classes stay far below both, while a long chain of large
// made-up classes would otherwise cost the square of its size on every page.
constexpr std::size_t kMaxInheritedNames = 1000;
// Checked before an ancestor's list is counted, so the total can pass this by one ancestor's list:
// at 19990 examined, a next list of 500 is still read, and the ancestor after it is not.
constexpr std::size_t kMaxInheritedExamined = 20000;

// The anchor of an item on its page: its target after "#".
std::string_view AnchorOf(const LinkTargetText& target) {
  // A target without '#' gives an empty anchor; "Unit.html#method.Add" gives "method.Add".
  const std::string_view text = target.view();
  const std::size_t hash = text.find('#');
  return hash == std::string_view::npos ? std::string_view() : text.substr(hash + 1);
}

// A type outside these five cases falls through to an empty word.
std::string_view CIOWord(TCIOType type) {
  switch (type) {
    case ctClass: return "class";
    case ctDispInterface: return "dispinterface";
    case ctInterface: return "interface";
    case ctObject: return "object";
    case ctRecord: return "record";
  }
  return {};
}

// The word a class-like type is shown with: as written ("class helper"),
// else its kind's.
std::string_view KindWord(const TCIO& cio) {
  return cio.KindText.empty() ? CIOWord(cio.CIOType) : std::string_view(cio.KindText);
}

}  // namespace

// ---- Landing page --------------------------------------------------------------

void TSiteGenerator::WriteLandingPage() {
  // When the page cannot be opened, OpenPage has already reported it and nothing of the page is
  // written.
  const std::string file = Settings.OutputDir + "index.html";
  if (!OpenPage(file, "index.html")) return;
  const std::string title = Settings.Title.empty() ? P(phUnits) : Settings.Title;
  BeginPage(title, "index", "");
  std::string& out = Out();
  out += "<h1>";
  AppendText(out, title);
  out += "</h1>\n";
  if (!site_.Intro.empty()) {
    // The introduction is read as the comments are (--markdown), by the
    // same reader, and shown as they are.
    TTextList words;
    // The whole introduction goes in as one text item for the Markdown reader; the first unit
    // serves as the context its references are resolved in, so this needs at least one unit.
    words.AddItem(tiText, MarkdownSource(site_.Intro, false), {});
    TTextListPtr intro = ApplyMarkdown(std::make_unique<TTextList>(std::move(words)));
    out += "<div class=\"doc intro\">";
    AppendTextList(out, intro.get(), *Units->GetFile(0));
    out += "</div>\n";
  }
  std::vector<TCoverage> coverage;
  // Left empty without --coverage, so the index check below skips the coverage span of every unit.
  if (site_.Coverage) coverage = TPipelineReport(*Units, Settings.Comments).Coverage();
  // Units grouped by their dotted name: "mormot.core.base" under
  // "mormot.core.*"; the units of plain names first.
  std::map<std::string, std::vector<int>, decltype([](const std::string& a, const std::string& b) {
             return platform::CompareNames(a, b) < 0;
           })> groups;
  // rfind takes the last dot: "mormot.core.base" splits into the group "mormot.core", headed
  // "mormot.core.*"; "System" has no dot and goes to the group "", which gets no heading. Within a
  // group, units keep their model order.
  for (int u = 0; u < Units->Count(); ++u) {
    const std::string_view name = Units->GetFile(u)->Name;
    const std::size_t dot = name.rfind('.');
    groups[std::string(dot == std::string_view::npos ? std::string_view() : name.substr(0, dot))].push_back(u);
  }
  out += "<section id=\"units\" aria-labelledby=\"units-h\"><h2 id=\"units-h\">";
  AppendText(out, P(phUnits));
  out += "</h2>\n";
  for (const auto& [group, members] : groups) {
    if (!group.empty()) {
      out += "<h3>";
      AppendText(out, group);
      out += ".*</h3>\n";
    }
    // Each group is a summary of its own, so its runs of kSummaryRun rows count from its first
    // unit.
    BeginSummary(members.size());
    for (int u : members) {
      const TFile& unit = *Units->GetFile(u);
      NextSummaryRow();
      AppendNameLink(out, unit);
      WriteBadges(unit, false);
      // The coverage is indexed by unit number, the same order as Units.
      if (static_cast<std::size_t>(u) < coverage.size()) {
        const TCoverage& c = coverage[static_cast<std::size_t>(u)];
        out += " <span class=\"cov\">";
        AppendText(out, S(spCoverage));
        out.append(" ").append(std::to_string(c.Documented)).append("/").append(std::to_string(c.Total));
        out.append(" (").append(TPipelineReport::FormatPercent(c.Percent())).append("%)</span>");
      }
      AppendAbstractSpan(out, unit);
      out += "</li>\n";
    }
    EndSummary();
  }
  out += "</section>\n";
  EndPage();
  ClosePage("index.html");
}

// ---- Unit pages ----------------------------------------------------------------

void TSiteGenerator::WriteUnitPage(TFile& unit) {
  // The unit page's crumbs hold only the unit itself; WriteCrumbs puts the landing page before it.
  if (!OpenPage(unit.OutputFileName.str(), unit.LinkTarget())) return;
  BeginPage(unit.Name, "unit", "");
  std::string& out = Out();
  WriteCrumbs({{site::Text(unit.Name), unit.LinkTarget().str()}});
  out += "<div class=\"eh\"><h1><span class=\"kw\">";
  AppendText(out, P(phUnit));
  out += "</span> ";
  AppendText(out, unit.Name);
  out += "</h1>";
  WriteBadges(unit, false);
  WriteSourceLinks(unit);
  out += "</div>\n";
  WriteComment(unit);
  // Class-like types are listed here as rows only; each links to a page of its own.
  if (unit.CIOs && !unit.CIOs->Empty()) {
    out += "<section id=\"classes\" aria-labelledby=\"classes-h\"><h2 id=\"classes-h\">";
    AppendText(out, P(phClassesInterfacesObjects));
    out += "</h2>\n";
    BeginSummary(static_cast<std::size_t>(unit.CIOs->Count()));
    for (const TCIO& cio : *unit.CIOs) {
      WriteSummaryItem(cio, false, KindWord(cio));
    }
    EndSummary();
    out += "</section>\n";
  }
  // Unit sections have no inherited part, so each one whose list is null or empty is left out.
  WriteEntrySection("routines", P(phFunctionsProcedures), unit.FuncsProcs.get(), false, nullptr);
  WriteEntrySection("types", P(phTypes), unit.Types.get(), false, nullptr);
  WriteEntrySection("constants", P(phConstants), unit.Constants.get(), false, nullptr);
  WriteEntrySection("variables", P(phVariables), unit.Variables.get(), false, nullptr);
  EndPage();
  ClosePage(unit.LinkTarget());
}

void TSiteGenerator::WriteEntrySection(std::string_view id, std::string_view heading, const TItemList* items,
                                       bool members, const TCIO* inherited_from) {
  // The inherited lists are written into their own string by swapping the page buffer out and
  // back: they go after the summary, yet whether anything is inherited decides whether the section
  // appears at all.
  const bool own = items != nullptr && !items->Empty();
  std::string inherited;
  if (inherited_from != nullptr) {
    std::swap(inherited, Out());
    WriteInherited(*inherited_from, id);
    std::swap(inherited, Out());
  }
  if (!own && inherited.empty()) return;
  std::string& out = Out();
  out.append("<section id=\"").append(id).append("\" aria-labelledby=\"").append(id).append("-h\"><h2 id=\"");
  out.append(id).append("-h\">");
  AppendText(out, heading);
  out += "</h2>\n";
  if (own) WriteSummaryList(*items, members);
  out += inherited;
  if (own) {
    // Full runs of entries in a block each, skipped as one until it comes
    // near the screen, as the summary's lists are.
    const auto count = static_cast<std::size_t>(
        std::count_if(items->begin(), items->end(), [](const TItem& item) { return item.AsCIO() == nullptr; }));
    std::size_t written = 0;
    for (TItem& item : *items) {
      if (item.AsCIO() != nullptr) continue;
      // With 60 entries, 60 / 25 = 2 full runs: entries 0 to 49 sit in two "er" blocks, opened
      // before the first of each 25 and closed after its last; entries 50 to 59 stand alone.
      const bool run = written / kEntryRun < count / kEntryRun;
      if (run && written % kEntryRun == 0) out += "<div class=\"er\">\n";
      WriteEntry(item, members);
      ++written;
      if (run && written % kEntryRun == 0) out += "</div>\n";
    }
  }
  out += "</section>\n";
}

void TSiteGenerator::WriteSummaryList(const TItemList& items, bool members) {
  // Every item gets a row, class-like ones with their kind word.
  BeginSummary(static_cast<std::size_t>(items.Count()));
  for (const TItem& item : items) {
    const TCIO* cio = item.AsCIO();
    WriteSummaryItem(item, members, cio != nullptr ? KindWord(*cio) : std::string_view());
  }
  EndSummary();
}

// The row counts live in the generator, so one summary must end before the next begins;
// BeginSummary must come before the first NextSummaryRow.
void TSiteGenerator::BeginSummary(std::size_t rows) {
  summary_rows_ = rows;
  summary_written_ = 0;
}

void TSiteGenerator::NextSummaryRow() {
  std::string& out = Out();
  // With 60 rows: row 0 opens "sum run" (60 left), row 25 opens "sum run" (35 left), and row 50
  // opens plain "sum" (10 left). With exactly 50 rows, row 25 has 25 left, not more, so the last
  // list is plain "sum" though full.
  if (summary_written_ % kSummaryRun == 0) {
    if (summary_written_ > 0) out += "</ul>\n";
    out += summary_rows_ - summary_written_ > kSummaryRun ? "<ul class=\"sum run\">\n" : "<ul class=\"sum\">\n";
  }
  ++summary_written_;
  out += "<li>";
}

void TSiteGenerator::EndSummary() {
  // A summary of no rows opened no list and closes none.
  if (summary_written_ > 0) Out() += "</ul>\n";
  FlushStream();
}

// The row's closing tag is written here; the landing page writes its rows by hand instead, to put
// coverage between the badges and the abstract.
void TSiteGenerator::WriteSummaryItem(const TItem& item, bool member, std::string_view kind) {
  std::string& out = Out();
  NextSummaryRow();
  if (!kind.empty()) out.append("<span class=\"kw\">").append(kind).append("</span> ");
  AppendNameLink(out, item);
  WriteBadges(item, member);
  AppendAbstractSpan(out, item);
  out += "</li>\n";
}

void TSiteGenerator::WriteEntry(TItem& item, bool member) {
  std::string& out = Out();
  // The same anchor is the section's id and its own permalink, so a link made from the item's
  // target (after '#') lands on this section.
  const std::string_view anchor = AnchorOf(item.LinkTarget());
  out += "<section class=\"entry\" id=\"";
  out += anchor;
  out += "\"><div class=\"eh\"><h3><a class=\"pl\" href=\"#";
  out += anchor;
  out += "\">";
  AppendShownName(out, item);
  out += "</a></h3>";
  WriteBadges(item, member);
  WriteSourceLinks(item);
  out += "</div>\n";
  AppendDeclaration(out, item);
  WriteComment(item);
  // Only members get override relations; a unit's routine has none even when it is a method item.
  if (const auto* method = item.AsMethod(); method != nullptr && member) {
    WriteMethodRelations(*method);
  }
  out += "</section>\n";
  // Flushed after each entry, so the buffer holds at most one entry of a large page.
  FlushStream();
}

void TSiteGenerator::WriteMethodRelations(const TMethod& method) {
  std::string& out = Out();
  auto qualified = [](const TMethod& m) {
    // The name is escaped and shown with its owner, as "TList.Add", or bare when there is no
    // owning type.
    std::string name = m.OwnerCIO() != nullptr ? site::Text(m.OwnerCIO()->Name) + "." : std::string();
    return "<code>" + name + site::Text(m.Name) + "</code>";
  };
  // At most one overridden method is named; OverriddenIn may give several, listed comma-separated
  // in the order it returns.
  if (const TMethod* overridden = overrides_->Overridden(method)) {
    out += "<p class=\"rel\">";
    AppendText(out, S(spOverrides));
    out += " ";
    AppendItemLink(out, *overridden, qualified(*overridden));
    out += "</p>\n";
  }
  const auto overriders = overrides_->OverriddenIn(method);
  if (overriders.empty()) return;
  out += "<p class=\"rel\">";
  AppendText(out, S(spOverriddenIn));
  for (std::size_t i = 0; i < overriders.size(); ++i) {
    out += i == 0 ? " " : ", ";
    AppendItemLink(out, *overriders[i], qualified(*overriders[i]));
  }
  out += "</p>\n";
}

// ---- Class pages ---------------------------------------------------------------

void TSiteGenerator::WriteClassPage(TCIO& cio) {
  if (!OpenPage(cio.OutputFileName.str(), cio.LinkTarget())) return;
  const TFile* unit = cio.OwnerUnit();
  // The window title adds the unit in brackets, as "TFoo (Unit)", when the type has an owning
  // unit.
  BeginPage(cio.Name.str() + (unit != nullptr ? " (" + unit->Name.str() + ")" : std::string()), "type", "");
  std::vector<std::pair<std::string, std::string>> trail;
  if (unit != nullptr) trail.emplace_back(site::Text(unit->Name), unit->LinkTarget().str());
  trail.emplace_back(ShownName(cio), cio.LinkTarget().str());
  WriteCrumbs(trail);
  WriteClassHead(cio);
  WriteComment(cio);
  // Object types have properties as written only (see --verbatim), which
  // the site always shows.
  WriteEntrySection("fields", S(spFields), cio.Fields.get(), true, &cio);
  WriteEntrySection("methods", S(spMethods), cio.Methods.get(), true, &cio);
  WriteEntrySection("properties", S(spProperties), cio.Properties.get(), true, &cio);
  // Constants and types declared inside (read with --records); a class or
  // record among the types has a page of its own, which its row links to.
  WriteEntrySection("constants", P(phConstants), cio.Constants.get(), true, &cio);
  WriteEntrySection("types", P(phTypes), cio.Types.get(), true, &cio);
  EndPage();
  ClosePage(cio.LinkTarget());
}

void TSiteGenerator::WriteClassHead(TCIO& cio) {
  std::string& out = Out();
  out += "<div class=\"eh\"><h1><span class=\"kw\">";
  out += KindWord(cio);
  out += "</span> ";
  AppendShownName(out, cio);
  out += "</h1>";
  WriteBadges(cio, false);
  WriteSourceLinks(cio);
  out += "</div>\n";
  AppendDeclaration(out, cio, "type");
  WriteAncestry(cio);
}

namespace {

// The documented ancestors of `cio`, nearest first, as far as they go
// without coming round again.
std::vector<const TCIO*> DocumentedAncestors(const TCIO& cio) {
  std::vector<const TCIO*> chain;
  // The walk stops at a missing ancestor, at the class itself, at kMaxAncestors, or at a class
  // already in the chain: for A whose parents run B, C, B, the chain is [B, C].
  for (const TCIO* found = cio.AncestorClass; found != nullptr && found != &cio; found = found->AncestorClass) {
    if (chain.size() == TOverrides::kMaxAncestors || std::find(chain.begin(), chain.end(), found) != chain.end()) break;
    chain.push_back(found);
  }
  return chain;
}

// Any id but these four, "properties" among them, gives the properties.
const TItemList* MembersOf(const TCIO& cio, std::string_view id) {
  if (id == "fields") return cio.Fields.get();
  if (id == "methods") return cio.Methods.get();
  if (id == "constants") return cio.Constants.get();
  if (id == "types") return cio.Types.get();
  return cio.Properties.get();
}

}  // namespace

void TSiteGenerator::WriteAncestry(const TCIO& cio) {
  std::string& out = Out();
  const std::vector<const TCIO*> ancestors = DocumentedAncestors(cio);
  // The first ancestor of the farthest documented one, when it is not
  // documented (TObject of the run-time library).
  const TCIO& last = ancestors.empty() ? cio : *ancestors.back();
  std::string_view farthest;
  if (last.Ancestors && !last.Ancestors->empty() && (ancestors.empty() || last.AncestorClass == nullptr)) {
    farthest = last.Ancestors->front();
  }
  if (!ancestors.empty() || !farthest.empty()) {
    out += "<p class=\"anc\"><span class=\"lbl\">";
    AppendText(out, S(spAncestry));
    out += ":</span> <code>";
    AppendShownName(out, cio);
    out += "</code>";
    for (const TCIO* ancestor : ancestors) {
      out += " \xE2\x86\x92 ";  // rightwards arrow
      AppendNameLink(out, *ancestor);
    }
    if (!farthest.empty()) {
      out += " \xE2\x86\x92 <code>";
      AppendText(out, farthest);
      out += "</code>";
    }
    out += "</p>\n";
  }
  // Only classes list implemented interfaces: names from the second on; a name is linked when its
  // resolved targets are known, to the last of them.
  if (cio.CIOType == ctClass && cio.Ancestors && cio.Ancestors->size() > 1) {
    out += "<p class=\"anc\"><span class=\"lbl\">";
    AppendText(out, S(spImplements));
    out += ":</span>";
    for (std::size_t i = 1; i < cio.Ancestors->size(); ++i) {
      out += i == 1 ? " " : ", ";
      const TItem* target = i < cio.AncestorTargets.size() && !cio.AncestorTargets[i].empty()
                                ? cio.AncestorTargets[i].back()
                                : nullptr;
      const std::string name = "<code>" + site::Text((*cio.Ancestors)[i]) + "</code>";
      if (target != nullptr) {
        AppendItemLink(out, *target, name);
      } else {
        out += name;
      }
    }
    out += "</p>\n";
  }
  // A class absent from the class tree gets no descendants line.
  const TClassTree::TNode* node = class_tree_->NodeOf(&cio);
  if (node != nullptr && !node->Children.empty()) {
    out += "<p class=\"anc\"><span class=\"lbl\">";
    AppendText(out, P(phDirectDescendants));
    out += "</span>";
    for (std::size_t i = 0; i < node->Children.size(); ++i) {
      out += i == 0 ? " " : ", ";
      AppendNameLink(out, *node->Children[i]->Type);
    }
    out += "</p>\n";
  }
  WriteDiagram(cio, ancestors, farthest);
}

const std::vector<TSiteGenerator::TInheritedRow>& TSiteGenerator::InheritedRows(const TItemList& members) {
  // The rows are kept per list address for the rest of the run, so an ancestor's list is hashed
  // and linked once for every class below it; the returned reference stays valid as unordered_map
  // keeps its elements in place when it grows.
  auto [rows, added] = inherited_rows_.try_emplace(&members);
  if (!added) return rows->second;
  rows->second.reserve(static_cast<std::size_t>(members.Count()));
  for (const TItem& member : members) {
    TInheritedRow row{platform::HashName(member.Name), member.Name, "<li>"};
    AppendNameLink(row.Html, member);
    row.Html += "</li>";
    rows->second.push_back(std::move(row));
  }
  return rows->second;
}

void TSiteGenerator::WriteInherited(const TCIO& cio, std::string_view id) {
  // Names shown by a nearer class are left out: overrides, re-declared
  // properties, and the overloads of one name after its first. The rows
  // of an ancestor's list are made once, for every class below it.
  struct THashOf {
    // Only the stored hash is used, so names that SameName equates must get the same HashName
    // value.
    std::size_t operator()(const std::pair<std::size_t, std::string_view>& name) const { return name.first; }
  };
  struct TSameName {
    bool operator()(const std::pair<std::size_t, std::string_view>& a,
                    const std::pair<std::size_t, std::string_view>& b) const {
      return a.first == b.first && platform::SameName(a.second, b.second);
    }
  };
  std::unordered_set<std::pair<std::size_t, std::string_view>, THashOf, TSameName> shown;
  // The class's own names are seeded first, so an override or re-declared property hides the
  // ancestor's row.
  if (const TItemList* own = MembersOf(cio, id)) {
    for (const TItem& member : *own) shown.emplace(platform::HashName(member.Name), member.Name);
  }
  std::string& out = Out();
  std::size_t written = 0;
  std::size_t examined = 0;
  for (const TCIO* ancestor : DocumentedAncestors(cio)) {
    const TItemList* members = MembersOf(*ancestor, id);
    if (members == nullptr) continue;
    if (examined > kMaxInheritedExamined) break;
    examined += static_cast<std::size_t>(members->Count());
    std::vector<const TInheritedRow*> row;
    for (const TInheritedRow& member : InheritedRows(*members)) {
      // Ancestors come nearest first, so the nearest class showing a name keeps it and every
      // farther one drops it.
      if (shown.emplace(member.Hash, member.Name).second) row.push_back(&member);
    }
    if (row.empty()) continue;
    out += "<details class=\"inh\"><summary>";
    AppendText(out, P(phInheritedFrom));
    out += "<code>";
    AppendShownName(out, *ancestor);
    // The count shows how many new names this ancestor adds, even when the list below is cut at
    // the limit.
    out.append("</code> (").append(std::to_string(row.size())).append(")</summary><ul class=\"inl\">");
    for (const TInheritedRow* member : row) {
      // `written` counts across all ancestors: when 1000 rows are out, the next one becomes an
      // ellipsis, `written` reaches 1001, and the outer loop ends after closing this list.
      if (written++ == kMaxInheritedNames) {
        out += "<li>\xE2\x80\xA6</li>";
        break;
      }
      out += member->Html;
    }
    out += "</ul></details>\n";
    if (written > kMaxInheritedNames) break;
  }
}
