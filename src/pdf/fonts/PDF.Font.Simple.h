#pragma once
// Simple Type 1 (and MMType1) and TrueType font dictionaries: their embedded programs, encodings,
// widths and the glyphs the programs bring into the encoding.
#include <memory>

#include "PDF.EmbeddedProgram.h"
#include "PDF.Font.Base.h"

namespace vl {

class TCffFont;

// The glyphs of a CFF program into the encoding's charset, with widths in thousandths of the em.
void AddCffCharsetToEncoding(TPdfDictBaseFont& AFont, TCffFont& ACffFont, TPdfEncoding& AEncoding, double& AAvgWidth,
                             int32_t& ALineGap);

class TPdfDictFontType1 : public TPdfDictBaseFont {
 public:
  TPdfDictFontType1(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);
  ~TPdfDictFontType1() override;

  TCffFont* GetCffFont() const { return FType1EmbeddedFont->GetCffFont(); }
  TPdfFontType GetEmbeddedFontType() const { return FType1EmbeddedFont->GetEmbeddedFontType(); }
  void LoadEmbeddedFontData();
  // The compact program's, or that of a Type 1 program left unused.
  UnicodeString ProgramWeightWord() const override;

 protected:
  bool DoAddCharactersToEncoding(const std::vector<TUnicodeWithEntry>& AUnicodes) override;
  bool DoLoadFont(TPdfDictionary* AFontDict) override;
  void DoLoadEncoding(TStringArray& AEncodingArray) override;
  bool DoPrepareEncoding() override;

 private:
  // The compact program, or a Type 1 program filed under its key; without one that loads, the font
  // takes the substitute.
  void LoadProgramFile3(TPdfDictionary* ADescriptor, TPdfStream* AStream, const UnicodeString& ADeclaredName);
  // Without a program it uses: drawn in the substitute, described by the name it declares.
  void UseSubstituteNamed(const UnicodeString& ADeclaredName);
  void ConvertType1Program();
  void UnwrapOpenTypeCff();
  // The built-in encoding of a /FontFile program that is not used as embedded.
  bool ReadUnusedProgramEncoding(TStringArray& AEncoding) const;

  std::unique_ptr<TPdfEmbeddedProgram> FType1EmbeddedFont;
  TPdfStream* FUnusedType1Program = nullptr;
};

class TPdfDictFontTrueType : public TPdfDictBaseFont {
 public:
  using TPdfDictBaseFont::TPdfDictBaseFont;

  void LoadEmbeddedFontData();

 protected:
  bool DoAddCharactersToEncoding(const std::vector<TUnicodeWithEntry>& AUnicodes) override;
  bool DoLoadFont(TPdfDictionary* AFontDict) override;
  void DoLoadEncoding(TStringArray& AEncodingArray) override;
  bool DoPrepareEncoding() override;

 private:
  // The program's tables as the load read them, until the encoding takes them.
  std::unique_ptr<TTrueTypeSfntWrapper> FProgramTables;
  bool FProgramDamaged = false;
};

}  // namespace vl
