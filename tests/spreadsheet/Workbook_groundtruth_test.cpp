// Workbooks of every generation, empty and filled, written as a "Workbook" stream beside the generic
// summary streams and read by outside readers: olefile, xlrd and LibreOffice's CSV export.
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "TestSupport.h"
#include "WorkbookSamples.h"

namespace vl::xls {
namespace {

namespace fs = std::filesystem;

std::string Utf8(const UnicodeString& text) { return StringToUTF8(text); }

std::string PyRepr(const std::string& text) { return "'" + text + "'"; }

// What xlrd prints for a value: floats with repr, texts quoted.
std::string XlrdValue(const TCellValue& value) {
  switch (value.Kind()) {
    case TCellType::Number: {
      char buffer[32];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.AsNumber()).ptr;
      std::string text(buffer, end);
      if (text.find_first_of(".e") == std::string::npos) text += ".0";
      return text;
    }
    case TCellType::Boolean: return value.AsBoolean() ? "1" : "0";
    case TCellType::Error: return std::to_string(static_cast<int>(value.AsError()));
    default: return PyRepr(Utf8(value.ToString().Text()));
  }
}

int XlrdType(const TCellValue& value) {
  switch (value.Kind()) {
    case TCellType::Number: return 2;
    case TCellType::Boolean: return 4;
    case TCellType::Error: return 5;
    default: return 1;
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// LibreOffice's CSV export of every sheet of the files, in one run; the files' CSVs land beside them.
void LibreOfficeExport(const std::vector<fs::path>& files, const fs::path& dir) {
  std::vector<std::string> args{"soffice", "--headless",
                                "-env:UserInstallation=file://" + fs::absolute(dir / "profile").string(),
                                "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                                "--outdir", dir.string()};
  for (const fs::path& file : files) args.push_back(file.string());
  test::RunProgram(args);
}

// The cell texts of the CSV export of each sheet of the file, by sheet name.
std::map<std::string, std::vector<std::vector<std::string>>> LibreOfficeSheets(const fs::path& file) {
  std::map<std::string, std::vector<std::vector<std::string>>> sheets;
  const std::string stem = file.stem().string() + "-";
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".csv" || name.rfind(stem, 0) != 0) continue;
    auto& rows = sheets[name.substr(stem.size(), name.size() - stem.size() - 4)];
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> cells;
      std::string cell;
      bool quoted = false;
      for (const char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) cells.push_back(std::exchange(cell, {}));
        else cell += c;
      }
      cells.push_back(cell);
      rows.push_back(cells);
    }
  }
  return sheets;
}

struct TTally {
  int Agree = 0, Total = 0;
  void Count(bool agree) {
    ++Total;
    Agree += agree;
  }
};

fs::path WriteWorkbook(const fs::path& dir, const std::string& name, TWorkbook& workbook) {
  TMemoryDataStream stream;
  TWorkbookGlobals& globals = workbook.Globals();
  TSaveData save(&globals.WorkbookColors(), &globals.Borders(), &globals, 0, globals.BiffVersion());
  workbook.SaveToStream(stream, save);
  const fs::path file = dir / (name + ".xls");
  std::ofstream(file, std::ios::binary) << CompoundFileWithWorkbook(GenericOtherStreams(CurrentFileTime()), stream.Data());
  return file;
}

void CheckWorkbook(const fs::path& file, const TWorkbook& workbook, bool filled, TTally& tally) {
  const TWorkbookGlobals& globals = workbook.Globals();

  const test::TProgramResult read = test::RunProgram(
      {"/usr/bin/python3", (fs::path(test::SourceDir()) / "tests" / "spreadsheet" / "xls_readers.py").string(), file.string()},
      true);
  ASSERT_EQ(read.ExitCode, 0) << read.Output;
  const std::vector<std::string> lines = Lines(read.Output);
  EXPECT_TRUE(Has(lines, "streams ['\\x05DocumentSummaryInformation', '\\x05SummaryInformation', 'Workbook']")) << read.Output;
  EXPECT_TRUE(Has(lines, "summary codepage 1200 times 1")) << read.Output;
  EXPECT_TRUE(Has(lines, "document codepage 1200")) << read.Output;
  EXPECT_TRUE(Has(lines, "heading pairs Worksheets=1 titles Sheet1")) << read.Output;
  for (int32_t i = 0; i < globals.Get_SheetCount(); ++i) {
    const int visibility = globals.GetSheetVisible(i) == TXlsSheetVisible::svVisible ? 0 : 1;
    EXPECT_TRUE(Has(lines, "sheet " + PyRepr(Utf8(globals.GetSheetName(i))) + " visibility " + std::to_string(visibility)))
        << read.Output;
  }
  const auto csv = LibreOfficeSheets(file);
  EXPECT_EQ(csv.size(), static_cast<size_t>(globals.Get_SheetCount()));
  if (!filled) {
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("cell ", 0) == 0; }), 0);
    return;
  }
  for (const fixture::TSampleCell& cell : fixture::SampleCells()) {
    int32_t xf = 0;
    TCellValue value;
    workbook.Sheets().Get_Item(cell.Sheet)->Cells->GetValue(cell.Row, cell.Col, xf, value);
    const std::string font = Utf8(globals.GetCellFormat(xf).Font.Name);
    const std::string expected = "cell " + std::to_string(cell.Row) + " " + std::to_string(cell.Col) + " " +
                                 std::to_string(XlrdType(value)) + " " + XlrdValue(value) + " " + PyRepr(font);
    const bool in_xlrd = Has(lines, expected);
    EXPECT_TRUE(in_xlrd) << expected << "\n" << read.Output;
    tally.Count(in_xlrd);
    const std::string sheet = Utf8(globals.GetSheetName(cell.Sheet));
    std::string shown = "<missing>";
    if (csv.count(sheet) && static_cast<size_t>(cell.Row) < csv.at(sheet).size() &&
        static_cast<size_t>(cell.Col) < csv.at(sheet)[cell.Row].size())
      shown = csv.at(sheet)[cell.Row][cell.Col];
    EXPECT_EQ(shown, cell.Text) << sheet << " " << cell.Row << " " << cell.Col;
    tally.Count(shown == cell.Text);
  }
  EXPECT_TRUE(Has(lines, "merged 5 7 0 2")) << read.Output;
  const TSheet& first = *workbook.Sheets().Get_Item(0);
  for (int32_t col : {1, 2, 3, 7})
    EXPECT_TRUE(Has(lines, "width " + std::to_string(col) + " " + std::to_string(first.GetColWidth(col, false))))
        << col << "\n" << read.Output;
}

TEST(WorkbookGroundTruth, groundtruth_outside_readers_read_the_workbooks_of_every_generation) {
  const fs::path dir = test::ScratchDir("xls_workbook_groundtruth");
  struct TSample {
    std::unique_ptr<TWorkbookFileSettings> Settings;
    std::unique_ptr<TWorkbook> Workbook;
    bool Filled;
    fs::path File;
  };
  std::vector<TSample> samples;
  for (const TExcelFileFormat generation : {TExcelFileFormat::v2003, TExcelFileFormat::v2007, TExcelFileFormat::v2010,
                                            TExcelFileFormat::v2013, TExcelFileFormat::v2016}) {
    for (const bool filled : {false, true}) {
      TSample sample{std::make_unique<TWorkbookFileSettings>(), nullptr, filled, {}};
      sample.Settings->FileFormat = generation;
      sample.Workbook = filled ? fixture::FilledWorkbook(generation, sample.Settings.get())
                               : TWorkbook::CreateEmpty(generation, sample.Settings.get());
      const std::string name = "v" + std::to_string(static_cast<int>(generation)) + (filled ? "_filled" : "_empty");
      sample.File = WriteWorkbook(dir, name, *sample.Workbook);
      samples.push_back(std::move(sample));
    }
  }
  std::vector<fs::path> files;
  for (const TSample& sample : samples) files.push_back(sample.File);
  LibreOfficeExport(files, dir);
  TTally tally;
  for (const TSample& sample : samples) {
    SCOPED_TRACE(sample.File.filename().string());
    CheckWorkbook(sample.File, *sample.Workbook, sample.Filled, tally);
  }
  std::printf("xls cells: %d of %d agree\n", tally.Agree, tally.Total);
  EXPECT_EQ(tally.Agree, tally.Total);
}

}  // namespace
}  // namespace vl::xls
