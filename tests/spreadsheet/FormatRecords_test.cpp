/*
 * Checks how number format texts map to ids and back, and how single format records are created,
 * saved and read. A TFormatRecordList is addressed by format id, so its count is the highest
 * stored id plus one and unused slots hold null. Looking up a text with AddFormat tries the
 * built-in and stored texts first and gives out a new id only when neither has it. The expected
 * ids therefore depend on the order of the calls inside a test. Other tests cover the built-in
 * tables, dates that follow a culture, pocket indexes and the exact bytes written.
 */
#include <gtest/gtest.h>

#include "DataStream.h"
#include "FormatRecords.h"
#include "KV_SysExceptions.h"
#include "PxlStream.h"
#include "WbTrace.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;

namespace {

// The currency and accounting formats that a new workbook starts with.
TFormatRecordList TemplateFormats() {
  // The ids below are not in ascending order. SetBucket places each record by its own id, so the
  // order of the calls does not matter here.
  TFormatRecordList list;
  const std::pair<int32_t, const char16_t*> stored[] = {
      {5, u"\"$\"#,##0_);\\(\"$\"#,##0\\)"},
      {6, u"\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
      {7, u"\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
      {8, u"\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
      {42, u"_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
      {41, u"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
      {44, u"_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"?\?_);_(@_)"},
      {43, u"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"?\?_);_(@_)"},
  };
  for (const auto& [id, text] : stored) list.SetBucket(std::make_unique<TFormatRecord>(text, id));
  return list;
}

// Starts from the invariant culture so that only the three given fields differ, whatever the
// machine's settings are.
TRegionalSettings Culture(const char16_t* short_date, const char16_t* date_separator, const char16_t* time_separator) {
  TRegionalSettings culture = TRegionalSettings::InvariantCulture();
  culture.ShortDateFormat = short_date;
  culture.DateSeparator = date_separator;
  culture.TimeSeparator = time_separator;
  return culture;
}

}  // namespace

TEST(FormatRecordList, TemplateListHandsOutCustomIdsFrom164) {
  TFormatRecordList list = TemplateFormats();
  EXPECT_EQ(list.MinFormatId(), 5);
  // The highest stored id is 44, so the count is 44 + 1 = 45 although only eight records are
  // stored.
  EXPECT_EQ(list.Get_Count(), 45);
  EXPECT_EQ(list.AddFormat(u"0.00"), 2);
  EXPECT_EQ(list.AddFormat(u""), 0);
  EXPECT_EQ(list.AddFormat(u"h:mm"), 20);
  EXPECT_EQ(list.Get_Count(), 45);  // built-in texts store nothing

  // The highest stored id lies below 164, so the first custom text gets 164 and the next new one
  // 165. Repeating the first text gives 164 again and uses up no id.
  EXPECT_EQ(list.AddFormat(u"0.000"), 164);
  EXPECT_EQ(list.AddFormat(u"[Blue]0.0;\"neg\""), 165);
  EXPECT_EQ(list.AddFormat(u"0.000"), 164);
  EXPECT_EQ(list.AddFormat(u"[BLUE]0.0;\"NEG\""), 166);  // texts compare exactly
  // The text stored under 7 is found again under that id, so a stored record below 164 is reused
  // just like a custom one.
  EXPECT_EQ(list.AddFormat(list.Format(7)), 7);

  EXPECT_EQ(list.Format(5), u"\"$\"#,##0_);\\(\"$\"#,##0\\)");
  // Ids 14 and 22 have no stored record here. Their texts are built from the current culture, so
  // the expected values are computed instead of written out.
  EXPECT_EQ(list.Format(14), RegionalDateFormat(TRegionalSettings::CurrentCulture(), false));
  EXPECT_EQ(list.Format(22), RegionalDateFormat(TRegionalSettings::CurrentCulture(), true));
  // Format answers with an empty text for an empty slot and for a negative id. Get_Item gives null
  // for an empty slot, but raises at 167, one past the last id 166.
  EXPECT_EQ(list.Format(60), u"");
  EXPECT_EQ(list.Format(165), u"[Blue]0.0;\"neg\"");
  EXPECT_EQ(list.Format(-1), u"");
  EXPECT_EQ(list.Get_Item(9), nullptr);
  EXPECT_THROW(list.Get_Item(167), ERangeError);

  // With an id above 164 already stored, numbering goes on from the highest one: 200 + 1 = 201.
  TFormatRecordList high;
  high.SetBucket(std::make_unique<TFormatRecord>(u"0.0", 200));
  EXPECT_EQ(high.AddFormat(u"0.000"), 201);
  EXPECT_EQ(high.MinFormatId(), 200);
}

TEST(FormatRecordList, ReplacedRecordsGiveUpTheirText) {
  TFormatRecordList list;
  // T replaces S in slot 7, so S must also leave the text lookup. If it stayed, adding S would
  // return 7, an id that now means T; instead S gets the new id 164.
  list.SetBucket(std::make_unique<TFormatRecord>(u"S", 7));
  list.SetBucket(std::make_unique<TFormatRecord>(u"T", 7));
  EXPECT_EQ(list.AddFormat(u"T"), 7);
  EXPECT_EQ(list.AddFormat(u"S"), 164);

  // A text that maps to another id keeps that mapping when its old slot is replaced.
  list.SetBucket(std::make_unique<TFormatRecord>(u"T", 170));
  // T has pointed to 170 since the line above, while slot 7 still holds it too. Replacing slot 7
  // may drop a text only if that text still points to 7, otherwise T would lose its valid id 170.
  list.SetBucket(std::make_unique<TFormatRecord>(u"U", 7));
  EXPECT_EQ(list.AddFormat(u"T"), 170);
  EXPECT_EQ(list.AddFormat(u"U"), 7);
  EXPECT_EQ(list.MinFormatId(), 7);
  list.SetBucket(std::make_unique<TFormatRecord>(u"V", 3));
  EXPECT_EQ(list.MinFormatId(), 3);
  EXPECT_EQ(list.Format(3), u"V");
}

TEST(FormatRecordList, BuiltInTexts) {
  const std::pair<int32_t, const char16_t*> xls[] = {
      {0, u""},        {1, u"0"},           {4, u"#,##0.00"},    {5, u""},         {9, u"0%"},
      {12, u"# ?/?"},  {13, u"# ?\?/?\?"},    {15, u"DD-MMM-YY"},  {17, u"MMM-YY"},  {19, u"h:mm:ss AM/PM"},
      {21, u"h:mm:ss"}, {23, u""},          {36, u""},           {37, u"#,##0 _$;-#,##0 _$"},
      {40, u"#,##0.00 _$;[Red]-#,##0.00 _$"}, {41, u""},        {44, u""},        {45, u"mm:ss"},
      {46, u"[h]:mm:ss"}, {47, u"mm:ss.0"}, {48, u"##0.0E+0"},   {49, u"@"}};
  for (const auto& [id, text] : xls) EXPECT_EQ(TFormatRecordList::XlsBuiltInFormats(id), text) << id;
  // The accepted ids run from 0 to 49; the values tried are the first ones outside at each end.
  for (int32_t id : {-1, 50}) EXPECT_THROW(TFormatRecordList::GetInternalFormat(id), ERangeError) << id;

  const std::pair<int32_t, const char16_t*> dxf[] = {{0, u""},
                                                     {5, u"#,##0_);\\(#,##0\\)"},
                                                     {12, u"$#,##0.00_);[Red]\\$(#,##0.00\\)"},
                                                     {16, u"##0.0E+0"},
                                                     {18, u"# ?\?/?\?"},
                                                     {26, u"h:mm:ss"},
                                                     {28, u"mm:ss"},
                                                     {31, u"[h]:mm:ss"}};
  for (const auto& [id, text] : dxf) EXPECT_EQ(TFormatRecordList::XlsDxfBuiltInFormats(id), text) << id;
  // The DXF numbering differs from the XLS one: 19 there is the date of id 14, and 27 is the date
  // with time of id 22. Past the last DXF id, 31, DxfFormat gives an empty text while
  // XlsDxfBuiltInFormats raises.
  EXPECT_EQ(TFormatRecordList::DxfFormat(19), TFormatRecordList::XlsBuiltInFormats(14));
  EXPECT_EQ(TFormatRecordList::DxfFormat(27), TFormatRecordList::XlsBuiltInFormats(22));
  EXPECT_EQ(TFormatRecordList::DxfFormat(32), u"");
  EXPECT_THROW(TFormatRecordList::XlsDxfBuiltInFormats(32), ERangeError);

  const std::pair<int32_t, const char16_t*> pxl[] = {
      {0, u""},         {1, u"0.00"},      {8, u"0);(0)"},       {13, u"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"?\?_);_(@_)"},
      {25, u"mmmm d\\, yyyy"}, {36, u"# ?\?\?/?\?\?"}, {41, u"[hh]:mm:ss"}, {42, u""}, {54, u"d\\.m\\.yy"},
      {55, u""},        {71, u"d \\d\\e mmmm \\d\\e yyyy"}, {72, u""}, {155, u"mmmm"},
      {157, u"m/d/yyyy h:mm AM/PM"}, {158, u""}};
  // A list without records shows that these texts come from a fixed table. Indexes with no entry,
  // such as 42 or 158, give an empty text.
  const TFormatRecordList empty;
  for (const auto& [index, text] : pxl) EXPECT_EQ(empty.FormatFromPxl(index), text) << index;

  // A text shared by several ids maps to the lowest of them.
  const auto& dictionary = empty.Get_BuiltInDictionary();
  EXPECT_EQ(dictionary.at(u""), 0);
  EXPECT_EQ(dictionary.at(u"@"), 49);
}

TEST(FormatRecordList, RegionalDateTextsFollowTheCulture) {
  // The order of day, month and year follows whichever letter comes first in the short date
  // pattern, and an empty pattern puts the month first. The plain date is joined with slashes in
  // each case, while the date with time uses the culture's separators: dd.MM.yyyy gives dd/mm/YYYY
  // but dd.mm.YYYY hh:mm.
  struct Case {
    TRegionalSettings culture;
    const char16_t* date;
    const char16_t* date_time;
  } cases[] = {
      {Culture(u"M/d/yyyy", u"/", u":"), u"mm/dd/YYYY", u"mm/dd/YYYY hh:mm"},
      {Culture(u"dd.MM.yyyy", u".", u":"), u"dd/mm/YYYY", u"dd.mm.YYYY hh:mm"},
      {Culture(u"yyyy-MM-dd", u"-", u"."), u"YYYY/mm/dd", u"YYYY-mm-dd hh.mm"},
      {Culture(u"'Day' d MMM", u" ", u":"), u"dd/mm/YYYY", u"dd mm YYYY hh:mm"},  // D of "Day" comes first
      {Culture(u"", u"-", u":"), u"mm/dd/YYYY", u"mm-dd-YYYY hh:mm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegionalDateFormat(c.culture, false), c.date) << StringToUTF8(c.culture.ShortDateFormat);
    EXPECT_EQ(RegionalDateFormat(c.culture, true), c.date_time) << StringToUTF8(c.culture.ShortDateFormat);
  }
}

TEST(FormatRecordList, PocketIndexes) {
  TFormatRecordList list = TemplateFormats();
  const int32_t custom = list.AddFormat(u"0.0000");
  // A text in the fixed pocket table gets its index there. A stored text gets 233 plus its
  // position among the stored records, skipping empty slots: id 5 is first and gives 233, and id
  // 164 is ninth, after 5 to 8 and 41 to 44, and gives 241. An unknown text gives 0.
  EXPECT_EQ(list.GetPxlIndex(u"0.00"), 1);
  EXPECT_EQ(list.GetPxlIndex(u"0.0000"), 241);
  EXPECT_EQ(list.GetPxlIndex(list.Format(5)), 233);
  EXPECT_EQ(list.GetPxlIndex(u"not stored"), 0);
  EXPECT_EQ(list.GetPxlIndex(u""), 0);
  // The argument is the list id 164, not the pocket index 241. It lies beyond the fixed table, so
  // the stored record supplies the text.
  EXPECT_EQ(list.FormatFromPxl(custom), u"0.0000");
}

TEST(FormatRecord, CreationChecksTextAndId) {
  const UnicodeString long_text(256, u'0');
  ExpectRaised([&] { TFormatRecord(long_text, 164); }, 78, {"longer than 255 characters", "\"000"});
  ExpectRaised([] { TFormatRecord(u"0", -1); }, 79, {"too many custom numeric formats"});
  EXPECT_EQ(TFormatRecord(UnicodeString(255, u'0'), 164).FormatText().size(), 255u);
  TFormatRecordList list;
  // The length check fails before anything is stored, so the list stays empty.
  ExpectRaised([&] { list.AddFormat(long_text); }, 78);
  EXPECT_EQ(list.Get_Count(), 0);

  std::vector<std::pair<UnicodeString, UnicodeString>> traced;
  // The listener is set on the class, not on a record, and refers to local variables. It has to be
  // removed before they go out of scope. The cast holds because the one event expected here is an
  // invalid format.
  TDudiDurTrace::Set_Listener([&](const TDudiDurErrorInfo& info) {
    const auto& entry = static_cast<const TRecoveryInvalidFormat&>(info);
    traced.emplace_back(entry.Message, entry.Detail);
    EXPECT_EQ(entry.Format, long_text);
  });
  // With the third argument true, a text that is too long is kept whole and reported to the
  // listener instead of raising.
  const TFormatRecord kept(long_text, 170, true, u"book.xls");
  TDudiDurTrace::Set_Listener(nullptr);
  EXPECT_EQ(kept.FormatText(), long_text);
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0].first, u"The file has an invalid format.");
  EXPECT_EQ(traced[0].second, u"book.xls");
}

TEST(FormatRecord, WritesAndReadsFormatRecords) {
  TFormatRecordList list;
  list.SetBucket(std::make_unique<TFormatRecord>(u"0.0€", 165));
  list.SetBucket(std::make_unique<TFormatRecord>(u"0.0", 164));
  TMemoryDataStream stream;
  TSaveData save;
  list.SaveToStream(stream, save, 0);
  // Records are saved in id order, 164 before 165, although they were added the other way round.
  // Each has a four-byte header, then the id, the character count and a width flag. The euro sign
  // does not fit in one byte, so the second text uses two bytes per character: 2 + 2 + 1 + 4 * 2 =
  // 13, or 0x0D.
  const TBytes expected = {0x1E, 0x04, 0x08, 0x00, 0xA4, 0x00, 0x03, 0x00, 0x00, '0', '.', '0',
                           0x1E, 0x04, 0x0D, 0x00, 0xA5, 0x00, 0x04, 0x00, 0x01, '0', 0x00, '.',
                           0x00, '0',  0x00, 0xAC, 0x20};
  EXPECT_EQ(stream.Bytes(), expected);
  EXPECT_EQ(list.Get_TotalSize(), static_cast<int64_t>(expected.size()));

  // Reading the bodies back gives the same records.
  const TFormatRecord wide(TFormatRecord::kId, TBytes(expected.begin() + 16, expected.end()));
  EXPECT_EQ(wide.FormatId(), 165);
  EXPECT_EQ(wide.FormatText(), u"0.0€");
  EXPECT_TRUE(wide.Equals(*list.Get_Item(165)));
  EXPECT_FALSE(wide.Equals(*list.Get_Item(164)));
  EXPECT_EQ(wide.GetHashCode(), list.Get_Item(165)->GetHashCode());
  // A body one byte short of its character count is refused, and so is one that ends inside the
  // count.
  ExpectRaised([&] { TFormatRecord(TFormatRecord::kId, TBytes(expected.begin() + 16, expected.end() - 1)); }, 4);
  ExpectRaised([] { TFormatRecord(TFormatRecord::kId, TBytes{0xA4, 0x00, 0x01}); }, 4);

  TPxlStream pxl;
  TPxlSaveData pxl_save;
  // The pocket form carries no format id: a record byte, a two-byte 3 and the three characters.
  list.Get_Item(164)->SaveToPxl(pxl, 0, pxl_save);
  EXPECT_EQ(pxl.Bytes(), (TBytes{30, 0x03, 0x00, '0', '.', '0'}));

  // Ids past 382 stay in the list but cannot be written as records.
  const TFormatRecord far(u"0.0", 383);
  ExpectRaised([&] { far.SaveToStream(stream, save, 0); }, 79);
  ExpectRaised([&] { far.SaveToPxl(pxl, 0, pxl_save); }, 79);
  EXPECT_NO_THROW(TFormatRecord(u"0.0", 382).SaveToStream(stream, save, 0));
  list.SetBucket(std::make_unique<TFormatRecord>(u"0.00000", 383));
  EXPECT_EQ(list.Format(383), u"0.00000");
}
