#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <unordered_map>

#include "platform/text.h"

extern char** environ;

namespace platform {

// ---- Console -------------------------------------------------------------

void PrintLine(std::string_view line) {
  // A message of several lines (an error with its "At:" excerpt) keeps one
  // line end style on the console: the CR of a CR LF is dropped.
  std::size_t start = 0;
  for (std::size_t cr = line.find("\r\n"); cr != std::string_view::npos; cr = line.find("\r\n", start)) {
    std::fwrite(line.data() + start, 1, cr - start, stdout);
    start = cr + 1;
  }
  std::fwrite(line.data() + start, 1, line.size() - start, stdout);
  std::fputc('\n', stdout);
}

void FlushOutput() { std::fflush(stdout); }

// ---- Files ---------------------------------------------------------------

// Reads what is left of `fd` into `content`; false past `limit` bytes.
static ReadOutcome ReadAll(int fd, std::size_t size_hint, std::size_t limit, std::string& content) {
  if (size_hint > 0) content.reserve(size_hint);
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) return ReadOutcome::kRead;
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadOutcome::kNotReadable;
    }
    // Files that tell no size (those of /proc) are held to the limit too.
    if (static_cast<std::size_t>(n) > limit - content.size()) return ReadOutcome::kTooLarge;
    content.append(chunk, static_cast<std::size_t>(n));
  }
}

// With --timings, the reading of sources is timed apart from the rest.
namespace {
bool g_time_reading = false;
double g_reading_seconds = 0;
}  // namespace

static ReadOutcome ReadInputFileUntimed(const std::string& path, std::string& content);

ReadOutcome ReadInputFile(const std::string& path, std::string& content) {
  if (!g_time_reading) return ReadInputFileUntimed(path, content);
  const double start = CpuSeconds();
  const ReadOutcome outcome = ReadInputFileUntimed(path, content);
  g_reading_seconds += CpuSeconds() - start;
  return outcome;
}

static ReadOutcome ReadInputFileUntimed(const std::string& path, std::string& content) {
  content.clear();
  if (path.empty()) {
    errno = ENOENT;
    return ReadOutcome::kNotReadable;
  }
  // Without O_NONBLOCK, opening a named pipe waits for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return ReadOutcome::kNotReadable;
  struct stat st {};
  ReadOutcome outcome = ReadOutcome::kRead;
  if (fstat(fd, &st) != 0) {
    outcome = ReadOutcome::kNotReadable;
  } else if (!S_ISREG(st.st_mode)) {
    outcome = ReadOutcome::kNotRegularFile;
  } else if (static_cast<uint64_t>(st.st_size) > kMaxInputFileSize) {
    outcome = ReadOutcome::kTooLarge;
  } else {
    outcome = ReadAll(fd, static_cast<std::size_t>(st.st_size), kMaxInputFileSize, content);
  }
  const int error = errno;
  close(fd);
  errno = error;
  if (outcome != ReadOutcome::kRead) content.clear();
  return outcome;
}

std::string RefusedInputText(const std::string& path, ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::kNotRegularFile: return "File " + path + " is not a regular file";
    case ReadOutcome::kTooLarge: return "File " + path + " is larger than 256 MiB";
    default: return {};
  }
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  return ReadInputFile(path, content) == ReadOutcome::kRead;
}

std::vector<std::string> ReadTextLines(const std::string& path) {
  std::string content;
  switch (ReadInputFile(path, content)) {
    case ReadOutcome::kRead:
      break;
    case ReadOutcome::kTooLarge:
      throw std::runtime_error(RefusedInputText(path, ReadOutcome::kTooLarge));
    case ReadOutcome::kNotRegularFile: {
      const char* reason = DirectoryExists(path) ? "Is a directory" : "Not a regular file";
      throw std::runtime_error("Could not read file \"" + path + "\" (" + reason + ")");
    }
    case ReadOutcome::kNotReadable:
      throw std::runtime_error("Could not read file \"" + path + "\" (" + std::strerror(errno ? errno : ENOENT) + ")");
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    const bool has_lf = end != std::string::npos;
    if (!has_lf) end = content.size();
    std::size_t line_end = end;
    if (has_lf && line_end > start && content[line_end - 1] == '\r') --line_end;
    lines.emplace_back(content, start, line_end - start);
    start = has_lf ? end + 1 : end;
  }
  return lines;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::string CurrentDirectory() {
  std::string buffer(4096, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(std::strlen(buffer.c_str()));
      return buffer;
    }
    if (errno != ERANGE) return ".";
    buffer.resize(buffer.size() * 2);
  }
}

std::string AbsolutePath(const std::string& path) {
  const std::string joined = (!path.empty() && path[0] == '/') ? path : CurrentDirectory() + "/" + path;
  std::vector<std::string_view> parts;
  std::string_view rest(joined);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (const auto& part : parts) {
    out += '/';
    out += part;
  }
  if (out.empty()) out.push_back('/');
  if (!path.empty() && path.back() == '/' && out.back() != '/') out += '/';
  return out;
}

// The kernel's name of an open file: one look-up where realpath reads every
// component of the path as a possible link. Empty when it cannot tell.
static std::string KernelPath(const std::string& path) {
  const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return {};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  char buffer[4096];
  const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer);
  close(fd);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer || buffer[0] != '/') return {};
  // Sized to the name: callers keep these in sets for the whole run.
  std::string name(buffer, static_cast<std::size_t>(n));
  constexpr std::string_view kDeleted = " (deleted)";
  if (name.size() > kDeleted.size() && name.compare(name.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
    return {};
  return name;
}

std::string CanonicalPath(const std::string& path) {
  if (!path.empty()) {
    if (std::string kernel = KernelPath(path); !kernel.empty()) return kernel;
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      std::string result(resolved);
      std::free(resolved);
      return result;
    }
  }
  return AbsolutePath(path);
}

bool CreateDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::string current;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    current = path.substr(0, slash);
    pos = slash + 1;
    if (current.empty() || current.back() == '/') continue;
    if (mkdir(current.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (!DirectoryExists(current)) return false;
  }
  return DirectoryExists(path);
}

static bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

static std::vector<std::string> DirectoryEntries(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> MatchFiles(const std::string& directory, const std::string& pattern) {
  std::vector<std::string> matches;
  for (auto& name : DirectoryEntries(directory)) {
    if (!WildcardMatch(pattern, name)) continue;
    if (DirectoryExists(directory + name)) continue;
    matches.push_back(std::move(name));
  }
  return matches;
}

static bool PathExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

DirectoryIndex::Listing& DirectoryIndex::ListingOf(const std::string& directory) {
  auto entry = listings_.find(directory);
  if (entry != listings_.end() && !revalidate_) return entry->second;
  struct stat st {};
  const bool exists = stat(directory.empty() ? "." : directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (entry != listings_.end() && exists == entry->second.exists &&
      (!exists || (entry->second.modified.tv_sec == st.st_mtim.tv_sec &&
                   entry->second.modified.tv_nsec == st.st_mtim.tv_nsec)))
    return entry->second;
  Listing listing;
  listing.exists = exists;
  if (exists) {
    listing.modified = st.st_mtim;
    if (DIR* dir = opendir(directory.empty() ? "." : directory.c_str())) {
      closedir(dir);
      listing.listed = true;
      // In byte order, so that of names that fold alike the first wins.
      for (std::string& name : DirectoryEntries(directory)) {
        listing.exact.insert(name);
        listing.folded.emplace(name, std::move(name));
      }
    }
  }
  // FindFileIgnoringCase drops empty components while it walks an existing
  // directory; a found entry follows that spelling.
  if (!directory.empty() && directory[0] == '/') listing.resolved = "/";
  for (std::size_t pos = 0; pos < directory.size();) {
    std::size_t slash = directory.find('/', pos);
    if (slash == std::string::npos) slash = directory.size();
    if (slash > pos) listing.resolved.append(directory, pos, slash - pos).push_back('/');
    pos = slash + 1;
  }
  return listings_.insert_or_assign(directory, std::move(listing)).first->second;
}

const std::string* DirectoryIndex::FoldedEntry(const std::string& directory, const std::string& name, bool& exists) {
  const Listing& listing = ListingOf(directory);
  exists = listing.exists;
  const auto hit = listing.folded.find(name);
  return hit == listing.folded.end() ? nullptr : &hit->second;
}

// The listings of every directory searched, for the whole run: a listing is
// read again when its directory's modification time changes, so that many
// look-ups of names a source writes in another letter case do not list the
// same directory again and again.
static DirectoryIndex& RunListings() {
  static DirectoryIndex listings(/*revalidate=*/true);
  return listings;
}

void ForgetDirectoryListings() { RunListings().Clear(); }

std::string FindFileIgnoringCase(const std::string& path) {
  if (path.empty()) return {};
  if (PathExists(path)) return path;
  // Most look-ups that miss are for a name in a folder that exists as
  // written (a used unit tried in every include folder): the folder's
  // listing settles them without a look at every folder above it.
  const std::size_t last_slash = path.rfind('/');
  const std::string parent = last_slash == std::string::npos ? std::string() : path.substr(0, last_slash + 1);
  const std::string name = path.substr(parent.size());
  bool exists = false;
  // (Names with "//" take the walk below, which writes one "/" there.)
  if (!name.empty() && name != "." && name != ".." && parent.find("//") == std::string::npos) {
    const std::string* hit = RunListings().FoldedEntry(parent, name, exists);
    if (exists) return hit == nullptr ? std::string() : parent + *hit;
  }
  std::string resolved = path[0] == '/' ? "/" : "";
  std::size_t pos = path[0] == '/' ? 1 : 0;
  while (pos < path.size()) {
    std::size_t slash = path.find('/', pos);
    const bool last = slash == std::string::npos;
    if (last) slash = path.size();
    const std::string part = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty() || part == "." || part == "..") {
      if (!part.empty()) resolved += part + "/";
      continue;
    }
    std::string candidate = resolved + part;
    if (!PathExists(candidate)) {
      const std::string* hit = RunListings().FoldedEntry(resolved, part, exists);
      if (hit == nullptr) return {};
      candidate = resolved + *hit;
    }
    resolved = last ? candidate : candidate + "/";
  }
  return resolved;
}

std::string DirectoryIndex::Find(const std::string& directory, const std::string& name) {
  const Listing& listing = ListingOf(directory);
  if (!listing.listed) return FindFileIgnoringCase(directory + name);
  if (name.empty() || name == "." || name == "..") return FindFileIgnoringCase(directory + name);
  // The name as written wins when it exists; otherwise (or when it is a
  // broken link) the first entry of the folded name.
  if (listing.exact.count(name) != 0 && PathExists(directory + name)) return directory + name;
  const auto hit = listing.folded.find(name);
  if (hit == listing.folded.end()) return {};
  return listing.resolved + hit->second;
}

bool OutputBudget::Take(std::size_t bytes, std::string_view where) {
  std::lock_guard lock(mutex_);
  if (passed_.load(std::memory_order_relaxed) || bytes > limit_ - spent_) {
    if (!passed_.load(std::memory_order_relaxed)) {
      passed_at_ = std::string(where);
      passed_.store(true, std::memory_order_release);
    }
    return false;
  }
  spent_ += bytes;
  return true;
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
}

bool OutputFile::Open(const std::string& path) {
  if (fd_ >= 0) Close();
  buffer_.clear();
  failed_ = false;
  // A directory (or a link to one) is refused by the open itself (EISDIR). A
  // named pipe in a page's place would block the run until something reads
  // it; without a reader the open fails at once instead. The flag stays on:
  // writes to a regular file ignore it, and a pipe with a reader is switched
  // back to waiting writes when it first would block (WriteAll).
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd_ < 0) return false;
  path_ = path;
  return true;
}

static bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags != -1 && (flags & O_NONBLOCK) != 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1) continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void OutputFile::WriteBuffer() {
  // After a failure the rest is dropped, as a failed whole write would.
  if ((budget_ == nullptr || budget_->Take(buffer_.size(), path_)) && !failed_ && !WriteAll(fd_, buffer_))
    failed_ = true;
  buffer_.clear();
}

bool OutputFile::Close() {
  if (fd_ < 0) return true;
  WriteBuffer();
  bool ok = !failed_;
  if (close(fd_) != 0) ok = false;
  fd_ = -1;
  failed_ = false;
  return ok;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, OutputBudget* budget) {
  OutputFile file;
  file.SetBudget(budget);
  if (!file.Open(path)) return false;
  file.Buffer().assign(bytes);
  return file.Close();
}

// ---- Program, clock, locale ----------------------------------------------

std::string OwnExecutablePath() {
  std::string buffer(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0) return "corvane";
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

static locale_t g_user_locale = nullptr;

void UseUserLocale() {
  if (g_user_locale != nullptr) return;
  g_user_locale = newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, "", nullptr);
  if (g_user_locale == nullptr) g_user_locale = newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, "C", nullptr);
}

double MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double CpuSeconds() {
  struct timespec now {};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0) return 0;
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void TimeInputReading() { g_time_reading = true; }

void StopTimingInputReading() { g_time_reading = false; }

double InputReadingSeconds() { return g_reading_seconds; }

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string DateTimeText() {
  UseUserLocale();
  const char* const epoch_value = std::getenv("SOURCE_DATE_EPOCH");
  const std::string_view epoch = epoch_value != nullptr ? epoch_value : "";
  bool fixed = !epoch.empty() && epoch.size() <= 18;
  for (char c : epoch) fixed = fixed && IsDigit(c);
  const std::time_t seconds =
      fixed ? static_cast<std::time_t>(std::strtoll(epoch_value, nullptr, 10)) : std::time(nullptr);
  // Every page asks twice; the text only changes with the second (or the
  // time zone), so the last one is kept.
  static struct {
    bool valid = false;
    bool fixed = false;
    std::time_t seconds = 0;
    std::string zone;
    std::string text;
  } last;
  const char* const zone_value = std::getenv("TZ");
  const std::string_view zone = zone_value != nullptr ? zone_value : "";
  if (last.valid && last.fixed == fixed && last.seconds == seconds && last.zone == zone) return last.text;
  std::tm parts{};
  if (fixed) {
    gmtime_r(&seconds, &parts);
  } else {
    localtime_r(&seconds, &parts);
  }
  char text[256];
  const std::size_t n = strftime_l(text, sizeof text, "%x %X", &parts, g_user_locale);
  last = {true, fixed, seconds, std::string(zone), std::string(text, n)};
  return last.text;
}

std::string FormatSeconds(double seconds) {
  UseUserLocale();
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  std::string out(text);
  const char* separator = nl_langinfo_l(RADIXCHAR, g_user_locale);
  if (separator != nullptr && *separator != '\0' && std::strcmp(separator, ".") != 0) {
    const std::size_t dot = out.find('.');
    if (dot != std::string::npos) out.replace(dot, 1, separator);
  }
  return out;
}

std::string UserConfigDirectory() {
  const std::string xdg = EnvironmentValue("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg[0] == '/') return xdg;
  const std::string home = EnvironmentValue("HOME");
  return home.empty() ? std::string() : home + "/.config";
}

// ---- Processes ----------------------------------------------------------

bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& args,
                          const std::string& working_directory, const std::string& output_file) {
  FlushOutput();
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  // The child must not hold our output open: a caller reading it to its end
  // would wait for the child too.
  const char* output = output_file.empty() ? "/dev/null" : output_file.c_str();
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (!working_directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int result = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return result == 0;
}

}  // namespace platform
