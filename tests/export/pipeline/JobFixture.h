/*
 * Gives export tests a scratch directory and a producer wired to the recording exporter. A test
 * writes PDFs with Write, queues them with Add and exports them with Run, then reads the dumps
 * under Out, the collected messages or the recorded calls.
 */
#pragma once
// Export jobs over small written documents with the recording exporter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RecordingExporter.h"
#include "TextPdfs.h"
#include "TestSupport.h"
#include "render/RenderPage.h"

namespace vl::test {

class JobFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = ScratchDir(std::string("job_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Out = Dir / "out";
    // The lambda looks at Configure when the device options are set, not here, so a test can
    // assign it after SetUp as long as it does so before Run.
    UseRecordingExporter(Producer, false, [this](TRecordingExporter& ADevice) {
      if (Configure) Configure(ADevice);
    });
    Producer.SetOutputDirectory(UTF8ToString(Out.string()));
    Producer.OnError = [this](TObject*, const UnicodeString& AMsg) { Errors.push_back(StringToUTF8(AMsg)); };
    Producer.OnStatusTotal = [this](TObject*, const UnicodeString& AMsg) { Statuses.push_back(StringToUTF8(AMsg)); };
    Producer.OnForcedStatusTotal = [this](TObject*, const UnicodeString& AMsg) {
      Statuses.push_back(StringToUTF8(AMsg));
    };
    // Both lists are static and outlive a fixture, so entries from an earlier test in the same
    // process are dropped here.
    RecordedJobCalls().clear();
    RecordedDocPages().clear();
  }

  std::filesystem::path Write(const std::string& AName, const std::string& APdf) {
    const std::filesystem::path file = Dir / AName;
    std::ofstream(file, std::ios::binary) << APdf;
    return file;
  }

  void Add(const std::filesystem::path& AFile, const std::string& ARange = "") {
    Producer.GetInputFiles().Add(UTF8ToString(AFile.string()), UTF8ToString(ARange), 0, true);
  }

  bool Run() { return Producer.Execute(); }

  std::filesystem::path Dir, Out;
  TExportProducer Producer;
  std::function<void(TRecordingExporter&)> Configure;
  std::vector<std::string> Errors, Statuses;
};

}  // namespace vl::test
