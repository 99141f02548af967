// A document opened from arbitrary bytes and its interactive parts read: the actions and
// destinations of links, outlines and the open action, the optional content and what it hides,
// the form's field tree with its repairs and reset, the signature fields and the conformance checks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KV_Classes.h"
#include "PDF.AcroFormHandler.h"
#include "PDF.ActionHandler.h"
#include "PDF.Annotations.h"
#include "PDF.Catalog.h"
#include "PDF.Document.h"
#include "PDF.OptionalContent.h"
#include "PDF.PageTree.h"
#include "PdfConformance.h"
#include "SignatureCollection.h"

namespace {

// Damaged objects may raise while they resolve; that ends the step, not the run.
template <class Step>
void Guarded(Step AStep) {
  // A raise skips the rest of AStep, so work that should go on regardless needs its own Guarded
  // call. Exceptions of other types pass through.
  try {
    AStep();
  } catch (const vl::Exception&) {
  }
}

// Reads at most 8 pages and 64 annotations on each, which bounds the work however many the
// document claims.
void ReadActions(vl::TPdfDocument& ADocument) {
  vl::TPdfActionHandler& handler = *ADocument.GetActionHandler();
  vl::TPdfCatalog& catalog = *ADocument.GetCatalog();
  Guarded([&] { handler.ParseActionObject(catalog.Lookup(u"OpenAction")); });
  for (int32_t p = 0; p < ADocument.GetPageCount() && p < 8; ++p) {
    vl::IAnnotations* annotations = ADocument.GetPages()->GetPageAttributes(p)->GetAnnotations();
    // A page without an annotation list gives null here, and the loop then runs zero times.
    for (int32_t i = 0; annotations && i < annotations->GetCount() && i < 64; ++i) {
      vl::TPdfDictionary* annotation = annotations->GetAnnotationDict(i);
      if (!annotation) continue;
      // Each annotation has its own guard, so a damaged one does not stop those after it. Within
      // one, a raise while reading Dest also skips A.
      Guarded([&] {
        vl::TPdfDestination destination;
        handler.ParseDestination(destination, annotation->Lookup(u"Dest"));
        std::unique_ptr<vl::TPdfCustomAction> action = handler.ParseActionObject(annotation->Lookup(u"A"));
        vl::UnicodeString hint;
        // The action may be null, as an annotation need not have one.
        if (action) action->GetHintText(hint);
      });
    }
  }
}

// One guard covers the whole walk, so the first raise ends it for the remaining groups and pages
// too.
void ReadOptionalContent(vl::TPdfDocument& ADocument) {
  Guarded([&] {
    vl::TPdfOptionalContent* content = ADocument.GetCatalog()->GetOCProperties();
    if (!content) return;
    for (int32_t i = 0; i < content->GetOCGCount(); ++i) content->GetItem(i)->GetDictionary();
    // Each value under Properties goes to the visibility check as the file holds it, whatever its
    // type.
    for (int32_t p = 0; p < ADocument.GetPageCount() && p < 8; ++p)
      if (vl::TPdfDictionary* resources = ADocument.GetPages()->GetPageAttributes(p)->LookupDictionary(u"Resources"))
        if (vl::TPdfDictionary* properties = resources->LookupDictionary(u"Properties"))
          for (const auto& [key, value] : properties->GetDictionary()) content->IsOptionalContentVisible(value.get());
  });
}

void ReadForm(vl::TPdfDocument& ADocument) {
  // The cast gives null both for a missing handler and for a form handler of another type; neither
  // has a field tree to read here.
  auto* form = dynamic_cast<vl::TPdfAcroFormHandler*>(ADocument.GetFormHandler());
  if (!form) return;
  Guarded([&] {
    form->TerminalFieldCount();
    std::vector<vl::UnicodeString> values;
    form->GetSubmitFieldParams(nullptr, values);
    // Cuts each entry at its first equals sign: "a=1" looks up "a". An entry without one is looked
    // up whole, since substr takes npos as the rest of the string.
    for (const vl::UnicodeString& value : values) form->GetFieldDictByName(value.substr(0, value.find(u'=')));
    // Runs after the lookups, so those see the fields before the repair and the reset.
    form->ForceConsistency();
    form->ResetForm(nullptr);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Declared before the document, which is given its address, so it is destroyed after it.
  vl::TMemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  vl::TPdfDocument document;
  if (!document.OpenDocument(&source)) return 0;
  ReadActions(document);
  ReadOptionalContent(document);
  ReadForm(document);
  // The collection lives inside the guard, so a raise from its constructor is caught as well as
  // one from Initialize.
  Guarded([&] {
    vl::TSignatureCollection signatures(document.GetPdfObjectManager(), document.GetPdfFontManager(),
                                        document.GetCatalog()->GetAcroForm());
    signatures.Initialize(document);
  });
  vl::TPdfAConformance checker(&document);
  // Neither Validate nor Fix is guarded: a raise from the conformance checks ends the run as a
  // crash.
  checker.Validate();
  checker.Fix();
  return 0;
}
