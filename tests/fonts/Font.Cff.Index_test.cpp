/*
 * Checks the INDEX structures of a CFF table on small byte strings written out by hand. The first
 * tests write indexes to a memory stream and read them back, comparing exact bytes, stream
 * positions and counts, so an error in the offset arithmetic shows as a wrong byte. Others feed
 * damaged offsets to see which loads fail and which continue with empty items. The rest cover
 * string identifiers, the subroutine bias and the glyph list, which a CharStrings index fills
 * while it loads.
 */
#include "Font.Cff.Index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "CffTestSupport.h"
#include "Font.Cff.Tables.h"

using namespace vl;
using vl::test::Bytes;

namespace {

// A count of zero is the whole INDEX: neither an offset size nor an offset array follows, so
// reading and writing both stop after two bytes.
TEST(CffIndex, EmptyIndexLoadsAndWritesAsTwoBytes) {
  TMemoryStream in(Bytes({0, 0}));
  TCffSubrIndex index;
  ASSERT_TRUE(index.LoadFromStream(in));
  EXPECT_EQ(index.GetCount(), 0);
  EXPECT_EQ(in.GetPosition(), 2);
  EXPECT_EQ(index.GetByteSize(), 2);
  TMemoryStream out;
  index.SaveToStream(out);
  EXPECT_EQ(out.Data(), Bytes({0, 0}));
}

// Offsets count from 1, so a single item of n bytes ends at offset n + 1. An item of 254 bytes
// gives 255 and fits one byte; one more byte gives 256 and needs two.
TEST(CffIndex, OffsetSizeFollowsTheLastOffset) {
  const std::pair<uint32_t, int> cases[] = {{255, 1}, {256, 2}, {65535, 2}, {65536, 3}, {16777215, 3}, {16777216, 4}};
  for (const auto& [last_offset, off_size] : cases) {
    TCffSubrIndex index;
    index.SetCount(1);
    index.GetSubRoutine(0)->SetSize(last_offset - 1);
    index.ComputeOffsets();
    EXPECT_EQ(index.ComputeOffsetSize(), off_size) << last_offset;
    // Count and offSize take 3 bytes, then come two offsets and the data. For a last offset of 256
    // that is 3 + 4 + 255 = 262.
    EXPECT_EQ(index.GetIndexDataByteSize(), 3 + 2 * off_size + static_cast<int32_t>(last_offset) - 1);
  }
}

TEST(CffIndex, SubroutinesRoundTripAndLoadFromTheirOffsets) {
  TCffSubrIndex index;
  index.SetCount(3);
  index.GetSubRoutine(0)->Data() = "ab";
  index.GetSubRoutine(2)->Data() = "cde";
  TMemoryStream out;
  index.SaveToStream(out);
  // Count 3, offSize 1, then four offsets for three items. The empty middle item shows as the
  // repeated offset 3.
  EXPECT_EQ(out.Data(), Bytes({0, 3, 1, 1, 3, 3, 6, 'a', 'b', 'c', 'd', 'e'}));
  out.Data() += "X";  // a byte behind the INDEX
  // From a stream of its own, and from a font's loaded bytes, which the items view.
  auto bytes = std::make_shared<TCffLoadedBytes>(out.Data().size());
  std::memcpy(bytes->Data(), out.Data().data(), out.Data().size());
  TCffLoadedStream font_bytes(bytes, static_cast<int64_t>(bytes->Size()));
  for (TStream* source : {static_cast<TStream*>(&out), static_cast<TStream*>(&font_bytes)}) {
    // Saving left the memory stream at its end, so it has to be rewound before it can be read.
    source->SetPosition(0);
    TCffSubrIndex loaded;
    ASSERT_TRUE(loaded.LoadFromStream(*source));
    // 2 + 1 + 4 + 5 bytes: the load ends right behind the item data and leaves the extra byte
    // unread.
    EXPECT_EQ(source->GetPosition(), 12);
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(loaded.GetItemData(2), "cde");
    EXPECT_EQ(loaded.GetSubRoutine(0)->Data(), "ab");
    EXPECT_EQ(loaded.GetSubRoutine(1)->Data(), "");
    EXPECT_EQ(loaded.GetSubRoutine(2)->Data(), "cde");
    EXPECT_THROW(loaded.GetSubRoutine(3), EListError);
    // A subroutine changed through its stream is what is written.
    loaded.GetSubRoutine(1)->Data() = "f";
    TMemoryStream again;
    loaded.SaveToStream(again);
    // Filling the empty item moves the offsets behind it by one, from 1 3 3 6 to 1 3 4 7, while
    // its neighbours keep their bytes.
    EXPECT_EQ(again.Data(), Bytes({0, 3, 1, 1, 3, 4, 7, 'a', 'b', 'f', 'c', 'd', 'e'}));
  }
}

TEST(CffIndex, OffsetReachingTheStreamEndFailsTheLoad) {
  // count 1, offSize 1, offsets 1 and 3: offset + position behind offSize (3) equals the size (6).
  TMemoryStream reaching(Bytes({0, 1, 1, 1, 3, 'a'}));
  EXPECT_FALSE(TCffSubrIndex().LoadFromStream(reaching));
  // One less in the last offset is enough: 2 + 3 = 5 lies below the size of 6.
  TMemoryStream inside(Bytes({0, 1, 1, 1, 2, 'a'}));
  EXPECT_TRUE(TCffSubrIndex().LoadFromStream(inside));
  // An offset array longer than the data fails before anything is allocated for it.
  TMemoryStream huge(Bytes({0xFF, 0xFF, 4, 0, 0, 0, 1}));
  EXPECT_FALSE(TCffSubrIndex().LoadFromStream(huge));
  // So does an offset size outside 1 to 4, whose offsets no data holds.
  TMemoryStream no_offsets(Bytes({0xFF, 0xFF, 0, 0, 0}));
  EXPECT_FALSE(TCffSubrIndex().LoadFromStream(no_offsets));
}

// The limit applies on loading: both names are written, but one of 2048 characters is dropped when
// read back, while 2047 are kept. The name behind it must still be found, so the last item is
// "Next" in either case.
TEST(CffIndex, NameItemOf2048BytesIsSkipped) {
  for (const int size : {2047, 2048}) {
    TCffNameIndex names;
    names.Add(UnicodeString(static_cast<size_t>(size), u'x'));
    names.Add(u"Next");
    TMemoryStream out;
    names.SaveToStream(out);
    out.Data() += "X";
    out.SetPosition(0);
    TCffNameIndex loaded;
    ASSERT_TRUE(loaded.LoadFromStream(out));
    ASSERT_EQ(loaded.GetCount(), size == 2047 ? 2 : 1);
    EXPECT_EQ(loaded.GetFontName(loaded.GetCount() - 1), u"Next");
  }
}

// SIDs 0 to 390 name the standard strings, so the first custom string gets 391. Adding a standard
// name returns its fixed SID and stores nothing, and adding a custom name twice returns the first
// SID, which leaves two stored strings after four calls. SIDs outside the known range give an
// empty string, and the lookup of standard names is case-sensitive.
TEST(CffStrings, StandardAndCustomSids) {
  EXPECT_EQ(CffStandardString(1), "space");
  EXPECT_EQ(CffStandardString(34), "A");
  EXPECT_EQ(CffStandardString(390), "Semibold");
  EXPECT_EQ(CffStandardEncodingCode(34), 65);
  EXPECT_EQ(StandardEncodingGlyphName(0xE1), "AE");
  EXPECT_EQ(StandardEncodingGlyphName(0x80), ".notdef");
  TCffStringIndex strings;
  EXPECT_EQ(strings.AddString(u"space"), 1);
  EXPECT_EQ(strings.AddString(u"Custom"), 391);
  EXPECT_EQ(strings.AddString(u"Other"), 392);
  EXPECT_EQ(strings.AddString(u"Custom"), 391);
  EXPECT_EQ(strings.GetCount(), 2);
  EXPECT_EQ(strings.GetCffString(392), u"Other");
  EXPECT_EQ(strings.GetCffString(393), u"");
  EXPECT_EQ(strings.GetCffString(-1), u"");
  EXPECT_EQ(TCffStringIndex::IndexOfCffStdString(u"Space"), -1);
}

// Pairs of counts on both sides of each limit, since the bias changes exactly at 1240 and at 33900
// subroutines.
TEST(CffIndex, SubroutineBias) {
  EXPECT_EQ(CffSubrBias(1239), 107);
  EXPECT_EQ(CffSubrBias(1240), 1131);
  EXPECT_EQ(CffSubrBias(33899), 1131);
  EXPECT_EQ(CffSubrBias(33900), 32768);
}

TEST(CffGlyphList, NamesSupplementsAndCodes) {
  TCffCharsetList list;
  TCffCharSetEntry* unset = list.Add();
  TCffCharSetEntry* semibold = list.Add();
  semibold->FSID = 390;
  EXPECT_EQ(unset->GetCharname(), u"");
  EXPECT_EQ(semibold->GetCharname(), u"Semibold");

  list.AddSupplementalCharCode(390, 200);
  list.AddSupplementalCharCode(77, 201);  // no glyph has SID 77
  EXPECT_EQ(list.GetNumberOfSupplementalEncodings(), 1);
  // The -5 values are markers: an index past the last supplement must leave both output arguments
  // untouched.
  int32_t sid = -5, code = -5;
  list.GetSupplementalCode(1, sid, code);
  EXPECT_EQ(sid, -5);
  list.GetSupplementalCode(0, sid, code);
  EXPECT_EQ(sid, 390);
  EXPECT_EQ(code, 200);
  try {
    semibold->GetSupplementalCharCode(1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"error in GetSupplementalCharCode: 1 - 1");
  }

  // A code has to fit one byte: 255 is the largest that survives the repair, and 256 is reset to
  // 0, meaning unencoded.
  unset->FCharCode = 255;
  semibold->FCharCode = 256;
  list.RepairCharcodes();
  EXPECT_EQ(unset->FCharCode, 255);
  EXPECT_EQ(semibold->FCharCode, 0);
}

// Six entries go in and five come out, because of the two with SID 0 only one remains, at the
// front and with code 0. Then come the encoded glyphs by code, 65 before 66, and last the
// unencoded SIDs 3 and 5, although 5 was added first.
TEST(CffGlyphList, SortByCharCodePutsNotdefFirstAndUnencodedLast) {
  TCffCharsetList list;
  const std::pair<uint16_t, int32_t> glyphs[] = {{5, 0}, {0, 0}, {7, 66}, {0, 3}, {9, 65}, {3, 0}};
  for (const auto& [sid, code] : glyphs) {
    TCffCharSetEntry* e = list.Add();
    e->FSID = sid;
    e->FCharCode = code;
  }
  list.SortByCharCode();
  std::vector<uint16_t> sids;
  for (int32_t i = 0; i < list.GetCount(); ++i) sids.push_back(list.GetCharsetEntry(i)->FSID);
  EXPECT_EQ(sids, (std::vector<uint16_t>{0, 9, 7, 3, 5}));
  EXPECT_EQ(list.GetCharsetEntry(0)->FCharCode, 0);
}

// The bad offset is both the end of item 1 and the start of item 2, so these two become empty
// while item 0 keeps its byte. The load still succeeds with three entries, which keeps glyph
// numbers in step with the count in the data.
TEST(CffCharStrings, OffsetsFailingTheBoundsCheckGiveEmptyCharstrings) {
  // Three items; the third offset points far outside the data.
  TMemoryStream in(Bytes({0, 3, 1, 1, 2, 0x7F, 4, 14, 14, 14, 0}));
  TCffCharsetList list;
  // The index is given the list and fills it during the load, so the results are read from the
  // list.
  TCffCharStringsIndex index(&list);
  ASSERT_TRUE(index.LoadFromStream(in));
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetCharString(0)->Data(), Bytes({14}));
  EXPECT_EQ(list.GetCharString(1)->GetSize(), 0);
  EXPECT_EQ(list.GetCharString(2)->GetSize(), 0);
}

}  // namespace
