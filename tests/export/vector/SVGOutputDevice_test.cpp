// The SVG device on regions the tests build: groups per region, text render modes, paths by their
// form, skipped images and the options that switch contents off.
#include <gtest/gtest.h>

#include <string>

#include "analysis/Graphic.Page.h"
#include "export/vector/svg/SVGFormatOptions.h"
#include "export/vector/svg/SVGOutputDevice.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Path.h"
#include "graphic/TextRegions.h"

namespace vl {
namespace {

TPdfText* SvgText(const std::u16string& AText, int32_t ARenderMode) {
  auto* text = new TPdfText();
  text->FText = AText;
  text->FBounds = {10, 20, 50, 12};
  text->FBaseLine = {10, 30};
  text->FFontSize = 12;
  text->FTextRender = ARenderMode;
  text->FFontInfo.FWinFontname = UnicodeString(u"Arial");
  text->FFontInfo.FFillOpacity = 1;
  return text;
}

TPdfPath* Polyline(TPathType AType, bool AGap, double AWidth = 1) {
  auto* path = new TPdfPath(AType);
  path->FOutline.LineWidth = AWidth;
  TPdfShapesSubPath sub;
  const TPdfPoint p[] = {{10, 10}, {50, 40}, {90, 10}, {130, 40}};
  sub.Shapes.push_back({TPdfLineType::ltLine, p[0], {}, {}, p[1]});
  sub.Shapes.push_back({TPdfLineType::ltLine, AGap ? p[2] : p[1], {}, {}, p[3]});
  path->FShapesList.push_back(sub);
  return path;
}

struct SvgDeviceFixture {
  TSVGOutputDevice Device;
  TCustomGraphicRegion Region;

  SvgDeviceFixture() {
    Region.FFreeObjects = true;
    Device.GetPage().InitPage({0, 0, 595, 842}, {0, 0, 595, 842}, false, 0, 1, 1);
    Device.DoBeginPage(1);
  }
  std::string Write() {
    Device.DoWriteRegion(Region);
    return Device.GetSVG().SaveToString();
  }
};

size_t Count(const std::string& AText, const std::string& APart) {
  size_t count = 0;
  for (size_t at = AText.find(APart); at != std::string::npos; at = AText.find(APart, at + 1)) ++count;
  return count;
}

TEST(SVGDevice, TextRenderModes) {
  SvgDeviceFixture svg;
  svg.Region.Add(SvgText(u"Filled", 0));
  svg.Region.Add(SvgText(u"Invisible", 3));
  svg.Region.Add(SvgText(u"Outlined", 1));
  const std::string text = svg.Write();
  // A drawing carries no fonts: the family, then one every reader has, then the generic family.
  EXPECT_NE(text.find("<text x=\"10\" y=\"30\" font-family=\"&apos;Arial&apos;, &apos;Liberation Sans&apos;, "
                      "sans-serif\" font-size=\"12.00\" fill=\"black\" fill-opacity=\"1.00\" letter-spacing=\"0.0\">"
                      "Filled</text>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("fill=\"none\" letter-spacing=\"0.0\">Invisible</text>"), std::string::npos) << text;
  // A zero width is the thinnest line, as for paths.
  EXPECT_NE(text.find("fill=\"none\" stroke=\"black\" stroke-width=\"0.5\" stroke-opacity=\"0.0\" "
                      "letter-spacing=\"0.0\">Outlined"),
            std::string::npos)
      << text;
}

TEST(SVGDevice, RightToLeftTextIsWrittenInReadingOrder) {
  // The page draws the word's glyphs left to right; a viewer lays out the characters as they are read.
  SvgDeviceFixture svg;
  svg.Region.Add(SvgText(u"\u05DD\u05D5\u05DC\u05E9", 0));
  EXPECT_NE(svg.Write().find(">\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D</text>"), std::string::npos);
}

// A subscript inside a word, as "H2O" joins its letters: the smaller, lowered run is a piece of its own
// size and shift; the letters around it keep the word's.
TEST(SVGDevice, ARunOfAnotherSizeOrHeightIsAPieceOfItsOwn) {
  SvgDeviceFixture svg;
  TPdfText* text = SvgText(u"H2O", 0);
  text->FRunProperties = std::make_unique<TPdfTextRunPropertiesList>();
  const struct {
    int32_t First;
    float Size;
    double Offset;
  } runs[] = {{0, 12, 0}, {1, 7, 3}, {2, 12, 0}};
  for (const auto& run : runs) {
    auto properties = std::make_unique<TPdfTextRunProperties>();
    properties->FWinFontname = UnicodeString(u"Arial");
    properties->FFontsize = run.Size;
    properties->FBaseLineOffset = run.Offset;
    text->FRunProperties->AddRunProperties(run.First, run.First, std::move(properties));
  }
  svg.Region.Add(text);
  const std::string written = svg.Write();
  EXPECT_NE(written.find("<tspan font-family=\"&apos;Arial&apos;, &apos;Liberation Sans&apos;, sans-serif\">H</tspan>"
                         "<tspan font-family=\"&apos;Arial&apos;, &apos;Liberation Sans&apos;, sans-serif\" "
                         "font-size=\"7.00\" baseline-shift=\"-3\">2</tspan>"
                         "<tspan font-family=\"&apos;Arial&apos;, &apos;Liberation Sans&apos;, sans-serif\">O</tspan>"),
            std::string::npos)
      << written;
}

TEST(SVGDevice, ScaledAndTurnedTextKeepsItsBaseLinePoint) {
  SvgDeviceFixture svg;
  TPdfText* text = SvgText(u"Wide", 0);
  text->FHorizScaling = 1.5f;
  text->FFontInfo.FAngle = 90;
  svg.Region.Add(text);
  EXPECT_NE(svg.Write().find("<text x=\"0.0\" y=\"0.0\" font-family=\"&apos;Arial&apos;"), std::string::npos);
  EXPECT_NE(svg.Write().find("transform=\"translate(10, 30) rotate(-90) scale(1.5, 1)\">Wide"), std::string::npos)
      << svg.Write();
}

TEST(SVGDevice, TextsTurnWithTheirPage) {
  // The page turned a quarter: its level texts turn with the drawing, a text the page itself turns back stays level.
  SvgDeviceFixture svg;
  svg.Device.GetPage().InitPage({0, 0, 595, 842}, {0, 0, 595, 842}, false, 90, 1, 1);
  svg.Region.Add(SvgText(u"Level", 0));
  TPdfText* back = SvgText(u"Back", 0);
  back->FFontInfo.FAngle = 90;
  svg.Region.Add(back);
  const std::string text = svg.Write();
  EXPECT_NE(text.find("transform=\"rotate(-270,10.00,30.00)\">Level"), std::string::npos) << text;
  EXPECT_NE(text.find("letter-spacing=\"0.0\">Back"), std::string::npos) << text;
}

TEST(SVGDevice, PolylinesSplitAtGapsOnlyWhenStroked) {
  struct Case {
    TPathType Type;
    bool Gap;
    size_t Polylines;
  };
  for (const Case& c : {Case{TPathType::ptStroke, true, 2}, Case{TPathType::ptFill, true, 1},
                        Case{TPathType::ptStroke, false, 1}}) {
    SvgDeviceFixture svg;
    svg.Region.Add(Polyline(c.Type, c.Gap));
    EXPECT_EQ(Count(svg.Write(), "<polyline "), c.Polylines) << static_cast<int>(c.Type) << c.Gap;
  }
  SvgDeviceFixture hairline;
  hairline.Region.Add(Polyline(TPathType::ptStroke, false, 0));
  EXPECT_NE(hairline.Write().find("stroke-width=\"0.5\""), std::string::npos) << hairline.Write();
}

TEST(SVGDevice, ContentsOffLeaveEmptyGroups) {
  SvgDeviceFixture svg;
  TSVGFormatOptions options;
  options.FSVGDrawingOptions = {};
  OptionsToDevice(options, svg.Device);
  svg.Region.Add(SvgText(u"Text", 0));
  svg.Region.Add(Polyline(TPathType::ptStroke, false));
  svg.Device.DoWriteRegion(svg.Region);
  const std::string text = svg.Write();
  EXPECT_EQ(Count(text, "<g>\r\n</g>\r\n"), 2u) << text;
  EXPECT_EQ(text.find("<text"), std::string::npos);
  EXPECT_EQ(svg.Device.GetOutputFileExtension(), u".svg");
}

TEST(SVGDevice, NarrowImageIsSkipped) {
  SvgDeviceFixture svg;
  TPdfImageList images;
  TPdfImage image(&images);
  image.FBounds = {10, 10, 10.4, 50};
  TSVGGroup group;
  svg.Device.WriteImage(image, group);
  EXPECT_EQ(group.Count(), 0);
}

}  // namespace
}  // namespace vl
