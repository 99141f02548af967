// Text blocks of several lines: texts are merged stage by stage, on one baseline first, then line
// over line, as long as no column, graphic or other block lies between them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "RegionBuilder.h"
#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "graphic/Graphic.MarkedContent.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.TextList.h"
#include "graphic/GroupRegions.h"

namespace vl {

namespace {

// An ACount of 0 gives 0 instead of a division by zero; 1 of 4 gives 25.
int32_t BlocksPercent(size_t APos, size_t ACount) {
  return ACount == 0 ? 0 : static_cast<int32_t>(std::nearbyint(100.0 * static_cast<double>(APos) / ACount));
}

// The ranges overlap with their ends widened by the tolerance.
bool BlocksRangesOverlap(double A1, double A2, double B1, double B2, double T) {
  // One range has to start inside the other, widened one. With T = 0.1 the ranges 0..10 and
  // 10.05..20 overlap, while 0..10 and 10.2..20 do not. A NaN bound makes its comparisons false.
  return (A1 - T <= B1 && B1 <= A2 + T) || (B1 - T <= A1 && A1 <= B2 + T);
}

// Both axes have to overlap, so rectangles that merely share a row or a column of the page do not
// count.
bool BlocksRectsOverlap(const TPdfRect& A, const TPdfRect& B, double T) {
  return BlocksRangesOverlap(A.Left, A.Right, B.Left, B.Right, T) &&
         BlocksRangesOverlap(A.Top, A.Bottom, B.Top, B.Bottom, T);
}

// Overlap that reaches more than 2 units into the other range.
bool BlocksInsetOverlap(double E1, double E2, double U1, double U2) {
  // With E 0..10, a U starting at 8 overlaps (8 <= 10 - 2) and a U starting at 9 does not.
  // Rectangles that only graze a block therefore do not part it.
  return (E1 + 2 <= U1 && U1 <= E2 - 2) || (U1 + 2 <= E1 && E1 <= U2 - 2);
}

bool BlocksRectsInsetOverlap(const TPdfRect& E, const TPdfRect& U) {
  return BlocksInsetOverlap(E.Left, E.Right, U.Left, U.Right) && BlocksInsetOverlap(E.Top, E.Bottom, U.Top, U.Bottom);
}

// E is the outer rectangle and U the inner one; U may stick out by t on any side.
bool BlocksRectContains(const TPdfRect& E, const TPdfRect& U, double t = 0.001) {
  return E.Left - t <= U.Left && U.Right <= E.Right + t && E.Top - t <= U.Top && U.Bottom <= E.Bottom + t;
}

// The order of the arguments matters: B's first text has to be drawn right after A's last one. A
// with z-orders 3 to 5 and B starting at 6 are consecutive, the same pair swapped is not.
bool BlocksConsecutive(const TTextBlock& A, const TTextBlock& B) { return B.ZOrder - A.MaxZOrder == 1; }

// Holds copies of the values the comparisons read, plus the block's place before sorting, so that
// sorting does not move whole blocks with their text lists.
struct TBlockSortKey {
  double BaseLine;
  double Left;
  int32_t ZOrder;
  size_t Index;
};

// Sorts as std::stable_sort sorts the blocks themselves, even by a comparison that is no strict
// order: the keys take the blocks' places in the same steps, and each block moves once at the end.
template <typename Less>
void StableSortBlocks(TTextBlocks& ABlocks, const Less& ALess) {
  std::vector<TBlockSortKey> keys;
  keys.reserve(ABlocks.size());
  for (size_t i = 0; i < ABlocks.size(); ++i)
    keys.push_back({ABlocks[i].BaseLine, ABlocks[i].DimRect.Left, ABlocks[i].ZOrder, i});
  std::stable_sort(keys.begin(), keys.end(), ALess);
  TTextBlocks sorted;
  sorted.reserve(ABlocks.size());
  // The indexes in the keys are a permutation, so no block is moved from twice.
  for (const TBlockSortKey& key : keys) sorted.push_back(std::move(ABlocks[key.Index]));
  ABlocks = std::move(sorted);
}

// The average height of a line, gaps between lines included. For unrotated blocks the bottom is a
// baseline, so descenders are not part of it. The max guards against a line count of 0.
double BlockLineHeight(const TTextBlock& A) { return (A.DimRect.Bottom - A.DimRect.Top) / std::max(A.LineCount, 1); }

// A column whose first paragraph starts with an indented line begins only at its second line; it
// still parts that first line from the line beside it across a gap as wide as a gutter and an
// indent, which neither word spaces nor the spaces of a formula reach.
double ColumnReachAbove(const TTextBlock& A, const TTextBlock& B, double AGap) {
  // The taller line of the two sets the scale: with a line height of 10, a gap of 25 extends the
  // search by 10, a gap of 24 by nothing.
  const double lineHeight = std::max(BlockLineHeight(A), BlockLineHeight(B));
  return AGap >= 2.5 * lineHeight ? lineHeight : 0;
}

}  // namespace

// Texts 0 to k go through the staged merge for unrotated texts, the rest through a single pass for
// rotated ones. The obstacle arrays have to be filled before each merge, since the tests for
// something lying between two blocks read them.
void TPdfNormalRegionBuilder::ConcatTextsToBlocks(TTextBlocks& ABlocks) {
  if (!FProgress->RaiseProgressDetailEvent(0) || FSegmentTexts->GetCount() == 0) return;
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Zusammenfassung von Texten...");
  FillRectsWithZOrderArray();
  const int32_t last = FSegmentTexts->GetCount() - 1;
  const int32_t k = FSegmentTexts->SortAngleZOrder(true);
  if (k >= 0) {
    TTextBlocks unrotated;
    const TPdfRect united = AddToTextBlocks(0, k, true, unrotated);
    // Rotated texts are no candidates here, but one drawn between two unrotated texts can still
    // keep them apart. The call for the rotated texts does the same the other way round.
    FillZOrderArray(k + 1, last, united);
    ConcatTextsToBlocksUnrotated(unrotated);
    ABlocks.insert(ABlocks.end(), unrotated.begin(), unrotated.end());
    // On a stop the unrotated blocks found so far stay in ABlocks, and the rotated texts get no
    // blocks.
    if (k == last || !FProgress->RaiseProgressDetailEvent(0)) return;
    // The finished unrotated blocks become obstacles, so that rotated texts do not merge across
    // them.
    InsertBlocksToDimRectArray(unrotated);
  }
  TTextBlocks rotated;
  const TPdfRect united = AddToTextBlocks(k + 1, last, false, rotated);
  FillZOrderArray(0, k, united);
  ConcatTextsToBlocksRotated(rotated);
  ABlocks.insert(ABlocks.end(), rotated.begin(), rotated.end());
}

// Makes one block per text, which the passes then merge, and returns the area the texts cover
// together. Later code reads Texts.front() and counts on no block being empty.
TPdfRect TPdfNormalRegionBuilder::AddToTextBlocks(int32_t AFrom, int32_t ATo, bool AUnrotated, TTextBlocks& ABlocks) {
  // Starts turned inside out, so that the first text sets all four sides.
  TPdfRect united{2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0};
  ABlocks.reserve(ABlocks.size() + static_cast<size_t>(std::max(ATo - AFrom + 1, 0)));
  for (int32_t i = AFrom; i <= ATo; ++i) {
    TPdfText* text = FSegmentTexts->GetText(i);
    const TPdfRect rect = text->GetDimRect();
    united = {std::min(united.Left, rect.Left), std::min(united.Top, rect.Top), std::max(united.Right, rect.Right),
              std::max(united.Bottom, rect.Bottom)};
    TTextBlock block;
    block.DimRect = rect;
    // An unrotated block ends at its baseline. Descenders reaching into the next line then do not
    // make two lines overlap, which would count them as one line in CanMergeBlocksUnrotated.
    if (AUnrotated) block.DimRect.Bottom = text->FBaseLine.Y;
    block.Texts.push_back(text);
    block.Rotation = NormalizeAngle(FSegment->FPageRotation + text->FFontInfo.FAngle);
    block.ZOrder = text->GetZOrder();
    block.MaxZOrder = text->GetMaxZOrder();
    block.BaseLine = text->FBaseLine.Y;
    block.LineCount = 1;
    // A single text is both the top and the bottom line of its block; MergeBlocks moves the two
    // apart as lines are added.
    block.Top = block.Bottom = {text->FBaseLine.Y, text->FFontSize};
    ABlocks.push_back(std::move(block));
  }
  return united;
}

// Runs four passes over the same list. The first two join pieces of one line, the last two join
// lines, and the later ones build on the larger blocks of the earlier ones. Split lines are built
// once beforehand for the line joining passes.
void TPdfNormalRegionBuilder::ConcatTextsToBlocksUnrotated(TTextBlocks& ABlocks) {
  BuildSplitlines();
  for (TTextMerge stage : {TTextMerge::tmBaseLineZOrder, TTextMerge::tmBaseLine, TTextMerge::tmMultilineZOrder,
                           TTextMerge::tmMultiLineBaseline}) {
    // The merge tests and MergeBlocks read the stage from this field, so it has to be set before
    // the pass.
    FTextMerge = stage;
    if (ABlocks.size() < 2) break;
    const bool byBaseline = stage == TTextMerge::tmBaseLine || stage == TTextMerge::tmMultiLineBaseline;
    // A pass compares a block with its direct successors in the list, so the sort order decides
    // which neighbours are tried at all.
    if (byBaseline) SortTextBlocksBaselineLeft(ABlocks);
    const bool goOn = RunMergePass(ABlocks, false);
    // Runs even when the pass was stopped, so that the next stage and the caller get the blocks in
    // drawing order again.
    if (byBaseline) SortTextBlocksZOrder(ABlocks);
    if (!goOn) break;
  }
  // Ends the stage dependent rules. The rotated pass that may follow then treats no path as a
  // stroke of a line and adds up no line counts.
  FTextMerge = TTextMerge::tmFinished;
}

void TPdfNormalRegionBuilder::ConcatTextsToBlocksRotated(TTextBlocks& ABlocks) {
  if (ABlocks.size() >= 2) RunMergePass(ABlocks, true);
}

// One pass: each block takes the blocks that directly follow it while they may merge; false when
// told to stop.
bool TPdfNormalRegionBuilder::RunMergePass(TTextBlocks& ABlocks, bool ARotated) {
  // Absorbed blocks are only flagged and stay in place until the end, so that the indexes in
  // FBlockBottoms and in the loops stay valid.
  std::vector<bool> merged(ABlocks.size(), false);
  const bool blocksBetween = !ARotated && FTextMerge == TTextMerge::tmMultilineZOrder;
  if (blocksBetween) IndexBlockBottoms(ABlocks);
  bool goOn = true;
  // Continues at the first block that was refused. If block 0 takes 1 and 2 but not 3, block 3 is
  // the next to grow, and block 0 is not tried again in this pass.
  for (size_t cur = 0; cur + 1 < ABlocks.size();) {
    const size_t steps = ARotated ? ABlocks.size() - 1 : ABlocks.size();
    if (!FProgress->RaiseProgressDetailEvent(BlocksPercent(cur, steps))) {
      // What has been merged so far is kept, and the clean-up below still has to remove the
      // absorbed blocks, whose texts would otherwise appear twice.
      goOn = false;
      break;
    }
    // The block grows in its place: the checks never read the block at cur from the list.
    TTextBlock& grown = ABlocks[cur];
    // The index still lists the block under its old bottom, which is needed to find the entry once
    // the block has grown.
    const double bottom = grown.DimRect.Bottom;
    size_t i = cur + 1;
    for (; i < ABlocks.size(); ++i) {
      // IsBlockBetween comes last and only after a yes from the other tests. Its shortcut relies
      // on being asked for one successor after another while the block grows.
      const bool may = ARotated ? CanMergeBlocksRotated(ABlocks, merged, cur, i, grown)
                                : CanMergeBlocksUnrotated(grown, ABlocks[i]) &&
                                      (!blocksBetween || !IsBlockBetween(ABlocks, grown, i, cur));
      if (!may) break;
      MergeBlocks(grown, ABlocks[i]);
      merged[i] = true;
    }
    // The index is brought up to date once per grown block. Until then its old entry does no harm,
    // because IsBlockBetween skips the indexes from cur to i. Entries of absorbed blocks stay and
    // still count for later blocks.
    if (blocksBetween && i > cur + 1) MoveBlockBottom(cur, bottom, grown.DimRect);
    cur = i;
  }
  size_t kept = 0;
  for (size_t i = 0; i < ABlocks.size(); ++i) {
    if (merged[i]) continue;
    // The check spares a block from being moved onto itself, which could empty its text list.
    if (kept != i) ABlocks[kept] = std::move(ABlocks[i]);
    ++kept;
  }
  ABlocks.resize(kept);
  return goOn;
}

// Decides for the current stage whether B may join A. The simple comparisons of positions run
// first, the tests that walk through lists and texts later.
bool TPdfNormalRegionBuilder::CanMergeBlocksUnrotated(const TTextBlock& A, const TTextBlock& B) {
  const bool consecutive = BlocksConsecutive(A, B);
  const bool sameLine = FTextMerge == TTextMerge::tmBaseLineZOrder || FTextMerge == TTextMerge::tmBaseLine;
  const TPdfRect& a = A.DimRect;
  const TPdfRect& b = B.DimRect;
  bool stacked = false;
  if (b.Bottom < a.Top) {
    // The last condition is true when one block's width lies within the other's. For A at 0..100
    // it accepts B at 20..80 and at -10..110, but not B at 20..120.
    const bool aligned = std::fabs(a.Left - b.Left) < 0.1 || std::fabs(a.Right - b.Right) < 0.1 ||
                         ((b.Left > a.Left) == (b.Right < a.Right));
    // A line above A is accepted only in this stage, for two single lines drawn one right after
    // the other, such as a numerator drawn after its denominator.
    stacked = FTextMerge == TTextMerge::tmMultilineZOrder && consecutive && A.LineCount == 1 && B.LineCount == 1 &&
              aligned;
    if (!stacked) return false;
  }
  // The stages on one line need blocks that overlap in height, the others need blocks that do not.
  // A block starting exactly at A's bottom counts as the next line.
  const bool overlap = a.Top <= b.Bottom && a.Bottom > b.Top;
  if (overlap != sameLine) return false;
  if (IsColumnBetween(A, B)) return false;
  // Starts from A's first text rather than its last, so things drawn between the texts of A count
  // as well.
  if (!consecutive && IsZOrderBetween(A.ZOrder, B.ZOrder, A, B)) return false;
  if (sameLine) {
    // A block drawn directly after A may lie to its left, up to 300 away: with A starting at 500,
    // B may end at 200 but not at 199. Otherwise B may not end left of A, and a gap of more than
    // 300 to its right parts them.
    if (consecutive && b.Right < a.Left && a.Left - b.Right > 300) return false;
    if (!consecutive && (b.Right < a.Left || b.Left - a.Right > 300)) return false;
  } else if ((stacked && a.Top - b.Bottom > 100) || (!stacked && b.Top - a.Bottom > 100) ||
             IsSplitLineBetween(A, B)) {
    return false;
  }
  return !IsDimRectBetween(A, B) && CanMergeBlockTextsUnrotated(A, B);
}

// Only a difference that involves content marked "OC", the PDF tag for optional content, counts.
// Text that can be shown or hidden by itself then does not end up in a block with other text.
// Lists in tagged segments are exempt.
bool TPdfNormalRegionBuilder::IsDifferentMarkedContent(const TPdfText& A, const TPdfText& B) const {
  if (A.FMarkedContent == B.FMarkedContent) return false;
  const bool optional = (A.FMarkedContent && A.FMarkedContent->Name == u"OC") ||
                        (B.FMarkedContent && B.FMarkedContent->Name == u"OC");
  return optional && !(FSegment->FBase == TSegmentBase::sbTagged && FSegment->GetOutputType() == TOutputType::otList);
}

// B follows A directly in drawing order, or after nothing but a path such as the underline of a
// linked mark, and the text of A drawn last and the one of B drawn first are a mark and the text
// it stands against.
bool TPdfNormalRegionBuilder::FollowsAsMark(const TTextBlock& A, const TTextBlock& B) const {
  // A difference of 2 leaves room for exactly one item: if A ends at z-order 7 and B starts at 9,
  // item 8 has to be a path.
  const int32_t after = B.ZOrder - A.MaxZOrder;
  const TCustomGraphic* between = after == 2 ? FSegment->GetItemByZOrder(A.MaxZOrder + 1) : nullptr;
  if (after != 1 && !(between && between->FGraphicType == TGraphicType::gtPath)) return false;
  const auto last = std::find_if(A.Texts.begin(), A.Texts.end(),
                                 [&A](TPdfText* t) { return t->GetMaxZOrder() == A.MaxZOrder; });
  const auto first =
      std::find_if(B.Texts.begin(), B.Texts.end(), [&B](TPdfText* t) { return t->GetZOrder() == B.ZOrder; });
  // The block's range of z-orders need not match a text found here, so both results are checked
  // before they are dereferenced.
  return last != A.Texts.end() && first != B.Texts.end() && IsMarkBeside(**last, **first, FPage.GetScaleX());
}

// The first text of each block stands for the whole block in the general test. Stages that join
// lines then compare the outer lines, while stages on one line look for a common baseline and for
// texts printed over each other.
bool TPdfNormalRegionBuilder::CanMergeBlockTextsUnrotated(const TTextBlock& A, const TTextBlock& B) const {
  if (A.Texts.empty() || B.Texts.empty() || !CanMergeTextsToRegion(A.Texts.front(), B.Texts.front())) return false;
  if (FPage.GetOutputFormat() == TPdfOutputFormat::ofPdf &&
      FPage.GetStructureAnalyze() == TStructureAnalyze::saTaggedPdf &&
      IsDifferentMarkedContent(*A.Texts.front(), *B.Texts.front()))
    return false;
  if (FTextMerge == TTextMerge::tmMultilineZOrder || FTextMerge == TTextMerge::tmMultiLineBaseline)
    return !StandApartAsLines(A.Stack(), B.Stack());
  // A scale of 0 is replaced by 1 to avoid dividing by zero. With a scale of 2, baselines 3 units
  // apart still count as one, since 3 / 2 = 1.5.
  const double scaleY = FPage.GetScaleY() == 0 ? 1 : FPage.GetScaleY();
  bool baseline = false;
  // One matching pair is enough, because a grown block may hold raised or lowered marks whose
  // baselines differ from the rest of the line.
  for (size_t i = 0; i < A.Texts.size() && !baseline; ++i)
    for (size_t j = 0; j < B.Texts.size() && !baseline; ++j)
      baseline = std::fabs(A.Texts[i]->FBaseLine.Y - B.Texts[j]->FBaseLine.Y) / scaleY <= 1.5;
  if (!baseline && !FollowsAsMark(A, B)) return false;
  if (!BlocksRectsOverlap(A.DimRect, B.DimRect, 0.1)) return true;
  TPdfText* x = B.Texts.front();
  const TPdfRect xRect = x->GetDimRect();
  for (TPdfText* t : A.Texts) {
    if (!BlocksRectsOverlap(t->GetDimRect(), xRect, 0.1)) continue;
    TPdfText* left = t->FBounds.Left < x->FBounds.Left ? t : x;
    TPdfText* right = left == t ? x : t;
    // A negative gap is the width by which the two texts overlap. With FHorizScaling 1, FFontSize
    // 10 and no character spacing up to 2 units are tolerated, as kerning may cause; more means
    // that one text is printed over the other.
    const double gap = right->FBounds.Left - (left->FBounds.Left + left->FBounds.Width);
    if (gap < 0 && std::fabs(gap) > 0.1 * left->FHorizScaling * left->FFontSize * 2 + std::fabs(left->FCharSpacing))
      return false;
  }
  return true;
}

// The stricter test for rotated blocks, again on the first text of each. Font sizes 10 and 12 may
// merge, 10 and 12.5 may not; for PDF output both also need the same marked content.
bool TPdfNormalRegionBuilder::CanMergeBlockTexts(const TTextBlock& A, const TTextBlock& B) const {
  if (A.Texts.empty() || B.Texts.empty()) return false;
  TPdfText* a = A.Texts.front();
  TPdfText* b = B.Texts.front();
  if (FPage.GetOutputFormat() == TPdfOutputFormat::ofPdf && a->FMarkedContent != b->FMarkedContent) return false;
  return CanMergeTextsToRegion(a, b) && std::fabs(a->FFontInfo.FAngle - b->FFontInfo.FAngle) < 1 &&
         std::fabs(a->FFontSize - b->FFontSize) <= 2;
}

namespace {

// Columns of vertical writing join a block where they span its stretch of the page from top to bottom,
// apart by a third of the type size at most: a column holds no gaps between words, so that a column
// further down, of the lower tier below the columns of the upper one, starts a block of its own.
bool InColumnsOfBlock(const TTextBlock& A, const TTextBlock& B, const TPdfText& ABFirst) {
  // If either text is not upright, this rule has no say and leaves the decision to the other
  // tests.
  if (!A.Texts.front()->FFontInfo.FUpright || !ABFirst.FFontInfo.FUpright) return true;
  // Negative when the columns share part of their height. At a type size of 10, a column ending at
  // 200 is joined by one starting at 202, but not by one starting at 204, as the limit is 3.
  const double gap = std::max(A.DimRect.Top, B.DimRect.Top) - std::min(A.DimRect.Bottom, B.DimRect.Bottom);
  return gap <= 0.3 * std::max(A.Texts.front()->FFontSize, ABFirst.FFontSize);
}

}  // namespace

// A rotated text has no simple line order on the page, so besides the obstacles between A and B
// this also checks the other blocks in the area the two would cover. Both blocks need at least one
// text.
bool TPdfNormalRegionBuilder::CanMergeBlocksRotated(const TTextBlocks& ABlocks, const std::vector<bool>& AMerged,
                                                    size_t ACur, size_t AIndex, const TTextBlock& A) {
  const TTextBlock& B = ABlocks[AIndex];
  const TPdfText* a = A.Texts.front();
  const TPdfText* b = B.Texts.front();
  const int32_t angleA = a->FRotationInfo ? a->FRotationInfo->FAngle : 0;
  const int32_t angleB = b->FRotationInfo ? b->FRotationInfo->FAngle : 0;
  if (angleA != angleB || !InColumnsOfBlock(A, B, *b)) return false;
  const TPdfRect united = UnionPdfRect(A.DimRect, B.DimRect);
  // Runs only if something can have been drawn between A's last and B's first text. The range then
  // goes from A's first to B's last z-order.
  if (B.ZOrder - A.MaxZOrder > 1 && IsZOrderBetween(A.ZOrder, B.MaxZOrder, A, B)) return false;
  if (IsDimRectBetween(A, B) || !CanMergeBlockTexts(A, B)) return false;
  // Another block in the united area is accepted only if it could merge with both A and B; a
  // foreign one would end up under the new block. Blocks before ACur and absorbed ones are left
  // out.
  for (size_t c = ACur + 1; c < ABlocks.size(); ++c) {
    if (c == AIndex || AMerged[c] || !BlocksRectsOverlap(ABlocks[c].DimRect, united, 0.1)) continue;
    if (!CanMergeBlockTexts(A, ABlocks[c]) || !CanMergeBlockTexts(B, ABlocks[c])) return false;
  }
  return true;
}

// B itself stays unchanged; the caller flags it as absorbed. Since y grows downwards, the larger
// baseline is that of the lower line.
void TPdfNormalRegionBuilder::MergeBlocks(TTextBlock& A, const TTextBlock& B) const {
  A.DimRect = UnionPdfRect(A.DimRect, B.DimRect);
  A.ZOrder = std::min(A.ZOrder, B.ZOrder);
  A.MaxZOrder = std::max(A.MaxZOrder, B.MaxZOrder);
  A.Texts.insert(A.Texts.end(), B.Texts.begin(), B.Texts.end());
  A.BaseLine = std::max(A.BaseLine, B.BaseLine);
  A.Top = OuterLine(A.Top, B.Top, false);
  A.Bottom = OuterLine(A.Bottom, B.Bottom, true);
  // On one line the count stays as it is, because two pieces of a line are still one line. Joining
  // 2 lines with 3 gives 5, which BlockLineHeight divides by.
  if (FTextMerge == TTextMerge::tmMultilineZOrder || FTextMerge == TTextMerge::tmMultiLineBaseline)
    A.LineCount += B.LineCount;
}

void TPdfNormalRegionBuilder::SortTextBlocksBaselineLeft(TTextBlocks& ABlocks) {
  StableSortBlocks(ABlocks, [](const TBlockSortKey& A, const TBlockSortKey& B) {
    // Baselines up to 0.5 apart are ordered as one line, from left to right. Baselines 100 and
    // 100.4 are compared by their left edges, 100 and 100.6 by their height. Equal left edges fall
    // back to drawing order.
    if (std::fabs(A.BaseLine - B.BaseLine) > 0.5) return A.BaseLine < B.BaseLine;
    if (std::fabs(A.Left - B.Left) <= 0.01) return A.ZOrder < B.ZOrder;
    return A.Left < B.Left;
  });
}

void TPdfNormalRegionBuilder::SortTextBlocksZOrder(TTextBlocks& ABlocks) {
  // Generic, because it compares blocks in is_sorted and sort keys in StableSortBlocks.
  const auto byZOrder = [](const auto& A, const auto& B) { return A.ZOrder < B.ZOrder; };
  if (!std::is_sorted(ABlocks.begin(), ABlocks.end(), byZOrder)) StableSortBlocks(ABlocks, byZOrder);
}

// Collects the rectangles that may keep blocks apart: paths, images and segment groups of the
// segment, what the region already holds except backgrounds, and the items of the current group.
// Texts of the segment are not among them, since they are what is to be merged.
void TPdfNormalRegionBuilder::FillRectsWithZOrderArray() {
  FDimRectArray.clear();
  for (TCustomGraphic* item : FSegment->FList) {
    if (!IsRegionGraphic(*item)) continue;
    const bool segmentGroup = item->FGraphicType == TGraphicType::gtRegion &&
                              static_cast<TCustomGraphicRegion*>(item)->FRegionType == TRegionType::rtGroup &&
                              static_cast<TPdfCustomGroupRegion*>(item)->FGroupType == TPdfGroupType::grtSegment;
    if (item->FGraphicType == TGraphicType::gtPath || item->FGraphicType == TGraphicType::gtImage || segmentGroup)
      FDimRectArray.push_back({item->GetDimRect(), item->GetZOrder()});
  }
  for (TCustomGraphic* item : FRegion->FList) {
    if (item->FGraphicType == TGraphicType::gtRegion &&
        static_cast<TCustomGraphicRegion*>(item)->FRegionType == TRegionType::rtBackground)
      continue;
    FDimRectArray.push_back({item->GetDimRect(), item->GetZOrder()});
  }
  if (FRegion->FRegionType == TRegionType::rtGroup && FCurrentGroupRegion)
    for (TCustomGraphic* item : FCurrentGroupRegion->FList)
      FDimRectArray.push_back({item->GetDimRect(), item->GetZOrder()});
  // Nothing is sorted yet, so the whole array counts as new.
  OrderDimRectsByTop(0);
}

void TPdfNormalRegionBuilder::InsertBlocksToDimRectArray(const TTextBlocks& ABlocks) {
  // Entries before this place are already in order, so only the new ones need sorting before both
  // parts are merged.
  const size_t sorted = FDimRectArray.size();
  for (const TTextBlock& block : ABlocks) FDimRectArray.push_back({block.DimRect, block.ZOrder});
  OrderDimRectsByTop(sorted);
}

// IsDimRectBetween only looks at rectangles whose top is above the blocks' bottom; a rectangle
// without a top never lies between, so it is left out.
void TPdfNormalRegionBuilder::OrderDimRectsByTop(size_t ASorted) {
  // A NaN compares false with everything and would break the order that sorting and the binary
  // search in IsDimRectBetween need.
  const auto noTop = [](const TDimRectZ& entry) { return std::isnan(entry.DimRect.Top); };
  FDimRectArray.erase(std::remove_if(FDimRectArray.begin() + static_cast<std::ptrdiff_t>(ASorted),
                                     FDimRectArray.end(), noTop),
                      FDimRectArray.end());
  // Taken anew after the erase, which invalidates iterators from the point of erasure on.
  const auto middle = FDimRectArray.begin() + static_cast<std::ptrdiff_t>(ASorted);
  const auto byTop = [](const TDimRectZ& A, const TDimRectZ& B) { return A.DimRect.Top < B.DimRect.Top; };
  std::stable_sort(middle, FDimRectArray.end(), byTop);
  std::inplace_merge(FDimRectArray.begin(), middle, FDimRectArray.end(), byTop);
}

// Collects the z-orders of items that may interrupt the drawing order of the texts in R. AFrom to
// ATo are the texts of the other direction, not those being merged.
void TPdfNormalRegionBuilder::FillZOrderArray(int32_t AFrom, int32_t ATo, const TPdfRect& R) {
  FZOrderArray.clear();
  for (TCustomGraphic* item : FSegment->FList)
    if (item->FGraphicType != TGraphicType::gtText && IsRegionGraphic(*item) &&
        BlocksRectsOverlap(item->GetDimRect(), R, 0.0001))
      FZOrderArray.push_back(item->GetZOrder());
  for (int32_t i = AFrom; i <= ATo; ++i)
    if (BlocksRectsOverlap(FSegmentTexts->GetText(i)->GetDimRect(), R, 0.0001))
      FZOrderArray.push_back(FSegmentTexts->GetText(i)->GetZOrder());
  if (FRegion->FRegionType == TRegionType::rtGroup && FCurrentGroupRegion) {
    for (TCustomGraphic* item : FCurrentGroupRegion->FList)
      if (BlocksRectsOverlap(item->GetDimRect(), R, 0.0001)) FZOrderArray.push_back(item->GetZOrder());
  } else if (FSegment->GetOutputType() == TOutputType::otTable) {
    for (TCustomGraphic* item : FRegion->FList)
      if (item->FGraphicType == TGraphicType::gtRegion &&
          static_cast<TCustomGraphicRegion*>(item)->FRegionType == TRegionType::rtTable &&
          BlocksRectsOverlap(item->GetDimRect(), R, 0.0001)) {
        // A table region covers a span of z-orders, so both ends are entered and either can be
        // found between two blocks.
        FZOrderArray.push_back(item->GetZOrder());
        FZOrderArray.push_back(item->GetMaxZOrder());
      }
  }
  // IsZOrderBetween searches by halving and depends on this order.
  std::sort(FZOrderArray.begin(), FZOrderArray.end());
}

// On one line a path within the line's height and under or over either block is a stroke of its
// text, such as the underline of a raised mark or the bar of a root, and lies between nothing.
bool TPdfNormalRegionBuilder::IsStrokeOfBlock(const TCustomGraphic* AItem, const TPdfRect& R, const TTextBlock& A,
                                              const TTextBlock& B) const {
  if (FTextMerge != TTextMerge::tmBaseLineZOrder && FTextMerge != TTextMerge::tmBaseLine) return false;
  if (!AItem || AItem->FGraphicType != TGraphicType::gtPath) return false;
  const TPdfRect line = UnionPdfRect(A.DimRect, B.DimRect);
  const auto across = [&](const TPdfRect& block) {
    // The strip has the block's width and the height of the whole line. For a block at 10..50 an
    // underline at 10..50 fits, while a rule at 10..60 sticks out and remains an obstacle unless
    // it fits the other block.
    return BlocksRectContains({block.Left, line.Top, block.Right, line.Bottom}, R, 0.5);
  };
  return across(A.DimRect) || across(B.DimRect);
}

// A path counts only where it touches the area; anything else drawn in between always counts.
bool TPdfNormalRegionBuilder::IsGraphicBetween(int32_t AZOrder, const TTextBlock& A, const TTextBlock& B) {
  TCustomGraphic* item = FSegment->GetItemByZOrder(AZOrder);
  // A z-order without an item in the segment parts nothing.
  if (!item) return false;
  if (item->FGraphicType != TGraphicType::gtPath) return true;
  const TPdfRect r = item->GetDimRect();
  return BlocksRectsOverlap(r, UnionPdfRect(A.DimRect, B.DimRect), 0.0001) && !IsStrokeOfBlock(item, r, A, B);
}

// Looks for an entry strictly between Z1 and Z2 that parts the blocks. With entries 2, 5, 9, 14
// and the range 4 to 10, the halving hits 5, and the walk from there tests 9 and stops at 14.
bool TPdfNormalRegionBuilder::IsZOrderBetween(int32_t Z1, int32_t Z2, const TTextBlock& A, const TTextBlock& B) {
  if (FZOrderArray.empty()) return false;
  const int32_t lo = std::min(Z1, Z2), hi = std::max(Z1, Z2);
  const auto inside = [&](int32_t z) { return z > lo && z < hi; };
  // The halving never lands on the first or last entry, so both are tested on their own.
  if (inside(FZOrderArray.front()) && IsGraphicBetween(FZOrderArray.front(), A, B)) return true;
  if (inside(FZOrderArray.back()) && IsGraphicBetween(FZOrderArray.back(), A, B)) return true;
  size_t low = 0, high = FZOrderArray.size() - 1;
  while (high - low > 1) {
    const size_t mid = (low + high) / 2;
    const int32_t z = FZOrderArray[mid];
    if (z < lo) {
      low = mid;
    } else if (z > hi) {
      high = mid;
    } else {
      if (IsGraphicBetween(z, A, B)) return true;
      // Walks from the hit to both sides until the range is left. A harmless entry, such as a path
      // elsewhere, must not end the search, as a neighbour may still part the blocks.
      for (size_t i = mid; i-- > low && FZOrderArray[i] > lo;)
        if (IsGraphicBetween(FZOrderArray[i], A, B)) return true;
      for (size_t i = mid + 1; i <= high && FZOrderArray[i] < hi; ++i)
        if (IsGraphicBetween(FZOrderArray[i], A, B)) return true;
      break;
    }
  }
  // A table drawn from before both blocks until after them has neither end inside the range, so
  // the search above cannot find it.
  if (FSegment->GetOutputType() == TOutputType::otTable)
    for (TCustomGraphic* item : FRegion->FList)
      if (item->FGraphicType == TGraphicType::gtRegion &&
          static_cast<TCustomGraphicRegion*>(item)->FRegionType == TRegionType::rtTable && item->GetZOrder() < lo &&
          item->GetMaxZOrder() > hi)
        return true;
  return false;
}

bool TPdfNormalRegionBuilder::IsDimRectBetween(const TTextBlock& A, const TTextBlock& B) const {
  if (FDimRectArray.empty()) return false;
  const TPdfRect united = UnionPdfRect(A.DimRect, B.DimRect);
  // Rectangles drawn before both blocks lie behind them, like a shaded area, and part nothing.
  const int32_t zMin = std::min(A.ZOrder, B.ZOrder);
  // For two blocks drawn one right after the other, a rectangle has to reach into both of them;
  // elsewhere reaching into their common area is enough.
  const bool lenient = FTextMerge == TTextMerge::tmMultilineZOrder && BlocksConsecutive(A, B);
  // An inset overlap needs the rectangle's top above the lower edge of the united rectangle.
  const double lowest = std::max(united.Top, united.Bottom);
  const auto end = std::upper_bound(FDimRectArray.begin(), FDimRectArray.end(), lowest,
                                    [](double y, const TDimRectZ& entry) { return y < entry.DimRect.Top; });
  for (auto it = FDimRectArray.begin(); it != end; ++it) {
    const TDimRectZ& entry = *it;
    if (entry.ZOrder < zMin || !BlocksRectsInsetOverlap(entry.DimRect, united)) continue;
    // A rectangle around both blocks, such as a frame, encloses them rather than parting them.
    if (BlocksRectContains(entry.DimRect, united) ||
        IsStrokeOfBlock(FSegment->GetItemByZOrder(entry.ZOrder), entry.DimRect, A, B))
      continue;
    if (!lenient) return true;
    if (BlocksRectsInsetOverlap(entry.DimRect, A.DimRect) && BlocksRectsInsetOverlap(entry.DimRect, B.DimRect))
      return true;
  }
  return false;
}

// Measures the gap between the blocks once and then tries the columns. For blocks at 10..50 and
// 60..90 the horizontal gap runs from 50 to 60.
bool TPdfNormalRegionBuilder::IsColumnBetween(const TTextBlock& A, const TTextBlock& B) const {
  if (FRegionColumns.empty()) return false;
  const TPdfRect& a = A.DimRect;
  const TPdfRect& b = B.DimRect;
  TBlocksGap gap;
  gap.Start = a.Left < b.Left ? a.Right : b.Right;
  gap.End = a.Left < b.Left ? b.Left : a.Left;
  gap.Horz = gap.End - gap.Start > 0;
  gap.Vert = std::min(a.Bottom, b.Bottom) < std::max(a.Top, b.Top);
  // Blocks that overlap in both directions leave no room for a column.
  if (!gap.Horz && !gap.Vert) return false;
  gap.United = UnionPdfRect(a, b);
  gap.Reach = gap.Horz ? ColumnReachAbove(A, B, gap.End - gap.Start) : 0;
  for (const TPageColumn& column : FRegionColumns) {
    // Columns that end above the blocks or start below them are skipped; the reach lets a column
    // count that starts up to one line lower.
    if (column.Top > gap.United.Bottom + gap.Reach || column.Bottom < gap.United.Top) continue;
    if (IsColumnBetweenBlocks(column, A, B, gap)) return true;
  }
  return false;
}

// First asks whether the column stands in the horizontal gap, which always parts the blocks.
// Otherwise it matters only for blocks above each other, where one stands beside the column and
// the other does not. The exceptions for consecutive blocks follow, and finally the alignment
// decides.
bool TPdfNormalRegionBuilder::IsColumnBetweenBlocks(const TPageColumn& C, const TTextBlock& A, const TTextBlock& B,
                                                    const TBlocksGap& AGap) const {
  const TPdfRect& a = A.DimRect;
  const TPdfRect& b = B.DimRect;
  const TPdfRect& united = AGap.United;
  const double colTol = 2 * FPage.GetScaleX();
  if (AGap.Horz && C.Pos > AGap.Start - 0.5 && C.Pos < AGap.End + 0.5 && C.Top < united.Bottom + AGap.Reach &&
      C.Bottom > united.Top)
    return true;
  // A column at the outer edge of both blocks does not run between them.
  if (!AGap.Vert || C.Pos - united.Left < 0.01 || united.Right - C.Pos < 0.01) return false;
  const bool besideA = C.Top < a.Bottom && C.Bottom > a.Top;
  const bool besideB = C.Top < b.Bottom && C.Bottom > b.Top;
  // A column beside both blocks, or beside neither, does not tell them apart.
  if (besideA == besideB) return false;
  if (!AGap.Horz && BlocksConsecutive(A, B)) {
    // The column would cut through the width both blocks share, so the texts themselves speak
    // against it.
    if (std::max(a.Left, b.Left) < C.Pos && C.Pos < std::min(a.Right, b.Right)) return false;
    // B is indented below A, and the column lies left of its start or just at it.
    if (a.Left < b.Left && a.Top < b.Top && C.Pos < b.Left + 0.01) return false;
    // In the last stage, lines sharing an edge within 0.5 and less than half a line height apart
    // belong together, even if a column suggests otherwise.
    const auto closeLastStage = [&] {
      const double lineHeight = BlockLineHeight(A) * 0.5;
      return FTextMerge == TTextMerge::tmMultiLineBaseline &&
             std::min(std::fabs(a.Right - b.Right), std::fabs(a.Left - b.Left)) < 0.5 && b.Top - a.Bottom < lineHeight;
    };
    if (C.ObjectAlign == TGraphicHorzAlign::ghaCenter) {
      const TPdfRect& s = besideA ? a : b;
      // A centred column counts only if it covers the full height of the block beside it, within
      // 0.5, and that block lies entirely on the side PosAlign names.
      if (C.Top - s.Top > 0.5 || s.Bottom - C.Bottom > 0.5) return false;
      if (C.PosAlign == TGraphicHorzAlign::ghaLeft) {
        if (!(s.Left > C.Pos - 0.01)) return false;
      } else if (C.PosAlign == TGraphicHorzAlign::ghaRight) {
        if (!(C.Pos > s.Right - 0.01)) return false;
      } else {
        return false;
      }
    } else if (C.ObjectAlign == TGraphicHorzAlign::ghaBlock && C.PosAlign == TGraphicHorzAlign::ghaLeft) {
      // Both blocks lie right of the column and end at the same edge, so they are lines of one
      // column. The next branch mirrors this for a column on the right.
      if (a.Left > C.Pos - 0.01 && b.Left > C.Pos - 0.01 && std::fabs(a.Right - b.Right) < colTol) return false;
      if (closeLastStage()) return false;
    } else if (C.ObjectAlign == TGraphicHorzAlign::ghaBlock && C.PosAlign == TGraphicHorzAlign::ghaRight) {
      if (a.Right < C.Pos + 0.01 && b.Right < C.Pos + 0.01 && std::fabs(a.Left - b.Left) < colTol) return false;
      // A's lines are followed by a line with the same start that ends earlier, as the last line
      // of a paragraph does, with a gap smaller than that line's height.
      if (A.LineCount > 1 && a.Top < b.Top && std::fabs(a.Left - b.Left) < 0.5 && a.Right - b.Right > colTol &&
          b.Bottom - b.Top > b.Top - a.Bottom)
        return false;
      if (closeLastStage()) return false;
    }
    // Both blocks start, or both end, at the column itself, so it marks their common edge.
    if ((std::fabs(a.Left - b.Left) < colTol && std::fabs(C.Pos - a.Left) < colTol) ||
        (std::fabs(a.Right - b.Right) < colTol && std::fabs(C.Pos - a.Right) < colTol))
      return false;
  }
  switch (C.ObjectAlign) {
    case TGraphicHorzAlign::ghaLeft:
      // The block that is not beside the column decides. At a scale of 1 the tolerance is 2: with
      // the column at 100, a block starting at 97 reaches across it and is parted, one starting at
      // 99 is not.
      return C.Pos - (besideA ? b.Left : a.Left) > colTol;
    case TGraphicHorzAlign::ghaRight:
      return C.Pos - (besideA ? b.Right : a.Right) > colTol;
    case TGraphicHorzAlign::ghaCenter:
    case TGraphicHorzAlign::ghaBlock:
      return true;
    default:
      return false;
  }
}

// Keeps a merge from growing over a third block. Only blocks whose bottom lies strictly between
// the top and bottom of the united area are considered.
bool TPdfNormalRegionBuilder::IsBlockBetween(const TTextBlocks& ABlocks, const TTextBlock& A, size_t AIndex,
                                             size_t ACur) const {
  if (AIndex <= ACur || AIndex >= ABlocks.size()) return false;
  const TTextBlock& B = ABlocks[AIndex];
  const TPdfRect united = UnionPdfRect(A.DimRect, B.DimRect);
  const double top = std::min(A.DimRect.Top, B.DimRect.Top), bottom = std::max(A.DimRect.Bottom, B.DimRect.Bottom);
  if (!(top < bottom)) return false;
  // A is the area of the answer before, which was false; where B widens it only downwards, only
  // a block ending in the strip it adds can lie between now.
  const TPdfRect& a = A.DimRect;
  // Upside down blocks rule out the shortcut, since such a block can reach into the added strip
  // although its bottom lies above it.
  const bool onlyBelow = AIndex > ACur + 1 && !FBlockUpsideDown && united.Left == a.Left &&
                         united.Right == a.Right && united.Top == a.Top && a.Bottom > top;
  // With A at 100..126 and B at 128..140 of the same width, the shortcut looks at bottoms from 126
  // to below 140 instead of from above 100. SIZE_MAX skips the blocks that end exactly at the top.
  const auto first = FBlockBottoms.begin(), last = FBlockBottoms.end();
  auto it = onlyBelow ? std::lower_bound(first, last, std::make_pair(a.Bottom, size_t{0}))
                      : std::upper_bound(first, last, std::make_pair(top, SIZE_MAX));
  for (; it != last && it->first < bottom; ++it)
    if ((it->second < ACur || it->second > AIndex) && BlocksRectsOverlap(ABlocks[it->second].DimRect, united, 0.0001))
      return true;
  return false;
}

// A block without a bottom never lies between, so it is left out.
void TPdfNormalRegionBuilder::IndexBlockBottoms(const TTextBlocks& ABlocks) {
  FBlockBottoms.clear();
  FBlockBottoms.reserve(ABlocks.size());
  FBlockUpsideDown = false;
  for (size_t i = 0; i < ABlocks.size(); ++i) {
    const TPdfRect& r = ABlocks[i].DimRect;
    if (std::isnan(r.Bottom)) continue;
    // Paired with the index, so that blocks with equal bottoms keep distinct entries and
    // MoveBlockBottom can find the right one.
    FBlockBottoms.emplace_back(r.Bottom, i);
    FBlockUpsideDown = FBlockUpsideDown || r.Top > r.Bottom;
  }
  std::sort(FBlockBottoms.begin(), FBlockBottoms.end());
}

void TPdfNormalRegionBuilder::MoveBlockBottom(size_t AIndex, double AFrom, const TPdfRect& ATo) {
  // AFrom has to be the bottom the block is listed under, because the entry found is erased
  // without a further check. A NaN bottom was never listed.
  if (!std::isnan(AFrom))
    FBlockBottoms.erase(std::lower_bound(FBlockBottoms.begin(), FBlockBottoms.end(), std::make_pair(AFrom, AIndex)));
  if (std::isnan(ATo.Bottom)) return;
  const auto entry = std::make_pair(ATo.Bottom, AIndex);
  FBlockBottoms.insert(std::lower_bound(FBlockBottoms.begin(), FBlockBottoms.end(), entry), entry);
  // The flag can only be switched on here; IndexBlockBottoms resets it at the start of a pass.
  FBlockUpsideDown = FBlockUpsideDown || ATo.Top > ATo.Bottom;
}

void TPdfNormalRegionBuilder::BuildSplitlines() {
  FSplitLines.clear();
  TRegionSplitLineBuilder builder;
  builder.Initialize(FSegment, FSegment->FBackgroundColor, FPage.GetScaleX());
  builder.Execute();
  builder.GetSplitLines(FSplitLines);
}

bool TPdfNormalRegionBuilder::IsSplitLineBetween(const TTextBlock& A, const TTextBlock& B) const {
  if (FSplitLines.empty()) return false;
  const TTextBlock& upper = A.DimRect.Top < B.DimRect.Top ? A : B;
  const TTextBlock& lower = &upper == &A ? B : A;
  const TPdfRect& u = upper.DimRect;
  const TPdfRect& l = lower.DimRect;
  const double lineHeight = BlockLineHeight(upper);
  // Blocks that overlap in height have no room for a line between them.
  if (u.Bottom > l.Top) return false;
  const double spanStart = std::min(A.DimRect.Left, B.DimRect.Left);
  const double spanEnd = std::max(A.DimRect.Right, B.DimRect.Right);
  const int32_t zMin = std::min(A.ZOrder, B.ZOrder);
  // In the last stage a line that lies beside the width both blocks share is ignored for
  // consecutive blocks less than a line height apart. With blocks at 0..100 and 0..60, a line at
  // 70..100 lies beside.
  const bool lenient = FTextMerge == TTextMerge::tmMultiLineBaseline && BlocksConsecutive(A, B);
  const double innerLeft = std::max(A.DimRect.Left, B.DimRect.Left);
  const double innerRight = std::min(A.DimRect.Right, B.DimRect.Right);
  for (const TSplitLine& line : FSplitLines) {
    if (line.ZOrder < zMin) continue;
    // Ends the search at the first line below the gap, which counts on FSplitLines being ordered
    // by Pos.
    if (line.Pos > l.Top + 0.01) return false;
    if (line.Pos < u.Bottom - 0.01) continue;
    if (line.Line.EndPoint.X <= spanStart || line.Line.StartPoint.X >= spanEnd) continue;
    const bool beside = line.Line.EndPoint.X < innerLeft || line.Line.StartPoint.X > innerRight;
    if (lenient && beside && l.Top - u.Bottom < lineHeight) continue;
    return true;
  }
  return false;
}

}  // namespace vl

