// The work the site does on threads of its own: the source pages, each as
// the same file written on the spot would be, in the order asked for, an
// unreadable file told apart, the output's bound kept, a run that stops
// early not held up; and a task's failure handed on.
#include "site/source_listing.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "site/background_task.h"

#include "support/generator_fixture.h"
#include "support/model_fixture.h"
#include "support/parse_fixture.h"

namespace {

constexpr std::string_view kTail = "</code></pre>\n</body>\n";

TEST(SourceListings, EachPageIsTheFileListedInTheOrderAsked) {
  test_support::TempDir dir;
  std::vector<TListingJob> jobs;
  std::vector<std::string> texts;
  test_support::TestModel model;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "u" + std::to_string(i) + ".pas";
    std::string text = "unit U" + std::to_string(i) + ";\ninterface\nprocedure P(A: Integer);\nimplementation\n";
    for (int line = 0; line < 10 + i * 50; ++line) text += "{ line " + std::to_string(line) + " & <more> }\n";
    text += "procedure P(A: Integer);\nbegin\nend;\nend.\n";
    WriteFile(dir.File(name), text);
    texts.push_back(text);
    if (i % 2 == 0) model.Unit(text);
    jobs.push_back({static_cast<uint16_t>(i), dir.File(name), nullptr, dir.File(name + ".html"),
                    "<head " + std::to_string(i) + ">"});
  }
  // Every other file is a unit's own, whose routines' bodies are found.
  model.Finish();
  for (int i = 0; i < 40; i += 2) jobs[i].Unit = static_cast<const TFile*>(&model.Item("U" + std::to_string(i)));
  jobs.push_back({40, dir.File("missing.pas"), jobs[0].Unit, dir.File("missing.html"), "<head>"});
  // A third of the files read ahead, some of them as a unit's own; the
  // pages do not tell them apart.
  std::vector<TListingAhead> ahead;
  for (int i = 0; i < 40; i += 3) ahead.push_back({static_cast<uint16_t>(i), dir.File("u" + std::to_string(i) + ".pas"), i % 4 == 0});
  ahead.push_back({40, dir.File("missing.pas"), true});
  platform::OutputBudget budget;
  TSourceListings listings(ahead, budget);
  listings.Start(jobs, std::string(kTail));
  for (const TListingJob& job : jobs) {
    const TSourceListing made = listings.Next();
    EXPECT_EQ(made.File, job.File);
    EXPECT_FALSE(made.Skipped);
    if (job.File == 40) {
      EXPECT_FALSE(made.Read);
      EXPECT_FALSE(std::filesystem::exists(job.Page));
      continue;
    }
    EXPECT_TRUE(made.Read && made.Written) << job.Path;
    std::string expected = job.Head;
    AppendSourceListing(expected, texts[job.File]);
    expected += kTail;
    EXPECT_EQ(test_support::ReadFile(job.Page), expected) << job.Path;
    EXPECT_NE(expected.find("&lt;more&gt;"), std::string::npos);
    // The bodies are found only in a unit's own file, for its routines.
    ASSERT_EQ(made.BodyLines.size(), job.Unit != nullptr ? 1u : 0u) << job.Path;
    if (job.Unit != nullptr) {
      const auto* routine = static_cast<const TMethod*>(job.Unit->FuncsProcs->GetItem(0));
      EXPECT_EQ(made.BodyLines.at(routine), static_cast<uint32_t>(15 + job.File * 50));
    }
  }
}

std::string BigUnit(const test_support::TempDir& dir) {
  std::string text = "unit Big;\ninterface\nimplementation\n";
  for (int line = 0; line < 20000; ++line) text += "const C" + std::to_string(line) + " = 'x';\n";
  WriteFile(dir.File("big.pas"), text + "end.\n");
  return dir.File("big.pas");
}

TEST(SourceListings, PagesPastTheBoundAreNotWritten) {
  test_support::TempDir dir;
  const std::string path = BigUnit(dir);
  std::vector<TListingJob> jobs;
  for (int i = 0; i < 20; ++i) jobs.push_back({0, path, nullptr, dir.File("p" + std::to_string(i) + ".html"), ""});
  platform::OutputBudget budget(3'000'000);
  TSourceListings listings({{0, path, false}}, budget);
  listings.Start(jobs, "");
  std::size_t skipped = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) skipped += listings.Next().Skipped ? 1 : 0;
  EXPECT_TRUE(budget.Passed());
  EXPECT_GT(skipped, 0u);
  std::size_t written = 0;
  for (const TListingJob& job : jobs) {
    if (std::filesystem::exists(job.Page)) written += std::filesystem::file_size(job.Page);
  }
  EXPECT_LE(written, 3'000'000u);
}

TEST(SourceListings, ARunStoppedBeforeTheLastPageIsNotHeldUp) {
  test_support::TempDir dir;
  const std::string path = BigUnit(dir);
  std::vector<TListingJob> jobs;
  for (int i = 0; i < 200; ++i) jobs.push_back({0, path, nullptr, dir.File("p" + std::to_string(i) + ".html"), ""});
  platform::OutputBudget budget;
  TSourceListings listings({}, budget);
  listings.Start(jobs, "");
  EXPECT_TRUE(listings.Next().Read);
  // Leaving the scope stops the thread.
}

TEST(SourceListings, ARunStoppedBeforeThePagesAreKnownIsNotHeldUp) {
  test_support::TempDir dir;
  const std::string path = BigUnit(dir);
  std::vector<TListingAhead> ahead(500, TListingAhead{0, path, true});
  for (uint16_t i = 0; i < ahead.size(); ++i) ahead[i].File = i;
  platform::OutputBudget budget;
  TSourceListings listings(ahead, budget);
  // Leaving the scope stops the thread, which holds what it read so far.
}

}  // namespace

namespace {

TEST(BackgroundTask, DoesItsWorkOnceAndHandsOnItsFailure) {
  int runs = 0;
  {
    TBackgroundTask task([&runs] { ++runs; });
    task.Wait();
    task.Wait();
  }
  EXPECT_EQ(runs, 1);
  TBackgroundTask failing([] { throw std::runtime_error("out of room"); });
  EXPECT_THROW(failing.Wait(), std::runtime_error);
}

}  // namespace
