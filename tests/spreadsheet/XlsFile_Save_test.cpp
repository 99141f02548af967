// Saving the workbook object to files: the target is replaced only by a complete workbook, keeps or
// gets its mode, and is never touched without the overwrite permission.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "TestSupport.h"
#include "XlsFile.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_save_test {
namespace {

namespace fs = std::filesystem;
using fixture::ExpectRaised;

// A workbook whose package writer fails: with a spreadsheet error, or with a plain error once it wrote
// 10,000 bytes.
class TFailingXlsFile : public TXlsFile {
 public:
  // Spreadsheet and PlainAfterBytes throw before the real writer runs. TargetAppears first creates
  // a file under the active name and then, like None, lets the real writer finish.
  enum class TFailure { None, Spreadsheet, PlainAfterBytes, TargetAppears };
  TFailingXlsFile(bool overwrite, TFailure failure) : TXlsFile(overwrite), failure_(failure) {
    NewFile(1, TExcelFileFormat::v2010);
  }
  // Counts entries into the package writer, failing ones included, so 0 proves that a save was
  // refused before any writing began.
  int32_t calls = 0;

 protected:
  void SaveAsXlsx(TStream& stream, bool macros, bool is_template) override {
    ++calls;
    if (failure_ == TFailure::Spreadsheet) XlsMessages::ThrowException(XlsErr::xeInternalError);
    if (failure_ == TFailure::PlainAfterBytes) {
      // These bytes reach the stream before the throw, so Save has partial output to discard and
      // not just an empty file.
      const std::string bytes(10000, 'x');
      stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
      throw std::runtime_error("disk gone");
    }
    // The writer gets a stream and no path, so the test must set the active file name to the
    // target beforehand. The temporary stream closes at the end of the statement, which puts the
    // file fully on disk before the workbook is written.
    if (failure_ == TFailure::TargetAppears) std::ofstream(StringToUTF8(Get_ActiveFileName())) << "theirs";
    TXlsFile::SaveAsXlsx(stream, macros, is_template);
  }

 private:
  TFailure failure_;
};

// Reads in binary so that signatures compare byte for byte; a file that cannot be opened gives an
// empty string.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The folder holds exactly these names.
void ExpectOnly(const fs::path& dir, const std::set<std::string>& names) {
  // Comparing the whole folder also catches leftover temporary files, which a check of the target
  // alone would miss.
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) found.insert(entry.path().filename().string());
  EXPECT_EQ(found, names);
}

unsigned ModeOf(const fs::path& file) {
  // Zeroed first, so a failed stat yields mode 0, which matches none of the expected modes.
  struct stat info {};
  ::stat(file.c_str(), &info);
  // Drops the file type bits and keeps the permission and special bits.
  return info.st_mode & 07777;
}

// Gives each test a scratch folder named after the test and a known umask. The umask belongs to
// the whole process, so TearDown restores it even when a test has changed it again.
class XlsFileSave : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::ScratchDir("xlsfile_save_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    target = dir / "book.xlsx";
    // A fixed umask makes the expected mode of new files independent of the environment: 0666
    // without 022 is 0644.
    old_umask = ::umask(022);
  }
  void TearDown() override { ::umask(old_umask); }
  void WriteOld(unsigned mode = 0644) {
    std::ofstream(target, std::ios::binary) << "old bytes";
    // Set explicitly because the mode of a file created by the stream depends on the umask.
    fs::permissions(target, static_cast<fs::perms>(mode));
  }
  UnicodeString Target() const { return UTF8ToString(target.string()); }

  fs::path dir, target;
  mode_t old_umask = 022;
};

TEST_F(XlsFileSave, FailuresLeaveNoFileAndKeepTheOldOne) {
  using TFailure = TFailingXlsFile::TFailure;
  for (TFailure failure : {TFailure::Spreadsheet, TFailure::PlainAfterBytes}) {
    // The second round would otherwise find the old file that the first one left as its target.
    fs::remove(target);
    TFailingXlsFile fresh(true, failure);
    EXPECT_ANY_THROW(fresh.Save(Target()));
    ExpectOnly(dir, {});

    WriteOld();
    TFailingXlsFile replacing(true, failure);
    EXPECT_ANY_THROW(replacing.Save(Target()));
    EXPECT_EQ(Read(target), "old bytes");
    ExpectOnly(dir, {"book.xlsx"});
    // A failed save must not adopt the target as the workbook's file name.
    EXPECT_TRUE(replacing.Get_ActiveFileName().empty());
  }
}

TEST_F(XlsFileSave, WithoutOverwritePermissionNothingIsWritten) {
  WriteOld();
  TFailingXlsFile book(false, TFailingXlsFile::TFailure::None);
  EXPECT_THROW(book.Save(Target()), EFCreateError);
  EXPECT_EQ(book.calls, 0);
  EXPECT_EQ(Read(target), "old bytes");
  ExpectOnly(dir, {"book.xlsx"});

  const fs::path link = dir / "link.xlsx";
  // The link points to nothing, and a check that follows links reports no file. Save must still
  // refuse the name and must not create the file behind it.
  fs::create_symlink(dir / "nowhere.xlsx", link);
  EXPECT_THROW(book.Save(UTF8ToString(link.string())), EFCreateError);
  ExpectOnly(dir, {"book.xlsx", "link.xlsx"});
  EXPECT_FALSE(fs::exists(dir / "nowhere.xlsx"));

  // A file that appears while the workbook is written is not replaced either.
  TFailingXlsFile racing(false, TFailingXlsFile::TFailure::TargetAppears);
  const fs::path raced = dir / "raced.xlsx";
  racing.Set_ActiveFileName(UTF8ToString(raced.string()));
  // The clash arises only after writing has begun, so it surfaces as a write error and not as the
  // create error of the early check.
  EXPECT_THROW(racing.Save(UTF8ToString(raced.string())), EWriteError);
  EXPECT_EQ(Read(raced), "theirs");
  ExpectOnly(dir, {"book.xlsx", "link.xlsx", "raced.xlsx"});

  const fs::path fresh = dir / "fresh.xlsx";
  // The same book can still save to a free name after being refused twice.
  book.Save(UTF8ToString(fresh.string()));
  EXPECT_EQ(Read(fresh).substr(0, 2), "PK");
}

TEST_F(XlsFileSave, SavedFilesGetTheModeOfANewFileOrKeepTheOldOne) {
  TFailingXlsFile book(true, TFailingXlsFile::TFailure::None);
  book.Save(Target());
  EXPECT_EQ(ModeOf(target), 0644u);
  EXPECT_EQ(StringToUTF8(book.Get_ActiveFileName()), target.string());
  // 0640 differs from the 0644 a new file would get, so the check can tell a kept mode from a
  // default one.
  WriteOld(0640);
  book.Save(Target());
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(Read(target).substr(0, 2), "PK");
  ExpectOnly(dir, {"book.xlsx"});
  ::umask(077);
  book.Save(UTF8ToString((dir / "private.xlsx").string()));
  // 0666 without 077 leaves 0600.
  EXPECT_EQ(ModeOf(dir / "private.xlsx"), 0600u);
}

TEST_F(XlsFileSave, ExtensionChoosesTheWriterAndTheTemplateFlagOnlyForTheWrite) {
  TFailingXlsFile book(true, TFailingXlsFile::TFailure::None);
  struct TCase {
    const char* Name;
    std::string Start;
  };
  // The cases cover an upper-case extension, a template, and .doc, which goes to the same writer
  // as .xls.
  for (const TCase& c : {TCase{"upper.XLSX", "PK"}, TCase{"t.xltx", "PK"}, TCase{"b.xls", "\xD0\xCF\x11\xE0"},
                         TCase{"d.doc", "\xD0\xCF\x11\xE0"}}) {
    book.Save(UTF8ToString((dir / c.Name).string()));
    EXPECT_EQ(Read(dir / c.Name).substr(0, c.Start.size()), c.Start) << c.Name;
    // The template flag may hold only during the write; if it stuck after t.xltx, the next
    // workbook would be saved as a template.
    EXPECT_FALSE(book.Get_IsXltTemplate()) << c.Name;
  }
  const std::string templ = Read(dir / "t.xltx");
  // The first bytes are the same for .xlsx and .xltx, so the template type has to be looked up
  // inside the package.
  for (const auto& [name, bytes] : fixture::PackageEntries(templ))
    if (name == "[Content_Types].xml") EXPECT_NE(bytes.find("template.main+xml"), std::string::npos);
  ExpectRaised([&] { book.Save(UTF8ToString((dir / "x.csv").string())); }, static_cast<int32_t>(XlsErr::xeUnsupportedFileFormat));
  EXPECT_FALSE(fs::exists(dir / "x.csv"));
  // Set last because the password stays on the book and makes the .xlsx save after it fail.
  book.Protection().Set_OpenPassword(u"pw");
  ExpectRaised([&] { book.Save(UTF8ToString((dir / "secret.xlsx").string())); },
               static_cast<int32_t>(XlsErr::xeEncryptionUnsupported));
  EXPECT_FALSE(fs::exists(dir / "secret.xlsx"));
}

}  // namespace
}  // namespace vl::xls::xlsfile_save_test
