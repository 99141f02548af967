/*
 * Checks how CFF DICT data is parsed into entries and written back, mostly against exact bytes. In
 * a DICT the operands come before their operator, so the tests append an operator byte, often 0,
 * to turn a bare operand into a complete entry. LoadDict and Written carry the bytes in and out,
 * and each adds a check of its own: that loading succeeds, and that the computed size matches the
 * output.
 */
#include "Font.Cff.Dict.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CffTestSupport.h"

using namespace vl;
using vl::test::Bytes;

namespace {

// The entries of DICT bytes.
void LoadDict(const std::string& bytes, TCffDictData& dict) {
  TMemoryStream in(bytes);
  EXPECT_TRUE(dict.LoadFromStream(in, static_cast<int64_t>(bytes.size())));
}

std::string Written(TCffDictData& dict) {
  TMemoryStream out;
  dict.SaveToStream(out);
  EXPECT_EQ(dict.ComputeDictDataByteSize(), static_cast<int32_t>(out.GetSize()));
  return out.Data();
}

TEST(CffDict, IntegerOperandsRead) {
  // One case for each integer form: a single byte less 139, the two-byte forms starting at 108 and
  // -108, 16 bits after 0x1C and 32 bits after 0x1D. 0xFF9C is -100 and 0x000186A0 is 100000.
  const std::pair<std::string, double> cases[] = {
      {Bytes({0x8B}), 0},     {Bytes({0xF7, 0}), 108},           {Bytes({0xFB, 0}), -108},
      {Bytes({0x1C, 0xFF, 0x9C}), -100}, {Bytes({0x1D, 0, 1, 0x86, 0xA0}), 100000}};
  for (const auto& [operand, value] : cases) {
    TCffDictData dict;
    LoadDict(operand + Bytes({0}), dict);
    ASSERT_EQ(dict.GetEntryCount(), 1);
    EXPECT_EQ(dict.GetEntry(0).GetRealOperand(0), value);
  }
}

TEST(CffDict, IntegersAreWrittenInTheSmallestForm) {
  // The values sit on both sides of each size limit. Two bytes reach (250 - 247) * 256 + 255 + 108
  // = 1131, so 1132 needs three.
  const std::pair<int32_t, int32_t> cases[] = {{107, 1},   {108, 2},   {1131, 2},  {1132, 3},  {-1131, 2},
                                               {-1132, 3}, {32767, 3}, {32768, 5}, {-32768, 3}, {-32769, 5}};
  for (const auto& [value, size] : cases) {
    TCffDictData dict;
    dict.AddEntry(0)->SetInt1Entry(0, value);
    const std::string bytes = Written(dict);
    // The extra byte is the operator.
    EXPECT_EQ(static_cast<int32_t>(bytes.size()), size + 1) << value;
    TCffDictData reread;
    LoadDict(bytes, reread);
    EXPECT_EQ(reread.GetEntry(0).GetIntOperand(0), value);
  }
}

TEST(CffDict, RealsAreWrittenAsNibblesAndReadBack) {
  // After 0x1E each nibble is a digit, A the decimal point, E the minus sign and F the end. The
  // zero before the point is dropped, so 0.5 becomes A, 5, F, and a second F fills the last byte
  // when needed.
  const std::pair<double, std::string> cases[] = {{0.5, Bytes({0x1E, 0xA5, 0xFF})},
                                                  {-2.25, Bytes({0x1E, 0xE2, 0xA2, 0x5F})},
                                                  {0.001, Bytes({0x1E, 0xA0, 0x01, 0xFF})},
                                                  {0.039625, Bytes({0x1E, 0xA0, 0x39, 0x62, 0x5F})},
                                                  {-0.5, Bytes({0x1E, 0xEA, 0x5F})},
                                                  {-1.5, Bytes({0x1E, 0xE1, 0xA5, 0xFF})}};
  for (const auto& [value, bytes] : cases) {
    TCffDictData dict;
    dict.AddEntry(0)->SetReal1Entry(0, value);
    EXPECT_EQ(Written(dict), bytes + Bytes({0})) << value;
    TCffDictData reread;
    LoadDict(bytes + Bytes({0}), reread);
    EXPECT_NEAR(reread.GetEntry(0).GetRealOperand(0), value, 1e-12);
  }
}

TEST(CffDict, RealExponentsAndSaturation) {
  // Nibble B starts a positive exponent and C a negative one, so the first two cases read 1.5E3
  // and 1.5E-3. The last is 0 with a huge negative exponent, which must still give 0.
  const std::pair<std::string, double> cases[] = {
      {Bytes({0x1E, 0x1A, 0x5B, 0x3F}), 1500},
      {Bytes({0x1E, 0x1A, 0x5C, 0x3F}), 0.0015},
      {Bytes({0x1E, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0xFF}), 2147483647},  // integer part saturates
      {Bytes({0x1E, 0x0C, 0x99, 0x99, 0x99, 0x99, 0x99, 0xFF}), 0}};
  for (const auto& [bytes, value] : cases) {
    TCffDictData dict;
    LoadDict(bytes + Bytes({0}), dict);
    EXPECT_NEAR(dict.GetEntry(0).GetRealOperand(0), value, 1e-12);
  }
  TCffDictEntry huge;
  huge.SetReal1Entry(0, 1e300);
  // Reading a real as an integer clamps it to the 32-bit range.
  EXPECT_EQ(huge.GetIntOperand(0), 2147483647);
  huge.SetReal1Entry(0, -1e300);
  EXPECT_EQ(huge.GetIntOperand(0), -2147483647 - 1);
}

TEST(CffDict, EscapedOperatorsStrayOperandsAndTheOperandLimit) {
  TCffDictData dict;
  std::string bytes = Bytes({0x8C, 0x0C, 0x07, 0x8B});  // 1 FontMatrix-operator 0 (dangling)
  // The load still succeeds; the operand left without an operator creates no entry and is missing
  // when the DICT is written.
  LoadDict(bytes, dict);
  ASSERT_EQ(dict.GetEntryCount(), 1);
  // An escaped operator combines both bytes: 12 * 256 + 7 = 3079.
  EXPECT_EQ(dict.GetEntry(0).GetOperator(), 3079);
  EXPECT_EQ(Written(dict), Bytes({0x8C, 0x0C, 0x07}));

  std::string many(49, static_cast<char>(0x8C));
  many += Bytes({6});
  TCffDictData limited;
  LoadDict(many, limited);
  // Of the 49 operands only 48, the limit for a CFF DICT, are kept.
  EXPECT_EQ(limited.GetEntry(0).GetOperandCount(), 48);
}

TEST(CffDict, DeltasStoreDifferences) {
  TRealArray values;
  values.Assign(std::vector<double>{10, 20, 25});
  TCffDelta delta;
  // LoadFromArray takes absolute values, while the entry stores the first value and then the
  // steps: 10, 10, 5.
  delta.LoadFromArray(values);
  TCffDictEntry entry;
  entry.SetDelta1Entry(6, delta);
  ASSERT_EQ(entry.GetOperandCount(), 3);
  EXPECT_EQ(entry.GetRealOperand(1), 10);
  EXPECT_EQ(entry.GetRealOperand(2), 5);
  TRealArray differences;
  differences.Assign(std::vector<double>{10, 10, 5});
  // The way back adds the steps up, 10 + 10 + 5 = 25.
  delta.LoadDeltaValuesFromArray(differences);
  EXPECT_EQ(delta.GetDeltaValue(2), 25);
  EXPECT_EQ(delta.AsString(), u"[10 20 25 ]");
}

}  // namespace
