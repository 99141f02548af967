/*
 * Stores the pixels of a page's images one after another in a single temporary stream owned by the
 * list, while each item keeps just its offset there together with its placement and size. AddImage
 * appends a bitmap; GetBitmap seeks to the offset and loads it again. Saving appends, so earlier
 * offsets stay valid until the list is cleared or destroyed, and an item can be read no longer
 * than its list lives. ProcessList can then merge neighbouring images: it sorts by z order, finds
 * runs that touch and match, paints each run into one bitmap, stores that for the first image and
 * deletes the others.
 */
#include "Graphic.ImageList.h"

#include <algorithm>
#include <cmath>

#include "platform/KV_Strings.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib_PngBitmap32.h"

namespace vl {

namespace {

TBounds BoundsOfRect(const TPdfRect& r) { return TBounds(r.Left, r.Top, r.Right, r.Bottom); }
TPdfRect RectOfBounds(const TBounds& b) { return {b.Left, b.Top, b.Right, b.Bottom}; }

TBounds UnionBounds(const TBounds& a, const TBounds& b) {
  return TBounds(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom));
}

// The pixels per page unit of an image, the smaller or the larger of its two directions.
double GetScaleFactor(TPdfImage& image, bool larger) {
  const double w = image.FBounds.Right - image.FBounds.Left, h = image.FBounds.Bottom - image.FBounds.Top;
  // An image without extent gets density 0 instead of a division by zero; Summarize refuses such
  // an image as head of a run.
  if (w == 0 || h == 0) return 0;
  const double sx = image.FSourceWidth / w, sy = image.FSourceHeight / h;
  return larger ? std::max(sx, sy) : std::min(sx, sy);
}

bool RangesAdjoin(double aLow, double aHigh, double bLow, double bHigh) {
  return (aLow <= bLow + 0.001 && bLow - 0.001 <= aHigh) || (bLow <= aLow + 0.001 && aLow - 0.001 <= bHigh);
}

// A column of strips of equal width or a row of tiles of equal height.
bool AreBoundsOverlapping(const TBounds& a, const TBounds& b) {
  // Both side edges must agree within half a unit; after that the vertical ranges alone decide,
  // and a row is no longer tried.
  if (std::fabs(a.Left - b.Left) < 0.5 && std::fabs(a.Right - b.Right) < 0.5)
    return RangesAdjoin(a.Top, a.Bottom, b.Top, b.Bottom);
  return std::fabs(a.Top - b.Top) < 0.5 && std::fabs(a.Bottom - b.Bottom) < 0.5 &&
         RangesAdjoin(a.Left, a.Right, b.Left, b.Right);
}

int32_t ConcatPercent(float p) { return p < 0 ? 0 : (p >= 1 ? 100 : RoundInt(p * 100.0f)); }

// A pixel count from page units, or -1 when it does not fit.
int32_t PixelCount(double value) {
  // Written as a negated range test so that NaN also gives -1; what passes fits an int32_t.
  if (!(value >= -1e9 && value <= 1e9)) return -1;
  return RoundInt(value);
}

// The offset of one image from the other in pixels; one pixel beyond the other's width counts as it.
int32_t PixelOffset(double density, double itsStart, double otherStart, int32_t otherPixels) {
  // The image that starts first, or level with the other, lies at pixel 0; the other one is moved
  // by the distance.
  if (!(itsStart > otherStart)) return 0;
  const int32_t offset = PixelCount(density * (itsStart - otherStart));
  // Rounding could otherwise leave an empty pixel line at the seam. With density 2, starts 50 and
  // 0 and another image of 99 pixels, the offset 100 becomes 99.
  return offset == otherPixels + 1 ? otherPixels : offset;
}

}  // namespace

// TPdfImage

TPdfImage::TPdfImage(TPdfImageList* AImageList)
    : FImageList(AImageList), FImageParams(std::make_unique<TPdfImageParams>()) {
  FGraphicType = TGraphicType::gtImage;
}

void TPdfImage::Assign(TPdfImage& Source) {
  TCustomGraphic::Assign(Source);
  // The offset copied next has a meaning only in this list's stream, so the two must be taken over
  // together.
  FImageList = Source.FImageList;
  FStreamPos = Source.FStreamPos;
  FSourceWidth = Source.FSourceWidth;
  FSourceHeight = Source.FSourceHeight;
  FBounds = Source.FBounds;
  FClippedBounds = Source.FClippedBounds;
  FImageParams->Assign(*Source.FImageParams);
}

// The clone reads its pixels through the same list, so it must not be asked for them after that
// list was cleared or destroyed.
std::unique_ptr<TCustomGraphic> TPdfImage::Clone() {
  auto copy = std::make_unique<TPdfImage>(FImageList);
  copy->Assign(*this);
  return copy;
}

void TPdfImage::Initialize(TBitmap32* ABitmap, const TPdfRect& DestBounds, const TPdfRect& ClippedDestBounds,
                           int32_t AZOrder, TMarkedContent* AMarkedContent, TPdfCustomGroupRegion* AGroupRegion,
                           TPdfObjectClipPath* AObjectClipPath, const TPdfImageParams& ImageParams) {
  if (ABitmap) {
    FSourceWidth = ABitmap->GetWidth();
    FSourceHeight = ABitmap->GetHeight();
    // When saving fails on a new item, FStreamPos stays -1 and GetBitmap returns false later; size
    // and placement are set all the same.
    SaveBitmap(*ABitmap);
  } else {
    FSourceWidth = ImageParams.GetSourceWidth();
    FSourceHeight = ImageParams.GetSourceHeight();
  }
  FImageParams->Assign(ImageParams);
  FBounds = BoundsOfRect(DestBounds);
  FClippedBounds = BoundsOfRect(ClippedDestBounds);
  FDimRect = ClippedDestBounds;
  FZOrder = AZOrder;
  FMaxZOrder = AZOrder;
  FMarkedContent = AMarkedContent;
  FGroupRegion = AGroupRegion;
  FObjectClipPath = AObjectClipPath;
}

// The extent of the item is its clipped part, not the full image.
TPdfRect TPdfImage::CalcDimRect() {
  FDimRect = RectOfBounds(FClippedBounds);
  return FDimRect;
}

TPdfRect TPdfImage::GetDimRect() {
  // A rectangle of zeros stands for one not yet calculated.
  if (IsZeroRect(FDimRect)) CalcDimRect();
  return FDimRect;
}

bool TPdfImage::GetBitmap(TBitmap32& ABitmap) {
  if (FStreamPos == -1 || !FImageList) return false;
  try {
    TStream* stream = FImageList->GetTempStream();
    if (!stream) return false;
    // All images of the list share this stream and its position, so each read has to seek first.
    stream->SetPosition(FStreamPos);
    ABitmap.LoadFromStream(*stream);
    return true;
  } catch (...) {
    return false;
  }
}

bool TPdfImage::SaveBitmap(const TBitmap32& ABitmap) {
  if (!FImageList) return false;
  try {
    TStream* stream = FImageList->GetTempStream();
    if (!stream) return false;
    // Appending leaves the bitmaps of other items, and the former one of this item, unchanged.
    const int64_t position = stream->Seek(0, TSeekOrigin::soEnd);
    ABitmap.SaveToStream(*stream, false);
    // Set after the write has succeeded: if that throws, the item still refers to its former
    // bitmap.
    FStreamPos = position;
    return true;
  } catch (...) {
    return false;
  }
}

bool TPdfImage::SaveBMPToStream(TStream& Stream) {
  TBitmap32 bitmap;
  if (!GetBitmap(bitmap)) return false;
  try {
    bitmap.SaveToStream(Stream, false);
    // The caller gets the stream back at its beginning, ready to be read.
    Stream.Seek(0, TSeekOrigin::soBeginning);
    return true;
  } catch (...) {
    return false;
  }
}

bool TPdfImage::SaveBMPToFile(const UnicodeString& AFileName) {
  try {
    TFileStream file(AFileName, TFileMode::fmCreate);
    return SaveBMPToStream(file);
  } catch (...) {
    return false;
  }
}

bool TPdfImage::SavePNGToStream(TStream& AStream) {
  TBitmap32 bitmap;
  if (!GetBitmap(bitmap)) return false;
  SaveExportPng(bitmap, AStream);
  AStream.Seek(0, TSeekOrigin::soBeginning);
  return true;
}

// Unlike in SavePNGToStream, an error of the writer ends here as false.
bool TPdfImage::SavePNGToFile(const UnicodeString& AFileName) {
  try {
    TFileStream file(AFileName, TFileMode::fmCreate);
    return SavePNGToStream(file);
  } catch (...) {
    return false;
  }
}

// TPdfImageList

TPdfImageList::TPdfImageList() : FProgress(std::make_shared<TPdfProgressObject>()) { FFreeObjects = true; }

TPdfImageList::~TPdfImageList() {
  DiscardTempStream();
  // The manager removes its folder when that is empty.
  FTempFiles.reset();
}

// The stream is closed before its file is deleted, because some platforms refuse to delete an open
// file. An in-memory store has no name, and nothing is deleted for it.
void TPdfImageList::DiscardTempStream() {
  FTempStream.reset();
  if (FTempFiles && !FTempFileName.empty()) FTempFiles->DeleteTempFile(FTempFileName);
  FTempFileName.clear();
}

void TPdfImageList::Clear() {
  TCustomGraphicList::Clear();
  // The stored offsets lose their meaning here, so the items go first; the next GetTempStream
  // starts a new store.
  DiscardTempStream();
}

// Returns the open store or makes one: a temporary file if possible, otherwise memory. Callers
// must allow for null.
TStream* TPdfImageList::GetTempStream() {
  if (FTempStream || FTempFolderFailed) return FTempStream.get();
  if (!FTempFiles) {
    FTempFiles = std::make_unique<TTempFileManager>();
    const UnicodeString folder = ProgramFolderName();
    if (!folder.empty() && !FTempFiles->CreateSubpath(folder)) {
      // Remembered for the life of the list, even across Clear: later calls return null at once,
      // and saving a bitmap then reports false.
      FTempFolderFailed = true;
      return nullptr;
    }
  }
  const UnicodeString name = FTempFiles->CreateTempFile(u".tmp");
  if (!name.empty()) {
    try {
      FTempStream = std::make_unique<TFileStream>(name, TFileMode::fmOpenReadWrite, 0600);
      // Set only once the file is open, so an empty name also tells that the store is in memory.
      FTempFileName = name;
    } catch (...) {
      FTempFiles->DeleteTempFile(name);
    }
  }
  if (!FTempStream) FTempStream = std::make_unique<TMemoryStream>();
  return FTempStream.get();
}

TPdfImage* TPdfImageList::AddImage(TBitmap32* ABitmap, const TPdfRect& DestBounds, const TPdfRect& ClippedDestBounds,
                                   int32_t AZOrder, TMarkedContent* AMarkedContent, TPdfCustomGroupRegion* AGroupRegion,
                                   TPdfObjectClipPath* ObjectClipPath, const TPdfImageParams& ImageParams) {
  auto image = std::make_unique<TPdfImage>(this);
  image->Initialize(ABitmap, DestBounds, ClippedDestBounds, AZOrder, AMarkedContent, AGroupRegion, ObjectClipPath,
                    ImageParams);
  // The pointer is released after Add has returned, so an exception there still frees the image;
  // from then on the list owns it.
  Add(image.get());
  return image.release();
}

bool TPdfImageList::ProcessList(TListProcesses ListProcesses) {
  if (FList.empty()) return true;
  const bool result = ListProcesses.Contains(TListProcess::lpImageConcat) ? ConcatenateImages() : true;
  // After a cancelled merge the extents are not recalculated.
  if (result)
    for (int32_t i = 0; i < GetCount(); ++i) GetImageItem(i)->CalcDimRect();
  return result;
}

// Reports the larger of two shares: the position of the run's head in the list and the images
// merged so far. Head 10 of 40 with 30 of 100 merged gives max(25, 30) = 30. A false result asks
// the caller to stop.
bool TPdfImageList::ReportConcatProgress(int32_t Index, int32_t Processed, int32_t Total) {
  const int32_t p1 = ConcatPercent(static_cast<float>(Index) / static_cast<float>(GetCount()));
  const int32_t p2 = ConcatPercent(static_cast<float>(Processed) / static_cast<float>(Total));
  return FProgress->RaiseProgressDetailEvent(std::max(p1, p2));
}

// The index of the last image of the run that image Head begins; -1 when the work was cancelled.
int32_t TPdfImageList::FindRunEnd(int32_t Head, int32_t Processed, int32_t Total) {
  TPdfImage& head = *GetImageItem(Head);
  const double s0 = GetScaleFactor(head, false), s1 = GetScaleFactor(head, true);
  // A head that already covers a range of z orders is itself the result of a merge; its density
  // may have shifted, so the looser test below applies to it.
  const bool spansSeveral = head.GetZOrder() < head.GetMaxZOrder();
  TBounds run = head.FClippedBounds;
  int32_t z = head.GetMaxZOrder();
  int32_t j = Head;
  for (; j < GetCount() - 1; ++j) {
    // Progress goes out once per 256 positions, which is also where a cancel is noticed.
    if (j % 256 == 0 && !ReportConcatProgress(Head, Processed, Total)) return -1;
    TPdfImage& c = *GetImageItem(j + 1);
    const double cMin = GetScaleFactor(c, false), cMax = GetScaleFactor(c, true);
    // With a head density of 2.0, a neighbour of 2.04 fits and one of 2.06 does not.
    const bool densityFits = std::fabs(cMin - s0) <= 0.05 ||
                             (spansSeveral && (std::fabs(cMax - s1) <= 0.05 || std::fabs(cMax - s0) <= 0.05));
    // The z orders must follow without a gap, since merging would otherwise move an image past
    // whatever lies between. The area tested is that of the whole run so far, not just of its last
    // image.
    if (c.FImageParams->GetIsBackground() || c.FLinkAnnotation != head.FLinkAnnotation ||
        c.FMarkedContent != head.FMarkedContent || c.FGroupRegion != head.FGroupRegion || c.GetZOrder() != z + 1 ||
        !AreBoundsOverlapping(run, c.FClippedBounds) || !densityFits)
      break;
    run = UnionBounds(run, c.FClippedBounds);
    z = c.GetMaxZOrder();
  }
  return j;
}

bool TPdfImageList::ConcatenateImages() {
  if (GetCount() < 2) return true;
  FProgress->RaiseStatusDetailEvent(u"Benachbarte Bilder werden zusammgefasst ...");
  FProgress->RaiseProgressDetailEvent(0);
  // Taken before any merge, so that the reported share refers to the original number of images.
  const int32_t total = GetCount();
  int32_t processed = 0;
  // FindRunEnd compares list neighbours by z order and relies on this sort.
  SortZOrder();
  int32_t before;
  // Passes repeat until one merges nothing, because a merged image may adjoin a neighbour that its
  // parts did not, such as rows of tiles that have become strips.
  do {
    before = GetCount();
    for (int32_t i = 0; i < GetCount(); ++i) {
      if (GetImageItem(i)->FImageParams->GetIsBackground()) continue;
      const int32_t last = FindRunEnd(i, processed, total);
      if (last == -1) return false;
      if (last == i) continue;
      try {
        // An image that cannot be merged ends the work without counting as a cancel; the runs
        // merged before remain.
        if (!SummarizeImages(i, last - i, processed, total)) return true;
      } catch (...) {
        break;
      }
    }
  } while (GetCount() != before);
  FProgress->RaiseProgressDetailEvent(0);
  return !FProgress->GetAborted();
}

// The fields of the head that Summarize changes, kept to undo a run that fails halfway. FStreamPos
// is not among them: it changes only when the final save succeeds.
struct TPdfImageList::TRunHead {
  TBounds Bounds, ClippedBounds;
  TPdfRect DimRect;
  int32_t SourceWidth, SourceHeight, MaxZOrder;

  explicit TRunHead(TPdfImage& head)
      : Bounds(head.FBounds), ClippedBounds(head.FClippedBounds), DimRect(head.FDimRect),
        SourceWidth(head.FSourceWidth), SourceHeight(head.FSourceHeight), MaxZOrder(head.FMaxZOrder) {}

  void Restore(TPdfImage& head) const {
    head.FBounds = Bounds;
    head.FClippedBounds = ClippedBounds;
    head.FDimRect = DimRect;
    head.FSourceWidth = SourceWidth;
    head.FSourceHeight = SourceHeight;
    head.FMaxZOrder = MaxZOrder;
  }
};

// Merges the Count images after Start into the one at Start: with Start 4 and Count 3, images 5 to
// 7 go into 4 and are then deleted. The picture grows in memory and is stored once at the end,
// before anything is deleted.
bool TPdfImageList::SummarizeImages(int32_t Start, int32_t Count, int32_t& Processed, int32_t Total) {
  TPdfImage& head = *GetImageItem(Start);
  const TRunHead before(head);
  TBitmap32 working;
  bool merged = head.GetBitmap(working);
  for (int32_t k = 1; merged && k <= Count; ++k) {
    merged = Summarize(head, *GetImageItem(Start + k), working);
    if (!merged) break;
    ++Processed;
    FProgress->RaiseStatusDetailEvent(
        TranslateFormat(u"Benachbarte Bilder werden zusammgefasst ... (%d/%d)", {Processed, Total}));
  }
  if (merged) merged = head.SaveBitmap(working);
  if (!merged) {
    before.Restore(head);
    return false;
  }
  DeleteItemRange(Start + 1, Count);
  // Deleting a range keeps the rest in z order, so the list is marked as still sorted.
  FCurrentSort = TItemSort::isZOrder;
  return true;
}

bool TPdfImageList::Summarize(TPdfImage& Head, TPdfImage& Entry, TBitmap32& Working) {
  TBounds h = Head.FClippedBounds, e = Entry.FClippedBounds;
  const double hw = h.Right - h.Left, hh = h.Bottom - h.Top;
  if (!(hw > 0) || !(hh > 0)) return false;
  const double minLeft = std::min(h.Left, e.Left), minTop = std::min(h.Top, e.Top);
  // Both boxes move by the same amount, which keeps their distance: -10..40 and 40..90 become
  // 0..50 and 50..100.
  if (minLeft < 0)
    for (TBounds* b : {&h, &e}) b->Left -= minLeft, b->Right -= minLeft;
  if (minTop < 0)
    for (TBounds* b : {&h, &e}) b->Top -= minTop, b->Bottom -= minTop;
  const TBounds u = UnionBounds(h, e);
  // The head's density sets the size, limited to the pixels of both images together. A head of 100
  // pixels over 50 units and a union of 100 units give 200. The sum is taken in 64 bits, and a -1
  // from PixelCount passes through to the check below.
  const int32_t width = std::min<int64_t>(PixelCount(Head.FSourceWidth * ((u.Right - u.Left) / hw)),
                                          int64_t{Head.FSourceWidth} + Entry.FSourceWidth);
  const int32_t height = std::min<int64_t>(PixelCount(Head.FSourceHeight * ((u.Bottom - u.Top) / hh)),
                                           int64_t{Head.FSourceHeight} + Entry.FSourceHeight);
  if (width <= 0 || height <= 0) return false;
  const double dx = Head.FSourceWidth / hw, dy = Head.FSourceHeight / hh;
  TBitmap32 target;
  target.SetSize(width, height);
  target.Clear(0xFFFFFFFFu);
  // Transparent pixels let the white ground or the image below show through. The head is painted
  // first because the entry follows it in z order.
  target.SetDrawMode(TDrawMode::dmBlend);
  target.Draw(PixelOffset(dx, h.Left, e.Left, Entry.FSourceWidth), PixelOffset(dy, h.Top, e.Top, Entry.FSourceHeight),
              &Working);
  TBitmap32 entryBitmap;
  // Up to here neither Head nor Working has changed.
  if (!Entry.GetBitmap(entryBitmap)) return false;
  target.Draw(PixelOffset(dx, e.Left, h.Left, Head.FSourceWidth), PixelOffset(dy, e.Top, h.Top, Head.FSourceHeight),
              &entryBitmap);
  // A copy, without the rounding of a blend.
  target.SetDrawMode(TDrawMode::dmOpaque);
  // Working now becomes the merged picture, which the next call for this run takes as the head's
  // pixels.
  Working.SetSize(width, height);
  Working.Clear(0xFFFFFFFFu);
  Working.Draw(0, 0, &target);
  // Taken from the items again, since the local boxes may have been shifted.
  const TBounds merged = UnionBounds(Head.FClippedBounds, Entry.FClippedBounds);
  Head.FBounds = merged;
  Head.FClippedBounds = merged;
  Head.FDimRect = RectOfBounds(merged);
  Head.FSourceWidth = width;
  Head.FSourceHeight = height;
  // The head now stands for the whole z range, so the next image must follow the entry.
  Head.FMaxZOrder = Entry.GetMaxZOrder();
  return true;
}

}  // namespace vl
