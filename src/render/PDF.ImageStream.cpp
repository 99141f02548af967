/*
 * Turns the sample data of an image into pixels, row by row. TPdfImageStream::Render fetches each
 * row from the samples, undoes a PNG predictor and hands the row to a TRowUnpacker, which chose
 * its way of unpacking once for the whole image. Decode ranges are worked into 256-entry tables
 * beforehand, so that a sample costs a lookup rather than arithmetic. Rendering happens between
 * the colour space's PrepareRender and CleanUpRender. Stencil masks take a shorter path without
 * any colour space. Both paths return the number of rows they reached, which is how a caller
 * notices data that ends early.
 */
#include "render/PDF.ImageStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "pdf/colour/PsColorRender.h"
#include "pdf/colour/PsColorSpace.Device.h"
#include "pdf/colour/PsColorSpace.Separation.h"
#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.Filters.h"
#include "raster/RasterLib.h"
#include "raster/RasterLib_LowLevel.h"

namespace vl {

namespace {

constexpr size_t ReadAheadBytes = 256 * 1024;

// One component's value for each sample key (the sample, its high byte at 16 bits, its low byte
// at other widths above 8).
using TSampleTable = std::array<uint8_t, 256>;

// Tables have 256 entries, so wider samples are cut to a byte: at 16 bits 0xABCD has the key 0xAB.
uint32_t SampleKey(uint32_t ASample, int32_t ABits) {
  return ABits <= 8 ? ASample : ABits == 16 ? ASample >> 8 : ASample & 0xFF;
}

// The sample of ABits bits at bit ABit of the row, most significant bit first; bits beyond the
// row's ABytes bytes read as 0.
inline uint32_t ReadSample(const uint8_t* ARow, size_t ABytes, uint64_t ABit, int32_t ABits) {
  const size_t index = static_cast<size_t>(ABit >> 3);
  // Samples of 8 and 16 bits start on a byte boundary because all samples of a row have one width,
  // so these two paths can ignore the bit offset.
  if (ABits == 8) return index < ABytes ? ARow[index] : 0u;
  if (ABits == 16)
    return (index < ABytes ? uint32_t{ARow[index]} << 8 : 0u) | (index + 1 < ABytes ? ARow[index + 1] : 0u);
  uint32_t value = 0;
  // Collects the sample in pieces that end at byte boundaries. For 12 bits at bit 12 of the bytes
  // 12 34 56 (hex), the first round takes the low 4 bits of 34, the second all of 56, giving
  // 0x456.
  for (int32_t taken = 0; taken < ABits;) {
    const size_t at = static_cast<size_t>(ABit >> 3);
    const int32_t shift = static_cast<int32_t>(ABit & 7);
    const int32_t take = std::min(8 - shift, ABits - taken);
    const uint32_t byte = at < ABytes ? ARow[at] : 0u;
    value = (value << take) | ((byte >> (8 - shift - take)) & ((1u << take) - 1));
    ABit += static_cast<uint64_t>(take);
    taken += take;
  }
  return value;
}

uint8_t ClampedByte(double AValue) {
  // Clamping comes before the cast, because converting a double outside the byte's range is
  // undefined. The cast cuts off fractions, so callers round first.
  return static_cast<uint8_t>(std::clamp(AValue, 0.0, 255.0));
}

bool IsUnitRange(const TMaskRange& ARange) { return ARange.RangeFrom == 0 && ARange.RangeTo == 1; }

// The component value of a sample key before any Decode mapping.
uint8_t PlainValue(uint32_t AKey, int32_t ABits, bool ANibbleScaling) {
  switch (ABits) {
    case 1: return AKey ? 255 : 0;
    // Spreads the four samples evenly over the byte: 0, 85, 170 and 255.
    case 2: return static_cast<uint8_t>(AKey * 85);
    case 4: return static_cast<uint8_t>(ANibbleScaling ? (AKey % 16) * 16 : AKey);
    default: return static_cast<uint8_t>(AKey);
  }
}

// The tables of every component. Indexed images map their samples to palette indexes through
// the Decode ranges, which are index ranges there; other images map 0 to 255 through unit ranges.
std::vector<TSampleTable> SampleTables(TPsCustomColorSpace& ASpace, int32_t AComponents, int32_t ABits,
                                       const TMaskRanges& ADecode) {
  const bool indexed = ASpace.GetColorSpaceType() == TPsColorSpaceType::cstIndexed;
  TPsCustomColorSpace* base = ASpace.GetBaseColorSpace();
  const TPsColorSpaceType baseType = base ? base->GetColorSpaceType() : ASpace.GetColorSpaceType();
  const bool nibbles = ABits == 4 && (baseType == TPsColorSpaceType::cstDeviceRgb ||
                                      baseType == TPsColorSpaceType::cstDeviceGray);
  const TMaskRanges unit = UnitRanges(ADecode);
  // Decode counts only with one range per component of the space; a list of another length is
  // ignored. For other than indexed images, ranges that are all 0 to 1 change nothing and are
  // skipped too.
  const bool mapped = ADecode.size() == ASpace.GetColorComponents() &&
                      (indexed || std::any_of(unit.begin(), unit.end(), [](const TMaskRange& r) { return !IsUnitRange(r); }));
  // Entries beyond the last key stay 0, as the vector initialises its tables.
  const uint32_t keys = ABits <= 8 ? 1u << ABits : 256u;
  std::vector<TSampleTable> tables(static_cast<size_t>(AComponents));
  for (int32_t c = 0; c < AComponents; ++c)
    for (uint32_t key = 0; key < keys; ++key) {
      uint8_t& value = tables[static_cast<size_t>(c)][key];
      if (indexed) {
        const TMaskRange& r = ADecode.empty() ? TMaskRange{} : ADecode[0];
        // The range spans all keys from first to last. At 4 bits, Decode [15 0] turns key 3 into
        // 15 + 3 * -15 / 15 = 12; without a usable Decode the key is the palette index.
        value = mapped ? ClampedByte(std::nearbyint(r.RangeFrom + key * (r.RangeTo - r.RangeFrom) / (keys - 1)))
                       : static_cast<uint8_t>(key);
        continue;
      }
      value = PlainValue(key, ABits, nibbles);
      if (mapped) {
        const TMaskRange& r = unit[static_cast<size_t>(c)];
        // Works on the 0 to 1 scale and returns to bytes with rounding. Decode [1 0] inverts: 0
        // becomes 255, 85 becomes 170 and 255 becomes 0.
        value = ClampedByte(std::trunc(((r.RangeTo - r.RangeFrom) * value / 255 + r.RangeFrom) * 255 + 0.5));
      }
    }
  return tables;
}

// Calls CleanUpRender however rendering ends.
class TRenderScope {
 public:
  explicit TRenderScope(TPsCustomColorSpace& ASpace) : FSpace(ASpace) { FSpace.PrepareRender(); }
  ~TRenderScope() { FSpace.CleanUpRender(); }
  TRenderScope(const TRenderScope&) = delete;
  TRenderScope& operator=(const TRenderScope&) = delete;

 private:
  TPsCustomColorSpace& FSpace;
};

}  // namespace

TMaskRanges ReadMaskRanges(TPdfArray* AArray) {
  TMaskRanges ranges;
  if (!AArray) return ranges;
  // Numbers are taken in pairs, and a last one without a partner is dropped: five numbers give two
  // ranges.
  for (int32_t i = 0; i + 1 < AArray->GetCount(); i += 2) {
    TMaskRange range;
    NumberAt(AArray, i, range.RangeFrom);
    NumberAt(AArray, i + 1, range.RangeTo);
    ranges.push_back(range);
  }
  return ranges;
}

TMaskRanges UnitRanges(TMaskRanges ARanges) {
  for (TMaskRange& range : ARanges) {
    // The negated comparison also catches NaN, which becomes 0. Only the start is limited from
    // below and only the end from above, so an inverting range such as [1 0] survives, while [-0.5
    // 2] becomes [0 1].
    if (!(range.RangeFrom >= 0)) range.RangeFrom = 0;
    if (range.RangeTo > 1) range.RangeTo = 1;
  }
  return ARanges;
}

int32_t ImageComponents(TPsCustomColorSpace* ASpace) {
  // Render takes a count of 0 as a reason to draw nothing, so a missing space needs no further
  // check there.
  if (!ASpace) return 0;
  if (ASpace->GetColorSpaceType() == TPsColorSpaceType::cstSeparation) return 1;
  // A DeviceN space counts at most 8 components for its colours; its samples are all its colorants.
  if (auto* deviceN = dynamic_cast<TPsColorSpaceDeviceN*>(ASpace)) return static_cast<int32_t>(deviceN->FNames.size());
  return ASpace->GetColorComponents();
}

TPsColorSpaceType DeviceSpaceFor(int32_t AComponents) {
  // Counts without a device space of their own go to a neighbour: 2 or less to gray, 5 or more to
  // CMYK.
  return AComponents >= 4 ? TPsColorSpaceType::cstDeviceCmyk
         : AComponents == 3 ? TPsColorSpaceType::cstDeviceRgb
                            : TPsColorSpaceType::cstDeviceGray;
}

// Hands out the next ACount bytes, or fewer at the end of the data, with the number in AAvailable.
// Bytes from the reader are valid only until the next call, which may move or reallocate the
// buffer.
const uint8_t* TImageSamples::Next(size_t ACount, size_t& AAvailable) {
  if (FData) {
    AAvailable = std::min(ACount, FData->size() - FPosition);
    const auto* bytes = reinterpret_cast<const uint8_t*>(FData->data()) + FPosition;
    FPosition += AAvailable;
    return bytes;
  }
  // Read ahead in large parts: the decoder works best with room for many rows at a time.
  if (FEnd - FPosition < ACount && !FReaderEnded) {
    // The unread rest moves to the front so that a row is always contiguous. With 344 bytes left
    // of 262144 and a row of 1000, those 344 move and up to 261800 new ones follow. The areas can
    // overlap, hence memmove.
    if (FEnd > FPosition) std::memmove(FBuffer.data(), FBuffer.data() + FPosition, FEnd - FPosition);
    FEnd -= FPosition;
    FPosition = 0;
    if (FBuffer.size() < ACount) FBuffer.resize(std::max(ACount, ReadAheadBytes));
    const size_t wanted = FBuffer.size() - FEnd;
    const size_t got = FReader->Read(FBuffer.data() + FEnd, wanted);
    FEnd += got;
    // A read shorter than asked for is taken as the end, after which the reader is not called
    // again.
    FReaderEnded = got < wanted;
  }
  AAvailable = std::min(ACount, FEnd - FPosition);
  const uint8_t* bytes = FBuffer.data() + FPosition;
  FPosition += AAvailable;
  return bytes;
}

// The length of a reader's data is unknown in advance, so it sets no limit.
size_t TImageSamples::SizeBound() const { return FData ? FData->size() : SIZE_MAX; }

TPdfImageStream::TPdfImageStream(TMemoryStream& AStream, int32_t AWidth) : FSamples(AStream.Data()), FWidth(AWidth) {}

int32_t TPdfImageStream::RenderImageStencilMask(TBitmap32& ABitmap, bool AInverted) {
  // Unpainted pixels are transparent white and painted ones opaque black. The colour has to differ
  // too, because TPdfImageRenderer::DoStencilMasking finds the painted pixels by their zero colour
  // bits.
  ABitmap.Clear(0x00FFFFFFu);
  FSamples.Rewind();
  const int32_t width = ABitmap.GetWidth();
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  // A 0 bit paints unless the mask is inverted.
  const uint8_t painted = AInverted ? 1 : 0;
  int32_t rows = 0;
  size_t available = 0;
  // The height is tested before Next, so no row is consumed beyond the bitmap. A row with only
  // some of its bytes still counts, and its missing pixels stay transparent.
  for (const uint8_t* row; rows < ABitmap.GetHeight() && (row = FSamples.Next(rowBytes, available), available > 0); ++rows) {
    TColor32* line = ABitmap.GetScanLine(rows);
    for (int32_t x = 0; x < width && static_cast<size_t>(x >> 3) < available; ++x)
      if (((row[x >> 3] >> (7 - (x & 7))) & 1) == painted) line[x] = 0xFF000000u;
  }
  return rows;
}

namespace {

bool EightBytesAre(const uint8_t* ABytes, uint8_t AByte) {
  // Reads eight bytes whatever their alignment, so the caller has to make sure that many exist.
  // The multiplication repeats AByte in all eight places.
  uint64_t eight;
  std::memcpy(&eight, ABytes, sizeof eight);
  return eight == AByte * 0x0101010101010101u;
}

// The colour renderer turns DeviceRGB colours into themselves.
bool PassesDeviceRgb(const TColorRenderer* ARenderer) {
  // Without a renderer the space renders its own colours. With one, gray conversion or a single
  // transfer function is enough to rule out the direct copy.
  if (!ARenderer) return true;
  const auto& transfer = ARenderer->FTransferFuncs;
  return ARenderer->FIsDeviceRGB && !ARenderer->FGrayScale &&
         std::none_of(transfer.begin(), transfer.end(), [](const TPdfCustomFunction* f) { return f != nullptr; });
}

// Turns rows of samples into pixels by the fastest way the image allows.
class TRowUnpacker {
 public:
  // Lookups are filled here by rendering colours, so the space must be prepared before
  // construction. AKey is kept by reference and has to outlive the object.
  TRowUnpacker(TPsCustomColorSpace& ASpace, TColorRenderer* ARenderer, int32_t AComponents, int32_t ABits,
               const TMaskRanges& ADecode, const TMaskRanges& AKey, bool ATiff)
      : FSpace(ASpace),
        FRenderer(ARenderer),
        FComponents(AComponents),
        FBits(ABits),
        FSampleMask(ABits == 16 ? 0xFFFFu : (1u << ABits) - 1),
        FTables(SampleTables(ASpace, AComponents, ABits, ADecode)),
        FKey(AKey),
        FKeyed(AKey.size() == static_cast<size_t>(AComponents)),
        FTiff(ATiff) {
    // One component of 1, 2, 4 or 8 bits has at most 256 colours, all rendered once in advance. A
    // colour key and TIFF prediction need the samples themselves and go the generic way, as does
    // any case not chosen here. The typeid comparison demands exactly the device RGB class, since
    // a derived space could render differently.
    if (AComponents == 1 && !ATiff && !FKeyed && 8 % ABits == 0) {
      FKind = ABits == 1 ? TKind::kBilevel : ABits == 8 ? TKind::kByteLookup : TKind::kSubByteLookup;
      FillLookup();
    } else if (AComponents == 3 && ABits == 8 && !ATiff && !FKeyed && typeid(ASpace) == typeid(TPsColorSpaceDevRgb) &&
               PassesDeviceRgb(ARenderer)) {
      FKind = TKind::kDeviceRgb;
      // Tables that map each byte to itself, as without a Decode, allow the copy of whole pixels.
      FPlainTables = std::all_of(FTables.begin(), FTables.end(), [](const TSampleTable& ATable) {
        for (size_t key = 0; key < ATable.size(); ++key)
          if (ATable[key] != key) return false;
        return true;
      });
    }
  }

  // The row's pixels from AAvailable bytes of samples; bits beyond them read as 0.
  void Unpack(const uint8_t* ARow, size_t AAvailable, TColor32* ALine, int32_t AWidth) {
    switch (FKind) {
      case TKind::kBilevel: return UnpackBilevel(ARow, AAvailable, ALine, AWidth);
      case TKind::kByteLookup: return UnpackBytes(ARow, AAvailable, ALine, AWidth);
      case TKind::kSubByteLookup: return UnpackSubBytes(ARow, AAvailable, ALine, AWidth);
      case TKind::kDeviceRgb: return UnpackDeviceRgb(ARow, AAvailable, ALine, AWidth);
      case TKind::kGeneric: return UnpackGeneric(ARow, AAvailable, ALine, AWidth);
    }
  }

 private:
  enum class TKind { kBilevel, kByteLookup, kSubByteLookup, kDeviceRgb, kGeneric };

  TColor32 RenderPixel(const TPsColor& AColor) {
    return Color32(FRenderer ? FRenderer->RenderColor(&FSpace, AColor) : FSpace.RenderColor(AColor));
  }

  // The pixels of all sample values, and for 1 bit those of all sample bytes.
  void FillLookup() {
    for (uint32_t key = 0; key <= FSampleMask; ++key) {
      TPsColor color;
      color.Values[0] = FTables[0][key];
      FLookup.push_back(RenderPixel(color));
    }
    // Builds 256 * 8 = 2048 pixels; the pattern of byte b starts at 8 * b, highest bit first, as
    // the leftmost pixel sits there.
    if (FBits == 1)
      for (uint32_t byte = 0; byte < 256; ++byte)
        for (int32_t k = 7; k >= 0; --k) FPatterns.push_back(FLookup[(byte >> k) & 1]);
  }

  // Eight pixels per sample byte, from the byte's pattern of the two colours; runs of bytes of one
  // colour, the most of a scan, are filled whole.
  void UnpackBilevel(const uint8_t* ARow, size_t AAvailable, TColor32* ALine, int32_t AWidth) const {
    // Whole bytes only: at a width of 20 with 3 bytes available these are 2, and the loop at the
    // end takes pixels 16 to 19 from the high bits of the third.
    const int32_t whole = std::min<int64_t>(AWidth / 8, static_cast<int64_t>(AAvailable));
    for (int32_t b = 0; b < whole;) {
      const uint8_t byte = ARow[b];
      if (byte != 0 && byte != 0xFF) {
        std::memcpy(ALine + 8 * b, &FPatterns[8 * size_t{byte}], 8 * sizeof(TColor32));
        ++b;
        continue;
      }
      const int32_t start = b;
      while (b + 8 <= whole && EightBytesAre(ARow + b, byte)) b += 8;
      while (b < whole && ARow[b] == byte) ++b;
      // The byte is 0 or 0xFF here, so its lowest bit stands for all eight pixels.
      FillLongword(ALine + 8 * start, 8 * (b - start), FLookup[byte & 1]);
    }
    for (int32_t x = 8 * whole; x < AWidth; ++x) {
      const auto at = static_cast<size_t>(x / 8);
      ALine[x] = FLookup[at < AAvailable ? (ARow[at] >> (7 - x % 8)) & 1 : 0];
    }
  }

  void UnpackBytes(const uint8_t* ARow, size_t AAvailable, TColor32* ALine, int32_t AWidth) const {
    const auto known = static_cast<int32_t>(std::min<int64_t>(AWidth, static_cast<int64_t>(AAvailable)));
    for (int32_t x = 0; x < known; ++x) ALine[x] = FLookup[ARow[x]];
    // Missing samples get the colour of sample 0, which need not be black after a Decode.
    std::fill(ALine + known, ALine + AWidth, FLookup[0]);
  }

  void UnpackSubBytes(const uint8_t* ARow, size_t AAvailable, TColor32* ALine, int32_t AWidth) const {
    const int32_t perByte = 8 / FBits;
    for (int32_t x = 0; x < AWidth;) {
      const auto at = static_cast<size_t>(x / perByte);
      const uint32_t byte = at < AAvailable ? ARow[at] : 0u;
      // Samples come from the high end of the byte: at 2 bits the shifts are 6, 4, 2 and 0. The
      // width test stops within a byte whose last samples are padding.
      for (int32_t k = 1; k <= perByte && x < AWidth; ++k, ++x) ALine[x] = FLookup[(byte >> (8 - FBits * k)) & FSampleMask];
    }
  }

  // Three bytes per pixel straight into the pixel, through the Decode tables where they change
  // anything.
  void UnpackDeviceRgb(const uint8_t* ARow, size_t AAvailable, TColor32* ALine, int32_t AWidth) {
    const TSampleTable &red = FTables[0], &green = FTables[1], &blue = FTables[2];
    const auto whole = static_cast<int32_t>(std::min<int64_t>(AWidth, static_cast<int64_t>(AAvailable / 3)));
    if (FPlainTables) {
      // Each pixel from one four-byte load, its first three bytes in reverse order; the last
      // pixel of the data has no fourth byte to load.
      const int32_t loaded = whole - (3 * static_cast<size_t>(whole) == AAvailable ? 1 : 0);
      int32_t x = 0;
      for (uint32_t four; x < loaded; ++x, ARow += 3) {
        std::memcpy(&four, ARow, 4);
        // On a little-endian machine the bytes 11 22 33 44 (hex) load as 0x44332211. Swapping
        // gives 0x11223344, and the shift drops the next pixel's byte, leaving 0x112233 under the
        // opaque alpha.
        ALine[x] = 0xFF000000u | __builtin_bswap32(four) >> 8;
      }
      for (; x < whole; ++x, ARow += 3) ALine[x] = 0xFF000000u | uint32_t{ARow[0]} << 16 | uint32_t{ARow[1]} << 8 | ARow[2];
    } else {
      for (int32_t x = 0; x < whole; ++x, ARow += 3)
        ALine[x] = 0xFF000000u | uint32_t{red[ARow[0]]} << 16 | uint32_t{green[ARow[1]]} << 8 | blue[ARow[2]];
    }
    // Past this line the data ran out within the row, so at most two bytes are left over and fit
    // into last.
    if (whole == AWidth) return;
    uint8_t last[3] = {};
    std::memcpy(last, ARow, AAvailable - 3 * static_cast<size_t>(whole));
    // The first pixel uses the leftover bytes padded with 0; the following ones are zero samples,
    // still sent through the Decode tables.
    for (int32_t x = whole; x < AWidth; ++x, std::fill_n(last, 3, 0))
      ALine[x] = 0xFF000000u | uint32_t{red[last[0]]} << 16 | uint32_t{green[last[1]]} << 8 | blue[last[2]];
  }

  void UnpackGeneric(const uint8_t* ARow, size_t AAvailable, TColor32* ALine, int32_t AWidth) {
    // Running sums for TIFF prediction, one per component. They start at 0 in each row because the
    // prediction does not cross rows.
    std::array<uint32_t, MaxImageComponents> sums{};
    uint64_t bit = 0;
    for (int32_t x = 0; x < AWidth; ++x) {
      // The pixel's component values, component c in byte c, compared whole with the last pixel's.
      uint64_t values = 0;
      bool transparent = FKeyed;
      for (int32_t c = 0; c < FComponents; ++c, bit += static_cast<uint64_t>(FBits)) {
        uint32_t sample = ReadSample(ARow, AAvailable, bit, FBits);
        // Each sample is stored as the difference from the one to its left. The mask wraps the sum
        // to the sample width: at 8 bits, 250 + 10 gives 4.
        if (FTiff) sample = sums[static_cast<size_t>(c)] = (sums[static_cast<size_t>(c)] + sample) & FSampleMask;
        if (transparent) {
          const TMaskRange& r = FKey[static_cast<size_t>(c)];
          // The key is compared with the sample itself, before Decode, and all components have to
          // lie in their ranges, ends included.
          transparent = r.RangeFrom <= sample && sample <= r.RangeTo;
        }
        values |= uint64_t{FTables[static_cast<size_t>(c)][SampleKey(sample, FBits)]} << (8 * c);
      }
      // Neighbouring pixels often repeat, and rendering a colour is the costly part. FHaveLast is
      // needed because a first pixel of all zeros would equal the initial FLast without having
      // been rendered.
      if (!FHaveLast || values != FLast) {
        TPsColor color;
        for (int32_t c = 0; c < FComponents; ++c) color.Values[static_cast<size_t>(c)] = static_cast<uint8_t>(values >> (8 * c));
        FLastPixel = RenderPixel(color);
        FLast = values;
        FHaveLast = true;
      }
      // Transparency is applied after the cached colour: two 16-bit samples can share a table
      // value while only one lies within the key.
      ALine[x] = transparent ? FLastPixel & 0x00FFFFFFu : FLastPixel;
    }
  }

  TPsCustomColorSpace& FSpace;
  TColorRenderer* FRenderer;
  int32_t FComponents, FBits;
  uint32_t FSampleMask;
  std::vector<TSampleTable> FTables;
  const TMaskRanges& FKey;
  bool FKeyed, FTiff;
  TKind FKind = TKind::kGeneric;
  bool FPlainTables = false;
  std::vector<TColor32> FLookup, FPatterns;
  uint64_t FLast = 0;
  TColor32 FLastPixel = 0;
  bool FHaveLast = false;
};

}  // namespace

int32_t TPdfImageStream::Render(TPsCustomColorSpace* AColorSpace, TBitmap32& ABitmap, int32_t ABitsPerComponent) {
  const int32_t n = ImageComponents(AColorSpace);
  const int32_t bits = ABitsPerComponent;
  // Unusable parameters draw nothing and count as 0 rows; the divisions and shifts further on rely
  // on these limits.
  if (n < 1 || n > MaxImageComponents || bits < 1 || bits > 16 || FWidth < 1 || ABitmap.Empty()) return 0;
  const bool png = FPredictorValue >= 10 && FPredictorValue <= 15;
  // Rows start on byte boundaries: 10 pixels of 3 components at 4 bits are 120 bits, 15 bytes. The
  // product is taken in 64 bits because a large width would overflow 32.
  const size_t rowBytes = static_cast<size_t>((static_cast<uint64_t>(FWidth) * n * bits + 7) / 8);
  // The distance at which PNG filters look to the left, at least 1 even when several pixels share
  // a byte.
  const int32_t bytesPerPixel = (n * bits + 7) / 8;
  const int32_t width = std::min(FWidth, ABitmap.GetWidth()), height = ABitmap.GetHeight();
  // A row buffer never exceeds the data, however wide the image claims to be.
  std::vector<uint8_t> current, previous;
  if (png) current.assign(std::min(rowBytes, FSamples.SizeBound()), 0), previous.assign(current.size(), 0);
  // Has to come before the unpacker, whose constructor may already render colours.
  const TRenderScope scope(*AColorSpace);
  FSamples.Rewind();
  TRowUnpacker unpacker(*AColorSpace, FColorRender, n, bits, FDecodeArray, FMaskRanges, FPredictorValue == 2);
  int32_t lastPercent = -1, rows = 0;
  for (; rows < height; ++rows) {
    size_t available = 0;
    // A PNG row begins with a byte naming its filter. It is read by a call of its own, and copied
    // before the next call can move the buffer.
    const uint8_t* row = FSamples.Next(png ? 1 : rowBytes, available);
    if (available == 0) break;
    if (FOnProgress) {
      // The handler is called only when the rounded percentage changes, about every tenth row for
      // 1000 rows.
      const auto percent = static_cast<int32_t>(std::nearbyint(100.0 * rows / height));
      bool abort = false;
      if (percent != lastPercent) FOnProgress(percent, abort);
      lastPercent = percent;
      if (abort) return rows;
    }
    if (png) {
      const uint8_t type = *row;
      row = FSamples.Next(rowBytes, available);
      std::memcpy(current.data(), row, available);
      // After the swap this buffer still holds an older row, which must not show through behind a
      // short one.
      std::fill(current.begin() + static_cast<std::ptrdiff_t>(available), current.end(), 0);
      if (type <= 4) PngFilterRow(type, bytesPerPixel, static_cast<int32_t>(current.size()), previous.data(), current.data());
      // The decoded row becomes the reference for the next row's filter; for the first row that
      // reference is all zeros. The swap avoids a copy, so the current row is read from previous
      // afterwards.
      previous.swap(current);
      row = previous.data();
    }
    unpacker.Unpack(row, available, ABitmap.GetScanLine(rows), width);
  }
  // Sets the display back to 0 after a complete image only; its answer no longer matters.
  if (FOnProgress && rows == height) {
    bool abort = false;
    FOnProgress(0, abort);
  }
  return rows;
}

}  // namespace vl
