/*
 * Exercises the wrapper that reads, repairs, subsets, edits and writes TrueType files. The tests
 * build a small font in memory, turn it into bytes with SavedFont and read bytes back with
 * LoadFont, so writer and reader check one another. Where an unusual or broken file is wanted,
 * RawFont or an edit of the saved bytes supplies it. The repair, subset and editing tests change
 * tables through the wrapper and look at the getters, some reloading at the end to show that the
 * result survives a save. The Type 1 check needs an installed font for its second half.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Font.Cff.h"
#include "FontFixtures.h"

namespace vl {
namespace {

using test::BuildFont;
using test::LoadFont;
using test::RawFont;
using test::SavedFont;
using test::WithTableLast;

// The header fields of a saved font, with its table records in file order. Checksums and lengths
// of the records are left out, as the tests here compare tags, offsets and the search fields.
struct Directory {
  uint16_t count, searchRange, entrySelector, rangeShift;
  std::vector<std::pair<uint32_t, uint32_t>> tagsAndOffsets;
};

// Skips the four version bytes, then reads four big-endian words. The records start at byte 12 and
// take 16 bytes each: tag, checksum, offset, length, so the offset of record i is at 12 + 16 * i +
// 8. The caller must pass a complete font, since the count is taken from the bytes and nothing is
// checked against their size.
Directory ReadDirectory(const std::string& bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  Directory d{GetU16(p + 4), GetU16(p + 6), GetU16(p + 8), GetU16(p + 10), {}};
  for (int i = 0; i < d.count; ++i) d.tagsAndOffsets.emplace_back(GetU32(p + 12 + 16 * i), GetU32(p + 12 + 16 * i + 8));
  return d;
}

TEST(SfntFile, SearchFieldsForTableCounts) {
  // With p the largest power of two not above the count, searchRange is 16 * p, entrySelector is
  // log2(p) and rangeShift is 16 * count - searchRange. For 9 tables p is 8, giving 128, 3 and 144
  // - 128 = 16. The cases 16 and 17 lie on both sides of the point where rangeShift stops being
  // zero.
  const std::tuple<int, uint16_t, uint16_t, uint16_t> cases[] = {
      {1, 16, 0, 0}, {9, 128, 3, 16}, {16, 256, 4, 0}, {17, 256, 4, 16}};
  for (const auto& [count, range, selector, shift] : cases) {
    TTrueTypeSfntWrapper font;
    BuildFont(font, {test::SimpleGlyphBytes({{0, 0}, {100, 100}})});
    const std::string base = SavedFont(font);
    std::vector<std::pair<uint32_t, std::string>> extra;
    // The built font brings ten tables of its own, so only counts above ten need extras: 17 adds
    // seven, for k from 10 to 16. Adding k to the tag's number keeps the tags distinct.
    for (int k = 10; k < count; ++k) extra.emplace_back(MakeTag("zz00") + static_cast<uint32_t>(k), "data");
    TTrueTypeSfntWrapper loaded;
    LoadFont(loaded, base);
    if (!extra.empty()) {
      TTrueTypeSfntWrapper more;
      LoadFont(more, RawFont(0x00010000, extra));
      // Assign has to merge here: the tables already loaded must stay beside the new ones, or the
      // count would fall short of 16 and 17.
      loaded.Assign(more);
    }
    // Nine of the ten core tables. head is left out, so the case of one table ends with head alone
    // and the index k below cannot run past the list.
    const uint32_t removable[] = {MakeTag("post"), MakeTag("name"), MakeTag("OS/2"), MakeTag("cmap"), MakeTag("hmtx"),
                                  MakeTag("hhea"), MakeTag("maxp"), MakeTag("loca"), MakeTag("glyf")};
    for (int k = 0; loaded.GetTableCount() > count; ++k) loaded.RemoveTable(removable[k]);
    const Directory d = ReadDirectory(SavedFont(loaded));
    EXPECT_EQ(d.count, count);
    EXPECT_EQ(d.searchRange, range);
    EXPECT_EQ(d.entrySelector, selector);
    EXPECT_EQ(d.rangeShift, shift);
  }
}

TEST(SfntFile, SavedLayoutRanksAndChecksum) {
  TTrueTypeSfntWrapper font;
  BuildFont(font, {test::SimpleGlyphBytes({{0, 0}, {100, 100}})}, {0});
  TTrueTypeSfntWrapper extra;
  LoadFont(extra, RawFont(0x00010000, {{MakeTag("gasp"), "gasp"}, {MakeTag("zzzz"), "z"}}));
  font.Assign(extra);
  const std::string bytes = SavedFont(font);
  // The SFNT format has head's checkSumAdjustment chosen so that the 32-bit words of the whole
  // file add up to this constant. A byte changed or a table moved after the adjustment is computed
  // would break it.
  EXPECT_EQ(test::WholeSum(bytes), 0xB1B0AFBAu);
  Directory d = ReadDirectory(bytes);
  // Pairs compare by tag first, so this checks the order of the directory, which readers search by
  // tag. The sort that follows goes by offset instead and recovers the order in which the table
  // data lies in the file.
  EXPECT_TRUE(std::is_sorted(d.tagsAndOffsets.begin(), d.tagsAndOffsets.end()));
  std::sort(d.tagsAndOffsets.begin(), d.tagsAndOffsets.end(), [](auto a, auto b) { return a.second < b.second; });
  std::vector<UnicodeString> order;
  for (auto [tag, offset] : d.tagsAndOffsets) {
    EXPECT_EQ(offset % 4, 0u);
    order.push_back(TagToString(tag));
  }
  // The data follows a fixed ranking that differs from the tag order of the directory. Tables
  // without a place in that ranking, here gasp and zzzz, come after the ten core ones.
  EXPECT_EQ(order, (std::vector<UnicodeString>{u"head", u"hhea", u"maxp", u"OS/2", u"hmtx", u"cmap", u"loca", u"glyf",
                                               u"name", u"post", u"gasp", u"zzzz"}));
  TTrueTypeSfntWrapper cff;
  cff.Initialize(TOTFOutlineType::otfPostscript);
  cff.SetSfntVersion(MakeTag("OTTO"));
  // Only the place of the table matters in this part, so four arbitrary bytes stand for the
  // outlines. They are not a CFF font that could be parsed.
  cff.GetCFF()->GetDataStream().Data() = "cff!";
  d = ReadDirectory(SavedFont(cff));
  std::sort(d.tagsAndOffsets.begin(), d.tagsAndOffsets.end(), [](auto a, auto b) { return a.second < b.second; });
  std::vector<UnicodeString> cffOrder;
  for (auto [tag, offset] : d.tagsAndOffsets) cffOrder.push_back(TagToString(tag));
  // Postscript outlines use a ranking of their own: name, cmap and post move ahead of the
  // outlines, hmtx goes to the end, and neither loca nor glyf is written.
  EXPECT_EQ(cffOrder, (std::vector<UnicodeString>{u"head", u"hhea", u"maxp", u"OS/2", u"name", u"cmap", u"post", u"CFF ",
                                                  u"hmtx"}));
}

TEST(SfntFile, EmptyCoreTableTrueVersionAndCutTables) {
  TTrueTypeSfntWrapper font;
  BuildFont(font, {});
  // Leaves loca without a single offset. The table is still written, and the reloaded record
  // reports 100 bytes rather than none.
  font.GetLoca()->SetOffsetCount(0);
  const std::string bytes = SavedFont(font);
  TTrueTypeSfntWrapper back;
  LoadFont(back, bytes);
  EXPECT_EQ(back.GetLoca()->FLength, 100);
  std::string trueFont = bytes;
  // The version tag true is another accepted mark of TrueType outlines. Loading turns it into
  // 0x00010000, so a later save writes the number and not the tag.
  trueFont.replace(0, 4, "true");
  LoadFont(back, trueFont);
  EXPECT_EQ(back.GetSfntVersion(), 0x00010000u);
  // The length of 4 must be given, because the literal starts with a zero byte and would otherwise
  // make an empty string.
  EXPECT_EQ(SavedFont(back).substr(0, 4), std::string("\x00\x01\x00\x00", 4));
  const std::string raw = RawFont(0x00010000, {{MakeTag("zzzz"), std::string(40, 'x')}});
  TTrueTypeSfntWrapper cut;
  // The record still claims 40 bytes, but the file ends 10 bytes early. The loader keeps the table
  // and cuts its length to what is there, 40 - 10 = 30.
  LoadFont(cut, raw.substr(0, raw.size() - 10));
  ASSERT_EQ(cut.UnkownTableCount(), 1);
  EXPECT_EQ(cut.GetTableByTag(MakeTag("zzzz"))->FLength, 30);
}

TEST(SfntFile, CollectionsAndBadHeaders) {
  TTrueTypeSfntWrapper a, b;
  BuildFont(a, {test::SimpleGlyphBytes({{0, 0}, {1, 1}})});
  BuildFont(b, {test::SimpleGlyphBytes({{0, 0}, {1, 1}}), test::SimpleGlyphBytes({{0, 0}, {2, 2}})});
  const std::string fa = SavedFont(a), fb = SavedFont(b);
  // A collection holding both fonts; the second font's table offsets are moved along.
  std::string ttc("ttcf\x00\x01\x00\x00\x00\x00\x00\x02", 12);
  // The collection header takes 12 bytes and the two font offsets 4 each, so the first font starts
  // at 20 and the second right behind it, at 20 + fa.size().
  PutU32(ttc, 20);
  PutU32(ttc, static_cast<uint32_t>(20 + fa.size()));
  std::string second = fb;
  // Table offsets in a collection count from the start of the file, not of the font. The first
  // font needs the same shift only by 20 bytes, but it is never loaded here, so its offsets stay
  // as they were.
  for (int i = 0; i < GetU16(reinterpret_cast<const uint8_t*>(fb.data()) + 4); ++i) {
    auto* at = reinterpret_cast<uint8_t*>(second.data()) + 12 + 16 * i + 8;
    const uint32_t moved = GetU32(at) + static_cast<uint32_t>(20 + fa.size());
    at[0] = static_cast<uint8_t>(moved >> 24), at[1] = static_cast<uint8_t>(moved >> 16);
    at[2] = static_cast<uint8_t>(moved >> 8), at[3] = static_cast<uint8_t>(moved);
  }
  ttc += fa + second;
  TTrueTypeSfntWrapper font;
  // The index must be set before the load, which uses it to pick the font. Finding two glyphs
  // shows that the second font was read, as the first has one.
  font.SetFontIndex(1);
  LoadFont(font, ttc);
  EXPECT_EQ(font.GetFontCount(), 2u);
  EXPECT_EQ(font.GetMaxp()->FNumGlyphs, 2);
  TMemoryStream stream(ttc);
  EXPECT_TRUE(IsTrueTypeFont(stream));
  // Indexes count from zero, so with two fonts 2 is the first one out of range.
  font.SetFontIndex(2);
  try {
    LoadFont(font, ttc);
    // FAIL returns from the test, so a load that does not throw cannot slip through to the later
    // checks.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid font index in TrueType collection: 2");
  }
  try {
    // The message prints the version in decimal: 0x00020000 is 2 * 65536 = 131072.
    LoadFont(font, RawFont(0x00020000, {{MakeTag("head"), "x"}}));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Ungültiges TrueType-Format (SFNT-Version: 131072)");
  }
  EXPECT_THROW(LoadFont(font, RawFont(0x00010000, {})), Exception);
  // Each record is tagged head, so the refusal cannot come from a missing head table; what stands
  // out is the count of 101.
  std::vector<std::pair<uint32_t, std::string>> many(101, {MakeTag("head"), "x"});
  TMemoryStream tooMany(RawFont(0x00010000, many));
  EXPECT_FALSE(IsTrueTypeFont(tooMany));
  TMemoryStream noHead(RawFont(0x00010000, {{MakeTag("maxp"), "x"}}));
  EXPECT_FALSE(IsTrueTypeFont(noHead));
}

TEST(SfntFile, MetricCountsClampedToGlyphs) {
  TTrueTypeSfntWrapper font;
  std::vector<std::string> glyphs(10, test::SimpleGlyphBytes({{0, 0}, {1, 1}}));
  BuildFont(font, glyphs);
  std::string bytes = SavedFont(font);
  TTrueTypeSfntWrapper probe;
  LoadFont(probe, bytes);
  // Raise hhea's numberOfHMetrics to 12 in the file.
  const uint32_t hheaOffset = probe.GetHhea()->FOffset;
  // numberOfHMetrics is the last big-endian word of the 36-byte hhea, at bytes 34 and 35. The edit
  // leaves the stored checksums stale, and the load has to accept the file all the same.
  bytes[hheaOffset + 34] = 0;
  bytes[hheaOffset + 35] = 12;
  TTrueTypeSfntWrapper font2;
  LoadFont(font2, bytes);
  // A full metric takes 4 bytes, so hmtx can hold at most FLength / 4 of them. The number is cut
  // to that bound: a table of 40 bytes turns 12 into 10.
  EXPECT_EQ(font2.GetHmtx()->GetLoadParamNumHorizMetrics(), 12 > font2.GetHmtx()->FLength / 4 ? font2.GetHmtx()->FLength / 4 : 12);
  EXPECT_EQ(font2.GetHmtx()->GetLoadParamNumGlyphs(), 10);
  EXPECT_EQ(font2.GetHhea()->FNumberOfHMetrics, 10);
}

// Counts and names end with their tables, not with the file: a short loca holds fewer glyphs, post names
// do not run into the next table, and without a usable hhea the full metrics follow from hmtx's size.
TEST(SfntFile, TablesReadWithinTheirRecords) {
  TTrueTypeSfntWrapper font;
  BuildFont(font, std::vector<std::string>(10, test::SimpleGlyphBytes({{0, 0}, {100, 700}})));
  const std::string bytes = SavedFont(font);
  const test::TSfntTable loca = test::FindSfntTable(bytes, 0, "loca");
  // Ten glyphs need eleven offsets, the last one marking the end of the glyph data. Dividing by 11
  // therefore gives the size of one offset, whichever format was saved.
  const size_t width = loca.Length / 11;
  TTrueTypeSfntWrapper shortLoca;
  // Eight offsets bound seven glyphs, so the glyph count from maxp has to come down from 10 to 7,
  // and hmtx has to follow it.
  LoadFont(shortLoca, test::ReplaceSfntTable(bytes, "loca", bytes.substr(loca.Offset, 8 * width)));
  EXPECT_EQ(shortLoca.GetMaxp()->FNumGlyphs, 7);
  EXPECT_EQ(shortLoca.GetHmtx()->GetNumGlyphs(), 7);
  EXPECT_EQ(shortLoca.GetLoca()->GetOffsetCount(), 8);

  std::string post;
  // Version 2.0 of post: the version and 28 more bytes make the 32-byte header, then come the
  // glyph count and one name index for each glyph.
  PutU32(post, 0x00020000);
  post.append(28, '\0');
  PutU16(post, 10);
  // Indexes 0 to 257 stand for the standard Macintosh names, so 258 + i points at the name number
  // i stored in the table itself.
  for (uint16_t i = 0; i < 10; ++i) PutU16(post, static_cast<uint16_t>(258 + i));
  post.append(10, '\0');  // ten empty names, which take no place
  TTrueTypeSfntWrapper names;
  // The bytes behind post read as a length of 5 and the letters Hello. A reader that ran past the
  // end of post could take them for a glyph name.
  LoadFont(names, WithTableLast(bytes, "post", post, "\x05Hello"));
  ASSERT_EQ(names.GetPost()->GetNameCount(), 10);
  EXPECT_EQ(names.GetPost()->GetGlyphname(0), u"");

  const test::TSfntTable hhea = test::FindSfntTable(bytes, 0, "hhea");
  TTrueTypeSfntWrapper padded;
  LoadFont(padded, test::ReplaceSfntTable(bytes, "hhea", bytes.substr(hhea.Offset, 36) + std::string(1, '\0')));
  EXPECT_EQ(padded.GetHhea()->FNumberOfHMetrics, 0);  // a hhea of 37 bytes is not read
  // With no metric count from hhea, the count comes from the size of hmtx. The low 16 bits differ
  // from glyph to glyph, 530 for glyph 3, so a loader that repeated one metric for the rest would
  // be noticed.
  for (int32_t g = 0; g < 10; ++g) EXPECT_EQ(padded.GetHmtx()->GetMetric(g) & 0xFFFF, 500 + 10 * g) << g;
}

// A reader of a few tables gets them as a whole load gives them, and nothing of the others.
TEST(SfntFile, ChosenTablesLoadAsInAWholeLoad) {
  const std::string outline = test::SimpleGlyphBytes({{0, 0}, {100, 700}});
  TTrueTypeSfntWrapper built;
  // The codes go to the glyphs from 1 upwards, glyph 0 getting none: A is 1, the space is the
  // empty glyph 2 and B is 3.
  BuildFont(built, {outline, outline, "", test::SimpleGlyphBytes({{5, 5}, {60, 90}})}, {'A', ' ', 'B'});
  const std::string saved = SavedFont(built);
  const test::TSfntTable post = test::FindSfntTable(saved, 0, "post");
  const std::string bytes = WithTableLast(saved, "post", saved.substr(post.Offset, post.Length), "extra");
  TTrueTypeSfntWrapper whole, chosen;
  LoadFont(whole, bytes);
  // head and maxp are not asked for, yet they must be filled, because loca depends on the offset
  // format in head and the tables are sized by the glyph count in maxp.
  chosen.SetTablesToLoad({MakeTag("cmap"), MakeTag("hmtx"), MakeTag("loca"), MakeTag("glyf")});
  LoadFont(chosen, bytes);
  EXPECT_EQ(chosen.GetHead()->FUnitsPerEm, whole.GetHead()->FUnitsPerEm);
  EXPECT_EQ(chosen.GetMaxp()->FNumGlyphs, 4);
  EXPECT_EQ(chosen.GetGlyf()->GetGlyphdata(), whole.GetGlyf()->GetGlyphdata());
  for (int32_t g = 0; g < 4; ++g) EXPECT_EQ(chosen.GetHmtx()->GetMetric(g), whole.GetHmtx()->GetMetric(g)) << g;
  EXPECT_EQ(chosen.GetCmap()->GetGlyphIndex('B'), 3);
  EXPECT_GT(whole.GetName()->GetNameList().GetCount(), 0);
  EXPECT_EQ(chosen.GetName()->GetNameList().GetCount(), 0);
  EXPECT_EQ(whole.GetOS2()->FusWeightClass, 400);
  // A table that was not chosen still exists and can be queried; it holds its initial values, not
  // those of the file.
  EXPECT_EQ(chosen.GetOS2()->FusWeightClass, 0);
  for (TTrueTypeSfntWrapper* font : {&whole, &chosen}) {
    auto* extra = dynamic_cast<TttUnknownTable*>(font->GetTableByTag(MakeTag("zzzz")));
    ASSERT_NE(extra, nullptr);
    // The unknown table stays listed under its tag in both fonts. Its five bytes, extra, are there
    // only after the whole load.
    EXPECT_EQ(extra->GetDataStream().GetSize(), font == &whole ? 5 : 0);
  }
}

// A reader of the offsets gets them as a whole load gives them, sorted where they are out of order, and
// copies the outlines only for that sorting.
TEST(SfntFile, OffsetsLoadSortedWithoutOutlinesWhereInOrder) {
  const std::string outline = test::SimpleGlyphBytes({{0, 0}, {100, 700}});
  // The length is given because the bytes contain zeros. They are a contour count of 1, a box from
  // 0 to 16 and the end point 5, after which a reader would look for instructions and points that
  // are not there.
  const std::string cut("\x00\x01\x00\x00\x00\x00\x00\x10\x00\x10\x00\x05", 12);  // one contour, no more room
  for (const bool shuffled : {false, true}) {
    TTrueTypeSfntWrapper built;
    BuildFont(built, {outline, outline, cut});
    TttLoca& loca = *built.GetLoca();
    if (shuffled) {
      // With s the size of one outline, the offsets go from 0, s, 2s, end to 2s, 0, 2s, end. Glyph
      // 0 now starts behind glyph 1, which forces the loader to sort.
      loca.SetOffset(1, 0);
      loca.SetOffset(0, loca.GetOffset(2));  // glyph 0 starts at the cut glyph
    }
    const std::string bytes = SavedFont(built);
    TTrueTypeSfntWrapper whole, chosen;
    LoadFont(whole, bytes);
    TMemoryStream in(bytes);
    chosen.LoadTablesSortingOutlines(in, {MakeTag("hmtx"), MakeTag("loca")});
    // Glyph 0 keeps its outline when the offsets are in order and is left empty once it points at
    // the cut glyph.
    EXPECT_EQ(whole.GetGlyf()->IsEmptyGlyph(0), shuffled);
    // Three glyphs have four offsets, and the closing one is compared as well.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(chosen.GetLoca()->GetOffset(i), whole.GetLoca()->GetOffset(i)) << i;
    EXPECT_EQ(chosen.GetGlyf()->GetGlyphdata().empty(), !shuffled);
    EXPECT_EQ(chosen.GetHmtx()->GetMetric(2), whole.GetHmtx()->GetMetric(2));
  }
}

// Type 1 charstrings are told by the Top DICT of the "CFF " table; TrueType outlines never have them.
TEST(SfntFile, ContainsType1Charstrings) {
  TTrueTypeSfntWrapper trueType;
  BuildFont(trueType, {test::SimpleGlyphBytes({{0, 0}, {1, 1}})});
  EXPECT_FALSE(trueType.ContainsType1Charstrings());
  const char* file = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
  // The skip comes after the TrueType check, so that part runs even where the package is absent.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "fonts-urw-base35 absent";
  TTrueTypeSfntWrapper openType;
  openType.LoadFromFile(UTF8ToString(file));
  EXPECT_FALSE(openType.ContainsType1Charstrings());
  TCffFont cff;
  TMemoryStream table(openType.GetCFF()->GetDataStream().Data());
  ASSERT_TRUE(cff.LoadFromStream(table));
  // OpenType fonts normally hold Type 2 charstrings. Only the type number in the Top DICT is
  // changed; the charstrings themselves stay as they were, which is enough because that number
  // decides the answer.
  cff.GetTopDictData(0)->FCharStringType = 1;
  TMemoryStream type1;
  cff.SaveToStream(type1);
  openType.GetCFF()->GetDataStream().Data() = type1.Data();
  // The same wrapper answered false before its table was replaced, so the answer has to come from
  // the present bytes and not from something kept since the load.
  EXPECT_TRUE(openType.ContainsType1Charstrings());
}

// Each glyph spans -400 to 1800 vertically, and the repair test expects just these numbers in its
// ascent and descent fields.
std::vector<std::string> Glyphs(int count) {
  return std::vector<std::string>(static_cast<size_t>(count), test::SimpleGlyphBytes({{0, -400}, {1000, 1800}}));
}

TEST(SfntRepair, ClassesVersionAndGlyphNames) {
  // Weight, repaired weight, width, repaired width. Weights go to the nearest hundred with halves
  // upwards, 449 to 400 and 450 to 500; 0 and 950, whose rounding leaves the range 100 to 900,
  // become 400. Widths from 1 to 9 stay, others become 4.
  const std::tuple<int32_t, int32_t, int32_t, int32_t> classes[] = {
      {450, 500, 0, 4}, {449, 400, 10, 4}, {700, 700, 5, 5}, {900, 900, 1, 1}, {950, 400, 9, 9}, {0, 400, 0, 4}};
  for (const auto& [weight, repaired, width, repairedWidth] : classes) {
    TTrueTypeSfntWrapper font;
    BuildFont(font, Glyphs(8), {0x41});
    font.GetOS2()->FusWeightClass = weight;
    font.GetOS2()->FusWidthClass = width;
    // The two halves are printed as whole numbers: 0x0002 and 0x000A give Version 2.10 below.
    font.GetHead()->FFontRevision = 0x0002000A;
    font.GetPost()->FVersion = 0x00020000;
    // Five names for eight glyphs. The repair has to supply names for glyphs 5 to 7, made of G and
    // the glyph's index.
    for (int i = 0; i < 5; ++i) font.GetPost()->AddGlyphName(u"n" + IntToStr(i));
    font.ValidateTables({TFontStyle::fsBold, TFontStyle::fsItalic});
    EXPECT_EQ(font.GetOS2()->FusWeightClass, repaired) << weight;
    EXPECT_EQ(font.GetOS2()->FusWidthClass, repairedWidth) << width;
    // The mask picks italic (0x01), bold (0x20) and regular (0x40). Bold italic gives 0x21, and
    // the regular bit must be clear.
    EXPECT_EQ(font.GetOS2()->FfsSelection & 0x61, 0x21);
    font.GetName()->SelectPlatformAndEncoding(3, 1);
    EXPECT_EQ(font.GetName()->GetName(TNameType::ntVersionString), u"Version 2.10");
    EXPECT_EQ(font.GetPost()->GetGlyphname(5), u"G5");
    EXPECT_EQ(font.GetPost()->GetGlyphname(7), u"G7");
  }
}

TEST(SfntRepair, VerticalMetricsFromGlyphBoxesAndMaxpForEveryGlyph) {
  TTrueTypeSfntWrapper font;
  std::vector<std::string> glyphs = Glyphs(3);
  // A glyph lying above half the em still counts for the maxp maxima.
  std::vector<std::pair<int16_t, int16_t>> high;
  // Forty points, more than any other glyph here has, so this glyph alone decides the expected
  // FMaxPoints.
  for (int i = 0; i < 40; ++i) high.emplace_back(static_cast<int16_t>(10 * i), static_cast<int16_t>(1100 + i % 3));
  glyphs.push_back(test::SimpleGlyphBytes(high));
  BuildFont(font, glyphs, {0x41});
  font.ValidateTables({});
  EXPECT_EQ(font.GetOS2()->FusWinAscent, 1800);
  // OS/2 stores the descent as a positive distance and hhea as a signed height, hence 400 here and
  // -400 below for the same lowest point.
  EXPECT_EQ(font.GetOS2()->FusWinDescent, 400);
  EXPECT_EQ(font.GetHhea()->FAscender, 1800);
  EXPECT_EQ(font.GetHhea()->FDescender, -400);
  EXPECT_EQ(font.GetOS2()->FfsSelection & 0x61, 0x40);
  EXPECT_EQ(font.GetMaxp()->FMaxPoints, 40);
  EXPECT_EQ(font.GetHead()->FYMax, 1800);
  TTrueTypeSfntWrapper back;
  LoadFont(back, SavedFont(font));
  EXPECT_EQ(back.GetMaxp()->FMaxPoints, 40);
}

TEST(SfntSubset, EmptySetEmptiesEveryGlyph) {
  TTrueTypeSfntWrapper font;
  BuildFont(font, Glyphs(3), {0x41, 0x42});
  TTrueTypeSubsetFontData used;
  // One bit for each code up to 0xFFFF: 8192 * 8 = 65536. Code c is bit c & 7 of byte c >> 3.
  used.FUsedUnicodes.assign(8192, 0);
  font.CreateSubset(used);
  // Subsetting keeps the glyph numbers and empties what is unused, so three glyphs still have four
  // offsets, all zero. The reload below accordingly still counts three glyphs.
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(font.GetLoca()->GetOffset(i), 0u);
  EXPECT_EQ(font.GetHmtx()->GetMetric(1), 0);
  ASSERT_EQ(font.GetCmap()->GetCount(), 1);
  EXPECT_EQ(font.GetCmap()->GetList(0)->GetNumCharCodes(), 0);
  TTrueTypeSfntWrapper back;
  LoadFont(back, SavedFont(font));
  EXPECT_EQ(back.GetMaxp()->FNumGlyphs, 3);
}

TEST(SfntSubset, ComponentsToAnyDepthAndFontsWithoutSubtables) {
  std::vector<std::string> glyphs = Glyphs(2);
  glyphs.push_back(test::CompositeGlyphBytes({1}));  // glyph 2 uses 1
  glyphs.push_back(test::CompositeGlyphBytes({2}));  // glyph 3 uses 2
  // A walk over components that did not remember the glyphs already visited would not end here.
  glyphs.push_back(test::CompositeGlyphBytes({4}));  // glyph 4 uses itself
  TTrueTypeSfntWrapper font;
  // Only glyphs 3 and 4 have codes that are marked as used. Glyphs 1 and 2 can survive only as
  // components, 2 through 3 and 1 through 2.
  BuildFont(font, glyphs, {0, 0, 0x43, 0x44});
  TTrueTypeSubsetFontData used;
  used.FUsedUnicodes.assign(8192, 0);
  // 0x43 is byte 8, bit 3, and 0x44 is byte 8, bit 4.
  used.FUsedUnicodes[0x43 >> 3] |= 1 << (0x43 & 7);
  used.FUsedUnicodes[0x44 >> 3] |= 1 << (0x44 & 7);
  font.CreateSubset(used);
  for (int g : {1, 2, 3, 4}) EXPECT_FALSE(font.GetGlyf()->IsEmptyGlyph(g)) << g;
  // Glyph 0 gets no exception: unused and not a component, it is emptied like others.
  EXPECT_TRUE(font.GetGlyf()->IsEmptyGlyph(0));
  TTrueTypeSfntWrapper bare;
  // Built without codes, so there is no subtable to look the characters up in. The subset then
  // leaves the outlines alone instead of emptying the font.
  BuildFont(bare, Glyphs(2));
  bare.CreateSubset(used);
  EXPECT_FALSE(bare.GetGlyf()->IsEmptyGlyph(1));
}

TEST(SfntSubset, SymbolSubtableAndShortOffsets) {
  TTrueTypeSfntWrapper font;
  // Symbol fonts place their characters at 0xF000 and up. The used code 0x41 has to find 0xF041,
  // both while subsetting and in the lookup afterwards.
  BuildFont(font, Glyphs(2), {0xF041}, 3, 0);
  TTrueTypeSubsetFontData used;
  used.FUsedUnicodes.assign(8192, 0);
  used.FUsedUnicodes[0x41 >> 3] |= 1 << (0x41 & 7);
  font.GetHead()->FOffsetType = TOffsetType::otLong;
  font.CreateSubset(used);
  TCustomCMapItem* symbol = font.GetCmap()->FindCmap(3, 0);
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->CharacterCodeToGlyphIndex(0x41), 1);
  EXPECT_EQ(font.GetHead()->FOffsetType, TOffsetType::otSmall);
  // Kept data of 0x1FFFC bytes switches to short offsets, 0x1FFFE keeps the format.
  for (const auto& [size, expected] : {std::pair{0x1FFFC, TOffsetType::otSmall}, {0x1FFFE, TOffsetType::otLong}}) {
    std::string big = test::SimpleGlyphBytes({{0, 0}, {1, 1}});
    big.resize(static_cast<size_t>(size), '\0');
    TTrueTypeSfntWrapper large;
    // Glyph 1 is the padded one and is mapped from 0x41. Glyph 0 is dropped, so the kept data is
    // exactly size bytes. Short offsets are stored halved in 16 bits, which puts both sizes close
    // to the limit of that format.
    BuildFont(large, {test::SimpleGlyphBytes({{0, 0}, {1, 1}}), big}, {0x41});
    large.GetHead()->FOffsetType = TOffsetType::otLong;
    large.CreateSubset(used);
    EXPECT_EQ(large.GetHead()->FOffsetType, expected) << size;
  }
}

TEST(SfntGlyphEditing, AddAndCopyGlyphs) {
  TTrueTypeSfntWrapper font;
  BuildFont(font, Glyphs(2));
  // AddGlyph adds the descender to the heights it is given, so it needs a known value before the
  // call.
  font.GetHhea()->FDescender = -400;
  std::vector<int32_t> coords;
  std::vector<bool> onCurve;
  for (int i = 0; i < 12; ++i) {
    coords.push_back(10 * i);
    coords.push_back(5 * i);
    onCurve.push_back(i % 2 == 0);
  }
  const int32_t added = font.AddGlyph(coords, onCurve, 1024);
  EXPECT_EQ(added, 2);
  auto glyph = font.GetGlyf()->CreateContours(added);
  auto* simple = dynamic_cast<TSimpleGlyphData*>(glyph.get());
  ASSERT_NE(simple, nullptr);
  ASSERT_EQ(simple->GetPointCount(), 12);
  // The last point is given as (110, 55) on a grid of 1024 units. It is scaled by 2 to the font's
  // em, then y is moved by the descender: 220, and 110 - 400 = -290.
  EXPECT_EQ(simple->GetItem(0)->GetItem(11).yCoord, 2 * 55 - 400);
  EXPECT_EQ(simple->GetItem(0)->GetItem(11).xCoord, 220);
  // An index out of range returns 0 and adds nothing, which the next copy shows by getting number
  // 3.
  EXPECT_EQ(font.CopyGlyph(99), 0);
  const int32_t copy = font.CopyGlyph(1);
  EXPECT_EQ(copy, 3);
  // Offset 4 is the end of glyph 3, so this checks that the new glyph's data is padded to a
  // multiple of four.
  EXPECT_EQ(font.GetLoca()->GetOffset(4) % 4, 0u);
  EXPECT_TRUE(font.GetGlyf()->CompareGlyphsBinary(1, *font.GetGlyf(), 3));
  TTrueTypeSfntWrapper back;
  LoadFont(back, SavedFont(font));
  EXPECT_EQ(back.GetMaxp()->FNumGlyphs, 4);
  EXPECT_TRUE(back.GetGlyf()->CompareGlyphsBinary(1, *back.GetGlyf(), 3));
}

}  // namespace
}  // namespace vl
