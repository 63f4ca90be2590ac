// Throughput of the lexical analyser on a generated unit of typical shape:
// declarations, documentation comments, directives, strings and numbers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lexer/Un_DelphiLexAn.h"

namespace {

// Appends one class-and-constants block per loop, numbered by n, until the text reaches
// target_size, so names and numbers differ from block to block; lines end in CR LF.
std::string GeneratedUnit(std::size_t target_size) {
  std::string text = "unit Generated;\r\n\r\n{$IFDEF NEVER}{$DEFINE X}{$ENDIF}\r\ninterface\r\n\r\n"
                     "uses SysUtils, Classes;\r\n\r\ntype\r\n";
  // The size is checked before each block, so the result passes target_size by less than one block
  // plus the closing lines.
  for (int n = 0; text.size() < target_size; ++n) {
    const std::string id = std::to_string(n);
    text += "  {* A shape number " + id + " that draws itself.\r\n"
            "     @param(Canvas where it draws) }\r\n"
            "  TShape" + id + " = class(TPersistent)\r\n"
            "  private\r\n"
            "    FWidth, FHeight: Integer; // size in pixels\r\n"
            "    FName: string;\r\n"
            "  protected\r\n"
            "    procedure Paint(const Canvas: TCanvas; Scale: Double = 1.5); virtual; abstract;\r\n"
            "  public\r\n"
            "    (** Creates the shape. *)\r\n"
            "    constructor Create(AOwner: TComponent); override;\r\n"
            "    function Area: Int64; {$IFDEF DEBUG} inline; {$ENDIF}\r\n"
            "    property Width: Integer read FWidth write FWidth default $" + id + ";\r\n"
            "    property Name: string read FName stored False;\r\n"
            "  end;\r\n\r\n"
            "const\r\n"
            "  Caption" + id + " = 'It''s shape #" + id + "'#13#10;\r\n"
            "  Limits" + id + ": array[0..3] of Integer = (1, -2, 300, " + id + ");\r\n\r\n";
  }
  return text + "implementation\r\nend.\r\n";
}

void BM_LexUnit(benchmark::State& state) {
  // Built once, outside the timed loop, so generating the text never counts.
  const std::string unit = GeneratedUnit(4 * 1024 * 1024);
  const std::vector<std::string> include_paths;
  TConditionalSymbols defines;
  std::size_t tokens = 0;
  for (auto _ : state) {
    // The source is moved into the lexer below, so a fresh copy is made each iteration; pausing
    // keeps that copy out of the measured time.
    state.PauseTiming();
    TSourceText source{unit};
    state.ResumeTiming();
    TDelphiLexAn lex("Generated.pas", std::move(source), include_paths, defines, true);
    // The count includes every iteration, so the rate counter gives tokens per second of timed
    // run.
    while (lex.Token != tokEndOfInput) {
      lex.NextToken();
      ++tokens;
    }
    benchmark::DoNotOptimize(lex.Token);
  }
  // Each iteration lexes the whole unit once, so bytes processed is iterations times its size.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * unit.size()));
  state.counters["tokens"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LexUnit)->Unit(benchmark::kMillisecond);

void BM_KeywordToken(benchmark::State& state) {
  // A fixed mix of words; every word is looked up once per iteration, giving iterations times
  // fifteen lookups in all.
  const std::vector<std::string> words = {"begin",    "TShape",   "procedure", "Integer", "end",
                                          "property", "FWidth",   "read",      "const",   "Canvas",
                                          "override", "function", "x",         "Result",  "string"};
  for (auto _ : state)
    for (const std::string& word : words) benchmark::DoNotOptimize(KeywordToken(word));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
}
BENCHMARK(BM_KeywordToken);

}  // namespace

BENCHMARK_MAIN();
