/*
 * Checks the message texts and their placeholder formatting, the exceptions raised from them, and
 * the trace that hands error details to a listener. Message lookup and formatting are compared in
 * tables, first for known members and then for malformed placeholders. Enum values are pinned as
 * numbers, so inserting or moving a member shows up here. The trace keeps its listener and its
 * on/off switch in static state, so the test that changes them runs in a fixture that puts them
 * back.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "WbMessages.h"
#include "WbConsts.h"
#include "WbTrace.h"

using namespace vl;
using namespace vl::xls;

// Each row: the member's value as stored, the value it must have, the text asked for and the text
// expected. Members without a text of their own give their name.
TEST(WbMessages, MembersGiveTheirTextsFilledFromTheArguments) {
  // The value columns and the text columns of a row are independent and may concern different
  // members: one row pins feUserFunctionNull at 51 but reads the text of feStyleNotFound. Some
  // texts ask for hexadecimal themselves, so record id 133 appears as 0x85.
  const struct {
    int32_t Value;
    int32_t ExpectedValue;
    UnicodeString Text;
    const char16_t* Expected;
  } cases[] = {
      {static_cast<int32_t>(WbErr::feInvalidRow), 3, TWbMessages::GetString(WbErr::feInvalidRow, {70000}),
       u"Invalid row index: \"70000\""},
      // Asked for with no arguments, a text keeps its braces.
      {static_cast<int32_t>(WbErr::feParamOutOfRange), 5, TWbMessages::GetString(WbErr::feParamOutOfRange),
       u"Invalid value for parameter \"{0}\": {1} is not on the range {2} - {3}"},
      {static_cast<int32_t>(WbErr::feParamOutOfRange), 5,
       TWbMessages::GetString(WbErr::feParamOutOfRange,
                              {TWbParamRTTI(WbParam::Position), int64_t{-2}, int32_t{0}, int32_t{7}}),
       u"Invalid value for parameter \"Position\": -2 is not on the range 0 - 7"},
      {static_cast<int32_t>(WbErr::feParamInvalidValue), 7, TWbMessages::GetString(WbErr::feParamInvalidValue),
       u"feParamInvalidValue"},
      // Value 50 is reserved.
      {static_cast<int32_t>(WbErr::feUserFunctionNull), 51, TWbMessages::GetString(WbErr::feStyleNotFound, {u"Kopf"}),
       u"Style \"Kopf\" doesn't exist."},
      {static_cast<int32_t>(XlsErr::xeDoubleContinue), 2, XlsMessages::GetString(XlsErr::xeDoubleContinue),
       u"xeDoubleContinue"},
      {static_cast<int32_t>(XlsErr::xeInvalidRecordId), 3, XlsMessages::GetString(XlsErr::xeInvalidRecordId, {133}),
       u"Invalid record id: 0x85"},
      {static_cast<int32_t>(XlsErr::xeFormulaNotSupported), 8,
       XlsMessages::GetString(XlsErr::xeFormulaNotSupported, {3, 4, 0x1E}),
       u"Formula at Row 3, column 4  is not supported. Token Id: 0x1E"},
      {static_cast<int32_t>(XlsErr::xeTableHeaderDuplicate), 94, XlsMessages::GetString(XlsErr::xeInvalidFormat),
       u"The file has an invalid format."},
      {static_cast<int32_t>(CondFmtError::ceNoRules), 2, TWbMessages::GetString(CondFmtError::ceNoRules),
       u"There are no rules."},
      {static_cast<int32_t>(WbMessage::fmPM), 3, TWbMessages::GetString(WbMessage::fmPM), u"PM"},
  };
  for (const auto& c : cases) {
    // Names the row in a failure, as both checks below share the same two lines for the whole
    // table.
    SCOPED_TRACE(StringToUTF8(c.Expected));
    EXPECT_EQ(c.Value, c.ExpectedValue);
    EXPECT_EQ(c.Text, c.Expected);
  }
  // Tells a text that is merely the member's name from a real message.
  EXPECT_TRUE(MessageText(WbErr::feParamInvalidValue).IsMemberName);
  EXPECT_FALSE(MessageText(XlsErr::xeFormulaNotSupported).IsMemberName);
}

TEST(WbMessages, PlaceholderEdgeCases) {
  const TRegionalSettings invariant = TRegionalSettings::InvariantCulture();
  // A malformed placeholder never raises. The opening brace is dropped and the rest is read as
  // plain text, so "a{5}b" with two arguments gives "a5}b". Negative 32-bit integers print in
  // hexadecimal as their two's complement, hence FFFFFFFF for -1. Number patterns round halves
  // away from zero, so 2.5 gives 3, unlike WbMath::Round, which goes to the even neighbour. A
  // result that rounds to zero loses its minus sign.
  const struct {
    const char16_t* Text;
    std::vector<TWbArg> Args;
    const char16_t* Expected;
  } cases[] = {
      {u"a{5}b", {1, 2}, u"a5}b"},               // no such argument: only the brace goes
      {u"{{0}}", {7}, u"7}"},                    // "{{" yields nothing of its own
      {u"{}|{:x}", {255}, u"255|ff"},            // no digits: argument 0
      {u"0x{0:x4}", {133}, u"0x0085"},
      {u"{0:X}", {-1}, u"FFFFFFFF"},
      {u"{0:Xz}", {10}, u"A"},                   // a width that is no number counts as 1
      {u"{0:X2}", {int64_t{300}}, u"300"},       // 64-bit integers are always decimal
      {u"{99999999999}", {1}, u"99999999999}"},  // an argument number that overflows is none
      {u"{0", {1}, u"0"},
      {u"{0:X2", {1}, u"0:X2"},
      {u"{0} {1} {2} {3}", {true, false, u'c', TWbArg::Nothing()}, u"TRUE FALSE c "},
      {u"{0:0.##}|{0:#,##0.00}|{0}", {1234.5678}, u"1234.57|1,234.57|1234.5678"},
      {u"{0:0.00}|{1:#.#}|{2:0}", {-0.004, 0.05, 2.5}, u"0.00|.1|3"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringFormat(c.Text, c.Args, invariant), c.Expected) << StringToUTF8(c.Text);

  TRegionalSettings comma = invariant;
  comma.DecimalSeparator = u",";
  comma.ThousandSeparator = u".";
  // In the pattern the comma and the point stand for grouping and decimals; the culture supplies
  // the characters that are printed. The value .25 rounds up to 3 tenths.
  EXPECT_EQ(StringFormat(u"{0:#,##0.0}", {1234567.25}, comma), u"1.234.567,3");
  EXPECT_EQ(StringFormatInvariant(u"{0}", {0.5}), u"0.5");
}

TEST(WbMessages, ExceptionsCarryTheirMemberAndShareOneBase) {
  try {
    XlsMessages::ThrowException(XlsErr::xeTooManyRows, {65537, 65536});
    // Reached only if nothing was thrown.
    FAIL();
  } catch (const EDudiDurXlsAdapterException& e) {
    EXPECT_EQ(e.ErrorCode, XlsErr::xeTooManyRows);
    EXPECT_EQ(e.Message(),
              u"Too many rows (65537): The maximum number of rows supported by this file format is 65536.");
  }
  try {
    TWbMessages::ThrowException(WbErr::feSheetNotFound, {u"Tabelle 1"});
    FAIL();
  } catch (const EDudiDurCoreException& e) {
    EXPECT_EQ(e.ErrorCode, WbErr::feSheetNotFound);
    EXPECT_EQ(e.Message(), u"Sheet does not exist: \"Tabelle 1\"");
  }
  // An exception made from a text alone has no member to carry and reports feInternalError.
  EXPECT_EQ(EDudiDurCoreException(u"text").ErrorCode, WbErr::feInternalError);
  EXPECT_THROW(TWbMessages::ThrowException(CondFmtError::ceNoRules), EDudiDurException);
  try {
    // Needs no failure call after it, since the check above already proves that this throws.
    TWbMessages::ThrowException(CondFmtError::ceNoRules);
  } catch (const EDudiDurException& e) {
    // Errors of conditional formats use the common base directly, so a handler for the core
    // exception doesn't catch them.
    EXPECT_EQ(dynamic_cast<const EDudiDurCoreException*>(&e), nullptr);
    EXPECT_EQ(e.Message(), u"There are no rules.");
  }
  EXPECT_THROW(TWbMessages::ThrowException(WbErr::feNoOpenFile), vl::Exception);
}

namespace {

// Counts destructor runs across the objects of the test, which sets it back to 0 at its start.
int freed_infos = 0;

// Makes the release of an info visible: ownership passes into Write, so the test has no pointer
// left to examine.
class TCountedInfo : public TRecoveryInvalidFormat {
 public:
  TCountedInfo() : TRecoveryInvalidFormat(u"invalid", u"0.0.0", u"A1") {}
  ~TCountedInfo() override { ++freed_infos; }
};

}  // namespace

class TraceFixture : public ::testing::Test {
 protected:
  // Runs even after a failed assertion. The listener in the test captures a local vector by
  // reference and must not outlive it in the static trace.
  void TearDown() override {
    TDudiDurTrace::Set_Listener(nullptr);
    TDudiDurTrace::Set_Enabled(true);
  }
};

TEST_F(TraceFixture, WriteHandsTheInfoToTheListenerAndAlwaysFreesIt) {
  freed_infos = 0;
  EXPECT_TRUE(TDudiDurTrace::Get_Enabled());
  EXPECT_FALSE(TDudiDurTrace::Get_HasListeners());
  // With no one to receive it, the info is still destroyed, and the count rises to 1.
  TDudiDurTrace::Write(std::make_unique<TCountedInfo>());  // on, no listener
  EXPECT_EQ(freed_infos, 1);

  std::vector<DudiDurError> seen;
  // The info is gone once Write returns, so the listener copies what it needs. The cast inside is
  // valid because the test writes no type other than TCountedInfo.
  TDudiDurTrace::Set_Listener([&](const TDudiDurErrorInfo& info) {
    seen.push_back(info.Kind);
    EXPECT_EQ(static_cast<const TRecoveryInvalidFormat&>(info).Format, u"0.0.0");
  });
  EXPECT_TRUE(TDudiDurTrace::Get_HasListeners());
  TDudiDurTrace::Write(std::make_unique<TCountedInfo>());
  EXPECT_EQ(seen, std::vector<DudiDurError>{DudiDurError::fceRecoveryInvalidFormat});
  EXPECT_EQ(freed_infos, 2);

  // Switching off hides the listener without removing it: HasListeners turns false, nothing more
  // is seen, and the info is freed all the same.
  TDudiDurTrace::Set_Enabled(false);
  EXPECT_FALSE(TDudiDurTrace::Get_HasListeners());
  TDudiDurTrace::Write(std::make_unique<TCountedInfo>());
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(freed_infos, 3);

  TDudiDurTrace::Set_Enabled(true);
  // The exception passes through Write to the caller, and the info must be released on that path
  // too, bringing the count to 4.
  TDudiDurTrace::Set_Listener([](const TDudiDurErrorInfo&) { throw std::runtime_error("listener failed"); });
  EXPECT_THROW(TDudiDurTrace::Write(std::make_unique<TCountedInfo>()), std::runtime_error);
  EXPECT_EQ(freed_infos, 4);
}

TEST(WbTrace, KindsHaveTheirValues) {
  // The values lie in blocks of 256 by area, such as 1536 to 1538 for the recovery kinds, so a new
  // member must not shift those after it.
  const std::pair<DudiDurError, int32_t> kinds[] = {
      {DudiDurError::fceXlsTooManyPageBreaks, 256},    {DudiDurError::fceXlsxInvalidName, 258},
      {DudiDurError::fceXlsxMissingPart, 259},         {DudiDurError::fceRenderCorruptImage, 513},
      {DudiDurError::fcePdfFontNotFound, 768},         {DudiDurError::fceHtmlSaveSharingViolation, 1024},
      {DudiDurError::fceRecoveryInvalidName, 1536},    {DudiDurError::fceRecoveryInvalidFormulaTokens, 1537},
      {DudiDurError::fceRecoveryInvalidFormat, 1538}};
  for (const auto& [kind, value] : kinds) EXPECT_EQ(static_cast<int32_t>(kind), value);
  // Each constructor has to set the right Kind itself, because a listener receives just the base
  // type and picks its cast by that value. A plain array is used since unique_ptr can't be copied
  // out of an initializer list into a vector.
  const std::pair<std::unique_ptr<TDudiDurErrorInfo>, DudiDurError> infos[] = {
      {std::make_unique<TXlsTooManyPageBreaksError>(u"m", u"f.xls"), DudiDurError::fceXlsTooManyPageBreaks},
      {std::make_unique<TXlsxInvalidNameError>(u"m", u"a", u"b", u"c"), DudiDurError::fceXlsxInvalidName},
      {std::make_unique<TXlsxMissingPartError>(u"m", u"a", u"b"), DudiDurError::fceXlsxMissingPart},
      {std::make_unique<TRenderCorruptImageError>(u"m"), DudiDurError::fceRenderCorruptImage},
      {std::make_unique<TPdfFontNotFoundError>(u"m", u"a", u"b"), DudiDurError::fcePdfFontNotFound},
      {std::make_unique<THtmlSaveSharingViolationError>(u"m", u"f"), DudiDurError::fceHtmlSaveSharingViolation},
      {std::make_unique<TRecoveryInvalidNameError>(u"m", u"a", u"b", 3), DudiDurError::fceRecoveryInvalidName},
      {std::make_unique<TRecoveryInvalidFormulaTokens>(u"m", u"a"), DudiDurError::fceRecoveryInvalidFormulaTokens},
      {std::make_unique<TRecoveryInvalidFormat>(u"m", u"a", u"b"), DudiDurError::fceRecoveryInvalidFormat}};
  for (const auto& [info, kind] : infos) {
    EXPECT_EQ(info->Kind, kind);
    EXPECT_EQ(info->Message, u"m");
  }
}
