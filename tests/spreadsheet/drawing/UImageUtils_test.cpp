// Pictures the store cannot keep as they are: GIF and TIFF pictures become PNG pictures of the same
// pixels; ImageMagick makes the pictures.
#include "UImageUtils.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "platform/KV_Classes.h"
#include "raster/RasterLib_PngBitmap32.h"

namespace vl::xls {
namespace {

namespace fs = std::filesystem;

// A picture is saved as PNG, turned by ImageMagick into a GIF and then a TIFF, and brought back by
// ImgConvert; its pixels must survive both trips. It holds just two opaque colours, which a GIF
// palette can keep without loss, so exact equality can be asked for.
TEST(TImageUtils, GifAndTiffPicturesBecomePngOfTheSamePixels) {
  TBitmap32 picture;
  picture.SetSize(6, 4);
  picture.Clear(0xFF2040C0);
  picture.FillRect(0, 0, 3, 2, 0xFFFFFF00);
  const fs::path dir = test::ScratchDir("image_utils");
  TPortableNetworkGraphic32 png;
  png.Assign(picture);
  png.SaveToFile(UTF8ToString((dir / "picture.png").string()));
  for (const auto& [extension, kind] : {std::pair{"gif", TXlsImgType::Gif}, {"tif", TXlsImgType::Tiff}}) {
    const fs::path file = dir / (std::string("picture.") + extension);
    test::RunProgram({"/usr/bin/convert", (dir / "picture.png").string(), file.string()});
    const std::string bytes = ReadFileBytes(UTF8ToString(file.string()));
    const TBytes data(bytes.begin(), bytes.end());
    // The kind is told from the bytes, as no file name is passed. A wrong kind would make the
    // conversion below meaningless, so the test stops here.
    ASSERT_EQ(TImageUtils::GetImageType(data), kind) << extension;
    TXlsImgType converted = kind;
    // The second argument goes in as the source's kind and comes out as the result's.
    const TBytes result = TImageUtils::ImgConvert(data, converted);
    EXPECT_EQ(converted, TXlsImgType::Png);
    TMemoryStream stream(std::string(result.begin(), result.end()));
    TPortableNetworkGraphic32 back;
    back.LoadFromStream(stream);
    TBitmap32 pixels;
    back.AssignTo(pixels);
    ASSERT_EQ(pixels.GetWidth(), 6);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(pixels.GetPixel(x, y), picture.GetPixel(x, y)) << extension << x << y;
  }
}

}  // namespace
}  // namespace vl::xls
