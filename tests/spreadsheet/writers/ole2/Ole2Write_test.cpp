// Record streams, compound files copied with one stream replaced, and storages taken out as files of
// their own, read back through the reader and checked sector by sector where the layout is fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "BinaryWorkbookSave.h"
#include "ElCompoundFile.h"
#include "EmptyWorkbook.h"
#include "Workbook.h"
#include "KV_SysExceptions.h"
#include "Ole2File.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/writers/ole2/CompoundFileFixture.h"

namespace vl::xls::ole2_write_test {

using fixture::ExpectRaised;
using fixture::TCfbBuilder;
using fixture::TCfbEntry;

// These codes are compared with the error a raised exception carries, so a test fails when the
// right call is refused for the wrong reason.
constexpr int kInternalError = 0;
constexpr int kFileInvalid = 4;
constexpr int kInvalidOleStreamOp = 12;
const std::u16string kSummary = u"\x0005SummaryInformation";
// The octal escape stops after three digits. A hex escape would take the following D as one more
// hex digit and change the name; in kSummary the S ends the escape, so the hex form works there.
const std::u16string kDocSummary = u"\005DocumentSummaryInformation";

// The i / 509 term breaks the period of 256 that i * 13 has on its own. Without it all 512-byte
// sectors of a stream would be equal, and swapped or repeated sectors would pass unseen. With seed
// 0, byte 0 is 0 and byte 512 is 1. A size of 0 gives an empty string.
std::string Pattern(size_t size, int seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 13 + seed * 29 + i / 509) & 0xFF);
  return bytes;
}

// Reads a little-endian value, starting from its highest byte at at + 3. The cast to uint8_t keeps
// bytes from 0x80 up from sign-extending over the others. The result is signed, so markers such as
// ENDOFCHAIN come back as negative numbers. The caller must keep at + 3 inside the string.
int32_t Get32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(bytes[at + k]);
  return static_cast<int32_t>(v);
}

// Header fields by offset, and the FAT entry of a sector, of a file with 512-byte sectors.
struct TOutput {
  std::string File;
  int32_t Header(size_t offset) const { return Get32(File, offset); }
  // The header fills the first 512 bytes and is not a sector, hence the minus one. For the same
  // reason sector n starts at (n + 1) * 512 throughout these tests.
  int32_t Sectors() const { return static_cast<int32_t>(File.size() / 512) - 1; }
  // Looks a sector up the way a reader would: list the FAT sectors, pick the one covering this
  // sector, then read its entry. Each FAT sector covers 128 sectors, so sector 200 is entry 72 of
  // the second one, at byte 288. Ask only for sectors the file has, because unused slots of the
  // list hold no sector number.
  int32_t Fat(int32_t sector) const {
    std::vector<int32_t> fat_sectors;
    for (int k = 0; k < 109; ++k) fat_sectors.push_back(Header(76 + 4 * k));
    // A DIFAT sector holds 127 FAT sector numbers, and its last four bytes, at 508, link to the
    // next DIFAT sector. The count at header offset 72 ends the walk, so with a count of 0 the
    // link at offset 68 is not followed.
    for (int32_t dif = Header(68), i = 0; i < Header(72); ++i, dif = Get32(File, static_cast<size_t>(dif + 1) * 512 + 508))
      for (int k = 0; k < 127; ++k) fat_sectors.push_back(Get32(File, static_cast<size_t>(dif + 1) * 512 + 4 * k));
    const int32_t fat_sector = fat_sectors.at(static_cast<size_t>(sector / 128));
    return Get32(File, static_cast<size_t>(fat_sector + 1) * 512 + 4 * (sector % 128));
  }
};

// Selects the stream as a side effect, so the file's current stream is another one afterwards. A
// missing name is recorded as a failure but does not stop the function.
std::string ReadStream(TOle2File& file, const std::u16string& name) {
  EXPECT_TRUE(file.SelectStream(name));
  std::string bytes(static_cast<size_t>(file.Length()), '\0');
  file.Read(reinterpret_cast<uint8_t*>(bytes.data()), file.Length());
  return bytes;
}

// The source copied with "Workbook" replaced by the bytes.
TOutput Replace(const std::string& source, const std::string& workbook, const std::vector<UnicodeString>& deleted = {},
                const UnicodeString& name = u"Workbook") {
  TMemoryStream in(source);
  TMemoryStream out;
  {
    // The block ends the TOle2File before the output is read. The tables depend on the final size
    // of the new stream and there is no explicit close, so out is complete only once the file
    // object is gone.
    TOle2File file(in);
    file.PrepareForWrite(out, name, deleted);
    file.Write(reinterpret_cast<const uint8_t*>(workbook.data()), workbook.size());
  }
  return {out.Data()};
}

// The pointer refers into the list passed in, so the list must outlive it. An unknown name gives
// nullptr.
const TOneDirEntry* Entry(const TDirEntryList& list, const std::u16string& name) {
  for (const auto& entry : list)
    if (entry.Name == name) return &entry;
  return nullptr;
}

// Puts a NUL before each name, the first included: Root Entry and Sub give "\0Root Entry\0Sub".
// The NUL is added as a character, since a string literal would end at it.
std::u16string Path(std::initializer_list<std::u16string> names) {
  std::u16string path;
  for (const auto& name : names) path += u'\0' + name;
  return path;
}

// A record header is the id and then the length, both 16-bit little-endian, so 0x0809 and 16
// become 09 08 10 00. The three writes of zero bytes must leave no trace: 4 header bytes, 2 from
// WriteMem and 4 from Write32 make the 10.
TEST(MemOle2, record_bytes_go_to_the_stream_as_they_are) {
  MemOle2 memory;
  memory.WriteHeader(0x0809, 16);
  memory.Write(reinterpret_cast<const uint8_t*>("x"), 0);
  memory.WriteRaw(reinterpret_cast<const uint8_t*>("x"), 0);
  memory.WriteMem("x", 0);
  memory.WriteMem("ab", 2);
  memory.Write32(0x01020304);
  EXPECT_EQ(memory.GetBytes(), (TBytes{0x09, 0x08, 0x10, 0x00, 'a', 'b', 4, 3, 2, 1}));
  EXPECT_EQ(memory.Size(), 10);
  EXPECT_EQ(memory.Get_Position(), 10);
  EXPECT_EQ(memory.FileName(), u"");
  EXPECT_EQ(memory.Encryption().Engine, nullptr);

  // Ten bytes at offset 2 leave two guard bytes on each side of 14. At offset 5 they would need
  // 15, so the copy is refused.
  TBytes target(14, 0xEE);
  memory.SaveBytes(target, 2);
  EXPECT_EQ(target, (TBytes{0xEE, 0xEE, 0x09, 0x08, 0x10, 0x00, 'a', 'b', 4, 3, 2, 1, 0xEE, 0xEE}));
  EXPECT_THROW(memory.SaveBytes(target, 5), ERangeError);

  MemOle2 empty;
  TBytes untouched(3, 0x55);
  empty.SaveBytes(untouched, 0);
  EXPECT_EQ(untouched, TBytes(3, 0x55));
}

TEST(MemOle2, over_a_file_stream_it_names_the_file_and_gives_no_bytes) {
  const std::string path = (std::filesystem::temp_directory_path() / "memole2_file_test.bin").string();
  {
    // The block closes the file before its size is taken below. The refused GetBytes adds nothing
    // to the two bytes of Write16.
    TFileStream file(UTF8ToString(path), TFileMode::fmCreate);
    MemOle2 stream(file);
    stream.Write16(0x4142);
    EXPECT_EQ(stream.FileName(), UTF8ToString(path));
    ExpectRaised([&] { stream.GetBytes(); }, kInternalError, {"Internal Error"});
  }
  EXPECT_EQ(std::filesystem::file_size(path), 2u);
  std::filesystem::remove(path);
}

// Both layouts of the templates: summaries large without a mini stream, or the summary information in a
// 192-byte mini stream.
TEST(Ole2Write, the_copy_lays_out_copied_streams_directory_mini_fat_then_the_new_stream) {
  {
    // Each summary takes 8 sectors, 0-7 and 8-15, and the old Workbook's 6000 bytes are not
    // copied. The root and three streams fit the four 128-byte entries of one directory sector, at
    // 16.
    const std::string source = TCfbBuilder().Build({{kSummary, Pattern(4096, 1)}, {kDocSummary, Pattern(4096, 2)},
                                                    {u"Workbook", Pattern(6000, 3)}}).File;
    const TOutput out = Replace(source, Pattern(1000, 9));
    EXPECT_EQ(out.Header(48), 16);  // directory
    EXPECT_EQ(out.Header(60), ENDOFCHAIN);
    // Two separate chains of consecutive sectors, ending at 7 and 15.
    for (int32_t k = 0; k < 16; ++k) EXPECT_EQ(out.Fat(k), k == 7 || k == 15 ? ENDOFCHAIN : k + 1) << k;
    EXPECT_EQ(out.Fat(16), ENDOFCHAIN);
    const std::string directory = out.File.substr(17 * 512, 512);
    // Within a directory entry, offset 116 holds the start sector and 120 the size. Entries follow
    // the order given to the builder, with the root first, so 128 is the first summary and 384 is
    // Workbook.
    EXPECT_EQ(Get32(directory, 128 + 116), 0);
    EXPECT_EQ(Get32(directory, 256 + 116), 8);
    EXPECT_EQ(Get32(directory, 384 + 116), 17);  // the new Workbook, 4096 bytes after padding
    EXPECT_EQ(Get32(directory, 384 + 120), 4096);
    EXPECT_EQ(out.Header(76), 25);               // then the FAT
    EXPECT_EQ(out.Sectors(), 26);
  }
  {
    // The old Workbook is small too, so it shares the mini stream: 192 bytes are 3 mini sectors of
    // 64, and 300 bytes take 5, or 320. Together they fill sector 0. The second summary follows in
    // 1-8, the directory in 9, the mini FAT in 10 and the new stream from 11.
    const std::string source = TCfbBuilder().Build({{kSummary, Pattern(192, 1)}, {kDocSummary, Pattern(4096, 2)},
                                                    {u"Workbook", Pattern(300, 3)}}).File;
    const TOutput out = Replace(source, Pattern(5000, 9));
    const std::string directory = out.File.substr(10 * 512, 512);
    EXPECT_EQ(Get32(directory, 116), 0);         // the root's mini stream first
    EXPECT_EQ(Get32(directory, 120), 192 + 320); // the old Workbook's mini sectors stay behind
    EXPECT_EQ(Get32(directory, 256 + 116), 1);
    EXPECT_EQ(out.Header(48), 9);
    EXPECT_EQ(out.Header(60), 10);
    EXPECT_EQ(out.Header(64), 1);
    EXPECT_EQ(Get32(directory, 384 + 116), 11);
    EXPECT_EQ(Get32(directory, 384 + 120), 5000);
    TMemoryStream back(out.File);
    TOle2File file(back);
    EXPECT_EQ(ReadStream(file, kSummary), Pattern(192, 1));
    EXPECT_EQ(ReadStream(file, kDocSummary), Pattern(4096, 2));
    EXPECT_EQ(ReadStream(file, u"Workbook"), Pattern(5000, 9));
  }
}

// The new stream's size and sectors, and the FAT's own sectors, DIFAT and padding.
TEST(Ole2Write, new_streams_of_every_size_read_back_with_their_tables) {
  const std::string source = TCfbBuilder().Build({{kSummary, Pattern(4096, 1)}, {kDocSummary, Pattern(4096, 2)},
                                                  {u"Workbook", ""}}).File;
  // Streams below 4096 bytes belong in the mini stream by the format's cutoff. The new stream is
  // padded up to 4096 and so stays in ordinary sectors, which is why sizes 0 and 63 both expect 8
  // sectors. From 4096 on, the stored size is the exact one: 4097 takes 9 sectors and is still
  // reported as 4097.
  struct TCase {
    size_t Size;
    int32_t Sectors;     // of the new stream
    int64_t StoredSize;
  };
  // 110 sectors fill the one FAT sector exactly with 17 copied sectors before them.
  const TCase cases[] = {{0, 8, 4096}, {63, 8, 4096}, {4096, 8, 4096}, {4097, 9, 4097}, {109 * 512, 109, 109 * 512},
                         {110 * 512, 110, 110 * 512}, {7340032, 14336, 7340032}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Size);
    const std::string bytes = Pattern(c.Size, 5);
    const TOutput out = Replace(source, bytes);
    const int32_t fat_sectors = out.Header(44);
    const int32_t dif_sectors = out.Header(72);
    // The 17 are 8 sectors for each summary and one for the directory. The tables must count
    // themselves as well: 17 + 110 + 1 FAT sector is 128.
    EXPECT_EQ(out.Sectors(), 17 + c.Sectors + dif_sectors + fat_sectors);
    TMemoryStream back(out.File);
    TOle2File file(back);
    std::string expected = bytes;
    // The padding is expected to be zero bytes, not leftovers of a buffer.
    expected.resize(static_cast<size_t>(c.StoredSize), '\0');
    EXPECT_EQ(ReadStream(file, u"Workbook"), expected);
    EXPECT_EQ(ReadStream(file, kDocSummary), Pattern(4096, 2));
    const int64_t entries = 17 + c.Sectors + dif_sectors + fat_sectors;
    // The FAT comes last in the file, so when its entries end exactly on a FAT sector, the last
    // one describes a FAT sector and no padding follows. Among these cases that happens for 110 *
    // 512.
    if (entries % 128 == 0) EXPECT_EQ(out.Fat(static_cast<int32_t>(entries - 1)), FATSECT);
    if (c.Size < 7340032) {
      EXPECT_EQ(dif_sectors, 0);
      EXPECT_EQ(out.Header(68), ENDOFCHAIN);
      continue;
    }
    // 114 FAT sectors: 109 in the header, 5 in one DIFAT sector that ends the DIFAT chain.
    EXPECT_EQ(fat_sectors, 114);
    EXPECT_EQ(dif_sectors, 1);
    const int32_t dif = out.Header(68);
    EXPECT_EQ(dif, 17 + c.Sectors);
    EXPECT_EQ(out.Fat(dif), DIFSECT);
    const std::string dif_sector = out.File.substr(static_cast<size_t>(dif + 1) * 512, 512);
    // The FAT sectors follow the DIFAT sector directly. With dif at 17 + 14336 = 14353, the 110th
    // FAT sector is 14354 + 109 = 14463 and the 114th is 14467, the last sector of the file.
    // Offset 20 is the first unused slot.
    EXPECT_EQ(Get32(dif_sector, 0), dif + 1 + 109);
    EXPECT_EQ(Get32(dif_sector, 16), dif + 1 + 113);
    EXPECT_EQ(Get32(dif_sector, 20), FREESECT);
    EXPECT_EQ(Get32(dif_sector, 508), ENDOFCHAIN);
  }
}

TEST(Ole2Write, the_stream_is_found_among_the_roots_children_ignoring_case_only) {
  // The third value of an entry is the SID of its parent, counting the root as 0 and then the
  // entries in order. Sub is SID 2, which makes Inner its child.
  const std::string source = TCfbBuilder().Build({{u"Workbook", Pattern(100, 1)}, {u"Sub", "", 0, true},
                                                  {u"Inner", Pattern(5000, 2), 2}}).File;
  TMemoryStream back(Replace(source, "new", {}, u"WORKBOOK").File);
  TOle2File file(back);
  // The stored stream is padded to 4096 bytes, so just its start is compared.
  EXPECT_EQ(ReadStream(file, u"Workbook").substr(0, 3), "new");
  EXPECT_EQ(ReadStream(file, Path({u"Root Entry", u"Sub", u"Inner"})), Pattern(5000, 2));

  // A stream below a sub-storage, a storage and an absent name are refused with the same error.
  for (const UnicodeString name : {u"Inner", u"Sub", u"Missing"}) {
    TMemoryStream in(source);
    TMemoryStream out;
    TOle2File grandchild(in);
    ExpectRaised([&] { grandchild.PrepareForWrite(out, name, {}); }, kInvalidOleStreamOp);
  }
  TMemoryStream in(source);
  TMemoryStream out;
  TOle2File twice(in);
  // One TOle2File can be prepared for writing once. From then on a second preparation and the
  // reading calls are refused, except that reading zero bytes still returns 0, even with a null
  // buffer.
  twice.PrepareForWrite(out, u"Workbook", {});
  TMemoryStream again;
  ExpectRaised([&] { twice.PrepareForWrite(again, u"Workbook", {}); }, kInvalidOleStreamOp);
  ExpectRaised([&] { twice.SelectStream(u"Workbook"); }, kInvalidOleStreamOp);
  ExpectRaised([&] { twice.NextEof(0); }, kInvalidOleStreamOp);
  EXPECT_EQ(twice.Read(nullptr, 0), 0);
}

// Deleting each child of a balanced tree in turn removes leaves and inner nodes with one or two children.
TEST(Ole2Write, deleted_names_take_everything_below_them_and_the_tree_is_repaired) {
  TMemoryStream built;
  {
    TElCompoundFileStorage storage;
    storage.CreateNew(&built, 3);
    TElCompoundFileStorageEntry* root = storage.GetRootEntry();
    auto write = [](TElCompoundFileStorageEntry* parent, const UnicodeString& name, const std::string& bytes) {
      TElCompoundFileVirtualStream* stream = parent->CreateStream(name)->GetVirtualStream();
      stream->WriteString(bytes);
      stream->Close();
    };
    // The sizes alternate between 100 and 5000 bytes, so deletions hit streams in the mini stream
    // as well as streams with sectors of their own.
    for (int i = 0; i < 10; ++i) write(root, u"S" + UTF8ToString(std::to_string(i)), Pattern(i % 2 ? 5000 : 100, i));
    write(root, u"Workbook", "");
    TElCompoundFileStorageEntry* vba = root->CreateSubStorage(u"_VBA_PROJECT_CUR");
    write(vba, u"PROJECT", Pattern(300, 20));
    write(vba->CreateSubStorage(u"VBA"), u"dir", Pattern(9000, 21));
    storage.Close();
  }
  std::vector<UnicodeString> names{u"_VBA_PROJECT_CUR"};
  for (int i = 0; i < 10; ++i) names.push_back(u"S" + UTF8ToString(std::to_string(i)));
  const TOutput plain = Replace(built.Data(), "wb");
  // A name that is absent, or just the beginning of others such as S0 to S9, must delete nothing:
  // the output is equal byte for byte.
  EXPECT_EQ(Replace(built.Data(), "wb", {u"Nothing", u"S"}).File, plain.File);
  for (const UnicodeString& name : names) {
    SCOPED_TRACE(StringToUTF8(name));
    const TOutput out = Replace(built.Data(), "wb", {name});
    TMemoryStream back(out.File);
    TOle2File file(back);
    std::vector<UnicodeString> expected;
    TMemoryStream source_stream(built.Data());
    TOle2File source(source_stream);
    // A path that contains the NUL and the deleted name is either that entry or something below
    // it, so this drops whole subtrees. It relies on no name in the list being the start of
    // another.
    for (const UnicodeString& path : source.ListStreams())
      if (path.find(u'\0' + name) == UnicodeString::npos) expected.push_back(path);
    std::vector<UnicodeString> listed = file.ListStreams();
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    // Workbook is left out because its content was replaced.
    for (const UnicodeString& path : expected)
      if (path.find(u"Workbook") == UnicodeString::npos) EXPECT_EQ(ReadStream(file, path), ReadStream(source, path));
    const TDirEntryList list = file.ListDirs(false);
    const TDirEntryList source_list = source.ListDirs(false);
    // Colours are compared only when the deleted entry was black in the source; then the whole
    // remaining tree is expected black. Unused directory entries are skipped.
    const bool deleted_black = Entry(source_list, name)->Color == DE_BLACK;
    for (const auto& entry : list) {
      EXPECT_NE(entry.Name, name);
      if (deleted_black && entry.ObjType != STGTY_INVALID) EXPECT_EQ(entry.Color, DE_BLACK) << StringToUTF8(entry.Name);
    }
    // The dir stream below this storage has 9000 bytes, or 18 sectors. The file must shrink by
    // more than that, which shows that the data is dropped and not merely unlinked.
    if (name == u"_VBA_PROJECT_CUR") EXPECT_LT(out.File.size(), plain.File.size() - 9000);
  }
}

TEST(Ole2Write, an_encryption_engine_sees_payload_bytes_with_their_position_and_record_length) {
  struct TCall {
    std::string Kind;
    int64_t Position;
    int32_t RecordLength;
  };
  struct TXorEngine : TEncryptionEngine {
    // Points to a vector outside the engine, because the file owns the engine and destroys it
    // before the calls are checked. It must be set before the engine is moved into the file.
    std::vector<TCall>* Calls;
    // Works in place on the bytes it is given. The same raw array is written again below and must
    // appear unchanged, so the engine must be handed a copy of the caller's data.
    void Encode(uint8_t* bytes, size_t count, int64_t position, int32_t length) override {
      for (size_t i = 0; i < count; ++i) bytes[i] ^= 0xFF;
      Calls->push_back({"bytes", position, length});
    }
    uint16_t Encode(uint16_t value, int64_t position, int32_t length) override {
      Calls->push_back({"16", position, length});
      return static_cast<uint16_t>(value ^ 0xFFFF);
    }
    uint32_t Encode(uint32_t value, int64_t position, int32_t length) override {
      Calls->push_back({"32", position, length});
      return ~value;
    }
  };
  const std::string source = TCfbBuilder().Build({{u"Workbook", ""}}).File;
  TMemoryStream in(source);
  TMemoryStream out;
  std::vector<TCall> calls;
  {
    TOle2File file(in);
    auto engine = std::make_unique<TXorEngine>();
    engine->Calls = &calls;
    file.Encryption().Engine = std::move(engine);
    file.PrepareForWrite(out, u"Workbook", {});
    // Positions count from the start of the stream, headers included. The header takes 0-3, the
    // 16-bit value starts at 4, the 32-bit one at 6 and the three bytes at 10. The raw bytes take
    // 13-15 and the second header 16-19, which puts the last payload at 20.
    file.WriteHeader(0x0042, 9);
    file.Write16(0x1234);
    file.Write32(0x01020304);
    const uint8_t raw[3] = {1, 2, 3};
    file.Write(raw, 3);
    file.WriteRaw(raw, 3);
    file.WriteHeader(0x0043, 21);
    file.WriteMem(std::string(21, 'm').data(), 21);
    // 22 bytes do not fit a record of 21. The refusal comes before anything is encoded or written:
    // the position stays 41, and the engine has seen four calls.
    ExpectRaised([&] { file.WriteMem(std::string(22, 'm').data(), 22); }, kFileInvalid);
    EXPECT_EQ(file.Position(), 41);
  }
  ASSERT_EQ(calls.size(), 4u);
  const std::vector<std::tuple<std::string, int64_t, int32_t>> expected{{"16", 4, 9}, {"32", 6, 9}, {"bytes", 10, 9},
                                                                        {"bytes", 20, 21}};
  for (size_t i = 0; i < calls.size(); ++i)
    EXPECT_EQ(std::make_tuple(calls[i].Kind, calls[i].Position, calls[i].RecordLength), expected[i]) << i;
  TMemoryStream reread(out.Data());
  TOle2File file(reread);
  const std::string bytes = ReadStream(file, u"Workbook").substr(0, 41);
  // The explicit length of 20 is needed because the literal contains NUL bytes. Headers and
  // WriteRaw bytes appear as they are, while 0x1234 is inverted to 0xEDCB and stored as CB ED.
  const std::string want = std::string("\x42\x00\x09\x00\xCB\xED\xFB\xFC\xFD\xFE\xFE\xFD\xFC\x01\x02\x03\x43\x00\x15\x00", 20) +
                           std::string(21, static_cast<char>('m' ^ 0xFF));
  EXPECT_EQ(bytes, want);
}

TEST(Ole2Write, writes_outside_writing_mode_are_refused_unless_nothing_is_selected) {
  const std::string source = TCfbBuilder().Build({{u"Workbook", Pattern(100, 1)}}).File;
  TMemoryStream in(source);
  TOle2File file(in);
  // Must come before SelectStream: with no stream selected the write is expected to pass, and
  // after the selection the same object refuses writes.
  file.WriteRaw(reinterpret_cast<const uint8_t*>("x"), 1);
  file.SelectStream(u"Workbook");
  ExpectRaised([&] { file.Write16(1); }, kInvalidOleStreamOp);
  ExpectRaised([&] { file.WriteHeader(1, 2); }, kInvalidOleStreamOp);
}

// A directory whose links loop, and a chain longer than the file, are refused and never copied forever.
TEST(Ole2Write, hostile_sources_give_error_4) {
  // The SIDs are Alpha 1, Sub 2, Inner 3 and Workbook 4. Entry n starts at dir + n * 128, with its
  // left sibling at offset 68 and its right sibling at 72; the cases below overwrite these links.
  TCfbBuilder builder;
  const auto layout = builder.Build({{u"Alpha", Pattern(5000, 1)}, {u"Sub", "", 0, true}, {u"Inner", Pattern(10, 2), 2},
                                     {u"Workbook", ""}});
  const size_t dir = builder.SectorOffset(layout.DirStart);
  {
    // Sub (SID 2) -> Alpha (SID 1) -> Sub: the root's children loop.
    std::string file = layout.File;
    TCfbBuilder::Set32(file, dir + 1 * 128 + 72, 2);
    for (const UnicodeString name : {u"Missing", u"Workbook"}) {
      TMemoryStream in(file);
      TMemoryStream out;
      TOle2File source(in);
      ExpectRaised([&] { source.PrepareForWrite(out, name, {u"Sub"}); }, kFileInvalid);
    }
  }
  {
    // Inner's left link points back at Sub.
    std::string file = layout.File;
    TCfbBuilder::Set32(file, dir + 3 * 128 + 68, 2);
    TMemoryStream in(file);
    TMemoryStream out;
    TOle2File source(in);
    ExpectRaised([&] { source.GetStorages(Path({u"Root Entry", u"Sub"}), out); }, kFileInvalid);
    TMemoryStream in2(file);
    TOle2File deleting(in2);
    ExpectRaised([&] { deleting.PrepareForWrite(out, u"Workbook", {u"Sub"}); }, kFileInvalid);
  }
  {
    // Alpha's last sector leads back to its first, and its size claims 2 GB.
    std::string file = layout.File;
    // StartOf counts without the root, so index 0 is Alpha. Its 5000 bytes take 10 sectors in a
    // row, which makes first + 9 the last one.
    const int32_t first = layout.StartOf[0];
    TCfbBuilder::Set32(file, builder.SectorOffset(layout.FatStart) + 4 * (first + 9), first);
    TCfbBuilder::Set32(file, dir + 128 + 120, 0x7FFFFFFF);
    TMemoryStream in(file);
    TMemoryStream out;
    TOle2File source(in);
    ExpectRaised([&] { source.PrepareForWrite(out, u"Workbook", {}); }, kFileInvalid);
    // An error alone would not show when the copying stopped. The bound on the output shows that
    // the loop was noticed early, long before the claimed 2 GB were written.
    EXPECT_LT(out.GetSize(), static_cast<int64_t>(2 * file.size()));
  }
}

// The save goes to a new file beside the target, which replaces it only once the copy is finished.
TEST(BinaryWorkbookSave, a_failed_copy_leaves_the_target_as_it_was) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "binary_workbook_save_test";
  // Leftovers of an interrupted run would upset the count of files below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path target = dir / "book.xls";
  std::ofstream(target, std::ios::binary) << "old";
  auto workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2010);
  const std::string without_workbook = TCfbBuilder().Build({{kSummary, Pattern(100, 1)}}).File;
  ExpectRaised([&] { SaveBinaryWorkbookFile(*workbook, without_workbook, UTF8ToString(target.string())); },
               kInvalidOleStreamOp);
  // The count of one shows that the failed save also removed its own new file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::ifstream old(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");

  SaveBinaryWorkbookFile(*workbook, GenericOtherStreams(CurrentFileTime()), UTF8ToString(target.string()));
  TFileStream saved(UTF8ToString(target.string()), TFileMode::fmOpenRead);
  TOle2File file(saved);
  EXPECT_TRUE(file.SelectStream(u"Workbook"));
  EXPECT_GT(file.Length(), 1000);
  EXPECT_TRUE(file.SelectStream(kDocSummary));
  std::filesystem::remove_all(dir);
}

TEST(Ole2Storages, a_storage_becomes_the_root_of_a_file_of_its_own) {
  // Big has exactly 4096 bytes and so gets sectors of its own, while Small goes to the mini
  // stream.
  const std::string source = TCfbBuilder().Build({{u"Workbook", Pattern(100, 1)}, {u"Macros", "", 0, true},
                                                  {u"Big", Pattern(4096, 2), 2}, {u"Small", Pattern(70, 3), 2}}).File;
  TMemoryStream in(source);
  TMemoryStream out;
  TOle2File file(in);
  file.GetStorages(Path({u"Root Entry", u"Macros"}), out);
  const TOutput result{out.Data()};
  // Big 0-7, the mini stream 8, the mini FAT 9, the directory 10, the FAT 11.
  EXPECT_EQ(result.Sectors(), 12);
  EXPECT_EQ(result.Header(60), 9);
  EXPECT_EQ(result.Header(64), 1);
  EXPECT_EQ(result.Header(48), 10);
  // Offset 40 counts directory sectors, a field the format requires to be zero with 512-byte
  // sectors.
  EXPECT_EQ(result.Header(40), 0);
  EXPECT_EQ(result.Header(76), 11);
  const std::string directory = result.File.substr(11 * 512, 512);
  EXPECT_EQ(Get32(directory, 116), 8);
  // Small's 70 bytes take two mini sectors of 64. Workbook's 100 bytes, also in the source's mini
  // stream, are not carried over.
  EXPECT_EQ(Get32(directory, 120), 128);
  EXPECT_EQ(directory[3 * 128 + 66], 0);  // one unused entry
  TMemoryStream back(result.File);
  TOle2File extracted(back);
  EXPECT_EQ(extracted.ListStreams(), (std::vector<UnicodeString>{Path({u"Root Entry", u"Big"}), Path({u"Root Entry", u"Small"})}));
  EXPECT_EQ(ReadStream(extracted, u"Big"), Pattern(4096, 2));
  EXPECT_EQ(ReadStream(extracted, u"Small"), Pattern(70, 3));
}

TEST(Ole2Storages, sub_storages_keep_their_children_all_black_and_renumbered) {
  TMemoryStream built;
  {
    TElCompoundFileStorage storage;
    storage.CreateNew(&built, 3);
    auto write = [](TElCompoundFileStorageEntry* parent, const UnicodeString& name, const std::string& bytes) {
      TElCompoundFileVirtualStream* stream = parent->CreateStream(name)->GetVirtualStream();
      stream->WriteString(bytes);
      stream->Close();
    };
    TElCompoundFileStorageEntry* root = storage.GetRootEntry();
    write(root, u"Workbook", Pattern(5000, 1));
    TElCompoundFileStorageEntry* vba = root->CreateSubStorage(u"_VBA_PROJECT_CUR");
    // Sizes run from 0 to 7500, giving an empty stream, two below the mini stream cutoff of 4096
    // and three above it.
    for (int i = 0; i < 6; ++i) write(vba, u"M" + UTF8ToString(std::to_string(i)), Pattern(i * 1500, i));
    TElCompoundFileStorageEntry* inner = vba->CreateSubStorage(u"VBA");
    write(inner, u"dir", Pattern(20, 7));
    write(inner, u"_VBA_PROJECT", Pattern(6000, 8));
    storage.Close();
  }
  TMemoryStream in(built.Data());
  TOle2File source(in);
  const UnicodeString prefix = Path({u"Root Entry", u"_VBA_PROJECT_CUR"});
  TMemoryStream out;
  source.GetStorages(prefix, out);
  TMemoryStream back(out.Data());
  TOle2File extracted(back);
  std::vector<UnicodeString> expected;
  // The storage becomes the root, so its prefix is replaced by the root's name: "\0Root
  // Entry\0_VBA_PROJECT_CUR\0M0" turns into "\0Root Entry\0M0".
  for (const UnicodeString& path : source.ListStreams())
    if (path.rfind(prefix, 0) == 0) expected.push_back(Path({u"Root Entry"}) + path.substr(prefix.size()));
  std::vector<UnicodeString> listed = extracted.ListStreams();
  std::sort(listed.begin(), listed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  // The 11 characters cut off are the NUL and "Root Entry", which leads back to the path in the
  // source.
  for (const UnicodeString& path : expected)
    EXPECT_EQ(ReadStream(extracted, path), ReadStream(source, prefix + path.substr(11)));
  const TDirEntryList list = extracted.ListDirs(false);
  // The descendants are six M streams, VBA and its two streams. Ten entries with the root round up
  // to three directory sectors of four. This has to be an ASSERT, since the loop below indexes the
  // list.
  ASSERT_EQ(list.size(), 12u);  // root, 9 descendants, 2 unused
  for (size_t sid = 1; sid < 10; ++sid) EXPECT_EQ(list[sid].Color, DE_BLACK) << sid;
  EXPECT_EQ(list[0].ChildSid, 9);  // the top child is saved last
}

TEST(Ole2Storages, four_descendants_take_two_directory_sectors_and_missing_paths_write_nothing) {
  const std::string source = TCfbBuilder().Build({{u"Workbook", Pattern(100, 1)}, {u"Macros", "", 0, true},
                                                  {u"A", Pattern(5000, 2), 2}, {u"B", Pattern(4096, 3), 2},
                                                  {u"C", Pattern(9000, 4), 2}, {u"D", Pattern(6000, 5), 2}}).File;
  TMemoryStream in(source);
  TOle2File file(in);
  TMemoryStream nothing;
  // An unknown path is not an error and leaves the output empty, whereas the path of a stream or
  // of the root itself raises an assertion.
  file.GetStorages(Path({u"Root Entry", u"Nothing"}), nothing);
  EXPECT_EQ(nothing.GetSize(), 0);
  TMemoryStream stream_out;
  EXPECT_THROW(file.GetStorages(Path({u"Root Entry", u"Workbook"}), stream_out), EAssertionFailed);
  EXPECT_THROW(file.GetStorages(Path({u"Root Entry"}), stream_out), EAssertionFailed);

  TMemoryStream out;
  file.GetStorages(Path({u"Root Entry", u"Macros"}), out);
  const TOutput result{out.Data()};
  EXPECT_EQ(result.Header(60), ENDOFCHAIN);  // no small stream, no mini FAT
  EXPECT_EQ(result.Header(64), 0);
  const int32_t dir = result.Header(48);
  // Root, A, B, C and D are five entries, one more than a directory sector holds, so the directory
  // is a chain of two. The second sector has one stream and three unused entries.
  EXPECT_EQ(result.Fat(dir), dir + 1);
  const std::string second = result.File.substr(static_cast<size_t>(dir + 2) * 512, 512);
  EXPECT_EQ(second[66], STGTY_STREAM);
  for (int k = 1; k < 4; ++k) EXPECT_EQ(second[k * 128 + 66], 0) << k;
  TMemoryStream back(out.Data());
  TOle2File extracted(back);
  EXPECT_EQ(ReadStream(extracted, u"C"), Pattern(9000, 4));
  EXPECT_EQ(ReadStream(extracted, u"B"), Pattern(4096, 3));
}

}  // namespace vl::xls::ole2_write_test
