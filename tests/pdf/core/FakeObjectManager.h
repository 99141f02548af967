/*
 * Gives tests an object manager whose lookups go to a store they fill themselves. References
 * created through AddObjectRef are registered in Entries, and LoadIndirectObject later finds
 * objects there by object and generation number. GetStream hands out whatever the test placed in
 * Stream. The remaining overrides satisfy the interface with null, zero, false or empty results,
 * or do nothing. A test therefore has to set Entries before it adds a reference, and code under
 * test sees a manager that reports itself as not open, not modified and without updates.
 */
#pragma once
// A stand-in object manager for the tests of this folder: objects resolve from a given entry store.
#include "PDF.ObjectManager.h"
#include "PDF.Objects.h"
#include "PDF.XRefEntries.h"
#include "platform/KV_Classes.h"

namespace vl::test {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Unused parameters keep their names so the signatures can be compared with the interface, which
// is why the warning is switched off around this class and restored after it. To give a test more
// behaviour, set the two public fields or derive from the class and override the method concerned.
class TFakeObjectManager : public TPdfObjectManager {
 public:
  // Borrowed from the test: nothing here deletes it, so it has to outlive the calls that resolve
  // references. Left at null, loading finds nothing, while AddObjectRef needs it set.
  TXRefEntries* Entries = nullptr;
  // Also borrowed, and handed back unchanged by GetStream; null unless a test sets it.
  TStream* Stream = nullptr;

  int32_t GetUpdateCount() override { return 0; }
  TPdfDictTrailer* GetUpdate(int32_t Index) override { return nullptr; }
  int32_t GetLinearizedPageCount() override { return 0; }
  TStream* GetStream() override { return Stream; }
  void RemoveIndirectObject(TPdfReference* AObjRef) override {}
  void AddObject(TPdfBaseObject* PdfObject) override {}
  void AddTempObject(TPdfBaseObject* PdfObject) override {}
  // Entries is used without a null check here, unlike in LoadIndirectObject, so the store has to
  // be assigned first. The reference that comes back belongs to the caller.
  std::unique_ptr<TPdfReference> AddObjectRef(TPdfBaseObject* PdfObject) override { return Entries->AddObjectRef(PdfObject, 1); }
  void ReplaceDirectObject(TPdfBaseObject* AOldObject, TPdfBaseObject* ANewObject) override {}
  void RemoveDirectObject(TPdfBaseObject* APdfObject) override {}
  // An empty pointer means no reference is known, even for an object that was just added through
  // AddObjectRef.
  std::unique_ptr<TPdfReference> FindObjectByReference(TPdfBaseObject* APdfObject) override { return nullptr; }
  void GetReferenceForIndirectObject(TPdfBaseObject* PdfObject, TPdfReference* PdfReference) override {}
  // The four lookups by number do not consult Entries; they return null even for objects the store
  // holds. A test that needs an object has to reach it through a reference, which ends in
  // LoadIndirectObject.
  TPdfBaseObject* GetObjectByID(int32_t ObjectID, uint16_t GenerationID) override { return nullptr; }
  TPdfBaseObject* GetObjectByID(const TPdfObjectID& AObjectID) override { return nullptr; }
  TPdfBaseObject* GetObjectByID(int32_t ObjectID, uint16_t GenerationID, int32_t UpdateNumber) override { return nullptr; }
  // UpdateNumber is left as the caller set it, so it carries no result.
  TPdfBaseObject* GetObjectByID(int32_t ObjectID, uint16_t GenerationID, int32_t MaxUpdateNumber, int32_t& UpdateNumber) override { return nullptr; }
  int32_t GetDocumentRevision(TPdfBaseObject* APdfObject) override { return 0; }
  void GetPdfVersion(int32_t& MajorVersion, int32_t& MinorVersion) override {}
  void SetPdfVersion(int32_t AMajorVersion, int32_t AMinorVersion) override {}
  TBytes GetFileID() override { return {}; }
  void CreateNewFileID() override {}
  bool OpenDocument(const UnicodeString& AURI, bool AReadOnly) override { return false; }
  bool OpenDocument(const UnicodeString& AURI, const TPdfUserAccessPrivileges& ARequiredPermissions, TPasswordHandler* APasswordHandler, bool AReadOnly) override { return false; }
  bool OpenDocument(TStream* AStream, const TPdfUserAccessPrivileges& ARequiredPermissions, TPasswordHandler* APasswordHandler) override { return false; }
  bool IsOpen() override { return false; }
  bool IsModified() override { return false; }
  bool IsRepaired() override { return false; }
  bool IsLinearized() override { return false; }
  bool HasStructTreeRoot() override { return false; }
  void CloseDocument() override {}
  void NewDocument() override {}
  void NewFDFDocument() override {}
  void LoadDocument(const UnicodeString& AFilename) override {}
  void LoadDocument(const UnicodeString& AFilename, const TPdfUserAccessPrivileges& ARequiredPermissions, TPasswordHandler* APasswordHandler) override {}
  bool SaveDocument(TStream* AStream, TPdfSaveContext* ASaveContext) override { return false; }
  bool SaveDocumentLinearized(TStream* AStream, TPdfSaveContext* ASaveContext) override { return false; }
  bool SaveFDFDocument(TStream* AStream, TPdfSaveContext* ASaveContext) override { return false; }
  bool SaveUpdate(TStream* AStream, TPdfSaveContext* ASaveContext) override { return false; }
  void InvalidateLastUpdate() override {}
  void AddSecurity(TSecurityParams* ASecurityParams, TPasswordHandler* APasswordHandler) override {}
  void GetSecurityParams(TSecurityParams* ASecurityParams) override {}
  void DecryptDocument() override {}
  std::unique_ptr<TPdfBaseObject> CopyObjects(TPdfBaseObject* AObject, TPdfObjectManager* ADstObjectManager, std::map<int32_t, int32_t>& AVisitedRefs) override { return nullptr; }
  TPdfDictionary* GetRootObject() override { return nullptr; }
  TPdfReference* GetRootReference() override { return nullptr; }
  TPdfDictionary* GetInfoObject(bool Decrypted) override { return nullptr; }
  TPdfBaseObject* GetPageTreeRoot() override { return nullptr; }
  TPdfReference* GetPagesReference() override { return nullptr; }
  void InvalidatePagesReference() override {}
  // The one lookup that reaches the store. The reference supplies both numbers, and the load
  // context and its object are ignored. Without a store the answer is null before IndirectObject
  // is touched; with one, IndirectObject must not be null.
  TPdfBaseObject* LoadIndirectObject(TPdfReference* IndirectObject, TLoadContext LoadContext, void* LoadContextObj) override { return Entries ? Entries->FindDirectObject(IndirectObject->GetObjectID(), IndirectObject->GetGenerationID()) : nullptr; }
  void SetDocumentInfo(TPdfDictionary* AInfoDict) override {}
  void SetCatalog(TPdfDictionary* ANewCatalog) override {}
  void SetProgress(std::shared_ptr<IPdfProgress> Progress) override {}
  RawByteString ComputeHashForByteRanges(const TByteRanges& ByteRanges, const RawByteString& HashAlgorithmOID) override { return {}; }
  int64_t GetDocumentSize() override { return 0; }
  TEncryptionMethod GetBestEncryptionMethod() override { return {}; }
  RawByteString ComputeObjectDigest(TPdfHashAlgorithm AAlgorithm, TPdfTransformMethod ATransformMethod, TPdfTransformParams* ATransformParams, TLoadContext ALoadContext) override { return {}; }
  bool Authenticate(TAuthentificationMode AAuthMode) override { return false; }
  bool AuthenticateWithPermissions(TAuthentificationMode AAuthMode, const TPdfUserAccessPrivileges& ARequiredPermissions) override { return false; }
  void SetFileName(const UnicodeString& Value) override {}
  void SetFontManager(std::shared_ptr<IFontManager> PdfFontManager) override {}
};
#pragma GCC diagnostic pop

}  // namespace vl::test
