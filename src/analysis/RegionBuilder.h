#pragma once
// Region builders: each turns one classified segment into one region of the page's region list,
// its texts joined into text blocks or text lines.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "graphic/PageColumn.h"
#include "analysis/LinesApart.h"
#include "analysis/SplitlineBuilder.h"
#include "graphic/Graphic.Elements.h"
#include "graphic/TextRegions.h"
#include "platform/ExportTypes.h"
#include "platform/PdfProgress.h"

namespace vl {

class TGraphicPage;
class TPdfCustomSegment;
class TPdfCustomGroupRegion;
class TPdfTextList;

// A text block while texts are merged.
struct TTextBlock {
  TPdfRect DimRect;
  TPdfTextArray Texts;  // not owned
  double Rotation = 0;
  int32_t ZOrder = 0;
  int32_t MaxZOrder = 0;
  double BaseLine = 0;
  int32_t LineCount = 0;
  TBlockLine Top, Bottom;
  TLineStack Stack() const { return {DimRect, LineCount, Top, Bottom}; }
};
using TTextBlocks = std::vector<TTextBlock>;

class TPdfCustomRegionBuilder {
 public:
  explicit TPdfCustomRegionBuilder(TGraphicPage& APage);
  virtual ~TPdfCustomRegionBuilder();
  TPdfCustomRegionBuilder(const TPdfCustomRegionBuilder&) = delete;
  TPdfCustomRegionBuilder& operator=(const TPdfCustomRegionBuilder&) = delete;

  void Initialize(TPdfCustomSegment& ASegment, TPageColumns AColumns, bool HasBackground);
  void Execute();
  // Merges the columns the builder found in the segment into the page's, in sorted places.
  void AppendRegionColumns(TPageColumns& PageColumns);

  bool FColumnsCalculated = false;
  TPageColumns FRegionColumns;

 protected:
  virtual void DoExecute() = 0;
  std::unique_ptr<TCustomGraphicRegion> CreateRegion();
  // The segment's own columns, found over its items and the region built so far.
  void CalculateRegionColumns();
  bool IsRegionGraphic(const TCustomGraphic& AItem) const;
  bool Aborted() const { return FProgress->GetAborted(); }

  std::unique_ptr<TCustomGraphicRegion> FOwnedRegion;
  TCustomGraphicRegion* FRegion = nullptr;  // the region being filled: FOwnedRegion or a nested group
  TPdfCustomSegment* FSegment = nullptr;  // not owned
  TGraphicPage& FPage;
  std::shared_ptr<IPdfProgress> FProgress;
  TPdfCustomGroupRegion* FCurrentGroupRegion = nullptr;  // the segment's own group, not a copy
  bool FPageHasBackground = false;
};

class TPdfNormalRegionBuilder : public TPdfCustomRegionBuilder {
 public:
  using TPdfCustomRegionBuilder::TPdfCustomRegionBuilder;
  ~TPdfNormalRegionBuilder() override;

 protected:
  void DoExecute() override;
  virtual bool FillSegmentTexts();
  virtual void UnassignedGraphicsToRegion();
  bool CommonRegionBuilding();
  bool SegmentTextsToRegions();
  void SplitTextBlocks();
  bool BuildTextBlocks();
  // One block per text line.
  void ConcatTextsToLines(TTextBlocks& ABlocks);
  void CreateTextBlockRegions(TTextBlocks& ABlocks);

  std::unique_ptr<TPdfTextList> FSegmentTexts;  // does not own its texts

  // Text blocks over several lines that respect columns and drawing order (RegionBuilder.Blocks.cpp).
 protected:
  enum class TTextMerge : uint8_t { tmNone, tmBaseLineZOrder, tmBaseLine, tmMultilineZOrder, tmMultiLineBaseline, tmFinished };
  struct TDimRectZ {
    TPdfRect DimRect;
    int32_t ZOrder = 0;
  };
  void ConcatTextsToBlocks(TTextBlocks& ABlocks);
  void ConcatTextsToBlocksUnrotated(TTextBlocks& ABlocks);
  void ConcatTextsToBlocksRotated(TTextBlocks& ABlocks);
  TPdfRect AddToTextBlocks(int32_t AFrom, int32_t ATo, bool AUnrotated, TTextBlocks& ABlocks);
  bool RunMergePass(TTextBlocks& ABlocks, bool ARotated);
  bool CanMergeBlocksUnrotated(const TTextBlock& A, const TTextBlock& B);
  bool FollowsAsMark(const TTextBlock& A, const TTextBlock& B) const;
  bool CanMergeBlockTextsUnrotated(const TTextBlock& A, const TTextBlock& B) const;
  bool CanMergeBlocksRotated(const TTextBlocks& ABlocks, const std::vector<bool>& AMerged, size_t ACur, size_t AIndex,
                             const TTextBlock& A);
  bool CanMergeBlockTexts(const TTextBlock& A, const TTextBlock& B) const;
  bool IsDifferentMarkedContent(const TPdfText& A, const TPdfText& B) const;
  void MergeBlocks(TTextBlock& A, const TTextBlock& B) const;
  static void SortTextBlocksBaselineLeft(TTextBlocks& ABlocks);
  static void SortTextBlocksZOrder(TTextBlocks& ABlocks);
  // Obstacles between two blocks; each test is true when they must stay apart.
  void FillRectsWithZOrderArray();
  void InsertBlocksToDimRectArray(const TTextBlocks& ABlocks);
  // Sorts the entries from ASorted on by top and merges them into the sorted ones before.
  void OrderDimRectsByTop(size_t ASorted);
  void FillZOrderArray(int32_t AFrom, int32_t ATo, const TPdfRect& R);
  bool IsStrokeOfBlock(const TCustomGraphic* AItem, const TPdfRect& R, const TTextBlock& A, const TTextBlock& B) const;
  bool IsGraphicBetween(int32_t AZOrder, const TTextBlock& A, const TTextBlock& B);
  bool IsZOrderBetween(int32_t Z1, int32_t Z2, const TTextBlock& A, const TTextBlock& B);
  bool IsDimRectBetween(const TTextBlock& A, const TTextBlock& B) const;
  bool IsColumnBetween(const TTextBlock& A, const TTextBlock& B) const;
  // Two blocks as every column is tested against them. Reach: how far below the blocks a column across
  // the gap between them still parts them.
  struct TBlocksGap {
    bool Horz = false;  // a gap from Start to End lies between them across
    bool Vert = false;  // one lies above the other
    double Start = 0, End = 0, Reach = 0;
    TPdfRect United;
  };
  bool IsColumnBetweenBlocks(const TPageColumn& C, const TTextBlock& A, const TTextBlock& B,
                             const TBlocksGap& AGap) const;
  // Finds the blocks through FBlockBottoms, which the pass keeps up to date; called for AIndex once
  // the blocks before it from ACur + 1 on have merged into A, each after a false answer.
  bool IsBlockBetween(const TTextBlocks& ABlocks, const TTextBlock& A, size_t AIndex, size_t ACur) const;
  void IndexBlockBottoms(const TTextBlocks& ABlocks);
  // The block at AIndex has grown from the bottom AFrom.
  void MoveBlockBottom(size_t AIndex, double AFrom, const TPdfRect& ATo);
  bool IsSplitLineBetween(const TTextBlock& A, const TTextBlock& B) const;
  void BuildSplitlines();

  TTextMerge FTextMerge = TTextMerge::tmNone;
  std::vector<int32_t> FZOrderArray;
  std::vector<TDimRectZ> FDimRectArray;
  TSplitLines FSplitLines;
  std::vector<std::pair<double, size_t>> FBlockBottoms;  // (bottom, index) of a pass's blocks, by bottom
  bool FBlockUpsideDown = false;                          // one of them has its top below its bottom
};

// Tables of contents, headers, footers, text and indexes take the normal way.
class TPdfTOCRegionBuilder : public TPdfNormalRegionBuilder {
  using TPdfNormalRegionBuilder::TPdfNormalRegionBuilder;
};
class TPdfHeaderRegionBuilder : public TPdfNormalRegionBuilder {
  using TPdfNormalRegionBuilder::TPdfNormalRegionBuilder;
};
class TPdfFooterRegionBuilder : public TPdfNormalRegionBuilder {
  using TPdfNormalRegionBuilder::TPdfNormalRegionBuilder;
};
class TPdfTextRegionBuilder : public TPdfNormalRegionBuilder {
  using TPdfNormalRegionBuilder::TPdfNormalRegionBuilder;
};
class TPdfIndexRegionBuilder : public TPdfNormalRegionBuilder {
  using TPdfNormalRegionBuilder::TPdfNormalRegionBuilder;
};

class TPdfGroupRegionBuilder : public TPdfNormalRegionBuilder {
 public:
  using TPdfNormalRegionBuilder::TPdfNormalRegionBuilder;

 protected:
  void DoExecute() override;
  bool FillSegmentTexts() override;
  void UnassignedGraphicsToRegion() override;

 private:
  void BuildGroupRegionRec(TCustomGraphicRegion& ARegion, TPdfCustomGroupRegion& ASource, bool ANested);

  std::vector<TCustomGraphic*> FTextGraphics;   // not owned
  std::vector<TCustomGraphic*> FOtherGraphics;  // not owned
};

class TPdfBackgroundRegionBuilder : public TPdfCustomRegionBuilder {
 public:
  using TPdfCustomRegionBuilder::TPdfCustomRegionBuilder;

 protected:
  void DoExecute() override;
};

// The builder for the output type; types the page does not ask for get the normal builder.
std::unique_ptr<TPdfCustomRegionBuilder> CreateRegionBuilder(TOutputType AOutputType, TGraphicPage& APage);

}  // namespace vl
