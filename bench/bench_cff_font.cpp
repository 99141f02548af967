// Loading and measuring the largest installed CFF font (Noto Serif CJK), against FreeType opening
// the same bare CFF bytes and reading every advance; and the time of a save.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdio>
#include <filesystem>
#include <tuple>
#include <utility>
#include <vector>

#include "../tests/fonts/CffTestSupport.h"
#include "BenchSupport.h"
#include "Font.Cff.h"

namespace {

const std::string& NotoSerifCff() {
  static const std::string table = [] {
    const char* path = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";
    if (!std::filesystem::exists(path)) return std::string();
    const std::string data = vl::ReadFileBytes(vl::UTF8ToString(path));
    const vl::test::TSfntTable cff = vl::test::FindSfntTable(data, vl::test::SfntFontDirectories(data).front(), "CFF ");
    return data.substr(cff.Offset, cff.Length);
  }();
  return table;
}

// The stream is made before the clock starts, as FreeType is given bytes already in memory. The font
// is freed after the clock stops, as FreeType's face is freed within its time.
bench::TTimes OwnLoad(const std::string& table) {
  vl::TMemoryStream stream(table);
  vl::TCffFont font;
  return bench::TimesOf([&] {
    font.LoadFromStream(stream);
    font.ComputeCharacterWidths();
    benchmark::DoNotOptimize(font.GetTopDictData(0)->GetCharsetEntry(1)->FCharWidth);
  });
}

bench::TTimes FreeTypeLoad(const std::string& table) {
  return bench::TimesOf([&] {
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(table.data()), static_cast<FT_Long>(table.size()), 0, &face);
    std::vector<FT_Fixed> advances(static_cast<size_t>(face->num_glyphs));
    FT_Get_Advances(face, 0, static_cast<FT_UInt>(face->num_glyphs), FT_LOAD_NO_SCALE, advances.data());
    benchmark::DoNotOptimize(advances.data());
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  });
}

void BM_CffLoadAndWidths(benchmark::State& state) {
  const std::string& table = NotoSerifCff();
  if (table.empty()) return state.SkipWithError("fonts-noto-cjk is not installed");
  bench::TTimes own, peer, own_first, peer_first;
  for (auto _ : state) {
    const bench::TTimes own_round = OwnLoad(table), peer_round = FreeTypeLoad(table);
    if (own.Wall == 0) std::tie(own_first, peer_first) = std::pair(own_round, peer_round);
    own += own_round;
    peer += peer_round;
  }
  state.counters["ratio_to_freetype"] = own.Wall / peer.Wall;
  state.counters["cpu_ratio_to_freetype"] = own.Cpu / peer.Cpu;
  const auto n = static_cast<double>(state.iterations());
  std::printf("CFF load and widths: %.3f s (processor %.3f s), FreeType: %.3f s (processor %.3f s), ratio %.2f (processor %.2f)\n",
              own.Wall / n, own.Cpu / n, peer.Wall / n, peer.Cpu / n, own.Wall / peer.Wall, own.Cpu / peer.Cpu);
  // The first round takes the process's fresh memory: the font's copy of its bytes faults in pages that
  // later rounds find ready.
  std::printf("  first round: %.3f s against %.3f s; later rounds: ratio %.2f\n", own_first.Wall, peer_first.Wall,
              (own.Wall - own_first.Wall) / (peer.Wall - peer_first.Wall));
}
BENCHMARK(BM_CffLoadAndWidths)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CffSave(benchmark::State& state) {
  const std::string& table = NotoSerifCff();
  if (table.empty()) return state.SkipWithError("fonts-noto-cjk is not installed");
  vl::TMemoryStream stream(table);
  vl::TCffFont font;
  font.LoadFromStream(stream);
  for (auto _ : state) {
    vl::TMemoryStream out;
    font.SaveToStream(out);
    benchmark::DoNotOptimize(out.Data().data());
  }
}
BENCHMARK(BM_CffSave)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
