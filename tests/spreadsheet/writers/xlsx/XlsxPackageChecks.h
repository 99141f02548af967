#pragma once
// The checks every saved .xlsx file of the ground-truth tests passes, and the figures their readers print.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "TestSupport.h"
#include "spreadsheet/XlsTestSupport.h"

namespace vl::xls::fixture {

// unzip -t, xmllint on every XML part and the package check; whether all passed.
inline bool CheckPackage(const std::filesystem::path& file, const std::string& package) {
  bool sound = test::RunProgram({"unzip", "-tq", file.string()}).ExitCode == 0;
  EXPECT_TRUE(sound) << file;
  for (const auto& [name, bytes] : PackageEntries(package)) {
    if (!name.ends_with(".xml") && !name.ends_with(".rels") && !name.ends_with(".vml")) continue;
    const std::filesystem::path part = file.parent_path() / "part.xml";
    std::ofstream(part, std::ios::binary) << bytes;
    const bool wellFormed = test::RunProgram({"xmllint", "--noout", part.string()}).ExitCode == 0;
    EXPECT_TRUE(wellFormed) << name;
    sound = sound && wellFormed;
  }
  const std::filesystem::path check = std::filesystem::path(test::SourceDir()) / "tests" / "word" / "opc_package_check.py";
  const test::TProgramResult opc = test::RunProgram({"/usr/bin/python3", check.string(), file.string()});
  EXPECT_EQ(opc.ExitCode, 0) << opc.Output;
  return sound && opc.ExitCode == 0;
}

// N of "label: N of M", M into total; -1 for both when the line is absent.
inline int CountOf(const std::string& output, const std::string& label, int& total) {
  std::smatch match;
  if (!std::regex_search(output, match, std::regex(label + ": (\\d+) of (\\d+)"))) return total = -1;
  total = std::stoi(match[2]);
  return std::stoi(match[1]);
}

}  // namespace vl::xls::fixture
