// Compound files copied with "Workbook" replaced or streams deleted, and a storage taken out, read by
// olefile and by the presentation export's storage; a workbook saved into LibreOffice's .xls read by
// xlrd and by LibreOffice's CSV export.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <sstream>

#include "BinaryWorkbookSave.h"
#include "ElCompoundFile.h"
#include "Ole2File.h"
#include "TestSupport.h"
#include "office/PptFixtures.h"
#include "platform/KV_Utils.h"
#include "spreadsheet/WorkbookSamples.h"

namespace vl::xls::ole2_write_groundtruth {

namespace fs = std::filesystem;

const std::u16string kSummary = u"\x0005SummaryInformation";
// An octal escape ends after three digits, so the D that follows stays a letter; a hexadecimal
// escape would take it in.
const std::u16string kDocSummary = u"\005DocumentSummaryInformation";
const std::u16string kVba = u"_VBA_PROJECT_CUR";

// The pattern repeats after 1024 bytes, and bytes 512 apart differ by 128, so two neighbouring
// sectors of 512 bytes are never alike.
std::string Bytes(size_t size, unsigned seed) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 97 + seed * 13) >> 2);
  return data;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Hex(const std::string& bytes) { return EncodeBinToHex(bytes); }

// The path is in hex so that spaces and control characters in names cannot break the line into
// wrong fields. The hash keeps lines short even for streams of several million bytes.
std::string StreamLine(const std::string& path, const std::string& data) {
  return "stream " + Hex(path) + " " + std::to_string(data.size()) + " " + Hex(crypto::Sha256(data));
}

// olefile's storages and streams as "storage HEX" and "stream HEX size SHA-256" lines.
std::set<std::string> OlefileListing(const fs::path& file) {
  const std::string script = test::SourceDir() + "/tests/office/olefile_listing.py";
  std::istringstream lines(test::RunProgram({"/usr/bin/python3", script, file.string()}, true).Output);
  std::set<std::string> listing;
  // Only lines with the two known prefixes count, so other output of the script is ignored. If the
  // script fails, the set is empty, which the test checks for its sources.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("stream ", 0) == 0 || line.rfind("storage ", 0) == 0) listing.insert(line);
  return listing;
}

// Walks the children of a storage and goes down into each sub-storage with its path and "/" as
// prefix. The root itself gets no line, because the walk starts at its children with an empty
// prefix. The lines have to match the form of olefile's, since the two sets are compared directly.
void ListPresentationEntries(TElCompoundFileStorageEntry* storage, const std::string& prefix, std::set<std::string>& listing) {
  for (TElCompoundFileCustomEntry* entry = storage->GetFirstChild(); entry != nullptr; entry = storage->GetNextEntry(entry)) {
    const std::string path = prefix + StringToUTF8(entry->GetName());
    if (auto* sub = dynamic_cast<TElCompoundFileStorageEntry*>(entry)) {
      listing.insert("storage " + Hex(path));
      ListPresentationEntries(sub, path + "/", listing);
    } else if (auto* stream_entry = dynamic_cast<TElCompoundFileStreamEntry*>(entry)) {
      TElCompoundFileVirtualStream* stream = stream_entry->GetVirtualStream();
      std::string data(static_cast<size_t>(stream->GetSize()), '\0');
      stream->SetPosition(0);
      stream->ReadBuffer(data.data(), stream->GetSize());
      listing.insert(StreamLine(path, data));
    }
  }
}

std::set<std::string> PresentationListing(const fs::path& file) {
  TElCompoundFileStorage storage;
  storage.Open(UTF8ToString(file.string()), true);
  std::set<std::string> listing;
  ListPresentationEntries(storage.GetRootEntry(), "", listing);
  return listing;
}

void WriteStream(TElCompoundFileStorageEntry* parent, const UnicodeString& name, const std::string& bytes) {
  TElCompoundFileVirtualStream* stream = parent->CreateStream(name)->GetVirtualStream();
  stream->WriteString(bytes);
  stream->Close();
}

// The two template layouts and a file with a macro storage, written by the presentation storage.
void WriteSource(const fs::path& file, size_t summary_size, bool with_macros, uint16_t version = 3) {
  TElCompoundFileStorage storage;
  storage.CreateNew(UTF8ToString(file.string()), version);
  TElCompoundFileStorageEntry* root = storage.GetRootEntry();
  // The summary's size decides the layout. With 4096 bytes and no macros, no stream is under the
  // 4096-byte limit and the file needs no mini stream; with 180 it does. The macro streams mix
  // both kinds, from 5 to 9000 bytes.
  WriteStream(root, kSummary, Bytes(summary_size, 1));
  WriteStream(root, kDocSummary, Bytes(4096, 2));
  WriteStream(root, u"Workbook", Bytes(6000, 3));
  if (with_macros) {
    TElCompoundFileStorageEntry* vba = root->CreateSubStorage(kVba);
    WriteStream(vba, u"PROJECT", Bytes(400, 4));
    WriteStream(vba, u"PROJECTwm", Bytes(60, 5));
    TElCompoundFileStorageEntry* inner = vba->CreateSubStorage(u"VBA");
    WriteStream(inner, u"dir", Bytes(700, 6));
    WriteStream(inner, u"Module1", Bytes(9000, 7));
    WriteStream(inner, u"_VBA_PROJECT", Bytes(5, 8));
  }
  storage.Close();
}

// The listing with the deleted entries and everything below them left out, and "Workbook" replaced by
// the bytes written, at least 4096 of them.
std::set<std::string> Expected(const std::set<std::string>& source, const std::vector<std::u16string>& deleted,
                               const std::string& workbook) {
  std::set<std::string> expected;
  for (const std::string& line : source) {
    // Takes the second field. A stream line has a space behind it, so "stream 41 5 .." gives 9 - 6
    // - 1 = 2 characters. A storage line has none; find then returns npos and the count is large
    // enough for substr to run to the end.
    const std::string path = line.substr(line.find(' ') + 1, line.find(' ', line.find(' ') + 1) - line.find(' ') - 1);
    bool gone = false;
    for (const std::u16string& name : deleted) {
      const std::string hex = Hex(StringToUTF8(name));
      // The "/" limits the prefix to entries inside the deleted storage; a sibling whose name
      // merely begins the same way stays.
      gone |= path == hex || path.rfind(hex + Hex("/"), 0) == 0;
    }
    if (!gone && path != Hex("Workbook")) expected.insert(line);
  }
  std::string stored = workbook;
  // A workbook of 63 bytes is expected back as 4096, its end filled with zeros. From that size on
  // a stream lies in ordinary sectors.
  if (stored.size() < 4096) stored.resize(4096, '\0');
  expected.insert(StreamLine("Workbook", stored));
  return expected;
}

fs::path Replace(const fs::path& source, const fs::path& target, const std::string& workbook,
                 const std::vector<UnicodeString>& deleted) {
  TFileStream in(UTF8ToString(source.string()), TFileMode::fmOpenRead);
  TFileStream out(UTF8ToString(target.string()), TFileMode::fmCreate);
  TOle2File file(in);
  // The calls have to come in this order: PrepareForWrite opens the new Workbook stream and names
  // what to leave out, Write supplies the bytes, FinishStream completes the file. PrepareForWrite
  // is not told the size, so it is settled only at the end. The files close when the function
  // returns, before the caller reads the target.
  file.PrepareForWrite(out, u"Workbook", deleted);
  file.Write(reinterpret_cast<const uint8_t*>(workbook.data()), workbook.size());
  file.FinishStream();
  return target;
}

struct TTally {
  int Agree = 0, Total = 0;
  void Count(bool agree) {
    ++Total;
    // A bool adds 0 or 1.
    Agree += agree;
  }
};

// olefile and the presentation storage list the same entries with the same bytes as expected.
void CheckOutput(const fs::path& output, const std::set<std::string>& expected, TTally& tally) {
  SCOPED_TRACE(output.string());
  const std::set<std::string> theirs = OlefileListing(output);
  const std::set<std::string> presentation = PresentationListing(output);
  EXPECT_EQ(theirs, expected);
  EXPECT_EQ(presentation, expected);
  // An output counts once, and only if both readers agree with the expectation.
  tally.Count(theirs == expected && presentation == expected);
}

std::string PythonFloat(double value) {
  char text[64];
  // Gives the shortest digits that read back as the same value. A result such as "3" gets ".0"
  // added; looking for "n" as well leaves inf and nan unchanged.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  std::string shown(text, end);
  if (shown.find_first_of(".en") == std::string::npos) shown += ".0";
  return shown;
}

// Each cell as "cell sheet row col shown", numbers as Python shows floats; and sheet 0's merged ranges.
const char* const kXlrdCells = R"(import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for index in range(book.nsheets):
    sheet = book.sheet_by_index(index)
    for row in range(sheet.nrows):
        for col in range(sheet.ncols):
            cell = sheet.cell(row, col)
            if cell.ctype == 2: shown = repr(cell.value)
            elif cell.ctype == 4: shown = str(int(cell.value))
            elif cell.ctype == 5: shown = xlrd.error_text_from_code[cell.value]
            elif cell.ctype == 1: shown = cell.value
            else: continue
            print("cell", index, row, col, shown)
    for merged in sheet.merged_cells:
        print("merged", index, *merged)
)";

void CheckWorkbookInLibreOfficeFile(const fs::path& dir, const fs::path& libreoffice_xls, TTally& tally) {
  auto workbook = fixture::FilledWorkbook(TExcelFileFormat::v2010, nullptr);
  const fs::path saved = dir / "saved.xls";
  // The bytes of LibreOffice's file serve as the container that the sample workbook is saved into,
  // so its other streams come from a foreign writer.
  SaveBinaryWorkbookFile(*workbook, ReadFile(libreoffice_xls), UTF8ToString(saved.string()));
  const std::string xlrd = test::RunProgram({"/usr/bin/python3", "-c", kXlrdCells, saved.string()}, true).Output;
  std::set<std::string> lines;
  std::istringstream in(xlrd);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  // A profile directory of its own keeps this run apart from a LibreOffice that is already open.
  // The filter options set comma (44) and double quote (34), and the final -1 exports each sheet
  // to its own file, saved-NAME.csv, as read below.
  test::RunProgram({"soffice", "--headless", "-env:UserInstallation=file://" + fs::absolute(dir / "profile").string(),
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                    "--outdir", dir.string(), saved.string()});
  const TWorkbookGlobals& globals = workbook->Globals();
  for (const fixture::TSampleCell& cell : fixture::SampleCells()) {
    const std::string position = std::to_string(cell.Sheet) + " " + std::to_string(cell.Row) + " " + std::to_string(cell.Col);
    // xlrd gives the stored number, the CSV the formatted text, so a number is compared in two
    // forms.
    const std::string shown = cell.Value.Kind() == TCellType::Number ? PythonFloat(cell.Value.AsNumber()) : cell.Text;
    const bool in_xlrd = lines.count("cell " + position + " " + shown) != 0;
    EXPECT_TRUE(in_xlrd) << position << " " << shown << "\n" << xlrd.substr(0, 2000);
    std::ifstream csv(dir / ("saved-" + StringToUTF8(globals.GetSheetName(cell.Sheet)) + ".csv"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(csv, row);) rows.push_back(row);
    std::string text;
    if (static_cast<size_t>(cell.Row) < rows.size()) {
      std::istringstream fields(rows[static_cast<size_t>(cell.Row)]);
      // Reads fields up to the wanted column and keeps the last one; for column 2 that is three
      // reads. The plain split at commas and line ends requires sample texts without commas, line
      // breaks or inner quotes.
      for (int col = 0; col <= cell.Col && std::getline(fields, text, ',');) ++col;
      if (text.size() >= 2 && text.front() == '"') text = text.substr(1, text.size() - 2);
    }
    EXPECT_EQ(text, cell.Text) << position;
    tally.Count(in_xlrd && text == cell.Text);
  }
  // xlrd gives ranges with exclusive ends, so on sheet 0 this is rows 5 and 6, columns 0 and 1.
  const bool merged = lines.count("merged 0 5 7 0 2") != 0;
  EXPECT_TRUE(merged) << xlrd.substr(0, 2000);
  tally.Count(merged);
}


TEST(Ole2WriteGroundTruth, groundtruth_copied_compound_files_agree_with_olefile_xlrd_and_libreoffice) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import olefile, xlrd"}).ExitCode != 0)
    GTEST_SKIP() << "python3-olefile or python3-xlrd is not installed";
  const fs::path dir = test::ScratchDir("ole2_write_groundtruth");
  std::vector<fs::path> sources{dir / "no_mini_stream.ole", dir / "mini_stream.ole", dir / "macros.ole",
                                dir / "macros4096.ole"};
  WriteSource(sources[0], 4096, false);
  WriteSource(sources[1], 180, false);
  WriteSource(sources[2], 300, true);
  WriteSource(sources[3], 300, true, 4);
  fs::path libreoffice_xls;
  // LibreOffice is optional: without it the four generated sources are still checked, and the
  // workbook check at the end is left out.
  if (test::HaveLibreOffice()) {
    libreoffice_xls = test::LibreOfficeConvert(ppt::test::SpreadsheetDocument(), "fods", "xls");
    EXPECT_FALSE(libreoffice_xls.empty()) << "LibreOffice wrote nothing";
    if (!libreoffice_xls.empty()) sources.push_back(libreoffice_xls);
  }
  TTally tally;
  int n = 0;
  for (const fs::path& source : sources) {
    const std::set<std::string> listing = OlefileListing(source);
    // An empty listing would make the comparisons below meaningless, so the test stops here.
    ASSERT_FALSE(listing.empty()) << source;
    // The sizes surround the 4096-byte limit and go up to 7000000 bytes. These need 13672 sectors
    // of 512 bytes and so at least 107 FAT sectors, close to the 109 that the header itself can
    // list.
    for (const size_t size : {0, 63, 4095, 4096, 4097, 300000, 7000000}) {
      const std::string workbook = Bytes(size, 9);
      const fs::path output = Replace(source, dir / ("out" + std::to_string(n++) + ".ole"), workbook, {});
      CheckOutput(output, Expected(listing, {}, workbook), tally);
    }
    std::vector<std::vector<std::u16string>> deletions{{kSummary, kDocSummary}};
    // Only sources that contain the macro storage can show that everything below it goes too.
    if (listing.count("storage " + Hex(StringToUTF8(kVba))) != 0) deletions.push_back({kVba});
    for (const auto& deleted : deletions) {
      // The empty workbook still leaves a Workbook stream, 4096 zero bytes long.
      const fs::path output = Replace(source, dir / ("out" + std::to_string(n++) + ".ole"), "",
                                      std::vector<UnicodeString>(deleted.begin(), deleted.end()));
      CheckOutput(output, Expected(listing, deleted, ""), tally);
    }
  }

  // The macro storage as a file of its own, with 512- and 4096-byte sectors.
  for (const fs::path& source : {sources[2], sources[3]}) {
    const fs::path extracted = dir / (source.stem().string() + "_extracted.ole");
    {
      TFileStream in(UTF8ToString(source.string()), TFileMode::fmOpenRead);
      TFileStream out(UTF8ToString(extracted.string()), TFileMode::fmCreate);
      // The block closes both files before the extracted one is listed.
      TOle2File(in).GetStorages(u'\0' + UnicodeString(u"Root Entry") + u'\0' + kVba, out);
    }
    std::set<std::string> expected;
    const std::string prefix = Hex(StringToUTF8(kVba) + "/");
    for (const std::string& line : OlefileListing(source)) {
      const size_t at = line.find(' ') + 1;
      // Entries below the macro storage lose its prefix, since its children become children of the
      // new root. The storage's own line has no "/" behind the name and drops out.
      if (line.compare(at, prefix.size(), prefix) == 0) expected.insert(line.substr(0, at) + line.substr(at + prefix.size()));
    }
    // Six entries: PROJECT, PROJECTwm, the storage VBA and its three streams. The count guards
    // against a prefix that matches nothing.
    EXPECT_EQ(expected.size(), 6u);
    CheckOutput(extracted, expected, tally);
  }

  if (!libreoffice_xls.empty()) CheckWorkbookInLibreOfficeFile(dir, libreoffice_xls, tally);
  std::printf("compound writes: %d of %d agree\n", tally.Agree, tally.Total);
  EXPECT_EQ(tally.Agree, tally.Total);
}

}  // namespace vl::xls::ole2_write_groundtruth
