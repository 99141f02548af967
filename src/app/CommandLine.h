#pragma once
// The command line of the program: the files to convert and the choices of the export.
#include <optional>
#include <string>
#include <vector>

#include "export/pipeline/TxtFormatOptions.h"
#include "export/pipeline/Vellicor.ExportProducer.h"

namespace vl {

enum class TOverwriteChoice { ocYes, ocNo, ocAsk };

struct TCommandLine {
  std::vector<std::string> Files;
  std::string OutputDir = ".";
  TTxtFormatOptions TxtOptions;
  TExportSettings Settings;
  std::string Pages;
  std::optional<TOverwriteChoice> Overwrite;  // unset: ask on a terminal, else no
  std::string PasswordFile;
  std::string CertificateFile;          // PFX, PKCS#12 or PEM with its key
  std::string CertificatePasswordFile;  // its password is the file's first line
  bool Quiet = false;
  bool Verbose = false;
  bool Help = false;
  bool Version = false;
};

// The usage error of a bad command line, or nothing.
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& AArgs, TCommandLine& ALine);

extern const char* const CommandLineHelp;

}  // namespace vl
