/*
 * Checks how cell values are reduced to the kinds a cell may store and how they are read as
 * numbers. Dates become serials, which depend on the date system, and formulas are replaced by
 * their results before the kind is judged.
 */
#include <gtest/gtest.h>

#include "ExcelTypes.h"

using namespace vl;
using namespace vl::xls;

namespace {

TCellValue Formula(const TSingleFormulaValue& result) { return TFormula::Create(u"=A1", result); }

}  // namespace

TEST(ExcelTypes, AllowedValuesAndTheirNumbers) {
  const TCellValue date = TCellValue::CreateDateTime(1462.5);
  EXPECT_EQ(TExcelTypes::ConvertToAllowedObject(date, false), TCellValue(1462.5));
  // The 1904 system starts 1462 days later, so 1462.5 becomes 0.5.
  EXPECT_EQ(TExcelTypes::ConvertToAllowedObject(date, true), TCellValue(0.5));
  EXPECT_EQ(TExcelTypes::ConvertToAllowedObject(Formula(TSingleFormulaValue::FromString(u"x")), false),
            TCellValue(u"x"));
  EXPECT_EQ(TExcelTypes::ConvertToAllowedObject(TCellValue(true), false).Kind(), TCellType::Boolean);

  // A text counts as 1 unless it is empty. Error is 255 where there is none; otherwise it holds
  // the error code and the number is 0. The date row is 1463 - 1462 = 1.
  const struct {
    TCellValue Value;
    double Number;
    TCellType Kind;
    uint8_t Error;
  } cases[] = {{TCellValue(7.5), 7.5, TCellType::Number, 255},
               {TCellValue(TWbFormulaErrorValue::ErrDiv0), 0, TCellType::Error, 7},
               {TCellValue(true), 1, TCellType::Boolean, 255},
               {TCellValue(u"a"), 1, TCellType::StringValue, 255},
               {TCellValue(u""), 0, TCellType::StringValue, 255},
               {TCellValue(), 0, TCellType::Empty, 255},
               {TCellValue::CreateDateTime(1463), 1, TCellType::Number, 255},  // read in the 1904 system
               {Formula(TSingleFormulaValue::FromError(TWbFormulaErrorValue::ErrNA)), 0, TCellType::Error, 42}};
  for (const auto& c : cases) {
    // Both outputs start with values that no row expects, so an output left unwritten fails the
    // test.
    TCellType kind = TCellType::Formula;
    uint8_t error = 0;
    EXPECT_EQ(TExcelTypes::GetNumberFromObject(c.Value, kind, error), c.Number);
    EXPECT_EQ(kind, c.Kind);
    EXPECT_EQ(error, c.Error);
  }
}
