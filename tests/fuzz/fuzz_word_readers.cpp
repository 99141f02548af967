// Word 2003 XML files and DOCX packages opened from arbitrary bytes: the load ends or fails with an
// exception, never crashes or hangs. Bytes starting with the ZIP signature load as DOCX, the rest as XML.
// The sample set, saved through both writers, seeds the first corpus folder at start.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "../word/WordSamples.h"
#include "KV_Classes.h"

namespace {

namespace fs = std::filesystem;

fs::path InputFolder() {
  static const fs::path folder = [] {
    fs::path dir = fs::temp_directory_path() / ("fuzz_word_readers." + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
  }();
  return folder;
}

void WriteSeeds(const fs::path& ACorpus) {
  for (vl::word_samples::TSample& sample : vl::word_samples::SampleSet()) {
    const fs::path base = ACorpus / ("sample-" + sample.Name);
    try {
      sample.Document->SaveAsXml(vl::UTF8ToString(base.string() + ".xml"));
      sample.Document->SaveAsDocX(vl::UTF8ToString(base.string() + ".docx"));
    } catch (const vl::Exception&) {
      // A sample that does not save seeds nothing.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const std::string argument = (*argv)[i];
    if (argument.empty() || argument[0] == '-') continue;
    std::error_code error;
    if (fs::is_directory(argument, error)) WriteSeeds(argument);
    break;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool docx = size >= 2 && data[0] == 'P' && data[1] == 'K';
  const fs::path file = InputFolder() / (docx ? "input.docx" : "input.xml");
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  vl::TWordDocument word;
  try {
    word.Open(vl::UTF8ToString(file.string()));
  } catch (const vl::Exception&) {
    // A broken file is reported, not loaded.
  }
  return 0;
}
