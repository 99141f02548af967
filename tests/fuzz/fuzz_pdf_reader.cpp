// Arbitrary bytes opened as a document through the object manager; every object and every
// stream of what opens is read and decoded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../pdf/core/ReaderWalk.h"
#include "KV_Classes.h"
#include "PDF.Filters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::SetMaxDecodedStreamSize(16 << 20);
  vl::TMemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  auto manager = vl::CreatePdfObjectManager();
  try {
    if (manager->OpenDocument(&source, {}, nullptr))
      vl::test::ReadEveryObject(static_cast<vl::TPdfObjectManagerImpl&>(*manager));
  } catch (const vl::Exception&) {
  }
  return 0;
}
