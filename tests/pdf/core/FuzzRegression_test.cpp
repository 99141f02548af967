// Every input a fuzz target ever found, replayed through the target's road: none may fail.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/CatalogRoad.h"
#include "fuzz/DocumentRoad.h"
#include "fuzz/Findings.h"
#include "fuzz/SaveRoad.h"

namespace vl {
namespace {

using fuzz::FindingBytes;
using fuzz::Findings;

// The result is not inspected, so a replay fails through what happens inside the road, such as a
// crash or an exception.
TEST(FuzzRegression, document_findings_open_and_read_every_page) {
  const auto files = Findings("fuzz_pdf_document");
  // Without this an empty findings list would skip the loop and pass having replayed nothing.
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    // Puts the file name into failure messages, since the loop gives no other hint which input was
    // running.
    SCOPED_TRACE(file.filename().string());
    const std::string data = FindingBytes(file);
    fuzz::RunDocumentRoad(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }
}

TEST(FuzzRegression, catalog_findings_read_the_catalog_and_its_packet) {
  const auto files = Findings("fuzz_pdf_catalog");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    // The string owns the bytes the road reads through a pointer, so it has to stay alive until
    // the call returns.
    const std::string data = FindingBytes(file);
    fuzz::RunCatalogRoad(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }
}

TEST(FuzzRegression, save_findings_reopen_with_their_page_count) {
  const auto files = Findings("fuzz_pdf_save");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string data = FindingBytes(file);
    // Unlike the other two roads this one reports a verdict, and EXPECT lets the remaining files
    // run after a failure.
    EXPECT_TRUE(fuzz::RunSaveRoad(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
  }
}

}  // namespace
}  // namespace vl
