// Edit mode: grid rows from the texts' vertical extents, grid columns from groups of texts that share a
// left, centre or right edge, and every text joined into the cell of its column and rows.
#include <algorithm>
#include <cmath>

#include "XlsOutputDevice.h"
#include "analysis/Graphic.Page.h"
#include "export/excel/ExcelUtils.h"
#include "graphic/Graphic.Text.h"
#include "graphic/Graphic.TextList.h"
#include "platform/KV_Strings.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl::excel {

using xlswriter::TXLSFont;

namespace {

// EditSummerizeColumns repeats its search more coarsely while the page has more columns than this.
// It is a goal and not a hard bound, because that loop can give up and keep more.
constexpr int32_t MaxColumns = 255;

double Centre(const TXlsEditColInfo& ACol) { return ACol.LeftPosSource + (ACol.RightPosSource - ACol.LeftPosSource) / 2; }

// The edge or centre by which columns of one alignment are compared. A column with no alignment
// falls under default and answers with its left edge.
double AlignPosition(const TXlsEditColInfo& ACol, TXlsHorzAlign AAlign) {
  switch (AAlign) {
    case TXlsHorzAlign::xhaCenter: return Centre(ACol);
    case TXlsHorzAlign::xhaRight: return ACol.RightPosSource;
    default: return ACol.LeftPosSource;
  }
}

// The precision after a round with too many columns.
double NextPrecision(double APrecision) {
  // Hundredths rounded to an integer avoid comparing doubles for equality: 2.5 gives 250 and so
  // leads to 5.0. From 20.0 on the result is 100.0, which ends the loop in EditSummerizeColumns.
  switch (RoundHalfEven(100 * APrecision)) {
    case 0: return 0.1;
    case 10: return 0.25;
    case 25: return 0.5;
    case 50: return 0.75;
    case 75: return 1.0;
    case 100: return 2.5;
    case 250: return 5.0;
    case 500: return 7.5;
    case 750: return 10.0;
    case 1000: return 20.0;
    default: return 100.0;
  }
}

// A run of candidates that share an alignment position. Count includes the leading candidate and
// Width is that of the widest member, so a column built from it is wide enough for each counted
// member. First stays -1 and Count 0 when no candidate has an alignment left.
struct TGroup {
  int32_t First = -1;  // the candidate that leads it
  int32_t Count = 0;
  double Width = 0;
};

// The first group with the most members among the candidates that still have an alignment: a candidate
// and the later ones of its alignment within the precision.
TGroup MostFrequentAlign(const std::vector<TXlsEditColInfo>& ACandidates, double APrecision) {
  struct TEntry {
    double Position;
    int32_t Index;
  };
  // Indexed by the alignment's enum value. The slot for xhaNone stays empty, because candidates
  // already used up are skipped.
  std::vector<TEntry> byAlign[4];
  for (size_t i = 0; i < ACandidates.size(); ++i) {
    const TXlsEditColInfo& c = ACandidates[i];
    if (c.Align == TXlsHorzAlign::xhaNone) continue;
    byAlign[static_cast<int>(c.Align)].push_back({AlignPosition(c, c.Align), static_cast<int32_t>(i)});
  }
  // The binary search below needs each list ordered by position.
  for (auto& entries : byAlign)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEntry& A, const TEntry& B) { return A.Position < B.Position; });
  TGroup best;
  for (size_t i = 0; i < ACandidates.size(); ++i) {
    const TXlsEditColInfo& x = ACandidates[i];
    if (x.Align == TXlsHorzAlign::xhaNone) continue;
    const auto& entries = byAlign[static_cast<int>(x.Align)];
    const double p = AlignPosition(x, x.Align);
    auto from = std::lower_bound(entries.begin(), entries.end(), p - APrecision,
                                 [](const TEntry& E, double V) { return E.Position < V; });
    TGroup group{static_cast<int32_t>(i), 1, x.RightPosSource - x.LeftPosSource};
    for (auto it = from; it != entries.end() && it->Position <= p + APrecision; ++it) {
      // The window includes its two ends, but a candidate exactly one precision away does not
      // count. Only later indices are counted: with a precision of 0.1 and left edges 10.0, 10.08
      // and 10.16, the first leads two members and so does the second.
      if (it->Index <= static_cast<int32_t>(i) || std::abs(it->Position - p) >= APrecision) continue;
      const TXlsEditColInfo& y = ACandidates[static_cast<size_t>(it->Index)];
      ++group.Count;
      group.Width = std::max(group.Width, y.RightPosSource - y.LeftPosSource);
    }
    // The strict comparison lets the earliest lead win a tie, so the result follows the order of
    // the candidates.
    if (group.Count > best.Count) best = group;
  }
  return best;
}

// Keeps the list ordered by left edge, with equal edges in order of arrival. ResolveOverlaps edits
// columns in place, so the order in which it meets them affects the result.
void InsertColumn(std::vector<TXlsEditColInfo>& AColumns, const TXlsEditColInfo& AColumn) {
  auto at = std::find_if(AColumns.begin(), AColumns.end(),
                         [&AColumn](const TXlsEditColInfo& C) { return C.LeftPosSource > AColumn.LeftPosSource; });
  AColumns.insert(at, AColumn);
}

// I and J when J does not lie inside I.
void ResolveOutside(std::vector<TXlsEditColInfo>& AColumns, size_t I, size_t J, double P) {
  TXlsEditColInfo& a = AColumns[I];
  TXlsEditColInfo& b = AColumns[J];
  const double widthA = a.RightPosSource - a.LeftPosSource, widthB = b.RightPosSource - b.LeftPosSource;
  // Nearly equal columns: the second is collapsed to zero width, and FilterColumns drops it later.
  // With P 0.5, 10 to 50 against 10.2 to 50.3 differ by about 0.1 in width and 0.2 on the left, so
  // the second becomes 10.2 to 10.2.
  if (std::abs(widthA - widthB) < P &&
      (std::abs(a.LeftPosSource - b.LeftPosSource) < P || std::abs(a.RightPosSource - b.RightPosSource) < P)) {
    b.RightPosSource = b.LeftPosSource;
    return;
  }
  const bool aLeftOfB = a.LeftPosSource < b.LeftPosSource && b.LeftPosSource < a.RightPosSource &&
                        a.RightPosSource < b.RightPosSource;
  const bool bLeftOfA = b.LeftPosSource < a.LeftPosSource && a.LeftPosSource < b.RightPosSource &&
                        b.RightPosSource < a.RightPosSource;
  // Past this point the two overlap partly. Columns that are apart or merely touch stay as they
  // are.
  if (!aLeftOfB && !bLeftOfA) return;
  // The left one of the two, the right one, and the alignment that decides.
  TXlsEditColInfo& first = aLeftOfB ? a : b;
  TXlsEditColInfo& second = aLeftOfB ? b : a;
  const TXlsHorzAlign align = aLeftOfB ? a.Align : b.Align;
  // Copied first because the centre case overwrites both edges and still needs the old values.
  const double firstRight = first.RightPosSource, secondLeft = second.LeftPosSource;
  switch (align) {
    // A right-aligned left column keeps its full extent and the other starts behind it: 10 to 50
    // and 40 to 80 become 10 to 50 and 50 to 80.
    case TXlsHorzAlign::xhaRight:
      second.LeftPosSource = firstRight;
      break;
    // The shared strip becomes a column of its own: 10 to 50 and 40 to 80 become 10 to 40, 40 to
    // 50 and 50 to 80. The push_back has to come last, since it may reallocate the vector and
    // leave first and second dangling. The strip has no alignment, so a further round does not
    // take it as a candidate.
    case TXlsHorzAlign::xhaCenter:
      first.RightPosSource = secondLeft;
      second.LeftPosSource = firstRight;
      AColumns.push_back({secondLeft, firstRight, TXlsHorzAlign::xhaNone, 0});
      break;
    // Otherwise the left column gives way: 10 to 50 and 40 to 80 become 10 to 40 and 40 to 80.
    default:
      first.RightPosSource = secondLeft;
      break;
  }
}

// I and J when J lies inside I.
void ResolveInside(TXlsEditColInfo& I, TXlsEditColInfo& J, double P) {
  const bool leftsApart = std::abs(I.LeftPosSource - J.LeftPosSource) >= P;
  const bool rightsApart = std::abs(I.RightPosSource - J.RightPosSource) >= P;
  const double width = J.RightPosSource - J.LeftPosSource;
  if (leftsApart && rightsApart) {
    switch (I.Align) {
      case TXlsHorzAlign::xhaLeft: I.RightPosSource = J.LeftPosSource; break;
      case TXlsHorzAlign::xhaRight: I.LeftPosSource = J.RightPosSource; break;
      case TXlsHorzAlign::xhaCenter:
        if (Centre(J) <= Centre(I))
          I.LeftPosSource = J.RightPosSource;
        else
          I.RightPosSource = J.LeftPosSource;
        break;
      default: break;
    }
  } else if (leftsApart) {
    J.RightPosSource = I.RightPosSource;
    J.LeftPosSource = J.RightPosSource - width;
    I.RightPosSource = J.LeftPosSource;
  } else {
    J.LeftPosSource = I.LeftPosSource;
    J.RightPosSource = J.LeftPosSource + width;
    I.LeftPosSource = J.RightPosSource;
  }
}

void ResolveOverlaps(std::vector<TXlsEditColInfo>& AColumns, double P) {
  // Taken before the loop because ResolveOutside can append strips, which are not compared in
  // their turn.
  const size_t count = AColumns.size();
  for (size_t i = 0; i < count; ++i)
    for (size_t j = 0; j < count; ++j) {
      // Each pair is visited in both orders, the second time with the edges the first visit left
      // behind.
      if (i == j) continue;
      const TXlsEditColInfo& a = AColumns[i];
      const TXlsEditColInfo& b = AColumns[j];
      // Equal edges count as inside, so identical columns go to ResolveInside.
      if (b.LeftPosSource < a.LeftPosSource || a.RightPosSource < b.RightPosSource)
        ResolveOutside(AColumns, i, j, P);
      else
        ResolveInside(AColumns[i], AColumns[j], P);
    }
}

// Drops what ResolveOverlaps has collapsed or cut narrower than P. Of columns whose two edges both
// agree within 0.1 the first stays, and that tolerance does not grow with P.
std::vector<TXlsEditColInfo> FilterColumns(const std::vector<TXlsEditColInfo>& AColumns, double P) {
  std::vector<TXlsEditColInfo> kept;
  for (const TXlsEditColInfo& c : AColumns) {
    if (std::abs(c.RightPosSource - c.LeftPosSource) < P) continue;
    const bool twin = std::any_of(kept.begin(), kept.end(), [&c](const TXlsEditColInfo& K) {
      return std::abs(K.LeftPosSource - c.LeftPosSource) <= 0.1 && std::abs(K.RightPosSource - c.RightPosSource) <= 0.1;
    });
    if (!twin) kept.push_back(c);
  }
  return kept;
}

}  // namespace

xlswriter::TXLSFont TXlsOutputDevice::ReaderFont(const TPdfText& AText, double ASize) const {
  const TPdfFontInfo& info = AText.FFontInfo;
  const TRunFont& face = FRunFonts.Describe(info);
  TFontStyles styles = info.FFontStyles;
  // The face only adds styles: bold or italic already set on the text stays when the face does not
  // report it.
  if (face.Bold()) styles.Include(TFontStyle::fsBold);
  if (face.Italic) styles.Include(TFontStyle::fsItalic);
  return {face.ReaderFamily(), static_cast<float>(ASize), info.FColor.RGB, styles};
}

// The steps depend on their order. The column search weighs groups against the number of rows, so
// rows come first. EditOccupyCells stores column and row indices, so both lists must be final and
// sorted by then. EditBlurCells looks for free cells and needs every text placed. The separators
// are gathered from the whole page before the first cell is written.
void TXlsOutputDevice::WriteEditPage(TPdfTextList& ATexts) {
  EditTakeOverTexts(ATexts);
  EditSearchRows();
  EditSortRows();
  EditReduceRows();
  EditSummerizeRows();
  EditSearchHorzAligns();
  EditSearchColumns();
  EditSummerizeColumns();
  EditSortColumns();
  EditOccupyCells();
  EditBlurCells();
  FExcel->BeginPage(static_cast<int32_t>(FEditColInfos.size()), static_cast<int32_t>(FEditRowInfos.size()));
  try {
    EditSetColumnWidths();
    EditSetRowHeights();
    EditGetDocumentSeparators();
    EditSetTexts();
  } catch (...) {
    // A page that was begun is also ended when a step throws, before the exception travels on.
    FExcel->EndPage();
    throw;
  }
  FExcel->EndPage();
}

void TXlsOutputDevice::EditTakeOverTexts(TPdfTextList& ATexts) {
  // Sorting comes before the cut to EditMaxTexts, so it decides which texts are kept. The same
  // order later settles ties between column groups.
  ATexts.SortZOrder();
  FEditTextInfos.clear();
  const int32_t count = std::min(ATexts.GetCount(), EditMaxTexts);
  if (ATexts.GetCount() > EditMaxTexts)
    AddDeviceMessage(TranslateFormat(u"Seite %d hat mehr als %d Texte; nur die ersten %d werden übernommen.",
                                     {FPage->GetOutputPageNmb(), EditMaxTexts, EditMaxTexts}));
  FEditTextInfos.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    FEditTextInfos.push_back({ATexts.GetText(i), TXlsHorzAlign::xhaNone, TXlsVertAlign::xvaNone, {}});
}

// One row candidate per text, duplicates included; the next three steps sort and merge them.
void TXlsOutputDevice::EditSearchRows() {
  FEditRowInfos.clear();
  for (const TXlsEditTextInfo& info : FEditTextInfos) {
    const TBounds& b = info.PdfText->FBounds;
    FEditRowInfos.push_back(
        {b.Top, b.Top + b.Height, TXlsVertAlign::xvaNone, static_cast<int32_t>(info.PdfText->FText.size())});
  }
}

void TXlsOutputDevice::EditSortRows() {
  // Rows with nearly the same extent should become neighbours, since EditReduceRows compares a row
  // only with the last one it kept.
  std::stable_sort(FEditRowInfos.begin(), FEditRowInfos.end(), [](const TXlsEditRowInfo& A, const TXlsEditRowInfo& B) {
    if (A.TopPosSource != B.TopPosSource) return A.TopPosSource < B.TopPosSource;
    return A.BottomPosSource < B.BottomPosSource;
  });
}

void TXlsOutputDevice::EditReduceRows() {
  if (FEditRowInfos.size() < 2) return;
  std::vector<TXlsEditRowInfo> rows{FEditRowInfos.front()};
  for (size_t i = 1; i < FEditRowInfos.size(); ++i) {
    const TXlsEditRowInfo& row = FEditRowInfos[i];
    TXlsEditRowInfo& reference = rows.back();
    // The comparison is with the kept row and not with the previous one, so small steps do not add
    // up. For equal heights, tops at 100, 100.6 and 101.2 give two rows: the second joins the
    // first, the third is 1.2 away and starts anew.
    if (std::abs(row.TopPosSource - reference.TopPosSource) < 1.0 &&
        std::abs(row.BottomPosSource - reference.BottomPosSource) < 1.0)
      reference.CharCount += row.CharCount;
    else
      rows.push_back(row);
  }
  FEditRowInfos = std::move(rows);
}

// Merges rows that overlap partly. A row lying wholly within another stays a row of its own, and
// so do rows that only touch; e absorbs rounding at the edges.
void TXlsOutputDevice::EditSummerizeRows() {
  constexpr double e = 0.001;
  for (size_t a = 0; a < FEditRowInfos.size(); ++a) {
    // The overlap tests for this row use its extent from before any merge, while the height below
    // is taken from the current one.
    const double topA = FEditRowInfos[a].TopPosSource, bottomA = FEditRowInfos[a].BottomPosSource;
    size_t b = 0;
    while (b < FEditRowInfos.size()) {
      if (b == a) {
        ++b;
        continue;
      }
      TXlsEditRowInfo& rowA = FEditRowInfos[a];
      const TXlsEditRowInfo& rowB = FEditRowInfos[b];
      const double height = std::max(rowA.BottomPosSource - rowA.TopPosSource, rowB.BottomPosSource - rowB.TopPosSource);
      const bool bStartsInside = rowB.TopPosSource - e > topA && rowB.TopPosSource + e < bottomA &&
                                 bottomA < rowB.BottomPosSource - e;
      const bool aStartsInside = topA > rowB.TopPosSource + e && topA < rowB.BottomPosSource - e &&
                                 bottomA > rowB.BottomPosSource + e;
      if (!bStartsInside && !aStartsInside) {
        ++b;
        continue;
      }
      if (aStartsInside) rowA.TopPosSource = rowB.TopPosSource;
      // The merged row starts at the upper top and takes the greater height, not the union of both
      // extents: 100 to 112 and 106 to 120 become 100 to 114.
      rowA.BottomPosSource = rowA.TopPosSource + height;
      FEditRowInfos.erase(FEditRowInfos.begin() + static_cast<std::ptrdiff_t>(b));
      // Erasing an earlier row moves row a down by one, so the index follows it. b is not
      // advanced, because the next row has moved into its place.
      if (b < a) --a;
    }
  }
}

// Decides each text's alignment by which of its left edge, centre and right edge it shares with
// the most other texts, with the closeness of those matches added to the score.
void TXlsOutputDevice::EditSearchHorzAligns() {
  const size_t n = FEditTextInfos.size();
  // Per measure the texts' values sorted: each text is compared only with those within the precision.
  std::vector<std::pair<double, size_t>> sorted[3];
  std::vector<double> measures[3];
  for (int k = 0; k < 3; ++k) measures[k].resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double left = FEditTextInfos[i].PdfText->FBounds.Left, width = FEditTextInfos[i].PdfText->FRealWidth;
    measures[0][i] = left;
    measures[1][i] = left + width / 2;
    measures[2][i] = left + width;
  }
  for (int k = 0; k < 3; ++k) {
    for (size_t i = 0; i < n; ++i) sorted[k].push_back({measures[k][i], i});
    std::sort(sorted[k].begin(), sorted[k].end());
  }
  for (size_t t = 0; t < n; ++t) {
    int32_t hits[3] = {0, 0, 0};
    double sums[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      const double m = measures[k][t];
      // Index 0 is the smallest partner for a value, so no entry that lies exactly on the lower
      // bound is passed over.
      auto it = std::lower_bound(sorted[k].begin(), sorted[k].end(), std::make_pair(m - FPrecision, size_t{0}));
      for (; it != sorted[k].end() && it->first <= m + FPrecision; ++it) {
        const double d = std::abs(m - it->first);
        // A text is not its own neighbour, and a distance equal to the precision does not count.
        if (it->second == t || d >= FPrecision) continue;
        ++hits[k];
        sums[k] += d;
      }
    }
    const int32_t total = hits[0] + hits[1] + hits[2];
    // A text that shares nothing counts as left-aligned; going on would divide by zero in the
    // score.
    if (total == 0) {
      FEditTextInfos[t].HorzAlign = TXlsHorzAlign::xhaLeft;
      continue;
    }
    double spread = 0;
    for (int k = 0; k < 3; ++k)
      if (hits[k] > 0) spread += sums[k] / hits[k];
    int best = 0;
    double bestScore = -1e300;
    for (int k = 0; k < 3; ++k) {
      // One minus the mean distance. When all matches are exact, spread is 0 and this term drops
      // out for all three measures, leaving the share of hits to decide.
      const double closeness = hits[k] > 0 && spread > 0 ? 1 - sums[k] / hits[k] : 0;
      // With 4 left and 1 centre matches at mean distances 0.1 and 0.05, left scores 3 * 4 / 5 +
      // 0.9 = 3.3 and centre 3 * 1 / 5 + 0.95 = 1.55. On a tie the earlier measure wins, so left
      // comes before centre and centre before right.
      const double score = 3.0 * hits[k] / total + closeness;
      if (score > bestScore) {
        bestScore = score;
        best = k;
      }
    }
    // Relies on the enum values for left, centre and right being 1, 2 and 3, in the order of the
    // measures.
    FEditTextInfos[t].HorzAlign = static_cast<TXlsHorzAlign>(best + 1);
  }
}

void TXlsOutputDevice::EditSearchColumns() {
  FEditColInfos.clear();
  for (const TXlsEditTextInfo& info : FEditTextInfos) {
    if (info.HorzAlign == TXlsHorzAlign::xhaNone) continue;
    const double left = info.PdfText->FBounds.Left;
    FEditColInfos.push_back({left, left + info.PdfText->FRealWidth, info.HorzAlign, 0});
  }
}

// Takes the largest group of candidates again and again, makes a column of it and marks its
// members as used; then it resolves overlaps. The candidates come by value because they are
// overwritten on the way.
std::vector<TXlsEditColInfo> TXlsOutputDevice::EditColumnRound(std::vector<TXlsEditColInfo> ACandidates) const {
  const double P = FPrecision;
  const double rows = static_cast<double>(std::max<size_t>(FEditRowInfos.size(), 1));
  std::vector<TXlsEditColInfo> columns;
  for (;;) {
    const TGroup group = MostFrequentAlign(ACandidates, P);
    // Three members always suffice; two do only on a page of at most four rows, since 2 / 4 is 0.5
    // but 2 / 5 is 0.4. As the group is the largest one left, no other could pass once it fails.
    if (group.Count < 2 || (group.Count < 3 && group.Count / rows < 0.5)) break;
    const TXlsEditColInfo& lead = ACandidates[static_cast<size_t>(group.First)];
    // Copies, because the loop at the end of this round overwrites the lead as well.
    const TXlsHorzAlign align = lead.Align;
    const double p = AlignPosition(lead, align), w = group.Width;
    // The lead's position is the fixed point and the widest member gives the extent. At position
    // 200 with width 60, a left column spans 200 to 260, a centred one 170 to 230 and a right one
    // 140 to 200.
    TXlsEditColInfo column{p, p + w, align, group.Count};
    if (align == TXlsHorzAlign::xhaCenter) column = {p - w / 2, p + w / 2, align, group.Count};
    if (align == TXlsHorzAlign::xhaRight) column = {p - w, p, align, group.Count};
    InsertColumn(columns, column);
    // The lead is at distance 0 from itself, so each round uses up at least one candidate and the
    // loop ends.
    for (TXlsEditColInfo& candidate : ACandidates)
      if (candidate.Align == align && std::abs(AlignPosition(candidate, align) - p) < P)
        candidate = {-1.0, -1.0, TXlsHorzAlign::xhaNone, 0};
  }
  ResolveOverlaps(columns, P);
  return FilterColumns(columns, P);
}

void TXlsOutputDevice::EditSummerizeColumns() {
  std::vector<TXlsEditColInfo> columns = EditColumnRound(FEditColInfos);
  // A coarser round that leaves no column keeps the columns before it, which the sheet folds.
  while (columns.size() > MaxColumns) {
    FPrecision = NextPrecision(FPrecision);
    if (FPrecision > 20) break;
    // Further rounds group the columns already found instead of the texts, so a column survives
    // only by sharing an edge or centre with another.
    std::vector<TXlsEditColInfo> coarser = EditColumnRound(columns);
    if (coarser.empty()) break;
    columns = std::move(coarser);
  }
  // Texts of which no two share an edge still get a column, so that none is lost.
  if (columns.empty() && !FEditTextInfos.empty()) {
    // Spans from the leftmost left edge to the rightmost right edge of the texts.
    TXlsEditColInfo all{FEditTextInfos.front().PdfText->FBounds.Left, 0, TXlsHorzAlign::xhaLeft, 0};
    for (const TXlsEditTextInfo& info : FEditTextInfos) {
      all.LeftPosSource = std::min(all.LeftPosSource, info.PdfText->FBounds.Left);
      all.RightPosSource = std::max(all.RightPosSource, info.PdfText->FBounds.Left + info.PdfText->FRealWidth);
      ++all.Count;
    }
    columns.push_back(all);
  }
  FEditColInfos = std::move(columns);
}

// Resolving overlaps moves left edges and appends strips at the end. The widening steps and
// EditSetColumnWidths take index neighbours for neighbours on the page.
void TXlsOutputDevice::EditSortColumns() {
  std::stable_sort(FEditColInfos.begin(), FEditColInfos.end(), [](const TXlsEditColInfo& A, const TXlsEditColInfo& B) {
    return A.LeftPosSource < B.LeftPosSource;
  });
}

// Nearest column by left edge for kind 1, right edge for kind 3 and centre otherwise. The lower
// index wins a tie, and the answer is -1 only when there are no columns.
int32_t TXlsOutputDevice::EditSearchCol(int32_t AKind, double APosition) const {
  int32_t best = -1;
  double distance = 0;
  for (size_t k = 0; k < FEditColInfos.size(); ++k) {
    const TXlsEditColInfo& c = FEditColInfos[k];
    const double at = AKind == 1 ? c.LeftPosSource : AKind == 3 ? c.RightPosSource
                                                                  : c.LeftPosSource + (c.RightPosSource - c.LeftPosSource) * 0.5;
    const double d = std::abs(at - APosition);
    if (best < 0 || d < distance) {
      best = static_cast<int32_t>(k);
      distance = d;
    }
  }
  return best;
}

// Kind 1 compares tops, any other kind bottoms. The answer is -1 only without rows.
int32_t TXlsOutputDevice::EditSearchRow(int32_t AKind, double APosition) const {
  int32_t best = -1;
  double distance = 0;
  for (size_t k = 0; k < FEditRowInfos.size(); ++k) {
    const TXlsEditRowInfo& r = FEditRowInfos[k];
    const double d = std::abs((AKind == 1 ? r.TopPosSource : r.BottomPosSource) - APosition);
    if (best < 0 || d < distance) {
      best = static_cast<int32_t>(k);
      distance = d;
    }
  }
  return best;
}

void TXlsOutputDevice::EditOccupyCells() {
  // Indexed by column first, then by row.
  FEditOccupyInfosArray.assign(FEditColInfos.size(), std::vector<TXlsEditOccupyInfo>(FEditRowInfos.size()));
  for (TXlsEditTextInfo& info : FEditTextInfos) {
    const TPdfText& text = *info.PdfText;
    const double left = text.FBounds.Left;
    const double realRight = left + text.FRealWidth;
    int32_t col = EditSearchCol(1, left);
    if (info.HorzAlign == TXlsHorzAlign::xhaCenter) col = EditSearchCol(2, left + text.FRealWidth / 2);
    if (info.HorzAlign == TXlsHorzAlign::xhaRight) col = EditSearchCol(3, realRight);
    const int32_t first = EditSearchRow(1, text.FBounds.Top);
    // A text whose nearest bottom lies above its nearest top keeps to the row of its top.
    const int32_t last = std::max(first, EditSearchRow(3, text.FBounds.Top + text.FBounds.Height));
    // A negative Left marks a text without a cell; EditBlurCells and EditSetTexts pass it over.
    info.TextRect = {-1, -1, -1, -1};
    if (col < 0 || first < 0) continue;
    // The distance from which two joined texts get a blank between them: with FHorizScaling 1 and
    // FFontSize 10 it is 1.3.
    const double gap = 0.13 * text.FHorizScaling * text.FFontSize;
    const UnicodeString shown = info.PdfText->GetAsUnicodeText();
    // A text that spans several rows is entered in each of them, which keeps other texts from
    // widening across it.
    for (int32_t r = first; r <= last; ++r) {
      TXlsEditOccupyInfo& cell = FEditOccupyInfosArray[static_cast<size_t>(col)][static_cast<size_t>(r)];
      if (cell.Text.empty()) {
        cell = {left, left + text.FBounds.Width, shown};
      } else if (cell.LeftPosSource >= left) {
        // The text goes in front of what the cell holds. If that starts at 60 and the new text
        // ends at 57, the distance 3 exceeds a gap of 1.3 and a blank goes between them.
        const bool blank = std::abs(cell.LeftPosSource - realRight) >= gap;
        cell.Text = shown + (blank ? u" " : u"") + cell.Text;
        cell.LeftPosSource = std::min(cell.LeftPosSource, left);
      } else {
        const bool blank = std::abs(cell.RightPosSource - left) >= gap;
        cell.Text += (blank ? u" " : u"") + shown;
        cell.RightPosSource = std::max(cell.RightPosSource, left + text.FBounds.Width);
      }
    }
    info.TextRect = {col, first, col, last};
  }
}

// Stretches the text's rectangle towards the column whose left edge is nearest the text's right
// edge. Each row can only shorten the reach: from column 2 towards 5, an occupied cell in column 4
// of any row stops it at 3.
void TXlsOutputDevice::EditWidenRight(TXlsEditTextInfo& AInfo) {
  int32_t target = EditSearchCol(1, AInfo.PdfText->FBounds.Left + AInfo.PdfText->FRealWidth);
  TRect& rect = AInfo.TextRect;
  if (rect.Left >= target) return;
  const auto columns = static_cast<int32_t>(FEditColInfos.size());
  for (int32_t r = rect.Top; r <= rect.Bottom; ++r) {
    int32_t c = rect.Left;
    while (c < target && c + 1 < columns &&
           FEditOccupyInfosArray[static_cast<size_t>(c + 1)][static_cast<size_t>(r)].Text.empty())
      ++c;
    target = std::min(target, c);
  }
  rect.Right = target;
}

// The mirror image, towards the column whose left edge is nearest the text's left edge; the row
// that gets least far decides.
void TXlsOutputDevice::EditWidenLeft(TXlsEditTextInfo& AInfo) {
  int32_t target = EditSearchCol(1, AInfo.PdfText->FBounds.Left);
  TRect& rect = AInfo.TextRect;
  if (target >= rect.Left) return;
  for (int32_t r = rect.Top; r <= rect.Bottom; ++r) {
    int32_t c = rect.Left;
    while (c > target && c - 1 >= 0 &&
           FEditOccupyInfosArray[static_cast<size_t>(c - 1)][static_cast<size_t>(r)].Text.empty())
      --c;
    target = std::max(target, c);
  }
  rect.Left = target;
}

void TXlsOutputDevice::EditBlurCells() {
  for (TXlsEditTextInfo& info : FEditTextInfos) {
    if (info.TextRect.Left < 0) continue;
    // A text grows away from its aligned edge: left-aligned to the right, right-aligned to the
    // left, centred both ways.
    if (info.HorzAlign != TXlsHorzAlign::xhaRight) EditWidenRight(info);
    if (info.HorzAlign == TXlsHorzAlign::xhaCenter || info.HorzAlign == TXlsHorzAlign::xhaRight) EditWidenLeft(info);
  }
}

void TXlsOutputDevice::EditSetColumnWidths() {
  const double factor = FNative ? 1.0 : 0.2;
  for (size_t k = 0; k < FEditColInfos.size(); ++k) {
    const TXlsEditColInfo& c = FEditColInfos[k];
    // A column reaches to the next one's left edge, so the space between two columns belongs to
    // the left one. The last has no successor and uses its own extent, at least 80 after scaling:
    // 300 at factor 0.2 gives 60 and is raised to 80.
    const double width = k + 1 < FEditColInfos.size()
                             ? std::abs(FEditColInfos[k + 1].LeftPosSource - c.LeftPosSource) * factor
                             : std::max(std::abs(c.RightPosSource - c.LeftPosSource) * factor, 80.0);
    FExcel->SetColWidth(static_cast<int32_t>(k), width);
  }
}

void TXlsOutputDevice::EditSetRowHeights() {
  for (size_t k = 0; k < FEditRowInfos.size(); ++k)
    FExcel->SetRowHeight(static_cast<int32_t>(k),
                         std::abs(FEditRowInfos[k].BottomPosSource - FEditRowInfos[k].TopPosSource) * 1.5);
}

void TXlsOutputDevice::EditGetDocumentSeparators() {
  if (!FFormatCells || !SystemSeparatorsAvaiable()) return;
  // Once the separators are learnt, further samples change nothing.
  for (const TXlsEditTextInfo& info : FEditTextInfos) GetDocumentSeparators(info.PdfText->GetAsUnicodeText());
}

bool TXlsOutputDevice::EditSetTexts() {
  if (FProgress) {
    FProgress->RaiseStatusDetailEvent(u"Wortübergabe an Excel...");
    FProgress->RaiseProgressDetailEvent(0);
  }
  const xlswriter::TXlsBorders borders = xlswriter::XlsBordersEmpty();
  const auto n = static_cast<int32_t>(FEditTextInfos.size());
  const auto columns = static_cast<int32_t>(FEditOccupyInfosArray.size());
  const auto rows = static_cast<int32_t>(FEditRowInfos.size());
  for (int32_t i = 0; i < n; ++i) {
    const TXlsEditTextInfo& info = FEditTextInfos[static_cast<size_t>(i)];
    const TPdfText& text = *info.PdfText;
    // A false answer from the progress event ends the loop. The divisor is at least 1, so a single
    // text does not divide by zero.
    if (!FNative && FProgress &&
        !FProgress->RaiseProgressDetailEvent(std::clamp(RoundHalfEven(100.0 * i / std::max(n - 1, 1)), 0, 100)))
      break;
    const TRect& rect = info.TextRect;
    if (rect.Left < 0 || rect.Right >= columns || rect.Top < 0 || rect.Top >= rows) continue;
    const TXlsHorzAlign align =
        info.HorzAlign == TXlsHorzAlign::xhaCenter || info.HorzAlign == TXlsHorzAlign::xhaRight ? info.HorzAlign
                                                                                                  : TXlsHorzAlign::xhaLeft;
    UnicodeString cellText;
    // After widening to the left, the text's own cell is no longer the first of the rectangle. A
    // right-aligned text in column 4 widened to column 2 finds 2 and 3 empty and its string in 4.
    // Texts joined in one cell each pass the whole joined string.
    for (int32_t c = rect.Left; c <= rect.Right && cellText.empty(); ++c)
      cellText = FEditOccupyInfosArray[static_cast<size_t>(c)][static_cast<size_t>(rect.Top)].Text;
    // The font size comes from the height of the text's box, rounded half to even: 11.5 and 12.5
    // both give 12.
    FExcel->SetCellText(rect, cellText, 0, ReaderFont(text, RoundHalfEven(text.FBounds.Height)), align,
                        TXlsVertAlign::xvaCenter, XlsNoColor, borders);
  }
  if (!FProgress) return true;
  FProgress->RaiseStatusDetailEvent(u"");
  return FProgress->RaiseProgressDetailEvent(0);
}

}  // namespace vl::excel
