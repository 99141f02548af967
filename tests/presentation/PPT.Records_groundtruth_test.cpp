// The record road on presentations that LibreOffice writes: the "PowerPoint Document" stream is followed
// from "Current User" through the user edit and the persist directory, every record tree is loaded, saved
// and dumped, and a presentation rebuilt from the loaded records still opens in LibreOffice alike.
#include <gtest/gtest.h>

#include <sstream>

#include "ElCompoundFile.h"
#include "PPT.Records.h"
#include "TestSupport.h"
#include "office/PptFixtures.h"

namespace vl::ppt {
namespace {

namespace fs = std::filesystem;

// Reads a whole stream by name. It goes back to the start first, so the result does not depend on
// where the stream stood.
std::string StreamBytes(TElCompoundFileStorageEntry* storage, const UnicodeString& name) {
  TElCompoundFileVirtualStream* stream = storage->GetStream(name)->GetVirtualStream();
  stream->SetPosition(0);
  std::string data = stream->ReadAll();
  stream->Close(false);
  return data;
}

// Loads the record at an offset and hands it over as T. With another type, or no record at all,
// the result is null and the loaded record is freed here. Ownership is released only after the
// cast has succeeded, so the record has one owner throughout.
template <class T>
std::unique_ptr<T> RecordAt(TStream& stream, int64_t offset) {
  stream.SetPosition(offset);
  std::unique_ptr<TCustomRecord> record = LoadRecord(stream);
  auto* typed = dynamic_cast<T*>(record.get());
  if (!typed) return nullptr;
  record.release();
  return std::unique_ptr<T>(typed);
}

std::string SavedBytes(TCustomRecord& record) {
  TMemoryStream out;
  record.SaveToStream(out);
  return out.Data();
}

std::vector<fs::path> Presentations() {
  // The euro sign and the u-umlaut bring characters outside ASCII into the text records.
  const std::vector<std::vector<std::string>> decks = {
      {"Erste Folie mit Text", "Zweite Folie", "Dritte Folie \xE2\x82\xAC 5"},
      {"Eins", "Zwei", "Drei", "Vier", "F\xC3\xBCnf"},
      {"Einleitung in das Thema", "Schluss"}};
  std::vector<vl::test::TLibreOfficeJob> jobs;
  for (const auto& deck : decks) jobs.push_back({test::Presentation(deck, true), "fodp", "ppt"});
  std::vector<fs::path> files;
  // A conversion that failed comes back as an empty path and is left out. The callers therefore
  // check for three files before they go on.
  for (const fs::path& file : vl::test::LibreOfficeConvertAll(jobs))
    if (!file.empty()) files.push_back(file);
  return files;
}

// Keeps the whole document stream beside the two atoms, because the offsets in them count from the
// start of that stream.
struct TDocumentRoad {
  std::unique_ptr<TCurrentUserAtom> CurrentUser;
  std::unique_ptr<TUserEditAtom> UserEdit;
  TMemoryStream Stream;
};

// The result goes into a parameter because ASSERT_TRUE can only be used in a function that returns
// void.
void FollowTheRoad(const fs::path& file, TDocumentRoad& road) {
  TElCompoundFileStorage storage;
  storage.Open(UTF8ToString(file.string()), true);
  TMemoryStream current_user(StreamBytes(storage.GetRootEntry(), u"Current User"));
  road.CurrentUser = RecordAt<TCurrentUserAtom>(current_user, 0);
  ASSERT_TRUE(road.CurrentUser);
  // The bytes are copied out, so they can still be used after the storage is gone at the end of
  // this function.
  road.Stream.Data() = StreamBytes(storage.GetRootEntry(), u"PowerPoint Document");
  road.UserEdit = RecordAt<TUserEditAtom>(road.Stream, road.CurrentUser->OffsetToCurrentEdit);
  ASSERT_TRUE(road.UserEdit);
}

TEST(RecordRoadGroundTruth, RecordTreesOfRealPresentationsSaveBack) {
  if (!vl::test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  const std::vector<fs::path> files = Presentations();
  ASSERT_EQ(files.size(), 3u);
  int exact = 0, persisted = 0, stable = 0, trees = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    TDocumentRoad road;
    FollowTheRoad(file, road);
    EXPECT_TRUE(road.CurrentUser->IsPowerPoint);
    {
      // The inner braces end the life of this object. The first pass loads under it and compares
      // with the file's own bytes; the second load further down runs without it.
      const TFallbackRecordsOnly fallback;
      TPowerPointRecords records;
      // LoadFromPersistBlock reads from the current position, so the stream has to be set to the
      // persist directory first.
      road.Stream.SetPosition(road.UserEdit->PersistPointersOffset);
      records.LoadFromPersistBlock(road.Stream);
      ASSERT_GE(records.Count(), 3);
      // The directory is a list of groups with entries; an entry ties a persist id to the offset
      // of its record and to the loaded tree.
      TPersistPtrIncrementalBlock& block = records.GetPersistBlock();
      for (int32_t g = 0; g < block.GetCount(); ++g) {
        for (int32_t k = 0; k < block.GetEntries(g)->GetCount(); ++k) {
          TPersistEntry* entry = block.GetEntries(g)->GetEntry(k);
          const std::string saved = SavedBytes(*entry->Item);
          // Takes as many bytes as were saved. A tree saved with another length is still noticed,
          // since the record header at the front contains the length.
          const bool same = saved == road.Stream.Data().substr(static_cast<size_t>(entry->Offset), saved.size());
          EXPECT_TRUE(same) << "persist id " << entry->RefID;
          exact += same;
          ++persisted;
        }
      }
    }
    TPowerPointRecords records;
    road.Stream.SetPosition(road.UserEdit->PersistPointersOffset);
    records.LoadFromPersistBlock(road.Stream);
    ASSERT_TRUE(records.GetDocumentContainer());
    for (int32_t i = 0; i < records.Count(); ++i) {
      // The typed trees are measured against themselves and not against the file: saved, loaded
      // and saved again, the bytes must not change any more.
      const std::string first = SavedBytes(*records.GetItem(i));
      TMemoryStream again(first);
      std::unique_ptr<TCustomRecord> reloaded = LoadRecord(again);
      EXPECT_EQ(SavedBytes(*reloaded), first) << "top-level record " << i;
      EXPECT_FALSE(records.GetItem(i)->AsString().empty());
      stable += SavedBytes(*reloaded) == first;
      ++trees;
    }
  }
  std::printf("byte for byte: %d of %d persisted records; typed reload: %d of %d trees\n", exact, persisted, stable,
              trees);
}

// The PDF's page count and words, as pdfinfo and pdftotext give them.
std::string PagesAndWords(const fs::path& pdf) {
  std::string pages;
  std::istringstream info(vl::test::RunReferenceTool({"pdfinfo", pdf.string()}, pdf).Output);
  // Keeps the page count alone, as other lines of pdfinfo, such as the creation date, differ
  // between two conversions of the same slides.
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Pages:", 0) == 0) pages = line;
  std::istringstream text(vl::test::RunReferenceTool({"pdftotext", pdf.string(), "-"}, pdf).Output);
  std::string words, word;
  while (text >> word) words += word + " ";
  return pages + "\n" + words;
}

// Copies streams and, by recursion, sub-storages. The two named streams are skipped because
// Rewritten creates them itself with new contents.
void CopyStorage(TElCompoundFileStorageEntry* from, TElCompoundFileStorageEntry* to) {
  for (TElCompoundFileCustomEntry* e = from->GetFirstChild(); e; e = from->GetNextEntry(e)) {
    if (auto* sub = dynamic_cast<TElCompoundFileStorageEntry*>(e)) {
      CopyStorage(sub, to->CreateSubStorage(sub->GetName()));
    } else if (e->GetName() != u"PowerPoint Document" && e->GetName() != u"Current User") {
      to->CreateStream(e->GetName())->GetVirtualStream()->WriteString(StreamBytes(from, e->GetName()));
    }
  }
}

// The presentation with every stream copied and "PowerPoint Document" rebuilt from its loaded records.
std::string Rewritten(const fs::path& file, const fs::path& target) {
  TDocumentRoad road;
  FollowTheRoad(file, road);
  TPowerPointRecords records;
  road.Stream.SetPosition(road.UserEdit->PersistPointersOffset);
  records.LoadFromPersistBlock(road.Stream);

  TMemoryStream document;
  // The order of writing matters from here on: records, persist directory, user edit. Each part
  // holds offsets to what was written before it, so an offset is taken from the stream position
  // just before its target is saved.
  records.SaveToStream(document);
  TUserEditAtom& edit = *road.UserEdit;
  // The rebuilt stream has a single edit; 0 says that no earlier one is to be followed.
  edit.LastUserEditAtomOffset = 0;
  edit.PersistPointersOffset = static_cast<uint32_t>(document.GetPosition());
  records.GetPersistBlock().SaveToStream(document);
  // Changes the atom in memory only. It must be set before the "Current User" stream is written
  // below, or readers would look for the user edit at its old place.
  road.CurrentUser->OffsetToCurrentEdit = static_cast<uint32_t>(document.GetPosition());
  edit.SaveToStream(document);

  TElCompoundFileStorage source, copy;
  source.Open(UTF8ToString(file.string()), true);
  copy.CreateNew(UTF8ToString(target.string()));
  CopyStorage(source.GetRootEntry(), copy.GetRootEntry());
  copy.GetRootEntry()->CreateStream(u"PowerPoint Document")->GetVirtualStream()->WriteString(document.Data());
  TMemoryStream current_user;
  road.CurrentUser->SaveToStream(current_user);
  copy.GetRootEntry()->CreateStream(u"Current User")->GetVirtualStream()->WriteString(current_user.Data());
  // The copy has to be closed before its file is read back, so that everything written is in it.
  copy.Close();
  return ReadFileBytes(UTF8ToString(target.string()));
}

TEST(RecordRoadGroundTruth, ARewrittenPresentationStillOpens) {
  if (!vl::test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  const fs::path dir = vl::test::ScratchDir("ppt_rewritten");
  const std::vector<fs::path> files = Presentations();
  ASSERT_EQ(files.size(), 3u);
  // The originals' PDFs first, then the rewritten ones.
  std::vector<vl::test::TLibreOfficeJob> jobs;
  for (const fs::path& file : files) jobs.push_back({ReadFileBytes(UTF8ToString(file.string())), "ppt", "pdf"});
  // These jobs follow the originals, so with three files the originals are 0 to 2 and the
  // rewritten ones 3 to 5. The lookup by files.size() + k below rests on this.
  for (size_t k = 0; k < files.size(); ++k)
    jobs.push_back({Rewritten(files[k], dir / ("rewritten" + std::to_string(k) + ".ppt")), "ppt", "pdf"});
  const std::vector<fs::path> pdfs = vl::test::LibreOfficeConvertAll(jobs);
  int alike = 0;
  for (size_t k = 0; k < files.size(); ++k) {
    SCOPED_TRACE(files[k].string());
    const fs::path& original_pdf = pdfs[k];
    const fs::path& rewritten_pdf = pdfs[files.size() + k];
    ASSERT_FALSE(original_pdf.empty());
    ASSERT_FALSE(rewritten_pdf.empty()) << "LibreOffice did not open the rewritten presentation";
    const std::string expected = PagesAndWords(original_pdf), got = PagesAndWords(rewritten_pdf);
    EXPECT_EQ(got, expected);
    // Guards against an empty match: if the PDF tools gave no output, both strings would be equal
    // and the comparison above would pass.
    EXPECT_NE(expected.find("Pages:"), std::string::npos);
    alike += got == expected;
  }
  std::printf("rewritten: %d of %zu open alike\n", alike, files.size());
  EXPECT_EQ(alike, static_cast<int>(files.size()));
}

}  // namespace
}  // namespace vl::ppt
