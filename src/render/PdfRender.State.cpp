// The graphics-state operators and the extended graphics state.
#include <cmath>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/core/PDF.Stream.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.GraphicState.h"
#include "render/PS.Numbers.h"
#include "render/PS.OperatorCommands.h"
#include "render/PdfRender.h"

namespace vl {

// Carries out the operators that change the graphics state. A setter casts the command to its
// class, stores the operand in FGraphicState and then has FOutputDev pick the new value up from
// there, so the state must be written before the device is told. The gs operator instead looks up
// a dictionary and passes it through the ApplyExtGState methods, which change only what its keys
// name. With a resource manager present, the finished state is registered as a resource and its id
// kept in the state. FFontChanged links this code to text output, which refreshes the device font
// before the next string when it is set.
double AdjustRange(double AValue) { return AValue > 1 ? 1 : AValue < 0 ? 0 : AValue; }

// Without a mask or a G stream the result is the identity, which leaves the other factor of the
// matrix product unchanged.
TCTM GetSoftmaskCTM(TPdfDictionary* ASoftMask) {
  TCTM matrix{1, 0, 0, 1, 0, 0};
  TPdfStream* group = nullptr;
  if (ASoftMask && ASoftMask->LookupStream(u"G", group) && group)
    ConvertArrayObjToCTM(group->GetDictionary()->LookupArray(u"Matrix"), matrix);
  return matrix;
}

namespace {

// R = U x M, U applied first.
TCTM StateSoftmaskMatrix(const TCTM& U, const TCTM& M) {
  // The order matters. With U scaling by 2 and M moving by (10, 20) the result is {2, 0, 0, 2, 10,
  // 20}; with the two swapped the move would be scaled as well, to (20, 40).
  return {U[0] * M[0] + U[1] * M[2],        U[0] * M[1] + U[1] * M[3],
          U[2] * M[0] + U[3] * M[2],        U[2] * M[1] + U[3] * M[3],
          U[4] * M[0] + U[5] * M[2] + M[4], U[4] * M[1] + U[5] * M[3] + M[5]};
}

// The range is checked before the cast, so no value outside the enumeration gets into the state.
// On false AStyle is untouched, and a caller that filled it with the current style still holds
// that.
bool StateLineCap(int32_t AValue, TPdfLineCapStyle& AStyle) {
  if (AValue < 0 || AValue > 2) return false;
  AStyle = static_cast<TPdfLineCapStyle>(AValue);
  return true;
}

bool StateLineJoin(int32_t AValue, TPdfLineJoinStyle& AStyle) {
  if (AValue < 0 || AValue > 2) return false;
  AStyle = static_cast<TPdfLineJoinStyle>(AValue);
  return true;
}

}  // namespace

void TPdfRenderer::RegisterExtendedGraphicState() {
  // The manager is given the whole current state, so this has to run after the changes it should
  // capture.
  if (FPdfResourceManager)
    FGraphicState->SetExtendedGraphicStateID(FPdfResourceManager->AddExtendedGraphicStateResource(*FGraphicState));
}

void TPdfRenderer::GraphicStateSave() {
  if (!FGraphicState) return;
  // The device saves before the state is pushed; GraphicStateRestore works in the reverse order.
  FOutputDev->SaveState(*FGraphicState);
  FGraphicState->Save();
}

void TPdfRenderer::GraphicStateRestore() {
  if (!FGraphicState) return;
  // The state is popped first, so that RestoreState and UpdateAll both see the outer values and
  // not the ones being dropped.
  FGraphicState->Restore();
  FOutputDev->RestoreState(*FGraphicState);
  FOutputDev->UpdateAll(*FGraphicState);
}

void TPdfRenderer::ConcatCTM(TPSObjectWrapper& ACommand) {
  // The cast is unchecked, here as in the other setters: the caller must pass the command class
  // that belongs to the operator.
  const TCTM m = static_cast<TPSConcatCTM&>(ACommand).GetMatrix();
  FGraphicState->ConcatCTM(m);
  // The device receives both forms: the combined matrix inside the state and the operand alone as
  // the six numbers.
  FOutputDev->UpdateCTM(*FGraphicState, m[0], m[1], m[2], m[3], m[4], m[5]);
  // The device font was set up under the old matrix; the flag makes DoShowText call UpdateFont
  // before it shows the next string.
  FFontChanged = true;
}

void TPdfRenderer::SetLineWidth(TPSObjectWrapper& ACommand) {
  FGraphicState->SetLineWidth(static_cast<TPSSetLineWidth&>(ACommand).GetLineWidth());
  FOutputDev->UpdateLineWidth(*FGraphicState);
}

void TPdfRenderer::SetMiterLimit(TPSObjectWrapper& ACommand) {
  FGraphicState->SetMiterLimit(static_cast<TPSMiterLimit&>(ACommand).GetMiterLimit());
  FOutputDev->UpdateMiterLimit(*FGraphicState);
}

void TPdfRenderer::SetLineCap(TPSObjectWrapper& ACommand) {
  // Starts from the current style, so an operand such as 3 changes nothing and the device is
  // merely told the old value again.
  TPdfLineCapStyle style = FGraphicState->GetLineCapStyle();
  if (StateLineCap(static_cast<TPSSetLineCapStyle&>(ACommand).GetLineCap(), style)) FGraphicState->SetLineCapStyle(style);
  FOutputDev->UpdateLineCap(*FGraphicState);
}

void TPdfRenderer::SetLineJoin(TPSObjectWrapper& ACommand) {
  TPdfLineJoinStyle style = FGraphicState->GetLineJoinStyle();
  if (StateLineJoin(static_cast<TPSSetLineJoinStyle&>(ACommand).GetLineJoin(), style))
    FGraphicState->SetLineJoinStyle(style);
  FOutputDev->UpdateLineJoin(*FGraphicState);
}

void TPdfRenderer::SetFlatness(TPSObjectWrapper& ACommand) {
  const double flatness = static_cast<TPSSetFlatness&>(ACommand).GetFlatness();
  FGraphicState->SetFlatnessTolerance(flatness);
  FOutputDev->UpdateFlatness(*FGraphicState);
  // A flatness within 0.001 of 1 needs no resource of its own: 1.0005 is passed over, 0.5 is
  // registered.
  if (std::fabs(flatness - 1.0) > 0.001) RegisterExtendedGraphicState();
}

void TPdfRenderer::SetRenderIntent(TPSObjectWrapper& ACommand) {
  RawByteString name = static_cast<TPSSetColorRenderingIntent&>(ACommand).GetIntent();
  // The intent may arrive with its slash, and the parser is given the bare name: "/Perceptual"
  // becomes "Perceptual".
  if (!name.empty() && name[0] == '/') name.erase(0, 1);
  const TPsRenderingIntent intent = ParseRenderIntent(BytesToWide(name));
  FGraphicState->SetRenderingIntent(intent);
  FOutputDev->UpdateRenderingIntent(*FGraphicState);
  if (FPdfResourceManager) FPdfResourceManager->SetRenderIntent(intent);
  // Relative colorimetric is the default intent in PDF, so only a different one is registered.
  if (intent != TPsRenderingIntent::riRelativeColorimetric) RegisterExtendedGraphicState();
}

void TPdfRenderer::SetDash(TPSObjectWrapper& ACommand) {
  const auto& command = static_cast<TPSSetDash&>(ACommand);
  TDash dash;
  for (const RawByteString& text : command.GetDashGap()) dash.Pattern.push_back(static_cast<float>(PsStrToFloat(text)));
  dash.Phase = static_cast<float>(command.GetPhase());
  // The size test comes before the element is read, so an empty pattern is never indexed; it goes
  // on to be stored like any other. When all the conditions hold, state and device keep the dash
  // they had.
  if (dash.Phase == 0 && dash.Pattern.size() == 1 && std::fabs(dash.Pattern[0]) >= 2130706432.0f) return;
  FGraphicState->SetDash(dash);
  FOutputDev->UpdateLineDash(*FGraphicState);
}

void TPdfRenderer::SetExtGraphicState(TPSObjectWrapper& ACommand) {
  if (!FResources) return;
  const UnicodeString trimmed = Trim(BytesToWide(static_cast<TPSSetGraphicStateParam&>(ACommand).GetName()));
  // Drops the slash, "/GS0" giving "GS0". An empty name has no first character to drop and is
  // passed on as it is.
  const UnicodeString name = trimmed.empty() ? trimmed : trimmed.substr(1);
  TPdfDictionary* extGState = GetExtGStateResourceObj(name);
  if (!extGState) {
    // An unknown name only clears the id; the line, colour and transparency values stay as they
    // were.
    FGraphicState->SetExtendedGraphicStateID(-1);
    return;
  }
  AddToLocalResources(u"ExtGState", name);
  ApplyExtGStateLines(*extGState);
  ApplyExtGStateOverprint(*extGState);
  ApplyExtGStateFunctions(*extGState);
  ApplyExtGStateTransparency(*extGState);
  ApplyExtGStateFont(*extGState);
  // Comes last, so that the registered resource holds the values of all the groups applied above.
  RegisterExtendedGraphicState();
}

// /Font [font size] sets the font as Tf does; the font is loaded as a one-font resource of its own.
void TPdfRenderer::ApplyExtGStateFont(TPdfDictionary& AExtGState) {
  TPdfArray* entry = AExtGState.LookupArray(u"Font");
  double size = 0;
  if (!entry || entry->GetCount() < 2 || !entry->GetDoubleValue(1, size) || !FPdfFontManager) return;
  TPdfBaseObject* font = entry->GetItem(0);
  // The entry may be a reference, so its target is tested: anything but a dictionary leaves the
  // current font in place.
  if (!dynamic_cast<TPdfDictionary*>(Resolved(font))) return;
  constexpr char16_t kName[] = u"ExtGStateFont";
  TPdfObjResourceDictionary resources(FPdfObjectManager, FPdfFontManager);
  auto fonts = std::make_unique<TPdfDictionary>();
  // The new dictionary owns what is added to it, so it gets a clone and the array keeps its own
  // item.
  fonts->Add(kName, font->Clone());
  resources.Add(u"Font", std::move(fonts));
  const std::shared_ptr<IFonts> loaded = FPdfFontManager->AddFontResource(&resources, FOutputDev->GetPageIndex() + 1, nullptr);
  // One entry went in, so exactly one font must come out; with any other count the current font
  // stays.
  std::shared_ptr<IFontItem> item = loaded && loaded->GetCount() == 1 ? loaded->GetItem(0) : nullptr;
  if (!item) return;
  FGraphicState->SetFont(std::move(item), size);
  FFontChanged = true;
  FOutputDev->UpdateFont(*FGraphicState);
}

void TPdfRenderer::ApplyExtGStateLines(TPdfDictionary& AExtGState) {
  double number = 0;
  int32_t integer = 0;
  if (AExtGState.LookupReal(u"LW", number)) {
    FGraphicState->SetLineWidth(number);
    FOutputDev->UpdateLineWidth(*FGraphicState);
  }
  TPdfLineCapStyle cap = FGraphicState->GetLineCapStyle();
  // Both the lookup and the range check must succeed before state or device is touched.
  if (AExtGState.LookupInteger(u"LC", integer) && StateLineCap(integer, cap)) {
    FGraphicState->SetLineCapStyle(cap);
    FOutputDev->UpdateLineCap(*FGraphicState);
  }
  TPdfLineJoinStyle join = FGraphicState->GetLineJoinStyle();
  if (AExtGState.LookupInteger(u"LJ", integer) && StateLineJoin(integer, join)) {
    FGraphicState->SetLineJoinStyle(join);
    FOutputDev->UpdateLineJoin(*FGraphicState);
  }
  if (AExtGState.LookupReal(u"ML", number)) {
    FGraphicState->SetMiterLimit(number);
    FOutputDev->UpdateMiterLimit(*FGraphicState);
  }
  // The entry has the form [[3 2] 1]: the dash lengths in an array of their own, then the phase.
  if (TPdfArray* d = AExtGState.LookupArray(u"D"); d && d->GetCount() >= 2) {
    TDash dash;
    TPdfArray* pattern = nullptr;
    // Items that are not numbers are skipped. Without an inner array the pattern stays empty,
    // which means a solid line.
    if (d->GetArrayValue(0, pattern) && pattern)
      for (int32_t i = 0; i < pattern->GetCount(); ++i) {
        double value = 0;
        if (pattern->GetDoubleValue(i, value)) dash.Pattern.push_back(static_cast<float>(value));
      }
    double phase = 0;
    d->GetDoubleValue(1, phase);
    dash.Phase = static_cast<float>(phase);
    FGraphicState->SetDash(dash);
    FOutputDev->UpdateLineDash(*FGraphicState);
  }
  UnicodeString intent;
  if (AExtGState.LookupName(u"RI", intent)) {
    FGraphicState->SetRenderingIntent(ParseRenderIntent(intent));
    if (FPdfResourceManager) FPdfResourceManager->SetRenderIntent(FGraphicState->GetRenderingIntent());
  }
}

// "OP" sets the fill overprint as well only when "op" is absent: an explicit "op" stands.
void TPdfRenderer::ApplyExtGStateOverprint(TPdfDictionary& AExtGState) {
  bool value = false;
  // Read before "OP", which needs to know whether it was there. {OP true} turns on both
  // overprints, {OP true, op false} only that of strokes.
  const bool hasFill = AExtGState.LookupBoolean(u"op", value);
  if (hasFill) {
    FGraphicState->SetFillOverprint(value);
    FOutputDev->UpdateFillOverprint(*FGraphicState);
  }
  if (AExtGState.LookupBoolean(u"OP", value)) {
    FGraphicState->SetStrokeOverprint(value);
    FOutputDev->UpdateStrokeOverprint(*FGraphicState);
    if (!hasFill) {
      FGraphicState->SetFillOverprint(value);
      FOutputDev->UpdateFillOverprint(*FGraphicState);
    }
  }
  int32_t mode = 0;
  if (AExtGState.LookupInteger(u"OPM", mode)) FGraphicState->SetOverPrintMode(mode);
}

void TPdfRenderer::ApplyExtGStateFunctions(TPdfDictionary& AExtGState) {
  if (!FPdfResourceManager) return;
  // The order gives BG2 precedence: when both keys are present, its id replaces the one from BG.
  for (const char16_t* key : {u"BG", u"BG2"}) {
    TPdfBaseObject* object = AExtGState.LookupAndResolve(key);
    if (!object) continue;
    // Cleared before loading, so a function that fails leaves -1 and not the id of an earlier one.
    FGraphicState->SetBlackGenerationFunctionResourceID(-1);
    int32_t id = -1;
    TPdfCustomFunction* function = FPdfResourceManager->AddFunctionResource(object, id);
    if (function && function->FIsOK) {
      FGraphicState->SetBlackGenerationFunction(function);
      FGraphicState->SetBlackGenerationFunctionResourceID(id);
    }
  }
  // As with BG2, a UCR2 entry comes second and replaces the id set by UCR.
  for (const char16_t* key : {u"UCR", u"UCR2"})
    if (TPdfBaseObject* object = AExtGState.LookupAndResolve(key))
      FGraphicState->SetUnderColorRemovalResourceID(FPdfResourceManager->AddOtherResource(object));
  // TR2 takes precedence; TR is looked up only when it is absent.
  TPdfBaseObject* transfer = AExtGState.LookupAndResolve(u"TR2");
  if (!transfer) transfer = AExtGState.LookupAndResolve(u"TR");
  if (transfer) {
    // The old functions go first, so a name or an array of another length leaves all four null.
    // Four array items give one function each, while a single stream serves all four.
    FGraphicState->TransferFuncs.fill(nullptr);
    if (auto* array = dynamic_cast<TPdfArray*>(transfer); array && array->GetCount() == 4) {
      for (int32_t i = 0; i < 4; ++i)
        FGraphicState->TransferFuncs[static_cast<size_t>(i)] =
            FPdfResourceManager->AddFunctionResource(array->GetResolvedItem(i));
    } else if (dynamic_cast<TPdfStream*>(transfer)) {
      FGraphicState->TransferFuncs.fill(FPdfResourceManager->AddFunctionResource(transfer));
    }
    // The object is registered in whatever form it has, also when no function was loaded from it.
    FGraphicState->SetTransferFunctionResourceID(FPdfResourceManager->AddOtherResource(transfer));
    FOutputDev->UpdateTransferFunctions(*FGraphicState);
  }
  if (TPdfBaseObject* halftone = AExtGState.LookupAndResolve(u"HT"))
    FGraphicState->SetHalftoneResourceID(FPdfResourceManager->AddOtherResource(halftone));
}

void TPdfRenderer::ApplyExtGStateTransparency(TPdfDictionary& AExtGState) {
  double number = 0;
  bool flag = false;
  if (AExtGState.LookupReal(u"FL", number)) {
    FGraphicState->SetFlatnessTolerance(AdjustRange(number));
    FOutputDev->UpdateFlatness(*FGraphicState);
  }
  if (AExtGState.LookupReal(u"SM", number)) FGraphicState->SetSmoothnessTolerance(AdjustRange(number));
  if (AExtGState.LookupBoolean(u"SA", flag)) FGraphicState->SetAutoStrokeAdjustment(flag);
  // A blend mode can be a name or an array of names, so the resolved object is handed over whole.
  if (TPdfBaseObject* blend = AExtGState.LookupAndResolve(u"BM")) {
    FGraphicState->SetBlendMode(FGraphicState->ParseBlendMode(blend));
    FOutputDev->UpdateBlendMode(*FGraphicState);
  }
  // Stands before CA and ca, so DoSoftMask runs while the state still has the alpha values from
  // before this dictionary.
  ApplyExtGStateSoftMask(AExtGState);
  if (AExtGState.LookupReal(u"CA", number)) {
    // Opacity is kept within 0 to 1: 1.3 is stored as 1 and -0.2 as 0.
    FGraphicState->SetConstantAlphaStroke(AdjustRange(number));
    FOutputDev->UpdateStrokeOpacity(*FGraphicState);
  }
  if (AExtGState.LookupReal(u"ca", number)) {
    FGraphicState->SetConstantAlphaFill(AdjustRange(number));
    FOutputDev->UpdateFillOpacity(*FGraphicState);
  }
  if (AExtGState.LookupBoolean(u"AIS", flag)) {
    FGraphicState->SetAlphaIsShape(flag);
    FOutputDev->UpdateAlphaIsShape(*FGraphicState);
  }
  if (AExtGState.LookupBoolean(u"TK", flag)) {
    FGraphicState->SetTextKnockout(flag);
    FOutputDev->UpdateTextKnockout(*FGraphicState);
  }
}

void TPdfRenderer::ApplyExtGStateSoftMask(TPdfDictionary& AExtGState) {
  TPdfBaseObject* softMask = AExtGState.LookupAndResolve(u"SMask");
  // The cast of a null pointer gives null, so a missing SMask passes this branch and ends at the
  // dictionary test below, leaving the current mask in force.
  if (auto* name = dynamic_cast<TPdfName*>(softMask)) {
    if (!SameText(name->GetName(), u"None")) return;
    FGraphicState->SetSoftmaskResourceID(-1);
    FOutputDev->ClearSoftMask(*FGraphicState);
    FOutputDev->UpdateSoftmask(*FGraphicState);
    return;
  }
  auto* dictionary = dynamic_cast<TPdfDictionary*>(softMask);
  if (!dictionary) return;
  // The mask is tied to the user matrix in force at this moment; a later cm operator does not
  // alter the matrix registered here.
  const TCTM matrix = StateSoftmaskMatrix(FGraphicState->GetUserCTM(), GetSoftmaskCTM(dictionary));
  if (FPdfResourceManager)
    FGraphicState->SetSoftmaskResourceID(FPdfResourceManager->AddSoftmaskResource(dictionary, matrix));
  // Runs with or without a resource manager, and before UpdateSoftmask, so the device is notified
  // only once the mask has been processed.
  DoSoftMask(dictionary);
  FOutputDev->UpdateSoftmask(*FGraphicState);
}

}  // namespace vl
