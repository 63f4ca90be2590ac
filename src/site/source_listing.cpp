#include "site/source_listing.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <utility>

#include "lexer/source_scan.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "site/site_text.h"

namespace {

// The text of a source page: an element a line with the id "L" and its
// number (the style sheet draws the number), and an element of its colour
// around each run of tokens of one colour (names and symbols have none).
// Written into a buffer of its own with room made ahead, and passed on in
// large pieces.
class TSourceWriter {
 public:
  // `flush` is called every few hundred lines, after the lines so far are
  // in `out`.
  TSourceWriter(std::string& out, std::string_view text, std::function<void()> flush)
      : out_(out), text_(text), flush_(std::move(flush)), buffer_(kBufferSize, '\0') {}

  void Write(const std::vector<TSourceToken>& tokens) {
    OpenLine();
    std::size_t at = 0;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
      const uint8_t colour = kColours[tokens[t].Class];
      if (colour == 0) continue;
      const std::size_t from = tokens[t].Offset;
      std::size_t to = from + tokens[t].Length;
      // Tokens of one colour with only blanks between them share a span.
      while (t + 1 < tokens.size() && kColours[tokens[t + 1].Class] == colour && OnlyBlanks(to, tokens[t + 1].Offset)) {
        ++t;
        to = tokens[t].Offset + tokens[t].Length;
      }
      Put(at, from, 0);
      Put(from, to, colour);
      at = to;
    }
    Put(at, text_.size(), 0);
    if (text_.empty() || text_.back() != '\n') Take(Literal(Room(kLineEnd.size()), kLineEnd));
    Spill();
  }

 private:
  static constexpr std::size_t kBufferSize = 16 * 1024;
  // 0 plain, else the index of the colour's tags.
  static constexpr uint8_t kColours[] = {0, 1, 0, 2, 2, 3, 4};
  // Keywords, the most frequent coloured words by far, and comments take
  // the shortest elements that say what they are (b: key words; i: text in
  // another voice); literals and directives a span of their class.
  static constexpr std::string_view kOpen[] = {"", "<b>", "<span class=\"l\">", "<i>", "<span class=\"d\">"};
  static constexpr std::string_view kClose[] = {"", "</b>", "</span>", "</i>", "</span>"};
  static constexpr std::string_view kLineStart = "<span id=\"L";
  static constexpr std::string_view kLineEnd = "</span>";
  // Markup around one piece at most: a span and its end, the line's end
  // and the next line's start with its number.
  static constexpr std::size_t kMarkupRoom = 64;

  bool OnlyBlanks(std::size_t from, std::size_t to) const {
    for (; from < to; ++from) {
      if (text_[from] != ' ' && text_[from] != '\t') return false;
    }
    return true;
  }

  static char* Literal(char* at, std::string_view literal) {
    std::memcpy(at, literal.data(), literal.size());
    return at + literal.size();
  }

  // Where `bytes` more bytes can be written; Take counts them.
  char* Room(std::size_t bytes) {
    if (used_ + bytes > buffer_.size()) {
      Spill();
      if (bytes > buffer_.size()) buffer_.resize(bytes);
    }
    return buffer_.data() + used_;
  }
  void Take(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
  void Spill() {
    out_.append(buffer_.data(), used_);
    used_ = 0;
  }

  char* OpenLine(char* at) {
    at = Literal(at, kLineStart);
    at = std::to_chars(at, at + 16, ++line_).ptr;
    *at++ = '"';
    *at++ = '>';
    return at;
  }
  void OpenLine() { Take(OpenLine(Room(kMarkupRoom))); }

  // Writes text[from, to) in colour `colour`, closing and opening the
  // lines it crosses.
  void Put(std::size_t from, std::size_t to, uint8_t colour) {
    const char* data = text_.data();
    while (from < to) {
      // The end of the line, looked for once a line however many pieces it
      // is written in.
      if (after_line_ <= from) {
        const auto* found = static_cast<const char*>(std::memchr(data + from, '\n', text_.size() - from));
        after_line_ = (found == nullptr ? text_.size() : static_cast<std::size_t>(found - data)) + 1;
      }
      const std::size_t newline = after_line_ - 1;
      const bool crosses = newline < to;
      const std::size_t end = crosses ? newline : to;
      const std::size_t stop = crosses && end > from && data[end - 1] == '\r' ? end - 1 : end;
      char* at = Room((stop - from) * site::kMaxEscapedSize + kMarkupRoom);
      if (stop > from) {
        if (colour != 0) at = Literal(at, kOpen[colour]);
        at = site::EscapeText(at, text_.substr(from, stop - from));
        if (colour != 0) at = Literal(at, kClose[colour]);
      }
      if (!crosses) {
        Take(at);
        break;
      }
      at = Literal(at, kLineEnd);
      from = end + 1;
      if (line_ % 512 == 0) {
        Take(at);
        Spill();
        flush_();
        at = Room(kMarkupRoom);
      }
      if (from < text_.size()) at = OpenLine(at);
      Take(at);
    }
  }

  std::string& out_;
  std::string_view text_;
  std::function<void()> flush_;
  std::string buffer_;
  std::size_t used_ = 0;
  uint32_t line_ = 0;
  // Just after the end of the line being written (its line feed, or the
  // text's end); found again once writing reaches it.
  std::size_t after_line_ = 0;
};

}  // namespace

void AppendSourceListing(std::string& out, std::string_view text) {
  TSourceWriter(out, text, [] {}).Write(ScanSource(text));
}

namespace {

// Reads a source as the analyser does: UTF-16 made UTF-8, no byte order
// mark. False when it cannot be read.
bool ReadSource(const std::string& path, std::string& text) {
  if (platform::ReadInputFile(path, text) != platform::ReadOutcome::kRead) return false;
  platform::DecodeUtf16(text);
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return true;
}

// Writes the page of `job`: its head, what `listing(buffer, flush)` puts
// into the file's buffer (flushing it as it goes), then `tail`. False
// when the page cannot be created or written.
template <typename Listing>
bool WriteFramedPage(const TListingJob& job, std::string_view tail, platform::OutputBudget& budget, Listing&& listing) {
  platform::OutputFile file;
  file.SetBudget(&budget);
  if (!file.Open(job.Page)) return false;
  file.Buffer() = job.Head;
  listing(file.Buffer(), [&file] { file.Flush(); });
  file.Buffer() += tail;
  return file.Close();
}

}  // namespace

TSourceListing WriteSourcePage(const TListingJob& job, std::string_view tail, platform::OutputBudget& budget) {
  TSourceListing listing;
  listing.File = job.File;
  std::string text;
  if (!ReadSource(job.Path, text)) return listing;
  listing.Read = true;
  const std::vector<TSourceToken> tokens = ScanSource(text);
  listing.Written = WriteFramedPage(job, tail, budget, [&](std::string& out, auto flush) {
    TSourceWriter(out, text, flush).Write(tokens);
  });
  if (job.Unit != nullptr) listing.BodyLines = MatchRoutineBodies(*job.Unit, FindRoutineBodies(text, tokens));
  return listing;
}

std::unique_ptr<TSourceListings::THeld> TSourceListings::Hold(const std::string& path, bool own) {
  auto held = std::make_unique<THeld>();
  held->Own = own;
  if (!ReadSource(path, held->Text)) return held;
  held->Read = true;
  const std::vector<TSourceToken> tokens = ScanSource(held->Text);
  TSourceWriter(held->Html, held->Text, [] {}).Write(tokens);
  if (own) held->Bodies = FindRoutineBodies(held->Text, tokens);
  return held;
}

TSourceListing TSourceListings::Make(const TListingJob& job) {
  TSourceListing listing;
  listing.File = job.File;
  if (budget_.Passed()) {
    listing.Skipped = true;
    return listing;
  }
  const auto found = held_.find(job.File);
  if (found == held_.end()) return WriteSourcePage(job, tail_, budget_);
  // Read and coloured ahead: the page is its frame around that.
  const std::unique_ptr<THeld> held = std::move(found->second);
  held_.erase(found);
  held_bytes_ -= held->Text.size() + held->Html.size();
  if (!held->Read) return listing;
  listing.Read = true;
  listing.Written = WriteFramedPage(job, tail_, budget_, [&held](std::string& out, auto flush) {
    const std::string_view html = held->Html;
    for (std::size_t at = 0; at < html.size(); at += platform::OutputFile::kFlushSize) {
      out.append(html.substr(at, platform::OutputFile::kFlushSize));
      flush();
    }
  });
  if (job.Unit != nullptr) {
    listing.BodyLines = MatchRoutineBodies(
        *job.Unit, held->Own ? held->Bodies : FindRoutineBodies(held->Text, ScanSource(held->Text)));
  }
  return listing;
}

TSourceListings::TSourceListings(std::vector<TListingAhead> ahead, platform::OutputBudget& budget)
    : ahead_(std::move(ahead)), budget_(budget) {
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: Next makes each page when it is asked for.
  }
}

TSourceListings::~TSourceListings() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TSourceListings::Start(std::vector<TListingJob> jobs, std::string tail) {
  {
    std::lock_guard lock(mutex_);
    jobs_ = std::move(jobs);
    tail_ = std::move(tail);
    started_ = true;
  }
  changed_.notify_all();
}

void TSourceListings::Run() {
  try {
    // Ahead, while the pages are not known yet.
    for (const TListingAhead& file : ahead_) {
      {
        std::unique_lock lock(mutex_);
        if (held_bytes_ >= kMaxHeld) changed_.wait(lock, [this] { return stop_ || started_; });
        if (stop_) return;
        if (started_) break;
      }
      std::unique_ptr<THeld> held = Hold(file.Path, file.Own);
      held_bytes_ += held->Text.size() + held->Html.size();
      held_.emplace(file.File, std::move(held));
    }
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stop_ || started_; });
      if (stop_) return;
    }
    for (const TListingJob& job : jobs_) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || ready_.size() < kMaxAhead; });
        if (stop_) return;
      }
      TSourceListing listing = Make(job);
      {
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(listing));
      }
      changed_.notify_all();
    }
  } catch (...) {
    {
      std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
    }
    changed_.notify_all();
  }
}

TSourceListing TSourceListings::Next() {
  if (!thread_.joinable()) return Make(jobs_.at(taken_++));
  ++taken_;
  TSourceListing listing;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || failure_; });
    if (ready_.empty()) std::rethrow_exception(failure_);
    listing = std::move(ready_.front());
    ready_.pop_front();
  }
  changed_.notify_all();
  return listing;
}
