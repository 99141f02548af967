#pragma once
// The scratch folder of a test that runs the program: input files written into it, output in "out".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace vl::test {

class ProgramFixture : public ::testing::Test {
 protected:
  explicit ProgramFixture(std::string APrefix) : FPrefix(std::move(APrefix)) {}
  void SetUp() override {
    Dir = ScratchDir(FPrefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Out = Dir / "out";
  }
  std::filesystem::path Write(const std::string& AName, const std::string& AContent) {
    const std::filesystem::path file = Dir / AName;
    std::ofstream(file, std::ios::binary) << AContent;
    return file;
  }
  // Runs vellicor --export with the flags and arguments into Out; standard input is /dev/null.
  TProgramResult RunExport(const std::vector<std::string>& AFlags, const std::vector<std::string>& AArgs) {
    std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "-o", Out.string()};
    args.insert(args.end(), AFlags.begin(), AFlags.end());
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    return RunProgram(args, true, "/dev/null");
  }

  std::filesystem::path Dir, Out;

 private:
  std::string FPrefix;
};

}  // namespace vl::test
