// The writers of the positioned objects of a page: text paths, paths, pictures, groups and text
// blocks as text boxes, each handed to the adapter as a graphic item of the line model.
#include <algorithm>

#include "Word.OutputDevice.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Path.h"
#include "graphic/Graphic.Text.h"
#include "graphic/GroupRegions.h"
#include "graphic/TableRegion.h"
#include "graphic/TextRegions.h"
#include "raster/Bitmap32ImageConv.h"
#include "render/PdfImageParams.h"

namespace vl {

namespace {

constexpr double kTextBoxSpace = 5.0;

// The cast gives null both for an item without a link and for one whose annotation is of another
// class, so callers can store the result as it comes.
TLinkAnnotation* LinkOf(TCustomGraphic& AItem) { return dynamic_cast<TLinkAnnotation*>(AItem.FLinkAnnotation); }

}  // namespace

// Only left-aligned and justified boxes grow, and only to the right and downwards, so the top left
// corner where their text starts stays put. Moving the right edge of a centred or right-aligned
// box would shift its text. ghaNone gets no extra room either, which is why
// WriteTextBlockIntoTextBox turns it into ghaLeft first.
TPdfRect GetAdjustedTextBoxBounds(TGraphicHorzAlign AAlign, const TPdfRect& ABounds) {
  TPdfRect result = ABounds;
  if (AAlign != TGraphicHorzAlign::ghaLeft && AAlign != TGraphicHorzAlign::ghaBlock) return result;
  // A tenth of the size, held between 10 and 20: a width of 50 gains 10, 150 gains 15 and 400
  // gains 20.
  result.Right += std::clamp((ABounds.Right - ABounds.Left) * 0.1, 10.0, 20.0);
  result.Bottom += std::clamp((ABounds.Bottom - ABounds.Top) * 0.1, 10.0, 20.0);
  return result;
}

void TWordOutputDevice::WriteGraphicItems(TWordRegionData& ARegionData, int32_t AStartIndex) {
  // The end is taken from the unclamped start, so a negative start shortens the run instead of
  // shifting it: start -2 with 5 items writes entries 0 to 2.
  const int32_t end = std::min(AStartIndex + ARegionData.FGraphicItemCount, static_cast<int32_t>(FGraphicItems.size()));
  for (int32_t i = std::max(AStartIndex, 0); i < end; ++i) {
    worddev::TWordGraphicItem& entry = FGraphicItems[static_cast<size_t>(i)];
    // The page writers create the array with empty slots before filling it, so a slot without an
    // item is passed over.
    if (entry.BelongsToTable || !entry.GraphicItem) continue;
    WriteGraphicItem(entry);
  }
}

// Uses the Z order computed for the page, not the item's own, which counts only for elements
// inside a region. Region types not named here write nothing.
void TWordOutputDevice::WriteGraphicItem(worddev::TWordGraphicItem& AEntry) {
  TCustomGraphic& item = *AEntry.GraphicItem;
  const int32_t z = AEntry.NewZOrder;
  switch (item.FGraphicType) {
    case TGraphicType::gtText: WriteTextPath(item, z); break;
    case TGraphicType::gtPath: WritePath(item, z); break;
    case TGraphicType::gtImage: WriteImage(item, z); break;
    case TGraphicType::gtRegion: {
      auto& region = static_cast<TCustomGraphicRegion&>(item);
      if (region.FRegionType == TRegionType::rtTextBlock) WriteTextBlockIntoTextBox(region, z);
      if (region.FRegionType == TRegionType::rtGroup) WriteGroupRegion(region, z, 0);
      if (region.FRegionType == TRegionType::rtList) WriteNumberingIntoTextBox(region, z);
      break;
    }
    case TGraphicType::gtAnnotation:
      if (auto* annotation = dynamic_cast<TCustomGraphicAnnotation*>(&item)) WriteAnnotationEntry(*annotation, z);
      break;
    default: break;
  }
}

void TWordOutputDevice::WriteTextPath(TCustomGraphic& AText, int32_t AZOrder) {
  TWordTextPathItem item;
  // The static cast relies on the caller having checked for gtText; the same holds for gtPath in
  // WritePath.
  item.Text = static_cast<TPdfText*>(&AText);
  item.ZOrder = AZOrder;
  item.LinkAnnotation = LinkOf(AText);
  FWordAdapter->WriteTextPath(item);
}

void TWordOutputDevice::WritePath(TCustomGraphic& APath, int32_t AZOrder) {
  TWordPathItem item;
  item.ZOrder = AZOrder;
  item.PdfPath = static_cast<TPdfPath*>(&APath);
  FWordAdapter->WritePath(item);
}

bool TWordOutputDevice::IsImageFullTransparent(TCustomGraphic& AImage) {
  TBitmap32 bitmap;
  // A picture whose bitmap cannot be had counts as visible, so WriteImage still passes it on.
  if (!static_cast<TPdfImage&>(AImage).GetBitmap(bitmap)) return false;
  TRect border;
  return GetTransparentImageBorder(bitmap, border) == 2;
}

void TWordOutputDevice::WriteImage(TCustomGraphic& AImage, int32_t AZOrder) {
  // The type is tested before the cast because WriteGroupRegion and WriteBackground hand over
  // items without checking their type.
  if (AImage.FGraphicType != TGraphicType::gtImage) return;
  auto& image = static_cast<TPdfImage&>(AImage);
  // The picture of the page's drawings is written even when pictures are not.
  if ((!FExportImages && !image.GetImageParams().GetIsBackground()) || IsImageFullTransparent(AImage)) return;
  TWordImageItem item;
  item.PdfImage = &image;
  item.ZOrder = AZOrder;
  item.Format = FConvertToPNG ? TWordImageFormat::wifPNG : TWordImageFormat::wifBMP;
  FWordAdapter->WriteImage(item);
}

// Elements keep their own Z order here. Text that lies directly in the region is not written; it
// is reached through text block regions. The depth grows by one with each nested region, which is
// what WriteRegion measures against its limit.
void TWordOutputDevice::WriteRegionElements(TCustomGraphicRegion& ARegion, int32_t ADepth) {
  for (TCustomGraphic* item : ARegion.FList) {
    if (item->FGraphicType == TGraphicType::gtPath) WritePath(*item, item->GetZOrder());
    if (item->FGraphicType == TGraphicType::gtImage) WriteImage(*item, item->GetZOrder());
    if (item->FGraphicType == TGraphicType::gtRegion) WriteRegion(static_cast<TCustomGraphicRegion&>(*item), ADepth + 1);
  }
}

void TWordOutputDevice::WriteRegion(TCustomGraphicRegion& ARegion, int32_t ADepth) {
  // Bounds the mutual recursion with WriteRegionElements, so very deep nesting ends without output
  // rather than exhausting the stack.
  if (ADepth > kMaxRegionDepth) return;
  switch (ARegion.FRegionType) {
    case TRegionType::rtTable:
      if (auto* table = dynamic_cast<TTableElement*>(&ARegion)) WriteTable(*table);
      break;
    case TRegionType::rtTextBlock: WriteTextBlockIntoTextBox(ARegion, ARegion.GetZOrder()); break;
    case TRegionType::rtBackground: WriteBackground(ARegion); break;
    case TRegionType::rtGroup: WriteGroupRegion(ARegion, ARegion.GetZOrder(), ADepth); break;
    default: WriteRegionElements(ARegion, ADepth); break;
  }
}

void TWordOutputDevice::WriteBackground(TCustomGraphicRegion& ARegion) {
  // A region of another class makes the cast null and can still give its first element, if that is
  // a path. When there is an image, the list is not looked at.
  auto* background = dynamic_cast<TPdfBackgroundRegion*>(&ARegion);
  if (background && background->FImage)
    WriteImage(*background->FImage, background->FImage->GetZOrder());
  else if (ARegion.GetCount() > 0 && ARegion.GetList(0)->FGraphicType == TGraphicType::gtPath)
    WritePath(*ARegion.GetList(0), ARegion.GetList(0)->GetZOrder());
}

// Either writes the elements as a group of shapes or, for a shading or pattern set to image
// output, a single picture.
void TWordOutputDevice::WriteGroupRegion(TCustomGraphicRegion& ARegion, int32_t AZOrder, int32_t ADepth) {
  if (ARegion.GetCount() == 0 || ADepth > kMaxRegionDepth) return;
  TCustomGraphic* picture = nullptr;
  bool asImage = false;
  if (auto* shading = dynamic_cast<TCustomShadingGroupRegion*>(&ARegion)) {
    asImage = shading->FGraphicOutputType == TGraphicType::gtImage;
    // Only a sole element is taken as the picture. With any other count it stays null and nothing
    // is written.
    if (asImage && ARegion.GetCount() == 1) picture = ARegion.GetList(0);
  } else if (auto* pattern = dynamic_cast<TPatternGroupRegion*>(&ARegion)) {
    asImage = pattern->FGraphicOutputType == TGraphicType::gtImage;
    if (asImage) picture = pattern->GetPatternImage();
  }
  if (!asImage) {
    WriteRegionGrouped(ARegion, AZOrder, ADepth);
    return;
  }
  if (!picture) return;
  // A shading or pattern drawn as a picture is written even when pictures are not.
  const bool exportImages = FExportImages;
  // WriteImage reads this member, so it is switched on just for the one call and put back on both
  // ways out; otherwise later pictures of the page would be written against the setting. A fully
  // transparent picture is still dropped.
  FExportImages = true;
  try {
    WriteImage(*picture, AZOrder);
  } catch (...) {
    FExportImages = exportImages;
    throw;
  }
  FExportImages = exportImages;
}

// Any element that is neither region nor picture makes the region count as filled; a picture does
// so only if pictures are processed and it is not fully transparent. Beyond the depth limit a
// region counts as empty, in step with WriteRegion, which writes nothing there.
bool TWordOutputDevice::IsRegionEmpty(TCustomGraphicRegion& ARegion, int32_t ADepth) {
  if (ADepth > kMaxRegionDepth) return true;
  for (TCustomGraphic* item : ARegion.FList) {
    if (item->FGraphicType == TGraphicType::gtRegion) {
      if (!IsRegionEmpty(static_cast<TCustomGraphicRegion&>(*item), ADepth + 1)) return false;
    } else if (item->FGraphicType != TGraphicType::gtImage) {
      return false;
    } else if (FProcessImages && !IsImageFullTransparent(*item)) {
      return false;
    }
  }
  return true;
}

void TWordOutputDevice::WriteRegionGrouped(TCustomGraphicRegion& ARegion, int32_t AZOrder, int32_t ADepth) {
  // Tested before the group is begun, so that no group shape without content reaches the adapter.
  if (IsRegionEmpty(ARegion, ADepth)) return;
  TWordGroupShapeItem item;
  item.ZOrder = AZOrder;
  item.Region = &ARegion;
  FWordAdapter->WriteBeginGroup(item);
  WriteRegionElements(ARegion, ADepth);
  FWordAdapter->WriteEndGroup(item);
}

void TWordOutputDevice::WriteTextBlockIntoTextBox(TCustomGraphicRegion& ARegion, int32_t AZOrder) {
  if (ARegion.GetCount() == 0) return;
  // The first element decides for the whole block: if it is not a region, each text is written as
  // a text path of its own, all at the same Z order; otherwise the elements are laid out as lines
  // in one or more boxes.
  if (ARegion.GetList(0)->FGraphicType != TGraphicType::gtRegion) {
    for (TCustomGraphic* item : ARegion.FList)
      if (item->FGraphicType == TGraphicType::gtText) WriteTextPath(*item, AZOrder);
    return;
  }
  // The loop ends only when this copy is empty, so TextBoxProcessing has to take lines out of it
  // on every pass. Lines left over go into a further box at the same Z order.
  std::vector<TCustomGraphic*> lines(ARegion.FList.begin(), ARegion.FList.end());
  TGraphicHorzAlign align = ARegion.GetHorzAlign();
  if (align == TGraphicHorzAlign::ghaNone) align = TGraphicHorzAlign::ghaLeft;
  while (!lines.empty()) {
    TWordTextboxItem box;
    box.ParagraphList.FBounds = GetAdjustedTextBoxBounds(align, ARegion.GetDimRect());
    // Works on the list inside the box, so the paragraphs it builds are already in place when the
    // box is written.
    TWordParagraphProcessingData paragraphs(FDocument, box.ParagraphList);
    paragraphs.FBounds = box.ParagraphList.FBounds;
    paragraphs.FAvoidMultilineParagraph = align == TGraphicHorzAlign::ghaCenter || align == TGraphicHorzAlign::ghaRight;
    paragraphs.FAdditionalVSpace = kTextBoxSpace;
    paragraphs.TextBoxProcessing(lines, ARegion);
    box.Alignment = ARegion.GetHorzAlign();
    box.LinkAnnotation = LinkOf(ARegion);
    box.ZOrder = AZOrder;
    TPdfRect bounds = paragraphs.FBounds;
    // A negative space above the first paragraph becomes a shift of the whole box: with -3, a box
    // from 100 to 140 moves to 97 to 137 and the space is set to 0, so that it does not count
    // twice.
    if (box.ParagraphList.GetCount() > 0 && box.ParagraphList.GetParagraph(0).FVSpaceBefore < 0) {
      TWordParagraph& first = box.ParagraphList.GetParagraph(0);
      bounds.Top += first.FVSpaceBefore;
      bounds.Bottom += first.FVSpaceBefore;
      first.FVSpaceBefore = 0;
    }
    box.ParagraphList.FBounds = bounds;
    FWordAdapter->WriteTextBox(box);
  }
}

}  // namespace vl
