/*
 * Checks the cmap subtable classes and the table that holds them, mostly by writing an item to
 * bytes, reading them back and asking for glyphs again. SavedItem and Reread carry that round
 * trip, while tests that build their bytes with PutU16 and PutU32 exercise the reader apart from
 * the writer. The last two tests go through TttCmap, which finds subtables by platform and
 * encoding and reads them by format number. Expected sizes and positions are byte counts in the
 * big-endian OpenType layout.
 */
#include <gtest/gtest.h>

#include "TTFCmapTable.h"

namespace vl {
namespace {

std::string SavedItem(TCustomCMapItem& item) {
  TMemoryStream out;
  item.SaveToStream(out);
  return out.Data();
}

// Reads a written subtable back, the stream positioned after its format field.
template <typename T>
std::unique_ptr<T> Reread(const std::string& bytes) {
  auto item = std::make_unique<T>();
  TMemoryStream in(bytes);
  // The loaders begin behind the 16-bit format number; starting at 0 would shift the fields they
  // read by two bytes.
  in.SetPosition(2);
  item->LoadFromStream(in);
  return item;
}

uint16_t U16OfItem(const std::string& s, size_t at) { return GetU16(reinterpret_cast<const uint8_t*>(s.data() + at)); }

TEST(CmapFormat4, RunOfCodesWrittenAsArrayThenAsDelta) {
  TCMapItemFormat4 cmap;
  for (int32_t c = 0x41; c <= 0x5A; ++c) cmap.AddCharCode(c, c - 0x41 + 3);
  EXPECT_EQ(cmap.GetCount(), 1);
  const std::string first = SavedItem(cmap);
  // Header 14, four arrays over two segments 16, padding 2 and 26 glyph ids 52 make 84. The second
  // segment is the closing one, which GetCount leaves out.
  EXPECT_EQ(first.size(), 84u);
  EXPECT_EQ(U16OfItem(first, 2), 84);
  EXPECT_EQ(U16OfItem(first, 6), 4);   // segCountX2
  EXPECT_EQ(U16OfItem(first, 8), 4);   // searchRange
  EXPECT_EQ(U16OfItem(first, 10), 1);  // entrySelector
  EXPECT_EQ(U16OfItem(first, 12), 0);  // rangeShift
  // The offset counts from its own field: 2 bytes for this entry and 2 for the closing segment's
  // entry lead to the first glyph id.
  EXPECT_EQ(U16OfItem(first, 14 + 4 + 2 + 4 + 4), 4);  // idRangeOffset of the array segment
  auto back = Reread<TCMapItemFormat4>(first);
  EXPECT_EQ(back->CharacterCodeToGlyphIndex(0x5A), 28);
  const std::string second = SavedItem(*back);
  // Glyph minus code is constant over the run, so this save needs no glyph array: 84 - 52 = 32.
  // The delta is 3 - 0x41 = -62, which is 0xFFC2 modulo 65536.
  EXPECT_EQ(second.size(), 32u);
  EXPECT_EQ(back->GetItem(0)->Delta, 0xFFC2);
  EXPECT_EQ(back->GetItem(0)->RangeOffset, 0);
  auto third = Reread<TCMapItemFormat4>(second);
  for (int32_t c = 0x41; c <= 0x5A; ++c) EXPECT_EQ(third->CharacterCodeToGlyphIndex(c), c - 0x41 + 3);
}

TEST(CmapFormat4, EditingAndLookups) {
  TCMapItemFormat4 cmap;
  cmap.AddCharCode(0x41, 1);
  cmap.AddCharCode(0x43, 3);
  EXPECT_EQ(cmap.GetCount(), 2);
  // Filling the gap has to join both neighbours into the single segment 0x41-0x43.
  cmap.AddCharCode(0x42, 2);
  ASSERT_EQ(cmap.GetCount(), 1);
  EXPECT_EQ(cmap.GetItem(0)->StartCode, 0x41);
  EXPECT_EQ(cmap.GetItem(0)->EndCode, 0x43);
  // A code below 0x20 can be added, but it is gone after the round trip below.
  cmap.AddCharCode(0x1F, 9);
  EXPECT_EQ(cmap.GetGlyphIndex(0x44), -1);
  // A negative code gives 0, an uncovered one -1. Cutting 0x10041 to 16 bits would wrongly find
  // 0x41.
  EXPECT_EQ(cmap.CharacterCodeToGlyphIndex(-5), 0);
  EXPECT_EQ(cmap.CharacterCodeToGlyphIndex(0x10041), -1);
  auto back = Reread<TCMapItemFormat4>(SavedItem(cmap));
  EXPECT_EQ(back->CharacterCodeToGlyphIndex(0x1F), -1);
  EXPECT_EQ(back->CharacterCodeToGlyphIndex(0x42), 2);
  int32_t first = 0, last = 0;
  auto* wide = new TCMapItemFormat4Segment;
  wide->StartCode = 0x10;
  wide->EndCode = 0x40;
  TCMapItemFormat4 other;
  other.AddSegment(wide);
  other.CalcFirstAndLastChar(first, last);
  // The segment starts at 0x10, yet the first character is reported no lower than 0x20.
  EXPECT_EQ(first, 0x20);
  EXPECT_EQ(last, 0x40);
  EXPECT_EQ(other.CharacterCodeToGlyphIndex(0x30), 0x30);  // no array, delta 0
  auto* overlapping = new TCMapItemFormat4Segment;
  overlapping->StartCode = 0x40;
  overlapping->EndCode = 0x46;
  // 0x40 lies in both ranges, so the insertion is refused.
  EXPECT_FALSE(other.InsertSegment(overlapping));
}

TEST(CmapFormat4, SeparateCodesAndReverseMapping) {
  TCMapItemFormat4 cmap;
  cmap.AddCharCode(0x41, 5);
  cmap.AddCharCode(0x43, 5);
  cmap.AddCharCode(0x50, 6);
  const std::string bytes = SavedItem(cmap);
  EXPECT_EQ(U16OfItem(bytes, 6), 2 * 4);  // three array segments and the final one
  cmap.InitReverseMapping(10);
  std::vector<int32_t> codes;
  cmap.GlyphIndexToCharcode(5, codes);
  EXPECT_EQ(codes, (std::vector<int32_t>{0x41, 0x43}));
  codes.clear();
  cmap.GlyphIndexToCharcode(6, codes);
  EXPECT_EQ(codes, (std::vector<int32_t>{0x50}));
  TGlyphToCmapCodesMapping mapping;
  // Lists are indexed from the first requested glyph, so glyph 5 lands at 0.
  cmap.ExportMapping(mapping, 5, 6);
  EXPECT_EQ(mapping[0], (std::vector<int32_t>{0x41, 0x43}));
}

TEST(CmapFormat12, GroupsMapAndExport) {
  TCMapItemFormat12 cmap;
  cmap.AddGroup({0x41, 0x5A, 3});
  EXPECT_EQ(cmap.CharacterCodeToGlyphIndex(0x41), 3);
  EXPECT_EQ(cmap.CharacterCodeToGlyphIndex(0x5A), 28);
  EXPECT_EQ(cmap.CharacterCodeToGlyphIndex(0x40), 0);
  auto back = Reread<TCMapItemFormat12>(SavedItem(cmap));
  EXPECT_EQ(back->CharacterCodeToGlyphIndex(0x42), 4);
  TGlyphToCmapCodesMapping mapping;
  back->ExportMapping(mapping, 0, 5);
  EXPECT_EQ(mapping[5], (std::vector<int32_t>{0x43}));
  // A claimed group count beyond the bytes reads only what is there.
  std::string hostile = SavedItem(cmap);
  // Byte 12 is the top byte of the 32-bit group count, turning 1 into 0x7F000001.
  hostile[12] = '\x7F';
  EXPECT_EQ(Reread<TCMapItemFormat12>(hostile)->CharacterCodeToGlyphIndex(0x42), 4);
}

TEST(CmapSmallFormats, Format0And6And10) {
  TCMapItemFormat0 f0;
  f0.SetGlyphIndex(7, 65);
  const std::string bytes0 = SavedItem(f0);
  // A 6-byte header and one byte for each of 256 codes.
  EXPECT_EQ(bytes0.size(), 262u);
  auto back0 = Reread<TCMapItemFormat0>(bytes0);
  EXPECT_EQ(back0->CharacterCodeToGlyphIndex(65), 7);
  EXPECT_EQ(back0->CharacterCodeToGlyphIndex(256), 0);
  EXPECT_EQ(back0->CharacterCodeToGlyphIndex(-1), 0);
  TGlyphToCmapCodesMapping mapping;
  back0->ExportMapping(mapping, 0, 7);
  // Code 65 has glyph 7; the other 255 codes share glyph 0.
  EXPECT_EQ(mapping[0].size(), 255u);
  std::string six;
  // Format, length, language, first code 0x20, count 2, then glyphs 5 and 6: seven words, 14
  // bytes.
  for (uint16_t v : {6, 14, 0, 0x20, 2, 5, 6}) PutU16(six, v);
  auto f6 = Reread<TCMapItemFormat6>(six);
  EXPECT_EQ(f6->CharacterCodeToGlyphIndex(0x21), 6);
  EXPECT_EQ(f6->CharacterCodeToGlyphIndex(0x1F), 0);
  EXPECT_EQ(f6->CharacterCodeToGlyphIndex(0x22), 0);
  EXPECT_EQ(SavedItem(*f6), six);
  std::string ten;
  PutU16(ten, 10);
  PutU16(ten, 0);
  for (uint32_t v : {22u, 0u, 0x10000u, 1u}) PutU32(ten, v);
  PutU16(ten, 9);
  auto f10 = Reread<TCMapItemFormat10>(ten);
  const std::string tenAgain = SavedItem(*f10);
  EXPECT_EQ(tenAgain.size(), 22u);
  EXPECT_EQ(GetU32(reinterpret_cast<const uint8_t*>(tenAgain.data()) + 12), 0u);
}

// One-byte codes 0x41-0x43 through subheader 0, two-byte codes 0x8141-0x8142 through subheader 1.
TEST(CmapFormat2, OneByteCodesThroughSubheaderZeroTwoByteCodesThroughTheirHighByte) {
  std::string two;
  PutU16(two, 2);
  PutU16(two, static_cast<uint16_t>(6 + 512 + 16 + 2 * 5));
  PutU16(two, 0);
  // A key is the subheader index times 8, so lead byte 0x81 selects subheader 1.
  for (int i = 0; i < 256; ++i) PutU16(two, i == 0x81 ? 8 : 0);
  // firstCode, entryCount, idDelta, idRangeOffset (bytes from the field to the subheader's first glyph)
  for (uint16_t v : {0x41, 3, 0, 10, 0x41, 2, 100, 8}) PutU16(two, v);
  // Subheader 0 starts at the first glyph here, subheader 1 at the fourth: its field sits at byte
  // 14 of the subheaders, and 14 + 8 = 22 is three glyphs past their 16 bytes. Adding idDelta 100
  // turns 1 and 2 into 101 and 102.
  for (uint16_t g : {11, 12, 0, 1, 2}) PutU16(two, g);
  auto f2 = Reread<TCMapItemFormat2>(two);
  // 0x81 alone is a lead byte without a character, and 0x4141 has a high byte that belongs to
  // subheader 0, so both give 0.
  for (const auto& [code, glyph] : std::vector<std::pair<int32_t, int32_t>>{
           {0x41, 11}, {0x42, 12}, {0x43, 0}, {0x44, 0}, {0x40, 0}, {0x81, 0}, {0x8141, 101}, {0x8142, 102},
           {0x8143, 0}, {0x4141, 0}, {-1, 0}})
    EXPECT_EQ(f2->CharacterCodeToGlyphIndex(code), glyph) << std::hex << code;
  TGlyphToCmapCodesMapping mapping;
  f2->ExportMapping(mapping, 0, 102);
  ASSERT_EQ(mapping.size(), 103u);
  EXPECT_EQ(mapping[11], std::vector<int32_t>{0x41});
  EXPECT_EQ(mapping[12], std::vector<int32_t>{0x42});
  EXPECT_EQ(mapping[102], std::vector<int32_t>{0x8142});
  EXPECT_EQ(SavedItem(*f2), two);
}

TEST(CmapTable, ReadsFormatsAndBuildsSubtables) {
  TCharCodeGlyphIndexList list;
  // -1 and 0x10000 do not fit a 16-bit subtable and must leave no segment behind.
  for (int32_t code : {65, 66, 67, 70, -1, 0x10000, 8364, 300}) list.Add(code, code == 8364 ? 9 : code & 0xFF, 0);
  TttCmap cmap;
  cmap.Add_3_1_Map(list);
  cmap.Add_1_0_Map(list);
  auto* unicode = dynamic_cast<TCMapItemFormat4*>(cmap.FindCmap(3, 1));
  ASSERT_NE(unicode, nullptr);
  ASSERT_EQ(unicode->GetCount(), 4);  // 65-67, 70, 300, 8364
  EXPECT_EQ(unicode->GetItem(0)->EndCode, 67);
  EXPECT_EQ(unicode->GetItem(1)->StartCode, 70);
  TCustomCMapItem* mac = cmap.FindCmap(1, 0);
  // 8364 is the euro sign U+20AC, which Mac Roman holds at 219.
  EXPECT_EQ(mac->CharacterCodeToGlyphIndex(219), 9);
  EXPECT_EQ(mac->CharacterCodeToGlyphIndex(65), 65);
  TMemoryStream out;
  cmap.SaveToStream(out);
  TttCmap back;
  out.SetPosition(0);
  back.LoadFromStream(out);
  EXPECT_EQ(back.GetCount(), 2);
  // The Windows subtable was added first, but after the round trip the records are ordered by
  // platform.
  EXPECT_EQ(back.GetList(0)->FPlatformID, 1);
  EXPECT_EQ(back.GetGlyphIndex(70), 70);
  TttCmap empty;
  EXPECT_EQ(empty.GetGlyphIndex(65), -1);
}

TEST(CmapTable, UnknownFormatAndUnwritableSubtables) {
  std::string table;
  for (uint16_t v : {0, 1, 3, 1}) PutU16(table, v);
  // The 4-byte header and one 8-byte record put the subtable at 12.
  PutU32(table, 12);
  PutU16(table, 7);
  TttCmap cmap;
  TMemoryStream in(table);
  try {
    cmap.LoadFromStream(in);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Unbekannte CMAP Tabelle (Formatnummer: 7)");
  }
  // With this flag the unknown subtable is passed over instead of raising, leaving an empty list.
  cmap.FIgnoreErrors = true;
  in.SetPosition(0);
  cmap.LoadFromStream(in);
  EXPECT_EQ(cmap.GetCount(), 0);
  auto* f14 = new TCMapItemFormat14;
  f14->FPlatformID = 0;
  f14->FEncodingID = 5;
  cmap.AddCMap(f14);
  auto* f4 = new TCMapItemFormat4;
  f4->FPlatformID = 3;
  f4->FEncodingID = 1;
  f4->AddCharCode(0x41, 1);
  cmap.AddCMap(f4);
  TMemoryStream out;
  cmap.SaveToStream(out);
  // The record count is 1 although two items were added: the format 14 item gets no record.
  EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(out.Data().data()) + 2), 1);
}

}  // namespace
}  // namespace vl
