// The colour operators.
#include <cmath>

#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.GraphicState.h"
#include "render/PS.Numbers.h"
#include "render/PS.OperatorCommands.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

// Turns a fraction into a byte and forces it into range first: 0.5 gives 128, 1.2 gives 255 and -3
// gives 0. NaN needs its own test because it fails both comparisons and would reach the cast
// unclamped.
uint8_t ColorShortcutComponent(double AValue) {
  const double clamped = std::isnan(AValue) ? 0 : AValue < 0 ? 0 : AValue > 1 ? 1 : AValue;
  return static_cast<uint8_t>(std::nearbyint(clamped * 255));
}

// A component given as a fraction, or directly as a byte (an index into an indexed space).
uint8_t ColorOperandComponent(const RawByteString& AText) {
  // Text that is no number counts as 0. Values up to and including 1 are scaled, so 0.5 gives 128
  // and 1 gives 255; above that the number is rounded as it stands, so 200 stays 200. Negative
  // values and those above 255 give 0.
  double v = 0;
  if (!PsTryReadNumber(AText, v)) v = 0;
  if (v >= 0 && v <= 1) return static_cast<uint8_t>(std::nearbyint(v * 255));
  if (v > 1 && v <= 255) return static_cast<uint8_t>(std::nearbyint(v));
  return 0;
}

}  // namespace

// The common end of the colour operators. The state is written before the device is told, because
// the device is handed the state and not the colour.
void TPdfRenderer::StoreColor(bool AStroke, const TPsColor& AColor) {
  if (AStroke) {
    FGraphicState->SetStrokeColor(AColor);
    FOutputDev->UpdateStrokeColor(*FGraphicState);
  } else {
    FGraphicState->SetFillColor(AColor);
    FOutputDev->UpdateFillColor(*FGraphicState);
  }
}

// Selects a device space and its colour in one step, as the short operators for gray, RGB and CMYK
// do. The list must not be longer than TPsColor::Values, since the copy loop has no bound of its
// own; the callers pass 1, 3 or 4 components.
void TPdfRenderer::SetDeviceColor(bool AStroke, TPsColorSpaceType AType, std::initializer_list<double> AComponents) {
  // Without a resource manager, or without a space of that type, the current space stays and just
  // the colour changes.
  TPsCustomColorSpace* space = FPdfResourceManager ? FPdfResourceManager->GetColorSpaceByType(AType) : nullptr;
  if (space) {
    if (AStroke) {
      FGraphicState->SetStrokeColorSpace(space);
      // -1 says that the space does not come from a resource; an id left over from an earlier
      // space would be paired with the wrong one.
      FGraphicState->SetStrokeColorSpaceResourceID(-1);
    } else {
      FGraphicState->SetFillColorSpace(space);
      FGraphicState->SetFillColorSpaceResourceID(-1);
    }
  }
  TPsColor color;
  size_t i = 0;
  for (double component : AComponents) color.Values[i++] = ColorShortcutComponent(component);
  StoreColor(AStroke, color);
}

void TPdfRenderer::SetFillGray(TPSObjectWrapper& ACommand) {
  SetDeviceColor(false, TPsColorSpaceType::cstDeviceGray, {static_cast<TPSGrayFill&>(ACommand).GetGray()});
}

void TPdfRenderer::SetStrokeGray(TPSObjectWrapper& ACommand) {
  SetDeviceColor(true, TPsColorSpaceType::cstDeviceGray, {static_cast<TPSSetGrayStroking&>(ACommand).GetGray()});
}

void TPdfRenderer::SetFillRGBColor(TPSObjectWrapper& ACommand) {
  const auto& c = static_cast<TPSRGBCommand&>(ACommand);
  SetDeviceColor(false, TPsColorSpaceType::cstDeviceRgb, {c.GetRed(), c.GetGreen(), c.GetBlue()});
}

void TPdfRenderer::SetStrokeRGBColor(TPSObjectWrapper& ACommand) {
  const auto& c = static_cast<TPSRGBCommand&>(ACommand);
  SetDeviceColor(true, TPsColorSpaceType::cstDeviceRgb, {c.GetRed(), c.GetGreen(), c.GetBlue()});
}

void TPdfRenderer::SetFillCMYKColor(TPSObjectWrapper& ACommand) {
  const auto& c = static_cast<TPSCMYKCommand&>(ACommand);
  SetDeviceColor(false, TPsColorSpaceType::cstDeviceCmyk, {c.GetCyan(), c.GetMagenta(), c.GetYellow(), c.GetBlack()});
}

void TPdfRenderer::SetStrokeCMYKColor(TPSObjectWrapper& ACommand) {
  const auto& c = static_cast<TPSCMYKCommand&>(ACommand);
  SetDeviceColor(true, TPsColorSpaceType::cstDeviceCmyk, {c.GetCyan(), c.GetMagenta(), c.GetYellow(), c.GetBlack()});
}

void TPdfRenderer::SetFillColorSpace(TPSObjectWrapper& ACommand) {
  SetColorSpaceByName(false, static_cast<TPSSetColorSpace&>(ACommand).GetName());
}

void TPdfRenderer::SetStrokeColorSpace(TPSObjectWrapper& ACommand) {
  SetColorSpaceByName(true, static_cast<TPSSetColorSpace&>(ACommand).GetName());
}

// An unknown name, or a space that cannot be parsed, leaves the state as it is.
void TPdfRenderer::SetColorSpaceByName(bool AStroke, const RawByteString& AOperand) {
  // The operand may come with its slash, while the resource lookup takes the bare name: "/Cs1"
  // becomes "Cs1".
  UnicodeString name = BytesToWide(AOperand);
  if (const size_t slash = name.find(u'/'); slash != UnicodeString::npos) name.erase(slash, 1);
  if (name != u"Pattern") AddToLocalResources(u"ColorSpace", name);
  if (!FPdfResourceManager) return;
  TPsCustomColorSpace* space = nullptr;
  int32_t id = -1;
  // An entry in the resources is preferred to a built-in space of the same name; the built-in
  // types are tried only when there is no such entry, and then the id stays -1.
  if (TPdfBaseObject* object = GetColorSpaceResourceObj(name)) {
    try {
      space = FPdfResourceManager->AddColorSpaceResource(object, id);
    } catch (const std::exception&) {
      return;
    }
  } else {
    bool found = false;
    const TPsColorSpaceType type = GetColorSpaceType(name, found);
    if (found) space = FPdfResourceManager->GetColorSpaceByType(type);
  }
  if (!space) return;
  if (AStroke) {
    FGraphicState->SetStrokeColorSpace(space);
    FGraphicState->SetStrokeColorSpaceResourceID(id);
  } else {
    FGraphicState->SetFillColorSpace(space);
    FGraphicState->SetFillColorSpaceResourceID(id);
  }
  // Choosing a space also resets the colour to that space's initial one, as PDF requires. This has
  // to follow the change of space so that the device sees a matching pair.
  StoreColor(AStroke, space->GetDefaultColor());
}

// The components are read for whatever fill space is current, which stays unchanged. Operands
// beyond the size of Values are ignored.
void TPdfRenderer::SetFillColor(TPSObjectWrapper& ACommand) {
  TPsColor color;
  const auto& arguments = static_cast<TPSSetCIEBasedColor&>(ACommand).GetArguments();
  for (size_t i = 0; i < arguments.size() && i < color.Values.size(); ++i) color.Values[i] = ColorOperandComponent(arguments[i]);
  StoreColor(false, color);
}

void TPdfRenderer::SetStrokeColor(TPSObjectWrapper& ACommand) {
  TPsColor color;
  const auto& arguments = static_cast<TPSSetCIEBasedColor&>(ACommand).GetArguments();
  for (size_t i = 0; i < arguments.size() && i < color.Values.size(); ++i) color.Values[i] = ColorOperandComponent(arguments[i]);
  StoreColor(true, color);
}

// Sets components and pattern and leaves the colour space alone. One handler serves both filling
// and stroking; the command's type decides which.
void TPdfRenderer::SetICCColorSpace(TPSObjectWrapper& ACommand) {
  const auto& command = static_cast<TPSSetICCBasedColor&>(ACommand);
  const bool stroke = command.GetPostScriptType() == TPostScriptCommand::psColorStrokingICC;
  TPsColor color;
  UnicodeString patternName;
  bool hasPattern = false;
  const auto& arguments = command.GetArguments();
  for (size_t i = 0; i < arguments.size(); ++i) {
    // An operand with a slash names a pattern and the others are components stored at their own
    // position: "0.2 0.4 /P1" fills Values 0 and 1 with 51 and 102.
    if (!arguments[i].empty() && arguments[i][0] == '/') {
      patternName = BytesToWide(std::string_view(arguments[i]).substr(1));
      hasPattern = true;
    } else if (i < color.Values.size()) {
      color.Values[i] = ColorOperandComponent(arguments[i]);
    }
  }
  // Starts from the current pattern so that a name that is not found, or a pattern that cannot be
  // parsed, keeps it. An operator without a name clears it, otherwise a plain colour would still
  // be painted with the old pattern.
  TPSCustomPattern* pattern = stroke ? FGraphicState->GetStrokePattern() : FGraphicState->GetFillPattern();
  if (!hasPattern) {
    pattern = nullptr;
  } else if (TPdfBaseObject* object = GetPatternResourceObj(patternName); object && FPdfResourceManager) {
    try {
      pattern = FPdfResourceManager->AddPatternResource(object);
      // Reached only when the pattern was accepted, so one that throws is not recorded.
      AddToLocalResources(u"Pattern", patternName);
    } catch (const std::exception&) {
    }
  }
  if (stroke)
    FGraphicState->SetStrokePattern(pattern);
  else
    FGraphicState->SetFillPattern(pattern);
  // Comes after the pattern is set, because this call is what makes the device read the state.
  StoreColor(stroke, color);
}

}  // namespace vl
