#pragma once
// The program entry and the application object.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "driver/source_queue.h"
#include "languages/Un_Languages.h"
#include "lexer/Un_DelphiLexAn.h"
#include "lexer/conditional_symbols.h"
#include "model/Un_DelphiClasses.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "report/pipeline_report.h"

enum TOutputFormat : uint8_t { ofNone, ofHtml, ofHtmlHelp };

/// Display names, indexed by the format.
inline constexpr std::array<std::string_view, 3> OutputFormatNames = {"", "HTML", "HTML Help"};
constexpr TOutputFormat DefaultOutputFormat = ofHtml;

/// Settings of the extensions, each switched on by a long option. All off
/// leaves the classic run untouched.
struct TExtensionSettings {
  /// "///" comments are documentation comments.
  bool XmlDoc = false;
  /// Declarations, and the running text of comments, are shown as the
  /// source writes them.
  bool Verbatim = false;
  /// The running text of documentation comments is Markdown.
  bool Markdown = false;
  /// Records with methods, and helpers, documented as the types they are.
  bool Records = false;
  /// A class hierarchy page and the direct descendants on class pages.
  bool Hierarchy = false;
  /// Inherited members after each class's own.
  bool Inherited = false;
  /// A search field on every page (HTML output only).
  bool Search = false;
  /// The documentation site in place of the classic pages (HTML output
  /// only); it implies Verbatim, Hierarchy, Inherited and Search.
  bool Site = false;
  /// The Markdown text of --intro, for the site's landing page.
  std::string Intro;
  bool IntroGiven = false;
  /// Warnings, coverage, exit status and the JSON model for build pipelines.
  TPipelineSettings Pipeline;
  /// The compiler target whose symbols are defined; none without --target.
  const struct TCompilerTarget* Target = nullptr;
};

/// One run of the program: the settings of the command line, the queue of
/// source files and the units parsed from them.
class TCorvane {
 public:
  TCorvane() = default;
  TCorvane(const TCorvane&) = delete;
  TCorvane& operator=(const TCorvane&) = delete;

  /// Source files to load, in the order they were added.
  SourceQueue SourceFiles;
  TOutputFormat OutputFormat = ofNone;
  std::string ContentsFile;
  /// Always ends in "/"; as given (relative or not), which is how progress
  /// lines show it.
  std::string OutputDir = "Documentation/";
  /// Upper case, no duplicates. Every compiler that evaluates {$IF} defines
  /// CONDITIONALEXPRESSIONS, and code guards its {$IF}s with it.
  TConditionalSymbols Defines{"CONDITIONALEXPRESSIONS"};
  /// Each entry ends in "/"; a repeated path is kept again.
  std::vector<std::string> IncludePaths;
  std::string Header;
  std::string Footer;
  std::string ProjectName;
  bool IncludePrivate = false;
  TLanguage Language = DefaultLanguage;
  std::string Title;
  bool ExcludeHomePage = false;
  bool Quiet = true;
  TExtensionSettings Extensions;
  /// Every message of the run; the exit status follows from its counts.
  Diagnostics Messages;
  TFileList Units;

  /// The whole run. `arguments` are the command line without the program
  /// name. Errors that end the run leave as exceptions.
  void Run(const std::vector<std::string>& arguments);

  /// Reads every argument into the settings. False when the run ends here
  /// (help, version, a stop, no file named); true leaves at least one source
  /// file.
  bool ParseCommandLine(const std::vector<std::string>& arguments);
  /// Reads one switch ("-" or "/", a letter, its value); false when the run
  /// ends here.
  bool ParseSwitch(const std::string& argument);
  /// After a command line that lets the run go on: prints the banner, settles
  /// the format and language left unchosen (with their warnings) and loads
  /// the phrases of the language.
  void CompleteSettings();
  void WriteUsage();
  void WriteHelp();
  /// The "Extensions:" part of --help: one line per long option.
  void WriteExtensionsHelp();
  /// Reads one argument that begins with "--"; false when the run ends here
  /// (--help, --version).
  bool ParseLongOption(const std::string& argument);
  /// Appends `symbol` in upper case unless Defines holds it already.
  void AddDefine(std::string_view symbol);
  /// False, after its message, when a different language was chosen before.
  bool SetLanguage(TLanguage language);
  /// Reads `file_name` whole into `text`; false, after its message, when it
  /// cannot be read.
  bool LoadTextFile(const std::string& file_name, std::string& text);
  /// A plain name is queued unless already listed; a "*"/"?" pattern queues
  /// every matching file of its directory, duplicates included.
  void AddSourceFileName(const std::string& argument);
  /// Throws std::runtime_error when the file cannot be read.
  void ReadSourceList(const std::string& file_name);
  /// Throws std::runtime_error when the file cannot be read.
  void ReadDefinesFile(const std::string& file_name);

  /// Parses every queued file into Units.
  void LoadUnits();
  /// What a source file holds: the unit (or program, library, package) and
  /// the word its text begins with; none when it holds none of them.
  struct TParsedSource {
    std::unique_ptr<TFile> Unit;
    TTokenKind Keyword = tokEndOfInput;
  };
  /// Parses the file `name`; errors of the file leave as exceptions.
  TParsedSource ParseSourceFile(const std::string& name);

  /// ProjectName, or the phrase for "Help" of the chosen language when none
  /// was given (the phrases must be loaded).
  std::string EffectiveProjectName() const;
  /// The file being read or written at the moment (empty before the first).
  const std::string& DocumentingFile() const { return documenting_; }

 private:
  std::string documenting_;
  /// Queues the source files of the units that `unit` uses.
  void AddUsedUnits(const TFile& unit);
  /// False, after its message, when what the file `name` holds is no unit
  /// to document: a program, library or package (a program's and a
  /// library's used units are queued all the same), or a unit of a name
  /// already read from another file.
  bool IsNewUnit(const std::string& name, const TParsedSource& parsed);
  /// Unit name (a..z folded) -> the file it was read from.
  std::unordered_map<std::string, std::string, platform::NameHash, platform::NameEqual> unit_files_;
  std::string FindUsedUnitFile(const std::string& used_name);
  std::string SearchUsedUnitFile(const std::string& used_name);
  /// Used-unit name as written -> its source file (empty for none). The
  /// files do not change while the units load, and most units name the same
  /// few units: each name is searched for once.
  std::unordered_map<std::string, std::string> used_unit_files_;
  platform::DirectoryIndex directory_index_;
  /// What include files may still add to the text of the run's units; it
  /// also counts the sources read.
  IncludeBudget include_budget_;
  /// The output may take kOutputBase bytes plus kOutputPerSourceByte for
  /// each byte of the sources, head and foot files read.
  static constexpr std::size_t kOutputBase = std::size_t{32} << 20;
  static constexpr std::size_t kOutputPerSourceByte = 64;
  /// With --werror: the closing error that counts the source files that
  /// could not be documented, when there are any.
  void ReportFailedUnits();
  /// Creates every missing directory of OutputDir, relative paths taken from
  /// the current directory; a failure shows later, when the files are written.
  void PrepareOutputDirectory() const;
  /// The writing phase: hands the settings and Units to the generator and
  /// lets it write every file. Returns what the pipeline report found.
  TReportOutcome WriteDocumentationSet();
};

/// "Error: Out of memory while documenting FILE.", the line that ends a run
/// that ran out of memory.
std::string OutOfMemoryMessage(std::string_view file);

/// The whole program: runs, reports an escaping error, returns the exit status.
int RunCorvane(int argc, char** argv);
