#include "Autofit.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "ExcelMetrics.h"
#include "FontRecords.h"
#include "FormatGlobals.h"
#include "KV_SysExceptions.h"
#include "WbConvert.h"
#include "WbMessages.h"
#include "XFRecordList.h"
#include "XFRecords.h"

namespace vl::xls {

namespace {

std::unique_ptr<TRenderFactory>& RegisteredFactory() {
  static std::unique_ptr<TRenderFactory> factory;
  return factory;
}

constexpr double kNoWrap = 1000000;

double Margin(const IAutofitWorkbook& workbook) { return workbook.Get_CellMarginFactor() * 72 / 100; }

int32_t CeilingToInt(double value) {
  const double rounded = WbMath::Ceiling(value);
  if (!(rounded >= INT32_MIN && rounded <= INT32_MAX)) throw ERangeError(u"Range check error");
  return static_cast<int32_t>(rounded);
}

std::vector<TWbFont> CellXFFonts(const IXlsFormatGlobals& globals) {
  std::vector<TWbFont> fonts;
  const TXFRecordList& xfs = globals.CellXF();
  const TFontRecordList& list = globals.Fonts();
  for (int32_t i = 0; i < xfs.Get_Count(); ++i) {
    const int32_t position = xfs.Get_Item(i)->GetActualFontIndex(list);
    fonts.push_back(position < list.Get_Count() ? list.Get_Item(position)->WbFont() : TWbFont::Create());
  }
  return fonts;
}

// The lines' summed height and largest width, in points; false without lines.
bool Measure(TCoreGraphicCanvas& canvas, const TRichString& text, const TWbFont& font, bool vertical,
             double wrap_width, double& height, double& width) {
  TRenderFactory& factory = RenderFactory();
  std::unique_ptr<TCoreXRichStringList> lines = factory.CreateTXRichStringList();
  std::vector<int32_t> offsets;
  TTextSize size;
  factory.SplitText(canvas, text, offsets, vertical, size, *lines, wrap_width, canvas.GetFont(font, 1.0), 1.0);
  if (lines->GetCount() == 0) return false;
  height = 0, width = 0;
  for (int32_t i = 0; i < lines->GetCount(); ++i) {
    height += lines->YExtent(i);
    width = std::max(width, lines->XExtent(i));
  }
  return true;
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

TRenderFactory& TRenderFactory::Get() {
  if (!RegisteredFactory()) throw EDudiDurException(u"The render engine has not been initialised for this platform.");
  return *RegisteredFactory();
}

void TRenderFactory::AssignFactory(std::unique_ptr<TRenderFactory> factory) { RegisteredFactory() = std::move(factory); }

void TRenderFactory::ReleaseFactory() { RegisteredFactory().reset(); }

TRowHeightCalc::TRowHeightCalc(const IXlsFormatGlobals& globals)
    : globals_(globals), canvas_(RenderFactory().CreateGraphicCanvas()) {
  InitXF();
}

void TRowHeightCalc::InitXF() {
  fonts_ = CellXFFonts(globals_);
  heights_.clear();
  for (const TWbFont& font : fonts_) heights_.push_back(TExcelMetrics::GetRowHeightInPixels(font));
}

int32_t TRowHeightCalc::CalcCellHeight(int32_t row, int32_t col, TMultipleCellAutofitList* merged, double col_mult,
                                       double row_mult, const IAutofitWorkbook& workbook, int32_t xf,
                                       const TRichString& text) {
  if (xf < 0 || xf >= static_cast<int32_t>(fonts_.size())) return 255;
  const int32_t font_height = heights_[static_cast<size_t>(xf)];
  if (text.Text().empty()) return font_height;
  const TXFRecord& record = *globals_.CellXF().Get_Item(xf);
  bool vertical = false;
  const double angle = RenderFactory().CalcAngle(record.Get_Rotation(), vertical);
  if (!record.Get_WillWrap() && !vertical && angle == 0) return font_height;
  const TXlsCellRange range = workbook.CellMergedBounds(row, col);
  double available = 0;
  for (int32_t c = range.Left; c <= range.Right; ++c) available += workbook.GetColWidth(c, true) / col_mult;
  const double margin = Margin(workbook);
  const double wrap_width = angle != 0 ? kNoWrap : available - 2 * margin;
  double height = 0, width = 0;
  if (!Measure(*canvas_, text, fonts_[static_cast<size_t>(xf)], vertical, wrap_width, height, width))
    return font_height;
  if (angle != 0) height = height * std::cos(Radians(angle)) + std::abs(std::sin(Radians(angle))) * width;
  const int32_t result = CeilingToInt((2 * margin + height) * row_mult);
  if (range.Bottom > range.Top) {
    if (merged) merged->push_back({range, result});
    return font_height;
  }
  return std::max(result, 0);
}

namespace {

// An anchor of the same kind and top-left corner with the given size in pixels.
TClientAnchor Resized(IAutofitWorkbook& workbook, const TClientAnchor& anchor, double height, double width) {
  return TClientAnchor::Create(anchor.AnchorType, anchor.Row1, anchor.Dy1Pix(workbook), anchor.Col1,
                               anchor.Dx1Pix(workbook), std::trunc(height), std::trunc(width), &workbook);
}

}  // namespace

TClientAnchor TRowHeightCalc::FitCommentHeight(IAutofitWorkbook& workbook, const TRichString& text,
                                               const TClientAnchor& anchor, double width, double extra_pixels,
                                               double height_factor, std::optional<double> minimum_height) {
  TRenderFactory& factory = RenderFactory();
  std::unique_ptr<TCoreXRichStringList> lines = factory.CreateTXRichStringList();
  std::vector<int32_t> offsets;
  TTextSize size;
  const TWbFont font = fonts_.empty() ? TWbFont::Create() : fonts_[0];
  factory.SplitText(*canvas_, text, offsets, false, size, *lines, width * 72 / 96 - 2 * Margin(workbook),
                    canvas_->GetFont(font, 1.0), 1.0);
  double height = std::ceil(extra_pixels + height_factor * (size.Height / 72 * 96 * 1.2));
  if (minimum_height && *minimum_height > height) height = std::ceil(*minimum_height);
  return Resized(workbook, anchor, height, width);
}

TClientAnchor TRowHeightCalc::CalcCommentHeight(IAutofitWorkbook& workbook, const TRichString& text,
                                                const TClientAnchor& anchor, double extra_pixels,
                                                double height_factor, bool keep_minimum, double width_to_height) {
  double first_height = 0, first_width = 0;
  anchor.CalcImageCoords(workbook, first_height, first_width);
  const std::optional<double> minimum_height = keep_minimum ? std::optional(first_height) : std::nullopt;
  TClientAnchor result = anchor;
  for (int pass = 0; pass < 5; ++pass) {
    double height = 0, width = 0;
    result.CalcImageCoords(workbook, height, width);
    result = FitCommentHeight(workbook, text, result, width, extra_pixels, height_factor, minimum_height);
    if (width_to_height == 0) break;
    result.CalcImageCoords(workbook, height, width);
    if (height <= 0 || width <= 0) break;
    const double ratio = width_to_height * height / width;
    if (ratio <= 0) break;
    const double scale = std::sqrt(ratio);
    double new_width = width * scale;
    if (std::abs(new_width - width) < 30) break;
    if (keep_minimum && new_width < first_width) new_width = first_width;
    result = Resized(workbook, result, height / scale, new_width);
  }
  return result;
}

TColWidthCalc::TColWidthCalc(const IXlsFormatGlobals& globals)
    : globals_(globals), canvas_(RenderFactory().CreateGraphicCanvas()) {
  InitXF();
}

void TColWidthCalc::InitXF() { fonts_ = CellXFFonts(globals_); }

int32_t TColWidthCalc::CalcCellWidth(int32_t row, int32_t col, TMultipleCellAutofitList* merged, double col_mult,
                                     double row_mult, const IAutofitWorkbook& workbook, int32_t xf,
                                     const TRichString& text) {
  if (text.Text().empty()) return 0;
  if (xf < 0 || xf >= static_cast<int32_t>(fonts_.size())) xf = 0;
  if (fonts_.empty()) return 0;
  const TXFRecord& record = *globals_.CellXF().Get_Item(xf);
  bool vertical = false;
  const double angle = RenderFactory().CalcAngle(record.Get_Rotation(), vertical);
  const TXlsCellRange range = workbook.CellMergedBounds(row, col);
  const double margin = Margin(workbook);
  double wrap_width = kNoWrap;
  if (std::abs(angle) == 90 && record.Get_WillWrap()) {
    // Rotated text wraps at the height of its rows.
    wrap_width = -2 * margin;
    for (int32_t r = range.Top; r <= range.Bottom; ++r) wrap_width += workbook.GetRowHeight(r, true) / row_mult;
  }
  double height = 0, width = 0;
  if (!Measure(*canvas_, text, fonts_[static_cast<size_t>(xf)], vertical, wrap_width, height, width)) return 0;
  if (angle != 0) width = width * std::cos(Radians(angle)) + std::abs(std::sin(Radians(angle))) * height;
  const int32_t result = CeilingToInt((4 * margin + width) * col_mult);
  if (range.Right > range.Left) {
    if (merged) merged->push_back({range, result});
    return 0;
  }
  return std::max(result, 0);
}

}  // namespace vl::xls
