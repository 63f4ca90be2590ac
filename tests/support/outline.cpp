/*
 * Renders a parsed unit as the outline text that outline.h shows. OutlineOf writes the unit line
 * and its uses, then each unit-level list through AppendUnitList, which hands class-like types to
 * AppendCIO. AppendCIO writes the type line and its member lists through AppendMembers, then
 * recurses into the nested types in its Types list, passing the dotted outer names down. The name
 * tables are indexed directly by the Visibility, MethodType and CIOType values, so their order
 * must follow those enumerations.
 */
#include "support/outline.h"

#include "model/Un_DelphiClasses.h"

namespace {

const char* const kVisibilityNames[] = {"public", "protected", "private", "published", "automated"};
const char* const kMethodTypeNames[] = {"constructor", "destructor", "routine"};
const char* const kCIOTypeNames[] = {"class", "dispinterface", "interface", "object", "record"};

// Only CR, LF, TAB, the backslash and the double quote are escaped; every other byte passes
// through. Example: say "hi" becomes "say \"hi\"".
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// Joins names with ", "; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

// An item with no description adds nothing, so a line without comments ends at its declaration
// text.
std::string CommentOf(const TItem& item) {
  return item.RawDescription().empty() ? std::string() : " comment=" + Quoted(item.RawDescription());
}

// Name, kind-specific details and the declaration text of one item.
std::string Describe(const TItem& item) {
  std::string line = item.Name.str();
  // Only methods get their method type and only properties their index and type, each field shown
  // only when not empty.
  if (const auto* method = dynamic_cast<const TMethod*>(&item)) {
    line += ' ';
    line += kMethodTypeNames[method->MethodType];
  }
  if (const auto* prop = dynamic_cast<const TProperty*>(&item)) {
    if (!prop->IndexDecl.empty()) line += " index=" + Quoted(prop->IndexDecl);
    if (!prop->PropType.empty()) line += " type=" + Quoted(prop->PropType);
  }
  std::string buffer;
  // The local buffer lives until this return expression is done, so any text Declaration builds in
  // it is still readable when quoted.
  return line + ' ' + Quoted(item.Declaration(buffer)) + CommentOf(item);
}

// `outer`: the names of the types a nested type is declared in, each
// followed by a dot; empty for a type of the unit.
void AppendCIO(std::string& out, const TFile& unit, const TCIO& cio, const std::string& outer = {});

// A null list prints nothing at all, while an existing empty list prints its heading with
// "(empty)".
void AppendUnitList(std::string& out, const TFile& unit, const char* heading, const TItemList* list) {
  if (list == nullptr) return;
  out += heading;
  out += ":";
  out += list->Empty() ? " (empty)\n" : "\n";
  for (const TItem& entry : *list) {
    const TItem* item = &entry;
    if (const auto* cio = dynamic_cast<const TCIO*>(item)) {
      AppendCIO(out, unit, *cio);
      continue;
    }
    out += "  ";
    // Unit-level items are expected to be public, so only a deviation is printed.
    if (item->Visibility != vsPublic) out += std::string(kVisibilityNames[item->Visibility]) + ' ';
    out += Describe(*item);
    // These markers flag broken invariants: a unit-level item must name this unit as its owner
    // unit and have no owner type.
    if (item->OwnerUnit() != &unit) out += " !owner-unit";
    if (item->OwnerCIO() != nullptr) out += " !owner-cio";
    out += '\n';
  }
}

// Members sit one level deeper than their type line, and each shows its visibility even when
// public.
void AppendMembers(std::string& out, const char* heading, const TItemList* list) {
  if (list == nullptr) return;
  out += "    ";
  out += heading;
  out += ":";
  out += list->Empty() ? " (empty)\n" : "\n";
  for (const TItem& entry : *list) {
    const TItem* item = &entry;
    out += "      ";
    out += kVisibilityNames[item->Visibility];
    out += ' ';
    out += Describe(*item);
    // Owners of members are set by link assignment, never by the parser.
    if (item->OwnerUnit() != nullptr || item->OwnerCIO() != nullptr) out += " !owner";
    out += '\n';
  }
}

void AppendCIO(std::string& out, const TFile& unit, const TCIO& cio, const std::string& outer) {
  out += "  ";
  out += kCIOTypeNames[cio.CIOType];
  out += ' ';
  out += outer;
  out += cio.Name;
  if (cio.Ancestors) out += "(" + Joined(*cio.Ancestors) + ")";
  if (cio.Visibility != vsPublic) out += std::string(" !") + kVisibilityNames[cio.Visibility];
  if (!cio.FullDeclaration.empty()) out += " declaration=" + Quoted(cio.FullDeclaration);
  out += CommentOf(cio);
  // Until the model is finished only the unit's own types know their unit.
  if (outer.empty() && cio.OwnerUnit() != &unit) out += " !owner-unit";
  out += '\n';
  AppendMembers(out, "fields", cio.Fields.get());
  AppendMembers(out, "methods", cio.Methods.get());
  AppendMembers(out, "properties", cio.Properties.get());
  AppendMembers(out, "constants", cio.Constants.get());
  AppendMembers(out, "types", cio.Types.get());
  if (cio.VariantPart) out += "    variant part " + Quoted(cio.VariantPart->FullDeclaration) + CommentOf(*cio.VariantPart) + "\n";
  if (!cio.Types) return;
  // Nested types are written after all of their owner's lists, with outer growing a level at each
  // step. Example: TOuter holding TInner holding TDeep gives "class TOuter", "class
  // TOuter.TInner", then "class TOuter.TInner.TDeep".
  for (const TItem& type : *cio.Types) {
    if (const auto* nested = dynamic_cast<const TCIO*>(&type)) AppendCIO(out, unit, *nested, outer + cio.Name.str() + ".");
  }
}

}  // namespace

std::string OutlineOf(const TFile& unit) {
  std::string out = "unit " + unit.Name;
  if (!unit.FullDeclaration.empty()) out += " declaration=" + Quoted(unit.FullDeclaration);
  if (!unit.SourceFileName.empty()) out += " file=" + Quoted(unit.SourceFileName);
  out += CommentOf(unit) + "\n";
  // The uses line appears only when the unit has a uses list, and shows "(empty)" when that list
  // holds no names.
  if (unit.UsedUnits) out += "uses:" + (unit.UsedUnits->empty() ? " (empty)" : " " + Joined(*unit.UsedUnits)) + "\n";
  // The lists always come in this order: constants, types, variables, routines, classes.
  AppendUnitList(out, unit, "constants", unit.Constants.get());
  AppendUnitList(out, unit, "types", unit.Types.get());
  AppendUnitList(out, unit, "variables", unit.Variables.get());
  AppendUnitList(out, unit, "routines", unit.FuncsProcs.get());
  AppendUnitList(out, unit, "classes", unit.CIOs.get());
  return out;
}
