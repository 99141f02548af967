#pragma once
// qpdf's JSON view of a file, for corpus checks against an independent reader.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vl::test {

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The JSON with the given keys and "encrypt", or null when qpdf fails on the file (with
// warnings too, unless they are allowed).
inline nlohmann::json QpdfJson(const std::filesystem::path& file, const std::vector<std::string>& keys,
                               bool allow_warnings) {
  std::string command = "qpdf --json --json-key=encrypt";
  for (const std::string& key : keys) command += " --json-key=" + key;
  command += " " + ShellQuoted(file.string()) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return nullptr;
  std::string output;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  if (status != 0 && !(allow_warnings && WIFEXITED(status) && WEXITSTATUS(status) == 3)) return nullptr;
  nlohmann::json parsed = nlohmann::json::parse(output, nullptr, false);
  return parsed.is_object() ? parsed : nlohmann::json(nullptr);
}

inline bool QpdfSaysEncrypted(const nlohmann::json& view) {
  return view.contains("encrypt") && view["encrypt"].value("encrypted", false);
}

}  // namespace vl::test
