#pragma once
// The general-purpose PDF stream codecs (ASCIIHex, ASCII85, RunLength, LZW, Flate) and the
// PNG and TIFF predictors. Every codec reads its source from position 0 to the end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KV_Classes.h"

namespace vl {

// Called with the source stream while a codec works through it.
using TStreamProgressEvent = std::function<void(TStream* Sender)>;

// Upper bound of the bytes one decoder may produce; stops decompression bombs.
int64_t GetMaxDecodedStreamSize();
void SetMaxDecodedStreamSize(int64_t ABytes);

// Decoders empty the destination first, except LZWDecodeStream and FlateDecode, which append.
void HexEncode(TStream& Source, TStream& Destination);
void HexDecode(TStream& Source, TStream& Destination);
void ASCII85Encode(TStream& Source, TStream& Destination);
void ASCII85Decode(TStream& Source, TStream& Destination);
void RunLengthEncode(TStream& Source, TStream& Destination);
void RunLengthDecode(TStream& Source, TStream& Destination);
[[noreturn]] void LZWEncode();
void LZWDecodeStream(TStream& Source, TStream& Destination);
void LZWDecodeStreamEarlyChange0(TStream& Source, TStream& Destination);
void FlateEncode(TStream& Source, TStream& Destination, const TStreamProgressEvent& AProgress = {});
// Keeps the bytes decoded before damage and answers false when there was damage; damage before
// the first byte raises.
bool FlateDecode(TStream& Source, TStream& Destination, const TStreamProgressEvent& AProgress = {});

// Undoes PNG filter FilterType (taken modulo 128) on CurrentRow in place.
void PngFilterRow(uint8_t FilterType, int32_t BytesPerPixel, int32_t RowLength, const uint8_t* PreviousRow,
                  uint8_t* CurrentRow);

struct TPredictorParams {
  int32_t Predictor = 1;
  int32_t Columns = 1;
  int32_t Colors = 1;
  int32_t BitsPerComponent = 8;
};
// Undoes a TIFF (2) or PNG (10 and above) predictor; the destination is emptied first.
void PredictorDecode(TStream& Input, TStream& Output, const TPredictorParams& AParams);
// The bytes of one predicted row; 0 for parameters that give no rows.
int64_t PredictorRowBytes(const TPredictorParams& AParams);

// Decoded bytes handed out in order, as they are asked for; a read answers fewer bytes than
// asked only at the end of the data.
class TByteReader {
 public:
  virtual ~TByteReader() = default;
  virtual size_t Read(uint8_t* ABytes, size_t ACount) = 0;
};

// Inflates zlib data as it is read, by FlateDecode's rules: damage ends the data, damage before
// the first byte raises, and the decoded-size limit holds for what is read. The data stays with
// its owner.
class TFlateReader : public TByteReader {
 public:
  TFlateReader(const uint8_t* AData, size_t ASize);
  ~TFlateReader() override;
  TFlateReader(const TFlateReader&) = delete;
  TFlateReader& operator=(const TFlateReader&) = delete;
  size_t Read(uint8_t* ABytes, size_t ACount) override;

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// Undoes a predictor on the bytes of another reader, row by row, as PredictorDecode does.
class TPredictorReader : public TByteReader {
 public:
  TPredictorReader(TByteReader& AInput, const TPredictorParams& AParams);
  size_t Read(uint8_t* ABytes, size_t ACount) override;

 private:
  // The next row into FPrevious; false at the end.
  bool NextRow();

  TByteReader& FInput;
  TPredictorParams FParams;
  size_t FRowBytes = 0, FPixelBytes = 0;
  std::vector<uint8_t> FRow, FPrevious;
  size_t FHandedOut = 0;
  bool FStarted = false, FEnded = false;
};
// Filters each row of RowSize bytes with PNG predictor 11 to 15 (one byte per pixel) and
// answers the rows, each led by its filter type. Data must hold whole rows.
std::string PngPredictorEncode(const std::string& AData, int32_t RowSize, int32_t APredictor);

bool EqualStreams(TMemoryStream& A, TMemoryStream& B);

}  // namespace vl
