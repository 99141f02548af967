#pragma once
// The object manager: lifecycle, object access, security set-up and opening.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "PDF.ObjectManager.h"

namespace vl {

class TCustomProtocolHandler;
class TPdfTokenizer;
class TPdfCustomSecurityHandler;
class TPdfObjectStream;
class TPdfLinearization;
class TPdfXRefTableList;
class TPdfXRefSection;
class TXRefEntries;
class TXRef;
class TPdfArray;

// The one lock shared by all object managers of the process; operations of one manager call
// each other while holding it.
std::recursive_mutex& ObjectManagerLock();

class TPdfObjectManagerImpl : public TPdfObjectManager {
 public:
  TPdfObjectManagerImpl();
  ~TPdfObjectManagerImpl() override;
  TPdfObjectManagerImpl(const TPdfObjectManagerImpl&) = delete;
  TPdfObjectManagerImpl& operator=(const TPdfObjectManagerImpl&) = delete;

  int32_t GetUpdateCount() override;
  TPdfDictTrailer* GetUpdate(int32_t Index) override;
  int32_t GetLinearizedPageCount() override;
  TStream* GetStream() override;

  void RemoveIndirectObject(TPdfReference* AObjRef) override;
  void AddObject(TPdfBaseObject* PdfObject) override;
  void AddTempObject(TPdfBaseObject* PdfObject) override;
  std::unique_ptr<TPdfReference> AddObjectRef(TPdfBaseObject* PdfObject) override;
  void ReplaceDirectObject(TPdfBaseObject* AOldObject, TPdfBaseObject* ANewObject) override;
  void RemoveDirectObject(TPdfBaseObject* APdfObject) override;
  std::unique_ptr<TPdfReference> FindObjectByReference(TPdfBaseObject* APdfObject) override;
  void GetReferenceForIndirectObject(TPdfBaseObject* PdfObject, TPdfReference* PdfReference) override;
  TPdfBaseObject* GetObjectByID(int32_t ObjectID, uint16_t GenerationID) override;
  TPdfBaseObject* GetObjectByID(const TPdfObjectID& AObjectID) override;
  TPdfBaseObject* GetObjectByID(int32_t ObjectID, uint16_t GenerationID, int32_t UpdateNumber) override;
  TPdfBaseObject* GetObjectByID(int32_t ObjectID, uint16_t GenerationID, int32_t MaxUpdateNumber,
                                int32_t& UpdateNumber) override;
  int32_t GetDocumentRevision(TPdfBaseObject* APdfObject) override;

  void GetPdfVersion(int32_t& MajorVersion, int32_t& MinorVersion) override;
  void SetPdfVersion(int32_t AMajorVersion, int32_t AMinorVersion) override;
  TBytes GetFileID() override { return FFileID; }
  void CreateNewFileID() override;

  bool OpenDocument(const UnicodeString& AURI, bool AReadOnly) override;
  bool OpenDocument(const UnicodeString& AURI, const TPdfUserAccessPrivileges& ARequiredPermissions,
                    TPasswordHandler* APasswordHandler, bool AReadOnly) override;
  bool OpenDocument(TStream* AStream, const TPdfUserAccessPrivileges& ARequiredPermissions,
                    TPasswordHandler* APasswordHandler) override;
  bool IsOpen() override { return FIsOpen; }
  bool IsModified() override { return FIsModified; }
  bool IsRepaired() override { return FIsRepaired; }
  bool IsLinearized() override { return FLinearizationInfo != nullptr; }
  bool HasStructTreeRoot() override;
  void CloseDocument() override;
  void NewDocument() override;
  void NewFDFDocument() override;
  void LoadDocument(const UnicodeString& AFilename) override;
  void LoadDocument(const UnicodeString& AFilename, const TPdfUserAccessPrivileges& ARequiredPermissions,
                    TPasswordHandler* APasswordHandler) override;

  bool SaveDocument(TStream* AStream, TPdfSaveContext* ASaveContext) override;
  bool SaveDocumentLinearized(TStream* AStream, TPdfSaveContext* ASaveContext) override;
  bool SaveFDFDocument(TStream* AStream, TPdfSaveContext* ASaveContext) override;
  bool SaveUpdate(TStream* AStream, TPdfSaveContext* ASaveContext) override;
  void InvalidateLastUpdate() override;
  bool CrossReferenceIsSound() override;
  bool CanCompleteCrossReference() override;

  void AddSecurity(TSecurityParams* ASecurityParams, TPasswordHandler* APasswordHandler) override;
  void GetSecurityParams(TSecurityParams* ASecurityParams) override;
  void DecryptDocument() override;

  std::unique_ptr<TPdfBaseObject> CopyObjects(TPdfBaseObject* AObject, TPdfObjectManager* ADstObjectManager,
                                              std::map<int32_t, int32_t>& AVisitedRefs) override;

  TPdfDictionary* GetRootObject() override { return FCatalog.get(); }
  TPdfReference* GetRootReference() override { return FRootRef.get(); }
  TPdfDictionary* GetInfoObject(bool Decrypted) override;
  TPdfBaseObject* GetPageTreeRoot() override;
  std::vector<TPdfObjectID> GetObjectIDs() override;
  TPdfReference* GetPagesReference() override { return FPagesRootRef.get(); }
  void InvalidatePagesReference() override;
  TPdfBaseObject* LoadIndirectObject(TPdfReference* IndirectObject, TLoadContext LoadContext,
                                     void* LoadContextObj) override;
  void SetDocumentInfo(TPdfDictionary* AInfoDict) override;
  void SetCatalog(TPdfDictionary* ANewCatalog) override;
  void SetProgress(std::shared_ptr<IPdfProgress> Progress) override;
  RawByteString ComputeHashForByteRanges(const TByteRanges& ByteRanges,
                                         const RawByteString& HashAlgorithmOID) override;
  int64_t GetDocumentSize() override;
  TEncryptionMethod GetBestEncryptionMethod() override;
  RawByteString ComputeObjectDigest(TPdfHashAlgorithm AAlgorithm, TPdfTransformMethod ATransformMethod,
                                    TPdfTransformParams* ATransformParams, TLoadContext ALoadContext) override;
  bool Authenticate(TAuthentificationMode AAuthMode) override;
  bool AuthenticateWithPermissions(TAuthentificationMode AAuthMode,
                                   const TPdfUserAccessPrivileges& ARequiredPermissions) override;
  void SetFileName(const UnicodeString& Value) override;
  void SetFontManager(std::shared_ptr<IFontManager> PdfFontManager) override { FPdfFontManager = PdfFontManager; }

  // Reads every object in file order; false when aborted.
  bool ReadAllObjects();
  // Makes sure a protocol handler and a tokenizer exist.
  bool OpenStream(const UnicodeString& AName = UnicodeString(), bool AReadOnly = false);
  // Closes the source stream and frees the tokenizer.
  void CloseStream();
  // Opens a new (current) update.
  void StartUpdate();

 private:
  // Whether every update of the source ends in a cross-reference stream.
  bool UpdatesAreXRefStreams() const;
  // Writes the update's table with every current entry and no link to the older tables.
  void SaveCompleteUpdateSection(TPdfXRefSection& ASection, TStream& AOutput, TPdfSaveContext& AContext,
                                 bool AAsStream);
  // Empties the entry store and everything that points into it.
  void ClearEntries();
  // Opens the source (named, or the handler's) and reads it; a failure's text stays in FLastError.
  bool LoadSource(bool AProbeStreamObjects, const UnicodeString& AURI, bool AReadOnly);
  bool ReadSource(bool AProbeStreamObjects);
  std::unique_ptr<TPdfBaseObject> ProbeLinearization(bool ADisableStreamObjects);
  void LoadAndClose(const std::function<bool()>& AOpen);
  void StartEmptyDocument();
  void CreateTokenizer();
  void InstallHandlerEvents();
  bool ReadDocumentVersion(int32_t& AMajor, int32_t& AMinor);
  int64_t FindLastXRefTablePos(int32_t Index);
  bool LoadCrossReferences(TPdfDictionary* ALinearizationDict);
  bool LoadXRefTables(int32_t Index, TPdfDictionary* ALinearizationDict);
  bool LoadScannedSection();
  std::unique_ptr<TPdfBaseObject> ReadTrailerAfter(int64_t AFrom);
  std::unique_ptr<TPdfDictionary> ReadTrailerNear(int64_t APosition);
  void MakeRelativeToHeader(TPdfXRefSection& ASection);
  void MergeIntoCache(TPdfXRefSection& ASection);
  void RefillFromCache(TPdfXRefSection& ASection);
  void RemoveDummySection();
  bool AddObjectsToXRefCache();
  bool IsUsableTrailer(TPdfDictTrailer* ATrailer);
  void InitSecurityHandler();
  void EnsurePasswordHandler();
  void UsePasswordHandler(TPasswordHandler* APasswordHandler);
  void AdjustSecurityParams(TSecurityParams& AParams);
  bool LoadDocumentInfo();
  void RereadWithKey();
  void LoadCatalog();
  void LoadPageTreeRoot();

  TPdfBaseObject* ReadObject(TXRef* AEntry, TLoadContext LoadContext, void* LoadContextObj);
  TPdfBaseObject* ReadCompressedObject(TXRef* AEntry, TLoadContext LoadContext, void* LoadContextObj);
  TPdfBaseObject* ReadUncompressedObject(TXRef* AEntry, TLoadContext LoadContext, void* LoadContextObj);
  TPdfBaseObject* StoreRead(TXRef* AEntry, std::unique_ptr<TPdfBaseObject> ARead, TLoadContext LoadContext);
  TPdfBaseObject* LoadUnlistedObject(TPdfReference* IndirectObject, TLoadContext LoadContext, void* LoadContextObj);
  TPdfObjectStream* GetObjectStream(TXRef* AEntry, void* LoadContextObj);
  void AuthenticateForObjectStream();

  void PrepareSaveContext(TPdfSaveContext& AContext);
  void AddSaveReferences(TPdfDictTrailer& ATrailer);
  void SaveDocumentTree(TPdfDictTrailer& ATrailer, TStream& AStream, TPdfSaveContext& AContext);
  void SaveXRefSection(TPdfDictTrailer& ATrailer, TPdfXRefSection& ASection, TStream& AStream,
                       TPdfSaveContext& AContext);
  void ListGapsAsFree(TPdfXRefSection& ASection);
  // Cuts the links to pages that are gone and unused form default fonts of the program's own.
  void UnlinkUnusedObjects(TPdfDictionary& ATrailer);

 public:
  // The destination array of a name in a "Dests" tree.
  static bool GetDestinationArrayFromDestinationString(TPdfDictionary* ADests, const RawByteString& AName,
                                                       TPdfArray*& ADestination);

 private:
  // Packs the objects reachable from the catalog into new object streams.
  void ApplyV1_5_Compression(TPdfDictTrailer& ATrailer);

  void EndStatusStep();
  void ObjectDamagedEvent(TObject* Sender, bool IsRepaired);
  void CheckCancelled();

  std::unique_ptr<TCustomProtocolHandler> FProtocolHandler;
  std::vector<std::unique_ptr<TPdfDictTrailer>> FUpdateList;  // index 0: the current update
  std::vector<std::unique_ptr<TXRef>> FTempObjects;
  std::unique_ptr<TPdfTokenizer> FTokenizer;
  std::unique_ptr<TPdfCustomSecurityHandler> FSecurityHandler;
  std::shared_ptr<IFontManager> FPdfFontManager;
  std::map<int32_t, TPdfObjectStream*> FObjectStreamList;  // owned by their entries
  std::unique_ptr<TXRefEntries> FEntries;
  std::unique_ptr<TPdfReference> FPagesRootRef;
  std::unique_ptr<TPdfDictionary> FDocumentInfo;
  std::unique_ptr<TPdfLinearization> FLinearizationInfo;
  std::unique_ptr<TPdfDictionary> FCatalog;
  std::unique_ptr<TPdfReference> FDocumentInfoRef;
  std::unique_ptr<TPdfReference> FRootRef;
  TPasswordHandler* FPasswordHandler = nullptr;
  std::unique_ptr<TPasswordHandler> FOwnedPasswordHandler;  // set when FUseLocalPasswordHandler
  std::shared_ptr<IPdfProgress> FProgress;
  TBytes FFileID;
  int32_t FMajorVersion = 1;
  int32_t FMinorVersion = 3;
  int64_t FStartPosition = 0;
  int64_t FLinearizationEnd = 0;  // where the linearization dictionary ends
  UnicodeString FFilename;
  TPdfUserAccessPrivileges FRequiredPermissions;
  bool FAuthenticated = false;
  bool FAllObjectsLoaded = false;
  bool FIsOpen = false;
  bool FUseLocalPasswordHandler = false;
  bool FXRefCorrected = false;  // the newest tables were read other than as they stand
  bool FCompleteNextUpdate = false;  // the source's table is wrong, but every object was found

  // Working objects of LoadCrossReferences.
  std::unique_ptr<TPdfXRefTableList> FSections;
  std::unique_ptr<TXRefEntries> FMergeCache;

  // Reads in progress, innermost last, so that reads needing themselves and long chains of reads
  // end; the chains are short, so a list serves.
  std::vector<const TXRef*> FEntriesBeingRead;
  int32_t FNestedReads = 0;
  struct TNestedRead {
    explicit TNestedRead(TPdfObjectManagerImpl& AManager) : Manager(AManager) { ++Manager.FNestedReads; }
    ~TNestedRead() { --Manager.FNestedReads; }
    TPdfObjectManagerImpl& Manager;
  };
  // Objects not in the cross-reference that were searched for in the source, and those being searched.
  std::set<std::pair<int32_t, int32_t>> FUnlistedSearched;
};

}  // namespace vl
