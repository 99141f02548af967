// Cell mode: grid columns and rows from the matrix's rules and texts and the main section layout, and
// the mapping of matrix positions onto them.
#include <algorithm>
#include <climits>
#include <set>

#include "XlsOutputDevice.h"
#include "graphic/Graphic.Text.h"

namespace vl::excel {

namespace {

// Largest int32_t, used two ways: as the position of a rule or text that has run out, so it sorts
// behind all real ones, and as the starting distance in the searches for a nearest column or row.
constexpr int32_t Exhausted = 2147483647;

// A row boundary being collected. Start + Extent is the last matrix row covered, not one past it,
// and a rule has Extent 0.
struct TRowPosition {
  int32_t Start = 0, Extent = 0;
  TXlsCellRowType Type = TXlsCellRowType::crtLine;
};

// Both bounds belong to the column, so the third value is one less than the number of points
// across: 0 for a rule one point wide.
void AddColumn(std::vector<TXlsCellColInfo>& AColumns, int32_t ALeft, int32_t ARight, TXlsCellColType AType) {
  AColumns.push_back({ALeft, ARight, ARight - ALeft, AType});
}

// Merges a row entry into the sorted positions, or inserts it.
void AddRowPosition(std::vector<TRowPosition>& APositions, const TRowPosition& AEntry, int32_t ATolerance) {
  // APositions stays sorted by Start: later code takes the following element as the next row down
  // and back() as the lowest one.
  const int32_t p = AEntry.Start;
  size_t match = APositions.size();
  for (size_t i = 0; i < APositions.size(); ++i) {
    const int32_t q = APositions[i].Start;
    // An entry starting above the first position is not merged with that position, even within the
    // tolerance. With 10 as the sole position and a tolerance of 3, an entry at 8 becomes a row of
    // its own, while one at 12 merges.
    if (i == 0 && p < q) continue;
    if (std::abs(q - p) <= ATolerance) {
      match = i;
      break;
    }
  }
  if (match == APositions.size()) {
    auto at = std::find_if(APositions.begin(), APositions.end(), [p](const TRowPosition& R) { return R.Start > p; });
    APositions.insert(at, AEntry);
    return;
  }
  TRowPosition& q = APositions[match];
  // Two text rows alone can widen each other. When a rule is involved on either side, the existing
  // position stands unchanged and the entry is dropped, so a text row starting close to a rule
  // begins at that rule.
  if (AEntry.Type != TXlsCellRowType::crtTextRow || q.Type != TXlsCellRowType::crtTextRow) return;
  const int32_t oldStart = q.Start, oldEnd = q.Start + q.Extent;
  if (p < q.Start) {
    int32_t start = p;
    // Upward growth stops one row below the end of the position before. A row 100 to 110 that
    // meets an entry starting at 94, while the row above ends at 95, moves its start to 96 and its
    // extent from 10 to 14.
    if (match > 0) start = std::max(start, APositions[match - 1].Start + APositions[match - 1].Extent + 1);
    // The bound just taken from the row above may lie below the current start. The start then
    // stays where it is, since this step may move it up but not down.
    start = std::min(start, q.Start);
    q.Extent += q.Start - start;
    q.Start = start;
  }
  const int32_t end = p + AEntry.Extent;
  if (end > oldEnd) {
    const int32_t limit = match + 1 < APositions.size() ? APositions[match + 1].Start - 1 : end;
    q.Extent = std::min(end, limit) - oldStart;
  }
}

}  // namespace

// Runs the whole cell search for one matrix, and the order matters. Sections are cut from the
// refilled matrix, columns need the rules and the main section, text rows are checked against the
// rule rows already found, and the destination lookups need the final columns and rows. Without
// matrix dimensions the three cleared lists stay empty.
void TXlsOutputDevice::CellSearchCells() {
  FCellColInfos.clear();
  FCellRowInfos.clear();
  FCellInfos.clear();
  if (!CellGetMatrixDimensions()) return;
  try {
    CellFillMatrix(false, false);
    CellSearchUnderlinedText();
    CellSearchTextLines();
    CellFillMatrix(true, true);
    CellGetSections();
    CellSearchLines();
    // In multi-page mode the columns come from FMultiMainSectionDef and replace the column entries
    // CellSearchLines has just added. The rule rows from that search are kept in both modes.
    if (FMode == TXlsMode::xmMultiPage)
      MultiCopyColumnsToCell();
    else
      CellCalcColumns();
    CellSearchTextRows();
    CellCalcRows();
    CellGetDestSections();
    CellGetDestCells();
    CellReduceRows();
  } catch (...) {
    // The matrix is released on failure as well as on success, and the exception goes on to the
    // caller.
    FCellMatrix = {};
    throw;
  }
  FCellMatrix = {};
}

// The first half of CellSearchCells, up to the sections. CellGetSections appends to
// FCellSectionDefs and nothing here clears that list, so the sections of successive calls add up.
void TXlsOutputDevice::MultiPassOneSearchColumns() {
  if (!CellGetMatrixDimensions()) return;
  CellFillMatrix(false, false);
  CellSearchUnderlinedText();
  CellSearchTextLines();
  CellFillMatrix(true, true);
  CellGetSections();
  FCellMatrix = {};
}

void TXlsOutputDevice::MultiCopyColumnsToCell() {
  FCellColInfos.clear();
  for (const TXlsCellColumnDef& column : FMultiMainSectionDef) {
    // A column without a found alignment (xhaNone) becomes a left-aligned one.
    const TXlsCellColType type = column.HorzAlign == TXlsHorzAlign::xhaCenter  ? TXlsCellColType::cctTextColCenter
                                 : column.HorzAlign == TXlsHorzAlign::xhaRight ? TXlsCellColType::cctTextColRight
                                                                                : TXlsCellColType::cctTextColLeft;
    AddColumn(FCellColInfos, column.SourceLeft, column.SourceRight, type);
  }
}

// Collects rule candidates: 6 line points in a row down a matrix column, or 10 along a matrix row.
// The scan stops once the run is long enough, so the test after the loop sees the full run. A rule
// three points thick gives three entries, which CellCalcColumns and AddRowPosition later bring
// together.
void TXlsOutputDevice::CellSearchLines() {
  const TXlsCellMatrix& m = FCellMatrix;
  for (int32_t x = 0; x < m.Width; ++x) {
    int32_t run = 0;
    for (int32_t y = 0; y < m.Height && run < 6; ++y) run = CellIsLine(m.At(x, y)) ? run + 1 : 0;
    if (run >= 6) AddColumn(FCellColInfos, x, x, TXlsCellColType::cctLine);
  }
  for (int32_t y = 0; y < m.Height; ++y) {
    int32_t run = 0;
    for (int32_t x = 0; x < m.Width && run < 10; ++x) run = CellIsLine(m.At(x, y)) ? run + 1 : 0;
    if (run >= 10) FCellRowInfos.push_back({y, y, 0, TXlsCellRowType::crtLine});
  }
}

// Builds the final columns by walking two sorted sequences from left to right, the vertical rules
// and the text columns of the first main section. Rules at 10, 100 and 200 with one text at 20 to
// 60 give a text column 10 to 99 and an empty column 100 to 199, whose right edge finally becomes
// 200.
void TXlsOutputDevice::CellCalcColumns() {
  std::vector<int32_t> lines;
  int32_t smallest = Exhausted, largest = -1;
  for (const TXlsCellColInfo& entry : FCellColInfos) {
    if (entry.ColType != TXlsCellColType::cctLine) continue;
    const int32_t x = entry.SourceLeft;
    smallest = std::min(smallest, x);
    largest = std::max(largest, x);
    // Rules within 4 points of one already kept count as the same rule, and the one met first
    // gives the position.
    if (std::any_of(lines.begin(), lines.end(), [x](int32_t L) { return std::abs(L - x) <= 4; })) continue;
    lines.insert(std::upper_bound(lines.begin(), lines.end(), x), x);
  }
  if (!lines.empty()) {
    // The outer rules are set to the outermost points seen, so a thick frame lies inside the grid.
    // Entries at 10, 11, 200, 201 and 202 leave 10 and 202.
    lines.front() = smallest;
    lines.back() = largest;
  }
  std::vector<TXlsCellColumnDef> texts;
  if (!FCellMainSections.empty()) texts = FCellSectionDefs[static_cast<size_t>(FCellMainSections.front())].ColumnDefs;
  std::vector<TXlsCellColInfo> columns;
  size_t i = 0, j = 0;
  auto lineAt = [&lines](size_t K) { return K < lines.size() ? lines[K] : Exhausted; };
  int32_t L = lineAt(0);
  int32_t T1 = j < texts.size() ? texts[j].SourceLeft : Exhausted;
  // L is the next rule and T1 the left edge of what remains of the current text column. Each pass
  // emits a column or advances one of the two.
  while (L != Exhausted || T1 != Exhausted) {
    const int32_t T2 = j < texts.size() ? texts[j].SourceRight : Exhausted;
    if (L <= T1) {
      const int32_t next = lineAt(i + 1);
      // The last rule opens no column once the texts have run out; it merely closes the one before
      // it.
      if (next == Exhausted && T1 == Exhausted) break;
      // With text ahead of the next rule, the text column is pulled left to start at the current
      // rule. Without it, the space between the two rules becomes an empty column of type cctLine.
      if (T1 < next)
        T1 = L;
      else
        AddColumn(columns, L, next - 1, TXlsCellColType::cctLine);
      L = next;
      ++i;
    } else if (L < T2) {
      // The rule cuts through the text column: the part before it is emitted and the rest starts
      // at the rule. The next pass finds L equal to T1 and moves on to the following rule.
      AddColumn(columns, T1, L - 1, TXlsCellColType::cctTextColLeft);
      T1 = L;
    } else {
      const bool more = j + 1 < texts.size();
      int32_t nextT1 = more ? texts[j + 1].SourceLeft : Exhausted;
      if (L == Exhausted && !more) {
        AddColumn(columns, T1, T2, TXlsCellColType::cctTextColRight);
        break;
      }
      // This can hold only when there is a further text column, because nextT1 is Exhausted
      // otherwise. That makes the access to texts[j + 1] below valid.
      if (nextT1 < L) {
        const TXlsHorzAlign align = texts[j].HorzAlign, nextAlign = texts[j + 1].HorzAlign;
        if (align == TXlsHorzAlign::xhaRight) {
          AddColumn(columns, T1, T2, TXlsCellColType::cctTextColRight);
          // Right-aligned text keeps its right edge as the column's edge, so the gap behind it
          // goes to the next column.
          nextT1 = T2 + 1;
        } else {
          const bool middle = nextAlign == TXlsHorzAlign::xhaCenter || nextAlign == TXlsHorzAlign::xhaRight;
          // When the next column is centred or right-aligned, the gap is halved between the two. A
          // text ending at 60 with the next starting at 80 gives m = 70, so this column ends at 69
          // and the next starts at 70. Before a column of another alignment, the whole gap stays
          // with this one.
          const int32_t m = T2 + (nextT1 - T2) / 2;
          const TXlsCellColType type =
              align == TXlsHorzAlign::xhaCenter ? TXlsCellColType::cctTextColCenter : TXlsCellColType::cctTextColLeft;
          AddColumn(columns, T1, middle ? m - 1 : nextT1 - 1, type);
          if (middle) nextT1 = m;
        }
      } else {
        // Up to just before the rule.
        AddColumn(columns, T1, L - 1, TXlsCellColType::cctTextColLeft);
      }
      ++j;
      T1 = nextT1;
    }
  }
  // Columns end one point before the next rule. The last has no successor, so it takes in its
  // closing point.
  if (!columns.empty()) columns.back().SourceRight += 1;
  FCellColInfos = std::move(columns);
}

// Adds a row candidate for each text with a top and bottom not yet known. The rectangle is first
// cut by 2 at both ends, then grown again over the text points actually found in the matrix.
void TXlsOutputDevice::CellSearchTextRows() {
  const TXlsCellMatrix& m = FCellMatrix;
  std::set<std::pair<int32_t, int32_t>> known;
  for (const TXlsCellRowInfo& row : FCellRowInfos) known.insert({row.SourceTop, row.SourceBottom});
  for (TPdfText* text : FCellTextInfos) {
    const TPdfRect r = text->GetDimRect();
    const int32_t limit = std::max(m.Height - 1, 0);
    int32_t top = RoundClamped(r.Top + 2, 0, limit);
    int32_t bottom = RoundClamped(r.Bottom - 2, 0, limit);
    // The growth follows the vertical line through the middle of the text. The wide limits keep an
    // x outside the matrix outside, so the range test below rejects it instead of probing the
    // matrix edge; such a text keeps its unextended rows.
    const int32_t x = RoundClamped(r.Right - (r.Right - r.Left) / 2, -(1 << 30), 1 << 30);
    if (x >= 0 && x < m.Width) {
      while (top > 0 && CellIsText(m.At(x, top - 1))) --top;
      while (bottom + 1 < m.Height && CellIsText(m.At(x, bottom + 1))) ++bottom;
    }
    if (known.insert({top, bottom}).second) FCellRowInfos.push_back({top, bottom, 0, TXlsCellRowType::crtTextRow});
  }
}

// Turns the rule and text row candidates into rows that join without gaps. Rules at 50 and 80 with
// a text row starting at 62 give the rows 50 to 61 and 62 to 80, with heights 11 and 18.
void TXlsOutputDevice::CellCalcRows() {
  if (FCellRowInfos.empty()) return;
  std::vector<TRowPosition> positions;
  // Rules go in first, with the smaller tolerance. Text rows starting within 6 of a rule are then
  // absorbed by it rather than the reverse.
  for (const TXlsCellRowInfo& row : FCellRowInfos)
    if (row.RowType == TXlsCellRowType::crtLine) AddRowPosition(positions, {row.SourceTop, 0, row.RowType}, 3);
  int32_t largestBottom = INT32_MIN;
  for (const TXlsCellRowInfo& row : FCellRowInfos) {
    largestBottom = std::max(largestBottom, row.SourceBottom);
    if (row.RowType == TXlsCellRowType::crtTextRow)
      AddRowPosition(positions, {row.SourceTop, row.SourceBottom - row.SourceTop, row.RowType}, 6);
  }
  // Closes the grid under the lowest entry, so a last text row gets an end. The list has at least
  // one position here, since the candidates are rules or text rows and the empty case has
  // returned.
  if (largestBottom > positions.back().Start) positions.push_back({largestBottom, 0, TXlsCellRowType::crtLine});
  std::vector<TXlsCellRowInfo> rows;
  for (size_t i = 0; i < positions.size(); ++i) {
    const TRowPosition& p = positions[i];
    // A row runs to just before the next position. A rule in last place adds no row, as it is the
    // lower edge of the one above.
    if (i + 1 < positions.size())
      rows.push_back({p.Start, positions[i + 1].Start - 1, 0, TXlsCellRowType::crtLine});
    else if (p.Type == TXlsCellRowType::crtTextRow)
      rows.push_back({p.Start, p.Start + p.Extent, 0, TXlsCellRowType::crtLine});
  }
  if (!rows.empty()) rows.back().SourceBottom += 1;
  // Heights are set after the last bottom has been moved, so they include that change.
  for (TXlsCellRowInfo& row : rows) row.Height = row.SourceBottom - row.SourceTop;
  FCellRowInfos = std::move(rows);
}

// Finds the grid column where a span from X to X2 starts. The result is -1 without columns and the
// column count, one past the last index, for a span beyond the right edge, so callers must be
// ready for both.
int32_t TXlsOutputDevice::CellGetDestLeftCol(int32_t X, int32_t X2) const {
  const auto n = static_cast<int32_t>(FCellColInfos.size());
  if (n == 0) return -1;
  auto left = [this](int32_t K) { return FCellColInfos[static_cast<size_t>(K)].SourceLeft; };
  int32_t candidate = -1, distance = Exhausted, k = 0;
  while (k < n && left(k) <= X && X - left(k) < distance) {
    candidate = k;
    distance = X - left(k);
    ++k;
  }
  // The next column, starting inside the span, wins if its edge is nearer to X or if the span lies
  // mostly within it. With columns starting at 0 and 100, a span 95 to 130 goes to the second for
  // the first reason, and 40 to 200 for the second, as 60 points lie before the edge and 100 after
  // it.
  if (k < n && left(k) < X2 && (left(k) - X < distance || left(k) - X < X2 - left(k))) {
    candidate = k;
    distance = std::abs(left(k) - X);
  }
  if (candidate < 0 && X < left(n - 1)) {
    candidate = 0;
    distance = std::abs(left(0) - X);
  }
  const int32_t lastRight = FCellColInfos.back().SourceRight;
  // With a last column from 100 to 150, X = 160 is 10 from its right edge but 60 from its left, so
  // the span starts behind the grid.
  if (X >= lastRight && X - lastRight < distance) return n;
  return candidate;
}

int32_t TXlsOutputDevice::CellGetDestRightCol(int32_t X) const {
  const auto n = static_cast<int32_t>(FCellColInfos.size());
  if (n == 0) return -1;
  int32_t best = -1, distance = Exhausted;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t d = FCellColInfos[static_cast<size_t>(k)].SourceRight - X;
    // Takes the nearest right edge at or beyond X; on a tie the later column wins. An X past all
    // edges falls back to the last column, so unlike the left lookup this one does not return the
    // column count.
    if (d >= 0 && d <= distance) {
      best = k;
      distance = d;
    }
  }
  return best < 0 ? n - 1 : best;
}

// By default of the measure, a row must start at or above Y; with ANearest, rows below count too.
// For tops 0, 50 and 100, Y = 95 gives the second row without ANearest and the third with it. A Y
// nearer to the grid's lower edge than to the chosen top, and at or below that edge, gives the row
// count.
int32_t TXlsOutputDevice::CellGetDestTopRow(int32_t Y, bool ANearest) const {
  const auto n = static_cast<int32_t>(FCellRowInfos.size());
  if (n == 0) return -1;
  int32_t best = -1, distance = Exhausted;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t d = Y - FCellRowInfos[static_cast<size_t>(k)].SourceTop;
    const int32_t measure = ANearest ? std::abs(d) : d;
    if (measure >= 0 && measure < distance) {
      best = k;
      distance = measure;
    }
  }
  const int32_t lastBottom = FCellRowInfos.back().SourceBottom;
  if (Y >= lastBottom && Y - lastBottom < distance) return n;
  // Above the first row, as a rule that starts a point above the text rows: the first row.
  return best < 0 ? 0 : best;
}

// Takes the nearest row bottom at or below Y, or on either side with ANearest. There is no
// fallback as in the top lookup: a Y under the last row without ANearest, or an empty grid, gives
// -1.
int32_t TXlsOutputDevice::CellGetDestBottomRow(int32_t Y, bool ANearest) const {
  int32_t best = -1, distance = Exhausted;
  for (size_t k = 0; k < FCellRowInfos.size(); ++k) {
    const int32_t d = FCellRowInfos[k].SourceBottom - Y;
    const int32_t measure = ANearest ? std::abs(d) : d;
    if (measure >= 0 && measure < distance) {
      best = static_cast<int32_t>(k);
      distance = measure;
    }
  }
  return best;
}

int32_t TXlsOutputDevice::MainColumnCount() const {
  if (!FCellMainSections.empty()) return FCellSectionDefs[static_cast<size_t>(FCellMainSections.front())].ColCount();
  return static_cast<int32_t>(FMultiMainSectionDef.size());
}

// Translates the source bounds of the sections and their columns into grid indices, so it has to
// run once the columns and rows are final.
void TXlsOutputDevice::CellGetDestSections() {
  const TXlsCellMatrix& m = FCellMatrix;
  const int32_t mainColumns = MainColumnCount();
  for (TXlsCellSectionDef& section : FCellSectionDefs) {
    section.DestTop = CellGetDestTopRow(section.SourceTop);
    section.DestBottom = CellGetDestBottomRow(section.SourceBottom);
    if (section.ColCount() == 1) {
      TXlsCellColumnDef& column = section.ColumnDefs.front();
      int32_t spanLeft = column.SourceLeft, spanRight = column.SourceRight;
      // A single column framed on both sides would cover the whole frame. Its span is narrowed to
      // the points where text actually stands, and a frame without text keeps its full width.
      if (column.IsBorderedLeft && column.IsBorderedRight) {
        int32_t first = -1, last = -1;
        for (int32_t x = std::max(column.SourceLeft, 0); x <= std::min(column.SourceRight, m.Width - 1); ++x)
          for (int32_t y = std::max(section.SourceTop, 0); y <= std::min(section.SourceBottom, m.Height - 1); ++y)
            if (CellIsText(m.At(x, y))) {
              if (first < 0) first = x;
              last = x;
              break;
            }
        if (first >= 0) {
          spanLeft = first;
          spanRight = last;
        }
      }
      column.DestLeft = CellGetDestLeftCol(spanLeft, spanRight);
      column.DestRight = CellGetDestRightCol(spanRight);
      continue;
    }
    // Neighbouring columns may meet in one grid column if the section has at least as many columns
    // as the main layout or covers fewer than 17 grid rows. Otherwise a column is pushed to start
    // after the one before it.
    const bool shareBoundary =
        section.ColCount() >= mainColumns || section.DestBottom - section.DestTop + 1 < 17;
    int32_t previousRight = -1;
    for (TXlsCellColumnDef& column : section.ColumnDefs) {
      int32_t left = CellGetDestLeftCol(column.SourceLeft, column.SourceRight);
      const int32_t right = CellGetDestRightCol(column.SourceRight);
      left = std::max(left, shareBoundary ? previousRight : previousRight + 1);
      // The right column limits the push, so a column does not start after its end. With
      // previousRight and right both 2, the pushed start 3 goes back to 2 and the grid column is
      // shared after all.
      column.DestLeft = std::min(left, right);
      column.DestRight = right;
      previousRight = right;
    }
  }
}

// Looks up source positions, with bounds inclusive. The first section covering Y decides; if X
// falls between its columns, the section is still returned with AColumn at -1.
int32_t TXlsOutputDevice::CellGetSectionByPosition(int32_t X, int32_t Y, int32_t& AColumn) const {
  AColumn = -1;
  for (size_t s = 0; s < FCellSectionDefs.size(); ++s) {
    const TXlsCellSectionDef& section = FCellSectionDefs[s];
    if (Y < section.SourceTop || Y > section.SourceBottom) continue;
    for (size_t c = 0; c < section.ColumnDefs.size(); ++c)
      if (X >= section.ColumnDefs[c].SourceLeft && X <= section.ColumnDefs[c].SourceRight) {
        AColumn = static_cast<int32_t>(c);
        break;
      }
    return static_cast<int32_t>(s);
  }
  return -1;
}

}  // namespace vl::excel
