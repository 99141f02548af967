/*
 * Reads and edits the annotation list of a page and reports changes to observers. TPdfAnnotations
 * keeps a borrowed pointer to the page's array; its read methods reach it through AnnotArray,
 * which fetches and normalises it on first use. Edits change that array in place and mark it as
 * modified. Notify wraps the object with the given ID in a TPdfAnnotation handle, which borrows
 * its dictionary from the document's object manager.
 */
#include "pdf/core/PDF.Annotations.h"

#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Page.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// An entry whose object cannot be read resolves to nothing.
TPdfDictionary* ResolvedDictionary(TPdfBaseObject* entry) {
  try {
    return AsDictionary(entry->GetAsObject());
  } catch (const Exception&) {
    return nullptr;
  }
}

}  // namespace

// ---- annotation handle -----------------------------------------------------------------------

void TPdfAnnotation::Initialize(const TPdfObjectID& AID) {
  if (!FDocument || !FDocument->GetPdfObjectManager()) return;
  TPdfBaseObject* object = FDocument->GetPdfObjectManager()->GetObjectByID(AID);
  // An object that is missing or not a dictionary leaves FAnnotationDict as it was; if that is
  // null, GetAnnotationDict will make a new dictionary later.
  if (TPdfDictionary* dictionary = AsDictionary(object ? object->GetAsObject() : nullptr))
    FAnnotationDict = dictionary;
}

TPdfDictionary* TPdfAnnotation::GetAnnotationDict() {
  if (!FAnnotationDict && FDocument && FDocument->GetPdfObjectManager()) {
    auto dictionary = std::make_unique<TPdfDictionary>();
    // The pointer is kept before release empties the unique pointer. From then on the object
    // manager owns the dictionary and the handle only borrows it. Without a document or manager
    // the result stays null.
    FAnnotationDict = dictionary.get();
    FDocument->GetPdfObjectManager()->AddObjectRef(dictionary.release());
  }
  return FAnnotationDict;
}

// ---- annotation list -------------------------------------------------------------------------

// An "Annots" entry that cannot be read counts as none.
TPdfArray* TPdfAnnotations::PageAnnots() {
  try {
    return FPage->LookupArray(u"Annots");
  } catch (const Exception&) {
    return nullptr;
  }
}

// Only a found array is cached. While the page has none, each call asks the page again, so an
// array added later is still picked up.
TPdfArray* TPdfAnnotations::AnnotArray() {
  if (!FAnnotArray) {
    FAnnotArray = PageAnnots();
    if (FAnnotArray) Normalize(*FAnnotArray);
  }
  return FAnnotArray;
}

// Every entry becomes a reference to an indirect annotation dictionary.
void TPdfAnnotations::Normalize(TPdfArray& AArray) {
  TPdfObjectManager* manager = FPage->GetPdfObjectManager();
  // The loop runs backwards so that a deletion does not shift entries still to be visited. With a
  // reference to a dictionary, a direct dictionary and a number, the number is deleted first, the
  // direct dictionary is replaced by a reference, and the first entry stays.
  for (int32_t i = AArray.GetCount() - 1; i >= 0; --i) {
    TPdfBaseObject* entry = AArray.GetItem(i);
    if (!entry) continue;
    TPdfDictionary* dictionary = ResolvedDictionary(entry);
    if (!dictionary) {
      AArray.Delete(i);
      AArray.SetModified(true);
    } else if (entry == dictionary && manager) {
      // Entry and resolved dictionary are the same object only when the dictionary lies directly
      // in the array. It is cloned before the deletion because the array owns the original, and
      // the reference then takes the same index to keep the order. Without a manager such an entry
      // stays direct.
      std::unique_ptr<TPdfReference> reference = manager->AddObjectRef(dictionary->Clone().release());
      AArray.Delete(i);
      AArray.Insert(i, std::move(reference));
      AArray.SetModified(true);
    }
  }
}

// A true result also means that FAnnotArray has been loaded, which is why callers use that field
// directly after this check.
bool TPdfAnnotations::IsValidIndex(int32_t AIndex) {
  TPdfArray* array = AnnotArray();
  return array && AIndex >= 0 && AIndex < array->GetCount();
}

int32_t TPdfAnnotations::GetCount() {
  TPdfArray* array = AnnotArray();
  return array ? array->GetCount() : 0;
}

bool TPdfAnnotations::HasAnnotationDict(TPdfBaseObject* AObject) {
  TPdfArray* array = AnnotArray();
  return array && AObject && array->IndexOfObject(AObject) >= 0;
}

bool TPdfAnnotations::HasAnnotationID(const TPdfObjectID& AID) {
  TPdfArray* array = AnnotArray();
  return array && array->GetIndexOfIndirectObject(AID) >= 0;
}

TPdfDictionary* TPdfAnnotations::GetAnnotationDict(int32_t AIndex) {
  return IsValidIndex(AIndex) ? AsDictionary(FAnnotArray->GetResolvedItem(AIndex)) : nullptr;
}

TPdfDictionary* TPdfAnnotations::GetAnnotationDict(const TPdfObjectID& AID) {
  for (int32_t i = 0; i < GetCount(); ++i) {
    TPdfDictionary* dictionary = GetAnnotationDict(i);
    if (dictionary && dictionary->GetID() == AID) return dictionary;
  }
  return nullptr;
}

bool TPdfAnnotations::GetAnnotationID(int32_t AIndex, TPdfObjectID& AID) {
  // The ID is made invalid first, so a failed call does not leave the caller with an old one. An
  // entry that is not a reference also gives false.
  AID = TPdfObjectID::InvalidID();
  if (!IsValidIndex(AIndex)) return false;
  TPdfReference* reference = FAnnotArray->GetReferenceValue(AIndex);
  if (reference) AID = reference->GetID();
  return reference != nullptr;
}

// The array becomes an indirect object owned by the manager and the page receives only a
// reference, so the raw pointer is saved before release. Without a manager nothing is created.
TPdfArray* TPdfAnnotations::CreateAnnotArray() {
  TPdfObjectManager* manager = FPage->GetPdfObjectManager();
  if (!manager) return nullptr;
  auto array = std::make_unique<TPdfArray>();
  TPdfArray* stored = array.get();
  FPage->Add(u"Annots", manager->AddObjectRef(array.release()));
  FPage->SetModified(true);
  return stored;
}

bool TPdfAnnotations::AddAnnotationDict(TPdfBaseObject* AObject) {
  if (!FAnnotArray) FAnnotArray = PageAnnots();
  if (!FAnnotArray) FAnnotArray = CreateAnnotArray();
  if (!AObject || !FAnnotArray) return false;
  TPdfObjectManager* manager = FPage->GetPdfObjectManager();
  // A positive object number means the object is already indirect, so a new reference to it
  // suffices. An ID already in the list is refused, which prevents duplicates.
  if (AObject->GetObjectID() > 0) {
    if (FAnnotArray->GetIndexOfIndirectObject(AObject->GetID()) >= 0) return false;
    FAnnotArray->Add(TPdfReference::CreateReference(AObject->GetID(), AObject, manager));
  } else {
    // A direct object is handed over to the object manager here. After success the caller must not
    // free it; after a false result it still belongs to the caller.
    if (FAnnotArray->IndexOfObject(AObject) >= 0 || !manager) return false;
    FAnnotArray->Add(manager->AddObjectRef(AObject));
  }
  FAnnotArray->SetModified(true);
  // The notice comes last because a direct object has its ID only once the manager has taken it,
  // and the observers' handle is looked up by that ID.
  Notify(TEventReason::Added, AObject->GetID());
  return true;
}

bool TPdfAnnotations::AddAnnotation(const std::shared_ptr<IAnnotation>& AAnnotation) {
  return AAnnotation && AddAnnotationDict(AAnnotation->GetAnnotationDict());
}

bool TPdfAnnotations::RemoveAnnotation(const std::shared_ptr<IAnnotation>& AAnnotation) {
  TPdfDictionary* dictionary = AAnnotation ? AAnnotation->GetAnnotationDict() : nullptr;
  return dictionary && RemoveAnnotation(dictionary->GetID());
}

// Both sides are compared as resolved objects, so the caller may pass either the dictionary or a
// reference to it. Only the first match is removed.
bool TPdfAnnotations::RemoveAnnotation(TPdfBaseObject* AObject) {
  TPdfBaseObject* target = AObject ? AObject->GetAsObject() : nullptr;
  if (!target) return false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetAnnotationDict(i) != target) continue;
    // Observers are told before the deletion, while the entry is still in the list.
    Notify(TEventReason::Removed, target->GetID());
    FAnnotArray->Delete(i);
    FAnnotArray->SetModified(true);
    return true;
  }
  return false;
}

bool TPdfAnnotations::RemoveAnnotation(int32_t AIndex) {
  if (!IsValidIndex(AIndex)) return false;
  // An entry that no longer resolves to a dictionary has no ID to report, so it is deleted without
  // a notice.
  if (TPdfDictionary* dictionary = GetAnnotationDict(AIndex)) Notify(TEventReason::Removed, dictionary->GetID());
  FAnnotArray->Delete(AIndex);
  FAnnotArray->SetModified(true);
  return true;
}

bool TPdfAnnotations::RemoveAnnotation(const TPdfObjectID& AID) {
  TPdfArray* array = AnnotArray();
  const bool removed = array && array->RemoveIndirectObject(AID);
  Notify(TEventReason::Removed, AID);
  return removed;
}

// Both positions are sought in one backward pass and swapped as soon as both are known. For IDs 7,
// 8, 9 and a swap of 7 with 9, second becomes 2, first becomes 0, and the order ends as 9, 8, 7.
// If either is missing, nothing changes. Observers are not told, since nothing is added or
// removed.
bool TPdfAnnotations::ExchangeAnnotations(const TPdfObjectID& AFirst, const TPdfObjectID& ASecond) {
  int32_t first = -1;
  int32_t second = -1;
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    TPdfDictionary* dictionary = GetAnnotationDict(i);
    if (!dictionary) continue;
    if (first < 0 && dictionary->GetID() == AFirst) first = i;
    else if (second < 0 && dictionary->GetID() == ASecond) second = i;
    if (first >= 0 && second >= 0) {
      FAnnotArray->Exchange(first, second);
      FAnnotArray->SetModified(true);
      return true;
    }
  }
  return false;
}

void TPdfAnnotations::RemoveEmptyAnnotsArray() {
  TPdfArray* array = AnnotArray();
  if (!array || array->GetCount() != 0) return;
  // The cached pointer is dropped along with the key, as it would otherwise refer to an array the
  // page no longer has. The next access asks the page again.
  FAnnotArray = nullptr;
  FPage->DeleteKey(u"Annots");
  FPage->SetModified(true);
}

void TPdfAnnotations::AddObserver(const void* AOwner, TObserverCallback ACallback) {
  FObservers.Add(AOwner, std::move(ACallback));
}

void TPdfAnnotations::RemoveObserver(const void* AOwner) { FObservers.Remove(AOwner); }

void TPdfAnnotations::Notify(TEventReason AReason, const TPdfObjectID& AID) {
  // Without observers the handle and its object lookup are skipped.
  if (FObservers.Count() == 0) return;
  auto annotation = std::make_shared<TPdfAnnotation>();
  annotation->SetDocument(FPage->GetPdfDocument());
  annotation->Initialize(AID);
  FObservers.Notify(AReason, annotation);
}

}  // namespace vl
