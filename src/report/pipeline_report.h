#pragma once
// What a build pipeline asks of a run besides the pages: warnings in Free
// Pascal's message format, documentation coverage, and the exit status they
// decide. Nothing here changes what is written.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comments/Un_CommentParser.h"
#include "diagnostics/diagnostics.h"
#include "model/Un_DelphiClasses.h"
#include "platform/platform.h"

/// The kinds of --warnings, one bit each.
enum TWarningKind : uint8_t {
  wkUndocumented = 1,
  wkComments = 2,
  wkReferences = 4,
  wkParams = 8,
};
inline constexpr uint8_t kAllWarningKinds = wkUndocumented | wkComments | wkReferences | wkParams;

/// The percent of --fail-under: a number from 0 to 100; none otherwise.
std::optional<double> ParsePercent(std::string_view text);

/// The kinds named by a comma-separated list ("undocumented,params"); none
/// when a name is unknown or the list names nothing.
std::optional<uint8_t> ParseWarningKinds(std::string_view list);

/// The settings of the pipeline options; all off by default.
struct TPipelineSettings {
  /// The kinds of warnings to print; 0: --warnings not given.
  uint8_t WarningKinds = 0;
  bool Coverage = false;
  /// --fail-under: the least total coverage in percent.
  std::optional<double> FailUnder;
  /// The value of --fail-under as written, for its message.
  std::string FailUnderText;
  bool Werror = false;
  /// --json: the file the model is written to; empty for none.
  std::string JsonFile;

  bool AnyReport() const { return WarningKinds != 0 || Coverage || FailUnder; }
};

/// Setting a pipeline option from the command line.
enum class TOptionResult : uint8_t { kApplied, kUnknown, kNeedsValue, kInvalidValue };
/// Applies the long option `name` (without dashes) with `value` (none when
/// the argument has no "=") to `settings`.
TOptionResult ApplyPipelineOption(TPipelineSettings& settings, std::string_view name,
                                  std::optional<std::string_view> value);

/// One warning: the declaration it is about, where it points (the
/// declaration, or the comment that holds a reference) and its text.
struct TFinding {
  const TItem* Item = nullptr;
  TSourcePlace Place;
  std::string Text;
};

/// The findings of a run.
struct TFindings {
  /// The store of the model, whose file names the items' places index.
  std::shared_ptr<const TTextStore> Files;
  /// Sorted by file, line and column.
  std::vector<TFinding> WithText;
  /// The units whose declarations without documentation are reported (none
  /// when they are not): found file by file as the lines are printed, most
  /// of a large model's declarations are never listed all at once.
  const TFileList* Undocumented = nullptr;
  /// Calls `print` with the place and text of every warning in order; at
  /// one place, the findings with a text come first.
  void ForEachLine(const std::function<void(const SourcePosition&, std::string_view)>& print) const;
};

/// "Unit.Name", "Unit.Class.Member", or the unit's own name.
std::string QualifiedName(const TItem& item);
/// QualifiedName with each part shortened as messages show names.
std::string MessageQualifiedName(const TItem& item);
/// The word for the kind of declaration: unit, class, interface, object,
/// dispinterface, record, method, field, property, function, procedure,
/// type, constant or variable. `list_word` is the word of the unit's or
/// class's list that holds the item ("constant", "variable", "type"), empty
/// for the others.
std::string_view KindWord(const TItem& item, std::string_view list_word);

/// What is wrong with the reference `written` in the documentation of an
/// item, which the finished model resolved to `resolved` ("empty cref",
/// "reference "X" names nothing documented"), without the declaration's
/// name; empty when it names a documented declaration. `cref`: written in
/// XML documentation, and read as CrefTarget reads it.
std::string ReferenceProblem(const TItem* resolved, std::string_view written, bool cref);

/// The documentation coverage of one unit, or of all.
struct TCoverage {
  std::string Unit;
  int Documented = 0;
  int Total = 0;
  double Percent() const { return Total == 0 ? 100.0 : 100.0 * Documented / Total; }
};

/// Reads a finished model.
class TPipelineReport {
 public:
  /// `comments`: how the run read the comments (ignored ones are read again
  /// to say why).
  TPipelineReport(const TFileList& units, const TCommentOptions& comments) : units_(units), comments_(comments) {}

  /// The findings of the kinds in `kinds`, sorted by file, line, column.
  TFindings Findings(uint8_t kinds) const;
  /// One entry per unit in unit order, then the total (Unit "total").
  std::vector<TCoverage> Coverage() const;

  /// "Coverage: U 2/3 (66.7%)".
  static std::string FormatCoverage(const TCoverage& coverage);
  /// The percent with one decimal and a point, as the coverage lines show it.
  static std::string FormatPercent(double percent);

 private:
  void Check(const TItem& item, uint8_t kinds, TFindings& findings) const;
  const TFileList& units_;
  const TCommentOptions& comments_;
};

/// Prints the warnings and the coverage lines the settings ask for to
/// `messages`; returns the total coverage.
struct TReportOutcome {
  double TotalPercent = 100.0;
};
TReportOutcome PrintPipelineReport(const TPipelineSettings& settings, const TFileList& units,
                                   const TCommentOptions& comments, Diagnostics& messages,
                                   platform::OutputBudget& budget);
/// After the pages are written: the --fail-under error when the coverage
/// is below it.
void FinishPipelineReport(const TPipelineSettings& settings, const TReportOutcome& outcome, Diagnostics& messages);
