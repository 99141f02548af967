// The export job on one file with the recording exporter, as the job benchmarks time it.
#pragma once

#include <filesystem>

#include "BenchSupport.h"
#include "export/pipeline/RecordingExporter.h"
#include "platform/PageHeap.h"

namespace bench {

// The job runs in a heap set up as the program sets up its own.
inline double RecordingJobSeconds(const std::filesystem::path& AFile, const std::filesystem::path& AOutputDir) {
  [[maybe_unused]] static const bool prepared = (vl::PreparePageHeap(), true);
  vl::TExportProducer producer;
  vl::test::UseRecordingExporter(producer);
  producer.GetSettings().PromptReplace = false;
  producer.SetOutputDirectory(vl::UTF8ToString(AOutputDir.string()));
  producer.GetInputFiles().Add(vl::UTF8ToString(AFile.string()));
  return SecondsOf([&] { producer.Execute(); });
}

}  // namespace bench
