#pragma once
// The contract between the renderer and every output device, and the registry that finds a
// device class by output format. Every operation of the base does nothing.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "pdf/core/PDF.ColorServices.h"
#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/PdfTypes.h"

namespace vl {

class TBitmap32;
class TColorRenderer;
class TPdfBaseObject;
class TPdfDictionary;
class TPdfDocument;
class TPdfImageParams;
class TPdfTransformParams;
class TPSGraphicState;
class TPSShadingPattern;
class TPSTilingPattern;
class IFontItem;
class IFonts;
class IPdfProgress;

// A glyph as DrawChar takes it, with the text position the state stands at while it is drawn.
// Without initial values: the renderer keeps many of them for every string it shows.
struct TShownGlyph {
  double X, Y;  // the origin in user space
  double TextX, TextY;
  int32_t CharCode, NumCharcodeBytes, Unicode, CharWidth;
};

class TPdfOutputDevice {
 public:
  TPdfOutputDevice();
  virtual ~TPdfOutputDevice();
  TPdfOutputDevice(const TPdfOutputDevice&) = delete;
  TPdfOutputDevice& operator=(const TPdfOutputDevice&) = delete;

  // Copies the settings a nested rendering shares; the format, the clip rectangle, the OCR
  // settings and the device's own capabilities stay.
  void Assign(const TPdfOutputDevice& ADevice);
  // The virtual UpdateCTM with the state's matrix.
  void UpdateCTM(TPSGraphicState& AGraphicState);

  virtual void SetProgress(std::shared_ptr<IPdfProgress> AProgress) { FProgress = std::move(AProgress); }
  virtual void StartDocument() {}
  virtual void EndDocument() {}
  virtual void BeginPage(TPSGraphicState& /*AGraphicState*/, const TBounds& /*APageBounds*/, int32_t /*Rotate*/,
                         double /*AScaleX*/, double /*AScaleY*/) {}
  virtual void EndPage(int32_t /*AImageCount*/) {}
  virtual void SaveState(TPSGraphicState& /*AGraphicState*/) {}
  virtual void RestoreState(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateLineAttrs(TPSGraphicState& /*AGraphicState*/, bool /*UpdateDash*/) {}
  // Every Update operation in a fixed order, the matrix included.
  virtual void UpdateAll(TPSGraphicState& AGraphicState);
  virtual void UpdateCTM(TPSGraphicState& /*AGraphicState*/, double /*m11*/, double /*m12*/, double /*m21*/,
                         double /*m22*/, double /*m31*/, double /*m32*/) {}
  virtual void UpdateLineDash(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateFlatness(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateLineJoin(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateLineCap(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateMiterLimit(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateLineWidth(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateFillColor(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateStrokeColor(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateStrokeOpacity(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateFillOpacity(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateBlendMode(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateSoftmask(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateFillOverprint(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateStrokeOverprint(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateAlphaIsShape(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateTextKnockout(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateRenderingIntent(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateTransferFunctions(TPSGraphicState& /*AGraphicState*/) {}
  virtual void BeginText(TPSGraphicState& /*AGraphicState*/) {}
  virtual void EndText(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateFont(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateTextMat(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateCharSpace(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateTextRender(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateRise(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateWordSpace(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateHorizScaling(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateTextPos(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateTextShift(TPSGraphicState& /*AGraphicState*/, double /*Shift*/) {}
  virtual void Stroke(TPSGraphicState& /*AGraphicState*/) {}
  virtual void Fill(TPSGraphicState& /*AGraphicState*/) {}
  virtual void EoFill(TPSGraphicState& /*AGraphicState*/) {}
  virtual void FillStroke(TPSGraphicState& /*AGraphicState*/) {}
  virtual void EoFillStroke(TPSGraphicState& /*AGraphicState*/) {}
  virtual void BeginShadingGroup(TPsCustomShading* /*AShading*/, const TBounds& /*ShadingBounds*/,
                                 int32_t /*AResourceID*/, const TPdfTransformParams& /*TransformParams*/) {}
  virtual void EndShadingGroup() {}
  virtual void BeginTilingPatternGroup(TPSGraphicState& /*AGraphicState*/, TPSTilingPattern* /*APattern*/,
                                       const TBounds& /*PatternBounds*/, const TPostscriptColor& /*PatternFillColor*/,
                                       int32_t /*AResourceID*/, const TPdfTransformParams& /*TransformParams*/) {}
  virtual void BeginShadingPatternGroup(TPSGraphicState& /*AGraphicState*/, TPSShadingPattern* /*APattern*/,
                                        const TBounds& /*PatternBounds*/, int32_t /*AResourceID*/,
                                        const TPdfTransformParams& /*TransformParams*/) {}
  virtual void EndPatternGroup() {}
  virtual void Clip(TPSGraphicState& /*AGraphicState*/) {}
  virtual void EoClip(TPSGraphicState& /*AGraphicState*/) {}
  virtual void BeginTransparencyGroup(TPSGraphicState& /*AGraphicState*/, const TBounds& /*ABounds*/,
                                      TPdfDictionary* /*AGroupDict*/, int32_t /*AExtGraphicStateID*/,
                                      bool /*IsPageGroup*/) {}
  virtual void EndTransparencyGroup(TPSGraphicState& /*AGraphicState*/) {}
  virtual void UpdateTransparency(TPSGraphicState& /*GraphicState*/, bool /*Group*/, bool /*Isolated*/,
                                  bool /*KnockOut*/, TPsCustomColorSpace* /*ColorSpace*/) {}
  virtual void BeginSoftmaskGroup(TPSGraphicState& /*AGraphicState*/, const TBounds& /*ABounds*/, bool /*Alpha*/,
                                  int32_t /*TransferFunctionResourceID*/, const TPostscriptColor& /*ABackdropColor*/,
                                  int32_t /*AResourceId*/) {}
  virtual void EndSoftmaskGroup(TPSGraphicState& /*AGraphicState*/) {}
  virtual void SetSoftMask(TPSGraphicState& /*AGraphicState*/, const TBounds& /*ABounds*/, bool /*Alpha*/,
                           TPdfCustomFunction* /*TransferFunc*/, const TPsColor& /*ABackdropColor*/) {}
  virtual void ClearSoftMask(TPSGraphicState& /*AGraphicState*/) {}
  virtual void BeginString(TPSGraphicState& /*AGraphicState*/) {}
  virtual void EndString(TPSGraphicState& /*AGraphicState*/) {}
  virtual void DrawChar(TPSGraphicState& /*AGraphicState*/, double /*X*/, double /*Y*/, int32_t /*CharCode*/,
                        int32_t /*NumCharcodeBytes*/, int32_t /*Unicode*/, int32_t /*CharWidth*/) {}
  // Draws glyphs of one string in the state's font, in order; the state's text position stands
  // past them. The default draws each with DrawChar, the state standing at the glyph.
  virtual void DrawChars(TPSGraphicState& AGraphicState, std::span<const TShownGlyph> AGlyphs);
  virtual void DrawGlyph(TPSGraphicState& /*AGraphicState*/, double /*X*/, double /*Y*/, double /*dx*/,
                         double /*dy*/, int32_t /*UniCode*/) {}
  virtual void DrawChar16(TPSGraphicState& /*AGraphicState*/, double /*X*/, double /*Y*/, double /*dx*/,
                          double /*dy*/, int32_t /*C*/) {}
  virtual void DrawString(TPSGraphicState& /*AGraphicState*/, double /*X*/, double /*Y*/, double /*dx*/,
                          double /*dy*/, const RawByteString& /*S*/) {}
  virtual void DrawString16(TPSGraphicState& /*AGraphicState*/, const UnicodeString& /*s*/) {}
  virtual void BeginType3Group(TPSGraphicState& /*AGraphicState*/, const TBounds& /*ABounds*/) {}
  virtual void EndType3Group() {}
  virtual void BeginType3CharGroup(TPSGraphicState& /*AGraphicState*/, IFontItem* /*AType3Font*/,
                                   int32_t /*ACharCode*/, double /*ALeft*/, double /*ABaseLine*/) {}
  virtual void EndType3CharGroup() {}
  virtual void DrawBitmap(TPSGraphicState& /*GraphicState*/, TBitmap32& /*Image*/,
                          const TPdfImageParams& /*ImageParams*/) {}
  virtual void DrawAnnotation(TPSGraphicState& /*AGraphicState*/, TPdfAnnotationType /*AnnotType*/,
                              const TBounds& /*ADestRect*/, TPdfDictionary* /*Obj*/) {}
  virtual void MarkedContentPoint(TPSGraphicState& /*AGraphicState*/, const RawByteString& /*ATagName*/) {}
  virtual void MarkedContentPointProps(TPSGraphicState& /*AGraphicState*/, const RawByteString& /*ATagName*/,
                                       TPdfBaseObject* /*AProperties*/) {}
  virtual void BeginMarkedContentSequence(TPSGraphicState& /*AGraphicState*/, const RawByteString& /*ATagName*/) {}
  virtual void BeginMarkedContentSequenceProps(TPSGraphicState& /*AGraphicState*/, const RawByteString& /*ATagName*/,
                                               TPdfBaseObject* /*AProperties*/, bool /*AContentDisabled*/) {}
  virtual void EndMarkedContentSequence(TPSGraphicState& /*AGraphicState*/) {}
  // True skips the drawing that would follow.
  virtual bool IsSuppressedContent() { return false; }
  // True lets the renderer render marked content.
  virtual bool IncludeMarkedContent() { return false; }
  virtual void BeginFormXObject(TPSGraphicState& /*AGraphicState*/, int32_t /*AOCGID*/, int32_t /*APieceInfoID*/) {}
  virtual void EndFormXObject(TPSGraphicState& /*AGraphicState*/) {}

  TColorRenderer* GetColorRenderer() const { return FColorRenderer; }
  void SetColorRenderer(TColorRenderer* Value) { FColorRenderer = Value; }
  double GetdpiX() const { return FdpiX; }
  void SetdpiX(double Value) { FdpiX = Value; }
  double GetdpiY() const { return FdpiY; }
  void SetdpiY(double Value) { FdpiY = Value; }
  bool GetRenderText() const { return FProcessText; }
  void SetRenderText(bool Value) { FProcessText = Value; }
  bool GetProcessInvisibleText() const { return FProcessInvisibleText; }
  void SetProcessInvisibleText(bool Value) { FProcessInvisibleText = Value; }
  bool GetDelayedImageRendering() const { return FDelayedImageRendering; }
  void SetDelayedImageRendering(bool Value) { FDelayedImageRendering = Value; }
  // False for a device that keeps only where the images stand, never their pixels.
  virtual bool GetUsesImagePixels() const { return true; }
  bool GetSupportsIncrementalImageRendering() const { return FSupportsIncrementalImageRendering; }
  bool GetSupportsRotation() const { return FSupportsRotation; }
  bool GetSupportsSoftmask() const { return FSupportsSoftmask; }
  bool GetNeedsReverseMapping() const { return FNeedsReverseMapping; }
  const TPdfRect& GetPageClipRect() const { return FPageClipRect; }
  void SetPageClipRect(const TPdfRect& Value) { FPageClipRect = Value; }
  bool GetApplySelectionRect() const { return FApplySelectionRect; }
  void SetApplySelectionRect(bool Value) { FApplySelectionRect = Value; }
  TPdfDocument* GetDocument() const { return FDocument; }
  void SetDocument(TPdfDocument* Value) { FDocument = Value; }
  int32_t GetPageIndex() const { return FPageIndex; }
  void SetPageIndex(int32_t Value) { FPageIndex = Value; }
  const std::shared_ptr<IFonts>& GetFontResources() const { return FFontResources; }
  void SetFontResources(std::shared_ptr<IFonts> Value) { FFontResources = std::move(Value); }
  const TPdfPaintOptions& GetPaintOptions() const { return FPaintOptions; }
  void SetPaintOptions(const TPdfPaintOptions& Value) { FPaintOptions = Value; }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  TPdfOutputFormat GetOutputFormat() const { return FOutputFormat; }
  // The bitmap device, and the page-image device that forwards everything to one.
  bool DrawsIntoBitmap() const {
    return FOutputFormat == TPdfOutputFormat::ofBitmap32 || FOutputFormat == TPdfOutputFormat::ofThumb;
  }
  bool GetUseOCR() const { return FUseOCR; }
  void SetUseOCR(bool Value) { FUseOCR = Value; }
  int32_t GetOCRLanguage() const { return FOCRLanguage; }
  void SetOCRLanguage(int32_t Value) { FOCRLanguage = Value; }
  bool GetProcessStrokes() const { return FProcessStrokes; }
  void SetProcessStrokes(bool Value) { FProcessStrokes = Value; }
  bool GetProcessFills() const { return FProcessFills; }
  void SetProcessFills(bool Value) { FProcessFills = Value; }
  bool GetRenderImages() const { return FRenderImages; }
  void SetRenderImages(bool Value) { FRenderImages = Value; }

  TRenderType3Options RenderType3Options{TRenderType3Option::roRenderAsGlyph, TRenderType3Option::roRenderAsText};
  TPdfPatternRenderType RenderPatterns = TPdfPatternRenderType::prtImage;
  TPdfShadingRenderType RenderShadings = TPdfShadingRenderType::srtImage;
  bool RenderToMediaBox = false;
  // False leaves the page's own images out while shadings and patterns still arrive as bitmaps.
  bool RenderPageImages = true;
  bool SupportsTransparency = false;
  bool SupportsOverPrint = false;

 protected:
  TColorRenderer* FColorRenderer = nullptr;
  double FdpiX = 72;
  double FdpiY = 72;
  bool FProcessText = true;
  bool FProcessInvisibleText = false;
  bool FProcessImages = true;
  bool FDelayedImageRendering = false;
  bool FSupportsIncrementalImageRendering = false;
  bool FSupportsRotation = false;
  bool FSupportsSoftmask = false;
  bool FNeedsReverseMapping = false;
  bool FProcessStrokes = true;
  bool FProcessFills = true;
  TPdfRect FPageClipRect;
  bool FApplySelectionRect = false;
  TPdfDocument* FDocument = nullptr;
  int32_t FPageIndex = -1;
  std::shared_ptr<IFonts> FFontResources;
  TPdfPaintOptions FPaintOptions;
  std::shared_ptr<IPdfProgress> FProgress;
  TPdfOutputFormat FOutputFormat = TPdfOutputFormat::ofPdf;
  bool FUseOCR = false;
  int32_t FOCRLanguage = 0;
  bool FRenderImages = true;
};

// Creates a device of one class; its address tells the classes apart.
using TOutputDeviceClass = std::unique_ptr<TPdfOutputDevice> (*)();

template <class TDevice>
std::unique_ptr<TPdfOutputDevice> CreateOutputDevice() {
  return std::make_unique<TDevice>();
}

// The device classes in registration order.
class TOutputDeviceClassList {
 public:
  // Appends without checking for an entry of the same format or class.
  void Add(TPdfOutputFormat AOutputFormat, TOutputDeviceClass AClass) { FList.push_back({AOutputFormat, AClass}); }
  TOutputDeviceClass Find(TPdfOutputFormat AOutputFormat) const;
  void Remove(TOutputDeviceClass AClass);

 private:
  struct TOutputDeviceFormat {
    TPdfOutputFormat OutputFormat;
    TOutputDeviceClass DeviceClass;
  };
  std::vector<TOutputDeviceFormat> FList;
};

// The process-wide list, filled at start-up.
void RegisterOutputDevice(TPdfOutputFormat AOutputFormat, TOutputDeviceClass AClass);
// The first class registered for the format; nothing when there is none.
TOutputDeviceClass FindOutputDeviceClass(TPdfOutputFormat AOutputFormat);
// Removes the first entry of the class.
void UnregisterOutputDevice(TOutputDeviceClass AClass);

}  // namespace vl
