// Real tables: the tabula-java test files beside the corpus, analysed on all their pages with the
// recording exporter that wants tables, against the tables, cells and rows expected beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TableAnalysisRun.h"
#include "TabulaFiles.h"

namespace vl::test {

namespace {

namespace fs = std::filesystem;

// Each document analysed once per test program.
const TRecordedDocument& Analysed(const std::string& name) {
  // The key includes the extension. Later insertions into a std::map do not move its elements, so
  // references handed out earlier stay valid.
  static std::map<std::string, TRecordedDocument> done;
  auto found = done.find(name);
  if (found != done.end()) return found->second;
  // The map's size before the insertion numbers the folder, which gives each newly analysed
  // document its own.
  const fs::path out = ScratchDir("tables_corpus_" + std::to_string(done.size()));
  return done[name] = AnalyseTablesAndLists(TabulaDir() / (kTabulaPrefix + name), out);
}

// Fields that are empty after squeezing are dropped here and in RowHasRun alike, so a blank column
// on one side only does not break a match.
std::vector<std::string> NonEmptySqueezedText(const std::vector<std::string>& fields) {
  std::vector<std::string> out;
  for (const std::string& f : fields)
    if (std::string s = SqueezedText(f); !s.empty()) out.push_back(s);
  return out;
}

// The wanted texts must be neighbours in the row, in order: a row of a, b, c, d has the run b, c
// but not a, c. Further cells on either side are allowed. Callers pass at least one text, since an
// empty run would match any row with text.
bool RowHasRun(const std::vector<TRecordedCell>& row, const std::vector<std::string>& wanted) {
  std::vector<std::string> cells;
  for (const TRecordedCell& cell : row)
    if (std::string s = SqueezedText(cell.Text); !s.empty()) cells.push_back(s);
  return std::search(cells.begin(), cells.end(), wanted.begin(), wanted.end()) != cells.end();
}

// The text of the region's cell that covers the row and column; none outside the region.
const TRecordedCell* CoveringCell(const TRecordedTable& table, size_t row, int32_t column) {
  if (row >= table.Rows.size()) return nullptr;
  // A cell at column 1 with a span of 2 answers for columns 1 and 2.
  for (const TRecordedCell& cell : table.Rows[row])
    if (cell.Column <= column && column < cell.Column + cell.Span) return &cell;
  return nullptr;
}

}  // namespace

TEST(TableCorpus, TableCountAgreesWithIcdarExpectations) {
  if (TabulaDir().empty()) GTEST_SKIP() << "no tabula-java corpus";
  int agree = 0, found = 0, expected = 0;
  std::ostringstream differing;
  const std::vector<std::string> files = IcdarFiles();
  for (const std::string& name : files) {
    std::ifstream in(TabulaDir() / (kTabulaPrefix + name + ".json"));
    const nlohmann::json expectation = nlohmann::json::parse(in, nullptr, false);
    const int want = expectation.value("numExpectedTables", 0);
    // Only the number of tables is compared here; their place and content do not matter.
    const auto got = static_cast<int>(Analysed(name + ".pdf").Tables.size());
    expected += want;
    found += got;
    if (got == want)
      ++agree;
    else
      differing << "  " << name << ": " << got << " of " << want << "\n";
  }
  std::printf("table count: %d of %zu files agree\ntables found: %d (%d expected)\n%s", agree, files.size(), found,
              expected, differing.str().c_str());
  // 50 of 67 files and 154 of 156 tables; the floors catch a fall.
  EXPECT_GE(agree * 100, static_cast<int>(files.size()) * 70);
  // Surplus tables in one file make up for lacking ones in another here, which the count of
  // agreeing files does not allow. With 156 expected, 156 * 90 = 14040, so 141 found tables are
  // the fewest that pass.
  EXPECT_GE(found * 100, expected * 90);
}

// Each expected table is paired with the recorded table on its page that shares the most cell
// texts. Only then are size and cell positions compared, so the order of tables on a page does not
// matter.
TEST(TableCorpus, RuledTablesAgreeCellByCell) {
  if (TabulaDir().empty()) GTEST_SKIP() << "no tabula-java corpus";
  int agree = 0, total = 0;
  std::ostringstream report;
  for (const std::string name : {"AnimalSounds1", "schools", "spanning_cells", "twotables"}) {
    std::ifstream in(TabulaDir() / (kTabulaPrefix + "json_" + name + ".json"));
    nlohmann::json tables = nlohmann::json::parse(in, nullptr, false);
    // A file may hold a single table as a bare object; wrapping it lets the loop below treat both
    // forms alike.
    if (tables.is_object()) tables = nlohmann::json::array({tables});
    const TRecordedDocument& document = Analysed(std::string(name) + ".pdf");
    for (const nlohmann::json& expected : tables) {
      // Lattice is tabula's method for tables with ruling lines; tables expected from another
      // method are left out of the total too.
      if (expected.value("extraction_method", "") != "lattice") continue;
      ++total;
      const nlohmann::json& data = expected["data"];
      const int page = expected.value("page_number", 0);
      // Only cells with text count, both for choosing the table and as the base of the nine-in-ten
      // limit below.
      std::vector<std::string> wanted;
      for (const nlohmann::json& row : data)
        for (const nlohmann::json& cell : row)
          if (std::string s = SqueezedText(cell.value("text", "")); !s.empty()) wanted.push_back(s);
      const TRecordedTable* best = nullptr;
      size_t bestShared = 0;
      for (const TRecordedTable& table : document.Tables) {
        if (table.Page != page) continue;
        size_t shared = 0;
        // A text that occurs in several cells counts each time, wherever it stands. That is enough
        // to choose a table, while the strict comparison by position follows.
        for (const auto& row : table.Rows)
          for (const TRecordedCell& cell : row)
            if (std::string s = SqueezedText(cell.Text); !s.empty() && std::count(wanted.begin(), wanted.end(), s)) ++shared;
        // The first table on the page is taken even when it shares nothing, and a tie keeps the
        // earlier one. So best is null only if the page has no recorded table.
        if (!best || shared > bestShared) {
          best = &table;
          bestShared = shared;
        }
      }
      size_t matched = 0;
      if (best)
        for (size_t r = 0; r < data.size(); ++r)
          for (size_t c = 0; c < data[r].size(); ++c) {
            // The expected column is looked up through spans, so a merged cell is found at each
            // column it covers. The blank entries expected beside it are not counted.
            const std::string want = SqueezedText(data[r][c].value("text", ""));
            const TRecordedCell* cell = CoveringCell(*best, r, static_cast<int32_t>(c));
            if (!want.empty() && cell && SqueezedText(cell->Text) == want) ++matched;
          }
      // Rows and columns must agree exactly, while one text in ten may differ: of 20 wanted texts
      // 18 must match, since 18 * 10 = 20 * 9. The width is taken from the first expected row.
      const bool ok = best && best->Rows.size() == data.size() && best->Columns == static_cast<int32_t>(data[0].size()) &&
                      matched * 10 >= wanted.size() * 9;
      agree += ok ? 1 : 0;
      report << "  " << name << " page " << page << ": " << data.size() << " x " << data[0].size() << " expected, "
             << (best ? std::to_string(best->Rows.size()) + " x " + std::to_string(best->Columns) : "no table")
             << " found, " << matched << " of " << wanted.size() << " cells\n";
    }
  }
  std::printf("ruled tables: %d of %d agree\n%s", agree, total, report.str().c_str());
  // The second table of AnimalSounds1 is expected with an empty row above its top ruling; the
  // expected schools table has a column 1.6 wide at its left rule and lacks the last ruled row.
  EXPECT_GE(agree, 5);
}

// The CSVs are used without page numbers or table bounds, so a row counts as found when any table
// of the document has its texts side by side in one row.
TEST(TableCorpus, CsvRowsAppearInTableRows) {
  if (TabulaDir().empty()) GTEST_SKIP() << "no tabula-java corpus";
  int agree = 0, total = 0;
  std::ostringstream below;
  for (const std::string name :
       {"AnimalSounds", "MultiColumn", "Publication_of_award_of_Bids_for_Transport_Sector__August_2016",
        "argentina_diputados_voting_record", "frx_2012_disclosure", "indictb1h_14", "schools", "spanning_cells",
        "spreadsheet_no_bounding_frame", "twotables", "us-020"}) {
    const TRecordedDocument& document = Analysed(std::string(name) + ".pdf");
    int fileAgree = 0, fileTotal = 0;
    for (const std::vector<std::string>& fields : ReadCsv(TabulaDir() / (kTabulaPrefix + "csv_" + name + ".csv"))) {
      const std::vector<std::string> wanted = NonEmptySqueezedText(fields);
      // Blank lines, and the empty row ReadCsv leaves after a final line break, would otherwise
      // count as rows to find.
      if (wanted.empty()) continue;
      ++fileTotal;
      // Matches are not used up: a row that the CSV repeats can be found twice in the same table
      // row.
      const bool found = std::any_of(document.Tables.begin(), document.Tables.end(), [&wanted](const TRecordedTable& t) {
        return std::any_of(t.Rows.begin(), t.Rows.end(), [&wanted](const auto& row) { return RowHasRun(row, wanted); });
      });
      fileAgree += found ? 1 : 0;
    }
    agree += fileAgree;
    total += fileTotal;
    // This only names the files below nine in ten in the printout. The test itself judges the sum
    // over all files, where 386 rows need at least 329 found.
    if (fileAgree * 10 < fileTotal * 9) below << "  " << name << ": " << fileAgree << " of " << fileTotal << "\n";
  }
  std::printf("table rows: %d of %d agree\n%s", agree, total, below.str().c_str());
  // 339 of 386 rows (88 %); the floor catches a fall.
  EXPECT_GE(agree * 100, total * 85);
}

}  // namespace vl::test
