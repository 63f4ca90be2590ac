#pragma once
// The entries that the fuzz targets drive and that the regression test
// replays: each takes arbitrary bytes, feeds them through the same code the
// program runs, and classifies what came out. An outcome that is not one the
// program documents comes back with `documented` false; the fuzz targets
// treat that as a finding, the replay test as a failure.
//
// Every file an entry reads or writes lies in one temporary folder made for
// the process (FixtureDir), which also holds the fixed include files, lists
// and header files that the inputs may name.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "comments/Un_CommentParser.h"
#include "driver/Un_Main.h"
#include "html/Un_HTMLDocGen.h"
#include "html/html_text.h"
#include "languages/Un_Languages.h"
#include "lexer/Un_DelphiLexAn.h"
#include "parser/Un_DelphiParser.h"
#include "platform/platform.h"

namespace fuzz_entry {

struct Outcome {
  /// "unit", "none", "error", "comment", "finished", "stopped", "run", "stop".
  std::string kind;
  /// The unit's name, the message, or whatever else tells this run apart.
  std::string detail;
  bool documented = true;
};

namespace detail {

inline void WriteFixture(const std::string& path, std::string_view bytes) {
  if (!platform::WriteWholeFile(path, bytes)) {
    std::fprintf(stderr, "fuzz fixture: cannot write %s\n", path.c_str());
    std::abort();
  }
}

inline void MakeDirectory(const std::string& path) {
  if (!platform::CreateDirectories(path)) {
    std::fprintf(stderr, "fuzz fixture: cannot create %s\n", path.c_str());
    std::abort();
  }
}

/// Removes `path` with everything below it; symbolic links are removed, not
/// followed.
inline void RemoveTree(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* dir = opendir(path.c_str())) {
      std::vector<std::string> names;
      while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(dir);
      for (const std::string& name : names) RemoveTree(path + "/" + name);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

/// Owns the process's temporary folder and removes it at exit.
class Fixture {
 public:
  Fixture() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/corvane-fuzz.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("fuzz fixture: mkdtemp");
      std::abort();
    }
    root_ = pattern + "/";
    Populate();
  }
  ~Fixture() { RemoveTree(root_.substr(0, root_.size() - 1)); }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  const std::string& Root() const { return root_; }

 private:
  void Populate() {
    // Include files for the lexer: plain, chained, self-including, mutually
    // including, with open conditional blocks, a byte-order mark, a NUL, and
    // in a sub-folder found only through the include path.
    MakeDirectory(root_ + "src");
    MakeDirectory(root_ + "inc/deeper");
    WriteFixture(root_ + "src/defs.inc", "{$DEFINE FROM_INC}\nconst IncConst = 1;\n");
    WriteFixture(root_ + "src/chain.inc", "{$I defs.inc}\ntype TChained = integer;\n");
    WriteFixture(root_ + "src/self.inc", "{$I self.inc}\n");
    WriteFixture(root_ + "src/ping.inc", "{$I pong.inc}\n");
    WriteFixture(root_ + "src/pong.inc", "{$I ping.inc}\n");
    WriteFixture(root_ + "src/open.inc", "{$IFDEF FROM_INC}\nvar Opened: integer;\n");
    WriteFixture(root_ + "src/close.inc", "{$ENDIF}\n");
    WriteFixture(root_ + "src/empty.inc", "");
    WriteFixture(root_ + "src/bom.inc", "\xEF\xBB\xBF{ bom } procedure FromBom;\n");
    WriteFixture(root_ + "src/nul.inc", std::string("type TBeforeNul = byte;\0type TAfter = word;\n", 43));
    WriteFixture(root_ + "src/class.inc", "  TIncluded = class\n  public\n    procedure Run;\n  end;\n");
    WriteFixture(root_ + "src/Mixed.Inc", "{** A documented constant. } const Mixed = 'm';\n");
    WriteFixture(root_ + "inc/path.inc", "{$IF DEFINED(FROM_INC) and (FPC_VERSION >= 3)} const Path = 2; {$IFEND}\n");
    WriteFixture(root_ + "inc/deeper/deep.inc", "{$I ../path.inc}\n");
    WriteFixture(root_ + "inc/unit.inc", "unit Included; interface implementation end.\n");
    MakeDirectory(root_ + "src/folder.inc");  // a directory under an include file's name

    // Files the command line may name: source files, lists, symbols, header
    // and footer, a contents description, and a folder.
    MakeDirectory(root_ + "cmd/sub");
    WriteFixture(root_ + "cmd/a.pas", "unit a; interface uses b; implementation end.\n");
    WriteFixture(root_ + "cmd/b.pas", "unit b; interface const B = 1; implementation end.\n");
    WriteFixture(root_ + "cmd/sub/c.pas", "program c;\n");
    WriteFixture(root_ + "cmd/list.txt", "a.pas\r\nb.pas\n\nsub/c.pas\nmissing.pas");
    WriteFixture(root_ + "cmd/defs.txt", "ONE\nTwo\r\n\nthree");
    WriteFixture(root_ + "cmd/head.html", "<b>head</b>");
    WriteFixture(root_ + "cmd/foot.html", "");
    WriteFixture(root_ + "cmd/toc.txt", "Start=a.html\n Units=@Units\n");

    MakeDirectory(root_ + "out");
  }

  std::string root_;
};

/// Changes into `directory` for its scope, so that names relative to the
/// working directory resolve inside the fixture.
class ScopedDirectory {
 public:
  explicit ScopedDirectory(const std::string& directory) : previous_(platform::CurrentDirectory()) {
    if (chdir(directory.c_str()) != 0) {
      std::perror("fuzz fixture: chdir");
      std::abort();
    }
  }
  ~ScopedDirectory() {
    if (chdir(previous_.c_str()) != 0) std::perror("fuzz fixture: chdir back");
  }
  ScopedDirectory(const ScopedDirectory&) = delete;
  ScopedDirectory& operator=(const ScopedDirectory&) = delete;

 private:
  std::string previous_;
};

inline bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

inline bool Contains(std::string_view text, std::string_view piece) { return text.find(piece) != std::string_view::npos; }

inline char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

/// True when `bytes` hold `word` right after a "/" or "\" (ASCII case
/// ignored): the lexer upper-cases include names and matches them ignoring
/// case, and reads "\" as "/".
inline bool NamesSystemFolder(std::string_view bytes, std::string_view word) {
  for (std::size_t i = 0; i + word.size() < bytes.size(); ++i) {
    if (bytes[i] != '/' && bytes[i] != '\\') continue;
    bool same = true;
    for (std::size_t k = 0; k < word.size() && same; ++k) same = FoldAscii(bytes[i + 1 + k]) == word[k];
    if (same) return true;
  }
  return false;
}

/// The generator with the page writers the entries drive on their own.
class FuzzGenerator : public THTMLDocGenerator {
 public:
  using THTMLDocGenerator::THTMLDocGenerator;
  using THTMLDocGenerator::WriteHtmlHelpFiles;
  using THTMLDocGenerator::WriteUnits;
};

/// Messages of the code under test: counted, not shown.
inline Diagnostics& Silent() {
  static Diagnostics silent([](std::string_view) {});
  return silent;
}

/// A small documented unit: a class with every kind of member, a routine,
/// a type, a constant and a variable.
constexpr std::string_view kModelUnit =
    "unit Model;\n"
    "{* The model unit. @author Someone }\n"
    "interface\n"
    "uses Other;\n"
    "type\n"
    "  {* A widget. @see TWidget.Show }\n"
    "  TWidget = class(TObject)\n"
    "  private\n"
    "    FCount: Integer;\n"
    "  public\n"
    "    {* Shows it. @param Mode how }\n"
    "    procedure Show(Mode: Integer);\n"
    "    constructor Create;\n"
    "    property Count: Integer read FCount;\n"
    "  end;\n"
    "  TKind = (kOne, kTwo);\n"
    "const\n"
    "  {* The limit. }\n"
    "  Limit = 10;\n"
    "var\n"
    "  Current: TWidget;\n"
    "{* Starts. @raises EStart when not ready @return nothing }\n"
    "procedure Start;\n"
    "implementation\n"
    "end.\n";

inline std::unique_ptr<TFile> ParseModelUnit() {
  std::vector<std::string> include_paths;
  TConditionalSymbols defines;
  auto lexer = std::make_unique<TDelphiLexAn>("Model.pas", TSourceText{std::string(kModelUnit)}, include_paths,
                                              defines, true);
  TDelphiParser parser(std::move(lexer), Silent());
  std::unique_ptr<TFile> unit = parser.Parse();
  unit->SourceFileName = "Model.pas";
  return unit;
}

}  // namespace detail

inline const std::string& FixtureDir() {
  static const detail::Fixture fixture;
  return fixture.Root();
}

// ---- Lexer and declaration parser -------------------------------------------

/// Inputs that could make the lexer read a system folder (/proc/kcore is a
/// "regular file" of many terabytes) are not run: the fuzzer is to explore
/// the analyser, not the machine.
inline bool ParserInputIsSafe(std::string_view bytes) {
  for (std::string_view folder : {"proc", "sys", "dev"}) {
    if (detail::NamesSystemFolder(bytes, folder)) return false;
  }
  return true;
}

/// The bytes as the content of src/Fuzz.pas, parsed as the driver parses a
/// source file: with the fixture's include folder, one predefined symbol,
/// and private members removed afterwards.
inline Outcome RunParser(std::string_view bytes) {
  const std::string& root = FixtureDir();
  detail::ScopedDirectory in_fixture(root);
  const std::string file_name = root + "src/Fuzz.pas";
  const std::vector<std::string> include_paths = {root + "inc/"};
  TConditionalSymbols defines = {"FUZZ"};
  Outcome outcome;
  try {
    auto lexer = std::make_unique<TDelphiLexAn>(file_name, TSourceText{std::string(bytes)}, include_paths, defines,
                                                true);
    TDelphiParser parser(std::move(lexer), detail::Silent());
    // The source texts of --verbatim are kept too: they must change nothing.
    parser.KeepVerbatim();
    std::unique_ptr<TFile> unit = parser.Parse();
    if (!unit) return {"none", {}, true};
    unit->RemovePrivateMembers();
    outcome = {"unit", unit->Name.str(), !unit->Name.empty()};
  } catch (const ESourceError& error) {
    // The file being read (the main file or an include file as found), ": ",
    // the reason; for syntax and parser errors CR LF, "At: " and the excerpt.
    const std::string_view message = error.what();
    const std::string_view reason = error.Reason();
    const bool named = detail::StartsWith(message, error.Place().File + ": ") && error.Place().Line > 0 &&
                       error.Place().Column > 0;
    bool known = false;
    if (dynamic_cast<const ESyntaxError*>(&error) != nullptr || dynamic_cast<const EDelphiParser*>(&error) != nullptr) {
      known = detail::Contains(message, "\r\nAt: ");
    } else if (dynamic_cast<const EConvertError*>(&error) != nullptr) {
      known = detail::StartsWith(reason, "'") && reason.ends_with("' is not a valid integer value");
    } else if (dynamic_cast<const EDelphiLexAn*>(&error) != nullptr) {
      known = reason.ends_with(" coudn't be opened") || reason.ends_with(" includes itself") ||
              detail::Contains(reason, " is nested more than ");
    }
    // A message directive met before the failure says it instead.
    known = known || detail::StartsWith(reason, "User defined: ");
    outcome = {"error", std::string(reason), named && known};
  }
  return outcome;
}

// ---- Comment parser and comment rendering ------------------------------------

namespace detail {

/// `raw` as the comment of a unit, a class, a method and a constant of the
/// small model, whose unit and class pages are then written (links resolved,
/// text rendered). True when the unit got a parsed comment.
inline bool RenderInModel(const std::string& raw, const TCommentOptions& options = {}) {
  const std::string out = FixtureDir() + "out/comment/";
  MakeDirectory(out);
  TFileList units;
  units.Add(ParseModelUnit());
  TFile* unit = units.GetFile(0);
  TCIO* widget = unit->GetCIO(0);
  for (TItem* item : std::initializer_list<TItem*>{unit, widget, widget->Methods->GetItem(0), unit->Constants->GetItem(0)}) {
    item->SetRawDescription(*unit->Texts, raw);
  }
  TGeneratorSettings settings;
  settings.OutputDir = out;
  settings.ProjectName = "Fuzz";
  settings.Comments = options;
  FuzzGenerator generator(std::move(settings), Silent());
  generator.Units = &units;
  generator.AssignLinks();
  generator.WriteUnits(2);
  return unit->Description() != nullptr;
}

/// The pairing that the pages rely on: one text entry per name.
inline bool SectionsPaired(const TComment& comment) {
  auto paired = [](const auto& names, const auto& texts) {
    return names.has_value() == texts.has_value() && (!names || names->size() == texts->size());
  };
  return paired(comment.ParamNames, comment.ParamTexts) && paired(comment.RaisesNames, comment.RaisesTexts);
}

/// Every opening block item of `list` closed by its own closing item, in
/// order (the pages nest them as they come).
inline bool BlocksNested(const TTextList* list) {
  if (list == nullptr) return true;
  std::vector<TTextItemKind> open;
  for (const TTextItem& item : list->All()) {
    switch (item.Kind) {
      case tiListOpen: case tiItemOpen: case tiQuoteOpen: case tiTableOpen: case tiRowOpen: case tiCellOpen:
        open.push_back(item.Kind);
        break;
      case tiListClose: case tiItemClose: case tiQuoteClose: case tiTableClose: case tiRowClose: case tiCellClose:
        // Each closing kind follows its opening kind in the enumeration.
        if (open.empty() || open.back() + 1 != item.Kind) return false;
        open.pop_back();
        break;
      default:
        break;
    }
  }
  return open.empty();
}

inline bool AllBlocksNested(const TComment& comment) {
  bool nested = BlocksNested(comment.Description.get()) && BlocksNested(comment.Note.get());
  for (const auto* lists : {&comment.Authors, &comment.ParamTexts, &comment.RaisesTexts, &comment.Returns}) {
    if (!*lists) continue;
    for (const auto& list : **lists) nested = nested && BlocksNested(list.get());
  }
  return nested;
}

/// What the pages of the small model hold that a comment must never put
/// there: a script element, or a link to an address of another scheme than
/// http, https and mailto.
inline std::string InjectedMarkup() {
  for (const char* name : {"Model.html", "TWidget.html"}) {
    std::string page;
    if (!platform::ReadWholeFile(FixtureDir() + "out/comment/" + name, page)) return std::string("no page ") + name;
    std::string lower;
    for (char c : page) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    if (lower.find("<script") != std::string::npos) return "<script";
    for (std::size_t at = lower.find("href=\""); at != std::string::npos; at = lower.find("href=\"", at + 1)) {
      const std::size_t end = lower.find('"', at + 6);
      const std::string address = page.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
      if (!IsSafeAddress(address)) return "href " + address;
    }
  }
  return {};
}

}  // namespace detail

/// The bytes as a documentation comment: parsed on their own, then as the
/// comment of the small model's items with their pages written.
inline Outcome RunComment(std::string_view bytes) {
  Outcome outcome;
  const std::unique_ptr<TComment> alone = TCommentParser::ParseComment(bytes);
  outcome.kind = alone ? "comment" : "none";
  // The parse inside the model must agree with the parse alone.
  outcome.documented = detail::RenderInModel(std::string(bytes)) == (alone != nullptr);
  return outcome;
}

// ---- "///" blocks -------------------------------------------------------------

/// The bytes as the lines of a "///" block: each line written after "/// "
/// in front of a routine of a unit read with XML documentation on, which
/// must give the routine exactly those lines as its comment; then the block
/// is read (XML or tag syntax) and rendered in the small model.
inline Outcome RunXmlDoc(std::string_view bytes) {
  Outcome outcome;
  std::string source = "unit X; interface\n";
  std::string expected = "/";
  for (std::size_t start = 0;;) {
    const std::size_t lf = bytes.find('\n', start);
    std::string_view line = bytes.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    source += "/// ";
    source += line;
    source += '\n';
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (start > 0) expected += '\n';
    expected += ' ';
    expected += line;
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  source += "procedure P;\nimplementation end.\n";

  // A NUL ends a source text, so such blocks are only read, not lexed.
  if (bytes.find('\0') == std::string_view::npos) {
    std::vector<std::string> include_paths;
    TConditionalSymbols defines;
    auto lexer = std::make_unique<TDelphiLexAn>("X.pas", TSourceText{source}, include_paths, defines, true,
                                                TLexOptions{.XmlDoc = true});
    TDelphiParser parser(std::move(lexer), detail::Silent());
    const std::unique_ptr<TFile> unit = parser.Parse();
    const TItem* routine = unit && unit->FuncsProcs && unit->FuncsProcs->Count() == 1 ? unit->FuncsProcs->GetItem(0)
                                                                                     : nullptr;
    if (routine == nullptr || routine->RawDescription().str() != expected) {
      return {"block", routine ? routine->RawDescription().str() : "no routine", false};
    }
  }

  const std::unique_ptr<TComment> alone = TCommentParser::ParseComment(expected);
  outcome.kind = alone ? "comment" : "none";
  outcome.documented = (!alone || detail::SectionsPaired(*alone)) &&
                       detail::RenderInModel(expected) == (alone != nullptr);
  return outcome;
}

// ---- Markdown -----------------------------------------------------------------

/// The bytes as a comment read as Markdown: after a first byte that picks
/// the form (odd: a "///" block, even: a star comment), the rest is the
/// comment's text. Read on its own, then in the small model with its pages
/// written: the two agree, names and texts pair, blocks nest, and the pages
/// hold no markup the comment brought.
inline Outcome RunMarkdown(std::string_view bytes) {
  if (bytes.empty()) return {"none", "", true};
  const std::string raw = std::string((bytes[0] & 1) ? "/" : "*") + std::string(bytes.substr(1));
  const TCommentOptions options{.AsWritten = true, .Markdown = true};
  const std::unique_ptr<TComment> alone = TCommentParser::ParseComment(raw, options, nullptr);
  Outcome outcome{alone ? "comment" : "none", "", true};
  if (alone && !(detail::SectionsPaired(*alone) && detail::AllBlocksNested(*alone))) {
    return {"comment", "sections unpaired or blocks unnested", false};
  }
  if (detail::RenderInModel(raw, options) != (alone != nullptr)) return {outcome.kind, "model disagrees", false};
  outcome.detail = detail::InjectedMarkup();
  outcome.documented = outcome.detail.empty();
  return outcome;
}

// ---- HtmlHelp contents description ------------------------------------------

/// The bytes as the -C contents description of an HtmlHelp run over the
/// small model: the contents, index and project files and the legend page
/// are written. Either all four are written and the contents file is
/// complete, or an invalid level stopped after the contents file.
inline Outcome RunContents(std::string_view bytes) {
  const std::string out = FixtureDir() + "out/help/";
  detail::RemoveTree(out.substr(0, out.size() - 1));
  detail::MakeDirectory(out);
  const std::string contents = FixtureDir() + "out/contents.txt";
  detail::WriteFixture(contents, bytes);

  TFileList units;
  units.Add(detail::ParseModelUnit());
  TGeneratorSettings settings;
  settings.OutputDir = out;
  settings.ProjectName = "Fuzz";
  settings.HtmlHelp = true;
  settings.ContentsFile = contents;
  detail::FuzzGenerator generator(std::move(settings), detail::Silent());
  generator.Units = &units;
  generator.AssignLinks();
  generator.WriteHtmlHelpFiles();

  std::string hhc;
  const bool has_contents = platform::ReadWholeFile(out + "Fuzz.hhc", hhc);
  const bool finished = hhc.ends_with("</BODY>\r\n</HTML>\r\n");
  const bool has_rest = platform::FileExists(out + "Fuzz.hhk") && platform::FileExists(out + "Fuzz.hhp") &&
                        platform::FileExists(out + "Legend.html");
  const bool has_none_of_rest = !platform::FileExists(out + "Fuzz.hhk") && !platform::FileExists(out + "Fuzz.hhp") &&
                                !platform::FileExists(out + "Legend.html");
  Outcome outcome;
  outcome.kind = finished ? "finished" : "stopped";
  outcome.detail = std::to_string(hhc.size()) + " bytes of contents";
  outcome.documented = has_contents && ((finished && has_rest) || (!finished && has_none_of_rest));
  return outcome;
}

// ---- Command line -----------------------------------------------------------

/// The bytes split at NUL bytes into an argument vector.
inline std::vector<std::string> SplitArguments(std::string_view bytes) {
  std::vector<std::string> arguments;
  if (bytes.empty()) return arguments;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nul = bytes.find('\0', start);
    arguments.emplace_back(bytes.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  return arguments;
}

/// Argument vectors whose files could lie outside the fixture are not run:
/// no "..", no absolute file name after a switch that reads its file while
/// the command line is read (-S, -d, -H, -F), and no absolute name with more
/// than its leading "/" (a pattern would list that folder). Everything else
/// names files of the fixture's cmd/ folder.
inline bool CommandLineIsSafe(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (detail::Contains(argument, "..")) return false;
    if (!argument.empty() && argument[0] == '/' && argument.find('/', 1) != std::string::npos) return false;
    if (argument.size() > 2 && argument[0] == '-' && detail::Contains("SdHhFf", argument.substr(1, 1)) &&
        argument[2] == '/')
      return false;
  }
  return true;
}

/// ParseCommandLine over the arguments, in the fixture's cmd/ folder. True
/// leaves at least one source file, a format and an output folder ending in
/// "/"; an unreadable list file leaves as std::runtime_error.
inline Outcome RunCommandLine(const std::vector<std::string>& arguments) {
  detail::ScopedDirectory in_fixture(FixtureDir() + "cmd");
  TCorvane corvane;
  Outcome outcome;
  try {
    const bool go_on = corvane.ParseCommandLine(arguments);
    if (go_on) corvane.CompleteSettings();
    outcome.kind = go_on ? "run" : "stop";
    outcome.detail = std::to_string(corvane.SourceFiles.size()) + " source files";
    if (go_on) {
      outcome.documented = !corvane.SourceFiles.empty() && corvane.OutputFormat != ofNone &&
                           corvane.OutputDir.ends_with("/");
    }
    for (const std::string& path : corvane.IncludePaths) outcome.documented = outcome.documented && path.ends_with("/");
  } catch (const std::runtime_error& error) {
    outcome = {"error", error.what(), detail::StartsWith(error.what(), "Could not read file \"")};
  }
  return outcome;
}

}  // namespace fuzz_entry
