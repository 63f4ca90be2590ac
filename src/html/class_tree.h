#pragma once
// The documented classes, interfaces and objects arranged by their first
// ancestor: the tree of the hierarchy page and the direct descendants of
// each class page.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Un_DelphiClasses.h"

class TClassTree {
 public:
  /// The three trees: classes; interfaces and dispinterfaces; objects.
  enum TGroup : uint8_t { grClasses, grInterfaces, grObjects };
  static constexpr std::size_t kGroupCount = 3;

  struct TNode {
    /// None for an ancestor that is not documented, known by its name only.
    const TCIO* Type = nullptr;
    /// The name as written, for a node without a type.
    std::string Name;
    /// Sorted by name.
    std::vector<const TNode*> Children;
  };

  /// Places every class, interface and object of `units` under its first
  /// ancestor: a documented one (AncestorClass of the finished model), else
  /// a node that bears the ancestor's name. A class without ancestors is under TObject,
  /// an interface under IInterface, a dispinterface under IDispatch; an
  /// object without ancestors is a root. Ancestors that lead round in a
  /// loop are cut where the loop's member of the smallest name becomes a
  /// root. Records are in no tree, and with `records` (--records) neither
  /// are helpers: they extend a type, they do not descend from one.
  explicit TClassTree(const TFileList& units, bool records = false);

  static TGroup GroupOf(TCIOType type);
  /// The roots of a tree, sorted by name.
  const std::vector<const TNode*>& Roots(TGroup group) const { return roots_[group]; }
  /// The node of a documented type; none for any other.
  const TNode* NodeOf(const TCIO* type) const;

 private:
  TNode* NamedNode(TGroup group, std::string_view name);
  void CutLoops(std::unordered_map<TNode*, TNode*>& parents) const;

  std::deque<TNode> nodes_;
  std::unordered_map<const TCIO*, TNode*> by_type_;
  // Nodes of names, by the name in upper case.
  std::array<std::map<std::string, TNode*>, kGroupCount> by_name_;
  std::array<std::vector<const TNode*>, kGroupCount> roots_;
};
