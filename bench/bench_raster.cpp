// The raster library's inner loops: blending lines of pixels, stretching bitmaps through the linear
// and the Lanczos resampler, and turning a bitmap. The Lanczos reduction also runs through
// ImageMagick in the same run: its share is the resize alone, the time of reading and writing the
// file taken off, and the counter "vs_imagemagick" is our time over that share.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "../tests/TestSupport.h"
#include "raster/RasterLib.h"
#include "raster/RasterLib_Blend.h"
#include "raster/RasterLib_Resamplers.h"
#include "raster/RasterLib_Transforms.h"

using namespace vl;

namespace {

constexpr int kLinePixels = 4'000'000;

// The seed is fixed, so every run works on the same pixels, and two buffers of equal length get
// the same contents. All 32 bits are random, so the alpha values are mixed too.
void Randomise(TColor32* pixels, size_t count) {
  std::mt19937 random(7);
  for (size_t i = 0; i < count; ++i) pixels[i] = static_cast<TColor32>(random());
}

// Call it after the loop, when iterations() is final. The library divides a rate counter by the
// measured time: 10 passes over 4,000,000 pixels are 40 megapixels, and in 0.1 s that makes 400.
void SetMegapixels(benchmark::State& state, int64_t pixelsPerIteration) {
  state.counters["MPix/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * pixelsPerIteration / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_BlendLine(benchmark::State& state) {
  std::vector<TColor32> src(kLinePixels), dst(kLinePixels);
  Randomise(src.data(), src.size());
  Randomise(dst.data(), dst.size());
  // The target is not reset between passes: each one blends onto the result of the one before.
  for (auto _ : state) {
    BlendLine(src.data(), dst.data(), kLinePixels);
    benchmark::DoNotOptimize(dst.data());
  }
  SetMegapixels(state, kLinePixels);
}
BENCHMARK(BM_BlendLine)->Unit(benchmark::kMillisecond);

void BM_BlendMemEx(benchmark::State& state) {
  std::vector<TColor32> src(kLinePixels), dst(kLinePixels);
  Randomise(src.data(), src.size());
  Randomise(dst.data(), dst.size());
  for (auto _ : state) {
    // Goes through the function for single pixels, so the cost of a call per pixel is part of the
    // figure, unlike in BM_BlendLine.
    for (int i = 0; i < kLinePixels; ++i) BlendMemEx(src[static_cast<size_t>(i)], dst[static_cast<size_t>(i)], 200);
    benchmark::DoNotOptimize(dst.data());
  }
  SetMegapixels(state, kLinePixels);
}
BENCHMARK(BM_BlendMemEx)->Unit(benchmark::kMillisecond);

// The pixels are written as one run of size * size, which relies on rows that follow each other
// without gaps.
std::unique_ptr<TCustomBitmap32> Source(int size) {
  auto bitmap = std::make_unique<TCustomBitmap32>();
  bitmap->SetSize(size, size);
  Randomise(bitmap->GetBits(), static_cast<size_t>(size) * static_cast<size_t>(size));
  return bitmap;
}

// Ownership passes down the chain: the resampler takes the kernel and the bitmap takes the
// resampler. It is set on the bitmap that is drawn from, not on the target.
void UseLanczos(TCustomBitmap32& bitmap) {
  auto resampler = std::make_unique<TKernelResampler>();
  resampler->SetKernel(std::make_unique<TLanczosKernel>());
  bitmap.SetResampler(std::move(resampler));
}

double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Other load on the machine can only add time, so the smallest of the runs is the closest to the
// real cost.
double BestOfThree(const std::vector<std::string>& args) {
  double best = 1e30;
  for (int i = 0; i < 3; ++i) best = std::min(best, SecondsOf([&] { test::RunProgram(args); }));
  return best;
}

// ImageMagick's time for the Lanczos reduction alone, or 0 when it is not installed.
double ImageMagickResizeSeconds(TCustomBitmap32& source) {
  if (test::RunProgram({"convert", "-version"}).ExitCode != 0) return 0;
  const auto dir = std::filesystem::temp_directory_path() / "vellicor_bench_raster";
  std::filesystem::create_directories(dir);
  const std::string in = (dir / "in.bmp").string(), out = (dir / "out.bmp").string();
  source.SaveToFile(UnicodeString(in.begin(), in.end()));
  // One thread only, and the "!" forces exactly 1000 by 1000 pixels whatever the proportions.
  const double withResize =
      BestOfThree({"convert", "-limit", "thread", "1", in, "-filter", "Lanczos", "-resize", "1000x1000!", out});
  const double copyOnly = BestOfThree({"convert", "-limit", "thread", "1", in, out});
  std::filesystem::remove_all(dir);
  // With 0.40 s for the resize run and 0.15 s for the copy, 0.25 s remain. Noise can make the
  // difference zero or negative; the floor keeps it above 0, which tells the caller that there is
  // no ImageMagick.
  return std::max(withResize - copyOnly, 1e-9);
}

void BM_StretchTransfer(benchmark::State& state) {
  const int target = static_cast<int>(state.range(0));
  const bool lanczos = state.range(1) != 0;
  // From 2000 pixels a side, target 1000 halves the bitmap and 3000 enlarges it by half.
  auto src = Source(2000);
  if (lanczos)
    UseLanczos(*src);
  else
    src->SetResampler(std::make_unique<TLinearResampler>());
  TCustomBitmap32 dst;
  dst.SetSize(target, target);
  for (auto _ : state) src->DrawTo(dst, dst.BoundsRect());
  // Counts pixels of the target, not of the source: 9,000,000 for size 3000.
  SetMegapixels(state, int64_t{target} * target);
  // Only the Lanczos reduction to 1000 has a counterpart in ImageMagickResizeSeconds. Our side is
  // drawn once more after the loop, so neither measurement enters the benchmark's own time.
  if (lanczos && target == 1000) {
    const double ours = SecondsOf([&] { src->DrawTo(dst, dst.BoundsRect()); });
    if (const double peer = ImageMagickResizeSeconds(*src); peer > 0) state.counters["vs_imagemagick"] = ours / peer;
  }
}
BENCHMARK(BM_StretchTransfer)
    ->ArgsProduct({{1000, 3000}, {0, 1}})
    ->ArgNames({"size", "lanczos"})
    ->Unit(benchmark::kMillisecond);

void BM_Transform30Degrees(benchmark::State& state) {
  auto src = Source(1000);
  src->SetResampler(std::make_unique<TLinearResampler>());
  TCustomBitmap32 dst;
  dst.SetSize(1000, 1000);
  TAffineTransformation rotation;
  // Turned about the centre of the 1000 by 1000 bitmap, so the corners of the target fall outside
  // the source; the rate still counts all of its pixels.
  rotation.Rotate(500, 500, 30);
  for (auto _ : state) Transform(dst, *src, rotation);
  SetMegapixels(state, 1000 * 1000);
}
BENCHMARK(BM_Transform30Degrees)->Unit(benchmark::kMillisecond);

}  // namespace
