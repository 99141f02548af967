#pragma once
// A command line without options opens the window: the separate program "vellicor-window" beside
// this one, so that the command itself never loads the window system's libraries.
#include <string>
#include <vector>

namespace vl {

// True for a command line of file names only, or none.
bool OpensWindow(const std::vector<std::string>& AArgs);

// Replaces the process by the window program with the same arguments; answers the exit status when
// there is no display or the program cannot be started.
int RunWindowProgram(char** AArgv);

}  // namespace vl
