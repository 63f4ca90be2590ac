#pragma once
// Parses Pascal text held in memory, for the tests of the parser: the whole
// parse is checked through the outline (support/outline.h).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "parser/Un_DelphiParser.h"

struct Parsing {
  std::vector<std::string> include_paths;
  TConditionalSymbols defines;
  bool quiet = true;
  /// Each declaration also keeps its text as the source writes it.
  bool verbatim = false;
  /// Records with more than fields are read as types of their own (--records).
  bool records = false;
  /// More lines after the outline of a parsed file (none when null).
  std::string (*details)(const TFile& unit) = nullptr;

  /// The parsed file; errors leave as exceptions.
  std::unique_ptr<TFile> Parse(std::string text, const std::string& name = "Test.pas");
  /// The outline (and details) of the parsed file, "<none>" when Parse
  /// returns none; errors leave as exceptions.
  std::string OutlineOf(std::string text);
  /// The same, or "<error> " and the message of the error parsing raised.
  std::string Describe(std::string text);
  /// Describe for a unit whose interface part is `declarations`, without its
  /// "unit T" line.
  std::string Interface(const std::string& declarations);
  /// The whole message of the exception that parsing `text` raises;
  /// "<no error>" when none.
  std::string ErrorOf(std::string text, const std::string& name = "Test.pas");
  /// Everything the parser prints to standard output while parsing `text`.
  std::string ProgressOf(std::string text);
};

struct Row {
  const char* source;
  const char* expected;
};

/// Checks the Interface of each row's source, each parsed as `setup` says.
void ExpectInterfaces(const std::vector<Row>& rows, const Parsing& setup = Parsing());

void WriteFile(const std::filesystem::path& path, const std::string& text);
