/*
 * Implements the Parsing fixture. Parse builds a lexer and parser from the fixture's fields for
 * one text, and the other methods wrap it, turning the result into an outline, an error message or
 * captured standard output. Each call gets its own Diagnostics, and quiet sets both the lexer flag
 * and how verbose the messages are.
 */
#include "support/parse_fixture.h"

#include <gtest/gtest.h>

#include <exception>
#include <fstream>

#include "platform/platform.h"
#include "support/outline.h"

std::unique_ptr<TFile> Parsing::Parse(std::string text, const std::string& name) {
  auto lexer = std::make_unique<TDelphiLexAn>(name, TSourceText{std::move(text)}, include_paths, defines, quiet);
  Diagnostics messages;
  messages.SetVerbose(!quiet);
  TDelphiParser parser(std::move(lexer), messages);
  if (verbatim) parser.KeepVerbatim();
  if (records) parser.ReadRecords();
  return parser.Parse();
}

std::string Parsing::OutlineOf(std::string text) {
  std::unique_ptr<TFile> unit = Parse(std::move(text));
  if (!unit) return "<none>";
  std::string outline = ::OutlineOf(*unit);
  if (details != nullptr) outline += details(*unit);
  return outline;
}

std::string Parsing::Describe(std::string text) {
  try {
    return OutlineOf(std::move(text));
  } catch (const std::exception& e) {
    return std::string("<error> ") + e.what();
  }
}

std::string Parsing::Interface(const std::string& declarations) {
  // The declarations are wrapped in a minimal unit named T, and only its "unit T" line is removed
  // from the result.
  const std::string outline = Describe("unit T;\ninterface\n" + declarations + "\nimplementation\n");
  const std::string header = "unit T\n";
  if (outline.compare(0, header.size(), header) != 0) return outline;
  return outline.substr(header.size());
}

std::string Parsing::ErrorOf(std::string text, const std::string& name) {
  try {
    Parse(std::move(text), name);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<no error>";
}

std::string Parsing::ProgressOf(std::string text) {
  testing::internal::CaptureStdout();
  try {
    Parse(std::move(text));
  } catch (const std::exception& e) {
    platform::FlushOutput();
    testing::internal::GetCapturedStdout();
    return std::string("<error> ") + e.what();
  }
  platform::FlushOutput();
  return testing::internal::GetCapturedStdout();
}

void ExpectInterfaces(const std::vector<Row>& rows, const Parsing& setup) {
  for (const Row& row : rows) {
    // The directives of one row must not change the symbols of the next.
    Parsing parsing = setup;
    EXPECT_EQ(parsing.Interface(row.source), row.expected) << "source: " << row.source;
  }
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // Binary mode writes the text byte for byte, without newline translation.
  std::ofstream out(path, std::ios::binary);
  out << text;
}
