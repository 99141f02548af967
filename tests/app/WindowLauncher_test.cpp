// Which command lines open the window, the answer without a display, and the window's end on a signal.
#include "app/WindowLauncher.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ProgramFixture.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// Tests the launch decision at two levels: OpensWindow is called directly with argument lists, and
// the built program is run as a child process and judged by its exit status, its output and the
// files it leaves. The child inherits this process's environment, so the ScopedEnv objects have to
// exist before the start. The signal test depends on its order: start the window, wait for its
// socket, start a second time, send the signal, then look at the folders.
TEST(WindowLauncher, OnlyFileNamesOpenTheWindow) {
  EXPECT_TRUE(OpensWindow({}));
  EXPECT_TRUE(OpensWindow({"a.pdf", "b.pdf"}));
  EXPECT_FALSE(OpensWindow({"--export", "a.pdf"}));
  EXPECT_FALSE(OpensWindow({"a.pdf", "-o", "out"}));
  EXPECT_FALSE(OpensWindow({"--help"}));
}

TEST(WindowLauncher, WithoutADisplayTheCommandSaysHowToConvert) {
  const ScopedEnv display("DISPLAY", nullptr);
  const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  const ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
  // The message is compared word for word below, so the language is fixed.
  const ScopedEnv english("LANGUAGE", "en");
  const TProgramResult result = RunProgram({VELLICOR_PROGRAM, "a.pdf"}, true);
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(result.Output, "vellicor: no display; use --export to convert without a window\n");
}

bool SomeFileBelowHolds(const fs::path& AFolder, const std::string& AText) {
  // A folder that can't be opened gives an empty walk and thus false, not an exception.
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(AFolder, ignored)) {
    if (!entry.is_regular_file()) continue;
    std::stringstream content;
    content << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    if (content.str().find(AText) != std::string::npos) return true;
  }
  return false;
}

// As the desktop ends a session: the window keeps its list, ends with 143, and neither it, the
// command that started it nor a second start leaves a temporary folder behind.
TEST(WindowLauncher, SigtermEndsTheWindowAsClosingItDoes) {
  const fs::path dir = ScratchDir("window_sigterm");
  const ScopedTempDir temp("window_sigterm_tmp");
  fs::create_directories(dir / "runtime");
  fs::permissions(dir / "runtime", fs::perms::owner_all);
  const ScopedEnv platform("QT_QPA_PLATFORM", "offscreen"), language("LANGUAGE", "en"),
      runtime("XDG_RUNTIME_DIR", (dir / "runtime").c_str()), config("XDG_CONFIG_HOME", (dir / "config").c_str());
  const std::string sample = (fs::path(SourceDir()) / "resources" / "demo" / "sample.pdf").string();

  const pid_t window = SpawnProgram({VELLICOR_PROGRAM});
  ASSERT_GT(window, 0);
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the window runs and its pid once it has ended, which
  // also fills status.
  const auto ended = [&] { return waitpid(window, &status, WNOHANG) == window; };
  // Without this wait the two starts would race.
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir / "runtime" / "vellicor.socket"); }, std::chrono::seconds(60)));
  const TProgramResult second = RunProgram({VELLICOR_PROGRAM, sample}, true);
  EXPECT_EQ(second.ExitCode, 0) << second.Output;

  kill(window, SIGTERM);
  if (!WaitUntil(ended, std::chrono::seconds(60))) {
    // FAIL leaves the test at once, so the window is killed and reaped first.
    kill(window, SIGKILL);
    waitpid(window, &status, 0);
    FAIL() << "the window did not end";
  }
  // 143 is 128 + 15, SIGTERM's number, but here it must be an ordinary exit status; death by the
  // signal would make WIFEXITED false.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
  EXPECT_EQ(WEXITSTATUS(status), 143);
  // The window was started without a file, so the path can only stem from the second start.
  EXPECT_TRUE(SomeFileBelowHolds(dir / "config", sample)) << "the document list was kept";
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(temp.path())) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{});
}

}  // namespace
}  // namespace vl::test
