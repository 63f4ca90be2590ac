#pragma once
// What a name means where it is written, found as the compiler finds it:
// in a class, its own members and then its ancestors', nearest first (in a
// nested type, then those of each type around it, outward); then
// the unit's own declarations; then the units it uses, the last named
// first; then ObjPas (in the Free Pascal modes that use it) and System.
// A dotted name is a unit name as long as the longest such prefix names a
// documented unit, then a declaration of it, then members.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Un_DelphiClasses.h"
#include "platform/text.h"

class TResolver {
 public:
  /// A resolver over `units`, whose lists must be sorted and whose items
  /// must know their owners.
  explicit TResolver(const TFileList& units);

  /// Resolves what the finished model stores: every class's ancestors
  /// (through type aliases), every name of every declaration, and every
  /// reference of every documentation comment (parsed before).
  void ResolveModel();

  /// How a name is written where it is used: its parts (split at its
  /// dots), and how many type arguments follow its last part.
  struct TNameUse {
    std::span<const std::string_view> Parts;
    uint8_t TypeArguments = 0;
    /// Never found: the declaration the name is written in.
    const TItem* Declaring = nullptr;
  };

  /// What `name`, written in the declaration of `context`, names; none when
  /// it names nothing documented in scope. `part_targets`, when given,
  /// receives what each part names. Of the declarations of one name, the
  /// one of as many type parameters as the name has type arguments comes
  /// first.
  TItem* ResolveName(const TItem& context, const TNameUse& name, std::span<TItem*> part_targets = {}) const;
  /// What a reference of a documentation comment of `context` names: the
  /// name in scope, else the first item of that name in the whole run (a
  /// class's member through its class's name, "Unit.Name",
  /// "Unit.Class.Member"); none for an invalid reference.
  TItem* ResolveReference(const TItem& context, std::string_view target) const;

  /// Resolves the names of `item`'s declaration (for an item made apart
  /// from the model, as ResolveModel does for the model's).
  void ResolveDeclaration(TItem& item);
  /// Resolves the references of `item`'s parsed comment, or of `list`
  /// written in the documentation of `context` (ResolveModel does this for
  /// every comment of the model).
  void ResolveComment(TItem& item) const;
  void ResolveReferences(const TItem& context, TTextList& list) const;

  /// True when `target` can name something: letters (bytes above 127
  /// among them), digits, "_" and dots, starting with a letter or "_".
  static bool IsValidReference(std::string_view target);

 private:
  /// The units `unit` sees, in the order names are looked up in them.
  const std::vector<const TFile*>& ScopeOf(const TFile* unit) const;
  /// The unit named `name` (dotted names whole), none when none is
  /// documented.
  const TFile* UnitNamed(std::string_view name) const;
  /// Where in `scope` `unit` stands, -1 when it is not there.
  static int RankIn(const std::vector<const TFile*>& scope, const TFile* unit);
  /// The first declaration named like `name`'s last part of the units of
  /// `scope`, in the scope's order; within one unit, one of the right number
  /// of type parameters first.
  TItem* FindInUnits(const std::vector<const TFile*>& scope, std::string_view part, const TNameUse& name) const;
  /// A member of `cio` or of its ancestors, nearest first.
  static TItem* FindMember(const TCIO* cio, std::string_view name);
  /// What `name` names among the members in scope in the declarations of
  /// `cio`: its own and its ancestors', then (for a helper, when the model
  /// documents records) those of the type it helps; then the same for each
  /// type `cio` is nested in, outward.
  TItem* FindInClassScope(const TCIO* cio, std::string_view name) const;
  /// The class whose members are in scope for `context`: itself when it is
  /// a class-like type and `self_scope`, else its own class (for a nested
  /// type, the one it is declared in).
  static const TCIO* ClassScope(const TItem& context, bool self_scope);
  /// ResolveName in the given scopes; the run's units when `whole_run`.
  TItem* Resolve(const TItem& context, const TNameUse& name, std::span<TItem*> part_targets, bool self_scope,
                 bool whole_run) const;
  /// The members of what `found` names, along parts[from...].
  static TItem* FollowMembers(TItem* found, std::span<const std::string_view> parts, std::size_t from,
                              std::span<TItem*> part_targets);
  /// The design's look-up of a comment reference in the whole run.
  TItem* FindInRun(const TItem& context, std::span<const std::string_view> parts) const;

  void ResolveAncestors(TCIO& cio);
  void ResolveAncestorClass(TCIO& cio);
  /// Sets the targets of the references among `tokens`, the words of `text`,
  /// part of `item`'s declaration.
  void ResolveWords(TItem& item, std::string_view text, TDeclTokens& tokens);

  const TFileList& units_;
  std::unordered_map<std::string_view, const TFile*, platform::NameHash, platform::NameEqual> units_by_name_;
  /// Items by the hash of their names (a..z folded), and within a hash in
  /// the order they were added. An entry is the name's hash (its upper half)
  /// and the item's place in that order, which breaks ties and finds the
  /// item in the lists it was added from: 8 bytes for each of the 300,000
  /// names of a large model, sorted in place (a stable sort would take a
  /// buffer of half the table).
  class TNameTable {
   public:
    /// Fills the table with the entries of the lists that
    /// for_each_list(add) hands to add(const TItemList*) (none adds
    /// nothing), in that order. The lists must not change while the table
    /// is used.
    template <typename ForEachList>
    void Build(const ForEachList& for_each_list);
    /// Calls visit(TItem*) for the items named `name`, in the order they
    /// were added.
    template <typename Visit>
    void ForEachNamed(std::string_view name, Visit&& visit) const;

   private:
    struct TEntry {
      uint32_t Hash;
      uint32_t Order;
    };
    TItem* ItemAt(uint32_t order) const;
    std::vector<TEntry> entries_;
    // The lists added and the place of each one's first entry.
    std::vector<uint32_t> list_firsts_;
    std::vector<const TItemList*> lists_;
  };
  /// Every unit-level declaration of every unit, in the order of the units
  /// and of their look-up.
  TNameTable declarations_;
  /// The same for the members of classes, made when first asked for: only
  /// a comment's reference found nowhere nearer needs it.
  const TNameTable& MemberTable() const;
  mutable TNameTable members_;
  mutable bool members_indexed_ = false;
  mutable std::unordered_map<const TFile*, std::vector<const TFile*>> scopes_;
  // The scope asked for last: the names of one declaration share it.
  mutable const TFile* last_scope_unit_ = nullptr;
  mutable const std::vector<const TFile*>* last_scope_ = nullptr;
  std::vector<std::string_view> parts_;
  std::vector<TItem*> targets_;
  const TFile* system_ = nullptr;
  bool helpers_see_helped_types_ = false;
  const TFile* objpas_ = nullptr;
};
