#pragma once
// Helpers of the platform tests: a stand-in for the URI opener.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace vl::test {

// A script that writes its argument count and each argument in brackets, one per line, to
// <script>.out.
inline std::filesystem::path WriteRecordingOpener(const std::filesystem::path& dir) {
  const std::filesystem::path script = dir / "opener.sh";
  std::ofstream(script) << "#!/bin/sh\n"
                           "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; }"
                           " > \"$0.part\"\n"
                           "mv \"$0.part\" \"$0.out\"\n";
  chmod(script.c_str(), 0700);
  return script;
}

// What the recording opener wrote, waiting for it to finish (at most a few seconds).
inline std::string RecordedArguments(const std::filesystem::path& script) {
  const std::filesystem::path out = script.string() + ".out";
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(out);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vl::test
