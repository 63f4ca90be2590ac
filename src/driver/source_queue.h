#pragma once
// The queue of source files of one run, and what counts as "the same file"
// at each step of filling and loading it.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/text.h"

class TIncludeFiles;

/// Names in the order they were queued; the queue only grows, so that it can
/// be walked by position while loading appends to it. Three rules decide
/// whether a file is there already, each where the run needs it:
/// - a name from the command line or a -S list is queued unless the queue
///   holds it with ASCII letters folded (Add);
/// - every match of a file pattern is queued, duplicates included (AddMatch);
/// - a used unit's file is also left out when a queued name, spelt another
///   way, leads to the same file (AddUsedUnitFile);
/// and loading passes over a name that a unit was loaded under already,
/// byte for byte (WasLoaded), which is how a pattern's duplicates load once.
class SourceQueue {
 public:
  SourceQueue() = default;
  /// A queue of `names` as they are, duplicates included.
  explicit SourceQueue(std::vector<std::string> names) : names_(std::move(names)) {}

  /// Queues `name` unless Holds(name); true when queued.
  bool Add(std::string name);
  /// Queues `name` even when it is queued already.
  void AddMatch(std::string name);
  /// Queues `file` unless Holds(file) or a queued name leads to the same
  /// file (the same canonical path); true when queued.
  bool AddUsedUnitFile(std::string file);
  /// True when a queued name equals `name`, a..z folded. Takes constant
  /// time, so that long -S lists do not make queueing quadratic.
  bool Holds(std::string_view name);

  /// Notes that a unit was loaded under exactly `name`.
  void MarkLoaded(const std::string& name) { loaded_.insert(name); }
  bool WasLoaded(const std::string& name) const { return loaded_.contains(name); }

  /// Canonical paths are asked of `files`, which the analysers of the run
  /// ask too, so that each path costs one look at the disk; it must outlive
  /// the queue's filling.
  void ShareIdentities(TIncludeFiles* files) { identities_ = files; }

  const std::vector<std::string>& Names() const { return names_; }
  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  const std::string& operator[](std::size_t position) const { return names_[position]; }

 private:
  std::vector<std::string> names_;
  // Folded index of names_[0, folded_count_): caught up on each look-up.
  std::unordered_set<std::string, platform::NameHash, platform::NameEqual> folded_;
  std::size_t folded_count_ = 0;
  // Canonical paths of names_[0, canonical_count_), caught up only when a
  // used unit's file is queued: canonical paths cost a look at the disk.
  std::unordered_set<std::string> canonical_;
  std::size_t canonical_count_ = 0;
  std::unordered_set<std::string> loaded_;
  TIncludeFiles* identities_ = nullptr;
  std::string Canonical(const std::string& name) const;
};
