#pragma once
// One-page A4 PDFs of Helvetica tables drawn the way report generators draw them, each with the rows
// of texts its cells hold: a ruled header over rows without rules, ruled cells of running text, figures
// with raised footnote marks, texts over the next column's edge, long header texts written upwards,
// and a table turned anticlockwise.
#include <cstdio>
#include <string>
#include <vector>

#include "export/excel/TaggedTablePdfs.h"
#include "export/pipeline/TextPdfs.h"

namespace vl::test {

using TKindRows = std::vector<std::vector<std::string>>;

struct TKindPdf {
  std::string Pdf;
  TKindRows Rows;
};

// The content stream of one page, in PDF units from the bottom left.
class TPageDrawing {
 public:
  void Text(double AX, double AY, const std::string& AText, double ASize) {
    Add("BT /F1 " + Num(ASize) + " Tf " + Num(AX) + " " + Num(AY) + " Td (" + AText + ") Tj ET");
  }
  void RightText(double ARight, double AY, const std::string& AText, double ASize) {
    Text(ARight - HelveticaWidth(AText, ASize), AY, AText, ASize);
  }
  // Text reading upwards from (AX, AY).
  void UpwardText(double AX, double AY, const std::string& AText, double ASize) {
    Add("BT /F1 " + Num(ASize) + " Tf 0 1 -1 0 " + Num(AX) + " " + Num(AY) + " Tm (" + AText + ") Tj ET");
  }
  void Line(double AX0, double AY0, double AX1, double AY1) {
    Add("0.5 w " + Num(AX0) + " " + Num(AY0) + " m " + Num(AX1) + " " + Num(AY1) + " l S");
  }
  std::string Pdf() const { return HelveticaPdf({FContent}); }

 private:
  static std::string Num(double AValue) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", AValue);
    return text;
  }
  void Add(const std::string& AOperators) { FContent += AOperators + "\n"; }
  std::string FContent;
};

// Boxed header cells over rows without rules, whose records run over one line or two, the second line
// holding the rest of the description alone.
inline TKindPdf RuledHeaderOverUnruledRows() {
  const std::vector<double> edges = {60, 130, 200, 330, 520};
  const std::vector<std::string> heads = {"Document", "Posted", "Payee", "Description"};
  TPageDrawing page;
  for (const double y : {760.0, 740.0}) page.Line(edges.front(), y, edges.back(), y);
  for (const double x : edges) page.Line(x, 760, x, 740);
  TKindRows rows = {heads};
  for (size_t c = 0; c < heads.size(); ++c) page.Text(edges[c] + 4, 746, heads[c], 8);
  double y = 725;
  for (int r = 0; r < 12; ++r) {
    const std::vector<std::string> row = {"DHW" + std::to_string(2001 + r), "05/" + std::to_string(10 + r) + "/2019",
                                          r % 2 ? "Travel card" : "Senator card", "Staff transportation"};
    for (size_t c = 0; c < row.size(); ++c) page.Text(edges[c] + 4, y, row[c], 7);
    rows.push_back(row);
    y -= 9;
    if (r % 3 == 0) {
      page.Text(edges[3] + 4, y, "Airfare to the capital and return", 7);
      rows.push_back({"", "", "", "Airfare to the capital and return"});
      y -= 9;
    }
  }
  page.Line(edges.front(), y + 2, edges.back(), y + 2);
  return {page.Pdf(), rows};
}

// Ruled rows of two cells, a short label and a description of several lines, the label set a point
// and a half above the description's first line.
inline TKindPdf RuledCellsOfRunningText() {
  const std::vector<std::vector<std::string>> cells = {
      {"Visual scale", "A line of fixed length with words that anchor the scale at its ends and no words",
       "between them, on which the patient marks the place that answers to the state he is in."},
      {"Rating scale", "A set of numbered categories from which the patient chooses the one that best",
       "describes his state, the ends of the scale anchored with words that say what they mean."},
      {"Event log", "Events that the patient records as they occur, in a diary that he keeps at home or",
       "in a form on the computer that the study gives him for this purpose."},
      {"Checklist", "A simple choice between a few answers such as yes and no that the patient ticks,",
       "which records only whether something happened and not how strong it was."}};
  TPageDrawing page;
  TKindRows rows = {{"Type", "Description"}};
  const double left = 60, middle = 150, right = 540;
  double top = 770;
  page.Line(left, top, right, top);
  page.Text(left + 4, top - 11, "Type", 9);
  page.Text(middle + 4, top - 11, "Description", 9);
  top -= 15;
  page.Line(left, top, right, top);
  for (const std::vector<std::string>& cell : cells) {
    page.Text(left + 4, top - 9.5, cell[0], 9);
    for (size_t k = 1; k < cell.size(); ++k)
      page.Text(middle + 4, top - 11 - 11 * static_cast<double>(k - 1), cell[k], 9);
    rows.push_back({cell[0], cell[1] + " " + cell[2]});
    top -= 11 * static_cast<double>(cell.size() - 1) + 6;
    page.Line(left, top, right, top);
  }
  for (const double x : {left, middle, right}) page.Line(x, 770, x, top);
  return {page.Pdf(), rows};
}

// Figures with footnote marks set smaller and raised right after them, under a rule below the header.
inline TKindPdf FiguresWithRaisedMarks() {
  const std::vector<double> rights = {250, 330, 410, 490};
  const std::vector<std::string> marks = {"a", "", "*", "b", "", "c", "", "*", "a", ""};
  TPageDrawing page;
  TKindRows rows = {{"State", "Population", "Households", "Income", "Poverty"}};
  page.Text(60, 760, "State", 8);
  for (size_t c = 0; c < rights.size(); ++c) page.RightText(rights[c] - 6, 760, rows[0][c + 1], 8);
  page.Line(60, 754, 500, 754);
  size_t next = 0;
  for (int r = 0; r < 14; ++r) {
    const double y = 742 - 12.0 * r;
    std::vector<std::string> row = {"District " + std::string(1, static_cast<char>('A' + r))};
    page.Text(60, y, row[0], 8);
    for (size_t c = 0; c < rights.size(); ++c) {
      const std::string figure = std::to_string(1000 + 37 * r + 101 * static_cast<int>(c));
      const std::string mark = marks[next++ % marks.size()];
      page.RightText(rights[c] - 6, y, figure, 8);
      if (!mark.empty()) page.Text(rights[c] - 5.4, y + 3.2, mark, 5.5);
      row.push_back(figure + mark);
    }
    rows.push_back(row);
  }
  page.Line(60, 742 - 12.0 * 14 + 6, 500, 742 - 12.0 * 14 + 6);
  return {page.Pdf(), rows};
}

// A table without rules whose second column's long texts run past the third column's left edge where
// the third is empty, a column of figures last, as a contents list ends its lines with page numbers.
// Of the rows with a long text only the code is looked for: its text may take the cells up to the figure.
inline TKindPdf TextsOverTheNextColumnsEdge() {
  const std::vector<std::string> names = {"Eastbrook clinic", "Westmoor hospital", "Lowmarsh care home",
                                          "Saint Mary hospital for children and young people"};
  const std::vector<std::string> towns = {"Lyon", "Graz", "Bern", ""};
  TPageDrawing page;
  TKindRows rows = {{"Code", "Name of the establishment", "Town", "Beds"}};
  for (int r = 0; r < 15; ++r) {
    const size_t k = static_cast<size_t>(r) % names.size();
    rows.push_back({"H" + std::to_string(101 + r), names[k], towns[k], std::to_string(400 - 23 * ((r * 7) % 15))});
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    const double y = 760 - 12.0 * static_cast<double>(r);
    page.Text(60, y, rows[r][0], 8);
    page.Text(110, y, rows[r][1], 8);
    page.Text(260, y, rows[r][2], 8);
    page.RightText(390, y, rows[r][3], 8);
    if (rows[r][2].empty()) rows[r] = {rows[r][0], "", "", ""};
  }
  return {page.Pdf(), rows};
}

// A ruled table of a few rows under header texts written upwards that hold more letters than the rows.
inline TKindPdf LongHeadersWrittenUpwards() {
  const std::vector<std::string> heads = {"Town", "Persons employed in agriculture", "Persons employed in industry",
                                          "Persons employed in services", "Persons seeking work for a year",
                                          "Persons outside the labour force"};
  TPageDrawing page;
  const double left = 60, first = 80, width = 40, top = 760, header = 150, rowHeight = 14;
  const size_t rowCount = 5;
  const double right = left + first + width * static_cast<double>(heads.size() - 1);
  const double bottom = top - header - rowHeight * static_cast<double>(rowCount);
  for (double y = top - header; y >= bottom - 0.1; y -= rowHeight) page.Line(left, y, right, y);
  page.Line(left, top, right, top);
  for (size_t c = 0; c < heads.size(); ++c) {
    const double x = c == 0 ? left : left + first + width * static_cast<double>(c - 1);
    page.Line(x, top, x, bottom);
    if (c == 0)
      page.Text(x + 4, top - header + 5, heads[c], 8);
    else
      page.UpwardText(x + width / 2 + 3, top - header + 5, heads[c], 8);
  }
  page.Line(right, top, right, bottom);
  TKindRows rows = {heads};
  for (size_t r = 0; r < rowCount; ++r) {
    const double y = top - header - rowHeight * static_cast<double>(r + 1) + 4;
    std::vector<std::string> row = {"Town " + std::string(1, static_cast<char>('A' + r))};
    page.Text(left + 4, y, row[0], 8);
    for (size_t c = 1; c < heads.size(); ++c) {
      row.push_back(std::to_string(100 + 83 * static_cast<int>(r) + 17 * static_cast<int>(c)));
      page.RightText(left + first + width * static_cast<double>(c) - 4, y, row.back(), 8);
    }
    rows.push_back(row);
  }
  return {page.Pdf(), rows};
}

// A ruled table printed turned anticlockwise: its rows read upwards and follow each other to the left.
inline TKindPdf TableTurnedAnticlockwise() {
  const std::vector<double> widths = {60, 110, 90, 80};
  const std::vector<std::string> heads = {"Code", "District", "Population", "Area"};
  const std::vector<std::string> names = {"Northfield", "Eastbrook", "Westmoor", "Southvale", "Highgate", "Lowmarsh"};
  TPageDrawing page;
  const double rowHeight = 16, x0 = 450, y0 = 120;  // the table's top left stands at (x0, y0), reading upwards
  TKindRows rows = {heads};
  for (int r = 0; r < 14; ++r)
    rows.push_back({"D" + std::to_string(10 + r), names[static_cast<size_t>(r) % names.size()],
                    std::to_string(12000 + 777 * r), std::to_string(40 + 3 * r)});
  double length = 0;
  for (const double w : widths) length += w;
  for (size_t r = 0; r <= rows.size(); ++r) {
    const double x = x0 - rowHeight * static_cast<double>(r);
    page.Line(x, y0, x, y0 + length);
  }
  double along = 0;
  for (size_t c = 0; c <= widths.size(); ++c) {
    page.Line(x0, y0 + along, x0 - rowHeight * static_cast<double>(rows.size()), y0 + along);
    if (c < widths.size()) along += widths[c];
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    along = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
      page.UpwardText(x0 - rowHeight * static_cast<double>(r) - 5, y0 + along + 4, rows[r][c], 8);
      along += widths[c];
    }
  }
  return {page.Pdf(), rows};
}

}  // namespace vl::test
