// The renderer registers every resource of every page: lookups of registered indirect colour
// spaces, and inline images found again by their decoded bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/core/PDF.Stream.h"
#include "raster/RasterLib.h"

using namespace vl;

namespace {

// A page's worth of indirect colour spaces, looked up again after the first registration.
void BM_RegisteredIndirectColorSpace(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TPdfResourceManager manager;
  std::vector<std::unique_ptr<TPdfArray>> spaces;
  for (int i = 0; i < count; ++i) {
    auto space = std::make_unique<TPdfArray>();
    space->AddName(u"CalRGB");
    space->AddInteger(i);
    space->SetID(i + 1, 0);
    manager.AddColorSpaceResource(space.get());
    spaces.push_back(std::move(space));
  }
  for (auto _ : state)
    for (const auto& space : spaces) benchmark::DoNotOptimize(manager.AddColorSpaceResource(space.get()));
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RegisteredIndirectColorSpace)->Arg(16)->Arg(256);

// Inline images of distinct sizes, each found again among the others.
void BM_InlineImageLookup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TPdfResourceManager manager;
  TBitmap32 bitmap;
  bitmap.SetSize(8, 8);
  std::vector<std::unique_ptr<TPdfStream>> images;
  for (int i = 0; i < count; ++i) {
    auto image = std::make_unique<TPdfStream>();
    image->GetDecodedStream()->Data() = std::string(static_cast<size_t>(64 + i), static_cast<char>(i));
    image->SetDecoded();
    manager.AddInlineImageResource(image.get(), bitmap);
    images.push_back(std::move(image));
  }
  for (auto _ : state)
    for (const auto& image : images) benchmark::DoNotOptimize(manager.HasInlineImageResource(image.get()));
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_InlineImageLookup)->Arg(64)->Arg(2048);

}  // namespace
