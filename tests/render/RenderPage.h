#pragma once
// Drives the renderer over one page as the export driver does, and builds small PDF fixtures.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.ContentStreamInterface.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "platform/KV_Strings.h"
#include "render/PDF.OutputDevice.h"
#include "render/PdfRender.h"

namespace vl::test {

inline TPdfRect RectOf(const TBounds& ABounds) { return {ABounds.Left, ABounds.Top, ABounds.Right, ABounds.Bottom}; }

// Renders the page on the device with the given renderer, then drops the page's parsed content;
// the message of an exception that ended the page, else empty.
inline std::string RenderPdfPage(TPdfDocument& ADocument, int32_t APage, TPdfRenderer& ARenderer,
                                 TPdfOutputDevice& ADevice) {
  std::string failure;
  ADevice.SetDocument(&ADocument);
  ADevice.SetPageIndex(APage);
  try {
    TPdfObjPageAttributes* page = ADocument.GetPages()->GetPageAttributes(APage);
    TBounds media, crop;
    page->GetMediaBox(media);
    page->GetCropBox(crop);
    ARenderer.SetResources(page->GetResources());
    ARenderer.SetPdfResourceManager(ADocument.GetPdfResourceManager());
    ARenderer.SetScaleX(1);
    ARenderer.SetScaleY(1);
    ARenderer.SetPageClipRect({});
    ARenderer.SetOutputDev(&ADevice);
    ARenderer.SetFontResources(nullptr);
    try {
      TPdfCustomContentStream* content = page->GetPdfContentStream();
      ARenderer.PaintContent(content ? content->GetPostScriptList() : nullptr, RectOf(media), RectOf(crop),
                             page->getPageRotate(), page->Lookup(u"Group"));
      if (IAnnotations* annotations = page->GetAnnotations())
        for (int32_t i = 0; i < annotations->GetCount(); ++i) ARenderer.RenderAnnotation(annotations->GetAnnotationDict(i));
    } catch (const std::exception& error) {
      failure = error.what();
    }
    ARenderer.EndPage();
    page->ClearContent();
  } catch (const std::exception& error) {
    failure = error.what();
  }
  return failure;
}

// A PDF of the given objects (object 1 first, each the text between "obj" and "endobj"), the
// catalog being object 1.
inline std::string BuildPdf(const std::vector<std::string>& AObjects) {
  std::string pdf = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < AObjects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + AObjects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(AObjects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(AObjects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// A stream object's text with the right /Length.
inline std::string StreamObject(const std::string& ADictEntries, const std::string& AData) {
  return "<< " + ADictEntries + " /Length " + std::to_string(AData.size()) + " >>\nstream\n" + AData + "\nendstream";
}

// The usual one-page document: catalog 1, pages 2, page 3 with the given resources and extra
// entries, content 4, then the further objects from 5 on.
inline std::string OnePagePdf(const std::string& AContent, const std::string& AResources = "<< >>",
                              const std::vector<std::string>& AMore = {}, const std::string& APageEntries = "") {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " + AResources + " /Contents 4 0 R " +
          APageEntries + " >>",
      StreamObject("", AContent)};
  objects.insert(objects.end(), AMore.begin(), AMore.end());
  return BuildPdf(objects);
}

// Writes the text to a scratch file and opens it.
inline std::unique_ptr<TPdfDocument> OpenPdfText(const std::string& AText, const std::filesystem::path& AFile) {
  std::ofstream(AFile, std::ios::binary) << AText;
  auto document = std::make_unique<TPdfDocument>();
  if (!document->OpenDocument(UTF8ToString(AFile.string()), true)) return nullptr;
  return document;
}

}  // namespace vl::test
