#pragma once
// The PDF font layer's handle on Type 1, CFF and OpenType font files: loads them, converts a Type 1
// program into a CFF font with Type 2 charstrings, and writes installed Type 1 fonts into font streams.
#include <cstdint>
#include <memory>

#include "ArrayTypes.h"
#include "Font.Cff.h"
#include "Font.Type1Program.h"
#include "KV_GraphicTypes.h"
#include "PdfTypes.h"

namespace vl {

class TPdfStream;

class TType1EmbeddedFont {
 public:
  // ftType1 loads a Type 1 program, ftType1C a CFF or OpenType program; other types give false.
  bool LoadEmbeddedFontFile(TPdfFontType fontType, TPdfStream* fontFile);
  bool ConvertType1FontFile(TPdfStream* fontFile, TPdfStream* newFontFile);
  bool LoadFromSystem(const UnicodeString& fontname, TFontStyles styles);
  bool SaveToPDFStream(const UnicodeString& fontname, TFontStyles styles, TPdfStream& pdfStream);
  // The step after the platform's answer: the installed file's data into the stream.
  bool SaveType1FileToPDFStream(TStream& data, TPdfStream& pdfStream);
  bool LoadFontProgram(TPdfStream* stream);
  bool LoadEmbeddedCFF(TPdfStream* stream);
  // The program is loaded already; newFontFile, when given, receives the CFF data.
  bool ConvertToCff(TPdfStream* fontFile, TPdfStream* newFontFile);
  int32_t GetCharcode(const UnicodeString& name) const;
  TRealArray GetFontMatrix() const;
  TIntArray GetFontBBox() const;

  TType1FontProgram& GetType1FontProgram() { return FType1FontProgram; }
  TPdfFontType GetEmbeddedFontType() const { return FEmbeddedFontType; }
  bool GetIsPdfEmbedable() const { return FIsPdfEmbedable; }
  TCffFont& GetCffFont() { return FCffFont; }

 private:
  // Checks the data with the sfnt reader: ftOpenType on success, else ftUnknownFont.
  bool LoadEmbeddedOpenType(TMemoryStream& decoded);
  void ConvertType1FontToCff();
  bool ConvertCharstrings();
  void KeepType1Charstrings();
  bool GetSubrEvent(int32_t index, TMemoryStream*& stream);
  bool GetCharEvent(int32_t code, TMemoryStream*& stream);
  TMemoryStream* DecodedCharacter(int32_t index);
  void SaveCff(TPdfStream* newFontFile);

  TType1FontProgram FType1FontProgram;
  TPdfFontType FEmbeddedFontType = TPdfFontType::ftUnknownFont;
  bool FIsPdfEmbedable = true;
  TCffFont FCffFont;
  TStreamArray FDecodedSubrs, FDecodedCharacters;
  std::vector<bool> FSubrDecoded, FCharacterDecoded;
};

// Length1 and Length2 of a Type 1 file written into a PDF stream, and the bytes written: the clear
// text and the encrypted part without segment headers and without the trailer before "cleartomark".
struct TType1StreamLayout {
  std::string Data;
  int32_t Length1 = 0, Length2 = 0;
};
TType1StreamLayout Type1StreamLayout(const std::string& file);

}  // namespace vl
