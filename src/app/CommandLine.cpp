/*
 * Turns the argument list into a filled TCommandLine and builds the help text. Parsing takes two
 * passes: the first looks only for the format, because its row decides which further flags exist
 * and which option set they fill; the second walks the arguments in order and stores files,
 * switches and flag values. One table of shared flags serves both the parsing and the help, so an
 * entry added there shows up in both. Errors come back as text in an optional that is empty on
 * success. The formats have to be registered before either public function is called.
 */
#include "CommandLine.h"

#include <functional>
#include <map>

#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Has to name a registered format, or a command line without --format is refused.
constexpr const char* kDefaultFormat = "txt";

using TCommonFlag = std::function<TFlagError(const std::string&, TCommandLine&)>;

// The setter captures a pointer to a member, not a command line, so the table built once works for
// whichever TCommandLine is being filled. The value is stored unchecked, and a repeated flag
// overwrites the earlier value.
TCommonFlag CommandField(std::string TCommandLine::*AField) {
  return [AField](const std::string& AValue, TCommandLine& ALine) -> TFlagError {
    ALine.*AField = AValue;
    return std::nullopt;
  };
}

// The error of a value that is neither word goes back to ParseFlags, which puts the flag's name
// before it.
TCommonFlag CommandSetting(bool TExportSettings::*AField) {
  return [AField](const std::string& AValue, TCommandLine& ALine) { return ParseYesNo(AValue, ALine.Settings.*AField); };
}

TFlagError CommandOverwrite(const std::string& AValue, TCommandLine& ALine) {
  TOverwriteChoice choice = TOverwriteChoice::ocAsk;
  TFlagError error = ParseChoice<TOverwriteChoice>(
      AValue, {{"yes", TOverwriteChoice::ocYes}, {"no", TOverwriteChoice::ocNo}, {"ask", TOverwriteChoice::ocAsk}},
      choice);
  // On a bad word the optional stays unset, which still means that the user made no choice.
  if (!error) ALine.Overwrite = choice;
  return error;
}

// One row of the shared table. Argument and Help pass through CommandText only when the help is
// built.
struct TCommonValueFlag {
  const char* Name;
  const char* Argument;
  const char* Help;
  // Writes the value into the command line; returns the error text, or nothing when the value was
  // taken.
  TCommonFlag Apply;
};

// The flags with a value that hold for every format; --format is read before the others.
const std::vector<TCommonValueFlag>& CommonValueFlags() {
  // Built at the first call and kept until the program ends, so the pointers FindCommonFlag
  // returns stay valid.
  static const std::vector<TCommonValueFlag> flags = {
      {"--output-dir", CommandTextToTranslate("DIR"),
       CommandTextToTranslate("output folder, created when missing (default: .)"),
       CommandField(&TCommandLine::OutputDir)},
      {"--pages", CommandTextToTranslate("RANGE"), CommandTextToTranslate("pages of every file, e.g. 1-3,7 (default: all)"),
       CommandField(&TCommandLine::Pages)},
      {"--overwrite", "yes|no|ask",
       CommandTextToTranslate("replace existing output files (default: ask on a terminal, else no)"), CommandOverwrite},
      {"--password-file", CommandTextToTranslate("FILE"),
       CommandTextToTranslate("the password of encrypted files is the file's first line"),
       CommandField(&TCommandLine::PasswordFile)},
      {"--certificate", CommandTextToTranslate("FILE"),
       CommandTextToTranslate("opens files encrypted for this certificate (PFX, PKCS#12, PEM with key)"),
       CommandField(&TCommandLine::CertificateFile)},
      {"--certificate-password-file", CommandTextToTranslate("FILE"),
       CommandTextToTranslate("the certificate's password is the file's first line"),
       CommandField(&TCommandLine::CertificatePasswordFile)},
      {"--use-tags", "yes|no", CommandTextToTranslate("follow the document's tags in text flow (default: yes)"),
       CommandSetting(&TExportSettings::UseTagInfo)},
      {"--invisible-text", "yes|no", CommandTextToTranslate("convert invisible text too (default: no)"),
       CommandSetting(&TExportSettings::ProcessInvisibleTexts)},
  };
  return flags;
}

// Only the full long name matches. Null sends the caller on to the flags of the chosen format.
const TCommonValueFlag* FindCommonFlag(const std::string& AName) {
  for (const TCommonValueFlag& flag : CommonValueFlags())
    if (AName == flag.Name) return &flag;
  return nullptr;
}

// The formats whose flags include the name, joined for a message.
std::string FormatsWithFlag(const std::string& AName) {
  // Stays empty when no format knows the flag; ParseFlags then reports an unknown option instead
  // of one that belongs to other formats.
  std::string names;
  for (const TExportFormat& row : ExportFormats())
    if (row.FindFlag(AName)) names += (names.empty() ? "" : ", ") + row.Name;
  return names;
}

std::string FormatNames() {
  std::string names;
  for (const TExportFormat& row : ExportFormats()) names += (names.empty() ? "" : ", ") + row.Name;
  return names;
}

// The argument split into name and inline value ("--mode=flow"); -o is --output-dir.
void SplitFlag(std::string& AArg, std::optional<std::string>& AValue) {
  // Only arguments with two dashes are split, at the first '=': "--pages=1-3" gives "--pages" and
  // "1-3". "--pages=" gives an empty value, which still counts as given, while "-o=out" stays
  // whole.
  if (const size_t eq = AArg.find('='); AArg.rfind("--", 0) == 0 && eq != std::string::npos) {
    AValue = AArg.substr(eq + 1);
    AArg = AArg.substr(0, eq);
  }
  if (AArg == "-o") AArg = "--output-dir";
}

// A lone "-" and an empty argument count as files; anything else that begins with a dash is an
// option.
bool IsFileArgument(const std::string& AArg) { return AArg.empty() || AArg[0] != '-' || AArg == "-"; }

// Switches are compared whole, before any splitting, so "--quiet=yes" is not one.
bool IsSwitch(const std::string& AArg) {
  return AArg == "--export" || AArg == "--quiet" || AArg == "--verbose" || AArg == "--help" || AArg == "-h" ||
         AArg == "--version";
}

// The value of --format, read first so that format flags may stand before it.
std::optional<std::string> FindFormat(const std::vector<std::string>& AArgs, std::string& AFormat) {
  AFormat = kDefaultFormat;
  for (size_t i = 0; i < AArgs.size(); ++i) {
    // Stops where ParseFlags begins to take everything as a file, so a "--format" after "--" is a
    // file name.
    if (AArgs[i] == "--") break;
    std::string arg = AArgs[i];
    if (IsFileArgument(arg) || IsSwitch(arg)) continue;
    std::optional<std::string> value;
    SplitFlag(arg, value);
    // The format is not known yet, so each option that is no switch is taken to have a value, and
    // that value is skipped. Without this, "--pages --format" would read the page range as a flag.
    if (!value) {
      if (i + 1 >= AArgs.size()) return std::nullopt;  // the main pass reports the missing value
      value = AArgs[++i];
    }
    // The loop goes on after a match, so the last --format counts.
    if (arg == "--format") AFormat = *value;
  }
  if (FindExportFormat(AFormat)) return std::nullopt;
  return CommandFormat("format '%s' is not available (formats: %s)", {AFormat, FormatNames()});
}

TFlagError ApplyValueFlag(const std::string& AName, const std::string& AValue, TCommandLine& ALine) {
  // FindFormat has already dealt with it. Below, the shared flags are looked up before the
  // format's own, so a shared name wins.
  if (AName == "--format") return std::nullopt;
  if (const TCommonValueFlag* common = FindCommonFlag(AName)) return common->Apply(AValue, ALine);
  if (const TFormatFlag* flag = ALine.Format->FindFlag(AName)) return flag->Apply(AValue, *ALine.Options);
  return std::nullopt;
}

// Asked before a value is demanded, so a mistyped flag at the end of the line is reported as
// unknown and not as lacking a value.
bool IsValueFlag(const std::string& AName, const TCommandLine& ALine) {
  return AName == "--format" || FindCommonFlag(AName) || ALine.Format->FindFlag(AName);
}

// "--export" passes IsSwitch but matches nothing here: it is accepted and changes nothing.
void ParseSwitch(const std::string& AArg, TCommandLine& ALine) {
  if (AArg == "--quiet") ALine.Quiet = true;
  if (AArg == "--verbose") ALine.Verbose = true;
  if (AArg == "--help" || AArg == "-h") ALine.Help = true;
  if (AArg == "--version") ALine.Version = true;
}

std::optional<std::string> ParseFlags(const std::vector<std::string>& AArgs, TCommandLine& ALine) {
  // Set by "--"; from then on "-x.pdf" is a file name.
  bool onlyFiles = false;
  for (size_t i = 0; i < AArgs.size(); ++i) {
    std::string arg = AArgs[i];
    if (onlyFiles || IsFileArgument(arg)) {
      ALine.Files.push_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (IsSwitch(arg)) {
      ParseSwitch(arg, ALine);
    } else if (arg == "--password" || arg == "--certificate-password") {
      return CommandFormat("a password is not taken on the command line; use %s-file FILE or the prompt", {arg});
    } else {
      std::optional<std::string> value;
      SplitFlag(arg, value);
      if (!IsValueFlag(arg, ALine)) {
        const std::string formats = FormatsWithFlag(arg);
        if (formats.empty()) return CommandFormat("unknown option '%s'", {arg});
        return CommandFormat("option '%s' is not an option of format '%s' (only of %s)",
                             {arg, ALine.Format->Name, formats});
      }
      if (!value) {
        if (i + 1 >= AArgs.size()) return CommandFormat("option '%s' needs a value", {arg});
        // The next argument is taken whatever it looks like. FindFormat steps over values in the
        // same way, and the two must stay in step, or they disagree on which arguments are flags.
        value = AArgs[++i];
      }
      // The first error ends the parsing; what earlier arguments set remains in ALine.
      if (TFlagError error = ApplyValueFlag(arg, *value, ALine)) return arg + ": " + *error;
    }
  }
  return std::nullopt;
}

std::string HelpLine(const std::string& AFlag, const std::string& AHelp) {
  std::string line = "  " + AFlag;
  // Help texts start at column 34: a flag of 20 characters makes 22 with the indent and gets 12
  // spaces. A line already that long gets two spaces instead.
  line += line.size() < 34 ? std::string(34 - line.size(), ' ') : std::string("  ");
  return line + AHelp + "\n";
}

}  // namespace

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& AArgs, TCommandLine& ALine) {
  std::string format;
  if (std::optional<std::string> error = FindFormat(AArgs, format)) return error;
  ALine.Format = FindExportFormat(format);
  // The row and its option set must be in place before ParseFlags, which looks flags up in the one
  // and writes values into the other.
  ALine.Options = ALine.Format->NewOptions();
  if (std::optional<std::string> error = ParseFlags(AArgs, ALine)) return error;
  if (ALine.Quiet && ALine.Verbose) return CommandText("--quiet and --verbose exclude each other");
  // Help and version need no file, but the check above still applies to them.
  if (!ALine.Help && !ALine.Version && ALine.Files.empty()) return CommandText("no input file");
  return std::nullopt;
}

std::string CommandLineHelp() {
  std::string help = CommandText("Usage: vellicor [--export] [--format FORMAT] [options] FILE...") + "\n";
  help += CommandText("Converts PDF files, one output file (or one per page) per document in the output folder.");
  help += "\n\n";
  help += HelpLine("--format " + FormatNames(), CommandFormat("output format (default: %s)", {kDefaultFormat}));
  for (const TCommonValueFlag& flag : CommonValueFlags()) {
    // The table holds the long name that FindCommonFlag matches, so the short form is added only
    // for display. The std::string makes this a comparison of characters, not of pointers.
    const std::string name = flag.Name == std::string("--output-dir") ? "-o, --output-dir" : flag.Name;
    help += HelpLine(name + " " + CommandText(flag.Argument), CommandText(flag.Help));
  }
  help += HelpLine("--quiet", CommandText("errors only"));
  help += HelpLine("--verbose", CommandText("status lines and progress on standard error"));
  help += HelpLine("--help", CommandText("this text"));
  help += HelpLine("--version", CommandText("the program's name and version"));
  for (const TExportFormat& row : ExportFormats()) {
    help += "\n" + CommandFormat("Format %s: %s", {row.Name, CommandText(row.Description)}) + "\n";
    for (const TFormatFlag& flag : row.Flags)
      help += HelpLine(flag.Name + " " + CommandText(flag.Argument), CommandText(flag.Help));
  }
  help += "\n";
  help += CommandText(
      "Exit status: 0 all converted, 1 a document failed or was skipped, 2 usage error, 130 interrupted (Ctrl-C), "
      "143 terminated (SIGTERM), 129 hung up (SIGHUP).");
  help += "\n";
  return help;
}

}  // namespace vl
