// The command in the process: the table of formats decides which flags a format takes and what
// --help lists, a format's flags reach its options-to-device function, and what a device says while
// saving reaches standard error.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "TestSupport.h"
#include "app/ExportCommand.h"
#include "export/pipeline/CustomOutputDevice.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/TxtFormatOptions.h"
#include "platform/KV_Strings.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// The defaults stand once, in the field initialisers; DoInitialize returns to them by assigning a
// fresh object. The help texts in RegisterTestFormats repeat them as "default: 3" and "default:
// no" and have to be changed along with them.
class TXyzOptions : public TCustomFormatOptions {
 public:
  int32_t FLevel = 3;
  bool FShout = false;

 protected:
  void DoInitialize() override { *this = TXyzOptions(); }
};

// What the test format's device saw of its options and its save.
struct TXyzRecord {
  int32_t Level = 0;
  bool Shout = false;
  std::string Written, Target;
};
// The device is created inside the command, out of the test's reach, so device and test meet in
// this one static record. It outlives each run, which is why SetUp clears it.
TXyzRecord& XyzRecord() {
  static TXyzRecord record;
  return record;
}

class TXyzDevice : public TCustomOutputDevice {
 public:
  UnicodeString GetOutputFileExtension() override { return u".xyz"; }
  // The two names differ: AFilename is the temporary file the device has to write, ATargetName the
  // name the output has in the end. Both are recorded without their folder so that a test can
  // compare them directly.
  void DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) override {
    XyzRecord().Written = fs::path(StringToUTF8(AFilename)).filename().string();
    XyzRecord().Target = fs::path(StringToUTF8(ATargetName)).filename().string();
    std::ofstream(StringToUTF8(AFilename)) << "xyz";
    // Reported during the save, after the file is written; the last test looks for this exact
    // sentence in the captured standard error.
    AddDeviceMessage(u"Es wurden keine Tabellen erkannt.");
  }
};

// A format of the test, with a flag of the Word export's name that the text format lacks.
void RegisterTestFormats() {
  TExportFormat row;
  row.Name = "xyz";
  row.Description = "test files";
  // This value and the one in RegisterDevice below must agree, as it links the format to
  // TXyzDevice.
  row.OutputFormat = TPdfOutputFormat::ofSVG;
  row.RegisterDevice = [] { RegisterOutputDevice(TPdfOutputFormat::ofSVG, CreateOutputDevice<TXyzDevice>); };
  row.NewOptions = [] { return std::make_unique<TXyzOptions>(); };
  // Each flag is bound to a field by a member pointer and filled by its parser. ParseCount gets
  // the limits 1 and 9, so "--level 7" is stored and "--level 12" is refused with both limits in
  // the message. The second flag shares its name with the Word formats but fills FShout, which
  // shows that a name is looked up in the table of the chosen format.
  row.Flags = {OptionFlag("--level", "N", "how much (default: 3)", &TXyzOptions::FLevel,
                          [](const std::string& AValue, int32_t& AField) { return ParseCount(AValue, 1, 9, AField); }),
               OptionFlag("--suppress-images", "yes|no", "shout (default: no)", &TXyzOptions::FShout, ParseYesNo)};
  // The cast holds because NewOptions of this same row creates TXyzOptions; the two must be
  // changed together. Copying the values into the record here shows that the parsed options arrive
  // at the step that prepares the device.
  row.OptionsToDevice = [](const TCustomFormatOptions& AOptions, const TExportSettings&, TCustomOutputDevice& ADevice) {
    const auto& options = static_cast<const TXyzOptions&>(AOptions);
    XyzRecord().Level = options.FLevel;
    XyzRecord().Shout = options.FShout;
    ADevice.InitPreprocessing(TStructureAnalyze::saNone, {}, false, false);
    return true;
  };
  RegisterExportFormat(std::move(row));
}

struct TRun {
  int ExitCode;
  std::string Output, Errors;
};

// Runs the command inside the test process, so formats registered by the test are visible to it.
// GoogleTest allows one capture per stream at a time, so both have to be fetched before the next
// call; starting a second capture while one is open aborts the program.
TRun Command(const std::vector<std::string>& AArgs) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = RunCommand(AArgs);
  std::string errors = testing::internal::GetCapturedStderr();
  return {code, testing::internal::GetCapturedStdout(), errors};
}

class ExportCommandTable : public ::testing::Test {
 protected:
  // Registration is process-wide and therefore done once for the suite, not for each test. The
  // built-in formats come first: the help and the "only of" lists are expected to name xyz last.
  static void SetUpTestSuite() {
    RegisterExportFormats();
    RegisterTestFormats();
  }
  void SetUp() override {
    // The folder carries the name of the running test, so the tests do not find each other's
    // files.
    Dir = ScratchDir(std::string("command_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // With the record cleared, a test whose run never gets to the device sees Level 0 and empty
    // names instead of values from an earlier test.
    XyzRecord() = {};
  }
  fs::path Dir;
};

TEST_F(ExportCommandTable, TextFlagsFillTheTextOptions) {
  TCommandLine line;
  // std::nullopt means that the parser had nothing to object to. No --format is given, so the text
  // format is the default under test, and "--encoding=utf8" covers the spelling with an equals
  // sign beside the one with two arguments.
  ASSERT_EQ(ParseCommandLine({"--mode", "flow", "--encoding=utf8", "--chars-per-row", "90", "--rows-per-page", "0",
                              "--strip-empty-lines", "no", "--line-breaks", "no", "--dehyphenate", "yes",
                              "--form-fields", "no", "--use-tags", "no", "--invisible-text", "yes", "a.pdf"},
                             line),
            std::nullopt);
  EXPECT_EQ(line.Format->Name, "txt");
  // Relies on the format being txt, as checked just above: a static_cast does not verify the type
  // of the options.
  const auto& options = static_cast<const TTxtFormatOptions&>(*line.Options);
  EXPECT_EQ(options.FDocumentType, TTxtDocumentType::txtTextFlow);
  EXPECT_EQ(options.FEncoding, TTxtCharacterEncoding::teUTF8);
  EXPECT_EQ(options.FCharPerRow, 90);
  // Zero is a valid number of rows and must arrive as zero, not be replaced by a default.
  EXPECT_EQ(options.FRowsPerPage, 0);
  EXPECT_FALSE(options.FStripEmptyLines);
  EXPECT_FALSE(options.FTextFlowCrLf);
  EXPECT_TRUE(options.FDeHyphenate);
  EXPECT_FALSE(options.FFormFieldContents);
  // These two flags do not belong to the text options; they land in the settings of the command
  // line, apart from line.Options.
  EXPECT_FALSE(line.Settings.UseTagInfo);
  EXPECT_TRUE(line.Settings.ProcessInvisibleTexts);
  EXPECT_EQ(line.Files, (std::vector<std::string>{"a.pdf"}));
}

TEST_F(ExportCommandTable, OcrFlagsFillTheTextAndWordOptions) {
  for (const std::string format : {"txt", "docx", "rtf", "word2003-xml"}) {
    TCommandLine line;
    ASSERT_EQ(ParseCommandLine({"--format", format, "--ocr-active", "yes", "--scanned-page-ocr", "yes",
                                "--ocr-language", "deu", "a.pdf"},
                               line),
              std::nullopt)
        << format;
    // The four formats have their OCR fields in a common base class. A dynamic_cast to a reference
    // throws std::bad_cast if a format's options do not derive from it, and the test then fails
    // instead of reading foreign memory.
    const auto& options = dynamic_cast<const TCustomOCRFormatOptions&>(*line.Options);
    EXPECT_TRUE(options.FOCRActive) << format;
    EXPECT_TRUE(options.FScannedPageOCR) << format;
    EXPECT_EQ(options.FOCRLanguage, 7) << format;  // German
    // A second, fresh command line, so that nothing set by the first parse can pass for a default.
    TCommandLine defaults;
    ASSERT_EQ(ParseCommandLine({"--format", format, "a.pdf"}, defaults), std::nullopt);
    const auto& unset = dynamic_cast<const TCustomOCRFormatOptions&>(*defaults.Options);
    EXPECT_FALSE(unset.FOCRActive || unset.FScannedPageOCR) << format;
    EXPECT_EQ(unset.FOCRLanguage, 9) << format;  // English
  }
}

TEST_F(ExportCommandTable, FlagsOfAnotherFormatAndFormatsNotBuiltAreUsageErrors) {
  // Some cases put a flag before --format: "--mode layout --format docx" is still judged by the
  // modes of docx, so the format has to be known before the flags are checked. "--mode columns"
  // without a format is refused because columns is a mode of the Word formats and the default is
  // txt.
  const struct {
    std::vector<std::string> Args;
    std::string Message;
  } cases[] = {
      {{"--format", "qqq", "a.pdf"}, "format 'qqq' is not available"},
      {{"--mode", "layout", "--format", "docx", "a.pdf"}, "--mode: unknown value 'layout'"},
      {{"--format", "docx", "--encoding", "utf8", "a.pdf"}, "option '--encoding' is not an option of format 'docx' (only of txt)"},
      {{"--format", "rtf", "--suppress-images", "maybe", "a.pdf"}, "--suppress-images: expected yes or no, not 'maybe'"},
      {{"--format", "word2003-xml", "--drawings-as-image", "maybe", "a.pdf"}, "--drawings-as-image: expected yes or no, not 'maybe'"},
      {{"--format", "rtf", "--ocr-language", "xx", "a.pdf"}, "--ocr-language: unknown OCR language 'xx'"},
      {{"--format", "txt", "--suppress-images", "yes", "a.pdf"},
       "option '--suppress-images' is not an option of format 'txt' (only of docx, rtf, word2003-xml, xyz)"},
      {{"--suppress-images", "yes", "--format=txt", "a.pdf"}, "option '--suppress-images' is not an option of format 'txt'"},
      {{"--format", "xyz", "--encoding", "utf8", "a.pdf"}, "option '--encoding' is not an option of format 'xyz' (only of txt)"},
      {{"--format", "xyz", "--level", "12", "a.pdf"}, "--level: expected a number from 1 to 9, not '12'"},
      {{"--mode", "columns", "a.pdf"}, "--mode: unknown value 'columns'"},
      {{"--format", "docx", "--build-tables", "maybe", "a.pdf"}, "--build-tables: expected yes or no, not 'maybe'"},
      {{"--format", "xlsx", "--mode", "layout", "a.pdf"}, "--mode: unknown value 'layout'"},
      {{"--format", "xlsx", "--chars-per-row", "90", "a.pdf"}, "option '--chars-per-row' is not an option of format 'xlsx'"},
      {{"--format", "txt", "--one-sheet", "yes", "a.pdf"},
       "option '--one-sheet' is not an option of format 'txt' (only of xlsx, xls)"},
      {{"--bogus", "a.pdf"}, "unknown option '--bogus'"},
      {{"--ocr-language", "xx", "a.pdf"}, "--ocr-language: unknown OCR language 'xx'"},
      {{"--scanned-page-ocr", "maybe", "a.pdf"}, "--scanned-page-ocr: expected yes or no, not 'maybe'"},
      {{"--format", "thumb", "--ocr-active", "yes", "a.pdf"}, "option '--ocr-active' is not an option of format 'thumb'"},
  };
  for (const auto& c : cases) {
    const TRun run = Command(c.Args);
    EXPECT_EQ(run.ExitCode, ExitUsage) << c.Message;
    // A substring is searched for, so a case may leave out the closing "(only of ...)" list where
    // that is not its subject.
    EXPECT_NE(run.Errors.find(c.Message), std::string::npos) << run.Errors;
  }
}

TEST_F(ExportCommandTable, HelpListsEveryFormatWithItsFlags) {
  const TRun run = Command({"--help"});
  // Asking for help is no error and ends with the same code as a successful conversion.
  EXPECT_EQ(run.ExitCode, ExitConverted);
  // The first text fixes the order of the formats as well as their names. The xyz entries come
  // from the test's own row: "Format xyz: test files" joins Name and Description, "--level N"
  // joins a flag and its argument. That shows the help is built from the table.
  for (const char* text : {"--format txt, docx, rtf, word2003-xml, image, thumb, xlsx, xls, xls-grid, html, epub, svg, ppt, dxf, xyz", "-o, --output-dir DIR",
                           "--password-file FILE", "Format txt: text files", "--encoding ansi|unicode|unicode-be|utf8",
                           "--chars-per-row N", "Format docx: Word documents", "Format rtf:", "Format word2003-xml:",
                           "--mode paragraph|columns|textbox|flow", "--build-tables yes|no", "--suppress-images yes|no", "--drawings-as-image yes|no",
                           "--font-embedding yes|no", "--tiff-compression none|deflate|lzw|jpeg|g4",
                           "Format thumb: page images", "--transparent-background yes|no", "Format dxf: DXF drawings",
                           "--spec r12|r2000|r2004", "--layer-base none|color|width|color-width", "Format xyz: test files",
                           "--level N", "how much (default: 3)", "--ocr-active yes|no", "--scanned-page-ocr yes|no",
                           "--ocr-language CODE", "Format xlsx: Excel workbooks", "Format xls: Excel 97-2003",
                           "--mode page|tables", "--one-sheet yes|no", "--draw-shapes yes|no", "Format html: HTML pages",
                           "--standard html401|xhtml|html5", "--outline-mode pdf|thumbs|simple|none",
                           "--page-dpi 72|96|100|300|600", "Format epub: EPUB 2 books", "Format svg: SVG drawings",
                           "--svg-drawing-options texts,paths,images,annots", "Format ppt: PowerPoint 97-2003 presentations",
                           "--export-images yes|no"})
    EXPECT_NE(run.Output.find(text), std::string::npos) << text << "\n" << run.Output;
}

TEST_F(ExportCommandTable, ATestFormatConvertsWithItsFlagsAndItsSaveMessageReachesStandardError) {
  const fs::path pdf = Dir / "a.pdf";
  std::ofstream(pdf, std::ios::binary) << NumberedPdf(1);
  const TRun run = Command({"--export", "--format", "xyz", "--level", "7", "--suppress-images", "yes", "-o",
                            (Dir / "out").string(), pdf.string()});
  EXPECT_EQ(run.ExitCode, ExitConverted) << run.Errors;
  // The 7 is neither the default 3 nor the 0 of a cleared record, so it can only have come from
  // the command line, by way of the options and OptionsToDevice.
  EXPECT_EQ(XyzRecord().Level, 7);
  EXPECT_TRUE(XyzRecord().Shout);
  // The save goes to a staged name: a dot, the target name, 12 and 8 hexadecimal digits and
  // ".tmp". Under its final name the file is checked further down.
  EXPECT_TRUE(std::regex_match(XyzRecord().Written, std::regex(R"(\.a\.xyz\.[0-9A-F]{12}-[0-9A-F]{8}\.tmp)")))
      << XyzRecord().Written;
  EXPECT_EQ(XyzRecord().Target, "a.xyz");
  EXPECT_TRUE(fs::exists(Dir / "out" / "a.xyz"));
  // The directory iterator lists names that begin with a dot too, so a staged file left beside
  // a.xyz would make the count 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "out"), fs::directory_iterator()), 1) << "no staged file left";
  // The device's sentence is expected on a line of its own, after a line with the program and the
  // input file and a CR LF between them.
  EXPECT_NE(run.Errors.find("vellicor: Datei 'a.pdf':\r\nEs wurden keine Tabellen erkannt."), std::string::npos)
      << run.Errors;
}

}  // namespace
}  // namespace vl::test
