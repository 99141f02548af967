/*
 * Draws single glyphs and whole strings through the device and checks the text items and text clip
 * paths they leave on the page. The render mode decides whether a glyph becomes an item, a part of
 * the clip, both or neither; the clip glyphs are gathered until EndText makes one clip path of
 * them. Each item carries its box, transform, colours, spacing and stacking order as they stood
 * when the glyph was drawn. Many tests therefore change the state between glyphs, some telling the
 * device through an Update call and some not, and compare the items in drawing order.
 */
#include <functional>
#include <span>

#include "DeviceFixture.h"
#include "graphic/Graphic.ClipPath.h"
#include "pdf/colour/PsColorSpace.h"

namespace vl::test {

class DeviceText : public DeviceFixture {};

TEST_F(DeviceText, RenderModesDecideWhichGlyphsBecomeItemsAndClippingGlyphs) {
  struct TCase {
    int32_t Mode;
    bool Invisible;
    bool ProcessText;
    int32_t Unicode;
    int32_t Items;
    int32_t TextClips;
  };
  // Modes 4 to 7 add the glyph to the clip, and mode 3 shows nothing. A space gives neither item
  // nor clip, even in mode 4. Mode 3 gives an item only when invisible text is processed, while
  // mode 7 gives none even then. With text processing off, mode 5 loses its item but still clips.
  const TCase cases[] = {
      {0, false, true, 'A', 1, 0},  {0, false, true, ' ', 0, 0},  {4, false, true, ' ', 0, 0},
      {7, true, true, 'A', 0, 1},   {3, false, true, 'A', 0, 0},  {3, true, true, 'A', 1, 0},
      {4, false, true, 'A', 1, 1},  {5, false, false, 'A', 0, 1}, {6, false, true, 'A', 1, 1},
  };
  for (const TCase& c : cases) {
    // Mode and character in one number: 7065 is mode 7 with 'A', whose code is 65.
    SCOPED_TRACE(c.Mode * 1000 + c.Unicode);
    Device.SetProcessInvisibleText(c.Invisible);
    Device.SetRenderText(c.ProcessText);
    BeginPage();
    SetFont(nullptr, 10);
    State->SetTextRender(c.Mode);
    Draw(20, 50, c.Unicode);
    // Ends the text before the clip list is read, because the gathered clip glyphs become a clip
    // path here.
    Device.EndText(*State);
    EXPECT_EQ(Chars().GetCount(), c.Items);
    int32_t textClips = 0;
    for (int32_t i = 0; i < Objects().FClipPathList->GetCount(); ++i)
      textClips += Objects().FClipPathList->GetItem(i)->GetClipPathType() == TPdfClipPathType::cptText;
    EXPECT_EQ(textClips, c.TextClips);
  }
}

// The render mode holds for one string; the next string may show its glyphs otherwise.
TEST_F(DeviceText, EveryStringTakesTheRenderModeOfItsOwn) {
  BeginPage();
  SetFont(nullptr, 10);
  // Two glyphs are drawn in each mode. Modes 0 and 4 give the four items; modes 7 and 4 clip, and
  // their glyphs share one clip path although they come from two strings.
  for (const int32_t mode : {3, 0, 7, 4}) {
    State->SetTextRender(mode);
    Device.BeginString(*State);
    Draw(20, 50, 'A');
    Draw(30, 50, 'B');
    Device.EndString(*State);
  }
  Device.EndText(*State);
  EXPECT_EQ(Chars().GetCount(), 4);
  ASSERT_EQ(Objects().FClipPathList->GetCount(), 1);
  EXPECT_EQ(Objects().FClipPathList->GetItem(0)->GetClipPathType(), TPdfClipPathType::cptText);
}

// A glyph after a space glyph starts a word when it stands on the space's line, along the turned
// baseline, and not before the space; set at a position of its own, up to half an em before it.
TEST_F(DeviceText, AGlyphFollowsASpaceOnItsLineAndNotBeforeIt) {
  // Positions are in page space with a font size of 10, so one unit is a tenth of an em.
  struct TCase {
    const char* Name;
    double B, C;  // the text matrix is (A B C A) with A = 1 - |B|
    double X, Y;  // the glyph after the space at (50, 50)
    bool Follows;
    bool SetAnew = false;  // the text position is set before the glyph
  };
  // Just before the space, 0.05 back is still taken as following, but a whole unit back is not.
  // Once the position is set anew the same unit back is accepted, as it is under half an em (5
  // units), while 10 units back is too far. On the turned baseline y takes the part of x.
  const TCase cases[] = {
      {"upright, after", 0, 0, 56, 50, true},       {"upright, just before", 0, 0, 49.95, 50, true},
      {"upright, before", 0, 0, 49, 50, false},     {"upright, a line up", 0, 0, 56, 54, false},
      {"turned, after", 1, -1, 50, 56, true},       {"turned, before", 1, -1, 50, 44, false},
      {"turned, beside", 1, -1, 56, 50, false},     {"set anew, before", 0, 0, 49, 50, true, true},
      {"set anew, an em before", 0, 0, 40, 50, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    BeginPage();
    // B of 1 gives A of 0, so the matrix is (0 1 -1 0), a quarter turn; B of 0 gives the upright
    // matrix.
    const double a = 1 - std::fabs(c.B);
    State->SetTextMatrix(a, c.B, c.C, a, 0, 0);
    SetFont(nullptr, 10);
    Device.BeginString(*State);
    Draw(40, 50, 'A');
    Draw(50, 50, ' ');
    // Tells the device that the next glyph has a position of its own; without it the strict limit
    // holds.
    if (c.SetAnew) Device.UpdateTextPos(*State);
    Draw(c.X, c.Y, 'B');
    Device.EndString(*State);
    // The space itself leaves no item, so B is at index 1.
    ASSERT_EQ(Chars().GetCount(), 2);
    EXPECT_FALSE(Chars().GetText(0)->FFollowsSpace);
    EXPECT_EQ(Chars().GetText(1)->FFollowsSpace, c.Follows);
  }
}

// Glyphs handed at once: a space before the first glyph and one between, a glyph off the clip range,
// which is dropped and leaves the space pending, under the render modes that keep items, clip glyphs,
// both and neither. One by one they give the same.
TEST_F(DeviceText, AStringHandedAtOnceGivesItsItemsAndWordStartsAsGlyphByGlyph) {
  struct TCase {
    int32_t Mode;
    const char* Items;  // "+" marks an item following a space
    int32_t ClipPaths;
  };
  // In mode 0 the first space marks A. The second is still pending when B at x 250 is dropped, so
  // it marks C, and D follows C directly: "+A +C D".
  const TCase cases[] = {{0, "+A +C D", 0}, {3, "", 0}, {4, "+A +C D", 1}, {7, "", 1}};
  const double xs[] = {20, 30, 40, 250, 50, 60};
  const int32_t unicodes[] = {' ', 'A', ' ', 'B', 'C', 'D'};
  std::vector<TShownGlyph> glyphs;
  for (size_t i = 0; i < std::size(xs); ++i) glyphs.push_back({xs[i], 50, xs[i], 0, unicodes[i], 1, unicodes[i], 500});
  for (const TCase& c : cases)
    for (const bool atOnce : {true, false}) {
      SCOPED_TRACE(std::to_string(c.Mode) + (atOnce ? " at once" : " one by one"));
      BeginPage();
      SetFont(nullptr, 10);
      State->SetTextRender(c.Mode);
      Device.BeginString(*State);
      if (atOnce)
        Device.DrawChars(*State, glyphs);
      else
        for (const TShownGlyph& g : glyphs) Draw(g.X, g.Y, g.Unicode);
      Device.EndString(*State);
      Device.EndText(*State);
      std::string items;
      for (int32_t i = 0; i < Chars().GetCount(); ++i) {
        const TPdfText& item = *Chars().GetText(i);
        items += (i ? " " : "") + std::string(item.FFollowsSpace ? "+" : "") + StringToUTF8(item.FText);
      }
      EXPECT_EQ(items, c.Items);
      // However many glyphs clip, the string gives a single clip path, and in modes 0 and 3 none.
      EXPECT_EQ(Objects().FClipPathList->GetCount(), c.ClipPaths);
    }
}

TEST_F(DeviceText, WithoutAFontTheBoxStandsOn905And212) {
  BeginPage();
  SetFont(nullptr, 10);
  // Glyph widths are in thousandths of the font size: 600 at size 10 gives a box 6 wide.
  Draw(20, 50, 'A', 600);
  ASSERT_EQ(Chars().GetCount(), 1);
  TPdfText& item = *Chars().GetText(0);
  EXPECT_NEAR(item.FFontSize, 10, 1e-9);
  EXPECT_NEAR(item.FBounds.Height, 10, 1e-9);
  EXPECT_NEAR(item.FBounds.Width, 6, 1e-9);
  // 905 above and 212 below the baseline add up to 1117. The box is scaled to the font size of 10,
  // so about 8.1 of it stands above the baseline.
  EXPECT_NEAR(item.FBaseLine.Y - item.FBounds.Top, 10 * 905.0 / 1117.0, 1e-9);
  EXPECT_NEAR(item.FBounds.Left, item.FBaseLine.X, 1e-9);
  EXPECT_EQ(item.FText, u"A");
}

TEST_F(DeviceText, AGlyphBeyondTheClipRangeIsDroppedAndOneTouchingItStays) {
  BeginPage();
  SetFont(nullptr, 10);
  Draw(200.5, 50, 'R');  // wholly right of the range
  Draw(20, -20, 'B');    // wholly below it (y grows downwards on the page)
  // 500 thousandths at size 10 are 5 units, so T spans x -5 to 0 and meets the range in its edge
  // alone. That is enough to keep it.
  Draw(-5, 50, 'T', 500);  // its right edge touches the range's left edge
  ASSERT_EQ(Chars().GetCount(), 1);
  EXPECT_EQ(Chars().GetText(0)->FText, u"T");
}

TEST_F(DeviceText, PageRotation90WithTextRotation270GivesAnUprightBox) {
  BeginPage(270);  // /Rotate 270 is a page rotation of 90
  ASSERT_EQ(Device.GetPage().GetRotation(), 90);
  State->SetTextMatrix(0, -1, 1, 0, 0, 0);
  SetFont(nullptr, 10);
  Draw(50, 50, 'A');
  ASSERT_EQ(Chars().GetCount(), 1);
  TPdfText& item = *Chars().GetText(0);
  // The page's 90 and the text's 270 add up to 360, which normalizing brings to 0.
  EXPECT_NEAR(NormalizeAngle(90 + item.FTransformParams.GetRotation()), 0, 1e-6);
  EXPECT_NEAR(item.FBounds.Left, item.FBaseLine.X, 1e-6);
  // Y grows downwards here, so a smaller top means that the box stands above its baseline, as for
  // upright text.
  EXPECT_LT(item.FBounds.Top, item.FBaseLine.Y);
}

TEST_F(DeviceText, AMovedTextOriginGivesTheTransformOfTheMatrixSetAfresh) {
  struct TCase {
    const char* Name;
    TCTM Matrix;
    double Size, ScalingPercent;
  };
  const TCase cases[] = {{"turned", {0, 1, -1, 0, 0, 0}, 10, 100},
                         {"skewed", {1, 0.3, 0.2, 1, 0, 0}, 10, 100},
                         {"negative size", {1, 0, 0, 1, 0, 0}, -10, 100},
                         {"negative scaling", {2, 0, 0, 2, 0, 0}, 10, -100}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new page for each matrix, so that the three glyphs below are items 0 to 2.
    BeginPage();
    State->SetHorizScaling(c.ScalingPercent);
    Device.UpdateHorizScaling(*State);
    SetFont(nullptr, c.Size);
    const TCTM& m = c.Matrix;
    // Changes the state and then tells the device, as both are needed for the next glyph to get
    // the new matrix.
    auto setMatrix = [&](const TCTM& matrix) {
      State->SetTextMatrix(matrix);
      Device.UpdateTextMat(*State);
    };
    // A matrix unlike all the cases comes first, so that the next one is a real change and its
    // transform is worked out from scratch.
    setMatrix({3, 0, 0, 3, 40, 60});
    Draw(40, 60, 'A');
    setMatrix({m[0], m[1], m[2], m[3], 40, 60});
    Draw(40, 60, 'A');
    setMatrix({3, 0, 0, 3, 5, 5});
    setMatrix({m[0], m[1], m[2], m[3], 5, 5});
    // Differs from the matrix before it in the origin alone. A device may then reuse what it knows
    // of the transform, and the third glyph shows whether that matches the second, drawn at the
    // same place.
    setMatrix({m[0], m[1], m[2], m[3], 40, 60});
    Draw(40, 60, 'A');
    ASSERT_EQ(Chars().GetCount(), 3);
    const TPdfTransformParams& fresh = Chars().GetText(1)->FTransformParams;
    const TPdfTransformParams& moved = Chars().GetText(2)->FTransformParams;
    // Guards the comparison below: had the transform never changed, moved and fresh would be equal
    // for nothing.
    EXPECT_NE(fresh.GetMatrix(), Chars().GetText(0)->FTransformParams.GetMatrix());
    EXPECT_EQ(moved.GetMatrix(), fresh.GetMatrix());
    EXPECT_EQ(moved.GetTransformType(), fresh.GetTransformType());
    // Compared with EXPECT_EQ and not within a tolerance: the transform after the move has to be
    // the same, not just close.
    EXPECT_EQ(moved.GetRotation(), fresh.GetRotation());
    EXPECT_EQ(moved.GetScaleX(), fresh.GetScaleX());
    EXPECT_EQ(moved.GetScaleY(), fresh.GetScaleY());
    EXPECT_EQ(moved.GetFlipX(), fresh.GetFlipX());
  }
  BeginPage();
  SetFont(nullptr, 10);
  Draw(40, 60, 'A');
  SetFont(nullptr, -10);  // the same matrix: only the sign of the size tells the turn
  Draw(40, 60, 'A');
  ASSERT_EQ(Chars().GetCount(), 2);
  // The difference may come out as -180 or as 180; normalizing makes them one value.
  EXPECT_EQ(NormalizeAngle(Chars().GetText(1)->FTransformParams.GetRotation() -
                           Chars().GetText(0)->FTransformParams.GetRotation()),
            180);
}

TEST_F(DeviceText, APatternFillColourForTextIsBlackDeviceGray) {
  BeginPage();
  std::unique_ptr<TPsCustomColorSpace> pattern = CreateColorSpace(TPsColorSpaceType::cstPattern, nullptr);
  State->SetFillColorSpace(pattern.get());
  // The fill colour reaches text items through this call, so the pattern has to be in the state
  // before it.
  Device.UpdateFillColor(*State);
  SetFont(nullptr, 10);
  Draw(20, 50, 'A');
  ASSERT_EQ(Chars().GetCount(), 1);
  const TPostscriptColor color = Chars().GetText(0)->FFontInfo.FColor;
  const TColor rgb = color.RGB;
  const int32_t resource = color.ResourceID;
  const int32_t components = color.ColorComponents;
  EXPECT_EQ(color.ColorSpaceType, TColorSpaceType::csDeviceGray);
  EXPECT_EQ(rgb, 0u);
  EXPECT_EQ(resource, -1);
  EXPECT_EQ(components, 1);
  // State is a member of the fixture and outlives the local colour space, so the pointer to it is
  // taken out before it dangles.
  State->SetFillColorSpace(nullptr);
}

// Gray fills and CMYK strokes: whichever of the two changed last, a glyph takes the colours its
// render mode fills and outlines it with.
TEST_F(DeviceText, TheGlyphColoursFollowTheFillAndStrokeByRenderMode) {
  BeginPage();
  std::unique_ptr<TPsCustomColorSpace> gray = CreateColorSpace(TPsColorSpaceType::cstDeviceGray, nullptr);
  std::unique_ptr<TPsCustomColorSpace> cmyk = CreateColorSpace(TPsColorSpaceType::cstDeviceCmyk, nullptr);
  State->SetFillColorSpace(gray.get());
  State->SetStrokeColorSpace(cmyk.get());
  SetFont(nullptr, 10);
  // The three kinds of colour space tell the source of a colour. RGB is what the outline colour
  // shows in mode 0, where the glyph is not outlined.
  const TColorSpaceType none = TColorSpaceType::csDeviceRgb, fill = TColorSpaceType::csDeviceGray,
                        stroke = TColorSpaceType::csDeviceCmyk;
  struct TCase {
    int32_t Mode;
    TColorSpaceType Font, Outline;
  };
  // Mode 1 only strokes, so the font colour is the stroke colour too; mode 2 fills with one and
  // outlines with the other.
  const TCase cases[] = {{0, fill, none}, {1, stroke, stroke}, {2, fill, stroke}};
  for (const TCase& c : cases) {
    State->SetTextRender(c.Mode);
    // A is drawn right after a fill update and B right after a stroke update. If the last update
    // simply won, one of each pair would have the wrong colours.
    Device.UpdateFillColor(*State);
    Draw(20, 50, 'A');
    Device.UpdateStrokeColor(*State);
    Draw(30, 50, 'B');
  }
  ASSERT_EQ(Chars().GetCount(), 2 * static_cast<int32_t>(std::size(cases)));
  for (int32_t i = 0; i < Chars().GetCount(); ++i) {
    SCOPED_TRACE(i);
    // Each case drew two glyphs, so items 2 and 3 belong to case 1.
    const TCase& c = cases[i / 2];
    EXPECT_EQ(Chars().GetText(i)->FFontInfo.FColor.ColorSpaceType, c.Font);
    EXPECT_EQ(Chars().GetText(i)->FFontInfo.FOutlineColor.ColorSpaceType, c.Outline);
  }
  State->SetFillColorSpace(nullptr);
  State->SetStrokeColorSpace(nullptr);
}

TEST_F(DeviceText, InvisibleModesKeepTheColoursOfThePreviousText) {
  // Without this the glyph in mode 3 would give no item to look at.
  Device.SetProcessInvisibleText(true);
  BeginPage();
  std::unique_ptr<TPsCustomColorSpace> rgb = CreateColorSpace(TPsColorSpaceType::cstDeviceRgb, nullptr);
  State->SetFillColorSpace(rgb.get());
  // Made while the render mode still shows text, so the device takes RGB as the colour of text.
  Device.UpdateFillColor(*State);
  State->SetTextRender(3);
  std::unique_ptr<TPsCustomColorSpace> pattern = CreateColorSpace(TPsColorSpaceType::cstPattern, nullptr);
  State->SetFillColorSpace(pattern.get());
  // Mode 3 is already set, so this update has to leave the text colour alone. Had it been taken,
  // the pattern would show as DeviceGray.
  Device.UpdateFillColor(*State);
  SetFont(nullptr, 10);
  Draw(20, 50, 'A');
  ASSERT_EQ(Chars().GetCount(), 1);
  EXPECT_EQ(Chars().GetText(0)->FFontInfo.FColor.ColorSpaceType, TColorSpaceType::csDeviceRgb);
  State->SetFillColorSpace(nullptr);
}

TEST_F(DeviceText, AGlyphTextIsOneUnitASurrogatePairOrTheReplacementCharacter) {
  // From 0x10000 on, the value less 0x10000 is split into two halves of ten bits: 0x1D400 leaves
  // 0xD400, which gives 0x35 and 0, so the pair is D835 DC00. 0xFFFF is the last value that fits
  // one unit. Values above 0x10FFFF and negative ones are not characters and become U+FFFD.
  const struct {
    int32_t Unicode;
    UnicodeString Text;
  } cases[] = {
      {0x41, u"A"},
      {0xFFFF, UnicodeString(1, char16_t(0xFFFF))},
      {0x10000, UnicodeString{char16_t(0xD800), char16_t(0xDC00)}},
      {0x1D400, UnicodeString{char16_t(0xD835), char16_t(0xDC00)}},
      {0x10FFFF, UnicodeString{char16_t(0xDBFF), char16_t(0xDFFF)}},
      {0x110000, u"\uFFFD"},
      {-2, u"\uFFFD"},
  };
  BeginPage();
  SetFont(nullptr, 10);
  for (const auto& c : cases) Draw(20, 50, c.Unicode);
  // Even the invalid values leave an item, so the index of an item is the index of its case.
  ASSERT_EQ(Chars().GetCount(), static_cast<int32_t>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Chars().GetText(static_cast<int32_t>(i))->FText, cases[i].Text) << cases[i].Unicode;
}

// An installed font that learns its platform name from the device.
class TUnnamedFont : public TFakeFont {
 public:
  explicit TUnnamedFont(UnicodeString ABase) : Base(std::move(ABase)) {}
  UnicodeString GetBasefontname() override { return Base; }
  UnicodeString GetWinFontName() override { return WinName; }
  void SetWinFontName(const UnicodeString& Value) override { WinName = Value; }
  bool GetIsSystemFont() override { return true; }
  // WinName is written through SetWinFontName alone, so a name found in it was given by the
  // device.
  UnicodeString Base, WinName;
};

TEST_F(DeviceText, EveryFontGetsItsPlatformNameWhenFontsAlternate) {
  BeginPage();
  auto alpha = std::make_shared<TUnnamedFont>(u"Alpha");
  auto beta = std::make_shared<TUnnamedFont>(u"Beta");
  // Each font comes up twice, with the other between. A device that named just the first font it
  // met would leave beta without a name.
  for (const auto& font : {alpha, beta, alpha, beta}) {
    SetFont(font, 10);
    Draw(20, 50, 'A');
  }
  // A third font after the alternation: it must get its own name, not one remembered from alpha or
  // beta.
  auto replaced = std::make_shared<TUnnamedFont>(u"Gamma");
  SetFont(replaced, 10);
  Draw(30, 50, 'B');
  ASSERT_EQ(Chars().GetCount(), 5);
  EXPECT_EQ(beta->WinName, u"Beta");
  EXPECT_EQ(replaced->WinName, u"Gamma");
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(Chars().GetText(i)->FFontInfo.GetWinFontName(), i == 4 ? u"Gamma" : i % 2 ? u"Beta" : u"Alpha");
}

TEST_F(DeviceText, WordSpacingAndOutlineWidthFollowEveryChangeBetweenGlyphs) {
  BeginPage();
  SetFont(nullptr, 10);
  // An identity matrix to start from, so the first results are the plain values: spacing 2 and
  // outline width 1.
  State->SetCTM(1, 0, 0, 1, 0, 0);
  State->SetWordSpacing(2);
  struct TStep {
    std::function<void()> Change;
    double WordSpacing, OutlineWidth;
  };
  // The steps add up. Spacing -3 at 50 percent scaling is -1.5, the doubled text matrix brings it
  // back to -3, and the doubled page matrix makes it -6. The line width follows the page matrix
  // alone: 4 becomes 8. The turned matrix also scales by 2, so it changes neither value, and the
  // last step undoes the scaling.
  const TStep steps[] = {
      {[] {}, 2, 1},
      {[&] { State->SetWordSpacing(-3); }, -3, 1},
      {[&] { State->SetHorizScaling(50); }, -1.5, 1},
      {[&] { State->SetTextMatrix(2, 0, 0, 2, 0, 0); }, -3, 1},
      {[&] { State->SetLineWidth(4); }, -3, 4},
      {[&] { State->SetCTM(2, 0, 0, 2, 0, 0); }, -6, 8},
      {[&] { State->SetCTM(0, 2, -2, 0, 150, 0); }, -6, 8},
      {[&] { State->SetCTM(1, 0, 0, 1, 0, 0); }, -3, 4},
  };
  for (const TStep& step : steps) {
    // Changes the state without calling an Update method, so the device has to notice each change
    // when the next glyph is drawn.
    step.Change();
    Draw(20, 20, 'A');
  }
  ASSERT_EQ(Chars().GetCount(), static_cast<int32_t>(std::size(steps)));
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const TPdfText& item = *Chars().GetText(static_cast<int32_t>(i));
    EXPECT_NEAR(item.FWordSpacing, steps[i].WordSpacing, 1e-9);
    EXPECT_NEAR(item.FFontInfo.FOutlineWidth, steps[i].OutlineWidth, 1e-6);
  }
}

// A font whose metrics change in place, as a font item initialised again takes new ones.
class TMetricsFont : public TFakeFont {
 public:
  double GetAscender() override { return Ascender; }
  double GetDescender() override { return Descender; }
  // In thousandths of the font size. Public, so that a test can change them while the font object
  // stays the same.
  double Ascender = 800, Descender = -200;
};

namespace {

// A change of the drawing state and the glyph box that the next glyph must get.
struct TBoxStep {
  const char* Name;
  std::function<void()> Change;
  double Height, Above;  // the box's height and its reach above the baseline
};

// Expects one item for each step, in drawing order. The ASSERT leaves this function alone and not
// the test that called it, so a caller goes on after a wrong count.
void ExpectBoxes(TPdfTextList& AChars, std::span<const TBoxStep> ASteps) {
  ASSERT_EQ(AChars.GetCount(), static_cast<int32_t>(ASteps.size()));
  for (size_t i = 0; i < ASteps.size(); ++i) {
    SCOPED_TRACE(ASteps[i].Name);
    const TPdfText& item = *AChars.GetText(static_cast<int32_t>(i));
    // The height is ascender less descender times the size, 1000 thousandths at size 10 giving 10;
    // the part above the baseline is the ascender's share.
    EXPECT_NEAR(item.FBounds.Height, ASteps[i].Height, 1e-9);
    EXPECT_NEAR(item.FBaseLine.Y - item.FBounds.Top, ASteps[i].Above, 1e-9);
    EXPECT_NEAR(item.FBounds.Left, item.FBaseLine.X, 1e-9);
  }
}

}  // namespace

TEST_F(DeviceText, TheGlyphBoxFollowsEveryChangeOfSizeMetricsMatrixAndPageRotation) {
  BeginPage();
  auto font = std::make_shared<TMetricsFont>();
  SetFont(font, 10);
  // The steps build on each other. Ascender 800 at size 10 reaches 8 above the baseline, 600
  // reaches 6, size 20 makes it 12 and the doubled matrix 24. Without a font the height stays 40,
  // but 905 of 1117 parts of it stand above, about 32.4. The metrics step changes the values
  // within the same font object, so comparing fonts by pointer would not notice it.
  const TBoxStep steps[] = {
      {"first", [] {}, 10, 8},
      {"metrics", [&] { font->Ascender = 600, font->Descender = -400; }, 10, 6},
      {"size", [&] { SetFont(font, 20); }, 20, 12},
      {"matrix",
       [&] {
         State->SetTextMatrix(2, 0, 0, 2, 0, 0);
         Device.UpdateTextMat(*State);
       },
       40, 24},
      {"no font", [&] { SetFont(nullptr, 20); }, 40, 40 * 905.0 / 1117.0},
  };
  for (const TBoxStep& step : steps) {
    step.Change();
    Draw(20, 50, 'A');
  }
  ExpectBoxes(Chars(), steps);
  // The same state on a turned page: the box reaches sideways from the baseline.
  BeginPage(270);
  // The font still has its changed metrics, and the new page starts without the doubled matrix:
  // 600 thousandths at size 10 give the 6 expected below.
  SetFont(font, 10);
  Draw(50, 50, 'A');
  ASSERT_EQ(Chars().GetCount(), 1);
  const TPdfText& turned = *Chars().GetText(0);
  // The distance alone is checked, not the side of the baseline on which the box lies.
  EXPECT_NEAR(std::fabs(turned.FBaseLine.X - turned.FBounds.Left), 6, 1e-9);
  EXPECT_NEAR(turned.FBounds.Top, turned.FBaseLine.Y, 1e-9);
}

// Within a string the renderer changes the font or its size between glyphs without telling the
// device: for a stand-in font's original and for type 3 glyphs shown as text.
TEST_F(DeviceText, WithinAStringTheGlyphBoxFollowsTheFontAndItsSize) {
  BeginPage();
  auto font = std::make_shared<TMetricsFont>();
  auto original = std::make_shared<TMetricsFont>();
  // Both fonts have the same total height, so a box made with the wrong one shows in its reach
  // above the baseline and not in its height.
  original->Ascender = 600, original->Descender = -400;
  SetFont(font, 10);
  // At size 20 the first font reaches 16 above the baseline and the original 12. Going back to the
  // first has to give 16 again, and the doubled matrix then gives 32 of 40.
  const TBoxStep steps[] = {
      {"first", [] {}, 10, 8},
      {"same", [] {}, 10, 8},
      {"size", [&] { State->SetFontSize(20); }, 20, 16},
      {"original font", [&] { State->SetFont(original, 20); }, 20, 12},
      {"font again", [&] { State->SetFont(font, 20); }, 20, 16},
      {"matrix",
       [&] {
         State->SetTextMatrix(2, 0, 0, 2, 0, 0);
         Device.UpdateTextMat(*State);
       },
       40, 32},
  };
  // All the glyphs stay in one string: metrics read once at its beginning would be stale from the
  // size step on.
  Device.BeginString(*State);
  for (const TBoxStep& step : steps) {
    // The size and font steps change the state alone; just the matrix step also tells the device.
    step.Change();
    Draw(20, 50, 'A');
  }
  Device.EndString(*State);
  ExpectBoxes(Chars(), steps);
}

TEST_F(DeviceText, ZOrdersFollowTheDrawingOrderAndClipGlyphsTakeTheirOwn) {
  BeginPage();
  SetFont(nullptr, 10);
  Draw(20, 50, 'A');
  State->SetTextRender(4);
  Draw(30, 50, 'B');
  Draw(40, 50, 'C');
  ASSERT_EQ(Chars().GetCount(), 3);
  EXPECT_EQ(Chars().GetText(0)->GetZOrder(), 0);
  EXPECT_EQ(Chars().GetText(1)->GetZOrder(), 1);
  // In mode 4 a glyph takes one number for its item and one for its clip glyph. B is item 1 and
  // its clip glyph takes 2, so C comes at 3.
  EXPECT_EQ(Chars().GetText(2)->GetZOrder(), 3);
}

TEST_F(DeviceText, DashesAreCarriedIntoDeviceUnits) {
  BeginPage();
  struct TCase {
    TCTM Ctm;
    float Dash;
    float Expected;
  };
  // A scale of 2 makes a dash of 3 into 6, while a quarter turn keeps its length. The dash of
  // 0.0005 has to become 0, as it is further from 0 than the tolerance of 0.0001 allows.
  const TCase cases[] = {{{1, 0, 0, 1, 0, 0}, 0.0005f, 0}, {{2, 0, 0, 2, 0, 0}, 3, 6}, {{0, 1, -1, 0, 0, 0}, 3, 3}};
  for (const TCase& c : cases) {
    State->SetCTM(c.Ctm);
    State->SetDash({{c.Dash}, 0});
    Device.UpdateLineDash(*State);
    // The tiny dash stays in the pattern as an entry of 0: at() would throw if the pattern had
    // been emptied.
    EXPECT_NEAR(Device.PathState().FDash.Pattern.at(0), c.Expected, 1e-4);
  }
}

}  // namespace vl::test
