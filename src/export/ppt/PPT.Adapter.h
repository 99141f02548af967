#pragma once
// The interface between the PowerPoint device and what builds the presentation: the device speaks in
// page terms (rectangles in points, y downwards, texts, images, paths) in the order of the page, an
// adapter turns that into slides and shapes. The base also classifies dash patterns and splits paths
// into connected runs.
#include <cstdint>
#include <functional>
#include <memory>

#include "graphic/Graphic.Path.h"
#include "platform/ExportTypes.h"
#include "platform/TempFileManager.h"
#include "raster/TransformParams.h"

namespace vl {
class TObject;
class TPdfDocument;
class TPdfDictInfo;
class TPdfText;
class TPdfImage;
class TPdfListRegion;
}  // namespace vl

namespace vl::ppt {

using TPowerpointStatusEvent = std::function<void(TObject* Sender, const UnicodeString& AMessage)>;

class TCustomPowerPointAdapter {
 public:
  explicit TCustomPowerPointAdapter(TPdfDocument* ADocument) : FDocument(ADocument) {}
  virtual ~TCustomPowerPointAdapter() = default;
  TCustomPowerPointAdapter(const TCustomPowerPointAdapter&) = delete;
  TCustomPowerPointAdapter& operator=(const TCustomPowerPointAdapter&) = delete;

  virtual bool Connect() { return true; }
  virtual void Disconnect() {}
  virtual bool NewPresentation() = 0;
  virtual void SetDocumentInfo(TPdfDictInfo* PdfInfo, const UnicodeString& OriginalFileName) = 0;
  virtual void SetPageDimensions(const TPdfRect& APageDim, int32_t APageRotation);
  // AFormatName: the name whose extension chooses the file's format (the real target of a temporary file).
  virtual void SaveToFile(const UnicodeString& AFilename, const UnicodeString& AFormatName, bool bEmbedFonts,
                          TPptFileType AFileType) = 0;
  virtual int32_t AddSlide() = 0;
  virtual void InsertPicture(TPdfImage& AImage) = 0;
  virtual void InsertTextbox(const TPdfRect& ARect) = 0;
  virtual void InsertWordArt(TPdfText& AText) = 0;
  // Position: points from the latest text box's left.
  virtual void InsertTabstop(TTabType TabType, float Position) = 0;
  virtual void InsertTextboxText(TPdfText& AText, bool ATabBefore, float ARotation,
                                 TSubSuperScriptType ASubSuperScript) = 0;
  virtual void InsertPath(TPdfPath& APath) = 0;
  virtual void InsertMediaClip(const UnicodeString& AFileName, const TPdfRect& ARect) = 0;
  virtual void SetBackground(TColor AColor) = 0;
  // True when the adapter wrote the list itself.
  virtual bool InsertList(TPdfListRegion& AList) = 0;

  // 0 for an empty pattern; two equal elements: 6 above 5, else 1; anything else 3.
  static uint8_t GetLineDash(const TDash& ADash);
  // A filled path is one entry; a stroked one is cut where a segment does not start at the end of the last.
  static void GetPolylineShapes(TPdfPath& APath, TPdfShapesList& AList);

  TPowerpointStatusEvent FOnStatus;
  const TPdfDeviceTransformParams* FDeviceTransformParams = nullptr;  // not owned

 protected:
  TTempFileManager FTempFileManager;
  TPdfDocument* FDocument;  // not owned
  TPdfRect FPageDim;
  int32_t FPageRotation = 0;
  float FMaxWidth = 0;
  float FMaxHeight = 0;
};

}  // namespace vl::ppt
