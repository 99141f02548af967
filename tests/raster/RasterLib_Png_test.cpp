/*
 * Builds PNG files byte by byte with zlib and checks what the reader makes of them, including the
 * exact text of its errors. Other tests go the opposite way: bitmaps are encoded, the chosen
 * colour type, filter or chunks are inspected, and the file is decoded again. Random files show
 * that damaged content ends in a library exception. The last two tests exchange files with the
 * Python png module and run pngcheck, so reader and writer are also measured against independent
 * programs.
 */
#include "raster/RasterLib_PngBitmap32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "TestSupport.h"

namespace vl {
namespace {

using test::RunProgram;
using test::ScratchDir;
using test::TProgramResult;

// PNG stores its integers with the high byte first, whatever the byte order of the machine.
std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The length counts the data alone, while the CRC covers the type and the data. A wrong choice in
// either would make good files fail.
std::string Chunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  return Be32(static_cast<uint32_t>(data.size())) + body +
         Be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// The result has 13 bytes: width, height, depth, colour type, compression, filter and interlace.
// Compression and filter stay 0, the one value the standard defines for each. Depth and type are
// not checked, so callers can build invalid headers.
std::string Ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t type, uint8_t interlace = 0) {
  return Be32(w) + Be32(h) + std::string{static_cast<char>(depth), static_cast<char>(type), 0, 0, static_cast<char>(interlace)};
}

std::string Deflate(const std::string& raw) {
  // compressBound gives the worst case. compress2 then stores the real length in size, and the
  // string is cut to it so that no padding reaches the IDAT chunk.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  out.resize(size);
  return out;
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";
const std::string kIend = Chunk("IEND", "");

// A PNG file of the given header, middle chunks and raw (filtered) image rows.
std::string PngFile(const std::string& ihdr, const std::string& middle, const std::string& raw) {
  // The raw rows need their filter byte in front, since nothing here adds it. The chunks in middle
  // come after IHDR and before IDAT, which is where palette and transparency belong.
  return kSignature + Chunk("IHDR", ihdr) + middle + Chunk("IDAT", Deflate(raw)) + kIend;
}

// A row takes w + 1 bytes, the filter byte and one byte per pixel. All zeros therefore means no
// filter and black pixels.
std::string Gray8(uint32_t w, uint32_t h) { return PngFile(Ihdr(w, h, 8, 0), "", std::string(h * (w + 1), '\0')); }

void Load(TPortableNetworkGraphic& graphic, const std::string& bytes) {
  TMemoryStream stream(bytes);
  graphic.LoadFromStream(stream);
}

// Loading and decoding both happen here and neither is guarded, so an exception from either step
// reaches the caller.
std::unique_ptr<TBitmap32> Decode(const std::string& bytes) {
  TPortableNetworkGraphic32 graphic;
  Load(graphic, bytes);
  auto bitmap = std::make_unique<TBitmap32>();
  graphic.AssignTo(*bitmap);
  return bitmap;
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  // A call that should fail but succeeds yields this text, which then shows up as an ordinary
  // mismatch.
  return "no error";
}

TEST(PngFiles, LoadingErrorsGiveTheirTexts) {
  const std::string good = Gray8(2, 2);
  std::string altered = good;
  // The signature is followed by 4 bytes of length and 4 of type, so this is the third byte of the
  // width. The CRC is left as it was and no longer matches.
  altered[kSignature.size() + 8 + 2] ^= 1;  // a byte of the IHDR data
  std::string badData = good;
  // Counted from the end: the whole IEND chunk, then the 4 CRC bytes of IDAT, then the last data
  // byte.
  badData[badData.size() - kIend.size() - 5] ^= 1;  // the last byte of the IDAT data
  std::string badIend = good;
  badIend.back() ^= 1;
  std::string wrongSignature = good;
  wrongSignature[1] = 'Q';
  const std::string ihdr = kSignature + Chunk("IHDR", Ihdr(2, 2, 8, 0));
  const std::string gama = Chunk("gAMA", Be32(45455)), phys = Chunk("pHYs", Be32(1) + Be32(1) + "\1");
  // The stream starts correctly and then stops, and the chunk around it has a valid CRC, so the
  // error has to come from decompression.
  const std::string halfStream = Deflate(std::string(6, '\0')).substr(0, 5);
  // The cases change one thing each, mostly behind a correct header, so that each message can be
  // tied to one cause. The case named bomb claims 40000000000 bytes of pixel data and supplies 64,
  // which must end in an error as well.
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"seven bytes", good.substr(0, 7), "Not a valid PNG file"},
      {"signature", wrongSignature, "Not a valid PNG file"},
      {"first chunk", kSignature + Chunk("gAMA", Be32(1)) + kIend, "Not a valid PNG file"},
      {"length 2^31", ihdr + "\x80\0\0\0gAMA" + std::string(16, '\0'), "Not a valid PNG file"},
      {"length past the end", ihdr + Be32(100) + "tEXt" + "abc", "Not a valid PNG file"},
      {"altered byte", altered, "CRC Error"},
      {"IEND CRC", badIend, "CRC Error"},
      {"altered image data", badData, "CRC Error"},
      {"two gAMA", ihdr + gama + gama + kIend, "Gamma chunk defined twice!"},
      {"two pHYs", ihdr + phys + phys + kIend, "Several physical pixel dimenson chunks found"},
      {"ancillary", ihdr + Chunk("\xE1xYz", "") + kIend, "Unknown chunk is marked as ancillary"},
      {"IHDR 12 bytes", kSignature + Chunk("IHDR", Ihdr(2, 2, 8, 0).substr(0, 12)) + kIend, "Chunk size too small!"},
      {"depth", kSignature + Chunk("IHDR", Ihdr(2, 2, 4, 2)) + kIend, "Wrong Bitdepth"},
      {"colour type 5", PngFile(Ihdr(100000, 100000, 8, 5), "", std::string(64, '\0')), "Unknown color type!"},
      {"interlace", kSignature + Chunk("IHDR", Ihdr(2, 2, 8, 0, 2)) + kIend, "Unsupported interlace method"},
      {"PLTE 10", ihdr + Chunk("PLTE", std::string(10, '\0')) + kIend, "Palette is incomplete"},
      {"filter 5", PngFile(Ihdr(2, 2, 8, 0), "", std::string("\5\0\0\0\0\0", 6)), "Unsupported Filter"},
      {"short rows", PngFile(Ihdr(2, 2, 8, 0), "", std::string(3, '\0')), "Data not complete"},
      {"bomb", PngFile(Ihdr(100000, 100000, 8, 6), "", std::string(64, '\0')), "Data not complete"},
      {"half stream", ihdr + Chunk("IDAT", halfStream) + kIend, "Error during decompression"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { Decode(c.bytes); }), c.message) << c.name;
  TPortableNetworkGraphic graphic;
  // zlib levels end at 9, so 10 is refused by the setter itself, before anything is encoded.
  EXPECT_EQ(ErrorOf([&] { graphic.SetCompressionLevel(10); }), "Invalid compression level");
  EXPECT_EQ(ErrorOf([&] { graphic.SetWidth(3); }), "Width may not be specified directly yet!");
}

// The height is not stored but computed as the number of pixels divided by the width, so the width
// must divide that number evenly.
struct TChoiceCase {
  const char* name;
  std::vector<TColor32> pixels;
  int width;
  uint8_t type, depth;
};

TEST(PngFiles, ColourTypeFollowsThePixels) {
  std::vector<TColor32> colours17, colours257, greys3;
  // Seventeen colours are one more than a 4-bit palette holds, so the depth has to go up to 8.
  for (uint32_t i = 0; i < 17; ++i) colours17.push_back(0xFF000000u | i * 0x010203u);
  // All 257 values differ, one more than the 256 entries of an 8-bit palette, which forces
  // truecolour. Even the last, i = 256, is new: it gives 0x010100.
  for (uint32_t i = 0; i < 257; ++i) colours257.push_back(0xFF000000u | i * 0x000101u | (i & 1) << 16);
  // Opaque greys are expected as a palette image; three entries need 2 bits.
  for (uint32_t g : {0u, 0x80u, 0xFFu}) greys3.push_back(0xFF000000u | g * 0x010101u);
  std::vector<TColor32> alphaColour(4, 0xFF204080u), alphaGrey(4, 0xFF404040u);
  // A single pixel with alpha 254 is enough to require an alpha channel. Type 6 is used for
  // coloured pixels and type 4 for greys.
  alphaColour[3] = 0xFE204080u;
  alphaGrey[3] = 0xFE404040u;
  const TChoiceCase cases[] = {
      {"black and white", {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u}, 2, 3, 1},
      {"17 colours", colours17, 17, 3, 8},
      {"257 colours", colours257, 257, 2, 8},
      {"3 greys", greys3, 3, 3, 2},
      {"alpha 254 colour", alphaColour, 2, 6, 8},
      {"alpha 254 grey", alphaGrey, 2, 4, 8},
      {"transparent grey", std::vector<TColor32>(4, 0x00808080u), 2, 4, 8},
      {"transparent colour", std::vector<TColor32>(4, 0x00808000u), 2, 6, 8},
  };
  for (const TChoiceCase& c : cases) {
    TBitmap32 bitmap;
    bitmap.SetSize(c.width, static_cast<int32_t>(c.pixels.size()) / c.width);
    std::copy(c.pixels.begin(), c.pixels.end(), bitmap.GetBits());
    TPortableNetworkGraphic32 graphic;
    graphic.Assign(bitmap);
    EXPECT_EQ(graphic.GetImageHeader().GetColorType(), c.type) << c.name;
    EXPECT_EQ(graphic.GetBitDepth(), c.depth) << c.name;
    TMemoryStream file;
    graphic.SaveToStream(file);
    const auto back = Decode(file.Data());
    // The comparison takes in fully transparent pixels too, so their colour must not be dropped on
    // the way.
    EXPECT_TRUE(std::equal(c.pixels.begin(), c.pixels.end(), back->GetBits())) << c.name << ": every alpha survives";
    if (std::string(c.name) == "black and white") {
      EXPECT_EQ(graphic.GetPaletteEntryCount(), 2u);
      EXPECT_EQ(graphic.GetPaletteEntry(0).R, 0);
      EXPECT_EQ(graphic.GetPaletteEntry(1).R, 255);
    }
  }
}

TEST(PngFiles, FilterChoiceAndAdam7Geometry) {
  TChunkPngImageHeader header;
  header.SetWidth(4);
  header.SetColorType(0);
  TMemoryStream stream;
  TPngNonInterlacedToAdam7Transcoder coder(stream, header);
  // One filter byte and the four pixels of a row.
  uint8_t work[5], out[5];
  const auto choose = [&](std::vector<uint8_t> raw, std::vector<uint8_t> previous) {
    // The first output byte is the chosen filter: 0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth. The
    // smallest sum of absolute differences wins, and the lower number wins a tie. For a row of
    // tens under a row of zeros, None and Up score 40, Average 25, and Sub and Paeth 10 each.
    coder.EncodeFilterRow(raw.data(), previous.data(), 1, 4, work, out);
    return out[0];
  };
  EXPECT_EQ(choose({0, 10, 10, 10, 10}, {0, 0, 0, 0, 0}), 1);  // Sub, Paeth ties and loses
  EXPECT_EQ(choose({0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}), 0);
  EXPECT_EQ(choose({0, 5, 5, 5, 5}, {0, 5, 0, 0, 0}), 1);      // Sub and Up both score 5
  // At 3 by 3 some of the seven passes are empty: pass 2 starts at column 4 and pass 3 at row 4.
  header.SetWidth(3);
  header.SetHeight(3);
  std::vector<int> widths, rows;
  for (const TAdam7Pass& pass : Adam7Passes) {
    widths.push_back(Adam7PassWidth(pass, 3));
    // The division rounds up, as a partly filled step still holds a row. The check for empty
    // passes is needed besides: pass 2 would get one row by the arithmetic alone although it has
    // no column.
    rows.push_back(Adam7PassEmpty(header, pass) ? 0 : (3 - pass.FirstRow + pass.RowStep - 1) / pass.RowStep);
  }
  EXPECT_EQ(widths, (std::vector<int>{1, 0, 1, 1, 2, 1, 3}));
  EXPECT_EQ(rows, (std::vector<int>{1, 0, 0, 1, 1, 2, 1}));
}

TEST(PngFiles, GammaMappingTables) {
  TChunkPngImageHeader header;
  header.SetColorType(0);
  TChunkPngGamma gamma(&header);
  TMemoryStream stream;
  // The chunk stores gamma times 100000, so this is 1.0. The table then raises samples to the
  // power 1 / 2.2: 255 * (64 / 255)^(1 / 2.2) is about 136.
  gamma.Gamma = 100000;
  TPngNonInterlacedToAdam7Transcoder dummy(stream, header);
  const TCustomPngCoder mapped(stream, header, &gamma, nullptr, nullptr);
  EXPECT_EQ(mapped.MappingTable()[64], 136);
  EXPECT_EQ(mapped.MappingTable()[128], 186);
  EXPECT_EQ(mapped.MappingTable()[1], 21);
  // 45455 is already 1 / 2.2, so no correction remains and the table maps each value to itself.
  gamma.Gamma = 45455;
  const TCustomPngCoder plain(stream, header, &gamma, nullptr, nullptr);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(plain.MappingTable()[static_cast<size_t>(i)], i);
  gamma.SetGammaAsSingle(0.45455f);
  EXPECT_EQ(gamma.Gamma, 45455u);
}

TEST(PngFiles, SamplesAndPaletteTransparency) {
  // 16-bit truecolour gives the high bytes; a 4-bit grey 5 gives 85.
  const auto deep = Decode(PngFile(Ihdr(1, 1, 16, 2), "", std::string("\0\x12\x34\x56\x78\x9A\xBC", 7)));
  EXPECT_EQ(deep->GetBits()[0], 0xFF12569Au);
  const auto grey4 = Decode(PngFile(Ihdr(2, 1, 4, 0), "", std::string("\0\x50", 2)));
  EXPECT_EQ(grey4->GetBits()[0], 0xFF555555u);
  EXPECT_EQ(grey4->GetBits()[1], 0xFF000000u);
  // tRNS 0, 128 over four entries; index 200 lies beyond the palette and decodes as opaque black.
  const std::string palette = Chunk("PLTE", std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90\xA0\xB0\xC0", 12)) +
                              Chunk("tRNS", std::string("\0\x80", 2));
  const auto indexed = Decode(PngFile(Ihdr(4, 1, 8, 3), palette, std::string("\0\0\1\2\xC8", 5)));
  // An alpha of 0 does not erase the entry's colour. The third entry lies beyond the two tRNS
  // values and is opaque.
  EXPECT_EQ(indexed->GetBits()[0], 0x00102030u);
  EXPECT_EQ(indexed->GetBits()[1], 0x80405060u);
  EXPECT_EQ(indexed->GetBits()[2], 0xFF708090u);
  EXPECT_EQ(indexed->GetBits()[3], 0xFF000000u);
}

// The mask chooses which bits vary and fixedBits sets bits in every pixel, so the caller controls
// the number of colours and the kind of alpha.
void RandomBitmap(TBitmap32& bitmap, std::mt19937& random, int w, int h, uint32_t mask, uint32_t fixedBits) {
  bitmap.SetSize(w, h);
  for (int i = 0; i < w * h; ++i) bitmap.GetBits()[i] = (static_cast<uint32_t>(random()) & mask) | fixedBits;
}

TEST(PngFiles, InterlacedEqualsPlainAndProgressCounts) {
  // A fixed seed makes the images, and so a failure, repeatable.
  std::mt19937 random(7);
  // The first round has only opaque pixels; the second leaves the alpha random as well.
  for (uint32_t fixed : {0xFF000000u, 0u}) {
    TBitmap32 bitmap;
    // Neither 11 nor 9 is a multiple of 8, so the interlace passes end in partly filled steps.
    RandomBitmap(bitmap, random, 11, 9, 0xFFFFFFFFu, fixed);
    TPortableNetworkGraphic32 graphic;
    graphic.Assign(bitmap);
    graphic.SetInterlaceMethod(TInterlaceMethod::imAdam7);
    TMemoryStream file;
    graphic.SaveToStream(file);
    EXPECT_TRUE(Decode(file.Data())->Equal(bitmap));
    // Going back to plain order re-encodes an image that is already loaded, and this must not
    // change a pixel.
    graphic.SetInterlaceMethod(TInterlaceMethod::imNone);
    TBitmap32 plain;
    graphic.AssignTo(plain);
    EXPECT_TRUE(plain.Equal(bitmap));
  }
  TPortableNetworkGraphic32 graphic;
  Load(graphic, Gray8(3, 4));
  std::vector<float> reports;
  graphic.SetProgress([&](TObject*, float percent) { reports.push_back(percent); });
  TBitmap32 bitmap;
  graphic.AssignTo(bitmap);
  // With four rows, progress is reported as each row begins, so the last report is 75 and 100 does
  // not appear.
  EXPECT_EQ(reports, (std::vector<float>{0, 25, 50, 75}));
}

TEST(PngFiles, ContainerKeepsChunksAsSpecified) {
  const std::string raw(2 * 3, '\0');
  const std::string data = Deflate(raw);
  // The compressed stream is cut after 2 and after 5 bytes. No piece can be decompressed alone, so
  // the reader has to treat the three IDAT chunks as one stream.
  const std::string three = kSignature + Chunk("IHDR", Ihdr(2, 2, 8, 0)) + Chunk("tIME", std::string("\x07\xE9\1\2\3\4\5", 7)) +
                            Chunk("IDAT", data.substr(0, 2)) + Chunk("IDAT", data.substr(2, 3)) +
                            Chunk("IDAT", data.substr(5)) + kIend;
  TPortableNetworkGraphic32 graphic;
  Load(graphic, three);
  EXPECT_EQ(graphic.GetDataChunkList().Count(), 3);
  EXPECT_TRUE(graphic.HasModifiedTimeInformation());
  TMemoryStream saved;
  graphic.SaveToStream(saved);
  // The modification time is read and available, but saving does not write it out again.
  EXPECT_EQ(saved.Data().find("tIME"), std::string::npos);
  TPortableNetworkGraphic32 again;
  Load(again, saved.Data());
  EXPECT_EQ(again.GetDataChunkList().Count(), 3);
  // Saving kept the three data chunks as they were. A new compression level means encoding again,
  // and that puts everything into one chunk.
  graphic.SetCompressionLevel(5);
  EXPECT_EQ(graphic.GetDataChunkList().Count(), 1);
  TBitmap32 bitmap;
  graphic.AssignTo(bitmap);
  EXPECT_EQ(bitmap.GetBits()[3], 0xFF000000u);
  EXPECT_EQ(ErrorOf([&] { graphic.SetAdaptiveFilterMethods({TAvailableAdaptiveFilterMethod::aafmPaeth}); }), "Not yet implemented");

  // tEXt declares and writes 9 bytes; an 81-byte keyword without its 0 byte is cut at 80.
  TChunkPngImageHeader header;
  TChunkPngText text(&header);
  TMemoryStream chunk(std::string("tEXtTitle\0abc", 13));
  // The chunk reads from just behind its type name, so the 4 type bytes are skipped first. The 9
  // bytes are the keyword, its 0 byte and the text: 5 + 1 + 3.
  chunk.SetPosition(4);
  text.ReadFromStream(chunk, 9);
  EXPECT_EQ(text.GetKeyword(), "Title");
  EXPECT_EQ(text.GetText(), "abc");
  EXPECT_EQ(text.GetChunkSize(), 9u);
  TMemoryStream written;
  text.WriteToStream(written);
  // Only the payload is written here, without the type name that stood in the input.
  EXPECT_EQ(written.Data(), std::string("Title\0abc", 9));
  TMemoryStream longKeyword("tEXt" + std::string(81, 'k'));
  longKeyword.SetPosition(4);
  text.ReadFromStream(longKeyword, 81);
  EXPECT_EQ(text.GetKeyword(), std::string(80, 'k'));
  TChunkPngInternationalText itxt(&header);
  EXPECT_EQ(ErrorOf([&] { itxt.WriteToStream(written); }), "Not yet implemented");

  TBitmap32 empty;
  TPortableNetworkGraphic32 nothing;
  // An empty bitmap can be assigned and counts as a palette image; the error comes only when it is
  // saved.
  nothing.Assign(empty);
  EXPECT_EQ(nothing.GetImageHeader().GetColorType(), 3);
  EXPECT_EQ(ErrorOf([&] { nothing.SaveToStream(written); }), "Image width and height must be above 0");
}

TEST(PngFiles, ChunkKindsKeepTheirValues) {
  // A 300-entry palette loads; indices stay within the first 256 entries' tables.
  std::string entries;
  // Entry i is (i, i / 2, 7), each cut to a byte. Index 255 therefore gives FF 7F 07 and index 1
  // gives 01 00 07.
  for (int i = 0; i < 300; ++i) entries += {static_cast<char>(i), static_cast<char>(i / 2), 7};
  const auto big = Decode(PngFile(Ihdr(2, 1, 8, 3), Chunk("PLTE", entries), std::string("\0\xFF\x01", 3)));
  EXPECT_EQ(big->GetBits()[0], 0xFFFF7F07u);
  EXPECT_EQ(big->GetBits()[1], 0xFF010007u);

  // An unknown chunk, tRNS of a truecolour image and zTXt survive a load and a save; the copies of
  // another graphic are bound to its own header.
  const std::string ztxt = Chunk("zTXt", std::string("Comment\0\0", 9) + Deflate("zipped"));
  const std::string file = PngFile(Ihdr(1, 1, 8, 2), Chunk("tRNS", std::string("\0\1\0\2\0\3", 6)) + Chunk("prVt", "xyz") + ztxt,
                                   std::string(4, '\0'));
  TPortableNetworkGraphic32 graphic;
  Load(graphic, file);
  // Transparency is not counted among the additional chunks. The other two keep their order in the
  // file, so index 1 is the compressed text.
  ASSERT_EQ(graphic.GetAdditionalChunkList().Count(), 2);
  // The cast to a reference throws if the chunk has another type, so the test fails instead of
  // reading a wrong object.
  const auto& compressed = dynamic_cast<const TChunkPngCompressedText&>(graphic.GetAdditionalChunkList().GetChunk(1));
  EXPECT_EQ(compressed.GetText(), "zipped");
  EXPECT_EQ(compressed.GetChunkSize(), 9 + Deflate("zipped").size());
  TMemoryStream saved;
  graphic.SaveToStream(saved);
  EXPECT_NE(saved.Data().find(Chunk("tRNS", std::string("\0\1\0\2\0\3", 6))), std::string::npos);
  EXPECT_NE(saved.Data().find(Chunk("prVt", "xyz")), std::string::npos);
  TPortableNetworkGraphic copy;
  Load(copy, Gray8(1, 1));
  TPortableNetworkGraphic32 textOnly;
  Load(textOnly, PngFile(Ihdr(1, 1, 8, 0), ztxt, std::string(2, '\0')));
  copy.Assign(textOnly);
  const auto& bound = dynamic_cast<const TCustomDefinedChunkWithHeader&>(copy.GetAdditionalChunkList().GetChunk(0));
  // Addresses are compared, not values: a copied chunk that still referred to the header of
  // textOnly would depend on the lifetime of another graphic.
  EXPECT_EQ(&bound.GetHeader(), &copy.GetImageHeader());

  // sBIT follows a change of colour type where the values copy, and fails where they cannot.
  TChunkPngImageHeader header;
  // The colour type is set before the chunk is created, because the format object inside the chunk
  // depends on it.
  header.SetColorType(6);
  TChunkPngSignificantBits bits(&header);
  dynamic_cast<TPngSignificantBitsFormat6&>(*bits.GetSignificantBits()).RedBits = 5;
  header.SetColorType(2);
  // The chunk learns of a new colour type only through this call. Going from type 6 to 2 replaces
  // the format object by one of three bytes and carries the red value over; going on to grey with
  // alpha has no such conversion.
  bits.HeaderChanged();
  EXPECT_EQ(dynamic_cast<TPngSignificantBitsFormat23&>(*bits.GetSignificantBits()).RedBits, 5);
  EXPECT_EQ(bits.GetChunkSize(), 3u);
  header.SetColorType(4);
  EXPECT_THROW(bits.HeaderChanged(), EConvertError);

  // pCAL keeps its raw data, parameters included, and writes it back unchanged.
  const std::string pcal = std::string("Depth\0\0\0\0\0\0\0\0\x0A\0\1m\0", 18) + "1.5";
  TPortableNetworkGraphic32 calibrated;
  Load(calibrated, PngFile(Ihdr(1, 1, 8, 0), Chunk("pCAL", pcal), std::string(2, '\0')));
  const auto& calibrator = dynamic_cast<const TChunkPngPixelCalibrator&>(calibrated.GetAdditionalChunkList().GetChunk(0));
  EXPECT_EQ(calibrator.CalibratorName, "Depth");
  EXPECT_EQ(calibrator.UnitName, "m");
  EXPECT_EQ(calibrator.GetChunkSize(), pcal.size());
  TMemoryStream calibratedFile;
  calibrated.SaveToStream(calibratedFile);
  EXPECT_NE(calibratedFile.Data().find(Chunk("pCAL", pcal)), std::string::npos);

  // Packed pixels are not reordered into Adam7 passes.
  TPortableNetworkGraphic32 packed;
  // Eight pixels of one bit fill one byte, so with the filter byte each of the two rows takes 2
  // raw bytes.
  Load(packed, PngFile(Ihdr(8, 2, 1, 0), "", std::string(4, '\0')));
  EXPECT_EQ(ErrorOf([&] { packed.SetInterlaceMethod(TInterlaceMethod::imAdam7); }), "Not yet implemented");

  TMemoryStream three(std::string("\x89PN", 3));
  EXPECT_FALSE(TPortableNetworkGraphic::CanLoad(three));
  // A look at a stream shorter than the signature must put the position back, so that the same
  // stream can still be read from its start.
  EXPECT_EQ(three.GetPosition(), 0);
}

// Files assembled from random headers, palettes, transparency and image data, with valid CRCs:
// each either decodes (after a change of interlacing or compression level) or fails with a PNG or
// stream error.
TEST(PngFiles, RandomFilesDecodeOrFailCleanly) {
  std::mt19937 random(404);
  const auto bytes = [&](size_t n) {
    std::string b(n, '\0');
    for (char& c : b) c = static_cast<char>(random());
    return b;
  };
  // The last type and the last depth are invalid, and many other pairs do not go together, so a
  // good share of the headers must be refused.
  const uint8_t types[] = {0, 2, 3, 4, 6, 1};
  const uint8_t depths[] = {1, 2, 4, 8, 16, 3};
  int decoded = 0, failed = 0;
  for (int n = 0; n < 300; ++n) {
    // Sizes run from 0 to 11, so images without any pixels occur too.
    const uint32_t w = random() % 12, h = random() % 12;
    const std::string ihdr = Ihdr(w, h, depths[random() % 6], types[random() % 6], static_cast<uint8_t>(random() % 2));
    std::string middle;
    if (random() % 2) middle += Chunk("PLTE", bytes(3 * (random() % 20)));
    if (random() % 2) middle += Chunk("tRNS", bytes(random() % 8));
    if (random() % 4 == 0) middle += Chunk("gAMA", Be32(static_cast<uint32_t>(random() % 200000)));
    std::string raw = bytes(random() % 700);
    // Small values are strewn in because a filter byte has to lie between 0 and 4. Purely random
    // bytes would make almost every file fail at its first row.
    for (size_t i = 0; i < raw.size(); i += 1 + random() % 9) raw[i] = static_cast<char>(random() % 5);
    try {
      TPortableNetworkGraphic32 graphic;
      Load(graphic, PngFile(ihdr, middle, raw));
      // The index divides the files into three groups: decoded as loaded, interlacing switched
      // first, or compressed again first. In the third group n % 9 is 2, 5 or 8, so the levels are
      // 3, 6 and 9.
      if (n % 3 == 1) graphic.SetInterlaceMethod(graphic.GetInterlaceMethod() == TInterlaceMethod::imNone
                                                     ? TInterlaceMethod::imAdam7
                                                     : TInterlaceMethod::imNone);
      if (n % 3 == 2) graphic.SetCompressionLevel(static_cast<uint8_t>(1 + n % 9));
      TBitmap32 bitmap;
      graphic.AssignTo(bitmap);
      ++decoded;
    } catch (const Exception&) {
      ++failed;
    }
  }
  // Both counts must be above zero; otherwise the random files would exercise just one of the two
  // outcomes.
  EXPECT_GT(decoded, 0);
  EXPECT_GT(failed, 0);
}

// Writes one plain and one interlaced image for each of 19 combinations of kind and depth, and
// next to each file the pixels as RGBA bytes. Samples of 16 bits are reduced to their high byte
// and others scaled by 255 / (2^depth - 1), the same rules the decoder is held to. In the pt kind
// only the first entries get a random alpha; the rest are opaque.
const char* const kPythonWriter = R"PY(
import png, random, sys, os
out = sys.argv[1]
random.seed(15)
kinds = [('g', d) for d in (1, 2, 4, 8, 16)] + [('rgb', 8), ('rgb', 16)] + \
        [('p', d) for d in (1, 2, 4, 8)] + [('pt', d) for d in (1, 2, 4, 8)] + \
        [('ga', 8), ('ga', 16), ('rgba', 8), ('rgba', 16)]
n = 0
for kind, depth in kinds:
    for interlace in (False, True):
        w, h = random.randint(1, 19), random.randint(1, 13)
        top = 2 ** depth - 1
        name = os.path.join(out, '%02d_%s%d%s.png' % (n, kind, depth, 'i' if interlace else ''))
        n += 1
        if kind in ('p', 'pt'):
            count = random.randint(1, 2 ** depth)
            palette = [tuple(random.randint(0, 255) for _ in range(3)) for _ in range(count)]
            if kind == 'pt':
                palette = [c + (random.randint(0, 255),) if i < count // 2 + 1 else c for i, c in enumerate(palette)]
                palette = [c if len(c) == 4 else c + (255,) for c in palette]
            rows = [[random.randint(0, count - 1) for _ in range(w)] for _ in range(h)]
            writer = png.Writer(w, h, palette=palette, bitdepth=depth, interlace=interlace)
        else:
            planes = {'g': 1, 'ga': 2, 'rgb': 3, 'rgba': 4}[kind]
            rows = [[random.randint(0, top) for _ in range(w * planes)] for _ in range(h)]
            writer = png.Writer(w, h, greyscale=kind in ('g', 'ga'), alpha=kind in ('ga', 'rgba'),
                                bitdepth=depth, interlace=interlace)
        with open(name, 'wb') as f:
            writer.write(f, rows)
        width, height, pixels, info = png.Reader(filename=name).asRGBA()
        bits = info['bitdepth']
        data = bytearray()
        for row in pixels:
            for v in row:
                data.append(v >> 8 if bits == 16 else v * 255 // (2 ** bits - 1))
        with open(name + '.rgba', 'wb') as f:
            f.write(data)
)PY";

// Does the reverse: it reads the files named on the command line and leaves the RGBA bytes beside
// each of them.
const char* const kPythonReader = R"PY(
import png, sys
for name in sys.argv[1:]:
    width, height, pixels, info = png.Reader(filename=name).asRGBA8()
    with open(name + '.rgba', 'wb') as f:
        for row in pixels:
            f.write(bytearray(row))
)PY";

// A file that cannot be opened gives an empty string and no error, so a missing reference shows up
// in the comparison that follows.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::string RgbaBytes(const TBitmap32& bitmap) {
  std::string rgba;
  for (int i = 0; i < bitmap.GetWidth() * bitmap.GetHeight(); ++i) {
    const TColor32 c = bitmap.GetBits()[i];
    // Pixels hold alpha in the highest byte, while the Python scripts write red, green, blue,
    // alpha, so alpha moves to the end.
    rgba += {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c), static_cast<char>(c >> 24)};
  }
  return rgba;
}

TEST(PngFiles, DecodesLikeThePythonPngModule) {
  const std::filesystem::path dir = ScratchDir("png_python_written");
  const std::filesystem::path script = dir / "write.py";
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // the interpreter opens it.
  std::ofstream(script) << kPythonWriter;
  // The test needs python3 at this path with the png module installed. If the script fails there
  // is nothing to compare, so the test stops.
  ASSERT_EQ(RunProgram({"/usr/bin/python3", script.string(), dir.string()}, true).ExitCode, 0);
  int files = 0, alike = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // The reference files end in .png.rgba, so their extension is .rgba and they are skipped.
    if (entry.path().extension() != ".png") continue;
    ++files;
    std::string ours;
    try {
      ours = RgbaBytes(*Decode(FileBytes(entry.path())));
    } catch (const std::exception& e) {
      ADD_FAILURE() << entry.path().filename() << ": " << e.what();
    }
    // After a failed decode ours is empty, so the file is normally reported a second time here and
    // does not count as alike.
    if (ours == FileBytes(entry.path().string() + ".rgba"))
      ++alike;
    else
      ADD_FAILURE() << entry.path().filename() << " decodes differently";
  }
  std::printf("%d of %d PNG files decode alike\n", alike, files);
  EXPECT_EQ(files, 38);  // 19 colour types and depths, plain and Adam7
  EXPECT_EQ(alike, files);
}

TEST(PngFiles, WrittenFilesPassPngcheckAndDecodeAlike) {
  const std::filesystem::path dir = ScratchDir("png_ours_written");
  std::mt19937 random(2026);
  const struct {
    uint32_t mask, fixed;
  } kinds[] = {
      {0xFFFFFFFFu, 0},            // any alpha
      {0x00FFFFFFu, 0xFF000000u},  // opaque colours
      {0x00010101u, 0xFF000000u},  // few colours: palette
      {0x00030000u, 0xFF000000u},  // four reds
      {0x000000FFu, 0x80000000u},  // one alpha value
  };
  std::vector<std::string> names;
  // The bitmaps stay alive until the end, because the pixels read back by Python are compared with
  // them after all files are written.
  std::vector<TBitmap32> bitmaps(20);
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    // Twenty images over five kinds give each kind four times.
    const auto& kind = kinds[i % std::size(kinds)];
    RandomBitmap(bitmaps[i], random, 1 + static_cast<int>(random() % 37), 1 + static_cast<int>(random() % 23),
                              kind.mask, kind.fixed);
    // This concerns images 3, 10 and 17. The blue byte is copied to all three channels: image 10
    // gets the full range of greys, image 17 the values 0 and 1, and image 3, whose pixels vary
    // only in red, becomes entirely black.
    if (i % 7 == 3)  // a grey image
      for (int p = 0; p < bitmaps[i].GetWidth() * bitmaps[i].GetHeight(); ++p)
        bitmaps[i].GetBits()[p] = 0xFF000000u | (bitmaps[i].GetBits()[p] & 0xFF) * 0x010101u;
    TPortableNetworkGraphic32 graphic;
    graphic.Assign(bitmaps[i]);
    names.push_back((dir / ("ours" + std::to_string(i) + ".png")).string());
    graphic.SaveToFile(UTF8ToString(names.back()));
  }
  const std::filesystem::path script = dir / "read.py";
  std::ofstream(script) << kPythonReader;
  std::vector<std::string> args{"/usr/bin/python3", script.string()};
  args.insert(args.end(), names.begin(), names.end());
  // A single run reads all files, so one file the module rejects ends the test before any
  // comparison.
  ASSERT_EQ(RunProgram(args, true).ExitCode, 0);
  int agree = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    // pngcheck 3.0.3 names the "No errors detected" line only in its verbose form.
    const TProgramResult check = RunProgram({"pngcheck", "-v", names[i]});
    // The exit code and the message must both fit, and the message has to name this very file.
    const bool valid = check.ExitCode == 0 && check.Output.find("No errors detected in " + names[i]) != std::string::npos;
    const bool same = FileBytes(names[i] + ".rgba") == RgbaBytes(bitmaps[i]);
    EXPECT_TRUE(valid) << check.Output;
    EXPECT_TRUE(same) << names[i];
    // A file counts only if pngcheck accepts it and Python reads the same pixels, so the printed
    // number covers both checks.
    agree += valid && same;
  }
  std::printf("%d of %zu written files agree\n", agree, names.size());
  EXPECT_EQ(agree, static_cast<int>(names.size()));
}

}  // namespace
}  // namespace vl
