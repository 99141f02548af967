// "Do", form XObjects, the nested runs of command lists and the font set-up of resources.
#include <optional>

#include "PdfImageParams.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/fonts/PDF.FontManager.h"
#include "platform/ErrorCodes.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "platform/TransformUtils.h"
#include "platform/TranslateFmtStr.h"
#include "raster/Bitmap32ImageConv.h"
#include "render/PDF.BitmapOutputDevice.h"
#include "render/PDF.ImageRenderer.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.GraphicState.h"
#include "render/PS.ObjectCommands.h"
#include "render/PS.Parser.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

// Shows the progress display again when a nested run ends, however it ends.
class TXObjectProgressOff {
 public:
  explicit TXObjectProgressOff(IPdfProgress& AProgress) : FProgress(AProgress) { FProgress.ShowProgress(false); }
  ~TXObjectProgressOff() { FProgress.ShowProgress(true); }
  TXObjectProgressOff(const TXObjectProgressOff&) = delete;
  TXObjectProgressOff& operator=(const TXObjectProgressOff&) = delete;

 private:
  // Held by reference, so the progress object has to outlive the guard.
  IPdfProgress& FProgress;
};

// Succeeds only for an array of exactly ACount numbers. When an entry isn't a number AValues is
// left partly filled, so it may be used only after a true result.
bool XObjectNumbers(TPdfArray* AArray, int32_t ACount, std::vector<double>& AValues) {
  if (!AArray || AArray->GetCount() != ACount) return false;
  AValues.assign(static_cast<size_t>(ACount), 0);
  for (int32_t i = 0; i < ACount; ++i)
    if (!AArray->GetDoubleValue(i, AValues[static_cast<size_t>(i)])) return false;
  return true;
}

// Meant for entries a form can be drawn without: where the lookup throws, the entry counts as
// absent and the form still runs.
TPdfDictionary* XObjectDictionaryOrNothing(TPdfDictionary& ADictionary, std::u16string_view AKey) {
  try {
    return ADictionary.LookupDictionary(AKey);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

// Without resources or a font manager the current font list stays in place. A failure is thrown
// again with the page number in its text; the callers pass GetPageIndex() + 1 for it.
void TPdfRenderer::InitFonts(TPdfObjResourceDictionary* AResources, int32_t APageNumber,
                             std::shared_ptr<IFonts> AInherited) {
  if (!AResources || !FPdfFontManager) return;
  try {
    FFontResources = FPdfFontManager->AddFontResource(AResources, APageNumber, std::move(AInherited));
  } catch (const std::exception& error) {
    throw Exception(TranslateFormat(u"Fehler beim Initialisieren der Schriftenliste (Seite %d).\r\nFehlermeldung: %s",
                                    {APageNumber, ExceptionMessage(error)}));
  }
  FOutputDev->SetFontResources(FFontResources);
  // The flag is set here but not cleared, so one failed installation stays on record when later
  // resources load without error.
  if (FPdfFontManager->GetHasFontInstallError()) FHasFontInstallError = true;
}

// A nested run's fonts load without the font manager's progress display.
void TPdfRenderer::InitChildFonts(TPdfRenderer& AChild, TPdfObjResourceDictionary* AResources) {
  auto* fonts = dynamic_cast<IPdfFontManager*>(FPdfFontManager.get());
  const std::shared_ptr<IPdfProgress> fontProgress = fonts ? fonts->GetProgress() : nullptr;
  // Engaged only if the font manager has a progress object. It is declared after fontProgress and
  // so destroyed before it, which keeps the object alive until the guard has switched the display
  // on again.
  std::optional<TXObjectProgressOff> quiet;
  if (fontProgress) quiet.emplace(*fontProgress);
  AChild.InitFonts(AResources, FOutputDev->GetPageIndex() + 1, FFontResources);
}

// Tells whether a form with this ID is already being drawn further up the call chain; DrawXObject
// pushes and pops the IDs. Without a stack the answer is false.
bool TPdfRenderer::IsExecuting(const TPdfObjectID& AID) const {
  return FFormExecutionStack && std::find(FFormExecutionStack->begin(), FFormExecutionStack->end(), AID) !=
                                    FFormExecutionStack->end();
}

void TPdfRenderer::InvokeXObject(TPSObjectWrapper& ACommand) {
  const RawByteString& operand = static_cast<TPSInvokeXObject&>(ACommand).GetXObject();
  // The operand must be a name with its slash: "/Fm1" looks up Fm1, while an empty operand, "Fm1"
  // or a lone "/" draws nothing.
  if (operand.empty() || operand[0] != '/') return;
  const UnicodeString name = Trim(BytesToWide(std::string_view(operand).substr(1)));
  if (name.empty()) return;
  TPdfReference* reference = GetResourceObjRef(name, u"XObject");
  TPdfStream* stream = GetXObjectResourceObj(name);
  if (!stream) {
    // A name that isn't found is reported, and the document marked as repaired, only where the
    // resources have an XObject dictionary. Without one the command is dropped silently.
    if (TPdfDictionary* xobjects = FResources ? FResources->GetXObject() : nullptr) {
      if (FPdfObjectManager) {
        FPdfObjectManager->SetRepaired(true);
        FPdfObjectManager->SetModified();
      }
      FProgress->RaiseErrorEvent(TranslateFormat(
          u"XObject %s in Resourcen nicht gefunden.\r\nVerfügbare Resourcen:\r\n%s", {name, xobjects->GetAsString()}));
    }
    return;
  }
  // The optional content is opened before the suppression test, so that the test can take this
  // object's own OC entry into account. Its end is sent even if nothing was drawn or the drawing
  // threw, which keeps begin and end paired.
  TPdfBaseObject* oc = stream->GetDictionary()->LookupAndResolve(u"OC");
  if (oc)
    FOutputDev->BeginMarkedContentSequenceProps(*FGraphicState, "OC", oc, IsContentDisabled(oc));
  try {
    if (!FOutputDev->IsSuppressedContent()) DrawXObject(name, *stream, reference);
  } catch (...) {
    if (oc) FOutputDev->EndMarkedContentSequence(*FGraphicState);
    FForceProgress = true;
    throw;
  }
  if (oc) FOutputDev->EndMarkedContentSequence(*FGraphicState);
  FForceProgress = true;
}

void TPdfRenderer::DrawXObject(const UnicodeString& AName, TPdfStream& AStream, TPdfReference* AReference) {
  UnicodeString subtype;
  TPdfDictionary& dictionary = *AStream.GetDictionary();
  // The key is also accepted as SubType, so an object with that spelling still draws.
  if (!dictionary.LookupName(u"Subtype", subtype) && !dictionary.LookupName(u"SubType", subtype)) {
    FProgress->RaiseErrorEvent(TranslateFormat(u"Typ für XObject %s fehlt oder ist falsch", {AName}));
    return;
  }
  if (subtype == u"Image") {
    doImage(AName, AStream);
    AddToLocalResources(u"XObject", AName);
  } else if (subtype == u"Form") {
    // Stops forms that invoke themselves. If form 12 0 contains a Do of itself, the first call
    // pushes 12 0, and the inner call finds it on the stack and returns. A form without a
    // reference has no ID to compare; there the nesting check in DoForm1 is the limit.
    const TPdfObjectID id = AReference ? TPdfObjectID::Create(AReference->GetObjectID(),
                                                              static_cast<uint16_t>(AReference->GetGenerationID()))
                                       : TPdfObjectID::InvalidID();
    if (AReference && IsExecuting(id)) return;
    if (AReference && FFormExecutionStack) FFormExecutionStack->push_back(id);
    try {
      doForm(AStream);
    } catch (...) {
      // Popped on failure too, otherwise the form would still count as running and its later uses
      // would be skipped.
      if (AReference && FFormExecutionStack) FFormExecutionStack->pop_back();
      throw;
    }
    if (AReference && FFormExecutionStack) FFormExecutionStack->pop_back();
    AddToLocalResources(u"XObject", AName);
  } else if (subtype != u"PS") {
    // PS objects are passed over without a message; what arrives here is neither image, form nor
    // PS.
    FProgress->RaiseErrorEvent(TranslateFormat(u"Unbekannter Subtyp für XObject \"%s\".", {subtype}));
  }
}

// Prepares the matrix, box and saved states around doForm1. If a soft mask is set and the device
// neither supports masks nor draws into a bitmap, the form goes through RenderFormToImage instead,
// which calls this method again on a bitmap device.
void TPdfRenderer::doForm(TPdfStream& AForm) {
  if (!FOutputDev->GetSupportsSoftmask() && FGraphicState->GetSoftmaskResourceID() != -1 &&
      !FOutputDev->DrawsIntoBitmap()) {
    RenderFormToImage(AForm);
    return;
  }
  TPdfDictionary& dictionary = *AForm.GetDictionary();
  SaveInitalContentGraphicState();
  // A missing FormType counts as 1. The check sits outside the try below, so it has to give back
  // the saved content state itself before it throws.
  int32_t formType = 1;
  if (dictionary.LookupInteger(u"FormType", formType) && formType != 1) {
    RestoreInitialContentGraphicState();
    throw Exception(Format(u"Unbekannter Formtyp %d: %s", {formType, dictionary.GetAsString()}));
  }
  TPdfArray* matrix = dictionary.LookupArray(u"Matrix");
  // Stands in for a missing Matrix. It is a local object, so the pointer to it is good only until
  // this method returns.
  TPdfArray identity;
  if (!matrix) {
    for (int32_t v : {1, 0, 0, 1, 0, 0}) identity.AddInteger(v);
    matrix = &identity;
  }
  TPdfArray* bbox = dictionary.LookupArray(u"BBox");
  // A form without a BBox is reported but still drawn; DoForm1 then leaves out the clip.
  if (!bbox) {
    if (FPdfObjectManager) {
      FPdfObjectManager->SetRepaired(true);
      FPdfObjectManager->SetModified();
    }
    FProgress->RaiseErrorEvent(u"Ungültige Form BBox.");
  }
  // The current point is put back on both ways out, so the caller's content goes on from where it
  // was.
  const double x = FGraphicState->GetCurrentX(), y = FGraphicState->GetCurrentY();
  try {
    doForm1(AForm, matrix, bbox);
  } catch (...) {
    FGraphicState->SetCurrentX(x);
    FGraphicState->SetCurrentY(y);
    RestoreInitialContentGraphicState();
    throw;
  }
  FGraphicState->SetCurrentX(x);
  FGraphicState->SetCurrentY(y);
  RestoreInitialContentGraphicState();
}

void TPdfRenderer::doForm1(TPdfStream& AForm, TPdfArray* AMatrix, TPdfArray* ABBox) {
  // The command list belongs to the parser, which therefore has to live until DoForm1 has
  // returned.
  TPostScriptParser parser(FPdfObjectManager, FPdfFontManager);
  parser.SetProgress(FProgress);
  {
    // The guard covers the parsing alone; DoForm1 creates its own for the run.
    TXObjectProgressOff quiet(*FProgress);
    if (TMemoryStream* data = AForm.GetDecodedStream()) {
      data->SetPosition(0);
      parser.LoadFromStream(*data);
    }
  }
  // A form without commands ends here, before any state is saved or group opened.
  if (parser.GetObjectList().GetCount() == 0) return;
  TPdfDictionary& dictionary = *AForm.GetDictionary();
  DoForm1(parser.GetObjectList(), dictionary.LookupDictionary(u"Resources"), AMatrix, ABBox,
          XObjectDictionaryOrNothing(dictionary, u"Group"), XObjectDictionaryOrNothing(dictionary, u"OC"),
          XObjectDictionaryOrNothing(dictionary, u"PieceInfo"));
}

// Clips the state and the device to the same rectangle. The first ClearPath keeps leftover
// segments out of the clip, the last one keeps the rectangle out of the next path. The corners are
// in user space, so the CTM has to be set before the call.
void TPdfRenderer::ClipToRectangle(TPSGraphicState& AState, double x0, double y0, double x1, double y1) {
  AState.ClearPath();
  AState.MoveTo(x0, y0);
  AState.LineTo(x1, y0);
  AState.LineTo(x1, y1);
  AState.LineTo(x0, y1);
  AState.ClosePath();
  AState.Clip();
  FOutputDev->Clip(AState);
  AState.ClearPath();
}

// The group composites the form: its content starts at Normal, alpha 1 and no soft mask.
void TPdfRenderer::ResetGroupCompositing(TPdfRenderer& AChild) {
  // Has to follow BeginTransparencyGroup, so that the group opens with the caller's blend mode,
  // alpha and mask still in the state. The device is told only of values that really change.
  TPSGraphicState& state = *AChild.FGraphicState;
  if (state.GetBlendMode() != TPdfBlendMode::bmNormal) {
    state.SetBlendMode(TPdfBlendMode::bmNormal);
    FOutputDev->UpdateBlendMode(state);
  }
  if (state.GetConstantAlphaFill() != 1.0) {
    state.SetConstantAlphaFill(1.0);
    FOutputDev->UpdateFillOpacity(state);
  }
  if (state.GetConstantAlphaStroke() != 1.0) {
    state.SetConstantAlphaStroke(1.0);
    FOutputDev->UpdateStrokeOpacity(state);
  }
  if (state.GetSoftmaskResourceID() != -1) {
    state.SetSoftmaskResourceID(-1);
    FOutputDev->ClearSoftMask(state);
    FOutputDev->UpdateSoftmask(state);
  }
  // The ID taken over from the caller may stand for the old values, so the state is registered
  // again after the changes above.
  if (FPdfResourceManager) state.SetExtendedGraphicStateID(FPdfResourceManager->AddExtendedGraphicStateResource(state));
}

// Runs a command list in a child renderer on the same device: resources and fonts first, then
// matrix, clip, group and content. An aborted run or too deep a nesting returns before anything is
// saved, so there is nothing to undo.
void TPdfRenderer::DoForm1(TPSObjectList& AList, TPdfDictionary* AResources, TPdfArray* AMatrix, TPdfArray* ABBox,
                           TPdfDictionary* AGroup, TPdfDictionary* AOC, TPdfDictionary* APieceInfo) {
  if (FProgress->GetAborted() || !CheckNestingDepth()) return;
  GraphicStateSave();
  SaveInitalContentGraphicState();
  TXObjectProgressOff quiet(*FProgress);
  TPdfRenderer child(FOutputDev, FPdfObjectManager, FPdfFontManager);
  std::unique_ptr<TPdfObjResourceDictionary> copied;
  bool groupBegun = false;
  // Used on both ways out. The group is ended only after the caller's state is back, and only if
  // it was begun. The child's resource pointer is cleared because copied is declared after child
  // and so destroyed before it.
  auto finish = [&] {
    GraphicStateRestore();
    RestoreInitialContentGraphicState();
    if (groupBegun) FOutputDev->EndTransparencyGroup(*FGraphicState);
    child.FResources = nullptr;
    FForceProgress = true;
  };
  try {
    child.Assign(*this);
    if (AResources) {
      copied = std::make_unique<TPdfObjResourceDictionary>(FPdfObjectManager, FPdfFontManager);
      copied->Assign(AResources, false);
      copied->SetParentResources(FResources);
      child.FResources = copied.get();
    } else {
      child.FResources = FResources;
    }
    // The child receives the state as it is before the form's Matrix is added.
    if (FInitialContentStreamGraphicState) {
      FInitialContentStreamGraphicState->Assign(static_cast<const TPsGraphicStateBase&>(*FGraphicState));
      child.SetInitialContentStreamGraphicState(*FInitialContentStreamGraphicState);
    }
    if (FOutputDev->GetRenderText())
      InitChildFonts(child, child.FResources);
    std::vector<double> m;
    // The matrix goes first because BBox is given in the form's own space: with the matrix 2 0 0 2
    // 0 0, the box 0 0 10 10 clips to 20 by 20 units of the caller's space. Anything but six
    // numbers is ignored.
    if (XObjectNumbers(AMatrix, 6, m)) {
      child.FGraphicState->ConcatCTM(m[0], m[1], m[2], m[3], m[4], m[5]);
      FOutputDev->UpdateCTM(*child.FGraphicState, m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    std::vector<double> box;
    const bool hasBox = XObjectNumbers(ABBox, 4, box);
    if (hasBox) ClipToRectangle(*child.FGraphicState, box[0], box[1], box[2], box[3]);
    FFontChanged = true;
    child.FGraphicState->ClearPath();
    if (AGroup) {
      const TBounds rect = hasBox ? TBounds(box[0], box[1], box[2], box[3]) : TBounds();
      FOutputDev->BeginTransparencyGroup(*child.FGraphicState, rect, AGroup, FGraphicState->GetExtendedGraphicStateID(),
                                         false);
      // Set only after the begin call has returned, so that finish doesn't end a group that failed
      // to open.
      groupBegun = true;
      child.SetTransparencyGroup(AGroup);
      ResetGroupCompositing(child);
    }
    // An ID of -1 tells the device that the form has no such entry.
    const int32_t ocID = AOC && FPdfResourceManager ? FPdfResourceManager->AddOtherResource(AOC) : -1;
    const int32_t pieceID = APieceInfo && FPdfResourceManager ? FPdfResourceManager->AddOtherResource(APieceInfo) : -1;
    FOutputDev->BeginFormXObject(*child.FGraphicState, ocID, pieceID);
    try {
      child.Display(&AList);
    } catch (...) {
      FOutputDev->EndFormXObject(*child.FGraphicState);
      throw;
    }
    FOutputDev->EndFormXObject(*child.FGraphicState);
    // Groups nested in the content send their own settings to the same device, so this group's are
    // sent once more before finish ends it.
    if (AGroup) child.SetTransparencyGroup(AGroup);
    if (AResources) CopyLocalUsedResourcesToLocalResourceDict(child.FUsedLocalResources, copied.get(), AResources);
    // Reached only if the content ran through; after an exception the child's results are not
    // taken over.
    AssignToParentRenderer(child);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// A form under a soft mask on a device without soft masks arrives as one bitmap drawn by the
// page-image device, trimmed of its transparent margin.
void TPdfRenderer::RenderFormToImage(TPdfStream& AForm) {
  TPdfRect box;
  if (!AForm.GetDictionary()->LookupRect(u"BBox", box)) return;
  const TPdfRect formRect = TransformPdfRect(box, FGraphicState->GetCTM());
  const TBounds& page = FGraphicState->GetPageBounds();
  // Starts as the part of the form that lies on the page and is later narrowed to the mask group's
  // bounds, so the bitmap holds no pixels outside them.
  TPdfRect rect{std::max(formRect.Left, page.Left), std::max(formRect.Top, page.Top),
                std::min(formRect.Right, page.Right), std::min(formRect.Bottom, page.Bottom)};
  const TOutputDeviceClass deviceClass = FindOutputDeviceClass(TPdfOutputFormat::ofBitmap32);
  std::unique_ptr<TPdfOutputDevice> created = deviceClass ? deviceClass() : nullptr;
  auto* device = dynamic_cast<TBitmap32OutputDeviceBase*>(created.get());
  if (!device || !FPdfResourceManager || !CheckNestingDepth()) return;
  TBitmap32 bitmap;
  {
    device->Assign(*FOutputDev);
    device->SetPageClipRect({page.Left, page.Top, page.Right, page.Bottom});
    device->FBackdropColor = 0x1FFFFFFFu;
    TPdfRenderer child(device, FPdfObjectManager, FPdfFontManager);
    child.Assign(*this);
    child.FResources = FResources;
    // Copied before the mask runs, so that the form can start from the caller's state whatever
    // DoSoftMask leaves in the child.
    const std::unique_ptr<TPSGraphicState> saved = FGraphicState->Copy();
    auto* softMask = dynamic_cast<TPdfDictionary*>(
        Resolved(FPdfResourceManager->GetPdfSofmaskResourceObjectByID(FGraphicState->GetSoftmaskResourceID())));
    TPdfStream* group = nullptr;
    if (!softMask || !softMask->LookupStream(u"G", group) || !group) return;
    const TPdfRect groupRect = GetBoundsFromXObject(group);
    rect = {std::max(rect.Left, groupRect.Left), std::max(rect.Top, groupRect.Top),
            std::min(rect.Right, groupRect.Right), std::min(rect.Bottom, groupRect.Bottom)};
    // Rounds to whole pixels: 10.2 to 20.9 gives 10.7 + 0.5, cut to 11. Rectangles that don't
    // overlap, such as 50 to 20, come out negative and end the method below. The product is taken
    // in 64 bits, so it doesn't wrap before it is compared with the limit.
    const int64_t width = static_cast<int64_t>(rect.Right - rect.Left + 0.5);
    const int64_t height = static_cast<int64_t>(rect.Bottom - rect.Top + 0.5);
    if (width <= 0 || height <= 0 || width * height > MaxImagePixels) return;
    bitmap.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    bitmap.Clear(0);
    device->SetBitmap32(&bitmap);
    device->Initialize();
    device->BeginPage(*child.FGraphicState, page, 0, 1.0, 1.0);
    // Moves the page so that the point (rect.Left, rect.Top) falls on pixel (0, 0) of the bitmap.
    device->SetPageOffset(-rect.Left, -rect.Top);
    device->UpdateAll(*child.FGraphicState);
    // The mask has to be on the device before the form is drawn. UpdateAll after the state's
    // return brings the device back in step with it.
    child.DoSoftMask(softMask);
    child.FGraphicState->Assign(*saved);
    device->UpdateAll(*child.FGraphicState);
    child.doForm(AForm);
    device->EndPage(FImageOnSideCounter);
  }
  TRect border;
  // A result of 2 leaves nothing to draw, 1 means there is a margin to cut, and with other results
  // the bitmap is drawn whole.
  const int32_t trim = GetTransparentImageBorder(bitmap, border);
  if (trim == 2) return;
  if (trim == 1) {
    // The size is read before the cut because border refers to the uncut bitmap, with border.Right
    // as the last column kept. For a width of 100 and a border from 5 to 89, the left edge moves
    // in by 5 and the right edge by 100 - 1 - 89 = 10.
    const int32_t width = bitmap.GetWidth(), height = bitmap.GetHeight();
    CutBitmap(bitmap, border);
    rect.Left += border.Left;
    rect.Top += border.Top;
    rect.Right -= width - 1 - border.Right;
    rect.Bottom -= height - 1 - border.Bottom;
  }
  TPdfImageParams params;
  params.SetBounds(TBounds(rect.Left, rect.Top, rect.Right, rect.Bottom));
  params.GetTransformParams().SetTransformType(TTransformParamsType::ttNoTransform);
  FOutputDev->DrawBitmap(*FGraphicState, bitmap, params);
}

// With a null ASource, AResources stays as passed in and the child does not fall back on this
// renderer's resources as it does in DoForm1. The child keeps a bare pointer, so AResources has to
// last for the whole run.
void TPdfRenderer::BeginNestedRun(TPdfRenderer& AChild, TPdfObjResourceDictionary& AResources,
                                  TPdfDictionary* ASource) {
  AChild.Assign(*this);
  if (ASource) AResources.Assign(ASource, false);
  AChild.FResources = &AResources;
}

// AMatrix replaces the CTM instead of being added to it, so the caller has to pass the complete
// matrix, as RenderType3Glyph does. No fonts are loaded here, and the child's results are not
// handed back to this renderer.
void TPdfRenderer::DoRenderPostscript(TPSObjectList* AList, TPdfDictionary* AResources, const TCTM& AMatrix,
                                      const std::array<double, 4>& ARect, bool AClip) {
  if (!AList || !CheckNestingDepth()) return;
  TXObjectProgressOff quiet(*FProgress);
  TPdfRenderer child(FOutputDev, FPdfObjectManager, FPdfFontManager);
  TPdfObjResourceDictionary resources(FPdfObjectManager, FPdfFontManager);
  GraphicStateSave();
  auto finish = [&] {
    GraphicStateRestore();
    FForceProgress = true;
  };
  try {
    BeginNestedRun(child, resources, AResources);
    child.FGraphicState->SetCTM(AMatrix);
    FOutputDev->UpdateCTM(*child.FGraphicState);
    // ARect holds left, top, right and bottom in that order, and is used only if AClip is set.
    if (AClip) ClipToRectangle(*child.FGraphicState, ARect[0], ARect[3], ARect[2], ARect[1]);
    child.FGraphicState->ClearPath();
    child.Display(AList);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// A tiling cell: the stream drawn by the page-image device into a bitmap of its own, whose pixel
// (0, 0) is the top-left corner of the rectangle's device box.
void TPdfRenderer::DoRenderPostscriptStreamToBitmap(TPdfStream& AStream, TPdfDictionary* AResources,
                                                    const TCTM& AMatrix, const TBounds& ARect, TBitmap32& ABitmap) {
  if (!CheckNestingDepth()) return;
  TPostScriptParser parser(FPdfObjectManager, FPdfFontManager);
  parser.SetProgress(FProgress);
  try {
    TXObjectProgressOff quiet(*FProgress);
    if (TMemoryStream* data = AStream.GetDecodedStream()) {
      data->SetPosition(0);
      parser.LoadFromStream(*data);
    }
  } catch (const std::exception&) {
    // A stream that can't be decoded or parsed leaves ABitmap untouched, as does one without
    // commands.
    return;
  }
  if (parser.GetObjectList().GetCount() == 0) return;
  const TOutputDeviceClass deviceClass = FindOutputDeviceClass(TPdfOutputFormat::ofBitmap32);
  std::unique_ptr<TPdfOutputDevice> created = deviceClass ? deviceClass() : nullptr;
  auto* device = dynamic_cast<TBitmap32OutputDeviceBase*>(created.get());
  if (!device) return;
  device->Assign(*FOutputDev);
  TPdfRenderer child(device, FPdfObjectManager, FPdfFontManager);
  TPdfObjResourceDictionary resources(FPdfObjectManager, FPdfFontManager);
  GraphicStateSave();
  TXObjectProgressOff quiet(*FProgress);
  auto finish = [&] {
    GraphicStateRestore();
    FForceProgress = true;
  };
  try {
    BeginNestedRun(child, resources, AResources);
    // The child draws on the cell's own device, so the font list is set there and FOutputDev keeps
    // its own.
    if (FOutputDev->GetRenderText()) InitChildFonts(child, &resources);
    const TBounds box = TransformBounds(ARect, AMatrix);
    // Rounded up so that a part of a pixel still gets room: a box from 10.25 to 20.5 is 10.25 wide
    // and takes 11 pixels. The limit is checked in doubles, before the sizes are narrowed to 32
    // bits.
    const double width = std::ceil(box.Right - box.Left), height = std::ceil(box.Bottom - box.Top);
    if (width > 0 && height > 0) {
      if (width * height > static_cast<double>(MaxImagePixels)) {
        FProgress->RaiseErrorEvent(TranslateFormat(u"Bild konnte nicht erzeugt werden (%d x %d Pixel).",
                                                   {static_cast<int64_t>(width), static_cast<int64_t>(height)}));
      } else {
        ABitmap.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
        ABitmap.Clear(0);
        device->SetBitmap32(&ABitmap);
        device->Initialize();
        // Only the translation changes. With box.Left at 10.25, what AMatrix puts at x = 10.25 now
        // lands at 0, while scale and rotation stay as they were.
        TCTM shifted = AMatrix;
        shifted[4] -= box.Left;
        shifted[5] -= box.Top;
        TPSGraphicState& state = *child.FGraphicState;
        state.SetCTM(shifted);
        // The cell is its own page: its clip box is the bitmap, and patterns inside it are placed
        // in its space.
        state.SetClipBBox(TBounds(0, 0, width, height));
        child.SetInitialContentStreamGraphicState(state);
        // Sent after the CTM and clip box are in place, since the device would otherwise start
        // from the values the child took over. The clip that follows uses the shifted CTM as well.
        device->UpdateAll(state);
        child.ClipToRectangle(state, ARect.Left, ARect.Bottom, ARect.Right, ARect.Top);
        child.Display(&parser.GetObjectList());
        AssignToParentRenderer(child);
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

}  // namespace vl
