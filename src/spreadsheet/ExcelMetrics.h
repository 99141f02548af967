#pragma once
// Excel's size units: column widths in 1/256 of the width of "0" of the default font, row heights in
// twips, and their conversions to pixels, measured through the installed fonts.
#include <cstdint>

#include "PlatformFont.h"
#include "WbFormat.h"

namespace vl::xls {

// The widths of "0" and of a blank of one font at one screen scaling.
struct TCachedFontWidth {
  double Width = 0, ScaledWidth = 0, SpaceWidth = 0;
  UnicodeString FontName;
  int32_t FontSize = 0;
  TWbFontStyles FontStyle;
  int32_t ScreenScaling = 0;

  static TCachedFontWidth Create(const TWbFont& font, int32_t screen_scaling, double width, double scaled_width,
                                 double space_width);
  // An empty entry matches no font.
  bool IsFont(const TWbFont& font, int32_t screen_scaling) const;
};

// What the metrics and the anchors read of the workbook.
class IRowColSize {
 public:
  virtual ~IRowColSize() = default;
  virtual int32_t DefaultRowHeightVisual() const = 0;
  virtual bool IsEmptyRow(int32_t row) const = 0;
  virtual int32_t GetRowHeight(int32_t row, bool hidden_is_zero) const = 0;
  virtual int32_t GetColWidth(int32_t col, bool hidden_is_zero) const = 0;
  virtual TCachedFontWidth GetCachedFont0() const = 0;
  virtual void SetCachedFont0(const TCachedFontWidth& widths) = 0;
  virtual int32_t Get_DefaultColWidth() const = 0;
  virtual void Set_DefaultColWidth(int32_t width) = 0;
  virtual bool Get_ShowFormulaText() const = 0;
  virtual void Set_ShowFormulaText(bool show) = 0;
  // The font of the first cell XF, or font 0 without cell XFs.
  virtual TWbFont Get_GetDefaultFont() const = 0;
  virtual double Get_WidthCorrection() const = 0;
  virtual void Set_WidthCorrection(double value) = 0;
  virtual double Get_HeightCorrection() const = 0;
  virtual void Set_HeightCorrection(double value) = 0;
  virtual int32_t Get_ScreenScaling() const = 0;  // percent
  virtual void Set_ScreenScaling(int32_t percent) = 0;
};

struct TExcelFont {
  // The installed font of the name, else the most similar one.
  static TPlatformFont CreateFont(const UnicodeString& name, TFontStyles styles, double size_points);
  static TFontStyles ConvertFontStyle(const TWbFont& font);
};

struct TExcelMetrics {
  // Pixels; the scaled width is measured at the workbook's screen scaling.
  static double GetFont0Width(IRowColSize& workbook, bool scaled = false);
  static double GetFont0SpaceWidth(IRowColSize& workbook);
  static void DoFullGetFont0Width(const TWbFont& font, const IRowColSize& workbook, double& width,
                                  double& space_width, double& scaled_width);
  // Twips.
  static int32_t GetRowHeightInPixels(const TWbFont& font) { return FullGetRowHeight(font); }
  static int32_t FullGetRowHeight(const TWbFont& font);
  static int32_t DoFullGetRowHeight(const TWbFont& font);
  static double FmlaMult(const IRowColSize& workbook) { return workbook.Get_ShowFormulaText() ? 0.5 : 1.0; }
  // Column units per screen pixel, and twips per screen pixel.
  static double ColMultDisplay(IRowColSize& workbook);
  static double RowMultDisplay(const IRowColSize& workbook) { return workbook.Get_HeightCorrection() * 14.83; }
  static double ColMult(IRowColSize& workbook);
  // A default width in characters to 1/256 units and back.
  static int32_t DefColWidthAdapt(int32_t characters);
  static int32_t InverseDefColWidthAdapt(int32_t units);
};

}  // namespace vl::xls
