#include "Bitmap32ImageConv.h"

#include <algorithm>

namespace vl {

namespace {

bool Visible(TBitmap32& B, int32_t X, int32_t Y) { return (B.GetPixel(X, Y) >> 24) != 0; }

bool RowClear(TBitmap32& B, int32_t Y, int32_t X0, int32_t X1) {
  for (int32_t x = X0; x <= X1; ++x)
    if (Visible(B, x, Y)) return false;
  return true;
}

bool ColumnClear(TBitmap32& B, int32_t X, int32_t Y0, int32_t Y1) {
  for (int32_t y = Y0; y <= Y1; ++y)
    if (Visible(B, X, y)) return false;
  return true;
}

}  // namespace

int32_t GetTransparentImageBorder(TBitmap32& ABitmap, TRect& ARect) {
  if (ABitmap.Empty() || !ABitmap.GetBits()) return 0;
  const int32_t w = ABitmap.GetWidth(), h = ABitmap.GetHeight();
  TRect r{0, 0, w - 1, h - 1};
  while (r.Top <= r.Bottom && RowClear(ABitmap, r.Top, r.Left, r.Right)) ++r.Top;
  while (r.Bottom >= r.Top && RowClear(ABitmap, r.Bottom, r.Left, r.Right)) --r.Bottom;
  if (r.Bottom >= r.Top) {
    while (r.Left <= r.Right && ColumnClear(ABitmap, r.Left, r.Top, r.Bottom)) ++r.Left;
    while (r.Right >= r.Left && ColumnClear(ABitmap, r.Right, r.Top, r.Bottom)) --r.Right;
  }
  if (r.Bottom < r.Top || r.Right < r.Left) {
    ARect = {0, 0, -1, -1};
    return 2;
  }
  ARect = r;
  return r.Left == 0 && r.Top == 0 && r.Right == w - 1 && r.Bottom == h - 1 ? 0 : 1;
}

void CutBitmap(TBitmap32& ABitmap, const TRect& ARect) {
  if (ABitmap.Empty() || ARect.Right - ARect.Left <= 0 || ARect.Bottom - ARect.Top <= 0) return;
  const TRect r{std::max(ARect.Left, 0), std::max(ARect.Top, 0), std::min(ARect.Right, ABitmap.GetWidth() - 1),
                std::min(ARect.Bottom, ABitmap.GetHeight() - 1)};
  const int32_t w = r.Right - r.Left + 1, h = r.Bottom - r.Top + 1;
  if (w <= 0 || h <= 0 || (w == ABitmap.GetWidth() && h == ABitmap.GetHeight())) return;
  TBitmap32 cut;
  cut.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y) std::copy_n(ABitmap.GetPixelPtr(r.Left, r.Top + y), w, cut.GetScanLine(y));
  ABitmap.Assign(cut);
}

}  // namespace vl
