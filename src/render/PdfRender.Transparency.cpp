// Transparency groups and soft masks.
#include <algorithm>
#include <cmath>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/core/PDF.Stream.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.ColorRecord.h"
#include "render/PS.GraphicState.h"
#include "render/PS.OperatorCommands.h"
#include "render/PS.Parser.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

// Only a group whose S entry reads Transparency counts. A null group or a missing S gives false,
// so a lookup result can be passed in unchecked.
bool TransparencyIsGroup(TPdfDictionary* AGroup) {
  UnicodeString s;
  return AGroup && AGroup->LookupName(u"S", s) && s == u"Transparency";
}

// Turns the BC numbers into colour bytes: 0.5 becomes 127.5 and then 128, while 1.2 and -0.1 are
// clamped to 255 and 0. At most eight components are read, and an entry that isn't a number leaves
// its component at the default.
TPsColor TransparencyBackdrop(TPdfArray* ABC) {
  TPsColor color;
  if (!ABC) return color;
  for (int32_t i = 0; i < ABC->GetCount() && i < 8; ++i) {
    double value = 0;
    if (ABC->GetDoubleValue(i, value))
      color.Values[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(std::nearbyint(value * 255), 0.0, 255.0));
  }
  return color;
}

// An empty mask group still gives the device a group to build the mask from.
void TransparencyAddPlaceholder(TPSObjectList& AList, double ALeft) {
  auto rectangle = std::make_unique<TPSAppendRectangleToPath>();
  rectangle->SetRect(0, ALeft + 10);
  rectangle->SetRect(1, 0);
  rectangle->SetRect(2, 10);
  rectangle->SetRect(3, 10);
  AList.Add(std::move(rectangle));
  AList.Add(std::make_unique<TPSFill>());
}

}  // namespace

void TPdfRenderer::SetTransparencyGroup(TPdfBaseObject* AGroup) {
  auto* group = dynamic_cast<TPdfDictionary*>(Resolved(AGroup));
  if (!group) return;
  TPsCustomColorSpace* space = nullptr;
  if (TPdfBaseObject* cs = group->LookupAndResolve(u"CS"); cs && FPdfResourceManager) {
    try {
      space = FPdfResourceManager->AddColorSpaceResource(cs);
    } catch (const std::exception&) {
      // A colour space that can't be loaded doesn't stop the group: the device is still told of
      // it, with a null space.
      space = nullptr;
    }
  }
  FOutputDev->UpdateTransparency(*FGraphicState, TransparencyIsGroup(group), group->LookupBooleanDef(u"I", false),
                                 group->LookupBooleanDef(u"K", false), space);
}

void TPdfRenderer::DoSoftMask(TPdfDictionary* ASoftMask) {
  UnicodeString kind;
  TPdfStream* mask = nullptr;
  if (!ASoftMask || !ASoftMask->LookupName(u"S", kind) || !ASoftMask->LookupStream(u"G", mask) || !mask) return;
  TPdfDictionary& maskDict = *mask->GetDictionary();
  TPdfDictionary* group = maskDict.LookupDictionary(u"Group");
  if (!TransparencyIsGroup(group)) return;
  const bool alpha = SameText(kind, u"Alpha");
  // Stays -1 unless TR2, or TR in its absence, is a stream or dictionary, so a name such as
  // Identity adds no function.
  int32_t transferID = -1;
  TPdfBaseObject* transfer = ASoftMask->LookupAndResolve(u"TR2");
  if (!transfer) transfer = ASoftMask->LookupAndResolve(u"TR");
  if ((dynamic_cast<TPdfStream*>(transfer) || dynamic_cast<TPdfDictionary*>(transfer)) && FPdfResourceManager)
    FPdfResourceManager->AddFunctionResource(transfer, transferID);
  TPsCustomColorSpace* space = nullptr;
  int32_t spaceID = -1;
  if (TPdfBaseObject* cs = group->LookupAndResolve(u"CS"); cs && FPdfResourceManager) {
    try {
      space = FPdfResourceManager->AddColorSpaceResource(cs, spaceID);
    } catch (const std::exception&) {
      space = nullptr;
    }
  }
  // An alpha mask does without a colour space, but the backdrop conversion for the other kinds
  // needs one, so such a mask is dropped when CS is missing or fails to load.
  if (!space && !alpha) return;
  TPostscriptColor backdrop;
  if (!alpha)
    ConvertPsColorToPostscriptColor(FOutputDev->GetColorRenderer(), TransparencyBackdrop(ASoftMask->LookupArray(u"BC")),
                                    space, backdrop, spaceID);
  TPdfArray* bbox = maskDict.LookupArray(u"BBox");
  double box[4] = {};
  // The box has to be four numbers. The early returns all come before BeginSoftmaskGroup, so none
  // of them leaves a mask group open.
  if (!bbox || bbox->GetCount() != 4) return;
  for (int32_t i = 0; i < 4; ++i)
    if (!bbox->GetDoubleValue(i, box[i])) return;
  const double left = std::min(box[0], box[2]);
  const TPdfRect bounds = GetBoundsFromXObject(mask);
  TPostScriptParser parser(FPdfObjectManager, FPdfFontManager);
  parser.SetProgress(FProgress);
  if (TMemoryStream* data = mask->GetDecodedStream()) {
    data->SetPosition(0);
    parser.LoadFromStream(*data);
  }
  if (parser.GetObjectList().GetCount() == 0) TransparencyAddPlaceholder(parser.GetObjectList(), left);
  // DoForm1 runs a null resource dictionary on this renderer's own resources. The empty one added
  // here makes it build a separate set for the mask, linked to the parent, and gives the resources
  // used a dictionary to be copied into.
  if (!maskDict.LookupDictionary(u"Resources")) {
    maskDict.Add(u"Resources", std::make_unique<TPdfDictionary>());
    maskDict.SetModified(true);
  }
  FOutputDev->BeginSoftmaskGroup(*FGraphicState, TBounds(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom), alpha,
                                 transferID, backdrop, FGraphicState->GetSoftmaskResourceID());
  // The mask's content runs like an ordinary form. The group is ended on failure too, so that the
  // device has closed it before the exception travels on.
  try {
    DoForm1(parser.GetObjectList(), maskDict.LookupDictionary(u"Resources"), maskDict.LookupArray(u"Matrix"), bbox,
            group, maskDict.LookupDictionary(u"OC"), maskDict.LookupDictionary(u"PieceInfo"));
  } catch (...) {
    FOutputDev->EndSoftmaskGroup(*FGraphicState);
    throw;
  }
  FOutputDev->EndSoftmaskGroup(*FGraphicState);
}

}  // namespace vl
