/*
 * Keeps the run's queue of source file names and indexes the names lazily. The folded and
 * canonical sets catch up from their counts only when a look-up asks, so adding names costs
 * nothing until then.
 */
#include "driver/source_queue.h"

#include "lexer/include_files.h"
#include "platform/platform.h"

bool SourceQueue::Add(std::string name) {
  if (Holds(name)) return false;
  names_.push_back(std::move(name));
  return true;
}

void SourceQueue::AddMatch(std::string name) { names_.push_back(std::move(name)); }

bool SourceQueue::AddUsedUnitFile(std::string file) {
  if (Holds(file)) return false;
  // Canonical paths of the names queued since the last used unit are taken now, each path once.
  for (; canonical_count_ < names_.size(); ++canonical_count_) {
    canonical_.insert(Canonical(names_[canonical_count_]));
  }
  if (!canonical_.insert(Canonical(file)).second) return false;
  names_.push_back(std::move(file));
  // Its canonical path is in the set already.
  ++canonical_count_;
  return true;
}

bool SourceQueue::Holds(std::string_view name) {
  for (; folded_count_ < names_.size(); ++folded_count_) folded_.insert(names_[folded_count_]);
  return folded_.contains(name);
}

std::string SourceQueue::Canonical(const std::string& name) const {
  return identities_ != nullptr ? identities_->Identity(name) : platform::CanonicalPath(name);
}
