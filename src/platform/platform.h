#pragma once
// The one layer that talks to the operating system. Plain functions with
// std::string in and out; nothing else in the program calls the OS directly.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/text.h"

namespace platform {

// ---- Console -------------------------------------------------------------

/// Writes one line to standard output, ended by "\n"; a CR LF inside it
/// becomes a plain line end. Messages of a run go through its Diagnostics.
void PrintLine(std::string_view line);
void FlushOutput();

// ---- Files ---------------------------------------------------------------

/// Input files are read whole: past this size a file is refused rather
/// than held in memory (real sources stay below a few megabytes).
inline constexpr std::size_t kMaxInputFileSize = std::size_t{256} << 20;

enum class ReadOutcome : uint8_t {
  kRead,
  /// Missing, or no permission; errno tells why.
  kNotReadable,
  /// A directory, a pipe, a device or a socket: reading one could block or
  /// never end.
  kNotRegularFile,
  kTooLarge,
};

/// Reads a regular file of at most kMaxInputFileSize bytes whole, without
/// ever waiting for a pipe or reading a device.
ReadOutcome ReadInputFile(const std::string& path, std::string& content);
/// What a file that ReadInputFile refused is told: "File NAME is not a
/// regular file", "File NAME is larger than 256 MiB". Empty for the other
/// outcomes, which each reader words as its own failure to read.
std::string RefusedInputText(const std::string& path, ReadOutcome outcome);
/// Reads the whole file. False when ReadInputFile would not read it.
bool ReadWholeFile(const std::string& path, std::string& content);
/// Reads a text file as lines: LF ends a line, a CR before it belongs to the
/// line end. A last line without line end counts. Throws std::runtime_error
/// with a readable message that names the file when ReadInputFile would not
/// read it.
std::vector<std::string> ReadTextLines(const std::string& path);

bool FileExists(const std::string& path);       // exists and is not a directory
/// Exists and is a regular file (after following symbolic links): not a
/// directory, device, pipe or socket.
bool IsRegularFile(const std::string& path);
bool DirectoryExists(const std::string& path);
bool IsExecutableFile(const std::string& path);

std::string CurrentDirectory();
/// The absolute form of `path`, relative paths taken from the current
/// directory; "." and ".." components are resolved textually.
std::string AbsolutePath(const std::string& path);
/// The absolute form of an existing `path` with symbolic links resolved, so
/// that two names of one file compare equal; AbsolutePath(path) otherwise.
std::string CanonicalPath(const std::string& path);
/// Creates every missing directory of `path`. False when one could not be made.
bool CreateDirectories(const std::string& path);

/// Entries of `directory` (empty means the current one) whose names match
/// the "*"/"?" pattern and that are not directories, sorted by name.
std::vector<std::string> MatchFiles(const std::string& directory, const std::string& pattern);

/// `path` itself when it exists; otherwise the existing path whose components
/// match it ignoring ASCII case, component by component; empty when none.
std::string FindFileIgnoringCase(const std::string& path);
/// Frees the directory listings FindFileIgnoringCase keeps; later look-ups
/// list the directories again.
void ForgetDirectoryListings();

/// Listings of directories, to find single names in them ignoring case. A
/// directory is listed when it is first searched. With `revalidate` it is
/// listed again whenever its modification time has changed; without, never
/// again, which saves a look at the disk per search: keep such an instance
/// only while the directories searched stay as they are (one loading phase).
class DirectoryIndex {
 public:
  explicit DirectoryIndex(bool revalidate = false) : revalidate_(revalidate) {}
  /// What FindFileIgnoringCase(directory + name) gives. `directory` is empty
  /// (the current one) or ends in "/"; `name` holds no "/". Empty when none
  /// exists.
  std::string Find(const std::string& directory, const std::string& name);
  /// The entry of `directory` whose name equals `name`, a..z folded (the
  /// first in byte order); none when there is none. `exists` tells whether
  /// `directory` is a directory (an unreadable one holds no entry).
  const std::string* FoldedEntry(const std::string& directory, const std::string& name, bool& exists);
  /// Frees every listing; later look-ups list the directories again.
  void Clear() { std::unordered_map<std::string, Listing>().swap(listings_); }

 private:
  struct Listing {
    bool exists = false;
    /// False when the directory does not exist as written or cannot be
    /// read: look-ups then take the general way.
    bool listed = false;
    struct timespec modified {};
    /// The directory spelt as the general look-up builds it.
    std::string resolved;
    std::unordered_set<std::string> exact;
    /// Folded name -> the first entry of that name in byte order.
    std::unordered_map<std::string, std::string, NameHash, NameEqual> folded;
  };
  Listing& ListingOf(const std::string& directory);
  bool revalidate_;
  std::unordered_map<std::string, Listing> listings_;
};

/// What a run may write in all: every file and the messages that grow with
/// the input share one count of bytes. Files written on several threads
/// may take from it at once.
class OutputBudget {
 public:
  explicit OutputBudget(std::size_t limit = static_cast<std::size_t>(-1)) : limit_(limit) {}
  OutputBudget(const OutputBudget&) = delete;
  OutputBudget& operator=(const OutputBudget&) = delete;
  /// Counts `bytes` written to `where`. False when they do not fit: then
  /// nothing more fits, and PassedAt() names `where`.
  bool Take(std::size_t bytes, std::string_view where);
  bool Passed() const { return passed_.load(std::memory_order_acquire); }
  std::size_t Limit() const { return limit_; }
  /// Where the bound was passed; set once Passed() is true.
  const std::string& PassedAt() const { return passed_at_; }

 private:
  std::size_t limit_;
  std::mutex mutex_;
  std::size_t spent_ = 0;
  std::atomic<bool> passed_ = false;
  std::string passed_at_;
};

/// Output file that collects a page and writes it at Close, or in pieces
/// of kFlushSize bytes as the writer calls Flush, so that one very large
/// page (an index of every identifier) is never held whole.
class OutputFile {
 public:
  static constexpr std::size_t kFlushSize = 256 * 1024;
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();
  /// Creates or truncates the file. False when it cannot be created.
  bool Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  std::string& Buffer() { return buffer_; }
  /// Writes the buffer out once it holds kFlushSize bytes or more (and the
  /// file is open).
  void Flush() {
    if (fd_ >= 0 && buffer_.size() >= kFlushSize) WriteBuffer();
  }
  /// Writes the buffer and closes. False when any writing failed.
  bool Close();
  /// The budget the files this object opens write from (none: no bound). A
  /// buffer that would pass it is dropped, and so is everything after it.
  void SetBudget(OutputBudget* budget) { budget_ = budget; }
  bool LimitReached() const { return budget_ != nullptr && budget_->Passed(); }

 private:
  void WriteBuffer();
  int fd_ = -1;
  bool failed_ = false;
  OutputBudget* budget_ = nullptr;
  std::string path_;
  std::string buffer_;
};

/// Creates or truncates `path` and writes `bytes`, from `budget` when one is
/// given. False on any failure.
bool WriteWholeFile(const std::string& path, std::string_view bytes, OutputBudget* budget = nullptr);

// ---- Program, clock, locale ----------------------------------------------

/// Absolute path of the running executable.
std::string OwnExecutablePath();
/// Takes the user's locale for dates and numbers (called once at start).
void UseUserLocale();
/// Seconds on a monotonic clock.
double MonotonicSeconds();
/// CPU seconds (user and system) the process has taken so far.
double CpuSeconds();
/// From now on, the CPU time spent in ReadInputFile is added up.
void TimeInputReading();
/// From now on ReadInputFile is not timed. Call it before any other
/// thread reads: the count is the calling thread's alone.
void StopTimingInputReading();
/// The CPU seconds spent in ReadInputFile while it was timed.
double InputReadingSeconds();
/// Date, a blank and time in the user's locale; the instant of
/// SOURCE_DATE_EPOCH (as UTC) when that variable holds a number.
std::string DateTimeText();
/// printf-style "%.2f" with the locale's decimal separator.
std::string FormatSeconds(double seconds);
std::string EnvironmentValue(const char* name);
/// The per-user settings folder: $XDG_CONFIG_HOME, else $HOME/.config.
std::string UserConfigDirectory();

// ---- Processes ----------------------------------------------------------

/// Starts `program` directly (no shell) with `args` in `working_directory`
/// and does not wait for it; its output goes to `output_file` (created or
/// truncated; empty means discarded), never to ours. False when it could not
/// be started.
bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& args,
                          const std::string& working_directory, const std::string& output_file);

}  // namespace platform
