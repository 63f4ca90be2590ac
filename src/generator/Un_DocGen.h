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
#include "model/finish_model.h"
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
inline constexpr std::string_view kVariantPart = "Variant_Part";
}  // namespace anchors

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
  /// How documentation comments are read (--verbatim, --markdown).
  TCommentOptions Comments;
  /// Records with methods and helpers documented as the types they are
  /// (--records): helpers named by what they extend, with the type they help
  /// and outside the class tree.
  bool Records = false;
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

class TDocGenerator : public TPageNamer {
 public:
  /// Every message of the writing goes to `messages`, which must outlive
  /// the generator.
  TDocGenerator(TGeneratorSettings settings, Diagnostics& messages);
  ~TDocGenerator() override;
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
  /// Finishes the model (FinishModel) with this generator naming the pages,
  /// and sets the output file names of the pages: the last step that
  /// changes the model before pages are written (each unit's look-up table
  /// aside, built while its pages are written).
  void AssignLinks();
  /// Names a page or anchor for FinishModel (CreateLinkTarget), keeping the
  /// page names taken so far unique.
  std::string LinkTarget(TItem& item) override;
  /// Takes the page name of a page item (a unit, a class-like type), as
  /// the model keeps it.
  void Named(const TItem& item) override;
  /// Lets go of the page names taken: every page has its name.
  void AllNamed() override;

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
    std::string& buffer = stream_.Buffer();
    buffer.append(s);
    // Two characters stored in place: a call of append for them costs as
    // much again as the line's own.
    buffer.push_back('\r');
    buffer.push_back('\n');
    stream_.Flush();
    // A single file can be the one that grows without end (a contents file
    // that repeats the list of every class on each line): stop it at once.
    if (stream_.LimitReached()) CheckOutputBound();
  }
  void WriteChar(char c) { stream_.Buffer().push_back(c); }
  std::string ConvertString(std::string_view s);
  void WriteConverted(std::string_view s);

  std::string GetCIOTypeName(TCIOType cio_type) const;
  /// What the pages call a class-like type: its kind's phrase, and with
  /// Records a helper by what it extends ("Record helper").
  std::string KindName(const TCIO& cio) const;
  const std::string& Phrase(TPhrase phrase) const { return Settings.Phrases[phrase]; }

  void WriteResourceToFile(std::string_view res_name, const std::string& file_name);

  /// "the link "TEXT" is invalid", about `context` (may be none): a
  /// warning about the sources, at the context's place in the editor form.
  void WarnInvalidLink(std::string_view text, const TItem* context);
  /// Prints WarnInvalidLink for a comment's reference that can name
  /// nothing, where the run prints such warnings (only the classic comments
  /// of a run without --warnings, see TGeneratorSettings::ClassicLinkWarnings);
  /// true for such a reference.
  bool CheckCommentLink(std::string_view text, const TItem* context);

 protected:
  /// Appends the converted form of `s`; generators may convert a whole text
  /// faster than character by character.
  virtual void AppendConverted(std::string& out, std::string_view s);
  void Progress(std::string_view line) const { Messages.Progress(line); }
  /// What the open file holds so far and not yet written out, for writers
  /// that append to it in place.
  std::string& Buffer() { return stream_.Buffer(); }
  /// True when `target` (ASCII case ignored) is already the page of a unit or
  /// class, or a name the generator keeps for its own pages. Asked during link
  /// assignment only: the names are dropped once every page has its own.
  bool LinkTargetExists(std::string_view target) const;
  /// The first number worth trying for a numbered page name made from
  /// `name` (letter case ignored): the pages of every smaller number were
  /// already found taken, and a taken name stays taken during link
  /// assignment. Raise it as numbers are found taken.
  int& NextPageNumber(std::string_view name);
  /// The page of a unit or class named `name` (with the extension), one that
  /// no page named before took (ASCII case ignored): a name too long for a
  /// link target is cut and marked, a name taken gets a number.
  std::string UniquePageName(std::string_view name);
  /// Writes out what the open file holds once it is large; ends the run
  /// when the output bound is passed.
  void FlushStream() {
    stream_.Flush();
    if (stream_.LimitReached()) CheckOutputBound();
  }
  /// Page base names that units and classes must not take.
  virtual std::vector<std::string> ReservedPageNames() const { return {}; }

 private:
  // Made from Settings.OutputBound when first asked for.
  std::unique_ptr<platform::OutputBudget> budget_;
  platform::OutputFile stream_;
  std::string stream_name_;  // the file last created
  // The page names taken while links are assigned: views of the names the
  // model keeps, and of reserved_targets_.
  std::vector<std::string> reserved_targets_;
  std::unordered_set<std::string_view, platform::NameHash, platform::NameEqual> page_targets_;
  std::unordered_map<std::string, int, platform::NameHash, platform::NameEqual> next_page_numbers_;
};
