#pragma once
// What every fuzz target does with an outcome: one the program does not
// document is a finding, reported like a crash.
#include <cstdio>
#include <cstdlib>

#include "../fuzz_entries.h"

inline void CheckOutcome(const fuzz_entry::Outcome& outcome) {
  if (outcome.documented) return;
  std::fprintf(stderr, "undocumented outcome: %s: %s\n", outcome.kind.c_str(), outcome.detail.c_str());
  std::abort();
}
