// A compound file from arbitrary bytes copied with "Workbook" replaced, with the macro storage deleted,
// and with that storage taken out: every copy ends or fails with an error, never grows past what the
// source holds, and the copies that come out are read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Ole2File.h"

namespace {

const vl::UnicodeString kMacros = u"_VBA_PROJECT_CUR";

void ReadBack(const std::string& bytes) {
  vl::TMemoryStream stream(bytes);
  try {
    vl::xls::TOle2File file(stream);
    for (const vl::UnicodeString& path : file.ListStreams()) {
      file.SelectStream(path);
      file.Read(nullptr, file.Length());
    }
  } catch (const vl::Exception&) {
  }
}

// The copy holds at most the source's sectors, the new stream and their tables.
void CheckBound(const std::string& output, size_t source_size, size_t written) {
  if (output.size() > 2 * source_size + 2 * written + 65536) __builtin_trap();
}

void Copy(const std::string& source, const std::vector<vl::UnicodeString>& deleted) {
  vl::TMemoryStream in(source);
  vl::TMemoryStream out;
  const std::string workbook(5000, 'w');
  try {
    vl::xls::TOle2File file(in);
    file.PrepareForWrite(out, u"Workbook", deleted);
    file.Write(reinterpret_cast<const uint8_t*>(workbook.data()), workbook.size());
    file.FinishStream();
  } catch (const vl::Exception&) {
    CheckBound(out.Data(), source.size(), workbook.size());
    return;
  }
  CheckBound(out.Data(), source.size(), workbook.size());
  ReadBack(out.Data());
}

void Extract(const std::string& source) {
  vl::TMemoryStream in(source);
  vl::TMemoryStream out;
  try {
    vl::xls::TOle2File(in).GetStorages(vl::UnicodeString(u"\0Root Entry\0", 12) + kMacros, out);
  } catch (const vl::Exception&) {
    CheckBound(out.Data(), source.size(), 0);
    return;
  }
  CheckBound(out.Data(), source.size(), 0);
  ReadBack(out.Data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  Copy(source, {});
  Copy(source, {kMacros});
  Extract(source);
  return 0;
}
