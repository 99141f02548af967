// Real pictures from the corpus PDFs (drawn out with pdfimages, with BMP, GIF and TIFF copies made by
// ImageMagick) typed as `file` types them, stored through the workbook path, checked against md5sum,
// read back, and converted ones checked with pngcheck and compare.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "TestSupport.h"
#include "UEscherDwgRecords.h"
#include "UImageUtils.h"
#include "UXlsBlipStore.h"
#include "WbMessages.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::test;
namespace fs = std::filesystem;

namespace {

// At most 200 pictures are taken. Of these, up to 30 get two BMP copies and the first 10 of them
// also a GIF and a TIFF copy, so a run handles no more than 200 + 60 + 20 = 280 files.
constexpr size_t kPictures = 200, kBitmaps = 30, kOthers = 10;
// Scanned pages are left out: they add time, not cases.
constexpr uintmax_t kLargestPicture = 1 << 20, kLargestCopied = 200 << 10;

// A file that cannot be opened gives empty bytes and no error, so the caller checks that it exists
// first.
TBytes ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& file, const TBytes& bytes) {
  // The temporary stream is closed at the end of the statement, so a program started next sees the
  // whole file.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Kinds without a case, such as Unrecognised, map to the type that file gives to data it does not
// know.
std::string MimeOf(TXlsImgType kind) {
  switch (kind) {
    case TXlsImgType::Jpeg: return "image/jpeg";
    case TXlsImgType::Png: return "image/png";
    case TXlsImgType::Bmp: return "image/bmp";
    case TXlsImgType::Gif: return "image/gif";
    case TXlsImgType::Tiff: return "image/tiff";
    default: return "application/octet-stream";
  }
}

// About kPictures JPEG and PNG files from a fixed sample of the corpus, small ones left out.
std::vector<fs::path> CorpusPictures(const fs::path& dir) {
  std::vector<fs::path> pictures;
  const std::vector<fs::path> pdfs = CorpusPdfFiles();
  for (size_t i = 0; i < pdfs.size() && pictures.size() < kPictures; ++i) {
    const fs::path prefix = dir / ("p" + std::to_string(i));
    // PDFs above 8 MiB are passed over to keep the run short.
    if (fs::file_size(pdfs[i]) > (8 << 20)) continue;
    // The option -l 1 stops after the first page, and -all writes pictures in their own format, so
    // JPEG data is not encoded again.
    RunProgram({"pdfimages", "-all", "-l", "1", pdfs[i].string(), prefix.string()});
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      const std::string ext = entry.path().extension().string();
      // The directory also holds the pictures of earlier PDFs. The dash belongs to the match:
      // without it, prefix p1 would also take the files of p10.
      if (name.rfind(prefix.filename().string() + "-", 0) != 0) continue;
      const uintmax_t size = fs::file_size(entry.path());
      // The limit is tested here as well as in the outer loop, because one PDF can yield many
      // pictures; those not kept are deleted.
      if ((ext == ".jpg" || ext == ".png") && size > 100 && size <= kLargestPicture && pictures.size() < kPictures)
        pictures.push_back(entry.path());
      else
        fs::remove(entry.path());
    }
  }
  // Directory order is unspecified; sorting fixes which pictures get copies and the order in which
  // they enter the store.
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

// BMP copies of 24 and 32 bits, and GIF and TIFF copies, made by ImageMagick.
std::vector<fs::path> Copies(const std::vector<fs::path>& pictures, const fs::path& dir) {
  std::vector<fs::path> copies;
  size_t made = 0;
  for (size_t p = 0; p < pictures.size() && made < kBitmaps; ++p) {
    if (fs::file_size(pictures[p]) > kLargestCopied) continue;
    // Counts the pictures that passed the size limit, so copy names run without gaps and the
    // limits apply to pictures used, not pictures looked at.
    const size_t i = made++;
    const std::string base = (dir / ("copy" + std::to_string(i))).string();
    // The BMP3 prefix and the missing alpha channel give a 24-bit file with the old header; the
    // next call forces an alpha channel and the version 4 header for 32 bits.
    RunProgram({"convert", pictures[p].string(), "-alpha", "off", "-type", "TrueColor", "BMP3:" + base + "-24.bmp"});
    RunProgram({"convert", pictures[p].string(), "-alpha", "set", "-define", "bmp:format=bmp4", base + "-32.bmp"});
    // Names are listed whether or not convert succeeded; the test passes over files that are
    // absent or empty.
    copies.push_back(base + "-24.bmp");
    copies.push_back(base + "-32.bmp");
    if (i < kOthers) {
      RunProgram({"convert", pictures[p].string(), base + ".gif"});
      RunProgram({"convert", pictures[p].string(), base + ".tif"});
      copies.push_back(base + ".gif");
      copies.push_back(base + ".tif");
    }
  }
  return copies;
}

bool PixelsEqual(const fs::path& a, const fs::path& b) {
  // The AE metric is the number of differing pixels. Both a zero exit code and a count of 0 are
  // asked for, so a failed comparison does not pass as equality.
  const TProgramResult result = RunProgram({"compare", "-metric", "AE", a.string(), b.string(), "null:"}, true);
  return result.ExitCode == 0 && Trimmed(result.Output) == "0";
}

TEST(BlipStoreCorpus, PicturesAreTypedStoredAndReadBack) {
  const test::TTimedOutFiles left_out;
  if (CorpusDir().empty()) GTEST_SKIP() << "corpus absent";
  const fs::path dir = ScratchDir("xls_blip_corpus");
  std::vector<fs::path> files = CorpusPictures(dir);
  if (files.empty()) GTEST_SKIP() << "no JPEG or PNG picture of a first page in this corpus";
  const std::vector<fs::path> copies = Copies(files, dir);
  files.insert(files.end(), copies.begin(), copies.end());

  TEscherDwgGroupCache group;
  // One store takes all the files, so a picture that occurs in several PDFs meets its earlier
  // entry. The group is declared first and therefore outlives the store that was given its
  // address.
  TEscherBStoreRecord store(TEscherRecordHeader::Create(0x0F, TEscherBStoreRecord::Type, 0), nullptr, nullptr, &group);
  size_t agree = 0, total = 0;
  for (const fs::path& file : files) {
    if (!fs::exists(file) || fs::file_size(file) == 0) continue;  // ImageMagick made no copy
    ++total;
    const std::string name = file.filename().string();
    TBytes data = ReadFile(file);
    TXlsImgType kind = TImageUtils::GetImageType(data);
    std::string mime = Trimmed(RunProgram({"file", "--mime-type", "-b", file.string()}).Output);
    // Releases of file differ in the name they use for BMP.
    if (mime == "image/x-ms-bmp") mime = "image/bmp";
    bool ok = mime == MimeOf(kind);
    EXPECT_EQ(mime, MimeOf(kind)) << name;

    // CheckImgValid may change both data and kind when it converts, so the kind found in the file
    // is kept for the later decisions.
    const TXlsImgType original = kind;
    const int32_t before = store.Get_Count();
    // Pictures that no reader takes are refused without an entry: unknown kinds, and GIF and TIFF
    // pictures that ImageMagick cannot read either.
    const bool decodable = original != TXlsImgType::Unrecognised &&
                           ((original != TXlsImgType::Gif && original != TXlsImgType::Tiff) ||
                            RunProgram({"identify", file.string()}).ExitCode == 0);
    if (!decodable) {
      bool raised = false;
      try {
        TImageUtils::CheckImgValid(data, kind, false);
      } catch (const EDudiDurCoreException& e) {
        raised = e.ErrorCode == WbErr::feInvalidImage;
      }
      EXPECT_TRUE(raised) << name;
      EXPECT_EQ(store.Get_Count(), before) << name;
      // Adds 1 when the typing and the refusal are both right, and 0 otherwise.
      agree += ok && raised && store.Get_Count() == before;
      continue;
    }
    try {
      TImageUtils::CheckImgValid(data, kind, false);
    } catch (const Exception& e) {
      ADD_FAILURE() << name << ": " << StringToUTF8(e.Message());
      continue;
    }
    // For a picture already stored this is the existing entry, whose digest must match just the
    // same.
    TEscherBSERecord* entry = store.AddEntry(EscherGraphToBSE::Convert(data, kind, &group, nullptr));
    const fs::path stored = dir / (name + ".stored");
    // The bytes are written after CheckImgValid, so for a converted picture md5sum sees the PNG
    // data that was stored, not the source file.
    WriteFile(stored, data);
    const std::string md5 = RunProgram({"md5sum", stored.string()}).Output.substr(0, 32);
    std::string id;
    // Bytes 2 to 17 of the entry are the 16-byte MD5 digest, which makes the 32 hex digits that
    // md5sum prints first.
    for (size_t i = 2; i < 18; ++i) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", entry->Data[i]);
      id += hex;
    }
    ok = ok && id == md5;
    EXPECT_EQ(id, md5) << name;

    TMemoryStream back;
    TXlsImgType back_kind = TXlsImgType::Unrecognised;
    entry->SaveGraphicToStream(&back, back_kind);
    // BMP, GIF and TIFF pictures are stored as PNG pictures of their pixels.
    if (original == TXlsImgType::Bmp || original == TXlsImgType::Gif || original == TXlsImgType::Tiff) {
      const fs::path png = dir / (name + ".png");
      WriteFile(png, TBytes(back.Data().begin(), back.Data().end()));
      // pngcheck tests the structure of the file and compare its pixels; a well-formed PNG could
      // still show the wrong picture.
      const bool valid = RunProgram({"pngcheck", png.string()}).ExitCode == 0;
      const bool same = PixelsEqual(file, png);
      EXPECT_TRUE(valid) << name;
      EXPECT_TRUE(same) << name;
      ok = ok && valid && same && back_kind == TXlsImgType::Png;
    } else {
      // JPEG and PNG pictures must come back byte for byte.
      const bool same = back.Data() == std::string(data.begin(), data.end());
      EXPECT_TRUE(same) << name;
      ok = ok && same;
    }
    const int32_t count = store.Get_Count();
    // Adding the same bytes again must find the first entry, so the count stays as it was.
    store.AddEntry(EscherGraphToBSE::Convert(data, kind, &group, nullptr));
    EXPECT_EQ(store.Get_Count(), count) << name;
    agree += ok && store.Get_Count() == count;
  }
  std::printf("pictures: %zu of %zu agree\n%s\n", agree, total, left_out.Line().c_str());
  EXPECT_EQ(agree, total);
}

}  // namespace
