// Literal strings, dates, text strings, hex and the stream searches on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KV_Classes.h"
#include "KV_Utils.h"
#include "PdfUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string decoded = vl::WinAnsiDecode(bytes);
  if (vl::WinAnsiDecode(vl::EncodeText(bytes)) != bytes) __builtin_trap();
  vl::DecodePdfUnicodeString(bytes);
  vl::DecodeHexToBin(bytes);
  vl::PdfStringToDateUTC(vl::Win1252ToString(bytes.substr(0, 40)));

  // The first byte picks the pattern length, the rest is the stream.
  if (size < 2) return 0;
  const size_t m = 1 + data[0] % 16;
  if (size < 1 + m) return 0;
  const std::string pattern = bytes.substr(1, m);
  const std::string text = bytes.substr(1 + m);
  vl::TMemoryStream stream(text);
  const int64_t forward = vl::BruteSearch(stream, pattern);
  const size_t expected = text.find(pattern);
  if (forward != (expected == std::string::npos ? -1 : static_cast<int64_t>(expected))) __builtin_trap();
  stream.SetPosition(stream.GetSize());
  const int64_t backward = vl::BruteSearchReverse(stream, pattern);
  const size_t expected_back = text.rfind(pattern);
  if (backward != (expected_back == std::string::npos ? -1 : static_cast<int64_t>(expected_back))) __builtin_trap();
  return 0;
}
