// Marked content of the page, the suppression of disabled optional content and the copy of the
// document's structure tree for the page.
#include <utility>
#include <vector>

#include "CustomOutputDevice.h"
#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.MarkedContent.h"
#include "graphic/GroupRegions.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/interactive/PDF.OptionalContent.h"
#include "pdf/core/PDF.StructTree.h"
#include "platform/PdfProgress.h"

namespace vl {

// Shared end of the begin and point callbacks, which check FFillObjectLists before calling, as
// nothing here does. ASequence picks mcSequence, which EndMarkedContentSequence closes later, or
// mcPoint, which has no closing callback.
TMarkedContent* TCustomOutputDevice::BeginMarkedContent(const RawByteString& ATagName, bool ADisabled,
                                                        TPdfBaseObject* AProperties, bool ASequence) {
  const UnicodeString properties = AProperties ? AProperties->GetAsString() : UnicodeString();
  return FPage->GetGraphicObjects()->FMarkedContentList->BeginMarkedContent(
      BytesToWide(ATagName), ADisabled, ASequence ? TMarkedContentType::mcSequence : TMarkedContentType::mcPoint,
      properties);
}

void TCustomOutputDevice::MarkedContentPoint(TPSGraphicState& /*AGraphicState*/, const RawByteString& ATagName) {
  if (FFillObjectLists) BeginMarkedContent(ATagName, DoIsSuppressedContent(), nullptr, false);
}

void TCustomOutputDevice::MarkedContentPointProps(TPSGraphicState& /*AGraphicState*/, const RawByteString& ATagName,
                                                  TPdfBaseObject* AProperties) {
  if (FFillObjectLists) BeginMarkedContent(ATagName, DoIsSuppressedContent(), AProperties, false);
}

void TCustomOutputDevice::BeginMarkedContentSequence(TPSGraphicState& /*AGraphicState*/,
                                                     const RawByteString& ATagName) {
  if (FFillObjectLists) BeginMarkedContent(ATagName, DoIsSuppressedContent(), nullptr, true);
}

// Unlike the other callbacks, this one takes the disabled flag from its caller instead of asking
// DoIsSuppressedContent.
void TCustomOutputDevice::BeginMarkedContentSequenceProps(TPSGraphicState& AGraphicState,
                                                          const RawByteString& ATagName,
                                                          TPdfBaseObject* AProperties, bool AContentDisabled) {
  if (!FFillObjectLists) return;
  TMarkedContent* item =
      BeginMarkedContent(ATagName, AContentDisabled, AProperties ? AProperties->GetAsObject() : nullptr, true);
  // The item must exist before this test, because the type is read back from it. The value keeps
  // the slash of a PDF name, so a bare "Pagination" would not match. The check for otDictionary is
  // what makes the static_cast below valid; properties of another kind open no pagination group.
  if (item && AProperties && AProperties->GetObjectType() == TPdfObjectType::otDictionary &&
      item->PropertyValue(u"Type") == u"/Pagination")
    BeginPaginationGroup(AGraphicState, static_cast<TPdfDictionary*>(AProperties));
}

void TCustomOutputDevice::EndMarkedContentSequence(TPSGraphicState& AGraphicState) {
  if (!FFillObjectLists) return;
  TMarkedContentList& list = *FPage->GetGraphicObjects()->FMarkedContentList;
  // Asked before EndMarkedContent, since that call closes the very sequence the question is about.
  // The answer decides whether the group opened by BeginMarkedContentSequenceProps ends too.
  const bool pagination = list.IsLastSequencePagination();
  list.EndMarkedContent();
  if (pagination) EndPaginationGroup(AGraphicState);
}

// One of three reasons is enough: tagged structure is being analysed, the document has optional
// content groups, or a pagination region is open. An untagged document without such groups
// therefore still gives true inside a pagination region, but without a document the answer is
// false even there.
bool TCustomOutputDevice::IncludeMarkedContent() {
  if (!FDocument) return false;
  if (FFillObjectLists && FDocument->GetIsTagged() && FPage->GetStructureAnalyze() == TStructureAnalyze::saTaggedPdf)
    return true;
  if (TPdfOptionalContent* content = FDocument->GetCatalog()->GetOCProperties(); content && content->GetOCGCount() > 0)
    return true;
  return FCurrGroupRegion && FCurrGroupRegion->FGroupType == TPdfGroupType::grtPagination;
}

// Copies the element tree depth first with an explicit stack, so that a deep tree cannot exhaust
// the call stack.
void TCustomOutputDevice::FillPageStructTree() {
  if (FPage->GetStructureAnalyze() != TStructureAnalyze::saTaggedPdf || !FDocument || !FDocument->GetIsTagged()) return;
  if (FDocument->GetProgress()) FDocument->GetProgress()->RaiseStatusDetailEvent(u"Dokumentstruktur wird geladen..");
  TPdfCatalog* catalog = FDocument->GetCatalog();
  catalog->InitStructTree(FDocument, FPageIndex);
  if (TPdfStructTree* tree = catalog->GetStructTree()) {
    std::vector<std::pair<const TPdfCustomStructElement*, TCustomPageStructElement*>> pending;
    // Pushed last to first because the stack hands back the newest entry: three roots go in as 2,
    // 1, 0 and come out as 0, 1, 2.
    for (int32_t i = tree->GetCount() - 1; i >= 0; --i) pending.emplace_back(tree->GetElement(i), FPage->GetPageStructTree());
    while (!pending.empty()) {
      // The pair is copied, not bound by reference, because pop_back destroys the entry.
      auto [source, parent] = pending.back();
      pending.pop_back();
      const auto* element = dynamic_cast<const TPdfStructElement*>(source);
      // An element of another kind is skipped together with its children, as children are pushed
      // only further down.
      if (!element) continue;
      auto owned = std::make_unique<TPageStructElement>(parent);
      // The plain pointer is taken before the move gives the element to its parent; it serves
      // below to fill the copy and as parent of the children.
      TPageStructElement* copy = owned.get();
      parent->Add(std::move(owned));
      copy->FMarkedContentID = element->GetMarkedContentID();
      copy->FsStructureType = element->GetsStructureType();
      // Children land on top of the waiting siblings, so a subtree is finished first: A with A1
      // and A2, followed by B, is copied as A, A1, A2, B.
      for (int32_t i = element->GetCount() - 1; i >= 0; --i) pending.emplace_back(element->GetElement(i), copy);
    }
  }
  FProgress->RaiseStatusDetailEvent({});
}

}  // namespace vl
