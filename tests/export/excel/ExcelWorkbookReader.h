#pragma once
// What openpyxl, or xlrd and olefile for an .xls, read of a written workbook, and LibreOffice ODF
// spreadsheets with ruled or plain tables to make PDFs from.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace vl::test {

// A cell's text without white space and the reader's line breaks (written as "\n"), for comparing the
// texts of cells whose lines a reader may break elsewhere.
inline std::string TextWithoutWhiteSpace(const std::string& AText) {
  std::string out;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText.compare(i, 2, "\\n") == 0) {
      ++i;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(AText[i]))) out += AText[i];
  }
  return out;
}

struct TSheetCell {
  std::string Sheet;
  int Row = 0, Col = 0;
  bool Number = false;
  std::string Value, Format;
  std::string Borders;  // left, top, right, bottom: "1" where a line is drawn
  double FontSize = 0;  // of the cell's own font, in points
};

struct TSheetMerge {
  std::string Sheet;
  int FirstRow = 0, FirstCol = 0, LastRow = 0, LastCol = 0;
};

struct TWorkbookRead {
  bool Opened = false;
  std::string Title, Comment, Active, Errors;
  std::vector<std::string> Sheets;
  std::vector<TSheetCell> Cells;
  std::vector<TSheetMerge> Merges;
  const TSheetCell* Find(const std::string& AValue) const {
    for (const TSheetCell& cell : Cells)
      if (cell.Value == AValue) return &cell;
    return nullptr;
  }
  int Count(const std::string& AValue) const {
    int count = 0;
    for (const TSheetCell& cell : Cells) count += cell.Value == AValue;
    return count;
  }
};

inline std::vector<std::string> SplitTabs(const std::string& ALine) {
  std::vector<std::string> fields;
  std::istringstream parts(ALine);
  for (std::string part; std::getline(parts, part, '\t');) fields.push_back(part);
  if (!ALine.empty() && ALine.back() == '\t') fields.emplace_back();
  return fields;
}

inline TWorkbookRead ReadWorkbook(const std::filesystem::path& AFile) {
  const TProgramResult read = RunProgram({"timeout", "120", "/usr/bin/python3",
                                          std::string(VELLICOR_SOURCE_DIR) + "/tests/export/excel/xlsx_read.py",
                                          AFile.string()},
                                         true);
  TWorkbookRead book;
  book.Opened = read.ExitCode == 0;
  if (!book.Opened) book.Errors = read.Output;
  std::istringstream lines(read.Output);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> f = SplitTabs(line);
    if (f.size() < 2) continue;
    if (f[0] == "title") book.Title = f[1];
    if (f[0] == "comment") book.Comment = f[1];
    if (f[0] == "active") book.Active = f[1];
    if (f[0] == "sheet") book.Sheets.push_back(f[1]);
    if (f[0] == "merge" && f.size() == 6)
      book.Merges.push_back({f[1], std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5])});
    if (f[0] == "cell" && f.size() == 7)
      book.Cells.push_back({f[1], std::stoi(f[2]), std::stoi(f[3]), f[4] == "n", f[5], f[6], ""});
    if (f[0] == "border" && f.size() == 5 && !book.Cells.empty()) book.Cells.back().Borders = f[4];
    if (f[0] == "font" && f.size() == 5 && !book.Cells.empty()) book.Cells.back().FontSize = std::stod(f[4]);
  }
  return book;
}

// The files the readers open, with their numbers of sheets.
inline std::map<std::string, size_t> WorkbooksOpened(const std::vector<std::filesystem::path>& AFiles) {
  std::vector<std::string> args = {"timeout", "900", "/usr/bin/python3",
                                   std::string(VELLICOR_SOURCE_DIR) + "/tests/export/excel/xlsx_read.py", "--open"};
  for (const std::filesystem::path& file : AFiles) args.push_back(file.string());
  std::istringstream lines(RunProgram(args).Output);
  std::map<std::string, size_t> opened;
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.rfind('\t');
    if (line.rfind("open\t", 0) == 0 && tab > 5) opened[line.substr(5, tab - 5)] = std::stoul(line.substr(tab + 1));
  }
  return opened;
}

inline std::string XmlEscaped(const std::string& AText) {
  std::string out;
  for (char c : AText) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// A source cell: its text and how many columns it spans.
struct TSourceCell {
  std::string Text;
  int Span = 1;
};
using TSourceTable = std::vector<std::vector<TSourceCell>>;

// A flat ODF spreadsheet in Liberation Sans 10 pt, a sheet per table, each printed on an A4 landscape page
// scaled to its width, without header and footer; ruled cells carry a black 0.5 pt border.
inline std::string FodsDocument(const std::string& ATitle, const std::vector<TSourceTable>& ATables, bool ARuled) {
  std::string body;
  for (size_t t = 0; t < ATables.size(); ++t) {
    body += "<table:table table:name=\"T" + std::to_string(t + 1) + "\" table:style-name=\"ta1\">";
    for (const auto& row : ATables[t]) {
      body += "<table:table-row>";
      for (const TSourceCell& cell : row) {
        body += "<table:table-cell table:style-name=\"ce1\" office:value-type=\"string\"";
        if (cell.Span > 1) body += " table:number-columns-spanned=\"" + std::to_string(cell.Span) + "\"";
        body += "><text:p>" + XmlEscaped(cell.Text) + "</text:p></table:table-cell>";
        for (int k = 1; k < cell.Span; ++k) body += "<table:covered-table-cell/>";
      }
      body += "</table:table-row>";
    }
    body += "</table:table>";
  }
  const std::string border = ARuled ? " fo:border=\"0.5pt solid #000000\"" : "";
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:meta><dc:title>)" + XmlEscaped(ATitle) + R"(</dc:title></office:meta>
<office:font-face-decls><style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/></office:font-face-decls>
<office:styles><style:style style:name="Default" style:family="table-cell"><style:text-properties style:font-name="Liberation Sans" fo:font-size="10pt"/></style:style></office:styles>
<office:automatic-styles>
<style:style style:name="ta1" style:family="table" style:master-page-name="mp1"><style:table-properties table:display="true"/></style:style>
<style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default"><style:table-cell-properties)" + border + R"(/></style:style>
<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="29.7cm" fo:page-height="21cm" style:print-orientation="landscape" style:scale-to-X="1" style:scale-to-Y="1"/><style:header-style><style:header-footer-properties style:display="false"/></style:header-style><style:footer-style><style:header-footer-properties style:display="false"/></style:footer-style></style:page-layout>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="mp1" style:page-layout-name="pm1"><style:header style:display="false"/><style:footer style:display="false"/></style:master-page></office:master-styles>
<office:body><office:spreadsheet>)" + body + R"(</office:spreadsheet></office:body></office:document>
)";
}

// The cell texts of the number recognition's table, written in German style, and three more that stay text.
inline TSourceTable GermanTexts() {
  TSourceTable table = {{{"Text"}, {"Mehr"}}};
  const char* texts[] = {"1.234,50", "1.234", "12,-", "-5", "123", "120", "12,75", "0123", "12,5 %", "EUR 12,50",
                         "12,50 EUR", "12.05.2014", "12 34 56"};
  const char* more[] = {"12345678901", "1.2.3", "ab12"};
  for (size_t i = 0; i < std::size(texts); ++i) table.push_back({{texts[i]}, {i < std::size(more) ? more[i] : "-"}});
  return table;
}

// What the readers see of each text of GermanTexts' first column under a German locale, in order.
struct TGermanTextRead {
  bool Number;
  const char* Value;
  const char* Format;
};
inline const TGermanTextRead kGermanTextsRead[] = {
    {true, "1234.5", "0,0.00"}, {true, "1234", "0,0"},   {true, "12", "0.-"},          {true, "-5", "0"},
    {true, "123", "0"},         {true, "120", "General"}, {true, "12.75", "General"},   {true, "123", "0000"},
    {true, "0.125", "0.0 %"},   {true, "12.5", "[$EUR ]0.00"}, {false, "12,50 EUR", "@"}, {false, "12.05.2014", "@"},
    {false, "12 34 56", "@"}};

// The program's environment under a German locale built into the build tree, for the scope; Active()
// tells whether the locale could be built.
class ScopedGermanLocale {
 public:
  explicit ScopedGermanLocale(const std::filesystem::path& ADir) : FLocales(GermanLocaleFolder()) {
    if (FLocales.empty()) return;
    // The C library's newlocale keeps the folder list it builds from LOCPATH: not the program's leak.
    const std::filesystem::path suppressions = ADir / "lsan.supp";
    std::ofstream(suppressions) << "leak:argz_add_sep\n";
    const char* options = std::getenv("LSAN_OPTIONS");
    FLeak.emplace("LSAN_OPTIONS", ((options && *options ? std::string(options) + ":" : "") + "suppressions=" +
                                   suppressions.string()).c_str());
    FPath.emplace("LOCPATH", FLocales.c_str());
    FAll.emplace("LC_ALL", "de_DE.UTF-8");
  }
  bool Active() const { return !FLocales.empty(); }

 private:
  std::string FLocales;
  std::optional<ScopedEnv> FLeak, FPath, FAll;
};

}  // namespace vl::test
