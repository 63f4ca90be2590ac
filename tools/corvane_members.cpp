// Lists the class-like types of units and their members as the parser reads
// them, one line each, for tools/member_oracle.py to compare with makeskel:
//
//   corvane_members LIST [-Idir ...] [-DSYMBOL ...]
//
// LIST names one source file per line. Each unit is read on its own, with only
// the given symbols defined, as --records reads it, and private members are
// kept. Output, per listed file:
//
//   file PATH
//   class NAME KIND               (KIND: class, interface, object, dispinterface,
//                                  record; a nested type's NAME is dotted,
//                                  TOuter.TInner)
//   member CLASS.NAME field|method|operator|property|variant
//   error MESSAGE                 (the unit failed; its first line)
//
// A variant member is a name a record's variant part declares (its tag and
// the fields of its variants), outside records nested in it.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Un_DelphiClasses.h"
#include "parser/Un_DelphiParser.h"

namespace {

const char* const kCIOKinds[] = {"class", "dispinterface", "interface", "object", "record"};

void ListMembers(std::string& out, std::string_view cio_name, const TItemList* list, const char* kind) {
  if (list == nullptr) return;
  for (const TItem& item : *list) {
    out += "member ";
    out += cio_name;
    out += '.';
    out += item.Name.str();
    out += ' ';
    const auto* routine = dynamic_cast<const TMethod*>(&item);
    out += routine != nullptr && routine->RoutineKind == rkOperator ? "operator" : kind;
    out += '\n';
  }
}

void ListVariantNames(std::string& out, std::string_view cio_name, const TCIO& cio) {
  if (!cio.VariantPart || cio.VariantPart->Tokens == nullptr) return;
  const std::string_view text = cio.VariantPart->FullDeclaration;
  int records = 0;
  for (const TDeclSpan& span : cio.VariantPart->Tokens->Spans()) {
    const std::string_view word = text.substr(span.Offset, span.Length);
    if (span.Role == trKeyword && word == "record") ++records;
    if (span.Role == trKeyword && word == "end") --records;
    if (span.Role == trDeclaredName && records == 0)
      out += "member " + std::string(cio_name) + '.' + std::string(word) + " variant\n";
  }
}

void DescribeCIO(std::string& out, const std::string& name, const TCIO& cio) {
  out += "class " + name + ' ' + kCIOKinds[cio.CIOType] + '\n';
  ListMembers(out, name, cio.Fields.get(), "field");
  ListMembers(out, name, cio.Methods.get(), "method");
  ListMembers(out, name, cio.Properties.get(), "property");
  ListVariantNames(out, name, cio);
  if (!cio.Types) return;
  for (const TItem& type : *cio.Types) {
    if (const auto* nested = dynamic_cast<const TCIO*>(&type)) DescribeCIO(out, name + '.' + nested->Name.str(), *nested);
  }
}

std::string Describe(const TFile& unit) {
  std::string out;
  if (unit.CIOs == nullptr) return out;
  for (const TCIO& cio : *unit.CIOs) DescribeCIO(out, cio.Name.str(), cio);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: corvane_members LIST [-Idir ...]\n");
    return 2;
  }
  std::ifstream list(argv[1]);
  if (!list) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  std::vector<std::string> include_paths;
  std::vector<std::string> symbols;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("-I", 0) == 0) include_paths.push_back(arg.substr(2));
    if (arg.rfind("-D", 0) == 0) symbols.push_back(arg.substr(2));
  }
  Diagnostics quiet;
  std::string path;
  while (std::getline(list, path)) {
    if (!path.empty() && path.back() == '\r') path.pop_back();
    if (path.empty()) continue;
    std::string out = "file " + path + '\n';
    try {
      TConditionalSymbols defines = symbols;
      TDelphiParser parser(path, include_paths, defines, quiet);
      parser.ReadRecords();
      parser.KeepAllRoles();
      std::unique_ptr<TFile> unit = parser.Parse();
      if (unit) out += Describe(*unit);
    } catch (const std::exception& error) {
      std::string message = error.what();
      message = message.substr(0, message.find_first_of("\r\n"));
      out += "error " + message + '\n';
    }
    std::cout << out;
  }
  return 0;
}
