// Copying pages, outlines, forms and annotations from one document into another, each shared
// object once.
#include <set>
#include <unordered_set>

#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.ResourceManager.h"

namespace vl {

namespace {

// The page object the map already made for the source page, inserted at the index when needed.
TPdfObjPageAttributes* CopyMappedTarget(TPdfDocument& ADestination, int32_t ANumber, int32_t AIndex) {
  // The map only gives an object number, so the copy is looked up in the destination. A page
  // object is returned where it already stands, and AIndex is not used for it. A plain dictionary
  // of type Page is turned into a page object and inserted. Anything else gives nothing, which
  // makes CopyPageTo fail.
  TPdfObjectManager* manager = ADestination.GetPdfObjectManager();
  auto ref = TPdfReference::CreateReference(ANumber, nullptr, manager, 0);
  TPdfBaseObject* mapped = ref->GetAsObject();
  if (auto* page = dynamic_cast<TPdfObjPageAttributes*>(mapped)) return page;
  auto* dict = AsDictionary(mapped);
  if (!dict || dict->GetType() != u"Page") return nullptr;
  auto page = std::make_unique<TPdfObjPageAttributes>(manager, ADestination.GetPdfFontManager());
  page->Assign(dict, false);
  // The plain pointer is taken before release, because the object manager takes the page over and
  // the page tree is then given the same object.
  TPdfObjPageAttributes* stored = page.get();
  manager->AddObject(page.release());
  ADestination.InsertExistingPage(AIndex, stored);
  return stored;
}

// Outline items below this depth are not copied.
constexpr int32_t MaxCopiedOutlineDepth = 256;

TPdfReference* CopyReferenceOf(TPdfBaseObject* AObject) {
  return ObjectAs<TPdfReference>(AObject, TPdfObjectType::otReference);
}

// Copies outline items whose destinations lie on copied pages, each item once.
class TOutlineCopier {
 public:
  // The map is held by reference and must outlive the copier. It goes in with the page numbers,
  // source to destination, and comes out with the copied outline items added.
  TOutlineCopier(TPdfObjectManager* ADestination, std::map<int32_t, int32_t>& APageMap)
      : FDestination(ADestination), FMap(APageMap) {}

  // Count is the value for the copy's Count entry: the number of visible descendants, negative
  // when the item is closed and zero when no child was copied.
  struct TCopy {
    std::unique_ptr<TPdfReference> Reference;
    int32_t Count = 0;
  };

  // Nothing when the item does not qualify.
  bool CopyItem(TPdfReference* AItem, TPdfReference* AParent, TCopy& ACopy, int32_t ADepth) {
    // The visited set holds source object numbers, so an item reached again through a damaged
    // First or Next link is refused instead of being followed forever. The root counts as depth 0.
    if (!AItem || ADepth > MaxCopiedOutlineDepth || !FVisited.insert(AItem->GetObjectID()).second) return false;
    TPdfDictionary* item = AsDictionary(Resolved(AItem));
    if (!item) return false;
    std::unique_ptr<TPdfArray> destination;
    // A missing parent marks the outline root, which needs no destination. Any other item must
    // have a Dest array leading to a copied page. If it does not, its whole branch is left out,
    // even children whose own pages were copied, because CopyChildren is not reached.
    if (AParent && !(destination = CopiedDestination(item->LookupArray(u"Dest")))) return false;
    TPdfDictionary* copy = nullptr;
    // An item already in the map keeps its existing copy with the title and destination that has.
    // Only its children, Parent and Count are set again below.
    if (auto mapped = FMap.find(AItem->GetObjectID()); mapped != FMap.end()) {
      ACopy.Reference = TPdfReference::CreateReference(mapped->second, nullptr, FDestination, 0);
      if (!(copy = AsDictionary(ACopy.Reference->GetAsObject()))) return false;
    } else {
      copy = new TPdfDictionary();
      if (AParent) {
        copy->AddUnicodeString(u"Title", item->LookupUnicodeStringDef(u"Title", u""));
        if (int32_t flags = 0; item->LookupInteger(u"F", flags)) copy->AddInteger(u"F", flags);
        if (TPdfArray* colour = item->LookupArray(u"C")) copy->Add(u"C", colour->Clone());
        copy->Add(u"Dest", std::move(destination));
      }
      // The copy becomes an indirect object before its children are handled, since each child
      // stores a reference to it as Parent.
      ACopy.Reference = FDestination->AddObjectRef(copy);
      FMap[AItem->GetObjectID()] = ACopy.Reference->GetObjectID();
    }
    CopyChildren(*item, *copy, ACopy, ADepth);
    // CopyChildren leaves a positive total. An item closed in the source stays closed: with a
    // source Count of -5 and two copied leaf children, the total 2 becomes -2.
    if (item->LookupIntegerDef(u"Count", 0) < 0) ACopy.Count = -ACopy.Count;
    if (AParent) copy->Add(u"Parent", AParent->Clone());
    if (ACopy.Count != 0) copy->AddInteger(u"Count", ACopy.Count);
    copy->SetModified(true);
    return true;
  }

 private:
  // The destination with its page replaced by the copied page; nothing for a page not copied.
  std::unique_ptr<TPdfArray> CopiedDestination(TPdfArray* ADestination) {
    // Only an array that starts with a page reference qualifies; a missing or empty one gives
    // nothing. With 12 mapped to 40, [12 0 R /XYZ 0 700 0] becomes [40 0 R /XYZ 0 700 0].
    TPdfReference* page = ADestination && ADestination->GetCount() > 0 ? CopyReferenceOf(ADestination->GetItem(0)) : nullptr;
    auto mapped = page ? FMap.find(page->GetObjectID()) : FMap.end();
    if (mapped == FMap.end()) return nullptr;
    auto copy = std::make_unique<TPdfArray>();
    copy->Add(TPdfReference::CreateReference(mapped->second, nullptr, FDestination, 0));
    for (int32_t i = 1; i < ADestination->GetCount(); ++i) copy->Add(ADestination->GetItem(i)->Clone());
    return copy;
  }

  // Works in two passes: first the source siblings are walked and copied, then the copies are
  // linked to one another. Links cannot be set during the walk, because it is not yet known which
  // later siblings qualify.
  void CopyChildren(TPdfDictionary& AItem, TPdfDictionary& ACopyDict, TCopy& ACopy, int32_t ADepth) {
    std::vector<std::unique_ptr<TPdfReference>> children;
    std::unordered_set<const TPdfBaseObject*> walked;
    for (TPdfReference* child = CopyReferenceOf(AItem.Lookup(u"First")); child;) {
      TPdfDictionary* dictionary = AsDictionary(Resolved(child));
      // CopyItem refuses a repeated item but would not end this loop, so a Next chain that runs in
      // a ring is stopped here.
      if (!dictionary || !walked.insert(dictionary).second) break;
      TCopy copied;
      if (CopyItem(child, ACopy.Reference.get(), copied, ADepth + 1)) {
        // An open child adds itself and its visible descendants, a closed one only itself.
        // Children with counts 2, 0 and -3 give 3 + 1 + 1 = 5.
        ACopy.Count += 1 + std::max(0, copied.Count);
        children.push_back(std::move(copied.Reference));
      }
      // The next sibling is read from the source item, so the walk goes on past a child that was
      // not copied.
      child = CopyReferenceOf(dictionary->Lookup(u"Next"));
    }
    // Neighbours are the copied ones: if the source has A, B and C and B was left out, A and C
    // point at each other.
    for (size_t i = 0; i < children.size(); ++i) {
      TPdfDictionary* copied = AsDictionary(children[i]->GetAsObject());
      if (i > 0) copied->Add(u"Prev", children[i - 1]->Clone());
      if (i + 1 < children.size()) copied->Add(u"Next", children[i + 1]->Clone());
    }
    if (children.empty()) return;
    ACopyDict.Add(u"First", children.front()->Clone());
    ACopyDict.Add(u"Last", children.back()->Clone());
  }

  TPdfObjectManager* FDestination;
  std::map<int32_t, int32_t>& FMap;
  std::set<int32_t> FVisited;
};

// The annotation's dictionary without the links into its page and form, or nothing.
std::unique_ptr<TPdfBaseObject> DetachedAnnotation(TPdfBaseObject* AAnnotation, bool AWithAction) {
  // The entries are removed from a clone, so the source annotation stays as it is. They must go
  // before any deep copy, which would follow these references and bring in the page, the parent
  // field or other annotations.
  TPdfDictionary* annotation = AsDictionary(Resolved(AAnnotation));
  if (!annotation) return nullptr;
  std::unique_ptr<TPdfBaseObject> clone = annotation->Clone();
  auto* dictionary = static_cast<TPdfDictionary*>(clone.get());
  for (const char16_t* key : {u"P", u"Popup", u"IRT", u"Parent"}) dictionary->DeleteKey(key);
  if (!AWithAction) dictionary->DeleteKey(u"A");
  return clone;
}

// The annotation joins the page's list; its identifier, or the invalid one.
TPdfObjectID AddCopiedAnnotation(TPdfObjPageAttributes& APage, std::unique_ptr<TPdfBaseObject> ACopy) {
  // The copy may be the dictionary itself or a reference to an indirect one; both are resolved to
  // the dictionary the page needs.
  TPdfDictionary* copy = AsDictionary(Resolved(ACopy.get()));
  if (!copy || !APage.GetAnnotations()->AddAnnotationDict(copy)) return TPdfObjectID::InvalidID();
  // Ownership is given up only if the dictionary itself was passed on. A reference is freed here,
  // while the dictionary it names stays with the object manager. After a refusal nothing is
  // released and the copy is freed.
  if (copy == ACopy.get()) ACopy.release();
  return copy->GetID();
}

}  // namespace

TPdfObjPageAttributes* TPdfDocument::CopyPageTo(TPdfObjPageAttributes* ASourcePage, TPdfDocument* ADestination,
                                                std::map<int32_t, int32_t>& AMap, int32_t ADestIndex) {
  if (!ASourcePage || !ADestination) return nullptr;
  TPdfObjPageAttributes* target = nullptr;
  // A source page already in the map has its existing target filled again rather than a second
  // page inserted.
  if (auto mapped = AMap.find(ASourcePage->GetObjectID()); mapped != AMap.end()) {
    target = CopyMappedTarget(*ADestination, mapped->second, ADestIndex);
    if (!target) return nullptr;
  } else {
    target = ADestination->GetPages()->InsertPage(ADestIndex);
    // The page is entered in the map before its parts are copied, so that references back to it,
    // such as the P entry of an annotation, lead to the new page and do not copy the old one
    // again.
    AMap[ASourcePage->GetObjectID()] = target->GetObjectID();
  }
  TPdfObjectManager* destination = ADestination->GetPdfObjectManager();
  // Every part goes through the caller's map, so a font or image used by several pages is copied
  // with the first and only referred to by the others.
  auto copy = [&](TPdfBaseObject* AObject) { return FPdfObjectManager->CopyObjects(AObject, destination, AMap); };
  // The size is a placeholder that the source's media box replaces just below.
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
  // Must follow the adding of Resources, from which the page's resource object is set up.
  target->InitResources();
  // The resource object mirrors what is stored, so the page keeps referring to the shared copy.
  target->GetResources()->SetModified(false);
  for (int32_t i = 0; i < ASourcePage->GetAnnotations()->GetCount(); ++i) {
    std::unique_ptr<TPdfBaseObject> annotation = copy(ASourcePage->GetAnnotations()->GetAnnotationDict(i));
    // The page takes the annotation over only when it accepts it; otherwise the pointer still owns
    // the copy and frees it.
    if (AsDictionary(annotation.get()) && target->GetAnnotations()->AddAnnotationDict(annotation.get()))
      annotation.release();
  }
  if (TPdfBaseObject* contents = ASourcePage->Lookup(u"Contents")) {
    std::unique_ptr<TPdfBaseObject> copied = copy(contents);
    // Earlier content of the target goes first, so that the copied Contents entry is the only one.
    // A source page without Contents skips this step.
    target->ClearContent();
    target->Add(u"Contents", std::move(copied));
  }
  if (TPdfBaseObject* thumb = ASourcePage->Lookup(u"Thumb")) target->Add(u"Thumb", copy(thumb));
  // None of these entries is copied above, but a target that began as a mapped dictionary can
  // already carry them.
  for (const char16_t* key : {u"AA", u"Names", u"OpenAction"}) target->DeleteKey(key);
  target->SetModified(true);
  return target;
}

bool TPdfDocument::AppendPagesTo(TPdfDocument* ADestination, const std::vector<int32_t>& APageIndices) {
  if (!ADestination) return false;
  // One map serves the whole call, so pages appended together share their resources. A second call
  // starts anew and copies them again.
  std::map<int32_t, int32_t> map;
  // After the destination's last page, so that appended pages follow all of its own.
  const int32_t base = ADestination->GetPageCount();
  // The position follows the place in the list, not the source index: with 5 pages in the
  // destination and the indices 2 and 0, page 2 lands at index 5 and page 0 at 6.
  for (size_t i = 0; i < APageIndices.size(); ++i) {
    const int32_t index = APageIndices[i];
    if (index < 0 || index >= GetPageCount()) return false;
    if (!CopyPageTo(FPageTree->GetPageAttributes(index), ADestination, map, base + static_cast<int32_t>(i)))
      return false;
  }
  return true;
}

// The pages must be copied first with the same map, since items are kept by looking up their pages
// in it. The source outline is copied under a temporary root, whose top items are then chained
// behind this document's own.
bool TPdfDocument::AppendOutline(TPdfDocument* ASourceDocument, std::map<int32_t, int32_t>& APageMap) {
  TPdfCatalog* source = ASourceDocument ? ASourceDocument->GetCatalog() : nullptr;
  TPdfReference* sourceRoot = source ? CopyReferenceOf(source->Lookup(u"Outlines")) : nullptr;
  TPdfDictionary* sourceOutlines = sourceRoot ? AsDictionary(Resolved(sourceRoot)) : nullptr;
  if (!sourceOutlines || !sourceOutlines->LookupReference(u"First") || !sourceOutlines->LookupReference(u"Last"))
    return false;
  TOutlineCopier copier(FPdfObjectManager.get(), APageMap);
  TOutlineCopier::TCopy copied;
  if (!copier.CopyItem(sourceRoot, nullptr, copied, 0)) return false;
  TPdfDictionary* copiedRoot = AsDictionary(copied.Reference->GetAsObject());
  TPdfReference* copiedFirst = copiedRoot->LookupReference(u"First");
  TPdfReference* copiedLast = copiedRoot->LookupReference(u"Last");
  // The copied root has no First or Last when no item led to a copied page, and this document's
  // outline is then left unchanged.
  if (!copiedFirst || !copiedLast || !AsDictionary(Resolved(copiedFirst))) return false;

  const bool hadOutlines = FCatalog->LookupDictionary(u"Outlines") != nullptr;
  // Items name their parent by reference, so an outline stored directly in the catalog cannot take
  // new ones.
  if (hadOutlines && !CopyReferenceOf(FCatalog->Lookup(u"Outlines"))) return false;
  std::unique_ptr<TPdfReference> root =
      hadOutlines ? std::unique_ptr<TPdfReference>(static_cast<TPdfReference*>(FCatalog->Lookup(u"Outlines")->Clone().release()))
                  : FPdfObjectManager->AddObjectRef(new TPdfDictionary());
  TPdfDictionary* outlines = AsDictionary(root->GetAsObject());
  // Joins the old last item and the first copied one in both directions. This has to happen while
  // Last still names the old item, as it is replaced further down.
  if (TPdfDictionary* last = outlines->LookupDictionary(u"Last")) {
    last->Add(u"Next", copiedFirst->Clone());
    last->SetModified(true);
    AsDictionary(Resolved(copiedFirst))->Add(u"Prev", outlines->Lookup(u"Last")->Clone());
  }
  // Only the top level is given a new parent; deeper items already refer to their own copied
  // parents. The set ends the walk if the chain runs in a ring.
  std::unordered_set<const TPdfBaseObject*> walked;
  for (TPdfDictionary* item = AsDictionary(Resolved(copiedFirst)); item && walked.insert(item).second;
       item = item->LookupDictionary(u"Next"))
    item->Add(u"Parent", root->Clone());
  if (!outlines->LookupDictionary(u"First")) outlines->Add(u"First", copiedFirst->Clone());
  outlines->Add(u"Last", copiedLast->Clone());
  // The root counts the visible items it gained, so that readers see them.
  outlines->AddInteger(u"Count", std::max(0, outlines->LookupIntegerDef(u"Count", 0)) + std::max(0, copied.Count));
  outlines->SetModified(true);
  if (!hadOutlines) FCatalog->Add(u"Outlines", std::move(root));
  FCatalog->SetModified(true);
  // The catalog's outline model is set up again, because its dictionaries were changed directly.
  FCatalog->GetOutlines()->Initialize(FCatalog->Lookup(u"Outlines"));
  return true;
}

bool TPdfDocument::AppendAcroForm(TPdfDocument* ASourceDocument, std::map<int32_t, int32_t>& AMap) {
  TPdfDictionary* form = ASourceDocument ? ASourceDocument->GetCatalog()->GetAcroForm() : nullptr;
  if (!form || FCatalog->GetAcroForm()) return false;
  // Passing the map used for the pages makes the form's fields refer to the widgets copied with
  // those pages instead of to second copies.
  std::unique_ptr<TPdfBaseObject> copy =
      ASourceDocument->GetPdfObjectManager()->CopyObjects(form, FPdfObjectManager.get(), AMap);
  if (!AsDictionary(copy.get())) return false;
  FCatalog->Add(u"AcroForm", FPdfObjectManager->AddObjectRef(copy.release()));
  FCatalog->SetModified(true);
  return true;
}

std::unique_ptr<TPdfBaseObject> TPdfDocument::ClonePdfObject(TPdfBaseObject* AObject) {
  if (!AObject) return nullptr;
  // The map lasts for one call, so cloning the same object twice gives two independent sets of
  // indirect objects.
  std::map<int32_t, int32_t> map;
  return FPdfObjectManager->CopyObjects(AObject, FPdfObjectManager.get(), map);
}

TPdfObjectID TPdfDocument::ImportAnnotation(int32_t APageIndex, const TPdfObjectID& AObjectID,
                                            TPdfDocument* ASourceDocument) {
  if (!ASourceDocument || APageIndex < 0 || APageIndex >= GetPageCount()) return TPdfObjectID::InvalidID();
  // The annotation comes over without its action, unlike in InsertOrCopyAnnotation, which stays
  // within one document and keeps it.
  std::unique_ptr<TPdfBaseObject> clone =
      DetachedAnnotation(ASourceDocument->GetPdfObjectManager()->GetObjectByID(AObjectID), false);
  if (!clone) return TPdfObjectID::InvalidID();
  std::map<int32_t, int32_t> map;
  return AddCopiedAnnotation(*FPageTree->GetPageAttributes(APageIndex),
                             ASourceDocument->GetPdfObjectManager()->CopyObjects(clone.get(), FPdfObjectManager.get(), map));
}

TPdfObjectID TPdfDocument::InsertOrCopyAnnotation(int32_t APageIndex, const TPdfObjectID& AObjectID) {
  if (APageIndex < 0 || APageIndex >= GetPageCount()) return TPdfObjectID::InvalidID();
  TPdfDictionary* annotation = AsDictionary(Resolved(FPdfObjectManager->GetObjectByID(AObjectID)));
  if (!annotation) return TPdfObjectID::InvalidID();
  TPdfObjPageAttributes& page = *FPageTree->GetPageAttributes(APageIndex);
  // Without a form model no field of the same name is known, so only a widget the page shows already is copied.
  if (annotation->LookupNameDef(u"Subtype", u"") == u"Widget" && !page.GetAnnotations()->GetAnnotationDict(AObjectID))
    return page.GetAnnotations()->AddAnnotationDict(annotation) ? annotation->GetID() : TPdfObjectID::InvalidID();
  std::unique_ptr<TPdfBaseObject> clone = DetachedAnnotation(annotation, true);
  return AddCopiedAnnotation(page, ClonePdfObject(clone.get()));
}

// ---- resources handed to a second document ------------------------------------------------------

TPdfDocument* TPdfDocument::CreateExportPdfFile() {
  // An earlier export document is destroyed here, so pointers to it must no longer be used.
  FExportDocument = std::make_unique<TPdfDocument>();
  FExportDocument->NewDocument();
  FExportDocument->NewPage(612, 792);
  FExportDocument->GetPages()->GetPageAttributes(0)->GetResources()->SetModified(true);
  return FExportDocument.get();
}

void TPdfDocument::ReleaseExportPdfFile() { FExportDocument.reset(); }

bool TPdfDocument::SaveExportFile(const UnicodeString& AFileName) {
  if (!FExportDocument) return false;
  // True only says that there was an export document to save; SaveToFile itself returns nothing.
  FExportDocument->SaveToFile(AFileName, {});
  return true;
}

TPdfDocument* TPdfDocument::CreateImportPdfFile(TPdfDocument* ADocument) {
  // Ends any earlier import first, which destroys a document created here and merely forgets one
  // that was passed in.
  ReleaseImportPdfFile();
  if (!ADocument) {
    FOwnedImportDocument = std::make_unique<TPdfDocument>();
    ADocument = FOwnedImportDocument.get();
  }
  FImportDocument = ADocument;
  return FImportDocument;
}

void TPdfDocument::ReleaseImportPdfFile() {
  FImportDocument = nullptr;
  FOwnedImportDocument.reset();
}

void TPdfDocument::LoadImportPdfFile(const UnicodeString& AFileName) {
  // Without an import document the call does nothing, so CreateImportPdfFile has to come first.
  if (FImportDocument) FImportDocument->LoadFromFile(AFileName);
}

UnicodeString TPdfDocument::ExportImageResource(int32_t AObjectID, int32_t AGenerationID) {
  return FExportDocument ? FPdfResourceManager->ExportImageResource(FExportDocument.get(), AObjectID, AGenerationID)
                         : UnicodeString();
}

UnicodeString TPdfDocument::ExportPatternResource(TPdfBaseObject* APatternObj) {
  return FExportDocument ? FPdfResourceManager->ExportPatternResource(FExportDocument.get(), APatternObj)
                         : UnicodeString();
}

UnicodeString TPdfDocument::ExportShadingResource(TPdfBaseObject* AShadingObj) {
  return FExportDocument ? FPdfResourceManager->ExportShadingResource(FExportDocument.get(), AShadingObj)
                         : UnicodeString();
}

bool TPdfDocument::ImportImageResource(const UnicodeString& AResourcename, int32_t& AImageObjectID,
                                       int32_t& AImageGenID) {
  // Without an import document both numbers keep the caller's values, so the answer must be
  // checked before they are used.
  return FImportDocument &&
         FPdfResourceManager->ImportImageResource(FImportDocument, AResourcename, AImageObjectID, AImageGenID);
}

bool TPdfDocument::ImportPatternResource(const UnicodeString& AResourcename, TPdfDictionary*& APatternObj) {
  // Cleared first, so that the caller gets a null pointer even when there is no import document
  // and the resource manager is not asked.
  APatternObj = nullptr;
  return FImportDocument && FPdfResourceManager->ImportPatternResource(FImportDocument, AResourcename, APatternObj);
}

bool TPdfDocument::ImportShadingResource(const UnicodeString& AResourcename, TPdfDictionary*& AShadingObj) {
  AShadingObj = nullptr;
  return FImportDocument && FPdfResourceManager->ImportShadingResource(FImportDocument, AResourcename, AShadingObj);
}

}  // namespace vl
