// Form data read from arbitrary bytes, as FDF or (for bytes that begin with "<") as XFDF, and
// written back as FDF, XFDF and CSV; what is written as FDF reads back with as many named fields.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FDFDocument.h"
#include "KV_Classes.h"
#include "KV_Strings.h"

namespace {

std::string ScratchFile(const char* AExtension) {
  return "/tmp/fuzz_form_data_" + std::to_string(getpid()) + AExtension;
}

// Fields without a name are not written.
int32_t NamedFields(vl::TFDFDocument& ADocument) {
  int32_t count = 0;
  for (const vl::TFDFField& field : ADocument.GetCatalog().FFields.FList) count += field.FFieldName.empty() ? 0 : 1;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool xml = size > 0 && data[0] == '<';
  const std::string input = ScratchFile(xml ? ".xfdf" : ".fdf");
  std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  vl::TFDFDocument document;
  const std::string output = ScratchFile(".out.fdf");
  try {
    document.LoadFromFile(vl::UTF8ToString(input));
    vl::TMemoryStream xfdf, csv;
    document.SaveXFDF(xfdf);
    document.SaveCSV(csv);
    document.SaveToFile(vl::UTF8ToString(output), vl::TAcrobatProcessingOption::poDelete);
  } catch (const vl::Exception&) {
    return 0;
  }
  vl::TFDFDocument reread;
  reread.LoadFromFile(vl::UTF8ToString(output));
  if (NamedFields(reread) != NamedFields(document)) __builtin_trap();
  return 0;
}
