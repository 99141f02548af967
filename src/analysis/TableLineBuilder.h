#pragma once
// The grid lines of a table candidate and the base of the builders that find them: adding,
// flagging and removing lines, their one sort order, the outer border lines that close a grid,
// and the builder's progress sections.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ArrayTypes.h"
#include "platform/PdfProgress.h"

namespace vl {

class TCustomGraphicList;
class TPdfCustomSegment;
class TGraphicPage;

enum class TBorderSide : uint8_t { bsUnknown, bsLeft, bsTop, bsBottom, bsRight };
enum class TTableLineSource : uint8_t { tsUnknown, tsBorderLine, tsStroke, tsFill, tsFillStroke, tsText, tsGroup };

// A row line is horizontal (band in y, extent in x), a column line vertical. Single precision on
// purpose: lines are found again by exact equality of VirtualPos and VirtualSize.
struct TTableLine {
  float MinPos = 0;
  float MaxPos = 0;
  float VirtualPos = -1;
  float VirtualSize = -1;
  float ValueFrom = 0;
  float ValueTo = 0;
  TBorderSide BorderSide = TBorderSide::bsUnknown;
  TTableLineSource Source = TTableLineSource::tsUnknown;
  int32_t ZOrder = -1;
};
using TTableLines = std::vector<TTableLine>;

// Position, then extent start, extent end (each within 0.01), side, source, z-order.
bool TableLineSortOk(const TTableLine& A, const TTableLine& B);
// The tie handling of later steps depends on this exact quicksort.
void QuickSortTableLines(TTableLines& Lines);

class TCustomTableLineBuilder {
 public:
  TCustomTableLineBuilder();
  virtual ~TCustomTableLineBuilder() = default;
  TCustomTableLineBuilder(const TCustomTableLineBuilder&) = delete;
  TCustomTableLineBuilder& operator=(const TCustomTableLineBuilder&) = delete;

  void Initialize(TPdfCustomSegment* ASegment, TGraphicPage* APage, std::shared_ptr<IPdfProgress> AProgress);
  bool Execute() { return DoExecute(); }
  TCustomGraphicList* GetGraphics() { return DoGetGraphics(); }
  void SetGraphics(TCustomGraphicList* Value) { DoSetGraphics(Value); }
  void SetProgress(std::shared_ptr<IPdfProgress> Value) { FProgress = std::move(Value); }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }

  TTableLines& Rows() { return FRowLines; }
  TTableLines& Cols() { return FColLines; }
  int32_t ProgressRangeMin() const { return FProgressRangeMin; }
  int32_t ProgressRangeMax() const { return FProgressRangeMax; }

  // Indices i of the opposite lines whose gap to line i+1 (8 or more) no line bridges to over 90 %.
  static void GetSplittingIndizes(const TTableLines& Lines, const TTableLines& Opposite, std::vector<int32_t>& Result);
  // Closes one direction of the grid with a border line on each side.
  void AddTableBorderLines(TTableLines& Lines, const TTableLines& Opposite, TBorderSide LowSide, TBorderSide HighSide);
  bool SetSectionProgressRange(int32_t Size);
  bool SectionProgress(double Percent);

 protected:
  virtual bool DoExecute() = 0;
  virtual TCustomGraphicList* DoGetGraphics() = 0;
  virtual void DoSetGraphics(TCustomGraphicList* Value) = 0;

  static TTableLine BuildTableLine(TBorderSide Side, TTableLineSource Source, float MinPos, float MaxPos,
                                   float ValueFrom, float ValueTo, int32_t ZOrder);
  // Count may be below the array's length; the caller cuts the array to Count when done.
  static void AddTableLine(const TTableLine& Line, TTableLines& Lines, int32_t& Count, int32_t Index);
  static void InitUnusedLines(TBooleanDynArray& Flags, size_t Count);
  static void DeleteUnusedLines(TTableLines& Lines, const TBooleanDynArray& Flags);
  static bool GetTableLineIndexByZOrder(const TTableLines& Lines, int32_t Start, int32_t ZOrder, int32_t& Index);
  // Progress of item I of N, reported at every tenth item; false means stop.
  bool ItemProgress(size_t I, size_t N);
  // A text (down to its baseline) or an image of the segment lies in the strip.
  bool GraphicInExtension(float Left, float Top, float Right, float Bottom);

  TPdfCustomSegment* FSegment = nullptr;  // not owned
  TGraphicPage* FParentPage = nullptr;    // not owned
  TTableLines FColLines;
  TTableLines FRowLines;
  std::shared_ptr<IPdfProgress> FProgress;
  int32_t FProgressRangeMin = 0;
  int32_t FProgressRangeMax = 0;

 private:
  struct TBorderFrame;
  // The position of the border band's inner edge; near lines are removed.
  float AddBorderLinesLowBorderSide(TTableLines& Lines, const TBorderFrame& Frame, bool Columns);
  float AddBorderLinesHighBorderSide(TTableLines& Lines, const TBorderFrame& Frame, bool Columns);
  bool StripHasContent(const TBorderFrame& Frame, float A, float B, bool Columns);
  static void AddBorderline(TTableLines& Lines, TBorderSide Side, TBorderSide LowSide, float MinPos, float MaxPos,
                            float From, float To);
  static float DeleteAtLeftTop(TTableLines& Lines, size_t Start, float P);
  static float DeleteAtRightBottom(TTableLines& Lines, size_t Start, float P);
};

}  // namespace vl
