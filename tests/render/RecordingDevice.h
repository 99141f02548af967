/*
 * Turns the calls of a renderer into lines of text that tests can search, count and put in order.
 * Painting, groups, text and images go straight to Add, while state changes go through Update and
 * can be switched off separately. Add is the single place where a line is stored, printed or
 * dropped, depending on KeepLines and Print. The counters are raised before that decision and
 * therefore stay correct when no lines are kept. Lines accumulate over several pages until the
 * caller clears them.
 */
#pragma once
// A device that writes one line per call it receives, for the render tests and render_trace.
// Drawing calls carry device-space positions; paths are written in user space with the CTM.
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "render/PdfImageParams.h"
#include "pdf/core/PDF.Collections.h"
#include "platform/KV_Strings.h"
#include "raster/RasterLib.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.GraphicState.h"

namespace vl::test {

// Values closer to zero than 5e-7 are written as 0, so rounding noise shows up neither as "-0" nor
// as an exponent: -1e-9 gives "0". Others get six significant digits, so 1234567 becomes
// 1.23457e+06.
inline std::string Num(double AValue) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", std::fabs(AValue) < 5e-7 ? 0.0 : AValue);
  return text;
}

// Every token begins with a space, so the result can follow the word "path" directly. A closed
// triangle reads " m 0 0 l 10 0 l 10 10 h", and an empty path gives an empty text.
inline std::string PathText(const TPSGraphicState& AState) {
  std::string text;
  const TPSPath& path = *AState.GetPath();
  for (int32_t s = 0; s < path.getNumSubpaths(); ++s) {
    const TPSSubPath& sub = *path.SubpathList(s);
    for (int32_t i = 0; i < sub.GetNumPoints(); ++i) {
      // The first point of a subpath is written as a move whatever its curve flag says. A "c"
      // stands before each single point flagged as a curve point, not once per curve.
      text += i == 0 ? " m " : sub.getCurve(i) ? " c " : " l ";
      text += Num(sub.getX(i)) + " " + Num(sub.getY(i));
    }
    if (sub.IsClosed()) text += " h";
  }
  return text;
}

inline std::string MatrixText(const TCTM& M) {
  return Num(M[0]) + " " + Num(M[1]) + " " + Num(M[2]) + " " + Num(M[3]) + " " + Num(M[4]) + " " + Num(M[5]);
}

// The order is left, top, right, bottom as stored, without sorting. Where y has been flipped, top
// can be the larger number, as in "10 90 20 70".
inline std::string BoundsText(const TBounds& B) {
  return Num(B.Left) + " " + Num(B.Top) + " " + Num(B.Right) + " " + Num(B.Bottom);
}

class TRecordingDevice : public TPdfOutputDevice {
 public:
  // Stays empty while Print is set or KeepLines is false, so With finds nothing in those modes.
  std::vector<std::string> Lines;
  // The last bitmap drawn, while lines are kept.
  TBitmap32 LastBitmap;
  // Writes the lines to standard output as they come instead of keeping them.
  bool Print = false;
  // Setting this to false drops only what goes through Update. Painting, group, glyph, bitmap and
  // marked-content lines are still written.
  bool RecordUpdates = true;
  // The answer given by IncludeMarkedContent, false unless a caller asks for marked content.
  bool MarkedContent = false;
  // False keeps counts only.
  bool KeepLines = true;
  bool UsesImagePixels = true;
  int32_t DrawCharCount = 0;
  // For every DrawChar: the glyph's x in user space and the x the state's text matrix stands at.
  std::vector<std::pair<double, double>> GlyphTextX;
  // Counts Fill alone; EoFill, FillStroke and EoFillStroke do not raise it.
  int64_t FillCount = 0;
  // Raised by both forms of the begin call, with and without properties, so it can be compared
  // with SequencesClosed to check the nesting. Single marked-content points are not counted.
  int32_t SequencesOpened = 0;
  int32_t SequencesClosed = 0;

  TRecordingDevice() { FPageIndex = 0; }
  // This setter and the ones after it write fields of the base class, which lets one recorder pose
  // as devices with different abilities. The bitmap test, for example, sets the format before it
  // renders.
  void SetOutputFormat(TPdfOutputFormat AFormat) { FOutputFormat = AFormat; }
  void SetSupportsSoftmask(bool Value) { FSupportsSoftmask = Value; }
  void SetSupportsRotation(bool Value) { FSupportsRotation = Value; }
  void SetNeedsReverseMapping(bool Value) { FNeedsReverseMapping = Value; }
  bool GetUsesImagePixels() const override { return UsesImagePixels; }

  // The lines that begin with the prefix.
  std::vector<std::string> With(const std::string& APrefix) const {
    std::vector<std::string> found;
    // A prefix also finds longer names: "Fill" matches FillStroke lines, "Fill " does not. A line
    // shorter than the prefix is no problem, since compare limits the length and the two texts
    // simply differ.
    for (const std::string& line : Lines)
      if (line.compare(0, APrefix.size(), APrefix) == 0) found.push_back(line);
    return found;
  }

  // Goes to Add and not to Update, so page boundaries remain visible when updates are switched
  // off.
  void BeginPage(TPSGraphicState&, const TBounds& ABounds, int32_t Rotate, double sx, double sy) override {
    Add("BeginPage " + BoundsText(ABounds) + " rotate " + std::to_string(Rotate) + " scale " + Num(sx) + " " + Num(sy));
  }
  void EndPage(int32_t AImageCount) override { Add("EndPage images " + std::to_string(AImageCount)); }
  void SaveState(TPSGraphicState&) override { Update("SaveState"); }
  void RestoreState(TPSGraphicState&) override { Update("RestoreState"); }
  void UpdateAll(TPSGraphicState&) override { Update("UpdateAll"); }
  void UpdateCTM(TPSGraphicState&, double a, double b, double c, double d, double e, double f) override {
    // The lambda may capture the parameters by reference because Update calls it, if at all,
    // before returning.
    Update([&] { return "UpdateCTM " + MatrixText({a, b, c, d, e, f}); });
  }
  void UpdateLineDash(TPSGraphicState&) override { Update("UpdateLineDash"); }
  void UpdateFlatness(TPSGraphicState& S) override {
    Update([&] { return "UpdateFlatness " + Num(S.GetFlatnessTolerance()); });
  }
  void UpdateLineJoin(TPSGraphicState&) override { Update("UpdateLineJoin"); }
  void UpdateLineCap(TPSGraphicState&) override { Update("UpdateLineCap"); }
  void UpdateMiterLimit(TPSGraphicState&) override { Update("UpdateMiterLimit"); }
  void UpdateLineWidth(TPSGraphicState& S) override {
    Update([&] { return "UpdateLineWidth " + Num(S.GetLineWidth()); });
  }
  void UpdateFillColor(TPSGraphicState& S) override {
    // Writes the components as they stand in the state, before any conversion to a display colour.
    Update([&] { return "UpdateFillColor" + ColorText(S.GetFillColor()); });
  }
  void UpdateStrokeColor(TPSGraphicState& S) override {
    Update([&] { return "UpdateStrokeColor" + ColorText(S.GetStrokeColor()); });
  }
  void UpdateStrokeOpacity(TPSGraphicState& S) override {
    Update([&] { return "UpdateStrokeOpacity " + Num(S.GetStrokeOpacity()); });
  }
  void UpdateFillOpacity(TPSGraphicState& S) override {
    Update([&] { return "UpdateFillOpacity " + Num(S.GetFillOpacity()); });
  }
  void UpdateBlendMode(TPSGraphicState& S) override {
    // The mode appears as its enum number, so reordering the enum would change the recorded text.
    Update([&] { return "UpdateBlendMode " + std::to_string(static_cast<int>(S.GetBlendMode())); });
  }
  void UpdateSoftmask(TPSGraphicState&) override { Update("UpdateSoftmask"); }
  void UpdateFillOverprint(TPSGraphicState&) override { Update("UpdateFillOverprint"); }
  void UpdateStrokeOverprint(TPSGraphicState&) override { Update("UpdateStrokeOverprint"); }
  void UpdateRenderingIntent(TPSGraphicState&) override { Update("UpdateRenderingIntent"); }
  void UpdateTransferFunctions(TPSGraphicState&) override { Update("UpdateTransferFunctions"); }
  void BeginText(TPSGraphicState&) override { Update("BeginText"); }
  void EndText(TPSGraphicState&) override { Update("EndText"); }
  void UpdateFont(TPSGraphicState&) override { Update("UpdateFont"); }
  void UpdateTextMat(TPSGraphicState&) override { Update("UpdateTextMat"); }
  void UpdateTextRender(TPSGraphicState&) override { Update("UpdateTextRender"); }
  void UpdateTextPos(TPSGraphicState&) override { Update("UpdateTextPos"); }
  void UpdateTextShift(TPSGraphicState&, double Shift) override {
    Update([&] { return "UpdateTextShift " + Num(Shift); });
  }
  void Stroke(TPSGraphicState& S) override { Paint("Stroke", S); }
  void Fill(TPSGraphicState& S) override {
    // Must come before Paint, which returns early when no lines are kept.
    ++FillCount;
    Paint("Fill", S);
  }
  void EoFill(TPSGraphicState& S) override { Paint("EoFill", S); }
  void FillStroke(TPSGraphicState& S) override { Paint("FillStroke", S); }
  void EoFillStroke(TPSGraphicState& S) override { Paint("EoFillStroke", S); }
  void Clip(TPSGraphicState& S) override { Paint("Clip", S); }
  void EoClip(TPSGraphicState& S) override { Paint("EoClip", S); }
  // The suffixes have a fixed order: page, knockout, isolated. A null group dictionary, or one
  // without /K or /I, leaves out the matching words, so an isolated page group ends in "page
  // isolated".
  void BeginTransparencyGroup(TPSGraphicState&, const TBounds& B, TPdfDictionary* AGroup, int32_t, bool APage) override {
    Add("BeginTransparencyGroup " + BoundsText(B) + (APage ? " page" : "") +
        (AGroup && AGroup->LookupBooleanDef(u"K", false) ? " knockout" : "") +
        (AGroup && AGroup->LookupBooleanDef(u"I", false) ? " isolated" : ""));
  }
  void EndTransparencyGroup(TPSGraphicState&) override { Add("EndTransparencyGroup"); }
  void UpdateTransparency(TPSGraphicState&, bool AGroup, bool AIsolated, bool AKnockOut, TPsCustomColorSpace*) override {
    Update([&] {
      // The three flags are joined as digits: a group that is isolated but not knockout gives
      // "110".
      return "UpdateTransparency " + std::to_string(AGroup) + std::to_string(AIsolated) + std::to_string(AKnockOut);
    });
  }
  void BeginSoftmaskGroup(TPSGraphicState&, const TBounds& B, bool AAlpha, int32_t, const TPostscriptColor& ABackdrop,
                          int32_t) override {
    // Only the first three backdrop values are written, whatever the number of components in the
    // group's colour space.
    Add("BeginSoftmaskGroup " + BoundsText(B) + (AAlpha ? " alpha" : " luminosity") + " backdrop " +
        std::to_string(ABackdrop.ColorValues[0]) + " " + std::to_string(ABackdrop.ColorValues[1]) + " " +
        std::to_string(ABackdrop.ColorValues[2]));
  }
  void EndSoftmaskGroup(TPSGraphicState&) override { Add("EndSoftmaskGroup"); }
  void ClearSoftMask(TPSGraphicState&) override { Update("ClearSoftMask"); }
  void BeginString(TPSGraphicState&) override { Update("BeginString"); }
  void EndString(TPSGraphicState&) override { Update("EndString"); }
  void DrawChar(TPSGraphicState& S, double X, double Y, int32_t ACode, int32_t ABytes, int32_t AUnicode,
                int32_t AWidth) override {
    // The count and the position pair are stored even when lines are not kept, so text runs can be
    // checked without building up a log.
    ++DrawCharCount;
    // Element 4 of the text matrix is its horizontal translation. Keeping it beside the glyph's x
    // lets a caller compare the two for every glyph.
    GlyphTextX.emplace_back(X, S.GetTextMatrix()[4]);
    double x = 0, y = 0;
    // The position arrives in user space and is written in device space. The code after "U+" is
    // decimal, so a capital A is shown as U+65 and not U+41.
    S.Transform(X, Y, x, y);
    Add("DrawChar " + std::to_string(ACode) + "/" + std::to_string(ABytes) + " U+" + std::to_string(AUnicode) + " at " +
        Num(x) + " " + Num(y) + " width " + std::to_string(AWidth) + " size " + Num(S.GetFontSize()));
  }
  void BeginType3Group(TPSGraphicState&, const TBounds&) override { Add("BeginType3Group"); }
  void EndType3Group() override { Add("EndType3Group"); }
  void BeginType3CharGroup(TPSGraphicState&, IFontItem*, int32_t ACode, double ALeft, double ABase) override {
    Add("BeginType3CharGroup " + std::to_string(ACode) + " at " + Num(ALeft) + " " + Num(ABase));
  }
  void EndType3CharGroup() override { Add("EndType3CharGroup"); }
  void DrawBitmap(TPSGraphicState&, TBitmap32& AImage, const TPdfImageParams& P) override {
    // Assigned only while lines are kept, which spares counting runs the work for every image.
    if (KeepLines) LastBitmap.Assign(AImage);
    // An empty image is written as "none" and has no pixel part, because there is no pixel (0, 0)
    // to read. For other images that pixel is written as one decimal number. Mask type, method,
    // intent and transform are enum numbers.
    Add("DrawBitmap " + (AImage.Empty() ? std::string("none") : std::to_string(AImage.GetWidth()) + "x" +
                                                                 std::to_string(AImage.GetHeight())) +
        " mask " + std::to_string(static_cast<int>(P.GetMaskType())) + " method " +
        std::to_string(static_cast<int>(P.GetRenderingMethod())) + " intent " +
        std::to_string(static_cast<int>(P.GetRenderingIntent())) + " source " + std::to_string(P.GetSourceWidth()) +
        "x" + std::to_string(P.GetSourceHeight()) + " dpi " + std::to_string(P.GetDpiX()) + " bounds " +
        BoundsText(P.GetBounds()) + (AImage.Empty() ? "" : " pixel " + std::to_string(*AImage.GetPixelPtr(0, 0))) +
        " name " + StringToUTF8(P.GetImageName()) + " object " + std::to_string(P.GetImageObjectID()) + " transform " +
        std::to_string(static_cast<int>(P.GetTransformParams().GetTransformType())));
  }
  void BeginShadingGroup(TPsCustomShading*, const TBounds& B, int32_t, const TPdfTransformParams&) override {
    Add("BeginShadingGroup " + BoundsText(B));
  }
  void EndShadingGroup() override { Add("EndShadingGroup"); }
  void BeginTilingPatternGroup(TPSGraphicState&, TPSTilingPattern*, const TBounds& B, const TPostscriptColor&, int32_t,
                               const TPdfTransformParams&) override {
    Add("BeginTilingPatternGroup " + BoundsText(B));
  }
  void BeginShadingPatternGroup(TPSGraphicState&, TPSShadingPattern*, const TBounds& B, int32_t,
                                const TPdfTransformParams&) override {
    Add("BeginShadingPatternGroup " + BoundsText(B));
  }
  void EndPatternGroup() override { Add("EndPatternGroup"); }
  void DrawAnnotation(TPSGraphicState&, TPdfAnnotationType AType, const TBounds& B, TPdfDictionary*) override {
    // The type is written as its enum number; expected lines in the tests contain that number and
    // depend on the enum order.
    Add("DrawAnnotation " + std::to_string(static_cast<int>(AType)) + " " + BoundsText(B));
  }
  void MarkedContentPoint(TPSGraphicState&, const RawByteString& ATag) override { Add("MarkedContentPoint " + ATag); }
  void MarkedContentPointProps(TPSGraphicState&, const RawByteString& ATag, TPdfBaseObject* AProps) override {
    // The cast tells an inline or resolved dictionary from anything else. Every other object, and
    // also a null pointer, is written as "name".
    Add("MarkedContentPointProps " + ATag + (dynamic_cast<TPdfDictionary*>(AProps) ? " dict" : " name"));
  }
  void BeginMarkedContentSequence(TPSGraphicState&, const RawByteString& ATag) override {
    ++SequencesOpened;
    Add("BeginMarkedContentSequence " + ATag);
  }
  void BeginMarkedContentSequenceProps(TPSGraphicState&, const RawByteString& ATag, TPdfBaseObject*,
                                       bool ADisabled) override {
    ++SequencesOpened;
    // "disabled" is added to the same line, so a search for the tag finds the sequence in either
    // case.
    Add("BeginMarkedContentSequenceProps " + ATag + (ADisabled ? " disabled" : ""));
  }
  void EndMarkedContentSequence(TPSGraphicState&) override {
    ++SequencesClosed;
    Add("EndMarkedContentSequence");
  }
  bool IncludeMarkedContent() override { return MarkedContent; }
  void BeginFormXObject(TPSGraphicState&, int32_t, int32_t) override { Add("BeginFormXObject"); }
  void EndFormXObject(TPSGraphicState&) override { Add("EndFormXObject"); }

 private:
  // Writes four values regardless of the colour space: a gray of 128 reads " 128 0 0 0", and
  // components from the fifth on do not appear.
  static std::string ColorText(const TPsColor& C) {
    std::string text;
    for (int i = 0; i < 4; ++i) text += " " + std::to_string(C.Values[static_cast<size_t>(i)]);
    return text;
  }
  void Add(std::string ALine) {
    // KeepLines is tested first and therefore wins over Print: with both switched away from their
    // defaults, nothing is printed either.
    if (!KeepLines) return;
    if (Print)
      std::printf("%s\n", ALine.c_str());
    else
      Lines.push_back(std::move(ALine));
  }
  // Takes finished text such as "SaveState". The constraint on the template overload matters here:
  // without it a string literal would match the template exactly and be preferred to the
  // conversion to std::string, and the call of AMakeLine would not compile.
  void Update(std::string ALine) {
    if (RecordUpdates && KeepLines) Add(std::move(ALine));
  }
  // Formats the line only when it is kept: counting runs make millions of updates.
  template <typename MakeLine>
  void Update(MakeLine&& AMakeLine) requires std::is_invocable_r_v<std::string, MakeLine> {
    if (RecordUpdates && KeepLines) Add(AMakeLine());
  }
  void Paint(const char* AName, TPSGraphicState& S) {
    // Returning here saves the bounding box and the path text, which are the costly parts for long
    // paths.
    if (!KeepLines) return;
    const TPdfRect box = S.GetPath()->GetPathBoundingRect(S);
    // The layout is fixed as name, ctm, box, path. The tests rely on it: they cut a line at " ctm"
    // to get the bare name and look at its last characters to see whether the path was closed.
    Add(std::string(AName) + " ctm " + MatrixText(S.GetCTM()) + " box " + Num(box.Left) + " " + Num(box.Top) + " " +
        Num(box.Right) + " " + Num(box.Bottom) + " path" + PathText(S));
  }
};

}  // namespace vl::test
