#include "Autofit.h"

#include <cmath>
#include <numbers>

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
