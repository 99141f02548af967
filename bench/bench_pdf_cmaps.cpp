// Parsing predefined CMaps with their reversed copies, and code lookups through a two-byte CMap
// encoding. First limits: under 50 ms per CMap, at least 10 million lookups per second.
#include <benchmark/benchmark.h>

#include <string>

#include "KV_Classes.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/fonts/PDF.CMapParser.h"
#include "pdf/fonts/PDF.Encoding.h"
#include "pdf/fonts/PDF.ExternalCMaps.h"

namespace {

// A CMap that cannot be found comes back as an empty string, which both callers test for in order
// to skip the benchmark.
std::string CMapText(const char16_t* name) {
  vl::RawByteString text;
  return vl::ExternalCMaps().GetCMapText(name, text) ? text : std::string();
}

void ParseWithReverse(benchmark::State& state, const char16_t* name) {
  const std::string text = CMapText(name);
  if (text.empty()) {
    state.SkipWithError("CMap folder missing");
    return;
  }
  for (auto _ : state) {
    // Stream and maps are built anew, so each iteration parses the whole text into an empty map.
    vl::TMemoryStream stream(text);
    vl::TCMap map;
    vl::TCMapParser::ParseCMapStream(&stream, map);
    vl::TCMap reversed;
    // The reversal works on a copy and leaves the parsed map as it was, so the measured time is
    // parsing, copying and reversing together.
    reversed.Assign(map);
    reversed.ReverseMapping();
    benchmark::DoNotOptimize(reversed.NumDefinedCharCodes());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_ParseUniJIS_UCS2_H(benchmark::State& state) { ParseWithReverse(state, u"UniJIS-UCS2-H"); }
void BM_ParseAdobe_Japan1_UCS2(benchmark::State& state) { ParseWithReverse(state, u"Adobe-Japan1-UCS2"); }
BENCHMARK(BM_ParseUniJIS_UCS2_H)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAdobe_Japan1_UCS2)->Unit(benchmark::kMillisecond);

// GetCharcode, MapCharcodeToCID and GetUnicode for every code of a shown string.
void BM_TwoByteEncodingLookups(benchmark::State& state) {
  const std::string cmap = CMapText(u"UniJIS-UCS2-H");
  if (cmap.empty()) {
    state.SkipWithError("CMap folder missing");
    return;
  }
  // Declared before the encoding that receives its address, so it is destroyed after it. The CMap
  // text goes straight in as decoded data, since there is no encoded form to unpack.
  vl::TPdfStream encoding_cmap;
  encoding_cmap.GetDecodedStream()->Data() = cmap;
  encoding_cmap.SetDecoded(true);
  vl::TPdfEncoding encoding(nullptr, nullptr);
  encoding.SetCMap(&encoding_cmap);
  encoding.SetToUnicodeMap(u"Adobe-Japan1-UCS2");
  // Comes last, once the CMap and the Unicode map are both set.
  encoding.InitEncoding(false);
  std::string shown;
  // Each code is stored high byte first: 0x4E00 becomes the bytes 4E and 00. The 4096 codes up to
  // 0x5DFF make a string of 8192 bytes.
  for (int32_t c = 0x4E00; c < 0x4E00 + 4096; ++c) shown += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
  const int32_t length = static_cast<int32_t>(shown.size());
  for (auto _ : state) {
    // Positions count from 1, and the step is the byte count that GetCharcode reports. For
    // two-byte codes pos runs 1, 3, 5 and so on up to 8191.
    for (int32_t pos = 1; pos <= length;) {
      int32_t bytes = 1, cid = 0;
      const int32_t code = encoding.GetCharcode(shown, pos, bytes);
      // The three calls depend on each other: the code yields the CID, and the Unicode lookup
      // takes both.
      encoding.MapCharcodeToCID(code, cid);
      benchmark::DoNotOptimize(encoding.GetUnicode(code, cid));
      pos += bytes;
    }
  }
  // Half the byte length is the number of two-byte codes, so one item is one code with its three
  // calls.
  state.SetItemsProcessed(state.iterations() * (length / 2));
}
BENCHMARK(BM_TwoByteEncodingLookups);

}  // namespace
