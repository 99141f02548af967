/*
 * Builds a small desktop environment in a scratch folder and points this process and its children
 * at it through the XDG variables and PATH. The programs in it are shell scripts that write their
 * arguments to files, which Recorded polls for and reads back. The files have to be complete and
 * the MIME cache built before the environment variables lead anyone there, and that is the order
 * the constructor keeps.
 */
#include "TestDesktop.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "TestSupport.h"
#include "raster/RasterLib.h"

namespace vl::test {
namespace fs = std::filesystem;
namespace {

void WriteText(const fs::path& APath, const std::string& AText, bool AExecutable = false) {
  fs::create_directories(APath.parent_path());
  std::ofstream(APath) << AText;
  if (AExecutable) fs::permissions(APath, fs::perms::owner_all);
}

// Each run writes its arguments, one a line, to a file of its own under the recorder's folder.
void WriteRecorder(const fs::path& ARoot, const std::string& AName) {
  const fs::path folder = ARoot / "records" / AName;
  // The script collects the arguments in a hidden file named by its process number and moves it to
  // its final name at the end, so Recorded, which skips names with a leading dot, sees whole
  // records only. The final name starts with the time in nanoseconds, which gives the order of the
  // runs.
  WriteText(ARoot / "bin" / AName,
            "#!/bin/sh\nd='" + folder.string() +
                "'\nmkdir -p \"$d\"\nt=\"$d/.$$\"\n: > \"$t\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$t\"; done\n"
                "mv \"$t\" \"$d/$(date +%s%N)-$$\"\n",
            true);
}

void WriteApplication(const fs::path& ARoot, const std::string& AId, const std::string& AName, const std::string& AIcon) {
  WriteRecorder(ARoot, AId);
  // The Exec line names the recorder by its full path, so it is found without PATH; the launcher
  // puts the chosen files in place of %F.
  WriteText(ARoot / "data/applications" / (AId + ".desktop"),
            "[Desktop Entry]\nType=Application\nName=" + AName + "\nExec=" + (ARoot / "bin" / AId).string() +
                " %F\nIcon=" + AIcon + "\nMimeType=text/plain;\n");
}

void WriteIcon(const fs::path& ARoot, const std::string& AName, int32_t ASize) {
  TBitmap32 bitmap;
  bitmap.SetSize(ASize, ASize);
  bitmap.Clear(0xFF0000FF);
  const std::string folder = std::to_string(ASize) + "x" + std::to_string(ASize) + "/apps";
  fs::create_directories(ARoot / "data/icons/hicolor" / folder);
  std::ofstream(ARoot / "data/icons/hicolor" / folder / (AName + ".png"), std::ios::binary) << PngBytes(bitmap);
}

void WriteIconTheme(const fs::path& ARoot) {
  std::string index = "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps,32x32/apps,48x48/apps\n";
  for (int size : {16, 32, 48})
    index += "\n[" + std::to_string(size) + "x" + std::to_string(size) + "/apps]\nSize=" + std::to_string(size) +
             "\nType=Fixed\n";
  // The index has to list the same sizes that WriteIcon makes folders for. The two icons share 48
  // but differ in the smaller size, 32 against 16.
  WriteText(ARoot / "data/icons/hicolor/index.theme", index);
  WriteIcon(ARoot, "vellicor-test-recorder", 32);
  WriteIcon(ARoot, "vellicor-test-recorder", 48);
  WriteIcon(ARoot, "vellicor-test-other", 16);
  WriteIcon(ARoot, "vellicor-test-other", 48);
}

}  // namespace

TTestDesktop& TTestDesktop::Get() {
  // Allocated once and never deleted, so the reference stays valid until the process ends, static
  // destructors included.
  static TTestDesktop* desktop = new TTestDesktop;
  return *desktop;
}

TTestDesktop::TTestDesktop() : FRoot(ScratchDir("test_desktop_" + std::to_string(getpid()))) {
  WriteApplication(FRoot, "recorder-one", "Recorder One", "vellicor-test-other");
  WriteApplication(FRoot, "recorder-two", "Recorder Two", "vellicor-test-recorder");
  WriteText(FRoot / "data/applications/mimeapps.list", "[Default Applications]\ntext/plain=recorder-two.desktop\n");
  WriteRecorder(FRoot, "xdg-open");
  WriteRecorder(FRoot, "xdg-email");
  WriteIconTheme(FRoot);
  // The system's MIME database tells content types; its applications stay out.
  fs::create_directories(FRoot / "system");
  fs::create_directory_symlink("/usr/share/mime", FRoot / "system/mime");
  fs::create_directories(FRoot / "config");
  // Builds the cache of MIME types from the desktop files, so it runs after both applications are
  // written.
  if (RunProgram({"update-desktop-database", (FRoot / "data/applications").string()}, true).ExitCode != 0)
    throw std::runtime_error("update-desktop-database failed");
  setenv("XDG_DATA_HOME", (FRoot / "data").c_str(), 1);
  setenv("XDG_DATA_DIRS", (FRoot / "system").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (FRoot / "config").c_str(), 1);
  const char* path = std::getenv("PATH");
  // The recorders' folder goes in front, so that xdg-open and xdg-email resolve to the recorders
  // before any installed ones.
  setenv("PATH", (BinDir().string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}

fs::path TTestDesktop::DesktopFile(const std::string& AName) const {
  return FRoot / "data/applications" / (AName + ".desktop");
}

std::vector<std::vector<std::string>> TTestDesktop::Recorded(const std::string& AName, size_t ACount) const {
  const fs::path folder = FRoot / "records" / AName;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<fs::path> runs;
  for (;;) {
    runs.clear();
    // Before the first run the folder does not exist; with the error code the loop then sees no
    // entries instead of throwing.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
      if (entry.path().filename().string().front() != '.') runs.push_back(entry.path());
    // With ACount 0 the first look is enough. At the deadline the runs found so far are returned,
    // so a caller has to check the size.
    if (runs.size() >= ACount || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The names begin with times of equal length, so the order of the text is the order of the runs.
  std::sort(runs.begin(), runs.end());
  std::vector<std::vector<std::string>> records;
  for (const fs::path& run : runs) {
    std::ifstream in(run);
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);) args.push_back(line);
    records.push_back(args);
  }
  return records;
}

void TTestDesktop::ClearRecords() const {
  std::error_code ignored;
  fs::remove_all(FRoot / "records", ignored);
}

}  // namespace vl::test
