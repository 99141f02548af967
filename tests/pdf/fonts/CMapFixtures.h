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

// A CMap body between the usual header and trailer.
inline std::string CMapText(const std::string& body) {
  return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n" + body +
         "\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace vl::test
