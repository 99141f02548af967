#pragma once
// A corpus walk's job: the files converted in one job, and the output file each one left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/pipeline/Vellicor.ExportProducer.h"

namespace vl::test {

// Runs the job over the files into AOut; the files written, named after the input with AExtension, in
// the files' order (empty where none); AConverted counts the documents converted.
inline std::vector<std::filesystem::path> RunCorpusJob(TExportProducer& AProducer,
                                                       const std::vector<std::filesystem::path>& AFiles,
                                                       const std::filesystem::path& AOut, const std::string& AExtension,
                                                       size_t& AConverted, const std::string& APageRange = {}) {
  AProducer.SetOutputDirectory(UTF8ToString(AOut.string()));
  for (const std::filesystem::path& file : AFiles)
    AProducer.GetInputFiles().Add(UTF8ToString(file.string()), UTF8ToString(APageRange), 0, true);
  AProducer.Execute();
  AConverted = 0;
  std::vector<std::filesystem::path> written;
  for (size_t i = 0; i < AFiles.size(); ++i) {
    const TDocumentStatus status = AProducer.GetDocumentStatus().at(i);
    EXPECT_NE(status, TDocumentStatus::dsPending) << "the job stopped early";
    AConverted += status == TDocumentStatus::dsConverted;
    const std::filesystem::path output = AOut / (AFiles[i].stem().string() + AExtension);
    written.push_back(status == TDocumentStatus::dsConverted && std::filesystem::exists(output) ? output
                                                                                               : std::filesystem::path());
  }
  return written;
}

}  // namespace vl::test
