#pragma once
// The tabula-java test files beside the corpus: their folder, the ICDAR 2013 files among them and
// the expected CSVs.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace vl::test {

inline const std::string kTabulaPrefix = "src_test_resources_technology_tabula_";

// ../tables/tabula-java beside the corpus folder; empty when absent.
inline std::filesystem::path TabulaDir() {
  const std::filesystem::path corpus = CorpusDir();
  if (corpus.empty()) return {};
  const std::filesystem::path dir = corpus / ".." / "tables" / "tabula-java";
  return std::filesystem::is_directory(dir) ? std::filesystem::canonical(dir) : std::filesystem::path();
}

// The names of the ICDAR 2013 files present, without the prefix and extension.
inline std::vector<std::string> IcdarFiles() {
  std::vector<std::string> files;
  const auto add = [&files](const std::string& set, int last, std::vector<std::string> extra) {
    for (int i = 1; i <= last; ++i) {
      char number[8];
      std::snprintf(number, sizeof number, "%03d", i);
      files.push_back("icdar2013-dataset_competition-dataset-" + set + "_" + set + "-" + number);
    }
    for (const std::string& e : extra) files.push_back("icdar2013-dataset_competition-dataset-" + set + "_" + set + "-" + e);
  };
  add("eu", 27, {"009a"});
  add("us", 40, {"011a", "031a", "035a"});
  std::erase_if(files, [](const std::string& f) { return !std::filesystem::exists(TabulaDir() / (kTabulaPrefix + f + ".pdf")); });
  return files;
}

// Rows of fields per RFC 4180: quoted fields may hold commas, doubled quotes and line breaks.
inline std::vector<std::vector<std::string>> ReadCsv(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(field);
      field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      rows.back().push_back(field);
      field.clear();
      rows.emplace_back();
    } else {
      field += c;
    }
  }
  if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
  return rows;
}

}  // namespace vl::test
