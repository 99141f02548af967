/*
 * Checks creation, ownership, deletion and clean-up of temporary files on the real file system.
 * Each test first puts a directory of its own in place, and expected paths are then built from
 * ProcessRoot, which asks the code under test where the process's folder is. That folder is shared
 * by the managers of a process and outlives them, so tests that watch a manager's destructor keep
 * it in an inner block and look at the folder afterwards. Links, foreign files and a held lock
 * play the neighbours that must survive.
 */
#include "TempFileManager.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "PlatformTestHelpers.h"
#include "TestSupport.h"

using namespace vl;
namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

using TempDir = test::ScopedTempDir;

// UTF-8 form of a UnicodeString, so that results compare with std::string and can be passed to
// std::filesystem.
std::string N(const UnicodeString& text) { return StringToUTF8(text); }

// Uses lstat so that a link reports itself and not its target. A missing path gives 0, which can't
// be mistaken for the expected 0600 or 0700; the mask also keeps the setuid, setgid and sticky
// bits, so a match rules those out too.
unsigned Mode(const fs::path& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The process's folder in the current temporary directory, without a trailing delimiter.
fs::path ProcessRoot() { return fs::path(N(ProcessTempFolder())).parent_path(); }

}  // namespace

TEST(TempFileManager, NamesAreDayNumberAndTimeCounterInsidePrivateRoot) {
  TempDir tmp("tfm_names");
  // Held in an optional so that the override can end before the test does; the C library rereads
  // TZ at tzset.
  std::optional<test::ScopedEnv> tz(std::in_place, "TZ", "UTC");
  tzset();
  // 2023-03-15 is day 45000 after 1899-12-30.
  const auto created = sys_days{2023y / March / 15} + hours(14) + minutes(5) + seconds(9) + milliseconds(250);
  // Hour, minute, second and millisecond each take a 16-bit field, from the top down: 14:05:09.250
  // gives 3940671149375738, so the first file is 45000_3940671149375738.png.
  const int64_t counter = (int64_t{14} << 48) + (int64_t{5} << 32) + (int64_t{9} << 16) + 250;
  const fs::path root = ProcessRoot();
  EXPECT_EQ(root.parent_path(), tmp.path());
  {
    // The inner block runs the manager's destructor before the folder is checked for being empty.
    TTempFileManager manager(created);
    EXPECT_EQ(N(manager.GetTempPath()), root.string() + "/");
    const UnicodeString first = manager.CreateTempFile(u".png");
    const UnicodeString second = manager.CreateTempFile(u".png");
    EXPECT_EQ(N(first), (root / ("45000_" + std::to_string(counter) + ".png")).string());
    // The manager's time is fixed at construction, so a second file gets the next counter value,
    // not a new clock reading.
    EXPECT_EQ(N(second), (root / ("45000_" + std::to_string(counter + 1) + ".png")).string());
    EXPECT_TRUE(fs::is_regular_file(N(first)));
    EXPECT_EQ(Mode(N(first)), 0600u);
    EXPECT_EQ(Mode(root), 0700u);
    EXPECT_TRUE(manager.IsTempFile(first));
  }
  EXPECT_TRUE(fs::is_empty(root)) << "the manager's files are gone, the process's folder stays";
  RemoveProcessTempFolders();
  EXPECT_FALSE(fs::exists(root));
  // The variable has to be restored before tzset, or the C library would go on using UTC in later
  // tests.
  tz.reset();
  tzset();
}

// Each process works in a fresh folder of its own, which goes with everything in it when the process
// ends; a folder removed behind its back is made anew.
TEST(TempFileManager, EachProcessHasAPrivateFolder) {
  TempDir tmp("tfm_root");
  const fs::path root = ProcessRoot();
  EXPECT_EQ(root.parent_path(), tmp.path());
  // rfind from position 0 can match at the very start only, so this is a prefix test.
  EXPECT_EQ(root.filename().string().rfind("vellicor-", 0), 0u) << root;
  EXPECT_EQ(root.filename().string().size(), std::string("vellicor-XXXXXX").size());
  EXPECT_EQ(Mode(root), 0700u);
  EXPECT_EQ(ProcessRoot(), root) << "the same folder for the whole process";
  {
    TTempFileManager manager;
    // Made without the manager's help, so its destructor knows nothing of them; removing the
    // process's folder has to be recursive.
    fs::create_directories(root / "Fonts" / "deep");
    std::ofstream(root / "Fonts" / "deep" / "a.ttf");
    EXPECT_FALSE(manager.CreateTempFile(u".bin").empty());
  }
  RemoveProcessTempFolders();
  EXPECT_FALSE(fs::exists(root)) << "removed with what it holds";
  const fs::path again = ProcessRoot();
  EXPECT_NE(again, root);
  EXPECT_TRUE(fs::is_directory(again));
  // Deletes the folder without telling the code under test; the next request has to notice that
  // its remembered path is gone.
  fs::remove_all(again);
  EXPECT_TRUE(fs::is_directory(ProcessRoot())) << "made anew when it is gone";
  EXPECT_TRUE(fs::is_directory(tmp.path())) << "the temporary directory itself is never removed";
}

// A folder nobody holds is what a process left that ended without removing it (killed, crashed): it
// goes, however young, when a process starts or makes its own; the folder of a running process, a
// link and other names stay.
TEST(TempFileManager, AFolderLeftByAnEndedProcessGoesWhenAProcessStarts) {
  TempDir tmp("tfm_abandoned");
  // Drops a folder this process may already have, so that the ProcessRoot call further down has to
  // make one.
  RemoveProcessTempFolders();
  const auto folder = [&tmp](const std::string& AName) {
    const fs::path path = tmp.path() / AName;
    fs::create_directories(path / "Fonts");
    std::ofstream(path / "Fonts" / "a.ttf") << "font";
    return path;
  };
  // The first two names end in six characters like a real process folder; the third does not, so
  // it stays although nobody holds it.
  const fs::path killed = folder("vellicor-Ab1dE2"), held = folder("vellicor-He1d56"),
                 other = folder("vellicor-other-name");
  // The link's name fits the pattern as well, so it has to be spared for being a link. Checking a
  // file through it proves that both link and target survived.
  fs::create_directory_symlink(held, tmp.path() / "vellicor-L1nk78");
  // A flock belongs to the open file description, so this lock counts as somebody else's even
  // within one process and can play the running owner of the folder.
  const int hold = open(held.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(hold, LOCK_EX | LOCK_NB), 0);
  RemoveEndedProcessTempFolders();
  EXPECT_FALSE(fs::exists(killed));
  for (const fs::path& kept : {held, other, tmp.path() / "vellicor-L1nk78" / "Fonts" / "a.ttf"})
    EXPECT_TRUE(fs::exists(kept)) << kept;
  // Declarators are initialised from left to right: the abandoned folder exists before ProcessRoot
  // makes the process's own and sweeps.
  const fs::path again = folder("vellicor-Ag41n9"), own = ProcessRoot();
  // Closing the descriptor gives up the lock, so it must come after the sweep, or the held folder
  // would be fair game.
  close(hold);
  EXPECT_FALSE(fs::exists(again)) << "a process that makes its folder removes the ended ones too";
  EXPECT_TRUE(fs::exists(held) && fs::exists(own));
}

TEST(TempFileManager, FilesAreCreatedExclusively) {
  TempDir tmp("tfm_exclusive");
  const auto now = system_clock::now();
  TTempFileManager first(now), second(now);  // same millisecond: equal counters
  const UnicodeString a = first.CreateTempFile(u".x");
  const UnicodeString b = second.CreateTempFile(u".x");
  const UnicodeString c = first.CreateTempFile(u".x");
  EXPECT_FALSE(a.empty());
  // Both managers start from the same counter, so the second finds the name taken and has to move
  // on; the first then has to step over the second's file in turn.
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  // Ownership is per manager, not per folder: this file lies beside the first manager's own.
  EXPECT_FALSE(first.IsTempFile(b));

  EXPECT_FALSE(first.CreateNamedTempFile(u"input.jb2").empty());
  EXPECT_TRUE(second.CreateNamedTempFile(u"input.jb2").empty()) << "an existing file is not reused";
  // The link dangles. An open that creates without demanding a new file would follow it and make
  // the target, which is checked below.
  fs::create_symlink(tmp / "target", ProcessRoot() / "planted");
  EXPECT_TRUE(first.CreateNamedTempFile(u"planted").empty());
  EXPECT_FALSE(fs::exists(tmp / "target"));

  // Without an extension the file goes into the temporary directory itself, numbered from 1; as
  // 1.tmp is taken, the answer is 2.tmp.
  std::ofstream(tmp / "1.tmp");
  const UnicodeString numbered = first.CreateTempFile();
  EXPECT_EQ(N(numbered), (tmp / "2.tmp").string());
  EXPECT_EQ(Mode(N(numbered)), 0600u);
}

TEST(TempFileManager, DeletesOnlyItsOwnFiles) {
  TempDir tmp("tfm_delete");
  std::ofstream(tmp / "foreign.txt");
  // Declared outside the block because the path is needed after the manager is gone.
  UnicodeString kept;
  {
    TTempFileManager manager;
    const UnicodeString own = manager.CreateTempFile(u".a");
    EXPECT_FALSE(manager.DeleteTempFile(UTF8ToString((tmp / "foreign.txt").string())));
    EXPECT_FALSE(manager.DeleteTempFile(UpperCase(own))) << "names are compared exactly";
    EXPECT_TRUE(manager.DeleteTempFile(own));
    EXPECT_FALSE(fs::exists(N(own)));
    EXPECT_FALSE(manager.IsTempFile(own));
    // The first deletion also forgot the name, so a repeat is refused.
    EXPECT_FALSE(manager.DeleteTempFile(own));
    kept = manager.CreateTempFile(u".b");
    manager.SetDeleteFilesOnDestroy(false);
  }
  EXPECT_TRUE(fs::exists(tmp / "foreign.txt"));
  EXPECT_TRUE(fs::exists(N(kept))) << "kept files keep their folder";
}

TEST(TempFileManager, SubFoldersAndTempPaths) {
  TempDir tmp("tfm_paths");
  TTempFileManager manager;
  // Taken before the folder is removed: the manager has to make the folder again under this same
  // path.
  const std::string root = ProcessRoot().string() + "/";
  fs::remove(ProcessRoot());  // as a cleaner of the temporary directory may do
  EXPECT_EQ(fs::path(N(manager.CreateTempFile(u".x"))).parent_path().string() + "/", root);
  // Makes both levels and turns the inner one into the place for new files.
  ASSERT_TRUE(manager.CreateSubpath(u"Fonts/Doc1"));
  EXPECT_EQ(N(manager.GetTempPath()), root + "Fonts/Doc1/");
  EXPECT_EQ(fs::path(N(manager.CreateTempFile(u".ttf"))).parent_path().string(), root + "Fonts/Doc1");

  fs::create_directory(tmp / "outside");
  // The link sits inside the root but leads out of it. A subpath through it must fail, create
  // nothing at the target and leave the current path as it was.
  fs::create_directory_symlink(tmp / "outside", fs::path(root) / "link");
  EXPECT_FALSE(manager.CreateSubpath(u"link/inner"));
  EXPECT_FALSE(fs::exists(tmp / "outside" / "inner"));
  EXPECT_EQ(N(manager.GetTempPath()), root + "Fonts/Doc1/");

  const std::string shared = (tmp / "Korvald").string() + "/";
  // Replaces the root itself: the new one lies directly in the temporary directory, not in the
  // process's folder.
  ASSERT_TRUE(manager.CreateTempPath(u"Korvald/CRLS"));
  EXPECT_EQ(N(manager.GetTempPath()), shared + "CRLS/");
  fs::create_directory_symlink(tmp / "outside", tmp / "Korvald" / "link");
  EXPECT_FALSE(manager.CreateTempPath(u"Korvald/link/x"));
  EXPECT_EQ(N(manager.GetTempPath()), shared + "CRLS/") << "a failed root change keeps the old root";
}

TEST(TempFileManager, CleanUpNeverFollowsSymbolicLinks) {
  TempDir tmp("tfm_cleanup");
  TTempFileManager manager;
  const fs::path root = ProcessRoot();
  const fs::path outside = tmp / "outside";
  fs::create_directories(outside / "deep");
  std::ofstream(outside / "precious.txt");
  std::ofstream(outside / "deep" / "precious.txt");

  const fs::path sub = root / "sub";
  fs::create_directories(sub / "nested" / "empty");
  std::ofstream(sub / "a.tmp");
  std::ofstream(sub / "nested" / "b.tmp");
  fs::create_directory_symlink(outside, sub / "dir-link");
  fs::create_symlink(outside / "precious.txt", sub / "file-link");
  std::ofstream(root / "beside.tmp");

  // Here the start folder is itself a link, the one case where checking the entries found inside
  // would come too late.
  manager.DeleteFilesInSubPath(u"sub/dir-link");
  EXPECT_TRUE(fs::exists(outside / "precious.txt")) << "a linked start folder is not walked";
  manager.DeleteFilesInSubPath(u"sub");
  EXPECT_TRUE(fs::is_directory(sub)) << "the start folder stays";
  // Empty means that the links were removed as entries too, while their targets are checked to be
  // still there.
  EXPECT_TRUE(fs::is_empty(sub));
  EXPECT_TRUE(fs::exists(root / "beside.tmp"));
  EXPECT_TRUE(fs::exists(outside / "precious.txt"));
  EXPECT_TRUE(fs::exists(outside / "deep" / "precious.txt"));

  // Old files go, new ones and whatever a link points at stay.
  const auto old = fs::file_time_type::clock::now() - hours(24 * 10);
  fs::create_directories(root / "old");
  std::ofstream(root / "old" / "c.tmp");
  // Set after the file is written, since writing stamps it with the current time. Ten days is past
  // the limit of five used below.
  fs::last_write_time(root / "old" / "c.tmp", old);
  // Aged as well, so that it survives because the link is not followed and not because it is
  // young.
  fs::last_write_time(outside / "deep" / "precious.txt", old);
  fs::create_directory_symlink(outside, root / "link");
  manager.DeleteOldFiles(5);
  EXPECT_FALSE(fs::exists(root / "old")) << "emptied folders are removed";
  EXPECT_TRUE(fs::exists(root / "beside.tmp"));
  EXPECT_TRUE(fs::exists(outside / "deep" / "precious.txt"));
  EXPECT_TRUE(fs::is_directory(root));
}
