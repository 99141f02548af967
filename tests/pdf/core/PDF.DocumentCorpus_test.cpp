// Every corpus file that pdfinfo opens: page count, the boxes and rotation of every page and the
// Tagged flag agree with pdfinfo's view, unless qpdf finds another page count than pdfinfo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.SecurityInterface.h"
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
  bool Encrypted = false;
  bool Tagged = false;
  int Pages = 0;
  std::map<int, TPageInfo> PageInfo;
};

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
    } else if (word == "Encrypted:") {
      in >> word;
      info.Encrypted = word == "yes";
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
  return info;
}

// qpdf's page count, or -1 when it cannot open the file.
int QpdfPageCount(const std::string& file) {
  const test::TProgramResult run = test::RunReferenceTool({"qpdf", "--show-npages", file}, file);
  if (run.ExitCode != 0 && run.ExitCode != 3) return -1;  // 3: succeeded with warnings
  try {
    return std::stoi(run.Output);
  } catch (const std::exception&) {
    return -1;
  }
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

// The page size limits of our pages applied to pdfinfo's view: 3 to 14400 units per side, the
// crop box inside the media box.
void Normalise(TPageInfo& page) {
  auto limit = [](double lower, double& upper) {
    if (upper - lower < 3) upper = lower + 3;
    if (upper - lower > 14400) upper = lower + 14400;
  };
  limit(page.Media.X1, page.Media.X2);
  limit(page.Media.Y1, page.Media.Y2);
  page.Crop.X1 = std::max(page.Crop.X1, page.Media.X1);
  page.Crop.Y1 = std::max(page.Crop.Y1, page.Media.Y1);
  page.Crop.X2 = std::min(page.Crop.X2, page.Media.X2);
  page.Crop.Y2 = std::min(page.Crop.Y2, page.Media.Y2);
}

// Empty when the document agrees with pdfinfo, else the differences.
std::string Compare(TPdfDocument& document, TDocInfo& expected) {
  std::ostringstream diff;
  const int32_t count = document.GetPageCount();
  if (count != expected.Pages) diff << " pages " << count << " vs " << expected.Pages << ";";
  if (document.GetIsTagged() != expected.Tagged) diff << " tagged " << document.GetIsTagged() << ";";
  for (int32_t i = 0; i < count && i < expected.Pages; ++i) {
    TPageInfo& want = expected.PageInfo[i + 1];
    if (!want.HasBoxes) continue;
    Normalise(want);
    TPdfObjPageAttributes* page = document.GetPages()->GetPageAttributes(i);
    TBounds media, crop;
    page->GetMediaBox(media);
    page->GetCropBox(crop);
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

// Encrypted files are compared once a security handler for their filter is registered.
bool LacksSecurityHandler(const TDocInfo& expected, TPdfDocument& document) {
  return expected.Encrypted && !document.GetIsOpen() && !FindSecurityHandlerClass(u"Standard");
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

class DocumentCorpus : public testing::TestWithParam<int> {};

TEST_P(DocumentCorpus, corpus_pages_boxes_rotation_and_tagged_agree_with_pdfinfo) {
  VL_SKIP_WITHOUT_CORPUS();
  const auto files = test::CorpusShard(GetParam(), kDocumentShards);
  int compared = 0;
  int agreed = 0;
  std::vector<std::string> failures, skipped;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string name = files[i].string();
    TDocInfo expected = ReadPdfInfo(name);
    if (!expected.Opened) {
      ReadEveryPage(name);
      continue;
    }
    const std::string base = files[i].filename().string();
    TPdfDocument document;
    std::string diff;
    if (!document.OpenDocument(UTF8ToString(name), true)) {
      if (LacksSecurityHandler(expected, document)) {
        skipped.push_back(base + ": encrypted, no security handler registered");
        continue;
      }
      diff = " open failed: " + StringToUTF8(document.GetLastError());
    } else {
      diff = Compare(document, expected);
    }
    // A difference where the two readers disagree on the pages (one of them guessing) has no reference.
    if (const int qpdfPages = diff.empty() ? expected.Pages : QpdfPageCount(name); qpdfPages != expected.Pages) {
      skipped.push_back(base + ":" + diff + " pdfinfo finds " + std::to_string(expected.Pages) + " pages, qpdf " +
                        std::to_string(qpdfPages));
      continue;
    }
    ++compared;
    if (diff.empty())
      ++agreed;
    else
      failures.push_back(base + ":" + diff);
  }
  std::cout << "pages: " << agreed << " of " << compared << " files agree\n";
  for (const auto& failure : failures) std::cout << "  differs: " << failure << "\n";
  for (const auto& skip : skipped) std::cout << "  not compared: " << skip << "\n";
  EXPECT_EQ(agreed, compared);
}

INSTANTIATE_TEST_SUITE_P(Shards, DocumentCorpus, testing::Range(0, kDocumentShards));

}  // namespace
}  // namespace vl
