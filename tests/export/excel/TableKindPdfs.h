#pragma once
// One-page A4 PDFs of Helvetica tables drawn the way report generators, word processors and forms
// draw them, each with the rows of texts its cells hold: a ruled header over rows without rules, ruled
// cells of running text, figures with raised footnote marks, texts over the next column's edge, long
// header texts written upwards over ruled and unruled rows, tables turned anticlockwise, cells shown by
// fills alone, a form's boxed fields, a statistics table ruled cell by cell, overhangs in the first
// rows and two-line headers without rules.
#include <algorithm>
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
  // The grey level of the fills and texts that follow, 0 black to 1 white.
  void Gray(double ALevel) { Add(Num(ALevel) + " g"); }
  void Colour(double ARed, double AGreen, double ABlue) { Add(Num(ARed) + " " + Num(AGreen) + " " + Num(ABlue) + " rg"); }
  void Fill(double AX, double AY, double AWidth, double AHeight) {
    Add(Num(AX) + " " + Num(AY) + " " + Num(AWidth) + " " + Num(AHeight) + " re f");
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

// The header texts of a table of the labour force by town, longer than its figures.
inline std::vector<std::string> LabourHeads() {
  return {"Town", "Persons employed in agriculture", "Persons employed in industry", "Persons employed in services",
          "Persons seeking work for a year", "Persons outside the labour force"};
}

// A ruled table of a few rows under header texts written upwards that hold more letters than the rows.
inline TKindPdf LongHeadersWrittenUpwards() {
  const std::vector<std::string> heads = LabourHeads();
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


// The lines of a cell, drawn from its top left inwards, each AStep below the one before.
inline void CellLines(TPageDrawing& APage, double AX, double ATop, const std::vector<std::string>& ALines, double ASize,
                      double AStep) {
  for (size_t k = 0; k < ALines.size(); ++k) APage.Text(AX, ATop - AStep * static_cast<double>(k), ALines[k], ASize);
}

inline std::string JoinedLines(const std::vector<std::string>& ALines) {
  std::string joined;
  for (const std::string& line : ALines) joined += (joined.empty() ? "" : " ") + line;
  return joined;
}

// Cells shown by background fills alone, as a word processor draws a table without rules: each
// cell's fill, its paragraphs' fill of the same colour over it, and white bars drawn after them in the
// gaps between the cells. A dark header row and first column with white texts, each column of
// figures in a blue of its own, header cells and labels of two lines.
inline TKindPdf ShadedCellsWithoutRules() {
  const std::vector<double> edges = {66, 258, 346, 433, 531};
  const std::vector<std::vector<std::string>> heads = {
      {}, {"Launch:", "May 21, 2009"}, {"1 Year:", "May 21, 2010"}, {"FY 2010", "Sept. 30, 2011"}};
  const std::vector<std::vector<std::string>> labels = {
      {"Total data sets available"}, {"Applications and mashups", "developed by the public"}, {"Data set downloads"},
      {"Nations establishing open", "data sites"}, {"States offering open data"}, {"Cities with open data", "sites"}};
  TPageDrawing page;
  page.Text(66, 700, "The team makes public data available to everyone and keeps a directory of it.", 10);
  const double step = 12;
  const auto bar = [](size_t AEdge) { return AEdge == 1 ? 3.0 : 1.0; };  // the width of the white bar at an edge
  double top = 660;
  TKindRows rows;
  const auto row = [&](const std::vector<std::vector<std::string>>& ACells, bool AHeader, int AIndex) {
    size_t lines = 1;
    for (const auto& cell : ACells) lines = std::max(lines, cell.size());
    const double height = 18 + step * static_cast<double>(lines);
    std::vector<std::string> texts;
    for (size_t c = 0; c < ACells.size(); ++c) {
      const bool dark = AHeader || c == 0;
      const double light = dark ? 0 : 0.25 * static_cast<double>(3 - c) + (AIndex % 2 ? 0 : 0.05);
      page.Colour(0.09 + light, 0.21 + light, 0.36 + light);
      const double left = edges[c] + bar(c) / 2, right = edges[c + 1] - bar(c + 1) / 2;
      page.Fill(left, top - height + 1.5, right - left, height - 3);
      page.Fill(left + 5, top - height + 4, right - left - 10, height - 8);
      page.Gray(dark ? 1 : 0);
      for (size_t k = 0; k < ACells[c].size(); ++k) {
        const std::string& text = ACells[c][k];
        const double x = c == 0 ? edges[c] + 6 : (edges[c] + edges[c + 1] - HelveticaWidth(text, 9)) / 2;
        page.Text(x, top - 18 - step * static_cast<double>(k), text, 9);
      }
      texts.push_back(JoinedLines(ACells[c]));
    }
    page.Gray(1);
    page.Fill(edges.front(), top - 1.5, edges.back() - edges.front(), 3);
    for (size_t c = 0; c < edges.size(); ++c) page.Fill(edges[c] - bar(c) / 2, top - height, bar(c), height);
    rows.push_back(texts);
    top -= height;
  };
  row(heads, true, 0);
  for (size_t r = 0; r < labels.size(); ++r) {
    std::vector<std::vector<std::string>> cells = {labels[r]};
    for (int c = 0; c < 3; ++c) cells.push_back({std::to_string(47 + 4711 * static_cast<int>(r) * (c + 1) + 13 * c)});
    row(cells, false, static_cast<int>(r));
  }
  page.Gray(0);
  page.Text(66, top - 30, "The figures are counted at the end of each year of the programme.", 10);
  return {page.Pdf(), rows};
}

// A list of two columns in shaded cells without rules: white labels on dark fills and figures on light
// ones, the labels' base lines a twentieth of a point below the figures' as a bold face sets them.
inline TKindPdf ShadedLabelsAndFigures() {
  const std::vector<std::string> labels = {"Performance", "Risk management programme", "Cloud computing",
                                           "Dashboard",   "Open data",                  "Challenges",
                                           "Citizen engagement", "Spending records",    "Small business"};
  TPageDrawing page;
  page.Text(80, 720, "The fund supports these programmes in the year.", 10);
  TKindRows rows = {{"Programme", "Budget"}};
  for (size_t r = 0; r < labels.size(); ++r) rows.push_back({labels[r], std::to_string(3 + 7 * r) + "." + std::to_string(r % 9 + 1) + "M"});
  double top = 690;
  for (size_t r = 0; r < rows.size(); ++r) {
    page.Colour(0.09, 0.21, 0.36);
    page.Fill(80, top - 26, 380, 25);
    if (r == 0) page.Fill(462, top - 26, 70, 25);
    page.Gray(r == 0 ? 0.09 : 0.85);
    if (r > 0) page.Fill(462, top - 26, 70, 25);
    page.Gray(1);
    page.Text(86, top - 17.05, rows[r][0], 10);
    page.Gray(r == 0 ? 1 : 0);
    page.Text(468, top - 17, rows[r][1], 10);
    top -= 27;
  }
  page.Gray(0);
  page.Text(80, top - 20, "The figures are in millions of dollars.", 10);
  return {page.Pdf(), rows};
}

// A government form's boxed fields: a grid of boxes drawn by rules, each box holding a tiny label at
// its top left and the value typed below it; a title above and instructions below.
inline TKindPdf BoxedFormFields() {
  const std::vector<double> edges = {40, 180, 320, 440, 560};
  const std::vector<std::string> labels = {
      "1 Wages, tips, other compensation", "2 Federal income tax withheld", "3 Social security wages",
      "4 Social security tax withheld", "5 Medicare wages and tips", "6 Medicare tax withheld",
      "7 Social security tips", "8 Allocated tips", "9 Verification code", "10 Dependent care benefits",
      "11 Nonqualified plans", "12a See instructions", "13 Statutory employee", "14 Other",
      "15 State employer number", "16 State wages, tips, etc.", "17 State income tax", "18 Local wages, tips, etc.",
      "19 Local income tax", "20 Locality name"};
  TPageDrawing page;
  page.Text(40, 760, "Wage and Tax Statement 2019", 14);
  page.Text(40, 744, "Copy B To Be Filed With Employee's Federal Tax Return", 7);
  const double top = 730, height = 26;
  for (int r = 0; r <= 5; ++r) page.Line(edges.front(), top - height * r, edges.back(), top - height * r);
  TKindRows rows;
  for (int r = 0; r < 5; ++r) {
    const double y = top - height * r;
    std::vector<std::string> row;
    for (size_t c = 0; c < 4; ++c) {
      const size_t k = static_cast<size_t>(r) * 4 + c;
      const std::string value = k % 7 == 5 ? "" : std::to_string(1200 + 397 * static_cast<int>(k)) + ".5" +
                                                        std::to_string(k % 9 + 1);
      page.Text(edges[c] + 2, y - 6.5, labels[k], 5.5);
      if (!value.empty()) page.Text(edges[c] + 8, y - 19, value, 9);
      row.push_back(labels[k] + (value.empty() ? "" : " " + value));
    }
    rows.push_back(row);
    for (const double x : edges) page.Line(x, y, x, y - height);
  }
  page.Text(40, top - 5 * height - 14, "This information is being furnished to the Internal Revenue Service.", 7);
  return {page.Pdf(), rows};
}

// A statistics table with a rule under every row and between every column, each cell drawing its own
// four edges, so that every rule is cut at every crossing and drawn twice where two cells meet; header
// cells of two lines.
inline TKindPdf StatisticsRuledCellByCell() {
  const std::vector<std::vector<std::string>> heads = {{"Condition"},      {"Cases", "2019"}, {"Rate", "2019"},
                                                       {"Cases", "2020"}, {"Rate", "2020"},  {"Cases", "2021"},
                                                       {"Rate", "2021"}};
  std::vector<double> edges = {50, 170};
  for (size_t c = 1; c < heads.size(); ++c) edges.push_back(edges.back() + 52);
  TPageDrawing page;
  page.Text(50, 780, "Table 4. Reported cases and rates per 100 000 by condition", 9);
  double top = 770;
  TKindRows rows;
  const auto cell = [&](size_t AColumn, double AHeight) {
    const double l = edges[AColumn], r = edges[AColumn + 1], b = top - AHeight;
    page.Line(l, top, r, top);
    page.Line(r, top, r, b);
    page.Line(r, b, l, b);
    page.Line(l, b, l, top);
  };
  std::vector<std::string> headRow;
  for (size_t c = 0; c < heads.size(); ++c) {
    cell(c, 22);
    CellLines(page, edges[c] + 3, top - 8, heads[c], 7, 8);
    headRow.push_back(JoinedLines(heads[c]));
  }
  rows.push_back(headRow);
  top -= 22;
  for (int r = 0; r < 28; ++r) {
    std::vector<std::string> row = {"Condition " + std::string(1, static_cast<char>('A' + r % 26)) +
                                    std::to_string(r / 26 + 1)};
    for (size_t c = 1; c < heads.size(); ++c)
      row.push_back(c % 2 ? std::to_string(40 + (r * 131 + static_cast<int>(c) * 71) % 9000)
                          : std::to_string(1 + (r * 7 + static_cast<int>(c)) % 90) + "." +
                                std::to_string(1 + (r + static_cast<int>(c)) % 9));
    for (size_t c = 0; c < heads.size(); ++c) {
      cell(c, 11);
      if (c == 0)
        page.Text(edges[c] + 3, top - 8, row[c], 7);
      else
        page.RightText(edges[c + 1] - 3, top - 8, row[c], 7);
    }
    rows.push_back(row);
    top -= 11;
  }
  page.Text(50, top - 12, "Rates are given per 100 000 inhabitants of the area.", 7);
  return {page.Pdf(), rows};
}

// A table printed turned anticlockwise as a landscape table stands on a portrait page: its texts read
// upwards, its header row at the page's left and the rows following to the right, cells of one line or
// two; ruled in full, or with rules only at the top, under the header and at the bottom.
inline TKindPdf WrappedTableTurnedAnticlockwise(bool AAllRules) {
  const std::vector<double> widths = {50, 130, 80, 170};
  const std::vector<std::vector<std::string>> heads = {
      {"Code"}, {"District"}, {"Population"}, {"Remarks of the", "district office"}};
  const std::vector<std::vector<std::string>> districts = {
      {"Northfield"}, {"Eastbrook and", "Upper Dale"}, {"Westmoor"}, {"Southvale"}, {"Highgate and", "Lowmarsh"}};
  const std::vector<std::vector<std::string>> remarks = {
      {"Counted again"}, {"Boundary moved", "in the spring"}, {"No change"}, {"Two villages joined", "the district"}};
  TPageDrawing page;
  const double x0 = 90, y0 = 120, step = 10, size = 8;
  double length = 0;
  for (const double w : widths) length += w;
  TKindRows rows;
  std::vector<double> rowEdges = {x0};
  const auto row = [&](const std::vector<std::vector<std::string>>& ACells) {
    size_t lines = 1;
    for (const auto& cell : ACells) lines = std::max(lines, cell.size());
    const double left = rowEdges.back();
    double along = y0;
    std::vector<std::string> texts;
    for (size_t c = 0; c < ACells.size(); ++c) {
      for (size_t k = 0; k < ACells[c].size(); ++k)
        page.UpwardText(left + 10 + step * static_cast<double>(k), along + 4, ACells[c][k], size);
      texts.push_back(JoinedLines(ACells[c]));
      along += widths[c];
    }
    rows.push_back(texts);
    rowEdges.push_back(left + 5 + step * static_cast<double>(lines));
  };
  row(heads);
  for (int r = 0; r < 16; ++r)
    row({{"D" + std::to_string(10 + r)}, districts[static_cast<size_t>(r) % districts.size()],
         {std::to_string(12000 + 777 * r)}, remarks[static_cast<size_t>(r) % remarks.size()]});
  for (size_t k = 0; k < rowEdges.size(); ++k)
    if (AAllRules || k <= 1 || k + 1 == rowEdges.size()) page.Line(rowEdges[k], y0, rowEdges[k], y0 + length);
  if (AAllRules) {
    double along = y0;
    for (size_t c = 0; c <= widths.size(); ++c) {
      page.Line(rowEdges.front(), along, rowEdges.back(), along);
      if (c < widths.size()) along += widths[c];
    }
  }
  return {page.Pdf(), rows};
}

// A table without rules whose left column's long texts run past the next column's left edge in its
// first rows, where that column's cells are empty.
inline TKindPdf OverhangsInTheFirstRows() {
  TPageDrawing page;
  TKindRows rows = {{"Programme", "Unit", "Staff", "Budget"}};
  const std::vector<std::string> names = {"Road safety", "Maintenance of the regional roads", "Bridges",
                                          "Winter service on the mountain passes", "Cycle paths", "Harbours"};
  for (int r = 0; r < 14; ++r) {
    const size_t k = r < 6 ? static_cast<size_t>(r) : static_cast<size_t>(r % 2 ? 4 : 2);
    const bool longName = k == 1 || k == 3;
    rows.push_back({names[k] + (r < 6 ? "" : " " + std::to_string(r)), longName ? "" : "Unit " + std::to_string(r % 4 + 1),
                    std::to_string(12 + 7 * r), std::to_string(1500 + 311 * r)});
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    const double y = 760 - 12.0 * static_cast<double>(r);
    page.Text(60, y, rows[r][0], 8);
    if (!rows[r][1].empty()) page.Text(170, y, rows[r][1], 8);
    page.RightText(300, y, rows[r][2], 8);
    page.RightText(380, y, rows[r][3], 8);
  }
  return {page.Pdf(), rows};
}

// A table without rules under header cells of two lines set closer than the rows below, the
// header's texts standing over the right edges of the columns of figures.
inline TKindPdf TwoLineHeadersWithoutRules() {
  const std::vector<double> rights = {230, 310, 390};
  const std::vector<std::vector<std::string>> heads = {
      {"Number of", "households"}, {"Share of", "households"}, {"Median", "income"}};
  TPageDrawing page;
  page.Text(60, 790, "Households of the districts in the year of the census", 10);
  TKindRows rows = {{"District"}};
  page.Text(60, 760, "District", 8);
  for (size_t c = 0; c < heads.size(); ++c) {
    page.RightText(rights[c], 769, heads[c][0], 8);
    page.RightText(rights[c], 760, heads[c][1], 8);
    rows[0].push_back(JoinedLines(heads[c]));
  }
  for (int r = 0; r < 12; ++r) {
    const double y = 745 - 12.0 * r;
    std::vector<std::string> row = {"District " + std::string(1, static_cast<char>('A' + r))};
    row.push_back(std::to_string(1000 + 347 * r));
    row.push_back(std::to_string(10 + r % 7) + "." + std::to_string(1 + r % 9));
    row.push_back(std::to_string(30000 + 1211 * r));
    page.Text(60, y, row[0], 8);
    for (size_t c = 0; c < rights.size(); ++c) page.RightText(rights[c], y, row[c + 1], 8);
    rows.push_back(row);
  }
  return {page.Pdf(), rows};
}

// Long header texts written upwards over a table of figures without rules.
inline TKindPdf UpwardHeadersOverUnruledRows() {
  const std::vector<std::string> heads = LabourHeads();
  TPageDrawing page;
  const double left = 60, first = 80, width = 40, base = 610;
  TKindRows rows = {heads};
  page.Text(left, base, heads[0], 8);
  for (size_t c = 1; c < heads.size(); ++c)
    page.UpwardText(left + first + width * static_cast<double>(c) - 12, base, heads[c], 8);
  for (int r = 0; r < 10; ++r) {
    const double y = base - 16 - 12.0 * r;
    std::vector<std::string> row = {"Town " + std::string(1, static_cast<char>('A' + r))};
    page.Text(left, y, row[0], 8);
    for (size_t c = 1; c < heads.size(); ++c) {
      row.push_back(std::to_string(100 + 83 * r + 17 * static_cast<int>(c)));
      page.RightText(left + first + width * static_cast<double>(c) - 4, y, row.back(), 8);
    }
    rows.push_back(row);
  }
  return {page.Pdf(), rows};
}

}  // namespace vl::test
