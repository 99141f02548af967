/*
 * Checks how the CFF charset, encoding and FDSelect tables are read from hand-made bytes and
 * written back in the format expected for the data. Charset and encoding objects work on a
 * TCffCharsetList handed to them by pointer, so a test sets SIDs and codes in the list, saves
 * through the object, and looks for loaded results in the list again. FDSelect stands alone and
 * holds its own indices. Where the same list is saved and reloaded, its codes are zeroed in
 * between, so that stale values cannot pass for loaded ones.
 */
#include "Font.Cff.Charset.h"

#include <gtest/gtest.h>

#include "CffTestSupport.h"
#include "Font.Cff.Tables.h"

using namespace vl;
using vl::test::Bytes;

namespace {

void AddGlyphs(TCffCharsetList& list, int32_t count) {
  for (int32_t i = 0; i < count; ++i) list.Add();
}

// Each save made through here also checks that the size computed beforehand equals the bytes
// written.
std::string SavedCharset(const TCffCharSetData& data) {
  TMemoryStream out;
  data.SaveToStream(out);
  EXPECT_EQ(data.GetByteSize(), static_cast<int32_t>(out.GetSize()));
  return out.Data();
}

// Glyph 0 is not stored in a charset, so 3 glyphs leave room for two SIDs, while nLeft 2 describes
// three. Format 1 shortens the range; format 2 raises an exception.
TEST(CffCharset, RangeOneGlyphTooLong) {
  {
    TCffCharsetList list;
    AddGlyphs(list, 3);
    TCffCharSetData data(&list);
    TMemoryStream in(Bytes({1, 0, 10, 2}));  // first SID 10, nLeft 2 for 2 glyphs: cut to 1
    data.LoadFromStream(in, 3);
    EXPECT_EQ(data.GetCharsetSID(1), 10);
    EXPECT_EQ(data.GetCharsetSID(2), 11);
  }
  TCffCharsetList list;
  AddGlyphs(list, 3);
  TCffCharSetData data(&list);
  // The same range in format 2, where nLeft takes two bytes. It would fill glyphs 1, 2 and 3, and
  // the message names index 3, the first one outside the list.
  TMemoryStream in(Bytes({2, 0, 10, 0, 2}));
  try {
    data.LoadFromStream(in, 3);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Charset SID out of range: 3");
  }
}

TEST(CffCharset, PredefinedAndEmpty) {
  TCffCharSet glyphs;
  TMemoryStream no_charstrings(Bytes({0, 0, 0, 0}));  // a format 0 charset at offset 3
  // Even without charstrings the set ends up with one entry, .notdef.
  glyphs.LoadFromStream(no_charstrings, 3, 0, 0);
  ASSERT_EQ(glyphs.GetCount(), 1);
  EXPECT_EQ(glyphs.GetCharName(0), u".notdef");

  for (const int32_t predefined : {0, 1}) {
    TCffCharsetList list;
    AddGlyphs(list, 3);
    TCffCharSetData data(&list);
    // Predefined charset 0 gives a glyph the SID equal to its index, so glyph 2 gets SID 2,
    // exclam.
    data.LoadDefaultCharSet(predefined, 3);
    EXPECT_EQ(data.GetCharsetSID(2), predefined == 0 ? 2 : 0xFFFF);
    EXPECT_EQ(data.GetCharsetName(2), predefined == 0 ? u"exclam" : u"");
  }
}

TEST(CffCharset, FormatChoice) {
  TCffCharsetList list;
  AddGlyphs(list, 501);
  TCffCharSetData data(&list);
  for (int32_t gid = 0; gid < 501; ++gid) data.SetCharsetSID(gid, static_cast<uint16_t>(gid));
  int32_t ranges = 0, format = 0;
  data.ComputeFormat(ranges, format);
  EXPECT_EQ(format, 2);
  EXPECT_EQ(ranges, 1);
  // One range starts at SID 1 and covers 500 glyphs, so nLeft is 499, or 1 * 256 + 243. Format 1
  // holds at most 255 in nLeft and would need two ranges, 7 bytes against 5 here.
  EXPECT_EQ(SavedCharset(data), Bytes({2, 0, 1, 1, 243}));

  // Scattered SIDs are written one by one; the saved data loads back.
  for (int32_t gid = 1; gid < 501; ++gid) data.SetCharsetSID(gid, static_cast<uint16_t>(gid * 3));
  const std::string scattered = SavedCharset(data);
  // Steps of 3 leave no two SIDs adjacent, so format 0 is shortest: one format byte plus 500 SIDs
  // of two bytes.
  EXPECT_EQ(scattered.size(), 1001u);
  TCffCharsetList reloaded;
  AddGlyphs(reloaded, 501);
  TCffCharSetData reread(&reloaded);
  TMemoryStream in(scattered);
  reread.LoadFromStream(in, 501);
  EXPECT_EQ(reread.GetCharsetSID(500), 1500);

  // Short runs go to format 1.
  for (int32_t gid = 1; gid < 501; ++gid) data.SetCharsetSID(gid, static_cast<uint16_t>(gid + gid / 10 * 5));
  data.ComputeFormat(ranges, format);
  EXPECT_EQ(format, 1);
  EXPECT_EQ(ranges, 51);
  TMemoryStream runs(SavedCharset(data));
  reread.LoadFromStream(runs, 501);
  EXPECT_EQ(reread.GetCharsetSID(500), 750);
  EXPECT_EQ(reread.GetCharsetSID(19), 24);
}

TEST(CffEncoding, StandardCodesAreNotWritten) {
  TCffCharsetList list;
  for (const uint16_t sid : {0, 34, 35, 200}) list.Add()->FSID = sid;
  TCffTopDictEncoding encoding(&list);
  TMemoryStream none;
  // Offset 0 selects the Standard encoding, so the empty stream is enough. SID 34 is the letter A
  // and gets code 65.
  encoding.LoadFromStream(none, 0);
  EXPECT_EQ(list.GetCharCode(1), 65);
  EXPECT_EQ(list.GetCharCode(3), 3);  // SIDs past the table get their GID
  EXPECT_EQ(encoding.GetByteSize(), 0);
  EXPECT_EQ(encoding.GetEncodingType(), TCffFontEncodingType::cffEtStandard);

  // One code that departs from the standard, 70 instead of 66 for B, makes the whole encoding
  // user-defined.
  list.GetCharsetEntry(2)->FCharCode = 70;
  TMemoryStream out;
  encoding.SaveToStream(out);
  EXPECT_EQ(encoding.GetEncodingType(), TCffFontEncodingType::cffEtUserDefined);
  EXPECT_EQ(static_cast<int32_t>(out.GetSize()), encoding.GetByteSize());
  TMemoryStream at_offset("..." + out.Data());  // a user-defined encoding lies at an offset above 1
  for (int32_t gid = 1; gid < 4; ++gid) list.GetCharsetEntry(gid)->FCharCode = 0;
  encoding.LoadFromStream(at_offset, 3);
  EXPECT_EQ(list.GetCharCode(2), 70);
  EXPECT_EQ(list.GetCharCode(1), 65);
}

TEST(CffEncoding, ManyRangesAreWrittenInFormat0) {
  TCffCharsetList list;
  AddGlyphs(list, 300);
  // Neighbouring codes differ by 2 or, at the wrap, by -253, never by 1, so no two glyphs share a
  // range. The range count reported for the 299 glyphs is still 255.
  for (int32_t gid = 1; gid < 300; ++gid) list.GetCharsetEntry(gid)->FCharCode = 1 + (gid * 2) % 255;
  TCffTopDictEncoding encoding(&list);
  int32_t ranges = 0, format = 0;
  encoding.CalcFormat(ranges, format);
  EXPECT_EQ(format, 0);
  EXPECT_EQ(ranges, 255);
  TMemoryStream out;
  encoding.SaveToStream(out);
  // A format byte, a count byte and 255 codes.
  EXPECT_EQ(out.GetSize(), 257);
  EXPECT_EQ(static_cast<uint8_t>(out.Data()[1]), 255);
}

TEST(CffEncoding, SupplementsForceFormat1) {
  TCffCharsetList list;
  for (const uint16_t sid : {0, 34, 35}) list.Add()->FSID = sid;
  list.GetCharsetEntry(1)->FCharCode = 10;
  list.GetCharsetEntry(2)->FCharCode = 11;
  list.AddSupplementalCharCode(35, 200);
  TCffTopDictEncoding encoding(&list);
  TMemoryStream out;
  encoding.SaveToStream(out);
  // 0x81 is format 1 with the high bit set for supplements. One range follows, code 10 with nLeft
  // 1, then one supplement, code 200 for SID 35. The supplement names its glyph by SID, not by
  // index.
  EXPECT_EQ(out.Data(), Bytes({0x81, 1, 10, 1, 1, 200, 0, 35}));
  EXPECT_EQ(encoding.GetByteSize(), 8);
  // The old supplement must go, or the last check would find it without any loading.
  list.RemoveSupplementEncoding();
  for (int32_t gid = 1; gid < 3; ++gid) list.GetCharsetEntry(gid)->FCharCode = 0;
  TMemoryStream at_offset("..." + out.Data());
  encoding.LoadFromStream(at_offset, 3);
  EXPECT_EQ(list.GetCharCode(2), 11);
  EXPECT_EQ(list.GetCharsetEntry(2)->GetSupplementalCharCode(0), 200);
}

TEST(CffFdSelect, FormatChoiceAndLoad) {
  TCffFdSelect select;
  select.SetCount(5);
  for (int32_t gid = 2; gid < 5; ++gid) select.SetFontDictIndex(gid, 1);
  TMemoryStream small;
  select.SaveToStream(small, 5);
  // Format 0 takes 6 bytes for 5 glyphs, while format 3 would take 11 for the two ranges.
  EXPECT_EQ(small.Data(), Bytes({0, 0, 0, 1, 1, 1}));

  // Growing keeps the indices already set: glyphs 2 to 4 are not assigned again, yet the second
  // range below starts at 2.
  select.SetCount(100);
  for (int32_t gid = 5; gid < 100; ++gid) select.SetFontDictIndex(gid, 1);
  TMemoryStream runs;
  select.SaveToStream(runs, 100);
  // Format 3 with two ranges, glyph 0 on FD 0 and glyph 2 on FD 1, closed by the sentinel 100.
  // Format 0 would need 101 bytes.
  EXPECT_EQ(runs.Data(), Bytes({3, 0, 2, 0, 0, 0, 0, 2, 1, 0, 100}));
  EXPECT_EQ(select.GetByteSize(100), 11);
  runs.SetPosition(0);
  TCffFdSelect loaded;
  loaded.LoadFromStream(runs, 100);
  EXPECT_EQ(loaded.GetFontDictIndex(1), 0);
  EXPECT_EQ(loaded.GetFontDictIndex(2), 1);
  EXPECT_EQ(loaded.GetFontDictIndex(99), 1);
  // An index outside the glyphs on either side yields FD 0 instead of failing.
  EXPECT_EQ(loaded.GetFontDictIndex(-1), 0);
  EXPECT_EQ(loaded.GetFontDictIndex(100), 0);
}

TEST(CffFdSelect, RangesOutOfOrder) {
  // Range firsts 3, 1, 4 and sentinel 6: glyphs 1 to 3 get FD 0, then 1 to 4 FD 2, then 4 and 5 FD 3.
  TMemoryStream data(Bytes({3, 0, 3, 0, 3, 1, 0, 1, 2, 0, 4, 3, 0, 6}));
  TCffFdSelect select;
  select.LoadFromStream(data, 6);
  // Glyph 0 lies in no range and stays at 0. Glyph 4 is reached by the second and third range, and
  // the later one wins.
  const int32_t expected[] = {0, 2, 2, 2, 3, 3};
  for (int32_t gid = 0; gid < 6; ++gid) EXPECT_EQ(select.GetFontDictIndex(gid), expected[gid]) << gid;

  // Ranges that jump back and forth over all glyphs again and again: the last range holds.
  std::string many = Bytes({3, 0xFF, 0xFE});
  // Each pass adds two ranges, one from glyph 0xFFFE and one from glyph 0, to make 0xFFFE in all.
  // A loader that wrote every range in full would make billions of assignments.
  for (int32_t r = 0; r < 0xFFFE; r += 2) many += Bytes({0xFF, 0xFE, 1, 0, 0, static_cast<uint8_t>(2 + r % 7)});
  many += Bytes({0xFF, 0xFF});
  TMemoryStream many_data(many);
  TCffFdSelect jumping;
  jumping.LoadFromStream(many_data, 0xFFFF);
  // The last pass has r = 0xFFFC, whose remainder by 7 is 5, so FD 7 holds from glyph 0 up to the
  // sentinel.
  for (const int32_t gid : {0, 1, 0xFFFE}) EXPECT_EQ(jumping.GetFontDictIndex(gid), 2 + 0xFFFC % 7) << gid;
}

}  // namespace
