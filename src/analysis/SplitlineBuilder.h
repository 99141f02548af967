#pragma once
// Split lines: horizontal separators taken from rules, boxes, images and tables. Text on both
// sides of one is never joined into one column, text segment or text block.
#include <cstdint>
#include <vector>

#include "graphic/Graphic.Elements.h"
#include "graphic/GroupRegions.h"
#include "platform/PdfGraphic.h"

namespace vl {

class TPdfCustomSegment;

struct TSplitLine {
  double Pos = 0;
  TPdfLine Line;
  int32_t ZOrder = 0;
};
using TSplitLines = std::vector<TSplitLine>;  // sorted by Pos

enum class TSplitlineBuilderType : uint8_t { sbtUnknown, sbtColumn, sbtRegion };

class TCustomSplitLineBuilder {
 public:
  virtual ~TCustomSplitLineBuilder() = default;

  // Lines collected before stay.
  void Initialize(TPdfCustomSegment* ASegment, TColor ABackgroundColor, double AScaleFactor);
  void Execute();
  // Appends the caller's lines to the builder's and hands back all of them sorted; an empty
  // builder leaves the caller's lines as they are.
  void GetSplitLines(TSplitLines& SplitLines);

 protected:
  explicit TCustomSplitLineBuilder(TSplitlineBuilderType AType) : FType(AType) {}
  virtual void DoExecute() = 0;
  bool IsSplitlineGraphic(TCustomGraphic& AGraphic) const;
  void AddSplitLines(TCustomGraphic& AGraphic);
  // The graphics behind the segment's texts, scanned from the last item down to the first text.
  void AddItemSplitLines();
  static void SortSplitLines(TSplitLines& ALines);

  TSplitlineBuilderType FType;
  TPdfCustomSegment* FSegment = nullptr;  // not owned
  double FScaleFactor = 1;
  TColor FBackgroundColor = clNone;
  TPdfGroupType FGroupType = TPdfGroupType::grtNone;
  TSplitLines FSplitLines;
};

// The lines of every segment the column builder accepts.
class TColumnSplitLineBuilder : public TCustomSplitLineBuilder {
 public:
  TColumnSplitLineBuilder() : TCustomSplitLineBuilder(TSplitlineBuilderType::sbtColumn) {}

 protected:
  void DoExecute() override;
};

// The lines of one segment, for its region builder.
class TRegionSplitLineBuilder : public TCustomSplitLineBuilder {
 public:
  TRegionSplitLineBuilder() : TCustomSplitLineBuilder(TSplitlineBuilderType::sbtRegion) {}

 protected:
  void DoExecute() override;
};

}  // namespace vl
