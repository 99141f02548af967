#pragma once
// Segments: rectangular groups of page items that belong together, with a score per output type,
// an explicit output type that overrides the scores and, for untagged pages, the indicators the
// classification rules read; and the segment list of a page with its page positions and merges.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphic/Graphic.Elements.h"
#include "graphic/Graphic.PageStructTree.h"
#include "graphic/Graphic.TextList.h"
#include "graphic/GroupRegions.h"
#include "platform/ExportTypes.h"
#include "platform/PdfGraphic.h"
#include "platform/PdfProgress.h"

namespace vl {

class TGraphicPage;

enum class TSegmentBase : uint8_t { sbUnknown, sbTagged, sbUntagged };
enum class TPagePosition : uint8_t { ppUndefined, ppHeader, ppMain, ppFooter, ppWholePage };
enum class TPdfSegmentBorder : uint8_t { sbTop, sbLeft, sbRight, sbBottom, sbStrokeFrame, sbFillFrame };
using TPdfSegmentBorders = TSet<TPdfSegmentBorder>;

constexpr int32_t OutputTypeCount = 11;
// Scores at or above this make the explicit output type explicit.
constexpr int16_t ExplicitScore = 500;

struct TAlignInfo {
  double Position = 0;
  TGraphicType AlignType = TGraphicType::gtNone;
  int32_t AlignCount = 0;
  uint8_t Align = 0;  // a TGraphicHorzAlign in the horizontal array, a TGraphicVertAlign in the vertical one

  TGraphicHorzAlign GetHorzAlign() const { return static_cast<TGraphicHorzAlign>(Align); }
  TGraphicVertAlign GetVertAlign() const { return static_cast<TGraphicVertAlign>(Align); }
  void SetHorzAlign(TGraphicHorzAlign Value) { Align = static_cast<uint8_t>(Value); }
  void SetVertAlign(TGraphicVertAlign Value) { Align = static_cast<uint8_t>(Value); }
};
// Kept in ascending Position order.
using TAlignArray = std::vector<TAlignInfo>;

struct TGraphicInfoItem {
  int32_t Count = 0;
  int32_t AlignedCount = 0;
  int32_t SpecialCount = 0;
};
// Indexed by gtText, gtPath, gtImage (entry = graphic type - 1).
using TGraphicInfoArray = std::array<TGraphicInfoItem, 3>;

// A segment owns the group placeholders (region items, clones made by a builder) it holds and frees
// them with itself, unless it shares its items through Assign; whoever moves a placeholder out of a
// segment removes it from the segment's list. Its other items belong to the page's lists, or to
// the segment when FFreeObjects is set.
class TPdfCustomSegment : public TCustomGraphicList {
 public:
  TPdfCustomSegment() = default;
  ~TPdfCustomSegment() override;

  using TCustomGraphicList::Assign;
  // Shares the source's items without owning them; the otNone score is not copied.
  void Assign(TPdfCustomSegment& Source);
  std::unique_ptr<TCustomGraphic> Clone() override { return DoCloneSegment(); }
  int32_t GetZOrder() override;
  int32_t GetMaxZOrder() override;

  // Never negative.
  int32_t GetProbability(TOutputType AOutputType) const;
  // Wraps in 16 bits.
  void AddProbability(TOutputType AOutputType, int16_t AValue);
  void SetExplicitOutputType(TOutputType Value);
  void ExtractTexts(TPdfTextList& TextList, bool CloneText);
  void AssignGroupRegion(TPdfCustomGroupRegion* AGroupRegion);
  TOutputType GetOutputType() const;
  bool IsExplicitOutput() const;

  TSegmentBase FBase = TSegmentBase::sbUnknown;
  TSegmentExtractionType FExtractionType = TSegmentExtractionType::setNone;
  TPdfRect FPageDim;
  TOutputType FExplicitOutputType = TOutputType::otNone;
  std::array<int16_t, OutputTypeCount> FProbabilities{};
  TColor FBackgroundColor = clNone;

 protected:
  virtual std::unique_ptr<TPdfCustomSegment> DoCloneSegment() = 0;
  // Gives Copy, assigned from this segment, clones of the texts, paths and images, which it owns.
  void CloneItemsInto(TPdfCustomSegment& Copy);

 private:
  bool FSharesItems = false;  // an Assign copy: the placeholders belong to the source
};

class TPdfUntaggedSegment : public TPdfCustomSegment {
 public:
  TPdfUntaggedSegment();

  using TPdfCustomSegment::Assign;
  void Assign(TPdfUntaggedSegment& Source);
  void InitClassifyProperties();
  // Count (0), AlignedCount (1) or SpecialCount (2) of one graphic type; -1 for anything else.
  int32_t GetAbsolut(TGraphicType AGraphicType, int32_t Index) const;
  double GetProportion(TGraphicType AGraphicType, int32_t Index) const;

  TPagePosition FPagePos = TPagePosition::ppUndefined;
  TPdfSegmentBorders FBorders;
  TAlignArray FHorzAlignArray;
  TAlignArray FVertAlignArray;
  TGraphicInfoArray FGraphicInfoArray{};
  bool FTabularBand = false;  // cut out of running text for its cells that stand in columns

 protected:
  std::unique_ptr<TPdfCustomSegment> DoCloneSegment() override;

  // Classify indicators of one graphic type (the segment sorted with that type first).
 public:
  // ACount counts the lines in the array and grows by each line added.
  void UpdateAligns(TGraphicType AGraphicType, int32_t& ACount, bool AVertical, double ATolerance);
  void UpdateBorders(double AScale);
  void UpdateGraphicsInfoItem(TGraphicType AGraphicType);
  // The colour paths are not counted in: the background colour, white without one.
  TColor GetIgnoredPathColor() const;

 private:
  void InsertAligns(TAlignArray& AArray, const TAlignArray& AInfos);
  void BuildBorders(const TPdfShapes& Pieces, TPdfSegmentBorder AFrameKind, double AScale);
};

class TPdfTaggedSegment : public TPdfCustomSegment {
 public:
  TPdfTaggedSegment() { FBase = TSegmentBase::sbTagged; }

  using TPdfCustomSegment::Assign;
  void Assign(TPdfTaggedSegment& Source);

  TPageStructElement* FStructElement = nullptr;  // not owned

 protected:
  std::unique_ptr<TPdfCustomSegment> DoCloneSegment() override;
};

class TPdfSegmentList : public TCustomGraphicList {
 public:
  TPdfSegmentList();

  void Add(TCustomGraphic* Item) override { TCustomGraphicList::Add(Item); }
  void Add(std::unique_ptr<TPdfCustomSegment> Item) { Add(Item.release()); }
  TPdfCustomSegment* GetItem(int32_t Index) const {
    return static_cast<TPdfCustomSegment*>(TCustomGraphicList::GetItem(Index));
  }
  TPdfCustomSegment* GetList(int32_t Index) const {
    return static_cast<TPdfCustomSegment*>(TCustomGraphicList::GetList(Index));
  }
  void SetGraphicPage(TGraphicPage* Value);
  TGraphicPage* GetGraphicPage() const { return FGraphicPage; }

  // Page positions.
  void SetPagePositions();
  bool InPagePosition(const TPdfRect& Rect, TPagePosition APagePos) const;
  bool HasPagePosBorder(TPdfCustomSegment& Segment, TPagePosition APagePos);
  void CheckForPagePosition(TPagePosition APagePos, int32_t AStart);
  void MergePagePos();

  // Merges.
  void MergeSegments(int32_t Index, int32_t Idx);
  void MergeTaggedAfterBuild();
  bool MergeUntaggedAfterBuild(bool IsColumnBuilderMode);
  bool MergeUntaggedAfterClassify();
  void MergeOverlappingZOrders();
  void MergeTextSegments(bool IsColumnBuilderMode);
  void MergeTableSegments();
  void DeleteListItem(TCustomGraphicList& List, int32_t AIndex);
  bool DeleteGroupFromSegment(TCustomGraphicList& List, TPdfCustomGroupRegion* Group);
  // The first segment whose group the placeholder stands for: the same kind and z-order and, for
  // segment groups, the same extraction type. Null when there is none.
  TPdfCustomSegment* FindGroupSegment(TPdfCustomGroupRegion* Placeholder) const;
  // The owner's group leaves it and the page's groups, which free it; false, with nothing changed,
  // when the group is not among the page's groups.
  static bool DropGroupRegion(TPdfCustomSegment& Owner, TPdfGroupList& Groups);

  // Classify indicators.
  void SetClassifyIndicators();

  TGraphicPage* FGraphicPage = nullptr;  // not owned
  std::shared_ptr<IPdfProgress> FProgress;

 private:
  struct TTextMergeState;
  void MergeSegmentsPosition(TTextMergeState& State, int32_t Mode);
  void MergeSegmentsZOrder(TTextMergeState& State);
  bool CanMergeSegment(TTextMergeState& State, TPdfCustomSegment& Segment);
  bool IsSegmentRectBetween(int32_t I, int32_t J);
  int32_t GetIndexOverlappingTable(int32_t I);
  // The segment of a header written upwards above table segment I, -1 when it has none.
  int32_t GetIndexOfTurnedHeader(int32_t I);
  // Moves the items of Source into Target and strips Target's explicit output type.
  static void TakeOverItems(TPdfCustomSegment& Target, TPdfCustomSegment& Source);
};

// -1, 0 or 1: by Top when 0.5 or more apart, else by Left when more than 0.1 apart.
int CompareRectsTopLeft(const TPdfRect& A, const TPdfRect& B);
// Horizontal and vertical ranges overlap, each widened by 0.0001.
bool SegmentRectsTouch(const TPdfRect& A, const TPdfRect& B);
// All four corners of Inner lie in Outer, 0.001 of slack.
bool SegmentRectInside(const TPdfRect& Inner, const TPdfRect& Outer);
bool AreRectsNeighboured(const TPdfRect& A, const TPdfRect& B);

}  // namespace vl
