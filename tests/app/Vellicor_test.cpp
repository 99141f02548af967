// The program as a user runs it: output files, exit statuses, page ranges, passwords and Ctrl-C.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/WordCompare.h"
#include "render/RenderPage.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.SecurityInterface.h"
#include "pdf/security/TestPki.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// Starts the built program as a child process on small PDFs written for the test and judges it by
// its exit status, its messages and the files it leaves in Out. Status 0 means that all went well,
// 1 that a file failed, 2 a wrong command line, and 128 plus the signal number an interrupted run.
// Without --overwrite yes a run refuses an output that is already there, so tests that convert the
// same file again clear Out, remove the old output or pass that option. The messages compared are
// the program's German ones.
class VellicorCommand : public ProgramFixture {
 protected:
  VellicorCommand() : ProgramFixture("app_") {}

  // UTF-8 text output.
  TProgramResult Run(const std::vector<std::string>& AArgs) { return RunExport({"--encoding", "utf8"}, AArgs); }

  // The raw bytes of the output, so form feeds and a byte order mark reach the checks.
  std::string Text(const std::string& AName) { return ReadFileBytes(Out / AName); }
};

TEST_F(VellicorCommand, ConvertsEveryFileAndGoesOnAfterAnUnreadableOne) {
  const fs::path a = Write("a.pdf", NumberedPdf(1)), b = Write("b.pdf", NumberedPdf(2));
  // This file goes between the two good ones, so that b.txt shows the run went on after the
  // failure.
  const fs::path c = Write("c.pdf", "this is no PDF file");
  TProgramResult both = Run({a.string(), b.string()});
  EXPECT_EQ(both.ExitCode, 0) << both.Output;
  EXPECT_NE(Text("a.txt").find("Seite 1 Zeile 1"), std::string::npos);
  EXPECT_NE(Text("b.txt").find("Seite 2 Zeile 2"), std::string::npos);
  // Both outputs exist from the first run; left in place they would be refused and would also
  // satisfy the exists checks below.
  fs::remove_all(Out);
  TProgramResult withBad = Run({a.string(), c.string(), b.string()});
  // One failed file is enough for status 1, even though the other two convert.
  EXPECT_EQ(withBad.ExitCode, 1);
  // One line for the file that failed, between the lines naming what the others wrote.
  EXPECT_EQ(withBad.Output, "umgewandelt: " + a.string() + " -> " + (Out / "a.txt").string() + "\nvellicor: " +
                                c.string() + ": Datei ist beschädigt und kann nicht repariert werden\numgewandelt: " +
                                b.string() + " -> " + (Out / "b.txt").string() + "\n");
  EXPECT_TRUE(fs::exists(Out / "a.txt"));
  EXPECT_TRUE(fs::exists(Out / "b.txt"));
  EXPECT_FALSE(fs::exists(Out / "c.txt"));
}

TEST_F(VellicorCommand, UsageErrorsExitWithTwo) {
  const fs::path a = Write("a.pdf", NumberedPdf(1));
  TProgramResult grid = Run({"--format", "qqq", a.string()});
  EXPECT_EQ(grid.ExitCode, 2);
  EXPECT_NE(grid.Output.find("das Format 'qqq' ist nicht verfügbar"), std::string::npos);
  // A password given on the command line itself, a mode that is not known, an unknown option, and
  // no input file at all.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--password", "geheim", a.string()}, {"--mode", "columns", a.string()}, {"--bogus", a.string()}, {}}) {
    TProgramResult result = Run(args);
    EXPECT_EQ(result.ExitCode, 2) << result.Output;
    // The refusal of --password must not repeat the value that was typed.
    EXPECT_EQ(result.Output.find("geheim"), std::string::npos);
  }
  // The runs that named a.pdf stopped at the command line, before any output was written.
  EXPECT_FALSE(fs::exists(Out / "a.txt"));
}

TEST_F(VellicorCommand, PagesSelectsTheRangeOfEveryFile) {
  const fs::path file = Write("five.pdf", NumberedPdf(5, 1));
  for (const std::string mode : {"layout", "flow"}) {
    fs::remove_all(Out);
    // Page 7 does not exist in a document of five pages; it is passed over and the run still ends
    // with 0.
    ASSERT_EQ(Run({"--mode", mode, "--pages", "2-4,7", file.string()}).ExitCode, 0);
    const std::string text = Text("five.txt");
    for (int page = 1; page <= 5; ++page)
      EXPECT_EQ(text.find("Seite " + std::to_string(page)) != std::string::npos, page >= 2 && page <= 4)
          << mode << " page " << page << "\n" << text;
    // Form feeds stand between pages and not after the last: three pages give two.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2);
  }
  fs::remove_all(Out);
  // Neither 0 nor 9 is a page of this document, so nothing is left to convert; that is a failed
  // file (1), not a usage error (2).
  EXPECT_EQ(Run({"--pages", "0,9", file.string()}).ExitCode, 1);
  EXPECT_FALSE(fs::exists(Out / "five.txt"));
}

// A citation mark at a line's end, an ordinal and an index, in smaller type off the baseline.
TEST_F(VellicorCommand, TextFlowReadsRaisedAndLoweredMarksWithinTheirParagraph) {
  // Ts shifts the glyphs off the baseline: 4 lifts [4] and st, -2 lowers max. The marks are also
  // set in 7 or 8 point against 11 for the text, and the lines are 14 points apart, so a mark must
  // not be taken for a line of its own.
  const fs::path file = Write(
      "marks.pdf",
      HelveticaPdf({"BT /F1 11 Tf 72 770 Td (The first line of this paragraph runs on) Tj /F1 7 Tf 4 Ts ([4]) Tj ET\n"
                    "BT /F1 11 Tf 72 756 Td (and the second line holds the 1) Tj /F1 7 Tf 4 Ts (st) Tj "
                    "/F1 11 Tf 0 Ts ( which sits high) Tj ET\n"
                    "BT /F1 11 Tf 72 742 Td (while the last line has T) Tj /F1 8 Tf -2 Ts (max) Tj "
                    "/F1 11 Tf 0 Ts ( in it.) Tj ET"}));
  ASSERT_EQ(Run({"--mode", "flow", "--line-breaks", "no", file.string()}).ExitCode, 0);
  // With --line-breaks no the three lines become one, joined by a space at each line end. The
  // marks attach without a space: on[4], 1st and Tmax.
  EXPECT_EQ(Text("marks.txt"),
            "The first line of this paragraph runs on[4] and the second line holds the 1st which sits "
            "high while the last line has Tmax in it. \n");
}

TEST_F(VellicorCommand, ExistingOutputIsKeptWithoutOverwrite) {
  const fs::path a = Write("a.pdf", NumberedPdf(1));
  fs::create_directories(Out);
  std::ofstream(Out / "a.txt") << "old";
  // The two refusals have to run first, while the old content is still there to be kept; the last
  // run replaces it.
  EXPECT_EQ(Run({"--overwrite", "no", a.string()}).ExitCode, 1);
  EXPECT_EQ(Text("a.txt"), "old");
  EXPECT_EQ(Run({a.string()}).ExitCode, 1) << "standard input is no terminal: no is the default";
  EXPECT_EQ(Text("a.txt"), "old");
  EXPECT_EQ(Run({"--overwrite", "yes", a.string()}).ExitCode, 0);
  EXPECT_NE(Text("a.txt"), "old");
}

TEST_F(VellicorCommand, EncryptedCopyConvertsWithThePasswordFile) {
  const fs::path plain = Write("plain.pdf", NumberedPdf(2));
  const fs::path locked = Dir / "locked.pdf";
  // qpdf takes the user password, the owner password and the key length in this order.
  ASSERT_EQ(RunProgram({"qpdf", "--encrypt", "user", "owner", "256", "--", plain.string(), locked.string()}).ExitCode,
            0);
  // The line end belongs to the file and not to the password: "user" followed by a newline must
  // open the copy encrypted with "user".
  const fs::path right = Write("right.txt", "user\n"), wrong = Write("wrong.txt", "falsch\n");
  ASSERT_EQ(Run({plain.string()}).ExitCode, 0);
  TProgramResult unlocked = Run({"--password-file", right.string(), locked.string()});
  ASSERT_EQ(unlocked.ExitCode, 0) << unlocked.Output;
  // The unencrypted original is the reference, so decryption may change nothing in the text.
  EXPECT_EQ(Text("locked.txt"), Text("plain.txt"));
  // Removed so that the check after the refused run cannot find the output of the successful one.
  fs::remove(Out / "locked.txt");
  TProgramResult refused = Run({"--password-file", wrong.string(), locked.string()});
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_EQ(refused.Output.find("falsch"), std::string::npos) << "the password is never shown";
  EXPECT_FALSE(fs::exists(Out / "locked.txt"));
  TProgramResult none = Run({locked.string()});
  EXPECT_EQ(none.ExitCode, 1) << "no terminal and no password file: no password";
}

// Content that the permissions forbid to copy converts only with the owner password.
TEST_F(VellicorCommand, ContentThatMayNotBeCopiedNeedsTheOwnerPassword) {
  std::vector<fs::path> sources = {Write("plain.pdf", NumberedPdf(1))};
  const fs::path corpus = CorpusDir() / "py-pdf-sample-files" / "002-trivial-libre-office-writer_002-trivial-libre-office-writer.pdf";
  // The corpus sample is optional; without it the generated PDF is tested alone.
  if (fs::exists(corpus)) sources.push_back(corpus);
  const fs::path owner = Write("owner.txt", "owner\n");
  for (const fs::path& source : sources) {
    SCOPED_TRACE(source.string());
    const fs::path locked = Dir / ("locked-" + source.filename().string());
    const std::string name = locked.stem().string() + ".txt";
    // The user password is empty, so the copy opens without one, and --extract=n withdraws the
    // right to copy content. The refusal below therefore comes from the permission and not from a
    // missing password.
    ASSERT_EQ(RunProgram({"qpdf", "--encrypt", "", "owner", "256", "--extract=n", "--", source.string(), locked.string()})
                  .ExitCode,
              0);
    ASSERT_EQ(Run({source.string()}).ExitCode, 0);
    // The text of the unprotected source, which the copy must give once the owner password is
    // supplied.
    const std::string expected = Text(source.stem().string() + ".txt");
    TProgramResult refused = Run({locked.string()});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_NE(refused.Output.find("Kennwort ungültig oder Zugriff nicht erlaubt."), std::string::npos) << refused.Output;
    EXPECT_FALSE(fs::exists(Out / name));
    TProgramResult granted = Run({"--password-file", owner.string(), locked.string()});
    ASSERT_EQ(granted.ExitCode, 0) << granted.Output;
    EXPECT_EQ(Text(name), expected);
  }
}

// A copy encrypted for alice and bob opens with either one's PFX and its password file.
TEST_F(VellicorCommand, CertificateEncryptedCopyConvertsWithTheRecipientsPfx) {
  VL_REQUIRE_TEST_PKI();
  const fs::path plain = Write("plain.pdf", NumberedPdf(2));
  ASSERT_EQ(Run({plain.string()}).ExitCode, 0);
  for (const TEncryptionMethod method : {TEncryptionMethod::emRC4_128, TEncryptionMethod::emAES_256}) {
    const fs::path locked = Dir / "locked.pdf";
    {
      // The document lives in its own block, so it is gone before the program reads locked.pdf and
      // before the next method writes the same path again.
      TPdfDocument document;
      ASSERT_TRUE(document.OpenDocument(UTF8ToString(plain.string()), true));
      TSecurityParams params;
      params.Clear();
      params.SetFilter(u"Adobe.PubSec");
      params.SetEncryptionMethod(method);
      // The two permission values differ only in the bit worth 4 (C is 1100, 8 is 1000); the copy
      // must convert for both recipients all the same.
      params.AddRecipient(ReadFileBytes(TestPkiDir() / "alice.der"), 0xFFFFFFFC);
      params.AddRecipient(ReadFileBytes(TestPkiDir() / "bob.der"), 0xFFFFFFF8);
      document.AddSecurity(&params);
      document.SaveToFile(UTF8ToString(locked.string()), {});
    }
    // One password file serves the PFX files of alice, bob and carol.
    const std::string password = (TestPkiDir() / "pfx-password").string();
    for (const char* holder : {"alice", "bob"}) {
      TProgramResult opened = Run({"--certificate", (TestPkiDir() / (std::string(holder) + ".p12")).string(),
                                   "--certificate-password-file", password, locked.string()});
      EXPECT_EQ(opened.ExitCode, 0) << opened.Output;
      EXPECT_EQ(Text("locked.txt"), Text("plain.txt"));
      // Cleared for the next holder, whose run would otherwise be refused, and for the checks
      // below that no output appears.
      fs::remove(Out / "locked.txt");
    }
    // Carol's PFX opens with the right password, but she is not among the recipients, so the
    // document stays closed to her.
    TProgramResult carol = Run({"--certificate", (TestPkiDir() / "carol.p12").string(), "--certificate-password-file",
                                password, locked.string()});
    EXPECT_EQ(carol.ExitCode, 1) << carol.Output;
    EXPECT_FALSE(fs::exists(Out / "locked.txt"));
    const fs::path wrong = Write("wrong.txt", "falsches-Passwort\n");
    // The opposite case: a recipient's PFX with the wrong password. The message has to name the
    // password as the cause without showing it.
    TProgramResult refused = Run({"--certificate", (TestPkiDir() / "alice.p12").string(), "--certificate-password-file",
                                  wrong.string(), locked.string()});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_NE(refused.Output.find("Ungültiges Passwort"), std::string::npos) << refused.Output;
    EXPECT_EQ(refused.Output.find("falsches-Passwort"), std::string::npos) << "the password is never shown";
    EXPECT_EQ(Run({locked.string()}).ExitCode, 1) << "no certificate: the file stays closed";
    EXPECT_FALSE(fs::exists(Out / "locked.txt"));
  }
}

TEST_F(VellicorCommand, CorpusPasswordFileOpensTheLibreOfficeSample) {
  VL_SKIP_WITHOUT_CORPUS();
  const fs::path file =
      CorpusDir() / "py-pdf-sample-files" / "005-libreoffice-writer-password_libreoffice-writer-password.pdf";
  if (!fs::exists(file)) GTEST_SKIP() << "sample absent";
  const fs::path password = Write("password.txt", "openpassword\n");
  TProgramResult result = Run({"--password-file", password.string(), file.string()});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  // A UTF-8 byte order mark alone takes three bytes, so only a larger file shows that text came
  // out.
  EXPECT_GT(fs::file_size(Out / (file.stem().string() + ".txt")), 3u);
}

TEST_F(VellicorCommand, ImageFormatsWriteTheirFiles) {
  const fs::path a = Write("a.pdf", NumberedPdf(2));
  // RunExport is called directly here, because Run would add the --encoding option of the text
  // export.
  TProgramResult tiff = RunExport({}, {"--format", "thumb", "--image-format", "tiff", "--tiff-compression", "g4", a.string()});
  ASSERT_EQ(tiff.ExitCode, 0) << tiff.Output;
  const std::string info = RunProgram({"tiffinfo", (Out / "a.tif").string()}).Output;
  EXPECT_NE(info.find("CCITT Group 4"), std::string::npos) << info;
  // The total of 2 shows that both pages went into the one a.tif.
  EXPECT_NE(info.find("Page Number: 1-2"), std::string::npos) << info;
  // Three bytes for each of 16 by 16 pixels, 768 in all, as DeviceRGB with 8 bits per component
  // requires.
  const std::string picture = std::string(3 * 16 * 16, '\x7F');
  const fs::path image = Write(
      "pictures.pdf",
      BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /XObject << /I 5 0 R >> >> "
                "/Contents 4 0 R >>",
                StreamObject("", "q 16 0 0 16 10 10 cm /I Do Q"),
                StreamObject("/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceRGB "
                             "/BitsPerComponent 8",
                             picture)}));
  ASSERT_EQ(RunExport({}, {"--format", "image", "--image-format", "png", image.string()}).ExitCode, 0);
  // The name is built from the document, the page and the number of the picture on it.
  EXPECT_TRUE(fs::exists(Out / "pictures Seite_1_Bild_1.png"));
  // A density of 5000 is refused where other tests here pass 600, and --export-texts does not go
  // with the image format; both are usage errors.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--format", "thumb", "--tiff-density", "5000", a.string()},
           {"--format", "image", "--export-texts", "yes", a.string()}})
    EXPECT_EQ(RunExport({}, args).ExitCode, 2);
}

TEST_F(VellicorCommand, InterruptLeavesNoHalfImage) {
  // 400 pages at a density of 600 are meant to keep the program busy well past the two seconds
  // before the signal.
  const fs::path file = Write("pages.pdf", NumberedPdf(400));
  EXPECT_EQ(InterruptedStatus({VELLICOR_PROGRAM, "--export", "--format", "thumb", "--tiff-density", "600", "-o",
                               Out.string(), file.string()},
                              std::chrono::seconds(2)),
            130);
  // The signal may come before the output folder is made; then there is nothing to check.
  if (!fs::exists(Out)) return;
  for (const auto& entry : fs::directory_iterator(Out)) {
    // Pages finished before the signal may stay. Each file left must carry the final extension,
    // and pngcheck must find it complete.
    EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
    EXPECT_EQ(RunProgram({"pngcheck", entry.path().string()}).ExitCode, 0) << entry.path();
  }
}

// Under nohup a closed terminal leaves the conversion running.
TEST_F(VellicorCommand, AHangupIgnoredByNohupStaysIgnored) {
  const fs::path file = Write("pages.pdf", NumberedPdf(400));
  // An ignored signal stays ignored across spawn and exec, which is how nohup works. The test
  // process therefore ignores SIGHUP itself just for the moment of starting the child.
  struct sigaction ignore {}, saved {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &saved);
  const pid_t pid = SpawnProgram({VELLICOR_PROGRAM, "--export", "--format", "thumb", "--tiff-density", "600", "-o",
                                  Out.string(), file.string()});
  // Restored before the first assertion, so that a failed start does not leave the test process
  // ignoring SIGHUP.
  sigaction(SIGHUP, &saved, nullptr);
  ASSERT_GT(pid, 0);
  // Until the program has installed its handlers, its signal state says nothing yet, and SIGINT
  // would kill it outright instead of leading to exit status 130.
  WaitForHandler(pid, SIGINT);
  // These two checks do not end the test when they fail, so the child is still interrupted and
  // reaped below.
  EXPECT_TRUE(SignalMaskHas(pid, "SigIgn:", SIGHUP));
  EXPECT_FALSE(CatchesSignal(pid, SIGHUP));
  kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Interrupting still works with SIGHUP ignored: the program exits by itself with 128 + 2.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130);
}

// Ctrl-C exits 130, SIGTERM 143 and SIGHUP 129; each leaves the older output as it was, no partial file
// (also of the pages of an HTML export, which are written one by one) and no temporary folder. The signal
// comes early: the text export of the 3,000 pages takes about a second on many processors.
TEST_F(VellicorCommand, InterruptCancelsAndLeavesTheOldOutput) {
  const ScopedTempDir temp("app_interrupt_tmp");
  std::vector<std::vector<std::string>> pages(3000, std::vector<std::string>(40, "Lange Zeile mit vielen Worten"));
  const fs::path file = Write("long.pdf", TextPdf(pages));
  struct TCase {
    std::string Format;
    // The names the export would write. They are filled with old content before the run and are
    // also the full list of what may be there after it.
    std::vector<std::string> OldFiles;
    int Signal;
  };
  const TCase cases[] = {{"txt", {"long.txt"}, SIGINT},
                         {"docx", {"long.docx"}, SIGTERM},
                         {"ppt", {"long.ppt"}, SIGINT},
                         {"rtf", {"long.rtf"}, SIGHUP},
                         {"xlsx", {"long.xlsx"}, SIGTERM},
                         {"html", {"long_Outlines.html", "long_Index.html", "long_Page_1.html"}, SIGTERM}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    // Each format starts from an empty folder, since the comparison below covers every name in it.
    fs::remove_all(Out);
    fs::create_directories(Out);
    for (const std::string& old : c.OldFiles) std::ofstream(Out / old) << "old";
    // Overwriting is allowed here, so the old files survive because of the interruption and not
    // because the program refused to replace them.
    EXPECT_EQ(InterruptedStatus({VELLICOR_PROGRAM, "--export", "--format", c.Format, "--overwrite", "yes", "-o",
                                 Out.string(), file.string()},
                                std::chrono::milliseconds(300), c.Signal),
              128 + c.Signal);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Out)) left.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so both lists are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = c.OldFiles;
    std::sort(expected.begin(), expected.end());
    // Equality works both ways: an extra name is a partial file, a lacking one an old output that
    // was lost.
    EXPECT_EQ(left, expected) << "a partial file was left";
    for (const std::string& old : c.OldFiles) EXPECT_EQ(Text(old), "old") << old;
    EXPECT_TRUE(fs::is_empty(temp.path())) << "a temporary folder was left";
  }
}

// The system's reason comes in the language of the other texts, whatever the process's locale.
TEST_F(VellicorCommand, AMissingAndADamagedFileNameTheirFullPathAndTheReason) {
  // Under the C locale the system's own error texts would be English, while the message expected
  // below is German.
  const ScopedEnv locale("LC_ALL", "C");
  // The damaged file has a PDF header but no objects, so it can be opened and fails on its
  // content; the missing one is never written and fails on opening.
  const fs::path damaged = Write("damaged.pdf", "%PDF-1.4\nno objects\n"), missing = Dir / "missing.pdf";
  TProgramResult result = Run({missing.string(), damaged.string()});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_NE(result.Output.find(missing.string() +
                               ": Die Datei kann nicht geöffnet werden. Datei oder Verzeichnis nicht gefunden"),
            std::string::npos)
      << result.Output;
  EXPECT_NE(result.Output.find(damaged.string() + ": Datei ist beschädigt und kann nicht repariert werden"),
            std::string::npos)
      << result.Output;
}

TEST_F(VellicorCommand, VersionPrintsTheNameAndVersion) {
  TProgramResult result = RunProgram({VELLICOR_PROGRAM, "--version"});
  EXPECT_EQ(result.ExitCode, 0);
  // The whole output is compared, so nothing else may be printed beside this one line.
  EXPECT_EQ(result.Output, std::string("vellicor ") + VELLICOR_VERSION + "\n");
}

// A run that converts and one that does not both remove the folder a killed run left, and the
// converting run takes its own away at its end.
TEST_F(VellicorCommand, EveryRunRemovesTheFolderAnEndedRunLeft) {
  const ScopedTempDir temp("app_ended_run_tmp");
  // The file lies in a subfolder, so removing the folder has to work through its whole tree. It is
  // planted anew before each run, because the run before has cleared it away.
  const auto leave_folder = [&temp] {
    fs::create_directories(temp / "vellicor-Ab1dE2" / "Fonts");
    std::ofstream(temp / "vellicor-Ab1dE2" / "Fonts" / "a.ttf") << "font";
  };
  const fs::path a = Write("a.pdf", NumberedPdf(1));
  leave_folder();
  EXPECT_EQ(Run({a.string()}).ExitCode, 0);
  EXPECT_NE(Text("a.txt").find("Seite 1 Zeile 1"), std::string::npos);
  // Empty means that both the planted folder and the one this run made for itself are gone.
  EXPECT_TRUE(fs::is_empty(temp.path()));
  leave_folder();
  // Printing the version converts nothing, yet the old folder has to go in this run too.
  EXPECT_EQ(RunProgram({VELLICOR_PROGRAM, "--version"}).ExitCode, 0);
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

// A DeviceN colour whose tint function leaves a value on its stack: the note goes to the document's
// messages, which --verbose shows on standard error; standard output stays empty either way.
TEST_F(VellicorCommand, TheCoresNotesReachStandardErrorOnlyWithVerbose) {
  // The function gets one value and must leave four for DeviceCMYK. With 0.5 on the stack, dup and
  // three zeros make 0.5 0.5 0 0 0: five values, one too many, hence the count 1 in the message
  // checked below. It is object 5, the first of the extra objects.
  const fs::path file = Write(
      "spot.pdf",
      OnePagePdf("/CS0 cs 0.5 scn 10 10 50 50 re f", "<< /ColorSpace << /CS0 [/DeviceN [/Spot] /DeviceCMYK 5 0 R] >> >>",
                 {StreamObject("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1]", "{ dup 0 0 0 }")}));
  const std::string note = "Wert(e) auf dem Stack am Ende der Postscript Funktion.";
  for (const bool verbose : {false, true}) {
    // The runs of this loop all write the same output, so overwriting has to be allowed.
    std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "--overwrite", "yes", "-o", Out.string()};
    if (verbose) args.push_back("--verbose");
    args.push_back(file.string());
    // With false the result holds standard output alone, with true standard error as well.
    const TProgramResult printed = RunProgram(args, false, "/dev/null");
    EXPECT_EQ(printed.ExitCode, 0);
    EXPECT_EQ(printed.Output, "");
    const TProgramResult both = RunProgram(args, true, "/dev/null");
    // Compared with verbose itself, so the note must be there with the option and must be absent
    // without it.
    EXPECT_EQ(both.Output.find(file.string() + ": 1 " + note) != std::string::npos, verbose) << both.Output;
  }
}

// Liberation Sans subset by fontTools to "Hello World", its only cmap subtable (3,1) in format 2.
std::string FormatTwoSubset(const fs::path& AFont, std::string& AWidths) {
  // The script builds the format 2 table by hand: 6 bytes of header, 256 two-byte keys that are
  // all zero and so lead to subheader 0, that subheader of 8 bytes, and 256 two-byte glyph
  // numbers, 1038 bytes in all. The range offset of 2 counts from its own field and so points just
  // behind it, to the first glyph number. The 12 in the cmap header is the subtable's offset: 4
  // bytes of header and 8 for the single record.
  static const char* const script = R"(import struct, sys
from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable
font = TTFont('/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf')
options = subset.Options()
options.glyph_names = False
options.notdef_outline = True
subsetter = subset.Subsetter(options)
subsetter.populate(text='Hello World')
subsetter.subset(font)
ids = font.getReverseGlyphMap()
glyphs = [0] * 256
for code, name in font.getBestCmap().items():
    if code < 256: glyphs[code] = ids[name]
order = font.getGlyphOrder()
print(' '.join(str(round(font['hmtx'][order[g]][0] * 1000 / font['head'].unitsPerEm)) for g in glyphs[32:128]))
# every code one byte, all of them through subheader 0
table = struct.pack('>HHH', 2, 6 + 512 + 8 + 512, 0) + bytes(512) + struct.pack('>HHhH', 0, 256, 0, 2)
cmap = DefaultTable('cmap')
cmap.data = struct.pack('>HHHHI', 0, 1, 3, 1, 12) + table + struct.pack('>256H', *glyphs)
font['cmap'] = cmap
font['post'].formatType = 3.0
font.save(sys.argv[1])
)";
  // The font goes to the path given as argument, and what the script prints becomes the widths.
  const TProgramResult made = RunProgram({"/usr/bin/python3", "-c", script, AFont.string()});
  AWidths = made.Output;
  // An empty string reports failure. AWidths is set even then and may hold something other than
  // widths, so the caller checks the result first.
  return made.ExitCode == 0 ? ReadFileBytes(AFont) : std::string();
}

// A simple TrueType font whose program has only a (3,1) subtable in format 2, with WinAnsiEncoding,
// and the same font without program and without /Encoding: both give the text.
TEST_F(VellicorCommand, TrueTypeTextThroughAFormatTwoSubtableAndWithoutProgramOrEncoding) {
  std::string widths;
  const std::string program = FormatTwoSubset(Dir / "subset.ttf", widths);
  ASSERT_FALSE(program.empty()) << "fontTools made no font";
  // The script prints the widths of codes 32 to 127, 96 numbers in thousandths of the em, to match
  // FirstChar and LastChar. Codes outside the subset get the width of glyph 0.
  const std::string simple = " /FirstChar 32 /LastChar 127 /Widths [" + widths + "] /FontDescriptor ";
  // The extra objects are numbered from 5 in the order of the list: the fonts 5 and 6, their
  // descriptors 7 and 8, the font program 9. Moving an entry breaks the references between them.
  const fs::path file = Write(
      "truetype.pdf",
      OnePagePdf("BT /F1 10 Tf 10 70 Td (Hello World) Tj /F2 10 Tf 0 -30 Td (Hello World) Tj ET",
                 "<< /Font << /F1 5 0 R /F2 6 0 R >> >>",
                 {"<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans /Encoding /WinAnsiEncoding" + simple +
                      "7 0 R >>",
                  "<< /Type /Font /Subtype /TrueType /BaseFont /Arial" + simple + "8 0 R >>",
                  "<< /Type /FontDescriptor /FontName /ABCDEF+LiberationSans /Flags 32 /FontBBox [0 -210 1000 900] "
                  "/ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 716 /StemV 80 /FontFile2 9 0 R >>",
                  "<< /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [0 -210 1000 900] /ItalicAngle 0 "
                  "/Ascent 905 /Descent -212 /CapHeight 716 /StemV 80 >>",
                  StreamObject("/Length1 " + std::to_string(program.size()), program)}));
  // Both modes write truetype.txt, so the second needs --overwrite yes.
  for (const std::string mode : {"layout", "flow"}) {
    ASSERT_EQ(Run({"--mode", mode, "--overwrite", "yes", file.string()}).ExitCode, 0);
    const std::string text = Text("truetype.txt");
    // A byte order mark at the start is cut off, as it would otherwise stick to the first Hello.
    // Each font contributes one pair of words, the second line standing 30 points below the first.
    EXPECT_EQ(Words(text.substr(text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0)),
              (std::vector<std::string>{"Hello", "World", "Hello", "World"}))
        << mode;
  }
}

}  // namespace
}  // namespace vl::test
