#include "generator/Un_DocGen.h"

#include <stdexcept>
#include <utility>

#include "platform/text.h"

#include "comments/xml_doc.h"
#include "model/resolver.h"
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
    case ctRecord: return Phrase(phRecord);
  }
  return {};
}

std::string TDocGenerator::KindName(const TCIO& cio) const {
  if (Settings.Records) {
    switch (cio.HelperKind) {
      case hkClass: return Phrase(phClassHelper);
      case hkRecord: return Phrase(phRecordHelper);
      case hkType: return Phrase(phTypeHelper);
      case hkNone: break;
    }
  }
  return GetCIOTypeName(cio.CIOType);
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

namespace {

// Page names leave room in a link target for "#" and the anchor of any
// item number.
constexpr std::size_t kMaxPageName = kMaxLinkTarget - 11;

// The page of `name`: the name and `suffix` (a number, the extension). A
// name too long for kMaxPageName keeps its start and a mark of the whole
// name (platform::ShortenWithHash), so that the page keeps its extension
// and the anchors on it stay whole.
std::string PageName(std::string_view name, std::string_view suffix) {
  const std::size_t room = kMaxPageName > suffix.size() ? kMaxPageName - suffix.size() : 0;
  return platform::ShortenWithHash(name, room) + std::string(suffix);
}

}  // namespace

std::string TDocGenerator::UniquePageName(std::string_view name) {
  const std::string extension = GetFileExtension();
  std::string candidate = PageName(name, extension);
  if (!LinkTargetExists(candidate)) return candidate;
  // Many classes of one name would otherwise try 1, 2, 3 ... each time
  // again.
  int& next = NextPageNumber(name);
  for (int n = next;; ++n) {
    candidate = PageName(name, std::to_string(n) + extension);
    if (!LinkTargetExists(candidate)) return candidate;
    next = n + 1;
  }
}

std::string TDocGenerator::LinkTarget(TItem& item) { return CreateLinkTarget(&item); }

void TDocGenerator::Named(const TItem& item) {
  // Pages are the units and the class-like types: their names must stay
  // unique as more are named. The model keeps a page's name whole (cut to
  // kMaxLinkTarget), in the unit's store.
  if (item.OwnerUnit() == nullptr || item.AsCIO() != nullptr) page_targets_.insert(item.LinkTarget().view());
}

void TDocGenerator::AssignLinks() {
  Progress("Assigning links...");
  page_targets_.clear();
  next_page_numbers_.clear();
  if (Units == nullptr || Units->Empty()) return;
  const std::string extension = GetFileExtension();
  reserved_targets_ = ReservedPageNames();
  for (std::string& name : reserved_targets_) name += extension;
  for (const std::string& name : reserved_targets_) page_targets_.insert(name);
  const int counter = FinishModel(*Units, *this, Settings.Comments);
  for (TFile& unit : *Units) {
    TTextStore& texts = *unit.Texts;
    unit.OutputFileName.Assign(texts, Settings.OutputDir + unit.LinkTarget());
    unit.ForEachCIO([this, &texts](TCIO& cio) { cio.OutputFileName.Assign(texts, Settings.OutputDir + cio.LinkTarget()); });
  }
  std::string linked(1, ' ');
  linked += std::to_string(counter);
  linked += " items linked.";
  Progress(linked);
}

void TDocGenerator::AllNamed() {
  // The sets that kept the page names unique are not asked again (and the
  // names are resolved next, which takes room of its own).
  decltype(page_targets_)().swap(page_targets_);
  decltype(reserved_targets_)().swap(reserved_targets_);
  decltype(next_page_numbers_)().swap(next_page_numbers_);
}

bool TDocGenerator::CheckCommentLink(std::string_view text, const TItem* context) {
  if (TResolver::IsValidReference(text)) return false;
  const bool warns = Settings.ClassicLinkWarnings && !(context != nullptr && IsDocBlock(context->RawDescription()));
  if (warns) WarnInvalidLink(text, context);
  return true;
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

// ---- Files ----------------------------------------------------------------

void TDocGenerator::WriteResourceToFile(std::string_view res_name, const std::string& file_name) {
  const std::string* bytes = resources::Find(res_name);
  if (bytes == nullptr) return;
  if (!platform::WriteWholeFile(Settings.OutputDir + file_name, *bytes, &Budget()))
    Messages.Error("Error: Could not create file \"" + file_name + "\".");
}
