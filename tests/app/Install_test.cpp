// make install into a fresh folder: the command converts, the window runs from there, and the
// desktop entry is valid.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "TestSupport.h"
#include "platform/TranslateFmtStr.h"

// The steps share one scratch folder: the install fills its prefix, and the export, the desktop
// entry check, the catalogue lookup and the window then read from there, so a failed install ends
// the test at once. The window starts last, as a child process that inherits a private
// environment, and a second start is run against it. The child is stopped and reaped before the
// prefix is deleted.
extern char** environ;

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// A program running in the background until the scope ends.
class TBackgroundProgram {
 public:
  explicit TBackgroundProgram(const std::string& APath) {
    char* args[] = {const_cast<char*>(APath.c_str()), nullptr};
    // posix_spawn takes the path as given, without a PATH search. After a failure the pid is
    // unspecified, hence the reset to -1.
    if (posix_spawn(&FPid, APath.c_str(), nullptr, nullptr, args, environ) != 0) FPid = -1;
  }
  ~TBackgroundProgram() {
    // kill() with -1 would signal every process the user may signal, and with 0 the test's own
    // process group.
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
  }
  // WNOHANG makes waitpid return at once, with 0 while the child still runs.
  bool Running() const { return FPid > 0 && waitpid(FPid, nullptr, WNOHANG) == 0; }

 private:
  pid_t FPid = -1;
};

TEST(Install, InstalledProgramsRunFromTheirFolder) {
  const fs::path build = fs::path(VELLICOR_PROGRAM).parent_path();
  const fs::path dir = ScratchDir("install");
  const fs::path prefix = dir / "prefix";
  const TProgramResult installed =
      RunProgram({"cmake", "--install", build.string(), "--prefix", prefix.string()}, true, {}, {}, std::chrono::seconds(300));
  ASSERT_EQ(installed.ExitCode, 0) << installed.Output;
  const fs::path program = prefix / "bin" / "vellicor";
  ASSERT_TRUE(fs::is_symlink(program));
  for (const char* part : {"lib/vellicor/vellicor-window", "lib/vellicor/Language/vellicor.en.mo",
                           "lib/vellicor/resources/help/index.html", "share/icons/hicolor/scalable/apps/vellicor.svg"})
    EXPECT_TRUE(fs::exists(prefix / part)) << part;

  const fs::path sample = fs::path(SourceDir()) / "resources" / "demo" / "sample.pdf";
  const TProgramResult exported =
      RunProgram({program.string(), "--export", "--quiet", "-o", (dir / "out").string(), sample.string()}, true);
  ASSERT_EQ(exported.ExitCode, 0) << exported.Output;
  // file_size throws when the file is missing, so that fails the test as well.
  EXPECT_GT(fs::file_size(dir / "out" / "sample.txt"), 0u);

  const TProgramResult valid =
      RunProgram({"desktop-file-validate", (prefix / "share/applications/vellicor.desktop").string()}, true);
  EXPECT_EQ(valid.ExitCode, 0) << valid.Output;

  ASSERT_TRUE(BindTextDomainFile(u"en", UTF8ToString((prefix / "lib/vellicor/Language/vellicor.en.mo").string())));
  EXPECT_EQ(TranslateText(u"Exportieren"), u"Export");
  BindTextDomainFile(u"de", u"");

  // The installed window runs offscreen under LANGUAGE=en and takes the files of a second start.
  fs::create_directories(dir / "runtime");
  // The XDG specification wants a runtime folder that its owner alone can access.
  fs::permissions(dir / "runtime", fs::perms::owner_all);
  // Set before the spawn, since a child gets its environment when it starts.
  const ScopedEnv platform("QT_QPA_PLATFORM", "offscreen"), language("LANGUAGE", "en"),
      runtime("XDG_RUNTIME_DIR", (dir / "runtime").c_str()), config("XDG_CONFIG_HOME", (dir / "config").c_str());
  {
    const TBackgroundProgram window(program.string());
    const auto start = std::chrono::steady_clock::now();
    // Looks every 50 ms for the socket, for at most 60 s.
    while (!fs::exists(dir / "runtime" / "vellicor.socket") &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(window.Running());
    const TProgramResult second = RunProgram({program.string(), sample.string()}, true);
    EXPECT_EQ(second.ExitCode, 0) << second.Output;
    EXPECT_TRUE(window.Running());
  }
  fs::remove_all(prefix);  // the installed programs are large in a sanitizer build
}

}  // namespace
}  // namespace vl::test
