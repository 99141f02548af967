// The test programs' cache of reference answers: one run per tool, arguments and input bytes.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace vl::test
