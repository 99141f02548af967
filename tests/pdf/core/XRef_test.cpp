// Cross-reference sections (classic tables and streams), the repair scan and the section list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PDF.Objects.h"
#include "PDF.SaveContext.h"
#include "PDF.Trailer.h"
#include "PDF.XRef.h"
#include "PDF.XRefRepair.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

struct Row {
  int32_t number;
  TXRefType type;
  int64_t offset;
  int32_t generation;
};

// Keeps the section's own order, so comparing with a list of rows also checks the order of the
// entries.
std::vector<Row> Rows(const TPdfXRefSection& section) {
  std::vector<Row> rows;
  for (int32_t i = 0; i < section.GetCount(); ++i) {
    const TXRef* e = section.GetXRefEntry(i);
    rows.push_back({e->ObjectID, e->RefType, e->Offset, e->GenerationID});
  }
  return rows;
}

bool operator==(const Row& a, const Row& b) {
  return a.number == b.number && a.type == b.type && a.offset == b.offset && a.generation == b.generation;
}

// Lets a failed comparison print readable rows; the type appears as its enum number.
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{" << r.number << " " << static_cast<int>(r.type) << " " << r.offset << " " << r.generation << "}";
}

constexpr TXRefType F = TXRefType::xtFree;
constexpr TXRefType U = TXRefType::xtUncompressed;
constexpr TXRefType C = TXRefType::xtCompressed;

// Reads one section from the start of the bytes.
struct Loaded {
  // The trailer stays null when the load finds none. An exception from the load leaves the
  // constructor, so a test that expects one builds these parts itself.
  explicit Loaded(std::string bytes, int64_t at = 0) : stream(std::move(bytes)), section(nullptr, nullptr) {
    stream.SetPosition(at);
    section.LoadFromStream(stream, trailer);
  }
  TMemoryStream stream;
  TPdfXRefSection section;
  std::unique_ptr<TPdfDictionary> trailer;
};

// The text before the line end is 18 bytes: ten digits, a space, five digits, a space and the
// kind. A two-byte end gives the standard 20-byte line.
std::string Line(int64_t offset, int generation, char kind, const std::string& end) {
  char text[32];
  std::snprintf(text, sizeof text, "%010lld %05d %c", static_cast<long long>(offset), generation, kind);
  return text + end;
}

// The first number changes only the subsection header. With 1, the free head row that belongs to
// object 0 is labelled as object 1.
std::string Table(const std::string& end, int first = 0) {
  return "xref\n" + std::to_string(first) + " 3\n" + Line(0, 65535, 'f', end) + Line(17, 0, 'n', end) +
         Line(81, 2, 'n', end) + "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n0\n%%EOF";
}

TEST(XRefSection, ClassicTableReadsEveryLineEnding) {
  const std::vector<Row> expected = {{0, F, 0, 65535}, {1, U, 17, 0}, {2, U, 81, 2}};
  // The ends are one to three bytes long, so lines run from 19 to 21 bytes and the reader cannot
  // rely on a fixed width. No object stands at offsets 17 or 81, yet no repair is expected:
  // loading a readable table does not check where its entries point.
  for (const std::string end : {"\r\n", " \n", " \r", "\n", " \r\n", "\r\n\r"}) {
    Loaded l(Table(end));
    EXPECT_EQ(Rows(l.section), expected) << "line end of " << end.size() << " bytes";
    ASSERT_TRUE(l.trailer);
    EXPECT_FALSE(l.trailer->ContainsKey(u"Type"));
    EXPECT_FALSE(l.section.GetXRefTableRepaired());
  }
}

TEST(XRefSection, SubsectionStartingAtOneIsRenumberedWhenSingle) {
  // The header claims objects 1 to 3, and the rows come out as 0 to 2.
  Loaded single(Table("\r\n", 1));
  EXPECT_EQ(Rows(single.section).front().number, 0);
  EXPECT_EQ(Rows(single.section).back().number, 2);

  // With /Prev the numbers are taken as written.
  std::string chained = Table("\r\n", 1);
  chained.replace(chained.find("/Size 3"), 7, "/Size 3 /Prev 9");
  Loaded withPrev(chained);
  EXPECT_EQ(Rows(withPrev.section).front().number, 1);
}

TEST(XRefSection, SeveralSubsectionsAndWideLines) {
  const std::string end = " \r\n";  // 21-byte lines
  Loaded l("xref\n0 1\n" + Line(0, 65535, 'f', end) + "5 2\n" + Line(100, 0, 'n', end) + Line(200, 0, 'n', end) +
           "trailer\n<< /Size 7 >>\n");
  EXPECT_EQ(Rows(l.section), (std::vector<Row>{{0, F, 0, 65535}, {5, U, 100, 0}, {6, U, 200, 0}}));
}

TEST(XRefSection, TableCutOffOrClaimingTooManyLines) {
  // The count claims far more lines than the data holds: what is there is read, nothing more.
  Loaded l("xref\n0 2000000000\n" + Line(0, 65535, 'f', "\r\n") + Line(9, 0, 'n', "\r\n") + "00000");
  EXPECT_EQ(l.section.GetCount(), 2);
  EXPECT_FALSE(l.trailer);

  // A count one too high leaves the trailer readable.
  std::string oneTooMany = Table("\r\n");
  // The first "0 3" in the text is the subsection header. The reader then expects a fourth row
  // where the trailer keyword stands, and must leave that keyword unread.
  oneTooMany.replace(oneTooMany.find("0 3"), 3, "0 4");
  Loaded t(oneTooMany);
  EXPECT_EQ(t.section.GetCount(), 3);
  EXPECT_TRUE(t.trailer);
}

// A cross-reference stream object with raw (unfiltered) row data.
std::string XRefStream(const std::string& dictEntries, const std::string& rows, int number = 9) {
  return std::to_string(number) + " 0 obj\n<< /Type /XRef " + dictEntries + " /Length " +
         std::to_string(rows.size()) + " >>\nstream\n" + rows + "\nendstream\nendobj\n";
}

TEST(XRefSection, StreamWidthForms) {
  struct Case {
    const char* name;
    std::string entries;
    std::string rows;
    std::vector<Row> expected;
  };
  // In the first case the row 1, 0 17, 0 is type 1 at offset 17, and 2, 0 5, 3 is an object in
  // stream 5 at index 3, whose generation is 0. Object 0 carries generation 7 in the data but is
  // reported with 65535. A type field of width 0 means type 1. In the /Index case the unpaired 20
  // is ignored, and in the last case /Index gives number 7 although /Size is 1.
  const std::vector<Case> cases = {
      {"1 2 1", "/Size 3 /W [1 2 1]", std::string("\0\0\0\7\1\0\x11\0\2\0\5\3", 12),
       {{0, F, 0, 65535}, {1, U, 17, 0}, {2, C, 5, 0}}},
      {"generation absent", "/Size 2 /W [1 2 0]", std::string("\1\1\0\1\2\0", 6), {{0, U, 256, 0}, {1, U, 512, 0}}},
      {"type absent", "/Size 2 /W [0 2 1]", std::string("\0\x20\0\0\x30\1", 6), {{0, U, 32, 0}, {1, U, 48, 1}}},
      {"index pairs", "/Size 11 /W [1 1 1] /Index [5 2 10 1 20]", std::string("\1\1\0\1\2\0\1\3\0", 9),
       {{5, U, 1, 0}, {6, U, 2, 0}, {10, U, 3, 0}}},
      {"wide fields", "/Size 1 /W [1 4 2] /Index [7 1]", std::string("\1\x01\x02\x03\x04\0\1", 7),
       {{7, U, 0x01020304, 1}}},
  };
  for (const Case& c : cases) {
    Loaded l(XRefStream(c.entries, c.rows));
    EXPECT_EQ(Rows(l.section), c.expected) << c.name;
    ASSERT_TRUE(l.trailer) << c.name;
    // For a stream section the trailer is the stream's own dictionary, so /W is still in it.
    EXPECT_TRUE(l.trailer->ContainsKey(u"W")) << c.name;
  }
}

// Object bodies for the repair scan: offsets are found by scanning.
std::string DamagedFile(const std::string& trailer) {
  return "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
         "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n" +
         trailer + "startxref\n12345\n%%EOF\n";
}

// Rows missing from the data or of an unknown type are damage: the file is scanned instead.
TEST(XRefSection, StreamWithMissingOrUnknownRowsIsRepaired) {
  struct Case {
    const char* name;
    std::string entries;
    std::string rows;
  };
  // The claimed sizes are far larger than the few bytes present, so they must not lead to a loop
  // or an allocation of that size. Negative and all-zero widths give no usable row length.
  const std::vector<Case> cases = {
      {"huge size", "/Size 2000000000 /W [1 2 1]", std::string("\1\0\x10\0", 4)},
      {"huge index count", "/Size 3 /W [1 1 1] /Index [0 2147483647]", std::string("\1\5\0\1\6\0", 6)},
      {"huge width", "/Size 5 /W [1 2000000000 1]", std::string("\1\0\0", 3)},
      {"zero widths", "/Size 2000000000 /W [0 0 0]", ""},
      {"negative width", "/Size 3 /W [1 -2 1]", std::string("\1\0\0", 3)},
      {"row type 7", "/Size 2 /W [1 1 1]", std::string("\7\0\0\1\11\0", 6)},
  };
  for (const Case& c : cases) {
    const std::string file = DamagedFile("") + XRefStream(c.entries, c.rows);
    // The last "9 0 obj" is the header of the appended stream, so loading starts exactly there and
    // the damage lies in its rows, not in the position.
    Loaded l(file, static_cast<int64_t>(file.rfind("9 0 obj")));
    EXPECT_TRUE(l.section.GetXRefTableRepaired()) << c.name;
    EXPECT_EQ(l.section.GetCount(), 3) << c.name;  // objects 1, 2 and 9
  }
}


TEST(XRefSection, UnreadablePositionIsRepaired) {
  const std::string file = DamagedFile("trailer\n<< /Size 3 /Root 1 0 R >>\n");
  // The position falls inside the dictionary of object 2.
  Loaded l(file, file.find("/Type /Pages"));  // not a table, not an object header
  EXPECT_TRUE(l.section.GetXRefTableRepaired());
  EXPECT_EQ(Rows(l.section), (std::vector<Row>{{1, U, 9, 0}, {2, U, static_cast<int64_t>(file.find("2 0 obj")), 0}}));
  ASSERT_TRUE(l.trailer);
  EXPECT_TRUE(l.trailer->ContainsKey(u"Root"));
}

TEST(XRefSection, HeaderWithTwoSpacesIsNotAStream) {
  const std::string file = DamagedFile("trailer\n<< /Size 3 /Root 1 0 R >>\n") +
                           XRefStream("/Size 1 /W [1 1 1]", std::string("\1\1\0", 3), 12);
  std::string twoSpaces = file;
  // Inserting after the two digits of 12 gives "12  0 obj". The stream is otherwise well formed,
  // so the extra space alone sends the reader to the repair scan.
  twoSpaces.insert(twoSpaces.rfind("12 0 obj") + 2, " ");
  Loaded l(twoSpaces, twoSpaces.rfind("12  0 obj"));
  EXPECT_TRUE(l.section.GetXRefTableRepaired());
}

TEST(XRefSection, EmptyTableWithTrailerIsRepaired) {
  // The keyword is followed directly by the trailer. A table without entries is not accepted as an
  // empty section; the scan supplies objects 1 and 2.
  const std::string file = DamagedFile("xref\ntrailer\n<< /Size 3 /Root 1 0 R >>\n");
  Loaded l(file, file.find("xref"));
  EXPECT_TRUE(l.section.GetXRefTableRepaired());
  EXPECT_EQ(l.section.GetCount(), 2);
}

TEST(XRefSection, UnrepairableRaises) {
  // no /Root, no catalog and no page-tree object anywhere
  std::string file = DamagedFile("trailer\n<< /Size 3 >>\n");
  // Both replacements have the length of the text they replace, so every offset, including the
  // position loaded below, stays valid.
  file.replace(file.find("/Catalog"), 8, "/Other  ");
  const size_t pages = file.find("/Type /Pages");
  file.replace(pages, 12, "/Kind /Other");
  TMemoryStream stream(file);
  stream.SetPosition(pages);
  TPdfXRefSection section(nullptr, nullptr);
  std::unique_ptr<TPdfDictionary> trailer;
  try {
    section.LoadFromStream(stream, trailer);
    // FAIL records the failure and returns; it does not throw, so the handler below sees only what
    // the load raised.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Datei ist beschädigt und kann nicht repariert werden");
  }
}

TEST(XRefRepair, ObjectHeaderLines) {
  struct Case {
    std::string line;
    std::vector<TObjectPosition> expected;
  };
  // Offsets count from the start of the line. A header is found at the line start or after endobj,
  // but a leading space hides it. An unreadable generation still yields an entry, with the largest
  // 32-bit value, while a negative one yields none. In the last case 7 + 2000 + 1 + 6 + 1 bytes
  // come before the second header, hence 2015.
  const std::vector<Case> cases = {
      {"12 0 obj", {{12, 0, 0}}},
      {" 12 0 obj", {}},
      {"12 abc obj", {{12, 2147483647, 0}}},
      {"12 -1 obj", {}},
      {"x 0 obj", {}},
      {"endobj 13 0 obj", {{13, 0, 7}}},
      {"1 0 obj << >> endobj 2 0 obj", {{1, 0, 0}, {2, 0, 21}}},
      {"1 0 obj\r2 0 obj\n\r3 0 obj", {{1, 0, 0}, {2, 0, 8}, {3, 0, 17}}},
      // a line longer than the scan's read block
      {"6 0 obj" + std::string(2000, 'y') + " endobj 7 0 obj", {{6, 0, 0}, {7, 0, 2015}}},
  };
  for (const Case& c : cases) {
    const std::string text = "%PDF-1.4\r\n" + c.line + "\n";
    TMemoryStream stream(text);
    TPdfXRefTableRepair repair;
    repair.SetStream(&stream);
    TObjectPositions positions;
    repair.ReadObjectPositions(positions);
    ASSERT_EQ(positions.size(), c.expected.size()) << c.line;
    for (size_t i = 0; i < positions.size(); ++i) {
      EXPECT_EQ(positions[i].ObjID, c.expected[i].ObjID) << c.line;
      EXPECT_EQ(positions[i].GenID, c.expected[i].GenID) << c.line;
      // The header line with its two-byte end takes 10 bytes, which shifts each expected offset.
      EXPECT_EQ(positions[i].Offset, c.expected[i].Offset + 10) << c.line;
    }
  }
}

TEST(XRefRepair, TrailerChoiceAndFailures) {
  // The first trailer in file order that names /Root wins.
  const std::string two = DamagedFile("trailer\n<< /Size 3 >>\ntrailer\n<< /Size 3 /Root 1 0 R /Info 5 0 R >>\n"
                                      "trailer\n<< /Size 4 /Root 2 0 R >>\n");
  TMemoryStream stream(two);
  // One repair object serves all the cases below, so each run must replace the stream, positions
  // and trailer of the run before.
  TPdfXRefTableRepair repair;
  repair.SetStream(&stream);
  ASSERT_TRUE(repair.Repair());
  EXPECT_EQ(repair.Count(), 2);
  EXPECT_TRUE(repair.GetTrailer()->ContainsKey(u"Info"));

  // Cross-reference streams only: the last one naming /Root stands for the trailer.
  TMemoryStream streamsOnly(DamagedFile("") + XRefStream("/Size 3 /Root 1 0 R /W [1 1 1]", std::string("\1\11\0", 3)));
  repair.SetStream(&streamsOnly);
  ASSERT_TRUE(repair.Repair());
  EXPECT_TRUE(repair.GetTrailer()->ContainsKey(u"Root"));
  // Entries that describe the stream's row layout are dropped here, unlike when a stream section
  // is loaded normally.
  EXPECT_FALSE(repair.GetTrailer()->ContainsKey(u"W"));

  // No trailer at all: one is made for the catalog.
  TMemoryStream noTrailer(DamagedFile(""));
  repair.SetStream(&noTrailer);
  ASSERT_TRUE(repair.Repair());
  EXPECT_EQ(repair.GetTrailer()->GetAsString(), u"<</Root 1 0 R\n>>");

  // Repair reports failure through its result, whereas LoadFromStream raises an exception for a
  // file it cannot repair.
  TMemoryStream small(std::string(49, ' '));
  repair.SetStream(&small);
  EXPECT_FALSE(repair.Repair());

  TMemoryStream cancelled(two);
  repair.SetStream(&cancelled);
  // The data was repaired successfully above, so the failure comes from the callback alone. The
  // count of 0 shows that a cancelled run leaves no entries. The callback stays set, so this case
  // must come last.
  repair.SetOnRepairProgress([](TObject*, int32_t, bool& cancel) { cancel = true; });
  EXPECT_FALSE(repair.Repair());
  EXPECT_EQ(repair.Count(), 0);
}

TEST(XRefSection, HybridFileReadsTableAndStream) {
  std::string file = "%PDF-1.5\n";
  const std::string stream = XRefStream("/Size 4 /W [1 1 1] /Index [3 1]", std::string("\2\1\0", 3), 5);
  // Each position is taken just before its part is appended, so it is the offset at which that
  // part begins.
  const int64_t streamAt = file.size();
  file += stream;
  const int64_t tableAt = file.size();
  file += "xref\n0 2\n" + Line(0, 65535, 'f', "\r\n") + Line(9, 0, 'n', "\r\n") + "trailer\n<< /Size 4 /XRefStm " +
          std::to_string(streamAt) + " >>\n";
  TMemoryStream data(file);
  TPdfXRefSection section(nullptr, nullptr);
  std::unique_ptr<TPdfDictionary> trailer;
  data.SetPosition(tableAt);
  section.LoadFromStream(data, trailer);
  ASSERT_TRUE(trailer);
  int32_t xrefStm = 0;
  ASSERT_TRUE(trailer->LookupInteger(u"XRefStm", xrefStm));
  data.SetPosition(xrefStm);
  std::unique_ptr<TPdfDictionary> streamTrailer;
  // The same section is loaded a second time, and the stream's entry joins the two from the table.
  // The row 2, 1, 0 under /Index [3 1] is object 3 in object stream 1. A separate pointer keeps
  // the table's trailer from being replaced.
  section.LoadFromStream(data, streamTrailer);
  EXPECT_EQ(Rows(section), (std::vector<Row>{{0, F, 0, 65535}, {1, U, 9, 0}, {3, C, 1, 0}}));
}

TEST(XRefSection, WritesSubsectionsForRunsOfNumbers) {
  TPdfXRefSection section(nullptr, nullptr);
  // AddXRefEntry takes a raw pointer and these vectors keep ownership. The entries are heap
  // objects, so their addresses hold while the vector grows.
  std::vector<std::unique_ptr<TXRef>> entries;
  // The numbers are added out of order, and the writer must sort them before it can group runs: 0
  // to 2 form one subsection and 5 another.
  for (auto [n, kind, offset] : {std::tuple{5, U, 500}, {0, F, 0}, {2, U, 200}, {1, U, 100}}) {
    entries.push_back(std::make_unique<TXRef>(kind, nullptr, 0, offset, n == 0 ? 65535 : 0, n));
    section.AddXRefEntry(entries.back().get());
  }
  TMemoryStream out;
  TPdfSaveContext context;
  section.SaveToStream(out, context, 6, 0, false);
  const std::string& text = out.Data();
  EXPECT_EQ(text.substr(0, 5), "xref\n");
  EXPECT_NE(text.find("0 3\r\n0000000000 65535 f\r\n0000000100 00000 n\r\n0000000200 00000 n\r\n5 1\r\n"
                      "0000000500 00000 n\r\ntrailer\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("/Size 6"), std::string::npos);
  // The tail is 18 characters long. Its offset is 0 because the section is the first thing written
  // to the output.
  EXPECT_EQ(text.substr(text.size() - 18), "\nstartxref\n0\n%%EOF");

  // What is written reads back the same.
  Loaded back(text);
  EXPECT_EQ(back.section.GetCount(), 4);
}

TEST(XRefSection, WritesCrossReferenceStreamThatReadsBack) {
  // The two sizes sit on either side of the point where the writer begins to use a predictor. The
  // rows read back must be the same in both cases.
  for (int32_t trailerSize : {499, 500}) {
    TPdfXRefSection section(nullptr, nullptr);
    std::vector<std::unique_ptr<TXRef>> entries;
    auto add = [&](TXRefType kind, int32_t number, int64_t offset, int32_t generation, int32_t index) {
      entries.push_back(std::make_unique<TXRef>(kind, nullptr, index, offset, generation, number));
      section.AddXRefEntry(entries.back().get());
    };
    add(F, 0, 0, 65535, 0);
    add(U, 1, 70000, 0, 0);  // three bytes of offset
    add(C, 2, 4, 0, 300);    // two bytes of index
    add(U, 7, 15, 1, 0);
    auto* xrefStream = new TPdfXRefStream();
    xrefStream->GetFilterList()->Add(TStreamFilter::sfFlate);
    // The entry for the cross-reference stream itself starts with offset 0. Writing fills in the
    // real one, so object 8 reads back at 9, just after the header line.
    TXRef streamEntry(U, xrefStream, 0, 0, 0, 8);
    section.AddXRefEntry(&streamEntry);

    TMemoryStream out;
    out.WriteString("%PDF-1.5\n");
    TPdfSaveContext context;
    section.SaveXRefStreamToStream(out, context, streamEntry, trailerSize, 0, false);
    const std::string& text = out.Data();
    EXPECT_EQ(section.GetStartXRefProsition(), 9);
    EXPECT_EQ(text.find("/Predictor 12") != std::string::npos, trailerSize >= 500) << trailerSize;
    // 70000 is 0x11170 and needs three bytes. The last field holds generations and indexes, and
    // both 65535 and 300 need two.
    EXPECT_NE(text.find("/W[1 3 2]"), std::string::npos) << text.substr(0, 200);
    EXPECT_EQ(text.substr(text.size() - 18), "\nstartxref\n9\n%%EOF");

    Loaded back(text, 9);
    // Row has no index, so the 300 given to object 2 is covered only by the width check above.
    EXPECT_EQ(Rows(back.section), (std::vector<Row>{{0, F, 0, 65535}, {1, U, 70000, 0}, {2, C, 4, 0}, {7, U, 15, 1},
                                                    {8, U, 9, 0}}))
        << trailerSize;
    ASSERT_TRUE(back.trailer);
    // /Size is the value passed by the caller, not a count of the five entries.
    EXPECT_EQ(back.trailer->LookupIntegerDef(u"Size", 0), trailerSize);
  }
}

}  // namespace
}  // namespace vl
