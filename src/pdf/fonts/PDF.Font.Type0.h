/*
 * Splits a composite font into an outer font object and the one descendant CIDFont it owns. The
 * descendant holds the widths, collection names and writing mode, and its public load, encoding
 * and type calls forward to protected virtuals that the CFF and TrueType variants override. The
 * outer class plugs into the base font through its own Do overrides and keeps the streams of the
 * encoding and Unicode maps as plain pointers.
 */
#pragma once
// Composite (Type 0) fonts: the encoding CMap, the descendant CIDFont with its widths and program,
// and the Unicode maps chosen for the collection.
#include <memory>

#include "PDF.CIDWidths.h"
#include "PDF.EmbeddedProgram.h"
#include "PDF.Font.Base.h"

namespace vl {

class TPdfArray;
class TCustomCMapItem;

// Reads a /W (or /W2) array; raises "Error parsing widths array (Type0 font)" on a malformed one.
void InitializeWidths(TPdfArray* AArray, TCIDWidths& AWidths);

// On its own this base reports ftUnknownFont and adds nothing to an encoding, so a new descendant
// kind must override both hooks to be of use. The public wrappers are not virtual; override the Do
// methods instead.
class TCustomCIDFont {
 public:
  virtual ~TCustomCIDFont() = default;

  void LoadCidFontDict(TPdfDictionary* ADict) { DoLoadCidFontDict(ADict); }
  void AddCharSetToEncoding(TPdfEncoding& AEncoding) { DoAddCharSetToEncoding(AEncoding); }
  TPdfFontType GetFontType() const { return DoGetFontType(); }
  int32_t GetCharWidth(int32_t ACode) const { return FWidths.GetCharWidth(ACode); }
  void SaveWidthToPdfArray(TPdfArray& AWidthArray, int32_t ADefaultWidth) { FWidths.SaveToPdfArray(AWidthArray, ADefaultWidth); }
  // The collection's Unicode CMap for an encoding CMap name.
  UnicodeString GetUnicodeMapname(const UnicodeString& ACMapName) const;

  // Hands out the live table, so edits made through this reference change what GetCharWidth and
  // SaveWidthToPdfArray work from.
  TCIDWidths& GetCIDWidths() { return FWidths; }
  const UnicodeString& GetRegistry() const { return FRegistry; }
  const UnicodeString& GetOrdering() const { return FOrdering; }
  int32_t GetSupplement() const { return FSupplement; }
  TWritingMode GetWritingMode() const { return FWritingMode; }
  void SetWritingMode(TWritingMode Value);
  const UnicodeString& GetCMapName() const { return FCMapName; }
  bool GetExistsUnicodemap() const { return FExistsUnicodemap; }
  bool GetIsValidFont() const { return FIsValidFont; }
  TPdfStream* GetFontFile() const { return FFontFile; }
  // The descriptor named a program damaged in part or whole; its text stands without the outlines.
  bool GetProgramDamaged() const { return FProgramDamaged; }

 protected:
  virtual void DoLoadCidFontDict(TPdfDictionary* ADict);
  virtual TPdfFontType DoGetFontType() const { return TPdfFontType::ftUnknownFont; }
  virtual void DoAddCharSetToEncoding(TPdfEncoding& /*AEncoding*/) {}

  TCIDWidths FWidths;
  TWritingMode FWritingMode = TWritingMode::wmHorizontal;
  UnicodeString FRegistry, FOrdering;
  int32_t FSupplement = 0;
  UnicodeString FCMapName;
  bool FExistsUnicodemap = false;
  // Starts true: a font counts as valid until something clears the flag.
  bool FIsValidFont = true;
  // Borrowed, as the defaulted destructor frees nothing here; the stream has to outlive its use
  // through GetFontFile.
  TPdfStream* FFontFile = nullptr;
  bool FProgramDamaged = false;
};

class TCIDFontType0 : public TCustomCIDFont {
 public:
  explicit TCIDFontType0(TPdfDictionary* AFontDescriptor);
  bool GetIsCidKeyed() const { return FIsCidKeyed; }
  // Callable only once FType1EmbeddedFont holds an object, since the call goes straight through
  // it.
  TCffFont* GetCffFont() const { return FType1EmbeddedFont->GetCffFont(); }
  TPdfFontType GetEmbeddedFontType() const { return FFontType; }

 protected:
  TPdfFontType DoGetFontType() const override { return FFontType; }
  void DoAddCharSetToEncoding(TPdfEncoding& AEncoding) override;

 private:
  bool FIsCidKeyed = false;
  std::unique_ptr<TPdfEmbeddedProgram> FType1EmbeddedFont;
  // Reported by DoGetFontType, unlike the TrueType sibling, which returns a constant. Until it is
  // set, callers see ftUnknownFont.
  TPdfFontType FFontType = TPdfFontType::ftUnknownFont;
};

class TCIDFontType2 : public TCustomCIDFont {
 public:
  explicit TCIDFontType2(TPdfDictionary* AFontDescriptor);
  TMemoryStream* GetCidToGidStream() const { return FCidToGidStream; }

 protected:
  void DoLoadCidFontDict(TPdfDictionary* ADict) override;
  TPdfFontType DoGetFontType() const override { return TPdfFontType::ftTrueType; }
  void DoAddCharSetToEncoding(TPdfEncoding& AEncoding) override;

 private:
  // Borrowed like FFontFile. A PDF may give its CID to glyph map as the name Identity instead of a
  // stream, so callers of the getter must be ready for null.
  TMemoryStream* FCidToGidStream = nullptr;
  // The program's tables as the load read them, until the encoding takes them.
  std::unique_ptr<TTrueTypeSfntWrapper> FProgramTables;
};

class TPdfDictFontType0 : public TPdfDictBaseFont {
 public:
  using TPdfDictBaseFont::TPdfDictBaseFont;
  ~TPdfDictFontType0() override;

  // Null before a descendant is loaded. The font keeps ownership, so the pointer dies with it or
  // when the descendant is replaced.
  TCustomCIDFont* GetDescendantFont() const { return FDescendantFont.get(); }
  const UnicodeString& GetCmapName() const { return FCmapName; }
  TPdfStream* GetCmapStream() const { return FCmapStream; }
  // That of a compact descendant's program.
  UnicodeString ProgramWeightWord() const override;

 protected:
  bool DoAddCharactersToEncoding(const std::vector<TUnicodeWithEntry>& AUnicodes) override;
  bool DoLoadFont(TPdfDictionary* AFontDict) override;
  bool DoPrepareEncoding() override;

 private:
  bool LoadDescendantFont(TPdfDictionary* AFontDict);
  TPdfDictionary* GetDescendentFontDict(TPdfDictionary* AFontDict) const;
  UnicodeString ValidateSubtype(const UnicodeString& ASubtype, TPdfDictionary* ACidFontDict,
                                TPdfDictionary* ADescriptor) const;
  bool WantsNamedUnicodeMap();
  // Either form is enough: a map held in a stream, or the identity flag, which has no stream
  // behind it.
  bool HasDocumentUnicodeMap() const { return FUnicodeMap || FIdentityUnicodeMap; }
  void ReadIdentityUnicodeMap();
  void UseUnicodeMap(TCMap& AMap);
  void CreateCmapFromFontmapping();
  bool CreateCmapFromEmbeddedFont();
  bool UseGlyphUnicodes(TCustomCMapItem* ASub, int32_t AGlyphs);
  void CheckForDifferentPdfFontWidth();

  std::unique_ptr<TCustomCIDFont> FDescendantFont;
  UnicodeString FCmapName;
  TPdfStream* FCmapStream = nullptr;
  TPdfStream* FUnicodeMap = nullptr;
  // Kept apart from FUnicodeMap so that HasDocumentUnicodeMap can answer true while that pointer
  // is null.
  bool FIdentityUnicodeMap = false;
};

}  // namespace vl
