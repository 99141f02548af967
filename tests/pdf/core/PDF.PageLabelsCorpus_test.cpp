// Page labels of the corpus files, read through the catalog's "PageLabels" tree and compared
// with qpdf's label ranges of the same files.
#include <gtest/gtest.h>

#include <cstdio>

#include <string>

#include "QpdfJson.h"
#include "TestSupport.h"
#include "pdf/core/PDF.NumberTree.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

using nlohmann::json;

// Greedy conversion: the table descends and lists the subtractive pairs as values of their own, so
// taking the largest that fits gives the usual form. 1994 becomes m, cm, xc, iv. Zero or a
// negative number gives empty text.
std::string Roman(long long n, bool upper) {
  static const std::pair<int, const char*> table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                      {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                      {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                      {1, "i"}};
  std::string text;
  for (const auto& [value, digits] : table)
    for (; n >= value; n -= value) text += digits;
  if (upper)
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The label a reader shows for the page, from qpdf's ranges: the page number when there is none.
std::string ExpectedLabel(const json& ranges, int page) {
  const json* range = nullptr;
  // There is no early exit, so the last range starting at or before the page wins; this relies on
  // the ranges being listed by ascending index.
  for (const json& r : ranges)
    if (r.value("index", -1) <= page) range = &r;
  if (!range) return std::to_string(page + 1);
  const json& label = (*range)["label"];
  std::string text = label.value("/P", "");
  // qpdf's JSON marks text strings with a leading "u:", which is not part of the label.
  if (text.rfind("u:", 0) == 0) text = text.substr(2);
  // A start value below 1 is raised to 1. Page index 6 in a range that starts at index 4 with /St
  // 5 gets 6 - 4 + 5 = 7.
  const long long n = page - range->value("index", 0) + std::max(1, label.value("/St", 1));
  const std::string style = label.value("/S", "");
  if (style == "/D") text += std::to_string(n);
  if (style == "/R" || style == "/r") text += Roman(n, style == "/R");
  if (style == "/A" || style == "/a") {
    // After z the letter is repeated, not combined: 26 gives "z", 27 "aa", 28 "bb" and 53 "aaa".
    const char letter = static_cast<char>((style == "/A" ? 'A' : 'a') + (n - 1) % 26);
    text += std::string(static_cast<size_t>((n - 1) / 26 + 1), letter);
  }
  // A range with neither prefix nor style leaves the text empty, and the plain page number is
  // shown instead.
  return text.empty() ? std::to_string(page + 1) : text;
}

TEST(PageLabels_corpus, AgreeWithQpdf) {
  const test::TTimedOutFiles left_out;
  VL_SKIP_WITHOUT_CORPUS();
  if (test::RunProgram({"qpdf", "--version"}).ExitCode != 0) GTEST_SKIP() << "qpdf absent";
  int compared = 0;
  for (const auto& file : test::CorpusPdfFiles()) {
    const json qpdf = test::QpdfJson(file, true);
    // Files that qpdf cannot describe, encrypted ones and those without labels drop out here and
    // do not count as compared.
    if (!qpdf.is_object() || test::QpdfSaysEncrypted(qpdf) || !qpdf.contains("pagelabels") ||
        qpdf["pagelabels"].empty())
      continue;
    SCOPED_TRACE(file.string());
    std::unique_ptr<TPdfObjectManager> manager = CreatePdfObjectManager();
    TFileStream source(UTF8ToString(file.string()), TFileMode::fmOpenRead);
    ASSERT_TRUE(manager->OpenDocument(&source, {}, nullptr)) << StringToUTF8(manager->GetLastError());
    TPdfDictionary* catalog = manager->GetRootObject();
    ASSERT_NE(catalog, nullptr);
    TPdfDictionary* tree = catalog->LookupDictionary(u"PageLabels");
    ASSERT_NE(tree, nullptr);
    TPdfPageLabels labels;
    labels.Initialize(tree);
    const int pages = static_cast<int>(qpdf["pages"].size());
    for (int page = 0; page < pages; ++page) {
      const UnicodeString name = labels.PageName(page);
      // An empty name gets the same page number fallback as ExpectedLabel; without it, unlabelled
      // pages would be reported as differences.
      const std::string shown = name.empty() ? std::to_string(page + 1) : StringToUTF8(name);
      EXPECT_EQ(shown, ExpectedLabel(qpdf["pagelabels"], page)) << "page index " << page;
    }
    ++compared;
  }
  std::printf("page labels: %d files compared\n%s\n", compared, left_out.Line().c_str());
  // A run that compared nothing is reported as skipped, so it cannot pass for agreement.
  if (compared == 0) GTEST_SKIP() << "no corpus file with page labels";
}

}  // namespace
}  // namespace vl
