#pragma once
// The documentation model: one item per declaration of a unit's interface,
// the units themselves, and the sorted lists that hold them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "comments/Un_CommentParser.h"
#include "model/compact_text.h"
#include "model/declaration.h"
#include "platform/text.h"

enum TVisibility : uint8_t { vsPublic, vsProtected, vsPrivate, vsPublished, vsAutomated };
enum TMethodType : uint8_t { mtConstructor, mtDestructor, mtProcedureFunction };
/// ctRecord: a record that declares methods, properties, operators,
/// visibility sections, constants or nested types, read as such only when the
/// run documents records (--records); other records are plain types.
enum TCIOType : uint8_t { ctClass, ctDispInterface, ctInterface, ctObject, ctRecord };
/// What a helper extends ("class helper for", "record helper for", "type
/// helper for"); hkNone for every type that is no helper.
enum THelperKind : uint8_t { hkNone, hkClass, hkRecord, hkType };

class TCIO;
class TMethod;
class TFile;

/// Link targets keep at most this many characters.
constexpr std::size_t kMaxLinkTarget = 127;

/// An item's link target as text. Most targets are an anchor on their
/// owner's page ("Unit.html#12"); those are built here, on the stack, rather
/// than stored with every item. Refers to the item's texts: use it within
/// the expression that asks for it, or copy it to a string.
class LinkTargetText {
 public:
  explicit LinkTargetText(std::string_view stored) : view_(stored) {}
  /// `page` + "#" + `number`, cut to kMaxLinkTarget characters.
  LinkTargetText(std::string_view page, int32_t number);
  LinkTargetText(const LinkTargetText&) = delete;
  LinkTargetText& operator=(const LinkTargetText&) = delete;

  std::string_view view() const { return view_; }
  operator std::string_view() const { return view_; }
  std::string str() const { return std::string(view_); }
  bool empty() const { return view_.empty(); }
  std::size_t size() const { return view_.size(); }

  friend bool operator==(const LinkTargetText& a, std::string_view b) { return a.view_ == b; }
  friend bool operator==(const LinkTargetText& a, const LinkTargetText& b) { return a.view_ == b.view_; }
  friend std::string operator+(const LinkTargetText& a, std::string_view b) { return a.str().append(b); }
  friend std::string operator+(std::string_view a, const LinkTargetText& b) { return std::string(a).append(b.view_); }

 private:
  char buffer_[kMaxLinkTarget];
  std::string_view view_;
};

std::ostream& operator<<(std::ostream& out, const LinkTargetText& target);

/// A documentation comment as the parser takes it: its text and where it
/// begins.
struct TRawComment {
  std::string Text;
  TSourcePlace Place;
};

/// One declaration. Its texts are kept in the text store of its model
/// (TFile::Texts), which outlives it.
class TItem {
 public:
  TItem(TTextStore& texts, std::string_view name, std::string_view raw_description,
        const TSourcePlace& comment_place = {});
  virtual ~TItem();
  TItem(const TItem&) = delete;
  TItem& operator=(const TItem&) = delete;
  /// Items of every kind come from one pool of slots of their exact size:
  /// a large model holds some 300,000 of them, and the allocator would add
  /// a header and round each up to 16 bytes.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size);

  /// The documentation comment as written, with where it begins; empty
  /// when the declaration has none.
  PlacedText RawDescription() const { return has_rare_ ? FindRareParts()->RawDescription : PlacedText(); }
  void SetRawDescription(TTextStore& texts, std::string_view text, const TSourcePlace& place = {});
  /// The comment as read (ParseDescription); none when there is no comment
  /// or it says nothing.
  const TComment* Description() const { return has_rare_ ? FindRareParts()->Description.get() : nullptr; }
  TComment* Description() { return has_rare_ ? FindRareParts()->Description.get() : nullptr; }
  void SetDescription(TTextStore& texts, std::unique_ptr<TComment> comment);
  void ClearDescription() {
    if (has_rare_) FindRareParts()->Description.reset();
  }
  /// The class-like type the item is a member of; none for a unit's own
  /// items and for a unit.
  TCIO* OwnerCIO() const;
  /// The unit the item is declared in; a member's is its class's.
  TFile* OwnerUnit() const;
  void SetOwnerCIO(TCIO* cio);
  /// For an item that is no member (a member's unit is its class's).
  void SetOwnerUnit(TFile* unit);
  /// The declaration; for a name of a group, only its own start (see
  /// Declaration).
  CompactText FullDeclaration;
  /// What each word of the declaration text that pages show is (the
  /// verbatim text when it is kept, else FullDeclaration), and what its
  /// references name once the model is finished; none for an item made
  /// without a parser.
  TDeclTokens* Tokens = nullptr;

 private:
  // What few items have (a comment, a page's link target) or few runs keep
  // (the verbatim text): apart from the item, made when the first of them
  // is set, in the model's store. Of 300,000 items of a large model some
  // 5,000 have a comment and 10,000 a page.
  struct TRareParts {
    CompactText Verbatim;
    CompactText LinkTarget;
    PlacedText RawDescription;
    std::unique_ptr<TComment> Description;
    // A generic routine's type parameters (TMethod::GenericParams).
    CompactText RoutineTypeParams;
  };
  // Where an item's rare parts are: a table beside the items, so that the
  // many items without any pay one bit for them (has_rare_).
  TRareParts* rare() const { return has_rare_ ? FindRareParts() : nullptr; }
  // Only for an item whose has_rare_ is set.
  TRareParts* FindRareParts() const;
  TRareParts& RareParts(TTextStore& texts);
  TItem* owner_ = nullptr;

 protected:
  /// Frees what the rare parts own and forgets them: for an item whose
  /// store goes before its TItem part does (a unit owns its store).
  void ReleaseRareParts();
  CompactText RoutineTypeParams() const { return has_rare_ ? FindRareParts()->RoutineTypeParams : CompactText(); }
  void SetRoutineTypeParams(TTextStore& texts, std::string_view text);

 public:
  /// The declaration as the source writes it; kept only when the run asks
  /// for it, empty otherwise. For a name of a group, its own start.
  CompactText VerbatimDeclaration() const { return has_rare_ ? FindRareParts()->Verbatim : CompactText(); }
  void SetVerbatimDeclaration(TTextStore& texts, std::string_view text);
  /// The same, sharing the characters of `text`, a text of the same model.
  void SetVerbatimDeclaration(TTextStore& texts, CompactText text);

  /// Where the declaration's name stands: the file that holds its text
  /// (an index of the store's file names, include files included), the line and the
  /// column in bytes, both counted from 1. Line 0: not known. A column past
  /// 65535 is kept as 65535.
  uint32_t Line = 0;
  uint16_t Column = 0;
  uint16_t FileIndex = 0;
  /// Records `place` as where the name stands.
  void SetPlace(const TSourcePlace& place);

  // The small fields come last: together they fill one word, and a derived
  // class's own small field (a method's kind) fits in what is left of it.
  int32_t Number = 0;
  /// The hints of the declaration (THint bits: deprecated, platform,
  /// experimental, library, unimplemented).
  uint8_t Hints = 0;
  /// How many type parameters a generic type or routine declares (at most
  /// 255): TList<T> and TList<K, V> are two types of one name.
  uint8_t GenericArity = 0;
  TVisibility Visibility : 3 = vsPublic;
  /// The item is a type that names another type (TBase = TBaseImpl;).
  bool IsTypeAlias : 1 = false;

 private:
  // The link target is AnchorPage()'s target + "#" + Number, and none is
  // stored.
  bool anchored_ : 1 = false;
  // owner_ is the class the item is a member of, else its unit: one
  // pointer for the two owners.
  bool owner_is_cio_ : 1 = false;
  bool has_rare_ : 1 = false;

 public:
  /// As declared; for most items a part of FullDeclaration (see
  /// SetFullDeclaration).
  NameText Name;
  /// Sets FullDeclaration to `declaration`. When its `name_length`
  /// characters at `name_offset` are Name's, Name becomes a view of them,
  /// and Name's own characters are given back to `texts` if they were the
  /// last it handed out (the parser makes an item just before it reads the
  /// declaration).
  void SetFullDeclaration(TTextStore& texts, std::string_view declaration, std::size_t name_offset,
                          std::size_t name_length);

  /// Where links to this item lead; empty until one is set.
  LinkTargetText LinkTarget() const;
  /// Sets the link target, cut to kMaxLinkTarget characters (kept in
  /// `texts`, the model's store). A target that is the owner page's anchor
  /// for Number is kept as just that fact: it follows the owner's target and
  /// Number, which must not change after.
  void SetLinkTarget(TTextStore& texts, std::string_view target);
  /// Reads RawDescription into Description as `options` ask; the
  /// parameters of XML documentation in the order the declaration has them.
  void ParseDescription(const TCommentOptions& options = {});

  /// What a name of a group ("var A, B: T;", a list of fields) shares with
  /// the other names: its declaration after FullDeclaration (or
  /// VerbatimDeclaration), stored once for the group. Empty for a
  /// declaration of its own.
  virtual std::string_view SharedDeclaration() const { return {}; }
  virtual std::string_view SharedVerbatim() const { return {}; }
  /// The whole declaration, FullDeclaration and SharedDeclaration: a view of
  /// the item's text, or of `buffer` when the two are joined there.
  std::string_view Declaration(std::string& buffer) const;
  /// The same for VerbatimDeclaration and SharedVerbatim.
  std::string_view Verbatim(std::string& buffer) const;
  /// The words of SharedVerbatim when the group's verbatim text is kept,
  /// else of SharedDeclaration; shared by the group's names.
  virtual TDeclTokens* SharedTokens() const { return nullptr; }
  /// Calls visit(text, tokens) for the parts of the declaration the pages
  /// show (`verbatim`: the verbatim text), each with its words (none when
  /// they are not those of that text): the item's own part, then its
  /// group's.
  template <typename Visit>
  void ForEachDeclarationPart(bool verbatim, Visit&& visit) const {
    auto words = [verbatim](TDeclTokens* tokens) {
      return tokens != nullptr && tokens->OfVerbatimText() == verbatim ? tokens : nullptr;
    };
    visit(verbatim ? VerbatimDeclaration().view() : FullDeclaration.view(), words(Tokens));
    const std::string_view shared = verbatim ? SharedVerbatim() : SharedDeclaration();
    if (!shared.empty()) visit(shared, words(SharedTokens()));
  }

  /// The type parameters of a generic type as written ("<T>", "<K, V>"),
  /// shown after the name, never part of look-ups or file names; empty for
  /// everything else. Generic types are few: only their classes hold them.
  virtual std::string_view TypeParams() const { return {}; }
  /// The item this item makes visible under `name`, or none.
  virtual TItem* FindItem(std::string_view name);
  /// The item as a class-like type, a unit or a routine, else none: what
  /// dynamic_cast gives, for the price of a call (asked for most items on
  /// the way to their links and pages).
  virtual TCIO* AsCIO() { return nullptr; }
  const TCIO* AsCIO() const { return const_cast<TItem*>(this)->AsCIO(); }
  virtual TFile* AsUnit() { return nullptr; }
  const TFile* AsUnit() const { return const_cast<TItem*>(this)->AsUnit(); }
  virtual TMethod* AsMethod() { return nullptr; }
  const TMethod* AsMethod() const { return const_cast<TItem*>(this)->AsMethod(); }
  /// What a type alias names once the model is finished; none for an item
  /// that is no alias or names nothing documented.
  TItem* AliasTarget() const;
  /// Resolves a link written in this item's documentation: own class first,
  /// then own unit. `part_count` 0, 1 or 2 as the link splitter gives it.
  TItem* FindRelatedItem(std::string_view name1, std::string_view name2, std::string_view name3,
                         int part_count);

 private:
  /// The page this item's anchor is on: its class, else its unit; none for
  /// a unit itself.
  const TItem* AnchorPage() const;
};

class TMethod : public TItem {
 public:
  using TItem::TItem;
  using TItem::AsMethod;
  TMethod* AsMethod() override { return this; }
  TMethodType MethodType = mtConstructor;
  TRoutineKind RoutineKind = rkProcedure;
  /// rfClass, rfGeneric.
  uint8_t RoutineFlags = 0;
  /// TRoutineDirective bits.
  uint32_t Directives = 0;
  /// The type parameters of a generic routine as written ("<T>"); empty
  /// for every other routine. Few routines are generic: kept with the
  /// item's rare parts.
  CompactText GenericParams() const { return RoutineTypeParams(); }
  void SetGenericParams(TTextStore& texts, std::string_view text) { SetRoutineTypeParams(texts, text); }
  /// The result type and the parameters, as places in FullDeclaration;
  /// none when the routine declares neither.
  TRoutineHeading* Heading = nullptr;
  TParameters Params() const { return TParameters(Heading, FullDeclaration); }
  /// As written; empty for a procedure, a constructor and a destructor.
  std::string_view ResultType() const { return Heading != nullptr ? Heading->Result(FullDeclaration) : std::string_view(); }
};

/// A generic type that is not a class, interface or object.
class TGenericType : public TItem {
 public:
  using TItem::TItem;
  CompactText GenericParams;
  std::string_view TypeParams() const override { return GenericParams; }
};

/// A name declared with others in one group: a type of any length written
/// once for thousands of names is stored once.
class TGroupedItem : public TItem {
 public:
  using TItem::TItem;
  CompactText GroupDeclaration;
  CompactText GroupVerbatim;
  TDeclTokens* GroupTokens = nullptr;
  std::string_view SharedDeclaration() const override { return GroupDeclaration; }
  std::string_view SharedVerbatim() const override { return GroupVerbatim; }
  TDeclTokens* SharedTokens() const override { return GroupTokens; }
};

class TProperty : public TItem {
 public:
  using TItem::TItem;
  CompactText IndexDecl;
  CompactText PropType;
};

/// Items by name (a..z folded), the first one added of each name kept: an
/// open table of pointers, far smaller than a map with a node per name.
class TItemNameIndex {
 public:
  void Clear();
  /// Clear, also giving back the table's memory.
  void Release();
  /// Makes room for `count` names in all, so that adding them never grows
  /// the table.
  void Reserve(std::size_t count);
  /// Adds `item` unless an item of its name is there already.
  void AddFirst(TItem* item);
  /// None when no item of that name was added.
  TItem* Find(std::string_view name) const;

 private:
  static uint8_t Tag(std::size_t hash) { return static_cast<uint8_t>(hash >> 56); }
  static bool Fits(std::size_t count, std::size_t slot_count);
  void Rehash(std::size_t slot_count);
  void Place(TItem* item, std::size_t hash);
  std::vector<TItem*> slots_;
  // A byte of each slot's hash: a probe reads the name (elsewhere in
  // memory) only when the byte matches, so misses cost no cache misses.
  std::vector<uint8_t> tags_;
  std::size_t count_ = 0;
};

using CompareFunction = int (*)(const TItem* a, const TItem* b);

int CompareItems(const TItem* a, const TItem* b);
int CompareMethods(const TItem* a, const TItem* b);

/// Walks an owning list's entries as the kind of item the list holds.
template <typename T>
class TItemIterator {
 public:
  using Entries = std::vector<std::unique_ptr<TItem>>;
  using iterator_category = std::forward_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = T*;
  using reference = T&;

  TItemIterator() = default;
  explicit TItemIterator(Entries::const_iterator at) : at_(at) {}
  T& operator*() const { return static_cast<T&>(**at_); }
  T* operator->() const { return static_cast<T*>(at_->get()); }
  TItemIterator& operator++() {
    ++at_;
    return *this;
  }
  TItemIterator operator++(int) {
    TItemIterator before = *this;
    ++at_;
    return before;
  }
  friend bool operator==(const TItemIterator& a, const TItemIterator& b) { return a.at_ == b.at_; }

 private:
  Entries::const_iterator at_;
};

/// Owning list, kept in the order of its comparison. Entries are added in
/// any order while a unit is loaded; SortItems puts them in order, and the
/// list may be read only after that (a read of an unsorted list is a
/// logic_error). The parser sorts the lists of the unit it made;
/// TFileList::SortLists sorts a whole model.
class TItemList {
 public:
  TItemList() = default;
  virtual ~TItemList();
  TItemList(const TItemList&) = delete;
  TItemList& operator=(const TItemList&) = delete;

  virtual CompareFunction GetCompareFunction() const { return CompareItems; }

  /// Takes ownership; the entry goes after every entry that compares equal
  /// to it once the list is sorted.
  void Add(std::unique_ptr<TItem> item);
  /// Puts the entries added since the last sorting in order (stably, behind
  /// equal older entries).
  void SortItems();
  bool Sorted() const { return sorted_count_ == items_.size(); }
  /// The first entry in list order whose name equals `name` (a..z folded).
  TItem* FindName(std::string_view name) const;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  TItem* GetItem(int index) const { return Entries()[static_cast<std::size_t>(index)].get(); }
  /// Deletes (and frees) the entry at `index`.
  void Delete(int index);
  /// Deletes (and frees) every entry for which `remove` is true, in one
  /// pass; the order of the others is kept.
  template <typename Predicate>
  void DeleteIf(Predicate remove) {
    const std::size_t sorted_kept = static_cast<std::size_t>(
        std::count_if(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(sorted_count_),
                      [&remove](const std::unique_ptr<TItem>& entry) { return !remove(*entry); }));
    std::erase_if(items_, [&remove](const std::unique_ptr<TItem>& entry) { return remove(*entry); });
    sorted_count_ = sorted_kept;
  }
  void Clear();

  TItemIterator<TItem> begin() const { return TItemIterator<TItem>(Entries().begin()); }
  TItemIterator<TItem> end() const { return TItemIterator<TItem>(items_.end()); }

 protected:
  /// The entries in list order.
  const std::vector<std::unique_ptr<TItem>>& Entries() const {
    if (!Sorted()) ThrowUnsorted();
    return items_;
  }

 private:
  [[noreturn]] static void ThrowUnsorted();
  // [0, sorted_count_) is in list order; the rest in the order of adding.
  // Adding one entry at a time at its place would make a long list that
  // arrives in reverse order cost quadratic time.
  std::vector<std::unique_ptr<TItem>> items_;
  std::size_t sorted_count_ = 0;
};

/// An owning list of one kind of item, handing its entries out as that kind.
template <typename T>
class TItemListOf : public TItemList {
 public:
  void Add(std::unique_ptr<T> item) { TItemList::Add(std::move(item)); }
  T* GetItem(int index) const { return static_cast<T*>(TItemList::GetItem(index)); }
  T* FindName(std::string_view name) const { return static_cast<T*>(TItemList::FindName(name)); }
  TItemIterator<T> begin() const { return TItemIterator<T>(Entries().begin()); }
  TItemIterator<T> end() const { return TItemIterator<T>(Entries().end()); }
};

class TMethodList : public TItemListOf<TMethod> {
 public:
  CompareFunction GetCompareFunction() const override { return CompareMethods; }
  TMethod* GetMethod(int index) const { return GetItem(index); }
};

class TPropertyList : public TItemListOf<TProperty> {
 public:
  TProperty* GetProperty(int index) const { return GetItem(index); }
};

using TCIOList = TItemListOf<TCIO>;


/// Borrowing list for overview and index pages, in the order of
/// CompareItems once sorted.
class TTemporaryItemList {
 public:
  void Add(TItem* item);
  /// Adds every entry of `list` (none adds nothing); without duplicates an
  /// entry this list already holds is skipped.
  void AddItems(const TItemList* list, bool allow_duplicates);
  void AddItems(TTemporaryItemList& list, bool allow_duplicates);
  /// Makes room for `count` entries in all.
  void Reserve(std::size_t count) { items_.reserve(count); }
  void SortItems();
  int Count() const { return static_cast<int>(items_.size()); }
  /// The entries in order, sorting them first when entries were added.
  TItem* GetItem(int index);
  const std::vector<TItem*>& Items();
  /// The entries in order, moved out: the list is empty after.
  std::vector<TItem*> TakeItems();

 private:
  void AddUnique(TItem* item, bool allow_duplicates);
  std::vector<TItem*> items_;
  bool sorted_ = true;
  // Entries items_[0, members_indexed_) are in members_: the set is built
  // only when duplicates are refused, so long overview lists never pay for it.
  std::unordered_set<TItem*> members_;
  std::size_t members_indexed_ = 0;
};

/// Lists each in the order of CompareItems (as TTemporaryItemList sorts
/// them), read as one list in the order that sorting all their entries
/// together would give: each entry after those that compare below it, equal
/// entries in the order of the lists and within each list. Where the names'
/// comparison orders the entries (nearly always) the lists are merged as
/// they are; else the entries are sorted together as one list, as a
/// temporary list would. The overview of all identifiers is read this way:
/// a large model's 300,000 entries are not copied, keyed and sorted again.
class TSortedRuns {
 public:
  /// Adds `run` (entries, none of them none) after the runs added before.
  void Add(std::vector<TItem*> run);
  bool Empty() const;
  /// Calls visit(TItem*) for every entry, in order.
  void ForEach(const std::function<void(TItem*)>& visit);

 private:
  /// How many entries the runs hold.
  std::size_t Count() const;
  /// Whether merging the runs gives the order of one sort of them all.
  bool Mergeable() const;
  /// Calls visit(item, key) with each entry of the runs merged and its
  /// name's sort key; stops at the first call that returns false.
  template <typename Visit>
  void Merge(Visit&& visit) const;
  std::vector<std::vector<TItem*>> runs_;
  // Whether the runs were found mergeable, or sorted into one, since the
  // last was added: a sorted run of entries that CompareItems does not
  // order is not sorted again.
  bool in_order_ = false;
};

/// A list field as the plain list it is (none when it does not exist).
template <typename List>
const TItemList* Members(const std::unique_ptr<List>& list) {
  return list.get();
}
template <typename List>
TItemList* Members(std::unique_ptr<List>& list) {
  return list.get();
}

class TCIO : public TItem {
 public:
  using TItem::TItem;
  ~TCIO() override;
  using TItem::AsCIO;
  TCIO* AsCIO() override { return this; }

  std::optional<std::vector<std::string>> Ancestors;
  /// How many type arguments each ancestor is written with (TList<T>: 1).
  std::vector<uint8_t> AncestorArities;
  std::unique_ptr<TItemListOf<TItem>> Fields;
  std::unique_ptr<TMethodList> Methods;
  TCIOType CIOType = ctClass;
  /// Where the type's page is written (in the model's store).
  CompactText OutputFileName;
  std::unique_ptr<TPropertyList> Properties;
  /// The words that make the type when they are more than its kind's keyword
  /// ("packed class", "class sealed", "record helper"); empty otherwise.
  CompactText KindText;
  /// The type a helper extends; empty for everything else.
  CompactText HelperFor;
  THelperKind HelperKind = hkNone;
  CompactText GenericParams;
  /// Once the model is finished: for each ancestor as written, what each
  /// part of its dotted name names (a unit for the parts of a unit name),
  /// and the same for HelperFor.
  std::vector<std::vector<TItem*>> AncestorTargets;
  std::vector<TItem*> HelperForTargets;
  /// The class-like type a helper extends, through type aliases; none for
  /// every other type, and when it is not documented.
  TCIO* HelpedType = nullptr;
  /// The type's own constants and nested types (a nested class-like type by
  /// its heading); read only when the run documents records, none otherwise.
  std::unique_ptr<TItemListOf<TItem>> Constants;
  std::unique_ptr<TItemListOf<TItem>> Types;
  /// A record's variant part ("case Tag: TKind of ..."), one declaration
  /// that is no member: it has no number and is in no list. None for every
  /// other type.
  std::unique_ptr<TItem> VariantPart;
  /// The class-like type the first ancestor names, through type aliases (or,
  /// without a written ancestor, the one ImplicitAncestorName names); none
  /// when it is not documented.
  TCIO* AncestorClass = nullptr;

  void AddField(std::unique_ptr<TItem> item);
  void AddMethod(std::unique_ptr<TMethod> method);
  void AddProperty(std::unique_ptr<TProperty> prop);
  void AddConstant(std::unique_ptr<TItem> item);
  void AddType(std::unique_ptr<TItem> item);
  /// Own fields, then methods, properties, constants and nested types;
  /// ancestors are not searched.
  TItem* FindMember(std::string_view name) const;
  TItem* FindItem(std::string_view name) override { return FindMember(name); }
  std::string_view TypeParams() const override { return GenericParams; }
  /// Puts the member lists in their order.
  void SortLists();
  /// Builds the look-up table of FindMember (see TFile::BuildIndexes).
  void BuildIndex();
  void ReleaseIndex();
  /// Calls `visit` with the member lists in FindMember's order; a list that
  /// does not exist comes as none.
  template <typename Visit>
  void ForEachMemberList(Visit&& visit) const {
    for (const TItemList* list :
         {Members(Fields), Members(Methods), Members(Properties), Members(Constants), Members(Types)})
      visit(list);
  }
  /// Calls visit(TCIO&) for each class-like type nested in this one (read
  /// only when the run documents records), each before those nested in it,
  /// in the order of the nested types' list. The parser bounds the depth.
  template <typename Visit>
  void ForEachNestedCIO(Visit&& visit) const {
    if (!Types) return;
    for (TItem& type : *Types) {
      auto* nested = type.AsCIO();
      if (nested == nullptr) continue;
      visit(*nested);
      nested->ForEachNestedCIO(visit);
    }
  }
  /// The type is declared inside another class-like type (known once the
  /// model is finished).
  bool IsNested() const { return OwnerCIO() != nullptr; }
 private:
  // The first member of each name in FindMember's order, while built; none
  // for a type of few members.
  std::unique_ptr<TItemNameIndex> member_index_;
};

class TFile : public TItem {
 public:
  using TItem::AsUnit;
  TFile* AsUnit() override { return this; }
  /// A unit whose texts go into `texts`, which it shares with the other
  /// units of its model.
  TFile(std::shared_ptr<TTextStore> texts, std::string_view name, std::string_view raw_description,
        const TSourcePlace& comment_place = {});
  ~TFile() override;

  // First, so that it goes last: the lists' texts live in it.
  const std::shared_ptr<TTextStore> Texts;

  std::unique_ptr<TCIOList> CIOs;
  std::unique_ptr<TItemListOf<TItem>> Constants;
  std::unique_ptr<TMethodList> FuncsProcs;
  /// Where the unit's page is written (in its store).
  CompactText OutputFileName;
  std::optional<std::vector<std::string>> UsedUnits;
  /// The names of the units of the uses clauses, as written, in order (a
  /// "uses X in 'x.pas'" entry of UsedUnits holds the file, this the name).
  std::vector<std::string> UsedUnitNames;
  /// The unit is read in a Free Pascal mode that uses ObjPas besides
  /// System (objfpc, delphi).
  bool UsesObjPas = false;
  /// The message of a "deprecated 'message'" hint, by item; few items
  /// carry one.
  std::unordered_map<const TItem*, CompactText> DeprecationMessages;
  std::string SourceFileName;
  std::unique_ptr<TItemListOf<TItem>> Types;
  std::unique_ptr<TItemListOf<TItem>> Variables;

  void AddCIO(std::unique_ptr<TCIO> cio);
  void AddConstant(std::unique_ptr<TItem> item);
  void AddFuncProc(std::unique_ptr<TMethod> method);
  void AddType(std::unique_ptr<TItem> item);
  void AddVariable(std::unique_ptr<TItem> item);

  TCIO* GetCIO(int index) const { return CIOs->GetItem(index); }
  /// The member `member_name` of the class named `cio_name`, or none.
  TItem* FindCIOMember(std::string_view cio_name, std::string_view member_name) const;
  /// The unit itself, then its constants, types, variables, routines and
  /// classes, then the members of its classes.
  TItem* FindItem(std::string_view name) override;
  /// The first of its constants, types, variables, routines and classes
  /// named `name`; none when there is none.
  TItem* FindDeclaration(std::string_view name) const;
  /// Calls `visit` with the unit's own lists in FindDeclaration's order; a
  /// list that does not exist comes as none.
  template <typename Visit>
  void ForEachDeclarationList(Visit&& visit) const {
    for (const TItemList* list : {Members(Constants), Members(Types), Members(Variables), Members(FuncsProcs),
                                  Members(CIOs)})
      visit(list);
  }
  /// Calls `visit` with every list FindItem searches after the unit itself,
  /// in its order; a list that does not exist comes as none.
  template <typename Visit>
  void ForEachSearchList(Visit&& visit) const {
    for (const TItemList* list : {Members(Constants), Members(Types), Members(Variables), Members(FuncsProcs),
                                  Members(CIOs)})
      visit(list);
    if (!CIOs) return;
    for (const TCIO& cio : *CIOs) cio.ForEachMemberList(visit);
  }
  /// Calls visit(TCIO&) for each class-like type of the unit: each of its
  /// own, followed by those nested in it (TCIO::ForEachNestedCIO).
  template <typename Visit>
  void ForEachCIO(Visit&& visit) const {
    if (!CIOs) return;
    for (TCIO& cio : *CIOs) {
      visit(cio);
      cio.ForEachNestedCIO(visit);
    }
  }
  void RemovePrivateMembers();
  /// Puts every list of the unit and of its classes in its order; a unit
  /// is complete after this.
  void SortLists();
  /// Builds the look-up tables of FindItem and of its classes' FindMember
  /// (sorting the lists first where needed). Without it a look-up searches the lists, slower but with the
  /// same result: a walk over the units builds each unit's table while it
  /// looks into that unit most, and frees it after (ReleaseIndexes), so that
  /// a large model never holds every table at once.
  void BuildIndexes();
  void ReleaseIndexes();

 private:
  // What FindItem finds under each name after the unit's own: the first
  // entry of the unit's lists in their search order, then of its classes'
  // members.
  TItemNameIndex item_index_;
  bool indexed_ = false;
};

inline TCIO* TItem::OwnerCIO() const { return owner_is_cio_ ? static_cast<TCIO*>(owner_) : nullptr; }

inline TFile* TItem::OwnerUnit() const {
  const TItem* item = this;
  while (item->owner_is_cio_) item = item->owner_;
  return static_cast<TFile*>(item->owner_);
}

inline void TItem::SetOwnerCIO(TCIO* cio) {
  if (cio == nullptr && !owner_is_cio_) return;
  owner_ = cio;
  owner_is_cio_ = cio != nullptr;
}

inline void TItem::SetOwnerUnit(TFile* unit) {
  if (!owner_is_cio_) owner_ = unit;
}

/// The model: the units of a run, which share one text store.
class TFileList : public TItemListOf<TFile> {
 public:
  TFileList() : texts_(std::make_shared<TTextStore>()) {}
  /// The store the texts of this model's units are made in.
  const std::shared_ptr<TTextStore>& Texts() const { return texts_; }
  /// The units were read with records and helpers documented as the types
  /// they are (--records): in a helper's declarations and comments the
  /// members of the type it helps are in scope, as the compiler has them.
  bool RecordsDocumented = false;
  TFile* GetFile(int index) const { return GetItem(index); }
  /// Index of the first unit whose SourceFileName equals `file_name` exactly, or -1.
  int FindFileName(std::string_view file_name) const;
  /// Sorts the unit list and every list of every unit: loading is over.
  void SortLists();

 private:
  std::shared_ptr<TTextStore> texts_;
};


/// The ancestor a class-like type without a written one has all the same:
/// TObject for a class, IInterface for an interface, IDispatch for a
/// dispinterface; none for an object.
std::string_view ImplicitAncestorName(TCIOType type);

/// The name of a class-like type with those of the types it is nested in
/// ("TList.TEnumerator"); for every other item its name.
std::string QualifiedTypeName(const TItem& item);

/// Deletes every private entry of the list (freeing it).
void RemovePrivateItems(TItemList* list);
/// Frees the list and sets it to none when it exists and is empty.
template <typename List>
void FreeIfEmpty(std::unique_ptr<List>& list) {
  if (list && list->Empty()) list.reset();
}
