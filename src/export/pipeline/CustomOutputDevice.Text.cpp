// The device's mirror of the graphics state and the collection of drawn characters.
#include <array>
#include <bit>
#include <cmath>

#include "CustomOutputDevice.h"
#include "Output.Conversion.h"
#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.TextList.h"
#include "pdf/colour/PsColorRender.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ExtGState.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/fonts/PDF.FontManager.h"
#include "render/PS.GraphicState.h"

namespace vl {

namespace {

// Converts the degrees held in the transform parameters to the radians that SinCosOf and std::cos
// take.
constexpr double kTextPi = 3.14159265358979323846;

struct TSinCos {
  double Sin, Cos;
};

// Upright text needs no library calls: sin(±0) is ±0 and cos(±0) is 1.
TSinCos SinCosOf(double ARadians) {
  if (ARadians == 0) return {ARadians, 1.0};
  return {std::sin(ARadians), std::cos(ARadians)};
}

// Scales one dash length x by the first two matrix elements a and b. Under an axis-aligned matrix
// one product vanishes and the other is the result: length 3 with a = 2, b = 0 gives 6, and so
// does a quarter turn with a = 0, b = 2. When both products count, their geometric mean is used.
double DashLengthInDevice(double x, double a, double b) {
  // A zero length has to stay zero; without this test it would reach the case below that returns
  // 1.
  if (std::fabs(x) < 0.001) return 0;
  const double p = x * a, q = x * b;
  if (std::fabs(p) > 0.001 && std::fabs(q) > 0.001) return std::sqrt(std::fabs(p * q));
  // A real length that shrinks to almost nothing in both products becomes 1, so that it is not
  // turned into a zero entry of the pattern.
  if (std::fabs(p) < 0.001 && std::fabs(q) < 0.001) return 1;
  if (std::fabs(q) < 0.001) return std::fabs(p);
  if (std::fabs(p) < 0.001) return std::fabs(q);
  return 1;
}

// Only the origin moved: equal bits of the rest, signed zeros included, decompose alike. Read in
// place: gathering the values for memcmp would cost more than comparing them.
template <typename TInputs>
bool OnlyOriginMoved(const TInputs& a, const TInputs& b) {
  const auto same = [](double x, double y) { return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y); };
  const TCTM &s = a.TextMatrix, &t = b.TextMatrix, &u = a.UserCTM, &v = b.UserCTM;
  return a.NegativeSize == b.NegativeSize && a.NegativeScaling == b.NegativeScaling && same(s[0], t[0]) &&
         same(s[1], t[1]) && same(s[2], t[2]) && same(s[3], t[3]) && same(u[0], v[0]) && same(u[1], v[1]) &&
         same(u[2], v[2]) && same(u[3], v[3]) && same(a.ScaleX, b.ScaleX) && same(a.ScaleY, b.ScaleY);
}

// All that the text state's word spacing and outline width depend on.
std::array<uint64_t, 11> TextSpacingInputs(const TPSGraphicState& AGraphicState) {
  // SameTextSpacingInputs reads these values back by index, so both functions must keep the same
  // order: the three scalars, then four elements of the text matrix, then four of the CTM. An
  // input added to one belongs in the other too, and the array size of 11 changes with it. The
  // translations are left out, so moving the text origin does not count as a change.
  const TCTM &t = AGraphicState.GetTextMatrix(), &u = AGraphicState.GetCTM();
  const auto bits = [](double value) { return std::bit_cast<uint64_t>(value); };
  return {bits(AGraphicState.GetWordSpacing()), bits(AGraphicState.GetHorizScaling()),
          bits(AGraphicState.GetLineWidth()),   bits(t[0]), bits(t[1]), bits(t[2]), bits(t[3]),
          bits(u[0]), bits(u[1]), bits(u[2]), bits(u[3])};
}

bool SameBits(uint64_t AKept, double AValue) { return AKept == std::bit_cast<uint64_t>(AValue); }

// Read in place: gathering the values first or calling memcmp would cost more than the values saved.
bool SameTextSpacingInputs(const std::array<uint64_t, 11>& AKept, const TPSGraphicState& AGraphicState) {
  const TCTM &t = AGraphicState.GetTextMatrix(), &u = AGraphicState.GetCTM();
  const std::array<uint64_t, 11>& k = AKept;
  return SameBits(k[0], AGraphicState.GetWordSpacing()) && SameBits(k[1], AGraphicState.GetHorizScaling()) &&
         SameBits(k[2], AGraphicState.GetLineWidth()) && SameBits(k[3], t[0]) && SameBits(k[4], t[1]) &&
         SameBits(k[5], t[2]) && SameBits(k[6], t[3]) && SameBits(k[7], u[0]) && SameBits(k[8], u[1]) &&
         SameBits(k[9], u[2]) && SameBits(k[10], u[3]);
}

// The state's Transform of a glyph origin, written out: a call for every glyph costs more than the sums.
TPdfPoint DevicePoint(const TPSGraphicState& AGraphicState, double X, double Y) {
  const TCTM& m = static_cast<const TPsGraphicStateBase&>(AGraphicState).GetCTM();  // no copy, unlike the state's own
  // With m = {2, 0, 0, 2, 10, 20} the point (3, 4) becomes (2*3 + 10, 2*4 + 20) = (16, 28).
  return {m[0] * X + m[2] * Y + m[4], m[1] * X + m[3] * Y + m[5]};
}

// The page's clip range, which drops the glyphs wholly off it; none for PDF output, which keeps every glyph.
const TPdfRect* GlyphClipRange(const TGraphicPage& APage) {
  return APage.GetOutputFormat() == TPdfOutputFormat::ofPdf ? nullptr : &APage.GetPageClipRect();
}

// The vertical axis runs downwards, so Bottom is the larger value. The comparisons are strict: a
// box that merely touches an edge is kept. The box must have a width and height that are not
// negative, which AddGlyph ensures by passing absolute values.
bool ClipRangeDropsGlyph(const TPdfRect* AClip, const TBounds& ABox) {
  if (!AClip) return false;
  const TPdfRect& clip = *AClip;
  return ABox.Left > clip.Right || ABox.Top > clip.Bottom || ABox.Left + ABox.Width < clip.Left ||
         ABox.Top + ABox.Height < clip.Top;
}

// The glyph's text written into the kept string: making a string for every glyph costs more.
const UnicodeString& WriteGlyphText(UnicodeString& AText, int32_t AUnicode) {
  // A value outside the Unicode range, such as -1, is written as the replacement character U+FFFD,
  // so each glyph yields some text.
  const uint32_t point = AUnicode >= 0 && AUnicode <= 0x10FFFF ? static_cast<uint32_t>(AUnicode) : 0xFFFD;
  if (point < 0x10000) {
    // The string mostly has one unit already from the glyph before, so the resize is skipped and
    // only the unit is overwritten.
    if (AText.size() != 1) AText.resize(1);
    AText[0] = static_cast<char16_t>(point);
  } else {
    // AppendCodePoint adds to what is there, so the text of the previous glyph must go first.
    AText.clear();
    AppendCodePoint(AText, point);
  }
  return AText;
}

// Text filled with a pattern is kept in black. Written in place, as the packed colours cost
// much to pass around.
void SetTextColor(TPostscriptColor& ATarget, const TPostscriptColor& AColor) {
  if (AColor.ColorSpaceType != TColorSpaceType::csPattern) {
    ATarget = AColor;
    return;
  }
  // Starting from a default value drops whatever the target still held from an earlier colour
  // before the grey space is set.
  ATarget = TPostscriptColor();
  ATarget.ColorSpaceType = TColorSpaceType::csDeviceGray;
  ATarget.ResourceID = -1;
  ATarget.ColorComponents = 1;
}

// The outline colour UpdateTextColors stores for modes that only fill; clNone in RGB marks that
// there is no outline.
TPostscriptColor NoTextColor() {
  TPostscriptColor none;
  none.RGB = clNone;
  none.ColorSpaceType = TColorSpaceType::csDeviceRgb;
  none.ResourceID = -1;
  return none;
}

}  // namespace

// Both colours take the same path through FStateColors, which BeginPage empties for each page. The
// resource ID goes in with the colour space and the value.
TPostscriptColor TCustomOutputDevice::StateColor(const TPSGraphicState& AGraphicState, bool AFill) {
  TPsCustomColorSpace* space = AFill ? AGraphicState.GetFillColorSpace() : AGraphicState.GetStrokeColorSpace();
  const TPsColor& value = AFill ? AGraphicState.GetFillColor() : AGraphicState.GetStrokeColor();
  const int32_t resource =
      AFill ? AGraphicState.GetFillColorSpaceResourceID() : AGraphicState.GetStrokeColorSpaceResourceID();
  TPostscriptColor color = FStateColors.Convert(FColorRenderer, value, space, resource);
  // Without a renderer the RGB value is forced to 0, while the other members stay as Convert
  // returned them.
  if (!FColorRenderer) color.RGB = 0;
  return color;
}

// Compared by value in place, the moving origin first: building the inputs to compare them costs more.
inline bool TCustomOutputDevice::TTextTransformInputs::Equal(const TCTM& ATextMatrix, const TCTM& AUserCTM,
                                                             double AScaleX, double AScaleY, bool ANegativeSize,
                                                             bool ANegativeScaling) const {
  // This uses ==, so 0.0 and -0.0 count as equal here, while OnlyOriginMoved tells them apart. A
  // NaN in any input makes the result false, and the transform is then worked out again.
  const TCTM &t = TextMatrix, &u = UserCTM;
  const TCTM &a = ATextMatrix, &b = AUserCTM;
  return t[4] == a[4] && t[5] == a[5] && t[0] == a[0] && t[1] == a[1] && t[2] == a[2] && t[3] == a[3] &&
         u[0] == b[0] && u[1] == b[1] && u[2] == b[2] && u[3] == b[3] && u[4] == b[4] && u[5] == b[5] &&
         ScaleX == AScaleX && ScaleY == AScaleY && NegativeSize == ANegativeSize &&
         NegativeScaling == ANegativeScaling;
}

// Brings FTextTransformParams up to date with the text matrix, the user CTM, the device scale and
// the signs of font size and horizontal scaling. There are three ways through: nothing changed and
// it returns, only the origin moved and just the translation is set, or the matrix is decomposed
// anew. The callbacks for matrix, scaling, font and colour changes all come here, so the early
// return matters.
void TCustomOutputDevice::UpdateTextTransformParams(const TPSGraphicState& AGraphicState) {
  const TCTM& t = AGraphicState.GetTextMatrix();
  const TCTM& u = AGraphicState.GetUserCTM();
  const double scaleX = FDeviceTransformParams.GetScaleX(), scaleY = FDeviceTransformParams.GetScaleY();
  const bool negativeSize = AGraphicState.GetFontSize() < 0, negativeScaling = AGraphicState.GetHorizScaling() < 0;
  if (FTextTransformInputs && FTextTransformInputs->Equal(t, u, scaleX, scaleY, negativeSize, negativeScaling)) return;
  const TTextTransformInputs inputs{t, u, scaleX, scaleY, negativeSize, negativeScaling};
  // This compares with the kept inputs, so it must run before the next statement overwrites them.
  const bool moved = FTextTransformInputs && OnlyOriginMoved(*FTextTransformInputs, inputs);
  FTextTransformInputs = inputs;
  // The text matrix times the user CTM, for row vectors: the text matrix is applied first. A text
  // origin of (5, 0) under a user CTM of {2, 0, 0, 2, 10, 0} lands at (20, 0).
  TCTM m{t[0] * u[0] + t[1] * u[2], t[0] * u[1] + t[1] * u[3], t[2] * u[0] + t[3] * u[2],
         t[2] * u[1] + t[3] * u[3], t[4] * u[0] + t[5] * u[2] + u[4], t[4] * u[1] + t[5] * u[3] + u[5]};
  // The stamp is left alone on this path, so the glyph frame and the checks made for the current
  // string stay valid while the text merely advances.
  if (moved) {
    FTextTransformParams.SetTranslateX(m[4]);
    FTextTransformParams.SetTranslateY(m[5]);
    return;
  }
  // GlyphFrame and CheckedTextInputs compare this counter instead of the matrices. A change to the
  // rotation, scale, skew or flips that did not raise it would leave glyphs with the old frame.
  ++FTextTransformStamp;
  m[0] *= FDeviceTransformParams.GetScaleX();
  m[1] *= FDeviceTransformParams.GetScaleX();
  m[2] *= FDeviceTransformParams.GetScaleY();
  m[3] *= FDeviceTransformParams.GetScaleY();
  FTextTransformParams.FillTransformParams(m);
  const bool simple = FTextTransformParams.GetTransformType() == TTransformParamsType::ttSimpleTransform;
  // The signs are changed in this copy of the matrix, while rotation and flip are changed in the
  // decomposed values. Both must tell the same story, so the copy is written back at the end. For
  // a transform that is not simple only the matrix carries the change.
  TCTM stored = FTextTransformParams.GetMatrix();
  if (inputs.NegativeSize) {
    // Flipping both axes turns the glyphs by 180 degrees: kept as a turn, the text reads as the same
    // text drawn through a turned matrix, not as mirrored text.
    if (simple) FTextTransformParams.SetRotation(NormalizeAngle(FTextTransformParams.GetRotation() + 180));
    // Negating all four elements is the half turn itself: {2, 0, 0, 2} becomes {-2, 0, 0, -2}. The
    // translation in elements 4 and 5 keeps its sign, as the origin does not move.
    for (size_t i = 0; i < 4; ++i) stored[i] = -stored[i];
  }
  if (inputs.NegativeScaling) {
    // The flip is toggled, not set: a matrix that already mirrors the text and a negative scaling
    // cancel each other out.
    if (simple) FTextTransformParams.SetFlipX(!FTextTransformParams.GetFlipX());
    stored[0] = -stored[0];
    stored[1] = -stored[1];
  }
  FTextTransformParams.SetMatrix(stored);
}

// Passes no converted colours, so UpdateTextColors converts those that the render mode calls for.
void TCustomOutputDevice::UpdateFont(TPSGraphicState& AGraphicState) {
  UpdateTextColors(AGraphicState, nullptr, nullptr);
}

// A colour the caller has just converted is passed, as converting it again would look it up again.
void TCustomOutputDevice::UpdateTextColors(TPSGraphicState& AGraphicState, const TPostscriptColor* AFill,
                                           const TPostscriptColor* AStroke) {
  // Runs ahead of the mode test, so the transform is refreshed even for text that paints nothing.
  UpdateTextTransformParams(AGraphicState);
  // The lowest two bits choose fill, stroke, both or neither, and bit 2 adds the text to the clip,
  // so mode 4 is coloured like 0 and 5 like 1.
  const int32_t mode = AGraphicState.GetTextRender() & 7;
  // Modes 3 and 7 neither fill nor stroke, so the colours of the text state are left as they were.
  if (mode == 3 || mode == 7) return;
  // Declared outside the expression below because fill may refer to it until the end of the
  // method.
  TPostscriptColor converted;
  const TPostscriptColor& fill = AFill ? *AFill : (converted = StateColor(AGraphicState, true));
  if (mode == 0 || mode == 4) {
    SetTextColor(FTextState.FFontColor, fill);
    SetTextColor(FTextState.FFontOutlineColor, NoTextColor());
    return;
  }
  // The stroke colour is converted only from here on, which spares modes 0 and 4 the lookup.
  const TPostscriptColor stroke = AStroke ? *AStroke : StateColor(AGraphicState, false);
  // Text that is only stroked has its stroke colour as the font colour as well; modes 2 and 6 keep
  // fill and stroke apart.
  SetTextColor(FTextState.FFontColor, mode == 1 || mode == 5 ? stroke : fill);
  SetTextColor(FTextState.FFontOutlineColor, stroke);
}

// The colour is converted once, stored for paths and then lent to the text colours. The stroke is
// left null, so that it is converted only if the render mode strokes.
void TCustomOutputDevice::UpdateFillColor(TPSGraphicState& AGraphicState) {
  FPathState.FFillColor = StateColor(AGraphicState, true);
  UpdateTextColors(AGraphicState, &FPathState.FFillColor, nullptr);
}

void TCustomOutputDevice::UpdateStrokeColor(TPSGraphicState& AGraphicState) {
  FPathState.FStrokeColor = StateColor(AGraphicState, false);
  UpdateTextColors(AGraphicState, nullptr, &FPathState.FStrokeColor);
}

// The width is stored after transformation, so it goes out of date when the matrix changes;
// UpdateCTM therefore calls this too.
void TCustomOutputDevice::UpdateLineWidth(TPSGraphicState& AGraphicState) {
  FPathState.FLineWidth = AGraphicState.GetTransformedLineWidth();
}

void TCustomOutputDevice::UpdateLineJoin(TPSGraphicState& AGraphicState) {
  const auto value = static_cast<uint8_t>(AGraphicState.GetLineJoinStyle());
  // A style outside 0 to 2 falls back to the miter join, so the cast yields just the first three
  // values.
  FPathState.FLineJoinStyle = value <= 2 ? static_cast<TOutlineJoinStyle>(value) : TOutlineJoinStyle::ojsMiterJoin;
}

void TCustomOutputDevice::UpdateLineCap(TPSGraphicState& AGraphicState) {
  const auto value = static_cast<uint8_t>(AGraphicState.GetLineCapStyle());
  // The same rule as for joins: anything above 2 becomes the butt cap.
  FPathState.FLineCapStyle = value <= 2 ? static_cast<TOutlineCapStyle>(value) : TOutlineCapStyle::ocsButtCap;
}

void TCustomOutputDevice::UpdateMiterLimit(TPSGraphicState& AGraphicState) {
  FPathState.FMiterLimit = AGraphicState.GetMiterLimit();
}

void TCustomOutputDevice::UpdateLineDash(TPSGraphicState& AGraphicState) {
  const TDash& source = AGraphicState.GetLineDash();
  const TCTM& ctm = AGraphicState.GetCTM();
  TDash dash;
  // Each entry is scaled by itself, so the pattern keeps its number of entries and an empty
  // pattern stays empty. The phase below follows the same rule, which keeps it in step with the
  // lengths.
  for (float length : source.Pattern) dash.Pattern.push_back(static_cast<float>(DashLengthInDevice(length, ctm[0], ctm[1])));
  dash.Phase = static_cast<float>(DashLengthInDevice(source.Phase, ctm[0], ctm[1]));
  FPathState.SetDash(dash);
}

void TCustomOutputDevice::UpdateBlendMode(TPSGraphicState& AGraphicState) {
  const auto value = static_cast<uint8_t>(AGraphicState.GetBlendMode());
  // Values from 1 to 16 are taken over; 0 and anything above 16 become the normal mode.
  FPathState.FBlendMode =
      value >= 1 && value <= 16 ? static_cast<TGraphicBlendMode>(value) : TGraphicBlendMode::gbmNormal;
}

void TCustomOutputDevice::UpdateTransferFunctions(TPSGraphicState& AGraphicState) {
  if (FColorRenderer) FColorRenderer->SetTransferFunctions(AGraphicState.TransferFuncs);
}

// The six matrix elements passed in are ignored, as both calls read the matrices from the state.
void TCustomOutputDevice::UpdateCTM(TPSGraphicState& AGraphicState, double, double, double, double, double,
                                    double) {
  UpdateTextTransformParams(AGraphicState);
  UpdateLineWidth(AGraphicState);
}

void TCustomOutputDevice::UpdateTextMat(TPSGraphicState& AGraphicState) { UpdateTextTransformParams(AGraphicState); }

// Marks the next glyph as set at a position of its own. AddGlyph stores the mark with the glyph it
// keeps and then clears it, so one move counts for one glyph.
void TCustomOutputDevice::UpdateTextPos(TPSGraphicState& /*AGraphicState*/) { FTextPositionSet = true; }

void TCustomOutputDevice::UpdateHorizScaling(TPSGraphicState& AGraphicState) {
  UpdateTextTransformParams(AGraphicState);
}

// Glyphs drawn in modes 4 to 7 gather in FCurrentClippingText while the text object is open, and
// they become a clip path together at its end. Without such glyphs the clip is not touched.
void TCustomOutputDevice::EndText(TPSGraphicState& /*AGraphicState*/) {
  if (FCurrentClippingText->GetCount() > 0) SetTextClipPath();
}

TMarkedContent* TCustomOutputDevice::GetMarkedContent() {
  return FPage->GetGraphicObjects()->FMarkedContentList->CurrentMarkedContent();
}

// Inline: asked for every glyph, it mostly compares.
inline const TCustomOutputDevice::TGlyphFrame& TCustomOutputDevice::GlyphFrame(const TPSGraphicState& AGraphicState) {
  const std::shared_ptr<IFontItem>& font = AGraphicState.GetFont();
  const auto bits = [](double value) { return std::bit_cast<uint64_t>(value); };
  // Without a font these two values stand in. They are used unscaled, as only their ratio enters
  // the result in MakeGlyphFrame.
  const double ascender = font ? font->GetAscender() : 905, descender = font ? font->GetDescender() : -212;
  const TGlyphFrame::TInputs inputs{FTextTransformStamp, bits(AGraphicState.GetFontSize()), bits(ascender),
                                    bits(descender),     FPage->GetRotation(),                font != nullptr};
  // A frame made for a transform that is not simple has Kept false and is made again at each call,
  // since the inputs compared here do not cover all it depends on.
  if (!FGlyphFrame.Kept || !(FGlyphFrame.Inputs == inputs)) MakeGlyphFrame(AGraphicState, inputs, ascender, descender);
  return FGlyphFrame;
}

// Inline: asked for every glyph; within a string it compares again only once the font, its size or
// the transform changed.
[[gnu::always_inline]] inline const TCustomOutputDevice::TGlyphFrame& TCustomOutputDevice::CheckedTextInputs(
    const TPSGraphicState& AGraphicState) {
  const IFontItem* font = AGraphicState.GetFont().get();
  const uint64_t size = std::bit_cast<uint64_t>(AGraphicState.GetFontSize());
  const TStringCheck& check = FStringCheck;
  // The short way for the second and later glyphs of a string: three comparisons stand for both
  // the text spacing and the glyph frame. Valid is set only inside a string and only for a frame
  // that may be kept.
  if (check.Valid && check.Font == font && check.FontSize == size && check.TransformStamp == FTextTransformStamp)
    return FGlyphFrame;
  // Leaves FTextSpacing filled in any case; UpdateTextState later reads it without a test.
  if (!FTextSpacing || !SameTextSpacingInputs(FTextSpacing->Inputs, AGraphicState)) MakeTextSpacing(AGraphicState);
  const TGlyphFrame& frame = GlyphFrame(AGraphicState);
  // The new value is built in full before it is assigned, so reading the old members through check
  // works. The route is carried over, while members not listed return to their defaults.
  // TextStateMade is among them, so the next glyph writes the text state again with the new font,
  // size or transform.
  FStringCheck = {check.InString, check.InString && frame.Kept, check.RouteKept, check.ToList, check.ToClip,
                  font, size, FTextTransformStamp};
  return frame;
}

// Marked content begins and ends between strings.
inline TMarkedContent* TCustomOutputDevice::StringMarkedContent() {
  // A flag tells whether the question was asked, because a null answer is worth keeping too.
  // Outside a string the flag stays false and the list is asked each time.
  if (!FStringCheck.MarkedContentKept) {
    FStringCheck.MarkedContent = GetMarkedContent();
    FStringCheck.MarkedContentKept = FStringCheck.InString;
  }
  return FStringCheck.MarkedContent;
}

// Decides from the render mode whether glyphs go to the page's text, to the clipping text, to both
// or to neither. With FProcessText set, mode 5 goes to both and mode 7 only to the clip; mode 3
// goes to neither unless FProcessInvisibleText is set. The answer is kept while a string is being
// drawn.
inline const TCustomOutputDevice::TStringCheck& TCustomOutputDevice::StringRoute(const TPSGraphicState& AGraphicState) {
  if (FStringCheck.RouteKept) return FStringCheck;
  const int32_t mode = AGraphicState.GetTextRender();
  const bool visible = !(mode == 7 || (mode == 3 && !FProcessInvisibleText));
  FStringCheck.ToList = FProcessText && visible;
  FStringCheck.ToClip = mode >= 4 && mode <= 7;
  FStringCheck.RouteKept = FStringCheck.InString;
  return FStringCheck;
}

// Inline: asked for every glyph, it mostly copies.
[[gnu::always_inline]] inline void TCustomOutputDevice::UpdateTextState(const TPSGraphicState& AGraphicState) {
  // Reads FTextSpacing unchecked: CheckedTextInputs must have run first, as MakeRunValues sees to.
  FTextState.FOutlineWidth = FTextSpacing->OutlineWidth;
  FTextState.FFillOpacity = AGraphicState.GetConstantAlphaFill();
  FTextState.FStrokeOpacity = AGraphicState.GetConstantAlphaStroke();
  FTextState.FHorizScaling = AGraphicState.GetHorizScaling();
  if (const auto& font = AGraphicState.GetFont()) {
    // The text state keeps a font it found named: asked again only for another or an unnamed font.
    if (font != FTextState.FFont || !FTextFontNamed) FTextFontNamed = FTextState.SetFont(font) || NameTextFont(font);
  } else {
    // Text without a font still needs one in the text state, so the default item of the page's
    // text list is used.
    FTextFontNamed = FTextState.SetFont(FPage->GetGraphicObjects()->FCharList->GetDefaultFontItem());
  }
  FTextState.FWordSpacing = FTextSpacing->WordSpacing;
  FTextState.FTextRender = AGraphicState.GetTextRender();
  // Only PDF output carries the extended state and the soft mask over; other formats get the fixed
  // values below.
  if (FPage->GetOutputFormat() == TPdfOutputFormat::ofPdf) {
    PdfExtendedState(AGraphicState, FTextState.FExtStateId, FTextState.FIsExtStateEminent);
    FTextState.FSoftmaskResourceID = AGraphicState.GetSoftmaskResourceID();
    return;
  }
  // What PdfExtendedState gives other output, without the call for every glyph.
  FTextState.FExtStateId = -1;
  FTextState.FIsExtStateEminent = false;
  FTextState.FSoftmaskResourceID = -1;
}

// The glyph drawn next after a space glyph, on its line and not before it, starts a word of its own,
// also where paths or images were drawn between them; one set at a position of its own may stand up
// to half an em before it. Asked only while a space glyph is pending.
inline bool TCustomOutputDevice::FollowsSpaceGlyph(const TPdfPoint& ABaseLine, const TGlyphFrame& AFrame,
                                                   bool ARepositioned) const {
  // Text running in another direction, more than one degree apart, does not continue the line of
  // the space.
  if (std::fabs(FLastSpaceGlyph.Angle - AFrame.Alpha) > 1.0) return false;
  const double dx = ABaseLine.X - FLastSpaceGlyph.Origin.X, dy = ABaseLine.Y - FLastSpaceGlyph.Origin.Y;
  // Turns the offset into a part along the baseline and a part across it, with the vertical axis
  // pointing down. At an angle of 0 they are dx and dy; at 90 degrees the first is -dy, as the
  // text runs up the page.
  const double along = dx * AFrame.Cos - dy * AFrame.Sin;
  const double across = dx * AFrame.Sin + dy * AFrame.Cos;
  // For a font size of 12 the glyph may stand 0.12 before the space, or 6 when it was
  // repositioned, and at most 3.6 off its line.
  const double back = ARepositioned ? 0.5 : 0.01;
  return along >= -back * AFrame.FontSize && std::fabs(across) <= 0.3 * AFrame.FontSize;
}

// One glyph is handled as a run of one, so it follows the same routing and the same caches as a
// string. The span points at the local glyph, which outlives the call.
void TCustomOutputDevice::DrawChar(TPSGraphicState& AGraphicState, double X, double Y, int32_t CharCode,
                                   int32_t NumCharcodeBytes, int32_t Unicode, int32_t CharWidth) {
  const TCTM& textMatrix = AGraphicState.GetTextMatrix();
  const TShownGlyph glyph{X, Y, textMatrix[4], textMatrix[5], CharCode, NumCharcodeBytes, Unicode, CharWidth};
  DrawChars(AGraphicState, {&glyph, 1});
}

// Within a string only the origin moves: what the glyphs share is taken at the first glyph past the
// spaces, as drawing a glyph needs it.
void TCustomOutputDevice::DrawChars(TPSGraphicState& AGraphicState, std::span<const TShownGlyph> AGlyphs) {
  if (!FFillObjectLists) return;
  TRunValues& run = FRunValues;
  // The run values are a member that is used again, so the frame pointer and clip range of an
  // earlier call must be marked as out of date.
  run.Made = false;
  for (const TShownGlyph& glyph : AGlyphs) {
    // Spaces are not stored as text. One with a width is remembered by its position, and the next
    // kept glyph records whether it follows it; one without a width leaves no trace.
    if (glyph.Unicode == 32) {
      if (glyph.CharWidth > 0) NoteSpaceGlyph(AGraphicState, glyph.X, glyph.Y);
      continue;
    }
    // Made at most once per call, and not at all for a string of nothing but spaces.
    if (!run.Made) MakeRunValues(AGraphicState, run);
    if (FStringCheck.ToList || FStringCheck.ToClip) AddGlyph(AGraphicState, glyph, run);
  }
}

// Collects what the glyphs of one call have in common. When the glyphs go nowhere it returns with
// the other members unset, and DrawChars then makes no call to AddGlyph. The reference route stays
// usable after CheckedTextInputs, which assigns to the same member in place.
[[gnu::always_inline]] inline void TCustomOutputDevice::MakeRunValues(const TPSGraphicState& AGraphicState,
                                                                      TRunValues& ARun) {
  const TStringCheck& route = StringRoute(AGraphicState);
  TRunValues& run = ARun;
  run.Made = true;
  if (!route.ToList && !route.ToClip) return;
  // Points at the device's own FGlyphFrame, so it shows whatever frame was made last and owns
  // nothing.
  run.Frame = &CheckedTextInputs(AGraphicState);
  // The sign already went into the transform parameters in UpdateTextTransformParams, so only the
  // size counts for the width.
  run.HorizScaling = std::fabs(AGraphicState.GetHorizScaling());
  run.ClipRange = GlyphClipRange(*FPage);
  run.Chars = FPage->GetGraphicObjects()->FCharList.get();
  // Called only under a clip path: most glyphs have none.
  run.ClipPathPerItem = !route.ToClip && FPdfObjectClipPath;
  // On a device that cannot skew, AddGlyph sets the item's skew to zero and uses the italic style
  // for the slant instead.
  run.Unskew = !FSupportsSkewing;
  run.Italic = std::fabs(FTextTransformParams.GetSkewY()) > 0.0001;
}

// Places one glyph, drops it if it lies off the page, and adds it to the page's text, the clipping
// text or both. Needs a frame in ARun, so the route must lead somewhere. The position marks are
// read before the clip test and cleared after it.
[[gnu::always_inline]] inline void TCustomOutputDevice::AddGlyph(const TPSGraphicState& AGraphicState,
                                                                 const TShownGlyph& AGlyph, const TRunValues& ARun) {
  const TGlyphFrame& frame = *ARun.Frame;
  const TPdfPoint origin = DevicePoint(AGraphicState, AGlyph.X, AGlyph.Y);
  double baseX = origin.X, baseY = origin.Y;
  const double fontSize = frame.FontSize;
  // Character widths count in thousandths of the font size: a width of 500 at a scale of 12 and a
  // scaling of 1 gives 12 * 500 * 0.001 * 1 = 6.
  const double realWidth = frame.WidthScale * AGlyph.CharWidth * 0.001 * ARun.HorizScaling;
  const bool repositioned = FTextPositionSet;
  // Tested with the origin as drawn, before a mirrored glyph is moved back below.
  const bool followsSpace = FLastSpaceGlyph.Pending && FollowsSpaceGlyph({baseX, baseY}, frame, repositioned);
  if (FTextTransformParams.GetFlipX()) {
    // A mirrored glyph reaches back from its origin along the baseline: it stands where an
    // unmirrored one drawn one width earlier would.
    baseX -= std::fabs(realWidth) * frame.Cos;
    baseY += std::fabs(realWidth) * frame.Sin;
  }
  // The origin lies on the baseline, so the corner is moved by the part of the glyph above it. The
  // box itself is not turned: its width is the advance and its height the font size.
  const TBounds box{baseX - frame.AboveSin, baseY - frame.AboveCos, std::fabs(realWidth), fontSize};
  if (ClipRangeDropsGlyph(ARun.ClipRange, box)) return;
  // Only a glyph that is kept uses up the two marks. One dropped above leaves them for the next,
  // so a word break or a new position is not lost at the page edge.
  FLastSpaceGlyph.Pending = false;
  FTextPositionSet = false;
  if (!FStringCheck.TextStateMade) {
    UpdateTextState(AGraphicState);
    // Later glyphs of the string skip the update only while the kept checks hold and the font has
    // a name; an unnamed font is tried again at the next glyph.
    FStringCheck.TextStateMade = FStringCheck.Valid && FTextFontNamed;
  }
  const UnicodeString& text = WriteGlyphText(FGlyphText, AGlyph.Unicode);
  const TPdfPoint baseline{baseX, baseY};
  if (FStringCheck.ToList) {
    TPdfText* item = ARun.Chars->AddText(text, FTextState, box, baseline, fontSize, realWidth, GetZOrder(),
                                         StringMarkedContent(), FCurrGroupRegion, FTextTransformParams);
    item->FFollowsSpace = followsSpace;
    item->FRepositioned = repositioned;
    if (ARun.ClipPathPerItem) SetClipPathForGraphicItem(*item);
    // The slant is removed from the stored item only, after it was added; the height was already
    // adapted in MakeGlyphFrame.
    if (ARun.Unskew) {
      if (ARun.Italic) item->FFontInfo.FFontStyles.Include(TFontStyle::fsItalic);
      item->FTransformParams.SetSkewX(0);
      item->FTransformParams.SetSkewY(0);
    }
  }
  if (FStringCheck.ToClip)
    FCurrentClippingText->AddText(text, FTextState, box, baseline, fontSize, realWidth, GetZOrder(),
                                  StringMarkedContent(), FCurrGroupRegion, FTextTransformParams);
}

// Works out the measures that glyphs of the same font, size and transform share: height, width
// scale, direction and the distance from the baseline to the top of the box. GlyphFrame calls it
// when the inputs differ or the frame may not be kept.
void TCustomOutputDevice::MakeGlyphFrame(const TPSGraphicState& AGraphicState, const TGlyphFrame::TInputs& AInputs,
                                         double AAscender, double ADescender) {
  TGlyphFrame& frame = FGlyphFrame;
  const TPdfTransformParams& params = FTextTransformParams;
  const double size = AGraphicState.GetFontSize();
  frame.Inputs = AInputs;
  // The ascender of a complex transform depends on the matrices themselves.
  frame.Kept = params.GetTransformType() == TTransformParamsType::ttSimpleTransform;
  // Signs are dropped here because turns and flips are held apart: a size of -12 at a scale of 1
  // gives a height of 12.
  frame.FontSize = std::fabs(params.GetScaleY() * size);
  frame.WidthScale = std::fabs(size * params.GetScaleX());
  const bool skewed = !FSupportsSkewing && params.GetIsSkewed() && std::fabs(params.GetSkewY()) > 0.0001;
  // Slanted text is stored unslanted on such a device, so its height is shortened: 12 at a skew
  // angle of 60 degrees becomes 12 * 0.5 = 6.
  if (skewed) frame.FontSize = std::fabs(frame.FontSize * std::cos(params.GetSkewAngleY() * kTextPi / 180));
  double ascender = AAscender, descender = ADescender;
  if (AInputs.HasFont) {
    if (!frame.Kept) {
      ascender = AGraphicState.TextTransformDeltaNorm(0, ascender);
      descender = -AGraphicState.TextTransformDeltaNorm(0, descender);
    } else {
      ascender *= params.GetScaleY();
      descender *= params.GetScaleY();
      // With the vertical axis mirrored, the part below the baseline comes to lie above it, so the
      // two trade places.
      if (params.GetFlipY()) std::swap(ascender, descender);
    }
  }
  frame.Alpha = NormalizeAngle(AInputs.PageRotation + params.GetRotation());
  const TSinCos turn = SinCosOf(frame.Alpha * kTextPi / 180);
  frame.Sin = turn.Sin;
  frame.Cos = turn.Cos;
  // Guards the division below. Without a usable height the box starts at the baseline itself.
  const bool hasAbove = ascender - descender != 0 && frame.FontSize != 0;
  const double above = hasAbove ? std::fabs(frame.FontSize * ascender / (ascender - descender)) : 0;
  frame.AboveSin = hasAbove ? above * frame.Sin : 0.0;
  frame.AboveCos = hasAbove ? above * frame.Cos : 0.0;
}

// Keeps the inputs together with the two results, so CheckedTextInputs can tell whether they still
// hold. A negative word spacing is negated after it was measured, while the horizontal scaling
// enters as a factor with its own sign.
void TCustomOutputDevice::MakeTextSpacing(const TPSGraphicState& AGraphicState) {
  const double tw = AGraphicState.GetWordSpacing();
  double wordSpacing = AGraphicState.GetHorizScaling() * AGraphicState.TextTransformDeltaNorm(tw, 0);
  if (tw < 0) wordSpacing = -wordSpacing;
  FTextSpacing = TTextSpacing{TextSpacingInputs(AGraphicState), wordSpacing, AGraphicState.GetTransformedLineWidth()};
}

void TCustomOutputDevice::NoteSpaceGlyph(const TPSGraphicState& AGraphicState, double X, double Y) {
  // In mirrored text no space is noted, and one that is already pending stays as it was.
  if (FTextTransformParams.GetFlipX()) return;
  // The same sum of page and text rotation as the Alpha of the glyph frame, so FollowsSpaceGlyph
  // compares like with like. It is formed here because a string of spaces makes no frame.
  const double angle = NormalizeAngle(FPage->GetRotation() + FTextTransformParams.GetRotation());
  FLastSpaceGlyph = {DevicePoint(AGraphicState, X, Y), angle, true};
}

// Second attempt for a font that SetFont did not find named: the name is looked up, stored in the
// font and SetFont is asked again. If that fails too, UpdateTextState repeats the attempt with the
// next glyph. The font must not be null.
bool TCustomOutputDevice::NameTextFont(const std::shared_ptr<IFontItem>& AFont) {
  UnicodeString name;
  GetWinFontName(AFont, FTextState.GetUseOrginalFontName(), name);
  AFont->SetWinFontName(name);
  return FTextState.SetFont(AFont);
}

void TCustomOutputDevice::CreateCharListDefaultFontItem() {
  TPdfTextList& chars = *FPage->GetGraphicObjects()->FCharList;
  // A list that has its default font keeps it, so calling this for each page adds nothing new.
  if (chars.HasDefaultFontItem() || !FDocument) return;
  auto manager = PdfFontManagerOf(FDocument->GetPdfFontManager());
  if (!manager) return;
  // The font is created only when the list asks for it. The lambda copies the manager and the two
  // options, so it does not reach back into the device and uses the options as they stand now.
  chars.SetDefaultFontItem(TDeferredFontItem(
      [manager, fontName = FTextState.GetDefaultFont(), useOriginal = FTextState.GetUseOrginalFontName()] {
        std::shared_ptr<IFontItem> font = manager->CreateStandardFontItem(u"DefaultFontRes", fontName);
        // A failed creation is handed back as null before the naming below would use the font.
        if (!font) return font;
        UnicodeString name;
        GetWinFontName(font, useOriginal, name);
        font->SetWinFontName(name);
        return font;
      }));
}

}  // namespace vl
