#pragma once
// Runs the DXF export of the program and reads its drawings with ezdxf as a black box.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"

namespace vl::test {

inline void WriteBytes(const std::filesystem::path& AFile, const std::string& ABytes) {
  std::ofstream(AFile, std::ios::binary) << ABytes;
}

// vellicor --export --format dxf ARGS -o AOut AFile, with standard error.
inline TProgramResult RunDxfExport(const std::filesystem::path& AFile, const std::filesystem::path& AOut,
                                   const std::vector<std::string>& AArgs) {
  std::vector<std::string> args{VELLICOR_PROGRAM, "--export", "--format", "dxf"};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  args.insert(args.end(), {"-o", AOut.string(), AFile.string()});
  return RunProgram(args, true);
}

// One JSON object per drawing, as dxf_read.py describes it; the drawings are read by one process.
inline std::vector<nlohmann::json> ReadDrawings(const std::vector<std::filesystem::path>& AFiles) {
  std::vector<nlohmann::json> result;
  if (AFiles.empty()) return result;
  std::vector<std::string> args{"/usr/bin/python3", SourceDir() + "/tests/export/vector/dxf_read.py"};
  for (const auto& file : AFiles) args.push_back(file.string());
  const TProgramResult run = RunProgram(args, false, {}, {}, std::chrono::seconds(600));
  std::istringstream lines(run.Output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') result.push_back(nlohmann::json::parse(line));
  return result;
}

inline nlohmann::json ReadDrawing(const std::filesystem::path& AFile) {
  auto all = ReadDrawings({AFile});
  return all.empty() ? nlohmann::json{{"ok", false}} : all[0];
}

// Loads without an error of ezdxf's recovery or its auditor.
inline bool LoadsCleanly(const nlohmann::json& ADrawing) {
  return ADrawing.value("ok", false) && ADrawing["recover_errors"].empty() && ADrawing["audit_errors"].empty();
}

inline int EntityCount(const nlohmann::json& ADrawing, const std::string& AType) {
  return ADrawing.contains("types") ? ADrawing["types"].value(AType, 0) : 0;
}

inline std::vector<std::filesystem::path> DxfFilesIn(const std::filesystem::path& ADir) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(ADir))
    if (entry.path().extension() == ".dxf") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace vl::test
