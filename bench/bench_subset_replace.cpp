// Replacement of an embedded subset by the installed font: a 300-glyph DejaVu Sans subset shown
// through a composite font, loaded with the replacement on (argument 1) and, for comparison, off
// (argument 0). The time is that of loading the page's fonts, in milliseconds per font.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BenchSupport.h"
#include "fonts/TTFsfnt.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/fonts/PDF.FontManager.h"

namespace {

// Builds a one-page PDF around a subset cut from the installed font and times how long the font
// manager takes to load that page's font resources. The document is generated once per benchmark
// run, then opened anew in each iteration outside the timed part, so each load starts from a new
// document. Alongside the time, a counter tells how often the loaded font really ended up as a
// system font.
const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The program of the installed font reduced to its first 300 mapped characters from "!" on.
std::string SubsetProgram() {
  std::ifstream in(kDejaVuSans, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  vl::TMemoryStream source(bytes.str());
  vl::TTrueTypeSfntWrapper font;
  font.LoadFromStream(source);
  std::vector<uint8_t> used(8192, 0);
  int kept = 0;
  for (uint32_t code = 0x21; code < 0x10000 && kept < 300; ++code)
    if (font.GetCmap()->GetGlyphIndex(static_cast<int32_t>(code)) > 0) {
      // One bit per code: 0x41 sets bit 1 of byte 8. The 8192 bytes cover all 65,536 codes that
      // the loop can reach.
      used[code >> 3] = static_cast<uint8_t>(used[code >> 3] | (1 << (code & 7)));
      ++kept;
    }
  vl::TTrueTypeSubsetFontData subset;
  // Receives only the raw pointer, so the vector must stay alive until CreateSubset has run.
  subset.SetUsedUnicodes(used.data());
  font.CreateSubset(subset);
  vl::TMemoryStream out;
  font.SaveToStream(out);
  return out.Data();
}

std::string SubsetDocument() {
  const std::string program = SubsetProgram();
  // Position in the list gives the object number that the references use, so entries must not be
  // reordered. The prefix of six capitals and a plus sign is how PDF marks a font name as a
  // subset.
  return bench::PdfFromObjects({
      "<</Type/Catalog/Pages 2 0 R>>",
      "<</Type/Pages/Kids[3 0 R]/Count 1>>",
      "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<</Font<</F1 4 0 R>>>>>>",
      "<</Type/Font/Subtype/Type0/BaseFont/ABCDEF+DejaVuSans/Encoding/Identity-H/DescendantFonts[5 0 R]>>",
      "<</Type/Font/Subtype/CIDFontType2/BaseFont/ABCDEF+DejaVuSans/CIDToGIDMap/Identity"
      "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor 6 0 R/DW 600>>",
      "<</Type/FontDescriptor/FontName/ABCDEF+DejaVuSans/Flags 32/FontBBox[-1021 -463 1793 1232]/ItalicAngle 0"
      "/Ascent 928/Descent -236/CapHeight 729/StemV 80/FontFile2 7 0 R>>",
      "<</Length " + std::to_string(program.size()) + ">>\nstream\n" + program + "\nendstream",
  });
}

void BM_SubsetReplacementOfDejaVuSans(benchmark::State& state) {
  if (!std::filesystem::exists(kDejaVuSans)) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  const std::string bytes = SubsetDocument();
  const bool replace = state.range(0) != 0;
  int64_t replaced = 0;
  for (auto _ : state) {
    vl::TMemoryStream source(bytes);
    vl::TPdfDocument document;
    if (!document.OpenDocument(&source)) {
      state.SkipWithError("the generated document did not open");
      break;
    }
    auto manager = vl::PdfFontManagerOf(document.GetPdfFontManager());
    // Set before AddFontResource, which does the work being timed.
    manager->SetReplaceSubsetFont(replace);
    auto* resources = document.GetPages()->GetPageAttributes(0)->GetResources();
    const double seconds = bench::SecondsOf([&] {
      auto fonts = manager->AddFontResource(resources);
      // Counts only if the page yields exactly one font and its base font is a system font.
      if (fonts->GetCount() == 1 && fonts->GetItem(0)->GetPdfFontItem()->GetBaseFont()->GetIsSystemFont()) ++replaced;
    });
    state.SetIterationTime(seconds);
  }
  // 1 means replaced in every iteration, 0 in none; the maximum avoids dividing by zero.
  state.counters["replaced"] = static_cast<double>(replaced) / std::max<int64_t>(state.iterations(), 1);
}
BENCHMARK(BM_SubsetReplacementOfDejaVuSans)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
