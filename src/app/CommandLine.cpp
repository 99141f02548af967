#include "CommandLine.h"

#include <charconv>
#include <functional>
#include <map>

namespace vl {

const char* const CommandLineHelp =
    "Usage: vellicor [--export] [options] FILE...\n"
    "Converts PDF files to text files, one .txt file per document in the output folder.\n"
    "\n"
    "  --format txt                    output format (only txt so far)\n"
    "  -o, --output-dir DIR            output folder, created when missing (default: .)\n"
    "  --mode layout|flow              page layout on a character grid, or text flow (default: layout)\n"
    "  --encoding ansi|unicode|unicode-be|utf8   (default: unicode, UTF-16 little-endian)\n"
    "  --chars-per-row N               layout: characters per row (default: 136)\n"
    "  --rows-per-page N               layout: rows per page (default: 65)\n"
    "  --strip-empty-lines yes|no      text flow: no empty lines for vertical gaps (default: yes)\n"
    "  --line-breaks yes|no            text flow: a line break after every text line (default: yes)\n"
    "  --dehyphenate yes|no            text flow: join words hyphenated at line ends (default: no)\n"
    "  --form-fields yes|no            write the values of text form fields (default: yes)\n"
    "  --use-tags yes|no               follow the document's tags in text flow (default: yes)\n"
    "  --invisible-text yes|no         convert invisible text too (default: no)\n"
    "  --pages RANGE                   pages of every file, e.g. 1-3,7 (default: all)\n"
    "  --overwrite yes|no|ask          replace existing output files (default: ask on a terminal, else no)\n"
    "  --password-file FILE            the password of encrypted files is the file's first line\n"
    "  --certificate FILE              opens files encrypted for this certificate (PFX, PKCS#12, PEM with key)\n"
    "  --certificate-password-file FILE  the certificate's password is the file's first line\n"
    "  --quiet                         errors only\n"
    "  --verbose                       status lines and progress on standard error\n"
    "  --help                          this text\n"
    "  --version                       the program's name and version\n"
    "\n"
    "Exit status: 0 all converted, 1 a document failed or was skipped, 2 usage error, 130 cancelled.\n";

namespace {

std::optional<std::string> CommandYesNo(const std::string& AValue, bool& AField) {
  if (AValue == "yes") {
    AField = true;
  } else if (AValue == "no") {
    AField = false;
  } else {
    return "expected yes or no, not '" + AValue + "'";
  }
  return std::nullopt;
}

std::optional<std::string> CommandCount(const std::string& AValue, int32_t& AField) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(AValue.data(), AValue.data() + AValue.size(), value);
  if (error != std::errc() || end != AValue.data() + AValue.size()) return "expected a number, not '" + AValue + "'";
  AField = value;  // the device keeps its value for 0 and below
  return std::nullopt;
}

template <typename T>
std::optional<std::string> CommandChoice(const std::string& AValue, const std::map<std::string, T>& AChoices,
                                         T& AField) {
  const auto found = AChoices.find(AValue);
  if (found == AChoices.end()) return "unknown value '" + AValue + "'";
  AField = found->second;
  return std::nullopt;
}

using TValueFlag = std::function<std::optional<std::string>(const std::string&, TCommandLine&)>;

const std::map<std::string, TValueFlag>& CommandValueFlags() {
  static const std::map<std::string, TValueFlag> flags = {
      {"--format",
       [](const std::string& v, TCommandLine&) -> std::optional<std::string> {
         if (v != "txt") return "format not available";
         return std::nullopt;
       }},
      {"--output-dir", [](const std::string& v, TCommandLine& l) -> std::optional<std::string> {
         l.OutputDir = v;
         return std::nullopt;
       }},
      {"--mode", [](const std::string& v, TCommandLine& l) {
         return CommandChoice<TTxtDocumentType>(
             v, {{"layout", TTxtDocumentType::txtLayout}, {"flow", TTxtDocumentType::txtTextFlow}},
             l.TxtOptions.FDocumentType);
       }},
      {"--encoding", [](const std::string& v, TCommandLine& l) {
         return CommandChoice<TTxtCharacterEncoding>(v,
                                                     {{"ansi", TTxtCharacterEncoding::teANSI},
                                                      {"unicode", TTxtCharacterEncoding::teUnicode},
                                                      {"unicode-be", TTxtCharacterEncoding::teUnicodeBigEndian},
                                                      {"utf8", TTxtCharacterEncoding::teUTF8}},
                                                     l.TxtOptions.FEncoding);
       }},
      {"--chars-per-row", [](const std::string& v, TCommandLine& l) { return CommandCount(v, l.TxtOptions.FCharPerRow); }},
      {"--rows-per-page", [](const std::string& v, TCommandLine& l) { return CommandCount(v, l.TxtOptions.FRowsPerPage); }},
      {"--strip-empty-lines",
       [](const std::string& v, TCommandLine& l) { return CommandYesNo(v, l.TxtOptions.FStripEmptyLines); }},
      {"--line-breaks", [](const std::string& v, TCommandLine& l) { return CommandYesNo(v, l.TxtOptions.FTextFlowCrLf); }},
      {"--dehyphenate", [](const std::string& v, TCommandLine& l) { return CommandYesNo(v, l.TxtOptions.FDeHyphenate); }},
      {"--form-fields",
       [](const std::string& v, TCommandLine& l) { return CommandYesNo(v, l.TxtOptions.FFormFieldContents); }},
      {"--use-tags", [](const std::string& v, TCommandLine& l) { return CommandYesNo(v, l.Settings.UseTagInfo); }},
      {"--invisible-text",
       [](const std::string& v, TCommandLine& l) { return CommandYesNo(v, l.Settings.ProcessInvisibleTexts); }},
      {"--pages", [](const std::string& v, TCommandLine& l) -> std::optional<std::string> {
         l.Pages = v;
         return std::nullopt;
       }},
      {"--overwrite", [](const std::string& v, TCommandLine& l) -> std::optional<std::string> {
         TOverwriteChoice choice = TOverwriteChoice::ocAsk;
         auto error = CommandChoice<TOverwriteChoice>(
             v, {{"yes", TOverwriteChoice::ocYes}, {"no", TOverwriteChoice::ocNo}, {"ask", TOverwriteChoice::ocAsk}},
             choice);
         if (!error) l.Overwrite = choice;
         return error;
       }},
      {"--password-file", [](const std::string& v, TCommandLine& l) -> std::optional<std::string> {
         l.PasswordFile = v;
         return std::nullopt;
       }},
      {"--certificate", [](const std::string& v, TCommandLine& l) -> std::optional<std::string> {
         l.CertificateFile = v;
         return std::nullopt;
       }},
      {"--certificate-password-file", [](const std::string& v, TCommandLine& l) -> std::optional<std::string> {
         l.CertificatePasswordFile = v;
         return std::nullopt;
       }},
  };
  return flags;
}

}  // namespace

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& AArgs, TCommandLine& ALine) {
  bool onlyFiles = false;
  for (size_t i = 0; i < AArgs.size(); ++i) {
    std::string arg = AArgs[i];
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      ALine.Files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "--export") {
    } else if (arg == "--quiet") {
      ALine.Quiet = true;
    } else if (arg == "--verbose") {
      ALine.Verbose = true;
    } else if (arg == "--help" || arg == "-h") {
      ALine.Help = true;
    } else if (arg == "--version") {
      ALine.Version = true;
    } else if (arg == "--password") {
      return "a password is not taken on the command line; use --password-file FILE or the prompt";
    } else if (arg == "--certificate-password") {
      return "a password is not taken on the command line; use --certificate-password-file FILE or the prompt";
    } else {
      std::string value;
      bool inlineValue = false;
      if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        inlineValue = true;
      }
      if (arg == "-o") arg = "--output-dir";
      const auto flag = CommandValueFlags().find(arg);
      if (flag == CommandValueFlags().end()) return "unknown option '" + arg + "'";
      if (!inlineValue) {
        if (i + 1 >= AArgs.size()) return "option '" + arg + "' needs a value";
        value = AArgs[++i];
      }
      if (auto error = flag->second(value, ALine)) return arg == "--format" ? *error : arg + ": " + *error;
    }
  }
  if (ALine.Quiet && ALine.Verbose) return "--quiet and --verbose exclude each other";
  if (!ALine.Help && !ALine.Version && ALine.Files.empty()) return "no input file";
  return std::nullopt;
}

}  // namespace vl
