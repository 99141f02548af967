/*
 * Resolves palette colours: an index picks an entry of base components from a lookup table, and
 * the base space turns these into a colour. RenderColor renders the whole palette on first use and
 * keeps it, while TransformColor converts one entry per call. For images,
 * DoInitializeImageRowRendering sizes an RGBA palette, DoInitializeImageRowTransform fills it by
 * rendering the table as one image row, and DoRenderColorRowToRGBA then only looks pixels up, so
 * they must run in that order.
 */
#include "pdf/colour/PsColorSpace.Indexed.h"

#include <algorithm>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// Returns -1 for a character that is not a hex digit, which ReadLookup uses to skip it.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

TPsColorSpaceIndexed::TPsColorSpaceIndexed() : TPsSpecialColorSpace(TPsColorSpaceType::cstIndexed) {
  FColorComponents = 1;
}

TPsColorSpaceIndexed::~TPsColorSpaceIndexed() = default;

// Counts whole entries only: 770 bytes with three components give 256, and the two left over are
// ignored. A missing base gives 0.
int32_t TPsColorSpaceIndexed::EntryCount() const {
  const int32_t components = FBaseColorSpace ? FBaseColorSpace->GetColorComponents() : 0;
  return components > 0 ? static_cast<int32_t>(FLookup.size()) / components : 0;
}

int32_t TPsColorSpaceIndexed::DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
  const int32_t count = AColorSpaceArray->GetCount();
  if (count != 4)
    throw Exception(Format(u"Invalid indexed color space parameter count (4 params expected, %d found).\r\n%s",
                           {count, AColorSpaceArray->GetAsString()}));
  double hival = 0;
  if (!NumberAt(AColorSpaceArray, 2, hival)) throw Exception(u"Bad indexed color space (Hival)");
  auto* number = ObjectAs<TPdfNumber>(Resolved(AColorSpaceArray->GetList(2)), TPdfObjectType::otNumber);
  // Clamped to what a byte can hold, so 300 becomes 255 and a negative value 0.
  FHiValue = static_cast<uint8_t>(std::clamp(number->GetAsInteger(), 0, 255));
  FBaseColorSpace = NestedColorSpace(Resolved(AColorSpaceArray->GetList(1)), AddColorSpaceResourceCB, FOwnedBase);
  FOwnsColorSpace = FOwnedBase != nullptr;
  if (FBaseColorSpace && (FBaseColorSpace->GetColorSpaceType() == TPsColorSpaceType::cstIndexed ||
                          FBaseColorSpace->GetColorSpaceType() == TPsColorSpaceType::cstPattern))
    throw Exception(u"Invalid Base color space");
  // The highest index is inclusive: 15 with an RGB base needs 16 * 3 = 48 bytes. Without a base
  // the size is 0.
  const size_t size = (size_t{FHiValue} + 1) * (FBaseColorSpace ? FBaseColorSpace->GetColorComponents() : 0);
  ReadLookup(Resolved(AColorSpaceArray->GetList(3)), size);
  FLookupColor.clear();
  // Makes RenderColor build its palette again from the new table.
  FDecoded = false;
  return 1;
}

void TPsColorSpaceIndexed::ReadLookup(TPdfBaseObject* ALookup, size_t ASize) {
  RawByteString data;
  if (auto* stream = ObjectAs<TPdfStream>(ALookup, TPdfObjectType::otStream)) {
    data = stream->GetDecodedStream()->Data();
    // A short stream is filled up with zero bytes. A string is not, so EntryCount may then be
    // below FHiValue + 1.
    if (data.size() < ASize) data.resize(ASize, '\0');
  } else if (auto* text = ObjectAs<TPdfString>(ALookup, TPdfObjectType::otString)) {
    data = text->GetTextAsByteString();
  } else {
    throw Exception(u"Bad indexed color space (Lookup)");
  }
  // Data enclosed in angle brackets is read as hex text, anything else as raw bytes.
  if (data.size() < 3 || data.front() != '<' || data.back() != '>') {
    FLookup.assign(data.begin(), data.end());
    return;
  }
  FLookup.assign(ASize, 0);
  size_t written = 0;
  int high = -1;
  // Digits are paired across whatever stands between them: "<F F 80>" gives 15 * 16 + 15 = 255,
  // then 8 * 16 + 0 = 128. A last digit without a partner is dropped, and bytes not written stay
  // zero.
  for (size_t i = 1; i + 1 < data.size() && written < ASize; ++i) {
    const int digit = HexDigitValue(data[i]);
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      FLookup[written++] = static_cast<uint8_t>(high * 16 + digit);
      high = -1;
    }
  }
}

void TPsColorSpaceIndexed::DecodeColors() {
  // Without a base FDecoded stays false, and RenderColor answers 0 from the empty palette.
  if (!FBaseColorSpace) return;
  const int32_t components = FBaseColorSpace->GetColorComponents();
  FLookupColor.clear();
  for (int32_t entry = 0; entry < EntryCount(); ++entry) {
    TPsColor color;
    std::copy_n(&FLookup[static_cast<size_t>(entry * components)], std::min(components, 8), color.Values.begin());
    FLookupColor.push_back(FBaseColorSpace->RenderColor(color));
  }
  FDecoded = true;
}

TColor TPsColorSpaceIndexed::RenderColor(const TPsColor& InputColor) {
  if (!FDecoded) DecodeColors();
  if (FLookupColor.empty()) return 0;
  return FLookupColor[std::min<size_t>(InputColor.Values[0], FLookupColor.size() - 1)];
}

int32_t TPsColorSpaceIndexed::TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) {
  const int32_t entries = EntryCount();
  // Zero entries also covers a missing base, so the base can be used below without a check of its
  // own.
  if (entries == 0) return 0;
  const int32_t components = FBaseColorSpace->GetColorComponents();
  const int32_t index = std::min<int32_t>(InputColor.Values[0], entries - 1);
  TPsColor color;
  std::copy_n(&FLookup[static_cast<size_t>(index * components)], std::min(components, 8), color.Values.begin());
  return FBaseColorSpace->TransformColor(color, ColorValues);
}

void TPsColorSpaceIndexed::PrepareRender() {
  if (FBaseColorSpace) FBaseColorSpace->PrepareRender();
}

void TPsColorSpaceIndexed::CleanUpRender() {
  if (FBaseColorSpace) FBaseColorSpace->CleanUpRender();
}

bool TPsColorSpaceIndexed::DoIsEqual(const TPsCustomColorSpace* Other) {
  if (!DoIsEqualCommon(Other)) return false;
  auto* other = static_cast<const TPsColorSpaceIndexed*>(Other);
  if (FHiValue != other->FHiValue || FLookup != other->FLookup) return false;
  // Two spaces that both lack a base count as equal here.
  if (!FBaseColorSpace || !other->FBaseColorSpace) return !FBaseColorSpace && !other->FBaseColorSpace;
  return FBaseColorSpace->IsEqual(other->FBaseColorSpace);
}

void TPsColorSpaceIndexed::DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) {
  AColor = TPsColor{};
  // Empty input means index 0. A larger index is cut to the parsed maximum: with FHiValue 15, the
  // byte 200 becomes 15.
  if (!InputColor.empty()) AColor.Values[0] = std::min(InputColor[0], FHiValue);
}

bool TPsColorSpaceIndexed::DoInitializeImageRowRendering(int32_t, int32_t ABitsPerComponent, uint8_t AAlpha) {
  FBitsPerComponent = ABitsPerComponent;
  FAlpha = AAlpha;
  if (!FBaseColorSpace) return false;
  // Takes the larger of the two counts, so that a short table still has a slot for each index up
  // to FHiValue.
  FLookupColorsRgba.assign(static_cast<size_t>(std::max(EntryCount(), FHiValue + 1)), 0);
  // The base is set up for a row of EntryCount pixels at 8 bits, because it will be given the
  // lookup table as if it were an image row.
  return FBaseColorSpace->InitializeImageRowColorRender(EntryCount(), 8, AAlpha, nullptr, nullptr,
                                                        TPsRenderingIntent::riUnknown);
}

bool TPsColorSpaceIndexed::DoInitializeImageRowTransform(void* AInputProfile, void* AOutputProfile, uint32_t AIntent) {
  if (!FBaseColorSpace || !FBaseColorSpace->InitializeImageRowTransform(AInputProfile, AOutputProfile, AIntent))
    return false;
  // Relies on the alpha and the table size set by DoInitializeImageRowRendering. Each slot starts
  // as black with that alpha: 255 gives 0xFF000000.
  std::fill(FLookupColorsRgba.begin(), FLookupColorsRgba.end(), static_cast<uint32_t>(FAlpha) << 24);
  const int32_t entries = std::min<int32_t>(EntryCount(), static_cast<int32_t>(FLookupColorsRgba.size()));
  if (entries > 0) FBaseColorSpace->RenderColorRowToRGBA(FLookup.data(), FLookupColorsRgba.data(), entries);
  // Slots past the real entries repeat the last one: with 10 entries in 16 slots, slots 10 to 15
  // copy slot 9. With no entries, slot 0 and its start value are used.
  for (size_t i = static_cast<size_t>(std::max(entries, 1)); i < FLookupColorsRgba.size(); ++i)
    FLookupColorsRgba[i] = FLookupColorsRgba[static_cast<size_t>(std::max(entries, 1)) - 1];
  return true;
}

bool TPsColorSpaceIndexed::DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) {
  if (FLookupColorsRgba.empty()) return true;
  const size_t last = FLookupColorsRgba.size() - 1;
  auto pixel = [&](uint32_t index) { return FLookupColorsRgba[std::min<size_t>(index, last)]; };
  const int32_t bits = FBitsPerComponent;
  if (bits != 8 && bits != 4 && bits != 2 && bits != 1) return true;
  const int32_t per_byte = 8 / bits;
  const int32_t bytes = bits == 8 ? AWidth : AWidth / per_byte;
  const uint32_t mask = (1u << bits) - 1;
  // Indices are packed from the high bits down. At 2 bits, the byte 0xB4 is shifted by 6, 4, 2 and
  // 0 and masked with 3, giving 2, 3, 1 and 0.
  for (int32_t i = 0; i < bytes; ++i)
    for (int32_t k = 0; k < per_byte; ++k)
      ADstRow[i * per_byte + k] = pixel((ASrcRow[i] >> (8 - bits * (k + 1))) & mask);
  return true;
}

}  // namespace vl
