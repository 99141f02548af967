/*
 * Undoes and applies the PNG row filters, builds the lookup tables from sample values to 8-bit
 * colour, and rewrites a decompressed image between plain row order and Adam7. The transcoders
 * keep the current row in FRowBuffer[0] and the unfiltered row above it in FRowBuffer[1], swapping
 * the two after a row. The row above must be zero at the start of an image or pass, since the
 * filters predict from it. Transcode gathers the whole image in memory first, then rewinds the
 * same stream, writes the rows in the new order and cuts the stream there.
 */
#include "RasterLib_PngCoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vl {

namespace {
namespace pngcoder {

using AFM = TAvailableAdaptiveFilterMethod;

// Out[i] = Raw[i] - predictor (Encode) or Raw[i] += predictor in place (decode, Out == Raw), for the
// data bytes 1..n of a row; the predictor's left bytes come from the unfiltered row.
template <bool Encode>
void ApplyFilter(uint8_t Type, const uint8_t* Raw, const uint8_t* Prev, uint32_t b, uint32_t n, uint8_t* Out) {
  // The cast keeps the arithmetic modulo 256, which makes the filter reversible: raw 3 with
  // predictor 5 encodes as 254, and 254 + 5 = 259 decodes as 3 again.
  const auto put = [&](uint32_t i, uint32_t predictor) {
    Out[i] = static_cast<uint8_t>(Encode ? Raw[i] - predictor : Raw[i] + predictor);
  };
  // The first b bytes have no pixel to their left, so their left and upper-left neighbours count
  // as 0. The minimum keeps a row shorter than one pixel within its n bytes.
  const uint32_t head = std::min(b, n);
  switch (Type) {
    case 1:
      for (uint32_t i = 1; i <= head; ++i) put(i, 0);
      // Decoding needs the restored left byte, so the loop must run upwards: Out[i - b] is
      // finished before byte i reads it.
      for (uint32_t i = b + 1; i <= n; ++i) put(i, Encode ? Raw[i - b] : Out[i - b]);
      break;
    case 2:
      for (uint32_t i = 1; i <= n; ++i) put(i, Prev[i]);
      break;
    case 3:
      for (uint32_t i = 1; i <= head; ++i) put(i, Prev[i] / 2u);
      // The sum is taken in 32 bits before halving: 200 and 100 give 150, where a byte sum would
      // wrap to 44 and give 22.
      for (uint32_t i = b + 1; i <= n; ++i) put(i, ((Encode ? Raw[i - b] : Out[i - b]) + uint32_t{Prev[i]}) / 2);
      break;
    default:
      // With left and upper left both 0 the Paeth choice is always the byte above, so no predictor
      // call is needed here.
      for (uint32_t i = 1; i <= head; ++i) put(i, Prev[i]);
      for (uint32_t i = b + 1; i <= n; ++i) put(i, PaethPredictor(Encode ? Raw[i - b] : Out[i - b], Prev[i], Prev[i - b]));
      break;
  }
}

// Decoding with the pixel size known at compile time: the left pixel stays in registers instead of
// being read back from the row just written.
inline uint8_t PaethOf(int Left, int Above, int UpperLeft) {
  // The distances are simplified: with p = Left + Above - UpperLeft, p - Left is Above -
  // UpperLeft. Left 10, Above 20 and UpperLeft 12 give distances 8, 2 and 6, so Above wins. Ties
  // go to Left, then Above; encoder and decoder must agree on that order.
  const int pa = std::abs(Above - UpperLeft), pb = std::abs(Left - UpperLeft), pc = std::abs(Left + Above - 2 * UpperLeft);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? Left : pb <= pc ? Above : UpperLeft);
}

// The byte sums of a row under Sub, Up, Average and Paeth, in one pass over it and without writing
// it: the encoder writes only the filter it chooses.
template <uint32_t B>
void FilterScores(const uint8_t* Raw, const uint8_t* Prev, uint32_t n, uint32_t (&Scores)[5]) {
  // The sums must equal what CalculateRowSum finds in the filtered row, so differences count as
  // unsigned bytes: -1 adds 255, not 1.
  uint32_t sub = 0, up = 0, average = 0, paeth = 0;
  const auto add = [&](int raw, int left, int above, int upperLeft) {
    sub += static_cast<uint8_t>(raw - left);
    up += static_cast<uint8_t>(raw - above);
    average += static_cast<uint8_t>(raw - ((left + above) >> 1));
    paeth += static_cast<uint8_t>(raw - PaethOf(left, above, upperLeft));
  };
  const uint32_t head = std::min(B, n);
  for (uint32_t i = 1; i <= head; ++i) add(Raw[i], 0, Prev[i], 0);
  for (uint32_t i = B + 1; i <= n; ++i) add(Raw[i], Raw[i - B], Prev[i], Prev[i - B]);
  // Scores[0] is left alone; it holds the caller's sum for the unfiltered row.
  Scores[1] = sub;
  Scores[2] = up;
  Scores[3] = average;
  Scores[4] = paeth;
}

// Needs n >= B, because the first pixel is handled without a length check; DecodeFilterRow sends
// shorter rows to ApplyFilter. Type is a template constant, so its tests inside the loops cost
// nothing at run time.
template <uint32_t B, uint8_t Type>
void UnfilterPixels(uint8_t* Row, const uint8_t* Prev, uint32_t n) {
  uint8_t* p = Row + 1;
  const uint8_t* q = Prev + 1;
  if constexpr (Type == 2) {
    for (uint32_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(p[i] + q[i]);
    return;
  }
  // The restored pixel to the left and the pixel above it, carried from one step of the loop to
  // the next.
  uint8_t left[B], upperLeft[B];
  // In the first pixel Sub adds nothing, Average adds half the byte above and Paeth adds the byte
  // above.
  for (uint32_t k = 0; k < B; ++k) {
    if (Type == 3) p[k] = static_cast<uint8_t>(p[k] + (q[k] >> 1));
    if (Type == 4) p[k] = static_cast<uint8_t>(p[k] + q[k]);
    left[k] = p[k];
    upperLeft[k] = q[k];
  }
  uint32_t i = B;
  for (; i + B <= n; i += B)
    for (uint32_t k = 0; k < B; ++k) {
      const uint8_t above = q[i + k];
      if (Type == 1) left[k] = static_cast<uint8_t>(p[i + k] + left[k]);
      if (Type == 3) left[k] = static_cast<uint8_t>(p[i + k] + ((left[k] + above) >> 1));
      if (Type == 4) left[k] = static_cast<uint8_t>(p[i + k] + PaethOf(left[k], above, upperLeft[k]));
      // Only after the predictor has used the old value may the byte above become the upper left
      // of the next pixel.
      upperLeft[k] = above;
      p[i + k] = left[k];
    }
  // Bytes after the last whole pixel read their neighbours back from the rows. With B = 4 and n =
  // 10 the loop above restores bytes 4 to 7 and this one 8 and 9.
  for (; i < n; ++i) {
    const uint32_t predictor = Type == 1   ? p[i - B]
                               : Type == 3 ? (p[i - B] + uint32_t{q[i]}) / 2
                                           : PaethOf(p[i - B], q[i], q[i - B]);
    p[i] = static_cast<uint8_t>(p[i] + predictor);
  }
}

// Turns the run-time filter type into a template argument. Type 0 and types above 4 must be sorted
// out before, as the default branch treats them as Paeth.
template <uint32_t B>
void UnfilterRow(uint8_t Type, uint8_t* Row, const uint8_t* Prev, uint32_t n) {
  switch (Type) {
    case 1: return UnfilterPixels<B, 1>(Row, Prev, n);
    case 2: return UnfilterPixels<B, 2>(Row, Prev, n);
    case 3: return UnfilterPixels<B, 3>(Row, Prev, n);
    default: return UnfilterPixels<B, 4>(Row, Prev, n);
  }
}

}  // namespace pngcoder
}  // namespace

// First row, first column, row step and column step of the passes, in the order their rows stand
// in the stream. Together they visit each pixel exactly once.
const std::array<TAdam7Pass, 7> Adam7Passes{{
    {0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4}, {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1},
}};

int32_t Adam7PassWidth(const TAdam7Pass& Pass, int32_t Width) {
  // The quotient (Width - FirstColumn) / ColumnStep rounded up, in 64 bits so that large widths do
  // not overflow. For first column 4 and step 8, width 5 gives 8 / 8 = 1 column and width 4 gives
  // 7 / 8 = 0.
  const int64_t columns = (int64_t{Width} + Pass.ColumnStep - Pass.FirstColumn - 1) / Pass.ColumnStep;
  return columns > 0 ? static_cast<int32_t>(columns) : 0;
}

uint32_t Adam7PassRowSize(const TChunkPngImageHeader& Header, int32_t PassWidth) {
  const uint64_t w = static_cast<uint32_t>(PassWidth), d = Header.GetBitDepth();
  switch (Header.GetColorType()) {
    case 0:
    // Samples below 8 bits are packed, and the last byte of a row may be partly used: 3 pixels of
    // 2 bits are 6 bits, (6 + 7) / 8 = 1 byte.
    case 3: return static_cast<uint32_t>((w * d + 7) / 8);
    case 2: return static_cast<uint32_t>(w * d * 3 / 8);
    case 4: return static_cast<uint32_t>(w * d * 2 / 8);
    case 6: return static_cast<uint32_t>(w * d * 4 / 8);
    default: return 0;
  }
}

bool Adam7PassEmpty(const TChunkPngImageHeader& Header, const TAdam7Pass& Pass) {
  // An empty pass has no bytes in the stream, not even filter types, so reader and writer must
  // both skip it. A 1 x 1 image consists of the first pass alone.
  return Pass.FirstRow >= Header.GetHeight() ||
         Adam7PassRowSize(Header, Adam7PassWidth(Pass, Header.GetWidth())) == 0;
}

uint32_t CalculateRowSum(const uint8_t* Row, uint32_t Count) {
  uint32_t sum = 0;
  for (uint32_t i = 1; i <= Count; ++i) sum += Row[i];
  return sum;
}

TCustomPngCoder::TCustomPngCoder(TStream& Stream, TChunkPngImageHeader& Header, const TChunkPngGamma* Gamma,
                                 const TChunkPngPalette* Palette, const TCustomPngTransparency* Transparency)
    : FStream(Stream), FHeader(Header), FGamma(Gamma), FPalette(Palette), FTransparency(Transparency) {
  // Called from a constructor, this runs the version of this class even when a derived class
  // overrides it.
  BuildMappingTables();
}

void TCustomPngCoder::BuildMappingTables() {
  const bool withGamma = FGamma && FGamma->Gamma != 0;
  // A gamma of 0 counts as none, which also avoids dividing by zero. A stored value of 45455 gives
  // 45455 * 0.000022, about 1, and so leaves samples nearly unchanged.
  const long double exponent = withGamma ? 1.0L / (FGamma->Gamma * 0.000022L) : 1.0L;
  const auto map = [&](long double v) -> uint8_t {
    if (!withGamma) return static_cast<uint8_t>(v);
    return static_cast<uint8_t>(RoundInt(255 * std::pow(v * (1.0L / 255), exponent)));
  };
  // Without a palette one table of 256 entries serves all channels; with one there are three
  // bytes, R, G and B, per index.
  if (!FHeader.HasPalette()) {
    FMappingTable.resize(256);
    for (int i = 0; i < 256; ++i) FMappingTable[static_cast<size_t>(i)] = map(i);
    return;
  }
  // Indices beyond the palette decode as opaque black.
  FMappingTable.assign(768, 0);
  FAlphaTable.assign(256, 255);
  uint32_t entries = 256;
  if (FPalette) {
    // Capped at 256 entries so that the writes stay inside the 768 bytes.
    entries = std::min<uint32_t>(FPalette->GetCount(), 256);
    for (uint32_t i = 0; i < entries; ++i) {
      const TRGB24 c = FPalette->GetPaletteEntry(i);
      FMappingTable[3 * i] = map(c.R);
      FMappingTable[3 * i + 1] = map(c.G);
      FMappingTable[3 * i + 2] = map(c.B);
    }
  } else {
    // With no palette given, the indices become an even grey ramp: depth 2 has m = 3 and yields 0,
    // 85, 170 and 255.
    const uint32_t m = (1u << std::min<uint8_t>(FHeader.GetBitDepth(), 8)) - 1;
    for (uint32_t i = 0; i <= m; ++i) {
      const uint8_t v = map(static_cast<uint8_t>(RoundInt(i * (1.0L / m) * 255)));
      std::memset(&FMappingTable[3 * i], v, 3);
    }
  }
  // The cast gives null for a null pointer or another kind of transparency, and all alphas then
  // stay 255, as do those past the end of a short list.
  if (const auto* alphas = dynamic_cast<const TPngTransparencyFormat3*>(FTransparency))
    for (uint32_t i = 0; i < std::min(alphas->GetCount(), entries); ++i) FAlphaTable[i] = alphas->Transparency[i];
}

void TCustomPngCoder::DecodeFilterRow(uint8_t FilterType, uint8_t* CurrentRow, const uint8_t* PreviousRow,
                                      uint32_t BytesPerPixel, uint32_t BytesInRow) {
  // Works in place on bytes 1 to BytesInRow and leaves the type byte as it is. PreviousRow must
  // already be unfiltered.
  if (FilterType == 0) return;
  if (FilterType > 4) throw EPngError(u"Unsupported Filter");
  if (BytesInRow < BytesPerPixel)
    return pngcoder::ApplyFilter<false>(FilterType, CurrentRow, PreviousRow, BytesPerPixel, BytesInRow, CurrentRow);
  switch (BytesPerPixel) {
    case 1: return pngcoder::UnfilterRow<1>(FilterType, CurrentRow, PreviousRow, BytesInRow);
    case 2: return pngcoder::UnfilterRow<2>(FilterType, CurrentRow, PreviousRow, BytesInRow);
    case 3: return pngcoder::UnfilterRow<3>(FilterType, CurrentRow, PreviousRow, BytesInRow);
    case 4: return pngcoder::UnfilterRow<4>(FilterType, CurrentRow, PreviousRow, BytesInRow);
    case 6: return pngcoder::UnfilterRow<6>(FilterType, CurrentRow, PreviousRow, BytesInRow);
    case 8: return pngcoder::UnfilterRow<8>(FilterType, CurrentRow, PreviousRow, BytesInRow);
    default: pngcoder::ApplyFilter<false>(FilterType, CurrentRow, PreviousRow, BytesPerPixel, BytesInRow, CurrentRow);
  }
}

void TCustomPngCoder::EncodeFilterRow(const uint8_t* CurrentRow, const uint8_t* PreviousRow, uint32_t BytesPerPixel,
                                      uint32_t BytesInRow, uint8_t* WorkRow, uint8_t* OutputRow) const {
  // Starts with a complete unfiltered result, so the early returns below can leave OutputRow as it
  // is. It needs room for BytesInRow + 1 bytes.
  std::memcpy(OutputRow + 1, CurrentRow + 1, BytesInRow);
  OutputRow[0] = 0;
  uint32_t best = CalculateRowSum(CurrentRow, BytesInRow);
  const TAvailableAdaptiveFilterMethods methods = FHeader.GetAdaptiveFilterMethods();
  // A row equal to the one above is all zeros under Up, which only an all-zero row (None) matches; most
  // rows of a page picture are such rows.
  if (methods.Contains(pngcoder::AFM::aafmUp) && std::memcmp(CurrentRow + 1, PreviousRow + 1, BytesInRow) == 0) {
    if (best == 0) return;
    std::memset(OutputRow + 1, 0, BytesInRow);
    OutputRow[0] = 2;
    return;
  }
  uint32_t scores[5] = {best};
  switch (BytesPerPixel) {
    case 1: pngcoder::FilterScores<1>(CurrentRow, PreviousRow, BytesInRow, scores); break;
    case 2: pngcoder::FilterScores<2>(CurrentRow, PreviousRow, BytesInRow, scores); break;
    case 3: pngcoder::FilterScores<3>(CurrentRow, PreviousRow, BytesInRow, scores); break;
    case 4: pngcoder::FilterScores<4>(CurrentRow, PreviousRow, BytesInRow, scores); break;
    case 6: pngcoder::FilterScores<6>(CurrentRow, PreviousRow, BytesInRow, scores); break;
    case 8: pngcoder::FilterScores<8>(CurrentRow, PreviousRow, BytesInRow, scores); break;
    default:
      // Pixel sizes without a specialised scorer are filtered in full into WorkRow, once per type,
      // and summed there.
      for (uint8_t type = 1; type <= 4; ++type) {
        pngcoder::ApplyFilter<true>(type, CurrentRow, PreviousRow, BytesPerPixel, BytesInRow, WorkRow);
        scores[type] = CalculateRowSum(WorkRow, BytesInRow);
      }
  }
  // The smallest sum wins. The strict comparison keeps the lower type on a tie and None before
  // all: with None 300, Sub 300 and Up 250, Up is chosen. Type t corresponds to the method with
  // ordinal t - 1.
  uint8_t chosen = 0;
  for (uint8_t type = 1; type <= 4; ++type)
    if (methods.Contains(static_cast<pngcoder::AFM>(type - 1)) && scores[type] < best) {
      chosen = type;
      best = scores[type];
    }
  if (chosen == 0) return;
  OutputRow[0] = chosen;
  pngcoder::ApplyFilter<true>(chosen, CurrentRow, PreviousRow, BytesPerPixel, BytesInRow, OutputRow);
}

void TCustomPngCoder::ReadRow(uint8_t* Row, uint32_t Size) {
  // A short read throws, so a partly filled row is not decoded.
  if (FStream.Read(Row, Size) != Size) throw EPngError(u"Data not complete");
}

void TCustomPngDecoder::NoteFilter(uint8_t FilterType) {
  // Type 0 has no member in the set, and invalid types are ignored here.
  if (FilterType >= 1 && FilterType <= 4) FFiltersMet.Include(static_cast<pngcoder::AFM>(FilterType - 1));
}

TCustomPngTranscoder::TCustomPngTranscoder(TStream& Stream, TChunkPngImageHeader& Header)
    : TCustomPngCoder(Stream, Header, nullptr, nullptr, nullptr) {
  // Transcode moves pixels as whole bytes with memcpy, which packed samples would not allow.
  if (Header.GetBitDepth() < 8) throw EPngError(u"Not yet implemented");
  // One byte more than the data, for the filter type. Rows of a pass are no wider than the image,
  // so the buffers serve them too. The zeros act as the row above the first one.
  const size_t size = size_t{Header.BytesPerRow()} + 1;
  for (auto& row : FRowBuffer) row.assign(size, 0);
  FWorkRow.assign(size, 0);
  FOutputRow.assign(size, 0);
}

void TCustomPngTranscoder::WriteRow(uint8_t* Row, uint32_t Size) {
  // Palette rows, and all rows when no adaptive method is set, go out with filter type 0.
  // Otherwise the filtered copy goes to FOutputRow and Row keeps its raw data, which the next row
  // needs as its predecessor once the caller swaps.
  const bool filtered = FHeader.GetColorType() != 3 && !FHeader.GetAdaptiveFilterMethods().Empty();
  if (filtered) {
    EncodeFilterRow(Row, FRowBuffer[1].data(), FHeader.PixelByteSize(), Size, FWorkRow.data(), FOutputRow.data());
    FStream.WriteBuffer(FOutputRow.data(), Size + 1);
  } else {
    Row[0] = 0;
    FStream.WriteBuffer(Row, Size + 1);
  }
}

void TPngNonInterlacedToAdam7Transcoder::Transcode() {
  const uint32_t bpr = FHeader.BytesPerRow(), b = FHeader.PixelByteSize();
  const int32_t height = FHeader.GetHeight(), width = FHeader.GetWidth();
  // The whole image is held because the stream read here is overwritten below.
  std::vector<uint8_t> image(size_t{bpr} * static_cast<uint32_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = FRowBuffer[0].data();
    ReadRow(row, bpr + 1);
    DecodeFilterRow(row[0], row, FRowBuffer[1].data(), b, bpr);
    if (bpr > 0) std::memcpy(&image[size_t{bpr} * static_cast<uint32_t>(y)], row + 1, bpr);
    SwapRows();
  }
  // Writing may start only now that all rows have been read.
  FStream.SetPosition(0);
  for (const TAdam7Pass& pass : Adam7Passes) {
    if (Adam7PassEmpty(FHeader, pass)) continue;
    const int32_t passWidth = Adam7PassWidth(pass, width);
    const uint32_t rowSize = Adam7PassRowSize(FHeader, passWidth);
    // A pass is filtered as an image of its own, so its first row must not see the last row of the
    // image or of the pass before.
    std::fill(FRowBuffer[1].begin(), FRowBuffer[1].end(), 0);
    for (int32_t y = pass.FirstRow; y < height; y += pass.RowStep) {
      uint8_t* row = FRowBuffer[0].data();
      // k counts pixels within the pass and x columns of the image: first column 4 and step 8 in a
      // width of 20 put columns 4 and 12 at k = 0 and 1.
      for (int32_t k = 0, x = pass.FirstColumn; x < width; ++k, x += pass.ColumnStep)
        std::memcpy(row + 1 + size_t{b} * k, &image[size_t{bpr} * y + size_t{b} * x], b);
      WriteRow(row, rowSize);
      SwapRows();
    }
  }
  FStream.SetSize(FStream.GetPosition());
}

void TPngAdam7ToNonInterlacedTranscoder::Transcode() {
  const uint32_t bpr = FHeader.BytesPerRow(), b = FHeader.PixelByteSize();
  const int32_t height = FHeader.GetHeight(), width = FHeader.GetWidth();
  std::vector<uint8_t> image(size_t{bpr} * static_cast<uint32_t>(height));
  for (const TAdam7Pass& pass : Adam7Passes) {
    // Reading a filter type for an empty pass would shift all data after it.
    if (Adam7PassEmpty(FHeader, pass)) continue;
    const uint32_t rowSize = Adam7PassRowSize(FHeader, Adam7PassWidth(pass, width));
    std::fill(FRowBuffer[1].begin(), FRowBuffer[1].end(), 0);
    for (int32_t y = pass.FirstRow; y < height; y += pass.RowStep) {
      uint8_t* row = FRowBuffer[0].data();
      ReadRow(row, rowSize + 1);
      DecodeFilterRow(row[0], row, FRowBuffer[1].data(), b, rowSize);
      for (int32_t k = 0, x = pass.FirstColumn; x < width; ++k, x += pass.ColumnStep)
        std::memcpy(&image[size_t{bpr} * y + size_t{b} * x], row + 1 + size_t{b} * k, b);
      SwapRows();
    }
  }
  FStream.SetPosition(0);
  // The buffer still holds the last row of the last pass, while the first plain row is predicted
  // from zeros.
  std::fill(FRowBuffer[1].begin(), FRowBuffer[1].end(), 0);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = FRowBuffer[0].data();
    if (bpr > 0) std::memcpy(row + 1, &image[size_t{bpr} * static_cast<uint32_t>(y)], bpr);
    WriteRow(row, bpr);
    SwapRows();
  }
  // The plain form can be shorter, as it has fewer filter bytes: an 8 x 8 image has 15 of them in
  // Adam7 and 8 here, so 7 old bytes are cut off.
  FStream.SetSize(FStream.GetPosition());
}

}  // namespace vl
