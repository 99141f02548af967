/*
 * Measures the default font and turns the result into column and row size factors. Column factors
 * divide by the width of "0", which comes from a shortcut for two common fonts or from a
 * measurement cached in the workbook. Row heights come from a small table, a fixed value or the
 * font's line height. Font sizes are in twentieths of a point throughout.
 */
#include "ExcelMetrics.h"

#include <cmath>
#include <limits>

#include "KV_SysUtils.h"
#include "WbConvert.h"
#include "WbStrings.h"

namespace vl::xls {

namespace {

// Only the first argument is folded, so the second must already be in upper case.
bool IsName(const UnicodeString& name, std::u16string_view upper) { return String_ToUpper(name, false) == upper; }

TPlatformFont CreateFontOf(const TWbFont& font) {
  // The division turns twentieths into points: a size of 220 gives 11 points.
  return TExcelFont::CreateFont(font.Name, TExcelFont::ConvertFontStyle(font), font.Size / 20.0);
}

// The cached widths of the default font, measured and stored when they are not for it.
TCachedFontWidth Font0Widths(IRowColSize& workbook, const TWbFont& font) {
  const TCachedFontWidth cached = workbook.GetCachedFont0();
  // A change of default font or of screen scaling makes the entry stale and leads to a new
  // measurement.
  if (cached.IsFont(font, workbook.Get_ScreenScaling())) return cached;
  double width = 0, space = 0, scaled = 0;
  TExcelMetrics::DoFullGetFont0Width(font, workbook, width, space, scaled);
  // Create takes the scaled width before the space width, the reverse of the measuring call above;
  // swapping two doubles here would compile unnoticed.
  const TCachedFontWidth measured =
      TCachedFontWidth::Create(font, workbook.Get_ScreenScaling(), width, scaled, space);
  workbook.SetCachedFont0(measured);
  return measured;
}

}  // namespace

TCachedFontWidth TCachedFontWidth::Create(const TWbFont& font, int32_t screen_scaling, double width,
                                          double scaled_width, double space_width) {
  return {width, scaled_width, space_width, font.Name, font.Size, font.Style, screen_scaling};
}

bool TCachedFontWidth::IsFont(const TWbFont& font, int32_t screen_scaling) const {
  // Names are compared without regard to case, while size, style and scaling must match exactly.
  return !FontName.empty() && String_ToUpper(FontName, false) == String_ToUpper(font.Name, false) &&
         FontSize == font.Size && FontStyle == font.Style && ScreenScaling == screen_scaling;
}

TPlatformFont TExcelFont::CreateFont(const UnicodeString& name, TFontStyles styles, double size_points) {
  try {
    return TPlatformFont(name, styles, size_points);
  } catch (const Exception&) {
    // Reached when the exact font cannot be created; an exception from this second attempt goes to
    // the caller.
    return TPlatformFont::CreateSimilar(name, styles, size_points);
  }
}

TFontStyles TExcelFont::ConvertFontStyle(const TWbFont& font) {
  TFontStyles styles;
  if (font.Style.Contains(TWbFontStyle::Bold)) styles.Include(TFontStyle::fsBold);
  if (font.Style.Contains(TWbFontStyle::Italic)) styles.Include(TFontStyle::fsItalic);
  if (font.Style.Contains(TWbFontStyle::StrikeOut)) styles.Include(TFontStyle::fsStrikeOut);
  // Every kind of underline becomes the one platform style.
  if (font.Underline != TWbUnderline::None) styles.Include(TFontStyle::fsUnderline);
  return styles;
}

double TExcelMetrics::GetFont0Width(IRowColSize& workbook, bool scaled) {
  const double factor = scaled ? workbook.Get_ScreenScaling() / 100.0 : 1.0;
  const TWbFont font = workbook.Get_GetDefaultFont();
  // Plain Arial 10 and Calibri 11 at factor 1 are taken as 7 pixels without measuring or touching
  // the cache. A scaled request at 150 percent has factor 1.5 and is measured instead.
  if (factor == 1.0 && font.Style.Empty() &&
      ((IsName(font.Name, u"ARIAL") && font.Size == 200) || (IsName(font.Name, u"CALIBRI") && font.Size == 220)))
    return factor * 7;
  const TCachedFontWidth widths = Font0Widths(workbook, font);
  return scaled ? widths.ScaledWidth : widths.Width;
}

double TExcelMetrics::GetFont0SpaceWidth(IRowColSize& workbook) {
  return Font0Widths(workbook, workbook.Get_GetDefaultFont()).SpaceWidth;
}

void TExcelMetrics::DoFullGetFont0Width(const TWbFont& font, const IRowColSize& workbook, double& width,
                                        double& space_width, double& scaled_width) {
  // 100 percent corresponds to 96 dpi, so 150 percent gives 144.
  const double dpi = WbMath::Round(workbook.Get_ScreenScaling() * 0.96);
  const TPlatformFont measured = CreateFontOf(font);
  // Left unrounded and measured at the scaled dpi, unlike the two digit widths, which are rounded
  // to whole pixels.
  space_width = measured.TextWidth(u" ", dpi);
  width = WbMath::Round(measured.TextWidth(u"0", 96));
  scaled_width = dpi == 96 ? width : WbMath::Round(measured.TextWidth(u"0", dpi));
}

int32_t TExcelMetrics::FullGetRowHeight(const TWbFont& font) {
  static const int32_t kSmall[] = {105, 105, 105, 120, 135, 165, 165, 180, 180};
  // The table is indexed by the size in rounded points. The largest size here, 159, gives 7.95 and
  // so the last index, 8; a size of 120 gives index 6 and 165 twips. Negative sizes are clamped to
  // index 0.
  if (font.Size < 160) return kSmall[std::max(0, static_cast<int32_t>(WbMath::Round(font.Size / 20.0)))];
  if ((IsName(font.Name, u"ARIAL") || IsName(font.Name, u"TIMES NEW ROMAN")) && font.Size == 200 && font.Style.Empty())
    return 255;
  return DoFullGetRowHeight(font);
}

int32_t TExcelMetrics::DoFullGetRowHeight(const TWbFont& font) {
  // A line height of 12 would give 12 * 20.87 + 5 = 255.44, cut to 255 twips.
  const double twips = std::trunc(CreateFontOf(font).LineHeight(75) * 20.87 + 5);
  // The negated test also catches NaN, and it must come before the cast, which is undefined for
  // values that do not fit.
  if (!(std::abs(twips) <= std::numeric_limits<int32_t>::max())) throw ERangeError(u"Range check error");
  return static_cast<int32_t>(twips);
}

double TExcelMetrics::ColMultDisplay(IRowColSize& workbook) {
  // With a "0" of 7 pixels and a correction of 1 this is 33.358, or half of that while formula
  // text is shown.
  return FmlaMult(workbook) * 33.358 * 7 / GetFont0Width(workbook) * workbook.Get_WidthCorrection();
}

double TExcelMetrics::ColMult(IRowColSize& workbook) { return FmlaMult(workbook) * 256 / GetFont0Width(workbook); }

int32_t TExcelMetrics::DefColWidthAdapt(int32_t characters) {
  // 8 and 10 are fixed because the formula misses them: it would give 2352 and 2910. For 9 it
  // gives 9.43 * 256 * 1.09, rounded to 2631.
  if (characters == 8) return 2340;
  if (characters == 10) return 2925;
  return static_cast<int32_t>(WbMath::Round((characters + 0.43) * 256 * 1.09));
}

int32_t TExcelMetrics::InverseDefColWidthAdapt(int32_t units) {
  if (units == 2340) return 8;
  if (units == 2925) return 10;
  // Undoes the formula above: 2631 units give about 8.999, which rounds to 9.
  return static_cast<int32_t>(WbMath::Round(units / 256.0 / 1.09 - 0.43));
}

}  // namespace vl::xls
