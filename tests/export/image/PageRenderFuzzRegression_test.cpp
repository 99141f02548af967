// Every input the page-render fuzz target found, replayed through its road: none may fail or leak.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/Findings.h"
#include "fuzz/PageRenderRoad.h"

namespace vl {
namespace {

TEST(PageRenderFuzzRegression, findings_render_their_pages) {
  const auto files = fuzz::Findings("fuzz_page_render");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string data = fuzz::FindingBytes(file);
    fuzz::RunPageRenderRoad(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }
}

}  // namespace
}  // namespace vl
