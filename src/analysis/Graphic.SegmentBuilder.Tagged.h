#pragma once
// The segment builder of tagged pages: one segment per block element of the structure tree, and
// further segments of the content no element claims.
#include <cstdint>
#include <vector>

#include "analysis/Graphic.SegmentBuilder.h"
#include "graphic/Graphic.MarkedContent.h"
#include "graphic/Graphic.PageStructTree.h"
#include "platform/ArrayTypes.h"

namespace vl {

// The items of List drawn with the marked-content id, in list order.
std::vector<TCustomGraphic*> ItemsWithContentId(TCustomGraphicList& List, int32_t Id, TContentIdMemo& Ids);

class TTaggedPDFSegmentBuilder : public TCustomSegmentBuilder {
 public:
  TTaggedPDFSegmentBuilder();

  void AssignTaggedGraphicsToSegments();
  void BuildTaggedSegmentsRec(TCustomPageStructElement* AElement);
  bool BuildTaggedSegment(TPageStructElement* AElement);
  void MarkAssignedGraphics(bool Value);
  void AssignUntaggedGraphicsToSegments();
  void SplitTaggedSegmentZOrder();
  void BuildUntaggedSegmentsRec(int32_t AStartIndex);

  TIntegerDynArray FarrContentIds;
  int32_t FarrContentIdsIndex = 0;
  TContentIdMemo FContentIds;

 protected:
  void DoInitialize() override;
  void DoExecute() override;
  void DoMerge() override;

  // The ids used for a segment during one pass.
 private:
  bool InContentIdArray(int32_t Id) const;
  void AddContentIdToArray(int32_t Id);
  // Moves the items drawn with the id, and the group clones holding such content, into Segment.
  void TakeContentOfId(TPdfTaggedSegment& Segment, int32_t Id);
};

}  // namespace vl
