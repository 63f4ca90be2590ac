/*
 * Implements the source-error type and the Diagnostics router. Every message passes through Emit,
 * which counts it by severity before deciding whether to show it. AtSource chooses the editor form
 * or the classic text by the editor-form flag, and UnitFailed feeds an ESourceError's place,
 * reason and what() into it. ExitStatus reads only the counts.
 */
#include "diagnostics/diagnostics.h"

#include <utility>

#include "platform/platform.h"

namespace {

// For example, file "a.pas", reason "bad" and no excerpt give "a.pas: bad".
std::string ClassicText(const SourcePosition& place, const std::string& reason, const std::string& excerpt,
                        bool shows_excerpt) {
  std::string text = place.File;
  text += ": ";
  text += reason;
  if (shows_excerpt) {
    text += "\r\nAt: ";
    text += excerpt;
  }
  return text;
}

}  // namespace

ESourceError::ESourceError(SourcePosition place, std::string reason, std::string excerpt, bool shows_excerpt)
    : std::runtime_error(ClassicText(place, reason, excerpt, shows_excerpt)),
      place_(std::move(place)),
      reason_(std::move(reason)) {}

Diagnostics::Diagnostics() : sink_([](std::string_view line) { platform::PrintLine(line); }) {}

Diagnostics::Diagnostics(Sink sink) : sink_(std::move(sink)) {}

void Diagnostics::Emit(Severity severity, std::string_view text) {
  // Counting comes before the verbose check, so Count(kProgress) includes progress lines that were
  // never shown.
  ++counts_[static_cast<std::size_t>(severity)];
  if (severity == Severity::kProgress && !verbose_) return;
  sink_(text);
}

void Diagnostics::Progress(std::string_view line) { Emit(Severity::kProgress, line); }
void Diagnostics::Note(std::string_view line) { Emit(Severity::kNote, line); }
void Diagnostics::Warning(std::string_view line) { Emit(Severity::kWarning, line); }
void Diagnostics::Error(std::string_view line) { Emit(Severity::kError, line); }

void Diagnostics::SourceWarning(const SourcePosition& at, std::string_view text) {
  // Unlike AtSource, this ignores the editor-form setting and always writes the editor form.
  Emit(Severity::kSourceWarning, EditorLine(at, Severity::kSourceWarning, text));
}

void Diagnostics::AtSource(Severity severity, const SourcePosition& at, std::string_view reason,
                           std::string_view classic) {
  if (editor_form_) {
    Emit(severity, EditorLine(at, severity, reason));
  } else {
    Emit(severity, classic);
  }
}

void Diagnostics::UnitFailed(const ESourceError& error) {
  AtSource(Severity::kUnitError, error.Place(), error.Reason(), error.what());
}

int Diagnostics::ExitStatus(bool werror) const {
  // Notes and kWarning never affect the status, even under werror.
  if (Count(Severity::kError) > 0) return 1;
  if (werror && (Count(Severity::kUnitError) > 0 || Count(Severity::kSourceWarning) > 0)) return 1;
  return 0;
}

// For example, {"u.pas", 3, 7} with kUnitError and "x" gives "u.pas(3,7) Error: x". Only
// kSourceWarning and kWarning print "Warning".
std::string Diagnostics::EditorLine(const SourcePosition& at, Severity severity, std::string_view reason) {
  std::string line = at.File;
  line += '(';
  line += std::to_string(at.Line);
  line += ',';
  line += std::to_string(at.Column);
  line += severity == Severity::kSourceWarning || severity == Severity::kWarning ? ") Warning: " : ") Error: ";
  // One message, one line: a reason that spans lines would hide its rest
  // from a reader that takes a line at a time.
  for (char c : reason) line += c == '\r' || c == '\n' ? ' ' : c;
  return line;
}
