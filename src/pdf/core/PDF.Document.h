#pragma once
// One open PDF document: owns the object manager that reads the file, the catalog, the page tree,
// the resource manager, the colour renderer and the font manager; opens, authenticates and closes,
// and reports what kind of document it is.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "pdf/core/PDF.InteractiveInterface.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Observer.h"
#include "platform/KV_Set.h"
#include "platform/KV_Strings.h"
#include "platform/PdfTypes.h"

namespace vl {

class TCustomColorRenderer;
class TPdfCatalog;
class TPdfDictionary;
class TPdfStream;
class TPdfPageTree;
class TPdfObjPageAttributes;
class TPdfResourceManager;
class TPasswordHandler;
class TSecurityParams;
class IFontManager;
struct TFontManagerConfig;
class IPdfProgress;
class TStream;

class TPdfVersion {
 public:
  int32_t GetMajor() const { return FMajor; }
  void SetMajor(int32_t Value) { FMajor = Value; FModified = true; }
  int32_t GetMinor() const { return FMinor; }
  void SetMinor(int32_t Value) { FMinor = Value; FModified = true; }
  int32_t GetExtensionLevel() const { return FExtensionLevel; }
  bool GetModified() const { return FModified; }
  void ClearModified() { FModified = false; }

 private:
  friend class TPdfDocument;
  int32_t FMajor = 1;
  int32_t FMinor = 3;
  int32_t FExtensionLevel = 0;
  bool FModified = false;
};

enum class TPdfSaveOption : uint8_t {
  soIncrementalUpdate,
  soCompressXRef,
  soCompressObjectStreams,
  soCompressStreams,
  soLinearize,
  soRemoveUnusedObjects,
  soPreserveOriginal,
  soRemoveTags,
  soPDFA1AConform,
  soPDFA1BConform,
  soPDFX1AConform,
};
using TPdfSaveOptions = TSet<TPdfSaveOption>;

class TPdfSaveContext;
class TPdfDictInfo;
class TPdfEmbeddedFile;
class TPdfOutlineNode;
class TPdfDestination;
class TPdfBaseObject;
struct TPdfObjectID;

class TPdfDocument : public TObject {
 public:
  // Reason 0 after a successful open, 1 when an open document starts closing, 2 at destruction.
  using TObserverCallback = std::function<void(int32_t AReason)>;

  TPdfDocument();
  // With an object manager of the caller's choosing, which the document takes over.
  explicit TPdfDocument(std::unique_ptr<TPdfObjectManager> APdfObjectManager);
  ~TPdfDocument() override;
  TPdfDocument(const TPdfDocument&) = delete;
  TPdfDocument& operator=(const TPdfDocument&) = delete;

  // Problems of the file answer false with the reason in LastError; an empty name raises.
  bool OpenDocument(const UnicodeString& AFileName, bool AReadOnly = false);
  // A missing stream raises; the stream stays the caller's.
  bool OpenDocument(TStream* AStream);
  bool Open() { return OpenDocument(FFileName, false); }
  bool OpenReadOnly() { return OpenDocument(FFileName, true); }
  bool CloseDocument();
  // Reads every object of the file; neither closes a document nor sets FileName.
  void LoadFromFile(const UnicodeString& AFileName);

  // Writes into a new file beside the target that replaces the target only once it is complete.
  void SaveToFile(const UnicodeString& AFileName, TPdfSaveOptions AOptions);
  bool SaveToStream(TStream* AStream, TPdfSaveContext* ASaveContext, TPdfSaveOptions AOptions);
  void Decrypt();
  // An empty document of no pages with the information of a new document.
  void NewDocument();
  // Answers the new page's index.
  int32_t NewPage(int32_t AWidth, int32_t AHeight);
  TPdfObjPageAttributes* InsertPage(int32_t AIndex, int32_t AWidth, int32_t AHeight);
  void InsertExistingPage(int32_t APosition, TPdfObjPageAttributes* APage);
  void MovePage(int32_t ASource, int32_t ADestination);
  void DeletePage(int32_t AIndex);
  // Copies the page into the destination at the index; the map of source to destination object
  // numbers makes objects shared by several pages be copied once. Nothing when it cannot be copied.
  TPdfObjPageAttributes* CopyPageTo(TPdfObjPageAttributes* ASourcePage, TPdfDocument* ADestination,
                                    std::map<int32_t, int32_t>& AMap, int32_t ADestIndex);
  // False at the first index that is no page, after copying the pages before it.
  bool AppendPagesTo(TPdfDocument* ADestination, const std::vector<int32_t>& APageIndices);
  // The source's outline items whose pages the map holds, appended to this document's outline.
  bool AppendOutline(TPdfDocument* ASourceDocument, std::map<int32_t, int32_t>& APageMap);
  // The source's form when this document has none.
  bool AppendAcroForm(TPdfDocument* ASourceDocument, std::map<int32_t, int32_t>& AMap);
  // A second document for handing resources over: a new document of one page for exports; for imports
  // the given document (left to its owner) or a new one owned here.
  TPdfDocument* CreateExportPdfFile();
  void ReleaseExportPdfFile();
  // False without an export document.
  bool SaveExportFile(const UnicodeString& AFileName);
  TPdfDocument* CreateImportPdfFile(TPdfDocument* ADocument = nullptr);
  void ReleaseImportPdfFile();
  void LoadImportPdfFile(const UnicodeString& AFileName);
  // Through the resource manager into the export document (empty name without one) and from the import
  // document (false without one).
  UnicodeString ExportImageResource(int32_t AObjectID, int32_t AGenerationID);
  UnicodeString ExportPatternResource(TPdfBaseObject* APatternObj);
  UnicodeString ExportShadingResource(TPdfBaseObject* AShadingObj);
  bool ImportImageResource(const UnicodeString& AResourcename, int32_t& AImageObjectID, int32_t& AImageGenID);
  bool ImportPatternResource(const UnicodeString& AResourcename, TPdfDictionary*& APatternObj);
  bool ImportShadingResource(const UnicodeString& AResourcename, TPdfDictionary*& AShadingObj);
  // A deep copy into this document: referenced objects become new indirect objects, each once.
  std::unique_ptr<TPdfBaseObject> ClonePdfObject(TPdfBaseObject* AObject);
  // A new item under the parent node (the outline root without one), made when missing; the node
  // is the caller's.
  std::unique_ptr<TPdfOutlineNode> AddOutline(TPdfOutlineNode* AParentNode, const UnicodeString& ATitle,
                                              const TPdfDestination* ADestination);
  void DeleteAnnotation(int32_t APageIndex, const TPdfObjectID& AObjectID);
  // The copy of the source's annotation on the page; the invalid identifier when there is none.
  TPdfObjectID ImportAnnotation(int32_t APageIndex, const TPdfObjectID& AObjectID, TPdfDocument* ASourceDocument);
  TPdfObjectID InsertOrCopyAnnotation(int32_t APageIndex, const TPdfObjectID& AObjectID);
  TPdfDictionary* AddNewAnnotation(int32_t APageIndex);
  // Created from the file's information dictionary on first request.
  TPdfDictInfo* GetDocumentInfo();
  // The model of the document's attachments, made on first request.
  TPdfEmbeddedFile* GetEmbededdFiles();
  void AddSecurity(TSecurityParams* ASecurityParams);

  bool Authenticate();
  bool AuthenticateWithPermissions(const TPdfUserAccessPrivileges& ARequiredPermissions);
  bool AuthenticateEmbeddedFile(const UnicodeString& AFileName);

  bool GetIsOpen();
  bool GetIsEncrypted();
  bool GetIsAuthenticated();
  bool GetIsRepaired();
  bool GetIsModified();
  bool GetIsLinearized();
  bool GetIsTagged();
  TPdfUserAccessPrivileges GetPermissions();
  TBytes GetFileID();
  int32_t GetDocumentRevision();
  void GetSecurityParams(TSecurityParams* ASecurityParams);
  TEncryptionMethod GetBestEncryptionMethod();
  int32_t GetPageCount();
  TPdfConformanceLevel GetConformanceLevel();
  TPdfObjPageAttributes* GetPageByObjectID(int32_t AObjectID);
  int32_t GetPageIndexByByObjectID(int32_t AObjectID);
  int32_t GetPageIDIndex(int32_t APageIndex);
  // The text of every command of the page's parsed content, one line each; empty for an invalid
  // index or without a parser.
  void GetPostScriptSource(int32_t APageIndex, std::vector<UnicodeString>& ALines);

  const UnicodeString& GetFileName() const { return FFileName; }
  void SetFileName(const UnicodeString& Value) { FFileName = Value; }
  const UnicodeString& GetLastError() const { return FLastError; }
  // What the core noted while it read and showed the document, each text once.
  const std::vector<UnicodeString>& GetMessages() const { return FMessages; }
  void AddMessage(const UnicodeString& AText);
  const TPdfUserAccessPrivileges& GetRequiredPermissions() const { return FRequiredPermissions; }
  void SetRequiredPermissions(const TPdfUserAccessPrivileges& Value) { FRequiredPermissions = Value; }
  const UnicodeString& GetDisplayProfileFilename() const { return FDisplayProfileFilename; }
  void SetDisplayProfileFilename(const UnicodeString& Value) { FDisplayProfileFilename = Value; }
  bool GetNeedsFullSave() const { return FNeedsFullSave; }
  void SetNeedsFullSave(bool Value) { FNeedsFullSave = Value; }
  TPdfVersion* GetVersion() const { return FVersion.get(); }
  // The copy of the file's root object while a document is open.
  TPdfCatalog* GetCatalog() const { return FCatalog.get(); }
  TPdfPageTree* GetPages() const { return FPageTree.get(); }
  TPdfObjectManager* GetPdfObjectManager() const { return FPdfObjectManager.get(); }
  const std::shared_ptr<IFontManager>& GetPdfFontManager() const { return FPdfFontManager; }
  TPdfResourceManager* GetPdfResourceManager() const { return FPdfResourceManager.get(); }
  TCustomColorRenderer* GetColorRenderer() const { return FColorRenderer.get(); }
  TPasswordHandler* GetPasswordHandler() const { return FPasswordHandler.get(); }
  // Made on first request; none without the interactive folder.
  TPdfActionHandler* GetActionHandler();
  // Made on first request; the stand-in without the interactive folder.
  TPdfCustomFormHandler* GetFormHandler();
  // Made and read on first request; none without the interactive folder. New fields added to it
  // are written by the next save.
  TSignatureCollection* GetSignatures();
  // Copies the given handler's settings and events.
  void SetPasswordHandler(const TPasswordHandler& Value);
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> Value);
  // Hands the settings to the font manager; the folders come after the install flags, since
  // setting them registers fonts at once.
  void SetFontManagerConfig(const TFontManagerConfig& AConfig);
  const TOnLinearizeEvent& GetOnLinearize() const { return FOnLinearize; }
  void SetOnLinearize(TOnLinearizeEvent Value) { FOnLinearize = std::move(Value); }

  // A callback is known by its owner; registering the same owner twice keeps one entry.
  void AddObserver(const void* AOwner, TObserverCallback ACallback) { FObserver.Add(AOwner, std::move(ACallback)); }
  void RemoveObserver(const void* AOwner) { FObserver.Remove(AOwner); }

 private:
  void Build();
  bool LinearizeEvent(TObject* ASender, const UnicodeString& AFileName, const UnicodeString& APassword,
                      const UnicodeString& AOutFileName);
  void ColorRenderStatus(const UnicodeString& AText);
  void ColorRenderError(const UnicodeString& AText);
  void StartOpen();
  bool RunOpen(const std::function<bool()>& AOpenSource, bool AFromStream);
  // The steps after the object manager opened the file; exceptions are the caller's.
  void LoadOpened(bool AFromStream);
  void TakeVersionAndCatalog();
  void InitAllResources();
  void InitColorRenderer(bool AFromFile);
  TPdfStream* OutputIntentProfile(bool AFromFile);
  // Repairs the profile; failures raise for a stream open and are recorded for a file open.
  void RepairProfile(TPdfStream* AProfile, bool AFromFile);
  TPdfConformanceLevel DeclaredConformanceLevel();
  void FinishOpen();
  bool CloseOwnedParts();
  bool UseIncrementalSave(TPdfSaveOptions AOptions);
  void RaiseVersionForCompression(TPdfSaveOptions AOptions);
  void HandOverChanges(TPdfSaveOptions AOptions);
  bool HasSignedFields();
  void ReportFullRewrite(TPdfSaveOptions AOptions);
  void CheckPageTreeBeforeSave();
  bool WriteDocument(TStream* AStream, TPdfSaveContext& AContext, TPdfSaveOptions AOptions, bool AIncremental);

  UnicodeString FFileName;
  UnicodeString FLastError;
  std::vector<UnicodeString> FMessages;
  TPdfUserAccessPrivileges FRequiredPermissions;
  UnicodeString FDisplayProfileFilename;
  std::unique_ptr<TPdfVersion> FVersion;
  std::unique_ptr<TPdfCatalog> FCatalog;
  std::shared_ptr<IPdfProgress> FProgress;
  std::unique_ptr<TPdfObjectManager> FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
  std::unique_ptr<TPdfResourceManager> FPdfResourceManager;
  std::unique_ptr<TCustomColorRenderer> FColorRenderer;
  std::unique_ptr<TPdfPageTree> FPageTree;
  std::unique_ptr<TPdfDictInfo> FPdfDictInfo;
  bool FNeedsFullSave = false;
  std::unique_ptr<TPasswordHandler> FPasswordHandler;
  TObserver<int32_t> FObserver;
  TOnLinearizeEvent FOnLinearize;
  TRegisteredPtr<TPdfActionHandler> FActionHandler = NoRegisteredObject<TPdfActionHandler>();
  std::unique_ptr<TPdfCustomFormHandler> FFormHandler;
  TRegisteredPtr<TSignatureCollection> FSignatures = NoRegisteredObject<TSignatureCollection>();
  std::unique_ptr<TPdfDocument> FExportDocument;
  std::unique_ptr<TPdfDocument> FOwnedImportDocument;
  TPdfDocument* FImportDocument = nullptr;
  // Last, so that it goes first, while the document still stands.
  std::unique_ptr<TPdfEmbeddedFile> FEmbeddedFiles;
};

}  // namespace vl
