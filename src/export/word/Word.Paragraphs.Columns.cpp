// The reading columns of a region: text blocks that stand side by side as columns of running text are
// read column by column, so that no base line and no paragraph joins the lines of two columns. The
// blocks are cut into bands across horizontal gaps where that is possible, else into columns across
// vertical gaps, and so on down; the pieces are numbered in reading order.
#include <algorithm>
#include <limits>

#include "Word.Paragraphs.h"
#include "graphic/TextRegions.h"

namespace vl {

namespace {

constexpr int32_t kMaxCutDepth = 64;
constexpr double kLeastColumnGap = 4;
// A column of running text: enough lines, most of them filled to the width of their block or holding
// words rather than a lone label or figure each. The analysis keeps the cells of a row in one line.
constexpr int32_t kLeastColumnLines = 3;
constexpr double kFilledLineShare = 0.85;
constexpr double kLeastWordsPerLine = 2;
// Filled lines make running text only in a column some words wide: a column of line numbers fills its
// narrow lines too.
constexpr double kLeastFilledColumnEms = 8;

struct TBlockPiece {
  TPdfTextBlockRegion* Block;
  TPdfRect Rect;
  int32_t Lines = 0, FilledLines = 0, Words = 0;
  double LineHeights = 0;
};

using TPieces = std::vector<TBlockPiece>;

// The pieces split where nothing of them crosses the gap between one position and the next.
std::vector<TPieces> SplitAcross(TPieces APieces, bool AVertical) {
  const auto low = [AVertical](const TBlockPiece& P) { return AVertical ? P.Rect.Left : P.Rect.Top; };
  const auto high = [AVertical](const TBlockPiece& P) { return AVertical ? P.Rect.Right : P.Rect.Bottom; };
  std::stable_sort(APieces.begin(), APieces.end(), [&](const TBlockPiece& A, const TBlockPiece& B) { return low(A) < low(B); });
  std::vector<TPieces> groups;
  double reach = 0;
  for (const TBlockPiece& piece : APieces) {
    if (groups.empty() || low(piece) > reach + (AVertical ? kLeastColumnGap : 0)) {
      groups.emplace_back();
      reach = high(piece);
    }
    reach = std::max(reach, high(piece));
    groups.back().push_back(piece);
  }
  return groups;
}

int32_t WordCount(const UnicodeString& AText) {
  int32_t words = 0;
  bool inWord = false;
  for (char16_t c : AText) {
    const bool space = c == u' ' || c == u'\t' || c == u'\u00A0';
    words += !space && !inWord;
    inWord = !space;
  }
  return words;
}

TBlockPiece PieceOf(TPdfTextBlockRegion& ABlock) {
  TBlockPiece piece{&ABlock, ABlock.GetDimRect()};
  const double width = piece.Rect.Right - piece.Rect.Left;
  for (TCustomGraphic* child : ABlock.FList) {
    auto* line = dynamic_cast<TPdfTextLineRegion*>(child);
    if (!line) continue;
    ++piece.Lines;
    const TPdfRect rect = line->GetDimRect();
    piece.FilledLines += rect.Right - rect.Left >= kFilledLineShare * width;
    piece.Words += WordCount(line->GetAsText());
    piece.LineHeights += rect.Bottom - rect.Top;
  }
  return piece;
}

bool IsColumnOfText(const TPieces& APieces) {
  int32_t lines = 0, filled = 0, words = 0;
  double heights = 0, left = std::numeric_limits<double>::infinity(), right = -left;
  for (const TBlockPiece& piece : APieces) {
    lines += piece.Lines;
    filled += piece.FilledLines;
    words += piece.Words;
    heights += piece.LineHeights;
    left = std::min(left, piece.Rect.Left);
    right = std::max(right, piece.Rect.Right);
  }
  if (lines < kLeastColumnLines) return false;
  const bool wide = right - left >= kLeastFilledColumnEms * heights / lines;
  return (2 * filled >= lines && wide) || words >= kLeastWordsPerLine * lines;
}

void NumberPieces(const TPieces& APieces, int32_t ADepth, int32_t& ANext, TReadingColumns& AColumns) {
  if (APieces.size() > 1 && ADepth < kMaxCutDepth) {
    std::vector<TPieces> parts = SplitAcross(APieces, false);
    if (parts.size() == 1) {
      parts = SplitAcross(APieces, true);
      if (!std::all_of(parts.begin(), parts.end(), IsColumnOfText)) parts = {APieces};
    }
    if (parts.size() > 1) {
      for (const TPieces& part : parts) NumberPieces(part, ADepth + 1, ANext, AColumns);
      return;
    }
  }
  for (const TBlockPiece& piece : APieces) AColumns[piece.Block] = ANext;
  ++ANext;
}

}  // namespace

TReadingColumns ReadingColumnsOf(const std::vector<TPdfTextBlockRegion*>& ABlocks) {
  TReadingColumns columns;
  TPieces pieces;
  for (TPdfTextBlockRegion* block : ABlocks)
    if (block && columns.emplace(block, 0).second) pieces.push_back(PieceOf(*block));
  int32_t next = 0;
  NumberPieces(pieces, 0, next, columns);
  return columns;
}

void TWordParagraphProcessingData::AssignReadingColumns() {
  std::vector<TPdfTextBlockRegion*> blocks;
  for (const auto& item : FTextItems) blocks.push_back(item->FBelongsToTextBlock);
  FReadingColumns = ReadingColumnsOf(blocks);
}

void TWordParagraphProcessingData::SortTextFlowByReadingColumns() {
  const std::vector<TPdfTextBlockRegion*>& blocks = FTextFlowBlocks;
  const TReadingColumns columns = ReadingColumnsOf(blocks);
  // Lines outside blocks keep their place after the line before them.
  std::vector<std::pair<int32_t, size_t>> order;
  int32_t column = 0;
  for (size_t l = 0; l < FBaseLines.size() && l < blocks.size(); ++l) {
    if (blocks[l]) column = columns.at(blocks[l]);
    order.emplace_back(column, l);
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<std::unique_ptr<TWordTextLine>> lines;
  std::vector<const void*> keys;
  std::vector<TPdfTextBlockRegion*> ownBlocks;
  for (const auto& [c, l] : order) {
    lines.push_back(std::move(FBaseLines[l]));
    keys.push_back(FTextFlowParagraphs[l]);
    ownBlocks.push_back(blocks[l]);
  }
  FBaseLines = std::move(lines);
  FTextFlowParagraphs = std::move(keys);
  FTextFlowBlocks = std::move(ownBlocks);
}

int32_t TWordParagraphProcessingData::ReadingColumnOf(const TWordTextItem& AItem) const {
  const auto found = FReadingColumns.find(AItem.FBelongsToTextBlock);
  return found == FReadingColumns.end() ? 0 : found->second;
}

}  // namespace vl
