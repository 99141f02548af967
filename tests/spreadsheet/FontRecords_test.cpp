/*
 * Checks how single FONT records are read and written, and how the list of a workbook hands out
 * font indexes. AddFont looks a font up in a cache and adds it only when no reusable equal one
 * exists, so changes to a record have to reach that cache. Many tests therefore change a list and
 * then add a font again: the index returned shows whether the cache followed. Indexes skip 4, so
 * from the fifth font on an index is one more than the position.
 */
#include <gtest/gtest.h>

#include "FontRecords.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;

namespace {

TWbFont NamedFont(const char16_t* name, int32_t size = 200) {
  TWbFont font = TWbFont::Create();
  font.Name = name;
  font.Size = size;
  return font;
}

// A FONT body with the given weight, super/sub word and underline byte, named "Ab".
TBytes FontBody(uint16_t grbit, uint16_t bls, uint16_t sss, uint8_t uls, uint8_t reserved = 0) {
  // In order: height 200, options, colour index, weight, super/sub word, underline, family 2,
  // character set 1 and the reserved byte. Then come the name length 2 and a 0 that announces one
  // byte per character.
  TBytes body = {0xC8, 0x00, static_cast<uint8_t>(grbit), static_cast<uint8_t>(grbit >> 8), 0x0A, 0x00,
                 static_cast<uint8_t>(bls), static_cast<uint8_t>(bls >> 8), static_cast<uint8_t>(sss),
                 static_cast<uint8_t>(sss >> 8), uls, 0x02, 0x01, reserved, 0x02, 0x00, 'A', 'b'};
  return body;
}

}  // namespace

TEST(FontRecordList, EqualFontsShareAnIndexAndIndexFourIsSkipped) {
  TFontRecordList list;
  std::vector<int32_t> indexes;
  for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E"}) indexes.push_back(list.AddFont(NamedFont(name)));
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1, 2, 3, 5}));
  EXPECT_EQ(list.AddFont(NamedFont(u"E")), 5);
  EXPECT_EQ(list.AddFont(NamedFont(u"B")), 1);
  // Counts records, not indexes: five fonts are stored although the last has index 5.
  EXPECT_EQ(list.Get_Count(), 5);

  // Reading maps index 4 to position 0 and indexes past the end to position 0.
  const std::pair<int32_t, const char16_t*> reads[] = {{4, u"A"}, {5, u"E"}, {3, u"D"}, {-1, u"A"}, {6, u"A"}};
  for (const auto& [index, name] : reads) EXPECT_EQ(list.GetFont(index).Name, name) << index;

  // Reading index 4 falls back to the first font, but writing to it must not, or that font would
  // be overwritten. Index 9 past the end is ignored too.
  list.SetFont(4, NamedFont(u"X"));
  EXPECT_EQ(list.GetFont(0).Name, u"A");
  list.SetFont(9, NamedFont(u"X"));
  list.SetFont(5, NamedFont(u"Y"));
  EXPECT_EQ(list.GetFontRecord(5)->WbFont().Name, u"Y");
  EXPECT_EQ(list.AddFont(NamedFont(u"Y")), 5);
  EXPECT_EQ(list.AddFont(NamedFont(u"E")), 6);  // the replaced font left the cache
}

TEST(FontRecordList, EmptyListReadsTheDefaultFont) {
  TFontRecordList list;
  // Without any record there is still a font to read, but no record behind it, so callers of
  // GetFontRecord have to handle null.
  EXPECT_EQ(list.GetFont(0), TWbFont::Create());
  EXPECT_EQ(list.GetFontRecord(0), nullptr);
}

TEST(FontRecordList, NotReusableFontsAreNeverHandedOut) {
  TFontRecordList three;
  for (const char16_t* name : {u"A", u"B", u"C"}) three.AddFont(NamedFont(name));
  // The returned index follows the same skipping rule: the fourth font gets 3, the fifth in the
  // next list gets 5.
  EXPECT_EQ(three.AddNotReusableFont(std::make_unique<TFontRecord>(NamedFont(u"Z"), false)), 3);

  TFontRecordList four;
  for (const char16_t* name : {u"A", u"B", u"C", u"D"}) four.AddFont(NamedFont(name));
  EXPECT_EQ(four.AddNotReusableFont(std::make_unique<TFontRecord>(NamedFont(u"Z"), false)), 5);
  // An equal font is already at 5, but it is not reusable, so a second one is added.
  EXPECT_EQ(four.AddFont(NamedFont(u"Z")), 6);
  four.InvalidateCache();  // a rebuilt cache skips it too
  EXPECT_EQ(four.AddFont(NamedFont(u"Z")), 6);

  // The lowest index wins among equal reusable fonts present when the cache is built.
  TFontRecordList twins;
  twins.Add(std::make_unique<TFontRecord>(NamedFont(u"T")));
  twins.Add(std::make_unique<TFontRecord>(NamedFont(u"T")));
  EXPECT_EQ(twins.AddFont(NamedFont(u"T")), 0);
  twins.Delete(0);  // the cached occurrence goes: the cache is rebuilt from what is left
  // The remaining twin has moved up to position 0 and must be found there.
  EXPECT_EQ(twins.AddFont(NamedFont(u"T")), 0);
  EXPECT_EQ(twins.Get_Count(), 1);
}

TEST(FontRecordList, ColourChangeRebuildsTheCache) {
  TFontRecordList list;
  list.AddFont(NamedFont(u"A"));
  list.AddFont(NamedFont(u"B"));
  TWbFont red = NamedFont(u"B");
  red.Color = TExcelColor::FromArgb(0xFFFF0000);
  // The list is passed along so that its cache can be dropped. With a stale cache, the red font
  // would be added again and the plain "B" would still be answered with index 1, which is now red.
  list.GetFontRecord(1)->SetColor(&list, red.Color);
  EXPECT_EQ(list.AddFont(red), 1);
  EXPECT_EQ(list.AddFont(NamedFont(u"B")), 2);
  // The scheme takes part in equality as well, so the changed record no longer matches a plain
  // "B".
  list.GetFontRecord(2)->SetScheme(&list, TFontScheme::Minor);
  EXPECT_EQ(list.AddFont(NamedFont(u"B")), 3);
}

TEST(FontRecordList, MergeTakesThePocketFontsOver) {
  TFontRecordList target, source;
  target.AddFont(NamedFont(u"Old"));
  target.AddFont(NamedFont(u"Kept"));
  source.AddFont(NamedFont(u"P0"));
  source.AddFont(NamedFont(u"P1"));
  // The first font of the source replaces the first of the target, and the rest go to the end.
  // "Kept" stays at index 1, so references to it remain valid.
  target.MergeFromPxlFont(source);
  EXPECT_EQ(source.Get_Count(), 0);
  ASSERT_EQ(target.Get_Count(), 3);
  EXPECT_EQ(target.GetFont(0).Name, u"P0");
  EXPECT_EQ(target.GetFont(1).Name, u"Kept");
  EXPECT_EQ(target.GetFont(2).Name, u"P1");
  // "Old" was replaced by the merge, so the cache must not answer with index 0 any more.
  EXPECT_EQ(target.AddFont(NamedFont(u"Old")), 3);

  TFontRecordList empty, one;
  one.AddFont(NamedFont(u"P0"));
  empty.MergeFromPxlFont(one);
  EXPECT_EQ(empty.GetFont(0).Name, u"P0");
}

TEST(FontRecord, ReadsOnlyTheDefinedFieldValues) {
  // The rows probe the edges. A weight of 699 is not yet bold while 700 is, 3 is no defined
  // super/sub value and 5 no underline. 0xFFFA sets the option bits except 0 and 2, and the six
  // styles read from it sit in bits 1 and 3 to 7.
  struct Case {
    uint16_t grbit, bls, sss;
    uint8_t uls;
    TWbFontStyles style;
    TWbUnderline underline;
  } cases[] = {
      {0, 400, 3, 5, TWbFontStyles(), TWbUnderline::None},
      {0, 700, 1, 2, TWbFontStyles::Of({TWbFontStyle::Bold, TWbFontStyle::Superscript}), TWbUnderline::Double},
      {0, 699, 2, 0x21, TWbFontStyles::Of({TWbFontStyle::Subscript}), TWbUnderline::SingleAccounting},
      {0x04, 400, 0, 0x22, TWbFontStyles(), TWbUnderline::DoubleAccounting},  // bit 2 alone is not read
      {0xFFFA, 400, 0, 0,
       TWbFontStyles::Of({TWbFontStyle::Italic, TWbFontStyle::StrikeOut, TWbFontStyle::Outline, TWbFontStyle::Shadow,
        TWbFontStyle::Condense, TWbFontStyle::Extend}),
       TWbUnderline::None},
  };
  for (const Case& c : cases) {
    const TFontRecord record(TFontRecord::kId, FontBody(c.grbit, c.bls, c.sss, c.uls));
    EXPECT_EQ(record.WbFont().Style, c.style) << c.grbit << " " << c.bls << " " << c.sss;
    EXPECT_EQ(record.WbFont().Underline, c.underline) << int(c.uls);
    EXPECT_EQ(record.WbFont().Name, u"Ab");
    EXPECT_EQ(record.WbFont().Size, 200);
    EXPECT_EQ(record.WbFont().Family, 2);
    EXPECT_EQ(record.WbFont().CharSet, 1);
  }
}

TEST(FontRecord, OlderFilesNameTheFontInTheirCodePage) {
  const StrOps::TBiff5Encoding cp1252 = [](std::string_view bytes) { return Win1252ToString(bytes); };
  // Older bodies have a length byte followed directly by single-byte characters, without the byte
  // that tells their width. In code page 1252 the byte 0x80 is the euro sign.
  TBytes body = {0xC8, 0, 0, 0, 0x08, 0, 0x90, 0x01, 0, 0, 0, 0, 0, 0, 5, 'A', 'r', 'i', 'a', 0x80};
  const TFontRecord font(TFontRecord::kId, body, &cp1252);
  EXPECT_EQ(font.WbFont().Name, u"Aria\u20AC");
  EXPECT_EQ(font.WbFont().Size, 200);
  body[14] = 6;  // one byte more than the body holds
  ExpectRaised([&] { TFontRecord(TFontRecord::kId, body, &cp1252); }, 4);
}

TEST(FontRecord, WritesTheBodyAndReadsItBack) {
  TWbFont font = NamedFont(u"Ünï", 240);
  font.Underline = TWbUnderline::Single;
  font.Style = TWbFontStyles::Of({TWbFontStyle::Bold, TWbFontStyle::Italic});
  font.Color = TExcelColor::FromIndex(3);
  font.Family = 2;
  font.CharSet = 0xA1;
  const TFontRecord record(font);
  const TBytes body = record.SaveToBiff8(nullptr);
  // Bold is written twice, as the weight 0x02BC, which is 700, and as option bit 2; reading uses
  // the weight alone. Option bit 1 is italic. Colour index 3 is stored as 0x0A, and the name takes
  // two bytes per character although its letters would fit in one.
  const TBytes expected = {0xF0, 0x00, 0x06, 0x00, 0x0A, 0x00, 0xBC, 0x02, 0x00, 0x00, 0x01, 0x02,
                           0xA1, 0x00, 0x03, 0x01, 0xDC, 0x00, 'n',  0x00, 0xEF, 0x00};
  EXPECT_EQ(body, expected);
  // 14 fixed bytes, 2 for the length and width of the name and 3 * 2 for its characters; TotalSize
  // adds the 4-byte record header.
  EXPECT_EQ(record.TotalSizeNoHeaders(), 22);
  EXPECT_EQ(record.TotalSize(), 26);
  EXPECT_EQ(TFontRecord(TFontRecord::kId, body).WbFont(), font);

  TWbFont both = NamedFont(u"S");
  both.Style = TWbFontStyles::Of({TWbFontStyle::Superscript, TWbFontStyle::Subscript});
  // Byte 8 holds a single value for both styles, so only one can be stored, and subscript wins.
  EXPECT_EQ(TFontRecord(both).SaveToBiff8(nullptr)[8], 2);
}

TEST(FontRecord, KeepsTheReservedBitsButIgnoresThemForEquality) {
  const TFontRecord plain(TFontRecord::kId, FontBody(0, 400, 0, 0, 0));
  const TFontRecord marked(TFontRecord::kId, FontBody(0x01, 400, 0, 0, 0x5A));
  EXPECT_TRUE(marked.Reserved1());
  EXPECT_EQ(marked.Reserved(), 0x5A);
  // The two hash codes must agree as well, since these records count as equal.
  EXPECT_TRUE(plain.Equals(marked));
  EXPECT_EQ(plain.GetHashCode(), marked.GetHashCode());
  const TBytes saved = marked.SaveToBiff8(nullptr);
  EXPECT_EQ(saved[2], 0x01);
  EXPECT_EQ(saved[13], 0x5A);

  TFontRecordList list;
  list.Add(std::make_unique<TFontRecord>(marked));
  // The lookup follows the same equality, so a font that differs only in reserved bits is shared.
  EXPECT_EQ(list.AddFont(plain.WbFont()), 0);

  // A copy is reusable and has no copied index; a clone keeps both.
  TFontRecord chart(plain.WbFont(), false);
  chart.Set_CopiedFontIndex(7);
  const auto copy = chart.DoCopyTo(nullptr);
  const auto clone = chart.MemberwiseClone();
  EXPECT_TRUE(static_cast<TFontRecord&>(*copy).Reusable());
  EXPECT_EQ(static_cast<TFontRecord&>(*copy).CopiedFontIndex(), -1);
  EXPECT_FALSE(static_cast<TFontRecord&>(*clone).Reusable());
  EXPECT_EQ(static_cast<TFontRecord&>(*clone).CopiedFontIndex(), 7);
}

TEST(FontRecord, SavesRecordsAndRefusesBadNames) {
  const TFontRecord record(NamedFont(u"Ab"));
  TMemoryDataStream stream;
  TSaveData save;
  record.SaveToStream(stream, save, 0);
  // The length 0x14 is 20: 14 fixed bytes, 2 for the name header and 4 for "Ab".
  TBytes expected = {0x31, 0x00, 0x14, 0x00};
  const TBytes body = record.SaveToBiff8(nullptr);
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(stream.Bytes(), expected);

  TPxlStream pxl;
  TPxlSaveData pxl_save;
  record.SaveToPxl(pxl, 0, pxl_save);
  const TBytes& written = pxl.Bytes();
  // One byte for the id, 14 of fixed data, one for the name length and two per character; unlike
  // the BIFF8 record, it carries no size field.
  ASSERT_EQ(written.size(), 1u + 14 + 1 + 4);
  EXPECT_EQ(written[0], 0x31);
  EXPECT_EQ(written[15], 2);
  EXPECT_EQ(written[16], 'A');
  EXPECT_EQ(written[18], 'b');

  // The length of a name has one byte, so 255 characters are the most that fit. Asking for the
  // size fails as well, so no size is given for a record that cannot be written.
  const TFontRecord long_name(NamedFont(std::u16string(256, u'x').c_str()));
  ExpectRaised([&] { long_name.SaveToBiff8(nullptr); }, 15);
  ExpectRaised([&] { long_name.TotalSize(); }, 15);
  EXPECT_EQ(TFontRecord(NamedFont(std::u16string(255, u'x').c_str())).TotalSizeNoHeaders(), 14 + 2 + 510);

  TBytes cut = FontBody(0, 400, 0, 0);
  // The length still says 2 but one character is left, so reading must stop instead of running
  // past the body. The ten-byte body below is shorter than the fixed part.
  cut.pop_back();
  ExpectRaised([&] { TFontRecord(TFontRecord::kId, cut); }, 4);
  ExpectRaised([&] { TFontRecord(TFontRecord::kId, TBytes(10)); }, 4);
}

TEST(FontRecordList, CopiedFontsAreCachedAtTheirNewIndexes) {
  TFontRecordList source, target;
  source.AddFont(NamedFont(u"B"));
  target.AddFont(NamedFont(u"A"));  // builds the cache
  // The copied font arrives while a cache already exists. It must be entered at its new index 1,
  // not at the 0 it had in the source, or the next AddFont would store it twice.
  target.CopyFrom(&source, nullptr);
  EXPECT_EQ(target.AddFont(NamedFont(u"B")), 1);
  EXPECT_EQ(target.Get_Count(), 2);
  // Copying a list onto itself is refused with an error.
  ExpectRaised([&] { target.CopyFrom(&target, nullptr); }, 0);
}
