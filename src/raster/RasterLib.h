#pragma once
// Value types of the raster library and the 32-bit bitmap.
#include <cstdint>
#include <vector>

namespace vl {

class TStream;

struct TFloatPoint {
  float X = 0;
  float Y = 0;
};

// Alpha in the top byte, then red, green and blue.
using TColor32 = uint32_t;

// A 32-bit bitmap: pixels row after row from the top.
class TCustomBitmap32 {
 public:
  TCustomBitmap32() = default;
  virtual ~TCustomBitmap32() = default;
  TCustomBitmap32(const TCustomBitmap32&) = delete;
  TCustomBitmap32& operator=(const TCustomBitmap32&) = delete;

  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  // Negative sizes count as 0; the pixels are cleared to 0.
  void SetSize(int32_t AWidth, int32_t AHeight);
  TColor32* GetBits() { return FBits.data(); }
  const TColor32* GetBits() const { return FBits.data(); }

  // Size and pixels of the source.
  void Assign(const TCustomBitmap32& Source);
  void ResetAlpha();

  // A 54-byte BMP header and the pixels at the stream's position: in memory order with a negated
  // height unless ASaveTopDown, then rows from the bottom with a positive height.
  void SaveToStream(TStream& AStream, bool ASaveTopDown) const;
  // Reads a 32-bit uncompressed BMP at the stream's position; raises EReadError for anything else
  // or a file too short for its pixels.
  void LoadFromStream(TStream& AStream);

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<TColor32> FBits;
};

// The form of the bitmap the rest of the system creates.
class TBitmap32 : public TCustomBitmap32 {};

}  // namespace vl

namespace vl {

// Polygons of single-precision points and their bounds (the text-outline clips use them).
using TArrayOfFloatPoint = std::vector<TFloatPoint>;
using TArrayOfArrayOfFloatPoint = std::vector<TArrayOfFloatPoint>;

struct TFloatRect {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
};

// The smallest and largest x and y of the points; all zero for no points.
inline TFloatRect GetBoundsFloatRect(const TArrayOfFloatPoint& Points) {
  TFloatRect r;
  if (Points.empty()) return r;
  r = {Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
  for (const TFloatPoint& p : Points) {
    r.Left = p.X < r.Left ? p.X : r.Left;
    r.Top = p.Y < r.Top ? p.Y : r.Top;
    r.Right = p.X > r.Right ? p.X : r.Right;
    r.Bottom = p.Y > r.Bottom ? p.Y : r.Bottom;
  }
  return r;
}

}  // namespace vl
