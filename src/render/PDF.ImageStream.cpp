#include "render/PDF.ImageStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "pdf/colour/PsColorRender.h"
#include "pdf/colour/PsColorSpace.Separation.h"
#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.Filters.h"
#include "raster/RasterLib.h"

namespace vl {

namespace {

// One component's value for each sample key (the sample, its high byte at 16 bits, its low byte
// at other widths above 8).
using TSampleTable = std::array<uint8_t, 256>;

uint32_t SampleKey(uint32_t ASample, int32_t ABits) {
  return ABits <= 8 ? ASample : ABits == 16 ? ASample >> 8 : ASample & 0xFF;
}

// The sample of ABits bits at bit ABit of the row, most significant bit first; bits beyond the
// row's ABytes bytes read as 0.
inline uint32_t ReadSample(const uint8_t* ARow, size_t ABytes, uint64_t ABit, int32_t ABits) {
  const size_t index = static_cast<size_t>(ABit >> 3);
  if (ABits == 8) return index < ABytes ? ARow[index] : 0u;
  if (ABits == 16)
    return (index < ABytes ? uint32_t{ARow[index]} << 8 : 0u) | (index + 1 < ABytes ? ARow[index + 1] : 0u);
  uint32_t value = 0;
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
  return static_cast<uint8_t>(std::clamp(AValue, 0.0, 255.0));
}

bool IsUnitRange(const TMaskRange& ARange) { return ARange.RangeFrom == 0 && ARange.RangeTo == 1; }

// The component value of a sample key before any Decode mapping.
uint8_t PlainValue(uint32_t AKey, int32_t ABits, bool ANibbleScaling) {
  switch (ABits) {
    case 1: return AKey ? 255 : 0;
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
  const bool mapped = ADecode.size() == ASpace.GetColorComponents() &&
                      (indexed || std::any_of(unit.begin(), unit.end(), [](const TMaskRange& r) { return !IsUnitRange(r); }));
  const uint32_t keys = ABits <= 8 ? 1u << ABits : 256u;
  std::vector<TSampleTable> tables(static_cast<size_t>(AComponents));
  for (int32_t c = 0; c < AComponents; ++c)
    for (uint32_t key = 0; key < keys; ++key) {
      uint8_t& value = tables[static_cast<size_t>(c)][key];
      if (indexed) {
        const TMaskRange& r = ADecode.empty() ? TMaskRange{} : ADecode[0];
        value = mapped ? ClampedByte(std::nearbyint(r.RangeFrom + key * (r.RangeTo - r.RangeFrom) / (keys - 1)))
                       : static_cast<uint8_t>(key);
        continue;
      }
      value = PlainValue(key, ABits, nibbles);
      if (mapped) {
        const TMaskRange& r = unit[static_cast<size_t>(c)];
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
    if (!(range.RangeFrom >= 0)) range.RangeFrom = 0;
    if (range.RangeTo > 1) range.RangeTo = 1;
  }
  return ARanges;
}

int32_t ImageComponents(TPsCustomColorSpace* ASpace) {
  if (!ASpace) return 0;
  if (ASpace->GetColorSpaceType() == TPsColorSpaceType::cstSeparation) return 1;
  // A DeviceN space counts at most 8 components for its colours; its samples are all its colorants.
  if (auto* deviceN = dynamic_cast<TPsColorSpaceDeviceN*>(ASpace)) return static_cast<int32_t>(deviceN->FNames.size());
  return ASpace->GetColorComponents();
}

TPsColorSpaceType DeviceSpaceFor(int32_t AComponents) {
  return AComponents >= 4 ? TPsColorSpaceType::cstDeviceCmyk
         : AComponents == 3 ? TPsColorSpaceType::cstDeviceRgb
                            : TPsColorSpaceType::cstDeviceGray;
}

int32_t TPdfImageStream::RenderImageStencilMask(TBitmap32& ABitmap, bool AInverted) {
  ABitmap.Clear(0x00FFFFFFu);
  const std::string& data = FStream.Data();
  const int32_t width = ABitmap.GetWidth();
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  const uint8_t painted = AInverted ? 1 : 0;
  size_t position = 0;
  int32_t rows = 0;
  for (; rows < ABitmap.GetHeight() && position < data.size(); ++rows) {
    const auto* row = reinterpret_cast<const uint8_t*>(data.data()) + position;
    const size_t available = std::min(rowBytes, data.size() - position);
    TColor32* line = ABitmap.GetScanLine(rows);
    for (int32_t x = 0; x < width && static_cast<size_t>(x >> 3) < available; ++x)
      if (((row[x >> 3] >> (7 - (x & 7))) & 1) == painted) line[x] = 0xFF000000u;
    position += available;
  }
  return rows;
}

int32_t TPdfImageStream::Render(TPsCustomColorSpace* AColorSpace, TBitmap32& ABitmap, int32_t ABitsPerComponent) {
  const int32_t n = ImageComponents(AColorSpace);
  const int32_t bits = ABitsPerComponent;
  if (n < 1 || n > MaxImageComponents || bits < 1 || bits > 16 || FWidth < 1 || ABitmap.Empty()) return 0;
  const std::string& data = FStream.Data();
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  const std::vector<TSampleTable> tables = SampleTables(*AColorSpace, n, bits, FDecodeArray);
  const bool tiff = FPredictorValue == 2;
  const bool png = FPredictorValue >= 10 && FPredictorValue <= 15;
  const bool keyed = FMaskRanges.size() == static_cast<size_t>(n);
  const uint32_t sampleMask = bits == 16 ? 0xFFFFu : (1u << bits) - 1;
  const size_t rowBytes = static_cast<size_t>((static_cast<uint64_t>(FWidth) * n * bits + 7) / 8);
  const int32_t bytesPerPixel = (n * bits + 7) / 8;
  const int32_t width = std::min(FWidth, ABitmap.GetWidth()), height = ABitmap.GetHeight();
  // A row buffer never exceeds the data, however wide the image claims to be.
  std::vector<uint8_t> current, previous;
  if (png) current.assign(std::min(rowBytes, data.size()), 0), previous.assign(current.size(), 0);
  const TRenderScope scope(*AColorSpace);
  // One component of whole-byte-fraction samples, without a predictor or a key: the pixels of all
  // sample values, computed once.
  const bool byLookup = n == 1 && !tiff && !keyed && 8 % bits == 0;
  std::vector<TColor32> lookup;
  if (byLookup)
    for (uint32_t key = 0; key <= sampleMask; ++key) {
      TPsColor color;
      color.Values[0] = tables[0][key];
      lookup.push_back(Color32(FColorRender ? FColorRender->RenderColor(AColorSpace, color) : AColorSpace->RenderColor(color)));
    }
  std::vector<TColor32> patterns;
  if (byLookup && bits == 1)
    for (uint32_t byte = 0; byte < 256; ++byte)
      for (int32_t k = 7; k >= 0; --k) patterns.push_back(lookup[(byte >> k) & 1]);
  uint64_t last = 0;
  TColor32 lastPixel = 0;
  bool haveLast = false;
  int32_t lastPercent = -1, rows = 0;
  size_t position = 0;
  for (; rows < height && position < data.size(); ++rows) {
    if (FOnProgress) {
      const auto percent = static_cast<int32_t>(std::nearbyint(100.0 * rows / height));
      bool abort = false;
      if (percent != lastPercent) FOnProgress(percent, abort);
      lastPercent = percent;
      if (abort) return rows;
    }
    const uint8_t* row = bytes + position;
    size_t available = 0;
    if (png) {
      const uint8_t type = bytes[position++];
      available = std::min(rowBytes, data.size() - position);
      std::memcpy(current.data(), bytes + position, available);
      std::fill(current.begin() + static_cast<std::ptrdiff_t>(available), current.end(), 0);
      if (type <= 4) PngFilterRow(type, bytesPerPixel, static_cast<int32_t>(current.size()), previous.data(), current.data());
      previous.swap(current);
      row = previous.data();
    } else {
      available = std::min(rowBytes, data.size() - position);
    }
    position += available;
    TColor32* line = ABitmap.GetScanLine(rows);
    if (byLookup && bits == 1) {
      // Eight pixels per sample byte, from the byte's pattern of the two colours.
      const int32_t whole = std::min<int64_t>(width / 8, static_cast<int64_t>(available));
      for (int32_t b = 0; b < whole; ++b) std::memcpy(line + 8 * b, &patterns[8 * size_t{row[b]}], 8 * sizeof(TColor32));
      for (int32_t x = 8 * whole; x < width; ++x) {
        const auto at = static_cast<size_t>(x / 8);
        line[x] = lookup[at < available ? (row[at] >> (7 - x % 8)) & 1 : 0];
      }
      continue;
    }
    if (byLookup && bits == 8) {
      const auto known = static_cast<int32_t>(std::min<int64_t>(width, static_cast<int64_t>(available)));
      for (int32_t x = 0; x < known; ++x) line[x] = lookup[row[x]];
      std::fill(line + known, line + width, lookup[0]);
      continue;
    }
    if (byLookup) {
      const int32_t perByte = 8 / bits;
      for (int32_t x = 0; x < width;) {
        const auto at = static_cast<size_t>(x / perByte);
        const uint32_t byte = at < available ? row[at] : 0u;
        for (int32_t k = 1; k <= perByte && x < width; ++k, ++x) line[x] = lookup[(byte >> (8 - bits * k)) & sampleMask];
      }
      continue;
    }
    std::array<uint32_t, MaxImageComponents> sums{};
    uint64_t bit = 0;
    for (int32_t x = 0; x < width; ++x) {
      // The pixel's component values, component c in byte c, compared whole with the last pixel's.
      uint64_t values = 0;
      bool transparent = keyed;
      for (int32_t c = 0; c < n; ++c, bit += static_cast<uint64_t>(bits)) {
        uint32_t sample = ReadSample(row, available, bit, bits);
        if (tiff) sample = sums[static_cast<size_t>(c)] = (sums[static_cast<size_t>(c)] + sample) & sampleMask;
        if (transparent) {
          const TMaskRange& r = FMaskRanges[static_cast<size_t>(c)];
          transparent = r.RangeFrom <= sample && sample <= r.RangeTo;
        }
        values |= uint64_t{tables[static_cast<size_t>(c)][SampleKey(sample, bits)]} << (8 * c);
      }
      if (!haveLast || values != last) {
        TPsColor color;
        for (int32_t c = 0; c < n; ++c) color.Values[static_cast<size_t>(c)] = static_cast<uint8_t>(values >> (8 * c));
        const TColor rgb = FColorRender ? FColorRender->RenderColor(AColorSpace, color) : AColorSpace->RenderColor(color);
        lastPixel = Color32(rgb);
        last = values;
        haveLast = true;
      }
      line[x] = transparent ? lastPixel & 0x00FFFFFFu : lastPixel;
    }
  }
  if (FOnProgress && rows == height) {
    bool abort = false;
    FOnProgress(0, abort);
  }
  return rows;
}

}  // namespace vl
