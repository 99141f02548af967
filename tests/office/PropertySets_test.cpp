// Property-set streams: their bytes, typed values, the summary fields and damaged sections.
#include <gtest/gtest.h>

#include "PropertySets.h"
#include "OfficeBytes.h"

namespace vl {
namespace {

using ppt::test::Bytes;
using ppt::test::Hex;

// These 28 bytes, the 16-byte identifier and the offset 0x30 that the tests append put the section
// at byte 48.
const std::string kSetHeader = "FE FF 00 00 06 01 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00";

TEST(PropertySets, TheTitleAloneGivesNinetySixBytes) {
  TSummaryInformation summary;
  summary.Title = u"Test";
  TMemoryStream stream("leftover bytes that the save truncates away ........................................................");
  ASSERT_TRUE(summary.SaveToStream(&stream));
  // The section takes 48 bytes more: size and count (8), two id/offset pairs (16), the code page
  // at offset 24 (8) and the title at offset 32 (16). The length 5 counts the zero that ends the
  // text, and three further zeros fill it up to a multiple of four.
  EXPECT_EQ(Hex(stream.Data()),
            Hex(Bytes(kSetHeader + " E0 85 9F F2 F9 4F 68 10 AB 91 08 00 2B 27 B3 D9 30 00 00 00 "
                                   "30 00 00 00 02 00 00 00 01 00 00 00 18 00 00 00 02 00 00 00 20 00 00 00 "
                                   "02 00 00 00 E4 04 00 00 1E 00 00 00 05 00 00 00 54 65 73 74 00 00 00 00")));
  TSummaryInformation loaded;
  ASSERT_TRUE(loaded.LoadFromStream(&stream));
  EXPECT_EQ(loaded.Title, u"Test");
  EXPECT_EQ(loaded.CodePage, 1252);
}

TEST(PropertySets, TheDocumentSummaryWithASlideCount) {
  TDocSummaryInfo info;
  // One field set still gives three properties, as the code page and the presentation format have
  // defaults.
  info.SlideCount = 3;
  TMemoryStream stream;
  info.SaveToStream(&stream);
  const std::string section = stream.Data().substr(48);
  EXPECT_EQ(Hex(section.substr(0, 8)), "50 00 00 00 03 00 00 00");
  // The pairs end at 8 + 3 * 8 = 32, where the first value starts.
  EXPECT_EQ(Hex(section.substr(32, 8)), "02 00 00 00 E4 04 00 00");
  // 0x17 is 23: the 22 letters, one byte each in code page 1252, and the closing zero. One more
  // zero pads the text to 24.
  EXPECT_EQ(Hex(section.substr(40, 8)), "1E 00 00 00 17 00 00 00");
  EXPECT_EQ(section.substr(48, 24), "Bildschirmpr\xE4sentation" + std::string(2, '\0'));
  // Runs to the end of the stream, so 72 + 8 must meet the declared size 0x50.
  EXPECT_EQ(Hex(section.substr(72)), "03 00 00 00 03 00 00 00");
  TDocSummaryInfo loaded;
  loaded.LoadFromStream(&stream);
  EXPECT_EQ(loaded.SlideCount, 3);
  EXPECT_EQ(loaded.PesentationFormat, u"Bildschirmpr\u00E4sentation");
}

// A set of one section whose values the test lays out itself.
std::string SetWith(const std::vector<std::pair<uint32_t, std::string>>& values, uint32_t declared_size = 0) {
  std::string pairs, data;
  const auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  for (const auto& [id, value] : values) {
    // Offsets count from the section's start, past its 8-byte head and the whole pair table: two
    // values of 8 bytes lie at 24 and 32. Nothing is padded here, so the callers pass multiples of
    // four bytes.
    pairs += le32(id) + le32(static_cast<uint32_t>(8 + 8 * values.size() + data.size()));
    data += value;
  }
  const uint32_t size = static_cast<uint32_t>(8 + pairs.size() + data.size());
  return Bytes(kSetHeader + " E0 85 9F F2 F9 4F 68 10 AB 91 08 00 2B 27 B3 D9 30 00 00 00") +
         le32(declared_size ? declared_size : size) + le32(static_cast<uint32_t>(values.size())) + pairs + data;
}

TEST(PropertySets, ValuesByType) {
  TMemoryStream stream(SetWith({{1, Bytes("02 00 00 00 E9 FD 00 00")},          // code page 65001
                                {2, Bytes("1F 00 00 00 02 00 00 00 41 00 00 00")},  // a title of type 31
                                {4, Bytes("1E 00 00 00 04 00 00 00 C3 A4 78 00")},  // author, UTF-8
                                {14, Bytes("03 00 00 00 07 00 00 00")},
                                {20, Bytes("0B 00 00 00 FF FF 00 00")},
                                {21, Bytes("0B 00 00 00 01 00 00 00")},
                                {22, Bytes("40 00 00 00 01 02 03 04 05 06 07 08")}}));
  TSummaryInformation summary;
  ASSERT_TRUE(summary.LoadFromStream(&stream));
  EXPECT_EQ(summary.Title, u"");
  // C3 A4 makes one letter because the code page is 65001; under 1252 it would be two.
  EXPECT_EQ(summary.Author, u"\u00E4x");
  EXPECT_EQ(summary.CodePage, 65001);
  EXPECT_EQ(summary.NumberOfPages, 7);

  TPropertySet set({}, {});
  ASSERT_TRUE(set.LoadFromStream(&stream));
  std::vector<std::string> seen;
  // std::get throws when the variant holds another type, so this also checks that type 11 carries
  // a bool and type 64 an int64_t. Of the two booleans, FF FF reads as true and 01 00 as false.
  set.EnumProperties_Variant(nullptr, [&](int32_t type, int32_t id, void*, const TPropertyValue& value) {
    if (type == 11) seen.push_back(std::to_string(id) + (std::get<bool>(value) ? "=true" : "=false"));
    if (type == 64) seen.push_back(std::to_string(std::get<int64_t>(value)));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"20=true", "21=false", "578437695752307201"}));
  EXPECT_EQ(set.GetPropertyCount(), 7);
  // The type 31 text is not read, yet its entry keeps its place in the list, with length 0.
  EXPECT_EQ(set.PropertyList[1].iType, 31);
  EXPECT_EQ(set.PropertyList[1].iDataLen, 0);
}

TEST(PropertySets, EmptyAndDamagedStreamsKeepTheDefaults) {
  // The cut at 40 falls inside the 16-byte identifier. The count 0x0FFFFFFF gives 8 + 8 * count =
  // 0x80000000, just past a signed 32-bit integer. The empty value gets the offset 16, which is
  // the section's end.
  const struct {
    const char* Name;
    std::string Stream;
  } cases[] = {
      {"empty", ""},
      {"header only", SetWith({}).substr(0, 40)},
      {"text length beyond the section", SetWith({{2, Bytes("1E 00 00 00 FF FF FF 7F 41 00 00 00")}})},
      {"section size beyond the stream", SetWith({{2, Bytes("1E 00 00 00 02 00 00 00 41 00 00 00")}}, 0x7FFFFFFF)},
      {"property count beyond the section", SetWith({}).substr(0, 52) + Bytes("FF FF FF 0F")},
      {"value offset beyond the section", SetWith({{2, ""}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream stream(c.Stream);
    TSummaryInformation summary;
    // A failed load must reset this to the default, not leave the old text standing.
    summary.Title = u"kept?";
    EXPECT_FALSE(summary.LoadFromStream(&stream));
    EXPECT_EQ(summary.Title, u"");
    EXPECT_EQ(summary.CodePage, 1252);
    TDocSummaryInfo info;
    info.LoadFromStream(&stream);
    EXPECT_EQ(info.PesentationFormat, u"Bildschirmpr\u00E4sentation");
  }
}

}  // namespace
}  // namespace vl
