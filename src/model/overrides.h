#pragma once
// Which method each "override" overrides, and where each method is
// overridden, found as the compiler finds them: the nearest ancestor's
// method of the same name, of the same parameter types among overloads.
#include <cstddef>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Un_DelphiClasses.h"
#include "platform/text.h"

class TOverrides {
 public:
  /// Reads every class of the finished model `units`.
  explicit TOverrides(const TFileList& units);

  /// The method `method` overrides; none when it overrides nothing
  /// documented (or has no "override").
  const TMethod* Overridden(const TMethod& method) const;
  /// The methods that override `method` directly, in the order of the
  /// model's units and classes.
  std::span<const TMethod* const> OverriddenIn(const TMethod& method) const;

  /// Ancestors followed at most: real chains are 10 to 20 deep.
  static constexpr std::size_t kMaxAncestors = 100;

 private:
  struct TKey {
    const TCIO* Class;
    std::string_view Name;
    bool operator==(const TKey& other) const {
      return Class == other.Class && platform::SameName(Name, other.Name);
    }
  };
  struct TKeyHash {
    std::size_t operator()(const TKey& key) const {
      return std::hash<const void*>()(key.Class) ^ platform::HashName(key.Name);
    }
  };
  /// The methods of one name of a class: consecutive in its sorted list.
  struct TGroup {
    int First = 0;
    int Count = 0;
  };
  const TMethod* FindIn(const TCIO& ancestor, const TMethod& method) const;

  std::unordered_map<TKey, TGroup, TKeyHash> groups_;
  std::unordered_map<const TMethod*, const TMethod*> overridden_;
  std::unordered_map<const TMethod*, std::vector<const TMethod*>> overridden_in_;
};

/// Whether two parameter lists name the same types, in order (spelling
/// compared a..z folded, white space aside).
bool SameParameterTypes(const TParameters& a, const TParameters& b);
