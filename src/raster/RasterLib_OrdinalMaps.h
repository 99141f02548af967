#pragma once
// A map of 32-bit integers, Width x Height values row after row.
#include "RasterLib.h"

namespace vl {

class TIntegerMap : public TCustomMap {
 public:
  bool Empty() const override { return FBits.empty(); }
  void Clear(int32_t FillValue);
  int32_t* GetBits() { return FBits.data(); }
  int32_t* GetValPtr(int32_t X, int32_t Y) { return &FBits[static_cast<size_t>(X + Y * FWidth)]; }
  int32_t GetValue(int32_t X, int32_t Y) const { return FBits[static_cast<size_t>(X + Y * FWidth)]; }
  void SetValue(int32_t X, int32_t Y, int32_t Value) { FBits[static_cast<size_t>(X + Y * FWidth)] = Value; }

 protected:
  // Keeps the values in storage order; new ones are 0.
  void ChangeSize(int32_t& Width, int32_t& Height, int32_t NewWidth, int32_t NewHeight) override;

 private:
  TArrayOfInteger FBits;
};

}  // namespace vl
