/*
 * Converts between 32-bit ARGB bitmaps and PNG row data. For reading, DrawToBitmap32 inflates the
 * image data and picks a decoder by interlacing, colour type and bit depth; the decoder undoes
 * each row's filter, converts the samples and writes them to the scan line a callback supplies.
 * For writing, Assign scans the bitmap for a fitting format, fills in header and palette, and lets
 * an encoder produce filtered rows that are then compressed. Both directions keep a current and a
 * previous row buffer and swap them after each row, because PNG filters refer to the row above.
 */
#include "RasterLib_PngBitmap32.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace vl {

namespace {
namespace pngbitmap {

// Alpha ends up in the top byte, so opaque red is 0xFFFF0000. The values are widened before the
// shift, since 255 << 24 does not fit a signed 32-bit int.
inline TColor32 Rgba(uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
  return TColor32{A} << 24 | TColor32{R} << 16 | TColor32{G} << 8 | B;
}

// Sample readers: pixel K of a row of PNG data through the mapping table M and alpha table A.
struct TTables {
  // Has one entry per 8-bit sample value for grey and true colour, but three bytes per index, red
  // first, for palettes.
  const uint8_t* M;
  // Only the palette readers use this table; TablesOf leaves it null when the coder's alpha table
  // is empty.
  const uint8_t* A;
  uint8_t BitDepth;
};

// PNG fills each byte from its high bits down. Bits must be 1, 2 or 4, so that no sample crosses a
// byte. With Bits 2 and K 5 the bit offset is 10, so byte 1 is shifted right by 4 and masked with
// 3.
inline uint32_t PackedSample(const uint8_t* Data, uint32_t K, uint32_t Bits) {
  const uint32_t bit = K * Bits;
  return (Data[bit >> 3] >> (8 - Bits - (bit & 7))) & ((1u << Bits) - 1);
}

// The factor spreads samples over 0 to 255 so that they can index the 8-bit mapping table: it is
// 255, 85 or 17 for 1, 2 or 4 bits. A 2-bit sample of 2 becomes 170.
template <uint32_t Bits>
struct TGrayPacked {
  static TColor32 Pixel(const TTables& T, const uint8_t* D, uint32_t K) {
    const uint8_t v = T.M[PackedSample(D, K, Bits) * (255 / ((1u << Bits) - 1))];
    return Rgba(v, v, v, 255);
  }
};
// Step is the number of bytes per sample. PNG stores 16-bit samples high byte first, so Step 2
// reads the high byte and drops the low one.
template <uint32_t Step>
struct TGray {
  static TColor32 Pixel(const TTables& T, const uint8_t* D, uint32_t K) {
    const uint8_t v = T.M[D[Step * K]];
    return Rgba(v, v, v, 255);
  }
};
// At 16 bits a pixel takes 6 bytes, so pixel 1 starts at byte 6 and the high byte of its green
// sample is byte 8.
template <uint32_t Step>
struct TTrueColor {
  static TColor32 Pixel(const TTables& T, const uint8_t* D, uint32_t K) {
    const uint8_t* p = D + 3 * Step * K;
    return Rgba(T.M[p[0]], T.M[p[Step]], T.M[p[2 * Step]], 255);
  }
};
template <uint32_t Bits>
struct TPalettePacked {
  static TColor32 Pixel(const TTables& T, const uint8_t* D, uint32_t K) {
    // At 8 bits the index is the byte itself. Index 5 takes its colour from M[15] to M[17] and its
    // alpha from A[5].
    const uint32_t i = Bits == 8 ? D[K] : PackedSample(D, K, Bits);
    return Rgba(T.M[3 * i], T.M[3 * i + 1], T.M[3 * i + 2], T.A[i]);
  }
};
// One class serves the packed palette depths 1, 2 and 4.
struct TPaletteAnyDepth {
  static TColor32 Pixel(const TTables& T, const uint8_t* D, uint32_t K) {
    const uint32_t i = PackedSample(D, K, T.BitDepth);
    return Rgba(T.M[3 * i], T.M[3 * i + 1], T.M[3 * i + 2], T.A[i]);
  }
};
// Only the grey sample goes through the mapping table; the alpha that follows it is taken as
// stored.
template <uint32_t Step>
struct TGrayAlpha {
  static TColor32 Pixel(const TTables& T, const uint8_t* D, uint32_t K) {
    const uint8_t* p = D + 2 * Step * K;
    const uint8_t v = T.M[p[0]];
    return Rgba(v, v, v, p[Step]);
  }
};
template <uint32_t Step>
struct TTrueColorAlpha {
  static TColor32 Pixel(const TTables& T, const uint8_t* D, uint32_t K) {
    const uint8_t* p = D + 4 * Step * K;
    return Rgba(T.M[p[0]], T.M[p[Step]], T.M[p[2 * Step]], p[3 * Step]);
  }
};

TTables TablesOf(const TCustomPngCoder& Coder, const TChunkPngImageHeader& Header) {
  return {Coder.MappingTable().data(), Coder.AlphaTable().empty() ? nullptr : Coder.AlphaTable().data(),
          Header.GetBitDepth()};
}

template <typename Reader>
class TNonInterlacedDecoder : public TCustomPngNonInterlacedDecoder {
 public:
  using TCustomPngNonInterlacedDecoder::TCustomPngNonInterlacedDecoder;

 protected:
  // Source starts after the filter byte and has its filter already undone. Destination needs room
  // for the header's width in pixels.
  void TransferData(const uint8_t* Source, PColor32 Destination) override {
    const TTables tables = TablesOf(*this, FHeader);
    const uint32_t width = static_cast<uint32_t>(FHeader.GetWidth());
    for (uint32_t x = 0; x < width; ++x) Destination[x] = Reader::Pixel(tables, Source, x);
  }
};

template <typename Reader>
class TAdam7Decoder : public TCustomPngAdam7Decoder {
 public:
  using TCustomPngAdam7Decoder::TCustomPngAdam7Decoder;

 protected:
  void TransferData(int32_t Pass, const uint8_t* Source, PColor32 Destination) override {
    const TTables tables = TablesOf(*this, FHeader);
    const TAdam7Pass& pass = Adam7Passes[static_cast<size_t>(Pass)];
    // x is a column of the full image, while k counts the samples of this pass, which are stored
    // without gaps. A pass with first column 0 and step 8 puts samples 0 and 1 of a 10 pixel wide
    // image into columns 0 and 8 and leaves the other columns alone.
    uint32_t k = 0;
    for (int32_t x = pass.FirstColumn; x < FHeader.GetWidth(); x += pass.ColumnStep)
      Destination[x] = Reader::Pixel(tables, Source, k++);
  }
};

// Sample writers: the row data of a row of pixels.
inline uint8_t RedOf(TColor32 C) { return static_cast<uint8_t>(C >> 16); }

template <typename Write>
class TEncoder : public TCustomPngNonInterlacedEncoder {
 public:
  using TCustomPngNonInterlacedEncoder::TCustomPngNonInterlacedEncoder;

 protected:
  void TransferData(const TColor32* Source, uint8_t* Destination) override {
    // PutPacked only sets bits, so leftovers of an earlier row would mix into this one. Clearing
    // also keeps the padding bits after the last sample at zero.
    std::memset(Destination, 0, FBytesPerRow);
    const uint32_t width = static_cast<uint32_t>(FHeader.GetWidth());
    for (uint32_t x = 0; x < width; ++x) Write::Put(*this, Source[x], Destination, x);
  }
};

// Reverses PackedSample. A 4-bit value for K 3 has bit offset 12 and lands in the low half of byte
// 1. The mask keeps a value out of its neighbours' bits.
template <uint32_t Bits>
inline void PutPacked(uint8_t* D, uint32_t K, uint32_t Value) {
  const uint32_t bit = K * Bits;
  D[bit >> 3] = static_cast<uint8_t>(D[bit >> 3] | (Value & ((1u << Bits) - 1)) << (8 - Bits - (bit & 7)));
}

struct TPutTrueColor {
  static void Put(TCustomPngNonInterlacedEncoder&, TColor32 C, uint8_t* D, uint32_t K) {
    D[3 * K] = RedOf(C), D[3 * K + 1] = static_cast<uint8_t>(C >> 8), D[3 * K + 2] = static_cast<uint8_t>(C);
  }
};
struct TPutTrueColorAlpha {
  static void Put(TCustomPngNonInterlacedEncoder&, TColor32 C, uint8_t* D, uint32_t K) {
    D[4 * K] = RedOf(C), D[4 * K + 1] = static_cast<uint8_t>(C >> 8), D[4 * K + 2] = static_cast<uint8_t>(C);
    D[4 * K + 3] = static_cast<uint8_t>(C >> 24);
  }
};
// Red serves as the grey value. That is exact here, since ChooseColorType picks this format only
// when red, green and blue are equal in every pixel.
struct TPutGrayAlpha {
  static void Put(TCustomPngNonInterlacedEncoder&, TColor32 C, uint8_t* D, uint32_t K) {
    D[2 * K] = RedOf(C), D[2 * K + 1] = static_cast<uint8_t>(C >> 24);
  }
};
// Depths below 8 keep the top bits of the grey: 0xB0 is stored as 11 at 4 bits.
template <uint32_t Bits>
struct TPutGray {
  static void Put(TCustomPngNonInterlacedEncoder&, TColor32 C, uint8_t* D, uint32_t K) {
    if (Bits == 8)
      D[K] = RedOf(C);
    else
      PutPacked<Bits>(D, K, RedOf(C) >> (8 - Bits));
  }
};
template <uint32_t Bits>
struct TPutPalette {
  static void Put(TCustomPngNonInterlacedEncoder& E, TColor32 C, uint8_t* D, uint32_t K) {
    // Assign builds the palette from the same bitmap, so each pixel finds its entry.
    const uint32_t index = static_cast<uint32_t>(E.ColorInPalette(C));
    if (Bits == 8)
      D[K] = static_cast<uint8_t>(index);
    else
      PutPacked<Bits>(D, K, index);
  }
};

// The colour type and bit depth of a bitmap, and its palette in order of first appearance.
struct TColorChoice {
  uint8_t ColorType = 3;
  uint8_t BitDepth = 1;
  // Entries are 0xRRGGBB with a zero top byte; the list is empty for colour types other than 3.
  std::vector<TColor32> Palette;
};

// One scan finds whether all colours are grey, whether at most 256 distinct ones occur and whether
// some pixel is not opaque. With transparency, grey gives type 4 and other colours type 6. An
// opaque image gets a palette, or type 2 beyond 256 colours. An empty bitmap ends as type 3 with
// bit depth 1 and no entries.
TColorChoice ChooseColorType(const TCustomBitmap32& Bitmap) {
  TColorChoice choice;
  const TColor32* bits = Bitmap.GetBits();
  // The product is formed in size_t, because width times height can exceed 32 bits.
  const size_t count = size_t{static_cast<uint32_t>(Bitmap.GetWidth())} * static_cast<uint32_t>(Bitmap.GetHeight());
  bool grey = true, palette = true, alpha = false;
  uint32_t transparentAlpha = 0;
  std::vector<TColor32>& colours = choice.Palette;
  const auto known = [&](TColor32 rgb) { return std::find(colours.begin(), colours.end(), rgb) != colours.end(); };
  for (size_t i = 0; i < count; ++i) {
    if (i > 0 && bits[i] == bits[i - 1]) continue;  // a repeated pixel changes nothing
    const TColor32 c = bits[i], rgb = c & 0xFFFFFFu, a = c >> 24;
    const bool isGrey = ((rgb >> 16) & 0xFF) == ((rgb >> 8) & 0xFF) && (rgb & 0xFF) == ((rgb >> 8) & 0xFF);
    if (i == 0) {
      alpha = a < 255;
      transparentAlpha = a;
      colours.push_back(rgb);
      grey = isGrey;
      continue;
    }
    if (a < 255) {
      if (alpha && palette && a != transparentAlpha) palette = false;
      if (!alpha) transparentAlpha = a;
      alpha = true;
    }
    // A known colour was tested for grey when it first appeared, so only new ones are examined.
    // The search is linear, but the list stops at 256 entries.
    if ((grey || palette) && !known(rgb)) {
      if (!isGrey) grey = false;
      if (palette) {
        // The 257th distinct colour rules out a palette. Greys alone cannot get this far, as there
        // are only 256 of them.
        if (colours.size() >= 256)
          palette = false;
        else
          colours.push_back(rgb);
      }
    }
    // Later pixels cannot change the outcome any more: it is type 6.
    if (alpha && !palette && !grey) break;
  }
  // Palette entries here carry no alpha, so an image with transparency needs a type that has an
  // alpha channel.
  if (alpha) palette = false;
  if (grey && alpha)
    choice.ColorType = 4, choice.BitDepth = 8;
  else if (grey || palette)
    choice.ColorType = 3;
  else
    choice.ColorType = alpha ? 6 : 2, choice.BitDepth = 8;
  if (choice.ColorType == 3) {
    const size_t n = colours.size();
    // Takes the smallest PNG depth that can index every entry: 2 colours need 1 bit, 3 need 2, 5
    // need 4 and 17 need 8.
    choice.BitDepth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
  } else {
    colours.clear();
  }
  return choice;
}

using TDecoderFactory = std::unique_ptr<TCustomPngDecoder> (*)(TStream&, TChunkPngImageHeader&, const TChunkPngGamma*,
                                                               const TChunkPngPalette*, const TCustomPngTransparency*);

// All instances share one signature, so DecoderFor can return them as plain function pointers.
template <typename Reader, bool Adam7>
std::unique_ptr<TCustomPngDecoder> NewDecoder(TStream& S, TChunkPngImageHeader& H, const TChunkPngGamma* G,
                                              const TChunkPngPalette* P, const TCustomPngTransparency* T) {
  if constexpr (Adam7)
    return std::make_unique<TAdam7Decoder<Reader>>(S, H, G, P, T);
  else
    return std::make_unique<TNonInterlacedDecoder<Reader>>(S, H, G, P, T);
}

template <bool Adam7>
TDecoderFactory DecoderFor(uint8_t ColorType, uint8_t BitDepth) {
  // Type and depth form one decimal key: colour type 4 at 16 bits is 416. A key without a case
  // raises before a decoder is created.
  switch (ColorType * 100 + BitDepth) {
    case 1: return NewDecoder<TGrayPacked<1>, Adam7>;
    case 2: return NewDecoder<TGrayPacked<2>, Adam7>;
    case 4: return NewDecoder<TGrayPacked<4>, Adam7>;
    case 8: return NewDecoder<TGray<1>, Adam7>;
    case 16: return NewDecoder<TGray<2>, Adam7>;
    case 208: return NewDecoder<TTrueColor<1>, Adam7>;
    case 216: return NewDecoder<TTrueColor<2>, Adam7>;
    case 301: return Adam7 ? NewDecoder<TPalettePacked<1>, Adam7> : NewDecoder<TPaletteAnyDepth, Adam7>;
    case 302: return Adam7 ? NewDecoder<TPalettePacked<2>, Adam7> : NewDecoder<TPaletteAnyDepth, Adam7>;
    case 304: return Adam7 ? NewDecoder<TPalettePacked<4>, Adam7> : NewDecoder<TPaletteAnyDepth, Adam7>;
    case 308: return NewDecoder<TPalettePacked<8>, Adam7>;
    case 408: return NewDecoder<TGrayAlpha<1>, Adam7>;
    case 416: return NewDecoder<TGrayAlpha<2>, Adam7>;
    case 608: return NewDecoder<TTrueColorAlpha<1>, Adam7>;
    case 616: return NewDecoder<TTrueColorAlpha<2>, Adam7>;
    default: throw EPngError(u"Unsupported Format");
  }
}

std::unique_ptr<TCustomPngNonInterlacedEncoder> NewEncoder(TStream& S, TChunkPngImageHeader& H,
                                                           const TChunkPngPalette* P) {
  // The tag carries the writer as a type, so no writer object is created. The encoder gets neither
  // gamma nor transparency.
  const auto make = [&](auto tag) -> std::unique_ptr<TCustomPngNonInterlacedEncoder> {
    return std::make_unique<TEncoder<typename decltype(tag)::type>>(S, H, nullptr, P, nullptr);
  };
  switch (H.GetColorType() * 100 + H.GetBitDepth()) {
    case 1: return make(std::type_identity<TPutGray<1>>{});
    case 2: return make(std::type_identity<TPutGray<2>>{});
    case 4: return make(std::type_identity<TPutGray<4>>{});
    case 8: return make(std::type_identity<TPutGray<8>>{});
    case 208: return make(std::type_identity<TPutTrueColor>{});
    case 301: return make(std::type_identity<TPutPalette<1>>{});
    case 302: return make(std::type_identity<TPutPalette<2>>{});
    case 304: return make(std::type_identity<TPutPalette<4>>{});
    case 308: return make(std::type_identity<TPutPalette<8>>{});
    case 408: return make(std::type_identity<TPutGrayAlpha>{});
    case 608: return make(std::type_identity<TPutTrueColorAlpha>{});
    default: throw EPngError(u"Unsupported Format");
  }
}

}  // namespace pngbitmap
}  // namespace

// Decoders and encoders.

TCustomPngNonInterlacedDecoder::TCustomPngNonInterlacedDecoder(TStream& Stream, TChunkPngImageHeader& Header,
                                                               const TChunkPngGamma* Gamma,
                                                               const TChunkPngPalette* Palette,
                                                               const TCustomPngTransparency* Transparency)
    : TCustomPngDecoder(Stream, Header, Gamma, Palette, Transparency),
      FBytesPerRow(Header.BytesPerRow()),
      FRowByteSize(FBytesPerRow + 1) {
  // Each row has one extra byte in front for its filter type. FRowByteSize is computed from
  // FBytesPerRow, so the class must declare FBytesPerRow first.
  for (auto& row : FRowBuffer) row.assign(FRowByteSize, 0);
}

void TCustomPngNonInterlacedDecoder::DecodeToScanline(TObject* Bitmap, const TScanLineCallback& ScanLineCallback) {
  // PNG treats the row above the first one as zeros, and the filters read it, so no earlier
  // content may remain.
  std::fill(FRowBuffer[1].begin(), FRowBuffer[1].end(), 0);
  for (int32_t y = 0; y < FHeader.GetHeight(); ++y) {
    uint8_t* row = FRowBuffer[0].data();
    ReadRow(row, FRowByteSize);
    // The filter must be undone before TransferData reads the samples. SwapRows comes last, so
    // that the finished row serves as the previous one for the next.
    DecodeFilterRow(row[0], row, FRowBuffer[1].data(), FHeader.PixelByteSize(), FBytesPerRow);
    NoteFilter(row[0]);
    TransferData(row + 1, ScanLineCallback(Bitmap, y));
    SwapRows();
  }
  FHeader.SetAdaptiveFilterMethods(FFiltersMet);
}

TCustomPngAdam7Decoder::TCustomPngAdam7Decoder(TStream& Stream, TChunkPngImageHeader& Header,
                                               const TChunkPngGamma* Gamma, const TChunkPngPalette* Palette,
                                               const TCustomPngTransparency* Transparency)
    : TCustomPngDecoder(Stream, Header, Gamma, Palette, Transparency) {
  // Sized for a row of full width, which no pass exceeds, so the same buffers serve all seven
  // passes.
  for (auto& row : FRowBuffer) row.assign(size_t{Header.BytesPerRow()} + 1, 0);
}

void TCustomPngAdam7Decoder::DecodeToScanline(TObject* Bitmap, const TScanLineCallback& ScanLineCallback) {
  for (int32_t p = 0; p < 7; ++p) {
    const TAdam7Pass& pass = Adam7Passes[static_cast<size_t>(p)];
    // An empty pass has no bytes in the stream, not even filter bytes, so reading rows for it
    // would misplace all later data. An image 4 pixels wide has none in the pass that starts at
    // column 4.
    if (Adam7PassEmpty(FHeader, pass)) continue;
    const uint32_t rowSize = Adam7PassRowSize(FHeader, Adam7PassWidth(pass, FHeader.GetWidth()));
    // Each pass is filtered as an image of its own, so its first row again has zeros above it.
    std::fill(FRowBuffer[1].begin(), FRowBuffer[1].end(), 0);
    for (int32_t y = pass.FirstRow; y < FHeader.GetHeight(); y += pass.RowStep) {
      uint8_t* row = FRowBuffer[0].data();
      ReadRow(row, rowSize + 1);
      DecodeFilterRow(row[0], row, FRowBuffer[1].data(), FHeader.PixelByteSize(), rowSize);
      NoteFilter(row[0]);
      TransferData(p, row + 1, ScanLineCallback(Bitmap, y));
      SwapRows();
    }
  }
  FHeader.SetAdaptiveFilterMethods(FFiltersMet);
}

TCustomPngNonInterlacedEncoder::TCustomPngNonInterlacedEncoder(TStream& Stream, TChunkPngImageHeader& Header,
                                                               const TChunkPngGamma* Gamma,
                                                               const TChunkPngPalette* Palette,
                                                               const TCustomPngTransparency* Transparency)
    : TCustomPngEncoder(Stream, Header, Gamma, Palette, Transparency),
      FBytesPerRow(Header.BytesPerRow()),
      FRowByteSize(FBytesPerRow + 1) {
  for (auto& row : FRowBuffer) row.assign(FRowByteSize, 0);
  FWorkRow.assign(FRowByteSize, 0);
  FOutputRow.assign(FRowByteSize, 0);
}

int32_t TCustomPngNonInterlacedEncoder::ColorInPalette(TColor32 Color) {
  const TColor32 rgb = Color & 0xFFFFFFu;
  // An FLastIndex of -2 means that nothing is cached. Misses are cached too, as -1, so a run of
  // one colour costs a single search. The palette must not change while the encoder is in use.
  if (FLastIndex != -2 && rgb == FLastColor) return FLastIndex;
  FLastColor = rgb;
  FLastIndex = -1;
  // Without a palette the loop is skipped and the result is -1, as for a colour that is not found.
  for (uint32_t i = 0; FPalette && i < FPalette->GetCount(); ++i) {
    const TRGB24 e = FPalette->GetPaletteEntry(i);
    if ((TColor32{e.R} << 16 | TColor32{e.G} << 8 | e.B) == rgb) return FLastIndex = static_cast<int32_t>(i);
  }
  return FLastIndex;
}

void TCustomPngNonInterlacedEncoder::EncodeFromScanline(TObject* Bitmap, const TScanLineCallback& ScanLineCallback) {
  std::fill(FRowBuffer[1].begin(), FRowBuffer[1].end(), 0);
  for (int32_t y = 0; y < FHeader.GetHeight(); ++y) {
    uint8_t* row = FRowBuffer[0].data();
    TransferData(ScanLineCallback(Bitmap, y), row + 1);
    // Palette rows go out unchanged with filter type 0. For other types the filtered copy goes to
    // FOutputRow, while row keeps the plain samples that the next row's filters refer to.
    if (FHeader.GetColorType() == 3) {
      row[0] = 0;
      FStream.WriteBuffer(row, FRowByteSize);
    } else {
      EncodeFilterRow(row, FRowBuffer[1].data(), FHeader.PixelByteSize(), FBytesPerRow, FWorkRow.data(),
                      FOutputRow.data());
      FStream.WriteBuffer(FOutputRow.data(), FRowByteSize);
    }
    SwapRows();
  }
}

// The graphic.

void TPortableNetworkGraphic32::Assign(const TCustomBitmap32& Source) {
  // The header must be complete before the row size is taken from it, and the palette must be
  // filled before the encoder looks up colours.
  const pngbitmap::TColorChoice choice = pngbitmap::ChooseColorType(Source);
  FImageHeader.SetWidth(Source.GetWidth());
  FImageHeader.SetHeight(Source.GetHeight());
  FImageHeader.SetCompressionMethod(0);
  // The encoder writes rows in plain top-down order, so the header must not announce interlacing.
  FImageHeader.SetInterlaceMethod(TInterlaceMethod::imNone);
  FImageHeader.SetColorType(choice.ColorType);
  FImageHeader.SetBitDepth(choice.BitDepth);
  if (choice.ColorType == 3) {
    if (!FPaletteChunk) FPaletteChunk = std::make_unique<TChunkPngPalette>(&FImageHeader);
    FPaletteChunk->SetCount(static_cast<uint32_t>(choice.Palette.size()));
    for (uint32_t i = 0; i < choice.Palette.size(); ++i) {
      const TColor32 c = choice.Palette[i];
      FPaletteChunk->SetPaletteEntry(
          i, {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    }
  }
  // Samples are stored without gamma correction. A gamma chunk left from an earlier image would be
  // handed to the decoder and applied to them.
  FGammaChunk.reset();
  TMemoryStream raw;
  // The filtered rows, each with its filter byte: held at their size, not grown to up to twice it.
  raw.Data().reserve((size_t{FImageHeader.BytesPerRow()} + 1) * static_cast<size_t>(std::max(Source.GetHeight(), 0)));
  auto encoder = pngbitmap::NewEncoder(raw, FImageHeader, FPaletteChunk.get());
  // The callback takes a non-const object, but the encoder only reads the rows it gets.
  TCustomBitmap32& bitmap = const_cast<TCustomBitmap32&>(Source);
  encoder->EncodeFromScanline(&bitmap, [this](TObject* B, int32_t Y) { return RasterLibScanline(B, Y); });
  CompressImageDataFromStream(raw);
}

void TPortableNetworkGraphic32::AssignTo(TCustomBitmap32& Destination) {
  // Runs before SetSize, so data too short for the header's dimensions raises while Destination
  // still has its old size and content.
  CheckImageDataSize();
  Destination.SetSize(FImageHeader.GetWidth(), FImageHeader.GetHeight());
  DrawToBitmap32(Destination);
}

// Rows are written at the header's width and height, so Bitmap must already have that size.
// AssignTo sets it; other callers have to do so themselves.
void TPortableNetworkGraphic32::DrawToBitmap32(TCustomBitmap32& Bitmap) {
  if (FImageHeader.GetCompressionMethod() != 0) throw EPngError(u"Compression method not supported!");
  const uint64_t needed = CheckImageDataSize();
  TMemoryStream joined;
  // A single data chunk is inflated straight from its own bytes. With none or several, the pieces
  // are gathered in joined, which must live as long as raw reads from it.
  if (FDataChunkList.Count() != 1) CopyImageData(joined);
  const std::string& data = FDataChunkList.Count() == 1
                                ? static_cast<const TChunkPngImageData&>(FDataChunkList.GetChunk(0)).Data().Data()
                                : joined.Data();
  TZDecompressionStream raw(data.data(), data.size(), needed);
  const bool adam7 = FImageHeader.GetInterlaceMethod() == TInterlaceMethod::imAdam7;
  if (FImageHeader.GetInterlaceMethod() > TInterlaceMethod::imAdam7) throw EPngError(u"Unsupported Format");
  const auto factory = adam7 ? pngbitmap::DecoderFor<true>(FImageHeader.GetColorType(), FImageHeader.GetBitDepth())
                             : pngbitmap::DecoderFor<false>(FImageHeader.GetColorType(), FImageHeader.GetBitDepth());
  auto decoder = factory(raw, FImageHeader, FGammaChunk.get(), FPaletteChunk.get(),
                         FTransparencyChunk ? FTransparencyChunk->GetTransparency() : nullptr);
  // Choosing the callback here lets RasterLibScanlineProgress call the event without testing it
  // for each row.
  if (FProgressEvent)
    decoder->DecodeToScanline(&Bitmap, [this](TObject* B, int32_t Y) { return RasterLibScanlineProgress(B, Y); });
  else
    decoder->DecodeToScanline(&Bitmap, [this](TObject* B, int32_t Y) { return RasterLibScanline(B, Y); });
}

// Gives null for an object that is not a TCustomBitmap32; Assign and DrawToBitmap32 both pass one.
PColor32 TPortableNetworkGraphic32::RasterLibScanline(TObject* Bitmap, int32_t Y) {
  auto* bitmap = dynamic_cast<TCustomBitmap32*>(Bitmap);
  return bitmap ? bitmap->GetScanLine(Y) : nullptr;
}

PColor32 TPortableNetworkGraphic32::RasterLibScanlineProgress(TObject* Bitmap, int32_t Y) {
  PColor32 row = RasterLibScanline(Bitmap, Y);
  const int32_t height = FImageHeader.GetHeight();
  // Called before the row is filled, so row 50 of 200 reports 25. The float factor keeps
  // fractions: row 1 of 200 gives 0.5.
  FProgressEvent(this, height > 0 ? Y * 100.0f / height : 100.0f);
  return row;
}

// A background found in the chunk is returned opaque. The result 0, fully transparent black, means
// that there is no chunk or that its format matches none of the three.
TColor32 TPortableNetworkGraphic32::GetBackground() const {
  if (!FBackgroundChunk) return 0;
  const TCustomPngBackgroundColor* format = FBackgroundChunk->GetBackground();
  if (const auto* grey = dynamic_cast<const TPngBackgroundColorFormat04*>(format)) {
    const uint8_t v = static_cast<uint8_t>(grey->GraySampleValue);
    return pngbitmap::Rgba(v, v, v, 255);
  }
  if (const auto* rgb = dynamic_cast<const TPngBackgroundColorFormat26*>(format))
    return pngbitmap::Rgba(static_cast<uint8_t>(rgb->RedSampleValue), static_cast<uint8_t>(rgb->GreenSampleValue),
                           static_cast<uint8_t>(rgb->BlueSampleValue), 255);
  if (const auto* index = dynamic_cast<const TPngBackgroundColorFormat3*>(format)) {
    const TRGB24 c = GetPaletteEntry(index->PaletteIndex);
    return pngbitmap::Rgba(c.R, c.G, c.B, 255);
  }
  return 0;
}

void SaveExportPng(const TCustomBitmap32& ABitmap, TStream& AStream) {
  TPortableNetworkGraphic32 png;
  // The level has to be set before Assign, which is where the rows are compressed.
  png.SetCompressionLevel(kExportPngCompressionLevel);
  png.Assign(ABitmap);
  png.SaveToStream(AStream);
}

}  // namespace vl
