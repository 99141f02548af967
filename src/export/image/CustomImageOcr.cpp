/*
 * Runs an OCR engine on a page image and turns its words into page text. Execute fixes the offset
 * and the ratio of page units to pixels, resets the run and calls the engine's DoExecute, which
 * reports words through RecognizedText. AfterOCRTextProcessing then either maps, evens out and
 * adds the words to FTextList, or sorts them into regions and lines. The steps share FTextInfos,
 * whose Bounds change meaning on the way, so their order matters. The engine also has to set
 * FOCRConfidence above 0, or the run counts as failed.
 */
#include "CustomImageOcr.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ImageOcrPrepare.h"
#include "graphic/Graphic.TextList.h"
#include "pdf/core/PDF.FontInterface.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_System.Platform.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"
#include "raster/TransformParams.h"

namespace vl {

namespace {

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int32_t Nearest(double AValue) { return static_cast<int32_t>(std::nearbyint(AValue)); }

// The error_code overload turns a path that can't be examined into false instead of an exception.
bool IsBmpFile(const UnicodeString& AName) {
  const std::filesystem::path path(StringToUTF8(AName));
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored) && LowerCase(UTF8ToString(path.extension().string())) == u".bmp";
}

bool InSetA(char16_t c) {
  return c == u'!' || c == u'?' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'b' || c == u'f' ||
         c == u'k' || c == u'l' || c == u't';
}

bool InSetB(char16_t c) { return c == u'g' || c == u'j' || c == u'p' || c == u'q' || c == u'y'; }

double Width(const TBounds& B) { return B.Right; }   // mapped bounds: the third field is the width
double Height(const TBounds& B) { return B.Bottom; }  // and the fourth the height

// The words of one line: the group's reference values and its running top and bottom.
struct TLineGroup {
  double Size;
  TTextPositions Positions;
  double Top, Bottom;

  // Only reference lines that both the group and the word have are compared, each within half the
  // word's font size. At size 10 a bottom 4 units off still fits, one 6 units off doesn't. A match
  // widens Top or Bottom, so later words are measured against the line as grown so far.
  bool IsSameLine(const TTextInfo& AWord) {
    const double a = AWord.FontSize, e = AWord.Bounds.Top, g = AWord.Bounds.Top + Height(AWord.Bounds);
    if (std::fabs(Size - a) > 1) return false;
    bool tested = false;
    for (TTextPosition p : {TTextPosition::tpAscent, TTextPosition::tpDescent, TTextPosition::tpCenter,
                            TTextPosition::tpBaseline}) {
      if (!Positions.Contains(p) || !AWord.Positions.Contains(p)) continue;
      tested = true;
      const double d = p == TTextPosition::tpAscent   ? e - Top
                       : p == TTextPosition::tpCenter ? (e + g) / 2 - (Top + Bottom) / 2
                                                      : g - Bottom;
      if (std::fabs(d) / a > 0.5) return false;
      if (p == TTextPosition::tpAscent) Top = std::min(Top, e);
      if (p == TTextPosition::tpDescent || p == TTextPosition::tpBaseline) Bottom = std::max(Bottom, g);
    }
    // Reached without a test when the two share no reference line, as "no" (centre, baseline) and
    // "g" (descent). The box edges decide then, with more room at the bottom: at size 10, 5 units
    // above and 8 below.
    if (tested) return true;
    if (std::fabs(e - Top) / a > 0.5) return false;
    return std::fabs(g - Bottom) / a <= 0.8;
  }
};

// Left and top edges count as inside, right and bottom don't, so a point on the edge between two
// adjoining lines belongs to one of them.
bool Contains(const TFloatRect& ALine, double AX, double AY) {
  return ALine.Left <= AX && AX < ALine.Right && ALine.Top <= AY && AY < ALine.Bottom;
}

double IntersectionArea(const TFloatRect& A, const TFloatRect& B) {
  const double w = std::min(A.Right, B.Right) - std::max(A.Left, B.Left);
  const double h = std::min(A.Bottom, B.Bottom) - std::max(A.Top, B.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

// The sort is stable: items with equal keys keep the order in which they were added.
template <typename T, typename Key>
void SortBy(std::vector<T>& AItems, Key AKey) {
  std::stable_sort(AItems.begin(), AItems.end(), [&](const T& a, const T& b) { return AKey(a) < AKey(b); });
}

}  // namespace

// Scans until both an ascending and a descending character are seen. "Ag" starts with ascent and
// baseline, then g completes the set and all three are returned. In "ab" the b replaces the centre
// set by a; in "no" the centre stays. Text without letters, digits, ! or ? gives an empty set.
TTextPositions GetTextPositions(const UnicodeString& AText) {
  TTextPositions positions;
  const TTextPositions all{TTextPosition::tpAscent, TTextPosition::tpDescent, TTextPosition::tpCenter};
  for (char16_t c : AText) {
    if (InSetA(c)) {
      if (positions.Contains(TTextPosition::tpDescent)) return all;
      positions = {TTextPosition::tpAscent, TTextPosition::tpBaseline};
    } else if (InSetB(c)) {
      if (positions.Contains(TTextPosition::tpAscent)) return all;
      positions = {TTextPosition::tpDescent};
    } else if (c >= u'a' && c <= u'z' && positions.Empty()) {
      positions = {TTextPosition::tpCenter, TTextPosition::tpBaseline};
    }
  }
  return positions;
}

// Case and surrounding blanks of the name don't matter; a font not listed gets the last ratio.
double GetAscEmRatio(const UnicodeString& AFontName) {
  const UnicodeString name = Trim(AFontName);
  if (SameText(name, u"Times New Roman")) return 0.8046737213403881;
  if (SameText(name, u"Courier New")) return 0.7349137931034483;
  if (SameText(name, u"Helvetica")) return 0.7762162162162162;
  return 0.8103146853146853;
}

// Status and error texts have a receiver even when SetProgress is never called.
TCustomImageOcr::TCustomImageOcr() : FProgress(std::make_shared<TPdfProgressObject>()) {}

TCustomImageOcr::~TCustomImageOcr() = default;

// An engine that doesn't override this overload fails each run on an image file.
bool TCustomImageOcr::DoExecute(const UnicodeString&, int32_t, bool&, bool&) { return false; }

// FRatioX and FRatioY must be set before. They are page units per pixel, so 72 over the ratio is
// the resolution: 595 units across 2480 pixels give about 0.24 and thus 300 dpi. The lower of the
// two axes counts.
void TCustomImageOcr::ResetRun(int32_t& ADpi) {
  ADpi = std::min(Nearest(72 / FRatioX), Nearest(72 / FRatioY));
  FTextInfos.clear();
  FHasRotatedOCRImages = false;
  FZOrder = 0;
}

bool TCustomImageOcr::Execute(TBitmap32& ABitmap, const TBounds& ADestinationBounds, bool& AOcrLangFail) {
  // Reset before the first exit, so a refused image doesn't show the confidence of an earlier run.
  FOCRConfidence = 0;
  const int32_t width = ABitmap.GetWidth(), height = ABitmap.GetHeight();
  if (width == 0 || height == 0) return false;
  const double pageWidth = ADestinationBounds.Right - ADestinationBounds.Left;
  const double pageHeight = ADestinationBounds.Bottom - ADestinationBounds.Top;
  double scale = 1;
  TBitmap32 prepared;
  TBitmap32* working = &ABitmap;
  if (FUpsamplingDPI != 0) {
    TBitmap32ImageOcrPrepare prepare;
    prepare.FUpsamplingDPI = FUpsamplingDPI;
    prepare.FAutoDeskew = FAutoDeskew;
    prepare.FOnStatus = [this](const UnicodeString& AText) { RaiseStatusEvent(AText); };
    prepare.FOnCheckAbort = [this] { return FProgress && FProgress->GetAborted(); };
    prepare.Prepare(ABitmap, prepared, Nearest(72 / (pageWidth / width)), Nearest(72 / (pageHeight / height)));
    // The engine sees the enlarged bitmap, so the scale goes into the ratios below. With 1240
    // pixels, a scale of 2 and 595 page units, the ratio is 595 / 2480, and the engine's
    // rectangles map straight to the page.
    scale = prepare.FUpsamplingScale;
    working = &prepared;
  }
  FOffsetX = ADestinationBounds.Left;
  FOffsetY = ADestinationBounds.Top;
  FRatioX = pageWidth / (width * scale);
  FRatioY = pageHeight / (height * scale);
  // IsSmall multiplies by the ratios, so it can't run before they are set.
  const bool small = IsSmall(width, height);
  const bool editing = FBaseProcess == TBaseProcess::bpEditorOCR || FBaseProcess == TBaseProcess::bpTesterOCR;
  if (small && !editing) return false;
  int32_t dpi = 0;
  ResetRun(dpi);
  bool ok = false;
  try {
    ok = DoExecute(*working, dpi, AOcrLangFail, FHasRotatedOCRImages);
  } catch (const Exception& error) {
    RaiseErrorEvent(TranslateFormat(u"Fehler beim Ausführen der OCR-Texterkennung: '%s'", {UTF8ToString(error.what())}));
    return false;
  }
  // A small image gets here only in the editor or tester; it goes on to the text processing even
  // if the engine failed, so the user is told when no text was found.
  return (ok || small) && AfterOCRTextProcessing();
}

// The file is taken as already prepared: AUpSamplingScale only enters the ratios. Only the editor
// may go on with a small image here, and an exception of the engine reaches the caller.
bool TCustomImageOcr::Execute(const UnicodeString& AImageFile, TSize ASrcImageSize, double AUpSamplingScale,
                              const TBounds& ADestinationBounds, bool& AOcrLangFail) {
  if (ASrcImageSize.cx == 0 || ASrcImageSize.cy == 0) return false;
  FOCRConfidence = 0;
  if (!IsBmpFile(AImageFile)) return false;
  FOffsetX = ADestinationBounds.Left;
  FOffsetY = ADestinationBounds.Top;
  FRatioX = (ADestinationBounds.Right - ADestinationBounds.Left) / (ASrcImageSize.cx * AUpSamplingScale);
  FRatioY = (ADestinationBounds.Bottom - ADestinationBounds.Top) / (ASrcImageSize.cy * AUpSamplingScale);
  if (FBaseProcess != TBaseProcess::bpEditorOCR && IsSmall(ASrcImageSize.cx, ASrcImageSize.cy)) return false;
  int32_t dpi = 0;
  ResetRun(dpi);
  return DoExecute(AImageFile, dpi, AOcrLangFail, FHasRotatedOCRImages) && AfterOCRTextProcessing();
}

// ARect is in pixels of the image given to the engine; the mapping to the page follows after the
// run. The z-order comes from FOnGetZOrder if set, else from a counter that starts at 0 with each
// run.
void TCustomImageOcr::RecognizedText(const UnicodeString& AText, const TFloatRect& ARect, TFontStyles AFontStyles,
                                     double AFontSize, const UnicodeString& AFontName) {
  int32_t z = 0;
  if (FOnGetZOrder)
    FOnGetZOrder(nullptr, z);
  else
    z = FZOrder++;
  TTextInfo info;
  info.Text = AText;
  // Code 0x97 is the em dash of Windows-1252, 0x2011 to 0x2014 run from the non-breaking hyphen to
  // the em dash. All become a plain hyphen.
  for (char16_t& c : info.Text)
    if (c == 0x97 || (c >= 0x2011 && c <= 0x2014)) c = u'-';
  info.FontName = AFontName;
  info.FontStyles = AFontStyles;
  // A size of 0 means the engine gave none; 10 stands in for it.
  info.FontSize = AFontSize == 0 ? 10 : AFontSize;
  info.Bounds = {ARect.Left, ARect.Top, ARect.Right, ARect.Bottom};
  info.ZOrder = z;
  if (FTextInfos.size() == FTextInfos.capacity()) FTextInfos.reserve(FTextInfos.size() + 100);
  FTextInfos.push_back(std::move(info));
}

// A handler set by the owner replaces the progress channel; the text never goes to both.
void TCustomImageOcr::RaiseStatusEvent(const UnicodeString& AText) {
  if (FOnStatus)
    FOnStatus(nullptr, AText);
  else if (FProgress)
    FProgress->RaiseStatusDetailEvent(AText);
}

void TCustomImageOcr::RaiseErrorEvent(const UnicodeString& AText) {
  if (FOnError)
    FOnError(nullptr, AText);
  else if (FProgress)
    FProgress->RaiseErrorEvent(AText);
}

// The argument is ignored, as each call moves the position on by one; after 100 comes 0. With
// FOnProgress set, the handler alone decides through FAbort, and the abort state of FProgress
// isn't asked.
bool TCustomImageOcr::RaiseProgressEvent(int32_t) {
  if (++FOcrProgressPos > 100) FOcrProgressPos = 0;
  if (FOnProgress) {
    FOnProgress(nullptr, FOcrProgressPos, FAbort);
    return !FAbort;
  }
  if (!FProgress) return true;
  FProgress->RaiseProgressDetailEvent(FOcrProgressPos);
  if (FProgress->GetAborted()) {
    FAbort = true;
    return false;
  }
  return true;
}

bool TCustomImageOcr::AfterOCRTextProcessing() {
  if (FTextInfos.empty()) {
    FOCRConfidence = 0;
    const UnicodeString text = TranslateText(u"OCR beendet: Es wurden keine Texte erkannt");
    if (FBaseProcess == TBaseProcess::bpEditorOCR)
      RaiseErrorEvent(text);
    else
      RaiseStatusEvent(text);
    return false;
  }
  // Empties the word list on each way out from here, exceptions included, so GetTextInfos is empty
  // after the processing.
  struct TClear {
    std::vector<TTextInfo>& Infos;
    ~TClear() { Infos.clear(); }
  } clear{FTextInfos};
  if (FUseRegionList) {
    AddTextToRegionList();
  } else {
    // The order is fixed: smoothing needs the mapped boxes with their heights and the reference
    // lines of each word.
    ComputeBoundsAndFontSize();
    CalculateTextPositions();
    SmoothTexts();
    AddTextsToList();
  }
  // The text has already been added at this point; false only tells that the engine reported no
  // confidence.
  if (FOCRConfidence <= 0) return false;
  RaiseStatusEvent(TranslateFormat(u"OCR-Erkennungsqualität: %d Prozent", {FOCRConfidence}));
  return true;
}

void TCustomImageOcr::ComputeBoundsAndFontSize() {
  for (TTextInfo& info : FTextInfos) {
    // Copied, since the assignment below turns right and bottom into width and height. With ratio
    // 0.24 and offset 0, left 100 and right 200 become left 24 and width 24.
    const TBounds b = info.Bounds;
    info.Bounds = {b.Left * FRatioX + FOffsetX, b.Top * FRatioY + FOffsetY, (b.Right - b.Left) * FRatioX,
                   (b.Bottom - b.Top) * FRatioY};
    if (FUseFontScaling) info.FontSize *= FRatioY;
  }
  if (!FComputeFontSize) return;
  int32_t x = 0, y = 0;
  // Without a known screen resolution, 96 dpi is assumed.
  SystemPlatform().GetScreenResolution(x, y);
  const int32_t dpi = x == 0 || y == 0 ? 96 : x;
  for (TTextInfo& info : FTextInfos) info.FontSize = ComputeFontsizeByWidth(info, dpi);
}

// The largest size whose measured width stays within the word's width and below its height.
double TCustomImageOcr::ComputeFontsizeByWidth(const TTextInfo& AInfo, int32_t ADpi) const {
  TBitmap32 canvas;
  canvas.SetSize(400, 50);
  for (int32_t s = 4; s <= 72; ++s) {
    canvas.SetFont({AInfo.FontName, static_cast<float>(s)});
    // The canvas measures in pixels; 72 / ADpi turns them into points, the unit of the box.
    const double w = canvas.TextWidth(AInfo.Text) * 72.0 / ADpi;
    // The size before the first that fails is returned: for a height of 12.5, size 13 stops the
    // loop and gives 12, if the width allows it. As the loop starts at 4, the result is at least
    // 3.
    if (w > Width(AInfo.Bounds) || s >= Height(AInfo.Bounds)) return s - 1;
  }
  return 72;
}

void TCustomImageOcr::CalculateTextPositions() {
  for (TTextInfo& info : FTextInfos) info.Positions = GetTextPositions(info.Text);
}

// Gives neighbouring words of one line a common top, height and font size. Left edge and width of
// each word stay.
void TCustomImageOcr::SmoothTexts() {
  const size_t n = FTextInfos.size();
  std::vector<bool> processed(n, false);
  for (size_t r = 0; r < n; ++r) {
    if (processed[r]) continue;
    const TTextInfo& first = FTextInfos[r];
    TLineGroup group{first.FontSize, first.Positions, first.Bounds.Top, first.Bounds.Top + Height(first.Bounds)};
    std::vector<size_t> members{r};
    double tops = group.Top, bottoms = group.Bottom, sizes = first.FontSize;
    for (size_t i = r + 1; i < n; ++i) {
      if (processed[i]) continue;
      // The first word that doesn't fit ends the group, so a line is a run of consecutive words in
      // the order of recognition.
      if (!group.IsSameLine(FTextInfos[i])) break;
      const TBounds& b = FTextInfos[i].Bounds;
      tops += b.Top, bottoms += b.Top + Height(b), sizes += FTextInfos[i].FontSize;
      processed[i] = true;
      members.push_back(i);
    }
    const auto k = static_cast<double>(members.size());
    // The mean size is rounded to half points and lowered by 1: sizes 10, 10 and 11 have the mean
    // 10.33, which becomes 10.5 and then 9.5. A word alone on its line is lowered too.
    const double top = tops / k, height = bottoms / k - top, size = Nearest(2 * sizes / k) * 0.5 - 1;
    for (size_t m : members) {
      FTextInfos[m].Bounds.Top = top;
      FTextInfos[m].Bounds.Bottom = height;
      FTextInfos[m].FontSize = size;
    }
  }
}

void TCustomImageOcr::AddTextsToList() {
  if (!FTextList) return;
  double rotation = 0;
  // A known side rotation is undone, so 90 gives 270; the engine's report of rotated images counts
  // only without one, and not in the editor.
  if (FSideRotation != 0)
    rotation = 360 - FSideRotation;
  else if (FHasRotatedOCRImages && FBaseProcess != TBaseProcess::bpEditorOCR)
    rotation = 90;
  TTextState state;
  state.Initialize();
  const std::shared_ptr<IFontItem> font = FTextList->HasDefaultFontItem() ? FTextList->GetDefaultFontItem() : nullptr;
  state.FFont = font;
  state.FFontColor = {};
  state.FFontColor.ColorSpaceType = TColorSpaceType::csDeviceRgb;
  state.FFontOutlineColor = {};
  state.FFontOutlineColor.RGB = clNone;
  state.FFontOutlineColor.ColorSpaceType = TColorSpaceType::csDeviceRgb;
  TPdfTransformParams transform;
  transform.SetTransformType(TTransformParamsType::ttSimpleTransform);
  transform.SetRotation(rotation);
  for (const TTextInfo& info : FTextInfos) {
    const TBounds& b = info.Bounds;
    const double size = info.FontSize;
    // The height left over beyond the font size is split evenly above and below. For size 10 in a
    // box 14 high, the ratio applies to 10 + 2 = 12, and the result is added to the top.
    const TPdfPoint baseline{b.Left, GetAscEmRatio(info.FontName) * (size + (Height(b) - size) / 2) + b.Top};
    double width = Width(b), measured = 0;
    if (font && font->GetTextWidth(info.Text, size, measured) && measured != 0) {
      // Stretches the text to the recognised box: measured 50 wide in a box of 60, it gets the
      // factor 1.2.
      state.FHorizScaling = Width(b) / measured;
      width = measured * state.FHorizScaling;
    }
    FTextList->AddText(info.Text, state, b, baseline, size, width, info.ZOrder, FMarkedContent, FGroupRegion, transform);
  }
}

// Right and bottom stay edges here, unlike in ComputeBoundsAndFontSize, which makes them width and
// height.
TFloatRect TCustomImageOcr::ScaleBounds(const TFloatRect& R) const {
  return {float(R.Left * FRatioX + FOffsetX), float(R.Top * FRatioY + FOffsetY), float(R.Right * FRatioX + FOffsetX),
          float(R.Bottom * FRatioY + FOffsetY)};
}

void TCustomImageOcr::AddTextToRegionList() {
  FRegionList.clear();
  for (const TFloatRect& r : FRegionBounds) FRegionList.push_back({ScaleBounds(r), {}});
  // A line goes to the first region that covers more than half its area; one that no region covers
  // so far is dropped.
  for (const TFloatRect& l : FLineBounds) {
    const TFloatRect line = ScaleBounds(l);
    const double area = double(line.Right - line.Left) * (line.Bottom - line.Top);
    for (TOcrTextRegion& region : FRegionList)
      if (2 * IntersectionArea(region.FBounds, line) > area) {
        region.FTextLines.push_back({line, {}});
        break;
      }
  }
  // The boxes are still in pixels, as this mode skips ComputeBoundsAndFontSize. A word goes to the
  // line that holds its top left corner and, among several, to the one with the nearest vertical
  // centre. Without such a line it is dropped.
  for (const TTextInfo& info : FTextInfos) {
    const TFloatRect word = ScaleBounds({float(info.Bounds.Left), float(info.Bounds.Top), float(info.Bounds.Right),
                                         float(info.Bounds.Bottom)});
    const double centre = (word.Top + word.Bottom) / 2.0;
    // May point into FTextLines because no line is added or removed while words are handed out.
    TOcrTextLine* best = nullptr;
    double distance = 0;
    for (TOcrTextRegion& region : FRegionList)
      for (TOcrTextLine& line : region.FTextLines) {
        if (!Contains(line.FBounds, word.Left, word.Top)) continue;
        const double d = std::fabs((line.FBounds.Top + line.FBounds.Bottom) / 2.0 - centre);
        if (!best || d < distance) best = &line, distance = d;
      }
    if (best)
      best->FWords.push_back({word, info.Text, info.FontName, FUseFontScaling ? info.FontSize * FRatioY : info.FontSize});
  }
  // Empty lines go first, then regions left without lines; the calls of front() below rely on
  // neither being empty.
  for (TOcrTextRegion& region : FRegionList)
    std::erase_if(region.FTextLines, [](const TOcrTextLine& ALine) { return ALine.FWords.empty(); });
  std::erase_if(FRegionList, [](const TOcrTextRegion& ARegion) { return ARegion.FTextLines.empty(); });
  for (TOcrTextRegion& region : FRegionList) {
    for (TOcrTextLine& line : region.FTextLines) {
      // Left and right shrink or grow to the words, while top and bottom stay as the engine gave
      // them.
      line.FBounds.Left = line.FWords.front().FBounds.Left;
      line.FBounds.Right = line.FWords.front().FBounds.Right;
      for (const TOcrWord& w : line.FWords)
        line.FBounds.Left = std::min(line.FBounds.Left, w.FBounds.Left), line.FBounds.Right = std::max(line.FBounds.Right, w.FBounds.Right);
    }
    region.FBounds = region.FTextLines.front().FBounds;
    for (const TOcrTextLine& line : region.FTextLines) UnionRect(region.FBounds, region.FBounds, line.FBounds);
  }
  // Sorting comes last because the bounds have just changed. Keys are hundredths of a unit: 10.001
  // and 10.004 both give 1000 and keep their order.
  for (TOcrTextRegion& region : FRegionList) {
    for (TOcrTextLine& line : region.FTextLines) SortBy(line.FWords, [](const TOcrWord& w) { return Nearest(w.FBounds.Left * 100.0); });
    SortBy(region.FTextLines, [](const TOcrTextLine& l) { return Nearest(l.FBounds.Top * 100.0); });
  }
  SortBy(FRegionList, [](const TOcrTextRegion& r) { return Nearest(r.FBounds.Top * 100.0); });
}

}  // namespace vl
