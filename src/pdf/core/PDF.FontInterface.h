#pragma once
// The document's font manager as the PDF core sees it: held and passed on to the objects that
// need it. The font subsystem implements it; until then the stand-in below keeps nothing. The font
// set of a resource dictionary and one font in use are held and passed on by the renderer.
#include <cstdint>
#include <memory>

#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Set.h"
#include "platform/KV_Strings.h"
#include "platform/PdfTypes.h"

namespace vl {

class TPdfObjectManager;
class IPdfProgress;
class TType3GlyphCache;
class TPdfDictionary;
class TPdfObjResourceDictionary;
class TPSObjectList;

enum class TWritingMode : uint8_t { wmHorizontal, wmVertical };

// How display codes turn back into Unicode text.
enum class TCmapToUnicodeMapOption : uint8_t { umoReplaceNonUnicodeLigatures, umoReplaceAllLigatures };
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
  // The code at the 1-based position, which advances by the code's bytes; Unicode 16777215 when
  // the encoding gives none.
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

inline std::shared_ptr<IFontManager> CreatePdfFontManager() { return std::make_shared<IFontManager>(); }

}  // namespace vl
