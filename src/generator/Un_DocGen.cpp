#include "generator/Un_DocGen.h"

#include <stdexcept>

#include "resources/resources.h"

using platform::SameName;

TDocGenerator::TDocGenerator(bool quiet) : Quiet(quiet) {}

TDocGenerator::~TDocGenerator() { CloseStream(); }

std::string TDocGenerator::ConvertChar(char c) { return std::string(1, c); }

std::string TDocGenerator::CreateLinkTarget(TItem* item) { return item != nullptr ? item->Name.str() : std::string(); }

void TDocGenerator::AppendConverted(std::string& out, std::string_view s) {
  for (char c : s) out += ConvertChar(c);
}

std::string TDocGenerator::ConvertString(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  AppendConverted(out, s);
  return out;
}

void TDocGenerator::WriteConverted(std::string_view s) { AppendConverted(stream_.Buffer(), s); }

// ---- Output file -----------------------------------------------------------

bool TDocGenerator::CreateStream(const std::string& file_name) {
  CloseStream();
  CheckOutputBound();
  stream_.SetLimit(OutputBound);
  stream_name_ = file_name;
  // Quiet runs skip building the message: this runs for every page.
  if (!Quiet) Progress("Creating output stream \"" + file_name + "\".");
  return stream_.Open(file_name);
}

bool TDocGenerator::CloseStream() { return stream_.Close(); }

void TDocGenerator::CheckOutputBound() const {
  if (stream_.LimitReached())
    throw std::runtime_error("Error: The documentation passed its bound of " + std::to_string(OutputBound) +
                             " bytes; writing stopped at \"" + stream_name_ + "\".");
}

std::string TDocGenerator::GetCIOTypeName(TCIOType cio_type) const {
  switch (cio_type) {
    case ctClass: return Phrase(phClass);
    case ctDispInterface: return Phrase(phDispInterface);
    case ctInterface: return Phrase(phInterface);
    case ctObject: return Phrase(phObject);
  }
  return {};
}

// ---- Link assignment ---------------------------------------------------------

bool TDocGenerator::LinkTargetExists(std::string_view target) const {
  return page_targets_.find(target) != page_targets_.end();
}

int& TDocGenerator::NextPageNumber(std::string_view name) {
  auto hit = next_page_numbers_.find(name);
  if (hit == next_page_numbers_.end()) hit = next_page_numbers_.emplace(std::string(name), 1).first;
  return hit->second;
}

void TDocGenerator::AssignItemList(TFile* unit, TCIO* cio, TItemList* list, int& counter) {
  if (list == nullptr) return;
  for (TItem& entry : *list) {
    TItem* item = &entry;
    item->Number = ++counter;
    item->OwnerCIO = cio;
    item->OwnerUnit = unit;
    item->SetLinkTarget(*unit->Texts, CreateLinkTarget(item));
    item->ParseDescription();
  }
}

void TDocGenerator::AssignLinks() {
  Progress("Assigning links...");
  page_targets_.clear();
  next_page_numbers_.clear();
  index_built_ = false;
  if (Units == nullptr || Units->Empty()) return;
  Units->SortLists();
  const std::string extension = GetFileExtension();
  for (const std::string& name : ReservedPageNames()) page_targets_.insert(name + extension);

  int counter = 0;
  for (int u = 0; u < Units->Count(); ++u) {
    TFile* unit = Units->GetFile(u);
    unit->Number = ++counter;
    unit->SetLinkTarget(*unit->Texts, CreateLinkTarget(unit));
    page_targets_.insert(unit->LinkTarget().str());
    unit->OutputFileName = OutputDir + unit->LinkTarget();
    unit->ParseDescription();
    AssignItemList(unit, nullptr, unit->Constants.get(), counter);
    AssignItemList(unit, nullptr, unit->Variables.get(), counter);
    AssignItemList(unit, nullptr, unit->Types.get(), counter);
    AssignItemList(unit, nullptr, unit->FuncsProcs.get(), counter);
    if (!unit->CIOs) continue;
    for (TCIO& entry : *unit->CIOs) {
      TCIO* cio = &entry;
      cio->Number = ++counter;
      cio->OwnerUnit = unit;
      cio->SetLinkTarget(*unit->Texts, CreateLinkTarget(cio));
      page_targets_.insert(cio->LinkTarget().str());
      cio->OutputFileName = OutputDir + cio->LinkTarget();
      cio->ParseDescription();
      ++counter;
      AssignItemList(unit, cio, cio->Fields.get(), counter);
      AssignItemList(unit, cio, cio->Methods.get(), counter);
      AssignItemList(unit, cio, cio->Properties.get(), counter);
    }
  }
  std::string linked(1, ' ');
  linked += std::to_string(counter);
  linked += " items linked.";
  Progress(linked);
  BuildLookupIndex();
}

// ---- Link resolution ---------------------------------------------------------

bool TDocGenerator::SplitLink(std::string_view text, TLinkParts& parts) {
  parts = TLinkParts{};
  const std::string_view trimmed = platform::Trim(text);
  if (trimmed.empty()) return false;
  const char first = trimmed[0];
  if (!platform::IsAsciiLetter(first) && first != '_') return false;
  for (char c : trimmed.substr(1)) {
    if (!platform::IsAsciiLetter(c) && !platform::IsDigit(c) && c != '_' && c != '.') return false;
  }
  const std::size_t dot = trimmed.find('.');
  parts.Name1 = std::string(trimmed.substr(0, dot));
  const std::string_view rest = dot == std::string_view::npos ? std::string_view() : trimmed.substr(dot + 1);
  if (rest.empty()) {
    parts.PartCount = 0;
    return true;
  }
  const std::size_t dot2 = rest.find('.');
  parts.Name2 = std::string(rest.substr(0, dot2));
  if (dot2 != std::string_view::npos) parts.Name3 = std::string(rest.substr(dot2 + 1));
  parts.PartCount = parts.Name3.empty() ? 1 : 2;
  return true;
}

void TDocGenerator::BuildLookupIndex() {
  global_items_.Clear();
  unit_level_items_.Clear();
  classes_by_name_.clear();
  index_built_ = true;
  if (Units == nullptr) return;
  // Sized once for every item: growing would read every name again at each
  // doubling, and the names lie all over memory.
  std::size_t count = 0;
  std::size_t unit_level_count = 0;
  for (const TFile& unit : *Units) {
    const TFile* file = &unit;
    ++count;
    file->ForEachSearchList([&count](const TItemList* list) { count += list != nullptr ? list->Count() : 0; });
    unit_level_count += 1;
    for (const TItemList* list : {Members(file->Constants), Members(file->Types), Members(file->Variables),
                                  Members(file->FuncsProcs), Members(file->CIOs)})
      unit_level_count += list != nullptr ? list->Count() : 0;
  }
  global_items_.Reserve(count);
  unit_level_items_.Reserve(unit_level_count);
  // The index keeps the first entry of a name, so walking the units in list
  // order, and each unit's lists in the order its own look-up tries them,
  // gives exactly what a search unit by unit would find first.
  for (int u = 0; u < Units->Count(); ++u) {
    TFile* unit = Units->GetFile(u);
    global_items_.AddFirst(unit);
    unit_level_items_.AddFirst(unit);
    unit->ForEachSearchList([this](const TItemList* list) {
      if (list == nullptr) return;
      for (TItem& entry : *list) {
        TItem* item = &entry;
        global_items_.AddFirst(item);
        if (item->OwnerCIO == nullptr) unit_level_items_.AddFirst(item);
      }
    });
    if (!unit->CIOs) continue;
    for (TCIO& entry : *unit->CIOs) {
      TCIO* cio = &entry;
      // Only the first class of a name counts within one unit.
      auto& classes = classes_by_name_[cio->Name];
      if (classes.empty() || classes.back()->OwnerUnit != unit) classes.push_back(cio);
    }
  }
}

TItem* TDocGenerator::FindGlobalName(std::string_view name) {
  if (Units == nullptr || Units->Empty()) return nullptr;
  if (!index_built_) BuildLookupIndex();
  return global_items_.Find(name);
}

TItem* TDocGenerator::FindDeclaredName(std::string_view name, TItem& context) {
  if (context.OwnerCIO != nullptr) {
    if (TItem* member = context.OwnerCIO->FindMember(name)) return member;
  }
  // A unit finds its own declarations before its classes' members, so a
  // member found here means the unit declares nothing of that name.
  if (context.OwnerUnit != nullptr) {
    TItem* found = context.OwnerUnit->FindItem(name);
    if (found != nullptr && found->OwnerCIO == nullptr) return found;
  }
  if (Units == nullptr || Units->Empty()) return nullptr;
  if (!index_built_) BuildLookupIndex();
  return unit_level_items_.Find(name);
}

TItem* TDocGenerator::FindGlobal(const TLinkParts& parts) {
  if (Units == nullptr || Units->Empty()) return nullptr;
  if (!index_built_) BuildLookupIndex();
  switch (parts.PartCount) {
    case 0:
      return global_items_.Find(parts.Name1);
    case 1: {
      const auto hit = classes_by_name_.find(parts.Name1);
      if (hit != classes_by_name_.end()) {
        for (TCIO* cio : hit->second) {
          if (TItem* member = cio->FindMember(parts.Name2)) return member;
        }
      }
      if (TItem* unit = Units->FindName(parts.Name1)) return unit->FindItem(parts.Name2);
      return nullptr;
    }
    case 2: {
      TItem* unit = Units->FindName(parts.Name1);
      if (unit == nullptr) return nullptr;
      TItem* item = unit->FindItem(parts.Name2);
      return item != nullptr ? item->FindItem(parts.Name3) : nullptr;
    }
    default:
      return nullptr;
  }
}

TItem* TDocGenerator::SearchLink(std::string_view text, TItem* context) {
  TLinkParts parts;
  if (!SplitLink(text, parts)) {
    Print("Warning: the link \"" + std::string(text) + "\" is invalid");
    return nullptr;
  }
  if (context != nullptr) {
    if (TItem* found = context->FindRelatedItem(parts.Name1, parts.Name2, parts.Name3, parts.PartCount))
      return found;
  }
  return FindGlobal(parts);
}

std::string TDocGenerator::ResolveLink(std::string_view text, TItem* context) {
  TLinkParts parts;
  if (!SplitLink(text, parts)) {
    Print("Warning: the link \"" + std::string(text) + "\" is invalid");
    return "UNKNOWN";
  }
  TItem* found = nullptr;
  if (context != nullptr) {
    found = context->FindRelatedItem(parts.Name1, parts.Name2, parts.Name3, parts.PartCount);
    const TFile* unit = context->OwnerUnit;
    if (found == nullptr && unit != nullptr && unit->UsedUnits && Units != nullptr) {
      const auto& used = *unit->UsedUnits;
      for (auto name = used.rbegin(); name != used.rend() && found == nullptr; ++name) {
        if (TFile* used_unit = Units->FindName(*name)) found = used_unit->FindCIOMember(parts.Name1, parts.Name2);
      }
    }
  }
  if (found == nullptr) found = FindGlobal(parts);
  if (found == nullptr) return std::string(text);
  return CreateLink(found->Name, found->LinkTarget());
}

// ---- Section dispatch --------------------------------------------------------

void TDocGenerator::WriteConstantsDetailed(int level, TItemList* items) {
  WriteItemsDetailed(level, Phrase(phConstantsDetail), anchors::kConstantsDetail, items, false);
}
void TDocGenerator::WriteConstantsSummary(int level, TItemList* items) {
  WriteItemsSummary(level, Phrase(phConstantsSummary), anchors::kConstantsSummary, items, false);
}
void TDocGenerator::WriteFieldsDetailed(int level, TItemList* items) {
  WriteItemsDetailed(level, Phrase(phFieldsDetail), anchors::kFieldsDetail, items, true);
}
void TDocGenerator::WriteFieldsSummary(int level, TItemList* items) {
  WriteItemsSummary(level, Phrase(phFieldsSummary), anchors::kFieldsSummary, items, true);
}
void TDocGenerator::WriteFuncsProcsDetailed(int level, bool is_methods, TItemList* items) {
  if (is_methods)
    WriteItemsDetailed(level, Phrase(phMethodsDetail), anchors::kMethodsDetail, items, true);
  else
    WriteItemsDetailed(level, Phrase(phFunctionsProceduresDetail), anchors::kFuncsProcsDetail, items, false);
}
void TDocGenerator::WritePropertiesDetailed(int level, TItemList* items) {
  WriteItemsDetailed(level, Phrase(phPropertiesDetail), anchors::kPropertiesDetail, items, true);
}
void TDocGenerator::WritePropertiesSummary(int level, TItemList* items) {
  WriteItemsSummary(level, Phrase(phPropertiesSummary), anchors::kPropertiesSummary, items, true);
}
void TDocGenerator::WriteTypesDetailed(int level, TItemList* items) {
  WriteItemsDetailed(level, Phrase(phTypesDetail), anchors::kTypesDetail, items, false);
}
void TDocGenerator::WriteTypesSummary(int level, TItemList* items) {
  WriteItemsSummary(level, Phrase(phTypesSummary), anchors::kTypesSummary, items, false);
}
void TDocGenerator::WriteVariablesDetailed(int level, TItemList* items) {
  WriteItemsDetailed(level, Phrase(phVariablesDetail), anchors::kVariablesDetail, items, false);
}
void TDocGenerator::WriteVariablesSummary(int level, TItemList* items) {
  WriteItemsSummary(level, Phrase(phVariablesSummary), anchors::kVariablesSummary, items, false);
}

// ---- Pages -------------------------------------------------------------------

void TDocGenerator::WriteCIOs(int heading_level, const TCIOList* cios) {
  if (cios == nullptr) return;
  for (TCIO& entry : *cios) {
    TCIO* cio = &entry;
    if (!CreateStream(cio->OutputFileName)) {
      Print("Error: Could not create class/interface/object doc file.");
      continue;
    }
    if (!Quiet) Progress("Creating class/interface/object file \"" + cio->OutputFileName + "\"...");
    WriteCIO(heading_level, cio);
    if (!CloseStream()) Print("Error: Could not create class/interface/object doc file.");
  }
}

void TDocGenerator::WriteUnits(int heading_level) {
  if (Units == nullptr) return;
  for (int u = 0; u < Units->Count(); ++u) {
    TFile* unit = Units->GetFile(u);
    // A unit's look-up table serves mostly its own pages: it is there while
    // they are written, and only then.
    unit->BuildIndexes();
    WriteUnit(heading_level, unit);
    unit->ReleaseIndexes();
  }
}

void TDocGenerator::WriteResourceToFile(std::string_view res_name, const std::string& file_name) {
  const std::string* bytes = resources::Find(res_name);
  if (bytes == nullptr) return;
  if (!platform::WriteWholeFile(OutputDir + file_name, *bytes))
    Print("Error: Could not create file \"" + file_name + "\".");
}
