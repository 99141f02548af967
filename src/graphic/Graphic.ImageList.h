#pragma once
// Image items of a page: where an image lies, its parameters, and its pixels, kept in a private
// temporary file of the page's image list; tiles and strips cut apart by the producer are merged.
#include <cstdint>
#include <memory>

#include "graphic/Graphic.Elements.h"
#include "render/PdfImageParams.h"
#include "platform/KV_Classes.h"
#include "platform/PdfProgress.h"
#include "platform/TempFileManager.h"
#include "raster/RasterLib.h"

namespace vl {

class TPdfImageList;

class TPdfImage : public TCustomGraphic {
 public:
  explicit TPdfImage(TPdfImageList* AImageList);

  TPdfRect GetDimRect() override;
  std::unique_ptr<TCustomGraphic> Clone() override;
  using TCustomGraphic::Assign;
  // Both items then refer to the same stored bitmap.
  void Assign(TPdfImage& Source);

  // ABitmap may be nil; then the source size comes from the parameters.
  void Initialize(TBitmap32* ABitmap, const TPdfRect& DestBounds, const TPdfRect& ClippedDestBounds, int32_t AZOrder,
                  TMarkedContent* AMarkedContent, TPdfCustomGroupRegion* AGroupRegion,
                  TPdfObjectClipPath* AObjectClipPath, const TPdfImageParams& ImageParams);
  TPdfRect CalcDimRect();
  bool GetBitmap(TBitmap32& ABitmap);
  bool SaveBitmap(const TBitmap32& ABitmap);
  bool SaveBMPToStream(TStream& Stream);
  bool SaveBMPToFile(const UnicodeString& AFileName);
  // Errors of the PNG writer pass to the caller.
  bool SavePNGToStream(TStream& AStream);
  bool SavePNGToFile(const UnicodeString& AFileName);

  TPdfImageParams& GetImageParams() { return *FImageParams; }

  TPdfImageList* FImageList;  // not owned
  int32_t FSourceWidth = 1;
  int32_t FSourceHeight = 1;
  TBounds FBounds;         // left, top, right, bottom
  TBounds FClippedBounds;  // left, top, right, bottom
  int64_t FStreamPos = -1;
  std::unique_ptr<TPdfImageParams> FImageParams;
};

class TPdfImageList : public TCustomGraphicList {
 public:
  TPdfImageList();
  ~TPdfImageList() override;

  void Clear() override;
  using TCustomGraphicList::Assign;
  void Assign(TPdfImageList& Source) { TCustomGraphicList::Assign(Source); }
  TPdfImage* AddImage(TBitmap32* ABitmap, const TPdfRect& DestBounds, const TPdfRect& ClippedDestBounds,
                      int32_t AZOrder, TMarkedContent* AMarkedContent, TPdfCustomGroupRegion* AGroupRegion,
                      TPdfObjectClipPath* ObjectClipPath, const TPdfImageParams& ImageParams);
  TPdfImage* GetImageItem(int32_t Index) const { return static_cast<TPdfImage*>(GetItem(Index)); }
  bool ProcessList(TListProcesses ListProcesses);
  // Made on first use; nil when the private folder cannot be made.
  TStream* GetTempStream();
  bool HasTempStream() const { return FTempStream != nullptr; }
  // Empty for an in-memory store.
  const UnicodeString& GetTempFileName() const { return FTempFileName; }
  UnicodeString GetTempFolder() const { return FTempFiles ? FTempFiles->GetTempPath() : UnicodeString(); }

  std::shared_ptr<IPdfProgress> FProgress;

 private:
  struct TRunHead;

  void DiscardTempStream();
  bool ConcatenateImages();
  bool ReportConcatProgress(int32_t Index, int32_t Processed, int32_t Total);
  int32_t FindRunEnd(int32_t Head, int32_t Processed, int32_t Total);
  // False when an image of the run could not be merged; the list is then unchanged.
  bool SummarizeImages(int32_t Start, int32_t Count, int32_t& Processed, int32_t Total);
  bool Summarize(TPdfImage& Head, TPdfImage& Entry, TBitmap32& Working);

  std::unique_ptr<TTempFileManager> FTempFiles;
  std::unique_ptr<TStream> FTempStream;
  UnicodeString FTempFileName;
  bool FTempFolderFailed = false;
};

}  // namespace vl
