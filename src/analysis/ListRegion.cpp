/*
 * Turns the labelled lines of text blocks into trees of list items and puts the lines left over
 * back as smaller text blocks. The builder walks a sorted block with one running index: a label
 * picks the level by its position against the previous item's label, and the unlabelled lines
 * after it join the item while they fit. Items are filled with clones, and FConsumed records which
 * lines were taken, so the source block stays whole until it is split and emptied. FCurrentLine
 * and FCurrentBullet carry the result of the latest label test from one method to the next. A
 * finished list region derives its box, z-order and text-block view from the item tree.
 */
#include "analysis/ListRegion.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "pdf/core/PDF.FontInterface.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

TPdfRect ListUnion(const TPdfRect& a, const TPdfRect& b) {
  // A zero rectangle means "nothing yet"; joining it as a real box would stretch the result to the
  // page origin.
  if (IsZeroRect(a)) return b;
  if (IsZeroRect(b)) return a;
  return UnionPdfRect(a, b);
}

// A decimal number read from the text; -1 when it is none.
int32_t ListNumberOf(const UnicodeString& s) {
  // The digit test comes first so that signs and blanks are refused before the conversion is
  // tried.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) return -1;
  return StrToIntDef(s, -1);
}

int32_t ListRomanValue(char16_t c) {
  switch (c) {
    case u'I': case u'i': return 1;
    case u'V': case u'v': return 5;
    case u'X': case u'x': return 10;
    case u'L': case u'l': return 50;
    case u'C': case u'c': return 100;
    case u'D': case u'd': return 500;
    case u'M': case u'm': return 1000;
    default: return 0;
  }
}

}  // namespace

int32_t RomanToInt(const UnicodeString& S) {
  int32_t result = 0;
  for (size_t i = 0; i < S.size(); ++i) {
    const int32_t v = ListRomanValue(S[i]);
    if (v == 0) return 0;
    const int32_t next = i + 1 < S.size() ? ListRomanValue(S[i + 1]) : 0;
    if (i + 1 < S.size() && next == 0) return 0;
    if (next > v) {
      result += next - v;
      ++i;
    } else {
      result += v;
    }
  }
  return result;
}

int32_t LetterToInt(const UnicodeString& S) {
  if (S.size() != 1) return 0;
  const char16_t c = S[0];
  if (c >= u'A' && c <= u'Z') return c - u'A' + 1;
  if (c >= u'a' && c <= u'z') return c - u'a' + 1;
  return 0;
}

// ---- items

TListItem::TListItem(TListItem* AParent) : FListText(std::make_unique<TCustomGraphicList>()), FParent(AParent) {
  FListText->FFreeObjects = true;
}

TListItem::~TListItem() = default;

std::unique_ptr<TListItem> TListItem::Clone() const {
  // The copy, and the items of its nested list, still point to the parents of the original.
  // TListItems::Clone corrects this level by level, so a clone made directly needs its links set
  // by the caller.
  auto copy = std::make_unique<TListItem>(FParent);
  copy->FParentListItems = FParentListItems;
  for (TCustomGraphic* line : FListText->FList) copy->FListText->Add(line->Clone().release());
  if (FBulletText) copy->FBulletText.reset(static_cast<TPdfText*>(FBulletText->Clone().release()));
  if (FNestedListItems) copy->FNestedListItems = FNestedListItems->Clone();
  return copy;
}

TListItems* TListItem::CreateNestedListItems() {
  FNestedListItems = std::make_unique<TListItems>();
  return FNestedListItems.get();
}

TPdfRect TListItem::GetDimRect() {
  TPdfRect r = FListText->GetCount() > 0 ? FListText->GetDimRect() : TPdfRect{};
  if (FNestedListItems) r = ListUnion(r, FNestedListItems->GetDimRect());
  return r;
}

bool TListItem::IsFollowingBulletText(const TPdfText* AText) const {
  if (!AText || !FBulletText || FBulletText->GetBulletType() != AText->GetBulletType()) return false;
  const UnicodeString& a = FBulletText->FText;
  const UnicodeString& b = AText->FText;
  switch (FBulletText->GetBulletType()) {
    case TBulletType::btUnnumbered:
      return a.size() == 1 && b.size() == 1 && a[0] == b[0];
    case TBulletType::btNumbered: {
      const bool aOpen = !a.empty() && a[0] == u'(';
      const bool bOpen = !b.empty() && b[0] == u'(';
      if (aOpen != bOpen) return false;
      // Strips the closing mark, and the opening bracket where there is one, so "(3)" is followed
      // by "(4)" and "3." by "4.", but "(3)" is not followed by "4.".
      auto number = [aOpen](const UnicodeString& s) {
        if (aOpen) return s.size() < 2 ? -1 : ListNumberOf(s.substr(1, s.size() - 2));
        return s.empty() ? -1 : ListNumberOf(s.substr(0, s.size() - 1));
      };
      return number(b) == number(a) + 1;
    }
    case TBulletType::btUpperRoman:
    case TBulletType::btLowerRoman:
      return std::abs(static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size())) == 1;
    case TBulletType::btUpperLetter:
    case TBulletType::btLowerLetter:
      // A letter and its closing mark make two characters, as in "a." and "b."; only the letters
      // are compared.
      return a.size() == 2 && b.size() == 2 && b[0] == a[0] + 1;
    default:
      return false;
  }
}

void TListItems::Clear() {
  FList.clear();
  FDimRect = TPdfRect{};
}

TListItem* TListItems::Add(std::unique_ptr<TListItem> AItem) {
  AItem->FParentListItems = this;
  FList.push_back(std::move(AItem));
  FDimRect = TPdfRect{};
  return FList.back().get();
}

TPdfRect TListItems::GetDimRect() {
  // The box is computed once and kept until Add or Clear zeroes it, so the items should be filled
  // before the first call.
  if (IsZeroRect(FDimRect))
    for (auto& item : FList) FDimRect = ListUnion(FDimRect, item->GetDimRect());
  return FDimRect;
}

std::unique_ptr<TListItems> TListItems::Clone() const {
  auto copy = std::make_unique<TListItems>();
  copy->FBulletType = FBulletType;
  copy->FBulletChar = FBulletChar;
  copy->FListTextIndent = FListTextIndent;
  copy->FLevelStartAt = FLevelStartAt;
  copy->FBulletFontName = FBulletFontName;
  copy->FBulletFont = FBulletFont;
  copy->FBulletUnicode = FBulletUnicode;
  copy->FBulletColor = FBulletColor;
  for (auto& item : FList) {
    std::unique_ptr<TListItem> clone = item->Clone();
    TListItem* added = copy->Add(std::move(clone));
    // The nested items were cloned with the original item as parent; they now get the copy, whose
    // address is settled once it is in the list.
    if (added->FNestedListItems)
      for (auto& nested : added->FNestedListItems->FList) nested->FParent = added;
  }
  return copy;
}

void TListItems::SetListProperties(const TPdfText& ABulletText, TBulletType ABulletType, double AIndent) {
  FBulletType = ABulletType;
  const UnicodeString& text = ABulletText.FText;
  if (ABulletType == TBulletType::btUnnumbered) {
    if (!text.empty()) {
      FBulletChar = text[0];
      const bool symbolic =
          ABulletText.FFontInfo.FFont && ABulletText.FFontInfo.FFont->GetFontFlags().Contains(TFontDescriptorFlag::ffSymbolic);
      // Symbol fonts place their 8-bit codes at 0xF000 to 0xF0FF, so 0xF0B7 is stored as 0xB7;
      // FBulletChar keeps the character as it was read.
      FBulletUnicode = symbolic && text[0] >= 0xF000 && text[0] <= 0xF0FF ? (text[0] & 0xFFu) : text[0];
    }
  } else {
    UnicodeString number;
    bool found = false;
    // The first dot ends the number; without one the closing bracket does, and a leading "(" is
    // dropped. "iv." yields "iv" and "(3)" yields "3".
    const size_t dot = text.find(u'.');
    if (dot != UnicodeString::npos) {
      number = text.substr(0, dot);
      found = true;
    } else if (const size_t close = text.find(u')'); close != UnicodeString::npos) {
      number = text.substr(0, close);
      if (!number.empty() && number[0] == u'(') number.erase(0, 1);
      found = true;
    }
    if (found) {
      int32_t value = 1;
      if (ABulletType == TBulletType::btNumbered)
        value = StrToIntDef(number, 1);
      else if (ABulletType == TBulletType::btUpperRoman || ABulletType == TBulletType::btLowerRoman)
        value = RomanToInt(number);
      else
        value = LetterToInt(number);
      // A label that cannot be read gives 0 or 1, which leaves the start at its present value;
      // "c)" gives 3 and starts the level there.
      if (value > 1) FLevelStartAt = value;
    }
  }
  FBulletColor = ABulletText.FFontInfo.FColor.RGB;
  FBulletFontName = ABulletText.FFontInfo.GetWinFontName();
  FBulletFont = ABulletText.FFontInfo.FFont;
  FListTextIndent = AIndent;
}

// ---- region

TPdfListRegion::TPdfListRegion() : FListItems(std::make_unique<TListItems>()) { FRegionType = TRegionType::rtList; }

TPdfListRegion::~TPdfListRegion() = default;

namespace {
// Walks all levels and widens the caller's running values. Unlike TListItem::GetDimRect it counts
// the bullets too, so the region's box covers the labels.
void ListComputePropertiesRec(TListItems& items, int32_t& z, int32_t& maxZ, TPdfRect& r) {
  for (auto& item : items.FList) {
    if (item->FListText->GetCount() > 0) {
      z = std::min(z, item->FListText->GetZOrder());
      maxZ = std::max(maxZ, item->FListText->GetMaxZOrder());
      r = UnionPdfRect(r, item->FListText->GetDimRect());
    }
    if (item->FBulletText) {
      z = std::min(z, item->FBulletText->GetZOrder());
      maxZ = std::max(maxZ, item->FBulletText->GetMaxZOrder());
      r = UnionPdfRect(r, item->FBulletText->GetDimRect());
    }
    if (item->FNestedListItems) ListComputePropertiesRec(*item->FNestedListItems, z, maxZ, r);
  }
}
}  // namespace

void TPdfListRegion::ComputePdfGraphicProperties() {
  // These values mark the properties as not computed. An empty list keeps them, so the getters try
  // again on their next call.
  FZOrder = FMaxZOrder = -1;
  FDimRect = TPdfRect{};
  if (FListItems->GetCount() == 0) return;
  int32_t z = 2147483647, maxZ = -1;
  // The box starts inside out, so the first real rectangle replaces its left and top edges at
  // once.
  TPdfRect r{2147483647.0, 2147483647.0, 0, 0};
  ListComputePropertiesRec(*FListItems, z, maxZ, r);
  FZOrder = z;
  FMaxZOrder = maxZ;
  FDimRect = r;
}

TPdfRect TPdfListRegion::GetDimRect() {
  if (IsZeroRect(FDimRect)) ComputePdfGraphicProperties();
  return FDimRect;
}

int32_t TPdfListRegion::GetZOrder() {
  if (FZOrder == -1) ComputePdfGraphicProperties();
  return FZOrder;
}

int32_t TPdfListRegion::GetMaxZOrder() {
  if (FMaxZOrder == -1) ComputePdfGraphicProperties();
  return FMaxZOrder;
}

std::unique_ptr<TCustomGraphic> TPdfListRegion::Clone() {
  auto copy = std::make_unique<TPdfListRegion>();
  copy->TCustomGraphicRegion::Assign(*this);
  copy->FList.clear();  // a list region keeps no items of its own
  copy->FListItems = FListItems->Clone();
  // Only the settings of the text block are copied; it stays without lines, so that GetAsTextBlock
  // fills it from the cloned items and not from the original's.
  if (FTextBlock) {
    copy->FTextBlock = std::make_unique<TPdfTextBlockRegion>();
    copy->FTextBlock->TPdfCustomTextRegion::Assign(*FTextBlock);
    copy->FTextBlock->FList.clear();
    copy->FTextBlock->ResetListProperties();
  }
  copy->ComputePdfGraphicProperties();
  return copy;
}

void TPdfListRegion::FillTextBlockRec(TListItems& AItems) {
  for (auto& item : AItems.FList) {
    TPdfTextLineRegion* firstLine = nullptr;
    for (TCustomGraphic* source : item->FListText->FList) {
      auto line = std::make_unique<TPdfTextLineRegion>();
      line->TPdfCustomTextRegion::Assign(*static_cast<TPdfTextLineRegion*>(source));
      if (!firstLine) firstLine = line.get();
      FTextBlock->Add(line.release());
    }
    if (item->FBulletText) {
      // An item without text lines still needs a line to show its bullet in.
      if (!firstLine) {
        auto line = std::make_unique<TPdfTextLineRegion>();
        firstLine = line.get();
        FTextBlock->Add(line.release());
      }
      // The line receives the item's own bullet and not a clone, so the text block relies on the
      // items staying alive. Add puts the bullet behind the text, and the sort brings it back to
      // the left.
      firstLine->Add(item->FBulletText.get());
      firstLine->SortLeftTop();
    }
    if (item->FNestedListItems) FillTextBlockRec(*item->FNestedListItems);
  }
}

TPdfTextBlockRegion* TPdfListRegion::GetAsTextBlock() {
  if (!FTextBlock) FTextBlock = std::make_unique<TPdfTextBlockRegion>();
  // An empty block counts as not filled. The builder creates it beforehand with the rotation and
  // scale of the source block, and those settings are kept here.
  if (FTextBlock->GetCount() == 0) FillTextBlockRec(*FListItems);
  return FTextBlock.get();
}

// ---- builder

void TPdfListRegionBuilder::DoExecute() {
  // The base class runs first because BuildLists looks for text blocks already present in FRegion.
  TPdfNormalRegionBuilder::DoExecute();
  BuildLists();
  SplitTextBlocks();
}

void TPdfListRegionBuilder::BuildLists() {
  FListRegionsList.clear();
  FTextRegionsList.clear();
  FRegion->SortTopLeft();
  const bool owned = FRegion->FFreeObjects;
  // Deleting a block must free it, since its lines live on as clones; the region's own setting
  // returns after the loop.
  FRegion->FFreeObjects = true;
  int32_t i = 0;
  while (i < FRegion->GetCount()) {
    TCustomGraphic* item = FRegion->GetList(i);
    const bool block = item->FGraphicType == TGraphicType::gtRegion &&
                       static_cast<TCustomGraphicRegion*>(item)->FRegionType == TRegionType::rtTextBlock;
    // After a deletion the next item moves to index i, so i advances only when the block stays.
    if (block && ExtractListRegions(*static_cast<TPdfTextBlockRegion*>(item)))
      FRegion->DeleteItem(i);
    else
      ++i;
  }
  FRegion->FFreeObjects = owned;
  // The new regions are added after the walk, so the loop does not search the text blocks it has
  // just produced. release() passes their ownership to the region.
  for (auto& list : FListRegionsList) FRegion->Add(list.release());
  for (auto& text : FTextRegionsList) FRegion->Add(text.release());
  FListRegionsList.clear();
  FTextRegionsList.clear();
}

bool TPdfListRegionBuilder::ExtractListRegions(TPdfTextBlockRegion& ABlock) {
  FConsumed.assign(static_cast<size_t>(ABlock.GetCount()), false);
  ABlock.SortTopLeft();
  const size_t before = FListRegionsList.size();
  int32_t i = 0;
  // Each round builds at most one list and goes on from the index where the last one stopped. A
  // list that stays empty means no label is left; otherwise at least one line was consumed, so the
  // loop ends.
  while (i < ABlock.GetCount()) {
    auto list = std::make_unique<TPdfListRegion>();
    FCurrentList = list.get();
    SearchListsRec(ABlock, i, nullptr);
    FCurrentList = nullptr;
    if (list->FListItems->GetCount() == 0) break;
    list->FTextBlock = std::make_unique<TPdfTextBlockRegion>();
    list->FTextBlock->Initialize(ABlock.FRotation, ABlock.FPageScale, ABlock.FPageRotation, true);
    list->ComputePdfGraphicProperties();
    FListRegionsList.push_back(std::move(list));
  }
  const bool found = FListRegionsList.size() > before;
  if (found) SplitTextBlockAtLists(ABlock);
  return found;
}

TBulletType TPdfListRegionBuilder::GetTextLineBulletType(TPdfTextBlockRegion& ABlock, int32_t I) {
  TCustomGraphic* item = ABlock.GetList(I);
  if (item->FGraphicType != TGraphicType::gtRegion) return TBulletType::btNone;
  auto* line = static_cast<TPdfTextLineRegion*>(item);
  if (line->FRegionType != TRegionType::rtTextLine || line->GetCount() < 2) return TBulletType::btNone;
  // Callers read these two after a result other than btNone. They point into the block and are
  // replaced by the next call that gets this far.
  FCurrentLine = line;
  FCurrentBullet = line->GetList(0);
  // A tagged list draws each label in marked content of its own, so building the words never
  // joined the label to its line and never marked a numbering as bullet; it is judged here.
  TPdfText* label = FCurrentBullet;
  if (label->GetBulletType() == TBulletType::btNone && FSegment && FSegment->FBase == TSegmentBase::sbTagged &&
      label->FMarkedContent != line->GetList(1)->FMarkedContent)
    label->FBulletType = label->ComputeBulletType();
  return label->GetBulletType();
}

// Takes one item with its continuation lines, then calls itself with that item as parent for the
// next label. Lines without a label are skipped only at the start of a list; they stay unconsumed
// and return as text.
void TPdfListRegionBuilder::SearchListsRec(TPdfTextBlockRegion& ABlock, int32_t& I, TListItem* AParent) {
  const int32_t n = ABlock.GetCount();
  TBulletType t = TBulletType::btNone;
  while (I < n && (t = GetTextLineBulletType(ABlock, I)) == TBulletType::btNone) ++I;
  if (I >= n) return;
  TPdfText* bullet = FCurrentBullet;
  TPdfTextLineRegion* line = FCurrentLine;
  const TPdfRect b = bullet->GetDimRect();
  std::unique_ptr<TListItem> item;
  TListItems* list = nullptr;
  bool firstOfList = false;
  if (AParent) {
    const TPdfRect p = AParent->FBulletText->GetDimRect();
    // Either edge may match, because numbers are often aligned on the right: "9." from 50 to 60
    // and "10." from 45 to 60 differ by 5 on the left but by 0 on the right.
    const double dx = b.Left - p.Left, dr = b.Right - p.Right;
    // A label of the parent's kind under the parent's label goes on its list; any label further
    // right opens a nested list, also one of the parent's kind; one further left returns a level up.
    if (AParent->FParentListItems->FBulletType == t && (std::fabs(dx) < 2 || std::fabs(dr) < 2)) {
      item = std::make_unique<TListItem>(AParent->FParent);
      list = AParent->FParentListItems;
      if (!list->FBulletFont) list->FBulletFont = bullet->FFontInfo.FFont;
    } else if (dx > 2) {
      item = std::make_unique<TListItem>(AParent);
      list = AParent->CreateNestedListItems();
      firstOfList = true;
    } else {
      // Above the top level the parent is null and the call returns without consuming the line, so
      // ExtractListRegions opens a new list at it.
      SearchListsRec(ABlock, I, AParent->FParent);
      return;
    }
  } else {
    if (FCurrentList->FListItems->GetCount() > 0) return;
    item = std::make_unique<TListItem>(nullptr);
    list = FCurrentList->FListItems.get();
    firstOfList = true;
  }
  // The first label sets the properties of its level. Item 1 exists because GetTextLineBulletType
  // refuses lines with fewer than two items.
  if (firstOfList) list->SetListProperties(*bullet, t, line->GetList(1)->GetDimRect().Left);
  item->FBulletText.reset(static_cast<TPdfText*>(bullet->Clone().release()));
  std::unique_ptr<TCustomGraphic> first = line->Clone();
  auto* firstLine = static_cast<TPdfTextLineRegion*>(first.get());
  firstLine->FFreeObjects = true;
  // FBulletText now holds the label, so it is deleted from the cloned line; the line in the block
  // keeps its own.
  firstLine->DeleteItem(0);
  firstLine->ResetListProperties();
  item->FListText->Add(first.release());
  TListItem* added = list->Add(std::move(item));
  FConsumed[static_cast<size_t>(I)] = true;
  ++I;
  if (!AddContinuationLines(ABlock, I, *added) || I >= n) return;
  // AddContinuationLines returned true right after testing the line at I, so FCurrentBullet is the
  // label of that line.
  TPdfText* next = FCurrentBullet;
  const TPdfRect nb = next->GetDimRect();
  const TPdfRect ab = added->FBulletText->GetDimRect();
  // A label in the same position that does not continue the series ends the list: "5." under "3."
  // begins a new list that starts at 5. A shifted label goes on to be placed on another level.
  if (!added->IsFollowingBulletText(next) && (std::fabs(nb.Left - ab.Left) < 2 || std::fabs(nb.Right - ab.Right) < 2))
    return;
  SearchListsRec(ABlock, I, added);
}

bool TPdfListRegionBuilder::AddContinuationLines(TPdfTextBlockRegion& ABlock, int32_t& I, TListItem& AItem) {
  const int32_t n = ABlock.GetCount();
  while (I < n) {
    if (GetTextLineBulletType(ABlock, I) != TBulletType::btNone) return true;
    TCustomGraphic* item = ABlock.GetList(I);
    if (item->FGraphicType != TGraphicType::gtRegion) return false;
    auto* c = static_cast<TPdfTextLineRegion*>(item);
    auto* m = static_cast<TPdfTextLineRegion*>(AItem.FListText->GetList(AItem.FListText->GetCount() - 1));
    const TPdfRect cr = c->GetDimRect(), mr = m->GetDimRect();
    // The gap may be at most one line height: below a line that ends at 100 with height 12, a top
    // of 112 still belongs and 113 does not.
    if (cr.Top - m->GetLineHeight() > mr.Bottom) return false;
    if (std::fabs(cr.Left - mr.Left) > 2 && std::fabs(cr.Right - mr.Right) > 2) {
      // A line matching neither edge of the previous one is accepted only as the item's second
      // line, and only when it starts under the bullet, as text does that wraps back below its
      // label.
      if (AItem.FListText->GetCount() > 1) return false;
      if (std::fabs(cr.Left - AItem.FBulletText->GetDimRect().Left) > 2) return false;
    }
    AItem.FListText->Add(c->Clone().release());
    AItem.FListText->ResetListProperties();
    FConsumed[static_cast<size_t>(I)] = true;
    ++I;
  }
  return false;
}

// Each unbroken run of unconsumed lines becomes one text block. FConsumed is indexed by line
// position, so the block must not be sorted again between the search and this split.
void TPdfListRegionBuilder::SplitTextBlockAtLists(TPdfTextBlockRegion& ABlock) {
  std::unique_ptr<TPdfTextBlockRegion> piece;
  auto flush = [&]() {
    // Lists that follow each other directly leave no piece between them, so no empty block is
    // stored.
    if (piece && piece->GetCount() > 0) FTextRegionsList.push_back(std::move(piece));
    piece.reset();
  };
  for (int32_t i = 0; i < ABlock.GetCount(); ++i) {
    if (FConsumed[static_cast<size_t>(i)]) {
      flush();
      continue;
    }
    if (!piece) {
      piece = std::make_unique<TPdfTextBlockRegion>();
      piece->Initialize(ABlock.FRotation, ABlock.FPageScale, ABlock.FPageRotation, true);
    }
    piece->Add(ABlock.GetList(i)->Clone().release());
  }
  flush();
  const bool owned = ABlock.FFreeObjects;
  // Clear has to free the lines, as lists and pieces hold clones. FCurrentLine and FCurrentBullet
  // are valid only up to this point, until the next label test sets them.
  ABlock.FFreeObjects = true;
  ABlock.Clear();
  ABlock.FFreeObjects = owned;
}

}  // namespace vl
