#pragma once
// Parsing small content fixtures in the render tests.
#include <memory>
#include <string>

#include "render/PS.Parser.h"

namespace vl::test {

// Parses the text into a fresh parser.
inline std::unique_ptr<TPostScriptParser> Parse(const std::string& AText) {
  auto parser = std::make_unique<TPostScriptParser>(nullptr, nullptr);
  TMemoryStream data(AText);
  parser->LoadFromStream(data);
  return parser;
}

// The written form of every command, one line each.
inline std::string Written(const std::string& AText) {
  return Parse(AText)->GetObjectList().GetAsString();
}

}  // namespace vl::test
