// Compound files and property sets against outside readers: olefile reads what the storage writes, and
// the storage reads the Office files that LibreOffice writes as olefile does.
#include <gtest/gtest.h>

#include <algorithm>

#include "ElCompoundFile.h"
#include "PropertySets.h"
#include "TestSupport.h"
#include "PptFixtures.h"
#include "platform/KV_Utils.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Gives empty input a "-" of its own, so an unset property still shows as a value in the listing.
// Hex keeps blanks and line breaks inside a value from splitting its line.
std::string HexOf(const std::string& bytes) { return bytes.empty() ? "-" : EncodeBinToHex(bytes); }

// Rewinds first, so the result is the whole stream wherever an earlier write or read left the
// position.
std::string ReadAllOf(TElCompoundFileStreamEntry* entry) {
  TElCompoundFileVirtualStream* stream = entry->GetVirtualStream();
  stream->SetPosition(0);
  std::string data = stream->ReadAll();
  stream->Close(false);
  return data;
}

// Walks the tree depth first: a storage adds its own line, then its children under its path and a
// slash, such as Unterordner/s0. Siblings come from the storage that owns them, so GetNextEntry
// has to be called on that same storage. The lines arrive in directory order, which OurListing
// then sorts.
void ListStorage(TElCompoundFileStorageEntry* storage, const std::string& prefix, std::vector<std::string>& lines) {
  for (TElCompoundFileCustomEntry* e = storage->GetFirstChild(); e; e = storage->GetNextEntry(e)) {
    const std::string path = prefix + StringToUTF8(e->GetName());
    if (auto* sub = dynamic_cast<TElCompoundFileStorageEntry*>(e)) {
      lines.push_back("storage " + EncodeBinToHex(path));
      ListStorage(sub, path + "/", lines);
    } else {
      // An entry that is no storage is taken as a stream without a further check. Its line holds
      // the size and a SHA-256 hash, so a 300000-byte stream still fits on one short line.
      const std::string data = ReadAllOf(static_cast<TElCompoundFileStreamEntry*>(e));
      lines.push_back("stream " + EncodeBinToHex(path) + " " + std::to_string(data.size()) + " " +
                      EncodeBinToHex(crypto::Sha256(data)));
    }
  }
}

// The listing of olefile_listing.py, made with this system's storage and property sets.
std::string OurListing(const fs::path& file) {
  TElCompoundFileStorage storage;
  storage.Open(UTF8ToString(file.string()), true);
  std::vector<std::string> lines;
  ListStorage(storage.GetRootEntry(), "", lines);
  // The two listings are compared as one text, so the order must not depend on how either side
  // walks the tree. Sorting puts storage lines before stream lines, since "sto" is less than
  // "str".
  std::sort(lines.begin(), lines.end());
  TSummaryInformation summary;
  TDocSummaryInfo info;
  // GetStream returns null for a missing stream. The property set then keeps its defaults and the
  // meta line is written all the same.
  if (auto* stream = storage.GetRootEntry()->GetStream(u"\005SummaryInformation"))
    summary.LoadFromStream(stream->GetVirtualStream());
  if (auto* stream = storage.GetRootEntry()->GetStream(u"\005DocumentSummaryInformation"))
    info.LoadFromStream(stream->GetVirtualStream());
  // Turns the text back into the file's own code page, so the listing shows bytes rather than
  // decoded text: the last letter of "Thema Ä" is the byte C4 in code page 1252. The code page is
  // read through a reference, so call this only after the summary is loaded.
  const auto text = [&](const UnicodeString& value) { return HexOf(TextToCodePage(value, summary.CodePage)); };
  std::string listing;
  for (const std::string& line : lines) listing += line + "\n";
  listing += "meta title=" + text(summary.Title) + " subject=" + text(summary.Subject) + " author=" +
             text(summary.Author) + " keywords=" + text(summary.KeyWords) + " comments=" + text(summary.Comments) +
             " codepage=" + std::to_string(summary.CodePage) +
             " slides=" + (info.SlideCount > 0 ? std::to_string(info.SlideCount) : "-") + "\n";
  return listing;
}

// Returns the script's output unchanged. It must match OurListing to the last character, so a
// change to the line format has to be made on both sides.
std::string OlefileListing(const fs::path& file) {
  const std::string script = test::SourceDir() + "/tests/office/olefile_listing.py";
  return test::RunReferenceTool({"/usr/bin/python3", script, file.string()}, file, true).Output;
}

// Tries the import with the same interpreter that OlefileListing runs; with another one the answer
// would say nothing about the script.
bool HaveOlefile() { return test::RunProgram({"/usr/bin/python3", "-c", "import olefile"}).ExitCode == 0; }

// Bytes depend only on index and seed: for seed 1 they start 0, 17, 33 (7, 138 and 269, each
// shifted right by 3). Neighbouring 64-byte and 512-byte blocks differ, so sectors joined in the
// wrong order change the hash. The pattern repeats after 2048 bytes.
std::string StreamBytes(size_t size, unsigned seed) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + seed * 7) >> 3);
  return data;
}

// A presentation's five streams with property sets, a sub-storage and streams of the given sizes.
void WriteCompoundFile(const fs::path& file, const std::vector<size_t>& sizes, unsigned seed) {
  TElCompoundFileStorage storage;
  storage.CreateNew(UTF8ToString(file.string()));
  TElCompoundFileStorageEntry* root = storage.GetRootEntry();
  TSummaryInformation summary;
  summary.Title = u"Titel " + IntToStr(seed);
  summary.Subject = u"Thema \u00C4";
  summary.Author = u"Anna Autorin";
  summary.KeyWords = u"eins zwei";
  summary.Comments = u"Kommentar";
  summary.SaveToStream(root->CreateStream(u"\005SummaryInformation")->GetVirtualStream());
  TDocSummaryInfo info;
  // One more than the seed, because OurListing prints a count of zero as "-". File 0 therefore has
  // one slide.
  info.SlideCount = static_cast<int32_t>(seed) + 1;
  info.SaveToStream(root->CreateStream(u"\005DocumentSummaryInformation")->GetVirtualStream());
  const UnicodeString names[] = {u"Current User", u"PowerPoint Document", u"Pictures"};
  // The lengths run from 10 bytes for seed 0 to 710 for seed 7, all under the 4096-byte cutoff, so
  // these three lie in the mini stream.
  for (const UnicodeString& name : names) root->CreateStream(name)->GetVirtualStream()->WriteString(StreamBytes(100 * seed + 10, seed));
  TElCompoundFileStorageEntry* sub = root->CreateSubStorage(u"Unterordner");
  // Each size is written twice, below the sub-storage and in the root, with different seeds: file
  // 7 uses 7 for s0 and 21 for r0. Non-empty data that turns up under the wrong path thus shows by
  // its hash.
  for (size_t i = 0; i < sizes.size(); ++i) {
    sub->CreateStream(u"s" + IntToStr(i))->GetVirtualStream()->WriteString(StreamBytes(sizes[i], seed + i));
    root->CreateStream(u"r" + IntToStr(i))->GetVirtualStream()->WriteString(StreamBytes(sizes[i], seed * 3 + i));
  }
  // The streams were not closed one by one, so closing the storage has to bring their data into
  // the file before a reader opens it.
  storage.Close();
}

TEST(CompoundFileGroundTruth, OlefileReadsWhatTheStorageWrites) {
  if (!HaveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  const fs::path dir = test::ScratchDir("ppt_compound_groundtruth");
  // The sizes lie on both sides of the format's limits: 63 and 64 around one mini sector, 4095 and
  // 4096 around the cutoff to regular sectors. 300000 bytes take 586 sectors, more than the 128
  // entries of one FAT sector. The empty case has just the five fixed streams and an empty
  // sub-storage.
  const std::vector<std::vector<size_t>> cases = {
      {}, {0}, {63}, {64}, {4095}, {4096}, {300000}, {0, 63, 64, 4095, 4096, 300000}};
  int agree = 0;
  for (size_t k = 0; k < cases.size(); ++k) {
    const fs::path file = dir / ("file" + std::to_string(k) + ".ole");
    WriteCompoundFile(file, cases[k], static_cast<unsigned>(k));
    const std::string ours = OurListing(file), theirs = OlefileListing(file);
    EXPECT_EQ(ours, theirs) << file;
    // The metadata line names the slide count, the title and the code page 1252 of our own files.
    EXPECT_NE(theirs.find("codepage=1252 slides=" + std::to_string(k + 1)), std::string::npos) << theirs;
    // Searches olefile's listing, not ours, so two readings that agree but both lack the title do
    // not pass.
    EXPECT_NE(theirs.find("title=" + EncodeBinToHex("Titel " + std::to_string(k))), std::string::npos);
    agree += ours == theirs;
  }
  std::printf("compound: %d of %zu files agree\n", agree, cases.size());
  EXPECT_EQ(agree, static_cast<int>(cases.size()));
}

TEST(CompoundFileGroundTruth, TheStorageReadsLibreOfficeFilesAsOlefileDoes) {
  if (!HaveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  const struct {
    std::string Document, Extension, Filter;
  } documents[] = {
      {ppt::test::Presentation({"Erste Folie", "Zweite Folie"}, false), "fodp", "ppt"},
      {ppt::test::TextDocument(), "fodt", "doc"},
      {ppt::test::SpreadsheetDocument(), "fods", "xls"},
  };
  int agree = 0;
  for (const auto& document : documents) {
    SCOPED_TRACE(document.Filter);
    const fs::path file = test::LibreOfficeConvert(document.Document, document.Extension, document.Filter);
    // Stops the test here, since without a file there is nothing to list.
    ASSERT_FALSE(file.empty()) << "LibreOffice wrote no " << document.Filter;
    const std::string ours = OurListing(file), theirs = OlefileListing(file);
    EXPECT_EQ(ours, theirs);
    const ppt::test::TOfficeMeta meta;
    // The documents were built with the default properties, so a default TOfficeMeta holds the
    // expected title. The blank at the end makes sure that the value stops there and is not just
    // the start of a longer one.
    EXPECT_NE(theirs.find("title=" + EncodeBinToHex(meta.Title) + " "), std::string::npos) << theirs;
    agree += ours == theirs;
    // The checks below concern the streams of a presentation; the other two documents are done
    // once their listings match.
    if (document.Filter != "ppt") continue;
    TElCompoundFileStorage storage;
    storage.Open(UTF8ToString(file.string()), true);
    EXPECT_EQ(storage.GetFileVersion(), 3);
    EXPECT_EQ(storage.GetSectorSize(), 512);
    TElCompoundFileStorageEntry* root = storage.GetRootEntry();
    for (const char16_t* name : {u"\001CompObj", u"\001Ole", u"\005SummaryInformation",
                                      u"\005DocumentSummaryInformation", u"Current User", u"PowerPoint Document"})
      EXPECT_TRUE(root->StreamExists(name)) << StringToUTF8(name);
    // The presentation was made without a picture, yet the stream is expected to exist with a
    // length of zero. The assertion keeps the next line from using a null entry.
    ASSERT_TRUE(root->GetStream(u"Pictures"));
    EXPECT_EQ(ReadAllOf(root->GetStream(u"Pictures")).size(), 0u);
    // Far above the 4096-byte cutoff, so this property set is read from regular sectors, unlike
    // the small ones that WriteCompoundFile makes.
    EXPECT_GT(root->GetStream(u"\005SummaryInformation")->GetDirEntry().StreamSize, 400000u);
  }
  std::printf("office files: %d of %zu agree\n", agree, std::size(documents));
  EXPECT_EQ(agree, static_cast<int>(std::size(documents)));
}

}  // namespace
}  // namespace vl
