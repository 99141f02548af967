// Cell mode: the page cut into horizontal sections of like column layout, the main layout, and the
// alignments found in the matrix.
#include <algorithm>
#include <climits>

#include "XlsOutputDevice.h"

namespace vl::excel {

namespace {

// Row classes NextRow can look for. A row is rcEmpty when it has no text, so a rule row without
// text counts as empty as well as rcLine.
enum TRowClass { rcText, rcEmpty, rcLine };

// Smaller of two row numbers where a negative one means "not found": -1 and 7 give 7, and two
// missing ones give -1.
int32_t ValidMin(int32_t A, int32_t B) {
  if (A < 0) return B < 0 ? -1 : B;
  if (B < 0) return A;
  return std::min(A, B);
}

bool Overlap(const TXlsCellColumnDef& A, const TXlsCellColumnDef& B) {
  // Bounds are inclusive, so columns sharing a single point overlap.
  return A.SourceLeft <= B.SourceRight && B.SourceLeft <= A.SourceRight;
}

// No column of A overlaps two or more columns of B.
bool OverlapsOneAtMost(const TXlsCellSectionDef& A, const TXlsCellSectionDef& B) {
  for (const TXlsCellColumnDef& a : A.ColumnDefs) {
    int32_t count = 0;
    for (const TXlsCellColumnDef& b : B.ColumnDefs) count += Overlap(a, b);
    if (count >= 2) return false;
  }
  return true;
}

bool IsBordered(const TXlsCellSectionDef& S) {
  return !S.ColumnDefs.empty() && S.ColumnDefs.front().IsBorderedLeft && S.ColumnDefs.back().IsBorderedRight;
}

// True for a rule between two columns; the outer edges, which IsBordered checks, are left out.
bool HasInnerBorder(const TXlsCellSectionDef& S) {
  for (size_t i = 0; i < S.ColumnDefs.size(); ++i) {
    if (i > 0 && S.ColumnDefs[i].IsBorderedLeft) return true;
    if (i + 1 < S.ColumnDefs.size() && S.ColumnDefs[i].IsBorderedRight) return true;
  }
  return false;
}

// Two layouts are alike if they have the same number of columns and no column reaches into the
// neighbours of its counterpart. The edges themselves may differ: 10 to 40 and 60 to 90 match 15
// to 55 and 58 to 95. Touching edges are allowed, and two sections without columns are alike.
bool EqualSections(const TXlsCellSectionDef& A, const TXlsCellSectionDef& B) {
  if (A.ColCount() != B.ColCount()) return false;
  const auto& a = A.ColumnDefs;
  const auto& b = B.ColumnDefs;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i > 0 && (a[i].SourceLeft < b[i - 1].SourceRight || b[i].SourceLeft < a[i - 1].SourceRight)) return false;
    if (i + 1 < a.size() && (a[i].SourceRight > b[i + 1].SourceLeft || b[i].SourceRight > a[i + 1].SourceLeft))
      return false;
  }
  return true;
}

// Range of the values added. It starts with Min above Max, which marks it as empty, and an empty
// range equals nothing, not even another empty one.
struct TExtent {
  int32_t Min = INT32_MAX, Max = INT32_MIN;
  bool Empty() const { return Min > Max; }
  void Add(int32_t A) {
    Min = std::min(Min, A);
    Max = std::max(Max, A);
  }
  bool Same(const TExtent& O) const { return !Empty() && !O.Empty() && Min == O.Min && Max == O.Max; }
};

// The one measure of left, centre and right that holds, or none.
TXlsHorzAlign OnlyOne(bool L, bool C, bool R) {
  if (L + C + R != 1) return TXlsHorzAlign::xhaNone;
  return L ? TXlsHorzAlign::xhaLeft : C ? TXlsHorzAlign::xhaCenter : TXlsHorzAlign::xhaRight;
}

}  // namespace

// The two row tables are filled by CellGetSections for the current matrix and have one flag per
// matrix row, so Y must lie between 0 and Height - 1.
bool TXlsOutputDevice::RowHasText(int32_t Y) const { return FMatrixRowText[static_cast<size_t>(Y)]; }
bool TXlsOutputDevice::RowIsLine(int32_t Y) const { return FMatrixRowLine[static_cast<size_t>(Y)]; }

int32_t TXlsOutputDevice::NextRow(int32_t AStart, int32_t AClass) const {
  // A negative start is taken as row 0, and a start past the last row finds nothing and gives -1.
  for (int32_t y = std::max(AStart, 0); y < FCellMatrix.Height; ++y) {
    const bool hit = AClass == rcText ? RowHasText(y) : AClass == rcLine ? RowIsLine(y) : !RowHasText(y);
    if (hit) return y;
  }
  return -1;
}

// Finds the next band at or after AStart: either a run of text rows, or a rule with what follows
// it. On success ABottom is at least ATop, which lets the caller go on from ABottom + 1 without
// standing still. When neither text nor rule is left it returns false and ABottom is not set.
bool TXlsOutputDevice::CellGetNextSection(int32_t AStart, int32_t& ATop, int32_t& ABottom) const {
  const int32_t lastRow = FCellMatrix.Height - 1;
  // A section running to the matrix's end ends at its last row.
  auto toEnd = [lastRow](int32_t ABottomRow) { return ABottomRow < 0 ? lastRow : ABottomRow; };
  const int32_t line = NextRow(AStart, rcLine);
  ATop = ValidMin(NextRow(AStart, rcText), line);
  if (ATop < 0) return false;
  // Last row of the text starting at AFrom: the row before the next rule or empty row, whichever
  // comes first.
  auto textBand = [this, &toEnd](int32_t AFrom) {
    const int32_t l = NextRow(AFrom, rcLine), e = NextRow(AFrom, rcEmpty);
    return toEnd(ValidMin(l < 0 ? -1 : l - 1, e < 0 ? -1 : e - 1));
  };
  // A row that is both text and rule takes the rule path below, since ATop then equals line.
  if (ATop != line) {
    ABottom = textBand(ATop + 1);
    return true;
  }
  const int32_t t = NextRow(ATop + 1, rcText);
  int32_t l = NextRow(ATop + 1, rcLine);
  // A rule directly under the first is taken as the same rule's thickness, so the search for the
  // next rule skips that row.
  if (l == ATop + 1) l = NextRow(ATop + 2, rcLine);
  // The band reaches down to just before the next text or rule. With a rule at 10 and text in rows
  // 14 to 20 this gives 13, and as text follows at 14, the band is extended to 20. Had a second
  // rule stood at 12, the band would be 10 and 11, the space between the rules.
  ABottom = ValidMin(t < 0 ? -1 : t - 1, l < 0 ? -1 : l - 1);
  // Nothing follows the rule, so both searches gave -1 and the rule is a section by itself.
  if (ABottom < ATop)
    ABottom = ATop;
  else if (t == ABottom + 1)
    ABottom = textBand(ABottom + 1);
  return true;
}

// Cuts a band into columns by classing each x as a rule (2), text (1) or empty (0) and acting
// where the class changes. A rule at 10, text at 20 to 40 and a rule at 60 give one column from 10
// to 59 with borders on both sides; the column opened at 60 is dropped for want of a right edge.
std::vector<TXlsCellColumnDef> TXlsOutputDevice::CellColumnDefs(int32_t ATop, int32_t ABottom) const {
  const TXlsCellMatrix& m = FCellMatrix;
  std::vector<TXlsCellColumnDef> columns;
  bool closed = true;  // the last opened column has a right edge
  auto openAt = [&columns, &closed](int32_t X, bool ABordered) {
    columns.push_back({X, X, 0, 0, TXlsHorzAlign::xhaNone, ABordered, false});
    closed = false;
  };
  // A later close moves the right edge of the last opened column again: a rule after the text.
  auto closeAt = [&columns, &closed](int32_t X, bool ABordered) {
    if (columns.empty()) return;
    columns.back().SourceRight = X;
    columns.back().IsBorderedRight = ABordered;
    closed = true;
  };
  int32_t before = 0, previous = 0;
  for (int32_t x = 0; x < m.Width; ++x) {
    int32_t lines = 0, texts = 0;
    ColumnCounts(x, ATop, ABottom, lines, texts);
    // A rule has to cover the full height of the band. One that covers part of it counts as text
    // where text points occur, and otherwise as empty.
    const int32_t type = lines == ABottom - ATop + 1 ? 2 : texts > 0 ? 1 : 0;
    if (type == previous) continue;
    // Text after a rule and a gap opens nothing, since the rule has already opened the column that
    // holds it.
    if (previous == 0 && type == 1 && before != 2) openAt(x, false);
    if (previous == 1 && type == 0) closeAt(x - 1, false);
    // A rule after a gap moves the right edge of the last column up to it. The test on before
    // leaves out the first rule with nothing to its left. The close comes ahead of the open below,
    // because both work on the last column in the list.
    if (type == 2 && (previous == 1 || (previous == 0 && before != 0))) closeAt(x - 1, true);
    if (type == 2 && previous != 2) openAt(x, true);
    // before is the class preceding previous, with repeats skipped, so a gap of any width still
    // tells what stood in front of it.
    before = previous;
    previous = type;
  }
  // A column opened at a line and never closed runs into nothing.
  if (!closed) columns.pop_back();
  return columns;
}

// Counts line and text points at X from row ATop to ABottom inclusive. While CellGetSections runs,
// two table reads per count suffice; once it has cleared the tables the size test fails and the
// points are counted directly. The test compares sizes alone, so the tables must belong to the
// current matrix.
void TXlsOutputDevice::ColumnCounts(int32_t X, int32_t ATop, int32_t ABottom, int32_t& ALines, int32_t& ATexts) const {
  const TXlsCellMatrix& m = FCellMatrix;
  const size_t stride = static_cast<size_t>(m.Height) + 1;
  if (FColumnLines.size() == static_cast<size_t>(m.Width) * stride) {
    const size_t at = static_cast<size_t>(X) * stride;
    ALines = FColumnLines[at + static_cast<size_t>(ABottom) + 1] - FColumnLines[at + static_cast<size_t>(ATop)];
    ATexts = FColumnTexts[at + static_cast<size_t>(ABottom) + 1] - FColumnTexts[at + static_cast<size_t>(ATop)];
    return;
  }
  ALines = ATexts = 0;
  for (int32_t y = ATop; y <= ABottom; ++y) {
    ALines += CellIsLine(m.At(X, y));
    ATexts += CellIsText(m.At(X, y));
  }
}

// Builds running totals with Height + 1 entries per column, the first being 0. With line points in
// rows 1 and 2 of 4, a column holds 0, 0, 1, 2, 2, and rows 1 to 2 come to entry 3 minus entry 1,
// which is 2.
void TXlsOutputDevice::CountColumns() {
  const TXlsCellMatrix& m = FCellMatrix;
  const size_t stride = static_cast<size_t>(m.Height) + 1;
  FColumnLines.assign(static_cast<size_t>(m.Width) * stride, 0);
  FColumnTexts.assign(FColumnLines.size(), 0);
  for (int32_t x = 0; x < m.Width; ++x)
    for (int32_t y = 0; y < m.Height; ++y) {
      const size_t at = static_cast<size_t>(x) * stride + static_cast<size_t>(y);
      FColumnLines[at + 1] = FColumnLines[at] + CellIsLine(m.At(x, y));
      FColumnTexts[at + 1] = FColumnTexts[at] + CellIsText(m.At(x, y));
    }
}

// True if a rule covers the whole band at X; an X outside the matrix counts as no rule.
bool TXlsOutputDevice::LineOverBand(int32_t X, int32_t ATop, int32_t ABottom) const {
  if (X < 0 || X >= FCellMatrix.Width) return false;
  int32_t lines = 0, texts = 0;
  ColumnCounts(X, ATop, ABottom, lines, texts);
  return lines == ABottom - ATop + 1;
}

bool TXlsOutputDevice::ExistsVertLinesInSection(const TXlsCellSectionDef& ASection) const {
  if (ASection.ColumnDefs.empty()) return false;
  for (int32_t x = ASection.ColumnDefs.front().SourceLeft; x <= ASection.ColumnDefs.back().SourceLeft; ++x) {
    int32_t lines = 0, texts = 0;
    ColumnCounts(x, ASection.SourceTop, ASection.SourceBottom, lines, texts);
    // A run of 6 needs at least 6 line points, so the cheap count spares most positions the
    // point-by-point scan.
    if (lines < 6) continue;
    int32_t run = 0;
    for (int32_t y = ASection.SourceTop; y <= ASection.SourceBottom; ++y) {
      run = CellIsLine(FCellMatrix.At(x, y)) ? run + 1 : 0;
      if (run >= 6) return true;
    }
  }
  return false;
}

// Decides whether two neighbouring bands belong to one section. Both or neither must have vertical
// rules, and where they do, a rule at any column's left edge must cover both bands or neither.
bool TXlsOutputDevice::CellCanMergeSections(const TXlsCellSectionDef& A, const TXlsCellSectionDef& B) const {
  const bool linesA = ExistsVertLinesInSection(A), linesB = ExistsVertLinesInSection(B);
  if (linesA != linesB) return false;
  if (linesA) {
    for (const TXlsCellSectionDef* s : {&A, &B})
      for (const TXlsCellColumnDef& column : s->ColumnDefs)
        if (LineOverBand(column.SourceLeft, A.SourceTop, A.SourceBottom) !=
            LineOverBand(column.SourceLeft, B.SourceTop, B.SourceBottom))
          return false;
    // With matching rules, the bands are joined without comparing columns, unless both are plain
    // frames with no rule inside. For those, as for bands without rules, the columns must fit each
    // other, checked in both directions.
    if (!IsBordered(A) || !IsBordered(B) || HasInnerBorder(A) || HasInnerBorder(B)) return true;
  }
  return OverlapsOneAtMost(A, B) && OverlapsOneAtMost(B, A);
}

// Cuts the matrix into sections and appends them to FCellSectionDefs, behind any already there.
// Cell mode then also picks the main sections and sets alignments; in other modes
// FCellMainSections and the alignments are left as they are.
void TXlsOutputDevice::CellGetSections() {
  const TXlsCellMatrix& m = FCellMatrix;
  FMatrixRowText.assign(static_cast<size_t>(m.Height), false);
  FMatrixRowLine.assign(static_cast<size_t>(m.Height), false);
  for (int32_t y = 0; y < m.Height; ++y) {
    int32_t run = 0;
    for (int32_t x = 0; x < m.Width; ++x) {
      const uint32_t value = m.At(x, y);
      if (CellIsText(value)) FMatrixRowText[static_cast<size_t>(y)] = true;
      run = CellIsLine(value) ? run + 1 : 0;
      // The same run of 10 that CellSearchLines asks of a horizontal rule, so both agree on which
      // rows are rules.
      if (run >= 10) FMatrixRowLine[static_cast<size_t>(y)] = true;
    }
  }
  // The sections ask for the line and text points of many bands: counted once per column.
  CountColumns();
  const size_t firstOfPage = FCellSectionDefs.size();
  int32_t start = 0, top = 0, bottom = 0;
  while (start < m.Height && CellGetNextSection(start, top, bottom)) {
    TXlsCellSectionDef section{top, bottom, 0, 0, CellColumnDefs(top, bottom)};
    int32_t nextTop = 0, nextBottom = 0;
    while (bottom + 1 < m.Height && CellGetNextSection(bottom + 1, nextTop, nextBottom)) {
      const TXlsCellSectionDef next{nextTop, nextBottom, 0, 0, CellColumnDefs(nextTop, nextBottom)};
      if (!CellCanMergeSections(section, next)) break;
      bottom = nextBottom;
      section.SourceBottom = bottom;
      // The columns are taken afresh from the joined band, not merged from the two lists: a gap in
      // the first band may hold text in the second and so join two columns, and a rule has to
      // cover the new height.
      section.ColumnDefs = CellColumnDefs(top, bottom);
    }
    FCellSectionDefs.push_back(std::move(section));
    // The band that could not be joined is found again from here and becomes the start of the next
    // section.
    start = bottom + 1;
  }
  FColumnLines.clear();
  FColumnTexts.clear();
  if (FMode != TXlsMode::xmCell) return;
  FCellMainSections = CellGetMainSections();
  // Alignments are measured in the current matrix, so sections from before this call are skipped.
  // The main sections, in contrast, are chosen from the whole list.
  for (size_t s = firstOfPage; s < FCellSectionDefs.size(); ++s) {
    TXlsCellSectionDef& section = FCellSectionDefs[s];
    for (TXlsCellColumnDef& column : section.ColumnDefs)
      column.HorzAlign = CellGetHorzAlign({column.SourceLeft, section.SourceTop, column.SourceRight, section.SourceBottom},
                                          false, 0, 0);
  }
  CellSetMainSectionAligns();
}

// Groups alike sections and returns the indices of the group with the greatest total height.
// Likeness does not carry over from one pair to the next, so a section joins the first group in
// which it matches some member. Indices stay in ascending order, and front() is the earliest
// section.
std::vector<int32_t> TXlsOutputDevice::CellGetMainSections() const {
  std::vector<std::vector<int32_t>> groups;
  for (size_t s = 0; s < FCellSectionDefs.size(); ++s) {
    auto joins = [this, s](const std::vector<int32_t>& AGroup) {
      return std::any_of(AGroup.begin(), AGroup.end(), [this, s](int32_t M) {
        return EqualSections(FCellSectionDefs[static_cast<size_t>(M)], FCellSectionDefs[s]);
      });
    };
    auto group = std::find_if(groups.begin(), groups.end(), joins);
    if (group == groups.end())
      groups.push_back({static_cast<int32_t>(s)});
    else
      group->push_back(static_cast<int32_t>(s));
  }
  const std::vector<int32_t>* main = nullptr;
  int64_t largest = 0;
  for (const auto& group : groups) {
    int64_t total = 0;
    for (int32_t m : group) {
      const TXlsCellSectionDef& section = FCellSectionDefs[static_cast<size_t>(m)];
      // The height counts bottom minus top, so a section one row high adds nothing. If no group
      // gets above 0 the result is empty although sections exist, and on equal totals the earlier
      // group stays.
      total += std::max(section.SourceBottom - section.SourceTop, 0);
    }
    if (total > largest) {
      largest = total;
      main = &group;
    }
  }
  return main ? *main : std::vector<int32_t>();
}

// Gives columns without an alignment the most frequent one at their position in the main sections.
// Alignments already found are kept.
void TXlsOutputDevice::CellSetMainSectionAligns() {
  if (FCellMainSections.empty()) return;
  const int32_t columns = FCellSectionDefs[static_cast<size_t>(FCellMainSections.front())].ColCount();
  for (int32_t i = 0; i < columns; ++i) {
    int32_t nl = 0, nc = 0, nr = 0;
    for (int32_t m : FCellMainSections) {
      const TXlsCellSectionDef& section = FCellSectionDefs[static_cast<size_t>(m)];
      if (i >= section.ColCount()) continue;
      const TXlsHorzAlign align = section.ColumnDefs[static_cast<size_t>(i)].HorzAlign;
      nl += align == TXlsHorzAlign::xhaLeft;
      nc += align == TXlsHorzAlign::xhaCenter;
      nr += align == TXlsHorzAlign::xhaRight;
    }
    TXlsHorzAlign common;
    // Ties go to the right first, then to the centre: 2 left, 2 centre and 1 right give centre,
    // while 2 left and 2 right give right. If none was found, the column becomes left-aligned.
    if (nc < nl)
      common = nr < nl ? TXlsHorzAlign::xhaLeft : TXlsHorzAlign::xhaRight;
    else
      common = nr < nc ? TXlsHorzAlign::xhaCenter : nr == 0 ? TXlsHorzAlign::xhaLeft : TXlsHorzAlign::xhaRight;
    for (int32_t m : FCellMainSections) {
      TXlsCellSectionDef& section = FCellSectionDefs[static_cast<size_t>(m)];
      if (i < section.ColCount() && section.ColumnDefs[static_cast<size_t>(i)].HorzAlign == TXlsHorzAlign::xhaNone)
        section.ColumnDefs[static_cast<size_t>(i)].HorzAlign = common;
    }
  }
}

// Judges alignment by which edge or centre stays constant over the text rows of the rectangle.
// Rows fall into two sets: the first ones, whose edge points hold the same values as the first
// text row, and all rows from the first differing one on. The second set is asked first, then
// both, and with AByMainSections the main layout and the distances to the grid columns settle what
// is left.
TXlsHorzAlign TXlsOutputDevice::CellGetHorzAlign(const TRect& ARect, bool AByMainSections, int32_t ALeftCol,
                                                 int32_t ARightCol) const {
  const TXlsCellMatrix& m = FCellMatrix;
  const int32_t left = std::max(ARect.Left, 0), right = std::min(ARect.Right, m.Width - 1);
  const int32_t top = std::max(ARect.Top, 0), bottom = std::min(ARect.Bottom, m.Height - 1);
  TExtent uniformL, uniformR, uniformC, variedL, variedR, variedC;
  bool referenced = false, varied = false;
  uint32_t refLeft = 0, refRight = 0;
  for (int32_t y = top; y <= bottom; ++y) {
    int32_t l = -1, r = -1;
    for (int32_t x = left; x <= right; ++x)
      if (CellIsText(m.At(x, y))) {
        if (l < 0) l = x;
        r = x;
      }
    if (l < 0) continue;
    const uint32_t valueL = m.At(l, y), valueR = m.At(r, y);
    if (!referenced) {
      referenced = true;
      refLeft = valueL;
      refRight = valueR;
    }
    // Once set, this stays set, so a later row that matches the first again still counts with the
    // varied ones.
    varied = varied || valueL != refLeft || valueR != refRight;
    const int32_t c = l + (r - l) / 2;
    (varied ? variedL : uniformL).Add(l);
    (varied ? variedR : uniformR).Add(r);
    (varied ? variedC : uniformC).Add(c);
  }
  if (!referenced) return TXlsHorzAlign::xhaNone;
  const bool leq = !variedL.Empty() && variedL.Min == variedL.Max;
  const bool req = !variedR.Empty() && variedR.Min == variedR.Max;
  // Halving rounds down, so rows centred alike can differ by one: 10 to 20 gives 15 and 9 to 20
  // gives 14.
  const bool ceq = !variedC.Empty() && variedC.Max - variedC.Min <= 1;
  if (const TXlsHorzAlign only = OnlyOne(leq, ceq, req); only != TXlsHorzAlign::xhaNone) return only;
  // If the later rows share an edge, the first ones must have the very same edge; if they do not,
  // it is enough that the first ones agree among themselves. A single text row meets all three
  // measures, so OnlyOne gives none and the decision passes on.
  const bool l2 = (leq && uniformL.Same(variedL)) || (!leq && !uniformL.Empty() && uniformL.Min == uniformL.Max);
  const bool r2 = (req && uniformR.Same(variedR)) || (!req && !uniformR.Empty() && uniformR.Min == uniformR.Max);
  const bool c2 = (ceq && uniformC.Same(variedC)) || (!ceq && !uniformC.Empty() && uniformC.Max - uniformC.Min <= 1);
  if (const TXlsHorzAlign only = OnlyOne(l2, c2, r2); only != TXlsHorzAlign::xhaNone) return only;
  if (!AByMainSections || FCellMainSections.empty() || FCellColInfos.empty()) return TXlsHorzAlign::xhaNone;
  const auto lastCol = static_cast<int32_t>(FCellColInfos.size()) - 1;
  // Clamping matters because the column lookups can return -1 or the column count.
  const int32_t x1 = FCellColInfos[static_cast<size_t>(std::clamp(ALeftCol, 0, lastCol))].SourceLeft;
  const int32_t x2 = FCellColInfos[static_cast<size_t>(std::clamp(ARightCol, 0, lastCol))].SourceRight;
  const auto& main = FCellSectionDefs[static_cast<size_t>(FCellMainSections.front())].ColumnDefs;
  for (size_t i = 0; i < main.size(); ++i) {
    const bool previousEnds = i == 0 || main[i - 1].SourceRight < x1;
    const bool nextStarts = i + 1 == main.size() || main[i + 1].SourceLeft > x2;
    // Looks for the one main column that takes in the span, with its neighbours wholly outside. If
    // that column has no alignment either, the distances below decide.
    if (previousEnds && nextStarts && main[i].SourceRight > x1) {
      if (main[i].HorzAlign != TXlsHorzAlign::xhaNone) return main[i].HorzAlign;
      break;
    }
  }
  // The first set always has a row here, so whichever range is chosen is not empty.
  const TExtent& ls = variedL.Empty() ? uniformL : variedL;
  const TExtent& rs = variedR.Empty() ? uniformR : variedR;
  // Compares the gaps between text and grid cell. In a cell from 100 to 200, text from 120 to 198
  // leaves 20 and 2, which means right-aligned; gaps within one point of each other mean centred.
  const int32_t d = std::abs(x1 - ls.Min), e = std::abs(x2 - rs.Max);
  if (std::abs(d - e) <= 1) return TXlsHorzAlign::xhaCenter;
  return e < d ? TXlsHorzAlign::xhaRight : TXlsHorzAlign::xhaLeft;
}

// Compares the free rows above and below the text, measured from the rectangle as passed in, not
// as cut to the matrix. Text in rows 4 to 12 of a rectangle 0 to 40 leaves 4 and 28, so it is at
// the top; a difference of up to 6 counts as centred, and no text gives xvaNone.
TXlsVertAlign TXlsOutputDevice::CellGetVertAlign(const TRect& ARect) const {
  const TXlsCellMatrix& m = FCellMatrix;
  int32_t a = INT32_MAX, b = INT32_MIN;
  for (int32_t x = std::max(ARect.Left, 0); x <= std::min(ARect.Right, m.Width - 1); ++x)
    for (int32_t y = std::max(ARect.Top, 0); y <= std::min(ARect.Bottom, m.Height - 1); ++y)
      if (CellIsText(m.At(x, y))) {
        a = std::min(a, y);
        b = std::max(b, y);
      }
  if (a > b) return TXlsVertAlign::xvaNone;
  const int32_t above = a - ARect.Top, below = ARect.Bottom - b;
  if (std::abs(above - below) <= 6) return TXlsVertAlign::xvaCenter;
  return above < below ? TXlsVertAlign::xvaTop : TXlsVertAlign::xvaBottom;
}

}  // namespace vl::excel
