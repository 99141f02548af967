// A page of the kind desktop-publishing programs write for sheets full of effects (soft masks by the
// hundred under a curved clip): its text lines come out whole in both text modes, its rendering agrees
// with pdftoppm's, and SIGTERM while one long path is being clipped ends the export.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PageComparison.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/image/PDF.PageRender.h"
#include "render/HeavyPage.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// Small enough for the sanitizer build, with every feature of the page.
const THeavyPageSize kTestPage{400, 1024, 0};

class HeavyPage : public ProgramFixture {
 protected:
  HeavyPage() : ProgramFixture("heavy_page_") {}
};

// The lines of a text file with their words single-spaced, empty lines and a byte-order mark left out.
std::vector<std::string> WordLines(const std::string& AText) {
  std::vector<std::string> lines;
  std::istringstream in(AText.rfind("\xEF\xBB\xBF", 0) == 0 ? AText.substr(3) : AText);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word, joined;
    while (words >> word) joined += (joined.empty() ? "" : " ") + word;
    if (!joined.empty()) lines.push_back(joined);
  }
  return lines;
}

TEST_F(HeavyPage, TextLinesComeOutWholeInBothModes) {
  const fs::path file = Write("sheet.pdf", HeavySoftMaskPagePdf(kTestPage));
  const std::vector<std::string> expected = {"Produktdatenblatt", "Gehäuse Serie Vierzig", "Abmessungen und Werkstoffe"};
  const TProgramResult reference = RunProgram({"pdftotext", "-enc", "UTF-8", file.string(), "-"});
  ASSERT_EQ(reference.ExitCode, 0);
  EXPECT_EQ(WordLines(reference.Output), expected) << "pdftotext reads the page otherwise";
  for (const char* mode : {"layout", "flow"}) {
    SCOPED_TRACE(mode);
    fs::remove_all(Out);
    const TProgramResult run =
        RunExport({"--quiet", "--overwrite", "yes", "--encoding", "utf8", "--mode", mode}, {file.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(WordLines(ReadFileBytes(Out / "sheet.txt")), expected);
  }
}

TEST_F(HeavyPage, RenderingAgreesWithPdftoppm) {
  const fs::path file = Write("sheet.pdf", HeavySoftMaskPagePdf(kTestPage));
  TRgbImage reference;
  ASSERT_TRUE(PdftoppmPage(file, 1, 50, reference));
  std::unique_ptr<TPdfDocument> document = OpenPdfText(ReadFileBytes(file), Dir / "opened.pdf");
  ASSERT_NE(document, nullptr);
  TBitmap32 ours;
  TPdfPageRender(document.get()).Render(0, ours, false, 50);
  const TPageDifference difference = ComparePages(RgbOfBitmap(ours), reference);
  EXPECT_TRUE(PagesAgree(difference, true)) << DescribeDifference(difference);
}

// The program with its standard error in AErrors; -1 when it could not start.
pid_t SpawnWithErrorsTo(std::vector<std::string> AArgs, const fs::path& AErrors) {
  std::vector<char*> argv;
  for (std::string& arg : AArgs) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, AErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Status lines that say a content stream has begun to run, in either language.
int StartedContents(const fs::path& AErrors) {
  std::ifstream in(AErrors);
  int count = 0;
  for (std::string line; std::getline(in, line);)
    count += line.find("Analysing the page") != std::string::npos ||
             line.find("Seite wird analysiert") != std::string::npos;
  return count;
}

// One stroked path of a thousand curves across an outline of 65,536 curves takes seconds to clip,
// and building it takes a moment. The path is a form of its own inside the group form that clips it;
// the page, its content, the group form and the path's form report their start in turn, and the
// signal comes after the last, when only the path's few operators stand before the clipping.
TEST_F(HeavyPage, SigtermWhileOnePathIsClippedEndsTheExport) {
  const fs::path file = Write("sweeps.pdf", HeavySoftMaskPagePdf({0, 65536, 1000}));
  for (const char* format : {"docx", "xlsx", "ppt", "html"}) {
    SCOPED_TRACE(format);
    const fs::path errors = Dir / (std::string(format) + ".log");
    const pid_t pid = SpawnWithErrorsTo({VELLICOR_PROGRAM, "--export", "--verbose", "--overwrite", "yes", "--format",
                                         format, "-o", Out.string(), file.string()},
                                        errors);
    ASSERT_GT(pid, 0);
    int status = 0;
    bool exited = false;
    const auto ended = [&] { return exited = exited || waitpid(pid, &status, WNOHANG) == pid; };
    WaitUntil([&] { return ended() || StartedContents(errors) >= 4; }, std::chrono::seconds(120));
    ASSERT_FALSE(exited) << "the export ended by itself";
    kill(pid, SIGTERM);
    const bool stopped = WaitUntil(ended, std::chrono::seconds(60));
    if (!stopped) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(stopped) << "the export went on clipping";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143);
  }
}

}  // namespace
}  // namespace vl::test
