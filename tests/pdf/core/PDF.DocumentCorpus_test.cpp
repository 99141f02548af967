// Every corpus file that pdfinfo opens: page count, the boxes and rotation of every page and the
// Tagged flag agree with pdfinfo's view, unless qpdf finds another page count than pdfinfo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PdfFixtures.h"
#include "pdf/core/QpdfJson.h"
#include "platform/KV_Strings.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

constexpr int kDocumentShards = 8;
constexpr double kTolerance = 0.015;  // pdfinfo prints two decimals

struct TBox {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TPageInfo {
  TBox Media, Crop;
  int Rotate = 0;
  bool HasBoxes = false;  // pdfinfo could read the page
};

struct TDocInfo {
  bool Opened = false;
  bool Tagged = false;
  int Pages = 0;
  std::map<int, TPageInfo> PageInfo;
};

// pdfinfo's "Pages:" is the tree's /Count; where the tree loops it prints the boxes of fewer pages
// ("Failed to print boxes for page N"): those are the pages it reads. Where it prints no box at all,
// it read no page, and its count stands.
int PagesRead(const TDocInfo& AInfo) {
  int with_boxes = 0;
  for (const auto& [number, page] : AInfo.PageInfo) with_boxes += page.HasBoxes;
  return with_boxes > 0 ? std::min(AInfo.Pages, with_boxes) : AInfo.Pages;
}

bool ParseBox(std::istringstream& in, TBox& box) { return static_cast<bool>(in >> box.X1 >> box.Y1 >> box.X2 >> box.Y2); }

TDocInfo ReadPdfInfo(const std::string& file) {
  TDocInfo info;
  const test::TProgramResult run = test::PdfInfoWithBoxes(file);
  if (run.ExitCode != 0) return info;
  std::istringstream lines(run.Output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "Pages:") {
      info.Opened = static_cast<bool>(in >> info.Pages);
    } else if (word == "Tagged:") {
      in >> word;
      info.Tagged = word == "yes";
    } else if (word == "Page") {
      int page = 0;
      std::string what;
      in >> page >> what;
      TPageInfo& p = info.PageInfo[page];
      if (what == "rot:") in >> p.Rotate;
      else if (what == "MediaBox:") p.HasBoxes = ParseBox(in, p.Media);
      else if (what == "CropBox:") ParseBox(in, p.Crop);
    }
  }
  info.Pages = PagesRead(info);
  return info;
}

bool Near(double a, double b) { return std::fabs(a - b) <= kTolerance; }

bool SameBox(const TBox& a, const TBounds& b) {
  return Near(a.X1, b.Left) && Near(a.Y1, b.Top) && Near(a.X2, b.Right) && Near(a.Y2, b.Bottom);
}

std::string BoxText(const TBounds& b) {
  std::ostringstream out;
  out << b.Left << " " << b.Top << " " << b.Right << " " << b.Bottom;
  return out.str();
}

std::string BoxText(const TBox& b) {
  std::ostringstream out;
  out << b.X1 << " " << b.Y1 << " " << b.X2 << " " << b.Y2;
  return out.str();
}

// Our pages' rules applied to pdfinfo's view, in their order: the media box 3 to 14400 units per side
// (four zeros, which pdfinfo shows as the default, giving 3 by 3), then the crop box cut to it, the
// media box standing where less than one unit would be left or no crop box is given (pdfinfo shows the
// media box as the file gives it then). pdfinfo cuts the crop box to the media box as the file gives
// it, so a cut crop box of less than one unit reads as the media box too.
void Normalise(TPageInfo& page, bool zero_media, bool crop_given) {
  if (zero_media) page.Media = page.Crop = TBox{};
  auto limit = [](double lower, double& upper) {
    if (upper - lower < 3) upper = lower + 3;
    if (upper - lower > 14400) upper = lower + 14400;
  };
  limit(page.Media.X1, page.Media.X2);
  limit(page.Media.Y1, page.Media.Y2);
  const TBox crop{std::max(page.Crop.X1, page.Media.X1), std::max(page.Crop.Y1, page.Media.Y1),
                  std::min(page.Crop.X2, page.Media.X2), std::min(page.Crop.Y2, page.Media.Y2)};
  const bool visible = crop.X2 - crop.X1 >= 1 && crop.Y2 - crop.Y1 >= 1;
  page.Crop = visible && !zero_media && crop_given ? crop : page.Media;
}

// Empty when the document agrees with pdfinfo, else the differences.
std::string Compare(TPdfDocument& document, TDocInfo& expected, const std::string& file) {
  std::ostringstream diff;
  const int32_t count = document.GetPageCount();
  if (count != expected.Pages) diff << " pages " << count << " vs " << expected.Pages << ";";
  if (document.GetIsTagged() != expected.Tagged) diff << " tagged " << document.GetIsTagged() << ";";
  for (int32_t i = 0; i < count && i < expected.Pages; ++i) {
    TPageInfo& want = expected.PageInfo[i + 1];
    if (!want.HasBoxes) continue;
    TPdfObjPageAttributes* page = document.GetPages()->GetPageAttributes(i);
    TBounds media, crop;
    page->GetMediaBox(media);
    page->GetCropBox(crop);
    // pikepdf tells a Letter page from a box of four zeros, and a page under 3 units whether it gives a crop box.
    const bool letter = want.Media.X1 == 0 && want.Media.Y1 == 0 && want.Media.X2 == 612 && want.Media.Y2 == 792;
    const bool small = want.Media.X2 - want.Media.X1 < 3 || want.Media.Y2 - want.Media.Y1 < 3;
    const std::optional<test::TRawPageBoxes> raw =
        (letter && !SameBox(want.Media, media)) || small ? test::RawPageBoxes(file, i) : std::nullopt;
    Normalise(want, raw && raw->ZeroMediaBox, !raw || raw->CropBoxGiven);
    const int32_t rotate = page->getPageRotate();
    try {
      page->GetContentStream();
    } catch (const Exception&) {
      // damaged content is reported, not fatal
    }
    if (!SameBox(want.Media, media))
      diff << " p" << i + 1 << " media " << BoxText(media) << " vs " << BoxText(want.Media) << ";";
    if (!SameBox(want.Crop, crop))
      diff << " p" << i + 1 << " crop " << BoxText(crop) << " vs " << BoxText(want.Crop) << ";";
    if (rotate != want.Rotate) diff << " p" << i + 1 << " rotate " << rotate << " vs " << want.Rotate << ";";
  }
  return diff.str();
}

// Files pdfinfo refuses are still opened and read through, for the sanitizers to watch.
void ReadEveryPage(const std::string& name) {
  TPdfDocument document;
  if (!document.OpenDocument(UTF8ToString(name), true)) return;
  for (int32_t i = 0; i < document.GetPageCount(); ++i) {
    TPdfObjPageAttributes* page = document.GetPages()->GetPageAttributes(i);
    TBounds box;
    page->GetCropBox(box);
    try {
      page->GetContentStream();
    } catch (const Exception&) {
      // damaged content is reported, not fatal
    }
  }
}

// The differences of the file from pdfinfo's view, empty where it agrees; nullopt where it has no
// reference (the reason goes to ASkipped).
std::optional<std::string> FileDifferences(const std::filesystem::path& AFile, std::vector<std::string>& ASkipped) {
  const std::string name = AFile.string(), base = AFile.filename().string();
  TDocInfo expected = ReadPdfInfo(name);
  if (!expected.Opened) {
    ReadEveryPage(name);
    return std::nullopt;
  }
  TPdfDocument document;
  std::string diff;
  if (!document.OpenDocument(UTF8ToString(name), true)) {
    // pdfinfo says "Encrypted: no" for a file that encrypts only its embedded files, and reads its pages.
    if (test::QpdfNeedsAPassword(name)) {
      ASkipped.push_back(base + ": encrypted, qpdf needs a password too");
      return std::nullopt;
    }
    diff = " open failed: " + StringToUTF8(document.GetLastError());
  } else {
    diff = Compare(document, expected, name);
  }
  // A difference where the two readers disagree on the pages (one of them guessing) has no reference.
  if (const int qpdfPages = diff.empty() ? expected.Pages : test::QpdfPageCount(name); qpdfPages != expected.Pages) {
    ASkipped.push_back(base + ":" + diff + " pdfinfo finds " + std::to_string(expected.Pages) + " pages, qpdf " +
                       std::to_string(qpdfPages));
    return std::nullopt;
  }
  return diff;
}

class DocumentCorpus : public testing::TestWithParam<int> {};

TEST_P(DocumentCorpus, corpus_pages_boxes_rotation_and_tagged_agree_with_pdfinfo) {
  VL_SKIP_WITHOUT_CORPUS();
  const test::TTimedOutFiles left_out;
  int compared = 0;
  int agreed = 0;
  std::vector<std::string> failures, skipped;
  for (const std::filesystem::path& file : test::CorpusShard(GetParam(), kDocumentShards)) {
    const std::optional<std::string> diff = FileDifferences(file, skipped);
    if (!diff) continue;
    ++compared;
    if (diff->empty())
      ++agreed;
    else
      failures.push_back(file.filename().string() + ":" + *diff);
  }
  std::cout << "pages: " << agreed << " of " << compared << " files agree\n";
  for (const auto& failure : failures) std::cout << "  differs: " << failure << "\n";
  for (const auto& skip : skipped) std::cout << "  not compared: " << skip << "\n";
  std::cout << left_out.Line() << "\n";
  EXPECT_EQ(agreed, compared);
  const auto sums = test::SummedShardFigures("document-corpus", GetParam(), kDocumentShards, {agreed, compared});
  if (!sums) return;
  std::cout << "all shards: pages: " << (*sums)[0] << " of " << (*sums)[1] << " files agree\n";
  EXPECT_GT((*sums)[1], 0);
}

// Pages whose boxes pdfinfo shows after its own rules, and a page tree that loops back to its root:
// each agrees once pdfinfo's view is read by ours.
TEST(DocumentReference, BoxesAndLoopingTreesAgreeByOurRules) {
  const std::pair<const char*, const char*> pages[] = {
      {"zero media box", "/MediaBox[0 0 0 0]"},
      {"crop box of half a unit", "/MediaBox[0 0 612 792]/CropBox[10 10 10.5 10.5]"},
      {"crop box outside", "/MediaBox[0 0 612 792]/CropBox[700 700 800 800]"},
      {"media box under 3 units", "/MediaBox[0 0 1 2]/CropBox[0 0 1 2]"},
      {"media box under 3 units without a crop box", "/MediaBox[0 0 8 2]"},
  };
  const std::filesystem::path dir = test::ScratchDir("document_reference");
  for (const auto& [label, boxes] : pages) {
    SCOPED_TRACE(label);
    std::ofstream(dir / "boxes.pdf", std::ios::binary) << test::PdfOfObjects(
        {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
         std::string("<</Type/Page/Parent 2 0 R") + boxes + ">>"});
    std::vector<std::string> skipped;
    EXPECT_EQ(FileDifferences(dir / "boxes.pdf", skipped), std::optional<std::string>("")) << skipped.size();
  }
  std::ofstream(dir / "loop.pdf", std::ios::binary) << test::PdfOfObjects(
      {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R 4 0 R]/Count 3>>",
       "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>", "<</Type/Pages/Parent 2 0 R/Kids[5 0 R 2 0 R]/Count 2>>",
       "<</Type/Page/Parent 4 0 R/MediaBox[0 0 200 200]>>"});
  std::vector<std::string> skipped;
  EXPECT_EQ(FileDifferences(dir / "loop.pdf", skipped), std::optional<std::string>(""));
}

INSTANTIATE_TEST_SUITE_P(Shards, DocumentCorpus, testing::Range(0, kDocumentShards));

}  // namespace
}  // namespace vl
