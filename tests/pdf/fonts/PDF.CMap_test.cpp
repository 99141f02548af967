// The CMap model: code spaces, lookups, transformations and the two writers.
#include <gtest/gtest.h>

#include <string>

#include "pdf/fonts/PDF.CMap.h"

namespace vl {
namespace {

// Builds CMaps in memory and checks the text they write, the codes they find and the maps they
// turn into. A map holds two lists, code spaces that decide how many bytes a code takes and code
// ranges that give its target, and a range adds the offset of the code to its first target. The
// writer tests go through the small helpers here and compare exact text. The others add ranges,
// often out of order, then sort or transform the map and look codes up again. Where a test calls
// Sort itself, it does so before the lookups. Several cases use ranges far too large to expand
// code by code.
std::string ToUnicodeText(TCMap& map) {
  TMemoryStream stream;
  map.SaveToUnicodeToStream(stream);
  return stream.Data();
}

// The search moves on by one character after each match, so overlapping matches count too.
size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(CMap, ToUnicodeWriterExample) {
  TCMap map;
  map.AddCodeSpaceRange(0x00, 0xFF, 1);
  map.AddCodeRange(0x41, 0x41, 1, 0x41);
  EXPECT_EQ(ToUnicodeText(map),
            "begincmap\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n1 beginbfrange\n<41> <41> <0041>\n"
            "endbfrange\nendcmap\r\n");
  // An empty map still writes both blocks, each with the count 0.
  TCMap empty;
  EXPECT_EQ(ToUnicodeText(empty),
            "begincmap\n0 begincodespacerange\nendcodespacerange\n0 beginbfrange\nendbfrange\nendcmap\r\n");
}

// The ranges go in backwards and come out in code order. For ToUnicode a character above U+FFFF is
// written as a surrogate pair and a missing target as FFFFFFFF. The other writer gives decimal
// targets, 119808 for 0x1D400, and writes -1 for a ligature.
TEST(CMap, WritersFormatTargetsAndLigatures) {
  TCMap map;
  map.AddCodeSpaceRange(0x0000, 0xFFFF, 2);
  map.AddCodeRange(0x0003, 0x0003, 2, 0x1D400);
  map.AddCodeRange(0x0002, 0x0002, 2, -1, u"fi");
  map.AddCodeRange(0x0001, 0x0001, 2, -1);
  EXPECT_EQ(ToUnicodeText(map),
            "begincmap\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n3 beginbfrange\n"
            "<0001> <0001> <FFFFFFFF>\n<0002> <0002> <00660069>\n<0003> <0003> <D835DC00>\nendbfrange\nendcmap\r\n");
  TMemoryStream cid;
  map.SaveToStream(cid);
  EXPECT_NE(cid.Data().find("3 begincidrange\n<0001> <0001> -1\n<0002> <0002> -1\n<0003> <0003> 119808\nendcidrange\n"),
            std::string::npos);
}

TEST(CMap, CodeSpaceRangesInBlocksOfHundred) {
  // An exact multiple such as 200 must not end with an empty block.
  for (const auto& [ranges, blocks] : {std::pair{250, "100,100,50,"}, {100, "100,"}, {200, "100,100,"}}) {
    TCMap map;
    for (int i = 0; i < ranges; ++i) map.AddCodeSpaceRange(static_cast<uint32_t>(i), static_cast<uint32_t>(i), 1);
    const std::string text = ToUnicodeText(map);
    std::string found;
    // The count stands between the last line break and the keyword, so the blocks of 250 ranges
    // are gathered as "100,100,50,".
    for (size_t at = text.find(" begincodespacerange"); at != std::string::npos;
         at = text.find(" begincodespacerange", at + 1))
      found += text.substr(text.rfind('\n', at) + 1, at - text.rfind('\n', at) - 1) + ",";
    EXPECT_EQ(found, blocks) << ranges;
    EXPECT_EQ(CountOf(text, "endcodespacerange"), CountOf(found, ","));
  }
}

// Positions count from 1. A length of 0 means that no code space fits, or that the position lies
// past the end of the string.
TEST(CMap, CodeLengthAtStringPositions) {
  TCMap two;
  two.AddCodeSpaceRange(0x0000, 0xFFFF, 2);
  EXPECT_EQ(two.GetNumCharCodeBytes("\x12\x34", 1), 2);
  EXPECT_EQ(two.GetCharCode("\x12\x34", 1), 0x1234);
  EXPECT_EQ(two.GetNumCharCodeBytes("\x12\x34\x56", 3), 2);  // the missing second byte makes 0
  EXPECT_EQ(two.GetCharCode("\x12\x34\x56", 3), 0x5600);
  EXPECT_EQ(two.GetNumCharCodeBytes("\x12", 2), 0);

  TCMap mixed;
  mixed.AddCodeSpaceRange(0x00, 0x80, 1);
  mixed.AddCodeSpaceRange(0x8140, 0x9FFC, 2);
  EXPECT_EQ(mixed.GetNumCharCodeBytes("A\x81\x40", 1), 1);
  // 0x81 lies outside the one-byte space, which ends at 0x80, so the next byte is taken in and
  // 0x8140 fits the two-byte space.
  EXPECT_EQ(mixed.GetNumCharCodeBytes("A\x81\x40", 2), 2);
  EXPECT_EQ(mixed.GetCharCode("A\x81\x40", 2), 0x8140);
  EXPECT_EQ(mixed.GetNumCharCodeBytes("\xFF", 1), 0);

  TCMap three;
  three.AddCodeSpaceRange(1, 1, 3);  // only the candidate 1 of a short string
  // The length is passed because the zero bytes would otherwise end the literal early.
  EXPECT_EQ(three.GetNumCharCodeBytes(std::string("\x00\x00", 2), 1), 3);
  EXPECT_EQ(three.GetNumCharCodeBytes(std::string("\x00\x00\x01", 3), 1), 3);
  EXPECT_EQ(three.GetNumCharCodeBytes(std::string("\x00\x00\x02", 3), 1), 0);
  EXPECT_EQ(three.GetCharCode(std::string("\x00\x00\x01", 3), 1), 1);
  TCMap four;
  four.AddCodeSpaceRange(0x01020304, 0x01020304, 4);
  EXPECT_EQ(four.GetNumCharCodeBytes("\x01\x02\x03\x04", 1), 4);
  EXPECT_EQ(four.GetCharCode("\x01\x02\x03\x04", 1), 0x01020304);
}

TEST(CMap, Lookups) {
  TCMap map;
  map.AddCodeRange(20, 24, 1, 0x41);
  map.AddCodeRange(25, 29, 1, 0xFFFD);
  map.AddCodeRange(0, 2, 1, 100);
  map.AddCodeRange(300, 300, 2, 7, u"fi");
  map.Sort();
  // A target of 0xFFFD, the replacement character, makes GetUniCode return the code itself, while
  // GetMappedCharCode returns the stored target. Code 26 maps one further, to 0xFFFE, and is
  // returned as it is.
  EXPECT_EQ(map.GetUniCode(25), 25);
  EXPECT_EQ(map.GetMappedCharCode(25), 0xFFFD);
  EXPECT_EQ(map.GetUniCode(26), 0xFFFE);
  EXPECT_EQ(map.GetUniCode(10), -1);
  EXPECT_EQ(map.GetMappedCharCode(2), 102);
  EXPECT_EQ(map.GetLigature(300), u"fi");
  EXPECT_EQ(map.GetNumCharCodeBytes(int64_t{300}), 2);
  EXPECT_EQ(map.GetNumCharCodeBytes(int64_t{301}), 1);
  EXPECT_TRUE(map.HasMultipleByteCharCode());
  EXPECT_EQ(map.NumDefinedCharCodes(), 14);
  // The argument is an index from 0 into the defined codes in order: 0, 1, 2, 20, so index 3 is
  // code 20. The 14 defined codes end at index 13.
  EXPECT_EQ(map.GetCharacterCode(3), 20);
  EXPECT_EQ(map.GetCharacterCode(14), -1);
  const std::vector<int32_t> targets = map.FillMappingToArray();
  // One element for each code from 0 to the highest, 300, with -1 in the gaps. An empty map still
  // gives one element.
  ASSERT_EQ(targets.size(), 301u);
  EXPECT_EQ(std::vector<int32_t>(targets.begin(), targets.begin() + 4), (std::vector<int32_t>{100, 101, 102, -1}));
  EXPECT_EQ(TCMap().FillMappingToArray().size(), 1u);
}

// Many ranges, with gaps, overlaps, repeated starts, an empty range and a start of -1, close
// together or with one far range: every code finds the last sorted range that starts at or before
// it when that range reaches it, also in a copy, after the list is sorted again and once it is cleared.
TEST(CMap, LookupsOfManyRanges) {
  for (const bool far : {false, true}) {
    TCodeRangeList list;
    // The starts are three apart, and a start divisible by 7 gets a range of five codes that
    // reaches past the next start. The additions below repeat the starts 1003, 1201 and 1300, the
    // last one with an end before its start.
    for (int32_t code = 1000; code < 1400; code += 3) list.Add(code, code + (code % 7 == 0 ? 4 : 0), 2, code * 2);
    list.Add(1003, 1010, 2, 5);
    list.Add(1201, 1250, 2, 6);
    list.Add(1300, 1290, 2, 9);
    list.Add(-1, -1, 2, 10);
    if (far) list.Add(90000, 90010, 2, 7);
    list.Sort();
    TCodeRangeList copy;
    copy.Assign(list);
    // A plain scan that serves as the reference. Only the last range to start at or before the
    // code counts, even if an earlier one reaches further: 1208 lies in 1204 to 1208 and in 1201
    // to 1250, but the range at 1207 starts later and ends at 1207, so nothing is found.
    const auto expected = [&](int64_t ACode) -> const TCodeRangeEntry* {
      const TCodeRangeEntry* last = nullptr;
      for (const TCodeRangeEntry& range : list.GetRanges())
        if (range.StartCode <= ACode) last = &range;
      return last && ACode <= last->EndCode ? last : nullptr;
    };
    for (int64_t code = -3; code < 1420; ++code) {
      // The pointers are compared, so the lookup must find the same entry and not just an equal
      // target. The copy has entries of its own and is compared by target, with -2 for nothing
      // found, a value no range here maps to.
      ASSERT_EQ(list.Lookup(code), expected(code)) << code << " " << far;
      const TCodeRangeEntry* copied = copy.Lookup(code);
      ASSERT_EQ(copied ? copied->MapCode : -2, expected(code) ? expected(code)->MapCode : -2) << code << " " << far;
    }
    // 90005 is found only with the far range, and 90011 is just past its end; the other two do not
    // fit in 32 bits.
    for (int64_t code : {int64_t{90005}, int64_t{90011}, int64_t{1} << 40, -(int64_t{1} << 40)})
      EXPECT_EQ(list.Lookup(code), expected(code)) << code << " " << far;
    list.Add(1001, 1001, 2, 8);
    list.Sort();
    // Nothing covered 1001 before, so this fails if lookups still work from the state before the
    // second sort.
    EXPECT_EQ(list.Lookup(1001)->MapCode, 8);
    list.Clear();
    EXPECT_EQ(list.Lookup(1003), nullptr);
  }
}

// One range for every code: the codes just below the first start find nothing.
TEST(CMap, LookupsBelowADenseList) {
  TCodeRangeList list;
  for (int32_t code = 10; code < 40; ++code) list.Add(code, code, 1, code + 100);
  list.Sort();
  for (int64_t code : {int64_t{9}, int64_t{8}, int64_t{-1}}) EXPECT_EQ(list.Lookup(code), nullptr) << code;
  EXPECT_EQ(list.Lookup(10)->MapCode, 110);
  EXPECT_EQ(list.Lookup(39)->MapCode, 139);
  EXPECT_EQ(list.Lookup(40), nullptr);
}

TEST(CMap, OptimizeJoinsRunsAndKeepsLigaturesApart) {
  TCMap map;
  for (auto [code, target] : {std::pair{5, 13}, {1, 10}, {2, 11}, {3, 12}}) map.AddCodeRange(code, code, 1, target);
  // Codes 1 to 3 with targets 10 to 12 become one range. Target 13 would follow on, but code 4 is
  // missing, so code 5 stays apart.
  map.Optimize();
  ASSERT_EQ(map.GetCodeRanges().Count(), 2);
  EXPECT_EQ(map.GetCodeRanges().GetItem(0).EndCode, 3);
  EXPECT_EQ(map.GetCodeRanges().GetItem(0).MapCode, 10);
  EXPECT_EQ(map.GetCodeRanges().GetItem(1).StartCode, 5);

  TCMap ligature;
  ligature.AddCodeRange(1, 1, 1, 10);
  ligature.AddCodeRange(2, 2, 1, 11, u"fi");
  ligature.AddCodeRange(3, 3, 1, 12);
  ligature.Optimize();
  // Codes and targets run on here, yet the ligature in the middle keeps all three ranges separate.
  EXPECT_EQ(ligature.GetCodeRanges().Count(), 3);
}

TEST(CMap, ReverseMappingKeepsTheFirstCodeOfATarget) {
  TCMap map;
  map.AddCodeRange(1, 1, 1, 10);
  map.AddCodeRange(2, 2, 1, 10);
  map.AddCodeRange(3, 5, 1, 20, u"x");
  // Codes 1 and 2 both lead to 10, and the reversed map keeps 1. The range 3 to 5 turns into 20 to
  // 22, so 22 gives 5, and its ligature is lost.
  map.ReverseMapping();
  ASSERT_EQ(map.GetCodeRanges().Count(), 2);
  EXPECT_EQ(map.GetMappedCharCode(10), 1);
  EXPECT_EQ(map.GetMappedCharCode(22), 5);
  EXPECT_EQ(map.GetLigature(21), u"");
}

// Ranges out of target order whose targets do not overlap reverse whole and join where codes and
// targets both follow on with the same length.
TEST(CMap, ReverseMappingOfDisjointRangesJoinsThemByTarget) {
  TCMap map;
  map.AddCodeRange(10, 12, 1, 200);
  map.AddCodeRange(20, 21, 2, 203);
  map.AddCodeRange(0, 4, 1, 100);
  map.AddCodeRange(5, 6, 1, 105);
  map.AddCodeRange(30, 29, 1, 50);  // empty
  map.ReverseMapping();
  // Targets 100 to 106 join into one range for the codes 0 to 6. 200 to 202 and 203 to 204 stay
  // apart, as their codes do not follow on and have different lengths.
  ASSERT_EQ(map.GetCodeRanges().Count(), 3);
  for (int32_t target = 100; target <= 106; ++target) EXPECT_EQ(map.GetMappedCharCode(target), target - 100);
  EXPECT_EQ(map.GetMappedCharCode(201), 11);
  EXPECT_EQ(map.GetMappedCharCode(204), 21);
  EXPECT_EQ(map.GetNumCharCodeBytes(int64_t{203}), 2);
  EXPECT_EQ(map.GetMappedCharCode(50), -1);
}

TEST(CMap, MergeKeepsOwnTargets) {
  TCMap own, other;
  own.AddCodeRange(7, 7, 1, 70);
  other.AddCodeRange(5, 9, 1, 500);
  // Only codes that the map lacks are taken over, which splits the other range around 7. The
  // targets still count from its start at 5, so 8 gives 503.
  own.MergeCmap(other);
  EXPECT_EQ(own.GetMappedCharCode(7), 70);
  EXPECT_EQ(own.GetMappedCharCode(6), 501);
  EXPECT_EQ(own.GetMappedCharCode(8), 503);
  EXPECT_EQ(own.NumDefinedCharCodes(), 5);
}

// Own codes in any order, a code given twice by each map, and an own ligature, which the merge drops.
TEST(CMap, MergeTakesTheOtherMapsFirstTargetOfEachNewCode) {
  TCMap own, other;
  own.AddCodeRange(9, 9, 1, 90);
  own.AddCodeRange(3, 4, 1, 30);
  own.AddCodeRange(9, 9, 1, 95);
  own.AddCodeRange(12, 12, 1, -1, u"fi");
  other.AddCodeRange(2, 6, 1, 200);
  other.AddCodeRange(6, 7, 1, 600);
  other.AddCodeRange(10, 10, 2, 1000);
  own.MergeCmap(other);
  const std::pair<int32_t, int32_t> expected[] = {{2, 200}, {3, 30}, {4, 31}, {5, 203},   {6, 204},
                                                  {7, 601}, {8, -1}, {9, 95}, {10, 1000}, {12, -1}};
  for (const auto& [code, target] : expected) EXPECT_EQ(own.GetMappedCharCode(code), target) << code;
  EXPECT_EQ(own.GetLigature(12), u"");
  EXPECT_EQ(own.GetNumCharCodeBytes(int64_t{10}), 2);
  // Both own ranges for code 9 remain, and the later one answers lookups. The ranges are 2, 3 to
  // 4, 5 to 6, 7, 9, 9, 10 and 12, which makes 8, and the codes add up to 10 because 9 counts
  // twice.
  EXPECT_EQ(own.GetCodeRanges().Count(), 8);
  EXPECT_EQ(own.NumDefinedCharCodes(), 10);
}

// The same transformations over more codes than are ever expanded one by one.
TEST(CMap, HugeRangesAreProcessedWhole) {
  TCMap map;
  map.AddCodeRange(0, 0x7FFFFFFF, 4, 0);
  map.ReverseMapping();
  ASSERT_EQ(map.GetCodeRanges().Count(), 1);
  EXPECT_EQ(map.GetMappedCharCode(0x12345678), 0x12345678);

  TCMap own, other;
  own.AddCodeRange(0x100, 0x1FF, 2, 7);
  own.AddCodeRange(0x200000, 0x2FFFFF, 4, 1, u"x");
  other.AddCodeRange(0, 0x3FFFFF, 4, 1000);
  other.AddCodeRange(0x150, 0x400000, 4, 0);  // only the last code is new
  own.MergeCmap(other);
  EXPECT_EQ(own.GetMappedCharCode(0x150), 7 + 0x50);
  EXPECT_EQ(own.GetMappedCharCode(0x200), 1000 + 0x200);
  EXPECT_EQ(own.GetMappedCharCode(0x200001), 2);
  EXPECT_EQ(own.GetMappedCharCode(0x400000), 0x400000 - 0x150);
  EXPECT_EQ(own.NumDefinedCharCodes(), 0x400001);
  // The six ranges start at 0, 0x100, 0x200, 0x200000, 0x300000 and 0x400000; the own ranges cut
  // the first other range into three parts, and the second adds its last code.
  EXPECT_EQ(own.GetCodeRanges().Count(), 6);
}

TEST(CMap, AssignCopiesRangesButNotTheWritingMode) {
  TCMap source, target;
  source.AddCodeSpaceRange(0, 0xFF, 1);
  source.AddCodeRange(1, 2, 1, 3, u"ab");
  source.SetWritingMode(TWritingMode::wmVertical);
  target.Assign(source);
  // Each map keeps its own writing mode, so a caller that wants the source's mode has to set it
  // separately.
  EXPECT_EQ(target.GetWritingMode(), TWritingMode::wmHorizontal);
  EXPECT_EQ(target.GetCodeSpaceRanges().Count(), 1);
  // A ligature belongs to the whole range, so code 2 gives the same text as code 1.
  EXPECT_EQ(target.GetLigature(2), u"ab");
}

}  // namespace
}  // namespace vl
