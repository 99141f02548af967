#pragma once
// The outside checks every saved package passes: unzip, xmllint on each XML part and the OPC package check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

namespace vl::xls::fixture {

inline void CheckPackage(const std::filesystem::path& file, const std::string& package) {
  namespace fs = std::filesystem;
  EXPECT_EQ(test::RunProgram({"unzip", "-tq", file.string()}).ExitCode, 0);
  for (const auto& [name, bytes] : PackageEntries(package)) {
    if (!name.ends_with(".xml") && !name.ends_with(".rels")) continue;
    const fs::path part = file.parent_path() / "part.xml";
    std::ofstream(part, std::ios::binary) << bytes;
    EXPECT_EQ(test::RunProgram({"xmllint", "--noout", part.string()}).ExitCode, 0) << name;
  }
  const test::TProgramResult opc = test::RunProgram(
      {"/usr/bin/python3", (fs::path(test::SourceDir()) / "tests" / "word" / "opc_package_check.py").string(), file.string()});
  EXPECT_EQ(opc.ExitCode, 0) << opc.Output;
}

}  // namespace vl::xls::fixture
