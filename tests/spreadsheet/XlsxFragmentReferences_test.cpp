// The cell fragments of the XLSX form, in a minimal package that this harness builds around them, read
// back by openpyxl and by LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <tuple>

#include "CellList.h"
#include "KV_Classes.h"
#include "KV_Zip.h"
#include "TestSupport.h"
#include "WorkbookGlobalsDouble.h"

using namespace vl;
using namespace vl::xls;

namespace {

// Writes one <c> element: attributes on it, values as its children.
class TPugiCellWriter : public TOpenXmlWriter {
 public:
  explicit TPugiCellWriter(pugi::xml_node cell) : cell_(cell) {}
  void WriteAtt(std::u16string_view name, std::u16string_view text) override {
    cell_.append_attribute(Utf8(name).c_str()) = Utf8(text).c_str();
  }
  void WriteElement(std::u16string_view name, std::u16string_view value) override {
    cell_.append_child(Utf8(name).c_str()).text() = Utf8(value).c_str();
  }
  void WriteElement(std::u16string_view name, double value) override {
    std::ostringstream text;
    text.precision(17);
    text << value;
    cell_.append_child(Utf8(name).c_str()).text() = text.str().c_str();
  }
  void WriteElement(std::u16string_view name, bool value) override { WriteElement(name, value ? u"1" : u"0"); }
  void WriteRichText(std::u16string_view, const TRichString&, const IWorkbookFonts*) override {}

 private:
  static std::string Utf8(std::u16string_view text) { return StringToUTF8(text); }
  pugi::xml_node cell_;
};

std::string Xml(const pugi::xml_document& document) {
  std::ostringstream out;
  document.save(out, "", pugi::format_raw);
  return out.str();
}

// The sheet data from the store's accessors, and the strings in save order.
std::string SheetXml(const TCellList& cells, const IWorkbookGlobals& globals) {
  pugi::xml_document document;
  pugi::xml_node data = document.append_child("worksheet");
  data.append_attribute("xmlns") = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  data = data.append_child("sheetData");
  for (int32_t row = 0; row < cells.Get_Count(); ++row) {
    if (!cells.HasRow(row)) continue;
    pugi::xml_node row_node = data.append_child("row");
    row_node.append_attribute("r") = row + 1;
    const TCellAndRowRecordList* list = cells.Cells(row);
    for (int32_t i = 0; i < list->Get_Count(); ++i) {
      const TCell& cell = list->Get_Item(i);
      pugi::xml_node cell_node = row_node.append_child("c");
      cell_node.append_attribute("r") =
          StringToUTF8(TCellAddress::Create(row + 1, cell.Get_Col() + 1).CellRef()).c_str();
      TPugiCellWriter writer(cell_node);
      cell.SaveToXlsx(writer, &globals.Fonts());
    }
  }
  return Xml(document);
}

std::string SharedStringsXml(const std::vector<TSSTEntry*>& entries) {
  pugi::xml_document document;
  pugi::xml_node sst = document.append_child("sst");
  sst.append_attribute("xmlns") = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  for (const TSSTEntry* entry : entries) {
    pugi::xml_node t = sst.append_child("si").append_child("t");
    t.append_attribute("xml:space") = "preserve";
    t.text() = StringToUTF8(entry->String().Text()).c_str();
  }
  return Xml(document);
}

std::string Package(const std::string& sheet, const std::string& strings) {
  const std::pair<const char*, std::string> parts[] = {
      {"[Content_Types].xml",
       R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>)"},
      {"_rels/.rels",
       R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
      {"xl/workbook.xml",
       R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)"},
      {"xl/worksheets/sheet1.xml", sheet},
      {"xl/sharedStrings.xml", strings}};
  TMemoryStream stream;
  TZippyWriter zip;
  zip.CreateZip(&stream, false);
  for (const auto& [name, text] : parts) zip.Add(UTF8ToString(name)).Write(text.data(), static_cast<int64_t>(text.size()));
  zip.Close();
  return stream.Data();
}

// The fields of a CSV line without quotes (the values here hold no comma).
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else if (c != '"' && c != '\r') {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

// Each cell as "A1 kind value", one a line.
constexpr const char* kOpenpyxlScript = R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
for row in sheet.iter_rows():
    for c in row:
        if c.value is None: continue
        v = c.value
        kind = 'bool' if isinstance(v, bool) else 'num' if isinstance(v, (int, float)) else 'text'
        if kind == 'num': v = repr(float(v))
        print(c.coordinate, kind, v)
)";

}  // namespace

TEST(XlsxFragmentReferences, groundtruth_cell_values_agree_with_openpyxl_and_libreoffice) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  fixture::TWorkbookGlobalsDouble globals;
  TColInfoList columns;
  TCellList cells(globals, &columns, nullptr);
  std::vector<std::string> expected;
  std::vector<std::tuple<int32_t, int32_t, std::string>> csv_expected;  // row, column, LibreOffice's text
  auto number = [&](int32_t row, int32_t col, double value) {
    cells.SetValue(row, col, value, -1);
    char text[32];
    std::string shown(text, std::to_chars(text, text + sizeof text, value).ptr);  // shortest, as Python's repr
    if (col < 1024) csv_expected.emplace_back(row, col, "=" + shown);  // LibreOffice's sheets end at AMJ
    if (shown.find_first_of(".e") == std::string::npos) shown += ".0";
    expected.push_back(StringToUTF8(TCellAddress::Create(row + 1, col + 1).CellRef()) + " num " + shown);
  };
  auto other = [&](int32_t row, int32_t col, const TCellValue& value, const std::string& shown) {
    cells.SetValue(row, col, value, -1);
    std::string csv = shown.substr(shown.find(' ') + 1);
    if (csv == "True" || csv == "False") csv = csv == "True" ? "TRUE" : "FALSE";
    csv_expected.emplace_back(row, col, csv);
    expected.push_back(StringToUTF8(TCellAddress::Create(row + 1, col + 1).CellRef()) + " " + shown);
  };
  number(0, 0, 1.5);
  number(0, 1, 0.1);
  number(0, 2, 123456789);
  number(0, 3, -1e-300);
  other(1, 0, true, "bool True");
  other(1, 1, false, "bool False");
  other(1, 2, TWbFormulaErrorValue::ErrDiv0, "text #DIV/0!");
  other(1, 3, TWbFormulaErrorValue::ErrNA, "text #N/A");
  other(2, 0, UnicodeString(u"plain"), "text plain");
  other(2, 1, UnicodeString(u"Grüße \u4E2D"), "text Grüße \xE4\xB8\xAD");
  other(3, 5, UnicodeString(u"plain"), "text plain");
  cells.SetFormat(4, 0, 1);  // a formatted blank holds no value
  number(40, 16383, 7);

  int64_t total = 0;
  const std::vector<TSSTEntry*> entries = globals.SST().PrepareToSave(false, total);
  const std::filesystem::path dir = test::ScratchDir("xlsx_fragments");
  const std::filesystem::path file = dir / "cells.xlsx";
  const std::string package = Package(SheetXml(cells, globals), SharedStringsXml(entries));
  std::ofstream(file, std::ios::binary) << package;
  const test::TProgramResult result = test::RunProgram({"/usr/bin/python3", "-c", kOpenpyxlScript, file.string()});
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  std::istringstream lines(result.Output);
  std::vector<std::string> read;
  for (std::string line; std::getline(lines, line);) read.push_back(line);
  size_t agree = 0;
  for (const std::string& line : expected)
    if (std::find(read.begin(), read.end(), line) != read.end()) ++agree;
    else ADD_FAILURE() << "not read back: " << line;
  EXPECT_EQ(read.size(), expected.size());

  // LibreOffice's CSV of the same package: raw values, numbers compared as numbers.
  size_t total_checks = expected.size();
  if (test::HaveLibreOffice()) {
    const std::filesystem::path csv = test::LibreOfficeConvert(
        package, "xlsx", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false");
    ASSERT_FALSE(csv.empty());
    std::ifstream in(csv);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(Fields(line));
    for (const auto& [row, col, text] : csv_expected) {
      ++total_checks;
      const std::string got = static_cast<size_t>(row) < rows.size() && static_cast<size_t>(col) < rows[row].size()
                                  ? rows[row][col] : std::string("(none)");
      const bool same = text[0] == '=' ? !got.empty() && std::strtod(got.c_str(), nullptr) == std::strtod(text.c_str() + 1, nullptr)
                                       : got == text;
      if (same) ++agree;
      else ADD_FAILURE() << "LibreOffice row " << row << " column " << col << ": " << got << " for " << text;
    }
  }
  std::printf("xlsx fragments: %zu of %zu agree\n", agree, total_checks);
}
