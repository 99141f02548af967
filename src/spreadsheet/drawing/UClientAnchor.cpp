/*
 * Builds cell anchors from cells or pixel positions and measures them back into pixels, points or
 * twips over a sheet's row and column sizes. Pixel input goes through CornerFromPixels, which
 * settles a corner on a cell and turns its offset into a fraction of that cell; an object given by
 * its size then has its far edge found by walking cells. Measuring runs the other way, through
 * Extent and Before. Both directions ask TCellSizes for the size of one cell, with 1-based
 * indices.
 */
#include "UClientAnchor.h"

#include <limits>

#include "KV_SysExceptions.h"
#include "WbConsts.h"
#include "WbConvert.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Sizes of single rows and columns (1-based), with the multipliers measured once.
class TCellSizes {
 public:
  explicit TCellSizes(IRowColSize& sizes) : sizes_(sizes) {}

  double RowTwips(int32_t row) const {
    // Empty rows and indices outside the grid get the default height, so walks that run past the
    // last row still find a size. The limit is widened to 64 bits so that the + 1 cannot overflow.
    if (row >= 1 && int64_t{row} <= int64_t{TWbConsts::Get_Max_Rows()} + 1 && !sizes_.IsEmptyRow(row))
      return sizes_.GetRowHeight(row, true);
    return sizes_.DefaultRowHeightVisual();
  }
  double RowPixels(int32_t row) const { return RowTwips(row) / TWbConsts::Get_TwipsPerPixel(); }
  double RowPoints(int32_t row) const { return RowTwips(row) / (TExcelMetrics::RowMultDisplay(sizes_) * 100 / 72); }
  double ColPixels(int32_t col) { return ColUnits(col) / ColMult(); }
  double ColPoints(int32_t col) {
    // Zero means not measured yet; the value is then kept for the life of this object.
    if (col_mult_display_ == 0) col_mult_display_ = TExcelMetrics::ColMultDisplay(sizes_);
    return ColUnits(col) / (col_mult_display_ * 100 / 72);
  }

 private:
  IRowColSize& sizes_;
  double col_mult_ = 0, col_mult_display_ = 0;

  double ColUnits(int32_t col) const {
    if (col >= 1 && int64_t{col} <= int64_t{TWbConsts::Get_Max_Columns()} + 1) return sizes_.GetColWidth(col, true);
    return sizes_.Get_DefaultColWidth();
  }
  double ColMult() {
    if (col_mult_ == 0) col_mult_ = TExcelMetrics::ColMult(sizes_);
    return col_mult_;
  }
};

int32_t RoundInt(double value) { return Convert::ToInt32(WbMath::Round(value)); }

// The extent of [first, last] along one axis: whole cells between, the rest of the first, and the part
// of the last up to its offset (or less the part after it when both are one cell).
template <typename Size>
double Extent(int32_t first, int32_t offset1, int32_t last, int32_t offset2, double full, Size size) {
  double extent = 0;
  // The counter is 64-bit because first + 1 would overflow at the largest int32_t.
  for (int64_t i = int64_t{first} + 1; i < last; ++i) extent += size(static_cast<int32_t>(i));
  // With cells of 20 and full 255, going from offset 51 in cell 2 to offset 204 in cell 4 gives 20
  // for cell 3, 16 for the rest of cell 2 and 16 of cell 4, 52 in all.
  extent += (full - offset1) * size(first) / full;
  if (last != first) return extent + offset2 * size(last) / full;
  // Within one cell, offsets 51 and 204 of 255 in a size of 20 give 16 - 4 = 12.
  return extent - (full - offset2) * size(last) / full;
}

template <typename Size>
double Before(int32_t index, Size size) {
  double sum = 0;
  for (int32_t i = 1; i < index; ++i) sum += size(i);
  return sum;
}

// An offset in 1/full of a cell; the clamping of the offset setters applied first, so that it always rounds.
int32_t FractionOf(double part, double whole, double full) {
  // A cell of zero size would mean a division by zero, so its offset is 0. Otherwise 32 pixels
  // into a 64-pixel column is 32 * 1024 / 64 = 512.
  if (whole == 0) return 0;
  const double fraction = part * full / whole;
  return RoundInt(fraction < 0 ? 0 : fraction > full ? full : fraction);
}

// Moves an offset that lies outside its cell into the neighbour cells, never before index 1.
template <typename Size>
void Span(int32_t& index, double& offset, int32_t max_index, Size size) {
  // An offset of 70 in a 64-pixel column becomes 6 in the next one, while an offset equal to the
  // size stays at the cell's end. The limit on index ends the walk a little past the grid, where
  // the Create methods see the overrun and pull the anchor back.
  while (size(index) < offset && index <= max_index + 2) {
    offset -= size(index);
    ++index;
  }
  // Offset -10 in cell 3 becomes 54 in a cell 2 of 64 pixels. At index 1 a negative offset is left
  // over, and CornerFromPixels sets it to 0.
  while (index > 1 && offset < 0) {
    --index;
    offset += size(index);
  }
}

struct TCorner {
  int32_t Row, Col, Dx, Dy;
  double X, Y;  // pixel offsets, limited to the cell
};

TCorner CornerFromPixels(TCellSizes& sizes, int32_t row, double y, int32_t col, double x, bool span) {
  auto cw = [&](int32_t c) { return sizes.ColPixels(c); };
  auto rh = [&](int32_t r) { return sizes.RowPixels(r); };
  // Without spanning, an offset past the far side is not carried into the next cell but cut to the
  // cell's size below.
  if (span) {
    Span(col, x, TWbConsts::Get_Max_Columns(), cw);
    Span(row, y, TWbConsts::Get_Max_Rows(), rh);
  }
  if (row <= 0 || y < 0) row = 1, y = 0;
  if (col <= 0 || x < 0) col = 1, x = 0;
  const double width = cw(col), height = rh(row);
  if (x > width) x = width;
  if (y > height) y = height;
  return {row, col, FractionOf(x, width, 1024), FractionOf(y, height, 255), x, y};
}

// The last cell and its offset of an object of the given length starting at offset `start` in `first`.
template <typename Size>
void FarEdge(int32_t first, double start, double length, int32_t max_index, double full, Size size, int32_t& last,
             int32_t& offset) {
  // rest is the room from the start to the end of cell i, and cells are added until it covers the
  // length. With cells of 20, start 5 and length 30 it goes 15, 35, so the object ends 20 - (35 -
  // 30) = 15 into the second cell. Because rest is rounded, a shortfall of a fraction of a pixel
  // can count as reaching the end; FractionOf then limits the offset to full.
  int32_t i = first;
  double rest = size(i) - start;
  while (WbMath::Round(rest) < length && i <= max_index + 2) rest += size(++i);
  last = i;
  offset = FractionOf(size(i) - (rest - length), size(i), full);
}

// The first cell and offset of an object of the given length that ends at the end of cell max_index + 1.
template <typename Size>
void BackFromEnd(double length, int32_t max_index, double full, Size size, int32_t& first, int32_t& offset) {
  // The length is taken off cell by cell from the last one, and the overshoot becomes the offset.
  // With columns of 20 and length 30, rest goes 10, -10, so the object starts in the second last
  // column at 10 * 1024 / 20 = 512.
  int32_t i = max_index + 1;
  double rest = length;
  while (i > 0 && rest > 0) rest -= size(i--);
  // i has already stepped below the cell subtracted last. If the cells run out before the length
  // does, i is 0 and the object starts at cell 1 with offset 0.
  first = i + 1;
  offset = rest <= 0 ? FractionOf(-rest, size(first), full) : 0;
}

void RequireSizes(const IRowColSize* sizes) {
  if (!sizes) TWbMessages::ThrowException(WbErr::feNoOpenFile);
}

void CheckIndex(int32_t value, int32_t max_index, WbErr error) {
  // Accepts 0 to max_index + 1, which covers both 0-based and 1-based indices.
  if (value < 0 || int64_t{value} > int64_t{max_index} + 1) TWbMessages::ThrowException(error, {value});
}

}  // namespace

TClientAnchor TClientAnchor::Create() {
  TClientAnchor anchor;
  anchor.has_value_ = true;
  return anchor;
}

TClientAnchor TClientAnchor::Create(bool chart_coords, TWbAnchorType type, int32_t row1, int32_t dy1, int32_t col1,
                                    int32_t dx1, int32_t row2, int32_t dy2, int32_t col2, int32_t dx2) {
  if (!chart_coords) {
    CheckIndex(row1, TWbConsts::Get_Max_Rows(), WbErr::feInvalidRow);
    CheckIndex(row2, TWbConsts::Get_Max_Rows(), WbErr::feInvalidRow);
    CheckIndex(col1, TWbConsts::Get_Max_Columns(), WbErr::feInvalidColumn);
    CheckIndex(col2, TWbConsts::Get_Max_Columns(), WbErr::feInvalidColumn);
  }
  TClientAnchor anchor = Create();
  anchor.ChartCoords = chart_coords;
  anchor.AnchorType = type;
  anchor.Row1 = row1, anchor.Col1 = col1, anchor.Row2 = row2, anchor.Col2 = col2;
  // The setters cut offsets to their range without an error, unlike the checked rows and columns
  // above.
  anchor.Set_Dy1(dy1), anchor.Set_Dx1(dx1), anchor.Set_Dy2(dy2), anchor.Set_Dx2(dx2);
  return anchor;
}

TClientAnchor TClientAnchor::Create(TWbAnchorType type, int32_t row1, int32_t dy1, int32_t col1, int32_t dx1,
                                    int32_t row2, int32_t dy2, int32_t col2, int32_t dx2) {
  return Create(false, type, row1, dy1, col1, dx1, row2, dy2, col2, dx2);
}

TClientAnchor TClientAnchor::Create(TWbAnchorType type, int32_t row1, double top_pixels, int32_t col1,
                                    double left_pixels, double height_pixels, double width_pixels,
                                    IRowColSize* sizes) {
  TClientAnchor anchor = Create();
  anchor.AnchorType = type;
  RequireSizes(sizes);
  TCellSizes cells(*sizes);
  auto cw = [&](int32_t c) { return cells.ColPixels(c); };
  auto rh = [&](int32_t r) { return cells.RowPixels(r); };
  const TCorner first = CornerFromPixels(cells, row1, top_pixels, col1, left_pixels, true);
  anchor.Row1 = first.Row, anchor.Col1 = first.Col;
  anchor.Set_Dx1(first.Dx), anchor.Set_Dy1(first.Dy);

  int32_t offset = 0;
  // Starts from first.Y and not top_pixels, because spanning may have moved the corner to another
  // cell.
  FarEdge(first.Row, first.Y, height_pixels, TWbConsts::Get_Max_Rows(), 255, rh, anchor.Row2, offset);
  anchor.Set_Dy2(offset);
  FarEdge(first.Col, first.X, width_pixels, TWbConsts::Get_Max_Columns(), 1024, cw, anchor.Col2, offset);
  anchor.Set_Dx2(offset);

  // An object that runs past the last row is slid up to end there, so Row1 and Dy1 are worked out
  // again backwards from the height. The end offset of 254 out of 255 lies just inside the last
  // row.
  if (int64_t{anchor.Row2} > int64_t{TWbConsts::Get_Max_Rows()} + 1) {
    BackFromEnd(height_pixels, TWbConsts::Get_Max_Rows(), 255, rh, anchor.Row1, offset);
    anchor.Set_Dy1(offset);
    anchor.Row2 = TWbConsts::Get_Max_Rows() + 1;
    anchor.Set_Dy2(254);
  }
  if (int64_t{anchor.Col2} > int64_t{TWbConsts::Get_Max_Columns()} + 1) {
    BackFromEnd(width_pixels, TWbConsts::Get_Max_Columns(), 1024, cw, anchor.Col1, offset);
    anchor.Set_Dx1(offset);
    anchor.Col2 = TWbConsts::Get_Max_Columns() + 1;
    anchor.Set_Dx2(1023);
  }
  if (anchor.Col1 < 1) anchor.Col1 = 1;
  if (anchor.Row1 < 1) anchor.Row1 = 1;
  return anchor;
}

TClientAnchor TClientAnchor::Create(TWbAnchorType type, int32_t row1, double top_pixels, int32_t col1,
                                    double left_pixels, int32_t row2, double bottom_pixels, int32_t col2,
                                    double right_pixels, IRowColSize* sizes, bool span_cells) {
  TClientAnchor anchor = Create();
  anchor.AnchorType = type;
  RequireSizes(sizes);
  TCellSizes cells(*sizes);
  const TCorner first = CornerFromPixels(cells, row1, top_pixels, col1, left_pixels, span_cells);
  const TCorner second = CornerFromPixels(cells, row2, bottom_pixels, col2, right_pixels, span_cells);
  anchor.Row1 = first.Row < 1 ? 1 : first.Row;
  anchor.Col1 = first.Col < 1 ? 1 : first.Col;
  anchor.Set_Dx1(first.Dx), anchor.Set_Dy1(first.Dy);
  anchor.Row2 = second.Row, anchor.Col2 = second.Col;
  anchor.Set_Dx2(second.Dx), anchor.Set_Dy2(second.Dy);
  // Only the far corner is pulled back here, so the object loses height, whereas the size-based
  // Create moves it.
  if (int64_t{anchor.Row2} > int64_t{TWbConsts::Get_Max_Rows()} + 1) {
    anchor.Row2 = TWbConsts::Get_Max_Rows() + 1;
    anchor.Set_Dy2(254);
  }
  if (int64_t{anchor.Col2} > int64_t{TWbConsts::Get_Max_Columns()} + 1) {
    anchor.Col2 = TWbConsts::Get_Max_Columns() + 1;
    anchor.Set_Dx2(1023);
  }
  return anchor;
}

TClientAnchor TClientAnchor::Null() {
  TClientAnchor anchor = Create();
  anchor.has_value_ = false;
  // A default-constructed anchor is null too, but its cells are 0, so operator== finds the two
  // unequal; IsNull covers both.
  anchor.Row1 = anchor.Col1 = anchor.Row2 = anchor.Col2 = -1;
  return anchor;
}

bool operator==(const TClientAnchor& a, const TClientAnchor& b) {
  // CellAnchorType takes no part, so anchors that differ only in it compare equal.
  return a.has_value_ == b.has_value_ && a.ChartCoords == b.ChartCoords && a.AnchorType == b.AnchorType &&
         a.Col1 == b.Col1 && a.Row1 == b.Row1 && a.Col2 == b.Col2 && a.Row2 == b.Row2 && a.dx1_ == b.dx1_ &&
         a.dy1_ == b.dy1_ && a.dx2_ == b.dx2_ && a.dy2_ == b.dy2_ && a.ChildAnchor == b.ChildAnchor;
}

bool TClientAnchor::Contains(const TClientAnchor& other) const {
  // Offsets matter only where both anchors share an edge cell. Touching edges count as inside, so
  // an anchor contains itself.
  if (other.Row1 < Row1 || other.Col1 < Col1 || other.Row2 > Row2 || other.Col2 > Col2) return false;
  if (other.Row1 == Row1 && other.Get_Dy1() < Get_Dy1()) return false;
  if (other.Row2 == Row2 && other.Get_Dy2() > Get_Dy2()) return false;
  if (other.Col1 == Col1 && other.Get_Dx1() < Get_Dx1()) return false;
  return !(other.Col2 == Col2 && other.Get_Dx2() > Get_Dx2());
}

TClientAnchor TClientAnchor::Shifted(int32_t delta) const {
  TClientAnchor result = *this;
  for (int32_t* field : {&result.Row1, &result.Col1, &result.Row2, &result.Col2}) {
    // Widened so that leaving the 32-bit range is seen before the cast. Only the copy is changed,
    // so a throw leaves this anchor as it was; the offsets inside the cells do not move.
    const int64_t moved = int64_t{*field} + delta;
    if (moved < std::numeric_limits<int32_t>::min() || moved > std::numeric_limits<int32_t>::max())
      throw EIntOverflow(u"Arithmetic overflow");
    *field = static_cast<int32_t>(moved);
  }
  return result;
}

TClientAnchor TClientAnchor::Inc() const { return Shifted(1); }
TClientAnchor TClientAnchor::Dec() const { return Shifted(-1); }

void TClientAnchor::CalcImageCoords(IRowColSize& sizes, double& top, double& left, double& width,
                                    double& height) const {
  TCellSizes cells(sizes);
  auto cw = [&](int32_t c) { return cells.ColPixels(c); };
  auto rh = [&](int32_t r) { return cells.RowPixels(r); };
  top = Before(Row1, rh) + Get_Dy1() * rh(Row1) / 255;
  // Dx1 of 512 in a 64-pixel column adds 32 to the columns before it.
  left = Before(Col1, cw) + Get_Dx1() * cw(Col1) / 1024;
  // This overload takes height before width, the reverse of the order above; both are double
  // references, so a swap would still compile.
  CalcImageCoords(sizes, height, width);
}

void TClientAnchor::CalcImageCoords(IRowColSize& sizes, double& height, double& width) const {
  TCellSizes cells(sizes);
  height = Extent(Row1, Get_Dy1(), Row2, Get_Dy2(), 255, [&](int32_t r) { return cells.RowPixels(r); });
  width = Extent(Col1, Get_Dx1(), Col2, Get_Dx2(), 1024, [&](int32_t c) { return cells.ColPixels(c); });
}

void TClientAnchor::CalcImageCoordsInPoints(IRowColSize& sizes, double& height, double& width) const {
  TCellSizes cells(sizes);
  // Equal corners give 0 without asking for a cell size.
  height = Row1 == Row2 && Get_Dy1() == Get_Dy2()
               ? 0
               : Extent(Row1, Get_Dy1(), Row2, Get_Dy2(), 255, [&](int32_t r) { return cells.RowPoints(r); });
  width = Col1 == Col2 && Get_Dx1() == Get_Dx2()
              ? 0
              : Extent(Col1, Get_Dx1(), Col2, Get_Dx2(), 1024, [&](int32_t c) { return cells.ColPoints(c); });
}

double TClientAnchor::CalcImageHeightInternal(IRowColSize& sizes) const {
  TCellSizes cells(sizes);
  return Extent(Row1, Get_Dy1(), Row2, Get_Dy2(), 255, [&](int32_t r) { return cells.RowTwips(r); });
}

int32_t TClientAnchor::Dx1Pix(IRowColSize& sizes) const {
  // Reverses FractionOf: 512 in a 64-pixel column is 32. Each of these offset methods builds its
  // own TCellSizes, so a column multiplier is measured anew on every call.
  return RoundInt(Get_Dx1() * TCellSizes(sizes).ColPixels(Col1) / 1024);
}
int32_t TClientAnchor::Dy1Pix(IRowColSize& sizes) const {
  return RoundInt(Get_Dy1() * TCellSizes(sizes).RowPixels(Row1) / 255);
}
int32_t TClientAnchor::Dx2Pix(IRowColSize& sizes) const {
  return RoundInt(Get_Dx2() * TCellSizes(sizes).ColPixels(Col2) / 1024);
}
int32_t TClientAnchor::Dy2Pix(IRowColSize& sizes) const {
  return RoundInt(Get_Dy2() * TCellSizes(sizes).RowPixels(Row2) / 255);
}
double TClientAnchor::Dx1Points(IRowColSize& sizes) const {
  return Get_Dx1() * TCellSizes(sizes).ColPoints(Col1) / 1024;
}
double TClientAnchor::Dy1Points(IRowColSize& sizes) const {
  return Get_Dy1() * TCellSizes(sizes).RowPoints(Row1) / 255;
}

}  // namespace vl::xls
