// Bytes as a Type 1 font program: the interpreter runs them, and what loads is converted to CFF.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "Font.Type1Embedded.h"
#include "Font.Type1Program.h"
#include "PDF.Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::TPdfStream stream;
  stream.GetDecodedStream()->Data().assign(reinterpret_cast<const char*>(data), size);
  stream.SetDecoded(true);
  vl::TType1EmbeddedFont font;
  try {
    if (font.LoadEmbeddedFontFile(vl::TPdfFontType::ftType1, &stream)) {
      vl::TPdfStream converted;
      font.ConvertToCff(&stream, &converted);
    }
  } catch (const std::exception&) {
  }
  return 0;
}
