#include "raster/RasterLib.h"

#include <gtest/gtest.h>

#include "platform/KV_Classes.h"

namespace vl {
namespace {

// 3 x 2 pixels, each different.
void FillSample(TCustomBitmap32& bitmap) {
  bitmap.SetSize(3, 2);
  for (int i = 0; i < 6; ++i) bitmap.GetBits()[i] = 0x80102030u + static_cast<uint32_t>(i);
}

uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

TEST(Bitmap32, SavedFormReadsBackInBothRowOrders) {
  TBitmap32 source;
  FillSample(source);
  for (bool top_down : {false, true}) {
    SCOPED_TRACE(top_down);
    TMemoryStream stream;
    stream.WriteString("xx");  // the bitmap starts at the stream's position
    source.SaveToStream(stream, top_down);
    const std::string& bytes = stream.Data();
    ASSERT_EQ(bytes.size(), 2u + 54 + 24);
    EXPECT_EQ(bytes.substr(2, 2), "BM");
    EXPECT_EQ(U32At(bytes, 4), 54u + 24);
    EXPECT_EQ(static_cast<int32_t>(U32At(bytes, 24)), top_down ? 2 : -2);
    // Rows from the bottom when top-down is asked, else memory order.
    EXPECT_EQ(U32At(bytes, 56), top_down ? 0x80102033u : 0x80102030u);

    stream.SetPosition(2);
    TBitmap32 loaded;
    loaded.LoadFromStream(stream);
    ASSERT_EQ(loaded.GetWidth(), 3);
    ASSERT_EQ(loaded.GetHeight(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(loaded.GetBits()[i], source.GetBits()[i]);
  }
}

TEST(Bitmap32, BrokenHeadersRaise) {
  TBitmap32 source;
  FillSample(source);
  TMemoryStream saved;
  source.SaveToStream(saved, false);

  TMemoryStream truncated(saved.Data().substr(0, saved.Data().size() - 1));
  TMemoryStream other_depth(saved.Data());
  other_depth.Data()[28] = 24;
  TMemoryStream huge(saved.Data());
  huge.Data()[21] = 0x7f;  // width far beyond the data
  TMemoryStream short_header(saved.Data().substr(0, 20));
  for (TMemoryStream* broken : {&truncated, &other_depth, &huge, &short_header}) {
    TBitmap32 loaded;
    EXPECT_THROW(loaded.LoadFromStream(*broken), EReadError);
  }
}

TEST(Bitmap32, AssignAndResetAlpha) {
  TBitmap32 source;
  FillSample(source);
  TBitmap32 copy;
  copy.Assign(source);
  copy.ResetAlpha();
  EXPECT_EQ(copy.GetWidth(), 3);
  EXPECT_EQ(copy.GetBits()[5], 0xFF102035u);
  EXPECT_EQ(source.GetBits()[5], 0x80102035u);
}

}  // namespace
}  // namespace vl
