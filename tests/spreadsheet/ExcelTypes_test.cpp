#include <gtest/gtest.h>

#include <memory>

#include "ExcelTypes.h"

using namespace vl;
using namespace vl::xls;

namespace {

enum class TKind { Empty, Number, DateTime, StringValue, Boolean, Error, Formula };

// A cell value with just what the conversions read.
struct TValue {
  TKind K = TKind::Empty;
  double Number = 0;
  UnicodeString Str;
  std::shared_ptr<TValue> Result;

  TValue() = default;
  explicit TValue(double n) : K(TKind::Number), Number(n) {}
  TValue(TKind k, double n, UnicodeString s = {}) : K(k), Number(n), Str(std::move(s)) {}
  TKind Kind() const { return K; }
  bool IsDateTime() const { return K == TKind::DateTime; }
  bool IsFormula() const { return K == TKind::Formula; }
  bool IsNumber() const { return K == TKind::Number; }
  bool IsError() const { return K == TKind::Error; }
  bool IsBoolean() const { return K == TKind::Boolean; }
  bool IsString() const { return K == TKind::StringValue; }
  double AsDateTime() const { return Number; }
  double AsNumber() const { return Number; }
  bool AsBoolean() const { return Number != 0; }
  uint8_t ErrorCode() const { return static_cast<uint8_t>(Number); }
  const UnicodeString& Text() const { return Str; }
  TValue FormulaResult() const { return Result ? *Result : TValue(); }
};

TValue Formula(TValue result) {
  TValue formula(TKind::Formula, 0, u"=A1");
  formula.Result = std::make_shared<TValue>(std::move(result));
  return formula;
}

}  // namespace

TEST(ExcelTypes, AllowedValuesAndTheirNumbers) {
  const TValue date(TKind::DateTime, 1462.5);
  EXPECT_EQ(TExcelTypes::ConvertToAllowedObject(date, false).Number, 1462.5);
  EXPECT_EQ(TExcelTypes::ConvertToAllowedObject(date, true).Number, 0.5);
  EXPECT_TRUE(TExcelTypes::ConvertToAllowedObject(date, true).IsNumber());
  EXPECT_EQ(TExcelTypes::ConvertToAllowedObject(Formula(TValue(TKind::StringValue, 0, u"x")), false).Str, u"x");
  EXPECT_EQ(TExcelTypes::ConvertToAllowedObject(TValue(TKind::Boolean, 1), false).Kind(), TKind::Boolean);

  const struct {
    TValue Value;
    double Number;
    TKind Kind;
    uint8_t Error;
  } cases[] = {{TValue(7.5), 7.5, TKind::Number, 255},
               {TValue(TKind::Error, 7), 0, TKind::Error, 7},
               {TValue(TKind::Boolean, 1), 1, TKind::Boolean, 255},
               {TValue(TKind::StringValue, 0, u"a"), 1, TKind::StringValue, 255},
               {TValue(TKind::StringValue, 0, u""), 0, TKind::StringValue, 255},
               {TValue(), 0, TKind::Empty, 255},
               {TValue(TKind::DateTime, 1463), 1, TKind::Number, 255},  // read in the 1904 system
               {Formula(TValue(TKind::Error, 42)), 0, TKind::Error, 42}};
  for (const auto& c : cases) {
    TKind kind = TKind::Formula;
    uint8_t error = 0;
    EXPECT_EQ(TExcelTypes::GetNumberFromObject(c.Value, kind, error), c.Number);
    EXPECT_EQ(kind, c.Kind);
    EXPECT_EQ(error, c.Error);
  }
}
