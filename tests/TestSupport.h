#pragma once
// Shared helpers of the test programs: the PDF corpus and scratch folders.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vl::test {

// The corpus folder: $VELLICOR_CORPUS, else ../shared/corpus/pdf beside the source tree; empty when absent.
inline std::filesystem::path CorpusDir() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("VELLICOR_CORPUS"); env && *env) {
    return fs::is_directory(env) ? fs::path(env) : fs::path();
  }
  const fs::path dir = fs::path(VELLICOR_SOURCE_DIR) / ".." / "shared" / "corpus" / "pdf";
  return fs::is_directory(dir) ? fs::canonical(dir) : fs::path();
}

// Every *.pdf under the corpus folder, sorted.
inline std::vector<std::filesystem::path> CorpusPdfFiles() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  const fs::path dir = CorpusDir();
  if (dir.empty()) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (e.is_regular_file() && ext == ".pdf") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A fresh, empty scratch folder for one test.
inline std::filesystem::path ScratchDir(const std::string& name) {
  namespace fs = std::filesystem;
  const char* base = std::getenv("VELLICOR_TEST_TMP");
  fs::path dir = fs::path(base && *base ? base : fs::temp_directory_path().string()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace vl::test

#define VL_SKIP_WITHOUT_CORPUS()                                              \
  do {                                                                        \
    if (vl::test::CorpusDir().empty()) GTEST_SKIP() << "PDF corpus absent"; \
  } while (0)
