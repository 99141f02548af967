// Colour strings of the markup and the font bytes for embedding.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "word/Office.Colors.h"
#include "word/Office.Platform.h"

namespace vl {
namespace {

TColor Rgb(uint32_t rrggbb) { return RGB2TColor(rrggbb); }

TEST(OfficeColors, NamesAndHexadecimal) {
  // The plain form knows names such as orange and aliceblue that the VML form writes as
  // hexadecimal; aqua, fuchsia, gray and black are names in both.
  const struct {
    uint32_t rgb;
    const char16_t* css;
    const char16_t* vml;
  } cases[] = {{0xF0F8FF, u"aliceblue", u"#F0F8FF"}, {0x123456, u"#123456", u"#123456"},
               {0xFFA500, u"orange", u"#FFA500"},    {0x00FFFF, u"aqua", u"aqua"},
               {0xFF00FF, u"fuchsia", u"fuchsia"},   {0x808080, u"gray", u"gray"},
               {0xD3D3D3, u"lightgrey", u"#D3D3D3"}, {0x000000, u"black", u"black"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Color2String(Rgb(c.rgb)), c.css) << std::hex << c.rgb;
    EXPECT_EQ(VMLColor2String(Rgb(c.rgb)), c.vml) << std::hex << c.rgb;
  }
  // A TColor keeps red in its lowest byte, so the two outer bytes swap; a fourth byte is dropped
  // on the way back.
  EXPECT_EQ(Rgb(0x123456), 0x563412u);
  EXPECT_EQ(TColor2RGB(0xAB563412), 0x123456u);
  EXPECT_EQ(ColorToHex(0x0000FF), u"FF0000");
  EXPECT_EQ(Color2String(clNone), u"white");  // its top byte is dropped

  const TColor blue = String2Color(u"#0000FF");
  EXPECT_EQ(blue, Rgb(0x0000FF));
  EXPECT_EQ(String2Color(u"blue"), blue);
  EXPECT_EQ(String2Color(u"BLUE"), blue);
  EXPECT_EQ(String2Color(u"0000ff"), blue);
  // Text that names no colour gives 0, which is also the value of black.
  EXPECT_EQ(String2Color(u"nosuchcolour"), 0u);
  EXPECT_EQ(String2Color(u"FFFFFFFF"), 0u);
  EXPECT_EQ(String2Color(u""), 0u);
  // Unlike String2Color, this lookup minds the case.
  EXPECT_EQ(TranslateColorName(u"Blue"), 0u);
  EXPECT_EQ(TranslateColorName(u"lightgray"), 0u);
}

TEST(OfficePlatform, SavesInstalledFontFiles) {
  const test::TProgramResult match = test::RunProgram({"fc-match", "-f", "%{file}", "DejaVu Sans"});
  ASSERT_EQ(match.ExitCode, 0);
  TMemoryStream font("head");
  // The font bytes go in at the current position, after the four already there.
  font.SetPosition(4);
  ASSERT_TRUE(OfficePlatform().SaveFontToStream(u"DejaVu Sans", font));
  EXPECT_TRUE(font.Data() == "head" + ReadFileBytes(UTF8ToString(match.Output)));

  TMemoryStream untouched("keep");
  // A missing family must give false and write nothing, not the bytes of a substitute font.
  EXPECT_FALSE(OfficePlatform().SaveFontToStream(u"No Such Font Family 1234", untouched));
  EXPECT_EQ(untouched.Data(), "keep");
}

}  // namespace
}  // namespace vl
