#pragma once
// Parses CMap text given inline.
#include <string>

#include "pdf/fonts/PDF.CMapParser.h"
#include "platform/KV_Classes.h"

namespace vl::test {

inline TCMap ParseCMapText(const std::string& text) {
  TMemoryStream stream(text);
  TCMap map;
  TCMapParser::ParseCMapStream(&stream, map);
  return map;
}

// Every range, code space and the writing mode of the parsed stream, and whether the parse raised.
inline std::string ParsedCMapText(TStream& AStream) {
  TCMap map;
  std::string text;
  try {
    TCMapParser::ParseCMapStream(&AStream, map);
  } catch (const EParserError&) {
    text = "raised;";
  }
  text += map.GetWritingMode() == TWritingMode::wmVertical ? "V;" : "H;";
  for (int32_t i = 0; i < map.GetCodeSpaceRanges().Count(); ++i) {
    const TCodeSpaceRangeEntry& space = map.GetCodeSpaceRanges().GetItem(i);
    text += std::to_string(space.StartCode) + "-" + std::to_string(space.EndCode) + "/" + std::to_string(space.NumCodeBytes) + ";";
  }
  for (int32_t i = 0; i < map.GetCodeRanges().Count(); ++i) {
    const TCodeRangeEntry& range = map.GetCodeRanges().GetItem(i);
    text += std::to_string(range.StartCode) + "-" + std::to_string(range.EndCode) + "/" +
            std::to_string(range.NumEncodingBytes) + ">" + std::to_string(range.MapCode) + StringToUTF8(range.MapLigature) + ";";
  }
  return text;
}

// A stream that is no plain memory stream, so that the parser leaves every token to the tokenizer.
struct TOtherStream : TMemoryStream {
  using TMemoryStream::TMemoryStream;
};

// A CMap body between the usual header and trailer.
inline std::string CMapText(const std::string& body) {
  return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n" + body +
         "\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace vl::test
