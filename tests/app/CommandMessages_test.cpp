// The command's messages and exit statuses as a user meets them: a write the system refuses, a scanned
// page, a kept output, an encrypted file, --quiet and -o; the names and encoding of what it writes; the
// progress line on a terminal.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/excel/ExcelWorkbookReader.h"
#include "export/pipeline/TextPdfs.h"
#include "platform/TranslateFmtStr.h"
#include "render/RenderPage.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// The sample data must match the dictionary: 32 by 32 pixels of three 8-bit components are 3 * 32
// * 32 = 3072 bytes, here all of one value, so the picture is a flat grey.
std::string MessagesPicture() {
  return StreamObject("/Type /XObject /Subtype /Image /Width 32 /Height 32 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                      std::string(3 * 32 * 32, '\x60'));
}

// Two A4 pages, each of a line of Helvetica text and a picture.
std::string MessagesTextAndPicturePdf() {
  // The references are tied to the order of the list given to BuildPdf: 1 is the catalog, 2 the
  // page tree, 3 and 4 the pages, 5 the content, 6 the font, 7 the picture. Moving or inserting an
  // entry means renumbering them. Both pages are the same string, so they share content, font and
  // picture.
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 6 0 R "
                           ">> /XObject << /I 7 0 R >> >> /Contents 5 0 R >>";
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", page, page,
                   StreamObject("", "BT /F1 14 Tf 72 700 Td (Ein Bild und ein Satz) Tj ET q 100 0 0 100 72 500 cm /I Do Q"),
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", MessagesPicture()});
}

// A page that holds nothing but a picture, as a scanner makes it.
std::string MessagesScannedPdf() {
  // The picture is the sole additional object and is reached as object 5. The content draws it 200
  // by 100 points with no text operator, so there is no text to extract.
  return OnePagePdf("q 200 0 0 100 0 0 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>", {MessagesPicture()});
}

// Replaces every occurrence of each name by its value, pair after pair, so a value put in early is
// itself searched for the later names. With {D} as /tmp/d, "{D}/doc.txt" becomes "/tmp/d/doc.txt".
std::string MessagesReplaced(std::string AText, const std::vector<std::pair<std::string, std::string>>& AValues) {
  // The search starts again at the beginning after each replacement, so a name must not be empty
  // and a value must not contain its own name, or the loop would not end.
  for (const auto& [name, value] : AValues)
    for (size_t at; (at = AText.find(name)) != std::string::npos;) AText.replace(at, name.size(), value);
  return AText;
}

// Whether this machine lets a test make a mount namespace with a tmpfs of its own (as root or not).
bool MessagesCanMountOwnDisk() {
  // Being static, the probe runs once per process and its answer is kept for all later parameters.
  // -r maps the user to root inside the namespace, which the mount needs, and -m keeps the mount
  // on /mnt invisible to the rest of the system. It ends with the shell.
  static const bool can =
      RunProgram({"unshare", "-rm", "sh", "-c", "mount -t tmpfs -o size=64k vellicor /mnt"}).ExitCode == 0;
  return can;
}

enum class TDisk { dkReadOnly, dkFull };

// A format's export into a small disk that refuses the write, under a language, and the message it
// gives: {D} the disk's folder, {R} the system's reason. The output goes into the folder Output below it.
struct TRefusedWrite {
  // Handed to --format as it stands; the extension of the file written can differ, as word2003-xml
  // gives .xml.
  const char* Format;
  TDisk Disk;
  const char* Language;
  const char* Expected;
  // Empty means that -o names the disk itself. A name such as "sub" makes the program create that
  // folder first, so the refusal comes at the folder and not at a file.
  const char* Output = "";
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TRefusedWrite. It makes a failing parameter readable, for instance "xls full en ".
void PrintTo(const TRefusedWrite& AWrite, std::ostream* AOut) {
  *AOut << AWrite.Format << (AWrite.Disk == TDisk::dkReadOnly ? " read-only " : " full ") << AWrite.Language << " "
        << AWrite.Output;
}

class RefusedWrite : public ProgramFixture, public ::testing::WithParamInterface<TRefusedWrite> {
 protected:
  RefusedWrite() : ProgramFixture("refused_") {}
};

// The folder is a tmpfs of the program's own mount namespace, read-only or filled up before it runs;
// what the folder holds afterwards follows the program's output on a line "left:".
TEST_P(RefusedWrite, NamesTheOutputFileWithTheSystemsReasonAndExitsOne) {
  if (!MessagesCanMountOwnDisk()) GTEST_SKIP() << "no mount namespace of a test's own here";
  const TRefusedWrite& c = GetParam();
  const fs::path doc = Write("doc.pdf", MessagesTextAndPicturePdf()), disk = Dir / "disk";
  // The folder must exist before the script runs, since it is the mount point. The document lies
  // beside it in Dir, so it stays readable while the disk refuses writes.
  fs::create_directories(disk);
  const bool readOnly = c.Disk == TDisk::dkReadOnly;
  // With sh -c the first argument after the script becomes $0, here the disk, and "$@" is the
  // program with its arguments. Status 97 marks a failed mount, so it isn't mistaken for the
  // program's own status. To fill the disk, head is asked for 1 MiB where 256 KiB fit, and its
  // complaint is dropped. The program's status is saved before echo and ls overwrite $?.
  const std::string script =
      std::string(readOnly ? "mount -t tmpfs -o ro,size=256k vellicor \"$0\" || exit 97\n"
                           : "mount -t tmpfs -o size=256k vellicor \"$0\" || exit 97\n"
                             "head -c 1048576 /dev/zero > \"$0/fill\" 2>/dev/null\n") +
      "\"$@\"; status=$?\necho \"left: $(ls -A \"$0\" | tr '\\n' ' ')\"\nexit $status\n";
  const ScopedEnv language("LANGUAGE", c.Language);
  const TProgramResult run = RunProgram({"unshare", "-rm", "sh", "-c", script, disk.string(), VELLICOR_PROGRAM,
                                         "--export", "--format", c.Format, "-o", *c.Output ? (disk / c.Output).string() : disk.string(),
                                         doc.string()},
                                        true, "/dev/null");
  // A mount that failed would leave an ordinary writable folder, and the checks below would say
  // nothing about refused writes.
  ASSERT_NE(run.ExitCode, 97) << run.Output;
  EXPECT_EQ(run.ExitCode, 1) << run.Output;
  // The English reasons are spelled out, so those rows check the wording itself; for another
  // language the reason is taken from SystemErrorText with the matching errno value.
  const UnicodeString reason = std::string(c.Language) == "en"
                                   ? UnicodeString(readOnly ? u"Read-only file system" : u"No space left on device")
                                   : SystemErrorText(readOnly ? EROFS : ENOSPC);
  const std::string expected =
      MessagesReplaced(c.Expected, {{"{D}", disk.string()}, {"{R}", StringToUTF8(reason)}});
  // The search includes the program's prefix and the closing line break, so nothing may follow the
  // reason on its line. It is a search and not a comparison because the "left:" line comes after
  // it.
  EXPECT_NE(run.Output.find("vellicor: " + doc.string() + ": " + expected + "\n"), std::string::npos) << run.Output;
  // ls -A lists hidden names too, so a leftover temporary file would show. tr turns each line
  // break into a space, which is why "fill" is followed by one. For html on a full disk this also
  // requires that the folder Images is gone again.
  EXPECT_NE(run.Output.find(readOnly ? "\nleft: \n" : "\nleft: fill \n"), std::string::npos)
      << "nothing of the export stays\n" << run.Output;
}

// The html rows show the difference between the two disks: read-only refuses the folder Images
// already, while on the full one the folder can be made and the first picture in it is refused.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, RefusedWrite,
    ::testing::Values(
        TRefusedWrite{"txt", TDisk::dkReadOnly, "en", "Cannot write {D}/doc.txt: {R}"},
        TRefusedWrite{"txt", TDisk::dkReadOnly, "en", "Cannot create the folder {D}/sub: {R}", "sub"},
        TRefusedWrite{"txt", TDisk::dkFull, "en", "Cannot write {D}/doc.txt: {R}"},
        TRefusedWrite{"txt", TDisk::dkFull, "de", "Datei {D}/doc.txt kann nicht geschrieben werden: {R}"},
        TRefusedWrite{"docx", TDisk::dkReadOnly, "en", "Cannot write {D}/doc.docx: {R}"},
        TRefusedWrite{"docx", TDisk::dkFull, "de", "Datei {D}/doc.docx kann nicht geschrieben werden: {R}"},
        TRefusedWrite{"rtf", TDisk::dkReadOnly, "en", "Cannot write {D}/doc.rtf: {R}"},
        TRefusedWrite{"rtf", TDisk::dkFull, "en", "Cannot write {D}/doc.rtf: {R}"},
        TRefusedWrite{"word2003-xml", TDisk::dkReadOnly, "en", "Cannot write {D}/doc.xml: {R}"},
        TRefusedWrite{"word2003-xml", TDisk::dkFull, "en", "Cannot write {D}/doc.xml: {R}"},
        TRefusedWrite{"xlsx", TDisk::dkReadOnly, "en", "Cannot write {D}/doc.xlsx: {R}"},
        TRefusedWrite{"xlsx", TDisk::dkFull, "en", "Cannot write {D}/doc.xlsx: {R}"},
        TRefusedWrite{"xls", TDisk::dkReadOnly, "en", "Cannot write {D}/doc.xls: {R}"},
        TRefusedWrite{"xls", TDisk::dkFull, "en", "Cannot write {D}/doc.xls: {R}"},
        TRefusedWrite{"ppt", TDisk::dkReadOnly, "en", "Cannot write {D}/doc.ppt: {R}"},
        TRefusedWrite{"ppt", TDisk::dkFull, "en", "Cannot write {D}/doc.ppt: {R}"},
        TRefusedWrite{"html", TDisk::dkReadOnly, "en", "Cannot create the folder {D}/Images: {R}"},
        TRefusedWrite{"html", TDisk::dkFull, "en", "Cannot write {D}/Images/doc_Background_1.png: {R}"},
        TRefusedWrite{"epub", TDisk::dkReadOnly, "en", "Cannot write {D}/doc.epub: {R}"},
        TRefusedWrite{"epub", TDisk::dkFull, "en", "Cannot write {D}/doc.epub: {R}"},
        TRefusedWrite{"svg", TDisk::dkReadOnly, "en", "Cannot write {D}/doc_SEITE1.svg: {R}"},
        TRefusedWrite{"svg", TDisk::dkFull, "en", "Cannot write {D}/doc_SEITE1.svg: {R}"},
        TRefusedWrite{"dxf", TDisk::dkReadOnly, "en", "Cannot write {D}/doc_SEITE1.dxf: {R}"},
        TRefusedWrite{"dxf", TDisk::dkFull, "en", "Cannot write {D}/doc_SEITE1.dxf: {R}"},
        TRefusedWrite{"thumb", TDisk::dkReadOnly, "en", "Cannot write {D}/doc_SEITE1.png: {R}"},
        TRefusedWrite{"thumb", TDisk::dkFull, "de", "Datei {D}/doc_SEITE1.png kann nicht geschrieben werden: {R}"},
        TRefusedWrite{"image", TDisk::dkReadOnly, "en", "Cannot write {D}/doc Seite_1_Bild_1.png: {R}"},
        TRefusedWrite{"image", TDisk::dkFull, "en", "Cannot write {D}/doc Seite_1_Bild_1.png: {R}"}));

class CommandMessages : public ProgramFixture {
 protected:
  CommandMessages() : ProgramFixture("messages_") {}
};

// Each message names what the user can do about it; --quiet leaves errors only.
TEST_F(CommandMessages, EachNamesItsFlagAndTheStatusTellsTheOutcome) {
  const fs::path doc = Write("doc.pdf", NumberedPdf(1)), scan = Write("scan.pdf", MessagesScannedPdf());
  const fs::path locked = Dir / "locked.pdf";
  // The user password is not empty, so the file can't be opened without one. An assertion stops
  // the test here, as the cases with {locked} would otherwise meet a file that isn't there.
  ASSERT_EQ(RunProgram({"qpdf", "--encrypt", "user", "owner", "256", "--", doc.string(), locked.string()}).ExitCode, 0);
  struct TCase {
    const char* Language;
    std::vector<std::string> Args;
    bool KeepOldOutput;  // an older doc.txt is there
    int ExitCode;
    std::string Expected;  // the whole output when it ends in a line break, else a part of it
  };
  // The --quiet rows come in both kinds: the hint about a scanned page disappears and the status
  // stays 0, while a kept output and an encrypted file are still reported with status 1.
  const TCase cases[] = {
      {"en", {"{doc}"}, false, 0, "converted {doc} -> {out}/doc.txt\n"},
      {"de", {"--format", "docx", "{doc}"}, false, 0, "umgewandelt: {doc} -> {out}/doc.docx\n"},
      {"en", {"--quiet", "{doc}"}, false, 0, "\n"},
      {"en", {"{scan}"}, false, 0, "vellicor: {scan}: page 1 holds only an image; --scanned-page-ocr yes recognises its text"},
      {"de", {"--format", "docx", "{scan}"}, false, 0,
       "vellicor: {scan}: Seite 1 enthält nur ein Bild; --scanned-page-ocr yes erkennt ihren Text"},
      {"en", {"--quiet", "--format", "docx", "{scan}"}, false, 0, "\n"},
      {"en", {"{doc}"}, true, 1, "vellicor: '{out}/doc.txt' exists and was kept (--overwrite yes replaces it); that output is skipped\n"},
      {"de", {"--quiet", "{doc}"}, true, 1,
       "vellicor: '{out}/doc.txt' existiert und bleibt erhalten (--overwrite yes ersetzt sie); diese Ausgabe wird "
       "übersprungen\n"},
      {"en", {"{locked}"}, false, 1, "vellicor: {locked} is encrypted: --password-file FILE gives its password"},
      {"de", {"--quiet", "{locked}"}, false, 1,
       "vellicor: {locked} ist verschlüsselt: --password-file DATEI gibt sein Kennwort an"},
      {"en", {"--format", "docx", "-o", "{out}/doc.docx", "{doc}"}, false, 0,
       "vellicor: -o names a folder: the files go into the folder '{out}/doc.docx'\n"
       "converted {doc} -> {out}/doc.docx/doc.docx\n"},
  };
  for (const TCase& c : cases) {
    // Each case starts with an empty folder. A doc.txt left by the first case would be kept by the
    // later ones and turn their status into 1.
    fs::remove_all(Out);
    fs::create_directories(Out);
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before the program starts.
    if (c.KeepOldOutput) std::ofstream(Out / "doc.txt") << "old";
    const std::vector<std::pair<std::string, std::string>> names = {
        {"{doc}", doc.string()}, {"{scan}", scan.string()}, {"{locked}", locked.string()}, {"{out}", Out.string()}};
    // The arguments of a case follow these, so the last case passes -o twice, and its expected
    // output shows the second one taking effect.
    std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "-o", Out.string()};
    for (const std::string& arg : c.Args) args.push_back(MessagesReplaced(arg, names));
    const ScopedEnv language("LANGUAGE", c.Language);
    const TProgramResult run = RunProgram(args, true, "/dev/null");
    const std::string expected = MessagesReplaced(c.Expected, names);
    SCOPED_TRACE(c.Language + (" " + expected));
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Output;
    // A lone line break stands for no output at all. Otherwise a text ending in a line break must
    // be the entire output, and any other text must occur with a line break straight after it,
    // with further lines such as "converted" allowed around it.
    if (expected == "\n")
      EXPECT_EQ(run.Output, "") << "--quiet prints nothing on a document that converts";
    else if (expected.back() == '\n')
      EXPECT_EQ(run.Output, expected);
    else
      EXPECT_NE(run.Output.find(expected + "\n"), std::string::npos) << run.Output;
  }
}

// The names of the files written are the same under every language; the sheets' names, text of the
// document, follow it.
TEST_F(CommandMessages, FileNamesStayAndSheetNamesFollowTheLanguage) {
  const fs::path doc = Write("doc.pdf", NumberedPdf(2));
  std::vector<std::string> names[2];
  std::vector<std::string> sheets[2];
  const char* languages[2] = {"en", "de"};
  for (int i = 0; i < 2; ++i) {
    const ScopedEnv language("LANGUAGE", languages[i]);
    fs::remove_all(Out);
    ASSERT_EQ(RunExport({"--quiet"}, {"--format", "thumb", doc.string()}).ExitCode, 0);
    // The listing takes in everything in the folder, so it has to come before the workbook is
    // written there.
    for (const auto& entry : fs::directory_iterator(Out)) names[i].push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no fixed order; the sheets need no sorting, as
    // their order is part of what is checked.
    std::sort(names[i].begin(), names[i].end());
    ASSERT_EQ(RunExport({"--quiet"}, {"--format", "xlsx", doc.string()}).ExitCode, 0);
    sheets[i] = ReadWorkbook(Out / "doc.xlsx").Sheets;
  }
  EXPECT_EQ(names[0], (std::vector<std::string>{"doc_SEITE1.png", "doc_SEITE2.png"}));
  EXPECT_EQ(names[1], names[0]);
  EXPECT_EQ(sheets[0], (std::vector<std::string>{"Page 1", "Page 2"}));
  EXPECT_EQ(sheets[1], (std::vector<std::string>{"Seite 1", "Seite 2"}));
}

// UTF-8 without a byte-order mark and with LF, as pdftotext writes; UTF-16 keeps its mark and CR LF.
TEST_F(CommandMessages, TextIsUtf8WithLineFeedsUnlessAskedOtherwise) {
  const fs::path doc = Write("doc.pdf", NumberedPdf(2));
  ASSERT_EQ(RunExport({"--quiet", "--mode", "flow"}, {doc.string()}).ExitCode, 0);
  const std::string utf8 = ReadFileBytes(Out / "doc.txt");
  // The form feed stands at the start of the second page, after the line break of the first, and
  // none follows the last page.
  EXPECT_EQ(utf8, "Seite 1 Zeile 1\nSeite 1 Zeile 2\n\fSeite 2 Zeile 1\nSeite 2 Zeile 2\n");
  // Naming utf8 must give the same bytes as the default. The doc.txt of the run before is still
  // there, so --overwrite yes is needed for it to be replaced.
  EXPECT_EQ(RunExport({"--quiet", "--overwrite", "yes", "--mode", "flow"}, {"--encoding", "utf8", doc.string()}).ExitCode,
            0);
  EXPECT_EQ(ReadFileBytes(Out / "doc.txt"), utf8);
  EXPECT_EQ(
      RunExport({"--quiet", "--overwrite", "yes", "--mode", "flow"}, {"--encoding", "unicode", doc.string()}).ExitCode,
      0);
  const std::string utf16 = ReadFileBytes(Out / "doc.txt");
  EXPECT_EQ(utf16.rfind("\xFF\xFES\0", 0), 0u);
  // The length is given because the text holds zero bytes, at the first of which a plain literal
  // would end. The six bytes are "2", CR and LF as little-endian UTF-16.
  EXPECT_NE(utf16.find(std::string("2\0\r\0\n\0", 6)), std::string::npos);
  const ScopedEnv language("LANGUAGE", "en");
  EXPECT_NE(RunProgram({VELLICOR_PROGRAM, "--help"}).Output.find("utf8: UTF-8 without byte-order mark, lines ending in LF"),
            std::string::npos);
}

// On a terminal the line is redrawn a few times a second, its percentage never runs back, and the
// document ends with a line naming what it wrote.
TEST_F(CommandMessages, TheProgressLineIsRedrawnSparinglyAndEndsNamingTheFile) {
  const fs::path doc = Write("long.pdf", NumberedPdf(200, 20));
  // script takes the command as one string for a shell, so the paths are put in single quotes and
  // must not contain one themselves.
  const std::string command = std::string(VELLICOR_PROGRAM) + " --export --format docx --overwrite yes -o '" +
                              Out.string() + "' '" + doc.string() + "'";
  const ScopedEnv language("LANGUAGE", "en");
  const auto start = std::chrono::steady_clock::now();
  // script runs the command on a pseudo-terminal, which a plain pipe would not give it. -e passes
  // on the command's exit status, -q leaves out script's own messages, and the typescript goes to
  // /dev/null.
  const TProgramResult run = RunProgram({"script", "-qec", command, "/dev/null"}, true, "/dev/null");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  // Each redraw returns to the start of the line and erases it before writing. The page part is
  // optional, so group 2 may be unmatched; group 3 is the percentage.
  static const std::regex drawn(R"(\r\x1b\[Kdocument 1 of 1: long\.pdf(, page (\d+) of 200)?, (\d+) %)");
  int draws = 0, percent = 0, page = 0;
  for (auto m = std::sregex_iterator(run.Output.begin(), run.Output.end(), drawn); m != std::sregex_iterator(); ++m) {
    ++draws;
    EXPECT_GE(std::stoi((*m)[3]), percent) << "the percentage ran back";
    percent = std::stoi((*m)[3]);
    // The test for a match must come first, because std::stoi throws on the empty text of an
    // unmatched group.
    if ((*m)[2].matched) EXPECT_GE(std::stoi((*m)[2]), page);
    if ((*m)[2].matched) page = std::stoi((*m)[2]);
  }
  std::cout << draws << " redraws in " << seconds << " s, " << run.Output.size() << " bytes\n";
  EXPECT_GT(draws, 0);
  // The allowance grows with the measured time plus four draws for a short run: 2.5 seconds permit
  // 14 draws and, in the next check, fewer than 1400 bytes of output.
  EXPECT_LE(draws, 4 * seconds + 4) << "redrawn at most four times a second";
  EXPECT_LT(run.Output.size(), 100u * (4 * seconds + 4));
  // The closing line erases the progress line first, and it ends in CR LF because the terminal
  // turns the program's line feed into both.
  EXPECT_NE(run.Output.find("\r\x1b[Kconverted " + doc.string() + " -> " + (Out / "long.docx").string() + "\r\n"),
            std::string::npos)
      << run.Output;
}

}  // namespace
}  // namespace vl::test
