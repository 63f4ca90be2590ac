#include "driver/Un_Main.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "driver/Un_VersionReader.h"
#include "html/Un_HTMLDocGen.h"
#include "json/model_json.h"
#include "lexer/compiler_targets.h"
#include "lexer/conditional_symbols.h"
#include "parser/Un_DelphiParser.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "site/site_generator.h"

namespace {

// The help screen up to the language lines, which come from the language
// table, and from there on to its end. Descriptions of switches start in
// column 31, those of values in column 33.
constexpr std::string_view kHelpHead[] = {
    "",
    "General:",
    " -?                           Show this screen and terminate",
    " -V                           Show program version and terminate",
    " -v                           Verbose mode",
    "Parser:",
    " -D<DIRECTIVE>                Define conditional",
    " -d<FILE>                     Read conditional from FILE",
    " -I<PATH>                     Search for include files in PATH",
    " -P                           Include private fields, methods & properties",
    " -S<FILE>                     Read Source file names from FILE",
    "Documentation:",
    "  -C<FILE>                    Read Contents for HtmlHelp from FILE",
    "  -F<FILE>                    Include FILE as footer in output",
    "  -H<FILE>                    Include FILE as header in output",
    "  -N<NAME>                    Name for documentation or HtmlHelp project",
    " -O<OUTPUTFORMAT>             Specify Output format",
    "    Html                        Output plain Html",
    "    HtmlHelp                    Output Html & HtmlHelp project",
    "  -T<TITLE>                   Title for documentation or HtmlHelp",
    " Language:",
    "  -L<LANGUAGE>                Specify output language",
};
constexpr std::string_view kHelpTail[] = {
    " Other:",
    "  -E<PATH>                    Output doc file(s) to PATH",
    "  -X<OPTION>                  Exclude <OPTION> while running",
    "     HomePage                   Suppress Corvane homepage link in output",
    "",
};
constexpr std::size_t kLanguageSpecifierWidth = 28;
// Switch and long-option descriptions start in column 31; values an option
// lists below its description stay within 79 columns.
constexpr std::size_t kHelpDescriptionColumn = 30;
constexpr std::size_t kHelpWidth = 79;

enum class TOptionValue : uint8_t { kNone, kRequired, kOptional };

// What applying an option tells the reader of the command line.
enum class TApplied : uint8_t {
  kGoOn,
  // The run ends here; nothing more is read.
  kStop,
  // The value cannot be used: the option's message, and reading goes on.
  kBadValue,
};

using TOptionArgument = std::optional<std::string_view>;

// One row per option, for the switches and the long options alike:
// - Name: a switch's letters, each accepted exactly as written ("Cc" takes
//   -C and -c), or a long option's name without the dashes;
// - Value: what may follow the letter or the name ("=" for long options);
// - EmptyMessage: a switch's message when its value is empty (the argument
//   is then skipped); long options say "needs a value" instead;
// - HelpValue, Description: a long option's line in --help (switches keep
//   the fixed help screen; a long option without Description is not listed);
// - Apply: what the option sets. It gets the value: for switches what
//   follows the letter (none for switches without value, whose rest is
//   ignored), for long options what follows "=" (none without "=").
struct TOption {
  std::string_view Name;
  TOptionValue Value = TOptionValue::kNone;
  std::string_view EmptyMessage = {};
  std::string_view HelpValue = {};
  std::string_view Description = {};
  TApplied (*Apply)(TCorvane& corvane, TOptionArgument value) = nullptr;
  /// Words that --help lists under the description (the values an option
  /// knows), wrapped in its column.
  std::string (*HelpValues)() = nullptr;
};

// A switch or long option that only sets a flag.
template <bool TCorvane::*Flag>
TApplied SetFlag(TCorvane& corvane, TOptionArgument) {
  corvane.*Flag = true;
  return TApplied::kGoOn;
}
template <bool TExtensionSettings::*Flag>
TApplied SetExtension(TCorvane& corvane, TOptionArgument) {
  corvane.Extensions.*Flag = true;
  return TApplied::kGoOn;
}

// A switch whose text value replaces a setting (the last one given wins).
template <std::string TCorvane::*Field>
TApplied SetText(TCorvane& corvane, TOptionArgument value) {
  corvane.*Field = std::string(*value);
  return TApplied::kGoOn;
}

// -N and -T: the value dequoted; one that dequotes to nothing changes nothing.
template <std::string TCorvane::*Field>
TApplied SetDequoted(TCorvane& corvane, TOptionArgument value) {
  if (std::string text = platform::Dequote(std::string(*value)); !text.empty()) corvane.*Field = std::move(text);
  return TApplied::kGoOn;
}

// -H and -F: the file's whole text; a file that cannot be read stops the run.
template <std::string TCorvane::*Field>
TApplied LoadText(TCorvane& corvane, TOptionArgument value) {
  return corvane.LoadTextFile(std::string(*value), corvane.*Field) ? TApplied::kGoOn : TApplied::kStop;
}

TApplied SelectLanguage(TCorvane& corvane, TOptionArgument value) {
  for (std::size_t language = 0; language < Languages.size(); ++language) {
    if (!platform::SameName(*value, Languages[language].Specifier)) continue;
    return corvane.SetLanguage(static_cast<TLanguage>(language)) ? TApplied::kGoOn : TApplied::kStop;
  }
  corvane.Messages.Error("Error: Unknown language specifier (" + std::string(*value) + "), skipping.");
  return TApplied::kGoOn;
}

TApplied SelectFormat(TCorvane& corvane, TOptionArgument value) {
  if (platform::SameName(*value, "Html")) {
    corvane.OutputFormat = ofHtml;
  } else if (platform::SameName(*value, "HtmlHelp")) {
    corvane.OutputFormat = ofHtmlHelp;
  } else {
    corvane.Messages.Error("Error: Unknown output format (" + std::string(*value) + "), skipping.");
  }
  return TApplied::kGoOn;
}

// --target: the last one given counts; its symbols join the -D symbols once
// the command line is read.
TApplied SelectTarget(TCorvane& corvane, TOptionArgument value) {
  const TCompilerTarget* target = FindCompilerTarget(*value);
  if (target == nullptr) {
    corvane.Messages.Error("Error: Invalid value for option --target (" + std::string(*value) +
                           "), skipping. Known targets: " + CompilerTargetNames() + ".");
    return TApplied::kGoOn;
  }
  corvane.Extensions.Target = target;
  return TApplied::kGoOn;
}

std::string WithTrailingSlash(std::string path) {
  if (path.back() != '/') path += '/';
  return path;
}

// The switches, as the help screen groups them.
constexpr TOption kSwitches[] = {
    {.Name = "?",
     .Apply = [](TCorvane& corvane, TOptionArgument) {
       corvane.WriteUsage();
       corvane.WriteHelp();
       return TApplied::kStop;
     }},
    {.Name = "V",
     .Apply = [](TCorvane& corvane, TOptionArgument) {
       corvane.Messages.Note(ProgramName);
       return TApplied::kStop;
     }},
    {.Name = "v",
     .Apply = [](TCorvane& corvane, TOptionArgument) {
       corvane.Quiet = false;
       return TApplied::kGoOn;
     }},
    {.Name = "D",
     .Value = TOptionValue::kRequired,
     .EmptyMessage = "Error: No directive specified after -D switch.",
     .Apply = [](TCorvane& corvane, TOptionArgument value) {
       corvane.AddDefine(*value);
       return TApplied::kGoOn;
     }},
    {.Name = "d",
     .Value = TOptionValue::kRequired,
     .EmptyMessage = "Error: No file name after -d switch, skipping.",
     .Apply = [](TCorvane& corvane, TOptionArgument value) {
       corvane.ReadDefinesFile(std::string(*value));
       return TApplied::kGoOn;
     }},
    {.Name = "Ii",
     .Value = TOptionValue::kRequired,
     .EmptyMessage = "Error: No directory specified after -I switch, skipping.",
     .Apply = [](TCorvane& corvane, TOptionArgument value) {
       corvane.IncludePaths.push_back(WithTrailingSlash(std::string(*value)));
       return TApplied::kGoOn;
     }},
    {.Name = "Pp", .Apply = SetFlag<&TCorvane::IncludePrivate>},
    {.Name = "S",
     .Value = TOptionValue::kRequired,
     .EmptyMessage = "Error: No filename specified after -S switch.",
     .Apply = [](TCorvane& corvane, TOptionArgument value) {
       corvane.ReadSourceList(std::string(*value));
       return TApplied::kGoOn;
     }},
    {.Name = "Cc",
     .Value = TOptionValue::kRequired,
     .EmptyMessage = "Error: No file name specified after -C switch.",
     .Apply = SetText<&TCorvane::ContentsFile>},
    {.Name = "Ff",
     .Value = TOptionValue::kRequired,
     .EmptyMessage = "Error: No file name specified after -F switch, skipping.",
     .Apply = LoadText<&TCorvane::Footer>},
    {.Name = "Hh",
     .Value = TOptionValue::kRequired,
     .EmptyMessage = "Error: No file name specified after -H switch, skipping.",
     .Apply = LoadText<&TCorvane::Header>},
    {.Name = "Nn",
     .Value = TOptionValue::kRequired,
     .EmptyMessage = "Error: No name specified after -N switch, skipping.",
     .Apply = SetDequoted<&TCorvane::ProjectName>},
    {.Name = "Oo",
     .Value = TOptionValue::kRequired,
     .EmptyMessage = "Error: No output format specified after -O switch.",
     .Apply = SelectFormat},
    {.Name = "Tt",
     .Value = TOptionValue::kRequired,
     .EmptyMessage = "Error: No title specified after -T switch.",
     .Apply = SetDequoted<&TCorvane::Title>},
    {.Name = "Ll",
     .Value = TOptionValue::kRequired,
     .EmptyMessage = "Error: No language specified after -L switch, skipping.",
     .Apply = SelectLanguage},
    {.Name = "Ee",
     .Value = TOptionValue::kRequired,
     .EmptyMessage = "Error: No path specified after -E switch, skipping.",
     .Apply = [](TCorvane& corvane, TOptionArgument value) {
       corvane.OutputDir = WithTrailingSlash(std::string(*value));
       return TApplied::kGoOn;
     }},
    {.Name = "Xx",
     .Value = TOptionValue::kRequired,
     .EmptyMessage = "Error: No exclude option specified after -X switch.",
     .Apply = [](TCorvane& corvane, TOptionArgument value) {
       // Other options are ignored without a message.
       if (platform::SameName(*value, "HomePage")) corvane.ExcludeHomePage = true;
       return TApplied::kGoOn;
     }},
};

// The name of a pipeline option, as a template argument.
template <std::size_t N>
struct TOptionName {
  char Text[N];
  constexpr TOptionName(const char (&text)[N]) { std::copy_n(text, N, Text); }
};

// The Apply of the pipeline options: one function, told the option's name.
template <TOptionName Name>
TApplied ApplyPipeline(TCorvane& corvane, TOptionArgument value) {
  const bool applied = ApplyPipelineOption(corvane.Extensions.Pipeline, Name.Text, value) == TOptionResult::kApplied;
  return applied ? TApplied::kGoOn : TApplied::kBadValue;
}

// The long options, in the order --help lists them. --help and --version
// mirror -? and -V and are no extensions: --help does not list them.
constexpr TOption kLongOptions[] = {
    {.Name = "help",
     .Apply = [](TCorvane& corvane, TOptionArgument) {
       corvane.WriteUsage();
       corvane.WriteHelp();
       corvane.Messages.Note("");
       corvane.Messages.Note("Extensions:");
       corvane.WriteExtensionsHelp();
       return TApplied::kStop;
     }},
    {.Name = "version",
     .Apply = [](TCorvane& corvane, TOptionArgument) {
       corvane.Messages.Note(ProgramName);
       return TApplied::kStop;
     }},
    {.Name = "xmldoc",
     .Description = "Read /// comments as documentation (XML or @tags)",
     .Apply = SetExtension<&TExtensionSettings::XmlDoc>},
    {.Name = "verbatim",
     .Description = "Show declarations and comment text as written",
     .Apply = SetExtension<&TExtensionSettings::Verbatim>},
    {.Name = "markdown",
     .Description = "Read the text of documentation comments as Markdown",
     .Apply = SetExtension<&TExtensionSettings::Markdown>},
    {.Name = "records",
     .Description = "Document records with methods, and helpers, like classes",
     .Apply = SetExtension<&TExtensionSettings::Records>},
    {.Name = "hierarchy",
     .Description = "Write a class hierarchy page and each class's descendants",
     .Apply = SetExtension<&TExtensionSettings::Hierarchy>},
    {.Name = "inherited",
     .Description = "List the members each class inherits",
     .Apply = SetExtension<&TExtensionSettings::Inherited>},
    {.Name = "search",
     .Description = "Put a search field on every page (HTML output)",
     .Apply = SetExtension<&TExtensionSettings::Search>},
    {.Name = "site",
     .Description = "Write an HTML5 documentation site instead of the pages",
     .Apply = SetExtension<&TExtensionSettings::Site>},
    {.Name = "intro",
     .Value = TOptionValue::kRequired,
     .HelpValue = "=FILE",
     .Description = "With --site: the landing page's introduction (Markdown)",
     .Apply = [](TCorvane& corvane, TOptionArgument value) {
       if (value->empty()) return TApplied::kBadValue;
       corvane.Extensions.IntroGiven = true;
       return corvane.LoadTextFile(std::string(*value), corvane.Extensions.Intro) ? TApplied::kGoOn : TApplied::kStop;
     }},
    {.Name = "warnings",
     .Value = TOptionValue::kOptional,
     .HelpValue = "[=KINDS]",
     .Description = "Print warnings (undocumented,comments,references,params)",
     .Apply = ApplyPipeline<"warnings">},
    {.Name = "coverage", .Description = "Print the documentation coverage", .Apply = ApplyPipeline<"coverage">},
    {.Name = "fail-under",
     .Value = TOptionValue::kRequired,
     .HelpValue = "=PCT",
     .Description = "Exit status 1 when the coverage is below PCT",
     .Apply = ApplyPipeline<"fail-under">},
    {.Name = "werror", .Description = "Exit status 1 on a warning or a unit not documented", .Apply = ApplyPipeline<"werror">},
    {.Name = "json",
     .Value = TOptionValue::kRequired,
     .HelpValue = "=FILE",
     .Description = "Write the documentation model as JSON to FILE",
     .Apply = ApplyPipeline<"json">},
    {.Name = "target",
     .Value = TOptionValue::kRequired,
     .HelpValue = "=NAME",
     .Description = "Define the symbols a compiler defines for NAME:",
     .Apply = SelectTarget,
     .HelpValues = CompilerTargetNames},
    {.Name = "timings",
     .Description = "Print the CPU time each phase of the run took",
     .Apply = SetExtension<&TExtensionSettings::Timings>},
};

// The switch whose letters hold `letter`; none for an unknown letter.
const TOption* FindSwitch(char letter) {
  for (const TOption& option : kSwitches) {
    if (option.Name.find(letter) != std::string_view::npos) return &option;
  }
  return nullptr;
}

const TOption* FindLongOption(std::string_view name) {
  for (const TOption& option : kLongOptions) {
    if (option.Name == name) return &option;
  }
  return nullptr;
}

bool IsPattern(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

}  // namespace

// "/" starts a switch as well as an absolute path. An argument with a second
// "/" ("/home/x/a.pas"), or one that names an existing file or directory,
// is a path.
static bool IsSlashSwitch(const std::string& argument) {
  if (argument.empty() || argument[0] != '/') return false;
  if (argument.find('/', 1) != std::string::npos) return false;
  return argument.size() == 1 || (!platform::FileExists(argument) && !platform::DirectoryExists(argument));
}

// ---- The run ---------------------------------------------------------------

void TCorvane::Run(const std::vector<std::string>& arguments) {
  const double start = platform::MonotonicSeconds();
  if (!ParseCommandLine(arguments)) return;
  // After the whole command line: a run that stops there (help, version, an
  // unreadable head file, no file named) prints no banner, and the defaults
  // are settled from the last -O and -L given.
  CompleteSettings();
  if (Messages.Verbose()) Messages.Progress("Current directory: " + platform::CurrentDirectory());
  if (Extensions.Timings) {
    platform::TimeInputReading();
    phase_marks_.Started = platform::CpuSeconds();
  }

  LoadUnits();
  if (Extensions.Timings) {
    phase_marks_.Loaded = platform::CpuSeconds();
    // The reading of the sources is what loading did; the site reads them
    // again on a thread of its own while pages are written, whose time
    // is the writing's (and the process's clock would count the other
    // threads' work in it).
    platform::StopTimingInputReading();
  }
  // Loading is over: the folder listings that found source and include
  // files are not asked again (a large tree's take megabytes).
  directory_index_.Clear();
  SourceFiles.ShareIdentities(nullptr);
  include_files_.Forget();
  platform::ForgetDirectoryListings();
  if (Units.Empty()) {
    Messages.Error("Error: At least one unit must have been successfully parsed to write docs.");
    ReportFailedUnits();
    return;
  }

  if (Messages.Verbose()) {
    Messages.Progress("Creating " + std::string(OutputFormatNames[OutputFormat]) + " documentation file(s)...");
  }
  const TReportOutcome outcome = WriteDocumentationSet();
  Messages.Note("Done, worked " + platform::FormatSeconds(platform::MonotonicSeconds() - start) + " second(s).");
  FinishPipelineReport(Extensions.Pipeline, outcome, Messages);
  ReportFailedUnits();
  if (Extensions.Timings) ReportTimings();
}

// What the process took before the run began is its start; what it takes
// after the last line is its exit (the benchmark sees both from outside).
void TCorvane::ReportTimings() {
  const TPhaseMarks& at = phase_marks_;
  const double reading = platform::InputReadingSeconds();
  const double pages_end = at.PagesWritten > 0 ? at.PagesWritten : at.Written;
  auto part = [](std::string_view name, double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", seconds < 0 ? 0.0 : seconds);
    return std::string(name) + " " + text + " s";
  };
  Messages.Note("Timings (CPU): " + part("start", at.Started) + ", " + part("reading", reading) + ", " +
                part("lexing and parsing", at.Loaded - at.Started - reading) + ", " +
                part("linking", at.Linked - at.Loaded) + ", " + part("writing pages", pages_end - at.Linked) + ", " +
                part("writing overviews", at.Written - pages_end) + ".");
}

void TCorvane::ReportFailedUnits() {
  // The classic run succeeds with the units it could read; a build that asks
  // for --werror is told how many it lost.
  const std::size_t failed = Messages.Count(Severity::kUnitError);
  if (!Extensions.Pipeline.Werror || failed == 0) return;
  Messages.Error("Error: " + std::to_string(failed) + " of " + std::to_string(failed + static_cast<std::size_t>(Units.Count())) +
                 " units could not be documented.");
}

void TCorvane::LoadUnits() {
  SourceFiles.ShareIdentities(&include_files_);
  Units.RecordsDocumented = Extensions.Records;
  // SourceFiles grows while it is walked: the uses clauses of parsed units
  // append to it.
  for (std::size_t position = 0; position < SourceFiles.size(); ++position) {
    const std::string name = SourceFiles[position];
    if (SourceFiles.WasLoaded(name)) continue;
    if (Messages.Verbose()) Messages.Progress("Loading \"" + name + "\"...");
    documenting_ = name;
    // A file that yields no unit gives its texts back to the model's store.
    const TTextStore::TMark texts_before = Units.Texts()->Mark();
    try {
      // Reading the file's first token may fail too (an include file that is
      // missing, a literal): that fails this file only.
      TParsedSource parsed = ParseSourceFile(name);
      if (!parsed.Unit || !IsNewUnit(name, parsed)) {
        parsed.Unit.reset();
        Units.Texts()->RollBack(texts_before);
        continue;
      }
      std::unique_ptr<TFile> unit = std::move(parsed.Unit);
      if (!IncludePrivate) unit->RemovePrivateMembers();
      unit->SourceFileName = name;
      SourceFiles.MarkLoaded(name);
      TFile& added = *unit;
      Units.Add(std::move(unit));
      AddUsedUnits(added);
    } catch (const ESourceNotOpened&) {
      // A named file that cannot be opened is a mistake of the command line:
      // it ends the run before anything is written.
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const ESourceError& error) {
      // The file is skipped and the run goes on with the others.
      Units.Texts()->RollBack(texts_before);
      Messages.UnitFailed(error);
    } catch (const std::exception& error) {
      // A failure with no place in the text: the unit is named all the same.
      Units.Texts()->RollBack(texts_before);
      Messages.AtSource(Severity::kUnitError, SourcePosition{name}, error.what(), name + ": " + error.what());
    }
  }
}

// A file that sets no mode and fails, or holds no unit, where one of its
// brace comments holds a "{" is read again as Free Pascal reads it by default:
// with brace comments that nest. When that fails as well, the first reading
// stands, its error and its effect on Defines included.
auto TCorvane::ParseSourceFile(const std::string& name) -> TParsedSource {
  auto lexer = std::make_unique<TDelphiLexAn>(name, IncludePaths, Defines, !Messages.Verbose(),
                                              TLexOptions{.XmlDoc = Extensions.XmlDoc, .Budget = &include_budget_, .Files = &include_files_});
  TDelphiLexAn& first = *lexer;
  TDelphiParser parser(std::move(lexer), Messages);
  parser.UseTextStore(Units.Texts());
  if (Extensions.Verbatim) parser.KeepVerbatim();
  if (Extensions.Records) parser.ReadRecords();
  // The site colours every word of a declaration by what it is.
  if (Extensions.Site) parser.KeepAllRoles();
  const TTextStore::TMark texts_before = Units.Texts()->Mark();
  std::exception_ptr failure;
  try {
    if (std::unique_ptr<TFile> unit = parser.Parse()) return {std::move(unit), parser.Keyword};
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    if (!first.NestingWouldMatter()) throw;
    failure = std::current_exception();
  }
  if (!first.NestingWouldMatter()) return {};
  const TConditionalSymbols defines_after_first = Defines;
  first.UndoDefineChanges();
  Units.Texts()->RollBack(texts_before);
  try {
    TDelphiParser again(std::make_unique<TDelphiLexAn>(
                            name, IncludePaths, Defines, !Messages.Verbose(),
                            TLexOptions{.XmlDoc = Extensions.XmlDoc, .NestedComments = true, .Budget = &include_budget_, .Files = &include_files_}),
                        Messages);
    again.UseTextStore(Units.Texts());
    if (Extensions.Verbatim) again.KeepVerbatim();
    if (Extensions.Records) again.ReadRecords();
    if (Extensions.Site) again.KeepAllRoles();
    if (std::unique_ptr<TFile> unit = again.Parse()) return {std::move(unit), again.Keyword};
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
  }
  Defines = defines_after_first;
  if (failure) std::rethrow_exception(failure);
  return {};
}

bool TCorvane::IsNewUnit(const std::string& name, const TParsedSource& parsed) {
  const TFile& unit = *parsed.Unit;
  const SourcePosition at{std::string(Units.Texts()->FileName(unit.FileIndex)), unit.Line, unit.Column};
  if (parsed.Keyword != tokUnit) {
    const std::string_view kind = parsed.Keyword == tokProgram   ? "a program"
                                  : parsed.Keyword == tokLibrary ? "a library"
                                                                 : "a package";
    const std::string reason = std::string(kind) + ", not a unit; skipped.";
    Messages.AtSource(Severity::kSourceWarning, at, reason, name + ": " + reason);
    // Its uses clause names the units the program is made of: those are
    // what a user who names a program wants documented.
    SourceFiles.MarkLoaded(name);
    AddUsedUnits(unit);
    return false;
  }
  const auto [known, added] = unit_files_.try_emplace(unit.Name.str(), name);
  if (added) return true;
  // Pages, links and look-ups go by unit name: a second unit of a name would
  // be a second page of the same name that no link can tell from the first.
  const std::string reason = "unit " + platform::MessageName(unit.Name) + " was already read from " +
                             platform::MessageName(known->second) + "; skipped.";
  Messages.AtSource(Severity::kUnitError, at, reason, name + ": " + reason);
  SourceFiles.MarkLoaded(name);
  return false;
}

// The source file of a used unit: "Name.pas", else "Name.pp" (a name from an
// "in" clause already carries its file name), in the current directory, else
// in the include directories; letter case is ignored; empty when none exists.
std::string TCorvane::FindUsedUnitFile(const std::string& used_name) {
  const auto known = used_unit_files_.find(used_name);
  if (known != used_unit_files_.end()) return known->second;
  std::string file = SearchUsedUnitFile(used_name);
  used_unit_files_.emplace(used_name, file);
  return file;
}

std::string TCorvane::SearchUsedUnitFile(const std::string& used_name) {
  std::string name = used_name;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  auto has_extension = [&name](std::string_view extension) {
    return name.size() > extension.size() &&
           platform::SameName(std::string_view(name).substr(name.size() - extension.size()), extension);
  };
  std::vector<std::string> candidates;
  if (has_extension(".pas") || has_extension(".pp")) {
    candidates.push_back(name);
  } else {
    candidates.push_back(name + ".pas");
    candidates.push_back(name + ".pp");
  }
  // Most names are searched in every include directory before one is found,
  // if ever: a plain name is looked up in listings read once per directory.
  const bool plain = name.find('/') == std::string::npos;
  auto find = [this, plain](const std::string& directory, const std::string& candidate) {
    if (plain && (directory.empty() || directory.back() == '/')) return directory_index_.Find(directory, candidate);
    return platform::FindFileIgnoringCase(directory + candidate);
  };
  for (const std::string& candidate : candidates) {
    std::string found = find(std::string(), candidate);
    if (!found.empty() && platform::FileExists(found)) return found;
  }
  if (!name.empty() && name[0] == '/') return {};
  for (const std::string& directory : IncludePaths) {
    for (const std::string& candidate : candidates) {
      std::string found = find(directory, candidate);
      if (!found.empty() && platform::FileExists(found)) return found;
    }
  }
  return {};
}

void TCorvane::AddUsedUnits(const TFile& unit) {
  if (!unit.UsedUnits) return;
  for (const std::string& used_name : *unit.UsedUnits) {
    std::string file = FindUsedUnitFile(used_name);
    if (!file.empty()) SourceFiles.AddUsedUnitFile(std::move(file));
  }
}

void TCorvane::PrepareOutputDirectory() const {
  platform::CreateDirectories(platform::AbsolutePath(OutputDir));
}

std::string TCorvane::EffectiveProjectName() const {
  return ProjectName.empty() ? PhrasesOf(Language)[phHelp] : ProjectName;
}

TReportOutcome TCorvane::WriteDocumentationSet() {
  TGeneratorSettings settings;
  if (OutputFormat == ofHtmlHelp) {
    settings.ContentsFile = ContentsFile;
    settings.HtmlHelp = true;
  }
  settings.Header = Header;
  settings.Footer = Footer;
  settings.SetLanguage(Language);
  // The generator takes OutputDir as given, relative or not: its progress
  // lines show it so.
  settings.OutputDir = OutputDir;
  PrepareOutputDirectory();
  settings.ExcludeHomePage = ExcludeHomePage;
  settings.ProjectName = EffectiveProjectName();
  settings.Title = Title;
  settings.VerbatimDeclarations = Extensions.Verbatim;
  settings.Comments = TCommentOptions{.AsWritten = Extensions.Verbatim, .Markdown = Extensions.Markdown};
  settings.HierarchyPage = Extensions.Hierarchy;
  settings.InheritedMembers = Extensions.Inherited;
  settings.Records = Extensions.Records;
  settings.SearchField = Extensions.Search;
  settings.ClassicLinkWarnings = Extensions.Pipeline.WarningKinds == 0;
  // Pages repeat their frame, the head and foot files and the overviews of
  // the run: output grows with the sources, but a file of a few bytes per
  // class can ask for kilobytes per page. Past this bound, which real code
  // stays far below, writing stops with an error.
  settings.OutputBound = kOutputBase + kOutputPerSourceByte * (include_budget_.SourcesSize() + Header.size() + Footer.size());
  std::unique_ptr<TDocGenerator> generator;
  if (Extensions.Site) {
    generator = std::make_unique<TSiteGenerator>(
        std::move(settings), TSiteSettings{.Intro = Extensions.Intro, .Coverage = Extensions.Pipeline.Coverage}, Messages);
  } else {
    generator = std::make_unique<THTMLDocGenerator>(std::move(settings), Messages);
  }
  generator->Units = &Units;
  if (auto* site = dynamic_cast<TSiteGenerator*>(generator.get())) site->ListSourcesAhead();
  generator->AssignLinks();
  if (Extensions.Timings) phase_marks_.Linked = platform::CpuSeconds();
  // Findings are printed, and the model written as data, before the pages.
  TReportOutcome outcome;
  const TPipelineSettings& pipeline = Extensions.Pipeline;
  documenting_ = OutputDir;
  try {
    if (pipeline.AnyReport()) outcome = PrintPipelineReport(pipeline, Units, generator->Settings.Comments, Messages, generator->Budget());
    if (!pipeline.JsonFile.empty()) {
      documenting_ = pipeline.JsonFile;
      WriteModelJson(pipeline.JsonFile, Units, Messages, &generator->Budget());
      generator->CheckOutputBound();
    }
    if (auto* site = dynamic_cast<TSiteGenerator*>(generator.get())) {
      site->WriteSite();
    } else {
      auto& pages = static_cast<THTMLDocGenerator&>(*generator);
      pages.WriteBinaryFiles();
      pages.WriteDocumentation();
      phase_marks_.PagesWritten = pages.PagesWrittenCpu();
    }
    generator->CloseStream();
    if (Extensions.Timings) phase_marks_.Written = platform::CpuSeconds();
  } catch (const std::bad_alloc&) {
    if (!generator->StreamName().empty()) documenting_ = generator->StreamName();
    throw;
  }
  generator->CheckOutputBound();
  return outcome;
}

// ---- The command line ------------------------------------------------------

bool TCorvane::ParseCommandLine(const std::vector<std::string>& arguments) {
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (argument.empty() || (argument[0] != '-' && !IsSlashSwitch(argument))) {
      AddSourceFileName(argument);
    } else if (argument.starts_with("--")) {
      if (!ParseLongOption(argument)) return false;
    } else if (argument.size() == 1) {
      Messages.Error("Error: Empty switch (" + std::to_string(index + 1) + ").");
    } else if (!ParseSwitch(argument)) {
      return false;
    }
  }
  if (arguments.empty()) {
    WriteUsage();
    Messages.Note("");
    Messages.Note("Type '" + platform::OwnExecutablePath() + " /?' for help.");
    return false;
  }
  if (SourceFiles.empty()) {
    Messages.Error("Error: No file has been specified.");
    return false;
  }
  return true;
}

// The letter after "-" or "/" picks the switch; the rest of the argument is
// its value.
bool TCorvane::ParseSwitch(const std::string& argument) {
  const TOption* option = FindSwitch(argument[1]);
  if (option == nullptr) {
    // Shown with "-" whichever prefix was typed.
    Messages.Error("Error: Unknown switch (\"-" + argument.substr(1) + "\"), skipping.");
    return true;
  }
  const std::string_view value = std::string_view(argument).substr(2);
  if (option->Value == TOptionValue::kNone) return option->Apply(*this, std::nullopt) != TApplied::kStop;
  if (value.empty()) {
    Messages.Error(option->EmptyMessage);
    return true;
  }
  return option->Apply(*this, value) != TApplied::kStop;
}

void TCorvane::CompleteSettings() {
  Messages.SetVerbose(!Quiet);
  // With --warnings the messages about the sources are written as the
  // warnings are, so that one pattern reads them all.
  Messages.SetEditorForm(Extensions.Pipeline.WarningKinds != 0);
  Messages.Note(ProgramBanner);
  if (OutputFormat == ofNone) {
    Messages.Warning("Warning: No output format specified, using default (\"" +
              std::string(OutputFormatNames[DefaultOutputFormat]) + "\").");
    OutputFormat = DefaultOutputFormat;
  }
  if (Extensions.Target != nullptr) {
    for (const std::string& symbol : TargetSymbols(*Extensions.Target)) AddDefine(symbol);
  }
  // Once the format is settled.
  if (Extensions.Search && OutputFormat == ofHtmlHelp) {
    // The help viewer has a search of its own.
    Messages.Warning("Warning: --search applies to the HTML output only.");
    Extensions.Search = false;
  }
  if (Extensions.Site && OutputFormat == ofHtmlHelp) {
    Messages.Warning("Warning: --site applies to the HTML output only.");
    Extensions.Site = false;
  }
  if (Extensions.IntroGiven && !Extensions.Site) {
    Messages.Warning("Warning: --intro applies with --site only.");
  }
  if (Extensions.Site) {
    // The site shows declarations as written, the hierarchy, inherited
    // members and the search field: its pages are made of them.
    Extensions.Verbatim = Extensions.Hierarchy = Extensions.Inherited = Extensions.Search = true;
  }
  if (Language == DefaultLanguage) {
    Messages.Warning("Warning: No output language specified, using default (\"English\").");
  }
}

void TCorvane::WriteUsage() {
  Messages.Note(ProgramBanner);
  Messages.Note("Documentation generator for Object Pascal source code files.");
  Messages.Note("Usage: " + platform::OwnExecutablePath() + " [<OPTIONs>] <FILEs>");
}

void TCorvane::WriteHelp() {
  for (std::string_view line : kHelpHead) Messages.Note(line);
  for (const TLanguageRecord& language : Languages) {
    std::string line = "    " + std::string(language.Specifier);
    if (line.size() < 4 + kLanguageSpecifierWidth) line.resize(4 + kLanguageSpecifierWidth, ' ');
    line += language.Name;
    Messages.Note(line);
  }
  for (std::string_view line : kHelpTail) Messages.Note(line);
  Messages.Note("Visit the Corvane homepage: " + std::string(kHomePage));
}

void TCorvane::WriteExtensionsHelp() {
  for (const TOption& option : kLongOptions) {
    if (option.Description.empty()) continue;
    std::string line = " --" + std::string(option.Name) + std::string(option.HelpValue);
    line.resize(std::max(line.size() + 1, kHelpDescriptionColumn), ' ');
    line += option.Description;
    Messages.Note(line);
    if (option.HelpValues == nullptr) continue;
    const std::string values = option.HelpValues();
    const std::string indent(kHelpDescriptionColumn + 2, ' ');
    line = indent;
    for (std::size_t start = 0; start < values.size();) {
      const std::size_t end = std::min(values.find(' ', start), values.size());
      const std::string_view word = std::string_view(values).substr(start, end - start);
      if (line.size() > indent.size() && line.size() + 1 + word.size() > kHelpWidth) {
        Messages.Note(line);
        line = indent;
      }
      if (line.size() > indent.size()) line += ' ';
      line += word;
      start = end + 1;
    }
    Messages.Note(line);
  }
}

// --name or --name=value; names are compared exactly.
bool TCorvane::ParseLongOption(const std::string& argument) {
  const std::string_view body = std::string_view(argument).substr(2);
  const std::size_t equals = body.find('=');
  const std::string_view name = body.substr(0, equals);
  TOptionArgument value;
  if (equals != std::string_view::npos) value = body.substr(equals + 1);
  const TOption* option = FindLongOption(name);
  if (option == nullptr) {
    Messages.Error("Error: Unknown switch (\"" + argument + "\"), skipping.");
    return true;
  }
  const std::string dashed = "--" + std::string(name);
  if (option->Value == TOptionValue::kRequired && !value) {
    Messages.Error("Error: Option " + dashed + " needs a value.");
    return true;
  }
  TApplied applied = TApplied::kBadValue;
  if (option->Value != TOptionValue::kNone || !value) applied = option->Apply(*this, value);
  if (applied == TApplied::kBadValue) {
    Messages.Error("Error: Invalid value for option " + dashed + " (" + std::string(value.value_or("")) + "), skipping.");
  }
  return applied != TApplied::kStop;
}

void TCorvane::AddDefine(std::string_view symbol) {
  std::string upper = platform::UpperCase(symbol);
  if (!Defines.Holds(upper)) Defines.Add(std::move(upper));
}

bool TCorvane::SetLanguage(TLanguage language) {
  if (Language == DefaultLanguage || Language == language) {
    Language = language;
    return true;
  }
  Messages.Error("Error - You can only define one language.");
  return false;
}

bool TCorvane::LoadTextFile(const std::string& file_name, std::string& text) {
  documenting_ = file_name;
  const platform::ReadOutcome outcome = platform::ReadInputFile(file_name, text);
  if (outcome == platform::ReadOutcome::kRead) return true;
  text.clear();
  if (outcome == platform::ReadOutcome::kTooLarge) {
    Messages.Error("Error: " + platform::RefusedInputText(file_name, outcome));
  } else {
    Messages.Error("Error: Could not open file \"" + file_name + "\" for reading.");
  }
  return false;
}

// ---- Source files and symbols from files ----------------------------------

void TCorvane::AddSourceFileName(const std::string& argument) {
  if (!IsPattern(argument)) {
    SourceFiles.Add(argument);
    return;
  }
  const std::size_t slash = argument.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : argument.substr(0, slash + 1);
  const std::string pattern = argument.substr(directory.size());
  for (const std::string& name : platform::MatchFiles(directory, pattern)) {
    SourceFiles.AddMatch(directory + name);
  }
}

void TCorvane::ReadSourceList(const std::string& file_name) {
  documenting_ = file_name;
  // Names stay as written: relative to the current directory, not expanded.
  for (std::string& line : platform::ReadTextLines(file_name)) {
    SourceFiles.Add(std::move(line));
  }
}

void TCorvane::ReadDefinesFile(const std::string& file_name) {
  documenting_ = file_name;
  for (const std::string& line : platform::ReadTextLines(file_name)) AddDefine(line);
}

// ---- The entry -------------------------------------------------------------

std::string OutOfMemoryMessage(std::string_view file) {
  if (file.empty()) return "Error: Out of memory.";
  return "Error: Out of memory while documenting " + std::string(file) + ".";
}

int RunCorvane(int argc, char** argv) {
  platform::UseUserLocale();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

  auto corvane = std::make_unique<TCorvane>();
  try {
    corvane->Run(arguments);
  } catch (const std::bad_alloc&) {
    corvane->Messages.Error(OutOfMemoryMessage(corvane->DocumentingFile()));
  } catch (const std::exception& error) {
    corvane->Messages.Error(error.what());
  } catch (...) {
    corvane->Messages.Error("Error: The run ended on an unexpected failure.");
  }
  const int status = corvane->Messages.ExitStatus(corvane->Extensions.Pipeline.Werror);
  // The model is some hundred thousand objects, and the process ends here:
  // the system takes their memory back at once, where freeing them would
  // visit each. (Kept reachable, so that leak checkers see no leak.)
  [[maybe_unused]] static TCorvane* volatile finished = nullptr;
  finished = corvane.release();
  platform::FlushOutput();
  return status;
}
