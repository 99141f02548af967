#pragma once
// The annotation list of one page over its "Annots" array: normalised on first use so that every
// entry refers to an indirect annotation dictionary; observers hear of additions and removals.
#include <cstdint>
#include <functional>
#include <memory>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Observer.h"

namespace vl {

class TPdfDocument;
class TPdfObjPageAttributes;

class IAnnotation {
 public:
  virtual ~IAnnotation() = default;
  virtual TPdfDictionary* GetAnnotationDict() = 0;
};

enum class TEventReason : uint8_t { Added, Removed };

class IAnnotations {
 public:
  using TObserverCallback = std::function<void(TEventReason Reason, const std::shared_ptr<IAnnotation>& Annotation)>;

  virtual ~IAnnotations() = default;
  virtual int32_t GetCount() = 0;
  virtual bool HasAnnotationDict(TPdfBaseObject* AObject) = 0;
  virtual bool HasAnnotationID(const TPdfObjectID& AID) = 0;
  virtual TPdfDictionary* GetAnnotationDict(int32_t AIndex) = 0;
  virtual TPdfDictionary* GetAnnotationDict(const TPdfObjectID& AID) = 0;
  virtual bool GetAnnotationID(int32_t AIndex, TPdfObjectID& AID) = 0;
  virtual bool AddAnnotationDict(TPdfBaseObject* AObject) = 0;
  virtual bool AddAnnotation(const std::shared_ptr<IAnnotation>& AAnnotation) = 0;
  virtual bool RemoveAnnotation(const std::shared_ptr<IAnnotation>& AAnnotation) = 0;
  virtual bool RemoveAnnotation(TPdfBaseObject* AObject) = 0;
  virtual bool RemoveAnnotation(int32_t AIndex) = 0;
  virtual bool RemoveAnnotation(const TPdfObjectID& AID) = 0;
  virtual bool ExchangeAnnotations(const TPdfObjectID& AFirst, const TPdfObjectID& ASecond) = 0;
  virtual void RemoveEmptyAnnotsArray() = 0;
  // A callback is known by its owner; registering the same owner twice keeps one entry.
  virtual void AddObserver(const void* AOwner, TObserverCallback ACallback) = 0;
  virtual void RemoveObserver(const void* AOwner) = 0;
};

class TPdfAnnotation : public IAnnotation {
 public:
  void SetDocument(TPdfDocument* ADocument) { FDocument = ADocument; }
  // Takes the dictionary of that object from the document's object store.
  void Initialize(const TPdfObjectID& AID);
  // Without a dictionary, a new empty one becomes an indirect object of the document.
  TPdfDictionary* GetAnnotationDict() override;

 private:
  TPdfDictionary* FAnnotationDict = nullptr;
  TPdfDocument* FDocument = nullptr;
};

class TPdfAnnotations : public IAnnotations {
 public:
  explicit TPdfAnnotations(TPdfObjPageAttributes* APage) : FPage(APage) {}

  int32_t GetCount() override;
  bool HasAnnotationDict(TPdfBaseObject* AObject) override;
  bool HasAnnotationID(const TPdfObjectID& AID) override;
  TPdfDictionary* GetAnnotationDict(int32_t AIndex) override;
  TPdfDictionary* GetAnnotationDict(const TPdfObjectID& AID) override;
  bool GetAnnotationID(int32_t AIndex, TPdfObjectID& AID) override;
  bool AddAnnotationDict(TPdfBaseObject* AObject) override;
  bool AddAnnotation(const std::shared_ptr<IAnnotation>& AAnnotation) override;
  bool RemoveAnnotation(const std::shared_ptr<IAnnotation>& AAnnotation) override;
  bool RemoveAnnotation(TPdfBaseObject* AObject) override;
  bool RemoveAnnotation(int32_t AIndex) override;
  bool RemoveAnnotation(const TPdfObjectID& AID) override;
  bool ExchangeAnnotations(const TPdfObjectID& AFirst, const TPdfObjectID& ASecond) override;
  void RemoveEmptyAnnotsArray() override;
  void AddObserver(const void* AOwner, TObserverCallback ACallback) override;
  void RemoveObserver(const void* AOwner) override;

 private:
  // The page's "Annots" array, normalised on first use; nothing when the page has none.
  TPdfArray* AnnotArray();
  TPdfArray* PageAnnots();
  void Normalize(TPdfArray& AArray);
  TPdfArray* CreateAnnotArray();
  bool IsValidIndex(int32_t AIndex);
  void Notify(TEventReason AReason, const TPdfObjectID& AID);

  TObserver<TEventReason, const std::shared_ptr<IAnnotation>&> FObservers;
  TPdfArray* FAnnotArray = nullptr;
  TPdfObjPageAttributes* FPage;
};

}  // namespace vl
