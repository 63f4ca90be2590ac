#pragma once
// The abstract documentation generator: settings, the one open output file,
// link assignment and link resolution. The pages themselves are the concrete
// generator's.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "languages/Un_Languages.h"
#include "model/Un_DelphiClasses.h"
#include "platform/platform.h"
#include "platform/text.h"

/// Fixed anchor names of the page sections.
namespace anchors {
inline constexpr std::string_view kConstantsDetail = "Constants_Detail";
inline constexpr std::string_view kConstantsSummary = "Constants_Summary";
inline constexpr std::string_view kFieldsDetail = "Fields_Detail";
inline constexpr std::string_view kFieldsSummary = "Fields_Summary";
inline constexpr std::string_view kMethodsDetail = "Methods_Detail";
inline constexpr std::string_view kFuncsProcsDetail = "FuncsProcs_Detail";
inline constexpr std::string_view kMethodsSummary = "Methods_Summary";
inline constexpr std::string_view kFuncsProcsSummary = "FuncsProcs_Summary";
inline constexpr std::string_view kPropertiesDetail = "Properties_Detail";
inline constexpr std::string_view kPropertiesSummary = "Properties_Summary";
inline constexpr std::string_view kTypesDetail = "Types_Detail";
inline constexpr std::string_view kTypesSummary = "Types_Summary";
inline constexpr std::string_view kVariablesDetail = "Variables_Detail";
inline constexpr std::string_view kVariablesSummary = "Variables_Summary";
inline constexpr std::string_view kClasses = "Classes";
}  // namespace anchors

/// A link text split at its dots.
struct TLinkParts {
  std::string Name1;
  std::string Name2;
  std::string Name3;
  int PartCount = 0;
};

/// What a run asks of the generator: handed over once, when it is made.
struct TGeneratorSettings {
  /// The directory the pages go to, ending in "/"; progress lines and the
  /// names of the pages show it as it is given.
  std::string OutputDir;
  /// Text put after the head of every page, and before its foot.
  std::string Header;
  std::string Footer;
  TLanguage Language = DefaultLanguage;
  /// The fixed texts of the pages, in Language.
  TPhrases Phrases = PhrasesOf(DefaultLanguage);
  void SetLanguage(TLanguage language) {
    Language = language;
    Phrases = PhrasesOf(language);
  }
  /// Base name of the HtmlHelp project files.
  std::string ProjectName;
  std::string Title;
  /// No credit line with the home page at the foot of the pages.
  bool ExcludeHomePage = false;
  /// The project files of a compiled help file beside the pages, and pages
  /// without navigation bars.
  bool HtmlHelp = false;
  /// The file that lays out the HtmlHelp contents; none for the standard
  /// contents.
  std::string ContentsFile;
  /// A search field in the top navigation bar of every page, with its
  /// script and index beside the pages (HTML output only).
  bool SearchField = false;
  /// A class hierarchy page with its cell in the navigation bar, and the
  /// direct descendants on each class page.
  bool HierarchyPage = false;
  /// The members each class inherits from its documented ancestors, after
  /// its own in the summary tables.
  bool InheritedMembers = false;
  /// Declarations as the source writes them (VerbatimDeclaration), and the
  /// properties of object types.
  bool VerbatimDeclarations = false;
  /// The design's console warning for an invalid link text in a classic
  /// comment, each time the text is written. Off with --warnings, whose
  /// report names each reference once, at its comment.
  bool ClassicLinkWarnings = true;
  /// Bytes the run may write in all: every file (pages, project files,
  /// search index, resources, the JSON model) and the warnings printed.
  /// Past them the rest is not written, and the next CreateStream (or
  /// CheckOutputBound) ends the run.
  std::size_t OutputBound = static_cast<std::size_t>(-1);
};

class TDocGenerator {
 public:
  /// Every message of the writing goes to `messages`, which must outlive
  /// the generator.
  TDocGenerator(TGeneratorSettings settings, Diagnostics& messages);
  virtual ~TDocGenerator();
  TDocGenerator(const TDocGenerator&) = delete;
  TDocGenerator& operator=(const TDocGenerator&) = delete;

  TGeneratorSettings Settings;
  Diagnostics& Messages;
  /// The units documented; borrowed.
  TFileList* Units = nullptr;

  // ---- format-specific operations ----
  virtual std::string CreateLink(std::string_view name, std::string_view target) = 0;
  virtual std::string ConvertChar(char c);
  virtual std::string CreateLinkTarget(TItem* item);
  virtual std::string GetFileExtension() = 0;

  // ---- shared operations ----
  /// Sorts the model's lists, numbers every item, sets link targets,
  /// output file names and owners, and parses every documentation comment:
  /// the last step that changes the model before pages are written (each
  /// unit's look-up table aside, built while its pages are written).
  void AssignLinks();

  /// Throws std::runtime_error with the complete message once the files
  /// written passed Settings.OutputBound.
  void CheckOutputBound() const;
  /// What is left of Settings.OutputBound, for every writer of the run.
  platform::OutputBudget& Budget();

  /// Closes any open file, then creates `file_name`. False when it cannot be
  /// created (the caller reports).
  bool CreateStream(const std::string& file_name);
  /// Writes out and closes the open file. False when writing failed.
  bool CloseStream();
  bool StreamOpen() const { return stream_.IsOpen(); }
  /// The file CreateStream made last; empty before the first.
  const std::string& StreamName() const { return stream_name_; }
  void WriteString(std::string_view s) { stream_.Buffer().append(s); }
  void WriteLine(std::string_view s) {
    stream_.Buffer().append(s);
    stream_.Buffer().append("\r\n", 2);
    stream_.Flush();
    // A single file can be the one that grows without end (a contents file
    // that repeats the list of every class on each line): stop it at once.
    if (stream_.LimitReached()) CheckOutputBound();
  }
  void WriteChar(char c) { stream_.Buffer().push_back(c); }
  std::string ConvertString(std::string_view s);
  void WriteConverted(std::string_view s);

  std::string GetCIOTypeName(TCIOType cio_type) const;
  const std::string& Phrase(TPhrase phrase) const { return Settings.Phrases[phrase]; }

  /// Splits "A", "A.B" or "A.B.C" (a third dot stays in Name3). False for an
  /// invalid link text.
  static bool SplitLink(std::string_view text, TLinkParts& parts);
  TItem* FindGlobal(const TLinkParts& parts);
  /// FindGlobal of a link of one part, `name`.
  TItem* FindGlobalName(std::string_view name);
  /// What a plain name written in the declaration of `context` names: a
  /// member of the context's own class, else the first item of that name
  /// that is no class member, in the context's unit and then in every unit.
  /// Members of other classes are never found. None when nothing is.
  TItem* FindDeclaredName(std::string_view name, TItem& context);
  /// The item a link text names, seen from `context` (may be none); prints a
  /// warning for an invalid text.
  TItem* SearchLink(std::string_view text, TItem* context);
  /// SearchLink for a reference in the documentation comment of `context`:
  /// only the classic comments of a run without --warnings warn (see
  /// TGeneratorSettings::ClassicLinkWarnings).
  TItem* SearchCommentLink(std::string_view text, TItem* context);
  /// SearchLink of split link text, without a warning: what `context`
  /// finds, else what FindGlobal finds.
  TItem* FindLinked(const TLinkParts& parts, TItem* context);
  /// Markup of a link to what `text` names, `text` itself when nothing is
  /// found, "UNKNOWN" for an invalid text.
  std::string ResolveLink(std::string_view text, TItem* context);

  void WriteResourceToFile(std::string_view res_name, const std::string& file_name);

 protected:
  /// Appends the converted form of `s`; generators may convert a whole text
  /// faster than character by character.
  virtual void AppendConverted(std::string& out, std::string_view s);
  void Progress(std::string_view line) const { Messages.Progress(line); }
  /// True when `target` (ASCII case ignored) is already the page of a unit or
  /// class, or a name the generator keeps for its own pages. Asked during link
  /// assignment only: the names are dropped once every page has its own.
  bool LinkTargetExists(std::string_view target) const;
  /// The first number worth trying for a numbered page name made from
  /// `name` (letter case ignored): the pages of every smaller number were
  /// already found taken, and a taken name stays taken during link
  /// assignment. Raise it as numbers are found taken.
  int& NextPageNumber(std::string_view name);
  /// "the link "TEXT" is invalid", about `context` (may be none): a
  /// warning about the sources, at the context's place in the editor form;
  /// none once the output bound is passed.
  void WarnInvalidLink(std::string_view text, const TItem* context);
  /// Frees the global look-up tables once no page needs them any more; a
  /// later look-up builds them again.
  void ReleaseLookupIndex();
  /// Page base names that units and classes must not take.
  virtual std::vector<std::string> ReservedPageNames() const { return {}; }

 private:
  /// Numbers the items of `list` on from `counter` and gives each its owners
  /// and link target.
  void AssignItemList(TFile* unit, TCIO* cio, TItemList* list, int& counter);
  void BuildLookupIndex();

  // Made from Settings.OutputBound when first asked for.
  std::unique_ptr<platform::OutputBudget> budget_;
  platform::OutputFile stream_;
  std::string stream_name_;  // the file last created
  std::unordered_set<std::string, platform::NameHash, platform::NameEqual> page_targets_;
  std::unordered_map<std::string, int, platform::NameHash, platform::NameEqual> next_page_numbers_;
  // Name -> what the first unit (in list order) makes visible under it.
  TItemNameIndex global_items_;
  // The same for the items that are no class member: units, and what units
  // declare outside their classes.
  TItemNameIndex unit_level_items_;
  // Class name -> the first class of that name in each unit, in unit order.
  // Keys are views of the classes' names: the index lives no longer than the
  // model it was built from.
  std::unordered_map<std::string_view, std::vector<TCIO*>, platform::NameHash, platform::NameEqual> classes_by_name_;
  bool index_built_ = false;
};
