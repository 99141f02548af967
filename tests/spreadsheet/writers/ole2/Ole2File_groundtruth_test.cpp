// Compound files read as olefile reads them: LibreOffice's Office files, those of the presentation
// export's storage, and files with 512- and 4096-byte sectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ElCompoundFile.h"
#include "Ole2File.h"
#include "Ole2Properties.h"
#include "PropertySets.h"
#include "WbDateTime.h"
#include "TestSupport.h"
#include "office/PptFixtures.h"
#include "platform/KV_Utils.h"
#include "spreadsheet/writers/ole2/CompoundFileFixture.h"

using namespace vl;
using namespace vl::xls;

namespace {

namespace fs = std::filesystem;

// Tries the import itself, so a missing interpreter and a missing module both lead to a skipped
// test.
bool HaveOlefile() { return test::RunProgram({"/usr/bin/python3", "-c", "import olefile"}).ExitCode == 0; }

// olefile's stream lines: path below the root as hex of its UTF-8 bytes, size and SHA-256.
std::string OlefileStreams(const fs::path& file) {
  const std::string script = test::SourceDir() + "/tests/office/olefile_listing.py";
  std::istringstream lines(test::RunReferenceTool({"/usr/bin/python3", script, file.string()}, file, true).Output);
  std::string streams;
  // The script prints a metadata line as well, which OlefileMeta picks out; here it is left aside.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("stream ", 0) == 0) streams += line + "\n";
  return streams;
}

std::string OurStreams(const fs::path& file) {
  TFileStream stream(UTF8ToString(file.string()), TFileMode::fmOpenRead);
  TOle2File ole(stream);
  std::vector<std::string> lines;
  for (const UnicodeString& path : ole.ListStreams()) {
    // U+0000 "Root Entry" U+0000 a U+0000 b is olefile's "a/b".
    UnicodeString below = path.substr(path.find(u'\0', 1) + 1);
    std::replace(below.begin(), below.end(), u'\0', u'/');
    // Length and Read refer to the selected stream, so selecting has to come first.
    EXPECT_TRUE(ole.SelectStream(path));
    std::string data(static_cast<size_t>(ole.Length()), '\0');
    ole.Read(reinterpret_cast<uint8_t*>(data.data()), ole.Length());
    lines.push_back("stream " + EncodeBinToHex(StringToUTF8(below)) + " " + std::to_string(data.size()) + " " +
                    EncodeBinToHex(crypto::Sha256(data)));
  }
  // ListStreams need not give the order of the listing script. The two results are compared as one
  // text, so the lines are put into a fixed order.
  std::sort(lines.begin(), lines.end());
  std::string streams;
  for (const std::string& line : lines) streams += line + "\n";
  return streams;
}

// olefile's metadata line: the five texts as hex of their bytes in the set's code page, and the code page.
std::string OlefileMeta(const fs::path& file) {
  const std::string script = test::SourceDir() + "/tests/office/olefile_listing.py";
  const std::string output = test::RunReferenceTool({"/usr/bin/python3", script, file.string()}, file, true).Output;
  const size_t meta = output.find("meta ");
  // Cuts the line off before the slide count, for which OurMeta has no counterpart.
  return meta == std::string::npos ? "" : output.substr(meta, output.find(" slides=", meta) - meta);
}

std::string OurMeta(const fs::path& file) {
  TFileStream stream(UTF8ToString(file.string()), TFileMode::fmOpenRead);
  TOle2File ole(stream);
  TOle2Properties summary;
  // In a file without this stream the set stays empty, and each field then comes out as a dash.
  if (ole.SelectStream(u"\x0005SummaryInformation", true)) summary.Load(ole, false);
  const auto& page = summary.GetValue(TOle2Properties::pidCodePage);
  // Without a code page property the texts are encoded as 1252, while the line itself shows a dash
  // for the page.
  const int64_t code_page = page.empty() ? 1252 : page[0].Integer;
  const std::string code_page_text = page.empty() ? "-" : std::to_string(code_page);
  const auto text = [&](uint32_t id) {
    // olefile delivers the stored bytes, ours gives decoded text. Encoding it again in the set's
    // own code page makes both comparable.
    const std::string bytes = TextToCodePage(summary.GetValueAsString(id), static_cast<uint16_t>(code_page));
    return bytes.empty() ? std::string("-") : EncodeBinToHex(bytes);
  };
  return "meta title=" + text(2) + " subject=" + text(3) + " author=" + text(4) + " keywords=" + text(5) +
         " comments=" + text(6) + " codepage=" + code_page_text;
}

std::string StreamBytes(size_t size, unsigned seed) {
  std::string data(size, '\0');
  // The bytes follow from position and seed, so runs repeat exactly and streams with different
  // seeds can be told apart by their hash. With seed 1 the first two are 7 >> 3 = 0 and 138 >> 3 =
  // 17.
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + seed * 7) >> 3);
  return data;
}

// The presentation export's storage, with a sub-storage and streams on both sides of the cutoff.
void WriteWithPresentationStorage(const fs::path& file, uint16_t version) {
  TElCompoundFileStorage storage;
  storage.CreateNew(UTF8ToString(file.string()), version);
  TElCompoundFileStorageEntry* root = storage.GetRootEntry();
  TElCompoundFileStorageEntry* sub = root->CreateSubStorage(u"Unterordner");
  // Sizes around the limits: empty, one byte below and exactly one mini sector of 64, one byte
  // below and exactly the cutoff of 4096. With 512-byte sectors, 300000 bytes take 586 of them,
  // more than the 128 entries of one FAT sector.
  const size_t sizes[] = {0, 63, 64, 4095, 4096, 300000};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    sub->CreateStream(u"s" + IntToStr(static_cast<int>(i)))->GetVirtualStream()->WriteString(StreamBytes(sizes[i], i));
    // Seeds from 9 up keep the root's streams different from those of equal size in the
    // sub-storage, so a mix-up changes the hash.
    root->CreateStream(u"r" + IntToStr(static_cast<int>(i)))->GetVirtualStream()->WriteString(StreamBytes(sizes[i], 9 + i));
  }
  storage.Close();
}

}  // namespace

TEST(Ole2FileGroundTruth, groundtruth_streams_of_office_and_built_compound_files_agree_with_olefile) {
  if (!HaveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  const fs::path dir = test::ScratchDir("ole2_groundtruth");
  std::vector<fs::path> files;
  // These two must be added first, because kCrossFiles counts them by position.
  for (uint16_t version : {3, 4}) {
    files.push_back(dir / ("storage" + std::to_string(version) + ".ole"));
    WriteWithPresentationStorage(files.back(), version);
  }
  for (int shift : {9, 12}) {
    // The 3 places Module1 in the third entry, Macros. The 70000 bytes of Workbook need 137
    // sectors of 512 bytes and so a second FAT sector, while CompObj and Module1 go to the mini
    // stream.
    const std::vector<fixture::TCfbEntry> entries{{u"Workbook", StreamBytes(70000, 1)},
                                                  {u"\x0001CompObj", StreamBytes(500, 2)},
                                                  {u"Macros", "", 0, true},
                                                  {u"Module1", StreamBytes(3000, 3), 3}};
    files.push_back(dir / ("built" + std::to_string(shift) + ".ole"));
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is read.
    std::ofstream(files.back(), std::ios::binary) << fixture::TCfbBuilder(shift).Build(entries).File;
  }
  if (test::HaveLibreOffice()) {
    const auto converted = test::LibreOfficeConvertAll({{ppt::test::Presentation({"Erste", "Zweite"}, false), "fodp", "ppt"},
                                                        {ppt::test::TextDocument(), "fodt", "doc"},
                                                        {ppt::test::SpreadsheetDocument(), "fods", "xls"}});
    for (const fs::path& file : converted) {
      EXPECT_FALSE(file.empty()) << "LibreOffice wrote nothing";
      if (!file.empty()) files.push_back(file);
    }
  }
  // The first two files are the presentation storage's, read here by the workbook's reader.
  constexpr size_t kCrossFiles = 2;
  int agree = 0, cross = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path& file = files[i];
    SCOPED_TRACE(file.string());
    const std::string ours = OurStreams(file), theirs = OlefileStreams(file);
    const std::string our_meta = OurMeta(file), their_meta = OlefileMeta(file);
    EXPECT_FALSE(theirs.empty());
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(our_meta, their_meta);
    // Two empty listings would be equal too, so a file counts as agreeing only if olefile found
    // something.
    const bool same = !theirs.empty() && ours == theirs && our_meta == their_meta;
    agree += same;
    if (i < kCrossFiles) cross += same;
  }
  std::printf("cross: %d of %zu files agree\n", cross, kCrossFiles);
  std::printf("compound files: %d of %zu agree\n", agree, files.size());
  EXPECT_EQ(agree, static_cast<int>(files.size()));
}

// The presentation storage's property sets read through ours, and LibreOffice's file times patched in
// a copy, which olefile and the presentation storage then read.
TEST(Ole2FileGroundTruth, groundtruth_property_sets_and_patched_file_times_agree_with_olefile) {
  if (!HaveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  const fs::path dir = test::ScratchDir("ole2_file_times");
  const fs::path written = dir / "written.ole";
  {
    TElCompoundFileStorage storage;
    storage.CreateNew(UTF8ToString(written.string()));
    TSummaryInformation summary;
    summary.Title = u"Quartal \u00DCbersicht";
    summary.Subject = u"Thema";
    summary.Author = u"Anna";
    summary.KeyWords = u"eins zwei";
    summary.Comments = u"Kommentar";
    summary.SaveToStream(storage.GetRootEntry()->CreateStream(u"\x0005SummaryInformation")->GetVirtualStream());
    storage.Close();
  }
  EXPECT_EQ(OurMeta(written), OlefileMeta(written));
  // Both sides could agree on a wrong title, so the bytes are checked directly: U+00DC is the
  // single byte DC in code page 1252. The literal is split because the b and e after it would be
  // read as further hex digits.
  EXPECT_NE(OurMeta(written).find("title=" + EncodeBinToHex(std::string("Quartal \xDC" "bersicht"))), std::string::npos);

  const fs::path source = test::LibreOfficeConvert(ppt::test::SpreadsheetDocument(), "fods", "xls");
  ASSERT_FALSE(source.empty());
  // The times are patched in a copy, so the converted file stays as LibreOffice wrote it. The
  // block then closes the copy before other readers open it.
  const fs::path copy = dir / "patched.xls";
  fs::copy_file(source, copy);
  {
    TFileStream stream(UTF8ToString(copy.string()), TFileMode::fmOpenReadWrite);
    TOle2File ole(stream);
    ASSERT_TRUE(ole.SelectStream(u"\x0005SummaryInformation"));
    // The values count 100-nanosecond steps from 1601 in UTC, creation time first and saving time
    // second. 132224078450000000 is 2020-01-02 03:04:05, the first time olefile has to print
    // below. SetFileTimes works on the property stream selected just before.
    TOle2Properties().SetFileTimes(ole, true, TWbDateTime::FromFileTimeUtc(132224078450000000),
                                   TWbDateTime::FromFileTimeUtc(132675269500000000), true);
  }
  const test::TProgramResult times = test::RunProgram(
      {"/usr/bin/python3", "-c",
       "import sys, olefile\nm = olefile.OleFileIO(sys.argv[1]).get_metadata()\nprint(m.create_time, m.last_saved_time)",
       copy.string()});
  EXPECT_EQ(times.Output, "2020-01-02 03:04:05 2021-06-07 08:09:10\n");
  // After the patch the streams must still be listed with the same sizes and hashes by both
  // readers, so a damaged directory or chain would show here.
  EXPECT_EQ(OurStreams(copy), OlefileStreams(copy));
  TElCompoundFileStorage storage;
  storage.Open(UTF8ToString(copy.string()), true);
  EXPECT_TRUE(storage.GetRootEntry()->StreamExists(u"Workbook"));
  EXPECT_TRUE(storage.GetRootEntry()->StreamExists(u"\x0005SummaryInformation"));
}
