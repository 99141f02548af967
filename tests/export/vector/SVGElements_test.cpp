// The SVG element model as text: numbers, colours, escapes and the element templates.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "export/vector/svg/SVGElements.h"

namespace vl {
namespace {

// Compares what the SVG model writes with the exact expected text, spaces and line ends included.
// The number, colour and escape helpers are checked on their own, the numbers again under a locale
// with a decimal comma. Then whole elements are saved: a root container writes its children in the
// order they were added, and a single image writes itself into a string.
TEST(SVGElements, NumbersColoursAndText) {
  struct Case {
    float Value;
    const char* Text;
  };
  // Values beyond the 32-bit integer range are held at 2147483647 on either side of zero, and
  // 0.00005 is small but must not become zero.
  for (const Case& c : {Case{0, "0.0"}, Case{100, "100"}, Case{-100, "-100"}, Case{0.00005f, "0.00005"},
                        Case{3000000000.0f, "2147483647"}, Case{-3000000000.0f, "-2147483647"},
                        Case{-3.14159f, "-3.1415901184"}, Case{3.14159f, "3.14"}, Case{0.5f, "0.5"}})
    EXPECT_EQ(svg::SingleToStr(c.Value), c.Text) << c.Value;
  // Blue is the high byte: 0xFFFF00 is blue with green, hence aqua, and 0xFAFAFF is written as
  // #FFFAFA.
  EXPECT_EQ(svg::SVGColorToStr(0xFFFF00), "aqua");
  EXPECT_EQ(svg::SVGColorToStr(0xFF00FF), "fuchsia");
  EXPECT_EQ(svg::SVGColorToStr(0x808080), "gray");
  EXPECT_EQ(svg::SVGColorToStr(0xFAFAFF), "#FFFAFA");
  EXPECT_EQ(svg::SVGColorToStr(0x1FFFFFFF), "none");
  // Form feed and vertical tab are dropped, as XML 1.0 does not allow them even as escapes.
  EXPECT_EQ(svg::HtmlEncode(u"a<b & c\f\v\u00E9"), "a&lt;b &amp; c\xC3\xA9");
  EXPECT_EQ(svg::BinToBase64("ab"), "YWI=");
  EXPECT_EQ(svg::BinToBase64(""), "");
}

TEST(SVGElements, CommaLocaleKeepsThePoint) {
  test::ScopedCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale";
  EXPECT_EQ(svg::SingleToStr(3.14159f), "3.14");
  EXPECT_EQ(svg::SingleToStr(-3.14159f), "-3.1415901184");
}

TEST(SVGElements, Templates) {
  TSVGRootContainer root;
  root.SetSize(595, 842);
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
      "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\"\r\n[ <!ENTITY nbsp \" \"> ]>\r\n"
      "<svg width=\"595\" height=\"842\" version=\"1.1\" encoding=\"utf-8\"\r\n"
      "xmlns=\"http://www.w3.org/2000/svg\" \r\nxmlns:xlink=\"http://www.w3.org/1999/xlink\">\r\n";
  EXPECT_EQ(root.SaveToString(), head + "</svg>\r\n");
  root.AddEntity<TSVGGroup>();
  // The empty path and the empty text write nothing, while the empty group and polyline still
  // appear.
  root.AddEntity<TSVGPath>();
  root.AddEntity<TSVGText>();
  root.AddEntity<TSVGPolyline>();
  auto& rect = root.AddEntity<TSVGRectangle>();
  rect.FWidth = 10;
  rect.FRX = 2;
  rect.Styles().SetValues("fill", "red");
  // Style names ignore case: this replaces the red and keeps the first spelling and position.
  rect.Styles().SetValues("FILL", "blue");
  rect.Styles().SetValues("stroke", "x\"y");
  auto& text = root.AddEntity<TSVGText>();
  text.FText = u"a<b";
  text.Transform().Translate(1.5f, 2);
  EXPECT_EQ(root.SaveToString(),
            head + "<g>\r\n</g>\r\n<polyline points=\"\" />\r\n"
                   "<rect x=\"0.0\" y=\"0.0\" width=\"10\" height=\"0.0\" rx=\"2\" fill=\"blue\" stroke=\"x&quot;y\"/>\r\n"
                   "<text x=\"0.0\" y=\"0.0\"  transform=\"translate(1.5, 2) \">a&lt;b</text>\r\n</svg>\r\n");
}

TEST(SVGElements, FlippedImageIsWrapped) {
  TSVGImage image;
  image.FX = 10;
  image.FY = 20;
  image.FWidth = 30;
  image.FHeight = 40;
  // Read from the right, the transforms mirror the image within its own box: x = 40 goes to 30,
  // -30, 0 and then 10.
  image.FFlipX = true;
  TMemoryStream png(std::string("PNG"));
  image.LoadPNGFromStream(png);
  std::string text;
  image.SaveToStream(text);
  EXPECT_EQ(text,
            "<g transform=\"translate(10, 20) translate(30, 0.0) scale(-1, 1) translate(-10, -20) \">\r\n"
            "<image x=\"10\" y=\"20\" width=\"30\" height=\"40\" preserveAspectRatio=\"none\"  "
            "xlink:href=\"data:image/png;base64,UE5H\"/>\r\n</g>\r\n");
  TSVGImage empty;
  text.clear();
  empty.SaveToStream(text);
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace vl
