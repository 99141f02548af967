#pragma once
// `vellicor --export`: the export job of the command line's format on the terminal.
#include "CommandLine.h"

namespace vl {

constexpr int ExitConverted = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// Registers every format the program exports to in the table of formats.
void RegisterExportFormats();

// Runs the export of a parsed command line; the exit status.
int RunExport(const TCommandLine& ALine);

// The whole command: parse, help or export; the exit status.
int RunCommand(const std::vector<std::string>& AArgs);

}  // namespace vl
