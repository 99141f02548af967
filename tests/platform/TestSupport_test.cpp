// The test programs' cache of reference answers: one run per tool, arguments and input bytes; and the
// time limit of reference tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TestSupport.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

std::string TestSupportFileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Whether the process is alive: neither gone nor a zombie waiting for its parent.
bool Runs(pid_t pid) {
  const std::string stat = TestSupportFileText("/proc/" + std::to_string(pid) + "/stat");
  const size_t name_end = stat.rfind(") ");
  return name_end != std::string::npos && stat[name_end + 2] != 'Z';
}

// Whether the process ends within two seconds: a kill reaches it a moment after it is sent.
bool Ends(pid_t pid) {
  for (int wait = 0; wait < 200 && Runs(pid); ++wait) usleep(10000);
  return !Runs(pid);
}

TEST(ReferenceAnswers, RunOncePerInputBytesAndNameTheAskedPath) {
  const fs::path dir = ScratchDir("reference_answers");
  const ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").c_str());
  const fs::path runs = dir / "runs";
  // The tool notes each run, prints the path it was given and the file's bytes.
  const auto ask = [&](const fs::path& file) {
    return RunReferenceTool({"sh", "-c", "echo run >> \"$1\"; echo \"$2\"; cat \"$2\"", "sh", runs.string(), file.string()},
                            file);
  };
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  };
  const fs::path first = write("first.pdf", "same bytes\n");
  const fs::path copy = write("copy.pdf", "same bytes\n");
  const fs::path other = write("other.pdf", "other bytes\n");
  struct {
    fs::path file;
    int runs_after;
  } const cases[] = {{first, 1}, {first, 1}, {copy, 1}, {other, 2}, {copy, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    const TProgramResult answer = ask(c.file);
    EXPECT_EQ(answer.ExitCode, 0);
    EXPECT_EQ(answer.Output, c.file.string() + "\n" + TestSupportFileText(c.file));
    std::string noted = TestSupportFileText(runs);
    EXPECT_EQ(std::count(noted.begin(), noted.end(), '\n'), c.runs_after);
  }
}

// A tool that hangs is stopped at the limit with the process it started, its file is counted once as
// left out, and no answer is kept for it: the second ask runs the tool again.
TEST(ReferenceAnswers, AToolPastTheTimeLimitIsStoppedAndItsFileLeftOut) {
  const fs::path dir = ScratchDir("reference_time_limit");
  const ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").c_str());
  const ScopedEnv limit("VELLICOR_REFERENCE_TIMEOUT", "1");
  const fs::path tool = dir / "sleeping-tool";
  std::ofstream(tool) << "#!/bin/sh\nsleep 120 &\necho $! > \"$2\"\nwait\n";
  fs::permissions(tool, fs::perms::owner_all);
  const fs::path file = dir / "input.pdf";
  std::ofstream(file) << "%PDF-1.4\n";
  const TTimedOutFiles left_out;
  for (int ask = 0; ask < 2; ++ask) {
    const auto start = std::chrono::steady_clock::now();
    const TProgramResult run = RunReferenceTool({tool.string(), file.string(), (dir / "pid").string()}, file);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(run.TimedOut);
    EXPECT_EQ(run.ExitCode, -1);
    const pid_t sleeper = std::stoi(TestSupportFileText(dir / "pid"));
    EXPECT_TRUE(Ends(sleeper)) << "the tool's own child still runs";
  }
  EXPECT_FALSE(RunReferenceTool({"true"}, file).TimedOut);
  std::printf("%s\n", left_out.Line().c_str());
  EXPECT_EQ(left_out.Line(), "left out: 1 file (reference tool timed out)");
}

// pdftotext's answer counts as a reading where it wrote words, or an empty page of a file qpdf opens
// too; an empty page of a file nobody else opens, as pdftotext gives for one it cannot decrypt, does not.
TEST(ReferenceAnswers, AnEmptyPageIsAReadingOnlyWhereQpdfOpensTheFileToo) {
  const fs::path dir = ScratchDir("pdftotext_read");
  const std::string empty_page =
      "%PDF-1.4\n1 0 obj\n<</Type/Catalog/Pages 2 0 R>>\nendobj\n2 0 obj\n<</Type/Pages/Kids[3 0 R]/Count 1>>\n"
      "endobj\n3 0 obj\n<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>\nendobj\ntrailer\n<</Root 1 0 R>>\n";
  std::ofstream(dir / "empty.pdf", std::ios::binary) << empty_page;
  std::ofstream(dir / "unreadable.pdf", std::ios::binary) << "%PDF-1.4\n%\xE2\xE3 nothing more\n";
  struct TCase {
    const char* file;
    TProgramResult run;
    bool found, read;
  } cases[] = {{"empty.pdf", {0, "\f"}, false, true},      {"unreadable.pdf", {0, "\f"}, false, false},
               {"unreadable.pdf", {0, "Word\f"}, true, true}, {"empty.pdf", {0, ""}, false, false},
               {"empty.pdf", {1, "\f"}, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.run.Output);
    EXPECT_EQ(PdftotextRead(c.run, c.found, dir / c.file), c.read);
  }
}

}  // namespace
}  // namespace vl::test
