#pragma once
// A desktop of the test's own, for the process: two applications whose command records its
// arguments ("Recorder Two" opens text files by default), recording xdg-open and xdg-email first on
// PATH, and a hicolor icon theme. GIO reads the XDG folders once, so every test of a process shares it.
#include <filesystem>
#include <string>
#include <vector>

namespace vl::test {

class TTestDesktop {
 public:
  // Built on the first call.
  static TTestDesktop& Get();

  const std::filesystem::path& Root() const { return FRoot; }
  // The desktop files of the two applications.
  std::filesystem::path DesktopFile(const std::string& AName) const;
  // The folder of the recording programs, first on PATH.
  std::filesystem::path BinDir() const { return FRoot / "bin"; }
  // The argument vectors the named recorder ("recorder-one", "recorder-two", "xdg-open", "xdg-email")
  // received, oldest first; waits up to 10 s until there are at least ACount.
  std::vector<std::vector<std::string>> Recorded(const std::string& AName, size_t ACount = 0) const;
  void ClearRecords() const;

 private:
  TTestDesktop();
  std::filesystem::path FRoot;
};

}  // namespace vl::test
