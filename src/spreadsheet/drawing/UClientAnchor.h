#pragma once
// Placements of drawing objects on the cell grid: a first and a last cell with offsets in 1/1024 of a
// column and 1/255 of a row, a shape's place inside its group, crop margins, and the arithmetic that
// turns a placement into pixels or points over a sheet's row heights and column widths.
#include <cstdint>

#include "ExcelMetrics.h"

namespace vl::xls {

// The BIFF8 anchor flags word; a value read from a file (1, or higher bits) is kept as it is.
enum class TWbAnchorType : int32_t { MoveAndResize = 0, MoveAndDontResize = 2, DontMoveAndDontResize = 3 };

// The XLSX element an anchor is written as.
enum class TCellAnchorType : int32_t { Absolute = 0, OneCell = 1, TwoCell = 2 };

// A shape's edges inside its group, as fractions of the group's coordinate range.
struct TChildAnchor {
  bool FHasValue = false;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

  static TChildAnchor Create(double x1, double y1, double x2, double y2) { return {true, x1, y1, x2, y2}; }
  bool IsNull() const { return !FHasValue; }
  bool HasValue() const { return FHasValue; }
  TChildAnchor Clone() const { return *this; }
  friend bool operator==(const TChildAnchor& a, const TChildAnchor& b) {
    return a.FHasValue == b.FHasValue && a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2;
  }
};

// Parts of a picture cut away at each side, in 1/65536 of its height or width.
struct TCropArea {
  int32_t CropFromTop = 0, CropFromBottom = 0, CropFromLeft = 0, CropFromRight = 0;

  static TCropArea Create() { return {}; }
  static TCropArea Create(int32_t top, int32_t bottom, int32_t left, int32_t right) { return {top, bottom, left, right}; }
  static TCropArea Null() { return {-1, -1, -1, -1}; }
  bool IsNull() const { return CropFromTop < 0 && CropFromBottom < 0 && CropFromLeft < 0 && CropFromRight < 0; }
  bool EqualValues(const TCropArea& other) const {
    return CropFromTop == other.CropFromTop && CropFromBottom == other.CropFromBottom &&
           CropFromLeft == other.CropFromLeft && CropFromRight == other.CropFromRight;
  }
};

// An anchor's extent in absolute grid units: X in 1024ths of column-width units, Y in 255ths of a twip.
// The size of a header or footer picture, in pixels at 96 per inch.
struct THeaderOrFooterAnchor {
  int32_t Width = 0, Height = 0;
  static THeaderOrFooterAnchor Create(int32_t width, int32_t height) { return {width, height}; }
  bool operator==(const THeaderOrFooterAnchor&) const = default;
};

class TAbsoluteAnchorRect {
 public:
  TWbAnchorType AnchorType = TWbAnchorType::MoveAndResize;
  int64_t X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;

  static TAbsoluteAnchorRect Create(TWbAnchorType type, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    TAbsoluteAnchorRect rect;
    rect.AnchorType = type;
    rect.X1 = x1, rect.Y1 = y1, rect.X2 = x2, rect.Y2 = y2;
    return rect;
  }
  TAbsoluteAnchorRect Clone() const { return *this; }
};

class TClientAnchor {
 public:
  bool ChartCoords = false;
  TWbAnchorType AnchorType = TWbAnchorType::MoveAndResize;
  int32_t Col1 = 0;
  int32_t Row1 = 0;
  int32_t Col2 = 0;
  int32_t Row2 = 0;
  TCellAnchorType CellAnchorType = TCellAnchorType::TwoCell;
  TChildAnchor ChildAnchor;

  // A default-constructed anchor was never constructed: all zero and null.
  TClientAnchor() = default;

  static TClientAnchor Create();
  // Rows and columns are checked unless they are chart coordinates.
  static TClientAnchor Create(bool chart_coords, TWbAnchorType type, int32_t row1, int32_t dy1, int32_t col1,
                              int32_t dx1, int32_t row2, int32_t dy2, int32_t col2, int32_t dx2);
  static TClientAnchor Create(TWbAnchorType type, int32_t row1, int32_t dy1, int32_t col1, int32_t dx1, int32_t row2,
                              int32_t dy2, int32_t col2, int32_t dx2);
  // An object of the given pixel size whose top-left corner lies at pixel offsets inside a cell (1-based).
  static TClientAnchor Create(TWbAnchorType type, int32_t row1, double top_pixels, int32_t col1, double left_pixels,
                              double height_pixels, double width_pixels, IRowColSize* sizes);
  // An anchor from two corners, each a cell (1-based) and a pixel offset inside it.
  static TClientAnchor Create(TWbAnchorType type, int32_t row1, double top_pixels, int32_t col1, double left_pixels,
                              int32_t row2, double bottom_pixels, int32_t col2, double right_pixels,
                              IRowColSize* sizes, bool span_cells);
  static TClientAnchor Null();

  bool IsNull() const { return !has_value_; }
  bool HasValue() const { return has_value_; }
  TClientAnchor Clone() const { return *this; }
  friend bool operator==(const TClientAnchor& a, const TClientAnchor& b);
  bool Contains(const TClientAnchor& other) const;
  // 0-based to 1-based and back; EIntOverflow outside 32 bits.
  TClientAnchor Inc() const;
  TClientAnchor Dec() const;

  int32_t Get_Dx1() const { return ClampDx(dx1_); }
  void Set_Dx1(int32_t value) { dx1_ = ClampDx(value); }
  int32_t Get_Dy1() const { return ClampDy(dy1_); }
  void Set_Dy1(int32_t value) { dy1_ = ClampDy(value); }
  int32_t Get_Dx2() const { return ClampDx(dx2_); }
  void Set_Dx2(int32_t value) { dx2_ = ClampDx(value); }
  int32_t Get_Dy2() const { return ClampDy(dy2_); }
  void Set_Dy2(int32_t value) { dy2_ = ClampDy(value); }

  static constexpr int32_t Get_Biff8Length() { return 18; }

  // Pixels (doubles) of a 1-based anchor.
  void CalcImageCoords(IRowColSize& sizes, double& top, double& left, double& width, double& height) const;
  void CalcImageCoords(IRowColSize& sizes, double& height, double& width) const;
  void CalcImageCoordsInPoints(IRowColSize& sizes, double& height, double& width) const;
  double CalcImageHeightInternal(IRowColSize& sizes) const;  // twips
  // Whole pixels; ERangeError when they do not fit 32 bits.
  int32_t Dx1Pix(IRowColSize& sizes) const;
  int32_t Dy1Pix(IRowColSize& sizes) const;
  int32_t Dx2Pix(IRowColSize& sizes) const;
  int32_t Dy2Pix(IRowColSize& sizes) const;
  double Dx1Points(IRowColSize& sizes) const;
  double Dy1Points(IRowColSize& sizes) const;

 private:
  bool has_value_ = false;
  int32_t dx1_ = 0, dy1_ = 0, dx2_ = 0, dy2_ = 0;

  static int32_t ClampDx(int32_t value) { return value < 0 ? 0 : value > 1024 ? 1024 : value; }
  static int32_t ClampDy(int32_t value) { return value < 0 ? 0 : value > 255 ? 255 : value; }
  TClientAnchor Shifted(int32_t delta) const;
};

}  // namespace vl::xls
