// Cell mode and multi-page mode: the page flows, and the point matrix of texts, lines and backgrounds
// with its clean-up and the two recognisers that run on it.
#include "export/excel/ExcelLimits.h"
#include <algorithm>
#include <cmath>

#include "XlsOutputDevice.h"
#include "analysis/Graphic.Page.h"
#include "analysis/TableLineBuilderPath.h"
#include "export/excel/ExcelUtils.h"
#include "graphic/Graphic.Text.h"
#include "graphic/Graphic.TextList.h"
#include "platform/TranslateFmtStr.h"

namespace vl::excel {

// Rounds into AMin to AMax. The limits are tested before the conversion, so a huge value never
// reaches the cast to an integer: 1e12 within 0 to 65535 gives 65535. The comparisons are negated
// on purpose: NaN fails the first one and comes out as AMin. Within the range halves go to the
// even neighbour, so 2.5 gives 2.
int32_t RoundClamped(double AValue, int32_t AMin, int32_t AMax) {
  if (!(AValue > AMin)) return AMin;
  if (!(AValue < AMax)) return AMax;
  return std::clamp(RoundHalfEven(AValue), AMin, AMax);
}

namespace {

// Whole degrees from 0 to 359. fmod keeps the sign, so a rotation of 90 with an angle of -100
// gives -10 and then 350. The last modulo is needed after rounding, as 359.7 rounds to 360 and has
// to compare equal to 0.
int32_t TextAngle(const TPdfText& AText, int32_t APageRotation) {
  double angle = std::fmod(APageRotation + AText.FFontInfo.FAngle, 360.0);
  if (angle < 0) angle += 360;
  return RoundHalfEven(angle) % 360;
}

// The rectangle a text paints: at angle 0 down to its baseline, shrunk by 1 at the sides and 2 at top
// and bottom.
TPdfRect TextPaintRect(TPdfText& AText, int32_t APageRotation) {
  TPdfRect r = AText.GetDimRect();
  if (TextAngle(AText, APageRotation) == 0) r.Bottom = AText.FBaseLine.Y;
  r.Left += 1;
  r.Right -= 1;
  r.Top += 2;
  r.Bottom -= 2;
  // Shrinking can turn a narrow text inside out. One from 10 to 11 becomes 11 to 10 and collapses
  // to 10.5, so it still paints one column instead of none.
  if (r.Right < r.Left) r.Left = r.Right = (r.Left + r.Right) / 2;
  if (r.Bottom < r.Top) r.Top = r.Bottom = (r.Top + r.Bottom) / 2;
  return r;
}

bool IsSingleChar(const TPdfText& AText, char16_t AChar) { return AText.FText.size() == 1 && AText.FText[0] == AChar; }

}  // namespace

// The search has to come before BeginPage, which is given the numbers of columns and rows found.
// The separators are learned before the texts are written, so that numbers can be read by them.
// EndPage is called on the error path too, so a failed page does not stay open.
void TXlsOutputDevice::WriteCellPage(TPdfTextList& ATexts) {
  CellTakeOverTexts(ATexts);
  CellSearchCells();
  FExcel->BeginPage(static_cast<int32_t>(FCellColInfos.size()), static_cast<int32_t>(FCellRowInfos.size()));
  try {
    CellSetColWidths();
    CellSetRowHeights(-1, -1, 0);
    CellGetDocumentSeparators();
    CellSetTexts(-1, -1, 0);
  } catch (...) {
    FExcel->EndPage();
    throw;
  }
  FExcel->EndPage();
}

// The first pass writes nothing and only gathers columns. In the second pass each page's rows are
// appended below those already written, with FMultiOffsetRow as the next free row of the sheet.
void TXlsOutputDevice::WriteMultiPage(TPdfTextList& ATexts) {
  CellTakeOverTexts(ATexts);
  if (GetPassNo() == TRenderPass::rpFirstPass) {
    MultiPassOneSearchColumns();
    return;
  }
  CellSearchCells();
  int32_t first = 0, last = 0;
  if (!MultiGetTopBottomRow(first, last)) return;
  // A page whose rows no longer fit the sheet goes on on a new one with the same columns.
  if (FMultiOffsetRow > 0 && int64_t{FMultiOffsetRow} + (last - first + 1) > SheetRowCount(FExcelOutputFormat)) {
    FExcel->ContinueSheet();
    SetMultiColumnWidths();
    FMultiOffsetRow = 0;
  }
  FExcel->BeginPage(static_cast<int32_t>(FCellColInfos.size()), static_cast<int32_t>(FCellRowInfos.size()));
  try {
    CellSetRowHeights(first, last, FMultiOffsetRow);
    CellGetDocumentSeparators();
    CellSetTexts(first, last, FMultiOffsetRow);
  } catch (...) {
    FExcel->EndPage();
    throw;
  }
  FExcel->EndPage();
  // Reached only when the page was written without an exception, so a failed page does not move
  // the offset.
  FMultiOffsetRow += last - first + 1;
}

void TXlsOutputDevice::BeginMultiSecondPass() {
  FExcel->AddSheet(1, true);
  const std::vector<int32_t> main = CellGetMainSections();
  FMultiMainSectionDef.clear();
  if (!main.empty()) {
    // The section's columns are copied, because FCellSectionDefs is cleared at the end of this
    // method. The index from CellGetMainSections refers to that list, so the clearing has to stay
    // last.
    FMultiMainSectionDef = FCellSectionDefs[static_cast<size_t>(main.front())].ColumnDefs;
    for (TXlsCellColumnDef& column : FMultiMainSectionDef) column.HorzAlign = TXlsHorzAlign::xhaNone;
  }
  MultiCopyColumnsToCell();
  SetMultiColumnWidths();
  FMultiOffsetRow = 0;
  FCellSectionDefs.clear();
}

// Shared by the first sheet of the second pass and by each continuation sheet, so that all have
// the same column widths. Zero rows are passed because only columns are set here.
void TXlsOutputDevice::SetMultiColumnWidths() {
  FExcel->BeginPage(static_cast<int32_t>(FCellColInfos.size()), 0);
  CellSetColWidths();
}

void TXlsOutputDevice::CellTakeOverTexts(TPdfTextList& ATexts) {
  ATexts.SetPageRotation(FPage->GetRotation());
  TListProcesses concat;
  concat.Include(TListProcess::lpTextConcatWords);
  ATexts.ConcatRotatedTexts(concat);
  // Sorted after the words are joined and before the pointers are taken, since CellFillMatrix
  // walks the texts in list order and expects ascending z-order.
  ATexts.SortZOrder();
  FCellTextInfos.clear();
  // Only pointers are kept, so ATexts must outlive the work on the page. A text's position in this
  // list is also the value its points carry in the matrix; reordering or removing entries makes a
  // filled matrix out of date.
  for (int32_t i = 0; i < ATexts.GetCount(); ++i) FCellTextInfos.push_back(ATexts.GetText(i));
}

bool TXlsOutputDevice::MatrixTooLarge(int64_t AWidth, int64_t AHeight) {
  // The matrix and the blur's second one hold four bytes a point each.
  if (AWidth * AHeight <= PathMatrixMaxCells) return false;
  // Multi-page mode meets a page in two passes; staying silent in the first avoids the same
  // message twice.
  if (!(GetMultiPage() && GetPassNo() == TRenderPass::rpFirstPass))
    AddDeviceMessage(TranslateFormat(u"Seite %d ist für den Zellenmodus zu groß.", {FPage->GetOutputPageNmb()}));
  return true;
}

bool TXlsOutputDevice::CellGetMatrixDimensions() {
  // Texts placed far off the page count only up to its box and a margin.
  const TPdfRect& page = FPage->GetDimRect();
  // Keeps one stray text from blowing up the matrix. On a page 595 wide a text reaching to 5000
  // counts only up to 695.
  const double limitX = std::max(page.Right, 0.0) + 100, limitY = std::max(page.Bottom, 0.0) + 100;
  double right = -1, bottom = -1;
  auto extend = [&](const TPdfRect& ARect) {
    right = std::max(right, std::min(ARect.Right, limitX));
    bottom = std::max(bottom, std::min(ARect.Bottom, limitY));
  };
  for (TPdfText* text : FCellTextInfos) extend(text->GetDimRect());
  for (const TXlsLineInfo& line : FLineInfos) extend(line.SourceRect);
  // Reset before the checks, so a page that fails them does not keep the matrix of the page
  // before.
  FCellMatrix = {};
  if (FCellTextInfos.empty() && FLineInfos.empty()) {
    if (!(GetMultiPage() && GetPassNo() == TRenderPass::rpFirstPass))
      AddDeviceMessage(u"Weder Text noch Linien auf der Seite gefunden. Evtl. leere Seite oder Graphic.");
    return false;
  }
  // The half point rounds up and the 2 leaves a margin: a right edge of 595.3 gives 596 and a
  // width of 598. The product of two such values still fits 64 bits in MatrixTooLarge.
  const int64_t width = std::max(RoundClamped(right + 0.5, 0, 1 << 30), 0) + 2;
  const int64_t height = std::max(RoundClamped(bottom + 0.5, 0, 1 << 30), 0) + 2;
  if (MatrixTooLarge(width, height)) return false;
  FCellMatrix.Width = static_cast<int32_t>(width);
  FCellMatrix.Height = static_cast<int32_t>(height);
  return true;
}

// Both ends are painted, so a rectangle collapsed to a point still leaves a mark. The matrix must
// have at least one point each way, otherwise the upper limits would be -1.
void TXlsOutputDevice::PaintRect(const TPdfRect& ARect, uint32_t AValue, bool AOnlyBackgrounds) {
  TXlsCellMatrix& m = FCellMatrix;
  const int32_t left = RoundClamped(ARect.Left, 0, m.Width - 1), right = RoundClamped(ARect.Right, 0, m.Width - 1);
  const int32_t top = RoundClamped(ARect.Top, 0, m.Height - 1), bottom = RoundClamped(ARect.Bottom, 0, m.Height - 1);
  for (int32_t x = left; x <= right; ++x)
    for (int32_t y = top; y <= bottom; ++y) {
      uint32_t& cell = m.At(x, y);
      if (!AOnlyBackgrounds || CellIsBackground(cell)) cell = AValue;
    }
}

void TXlsOutputDevice::PaintText(int32_t AIndex, bool AByHeights) {
  TPdfText& text = *FCellTextInfos[static_cast<size_t>(AIndex)];
  TPdfRect r = text.GetDimRect();
  if (TextAngle(text, FPage->GetRotation()) == 0) r.Bottom = text.FBaseLine.Y;
  // A point holds either the text's index or, with AByHeights, its rounded height: 11.6 is stored
  // as 12. Nothing in the matrix tells which, so methods that look texts up by value need a
  // filling by index.
  const uint32_t value =
      static_cast<uint32_t>(AByHeights ? RoundClamped(r.Bottom - r.Top, 0, 0xFFFF) : AIndex) & 0xFFFFu;
  // White text is painted only over a coloured background; on empty paper it could not be seen and
  // leaves no mark.
  PaintRect(TextPaintRect(text, FPage->GetRotation()), value, text.FFontInfo.FColor.RGB == 0xFFFFFF);
}

// Merges the three lists by z-order, later items painting over earlier ones, which works only
// while each list is in ascending order. At equal order a text is painted first, then a line, then
// a background.
void TXlsOutputDevice::CellFillMatrix(bool AByHeights, bool ABlur) {
  TXlsCellMatrix& m = FCellMatrix;
  m.Matrix.assign(static_cast<size_t>(m.Width) * static_cast<size_t>(m.Height), XlsMatrixEmpty);
  constexpr int32_t exhausted = 2147483647;
  size_t t = 0, l = 0, b = 0;
  for (;;) {
    const int32_t zt = t < FCellTextInfos.size() ? FCellTextInfos[t]->GetZOrder() : exhausted;
    const int32_t zl = l < FLineInfos.size() ? FLineInfos[l].ZOrder : exhausted;
    const int32_t zb = b < FBackgrounds.size() ? FBackgrounds[b].ZOrder : exhausted;
    // The end is tested by position, not by the exhausted value, because an item may carry that
    // z-order itself.
    if (t >= FCellTextInfos.size() && l >= FLineInfos.size() && b >= FBackgrounds.size()) break;
    if (t < FCellTextInfos.size() && zt <= zl && zt <= zb) {
      PaintText(static_cast<int32_t>(t++), AByHeights);
    } else if (l < FLineInfos.size() && zl <= zb) {
      const TXlsLineInfo& line = FLineInfos[l++];
      // A white line at least 0.2 wide covers what lies below it and so empties its points.
      const bool erases = line.Color == 0xFFFFFF && line.LineWidth >= 0.2;
      PaintRect(line.SourceRect, erases ? XlsMatrixEmpty : XlsMatrixLine, false);
    } else {
      const TXlsBackground& background = FBackgrounds[b++];
      // A white area is drawn in by one point on each side, so that border lines along its edge,
      // painted earlier, are not wiped out.
      TPdfRect r = background.SourceRect;
      if (background.Color == 0xFFFFFF)
        PaintRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, XlsMatrixEmpty, false);
      else
        PaintRect(r, XlsMatrixBackground | (background.Color & 0xFFFFFFu), false);
    }
  }
  // Thinning comes first, as smoothing counts single points along a line's arms. The blur comes
  // last because it treats the remaining line points as barriers and may use those set free.
  CellSkeleton();
  CellSmoothEdges();
  if (ABlur) CellTextBlur(AByHeights);
}

void TXlsOutputDevice::CellSkeleton() {
  TXlsCellMatrix& m = FCellMatrix;
  // Across each line's thickness only its middle point stays: first the rows, then the columns.
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass measures downwards and thins horizontal lines, the second measures across and
    // thins vertical ones.
    const bool down = pass == 0;
    const int32_t outer = down ? m.Height : m.Width, inner = down ? m.Width : m.Height;
    for (int32_t o = 0; o < outer; ++o)
      for (int32_t i = 0; i < inner; ++i) {
        const int32_t x = down ? i : o, y = down ? o : i;
        if (!CellIsLine(m.At(x, y))) continue;
        // Only the first point of a run is measured. The middle point kept from an earlier run has
        // an empty neighbour before it and counts as a run of 1, so it is not thinned again.
        if (down ? (y > 0 && CellIsLine(m.At(x, y - 1))) : (x > 0 && CellIsLine(m.At(x - 1, y)))) continue;
        int32_t run = 0;
        while (run < 6 && (down ? y + run < m.Height && CellIsLine(m.At(x, y + run))
                                : x + run < m.Width && CellIsLine(m.At(x + run, y))))
          ++run;
        if (run < 2 || run > 5) continue;
        for (int32_t k = 0; k < run; ++k)
          if (k != run / 2) (down ? m.At(x, y + k) : m.At(x + k, y)) = XlsMatrixEmpty;
      }
  }
}

// Removes stubs at line points. Each of the four arms is looked at two points deep; when at least
// two arms are full, an arm with just one line point is erased. On a horizontal line with a single
// point sticking up, left and right count 2, up counts 1, and that point goes. The loops stay two
// points off the border so the arms never leave the matrix.
void TXlsOutputDevice::CellSmoothEdges() {
  TXlsCellMatrix& m = FCellMatrix;
  static constexpr int32_t dx[4] = {-1, 0, 1, 0}, dy[4] = {0, -1, 0, 1};
  for (int32_t x = 2; x <= m.Width - 3; ++x)
    for (int32_t y = 2; y <= m.Height - 3; ++y) {
      if (!CellIsLine(m.At(x, y))) continue;
      int32_t count[4];
      int32_t full = 0;
      for (int d = 0; d < 4; ++d) {
        count[d] = CellIsLine(m.At(x + dx[d], y + dy[d])) + CellIsLine(m.At(x + 2 * dx[d], y + 2 * dy[d]));
        full += count[d] == 2;
      }
      if (full <= 1) continue;
      for (int d = 0; d < 4; ++d)
        if (count[d] == 1)
          for (int32_t k = 1; k <= 2; ++k)
            if (CellIsLine(m.At(x + k * dx[d], y + k * dy[d]))) m.At(x + k * dx[d], y + k * dy[d]) = XlsMatrixEmpty;
    }
}

void TXlsOutputDevice::DilateTexts() {
  TXlsCellMatrix& m = FCellMatrix;
  // The spread is collected in a second matrix while the first is only read, so a text grows by
  // one point and not again from points just added.
  std::vector<uint32_t> grown(m.Matrix.size(), XlsMatrixEmpty);
  auto at = [&m, &grown](int32_t x, int32_t y) -> uint32_t& {
    // Has to use the same point order as the matrix itself, since the result is copied back index
    // by index.
    return grown[static_cast<size_t>(x) * static_cast<size_t>(m.Height) + static_cast<size_t>(y)];
  };
  // Up, right, down, left, then the diagonals between them.
  static constexpr int32_t dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
  for (int32_t x = 1; x <= m.Width - 2; ++x)
    for (int32_t y = 1; y <= m.Height - 2; ++y) {
      const uint32_t value = m.At(x, y);
      if (!CellIsText(value)) continue;
      bool took[4];
      for (int d = 0; d < 4; ++d) {
        const uint32_t n = m.At(x + dx[d], y + dy[d]);
        took[d] = n == XlsMatrixEmpty || CellIsBackground(n) || n == XlsMatrixImage || CellIsText(n);
        at(x + dx[d], y + dy[d]) = took[d] ? value : XlsMatrixEmpty;
      }
      for (int d = 0; d < 4; ++d) {
        const int e = (d + 1) % 4;
        // A diagonal is taken only if both sides next to it were, which keeps a text from slipping
        // round the corner of a line.
        at(x + dx[d] + dx[e], y + dy[d] + dy[e]) = took[d] && took[e] ? value : XlsMatrixEmpty;
      }
    }
  for (size_t i = 0; i < grown.size(); ++i)
    if (grown[i] != XlsMatrixEmpty) m.Matrix[i] = grown[i];
}

// Closes gaps between texts on the same row. From a text's right edge it looks ahead by 30 percent
// of the text's height and fills only if another text comes before a line or picture. With height
// 10 the reach is 3: from x = 20 the points 22 to 24 are tested, and a text at 24 gets 21 to 23
// filled. Without a text ahead nothing is filled, so a text does not run out into empty space.
void TXlsOutputDevice::BlurTextsRight(bool AByHeights) {
  TXlsCellMatrix& m = FCellMatrix;
  auto open = [](uint32_t AValue) { return AValue == XlsMatrixEmpty || CellIsBackground(AValue); };
  for (int32_t y = 0; y < m.Height; ++y)
    for (int32_t x = 0; x <= m.Width - 3; ++x) {
      const uint32_t value = m.At(x, y);
      if (!CellIsText(value) || !open(m.At(x + 1, y))) continue;
      double height = value;
      if (!AByHeights) {
        if (value >= FCellTextInfos.size()) continue;
        const TPdfRect r = FCellTextInfos[value]->GetDimRect();
        height = r.Bottom - r.Top;
      }
      const int32_t reach = RoundClamped(0.3 * height, 0, 1 << 20);
      if (reach < 1) continue;
      bool textFirst = false;
      for (int32_t k = x + 2; k <= std::min(x + 1 + reach, m.Width - 1); ++k) {
        const uint32_t n = m.At(k, y);
        if (CellIsLine(n) || n == XlsMatrixImage) break;
        if (CellIsText(n)) {
          textFirst = true;
          break;
        }
      }
      if (!textFirst) continue;
      for (int32_t k = x + 1; k <= std::min(x + 1 + reach, m.Width - 1) && open(m.At(k, y)); ++k) m.At(k, y) = value;
    }
}

void TXlsOutputDevice::CellTextBlur(bool AByHeights) {
  // Growing first takes one point off each side of a gap, so the reach is measured on what is
  // left: a gap of 5 is then only 3 wide.
  DilateTexts();
  BlurTextsRight(AByHeights);
}

// Finds lines that underline text, marks those texts and drops the lines so they do not count as
// cell borders. Needs a matrix filled by index.
void TXlsOutputDevice::CellSearchUnderlinedText() {
  TXlsCellMatrix& m = FCellMatrix;
  for (int32_t y = 0; y < m.Height; ++y) {
    int32_t x = 0;
    while (x < m.Width) {
      if (!CellIsLine(m.At(x, y))) {
        ++x;
        continue;
      }
      const int32_t x1 = x;
      while (x + 1 < m.Width && CellIsLine(m.At(x + 1, y))) ++x;
      const int32_t x2 = x++;
      bool alone = true;
      int32_t covered = 0;
      for (int32_t k = x1; k <= x2 && alone; ++k) {
        // A line point directly above or below means a crossing or a border joining in, which
        // rules out an underline. It also rejects the rows of a vertical line.
        alone = !(y > 0 && CellIsLine(m.At(k, y - 1))) && !(y + 1 < m.Height && CellIsLine(m.At(k, y + 1)));
        for (int32_t r = std::max(y - 3, 0); r < y; ++r)
          if (CellIsText(m.At(k, r))) {
            ++covered;
            break;
          }
      }
      // Text must lie within the three rows above for at least 60 percent of the run: 60 columns
      // of 100.
      if (!alone || covered < 0.6 * (x2 - x1 + 1)) continue;
      // The run is matched to a recorded horizontal line with a tolerance of under 2 points,
      // because painting rounds the edges and thinning keeps only one row of a thick line.
      auto matches = [x1, x2, y](const TXlsLineInfo& ALine) {
        return ALine.LineForm == TVisualForm::vfHorzLine &&
               std::abs(RoundHalfEven(ALine.SourceRect.Top + ALine.SourceRect.Bottom) / 2.0 - y) < 2 &&
               std::abs(RoundHalfEven(ALine.SourceRect.Left) - x1) < 2 &&
               std::abs(RoundHalfEven(ALine.SourceRect.Right) - x2) < 2;
      };
      if (std::none_of(FLineInfos.begin(), FLineInfos.end(), matches)) continue;
      for (int32_t k = x1; k <= x2; ++k)
        for (int32_t r = std::max(y - 3, 0); r < y; ++r) {
          const uint32_t value = m.At(k, r);
          if (!CellIsText(value)) continue;
          if (value < FCellTextInfos.size()) FCellTextInfos[value]->FFontInfo.FFontStyles.Include(TFontStyle::fsUnderline);
          break;
        }
      // Only the list changes. The points stay lines in the matrix until it is filled again.
      FLineInfos.erase(std::remove_if(FLineInfos.begin(), FLineInfos.end(), matches), FLineInfos.end());
    }
  }
}

// Clears only points that still hold this text's index, so whatever was painted over it remains.
// Points added by the blur outside the painted rectangle are not reached.
void TXlsOutputDevice::EmptyText(int32_t AIndex) {
  TXlsCellMatrix& m = FCellMatrix;
  const TPdfRect r = TextPaintRect(*FCellTextInfos[static_cast<size_t>(AIndex)], FPage->GetRotation());
  const uint32_t value = static_cast<uint32_t>(AIndex) & 0xFFFFu;
  for (int32_t x = RoundClamped(r.Left, 0, m.Width - 1); x <= RoundClamped(r.Right, 0, m.Width - 1); ++x)
    for (int32_t y = RoundClamped(r.Top, 0, m.Height - 1); y <= RoundClamped(r.Bottom, 0, m.Height - 1); ++y)
      if (m.At(x, y) == value) m.At(x, y) = XlsMatrixEmpty;
}

// Replaces a run of texts by one horizontal line through the middle of their common height: tops
// at 700 and bottoms at 712 give 706. Colour and z-order come from the first text. ARun must not
// be empty.
void TXlsOutputDevice::AddTextLine(const std::vector<int32_t>& ARun) {
  TPdfText& first = *FCellTextInfos[static_cast<size_t>(ARun.front())];
  double top = 1e300, bottom = -1e300;
  for (int32_t index : ARun) {
    const TPdfRect r = FCellTextInfos[static_cast<size_t>(index)]->GetDimRect();
    top = std::min(top, r.Top);
    bottom = std::max(bottom, r.Bottom);
  }
  const double middle = (top + bottom) / 2;
  const TPdfRect segment{first.GetDimRect().Left, middle,
                         FCellTextInfos[static_cast<size_t>(ARun.back())]->GetDimRect().Right, middle};
  FLineInfos.push_back({TVisualForm::vfHorzLine, 1.0, first.FFontInfo.FColor.RGB, segment, first.GetZOrder()});
  for (int32_t index : ARun) EmptyText(index);
}

void TXlsOutputDevice::CellSearchTextLines() {
  TXlsCellMatrix& m = FCellMatrix;
  const auto count = static_cast<uint32_t>(FCellTextInfos.size());
  // Texts are only marked during the scan. Removing them at once would shift the indexes that the
  // matrix points still refer to.
  std::vector<bool> removed(FCellTextInfos.size(), false);
  std::vector<int32_t> run;
  // Codes for kind: 0 outside a text, 1 some other single character, 2 a full stop, 3 a hyphen, 4
  // an underscore. From 2 upwards a run is collected.
  int32_t kind = 0, gap = 0;
  uint32_t previous = XlsMatrixEmpty;
  for (int32_t y = 0; y < m.Height; ++y)
    for (int32_t x = 0; x < m.Width; ++x) {
      const uint32_t value = m.At(x, y);
      const int32_t before = kind;
      const bool text = CellIsText(value) && value < count;
      const bool fresh = text && value != previous;
      if (text) {
        gap = 0;
        const TPdfText& item = *FCellTextInfos[value];
        if (fresh && item.FText.size() == 1 && TextAngle(item, FPage->GetRotation()) == 0)
          kind = IsSingleChar(item, u'-') ? 3 : IsSingleChar(item, u'.') ? 2 : IsSingleChar(item, u'_') ? 4 : 1;
      } else if (kind != 0 && ++gap >= 2) {
        // One point without text between two characters keeps the run going, the second ends it.
        kind = 0;
      }
      previous = value;
      const bool leader = kind >= 2;
      if (kind == before) {
        // A character spans several points and rows, so it can turn up as fresh more than once;
        // the search in the run keeps it from being counted twice.
        if (fresh && leader && std::find(run.begin(), run.end(), static_cast<int32_t>(value)) == run.end())
          run.push_back(static_cast<int32_t>(value));
        continue;
      }
      // Dots that lead straight into another single character stay text, while hyphens and
      // underscores become a line whatever follows.
      const bool dots = before == 2 && kind != 1, dashes = before == 3 || before == 4;
      if (run.size() >= 5 && (dots || dashes)) {
        // Four characters stay text, five become a line. Their points are emptied here, so the
        // rows below do not find the same run again.
        AddTextLine(run);
        for (int32_t index : run) removed[static_cast<size_t>(index)] = true;
      }
      run.clear();
      if (leader && text) run.push_back(static_cast<int32_t>(value));
    }
  std::vector<TPdfText*> kept;
  for (size_t i = 0; i < FCellTextInfos.size(); ++i)
    if (!removed[i]) kept.push_back(FCellTextInfos[i]);
  // The indexes shift here, so the matrix must be filled again before its values are used to look
  // up texts.
  FCellTextInfos = std::move(kept);
}

}  // namespace vl::excel
