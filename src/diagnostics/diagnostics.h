#pragma once
// Every message of a run, progress, warning or error, goes through one
// Diagnostics object that the run hands down to whatever prints. It counts
// the messages by severity, and the exit status follows from the counts,
// never from what a printed line begins with.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

/// Where a message points in the sources: a file as the run names it, and a
/// line and a column from 1.
struct SourcePosition {
  std::string File;
  uint32_t Line = 1;
  uint32_t Column = 1;
};

/// An error in one source file (the unit's own or one it includes) that ends
/// the reading of that unit. It knows where it happened and why; what() is
/// the classic text: the file, ": ", the reason, and for the errors that
/// show the text where they stopped, CR LF, "At: " and that excerpt.
class ESourceError : public std::runtime_error {
 public:
  ESourceError(SourcePosition place, std::string reason, std::string excerpt, bool shows_excerpt);
  const SourcePosition& Place() const { return place_; }
  const std::string& Reason() const { return reason_; }

 private:
  SourcePosition place_;
  std::string reason_;
};

/// What a message is: whether it shows, and what it counts toward.
enum class Severity : uint8_t {
  /// Shown in verbose runs only.
  kProgress,
  /// Always shown, counted nowhere: the banner, usage and help, the time
  /// line, coverage lines.
  kNote,
  /// About the command line or the writing (a default taken, an option that
  /// does not apply): never fails a run.
  kWarning,
  /// About the sources (the --warnings findings, a file that is no unit):
  /// fails a run under --werror.
  kSourceWarning,
  /// A source file that could not be documented: fails a run under --werror;
  /// the classic run goes on and succeeds with the units it could read.
  kUnitError,
  /// Something the run could not do: exit status 1.
  kError,
};
inline constexpr std::size_t kSeverityCount = 6;

class Diagnostics {
 public:
  /// Receives each line to show, without its line end.
  using Sink = std::function<void(std::string_view line)>;

  /// Prints to standard output.
  Diagnostics();
  explicit Diagnostics(Sink sink);
  Diagnostics(const Diagnostics&) = delete;
  Diagnostics& operator=(const Diagnostics&) = delete;

  /// Progress lines are shown (-v).
  void SetVerbose(bool verbose) { verbose_ = verbose; }
  bool Verbose() const { return verbose_; }
  /// Messages about a place in the sources are written as Free Pascal
  /// writes them, "File(line,col) Error: reason", so that an editor or a
  /// build log reader can jump to them (--warnings).
  void SetEditorForm(bool editor_form) { editor_form_ = editor_form; }
  bool EditorForm() const { return editor_form_; }

  void Progress(std::string_view line);
  void Note(std::string_view line);
  /// `line` is the whole text, "Warning: " included.
  void Warning(std::string_view line);
  /// `line` is the whole text, "Error" included.
  void Error(std::string_view line);
  /// A finding about the sources, always in the editor form:
  /// "File(line,col) Warning: text".
  void SourceWarning(const SourcePosition& at, std::string_view text);
  /// A message about a place in the sources (kSourceWarning or kUnitError):
  /// `classic` as the classic run writes it, or the editor form made of the
  /// place and `reason`.
  void AtSource(Severity severity, const SourcePosition& at, std::string_view reason, std::string_view classic);
  /// A source file that could not be documented because of `error`.
  void UnitFailed(const ESourceError& error);

  std::size_t Count(Severity severity) const { return counts_[static_cast<std::size_t>(severity)]; }
  /// 1 when an error was reported; with `werror` also when a source file
  /// could not be documented or a warning about the sources was reported.
  int ExitStatus(bool werror) const;

  /// "File(line,col) Error: reason" or "... Warning: reason".
  static std::string EditorLine(const SourcePosition& at, Severity severity, std::string_view reason);

 private:
  void Emit(Severity severity, std::string_view text);
  Sink sink_;
  bool verbose_ = false;
  bool editor_form_ = false;
  std::array<std::size_t, kSeverityCount> counts_{};
};
