#pragma once
// The document's font manager: loads the fonts of resource dictionaries into font items, keeps one
// loaded base font per PDF object and prepares each once, and hands out standard and missing-font
// items.
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "PDF.FontItem.h"
#include "fonts/Font.Platform.h"
#include "fonts/FontData.h"
#include "fonts/FontOCRIntf.h"
#include "pdf/core/PDF.FontInterface.h"

namespace vl {

class IPdfProgress;
class TPdfDictFontType1;
class TPdfReference;
class TPdfTrueTypeFontSubsetData;
class TPdfType1FontSubsetData;
class TTrueTypeSfntWrapper;
struct TSubsetReplaceContext;

// The manager's full interface; the document core knows the part it derives from.
class IPdfFontManager : public IFontManager {
 public:
  using IFontManager::AddFontResource;
  virtual std::shared_ptr<IFonts> AddFontResource(TPdfDictionary* AResourceDict) = 0;
  virtual std::shared_ptr<IFonts> AddFontResource(TPdfDictionary* AResourceDict,
                                                  const std::shared_ptr<IFonts>& AInheritedFonts) = 0;
  // The cache takes the base font; nothing when that object is cached already.
  virtual std::shared_ptr<IFontItem> AddFont(const UnicodeString& APsName, int32_t AObjectID, int32_t AGenerationID,
                                             std::unique_ptr<TPdfDictBaseFont> ABaseFont) = 0;
  virtual std::shared_ptr<IFontItem> AddFont(const UnicodeString& APsName, std::unique_ptr<TPdfDictBaseFont> ABaseFont) = 0;
  virtual std::unique_ptr<TPdfReference> AddOrFindDocumentFontRef(const UnicodeString& AFontName,
                                                                  TFontStyles AFontStyles) = 0;
  virtual TFontOCRMode GetOcrMode() = 0;
  virtual std::shared_ptr<IFontOCR> GetFontOcrIntf() = 0;
  virtual TFontOCRMappingEvent GetFontOcrMappingEvent() = 0;
  virtual TInstallFontOcrLanguageEvent GetInstallFontOcrLanguageEvent() = 0;
  virtual std::shared_ptr<IPdfProgress> GetProgress() = 0;
  virtual bool GetHasTTFSubset() = 0;
  virtual bool GetHasFontInstallError() = 0;
  virtual std::shared_ptr<IFontItem> GetFontByID(int32_t AID) = 0;
  virtual std::shared_ptr<IFontItem> GetFontByObjectID(int32_t AObjectID, int32_t AGenerationID) = 0;
  virtual std::shared_ptr<IFontItem> GetFontByName(const UnicodeString& AFontname, TFontStyles AFontStyles) = 0;
  virtual bool AddFontToResourceDict(const UnicodeString& APsName, int32_t AFontID, TPdfDictionary& AFontDict) = 0;
  virtual void RemoveBaseFontsFromCache(TPdfDictionary& AFontResourceDict) = 0;
  virtual std::shared_ptr<IFontItem> CreateStandardFontItem(const UnicodeString& APsName,
                                                            const UnicodeString& AFontname) = 0;
  virtual std::shared_ptr<IFontItem> GetMissingFont() = 0;
  virtual bool GetObjectIDAndGenID(IFontItem& AFontItem, int32_t& AObjectID, int32_t& AGenerationID) = 0;
  virtual void SetInstallFontsFromMem(bool AValue) = 0;
  virtual void SetCheckMsWordUnicodeRanges(bool AValue) = 0;
  virtual void SetOnFontDamaged(TFontDamagedEvent AProc) = 0;
  virtual void UnRegisterFont(const UnicodeString& AFontname) = 0;
  // Every font file registered in this process, by any manager.
  virtual void UnRegisterFonts() = 0;
  virtual void GetRegisteredFonts(std::vector<UnicodeString>& ARegisteredFonts) = 0;
  virtual void SendFontsChangedEvent() = 0;
  // New fonts for text the system writes, registered under the object number of their dictionary;
  // nothing when the installed font or the request does not give one.
  virtual std::shared_ptr<IFontItem> CreateTrueTypeSubset(TPdfTrueTypeFontSubsetData& ASubsetData) = 0;
  virtual std::shared_ptr<IFontItem> CreateSimpleTrueTypeSubset(TPdfTrueTypeFontSubsetData& ASubsetData) = 0;
  virtual std::shared_ptr<IFontItem> CreateType0TrueTypeSubset(TPdfTrueTypeFontSubsetData& ASubsetData) = 0;
  virtual std::shared_ptr<IFontItem> CreateType1Subset(TPdfType1FontSubsetData& ASubsetData) = 0;
  // A font of another document, copied into this one once per installed font name.
  virtual std::shared_ptr<IFontItem> ImportInstalledFont(IFontItem& ASourceItem, IPdfFontManager& ASourceManager) = 0;
  virtual TPdfObjectManager* GetPdfObjectManager() = 0;
  // Recognition of the glyphs of the item with that font ID; nothing for an unknown ID.
  virtual void FontOCR(int32_t AFontID) = 0;
  // The folder and name prefix of the recognition's mapping files; empty when none are kept.
  virtual UnicodeString GetFontMapFilepath() = 0;
};

// The full interface of a document's manager, or nothing for the core's stand-in.
std::shared_ptr<IPdfFontManager> PdfFontManagerOf(const std::shared_ptr<IFontManager>& AManager);

class TPdfFontManager : public IPdfFontManager, public std::enable_shared_from_this<TPdfFontManager> {
 public:
  using TClock = std::function<void(int32_t& AMonth, int32_t& ADay)>;

  TPdfFontManager();
  ~TPdfFontManager() override;

  // IFontManager
  void SetPdfObjectManager(TPdfObjectManager* APdfObjectManager) override { FPdfObjectManager = APdfObjectManager; }
  void SetProgress(std::shared_ptr<IPdfProgress> AProgress) override;
  void ClearCache() override;
  bool GetCheckMsWordUnicodeRanges() const override { return FCheckMsWordUnicodeRanges; }
  TPdfDictBaseFont* GetLoadedBaseFont(TPdfBaseObject* AFontObject) override;
  void SetInstallFonts(bool AValue) override { FInstallFonts = AValue; }
  void SetInstallPrivate(bool AValue) override { FInstallPrivate = AValue; }
  void SetFontInstallDirectory(const UnicodeString& AFontDir) override;
  void SetPrivateFontsDirectory(const UnicodeString& AFontDir) override;
  void SetExtractSubsets(bool AValue) override { FExtractSubsets = AValue; }
  void SetOcrMode(TFontOCRMode AValue) override { FOcrMode = FCurrentOcrMode = AValue; }
  void SetFontOCR(std::shared_ptr<IFontOCR> AFontOCR) override { FFontOCR = std::move(AFontOCR); }
  void SetReplaceSubsetFont(bool AValue) override { FReplaceSubsetFont = AValue; }
  void SetRenderType3Options(TRenderType3Options AValue) override { FRenderType3Options = AValue; }
  void SetFontMappingCachePath(const UnicodeString& AValue) override { FFontMappingCachePath = AValue; }
  void SetFontMapDirectoryName(const UnicodeString& AMapName) override { FFontMapDirectoryName = AMapName; }
  void SetOnFontOcrMapping(TFontOCRMappingEvent AProc) override { FOnFontOcrMapping = std::move(AProc); }
  void SetOnFontsChanged(TNotifyEvent AProc) override { FOnFontsChanged = std::move(AProc); }
  void SetOnFontInstallEvent(TFontInstallEvent AProc) override { FOnFontInstall = std::move(AProc); }
  void SetOnInstallFontOcrLanguageEvent(TInstallFontOcrLanguageEvent AProc) override {
    FOnInstallFontOcrLanguage = std::move(AProc);
  }

  std::shared_ptr<IFonts> AddFontResource(TPdfObjResourceDictionary* AResources, int32_t APageNumber,
                                          std::shared_ptr<IFonts> AInheritedFonts) override;

  // IPdfFontManager
  std::shared_ptr<IFonts> AddFontResource(TPdfDictionary* AResourceDict) override {
    return AddFontResource(AResourceDict, nullptr);
  }
  std::shared_ptr<IFonts> AddFontResource(TPdfDictionary* AResourceDict,
                                          const std::shared_ptr<IFonts>& AInheritedFonts) override;
  std::shared_ptr<IFontItem> AddFont(const UnicodeString& APsName, int32_t AObjectID, int32_t AGenerationID,
                                     std::unique_ptr<TPdfDictBaseFont> ABaseFont) override;
  std::shared_ptr<IFontItem> AddFont(const UnicodeString& APsName, std::unique_ptr<TPdfDictBaseFont> ABaseFont) override;
  std::unique_ptr<TPdfReference> AddOrFindDocumentFontRef(const UnicodeString& AFontName,
                                                          TFontStyles AFontStyles) override;
  TFontOCRMode GetOcrMode() override { return FOcrMode; }
  std::shared_ptr<IFontOCR> GetFontOcrIntf() override { return FFontOCR; }
  TFontOCRMappingEvent GetFontOcrMappingEvent() override { return FOnFontOcrMapping; }
  TInstallFontOcrLanguageEvent GetInstallFontOcrLanguageEvent() override { return FOnInstallFontOcrLanguage; }
  std::shared_ptr<IPdfProgress> GetProgress() override { return FProgress; }
  bool GetHasTTFSubset() override { return FHasTTFSubset; }
  bool GetHasFontInstallError() override { return FHasFontInstallError; }
  std::shared_ptr<IFontItem> GetFontByID(int32_t AID) override { return FBaseFontItemCache->GetFontByID(AID); }
  std::shared_ptr<IFontItem> GetFontByObjectID(int32_t AObjectID, int32_t AGenerationID) override {
    return FBaseFontItemCache->GetFontByObjectID(AObjectID, AGenerationID);
  }
  std::shared_ptr<IFontItem> GetFontByName(const UnicodeString& AFontname, TFontStyles AFontStyles) override {
    return FBaseFontItemCache->GetFontByName(AFontname, AFontStyles);
  }
  bool AddFontToResourceDict(const UnicodeString& APsName, int32_t AFontID, TPdfDictionary& AFontDict) override;
  void RemoveBaseFontsFromCache(TPdfDictionary& AFontResourceDict) override;
  std::shared_ptr<IFontItem> CreateStandardFontItem(const UnicodeString& APsName, const UnicodeString& AFontname) override;
  std::shared_ptr<IFontItem> GetMissingFont() override;
  bool GetObjectIDAndGenID(IFontItem& AFontItem, int32_t& AObjectID, int32_t& AGenerationID) override {
    return FBaseFontItemCache->GetObjectIDAndGenID(AFontItem, AObjectID, AGenerationID);
  }
  void SetInstallFontsFromMem(bool AValue) override { FInstallFontsFromMem = AValue; }
  void SetCheckMsWordUnicodeRanges(bool AValue) override { FCheckMsWordUnicodeRanges = AValue; }
  void SetOnFontDamaged(TFontDamagedEvent AProc) override { FOnFontDamaged = std::move(AProc); }
  void UnRegisterFont(const UnicodeString& AFontname) override;
  void UnRegisterFonts() override;
  void GetRegisteredFonts(std::vector<UnicodeString>& ARegisteredFonts) override;
  void SendFontsChangedEvent() override;
  std::shared_ptr<IFontItem> CreateTrueTypeSubset(TPdfTrueTypeFontSubsetData& ASubsetData) override;
  std::shared_ptr<IFontItem> CreateSimpleTrueTypeSubset(TPdfTrueTypeFontSubsetData& ASubsetData) override;
  std::shared_ptr<IFontItem> CreateType0TrueTypeSubset(TPdfTrueTypeFontSubsetData& ASubsetData) override;
  std::shared_ptr<IFontItem> CreateType1Subset(TPdfType1FontSubsetData& ASubsetData) override;
  std::shared_ptr<IFontItem> ImportInstalledFont(IFontItem& ASourceItem, IPdfFontManager& ASourceManager) override;
  TPdfObjectManager* GetPdfObjectManager() override { return FPdfObjectManager; }
  void FontOCR(int32_t AFontID) override;
  UnicodeString GetFontMapFilepath() override;
  // The recognition mode in force for the font list being loaded; the user's answers change it.
  TFontOCRMode GetCurrentOcrMode() const { return FCurrentOcrMode; }
  void SetCurrentOcrMode(TFontOCRMode AValue) { FCurrentOcrMode = AValue; }
  // Copies a Type1, TrueType or Type0 font dictionary with what it references into this document.
  bool CopyFontDictionary(TPdfDictionary& ASource, TPdfDictionary& ADest);

  // The program of a new font: the installed TrueType font, subset when asked and allowed, or the
  // CFF table of an OpenType font.
  static bool CreateFontFile2(TPdfTrueTypeFontSubsetData& ASubsetData, TMemoryStream& AStream);
  static void CreateFontFile3(TPdfTrueTypeFontSubsetData& ASubsetData, TMemoryStream& AStream);
  // Drops every table a PDF viewer does not need.
  static void OptimizeTablesForPdf(TTrueTypeSfntWrapper& AFont);

  // Font files: writes one item's program, repaired, and registers it when installing is on.
  void SaveFontfile(TPdfFontItem& AItem);
  void SaveFontfile(TPdfDictBaseFont& ABaseFont, TPdfFontType AFontType, TMemoryStream& AStream, UnicodeString& AFileName);
  // Registers a file with the font platform only.
  bool RegisterFont(const UnicodeString& AFileName);
  // Registers a written file and records it; ACreated: this process wrote it.
  bool RegisterFont(const UnicodeString& AFontName, const UnicodeString& ADisplayName, TPdfFontType AFontType,
                    const UnicodeString& AFileName, bool ACreated);
  bool RegisterFontFromMem(TMemoryStream& AStream);
  // The file name, without folder and extension, for a font name.
  static UnicodeString FontFileBaseName(UnicodeString AName);
  static void FillFontData(TPdfDictBaseFont& ABaseFont, TPdfFontType AFontType, TFontData& AData);
  static void RepairPdfFont(TMemoryStream& AStream, TPdfFontType AFontType, TFontData& AData);

  // The next subset tag after this name's: AAAAAA, AAAAAB, ... ZZZZZZ.
  UnicodeString CreateBaseFontname(const UnicodeString& AName, bool AIsSubset);
  // Month, day and the process-wide font counter, "030512".
  UnicodeString GetFontIdValue();
  std::unique_ptr<TPdfDictFontType1> CreateStandardFontBasefont(const UnicodeString& AName);
  // The subtype that chooses the font class; rewrites a TrueType font holding a Type 1 program.
  static UnicodeString ValidateSubType(TPdfDictionary& AFontDict);

  void SetClock(TClock AClock) { FClock = std::move(AClock); }
  static void SetFontIdCounter(int32_t AValue) { FFontIdCounter = AValue; }
  // How many font dictionaries this manager loaded.
  int32_t GetLoadedFontCount() const { return FLoadedFontCount; }
  const TPdfBaseFontItemCache& GetBaseFontItemCache() const { return *FBaseFontItemCache; }
  const UnicodeString& GetFontInstallDirectory() const { return FFontInstallDirectory; }
  const UnicodeString& GetPrivateFontInstallDirectory() const { return FPrivateFontInstallDirectory; }
  bool GetExtractSubsets() const { return FExtractSubsets; }
  bool GetInstallFonts() const { return FInstallFonts; }
  bool GetInstallPrivate() const { return FInstallPrivate; }
  bool GetReplaceSubsetFont() const { return FReplaceSubsetFont; }
  TRenderType3Options GetRenderType3Options() const { return FRenderType3Options; }
  const UnicodeString& GetFontMappingCachePath() const { return FFontMappingCachePath; }
  const UnicodeString& GetFontMapDirectoryName() const { return FFontMapDirectoryName; }

 private:
  using TItemList = std::vector<std::shared_ptr<IFontItem>>;

  void InitializeFonts(TPdfDictionary* AResourceDict, TItemList& AList);
  std::shared_ptr<IFontItem> LoadFontEntry(const UnicodeString& APsName, TPdfBaseObject* AValue, bool& ACounted);
  std::unique_ptr<TPdfDictBaseFont> CreateFontObject(const UnicodeString& ASubtype);
  // Runs one preparation step of an item; a step that raises drops the item and reports.
  void PrepareItems(TItemList& AItems, const UnicodeString& AStatus,
                    const std::function<void(TPdfFontItem&)>& AStep, bool AReportProgress);
  void PrepareEncodingOf(TPdfFontItem& AItem);
  void RepairEncodingOf(TPdfFontItem& AItem);
  void SaveFontfiles(TItemList& AItems);
  void FontOCR(TItemList& AItems);
  void InstallItem(TPdfFontItem& AItem);
  void ReplaceSubsetWithStandardFont(TItemList& AList);
  // The replacement item of a subset, or nothing when it stays.
  std::shared_ptr<IFontItem> ReplaceSubsetItem(const TSubsetReplaceContext& AContext,
                                               const std::shared_ptr<IFontItem>& AItem);
  void ReplaceFontProgress(int32_t ACount, int32_t AIndex);
  void ReplaceFontSubProgress(int32_t ACount, int32_t AIndex);
  bool WriteFontFile(const UnicodeString& AExtension, const std::string& ABytes, UnicodeString& AName,
                     UnicodeString& AFileName, bool& ACreated);
  TFontScope RegistrationScope() const;
  void RegisterPrivateFonts(const std::filesystem::path& AFolder);
  bool RegisterRepairedCopy(const std::filesystem::path& AFile);
  void ReportFontError(TPdfFontItem* AItem, const std::exception& AError);
  void FreeTempFontItems(TItemList& AList);
  // Registers the dictionary of a new font and loads, prepares and caches its font object.
  std::shared_ptr<IFontItem> RegisterFontForWriting(std::unique_ptr<TPdfDictionary> AFontDict,
                                                    std::unique_ptr<TPdfDictBaseFont> AFont);
  void AddInheritedFonts(TPdfFontList& AResult, const std::shared_ptr<IFonts>& AInherited) const;
  bool Aborted() const;
  static int32_t StepPercent(int32_t AStep, int32_t ACount);

  UnicodeString FFontInstallDirectory;
  UnicodeString FPrivateFontInstallDirectory;
  bool FExtractSubsets = false;
  TRenderType3Options FRenderType3Options;
  bool FCheckMsWordUnicodeRanges = false;
  bool FInstallFonts = false;
  bool FInstallPrivate = false;
  bool FInstallFontsFromMem = false;
  TFontOCRMode FOcrMode = TFontOCRMode::ocrNone;
  TFontOCRMode FCurrentOcrMode = TFontOCRMode::ocrNone;
  bool FReplaceSubsetFont = true;
  bool FNeedReverseMapping = true;
  UnicodeString FFontMappingCachePath, FFontMapDirectoryName;
  bool FHasTTFSubset = false;
  std::unique_ptr<TDocumentFontReferenceList> FDocumentFontRefs;
  TPdfObjectManager* FPdfObjectManager = nullptr;
  UnicodeString FSubsetID = u"AAAAAA";
  std::shared_ptr<TPdfBaseFontItemCache> FBaseFontItemCache;
  std::shared_ptr<IPdfProgress> FProgress;
  std::shared_ptr<IFontOCR> FFontOCR;
  std::shared_ptr<IFontItem> FMissingFont;
  TFontOCRMappingEvent FOnFontOcrMapping;
  TNotifyEvent FOnFontsChanged;
  TFontInstallEvent FOnFontInstall;
  TFontDamagedEvent FOnFontDamaged;
  TInstallFontOcrLanguageEvent FOnInstallFontOcrLanguage;
  bool FHasFontInstallError = false;
  std::vector<uint32_t> FRegisteredMemFonts;
  int32_t FProgressMin = 0, FProgressMax = 0;
  std::set<TPdfDictBaseFont*> FFailedItems;
  std::map<UnicodeString, int32_t> FImportedFonts;  // lower-case installed font name -> font ID  // base fonts whose preparation raised
  int32_t FDirectFontCounter = 0;
  int32_t FLoadedFontCount = 0;
  TClock FClock;
  static std::atomic<int32_t> FFontIdCounter;
};

}  // namespace vl
