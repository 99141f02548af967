#pragma once
// What the corpus walks over rendered pages share: the figures of a group of pages by their mean
// difference from a reference, and the tests that put a page into the group counted apart.
#include <algorithm>
#include <array>
#include <optional>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"

namespace vl::test {

// Means in steps of 1/4 up to 64, then one bin for everything above.
constexpr int MeanBins = 257;

struct TGroupFigures {
  int64_t Pages = 0;
  int64_t Within = 0;  // mean difference of at most 6
  std::array<int64_t, MeanBins> Bins{};

  void Add(double AMean) {
    ++Pages;
    if (AMean <= 6) ++Within;
    ++Bins[static_cast<size_t>(std::min(AMean * 4, double(MeanBins - 1)))];
  }
  void AppendTo(std::vector<int64_t>& AFigures) const {
    AFigures.push_back(Pages);
    AFigures.push_back(Within);
    AFigures.insert(AFigures.end(), Bins.begin(), Bins.end());
  }
  static TGroupFigures From(const std::vector<int64_t>& AFigures, size_t AAt) {
    TGroupFigures g;
    g.Pages = AFigures[AAt];
    g.Within = AFigures[AAt + 1];
    std::copy_n(AFigures.begin() + static_cast<std::ptrdiff_t>(AAt + 2), MeanBins, g.Bins.begin());
    return g;
  }
  // The upper edge of the bin holding the given share of the pages.
  double Percentile(double AShare) const {
    int64_t seen = 0;
    for (int i = 0; i < MeanBins; ++i) {
      seen += Bins[static_cast<size_t>(i)];
      if (double(seen) >= AShare * double(Pages)) return (i + 1) / 4.0;
    }
    return MeanBins / 4.0;
  }
  void Print(const char* AGroup) const {
    std::printf("%s pages: %lld of %lld within a mean difference of 6 (median %.2f, 90th percentile %.2f)\n", AGroup,
                static_cast<long long>(Within), static_cast<long long>(Pages), Percentile(0.5), Percentile(0.9));
  }
};

// Whether the resources, or those of the forms they draw, hold patterns or shadings.
inline bool UsesPatternsOrShadings(TPdfDictionary* AResources, std::set<TPdfBaseObject*>& AVisited, int ADepth) {
  if (!AResources || ADepth > 16 || !AVisited.insert(AResources).second) return false;
  for (const char16_t* key : {u"Pattern", u"Shading"})
    if (auto* entries = dynamic_cast<TPdfDictionary*>(AResources->LookupAndResolve(key)); entries && entries->GetCount() > 0)
      return true;
  auto* xobjects = dynamic_cast<TPdfDictionary*>(AResources->LookupAndResolve(u"XObject"));
  if (!xobjects) return false;
  std::vector<UnicodeString> keys;
  for (const auto& entry : xobjects->GetDictionary()) keys.push_back(entry.first);
  for (const UnicodeString& key : keys) {
    auto* form = dynamic_cast<TPdfStream*>(xobjects->LookupAndResolve(key));
    if (form && UsesPatternsOrShadings(form->GetDictionary()->LookupDictionary(u"Resources"), AVisited, ADepth + 1))
      return true;
  }
  return false;
}

// Whether pdfimages lists images on the page; nullopt when it ran out of time (on a damaged file it
// can run for minutes).
inline std::optional<bool> ListsImages(const std::filesystem::path& AFile, int32_t APage) {
  const std::string page = std::to_string(APage);
  const TProgramResult list = RunReferenceTool({"pdfimages", "-list", "-f", page, "-l", page, AFile.string()}, AFile);
  if (list.TimedOut) return std::nullopt;
  return std::count(list.Output.begin(), list.Output.end(), '\n') > 2;
}

}  // namespace vl::test
