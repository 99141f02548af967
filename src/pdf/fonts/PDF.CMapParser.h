#pragma once
// Reads CMap text (embedded encoding CMaps, ToUnicode streams, predefined CMap files) into a
// TCMap, following "usecmap" into the predefined CMaps.
#include <vector>

#include "PDF.CMap.h"
#include "pdf/core/PDF.Tokenizer.h"

namespace vl {

class TPdfString;

class TCMapParser : public TPdfTokenizer {
 public:
  // "usecmap" chains are followed this deep at most.
  static constexpr size_t kMaxUsedCMapDepth = 8;

  explicit TCMapParser(TStream* AStream, TPdfCustomSecurityHandler* ASecurityHandler = nullptr);

  // Parses the whole stream into ACMap. Raises EParserError when a block line is cut short; ACMap
  // then keeps what was read so far.
  void ParseToCMap1(const UnicodeString& ACMapName, TCMap& ACMap);
  static void ParseCMapStream(TStream* AStream, TCMap& ACMap);

 private:
  TCMapParser(TStream* AStream, TPdfCustomSecurityHandler* ASecurityHandler, std::vector<UnicodeString> AUsedChain);

  void ParseToCMap(TCMap& ACMap);
  // False for streams of fewer than 2 bytes and UTF-16 text with zero high bytes.
  bool IsParsable();
  // Runs the block reader a keyword opens; true when the keyword ends the CMap.
  bool ParseKeyword(const UnicodeString& AWord, TCMap& ACMap);
  // False when the store has no CMap of that name.
  bool ParseRequiredCMap(const UnicodeString& AName, TCMap& AUsedCMap);
  void ParseWritingMode(TCMap& ACMap);
  void ParseCodeSpaceRange(TCMap& ACMap);
  void ParseBFChars(TCMap& ACMap, const char* AEndWord);
  void ParseBFRange(TCMap& ACMap, const char* AEndWord);
  void AddTextRange(TCMap& ACMap, int32_t AStart, int32_t AEnd, int32_t ABytes, const UnicodeString& AText);
  bool MayFollow(const UnicodeString& AName) const;
  // The next object of a block line.
  std::unique_ptr<TPdfBaseObject> NextObject();
  // A hexadecimal string of digits only, read straight from memory as the tokenizer would read it;
  // none, with nothing read, for anything else.
  std::unique_ptr<TPdfString> ReadPlainHexString();

  TStream* FSource;
  TMemoryStream* FMemory;  // FSource when it is a plain memory stream and strings need no decryption
  UnicodeString FCmapName;
  bool FEndCMapSeen = false;
  std::vector<UnicodeString> FUsedChain;  // the CMaps being parsed, outermost first
  int64_t FTextCodesLeft = TCMap::kMaxExpandedCodes;
};

// Four hexadecimal digits per UTF-16 unit; empty unless the length is a multiple of 4.
UnicodeString ConvertLigatureStr(std::u16string_view AHex);
// A ligature destination of the fixed table becomes its presentation form in four digits.
void ReplaceLigature(UnicodeString& AHex);

}  // namespace vl
