#pragma once
// The base of every font dictionary the system reads or writes: the descriptor, /Encoding with its
// /Differences, /FirstChar, /LastChar and /Widths, the standard-font widths, and the font's encoding.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "PDF.Encoding.h"
#include "pdf/core/PDF.FontInterface.h"
#include "platform/ArrayTypes.h"
#include "platform/KV_GraphicTypes.h"

namespace vl {

class IPdfProgress;
class TPdfArray;
class TPdfDictionary;
class TPdfObjectManager;
class TPdfStream;
class TTrueTypeSfntWrapper;

enum class TBasefontInitState : uint8_t {
  bisLoaded, bisPrepareEncoding, bisInitEncoding, bisReverseEncoding, bisFontOcr, bisSubsetReplaced, bisInstalled
};
using TBasefontInitStates = TSet<TBasefontInitState>;

// PDF /Flags bits to the descriptor flag set; unknown bits are dropped.
TFontDescriptorFlags GetFontDescriptorFlags(int32_t AFlags);

// A glyph of an sfnt program as a visit shows it; its name and codes last until the visitor returns.
struct TSfntGlyph {
  int32_t Index = 0;
  std::u16string_view Name;
  const std::vector<int32_t>* Codes = nullptr;
  bool HasContours = false;
  bool IsSpace = false;
  double Width = 0;
};
using TSfntGlyphVisit = std::function<void(const TSfntGlyph&)>;

// Every glyph of an sfnt program in turn with the codes of its (3,0) or (3,1), else (1,0), subtable.
void VisitCodedGlyphs(TTrueTypeSfntWrapper& AFont, bool ASymbolic, const TSfntGlyphVisit& AVisit);
// Every glyph without codes in turn, for a program whose glyphs are selected by CID.
void VisitGlyphs(TTrueTypeSfntWrapper& AFont, const TSfntGlyphVisit& AVisit);

class TPdfDictBaseFont {
 public:
  TPdfDictBaseFont(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);
  virtual ~TPdfDictBaseFont();
  TPdfDictBaseFont(const TPdfDictBaseFont&) = delete;
  TPdfDictBaseFont& operator=(const TPdfDictBaseFont&) = delete;

  // Loads once; later calls answer the stored validity.
  bool LoadFont(TPdfDictionary* AFontDict);
  bool PrepareEncoding();
  bool AddCharactersToEncoding(const std::vector<TUnicodeWithEntry>& AUnicodes) {
    return DoAddCharactersToEncoding(AUnicodes);
  }
  void LoadEncoding(TStringArray& AEncodingArray) { DoLoadEncoding(AEncodingArray); }

  void SaveEncoding(const TStringArray& AEncodingArray);
  void LoadSimpleFontWidthArray(TIntArray& AWidthArray, double AScaleFactor);
  void SaveSimpleFontWidthArray(const TIntArray& AWidthArray);
  void LoadBase14FontWidths(const UnicodeString& ABase14Fontname, const TStringArray& AEncoding, TIntArray& AWidths);
  // The sum of the PDF widths of the text's codes, 600 for a code without width.
  int32_t TextWidth(const UnicodeString& AText) const;

  void AddInitState(TBasefontInitState AState) { FInitState.Include(AState); }
  bool HasInitState(TBasefontInitState AState) const { return FInitState.Contains(AState); }
  TBasefontInitStates GetInitState() const { return FInitState; }
  bool GetRegistered() const { return HasInitState(TBasefontInitState::bisInstalled); }

  void SetFontNameParam(const UnicodeString& ANameParam) { FFontNameParam = ANameParam; }
  void SetBaseFontname(const UnicodeString& AName);
  void SetProgress(std::shared_ptr<IPdfProgress> AProgress);
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }

  bool GetIsValidFont() const { return FIsValidFont; }
  // The weight word ("Bold") of the font's compact or Type 1 program; empty where it gives none.
  virtual UnicodeString ProgramWeightWord() const { return {}; }
  bool GetIsFixedPitch() const { return FIsFixedPitch; }
  bool GetIsSubset() const { return FIsSubset; }
  TPdfDictionary* GetFontDict() const { return FFontDict; }
  const UnicodeString& GetFontFileName() const { return FFontFileName; }
  void SetFontFileName(const UnicodeString& Value) { FFontFileName = Value; }
  TFontStyles GetFontStyles() const { return FFontStyles; }
  const UnicodeString& GetFontID() const { return FFontId; }
  void SetFontID(const UnicodeString& Value) { FFontId = Value; }
  const UnicodeString& GetFontFileID() const { return FFontFileID; }
  const UnicodeString& GetSubType() const { return FSubType; }
  const UnicodeString& GetBaseFontName() const { return FBaseFontName; }
  const UnicodeString& GetRawBaseFontname() const { return FRawBaseFontname; }
  int32_t GetFirstChar() const { return FFirstChar; }
  int32_t GetLastChar() const { return FLastChar; }
  const TRealArray& GetFontMatrix() const { return FFontMatrix; }
  const UnicodeString& GetAliasName() const { return FAliasName; }
  TWritingMode GetWritingMode() const { return FWritingMode; }
  bool GetIsCidKeyed() const { return FIsCidKeyed; }
  bool GetIsTrueType() const { return FIsTrueTypeFont; }
  bool GetIsPdfEmbedable() const { return FIsPdfEmbedable; }
  int32_t GetUnitsPerEM() const { return FUnitsPerEM; }
  int32_t GetLineGap() const { return FLineGap; }
  const UnicodeString& GetFontName() const { return FFontName; }
  const UnicodeString& GetFontFamily() const { return FFontFamily; }
  int32_t GetFontWeight() const { return FFontWeight; }
  TFontDescriptorFlags GetFontFlags() const { return FFdFlags; }
  const TIntArray& GetFontBBox() const { return FFontBBox; }
  double GetItalicAngle() const { return FItalicAngle; }
  double GetStemV() const { return FStemV; }
  double GetAscent() const { return FAscent; }
  double GetDescent() const { return FDescent; }
  double GetLeading() const { return FLeading; }
  double GetAvgWidth() const { return FAvgWidth; }
  double GetMissingWidth() const { return FMissingWidth; }
  TPdfStream* GetFontFile() const { return FFontFile; }
  TPdfFontType GetFontType() const { return FFontType; }
  bool GetIsSystemFont() const { return FSystemFont; }
  void SetIsSystemFont(bool Value) { FSystemFont = Value; }
  TPdfEncoding& GetFontEncoding() const { return *FFontEncoding; }
  TPdfObjectManager* GetPdfObjectManager() const { return FPdfObjectManager; }

 protected:
  virtual bool DoAddCharactersToEncoding(const std::vector<TUnicodeWithEntry>& /*AUnicodes*/) { return false; }
  virtual bool DoLoadFont(TPdfDictionary* /*AFontDict*/) { return false; }
  virtual void DoLoadEncoding(TStringArray& AEncodingArray);
  virtual bool DoPrepareEncoding() { return false; }

  bool LoadFontDescriptor(TPdfDictionary* ADescriptor);
  void LoadDefaultEncoding(const UnicodeString& AName, TStringArray& AEncodingArray) const;
  // Whether LoadDefaultEncoding knows the name and so sets every code.
  static bool IsDefaultEncodingName(std::u16string_view AName);
  void LoadDifferences(TPdfArray* ADifferences, TStringArray& AEncodingArray) const;
  bool DoCanUseUnicodesFromEncoding() const;
  // /Subtype, else /SubType.
  UnicodeString ReadSubtype(TPdfDictionary* ADict) const;
  void ReadFirstAndLastChar(TPdfDictionary* AFontDict);
  // The /Widths array; none where damage left it unreadable.
  static TPdfArray* ReadableWidths(TPdfDictionary* AFontDict);
  // The program stream's object number and generation, "12_0".
  void SetFontFile(TPdfStream* AStream);
  std::shared_ptr<IFontManager> GetPdfFontManager() const { return FPdfFontManager.lock(); }

  bool FIsValidFont = false;
  TBasefontInitStates FInitState;
  bool FIsFixedPitch = false;
  bool FIsSubset = false;
  TPdfDictionary* FFontDict = nullptr;
  UnicodeString FFontFileName;
  TFontStyles FFontStyles;
  UnicodeString FFontNameParam;
  UnicodeString FFontId;
  UnicodeString FFontFileID;
  UnicodeString FSubType;
  UnicodeString FBaseFontName;
  UnicodeString FRawBaseFontname;
  int32_t FFirstChar = 0;
  int32_t FLastChar = 0;
  TRealArray FFontMatrix{6};
  UnicodeString FAliasName;
  TWritingMode FWritingMode = TWritingMode::wmHorizontal;
  bool FIsCidKeyed = false;
  bool FIsTrueTypeFont = true;
  bool FIsPdfEmbedable = false;
  int32_t FUnitsPerEM = 0;
  int32_t FLineGap = 0;
  UnicodeString FFontName;
  UnicodeString FFontFamily;
  UnicodeString FFontStretch;
  int32_t FFontWeight = 0;
  TFontDescriptorFlags FFdFlags;
  TIntArray FFontBBox{4};
  double FItalicAngle = 0, FAscent = 905, FDescent = -212, FLeading = 0, FCapHeight = 0, FXHeight = 0;
  double FStemV = 0, FStemH = 0, FAvgWidth = 0, FMaxWidth = 0, FMissingWidth = 0;
  TPdfStream* FFontFile = nullptr;
  TPdfFontType FFontType = TPdfFontType::ftUnknownFont;
  bool FSystemFont = false;
  std::unique_ptr<TPdfEncoding> FFontEncoding;
  TPdfObjectManager* FPdfObjectManager;
  std::weak_ptr<IFontManager> FPdfFontManager;  // the manager owns its fonts
  std::shared_ptr<IPdfProgress> FProgress;
};

// The numeric value of an element, references resolved; 0 for anything else.
double PdfNumberValue(TPdfBaseObject* AObject);

}  // namespace vl
