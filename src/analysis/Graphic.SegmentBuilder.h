#pragma once
// The common base of the segment builders: collects the page's items for the current builder
// mode, takes page-covering background items out as segments of their own and makes one segment
// per group region.
#include <cstdint>
#include <memory>

#include "analysis/Graphic.Segment.h"
#include "graphic/Graphic.Elements.h"
#include "graphic/GroupRegions.h"
#include "platform/PdfProgress.h"

namespace vl {

class TGraphicPage;

enum class TBuilderType : uint8_t { btCustom, btUntagged, btTagged, btColumn };
enum class TBuilderMode : uint8_t {
  bmNormal, bmGrouped, bmPageColumns, bmMarkedContent, bmUnassignedByTag, bmOCGDisabled, bmGrouping
};
using TGraphicTypes = TSet<TGraphicType>;

// Channels compared without their lowest bit; the fourth byte is ignored.
bool BuilderSameColor(TColor A, TColor B);

class TCustomSegmentBuilder {
 public:
  TCustomSegmentBuilder();
  virtual ~TCustomSegmentBuilder();
  TCustomSegmentBuilder(const TCustomSegmentBuilder&) = delete;
  TCustomSegmentBuilder& operator=(const TCustomSegmentBuilder&) = delete;

  void Initialize(TGraphicPage* APage, TPdfSegmentList* ASegmentList);
  void Execute() { DoExecute(); }
  void Merge() { DoMerge(); }

  TBuilderType FBuilderType = TBuilderType::btCustom;
  TBuilderMode FBuilderMode = TBuilderMode::bmNormal;
  TGraphicPage* FGraphicPage = nullptr;  // not owned
  TPdfRect FPageRect;
  double FToleranceSamePos = 0;
  TColor FBackgroundColor = 0xFFFFFF;
  TPdfSegmentList* FSegmentList = nullptr;  // not owned
  // Does not own the page items; the group clones in it belong to the builder.
  std::unique_ptr<TCustomGraphicList> FBuilderGraphics;
  int32_t FProgressCounter = 0;
  int32_t FProgressCount = 0;
  double FVertEqualPos = 0.5;
  double FHorzEqualPos = 0.1;
  std::shared_ptr<IPdfProgress> FProgress;

 protected:
  virtual void DoInitialize() = 0;
  virtual void DoExecute() = 0;
  virtual void DoMerge() {}

  bool SegmentBuilderProgress(int32_t Count);
  void SortGraphicsByBuilderMode();
  bool GraphicInBuilderMode(TCustomGraphic* Graphic);
  bool IsGroupWithMarkedContentChilds(TCustomGraphic* Graphic, int32_t MCID);
  bool CollectGraphicsOfType(TGraphicType AType);
  bool CollectGraphics(TGraphicTypes ATypes);
  bool GroupClonedToBuilderGraphics(TPdfCustomGroupRegion* AGroup);
  // The segment list owns the segment from then on.
  void AddSegmentToList(std::unique_ptr<TPdfCustomSegment> ASegment);
  void ExtractBackgroundSegments();
  bool BuildSegmentForGroup(TPdfCustomGroupRegion* AGroup);
  void ExtractGroupedSegments();
  // A tagged segment for the tagged builder, else an untagged one.
  std::unique_ptr<TPdfCustomSegment> NewSegment() const;
  // Removes item Index of FBuilderGraphics; a group clone is freed.
  void DropBuilderGraphic(int32_t Index);

 private:
  bool CollectGroup(TPdfCustomGroupRegion* AGroup);
  bool HasDisabledMarkedContentRec(TCustomGraphic* Graphic) const;
  bool HasBGDimensions(const TPdfRect& A, const TPdfRect& B) const;
  bool IsBackgroundCandidate(TCustomGraphic* Graphic) const;
  bool ProcessPageTransparencyGroup();
  void ProcessGroupRec(TPdfCustomGroupRegion* AGroup, TPdfCustomSegment& ASegment, TPdfRect& R);
  void AddRegionGraphics(TPdfCustomGroupRegion* AGroup, TPdfCustomSegment& ASegment, TPdfRect& R);
};

}  // namespace vl
