/*
 * Lets object code follow indirect references without a PDF file. A test stores objects by number
 * and hands out references bound to this store; resolving such a reference ends in
 * LoadIndirectObject, which counts the call and gives either the stored object or a clone,
 * depending on the load context. The map owns what was stored, so the store has to outlive the
 * pointers and references taken from it. Nearly all other overrides do nothing or return an empty
 * value, and a test that needs more derives from the class and overrides that method.
 */
#pragma once
// An object store for tests: indirect objects by number, resolved without a file.
#include <map>
#include <memory>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManager.h"

namespace vl::test {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

class TTestObjectManager : public TPdfObjectManager {
 public:
  // Stores the object under the number; returns it. A reference keeps its numbers: they name
  // its target.
  TPdfBaseObject* Put(int32_t object_id, std::unique_ptr<TPdfBaseObject> object) {
    // The object must not be null. Its generation is set to 0, the one generation this store gives
    // out.
    if (object->GetObjectType() != TPdfObjectType::otReference) object->SetID(object_id, 0);
    TPdfBaseObject* result = object.get();
    // Storing under a number already in use destroys the former object, so pointers to it from an
    // earlier Put or load become invalid. The result was taken beforehand because the move empties
    // the parameter.
    objects_[object_id] = std::move(object);
    return result;
  }
  // The number is not looked up here, so a reference may be made before its target is stored,
  // which allows cycles, or for a number that stays unknown. The store passes its own address so
  // that resolving comes back to it.
  std::unique_ptr<TPdfReference> Ref(int32_t object_id) {
    return TPdfReference::CreateReference(object_id, nullptr, this, 0);
  }
  // Counts calls of LoadIndirectObject, failed lookups and clones included, so a test can tell
  // whether an object was loaded again or kept.
  int loads = 0;

  // The caller owns what lcTempObject and lcStreamDictionary give.
  TPdfBaseObject* LoadIndirectObject(TPdfReference* IndirectObject, TLoadContext LoadContext,
                                     void* LoadContextObj) override {
    ++loads;
    // The number alone decides; the reference's generation is ignored. An unknown number gives
    // null, not an exception.
    auto found = objects_.find(IndirectObject->GetObjectID());
    if (found == objects_.end()) return nullptr;
    // These callers delete what they get. Handing them the stored object would have it deleted a
    // second time by the map, so they receive a clone.
    if (LoadContext == TLoadContext::lcTempObject || LoadContext == TLoadContext::lcStreamDictionary)
      return found->second->Clone().release();
    // Still owned by the map: repeated loads give the same pointer, and a change made through it
    // shows in later loads.
    return found->second.get();
  }

  // An empty pair of braces yields zero, false, null or an empty container, according to the
  // return type.
  int32_t GetUpdateCount() override { return {}; }
  TPdfDictTrailer* GetUpdate(int32_t Index) override { return {}; }
  int32_t GetLinearizedPageCount() override { return {}; }
  TStream* GetStream() override { return {}; }
  void RemoveIndirectObject(TPdfReference* AObjRef) override {}
  // The object is neither stored nor deleted, so its ownership does not pass to the store. Put is
  // the way to add one.
  void AddObject(TPdfBaseObject* PdfObject) override {}
  void AddTempObject(TPdfBaseObject* PdfObject) override {}
  std::unique_ptr<TPdfReference> AddObjectRef(TPdfBaseObject* PdfObject) override { return {}; }
  void ReplaceDirectObject(TPdfBaseObject* AOldObject, TPdfBaseObject* ANewObject) override {}
  void RemoveDirectObject(TPdfBaseObject* APdfObject) override {}
  std::unique_ptr<TPdfReference> FindObjectByReference(TPdfBaseObject* APdfObject) override { return {}; }
  void GetReferenceForIndirectObject(TPdfBaseObject* PdfObject, TPdfReference* PdfReference) override {}
  // Gives null even for numbers stored with Put; stored objects are reached through a reference.
  TPdfBaseObject* GetObjectByID(int32_t ObjectID, uint16_t GenerationID) override { return {}; }
  TPdfBaseObject* GetObjectByID(const TPdfObjectID& AObjectID) override { return {}; }
  TPdfBaseObject* GetObjectByID(int32_t ObjectID, uint16_t GenerationID, int32_t UpdateNumber) override { return {}; }
  TPdfBaseObject* GetObjectByID(int32_t ObjectID, uint16_t GenerationID, int32_t MaxUpdateNumber, int32_t& UpdateNumber) override { return {}; }
  int32_t GetDocumentRevision(TPdfBaseObject* APdfObject) override { return {}; }
  // Both output parameters stay as they were, so a caller needs to have set them beforehand.
  void GetPdfVersion(int32_t& MajorVersion, int32_t& MinorVersion) override {}
  void SetPdfVersion(int32_t AMajorVersion, int32_t AMinorVersion) override {}
  TBytes GetFileID() override { return {}; }
  void CreateNewFileID() override {}
  bool OpenDocument(const UnicodeString& AURI, bool AReadOnly) override { return {}; }
  bool OpenDocument(const UnicodeString& AURI, const TPdfUserAccessPrivileges& ARequiredPermissions, TPasswordHandler* APasswordHandler, bool AReadOnly) override { return {}; }
  bool OpenDocument(TStream* AStream, const TPdfUserAccessPrivileges& ARequiredPermissions, TPasswordHandler* APasswordHandler) override { return {}; }
  bool IsOpen() override { return {}; }
  bool IsModified() override { return {}; }
  // Returns the inherited flag instead of a fixed value, so a test can choose the answer by
  // setting it.
  bool IsRepaired() override { return FIsRepaired; }
  bool IsLinearized() override { return {}; }
  bool HasStructTreeRoot() override { return {}; }
  void CloseDocument() override {}
  void NewDocument() override {}
  void NewFDFDocument() override {}
  void LoadDocument(const UnicodeString& AFilename) override {}
  void LoadDocument(const UnicodeString& AFilename, const TPdfUserAccessPrivileges& ARequiredPermissions, TPasswordHandler* APasswordHandler) override {}
  bool SaveDocument(TStream* AStream, TPdfSaveContext* ASaveContext) override { return {}; }
  bool SaveDocumentLinearized(TStream* AStream, TPdfSaveContext* ASaveContext) override { return {}; }
  bool SaveFDFDocument(TStream* AStream, TPdfSaveContext* ASaveContext) override { return {}; }
  bool SaveUpdate(TStream* AStream, TPdfSaveContext* ASaveContext) override { return {}; }
  void InvalidateLastUpdate() override {}
  void AddSecurity(TSecurityParams* ASecurityParams, TPasswordHandler* APasswordHandler) override {}
  void GetSecurityParams(TSecurityParams* ASecurityParams) override {}
  void DecryptDocument() override {}
  std::unique_ptr<TPdfBaseObject> CopyObjects(TPdfBaseObject* AObject, TPdfObjectManager* ADstObjectManager, std::map<int32_t, int32_t>& AVisitedRefs) override { return {}; }
  TPdfDictionary* GetRootObject() override { return {}; }
  TPdfReference* GetRootReference() override { return {}; }
  TPdfDictionary* GetInfoObject(bool Decrypted) override { return {}; }
  TPdfBaseObject* GetPageTreeRoot() override { return {}; }
  std::vector<TPdfObjectID> GetObjectIDs() override { return {}; }
  TPdfReference* GetPagesReference() override { return {}; }
  void InvalidatePagesReference() override {}
  void SetDocumentInfo(TPdfDictionary* AInfoDict) override {}
  void SetCatalog(TPdfDictionary* ANewCatalog) override {}
  void SetProgress(std::shared_ptr<IPdfProgress> Progress) override {}
  RawByteString ComputeHashForByteRanges(const TByteRanges& ByteRanges, const RawByteString& HashAlgorithmOID) override { return {}; }
  int64_t GetDocumentSize() override { return {}; }
  TEncryptionMethod GetBestEncryptionMethod() override { return {}; }
  RawByteString ComputeObjectDigest(TPdfHashAlgorithm AAlgorithm, TPdfTransformMethod ATransformMethod, TPdfTransformParams* ATransformParams, TLoadContext ALoadContext) override { return {}; }
  bool Authenticate(TAuthentificationMode AAuthMode) override { return {}; }
  bool AuthenticateWithPermissions(TAuthentificationMode AAuthMode, const TPdfUserAccessPrivileges& ARequiredPermissions) override { return {}; }
  void SetFileName(const UnicodeString& Value) override {}
  void SetFontManager(std::shared_ptr<IFontManager> PdfFontManager) override {}

 private:
  std::map<int32_t, std::unique_ptr<TPdfBaseObject>> objects_;
};

#pragma GCC diagnostic pop

}  // namespace vl::test
