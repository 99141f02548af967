/*
 * Gets shapes ready for writing in two passes over the body's sections. One collects the stacking
 * values of a page's shapes, renumbers them and gives the same map to each section of that page,
 * from which MapZorder later hands out the new numbers. The other turns shape groups into their
 * own coordinate space, multiplies opacities down the nesting and sorts the members. Both find
 * their shapes through VisitShapes, so they agree on which shapes count. Neither pass changes what
 * the other reads, but a map has to go through Remap before MapZorder is asked.
 */
#include "WordML.ZOrder.h"

#include <algorithm>
#include <cmath>

#include "WordML.Document.h"
#include "WordML.Shapes.h"
#include "WordML.Tables.h"

namespace vl {

namespace {

// The children a walk enters: sections hold paragraphs, frames and tables; frames paragraphs and
// tables; rows cells; cells paragraphs; paragraphs runs. Text boxes and groups are not entered.
bool EntersChild(TOfficeMLType AParent, TOfficeMLType AChild) {
  using T = TOfficeMLType;
  // A child of a type not listed is passed over with everything below it.
  switch (AParent) {
    case T::mltSection: return AChild == T::mltParagraph || AChild == T::mltPositionFrame || AChild == T::mltTable;
    case T::mltPositionFrame: return AChild == T::mltParagraph || AChild == T::mltTable;
    case T::mltTableRow: return AChild == T::mltTableCell;
    case T::mltTableCell: return AChild == T::mltParagraph;
    case T::mltParagraph: return AChild == T::mltRun;
    default: return false;
  }
}

// The shapes a writer numbers, in writing order; paragraphs and runs hold them.
template <typename TVisit>
void VisitShapes(TCustomOfficeML& ANode, TVisit& AVisit) {
  // Handled first because a table is no list: the cast to TCustomOfficeMLList further down would
  // be invalid for it.
  if (ANode.FMLType == TOfficeMLType::mltTable) {
    for (auto& row : static_cast<TWordMLTable&>(ANode).FRows) VisitShapes(*row, AVisit);
    return;
  }
  // Only these two yield shapes. A shape placed directly in a section, frame or cell is neither
  // visited nor entered.
  const bool holdsShapes = ANode.FMLType == TOfficeMLType::mltParagraph || ANode.FMLType == TOfficeMLType::mltRun;
  const bool entered = ANode.FMLType == TOfficeMLType::mltSection || ANode.FMLType == TOfficeMLType::mltPositionFrame ||
                       ANode.FMLType == TOfficeMLType::mltTableRow || ANode.FMLType == TOfficeMLType::mltTableCell;
  if (!holdsShapes && !entered) return;
  auto& list = static_cast<TCustomOfficeMLList&>(ANode);
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    TCustomOfficeML& child = *list.GetList(i);
    if (holdsShapes && child.FMLType == TOfficeMLType::mltShape)
      AVisit(static_cast<TWordMLShape&>(child));
    else if (EntersChild(ANode.FMLType, child.FMLType))
      VisitShapes(child, AVisit);
  }
}

// Gives a position in twips measured from the page. With 36 points and a margin of 1440 twips, a
// page anchor gives 720 and a margin anchor 720 + 1440 = 2160. For any other anchor the offset
// from the page is not known here, so the value already stored is kept.
int32_t GroupedPosition(double AValue, bool AFromPage, bool AFromMargin, int32_t AMargin, int32_t AUnchanged) {
  if (AFromPage) return zorder::PointToTwip(AValue);
  if (AFromMargin) return zorder::PointToTwip(AValue) + AMargin;
  return AUnchanged;
}

void SetGroupCoordinates(TWordMLShapeGroup& AGroup, const TWordMLSectionProperties& AProperties) {
  AGroup.FCoordOriginX = GroupedPosition(AGroup.FLeft, AGroup.FLeftPosition == TCssLeftPosition::cssLeftPosition_Page,
                                         AGroup.FLeftPosition == TCssLeftPosition::cssLeftPosition_Margin,
                                         AProperties.FMarginLeft, AGroup.FCoordOriginX);
  AGroup.FCoordOriginY = GroupedPosition(AGroup.FTop, AGroup.FTopPosition == TCssTopPosition::cssTopPosition_Page,
                                         AGroup.FTopPosition == TCssTopPosition::cssTopPosition_Margin,
                                         AProperties.FMarginTop, AGroup.FCoordOriginY);
  // A group 100 by 50 points gets a space of 2000 by 1000 units. One unit is thus one twip, the
  // same measure the members receive, and no scaling is needed between them.
  AGroup.FCoordSizeX = zorder::PointToTwip(AGroup.FWidth);
  AGroup.FCoordSizeY = zorder::PointToTwip(AGroup.FHeight);
}

// Converts the members at all depths. AOpacity is the product of the opacities of all enclosing
// groups.
void PrepareMembers(TWordMLShapeGroup& AGroup, const TWordMLSectionProperties& AProperties, double AOpacity) {
  for (auto& child : AGroup.Members()) {
    auto* member = As<TWordMLShape>(child.get());
    if (!member) continue;
    // A nested group must be handled before its own fields are rewritten below. Its coordinate
    // space is taken from FLeft, FTop, FWidth and FHeight, which are about to become 0, and its
    // opacity is about to be multiplied. With 0.5 on both the outer and the nested group, the
    // members get 0.5 * 0.5 = 0.25; afterwards the outer factor would count twice and give 0.125.
    if (auto* group = As<TWordMLShapeGroup>(member)) {
      SetGroupCoordinates(*group, AProperties);
      PrepareMembers(*group, AProperties, AOpacity * group->FFillProperties.FOpacity);
    }
    // A member is skipped only if neither size is positive, so a horizontal line of height 0 is
    // still converted. The negated comparison also treats NaN as no size.
    if (!(member->FWidth > 0) && !(member->FHeight > 0)) continue;
    member->FGroupedLeft =
        GroupedPosition(member->FLeft, member->FLeftPosition == TCssLeftPosition::cssLeftPosition_Page,
                        member->FLeftPosition == TCssLeftPosition::cssLeftPosition_Margin, AProperties.FMarginLeft,
                        member->FGroupedLeft);
    member->FGroupedTop =
        GroupedPosition(member->FTop, member->FTopPosition == TCssTopPosition::cssTopPosition_Page,
                        member->FTopPosition == TCssTopPosition::cssTopPosition_Margin, AProperties.FMarginTop,
                        member->FGroupedTop);
    member->FGroupedWidth = zorder::PointToTwip(member->FWidth);
    member->FGroupedHeight = zorder::PointToTwip(member->FHeight);
    // The margin is already contained in the grouped position, so the anchor becomes the page;
    // leaving it at Margin would invite adding it again. The lengths in points are cleared because
    // the grouped values now carry the placement.
    member->FLeftPosition = TCssLeftPosition::cssLeftPosition_Page;
    member->FTopPosition = TCssTopPosition::cssTopPosition_Page;
    member->FLeft = member->FTop = member->FWidth = member->FHeight = 0;
    TVMLFillProperties& fill = member->FFillProperties;
    fill.FOpacity *= AOpacity;
    // A solid fill has no second colour to fade, so its second opacity is left alone.
    if (fill.FFillType != TVMLFillType::vmlFillType_Solid) fill.FOpacity2 *= AOpacity;
  }
}

// Members that are not shapes rank as 0, level with shapes of stacking value 0.
int32_t StackingValue(const std::unique_ptr<TCustomOfficeML>& AChild) {
  const auto* shape = As<TWordMLShape>(AChild.get());
  return shape ? shape->FZIndex : 0;
}

// Nested groups first, depth first; then this group's members ascending by stacking value.
void SortMembers(TWordMLShapeGroup& AGroup) {
  for (auto& child : AGroup.Members())
    if (auto* group = As<TWordMLShapeGroup>(child.get())) SortMembers(*group);
  // Must be stable: members of equal value keep the order in which they were added, which decides
  // which one covers the other. Values 2, 0 (a), 0 (b), -1 become -1, a, b, 2.
  std::stable_sort(AGroup.Members().begin(), AGroup.Members().end(),
                   [](const auto& a, const auto& b) { return StackingValue(a) < StackingValue(b); });
}

// The pointers belong to the body and hold only while its list is unchanged. Children other than
// sections are left out.
std::vector<TWordMLSection*> BodySections(TWordMLDocument& ADocument) {
  std::vector<TWordMLSection*> sections;
  for (int32_t i = 0; i < ADocument.FBody->GetCount(); ++i)
    if (auto* section = As<TWordMLSection>(ADocument.FBody->GetList(i))) sections.push_back(section);
  return sections;
}

}  // namespace

int32_t TruncateToInt32(double AValue) {
  const double twips = std::trunc(AValue);
  // Written as a negated comparison so that NaN, which fails every comparison, lands here too. The
  // range has to be settled before the cast, since converting a double outside the int32 range is
  // undefined behaviour.
  if (!(twips > INT32_MIN)) return std::isnan(twips) ? 0 : INT32_MIN;
  return twips < INT32_MAX ? static_cast<int32_t>(twips) : INT32_MAX;
}

// Copies the pointer and not the array. Sections of one page must draw from one pool; with
// separate copies, equal stacking values in two sections would receive the same new number.
void TZOrderMap::Assign(const TZOrderMap& ASource) {
  FZorderMap = ASource.FZorderMap;
  FBehindTextCount = ASource.FBehindTextCount;
}

// Need not be stable: before numbering, entries of equal ZOrder are interchangeable.
void TZOrderMap::Sort() {
  std::sort(FZorderMap->begin(), FZorderMap->end(), [](const auto& a, const auto& b) { return a.ZOrder < b.ZOrder; });
}

void TZOrderMap::Remap(int32_t& ACurrentZOrderAboveText, int32_t& ACurrentZOrderBehindText) {
  TZOrderMapArray& entries = *FZorderMap;
  // An empty page leaves both counters as they were for the next page.
  if (entries.empty()) return;
  Sort();
  // After sorting, the index of the first non-negative entry is the number of negative ones. A
  // value of 0 counts as above the text.
  FBehindTextCount = static_cast<int32_t>(
      std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.ZOrder >= 0; }) - entries.begin());
  // The starting values are frozen because c already advances with each entry; using the live
  // counters would make the numbers jump by two. Example: values 5, -3, 0, -1 with above 1 and
  // behind 2 are sorted to -3, -1, 0, 5 and numbered -4, -3, 1, 2. The counters end at above 3 and
  // behind 0.
  const int32_t above = ACurrentZOrderAboveText;
  const int32_t behind = ACurrentZOrderBehindText;
  for (size_t k = 0; k < entries.size(); ++k) {
    const int32_t c = static_cast<int32_t>(k) - FBehindTextCount;
    if (entries[k].ZOrder < 0) {
      entries[k].NewZOrder = c - behind;
      --ACurrentZOrderBehindText;
    } else {
      entries[k].NewZOrder = c + above;
      ++ACurrentZOrderAboveText;
    }
  }
}

// Needs the entries in sorted order for the binary search. Each call uses up an entry, so a shape
// may ask only once: if two shapes share value 3 and hold the new numbers 4 and 5, the first call
// gives 4, the second 5 and a third 0.
int32_t TZOrderMap::MapZorder(int32_t AZOrder) {
  TZOrderMapArray& entries = *FZorderMap;
  auto it = std::lower_bound(entries.begin(), entries.end(), AZOrder,
                             [](const TZOrderMapData& e, int32_t z) { return e.ZOrder < z; });
  for (; it != entries.end() && it->ZOrder == AZOrder; ++it) {
    if (!it->Mapped) {
      it->Mapped = true;
      return it->NewZOrder;
    }
  }
  return 0;
}

void FillZOrderMap(TCustomOfficeML& ANode, TZOrderMapArray& AEntries) {
  auto filler = [&](TWordMLShape& shape) { AEntries.push_back({shape.FZIndex, 0, false}); };
  VisitShapes(ANode, filler);
}

void PrepareGroupedShapes(TCustomOfficeML& ANode, const TWordMLSectionProperties& ASectionProperties) {
  auto preparer = [&](TWordMLShape& shape) {
    // Only outermost groups arrive here, as VisitShapes does not enter groups; nested ones are
    // reached through PrepareMembers.
    if (shape.FShapeType == TWMLShapeType::wmlShapeType_Group)
      PrepareShapeGroup(static_cast<TWordMLShapeGroup&>(shape), ASectionProperties);
  };
  VisitShapes(ANode, preparer);
}

void PrepareShapeGroup(TWordMLShapeGroup& AGroup, const TWordMLSectionProperties& ASectionProperties) {
  // The group itself keeps its position, size and opacity, while its members are rewritten.
  // PrepareMembers and SortMembers recurse by themselves, so one call each covers the whole tree.
  SetGroupCoordinates(AGroup, ASectionProperties);
  PrepareMembers(AGroup, ASectionProperties, AGroup.FFillProperties.FOpacity);
  SortMembers(AGroup);
}

void ComputeDocumentZOrderMap(TWordMLDocument& ADocument) {
  std::vector<std::vector<TWordMLSection*>> pages;
  for (TWordMLSection* section : BodySections(ADocument)) {
    // A section with a page break opens a new page and the following ones join it. Sections before
    // the first break belong to no page and keep the map they have.
    if (section->ContainsPageBreak()) pages.emplace_back();
    if (!pages.empty()) pages.back().push_back(section);
  }
  std::vector<TZOrderMap> maps;
  // The behind-text total over all pages is the starting value of that counter, so all pages must
  // be collected before the first one is numbered.
  int32_t behindTotal = 0;
  for (const auto& page : pages) {
    TZOrderMapArray entries;
    for (TWordMLSection* section : page) FillZOrderMap(*section, entries);
    behindTotal += static_cast<int32_t>(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.ZOrder < 0; }));
    maps.emplace_back(std::move(entries));
  }
  // Starting at 1 also keeps 0 out of the numbers given, so a 0 from MapZorder means that no entry
  // was left.
  int32_t above = 1;  // LibreOffice draws a shape of z-index 0 in front of all the others
  int32_t behind = behindTotal;
  for (size_t p = 0; p < pages.size(); ++p) {
    for (TZOrderMapData& entry : *maps[p].FZorderMap) entry.Mapped = false;
    maps[p].Remap(above, behind);
    for (TWordMLSection* section : pages[p]) section->FZOrderMap.Assign(maps[p]);
  }
}

// Uses each section's own margins. Meant to run once per document: a second run would read the
// cleared sizes of nested groups and set their coordinate spaces to 0.
void PrepareDocumentGroupedShapes(TWordMLDocument& ADocument) {
  for (TWordMLSection* section : BodySections(ADocument)) PrepareGroupedShapes(*section, section->FProperties);
}

}  // namespace vl
