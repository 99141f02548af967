/*
 * Checks the registry of output device classes, how TPdfOutputDevice behaves without overrides,
 * the calls UpdateAll makes and what Assign carries over. A device class is registered as a
 * pointer to its creating function, looked up by output format and called to make a device. The
 * registry outlives the calls that fill it, so its test removes what it adds and needs ofSVG to be
 * free at the start. TRecordingDevice logs the names of the update methods, which turns the order
 * of virtual calls into a list that can be compared.
 */
#include "render/PDF.OutputDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/PdfImageParams.h"
#include "raster/TransformParams.h"
#include "raster/RasterLib.h"
#include "render/PS.GraphicState.h"

namespace vl {
namespace {

// These two classes differ in type alone, so a dynamic_cast can tell which creating function made
// a device.
class TFirstDevice : public TPdfOutputDevice {};
class TSecondDevice : public TPdfOutputDevice {};

TEST(OutputDeviceRegistry, FirstRegisteredClassIsFound) {
  // Registering and unregistering need the same pointer value, so it is kept in a variable. Two
  // classes may share a format: the earlier one is found, and removing it uncovers the later.
  const TOutputDeviceClass first = &CreateOutputDevice<TFirstDevice>;
  const TOutputDeviceClass second = &CreateOutputDevice<TSecondDevice>;
  EXPECT_EQ(FindOutputDeviceClass(TPdfOutputFormat::ofSVG), nullptr);
  RegisterOutputDevice(TPdfOutputFormat::ofSVG, first);
  RegisterOutputDevice(TPdfOutputFormat::ofSVG, second);
  EXPECT_EQ(FindOutputDeviceClass(TPdfOutputFormat::ofSVG), first);
  UnregisterOutputDevice(first);
  EXPECT_EQ(FindOutputDeviceClass(TPdfOutputFormat::ofSVG), second);
  UnregisterOutputDevice(first);  // no longer registered: nothing happens
  // The caller owns the device, which stays alive when its class is unregistered below.
  std::unique_ptr<TPdfOutputDevice> device = FindOutputDeviceClass(TPdfOutputFormat::ofSVG)();
  EXPECT_NE(dynamic_cast<TSecondDevice*>(device.get()), nullptr);
  UnregisterOutputDevice(second);
  EXPECT_EQ(FindOutputDeviceClass(TPdfOutputFormat::ofSVG), nullptr);
}

// A subclass overrides just what it needs, so the base methods must accept these calls by
// themselves, even with nullptr for groups and properties.
TEST(OutputDevice, BaseAcceptsEveryOperation) {
  TPdfOutputDevice device;
  TPSGraphicState state(TBounds(0, 0, 612, 792), 0, 1, 1);
  TBounds bounds;
  TPdfTransformParams transform;
  TPostscriptColor color;
  TBitmap32 bitmap;
  TPdfImageParams image;
  device.StartDocument();
  device.BeginPage(state, bounds, 0, 1, 1);
  device.UpdateAll(state);
  device.SaveState(state);
  device.RestoreState(state);
  device.BeginText(state);
  device.UpdateTextShift(state, 1);
  device.DrawChar(state, 0, 0, 65, 1, 65, 500);
  device.EndText(state);
  device.Stroke(state);
  device.EoFillStroke(state);
  device.BeginShadingGroup(nullptr, bounds, -1, transform);
  device.EndShadingGroup();
  device.BeginTilingPatternGroup(state, nullptr, bounds, color, -1, transform);
  device.EndPatternGroup();
  device.BeginTransparencyGroup(state, bounds, nullptr, -1, true);
  device.EndTransparencyGroup(state);
  device.BeginSoftmaskGroup(state, bounds, true, -1, color, -1);
  device.EndSoftmaskGroup(state);
  device.DrawBitmap(state, bitmap, image);
  device.DrawAnnotation(state, TPdfAnnotationType::atLink, bounds, nullptr);
  device.BeginMarkedContentSequenceProps(state, "Span", nullptr, false);
  device.EndMarkedContentSequence(state);
  device.BeginFormXObject(state, -1, -1);
  device.EndFormXObject(state);
  device.EndPage(0);
  device.EndDocument();
  // These values hold after a whole document has run: the page index is still -1, and a progress
  // object exists though none was set.
  EXPECT_FALSE(device.IsSuppressedContent());
  EXPECT_FALSE(device.IncludeMarkedContent());
  EXPECT_EQ(device.GetOutputFormat(), TPdfOutputFormat::ofPdf);
  EXPECT_EQ(device.GetPageIndex(), -1);
  EXPECT_NE(device.GetProgress(), nullptr);
}

// Overriding one UpdateCTM hides the base overloads of that name, so the using line makes them
// visible again.
class TRecordingDevice : public TPdfOutputDevice {
 public:
  using TPdfOutputDevice::UpdateCTM;
  std::vector<std::string> Calls;
  TCTM Matrix{};

  // UpdateAll has to pass true here; a call with false logs a question mark and fails the
  // comparison.
  void UpdateLineAttrs(TPSGraphicState&, bool UpdateDash) override { Calls.push_back(UpdateDash ? "LineAttrs" : "?"); }
  void UpdateLineDash(TPSGraphicState&) override { Calls.push_back("LineDash"); }
  void UpdateFlatness(TPSGraphicState&) override { Calls.push_back("Flatness"); }
  void UpdateLineJoin(TPSGraphicState&) override { Calls.push_back("LineJoin"); }
  void UpdateLineCap(TPSGraphicState&) override { Calls.push_back("LineCap"); }
  void UpdateMiterLimit(TPSGraphicState&) override { Calls.push_back("MiterLimit"); }
  void UpdateLineWidth(TPSGraphicState&) override { Calls.push_back("LineWidth"); }
  void UpdateFillColor(TPSGraphicState&) override { Calls.push_back("FillColor"); }
  void UpdateStrokeColor(TPSGraphicState&) override { Calls.push_back("StrokeColor"); }
  void UpdateStrokeOpacity(TPSGraphicState&) override { Calls.push_back("StrokeOpacity"); }
  void UpdateFillOpacity(TPSGraphicState&) override { Calls.push_back("FillOpacity"); }
  void UpdateBlendMode(TPSGraphicState&) override { Calls.push_back("BlendMode"); }
  void UpdateSoftmask(TPSGraphicState&) override { Calls.push_back("Softmask"); }
  void UpdateFont(TPSGraphicState&) override { Calls.push_back("Font"); }
  void UpdateFillOverprint(TPSGraphicState&) override { Calls.push_back("FillOverprint"); }
  void UpdateStrokeOverprint(TPSGraphicState&) override { Calls.push_back("StrokeOverprint"); }
  void UpdateCTM(TPSGraphicState&, double m11, double m12, double m21, double m22, double m31, double m32) override {
    Calls.push_back("CTM");
    // The six values keep the order of SetCTM, so a swap of the offsets 10 and 20 would show.
    Matrix = {m11, m12, m21, m22, m31, m32};
  }
  void UpdateTransferFunctions(TPSGraphicState&) override { Calls.push_back("TransferFunctions"); }
};

TEST(OutputDevice, UpdateAllCallsInOrder) {
  TRecordingDevice device;
  TPSGraphicState state(TBounds(0, 0, 612, 792), 0, 1, 1);
  state.SetCTM(2, 0, 0, 2, 10, 20);
  device.UpdateAll(state);
  EXPECT_EQ(device.Calls, (std::vector<std::string>{"LineAttrs", "LineDash", "Flatness", "LineJoin", "LineCap",
                                                    "MiterLimit", "LineWidth", "FillColor", "StrokeColor",
                                                    "StrokeOpacity", "FillOpacity", "BlendMode", "Softmask", "Font",
                                                    "FillOverprint", "StrokeOverprint", "CTM", "TransferFunctions"}));
  EXPECT_EQ(device.Matrix, (TCTM{2, 0, 0, 2, 10, 20}));
}

// Resolution, page index, transparency and progress come over. The clip rectangle and the OCR
// settings stay the target's own, which is why 0 and false are expected despite the values set on
// the source. The target is a subclass of the source's type, so Assign must not need equal
// classes.
TEST(OutputDevice, AssignKeepsTheTargetsOwnSettings) {
  TPdfOutputDevice source;
  source.SetdpiX(300);
  source.SetPageIndex(4);
  source.SetPageClipRect({1, 2, 3, 4});
  source.SetUseOCR(true);
  source.SetOCRLanguage(7);
  source.SupportsTransparency = true;
  TRecordingDevice target;
  target.Assign(source);
  EXPECT_EQ(target.GetdpiX(), 300);
  EXPECT_EQ(target.GetPageIndex(), 4);
  EXPECT_TRUE(target.SupportsTransparency);
  EXPECT_EQ(target.GetProgress(), source.GetProgress());
  EXPECT_EQ(target.GetOutputFormat(), TPdfOutputFormat::ofPdf);
  EXPECT_EQ(target.GetPageClipRect().Right, 0);
  EXPECT_FALSE(target.GetUseOCR());
  EXPECT_EQ(target.GetOCRLanguage(), 0);
}

}  // namespace
}  // namespace vl
