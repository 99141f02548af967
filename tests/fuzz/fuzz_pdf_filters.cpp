// Every stream decoder and the predictors on arbitrary bytes; the encoders must round-trip.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KV_Classes.h"
#include "PDF.Filters.h"

namespace {

using TCodec = void (*)(vl::TStream&, vl::TStream&);

// Gives FlateDecode the plain two-stream form that TCodec needs, so it can stand in the lists
// beside the other codecs.
void Inflate(vl::TStream& in, vl::TStream& out) { vl::FlateDecode(in, out); }
void Deflate(vl::TStream& in, vl::TStream& out) { vl::FlateEncode(in, out); }

// Returns whatever was written before an exception, so a failing codec yields partial output. In a
// round trip such a failure shows up as a mismatch.
std::string Apply(TCodec codec, const std::string& input) {
  vl::TMemoryStream in(input), out;
  try {
    codec(in, out);
  } catch (const vl::Exception&) {
  }
  return out.Data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Limits decoded output to 16 MiB, so a small input that expands enormously cannot exhaust
  // memory.
  vl::SetMaxDecodedStreamSize(16 << 20);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (TCodec decoder : {vl::HexDecode, vl::ASCII85Decode, vl::RunLengthDecode, vl::LZWDecodeStream,
                         vl::LZWDecodeStreamEarlyChange0, Inflate})
    Apply(decoder, bytes);
  // Each encoder is paired with its own decoder, and the pair must give back the input exactly,
  // the empty one included.
  const std::pair<TCodec, TCodec> round_trips[] = {{vl::HexEncode, vl::HexDecode},
                                                   {vl::ASCII85Encode, vl::ASCII85Decode},
                                                   {vl::RunLengthEncode, vl::RunLengthDecode},
                                                   {Deflate, Inflate}};
  for (const auto& [encode, decode] : round_trips)
    if (Apply(decode, Apply(encode, bytes)) != bytes) __builtin_trap();

  // The first bytes pick the predictor parameters, the rest is the data.
  if (size < 4) return 0;
  // The remainders keep the parameters in range: 0 to 15, 1 to 256, 0 to 4, and a power of two
  // from 1 to 16. Bytes 18, 3, 7, 9 give 2, 4, 2, 16.
  const vl::TPredictorParams params{data[0] % 16, data[1] + 1, data[2] % 5, 1 << (data[3] % 5)};
  vl::TMemoryStream in(bytes.substr(4)), out;
  try {
    vl::PredictorDecode(in, out, params);
  } catch (const vl::Exception&) {
  }
  return 0;
}
