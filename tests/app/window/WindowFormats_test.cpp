// Every format of the format bar in the window: the buttons follow the command line's formats, each
// format's stored options come back from the settings file into its frame and its export, and the
// window writes what `vellicor --export` writes with the flags that give the same options.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "ExportCommand.h"
#include "UiHarness.h"
#include "WindowDriver.h"
#include "export/pipeline/ExportFormats.h"
#include "platform/KV_Classes.h"
#include "ui/ExportFrame.h"
#include "ui/FormatOptionsFrame.h"
#include "ui/MainWindow.h"
#include "ui/OptionsBaseFrame.h"
#include "ui/OptionsHtmlFrame.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using test::Native;

// The bar's buttons in bar order with the command line's name of their format.
struct TBarFormat {
  TPdfOutputFormat Format;
  const char* Command;
};
// The row number is also the button number: the tests pair kBarFormats[i] with GetButton(i) for
// each i below ButtonCount, so a button added or moved in the bar needs the same change here. Row
// 1 is the Excel button that the first test addresses by its number. ofThumb and ofXLS have no
// row, because no button stands for them.
constexpr TBarFormat kBarFormats[] = {
    {TPdfOutputFormat::ofWord, "docx"}, {TPdfOutputFormat::ofExcel, "xlsx"}, {TPdfOutputFormat::ofPPT, "ppt"},
    {TPdfOutputFormat::ofTxt, "txt"},   {TPdfOutputFormat::ofImage, "image"}, {TPdfOutputFormat::ofDXF, "dxf"},
    {TPdfOutputFormat::ofHTML, "html"}, {TPdfOutputFormat::ofEPUB, "epub"},   {TPdfOutputFormat::ofSVG, "svg"},
};

// A file as compared: zip packages entry by entry with their time stamps and book identifiers masked.
std::string ComparableContent(const fs::path& AFile) {
  const std::string bytes = ReadFileBytes(Native(AFile));
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // file begins with the zip signature. Everything else, an empty file included, is compared byte
  // for byte.
  if (bytes.rfind("PK", 0) != 0) return bytes;
  // Sorting the names makes the order of the entries irrelevant, and reading them unpacked leaves
  // out compression and the zip headers' own times. Each name is written before its data, so a
  // renamed entry still shows as a difference. A time such as 2001-02-03T04:05:06Z becomes <time>,
  // and a braced identifier of 8-4-4-4-12 hex digits becomes <id>.
  static const char* const kDump = R"(
import re, sys, zipfile
package = zipfile.ZipFile(sys.argv[1])
for name in sorted(package.namelist()):
    data = re.sub(rb'\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z?', b'<time>', package.read(name))
    data = re.sub(rb'\{[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}\}', b'<id>', data)
    sys.stdout.buffer.write(name.encode() + b'\n' + data + b'\n')
)";
  const test::TProgramResult dump = test::RunProgram({"/usr/bin/python3", "-c", kDump, AFile.string()});
  // Not an ASSERT, which would need a function returning void: a failed dump is recorded and the
  // comparison goes on with whatever was printed.
  EXPECT_EQ(dump.ExitCode, 0) << AFile;
  return dump.Output;
}

// Every file below the folder but the export log, by its relative path.
std::map<std::string, std::string> FolderContent(const fs::path& AFolder) {
  // The map orders the files by path, so two folders compare equal whatever order the file system
  // lists them in. The folder has to exist, as the iterator throws otherwise.
  std::map<std::string, std::string> content;
  for (const auto& entry : fs::recursive_directory_iterator(AFolder)) {
    if (!entry.is_regular_file() || entry.path().filename() == "Vellicor.log") continue;
    content[fs::relative(entry.path(), AFolder).string()] = ComparableContent(entry.path());
  }
  return content;
}

std::vector<std::string> Names(const std::map<std::string, std::string>& AContent) {
  std::vector<std::string> names;
  for (const auto& file : AContent) names.push_back(file.first);
  return names;
}

class WindowFormatsTest : public ::testing::Test {
 protected:
  // The initializers run in the order the members are declared, not in the order written here:
  // dir_ has to come before config_env_ and command_, which are built from it. The environment
  // variable is set before a test body creates its first configuration, so settings are read and
  // written below the scratch folder.
  WindowFormatsTest()
      : application_(test::TestApplication()),
        dir_(test::ScratchDir(std::string("window_formats_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        config_env_("XDG_CONFIG_HOME", (dir_ / "config").c_str()),
        command_(dir_ / fs::read_symlink("/proc/self/exe").filename()) {
    TFrameExport::SetAnimationsEnabled(false);
    // The documents name the program that wrote them: the command runs under this program's name.
    std::error_code error;
    // A hard link cannot cross file systems. The error code keeps that from throwing, and a copy
    // takes the link's place.
    fs::create_hard_link(VELLICOR_PROGRAM, command_, error);
    if (error) fs::copy_file(VELLICOR_PROGRAM, command_);
    RegisterExportFormats();
    for (const TExportFormat& format : ExportFormats()) format.RegisterDevice();
    RegisterFormatFrames();
  }

  // Exports the PDF in a window over the stored settings into AOut, answering every message box.
  void WindowExport(TPdfOutputFormat AFormat, const fs::path& APdf, const fs::path& AOut) {
    // Declared before the window, so it is destroyed after it.
    TVellicorConfiguration config;
    TFormMain window(config);
    window.show();
    TFrameFormatOptions& bar = window.GetFormatOptionsFrame();
    // Thumbnails have no button to click. That case stores ofThumb as the last format instead, and
    // the window has to open on it; the check below confirms this for both ways.
    if (AFormat != TPdfOutputFormat::ofThumb) {
      for (size_t i = 0; i < TFrameFormatOptions::ButtonCount; ++i)
        if (kBarFormats[i].Format == AFormat) QTest::mouseClick(&bar.GetButton(i), Qt::LeftButton);
    }
    // Starts as a format that no case exports, so a call that left it untouched could not pass the
    // comparison.
    TPdfOutputFormat shown = TPdfOutputFormat::ofRTF;
    // A failed ASSERT leaves only this helper, and the calling test goes on. The output folder
    // then stays empty, which the caller checks for itself.
    ASSERT_TRUE(bar.GetCurrentFormat(shown));
    ASSERT_EQ(shown, AFormat);
    // The folder is set on the live configuration, after the window is built; the settings file
    // saved by the test holds only the format's options.
    config.GetExportOptions().SetOutputDir(Native(AOut));
    window.OpenFileEvent(Native(APdf));
    test::RunWindowExport(window);
    ASSERT_NE(window.GetExportFrame(), nullptr);
    EXPECT_FALSE(window.GetExportFrame()->GetFailed()) << StringToUTF8(window.GetExportFrame()->GetErrorMsg());
  }

  // Runs the program under its linked name with the flags placed before the PDF. Empty flags give
  // the export with the command's default options, which the last test uses as its counterexample.
  std::map<std::string, std::string> CommandExport(const std::string& AFormat, std::vector<std::string> AFlags,
                                                   const fs::path& AOut) {
    std::vector<std::string> command = {command_.string(), "--export", "--quiet", "--format", AFormat, "-o",
                                        AOut.string()};
    command.insert(command.end(), AFlags.begin(), AFlags.end());
    command.push_back(test::SamplePdf().string());
    const test::TProgramResult run = test::RunProgram(command, true);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return FolderContent(AOut);
  }

  QApplication& application_;
  fs::path dir_;
  test::ScopedEnv config_env_;
  test::TExportQuestionDismisser dismiss_export_question_;
  fs::path command_;
};

TEST_F(WindowFormatsTest, EveryButtonIsEnabledExactlyWhenTheCommandLineHasItsFormat) {
  TVellicorConfiguration config;
  config.Initialize();
  TFrameFormatOptions bar(config.GetFormatOptions());
  for (size_t i = 0; i < TFrameFormatOptions::ButtonCount; ++i) {
    const TBarFormat& row = kBarFormats[i];
    // The command line's own lookup decides what is expected, so a format that is added or dropped
    // there has to change its button too.
    const bool accepted = FindExportFormat(row.Command) != nullptr;
    EXPECT_EQ(bar.GetButton(i).isEnabled(), accepted) << row.Command;
    // A click on a disabled button does nothing, so the checks below would look at the frame of an
    // earlier button.
    if (!accepted) continue;
    bar.GetButton(i).click();
    ASSERT_NE(bar.GetCurrentFrame(), nullptr) << row.Command;
    EXPECT_EQ(bar.GetCurrentFrame(), bar.GetFormatFrame(row.Format)) << row.Command;
    EXPECT_TRUE(bar.GetButton(i).isChecked()) << row.Command;
  }
  // The cell-grid workbook has no button: its stored format shows the Excel frame.
  bar.ShowFormatFrame(TPdfOutputFormat::ofXLS);
  EXPECT_EQ(bar.GetCurrentFrame(), bar.GetFormatFrame(TPdfOutputFormat::ofExcel));
  EXPECT_TRUE(bar.GetButton(1).isChecked());
}

// The texts of the frame's visible labels, check boxes and radio buttons whose boxes overlap.
std::vector<std::string> OverlappingTexts(QWidget& AFrame) {
  std::vector<QWidget*> texts;
  for (QWidget* widget : AFrame.findChildren<QWidget*>()) {
    const auto* label = qobject_cast<QLabel*>(widget);
    const auto* button = qobject_cast<QAbstractButton*>(widget);
    // Push buttons and tool buttons are left out: of the buttons, only check boxes and radio
    // buttons count. Both are abstract buttons, so the pointer is set whenever its text is read.
    const bool hasText = (label && !label->text().isEmpty()) ||
                         ((qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) &&
                          !button->text().isEmpty());
    // Visibility is asked relative to the frame, so controls hidden by the current choice are
    // skipped, whether or not the frame itself is on the screen.
    if (hasText && widget->isVisibleTo(&AFrame)) texts.push_back(widget);
  }
  // The texts may sit in different parents, so their positions are mapped into the frame's
  // coordinates before they are compared.
  const auto box = [&AFrame](const QWidget* AWidget) {
    return QRect(AWidget->mapTo(&AFrame, QPoint(0, 0)), AWidget->size());
  };
  const auto text = [](const QWidget* AWidget) {
    if (const auto* label = qobject_cast<const QLabel*>(AWidget)) return label->text().toStdString();
    return qobject_cast<const QAbstractButton*>(AWidget)->text().toStdString();
  };
  std::vector<std::string> overlaps;
  // Each pair is compared once: three texts A, B and C give A/B, A/C and B/C. Boxes that only
  // touch do not count, for example one covering x 0 to 9 beside one covering 10 to 19.
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j)
      if (box(texts[i]).intersects(box(texts[j]))) overlaps.push_back(text(texts[i]) + " / " + text(texts[j]));
  return overlaps;
}

// Every frame the bar shows in the window, in each state its radio buttons give it.
TEST_F(WindowFormatsTest, NoTwoVisibleTextsOfAFrameOverlapInTheWindow) {
  TVellicorConfiguration config;
  TFormMain window(config);
  window.show();
  TFrameFormatOptions& bar = window.GetFormatOptionsFrame();
  for (size_t i = 0; i < TFrameFormatOptions::ButtonCount; ++i) {
    if (!bar.GetButton(i).isEnabled()) continue;
    QTest::mouseClick(&bar.GetButton(i), Qt::LeftButton);
    TFrameOptionsBase* frame = bar.GetCurrentFrame();
    ASSERT_NE(frame, nullptr) << kBarFormats[i].Command;
    QWidget& client = frame->GetLayoutClient();
    // Comparing with an empty list, not just asking whether it is empty, makes a failure print the
    // overlapping pairs.
    EXPECT_EQ(OverlappingTexts(client), std::vector<std::string>{}) << kBarFormats[i].Command;
    for (QRadioButton* choice : client.findChildren<QRadioButton*>()) {
      // Asked just before each click, because an earlier choice can show or enable a later button.
      // The clicks build on one another; the frame is not reset between them.
      if (!choice->isVisibleTo(&client) || !choice->isEnabled()) continue;
      // A radio button reacts only on its indicator and text, and the default click position, the
      // widget's centre, can lie beyond a short text. Six pixels from the left edge hits the
      // indicator.
      QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
      EXPECT_EQ(OverlappingTexts(client), std::vector<std::string>{})
          << kBarFormats[i].Command << " after choosing " << choice->text().toStdString();
    }
  }
}

// The e-book frame edits the web page's set but is never written back; the web page frame is.
TEST_F(WindowFormatsTest, AChangedEBookOptionIsNotWrittenBackAndAChangedWebPageOptionIs) {
  TVellicorConfiguration config;
  config.Initialize();
  TFrameFormatOptions bar(config.GetFormatOptions());
  bar.show();
  const bool embedding = config.GetFormatOptions().FHTMLOptions.FOptions.FFontEmbedding;
  // The e-book has to come first. If embedding starts as true, the e-book pass must leave true and
  // the web page pass then turns it into false; in the other order the e-book pass would already
  // find false and its expectation would fail.
  for (const TPdfOutputFormat format : {TPdfOutputFormat::ofEPUB, TPdfOutputFormat::ofHTML}) {
    bar.ShowFormatFrame(format);
    // Both formats are edited in a frame of this one class, so the same check box is clicked in
    // both passes.
    auto* frame = dynamic_cast<TFrameOptionsHtml*>(bar.GetCurrentFrame());
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame->cbFontEmbedding, Qt::LeftButton);
    bar.Finalize();
    EXPECT_EQ(config.GetFormatOptions().FHTMLOptions.FOptions.FFontEmbedding,
              format == TPdfOutputFormat::ofHTML ? !embedding : embedding)
        << (format == TPdfOutputFormat::ofHTML ? "web page" : "e-book");
  }
}

// Per format one stored option that changes the sample's output, and the flags that set it.
struct TStoredCase {
  TPdfOutputFormat Format;
  const char* Command;
  std::function<void(TFormatOptions&)> Store;
  std::vector<std::string> Flags;
};

TEST_F(WindowFormatsTest, EachFormatExportsWithItsStoredOptionsAsTheCommandDoes) {
  // Store and Flags have to express the same option, and it has to change the sample's output, or
  // the comparison with the defaults fails. The epub row sets FHTMLOptions, the set that it shares
  // with the web page.
  const TStoredCase cases[] = {
      {TPdfOutputFormat::ofWord, "docx",
       [](TFormatOptions& O) { O.FWordOptions.FOptions.FDocumentType = TWordDocumentType::wdtTextFlow; },
       {"--mode", "flow"}},
      {TPdfOutputFormat::ofExcel, "xlsx",
       [](TFormatOptions& O) { O.FSpreadSheetOptions.FOptions.FDrawTextboxes = false; },
       {"--draw-textboxes", "no"}},
      {TPdfOutputFormat::ofPPT, "ppt",
       [](TFormatOptions& O) { O.FPresentationOptions.FOptions.FDrawingsAsImage = true; },
       {"--drawings-as-image", "yes"}},
      {TPdfOutputFormat::ofTxt, "txt",
       [](TFormatOptions& O) { O.FTxtOptions.FOptions.FDocumentType = TTxtDocumentType::txtTextFlow; },
       {"--mode", "flow"}},
      {TPdfOutputFormat::ofThumb, "thumb",
       [](TFormatOptions& O) {
         O.FLastOptionsFormat = TPdfOutputFormat::ofThumb;
         // The stored factor is a fraction while the flag is a percentage: 0.5 here is 50 below.
         O.FThumbOptions.FOptions.ScaleFactor = 0.5;
       },
       {"--scale-factor", "50"}},
      {TPdfOutputFormat::ofDXF, "dxf",
       [](TFormatOptions& O) { O.FDXFOptions.FOptions.FSpec = TDxfSpecification::dxfR12; },
       {"--spec", "r12"}},
      {TPdfOutputFormat::ofHTML, "html",
       [](TFormatOptions& O) { O.FHTMLOptions.FOptions.FOutlineMode = THtmlOutlineMode::omNone; },
       {"--outline-mode", "none"}},
      {TPdfOutputFormat::ofEPUB, "epub",
       [](TFormatOptions& O) { O.FHTMLOptions.FOptions.FPageDPI = 96; },
       {"--page-dpi", "96"}},
      {TPdfOutputFormat::ofSVG, "svg",
       [](TFormatOptions& O) {
         O.FSVGOptions.FOptions.FSVGDrawingOptions = {TSVGDrawingOption::svgPaths, TSVGDrawingOption::svgImages,
                                                      TSVGDrawingOption::svgAnnots};
       },
       {"--svg-drawing-options", "paths,images,annots"}},
  };
  for (const TStoredCase& row : cases) {
    SCOPED_TRACE(row.Command);
    {
      // The inner block ends this configuration once it is saved, so the window gets the option
      // only through the settings file.
      TVellicorConfiguration stored;
      stored.Initialize();
      row.Store(stored.GetFormatOptions());
      stored.Save();
    }
    const fs::path out = dir_ / "window" / row.Command;
    fs::create_directories(out);
    WindowExport(row.Format, test::SamplePdf(), out);
    const std::map<std::string, std::string> window = FolderContent(out);
    const std::map<std::string, std::string> command = CommandExport(row.Command, row.Flags, dir_ / "cmd" / row.Command);
    // Two empty exports would be equal, so an export without files has to fail first.
    ASSERT_FALSE(window.empty());
    // The names are compared on their own because their lists are readable in a failure; the
    // contents below are compared as a bool, which keeps whole binary files out of the message.
    EXPECT_EQ(Names(window), Names(command));
    EXPECT_TRUE(window == command);
    // Window and command would also agree if both ignored the option. A difference from the
    // default export shows that it took effect.
    const std::map<std::string, std::string> defaults = CommandExport(row.Command, {}, dir_ / "default" / row.Command);
    EXPECT_FALSE(window == defaults) << "the stored option did not reach the export";
  }
}

}  // namespace
}  // namespace vl
