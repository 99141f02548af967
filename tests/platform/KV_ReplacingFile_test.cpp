#include "KV_ReplacingFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>

#include "TempFileManager.h"
#include "TestSupport.h"
#include "TranslateFmtStr.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

UnicodeString ReplacingPath(const fs::path& APath) { return UTF8ToString(APath.string()); }

// The hidden names in the folder: staged files and lock files.
std::vector<std::string> ReplacingHidden(const fs::path& AFolder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(AFolder))
    if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReplacingText(const fs::path& AFile) { return ReadFileBytes(ReplacingPath(AFile)); }

// A process of its own that stages a file in the folder, then waits until AHold is closed and ends as a
// killed process does, leaving the file. It has staged once this returns.
pid_t ReplacingStageElsewhere(const fs::path& AFolder, int& AHold) {
  int ready[2] = {-1, -1}, hold[2] = {-1, -1};
  if (pipe(ready) != 0 || pipe(hold) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    new TReplacingFile(ReplacingPath(AFolder / "page.html"));  // never freed
    char byte = 1;
    (void)!write(ready[1], &byte, 1);
    close(hold[1]);
    (void)!read(hold[0], &byte, 1);
    _exit(0);
  }
  close(ready[1]);
  close(hold[0]);
  char byte = 0;
  const bool staged = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  AHold = hold[1];
  return staged ? pid : -1;
}

}  // namespace

TEST(ReplacingFile, StagedFilesCarryTheirOwnersMarkAndLeaveNothingBehind) {
  const fs::path dir = test::ScratchDir("replacing_mark");
  {
    TReplacingFile file(ReplacingPath(dir / "a.txt"));
    const std::string staged = fs::path(StringToUTF8(file.GetFileName())).filename().string();
    std::smatch mark;
    ASSERT_TRUE(std::regex_match(staged, mark, std::regex(R"(\.a\.txt\.([0-9A-F]{12})-[0-9A-F]{8}\.tmp)"))) << staged;
    EXPECT_EQ(ReplacingHidden(dir), (std::vector<std::string>{staged, ".vellicor-" + mark[1].str() + ".lock"}));
    file.Stream().WriteString("new");
    file.Complete();
  }
  EXPECT_EQ(ReplacingText(dir / "a.txt"), "new");
  EXPECT_TRUE(ReplacingHidden(dir).empty());
  {
    TReplacingFile dropped(ReplacingPath(dir / "a.txt"));
    dropped.Stream().WriteString("half");
  }
  EXPECT_EQ(ReplacingText(dir / "a.txt"), "new");
  EXPECT_TRUE(ReplacingHidden(dir).empty());
}

// Whatever file of the target's folder the system refused, the error names the target with the reason.
TEST(ReplacingFile, ARefusedWriteNamesTheTargetWithTheSystemsReason) {
  const fs::path dir = test::ScratchDir("replacing_refused");
  const UnicodeString missing = ReplacingPath(dir / "none" / "a.docx");
  try {
    TReplacingFile file(missing);
    FAIL() << "a folder that is not there takes no file";
  } catch (const EFileWriteError& error) {
    EXPECT_EQ(error.GetError(), ENOENT);
    EXPECT_EQ(error.Message(), TranslateFormat(u"Datei %s kann nicht geschrieben werden: %s",
                                               {missing, SystemErrorText(ENOENT)}));
  }
  const UnicodeString target = ReplacingPath(dir / "a.png");
  const auto fullDisk = [](TStream&) {
    NoteFileWriteFailure(u"beside", ENOSPC);  // another folder: no reason of this target
    return false;
  };
  EXPECT_FALSE(WriteReplacing(target, fullDisk)) << "a writer's false alone is no refused write";
  const auto refused = [&target](TStream&) {
    NoteFileWriteFailure(target + u".part", ENOSPC);
    return false;
  };
  EXPECT_THROW(WriteReplacing(target, refused), EFileWriteError);
  EXPECT_FALSE(fs::exists(dir / "a.png"));
  EXPECT_TRUE(ReplacingHidden(dir).empty());
}

// The batch holds back what is written in its folder and below, not the process's own temporary files
// nor a file staged for another one; dropped, it leaves nothing.
TEST(ReplacingFile, ABatchHoldsBackTheFilesOfItsFolderUntilItCommits) {
  const fs::path dir = test::ScratchDir("replacing_batch");
  const test::ScopedEnv temp("TMPDIR", dir.c_str());
  fs::create_directories(dir / "Images");
  const fs::path scratch = StringToUTF8(ProcessTempFolder());
  ASSERT_EQ(scratch.parent_path().parent_path(), dir);
  for (const bool commit : {false, true}) {
    TReplacingFileBatch batch(ReplacingPath(dir));
    WriteFileReplacing(ReplacingPath(dir / "a.html"), "page");
    WriteFileReplacing(ReplacingPath(dir / "Images" / "b.png"), "image");
    WriteFileReplacing(ReplacingPath(scratch / "font.ttf"), "font");
    EXPECT_FALSE(fs::exists(dir / "a.html") || fs::exists(dir / "Images" / "b.png"));
    EXPECT_TRUE(fs::exists(scratch / "font.ttf"));
    {
      TReplacingFile outer(ReplacingPath(dir / "c.docx"), TReplacingFile::TStaging::tmNameOnly);
      WriteFileReplacing(outer.GetFileName(), "document");
      EXPECT_TRUE(outer.Exists()) << "written into the staged name at once";
      outer.Complete();
    }
    if (commit) batch.Commit();
    SCOPED_TRACE(commit);
    EXPECT_EQ(fs::exists(dir / "a.html"), commit);
    EXPECT_EQ(fs::exists(dir / "Images" / "b.png"), commit);
    EXPECT_EQ(fs::exists(dir / "c.docx"), commit);
  }
  EXPECT_TRUE(ReplacingHidden(dir).empty());
  EXPECT_TRUE(ReplacingHidden(dir / "Images").empty());
  RemoveProcessTempFolders();
}

// The first file a process stages in a folder removes what owners that ended left there; the files of a
// running one stay.
TEST(ReplacingFile, WhatEndedProcessesStagedGoesWhenAnotherStagesInTheFolder) {
  const fs::path dir = test::ScratchDir("replacing_leftovers");
  int killedHold = -1, runningHold = -1;
  const pid_t running = ReplacingStageElsewhere(dir, runningHold);
  ASSERT_GT(running, 0);
  const pid_t killed = ReplacingStageElsewhere(dir, killedHold);
  ASSERT_GT(killed, 0);
  close(killedHold);
  ASSERT_EQ(waitpid(killed, nullptr, 0), killed);
  const std::vector<std::string> before = ReplacingHidden(dir);
  ASSERT_EQ(before.size(), 4u) << "a lock file and a staged file of each";
  { TReplacingFile file(ReplacingPath(dir / "page.html")); }
  const std::vector<std::string> after = ReplacingHidden(dir);
  EXPECT_EQ(after.size(), 2u) << "the running process's lock and file";
  for (const std::string& name : after) EXPECT_NE(std::find(before.begin(), before.end(), name), before.end());
  close(runningHold);
  ASSERT_EQ(waitpid(running, nullptr, 0), running);
  { TReplacingFile file(ReplacingPath(dir / "page.html")); }
  EXPECT_TRUE(ReplacingHidden(dir).empty());
}
