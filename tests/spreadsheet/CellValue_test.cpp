/*
 * Checks how a cell value reports its kind, converts to text and orders against other values. The
 * two helpers build values that are awkward to write inline: a formula with a chosen cached
 * result, and a text with one font run. The tests keep no state between them, and most run a table
 * of inputs against expected results. Equality and ordering are checked apart because they
 * disagree in places: a date and a number with the same serial are unequal, yet CompareCellValues
 * returns 0 for them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CellValue.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;

namespace {

TCellValue FormulaOf(const TSingleFormulaValue& result) { return TFormula::Create(u"=1+1", result); }

// The run starts at character 0, so two results with the same text differ in nothing but the font
// of that run.
TRichString WithRun(const UnicodeString& text, const char16_t* font) {
  TWbFont f = TWbFont::Create();
  f.Name = font;
  return TRichString(text, {TRTFRun::Create(0, f)});
}

}  // namespace

TEST(CellValue, KindsEqualityAndHashes) {
  EXPECT_EQ(TCellValue::Create(int64_t{3}), TCellValue::Create(3.0));
  EXPECT_EQ(TCellValue(3).Kind(), TCellType::Number);
  // The kind takes part in equality, so the same serial as date and as number makes two different
  // values.
  EXPECT_NE(TCellValue::CreateDateTime(45000), TCellValue(45000.0));
  // The cast selects the string constructor; a null string gives a StringValue and not an Empty
  // cell.
  EXPECT_EQ(TCellValue(static_cast<const char16_t*>(nullptr)).Kind(), TCellType::StringValue);

  const TCellValue a = WithRun(u"x", u"A"), b = WithRun(u"x", u"B");
  EXPECT_NE(a, b);
  // Values that differ only in their runs share a hash code. That is allowed, since only equal
  // values must hash alike, but a hash match alone does not prove equality.
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_EQ(TCellValue().GetHashCode(), 17);
  EXPECT_EQ(FormulaOf(TSingleFormulaValue::FromNumber(2)), FormulaOf(TSingleFormulaValue::FromNumber(2)));
  EXPECT_NE(FormulaOf(TSingleFormulaValue::FromNumber(2)), FormulaOf(TSingleFormulaValue::FromNumber(3)));

  EXPECT_TRUE(TCellValue(true).AsBoolean());
  EXPECT_EQ(TCellValue(TWbFormulaErrorValue::ErrRef).AsError(), TWbFormulaErrorValue::ErrRef);
  const TFormula formula = FormulaOf(TSingleFormulaValue::FromString(u"s")).AsFormula();
  EXPECT_EQ(formula.Text, u"=1+1");
  EXPECT_EQ(formula.Result, TSingleFormulaValue::FromString(u"s"));

  TCellValue cleared = FormulaOf(TSingleFormulaValue::FromNumber(1));
  cleared.ClearValue();
  EXPECT_TRUE(cleared.IsEmpty());
  EXPECT_EQ(cleared, TCellValue::Empty());
}

TEST(CellValue, AccessorsRaiseOnOtherKinds) {
  ExpectRaised([] { TCellValue(u"text").AsNumber(); }, 0,
               {"The TCellValue contains a StringValue and it can't be automatically converted to Number"});
  ExpectRaised([] { TCellValue(1.0).AsString(); }, 0, {"a Number", "to StringValue"});
  ExpectRaised([] { TCellValue().AsBoolean(); }, 0, {"Empty", "Boolean"});
  ExpectRaised([] { TCellValue(true).AsFormula(); }, 0, {"Boolean", "Formula"});
  ExpectRaised([] { (void)static_cast<double>(TCellValue(TWbFormulaErrorValue::ErrNA)); }, 0, {"Error", "Number"});
}

TEST(CellValue, DisplayTexts) {
  const struct {
    TCellValue Value;
    UnicodeString Text;
  } cases[] = {{TCellValue(), u""},
               {TCellValue(2.5), u"2.5"},
               {TCellValue(true), u"TRUE"},
               {TCellValue(false), u"FALSE"},
               {TCellValue(TWbFormulaErrorValue::ErrDiv0), u"#DIV/0!"},
               {TCellValue(u"abc"), u"abc"},
               {FormulaOf(TSingleFormulaValue::FromNumber(2)), u"2"},
               {FormulaOf(TSingleFormulaValue::FromError(TWbFormulaErrorValue::ErrNA)), u"#N/A"}};
  // A formula shows the text of its result, not its own text: the one holding 2 gives "2".
  for (const auto& c : cases) {
    EXPECT_EQ(c.Value.ToStringInvariant().Text(), c.Text);
    EXPECT_EQ(c.Value.ToSimpleString(), c.Value.ToString().Text());
  }
  EXPECT_EQ(TCellValue(TWbFormulaErrorValue::ErrDiv0).ToSimpleString(), u"#DIV/0!");
  EXPECT_EQ(TCellValue(WithRun(u"x", u"A")).ToString(), WithRun(u"x", u"A"));
  // Serial 36526 is 1 January 2000. A whole serial prints the date alone; the fraction 0.75 is 18
  // hours and adds the time.
  EXPECT_EQ(TCellValue::CreateDateTime(36526).ToStringInvariant().Text(), u"01/01/00");
  EXPECT_EQ(TCellValue::CreateDateTime(36526.75).ToStringInvariant().Text(), u"01/01/00 18:00:00");

  // The loop goes one step past the lowest and highest known codes, 0 and 42, so the gaps and both
  // outer neighbours must be refused as well.
  for (int64_t code = -1; code <= 43; ++code) {
    const bool known = code == 0 || code == 7 || code == 15 || code == 23 || code == 29 || code == 36 || code == 42;
    EXPECT_EQ(TWbFormulaErrorValueRTTI(code), known) << code;
    EXPECT_EQ(ErrCodeToString(code).empty(), !known) << code;
  }
}

TEST(CellValue, Ordering) {
  const TCellValue empty, number(1.0), text(u"a"), boolean(true), error(TWbFormulaErrorValue::ErrValue);
  // The tolerance for numbers grows with their size: 1E-11 separates values near 1, while the
  // larger gap 1E-7 does not separate values near 1E6, where it is only 1E-13 of the value. Empty
  // cells sort after numbers, and a formula is ordered by its result.
  const struct {
    TCellValue Lhs, Rhs;
    // Holds a sign, except for -56, which is the exact difference of the character codes: tab is
    // 9, "A" is 65, and 9 - 65 = -56.
    int32_t Result;
  } cases[] = {{empty, number, 1},
               {number, empty, -1},
               {empty, empty, 0},
               {TCellValue(u"a"), TCellValue(u"B"), -1},
               {TCellValue(u"\t"), TCellValue(u"A"), -56},
               {boolean, number, 1},
               {number, boolean, -1},
               {error, text, 1},
               {text, error, -1},
               {TCellValue(1.0), TCellValue(1.0 + 1E-13), 0},
               {TCellValue(1.0), TCellValue(1.0 + 1E-11), -1},
               {TCellValue(1E6), TCellValue(1E6 + 1E-7), 0},
               {text, number, 1},
               {number, text, -1},
               {TCellValue(false), TCellValue(true), -1},
               {TCellValue(TWbFormulaErrorValue::ErrNull), error, -1},
               {FormulaOf(TSingleFormulaValue::FromNumber(5)), TCellValue(4.0), 1},
               {TCellValue::CreateDateTime(1), number, 0}};
  for (const auto& c : cases) {
    const int32_t result = CompareCellValues(c.Lhs, c.Rhs);
    const int32_t sign = (result > 0) - (result < 0);
    // Only the row expecting -56 compares the raw result; the others compare signs, so the size of
    // a result is free to change.
    EXPECT_EQ(c.Result == -56 ? result : sign, c.Result)
        << StringToUTF8(c.Lhs.ToSimpleString()) << " against " << StringToUTF8(c.Rhs.ToSimpleString());
  }

  // The second row is shorter, so a length of 2 for dimension 1 cannot come from the last row. An
  // outer array without rows has no first row to look at and must give 0 there too.
  const std::vector<std::vector<TCellValue>> none, rows = {{number, text}, {number}};
  EXPECT_EQ(GetArrayLength(none, 0), 0u);
  EXPECT_EQ(GetArrayLength(none, 1), 0u);
  EXPECT_EQ(GetArrayLength(rows, 0), 2u);
  EXPECT_EQ(GetArrayLength(rows, 1), 2u);
  EXPECT_EQ(GetArrayLength(rows, 2), 0u);
}
