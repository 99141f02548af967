#pragma once
// The grid of a ruled table from the vector paths of a segment: the paths that qualify as rules,
// lines from single paths, from filled polylines through a cell matrix and from groups of small
// images; stacked fills and touching pieces merged, the lines cleaned and normalised, and the
// grid's acceptance.
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/TableLineBuilder.h"
#include "graphic/Graphic.Path.h"
#include "platform/ExportTypes.h"

namespace vl {

class TPdfPathList;

// Cell values of the polyline matrix (one cell per unit square from the origin, by x, then y).
inline constexpr uint32_t PathMatrixEmpty = 2147483647;
inline constexpr uint32_t PathMatrixThin = 2147483646;
inline constexpr uint32_t PathMatrixArea = 2147483645;
inline constexpr uint32_t PathMatrixThinConsumed = 2147483644;
inline constexpr uint32_t PathMatrixOtherConsumed = 2147483643;
// Larger matrices are not built: the segment then gets no polyline lines.
inline constexpr int64_t PathMatrixMaxCells = 16'000'000;

// The box of the shapes: line shapes add their end points, curves the points of their
// flattening; no shapes give the zero rectangle.
TPdfRect TablePathShapesRect(const TPdfShapes& Shapes);

struct TPathMatrixBox {
  int32_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

class TTableLineBuilderPath : public TCustomTableLineBuilder {
 public:
  TTableLineBuilderPath() = default;
  ~TTableLineBuilderPath() override;

  bool IsGridPath(TPdfPath* Path, TVisualForm Kind, TPdfRect& R, double& LineWidth);
  bool PathIsTextBackground(TPdfPath* Path);
  bool PathIsImageBackground(const TPdfRect& R);
  bool HasEmbeddedPath(TPdfPath* Path);
  bool IsInsidePolyLine(const TPdfRect& R) const;

  void InitMatrix();
  void FillMatrix(const TPdfRect& R, uint32_t Value);
  bool FillPolylineMatrix();
  int32_t GetNextMatrixRow(int32_t& StartX, int32_t& Row, bool& HasArea, TPathMatrixBox& Box);
  int32_t GetNextMatrixCol(int32_t& StartY, int32_t& Col, bool& HasArea, TPathMatrixBox& Box);
  void BuildPolyLineRows();
  void BuildPolyLineCols();
  static TTableLineSource GetSourceType(TPathType APathType);

  void TableLinesOverPaths();
  void TableLinesOverGroups();
  void AdjustPolylineTableLines(TTableLines& Lines);
  void BuildTableLines();
  bool IsUsefulGrid() const;

  // Stacked and bordered fill rectangles.
  void MergeNestedFillRects();
  void MergeNestedFillRectsWithBorder();
  static bool RectShapeInPolylineShapes(const TPdfShape& Edge, const TPdfShapes& Shapes);

  // Touching line pieces, then lines at one position and lines inside cells.
  void MergeTangentLinesAndPdfPaths();
  void MergeTableLines();
  void MergeLinesWithOverlappedGap(TTableLines& Lines, const TTableLines* Opposite);
  static bool OppositeLineOverlapGap(const TTableLines& Opposite, int32_t& Index, float GapFrom, float GapTo,
                                     float PosMin, float PosMax);
  void DeleteFillTableLinesInCell();
  static bool OppositeLinesCrossingTableLine(const TTableLine& L, const TTableLines& Opposite);
  void NormalizeTablelines();
  void DeleteSuccessiveBorderSideLines();
  void DeleteBorderSideLines(TTableLines& Lines, const TTableLines& Opposite, TBorderSide Side);
  void StretchTableLinesValues(TTableLines& Lines, const TTableLines& Opposite);
  void DeleteShortLines(TTableLines& Lines);

  TPdfPathList* FPathList = nullptr;  // not owned; the merges change it
  TPathMatrix FMatrix;
  bool FMatrixFilled = false;
  std::unique_ptr<TCustomGraphicList> FPointRectPaths;  // does not own its items

 protected:
  bool DoExecute() override;
  TCustomGraphicList* DoGetGraphics() override;
  void DoSetGraphics(TCustomGraphicList* Value) override;

 private:
  struct TMergeData {
    TTableLines* TblLines = nullptr;
    TBooleanDynArray arrIsTblLineMerged;
    TTableLines* OppositeLines = nullptr;
    TBooleanDynArray arrIsOppLineMerged;
    TVisualForm VisualForm = TVisualForm::vfUnknown;
    TPathType PathType = TPathType::ptStroke;
  };

  bool IsLinePos(int32_t X, int32_t Y, int32_t& Counter, bool& HasArea) const;
  void MarkConsumed(const TPathMatrixBox& Box);
  void RestoreConsumed();
  void AddPathLines(TPdfPath* Path, int32_t& RowCount, int32_t& ColCount);
  bool StackedRunBlocked(int32_t& SegmentStart, int32_t MaxZ, int32_t KMaxZ, const TPdfRect& R2);
  int32_t MergeRectWithBorderAt(int32_t J, TColor C);
  void MergeFlaggedRuns(const std::vector<bool>& Flags);

  bool MergeIfTangentInVisualForm(TTableLines& Lines, TTableLines& Opposite, TPathType FirstType, TVisualForm Form);
  bool MergeIfTangent();
  TPdfPath* PathAsMergePath(int32_t I);
  bool CanMergeTangentPaths(const TTableLine& L, const TTableLine& L2, TPdfPath* P, TPdfPath* P2);
  bool ExistOverlappingPointRectPath(const TTableLine& L, const TTableLine& L2);
  bool CanMergeTangentRectPaths(int32_t I, int32_t J, int32_t& ContinueIndex);
  bool LinesSamePos(const TTableLine& A, const TTableLine& B);
  TPdfPath* PathOfLine(const TTableLine& Line);
  void SetInCellLinesUnused(const TTableLines& Lines, const TTableLines& Opposite, TBooleanDynArray& Flags);

  TMergeData FMergeData;
  bool FStageAborted = false;
};

}  // namespace vl
