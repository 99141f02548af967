#pragma once
// The store of one document's objects: opens a source, resolves and caches indirect objects,
// takes new and changed objects and writes the document back. Abstract; CreatePdfObjectManager
// returns the implementation.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/KV_Object.h"
#include "platform/PdfTypes.h"

namespace vl {

class TStream;
class TPdfBaseObject;
class TPdfReference;
class TPdfDictionary;
class TPdfDictTrailer;
class TPdfSaveContext;
class TPasswordHandler;
class TSecurityParams;
class TPdfTransformParams;
class IPdfProgress;
class IFontManager;
struct TPdfObjectID;
enum class TLoadContext : uint8_t;

class TPdfObjectManager;

using TNotifyEvent = std::function<void(TObject* Sender)>;
// (Sender, IsRepaired)
using TObjectDamagedEvent = std::function<void(TObject* Sender, bool IsRepaired)>;
// (Sender, saved file name, owner password, file to produce): true when it wrote that file.
using TOnLinearizeEvent =
    std::function<bool(TObject* Sender, const UnicodeString& AFileName,
                       const UnicodeString& AOwnerPassword, const UnicodeString& AOutFileName)>;

class TPdfObjectManager : public TObject {
 public:

  void SetModified() {
    FIsModified = true;
    if (FOnModified) FOnModified(this);
  }
  void SetRepaired(bool Value) { FIsRepaired = Value; }
  // GetObjectByID followed through a reference to its target.
  TPdfBaseObject* GetResolvedObjectByID(int32_t ObjectID, uint16_t GenerationID);

  // Why the last open answered false without an exception; empty otherwise.
  const UnicodeString& GetLastError() const { return FLastError; }

  const TNotifyEvent& GetOnModified() const { return FOnModified; }
  void SetOnModified(TNotifyEvent Value) { FOnModified = std::move(Value); }
  const TObjectDamagedEvent& GetOnRepair() const { return FOnRepair; }
  void SetOnRepair(TObjectDamagedEvent Value) { FOnRepair = std::move(Value); }
  const TOnLinearizeEvent& GetOnLinearize() const { return FOnLinearize; }
  void SetOnLinearize(TOnLinearizeEvent Value) { FOnLinearize = std::move(Value); }

  // Number of trailers in the update list.
  virtual int32_t GetUpdateCount() = 0;
  // Index 0 is the oldest update.
  virtual TPdfDictTrailer* GetUpdate(int32_t Index) = 0;
  // /N of the linearization dictionary, -1 when not linearized.
  virtual int32_t GetLinearizedPageCount() = 0;
  virtual TStream* GetStream() = 0;

  virtual void RemoveIndirectObject(TPdfReference* AObjRef) = 0;
  // The manager takes the object over.
  virtual void AddObject(TPdfBaseObject* PdfObject) = 0;
  virtual void AddTempObject(TPdfBaseObject* PdfObject) = 0;
  // As AddObject; the returned reference is the caller's.
  virtual std::unique_ptr<TPdfReference> AddObjectRef(TPdfBaseObject* PdfObject) = 0;
  // ANewObject takes the place (and the numbers) of AOldObject, which is freed.
  virtual void ReplaceDirectObject(TPdfBaseObject* AOldObject, TPdfBaseObject* ANewObject) = 0;
  virtual void RemoveDirectObject(TPdfBaseObject* APdfObject) = 0;
  virtual std::unique_ptr<TPdfReference> FindObjectByReference(TPdfBaseObject* APdfObject) = 0;
  virtual void GetReferenceForIndirectObject(TPdfBaseObject* PdfObject, TPdfReference* PdfReference) = 0;
  virtual TPdfBaseObject* GetObjectByID(int32_t ObjectID, uint16_t GenerationID) = 0;
  virtual TPdfBaseObject* GetObjectByID(const TPdfObjectID& AObjectID) = 0;
  virtual TPdfBaseObject* GetObjectByID(int32_t ObjectID, uint16_t GenerationID, int32_t UpdateNumber) = 0;
  virtual TPdfBaseObject* GetObjectByID(int32_t ObjectID, uint16_t GenerationID, int32_t MaxUpdateNumber,
                                        int32_t& UpdateNumber) = 0;
  virtual int32_t GetDocumentRevision(TPdfBaseObject* APdfObject) = 0;

  virtual void GetPdfVersion(int32_t& MajorVersion, int32_t& MinorVersion) = 0;
  virtual void SetPdfVersion(int32_t AMajorVersion, int32_t AMinorVersion) = 0;
  virtual TBytes GetFileID() = 0;
  virtual void CreateNewFileID() = 0;

  virtual bool OpenDocument(const UnicodeString& AURI, bool AReadOnly) = 0;
  virtual bool OpenDocument(const UnicodeString& AURI, const TPdfUserAccessPrivileges& ARequiredPermissions,
                            TPasswordHandler* APasswordHandler, bool AReadOnly) = 0;
  // The stream stays the caller's.
  virtual bool OpenDocument(TStream* AStream, const TPdfUserAccessPrivileges& ARequiredPermissions,
                            TPasswordHandler* APasswordHandler) = 0;
  virtual bool IsOpen() = 0;
  virtual bool IsModified() = 0;
  virtual bool IsRepaired() = 0;
  virtual bool IsLinearized() = 0;
  virtual bool HasStructTreeRoot() = 0;
  virtual void CloseDocument() = 0;
  virtual void NewDocument() = 0;
  virtual void NewFDFDocument() = 0;
  virtual void LoadDocument(const UnicodeString& AFilename) = 0;
  virtual void LoadDocument(const UnicodeString& AFilename, const TPdfUserAccessPrivileges& ARequiredPermissions,
                            TPasswordHandler* APasswordHandler) = 0;

  virtual bool SaveDocument(TStream* AStream, TPdfSaveContext* ASaveContext) = 0;
  virtual bool SaveDocumentLinearized(TStream* AStream, TPdfSaveContext* ASaveContext) = 0;
  virtual bool SaveFDFDocument(TStream* AStream, TPdfSaveContext* ASaveContext) = 0;
  virtual bool SaveUpdate(TStream* AStream, TPdfSaveContext* ASaveContext) = 0;
  virtual void InvalidateLastUpdate() = 0;
  // False when the last startxref or an entry not read yet does not point at what it names.
  virtual bool CrossReferenceIsSound() { return true; }
  // Whether an update can carry a table of every object where it stands, in place of a link to a table
  // that was corrected while reading; finds the objects the corrected table placed wrongly.
  virtual bool CanCompleteCrossReference() { return false; }

  virtual void AddSecurity(TSecurityParams* ASecurityParams, TPasswordHandler* APasswordHandler) = 0;
  virtual void GetSecurityParams(TSecurityParams* ASecurityParams) = 0;
  virtual void DecryptDocument() = 0;

  // A deep copy of AObject into ADstObjectManager; AVisitedRefs maps old to new object numbers
  // and is shared across calls so that shared objects are copied once.
  virtual std::unique_ptr<TPdfBaseObject> CopyObjects(TPdfBaseObject* AObject,
                                                      TPdfObjectManager* ADstObjectManager,
                                                      std::map<int32_t, int32_t>& AVisitedRefs) = 0;

  virtual TPdfDictionary* GetRootObject() = 0;
  virtual TPdfReference* GetRootReference() = 0;
  virtual TPdfDictionary* GetInfoObject(bool Decrypted) = 0;
  virtual TPdfBaseObject* GetPageTreeRoot() = 0;
  // The numbers and generations of every object in use, by ascending number.
  virtual std::vector<TPdfObjectID> GetObjectIDs() = 0;
  virtual TPdfReference* GetPagesReference() = 0;
  virtual void InvalidatePagesReference() = 0;
  // Resolves a reference. With lcTempObject and lcStreamDictionary the result is the caller's.
  virtual TPdfBaseObject* LoadIndirectObject(TPdfReference* IndirectObject, TLoadContext LoadContext,
                                             void* LoadContextObj) = 0;
  virtual void SetDocumentInfo(TPdfDictionary* AInfoDict) = 0;
  virtual void SetCatalog(TPdfDictionary* ANewCatalog) = 0;
  virtual void SetProgress(std::shared_ptr<IPdfProgress> Progress) = 0;
  virtual RawByteString ComputeHashForByteRanges(const TByteRanges& ByteRanges,
                                                 const RawByteString& HashAlgorithmOID) = 0;
  virtual int64_t GetDocumentSize() = 0;
  virtual TEncryptionMethod GetBestEncryptionMethod() = 0;
  virtual RawByteString ComputeObjectDigest(TPdfHashAlgorithm AAlgorithm, TPdfTransformMethod ATransformMethod,
                                            TPdfTransformParams* ATransformParams, TLoadContext ALoadContext) = 0;
  virtual bool Authenticate(TAuthentificationMode AAuthMode) = 0;
  virtual bool AuthenticateWithPermissions(TAuthentificationMode AAuthMode,
                                           const TPdfUserAccessPrivileges& ARequiredPermissions) = 0;
  virtual void SetFileName(const UnicodeString& Value) = 0;
  virtual void SetFontManager(std::shared_ptr<IFontManager> PdfFontManager) = 0;

 protected:
  bool FIsModified = false;
  bool FIsRepaired = false;
  TNotifyEvent FOnModified;
  TObjectDamagedEvent FOnRepair;
  TOnLinearizeEvent FOnLinearize;
  UnicodeString FLastError;
};

// The only implementation; the caller owns it.
std::unique_ptr<TPdfObjectManager> CreatePdfObjectManager();

}  // namespace vl
