// The image road, the codec choice, resampling and masks, with a test codec that paints one colour.
#include <gtest/gtest.h>

#include "render/PdfImageParams.h"
#include "pdf/core/PDF.Stream.h"
#include "raster/RasterLib.h"
#include "render/PDF.ImageCodec.h"
#include "render/PDF.ImageRenderer.h"
#include "render/RenderFixture.h"

namespace vl::test {
namespace {

// What the last test codec saw.
struct TCodecRecord {
  // The stream's filter types in the order of its filter list; empty when the stream has no list.
  std::vector<TStreamFilter> Filters;
  // The filter the codec was registered for, not a filter of the stream, so a test can tell which
  // registration was picked.
  TStreamFilter Registered = TStreamFilter::sfUnknown;
  // Counts decodings since the record was last reset. A bitmap taken from a cache leaves it
  // unchanged.
  int Decoded = 0;
};

// One record for all instantiations of the codec template. The renderer creates the codecs itself,
// so a test has no codec object to ask and reads this instead; the reference also lets a test
// reset it by assignment.
TCodecRecord& CodecRecord() {
  static TCodecRecord record;
  return record;
}

template <TStreamFilter Filter>
class TOneColourCodec : public TPdfCustomImageCodec {
 protected:
  // Never reads the stream's data, so the short payloads of the test images need not match their
  // width, height or filters.
  bool DoDecodeImage() override {
    TCodecRecord& record = CodecRecord();
    // The record outlives each codec, so without this the filters of the previous image would stay
    // in front of the new ones.
    record.Filters.clear();
    TPdfStreamFilterList* filters = FPdfStream->GetFilterList();
    for (int32_t i = 0; filters && i < filters->GetCount(); ++i) record.Filters.push_back(filters->GetFilter(i)->GetFilterType());
    record.Registered = Filter;
    ++record.Decoded;
    FBitmap->Clear(0xFF336699u);
    return true;
  }
};

class ImageRoad : public TRenderFixture {
 protected:
  void SetUp() override {
    TRenderFixture::SetUp();
    // The record is static and would otherwise carry counts over from the test before.
    CodecRecord() = {};
    // Replaces the system's codec. Images without a /Filter reach this one too: several tests name
    // no filter and still expect its record to change.
    RegisterImageCodec(TStreamFilter::sfFlate, CreateImageCodec<TOneColourCodec<TStreamFilter::sfFlate>>);
    device.SetSupportsRotation(true);
  }
  void TearDown() override {
    // The list was filled when the fixture was constructed, before SetUp replaced anything. A null
    // entry means that no codec was registered, so the filter is unregistered again rather than
    // left with a test codec.
    for (const auto& [filter, codec] : registered) codec ? RegisterImageCodec(filter, codec) : UnregisterImageCodec(filter);
  }

 private:
  // The codecs of the system, back in place after each test.
  const std::vector<std::pair<TStreamFilter, TPdfImageCodecClass>> registered = {
      {TStreamFilter::sfFlate, FindImageCodecClass(TStreamFilter::sfFlate)},
      {TStreamFilter::sfJBig2, FindImageCodecClass(TStreamFilter::sfJBig2)},
      {TStreamFilter::sfDCT, FindImageCodecClass(TStreamFilter::sfDCT)}};

 protected:

  // The three bytes of data are only a placeholder, since the test codec paints without reading
  // them. AEntries must supply the width and height.
  static std::string Image(const std::string& AEntries) {
    return StreamObject("/Type /XObject /Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 " + AEntries, "xyz");
  }

  // Draws the image XObject under the matrix.
  std::string DrawImage(const std::string& AEntries, const std::string& AMatrix = "10 0 0 10 0 0",
                        const std::vector<std::string>& AMore = {}) {
    // The image comes first and is object 5, as the resources below name it; the objects in AMore
    // follow as 6, 7 and so on. Masks are therefore referred to as 6 0 R.
    std::vector<std::string> objects = {Image(AEntries)};
    objects.insert(objects.end(), AMore.begin(), AMore.end());
    return Render("q " + AMatrix + " cm /I Do Q", "<< /XObject << /I 5 0 R >> >>", objects);
  }
};

TEST_F(ImageRoad, width_zero_draws_nothing_and_W_stands_for_Width) {
  ASSERT_EQ(DrawImage("/Width 0 /Height 20"), "");
  EXPECT_EQ(Count("DrawBitmap"), 0u);
  device.Lines.clear();
  ASSERT_EQ(DrawImage("/W 20 /H 20"), "");
  ASSERT_EQ(Count("DrawBitmap"), 1u);
  // rfind with position 0 can only match at the start, so a result of 0 means that the line begins
  // with this text. The same idiom serves all prefix checks here.
  EXPECT_EQ(device.With("DrawBitmap")[0].rfind("DrawBitmap 20x20 mask 0 method 0", 0), 0u) << device.With("DrawBitmap")[0];
  // Two pages were rendered, yet the counter is 1: the image of width zero is not in it.
  EXPECT_EQ(renderer->GetImageOnSideCounter(), 1);
  EXPECT_EQ(Count("EndPage images 1"), 1u);
}

// Fixes the precedence of the mask entries: /SMask wins over /Mask, and /ImageMask wins over
// /SMask. A /Mask counts as explicit when it refers to a stream and as a colour key when it is an
// array.
TEST_F(ImageRoad, the_mask_kind) {
  const std::string mask = StreamObject("/Subtype /Image /Width 20 /Height 20 /ColorSpace /DeviceGray /BitsPerComponent 8", "m");
  struct TCase {
    std::string Entries;
    int Kind;
  };
  // The array of the third case holds a lowest and a highest value for each of the three RGB
  // components.
  for (const TCase& c : {TCase{"/SMask 6 0 R /Mask 6 0 R", 4}, TCase{"/Mask 6 0 R", 2}, TCase{"/Mask [0 1 0 1 0 1]", 3},
                         TCase{"/ImageMask true /SMask 6 0 R", 1}}) {
    device.Lines.clear();
    ASSERT_EQ(DrawImage("/Width 20 /Height 20 " + c.Entries, "10 0 0 10 0 0", {mask}), "");
    ASSERT_EQ(Count("DrawBitmap"), 1u) << c.Entries;
    // The blanks on both sides keep the number from matching as part of a longer one.
    EXPECT_NE(device.With("DrawBitmap")[0].find(" mask " + std::to_string(c.Kind) + " "), std::string::npos)
        << c.Entries << ": " << device.With("DrawBitmap")[0];
  }
}

// A mask that cannot be used costs only the masking: the image is still drawn, with mask kind 0,
// and the page reports no error.
TEST_F(ImageRoad, a_soft_mask_without_width_leaves_the_image_unmasked) {
  const std::string mask = StreamObject("/Subtype /Image /Width 0 /Height 20 /ColorSpace /DeviceGray /BitsPerComponent 8", "m");
  ASSERT_EQ(DrawImage("/Width 20 /Height 20 /SMask 6 0 R", "10 0 0 10 0 0", {mask}), "");
  ASSERT_EQ(Count("DrawBitmap"), 1u);
  EXPECT_NE(device.With("DrawBitmap")[0].find(" mask 0 "), std::string::npos) << device.With("DrawBitmap")[0];
}

TEST_F(ImageRoad, small_images_are_decoded_at_once_on_a_delaying_device) {
  device.SetDelayedImageRendering(true);
  // 56 pixels, still decoded at once, and enlarged fivefold from 8x7 to 40x35.
  ASSERT_EQ(DrawImage("/Width 8 /Height 7"), "");
  EXPECT_EQ(device.With("DrawBitmap")[0].rfind("DrawBitmap 40x35 mask 0 method 0", 0), 0u) << device.With("DrawBitmap")[0];
  device.Lines.clear();
  // 64 pixels, one row more, and the device gets no bitmap but method 1.
  ASSERT_EQ(DrawImage("/Width 8 /Height 8"), "");
  EXPECT_EQ(device.With("DrawBitmap")[0].rfind("DrawBitmap none mask 0 method 1", 0), 0u) << device.With("DrawBitmap")[0];
  // The record was not reset between the two pages, so the 1 belongs to the 8x7 image and the 8x8
  // one was never decoded.
  EXPECT_EQ(CodecRecord().Decoded, 1);
}

TEST_F(ImageRoad, the_image_intent_wins_over_the_graphics_state) {
  ASSERT_EQ(DrawImage("/Width 20 /Height 20 /Intent /Saturation"), "");
  const int saturation = static_cast<int>(TPsRenderingIntent::riSaturation);
  EXPECT_NE(device.With("DrawBitmap")[0].find(" intent " + std::to_string(saturation) + " "), std::string::npos);
}

TEST_F(ImageRoad, images_beyond_ten_thousand_are_skipped_with_one_message) {
  std::vector<std::string> statuses;
  progress->SetOnStatusDetail([&](TObject*, const UnicodeString& AText) {
    // Other status texts may arrive as well; only the one about giving up on images is collected.
    if (AText == u"Export von Bildern wird für aktuelle Seite abgebrochen") statuses.push_back(StringToUTF8(AText));
  });
  std::string content;
  // Two images beyond the limit, so that a message for each skipped image would show up as two
  // instead of one.
  for (int i = 0; i < TPdfRenderer::MaxImagesPerPage + 2; ++i) content += "/I Do\n";
  ASSERT_EQ(Render(content, "<< /XObject << /I 5 0 R >> >>", {Image("/Width 16 /Height 16")}), "");
  EXPECT_EQ(Count("DrawBitmap"), static_cast<size_t>(TPdfRenderer::MaxImagesPerPage));
  EXPECT_EQ(statuses.size(), 1u);
  EXPECT_EQ(CodecRecord().Decoded, 1);  // the decoded bitmap is cached
}

TEST_F(ImageRoad, inline_image_filters_run_in_the_written_order) {
  ASSERT_EQ(Render("q 10 0 0 10 0 0 cm BI /W 20 /H 20 /CS /RGB /BPC 8 /F [/A85 /RL] ID abc EI Q"), "");
  ASSERT_EQ(Count("DrawBitmap"), 1u);
  // The abbreviations /A85 and /RL are resolved to their full filters. The order matters because
  // each filter decodes the output of the one before it.
  EXPECT_EQ(CodecRecord().Filters, (std::vector<TStreamFilter>{TStreamFilter::sfASCII85, TStreamFilter::sfRunLength}));
}

TEST_F(ImageRoad, an_icc_based_inline_image_draws_nothing_and_reports_nothing) {
  // The profile becomes object 5, to which the colour space /C in the page's resources points.
  const std::string profile = StreamObject("/N 3", "profile");
  ASSERT_EQ(Render("BI /W 20 /H 20 /CS /C /BPC 8 ID abc EI", "<< /ColorSpace << /C [/ICCBased 5 0 R] >> >>", {profile}), "");
  EXPECT_EQ(Count("DrawBitmap"), 0u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ImageRoad, the_codec_is_chosen_by_the_filters) {
  RegisterImageCodec(TStreamFilter::sfJBig2, CreateImageCodec<TOneColourCodec<TStreamFilter::sfJBig2>>);
  // The stream names two filters, and the JBIG2 codec is the one that must run, although
  // /DCTDecode stands last.
  ASSERT_EQ(DrawImage("/Width 20 /Height 20 /Filter [/JBIG2Decode /DCTDecode]"), "");
  EXPECT_EQ(CodecRecord().Registered, TStreamFilter::sfJBig2);
  // There is no codec for LZW itself: such an image goes to the one registered for Flate.
  ASSERT_EQ(DrawImage("/Width 20 /Height 20 /Filter /LZWDecode"), "");
  EXPECT_EQ(CodecRecord().Registered, TStreamFilter::sfFlate);
  device.Lines.clear();
  // TearDown puts the system's DCT codec back. Without a codec the image is left out and the error
  // names the filter, while Render still returns normally.
  UnregisterImageCodec(TStreamFilter::sfDCT);
  ASSERT_EQ(DrawImage("/Width 20 /Height 20 /Filter /DCTDecode"), "");
  EXPECT_EQ(Count("DrawBitmap"), 0u);
  EXPECT_EQ(errors, (std::vector<std::string>{"Nicht unterstützte Methode für Dekodierung von Bildern (Filtername: \"DCT\")"}));
}

TEST_F(ImageRoad, extreme_proportions_are_resampled_to_the_device_size) {
  // 25000 / 20 is a proportion of 1250, and the image shrinks to its placement of 20 by 250 plus
  // one pixel each way. The second image below has a proportion of 1000 and keeps its 20x20000
  // pixels.
  ASSERT_EQ(DrawImage("/Width 20 /Height 25000", "20 0 0 250 0 0"), "");
  EXPECT_EQ(device.With("DrawBitmap")[0].rfind("DrawBitmap 21x251 ", 0), 0u) << device.With("DrawBitmap")[0];
  device.Lines.clear();
  ASSERT_EQ(DrawImage("/Width 20 /Height 20000", "20 0 0 250 0 0"), "");
  EXPECT_EQ(device.With("DrawBitmap")[0].rfind("DrawBitmap 20x20000 ", 0), 0u) << device.With("DrawBitmap")[0];
}

TEST_F(ImageRoad, small_images_grow_fivefold_with_their_dpi) {
  ASSERT_EQ(DrawImage("/Width 15 /Height 100"), "");
  const std::string line = device.With("DrawBitmap")[0];
  EXPECT_EQ(line.rfind("DrawBitmap 75x500 ", 0), 0u) << line;
  // The resolution grows with the pixels: 5 * 72 = 360. If it stayed at 72, the enlarged image
  // would claim five times its size.
  EXPECT_NE(line.find(" dpi 360 "), std::string::npos) << line;
}

TEST_F(ImageRoad, an_explicit_mask_larger_than_the_image_enlarges_it) {
  const std::string mask = StreamObject("/Subtype /Image /Width 200 /Height 200 /ImageMask true", "m");
  // The placement of 300 by 300 exceeds the mask, so it does not limit the result, and the image
  // grows from 100x100 to the mask's 200x200.
  ASSERT_EQ(DrawImage("/Width 100 /Height 100 /Mask 6 0 R", "300 0 0 300 0 0", {mask}), "");
  const std::string line = device.With("DrawBitmap")[0];
  EXPECT_EQ(line.rfind("DrawBitmap 200x200 mask 2 ", 0), 0u) << line;
  EXPECT_NE(line.find(" source 200x200 "), std::string::npos) << line;
}

// Detail of a mask beyond its image and its placement cannot show: the mask is composed at the
// placement's size, and decoded once for every draw at that size.
TEST_F(ImageRoad, a_mask_far_larger_than_its_placement_is_composed_at_the_placement_size) {
  const std::string mask =
      StreamObject("/Subtype /Image /Width 6000 /Height 800 /ColorSpace /DeviceGray /BitsPerComponent 8", "m");
  std::string content;
  // Forty placements of the same size, 150 by 20, each 20 higher than the last; only the position
  // differs, so one composed bitmap can serve them all.
  for (int i = 0; i < 40; ++i) content += "q 150 0 0 20 0 " + std::to_string(i * 20) + " cm /I Do Q ";
  ASSERT_EQ(Render(content, "<< /XObject << /I 5 0 R >> >>", {Image("/Width 2 /Height 2 /SMask 6 0 R"), mask}), "");
  const std::vector<std::string> drawn = device.With("DrawBitmap");
  ASSERT_EQ(drawn.size(), 40u);
  for (const std::string& line : drawn) {
    int width = 0, height = 0;
    // Both numbers must be read, so a line saying "DrawBitmap none" fails here instead of passing
    // as 0x0.
    ASSERT_EQ(std::sscanf(line.c_str(), "DrawBitmap %dx%d", &width, &height), 2) << line;
    EXPECT_LE(width, 160) << line;
    EXPECT_LE(height, 160) << line;
  }
  EXPECT_EQ(CodecRecord().Decoded, 2) << "the image and its mask once each";
}

TEST_F(ImageRoad, a_huge_image_is_refused_before_anything_is_allocated) {
  // 70000 * 70000 is 4.9 billion pixels, more than 32 bits can count, and at four bytes each
  // nearly 20 GB.
  ASSERT_EQ(DrawImage("/Width 70000 /Height 70000"), "");
  EXPECT_EQ(Count("DrawBitmap"), 0u);
  EXPECT_EQ(errors, (std::vector<std::string>{"Bild konnte nicht erzeugt werden (70000 x 70000 Pixel)."}));
}

// A device that reads no pixels gets every image with its place, its mask kind and the size of the
// image or of its larger mask, without its pixels: nothing is decoded for it, and later resources
// get the same ids as where the images were decoded.
TEST_F(ImageRoad, a_device_without_pixels_gets_the_images_undecoded) {
  device.SetDelayedImageRendering(true);
  const std::vector<std::string> objects = {
      StreamObject("/Subtype /Image /Width 20 /Height 20 /ImageMask true", "s"),
      Image("/Width 30 /Height 20 /SMask 7 0 R"),
      StreamObject("/Subtype /Image /Width 40 /Height 10 /ColorSpace /DeviceGray /BitsPerComponent 8", "m"),
      StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /I 5 0 R >> >>", "/I Do")};
  std::vector<std::vector<std::string>> drawn;
  std::vector<int> decoded, nextIds;
  for (bool pixels : {true, false}) {
    device.UsesImagePixels = pixels;
    device.Lines.clear();
    // Reset for each pass, so that the decodings of the first are not counted in the second.
    CodecRecord() = {};
    // Five draws: the masked image twice, the stencil twice, and the image once more from within
    // the form.
    ASSERT_EQ(Render("q 10 0 0 10 0 0 cm /I Do /I Do /S Do /S Do /F Do Q",
                     "<< /XObject << /I 5 0 R /S 6 0 R /F 8 0 R >> >>", objects),
              "");
    std::vector<std::string> lines = device.With("DrawBitmap");
    for (std::string& line : lines) {
      // The device delays images, but those with a mask and stencils still have to arrive with
      // their pixels.
      if (pixels) EXPECT_EQ(line.find("DrawBitmap none"), std::string::npos) << line;
      if (!pixels) EXPECT_EQ(line.rfind("DrawBitmap none ", 0), 0u) << line;
      // The size and the pixel part differ between the passes by design. They are cut out here, so
      // that everything else can be compared as text.
      line.erase(0, line.find(" mask "));
      if (const size_t at = line.find(" pixel "); at != std::string::npos) line.erase(at, line.find(" name ") - at);
    }
    drawn.push_back(lines);
    decoded.push_back(CodecRecord().Decoded);
    TPdfName probe(u"probe");
    // The id given to the probe shows where the numbering stands after the page; a resource
    // skipped for undecoded images would shift it.
    nextIds.push_back(document->GetPdfResourceManager()->AddOtherResource(&probe));
  }
  ASSERT_EQ(drawn[0].size(), 5u);
  EXPECT_EQ(drawn[0], drawn[1]);
  EXPECT_EQ(decoded[0], 3) << "the stencil, the masked image and its mask once each";
  EXPECT_EQ(decoded[1], 0);
  EXPECT_EQ(nextIds[1], nextIds[0]);
}

TEST(ImageCodecs, filter_names_and_the_error_image) {
  EXPECT_EQ(StreamFilterToString(TStreamFilter::sfUnknown), u"Unbekannt");
  // A value outside the named filters must give the fallback name as well.
  EXPECT_EQ(StreamFilterToString(static_cast<TStreamFilter>(11)), u"Unbekannt");
  EXPECT_EQ(StreamFilterToString(TStreamFilter::sfCrypt), u"Crypt");
  EXPECT_EQ(StreamFilterToString(TStreamFilter::sfJBig2), u"JBig2");
  TOneColourCodec<TStreamFilter::sfFlate> codec;
  std::vector<UnicodeString> messages;
  codec.FProgress->SetOnError([&](TObject*, const UnicodeString& AText) { messages.push_back(AText); });
  TBitmap32 bitmap;
  bitmap.SetSize(1, 1);
  codec.FBitmap = &bitmap;
  codec.ShowErrorImage(TStreamFilter::sfFlate, u"");
  EXPECT_EQ(*bitmap.GetPixelPtr(0, 0), 0xFFFF0000u);
  EXPECT_TRUE(messages.empty());
  // In a 5x5 bitmap the centre (2, 2) is red and its left neighbour white, while a bitmap of one
  // pixel is red altogether.
  bitmap.SetSize(5, 5);
  codec.ShowErrorImage(TStreamFilter::sfFlate, u"kaputt");
  EXPECT_EQ(*bitmap.GetPixelPtr(1, 2), 0xFFFFFFFFu);
  EXPECT_EQ(*bitmap.GetPixelPtr(2, 2), 0xFFFF0000u);
  EXPECT_EQ(messages, (std::vector<UnicodeString>{u"Flate-Dekoding Fehler: kaputt"}));
}

// Differs from the base device only in saying that it reads no pixels.
class TSizesOnlyDevice : public TPdfOutputDevice {
 public:
  bool GetUsesImagePixels() const override { return false; }
};

TEST(ImageMasking, a_device_without_pixels_gets_the_same_sizes) {
  struct TCase {
    TMaskType Mask;
    int32_t Width, Height, MaskWidth, MaskHeight;
    TCTM Matrix;
  };
  // The cases take different paths to the final size: a larger explicit mask, a larger soft mask
  // under a quarter turn, a small image that is enlarged, and one of extreme proportions. A mask
  // width of 0 stands for no mask.
  for (const TCase& c : {TCase{TMaskType::mtExplicit, 100, 100, 200, 150, {10, 0, 0, 10, 0, 0}},
                         TCase{TMaskType::mtSoft, 100, 80, 120, 90, {0, 10, -10, 0, 50, 0}},
                         TCase{TMaskType::mtNoMask, 10, 12, 0, 0, {10, 0, 0, -10, 0, 10}},
                         TCase{TMaskType::mtNoMask, 20, 25000, 0, 0, {20, 0, 0, 250, 0, 0}}}) {
    std::vector<std::string> sizes;
    TSizesOnlyDevice sizesOnly;
    for (TPdfOutputDevice* device : {static_cast<TPdfOutputDevice*>(nullptr), static_cast<TPdfOutputDevice*>(&sizesOnly)}) {
      TPdfImageRenderer renderer(device, nullptr, nullptr, false, nullptr);
      // Made anew for each device, because TransformImage resizes the image in place and changes
      // the resolution in the parameters.
      TBitmap32 image, mask;
      image.SetSize(c.Width, c.Height);
      image.Clear(0xFF336699u);
      if (c.MaskWidth) mask.SetSize(c.MaskWidth, c.MaskHeight);
      TPdfImageParams params;
      params.SetMaskType(c.Mask);
      params.SetBounds(TBounds(0, -150, 20, 100));
      params.SetDpiX(72);
      params.GetTransformParams().FillTransformParams(c.Matrix);
      renderer.TransformImage(image, c.MaskWidth ? &mask : nullptr, params);
      sizes.push_back(std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()) + " dpi " +
                      std::to_string(params.GetDpiX()));
    }
    // sizes[0] comes from the run without a device, sizes[1] from the device that reads no pixels.
    EXPECT_EQ(sizes[0], sizes[1]) << static_cast<int>(c.Mask) << " " << c.Width << "x" << c.Height;
  }
}

// The bitmap starts as fully transparent white. Masking keeps the white and raises alpha from 00
// to FF.
TEST(ImageMasking, a_stencil_without_black_ends_opaque) {
  TPdfImageRenderer renderer(nullptr, nullptr, nullptr, false, nullptr);
  TBitmap32 bitmap;
  bitmap.SetSize(2, 2);
  bitmap.Clear(0x00FFFFFFu);
  renderer.DoStencilMasking(bitmap);
  EXPECT_EQ(*bitmap.GetPixelPtr(1, 1), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace vl::test
