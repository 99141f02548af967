// Text items: text state, font info, the box under rotation, rotation info, bullets and numbering,
// and the compatibility tests for joining.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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
  // Without a font there are no metrics to derive the factor from, so it is a fixed two thirds.
  EXPECT_DOUBLE_EQ(info.FAscentDescentFactor, 2.0 / 3.0);
  // The fallback of the font info is Arial, although the state itself names Helvetica as its
  // default font.
  EXPECT_EQ(info.GetFontName(), u"Arial");
}

TEST(TextState, FontInfoWithFont) {
  auto font = std::make_shared<TTestFontItem>();
  font->Ascender = 750;
  font->Descender = -250;
  TPdfFontInfo info;
  info.UpdateFont(font);
  // The factor is the ascender's share of the whole height: 750 / (750 + 250) = 0.75.
  EXPECT_DOUBLE_EQ(info.FAscentDescentFactor, 0.75);
  // By the same rule these values would give 0.5, so the unchanged 0.75 below shows that they were
  // passed over.
  font->Ascender = 0.05;
  font->Descender = -0.05;
  info.UpdateFont(font);
  EXPECT_DOUBLE_EQ(info.FAscentDescentFactor, 0.75);  // a sum of 0.1 or less keeps it

  TPdfFontInfo other;
  other.Assign(info);
  EXPECT_TRUE(info.IsEqual(&other));
  // A difference as small as this in one field is enough to make two infos unequal.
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
  // With an empty platform name SetFont reports false and remembers nothing, so the second call
  // asks the font again.
  alpha->WinName.clear();
  beta->WinName = u"Beta";
  EXPECT_FALSE(state.SetFont(alpha));
  EXPECT_FALSE(state.SetFont(alpha));
  EXPECT_EQ(alpha->Asked, 2);
  alpha->WinName = u"Alpha";
  // Alpha is asked once more now that it has a name, which makes three, and beta once. Going back
  // and forth between the two does not ask again, so the state remembers more than the current
  // font's name.
  for (const auto& font : {alpha, beta, alpha, beta}) EXPECT_TRUE(state.SetFont(font));
  EXPECT_EQ(alpha->Asked, 3);
  EXPECT_EQ(beta->Asked, 1);

  const TPdfTransformParams transform;
  TPdfFontInfo info;
  // The name comes from the state, so beta's count stays at 1.
  info.Initialize(state, 10, transform);
  EXPECT_EQ(info.GetWinFontName(), u"Beta");
  EXPECT_EQ(beta->Asked, 1);
  state.FFont = alpha;  // set past SetFont: the font is asked
  info.Initialize(state, 10, transform);
  EXPECT_EQ(info.GetWinFontName(), u"Alpha");
  EXPECT_EQ(alpha->Asked, 4);
  // Initializing the state forgets the known names, so beta has to be asked a second time.
  state.Initialize();
  EXPECT_EQ(state.KnownWinFontName(), nullptr);
  EXPECT_TRUE(state.SetFont(beta));
  EXPECT_EQ(beta->Asked, 2);
}

// Compares two font infos field by field and without tolerance, because a cached info has to be
// identical to a fresh one, not just close.
void ExpectSameFontInfo(const TPdfFontInfo& a, const TPdfFontInfo& b) {
  EXPECT_EQ(a.FFont, b.FFont);
  EXPECT_TRUE(SamePostscriptColor(a.FColor, b.FColor, true));
  EXPECT_TRUE(SamePostscriptColor(a.FOutlineColor, b.FOutlineColor, true));
  // 0.0 and -0.0 compare equal, so the sign of the width needs a check of its own.
  EXPECT_EQ(std::signbit(a.FOutlineWidth), std::signbit(b.FOutlineWidth));
  // The first entry is spelled out as a pair of doubles because the element type of the list is
  // deduced from it; the other braced entries convert to that type.
  for (const auto& [x, y] : {std::pair{double{a.FOutlineWidth}, double{b.FOutlineWidth}},
                             {a.FFillOpacity, b.FFillOpacity},
                             {a.FStrokeOpacity, b.FStrokeOpacity},
                             {a.FMinSpaceWidth, b.FMinSpaceWidth},
                             {a.FMaxSpaceWidth, b.FMaxSpaceWidth},
                             {a.FBoldCharDiff, b.FBoldCharDiff},
                             {a.FAngle, b.FAngle},
                             {a.FHorizScaling, b.FHorizScaling},
                             {a.FAscentDescentFactor, b.FAscentDescentFactor}})
    EXPECT_EQ(x, y);
  EXPECT_TRUE(a.FFontStyles == b.FFontStyles);
  EXPECT_EQ(a.FIsFixedPitch, b.FIsFixedPitch);
  EXPECT_EQ(a.GetWinFontName(), b.GetWinFontName());
}

// Whatever input changes between two characters, the cached font info is the one made afresh.
TEST(TextState, FontInfoCacheFollowsEveryInput) {
  auto font = std::make_shared<TTestFontItem>();
  // The second font differs in name, platform name, ascender, average width and styles, so an info
  // still holding values of the first one does not pass.
  auto other = std::make_shared<TTestFontItem>(u"Times");
  other->WinName = u"Times New Roman";
  other->Ascender = 900;
  other->AvgWidth = 0.7;
  other->Styles.Include(TFontStyle::fsBold);
  using TChange = std::function<void(TTextState&, double&, TPdfTransformParams&)>;
  // Every case but the first changes one input, so a failure names the input that the cache
  // overlooked.
  const std::pair<const char*, TChange> cases[] = {
      {"nothing", [](TTextState&, double&, TPdfTransformParams&) {}},
      {"font", [&other](TTextState& s, double&, TPdfTransformParams&) { s.SetFont(other); }},
      {"colour", [](TTextState& s, double&, TPdfTransformParams&) { s.FFontColor.RGB = 0xFF; }},
      {"colour resource", [](TTextState& s, double&, TPdfTransformParams&) { s.FFontColor.ResourceID = 3; }},
      {"outline colour", [](TTextState& s, double&, TPdfTransformParams&) { s.FFontOutlineColor.ColorValues[2] = 9; }},
      {"outline width", [](TTextState& s, double&, TPdfTransformParams&) { s.FOutlineWidth = 2.5; }},
      {"negative zero width", [](TTextState& s, double&, TPdfTransformParams&) { s.FOutlineWidth = -0.0; }},
      {"fill opacity", [](TTextState& s, double&, TPdfTransformParams&) { s.FFillOpacity = 0.5; }},
      {"stroke opacity", [](TTextState& s, double&, TPdfTransformParams&) { s.FStrokeOpacity = 0.25; }},
      {"state scaling", [](TTextState& s, double&, TPdfTransformParams&) { s.FHorizScaling = -1.5; }},
      {"size", [](TTextState&, double& size, TPdfTransformParams&) { size = 20; }},
      {"rotation", [](TTextState&, double&, TPdfTransformParams& t) { t.SetRotation(90); }},
      {"transform scaling", [](TTextState&, double&, TPdfTransformParams& t) { t.SetScaleX(2); }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    TTextState state;
    // Starting from zero, the "negative zero width" case changes nothing but the sign, which a
    // plain comparison of the old and new values would miss.
    state.FOutlineWidth = 0;
    ASSERT_TRUE(state.SetFont(font));
    double size = 10;
    TPdfTransformParams transform;
    transform.SetScaleX(1);
    transform.SetScaleY(1);
    TPdfFontInfoCache cache;
    // Fills the cache with the unchanged input; the result is not needed. The second call has to
    // notice what was changed in between.
    cache.Get(state, size, transform);
    change(state, size, transform);
    // The cached info carries no font, so the copy gets it from the state. Without that the font
    // comparison with the fresh info would fail.
    const TPdfFontInfo cached(cache.Get(state, size, transform), state.FFont);
    TPdfFontInfo fresh;
    fresh.Initialize(state, size, transform);
    ExpectSameFontInfo(cached, fresh);
  }
}

TEST(TextState, FontInfoCacheAsksAnUnnamedFontEachTimeAndKeepsNoFontAlive) {
  TTextState state;
  auto font = std::make_shared<TCountingNameFont>();
  // A weak pointer watches the font without keeping it alive.
  const std::weak_ptr<IFontItem> watch = font;
  state.FFont = font;  // set past SetFont: the platform name is not known
  TPdfFontInfoCache cache;
  const TPdfTransformParams transform;
  // The name is unknown to the state, so a cached answer could be out of date. The font is
  // therefore asked on both calls, although nothing else changed.
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(cache.Get(state, 10, transform).GetWinFontName(), u"Arial");
  EXPECT_EQ(font->Asked, 2);
  ASSERT_TRUE(state.SetFont(font));
  // The state has a font here, yet the cache's info leaves it out; this is what allows the font to
  // be freed below.
  EXPECT_EQ(cache.Get(state, 10, transform).FFont, nullptr);
  state.Initialize();
  // Initializing dropped the state's reference and this drops the test's own. The cache is still
  // in scope, so a reference held by it would keep the font from expiring.
  font.reset();
  EXPECT_TRUE(watch.expired());
}

// A drawn character's item holds what the device drew it with, and nothing of a previous one.
TEST(TextItem, ADrawnCharacterCarriesItsStateAndDrawing) {
  TTextListBuilder b;
  b.State.FExtStateId = 3;
  b.State.FIsExtStateEminent = true;
  b.State.FSoftmaskResourceID = 8;
  b.State.FTextRender = 2;
  b.State.FHorizScaling = -0.5;
  // Made-up addresses that the test just compares; nothing may be read through them.
  TMarkedContent* marked = reinterpret_cast<TMarkedContent*>(0x10);
  TPdfCustomGroupRegion* group = reinterpret_cast<TPdfCustomGroupRegion*>(0x20);
  TPdfTransformParams transform;
  transform.SetScaleX(3);
  transform.SetScaleY(2);
  TPdfText* previous =
      b.List.AddText(u"a", b.State, TBounds(1, 2, 3, 4), {1, 5}, 4, 3, 6, nullptr, nullptr, TPdfTransformParams());
  // These fields are not among the arguments of AddText, so they would show through in the next
  // item if the reused block were not reset.
  previous->FLinkAnnotation = previous;
  previous->FObjectClipPath = reinterpret_cast<TPdfObjectClipPath*>(0x30);
  previous->FDimRect = {1, 2, 3, 4};
  previous->FRegionAssigned = true;
  b.List.Clear();  // its block is the next one given out
  const TPdfText& text = *b.List.AddText(u"b", b.State, TBounds(10, 20, 6, 12), {10, 29}, 12, 5, 9, marked, group,
                                         transform);
  EXPECT_EQ(text.FGraphicType, TGraphicType::gtText);
  // The single order passed in, 9, sets both ends of the item's range.
  EXPECT_EQ(text.FZOrder, 9);
  EXPECT_EQ(text.FMaxZOrder, 9);
  EXPECT_EQ(text.FExtendedGraphicStateID, 3);
  EXPECT_TRUE(text.FIsExtStateEminent);
  EXPECT_EQ(text.FMarkedContent, marked);
  EXPECT_EQ(text.FGroupRegion, group);
  EXPECT_EQ(text.FLinkAnnotation, nullptr);
  EXPECT_EQ(text.FObjectClipPath, nullptr);
  // The box is not computed while adding; it stays zero until it is asked for.
  EXPECT_TRUE(IsZeroRect(text.FDimRect));
  EXPECT_FALSE(text.FRegionAssigned);
  EXPECT_EQ(text.FSoftmaskResourceID, 8);
  EXPECT_EQ(text.FTextRender, 2);
  // The state holds -0.5, so its sign is dropped: 1.5 * 0.5 = 0.75.
  EXPECT_EQ(text.FHorizScaling, 0.75f);  // the transform's 3 / 2 times the state's 0.5
  EXPECT_EQ(text.FWordCount, 1);
  // Unlike the info inside the cache, the item's own info does hold the font.
  EXPECT_EQ(text.FFontInfo.FFont, b.Font);
}

TEST(TextItem, NormalizedAngles) {
  struct TCase {
    double In, Out;
  };
  // Results lie from 0 up to but not including 360. For -1e-17, adding 360 rounds to exactly 360
  // in double precision, which has to come out as 0 as well. The other values are exact in binary,
  // so they can be compared without tolerance.
  for (const TCase& c : {TCase{0, 0}, TCase{359.5, 359.5}, TCase{360, 0}, TCase{-90, 270}, TCase{450, 90},
                         TCase{-360, 0}, TCase{-1e-17, 0}, TCase{720.25, 0.25}})
    EXPECT_EQ(NormalizeAngle(c.In), c.Out) << c.In;
  EXPECT_TRUE(std::signbit(NormalizeAngle(-0.0)));  // the remainder keeps the sign of a zero
  // Neither NaN nor an infinity has a remainder to work with; both count as no rotation.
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
    // The page rotation is shared by all items and not passed to the text, so it has to be set
    // before the box is computed.
    SetCurrentPageRotation(c.pageRotation);
    TTextState state;
    TPdfTransformParams transform;
    transform.SetRotation(c.rotation);
    TPdfFontInfoCache infos;
    TPdfText text(infos, u"abc", TBounds(10, 20, 30, 12), state, {10, 29}, 12, 30, 0, nullptr, nullptr, transform);
    const TPdfRect r = text.GetDimRect();
    EXPECT_NEAR(r.Left, c.expected.Left, 1e-9);
    EXPECT_NEAR(r.Top, c.expected.Top, 1e-9);
    EXPECT_NEAR(r.Right, c.expected.Right, 1e-9);
    EXPECT_NEAR(r.Bottom, c.expected.Bottom, 1e-9);
  }
  // Puts the shared rotation back for the tests that run later. The checks above do not leave the
  // test early, so this line is reached.
  SetCurrentPageRotation(0);
}

TEST(TextItem, UnrotatedBoxAndRotationInfo) {
  SetCurrentPageRotation(0);
  TTextListBuilder b;
  TPdfText* slight = b.Add({u"x", 10, 6, 12, 100, 0, -0.5});
  const TPdfRect box = slight->ComputeUnrotatedBoundsBaseline();
  const TPdfRect dim = slight->GetDimRect();
  // Half a degree of tilt is too little to move these edges: both boxes agree on them exactly.
  EXPECT_EQ(box.Left, dim.Left);
  EXPECT_EQ(box.Bottom, dim.Bottom);

  TPdfText* tilted = b.Add({u"y", 10, 6, 12, 100, 1, -10.7});
  tilted->SetRotationInfo();
  // The angle is kept as a whole number. -10.7 becomes 350, that is -10 + 360; the nearest whole
  // number to the normalized 349.3 would be 349.
  EXPECT_EQ(tilted->FRotationInfo->FAngle, 350);
  // -1 means that no line has been assigned yet.
  EXPECT_EQ(tilted->FRotationInfo->FLineID, -1);
  tilted->FRotationInfo->SetLineID(4);
  tilted->FRotationInfo->SetLineID(5);
  // The first line assigned stays; the later 5 is ignored.
  EXPECT_EQ(tilted->FRotationInfo->FLineID, 4);

  TPdfText* vertical = b.Add({u"z", 42.7, 6, 12, 100, 2, 90});
  vertical->SetRotationInfo();
  // For vertical text the offset comes from the horizontal position, 42.7, with its fraction
  // dropped.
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
  // The font matters as much as the character: "o" is a bullet in Courier New but not in Arial or
  // under the name CourierNewPSMT. Two bullets in a row are ordinary text. U+8226 is a Chinese
  // character whose hexadecimal code merely looks like 8226, the decimal code of the bullet
  // U+2022.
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
    // The font is renamed before the item is added, so the item is built with the name under test.
    b.Font->BaseName = c.font;
    EXPECT_EQ(b.Add({c.text, 0})->IsBulletSymbol(), c.bullet);
  }
}

TEST(TextItem, BulletTypes) {
  struct Case {
    std::u16string text;
    TBulletType type;
  };
  // A number may have one or two digits, so "12." counts and "123." does not. It also needs a
  // closing mark: a bare "7" is plain text, as are a mix like "1a." and marks alone.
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
  // "3." is a number in the table above; this type overrules the text, and both ways of asking
  // then report btNone.
  decorated->FBulletType = TBulletType::btStrictNone;
  EXPECT_EQ(decorated->ComputeBulletType(), TBulletType::btNone);
  EXPECT_EQ(decorated->GetBulletType(), TBulletType::btNone);
}

// A text with every field away from its default, its box not yet computed.
std::unique_ptr<TPdfText> TextWithEveryField(TMarkedContent* AMarked, TPdfCustomGroupRegion* AGroup) {
  auto text = std::make_unique<TPdfText>();
  text->FZOrder = 7;
  text->FMaxZOrder = 9;
  text->FRegionAssigned = true;
  text->FHorzAlign = TGraphicHorzAlign::ghaRight;
  text->FVertAlign = TGraphicVertAlign::gvaBottom;
  text->FMarkedContent = AMarked;
  text->FGroupRegion = AGroup;
  text->FExtendedGraphicStateID = 4;
  text->FIsExtStateEminent = true;
  text->FFontInfo.FFont = std::make_shared<TTestFontItem>();
  text->FFontInfo.FWinFontname = UnicodeString(u"Serif");
  text->FFontInfo.FColor.RGB = 0x123456;
  // Left 10 plus width 30 and top 20 plus height 8 give the right edge 40 and the bottom edge 28
  // that the copies are checked for.
  text->FBounds = {10, 20, 30, 8};
  text->FBaseLine = {10, 26};
  text->FText = u"a longer text than fits in place";
  text->FFontSize = 11;
  text->FAnchorPosition = 3;
  text->FRealWidth = 29;
  text->FCharSpacing = 0.5;
  text->FWordSpacing = 1.5;
  text->FWordCount = 6;
  text->FTextRender = 2;
  text->FHorizScaling = 0.9f;
  text->FBulletType = TBulletType::btNumbered;
  text->FBaseLineOffset = -1;
  text->FTransformParams.SetRotation(0.25);
  text->FAttributeEnds.Include(TPdfTextAttributeEnd::aeStrikeOut);
  text->FSoftmaskResourceID = 5;
  text->FIsLineStart = true;
  text->FFollowsSpace = true;
  text->FRunProperties = std::make_unique<TPdfTextRunPropertiesList>();
  text->FRunProperties->AddRunProperties(0, 1, std::make_unique<TPdfTextRunProperties>());
  // The text has 32 characters, so the two runs, 0 to 1 and 2 to 31, cover it completely.
  text->FRunProperties->AddRunProperties(2, 31, std::make_unique<TPdfTextRunProperties>());
  text->FAttributes = std::make_unique<TPdfTextAttributes>();
  text->FAttributes->FUnderlineWidth = 0.75;
  // Comes after the order and the transform are set, because the rotation info takes over values
  // of the item; the copies are later checked for its order of 7.
  text->SetRotationInfo();
  text->FRotationInfo->SetLineID(3);
  return text;
}

TEST(TextItem, CopiesCarryEveryFieldAndOwnTheirParts) {
  TMarkedContent* marked = reinterpret_cast<TMarkedContent*>(0x10);
  TPdfCustomGroupRegion* group = reinterpret_cast<TPdfCustomGroupRegion*>(0x20);
  const auto source = TextWithEveryField(marked, group);
  std::unique_ptr<TCustomGraphic> clone = source->Clone();
  auto assigned = std::make_unique<TPdfText>();
  assigned->Assign(*source);
  EXPECT_EQ(source->FDimRect.Right, 40);  // computed for the copy, kept by the source too
  // Cloning and assigning have to give the same result, so both copies go through the same checks.
  // The cast down from the base class holds because the clone of a text is a text.
  for (TPdfText* copy : {static_cast<TPdfText*>(clone.get()), assigned.get()}) {
    SCOPED_TRACE(copy == assigned.get() ? "assigned" : "cloned");
    EXPECT_EQ(copy->FGraphicType, TGraphicType::gtText);
    EXPECT_EQ(copy->FZOrder, 7);
    EXPECT_EQ(copy->FMaxZOrder, 9);
    EXPECT_TRUE(copy->FRegionAssigned);
    EXPECT_EQ(copy->FDimRect.Left, 10);
    EXPECT_EQ(copy->FDimRect.Bottom, 28);
    EXPECT_EQ(copy->FHorzAlign, TGraphicHorzAlign::ghaRight);
    EXPECT_EQ(copy->FVertAlign, TGraphicVertAlign::gvaBottom);
    // Marked content, group and font are shared with the source: the copies hold the same
    // pointers.
    EXPECT_EQ(copy->FMarkedContent, marked);
    EXPECT_EQ(copy->FGroupRegion, group);
    EXPECT_EQ(copy->FExtendedGraphicStateID, 4);
    EXPECT_TRUE(copy->FIsExtStateEminent);
    EXPECT_EQ(copy->FFontInfo.FFont, source->FFontInfo.FFont);
    EXPECT_EQ(copy->FFontInfo.GetWinFontName(), u"Serif");
    EXPECT_EQ(copy->FFontInfo.FColor.RGB, 0x123456u);
    EXPECT_EQ(copy->FBounds.Width, 30);
    EXPECT_EQ(copy->FBaseLine.Y, 26);
    EXPECT_EQ(copy->FText, source->FText);
    EXPECT_EQ(copy->FFontSize, 11);
    EXPECT_EQ(copy->FAnchorPosition, 3);
    EXPECT_EQ(copy->FRealWidth, 29);
    EXPECT_EQ(copy->FCharSpacing, 0.5);
    EXPECT_EQ(copy->FWordSpacing, 1.5);
    EXPECT_EQ(copy->FWordCount, 6);
    EXPECT_EQ(copy->FTextRender, 2);
    EXPECT_EQ(copy->FHorizScaling, 0.9f);
    EXPECT_EQ(copy->FBulletType, TBulletType::btNumbered);
    EXPECT_EQ(copy->FBaseLineOffset, -1);
    EXPECT_EQ(copy->FTransformParams.GetRotation(), 0.25);
    EXPECT_TRUE(copy->FAttributeEnds.Contains(TPdfTextAttributeEnd::aeStrikeOut));
    EXPECT_EQ(copy->FSoftmaskResourceID, 5);
    EXPECT_TRUE(copy->FIsLineStart);
    EXPECT_TRUE(copy->FFollowsSpace);
    ASSERT_NE(copy->FRunProperties, nullptr);
    // Runs, attributes and rotation info belong to the item, so a copy needs objects of its own.
    // Sharing them would let a change in one text reach the other.
    EXPECT_NE(copy->FRunProperties, source->FRunProperties);
    ASSERT_EQ(copy->FRunProperties->GetCount(), 2);
    EXPECT_EQ(copy->FRunProperties->GetList(1)->FFirstChar, 2);
    EXPECT_NE(copy->FRunProperties->GetList(1), source->FRunProperties->GetList(1));
    ASSERT_NE(copy->FAttributes, nullptr);
    EXPECT_NE(copy->FAttributes, source->FAttributes);
    EXPECT_EQ(copy->FAttributes->FUnderlineWidth, 0.75);
    ASSERT_NE(copy->FRotationInfo, nullptr);
    EXPECT_NE(copy->FRotationInfo, source->FRotationInfo);
    EXPECT_EQ(copy->FRotationInfo->FLineID, 3);
    EXPECT_EQ(copy->FRotationInfo->FZOrder, 7);
  }
}

TEST(TextItem, MergeCompatibility) {
  // The clip lists are declared outside the loop because the items just point to the clip paths,
  // which have to outlive them.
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
    // A plain function pointer takes lambdas without captures, so the link is passed in as an
    // argument.
    void (*change)(TPdfText&, TCustomGraphic*);
    bool toRegion, toText;
  };
  // Joining into one text is stricter than joining into a region: a link or another render mode
  // rules out the first but not the second. A differing soft mask, clip, rotation or transform
  // type rules out both.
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
    // Applied after the clip paths are set, so that the "no clip" case can take one away again.
    c.change(*other, &link);
    EXPECT_EQ(CanMergeTextsToRegion(a, other), c.toRegion);
    EXPECT_EQ(CanMergeTextsToText(a, other), c.toText);
  }
}

// Skew factors below 1e-4 do not skew; skewed texts merge when their skew angles lie within 0.001 degrees.
TEST(TextItem, SkewsMergeWhenTheirAnglesAgree) {
  struct Case {
    double skewA, skewB;
    bool y, merge;
  };
  // Taken as tangents, 0.2 and 0.25 are angles about 2.7 degrees apart, far over the limit, while
  // 0.2 and 0.2 + 1e-6 differ by about 0.00006 degrees. The factor 5e-5 counts as no skew and so
  // matches 0.
  const Case cases[] = {
      {0, 5e-5, false, true},          {0, 0.2, false, false},     {0.2, 0.2, false, true},
      {0.2, 0.2 + 1e-6, false, true},  {0.2, 0.25, false, false},  {0, 0.2, true, false},
      {0.2, 0.2 + 1e-6, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.skewA << " " << c.skewB << (c.y ? " y" : " x"));
    TTextListBuilder b;
    TPdfText* a = b.Add({u"a", 0});
    TPdfText* other = b.Add({u"b", 6, 6, 12, 100, 1});
    // The factors go to one axis per case; the other keeps its default in both texts, so it cannot
    // affect the result.
    if (c.y) {
      a->FTransformParams.SetSkewY(c.skewA);
      other->FTransformParams.SetSkewY(c.skewB);
    } else {
      a->FTransformParams.SetSkewX(c.skewA);
      other->FTransformParams.SetSkewX(c.skewB);
    }
    EXPECT_EQ(CanMergeTextsToRegion(a, other), c.merge);
  }
}

}  // namespace
}  // namespace vl
