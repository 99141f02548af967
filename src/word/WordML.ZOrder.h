#pragma once
// The passes that prepare shapes for writing: per page, a map from the builder's stacking values to
// the written ones (above the text counted up from 0 across the document, behind it counted down),
// and shape groups converted to their own coordinate space.
#include <cstdint>
#include <memory>
#include <vector>

namespace vl {

class TCustomOfficeML;
class TWordMLDocument;
class TWordMLSectionProperties;
class TWordMLShape;
class TWordMLShapeGroup;

struct TZOrderMapData {
  int32_t ZOrder = 0;     // a shape's FZIndex
  int32_t NewZOrder = 0;  // the value to write
  bool Mapped = false;    // handed out already
};
using TZOrderMapArray = std::vector<TZOrderMapData>;

class TZOrderMap {
 public:
  TZOrderMap() : FZorderMap(std::make_shared<TZOrderMapArray>()) {}
  explicit TZOrderMap(TZOrderMapArray AEntries)
      : FZorderMap(std::make_shared<TZOrderMapArray>(std::move(AEntries))) {}

  // Shares the source's entries: handing one out through either map marks it for both.
  void Assign(const TZOrderMap& ASource);
  // Ascending by ZOrder.
  void Sort();
  // Sorts and numbers the entries, above-text ones from A on, behind-text ones down from -B.
  void Remap(int32_t& ACurrentZOrderAboveText, int32_t& ACurrentZOrderBehindText);
  // The first entry of this value not handed out yet, now marked; 0 when there is none.
  int32_t MapZorder(int32_t AZOrder);

  std::shared_ptr<TZOrderMapArray> FZorderMap;
  int32_t FBehindTextCount = 0;
};

// Toward zero, held to the int32 range; NaN gives 0.
int32_t TruncateToInt32(double AValue);

namespace zorder {
// Twips of a length in points, truncated toward zero.
inline int32_t PointToTwip(double AValue) { return TruncateToInt32(AValue * 20); }
}  // namespace zorder

// Appends an entry for each shape a writer numbers, in writing order, below a section, frame,
// paragraph, run, table, row or cell: not those inside text boxes, and a group counts as one.
void FillZOrderMap(TCustomOfficeML& ANode, TZOrderMapArray& AEntries);
// Prepares every group among those shapes.
void PrepareGroupedShapes(TCustomOfficeML& ANode, const TWordMLSectionProperties& ASectionProperties);

void ComputeDocumentZOrderMap(TWordMLDocument& ADocument);
void PrepareDocumentGroupedShapes(TWordMLDocument& ADocument);
// Moves the group's members into its coordinate space, passes its opacity down and sorts the
// members by stacking value.
void PrepareShapeGroup(TWordMLShapeGroup& AGroup, const TWordMLSectionProperties& ASectionProperties);

}  // namespace vl
