#pragma once
// Text columns of a page or a region: the texts are regrouped into column text segments, and
// each segment's outline, line alignment and framing graphics give vertical column edges.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphic/PageColumn.h"
#include "analysis/SplitlineBuilder.h"
#include "graphic/Graphic.TextList.h"
#include "graphic/TextRegions.h"
#include "platform/PdfProgress.h"

namespace vl {

class TGraphicPage;
class TPdfSegmentList;
class TPdfCustomSegment;

class TColumnBuilder {
 public:
  TColumnBuilder();
  ~TColumnBuilder();
  TColumnBuilder(const TColumnBuilder&) = delete;
  TColumnBuilder& operator=(const TColumnBuilder&) = delete;

  void Initialize(TGraphicPage& APage, TPdfSegmentList& ASegmentList);
  void Execute();
  // Leaves the caller's columns as they are when none was found.
  void GetColumns(TPageColumns& PageColumns);

 private:
  // Position under test of one group edge (left, right, centre, justified).
  struct TPosLineInfo {
    double Pos = 0;
    double NewPos = 0;
    TGraphicHorzAlign Align = TGraphicHorzAlign::ghaNone;
    int32_t Hits = 0;
    int32_t Run = 0;
    int32_t MaxRun = 0;
    int32_t ColIndex = -1;
  };
  struct TColumnCandidate {
    double Pos = 0;
    TGraphicHorzAlign PosAlign = TGraphicHorzAlign::ghaNone;
    TGraphicHorzAlign ColumnAlign = TGraphicHorzAlign::ghaNone;
    double OtherPos = -1;
    TPdfRect GroupRect;
    int32_t ZOrder = 0;
    int32_t FirstLine = 0;
    int32_t LastLine = 0;
    int32_t LeadSkip = 0;
    int32_t TrailSkip = 0;
    int32_t SplitIndex = -1;
  };
  using TLineLefts = std::vector<double>;
  // A stretch of a line's texts with no gap wider than a tenth of the first one's scaled font size.
  struct TLineRun {
    double FirstLeft = 0;
    TPdfRect Rect;
  };
  // A line of the base-line block with its runs, fixed while one segment's edges are sought.
  struct TCompareLine {
    TPdfRect Rect;
    size_t FirstRun = 0;
    size_t EndRun = 0;
  };
  // A line of the z-order block, read once per segment.
  struct TGroupLine {
    TPdfRect Rect;
    int32_t ZOrder = 0;
    int32_t MaxZOrder = 0;
    bool ListOrIndex = false;
    double ItemLeft = 0;  // of the text after the mark of a list or index line
  };
  // The alignments one line showed.
  struct TAlignSet {
    bool Has[5] = {};
    bool Contains(TGraphicHorzAlign A) const { return Has[static_cast<int>(A)]; }
    void Insert(TGraphicHorzAlign A) { Has[static_cast<int>(A)] = true; }
    void Clear() { *this = TAlignSet(); }
  };

  // Preparation (ColumnBuilder.cpp).
  bool IsColumnBuilderSegment(TPdfCustomSegment& ASegment, TPdfGroupType& AGroupType) const;
  void BuildTextSegments();
  void RemoveTextsAboveImages(TPdfCustomSegment& ASegment, TPdfTextList& ATexts) const;
  void SegmentsOverTexts(TPdfTextList& ATexts, TPdfCustomGroupRegion* AGroup);
  void BuildColumnSegments(TPdfTextList& ATexts, int32_t AFirst, int32_t ALast, TPdfCustomGroupRegion* AGroup);
  void BuildSplitLines();
  void MergeTextSegments();
  bool MergeTextSegmentsPass(bool AStacking);
  void FillZOrderArray();
  bool IsZOrderCovered(int32_t AFrom, int32_t ATo) const;

  // Per segment and the column store (ColumnBuilder.cpp).
  void CalcColumnsOverTexts();
  // FAllTexts by their tops, texts on one top in the order they came.
  void SortAllTextsByTop();
  void BuildTextRegion();
  int32_t InsertColumn(const TPageColumn& C, int32_t AStart);
  bool ColumnSortsAfter(const TPageColumn& E, const TPageColumn& C) const;
  int32_t BuildColumn(double APos, double ATop, double ABottom, TGraphicHorzAlign APosAlign,
                      TGraphicHorzAlign AObjectAlign, int32_t AZOrder);
  void RemoveSectionColumn(int32_t AIndex);
  int32_t SectionColIndexOfPos(int32_t AStart, double X) const;
  int32_t ResultColIndexOfPos(int32_t AStart, double X) const;
  void AppendColumns();
  void RegionDimensionsAsColumns();
  void DeleteCenterAlignColumns();
  void DeleteColumnsCongruentPairs();
  void DeleteColumnsSplittingLists();
  void DeleteMarkedColumns(const std::vector<bool>& AMarked);

  // Columns from text lines (ColumnBuilder.Lines.cpp).
  void BuildZOrderBlock();
  void RegionTextLinesAsColumns();
  void BuildGroupLines();
  bool IsLineAligned(const TPdfRect& G, const TGroupLine& ALine, TLineLefts& ALefts) const;
  static bool IsListOrIndexLine(TPdfTextLineRegion& ALine);
  bool IsSplitLineBetween(const TPdfRect& A, const TPdfRect& B) const;
  bool TextRectForColumns(const TPdfRect& G, int32_t AZOrder, TLineLefts& ALefts);
  TPosLineInfo InitPosInfo(TGraphicHorzAlign AAlign, double APos, bool AWithColumn) const;
  void BuildCompareLines();
  // Counts into fresh infos; a group with the span, edges and lefts of the last one reuses its counts.
  void Compare(const TPdfRect& G, TPosLineInfo* AInfos, const TLineLefts& ALefts, int32_t& ACompared);
  void CompareLines(const TPdfRect& G, TPosLineInfo* AInfos, const TLineLefts& ALefts, int32_t& ACompared);
  // R lies within the group's horizontal span.
  int32_t ComparePositions(const TPdfRect& R, const TPosLineInfo* AInfos, const TLineLefts& ALefts) const;
  static TGraphicHorzAlign GetColumnAlign(const TPosLineInfo* AInfos, int32_t ACompared);
  bool NewColumnPos(TPosLineInfo& E, double AOther, TGraphicHorzAlign AColumnAlign, const TPdfRect& G,
                    int32_t AZOrder, TLineLefts& ALefts);
  double AdjustColumnPos(const TPosLineInfo& E) const;
  void ChangeToleranceAtPos(double ANew, double AOld);
  void SetAsCongruentPos(int32_t AZOrder, double X);

  // Column sections and centred columns (ColumnBuilder.Sections.cpp).
  void BuildColumns(TColumnCandidate& C, const TLineLefts& ALefts);
  void GetNextColumnSection(TColumnCandidate& C, const TLineLefts& ALefts);
  int32_t GetLinePos(TColumnCandidate& C, int32_t ALine, int32_t ALeading, const TLineLefts& ALefts);
  int32_t SplitLineCrossing(const TColumnCandidate& C, int32_t ALine) const;
  int32_t GetNextLineStart(const TColumnCandidate& C) const;
  void BuildColumnsCenterAlign(const TPdfRect& AGroup, int32_t AZOrder);
  void AddCenterColumns(TGraphicHorzAlign AAlign, double X, const std::vector<int32_t>& AMarked,
                        const TPdfRect& C, int32_t AZOrder);

  // Columns over graphics and justification (ColumnBuilder.Graphics.cpp).
  void ExtendColumns();
  void JustifyColumns();
  bool IsColumnBuilderGraphic(TCustomGraphic& AGraphic, TPdfGroupType AGroupType, bool AHorizontal,
                              TColor ABackground) const;
  bool GetGraphicCenteredRect(TPdfRect& Q) const;
  void AddColumn(const TPdfRect& R, TCustomGraphic* AGraphic, TGraphicHorzAlign APosAlign,
                 TGraphicHorzAlign AObjectAlign, double X);
  void ColumnsOverGraphicRect(TCustomGraphic& AGraphic, TPdfRect Q, bool ACentred, int32_t AResultCount);
  bool InSectionCols(const TPdfRect& Q, double X);
  bool TextInRect(const TPdfRect& T) const;

  TGraphicPage* FPage = nullptr;  // not owned
  TPdfSegmentList* FPageSegments = nullptr;  // not owned
  std::unique_ptr<TPdfSegmentList> FTextSegments;
  std::unique_ptr<TPdfTextList> FTextList;  // does not own its texts
  std::unique_ptr<TPdfTextBlockRegion> FBaseLineBlock;
  std::unique_ptr<TPdfTextBlockRegion> FZOrderBlock;
  TSplitLines FSplitLines;
  std::vector<bool> FarrHasZOrder;
  bool FarrHasZOrderFilled = false;
  int32_t FZOrderGroup = -1;
  TPageColumns FSectionCols;
  TPageColumns FResultCols;
  std::vector<TGroupLine> FGroupLines;
  std::vector<TCompareLine> FCompareLines;
  std::vector<TLineRun> FCompareRuns;
  struct TCompareMemo {
    bool Valid = false;
    double Left = 0, Right = 0;
    TLineLefts Lefts;
    TPosLineInfo Infos[4];  // as counted
    int32_t Compared = 0;
  };
  TCompareMemo FCompareMemo;
  std::shared_ptr<IPdfProgress> FProgress;
  TPdfRect FPageRect;
  // All page texts from top to bottom, for the free-strip tests over graphics.
  std::vector<TPdfText*> FAllTexts;

  double FWordSpaceDiff = 3;
  double FColEqualPos = 6;
  double FRegionEqualPos = 4;
  double FColMinWidth = 60;
  double FColMinHeight = 40;
  double FVertEqualPos = 0.5;
  double FHorzEqualPos = 0.1;
  double FGraphicsSamePos = 2;
};

}  // namespace vl
