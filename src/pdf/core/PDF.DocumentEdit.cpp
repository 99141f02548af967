// New documents and pages, page moves and deletions, outline items, annotations, attachments and
// the document information.
#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.ColorRendererInterface.h"
#include "pdf/core/PDF.Destination.h"
#include "pdf/core/PDF.DictInfo.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.EmbeddedFiles.h"
#include "pdf/core/PDF.Outline.h"
#include "pdf/core/PDF.Page.h"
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

namespace {

// [page /XYZ left top zoom] and the other kinds of destination.
std::unique_ptr<TPdfArray> DestinationArray(const TPdfDestination& ADestination, int32_t APageNumber,
                                            TPdfObjectManager* AManager) {
  auto array = std::make_unique<TPdfArray>();
  array->Add(TPdfReference::CreateReference(APageNumber, nullptr, AManager, 0));
  const auto add = [&](const char16_t* AName, std::initializer_list<double> AValues) {
    array->AddName(AName);
    for (double value : AValues) array->Add(TPdfNumber::CreateAsString(PdfNumberToString(value, false)));
  };
  using D = TDestinationType;
  switch (ADestination.Location) {
    case D::dtXYZ:
      add(u"XYZ", {ADestination.Left, ADestination.Top});
      if (ADestination.ZoomFactor == 0)
        array->Add(std::make_unique<TPdfNull>());
      else
        array->Add(TPdfNumber::CreateAsString(PdfNumberToString(ADestination.ZoomFactor, false)));
      break;
    case D::dtFitH: add(u"FitH", {ADestination.Top}); break;
    case D::dtFitV: add(u"FitV", {ADestination.Left}); break;
    case D::dtFitR:
      add(u"FitR", {ADestination.Left, ADestination.Bottom, ADestination.Right, ADestination.Top});
      break;
    case D::dtFitB: add(u"FitB", {}); break;
    case D::dtFitBH: add(u"FitBH", {ADestination.Top}); break;
    case D::dtFitBV: add(u"FitBV", {ADestination.Left}); break;
    default: add(u"Fit", {}); break;
  }
  return array;
}

}  // namespace

std::unique_ptr<TPdfOutlineNode> TPdfDocument::AddOutline(TPdfOutlineNode* AParentNode, const UnicodeString& ATitle,
                                                          const TPdfDestination* ADestination) {
  if (!FCatalog->LookupDictionary(u"Outlines")) {
    auto* outlines = new TPdfDictionary();
    outlines->AddName(u"Type", u"Outlines");
    outlines->AddInteger(u"Count", 0);
    outlines->SetModified(true);
    FCatalog->Add(u"Outlines", FPdfObjectManager->AddObjectRef(outlines));
    FCatalog->SetModified(true);
    FCatalog->GetOutlines()->Initialize(FCatalog->Lookup(u"Outlines"));
  }
  auto* item = new TPdfDictionary();
  item->AddUnicodeString(u"Title", ATitle);
  if (ADestination)
    item->Add(u"Dest", DestinationArray(*ADestination, GetPageIDIndex(ADestination->PageNo - 1), FPdfObjectManager.get()));
  FPdfObjectManager->AddObjectRef(item);
  item->SetModified(true);
  FPdfObjectManager->SetModified();
  return FCatalog->GetOutlines()->Insert(AParentNode, item, FPdfObjectManager.get());
}

void TPdfDocument::DeleteAnnotation(int32_t APageIndex, const TPdfObjectID& AObjectID) {
  if (APageIndex >= 0 && APageIndex < GetPageCount())
    FPageTree->GetPageAttributes(APageIndex)->GetAnnotations()->RemoveAnnotation(AObjectID);
}

TPdfDictionary* TPdfDocument::AddNewAnnotation(int32_t APageIndex) {
  if (APageIndex < 0 || APageIndex >= GetPageCount()) return nullptr;
  auto annotation = std::make_unique<TPdfDictionary>();
  if (!FPageTree->GetPageAttributes(APageIndex)->GetAnnotations()->AddAnnotationDict(annotation.get())) return nullptr;
  return annotation.release();
}

TPdfEmbeddedFile* TPdfDocument::GetEmbededdFiles() {
  if (!FEmbeddedFiles) FEmbeddedFiles = std::make_unique<TPdfEmbeddedFile>(this);
  return FEmbeddedFiles.get();
}

}  // namespace vl
