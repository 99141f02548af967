#pragma once
// The workbook walks' five flat ODF sources of known content (ruled and unruled price lists, a text with
// two tables, three sheets, German number texts), LibreOffice's PDFs of them, the conversions under an
// English or a German locale, and the comparisons of source cells with the cells read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "export/excel/ExcelWorkbookReader.h"

namespace vl::test::excel_truth {

// What a source cell must come back as.
enum class TShownClass { Text, Plain, Grouped, Currency, Percent };

struct TTruthCell {
  int Row = 0, Col = 0;
  std::string Text;
  TShownClass Class = TShownClass::Text;
  double Value = 0;
  int Decimals = 0;
  std::string Symbol;       // of a currency
  std::string ExactFormat;  // when set, the format the cell must have
  bool KeepText = false;    // must stay a text equal to the source
  bool Number() const { return Class != TShownClass::Text; }
};

struct TTruthTable {
  std::vector<TTruthCell> Cells;
  int HeaderSpanCol = -1;  // the column of the header cell over two columns in row 0, if any
};

struct TTruthSource {
  std::string Name, Title;
  std::string Document, Extension;
  std::vector<TTruthTable> Tables;
  std::vector<std::string> ProseWords;  // words outside the tables
  bool Ruled = true, German = false, Xls = false;
};

inline std::string Grouped(double AValue, int ADecimals, char AGroup, char ADecimal) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.*f", ADecimals, std::fabs(AValue));
  std::string whole = digits, fraction;
  if (const size_t dot = whole.find('.'); dot != std::string::npos) {
    fraction = ADecimal + whole.substr(dot + 1);
    whole.resize(dot);
  }
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), 1, AGroup);
  return (AValue < 0 ? "-" : "") + whole + fraction;
}

inline TTruthCell TextCell(const std::string& AText) {
  TTruthCell cell;
  cell.Text = AText;
  return cell;
}

inline TTruthCell ShownCell(const std::string& AText, TShownClass AClass, double AValue, int ADecimals) {
  TTruthCell cell = TextCell(AText);
  cell.Class = AClass;
  cell.Value = AValue;
  cell.Decimals = ADecimals;
  return cell;
}

inline TTruthCell NumberCell(const std::string& AText, double AValue, int ADecimals) {
  return ShownCell(AText, std::fabs(AValue) >= 1000 ? TShownClass::Grouped : TShownClass::Plain, AValue, ADecimals);
}

inline TTruthCell MoneyCell(const std::string& AText, double AValue, const std::string& ASymbol) {
  TTruthCell cell = ShownCell(AText, TShownClass::Currency, AValue, 2);
  cell.Symbol = ASymbol;
  return cell;
}

inline TTruthCell PercentCell(double APercent) {
  return ShownCell(Grouped(APercent, 1, ',', '.') + "%", TShownClass::Percent, APercent / 100, 1);
}

inline TTruthTable Placed(const std::vector<std::vector<TTruthCell>>& ARows, int AHeaderSpanCol = -1) {
  TTruthTable table;
  table.HeaderSpanCol = AHeaderSpanCol;
  for (size_t r = 0; r < ARows.size(); ++r)
    for (size_t c = 0, col = 0; c < ARows[r].size(); ++c, ++col) {
      TTruthCell cell = ARows[r][c];
      cell.Row = static_cast<int>(r);
      cell.Col = static_cast<int>(col);
      if (r == 0 && static_cast<int>(col) == AHeaderSpanCol) ++col;
      table.Cells.push_back(cell);
    }
  return table;
}

inline const char* const kArticles[] = {"Äpfel", "Birnen", "Kürbisse", "Möhren", "Weißkohl", "Öl", "Grünkohl",
                                 "Rüben", "Süßholz", "Pflaumen", "Zitronen", "Trauben", "Nüsse", "Äpfel grün"};

// A price list of 7 columns: a header row with a cell over two columns, then article names with umlauts,
// quantities (grouped past a thousand), weights with two places, euro amounts in German style, dollar
// amounts, percentages and dates; every value differs from the others.
inline TTruthTable PriceList(int ASeed, int ARows) {
  std::vector<std::vector<TTruthCell>> rows = {{TextCell("Artikel"), TextCell("Menge und Gewicht"), TextCell("Euro"),
                                                TextCell("Dollar"), TextCell("Anteil"), TextCell("Datum")}};
  const int quantities[] = {1200, 15000, 420, 2750, 980, 33125, 64, 7005, 12000, 505, 1999, 250, 86400, 3};
  for (int i = 0; i < ARows; ++i) {
    const int k = i + 14 * ASeed;
    const double quantity = quantities[i % 14] + ASeed;
    const double weight = (i % 4 == 1 ? -1 : 1) * (std::round((k * 137.35 + 3.15) * 100) / 100 + (i == 0 ? 1231.35 : 0));
    const double euro = 1250.75 + k * 311.2, dollar = (i % 3 == 1 ? -1 : 1) * (1250.5 - k * 93.25);
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%d", 1 + k % 12, 1 + (k * 7) % 28, 2014 + k % 5);
    TTruthCell day = TextCell(date);
    day.KeepText = true;
    const std::string dollarText = (dollar < 0 ? "-$" : "$") + Grouped(std::fabs(dollar), 2, ',', '.');
    rows.push_back({TextCell(std::string(kArticles[i % 14]) + " " + std::to_string(k + 1)),
                    NumberCell(Grouped(quantity, 0, ',', '.'), quantity, 0),
                    NumberCell(Grouped(weight, 2, ',', '.'), weight, 2),
                    MoneyCell(Grouped(euro, 2, '.', ',') + " €", euro, "€"), MoneyCell(dollarText, dollar, "$"),
                    PercentCell(0.5 + k * 2.5), day});
  }
  return Placed(rows, 1);
}

inline TSourceTable SourceTable(const TTruthTable& ATable) {
  TSourceTable rows;
  for (const TTruthCell& cell : ATable.Cells) {
    if (cell.Row >= static_cast<int>(rows.size())) rows.emplace_back();
    rows.back().push_back({cell.Text, cell.Row == 0 && cell.Col == ATable.HeaderSpanCol ? 2 : 1});
  }
  return rows;
}

inline TTruthSource FodsSource(const std::string& AName, const std::string& ATitle, std::vector<TTruthTable> ATables,
                               bool ARuled) {
  std::vector<TSourceTable> tables;
  for (const TTruthTable& table : ATables) tables.push_back(SourceTable(table));
  TTruthSource source;
  source.Name = AName;
  source.Title = ATitle;
  source.Document = FodsDocument(ATitle, tables, ARuled);
  source.Extension = "fods";
  source.Tables = std::move(ATables);
  source.Ruled = ARuled;
  return source;
}

// The number recognition's texts in German style, read as the table of the recognition gives them.
inline TTruthSource GermanSource() {
  const TSourceTable texts = GermanTexts();
  std::vector<std::vector<TTruthCell>> rows;
  for (size_t r = 0; r < texts.size(); ++r) {
    rows.emplace_back();
    for (size_t c = 0; c < texts[r].size(); ++c) {
      TTruthCell cell = TextCell(texts[r][c].Text);
      if (r > 0 && c == 0) {
        const TGermanTextRead& read = kGermanTextsRead[r - 1];
        cell.ExactFormat = read.Format;
        cell.KeepText = !read.Number;
        if (read.Number) {
          cell.Class = TShownClass::Plain;
          cell.Value = std::stod(read.Value);
        }
      }
      if (r > 0 && c == 1 && cell.Text != "-") {
        cell.ExactFormat = "@";
        cell.KeepText = true;
      }
      rows.back().push_back(cell);
    }
  }
  TTruthSource source = FodsSource("s5", "Deutsche Zahlen", {Placed(rows)}, true);
  source.German = true;
  return source;
}

// Writer's number styles, each naming its language and country.
inline const char* const kNumberStyles =
    "<number:number-style style:name=\"N2\" number:language=\"en\" number:country=\"US\"><number:number "
    "number:decimal-places=\"2\" number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>"
    "<number:percentage-style style:name=\"NP\" number:language=\"en\" number:country=\"US\"><number:number "
    "number:decimal-places=\"1\" number:min-integer-digits=\"1\"/><number:text>%</number:text>"
    "</number:percentage-style>"
    "<number:currency-style style:name=\"NC\" number:language=\"en\" number:country=\"US\"><number:currency-symbol "
    "number:language=\"en\" number:country=\"US\">$</number:currency-symbol><number:number number:decimal-places=\"2\" "
    "number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:currency-style>";

inline std::string CellStyle(const char* AName, const char* ADataStyle) {
  return std::string("<style:style style:name=\"") + AName + "\" style:family=\"table-cell\"" +
         (*ADataStyle ? std::string(" style:data-style-name=\"") + ADataStyle + "\"" : std::string()) +
         "><style:table-cell-properties fo:border=\"0.5pt solid #000000\" fo:padding=\"0.1cm\"/></style:style>";
}

inline std::string WriterCell(const TTruthCell& ACell) {
  std::string attributes = " table:style-name=\"CT\" office:value-type=\"string\"";
  char value[64];
  std::snprintf(value, sizeof value, "%.10g", ACell.Value);
  if (ACell.Class == TShownClass::Currency)
    attributes = std::string(" table:style-name=\"CC\" office:value-type=\"currency\" office:currency=\"USD\" "
                             "office:value=\"") + value + "\"";
  else if (ACell.Class == TShownClass::Percent)
    attributes = std::string(" table:style-name=\"CP\" office:value-type=\"percentage\" office:value=\"") + value + "\"";
  else if (ACell.Number())
    attributes = std::string(" table:style-name=\"CN\" office:value-type=\"float\" office:value=\"") + value + "\"";
  return "<table:table-cell" + attributes + "><text:p>" + XmlEscaped(ACell.Text) + "</text:p></table:table-cell>";
}

inline std::string WriterTable(const std::string& AName, const std::string& AStyle, const TTruthTable& ATable, int AColumns) {
  std::string xml = "<table:table table:name=\"" + AName + "\" table:style-name=\"" + AStyle +
                    "\"><table:table-column table:number-columns-repeated=\"" + std::to_string(AColumns) + "\"/>";
  int row = -1;
  for (const TTruthCell& cell : ATable.Cells) {
    if (cell.Row != row) xml += std::string(row < 0 ? "" : "</table:table-row>") + "<table:table-row>";
    row = cell.Row;
    xml += WriterCell(cell);
  }
  return xml + "</table:table-row></table:table>";
}

// A text with a heading, a paragraph, a table of amounts, percentages and numbers, another paragraph and
// a narrower second table.
inline TTruthSource WriterSource() {
  std::vector<std::vector<TTruthCell>> first = {
      {TextCell("Posten"), TextCell("Betrag"), TextCell("Anteil"), TextCell("Menge")}};
  const char* items[] = {"Miete", "Strom", "Wasser", "Versicherung", "Reparatur"};
  for (int i = 0; i < 5; ++i) {
    const double amount = 1875.25 - i * 412.5, count = 1234.5 + i * 1111.11;
    first.push_back({TextCell(items[i]), MoneyCell("$" + Grouped(amount, 2, ',', '.'), amount, "$"),
                     PercentCell(4.5 + i * 3), NumberCell(Grouped(count, 2, ',', '.'), count, 2)});
  }
  std::vector<std::vector<TTruthCell>> second = {{TextCell("Quartal"), TextCell("Umsatz")}};
  for (int i = 0; i < 4; ++i) {
    const double sales = 98765.43 + i * 12345.67;
    second.push_back({TextCell("Q" + std::to_string(i + 1) + " 2015"), NumberCell(Grouped(sales, 2, ',', '.'), sales, 2)});
  }
  TTruthSource source;
  source.Name = "s3";
  source.Title = "Jahresbericht";
  source.Extension = "fodt";
  source.Tables = {Placed(first), Placed(second)};
  const std::string heading = "Bericht über das Jahr";
  const std::string one = "Die folgende Tabelle zeigt die Kosten des Hauses nach Posten geordnet.";
  const std::string two = "Die Umsätze der vier Quartale stehen in der zweiten, schmaleren Tabelle.";
  for (const std::string& text : {heading, one, two}) {
    std::istringstream words(text);
    for (std::string word; words >> word;) source.ProseWords.push_back(word);
  }
  const std::string styles =
      std::string(kNumberStyles) +
      "<style:style style:name=\"TW\" style:family=\"table\"><style:table-properties style:width=\"16cm\" "
      "table:align=\"left\"/></style:style>"
      "<style:style style:name=\"TN\" style:family=\"table\"><style:table-properties style:width=\"8cm\" "
      "table:align=\"left\"/></style:style>"
      "<style:style style:name=\"H\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"16pt\" "
      "fo:font-weight=\"bold\"/></style:style>" +
      CellStyle("CT", "") + CellStyle("CN", "N2") + CellStyle("CP", "NP") + CellStyle("CC", "NC");
  const std::string body = "<text:p text:style-name=\"H\">" + heading + "</text:p><text:p>" + one + "</text:p>" +
                           WriterTable("A", "TW", source.Tables[0], 4) + "<text:p>" + two + "</text:p>" +
                           WriterTable("B", "TN", source.Tables[1], 2);
  std::string fodt = FodtDocument(body, "0.3cm", styles);
  const std::string at = "office:version=";
  fodt.insert(fodt.find(at), "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                             "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
                             "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" ");
  fodt.insert(fodt.find("<office:font-face-decls>"), "<office:meta><dc:title>Jahresbericht</dc:title></office:meta>\n");
  source.Document = fodt;
  return source;
}

inline std::vector<TTruthSource> Sources() {
  std::vector<TTruthSource> sources;
  sources.push_back(FodsSource("s1", "Preisliste 2014", {PriceList(0, 14)}, true));
  sources.back().Xls = true;
  sources.push_back(FodsSource("s2", "Preisliste ohne Linien", {PriceList(1, 14)}, false));
  sources.push_back(WriterSource());
  sources.push_back(FodsSource("s4", "Drei Blätter", {PriceList(2, 6), PriceList(3, 6), PriceList(4, 6)}, true));
  sources.back().Xls = true;
  sources.push_back(GermanSource());
  return sources;
}

struct TTally {
  int Agree = 0, Total = 0;
  void Count(bool AAgree) {
    ++Total;
    Agree += AAgree;
  }
  double Ratio() const { return Total ? static_cast<double>(Agree) / Total : 1; }
  void Print(const char* ALabel, const char* AVerb = " agree") const {
    std::printf("%s: %d of %d%s\n", ALabel, Agree, Total, AVerb);
  }
};

inline std::string Collapsed(std::string AText) {
  for (size_t at = AText.find("\\n"); at != std::string::npos; at = AText.find("\\n", at)) AText.replace(at, 2, " ");
  std::istringstream words(AText);
  std::string out;
  for (std::string word; words >> word;) out += (out.empty() ? "" : " ") + word;
  return out;
}

inline bool SameNumber(const TSheetCell& AOut, double AValue) {
  return AOut.Number && std::fabs(std::stod(AOut.Value) - AValue) <= 1e-9 * std::max(1.0, std::fabs(AValue));
}

inline bool Agrees(const TTruthCell& ASource, const TSheetCell& AOut) {
  return ASource.Number() ? SameNumber(AOut, ASource.Value) : !AOut.Number && Collapsed(AOut.Value) == Collapsed(ASource.Text);
}

using TCellKey = std::tuple<std::string, int, int>;

struct TPlacement {
  bool Found = false;
  std::string Sheet;
  int Row = 0, Col = 0;  // of the source table's first cell
};

// The sheet and offset at which the most of the table's cells agree.
inline TPlacement Align(const TTruthTable& ATable, const TWorkbookRead& ABook) {
  std::map<TCellKey, int> votes;
  for (const TTruthCell& cell : ATable.Cells)
    for (const TSheetCell& out : ABook.Cells)
      if (Agrees(cell, out)) ++votes[{out.Sheet, out.Row - cell.Row, out.Col - cell.Col}];
  TPlacement best;
  int most = 0;
  for (const auto& [key, count] : votes)
    if (count > most) {
      most = count;
      best = {true, std::get<0>(key), std::get<1>(key), std::get<2>(key)};
    }
  return best;
}

// The words of the output cells; a number counts as "=" and its value.
inline std::multiset<std::string> OutputWords(const TWorkbookRead& ABook) {
  std::multiset<std::string> words;
  for (const TSheetCell& cell : ABook.Cells) {
    if (cell.Number) {
      char value[64];
      std::snprintf(value, sizeof value, "=%.9g", std::stod(cell.Value));
      words.insert(value);
      continue;
    }
    std::istringstream split(Collapsed(cell.Value));
    for (std::string word; split >> word;) words.insert(word);
  }
  return words;
}

// How many of the source's words the output cells hold; a number cell is found by its value, or else by
// the words it was shown with, which the page geometry may have joined with a neighbour's.
inline TTally WordsFound(const TTruthSource& ASource, const TWorkbookRead& ABook) {
  std::multiset<std::string> words = OutputWords(ABook);
  TTally tally;
  const auto take = [&words](const std::string& AWord) {
    const auto found = words.find(AWord);
    if (found == words.end()) return false;
    words.erase(found);
    return true;
  };
  for (const std::string& word : ASource.ProseWords) tally.Count(take(word));
  for (const TTruthTable& table : ASource.Tables)
    for (const TTruthCell& cell : table.Cells) {
      std::istringstream split(cell.Text);
      std::vector<std::string> shown;
      for (std::string word; split >> word;) shown.push_back(word);
      char value[64];
      std::snprintf(value, sizeof value, "=%.9g", cell.Value);
      if (cell.Number() && take(value)) {
        for (size_t i = 0; i < shown.size(); ++i) tally.Count(true);
        continue;
      }
      for (const std::string& word : shown) tally.Count(take(word));
    }
  return tally;
}

// Where a source cell's text or value stands in the output: the cell and the position inside its text.
struct TFound {
  bool Found = false;
  int Row = 0, Col = 0;
  size_t Position = 0;
};

inline TFound Locate(const TTruthCell& ACell, const TWorkbookRead& ABook) {
  for (const TSheetCell& out : ABook.Cells) {
    if (Agrees(ACell, out)) return {true, out.Row, out.Col, 0};
    const size_t at = out.Number ? std::string::npos : Collapsed(out.Value).find(ACell.Text);
    if (at != std::string::npos) return {true, out.Row, out.Col, at};
  }
  return {};
}

// Pairs of source cells in one row that keep their left-to-right order, and in one column their
// top-to-bottom order.
inline TTally OrderKept(const TTruthTable& ATable, const TWorkbookRead& ABook) {
  std::vector<TFound> found;
  for (const TTruthCell& cell : ATable.Cells) found.push_back(Locate(cell, ABook));
  TTally tally;
  for (size_t a = 0; a < ATable.Cells.size(); ++a)
    for (size_t b = a + 1; b < ATable.Cells.size(); ++b) {
      const TTruthCell &first = ATable.Cells[a], &second = ATable.Cells[b];
      const TFound &x = found[a], &y = found[b];
      const bool sameCell = x.Row == y.Row && x.Col == y.Col;
      if (first.Row == second.Row)
        tally.Count(x.Found && y.Found && (x.Col < y.Col || (sameCell && x.Position < y.Position)));
      else if (first.Col == second.Col)
        tally.Count(x.Found && y.Found && (x.Row < y.Row || (sameCell && x.Position < y.Position)));
    }
  return tally;
}

// The sources' PDFs from LibreOffice, copied into the folder as <name>.pdf; empty where none came out.
inline std::vector<std::filesystem::path> TruthSourcePdfs(const std::vector<TTruthSource>& ASources,
                                                          const std::filesystem::path& ADir) {
  std::vector<TLibreOfficeJob> jobs;
  for (const TTruthSource& source : ASources) jobs.push_back({source.Document, source.Extension, "pdf"});
  std::vector<std::filesystem::path> pdfs = LibreOfficeConvertAll(jobs);
  for (size_t i = 0; i < ASources.size(); ++i)
    if (!pdfs[i].empty()) {
      const std::filesystem::path copy = ADir / (ASources[i].Name + ".pdf");
      std::filesystem::copy_file(pdfs[i], copy, std::filesystem::copy_options::overwrite_existing);
      pdfs[i] = copy;
    }
  return pdfs;
}

// Runs the program's export with the flags on the files into AFolder under English number rules, or
// under the German locale built beside AScratch.
inline void ConvertUnderLocale(const std::vector<std::string>& AFlags, const std::vector<std::filesystem::path>& AFiles,
                               const std::filesystem::path& AFolder, bool AGerman,
                               const std::filesystem::path& AScratch) {
  std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "--overwrite", "yes", "-o", AFolder.string()};
  args.insert(args.end(), AFlags.begin(), AFlags.end());
  for (const std::filesystem::path& file : AFiles) args.push_back(file.string());
  const ScopedEnv english("LC_ALL", "C.UTF-8");
  std::optional<ScopedGermanLocale> german;
  if (AGerman) german.emplace(AScratch);
  const TProgramResult result = RunProgram(args, true, "/dev/null");
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
}

// Written workbooks, each copied into one folder with the number of sheets its reader saw (0 where it
// did not open), for LibreOffice, started once, to write one CSV per sheet of every one.
class TLibreOfficeSheetCheck {
 public:
  void Keep(const std::filesystem::path& ABook, const std::filesystem::path& ACopy, size_t ASheets) {
    std::filesystem::create_directories(ACopy.parent_path());
    std::filesystem::copy_file(ABook, ACopy, std::filesystem::copy_options::overwrite_existing);
    FBooks.push_back(ACopy);
    FSheets.push_back(ASheets);
  }

  // A book counts as open when it has a CSV for every sheet its reader saw; books LibreOffice left
  // unconverted at its time limit are left out. AFolder holds the copies.
  void Count(const std::filesystem::path& AFolder, TTally& AFiles) const {
    const TTimedOutFiles timedOut;
    const TProgramResult converted = LibreOfficeCsvExport(FBooks, AFolder);
    for (size_t i = 0; i < FBooks.size(); ++i) {
      const size_t sheets = LibreOfficeCsvSheets(FBooks[i]).size();
      if (converted.TimedOut && sheets == 0) continue;
      AFiles.Count(FSheets[i] > 0 && sheets == FSheets[i]);
      EXPECT_EQ(sheets, FSheets[i]) << FBooks[i];
    }
    if (converted.TimedOut) std::printf("%s\n", timedOut.Line().c_str());
  }

 private:
  std::vector<std::filesystem::path> FBooks;
  std::vector<size_t> FSheets;
};

}  // namespace vl::test::excel_truth
