#pragma once
// Byte helpers for the CFF tests and a reader of sfnt table directories (single fonts and collections).
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "KV_Classes.h"

namespace vl::test {

inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

inline uint32_t BigEndianAt(const std::string& data, size_t pos, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<uint8_t>(data.at(pos + static_cast<size_t>(i)));
  return value;
}

struct TSfntTable {
  uint32_t Offset = 0, Length = 0;
};

// The tables of one font of an sfnt file: its directory starts at dir.
inline std::vector<std::pair<std::string, TSfntTable>> SfntTables(const std::string& data, size_t dir) {
  std::vector<std::pair<std::string, TSfntTable>> tables;
  const uint32_t count = BigEndianAt(data, dir + 4, 2);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t rec = dir + 12 + 16 * i;
    tables.emplace_back(data.substr(rec, 4), TSfntTable{BigEndianAt(data, rec + 8, 4), BigEndianAt(data, rec + 12, 4)});
  }
  return tables;
}

// Directory positions of every font in a file: one for a single font, all members of a collection.
inline std::vector<size_t> SfntFontDirectories(const std::string& data) {
  if (data.compare(0, 4, "ttcf") != 0) return {0};
  std::vector<size_t> dirs;
  const uint32_t count = BigEndianAt(data, 8, 4);
  for (uint32_t i = 0; i < count; ++i) dirs.push_back(BigEndianAt(data, 12 + 4 * i, 4));
  return dirs;
}

inline TSfntTable FindSfntTable(const std::string& data, size_t dir, const std::string& tag) {
  for (const auto& [name, table] : SfntTables(data, dir))
    if (name == tag) return table;
  return {};
}

}  // namespace vl::test

namespace vl::test {

// A single-font sfnt file with one table's data replaced; offsets, lengths and checksums follow.
inline std::string ReplaceSfntTable(const std::string& data, const std::string& tag, const std::string& table) {
  const auto tables = SfntTables(data, 0);
  const size_t header = 12 + 16 * tables.size();
  std::string out = data.substr(0, header);
  const auto put32 = [&out](size_t pos, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[pos + static_cast<size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
  };
  for (size_t i = 0; i < tables.size(); ++i) {
    std::string body = tables[i].first == tag ? table : data.substr(tables[i].second.Offset, tables[i].second.Length);
    if (tables[i].first == "head") body.replace(8, 4, std::string(4, '\0'));  // checkSumAdjustment
    const size_t rec = 12 + 16 * i;
    std::string padded = body + std::string((4 - body.size() % 4) % 4, '\0');
    uint32_t sum = 0;
    for (size_t k = 0; k < padded.size(); k += 4) sum += BigEndianAt(padded, k, 4);
    put32(rec + 4, sum);
    put32(rec + 8, static_cast<uint32_t>(out.size()));
    put32(rec + 12, static_cast<uint32_t>(body.size()));
    out += padded;
  }
  return out;
}

}  // namespace vl::test
