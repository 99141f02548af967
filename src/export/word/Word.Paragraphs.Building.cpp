// Base lines grouped into paragraphs where Word would lay them out the same way, and each
// paragraph's bounds, indents, tab stops, spaces, line height and the space before it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "Word.Paragraphs.h"
#include "export/pipeline/Output.RunFonts.h"
#include "graphic/Graphic.Text.h"
#include "platform/KV_Strings.h"
#include "platform/PdfUtils.h"

namespace vl {

namespace {

using T = TWordTextLineItemType;

enum TLineDecision : int32_t { kJoin = 0, kNewParagraph = 1, kJoinWithBreak = 2 };

constexpr size_t kMaxLabelLength = 3;  // of a note's number or a list's label
// Typesetters let a line's first letter stand out into the margin by a little of its width.
constexpr double kMarginKerning = 1;
// Points a cell's line keeps free before the cell's edge: a reader's layout rounds widths, and a line with
// no room to spare wraps there, a figure digit by digit.
constexpr double kCellLineEndReserve = 5;

// Moves a line and its items left by AShift points.
void ShiftLeft(TWordTextLine& ALine, double AShift) {
  ALine.FBounds.Left -= AShift;
  ALine.FBounds.Right -= AShift;
  for (const auto& item : ALine.FTextItems) {
    item->FBounds.Left -= AShift;
    item->FBounds.Right -= AShift;
  }
}

bool StartsWithBullet(const TWordTextLine& ALine) {
  return ALine.GetCount() > 0 && ALine.GetTextLineList(0)->Is(T::wordTextLineItemType_NumberingItem);
}

// A line that carries a table, a list or a column section is a paragraph of its own.
bool HoldsStructure(const TWordTextLine& ALine) {
  for (const auto& item : ALine.FTextItems)
    if (item->Is(T::wordTextLineItemType_Table) || item->Is(T::wordTextLineItemType_Numbering) ||
        item->Is(T::wordTextLineItemType_ColumnSection))
      return true;
  return false;
}

// Without list recognition a list item is a line whose first text is a bullet or a number label.
bool StartsWithListLabel(const TWordTextLine& ALine) {
  const auto* text = ALine.GetCount() > 0 ? dynamic_cast<const TWordTextItem*>(ALine.GetTextLineList(0)) : nullptr;
  return text && text->FPdfText && text->FPdfText->GetBulletType() != TBulletType::btNone;
}

// Every text of the line is set bold.
bool IsBoldLine(const TWordTextLine& ALine) {
  bool any = false;
  for (const auto& item : ALine.FTextItems) {
    const auto* text = dynamic_cast<const TWordTextItem*>(item.get());
    if (!text || !text->FPdfText) continue;
    TPdfTextRunPropertiesList scratch;
    const TPdfTextRunPropertiesList& runs = text->FPdfText->RunPropertiesListOrFill(scratch);
    for (int32_t i = 0; i < runs.GetCount(); ++i) {
      if (runs.GetList(i)->FIsWordSpacing) continue;
      const TPdfTextRunProperties& run = *runs.GetList(i);
      if (!DescribeRunFont(run.FFontItem.get(), run.FWinFontname.Get(), run.FFontStyles).Bold()) return false;
      any = true;
    }
  }
  return any;
}

// The lines are as high, or set in one size where a taller glyph, as a bullet of a symbol font, raises
// one of them.
bool OfOneSize(const TWordTextLine& A, const TWordTextLine& B, double ATolerance) {
  constexpr double kSizeTolerance = 0.1;
  return std::fabs(A.Height() - B.Height()) <= ATolerance ||
         (A.FMaxFontSize > 0 && std::fabs(A.FMaxFontSize - B.FMaxFontSize) < kSizeTolerance);
}

// A bold line alone above one that is not, as a heading above its text, ends its paragraph.
bool IsHeadingAbove(const TWordParagraph& AParagraph, const TWordTextLine& ALine) {
  return AParagraph.GetCount() == 1 && IsBoldLine(AParagraph.GetTextline(0)) && !IsBoldLine(ALine);
}

bool HasWideGap(const TWordTextLine& ALine) {
  for (size_t i = 0; i + 1 < ALine.FTextItems.size(); ++i)
    if (ALine.FTextItems[i + 1]->FBounds.Left - ALine.FTextItems[i]->FBounds.Right > 72) return true;
  return false;
}

// What lies above the first line of a region is no line of its text: the gap above that line says
// nothing about the spacing of the paragraph it begins.
constexpr double kUnknownGap = std::numeric_limits<double>::infinity();

// The line's base line lies too far below the paragraph's last one.
bool TooFarBelow(const TWordTextLine& ALine, double ADistance, double APreviousGap) {
  return ALine.Height() + APreviousGap + 1 < ADistance || 2 * ALine.Height() < ADistance;
}

// The line starts where the one above it starts and follows it closely, as the next line of one
// column does where the blocks of a column were cut between two of its lines.
bool StandsRightBelow(const TWordTextLine& AAbove, const TWordTextLine& ALine) {
  constexpr double kSameLeft = 0.5;
  const double gap = ALine.FBounds.Top - AAbove.FBounds.Bottom;
  return std::fabs(AAbove.FBounds.Left - ALine.FBounds.Left) <= kSameLeft && gap >= -1 && gap < ALine.Height();
}

void AppendBreak(TWordTextLine& ALine) {
  TWordTextLineItem* mark = ALine.Add<TWordBreakItem>();
  mark->FBounds = {ALine.FBounds.Right, ALine.FBounds.Top, ALine.FBounds.Right, ALine.FBounds.Bottom};
}

}  // namespace

bool EndsSentence(const UnicodeString& AText) {
  const size_t end = AText.find_last_not_of(u" \u00A0\"'\u2019\u201D)]");
  return end != UnicodeString::npos && UnicodeString(u".!?:").find(AText[end]) != UnicodeString::npos;
}

namespace {

// The line's last item is a text that closes a sentence.
bool LineEndsSentence(const TWordTextLine& ALine) {
  auto* text = dynamic_cast<TWordTextItem*>(ALine.Last());
  return text && text->FPdfText && EndsSentence(text->FPdfText->GetAsUnicodeText());
}

}  // namespace

double TWordParagraphProcessingData::ComputeBlockRight(size_t AIndex) const {
  if (AIndex >= FBaseLines.size()) return 0;
  const double right = FBaseLines[AIndex]->FBounds.Right;
  double result = right;
  for (size_t j = AIndex + 1; j < FBaseLines.size(); ++j)
    if (std::fabs(FBaseLines[j]->FBounds.Right - right) < 2) result = std::max(result, FBaseLines[j]->FBounds.Right);
  return result;
}

void TWordParagraphProcessingData::BuildParagraphs() {
  FColumnRights.clear();
  for (const auto& line : FBaseLines) {
    auto [right, added] = FColumnRights.emplace(line->FReadingColumn, line->FBounds.Right);
    if (!added) right->second = std::max(right->second, line->FBounds.Right);
  }
  TWordParagraph* open = nullptr;
  TWordTextLine* previous = nullptr;
  double gap = 0, previousGap = 0, blockRight = 0;
  bool list = false;
  for (size_t index = 0; index < FBaseLines.size(); ++index) {
    TWordTextLine& line = *FBaseLines[index];
    if (open && open->GetCount() > 0 && StartsWithBullet(open->GetTextline(0))) list = true;
    if (FProcessingMode == TWordProcessingMode::wordProcessingMode_Paragraph && !FAvoidMultilineParagraph &&
        line.FAlignment == TGraphicHorzAlign::ghaRight)
      line.FAlignment = TGraphicHorzAlign::ghaLeft;
    gap = previous && previous->FReadingColumn == line.FReadingColumn ? line.FBounds.Top - previous->FBounds.Bottom
                                                                      : kUnknownGap;
    if (!open) {
      open = &FParagraphList->AddParagraph();
    } else if (open->GetCount() == 1 && line.FAlignment == TGraphicHorzAlign::ghaBlock) {
      blockRight = index > 0 ? ComputeBlockRight(index - 1) : 0;
      open->FRightIndent = blockRight;
    }
    const int32_t decision =
        FAvoidMultilineParagraph ? kNewParagraph : CanAddTextLine(*open, line, list, blockRight, previousGap);
    if (decision == kNewParagraph && open->GetCount() > 0) {
      open = &FParagraphList->AddParagraph();
    } else if (decision == kJoinWithBreak) {
      CheckLineBreak(*open, line);
      if (previous)
        AppendBreak(*previous);
      else
        open = &FParagraphList->AddParagraph();
    }
    open->FAlignment = line.FAlignment;
    TWordTextLine& copy = open->AddBaseline();
    copy.Assign(line);
    previous = &copy;
    previousGap = gap;
  }
  FParagraphList->FBounds = FBounds;
}

void TWordParagraphProcessingData::GroupTextFlowParagraphs() {
  ComputeLineProperties();
  FProcessingMode = TWordProcessingMode::wordProcessingMode_Paragraph;
  const std::vector<const void*> blocks = FTextFlowParagraphs;
  // Each block's lines are judged within the width its lines of that size fill, as in its column.
  const auto sizeOf = [&](size_t l) { return std::pair{blocks[l], std::lround(FBaseLines[l]->Height())}; };
  std::map<std::pair<const void*, long>, std::pair<double, double>> blockEdges;
  for (size_t l = 0; l < FBaseLines.size() && l < blocks.size(); ++l) {
    const TPdfRect& r = FBaseLines[l]->FBounds;
    auto [edges, added] = blockEdges.emplace(sizeOf(l), std::pair{r.Left, r.Right});
    if (!added) edges->second = {std::min(edges->second.first, r.Left), std::max(edges->second.second, r.Right)};
  }
  const TPdfRect bounds = FBounds;
  const TReadingColumns readingColumns = ReadingColumnsOf(FTextFlowBlocks);
  TFlowColumns columns;
  TWordParagraph* open = nullptr;
  const void* key = nullptr;
  double previousGap = kUnknownGap, blockRight = 0;
  int32_t column = 0;
  for (size_t l = 0; l < FBaseLines.size() && l < blocks.size(); ++l) {
    TWordTextLine& line = *FBaseLines[l];
    if (l < FTextFlowBlocks.size() && FTextFlowBlocks[l]) column = readingColumns.at(FTextFlowBlocks[l]);
    auto [at, fresh] = columns.try_emplace(column);
    TFlowColumn& flow = at->second;
    flow.Bounds = fresh ? line.FBounds : UnionPdfRect(flow.Bounds, line.FBounds);
    const bool sameBlock = open && blocks[l] == blocks[l - 1];
    const double gap = l > 0 && blocks[l] == blocks[l - 1] ? line.FBounds.Top - FBaseLines[l - 1]->FBounds.Bottom
                                                            : kUnknownGap;
    std::tie(FBounds.Left, FBounds.Right) = blockEdges[sizeOf(l)];
    if (sameBlock && open->GetCount() == 1 && line.FAlignment == TGraphicHorzAlign::ghaBlock) {
      blockRight = ComputeBlockRight(l - 1);
      open->FRightIndent = blockRight;
    }
    if (!sameBlock || StartsWithListLabel(line) || IsTabular(line) || IsTabular(*FBaseLines[l - 1]) ||
        NextWordFitsAfter(*FBaseLines[l - 1], line, FBounds.Right) ||
        CanAddTextLine(*open, line, false, blockRight, previousGap) != kJoin) {
      open = &flow.Paragraphs.AddParagraph();
      flow.Keys.push_back(key = &line);
    }
    open->FAlignment = line.FAlignment;
    open->AddBaseline().Assign(line);
    FTextFlowParagraphs[l] = key;
    previousGap = gap;
  }
  FBounds = bounds;
  JoinTextFlowAcrossColumns(columns);
  FProcessingMode = TWordProcessingMode::wordProcessingMode_TextFlow;
}

void TWordParagraphProcessingData::JoinTextFlowAcrossColumns(TFlowColumns& AColumns) {
  std::vector<TFlowColumn*> columns;
  std::vector<const TWordParagraphList*> lists;
  for (auto& [number, column] : AColumns) {
    columns.push_back(&column);
    lists.push_back(&column.Paragraphs);
  }
  const bool punctuated = EndsItsSentences(lists);
  const int32_t longestWhole = LongestWholeParagraph(lists);
  for (size_t i = 0; i + 1 < columns.size(); ++i) {
    TFlowColumn &left = *columns[i], &right = *columns[i + 1];
    // Only a column that stands beside the one before it goes on from it, and where both pieces are
    // lines of running text: the flow's columns are any blocks, labels and cells too.
    if (left.Paragraphs.GetCount() == 0 || right.Paragraphs.GetCount() == 0 || right.Bounds.Top >= left.Bounds.Bottom ||
        right.Bounds.Left < left.Bounds.Right - kMarginKerning)
      continue;
    TWordParagraph &last = left.Paragraphs.GetParagraph(left.Paragraphs.GetCount() - 1),
                   &first = right.Paragraphs.GetParagraph(0);
    if (last.GetCount() < 2 || first.GetCount() < 2 ||
        !RunsOn(last, left.Bounds, first, right.Bounds, punctuated, longestWhole))
      continue;
    std::replace(FTextFlowParagraphs.begin(), FTextFlowParagraphs.end(), right.Keys.front(), left.Keys.back());
    right.Keys.front() = left.Keys.back();
  }
}

// A line whose texts stand apart by a tab's gap, as the row of a table, is no line of running text.
// The gap after a list item's label is its hanging indent.
bool TWordParagraphProcessingData::IsTabular(const TWordTextLine& ALine) const {
  for (size_t i = StartsWithBullet(ALine) ? 1 : 0; i + 1 < ALine.FTextItems.size(); ++i)
    if (ALine.FTextItems[i + 1]->FBounds.Left - ALine.FTextItems[i]->FBounds.Right >= FWordMetrics.GetSmallGapSize())
      return true;
  return false;
}

bool TWordParagraphProcessingData::OpensWithLabel(const TWordTextLine& ALine) const {
  if (ALine.FTextItems.size() < 2) return false;
  const auto* label = dynamic_cast<const TWordTextItem*>(ALine.FTextItems[0].get());
  return label && label->FPdfText && TrimmedView(label->FPdfText->FText).size() <= kMaxLabelLength &&
         ALine.FTextItems[1]->FBounds.Left - label->FBounds.Right >= FWordMetrics.GetSmallGapSize();
}

// The first word of the next line would still have fitted at the end of this one: the line ends its
// paragraph (a last line, a list item, a line of an address).
bool TWordParagraphProcessingData::NextWordFitsAfter(TWordTextLine& ALine, TWordTextLine& ANext, double ARight) {
  double width = 0, firstWord = 0;
  if (HasBreak(ALine) || !ComputeLineWidth(ALine, false, width) || !GetFirstWordTextWidth(ANext, firstWord)) return true;
  return ALine.FBounds.Left + width + GetLastWordSpaceWidth(ALine) + firstWord < ARight;
}

int32_t TWordParagraphProcessingData::CanAddTextLine(TWordParagraph& AParagraph, TWordTextLine& ALine, bool AList,
                                                     double ABlockRight, double APreviousGap) {
  if (FProcessingMode == TWordProcessingMode::wordProcessingMode_TextFlow || HasTextlineHScaling(ALine))
    return kNewParagraph;
  if (AParagraph.GetCount() > 0) {
    const TWordTextLine& last = AParagraph.GetTextline(AParagraph.GetCount() - 1);
    if (HoldsStructure(last) || (last.FReadingColumn != ALine.FReadingColumn && !StandsRightBelow(last, ALine)))
      return kNewParagraph;
  }
  if (HoldsStructure(ALine)) return kNewParagraph;
  if (ALine.FAlignment == TGraphicHorzAlign::ghaLeft)
    return CanAddLeftAlignedTextLine(AParagraph, ALine, AList, APreviousGap);
  if (ALine.FAlignment == TGraphicHorzAlign::ghaBlock)
    return CanAddBlockAlignedTextLine(AParagraph, ALine, ABlockRight, APreviousGap);
  return kNewParagraph;
}

int32_t TWordParagraphProcessingData::CanAddLeftAlignedTextLine(TWordParagraph& AParagraph, TWordTextLine& ALine,
                                                                bool AList, double APreviousGap) {
  if (AParagraph.GetCount() == 0) return kJoin;
  if (ALine.GetCount() > 0 && (ALine.GetTextLineList(0)->Is(T::wordTextLineItemType_Numbering) || StartsWithBullet(ALine)))
    return kNewParagraph;
  if (!AList && OpensWithLabel(ALine)) return kNewParagraph;
  if (IsHeadingAbove(AParagraph, ALine)) return kNewParagraph;
  TWordTextLine& first = AParagraph.GetTextline(0);
  const TWordTextLine& last = AParagraph.GetTextline(AParagraph.GetCount() - 1);
  // Rows of a table would run into one another.
  if (IsTabular(ALine) || IsTabular(last)) return kNewParagraph;
  // A short line alone, as a heading or a label, ends its paragraph, unless the next line's first word
  // would not have fitted after it in its column, as in a narrow one.
  const auto column = FColumnRights.find(first.FReadingColumn);
  const double right = column != FColumnRights.end() ? std::min(column->second, FBounds.Right) : FBounds.Right;
  if (AParagraph.GetCount() == 1 && first.Width() < 120 && NextWordFitsAfter(first, ALine, right))
    return AList ? kJoinWithBreak : kNewParagraph;
  if (AParagraph.FAlignment != ALine.FAlignment || !OfOneSize(first, ALine, 0.1)) return kNewParagraph;
  if (AParagraph.GetCount() == 1 &&
      (std::fabs(first.FBounds.Left - ALine.FBounds.Left) > 72 || first.FBounds.Left > ALine.FBounds.Right))
    return kNewParagraph;
  const double d = ALine.FBaseline - last.FBaseline;
  if (TooFarBelow(ALine, d, APreviousGap)) return kNewParagraph;
  if (AParagraph.GetCount() >= 2) {
    const TWordTextLine& second = AParagraph.GetTextline(1);
    if (std::fabs(d - (second.FBaseline - first.FBaseline)) > 1 ||
        std::fabs(second.FBounds.Left - ALine.FBounds.Left) > 0.05)
      return kNewParagraph;
  }
  double maxIndent = 0, minIndent = 0;
  const bool wraps = ComputeLeftAlignedMinAndMaxRightIndent(AParagraph, maxIndent, minIndent);
  if (wraps && CheckNewLine(AParagraph, ALine, FBounds.Right - maxIndent, FBounds.Right - minIndent)) return kJoin;
  // Lines that wrapped narrower beside a sidebar widen once it ends: the paragraph goes on, its narrow
  // lines ending where they do.
  if (wraps && AParagraph.GetCount() >= 2 && StepsOut(AParagraph.GetTextline(AParagraph.GetCount() - 1), ALine,
                                                       FBounds.Right - minIndent))
    return kJoinWithBreak;
  return AList ? kJoinWithBreak : kNewParagraph;
}

bool TWordParagraphProcessingData::StepsOut(TWordTextLine& ALast, TWordTextLine& ALine, double ACut) {
  double width = 0;
  return ComputeLineWidth(ALine, false, width) && ALine.FBounds.Left + width > ACut &&
         !LineEndsSentence(ALast) && !NextWordFitsAfter(ALast, ALine, ACut);
}

bool TWordParagraphProcessingData::CheckNewLine(TWordParagraph& AParagraph, TWordTextLine& ALine, double AEnd,
                                                double ACut) {
  if (AParagraph.GetCount() == 0) return true;
  double width = 0;
  if (!ComputeLineWidth(ALine, false, width)) return false;
  const double m = std::max(AEnd, ALine.FBounds.Left + width);
  if (m > ACut) return false;
  TWordTextLine& last = AParagraph.GetTextline(AParagraph.GetCount() - 1);
  double firstWord = 0, lastWidth = 0;
  if (!GetFirstWordTextWidth(ALine, firstWord) || !ComputeLineWidth(last, false, lastWidth)) return false;
  return m - (last.FBounds.Left + lastWidth) <= firstWord + GetLastWordSpaceWidth(last);
}

int32_t TWordParagraphProcessingData::CanAddBlockAlignedTextLine(TWordParagraph& AParagraph, TWordTextLine& ALine,
                                                                 double ABlockRight, double APreviousGap) {
  if (AParagraph.GetCount() == 0) return kJoin;
  if (HasWideGap(ALine) || IsHeadingAbove(AParagraph, ALine)) return kNewParagraph;
  const TWordTextLine& first = AParagraph.GetTextline(0);
  TWordTextLine& last = AParagraph.GetTextline(AParagraph.GetCount() - 1);
  if (AParagraph.GetCount() == 1 && first.Width() < 100) return kNewParagraph;
  if (AParagraph.FAlignment != ALine.FAlignment || !OfOneSize(first, ALine, 0.05))
    return kNewParagraph;
  const double d = ALine.FBaseline - last.FBaseline;
  if (TooFarBelow(ALine, d, APreviousGap)) return kNewParagraph;
  if (AParagraph.GetCount() >= 2 &&
      std::fabs(d - (AParagraph.GetTextline(1).FBaseline - first.FBaseline)) > 1)
    return kNewParagraph;
  if (!HasEqualWordSpacing(ALine)) return kNewParagraph;
  if (std::fabs(ABlockRight - last.FBounds.Right) > 2) return kNewParagraph;
  if (AParagraph.GetCount() >= 2 && std::fabs(ALine.FBounds.Left - last.FBounds.Left) > kMarginKerning)
    return kNewParagraph;
  // A line too long for the block must shrink to fit it.
  const auto fits = [&](TWordTextLine& ABlockLine) {
    double width = 0;
    if (!ComputeLineWidth(ABlockLine, true, width)) return false;
    const double end = ABlockLine.FBounds.Left + width;
    return end + 0.1 <= ABlockRight || CanShrinkTextline(ABlockLine, true, end - ABlockRight + 0.1);
  };
  if (AParagraph.GetCount() == 1 && !fits(last)) return kNewParagraph;
  if (!fits(ALine)) return kNewParagraph;
  double lastWidth = 0, firstWord = 0;
  if (!ComputeLineWidth(last, false, lastWidth) || !GetFirstWordTextWidth(ALine, firstWord)) return kNewParagraph;
  const double e = last.FBounds.Left + lastWidth + GetLastWordSpaceWidth(last) + firstWord;
  if (e >= ABlockRight) return kJoin;
  if (std::fabs(e - ABlockRight + 0.1) < 2 && CanExtendTextLine(last, 2)) return kJoin;
  return kNewParagraph;
}

// Paragraph properties.

void TWordParagraphProcessingData::ComputeParagraphProperties() {
  for (const auto& paragraph : FParagraphList->FParagraphList) {
    ComputeParagraphProperties(*paragraph);
    AddSpacesToParagraph(*paragraph);
  }
  TPdfRect bounds{};
  for (size_t i = 0; i < FParagraphList->FParagraphList.size(); ++i) {
    const TPdfRect& b = FParagraphList->FParagraphList[i]->FBounds;
    bounds = i == 0 ? b
                    : TPdfRect{std::min(bounds.Left, b.Left), std::min(bounds.Top, b.Top), std::max(bounds.Right, b.Right),
                               std::max(bounds.Bottom, b.Bottom)};
  }
  FParagraphList->FBounds = bounds;
  SetVSpace();
}

void TWordParagraphProcessingData::ComputeParagraphProperties(TWordParagraph& AParagraph) {
  if (AParagraph.GetCount() == 0) return;
  TWordTextLine& first = AParagraph.GetTextline(0);
  AParagraph.FBounds = {FBounds.Left, first.FBounds.Top, FBounds.Right,
                        AParagraph.GetTextline(AParagraph.GetCount() - 1).FBounds.Bottom};
  switch (AParagraph.FAlignment) {
    case TGraphicHorzAlign::ghaLeft: ComputeLeftAlignedIndent(AParagraph); break;
    case TGraphicHorzAlign::ghaBlock: ComputeBlockAlignedIndent(AParagraph); break;
    case TGraphicHorzAlign::ghaCenter:
    case TGraphicHorzAlign::ghaRight: AParagraph.FRightIndent = 0; break;
    default: break;
  }
  if (AParagraph.FFirstLineIndent < 0 && first.GetCount() >= 2 && StartsWithBullet(first))
    first.GetTextLineList(0)->FBounds.Right = first.GetTextLineList(1)->FBounds.Left;
  DefineTabs(AParagraph);
  const double start = AParagraph.FBounds.Left + AParagraph.FLeftIndent;
  for (int32_t i = 0; i < AParagraph.GetCount(); ++i)
    FillHSpace(AParagraph.GetTextline(i), AParagraph.FTablist, AParagraph.GetTextline(i).FAlignment,
               i == 0 ? start + AParagraph.FFirstLineIndent : start);
  if (AParagraph.TabCount() > 0 && first.GetCount() > 1 && StartsWithBullet(first))
    AParagraph.AddTab(first.GetTextLineList(1)->FBounds.Left, TGraphicHorzAlign::ghaLeft);
  if (AParagraph.FAlignment == TGraphicHorzAlign::ghaBlock)
    for (int32_t i = 0; i < AParagraph.GetCount(); ++i) AdjustBlockalignWordSpacing(AParagraph.GetTextline(i));
  if (AParagraph.GetCount() == 1)
    AParagraph.FLineHeight = first.Height();
  else
    AParagraph.FLineHeight = AParagraph.GetTextline(1).FBaseline - first.FBaseline;
}

void TWordParagraphProcessingData::DefineTabs(TWordParagraph& AParagraph) {
  const double start = AParagraph.FBounds.Left + AParagraph.FLeftIndent;
  DefineTabulator(AParagraph.GetTextline(0), AParagraph.FTablist, AParagraph.GetTextline(0).FAlignment,
                  start + AParagraph.FFirstLineIndent);
  if (AParagraph.FFirstLineIndent < 0) AParagraph.AddTab(start, TGraphicHorzAlign::ghaLeft);
  for (int32_t i = 1; i < AParagraph.GetCount(); ++i)
    DefineTabulator(AParagraph.GetTextline(i), AParagraph.FTablist, AParagraph.GetTextline(i).FAlignment, start);
  FWordMetrics.OptimizeTablist(AParagraph.FTablist);
}

void TWordParagraphProcessingData::ComputeLeftAlignedIndent(TWordParagraph& AParagraph) {
  AParagraph.FLeftIndent = 0;
  double maxIndent = 0, minIndent = 0;
  ComputeLeftAlignedMinAndMaxRightIndent(AParagraph, maxIndent, minIndent);
  AParagraph.FRightIndent = (maxIndent + minIndent) / 2;
  const TWordTextLine& first = AParagraph.GetTextline(0);
  const double e = first.FBounds.Left;
  // A list item of one line hangs from its label as an item of more lines does.
  const bool labelled = StartsWithBullet(first) && first.GetCount() >= 2;
  double m = AParagraph.GetCount() > 1 ? AParagraph.GetTextline(1).FBounds.Left
             : labelled                ? first.GetTextLineList(1)->FBounds.Left
                                       : e;
  for (int32_t i = 1; i < AParagraph.GetCount(); ++i) {
    const TWordTextLine& line = AParagraph.GetTextline(i);
    if (line.GetCount() == 0) return;
    m = std::min(m, line.GetTextLineList(0)->FBounds.Left);
  }
  AParagraph.FLeftIndent = std::max(m - FBounds.Left, 0.0);
  AParagraph.FRightIndent = std::max(AParagraph.FRightIndent, 0.0);
  if (std::fabs(e - m) > 0.05) AParagraph.FFirstLineIndent = e - m;
  if (AParagraph.GetCount() != 1) return;
  AParagraph.FRightIndent = 0;
  if (FProcessingMode != TWordProcessingMode::wordProcessingMode_CellContent) return;
  TWordTextLine& line = AParagraph.GetTextline(0);
  const double spare = FBounds.Right - FBounds.Left - AParagraph.FLeftIndent - (line.FBounds.Right - line.FBounds.Left);
  const double shift = std::clamp(kCellLineEndReserve - spare, 0.0, AParagraph.FLeftIndent);
  AParagraph.FLeftIndent -= shift;
  ShiftLeft(line, shift);
}

void TWordParagraphProcessingData::ComputeBlockAlignedIndent(TWordParagraph& AParagraph) {
  AParagraph.FLeftIndent = 0;
  const double blockRight = AParagraph.FRightIndent;
  if (AParagraph.GetTextline(0).GetCount() == 0) return;
  const double left0 = AParagraph.GetTextline(0).GetTextLineList(0)->FBounds.Left;
  double m = left0;
  for (int32_t i = 0; i < AParagraph.GetCount(); ++i) {
    const TWordTextLine& line = AParagraph.GetTextline(i);
    if (line.GetCount() == 0) return;
    m = std::min(m, line.GetTextLineList(0)->FBounds.Left);
  }
  if (std::fabs(left0 - m) > 0.05) AParagraph.FFirstLineIndent = left0 - m;
  AParagraph.FLeftIndent = std::max(m - FBounds.Left, 0.0);
  AParagraph.FRightIndent = std::max(FBounds.Right - blockRight, 0.0);
  if (AParagraph.GetCount() != 1) return;
  AParagraph.FRightIndent = 0;
  AParagraph.FAlignment = TGraphicHorzAlign::ghaLeft;
  TWordTextLine& line = AParagraph.GetTextline(0);
  line.FAlignment = TGraphicHorzAlign::ghaLeft;
  for (const auto& item : line.FTextItems)
    if (auto* text = dynamic_cast<TWordTextItem*>(item.get())) text->FWidthAdjust = 0;
}

void TWordParagraphProcessingData::AddSpacesToParagraph(TWordParagraph& AParagraph) {
  for (int32_t i = 0; i + 1 < AParagraph.GetCount(); ++i)
    JoinLines(AParagraph.GetTextline(i), AParagraph.GetTextline(i + 1));
}

void TWordParagraphProcessingData::JoinLines(TWordTextLine& ALine, TWordTextLine& ANext) {
  if (ALine.GetCount() == 0 || HasBreak(ALine)) return;
  if (ANext.GetCount() > 0 && ANext.GetTextLineList(0)->Is(T::wordTextLineItemType_Break)) return;
  TWordTextLineItem* last = ALine.Last();
  if (JoinHyphenatedWord(last, ANext.GetCount() > 0 ? ANext.GetTextLineList(0) : nullptr)) return;
  std::unique_ptr<TWordHSpaceItem> space = OneSpaceAfter(last);
  auto* text = dynamic_cast<TWordTextItem*>(last);
  const double width =
      text ? FWordMetrics.GetLastRunSpaceCharWidth(*text->FPdfText) : FWordMetrics.GetDefaultSpaceCharwidth();
  space->FBounds = {last->FBounds.Right, last->FBounds.Top, last->FBounds.Right + width, last->FBounds.Bottom};
  ALine.AddItem(std::move(space));
}

bool TWordParagraphProcessingData::RunsOn(TWordParagraph& ALast, const TPdfRect& ALastColumn, TWordParagraph& AFirst,
                                          const TPdfRect& AFirstColumn, bool APunctuated, int32_t ALongestWhole) {
  constexpr double kFullLine = 2;
  if (ALast.GetCount() == 0 || AFirst.GetCount() == 0) return false;
  TWordTextLine &end = ALast.GetTextline(ALast.GetCount() - 1), &head = AFirst.GetTextline(0);
  if (!IsRunningText(ALast) || !IsRunningText(AFirst) || std::fabs(end.Height() - head.Height()) > 0.5 ||
      std::fabs((head.FBounds.Left - AFirstColumn.Left) - (end.FBounds.Left - ALastColumn.Left)) > kMarginKerning)
    return false;
  const double right = ALastColumn.Right;
  auto* lastText = dynamic_cast<TWordTextItem*>(end.Last());
  auto* headText = dynamic_cast<TWordTextItem*>(head.GetTextLineList(0));
  if (!lastText || !lastText->FPdfText || !headText || !headText->FPdfText || LineEndsSentence(end) ||
      NextWordFitsAfter(end, head, right))
    return false;
  // A justified line that fills the column is no paragraph's last one. Ragged text says it where its
  // paragraphs end their sentences and the next line goes on in lower case. Where they end none, the
  // column's foot looks the same whether a paragraph ends there or not: only the paragraphs' length
  // tells, and two pieces that together are no longer than the paragraphs held whole are one.
  const bool justified = (ALast.FAlignment == TGraphicHorzAlign::ghaBlock || ALast.GetCount() == 1) &&
                         std::fabs(end.FBounds.Right - right) <= kFullLine;
  const bool ofOneLength = APunctuated || ALast.GetCount() + AFirst.GetCount() <= ALongestWhole;
  return justified || (ofOneLength && StartsInLowerCase(headText->FPdfText->GetAsUnicodeText()));
}

bool TWordParagraphProcessingData::IsRunningText(const TWordParagraph& AParagraph) {
  if (AParagraph.GetCount() == 0 ||
      (AParagraph.FAlignment != TGraphicHorzAlign::ghaLeft && AParagraph.FAlignment != TGraphicHorzAlign::ghaBlock))
    return false;
  for (const auto& line : AParagraph.FTextlineList)
    if (HoldsStructure(*line)) return false;
  return true;
}

bool TWordParagraphProcessingData::EndsItsSentences(const std::vector<const TWordParagraphList*>& ALists) {
  int32_t paragraphs = 0, ended = 0;
  for (const TWordParagraphList* list : ALists)
    for (const auto& paragraph : list->FParagraphList) {
      if (paragraph->GetCount() < 2) continue;
      ++paragraphs;
      ended += LineEndsSentence(paragraph->GetTextline(paragraph->GetCount() - 1));
    }
  return ended > 0 && 2 * ended >= paragraphs;
}

int32_t TWordParagraphProcessingData::LongestWholeParagraph(const std::vector<const TWordParagraphList*>& AColumns) {
  int32_t longest = 0;
  for (size_t c = 0; c < AColumns.size(); ++c) {
    const auto& paragraphs = AColumns[c]->FParagraphList;
    for (size_t p = c > 0 ? 1 : 0; p + (c + 1 < AColumns.size() ? 1 : 0) < paragraphs.size(); ++p)
      longest = std::max(longest, paragraphs[p]->GetCount());
  }
  return longest;
}

void TWordParagraphProcessingData::JoinRunningParagraph(TWordParagraph& ALast, TWordParagraph& AFirst) {
  // A single line at a column's foot has no pitch or alignment of its own: it takes those of the lines
  // it goes on in, its first line staying where it stands.
  if (ALast.GetCount() == 1 && AFirst.GetCount() >= 2) {
    ALast.FVSpaceBefore = std::max(0.0, ALast.FVSpaceBefore - (AFirst.FLineHeight - ALast.FLineHeight));
    ALast.FLineHeight = AFirst.FLineHeight;
    ALast.FLineSpacing = AFirst.FLineSpacing;
    ALast.FAlignment = AFirst.FAlignment;
  }
  JoinLines(ALast.GetTextline(ALast.GetCount() - 1), AFirst.GetTextline(0));
  for (auto& line : AFirst.FTextlineList) ALast.FTextlineList.push_back(std::move(line));
  AFirst.FTextlineList.clear();
  ALast.FBounds = UnionPdfRect(ALast.FBounds, AFirst.FBounds);
}

bool TWordParagraphProcessingData::JoinHyphenatedWord(TWordTextLineItem* ALast, TWordTextLineItem* ANext) {
  auto* last = dynamic_cast<TWordTextItem*>(ALast);
  auto* next = dynamic_cast<TWordTextItem*>(ANext);
  if (!last || !next || !last->FPdfText || !next->FPdfText ||
      !IsLineEndHyphenation(last->FPdfText->GetAsUnicodeText(), next->FPdfText->GetAsUnicodeText()))
    return false;
  last->FJoinsNextLine = true;
  return true;
}

void TWordParagraphProcessingData::SetVSpace() {
  FParagraphRegionHeight = 0;
  double y = FBounds.Top;
  const TWordParagraph* previous = nullptr;
  for (const auto& entry : FParagraphList->FParagraphList) {
    TWordParagraph& paragraph = *entry;
    const int32_t n = paragraph.GetCount();
    const double h = paragraph.FLineHeight;
    const double c = n >= 2 ? h - paragraph.GetTextline(0).Height() : 0;
    paragraph.FVSpaceBefore = paragraph.FBounds.Top - y - c;
    // A paragraph that opens the next column follows the last one without going back up.
    if (previous && n > 0 && previous->GetCount() > 0 &&
        previous->GetTextline(previous->GetCount() - 1).FReadingColumn != paragraph.GetTextline(0).FReadingColumn)
      paragraph.FVSpaceBefore = std::max(0.0, paragraph.FVSpaceBefore);
    previous = &paragraph;
    y = paragraph.FBounds.Top + n * h - c;
    FParagraphRegionHeight += RoundPointToTwip(paragraph.FVSpaceBefore) + RoundPointToTwip(h) * n;
  }
}

}  // namespace vl
