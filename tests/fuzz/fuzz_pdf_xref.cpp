// Cross-reference sections, the repair scan and object streams on arbitrary bytes. The first
// byte picks where the section is read from.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "KV_Classes.h"
#include "PDF.Collections.h"
#include "PDF.ObjectStream.h"
#include "PDF.XRef.h"
#include "PDF.XRefEntries.h"

namespace {

// Reads a section from the given position and merges it into an entry store only if it loaded
// without an exception.
void ReadSection(const std::string& bytes, int64_t position) {
  vl::TMemoryStream stream(bytes);
  stream.SetPosition(position);
  vl::TPdfXRefSection section(nullptr, nullptr);
  std::unique_ptr<vl::TPdfDictionary> trailer;
  try {
    section.LoadFromStream(stream, trailer);
  } catch (const vl::Exception&) {
    return;
  }
  vl::TXRefEntries store(nullptr);
  store.LoadUpdate(section, 1);
}

void ReadObjectStream(const std::string& bytes) {
  // The first newline splits the input: the bytes after it become the stream's content, and its
  // position sets the dictionary numbers. A newline at 45 gives N = 5 and First = 45. N stays
  // below 40.
  const size_t split = bytes.find('\n');
  if (split == std::string::npos) return;
  vl::TPdfObjectStream stream(nullptr, nullptr);
  stream.GetPdfStream()->WriteString(bytes.substr(split + 1));
  stream.GetDictionary()->AddInteger(u"N", static_cast<int32_t>(split % 40));
  stream.GetDictionary()->AddInteger(u"First", static_cast<int32_t>(split));
  try {
    stream.InitObjects();
    // One guard covers the whole loop, so the first object that fails ends the reading.
    for (const vl::TObjectIDOffsetPair& pair : stream.GetObjectOffsets()) stream.ReadObject(pair.ObjectID);
  } catch (const vl::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Taking the remainder by size + 1 also allows the position at the very end: with 10 bytes, a
  // first byte of 32 gives 10.
  ReadSection(bytes, bytes.empty() ? 0 : data[0] % (bytes.size() + 1));
  ReadObjectStream(bytes);
  return 0;
}
