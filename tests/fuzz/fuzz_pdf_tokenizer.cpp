// The object parser on arbitrary bytes: every object read in turn, and the data walked as a
// file of indirect objects.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "KV_Classes.h"
#include "PDF.Objects.h"
#include "PDF.Tokenizer.h"

namespace {

void ReadEveryObject(const std::string& bytes) {
  vl::TMemoryStream stream(bytes);
  vl::TPdfTokenizer tokenizer(&stream);
  // Starting at -1 lets the first pass run at position 0, even on empty data.
  int64_t reached = -1;
  // Goes on only while the last read moved the stream forward. A parser that consumes nothing, or
  // steps back, ends the loop instead of spinning.
  while (stream.GetPosition() > reached) {
    reached = stream.GetPosition();
    try {
      tokenizer.LoadCurrentObject(1, 0, vl::TLoadContext::lcNormal);
    } catch (const vl::Exception&) {
      return;
    }
  }
}

// Keeps the same rule of progress as ReadEveryObject, on its own stream that starts at 0. The
// numbers found are dropped; only the scan matters.
void WalkIndirectObjects(const std::string& bytes) {
  vl::TMemoryStream stream(bytes);
  vl::TPdfTokenizer tokenizer(&stream);
  int64_t reached = -1;
  while (stream.GetPosition() > reached) {
    reached = stream.GetPosition();
    int32_t number, generation, start;
    try {
      tokenizer.FindNextIndirectObject(number, generation, start);
    } catch (const vl::Exception&) {
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadEveryObject(bytes);
  WalkIndirectObjects(bytes);
  return 0;
}
