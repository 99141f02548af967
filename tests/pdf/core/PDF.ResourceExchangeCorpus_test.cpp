// Images, shading patterns and shadings of corpus pages exported into a second document: the saved file
// passes qpdf, pdfimages lists every exported image as it lists the source's, and importing an image
// back twice stores it once.
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include "TestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

constexpr int kSourceFiles = 40;      // files with something to export
constexpr int kImagesPerFile = 4;

// pdfimages -list rows: width, height, colour, components and bits by object number (source) or in
// drawing order (export).
struct TImageRow {
  std::string Number, Shape;
};

std::vector<TImageRow> ImageRows(const std::string& AListing) {
  std::vector<TImageRow> rows;
  std::istringstream lines(AListing);
  std::string line;
  for (int skip = 0; skip < 2 && std::getline(lines, line);) ++skip;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
    if (!(fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object)) continue;
    if (type == "image") rows.push_back({object, width + "x" + height + " " + color + " " + comp + " " + bpc});
  }
  return rows;
}

struct TExported {
  std::vector<int32_t> ImageNumbers;  // source object numbers, in the order of Im1, Im2, ...
  int Patterns = 0, Shadings = 0, Refused = 0;
};

void ExportPage(TPdfDocument& ADocument, TPdfObjResourceDictionary* AResources, bool AWithImages, TExported& AOut) {
  TPdfDictionary* images = AWithImages ? AsDictionary(AResources->LookupAndResolve(u"XObject")) : nullptr;
  if (images)
    for (const auto& [name, value] : images->GetDictionary()) {
      auto* reference = ObjectAs<TPdfReference>(value.get(), TPdfObjectType::otReference);
      auto* image = ObjectAs<TPdfStream>(Resolved(value.get()), TPdfObjectType::otStream);
      if (!reference || !image || image->GetDictionary()->LookupNameDef(u"Subtype", u"") != u"Image") continue;
      if (AOut.ImageNumbers.size() >= kImagesPerFile) break;
      if (ADocument.ExportImageResource(reference->GetObjectID(), reference->GetGenerationID()).empty()) ++AOut.Refused;
      else AOut.ImageNumbers.push_back(reference->GetObjectID());
    }
  if (TPdfDictionary* patterns = AsDictionary(AResources->LookupAndResolve(u"Pattern")))
    for (const auto& [name, value] : patterns->GetDictionary())
      if (!ADocument.ExportPatternResource(value.get()).empty()) ++AOut.Patterns;
  if (TPdfDictionary* shadings = AsDictionary(AResources->LookupAndResolve(u"Shading")))
    for (const auto& [name, value] : shadings->GetDictionary())
      if (!ADocument.ExportShadingResource(value.get()).empty()) ++AOut.Shadings;
}

// pdfimages' colour name for an image's own device colour space, empty for any other.
std::string DeviceColourName(TPdfDocument& ADocument, int32_t AObject) {
  auto* image = ObjectAs<TPdfStream>(Resolved(ADocument.GetPdfObjectManager()->GetObjectByID(AObject, 0)),
                                     TPdfObjectType::otStream);
  auto* space = image ? ObjectAs<TPdfName>(image->GetDictionary()->LookupAndResolve(u"ColorSpace"), TPdfObjectType::otName)
                      : nullptr;
  if (!space) return {};
  const UnicodeString name = space->GetName();
  return name == u"DeviceGray" ? "gray" : name == u"DeviceRGB" ? "rgb" : name == u"DeviceCMYK" ? "cmyk" : "";
}

// The source's row as the image itself gives it: pdfimages lists an image of a device space as "icc"
// where its page's /DefaultRGB (or /DefaultGray, /DefaultCMYK) stands in, which the export leaves behind.
std::string OwnShape(std::string AShape, const std::string& ADeviceColour) {
  if (const size_t at = AShape.find(" icc "); at != std::string::npos && !ADeviceColour.empty())
    AShape.replace(at + 1, 3, ADeviceColour);
  return AShape;
}

// Draws every exported image once, in name order, so that pdfimages lists them.
void DrawImages(TPdfDocument& AExport, size_t ACount) {
  std::string content;
  for (size_t i = 1; i <= ACount; ++i) content += "q 10 0 0 10 0 0 cm /Im" + std::to_string(i) + " Do Q\n";
  TMemoryStream* stream = AExport.GetPages()->GetPageAttributes(0)->GetContentStream();
  stream->Clear();
  stream->Write(content.data(), static_cast<int64_t>(content.size()));
}

TEST(ResourceExchangeCorpus, ExportedResourcesReadAsTheirSources) {
  const test::TTimedOutFiles left_out;
  VL_SKIP_WITHOUT_CORPUS();
  const fs::path dir = test::ScratchDir("resource-exchange-corpus");
  int files = 0, images = 0, agree = 0, refused = 0, patterns = 0, shadings = 0, imports = 0, imports_once = 0;
  for (const fs::path& file : test::CorpusPdfFiles()) {
    // Past the first files with images, only shading patterns and shadings are looked for, until both are found.
    const bool with_images = files < kSourceFiles;
    if (!with_images && patterns > 0 && shadings > 0) break;
    if (fs::file_size(file) > (8u << 20)) continue;
    TPdfDocument document;
    if (!document.OpenDocument(UTF8ToString(file.string()), true)) continue;
    TPdfDocument* exported = document.CreateExportPdfFile();
    TExported out;
    for (int32_t p = 0; p < document.GetPageCount() && out.ImageNumbers.size() < kImagesPerFile; ++p)
      ExportPage(document, document.GetPages()->GetPageAttributes(p)->GetResources(), with_images, out);
    refused += out.Refused;
    if (out.ImageNumbers.empty() && out.Patterns == 0 && out.Shadings == 0) continue;
    ++files;
    patterns += out.Patterns;
    shadings += out.Shadings;
    DrawImages(*exported, out.ImageNumbers.size());
    const fs::path saved = dir / ("export-" + std::to_string(files) + ".pdf");
    ASSERT_TRUE(document.SaveExportFile(UTF8ToString(saved.string())));
    const test::TProgramResult check = test::RunProgram({"qpdf", "--check", saved.string()}, true);
    EXPECT_EQ(check.ExitCode, 0) << file << "\n" << check.Output;

    std::map<std::string, std::string> source_shapes;
    for (const TImageRow& row : ImageRows(test::RunReferenceTool({"pdfimages", "-list", file.string()}, file).Output))
      source_shapes.emplace(row.Number, row.Shape);
    const std::vector<TImageRow> exported_rows = ImageRows(test::RunProgram({"pdfimages", "-list", saved.string()}).Output);
    for (size_t i = 0; i < out.ImageNumbers.size(); ++i) {
      const auto source = source_shapes.find(std::to_string(out.ImageNumbers[i]));
      if (source == source_shapes.end()) continue;  // not drawn by the source's pages
      ++images;
      const std::string expected = OwnShape(source->second, DeviceColourName(document, out.ImageNumbers[i]));
      const bool same = i < exported_rows.size() && exported_rows[i].Shape == expected;
      agree += same;
      EXPECT_TRUE(same) << file << " object " << out.ImageNumbers[i] << ": " << expected << " became "
                        << (i < exported_rows.size() ? exported_rows[i].Shape : "nothing");
    }

    TPdfDocument reopened, target;
    ASSERT_TRUE(reopened.OpenDocument(UTF8ToString(saved.string()), true));
    target.NewDocument();
    target.NewPage(100, 100);
    target.CreateImportPdfFile(&reopened);
    for (size_t i = 1; i <= out.ImageNumbers.size(); ++i) {
      int32_t first = 0, first_generation = 0, second = 0, second_generation = 0;
      const UnicodeString name = u"Im" + IntToStr(static_cast<int32_t>(i));
      if (!target.ImportImageResource(name, first, first_generation)) continue;
      ++imports;
      imports_once += target.ImportImageResource(name, second, second_generation) && second == first;
    }
  }
  std::cout << "exchange: " << files << " files, " << agree << " of " << images
            << " images agree with pdfimages, " << refused << " images refused by the copy rules, " << patterns
            << " shading patterns, " << shadings << " shadings; " << imports_once << " of " << imports
            << " images imported twice stored once\n";
  std::printf("%s\n", left_out.Line().c_str());
  if (files == 0) GTEST_SKIP() << "no corpus file with images, shading patterns or shadings";
  EXPECT_EQ(agree, images);
  EXPECT_EQ(imports_once, imports);
}

}  // namespace
}  // namespace vl
