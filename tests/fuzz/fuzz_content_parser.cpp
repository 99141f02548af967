// The content-stream parser on arbitrary bytes, and the written form of what it parsed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KV_Classes.h"
#include "KV_SysUtils.h"
#include "PS.Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::TPostScriptParser parser(nullptr, nullptr);
  vl::TMemoryStream content(std::string(reinterpret_cast<const char*>(data), size));
  try {
    parser.LoadFromStream(content);
  } catch (const vl::Exception&) {
    // An overlong number ends the parse; the commands before it stay.
  }
  vl::TMemoryStream written;
  parser.SaveToStream(written);
  return 0;
}
