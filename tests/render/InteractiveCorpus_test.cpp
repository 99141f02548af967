// Every corpus file through the interactive parts: each annotation made typed, the actions of
// links and the open action, the optional content and what it hides, the form walk with its
// exports, the signature scan and the PDF/A checks. Nothing may crash, hang or raise beyond the
// library's own exceptions; the test prints how often each conformance code came first.
#include <gtest/gtest.h>

#include <map>

#include "TestSupport.h"
#include "pdf/core/PDF.AnnotationInterface.h"
#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/interactive/FDFDocument.h"
#include "pdf/interactive/PDF.AcroFormHandler.h"
#include "pdf/interactive/PDF.ActionHandler.h"
#include "pdf/interactive/PDF.OptionalContent.h"
#include "render/PdfConformance.h"
#include "pdf/interactive/SignatureCollection.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

constexpr int kRunShards = 4;

// Damaged objects may raise while they resolve; that ends the step, not the file.
template <class Step>
void Guarded(Step AStep) {
  try {
    AStep();
  } catch (const Exception&) {
  }
}

void ReadAnnotations(TPdfDocument& ADocument, int64_t& AAnnotations) {
  TPdfActionHandler& actions = *ADocument.GetActionHandler();
  Guarded([&] { actions.ParseActionObject(ADocument.GetCatalog()->Lookup(u"OpenAction")); });
  for (int32_t p = 0; p < ADocument.GetPageCount(); ++p) {
    IAnnotations* annotations = nullptr;
    Guarded([&] { annotations = ADocument.GetPages()->GetPageAttributes(p)->GetAnnotations(); });
    for (int32_t i = 0; annotations && i < annotations->GetCount(); ++i) {
      Guarded([&] {
        TPdfDictionary* annotation = annotations->GetAnnotationDict(i);
        if (!annotation) return;
        ++AAnnotations;
        CreateAnnotation(*annotation, ADocument.GetPdfObjectManager(), ADocument.GetPdfFontManager());
        TPdfDestination destination;
        actions.ParseDestination(destination, annotation->Lookup(u"Dest"));
        if (std::unique_ptr<TPdfCustomAction> action = actions.ParseActionObject(annotation->Lookup(u"A"))) {
          UnicodeString hint;
          action->GetHintText(hint);
        }
      });
    }
  }
}

void ReadOptionalContent(TPdfDocument& ADocument) {
  Guarded([&] {
    TPdfOptionalContent* content = ADocument.GetCatalog()->GetOCProperties();
    if (!content) return;
    for (int32_t i = 0; i < content->GetOCGCount(); ++i) content->GetOCGLayerName(content->GetItem(i)->GetDictionary());
    for (int32_t p = 0; p < ADocument.GetPageCount(); ++p)
      if (TPdfDictionary* resources = ADocument.GetPages()->GetPageAttributes(p)->LookupDictionary(u"Resources"))
        if (TPdfDictionary* properties = resources->LookupDictionary(u"Properties"))
          for (const auto& [key, value] : properties->GetDictionary()) content->IsOptionalContentVisible(value.get());
  });
}

void ReadForm(TPdfDocument& ADocument) {
  auto* form = dynamic_cast<TPdfAcroFormHandler*>(ADocument.GetFormHandler());
  if (!form) return;
  Guarded([&] {
    form->TerminalFieldCount();
    form->GetNeedAppearances();
    form->GetHasXFAFormFields();
    TFDFDocument data;
    form->ExportToFDF(&data);
    TMemoryStream fdf, xfdf, csv;
    data.SaveToStream(fdf, TAcrobatProcessingOption::poDoNotDelete);
    data.SaveXFDF(xfdf);
    data.SaveCSV(csv);
  });
}

class Interactive_corpus : public testing::TestWithParam<int> {};

TEST_P(Interactive_corpus, EveryFileRunsThroughTheInteractiveParts) {
  VL_SKIP_WITHOUT_CORPUS();
  int64_t files = 0, annotations = 0, signatures = 0;
  std::map<int32_t, int64_t> codes;
  for (const auto& file : test::CorpusShard(GetParam(), kRunShards)) {
    SCOPED_TRACE(file.string());
    TPdfDocument document;
    bool opened = false;
    Guarded([&] { opened = document.OpenDocument(UTF8ToString(file.string()), true) && document.GetIsAuthenticated(); });
    if (!opened) continue;
    ++files;
    ReadAnnotations(document, annotations);
    ReadOptionalContent(document);
    ReadForm(document);
    Guarded([&] {
      if (TSignatureCollection* found = document.GetSignatures()) signatures += found->GetCount();
    });
    int32_t code = -1;
    Guarded([&] {
      TPdfAConformance checker(&document);
      code = checker.Validate();
    });
    ++codes[code];
  }
  std::printf("shard %d: %lld files, %lld annotations, %lld signature fields; first conformance codes:",
              GetParam(), static_cast<long long>(files), static_cast<long long>(annotations),
              static_cast<long long>(signatures));
  for (const auto& [code, count] : codes) std::printf(" %d×%lld", code, static_cast<long long>(count));
  std::printf("\n");
  EXPECT_GT(files, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, Interactive_corpus, testing::Range(0, kRunShards));

}  // namespace
}  // namespace vl
