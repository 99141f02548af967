// Colour conversion of a 4000 x 3000 DeviceCMYK image row by row, by the device rules and through
// Little CMS (against cmsDoTransform called directly over the same rows), and a type 4 tint
// transform evaluated 10^6 times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "pdf/colour/PdfFunction.PostScript.h"
#include "pdf/colour/PsColorSpace.Device.h"
#include "pdf/colour/PsLittleCms.h"
#include "pdf/core/PDF.Stream.h"

using namespace vl;

namespace {

// Twelve million pixels, which is 48 MB at four bytes each; the products are computed as size_t
// where they index or size a buffer.
constexpr int kWidth = 4000, kHeight = 3000;

// Smooth ink gradients, as a scanned page holds them.
const std::vector<uint8_t>& CmykImage() {
  // Built on the first call and shared by the benchmarks afterwards, so both convert the same
  // pixels.
  static const std::vector<uint8_t> image = [] {
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
        p[0] = static_cast<uint8_t>(x * 255 / kWidth);
        p[1] = static_cast<uint8_t>(y * 255 / kHeight);
        // Dividing by 28 keeps the sum within a byte: the largest value is (3999 + 2999) / 28 =
        // 249.
        p[2] = static_cast<uint8_t>((x + y) / 28);
        // Black alternates between 0 and 30 in stripes 40 pixels wide.
        p[3] = static_cast<uint8_t>((x / 40) % 2 ? 30 : 0);
      }
    return pixels;
  }();
  return image;
}

// The space must already be initialised for rows of kWidth pixels. The single output row, which
// needs room for kWidth values, is overwritten by each line of the image.
void ConvertImage(TPsColorSpaceDevCmyk& space, std::vector<uint32_t>& row) {
  const std::vector<uint8_t>& image = CmykImage();
  for (int y = 0; y < kHeight; ++y)
    space.RenderColorRowToRGBA(&image[static_cast<size_t>(y) * kWidth * 4], row.data(), kWidth);
}

void BM_CmykImageDeviceRules(benchmark::State& state) {
  TPsColorSpaceDevCmyk space;
  // Null profiles select the conversion without Little CMS; the benchmark below passes two real
  // ones in the same places.
  space.InitializeImageRowColorRender(kWidth, 8, 255, nullptr, nullptr, TPsRenderingIntent::riPerceptual);
  std::vector<uint32_t> row(kWidth);
  for (auto _ : state) {
    ConvertImage(space, row);
    benchmark::DoNotOptimize(row.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_CmykImageDeviceRules)->Unit(benchmark::kMillisecond);

// Our row path with an RGB output intent, and in the same run the direct transform of the RGB rows
// that the path hands to Little CMS.
void BM_CmykImageLittleCms(benchmark::State& state) {
  const TLittleCms* cms = LittleCms();
  if (!cms) {
    state.SkipWithError("Little CMS missing");
    return;
  }
  void* intent = cms->Create_sRGBProfile();
  void* display = cms->Create_sRGBProfile();
  TPsColorSpaceDevCmyk space;
  space.InitializeImageRowColorRender(kWidth, 8, 255, intent, display, TPsRenderingIntent::riPerceptual);
  // Uses the same two profiles and the same perceptual intent as the row path, so the comparison
  // is like for like. Its BGRA output has four bytes per pixel and fits the uint32_t row.
  void* direct = cms->CreateTransformTHR(nullptr, intent, TYPE_RGB_8, display, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
  const std::vector<uint8_t>& image = CmykImage();
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  // Done before the loop, so the direct transform is timed on Little CMS's work alone, while the
  // time of our path includes turning CMYK into RGB. Pixel i is read at 4i and written at 3i.
  for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i)
    ConvertCmykToRgb(image[4 * i], image[4 * i + 1], image[4 * i + 2], image[4 * i + 3], rgb[3 * i], rgb[3 * i + 1],
                     rgb[3 * i + 2]);
  std::vector<uint32_t> row(kWidth);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    // Both paths run back to back in each iteration, so changes in machine load affect them alike.
    // The middle time ends the first measurement and starts the second.
    const auto start = std::chrono::steady_clock::now();
    ConvertImage(space, row);
    const auto middle = std::chrono::steady_clock::now();
    for (int y = 0; y < kHeight; ++y)
      cms->DoTransform(direct, &rgb[static_cast<size_t>(y) * kWidth * 3], row.data(), kWidth);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(row.data());
    ours += std::chrono::duration<double>(middle - start).count();
    theirs += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["ours_ms"] = ours * 1000 / static_cast<double>(state.iterations());
  state.counters["cmsDoTransform_ms"] = theirs * 1000 / static_cast<double>(state.iterations());
  // Both sums cover the same number of iterations, so their quotient needs no averaging; 1.5 would
  // mean that our path takes half as long again.
  state.counters["ratio"] = ours / theirs;
  // These handles have no owner object and must be released by hand, after the loop that still
  // uses the transform.
  cms->DeleteTransform(direct);
  cms->CloseProfile(intent);
  cms->CloseProfile(display);
}
BENCHMARK(BM_CmykImageLittleCms)->Unit(benchmark::kMillisecond);

// A typical tint transform: one tint into four inks.
TPdfPostScriptFunction& TintTransform() {
  static TPdfPostScriptFunction function;
  // A static initialiser runs once, so the program is parsed on the first call and later calls
  // return the same function object.
  static const bool ready = [] {
    TPdfStream stream;
    stream.GetDictionary()->AddInteger(u"FunctionType", 4);
    // Each step copies the tint, scales the copy and swaps the tint back on top; the last factor
    // consumes it. A tint of 0.5 leaves 0.42, 0.22, 0 and 0.105.
    stream.GetDecodedStream()->Data() = "{dup 0.84 mul exch dup 0.44 mul exch dup 0.0 mul exch 0.21 mul}";
    stream.SetDecoded();
    TPdfDictionary& dict = *stream.GetDictionary();
    // Builds a flat array of 0 1 pairs. One pair as the domain declares one input, and four pairs
    // as the range declare four outputs.
    auto bounds = [](int pairs) {
      auto array = std::make_unique<TPdfArray>();
      for (int i = 0; i < pairs; ++i) array->AddInteger(0), array->AddInteger(1);
      return array;
    };
    dict.Add(u"Domain", bounds(1));
    dict.Add(u"Range", bounds(4));
    function.Initialize(&stream, &dict);
    return function.FIsOK;
  }();
  (void)ready;
  return function;
}

void BM_Type4TintTransform(benchmark::State& state) {
  TPdfPostScriptFunction& function = TintTransform();
  // With 1, the million inputs all differ in intent, rising from 0 towards 1; with 0, the input is
  // 0.5 each time. Comparing the two shows whether repeated input is cheaper.
  const bool distinct = state.range(0) != 0;
  float out[8];
  for (auto _ : state)
    for (int i = 0; i < 1000000; ++i) {
      const float in[1] = {distinct ? static_cast<float>(i) / 1e6f : 0.5f};
      function.TransformF(in, out);
      benchmark::DoNotOptimize(out[0]);
    }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_Type4TintTransform)->Arg(1)->Arg(0)->ArgNames({"distinct"})->Unit(benchmark::kMillisecond);

}  // namespace
