#pragma once
// CCITT Group 3 (one- and two-dimensional) and Group 4 fax data decoded into rows of packed bits:
// white pixels are 1 bits, most significant bit first, unless BlackIs1 inverts every byte.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/KV_Classes.h"

namespace vl {

class IPdfProgress;

// A code table's entry for a look-ahead: the length of the code it begins with and its value.
struct TFaxCodeEntry {
  int8_t Length = 0;  // 0: no code begins with these bits
  int16_t Value = 0;
};

class TTiffDecoder {
 public:
  explicit TTiffDecoder(std::shared_ptr<IPdfProgress> AProgress = nullptr);

  // Decodes FRows rows of the whole input into the output, as far as the data goes. Invalid codes
  // raise "Bad white code (%d) in CCITTFax stream" and its like.
  void LoadFromStream(TMemoryStream& AStream);
  TMemoryStream& GetOutputStream() { return FOutputStream; }

  int32_t FColumns = 1728;
  int32_t FRows = 0;
  // Output per pixel byte of the rows: 1 packed bits, 8 one byte each, 24 each byte three times.
  int32_t FBitsPerComponent = 1;
  bool FEndOfBlock = true;
  bool FBlack = false;
  bool FEndOfLine = false;
  bool FByteAlign = false;
  int32_t FEncoding = 0;

 private:
  void Reset();
  // The next byte of the current row (8 pixels), or -1 at the end of the data.
  int32_t LookChar();
  // False at the end of the data or the end-of-block pattern.
  bool DecodeRow();
  void DecodeTwoDimRow(bool& ADamaged);
  void DecodeOneDimRow();
  void SkipToNextLine();
  // The next n bits (up to 24), padded with zeros at the end of the input; -1 when none is left.
  int32_t LookBits(int32_t ACount);
  void EatBits(int32_t ACount) { FInputBits = ACount < FInputBits ? FInputBits - ACount : 0; }
  bool InputExhausted() const { return FStreamPosition >= FStreamSize; }
  // The code that the next ABits bits begin with, looked up in the table of all look-aheads.
  int32_t ReadCode(const TFaxCodeEntry* ATable, int32_t ABits, const char16_t* AInvalid);
  int32_t GetTwoDimCode();
  int32_t GetWhiteCode();
  int32_t GetBlackCode();
  // A run of one colour: its codes summed up to the first terminating code.
  int32_t ReadRun(bool AWhite);
  // Adds a changing element to the coding line, kept within the row and after the one before.
  void AddChange(int64_t APosition);
  void AdvanceB1();
  void NextRun();
  // Decodes the next row and appends it as ARowBytes bytes of 1-bit samples; false when no row is
  // left.
  bool AppendRow(std::string& AOutput, int32_t ARowBytes);

  TMemoryStream* FInputStream = nullptr;
  TMemoryStream FOutputStream;
  int64_t FStreamPosition = 0;
  int64_t FStreamSize = 0;
  int32_t FRow = 0;
  bool FNextLine2D = false;
  bool FDataEnded = false;
  uint32_t FInputBuf = 0;
  int32_t FInputBits = 0;
  std::vector<int32_t> FRefLine;
  int32_t FB1 = 0;
  std::vector<int32_t> FCodingLine;
  int32_t FA0 = 0;
  int32_t FOutputBits = 0;
  std::shared_ptr<IPdfProgress> FProgress;
};

}  // namespace vl
