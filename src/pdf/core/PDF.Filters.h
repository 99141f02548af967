#pragma once
// The general-purpose PDF stream codecs (ASCIIHex, ASCII85, RunLength, LZW, Flate) and the
// PNG and TIFF predictors. Every codec reads its source from position 0 to the end.
#include <cstdint>
#include <functional>
#include <string>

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
uint8_t PaethPredictor(uint8_t Left, uint8_t Above, uint8_t UpperLeft);

struct TPredictorParams {
  int32_t Predictor = 1;
  int32_t Columns = 1;
  int32_t Colors = 1;
  int32_t BitsPerComponent = 8;
};
// Undoes a TIFF (2) or PNG (10 and above) predictor; the destination is emptied first.
void PredictorDecode(TStream& Input, TStream& Output, const TPredictorParams& AParams);
// Filters each row of RowSize bytes with PNG predictor 11 to 15 (one byte per pixel) and
// answers the rows, each led by its filter type. Data must hold whole rows.
std::string PngPredictorEncode(const std::string& AData, int32_t RowSize, int32_t APredictor);

bool EqualStreams(TMemoryStream& A, TMemoryStream& B);

}  // namespace vl
