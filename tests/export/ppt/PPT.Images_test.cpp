// The picture store: record layout, offsets, sharing by pixel hash, and pictures from files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PPT.Images.h"
#include "TestSupport.h"
#include "office/OfficeBytes.h"
#include "platform/KV_SysUtils.h"

namespace vl::ppt {
namespace {

std::unique_ptr<TBitmap32> Bitmap(int32_t width, int32_t height, TColor32 colour) {
  auto bitmap = std::make_unique<TBitmap32>();
  bitmap->SetSize(width, height);
  bitmap->Clear(colour);
  return bitmap;
}

// ImageData holds 17 bytes in front of the picture file's own bytes. It must be at least that
// long, or the range would start past its end.
std::string FileBytes(const TPowerPointImage& image) {
  return std::string(image.ImageData.begin() + 17, image.ImageData.end());
}

TEST(PictureStore, OffsetsAndRecords) {
  TPowerPointImages store;
  TPowerPointImage* first = store.Add();
  // Filled before the second picture is added, because that picture's offset counts these bytes: 8
  // for the record header plus 17 + 1000 makes 1025.
  first->ImageData.assign(17 + 1000, 0);
  TPowerPointImage* second = store.Add();
  EXPECT_EQ(first->Offset, 0u);
  EXPECT_EQ(second->Offset, 1025u);

  second->AddPNGFromBitmap(*Bitmap(3, 2, 0xFFFF0000));
  EXPECT_EQ(second->GetImageType(), TImageType::itPNG);
  EXPECT_EQ(FileBytes(*second).substr(0, 8), "\x89PNG\r\n\x1A\n");

  TMemoryStream stream;
  store.SaveToStream(stream);
  const std::string& bytes = stream.Data();
  // The length is given because the text begins with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(bytes.substr(1025, 4), std::string("\x00\x6E\x1E\xF0", 4)) << "signature and record type";
  EXPECT_EQ(bytes.size(), 1025 + 8 + second->ImageData.size());

  stream.SetPosition(0);
  TPowerPointImages loaded;
  loaded.LoadFromStream(stream);
  ASSERT_EQ(loaded.GetCount(), 2);
  EXPECT_EQ(loaded.GetItem(1)->Offset, 1025u);
  EXPECT_EQ(loaded.GetItem(1)->ImageData, second->ImageData);

  // Seven bytes are one too few for a record header. The list still held two pictures, so a count
  // of 0 also shows that loading drops the earlier ones.
  TMemoryStream seven(std::string(7, '\x01'));
  loaded.LoadFromStream(seven);
  EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(PictureStore, EqualBitmapsAreFound) {
  TPowerPointImages store;
  auto grey_bitmap = Bitmap(4, 4, 0xFF808080), changed_bitmap = Bitmap(4, 4, 0xFF808080);
  TBitmap32& grey = *grey_bitmap;
  TBitmap32& changed = *changed_bitmap;
  changed.SetPixel(3, 3, 0xFF000000);  // the bottom row only
  TBitmap32 empty;

  store.Add()->AddPNGFromBitmap(grey);
  EXPECT_EQ(store.Find(&grey, TImageType::itPNG), store.GetItem(0));
  EXPECT_EQ(store.Find(&changed, TImageType::itPNG), nullptr);
  // The same pixels are asked for as another kind and must not match. Once the JPEG is added
  // below, the same bitmap is in the store twice, and the kind selects the entry.
  EXPECT_EQ(store.Find(&grey, TImageType::itJPEG), nullptr) << "the kind is compared";
  EXPECT_EQ(store.Find(&empty, TImageType::itPNG), nullptr);
  EXPECT_EQ(HashBitmap(&empty), u"");
  EXPECT_NE(HashBitmap(&grey), HashBitmap(&changed));

  TPowerPointImage* jpeg = store.Add();
  jpeg->AddJPEGFromBitmap(grey);
  EXPECT_EQ(jpeg->GetImageType(), TImageType::itJPEG);
  EXPECT_EQ(FileBytes(*jpeg).substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(store.Find(&grey, TImageType::itJPEG), jpeg);
}

TEST(PictureStore, PicturesFromFiles) {
  const vl::test::ScopedTempDir folder("ppt_images");
  const struct {
    const char* name;
    TImageType type;
  } cases[] = {{"a.JPEG", TImageType::itJPEG}, {"b.png", TImageType::itPNG}, {"c.Tif", TImageType::itTIFF},
               {"d.bmp", TImageType::itDIB},   {"e.wmf", TImageType::itWMF}};
  for (const auto& c : cases) {
    const std::filesystem::path file = folder / c.name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the picture is read. All files hold the same four bytes, which means the type can
    // only come from the extension, in upper or lower case.
    std::ofstream(file, std::ios::binary) << "data";
    TPowerPointImage image;
    image.AddFromFile(UTF8ToString(file.string()));
    EXPECT_EQ(image.GetImageType(), c.type) << c.name;
    EXPECT_EQ(FileBytes(image), "data") << c.name;
    EXPECT_EQ(image.ImageData.size(), 21u) << c.name;
  }
  TPowerPointImage gif;
  // No such file is created, yet the error is about the format: the extension is refused before
  // the file is opened.
  EXPECT_EQ(test::ErrorOf([&] { gif.AddFromFile(u"x.gif"); }), "Unsupported image format (x.gif).");
  EXPECT_TRUE(gif.ImageData.empty());
}

}  // namespace
}  // namespace vl::ppt
