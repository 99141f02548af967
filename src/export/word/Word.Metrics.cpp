/*
 * Turns the sizes and spacings of PDF text runs into the widths Word will give them. The measuring
 * methods first round the font size to the half points a document stores, then ask the run's font
 * for its text width, and finally apply character spacing and a percent scale. Questions about a
 * whole text are answered from its last run, with defaults when it has no runs. The object's
 * settings are only read here, so calls need no particular order.
 */
#include "Word.Metrics.h"

#include <algorithm>
#include <cmath>

#include "Word.LineModel.h"
#include "graphic/Graphic.Text.h"

namespace vl {

// Gives an empty string for a negative or reversed range or a start at or past the end. The sign
// is tested before the cast to size_t, which would turn -1 into a huge index. A run that reaches
// past the text is cut, because substr stops at the end.
UnicodeString RunCharacters(const UnicodeString& AText, const TPdfTextRunProperties& ARun) {
  if (ARun.FFirstChar < 0 || static_cast<size_t>(ARun.FFirstChar) >= AText.size() || ARun.FLastChar < ARun.FFirstChar)
    return {};
  return AText.substr(static_cast<size_t>(ARun.FFirstChar), static_cast<size_t>(ARun.GetLength()));
}

int32_t RoundPointToTwip(double APoints) {
  const double twips = std::nearbyint(APoints * 20);
  // The range test keeps the cast defined; NaN and infinities fail it too and give 0. For example,
  // 1.125 points are 22.5 twips and become 22.
  return twips > -1e9 && twips < 1e9 ? static_cast<int32_t>(twips) : 0;
}

// 10.3 doubles to 20.6, rounds to 21 and gives 10.5, while 10.25 doubles to 20.5 and gives 10.
double TWordMetrics::HalfPointSize(double ASize) { return std::nearbyint(ASize * 2) / 2; }

double TWordMetrics::GetSpaceCharWidth(const TPdfTextRunProperties& ARun) const {
  const double size = HalfPointSize(ARun.FFontsize);
  const double own = ARun.GetSpaceCharWidth();
  return size * (own > 0 ? own : FDefaultFontSpaceWidth);
}

void TWordMetrics::GetSpaceCharFontAndWidth(const TPdfTextRunProperties& ARun, UnicodeString& AFontname,
                                            double& ASpaceCharWidth) const {
  ASpaceCharWidth = GetSpaceCharWidth(ARun);
  // Tests the same condition as GetSpaceCharWidth, so the default font name is paired with the
  // default width and never with a width of the run's own.
  AFontname = ARun.GetSpaceCharWidth() > 0 ? ARun.FWinFontname.Get() : FDefaultSpaceCharFontname;
}

void TWordMetrics::GetSpaceCharFontAndWidth(TPdfText& AText, UnicodeString& AFontname, double& ASpaceWidth) const {
  // Has to live as long as runs is used, since the returned reference may point at this list.
  TPdfTextRunPropertiesList scratch;
  const TPdfTextRunPropertiesList& runs = AText.RunPropertiesListOrFill(scratch);
  if (runs.GetCount() == 0) {
    AFontname = FDefaultSpaceCharFontname;
    ASpaceWidth = GetDefaultSpaceCharwidth();
    return;
  }
  GetSpaceCharFontAndWidth(*runs.GetList(runs.GetCount() - 1), AFontname, ASpaceWidth);
}

double TWordMetrics::GetLastRunSpaceCharWidth(TPdfText& AText) const {
  TPdfTextRunPropertiesList scratch;
  const TPdfTextRunPropertiesList& runs = AText.RunPropertiesListOrFill(scratch);
  return runs.GetCount() == 0 ? GetDefaultSpaceCharwidth() : GetSpaceCharWidth(*runs.GetList(runs.GetCount() - 1));
}

bool TWordMetrics::CanUseSingleSpaceWidth(const TPdfTextRunProperties& ARun, bool ABlockAlignWordSpacing) const {
  // The 0.05 point tolerance is one twip. With a space 2.78 wide, a spacing of 2.75 still
  // qualifies, but 2.70 does not.
  return ABlockAlignWordSpacing && ARun.GetWordSpacing() + 0.05 >= GetSpaceCharWidth(ARun);
}

namespace {

// The text's last run, in the scratch list when the text keeps none; null without runs.
const TPdfTextRunProperties* LastRun(TPdfText& AText, TPdfTextRunPropertiesList& AScratch) {
  const TPdfTextRunPropertiesList& runs = AText.RunPropertiesListOrFill(AScratch);
  return runs.GetCount() == 0 ? nullptr : runs.GetList(runs.GetCount() - 1);
}

}  // namespace

void TWordMetrics::GetLastRunFontAndFontsize(TPdfText& AText, std::shared_ptr<IFontItem>& AFont,
                                             double& AFontsize) const {
  TPdfTextRunPropertiesList scratch;
  const TPdfTextRunProperties* last = LastRun(AText, scratch);
  // Sharing ownership lets the font outlive the scratch list, which may hold the run that last
  // points to.
  AFont = last ? last->FFontItem : nullptr;
  AFontsize = last ? last->FFontsize : 10;
}

double TWordMetrics::GetLastRunFontSize(TPdfText& AText) const {
  std::shared_ptr<IFontItem> font;
  double size = 0;
  GetLastRunFontAndFontsize(AText, font, size);
  return size;
}

// Rounds down, not to the nearest: 0.13 becomes 0.10 and -0.13 becomes -0.15.
double TWordMetrics::GetCharspacingPoint(double ACharSpacing) { return std::floor(ACharSpacing * 20) / 20; }

int32_t TWordMetrics::GetCharspacingTwips(double ACharSpacing) {
  const double twips = std::floor(ACharSpacing * 20);
  // Written as a negation so that NaN, which fails both comparisons, also returns 0.
  if (!(twips > -2e9 && twips < 2e9)) return 0;
  return static_cast<int32_t>(twips);
}

// Sums into a local, so a text run without a font or a measurable width returns false with
// ATextwidth at 0 and not at a partial sum.
bool TWordMetrics::ComputeWordTextwidth(TPdfText& AText, bool ABlockAlignWordSpacing, double& ATextwidth) const {
  ATextwidth = 0;
  double total = 0;
  TPdfTextRunPropertiesList scratch;
  const TPdfTextRunPropertiesList& runs = AText.RunPropertiesListOrFill(scratch);
  for (int32_t i = 0; i < runs.GetCount(); ++i) {
    const TPdfTextRunProperties& run = *runs.GetList(i);
    if (run.FIsWordSpacing) {
      const double w = GetSpaceCharWidth(run);
      total += w;
      // A spacing of 4.0 over a space of 2.78 adds 1.22 rounded down to 1.20, so 3.98 in all; when
      // a single space will do, the surplus is dropped.
      if (!CanUseSingleSpaceWidth(run, ABlockAlignWordSpacing)) total += GetCharspacingPoint(run.GetWordSpacing() - w);
      continue;
    }
    if (!run.FFontItem) return false;
    const UnicodeString characters = RunCharacters(AText.FText, run);
    double width = 0;
    if (!run.FFontItem->GetTextWidth(characters, HalfPointSize(run.FFontsize), width)) return false;
    // Spacing counts once per character, the last included, and comes before the scaling: five
    // characters 20 wide with 0.1 spacing at 90 percent give 18.45.
    width += GetCharspacingPoint(run.FCharacterSpacing) * static_cast<double>(characters.size());
    width = width * GetRunScalePercent(characters, run) / 100;
    total += width;
  }
  ATextwidth = total;
  return true;
}

bool TWordMetrics::ComputeWordTextwidth(const UnicodeString& AText, const TPdfTextRunProperties& ARun,
                                        double& ATextwidth) const {
  if (ARun.FIsWordSpacing) {
    ATextwidth += ARun.GetWordSpacing();
    return true;
  }
  double width = 0;
  // On failure ATextwidth keeps the caller's value, unlike in the overload for a whole text.
  if (!ARun.FFontItem || !ARun.FFontItem->GetTextWidth(AText, HalfPointSize(ARun.FFontsize), width)) return false;
  width += GetCharspacingPoint(ARun.FCharacterSpacing) * ARun.GetLength();
  ATextwidth = width * GetRunScalePercent(AText, ARun) / 100;
  return true;
}

// Compares the summed widths of all characters, so one percentage serves the whole run: 1100 in
// the PDF against 1000 in the font gives 110.
int32_t TWordMetrics::GetWidthAdjustScalePercent(const UnicodeString& AText, IFontItem* AFont) {
  if (!AFont || !AFont->GetNeedWidthAdjust()) return 100;
  int64_t pdfWidths = 0, fontWidths = 0;
  for (char16_t c : AText) {
    int32_t code = 0, bytes = 0, pdfWidth = 0, fontWidth = 0;
    AFont->GetCharacterEncoding(c, 0, code, bytes, pdfWidth, fontWidth);
    pdfWidths += pdfWidth;
    fontWidths += AFont->GetAdjustedFontCharacterWidth(code);
  }
  // Avoids a division by zero and covers empty text.
  if (pdfWidths == 0 || fontWidths == 0) return 100;
  const double percent = std::nearbyint(static_cast<double>(pdfWidths) / static_cast<double>(fontWidths) * 100);
  return percent > 0 && percent < 10000 ? static_cast<int32_t>(percent) : 100;
}

int32_t TWordMetrics::GetRunScalePercent(const UnicodeString& AText, const TPdfTextRunProperties& ARun) {
  constexpr double kLargestScale = 600;  // a reader's limit
  const double scaling = std::isfinite(ARun.FHorizScaling) && ARun.FHorizScaling > 0 ? ARun.FHorizScaling : 1;
  const double percent = std::nearbyint(GetWidthAdjustScalePercent(AText, ARun.FFontItem.get()) * scaling);
  // Clamps before the cast, so a huge factor cannot overflow: 300 percent times 3 is cut from 900
  // to 600, and a result rounding to 0 becomes 1.
  return static_cast<int32_t>(std::clamp(percent, 1.0, kLargestScale));
}

void TWordMetrics::OptimizeTablist(TWordTabList& ATabList) const { ATabList.Optimize(FMinTabDistance); }

}  // namespace vl
