// Cell mode: borders, backgrounds and texts of the grid cells, combined into cell ranges that are
// written through the writer.
#include <algorithm>
#include <cmath>

#include "XlsOutputDevice.h"
#include "analysis/Graphic.Page.h"
#include "export/excel/ExcelUtils.h"
#include "graphic/Graphic.Text.h"
#include "platform/PdfProgress.h"

namespace vl::excel {

using xlswriter::TXlsBorder;
using xlswriter::TXLSPenStyle;

namespace {

// Rows a range combines at most.
constexpr int32_t MaxCombinedRows = 200;
// Line breaks a separator adds at most.
constexpr int32_t MaxBreaks = 100;

bool IsClear(const TXlsBorder& ABorder) { return ABorder.Style == TXLSPenStyle::xpsClear; }

// Gives the last column, inclusive, of the unbroken run of AValue in row Y. The start point itself
// is not compared, so callers pass the value they have just read there; X comes back when the
// right neighbour differs or the matrix ends.
int32_t RunRight(const TXlsCellMatrix& M, int32_t X, int32_t Y, uint32_t AValue) {
  while (X + 1 < M.Width && M.At(X + 1, Y) == AValue) ++X;
  return X;
}

int32_t RunDown(const TXlsCellMatrix& M, int32_t X, int32_t Y, uint32_t AValue) {
  while (Y + 1 < M.Height && M.At(X, Y + 1) == AValue) ++Y;
  return Y;
}

// Sizes count as equal when they round to the same whole number, so 9.6 and 10.4 match.
// CellSetTexts writes sizes with the same rounding, so texts that match here also share one
// written size.
bool SameFont(const TPdfText& A, const TPdfText& B) {
  return RoundHalfEven(A.FFontSize) == RoundHalfEven(B.FFontSize) && A.FFontInfo.IsEqual(&B.FFontInfo);
}

}  // namespace

// The grid gets one column and one row more than the infos describe. A line behind the last column
// can then still set the Left border of the spare column, while its Right border goes to the last
// real one. CellFillCellInfos reads only the real cells.
void TXlsOutputDevice::CellGetDestCells() {
  TCellGrid grid;
  grid.Columns = static_cast<int32_t>(FCellColInfos.size()) + 1;
  grid.Rows = static_cast<int32_t>(FCellRowInfos.size()) + 1;
  grid.Cells.assign(static_cast<size_t>(grid.Columns) * static_cast<size_t>(grid.Rows), TCell());
  CellCalculateCells(grid);
  CellFillCellInfos(grid);
}

// Turns the line starting at this point into cell borders, trying it as a horizontal and as a
// vertical line. Both runs are measured before anything is erased, so a corner point can serve
// both directions.
void TXlsOutputDevice::CellLinePoint(TCellGrid& AGrid, int32_t X, int32_t Y) {
  TXlsCellMatrix& m = FCellMatrix;
  const int32_t x2 = RunRight(m, X, Y, XlsMatrixLine), y2 = RunDown(m, X, Y, XlsMatrixLine);
  const TXlsBorder line = xlswriter::XlsBorderLine();
  // A run needs at least 7 points: 10 to 16 counts, 10 to 15 does not. The far end is looked up
  // three points before the last one, here at 13, so the border ends at the column found there and
  // not at the column of the run's tip.
  if (x2 - X + 1 >= 7) {
    const int32_t left = CellGetDestLeftCol(X, X), right = CellGetDestRightCol(x2 - 3), row = CellGetDestTopRow(Y);
    if (left >= 0 && row >= 0 && left <= right)
      for (int32_t c = left; c <= right && c < AGrid.Columns; ++c) {
        AGrid.At(c, row).Borders.Top = line;
        // The border is stored on both neighbours, because CellFillCellInfos looks for Bottom when
        // it searches for a closing line and for Top when it decides whether rows may be joined.
        if (row > 0) AGrid.At(c, row - 1).Borders.Bottom = line;
      }
    for (int32_t x = X; x <= x2; ++x) m.At(x, Y) = XlsMatrixEmpty;
  }
  if (y2 - Y + 1 >= 7) {
    const int32_t col = CellGetDestLeftCol(X, X), top = CellGetDestTopRow(Y), bottom = CellGetDestBottomRow(y2 - 3);
    if (col >= 0 && top >= 0 && top <= bottom)
      for (int32_t r = top; r <= bottom && r < AGrid.Rows; ++r) {
        AGrid.At(col, r).Borders.Left = line;
        if (col > 0) AGrid.At(col - 1, r).Borders.Right = line;
      }
    for (int32_t y = Y; y <= y2; ++y) m.At(X, y) = XlsMatrixEmpty;
  }
  // If neither run was long enough, only the start point is erased. The other points have to stay,
  // since one of them may begin a long run in the other direction.
  m.At(X, Y) = XlsMatrixEmpty;
}

// Adds up the areas per colour and returns the colour with the largest sum: A 10, B 15, A 8 gives
// A with 18. On a tie the colour met first wins, and an empty list gives 0xFFFFFF.
TColor LargestAreaColor(const std::vector<std::pair<TColor, double>>& ACellAreas) {
  std::vector<std::pair<TColor, double>> sums;
  for (const auto& cell : ACellAreas) {
    auto found = std::find_if(sums.begin(), sums.end(), [&cell](const auto& ASum) { return ASum.first == cell.first; });
    if (found == sums.end())
      sums.push_back(cell);
    else
      found->second += cell.second;
  }
  TColor color = 0xFFFFFF;
  // Starting below zero lets a colour win even if its area is 0.
  double largest = -1;
  for (const auto& sum : sums)
    if (sum.second > largest) {
      largest = sum.second;
      color = sum.first;
    }
  return color;
}

// Colours the grid cells under a background whose top left point is X, Y. The extent is measured
// only along its first row and first column; where rectangles overlap, the one scanned later
// overwrites the colour.
void TXlsOutputDevice::CellBackgroundPoint(TCellGrid& AGrid, int32_t X, int32_t Y) {
  TXlsCellMatrix& m = FCellMatrix;
  const uint32_t value = m.At(X, Y);
  const int32_t x2 = RunRight(m, X, Y, value), y2 = RunDown(m, X, Y, value);
  // Limiting left to right keeps at least one column when the left lookup lands beyond the right
  // one. A right of -1 also makes left negative, and then nothing is coloured.
  const int32_t right = CellGetDestRightCol(x2), left = std::min(CellGetDestLeftCol(X, X), right);
  const int32_t top = CellGetDestTopRow(Y, true), bottom = CellGetDestBottomRow(y2, true);
  if (left >= 0 && top >= 0)
    for (int32_t c = left; c <= right && c < AGrid.Columns; ++c)
      for (int32_t r = top; r <= bottom && r < AGrid.Rows; ++r) AGrid.At(c, r).BackgroundColor = value & 0xFFFFFFu;
  // Only points of this value are erased, so texts and lines lying inside the rectangle stay in
  // the matrix for the scan to find.
  for (int32_t x = X; x <= x2; ++x)
    for (int32_t y = Y; y <= y2; ++y)
      if (m.At(x, y) == value) m.At(x, y) = XlsMatrixEmpty;
}

// Enters a text into every grid cell it covers. The matrix value is the index into FCellTextInfos,
// and the same index may land in several cells; CombineCellRectTexts later makes sure it is output
// once.
void TXlsOutputDevice::CellTextPoint(TCellGrid& AGrid, int32_t X, int32_t Y) {
  TXlsCellMatrix& m = FCellMatrix;
  const uint32_t value = m.At(X, Y);
  const int32_t x2 = RunRight(m, X, Y, value), y2 = RunDown(m, X, Y, value);
  int32_t right = CellGetDestRightCol(x2), left = std::min(CellGetDestLeftCol(X, x2), right);
  const int32_t top = CellGetDestTopRow(Y), bottom = CellGetDestBottomRow(y2);
  int32_t column = -1;
  // In cell mode a matching section column replaces the measured columns, so a text spreads over
  // the full width of its defined column even if it is narrower.
  const int32_t section = FMode == TXlsMode::xmCell ? CellGetSectionByPosition(X, Y, column) : -1;
  if (section >= 0 && column >= 0) {
    const TXlsCellColumnDef& def = FCellSectionDefs[static_cast<size_t>(section)].ColumnDefs[static_cast<size_t>(column)];
    left = def.DestLeft;
    right = def.DestRight;
  }
  if (left >= 0 && top >= 0 && value < FCellTextInfos.size())
    for (int32_t r = top; r <= bottom && r < static_cast<int32_t>(FCellRowInfos.size()); ++r) {
      const TXlsCellRowInfo& row = FCellRowInfos[static_cast<size_t>(r)];
      // Rows that the text touches by only one or two points are skipped unless the text lies
      // wholly inside the row. A text from 10 to 19 enters a row 8 to 12 (overlap 3), but not a
      // row 18 to 30 (overlap 2).
      const int32_t overlap = std::min(y2, row.SourceBottom) - std::max(Y, row.SourceTop) + 1;
      if (overlap <= 2 && !(Y >= row.SourceTop && y2 <= row.SourceBottom)) continue;
      for (int32_t c = left; c <= right && c < AGrid.Columns; ++c)
        AGrid.At(c, r).Texts.push_back({static_cast<int32_t>(value), overlap});
    }
  for (int32_t x = X; x <= x2; ++x)
    for (int32_t y = Y; y <= y2; ++y) m.At(x, y) = XlsMatrixEmpty;
}

// Scans from top to bottom and left to right, so a shape is met first in its topmost row. The
// handlers erase what they have dealt with, which keeps the scan from starting the same shape
// again at its next point.
void TXlsOutputDevice::CellCalculateCells(TCellGrid& AGrid) {
  CellFillMatrix(false, true);
  TXlsCellMatrix& m = FCellMatrix;
  for (int32_t y = 0; y < m.Height; ++y)
    for (int32_t x = 0; x < m.Width; ++x) {
      const uint32_t value = m.At(x, y);
      if (value == XlsMatrixEmpty) continue;
      if (CellIsLine(value))
        CellLinePoint(AGrid, x, y);
      else if (CellIsBackground(value))
        CellBackgroundPoint(AGrid, x, y);
      else if (CellIsText(value))
        CellTextPoint(AGrid, x, y);
      else
        m.At(x, y) = XlsMatrixEmpty;
    }
}

TRect TXlsOutputDevice::CellSectionRect(int32_t I, int32_t J, TXlsHorzAlign& AAlign, bool& ABordered) const {
  AAlign = TXlsHorzAlign::xhaNone;
  ABordered = false;
  size_t s = 0;
  while (s < FCellSectionDefs.size() &&
         (FCellSectionDefs[s].ColumnDefs.empty() || J < FCellSectionDefs[s].DestTop || J > FCellSectionDefs[s].DestBottom))
    ++s;
  if (s == FCellSectionDefs.size()) return {I, J, I, J};
  const TXlsCellSectionDef& section = FCellSectionDefs[s];
  const auto& columns = section.ColumnDefs;
  TRect rect{-1, section.DestTop, -1, section.DestBottom};
  // Cells beside the columns are grouped too. With columns 2 to 3 and 6 to 8, I = 1 gives 0 to 1
  // and I = 5 gives the gap 4 to 5, while I = 9 lies right of the last column and stays a single
  // cell. This relies on ColumnDefs being ordered from left to right.
  if (I < columns.front().DestLeft) rect = {0, rect.Top, columns.front().DestLeft - 1, rect.Bottom};
  for (size_t c = 0; c < columns.size() && rect.Left < 0; ++c) {
    if (I >= columns[c].DestLeft && I <= columns[c].DestRight) {
      rect.Left = columns[c].DestLeft;
      rect.Right = columns[c].DestRight;
      AAlign = columns[c].HorzAlign;
      ABordered = columns[c].IsBorderedLeft || columns[c].IsBorderedRight;
    } else if (c + 1 < columns.size() && I > columns[c].DestRight && I < columns[c + 1].DestLeft) {
      rect.Left = columns[c].DestRight + 1;
      rect.Right = columns[c + 1].DestLeft - 1;
      ABordered = columns[c].IsBorderedLeft || columns[c].IsBorderedRight;
    }
  }
  if (rect.Left < 0) return {I, J, I, J};
  // Extends the range downwards through the following sections as long as they have a column with
  // exactly the same bounds. Sections without columns are passed over and do not end the search.
  for (size_t next = s + 1; next < FCellSectionDefs.size(); ++next) {
    const auto& more = FCellSectionDefs[next].ColumnDefs;
    if (more.empty()) continue;
    const bool same = std::any_of(more.begin(), more.end(), [&rect](const TXlsCellColumnDef& C) {
      return C.DestLeft == rect.Left && C.DestRight == rect.Right;
    });
    if (!same) break;
    rect.Bottom = FCellSectionDefs[next].DestBottom;
  }
  return rect;
}

// Translates a range of grid cells back to source positions. The vertical extent is that of the
// first row only, so alignments are measured there even for a range of several rows. The indexes
// are not checked; the caller clamps them first.
TRect TXlsOutputDevice::CellMatrixRect(const TRect& ARange) const {
  const TXlsCellColInfo& left = FCellColInfos[static_cast<size_t>(ARange.Left)];
  const TXlsCellColInfo& right = FCellColInfos[static_cast<size_t>(ARange.Right)];
  const TXlsCellRowInfo& row = FCellRowInfos[static_cast<size_t>(ARange.Top)];
  return {left.SourceLeft, row.SourceTop, right.SourceRight, row.SourceBottom};
}

// Joins the texts of a range in the order row, column, entry. AUsed is shared by all ranges, so a
// text that covers several of them appears only in the first. The first new text sets font, colour
// and rotation for the whole range.
void TXlsOutputDevice::CombineCellRectTexts(TCellGrid& AGrid, TXlsCellInfo& AInfo, std::vector<bool>& AUsed) const {
  const TRect& range = AInfo.CellRectDest;
  const TPdfText* previous = nullptr;
  bool first = true;
  for (int32_t r = range.Top; r <= range.Bottom; ++r)
    for (int32_t c = range.Left; c <= range.Right; ++c)
      for (const TText& entry : AGrid.At(c, r).Texts) {
        const TPdfText& text = *FCellTextInfos[static_cast<size_t>(entry.Index)];
        // A text already output still becomes the reference position, so the separator of the next
        // one is measured from its real neighbour.
        if (AUsed[static_cast<size_t>(entry.Index)]) {
          previous = &text;
          continue;
        }
        AUsed[static_cast<size_t>(entry.Index)] = true;
        const TPdfRect box = const_cast<TPdfText&>(text).GetDimRect();
        const UnicodeString shown = const_cast<TPdfText&>(text).GetAsUnicodeText();
        if (first) {
          first = false;
          AInfo.FontSize = text.FFontSize;
          const xlswriter::TXLSFont font = ReaderFont(text, text.FFontSize);
          AInfo.FontName = font.Name;
          AInfo.FontStyles = font.Styles;
          AInfo.FontColor = text.FFontInfo.FColor.RGB;
          // Brings the sum of page and font angle into 0 to 359: -90 becomes 270, and 359.7 rounds
          // to 360, which the modulo turns into 0.
          double angle = std::fmod(FPage->GetRotation() + text.FFontInfo.FAngle, 360.0);
          if (angle < 0) angle += 360;
          AInfo.TextRotation = RoundHalfEven(angle) % 360;
          AInfo.Text = shown;
          previous = &text;
          continue;
        }
        UnicodeString separator;
        const TPdfRect before = previous ? const_cast<TPdfText*>(previous)->GetDimRect() : box;
        // With rotated text, successive lines are told apart by their Left positions, with the box
        // height as the step. At least one break is always inserted here, never a space.
        if (AInfo.TextRotation != 0) {
          separator = u"\n";
          const double h = box.Bottom - box.Top;
          double d = before.Left - box.Left + h;
          for (int32_t k = 0; h > 0 && d > 0.75 * h && k < MaxBreaks; ++k, d -= h) separator += u"\n";
        } else if (previous && box.Bottom > before.Bottom + 0.1) {
          // One break is added per font size of vertical distance, and a remainder counts only
          // above three quarters. At size 10 a drop of 12 gives one break, 24 gives two and 5
          // gives none. The test for size > 0 matters because d would otherwise never shrink and
          // the loop would run to MaxBreaks.
          const double size = text.FFontSize;
          double d = box.Bottom - before.Bottom;
          for (int32_t k = 0; size > 0 && d > 0.75 * size && k < MaxBreaks; ++k, d -= size) separator += u"\n";
        } else {
          const double gap = box.Left - before.Right;
          const int32_t g = RoundClamped(gap, -1000000, 1000000);
          // A text starting 4 or more units left of the previous one's right edge is put in front
          // of everything gathered so far. Smaller overlaps are appended without a space.
          if (g <= -4) {
            AInfo.Text = shown + AInfo.Text;
            previous = &text;
            continue;
          }
          if (g >= 1 && gap >= text.FFontInfo.FMaxSpaceWidth) separator = u" ";
        }
        AInfo.Text += separator + shown;
        previous = &text;
      }
}

// Splits the grid into ranges and appends one TXlsCellInfo for each. The first cell not yet
// processed becomes the top left corner; the section definitions propose the size, and borders,
// backgrounds and fonts then limit the rows.
void TXlsOutputDevice::CellFillCellInfos(TCellGrid& AGrid) {
  // CellCalculateCells has erased the points it handled, so the matrix is filled again before
  // alignments are determined below.
  CellFillMatrix(false, false);
  const auto columns = static_cast<int32_t>(FCellColInfos.size());
  const auto rows = static_cast<int32_t>(FCellRowInfos.size());
  std::vector<bool> used(FCellTextInfos.size(), false);
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < columns; ++i) {
      if (AGrid.At(i, j).Processed) continue;
      TXlsHorzAlign align = TXlsHorzAlign::xhaNone;
      bool bordered = false;
      TRect rect = CellSectionRect(i, j, align, bordered);
      // The proposed rectangle may begin left of or above this cell, in cells already scanned. It
      // is cut to start here, and the clamps keep at least this cell while excluding the grid's
      // spare column and row.
      rect.Left = i;
      rect.Top = j;
      rect.Right = std::clamp(rect.Right, i, columns - 1);
      rect.Bottom = std::clamp(rect.Bottom, j, rows - 1);
      bool rowHasText = false;
      for (int32_t c = i; c <= rect.Right; ++c) rowHasText = rowHasText || !AGrid.At(c, j).Texts.empty();
      // Without column borders, a range with text in its first row stays one row high, so separate
      // lines of text remain separate cells.
      if (!bordered && rowHasText) rect.Bottom = j;
      // Rows are joined only if some bottom border follows in this column, at this row or further
      // down. Otherwise the range keeps its first row alone.
      bool bottomBorder = false;
      for (int32_t r = j; r < rows && !bottomBorder; ++r) bottomBorder = !IsClear(AGrid.At(i, r).Borders.Bottom);
      int32_t last = j;
      if (bottomBorder) {
        const TPdfText* reference = nullptr;
        const TColor background = AGrid.At(i, j).BackgroundColor;
        // A row joins if no line runs above it, its cells have the background of the first cell
        // and its texts match the reference font. The first row is kept even if it fails, because
        // last already points to it.
        for (int32_t r = j; r <= rect.Bottom && r < j + MaxCombinedRows; ++r) {
          bool passes = true;
          for (int32_t c = rect.Left; c <= rect.Right && passes; ++c) {
            const TCell& cell = AGrid.At(c, r);
            passes = (r == j || IsClear(cell.Borders.Top)) && cell.BackgroundColor == background;
            // The cell that supplies the reference font is not checked further; its remaining
            // texts may differ. Texts in later cells must match.
            bool setHere = false;
            for (const TText& entry : cell.Texts) {
              if (!passes || setHere) break;
              const TPdfText& text = *FCellTextInfos[static_cast<size_t>(entry.Index)];
              if (!reference) {
                reference = &text;
                setHere = true;
              } else {
                passes = SameFont(*reference, text);
              }
            }
          }
          if (!passes) break;
          last = r;
        }
      }
      rect.Bottom = last;
      TXlsCellInfo info;
      info.CellRectDest = rect;
      // Joined rows share one background, but the cells of the first row can differ, so the colour
      // covering the largest area is taken for the range.
      std::vector<std::pair<TColor, double>> areas;
      for (int32_t r = rect.Top; r <= rect.Bottom; ++r)
        for (int32_t c = rect.Left; c <= rect.Right; ++c)
          areas.push_back({AGrid.At(c, r).BackgroundColor,
                           static_cast<double>(FCellColInfos[static_cast<size_t>(c)].Width) *
                               FCellRowInfos[static_cast<size_t>(r)].Height});
      info.BackgroundColor = LargestAreaColor(areas);
      const TRect matrixRect = CellMatrixRect(rect);
      const bool emptyRect = matrixRect.Right < matrixRect.Left || matrixRect.Bottom < matrixRect.Top;
      info.HorzAlign = align;
      // An alignment from the column definition has priority; measuring is only the fallback and
      // needs a rectangle that is not empty.
      if (align == TXlsHorzAlign::xhaNone && !emptyRect)
        info.HorzAlign = CellGetHorzAlign(matrixRect, true, rect.Left, rect.Right);
      CombineCellRectTexts(AGrid, info, used);
      // A side whose cells disagree gets no border.
      auto side = [&AGrid](int32_t C1, int32_t R1, int32_t C2, int32_t R2, TXlsBorder xlswriter::TXlsBorders::*ASide) {
        const TXlsBorder border = AGrid.At(C1, R1).Borders.*ASide;
        for (int32_t c = C1; c <= C2; ++c)
          for (int32_t r = R1; r <= R2; ++r)
            if (!(AGrid.At(c, r).Borders.*ASide == border)) return xlswriter::XlsBorder(TXLSPenStyle::xpsClear, 0, -1);
        return border;
      };
      info.Borders.Left = side(rect.Left, rect.Top, rect.Left, rect.Bottom, &xlswriter::TXlsBorders::Left);
      info.Borders.Top = side(rect.Left, rect.Top, rect.Right, rect.Top, &xlswriter::TXlsBorders::Top);
      info.Borders.Right = side(rect.Right, rect.Top, rect.Right, rect.Bottom, &xlswriter::TXlsBorders::Right);
      info.Borders.Bottom = side(rect.Left, rect.Bottom, rect.Right, rect.Bottom, &xlswriter::TXlsBorders::Bottom);
      info.VertAlign = TXlsVertAlign::xvaCenter;
      if (!info.Text.empty()) info.VertAlign = emptyRect ? TXlsVertAlign::xvaNone : CellGetVertAlign(matrixRect);
      for (int32_t r = rect.Top; r <= rect.Bottom; ++r)
        for (int32_t c = rect.Left; c <= rect.Right; ++c) AGrid.At(c, r).Processed = true;
      FCellInfos.push_back(std::move(info));
    }
}

// Merges grid rows that no range needs to tell apart and renumbers the ranges accordingly. It must
// run after CellFillCellInfos and before row heights and texts are written, since both use the new
// row numbers.
void TXlsOutputDevice::CellReduceRows() {
  const auto rows = static_cast<int32_t>(FCellRowInfos.size());
  // Leaving early also protects the clamps below, whose upper bound would be -1 without rows.
  if (rows == 0) return;
  // A set entry means that a range ends with this row or another begins right after it, so the row
  // must not be merged with the next one.
  std::vector<bool> boundary(static_cast<size_t>(rows), false);
  for (const TXlsCellInfo& info : FCellInfos) {
    if (info.CellRectDest.Top - 1 >= 0 && info.CellRectDest.Top - 1 < rows)
      boundary[static_cast<size_t>(info.CellRectDest.Top - 1)] = true;
    if (info.CellRectDest.Bottom >= 0 && info.CellRectDest.Bottom < rows)
      boundary[static_cast<size_t>(info.CellRectDest.Bottom)] = true;
  }
  std::vector<TXlsCellRowInfo> folded;
  std::vector<int32_t> map(static_cast<size_t>(rows), 0);
  // For ranges 0 to 0, 1 to 4 and 5 to 5 the boundaries are 0, 4 and 5. Rows 1 to 4 fold into one,
  // map becomes 0, 1, 1, 1, 1, 2, and the middle range then covers row 1 only.
  for (int32_t r = 0; r < rows;) {
    int32_t end = r;
    if (!boundary[static_cast<size_t>(r)]) {
      while (end < rows - 1 && !boundary[static_cast<size_t>(end)]) ++end;
    }
    TXlsCellRowInfo row = FCellRowInfos[static_cast<size_t>(r)];
    row.SourceBottom = FCellRowInfos[static_cast<size_t>(end)].SourceBottom;
    row.Height = row.SourceBottom - row.SourceTop;
    for (int32_t k = r; k <= end; ++k) map[static_cast<size_t>(k)] = static_cast<int32_t>(folded.size());
    folded.push_back(row);
    r = end + 1;
  }
  for (TXlsCellInfo& info : FCellInfos) {
    info.CellRectDest.Top = map[static_cast<size_t>(std::clamp(info.CellRectDest.Top, 0, rows - 1))];
    info.CellRectDest.Bottom = map[static_cast<size_t>(std::clamp(info.CellRectDest.Bottom, 0, rows - 1))];
  }
  FCellRowInfos = std::move(folded);
}

void TXlsOutputDevice::CellSetColWidths() {
  const double factor = FNative ? 1.2 : 0.2;
  for (size_t k = 0; k < FCellColInfos.size(); ++k)
    FExcel->SetColWidth(static_cast<int32_t>(k), FCellColInfos[k].Width * factor);
}

// Writes the heights of rows AFirst to ALast starting at target row AOffset: 5 to 7 with offset 20
// go to 20 to 22. Passing -1 for both bounds writes all rows from 0. CellSetTexts shifts in the
// same way, so both need the same arguments for heights and texts to meet.
void TXlsOutputDevice::CellSetRowHeights(int32_t AFirst, int32_t ALast, int32_t AOffset) {
  if (AFirst == -1 && ALast == -1) {
    AFirst = 0;
    ALast = static_cast<int32_t>(FCellRowInfos.size()) - 1;
    AOffset = 0;
  }
  for (int32_t k = std::max(AFirst, 0); k <= ALast && k < static_cast<int32_t>(FCellRowInfos.size()); ++k)
    FExcel->SetRowHeight(k - AFirst + AOffset, FCellRowInfos[static_cast<size_t>(k)].Height * 1.5);
}

void TXlsOutputDevice::CellGetDocumentSeparators() {
  if (!FFormatCells || !SystemSeparatorsAvaiable()) return;
  // Once the separators are learnt, further samples change nothing.
  for (const TXlsCellInfo& info : FCellInfos) GetDocumentSeparators(info.Text);
}

// Writes the ranges through FExcel, shifted like the row heights. The result is false if the first
// or the last progress call returns false; without FProgress it is true.
bool TXlsOutputDevice::CellSetTexts(int32_t AFirst, int32_t ALast, int32_t AOffset) {
  if (FProgress && !FProgress->RaiseProgressDetailEvent(0)) return false;
  if (FProgress) FProgress->RaiseStatusDetailEvent(u"Wortübergabe an Excel...");
  const auto n = static_cast<int32_t>(FCellInfos.size());
  const int32_t shift = AFirst == -1 ? 0 : AOffset - AFirst;
  int32_t handled = 0;
  // Ranges without text are written first, those with text second. The break further down leaves
  // only the inner loop, which is why GetAborted is asked before each pass.
  for (const bool withText : {false, true}) {
    if (FProgress && FProgress->GetAborted()) break;
    for (const TXlsCellInfo& info : FCellInfos) {
      if (info.Text.empty() == withText) continue;
      // Counted before the row filter, so the percentage refers to all ranges and both passes
      // together.
      ++handled;
      if (!FNative && FProgress &&
          !FProgress->RaiseProgressDetailEvent(n == 0 ? 0 : std::clamp(RoundHalfEven(100.0 * handled / n), 0, 100)))
        break;
      const TRect& dest = info.CellRectDest;
      // A range must lie wholly between AFirst and ALast; one that crosses either bound is left
      // out.
      if (AFirst != -1 && (dest.Top < AFirst || dest.Bottom > ALast)) continue;
      const TRect range{dest.Left, dest.Top + shift, dest.Right, dest.Bottom + shift};
      if (withText) {
        // Alignments that could not be determined get their defaults here: left and centred
        // vertically.
        const TXlsHorzAlign h = info.HorzAlign == TXlsHorzAlign::xhaNone ? TXlsHorzAlign::xhaLeft : info.HorzAlign;
        const TXlsVertAlign v = info.VertAlign == TXlsVertAlign::xvaNone ? TXlsVertAlign::xvaCenter : info.VertAlign;
        FExcel->SetCellText(range, info.Text, info.TextRotation,
                            {info.FontName, static_cast<float>(RoundHalfEven(info.FontSize)), info.FontColor, info.FontStyles},
                            h, v, info.BackgroundColor, info.Borders);
      } else {
        // A range without text is written with a single space and a fixed font, so that its
        // background and borders still reach the sheet.
        FExcel->SetCellText(range, u" ", 0, {u"Arial", 8, 0, {}}, TXlsHorzAlign::xhaLeft, TXlsVertAlign::xvaTop,
                            info.BackgroundColor, info.Borders);
      }
    }
  }
  if (!FProgress) return true;
  FProgress->RaiseStatusDetailEvent(u"");
  return FProgress->RaiseProgressDetailEvent(0);
}

// Gives the first and last row holding text; ranges with only borders or background do not count.
// Text ranges at rows 3 to 4 and 8 to 9 give 3 and 9. If none has text, the result is false and
// both arguments stay unchanged.
bool TXlsOutputDevice::MultiGetTopBottomRow(int32_t& AFirst, int32_t& ALast) const {
  bool found = false;
  for (const TXlsCellInfo& info : FCellInfos) {
    if (info.Text.empty()) continue;
    AFirst = found ? std::min(AFirst, info.CellRectDest.Top) : info.CellRectDest.Top;
    ALast = found ? std::max(ALast, info.CellRectDest.Bottom) : info.CellRectDest.Bottom;
    found = true;
  }
  return found;
}

}  // namespace vl::excel
