#pragma once
// The document catalog: the root dictionary of a file, with typed companions for its entries
// (outline, names, page labels, viewer preferences, mark info, extensions, collection, structure
// tree, optional content, output intents, metadata and the document security store).
#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.RegisteredObject.h"

namespace vl {

class TPdfDocument;
class TPdfOutlineTree;
class TPdfNamesDictionary;
class TPdfPageLabels;
class TPdfStructTree;
class TStructTreePageIndex;
class TPdfPageTree;
class TPdfOptionalContent;
class TPdfOutputIntents;
class TPdfMetaData;
class TPdfCatalog;

enum class TPdfCollectionView : uint8_t { cvNoCollection, cvDetails, cvTile, cvHidden, cvCustom };

// The catalog's "ViewerPreferences", read and written in place.
class TPdfViewerPreferences {
 public:
  enum TKey : int32_t {
    vpHideToolBar, vpHideMenubar, vpHideWindowUI, vpFitWindow, vpCenterWindow, vpDisplayDocTitle,
    vpNonFullScreenPageMode, vpDirection, vpViewArea, vpViewClip, vpPrintArea, vpPrintClip, vpPrintScaling,
    vpDuplex, vpPickTrayByPDFSize, vpPrintPageRange, vpNumCopies
  };

  explicit TPdfViewerPreferences(TPdfCatalog* ACatalog) : FCatalog(ACatalog) {}

  // False (empty) for a missing entry or one of another kind.
  bool GetBoolean(TKey AKey);
  void SetBoolean(TKey AKey, bool Value);
  UnicodeString GetName(TKey AKey);
  void SetName(TKey AKey, const UnicodeString& Value);

  bool GetHideToolBar() { return GetBoolean(vpHideToolBar); }
  void SetHideToolBar(bool Value) { SetBoolean(vpHideToolBar, Value); }
  bool GetHideMenubar() { return GetBoolean(vpHideMenubar); }
  void SetHideMenubar(bool Value) { SetBoolean(vpHideMenubar, Value); }
  bool GetHideWindowUI() { return GetBoolean(vpHideWindowUI); }
  void SetHideWindowUI(bool Value) { SetBoolean(vpHideWindowUI, Value); }
  bool GetFitWindow() { return GetBoolean(vpFitWindow); }
  void SetFitWindow(bool Value) { SetBoolean(vpFitWindow, Value); }
  bool GetCenterWindow() { return GetBoolean(vpCenterWindow); }
  void SetCenterWindow(bool Value) { SetBoolean(vpCenterWindow, Value); }
  bool GetDisplayDocTitle() { return GetBoolean(vpDisplayDocTitle); }
  void SetDisplayDocTitle(bool Value) { SetBoolean(vpDisplayDocTitle, Value); }
  UnicodeString GetNonFullScreenPageMode() { return GetName(vpNonFullScreenPageMode); }
  void SetNonFullScreenPageMode(const UnicodeString& Value) { SetName(vpNonFullScreenPageMode, Value); }
  UnicodeString GetDirection() { return GetName(vpDirection); }
  void SetDirection(const UnicodeString& Value) { SetName(vpDirection, Value); }
  UnicodeString GetViewArea() { return GetName(vpViewArea); }
  void SetViewArea(const UnicodeString& Value) { SetName(vpViewArea, Value); }
  UnicodeString GetViewClip() { return GetName(vpViewClip); }
  void SetViewClip(const UnicodeString& Value) { SetName(vpViewClip, Value); }
  UnicodeString GetPrintArea() { return GetName(vpPrintArea); }
  void SetPrintArea(const UnicodeString& Value) { SetName(vpPrintArea, Value); }
  UnicodeString GetPrintClip() { return GetName(vpPrintClip); }
  void SetPrintClip(const UnicodeString& Value) { SetName(vpPrintClip, Value); }
  UnicodeString GetPrintScaling() { return GetName(vpPrintScaling); }
  void SetPrintScaling(const UnicodeString& Value) { SetName(vpPrintScaling, Value); }
  UnicodeString GetDuplex() { return GetName(vpDuplex); }
  void SetDuplex(const UnicodeString& Value) { SetName(vpDuplex, Value); }
  UnicodeString GetPickTrayByPDFSize() { return GetName(vpPickTrayByPDFSize); }
  void SetPickTrayByPDFSize(const UnicodeString& Value) { SetName(vpPickTrayByPDFSize, Value); }

 private:
  // The preferences dictionary, replaced by a new direct one when missing or of another kind.
  TPdfDictionary* WritableDictionary();

  TPdfCatalog* FCatalog;
};

// The catalog's "MarkInfo" flags.
class TPdfMarkInfo {
 public:
  enum TKey : int32_t { miMarked, miUserProperties, miSuspects };

  explicit TPdfMarkInfo(TPdfCatalog* ACatalog) : FCatalog(ACatalog) {}

  bool GetBoolean(TKey AKey);
  // Nothing is marked modified.
  void SetBoolean(TKey AKey, bool Value);
  bool GetMarked() { return GetBoolean(miMarked); }
  void SetMarked(bool Value) { SetBoolean(miMarked, Value); }
  bool GetUserProperties() { return GetBoolean(miUserProperties); }
  void SetUserProperties(bool Value) { SetBoolean(miUserProperties, Value); }
  bool GetSuspects() { return GetBoolean(miSuspects); }
  void SetSuspects(bool Value) { SetBoolean(miSuspects, Value); }

 private:
  TPdfCatalog* FCatalog;
};

// The "ADBE" developer extension of the catalog's "Extensions".
class TPdfExtensions {
 public:
  TPdfExtensions() { Clear(); }
  void Clear();
  void Initialize(TPdfDictionary* AExtensions);
  const UnicodeString& GetAdobeBaseVersion() const { return FAdobeBaseVersion; }
  // -1 when there is none.
  int32_t GetAdobeExtensionLevel() const { return FAdobeExtensionLevel; }

 private:
  UnicodeString FAdobeBaseVersion;
  int32_t FAdobeExtensionLevel = -1;
};

class TPdfNavigator {
 public:
  void Clear();
  void Initialize(TPdfDictionary* ANavigator);
  const UnicodeString& GetName() const { return FName; }
  const UnicodeString& GetDescription() const { return FDescription; }
  const UnicodeString& GetVersion() const { return FVersion; }
  const std::vector<UnicodeString>& GetNames() const { return FNames; }
  const UnicodeString& GetSWF() const { return FSWF; }

 private:
  UnicodeString FName;
  UnicodeString FDescription;
  UnicodeString FVersion;
  std::vector<UnicodeString> FNames;
  UnicodeString FSWF;
};

// The portable-collection entry of the catalog.
class TPdfCollection {
 public:
  void Clear();
  void Initialize(TPdfDictionary* ACollection);
  TPdfCollectionView GetView() const { return FView; }
  TPdfNavigator* GetNavigator() { return &FNavigator; }
  // Not owned: an entry of the catalog.
  TPdfDictionary* GetDictionary() const { return FDictionary; }

 private:
  TPdfCollectionView FView = TPdfCollectionView::cvNoCollection;
  TPdfNavigator FNavigator;
  TPdfDictionary* FDictionary = nullptr;
};

class TPdfDocumentSecurityStore {
 public:
  explicit TPdfDocumentSecurityStore(TPdfCatalog* ACatalog) : FCatalog(ACatalog) {}
  // The catalog's "DSS" dictionary, or none.
  TPdfDictionary* GetDictionary();
  // Its "Certs" array, or none.
  TPdfArray* GetCerts();

 private:
  TPdfCatalog* FCatalog;
};

class TPdfCatalog : public TPdfDictionary {
 public:
  enum TKey : int32_t {
    ckPages = 1, ckPageLabels, ckNames, ckDest, ckViewerPreferences, ckPageLayout, ckPageMode, ckOutlines,
    ckThreads, ckOpenAction, ckUri, ckAcroForm, ckStructTreeRoot, ckSpiderInfo
  };

  TPdfCatalog();
  ~TPdfCatalog() override;

  // Binds the companion objects to the current entries.
  void Initialize();
  // Empties the companions and removes every entry; output intents, metadata and the security
  // store objects stay.
  void Clear();
  // An empty catalog of "Type" "Catalog".
  void New();

  TPdfPageLayout GetPageLayout();
  void SetPageLayout(TPdfPageLayout Value);
  TPdfPageMode GetPageMode();
  void SetPageMode(TPdfPageMode Value);
  // Made on the first request for which "OCProperties" resolves to a dictionary.
  TPdfOptionalContent* GetOCProperties();
  TPdfDictionary* GetAcroForm() { return LookupDictionary(u"AcroForm"); }
  TPdfDictionary* GetPieceInfo() { return LookupDictionary(u"PieceInfo"); }
  UnicodeString GetBaseURI();
  void SetBaseURI(const UnicodeString& Value);
  // The identifier of the "Lang" entry's two-letter code, 0 when unknown.
  int32_t GetLanguageID();
  void SetLanguageID(int32_t Value);
  UnicodeString GetLanguage();
  void SetLanguage(const UnicodeString& Value);

  TPdfOutlineTree* GetOutlines() const { return FOutlineTree.get(); }
  TPdfNamesDictionary* GetNames() const { return FNames.get(); }
  TPdfPageLabels* GetPageLabels() const { return FPageLabels.get(); }
  TPdfMarkInfo* GetMarkInfo() const { return FMarkInfo.get(); }
  TPdfExtensions* GetExtensions() const { return FExtensions.get(); }
  TPdfViewerPreferences* GetViewerPreferences() const { return FViewerPreferences.get(); }
  TPdfCollection* GetCollection() const { return FCollection.get(); }
  TPdfStructTree* GetStructTree() const { return FStructTree.get(); }
  TPdfOutputIntents* GetOutputIntents();
  TPdfMetaData* GetMetaData();
  TPdfDocumentSecurityStore* GetDSS();

  // Loads the structure tree for the whole document (-1) or for the elements of one page; a later
  // page may leave out elements below the top that hold no marked content of it.
  void InitStructTree(TPdfDocument* ADocument, int32_t APageIndex);
  void DeleteStructureTree();

  // Used when a page is deleted.
  void RemoveOpenAction(TPdfDocument* ADocument, int32_t APageIndex);
  void RemovePageFromThreadBeads(TPdfDocument* ADocument, int32_t APageIndex);
  void RemovePageFromDests(TPdfDocument* ADocument, int32_t APageIndex);

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoAssign(TPdfBaseObject* source) override;
  void DoInitialize() override;
  UnicodeString DoGetKeyString(int32_t AIndex) override;

 private:
  void ClearCompanions();
  TStructTreePageIndex* StructTreePages(TPdfDictionary& ARoot, TPdfPageTree* APageTree);
  void ForgetStructTreePages();

  std::unique_ptr<TPdfOutlineTree> FOutlineTree;
  std::unique_ptr<TPdfNamesDictionary> FNames;
  std::unique_ptr<TPdfPageLabels> FPageLabels;
  std::unique_ptr<TPdfMarkInfo> FMarkInfo;
  std::unique_ptr<TPdfExtensions> FExtensions;
  std::unique_ptr<TPdfViewerPreferences> FViewerPreferences;
  std::unique_ptr<TPdfCollection> FCollection;
  std::unique_ptr<TPdfStructTree> FStructTree;
  TRegisteredPtr<TPdfOptionalContent> FOptionalContent = NoRegisteredObject<TPdfOptionalContent>();
  std::unique_ptr<TPdfOutputIntents> FOutputIntents;
  std::unique_ptr<TPdfMetaData> FMetaData;
  int32_t FStructTreePageIndex = -1;
  std::unique_ptr<TStructTreePageIndex> FStructTreePages;
  std::unique_ptr<TPdfDocumentSecurityStore> FDSS;
};

}  // namespace vl
