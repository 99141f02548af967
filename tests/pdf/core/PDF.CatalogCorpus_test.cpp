// Every corpus file that opens: its catalog, structure tree (whole and page by page) and XMP
// packet load; the Tagged flag agrees with pdfinfo's, and the PDF/A identification with the one
// in the metadata pdfinfo prints.
#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.OutputIntents.h"
#include "pdf/core/PDF.StructTree.h"
#include "platform/KV_Strings.h"

namespace vl {
namespace {

constexpr int kCatalogShards = 4;

struct TReference {
  bool Opened = false;
  bool Tagged = false;
  std::string Part;         // pdfaid:part, empty when none
  std::string Conformance;  // pdfaid:conformance
  bool Accessible = false;  // pdfuaid:part 1
};

std::string Captured(const std::string& text, const std::regex& pattern) {
  std::smatch match;
  return std::regex_search(text, match, pattern) ? match[1].str() : std::string();
}

TReference ReadReference(const std::string& file) {
  TReference reference;
  const test::TProgramResult run = test::PdfInfoWithBoxes(file);
  if (run.ExitCode != 0) return reference;
  const std::string& info = run.Output;
  reference.Opened = info.find("\nPages:") != std::string::npos;
  reference.Tagged = std::regex_search(info, std::regex(R"(\nTagged:\s+yes)"));
  const std::string meta = test::RunReferenceTool({"pdfinfo", "-meta", file}, file).Output;
  reference.Part = Captured(meta, std::regex(R"(pdfaid:part(?:>|\s*=\s*['"])\s*(\d+))"));
  reference.Conformance = Captured(meta, std::regex(R"(pdfaid:conformance(?:>|\s*=\s*['"])\s*([A-Za-z]))"));
  reference.Accessible = Captured(meta, std::regex(R"(pdfuaid:part(?:>|\s*=\s*['"])\s*(\d+))")) == "1";
  return reference;
}

TPdfConformanceLevel ExpectedLevel(const TReference& reference) {
  using enum TPdfConformanceLevel;
  if (reference.Accessible) return clPDFUA1;
  if (reference.Part == "1")
    return reference.Conformance == "A" ? clPDFA1a : reference.Conformance == "B" ? clPDFA1b : clNotSpecified;
  if (reference.Part == "2") return clPdfA2;
  if (reference.Part == "3") return clPdfA3;
  return clNotSpecified;
}

int32_t CountElements(const TPdfCustomStructElement& parent) {
  int32_t count = parent.GetCount();
  for (int32_t i = 0; i < parent.GetCount(); ++i) count += CountElements(*parent.GetElement(i));
  return count;
}

class CatalogCorpus : public testing::TestWithParam<int> {};

TEST_P(CatalogCorpus, corpus_catalog_structure_tree_and_metadata_load_and_agree_with_pdfinfo) {
  VL_SKIP_WITHOUT_CORPUS();
  const auto files = test::CorpusShard(GetParam(), kCatalogShards);
  int compared = 0;
  int64_t elements = 0;
  std::vector<std::string> failures;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string name = files[i].string();
    const TReference reference = ReadReference(name);
    TPdfDocument document;
    if (!reference.Opened || !document.OpenDocument(UTF8ToString(name), true)) continue;
    TPdfCatalog& catalog = *document.GetCatalog();
    catalog.InitStructTree(&document, -1);
    const int32_t whole = CountElements(*catalog.GetStructTree());
    elements += whole;
    if (document.GetPageCount() > 0) {
      catalog.InitStructTree(&document, 0);
      EXPECT_LE(CountElements(*catalog.GetStructTree()), whole) << name;
    }
    const TPdfConformanceLevel level = catalog.GetMetaData()->GetXMPPacket()->GetConformanceLevel();
    ++compared;
    std::string diff;
    if (catalog.GetMarkInfo()->GetMarked() != reference.Tagged) diff += " tagged;";
    if (level != ExpectedLevel(reference)) diff += " conformance " + std::to_string(static_cast<int>(level)) + ";";
    if (!diff.empty()) failures.push_back(files[i].filename().string() + ":" + diff);
  }
  std::cout << "catalogs: " << compared - failures.size() << " of " << compared << " files agree; " << elements
            << " structure elements\n";
  for (const auto& failure : failures) std::cout << "  differs: " << failure << "\n";
  EXPECT_TRUE(failures.empty());
}

INSTANTIATE_TEST_SUITE_P(Shards, CatalogCorpus, testing::Range(0, kCatalogShards));

// The PDF/A files of the corpus, by name.
TEST(PdfACorpus, corpus_pdfa_files_report_their_conformance_level) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::pair<const char*, TPdfConformanceLevel> cases[] = {
      {"021-pdfa_crazyones-pdfa.pdf", TPdfConformanceLevel::clPDFA1b},
      {"test_pdfs_bug886717.pdf", TPdfConformanceLevel::clPDFA1b},
      {"test_pdfs_issue19532.pdf", TPdfConformanceLevel::clPdfA2},
  };
  int found = 0;
  for (const auto& file : test::CorpusPdfFiles()) {
    for (const auto& [name, level] : cases) {
      if (file.filename() != name) continue;
      ++found;
      TPdfDocument document;
      ASSERT_TRUE(document.OpenDocument(UTF8ToString(file.string()), true)) << name;
      EXPECT_EQ(document.GetCatalog()->GetMetaData()->GetXMPPacket()->GetConformanceLevel(), level) << name;
    }
  }
  if (found == 0) GTEST_SKIP() << "no PDF/A file in the corpus";
}

}  // namespace
}  // namespace vl
