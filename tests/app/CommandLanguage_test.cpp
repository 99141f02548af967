// The command speaks one language at a time: its own texts (written in English) have German entries,
// and under either language no line it prints holds a word of the other one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "app/ExportCommand.h"
#include "export/pipeline/ExportFormats.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

fs::path CommandPoFolder() { return fs::path(SourceDir()) / "po"; }

// The formats the program lists in its help.
std::set<std::string> CommandProgramFormats() {
  // This stays in force until the function returns, so the child process started on the next line
  // runs with LANGUAGE set to en.
  const ScopedEnv english("LANGUAGE", "en");
  const TProgramResult help = RunProgram({VELLICOR_PROGRAM, "--help"});
  // The leading newline ties a match to the start of a line, and the name ends at the first colon
  // or space: "Format xlsx: Excel workbooks" yields "xlsx". The regex is static because the
  // iterators keep a pointer to it; a temporary would be gone before the loop reads it.
  static const std::regex format(R"(\nFormat ([^:\s]+): )");
  std::set<std::string> names;
  for (auto m = std::sregex_iterator(help.Output.begin(), help.Output.end(), format); m != std::sregex_iterator(); ++m)
    names.insert((*m)[1]);
  return names;
}

// The command's own texts: those the sources mark, and the descriptions and flag help of the program's
// formats.
std::set<std::string> CommandTexts() {
  // A bare --keyword switches off the default keywords of xgettext, so just the three markers
  // named after it count. The file list arrives through -f - and the catalogue leaves through -o
  // -, so nothing is written to disk. Sorting under LC_ALL=C keeps the order of files the same in
  // any locale.
  const TProgramResult marked = RunProgram(
      {"bash", "-c",
       "cd '" + SourceDir() + "' && find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort | xgettext --language=C++ "
       "--from-code=UTF-8 --keyword --keyword=CommandText --keyword=CommandFormat --keyword=CommandTextToTranslate "
       "--no-location -f - -o -"});
  EXPECT_EQ(marked.ExitCode, 0);
  std::set<std::string> texts;
  for (const TCatalogueEntry& entry : CatalogueEntries(marked.Output)) texts.insert(entry.Id);
  RegisterExportFormats();
  // The names come from the built program, the descriptions and flags from the table in this
  // process, which has to be filled first. If the help yielded no names, each row below would be
  // skipped and its texts would drop out unnoticed; the minimum of ten catches that.
  const std::set<std::string> formats = CommandProgramFormats();
  EXPECT_GE(formats.size(), 10u);
  for (const TExportFormat& row : ExportFormats()) {
    if (!formats.count(row.Name)) continue;  // a format a test registered
    texts.insert(row.Description);
    // A whole argument of two or more capitals, such as CODE, is a placeholder the user reads and
    // so a text with a translation. A single N or a list of values such as yes|no does not match
    // and stays out.
    static const std::regex placeholder("[A-Z]{2,}");
    for (const TFormatFlag& flag : row.Flags) {
      texts.insert(flag.Help);
      if (std::regex_match(flag.Argument, placeholder)) texts.insert(flag.Argument);
    }
  }
  return texts;
}

// Words of at least three letters, lower-cased; quoted names, flags, paths and values are no words.
std::set<std::string> LanguageWords(std::string AText) {
  // The third alternative removes a token in which one of the listed signs is followed by a letter
  // or digit: "--overwrite" goes, and "Word-Dokument" goes as a whole. In "opened." nothing
  // follows the dot, so the word stays. A space is put in place of each match, so that the words
  // on either side do not grow together.
  AText = std::regex_replace(AText, std::regex(R"('[^'\n]*'|"[^"\n]*"|\S*[-/|_<>=.:,]\S*[A-Za-z0-9]\S*)"), " ");
  static const std::regex word(R"([A-Za-zÄÖÜäöüß]{3,})");
  std::set<std::string> words;
  for (auto m = std::sregex_iterator(AText.begin(), AText.end(), word); m != std::sregex_iterator(); ++m) {
    std::string lower = m->str();
    // The bytes of an umlaut can be negative as char, and std::tolower is undefined for negative
    // values other than EOF; hence the detour over unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    words.insert(lower);
  }
  return words;
}

// The words only one language's texts use: German from the window's texts and the command's German
// entries, English from their counterparts.
void LanguageVocabularies(std::set<std::string>& AGerman, std::set<std::string>& AEnglish) {
  // The two catalogues run in opposite directions: here the Id is German and the Text English, in
  // vellicor.de.po it is the other way round. Swapping the targets in one loop would put most
  // words into both sets, and the step below would then erase them.
  for (const TCatalogueEntry& entry : SourceCatalogue("vellicor.en.po")) {
    for (const std::string& w : LanguageWords(entry.Id)) AGerman.insert(w);
    for (const std::string& w : LanguageWords(entry.Text)) AEnglish.insert(w);
  }
  for (const TCatalogueEntry& entry : SourceCatalogue("vellicor.de.po")) {
    for (const std::string& w : LanguageWords(entry.Id)) AEnglish.insert(w);
    for (const std::string& w : LanguageWords(entry.Text)) AGerman.insert(w);
  }
  // Shared words say nothing about the language of a line, and leaving them in would report
  // correct lines as mixed. They are gathered first and erased afterwards, because erasing from
  // AGerman while the loop walks over it would invalidate the loop's iterator.
  std::set<std::string> both;
  for (const std::string& w : AGerman)
    if (AEnglish.count(w)) both.insert(w);
  for (const std::string& w : both) {
    AGerman.erase(w);
    AEnglish.erase(w);
  }
}

class CommandLanguage : public ProgramFixture {
 protected:
  // LC_ALL and LC_MESSAGES take precedence over LANG, so the three are set together; a value
  // inherited from the shell could otherwise decide the locale. They are fields and last for the
  // whole test, while Lines sets LANGUAGE for the length of one call.
  CommandLanguage() : ProgramFixture("command_language_"), FAll("LC_ALL", nullptr), FMessages("LC_MESSAGES", nullptr),
                      FLang("LANG", "C.UTF-8") {}

  // Every line the command prints in the language for a set of runs a user meets: help, usage errors,
  // documents that fail, a skipped output, a document without tables and a verbose conversion.
  std::vector<std::string> Lines(const char* ALanguage) {
    const ScopedEnv language("LANGUAGE", ALanguage);
    const fs::path sample = fs::path(SourceDir()) / "resources/demo/sample.pdf";
    // Each language writes to a folder of its own. In a shared one, the files of the first
    // language would already be there when the second begins.
    const fs::path out = Out / ALanguage;
    const fs::path damaged = Write("damaged.pdf", "%PDF-1.4\nnothing else\n");
    const fs::path empty = Write("empty.pdf", "");
    // One page of 200 by 200 units without a content stream, so it holds neither text nor lines,
    // which is what the last run needs for its message.
    const fs::path blank = Write("blank.pdf", "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                              "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                                              "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n"
                                              "trailer<</Root 1 0 R>>\n%%EOF\n");
    const std::string program = VELLICOR_PROGRAM;
    // The order matters for the two equal xlsx runs: the first writes the output, and the second
    // finds it and prints that it was kept and skipped. Several runs are expected to end in an
    // error; their printed lines are what counts, so no exit code is looked at.
    const std::vector<std::vector<std::string>> runs = {
        {program, "--help"},
        {program, "--export", "--bogus", "a.pdf"},
        {program, "--export", "--format", "xlsx", "--mode", "x", "a.pdf"},
        {program, "--export"},
        {program, "--export", "--password-file", (Dir / "none").string(), sample.string()},
        {program, "--export", "-o", out.string(), (Dir / "missing.pdf").string(), damaged.string(),
         empty.string(), Encrypted().string()},
        {program, "--export", "-o", out.string(), "--format", "xlsx", "--mode", "tables", sample.string()},
        {program, "--export", "-o", out.string(), "--format", "xlsx", "--mode", "tables", sample.string()},
        {program, "--export", "-o", out.string(), "--verbose", "--format", "docx", sample.string()},
        {program, "--export", "-o", out.string(), "--verbose", "--format", "xls-grid", "--precision", "11",
         blank.string()},
    };
    std::vector<std::string> lines;
    for (const std::vector<std::string>& run : runs) {
      const TProgramResult result = RunProgram(run, true, "/dev/null");
      std::istringstream in(result.Output);
      for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }

  // Made on the first call and reused on the next, since Lines runs once for each language in the
  // same test. The file has a user password and the run that reads it passes none, which brings up
  // the authentication message.
  fs::path Encrypted() {
    const fs::path encrypted = Dir / "encrypted.pdf";
    if (!fs::exists(encrypted))
      RunProgram({"qpdf", "--encrypt", "user", "owner", "256", "--",
                  (fs::path(SourceDir()) / "resources/demo/sample.pdf").string(), encrypted.string()});
    return encrypted;
  }

  ScopedEnv FAll, FMessages, FLang;
};

}  // namespace

TEST(CommandCatalogue, EveryCommandTextHasItsGermanEntry) {
  const TProgramResult checked = RunProgram(
      {"msgfmt", "--check", "--statistics", "-o", "/dev/null", (CommandPoFolder() / "vellicor.de.po").string()}, true);
  EXPECT_EQ(checked.ExitCode, 0) << checked.Output;
  // The statistics of msgfmt mention fuzzy and untranslated entries just when there are some, so
  // finding either word means the catalogue is incomplete.
  EXPECT_EQ(checked.Output.find("fuzzy"), std::string::npos) << checked.Output;
  EXPECT_EQ(checked.Output.find("untranslated"), std::string::npos) << checked.Output;
  const std::set<std::string> wanted = CommandTexts();
  std::set<std::string> german;
  for (const TCatalogueEntry& entry : SourceCatalogue("vellicor.de.po"))
    if (!entry.Text.empty()) german.insert(entry.Id);
  size_t found = 0;
  // Missing entries are printed in the form of a catalogue entry and counted, and the comparison
  // at the end fails the test once for all of them. The loop after this one checks the other
  // direction, entries whose text is no longer in use.
  for (const std::string& text : wanted)
    if (german.count(text)) ++found;
    else std::cout << "  no German entry in po/vellicor.de.po:\nmsgid \"" << text << "\"\nmsgstr \"\"\n";
  for (const std::string& text : german)
    if (!wanted.count(text)) ADD_FAILURE() << "po/vellicor.de.po has a text the command no longer has: " << text;
  std::cout << "command texts: " << found << " of " << wanted.size() << " with a German entry\n";
  EXPECT_EQ(found, wanted.size());
}

TEST_F(CommandLanguage, EachLanguageHasNoWordOfTheOther) {
  std::set<std::string> german, english;
  LanguageVocabularies(german, english);
  // The names of the formats are the values of --format in either language.
  const std::set<std::string> formats = CommandProgramFormats();
  struct Case {
    const char* language;
    const std::set<std::string>& foreign;
    std::vector<std::string> expected;
  };
  // The expected texts prove that the runs really reached these messages. Without them a run that
  // stopped early would print fewer lines and still pass as free of foreign words.
  const Case cases[] = {
      {"en", german,
       {"Usage: vellicor", "unknown option '--bogus'", "unknown value 'x'", "no input file",
        "The file cannot be opened. No such file or directory", "No tables were recognised.",
        "exists and was kept (--overwrite yes replaces it); that output is skipped",
        "Writing the Word document (.docx)..",
        "Protected PDF document: authentication failed", "Neither text nor lines found on the page.",
        "The file is empty"}},
      {"de", english,
       {"Aufruf: vellicor", "unbekannte Option '--bogus'", "unbekannter Wert 'x'", "keine Eingabedatei",
        "Die Datei kann nicht geöffnet werden. Datei oder Verzeichnis nicht gefunden",
        "Es wurden keine Tabellen erkannt.",
        "existiert und bleibt erhalten (--overwrite yes ersetzt sie); diese Ausgabe wird übersprungen",
        "Word-Dokument (.docx) wird geschrieben..", "Geschütztes PDF Dokument: Authentifizierung fehlgeschlagen",
        "Weder Text noch Linien auf der Seite gefunden.", "Datei ist leer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const std::vector<std::string> lines = Lines(c.language);
    std::string all;
    size_t mixed = 0;
    for (const std::string& line : lines) {
      all += line + "\n";
      std::string foreign;
      // A format name can be an ordinary word as well: "image" is a value of --format and stays
      // "image" in German help, so such names are exempt.
      for (const std::string& w : LanguageWords(line))
        if (c.foreign.count(w) && !formats.count(w)) foreign += " " + w;
      if (!foreign.empty()) {
        ++mixed;
        std::cout << "  " << c.language << ":" << foreign << " in: " << line << "\n";
      }
    }
    std::cout << c.language << ": " << lines.size() << " lines, " << mixed << " with a word of the other language\n";
    // A guard against an empty check: with no output at all, the count of mixed lines would be
    // zero too.
    EXPECT_GT(lines.size(), 150u);
    EXPECT_EQ(mixed, 0u);
    for (const std::string& text : c.expected) EXPECT_NE(all.find(text), std::string::npos) << text;
  }
}

}  // namespace vl::test
