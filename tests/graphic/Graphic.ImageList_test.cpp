// Image items: the private pixel store, and the merging of strips and tiles.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "graphic/Graphic.ImageList.h"
#include "raster/RasterLib_PngBitmap32.h"

namespace vl {
namespace {

// Puts solid-colour bitmaps into a TPdfImageList and compares what comes back pixel by pixel,
// directly and through a PNG file. Merging runs through ProcessList with kConcat: strips are added
// in z-order, the list is processed, then the item count and the head's bounds, source size and
// pixels are read. The head is the image added first; a merge grows it in place, so its pointer
// stays usable while the absorbed strip leaves the list. The temporary file is followed from the
// first stored image to the end of the list's life.
std::unique_ptr<TBitmap32> Filled(int32_t w, int32_t h, TColor32 color) {
  auto bitmap = std::make_unique<TBitmap32>();
  bitmap->SetSize(w, h);
  bitmap->Clear(color);
  return bitmap;
}

// Passes r as bounds and as clipped bounds, so a strip starts out unclipped. The bitmap dies when
// this returns, so pixels read later must come from the list's own store.
TPdfImage* AddStrip(TPdfImageList& list, const TPdfRect& r, int32_t w, int32_t h, int32_t z, TColor32 color,
                    bool background = false) {
  TPdfImageParams params;
  params.SetIsBackground(background);
  auto bitmap = Filled(w, h, color);
  return list.AddImage(bitmap.get(), r, r, z, nullptr, nullptr, nullptr, params);
}

bool Exists(const UnicodeString& name) { return std::filesystem::exists(StringToUTF8(name)); }

const TListProcesses kConcat{TListProcess::lpImageConcat};

TEST(ImageList, EmptyListMakesNoTemporaryFile) {
  TPdfImageList list;
  EXPECT_TRUE(list.ProcessList(kConcat));
  EXPECT_FALSE(list.HasTempStream());
}

TEST(ImageList, StoredPixelsComeBackExactly) {
  TPdfImageList list;
  auto bitmap = Filled(3, 2, 0xFF102030u);
  // One half-transparent pixel in the last corner shows that alpha survives and that rows and
  // columns are not swapped.
  bitmap->SetPixel(2, 1, 0x80FFEEDDu);
  TPdfImageParams params;
  TPdfImage* image = list.AddImage(bitmap.get(), {0, 0, 3, 2}, {0, 0, 3, 2}, 1, nullptr, nullptr, nullptr, params);
  TBitmap32 back;
  ASSERT_TRUE(image->GetBitmap(back));
  ASSERT_EQ(back.GetWidth(), 3);
  ASSERT_EQ(back.GetHeight(), 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(back.GetPixel(x, y), bitmap->GetPixel(x, y)) << x << "," << y;
  TMemoryStream bmp;
  EXPECT_TRUE(image->SaveBMPToStream(bmp));
  // A BMP has 14 + 40 header bytes; 3 x 2 pixels at 4 bytes each add 24, which gives 78. Rows of
  // 32-bit pixels need no padding.
  EXPECT_EQ(bmp.GetSize(), 54 + 4 * 6);
  // An image constructed directly on the list has no pixels behind it, since AddImage is what
  // stores them.
  TPdfImage unstored(&list);
  EXPECT_FALSE(unstored.GetBitmap(back));
}

TEST(ImageList, PngFileHoldsThePixels) {
  TPdfImageList list;
  auto bitmap = Filled(4, 3, 0xFF336699u);
  bitmap->SetPixel(1, 2, 0x40FF0000u);
  TPdfImageParams params;
  TPdfImage* image = list.AddImage(bitmap.get(), {0, 0, 4, 3}, {0, 0, 4, 3}, 1, nullptr, nullptr, nullptr, params);
  const auto file = test::ScratchDir("image_png") / "item.png";
  ASSERT_TRUE(image->SavePNGToFile(UTF8ToString(file.string())));
  // Needs the pngcheck program on the machine; the file is judged by it before the library's own
  // reader opens it.
  EXPECT_EQ(test::RunProgram({"pngcheck", "-q", file.string()}).ExitCode, 0);
  TPortableNetworkGraphic32 png;
  png.LoadFromFile(UTF8ToString(file.string()));
  TBitmap32 back;
  png.AssignTo(back);
  ASSERT_EQ(back.GetWidth(), 4);
  ASSERT_EQ(back.GetHeight(), 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(back.GetPixel(x, y), bitmap->GetPixel(x, y)) << x << "," << y;
  TPdfImage unstored(&list);
  TMemoryStream empty;
  EXPECT_FALSE(unstored.SavePNGToStream(empty));
  EXPECT_EQ(empty.GetSize(), 0);
}

TEST(ImageList, TemporaryFileIsPrivateAndCleanedUp) {
  // Other test programs running at the same time share the default root and keep its folder in use.
  const std::string root = test::ScratchDir("image_list_temp_root").string();
  // Set before the list exists and, being declared outside its block, still in force when the list
  // is destroyed.
  test::ScopedEnv tmpdir("TMPDIR", root.c_str());
  UnicodeString file, folder;
  {
    TPdfImageList list;
    AddStrip(list, {0, 0, 10, 10}, 2, 2, 1, 0xFF000000u);
    // Both names are fetched while the file exists; they are needed again after Clear and after
    // the list itself is gone.
    file = list.GetTempFileName();
    folder = list.GetTempFolder();
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(Exists(file));
    EXPECT_EQ(std::filesystem::status(StringToUTF8(folder)).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // Clear removes the file but leaves the folder, which goes with the list's destructor.
    list.Clear();
    EXPECT_FALSE(Exists(file));
    EXPECT_TRUE(Exists(folder));
  }
  EXPECT_FALSE(Exists(folder));
}

TEST(ImageList, StackedStripsMerge) {
  TPdfImageList list;
  // Both strips have 2 pixels per unit on each axis (200 / 100 and 100 / 50), share their left and
  // right edges and meet at y 50.
  TPdfImage* head = AddStrip(list, {0, 0, 100, 50}, 200, 100, 1, 0xFFFF0000u);
  AddStrip(list, {0, 50, 100, 100}, 200, 100, 2, 0xFF0000FFu);
  ASSERT_TRUE(list.ProcessList(kConcat));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(head->FSourceWidth, 200);
  EXPECT_EQ(head->FSourceHeight, 200);
  EXPECT_EQ(head->FClippedBounds.Bottom, 100);
  EXPECT_EQ(head->GetMaxZOrder(), 2);
  TBitmap32 merged;
  ASSERT_TRUE(head->GetBitmap(merged));
  // Row 99 is the last of the head and row 100 the first of the second strip, so a shift by one
  // row would show here.
  EXPECT_EQ(merged.GetPixel(0, 99), 0xFFFF0000u);
  EXPECT_EQ(merged.GetPixel(199, 100), 0xFF0000FFu);
}

TEST(ImageList, RunsEndAtDensityBackgroundOrZOrderGap) {
  struct TCase {
    const char* Name;
    int32_t SecondHeight, SecondZ;
    bool BackgroundBetween;
  };
  const TCase cases[] = {{"density 0.06 apart", 103, 2, false}, {"z-order gap of two", 100, 3, false},
                         {"background between", 100, 3, true}};
  for (const TCase& c : cases) {
    TPdfImageList list;
    AddStrip(list, {0, 0, 100, 50}, 200, 100, 1, 0xFFFF0000u);
    // The background takes z-order 2, so the three items follow each other without a gap and the
    // background alone keeps the strips apart.
    if (c.BackgroundBetween) AddStrip(list, {0, 50, 100, 50}, 2, 2, 2, 0xFF00FF00u, true);
    // The width grows with the height: 206 / 100 and 103 / 50 both give 2.06 pixels per unit
    // against 2 for the head.
    AddStrip(list, {0, 50, 100, 100}, c.SecondHeight == 103 ? 206 : 200, c.SecondHeight, c.SecondZ, 0xFF0000FFu);
    ASSERT_TRUE(list.ProcessList(kConcat));
    EXPECT_EQ(list.GetCount(), c.BackgroundBetween ? 3 : 2) << c.Name;
  }
}

TEST(ImageList, TileOnePixelBeyondIsDrawnAtTheWidth) {
  TPdfImageList list;
  // 128 pixels over 0.125 units make 1024 per unit, so the second tile starts exactly one pixel
  // after the first one ends. The merged image is still 256 wide, not 257, and the second tile
  // starts at column 128.
  const double left = 0.125 + 1.0 / 1024;
  TPdfImage* head = AddStrip(list, {0, 0, 0.125, 0.125}, 128, 128, 1, 0xFFFF0000u);
  AddStrip(list, {left, 0, left + 0.125, 0.125}, 128, 128, 2, 0xFF0000FFu);
  ASSERT_TRUE(list.ProcessList(kConcat));
  ASSERT_EQ(list.GetCount(), 1);
  TBitmap32 merged;
  ASSERT_TRUE(head->GetBitmap(merged));
  EXPECT_EQ(merged.GetWidth(), 256);
  EXPECT_EQ(merged.GetPixel(127, 5), 0xFFFF0000u);
  EXPECT_EQ(merged.GetPixel(128, 5), 0xFF0000FFu);
}

TEST(ImageList, FailedMergeLeavesTheHeadAsItWas) {
  TPdfImageList list;
  TPdfImage* head = AddStrip(list, {0, 0, 100, 50}, 200, 100, 1, 0xFFFF0000u);
  TPdfImageParams params;
  params.SetSourceWidth(200);
  params.SetSourceHeight(100);
  // No bitmap is given, but the source size in params yields the density of the head. The pair
  // therefore fits by its geometry, and the merge can fail only for want of pixels; ProcessList
  // still answers true.
  list.AddImage(nullptr, {0, 50, 100, 100}, {0, 50, 100, 100}, 2, nullptr, nullptr, nullptr, params);
  ASSERT_TRUE(list.ProcessList(kConcat));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(head->FClippedBounds.Bottom, 50);
  EXPECT_EQ(head->FBounds.Bottom, 50);
  EXPECT_EQ(head->FSourceHeight, 100);
  EXPECT_EQ(head->GetMaxZOrder(), 1);
  TBitmap32 kept;
  ASSERT_TRUE(head->GetBitmap(kept));
  EXPECT_EQ(kept.GetHeight(), 100);
}

TEST(ImageList, DimRectComesBackFromTheClippedBounds) {
  TPdfImageList list;
  TPdfImage* image = AddStrip(list, {0, 0, 20, 20}, 2, 2, 1, 0xFF000000u);
  image->FClippedBounds = TBounds(5, 5, 15, 15);
  // With the stored rectangle emptied, a left edge of 5 can come only from the clipped bounds, as
  // the image's own bounds start at 0.
  image->FDimRect = TPdfRect();
  EXPECT_EQ(image->GetDimRect().Left, 5);
  EXPECT_EQ(image->GetDimRect().Bottom, 15);
}

}  // namespace
}  // namespace vl
