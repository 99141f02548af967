// The platform's window-system rows with the window program's desktop services on the offscreen
// 1920 x 1080 screen at 96 dpi, and the headless answers without them.
#include "ui/QtDesktopServices.h"

#include <QApplication>
#include <QFileDialog>
#include <gtest/gtest.h>

#include <filesystem>

#include "UiHarness.h"
#include "WindowDriver.h"
#include "platform/KV_Classes.h"
#include "platform/KV_System.Platform.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Gives each test the shared application object and a scratch folder named after the test, so that
// files left by one test cannot satisfy another.
class DesktopServicesTest : public ::testing::Test {
 protected:
  DesktopServicesTest()
      : application_(test::TestApplication()),
        dir_(test::ScratchDir(std::string("desktop_services_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
  // The services are installed for the whole process, and the first test removes them. Installing
  // them again here keeps the tests independent of their order, even when one stops early.
  ~DesktopServicesTest() override { InstallQtDesktopServices(); }

  QApplication& application_;
  fs::path dir_;
};

TEST_F(DesktopServicesTest, ScreenCursorAndKeysComeFromQt) {
  TSystemPlatform& platform = SystemPlatform();
  EXPECT_EQ(platform.GetScreenWidth(), 1920);
  EXPECT_EQ(platform.GetScreenHeight(), 1080);
  int32_t x = 0, y = 0;
  platform.GetScreenResolution(x, y);
  EXPECT_EQ(x, 96);
  EXPECT_EQ(y, 96);
  int32_t height = 0, width = 0;
  // The height comes first in this call, unlike the width and height order of IsLargeSize. Swapped
  // variables would exchange the two values unnoticed by the compiler.
  platform.GetScreenWorkArea(height, width);
  EXPECT_EQ(height, 1080);
  EXPECT_EQ(width, 1920);
  // A size equal to the screen is not yet large; one pixel more in width is enough.
  EXPECT_FALSE(platform.IsLargeSize(1920, 1080));
  EXPECT_TRUE(platform.IsLargeSize(1921, 1080));
  // A value other than the 400 given without the services, so the answer can only have come from
  // Qt.
  QApplication::setDoubleClickInterval(250);
  EXPECT_EQ(platform.GetDoubleClickInterval(), 250);
  EXPECT_FALSE(platform.IsShiftKeyPressed());
  EXPECT_FALSE(platform.IsControlKeyPressed());
  EXPECT_FALSE(platform.IsAltKeyPressed());
  platform.SetScreenCursor(Qt::WaitCursor);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // The value -1 takes the override away again, which leaves Qt without an override cursor instead
  // of with an arrow.
  platform.SetScreenCursor(-1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Nothing brings a hidden program back, so it is never hidden.
  EXPECT_FALSE(platform.HideApplication());

  // From here on the same platform object answers without a window system: 72 dpi, 400 ms for a
  // double click, and a folder dialog that reports a cancel and leaves the folder as it was.
  RemoveQtDesktopServices();
  platform.GetScreenResolution(x, y);
  EXPECT_EQ(x, 72);
  EXPECT_EQ(platform.GetDoubleClickInterval(), 400);
  UnicodeString folder = u"/kept";
  EXPECT_FALSE(platform.FolderDialog(u"Ordner", folder));
  EXPECT_EQ(folder, u"/kept");
}

TEST_F(DesktopServicesTest, FolderDialogKeepsTheFolderOnCancelAndGivesTheChosenOneWithoutDelimiter) {
  fs::create_directories(dir_ / "chosen");
  // The closing slash is there on purpose: a cancelled dialog has to return the text unchanged,
  // slash included, while a chosen folder comes back without one.
  UnicodeString folder = test::Native(dir_) + u"/";
  // Registered first, because FolderDialog does not return until the dialog has been closed.
  test::WhenShown<QFileDialog>([](QFileDialog& ADialog) { ADialog.reject(); });
  EXPECT_FALSE(SystemPlatform().FolderDialog(u"Ausgabeverzeichnis wählen", folder));
  EXPECT_EQ(folder, test::Native(dir_) + u"/");

  QString title;
  test::WhenShown<QFileDialog>([this, &title](QFileDialog& ADialog) {
    title = ADialog.windowTitle();
    EXPECT_EQ(ADialog.fileMode(), QFileDialog::Directory);
    test::AcceptFolder(ADialog, dir_ / "chosen");
  });
  EXPECT_TRUE(SystemPlatform().FolderDialog(u"Ausgabeverzeichnis wählen", folder));
  EXPECT_EQ(folder, test::Native(dir_ / "chosen"));
  EXPECT_EQ(title.toStdString(), "Ausgabeverzeichnis wählen");
}

// Puts a script named xdg-open first on the path and makes the session bus unreachable, then reads
// from the script's record how it was called.
TEST_F(DesktopServicesTest, WithoutAFileManagerOnTheBusTheFolderIsOpened) {
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin);
  const fs::path record = dir_ / "opened.txt";
  // The script writes the number of its arguments and then each one followed by a bar. It writes
  // to a .part file and renames it, so the record, once it exists, is complete.
  WriteFileBytes(test::Native(bin / "xdg-open"),
                 "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + record.string() + ".part' && mv '" + record.string() +
                     ".part' '" + record.string() + "'\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  // The old path stays behind the new folder, since the script itself needs mv.
  const std::string path = bin.string() + ":" + std::getenv("PATH");
  test::ScopedEnv on_path("PATH", path.c_str());
  // Names a socket that does not exist, so no file manager can be reached over the bus, whatever
  // runs on the machine.
  test::ScopedEnv no_bus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir_ / "no-bus").string()).c_str());

  // The blank in the folder name shows that the path arrives as one argument. Neither the folder
  // nor the file is created, because only the call is checked.
  const fs::path file = dir_ / "a folder" / "result.txt";
  SystemPlatform().ShowDirectoryForFile(test::Native(file));
  // The script runs in a process of its own, so its record may appear some time after the call has
  // returned.
  test::WaitUntil([&record] { return fs::exists(record); });
  EXPECT_EQ(ReadFileBytes(test::Native(record)), "1|" + (dir_ / "a folder").string() + "|");
}

}  // namespace
}  // namespace vl
