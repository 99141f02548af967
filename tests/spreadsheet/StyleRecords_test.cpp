/*
 * Named cell styles are checked from three sides: the built-in table, the sorted list that finds,
 * renames and deletes them, and the STYLE and STYLEEXT bytes they are read from and written to. A
 * style name leads to an XF number, and on saving that number is translated through a map into the
 * number used in the file. STYLEEXT data is joined to a style already in the list by name, so the
 * style has to be added first. Error checks compare numeric codes and, in many cases, part of the
 * message.
 */
#include <gtest/gtest.h>

#include "DataStream.h"
#include "FormatGlobalsDouble.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::TFormatGlobalsDouble;

namespace {

// The map is indexed by the record's XF number and gives the number to write, so it needs an entry
// for the XF of each record that is written. The empty default suits records that write nothing.
// TotalSize is checked here against the bytes of every style saved through this helper.
TBytes SavedStyle(const TStyleRecord& record, std::vector<int32_t> style_map = {}) {
  TMemoryDataStream stream;
  TSaveData save;
  save.StyleXFMap = std::move(style_map);
  record.SaveToStream(stream, save, 0);
  EXPECT_EQ(static_cast<int32_t>(stream.Bytes().size()), record.TotalSize());
  return stream.Bytes();
}

// Low byte first, with no length and no terminator; callers add the character count themselves.
TBytes Utf16(std::u16string_view text) {
  TBytes bytes;
  for (char16_t c : text) bytes.push_back(static_cast<uint8_t>(c)), bytes.push_back(static_cast<uint8_t>(c >> 8));
  return bytes;
}

// A STYLEEXT body for a user style with the name and property bytes.
TBytes StyleExBody(uint8_t flags, uint8_t category, uint8_t id, std::u16string_view name, const TBytes& props) {
  // The fixed part is 18 bytes. It opens with the record id 0x0892 repeated in the body, and bytes
  // 1 to 11 are otherwise zero apart from that id's high byte.
  TBytes body(18, 0);
  body[0] = 0x92, body[1] = 0x08;
  body[12] = flags, body[13] = category, body[14] = id, body[15] = 0xFF;
  // The length counts characters, not bytes, and just its low byte is filled, so names passed here
  // must stay below 256 characters.
  body[16] = static_cast<uint8_t>(name.size());
  const TBytes chars = Utf16(name);
  body.insert(body.end(), chars.begin(), chars.end());
  body.insert(body.end(), props.begin(), props.end());
  return body;
}

}  // namespace

TEST(BuiltInStyles, NamesIdsLevelsAndCategories) {
  // Lookup ignores case and surrounding white space. Outline names carry a level counted from 1
  // that comes back counted from 0, so RowLevel_3 gives id 1 and level 2. Levels 0 and 10 and a
  // missing digit give -1. An empty name answers as Normal, id 0.
  const struct {
    const char16_t* name;
    int32_t id, level;
  } lookups[] = {{u"  heading 1 ", 16, 0}, {u"RowLevel_3", 1, 2},      {u"collevel_7", 2, 6},
                 {u"RowLevel_0", -1, 0},   {u"RowLevel_10", -1, 0},    {u"ColLevel_", -1, 0},
                 {u"", 0, 0},              {u"\tNORMAL", 0, 0},        {u"Emphasis 2 (obsolete)", 13, 0},
                 {u"accent6", 49, 0},      {u"60% - Accent6", 52, 0}, {u"INTERNAL__60", -1, 0},
                 {u"My style", -1, 0}};
  for (const auto& c : lookups) {
    // Starting from -5, which is not an expected result, shows that the level is written even when
    // the name is unknown.
    int32_t level = -5;
    EXPECT_EQ(TBuiltInStyles::GetIdAndLevel(c.name, level), c.id) << StringToUTF8(c.name);
    EXPECT_EQ(level, c.level) << StringToUTF8(c.name);
  }

  // The opposite direction, from id to name. Unknown ids get a made-up INTERNAL__ name and
  // category 0, and the lookup above does not turn INTERNAL__60 back into 60.
  const struct {
    int32_t id, level;
    const char16_t* name;
    int32_t category;
  } names[] = {{0, 0, u"Normal", 1},       {1, 0, u"RowLevel_1", 2},     {2, 6, u"ColLevel_7", 2},
               {3, 0, u"Comma", 5},        {7, 0, u"Currency [0]", 5},   {9, 0, u"Followed Hyperlink", 2},
               {14, 0, u"Emphasis 3 (obsolete)", 4}, {19, 0, u"Heading 4", 3}, {25, 0, u"Total", 3},
               {28, 0, u"Neutral", 1},     {31, 0, u"40% - Accent1", 4}, {36, 0, u"60% - Accent2", 4},
               {53, 0, u"Explanatory Text", 2}, {60, 0, u"INTERNAL__60", 0}, {255, 0, u"INTERNAL__255", 0}};
  for (const auto& c : names) {
    EXPECT_EQ(TBuiltInStyles::GetName(c.id, c.level), c.name) << c.id;
    EXPECT_EQ(TBuiltInStyles::GetCategory(c.id), c.category) << c.id;
  }
}

TEST(BuiltInStyles, DefaultFormats) {
  const TWbFormat normal = TBuiltInStyles::GetDefaultStyle(0, 0);
  EXPECT_TRUE(normal.IsStyle);
  // The Percent style keeps Normal's number format as well as its font and fill, so callers cannot
  // expect a percent format from this table.
  const TWbFormat percent = TBuiltInStyles::GetDefaultStyle(5, 0);
  EXPECT_EQ(percent.Font, normal.Font);
  EXPECT_EQ(percent.Format, normal.Format);
  EXPECT_TRUE(percent.FillPattern.Equals(normal.FillPattern));

  const TWbFormat link = TBuiltInStyles::GetDefaultStyle(8, 0);
  EXPECT_FALSE(link.Locked);
  EXPECT_EQ(link.VAlignment, TVWbAlignment::Top);
  EXPECT_EQ(link.Font.Underline, TWbUnderline::Single);
  EXPECT_EQ(link.Font.Color, TExcelColor::FromTheme(TThemeColor::HyperLink));

  const TWbFormat heading = TBuiltInStyles::GetDefaultStyle(17, 0);
  EXPECT_EQ(heading.Font.Size, 260);
  EXPECT_TRUE(heading.Font.Style.Contains(TWbFontStyle::Bold));
  EXPECT_EQ(heading.Borders.Bottom.Style, TWbBorderStyle::Thick);
  EXPECT_EQ(heading.Borders.Bottom.Color, TExcelColor::FromTheme(TThemeColor::Accent1, 0.499984740745262));
  EXPECT_EQ(heading.Borders.Top.Style, TWbBorderStyle::None);

  const TWbFormat title = TBuiltInStyles::GetDefaultStyle(15, 0);
  EXPECT_EQ(title.Font.Name, u"Cambria");
  EXPECT_EQ(title.Font.Scheme, TFontScheme::Major);

  // A tint of about 0.8 moves the accent colour 80 percent of the way to white, leaving the 20% in
  // the name. Likewise the 60% style below has a tint of about 0.4, and its font changes to the
  // background colour.
  const TWbFormat light = TBuiltInStyles::GetDefaultStyle(34, 0);  // 20% - Accent2
  EXPECT_EQ(light.FillPattern.Pattern, TWbPatternStyle::Solid);
  EXPECT_EQ(light.FillPattern.FgColor, TExcelColor::FromTheme(TThemeColor::Accent2, 0.799981688894314));
  EXPECT_EQ(light.Font.Color, normal.Font.Color);
  const TWbFormat dark = TBuiltInStyles::GetDefaultStyle(52, 0);  // 60% - Accent6
  EXPECT_EQ(dark.FillPattern.FgColor, TExcelColor::FromTheme(TThemeColor::Accent6, 0.399975585192419));
  EXPECT_EQ(dark.Font.Color, TExcelColor::FromTheme(TThemeColor::Background1));

  const TWbFormat input = TBuiltInStyles::GetDefaultStyle(20, 0);
  EXPECT_EQ(input.Borders.Right, TWbOneBorder::Create(TWbBorderStyle::Thin, TExcelColor::FromArgb(127, 127, 127, 0)));
  EXPECT_EQ(input.FillPattern.FgColor, TExcelColor::FromArgb(255, 204, 153, 0));

  // A negative id gives a null format, while an id with no known style falls back to Normal's
  // font.
  EXPECT_TRUE(TBuiltInStyles::GetDefaultStyle(-1, 0).IsNull());
  EXPECT_EQ(TBuiltInStyles::GetDefaultStyle(60, 0).Font, normal.Font);
}

// SetStyle adds a style or updates the one whose name matches without regard to case. A built-in
// name is stored in its standard spelling, so "heading 1" becomes "Heading 1" with id 16 and
// category 3.
TEST(StyleRecordList, SetFindAndName) {
  TStyleRecordList styles;
  styles.SetStyle(u"Normal", 0);
  styles.SetStyle(u"heading 1", 20);
  styles.SetStyle(u"Zeta", 3);
  styles.SetStyle(u"alpha", 4);
  TStyleRecord* heading = nullptr;
  ASSERT_TRUE(styles.Find(u"HEADING 1", heading));
  EXPECT_EQ(heading->Name(), u"Heading 1");
  EXPECT_EQ(heading->BuiltInId, 16);
  EXPECT_EQ(heading->Category, 3);
  EXPECT_EQ(heading->XF, 20);

  // Kept in name order, case ignored.
  std::vector<UnicodeString> order;
  for (int32_t p = 0; p < styles.Count(); ++p) order.push_back(styles.GetStyleName(p));
  EXPECT_EQ(order, (std::vector<UnicodeString>{u"alpha", u"Heading 1", u"Normal", u"Zeta"}));

  EXPECT_EQ(styles.GetStyle(u"zeta"), 3);
  EXPECT_EQ(styles.GetStyle(u"missing"), -1);
  EXPECT_EQ(styles.GetStyle(u""), -1);
  // An integer argument is a position in name order, not an XF number: position 0 is alpha, whose
  // XF is 4. With four styles, position 4 is one past the end and raises.
  EXPECT_EQ(styles.GetStyle(0), 4);
  ExpectRaised([&] { styles.GetStyle(4); }, 150, {"Style \"4\" doesn't exist."});

  // Normal and this style both use XF 0. The new one sorts after Normal, so it is the one found.
  styles.SetStyle(u"Second zero", 0);
  EXPECT_EQ(styles.GetStyleNameFromXF(0), u"Second zero");
  styles.SetStyle(u"alpha", 3);  // two styles on XF 3: the last in list order answers
  EXPECT_EQ(styles.GetStyleNameFromXF(3), u"Zeta");
  EXPECT_EQ(styles.GetStyleNameFromXF(99), u"");

  ExpectRaised([&] { styles.SetStyle(u"", 1); }, 148, {"The name cannot be empty."});
  ExpectRaised([&] { styles.SetStyle(UnicodeString(256, u'n'), 1); }, 149, {"more than 255 characters"});
  // With false as the second argument, a name that is too long gives an empty string instead of
  // raising.
  EXPECT_EQ(TStyleRecord::ValidateName(UnicodeString(256, u'n'), false), u"");
  // A single control character counts as an internal name, but the same character followed by
  // another does not.
  EXPECT_TRUE(TStyleRecord::IsInternal(u"\x05"));
  EXPECT_FALSE(TStyleRecord::IsInternal(u"\x05x"));
}

// The refusals come first and must leave the list at three styles. Then a rename and a deletion
// are followed through to the cell formats that depend on the style.
TEST(StyleRecordList, RenameAndDeleteChecks) {
  TFormatGlobalsDouble globals;
  globals.AddNormal();
  TStyleRecordList& styles = globals.Styles();
  styles.SetStyle(u"Mine", globals.AddStyleFormat(TBuiltInStyles::GetDefaultStyle(0, 0), u"Mine"));
  styles.SetStyle(u"Good", 0);
  ExpectRaised([&] { styles.RenameStyle(u"Mine", u"Heading 1"); }, 152, {"\"Heading 1\""});
  // NORMAL is both built-in and already in the list. Code 151 instead of 152 shows that the
  // existing name is reported first.
  ExpectRaised([&] { styles.RenameStyle(u"Mine", u"NORMAL"); }, 151, {"\"NORMAL\""});
  ExpectRaised([&] { styles.RenameStyle(u"Gone", u"New"); }, 150, {"\"Gone\""});
  ExpectRaised([&] { styles.RenameStyle(u"Good", u"Fine"); }, 152, {"\"Good\""});
  ExpectRaised([&] { styles.DeleteStyle(u"Normal", globals.CellXF()); }, 153, {"\"Normal\""});
  ExpectRaised([&] { styles.DeleteStyle(u"Gone", globals.CellXF()); }, 150);
  EXPECT_EQ(styles.Count(), 3);

  // Renaming moves the style to its new place in name order, position 0, but keeps its XF number
  // 1, so formats that refer to it stay valid.
  styles.RenameStyle(u"Mine", u"Aaa");
  EXPECT_EQ(styles.GetStyleName(0), u"Aaa");
  EXPECT_EQ(styles.GetStyle(u"Aaa"), 1);
  EXPECT_FALSE(styles.HasStyle(u"Mine"));

  // Deleting a style moves its cell formats to Normal.
  TWbFormat format = TWbFormat::CreateStandard2007();
  format.ParentStyle = u"Aaa";
  format.Indent = 4;
  const int32_t cell = globals.AddFormat(format);
  EXPECT_EQ(globals.CellXF().Get_Item(cell)->Parent, 1);
  styles.DeleteStyle(u"aaa", globals.CellXF());
  EXPECT_FALSE(styles.HasStyle(u"Aaa"));
  EXPECT_EQ(globals.CellXF().Get_Item(cell)->Parent, 0);
  // Changing the parent changes the hash of the cell format. The probe is a copy and may carry a
  // cached hash, so that is cleared before the search. Finding the same index shows that the
  // format list was kept searchable after the deletion.
  TXFRecord probe = *globals.CellXF().Get_Item(cell);
  probe.InvalidateCachedHashCode();
  int32_t found = -1;
  EXPECT_TRUE(globals.CellXF().FindFormat(probe, found));
  EXPECT_EQ(found, cell);
}

TEST(StyleRecord, WritesStyleAndStyleExRecords) {
  // Built-in styles 0 to 9 by id and level.
  EXPECT_EQ(SavedStyle(*TStyleRecord::CreateBuiltIn(0, 0, -1), {0}), (TBytes{0x93, 0x02, 4, 0, 0x00, 0x80, 0, 0xFF}));
  EXPECT_EQ(SavedStyle(*TStyleRecord::CreateBuiltIn(1, 2, 1), {0, 0, 5}), (TBytes{0x93, 0x02, 4, 0, 0x05, 0x80, 1, 1}));

  // A user style: its XF number and its name, nothing else.
  TBytes user = {0x93, 0x02, 7, 0, 0x11, 0x00, 2, 0, 0, 'M', 'y'};
  EXPECT_EQ(SavedStyle(*TStyleRecord::CreateUserDefined(u"My", 1, false), {0, 17}), user);

  // Accent1: under its name, then STYLEEXT with the built-in id.
  TBytes accent = {0x93, 0x02, 12, 0, 0x10, 0x00, 7, 0, 0, 'A', 'c', 'c', 'e', 'n', 't', '1'};
  // The length 36 is the 18 fixed bytes, 14 for seven UTF-16 characters and 4 zero bytes for an
  // empty property list. After the repeated header come flag 1, category 4, id 29 and 0xFF for no
  // level.
  TBytes ex = {0x92, 0x08, 36, 0, 0x92, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 29, 0xFF, 7, 0};
  const TBytes name = Utf16(u"Accent1");
  ex.insert(ex.end(), name.begin(), name.end());
  ex.insert(ex.end(), 4, 0);
  accent.insert(accent.end(), ex.begin(), ex.end());
  EXPECT_EQ(SavedStyle(*TStyleRecord::CreateBuiltIn(29, 1, -1), {0, 16}), accent);

  // Outline styles added after loading are not written.
  TStyleRecordList styles;
  styles.SetStyle(u"RowLevel_2", 3);
  // Seven row and seven column levels make 14 styles. RowLevel_2 is already there and keeps XF 3,
  // so 13 are added and flagged as implicit. The checks below show RowLevel_1 on XF 1 and
  // ColLevel_7 on XF 14.
  styles.AddBiff8Outlines();
  EXPECT_EQ(styles.Count(), 14);
  int32_t implicit = 0;
  for (int32_t p = 0; p < styles.Count(); ++p) {
    const TStyleRecord* record = styles.GetItem(p);
    if (!record->ImplicitOutline) continue;
    ++implicit;
    EXPECT_EQ(record->TotalSize(), 0);
    EXPECT_TRUE(SavedStyle(*record).empty());
  }
  EXPECT_EQ(implicit, 13);
  EXPECT_EQ(styles.GetStyle(u"RowLevel_2"), 3);
  EXPECT_EQ(styles.GetStyle(u"ColLevel_7"), 14);
  EXPECT_EQ(styles.GetStyle(u"RowLevel_1"), 1);
}

TEST(StyleRecord, ReadsStyleAndStyleExBodies) {
  // The word 0x800E splits into the built-in bit and XF 14. Id 2 with the zero-based level 6 gives
  // ColLevel_7.
  const TStyleRecord built_in(TStyleRecord::kId, TBytes{0x0E, 0x80, 2, 6}, nullptr);
  EXPECT_EQ(built_in.Name(), u"ColLevel_7");
  EXPECT_EQ(built_in.XF, 14);
  EXPECT_EQ(built_in.Level, 6);
  const TStyleRecord normal(TStyleRecord::kId, TBytes{0x00, 0x80, 0, 0xFF}, nullptr);
  EXPECT_EQ(normal.Name(), u"Normal");
  EXPECT_EQ(normal.Level, -1);
  // Option byte 1 announces 16-bit characters, so three characters need six bytes. The cut version
  // below has two of them and must raise error 4.
  const TStyleRecord user(TStyleRecord::kId, TBytes{0x11, 0x00, 3, 0, 1, 'A', 0, 0xE9, 0, 'z', 0}, nullptr);
  EXPECT_EQ(user.Name(), u"Aéz");
  EXPECT_EQ(user.BuiltInId, -1);
  ExpectRaised([] { TStyleRecord(TStyleRecord::kId, TBytes{0x11, 0x00, 3, 0, 1, 'A', 0}, nullptr); }, 4);
  ExpectRaised([] { TStyleRecord(TStyleRecord::kId, TBytes{0x00, 0x80}, nullptr); }, 4);
  // Older files name their styles in their code page, with an 8-bit byte count.
  const StrOps::TBiff5Encoding cp1252 = [](std::string_view bytes) { return Win1252ToString(bytes); };
  // Passing an encoding selects the older layout: one length byte, no option byte, and bytes
  // converted by the callback. Byte 0x80 is the euro sign in Windows-1252.
  const TStyleRecord older(TStyleRecord::kId, TBytes{0x11, 0x00, 3, 'A', 0x80, 'z'}, nullptr, &cp1252);
  EXPECT_EQ(older.Name(), u"A\u20ACz");
  ExpectRaised([&] { TStyleRecord(TStyleRecord::kId, TBytes{0x11, 0x00, 4, 'A', 0x80, 'z'}, nullptr, &cp1252); }, 4);

  // STYLEEXT data joins the style of the same name only.
  const TBytes props = {0, 0, 0, 0, 0x2A};
  // Flag 0x02 comes back as Hidden and 0x04 as CustomBuiltIn once the data has joined the style.
  const TStyleExRecord ex(TStyleExRecord::kId, StyleExBody(0x02 | 0x04, 2, 0, u"Aéz", props));
  EXPECT_EQ(ex.Get_Name(), u"Aéz");
  EXPECT_EQ(ex.Get_XFProps(), props);
  TStyleRecordList styles;
  styles.Add(std::make_unique<TStyleRecord>(user));
  styles.Add(std::make_unique<TStyleRecord>(normal));
  styles.AddStyleEx(ex);
  const TStyleRecord& joined = *styles.GetItem(0);
  EXPECT_TRUE(joined.Hidden);
  EXPECT_TRUE(joined.CustomBuiltIn);
  EXPECT_EQ(joined.Category, 2);
  EXPECT_EQ(joined.XFProps, props);
  EXPECT_TRUE(joined.Get_NeedsStyleEx());
  EXPECT_FALSE(styles.GetItem(1)->Hidden);

  // Setting a style again drops its kept properties.
  styles.SetStyle(u"aéz", 5);
  EXPECT_FALSE(styles.GetItem(0)->Get_NeedsStyleEx());

  ExpectRaised([] { TStyleExRecord(TStyleExRecord::kId, TBytes(17)); }, 4);
  TBytes cut = StyleExBody(0, 0, 0, u"abc", {});
  // The body was 18 + 6 = 24 bytes; 22 leaves room for two of the three characters.
  cut.resize(22);  // the name announces three characters
  ExpectRaised([&] { TStyleExRecord(TStyleExRecord::kId, cut); }, 4);
  // A property block of 7000 bytes is dropped without an error, and the rest of the record is
  // still accepted.
  EXPECT_TRUE(TStyleExRecord(TStyleExRecord::kId, StyleExBody(0, 0, 0, u"x", TBytes(7000))).Get_XFProps().empty());
}
