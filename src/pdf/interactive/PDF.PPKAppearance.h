#pragma once
// The normal appearance of a visible signature: a form XObject drawing up to five layered forms
// n0 to n4 (background, border and logo; image; text), turned for rotated pages.
#include <array>
#include <memory>
#include <vector>

#include "pdf/core/PDF.ImageData.h"
#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Object.h"

namespace vl {

class IFontManager;
class IPdfProgress;
class TPdfDictionary;
class TPdfObjectManager;
class TPdfStream;

// Top below Bottom and Left below Right.
void NormalizeRect(TRect& ARect);

constexpr TColor kNoBackgroundColor = 0x1FFFFFFF;

class TPdfFormXObject : public TObject {
 public:
  // Numbers as the layers write them: "0.0" for zero, clamped to 32 bits, fixed below 0.0001,
  // else the shortest form; always a point as separator.
  static RawByteString DoubleToStr(double AValue);

 protected:
  // /BBox, /Type /XObject, /Subtype /Form, /FormType 1 and /Resources with /ProcSet and the forms.
  static TPdfDictionary& DoSaveToPdfStream(TPdfStream& AStream, const TRect& ABBox,
                                           std::unique_ptr<TPdfDictionary> AForms = nullptr);
};

// One layer; boxes have Top above Bottom.
class TPdfAnnotationLayer : public TPdfFormXObject {
 public:
  void AddImage(const TPdfImageData& AImageData, const TRect& ABBox);
  void AddText(const std::vector<UnicodeString>& AText, const TRect& ABBox, const UnicodeString& AFontName);
  void AddPostscript(const RawByteString& APsCommands, const TRect& ABBox, double AProportions);
  void SetBorder(const TRect& ABBox) { FBorder = ABBox; }
  void SetBorderColor(TColor AColor) { FBorderColor = AColor; }
  void SetBorderWidth(double AWidth) { FBorderWidth = AWidth; }
  void SetBackground(const TRect& ABBox, TColor AColor) {
    FBackgroundRect = ABBox;
    FBackgroundColor = AColor;
  }
  void SaveToPdfStream(TPdfStream& AStream, const TRect& ABBox, TPdfObjectManager& AManager);

 private:
  RawByteString ImageContent(TPdfDictionary& AResources, TPdfObjectManager& AManager) const;
  RawByteString TextContent(TPdfDictionary& AResources) const;
  RawByteString BackgroundContent() const;
  RawByteString BorderContent() const;
  RawByteString LogoContent() const;

  TRect FTextBBox, FGraphicBBox, FPostscriptBBox, FBorder;
  TColor FBorderColor = 12632256;
  double FBorderWidth = 0.5;
  RawByteString FPostscript;
  std::vector<UnicodeString> FText;
  std::unique_ptr<TPdfImageData> FImageData;
  UnicodeString FFontName = u"Helvetica";
  double FPostscriptProportions = 0;
  TColor FBackgroundColor = kNoBackgroundColor;
  TRect FBackgroundRect;
};

class TPdfAppearanceLayerSet : public TPdfFormXObject {
 public:
  static constexpr int32_t kLayerCount = 5;
  // The layer, made on first use; nothing for numbers outside 0 to 4.
  TPdfAnnotationLayer* Layer(int32_t ALayer);
  bool HasLayer(int32_t ALayer) const { return ALayer >= 0 && ALayer < kLayerCount && FAnnotLayerArray[ALayer]; }
  void Clear();
  void SaveToPdfStream(TPdfStream& AStream, const TRect& ABBox, TPdfObjectManager& AManager);

 private:
  std::array<std::unique_ptr<TPdfAnnotationLayer>, kLayerCount> FAnnotLayerArray;
};

class TPdfAppearance : public TPdfFormXObject {
 public:
  TPdfAppearance();
  ~TPdfAppearance() override;
  // /N of the /AP dictionary: a stream, or the stream of a state dictionary under /AS.
  void Initialize(TPdfDictionary* ADictionary);
  void ClearAppearance() { FAppearanceLayerSet.Clear(); }
  void AddImage(int32_t ALayer, const TPdfImageData* AImageData, const TRect& ABBox);
  void AddText(int32_t ALayer, const std::vector<UnicodeString>& AText, const TRect& ABBox,
               const UnicodeString& AFontName);
  void AddPostscript(int32_t ALayer, const RawByteString& APsCommands, const TRect& ABBox, double AProportions);
  void SetBorder(int32_t ALayer, const TRect& ABBox);
  void SetBorderColor(int32_t ALayer, TColor AColor);
  void SetBorderWidth(int32_t ALayer, double AWidth);
  void SetBackground(int32_t ALayer, const TRect& ABBox, TColor AColor);
  // Writes the appearance into the stream; ARotatedBBox has the size as the page shows it.
  void SaveToPdfStream(TPdfStream& AStream, const TRect& ABBox, TPdfObjectManager& AManager, int32_t ARotate,
                       const TRect& ARotatedBBox);

  TPdfStream* GetAppearanceStream() const { return FAppearanceStream; }
  bool GetIsEmpty() const { return FIsEmpty; }
  const TPdfAppearanceLayerSet& GetLayers() const { return FAppearanceLayerSet; }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> AValue) { FProgress = std::move(AValue); }

 private:
  TPdfStream* FAppearanceStream = nullptr;  // not owned
  bool FIsEmpty = true;
  std::shared_ptr<IPdfProgress> FProgress;
  TPdfAppearanceLayerSet FAppearanceLayerSet;
};

}  // namespace vl
