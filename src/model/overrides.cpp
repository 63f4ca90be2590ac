/*
 * Links each override method to the ancestor method it overrides, and each ancestor method to its
 * overrides, across all units. The constructor first indexes every class-like type's methods by
 * name as a first index and a count. It then walks each override's ancestor chain and takes the
 * first ancestor that holds a method of that name. FindIn chooses among same-named methods by
 * their written parameter types, and both lookups read maps the constructor fills once.
 */
#include "model/overrides.h"

#include <algorithm>

namespace {

// The type as written, without blanks: "array of Byte" and "array  of
// Byte" are one type.
bool SameType(std::string_view a, std::string_view b) {
  auto next = [](std::string_view text, std::size_t& at) {
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ') ++at;
    return at < text.size() ? platform::UpperAscii(text[at]) : '\0';
  };
  std::size_t i = 0, k = 0;
  for (;; ++i, ++k) {
    const char x = next(a, i), y = next(b, k);
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

}  // namespace

bool SameParameterTypes(const TParameters& a, const TParameters& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Types are compared by position only; names and modifiers do not matter.
    if (!SameType(a[i].Type, b[i].Type)) return false;
  }
  return true;
}

TOverrides::TOverrides(const TFileList& units) {
  for (const TFile& unit : units) {
    unit.ForEachCIO([this](const TCIO& cio) {
      if (!cio.Methods) return;
      for (int i = 0; i < cio.Methods->Count(); ++i) {
        // try_emplace keeps the index of the first method of a name; FindIn assumes the other
        // methods of that name follow it directly in the list.
        auto [group, added] = groups_.try_emplace(TKey{&cio, cio.Methods->GetMethod(i)->Name}, TGroup{i, 0});
        ++group->second.Count;
      }
    });
  }
  // This is a second pass because an ancestor may be in a later unit, and its groups must already
  // be indexed.
  for (const TFile& unit : units) {
    unit.ForEachCIO([this](const TCIO& cio) {
      if (!cio.Methods) return;
      for (const TMethod& method : *cio.Methods) {
        if ((method.Directives & rdOverride) == 0) continue;
        std::size_t steps = 0;
        // It stops after kMaxAncestors steps or on coming back to cio, so a cyclic ancestor chain
        // cannot loop forever.
        for (const TCIO* ancestor = cio.AncestorClass; ancestor != nullptr && ancestor != &cio && steps < kMaxAncestors;
             ancestor = ancestor->AncestorClass, ++steps) {
          if (const TMethod* found = FindIn(*ancestor, method)) {
            overridden_.emplace(&method, found);
            overridden_in_[found].push_back(&method);
            break;
          }
        }
      }
    });
  }
}

// Of the ancestor's methods of the name: the one of the same parameter
// types, else the first that can be overridden, else the first.
const TMethod* TOverrides::FindIn(const TCIO& ancestor, const TMethod& method) const {
  const auto hit = groups_.find(TKey{&ancestor, method.Name});
  if (hit == groups_.end()) return nullptr;
  const TGroup group = hit->second;
  const TMethod* overridable = nullptr;
  for (int i = group.First; i < group.First + group.Count; ++i) {
    const TMethod* candidate = ancestor.Methods->GetMethod(i);
    // A sole method of the name is taken without comparing parameters.
    if (group.Count == 1 || SameParameterTypes(candidate->Params(), method.Params())) return candidate;
    if (overridable == nullptr && (candidate->Directives & (rdVirtual | rdDynamic | rdAbstract | rdOverride)) != 0)
      overridable = candidate;
  }
  return overridable != nullptr ? overridable : ancestor.Methods->GetMethod(group.First);
}

const TMethod* TOverrides::Overridden(const TMethod& method) const {
  const auto hit = overridden_.find(&method);
  return hit != overridden_.end() ? hit->second : nullptr;
}

std::span<const TMethod* const> TOverrides::OverriddenIn(const TMethod& method) const {
  const auto hit = overridden_in_.find(&method);
  if (hit == overridden_in_.end()) return {};
  return hit->second;
}
