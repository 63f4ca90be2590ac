#include "driver/Un_Main.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "driver/Un_VersionReader.h"
#include "html/Un_HTMLDocGen.h"
#include "json/model_json.h"
#include "parser/Un_DelphiParser.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace {

using platform::PrintLine;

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
// Switch and long-option descriptions start in column 31.
constexpr std::size_t kHelpDescriptionColumn = 30;

enum class TOptionValue : uint8_t { kNone, kRequired, kOptional };

// The long options, in the order --help lists them. An option joins the
// program with one row: its name (without the dashes), the value it takes,
// how --help shows that value, its help text, and what it sets. Apply gets
// the value, none when the argument had no "="; false means the value
// cannot be used.
struct TLongOption {
  std::string_view Name;
  TOptionValue Value;
  std::string_view HelpValue;
  std::string_view Description;
  bool (*Apply)(TExtensionSettings& settings, std::optional<std::string_view> value);
};

// The name of a pipeline option, as a template argument.
template <std::size_t N>
struct TOptionName {
  char Text[N];
  constexpr TOptionName(const char (&text)[N]) { std::copy_n(text, N, Text); }
};

// The Apply of the pipeline options: one function, told the option's name.
template <TOptionName Name>
bool ApplyPipeline(TExtensionSettings& settings, std::optional<std::string_view> value) {
  return ApplyPipelineOption(settings.Pipeline, Name.Text, value) == TOptionResult::kApplied;
}

constexpr TLongOption kLongOptions[] = {
    {"xmldoc", TOptionValue::kNone, "", "Read /// comments as documentation (XML or @tags)",
     [](TExtensionSettings& settings, std::optional<std::string_view>) {
       settings.XmlDoc = true;
       return true;
     }},
    {"verbatim", TOptionValue::kNone, "", "Show declarations as the source writes them",
     [](TExtensionSettings& settings, std::optional<std::string_view>) {
       settings.Verbatim = true;
       return true;
     }},
    {"hierarchy", TOptionValue::kNone, "", "Write a class hierarchy page and each class's descendants",
     [](TExtensionSettings& settings, std::optional<std::string_view>) {
       settings.Hierarchy = true;
       return true;
     }},
    {"inherited", TOptionValue::kNone, "", "List the members each class inherits",
     [](TExtensionSettings& settings, std::optional<std::string_view>) {
       settings.Inherited = true;
       return true;
     }},
    {"search", TOptionValue::kNone, "", "Put a search field on every page (HTML output)",
     [](TExtensionSettings& settings, std::optional<std::string_view>) {
       settings.Search = true;
       return true;
     }},
    {"warnings", TOptionValue::kOptional, "[=KINDS]", "Print warnings (undocumented,comments,references,params)",
     ApplyPipeline<"warnings">},
    {"coverage", TOptionValue::kNone, "", "Print the documentation coverage",
     ApplyPipeline<"coverage">},
    {"fail-under", TOptionValue::kRequired, "=PCT", "Exit status 1 when the coverage is below PCT",
     ApplyPipeline<"fail-under">},
    {"werror", TOptionValue::kNone, "", "Exit status 1 when any warning was printed",
     ApplyPipeline<"werror">},
    {"json", TOptionValue::kRequired, "=FILE", "Write the documentation model as JSON to FILE",
     ApplyPipeline<"json">},
};

const TLongOption* FindLongOption(std::string_view name) {
  for (const TLongOption& option : kLongOptions) {
    if (option.Name == name) return &option;
  }
  return nullptr;
}

bool IsPattern(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

std::string WithTrailingSlash(std::string path) {
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace

// "/" starts a switch as well as an absolute path. An argument with a second
// "/" ("/home/x/a.pas"), or one that names an existing file or directory,
// is a path.
static bool IsSlashSwitch(const std::string& argument) {
  if (argument.empty() || argument[0] != '/') return false;
  if (argument.find('/', 1) != std::string::npos) return false;
  return argument.size() == 1 || (!platform::FileExists(argument) && !platform::DirectoryExists(argument));
}

bool ListHoldsName(const std::vector<std::string>& list, std::string_view name) {
  for (const std::string& entry : list) {
    if (platform::SameName(entry, name)) return true;
  }
  return false;
}

// ---- The run ---------------------------------------------------------------

void TCorvane::Run(const std::vector<std::string>& arguments) {
  const double start = platform::MonotonicSeconds();
  if (!ParseCommandLine(arguments)) return;
  if (!Quiet) PrintLine("Current directory: " + platform::CurrentDirectory());

  LoadUnits();
  if (Units.Empty()) {
    PrintLine("Error: At least one unit must have been successfully parsed to write docs.");
    return;
  }

  if (!Quiet) {
    PrintLine("Creating " + std::string(OutputFormatNames[OutputFormat]) + " documentation file(s)...");
  }
  const TReportOutcome outcome = WriteDocumentationSet();
  PrintLine("Done, worked " + platform::FormatSeconds(platform::MonotonicSeconds() - start) +
            " second(s).");
  FinishPipelineReport(Extensions.Pipeline, outcome);
}

void TCorvane::LoadUnits() {
  // The source files of the units documented so far, to skip a file named
  // twice: a set, as asking the list would cost a walk over every unit.
  std::unordered_set<std::string> loaded;
  for (const TFile& unit : Units) loaded.insert(unit.SourceFileName);
  // SourceFiles grows while it is walked: the uses clauses of parsed units
  // append to it.
  for (std::size_t position = 0; position < SourceFiles.size(); ++position) {
    const std::string name = SourceFiles[position];
    if (loaded.contains(name)) continue;
    if (!Quiet) PrintLine("Loading \"" + name + "\"...");
    // A file that yields no unit gives its texts back to the model's store.
    const TTextStore::TMark texts_before = Units.Texts()->Mark();
    try {
      // Reading the file's first token may fail too (an include file that is
      // missing, a literal): that fails this file only.
      std::unique_ptr<TFile> unit = ParseSourceFile(name);
      if (!unit) {
        Units.Texts()->RollBack(texts_before);
        continue;
      }
      if (!IncludePrivate) unit->RemovePrivateMembers();
      unit->SourceFileName = name;
      loaded.insert(name);
      TFile& added = *unit;
      Units.Add(std::move(unit));
      AddUsedUnits(added);
    } catch (const ESourceNotOpened&) {
      // A named file that cannot be opened is a mistake of the command line:
      // it ends the run before anything is written.
      throw;
    } catch (const std::exception& error) {
      // The file is skipped and the run goes on: no failure of the run.
      Units.Texts()->RollBack(texts_before);
      platform::PrintReport(error.what());
    }
  }
}

// A file that sets no mode and fails, or holds no unit, where one of its
// brace comments holds a "{" is read again as Free Pascal reads it by default:
// with brace comments that nest. When that fails as well, the first reading
// stands, its error and its effect on Defines included.
std::unique_ptr<TFile> TCorvane::ParseSourceFile(const std::string& name) {
  auto lexer = std::make_unique<TDelphiLexAn>(name, IncludePaths, Defines, Quiet,
                                              TLexOptions{.XmlDoc = Extensions.XmlDoc, .Budget = &include_budget_});
  TDelphiLexAn& first = *lexer;
  TDelphiParser parser(std::move(lexer), Quiet);
  parser.UseTextStore(Units.Texts());
  if (Extensions.Verbatim) parser.KeepVerbatim();
  const TTextStore::TMark texts_before = Units.Texts()->Mark();
  std::exception_ptr failure;
  try {
    if (std::unique_ptr<TFile> unit = parser.Parse()) return unit;
  } catch (const std::exception&) {
    if (!first.NestingWouldMatter()) throw;
    failure = std::current_exception();
  }
  if (!first.NestingWouldMatter()) return nullptr;
  const std::vector<std::string> defines_after_first = Defines;
  first.UndoDefineChanges();
  Units.Texts()->RollBack(texts_before);
  try {
    TDelphiParser again(std::make_unique<TDelphiLexAn>(
                            name, IncludePaths, Defines, Quiet,
                            TLexOptions{.XmlDoc = Extensions.XmlDoc, .NestedComments = true, .Budget = &include_budget_}),
                        Quiet);
    again.UseTextStore(Units.Texts());
    if (Extensions.Verbatim) again.KeepVerbatim();
    if (std::unique_ptr<TFile> unit = again.Parse()) return unit;
  } catch (const std::exception&) {
  }
  Defines = defines_after_first;
  if (failure) std::rethrow_exception(failure);
  return nullptr;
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
    const std::string file = FindUsedUnitFile(used_name);
    if (file.empty() || SourceFilesHold(file)) continue;
    // The same file may be listed under another spelling (a different
    // directory path); it is documented once.
    if (!QueuedFiles().insert(platform::CanonicalPath(file)).second) continue;
    SourceFiles.push_back(file);
  }
}

std::unordered_set<std::string>& TCorvane::QueuedFiles() {
  for (; canonical_indexed_ < SourceFiles.size(); ++canonical_indexed_) {
    queued_files_.insert(platform::CanonicalPath(SourceFiles[canonical_indexed_]));
  }
  return queued_files_;
}

void TCorvane::PrepareOutputDirectory() {
  OutputDir = platform::AbsolutePath(OutputDir);
  platform::CreateDirectories(OutputDir);
}

std::string TCorvane::EffectiveProjectName() const {
  return ProjectName.empty() ? Phrase(phHelp) : ProjectName;
}

TReportOutcome TCorvane::WriteDocumentationSet() {
  TGeneratorSettings settings;
  settings.Quiet = Quiet;
  if (OutputFormat == ofHtmlHelp) {
    settings.ContentsFile = ContentsFile;
    settings.HtmlHelp = true;
  }
  settings.Header = Header;
  settings.Footer = Footer;
  settings.Language = Language;
  // The pages' progress lines show the output directory as it was given:
  // the generator has it before it is made absolute.
  settings.OutputDir = OutputDir;
  PrepareOutputDirectory();
  settings.ExcludeHomePage = ExcludeHomePage;
  settings.ProjectName = EffectiveProjectName();
  settings.Title = Title;
  settings.VerbatimDeclarations = Extensions.Verbatim;
  settings.HierarchyPage = Extensions.Hierarchy;
  settings.InheritedMembers = Extensions.Inherited;
  settings.SearchField = Extensions.Search;
  // Pages repeat their frame, the head and foot files and the overviews of
  // the run: output grows with the sources, but a file of a few bytes per
  // class can ask for kilobytes per page. Past this bound, which real code
  // stays far below, writing stops with an error.
  settings.OutputBound = kOutputBase + kOutputPerSourceByte * (include_budget_.SourcesSize() + Header.size() + Footer.size());
  auto generator = std::make_unique<THTMLDocGenerator>(std::move(settings));
  generator->Units = &Units;
  generator->AssignLinks();
  // Findings are printed, and the model written as data, before the pages:
  // writing the pages frees the look-up tables that both use.
  TReportOutcome outcome;
  const TPipelineSettings& pipeline = Extensions.Pipeline;
  if (pipeline.AnyReport()) outcome = PrintPipelineReport(pipeline, Units, *generator);
  if (!pipeline.JsonFile.empty()) WriteModelJson(pipeline.JsonFile, Units, *generator);
  generator->WriteBinaryFiles();
  generator->WriteDocumentation();
  generator->CloseStream();
  generator->CheckOutputBound();
  return outcome;
}

// ---- The command line ------------------------------------------------------

bool TCorvane::ParseCommandLine(const std::vector<std::string>& arguments) {
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (argument.empty() || (argument[0] != '-' && !IsSlashSwitch(argument))) {
      AddSourceFileName(argument);
      continue;
    }
    if (argument.starts_with("--")) {
      if (!ParseLongOption(argument)) return false;
      continue;
    }
    if (argument.size() == 1) {
      PrintLine("Error: Empty switch (" + std::to_string(index + 1) + ").");
      continue;
    }
    const char letter = argument[1];
    const std::string value = argument.substr(2);
    switch (letter) {
      case '?':
        WriteUsage();
        WriteHelp();
        return false;
      case 'C':
      case 'c':
        if (value.empty()) {
          PrintLine("Error: No file name specified after -C switch.");
        } else {
          ContentsFile = value;
        }
        break;
      case 'D':
        if (value.empty()) {
          PrintLine("Error: No directive specified after -D switch.");
        } else {
          AddDefine(value);
        }
        break;
      case 'd':
        if (value.empty()) {
          PrintLine("Error: No file name after -d switch, skipping.");
        } else {
          ReadDefinesFile(value);
        }
        break;
      case 'E':
      case 'e':
        if (value.empty()) {
          PrintLine("Error: No path specified after -E switch, skipping.");
        } else {
          OutputDir = WithTrailingSlash(value);
        }
        break;
      case 'F':
      case 'f':
        if (value.empty()) {
          PrintLine("Error: No file name specified after -F switch, skipping.");
        } else if (!LoadTextFile(value, Footer)) {
          return false;
        }
        break;
      case 'H':
      case 'h':
        if (value.empty()) {
          PrintLine("Error: No file name specified after -H switch, skipping.");
        } else if (!LoadTextFile(value, Header)) {
          return false;
        }
        break;
      case 'I':
      case 'i':
        if (value.empty()) {
          PrintLine("Error: No directory specified after -I switch, skipping.");
        } else {
          IncludePaths.push_back(WithTrailingSlash(value));
        }
        break;
      case 'L':
      case 'l': {
        if (value.empty()) {
          PrintLine("Error: No language specified after -L switch, skipping.");
          break;
        }
        bool known = false;
        for (std::size_t language = 0; language < Languages.size(); ++language) {
          if (!platform::SameName(value, Languages[language].Specifier)) continue;
          known = true;
          if (!SetLanguage(static_cast<TLanguage>(language))) return false;
          break;
        }
        if (!known) PrintLine("Error: Unknown language specifier (" + value + "), skipping.");
        break;
      }
      case 'N':
      case 'n':
        if (value.empty()) {
          PrintLine("Error: No name specified after -N switch, skipping.");
        } else if (std::string name = platform::Dequote(value); !name.empty()) {
          ProjectName = std::move(name);
        }
        break;
      case 'O':
      case 'o':
        if (value.empty()) {
          PrintLine("Error: No output format specified after -O switch.");
        } else if (platform::SameName(value, "Html")) {
          OutputFormat = ofHtml;
        } else if (platform::SameName(value, "HtmlHelp")) {
          OutputFormat = ofHtmlHelp;
        } else {
          PrintLine("Error: Unknown output format (" + value + "), skipping.");
        }
        break;
      case 'P':
      case 'p':
        IncludePrivate = true;
        break;
      case 'S':
        if (value.empty()) {
          PrintLine("Error: No filename specified after -S switch.");
        } else {
          ReadSourceList(value);
        }
        break;
      case 'T':
      case 't':
        if (value.empty()) {
          PrintLine("Error: No title specified after -T switch.");
        } else if (std::string title = platform::Dequote(value); !title.empty()) {
          Title = std::move(title);
        }
        break;
      case 'V':
        PrintLine(ProgramName);
        return false;
      case 'v':
        Quiet = false;
        break;
      case 'X':
      case 'x':
        if (value.empty()) {
          PrintLine("Error: No exclude option specified after -X switch.");
        } else if (platform::SameName(value, "HomePage")) {
          ExcludeHomePage = true;
        }
        break;
      default:
        // Shown with "-" whichever prefix was typed.
        PrintLine("Error: Unknown switch (\"-" + argument.substr(1) + "\"), skipping.");
        break;
    }
  }

  if (arguments.empty()) {
    WriteUsage();
    PrintLine("");
    PrintLine("Type '" + platform::OwnExecutablePath() + " /?' for help.");
    return false;
  }
  if (SourceFiles.empty()) {
    PrintLine("Error: No file has been specified.");
    return false;
  }
  PrintLine(ProgramBanner);
  if (OutputFormat == ofNone) {
    PrintLine("Warning: No output format specified, using default (\"" +
              std::string(OutputFormatNames[DefaultOutputFormat]) + "\").");
    OutputFormat = DefaultOutputFormat;
  }
  if (Extensions.Search && OutputFormat == ofHtmlHelp) {
    // The help viewer has a search of its own.
    PrintLine("Warning: --search applies to the HTML output only.");
    Extensions.Search = false;
  }
  Languages[DefaultLanguage].LoadPhrases();
  if (Language == DefaultLanguage) {
    PrintLine("Warning: No output language specified, using default (\"English\").");
  } else {
    Languages[Language].LoadPhrases();
  }
  return true;
}

void TCorvane::WriteUsage() {
  PrintLine(ProgramBanner);
  PrintLine("Documentation generator for Object Pascal source code files.");
  PrintLine("Usage: " + platform::OwnExecutablePath() + " [<OPTIONs>] <FILEs>");
}

void TCorvane::WriteHelp() {
  for (std::string_view line : kHelpHead) PrintLine(line);
  for (const TLanguageRecord& language : Languages) {
    std::string line = "    " + std::string(language.Specifier);
    if (line.size() < 4 + kLanguageSpecifierWidth) line.resize(4 + kLanguageSpecifierWidth, ' ');
    line += language.Name;
    PrintLine(line);
  }
  for (std::string_view line : kHelpTail) PrintLine(line);
  PrintLine("Visit the Corvane homepage: " + std::string(kHomePage));
}

void TCorvane::WriteExtensionsHelp() {
  for (const TLongOption& option : kLongOptions) {
    std::string line = " --" + std::string(option.Name) + std::string(option.HelpValue);
    line.resize(std::max(line.size() + 1, kHelpDescriptionColumn), ' ');
    line += option.Description;
    PrintLine(line);
  }
}

// --name or --name=value; names are compared exactly. --help and --version
// mirror -? and -V and are no extensions, so --help does not list them.
bool TCorvane::ParseLongOption(const std::string& argument) {
  const std::string_view body = std::string_view(argument).substr(2);
  const std::size_t equals = body.find('=');
  const std::string_view name = body.substr(0, equals);
  std::optional<std::string_view> value;
  if (equals != std::string_view::npos) value = body.substr(equals + 1);
  const std::string dashed = "--" + std::string(name);
  auto invalid_value = [&dashed, &value] {
    PrintLine("Error: Invalid value for option " + dashed + " (" + std::string(*value) + "), skipping.");
  };

  if (name == "help" || name == "version") {
    if (value) {
      invalid_value();
      return true;
    }
    if (name == "version") {
      PrintLine(ProgramName);
      return false;
    }
    WriteUsage();
    WriteHelp();
    PrintLine("");
    PrintLine("Extensions:");
    WriteExtensionsHelp();
    return false;
  }

  const TLongOption* option = FindLongOption(name);
  if (option == nullptr) {
    PrintLine("Error: Unknown switch (\"" + argument + "\"), skipping.");
    return true;
  }
  if (option->Value == TOptionValue::kRequired && !value) {
    PrintLine("Error: Option " + dashed + " needs a value.");
  } else if ((option->Value == TOptionValue::kNone && value) || !option->Apply(Extensions, value)) {
    invalid_value();
  }
  return true;
}

void TCorvane::AddDefine(std::string_view symbol) {
  std::string upper = platform::UpperCase(symbol);
  if (!ListHoldsName(Defines, upper)) Defines.push_back(std::move(upper));
}

bool TCorvane::SetLanguage(TLanguage language) {
  if (Language == DefaultLanguage || Language == language) {
    Language = language;
    return true;
  }
  PrintLine("Error - You can only define one language.");
  return false;
}

bool TCorvane::LoadTextFile(const std::string& file_name, std::string& text) {
  if (platform::ReadWholeFile(file_name, text)) return true;
  text.clear();
  PrintLine("Error: Could not open file \"" + file_name + "\" for reading.");
  return false;
}

// ---- Source files and symbols from files ----------------------------------

bool TCorvane::SourceFilesHold(std::string_view name) {
  for (; source_files_indexed_ < SourceFiles.size(); ++source_files_indexed_) {
    source_file_index_.insert(SourceFiles[source_files_indexed_]);
  }
  return source_file_index_.find(name) != source_file_index_.end();
}

void TCorvane::AddSourceFileName(const std::string& argument) {
  if (!IsPattern(argument)) {
    if (!SourceFilesHold(argument)) SourceFiles.push_back(argument);
    return;
  }
  const std::size_t slash = argument.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : argument.substr(0, slash + 1);
  const std::string pattern = argument.substr(directory.size());
  for (const std::string& name : platform::MatchFiles(directory, pattern)) {
    SourceFiles.push_back(directory + name);
  }
}

void TCorvane::ReadSourceList(const std::string& file_name) {
  // Names stay as written: relative to the current directory, not expanded.
  for (std::string& line : platform::ReadTextLines(file_name)) {
    if (!SourceFilesHold(line)) SourceFiles.push_back(std::move(line));
  }
}

void TCorvane::ReadDefinesFile(const std::string& file_name) {
  for (const std::string& line : platform::ReadTextLines(file_name)) AddDefine(line);
}

// ---- The entry -------------------------------------------------------------

int RunCorvane(int argc, char** argv) {
  platform::UseUserLocale();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

  auto corvane = std::make_unique<TCorvane>();
  try {
    corvane->Run(arguments);
  } catch (const std::exception& error) {
    PrintLine(error.what());
    platform::SetErrorExit();
  } catch (...) {
    PrintLine("Error: The run ended on an unexpected failure.");
  }
  corvane.reset();
  platform::FlushOutput();
  return platform::ErrorWasPrinted() ? 1 : 0;
}
