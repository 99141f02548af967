#pragma once
// The facts an outside reader script prints about a file, one a line, and the count of expected facts
// among them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace vl::xls::fixture {

// tests/spreadsheet/SCRIPT with its mode and the file, through Debian's Python.
inline std::set<std::string> ReaderFacts(const std::string& script, const std::string& mode,
                                         const std::filesystem::path& file) {
  const std::filesystem::path path = std::filesystem::path(test::SourceDir()) / "tests" / "spreadsheet" / script;
  const test::TProgramResult read = test::RunProgram({"/usr/bin/python3", path.string(), mode, file.string()}, true);
  EXPECT_EQ(read.ExitCode, 0) << read.Output;
  std::set<std::string> facts;
  std::istringstream lines(read.Output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) facts.insert(line);
  return facts;
}

// Each expected fact missing from what was found fails the test; `total` counts the expected ones.
inline int Agreeing(const std::vector<std::string>& expected, const std::set<std::string>& found, const std::string& what,
                    int& total) {
  int agree = 0;
  for (const std::string& fact : expected) {
    ++total;
    if (found.count(fact)) ++agree;
    else ADD_FAILURE() << what << ": missing \"" << fact << "\"";
  }
  if (agree != static_cast<int>(expected.size()))
    for (const std::string& fact : found) std::printf("%s read: %s\n", what.c_str(), fact.c_str());
  return agree;
}

}  // namespace vl::xls::fixture
