#include "WindowLauncher.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ExportCommand.h"
#include "platform/KV_System.Platform.h"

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
    std::fputs("vellicor: no display; use --export to convert without a window\n", stderr);
    return ExitUsage;
  }
  const std::string program = StringToUTF8(SystemPlatform().GetProgramPath()) + "vellicor-window";
  execv(program.c_str(), AArgv);
  std::fprintf(stderr, "vellicor: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
  return ExitFailed;
}

}  // namespace vl
