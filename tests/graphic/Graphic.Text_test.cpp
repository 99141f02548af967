// Text items: text state, font info, the box under rotation, rotation info, bullets and numbering,
// and the compatibility tests for joining.
#include <gtest/gtest.h>

#include <cmath>

#include "GraphicTestSupport.h"
#include "graphic/Graphic.ClipPath.h"

namespace vl {
namespace {

using test::TCharSpec;
using test::TTestFontItem;
using test::TTextListBuilder;

TEST(TextState, DefaultsAndFontInfoWithoutFont) {
  TTextState state;
  EXPECT_EQ(state.FFontColor.RGB, clNone);
  const int32_t resourceID = state.FFontColor.ResourceID;  // a packed field: copied, not bound
  EXPECT_EQ(resourceID, -1);
  EXPECT_EQ(state.FHorizScaling, 1.0);
  EXPECT_EQ(state.FOutlineWidth, 1.0);
  EXPECT_EQ(state.GetDefaultFont(), u"Helvetica");
  EXPECT_TRUE(state.GetUseOrginalFontName());

  TPdfFontInfo info;
  TPdfTransformParams transform;
  state.FHorizScaling = 2;
  info.Initialize(state, 12, transform);
  EXPECT_FALSE(info.FIsFixedPitch);
  EXPECT_DOUBLE_EQ(info.FMinSpaceWidth, 0.4);
  EXPECT_DOUBLE_EQ(info.FMaxSpaceWidth, 3.0);
  EXPECT_DOUBLE_EQ(info.FAscentDescentFactor, 2.0 / 3.0);
  EXPECT_EQ(info.GetFontName(), u"Arial");
}

TEST(TextState, FontInfoWithFont) {
  auto font = std::make_shared<TTestFontItem>();
  font->Ascender = 750;
  font->Descender = -250;
  TPdfFontInfo info;
  info.UpdateFont(font);
  EXPECT_DOUBLE_EQ(info.FAscentDescentFactor, 0.75);
  font->Ascender = 0.05;
  font->Descender = -0.05;
  info.UpdateFont(font);
  EXPECT_DOUBLE_EQ(info.FAscentDescentFactor, 0.75);  // a sum of 0.1 or less keeps it

  TPdfFontInfo other;
  other.Assign(info);
  EXPECT_TRUE(info.IsEqual(&other));
  other.FAngle = 0.001;
  EXPECT_FALSE(info.IsEqual(&other));
}

// A font that counts how often it is asked for its platform name.
class TCountingNameFont : public TTestFontItem {
 public:
  UnicodeString GetWinFontName() override {
    ++Asked;
    return WinName;
  }
  int32_t Asked = 0;
};

TEST(TextState, AFontIsAskedForItsPlatformNameOnlyUntilItHasOne) {
  TTextState state;
  auto alpha = std::make_shared<TCountingNameFont>();
  auto beta = std::make_shared<TCountingNameFont>();
  alpha->WinName.clear();
  beta->WinName = u"Beta";
  EXPECT_FALSE(state.SetFont(alpha));
  EXPECT_FALSE(state.SetFont(alpha));
  EXPECT_EQ(alpha->Asked, 2);
  alpha->WinName = u"Alpha";
  for (const auto& font : {alpha, beta, alpha, beta}) EXPECT_TRUE(state.SetFont(font));
  EXPECT_EQ(alpha->Asked, 3);
  EXPECT_EQ(beta->Asked, 1);

  const TPdfTransformParams transform;
  TPdfFontInfo info;
  info.Initialize(state, 10, transform);
  EXPECT_EQ(info.GetWinFontName(), u"Beta");
  EXPECT_EQ(beta->Asked, 1);
  state.FFont = alpha;  // set past SetFont: the font is asked
  info.Initialize(state, 10, transform);
  EXPECT_EQ(info.GetWinFontName(), u"Alpha");
  EXPECT_EQ(alpha->Asked, 4);
  state.Initialize();
  EXPECT_EQ(state.KnownWinFontName(), nullptr);
  EXPECT_TRUE(state.SetFont(beta));
  EXPECT_EQ(beta->Asked, 2);
}

TEST(TextItem, NormalizedAngles) {
  struct TCase {
    double In, Out;
  };
  for (const TCase& c : {TCase{0, 0}, TCase{359.5, 359.5}, TCase{360, 0}, TCase{-90, 270}, TCase{450, 90},
                         TCase{-360, 0}, TCase{-1e-17, 0}, TCase{720.25, 0.25}})
    EXPECT_EQ(NormalizeAngle(c.In), c.Out) << c.In;
  EXPECT_TRUE(std::signbit(NormalizeAngle(-0.0)));  // the remainder keeps the sign of a zero
  EXPECT_EQ(NormalizeAngle(std::nan("")), 0);
  EXPECT_EQ(NormalizeAngle(-INFINITY), 0);
}

TEST(TextItem, DimRectUnderRotation) {
  struct Case {
    const char* name;
    int32_t pageRotation;
    double rotation;
    TPdfRect expected;
  };
  // Bounds (10, 20, width 30, height 12), real width 30.
  const Case cases[] = {
      {"unrotated", 0, 0, {10, 20, 40, 32}},
      {"90 degrees: quadrant 0", 0, 90, {10, -10, 22, 20}},
      {"270 on a page of 90 adds to 360", 270, 90, {10, 20, 40, 32}},
      {"180 degrees", 0, 180, {-20, 8, 10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentPageRotation(c.pageRotation);
    TTextState state;
    TPdfTransformParams transform;
    transform.SetRotation(c.rotation);
    TPdfText text;
    text.Initialize(u"abc", TBounds(10, 20, 30, 12), state, {10, 29}, 12, 30, 0, nullptr, nullptr, transform);
    const TPdfRect r = text.GetDimRect();
    EXPECT_NEAR(r.Left, c.expected.Left, 1e-9);
    EXPECT_NEAR(r.Top, c.expected.Top, 1e-9);
    EXPECT_NEAR(r.Right, c.expected.Right, 1e-9);
    EXPECT_NEAR(r.Bottom, c.expected.Bottom, 1e-9);
  }
  SetCurrentPageRotation(0);
}

TEST(TextItem, UnrotatedBoxAndRotationInfo) {
  SetCurrentPageRotation(0);
  TTextListBuilder b;
  TPdfText* slight = b.Add({u"x", 10, 6, 12, 100, 0, -0.5});
  const TPdfRect box = slight->ComputeUnrotatedBoundsBaseline();
  const TPdfRect dim = slight->GetDimRect();
  EXPECT_EQ(box.Left, dim.Left);
  EXPECT_EQ(box.Bottom, dim.Bottom);

  TPdfText* tilted = b.Add({u"y", 10, 6, 12, 100, 1, -10.7});
  tilted->SetRotationInfo();
  EXPECT_EQ(tilted->FRotationInfo->FAngle, 350);
  EXPECT_EQ(tilted->FRotationInfo->FLineID, -1);
  tilted->FRotationInfo->SetLineID(4);
  tilted->FRotationInfo->SetLineID(5);
  EXPECT_EQ(tilted->FRotationInfo->FLineID, 4);

  TPdfText* vertical = b.Add({u"z", 42.7, 6, 12, 100, 2, 90});
  vertical->SetRotationInfo();
  EXPECT_EQ(vertical->FRotationInfo->FOffset, 42);
  // Rotated by 90, the box's left edge along the baseline is the baseline's y.
  EXPECT_NEAR(vertical->FRotationInfo->FUnrotatedLeft, -100, 1e-4);
}

TEST(TextItem, BulletSymbols) {
  struct Case {
    std::u16string text;
    const char16_t* font;
    bool bullet;
  };
  const Case cases[] = {
      {u"\u2022", u"Arial", true},           {u"o", u"Courier New", true},
      {u"\u00a7", u"Wingdings-Regular", true}, {u"o", u"CourierNewPSMT", false},
      {u"o", u"Arial", false},               {u"\u2022\u2022", u"Arial", false},
      {u"\u8226", u"SimSun", false},         {u"\u16eb", u"Arial", true},
      {u"\uf0b7", u"Symbol", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::Utf8(c.text) + " in " + test::Utf8(c.font));
    TTextListBuilder b;
    b.Font->BaseName = c.font;
    EXPECT_EQ(b.Add({c.text, 0})->IsBulletSymbol(), c.bullet);
  }
}

TEST(TextItem, BulletTypes) {
  struct Case {
    std::u16string text;
    TBulletType type;
  };
  const Case cases[] = {
      {u"IV.", TBulletType::btUpperRoman},  {u"iv.", TBulletType::btUpperRoman}, {u"ii.", TBulletType::btUpperRoman},
      {u"XII.", TBulletType::btUpperRoman}, {u"ix.", TBulletType::btLowerRoman}, {u"XIX.", TBulletType::btNone},
      {u"a.", TBulletType::btLowerLetter},  {u"B)", TBulletType::btUpperLetter}, {u"3.", TBulletType::btNumbered},
      {u"(12)", TBulletType::btNumbered},   {u"12.", TBulletType::btNumbered},   {u"123.", TBulletType::btNone},
      {u"1a.", TBulletType::btNone},        {u"7", TBulletType::btNone},         {u"..", TBulletType::btNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::Utf8(c.text));
    TTextListBuilder b;
    EXPECT_EQ(b.Add({c.text, 0})->ComputeBulletType(), c.type);
  }
  TTextListBuilder b;
  TPdfText* decorated = b.Add({u"3.", 0});
  decorated->FBulletType = TBulletType::btStrictNone;
  EXPECT_EQ(decorated->ComputeBulletType(), TBulletType::btNone);
  EXPECT_EQ(decorated->GetBulletType(), TBulletType::btNone);
}

TEST(TextItem, MergeCompatibility) {
  TPdfClipPathList clips;
  TPdfClipPathCmdList commands;
  TPdfObjectClipPathList objects;
  TPdfClipPathCmd standalone;
  standalone.AddClipPath(clips.AddClipRect({0, 0, 100, 100}, TPathDirection::pdClockwise));
  TPdfObjectClipPath* clipOne = objects.AddObjectClipPath();
  clipOne->AddClipPathCmd(commands.AddClipPathCmd(standalone));
  TPdfObjectClipPath* clipTwo = objects.AddObjectClipPath();
  clipTwo->Assign(*clipOne);
  TCustomGraphicRegion link;

  struct Case {
    const char* name;
    void (*change)(TPdfText&, TCustomGraphic*);
    bool toRegion, toText;
  };
  const Case cases[] = {
      {"equal", [](TPdfText&, TCustomGraphic*) {}, true, true},
      {"soft mask", [](TPdfText& t, TCustomGraphic*) { t.FSoftmaskResourceID = 3; }, false, false},
      {"link annotation", [](TPdfText& t, TCustomGraphic* l) { t.FLinkAnnotation = l; }, true, false},
      {"render mode", [](TPdfText& t, TCustomGraphic*) { t.FTextRender = 1; }, true, false},
      {"no clip", [](TPdfText& t, TCustomGraphic*) { t.FObjectClipPath = nullptr; }, false, false},
      {"rotation 1.5", [](TPdfText& t, TCustomGraphic*) { t.FTransformParams.SetRotation(1.5); }, false, false},
      {"no transform",
       [](TPdfText& t, TCustomGraphic*) { t.FTransformParams.SetTransformType(TTransformParamsType::ttNoTransform); },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTextListBuilder b;
    TPdfText* a = b.Add({u"a", 0});
    TPdfText* other = b.Add({u"b", 6, 6, 12, 100, 1});
    a->FObjectClipPath = clipOne;
    other->FObjectClipPath = clipTwo;  // equal commands, another object
    c.change(*other, &link);
    EXPECT_EQ(CanMergeTextsToRegion(a, other), c.toRegion);
    EXPECT_EQ(CanMergeTextsToText(a, other), c.toText);
  }
}

}  // namespace
}  // namespace vl
