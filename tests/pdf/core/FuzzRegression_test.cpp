// Every input a fuzz target ever found, replayed through the target's road: none may fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "fuzz/DocumentRoad.h"
#include "fuzz/SaveRoad.h"

namespace vl {
namespace {

std::vector<std::filesystem::path> Findings(const std::string& target) {
  std::vector<std::filesystem::path> files;
  const auto dir = std::filesystem::path(test::SourceDir()) / "tests" / "fuzz" / "regressions" / target;
  if (std::filesystem::is_directory(dir))
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  return files;
}

std::string FindingBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzRegression, document_findings_open_and_read_every_page) {
  const auto files = Findings("fuzz_pdf_document");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string data = FindingBytes(file);
    fuzz::RunDocumentRoad(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }
}

TEST(FuzzRegression, save_findings_reopen_with_their_page_count) {
  const auto files = Findings("fuzz_pdf_save");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string data = FindingBytes(file);
    EXPECT_TRUE(fuzz::RunSaveRoad(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
  }
}

}  // namespace
}  // namespace vl
