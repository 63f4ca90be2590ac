/*
 * Builds a model for tests by parsing each unit's text with its own lexer and parser into Units,
 * then finishing it with TestPages as the page namer. Item resolves a dotted path by trying the
 * longest prefix that names a unit and walking the rest through declarations and members; Class,
 * Links and PathOf build on it. ReadRecords affects only the Unit calls made after it, since Unit
 * reads records_ while it parses.
 */
#include "support/model_fixture.h"

#include <stdexcept>
#include <vector>

#include "model/finish_model.h"
#include "parser/Un_DelphiParser.h"
#include "platform/text.h"

namespace test_support {

namespace {

// Page names used by Finish: a class-like type gets its own page named by its qualified type name,
// and any other item becomes an anchor, numbered by Number, on a page. The page is its owner
// type's page if it has an owner type, otherwise its unit's page; an item with neither gets a page
// named after itself.
class TestPages : public TPageNamer {
 public:
  std::string LinkTarget(TItem& item) override {
    if (dynamic_cast<TCIO*>(&item) != nullptr) return QualifiedTypeName(item) + ".html";
    // The owner type is checked before the unit, so a member lands on its class's page and not on
    // the unit's page.
    if (item.OwnerCIO() != nullptr) return item.OwnerCIO()->LinkTarget().str() + "#" + std::to_string(item.Number);
    if (item.OwnerUnit() != nullptr && dynamic_cast<TCIO*>(&item) == nullptr)
      return item.OwnerUnit()->LinkTarget().str() + "#" + std::to_string(item.Number);
    return item.Name.str() + ".html";
  }
};

}  // namespace

TestModel& TestModel::Unit(std::string source, bool verbatim) {
  static const std::vector<std::string> kNoPaths;
  TConditionalSymbols defines;
  auto lexer = std::make_unique<TDelphiLexAn>("Test.pas", TSourceText{std::move(source)}, kNoPaths, defines, true);
  Diagnostics messages;
  TDelphiParser parser(std::move(lexer), messages);
  // Parsed text goes into the model's shared text store rather than into a store of this parser's
  // own.
  parser.UseTextStore(Units.Texts());
  if (verbatim) parser.KeepVerbatim();
  if (records_) parser.ReadRecords();
  std::unique_ptr<TFile> unit = parser.Parse();
  // A parse that yields no unit is reported as invalid_argument, so a test cannot add an empty
  // unit by mistake.
  if (!unit) throw std::invalid_argument("not a unit");
  Units.Add(std::move(unit));
  return *this;
}

TestModel& TestModel::ReadRecords() {
  records_ = true;
  Units.RecordsDocumented = true;
  return *this;
}

TestModel& TestModel::Finish() {
  TestPages pages;
  FinishModel(Units, pages, {});
  return *this;
}

TItem& TestModel::Item(std::string_view path) {
  // The longest prefix that names a unit, then a declaration, then a member.
  for (std::size_t dot = path.size(); dot != std::string_view::npos; dot = dot == 0 ? std::string_view::npos : path.rfind('.', dot - 1)) {
    TFile* unit = Units.FindName(path.substr(0, dot));
    if (unit == nullptr) continue;
    if (dot == path.size()) return *unit;
    std::string_view rest = path.substr(dot + 1);
    std::size_t member_dot = rest.find('.');
    TItem* found = unit->FindDeclaration(rest.substr(0, member_dot));
    // Members, and the members of nested types, part by part.
    while (found != nullptr && member_dot != std::string_view::npos) {
      rest.remove_prefix(member_dot + 1);
      member_dot = rest.find('.');
      found = found->FindItem(rest.substr(0, member_dot));
    }
    // A failed lookup below a unit does not end the search; a shorter prefix that names another
    // unit still gets its turn.
    if (found != nullptr) return *found;
  }
  throw std::out_of_range("no item " + std::string(path));
}

TCIO& TestModel::Class(std::string_view path) {
  auto* cio = dynamic_cast<TCIO*>(&Item(path));
  if (cio == nullptr) throw std::out_of_range(std::string(path) + " is no class");
  return *cio;
}

// Builds the same form Item accepts: unit name, the owner's qualified type name, then the item
// name.
std::string TestModel::PathOf(const TItem* item) {
  if (item == nullptr) return "-";
  std::string path;
  if (item->OwnerUnit() != nullptr) path = item->OwnerUnit()->Name.str() + ".";
  if (item->OwnerCIO() != nullptr) path += QualifiedTypeName(*item->OwnerCIO()) + ".";
  return path + item->Name.str();
}

std::string TestModel::Links(std::string_view path) {
  const TItem& item = Item(path);
  if (item.Tokens == nullptr) return "<no tokens>";
  std::string out;
  // A reference's target is looked up by its count among reference spans only, and text between
  // spans is copied as written. Example: "X: TFoo;" with TFoo resolved gives "X:
  // [TFoo=>Shapes.TFoo];".
  item.ForEachDeclarationPart(item.Tokens->OfVerbatimText(), [&out](std::string_view text, const TDeclTokens* tokens) {
    std::size_t at = 0;
    std::size_t reference = 0;
    if (tokens != nullptr) {
      for (const TDeclSpan& span : tokens->Spans()) {
        if (span.Role != trReference) continue;
        out.append(text.substr(at, span.Offset - at));
        out.append("[").append(text.substr(span.Offset, span.Length)).append("=>");
        out.append(PathOf(tokens->Target(reference++))).append("]");
        at = span.Offset + span.Length;
      }
    }
    out.append(text.substr(at));
  });
  return out;
}

}  // namespace test_support
