#pragma once
// qpdf's JSON view of a file, for corpus checks against an independent reader.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace vl::test {

// The JSON with the given keys and "encrypt", or null when qpdf fails on the file (with
// warnings too, unless they are allowed).
inline nlohmann::json QpdfJson(const std::filesystem::path& file, const std::vector<std::string>& keys,
                               bool allow_warnings) {
  std::vector<std::string> args = {"qpdf", "--json", "--json-key=encrypt"};
  for (const std::string& key : keys) args.push_back("--json-key=" + key);
  args.push_back(file.string());
  const TProgramResult run = RunProgram(std::move(args));
  if (run.ExitCode != 0 && !(allow_warnings && run.ExitCode == 3)) return nullptr;
  const std::string& output = run.Output;
  nlohmann::json parsed = nlohmann::json::parse(output, nullptr, false);
  return parsed.is_object() ? parsed : nlohmann::json(nullptr);
}

inline bool QpdfSaysEncrypted(const nlohmann::json& view) {
  return view.contains("encrypt") && view["encrypt"].value("encrypted", false);
}

}  // namespace vl::test
