// Copying pages from one document into another, each shared object once.
#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"

namespace vl {

namespace {

// The page object the map already made for the source page, inserted at the index when needed.
TPdfObjPageAttributes* CopyMappedTarget(TPdfDocument& ADestination, int32_t ANumber, int32_t AIndex) {
  TPdfObjectManager* manager = ADestination.GetPdfObjectManager();
  auto ref = TPdfReference::CreateReference(ANumber, nullptr, manager, 0);
  TPdfBaseObject* mapped = ref->GetAsObject();
  if (auto* page = dynamic_cast<TPdfObjPageAttributes*>(mapped)) return page;
  auto* dict = AsDictionary(mapped);
  if (!dict || dict->GetType() != u"Page") return nullptr;
  auto page = std::make_unique<TPdfObjPageAttributes>(manager, ADestination.GetPdfFontManager());
  page->Assign(dict, false);
  TPdfObjPageAttributes* stored = page.get();
  manager->AddObject(page.release());
  ADestination.InsertExistingPage(AIndex, stored);
  return stored;
}

}  // namespace

TPdfObjPageAttributes* TPdfDocument::CopyPageTo(TPdfObjPageAttributes* ASourcePage, TPdfDocument* ADestination,
                                                std::map<int32_t, int32_t>& AMap, int32_t ADestIndex) {
  if (!ASourcePage || !ADestination) return nullptr;
  TPdfObjPageAttributes* target = nullptr;
  if (auto mapped = AMap.find(ASourcePage->GetObjectID()); mapped != AMap.end()) {
    target = CopyMappedTarget(*ADestination, mapped->second, ADestIndex);
    if (!target) return nullptr;
  } else {
    target = ADestination->GetPages()->InsertPage(ADestIndex);
    AMap[ASourcePage->GetObjectID()] = target->GetObjectID();
  }
  TPdfObjectManager* destination = ADestination->GetPdfObjectManager();
  auto copy = [&](TPdfBaseObject* AObject) { return FPdfObjectManager->CopyObjects(AObject, destination, AMap); };
  target->InitEmptyPage(595, 842);
  target->DeleteKey(u"Thumb");
  TBounds box;
  ASourcePage->GetMediaBox(box);
  target->SetMediaBox(box);
  if (ASourcePage->ContainsKey(u"CropBox")) {
    ASourcePage->GetCropBox(box);
    target->SetCropBox(box);
  }
  // The arrays themselves, so that fractional boxes stay as they are.
  for (const char16_t* key : {u"ArtBox", u"BleedBox", u"TrimBox"})
    if (TPdfArray* array = ASourcePage->LookupArray(key)) target->Add(key, array->Clone());
  target->SetPageRotate(ASourcePage->getPageRotate());
  if (TPdfBaseObject* resources = ASourcePage->Lookup(u"Resources")) target->Add(u"Resources", copy(resources));
  target->InitResources();
  // The resource object mirrors what is stored, so the page keeps referring to the shared copy.
  target->GetResources()->SetModified(false);
  for (int32_t i = 0; i < ASourcePage->GetAnnotations()->GetCount(); ++i) {
    std::unique_ptr<TPdfBaseObject> annotation = copy(ASourcePage->GetAnnotations()->GetAnnotationDict(i));
    if (AsDictionary(annotation.get()) && target->GetAnnotations()->AddAnnotationDict(annotation.get()))
      annotation.release();
  }
  if (TPdfBaseObject* contents = ASourcePage->Lookup(u"Contents")) {
    std::unique_ptr<TPdfBaseObject> copied = copy(contents);
    target->ClearContent();
    target->Add(u"Contents", std::move(copied));
  }
  if (TPdfBaseObject* thumb = ASourcePage->Lookup(u"Thumb")) target->Add(u"Thumb", copy(thumb));
  for (const char16_t* key : {u"AA", u"Names", u"OpenAction"}) target->DeleteKey(key);
  target->SetModified(true);
  return target;
}

bool TPdfDocument::AppendPagesTo(TPdfDocument* ADestination, const std::vector<int32_t>& APageIndices) {
  if (!ADestination) return false;
  std::map<int32_t, int32_t> map;
  // After the destination's last page, so that appended pages follow all of its own.
  const int32_t base = ADestination->GetPageCount();
  for (size_t i = 0; i < APageIndices.size(); ++i) {
    const int32_t index = APageIndices[i];
    if (index < 0 || index >= GetPageCount()) return false;
    if (!CopyPageTo(FPageTree->GetPageAttributes(index), ADestination, map, base + static_cast<int32_t>(i)))
      return false;
  }
  return true;
}

}  // namespace vl
