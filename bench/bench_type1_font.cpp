// Running the largest lmodern Type 1 program and reading every width, against FreeType opening the
// same bytes and reading every advance; and the time of a conversion to CFF.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "Font.Type1Charstring.h"
#include "Font.Type1Embedded.h"
#include "Font.Type1Program.h"
#include "KV_Strings.h"
#include "PDF.Stream.h"

namespace {

// The file is read once, at the first call, and the same bytes serve both benchmarks. Without the
// font the string is empty, which the callers turn into a skip.
const std::string& LargestLmodern() {
  static const std::string bytes = [] {
    const char* path = "/usr/share/texmf/fonts/type1/public/lm/lmvtko10.pfb";
    return std::filesystem::exists(path) ? vl::ReadFileBytes(vl::UTF8ToString(path)) : std::string();
  }();
  return bytes;
}

// Parses the program, decodes every charstring and subroutine, then runs each glyph for its width.
// Streams and names are kept in the dictionary's order, so one index means the same glyph in both
// lists.
void OwnLoad(const std::string& bytes) {
  vl::TType1FontProgram program;
  vl::TMemoryStream stream(bytes);
  program.LoadFromStream(stream);
  const vl::TType1CharstringsDict& dict = program.FCharstringsDict;
  const int32_t lenIV = program.FPrivateDict.FLenIV;
  // plain owns the decoded streams and charstrings points to them. Growth of plain moves the
  // owners and not the streams, so the pointers stay valid.
  std::vector<std::unique_ptr<vl::TMemoryStream>> plain;
  std::vector<vl::TMemoryStream*> charstrings;
  std::vector<vl::UnicodeString> names;
  for (int32_t i = 0; i < dict.GetCount(); ++i) {
    plain.push_back(std::make_unique<vl::TMemoryStream>());
    dict.DecodeCharstring(i, *plain.back(), lenIV);
    charstrings.push_back(plain.back().get());
    names.push_back(dict.GetCharName(i));
  }
  vl::TStreamArray subrs;
  subrs.SetCount(program.FPrivateDict.FSubrs.GetCount());
  for (int32_t i = 0; i < subrs.GetCount(); ++i)
    vl::TType1CharstringsDict::DecodeCharstring(*program.FPrivateDict.FSubrs.GetItem(i), *subrs.GetItem(i), lenIV);
  int64_t sum = 0;
  // A glyph may call subroutines or be composed of other glyphs, so everything is decoded before
  // the first glyph is run.
  for (vl::TMemoryStream* glyph : charstrings) {
    vl::TType1Charstring charstring;
    charstring.LoadMetricsFromStream(glyph, charstrings, names, subrs);
    sum += charstring.GetWidth();
  }
  // Without a use of the sum the compiler could drop the width loop.
  benchmark::DoNotOptimize(sum);
}

void FreeTypeLoad(const std::string& bytes) {
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  FT_Face face = nullptr;
  // FreeType does not copy the memory: the bytes must outlive the face.
  FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0, &face);
  std::vector<FT_Fixed> advances(static_cast<size_t>(face->num_glyphs));
  // Unscaled advances are in font units, so the face needs no size set first.
  FT_Get_Advances(face, 0, static_cast<FT_UInt>(face->num_glyphs), FT_LOAD_NO_SCALE, advances.data());
  benchmark::DoNotOptimize(advances.data());
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

void BM_Type1LoadAndWidths(benchmark::State& state) {
  const std::string& bytes = LargestLmodern();
  if (bytes.empty()) return state.SkipWithError("lmodern is not installed");
  bench::TTimes own, peer;
  for (auto _ : state) {
    // Both loaders take turns within an iteration, so a slow phase of the machine weighs on both.
    own += bench::TimesOf([&] { OwnLoad(bytes); });
    peer += bench::TimesOf([&] { FreeTypeLoad(bytes); });
  }
  state.counters["ratio_to_freetype"] = own.Wall / peer.Wall;
  state.counters["cpu_ratio_to_freetype"] = own.Cpu / peer.Cpu;
  const auto n = static_cast<double>(state.iterations());
  std::printf("Type 1 load and widths: %.4f s (processor %.4f s), FreeType: %.4f s (processor %.4f s), ratio %.2f (processor %.2f)\n",
              own.Wall / n, own.Cpu / n, peer.Wall / n, peer.Cpu / n, own.Wall / peer.Wall, own.Cpu / peer.Cpu);
}
// A run takes milliseconds: enough of them that one disturbed run does not decide the ratio.
BENCHMARK(BM_Type1LoadAndWidths)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_Type1ConvertToCff(benchmark::State& state) {
  const std::string& bytes = LargestLmodern();
  if (bytes.empty()) return state.SkipWithError("lmodern is not installed");
  vl::TPdfStream file;
  // The bytes go in as data already decoded, and the flag set next says so. One stream serves all
  // iterations.
  file.GetDecodedStream()->Data() = bytes;
  file.SetDecoded(true);
  for (auto _ : state) {
    // Loading the font stays out of the measured time; each conversion gets a freshly loaded font
    // and an empty target.
    state.PauseTiming();
    vl::TType1EmbeddedFont font;
    font.LoadFontProgram(&file);
    vl::TPdfStream cff;
    state.ResumeTiming();
    font.ConvertToCff(&file, &cff);
    benchmark::DoNotOptimize(cff.GetDecodedStream()->Data().data());
  }
}
BENCHMARK(BM_Type1ConvertToCff)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
