// The embedded-image export of the corpus files with images through the program, against pdfimages:
// per page as many images as its image and stencil rows, each equal to pdfimages' PNG of it. JBIG2
// and JPEG 2000 images, those whose bytes pdfimages could not extract and those under a larger soft
// mask are counted apart, without a bar; files that forbid copying and the images of annotations are
// left out, as the export leaves them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <map>
#include <sstream>

#include "TestSupport.h"
#include "VisibleText.h"
#include "raster/Bitmap32ImageConv.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr int EmbeddedImageShards = 4;
constexpr int EmbeddedImagePages = 10;

struct TListedImage {
  int Page = 0;
  int Number = 0;  // of pdfimages' file
  std::string Type, Encoding;
  int Width = 0, Height = 0;
  bool Extracted = true;  // pdfimages reports no bytes for inline images of type 3 glyphs it cannot read
};

// The rows of pdfimages -list.
std::vector<TListedImage> ListedImages(const fs::path& AFile) {
  std::vector<TListedImage> rows;
  std::istringstream lines(RunReferenceTool({"pdfimages", "-list", AFile.string()}, AFile).Output);
  std::string line;
  for (int n = 0; std::getline(lines, line); ++n) {
    if (n < 2) continue;
    std::istringstream fields(line);
    TListedImage row;
    std::string color, comp, bpc;
    if (!(fields >> row.Page >> row.Number >> row.Type >> row.Width >> row.Height >> color >> comp >> bpc >> row.Encoding))
      continue;
    row.Extracted = line.find(" 0B ") == std::string::npos;
    rows.push_back(row);
  }
  return rows;
}

// The samples of every image filter, and the walk's share of the pdf.js files with images.
std::vector<fs::path> FilesWithImages() {
  std::vector<fs::path> samples, others;
  for (const fs::path& file : CorpusPdfFiles()) {
    const std::string name = file.filename().string(), folder = file.parent_path().filename().string();
    const bool sample = folder == "py-pdf-sample-files" &&
                        (name.rfind("003-", 0) == 0 || name.rfind("007-", 0) == 0 || name.rfind("018-", 0) == 0 ||
                         name.rfind("019-", 0) == 0 || name.rfind("023-", 0) == 0);
    if (sample) samples.push_back(file);
    if (folder == "pdfjs" && !ListedImages(file).empty()) others.push_back(file);
  }
  for (const fs::path& file : WalkShare(others)) samples.push_back(file);
  return samples;
}

struct TImageFigures {
  int64_t Pages = 0, PagesAgreeing = 0, Images = 0, ImagesAgreeing = 0, Apart = 0, ApartAgreeing = 0;
};

std::unique_ptr<TBitmap32> LoadPng(const fs::path& AFile) {
  auto bitmap = std::make_unique<TBitmap32>();
  try {
    if (!TBitmap32ImageConv().LoadFromFile(UTF8ToString(AFile.string()), *bitmap)) bitmap->SetSize(0, 0);
  } catch (const std::exception&) {
    bitmap->SetSize(0, 0);
  }
  return bitmap;
}

// The renderer hands images below 16 pixels on a side to the devices five times enlarged.
std::unique_ptr<TBitmap32> EnlargedAsRendered(std::unique_ptr<TBitmap32> ABitmap) {
  if (ABitmap->Empty() || (ABitmap->GetWidth() >= 16 && ABitmap->GetHeight() >= 16)) return ABitmap;
  auto enlarged = std::make_unique<TBitmap32>();
  enlarged->SetSize(ABitmap->GetWidth() * 5, ABitmap->GetHeight() * 5);
  for (int32_t y = 0; y < enlarged->GetHeight(); ++y)
    for (int32_t x = 0; x < enlarged->GetWidth(); ++x) enlarged->SetPixel(x, y, ABitmap->GetPixel(x / 5, y / 5));
  return enlarged;
}

// pdfimages' picture as the export trims it: to the pixels its soft mask leaves visible or its
// explicit mask paints (black), or, for a stencil, to its pixels of the painted colour: pdfimages
// writes a stencil's samples, which its /Decode may invert.
std::unique_ptr<TBitmap32> TrimmedReference(const fs::path& AImage, const fs::path* AMask, bool ASoftMask, bool AStencil,
                                            bool APaintedWhite = false) {
  std::unique_ptr<TBitmap32> image = EnlargedAsRendered(LoadPng(AImage));
  if (AMask || AStencil) {
    std::unique_ptr<TBitmap32> mask = AMask ? EnlargedAsRendered(LoadPng(*AMask)) : nullptr;
    if (mask && (mask->GetWidth() != image->GetWidth() || mask->GetHeight() != image->GetHeight())) return image;
    auto painted = [](TColor32 c) -> uint8_t { return Intensity(c) < 128 ? 255 : 0; };
    auto stencil = [&](TColor32 c) -> uint8_t { return painted(c) ^ (APaintedWhite ? 255 : 0); };
    for (int32_t y = 0; y < image->GetHeight(); ++y)
      for (int32_t x = 0; x < image->GetWidth(); ++x) {
        const TColor32 c = image->GetPixel(x, y);
        const uint8_t alpha = !mask    ? stencil(c)
                              : ASoftMask ? static_cast<uint8_t>(mask->GetPixel(x, y) >> 16)
                                          : painted(mask->GetPixel(x, y));
        image->SetPixel(x, y, (c & 0x00FFFFFFu) | TColor32{alpha} << 24);
      }
    TRect border;
    if (GetTransparentImageBorder(*image, border) == 1) CutBitmap(*image, border);
  }
  return image;
}

// Colours for pictures, the visible pixels for stencils; a PSNR of 40 dB for JPEG pictures.
bool AgreesAsStored(TBitmap32& AOurs, TBitmap32& AReference, bool AStencil, bool ALossy) {
  if (AOurs.Empty() || AOurs.GetWidth() != AReference.GetWidth() || AOurs.GetHeight() != AReference.GetHeight())
    return false;
  double squares = 0;
  const size_t n = static_cast<size_t>(AOurs.GetWidth()) * static_cast<size_t>(AOurs.GetHeight());
  for (size_t i = 0; i < n; ++i) {
    const TColor32 a = AOurs.GetBits()[i], b = AReference.GetBits()[i];
    if (AStencil) {
      if ((a >> 24 != 0) != (b >> 24 != 0)) return false;
      continue;
    }
    for (int shift : {0, 8, 16}) {
      const double d = double((a >> shift) & 0xFF) - double((b >> shift) & 0xFF);
      if (d != 0 && !ALossy) return false;
      squares += d * d;
    }
  }
  const double mse = squares / (3.0 * double(n));
  return !ALossy || mse == 0 || 10 * std::log10(255.0 * 255.0 / mse) >= 40;
}

// The renderer hands the devices an image turned and flipped as the page draws it: any of the eight
// orientations of pdfimages' picture.
bool Agrees(TBitmap32& AOurs, TBitmap32& AReference, bool AStencil, bool ALossy) {
  const int32_t w = AReference.GetWidth(), h = AReference.GetHeight();
  if (!(AOurs.GetWidth() == w && AOurs.GetHeight() == h) && !(AOurs.GetWidth() == h && AOurs.GetHeight() == w))
    return false;
  TBitmap32 turned;
  turned.Assign(AReference);
  for (int quarter = 0; quarter < 4; ++quarter) {
    for (int flip = 0; flip < 2; ++flip) {
      if (AgreesAsStored(AOurs, turned, AStencil, ALossy)) return true;
      turned.FlipHorz();
    }
    TBitmap32 next;
    turned.Rotate90(&next);
    turned.Assign(next);
  }
  return false;
}

void CompareFile(const fs::path& AFile, const fs::path& AOut, TImageFigures& AFigures) {
  if (ForbidsCopying(AFile)) return;
  fs::remove_all(AOut);
  fs::create_directories(AOut / "reference");
  RunProgram({VELLICOR_PROGRAM, "--export", "--format", "image", "--image-format", "png", "--pages",
              "1-" + std::to_string(EmbeddedImagePages), "--quiet", "-o", AOut.string(), AFile.string()},
             false, "/dev/null");
  // The export leaves the annotations' appearances to the pictures of the pages, where pdfimages lists
  // their images with the page's.
  const fs::path source = WithoutLeftOutAnnotations(AFile, AOut / "reference", TAnnotationText::None);
  RunProgram({"pdfimages", "-png", "-l", std::to_string(EmbeddedImagePages), source.string(), (AOut / "reference" / "r").string()});
  std::map<int, std::vector<TListedImage>> byPage;
  const std::vector<TListedImage> listed = ListedImages(source);
  for (const TListedImage& row : listed)
    if ((row.Type == "image" || row.Type == "stencil") && row.Page <= EmbeddedImagePages) byPage[row.Page].push_back(row);
  auto file = [&](int ANumber) {
    char name[32];
    std::snprintf(name, sizeof name, "r-%03d.png", ANumber);
    return AOut / "reference" / name;
  };
  std::string stem = AFile.filename().string();
  if (const size_t pdf = stem.find(".pdf"); pdf != std::string::npos) stem.erase(pdf, 4);
  for (const auto& [page, rows] : byPage) {
    std::vector<fs::path> ours;
    for (size_t n = 1;; ++n) {
      const fs::path file = AOut / (stem + " Seite_" + std::to_string(page) + "_Bild_" + std::to_string(n) + ".png");
      if (!fs::exists(file)) break;
      ours.push_back(file);
    }
    ++AFigures.Pages;
    AFigures.PagesAgreeing += ours.size() == rows.size();
    std::vector<std::unique_ptr<TBitmap32>> bitmaps;
    for (const fs::path& f : ours) bitmaps.push_back(LoadPng(f));
    std::vector<bool> used(ours.size(), false);
    for (const TListedImage& row : rows) {
      const std::string next = static_cast<size_t>(row.Number + 1) < listed.size() ? listed[row.Number + 1].Type : "";
      const bool masked = next == "smask" || next == "mask";
      const fs::path mask = file(row.Number + 1);
      const bool stencil = row.Type == "stencil";
      std::unique_ptr<TBitmap32> reference =
          TrimmedReference(file(row.Number), masked ? &mask : nullptr, next == "smask", stencil);
      std::unique_ptr<TBitmap32> inverted =
          stencil ? TrimmedReference(file(row.Number), nullptr, false, true, true) : nullptr;
      bool agrees = false;
      for (size_t i = 0; i < bitmaps.size() && !agrees; ++i) {
        if (used[i]) continue;
        agrees = Agrees(*bitmaps[i], *reference, stencil, row.Encoding == "jpeg") ||
                 (inverted && Agrees(*bitmaps[i], *inverted, true, false));
        used[i] = agrees;
      }
      // The export draws an image under a larger soft mask at the mask's size, where pdfimages keeps the
      // image's: no pixels to compare.
      const bool largerMask = masked && static_cast<size_t>(row.Number + 1) < listed.size() &&
                              listed[row.Number + 1].Width * listed[row.Number + 1].Height > row.Width * row.Height;
      const bool apart = row.Encoding == "jbig2" || row.Encoding == "jpx" || !row.Extracted || largerMask;
      (apart ? AFigures.Apart : AFigures.Images) += 1;
      (apart ? AFigures.ApartAgreeing : AFigures.ImagesAgreeing) += agrees;
      if (!agrees && std::getenv("VELLICOR_RENDER_REPORT"))
        std::printf("  %s page %d image %d (%s %s) disagrees\n", AFile.filename().string().c_str(), page, row.Number,
                    row.Type.c_str(), row.Encoding.c_str());
    }
  }
}

class EmbeddedImagesCorpus : public ::testing::TestWithParam<int> {};

TEST_P(EmbeddedImagesCorpus, corpus_embedded_images_agree_with_pdfimages) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  TImageFigures figures;
  const fs::path out = ScratchDir("embedded_images_corpus_" + std::to_string(GetParam()));
  for (const fs::path& file : BalancedShard(FilesWithImages(), GetParam(), EmbeddedImageShards))
    CompareFile(file, out, figures);
  std::printf("%s\n", left_out.Line().c_str());
  const auto sums = SummedShardFigures("embedded_images_corpus", GetParam(), EmbeddedImageShards,
                                       {figures.Pages, figures.PagesAgreeing, figures.Images, figures.ImagesAgreeing,
                                        figures.Apart, figures.ApartAgreeing});
  if (!sums) return;
  const std::vector<int64_t>& s = *sums;
  std::printf("image pages: %lld of %lld with as many images as pdfimages lists\n", (long long)s[1], (long long)s[0]);
  std::printf("images: %lld of %lld agree; JBIG2, JPEG 2000 and not extracted apart: %lld of %lld\n", (long long)s[3],
              (long long)s[2], (long long)s[5], (long long)s[4]);
  // The page model keeps what a page shows of an image: clipped to its visible part, merged with the
  // strips it was cut into, and five times enlarged below 16 pixels, where pdfimages keeps the stream's
  // pixels; 74 % agreed on the whole corpus when this walk was written, 67 % on the share.
  const int floor = WalkFloor(70, 65);
  EXPECT_GE(s[3] * 100, s[2] * floor) << "fewer than " << floor << " % of the images agree";
}

INSTANTIATE_TEST_SUITE_P(Shards, EmbeddedImagesCorpus, ::testing::Range(0, EmbeddedImageShards));

}  // namespace
}  // namespace vl::test
