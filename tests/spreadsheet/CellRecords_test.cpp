/*
 * Checks single records and cell slots byte by byte, without a cell store around them. Records are
 * built from values or from raw BIFF8 bodies, then read back and written in up to three forms:
 * BIFF8, xlsx and pxl. Saved and Xlsx turn a record into bytes or markup that a test can compare
 * with a literal. Record bodies start with row, column and format, two bytes each and low byte
 * first; saving a value record alone omits them, and the slot that holds it adds them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Cell.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::XlsxFragment;

namespace {

TBytes Saved(const std::function<void(IDataStream&, TSaveData&)>& save) {
  TMemoryDataStream stream;
  TSaveData data;
  save(stream, data);
  return stream.Bytes();
}

std::string Xlsx(const TCellRecord& record) {
  return XlsxFragment([&](TOpenXmlWriter& writer) { record.SaveToXlsx(writer, nullptr); });
}

// The 16 bytes of a ROW body with the given height, options and XF words.
TBytes RowBody(uint16_t height, uint8_t options, uint16_t xf) {
  TBytes body(16);
  body[6] = static_cast<uint8_t>(height), body[7] = static_cast<uint8_t>(height >> 8);
  body[12] = options, body[13] = 1;
  body[14] = static_cast<uint8_t>(xf), body[15] = static_cast<uint8_t>(xf >> 8);
  return body;
}

// Cell formats of a BIFF8 file start after 15 others, so file number 20 becomes 5. Passing this
// mapping shows whether a record translates its format or takes it as it stands.
class TShiftedXFs : public IBiff8XFNumbers {
 public:
  int32_t GetCellXF2007(int32_t biff8) const override { return biff8 - 15; }
};

}  // namespace

TEST(CellRecords, RKEncoding) {
  const struct {
    double Value;
    // The wide type keeps the markers apart from real codes: -2 is encoded as 0xC0000000, which is
    // negative in 32 bits. A marker of -2 asks for the round trip alone.
    int64_t RK;  // -1: no RK
  } cases[] = {{1, 0x3FF00000},
               {0.5, 0x3FE00000},
               {-2, static_cast<int64_t>(0xC0000000u)},
               {536870912, 0x41C00000},
               {0.01, 0x3FF00001},
               {123456789, (int64_t{123456789} << 2) + 2},
               {-123456789, static_cast<int64_t>(static_cast<uint32_t>(-123456789 * 4 + 2))},
               {-0.0, 0},
               {1.23, -2},  // some RK
               {0.3, -2},
               {536870913, -1},
               {1234567.89, -1},
               {1e301, -1},
               {std::nan(""), -1},
               {INFINITY, -1}};
  for (const auto& c : cases) {
    int32_t rk = 0;
    const bool encoded = TRKRecord::EncodeRK(rk, c.Value);
    EXPECT_EQ(encoded, c.RK != -1) << c.Value;
    if (!encoded) continue;
    if (c.RK != -2) {
      EXPECT_EQ(static_cast<uint32_t>(rk), static_cast<uint32_t>(c.RK)) << c.Value;
    }
    EXPECT_EQ(TRKRecord::GetValue(rk), c.Value == 0 ? 0 : c.Value) << c.Value;
  }
  // The integer form has to keep its sign when the two flag bits are shifted out: -2 must give -1.
  EXPECT_EQ(TRKRecord::GetValue((-1 << 2) + 2), -1);
  ExpectRaised([] { TRKRecord record(0.1234567); }, 1, {"0.1234567"});
}

TEST(CellRecords, ValuesAndTheirForms) {
  const TBoolErrRecord two(TBytes{0, 0, 0, 0, 0, 0, 2, 0});
  EXPECT_EQ(two.GetValue(nullptr), TCellValue(true));
  EXPECT_EQ(Xlsx(two), "<c t=\"b\"><v>0</v></c>");
  EXPECT_EQ(Xlsx(*TBoolErrRecord::FromBoolean(true)), "<c t=\"b\"><v>1</v></c>");
  const TBoolErrRecord five(5, 1);
  EXPECT_EQ(five.GetValue(nullptr), TCellValue(TWbFormulaErrorValue::ErrNA));
  EXPECT_EQ(Xlsx(five), "<c t=\"e\"><v>#N/A</v></c>");
  TCellType kind = TCellType::Empty;
  uint8_t error = 0;
  EXPECT_EQ(five.GetNumericValue(kind, error), 0);
  EXPECT_EQ(kind, TCellType::Error);
  EXPECT_EQ(error, 42);

  // Ten bytes of header, row, column and format come first, then the value: 8 for a number, 4 for
  // an RK, 2 for a boolean or error and none for a blank.
  EXPECT_EQ(TNumberRecord(2.5).TotalSize(), 18);
  EXPECT_EQ(TRKRecord(1.0).TotalSize(), 14);
  EXPECT_EQ(two.TotalSize(), 12);
  EXPECT_EQ(TBlankRecord::Shared()->TotalSize(), 10);
  EXPECT_EQ(Saved([](IDataStream& s, TSaveData& d) { TNumberRecord(1.0).SaveToStream(s, d, 0); }),
            (TBytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(Xlsx(TNumberRecord(2.5)), "<c><v>2.5</v></c>");
  EXPECT_EQ(Xlsx(*TBlankRecord::Shared()), "<c />");
  ExpectRaised([] { TNumberRecord record(TBytes(13)); }, static_cast<int32_t>(XlsErr::xeExcelInvalid));

  TPxlStream pxl;
  TPxlSaveData pxl_data;
  five.SaveToPxl(pxl, 0, pxl_data);
  TRKRecord(1.0).SaveToPxl(pxl, 0, pxl_data);
  // The RK is expanded to a full eight-byte double in this format.
  EXPECT_EQ(pxl.Bytes(), (TBytes{5, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));

  // 255 is the last column allowed. One step further is refused, and the message counts from 1:
  // 257 of 256.
  int32_t col = 250;
  TBaseRowColRecord::IncRef(col, 5, 255, XlsErr::xeTooManyColumns);
  EXPECT_EQ(col, 255);
  ExpectRaised([&] { TBaseRowColRecord::IncRef(col, 1, 255, XlsErr::xeTooManyColumns); }, 50, {"257", "256"});
}

TEST(CellRecords, RowRecords) {
  // Extra bits surround the values: the height keeps the low part of 0xC0FF, and 0x1000 beside
  // format 20 is the thick top border. Option 0x80 says that the row has a format; without it the
  // format reads as 0 whatever the field holds.
  const TRowRecord loaded(RowBody(0xC0FF, 0x80 | 0x20 | 2, 0x1000 | 20), nullptr);
  EXPECT_EQ(loaded.Height(), 0x00FF);
  EXPECT_TRUE(loaded.IsHidden());
  EXPECT_EQ(loaded.GetRowOutlineLevel(), 2);
  EXPECT_TRUE(loaded.ThickTop());
  EXPECT_EQ(loaded.Get_XF(), 20);
  const TShiftedXFs shifted;
  EXPECT_EQ(TRowRecord(RowBody(300, 0x80, 20), &shifted).Get_XF(), 5);
  EXPECT_EQ(TRowRecord(RowBody(300, 0, 20), nullptr).Get_XF(), 0);  // not formatted
  ExpectRaised([] { TRowRecord row(TBytes(15), nullptr); }, static_cast<int32_t>(XlsErr::xeExcelInvalid));

  TRowRecord tall(9000);
  EXPECT_EQ(tall.Height(), 8192);
  EXPECT_EQ(tall.GetOptions(), 256);
  EXPECT_EQ(Saved([&](IDataStream& s, TSaveData& d) { tall.SaveToStream(s, d, 3, 1, 5); }),
            (TBytes{0x08, 0x02, 16, 0, 3, 0, 1, 0, 5, 0, 0, 0x20, 0, 0, 0, 0, 0, 1, 15, 0}));
  // Setting even format 0 makes the row formatted, so 0x80 appears in the options. The file number
  // is 0 + 15, and the 0x20 in the last byte is the thick bottom border.
  tall.Set_XF(0);
  tall.Set_ThickBottom(true);
  const TBytes formatted = Saved([&](IDataStream& s, TSaveData& d) { tall.SaveRangeToStream(s, d, 2, 3, 3, 1, 5); });
  EXPECT_EQ(TBytes(formatted.begin() + 6, formatted.begin() + 10), (TBytes{2, 0, 4, 0}));  // columns narrowed
  EXPECT_EQ(TBytes(formatted.end() - 4, formatted.end()), (TBytes{0x80, 1, 15, 0x20}));
  ExpectRaised([&] { Saved([&](IDataStream& s, TSaveData& d) { tall.SaveToStream(s, d, 65536, 0, 1); }); }, 49);
  ExpectRaised([&] { Saved([&](IDataStream& s, TSaveData& d) { tall.SaveToStream(s, d, 0); }); }, 0);

  // Values out of range are brought into it without raising. Format 70000 and height -5 become 0,
  // and outline level 9 keeps its three low bits, leaving 1.
  const TRowRecord from_xlsx(70000, true, -5, true, true, false, 9, false, false, false);
  EXPECT_EQ(from_xlsx.Get_XF(), 0);  // beyond the XF limit
  EXPECT_EQ(from_xlsx.Height(), 0);
  EXPECT_EQ(from_xlsx.Options(), 0x80 | 0x40 | 0x10 | 1);

  const struct {
    int32_t Own, Level, Mode;
    bool Flag, Hidden, Collapsed;
  } collapses[] = {{1, 2, 0, true, false, true}, {1, 2, 0, false, false, false}, {2, 2, 1, true, true, true},
                   {3, 2, 2, true, true, false}, {1, 3, 0, true, false, false}};
  for (const auto& c : collapses) {
    TRowRecord row(255);
    row.SetRowOutlineLevel(c.Own);
    // The row starts in the opposite state, so Collapse itself must have set the expected
    // visibility.
    row.Hide(!c.Hidden);
    row.Collapse(c.Level, c.Mode, c.Flag);
    EXPECT_EQ(row.IsHidden(), c.Hidden) << c.Own << " " << c.Level;
    EXPECT_EQ(row.IsCollapsed(), c.Collapsed) << c.Own << " " << c.Level;
  }
  TRowRecord plain(255);
  EXPECT_FALSE(plain.IsModified(255, false));
  plain.Set_Phonetic(true);
  EXPECT_FALSE(plain.IsModified(255, false));
  EXPECT_TRUE(plain.IsModified(300, false));
  plain.Hide(true);
  EXPECT_FALSE(plain.IsModified(255, true));

  TPxlStream pxl;
  TPxlSaveData pxl_data;
  tall.SaveToPxl(pxl, 7, pxl_data);
  // Row 16384 lies past the last pxl row and writes nothing; the nine bytes below all belong to
  // row 7.
  tall.SaveToPxl(pxl, 16384, pxl_data);
  EXPECT_EQ(pxl.Bytes(), (TBytes{8, 7, 0, 0, 0x20, 0, 0, 0, 0}));
}

TEST(CellRecords, Slots) {
  TCell rk = TCell::Create(3, 7, new TRKRecord(2.5));
  EXPECT_TRUE(rk.IsRK());
  // An RK value lives in the slot itself, so there is no record to point to. Other records are
  // separate objects: Clone makes a second one, and each has to be released with FreeRec.
  EXPECT_EQ(rk.Get_AsCell(), nullptr);
  EXPECT_EQ(rk.GetValue(nullptr), TCellValue(2.5));
  const TCell wide = TCell::Create(16383, 65535, 0);
  EXPECT_EQ(wide.Get_Col(), 16383);
  EXPECT_EQ(wide.Get_XF(), 65535);
  EXPECT_EQ(wide.ChangeXF(3).Get_Col(), 16383);
  EXPECT_EQ(wide.IncCol(-16383).Get_Col(), 0);
  EXPECT_TRUE(TCell().Get_IsEmpty());
  EXPECT_TRUE(TCell().Get_NullValue());

  TCell number = TCell::Create(1, 0, new TNumberRecord(0.1));
  TCell copy = number.Clone(nullptr, 2);
  EXPECT_NE(copy.Get_AsCell(), number.Get_AsCell());
  EXPECT_EQ(copy.GetValue(nullptr), TCellValue(0.1));
  number.FreeRec();
  copy.FreeRec();
  EXPECT_TRUE(number.Get_NullValue());

  TCell blank = TCell::CreateBlank(0, 1);
  TCell blank_copy = blank.Clone(nullptr);
  EXPECT_TRUE(blank_copy.Get_IsBlank());
  blank_copy.FreeRec();  // the shared blank stays
  EXPECT_TRUE(blank.Get_IsBlank());
  EXPECT_EQ(blank.TotalSize(), 10);

  // One cell a record: header, row, column, file XF, value.
  EXPECT_EQ(Saved([&](IDataStream& s, TSaveData& d) { rk.SaveToStream(s, d, 1, 2); }),
            (TBytes{0x7E, 0x02, 10, 0, 2, 0, 3, 0, 7, 0, 0x00, 0x00, 0x04, 0x40}));
  for (const auto& [row, col, message] : {std::tuple{65536, 0, 49}, std::tuple{0, 256, 50}}) {
    TMemoryDataStream stream;
    TSaveData save;
    // The limits are checked before anything is written, so a refused cell leaves no partial
    // record in the stream. The names are captured as row = row because C++17 lambdas cannot
    // capture structured bindings directly.
    ExpectRaised([&, row = row, col = col] { TCell::Create(col, 0, 0).SaveToStream(stream, save, 1, row); }, message);
    EXPECT_EQ(stream.Get_Position(), 0);
  }

  // A blank slot writes no element, although the blank record on its own gives an empty one.
  EXPECT_EQ(XlsxFragment([&](TOpenXmlWriter& writer) {
              blank.SaveToXlsx(writer, nullptr);
              rk.SaveToXlsx(writer, nullptr);
            }),
            "<c><v>2.5</v></c>");
}

TEST(CellRecords, RecordsOfReadFiles) {
  const TLabelRecord empty(0x0204, {0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(empty.GetValue(nullptr), TCellValue(u""));
  const TLabelRecord label(0x0204, {0, 0, 0, 0, 0, 0, 2, 0, 0, 'h', 'i'});
  EXPECT_EQ(label.GetValue(nullptr), TCellValue(u"hi"));
  TCellType kind = TCellType::Empty;
  uint8_t error = 0;
  EXPECT_EQ(label.GetNumericValue(kind, error), 1);
  EXPECT_EQ(kind, TCellType::StringValue);
  EXPECT_EQ(Xlsx(label), "<c t=\"inlineStr\"><is><t>hi</t></is></c>");
  EXPECT_EQ(Saved([&](IDataStream& s, TSaveData& d) { label.SaveToStream(s, d, 0); }), (TBytes{2, 0, 0, 'h', 'i'}));

  fixture::TFontListDouble fonts;
  TWbFont bold = TWbFont::Create();
  bold.Style.Include(TWbFontStyle::Bold);
  fonts.AddFont(TWbFont::Create());
  fonts.AddFont(bold);
  // After the text come a run count of 1, then first character 1 and font 1, the bold one of the
  // list.
  const TRStringRecord rich({0, 0, 0, 0, 0, 0, 2, 0, 0, 'h', 'i', 1, 0, 1, 0, 1, 0});
  const TRichString text = rich.GetValue(&fonts).AsString();
  ASSERT_EQ(text.RTFRunCount(), 1);
  EXPECT_EQ(text.RTFRun(0).FirstChar, 1);
  EXPECT_EQ(text.RTFRun(0).Font, bold);

  const TShiftedXFs shifted;
  // One record covers adjacent columns: row, first column, the values, last column. Formats 16 and
  // 17 map to 1 and 2.
  TMultipleValueRecord blanks(0x00BE, {1, 0, 2, 0, 16, 0, 17, 0, 3, 0}, &shifted);
  std::vector<std::pair<int32_t, int32_t>> got;
  while (!blanks.Eof()) {
    const TCell cell = blanks.ExtractOneRecord();
    EXPECT_TRUE(cell.Get_IsBlank());
    got.emplace_back(cell.Get_Col(), cell.Get_XF());
  }
  EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {3, 2}}));
  // Both values are 1, first as a double and then as the integer form: 6 is 1 × 4 + 2.
  TMultipleValueRecord numbers(0x00BD, {1, 0, 4, 0, 15, 0, 0, 0, 0xF0, 0x3F, 15, 0, 6, 0, 0, 0, 5, 0}, &shifted);
  std::vector<double> values;
  while (!numbers.Eof()) values.push_back(numbers.ExtractOneRecord().GetValue(nullptr).AsNumber());
  EXPECT_EQ(values, (std::vector<double>{1, 1}));
  // One value needs at least 12 bytes: 4 in front, 6 for format and RK, 2 for the last column.
  ExpectRaised([] { TMultipleValueRecord short_body(0x00BD, TBytes(11), nullptr); },
               static_cast<int32_t>(XlsErr::xeExcelInvalid));
}
