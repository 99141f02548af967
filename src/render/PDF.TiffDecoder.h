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

// The bits of the fax data, most significant first, read ahead in whole bytes; the data stays
// with its owner.
struct TFaxBitReader {
  TFaxBitReader() = default;
  TFaxBitReader(const uint8_t* AData, size_t ASize) : Next(AData), End(AData + ASize), Looked(AData) {}

  const uint8_t* Next = nullptr;
  const uint8_t* End = nullptr;
  // The end of the whole bytes that the looks so far reached into.
  const uint8_t* Looked = nullptr;
  uint64_t Buffer = 0;  // the low Count bits are the ones not read yet
  int32_t Count = 0;

  // Every byte has been looked into: what remains of the data is in the buffer.
  bool Exhausted() const { return Looked >= End; }
  // The next n bits (up to 24), padded with zeros at the end of the data; -1 when none is left.
  int32_t Look(int32_t ACount) {
    if (Count < ACount) {
      Fill();
      if (Count < ACount) {
        Looked = End;
        if (Count == 0) return -1;
        return static_cast<int32_t>((Buffer << (ACount - Count)) & ((1u << ACount) - 1));
      }
    }
    if (const uint8_t* reach = Next - (static_cast<uint32_t>(Count - ACount) >> 3); reach > Looked) Looked = reach;
    return static_cast<int32_t>((Buffer >> (Count - ACount)) & ((1u << ACount) - 1));
  }
  void Eat(int32_t ACount) { Count = ACount < Count ? Count - ACount : 0; }
  // Whether the bits left in the buffer are all 0.
  bool RestIsZero() const { return Count == 0 || (Buffer << (64 - Count)) == 0; }

 private:
  // Loads whole bytes while the buffer has room for them.
  void Fill();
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
  // Both answer false when the data ends inside the row.
  bool DecodeTwoDimRow(bool& ADamaged);
  bool DecodeOneDimRow();
  void SkipToNextLine();
  // Adds a changing element to the coding line, kept within the row and after the one before.
  void AddChange(int64_t APosition);
  void NextRun();
  // Decodes the next row and appends it as ARowBytes bytes of 1-bit samples; false when no row is
  // left.
  bool AppendRow(std::string& AOutput, int32_t ARowBytes);

  TFaxBitReader FBits;
  TMemoryStream FOutputStream;
  int32_t FRow = 0;
  bool FNextLine2D = false;
  bool FDataEnded = false;
  // The changing elements of the row above and of this one; the row ends at the first that is
  // not below FColumns.
  std::vector<int32_t> FRefLine;
  std::vector<int32_t> FCodingLine;
  int32_t FA0 = 0;
  int32_t FOutputBits = 0;
  std::shared_ptr<IPdfProgress> FProgress;
};

}  // namespace vl
