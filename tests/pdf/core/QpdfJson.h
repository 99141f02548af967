#pragma once
// qpdf's JSON view of a file, for corpus checks against an independent reader.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "TestSupport.h"

namespace vl::test {

// The outlines, page labels, pages and "encrypt" of qpdf's JSON, or null when qpdf fails on the file
// (with warnings too, unless they are allowed). One qpdf run per file serves every test.
inline nlohmann::json QpdfJson(const std::filesystem::path& file, bool allow_warnings) {
  const TProgramResult run = RunReferenceTool({"qpdf", "--json", "--json-key=encrypt", "--json-key=outlines",
                                               "--json-key=pagelabels", "--json-key=pages", file.string()},
                                              file);
  if (run.ExitCode != 0 && !(allow_warnings && run.ExitCode == 3)) return nullptr;
  const std::string& output = run.Output;
  nlohmann::json parsed = nlohmann::json::parse(output, nullptr, false);
  return parsed.is_object() ? parsed : nlohmann::json(nullptr);
}

// Whether qpdf cannot open the file without a password either.
inline bool QpdfNeedsAPassword(const std::filesystem::path& file) {
  const TProgramResult run = RunReferenceTool({"qpdf", "--show-encryption", file.string()}, file);
  return run.Output.find("Incorrect password supplied") != std::string::npos;
}

inline bool QpdfSaysEncrypted(const nlohmann::json& view) {
  return view.contains("encrypt") && view["encrypt"].value("encrypted", false);
}

}  // namespace vl::test
