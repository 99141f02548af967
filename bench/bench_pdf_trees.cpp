// Name and number trees: named-destination lookups in a large tree and page labels of a long
// document, both of which re-read the visited nodes on every call.
#include <benchmark/benchmark.h>

#include "pdf/core/PDF.NameTree.h"
#include "pdf/core/PDF.NumberTree.h"
#include "platform/KV_SysUtils.h"

namespace {

// A root with leaves of 100 names each: "d0", "d1", ...
std::unique_ptr<vl::TPdfDictionary> DestinationTree(int names) {
  auto root = std::make_unique<vl::TPdfDictionary>();
  auto kids = std::make_unique<vl::TPdfArray>();
  for (int first = 0; first < names; first += 100) {
    auto leaf = std::make_unique<vl::TPdfDictionary>();
    auto array = std::make_unique<vl::TPdfArray>();
    // The second bound ends a last leaf that is not full: 250 names give leaves of 100, 100 and
    // 50.
    for (int n = first; n < first + 100 && n < names; ++n) {
      // A Names array alternates key and value, so these two calls belong together and in this
      // order.
      array->AddString(vl::RawByteString("d" + std::to_string(n)));
      array->AddInteger(n);
    }
    leaf->Add(u"Names", std::move(array));
    kids->Add(std::move(leaf));
  }
  root->Add(u"Kids", std::move(kids));
  return root;
}

void BM_NameTreeLookup(benchmark::State& state) {
  const int names = static_cast<int>(state.range(0));
  auto root = DestinationTree(names);
  vl::TPdfCustomNameTree tree;
  // The tree is given a plain pointer, while root keeps ownership and is destroyed after the tree.
  tree.Initialize(root.get());
  // The last name lies in the last leaf: for 1,000 names it is d999, in the tenth.
  const vl::UnicodeString last = u"d" + vl::IntToStr(names - 1);
  for (auto _ : state) benchmark::DoNotOptimize(tree.Lookup(last));
}
BENCHMARK(BM_NameTreeLookup)->Arg(1000)->Arg(200000);

void BM_PageLabelsOfADocument(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  auto root = std::make_unique<vl::TPdfDictionary>();
  auto nums = std::make_unique<vl::TPdfArray>();
  // A new label range starts every ten pages, with Roman numerals at 0, 20, 40 and decimal ones at
  // 10, 30, 50. Page index 25 falls in the range from 20 and is its sixth page. A document of
  // 1,000 pages has 100 ranges.
  for (int first = 0; first < pages; first += 10) {
    nums->AddInteger(first);
    auto label = std::make_unique<vl::TPdfDictionary>();
    label->AddName(u"S", first % 20 ? u"D" : u"r");
    nums->Add(std::move(label));
  }
  root->Add(u"Nums", std::move(nums));
  vl::TPdfPageLabels labels;
  labels.Initialize(root.get());
  for (auto _ : state)
    for (int page = 0; page < pages; ++page) benchmark::DoNotOptimize(labels.PageName(page));
  // An item is one page, so the rate reads as labels per second.
  state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_PageLabelsOfADocument)->Arg(1000);

}  // namespace
