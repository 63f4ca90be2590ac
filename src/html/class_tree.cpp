/*
 * Arranges documented classes, interfaces and objects into three trees by their first ancestor.
 * Nodes live in a deque, so the pointers held in by_type_, by_name_, parents and Children stay
 * valid as more nodes are added. The constructor makes one node per type and picks each parent.
 * CutLoops then breaks any cycles. Finally each node is hung under its parent or among the roots,
 * and every list is sorted with InNameOrder.
 */
#include "html/class_tree.h"

#include <algorithm>

#include "platform/text.h"

namespace {

std::string_view NameOf(const TClassTree::TNode* node) {
  return node->Type != nullptr ? node->Type->Name.view() : std::string_view(node->Name);
}

bool InNameOrder(const TClassTree::TNode* a, const TClassTree::TNode* b) {
  const int by_name = platform::CompareNames(NameOf(a), NameOf(b));
  if (by_name != 0) return by_name < 0;
  // The same name in two units: by unit.
  const auto unit_of = [](const TClassTree::TNode* node) {
    // A node with no type, or whose type has no owner unit, compares with an empty unit name.
    return node->Type != nullptr && node->Type->OwnerUnit() != nullptr ? node->Type->OwnerUnit()->Name.view()
                                                                     : std::string_view();
  };
  return platform::CompareNames(unit_of(a), unit_of(b)) < 0;
}

}  // namespace

TClassTree::TGroup TClassTree::GroupOf(TCIOType type) {
  switch (type) {
    case ctClass: return grClasses;
    case ctInterface:
    case ctDispInterface: return grInterfaces;
    case ctObject: return grObjects;
    case ctRecord: break;
  }
  return grClasses;
}

TClassTree::TClassTree(const TFileList& units, bool records) {
  std::vector<TNode*> typed;
  for (const TFile& unit : units) {
    // Nested classes descend from their ancestors like any other.
    unit.ForEachCIO([&](const TCIO& entry) {
      const TCIO* type = &entry;
      // A skipped type gets no node and no by_type_ entry, so NodeOf returns null for it.
      if (type->CIOType == ctRecord || (records && type->HelperKind != hkNone)) return;
      TNode& node = nodes_.emplace_back();
      node.Type = type;
      by_type_.emplace(type, &node);
      typed.push_back(&node);
    });
  }

  // Each type's parent: a documented type, a node of a name, or none.
  std::unordered_map<TNode*, TNode*> parents;
  for (TNode* node : typed) {
    const TCIO& type = *node->Type;
    const TGroup group = GroupOf(type.CIOType);
    const bool has_ancestors = type.Ancestors && !type.Ancestors->empty();
    const std::string_view ancestor = has_ancestors ? std::string_view(type.Ancestors->front())
                                                    : ImplicitAncestorName(type.CIOType);
    // There is no parent when there is no ancestor name, or when the implicit ancestor is the
    // type's own name, as for TObject itself.
    if (ancestor.empty() || (!has_ancestors && platform::SameName(ancestor, type.Name))) continue;
    TNode* parent = nullptr;
    // A documented ancestor counts only if it is not the type itself, is in the same group and has
    // a node. Otherwise the parent is the name-only node of the first ancestor's name.
    if (const TCIO* found = type.AncestorClass; found != nullptr && found != &type && GroupOf(found->CIOType) == group) {
      if (auto it = by_type_.find(found); it != by_type_.end()) parent = it->second;
    }
    parents[node] = parent != nullptr ? parent : NamedNode(group, ancestor);
  }
  CutLoops(parents);

  for (TNode* node : typed) {
    auto it = parents.find(node);
    if (it != parents.end()) {
      it->second->Children.push_back(node);
    } else {
      roots_[GroupOf(node->Type->CIOType)].push_back(node);
    }
  }
  for (std::size_t group = 0; group < kGroupCount; ++group) {
    // Name-only nodes never get a parent, so each one is a root of the group it was made in.
    for (const auto& [name, node] : by_name_[group]) roots_[group].push_back(node);
    std::stable_sort(roots_[group].begin(), roots_[group].end(), InNameOrder);
  }
  for (TNode& node : nodes_) std::stable_sort(node.Children.begin(), node.Children.end(), InNameOrder);
}

const TClassTree::TNode* TClassTree::NodeOf(const TCIO* type) const {
  auto it = by_type_.find(type);
  return it != by_type_.end() ? it->second : nullptr;
}

TClassTree::TNode* TClassTree::NamedNode(TGroup group, std::string_view name) {
  // Keyed by upper case, so differently cased spellings share one node, which keeps the first
  // spelling seen.
  auto [it, added] = by_name_[group].try_emplace(platform::UpperCase(name), nullptr);
  if (added) {
    TNode& node = nodes_.emplace_back();
    node.Name = std::string(name);
    it->second = &node;
  }
  return it->second;
}

void TClassTree::CutLoops(std::unordered_map<TNode*, TNode*>& parents) const {
  enum TState : uint8_t { kOnPath = 1, kDone = 2 };
  std::unordered_map<const TNode*, TState> state;
  std::vector<TNode*> path, cuts;
  for (const auto& [start, first_parent] : parents) {
    path.clear();
    TNode* node = start;
    // A walk stops at a name-only node, at a node without a parent, at a node an earlier walk
    // finished, or at one already on this walk; only the last is a loop. For A to B to C to A the
    // path is A, B, C, and the smallest of these by InNameOrder is cut.
    while (node != nullptr && node->Type != nullptr && state[node] == 0) {
      state[node] = kOnPath;
      path.push_back(node);
      auto it = parents.find(node);
      node = it != parents.end() ? it->second : nullptr;
    }
    if (node != nullptr && state[node] == kOnPath) {
      // The path from `node` on is a loop: its smallest name becomes a root.
      auto loop_start = std::find(path.begin(), path.end(), node);
      cuts.push_back(*std::min_element(loop_start, path.end(), InNameOrder));
    }
    for (TNode* visited : path) state[visited] = kDone;
  }
  // Cuts wait until all walks end, because erasing from parents during the range-for over it would
  // invalidate the iterator.
  for (TNode* cut : cuts) parents.erase(cut);
}
