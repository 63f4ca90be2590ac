#pragma once
// The site's source pages, made and written on a thread of their own:
// reading, scanning, colouring and writing the sources is a large share of
// a site's work. The sources are read and coloured ahead while the model
// is finished (which they do not need), and their pages written while the
// unit and class pages are, when the generator gives each page its frame;
// of the model, the thread then only reads where a unit's routines are
// declared. The generator is told what became of each file (messages,
// routine bodies) in the order it asks for them.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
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

/// A source file to read and colour ahead, before its page is known.
struct TListingAhead {
  uint16_t File = 0;
  std::string Path;
  /// Whether the file is a unit's own: its routine headings are found too.
  bool Own = false;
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

/// On a thread of its own (on the caller's, should no thread start): reads
/// and colours the files of `ahead` in their order, holding up to
/// kMaxHeld bytes of them, until Start gives the pages; then writes the
/// pages in their order, some ahead of the one who takes what became of
/// them.
class TSourceListings {
 public:
  TSourceListings(std::vector<TListingAhead> ahead, platform::OutputBudget& budget);
  ~TSourceListings();
  TSourceListings(const TSourceListings&) = delete;
  TSourceListings& operator=(const TSourceListings&) = delete;

  /// The pages to write, each page's frame up to its listing in its job
  /// and `tail` after it. From now on the model is finished, and read.
  void Start(std::vector<TListingJob> jobs, std::string tail);
  /// What became of the next job; waits until it is done. A failure of
  /// the thread (out of memory) is thrown here.
  TSourceListing Next();

 private:
  /// Bytes of sources read and coloured ahead past which the thread waits
  /// for the pages.
  static constexpr std::size_t kMaxHeld = 64u << 20;
  /// Pages written and not yet taken past which the thread waits.
  static constexpr std::size_t kMaxAhead = 256;

  // A file read and coloured. The routine headings are views of Text,
  // which stays where it is (the object is never moved).
  struct THeld {
    bool Read = false;
    bool Own = false;
    std::string Text;
    std::string Html;
    std::vector<TRoutineBody> Bodies;
  };
  static std::unique_ptr<THeld> Hold(const std::string& path, bool own);
  TSourceListing Make(const TListingJob& job);
  void Run();

  std::vector<TListingAhead> ahead_;
  platform::OutputBudget& budget_;
  // The thread's own: files held, and their bytes.
  std::unordered_map<uint16_t, std::unique_ptr<THeld>> held_;
  std::size_t held_bytes_ = 0;
  // Set by Start, before `started_`.
  std::vector<TListingJob> jobs_;
  std::string tail_;
  bool started_ = false;
  std::size_t taken_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TSourceListing> ready_;

  bool stop_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last: started once everything above is
};
