/*
 * Builds a new, empty workbook in memory from one table row per Excel generation.
 * CreateEmptyGlobals and CreateEmptyWorksheet both look up that row through EmptyWorkbookTable, so
 * a workbook and its sheets agree only when they are given the same generation. The globals get
 * number formats, fonts, styles and country; the sheet gets its default sizes and, for some rows,
 * a page setup. Separately, GenericOtherStreams makes a compound file with property sets and an
 * empty Workbook entry, and CompoundFileWithWorkbook puts the workbook bytes into such a file.
 */
#include "EmptyWorkbook.h"

#include <algorithm>
#include <chrono>

#include "BitOps.h"
#include "ElCompoundFile.h"
#include "PropertySets.h"
#include "KV_Utils.h"
#include "Ole2File.h"
#include "StyleRecords.h"
#include "WorkbookGlobalsSection.h"
#include "Worksheet.h"

namespace vl::xls {

namespace {

// The first row is also the fallback for a generation without a row. A new row needs a matching
// entry in kLastEdited, which is indexed by the generation's number.
constexpr TEmptyWorkbookTable kTables[] = {
    {TExcelFileFormat::v2003, true, false, nullptr, 0, 34, 255, 10, 0, 255, 0, false},
    {TExcelFileFormat::v2007, false, true, u"Cambria", 124226, 1, 300, 8, 1, 100, 300, true},
    {TExcelFileFormat::v2010, false, true, u"Cambria", 124226, 1, 300, 8, 1, 100, 300, true},
    {TExcelFileFormat::v2013, false, true, u"Calibri Light", 153222, 1, 300, 8, 1, 100, 300, true},
    {TExcelFileFormat::v2016, false, true, u"Calibri Light", 164011, 1, 300, 8, 1, 100, 600, true},
};

// Ids 5-8 currency, 41-44 accounting (without and with the symbol, whole and with cents).
const char16_t* const kEuroFormats[] = {
    u"#,##0\\ \"\u20AC\";\\-#,##0\\ \"\u20AC\"",
    u"#,##0\\ \"\u20AC\";[Red]\\-#,##0\\ \"\u20AC\"",
    u"#,##0.00\\ \"\u20AC\";\\-#,##0.00\\ \"\u20AC\"",
    u"#,##0.00\\ \"\u20AC\";[Red]\\-#,##0.00\\ \"\u20AC\"",
    u"_-* #,##0\\ _\u20AC_-;\\-* #,##0\\ _\u20AC_-;_-* \"-\"\\ _\u20AC_-;_-@_-",
    u"_-* #,##0\\ \"\u20AC\"_-;\\-* #,##0\\ \"\u20AC\"_-;_-* \"-\"\\ \"\u20AC\"_-;_-@_-",
    u"_-* #,##0.00\\ _\u20AC_-;\\-* #,##0.00\\ _\u20AC_-;_-* \"-\"?\?\\ _\u20AC_-;_-@_-",
    u"_-* #,##0.00\\ \"\u20AC\"_-;\\-* #,##0.00\\ \"\u20AC\"_-;_-* \"-\"?\?\\ \"\u20AC\"_-;_-@_-",
};
// Covers just the first four entries of kFormatIds; the accounting formats 41 to 44 come from the
// preset styles instead.
const char16_t* const kDollarCurrency[] = {
    u"\"$\"#,##0_);\\(\"$\"#,##0\\)",
    u"\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)",
    u"\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)",
    u"\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)",
};
// Runs parallel to kEuroFormats, and its first four entries to kDollarCurrency, so the order of
// all three must change together.
constexpr int32_t kFormatIds[] = {5, 6, 7, 8, 41, 42, 43, 44};

// Built-in style ids: Comma 3, Currency 4, Percent 5, Comma [0] 6, Currency [0] 7 and the format id each
// of them uses.
constexpr int32_t kNumberStyles[][2] = {{3, 43}, {4, 44}, {5, 9}, {6, 41}, {7, 42}};
constexpr int32_t kTitleStyle = 15, kHeading4 = 19;

// Lists the built-in styles to create besides Normal, which AddStyles adds itself.
std::vector<int32_t> StyleIds(bool theme_styles) {
  std::vector<int32_t> ids;
  if (theme_styles) {
    for (int32_t id = 3; id <= TBuiltInStyles::kLastId; ++id)
      if (id != 8 && id != 9 && id != 12 && id != 13 && id != 14) ids.push_back(id);
  } else {
    for (const auto& style : kNumberStyles) ids.push_back(style[0]);
  }
  // The style XFs after Normal follow the names in ordinal order.
  std::stable_sort(ids.begin(), ids.end(), [](int32_t a, int32_t b) {
    // The comparison is by name, not by id: Comma, Comma [0], Currency, Currency [0], Percent
    // turns 3, 4, 5, 6, 7 into 3, 6, 4, 7, 5.
    return TBuiltInStyles::GetName(a, -1) < TBuiltInStyles::GetName(b, -1);
  });
  return ids;
}

// The style that uses a format id, 0 for none.
int32_t StyleOfFormat(int32_t format_id) {
  for (const auto& style : kNumberStyles)
    if (style[1] == format_id) return style[0];
  // Zero is free to mean none because Normal, id 0, has no row in kNumberStyles.
  return 0;
}

// Without euro texts, index 0 takes the dollar text for id 5, while index 4 is id 41, which leads
// to style 6 and its preset format. Ids 41 to 44 all have a style, so the lookup never yields 0
// here.
void AddNumberFormats(TWorkbookGlobals& globals, const TEmptyWorkbookTable& table) {
  for (size_t i = 0; i < std::size(kFormatIds); ++i) {
    UnicodeString text;
    if (table.EuroFormats) text = kEuroFormats[i];
    else if (i < std::size(kDollarCurrency)) text = kDollarCurrency[i];
    else text = TBuiltInStyles::GetDefaultStyle(StyleOfFormat(kFormatIds[i]), -1).Format;
    globals.NumberFormats().SetBucket(std::make_unique<TFormatRecord>(text, kFormatIds[i]));
  }
}

// The euro tables give the number styles their euro texts; the others keep the preset ones.
UnicodeString NumberStyleFormat(int32_t id, const TEmptyWorkbookTable& table, const UnicodeString& preset) {
  // With euro texts, style 4 matches format 44 and gets the last text. Percent uses format 9,
  // which is not in kFormatIds, so it falls through to its preset.
  if (!table.EuroFormats) return preset;
  for (size_t i = 0; i < std::size(kFormatIds); ++i)
    if (StyleOfFormat(kFormatIds[i]) == id) return kEuroFormats[i];
  return preset;
}

void AddStyles(TWorkbookGlobals& globals, const TEmptyWorkbookTable& table) {
  TWbFormat normal = table.ThemeStyles ? TWbFormat::CreateStandard2007() : TBuiltInStyles::GetDefaultStyle(0, -1);
  if (!table.ThemeStyles) normal.Font = TWbFont::Create();
  normal.IsStyle = true;
  globals.StyleXF().Add(std::make_unique<TXFRecord>(normal, true, globals, false));
  // The second 0 is the index of Normal's XF, which holds only while that XF is the first in
  // StyleXF. The globals must therefore have no style XFs before this call.
  globals.Styles().Add(TStyleRecord::CreateBuiltIn(0, 0, -1));
  // Fonts 1 to 3 repeat font 0, as every workbook of these generations has them.
  for (int32_t i = 1; i <= 3; ++i)
    globals.Fonts().AddNotReusableFont(std::make_unique<TFontRecord>(normal.Font, false));

  // The default cell format is Normal's look stored as a cell XF rather than a style XF.
  TWbFormat cell = normal;
  cell.IsStyle = false;
  globals.CellXF().Add(std::make_unique<TXFRecord>(cell, false, globals, false));

  for (const int32_t id : StyleIds(table.ThemeStyles)) {
    TWbFormat format = TBuiltInStyles::GetDefaultStyle(id, -1);
    if (!table.ThemeStyles) format.Font = normal.Font;
    format.Format = NumberStyleFormat(id, table, format.Format);
    if (id == kTitleStyle && table.HeadingFont) format.Font.Name = table.HeadingFont;
    format.IsStyle = true;
    // The record is built from the finished format, so changes to font, number format or IsStyle
    // belong above this line.
    auto xf = std::make_unique<TXFRecord>(format, false, globals, false);
    // Heading 4 looks like Heading 3 but keeps a font record of its own.
    if (id == kHeading4) xf->FontIndex = globals.Fonts().AddNotReusableFont(std::make_unique<TFontRecord>(format.Font, false));
    globals.StyleXF().Add(std::move(xf));
    // The style points at the XF just added, so the Add must come first. With Normal at 0, the
    // first style in the sorted list gets XF 1.
    globals.Styles().Add(TStyleRecord::CreateBuiltIn(id, globals.StyleXF().Get_Count() - 1, -1));
  }
}

// The 112 bytes are a two-byte count, a flag byte and 109 spaces: the first space is the one
// counted character, the other 108 are padding.
TBytes WriteAccessBody() {
  TBytes body(112, ' ');
  body[0] = 1;  // one blank character, 8-bit
  body[1] = 0;
  body[2] = 0;
  return body;
}

}  // namespace

const TEmptyWorkbookTable& EmptyWorkbookTable(TExcelFileFormat generation) {
  for (const TEmptyWorkbookTable& table : kTables)
    if (table.Generation == generation) return table;
  return kTables[0];
}

std::unique_ptr<TWorkbookGlobals> CreateEmptyGlobals(TExcelFileFormat generation,
                                                     const TWorkbookFileSettings* settings) {
  const TEmptyWorkbookTable& table = EmptyWorkbookTable(generation);
  auto globals = std::make_unique<TWorkbookGlobals>(settings);
  static constexpr int32_t kLastEdited[] = {0, 4, 5, 6, 6};
  // Indexed by the row's generation, not the argument, so a generation that fell back to the first
  // row also gets that row's value.
  const int32_t edited = kLastEdited[static_cast<int32_t>(table.Generation)];
  globals->SetBOF(TBOFRecord::CreateEmptyWorkbook(edited, table.Generation == TExcelFileFormat::v2016 ? 14420 : -1));
  globals->SetEOF(std::make_unique<TEOFRecord>());
  globals->FileEncryption.Interface.Add(std::make_unique<TInterfaceHdrRecord>(TInterfaceHdrRecord::kId, TBytes{}));
  globals->FileEncryption.Interface.Add(std::make_unique<TxBaseRecord>(0x00C1, TBytes{0, 0}));  // MMS
  globals->FileEncryption.Interface.Add(std::make_unique<TxBaseRecord>(TInterfaceEndRecord::kId, TBytes{}));
  globals->FileEncryption.WriteAccess = std::make_unique<TxBaseRecord>(0x005C, WriteAccessBody());
  // Little-endian 0x04B0, that is 1200, the UTF-16 code page also written to the property sets.
  globals->CodePage = std::make_unique<TxBaseRecord>(TWorkbookGlobals::kCodePageId, TBytes{0xB0, 0x04});
  globals->AddNewWindow1(std::make_unique<TWindow1Record>());
  globals->EnsureBookBool();
  AddNumberFormats(*globals, table);
  AddStyles(*globals, table);
  globals->SetCountry(table.Country, table.Country);
  // A version of 0 marks a row without a theme, and the theme is then left untouched.
  if (table.ThemeVersion != 0) globals->Theme.SetVersionOnly(table.ThemeVersion);
  globals->InsertSheets(0, 0, 1, u"Sheet");
  return globals;
}

std::unique_ptr<TWorkSheet> CreateEmptyWorksheet(TExcelFileFormat generation, ISheetGlobals& globals) {
  const TEmptyWorkbookTable& table = EmptyWorkbookTable(generation);
  auto sheet = std::make_unique<TWorkSheet>(globals, TSheet::NewGuid());
  sheet->EnsureRequiredRecords();
  sheet->Set_DefRowHeight(table.DefaultRowHeight);
  sheet->ColInfo->Set_DefaultWidthChars(table.DefaultColWidth);
  if (table.OfficeMargins) {
    TPageSetup& page = *sheet->PageSetup;
    TSetupRecord& setup = *page.Setup;
    setup.InitPrintOptions();
    setup.Set_PaperSize(table.PaperSize);
    setup.Set_Scale(table.Scale);
    setup.SetPageLandscape(false);
    setup.Set_HPrintRes(table.Resolution);
    setup.Set_VPrintRes(table.Resolution);
    // Margins are in inches: a header at 0.3 under a top margin of 0.75 leaves 0.45 for its text.
    setup.Set_HeaderMargin(0.3);
    setup.Set_FooterMargin(0.3);
    page.LeftMargin = page.RightMargin = 0.7;
    page.TopMargin = page.BottomMargin = 0.75;
  }
  return sheet;
}

// Counts 100-nanosecond ticks since 1601 in UTC, as FILETIME does. The constant is the span from
// 1601 to 1970, so one second past the 1970 epoch gives 116444736010000000.
int64_t CurrentFileTime() {
  using namespace std::chrono;
  const int64_t since_1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  return since_1970 + 116444736000000000LL;
}

namespace {

RawByteString Le32(uint32_t value) { return LWToLEString(value); }

// A code-page string of the UTF-16 code page: byte count with the terminating zero, then the text.
RawByteString Utf16String(const UnicodeString& text) {
  RawByteString bytes;
  for (const char16_t c : text + u'\0') {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  // The count is taken before padding, and the padding keeps the next value on a four-byte
  // boundary. "Sheet1" is 7 units with its zero, so the count is 14 and the 18 bytes grow to 20.
  RawByteString data = Le32(static_cast<uint32_t>(bytes.size())) + bytes;
  data.resize((data.size() + 3) / 4 * 4, '\0');
  return data;
}

RawByteString StreamBytes(const TPropertySet& set) {
  TMemoryStream stream;
  set.SaveToStream(&stream);
  return stream.Data();
}

void WriteStream(TElCompoundFileStorageEntry* root, const UnicodeString& name, const RawByteString& bytes) {
  TElCompoundFileVirtualStream* stream = root->CreateStream(name)->GetVirtualStream();
  stream->WriteString(bytes);
  stream->Close();
}

// Two ids occur twice because property ids count within their own set: 12 is the heading pairs in
// the document summary and the creation time in the summary.
constexpr int32_t kCodePageProperty = 1, kHeadingPairs = 12, kTitlesOfParts = 13, kCreated = 12, kSaved = 13;
constexpr int32_t kVtI4 = 3, kVtLpstr = 30, kVtVariant = 12, kVtVector = 0x1000;

}  // namespace

RawByteString GenericOtherStreams(int64_t file_time) {
  TPropertySet summary({}, kSummaryInformationFormatID);
  summary.Add_I2(1200, kCodePageProperty);
  summary.AddFileTime(kCreated, file_time);
  summary.AddFileTime(kSaved, file_time);

  TPropertySet document({}, kDocSummaryInformationFormatID);
  document.Add_I2(1200, kCodePageProperty);
  // The leading 2 counts variants, not pairs: one string and one number, each preceded by its
  // type. The final 1 is the number of worksheets and must agree with the count of titles below.
  RawByteString pairs = Le32(2) + Le32(kVtLpstr) + Utf16String(u"Worksheets") + Le32(kVtI4) + Le32(1);
  document.Add(kVtVector | kVtVariant, kHeadingPairs, pairs);
  // The elements of a string vector carry no type of their own, so the count is followed directly
  // by the string.
  document.Add(kVtVector | kVtLpstr, kTitlesOfParts, Le32(1) + Utf16String(u"Sheet1"));

  TMemoryStream file;
  TElCompoundFileStorage storage;
  storage.CreateNew(&file, 3);
  WriteStream(storage.GetRootEntry(), u"\005SummaryInformation", StreamBytes(summary));
  WriteStream(storage.GetRootEntry(), u"\005DocumentSummaryInformation", StreamBytes(document));
  // Every binary save replaces this entry.
  WriteStream(storage.GetRootEntry(), u"Workbook", {});
  storage.Close();
  return file.Data();
}

RawByteString CompoundFileWithWorkbook(const RawByteString& other_streams, const RawByteString& workbook) {
  TMemoryStream source(other_streams);
  TMemoryStream output;
  {
    // The inner block destroys the file object before the output is read, and both streams are
    // declared outside so that they outlive it.
    TOle2File file(source);
    file.PrepareForWrite(output, u"Workbook", {});
    file.WriteRaw(reinterpret_cast<const uint8_t*>(workbook.data()), workbook.size());
    file.FinishStream();
  }
  return output.Data();
}

}  // namespace vl::xls
