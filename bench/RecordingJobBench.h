// The export job on one file with the recording exporter, as the job benchmarks time it.
#pragma once

#include <filesystem>

#include "BenchSupport.h"
#include "export/pipeline/RecordingExporter.h"

namespace bench {

inline double RecordingJobSeconds(const std::filesystem::path& AFile, const std::filesystem::path& AOutputDir) {
  vl::TExportProducer producer;
  vl::test::UseRecordingExporter(producer);
  producer.GetSettings().PromptReplace = false;
  producer.SetOutputDirectory(vl::UTF8ToString(AOutputDir.string()));
  producer.GetInputFiles().Add(vl::UTF8ToString(AFile.string()));
  return SecondsOf([&] { producer.Execute(); });
}

}  // namespace bench
