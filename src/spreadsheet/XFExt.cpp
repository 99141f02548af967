/*
 * Cell formats keep RGB and theme colours, gradients, font schemes and indents above 15 in an
 * extension record of typed properties. For saving, PartsOf gathers a format's fill, borders, font
 * and indent, Count finds how many properties they need and their size, and SaveXFExt writes that
 * same set. For loading, AddExt reads the properties one by one through GetProp and applies them
 * to the format and to the shared border, pattern and font lists. A separate checksum record holds
 * a format count and a CRC run over the bytes its callers supply.
 */
#include "XFExt.h"

#include <cmath>
#include <cstring>

#include "BitOps.h"
#include "DataStream.h"
#include "ExcelGradient.h"
#include "FontRecords.h"
#include "FormatLists.h"
#include "WbMessages.h"
#include "XFRecords.h"

namespace vl::xls {

namespace {

// These numbers are stored in the file, and AddExt matches them when reading.
enum XFExtType : uint16_t {
  kExtFg = 4, kExtBg = 5, kExtGradient = 6, kExtTop = 7, kExtBottom = 8, kExtLeft = 9, kExtRight = 10,
  kExtDiagonal = 11, kExtFontColor = 13, kExtFontScheme = 14, kExtIndent = 15
};
// The repeated record id, 12 zero bytes, the format number, 2 reserved bytes and the property
// count; the properties start right after them.
constexpr size_t kXFExtFixedSize = 20;
// Type, size, colour kind and tint at 2 bytes each, a 4-byte value and 8 zero bytes.
constexpr int32_t kColorPropSize = 20;

// Little-endian bytes appended to a body.
class TXFExtBytes {
 public:
  // Keeps the low byte only, so callers can pass shifted values without masking them.
  void U8(uint32_t value) { bytes_.push_back(static_cast<uint8_t>(value)); }
  void U16(uint32_t value) { U8(value), U8(value >> 8); }
  void U32(uint32_t value) { U16(value), U16(value >> 16); }
  // The bits are copied as an integer and written low half first, which gives the same file bytes
  // on any host byte order.
  void F64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    U32(static_cast<uint32_t>(bits)), U32(static_cast<uint32_t>(bits >> 32));
  }
  void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
  const TBytes& Bytes() const { return bytes_; }

 private:
  TBytes bytes_;
};

int32_t GradientLength(const IExcelGradient& gradient) {
  // 4 bytes of property header, 4 of gradient kind, 40 of geometry and 4 of stop count, then 22
  // for each stop: colour kind 2, value 4, position 8 and tint 8. Two stops make 96 bytes.
  return 52 + 22 * static_cast<int32_t>(gradient.Get_Stops().size());
}

// What an XF's extension record holds.
struct TXFExtParts {
  const TWbFillPattern* Fill = nullptr;
  const TWbBorders* Borders = nullptr;
  const TFontRecord* Font = nullptr;
  uint8_t Indent = 0;

  std::shared_ptr<IExcelGradient> Gradient() const {
    return Fill && Fill->Pattern == TWbPatternStyle::Gradient ? Fill->Get_Gradient() : nullptr;
  }
  // The properties and their total size.
  int32_t Count(int32_t& size) const {
    int32_t count = 0;
    size = 0;
    auto color = [&](const TExcelColor& c) {
      if (TXFRecord::SpecialColor(c)) ++count, size += kColorPropSize;
    };
    if (Fill) color(Fill->FgColor), color(Fill->BgColor);
    if (auto gradient = Gradient()) ++count, size += GradientLength(*gradient);
    if (Borders)
      for (const TWbOneBorder* one : {&Borders->Top, &Borders->Bottom, &Borders->Left, &Borders->Right, &Borders->Diagonal})
        color(one->Color);
    if (Font) {
      color(Font->WbFont().Color);
      if (Font->WbFont().Scheme != TFontScheme::None) ++count, size += 5;
    }
    if (Indent > 15) ++count, size += 6;
    return count;
  }
};

TXFExtParts PartsOf(const TXFRecord& xf, const IXlsFormatGlobals& globals) {
  TXFExtParts parts;
  parts.Fill = &globals.Patterns().Get_Item(xf.PatternIndex);
  parts.Borders = &globals.Borders().Get_Item(xf.BorderIndex);
  const TFontRecordList& fonts = globals.Fonts();
  // With no fonts in the list the font stays null and its colour and scheme are left out.
  parts.Font = fonts.Get_Count() > 0 ? fonts.Get_Item(xf.GetActualFontIndex(fonts)) : nullptr;
  parts.Indent = xf.Get_Indent();
  return parts;
}

void WriteNTint(TXFExtBytes& out, const TExcelColor& color) { out.U16(static_cast<uint16_t>(XFExtTint(color.Tint()))); }

// Writes nothing for a colour that Count did not count. The alpha byte of an RGB colour is not
// kept: 0xFF336699 goes out as 33 66 99 FF.
void WriteSpecialColor(TXFExtBytes& out, uint16_t type, const TExcelColor& color) {
  if (!TXFRecord::SpecialColor(color)) return;
  out.U16(type);
  out.U16(kColorPropSize);
  const bool rgb = color.ColorType() == TColorType::RGB;
  out.U16(rgb ? 2 : 3);
  WriteNTint(out, color);
  if (rgb) {
    const uint32_t argb = color.Get_RGB();
    out.U8(argb >> 16), out.U8(argb >> 8), out.U8(argb), out.U8(0xFF);
  } else {
    out.U32(static_cast<uint32_t>(color.Get_Theme()));
  }
  out.Zeros(8);
}

void WriteGradient(TXFExtBytes& out, const IExcelGradient& gradient) {
  out.U16(kExtGradient);
  out.U16(static_cast<uint16_t>(GradientLength(gradient)));
  // Both kinds fill the same 44 bytes, 4 + 8 + 32, so GradientLength needs no case for them.
  // Another kind of gradient throws.
  if (const auto* linear = dynamic_cast<const TExcelLinearGradient*>(&gradient)) {
    out.U32(0);
    out.F64(linear->Get_RotationAngle());
    out.Zeros(32);
  } else if (const auto* rect = dynamic_cast<const TExcelRectangularGradient*>(&gradient)) {
    out.U32(1);
    out.Zeros(8);
    out.F64(rect->Get_Left()), out.F64(rect->Get_Right()), out.F64(rect->Get_Top()), out.F64(rect->Get_Bottom());
  } else {
    XlsMessages::ThrowException(XlsErr::xeInternalError);
  }
  const auto& stops = gradient.Get_Stops();
  out.U32(static_cast<uint32_t>(stops.size()));
  for (const TGradientStop& stop : stops) {
    const TExcelColor& c = stop.Color;
    // Unlike the single colours, a stop has to write 6 bytes of colour whatever its type, since
    // each stop has a fixed length.
    switch (c.ColorType()) {
      case TColorType::RGB: {
        const uint32_t argb = c.Get_RGB();
        out.U16(2), out.U8(argb >> 16), out.U8(argb >> 8), out.U8(argb), out.U8(0xFF);
        break;
      }
      case TColorType::Theme: out.U16(3), out.U32(static_cast<uint32_t>(c.Get_Theme())); break;
      // The stored index is 7 above the colour's own, so index 1 is written as 8.
      case TColorType::Indexed: out.U16(1), out.U32(static_cast<uint32_t>(c.Get_Index() + 7)); break;
      default: out.U16(0), out.U32(0); break;
    }
    out.F64(stop.Position);
    out.F64(c.Tint());
  }
}

// The size 5 is the 4-byte property header and one value byte. AddExt reads the values back as 1
// for Major and 2 for Minor.
void WriteSpecialFont(TXFExtBytes& out, TFontScheme scheme) {
  if (scheme == TFontScheme::None) return;
  out.U16(kExtFontScheme), out.U16(5), out.U8(scheme == TFontScheme::Minor ? 2 : 1);
}

void WriteSpecialIdent(TXFExtBytes& out, uint8_t indent) {
  // The same limit as in Count, where an indent above 15 takes a property. Values above 250 are
  // written as 250.
  if (indent < 16) return;
  out.U16(kExtIndent), out.U16(6), out.U16(std::min<uint32_t>(indent, 250));
}

// Makes the cache answer the file's palette index for the new colour while palette and theme stay.
void CacheTrueColor(const TExcelColor& old_color, const IWorkbookColors* colors, TColorIndexCache& cache,
                    const TExcelColor& new_color) {
  // Only an indexed colour has a palette index to keep. The caller must still hold the old colour
  // here, so this runs before the colour is replaced.
  if (old_color.ColorType() != TColorType::Indexed) return;
  cache.Color = new_color;
  cache.PaletteVersion = colors ? colors->GetColorPaletteVersion() : 0;
  cache.Argb = old_color.ToColor(colors).ToArgb();
  cache.PaletteIndex = old_color.RawIndex();
  // A theme colour is remembered with its current theme entry; RGB colours, or a missing colour
  // source, leave this null.
  cache.ThemeColor = new_color.ColorType() == TColorType::Theme && colors
                         ? std::make_shared<const TDrawingColor>(colors->GetColorTheme(new_color.Get_Theme()))
                         : nullptr;
}

}  // namespace

// Maps -1..1 to -32767..32767 and clamps what lies outside. In the default rounding mode halves go
// to the even number, so 0.5 (16383.5) gives 16384.
int16_t XFExtTint(double tint) {
  if (tint > 1) return 32767;
  if (tint < -1) return -32767;
  return static_cast<int16_t>(std::nearbyint(tint * 32767));
}

const std::array<uint32_t, 256>& TXFCRCRecord::InitCrcCache() {
  // Built once, on the first call; C++ makes the initialisation of a local static safe between
  // threads.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> entries{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t v = i << 24;
      for (int bit = 0; bit < 8; ++bit) {
        const bool out = v & 0x80000000u;
        v <<= 1;
        if (out) v ^= 0xAF;
      }
      // The eight shifts push the starting byte out, and 0xAF moves up by at most seven bits, so
      // the mask drops nothing. Entry 1 is 0xAF and entry 2 is 0x15E.
      entries[i] = v & 0xFFFF;
    }
    return entries;
  }();
  return table;
}

// `check` carries the state between calls, so feeding the bytes in pieces gives the same result as
// feeding them at once, provided the order is the same. From 0, the byte 1 gives 0xAF and a
// following 0 gives 0xAF00.
void TXFCRCRecord::UpdateCRC(const TBytes& bytes, uint32_t& check) {
  const auto& table = InitCrcCache();
  for (uint8_t b : bytes) check = (check << 8) ^ table[((check >> 24) ^ b) & 0xFF];
}

// The layout has to match the constructor, which reads the format count at offset 14 and the CRC
// at 16, 20 bytes in all.
void TXFCRCRecord::Save(IDataStream& stream, int32_t xf_count, uint32_t check) {
  TXFExtBytes body;
  body.U16(kId);
  body.Zeros(12);
  body.U16(static_cast<uint32_t>(xf_count));
  body.U32(check);
  stream.WriteHeader(kId, static_cast<uint16_t>(body.Bytes().size()));
  stream.Write(body.Bytes(), 0, body.Bytes().size());
}

TXFCRCRecord::TXFCRCRecord(const TBytes& data) {
  if (data.size() < 20) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  count_ = BitOps::GetWord(data, 14);
  crc_ = BitOps::GetCardinal(data, 16);
}

// The base class calls for copying, saving and measuring all throw; the record is written through
// Save, from the count and CRC passed to it.
std::unique_ptr<TBaseRecord> TXFCRCRecord::DoCopyTo(const TSheetInfo*) const {
  TWbMessages::ThrowException(WbErr::feInternalError);
}
void TXFCRCRecord::SaveToStream(IDataStream&, TSaveData&, int32_t) const {
  TWbMessages::ThrowException(WbErr::feInternalError);
}
int32_t TXFCRCRecord::TotalSize() const { TWbMessages::ThrowException(WbErr::feInternalError); }
int32_t TXFCRCRecord::TotalSizeNoHeaders() const { TWbMessages::ThrowException(WbErr::feInternalError); }

// Reads one property and moves `position` to the next, leaving it alone when the data is bad. The
// stored size includes the 4-byte header, so a size of 20 at position 20 gives 16 data bytes and
// moves on to 40. A size under 4 is refused, as it would make the data range run backwards.
TXFExtProp TXFExtRecord::GetProp(size_t& position) const {
  const TBytes& data = Data();
  // The bounds are tested by subtraction after the first comparison, so the unsigned values cannot
  // wrap.
  if (position > data.size() || data.size() - position < 4) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  TXFExtProp prop;
  prop.Type = BitOps::GetWord(data, position);
  const uint16_t size = BitOps::GetWord(data, position + 2);
  if (size < 4 || size > data.size() - position) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  prop.Data.assign(data.begin() + static_cast<ptrdiff_t>(position + 4), data.begin() + static_cast<ptrdiff_t>(position + size));
  position += size;
  return prop;
}

bool TXFRecord::SpecialColor(const TExcelColor& color) {
  return color.ColorType() == TColorType::RGB || color.ColorType() == TColorType::Theme;
}

bool TXFRecord::NeedsXFExt(const IXlsFormatGlobals& globals) const {
  // The version is tested here alone; XFExtLen and SaveXFExt go by the format's parts only.
  if (globals.BiffVersion() == 1) return false;
  int32_t size = 0;
  return PartsOf(*this, globals).Count(size) > 0;
}

// The length of the body without its 4-byte record header, or 0 when no record is due.
int32_t TXFRecord::XFExtLen(const IXlsFormatGlobals& globals) const {
  int32_t size = 0;
  return PartsOf(*this, globals).Count(size) > 0 ? size + static_cast<int32_t>(kXFExtFixedSize) : 0;
}

void TXFRecord::SaveXFExt(int32_t number, IDataStream& stream, const IXlsFormatGlobals& globals) const {
  const TXFExtParts parts = PartsOf(*this, globals);
  int32_t size = 0;
  const int32_t count = parts.Count(size);
  if (count == 0) return;
  TXFExtBytes body;
  body.U16(TXFExtRecord::kId);
  body.Zeros(12);
  body.U16(static_cast<uint32_t>(number));
  body.U16(0);
  // The count comes ahead of the properties, which is why Count runs before anything is written.
  body.U16(static_cast<uint32_t>(count));
  WriteSpecialColor(body, kExtFg, parts.Fill->FgColor);
  WriteSpecialColor(body, kExtBg, parts.Fill->BgColor);
  if (auto gradient = parts.Gradient()) WriteGradient(body, *gradient);
  WriteSpecialColor(body, kExtTop, parts.Borders->Top.Color);
  WriteSpecialColor(body, kExtBottom, parts.Borders->Bottom.Color);
  WriteSpecialColor(body, kExtLeft, parts.Borders->Left.Color);
  WriteSpecialColor(body, kExtRight, parts.Borders->Right.Color);
  WriteSpecialColor(body, kExtDiagonal, parts.Borders->Diagonal.Color);
  if (parts.Font) {
    WriteSpecialColor(body, kExtFontColor, parts.Font->WbFont().Color);
    WriteSpecialFont(body, parts.Font->WbFont().Scheme);
  }
  WriteSpecialIdent(body, parts.Indent);
  stream.WriteHeader(TXFExtRecord::kId, static_cast<uint16_t>(body.Bytes().size()));
  stream.Write(body.Bytes(), 0, body.Bytes().size());
}

// Borders and fill are changed as clones, since other formats may use the same list items, and go
// into the lists only after the last property. A malformed property therefore throws before
// BorderIndex and PatternIndex change.
void TXFRecord::AddExt(const TXFExtRecord& record, IXlsFormatGlobals& globals) {
  // The hash belongs to the contents before this change.
  cached_hash_ = 0;
  TWbBorders borders = globals.Borders().Get_Item(BorderIndex).Clone();
  TWbFillPattern fill = globals.Patterns().Get_Item(PatternIndex).Clone();
  const IWorkbookColors* colors = globals.Colors();
  TXFColorCaches& caches = caches_.Get();
  auto take = [&](TExcelColor& target, TColorIndexCache& cache, const TXFExtProp& prop) {
    // A colour property of 20 bytes leaves 16 after its header.
    if (prop.Data.size() < 16) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
    const TExcelColor color = TExcelColor::FromBiff8(prop.Data, 0);
    // Must come before the assignment, as it takes the palette index from the old colour.
    CacheTrueColor(target, colors, cache, color);
    target = color;
  };
  size_t position = kXFExtFixedSize;
  const int32_t count = record.Get_Count();
  for (int32_t i = 0; i < count; ++i) {
    const TXFExtProp prop = record.GetProp(position);
    switch (prop.Type) {
      case kExtFg: take(fill.FgColor, caches.Fg, prop); break;
      case kExtBg: take(fill.BgColor, caches.Bg, prop); break;
      case kExtGradient:
        if (auto gradient = TBiff8GradientConverter::FromBiff8(prop.Data, 0)) {
          // The first stop's colour is tied to the palette index of the old foreground, which has
          // to be read before the gradient is set.
          if (!gradient->Get_Stops().empty())
            CacheTrueColor(fill.FgColor, colors, caches.Fg, gradient->Get_Stops().front().Color);
          fill.Set_Gradient(gradient);
        }
        break;
      case kExtTop: take(borders.Top.Color, caches.Top, prop); break;
      case kExtBottom: take(borders.Bottom.Color, caches.Bottom, prop); break;
      case kExtLeft: take(borders.Left.Color, caches.Left, prop); break;
      case kExtRight: take(borders.Right.Color, caches.Right, prop); break;
      case kExtDiagonal: take(borders.Diagonal.Color, caches.Diagonal, prop); break;
      case kExtFontColor:
      case kExtFontScheme: {
        // The font is changed in the list itself, not through a clone, and takes effect at once.
        TFontRecordList& fonts = globals.Fonts();
        if (fonts.Get_Count() == 0) break;
        TFontRecord* font = fonts.Get_Item(GetActualFontIndex(fonts));
        if (!font) break;
        if (prop.Type == kExtFontColor) {
          if (prop.Data.size() < 16) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
          const TExcelColor color = TExcelColor::FromBiff8(prop.Data, 0);
          CacheTrueColor(font->WbFont().Color, colors, font->ColorCache(), color);
          font->SetColor(&fonts, color);
        } else {
          // Empty data counts as 0, and values other than 1 and 2 mean no scheme.
          const uint8_t value = prop.Data.empty() ? 0 : prop.Data[0];
          font->SetScheme(&fonts, value == 1 ? TFontScheme::Major : value == 2 ? TFontScheme::Minor : TFontScheme::None);
        }
        break;
      }
      case kExtIndent:
        // The low byte is enough for the 250 that WriteSpecialIdent writes at most.
        if (prop.Data.size() >= 2) Alignment.Indent = prop.Data[0];
        break;
      // Unknown types are skipped without harm to the rest, as GetProp has already moved past
      // them.
      default: break;
    }
  }
  // The lists decide whether the item is replaced or added, so the index they return has to be
  // stored.
  BorderIndex = globals.Borders().AddOrReplaceBorder(BorderIndex, borders);
  PatternIndex = globals.Patterns().AddOrReplacePattern(PatternIndex, fill);
}

}  // namespace vl::xls
