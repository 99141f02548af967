#pragma once
// Tagged one-page PDFs of Helvetica texts: paragraphs and one table whose cells are lines placed by
// hand, for pages whose tables a sheet cannot hold as they stand, or that are no tables at all.
#include <cstdio>
#include <string>
#include <vector>

#include "render/RenderPage.h"

namespace vl::test {

struct TPlacedLine {
  double X = 0, Y = 0;  // the baseline's start, from the page's bottom left
  std::string Text;     // WinAnsi letters, digits, blanks and ",.%"
};
using TTaggedCell = std::vector<TPlacedLine>;
using TTaggedRow = std::vector<TTaggedCell>;

struct TTaggedPage {
  double Width = 595, Height = 842, FontSize = 10;
  std::vector<TPlacedLine> Paragraphs;
  std::vector<TTaggedRow> Table;
};

// The advance of a Helvetica text of the letters TTaggedPage allows, at ASize points.
inline double HelveticaWidth(const std::string& AText, double ASize) {
  double units = 0;
  for (const char c : AText) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z' && c != 'i' && c != 'l' && c != 'm' && c != 'w'))
      units += 556;
    else if (c == 'i' || c == 'l')
      units += 222;
    else if (c == 'm' || c == 'w')
      units += 833;
    else if (c == ' ' || c == ',' || c == '.')
      units += 278;
    else if (c == '%')
      units += 889;
    else
      units += 667;
  }
  return units * ASize / 1000;
}

// The page with a structure tree: a document element holding a paragraph element per paragraph and
// the table of rows and data cells, each line its own marked content.
inline std::string TaggedTablePdf(const TTaggedPage& APage) {
  std::string content;
  int mcid = 0;
  const auto show = [&](const TPlacedLine& ALine, const char* ATag) {
    char place[64];
    std::snprintf(place, sizeof place, "%.2f %.2f", ALine.X, ALine.Y);
    content += std::string("/") + ATag + " << /MCID " + std::to_string(mcid) + " >> BDC BT /F1 " +
               std::to_string(APage.FontSize) + " Tf " + place + " Td (" + ALine.Text + ") Tj ET EMC\n";
    return mcid++;
  };
  // Objects 1 to 7 are fixed; the structure elements follow from 8 on.
  std::vector<std::string> elements;
  std::vector<int> parentOfMcid;
  const auto element = [&elements](const std::string& AText) {
    elements.push_back(AText);
    return static_cast<int>(elements.size()) + 7;
  };
  const auto ref = [](int AObject) { return std::to_string(AObject) + " 0 R "; };
  std::string documentKids;
  for (const TPlacedLine& line : APage.Paragraphs) {
    const int id = show(line, "P");
    const int object = element("<< /Type /StructElem /S /P /P 6 0 R /Pg 3 0 R /K " + std::to_string(id) + " >>");
    parentOfMcid.push_back(object);
    documentKids += ref(object);
  }
  std::string rows;
  for (const TTaggedRow& row : APage.Table) {
    const int rowObject = element("");
    std::string cells;
    for (const TTaggedCell& cell : row) {
      const int cellObject = element("");
      std::string ids;
      for (const TPlacedLine& line : cell) {
        ids += std::to_string(show(line, "TD")) + " ";
        parentOfMcid.push_back(cellObject);
      }
      elements[static_cast<size_t>(cellObject - 8)] =
          "<< /Type /StructElem /S /TD /P " + ref(rowObject) + "/Pg 3 0 R /K [" + ids + "] >>";
      cells += ref(cellObject);
    }
    elements[static_cast<size_t>(rowObject - 8)] = "<< /Type /StructElem /S /TR /P 7 0 R /K [" + cells + "] >>";
    rows += ref(rowObject);
  }
  std::string parents;
  for (const int object : parentOfMcid) parents += ref(object);
  char box[64];
  std::snprintf(box, sizeof box, "[0 0 %.0f %.0f]", APage.Width, APage.Height);
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /MarkInfo << /Marked true >> /StructTreeRoot 5 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") + box +
          " /StructParents 0 /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
          "/Encoding /WinAnsiEncoding >> >> >> /Contents 4 0 R >>",
      StreamObject("", content),
      "<< /Type /StructTreeRoot /K 6 0 R /ParentTree << /Nums [0 [" + parents + "]] >> >>",
      "<< /Type /StructElem /S /Document /P 5 0 R /K [" + documentKids + "7 0 R] >>",
      "<< /Type /StructElem /S /Table /P 6 0 R /K [" + rows + "] >>"};
  objects.insert(objects.end(), elements.begin(), elements.end());
  return BuildPdf(objects);
}

// A 960 x 540 page of two columns of prose and a sidebar of key figures: short labels and numbers,
// each set right after the one before, so that hardly two rows share an edge. Tagged as one table.
inline TTaggedPage SidebarPage() {
  TTaggedPage page;
  page.Width = 960;
  page.Height = 540;
  page.FontSize = 6;
  int word = 0;
  for (const double x : {40.0, 350.0})
    for (int line = 0; line < 36; ++line) {
      std::string text;
      for (int i = 0; i < 6; ++i) text += (i ? " wort" : "wort") + std::to_string(word++);
      page.Paragraphs.push_back({x, 500.0 - 12 * line, text});
    }
  const char* labels[] = {"Umsatz", "EBIT", "Quote", "Netto", "Marge", "Cash", "Anteil", "Kurs"};
  unsigned seed = 7;
  for (int r = 0; r < 40; ++r) {
    TTaggedRow row;
    double x = 680;
    const double y = 515 - r * 12.5;
    for (int c = 0; c < 8; ++c) {
      seed = seed * 1103515245u + 12345u;
      std::string text = c % 2 == 0 ? std::string(labels[(seed >> 8) % 8]) + ((seed >> 4) % 3 ? "" : " Q2")
                                    : std::to_string((seed >> 5) % 99999) + "," + std::to_string((seed >> 9) % 10);
      row.push_back({{x, y, text}});
      x += HelveticaWidth(text, page.FontSize) + 4;
    }
    page.Table.push_back(row);
  }
  return page;
}

}  // namespace vl::test
