// Outlines of the corpus files, read from the catalog's "Outlines" entry and compared with
// qpdf's outline tree of the same files: items, their nesting and their titles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QpdfJson.h"
#include "TestSupport.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Outline.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

using nlohmann::json;

// One line per item: its depth, object number and title.
void QpdfLines(const json& items, int depth, std::vector<std::string>& lines) {
  for (const json& item : items) {
    const std::string object = item.value("object", "");
    lines.push_back(std::to_string(depth) + " " + object.substr(0, object.find(' ')) + " " +
                    item.value("title", ""));
    QpdfLines(item["kids"], depth + 1, lines);
  }
}

void OurLines(TPdfOutlineNode* node, int depth, std::vector<std::string>& lines) {
  for (; node; node = node->GetNextNode()) {
    lines.push_back(std::to_string(depth) + " " + std::to_string(node->GetDictionary()->GetObjectID()) + " " +
                    StringToUTF8(node->GetTitle()));
    OurLines(node->GetFirstNode(), depth + 1, lines);
  }
}

TEST(OutlineCorpus, AgreesWithQpdf) {
  VL_SKIP_WITHOUT_CORPUS();
  if (std::system("qpdf --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "qpdf absent";
  int compared = 0;
  for (const auto& file : test::CorpusPdfFiles()) {
    const json qpdf = test::QpdfJson(file, {"outlines"}, false);
    if (!qpdf.is_object() || test::QpdfSaysEncrypted(qpdf) || !qpdf.contains("outlines")) continue;
    const json& outlines = qpdf["outlines"];
    if (outlines.empty()) continue;
    SCOPED_TRACE(file.string());
    std::unique_ptr<TPdfObjectManager> manager = CreatePdfObjectManager();
    TFileStream source(UTF8ToString(file.string()), TFileMode::fmOpenRead);
    ASSERT_TRUE(manager->OpenDocument(&source, {}, nullptr)) << StringToUTF8(manager->GetLastError());
    TPdfOutlineTree tree;
    tree.Initialize(manager->GetRootObject()->LookupAndResolve(u"Outlines"));
    ASSERT_NE(tree.GetRootNode(), nullptr);
    std::vector<std::string> expected, actual;
    QpdfLines(outlines, 0, expected);
    OurLines(tree.GetRootNode()->GetFirstNode(), 0, actual);
    EXPECT_EQ(actual, expected);
    ++compared;
  }
  EXPECT_GT(compared, 0) << "no corpus file with an outline";
}

}  // namespace
}  // namespace vl
