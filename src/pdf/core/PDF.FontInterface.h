#pragma once
// The document's font manager as the PDF core sees it: held and passed on to the objects that
// need it and configured by the document. The font subsystem implements it and registers its
// factory at start-up; without one a stand-in keeps nothing. The font set of a resource dictionary
// and one font in use are held and passed on by the renderer.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Set.h"
#include "platform/KV_Strings.h"
#include "platform/PdfTypes.h"

namespace vl {

class TPdfObjectManager;
class TPdfBaseObject;
class IPdfProgress;
class TType3GlyphCache;
class TPdfDictBaseFont;
class TPdfFontItem;
class IFontOCR;
class TFontOcrDataList;
enum class TFontOCRMode;
enum class TFontOcrResult;
class TPdfDictionary;
class TPdfObjResourceDictionary;
class TPSObjectList;

enum class TWritingMode : uint8_t { wmHorizontal, wmVertical };

// The font descriptor's flags as a set; only ffSymbolic has the value of the PDF bit.
enum class TFontDescriptorFlag : uint8_t {
  ffFixedPitch, ffSerif, ffSymbolic, ffScript, ffNonSymbolic, ffItalic, ffAllCap, ffSmallCap, ffForceBold
};
using TFontDescriptorFlags = TSet<TFontDescriptorFlag>;

// A character to be encoded in a font, with its width in thousandths of the em.
class TUnicodeWithEntry {
 public:
  int32_t Unicode = -1;
  int32_t Width = 0;
};

// The text of a glyph whose character no one knows, as a /ToUnicode map names it too.
inline constexpr char16_t kReplacementCharacter = 0xFFFD;

// How display codes turn back into Unicode text. A glyph without a character gives U+FFFD, or with
// umoKeepStandInCodes the display code that a program written for the font draws.
enum class TCmapToUnicodeMapOption : uint8_t { umoReplaceNonUnicodeLigatures, umoReplaceAllLigatures, umoKeepStandInCodes };
using TCmapToUnicodeMapOptions = TSet<TCmapToUnicodeMapOption>;

// What the renderer reads of a Type 3 font: the glyph procedures by character code, the font
// matrix, the glyph box and the resources of the procedures.
class IType3Glyphs {
 public:
  virtual ~IType3Glyphs() = default;
  virtual TCTM GetFontMatrix() = 0;
  // Left, top, right, bottom in glyph space.
  virtual TBounds GetBBox() = 0;
  // The largest height the procedures declare with "d1", in glyph space.
  virtual double GetMaxGlyphHeight() = 0;
  virtual TPdfDictionary* GetResourceDict() = 0;
  virtual bool GetResourcesInitialized() = 0;
  virtual void SetResourcesInitialized(bool Value) = 0;
  virtual bool HasGlyph(int32_t ACharcode) = 0;
  // The parsed procedure of the code's glyph; nothing when the glyph has no procedure stream.
  virtual TPSObjectList* GetGlyphProcedure(int32_t ACharcode) = 0;
  // The size that text of the font is set in, as a share of the font size: the tallest glyph's height
  // in text space where that lies outside 0.5 to 2 (a font matrix of its own scale), else 1.
  double TextSizeScale() {
    const double height = std::fabs(GetMaxGlyphHeight() * GetFontMatrix()[3]);
    return (height <= 2.0 && height >= 0.5) || height == 0 ? 1.0 : height;
  }
};

// One font in use: what the renderer asks while it shows text (widths in thousandths of text
// space), and the metrics and names the page model reads. Items compare fonts by identity.
class IFontItem {
 public:
  virtual ~IFontItem() = default;
  virtual double GetAscender() = 0;
  virtual double GetDescender() = 0;
  virtual UnicodeString GetBasefontname() = 0;  // the PDF base font name
  virtual UnicodeString GetWinFontName() = 0;   // the platform font name
  virtual bool GetIsSubset() = 0;
  virtual TFontStyles GetFontStyles() = 0;
  virtual bool GetIsFixedPitch() = 0;
  virtual double GetAvgWidth() = 0;
  // Per unit of font size.
  virtual double GetSpaceCharWidth() = 0;
  virtual bool GetHasSpaceChar() = 0;
  virtual int32_t GetFontID() = 0;
  virtual UnicodeString MappedCodeStringToUnicodeString(const UnicodeString& MappedString,
                                                        TCmapToUnicodeMapOptions MapOptions) = 0;
  virtual TPdfFontType GetFonttype() = 0;
  virtual TWritingMode GetWritingMode() = 0;
  // The code at the 1-based position, which advances by the code's bytes; Unicode -1 when the
  // encoding gives none, 16777215 for a replacement font's glyph that has none.
  virtual void GetCharacterInfo(const RawByteString& AText, int32_t& APosition, int32_t& ACharcode,
                                int32_t& ANumCharcodeBytes, int32_t& AUnicode, double& APdfCharWidth,
                                double& AFontCharWidth) = 0;
  virtual void GetVerticalDisplacement(int32_t ACharcode, double& AW1y, double& AVx, double& AVy) = 0;
  virtual void RememberUsedMapping(int32_t ACharcode, int32_t ANumCharcodeBytes, int32_t AUnicode,
                                   double APdfCharWidth, double AFontCharWidth) = 0;
  virtual void SetSpaceCharInfo(int32_t ACharcode, int32_t ANumCharcodeBytes, double APdfCharWidth,
                                double AFontCharWidth) = 0;
  virtual bool GetIsSystemFont() = 0;
  // The document font a system font stands in for, or nothing.
  virtual std::shared_ptr<IFontItem> GetOriginalFont() = 0;
  // Nothing for fonts that are not Type 3.
  virtual TType3GlyphCache* GetType3GlyphCache() = 0;

  // The rest of a font item; the defaults answer as an item without a base font.
  virtual void SetWinFontName(const UnicodeString& /*Value*/) {}
  virtual UnicodeString GetPsName() { return {}; }
  virtual bool GetRegistered() { return false; }
  virtual UnicodeString GetFontfilename() { return {}; }
  virtual TFontDescriptorFlags GetFontFlags() { return {}; }
  virtual int32_t GetLinegap() { return 0; }
  virtual int32_t GetUnitsPerEM() { return 1000; }
  virtual bool GetIsTrueTypeFont() { return false; }
  virtual bool GetIsPdfEmbedable() { return false; }
  virtual double GetWinOs2Ascent() { return 0; }
  virtual double GetWinOs2Descent() { return 0; }
  virtual double GetWinExternalLeading() { return 0; }
  virtual bool GetUnicodeAndPdfWidth(int32_t /*Charcode*/, int32_t& Unicode, int32_t& PdfCharWidth) {
    Unicode = -1;
    PdfCharWidth = 0;
    return false;
  }
  virtual bool HasMultipleByteCharCode() { return false; }
  virtual void GetCharacterEncoding(int32_t /*Unicode*/, int32_t /*RequestedCharWidth*/, int32_t& Charcode,
                                    int32_t& NumCharcodeBytes, int32_t& PdfCharWidth, int32_t& FontCharWidth) {
    Charcode = -1;
    NumCharcodeBytes = 1;
    PdfCharWidth = FontCharWidth = 0;
  }
  virtual void GetCharCode(int32_t /*Unicode*/, int32_t& Charcode, int32_t& NumCharcodeBytes) {
    Charcode = -1;
    NumCharcodeBytes = 1;
  }
  virtual int32_t GetFontCharWidth(int32_t /*CharCode*/) { return 0; }
  // The text's width at the font size, in text space units.
  virtual bool GetTextWidth(const UnicodeString& /*AText*/, double /*AFontSize*/, double& ATextWidth) {
    ATextWidth = 0;
    return false;
  }
  virtual int32_t GetAdjustedFontCharacterWidth(int32_t /*CharCode*/) { return 0; }
  virtual double GetAdjustedFontCharacterScale(int32_t /*CharCode*/) { return 1.0; }
  virtual void GetSpaceCharInfo(int32_t& Charcode, int32_t& NumCharcodeBytes, double& PdfCharWidth,
                                double& FontCharWidth) {
    Charcode = -1;
    NumCharcodeBytes = 1;
    PdfCharWidth = FontCharWidth = 0;
  }
  virtual bool GetNeedWidthAdjust() { return false; }
  virtual bool GetNeedsUnicodeRemap() { return false; }
  virtual bool IsCharacterMappedInFont(int32_t /*Unicode*/) { return false; }
  virtual bool IsCharacterPdfEncoded(int32_t /*Unicode*/, int32_t /*CharWidth*/) { return false; }
  virtual bool AddCharactersToEncoding(const std::vector<TUnicodeWithEntry>& /*AUnicodes*/) { return false; }
  virtual void FontOCR() {}
  // The font subsystem's item object, or nothing for other implementations.
  virtual TPdfFontItem* GetPdfFontItem() { return nullptr; }
  // Nothing for fonts that are not Type 3.
  virtual IType3Glyphs* GetType3Glyphs() { return nullptr; }
};

// The fonts of one resource dictionary.
class IFonts {
 public:
  virtual ~IFonts() = default;
  // By the resource name as the content stream writes it; nothing when absent.
  virtual std::shared_ptr<IFontItem> GetFontByName(const UnicodeString& AName) = 0;
  virtual int32_t GetCount() = 0;
  virtual std::shared_ptr<IFontItem> GetItem(int32_t AIndex) = 0;
  // Without a range test.
  virtual std::shared_ptr<IFontItem> GetList(int32_t AIndex) { return GetItem(AIndex); }
  virtual void RemoveFont(int32_t /*AIndex*/) {}
};

using TFontOCRMappingEvent = std::function<void(TFontOcrDataList& AFontOcrDataList, TFontOcrResult& OcrResult)>;
using TInstallFontOcrLanguageEvent = std::function<bool(TObject* Sender, int32_t LangID)>;
using TNotifyEvent = std::function<void(TObject* Sender)>;

// The font manager's settings, handed to it by a document.
struct TFontManagerConfig {
  TFontManagerConfig();
  UnicodeString InstallDirectory;
  UnicodeString PrivateFontsDirectory;
  bool ExtractSubsets = false;
  bool InstallFonts = false;
  bool InstallPrivate = false;
  TFontOCRMode OcrMode{};
  std::shared_ptr<IFontOCR> FontOCR;
  bool ReplaceSubsetFont = false;
  TRenderType3Options RenderType3Options;
  UnicodeString FontMappingCachePath;
  UnicodeString FontMapDirectoryName;
  bool CheckMsWordUnicodeRanges = false;
  TFontInstallEvent OnFontInstallEvent;
  TFontOCRMappingEvent OnFontOcrMapping;
  TNotifyEvent OnFontsChanged;
  TInstallFontOcrLanguageEvent OnInstallFontOcrLanguage;
};

class IFontManager {
 public:
  virtual ~IFontManager() = default;
  virtual void SetPdfObjectManager(TPdfObjectManager* /*APdfObjectManager*/) {}
  virtual void SetProgress(std::shared_ptr<IPdfProgress> /*AProgress*/) {}
  // Drops the cached fonts of the document; may raise.
  virtual void ClearCache() {}
  // Whether display codes avoid the Unicode ranges that Word shows badly.
  virtual bool GetCheckMsWordUnicodeRanges() const { return false; }
  // The font dictionary object loaded for a font object of the document, kept by the manager.
  virtual TPdfDictBaseFont* GetLoadedBaseFont(TPdfBaseObject* /*AFontObject*/) { return nullptr; }

  // The settings a document hands over.
  virtual void SetInstallFonts(bool /*AValue*/) {}
  virtual void SetInstallPrivate(bool /*AValue*/) {}
  virtual void SetFontInstallDirectory(const UnicodeString& /*AFontDir*/) {}
  virtual void SetPrivateFontsDirectory(const UnicodeString& /*AFontDir*/) {}
  virtual void SetExtractSubsets(bool /*AValue*/) {}
  virtual void SetOcrMode(TFontOCRMode /*AValue*/) {}
  virtual void SetFontOCR(std::shared_ptr<IFontOCR> /*AFontOCR*/) {}
  virtual void SetReplaceSubsetFont(bool /*AValue*/) {}
  virtual void SetRenderType3Options(TRenderType3Options /*AValue*/) {}
  virtual void SetFontMappingCachePath(const UnicodeString& /*AValue*/) {}
  virtual void SetFontMapDirectoryName(const UnicodeString& /*AMapName*/) {}
  virtual void SetOnFontOcrMapping(TFontOCRMappingEvent /*AProc*/) {}
  virtual void SetOnFontsChanged(TNotifyEvent /*AProc*/) {}
  virtual void SetOnFontInstallEvent(TFontInstallEvent /*AProc*/) {}
  virtual void SetOnInstallFontOcrLanguageEvent(TInstallFontOcrLanguageEvent /*AProc*/) {}
  // The fonts of a resource dictionary, with the inherited set behind them; APageNumber is 1-based.
  virtual std::shared_ptr<IFonts> AddFontResource(TPdfObjResourceDictionary* /*AResources*/, int32_t /*APageNumber*/,
                                                  std::shared_ptr<IFonts> AInheritedFonts) {
    return AInheritedFonts;
  }
  // The standard font that stands in for a font the resources lack; made once per manager.
  virtual std::shared_ptr<IFontItem> GetMissingFont() { return nullptr; }
  // A font of the document could not be installed.
  virtual bool GetHasFontInstallError() { return false; }
};

using TFontManagerFactory = std::function<std::shared_ptr<IFontManager>()>;

inline TFontManagerFactory& FontManagerFactory() {
  static TFontManagerFactory factory;
  return factory;
}

// Filled by the font subsystem at start-up.
inline void RegisterFontManagerFactory(TFontManagerFactory AFactory) { FontManagerFactory() = std::move(AFactory); }

// The registered manager, else the stand-in.
inline std::shared_ptr<IFontManager> CreatePdfFontManager() {
  if (const TFontManagerFactory& factory = FontManagerFactory()) return factory();
  return std::make_shared<IFontManager>();
}

}  // namespace vl
