#include "WindowLauncher.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "ExportCommand.h"
#include "platform/KV_System.Platform.h"
#include "platform/TempFileManager.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

bool EnvSet(const char* AName) {
  const char* value = std::getenv(AName);
  return value && *value;
}

// Qt finds a window system through one of these; QT_QPA_PLATFORM names one outright (offscreen).
bool HasDisplay() { return EnvSet("QT_QPA_PLATFORM") || EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY"); }

}  // namespace

bool OpensWindow(const std::vector<std::string>& AArgs) {
  for (const std::string& arg : AArgs)
    if (!arg.empty() && arg[0] == '-') return false;
  return true;
}

int RunWindowProgram(char** AArgv) {
  if (!HasDisplay()) {
    std::fprintf(stderr, "vellicor: %s\n", CommandText("no display; use --export to convert without a window").c_str());
    return ExitUsage;
  }
  const std::string program = StringToUTF8(SystemPlatform().GetProgramPath()) + "vellicor-window";
  // The window makes folders of its own: what this process made would outlive the exec.
  RemoveProcessTempFolders();
  execv(program.c_str(), AArgv);
  const std::string reason = StringToUTF8(SystemErrorText(errno));
  std::fprintf(stderr, "vellicor: %s\n", CommandFormat("cannot start %s: %s", {program, reason}).c_str());
  return ExitFailed;
}

}  // namespace vl
