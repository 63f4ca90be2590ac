#include "model/Un_DelphiClasses.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <ostream>
#include <span>
#include <stdexcept>

#include "model/declared_names.h"
#include "model/slot_pool.h"

using platform::CompareNames;
using platform::SameName;

// ---- TItem ---------------------------------------------------------------

namespace {

// The sanitizers' build gives each item its own block, so that a use of an
// item after it was freed is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooledItems = false;
#else
constexpr bool kPooledItems = true;
#endif

static_assert(alignof(TItem) <= TSlotPool::kGrain && alignof(TMethod) <= TSlotPool::kGrain &&
              alignof(TCIO) <= TSlotPool::kGrain && alignof(TFile) <= TSlotPool::kGrain);

// Never destroyed: items may outlive every other object of the program.
TSlotPool& ItemPool() {
  static TSlotPool* const pool = new TSlotPool;
  return *pool;
}

}  // namespace

void* TItem::operator new(std::size_t size) {
  return kPooledItems ? ItemPool().Allocate(size) : ::operator new(size);
}

void TItem::operator delete(void* memory, std::size_t size) {
  if (kPooledItems) return ItemPool().Free(memory, size);
  ::operator delete(memory);
}

TItem::TItem(TTextStore& texts, std::string_view name, std::string_view raw_description,
             const TSourcePlace& comment_place) {
  // The name is made last: when the declaration that follows holds it, its
  // room is given back (SetFullDeclaration).
  if (!raw_description.empty()) SetRawDescription(texts, raw_description, comment_place);
  Name.Assign(texts, name);
}

namespace {

// Items and their rare parts: an open table of pointer pairs, linear probes,
// erased slots marked. A classic run of a large model has some 16,000 items
// with rare parts among 300,000 (a pointer in each would take 2.3 MB).
class TRareTable {
 public:
  void* Find(const void* item) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = Hash(item) & mask;; slot = (slot + 1) & mask) {
      if (slots_[slot].key == item) return slots_[slot].value;
      if (slots_[slot].key == nullptr) return nullptr;
    }
  }
  void Insert(const void* item, void* value) {
    if ((used_ + 1) * 4 > slots_.size() * 3) Rehash(live_ * 2 + 1 > slots_.size() / 2 ? slots_.size() * 2 : slots_.size());
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = Hash(item) & mask;
    while (slots_[slot].key != nullptr && slots_[slot].key != Erased()) slot = (slot + 1) & mask;
    if (slots_[slot].key == nullptr) ++used_;
    slots_[slot] = {item, value};
    ++live_;
  }
  /// Takes `item` out; returns what it was paired with (none when absent).
  void* Erase(const void* item) {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = Hash(item) & mask; slots_[slot].key != nullptr; slot = (slot + 1) & mask) {
      if (slots_[slot].key == item) {
        void* const value = slots_[slot].value;
        slots_[slot] = {Erased(), nullptr};
        --live_;
        return value;
      }
    }
    return nullptr;
  }

 private:
  struct TSlot {
    const void* key;
    void* value;
  };
  static const void* Erased() { return &kErased; }
  static std::size_t Hash(const void* item) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(item) >> 3) * 0x9E3779B97F4A7C15ull >> 20);
  }
  void Rehash(std::size_t slot_count) {
    std::vector<TSlot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(slot_count, 64), TSlot{nullptr, nullptr});
    used_ = live_ = 0;
    for (const TSlot& entry : old) {
      if (entry.key != nullptr && entry.key != Erased()) Insert(entry.key, entry.value);
    }
  }
  static constexpr char kErased = 0;
  std::vector<TSlot> slots_;
  std::size_t used_ = 0;  // slots not empty: live and erased
  std::size_t live_ = 0;
};

// Never destroyed: items may outlive every other object of the program.
TRareTable& RareTable() {
  static TRareTable* const table = new TRareTable;
  return *table;
}

}  // namespace

// The rare parts are in the model's store, which frees their memory but
// runs no destructor: the parsed comment is the item's to free.
TItem::~TItem() { ReleaseRareParts(); }

TItem::TRareParts* TItem::FindRareParts() const { return static_cast<TRareParts*>(RareTable().Find(this)); }

void TItem::ReleaseRareParts() {
  if (!has_rare_) return;
  static_cast<TRareParts*>(RareTable().Erase(this))->~TRareParts();
  has_rare_ = false;
}

LinkTargetText::LinkTargetText(std::string_view page, int32_t number) {
  char digits[16];
  const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), number);
  const std::string_view number_text(digits, static_cast<std::size_t>(end - digits));
  std::size_t size = std::min(page.size(), kMaxLinkTarget);
  std::memcpy(buffer_, page.data(), size);
  if (size < kMaxLinkTarget) buffer_[size++] = '#';
  const std::size_t tail = std::min(number_text.size(), kMaxLinkTarget - size);
  std::memcpy(buffer_ + size, number_text.data(), tail);
  view_ = std::string_view(buffer_, size + tail);
}

std::ostream& operator<<(std::ostream& out, const LinkTargetText& target) { return out << target.view(); }

const TItem* TItem::AnchorPage() const {
  // The class of a member, else the unit (which is no page of its own).
  return owner_ != this ? owner_ : nullptr;
}

LinkTargetText TItem::LinkTarget() const {
  if (anchored_) return LinkTargetText(AnchorPage()->LinkTarget(), Number);
  return LinkTargetText(has_rare_ ? FindRareParts()->LinkTarget : CompactText());
}

TItem::TRareParts& TItem::RareParts(TTextStore& texts) {
  if (has_rare_) return *FindRareParts();
  auto* parts = new (texts.AllocateAligned(sizeof(TRareParts), alignof(TRareParts))) TRareParts;
  RareTable().Insert(this, parts);
  has_rare_ = true;
  return *parts;
}

void TItem::SetRawDescription(TTextStore& texts, std::string_view text, const TSourcePlace& place) {
  if (text.empty() && !has_rare_) return;
  RareParts(texts).RawDescription.Assign(texts, text, place);
}

void TItem::SetRoutineTypeParams(TTextStore& texts, std::string_view text) {
  if (text.empty() && !has_rare_) return;
  RareParts(texts).RoutineTypeParams.Assign(texts, text);
}

void TItem::SetDescription(TTextStore& texts, std::unique_ptr<TComment> comment) {
  if (comment == nullptr && !has_rare_) return;
  RareParts(texts).Description = std::move(comment);
}

void TItem::SetVerbatimDeclaration(TTextStore& texts, std::string_view text) {
  if (text.empty() && !has_rare_) return;
  RareParts(texts).Verbatim.Assign(texts, text);
}

void TItem::SetVerbatimDeclaration(TTextStore& texts, CompactText text) {
  if (text.empty() && !has_rare_) return;
  RareParts(texts).Verbatim = text;
}

namespace {

// Whether what follows the last "#" of `target` could be the number of an
// anchored target (a beginning of its digits: a long page cuts them): a
// target that fails this is no page's target and that number.
bool MayBeNumberAnchor(std::string_view target, int32_t number) {
  const std::size_t hash = target.rfind('#');
  if (hash == std::string_view::npos) return false;
  char digits[16];
  const std::string_view anchor = target.substr(hash + 1);
  const std::string_view number_text(digits, static_cast<std::size_t>(std::to_chars(std::begin(digits), std::end(digits), number).ptr - digits));
  return number_text.starts_with(anchor);
}

}  // namespace

void TItem::SetLinkTarget(TTextStore& texts, std::string_view target) {
  target = target.substr(0, kMaxLinkTarget);
  anchored_ = false;
  TRareParts* const parts = has_rare_ ? FindRareParts() : nullptr;
  if (parts != nullptr) parts->LinkTarget.Clear();
  if (const TItem* page = AnchorPage(); page != nullptr && !page->anchored_ && MayBeNumberAnchor(target, Number) &&
                                        LinkTargetText(page->LinkTarget(), Number) == target) {
    anchored_ = true;
    return;
  }
  if (parts != nullptr) {
    parts->LinkTarget.Assign(texts, target);
  } else if (!target.empty()) {
    RareParts(texts).LinkTarget.Assign(texts, target);
  }
}

void TItem::SetFullDeclaration(TTextStore& texts, std::string_view declaration, std::size_t name_offset,
                               std::size_t name_length) {
  const bool holds_name = name_offset <= declaration.size() && name_length <= declaration.size() - name_offset &&
                          NameText::Referable(Name.view()) && declaration.substr(name_offset, name_length) == Name.view();
  // The name's characters are not read again before it refers to the
  // declaration's.
  if (holds_name) Name.GiveBack(texts);
  FullDeclaration.Assign(texts, declaration);
  if (holds_name) Name.Refer(FullDeclaration.view().substr(name_offset, name_length));
}

void TItem::SetPlace(const TSourcePlace& place) {
  Line = place.Line;
  Column = static_cast<uint16_t>(std::min<uint32_t>(place.Column, UINT16_MAX));
  FileIndex = place.FileIndex;
}

namespace {

std::string_view Joined(std::string_view own, std::string_view shared, std::string& buffer) {
  if (shared.empty()) return own;
  buffer.assign(own).append(shared);
  return buffer;
}

}  // namespace

std::string_view TItem::Declaration(std::string& buffer) const {
  return Joined(FullDeclaration, SharedDeclaration(), buffer);
}

std::string_view TItem::Verbatim(std::string& buffer) const {
  return Joined(VerbatimDeclaration(), SharedVerbatim(), buffer);
}

void TItem::ParseDescription(const TCommentOptions& options) {
  TRareParts* const parts = rare();
  if (parts == nullptr) return;
  parts->Description = TCommentParser::ParseComment(parts->RawDescription, options, nullptr);
  TComment* const comment = parts->Description.get();
  if (comment == nullptr || !comment->Xml || !comment->ParamNames) return;
  const TMethod* routine = AsMethod();
  std::vector<std::string> declared = TypeParameterNames(routine != nullptr ? routine->GenericParams().view() : TypeParams());
  if (routine != nullptr)
    for (const TParameter& parameter : routine->Params()) declared.emplace_back(parameter.Name);
  OrderParameters(*comment, declared);
}

TItem* TItem::FindItem(std::string_view) { return nullptr; }

TItem* TItem::AliasTarget() const {
  if (!IsTypeAlias || Tokens == nullptr) return nullptr;
  // The name aliased is the first reference, however many parts it has.
  const auto spans = Tokens->Spans();
  std::size_t reference = 0;
  for (const TDeclSpan& span : spans) {
    if (span.Role != trReference) continue;
    if (!(span.Flags & dsContinued)) return Tokens->Target(reference);
    ++reference;
  }
  return nullptr;
}

TItem* TItem::FindRelatedItem(std::string_view name1, std::string_view name2, std::string_view,
                              int part_count) {
  if (part_count == 0) {
    if (OwnerCIO() != nullptr) {
      if (TItem* found = OwnerCIO()->FindMember(name1)) return found;
    }
    if (OwnerUnit() != nullptr) {
      if (TItem* found = OwnerUnit()->FindItem(name1)) return found;
    }
    return nullptr;
  }
  if (part_count == 1) {
    if (OwnerCIO() != nullptr && SameName(OwnerCIO()->Name, name1)) {
      if (TItem* found = OwnerCIO()->FindMember(name2)) return found;
    }
    if (OwnerUnit() != nullptr) return OwnerUnit()->FindCIOMember(name1, name2);
    return nullptr;
  }
  return nullptr;
}

// ---- Comparisons ---------------------------------------------------------

int CompareItems(const TItem* a, const TItem* b) {
  if (a == nullptr || b == nullptr) return 0;
  int r = CompareNames(a->Name, b->Name);
  if (r == 0 && a->OwnerCIO() != nullptr && b->OwnerCIO() != nullptr)
    r = CompareNames(a->OwnerCIO()->Name, b->OwnerCIO()->Name);
  if (r == 0 && a->OwnerUnit() != nullptr && b->OwnerUnit() != nullptr)
    r = CompareNames(a->OwnerUnit()->Name, b->OwnerUnit()->Name);
  return r;
}

// Method lists hold methods only: the comparison of their list may read
// them as what they are.
static int CompareMethodTypes(const TItem* a, const TItem* b) {
  const auto ta = static_cast<const TMethod*>(a)->MethodType;
  const auto tb = static_cast<const TMethod*>(b)->MethodType;
  return ta == tb ? 0 : ta < tb ? -1 : 1;
}

int CompareMethods(const TItem* a, const TItem* b) {
  if (a == nullptr || b == nullptr) return 0;
  if (const int by_type = CompareMethodTypes(a, b); by_type != 0) return by_type;
  return CompareNames(a->Name, b->Name);
}

// ---- TItemNameIndex ------------------------------------------------------

void TItemNameIndex::Clear() {
  slots_.clear();
  tags_.clear();
  count_ = 0;
}

void TItemNameIndex::Release() {
  std::vector<TItem*>().swap(slots_);
  std::vector<uint8_t>().swap(tags_);
  count_ = 0;
}

void TItemNameIndex::Place(TItem* item, std::size_t hash) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (slots_[slot] != nullptr) slot = (slot + 1) & mask;
  slots_[slot] = item;
  tags_[slot] = Tag(hash);
}

void TItemNameIndex::Rehash(std::size_t slot_count) {
  std::vector<TItem*> old = std::move(slots_);
  slots_.assign(slot_count, nullptr);
  tags_.assign(slot_count, 0);
  for (TItem* item : old) {
    if (item != nullptr) Place(item, platform::HashName(item->Name));
  }
}

// At most three quarters full, so that a probe soon meets an empty slot; the
// tags keep the probes over taken slots cheap. A fuller table would save
// little more: the global tables of a large code base have some 300,000
// entries, and the slot count is a power of two.
bool TItemNameIndex::Fits(std::size_t count, std::size_t slot_count) { return count * 4 <= slot_count * 3; }

void TItemNameIndex::Reserve(std::size_t count) {
  std::size_t slot_count = 16;
  while (!Fits(count, slot_count)) slot_count *= 2;
  if (slot_count > slots_.size()) Rehash(slot_count);
}

void TItemNameIndex::AddFirst(TItem* item) {
  if (!Fits(count_ + 1, slots_.size())) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
  const std::size_t hash = platform::HashName(item->Name);
  const uint8_t tag = Tag(hash);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  for (; slots_[slot] != nullptr; slot = (slot + 1) & mask) {
    if (tags_[slot] == tag && SameName(slots_[slot]->Name, item->Name)) return;
  }
  slots_[slot] = item;
  tags_[slot] = tag;
  ++count_;
}

TItem* TItemNameIndex::Find(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  const std::size_t hash = platform::HashName(name);
  const uint8_t tag = Tag(hash);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask; slots_[slot] != nullptr; slot = (slot + 1) & mask) {
    if (tags_[slot] == tag && SameName(slots_[slot]->Name, name)) return slots_[slot];
  }
  return nullptr;
}

// ---- TItemList -----------------------------------------------------------

void TItemList::Add(std::unique_ptr<TItem> item) {
  if (!item) return;
  const bool in_order = Sorted() && (items_.empty() || GetCompareFunction()(item.get(), items_.back().get()) >= 0);
  items_.push_back(std::move(item));
  if (in_order) ++sorted_count_;
}

namespace {

// Stable sort by CompareItems that compares the names' keys first: the keys
// sit side by side in one array, where CompareItems would visit two items and
// their names for each comparison of a long list. The keys are sorted with
// the places of their entries (CompareItems is no strict order where class
// members and unit-level items of one name meet: a stable merge sort keeps
// its result the same from run to run), and the entries then put where the
// keys say, cycle by cycle. The overview of a large model sorts 200,000
// entries: 8 bytes each (the name's first five bytes and the place) and the
// merge's buffer of half of that are all it takes beside them.
class TSortKey {
 public:
  // Places up to this many fit beside the five bytes of the name.
  static constexpr std::size_t kMaxEntries = std::size_t{1} << 24;
  TSortKey(std::uint64_t name_key, std::size_t place) : bits_((name_key >> 24) << 24 | place) {}
  std::uint64_t NameKey() const { return bits_ >> 24; }
  std::size_t Place() const { return static_cast<std::size_t>(bits_ & (kMaxEntries - 1)); }
  void SetPlace(std::size_t place) { bits_ = (bits_ >> 24) << 24 | place; }

 private:
  std::uint64_t bits_;
};

// The order of SortByName: the names' keys (any length of NameSortKey's
// start), then CompareItems.
int CompareByName(std::uint64_t key_a, const TItem* a, std::uint64_t key_b, const TItem* b) {
  if (key_a != key_b) return key_a < key_b ? -1 : 1;
  return CompareItems(a, b);
}

// A list too long for TSortKey's places: the whole key and the place.
class TWideSortKey {
 public:
  TWideSortKey(std::uint64_t name_key, std::size_t place) : key_(name_key), place_(place) {}
  std::uint64_t NameKey() const { return key_; }
  std::size_t Place() const { return place_; }
  void SetPlace(std::size_t place) { place_ = place; }

 private:
  std::uint64_t key_;
  std::size_t place_;
};

template <typename Key, typename Entry, typename ItemOf>
void SortByNameWith(std::span<Entry> entries, ItemOf item_of) {
  std::vector<Key> keyed;
  keyed.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TItem* item = item_of(entries[i]);
    keyed.emplace_back(item != nullptr ? platform::NameSortKey(item->Name) : 0, i);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [&entries, &item_of](const Key& a, const Key& b) {
    return CompareByName(a.NameKey(), item_of(entries[a.Place()]), b.NameKey(), item_of(entries[b.Place()])) < 0;
  });
  // Place i takes the entry at keyed[i].Place(); a place done points at
  // itself.
  for (std::size_t start = 0; start < entries.size(); ++start) {
    if (keyed[start].Place() == start) continue;
    Entry first = std::move(entries[start]);
    std::size_t to = start;
    for (;;) {
      const std::size_t from = keyed[to].Place();
      keyed[to].SetPlace(to);
      if (from == start) {
        entries[to] = std::move(first);
        break;
      }
      entries[to] = std::move(entries[from]);
      to = from;
    }
  }
}

template <typename Entry, typename ItemOf>
void SortByName(std::span<Entry> entries, ItemOf item_of) {
  if (entries.size() < 2) return;
  if (entries.size() <= TSortKey::kMaxEntries)
    SortByNameWith<TSortKey>(entries, item_of);
  else
    SortByNameWith<TWideSortKey>(entries, item_of);
}

}  // namespace

// An entry goes after every entry that compares equal to it: sorting the
// added entries stably and merging them behind equal older ones keeps that
// order.
void TItemList::SortItems() {
  // A list is sorted once it is complete: the room kept for more entries
  // goes then (a quarter of a large model's lists' size otherwise).
  if (items_.capacity() - items_.size() > items_.size() / 8) items_.shrink_to_fit();
  if (Sorted()) return;
  const CompareFunction compare = GetCompareFunction();
  const auto less = [compare](const std::unique_ptr<TItem>& a, const std::unique_ptr<TItem>& b) {
    return compare(a.get(), b.get()) < 0;
  };
  const auto middle = items_.begin() + static_cast<std::ptrdiff_t>(sorted_count_);
  if (compare == CompareItems) {
    SortByName(std::span<std::unique_ptr<TItem>>(middle, items_.end()),
               [](const std::unique_ptr<TItem>& item) { return item.get(); });
  } else {
    std::stable_sort(middle, items_.end(), less);
  }
  std::inplace_merge(items_.begin(), middle, items_.end(), less);
  sorted_count_ = items_.size();
}

void TItemList::ThrowUnsorted() { throw std::logic_error("an item list was read before it was sorted"); }

TItem* TItemList::FindName(std::string_view name) const {
  // The lists are ordered by name within each group of equal leading keys
  // (one group for CompareItems, one per method kind for CompareMethods), so
  // the first entry of a name in list order is a lower bound in its group.
  const CompareFunction compare = GetCompareFunction();
  const auto& items = Entries();
  auto first = items.begin();
  while (first != items.end()) {
    auto last = items.end();
    if (compare == CompareMethods) {
      const TItem* group = first->get();
      last = std::partition_point(first, items.end(), [group](const std::unique_ptr<TItem>& entry) {
        return CompareMethodTypes(group, entry.get()) == 0;
      });
    }
    const auto hit = std::lower_bound(first, last, name, [](const std::unique_ptr<TItem>& entry, std::string_view n) {
      return CompareNames(entry->Name, n) < 0;
    });
    if (hit != last && SameName((*hit)->Name, name)) return hit->get();
    first = last;
  }
  return nullptr;
}

TItemList::~TItemList() = default;

void TItemList::Delete(int index) {
  Entries();
  items_.erase(items_.begin() + index);
  sorted_count_ = items_.size();
}

void TItemList::Clear() {
  items_.clear();
  sorted_count_ = 0;
}

int TFileList::FindFileName(std::string_view file_name) const {
  for (int i = 0; i < Count(); ++i) {
    if (GetFile(i)->SourceFileName == file_name) return i;
  }
  return -1;
}

void TFileList::SortLists() {
  SortItems();
  for (TFile& unit : *this) unit.SortLists();
}

// ---- TTemporaryItemList --------------------------------------------------

void TTemporaryItemList::AddUnique(TItem* item, bool allow_duplicates) {
  if (item == nullptr) return;
  if (!allow_duplicates) {
    // The set of members is only needed here: it catches up with the list.
    for (; members_indexed_ < items_.size(); ++members_indexed_) members_.insert(items_[members_indexed_]);
    if (!members_.insert(item).second) return;
    ++members_indexed_;
  }
  items_.push_back(item);
  sorted_ = false;
}

void TTemporaryItemList::Add(TItem* item) { AddUnique(item, true); }

void TTemporaryItemList::AddItems(const TItemList* list, bool allow_duplicates) {
  if (list == nullptr) return;
  for (TItem& entry : *list) AddUnique(&entry, allow_duplicates);
}

void TTemporaryItemList::AddItems(TTemporaryItemList& list, bool allow_duplicates) {
  // By index over the count at the start: `list` may be this list, which grows.
  const std::vector<TItem*>& entries = list.Items();
  const std::size_t count = entries.size();
  for (std::size_t i = 0; i < count; ++i) AddUnique(entries[i], allow_duplicates);
}

void TTemporaryItemList::SortItems() {
  if (sorted_) return;
  // A partial set indexes a prefix of the list, which sorting reorders.
  if (members_indexed_ != items_.size()) {
    members_.clear();
    members_indexed_ = 0;
  }
  SortByName(std::span<TItem*>(items_), [](TItem* item) { return item; });
  sorted_ = true;
}

const std::vector<TItem*>& TTemporaryItemList::Items() {
  SortItems();
  return items_;
}

TItem* TTemporaryItemList::GetItem(int index) { return Items()[static_cast<std::size_t>(index)]; }

std::vector<TItem*> TTemporaryItemList::TakeItems() {
  SortItems();
  members_.clear();
  members_indexed_ = 0;
  return std::move(items_);
}

// ---- TSortedRuns -----------------------------------------------------------

namespace {

std::uint64_t NameKeyOf(const TItem* item) { return platform::NameSortKey(item->Name); }

// The pairs of entries of one name that the check of a merge may compare,
// per entry: runs whose groups take more are sorted together instead, so
// that no list of many entries of few names takes quadratic time.
constexpr std::size_t kCheckedPairsPerEntry = 32;

// Whether `group`, the entries of one name in the order of the merge, is in
// the order that one stable sort of all runs together gives. CompareItems
// is no order everywhere: a unit equals every entry of its name, and where
// class members and unit-level items of one name meet, A < B < C < A can
// hold; a sort's order then depends on how it compares. It does not where
// the entries that equal all the others come first and the others are
// ordered: none above one after it, and those equal to one another side by
// side. A sort moves no entry past one it equals, and the merge puts first
// only what stands before the rest among the runs too: an earlier run's
// entry of the name would have been taken first, being equal. Two entries
// are always in order: the merge put the lower first, or the one of the
// earlier run when they are equal.
// `pairs`: how many more pairs may be compared; lowered by those compared.
bool GroupIsOrdered(std::span<TItem* const> group, std::size_t& pairs) {
  if (group.size() < 3) return true;
  const std::size_t cost = group.size() * group.size();
  if (cost > pairs) return false;
  pairs -= cost;
  const auto equals_all = [group](const TItem* entry) {
    return std::all_of(group.begin(), group.end(),
                       [entry](const TItem* other) { return CompareItems(entry, other) == 0; });
  };
  std::size_t first = 0;
  while (first < group.size() && equals_all(group[first])) ++first;
  const std::span<TItem* const> rest = group.subspan(first);
  // block[i]: how many steps up there are before rest[i].
  std::vector<std::size_t> block(rest.size(), 0);
  for (std::size_t i = 1; i < rest.size(); ++i) {
    const int order = CompareItems(rest[i - 1], rest[i]);
    if (order > 0) return false;
    block[i] = block[i - 1] + (order < 0 ? 1 : 0);
  }
  for (std::size_t i = 0; i < rest.size(); ++i) {
    for (std::size_t j = i + 2; j < rest.size(); ++j) {
      const int order = CompareItems(rest[i], rest[j]);
      if (block[i] == block[j] ? order != 0 : order >= 0) return false;
    }
  }
  return true;
}

}  // namespace

void TSortedRuns::Add(std::vector<TItem*> run) {
  if (run.empty()) return;
  runs_.push_back(std::move(run));
  in_order_ = false;
}

bool TSortedRuns::Empty() const { return runs_.empty(); }

std::size_t TSortedRuns::Count() const {
  std::size_t count = 0;
  for (const std::vector<TItem*>& run : runs_) count += run.size();
  return count;
}

template <typename Visit>
void TSortedRuns::Merge(Visit&& visit) const {
  struct THead {
    std::size_t Place;
    std::uint64_t Key;
  };
  std::vector<THead> heads;
  heads.reserve(runs_.size());
  for (const std::vector<TItem*>& run : runs_) heads.push_back({0, NameKeyOf(run.front())});
  for (;;) {
    // The lowest head; of equal ones the first run's.
    std::size_t best = runs_.size();
    for (std::size_t r = 0; r < runs_.size(); ++r) {
      if (heads[r].Place == runs_[r].size()) continue;
      if (best == runs_.size() || CompareByName(heads[r].Key, runs_[r][heads[r].Place], heads[best].Key,
                                                runs_[best][heads[best].Place]) < 0)
        best = r;
    }
    if (best == runs_.size()) return;
    THead& head = heads[best];
    TItem* item = runs_[best][head.Place];
    const std::uint64_t key = head.Key;
    if (++head.Place < runs_[best].size()) head.Key = NameKeyOf(runs_[best][head.Place]);
    if (!visit(item, key)) return;
  }
}

bool TSortedRuns::Mergeable() const {
  for (const std::vector<TItem*>& run : runs_) {
    std::uint64_t previous = NameKeyOf(run.front());
    for (std::size_t i = 1; i < run.size(); ++i) {
      const std::uint64_t key = NameKeyOf(run[i]);
      if (CompareByName(previous, run[i - 1], key, run[i]) > 0) return false;
      previous = key;
    }
  }
  // Entries of different names are in order as the runs are; those of one
  // name meet in the merge side by side.
  std::size_t pairs = kCheckedPairsPerEntry * Count();
  bool ordered = true;
  std::vector<TItem*> group;
  std::uint64_t group_key = 0;
  Merge([&](TItem* item, std::uint64_t key) {
    if (!group.empty() && (key != group_key || CompareNames(group.front()->Name, item->Name) != 0)) {
      if (!GroupIsOrdered(group, pairs)) {
        ordered = false;
        return false;
      }
      group.clear();
    }
    group_key = key;
    group.push_back(item);
    return true;
  });
  return ordered && GroupIsOrdered(group, pairs);
}

void TSortedRuns::ForEach(const std::function<void(TItem*)>& visit) {
  if (!in_order_ && !Mergeable()) {
    // One sort of all entries, as a temporary list sorts them; each run is
    // given up once it is copied.
    TTemporaryItemList all;
    all.Reserve(Count());
    for (std::vector<TItem*>& run : runs_) {
      for (TItem* item : run) all.Add(item);
      std::vector<TItem*>().swap(run);
    }
    runs_.clear();
    Add(all.TakeItems());
  }
  in_order_ = true;
  Merge([&visit](TItem* item, std::uint64_t) {
    visit(item);
    return true;
  });
}

// ---- Look-ups over several lists ------------------------------------------

namespace {

// `for_each_list` calls its argument with each list of a look-up in order (a
// list that does not exist as none). A table keeps the first entry of each
// name in that order, and a search without the table finds the same entry.
template <typename ForEachList>
TItem* FindFirstInLists(const ForEachList& for_each_list, std::string_view name) {
  TItem* found = nullptr;
  for_each_list([&found, name](const TItemList* list) {
    if (found == nullptr && list != nullptr) found = list->FindName(name);
  });
  return found;
}

template <typename ForEachList>
void IndexLists(TItemNameIndex& index, const ForEachList& for_each_list) {
  std::size_t count = 0;
  for_each_list([&count](const TItemList* list) { count += list != nullptr ? list->Count() : 0; });
  index.Clear();
  index.Reserve(count);
  for_each_list([&index](const TItemList* list) {
    if (list == nullptr) return;
    for (TItem& entry : *list) index.AddFirst(&entry);
  });
}

}  // namespace

// ---- TCIO ----------------------------------------------------------------

TCIO::~TCIO() = default;

void TCIO::AddField(std::unique_ptr<TItem> item) {
  if (!item) return;
  if (!Fields) Fields = std::make_unique<TItemListOf<TItem>>();
  Fields->Add(std::move(item));
}

void TCIO::AddMethod(std::unique_ptr<TMethod> method) {
  if (!method) return;
  if (!Methods) Methods = std::make_unique<TMethodList>();
  Methods->Add(std::move(method));
}

void TCIO::AddProperty(std::unique_ptr<TProperty> prop) {
  if (!prop) return;
  if (!Properties) Properties = std::make_unique<TPropertyList>();
  Properties->Add(std::move(prop));
}

void TCIO::AddConstant(std::unique_ptr<TItem> item) {
  if (!item) return;
  if (!Constants) Constants = std::make_unique<TItemListOf<TItem>>();
  Constants->Add(std::move(item));
}

void TCIO::AddType(std::unique_ptr<TItem> item) {
  if (!item) return;
  if (!Types) Types = std::make_unique<TItemListOf<TItem>>();
  Types->Add(std::move(item));
}

// Without its table (before BuildIndex, after ReleaseIndex) a look-up
// searches the lists in the same order, with the same result.
TItem* TCIO::FindMember(std::string_view name) const {
  if (member_index_) return member_index_->Find(name);
  return FindFirstInLists([this](auto&& visit) { ForEachMemberList(visit); }, name);
}

void TCIO::SortLists() {
  for (TItemList* list : {Members(Fields), Members(Methods), Members(Properties), Members(Constants), Members(Types)}) {
    if (list != nullptr) list->SortItems();
  }
  // Only direct nested types: each sorts those nested in it.
  if (!Types) return;
  for (TItem& type : *Types) {
    if (auto* nested = type.AsCIO()) nested->SortLists();
  }
}

void TCIO::BuildIndex() {
  SortLists();
  // A few members are found as fast in their sorted lists: most types of a
  // large model have few, and a table for each would cost a megabyte or two.
  constexpr int kListedMembers = 16;
  int count = 0;
  ForEachMemberList([&count](const TItemList* list) { count += list != nullptr ? list->Count() : 0; });
  if (count <= kListedMembers) {
    member_index_.reset();
    return;
  }
  if (!member_index_) member_index_ = std::make_unique<TItemNameIndex>();
  IndexLists(*member_index_, [this](auto&& visit) { ForEachMemberList(visit); });
}

void TCIO::ReleaseIndex() { member_index_.reset(); }

// ---- TFile ---------------------------------------------------------------

TFile::TFile(std::shared_ptr<TTextStore> texts, std::string_view name, std::string_view raw_description,
             const TSourcePlace& comment_place)
    : TItem(*texts, name, raw_description, comment_place), Texts(std::move(texts)) {}

// The unit's own rare parts are in the store it owns, which its members'
// destruction gives back before TItem's destructor runs.
TFile::~TFile() { ReleaseRareParts(); }

template <typename List, typename Item>
static void AddToUnitList(TFile* unit, std::unique_ptr<List>& list, std::unique_ptr<Item> item) {
  if (!item) return;
  if (!list) list = std::make_unique<List>();
  item->SetOwnerUnit(unit);
  list->Add(std::move(item));
}

void TFile::AddCIO(std::unique_ptr<TCIO> cio) { AddToUnitList(this, CIOs, std::move(cio)); }
void TFile::AddConstant(std::unique_ptr<TItem> item) { AddToUnitList(this, Constants, std::move(item)); }
void TFile::AddFuncProc(std::unique_ptr<TMethod> method) { AddToUnitList(this, FuncsProcs, std::move(method)); }
void TFile::AddType(std::unique_ptr<TItem> item) { AddToUnitList(this, Types, std::move(item)); }
void TFile::AddVariable(std::unique_ptr<TItem> item) { AddToUnitList(this, Variables, std::move(item)); }

TItem* TFile::FindCIOMember(std::string_view cio_name, std::string_view member_name) const {
  if (!CIOs) return nullptr;
  const TCIO* cio = CIOs->FindName(cio_name);
  return cio != nullptr ? cio->FindMember(member_name) : nullptr;
}

// Without its table a look-up searches the lists in the table's order: the
// first entry of a name in a list comes first there as well.
TItem* TFile::FindItem(std::string_view name) {
  if (SameName(name, Name)) return this;
  if (indexed_) return item_index_.Find(name);
  return FindFirstInLists([this](auto&& visit) { ForEachSearchList(visit); }, name);
}

TItem* TFile::FindDeclaration(std::string_view name) const {
  return FindFirstInLists([this](auto&& visit) { ForEachDeclarationList(visit); }, name);
}

void TFile::SortLists() {
  for (TItemList* list : {Members(Constants), Members(Types), Members(Variables), Members(FuncsProcs), Members(CIOs)}) {
    if (list != nullptr) list->SortItems();
  }
  if (!CIOs) return;
  for (TCIO& cio : *CIOs) cio.SortLists();
}

void TFile::BuildIndexes() {
  SortLists();
  ForEachCIO([](TCIO& cio) { cio.BuildIndex(); });
  IndexLists(item_index_, [this](auto&& visit) { ForEachSearchList(visit); });
  indexed_ = true;
}

void TFile::ReleaseIndexes() {
  item_index_.Release();
  indexed_ = false;
  ForEachCIO([](TCIO& cio) { cio.ReleaseIndex(); });
}

// Each type loses its private nested types before they would be visited.
void TFile::RemovePrivateMembers() {
  ForEachCIO([](TCIO& cio) {
    RemovePrivateItems(cio.Fields.get());
    FreeIfEmpty(cio.Fields);
    RemovePrivateItems(cio.Methods.get());
    FreeIfEmpty(cio.Methods);
    RemovePrivateItems(cio.Properties.get());
    FreeIfEmpty(cio.Properties);
    RemovePrivateItems(cio.Constants.get());
    FreeIfEmpty(cio.Constants);
    RemovePrivateItems(cio.Types.get());
    FreeIfEmpty(cio.Types);
  });
}

std::string QualifiedTypeName(const TItem& item) {
  std::string name = item.Name.str();
  if (item.AsCIO() == nullptr) return name;
  for (const TCIO* owner = item.OwnerCIO(); owner != nullptr; owner = owner->OwnerCIO())
    name.insert(0, owner->Name.str() + ".");
  return name;
}

void RemovePrivateItems(TItemList* list) {
  if (list == nullptr) return;
  list->DeleteIf([](const TItem& item) { return item.Visibility == vsPrivate; });
}

std::string_view ImplicitAncestorName(TCIOType type) {
  switch (type) {
    case ctClass: return "TObject";
    case ctInterface: return "IInterface";
    case ctDispInterface: return "IDispatch";
    case ctObject:
    case ctRecord: return {};
  }
  return {};
}
