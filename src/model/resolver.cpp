#include "model/resolver.h"

#include <algorithm>
#include <array>

#include "comments/xml_doc.h"

using platform::CompareNames;
using platform::SameName;

namespace {

// Ancestor chains and alias chains longer than this are cut: real code is
// far below, and a hostile chain must not make every look-up walk it all.
constexpr std::size_t kMaxChain = 256;
// Dotted names of more parts than this are not resolved.
constexpr std::size_t kMaxParts = 16;


// `text` split at its dots; false when it has more parts than are resolved.
bool SplitParts(std::string_view text, std::vector<std::string_view>& parts) {
  parts.clear();
  for (;;) {
    const std::size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts.size() <= kMaxParts;
    if (parts.size() == kMaxParts) return false;
    text.remove_prefix(dot + 1);
  }
}

// The name of a type without its type arguments ("TList<Integer>" -> "TList").
std::string_view WithoutTypeArguments(std::string_view name) { return name.substr(0, name.find('<')); }

// The half of a name's hash that the global tables keep.
uint32_t NameHash(std::string_view name) { return static_cast<uint32_t>(platform::HashName(name) >> 32); }

const TFile* UnitOf(const TItem& item) {
  if (const TFile* unit = item.AsUnit()) return unit;
  return item.OwnerUnit();
}

}  // namespace

template <typename ForEachList>
void TResolver::TNameTable::Build(const ForEachList& for_each_list) {
  std::size_t count = 0;
  for_each_list([&count](const TItemList* list) { count += list != nullptr ? list->Count() : 0; });
  entries_.reserve(count);
  for_each_list([this](const TItemList* list) {
    if (list == nullptr || list->Empty()) return;
    list_firsts_.push_back(static_cast<uint32_t>(entries_.size()));
    lists_.push_back(list);
    for (const TItem& item : *list) entries_.push_back({NameHash(item.Name), static_cast<uint32_t>(entries_.size())});
  });
  std::sort(entries_.begin(), entries_.end(),
            [](const TEntry& a, const TEntry& b) { return a.Hash != b.Hash ? a.Hash < b.Hash : a.Order < b.Order; });
}

TResolver::TResolver(const TFileList& units) : units_(units) {
  for (const TFile& unit : units_) units_by_name_.emplace(std::string_view(unit.Name), &unit);
  // In the order of the units and of their look-up, so that the first
  // entry of a name is the one the run finds first.
  declarations_.Build([this](const auto& add) {
    for (const TFile& unit : units_) unit.ForEachDeclarationList(add);
  });
  helpers_see_helped_types_ = units.RecordsDocumented;
  system_ = UnitNamed("System");
  objpas_ = UnitNamed("ObjPas");
}

const TResolver::TNameTable& TResolver::MemberTable() const {
  if (members_indexed_) return members_;
  members_.Build([this](const auto& add) {
    for (const TFile& unit : units_) unit.ForEachCIO([&add](const TCIO& cio) { cio.ForEachMemberList(add); });
  });
  members_indexed_ = true;
  return members_;
}

bool TResolver::IsValidReference(std::string_view target) {
  const std::string_view trimmed = platform::Trim(target);
  if (trimmed.empty()) return false;
  // Bytes above 127 are letters of identifiers, as the lexer reads them
  // (UTF-8 names).
  const auto letter = [](char c) { return platform::IsAsciiLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; };
  if (!letter(trimmed[0])) return false;
  return std::all_of(trimmed.begin() + 1, trimmed.end(),
                     [&letter](char c) { return letter(c) || platform::IsDigit(c) || c == '.'; });
}

const TFile* TResolver::UnitNamed(std::string_view name) const {
  const auto found = units_by_name_.find(name);
  return found != units_by_name_.end() ? found->second : nullptr;
}

TItem* TResolver::TNameTable::ItemAt(uint32_t order) const {
  const auto list = static_cast<std::size_t>(
      std::upper_bound(list_firsts_.begin(), list_firsts_.end(), order) - list_firsts_.begin() - 1);
  return lists_[list]->GetItem(static_cast<int>(order - list_firsts_[list]));
}

template <typename Visit>
void TResolver::TNameTable::ForEachNamed(std::string_view name, Visit&& visit) const {
  const uint32_t hash = NameHash(name);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), hash,
                             [](const TEntry& entry, uint32_t h) { return entry.Hash < h; });
  for (; it != entries_.end() && it->Hash == hash; ++it) {
    TItem* item = ItemAt(it->Order);
    if (SameName(item->Name, name)) visit(item);
  }
}

const std::vector<const TFile*>& TResolver::ScopeOf(const TFile* unit) const {
  if (last_scope_ != nullptr && last_scope_unit_ == unit) return *last_scope_;
  auto [entry, added] = scopes_.try_emplace(unit);
  last_scope_unit_ = unit;
  last_scope_ = &entry->second;
  if (!added) return entry->second;
  std::vector<const TFile*>& scope = entry->second;
  auto add = [&scope](const TFile* scope_unit) {
    if (scope_unit != nullptr && std::find(scope.begin(), scope.end(), scope_unit) == scope.end())
      scope.push_back(scope_unit);
  };
  add(unit);
  if (unit != nullptr) {
    // The last unit named hides the ones before it.
    for (auto name = unit->UsedUnitNames.rbegin(); name != unit->UsedUnitNames.rend(); ++name) add(UnitNamed(*name));
    if (unit->UsesObjPas) add(objpas_);
  }
  add(system_);
  return scope;
}

int TResolver::RankIn(const std::vector<const TFile*>& scope, const TFile* unit) {
  const auto found = std::find(scope.begin(), scope.end(), unit);
  return found != scope.end() ? static_cast<int>(found - scope.begin()) : -1;
}

TItem* TResolver::FindInUnits(const std::vector<const TFile*>& scope, std::string_view part,
                              const TNameUse& name) const {
  const bool last_part = part.data() == name.Parts.back().data();
  TItem* best = nullptr;
  int best_score = -1;
  declarations_.ForEachNamed(part, [&](TItem* candidate) {
    if (candidate == name.Declaring) return;
    const int rank = RankIn(scope, candidate->OwnerUnit());
    if (rank < 0) return;
    const bool arity_fits = !last_part || candidate->GenericArity == name.TypeArguments;
    const int score = rank * 2 + (arity_fits ? 0 : 1);
    if (best == nullptr || score < best_score) {
      best = candidate;
      best_score = score;
    }
  });
  return best;
}

TItem* TResolver::FindMember(const TCIO* cio, std::string_view name) {
  std::array<const TCIO*, 8> recent{};
  for (std::size_t depth = 0; cio != nullptr && depth < kMaxChain; ++depth, cio = cio->AncestorClass) {
    // A loop of ancestors comes round within a few steps in real code; a
    // long one ends at the bound.
    if (std::find(recent.begin(), recent.end(), cio) != recent.end()) break;
    recent[depth % recent.size()] = cio;
    if (TItem* member = cio->FindMember(name)) return member;
  }
  return nullptr;
}

TItem* TResolver::FindInClassScope(const TCIO* cio, std::string_view name) const {
  // A nested type sees its own members, then those of each type around it,
  // the nearest first; the depth of nesting is bounded by the parser.
  for (; cio != nullptr; cio = cio->OwnerCIO()) {
    if (TItem* member = FindMember(cio, name)) return member;
    // In a helper's methods Self is the type it helps: that type's members
    // are in scope after the helper's own.
    if (helpers_see_helped_types_ && cio->HelpedType != nullptr) {
      if (TItem* member = FindMember(cio->HelpedType, name)) return member;
    }
  }
  return nullptr;
}

const TCIO* TResolver::ClassScope(const TItem& context, bool self_scope) {
  if (self_scope) {
    if (const TCIO* cio = context.AsCIO()) return cio;
  }
  return context.OwnerCIO();
}

TItem* TResolver::FollowMembers(TItem* found, std::span<const std::string_view> parts, std::size_t from,
                                std::span<TItem*> part_targets) {
  for (std::size_t i = from; i < parts.size() && found != nullptr; ++i) {
    const TCIO* cio = found->AsCIO();
    found = cio != nullptr ? FindMember(cio, parts[i]) : nullptr;
    if (i < part_targets.size()) part_targets[i] = found;
  }
  return found;
}

TItem* TResolver::Resolve(const TItem& context, const TNameUse& name, std::span<TItem*> part_targets,
                          bool self_scope, bool whole_run) const {
  const std::span<const std::string_view> parts = name.Parts;
  if (parts.empty()) return nullptr;
  const TFile* unit = UnitOf(context);
  const std::vector<const TFile*>& scope = ScopeOf(unit);
  // A unit's name, dotted or not, before a name of it: the longest that
  // names a unit in scope.
  std::string prefix;
  for (std::size_t count = parts.size() - 1; count >= 1; --count) {
    prefix.clear();
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) prefix += '.';
      prefix += parts[i];
    }
    const TFile* named = UnitNamed(prefix);
    if (named == nullptr || (!whole_run && RankIn(scope, named) < 0)) continue;
    for (std::size_t i = 0; i < count && i < part_targets.size(); ++i) part_targets[i] = const_cast<TFile*>(named);
    TItem* found = FindInUnits({named}, parts[count], name);
    if (count < part_targets.size()) part_targets[count] = found;
    return FollowMembers(found, parts, count + 1, part_targets);
  }
  if (whole_run) return nullptr;
  TItem* found = nullptr;
  if (const TCIO* cio = ClassScope(context, self_scope)) found = FindInClassScope(cio, parts[0]);
  if (found == nullptr) found = FindInUnits(scope, parts[0], name);
  if (found == nullptr && parts.size() == 1) {
    // A unit in scope named alone (a comment's @link(SysUtils)).
    const TFile* named = UnitNamed(parts[0]);
    if (named != nullptr && RankIn(scope, named) >= 0) found = const_cast<TFile*>(named);
  }
  if (!part_targets.empty()) part_targets[0] = found;
  return FollowMembers(found, parts, 1, part_targets);
}

TItem* TResolver::ResolveName(const TItem& context, const TNameUse& name, std::span<TItem*> part_targets) const {
  std::fill(part_targets.begin(), part_targets.end(), nullptr);
  return Resolve(context, name, part_targets, false, false);
}

TItem* TResolver::ResolveReference(const TItem& context, std::string_view target) const {
  if (!IsValidReference(target)) return nullptr;
  std::vector<std::string_view> parts;
  if (!SplitParts(platform::Trim(target), parts)) return nullptr;
  const TNameUse name{parts};
  if (TItem* found = Resolve(context, name, {}, true, false)) return found;
  if (TItem* found = Resolve(context, name, {}, true, true)) return found;
  return FindInRun(context, parts);
}

TItem* TResolver::FindInRun(const TItem& context, std::span<const std::string_view> parts) const {
  // The item's own class and unit (any class's member there), then the
  // first of that name in the run: in unit order, the unit itself, its
  // declarations, then the members of its classes.
  const std::string_view name1 = parts[0];
  if (parts.size() == 1) {
    if (context.OwnerCIO() != nullptr) {
      if (TItem* found = context.OwnerCIO()->FindMember(name1)) return found;
    }
    if (TFile* unit = context.OwnerUnit(); unit != nullptr) {
      if (TItem* found = unit->FindItem(name1)) return found;
    }
    TItem* best = const_cast<TFile*>(UnitNamed(name1));
    for (const TNameTable* table : {&declarations_, &MemberTable()}) {
      TItem* first = nullptr;
      table->ForEachNamed(name1, [&first](TItem* candidate) {
        if (first == nullptr) first = candidate;
      });
      if (first != nullptr && (best == nullptr || first->OwnerUnit()->Number < UnitOf(*best)->Number)) best = first;
    }
    return best;
  }
  const std::string_view name2 = parts[1];
  if (parts.size() == 2) {
    if (context.OwnerCIO() != nullptr && SameName(context.OwnerCIO()->Name, name1)) {
      if (TItem* found = context.OwnerCIO()->FindMember(name2)) return found;
    }
    if (context.OwnerUnit() != nullptr) {
      if (TItem* found = context.OwnerUnit()->FindCIOMember(name1, name2)) return found;
    }
    // The first class of that name in each unit, in unit order.
    const TFile* seen = nullptr;
    TItem* member = nullptr;
    declarations_.ForEachNamed(name1, [&](TItem* candidate) {
      const TCIO* cio = candidate->AsCIO();
      if (member != nullptr || cio == nullptr || cio->OwnerUnit() == seen) return;
      seen = cio->OwnerUnit();
      member = cio->FindMember(name2);
    });
    if (member != nullptr) return member;
    const TFile* unit = UnitNamed(name1);
    return unit != nullptr ? const_cast<TFile*>(unit)->FindItem(name2) : nullptr;
  }
  const TFile* unit = UnitNamed(name1);
  if (unit == nullptr) return nullptr;
  TItem* item = const_cast<TFile*>(unit)->FindItem(name2);
  if (item == nullptr) return nullptr;
  // The rest, dots and all, names a member.
  const std::string_view rest(parts[2].data(), parts.back().data() + parts.back().size() - parts[2].data());
  return item->FindItem(rest);
}

// ---- The finished model -----------------------------------------------------------

void TResolver::ResolveAncestors(TCIO& cio) {
  std::vector<std::string_view> parts;
  auto resolve = [&](std::string_view written, uint8_t type_arguments, std::vector<TItem*>& targets) {
    targets.clear();
    if (!SplitParts(WithoutTypeArguments(written), parts)) return;
    targets.resize(parts.size());
    // A class never descends from itself: TFoo<T> = class(TFoo) names
    // another TFoo.
    ResolveName(cio, TNameUse{parts, type_arguments, &cio}, targets);
  };
  cio.AncestorTargets.clear();
  if (cio.Ancestors) {
    cio.AncestorTargets.resize(cio.Ancestors->size());
    for (std::size_t i = 0; i < cio.Ancestors->size(); ++i) {
      const uint8_t arity = i < cio.AncestorArities.size() ? cio.AncestorArities[i] : 0;
      resolve((*cio.Ancestors)[i], arity, cio.AncestorTargets[i]);
    }
  }
  if (!cio.HelperFor.empty()) resolve(cio.HelperFor, 0, cio.HelperForTargets);
}

namespace {

// The class-like type `found` names, through type aliases (TBase =
// TBaseImpl;); none when it names none, or names `self`.
TCIO* ClassNamed(TItem* found, const TCIO& self) {
  for (std::size_t step = 0; found != nullptr && step < kMaxChain; ++step) {
    if (TCIO* named = found->AsCIO()) return named != &self ? named : nullptr;
    found = found->AliasTarget();
  }
  return nullptr;
}

}  // namespace

void TResolver::ResolveAncestorClass(TCIO& cio) {
  TItem* found = nullptr;
  if (!cio.AncestorTargets.empty()) {
    if (!cio.AncestorTargets.front().empty()) found = cio.AncestorTargets.front().back();
  } else if (const std::string_view implicit = ImplicitAncestorName(cio.CIOType);
             !implicit.empty() && !SameName(implicit, cio.Name)) {
    const std::string_view parts[] = {implicit};
    found = ResolveName(cio, TNameUse{parts});
  }
  cio.AncestorClass = ClassNamed(found, cio);
  cio.HelpedType = cio.HelperForTargets.empty() ? nullptr : ClassNamed(cio.HelperForTargets.back(), cio);
}

void TResolver::ResolveDeclaration(TItem& item) {
  item.ForEachDeclarationPart(item.Tokens != nullptr && item.Tokens->OfVerbatimText(),
                              [this, &item](std::string_view text, TDeclTokens* tokens) {
                                // A group's words are the same for each of its names.
                                if (tokens == nullptr || (tokens != item.Tokens && tokens->Resolved())) return;
                                ResolveWords(item, text, *tokens);
                              });
}

void TResolver::ResolveWords(TItem& item, std::string_view text, TDeclTokens& tokens) {
  const auto spans = tokens.Spans();
  // Reused from declaration to declaration: most have a few names.
  std::vector<std::string_view>& parts = parts_;
  std::vector<TItem*>& targets = targets_;
  std::size_t reference = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].Role != trReference) continue;
    parts.clear();
    std::size_t last = i;
    for (;; ++last) {
      parts.push_back(text.substr(spans[last].Offset, spans[last].Length));
      if (!(spans[last].Flags & dsContinued) || last + 1 >= spans.size()) break;
    }
    targets.assign(parts.size(), nullptr);
    // A name never finds the declaration it is written in (X = Other.X,
    // Other not documented, names another X).
    if (parts.size() <= kMaxParts) ResolveName(item, TNameUse{parts, spans[last].TypeArgumentCount(), &item}, targets);
    for (TItem* target : targets) tokens.SetTarget(reference++, target == &item ? nullptr : target);
    i = last;
  }
  tokens.SetResolved();
}

void TResolver::ResolveReferences(const TItem& context, TTextList& list) const {
  for (TTextItem& piece : list.Mutable()) {
    if (piece.Kind == tiSee) piece.Resolved = ResolveReference(context, piece.Target);
  }
}

void TResolver::ResolveComment(TItem& item) const {
  if (!item.Description()) return;
  TComment& comment = *item.Description();
  TComment::ForEachTextList(comment, [this, &item](TTextList& list) { ResolveReferences(item, list); });
  // An <exception cref> of XML documentation names a declaration too; the
  // names of @raises are words.
  const std::string_view raw = item.RawDescription();
  if (comment.RaisesNames && raw.starts_with('/') && HoldsXmlDocTag(raw.substr(1))) {
    comment.RaisesTargets.clear();
    for (const std::string& name : *comment.RaisesNames)
      comment.RaisesTargets.push_back(ResolveReference(item, CrefTarget(name)));
  }
}

void TResolver::ResolveModel() {
  // Members are looked up all through: each class's table is there while
  // the model is resolved, and only then.
  for (TFile& unit : units_) unit.ForEachCIO([](TCIO& cio) { cio.BuildIndex(); });
  auto each_unit_list = [this](auto&& visit) {
    for (TFile& unit : units_) {
      for (TItemList* list : {Members(unit.Constants), Members(unit.Types), Members(unit.Variables),
                              Members(unit.FuncsProcs)}) {
        if (list == nullptr) continue;
        for (TItem& item : *list) visit(item);
      }
    }
  };
  auto each_class = [this](auto&& visit) {
    for (TFile& unit : units_) unit.ForEachCIO(visit);
  };
  // The units' declarations first: an alias among their types may stand
  // for a class's ancestor, and the ancestors decide what the members of a
  // class see.
  each_unit_list([this](TItem& item) { ResolveDeclaration(item); });
  each_class([this](TCIO& cio) { ResolveAncestors(cio); });
  each_class([this](TCIO& cio) { ResolveAncestorClass(cio); });
  each_class([this](TCIO& cio) {
    ResolveDeclaration(cio);
    cio.ForEachMemberList([this](const TItemList* list) {
      if (list == nullptr) return;
      for (TItem& member : *list) ResolveDeclaration(member);
    });
    if (cio.VariantPart) ResolveDeclaration(*cio.VariantPart);
  });
  for (TFile& unit : units_) ResolveComment(unit);
  each_unit_list([this](TItem& item) { ResolveComment(item); });
  each_class([this](TCIO& cio) {
    ResolveComment(cio);
    cio.ForEachMemberList([this](const TItemList* list) {
      if (list == nullptr) return;
      for (TItem& member : *list) ResolveComment(member);
    });
    if (cio.VariantPart) ResolveComment(*cio.VariantPart);
  });
  each_class([](TCIO& cio) { cio.ReleaseIndex(); });
}
