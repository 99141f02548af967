/*
 * Checks the way between address texts and numbers: column letters, cells in A1 and R1C1 form,
 * quoted sheet names, and ranges that may name sheets or another workbook. The Try methods answer
 * bad text with false, while the Create methods raise a numbered error. Sheet names are resolved
 * through a small workbook held in memory, which can lead to a second one.
 */
#include <gtest/gtest.h>

#include <map>

#include "CellAddress.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::ScopedExcelVersion;

namespace {

// Looks names up exactly as given and answers -1 for an unknown sheet. The second workbook is not
// owned and is null until a test sets it, so the test must keep it alive.
class TSheetsDouble : public IReferenceWorkbook {
 public:
  explicit TSheetsDouble(std::map<UnicodeString, int32_t> sheets) : sheets_(std::move(sheets)) {}
  int32_t GetSheetIndex(std::u16string_view name) const override {
    const auto found = sheets_.find(UnicodeString(name));
    return found == sheets_.end() ? -1 : found->second;
  }
  const IReferenceWorkbook* GetSupportingWorkbook(std::u16string_view file) const override {
    return file == u"Other.xlsx" ? other_ : nullptr;
  }
  const IReferenceWorkbook* other_ = nullptr;

 private:
  std::map<UnicodeString, int32_t> sheets_;
};

std::string Utf8(const UnicodeString& text) { return StringToUTF8(text); }

}  // namespace

TEST(CellAddress, TextsOfAddresses) {
  // Letters count from 1 to 26 with no zero, hence the steps at 26 to 27 and 702 to 703: AZ is 1 ×
  // 26 + 26 = 52, and BA is 53.
  const struct {
    int32_t Col;
    const char16_t* Letters;
  } columns[] = {{1, u"A"}, {26, u"Z"}, {27, u"AA"}, {52, u"AZ"}, {53, u"BA"}, {702, u"ZZ"}, {703, u"AAA"}, {16384, u"XFD"}};
  for (const auto& c : columns) EXPECT_EQ(TCellAddress::EncodeColumn(c.Col), c.Letters);

  TCellAddress address = TCellAddress::Create(3, 2, true, true);
  EXPECT_EQ(address.CellRef(), u"$B$3");
  address.Set_Sheet(u"My Sheet");
  EXPECT_EQ(address.CellRef(), u"'My Sheet'!$B$3");
  // The base cell is given 0-based, so (3, 2) is row 4, column 3. Row 5 is then R[1], and the
  // equal column is a bare C.
  EXPECT_EQ(TCellAddress::Create(5, 3).CellRefR1C1(3, 2), u"R[1]C");
  EXPECT_EQ(TCellAddress::Create(2, 7).CellRefR1C1(3, 2), u"R[-2]C[4]");
  EXPECT_EQ(TCellAddress::Create(2, 7, true, true).CellRefR1C1(3, 2), u"R2C7");

  // Quotes are needed where a bare name could be read as something else: a leading digit, a cell,
  // R, TRUE, a blank or an unclosed bracket. An apostrophe inside is doubled. With a file in
  // brackets, the sheet part after it counts too, as in [a]1.
  const struct {
    const char16_t* Sheet;
    const char16_t* Written;
  } sheets[] = {{u"Sheet1", u"Sheet1"},     {u"[Book1.xlsx]Sheet1", u"[Book1.xlsx]Sheet1"},
                {u"1Sheet", u"'1Sheet'"},   {u"A1", u"'A1'"},
                {u"R", u"'R'"},             {u"TRUE", u"'TRUE'"},
                {u"Sheet 1", u"'Sheet 1'"}, {u"O'Brien", u"'O''Brien'"},
                {u"[Book1", u"'[Book1'"},   {u"[a]1", u"'[a]1'"}};
  for (const auto& c : sheets) EXPECT_EQ(TCellAddress::QuoteSheet(c.Sheet), c.Written) << Utf8(c.Sheet);

  ExpectRaised([] { TCellAddress::Create(1048577, 1); }, 3, {"1048577"});
  ExpectRaised([] { TCellAddress::Create(1, -1); }, 4);
  EXPECT_TRUE(TCellAddress().IsNull());
  EXPECT_EQ(TCellAddress::Create(1, 1), TCellAddress::Create(1, 1));
  EXPECT_EQ(TCellAddress::Create(1, 1).GetHashCode(), TCellAddress::Create(1, 1).GetHashCode());
}

TEST(CellAddress, ParsingCellReferences) {
  TCellAddress address;
  ASSERT_TRUE(address.TrySetCellRef(u"b2"));
  EXPECT_EQ(address.Row(), 2);
  EXPECT_EQ(address.Col(), 2);
  ASSERT_TRUE(address.TrySetCellRef(u"'my sheet'!$C$10"));
  // The sheet name comes back in upper case.
  EXPECT_EQ(address.Sheet(), u"MY SHEET");
  EXPECT_TRUE(address.RowAbsolute() && address.ColAbsolute());
  ASSERT_TRUE(address.TrySetCellRef(u"XFD1048576"));

  // Covers row 0, a missing row or column, trailing text, and one step past the last column or
  // row.
  for (const char16_t* bad : {u"A0", u"A", u"1", u"B2x", u"", u"XFE1", u"A1048577", u"AAAA1"})
    EXPECT_FALSE(address.TrySetCellRef(bad)) << Utf8(bad);
  {
    // The smaller grid holds for this block only. It ends at IV65536, since IV is 9 × 26 + 22 =
    // 256.
    const ScopedExcelVersion excel97(TExcelVersion::evExcel97);
    EXPECT_FALSE(address.TrySetCellRef(u"IW1"));
    EXPECT_FALSE(address.TrySetCellRef(u"A65537"));
    EXPECT_TRUE(address.TrySetCellRef(u"IV65536"));
  }
  ExpectRaised([] { TCellAddress::Create(u"B2x"); }, 25, {"B2x"});

  bool row_missing = false, col_missing = false;
  // Here the base cell is 1-based, unlike in CellRefR1C1: 5 + 1 is row 6 and 5 - 1 is column 4.
  ASSERT_TRUE(address.TrySetCellRef(u"R[1]C[-1]", true, 5, 5, row_missing, col_missing));
  EXPECT_EQ(address.Row(), 6);
  EXPECT_EQ(address.Col(), 4);
  // In R1C1 form this is column 3 and not cell C3. It parses, and the flag tells the caller that
  // no row was given.
  ASSERT_TRUE(address.TrySetCellRef(u"C3", true, 5, 5, row_missing, col_missing));
  EXPECT_TRUE(row_missing);
  EXPECT_FALSE(col_missing);
  // 5 - 9 = -4 lies above the first row, and offsets don't wrap around.
  EXPECT_FALSE(address.TrySetCellRef(u"R[-9]C", true, 5, 5, row_missing, col_missing));
  EXPECT_FALSE(address.TrySetCellRef(u"R1C1x", true, 1, 1, row_missing, col_missing));

  UnicodeString sheet;
  size_t end = 0;
  ASSERT_TRUE(TCellAddress::TryUnquote(u"'It''s'!A1", sheet, end));
  EXPECT_EQ(sheet, u"It's");
  // The end is the index just after the closing quote, here that of the exclamation mark.
  EXPECT_EQ(end, 7u);
  EXPECT_FALSE(TCellAddress::TryUnquote(u"'", sheet, end));
  // Only the quoted part is changed, and the text behind it is kept.
  EXPECT_EQ(TCellAddress::UnQuote(u"'a''b'!C1"), u"a'b!C1");
  UnicodeString file;
  ASSERT_TRUE(TCellAddress::SplitFileName(u"C:\\x\\[Other.xlsx]Data", file, sheet));
  EXPECT_EQ(file, u"Other.xlsx");
  EXPECT_EQ(sheet, u"Data");
}

TEST(CellAddress, ParsingRangesWithSheets) {
  TSheetsDouble other({{u"Data", 1}});
  TSheetsDouble book({{u"Sheet1", 1}, {u"Sheet 2", 2}});
  book.other_ = &other;
  // A text without a sheet gets the default 7 passed in, which isn't looked up. A missing row or
  // column widens to the whole grid. Reversed rows such as 5:3 are put in order, while reversed
  // cells are left as written. For another file, both the sheet number and the workbook are that
  // file's own.
  const struct {
    const char16_t* Text;
    bool R1C1;
    TParsedAddress Want;
  } cases[] = {
      {u"A:C", false, {1, 1, 1048576, 3, 7, 7, &book}},
      {u"5:3", false, {3, 1, 5, 16384, 7, 7, &book}},
      {u"B2:A1", false, {2, 2, 1, 1, 7, 7, &book}},  // not reordered
      {u"Sheet1!A1:B2", false, {1, 1, 2, 2, 1, 1, &book}},
      {u"'Sheet1:Sheet 2'!C3", false, {3, 3, 3, 3, 1, 2, &book}},
      {u"[Other.xlsx]Data!D4", false, {4, 4, 4, 4, 1, 1, &other}},
      {u"C2", true, {1, 2, 1048576, 2, 7, 7, &book}},
      {u"R2:R3", true, {2, 1, 3, 16384, 7, 7, &book}},
  };
  for (const auto& c : cases) {
    TParsedAddress got;
    ASSERT_TRUE(TCellAddress::TryParseAddress(&book, c.Text, 7, 1, 1, c.R1C1, got)) << Utf8(c.Text);
    EXPECT_EQ(std::tie(got.Top, got.Left, got.Bottom, got.Right, got.FirstSheet, got.LastSheet, got.Workbook),
              std::tie(c.Want.Top, c.Want.Left, c.Want.Bottom, c.Want.Right, c.Want.FirstSheet, c.Want.LastSheet,
                       c.Want.Workbook))
        << Utf8(c.Text);
  }
  // Too many parts, an unknown sheet or file, an empty cell part, and a column paired with a row
  // are all refused.
  for (const char16_t* bad : {u"A1:B2:C3", u"Nope!A1", u"Sheet1!", u"[Gone.xlsx]Data!A1", u"A:1", u"a:b:c"}) {
    TParsedAddress got;
    EXPECT_FALSE(TCellAddress::TryParseAddress(&book, bad, 7, 1, 1, false, got)) << Utf8(bad);
  }
  TParsedAddress got;
  // Without a workbook there is nothing to look the sheet name up in.
  EXPECT_FALSE(TCellAddress::TryParseAddress(nullptr, u"Sheet1!A1", 7, 1, 1, false, got));
}

TEST(CellAddress, Ranges) {
  const TXlsCellRange range = TXlsCellRange::Create(u" A1:C4 ");
  EXPECT_EQ(range.RowCount(), 4);
  EXPECT_EQ(range.ColCount(), 3);
  EXPECT_EQ(range.Dec(), TXlsCellRange::Create(0, 0, 3, 2));
  EXPECT_EQ(range.Dec().Inc(), range);
  // The null range is a value of its own and not simply a range of -1s.
  EXPECT_NE(TXlsCellRange::Null(), TXlsCellRange::Create(-1, -1, -1, -1));
  EXPECT_EQ(TXlsCellRange::Null(), TXlsCellRange::Null());
  EXPECT_EQ(TXlsCellRange::Create(1, 2, 3, 5).Transpose(), TXlsCellRange::Create(2, 1, 5, 3));
  // The size of 3 rows by 4 columns is kept while the corner moves.
  EXPECT_EQ(TXlsCellRange::Create(1, 2, 3, 5).OffsetForIns(10, 20, 3), TXlsCellRange::Create(0, 20, 2, 23));
  EXPECT_TRUE(TXlsCellRange::Create(1, 2, 3, 5).Contains(3, 5));
  EXPECT_FALSE(TXlsCellRange::Create(1, 2, 3, 5).Contains(4, 5));

  // The smallest row and the smallest column are found separately, here 1 and 2 from different
  // ranges. The flag adds one to both, which gives row 2 and column 3, a cell in neither range.
  const TCellAddress top = TXlsCellRange::CalcTopCell({TXlsCellRange::Create(4, 2, 4, 2), TXlsCellRange::Create(1, 6, 9, 9)}, true);
  EXPECT_EQ(top.Row(), 2);
  EXPECT_EQ(top.Col(), 3);
  EXPECT_EQ(TXlsCellRange::CalcTopCell({}, true).Row(), 1);
  EXPECT_EQ(TXlsCellRange::CalcTopCell({}, false).Col(), 0);

  ExpectRaised([] { TXlsCellRange::Create(u""); }, 27);
  ExpectRaised([] { TXlsCellRange::Create(u"Sheet1!A1"); }, 25, {"Sheet1!A1"});
  // The message names the corner that is null.
  ExpectRaised([] { TCellAddressRange::Create(TCellAddress::Create(1, 1), TCellAddress()); }, 162, {"BottomRight"});
  EXPECT_TRUE(TCellAddressRange::Null().IsNull());
}
