// The export job's benchmark document: 200 pages of 50 lines of twelve words each.
#pragma once

#include <string>
#include <vector>

#include "export/pipeline/TextPdfs.h"

namespace bench {

inline std::string ExportJobDocument() {
  std::vector<std::vector<std::string>> pages(200);
  for (size_t p = 0; p < pages.size(); ++p)
    for (int l = 0; l < 50; ++l) {
      std::string line;
      for (int w = 0; w < 12; ++w) line += "word" + std::to_string((p * 50 + l) * 12 + w) + " ";
      pages[p].push_back(line);
    }
  return vl::test::TextPdf(pages);
}

}  // namespace bench
