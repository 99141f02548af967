#pragma once
// A Type 1 font program as the PostScript interpreter leaves it: names, metrics, matrix, box and
// encoding, the Private dictionary with its hints and subroutines, and the still encrypted charstrings.
#include <cstdint>
#include <string>
#include <vector>

#include "ArrayTypes.h"
#include "KV_Classes.h"

namespace vl {

class TPsInterpreter;

enum class TType1EncodingType { type1Encoding_StandardEncoding, type1Encoding_EncodingArray };

class TType1PrivateDict {
 public:
  TType1PrivateDict() { Clear(); }
  void Clear();

  TRealArray FBlueValues, FOtherBlues, FFamilyBlues, FFamilyOtherBlues;
  double FStdHW = 0, FStdVW = 0;
  TRealArray FStemSnapH, FStemSnapV;
  double FBlueScale = 0.039625;
  int32_t FBlueShift = 7, FBlueFuzz = 1;
  bool FForceBold = false;
  TStreamArray FSubrs;  // as stored, encrypted
  int32_t FUniqueID = 0, FLanguageGroup = 0, FPassword = 0, FLenIV = 4;
  TIntArray FMinFeature;
  bool FRndStemUp = false;
};

class TType1CharstringsDict {
 public:
  int32_t GetCount() const { return static_cast<int32_t>(FCharNames.size()); }
  const UnicodeString& GetCharName(int32_t i) const { return FCharNames[static_cast<size_t>(i)]; }
  TMemoryStream* GetCharstring(int32_t i) const { return FCharstrings.GetItem(i); }
  // Appends the plain bytes from position lenIV on; an empty charstring, or one no longer than lenIV,
  // gives the single byte 14 (endchar); a negative lenIV copies the bytes unchanged.
  static void DecodeCharstring(const TMemoryStream& charstring, TMemoryStream& out, int32_t lenIV);
  void DecodeCharstring(int32_t i, TMemoryStream& out, int32_t lenIV) const { DecodeCharstring(*GetCharstring(i), out, lenIV); }
  void Clear();
  void Assign(std::vector<UnicodeString> names, std::vector<std::string> charstrings);

 private:
  std::vector<UnicodeString> FCharNames;
  TStreamArray FCharstrings;
};

class TType1FontProgram {
 public:
  TType1FontProgram();
  void Initialize();
  // Raise EFontProgramException "%d fonts in fontprogram" when the program defines no font.
  bool LoadFromStream(TStream& stream) { return LoadFromStreamInternal(stream, true); }
  bool LoadFromFile(const UnicodeString& filename);
  bool LoadFromStreamInternal(TStream& stream, bool raising);

  UnicodeString FVersion, FNotice, FFullName, FFamilyName, FCopyright, FWeight;
  int32_t FItalicAngle = 0;
  bool FIsFixedPitch = false;
  int32_t FUnderlinePosition = 0, FUnderlineThickness = 0;
  int32_t FAscent = 0, FDescent = 0, FEm = 0;
  UnicodeString FBaseFontName;
  int32_t FPaintType = 0, FFontType = 0;
  UnicodeString FFontName;
  int32_t FUniqueID = 0, FStrokeWidth = 0, FFontID = 0;
  TRealArray FFontMatrix{6};
  TIntArray FFontBBox{4};
  TType1EncodingType FEncondingType = TType1EncodingType::type1Encoding_StandardEncoding;
  TStringArray FEncoding{256};
  TType1PrivateDict FPrivateDict;
  TType1CharstringsDict FCharstringsDict;

 private:
  bool LoadFont(TPsInterpreter& interpreter, const UnicodeString& fontname);
  bool LoadFontInfo(TPsInterpreter& interpreter);
  bool LoadPrivate(TPsInterpreter& interpreter);
  void LoadCharStrings(TPsInterpreter& interpreter);
};

// The same load without raising: false when the program defines no font.
bool IsType1FontProgram(TType1FontProgram& program, TStream& stream);

}  // namespace vl
