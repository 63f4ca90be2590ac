// Lists every documentation comment of a run with the place of the page that
// shows it, for tools/word_check.py to compare the words of each comment with
// the words on its page:
//
//   corvane_comments OUT ARGUMENTS...
//
// ARGUMENTS are those of a corvane run; the units are read as that run reads
// them and numbered as its pages number them (HTML output). OUT gets one
// record per declaration with a comment:
//
//   TARGET TAB KIND TAB LENGTH LF RAW LF
//
// TARGET is the page and anchor ("TNote.html#5", "Notes.html"), KIND how the
// comment is read ("classic", "lenient" for the lenient @tags, "xml"), RAW the
// comment as the lexer kept it, LENGTH bytes long.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "driver/Un_Main.h"
#include "html/Un_HTMLDocGen.h"
#include "comments/xml_doc.h"

namespace {

class TRecords {
 public:
  TRecords(std::ofstream& out, const TCommentOptions& options) : out_(out), options_(options) {}

  void Item(const TItem& item) { Item(item, item.LinkTarget().str()); }

  void Item(const TItem& item, const std::string& target) {
    const std::string_view raw = item.RawDescription();
    if (raw.empty()) return;
    const bool block = raw[0] == '/';
    const char* kind = block && HoldsXmlDocTag(raw.substr(1)) ? "xml" : block || options_.Markdown ? "lenient" : "classic";
    out_ << target << '\t' << kind << '\t' << raw.size() << '\n' << raw << '\n';
  }

  void List(const TItemList* list) {
    if (list == nullptr) return;
    for (const TItem& item : *list) Item(item);
  }

  /// A record's variant part, shown in its section of the record's page.
  void VariantPart(const TCIO& record) {
    if (record.VariantPart) Item(*record.VariantPart, record.LinkTarget() + "#" + std::string(anchors::kVariantPart));
  }

 private:
  std::ofstream& out_;
  TCommentOptions options_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: corvane_comments OUT ARGUMENTS...\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 2;
  }
  try {
    TCorvane corvane;
    if (!corvane.ParseCommandLine(std::vector<std::string>(argv + 2, argv + argc))) return 2;
    corvane.CompleteSettings();
    corvane.LoadUnits();
    TGeneratorSettings settings;
    settings.Comments = TCommentOptions{.AsWritten = corvane.Extensions.Verbatim, .Markdown = corvane.Extensions.Markdown};
    settings.Records = corvane.Extensions.Records;
    Diagnostics silent([](std::string_view) {});
    THTMLDocGenerator generator(settings, silent);
    generator.Units = &corvane.Units;
    generator.AssignLinks();
    TRecords records(out, settings.Comments);
    for (TFile& unit : corvane.Units) {
      records.Item(unit);
      records.List(unit.Constants.get());
      records.List(unit.Variables.get());
      records.List(unit.Types.get());
      records.List(unit.FuncsProcs.get());
      unit.ForEachCIO([&records](const TCIO& cio) {
        // A nested type is among its owner's types.
        if (!cio.IsNested()) records.Item(cio);
        records.List(cio.Fields.get());
        records.List(cio.Methods.get());
        records.List(cio.Properties.get());
        records.List(cio.Constants.get());
        records.List(cio.Types.get());
        records.VariantPart(cio);
      });
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
  return out ? 0 : 1;
}
