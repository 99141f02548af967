#pragma once
// Reads CMap text (embedded encoding CMaps, ToUnicode streams, predefined CMap files) into a
// TCMap, following "usecmap" into the predefined CMaps.
#include <memory>
#include <string_view>
#include <vector>

#include "PDF.CMap.h"
#include "pdf/core/PDF.Tokenizer.h"

namespace vl {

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
  // A code per string of the list, from AStart on.
  void AddTargetList(TCMap& ACMap, int32_t AStart, int32_t ABytes, TPdfArray& ATargets);
  void AddTextRange(TCMap& ACMap, int32_t AStart, int32_t AEnd, int32_t ABytes, const UnicodeString& AText);
  bool MayFollow(const UnicodeString& AName) const;
  // A part of a block line: a plain hexadecimal string or integer read straight from memory, or
  // else the object the tokenizer reads. Kept over the lines of a block, so that reading a part
  // allocates nothing.
  struct TLinePart {
    bool Present = false;  // false at the end of the data
    TPdfObjectType Kind = TPdfObjectType::otNull;
    std::string_view Bytes;  // of a string
    int32_t Number = 0;  // of a number
    std::unique_ptr<TPdfBaseObject> Object;  // read by the tokenizer
    RawByteString Decoded;  // the bytes of a string read from memory

    bool IsString() const { return Present && Kind == TPdfObjectType::otString; }
    // Nothing, or a bare word (or string) of that text, ignoring ASCII case.
    bool EndsBlock(std::string_view AEndWord) const;
    // A code string's value: a signed 32-bit value, -1 for other parts or more than four bytes.
    int32_t CodeValue() const;
    int32_t CodeBytes() const { return IsString() ? static_cast<int32_t>(Bytes.size()) : 0; }
    // A code space bound: up to 64 bits, 0 on error, kept to 32.
    uint32_t Bound() const;
  };
  // The next part of a block line.
  void ReadPart(TLinePart& APart);

  TStream* FSource;
  TMemoryStream* FMemory;  // FSource when it is a plain memory stream and strings need no decryption
  UnicodeString FCmapName;
  bool FEndCMapSeen = false;
  std::vector<UnicodeString> FUsedChain;  // the CMaps being parsed, outermost first
  int64_t FTextCodesLeft = TCMap::kMaxExpandedCodes;
};

}  // namespace vl
