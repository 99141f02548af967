/*
 * Builds compound files in memory, opens them with TOle2File and checks listing, selection,
 * reading, patching in place and the refusal of damaged input. SampleEntries supplies most of the
 * streams and TCfbBuilder lays them out at known sectors, so a test can alter one header,
 * directory or FAT field by its byte offset. TOle2File takes the stream's current position as the
 * start of the compound file, which is why tests position a stream before opening it again. Damage
 * shows up at three different moments: on opening, on walking the directory, or on reading a
 * chain.
 */
#include "Ole2File.h"

#include <gtest/gtest.h>

#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/writers/ole2/CompoundFileFixture.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::TCfbBuilder;
using vl::xls::fixture::TCfbEntry;
using vl::xls::fixture::TCfbLayout;

namespace {

// Error codes as ExpectRaised compares them; the tests depend on the number, not just on something
// being raised.
constexpr int kFileInvalid = 4;
constexpr int kNotXls5 = 7;
constexpr int kEndOfStream = 13;

// The term i / 251 keeps blocks apart: i * 7 alone repeats after 256 bytes, so swapped sectors
// would go unnoticed. With seed 1, byte 0 is 31 and byte 256 is 32.
std::string Pattern(size_t size, int seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed * 31 + i / 251) & 0xFF);
  return bytes;
}

// A workbook stream read through the FAT, a summary stream through the mini stream, and a storage.
std::vector<TCfbEntry> SampleEntries() {
  // The sizes 4095 and 4096 stand on both sides of the limit below which a stream lives in the
  // mini stream. The 3 given for Inner is the directory index of its parent Sub, counting the root
  // as 0.
  return {{u"Workbook", Pattern(5000, 1)},
          {u"\x0005SummaryInformation", Pattern(300, 2)},
          {u"Sub", "", 0, true},
          {u"Inner", Pattern(4095, 3), 3},
          {u"Exact", Pattern(4096, 4)}};
}

// The buffer is sized from Length() after the selection, so the order matters. Selecting a stream
// again starts it from its first byte, which lets a caller read the same stream twice.
std::string ReadAllOf(TOle2File& file, const std::u16string& name) {
  EXPECT_TRUE(file.SelectStream(name));
  std::string bytes(static_cast<size_t>(file.Length()), '\0');
  file.Read(reinterpret_cast<uint8_t*>(bytes.data()), file.Length());
  return bytes;
}

// A NUL goes before each name, the first included, so Root Entry and Sub give "\0Root Entry\0Sub".
// A bare name has no leading NUL.
std::u16string Path(std::initializer_list<std::u16string> names) {
  std::u16string path;
  for (const auto& name : names) path += u'\0' + name;
  return path;
}

}  // namespace

TEST(Ole2File, streams_are_listed_by_path_and_read_alike_with_512_and_4096_byte_sectors) {
  for (int shift : {9, 12}) {
    SCOPED_TRACE(shift);
    TMemoryStream stream(TCfbBuilder(shift).Build(SampleEntries()).File);
    TOle2File file(stream);
    // Streams of the root come first, shorter names before longer ones (5, 8 and 19 characters).
    // The stream inside Sub follows them, although Sub is itself the shortest name.
    const std::vector<std::u16string> expected{Path({u"Root Entry", u"Exact"}), Path({u"Root Entry", u"Workbook"}),
                                               Path({u"Root Entry", u"\x0005SummaryInformation"}),
                                               Path({u"Root Entry", u"Sub", u"Inner"})};
    EXPECT_EQ(file.ListStreams(), expected);
    for (const auto& entry : SampleEntries()) {
      if (entry.Storage) continue;
      std::u16string path = entry.Name == u"Inner" ? Path({u"Root Entry", u"Sub", u"Inner"}) : Path({u"Root Entry", entry.Name});
      EXPECT_EQ(ReadAllOf(file, path), entry.Bytes) << StringToUTF8(entry.Name);
      // Bare names are tried only for children of the root; Inner is reached by its full path.
      if (entry.Name != u"Inner") EXPECT_EQ(ReadAllOf(file, entry.Name), entry.Bytes);
    }
  }
}

TEST(Ole2File, names_select_ignoring_ascii_case_and_paths_start_at_the_root) {
  TMemoryStream stream(TCfbBuilder().Build(SampleEntries()).File);
  TOle2File file(stream);
  EXPECT_TRUE(file.SelectStream(u"workbook"));
  EXPECT_EQ(file.Length(), 5000);
  EXPECT_TRUE(file.SelectStream(Path({u"Root Entry", u"WORKBOOK"})));
  EXPECT_EQ(file.Length(), 5000);
  // With true as second argument a missing name gives false instead of an error. Both paths fail:
  // one leaves out Root Entry, the other leaves out the storage Sub.
  EXPECT_FALSE(file.SelectStream(Path({u"Workbook"}), true));
  EXPECT_FALSE(file.SelectStream(Path({u"Root Entry", u"Inner"}), true));
  ExpectRaised([&] { file.SelectStream(u"Missing"); }, kNotXls5);
  // A failed selection does not keep the earlier one: the length is 0, no longer the 5000 of
  // Workbook.
  EXPECT_EQ(file.Length(), 0);
  // A storage has no length, and reading it runs past its end at once.
  EXPECT_TRUE(file.SelectStream(u"Sub"));
  EXPECT_EQ(file.Length(), 0);
  // The error comes before the buffer is touched, so nullptr does no harm here.
  ExpectRaised([&] { file.Read(nullptr, 1); }, kEndOfStream, {"1 bytes left"});
  // Names may begin with a control character, and the comparison has to keep these distinct while
  // it ignores letter case.
  EXPECT_TRUE(TOle2File::SameName(u"\x0005", u"\x0005"));
  EXPECT_FALSE(TOle2File::SameName(u"\x0005", u"\x0006"));
}

TEST(Ole2File, reads_are_sequential_skip_forward_and_refuse_to_run_past_the_end) {
  TMemoryStream stream(TCfbBuilder().Build(SampleEntries()).File);
  TOle2File file(stream);
  for (const std::u16string name : {u"Workbook", u"\x0005SummaryInformation"}) {
    SCOPED_TRACE(StringToUTF8(name));
    const std::string expected = name == u"Workbook" ? Pattern(5000, 1) : Pattern(300, 2);
    const int64_t size = static_cast<int64_t>(expected.size());
    ASSERT_TRUE(file.SelectStream(name));
    uint8_t byte = 0;
    EXPECT_EQ(file.Read(nullptr, 0), 0);
    // The argument is a position in the stream, not a distance. Position 70 lies beyond the first
    // 64-byte mini sector, so the summary stream has to follow a link to get there.
    file.SeekForward(70);
    file.Read(&byte, 1);
    EXPECT_EQ(byte, static_cast<uint8_t>(expected[70]));
    // The position is now 71, so 10 would lead backwards. SeekForward refuses that, while
    // SetPosition below may go back.
    ExpectRaised([&] { file.SeekForward(10); }, kFileInvalid);
    // The message counts the bytes that could not be supplied. For the 300-byte stream, 229 remain
    // at position 71, so a request for 300 is 71 short.
    ExpectRaised([&] { file.Read(nullptr, size); }, kEndOfStream, {std::to_string(71) + " bytes left"});
    // A refused read leaves the position where it was, so the rest can still be read.
    EXPECT_EQ(file.Position(), 71);
    std::string rest(static_cast<size_t>(size - 71), '\0');
    file.Read(reinterpret_cast<uint8_t*>(rest.data()), size - 71);
    EXPECT_EQ(rest, expected.substr(71));
    EXPECT_TRUE(file.NextEof(0));
    EXPECT_EQ(file.Read(nullptr, 0), 0);
    file.SetPosition(size - 1);
    EXPECT_FALSE(file.NextEof(0));
    ExpectRaised([&] { file.SetPosition(size + 1); }, 12);
  }
}

TEST(Ole2File, opens_a_compound_file_inside_a_stream_and_tells_other_bytes_apart) {
  const std::string cfb = TCfbBuilder().Build(SampleEntries()).File;
  TMemoryStream inside(std::string(1000, 'x') + cfb);
  // Sector offsets must count from here, not from the start of the stream, or the 1000 leading
  // bytes would shift each sector.
  inside.SetPosition(1000);
  TOle2File file(inside);
  EXPECT_EQ(ReadAllOf(file, u"Workbook"), Pattern(5000, 1));

  std::string wrong = cfb;
  // Changes the last byte of the eight-byte signature, so a check of only its first bytes would
  // not be enough.
  wrong[7] = 0;
  // The three inputs are a header cut off one byte before its DIFAT array at offset 76, a wrong
  // signature, and other bytes where the signature belongs.
  for (const std::string& bytes : {cfb.substr(0, 75), wrong, std::string(1000, 'x') + cfb.substr(0, 75)}) {
    TMemoryStream stream(std::string(1000, 'y') + bytes);
    stream.SetPosition(1000);
    TOle2File allowed(stream, true);
    EXPECT_TRUE(allowed.NotOle2());
    // The caller may go on to read the bytes as another format, so the probe has to put the
    // position back.
    EXPECT_EQ(stream.GetPosition(), 1000);
    stream.SetPosition(1000);
    try {
      TOle2File refused(stream);
      ADD_FAILURE() << "opened";
    } catch (const EDudiDurException& e) {
      EXPECT_EQ(e.Message(), u"The file format is not xls 5 or up.");
    }
  }
}

TEST(Ole2File, header_difat_entries_after_the_last_fat_sector_add_a_sector_of_free_entries_each) {
  TMemoryStream stream(TCfbBuilder().Build(SampleEntries()).File);
  TOle2Header header(stream, false);
  // The header has 109 DIFAT slots and a 512-byte FAT sector holds 128 links of four bytes, which
  // makes 13952 entries. The sample's few dozen sectors would fit into a single FAT sector.
  EXPECT_EQ(TOle2FAT::CreateNew(header, &stream)->Count(), 109 * 128);
}

TEST(Ole2File, poisoned_links_fail_only_when_a_read_follows_them) {
  TCfbBuilder builder;
  const std::vector<TCfbEntry> entries{{u"A", Pattern(5000, 5)}, {u"B", Pattern(5000, 6)}, {u"Small", Pattern(200, 7)}};
  const TCfbLayout layout = builder.Build(entries);
  // File offset of a sector's link in the FAT, at four bytes a link.
  const auto fat_entry = [&](int32_t sector) { return builder.SectorOffset(layout.FatStart) + 4 * sector; };
  struct TCase {
    const char* What;
    int32_t Sector;  // the FAT entry changed
    int32_t Value;
    std::vector<std::pair<std::u16string, int>> Reads;  // stream, error (0 none)
  };
  // 5000 bytes take ten sectors of 512 bytes, so A runs from a to a + 9 and the entry at a + 9
  // ends its chain.
  const int32_t a = layout.StartOf[0], b = layout.StartOf[1];
  const std::vector<TCase> cases{
      // B's first link now shares A's second sector's target; the later entry is the poisoned one.
      {"two entries on one sector", b, a + 2, {{u"A", 0}, {u"B", kFileInvalid}, {u"Small", 0}}},
      // A's last entry points at the first directory sector: poisoned although no byte lies behind it.
      {"directory start", a + 9, layout.DirStart, {{u"A", kFileInvalid}, {u"B", 0}}},
      {"beyond the table", a + 3, 1 << 20, {{u"A", kFileInvalid}, {u"B", 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::string bytes = layout.File;
    TCfbBuilder::Set32(bytes, fat_entry(c.Sector), c.Value);
    TMemoryStream stream(bytes);
    // Opening succeeds in each case, and the streams that avoid the altered link still read in
    // full.
    TOle2File file(stream);
    for (const auto& [name, error] : c.Reads) {
      file.SelectStream(name);
      std::string target(static_cast<size_t>(file.Length()), '\0');
      if (error == 0)
        EXPECT_EQ(file.Read(reinterpret_cast<uint8_t*>(target.data()), file.Length()), file.Length());
      else
        ExpectRaised([&] { file.Read(reinterpret_cast<uint8_t*>(target.data()), file.Length()); }, error);
    }
  }
}

TEST(Ole2File, name_lengths_outside_two_to_sixty_four_read_as_empty_names) {
  TCfbBuilder builder;
  const TCfbLayout layout = builder.Build({{u"Workbook", Pattern(100, 1)}});
  for (int length : {0, 1, 65}) {
    std::string bytes = layout.File;
    // Entry 1 of the directory begins 128 bytes in, after the root, and its name length is at
    // offset 64. The length counts bytes including the two-byte terminator. The entry stays
    // listed, under an empty name.
    bytes[builder.SectorOffset(layout.DirStart) + 128 + 64] = static_cast<char>(length);
    TMemoryStream stream(bytes);
    TOle2File file(stream);
    EXPECT_EQ(file.ListStreams(), std::vector<std::u16string>{Path({u"Root Entry", u""})}) << length;
  }
}

TEST(Ole2File, overwrite_patches_the_file_in_place_also_across_a_sector_end) {
  TCfbBuilder builder;
  const TCfbLayout layout = builder.Build({{u"Large", Pattern(5000, 1)}, {u"Small", Pattern(600, 2)}});
  TMemoryStream stream(layout.File);
  const std::string patch = "ABCDEFGH";
  const auto* bytes = reinterpret_cast<const uint8_t*>(patch.data());
  {
    TOle2File file(stream);
    for (const std::u16string name : {u"Large", u"Small"}) {
      file.SelectStream(name);
      file.SetPosition(100);
      file.OverWrite(bytes, 8);
      // OverWrite leaves the position at the start of the patch instead of moving behind it.
      EXPECT_EQ(file.Position(), 100);
      // Bytes 508 to 515 cross offset 512, which ends a sector in Large and a mini sector in
      // Small, so the patch has to be split over two places.
      file.SetPosition(508);
      file.OverWrite(bytes, 8);
    }
  }
  stream.SetPosition(0);
  TOle2File reread(stream);
  std::string large = Pattern(5000, 1);
  large.replace(100, 8, patch).replace(508, 8, patch);
  EXPECT_EQ(ReadAllOf(reread, u"Large"), large);
  std::string small = Pattern(600, 2);
  small.replace(100, 8, patch).replace(508, 8, patch);
  EXPECT_EQ(ReadAllOf(reread, u"Small"), small);
  // Patching must not append or move sectors.
  EXPECT_EQ(stream.Data().size(), layout.File.size());
}

TEST(Ole2File, hostile_headers_and_trees_are_refused_at_once) {
  TCfbBuilder builder;
  std::vector<TCfbEntry> many;
  // Names run from S10000 to S12999. Their equal length leaves the digits to decide the order.
  for (int i = 0; i < 3000; ++i) many.push_back({u"S" + UTF8ToString(std::to_string(10000 + i)), "x"});
  const TCfbLayout deep = builder.Build(many);
  const TCfbLayout sample = builder.Build(SampleEntries());
  const size_t dir = builder.SectorOffset(sample.DirStart);
  struct TCase {
    const char* What;
    size_t Offset;
    int64_t Value;
  };
  const std::vector<TCase> at_open{
      {"FAT sector count", 44, 0x7FFFFFFF}, {"DIFAT sector count", 72, 100000},
      {"mini FAT sector count", 64, 0x40000000}, {"sector shift", 30, 20},
      {"directory start outside the file", 48, 1 << 24}};
  for (const TCase& c : at_open) {
    SCOPED_TRACE(c.What);
    std::string bytes = sample.File;
    // The shift is a two-byte field with the mini sector shift right behind it; Set32 would
    // overwrite both.
    if (c.Offset == 30)
      bytes[30] = static_cast<char>(c.Value);
    else
      TCfbBuilder::Set32(bytes, c.Offset, c.Value);
    TMemoryStream stream(bytes);
    ExpectRaised([&] { TOle2File file(stream); }, kFileInvalid);
  }
  struct TWalkCase {
    const char* What;
    size_t Offset;
    int32_t Value;
    std::u16string Path;  // a path whose search meets the link
  };
  // Entries are 128 bytes long with the left, right and child links at 68, 72 and 76. Entry 1 is
  // Workbook, 3 is Sub and 4 is Inner. Each search goes for a missing name, so it cannot end
  // before it meets the loop.
  const std::vector<TWalkCase> on_walk{
      {"right link back to itself", dir + 128 + 72, 1, Path({u"Root Entry", u"Missing"})},
      {"child link back to the root", dir + 3 * 128 + 76, 0, Path({u"Root Entry", u"Sub", u"Missing"})},
      {"left link to an ancestor", dir + 4 * 128 + 68, 3, Path({u"Root Entry", u"Sub", u"Missing"})}};
  for (const TWalkCase& c : on_walk) {
    SCOPED_TRACE(c.What);
    std::string bytes = sample.File;
    TCfbBuilder::Set32(bytes, c.Offset, c.Value);
    TMemoryStream stream(bytes);
    TOle2File file(stream);
    ExpectRaised([&] { file.ListStreams(); }, kFileInvalid);
    // The flag that turns a missing name into false does not cover a damaged tree, which still
    // raises.
    ExpectRaised([&] { file.SelectStream(c.Path, true); }, kFileInvalid);
  }
  std::string huge = sample.File;
  // Offset 120 of an entry holds the stream size. Selection already refuses it, before a caller
  // could size a buffer from Length().
  TCfbBuilder::Set32(huge, dir + 128 + 120, 0x7FFFFFF0);
  TMemoryStream huge_stream(huge);
  TOle2File huge_file(huge_stream);
  ExpectRaised([&] { huge_file.SelectStream(u"Workbook"); }, kFileInvalid);

  // A chain of 3000 siblings is walked without recursion.
  TMemoryStream deep_stream(deep.File);
  TOle2File deep_file(deep_stream);
  EXPECT_EQ(deep_file.ListStreams().size(), 3000u);
  EXPECT_TRUE(deep_file.SelectStream(Path({u"Root Entry", u"S12999"})));
}
