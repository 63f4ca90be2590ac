#include "generator/Un_DocGen.h"

#include <stdexcept>
#include <utility>

#include "comments/xml_doc.h"
#include "resources/resources.h"

using platform::SameName;

TDocGenerator::TDocGenerator(TGeneratorSettings settings, Diagnostics& messages)
    : Settings(std::move(settings)), Messages(messages) {}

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
  stream_.SetBudget(&Budget());
  stream_name_ = file_name;
  // Quiet runs skip building the message: this runs for every page.
  if (Messages.Verbose()) Progress("Creating output stream \"" + file_name + "\".");
  return stream_.Open(file_name);
}

bool TDocGenerator::CloseStream() { return stream_.Close(); }

void TDocGenerator::CheckOutputBound() const {
  if (budget_ && budget_->Passed())
    throw std::runtime_error("Error: The documentation passed its bound of " + std::to_string(budget_->Limit()) +
                             " bytes; writing stopped at \"" + budget_->PassedAt() + "\".");
}

platform::OutputBudget& TDocGenerator::Budget() {
  if (!budget_) budget_ = std::make_unique<platform::OutputBudget>(Settings.OutputBound);
  return *budget_;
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
    // The link target is made from the number and the owners (a member's
    // page is its class's, its anchor its number): they come first.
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
    unit->OutputFileName = Settings.OutputDir + unit->LinkTarget();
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
      cio->OutputFileName = Settings.OutputDir + cio->LinkTarget();
      cio->ParseDescription();
      // A class takes two numbers: the second is the class page's own
      // anchor, and its members count on from it, so the numbers of every
      // item after a class depend on this step.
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
  // Every page has its name now: the sets that kept the names unique are not
  // asked again.
  decltype(page_targets_)().swap(page_targets_);
  decltype(next_page_numbers_)().swap(next_page_numbers_);
  BuildLookupIndex();
}

void TDocGenerator::ReleaseLookupIndex() {
  global_items_.Release();
  unit_level_items_.Release();
  decltype(classes_by_name_)().swap(classes_by_name_);
  index_built_ = false;
}

// ---- Link resolution ---------------------------------------------------------

bool TDocGenerator::SplitLink(std::string_view text, TLinkParts& parts) {
  parts = TLinkParts{};
  const std::string_view trimmed = platform::Trim(text);
  if (trimmed.empty()) return false;
  // Bytes above 127 are letters of identifiers, as the lexer reads them
  // (UTF-8 names).
  const auto letter = [](char c) { return platform::IsAsciiLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; };
  if (!letter(trimmed[0])) return false;
  for (char c : trimmed.substr(1)) {
    if (!letter(c) && !platform::IsDigit(c) && c != '.') return false;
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
    WarnInvalidLink(text, context);
    return nullptr;
  }
  return FindLinked(parts, context);
}

TItem* TDocGenerator::SearchCommentLink(std::string_view text, TItem* context) {
  const bool warns = Settings.ClassicLinkWarnings && !(context != nullptr && IsDocBlock(context->RawDescription));
  if (warns) return SearchLink(text, context);
  TLinkParts parts;
  return SplitLink(text, parts) ? FindLinked(parts, context) : nullptr;
}

void TDocGenerator::WarnInvalidLink(std::string_view text, const TItem* context) {
  const std::string warning = "the link \"" + platform::MessageName(text) + "\" is invalid";
  SourcePosition at;
  if (context != nullptr && Units != nullptr) {
    at = {std::string(Units->Texts()->FileName(context->FileIndex)), context->Line, context->Column};
  }
  const std::string classic = "Warning: " + warning;
  // Every page that shows the link may warn again: the lines count toward
  // the output bound (the editor form adds the place), past which the pages
  // stop as well.
  if (Budget().Take(classic.size() + at.File.size() + 24, "standard output"))
    Messages.AtSource(Severity::kSourceWarning, at, warning, classic);
}

TItem* TDocGenerator::FindLinked(const TLinkParts& parts, TItem* context) {
  if (context != nullptr) {
    if (TItem* found = context->FindRelatedItem(parts.Name1, parts.Name2, parts.Name3, parts.PartCount))
      return found;
  }
  return FindGlobal(parts);
}

std::string TDocGenerator::ResolveLink(std::string_view text, TItem* context) {
  TLinkParts parts;
  if (!SplitLink(text, parts)) {
    WarnInvalidLink(text, context);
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

// ---- Files ----------------------------------------------------------------

void TDocGenerator::WriteResourceToFile(std::string_view res_name, const std::string& file_name) {
  const std::string* bytes = resources::Find(res_name);
  if (bytes == nullptr) return;
  if (!platform::WriteWholeFile(Settings.OutputDir + file_name, *bytes, &Budget()))
    Messages.Error("Error: Could not create file \"" + file_name + "\".");
}
