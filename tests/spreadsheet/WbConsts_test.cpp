/*
 * Workbook limits are checked under both file generations, along with fixed limits, small bit
 * conversions and parameter names. The generation is global state, so a scoped object switches it
 * around each group of checks.
 */
#include <gtest/gtest.h>

#include "WbConsts.h"
#include "WbMessages.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ScopedExcelVersion;

namespace {

// Turns the outcome of CheckRow into a value. feInternalError stands for "no exception", so it
// must not be a code that CheckRow itself raises for a bad row.
WbErr RowError(int64_t row) {
  try {
    TWbConsts::CheckRow(row);
  } catch (const EDudiDurCoreException& e) {
    return e.ErrorCode;
  }
  return WbErr::feInternalError;
}

}  // namespace

TEST(WbConsts, LimitsFollowTheGeneration) {
  EXPECT_EQ(GetExcelVersion(), TExcelVersion::evExcel2007);
  const struct {
    TExcelVersion Version;
    int32_t MaxRows, MaxColumns, Letters, FormulaLen, MaxXFDefs;
  } cases[] = {{TExcelVersion::evExcel2007, 1048575, 16383, 3, 8192, 65535},
               {TExcelVersion::evExcel97, 65535, 255, 2, 1024, 4000}};
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so the limits read below belong to this generation.
    const ScopedExcelVersion version(c.Version);
    EXPECT_EQ(TWbConsts::Get_Max_Rows(), c.MaxRows);
    EXPECT_EQ(TWbConsts::Get_MaxRowCount(), c.MaxRows + 1);
    EXPECT_EQ(TWbConsts::Get_Max_Columns(), c.MaxColumns);
    EXPECT_EQ(TWbConsts::Get_MaxColCount(), c.MaxColumns + 1);
    EXPECT_EQ(TWbConsts::Get_Max_LettersInColumnName(), c.Letters);
    EXPECT_EQ(TWbConsts::Get_Max_FormulaLen(), c.FormulaLen);
    EXPECT_EQ(XlsConsts::Get_MaxXFDefs(), c.MaxXFDefs);
    EXPECT_EQ(XlsConsts::Get_MaxRowHeight(), 8192);
    EXPECT_EQ(RowError(1), WbErr::feInternalError);  // passes
    // Checks count from 1 while Max_Rows counts from 0. For 1048575, row 1048576 is the last valid
    // one and 1048577 is refused.
    EXPECT_EQ(RowError(c.MaxRows + 1), WbErr::feInternalError);
    EXPECT_EQ(RowError(c.MaxRows + 2), WbErr::feInvalidRow);
    EXPECT_EQ(RowError(0), WbErr::feInvalidRow);
    EXPECT_NO_THROW(TWbConsts::CheckCol(c.MaxColumns + 1));
    EXPECT_THROW(TWbConsts::CheckCol(c.MaxColumns + 2), EDudiDurCoreException);
  }
  try {
    const ScopedExcelVersion version(TExcelVersion::evExcel97);
    TWbConsts::CheckRow(65537);
  } catch (const EDudiDurCoreException& e) {
    EXPECT_EQ(e.Message(), u"Invalid row index: \"65537\"");
  }
}

TEST(WbConsts, FixedLimitsAndEnumerations) {
  EXPECT_EQ(TWbConsts::Max_DvErrorTextLen, 225);  // a 226-character error text is too long
  EXPECT_LE(255, TWbConsts::Max_DvInputTextLen);  // a 255-character prompt is not
  EXPECT_EQ(TWbConsts::Max_DvErrorTitleLen, 32);
  EXPECT_EQ(TWbConsts::Max_CommentAuthor, 54);
  EXPECT_EQ(TWbConsts::Max_FormulaStringConstant, 255);
  EXPECT_EQ(TWbConsts::Get_TwipsPerPixel(), 15.0);
  EXPECT_EQ(TWbConsts::Get_DpiForImages(), 96.0);

  EXPECT_EQ(SheetVisibleToBits(TXlsSheetVisible::svHidden), 1);
  EXPECT_EQ(SheetVisibleToBits(TXlsSheetVisible::svVeryHidden), 2);
  EXPECT_EQ(SheetVisibleToBits(TXlsSheetVisible::svVisible), 0);
  // Visibility uses the two lowest bits. The value 3 has no meaning of its own and falls back to
  // visible, while 0xF1 keeps 1 after masking and is hidden.
  EXPECT_EQ(SheetVisibleFromBits(3), TXlsSheetVisible::svVisible);
  EXPECT_EQ(SheetVisibleFromBits(0xF1), TXlsSheetVisible::svHidden);
  // R1C1 mode is bit 0, so 1 sets it and 2 does not.
  EXPECT_TRUE(TWState{1}.Get_IsR1C1());
  EXPECT_FALSE(TWState{2}.Get_IsR1C1());
}

// The array follows the order of WbParam, so inserting a parameter in the middle shifts the later
// names.
TEST(WbConsts, ParameterNames) {
  const char16_t* const names[] = {
      u"ActiveSheet", u"SheetFrom", u"SheetDest", u"SheetCount", u"CellMergedIndex", u"NamedRangeIndex",
      u"ImageIndex", u"ObjectIndex", u"CommentIndex", u"SourceSheet", u"HyperLinkIndex", u"OutlineLevel",
      u"IgnoreCase", u"AutoShapeIndex", u"ChartIndex", u"SeriesIndex", u"ConditionalFormatIndex",
      u"PercentOfUsedSheet", u"Level", u"PageScale", u"DataValidationIndex", u"FormatIndex", u"NumberOfThreads",
      u"Index", u"FirstSheetVisible", u"ScreenScaling", u"Position"};
  ASSERT_EQ(std::size(names), 27u);
  for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(TWbParamRTTI(static_cast<WbParam>(i)), names[i]);
  EXPECT_EQ(static_cast<int32_t>(WbParam::Position), 26);
  // Values just outside the range, 27 and -1, give an empty name instead of reading past the
  // table.
  EXPECT_EQ(TWbParamRTTI(static_cast<WbParam>(27)), u"");
  EXPECT_EQ(TWbParamRTTI(static_cast<WbParam>(-1)), u"");
}
