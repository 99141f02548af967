/*
 * Tests packing exported files into Vellicor.zip and handing the archive to the mail program.
 * ArchiveEntryName is checked by itself with a table of paths, then the whole run is checked with
 * the unzip tool and with the calls that the test desktop records for xdg-email. The last test
 * makes the packing fail and looks at what is left in the folder. Both archive tests begin with an
 * old Vellicor.zip in place, because replacing it is part of what they check.
 */
#include "shell/ZipAndMail.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestDesktop.h"
#include "ShellTestFiles.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

// Creates the folders on the way and returns the path, so a file can be made right inside the list
// that names it.
fs::path ArchivedFile(const fs::path& APath, const std::string& AText) {
  fs::create_directories(APath.parent_path());
  test::WriteBytes(APath, AText);
  return APath;
}

std::vector<std::string> ListingLines(const std::string& AText) {
  std::vector<std::string> lines;
  std::istringstream in(AText);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(ZipAndMail, EntryNamesStayInsideTheFolder) {
  struct Case {
    const char16_t* file;
    const char16_t* name;
  };
  // Dots are resolved before the folder is compared, so /out/../etc/passwd lies outside and keeps
  // only its last part. /outer begins with the same letters as /out but is another folder, and a
  // relative path also shrinks to its bare name.
  const Case cases[] = {
      {u"/out/a.txt", u"a.txt"},
      {u"/out/images/p1.png", u"images/p1.png"},
      {u"/out/./x/../b.txt", u"b.txt"},
      {u"/elsewhere/c.txt", u"c.txt"},
      {u"/out/../etc/passwd", u"passwd"},
      {u"/outer/d.txt", u"d.txt"},
      {u"relative/e.txt", u"e.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArchiveEntryName(c.file, u"/out/"), c.name) << StringToUTF8(c.file);
    // The folder must give the same names with and without its closing slash.
    EXPECT_EQ(ArchiveEntryName(c.file, u"/out"), c.name) << StringToUTF8(c.file);
  }
}

TEST(ZipAndMail, ArchiveHoldsEveryFileWithItsFolderAndIsMailed) {
  const test::TTestDesktop& desktop = test::TTestDesktop::Get();
  // Drops calls recorded earlier, since exactly one mail is expected below.
  desktop.ClearRecords();
  const fs::path root = test::ScratchDir("zip_and_mail");
  const fs::path out = root / "out";
  const TStringVector files{test::Native(ArchivedFile(out / "report.txt", "text one\n")),
                            test::Native(ArchivedFile(out / "report_images/page 1.png", std::string(5000, 'p'))),
                            test::Native(ArchivedFile(out / "fonts/deep/f.ttf", "font")),
                            test::Native(ArchivedFile(root / "outside/stray.txt", "outside\n"))};
  ArchivedFile(out / "Vellicor.zip", "an old archive");
  ZipAndMailCollectedFiles(files, test::Native(out));

  const fs::path archive = out / "Vellicor.zip";
  const test::TProgramResult listing = test::RunProgram({"unzip", "-Z1", archive.string()});
  ASSERT_EQ(listing.ExitCode, 0);
  // The entries must keep the order in which the files were passed.
  EXPECT_EQ(ListingLines(listing.Output), (std::vector<std::string>{"report.txt", "report_images/page 1.png",
                                                             "fonts/deep/f.ttf", "stray.txt"}));
  EXPECT_EQ(test::RunProgram({"unzip", "-tq", archive.string()}).ExitCode, 0);
  EXPECT_EQ(test::RunProgram({"unzip", "-p", archive.string(), "report_images/page 1.png"}).Output,
            std::string(5000, 'p'));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++entries;
  // The iterator does not descend, so the four are report.txt, report_images, fonts and
  // Vellicor.zip.
  EXPECT_EQ(entries, 4u) << "no temporary file is left";

  const auto mails = desktop.Recorded("xdg-email", 1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0], (std::vector<std::string>{"--utf8", "--subject", "PDF Dokumente", "--attach", archive.string()}));
}

TEST(ZipAndMail, UnreadableFileKeepsTheOldArchive) {
  const fs::path out = test::ScratchDir("zip_unreadable");
  const fs::path old = ArchivedFile(out / "Vellicor.zip", "an old archive");
  // The first file can be read and the second does not exist, so the failure comes from a list
  // that is good at its start.
  const TStringVector files{test::Native(ArchivedFile(out / "a.txt", "a")), test::Native(out / "missing.txt")};
  EXPECT_THROW(WriteExportArchive(files, test::Native(out)), EFOpenError);
  EXPECT_EQ(test::ReadBytes(old), "an old archive");
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++entries;
  // Only a.txt and the old archive remain; a half-written archive would be a third entry.
  EXPECT_EQ(entries, 2u);
}
