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

// Row groups of a table: the group's tag ("THead", "TBody", "TFoot") and the number of rows it holds.
using TTaggedRowGroups = std::vector<std::pair<std::string, size_t>>;

struct TTaggedPage {
  double Width = 595, Height = 842, FontSize = 10;
  std::vector<TPlacedLine> Paragraphs;
  std::vector<TTaggedRow> Table;
  TTaggedRowGroups RowGroups;  // the table's rows in order; none: the rows stand in the table itself
  size_t HeaderRows = 0;       // the first rows' cells are header cells
};

// The advance of a Helvetica text of letters, digits, blanks and ".,:;%$*()/-", at ASize points.
inline double HelveticaWidth(const std::string& AText, double ASize) {
  static const int lower[] = {556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,
                              556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500};
  static const int upper[] = {667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833,
                              722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611};
  double units = 0;
  for (const char c : AText) {
    if (c >= 'a' && c <= 'z')
      units += lower[c - 'a'];
    else if (c >= 'A' && c <= 'Z')
      units += upper[c - 'A'];
    else if ((c >= '0' && c <= '9') || c == '$')
      units += 556;
    else if (c == '%')
      units += 889;
    else if (c == '(' || c == ')' || c == '-')
      units += 333;
    else if (c == '*')
      units += 389;
    else
      units += 278;  // the blank and ".,:;/"
  }
  return units * ASize / 1000;
}

// The page with a structure tree: a document element holding a paragraph element per paragraph and
// the table of rows (in their row groups) and header or data cells, each line its own marked content.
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
  const auto addRow = [&](size_t r, int AParent) {
    const int rowObject = element("");
    std::string cells;
    const char* tag = r < APage.HeaderRows ? "TH" : "TD";
    for (const TTaggedCell& cell : APage.Table[r]) {
      const int cellObject = element("");
      std::string ids;
      for (const TPlacedLine& line : cell) {
        ids += std::to_string(show(line, tag)) + " ";
        parentOfMcid.push_back(cellObject);
      }
      elements[static_cast<size_t>(cellObject - 8)] = std::string("<< /Type /StructElem /S /") + tag + " /P " +
                                                      ref(rowObject) + "/Pg 3 0 R /K [" + ids + "] >>";
      cells += ref(cellObject);
    }
    elements[static_cast<size_t>(rowObject - 8)] =
        "<< /Type /StructElem /S /TR /P " + ref(AParent) + "/K [" + cells + "] >>";
    return ref(rowObject);
  };
  std::string rows;
  size_t next = 0;
  for (const auto& [tag, count] : APage.RowGroups) {
    const int groupObject = element("");
    std::string groupRows;
    for (size_t k = 0; k < count && next < APage.Table.size(); ++k) groupRows += addRow(next++, groupObject);
    elements[static_cast<size_t>(groupObject - 8)] =
        "<< /Type /StructElem /S /" + tag + " /P 7 0 R /K [" + groupRows + "] >>";
    rows += ref(groupObject);
  }
  while (next < APage.Table.size()) rows += addRow(next++, 7);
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
