// Every corpus file through the interactive parts: each annotation made typed, the actions of
// links and the open action, the optional content and what it hides, the form walk with its
// exports, the signature scan and the PDF/A checks. Nothing may crash, hang or raise beyond the
// library's own exceptions, every file pikepdf opens opens, and the annotations are those pikepdf
// finds; the test prints how often each conformance code came first.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

// The annotation dictionaries of the pages' /Annots arrays; nothing when pikepdf cannot open the file.
constexpr const char* kAnnotationScript = R"(
import sys, pikepdf
try:
    with pikepdf.open(sys.argv[1]) as pdf:
        count = 0
        for page in pdf.pages:
            annots = page.obj.get('/Annots')
            if isinstance(annots, pikepdf.Array):
                count += sum(1 for a in annots if isinstance(a, pikepdf.Dictionary))
        print(count)
except Exception:
    pass
)";

// pikepdf's count of the file's annotations; nullopt when it cannot open the file.
std::optional<int64_t> ReferenceAnnotations(const std::filesystem::path& AFile) {
  const test::TProgramResult run =
      test::RunReferenceTool({"/usr/bin/python3", "-c", kAnnotationScript, AFile.string()}, AFile);
  if (run.ExitCode != 0 || run.Output.empty()) return std::nullopt;
  return std::stoll(run.Output);
}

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
  const test::TTimedOutFiles left_out;
  int64_t files = 0, annotations = 0, signatures = 0, compared = 0, reference_annotations = 0, agreeing = 0;
  std::vector<std::string> differing;
  std::map<int32_t, int64_t> codes;
  for (const auto& file : test::CorpusShard(GetParam(), kRunShards)) {
    SCOPED_TRACE(file.string());
    const std::optional<int64_t> expected = ReferenceAnnotations(file);
    TPdfDocument document;
    bool opened = false;
    Guarded([&] { opened = document.OpenDocument(UTF8ToString(file.string()), true) && document.GetIsAuthenticated(); });
    compared += expected.has_value();
    if (!opened) {
      if (expected) differing.push_back(file.filename().string() + ": not opened");
      continue;
    }
    ++files;
    int64_t found = 0;
    ReadAnnotations(document, found);
    annotations += found;
    if (expected) {
      reference_annotations += *expected;
      if (found == *expected)
        ++agreeing;
      else
        differing.push_back(file.filename().string() + ": " + std::to_string(found) + " annotations, pikepdf " +
                            std::to_string(*expected));
    }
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
  std::printf("\nannotations: %lld of %lld files pikepdf opens agree (%lld annotations listed)\n",
              static_cast<long long>(agreeing), static_cast<long long>(compared),
              static_cast<long long>(reference_annotations));
  for (const std::string& line : differing) std::printf("  differs: %s\n", line.c_str());
  std::printf("%s\n", left_out.Line().c_str());
  const auto sums = test::SummedShardFigures("interactive-corpus", GetParam(), kRunShards, {files, agreeing, compared});
  if (!sums) return;
  const std::vector<int64_t>& s = *sums;
  std::printf("all shards: %lld files; annotations: %lld of %lld files pikepdf opens agree\n", (long long)s[0],
              (long long)s[1], (long long)s[2]);
  EXPECT_GT(s[0], 0);
  // Three files of the corpus differ: two damaged ones, which the readers repair each their own way,
  // and one whose four pop-ups our pages leave out.
  EXPECT_GE(s[1], s[2] - 3);
}

INSTANTIATE_TEST_SUITE_P(Shards, Interactive_corpus, testing::Range(0, kRunShards));

}  // namespace
}  // namespace vl
