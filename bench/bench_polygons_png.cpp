// Polygon fills and PNG coding against Debian peers run in the same program: cairo fills the same
// glyph-like polygons onto an A8 surface, libpng 1.6 encodes (level 9, adaptive filters) and decodes
// (to RGBA) the same images. The counter "ratio" is our time over the peer's.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <png.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

#include "raster/RasterLib.h"
#include "raster/RasterLib_PngBitmap32.h"
#include "raster/RasterLib_PolygonsEx.h"

using namespace vl;

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double Seconds(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Both times are sums over all iterations, while the amount is for one, hence the multiplication.
// For 3.74 megapixels, five iterations and 0.1 s in total, the rate is 187 MPix/s. A ratio below 1
// means we are faster.
void Report(benchmark::State& state, double ours, double peer, double megabytesOrPixels, const char* unit) {
  state.counters[unit] = benchmark::Counter(megabytesOrPixels * static_cast<double>(state.iterations()) / ours);
  state.counters["ratio"] = ours / peer;
}

// About 3,000 glyphs of 10 to 12 px in lines over a 1700 x 2200 page: rings ('o'), bars ('l') and
// wedges ('v'), each a poly-polygon filled on its own as the renderer does.
std::vector<TArrayOfArrayOfFloatPoint> TextPage() {
  std::vector<TArrayOfArrayOfFloatPoint> glyphs;
  // The fixed seed gives the same glyphs on each run, so results can be compared.
  std::mt19937 random(3);
  std::uniform_real_distribution<float> size(10, 12);
  // A line holds 110 glyphs, so the limit of 3,000 is reached in the 28th line, before the page
  // ends.
  for (float y = 60; y < 2140 && glyphs.size() < 3000; y += 36)
    for (float x = 80; x < 1620 && glyphs.size() < 3000; x += 14) {
      const float s = size(random);
      const int kind = static_cast<int>(random() % 3);
      TArrayOfArrayOfFloatPoint glyph;
      if (kind == 0) {
        TArrayOfFloatPoint outer, inner;
        for (int k = 0; k < 24; ++k) {
          const float a = static_cast<float>(k) * 6.2831853f / 24;
          outer.push_back({x + s * 0.4f * (1 + std::cos(a)), y + s * 0.5f * (1 + std::sin(a))});
          // The negated angle runs the inner contour against the outer one, so their windings
          // cancel to 0 and the hole stays open. Run the same way, they would add up and the
          // winding rule would fill the ring solid. At size 10 the outer ellipse is 8 by 10 and
          // the inner 5 by 7.
          inner.push_back({x + s * 0.4f + s * 0.25f * std::cos(-a), y + s * 0.5f + s * 0.35f * std::sin(-a)});
        }
        glyph = {outer, inner};
      } else if (kind == 1) {
        glyph = {{{x + 2, y}, {x + 4.5f, y}, {x + 4.5f, y + s}, {x + 2, y + s}}};
      } else {
        glyph = {{{x, y}, {x + 2.5f, y}, {x + s * 0.4f, y + s * 0.7f}, {x + s * 0.8f - 2.5f, y}, {x + s * 0.8f, y},
                  {x + s * 0.4f + 1.2f, y + s}, {x + s * 0.4f - 1.2f, y + s}}};
      }
      glyphs.push_back(glyph);
    }
  return glyphs;
}

void BM_PolyPolygonFS_TextPage(benchmark::State& state) {
  const std::vector<TArrayOfArrayOfFloatPoint> glyphs = TextPage();
  TBitmap32 bitmap;
  bitmap.SetSize(1700, 2200);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1700, 2200);
  cairo_t* cr = cairo_create(surface);
  double ours = 0, peer = 0;
  for (auto _ : state) {
    // Clearing comes before the clock starts, so our time is that of the fills.
    bitmap.Clear(0xFFFFFFFFu);
    ours += Seconds([&] {
      for (const auto& glyph : glyphs) PolyPolygonFS(bitmap, glyph, 0xFF000000u, TPolyFillMode::pfWinding);
    });
    peer += Seconds([&] {
      for (const auto& glyph : glyphs) {
        for (const TArrayOfFloatPoint& contour : glyph) {
          cairo_move_to(cr, contour[0].X, contour[0].Y);
          for (size_t i = 1; i < contour.size(); ++i) cairo_line_to(cr, contour[i].X, contour[i].Y);
          cairo_close_path(cr);
        }
        // The fill also empties the path, so each glyph is filled on its own, as on our side.
        // Cairo's defaults, the winding rule and an opaque black source, match the arguments given
        // to PolyPolygonFS.
        cairo_fill(cr);
      }
      // Flushing inside the timed part makes cairo finish any pending drawing before the clock
      // stops.
      cairo_surface_flush(surface);
    });
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  Report(state, ours, peer, 1700.0 * 2200 / 1e6, "MPix/s");
  state.counters["glyphs"] = static_cast<double>(glyphs.size());
}
BENCHMARK(BM_PolyPolygonFS_TextPage)->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr int kImageSize = 2000;

void PhotoLike(TBitmap32& bitmap) {
  bitmap.SetSize(kImageSize, kImageSize);
  std::mt19937 random(11);
  for (int y = 0; y < kImageSize; ++y)
    for (int x = 0; x < kImageSize; ++x) {
      const auto channel = [&](double phase) {
        // A smooth wave with noise of -8 to 8 per channel: neighbouring pixels are close but
        // rarely equal, as in a photo. Values stay within 30 to 226, so the clamp is only a guard
        // for changed constants.
        const double v = 128 + 90 * std::sin(x / 97.0 + phase) * std::cos(y / 131.0 - phase) + static_cast<int>(random() % 17) - 8;
        return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0));
      };
      bitmap.SetPixel(x, y, 0xFF000000u | channel(0) << 16 | channel(1) << 8 | channel(2));
    }
}

void FlatColours(TBitmap32& bitmap) {
  bitmap.SetSize(kImageSize, kImageSize);
  const TColor32 colours[] = {0xFFFFFFFFu, 0xFF1F4E79u, 0xFFC00000u, 0xFF70AD47u, 0xFFFFC000u, 0xFF000000u};
  // The divisions are whole-number ones, giving blocks of 150 by 220 pixels, with each row of
  // blocks shifted by three colours. Pixel (300, 250) gives 2 + 3 = 5, black. Six colours are few
  // enough for a palette.
  for (int y = 0; y < kImageSize; ++y)
    for (int x = 0; x < kImageSize; ++x) bitmap.SetPixel(x, y, colours[(x / 150 + y / 220 * 3) % 6]);
}

// The same image through libpng: the colour type and palette our encoder chose, one byte per sample.
std::string LibpngEncode(const TPortableNetworkGraphic32& graphic, const TBitmap32& bitmap) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Libpng hands over the output in pieces, and the callback finds the string through the io
  // pointer. The flush callback is null, as a string has nothing to flush.
  png_set_write_fn(png, &out, [](png_structp p, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), length);
  }, nullptr);
  const TChunkPngImageHeader& header = graphic.GetImageHeader();
  // Colour type 3 is PNG's indexed colour. Anything else is written as RGB with three samples per
  // pixel.
  const bool palette = header.GetColorType() == 3;
  png_set_IHDR(png, info, kImageSize, kImageSize, header.GetBitDepth(), palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  // Palette indices are no measure of likeness between colours, so filtering by differences seldom
  // helps and is turned off. For RGB, libpng chooses among all filters row by row.
  png_set_filter(png, 0, palette ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
  std::vector<png_color> entries;
  for (uint32_t i = 0; i < graphic.GetPaletteEntryCount(); ++i) {
    const TRGB24 c = graphic.GetPaletteEntry(static_cast<int32_t>(i));
    entries.push_back({c.R, c.G, c.B});
  }
  if (palette) png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
  std::vector<uint8_t> samples(static_cast<size_t>(kImageSize) * kImageSize * (palette ? 1 : 3));
  std::vector<png_bytep> rows(kImageSize);
  const TColor32* bits = bitmap.GetBits();
  for (size_t i = 0; i < static_cast<size_t>(kImageSize) * kImageSize; ++i) {
    const TColor32 c = bits[i];
    if (palette) {
      // The alpha is ignored in the comparison. If the palette held a colour twice, the later
      // index would win, and a colour not in it would keep index 0.
      for (size_t k = 0; k < entries.size(); ++k)
        if (entries[k].red == ((c >> 16) & 0xFF) && entries[k].green == ((c >> 8) & 0xFF) && entries[k].blue == (c & 0xFF))
          samples[i] = static_cast<uint8_t>(k);
    } else {
      samples[3 * i] = static_cast<uint8_t>(c >> 16), samples[3 * i + 1] = static_cast<uint8_t>(c >> 8);
      samples[3 * i + 2] = static_cast<uint8_t>(c);
    }
  }
  // The rows point into samples, so both vectors must live until the image is written. A row takes
  // 2,000 bytes with a palette and 6,000 as RGB.
  for (int y = 0; y < kImageSize; ++y) rows[static_cast<size_t>(y)] = &samples[static_cast<size_t>(y) * kImageSize * (palette ? 1 : 3)];
  png_set_rows(png, info, rows.data());
  // The samples hold one index per byte. Below 8 bits, libpng has to pack them, two to a byte at a
  // depth of 4; without the transform it would take the rows as packed already.
  png_write_png(png, info, palette && header.GetBitDepth() < 8 ? PNG_TRANSFORM_PACKING : PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Decodes to RGBA into rows allocated once, as our decoder writes into a bitmap of the image's size.
void LibpngDecode(const std::string& file, std::vector<png_bytep>& rows) {
  struct TReader {
    const std::string* Data;
    size_t Position;
  } reader{&file, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_read_fn(png, &reader, [](png_structp p, png_bytep data, png_size_t length) {
    // The position lives in the reader, so each call goes on where the last one ended.
    auto* r = static_cast<TReader*>(png_get_io_ptr(p));
    std::memcpy(data, r->Data->data() + r->Position, length);
    r->Position += length;
  });
  png_read_info(png, info);
  // These transforms bring any input to four 8-bit samples: palettes and low-depth grey are
  // expanded, 16 bits cut to 8, grey spread to RGB, and an opaque alpha added where there is none.
  // The caller's rows are sized for exactly that.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // This must follow the transforms and precede the reading, as it applies them to the row layout.
  png_read_update_info(png, info);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
}

void PngBenchmark(benchmark::State& state, void (*make)(TBitmap32&), bool encode) {
  TBitmap32 bitmap;
  make(bitmap);
  TPortableNetworkGraphic32 graphic;
  // The assignment comes before LibpngEncode, which takes the header and the palette from this
  // object.
  graphic.Assign(bitmap);
  TMemoryStream file;
  graphic.SaveToStream(file);
  const std::string peerFile = LibpngEncode(graphic, bitmap);
  std::vector<uint8_t> peerPixels(4u * kImageSize * kImageSize);
  std::vector<png_bytep> peerRows(kImageSize);
  // A row is 8,000 bytes, four for each of 2,000 pixels.
  for (int y = 0; y < kImageSize; ++y) peerRows[static_cast<size_t>(y)] = &peerPixels[4u * kImageSize * static_cast<size_t>(y)];
  TBitmap32 back;
  back.SetSize(kImageSize, kImageSize);
  double ours = 0, peer = 0, peerOnOurFile = 0;
  for (auto _ : state) {
    if (encode) {
      ours += Seconds([&] {
        // A new object in each pass makes the time cover taking over the bitmap as well as
        // encoding it.
        TPortableNetworkGraphic32 g;
        g.Assign(bitmap);
        TMemoryStream out;
        g.SaveToStream(out);
      });
      peer += Seconds([&] { benchmark::DoNotOptimize(LibpngEncode(graphic, bitmap)); });
    } else {
      // The stream stands at its end after saving and has been read on in earlier passes, so it is
      // rewound, outside the timed part.
      file.SetPosition(0);
      ours += Seconds([&] {
        TPortableNetworkGraphic32 g;
        g.LoadFromStream(file);
        g.AssignTo(back);
      });
      peer += Seconds([&] { LibpngDecode(peerFile, peerRows); });
      // The peer also decodes the file we wrote, which compares both decoders on identical data.
      // This time is kept apart from the one behind "ratio".
      peerOnOurFile += Seconds([&] { LibpngDecode(file.Data(), peerRows); });
    }
  }
  // The rate counts raw RGBA pixels, 16 MB per pass, whatever the size of the file, so the two
  // kinds of image can be compared.
  Report(state, ours, peer, 4.0 * kImageSize * kImageSize / 1e6, "MB/s");
  // Inflating depends on the data: the filters each encoder chose make the two files differ.
  if (!encode) state.counters["ratio_same_file"] = ours / peerOnOurFile;
  state.counters["file_KB"] = static_cast<double>(file.Data().size()) / 1024;
  state.counters["peer_file_KB"] = static_cast<double>(peerFile.size()) / 1024;
}

// The four benchmarks pair the two images with the two directions: the noisy one has far too many
// colours for a palette, the flat one has six.
void BM_PngEncode_Photo(benchmark::State& state) { PngBenchmark(state, PhotoLike, true); }
void BM_PngDecode_Photo(benchmark::State& state) { PngBenchmark(state, PhotoLike, false); }
void BM_PngEncode_Flat(benchmark::State& state) { PngBenchmark(state, FlatColours, true); }
void BM_PngDecode_Flat(benchmark::State& state) { PngBenchmark(state, FlatColours, false); }
BENCHMARK(BM_PngEncode_Photo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PngDecode_Photo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PngEncode_Flat)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PngDecode_Flat)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
