// sfnt fonts against FreeType doing the same work in the same run ("ratio" is ours over FreeType's),
// and times without a peer for the installed-font list and for subsets.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <chrono>
#include <filesystem>

#include "Font.System.Linux.h"
#include "TTFsfnt.h"

namespace {

using Clock = std::chrono::steady_clock;

// Both font paths are fixed, and the benchmarks below read whole files into memory once, before
// their timed loops, so disk access is not part of the numbers.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc";

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Our time is the iteration time; FreeType's is measured beside it.
template <typename Ours, typename Theirs>
void Compare(benchmark::State& state, Ours ours, Theirs theirs) {
  // Both sums run over all iterations, so the ratio is one total over the other and not a mean of
  // per-iteration ratios: 2 ms of ours against 4 ms of FreeType's gives 0.5.
  double mine = 0, peer = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    ours();
    const double t = Seconds(start);
    mine += t;
    // Reports only our span, which is why callers register with UseManualTime; otherwise the
    // library would also count the time spent in theirs().
    state.SetIterationTime(t);
    start = Clock::now();
    theirs();
    peer += Seconds(start);
  }
  state.counters["ratio"] = peer > 0 ? mine / peer : 0;
}

void BM_LoadCjkWithoutGlyphs(benchmark::State& state) {
  const std::string bytes = vl::ReadFileBytes(vl::UTF8ToString(kNotoCjk));
  FT_Library library;
  FT_Init_FreeType(&library);
  Compare(
      state,
      [&] {
        vl::TTrueTypeSfntWrapper font;
        font.SetLoadGlyphs(false);
        vl::TMemoryStream in(bytes);
        font.LoadFromStream(in);
        benchmark::DoNotOptimize(font.GetMaxp()->FNumGlyphs);
      },
      [&] {
        FT_Face face = nullptr;
        // Index 0 takes the first face of the .ttc collection. FreeType reads from this buffer
        // without copying it, so bytes must outlive the face.
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0,
                           &face);
        // Walks each charmap to its end so that FreeType reads the mappings too. The code lookups
        // set gid to 0 when no character is left, which also ends the loop at once for an empty
        // charmap.
        for (int i = 0; i < face->num_charmaps; ++i) {
          FT_Set_Charmap(face, face->charmaps[i]);
          FT_UInt gid = 0;
          for (FT_ULong code = FT_Get_First_Char(face, &gid); gid != 0; code = FT_Get_Next_Char(face, code, &gid)) {
          }
        }
        std::vector<FT_Fixed> advances(static_cast<size_t>(face->num_glyphs));
        // With FT_LOAD_NO_SCALE the advances come in font units, so no character size has to be
        // set first.
        FT_Get_Advances(face, 0, static_cast<FT_UInt>(face->num_glyphs), FT_LOAD_NO_SCALE, advances.data());
        FT_Done_Face(face);
      });
  FT_Done_FreeType(library);
}
BENCHMARK(BM_LoadCjkWithoutGlyphs)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadDejaVuWithGlyphs(benchmark::State& state) {
  const std::string bytes = vl::ReadFileBytes(vl::UTF8ToString(kDejaVu));
  FT_Library library;
  FT_Init_FreeType(&library);
  // One face serves all iterations. It must stay open until Compare returns and be closed before
  // the library.
  FT_Face face = nullptr;
  FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0, &face);
  Compare(
      state,
      [&] {
        vl::TTrueTypeSfntWrapper font;
        vl::TMemoryStream in(bytes);
        font.LoadFromStream(in);
        for (int32_t g = 0; g < font.GetMaxp()->FNumGlyphs; ++g) benchmark::DoNotOptimize(font.GetGlyf()->CreateContours(g));
      },
      [&] {
        for (FT_Long g = 0; g < face->num_glyphs; ++g)
          FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
      });
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_LoadDejaVuWithGlyphs)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BuildInstalledFontList(benchmark::State& state) {
  for (auto _ : state) {
    vl::TLinuxSystemFonts fonts;
    fonts.Initialize();
    benchmark::DoNotOptimize(fonts.GetCount());
  }
}
BENCHMARK(BM_BuildInstalledFontList)->Unit(benchmark::kMillisecond);

void BM_SubsetAndSaveDejaVu(benchmark::State& state) {
  const std::string bytes = vl::ReadFileBytes(vl::UTF8ToString(kDejaVu));
  vl::TTrueTypeSubsetFontData subset;
  subset.FUsedUnicodes.assign(8192, 0);
  // The set is a bitmap with one bit per code: 8192 bytes cover 65,536 codes. Printable ASCII, 32
  // to 126, is marked; 'A' (65) falls in byte 65 >> 3 = 8, bit 65 & 7 = 1, which ORs in 0x02.
  for (uint32_t c = 32; c < 127; ++c) subset.FUsedUnicodes[c >> 3] |= static_cast<uint8_t>(1 << (c & 7));
  for (auto _ : state) {
    // A fresh wrapper in each iteration makes every subset start from the complete font and not
    // from the previous result.
    vl::TTrueTypeSfntWrapper font;
    vl::TMemoryStream in(bytes), out;
    font.LoadFromStream(in);
    font.CreateSubset(subset);
    font.SaveToStream(out);
    benchmark::DoNotOptimize(out.GetSize());
  }
}
BENCHMARK(BM_SubsetAndSaveDejaVu)->Unit(benchmark::kMillisecond);

}  // namespace
