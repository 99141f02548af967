/*
 * Checks the properties dialog of a document: the labels it fills, what it shows when the file
 * cannot be opened, and how long paths and titles are shortened. The file name is set on the
 * dialog first and the document is read when it is shown, so each test follows that order. Message
 * boxes raised meanwhile are answered and collected, which turns "no error" into an empty list.
 * The last test reaches the dialog through the context menu of the document list.
 */
#include "ui/DocProperties.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "UiHarness.h"
#include "ui/DocumentGrid.h"
#include "ui/DocumentsFrame.h"
#include "ui/MainWindow.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

std::string LabelText(TFormDocProperties& ADialog, const char* AName) { return ADialog.Value(AName).text().toStdString(); }

}  // namespace

TEST(DocProperties, ShowsTheDocumentOnceAndKeepsItWhenReactivated) {
  test::TestApplication();
  const fs::path dir = test::ScratchDir("doc_properties");
  const fs::path file = dir / "Bericht.pdf";
  fs::copy_file(fs::path(test::SourceDir()) / "resources" / "demo" / "sample.pdf", file);
  TFormDocProperties dialog;
  dialog.FFileName = UTF8ToString(file.string());
  // Collects the text of each message box while the dialog opens. Without an answer such a box
  // would hold up the test.
  const auto first = test::MessagesAnsweredDuring(QMessageBox::Ok, [&dialog] { dialog.show(); });
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Eigenschaften für Bericht.pdf");
  // German number format, with a comma before the decimals and a dot between thousands: 21667
  // bytes / 1024 = 21.159, shown as 21,16 KB.
  EXPECT_EQ(LabelText(dialog, "lblFileSize"), "21,16 KB (21.667,00 Bytes)");
  EXPECT_EQ(LabelText(dialog, "lblTitle"), "Bericht.pdf");
  EXPECT_EQ(LabelText(dialog, "lblProducer"), "LibreOffice 7.4");
  EXPECT_EQ(LabelText(dialog, "lblSecurity"), "Keine Sicherheit");
  EXPECT_EQ(LabelText(dialog, "lblVersion"), "1.6");
  EXPECT_EQ(LabelText(dialog, "lblPageCount"), "1");
  EXPECT_EQ(LabelText(dialog, "lblLiniearized"), "Nein");
  EXPECT_EQ(LabelText(dialog, "lblTagged"), "Nein");
  EXPECT_FALSE(LabelText(dialog, "lblModificationDate").empty());
  test::SaveScreenshot(dialog, "dialog-document-properties");

  // Replaces the content with something that cannot be opened. If showing the dialog again read
  // the file again, a message would appear and the page count would be lost.
  std::ofstream(file, std::ios::trunc) << "no longer a PDF";
  const auto again = test::MessagesAnsweredDuring(QMessageBox::Ok, [&dialog] {
    dialog.hide();
    dialog.show();
    // Lets work queued by hiding and showing run while messages are still being collected.
    QApplication::processEvents();
  });
  EXPECT_TRUE(again.empty()) << "the document is not opened again";
  EXPECT_EQ(LabelText(dialog, "lblPageCount"), "1");
}

TEST(DocProperties, EmptyFileShowsItsSizeAndTheOpeningError) {
  test::TestApplication();
  const fs::path file = test::ScratchDir("doc_properties_empty") / "empty.pdf";
  // The temporary stream creates the file and closes it at once, leaving it with zero bytes.
  std::ofstream{file};
  TFormDocProperties dialog;
  dialog.FFileName = UTF8ToString(file.string());
  const auto shown = test::MessagesAnsweredDuring(QMessageBox::Ok, [&dialog] { dialog.show(); });
  // Stops the test here if no message came, because the next line reads the first element.
  ASSERT_EQ(shown.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // leaves the wording of the actual error open.
  EXPECT_EQ(shown[0].rfind("Beim Öffnen des Dokuments ist ein Fehler aufgetreten.\r\nFehlermeldung: ", 0), 0u) << shown[0];
  // The size comes from the file itself and is shown even though the opening failed; what needs
  // the document, such as the page count, gets the placeholder.
  EXPECT_EQ(LabelText(dialog, "lblFileSize"), "0 Byte (0,00 Bytes)");
  EXPECT_EQ(LabelText(dialog, "lblPageCount"), "<nicht verfügbar>");
}

TEST(DocProperties, LongPathsAndPropertiesAreShortened) {
  test::TestApplication();
  struct Case {
    const char16_t* folder;
    const char16_t* cut;
  };
  // Each cut removes the first real folder and leaves one "..." in its place, never two: "/a/b/c/"
  // gives "/.../b/c/", then "/.../c/", then "/.../". The root alone and a lone ".../" become
  // empty, so repeated cutting comes to an end.
  for (const Case& c : {Case{u"/a/b/c/", u"/.../b/c/"}, Case{u"/.../b/c/", u"/.../c/"}, Case{u"/.../c/", u"/.../"},
                        Case{u"/", u""}, Case{u"a/", u".../"}, Case{u".../", u""}}) {
    UnicodeString folder = c.folder;
    CutFirstDirectory(folder);
    EXPECT_EQ(folder, c.cut) << StringToUTF8(c.folder);
  }
  const QFont font = QApplication::font();
  const UnicodeString path = u"/home/user/Dokumente/Projekte/2026/Bericht.pdf";
  // The available width is measured from the expected result in the same font, so the test does
  // not depend on which font is installed. The folders from home to Projekte have to give way
  // before the path fits.
  const UnicodeString fitted = MinimizeFileName(path, font, QFontMetrics(font).horizontalAdvance("/.../2026/Bericht.pdf"));
  EXPECT_EQ(fitted, u"/.../2026/Bericht.pdf");
  // With room to spare the path is returned untouched, without any dots.
  EXPECT_EQ(MinimizeFileName(path, font, 10000), path);
  const UnicodeString title = u"Ein sehr langer Titel eines Berichts";
  // A property is shortened at its end, not at its front like a path, and the three dots have to
  // fit into the width too.
  const UnicodeString cut = MinimizeProperty(title, font, QFontMetrics(font).horizontalAdvance("Ein sehr langer..."));
  EXPECT_EQ(cut, u"Ein sehr langer...");
}

TEST(DocProperties, ContextMenuOfTheListShowsTheSelectedFile) {
  test::TestApplication();
  const fs::path dir = test::ScratchDir("doc_properties_menu");
  // Set before the configuration object is created, so that the test does not work with the user's
  // own settings.
  const test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
  fs::copy_file(fs::path(test::SourceDir()) / "resources" / "demo" / "sample.pdf", dir / "listed.pdf");
  TVellicorConfiguration settings;
  TFormMain window(settings);
  window.OpenFileEvent(UTF8ToString((dir / "listed.pdf").string()));
  // The entry in the menu acts on the selected row, so the row is selected before the action is
  // looked up and checked.
  window.GetDocumentsFrame().GetDocumentGrid().selectRow(0);
  QAction* properties = nullptr;
  for (QAction* action : window.GetDocumentsFrame().GetPopupMenu().actions())
    if (action->text() == QStringLiteral("Eigenschaften")) properties = action;
  // Both checks stop the test, since the pointer is used below and a disabled action would do
  // nothing when triggered.
  ASSERT_NE(properties, nullptr);
  ASSERT_TRUE(properties->isEnabled());
  std::string title;
  test::WhenShown<TFormDocProperties>([&title](TFormDocProperties& ADialog) {
    title = ADialog.windowTitle().toStdString();
    ADialog.accept();
  });
  properties->trigger();
  const auto start = std::chrono::steady_clock::now();
  // Waits until the handler has noted a title, for at most 20 seconds. When the dialog never
  // opens, the title stays empty and the comparison fails.
  while (title.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(title, "Eigenschaften für listed.pdf");
}
