// Outlines of the corpus files, read from the catalog's "Outlines" entry and compared with
// qpdf's outline tree of the same files: items, their nesting, their titles and the pages their
// named destinations lead to.
#include <gtest/gtest.h>

#include <cstdio>

#include <map>
#include <string>
#include <vector>

#include "QpdfJson.h"
#include "TestSupport.h"
#include "pdf/core/PDF.NameTree.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Outline.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

using nlohmann::json;

// One line per item: its depth, object number and title.
void QpdfLines(const json& items, int depth, std::vector<std::string>& lines) {
  for (const json& item : items) {
    // qpdf gives the object as a reference such as "12 0 R"; the part before the first blank is
    // the number.
    const std::string object = item.value("object", "");
    lines.push_back(std::to_string(depth) + " " + object.substr(0, object.find(' ')) + " " +
                    item.value("title", ""));
    QpdfLines(item["kids"], depth + 1, lines);
  }
}

// Must build its lines exactly as QpdfLines does, since the two lists are compared as a whole.
// Siblings are walked in a loop and only the children recurse, so the recursion goes as deep as
// the nesting and not as long as the list.
void OurLines(TPdfOutlineNode* node, int depth, std::vector<std::string>& lines) {
  for (; node; node = node->GetNextNode()) {
    lines.push_back(std::to_string(depth) + " " + std::to_string(node->GetDictionary()->GetObjectID()) + " " +
                    StringToUTF8(node->GetTitle()));
    OurLines(node->GetFirstNode(), depth + 1, lines);
  }
}

// Used for splitting the files, for adding up the counts and for the parameter range at the end;
// the three have to agree or the sum is never complete or files are left out.
constexpr int OutlineShards = 3;

// Opens each file of the shard that qpdf reads cleanly and finds an outline in; returns the count.
template <typename Check>
int ForEachOutlineFile(int shard, Check check) {
  int files = 0;
  // Cheap enough to walk every file.
  for (const auto& file : test::BalancedShard(test::CorpusPdfFiles(), shard, OutlineShards)) {
    const json qpdf = test::QpdfJson(file, false);
    // Files that qpdf can't read, encrypted ones and those without an outline offer nothing to
    // compare and are passed over without a failure.
    if (!qpdf.is_object() || test::QpdfSaysEncrypted(qpdf) || !qpdf.contains("outlines")) continue;
    const json& outlines = qpdf["outlines"];
    if (outlines.empty()) continue;
    // Adds the file name to any failure reported until the end of this round, as the checks
    // themselves don't mention it.
    SCOPED_TRACE(file.string());
    std::unique_ptr<TPdfObjectManager> manager = CreatePdfObjectManager();
    TFileStream source(UTF8ToString(file.string()), TFileMode::fmOpenRead);
    EXPECT_TRUE(manager->OpenDocument(&source, {}, nullptr)) << StringToUTF8(manager->GetLastError());
    // The expectation above records a failure but doesn't stop, so the null root has to be caught
    // here before it is used.
    if (!manager->GetRootObject()) continue;
    TPdfOutlineTree tree;
    tree.Initialize(manager->GetRootObject()->LookupAndResolve(u"Outlines"));
    EXPECT_NE(tree.GetRootNode(), nullptr);
    if (!tree.GetRootNode()) continue;
    check(*manager->GetRootObject(), tree, outlines);
    // Reached only after the check has run, so files that were skipped or failed to open don't
    // count.
    ++files;
  }
  return files;
}

// The count of one shard, summed over all shards once the last one has finished.
std::optional<int64_t> AllShards(const std::string& test, int shard, int64_t count) {
  const auto total = test::SummedShardFigures(test, shard, OutlineShards, {count});
  return total ? std::optional<int64_t>((*total)[0]) : std::nullopt;
}

class Outline_corpus : public testing::TestWithParam<int> {};

TEST_P(Outline_corpus, AgreesWithQpdf) {
  const test::TTimedOutFiles left_out;
  VL_SKIP_WITHOUT_CORPUS();
  if (test::RunProgram({"qpdf", "--version"}).ExitCode != 0) GTEST_SKIP() << "qpdf absent";
  // The callback ignores the catalog; the other test needs it to look up destinations.
  const int files = ForEachOutlineFile(GetParam(), [](TPdfDictionary&, TPdfOutlineTree& tree, const json& outlines) {
    std::vector<std::string> expected, actual;
    QpdfLines(outlines, 0, expected);
    // The root node stands for the outline dictionary, which has no title. Its first child is at
    // depth 0, where qpdf's list starts too.
    OurLines(tree.GetRootNode()->GetFirstNode(), 0, actual);
    EXPECT_EQ(actual, expected);
  });
  std::printf("%s\n", left_out.Line().c_str());
  // The total is empty until all shards have reported, so a shard that merely found no outline
  // itself is not skipped. Only a total of 0 over the whole corpus is.
  if (const auto all = AllShards("outline-files", GetParam(), files)) {
    std::printf("outlines: %lld files compared\n", static_cast<long long>(*all));
    if (*all == 0) GTEST_SKIP() << "no corpus file with an outline";
  }
}

// The object number of the page a destination array (or a dictionary's "D" array) starts with.
int32_t DestinationPage(TPdfBaseObject* destination) {
  // A named destination may be the array itself or a dictionary that holds it under "D". For [12 0
  // R /Fit] the result is 12. Whatever doesn't start with a reference gives -1, which no object
  // has as its number.
  if (destination && destination->GetObjectType() == TPdfObjectType::otDictionary)
    destination = static_cast<TPdfDictionary*>(destination)->LookupAndResolve(u"D");
  if (!destination || destination->GetObjectType() != TPdfObjectType::otArray) return -1;
  auto* array = static_cast<TPdfArray*>(destination);
  TPdfReference* page = array->GetCount() > 0 ? array->GetReferenceValue(0) : nullptr;
  return page ? page->GetObjectID() : -1;
}

void QpdfDestinationPages(const json& items, std::map<int32_t, int32_t>& pages) {
  for (const json& item : items) {
    const json& destination = item["dest"];
    // The first element is the page as text like "12 0 R", and std::stoi stops at the blank, which
    // leaves 12. Items without such a page stay out of the map, and the test then skips them.
    if (destination.is_array() && !destination.empty() && destination[0].is_string())
      pages[std::stoi(item.value("object", "0"))] = std::stoi(destination[0].get<std::string>());
    QpdfDestinationPages(item["kids"], pages);
  }
}

// Items whose "Dest" names a destination: the names dictionary finds the page qpdf resolves.
TEST_P(Outline_corpus, NamedDestinationsAgreeWithQpdf) {
  const test::TTimedOutFiles left_out;
  VL_SKIP_WITHOUT_CORPUS();
  if (test::RunProgram({"qpdf", "--version"}).ExitCode != 0) GTEST_SKIP() << "qpdf absent";
  int named = 0;
  ForEachOutlineFile(GetParam(), [&](TPdfDictionary& catalog, TPdfOutlineTree& tree, const json& outlines) {
    std::map<int32_t, int32_t> expected;
    QpdfDestinationPages(outlines, expected);
    TPdfNamesDictionary names;
    names.Initialize(catalog.LookupDictionary(u"Names"));
    // Files in the PDF 1.1 manner keep their destinations in a dictionary directly in the catalog
    // instead of a name tree. Both sources are loaded so that one lookup finds either kind.
    if (TPdfDictionary* old_style = catalog.LookupDictionary(u"Dests")) names.InitializeDestsDirect(old_style);
    // A stack of first children replaces recursion. Null entries are harmless, since the loop over
    // the siblings ends at once for them.
    std::vector<TPdfOutlineNode*> pending{tree.GetRootNode()->GetFirstNode()};
    while (!pending.empty()) {
      TPdfOutlineNode* node = pending.back();
      pending.pop_back();
      for (; node; node = node->GetNextNode()) {
        pending.push_back(node->GetFirstNode());
        TPdfBaseObject* destination = node->GetDictionary()->LookupAndResolve(u"Dest");
        // Strings and names are the two ways to refer to a destination by name. An array states
        // its page directly and involves no lookup.
        if (!destination || (destination->GetObjectType() != TPdfObjectType::otString &&
                             destination->GetObjectType() != TPdfObjectType::otName))
          continue;
        const int32_t item = node->GetDictionary()->GetObjectID();
        // Asked with count, because expected[item] would insert a page 0 for an unknown item.
        if (expected.count(item) == 0) continue;
        EXPECT_EQ(DestinationPage(names.GetDests()->Lookup(node->GetDestination())), expected[item])
            << "item " << item << " named " << StringToUTF8(node->GetDestination());
        ++named;
      }
    }
  });
  std::printf("%s\n", left_out.Line().c_str());
  if (const auto all = AllShards("outline-named", GetParam(), named)) {
    std::printf("outline items with a named destination: %lld compared\n", static_cast<long long>(*all));
    if (*all == 0) GTEST_SKIP() << "no outline item with a named destination";
  }
}

// Range leaves out its upper end, so the shards are 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(Shards, Outline_corpus, testing::Range(0, OutlineShards));

}  // namespace
}  // namespace vl
