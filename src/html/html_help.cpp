/*
 * Writes the HtmlHelp contents, index and project files and a legend page for the generated pages,
 * then can start a help compiler on the project. THtmlHelpWriter::Run writes these in that order
 * through the single pages_ output, which each step opens and closes in turn. The contents step
 * must come before the project step. WriteSitemapEntry stores the first eligible link in
 * default_topic_, and WriteProjectFile writes it as the default topic. CompileHtmlHelp reads an
 * install directory from a per-user settings file and launches the first compiler found there
 * without waiting for it.
 */
#include "html/html_help.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>

#include "html/html_text.h"
#include "html/overview_pages.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace {

// These are targets in a user contents file that stand for generated sections. Each one's position
// must match the case numbers in WriteContentsEntry.
constexpr std::array<std::string_view, 4> kSpecialTargets = {"@Units", "@Classes", "@Overview", "@Legend"};

// The caption is everything before the first '=', or the whole line when there is none. In that
// case ContentsLineLink gives an empty target.
std::string_view ContentsLineName(std::string_view line) { return line.substr(0, line.find('=')); }

std::string_view ContentsLineLink(std::string_view line) {
  const std::size_t equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
}

/// Removes the leading spaces and tabs of `caption`; returns how many.
int StripLevel(std::string_view& caption) {
  // Each leading space or tab counts as one nesting level: "  Intro" yields 2 and leaves "Intro".
  std::size_t n = 0;
  while (n < caption.size() && (caption[n] == ' ' || caption[n] == '\t')) ++n;
  caption.remove_prefix(n);
  return static_cast<int>(n);
}

}  // namespace

std::string THtmlHelpWriter::PageFile(std::string_view base_name) {
  return std::string(base_name) + pages_.GetFileExtension();
}

void THtmlHelpWriter::WriteHead() {
  pages_.PutLine("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">");
  pages_.PutLine("<HTML>");
  pages_.PutLine("<HEAD>");
  pages_.PutLine(GeneratorComment());
  pages_.PutLine(GeneratorMeta());
  pages_.PutLine("</HEAD>");
  pages_.PutLine("<BODY>");
  pages_.PutLine("<UL>");
}

// An entry without a local link only groups the entries below it and never becomes the default
// topic. Otherwise the first linked entry allowed as default is kept for the project file.
void THtmlHelpWriter::WriteSitemapEntry(std::string_view name, std::string_view local, bool may_be_default) {
  pages_.PutLine("<LI><OBJECT type=\"text/sitemap\">");
  pages_.PutLine("<PARAM name=\"Name\" value=\"" + std::string(name) + "\">");
  if (!local.empty()) {
    pages_.PutLine("<PARAM name=\"Local\" value=\"" + std::string(local) + "\">");
    if (may_be_default && default_topic_.empty()) default_topic_ = local;
  }
  pages_.PutLine("</OBJECT>");
}

void THtmlHelpWriter::WriteItemEntries(const TItemList* list) {
  if (list == nullptr) return;
  pages_.PutLine("<UL>");
  for (const TItem& item : *list) WriteSitemapEntry(DisplayName(&item), item.LinkTarget());
  pages_.PutLine("</UL>");
}

void THtmlHelpWriter::WriteSectionEntry(std::string_view caption, const std::string& local, const TItemList* list) {
  // A missing or empty list gives no heading, so a type without constants shows no Constants
  // entry.
  if (list == nullptr || list->Empty()) return;
  WriteSitemapEntry(caption, local);
  WriteItemEntries(list);
}

// Writes the type's entry, then a sublist of its member sections, each linking to that section's
// anchor on the type's page.
void THtmlHelpWriter::WriteCIOEntry(const TCIO* cio) {
  WriteSitemapEntry(DisplayName(cio), cio->LinkTarget());
  pages_.PutLine("<UL>");
  const auto section = [&cio](std::string_view anchor) { return cio->LinkTarget() + "#" + std::string(anchor); };
  WriteSectionEntry("Fields", section(anchors::kFieldsSummary), cio->Fields.get());
  WriteSectionEntry("Methods", section(anchors::kMethodsSummary), cio->Methods.get());
  WriteSectionEntry("Properties", section(anchors::kPropertiesSummary), cio->Properties.get());
  // In the words of the sections above, which the contents give in English
  // whatever the language.
  WriteSectionEntry("Constants", section(anchors::kConstantsSummary), cio->Constants.get());
  if (cio->Types && !cio->Types->Empty()) {
    WriteSitemapEntry("Types", section(anchors::kTypesSummary));
    pages_.PutLine("<UL>");
    // A nested class-like type has its members under it, as on its page.
    for (const TItem& type : *cio->Types) {
      // A nested type recurses into its own Types, so deeper nesting yields deeper sublists.
      if (const auto* nested = type.AsCIO()) {
        WriteCIOEntry(nested);
      } else {
        WriteSitemapEntry(DisplayName(&type), type.LinkTarget());
      }
    }
    pages_.PutLine("</UL>");
  }
  pages_.PutLine("</UL>");
}

// Writes the units heading, linked to the units overview page. Under it comes one entry per unit,
// whose sublist holds its types and its routine, type, constant and variable sections.
void THtmlHelpWriter::WriteUnitsSection(std::string_view caption) {
  WriteSitemapEntry(Caption(caption, phUnits), PageFile(kOverviewPages[olUnits].FileName));
  pages_.PutLine("<UL>");
  if (units_ != nullptr) {
    for (const TFile& entry : *units_) {
      const TFile* unit = &entry;
      const auto section = [&unit](std::string_view anchor) { return unit->LinkTarget() + "#" + std::string(anchor); };
      WriteSitemapEntry(unit->Name, unit->LinkTarget());
      pages_.PutLine("<UL>");
      // This heading appears whenever the unit has a CIOs list, and each type brings its own
      // member sublists through WriteCIOEntry.
      if (unit->CIOs) {
        WriteSitemapEntry(Phrase(phClassesInterfacesObjects), section(anchors::kClasses));
        pages_.PutLine("<UL>");
        for (const TCIO& cio : *unit->CIOs) WriteCIOEntry(&cio);
        pages_.PutLine("</UL>");
      }
      WriteSectionEntry(Phrase(phFunctionsProcedures), section(anchors::kFuncsProcsSummary), unit->FuncsProcs.get());
      WriteSectionEntry(Phrase(phTypes), section(anchors::kTypesSummary), unit->Types.get());
      WriteSectionEntry(Phrase(phConstants), section(anchors::kConstantsSummary), unit->Constants.get());
      WriteSectionEntry(Phrase(phVariables), section(anchors::kVariablesSummary), unit->Variables.get());
      pages_.PutLine("</UL>");
    }
  }
  pages_.PutLine("</UL>");
}

void THtmlHelpWriter::WriteClassesSection(std::string_view caption) {
  WriteSitemapEntry(Caption(caption, phClassesInterfacesObjects), PageFile(kOverviewPages[olClasses].FileName));
  pages_.PutLine("<UL>");
  // Every class of every unit, in the order of the class overview.
  std::vector<const TCIO*> classes;
  if (units_ != nullptr) {
    for (const TFile& unit : *units_) {
      if (!unit.CIOs) continue;
      // Only each unit's CIOs list is gathered; nested types appear under their owners through
      // WriteCIOEntry.
      for (const TCIO& cio : *unit.CIOs) classes.push_back(&cio);
    }
  }
  // stable_sort keeps the unit order of types that CompareItems ranks equal.
  std::stable_sort(classes.begin(), classes.end(),
                   [](const TCIO* a, const TCIO* b) { return CompareItems(a, b) < 0; });
  for (const TCIO* cio : classes) WriteCIOEntry(cio);
  pages_.PutLine("</UL>");
}

void THtmlHelpWriter::WriteOverviewSection(std::string_view caption) {
  WriteSitemapEntry(Caption(caption, phOverview), {});
  pages_.PutLine("<UL>");
  // The standard pages are never the default topic; a page an option adds
  // may be, like any other entry.
  for (const TOverviewPage* page : PagesInWritingOrder(settings_))
    WriteSitemapEntry(Phrase(page->HeadingPhrase), PageFile(page->FileName), page->Switch != psAlways);
  pages_.PutLine("</UL>");
}

void THtmlHelpWriter::WriteLegendEntry(std::string_view caption) {
  WriteSitemapEntry(Caption(caption, phLegend), PageFile(kLegendFileName));
}

// Targets are matched against kSpecialTargets with platform::SameName. A special target replaces
// the entry with its generated section and sets special_used_. Any other target becomes the
// entry's link as written.
void THtmlHelpWriter::WriteContentsEntry(std::string_view caption, std::string_view target) {
  std::size_t special = kSpecialTargets.size();
  for (std::size_t i = 0; i < kSpecialTargets.size(); ++i) {
    if (platform::SameName(target, kSpecialTargets[i])) special = i;
  }
  if (special < kSpecialTargets.size()) special_used_ = true;
  switch (special) {
    case 0: WriteUnitsSection(caption); break;
    case 1: WriteClassesSection(caption); break;
    case 2: WriteOverviewSection(caption); break;
    case 3: WriteLegendEntry(caption); break;
    default: WriteSitemapEntry(caption, target);
  }
}

// Writes the user's contents file when one is set. The four standard sections follow unless a line
// named a special target.
bool THtmlHelpWriter::WriteContentsFile() {
  const std::string name = settings_.ProjectName + ".hhc";
  if (!pages_.OpenOutput(settings_.OutputDir + name)) {
    messages_.Error("Error: Could not create HtmlHelp Content file \"" + name + "\".");
    return false;
  }
  Progress("Writing unit overview file \"" + settings_.OutputDir + name + "\"...");
  WriteHead();
  // Both are reset so a second run starts afresh; default_topic_ is filled while the entries below
  // are written.
  special_used_ = false;
  default_topic_.clear();
  if (!settings_.ContentsFile.empty()) {
    std::vector<std::string> lines;
    try {
      lines = platform::ReadTextLines(settings_.ContentsFile);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& error) {
      messages_.Error("Error: " + std::string(error.what()) + ". Writing default.");
    }
    int current_level = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      std::string_view caption = ContentsLineName(lines[n]);
      const std::string_view target = ContentsLineLink(lines[n]);
      const int level = StripLevel(caption);
      // A line may go one level deeper, which opens a sublist, or any number of levels shallower,
      // which closes one sublist per level: going from level 3 to level 1 writes two </UL>. A jump
      // of two or more levels deeper ends the file with an error.
      if (level == current_level + 1) {
        pages_.PutLine("<UL>");
      } else if (level < current_level) {
        for (int closed = level; closed < current_level; ++closed) pages_.PutLine("</UL>");
      } else if (level != current_level) {
        messages_.Error("Error: Invalid level " + std::to_string(level) + "in Content file (line " +
                            std::to_string(n) + ").");
        // The half-written file is closed before failing, and a close error is reported too.
        if (!pages_.CloseOutput())
          messages_.Error("Error: Could not create HtmlHelp Content file \"" + name + "\".");
        return false;
      }
      current_level = level;
      WriteContentsEntry(caption, target);
    }
  }
  // The standard sections always come in the order units, classes, overview pages, legend, after
  // any entries taken from the contents file.
  if (!special_used_) {
    WriteUnitsSection({});
    WriteClassesSection({});
    WriteOverviewSection({});
    WriteLegendEntry({});
  }
  pages_.PutLine("</UL>");
  pages_.PutLine("</BODY>");
  pages_.PutLine("</HTML>");
  if (!pages_.CloseOutput()) {
    messages_.Error("Error: Could not create HtmlHelp Content file \"" + name + "\".");
    return false;
  }
  return true;
}

// Captions one item in a group of same-named index items by its owner. A unit-level item gets its
// unit, a member gets its class, and the unit is added when the previous or next item of the group
// belongs to a class of the same name. For example, two units may each declare a TList with a
// Create method.
void THtmlHelpWriter::WriteIndexSubEntry(const TItem* item, const TItem* previous, const TItem* next) {
  const std::string unit_name = item->OwnerUnit() != nullptr ? item->OwnerUnit()->Name.str() : std::string();
  std::string caption;
  if (item->OwnerCIO() == nullptr) {
    caption = unit_name + " " + Phrase(phUnit);
  } else {
    auto same_class = [item](const TItem* other) {
      return other != nullptr && other->OwnerCIO() != nullptr &&
             platform::SameName(other->OwnerCIO()->Name, item->OwnerCIO()->Name);
    };
    caption = QualifiedTypeName(*item->OwnerCIO());
    if (same_class(previous) || same_class(next)) caption += " - " + unit_name + " " + Phrase(phUnit);
  }
  WriteSitemapEntry(caption, item->LinkTarget());
}

bool THtmlHelpWriter::WriteIndexFile() {
  TTemporaryItemList index;
  if (units_ != nullptr) {
    for (TFile& entry : *units_) {
      const TFile* unit = &entry;
      // A nested type is added only through its owner's Types, so it is not added twice.
      unit->ForEachCIO([&index](TCIO& cio) {
        // A nested type is among its owner's types.
        if (!cio.IsNested()) index.Add(&cio);
        index.AddItems(cio.Fields.get(), true);
        index.AddItems(cio.Properties.get(), true);
        index.AddItems(cio.Methods.get(), true);
        index.AddItems(cio.Constants.get(), true);
        index.AddItems(cio.Types.get(), true);
      });
      index.AddItems(unit->Types.get(), true);
      index.AddItems(unit->Variables.get(), true);
      index.AddItems(unit->Constants.get(), true);
      index.AddItems(unit->FuncsProcs.get(), true);
    }
  }

  const std::string name = settings_.ProjectName + ".hhk";
  if (!pages_.OpenOutput(settings_.OutputDir + name)) {
    messages_.Error("Error: Could not create HtmlHelp Index file \"" + name + "\".");
    return false;
  }
  Progress("Writing unit overview file \"" + settings_.OutputDir + name + "\"...");
  WriteHead();
  const std::vector<TItem*>& items = index.Items();
  std::size_t first = 0;
  // Walks runs of consecutive items whose names platform::SameName matches, so grouping depends on
  // the order Items() returns. The top entry links to the run's first item. A run of two or more
  // also gets one sub-entry per item, the first included.
  while (first < items.size()) {
    std::size_t last = first + 1;
    while (last < items.size() && platform::SameName(items[last]->Name, items[first]->Name)) ++last;
    WriteSitemapEntry(DisplayName(items[first]), items[first]->LinkTarget());
    if (last - first > 1) {
      pages_.PutLine("<UL>");
      for (std::size_t i = first; i < last; ++i) {
        WriteIndexSubEntry(items[i], i > first ? items[i - 1] : nullptr, i + 1 < last ? items[i + 1] : nullptr);
      }
      pages_.PutLine("</UL>");
    }
    first = last;
  }
  pages_.PutLine("</UL>");
  pages_.PutLine("</BODY></HTML>");
  if (!pages_.CloseOutput()) {
    messages_.Error("Error: Could not create HtmlHelp Index file \"" + name + "\".");
    return false;
  }
  return true;
}

bool THtmlHelpWriter::WriteProjectFile() {
  const std::string& p = settings_.ProjectName;
  const std::string name = p + ".hhp";
  if (!pages_.OpenOutput(settings_.OutputDir + name)) {
    messages_.Error("Error: Could not create HtmlHelp Project file \"" + name + "\".");
    return false;
  }
  Progress("Writing unit overview file \"" + settings_.OutputDir + name + "\"...");
  // The title falls back to the project name when none is set.
  const std::string& t = settings_.Title.empty() ? p : settings_.Title;
  pages_.PutLine("[OPTIONS]");
  pages_.PutLine("Binary TOC=Yes");
  pages_.PutLine("Compatibility=1.1 or later");
  pages_.PutLine("Compiled file=" + p + ".chm");
  pages_.PutLine("Contents file=" + p + ".hhc");
  pages_.PutLine("Default Window=Default");
  // This is empty when no linked entry allowed as default was written by WriteContentsFile
  // beforehand.
  pages_.PutLine("Default topic=" + default_topic_);
  pages_.PutLine("Display compile progress=Yes");
  pages_.PutLine("Error log file=" + p + ".log");
  pages_.PutLine("Full-text search=Yes");
  pages_.PutLine("Index file=" + p + ".hhk");
  pages_.PutLine("Title=" + t);
  pages_.PutLine("");
  pages_.PutLine("[WINDOWS]");
  pages_.PutLine("Default=\"" + t + "\",\"" + p + ".hhc\",\"" + p + ".hhk\",,,,,,,0x23520,,0x300e,,,,,,,,0");
  pages_.PutLine("");
  pages_.PutLine("[FILES]");
  // The standard pages are all reached from the contents; those an option
  // adds are named here too.
  for (const TOverviewPage* page : PagesInWritingOrder(settings_)) {
    if (page->Switch != psAlways) pages_.PutLine(PageFile(page->FileName));
  }
  pages_.PutLine("");
  pages_.PutLine("[INFOTYPES]");
  pages_.PutLine("");
  pages_.PutLine("[MERGE FILES]");
  if (!pages_.CloseOutput()) {
    messages_.Error("Error: Could not create HtmlHelp Project file \"" + name + "\".");
    return false;
  }
  return true;
}

// Lists the four visibility icons, each with its phrase as alt text and caption. A failure is only
// reported, and Run goes on regardless.
void THtmlHelpWriter::WriteLegendPage() {
  const std::string file = PageFile(kLegendFileName);
  if (!pages_.OpenOutput(settings_.OutputDir + file)) {
    messages_.Error("Error: Could not create file \"" + file + "\".");
    return;
  }
  Progress("Writing " + settings_.OutputDir + file + "...");
  pages_.WriteStartOfDocument(Phrase(phLegend));
  pages_.WriteHeading(1, Phrase(phLegend));
  pages_.Put("<TABLE cellpadding=5>");
  const std::pair<std::string_view, TPhrase> rows[] = {
      {"private.gif", phPrivate}, {"protected.gif", phProtected}, {"public.gif", phPublic}, {"published.gif", phPublished}};
  for (const auto& [icon, phrase] : rows) {
    pages_.Put("<TR><TD><IMG src=\"" + std::string(icon) + "\" alt=\"" + Phrase(phrase) + "\"></TD><TD>" +
               Phrase(phrase) + "</TD></TR>");
  }
  pages_.Put("</TABLE>");
  pages_.WritePageFoot();
  if (!pages_.CloseOutput()) messages_.Error("Error: Could not create file \"" + file + "\".");
}

// A failed contents, index or project file stops the steps after it; the legend page is written
// last.
void THtmlHelpWriter::Run() {
  if (!WriteContentsFile()) return;
  if (!WriteIndexFile()) return;
  if (!WriteProjectFile()) return;
  WriteLegendPage();
}

// ---- The help compiler -------------------------------------------------------

namespace {

// kMissing means no compiling is wanted. kUnreadable, or kRead without a usable directory, is
// reported as a failure.
enum class SettingsState { kMissing, kUnreadable, kRead };

/// The InstallDir value of the per-user settings file.
SettingsState ReadInstallDir(std::string& install_dir) {
  // Returns kMissing when there is no config directory or no settings file in it. Returns kRead
  // even when no InstallDir line is found, leaving install_dir untouched.
  const std::string config = platform::UserConfigDirectory();
  if (config.empty()) return SettingsState::kMissing;
  const std::string path = config + "/corvane/htmlhelp.conf";
  if (!platform::FileExists(path)) return SettingsState::kMissing;
  // Opening a pipe or a device could block the run; only a plain file is read.
  if (!platform::IsRegularFile(path)) return SettingsState::kUnreadable;
  std::vector<std::string> lines;
  try {
    lines = platform::ReadTextLines(path);
  } catch (const std::exception&) {
    return SettingsState::kUnreadable;
  }
  // Lines are trimmed, and blank lines, lines starting with '#' or ';', and lines without '=' are
  // skipped. The key must match exactly, and a later InstallDir line overrides an earlier one:
  // "InstallDir = /opt/hh" yields "/opt/hh".
  for (const std::string& line : lines) {
    const std::string_view text = platform::Trim(line);
    if (text.empty() || text[0] == '#' || text[0] == ';') continue;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (platform::Trim(text.substr(0, equals)) == "InstallDir")
      install_dir = std::string(platform::Trim(text.substr(equals + 1)));
  }
  return SettingsState::kRead;
}

}  // namespace

// Without a settings file nothing happens and nothing is reported.
void CompileHtmlHelp(const TGeneratorSettings& settings, Diagnostics& messages) {
  std::string install_dir;
  const SettingsState state = ReadInstallDir(install_dir);
  if (state == SettingsState::kMissing) return;
  const char* const kFailure = "Error: Could not compile HtmlHelp.";
  if (state == SettingsState::kUnreadable || install_dir.empty() || !platform::DirectoryExists(install_dir)) {
    messages.Error(kFailure);
    return;
  }
  // The compiler starts in the output directory: a relative setting would be
  // looked up from there, not from where the run began.
  install_dir = platform::AbsolutePath(install_dir);
  // The trailing slash lets the candidate names be appended directly.
  if (install_dir.back() != '/') install_dir += '/';
  std::string compiler;
  // Candidates are tried in this order, and the first executable one is used.
  for (const char* candidate : {"hhc", "hhc.exe", "chmcmd"}) {
    if (platform::IsExecutableFile(install_dir + candidate)) {
      compiler = install_dir + candidate;
      break;
    }
  }
  // These paths are made absolute for the same reason as the install directory, since the compiler
  // runs in the output directory.
  const std::string project = platform::AbsolutePath(settings.OutputDir + settings.ProjectName + ".hhp");
  const std::string working_directory = platform::AbsolutePath(settings.OutputDir);
  // The compiler's report goes where the project file names its log.
  const std::string log = platform::AbsolutePath(settings.OutputDir + settings.ProjectName + ".log");
  // The process is started detached and not waited for. Only a missing compiler or a failed start
  // is reported here; the compiler's own outcome is not checked.
  if (compiler.empty() || !platform::StartDetachedProcess(compiler, {project}, working_directory, log))
    messages.Error(kFailure);
}
