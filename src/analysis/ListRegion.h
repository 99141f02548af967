#pragma once
// Bulleted, numbered, lettered and Roman-numbered lists: the item tree of a list region with its
// list levels, the text-block view of a list, and the region builder that cuts the text blocks of a
// list segment into list regions and the blocks between them.
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/RegionBuilder.h"
#include "graphic/Graphic.Text.h"
#include "graphic/TextRegions.h"

namespace vl {

class TListItems;

class TListItem {
 public:
  explicit TListItem(TListItem* AParent);
  ~TListItem();
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;

  // Independent copies of the lines, the bullet and the nested list.
  std::unique_ptr<TListItem> Clone() const;
  TListItems* CreateNestedListItems();
  // The given text is the bullet after this item's bullet in the same list.
  bool IsFollowingBulletText(const TPdfText* AText) const;
  // The lines joined with the nested list; the bullet is not part of it.
  TPdfRect GetDimRect();

  std::unique_ptr<TCustomGraphicList> FListText;  // owns its text lines
  std::unique_ptr<TPdfText> FBulletText;
  TListItem* FParent = nullptr;             // not owned
  TListItems* FParentListItems = nullptr;   // not owned
  std::unique_ptr<TListItems> FNestedListItems;
};

class TListItems {
 public:
  TListItems() = default;
  TListItems(const TListItems&) = delete;
  TListItems& operator=(const TListItems&) = delete;

  void Clear();
  TListItem* Add(std::unique_ptr<TListItem> AItem);
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  TListItem* GetItem(int32_t Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TPdfRect GetDimRect();
  // Clones of the items and the level's properties.
  std::unique_ptr<TListItems> Clone() const;
  void SetListProperties(const TPdfText& ABulletText, TBulletType ABulletType, double AIndent);

  std::vector<std::unique_ptr<TListItem>> FList;
  TPdfRect FDimRect;
  TBulletType FBulletType = TBulletType::btNone;
  char16_t FBulletChar = u'-';
  UnicodeString FBulletFontName = u"Arial";
  std::shared_ptr<IFontItem> FBulletFont;
  uint32_t FBulletUnicode = 0;
  TColor FBulletColor = 0;
  double FListTextIndent = 0;
  int32_t FLevelStartAt = 1;
};

class TPdfListRegion : public TCustomGraphicRegion {
 public:
  TPdfListRegion();
  ~TPdfListRegion() override;

  TPdfRect GetDimRect() override;
  int32_t GetZOrder() override;
  int32_t GetMaxZOrder() override;
  std::unique_ptr<TCustomGraphic> Clone() override;
  void ComputePdfGraphicProperties();
  // Built on first use and kept.
  TPdfTextBlockRegion* GetAsTextBlock();

  std::unique_ptr<TListItems> FListItems;
  std::unique_ptr<TPdfTextBlockRegion> FTextBlock;

 private:
  void FillTextBlockRec(TListItems& AItems);
};

// The value of a Roman numeral, 0 when the text holds any other character.
int32_t RomanToInt(const UnicodeString& S);
// 1 to 26 for a single letter, else 0.
int32_t LetterToInt(const UnicodeString& S);

class TPdfListRegionBuilder : public TPdfNormalRegionBuilder {
 public:
  using TPdfNormalRegionBuilder::TPdfNormalRegionBuilder;

 protected:
  void DoExecute() override;

 private:
  void BuildLists();
  bool ExtractListRegions(TPdfTextBlockRegion& ABlock);
  TBulletType GetTextLineBulletType(TPdfTextBlockRegion& ABlock, int32_t I);
  void SearchListsRec(TPdfTextBlockRegion& ABlock, int32_t& I, TListItem* AParent);
  // Continuation lines of the item; false when the list ends.
  bool AddContinuationLines(TPdfTextBlockRegion& ABlock, int32_t& I, TListItem& AItem);
  void SplitTextBlockAtLists(TPdfTextBlockRegion& ABlock);

  // Collected while the lists are built, then handed to the region.
  std::vector<std::unique_ptr<TPdfListRegion>> FListRegionsList;
  std::vector<std::unique_ptr<TPdfTextBlockRegion>> FTextRegionsList;
  TPdfListRegion* FCurrentList = nullptr;
  std::vector<bool> FConsumed;
  TPdfTextLineRegion* FCurrentLine = nullptr;
  TPdfText* FCurrentBullet = nullptr;
};

}  // namespace vl
