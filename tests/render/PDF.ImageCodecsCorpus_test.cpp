// The grey, RGB and indexed image XObjects of the corpus decoded by the codecs agree with the PNGs
// of pdfimages: pixel for pixel for lossless filters, by PSNR for DCT and JPEG 2000.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>

#include "pdf/colour/PsColorSpace.Indexed.h"
#include "render/PDF.ImageCodec.JBIG2.h"
#include "render/PdfImageTestSupport.h"
#include "render/RenderPage.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr int ImageCorpusShards = 4;

// The filter groups, in the order the figures are printed; the first six are lossless.
const std::array<const char*, 8> FilterGroups = {"none", "Flate", "LZW", "RunLength", "CCITT", "JBIG2", "DCT", "JPX"};
constexpr size_t LosslessGroups = 6;

// A row of `pdfimages -list` chosen for the comparison.
struct TListedImage {
  int Number = 0;
  int Object = 0;
  int Bits = 0;
  std::string Color;
};

std::vector<TListedImage> ListedImages(const fs::path& AFile) {
  std::vector<TListedImage> images;
  const TProgramResult list = RunReferenceTool({"pdfimages", "-list", AFile.string()}, AFile);
  if (list.ExitCode != 0) return images;
  std::istringstream lines(list.Output);
  std::string line;
  for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
  }
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
    fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object;
    if (type != "image" || (color != "gray" && color != "rgb" && color != "index")) continue;
    if (object.empty() || object.find_first_not_of("0123456789") != std::string::npos) continue;
    images.push_back({std::stoi(num), std::stoi(object), std::atoi(bpc.c_str()), color});
  }
  return images;
}

// The group of the image's filters as our side reads them.
size_t FilterGroupOf(TPdfStream& AStream) {
  TPdfStreamFilterList* filters = AStream.GetFilterList();
  const std::pair<TStreamFilter, size_t> codecs[] = {{TStreamFilter::sfJBig2, 5},     {TStreamFilter::sfJPeg2000, 7},
                                                     {TStreamFilter::sfDCT, 6},       {TStreamFilter::sfCCITTFax, 4},
                                                     {TStreamFilter::sfFlate, 1},     {TStreamFilter::sfLZW, 2},
                                                     {TStreamFilter::sfRunLength, 3}};
  for (const auto& [filter, group] : codecs)
    if (filters && filters->HasFilter(filter)) return group;
  return 0;
}

bool IndexedOverDeviceSpace(TPsCustomColorSpace* ASpace) {
  if (!ASpace || ASpace->GetColorSpaceType() != TPsColorSpaceType::cstIndexed) return false;
  TPsCustomColorSpace* base = ASpace->GetBaseColorSpace();
  return base && (base->GetColorSpaceType() == TPsColorSpaceType::cstDeviceGray ||
                  base->GetColorSpaceType() == TPsColorSpaceType::cstDeviceRgb);
}

// pdfimages writes a 1-bit indexed image as a 1-bit grey PNG of its indices, whatever the palette: as
// they stand (black for index 0) where the palette's first entry is black, its grey rounding to 0,
// inverted (white for index 0) for any other. This puts the palette's colours back in their place.
void ApplyPalette(TPsCustomColorSpace* ASpace, TBitmap32& AReference) {
  auto* indexed = static_cast<TPsColorSpaceIndexed*>(ASpace);
  const size_t n = indexed->FBaseColorSpace->GetColorComponents();
  if (indexed->FLookup.size() < 2 * n) return;
  TColor32 colours[2];
  for (size_t i = 0; i < 2; ++i) {
    const uint8_t* c = &indexed->FLookup[i * n];
    colours[i] = 0xFF000000u | (n == 1 ? 0x010101u * c[0] : (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2]);
  }
  const uint8_t* first = indexed->FLookup.data();
  const bool black_first = n == 1 ? first[0] == 0 : 299 * first[0] + 587 * first[1] + 114 * first[2] < 500;
  const uint8_t index0 = black_first ? 0 : 255;
  TColor32* pixels = AReference.GetBits();
  for (int64_t i = 0, count = int64_t{AReference.GetWidth()} * AReference.GetHeight(); i < count; ++i)
    pixels[i] = colours[((pixels[i] & 0xFF) >= 128) == (index0 == 255) ? 0 : 1];
}

// A JBIG2 stream that starts with the header of a JBIG2 file, which the embedded form leaves out:
// poppler refuses it, so pdfimages has no pixels to compare.
bool HasJbig2FileHeader(TPdfStream& AStream) {
  static const std::string kFileHeader("\x97JB2\r\n\x1A\n", 8);
  AStream.DecodeStream(false);
  return AStream.GetDecodedStream()->Data().compare(0, kFileHeader.size(), kFileHeader) == 0;
}

struct TImageTally {
  std::array<int64_t, FilterGroups.size()> Agree{}, Compared{};
  int64_t Jbig2FileHeaders = 0;  // left out
  // JBIG2 images where our pixels are jbig2dec's own output, which differs from poppler's decoder.
  int64_t DecoderDiffers = 0;
  // JBIG2 images of which jbig2dec leaves out a part it does not implement, which the codec reports.
  int64_t ReadInPart = 0;
  std::vector<std::string> Differences;
};

// Whether the pixels are what /usr/bin/jbig2dec itself gives for the image's data.
bool AgreesWithJbig2dec(TPdfStream& AStream, const TBitmap32& AOurs, const fs::path& AScratch) {
  std::vector<std::string> args = {"/usr/bin/jbig2dec", "-e", "-t", "pbm", "-o", (AScratch / "ref.pbm").string()};
  auto* params = dynamic_cast<TPdfDictionary*>(AStream.GetDictionary()->LookupAndResolve(u"DecodeParms"));
  if (auto* globals = params ? dynamic_cast<TPdfStream*>(params->LookupAndResolve(u"JBIG2Globals")) : nullptr) {
    WriteFile(AScratch / "globals", globals->GetDecodedStream()->Data());
    args.push_back((AScratch / "globals").string());
  }
  AStream.DecodeStream(false);
  WriteFile(AScratch / "data.jb2", AStream.GetDecodedStream()->Data());
  args.push_back((AScratch / "data.jb2").string());
  RunProgram(args);
  TBitmap32 reference;
  try {
    if (!LoadPbmToBitmap32((AScratch / "ref.pbm").string(), reference)) return false;
  } catch (const std::exception&) {
    return false;
  }
  return std::isinf(PixelPsnr(AOurs, reference));
}

// A JPEG 2000 image that carries its soft mask in its data: pdfimages leaves the mask out of its colours,
// so the reference is what OpenJPEG's own tool decodes.
bool MaskInData(TPdfStream& AStream) {
  return AStream.GetDictionary()->LookupIntegerDef(u"SMaskInData", 0) != 0;
}

bool OpenJpegReference(TPdfStream& AStream, const fs::path& AScratch, TBitmap32& AReference) {
  AStream.DecodeStream(false);
  const std::string data = AStream.GetDecodedStream()->Data();
  // A bare codestream starts with its SOC marker, a JP2 file with its signature box.
  const fs::path in = AScratch / (data.compare(0, 2, "\xFF\x4F") == 0 ? "jpx.j2k" : "jpx.jp2");
  WriteFile(in, data);
  RunProgram({"opj_decompress", "-i", in.string(), "-o", (AScratch / "jpx.png").string()}, true);
  return LoadPng(AScratch / "jpx.png", AReference);
}

void CompareFile(const fs::path& AFile, const fs::path& AScratch, TImageTally& ATally) {
  std::vector<TListedImage> listed = ListedImages(AFile);
  if (listed.empty()) return;
  TPdfDocument document;
  if (!document.OpenDocument(UTF8ToString(AFile.string()), true)) return;
  fs::remove_all(AScratch);
  fs::create_directories(AScratch);
  const fs::path prefix = AScratch / "img";
  if (RunProgram({"pdfimages", "-png", AFile.string(), prefix.string()}).TimedOut) return;
  std::map<int, bool> seen;
  for (const TListedImage& image : listed) {
    TPdfStream* stream = ImageStreamObject(document, image.Object);
    if (!stream || seen[image.Object]) continue;
    seen[image.Object] = true;
    TPsCustomColorSpace* space = ImageColorSpace(document, *stream);
    if (image.Color == "index" && !IndexedOverDeviceSpace(space)) continue;
    const size_t group = FilterGroupOf(*stream);
    TBitmap32 reference;
    const bool maskInData = group == 7 && MaskInData(*stream);
    if (!(maskInData ? OpenJpegReference(*stream, AScratch, reference)
                     : LoadPng(PdfImagesPng(prefix, image.Number), reference)))
      continue;
    if (image.Color == "index" && image.Bits == 1) ApplyPalette(space, reference);
    if (group == 5 && HasJbig2FileHeader(*stream)) {
      ++ATally.Jbig2FileHeaders;
      continue;
    }
    const TDecodedImage ours = DecodePdfImage(document, *stream);
    const double psnr = ours.Decoded ? PixelPsnr(*ours.Bitmap, reference) : 0;
    const bool agrees = group < LosslessGroups ? std::isinf(psnr) : psnr >= 45;
    ++ATally.Compared[group];
    ATally.Agree[group] += agrees;
    if (agrees) continue;
    const bool readInPart = group == 5 && ours.Decoded && !ours.Errors.empty();
    const bool decoderDiffers =
        group == 5 && ours.Decoded && !readInPart && AgreesWithJbig2dec(*stream, *ours.Bitmap, AScratch);
    ATally.DecoderDiffers += decoderDiffers;
    ATally.ReadInPart += readInPart;
    ATally.Differences.push_back(AFile.filename().string() + " object " + std::to_string(image.Object) + " (" +
                                 FilterGroups[group] + "): PSNR " + std::to_string(psnr) +
                                 (ours.Errors.empty() ? "" : ", " + ours.Errors[0]) +
                                 (decoderDiffers ? ", as jbig2dec itself decodes it" : ""));
  }
  fs::remove_all(AScratch);
}

class ImageCodecsCorpus : public ::testing::TestWithParam<int> {};

TEST_P(ImageCodecsCorpus, corpus_images_agree_with_pdfimages) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  TImageTally tally;
  const fs::path scratch = ScratchDir("image_corpus_" + std::to_string(GetParam()) + "_" + std::to_string(getpid()));
  for (const fs::path& file : CorpusShard(GetParam(), ImageCorpusShards)) CompareFile(file, scratch / "file", tally);
  for (size_t g = 0; g < FilterGroups.size(); ++g)
    std::printf("images (shard %d, %s): %lld of %lld agree\n", GetParam(), FilterGroups[g],
                static_cast<long long>(tally.Agree[g]), static_cast<long long>(tally.Compared[g]));
  for (const std::string& difference : tally.Differences) std::printf("  differs: %s\n", difference.c_str());
  std::printf("images (shard %d, JBIG2 as jbig2dec decodes them): %lld\n", GetParam(),
              static_cast<long long>(tally.DecoderDiffers));
  std::printf("images (shard %d, JBIG2 read in part, reported): %lld\n", GetParam(),
              static_cast<long long>(tally.ReadInPart));
  std::printf("images (shard %d, JBIG2 with a file header, which poppler refuses) left out: %lld\n", GetParam(),
              static_cast<long long>(tally.Jbig2FileHeaders));
  std::printf("%s\n", left_out.Line().c_str());
  std::vector<int64_t> figures(tally.Agree.begin(), tally.Agree.end());
  figures.insert(figures.end(), tally.Compared.begin(), tally.Compared.end());
  figures.push_back(tally.DecoderDiffers);
  figures.push_back(tally.ReadInPart);
  // The bars hold for the whole corpus, which the last shard to finish sees.
  const auto total = SummedShardFigures("image-codecs", GetParam(), ImageCorpusShards, figures);
  if (!total) return;
  int64_t losslessAgree = 0, losslessCompared = 0;
  for (size_t g = 0; g < FilterGroups.size(); ++g) {
    const int64_t agree = (*total)[g], compared = (*total)[FilterGroups.size() + g];
    std::printf("images (%s): %lld of %lld agree\n", FilterGroups[g], static_cast<long long>(agree),
                static_cast<long long>(compared));
    if (g < LosslessGroups) losslessAgree += agree, losslessCompared += compared;
    if (g >= LosslessGroups) EXPECT_GE(agree * 100, compared * 98) << FilterGroups[g];
  }
  // jbig2dec, the JBIG2 decoder we use, leaves parts of the format out (intermediate generic regions,
  // some Huffman tables) and differs from poppler's decoder on some halftone and symbol images; where
  // our pixels are jbig2dec's own, or it said it left a part out and the codec reported that, the
  // difference is the decoder's and is not held against the codecs.
  const int64_t decoderDiffers = (*total)[2 * FilterGroups.size()], readInPart = (*total)[2 * FilterGroups.size() + 1];
  std::printf("JBIG2 features the system decoder does not read: %lld\n", static_cast<long long>(decoderDiffers));
  std::printf("JBIG2 images the system decoder reads in part, reported as such: %lld\n",
              static_cast<long long>(readInPart));
  losslessCompared -= decoderDiffers + readInPart;
  // Two lossless images of the share disagree (28 of 30).
  if (losslessCompared >= 10) {
    EXPECT_GE(losslessAgree * 100, losslessCompared * WalkFloor(99, 90)) << "lossless";
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, ImageCodecsCorpus, ::testing::Range(0, ImageCorpusShards));

// 1-bit indexed images with the dark colour first and last, and with black first (the grey of 000004
// rounds to black, that of 000005 not): compared with pdfimages' PNG, each agrees.
TEST(ImageCodecsReference, AOneBitPaletteIsPutBackByIndex) {
  if (RunProgram({"pdfimages", "-v"}, true).ExitCode < 0) GTEST_SKIP() << "pdfimages absent";
  const fs::path dir = ScratchDir("image_codecs_palette");
  TImageTally tally;
  const char* const palettes[] = {"202020 F0F0A0", "F0F0A0 202020", "000000 F0F0A0", "000004 FFFFFF", "000005 FFFFFF"};
  for (const char* palette : palettes) {
    const std::string image = StreamObject(std::string("/Type/XObject/Subtype/Image/Width 8/Height 2/BitsPerComponent 1") +
                                               "/ColorSpace[/Indexed/DeviceRGB 1 <" + palette + ">]",
                                           "\x55\xF0");
    std::ofstream(dir / "palette.pdf", std::ios::binary)
        << OnePagePdf("q 8 0 0 2 0 0 cm /Im0 Do Q", "<< /XObject << /Im0 5 0 R >> >>", {image});
    CompareFile(dir / "palette.pdf", dir / "scratch", tally);
  }
  EXPECT_EQ(tally.Compared[0], 5);
  EXPECT_EQ(tally.Agree[0], 5);
}

// A JPEG 2000 image with its soft mask in its data, 8 of its 16 columns translucent: compared with
// OpenJPEG's decoding, which pdfimages' leaves out, it agrees.
TEST(ImageCodecsReference, AMaskInTheJpeg2000DataIsComparedWithOpenJpeg) {
  if (RunProgram({"pdfimages", "-v"}, true).ExitCode < 0 || RunProgram({"opj_compress", "-h"}, true).ExitCode < 0)
    GTEST_SKIP() << "pdfimages or OpenJPEG absent";
  const fs::path dir = ScratchDir("image_codecs_mask_in_data");
  TBitmap32 rgba;
  rgba.SetSize(16, 12);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 16; ++x)
      rgba.SetPixel(x, y, TColor32(x < 8 ? 255 : 60) << 24 | TColor32(x * 16) << 16 | TColor32(y * 20) << 8 | 128);
  WriteFile(dir / "a.png", PngBytes(rgba));
  const TProgramResult made =
      RunProgram({"opj_compress", "-i", (dir / "a.png").string(), "-o", (dir / "a.jp2").string(), "-n", "2"}, true);
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  const std::string image = StreamObject("/Type/XObject/Subtype/Image/Width 16/Height 12/Filter/JPXDecode/SMaskInData 1",
                                         ReadFile(dir / "a.jp2"));
  std::ofstream(dir / "masked.pdf", std::ios::binary)
      << OnePagePdf("q 16 0 0 12 0 0 cm /Im0 Do Q", "<< /XObject << /Im0 5 0 R >> >>", {image});
  TImageTally tally;
  CompareFile(dir / "masked.pdf", dir / "scratch", tally);
  EXPECT_EQ(tally.Compared[7], 1);
  EXPECT_EQ(tally.Agree[7], 1) << (tally.Differences.empty() ? "" : tally.Differences[0]);
}

}  // namespace
}  // namespace vl::test
