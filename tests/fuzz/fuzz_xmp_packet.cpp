// An XMP packet read from arbitrary bytes, its identification read and changed, and written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KV_Classes.h"
#include "PDF.Collections.h"
#include "PDF.OutputIntents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::TMemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  vl::TPdfXMPPacket packet;
  packet.TryLoadFromStream(source);
  packet.GetConformanceLevel();
  vl::TPdfDictionary info;
  info.AddString(u"Title", u"Title");
  info.AddString(u"ModDate", u"D:20240101000000Z");
  packet.SetDocumentInfo(&info);
  packet.SetPDFAMode(vl::TPdfAMode::paPDFA1A);
  vl::TMemoryStream saved;
  packet.SaveToStream(saved);
  saved.SetPosition(0);
  vl::TPdfXMPPacket reread;
  // What the packet writes reads back, with the identification it was given (or an accessibility one
  // that takes precedence).
  if (!reread.TryLoadFromStream(saved)) __builtin_trap();
  const vl::TPdfConformanceLevel level = reread.GetConformanceLevel();
  if (level != vl::TPdfConformanceLevel::clPDFA1a && level != vl::TPdfConformanceLevel::clPDFUA1) __builtin_trap();
  return 0;
}
