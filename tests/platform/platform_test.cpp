/*
 * Tests the platform layer against a real file system. They check case-folding file lookup, with
 * DirectoryIndex.Find compared against FindFileIgnoringCase on a tree of awkward entries, and
 * buffered page output through OutputFile, including its failure report and named pipes. They also
 * check CanonicalPath against std::filesystem::canonical, the switch that limits input read
 * timing, and the refusal of input that is not a regular file or is too large. Every test works
 * under the test temporary directory, using names that carry the process id, and removes what it
 * made.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A directory tree with names that only differ in letter case, a broken
// link, a directory under a unit's name and an unreadable directory.
class DirectoryIndex : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs apart, and remove_all clears a tree left by an aborted
    // run.
    root_ = fs::path(testing::TempDir()) / ("corvane_directory_index_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "inc" / "sub");
    for (const char* name : {"Alpha.pas", "beta.PP", "FOO.pas", "Foo.pas", "Gamma.pas", "sub/Deep.pas"})
      std::ofstream(root_ / "inc" / name) << "unit x;";
    // Broken.pas is a dangling link. gamma.pas is another one beside the real Gamma.pas, so a
    // folded lookup sees two candidates.
    fs::create_symlink(root_ / "inc" / "nowhere.pas", root_ / "inc" / "Broken.pas");
    fs::create_symlink(root_ / "inc" / "nowhere.pas", root_ / "inc" / "gamma.pas");
    fs::create_directory(root_ / "inc" / "Dir.pas");
    fs::create_directories(root_ / "locked");
    std::ofstream(root_ / "locked" / "Hidden.pas") << "unit x;";
    // Only the owner's execute bit is left, so the directory can be passed through but not listed.
    // Hidden.pas exists, but a lookup that needs a listing cannot see it.
    fs::permissions(root_ / "locked", fs::perms::owner_exec);
  }
  void TearDown() override {
    // Write permission comes back first; without it remove_all could not delete Hidden.pas.
    fs::permissions(root_ / "locked", fs::perms::owner_all);
    fs::remove_all(root_);
  }
  fs::path root_;
};

}  // namespace

TEST_F(DirectoryIndex, FindsWhatTheGeneralLookUpFinds) {
  const std::string inc = (root_ / "inc").string() + "/";
  // A doubled slash, a directory spelt in the wrong case, the locked directory and a missing
  // directory each test how the directory part is handled.
  const std::string doubled = root_.string() + "//inc/";
  const std::string wrong_case = (root_ / "INC").string() + "/";
  const std::string locked = (root_ / "locked").string() + "/";
  const std::string missing = (root_ / "missing").string() + "/";
  struct Row { std::string directory; const char* name; };
  const Row rows[] = {
      {inc, "Alpha.pas"},   {inc, "ALPHA.PAS"}, {inc, "beta.pp"},   {inc, "foo.pas"},  {inc, "Foo.pas"},
      {inc, "FOO.pas"},     {inc, "fOO.pas"},   {inc, "Broken.pas"}, {inc, "gamma.pas"}, {inc, "GAMMA.pas"},
      {inc, "Gamma.pas"},   {inc, "Dir.pas"},   {inc, "none.pas"},  {inc, "sub"},      {inc, "SUB"},
      {doubled, "alpha.pas"}, {doubled, "Alpha.pas"}, {wrong_case, "alpha.pas"}, {wrong_case, "none.pas"},
      {locked, "Hidden.pas"}, {locked, "hidden.pas"}, {missing, "Alpha.pas"},
  };
  // Find must agree with the general lookup for every row, both with and without revalidation.
  for (const bool revalidate : {false, true}) {
    platform::DirectoryIndex index(revalidate);
    // The second pass is answered from the listings the index has kept after the first.
    for (int pass = 0; pass < 2; ++pass) {
      for (const Row& row : rows) {
        EXPECT_EQ(index.Find(row.directory, row.name), platform::FindFileIgnoringCase(row.directory + row.name))
            << row.directory << row.name << " (pass " << pass << ", revalidate " << revalidate << ")";
      }
    }
  }
}

// Names spelt in another letter case lead to the entry that exists; of
// entries that differ only in case the first in byte order wins. Asked twice,
// so that the second answer comes from the kept listings.
TEST_F(DirectoryIndex, FindFileIgnoringCaseFindsTheEntryThatExists) {
  const std::string inc = (root_ / "inc").string() + "/";
  const std::string wrong_case = (root_ / "INC").string() + "/";
  struct Row { std::string path; std::string found; };
  // FOO.pas wins for foo.pas because 'O' (0x4F) sorts before 'o' (0x6F), and Gamma.pas beats
  // gamma.pas the same way. Broken.pas is returned although its target is missing. Folding applies
  // to every path component, so "SUB/deep.PAS" and the INC directory are found too.
  const Row rows[] = {
      {inc + "Alpha.pas", inc + "Alpha.pas"},    {inc + "ALPHA.PAS", inc + "Alpha.pas"},
      {inc + "beta.pp", inc + "beta.PP"},        {inc + "foo.pas", inc + "FOO.pas"},
      {inc + "Foo.pas", inc + "Foo.pas"},        {inc + "GAMMA.pas", inc + "Gamma.pas"},
      {inc + "Broken.pas", inc + "Broken.pas"},  {inc + "none.pas", ""},
      {inc + "SUB/deep.PAS", inc + "sub/Deep.pas"}, {wrong_case + "alpha.pas", inc + "Alpha.pas"},
      {wrong_case + "none.pas", ""},             {(root_ / "missing" / "Alpha.pas").string(), ""},
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const Row& row : rows) {
      EXPECT_EQ(platform::FindFileIgnoringCase(row.path), row.found) << row.path << " (pass " << pass << ")";
    }
  }
}

TEST_F(DirectoryIndex, EmptyDirectoryMeansTheCurrentOne) {
  // The working directory changes the whole process, so it is restored before any check runs.
  const fs::path before = fs::current_path();
  fs::current_path(root_ / "inc");
  platform::DirectoryIndex index;
  const std::string exact = index.Find("", "Alpha.pas");
  const std::string folded = index.Find("", "alpha.PAS");
  const std::string none = index.Find("", "none.pas");
  fs::current_path(before);
  // With an empty directory the answer is the bare entry name, with no directory in front.
  EXPECT_EQ(exact, "Alpha.pas");
  EXPECT_EQ(folded, "Alpha.pas");
  EXPECT_EQ(none, "");
}

TEST(OutputFile, WritesALargePageInPiecesAndReportsAFailedPiece) {
  const std::string path = testing::TempDir() + "corvane_output_file_" + std::to_string(getpid());
  std::string expected;
  platform::OutputFile file;
  ASSERT_TRUE(file.Open(path));
  for (int piece = 0; piece < 5; ++piece) {
    // Each chunk is kFlushSize/2 + 7 bytes, so any two together exceed kFlushSize. Each piece uses
    // its own letter, so lost or reordered pieces show in the comparison.
    const std::string chunk(platform::OutputFile::kFlushSize / 2 + 7, static_cast<char>('a' + piece));
    file.Buffer().append(chunk);
    expected += chunk;
    file.Flush();
    // After each Flush, less than kFlushSize bytes may stay buffered.
    EXPECT_LT(file.Buffer().size(), platform::OutputFile::kFlushSize);
  }
  EXPECT_TRUE(file.Close());
  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(path, written));
  // Compared with == so that a failure prints two sizes instead of megabytes of text.
  EXPECT_TRUE(written == expected) << "wrote " << written.size() << " of " << expected.size() << " bytes";
  fs::remove(path);

  // Writing to /dev/full always fails for lack of space, while opening it succeeds.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ASSERT_TRUE(file.Open("/dev/full"));
  // A full kFlushSize buffer makes Flush write, and that write fails before the tail is added.
  file.Buffer().assign(platform::OutputFile::kFlushSize, 'x');
  file.Flush();
  file.Buffer().append("tail");
  EXPECT_FALSE(file.Close());
  // The next file starts without the failure.
  ASSERT_TRUE(file.Open(path));
  file.Buffer().assign("ok");
  EXPECT_TRUE(file.Close());
  fs::remove(path);
}

// A page in a named pipe's place: without a reader the open fails at once;
// with one, a page larger than the pipe's buffer arrives whole.
TEST(OutputFile, PipeFailsWithoutReaderAndWaitsForOne) {
  const fs::path pipe = fs::path(testing::TempDir()) / ("corvane_output_pipe_" + std::to_string(getpid()));
  fs::remove(pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  platform::OutputFile file;
  EXPECT_FALSE(file.Open(pipe.string()));

  // One MiB, so the writer has to wait on the slow reader for room in the pipe.
  const std::string page(1 << 20, 'p');
  std::string received;
  std::thread reader([&] {
    std::ifstream in(pipe, std::ios::binary);
    char chunk[4096];
    // Reads go on while full chunks arrive, or a last partial one does, and gcount gives the bytes
    // of each read. The short sleep keeps the reader slower than the writer.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
      received.append(chunk, static_cast<std::size_t>(in.gcount()));
      usleep(50);
    }
  });
  bool opened = false;
  // Open succeeds only once the reader thread has opened its end, so it is retried every
  // millisecond, up to 2000 times.
  for (int attempt = 0; attempt < 2000 && !opened; ++attempt) {
    opened = file.Open(pipe.string());
    if (!opened) usleep(1000);
  }
  if (opened) {
    file.Buffer().assign(page);
    EXPECT_TRUE(file.Close());
  } else {
    // Unblock the reader's open so that the thread ends.
    std::ofstream(pipe, std::ios::binary).close();
  }
  // Joined before the asserts, since an early return from ASSERT would leave a running thread that
  // uses received and pipe.
  reader.join();
  fs::remove(pipe);
  ASSERT_TRUE(opened);
  EXPECT_EQ(received.size(), page.size());
}

TEST(CanonicalPath, ResolvesLinksAndDotsLikeRealpath) {
  const fs::path root = fs::path(testing::TempDir()) / ("corvane_canonical_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "real" / "sub");
  std::ofstream(root / "real" / "sub" / "Unit.pas") << "unit x;";
  fs::create_directory_symlink(root / "real", root / "link");
  fs::create_symlink(root / "real" / "sub" / "Unit.pas", root / "alias.pas");
  // The expected path comes from std::filesystem::canonical on the real file.
  const std::string expected = fs::canonical(root / "real" / "sub" / "Unit.pas").string();
  // A directory link, a file link, dot segments through the link, and a doubled slash must all
  // resolve to the same path.
  for (const fs::path& path : {root / "link" / "sub" / "Unit.pas", root / "alias.pas",
                               root / "link" / "sub" / ".." / "sub" / "." / "Unit.pas", root / "real//sub/Unit.pas"}) {
    EXPECT_EQ(platform::CanonicalPath(path.string()), expected) << path;
  }
  EXPECT_EQ(platform::CanonicalPath((root / "link").string()), fs::canonical(root / "real").string());
  // What does not exist keeps its absolute form, dots resolved as text.
  EXPECT_EQ(platform::CanonicalPath((root / "link" / "none" / ".." / "x.pas").string()),
            (root / "link" / "x.pas").string());
  // alias.pas is a file, so nothing can lie below it, and the path comes back as given.
  EXPECT_EQ(platform::CanonicalPath((root / "alias.pas" / "x").string()), (root / "alias.pas" / "x").string());
  fs::remove_all(root);
}

// --timings counts the reading of the sources while the units load; the
// site's thread reads them again later, and that must not be counted (nor
// touch the count while another thread reads it).
TEST(ReadInputFile, IsTimedOnlyWhileAsked) {
  const fs::path file = fs::path(testing::TempDir()) / ("corvane_timed_" + std::to_string(getpid()) + ".pas");
  std::ofstream(file) << std::string(1 << 20, 'x');
  // Timing is on only between these two calls, around one read of a one MiB file.
  platform::TimeInputReading();
  std::string content;
  ASSERT_EQ(platform::ReadInputFile(file.string(), content), platform::ReadOutcome::kRead);
  platform::StopTimingInputReading();
  const double timed = platform::InputReadingSeconds();
  std::thread([&file] {
    std::string again;
    for (int i = 0; i < 20; ++i) platform::ReadInputFile(file.string(), again);
  }).join();
  // Exact equality: the twenty reads on another thread after the stop must add nothing.
  EXPECT_EQ(platform::InputReadingSeconds(), timed);
  fs::remove(file);
}

TEST(ReadInputFile, ReadsOnlyRegularFilesOfBoundedSize) {
  const fs::path root = fs::path(testing::TempDir()) / ("corvane_input_files_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "folder");
  std::ofstream(root / "Unit.pas") << "unit U;";
  ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0600), 0);
  // Sparse: the size is what counts, not the blocks.
  { std::ofstream(root / "huge.pas"); }
  // resize_file makes a sparse file one byte over kMaxInputFileSize without writing its blocks.
  fs::resize_file(root / "huge.pas", platform::kMaxInputFileSize + 1);
  { std::ofstream(root / "limit.pas"); }
  // Ten zero bytes: a small file of NUL bytes is read in full.
  fs::resize_file(root / "limit.pas", 10);
  using platform::ReadOutcome;
  struct Row { std::string path; ReadOutcome outcome; std::string message; };
  // A missing file or an empty path is kNotReadable with no refusal text. Pipes, directories and
  // devices are kNotRegularFile, and an oversize file is kTooLarge; each of these texts names the
  // file.
  const Row rows[] = {
      {(root / "Unit.pas").string(), ReadOutcome::kRead, ""},
      {(root / "missing.pas").string(), ReadOutcome::kNotReadable, ""},
      {"", ReadOutcome::kNotReadable, ""},
      // A pipe without a writer would block an ordinary open for ever.
      {(root / "pipe").string(), ReadOutcome::kNotRegularFile, "File " + (root / "pipe").string() + " is not a regular file"},
      {(root / "folder").string(), ReadOutcome::kNotRegularFile, "File " + (root / "folder").string() + " is not a regular file"},
      {"/dev/zero", ReadOutcome::kNotRegularFile, "File /dev/zero is not a regular file"},
      {(root / "huge.pas").string(), ReadOutcome::kTooLarge, "File " + (root / "huge.pas").string() + " is larger than 256 MiB"},
  };
  for (const Row& row : rows) {
    // Content is filled beforehand, so the test checks that every outcome replaces it: with the
    // file's text when read, and with nothing when refused.
    std::string content = "left over";
    EXPECT_EQ(platform::ReadInputFile(row.path, content), row.outcome) << row.path;
    EXPECT_EQ(platform::RefusedInputText(row.path, row.outcome), row.message) << row.path;
    EXPECT_EQ(content, row.outcome == ReadOutcome::kRead ? "unit U;" : "") << row.path;
  }
  std::string content;
  EXPECT_EQ(platform::ReadInputFile((root / "limit.pas").string(), content), ReadOutcome::kRead);
  EXPECT_EQ(content, std::string(10, '\0'));

  // Line readers name the file and say why.
  struct LinesRow { std::string path; std::string message; };
  // ReadTextLines reports by throwing std::runtime_error. A directory gives "Is a directory" and a
  // pipe "Not a regular file", while the oversize message matches RefusedInputText.
  const LinesRow lines_rows[] = {
      {(root / "pipe").string(), "Could not read file \"" + (root / "pipe").string() + "\" (Not a regular file)"},
      {(root / "folder").string(), "Could not read file \"" + (root / "folder").string() + "\" (Is a directory)"},
      {(root / "huge.pas").string(), "File " + (root / "huge.pas").string() + " is larger than 256 MiB"},
  };
  for (const LinesRow& row : lines_rows) {
    try {
      platform::ReadTextLines(row.path);
      // Reaching this line means no exception was thrown, which is a failure for every row.
      ADD_FAILURE() << row.path;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), row.message);
    }
  }
  fs::remove_all(root);
}
