/*
 * Tests the message sink by collecting every line it is given in a Shown helper. Each test then
 * checks what was printed alongside the per-severity counts and the exit status. Together they pin
 * down which severities change the exit status with and without werror, that progress lines are
 * counted even when hidden, and how unit errors look in the classic form and in the one-line
 * editor form "file(line,col) Severity: text".
 */
#include "diagnostics/diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Messages shown, one string per line given to the sink.
struct Shown {
  std::vector<std::string> lines;
  // The sink lambda holds the this pointer and appends to lines, which is declared first and so
  // already exists when messages is built. A Shown must stay where it was made, because a copy's
  // sink would still write into the original's lines.
  Diagnostics messages{[this](std::string_view line) { lines.emplace_back(line); }};
};

const SourcePosition kPlace{"inc/part.inc", 5, 3};

// Each row sends one message and reads the exit status both ways. Only Error gives 1 without
// werror; werror adds 1 for source warnings and failed units but not for notes, progress or
// warnings about settings.
TEST(Diagnostics, ExitStatusFollowsTheCountsNotTheText) {
  struct Row {
    const char* name;
    void (*report)(Diagnostics&);
    int status;
    int status_with_werror;
  };
  const Row rows[] = {
      {"nothing", [](Diagnostics&) {}, 0, 0},
      // A note or a unit's error whose text begins like an error of the run.
      {"note", [](Diagnostics& d) { d.Note("Error: looks like one"); }, 0, 0},
      {"progress", [](Diagnostics& d) { d.Progress("Error"); }, 0, 0},
      {"warning about the settings", [](Diagnostics& d) { d.Warning("Warning: No output format"); }, 0, 0},
      {"warning about the sources", [](Diagnostics& d) { d.SourceWarning(kPlace, "x is not documented"); }, 0, 1},
      {"unit that failed",
       [](Diagnostics& d) { d.UnitFailed(ESourceError(kPlace, "Declaration expected", "end;", true)); }, 0, 1},
      {"error of the run", [](Diagnostics& d) { d.Error("Error: Could not create file \"x\"."); }, 1, 1},
  };
  for (const Row& row : rows) {
    // A fresh Shown per row, so counts from earlier rows never leak into the status being checked.
    Shown shown;
    row.report(shown.messages);
    EXPECT_EQ(shown.messages.ExitStatus(false), row.status) << row.name;
    EXPECT_EQ(shown.messages.ExitStatus(true), row.status_with_werror) << row.name;
  }
}

TEST(Diagnostics, ProgressIsShownInVerboseRunsOnlyAndCountedAlways) {
  // The first progress line comes while the sink is not verbose, so it is counted but never
  // reaches lines; only the second is shown, yet the count is 2.
  Shown shown;
  shown.messages.Progress("Loading \"a.pas\"...");
  shown.messages.SetVerbose(true);
  shown.messages.Progress("Loading \"b.pas\"...");
  EXPECT_EQ(shown.lines, std::vector<std::string>{"Loading \"b.pas\"..."});
  EXPECT_EQ(shown.messages.Count(Severity::kProgress), 2u);
}

TEST(Diagnostics, UnitErrorsAreClassicOrInTheEditorForm) {
  // The last argument chooses whether what() appends "\r\nAt: " and the excerpt. The second error
  // passes false and an empty excerpt, so its text is only "file: reason".
  const ESourceError syntax(kPlace, "Syntax error: = expected.", "  Count: Integer;", true);
  const ESourceError open({"Main.pas", 12, 1}, "File ZEOS.INC coudn't be opened", "", false);
  EXPECT_EQ(std::string(syntax.what()), "inc/part.inc: Syntax error: = expected.\r\nAt:   Count: Integer;");
  EXPECT_EQ(std::string(open.what()), "Main.pas: File ZEOS.INC coudn't be opened");

  Shown shown;
  shown.messages.UnitFailed(syntax);
  // From here the sink prints the editor form, which puts the place in parentheses and drops the
  // excerpt. The count of 3 includes the classic line printed before the switch.
  shown.messages.SetEditorForm(true);
  shown.messages.UnitFailed(syntax);
  shown.messages.UnitFailed(open);
  shown.messages.SourceWarning(kPlace, "TFoo is not documented");
  EXPECT_EQ(shown.lines, (std::vector<std::string>{
                             "inc/part.inc: Syntax error: = expected.\r\nAt:   Count: Integer;",
                             "inc/part.inc(5,3) Error: Syntax error: = expected.",
                             "Main.pas(12,1) Error: File ZEOS.INC coudn't be opened",
                             "inc/part.inc(5,3) Warning: TFoo is not documented",
                         }));
  EXPECT_EQ(shown.messages.Count(Severity::kUnitError), 3u);
}

// An editor reads one line per message: line ends inside a reason (a message
// directive's text, say) must not split it.
TEST(Diagnostics, EditorLineKeepsAMessageOnOneLine) {
  // Each CR and each LF becomes one space, so CR LF gives two spaces and the message stays one
  // line: "two  lines here".
  EXPECT_EQ(Diagnostics::EditorLine({"a.pas", 1, 80}, Severity::kUnitError, "two\r\nlines\nhere"),
            "a.pas(1,80) Error: two  lines here");
  EXPECT_EQ(Diagnostics::EditorLine({"a.pas", 7, 2}, Severity::kSourceWarning, "w"), "a.pas(7,2) Warning: w");
}

}  // namespace
