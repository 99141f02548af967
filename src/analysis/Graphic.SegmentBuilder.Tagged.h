#pragma once
// The segment builder of tagged pages: one segment per block element of the structure tree, and
// further segments of the content no element claims.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/Graphic.SegmentBuilder.h"
#include "graphic/Graphic.MarkedContent.h"
#include "graphic/Graphic.PageStructTree.h"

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

  TContentIdMemo FContentIds;

 protected:
  void DoInitialize() override;
  void DoExecute() override;
  void DoMerge() override;

  // The ids used for a segment during one pass.
 private:
  bool InContentIdArray(int32_t Id) const;
  void AddContentIdToArray(int32_t Id);
  void ClearContentIdState();
  // Takes the items with the id out of the index; before it is built, out of the list.
  std::vector<TCustomGraphic*> ItemsToTake(int32_t Id);
  // Built once the builder list keeps its order from one id to the next.
  void IndexWhileOrderKept();
  void UnindexItem(TCustomGraphic* AItem);
  // Moves the items drawn with the id, and the group clones holding such content, into Segment.
  void TakeContentOfId(TPdfTaggedSegment& Segment, int32_t Id);

  std::unordered_set<int32_t> FSeenContentIds;
  std::unordered_map<int32_t, std::vector<TCustomGraphic*>> FItemsByContentId;
  bool FItemsIndexed = false;
};

}  // namespace vl
