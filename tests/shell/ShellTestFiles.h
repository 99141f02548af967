#pragma once
// Files of the shell tests: paths as the system's strings, and a fresh folder per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "platform/KV_Classes.h"

namespace vl::test {

inline UnicodeString Native(const std::filesystem::path& APath) { return UTF8ToString(APath.string()); }

inline std::string ReadBytes(const std::filesystem::path& APath) { return ReadFileBytes(Native(APath)); }

inline void WriteBytes(const std::filesystem::path& APath, std::string_view ABytes) {
  WriteFileBytes(Native(APath), ABytes);
}

// A scratch folder named after the running test, so that tests run side by side.
inline std::filesystem::path TestFolder(const std::string& APrefix) {
  return ScratchDir(APrefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

}  // namespace vl::test
