// New documents and pages, page moves and deletions, and the document information.
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.ColorRendererInterface.h"
#include "pdf/core/PDF.DictInfo.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.PageTree.h"

namespace vl {

void TPdfDocument::NewDocument() {
  CloseDocument();
  FPdfObjectManager->NewDocument();
  FNeedsFullSave = true;
  FPageTree->InitPageTree();
  GetDocumentInfo()->New();
  FCatalog->Clear();
  if (TPdfDictionary* root = FPdfObjectManager->GetRootObject()) FCatalog->Assign(root, true);
  FColorRenderer->Initialize(FDisplayProfileFilename, nullptr);
}

int32_t TPdfDocument::NewPage(int32_t AWidth, int32_t AHeight) {
  FPageTree->AddPage()->InitEmptyPage(AWidth, AHeight);
  return FPageTree->GetPageCount() - 1;
}

TPdfObjPageAttributes* TPdfDocument::InsertPage(int32_t AIndex, int32_t AWidth, int32_t AHeight) {
  TPdfObjPageAttributes* page = FPageTree->InsertPage(AIndex);
  page->InitEmptyPage(AWidth, AHeight);
  return page;
}

void TPdfDocument::InsertExistingPage(int32_t APosition, TPdfObjPageAttributes* APage) {
  FPageTree->InsertExistingPage(APosition, APage);
}

void TPdfDocument::MovePage(int32_t ASource, int32_t ADestination) { FPageTree->MovePage(ASource, ADestination); }

void TPdfDocument::DeletePage(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= GetPageCount()) return;
  FCatalog->RemoveOpenAction(this, AIndex);
  FPageTree->Delete(AIndex);
}

TPdfDictInfo* TPdfDocument::GetDocumentInfo() {
  if (!FPdfDictInfo) {
    FPdfDictInfo = std::make_unique<TPdfDictInfo>();
    if (TPdfDictionary* info = FPdfObjectManager->GetInfoObject(false)) FPdfDictInfo->Assign(info, true);
  }
  return FPdfDictInfo.get();
}

}  // namespace vl
