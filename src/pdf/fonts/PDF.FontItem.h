#pragma once
// Font items (one use of a loaded font dictionary under a resource name, with the installed font
// that shows it), the font list of a resource dictionary, the base-font cache of a font manager
// and the document's font dictionaries for new text.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "PDF.Font.Base.h"
#include "pdf/core/PDF.FontInterface.h"
#include "pdf/core/PDF.Objects.h"

namespace vl {

class TPdfBaseFontItemCache;
class TPdfReference;

class TPdfFontItem : public IFontItem {
 public:
  // The item owns the base font until it is tied to a cache.
  TPdfFontItem(const UnicodeString& APsName, TPdfDictBaseFont* ABaseFontItem, int32_t AFontID);
  ~TPdfFontItem() override;
  void Initialize();
  // Ties the item to the cache that owns its base font.
  void SetCache(std::shared_ptr<TPdfBaseFontItemCache> ACache, bool ABaseFontInitialized,
                std::shared_ptr<IFontItem> AOriginalFont);
  TPdfDictBaseFont* GetBaseFont() const { return FBaseFont; }
  bool GetBaseFontInitialized() const { return FBaseFontInitialized; }
  void SetFontfilename(const UnicodeString& Value) { FFontfilename = Value; }

  double GetAscender() override { return FAscender; }
  double GetDescender() override { return FDescender; }
  UnicodeString GetBasefontname() override { return FBaseFontname; }
  UnicodeString GetWinFontName() override { return FWinFontname; }
  void SetWinFontName(const UnicodeString& Value) override { FWinFontname = Value; }
  TPdfFontType GetFonttype() override { return FFontType; }
  bool GetIsSubset() override { return FIsSubset; }
  UnicodeString GetPsName() override { return FPsName; }
  bool GetRegistered() override { return FRegistered; }
  UnicodeString GetFontfilename() override { return FFontfilename; }
  TFontDescriptorFlags GetFontFlags() override { return FFontFlags; }
  TWritingMode GetWritingMode() override { return FWritingMode; }
  TFontStyles GetFontStyles() override { return FFontStyles; }
  bool GetIsFixedPitch() override { return FIsFixedPitch; }
  double GetAvgWidth() override { return FAvgWidth; }
  double GetSpaceCharWidth() override { return FSpaceFontCharWidth * 0.001; }
  TType3GlyphCache* GetType3GlyphCache() override { return FType3GlyphCache; }
  IType3Glyphs* GetType3Glyphs() override;
  int32_t GetLinegap() override { return FlineGap; }
  int32_t GetUnitsPerEM() override { return FUnitsPerEM; }
  bool GetIsTrueTypeFont() override { return FBaseFont->GetIsTrueType(); }
  bool GetIsPdfEmbedable() override { return FIsSystemFont || (FBaseFont && FBaseFont->GetIsPdfEmbedable()); }
  double GetWinOs2Ascent() override { return FWinOs2Ascent; }
  double GetWinOs2Descent() override { return FWinOs2Descent; }
  double GetWinExternalLeading() override { return FWinExternalLeading; }
  void GetCharacterInfo(const RawByteString& AText, int32_t& APosition, int32_t& ACharcode, int32_t& ANumCharcodeBytes,
                        int32_t& AUnicode, double& APdfCharWidth, double& AFontCharWidth) final {
    ReadCharacter(AText, APosition, ACharcode, ANumCharcodeBytes, AUnicode, APdfCharWidth, AFontCharWidth);
  }
  // What GetCharacterInfo answers, for the renderer to inline into its loop over the glyphs; hence final.
  [[gnu::always_inline]] void ReadCharacter(const RawByteString& AText, int32_t& APosition, int32_t& ACharcode,
                                            int32_t& ANumCharcodeBytes, int32_t& AUnicode, double& APdfCharWidth,
                                            double& AFontCharWidth) const {
    const TPdfEncoding::TCharacterRead read = FBaseFont->GetFontEncoding().ReadCharacter(AText, APosition);
    ACharcode = read.Charcode;
    ANumCharcodeBytes = read.NumCharCodeBytes;
    AUnicode = read.Unicode;
    APdfCharWidth = read.PdfWidth;
    AFontCharWidth = read.FontWidth;
    if (APosition + ANumCharcodeBytes > APosition) APosition += ANumCharcodeBytes;
  }
  void GetVerticalDisplacement(int32_t ACharcode, double& AW1y, double& AVx, double& AVy) override;
  void RememberUsedMapping(int32_t ACharcode, int32_t ANumCharcodeBytes, int32_t AUnicode, double APdfCharWidth,
                           double AFontCharWidth) override;
  bool GetUnicodeAndPdfWidth(int32_t Charcode, int32_t& Unicode, int32_t& PdfCharWidth) override;
  bool HasMultipleByteCharCode() override;
  void GetCharacterEncoding(int32_t Unicode, int32_t RequestedCharWidth, int32_t& Charcode, int32_t& NumCharcodeBytes,
                            int32_t& PdfCharWidth, int32_t& FontCharWidth) override;
  void GetCharCode(int32_t Unicode, int32_t& Charcode, int32_t& NumCharcodeBytes) override;
  UnicodeString MappedCodeStringToUnicodeString(const UnicodeString& MappedString,
                                                TCmapToUnicodeMapOptions MapOptions) override;
  int32_t GetFontCharWidth(int32_t CharCode) override;
  bool GetTextWidth(const UnicodeString& AText, double AFontSize, double& ATextWidth) override;
  int32_t GetAdjustedFontCharacterWidth(int32_t CharCode) override;
  double GetAdjustedFontCharacterScale(int32_t CharCode) override;
  void SetSpaceCharInfo(int32_t ACharcode, int32_t ANumCharcodeBytes, double APdfCharWidth,
                        double AFontCharWidth) override;
  void GetSpaceCharInfo(int32_t& Charcode, int32_t& NumCharcodeBytes, double& PdfCharWidth,
                        double& FontCharWidth) override;
  bool GetIsSystemFont() override { return FIsSystemFont; }
  std::shared_ptr<IFontItem> GetOriginalFont() override { return FOriginalFont; }
  int32_t GetFontID() override { return FFontID; }
  bool GetHasSpaceChar() override;
  bool GetNeedWidthAdjust() override;
  bool GetNeedsUnicodeRemap() override;
  bool IsCharacterMappedInFont(int32_t Unicode) override;
  bool IsCharacterPdfEncoded(int32_t Unicode, int32_t CharWidth) override;
  bool AddCharactersToEncoding(const std::vector<TUnicodeWithEntry>& AUnicodes) override;
  // Recognises the glyphs of an embedded subset through the manager's recognition service.
  void FontOCR() override;
  TPdfFontItem* GetPdfFontItem() override { return this; }

 private:
  void InitializeInstalledFontMetrics();

  TPdfDictBaseFont* FBaseFont;
  std::unique_ptr<TPdfDictBaseFont> FOwnedBaseFont;  // without a cache
  bool FBaseFontInitialized = false;
  std::shared_ptr<TPdfBaseFontItemCache> FBaseFontItemCache;
  UnicodeString FPsName;
  double FAscender = 0, FDescender = 0;
  UnicodeString FBaseFontname, FWinFontname;
  TPdfFontType FFontType = TPdfFontType::ftUnknownFont;
  bool FIsFixedPitch = false, FIsSubset = false;
  TFontDescriptorFlags FFontFlags;
  TWritingMode FWritingMode = TWritingMode::wmHorizontal;
  TFontStyles FFontStyles;
  double FAvgWidth = 0;
  double FFontMatrix[6] = {};
  double FWinOs2Ascent = 0, FWinOs2Descent = 0, FWinExternalLeading = 0;
  double FSpacePdfCharWidth = 0, FSpaceFontCharWidth = 0;
  int32_t FSpaceCharCode = -1;
  int32_t FSpaceNumCharcodeBytes = 1;
  bool FRegistered = false;
  UnicodeString FFontfilename;
  TType3GlyphCache* FType3GlyphCache = nullptr;
  int32_t FlineGap = 0;
  int32_t FUnitsPerEM = 1000;
  bool FIsSystemFont = false;
  std::shared_ptr<IFontItem> FOriginalFont;
  int32_t FHasMultipleByteCharCode = 0;
  int32_t FFontID;
};

class TPdfFontList : public IFonts {
 public:
  void AddFont(std::shared_ptr<IFontItem> AFontItem);
  // A new, uninitialised item that owns the base font.
  std::shared_ptr<IFontItem> AddFont(const UnicodeString& APsName, std::unique_ptr<TPdfDictBaseFont> ABaseFont);
  void Clear() {
    FFontList.clear();
    FByName.clear();
  }

  std::shared_ptr<IFontItem> GetFontByName(const UnicodeString& APSFontname) override;
  int32_t GetCount() override { return static_cast<int32_t>(FFontList.size()); }
  // Raises the list's index error outside 0 to count - 1.
  std::shared_ptr<IFontItem> GetItem(int32_t AIndex) override;
  std::shared_ptr<IFontItem> GetList(int32_t AIndex) override { return FFontList[static_cast<size_t>(AIndex)]; }
  void RemoveFont(int32_t AIndex) override;

 private:
  std::vector<std::shared_ptr<IFontItem>> FFontList;
  // Hashed at every look-up: a plain string hash has small tables searched key by key instead.
  struct TNameHash {
    size_t operator()(const UnicodeString& AName) const noexcept { return std::hash<UnicodeString>{}(AName); }
  };
  // The first font of each name: a content stream names its font at every font change.
  std::unordered_map<UnicodeString, size_t, TNameHash> FByName;  // to the index
};

struct TPdfCachedBaseFontItem {
  int32_t FRefCount = 2;
  int32_t FObjectID = -1;
  int32_t FGenerationID = -1;
  bool FIsReplaced = false;
  std::unique_ptr<TPdfDictBaseFont> FBaseFont;
  std::shared_ptr<IFontItem> FOriginalFontItem;
  bool FCleared = false;
};

class TPdfBaseFontItemCache : public std::enable_shared_from_this<TPdfBaseFontItemCache> {
 public:
  TPdfBaseFontItemCache() = default;
  ~TPdfBaseFontItemCache();
  TPdfBaseFontItemCache(const TPdfBaseFontItemCache&) = delete;
  TPdfBaseFontItemCache& operator=(const TPdfBaseFontItemCache&) = delete;

  void Clear();
  // With object identity: nothing when that identity is cached; the cache takes the base font.
  std::shared_ptr<IFontItem> CreateFontItem(const UnicodeString& APsName, int32_t AObjectID, int32_t AGenerationID,
                                            std::unique_ptr<TPdfDictBaseFont> ABaseFont, bool AIsReplaced,
                                            std::shared_ptr<IFontItem> AOriginalFont);
  // Without identity, on a base font the cache holds; not initialised.
  std::shared_ptr<IFontItem> CreateFontItem(const UnicodeString& APsName, TPdfDictBaseFont* ABaseFont, bool AIsReplaced,
                                            std::shared_ptr<IFontItem> AOriginalFont);
  void RemoveBaseFont(TPdfDictBaseFont* ABaseFont);
  void RemoveBaseFontReference(const TPdfReference& ABaseFontRef);
  void RemoveBaseFontForFontItem(IFontItem& AItem);
  void AddFontItem(std::shared_ptr<IFontItem> AItem);
  void RemoveFontItem(IFontItem& AItem);
  TPdfDictBaseFont* LookupBaseFont(int32_t AObjectID, int32_t AGenerationID, bool AUseReplacedVersion) const;
  bool GetObjectID(const TPdfDictBaseFont* ABaseFont, int32_t& AObjID, int32_t& AGenID) const;
  std::shared_ptr<IFontItem> GetFontByID(int32_t AID) const;
  std::shared_ptr<IFontItem> GetFontByObjectID(int32_t AObjectID, int32_t AGenerationID) const;
  std::shared_ptr<IFontItem> GetFontByName(const UnicodeString& AFontname, TFontStyles AFontStyles) const;
  bool AddFontToResourceDict(const UnicodeString& APsName, int32_t AFontID, TPdfDictionary& AFontDict,
                             TPdfObjectManager& APdfObjectManager);
  bool GetObjectIDAndGenID(IFontItem& AFontItem, int32_t& AObjectID, int32_t& AGenerationID) const;

  int32_t GetBaseFontCount() const { return static_cast<int32_t>(FBaseFontList.size()); }
  const TPdfCachedBaseFontItem& GetBaseFontEntry(int32_t Index) const { return *FBaseFontList.at(static_cast<size_t>(Index)); }
  int32_t GetFontItemCount() const { return static_cast<int32_t>(FFontItemList.size()); }

 private:
  TPdfCachedBaseFontItem* FindEntry(const TPdfDictBaseFont* ABaseFont) const;
  // Drops one hold of the entry; frees it when none is left.
  void ReleaseEntry(TPdfCachedBaseFontItem* AEntry);
  std::shared_ptr<TPdfFontItem> NewItem(const UnicodeString& APsName, TPdfDictBaseFont* ABaseFont, bool AInitialized,
                                        std::shared_ptr<IFontItem> AOriginalFont);

  int32_t FCurrentFontID = 1;
  std::vector<std::unique_ptr<TPdfCachedBaseFontItem>> FBaseFontList;
  std::map<int32_t, std::shared_ptr<IFontItem>> FFontItemList;  // the id map
};

class TDocumentFontReferenceList {
 public:
  explicit TDocumentFontReferenceList(TPdfObjectManager* APdfObjectManager) : FPdfObjectManager(APdfObjectManager) {}
  void Clear() { FList.clear(); }
  // A copy of the reference, which the caller owns; nothing without an object manager.
  std::unique_ptr<TPdfReference> GetFontDictRef(const UnicodeString& AFontName, TFontStyles AFontStyles);

 private:
  struct TDocumentFontReferenceItem {
    UnicodeString FFontName;
    TFontStyles FFontStyles;
    std::unique_ptr<TPdfReference> FFontDictRef;
  };
  std::vector<TDocumentFontReferenceItem> FList;
  TPdfObjectManager* FPdfObjectManager;
};

}  // namespace vl
