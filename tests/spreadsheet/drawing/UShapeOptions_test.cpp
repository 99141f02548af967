/*
 * Exercises the list of shape options, a map from option number to a number, bytes or hyperlink,
 * and the hyperlink record whose body can be such a value. Setters drop a value that equals the
 * default, and getters return the caller's default when the option is missing or of the wrong
 * kind. Reading a value directly as the wrong kind throws instead. Several tests add raw values to
 * see how stored bits and bytes are read.
 */
#include "UShapeOptions.h"

#include <gtest/gtest.h>

#include "WbMessages.h"

namespace vl::xls {
namespace {

constexpr TShapeOption kN = 0x0200;

TSharedBytes Bytes(std::initializer_list<uint8_t> bytes) { return std::make_shared<const TBytes>(bytes); }

TEST(ShapeOptions, DefaultsAreNeverStored) {
  auto list = TShapeOptionList_Create();
  list->SetLong(kN, 5, 5);
  EXPECT_TRUE(list->Get_Item(kN).IsNull());
  list->SetLong(kN, 7, 5);
  EXPECT_EQ(list->AsLong(kN, 0), 7);
  // Setting the default also removes the 7 stored before, so no key is left.
  list->SetLong(kN, 5, 5);
  EXPECT_TRUE(list->Get_Keys().empty());
  list->Add(kN, TShapeOptionValue::Create(Bytes({1})));
  // Bytes asked for as a number give the default, without an error.
  EXPECT_EQ(list->AsLong(kN, 9), 9);
  list->Add(kN, TShapeOptionValue::Create(int64_t{4294967295}));
  // The signed readings take the low 32 bits as two's complement, so 4294967295 becomes -1.
  EXPECT_EQ(list->AsSignedLong(kN, 0), -1);
  EXPECT_EQ(list->AsInt32(kN, 0), -1);
  EXPECT_EQ(list->AsUInt32(kN, 0), 4294967295u);
}

TEST(ShapeOptions, FixedPointRoundTrips) {
  auto list = TShapeOptionList_Create();
  // The number is stored times 65536: 1.5 gives 98304. 40000 gives 2621440000, past the signed
  // 32-bit range, so it reads back as 40000 - 65536 = -25536.
  const std::tuple<double, int64_t, double> cases[] = {
      {1.5, 98304, 1.5}, {-1.5, -98304, -1.5}, {0.5, 32768, 0.5}, {40000, 2621440000, -25536}};
  for (auto [value, stored, read] : cases) {
    list->Set1616(kN, value, 0);
    EXPECT_EQ(list->Get_Item(kN).Get_AsNumber(), stored) << value;
    EXPECT_EQ(list->As1616(kN, 0), read) << value;
  }
  list->Add(kN, TShapeOptionValue::Create(int64_t{0xFFFF0000}));
  EXPECT_EQ(list->As1616(kN, 0), -1.0);
  list->Set1616(kN, 0, 0);
  EXPECT_TRUE(list->Get_Item(kN).IsNull());
}

TEST(ShapeOptions, BooleansNeedTheirUseBit) {
  auto list = TShapeOptionList_Create();
  list->SetBool(kN, false, 3);
  // Bit n holds the value and bit n + 16 says that it is set: false at bit 3 stores 1 << 19 =
  // 524288.
  EXPECT_EQ(list->Get_Item(kN).Get_AsNumber(), 524288);
  EXPECT_FALSE(list->AsBool(kN, true, 3));
  EXPECT_TRUE(list->AsBool(kN, true, 4));
  list->SetBool(kN, true, 4);
  EXPECT_TRUE(list->AsBool(kN, false, 4));
  // Bit 0 is on but its use bit, 16, is not, so either default comes back.
  list->Add(kN, TShapeOptionValue::Create(int64_t{1}));
  EXPECT_TRUE(list->AsBool(kN, true, 0));
  EXPECT_FALSE(list->AsBool(kN, false, 0));
}

TEST(ShapeOptions, TextsInTheirThreeEncodings) {
  auto list = TShapeOptionList_Create();
  // The option decides the encoding: the same bytes C3 A9 are one accented letter in UTF-8 and
  // U+A9C3 in UTF-16, low byte first. Zeros at the end are cut, and text made of zeros is empty,
  // not the default.
  const std::tuple<TShapeOption, TSharedBytes, UnicodeString> cases[] = {
      {kOptWordArtRtfText, Bytes({0x41, 0x42, 0x00}), u"AB"},
      {kOptUtf8Text, Bytes({0xC3, 0xA9}), u"\u00E9"},
      {kOptShapeName, Bytes({0xC3, 0xA9}), u"\uA9C3"},
      {kOptShapeName, Bytes({0x41, 0, 0, 0, 0, 0}), u"A"},
      {kOptShapeName, Bytes({0, 0, 0, 0}), u""}};
  for (const auto& [option, bytes, text] : cases) {
    list->Add(option, TShapeOptionValue::Create(bytes));
    EXPECT_EQ(list->AsUnicodeString(option, u"x"), text);
  }
  EXPECT_EQ(list->AsUnicodeString(kN, u"default"), u"default");
}

TEST(ShapeOptions, EqualityFollowsByteArrayIdentity) {
  auto a = TShapeOptionList_Create(), b = TShapeOptionList_Create();
  a->SetLong(kN, 3, 0);
  b->SetLong(kN, 3, 0);
  EXPECT_TRUE(a->Equals(*b));
  a->Add(kN + 1, TShapeOptionValue::Create(Bytes({1, 2})));
  b->Add(kN + 1, TShapeOptionValue::Create(Bytes({1, 2})));
  // Byte values are equal only if they are the same array, so equal contents in two arrays do not
  // match. The clone shares its source's array and therefore does.
  EXPECT_FALSE(a->Equals(*b));
  auto clone = a->Clone();
  EXPECT_TRUE(a->Equals(*clone));
  clone->SetLong(kN, 4, 0);
  EXPECT_EQ(a->AsLong(kN, 0), 3);
  // A null value equals nothing, not even another null.
  EXPECT_FALSE(TShapeOptionValue::Null().Equals(TShapeOptionValue::Null()));
}

TEST(ShapeOptions, WrongKindRaisesIncompatibleTypes) {
  try {
    TShapeOptionValue::Create(Bytes({1})).Get_AsNumber();
    FAIL();
  } catch (const EDudiDurCoreException& e) {
    EXPECT_EQ(e.ErrorCode, WbErr::feIncompatibleTypes);
    // The message names both the kind found and the kind asked for.
    EXPECT_NE(e.Message().find(u"ByteArray"), UnicodeString::npos);
    EXPECT_NE(e.Message().find(u"Number"), UnicodeString::npos);
  }
  EXPECT_THROW(TShapeOptionValue::Create(int64_t{1}).Get_AsHyperlink(), EDudiDurCoreException);
}

TEST(ShapeOptions, HyperlinksComeFromTheRecordOrTheStoredBody) {
  THyperLink link;
  link.Text = u"https://example.com/";
  const TBytes body = THLinkRecord::CreateNew({}, link).GetHLinkStream();
  auto list = TShapeOptionList_Create();
  list->Add(kOptShapeHyperlink, TShapeOptionValue::Create(std::make_shared<const TBytes>(body)));
  EXPECT_EQ(list->AsHyperLink(kOptShapeHyperlink, {}).Target, u"https://example.com/");
  TDrawingHyperlink own;
  own.Target = u"#Sheet1!A1";
  // The link set here comes before the stored body but is not cloned, so the clone falls back to
  // the body.
  list->SetDrawingHyperLink(own);
  EXPECT_EQ(list->AsHyperLink(kOptShapeHyperlink, {}).Target, u"#Sheet1!A1");
  EXPECT_EQ(list->Clone()->AsHyperLink(kOptShapeHyperlink, {}).Target, u"https://example.com/");
}

TEST(HLinkRecord, BodiesThatDoNotFitGiveTheNullLink) {
  THyperLink link;
  link.Text = u"https://example.com/";
  link.Description = u"Example";
  link.TextMark = u"top";
  const TBytes data = THLinkRecord::CreateNew({1, 1, 2, 2}, link).GetRecordData();
  EXPECT_EQ(THLinkRecord::CreateFromBiff8(data).GetProperties(), link);
  // Every shorter length is tried, so a cut inside any field must give the null link and not a
  // partly filled one.
  for (size_t size = 0; size < data.size(); ++size) {
    const TBytes cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_TRUE(THLinkRecord::CreateFromBiff8(cut).GetProperties().IsNull()) << size;
  }
  TBytes huge = data;
  // The length is stored low byte first and becomes 0x7F0000FF characters. Twice that, in bytes,
  // no longer fits a signed 32-bit number, so a size check must not overflow.
  huge[8 + 24] = 0xFF;  // the description's length
  huge[8 + 27] = 0x7F;
  EXPECT_TRUE(THLinkRecord::CreateFromBiff8(huge).GetProperties().IsNull());
}

}  // namespace
}  // namespace vl::xls
