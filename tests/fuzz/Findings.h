#pragma once
// The inputs a fuzz target found, kept under tests/fuzz/regressions/<target>, for the tests that
// replay them through the target's road.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace vl::fuzz {

inline std::vector<std::filesystem::path> Findings(const std::string& target) {
  std::vector<std::filesystem::path> files;
  const auto dir = std::filesystem::path(test::SourceDir()) / "tests" / "fuzz" / "regressions" / target;
  if (std::filesystem::is_directory(dir))
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  return files;
}

inline std::string FindingBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vl::fuzz
