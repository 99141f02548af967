// Marked content, optional content and compatibility sections.
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/interactive/PDF.OptionalContent.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.GraphicState.h"
#include "render/PS.ObjectCommands.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

// A name or a dictionary, resolved; else nothing.
TPdfBaseObject* MarkedUsableProperties(TPdfBaseObject* AProperties) {
  // Something that resolves to any other type also gives nullptr, so callers have a single test
  // for both a missing and an unusable operand.
  TPdfBaseObject* direct = Resolved(AProperties);
  return dynamic_cast<TPdfName*>(direct) || dynamic_cast<TPdfDictionary*>(direct) ? direct : nullptr;
}

}  // namespace

// The device is asked only while the mode is still mcrUnknown. Its answer is then kept in the
// field, so a later change of mind by the device goes unnoticed until the field is reset.
TMarkedContentRenderMode TPdfRenderer::GetMarkedContentRenderMode() {
  if (FMarkedContentRenderMode == TMarkedContentRenderMode::mcrUnknown)
    FMarkedContentRenderMode =
        FOutputDev->IncludeMarkedContent() ? TMarkedContentRenderMode::mcrRender : TMarkedContentRenderMode::mcrAbort;
  return FMarkedContentRenderMode;
}

bool TPdfRenderer::IsContentDisabled(TPdfBaseObject* AOptionalContent) {
  TPdfDocument* document = FOutputDev->GetDocument();
  TPdfOptionalContent* properties =
      document && document->GetCatalog() ? document->GetCatalog()->GetOCProperties() : nullptr;
  // Without a document, a catalog or optional content properties, nothing can be switched off and
  // the content counts as visible.
  return properties && !properties->IsOptionalContentVisible(AOptionalContent);
}

void TPdfRenderer::MarkedContentPoint(TPSObjectWrapper& ACommand) {
  if (GetMarkedContentRenderMode() == TMarkedContentRenderMode::mcrRender)
    FOutputDev->MarkedContentPoint(*FGraphicState, static_cast<TPSMarkedContentPoint&>(ACommand).GetTagName());
}

void TPdfRenderer::MarkedContentPointProps(TPSObjectWrapper& ACommand) {
  if (GetMarkedContentRenderMode() != TMarkedContentRenderMode::mcrRender) return;
  const auto& command = static_cast<TPSMarkedContentPointProps&>(ACommand);
  TPdfBaseObject* properties = command.GetTagProperties();
  if (!properties) return;
  // A name stands for an entry in the properties resources. The lookup result is checked again
  // below, because it may be absent or of the wrong type, and then the point is dropped.
  if (auto* name = dynamic_cast<TPdfName*>(properties)) properties = GetPropertiesResourceObj(name->GetName());
  if (TPdfBaseObject* usable = MarkedUsableProperties(properties))
    FOutputDev->MarkedContentPointProps(*FGraphicState, command.GetTagName(), usable);
}

void TPdfRenderer::BeginMarkedContentSequence(TPSObjectWrapper& ACommand) {
  const bool send = GetMarkedContentRenderMode() == TMarkedContentRenderMode::mcrRender;
  if (send)
    FOutputDev->BeginMarkedContentSequence(*FGraphicState, static_cast<TPSMarkedContentBegin&>(ACommand).GetTagName());
  // The sequence is opened even when the device was not told about it. The flag lets
  // EndMarkedContent stay silent for it too.
  OpenMarkedContent(send);
}

// Every "BDC" opens a sequence of the run, so that its "EMC" closes it and no other.
void TPdfRenderer::BeginMarkedContentSequenceProps(TPSObjectWrapper& ACommand) {
  const auto& command = static_cast<TPSMarkedContentPropBegin&>(ACommand);
  TPdfBaseObject* properties = MarkedUsableProperties(command.GetTagProperties());
  const bool oc = command.GetTagName() == "OC";
  // Render mode matters here only for the "OC" tag. With any other tag, usable properties go to
  // the device in either mode, unlike in BeginMarkedContentSequence.
  if (!properties || (oc && GetMarkedContentRenderMode() == TMarkedContentRenderMode::mcrAbort)) {
    OpenMarkedContent(false);
    return;
  }
  // Only an "OC" name found in the resources can disable content. An inline dictionary or an
  // unknown name leaves this false, and the device still gets the name itself, not the group
  // behind it.
  bool disabled = false;
  if (auto* name = dynamic_cast<TPdfName*>(properties); oc && name)
    if (TPdfBaseObject* group = GetPropertiesResourceObj(name->GetName())) disabled = IsContentDisabled(group);
  FOutputDev->BeginMarkedContentSequenceProps(*FGraphicState, command.GetTagName(), properties, disabled);
  OpenMarkedContent(true);
}

void TPdfRenderer::EndMarkedContent(TPSObjectWrapper&) {
  // An "EMC" with no open sequence is ignored. With flags true, false on the stack, the first
  // "EMC" pops false and sends nothing, and the second pops true and ends the outer sequence on
  // the device.
  if (FMarkedContentSent.empty()) return;
  const bool sent = FMarkedContentSent.back();
  FMarkedContentSent.pop_back();
  if (sent) FOutputDev->EndMarkedContentSequence(*FGraphicState);
}

void TPdfRenderer::BeginIgnoreUndef(TPSObjectWrapper&) { ++FIgnoreUndef; }

void TPdfRenderer::EndIgnoreUndef(TPSObjectWrapper&) {
  // Sections nest, so two "BX" and one "EX" leave a count of 1. A surplus "EX" must not push the
  // count below zero, or the next "BX" would only bring it back to zero.
  if (FIgnoreUndef > 0) --FIgnoreUndef;
}

}  // namespace vl
