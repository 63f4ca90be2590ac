#pragma once
// The site's source pages, made and written on a thread of their own while
// the unit and class pages are written: reading, scanning, colouring and
// writing the sources is a large share of a site's work, and of the model
// it only reads where a unit's routines are declared. The generator gives each page its frame, and tells
// what became of each file (messages, routine bodies) in the order it
// asks for them.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "parser/routine_bodies.h"
#include "platform/platform.h"

/// One source file to list, and the page to write it to.
struct TListingJob {
  uint16_t File = 0;
  std::string Path;
  /// The unit whose routines' bodies to find: the file is its own. None
  /// for other files.
  const TFile* Unit = nullptr;
  /// The page's file, and its markup up to the listing.
  std::string Page;
  std::string Head;
};

/// What became of a source file.
struct TSourceListing {
  uint16_t File = 0;
  /// False when the file could not be read: then no page was made.
  bool Read = false;
  /// False when its page could not be created or written.
  bool Written = false;
  /// True when the output's bound was passed before it: nothing was done.
  bool Skipped = false;
  /// For a unit's own file, the line of the body of each of its routines
  /// found there.
  std::unordered_map<const TMethod*, uint32_t> BodyLines;
};

/// The listing of a source text: an element a line with the id "L" and
/// its number, an element of its colour around each run of tokens of one
/// colour, escaped text between.
void AppendSourceListing(std::string& out, std::string_view text);

/// Reads and lists one file into its page: the job's head, the listing,
/// then `tail`; the page's bytes taken from `budget`.
TSourceListing WriteSourcePage(const TListingJob& job, std::string_view tail, platform::OutputBudget& budget);

/// Writes the pages of `jobs` in their order on a thread of its own (on
/// the caller's, should no thread start), a few megabytes ahead of the
/// one who takes what became of them. The model is only read.
class TSourceListings {
 public:
  TSourceListings(std::vector<TListingJob> jobs, std::string tail, platform::OutputBudget& budget);
  ~TSourceListings();
  TSourceListings(const TSourceListings&) = delete;
  TSourceListings& operator=(const TSourceListings&) = delete;

  /// What became of the next job; waits until it is done. A failure of
  /// the thread (out of memory) is thrown here.
  TSourceListing Next();

 private:
  /// Listings done and not yet taken past which the thread waits.
  static constexpr std::size_t kMaxAhead = 256;

  TSourceListing Make(const TListingJob& job);
  void Run();

  std::vector<TListingJob> jobs_;
  std::string tail_;
  platform::OutputBudget& budget_;
  std::size_t taken_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TSourceListing> ready_;

  bool stop_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last: started once everything above is
};
