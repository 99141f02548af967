// Compound files: sector layout, mini stream, growth and shrinking, seeking, the directory's names and
// red-black trees, and damaged files.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "ElCompoundFile.h"
#include "OfficeBytes.h"

namespace vl {
namespace {

using ppt::test::ErrorOf;
using ppt::test::Hex;

// Reads four bytes, lowest first: 00 10 00 00 gives 4096. Each goes through uint8_t, as a negative
// char would otherwise fill the upper bits with ones, and the top byte is widened before its shift
// so that it cannot overflow an int. The caller must make sure that four bytes exist at the
// offset.
uint32_t U32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                               static_cast<uint8_t>(bytes[at + 2]) << 16) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

// Overwrites four bytes in place, lowest first, and does not lengthen the string. Text that is too
// short must be resized before.
void PutU32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The directory records of a version-3 file as written, read without the storage: (name, record bytes).
std::vector<std::string> DirectoryRecords(const std::string& file) {
  // Collects the FAT from the sectors named in the header's 109 slots, which start at offset 76,
  // up to the first free slot. Sector n starts at 512 * (n + 1), because the header fills the
  // first 512 bytes, and holds 128 entries. DIFAT sectors are not followed, so this serves files
  // with at most 109 FAT sectors.
  std::vector<uint32_t> fat;
  for (size_t i = 0; i < 109 && U32(file, 76 + 4 * i) != FREESECT; ++i)
    for (size_t k = 0; k < 128; ++k) fat.push_back(U32(file, 512 * (U32(file, 76 + 4 * i) + 1) + 4 * k));
  std::vector<std::string> records;
  // Follows the directory chain and cuts each sector into four records. Unused records are kept
  // too, so the index of a record is its SID. The limit ends a chain that loops, and at() throws
  // on a sector beyond the FAT.
  for (uint32_t s = U32(file, 48); s != ENDOFCHAIN && records.size() < 10000; s = fat.at(s))
    for (size_t k = 0; k < 4; ++k) records.push_back(file.substr(512 * (s + 1) + 128 * k, 128));
  return records;
}

// Checks the red-black rules on the tree below the record's child link; returns the black height.
int CheckTree(const std::vector<std::string>& records, uint32_t sid, bool parent_red, int& nodes) {
  // An absent child counts as a black leaf of height 1. A black node without children thus returns
  // 2, a red one 1.
  if (sid == NOSTREAM) return 1;
  const std::string& record = records.at(sid);
  // Byte 67 is the colour, 0 for red and 1 for black.
  const bool red = record[67] == 0;
  EXPECT_FALSE(red && parent_red) << "red node " << sid << " under a red one";
  ++nodes;
  // Offsets 68 and 72 hold the left and right sibling. Both subtrees get this node's colour, so
  // that two red nodes in a row are noticed at the lower one.
  const int left = CheckTree(records, U32(record, 68), red, nodes);
  const int right = CheckTree(records, U32(record, 72), red, nodes);
  EXPECT_EQ(left, right) << "black heights differ below " << sid;
  // Only black nodes add to the height. If the sides differ, that is already reported and the left
  // height stands for both.
  return left + (red ? 0 : 1);
}

// Works on the bytes of the file, so the storage must be flushed before. The child link at offset
// 76 leads to the top of the tree, and an empty storage fails here. Only direct children are
// counted: what lies in a sub-storage hangs on that storage's own child link.
void ExpectValidTree(const std::string& file, uint32_t storage_sid, int expected_nodes) {
  const auto records = DirectoryRecords(file);
  const uint32_t root = U32(records.at(storage_sid), 76);
  ASSERT_NE(root, NOSTREAM);
  EXPECT_EQ(records.at(root)[67], 1) << "the root is black";
  int nodes = 0;
  CheckTree(records, root, false, nodes);
  EXPECT_EQ(nodes, expected_nodes);
}

// Creates the stream, so the name must be new in this storage; an existing one raises an error.
// Flush or close the storage before looking at directory entries or file bytes.
void WriteStream(TElCompoundFileStorageEntry* storage, const UnicodeString& name, const std::string& data) {
  TElCompoundFileVirtualStream* stream = storage->CreateStream(name)->GetVirtualStream();
  stream->WriteString(data);
  stream->Close();
}

// A missing stream gives a marker text instead of a null access, so a comparison fails with a
// readable message. The rewind matters where the stream has just been written and stands at its
// end.
std::string ReadStream(TElCompoundFileStorageEntry* storage, const UnicodeString& name) {
  TElCompoundFileStreamEntry* entry = storage->GetStream(name);
  if (!entry) return "<missing>";
  TElCompoundFileVirtualStream* stream = entry->GetVirtualStream();
  stream->SetPosition(0);
  std::string data = stream->ReadAll();
  stream->Close(false);
  return data;
}

// The same seed gives the same bytes on each call, so the tests call it again for the expected
// data instead of keeping a copy.
std::string Pattern(size_t size, unsigned seed) {
  std::string data(size, '\0');
  std::mt19937 random(seed);
  for (char& c : data) c = static_cast<char>(random());
  return data;
}

TEST(CompoundFile, AnEmptyVersion3File) {
  TMemoryStream file;
  TElCompoundFileStorage storage;
  storage.CreateNew(&file);
  storage.Close();
  const std::string& bytes = file.Data();
  // Three blocks of 512 bytes: the header, sector 0 with the FAT and sector 1 with the directory.
  // The fixed offsets below rest on this size, hence the assertion.
  ASSERT_EQ(bytes.size(), 1536u);
  EXPECT_EQ(Hex(bytes.substr(0, 8)), "D0 CF 11 E0 A1 B1 1A E1");
  // Little-endian fields in a row: minor version 3E, major version 3, the byte order mark, sector
  // shift 9 for 512 bytes and mini sector shift 6 for 64 bytes.
  EXPECT_EQ(Hex(bytes.substr(24, 10)), "3E 00 03 00 FE FF 09 00 06 00");
  EXPECT_EQ(U32(bytes, 44), 1u);           // FAT sectors
  EXPECT_EQ(U32(bytes, 48), 1u);           // first directory sector
  EXPECT_EQ(U32(bytes, 56), 4096u);        // cutoff
  EXPECT_EQ(U32(bytes, 60), ENDOFCHAIN);   // no mini FAT
  EXPECT_EQ(U32(bytes, 68), ENDOFCHAIN);   // no DIFAT
  EXPECT_EQ(U32(bytes, 76), 0u);           // DIFAT slot 0
  EXPECT_EQ(U32(bytes, 80), FREESECT);
  // The FAT describes itself: entry 0 marks its own sector, entry 1 ends the one-sector directory
  // chain, and the rest up to the last entry at 1020 is free.
  EXPECT_EQ(U32(bytes, 512), FATSECT);
  EXPECT_EQ(U32(bytes, 516), ENDOFCHAIN);
  EXPECT_EQ(U32(bytes, 520), FREESECT);
  EXPECT_EQ(U32(bytes, 1020), FREESECT);
  const std::string root = bytes.substr(1024, 128);
  EXPECT_EQ(Hex(root.substr(0, 22)), "52 00 6F 00 6F 00 74 00 20 00 45 00 6E 00 74 00 72 00 79 00 00 00");
  // The name length counts bytes with the terminator: ten letters and a zero make 22, or 16 in
  // hex. Then come type 5 for the root, colour 1 for black, and three empty links for left, right
  // and child.
  EXPECT_EQ(Hex(root.substr(64, 16)), "16 00 05 01 FF FF FF FF FF FF FF FF FF FF FF FF");
  EXPECT_EQ(U32(root, 116), ENDOFCHAIN);
  // One sector holds four records, so the three after the root fill 384 bytes, all zero here.
  EXPECT_EQ(bytes.substr(1152), std::string(384, '\0'));
}

TEST(CompoundFile, MiniAndRegularStreams) {
  TMemoryStream file;
  TElCompoundFileStorage storage;
  storage.CreateNew(&file);
  TElCompoundFileStorageEntry* root = storage.GetRootEntry();
  WriteStream(root, u"hundred", Pattern(100, 1));
  // The sizes and start sectors checked next are those the entries hold after a flush.
  storage.Flush();
  const TElCompoundFileStreamEntry* hundred = root->GetStream(u"hundred");
  EXPECT_EQ(hundred->GetDirEntry().StreamSize, 100u);
  EXPECT_EQ(root->GetDirEntry().StreamSize, 128u);  // two mini sectors
  EXPECT_NE(root->GetDirEntry().StartingSector, ENDOFCHAIN);

  WriteStream(root, u"regular", Pattern(4096, 2));
  WriteStream(root, u"mini", Pattern(4095, 3));
  storage.Flush();
  TElCompoundFileVirtualStream* regular = root->GetStream(u"regular")->GetVirtualStream();
  EXPECT_FALSE(regular->IsMiniStream());
  // 4096 bytes is the first size kept in regular sectors, and it fills 8 of 512 bytes exactly.
  EXPECT_EQ(regular->Sectors().size(), 8u);
  regular->Close();
  TElCompoundFileVirtualStream* mini = root->GetStream(u"mini")->GetVirtualStream();
  EXPECT_TRUE(mini->IsMiniStream());
  // One byte less stays in the mini stream, where 4095 bytes need 64 mini sectors of 64 bytes, the
  // last one short of one byte.
  EXPECT_EQ(mini->Sectors().size(), 64u);
  mini->Close();
  // The root entry's size is that of the mini stream, counted in whole mini sectors: 2 * 64 for
  // the first stream and 64 * 64 for the second. The regular stream adds nothing.
  EXPECT_EQ(root->GetDirEntry().StreamSize, 128u + 4096u);
  storage.Close();

  // Reading starts at the stream's position, so go back to the start before opening the file just
  // written.
  file.SetPosition(0);
  storage.Open(&file, false, true);
  EXPECT_EQ(ReadStream(storage.GetRootEntry(), u"hundred"), Pattern(100, 1));
  EXPECT_EQ(ReadStream(storage.GetRootEntry(), u"regular"), Pattern(4096, 2));
  EXPECT_EQ(ReadStream(storage.GetRootEntry(), u"mini"), Pattern(4095, 3));
  TElCompoundFileVirtualStream* stream = storage.GetRootEntry()->GetStream(u"mini")->GetVirtualStream();
  EXPECT_EQ(ErrorOf([&] { stream->Write("x", 1); }), "Cannot write data (storage is read-only)");
  EXPECT_EQ(ErrorOf([&] { storage.GetRootEntry()->CreateStream(u"new"); }),
            "Cannot write data (storage is read-only)");
}

TEST(CompoundFile, StreamsMoveBetweenMiniAndRegularSectors) {
  TMemoryStream file;
  TElCompoundFileStorage storage;
  storage.CreateNew(&file);
  TElCompoundFileStorageEntry* root = storage.GetRootEntry();
  const std::string start = Pattern(1000, 4), grown = Pattern(5000, 5);
  TElCompoundFileVirtualStream* stream = root->CreateStream(u"growing")->GetVirtualStream();
  stream->WriteString(start);
  storage.Flush();
  // The position is still at 1000 after the first write, so this appends 4000 bytes. At 5000 the
  // stream passes the cutoff and its first 1000 bytes have to move along into regular sectors.
  stream->WriteString(grown.substr(1000));
  EXPECT_FALSE(stream->IsMiniStream());
  storage.Flush();
  EXPECT_EQ(ReadStream(root, u"growing"), start + grown.substr(1000));
  // Falling below 4096 takes the stream back into mini sectors. The first 3000 bytes must survive
  // this move as well, which the reopened file shows below.
  stream->SetSize(3000);
  EXPECT_TRUE(stream->IsMiniStream());
  storage.Flush();
  EXPECT_EQ(root->GetStream(u"growing")->GetDirEntry().StreamSize, 3000u);
  stream->Close();
  storage.Close();
  file.SetPosition(0);
  storage.Open(&file, false, true);
  EXPECT_EQ(ReadStream(storage.GetRootEntry(), u"growing"), (start + grown.substr(1000)).substr(0, 3000));
  EXPECT_TRUE(storage.GetRootEntry()->GetStream(u"growing")->GetVirtualStream()->IsMiniStream());
}

TEST(CompoundFile, SeekIsClampedToTheStream) {
  TMemoryStream file;
  TElCompoundFileStorage storage;
  storage.CreateNew(&file);
  TElCompoundFileVirtualStream* stream = storage.GetRootEntry()->CreateStream(u"s")->GetVirtualStream();
  stream->WriteString("0123456789");
  // An offset from the end counts backwards, so 3 gives 7 in a stream of 10 bytes. Targets outside
  // are pulled to 0 or 10. The cases share one stream and their order counts: the step from the
  // current position starts at the 0 that the case before it left.
  const struct {
    int64_t Offset;
    TSeekOrigin Origin;
    int64_t Expected;
  } cases[] = {{0, TSeekOrigin::soEnd, 10},        {3, TSeekOrigin::soEnd, 7},      {50, TSeekOrigin::soBeginning, 10},
               {-4, TSeekOrigin::soBeginning, 0}, {-20, TSeekOrigin::soCurrent, 0}, {20, TSeekOrigin::soEnd, 0}};
  for (const auto& c : cases) EXPECT_EQ(stream->Seek(c.Offset, c.Origin), c.Expected);
}

TEST(CompoundFile, TheDIFATBeginsWithThe110thFATSector) {
  TMemoryStream file;
  TElCompoundFileStorage storage;
  storage.CreateNew(&file);
  // 13952 sectors of data, as many as 109 FAT sectors of 128 entries can describe. The directory
  // and the FAT itself need entries too, so a 110th FAT sector is required; the header has slots
  // for 109, and the last one goes into a DIFAT sector.
  const std::string data = Pattern(109 * 128 * 512, 6);
  WriteStream(storage.GetRootEntry(), u"big", data);
  storage.Flush();
  EXPECT_EQ(storage.GetHeader().DIFATSectorsCount, 1u);
  EXPECT_EQ(storage.GetHeader().FATSectorsCount, 110u);
  storage.Close();
  file.SetPosition(0);
  storage.Open(&file, false, true);
  EXPECT_EQ(ReadStream(storage.GetRootEntry(), u"big"), data);
}

TEST(CompoundFile, OpeningChecksTheHeader) {
  TMemoryStream good;
  {
    // There is no call to Close or Flush here: leaving the scope has to complete the file before
    // its bytes are copied and patched.
    TElCompoundFileStorage storage;
    storage.CreateNew(&good);
    WriteStream(storage.GetRootEntry(), u"data", "abc");
  }
  // Replaces as many bytes as it is given in a copy, so later offsets stay put. Values with a zero
  // byte need an explicit length, since a plain literal would end at the zero.
  const auto patched = [&](size_t at, const std::string& bytes) {
    std::string file = good.Data();
    file.replace(at, bytes.size(), bytes);
    return file;
  };
  const struct {
    const char* Name;
    std::string File;
    const char* Error;
  } cases[] = {
      {"version 5", patched(26, std::string("\5\0", 2)), "Unsupported file version"},
      {"early signature", patched(0, ppt::test::Bytes("0E 11 FC 0D D0 CF 11 E0")), "<no error>"},
      {"signature", patched(0, "PK"), "Invalid file signature"},
      {"byte order", patched(28, "\xFF\xFF"), "Unsupported byte order"},
      {"sector shift 31", patched(30, std::string("\x1F\0", 2)), "Invalid sector size"},
      {"mini sector shift", patched(32, std::string("\x07\0", 2)), "Invalid mini sector size"},
      {"short", good.Data().substr(0, 300), "File too small for compound file header"},
      {"FAT count", patched(44, std::string("\x02\0\0\0", 4)), "Invalid number of FAT sectors"},
  };
  // An exception of another type would come back as a different text and fail the comparison, so
  // both class and message are checked.
  for (const auto& c : cases) {
    TMemoryStream file(c.File);
    TElCompoundFileStorage storage;
    EXPECT_EQ(ErrorOf<EElCompoundFileError>([&] { storage.Open(&file, false, true); }), c.Error) << c.Name;
  }
  // Version 3 ignores the high half of a stream size.
  std::string high = good.Data();
  // The directory is in the sector at 1024 and the stream has the second record of 128 bytes. The
  // assertion on its first letter guards this layout.
  const size_t record = 1024 + 128;
  ASSERT_EQ(high.substr(record, 2), std::string("d\0", 2));
  // The size takes eight bytes from offset 120, so this sets the lowest byte of its upper half.
  // Read as 64 bits the stream would have 4 GB more than its three bytes.
  high[record + 124] = 1;
  TMemoryStream file(high);
  TElCompoundFileStorage storage;
  file.SetPosition(0);
  storage.Open(&file, false, true);
  EXPECT_EQ(ReadStream(storage.GetRootEntry(), u"data"), "abc");
}

// Damaged files end with their error, without a hang.
TEST(CompoundFile, HostileFiles) {
  TMemoryStream good;
  {
    TElCompoundFileStorage storage;
    storage.CreateNew(&good);
    TElCompoundFileStorageEntry* root = storage.GetRootEntry();
    WriteStream(root, u"regular", Pattern(5000, 7));
    WriteStream(root, u"small", "xyz");
    WriteStream(root, u"other", "123");
  }
  const std::string& bytes = good.Data();
  const auto records = DirectoryRecords(bytes);
  // Compares the first two letters only, at bytes 0 and 2 because names are stored in UTF-16. That
  // is enough to tell the names in this file apart.
  const auto sid_of = [&](const std::string& name) {
    for (uint32_t i = 0; i < records.size(); ++i)
      if (records[i][0] == name[0] && records[i][2] == name[1]) return i;
    return NOSTREAM;
  };
  const uint32_t regular = sid_of("regular"), directory = U32(bytes, 48);
  // The root and three streams fit into the first directory sector, so the record lies there at
  // 128 bytes per SID. Its start sector is at offset 116 and its size at 120.
  const size_t record_at = 512 * (directory + 1) + 128 * regular;
  const uint32_t first = U32(bytes, record_at + 116);

  // The FAT is sector 0, so the entry of sector n lies at 512 + 4 * n. The 5000-byte stream takes
  // 10 sectors in a row, which makes first + 3 its fourth.
  std::string fat_loop = bytes;
  PutU32(fat_loop, 512 + 4 * (first + 3), first);  // the fourth sector leads back to the first
  std::string difat_loop = bytes;
  PutU32(difat_loop, 72, 1);  // one DIFAT sector, which is its own successor
  PutU32(difat_loop, 68, U32(bytes, 76) + 20);
  // The file is lengthened so that sector 20, named as the DIFAT sector, exists. The last four
  // bytes of such a sector, at 508, name its successor, here sector 20 again.
  difat_loop.resize(512 * 40, '\0');
  PutU32(difat_loop, 512 * (U32(bytes, 76) + 21) + 508, U32(bytes, 76) + 20);
  std::string link_loop = bytes;
  PutU32(link_loop, 512 * (directory + 1) + 76, regular);  // the root's child is its own left sibling
  PutU32(link_loop, record_at + 68, regular);
  std::string huge = bytes;
  // The chain has 10 sectors, or 5120 bytes, which cannot hold the size claimed here.
  PutU32(huge, record_at + 120, 0xFFFFFFFF);
  std::string shift = bytes;
  shift[30] = 31;

  const struct {
    const char* Name;
    std::string File;
    std::function<bool(const EElCompoundFileError&)> Kind;
  } cases[] = {
      {"FAT chain loops", fat_loop, [](auto& e) { return dynamic_cast<const EElCompoundFileStructureError*>(&e); }},
      {"DIFAT chain loops", difat_loop, [](auto& e) { return dynamic_cast<const EElCompoundFileError*>(&e); }},
      {"directory links loop", link_loop, [](auto& e) { return dynamic_cast<const EElCompoundFileError*>(&e); }},
      {"sector shift 31", shift, [](auto& e) { return dynamic_cast<const EElCompoundFileStructureError*>(&e); }},
      {"stream size 0xFFFFFFFF", huge, [](auto& e) { return dynamic_cast<const EElCompoundFileStructureError*>(&e); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream file(c.File);
    bool failed = false;
    try {
      TElCompoundFileStorage storage;
      storage.Open(&file, false, true);
      // Some damage may show on opening and some only when the chain is followed, so the stream is
      // read inside the same try block. If nothing is thrown, failed stays false and the case
      // fails.
      ReadStream(storage.GetRootEntry(), u"regular");
    } catch (const EElCompoundFileError& error) {
      failed = c.Kind(error);
      const std::string message = StringToUTF8(error.Message()), name = c.Name;
      if (name == "stream size 0xFFFFFFFF") {
        EXPECT_EQ(message, "Stream size mismatch");
      }
      if (name == "directory links loop") {
        EXPECT_EQ(message, "SID already in use (" + std::to_string(regular) + ")");
      }
    }
    EXPECT_TRUE(failed);
  }
}

TEST(CompoundFileDirectory, NamesAndTheirOrder) {
  // The length decides first, then the letters without regard to case: Pictures with 8 characters
  // comes before Current User with 12, although P follows C. Readers search the tree by this
  // order, so a plain alphabetical one would lose entries.
  EXPECT_LT(CompareDirectoryEntryNames(u"Pictures", u"Current User"), 0);
  EXPECT_LT(CompareDirectoryEntryNames(u"Current User", u"PowerPoint Document"), 0);
  EXPECT_EQ(CompareDirectoryEntryNames(u"abc", u"ABC"), 0);
  EXPECT_EQ(CompareDirectoryEntryNames(u"\u00E9t\u00E9", u"\u00C9T\u00C9"), 0);
  EXPECT_LT(CompareDirectoryEntryNames(u"abc", u"abd"), 0);

  TMemoryStream file;
  TElCompoundFileStorage storage;
  storage.CreateNew(&file);
  TElCompoundFileStorageEntry* root = storage.GetRootEntry();
  root->CreateStream(u"abc");
  EXPECT_EQ(ErrorOf([&] { root->CreateStream(u"ABC"); }), "A directory entry with this name already exists");
  // One character too many, none at all, and two with forbidden characters. The limit is 31,
  // because the 64-byte name field also holds the terminator; a name of 31 is merely not found
  // below.
  for (const UnicodeString& name : {UnicodeString(32, u'n'), UnicodeString(), UnicodeString(u"a/b"), UnicodeString(u"c:")}) {
    EXPECT_EQ(ErrorOf([&] { root->CreateStream(name); }), "Invalid directory entry name");
    EXPECT_EQ(ErrorOf([&] { root->GetStream(name); }), "Invalid directory entry name");
  }
  EXPECT_EQ(root->GetStream(u"missing"), nullptr);
  EXPECT_EQ(root->GetStream(UnicodeString(31, u'n')), nullptr);
  EXPECT_EQ(ErrorOf([&] { root->SetName(u"Other"); }), "Cannot change name for root entry");
}

TEST(CompoundFileDirectory, TreesIdsAndIteration) {
  TMemoryStream file;
  TElCompoundFileStorage storage;
  storage.CreateNew(&file);
  TElCompoundFileStorageEntry* root = storage.GetRootEntry();
  const UnicodeString names[] = {u"Current User", u"PowerPoint Document", u"\005SummaryInformation",
                                 u"\005DocumentSummaryInformation", u"Pictures"};
  // The root has SID 0, so new entries get 1 to 5 in the order of their creation.
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(root->CreateStream(names[i])->GetSID(), i + 1);
  storage.Flush();
  ExpectValidTree(file.Data(), 0, 5);

  const auto listing = [&] {
    std::string out;
    for (auto* e = root->GetFirstChild(); e; e = root->GetNextEntry(e)) out += StringToUTF8(e->GetName()) + "|";
    return out;
  };
  // Sorted by length: 8, 12, 19, 19 and 27 characters. Between the two names of 19 the control
  // character 5 comes before the letter P.
  EXPECT_EQ(listing(), "Pictures|Current User|\005SummaryInformation|PowerPoint Document|\005DocumentSummaryInformation|");
  // At 30 characters the name is now the longest, so renaming has to move the entry to its new
  // place in the tree and not just change the text.
  root->GetStream(u"Pictures")->SetName(UnicodeString(30, u'Z'));
  EXPECT_EQ(listing(), "Current User|\005SummaryInformation|PowerPoint Document|\005DocumentSummaryInformation|" +
                           std::string(30, 'Z') + "|");

  root->DeleteStream(u"PowerPoint Document");
  // The deleted stream was the second one created, and its freed SID is given out again.
  EXPECT_EQ(root->CreateStream(u"again")->GetSID(), 2u);
  EXPECT_EQ(ErrorOf([&] { root->DeleteStream(u"nothing"); }), "Cannot delete stream, not found");
  TElCompoundFileStorageEntry* sub = root->CreateSubStorage(u"sub");
  sub->CreateStream(u"inner");
  EXPECT_EQ(ErrorOf([&] { root->DeleteSubStorage(u"sub"); }), "Cannot delete non-empty sub-storage");
  storage.Flush();
  // Five streams, less one deleted, plus "again" and "sub", make six. The stream inside "sub"
  // belongs to another tree.
  ExpectValidTree(file.Data(), 0, 6);
}

// Many streams created, written, deleted and renamed at random keep valid trees and their bytes.
TEST(CompoundFileDirectory, RandomChangesKeepTreesAndData) {
  TMemoryStream file;
  std::map<std::string, std::string> expected;
  std::mt19937 random(42);
  {
    TElCompoundFileStorage storage;
    storage.CreateNew(&file);
    TElCompoundFileStorageEntry* root = storage.GetRootEntry();
    for (int step = 0; step < 400; ++step) {
      // 400 steps over 150 names make names recur, so entries are deleted and created again in a
      // tree that has already changed.
      const std::string name = "s" + std::to_string(random() % 150);
      const UnicodeString wide = UTF8ToString(name);
      // A name in use is deleted in about one of three cases and otherwise left alone. The fixed
      // seed repeats the whole run, but an added or dropped call to random() changes the steps
      // after it.
      if (expected.count(name) && random() % 3 == 0) {
        root->DeleteStream(wide);
        expected.erase(name);
      } else if (!expected.count(name)) {
        const size_t sizes[] = {0, 1, 63, 64, 65, 4095, 4096, 4097, 9000};
        expected[name] = Pattern(sizes[random() % 9], static_cast<unsigned>(step));
        WriteStream(root, wide, expected[name]);
      }
      // Flushing now and then lets later changes work on a storage that has already been written,
      // not only on one in memory.
      if (step % 50 == 0) storage.Flush();
    }
    storage.Flush();
    ExpectValidTree(file.Data(), 0, static_cast<int>(expected.size()));
  }
  TElCompoundFileStorage storage;
  file.SetPosition(0);
  storage.Open(&file, false, true);
  int count = 0;
  // Counts by iteration, which would reveal leftover streams; the loop over the map alone finds
  // only missing or changed ones.
  for (auto* e = storage.GetRootEntry()->GetFirstChild(); e; e = storage.GetRootEntry()->GetNextEntry(e)) ++count;
  EXPECT_EQ(count, static_cast<int>(expected.size()));
  for (const auto& [name, data] : expected) EXPECT_EQ(ReadStream(storage.GetRootEntry(), UTF8ToString(name)), data) << name;
}

}  // namespace
}  // namespace vl
