#pragma once
// Small documents of Helvetica text that tests and benchmarks write themselves.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/RenderPage.h"

namespace vl::test {

// A document of A4 portrait pages, one content stream each, with Helvetica as font F1 and the further
// resources given.
inline std::string HelveticaPdf(const std::vector<std::string>& AContents, const std::string& AResources = "") {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (const std::string& content : AContents) {
    const size_t pageObject = objects.size() + 1;
    kids += std::to_string(pageObject) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 << /Type "
                      "/Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >>" +
                      (AResources.empty() ? "" : " " + AResources) + " >> /Contents " + std::to_string(pageObject + 1) +
                      " 0 R >>");
    objects.push_back(StreamObject("", content));
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(AContents.size()) + " >>";
  return BuildPdf(objects);
}

// One Helvetica page whose annotations (AAnnots) are objects 5 and after.
inline std::string AnnotatedHelveticaPdf(const std::string& AMediaBox, const std::string& AContent, const std::string& AAnnots,
                                  const std::vector<std::string>& AObjects) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [" + AMediaBox + "] /Resources << /Font << /F1 << /Type /Font /Subtype "
      "/Type1 /BaseFont /Helvetica >> >> >> /Contents 4 0 R /Annots [" + AAnnots + "] >>",
      StreamObject("", AContent)};
  objects.insert(objects.end(), AObjects.begin(), AObjects.end());
  return BuildPdf(objects);
}

// A word under a yellow highlight (ASubtype "Highlight") or marked area ("Square") whose appearance
// multiplies, as a highlighter's mark does.
inline std::string MarkedWordPdf(const std::string& ASubtype) {
  return AnnotatedHelveticaPdf(
      "0 0 400 300", "BT /F1 24 Tf 100 200 Td (Marked) Tj ET", "5 0 R",
      {"<< /Type /Annot /Subtype /" + ASubtype + " /Rect [95 190 190 226] /C [1 1 0.6] /IC [1 1 0.6] /QuadPoints [95 "
       "226 190 226 95 190 190 190] /AP << /N 6 0 R >> >>",
       StreamObject("/Type /XObject /Subtype /Form /BBox [95 190 190 226] /Resources << /ExtGState << /R0 << /BM "
                    "/Multiply >> >> >>",
                    "1 1 0.6 rg /R0 gs 95 190 95 36 re f")});
}

// Words set with the ligature glyph "fi" as code 1, as most typesetters set them, after the text state
// operators given: "efficient specific" unless others are given.
inline std::string LigaturesPdf(const std::string& ATextState = "",
                                const std::string& AWords = "ef\\001cient speci\\001c") {
  return OnePagePdf("BT " + ATextState + " /F1 11 Tf 10 50 Td (" + AWords + ") Tj ET",
                    "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
                    "/BaseEncoding /WinAnsiEncoding /Differences [1 /fi] >> >> >> >>");
}

// A document of Helvetica text, one entry of lines per page, 14 points apart.
inline std::string TextPdf(const std::vector<std::vector<std::string>>& APages) {
  std::vector<std::string> contents;
  for (const std::vector<std::string>& lines : APages) {
    std::string content = "BT /F1 11 Tf 72 770 Td 14 TL\n";
    for (const std::string& line : lines) content += "(" + line + ") Tj T*\n";
    contents.push_back(content + "ET");
  }
  return HelveticaPdf(contents);
}

// Pages of "Seite N Zeile M" lines.
inline std::string NumberedPdf(int APages, int ALines = 2) {
  std::vector<std::vector<std::string>> pages(static_cast<size_t>(APages));
  for (int p = 0; p < APages; ++p)
    for (int l = 0; l < ALines; ++l)
      pages[static_cast<size_t>(p)].push_back("Seite " + std::to_string(p + 1) + " Zeile " + std::to_string(l + 1));
  return TextPdf(pages);
}

inline std::string ReadFileBytes(const std::filesystem::path& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vl::test
