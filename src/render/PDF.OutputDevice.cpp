/*
 * Keeps the registry of device classes and the parts of the device base class that do real work.
 * Registration, lookup and removal all go to one process-wide list, searched in the order of
 * registration. The base class supplies the defaults that build on its virtual operations, so a
 * device that overrides DrawChar or an Update operation is reached through DrawChars and UpdateAll
 * too.
 */
#include "render/PDF.OutputDevice.h"

#include "pdf/core/PDF.FontInterface.h"
#include "platform/PdfProgress.h"
#include "render/PS.GraphicState.h"

namespace vl {

namespace {

// Built on first use, so devices can register during static initialisation whatever the order of
// the source files.
TOutputDeviceClassList& DeviceClasses() {
  static TOutputDeviceClassList list;
  return list;
}

}  // namespace

TOutputDeviceClass TOutputDeviceClassList::Find(TPdfOutputFormat AOutputFormat) const {
  for (const TOutputDeviceFormat& entry : FList)
    if (entry.OutputFormat == AOutputFormat) return entry.DeviceClass;
  return nullptr;
}

void TOutputDeviceClassList::Remove(TOutputDeviceClass AClass) {
  for (auto it = FList.begin(); it != FList.end(); ++it)
    if (it->DeviceClass == AClass) {
      // Erasing invalidates the iterator, so the search ends here. A class registered for two
      // formats is still found for the second one.
      FList.erase(it);
      return;
    }
}

void RegisterOutputDevice(TPdfOutputFormat AOutputFormat, TOutputDeviceClass AClass) {
  DeviceClasses().Add(AOutputFormat, AClass);
}

TOutputDeviceClass FindOutputDeviceClass(TPdfOutputFormat AOutputFormat) { return DeviceClasses().Find(AOutputFormat); }

void UnregisterOutputDevice(TOutputDeviceClass AClass) { DeviceClasses().Remove(AClass); }

// Starts with a progress object of its own, until SetProgress or Assign replaces it.
TPdfOutputDevice::TPdfOutputDevice() : FProgress(std::make_shared<TPdfProgressObject>()) {}

void TPdfOutputDevice::DrawChars(TPSGraphicState& AGraphicState, std::span<const TShownGlyph> AGlyphs) {
  const TCTM& textMatrix = AGraphicState.GetTextMatrix();
  // Copied before the loop, because textMatrix is a reference and the loop moves the text
  // position. The position is put back at the end, even for an empty span.
  const double endX = textMatrix[4], endY = textMatrix[5];
  for (const TShownGlyph& glyph : AGlyphs) {
    AGraphicState.SetTextPosition(glyph.TextX, glyph.TextY);
    DrawChar(AGraphicState, glyph.X, glyph.Y, glyph.CharCode, glyph.NumCharcodeBytes, glyph.Unicode, glyph.CharWidth);
  }
  AGraphicState.SetTextPosition(endX, endY);
}

TPdfOutputDevice::~TPdfOutputDevice() = default;

// Pointers are copied, not what they point to: both devices then use the same document, colour
// renderer, fonts and progress.
void TPdfOutputDevice::Assign(const TPdfOutputDevice& ADevice) {
  FColorRenderer = ADevice.FColorRenderer;
  FdpiX = ADevice.FdpiX;
  FdpiY = ADevice.FdpiY;
  FProcessText = ADevice.FProcessText;
  FProcessInvisibleText = ADevice.FProcessInvisibleText;
  FProcessImages = ADevice.FProcessImages;
  FSupportsRotation = ADevice.FSupportsRotation;
  FNeedsReverseMapping = ADevice.FNeedsReverseMapping;
  FProcessStrokes = ADevice.FProcessStrokes;
  FProcessFills = ADevice.FProcessFills;
  FDocument = ADevice.FDocument;
  FPageIndex = ADevice.FPageIndex;
  FFontResources = ADevice.FFontResources;
  FPaintOptions = ADevice.FPaintOptions;
  FProgress = ADevice.FProgress;
  RenderType3Options = ADevice.RenderType3Options;
  FRenderImages = ADevice.FRenderImages;
  RenderPatterns = ADevice.RenderPatterns;
  RenderShadings = ADevice.RenderShadings;
  RenderToMediaBox = ADevice.RenderToMediaBox;
  RenderPageImages = ADevice.RenderPageImages;
  SupportsTransparency = ADevice.SupportsTransparency;
  SupportsOverPrint = ADevice.SupportsOverPrint;
}

// Passes the six matrix numbers to the virtual overload, the one a device overrides.
void TPdfOutputDevice::UpdateCTM(TPSGraphicState& AGraphicState) {
  const TCTM m = AGraphicState.GetCTM();
  UpdateCTM(AGraphicState, m[0], m[1], m[2], m[3], m[4], m[5]);
}

// The matrix comes near the end, so the updates before it run while the device still has its
// previous one.
void TPdfOutputDevice::UpdateAll(TPSGraphicState& AGraphicState) {
  UpdateLineAttrs(AGraphicState, true);
  UpdateLineDash(AGraphicState);
  UpdateFlatness(AGraphicState);
  UpdateLineJoin(AGraphicState);
  UpdateLineCap(AGraphicState);
  UpdateMiterLimit(AGraphicState);
  UpdateLineWidth(AGraphicState);
  UpdateFillColor(AGraphicState);
  UpdateStrokeColor(AGraphicState);
  UpdateStrokeOpacity(AGraphicState);
  UpdateFillOpacity(AGraphicState);
  UpdateBlendMode(AGraphicState);
  UpdateSoftmask(AGraphicState);
  UpdateFont(AGraphicState);
  UpdateFillOverprint(AGraphicState);
  UpdateStrokeOverprint(AGraphicState);
  UpdateCTM(AGraphicState);
  UpdateTransferFunctions(AGraphicState);
}

}  // namespace vl
