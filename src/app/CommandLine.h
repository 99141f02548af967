#pragma once
// The command line of the program: the files to convert, the output format with its options from
// the table of formats, and the choices every format shares.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/pipeline/ExportFormats.h"
#include "export/pipeline/Vellicor.ExportProducer.h"

namespace vl {

enum class TOverwriteChoice { ocYes, ocNo, ocAsk };

struct TCommandLine {
  std::vector<std::string> Files;
  std::string OutputDir = ".";
  const TExportFormat* Format = nullptr;          // the row of --format, "txt" by default
  std::unique_ptr<TCustomFormatOptions> Options;  // the row's option set, filled by its flags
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

// The usage error of a bad command line, or nothing. The formats are those registered.
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& AArgs, TCommandLine& ALine);

// The help text: the common options, then every registered format with its flags.
std::string CommandLineHelp();

}  // namespace vl
