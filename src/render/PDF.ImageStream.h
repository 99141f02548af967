#pragma once
// Unpacks decoded image samples (1 to 16 bits, predictors, Decode arrays, colour keys) into the
// pixels of a 32-bit bitmap, and renders 1-bit stencil masks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vl {

class TBitmap32;
class TByteReader;
class TColorRenderer;
class TMemoryStream;
class TPdfArray;
class TPsCustomColorSpace;
enum class TPsColorSpaceType : uint8_t;

struct TMaskRange {
  double RangeFrom = 0;
  double RangeTo = 0;
};
using TMaskRanges = std::vector<TMaskRange>;

// The pairs of numbers of the array; nothing without an array.
TMaskRanges ReadMaskRanges(TPdfArray* AArray);
// Each range limited to RangeFrom >= 0 and RangeTo <= 1.
TMaskRanges UnitRanges(TMaskRanges ARanges);

// A colour holds at most this many components; images in spaces with more are not unpacked.
inline constexpr int32_t MaxImageComponents = 8;
// The samples of one pixel: 1 for a Separation space, else the space's component count.
int32_t ImageComponents(TPsCustomColorSpace* ASpace);

// The device space for a pixel of that many components: grey below 3, RGB for 3, CMYK above.
TPsColorSpaceType DeviceSpaceFor(int32_t AComponents);

// The row work's progress: a percentage, and whether to stop.
using TImageRowProgress = std::function<void(int32_t APercent, bool& AAbort)>;

// The decoded samples in order: a whole buffer, or bytes decoded as they are asked for. Either
// stays with its owner.
class TImageSamples {
 public:
  explicit TImageSamples(const std::string& AData) : FData(&AData) {}
  explicit TImageSamples(TByteReader& AReader) : FReader(&AReader) {}
  // The next ACount bytes, fewer at the end (none when nothing is left); valid until the next call.
  const uint8_t* Next(size_t ACount, size_t& AAvailable);
  // No read gives more than this many bytes in all.
  size_t SizeBound() const;
  // Whole data are read again from the start; streamed bytes are read once.
  void Rewind() { FPosition = FData ? 0 : FPosition; }

 private:
  const std::string* FData = nullptr;
  size_t FPosition = 0;
  TByteReader* FReader = nullptr;
  std::vector<uint8_t> FBuffer;
  size_t FEnd = 0;
  bool FReaderEnded = false;
};

class TPdfImageStream {
 public:
  TPdfImageStream(TMemoryStream& AStream, int32_t AWidth);
  // A streamed image renders once.
  TPdfImageStream(TByteReader& AReader, int32_t AWidth) : FSamples(AReader), FWidth(AWidth) {}

  void SetDecodeArray(TPdfArray* ADecodeArray) { FDecodeArray = ReadMaskRanges(ADecodeArray); }
  void SetColorKeyMaskArray(TPdfArray* AMaskArray) { FMaskRanges = ReadMaskRanges(AMaskArray); }
  // 2 TIFF, 10 to 15 PNG; anything else none.
  void SetPredictorValue(int32_t Value) { FPredictorValue = Value; }
  void SetColorRender(TColorRenderer* Value) { FColorRender = Value; }
  void SetOnProgress(TImageRowProgress Value) { FOnProgress = std::move(Value); }

  // Painted pixels opaque black, the others transparent white; the rows the data holds.
  int32_t RenderImageStencilMask(TBitmap32& ABitmap, bool AInverted);
  // Writes the bitmap's rows from the top as far as the data goes; the rows written.
  int32_t Render(TPsCustomColorSpace* AColorSpace, TBitmap32& ABitmap, int32_t ABitsPerComponent);

 private:
  TImageSamples FSamples;
  int32_t FWidth;
  int32_t FPredictorValue = 0;
  TColorRenderer* FColorRender = nullptr;
  TMaskRanges FMaskRanges;
  TMaskRanges FDecodeArray;
  TImageRowProgress FOnProgress;
};

}  // namespace vl
