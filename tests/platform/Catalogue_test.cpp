/*
 * Compiles the catalogues of the po folder with msgfmt and compares what the program's lookup
 * returns with glibc's answers and with fixed texts. Ids such as "Abbrechen" are German and need
 * no catalogue to be read in German, while the command texts have English ids and do need one. The
 * bound catalogue is shared by the whole process, so a test that binds one first declares a
 * TGermanAfterwards, which goes back to the plain German ids when the test ends.
 */
#include <gtest/gtest.h>
#include <libintl.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <fstream>
#include <iostream>
#include <thread>

#include "TestSupport.h"
#include "TranslateFmtStr.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

fs::path PoFolder() { return fs::path(test::SourceDir()) / "po"; }

// The texts of a template or catalogue.
std::vector<std::string> MessageIds(const std::string& ACatalogue) {
  // The order of the entries is kept, as the comparison with glibc pairs texts and answers by
  // index.
  std::vector<std::string> ids;
  for (const test::TCatalogueEntry& entry : test::CatalogueEntries(ACatalogue)) ids.push_back(entry.Id);
  return ids;
}

// The catalogue compiled from the English texts, in the given byte order.
fs::path CompiledCatalogue(const fs::path& AFolder, const std::string& AEndianness) {
  // The byte order is part of the name, so a little-endian and a big-endian file can stand side by
  // side in one folder.
  const fs::path mo = AFolder / ("vellicor." + AEndianness + ".mo");
  const test::TProgramResult made = test::RunProgram(
      {"msgfmt", "--endianness=" + AEndianness, "-o", mo.string(), (PoFolder() / "vellicor.en.po").string()}, true);
  // ASSERT_EQ needs a function returning void, so a failed compile is only recorded here and the
  // path is returned all the same.
  EXPECT_EQ(made.ExitCode, 0) << made.Output;
  return mo;
}

// The program's own texts again after a test bound a catalogue.
struct TGermanAfterwards {
  // A destructor also runs when an ASSERT leaves the test early, so the next test doesn't start
  // with a foreign catalogue.
  ~TGermanAfterwards() { BindTextDomainFile(u"de", u""); }
};

}  // namespace

TEST(Catalogue, EnglishCatalogueIsCompleteAndChecked) {
  // The wanted texts come from the script's output of this run, not from the vellicor.pot in the
  // po folder, so an outdated template there can't hide a missing translation.
  const test::TProgramResult template_now = test::RunProgram({(fs::path(test::SourceDir()) / "scripts/update-pot.sh").string(), "--stdout"});
  ASSERT_EQ(template_now.ExitCode, 0);
  const fs::path dir = test::ScratchDir("catalogue_complete");
  // The unnamed stream is closed at the end of this statement, so the template is complete on disk
  // before msgcmp reads it.
  std::ofstream(dir / "vellicor.pot") << template_now.Output;
  const test::TProgramResult checked = test::RunProgram(
      {"msgfmt", "--check", "--statistics", "-o", "/dev/null", (PoFolder() / "vellicor.en.po").string()}, true);
  EXPECT_EQ(checked.ExitCode, 0) << checked.Output;
  // msgfmt ends with 0 even if entries are fuzzy or untranslated. Its statistics name these groups
  // only when they aren't empty, so the words themselves are looked for.
  EXPECT_EQ(checked.Output.find("fuzzy"), std::string::npos) << checked.Output;
  EXPECT_EQ(checked.Output.find("untranslated"), std::string::npos) << checked.Output;

  std::ifstream in(PoFolder() / "vellicor.en.po");
  const std::string po((std::istreambuf_iterator<char>(in)), {});
  const std::vector<std::string> translated = MessageIds(po);
  const std::vector<std::string> wanted = MessageIds(template_now.Output);
  size_t found = 0;
  for (const std::string& id : wanted)
    if (std::find(translated.begin(), translated.end(), id) != translated.end()) ++found;
    else std::cout << "  not translated: " << id << "\n";
  std::cout << "texts: " << found << " of " << wanted.size() << " translated\n";
  EXPECT_EQ(found, wanted.size());
  // msgcmp takes the translation first and the template as reference second; swapped, it would
  // look for the catalogue's texts in the template.
  const test::TProgramResult compared =
      test::RunProgram({"msgcmp", (PoFolder() / "vellicor.en.po").string(), (dir / "vellicor.pot").string()}, true);
  EXPECT_EQ(compared.ExitCode, 0) << compared.Output;
}

TEST(Catalogue, ReadsEveryTextAsGlibcReadsIt) {
  const TGermanAfterwards german;
  const fs::path dir = test::ScratchDir("catalogue_glibc");
  // glibc looks for a domain under folder/language/LC_MESSAGES/domain.mo, so the compiled file is
  // copied there under its plain name.
  fs::create_directories(dir / "en/LC_MESSAGES");
  const fs::path little = CompiledCatalogue(dir, "little");
  fs::copy_file(little, dir / "en/LC_MESSAGES/vellicor.mo");
  std::ifstream in(PoFolder() / "vellicor.pot");
  const std::vector<std::string> texts = MessageIds(std::string((std::istreambuf_iterator<char>(in)), {}));
  // Without texts the loops below would compare 0 with 0 and pass without having tested anything.
  ASSERT_FALSE(texts.empty());

  // The result is copied because a later setlocale call may overwrite the string it points to.
  const std::string old_locale = std::setlocale(LC_ALL, nullptr);
  test::ScopedEnv language("LANGUAGE", "en");
  // glibc ignores LANGUAGE while the locale is plain "C", so another one has to be set before the
  // lookups.
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  bindtextdomain("vellicor", dir.c_str());
  bind_textdomain_codeset("vellicor", "UTF-8");
  std::vector<std::string> glibc;
  // The answers are collected while the locale is switched, and the old locale is back before the
  // program's own lookup is asked.
  for (const std::string& text : texts) glibc.push_back(dgettext("vellicor", text.c_str()));
  std::setlocale(LC_ALL, old_locale.c_str());

  // Both byte orders have to give the same answers, those glibc read from the little-endian file.
  for (const char* order : {"little", "big"}) {
    SCOPED_TRACE(order);
    ASSERT_TRUE(BindTextDomainFile(u"en", UTF8ToString(CompiledCatalogue(dir, order).string())));
    EXPECT_EQ(GetTranslationLanguage(), u"en");
    size_t same = 0;
    for (size_t i = 0; i < texts.size(); ++i)
      if (StringToUTF8(TranslateText(UTF8ToString(texts[i]))) == glibc[i]) ++same;
      else std::cout << "  differs: " << texts[i] << "\n";
    std::cout << "catalogue: " << same << " of " << texts.size() << " texts read as glibc reads them\n";
    EXPECT_EQ(same, texts.size());
  }
  // A lookup that finds nothing returns the id, so two readers that both miss would agree as well.
  // This fixed pair shows that a translation really took place.
  EXPECT_EQ(TranslateText(u"Keine Sicherheit"), u"No security");
  EXPECT_EQ(UntranslateText(u"No security"), u"Keine Sicherheit");
}

TEST(Catalogue, BrokenCatalogueKeepsTheBoundOneAndGermanNeedsNone) {
  const TGermanAfterwards german;
  const fs::path dir = test::ScratchDir("catalogue_broken");
  const fs::path good = CompiledCatalogue(dir, "little");
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_TRUE(BindTextDomainFile(u"en", UTF8ToString(good.string())));
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string huge_count = bytes;
  // Bytes 8 to 11 of an MO file hold the number of its strings. With 0xff in all four the count is
  // 4294967295 in either byte order, far more than the file can hold.
  huge_count[8] = huge_count[9] = huge_count[10] = huge_count[11] = '\xff';
  const Case cases[] = {
      {"empty", ""}, {"truncated", bytes.substr(0, bytes.size() / 2)}, {"no catalogue", "plain text here"},
      {"huge count", huge_count}};
  for (const Case& c : cases) {
    const fs::path file = dir / (std::string(c.name) + ".mo");
    std::ofstream(file, std::ios::binary) << c.bytes;
    // The refused file is offered as "fr" while "en" is bound: the call must report failure and
    // "Abbrechen" must still read "Cancel".
    EXPECT_FALSE(BindTextDomainFile(u"fr", UTF8ToString(file.string()))) << c.name;
    EXPECT_EQ(TranslateText(u"Abbrechen"), u"Cancel") << c.name;
  }
  EXPECT_FALSE(BindTextDomainFile(u"fr", UTF8ToString((dir / "missing.mo").string())));
  ASSERT_TRUE(BindTextDomainFile(u"de", u""));
  EXPECT_EQ(TranslateText(u"Abbrechen"), u"Abbrechen");
  EXPECT_EQ(GetTranslationLanguage(), u"de");
}

TEST(Catalogue, LookupsDuringASwitchSeeOneCatalogueWhole) {
  const TGermanAfterwards german;
  const UnicodeString english = UTF8ToString(CompiledCatalogue(test::ScratchDir("catalogue_switch"), "little").string());
  std::atomic<bool> stop{false};
  std::atomic<int> odd{0};
  std::thread reader([&] {
    while (!stop) {
      const UnicodeString text = TranslateText(u"Abbrechen");
      // Only the German id or its English translation is a valid answer at any moment. The reader
      // counts others, and the test checks the count after the join.
      if (text != u"Abbrechen" && text != u"Cancel") ++odd;
    }
  });
  // Even rounds bind English and odd ones German, so round 199 ends with German.
  for (int i = 0; i < 200; ++i) BindTextDomainFile(i % 2 ? u"de" : u"en", i % 2 ? UnicodeString() : english);
  // The reader's loop ends only on this flag, so it must be set before join.
  stop = true;
  reader.join();
  EXPECT_EQ(odd, 0);
}

TEST(Catalogue, SystemErrorTextsAndCommandTextsFollowTheLanguage) {
  const TGermanAfterwards german;
  const fs::path dir = test::ScratchDir("catalogue_system_errors");
  const fs::path german_texts = dir / "vellicor.de.mo";
  ASSERT_EQ(test::RunProgram({"msgfmt", "-o", german_texts.string(), (PoFolder() / "vellicor.de.po").string()}, true)
                .ExitCode,
            0);
  ASSERT_TRUE(BindTextDomainFile(u"de", UTF8ToString(german_texts.string())));
  EXPECT_EQ(SystemErrorText(ENOENT), u"Datei oder Verzeichnis nicht gefunden");
  EXPECT_EQ(SystemErrorText(EACCES), u"Keine Berechtigung");
  // Command texts have English ids, so German needs a catalogue for them, while "Abbrechen" below
  // stays as it is with the same catalogue bound.
  EXPECT_EQ(CommandText("no input file"), "keine Eingabedatei");
  EXPECT_EQ(CommandFormat("unknown option '%s'", {"--x"}), "unbekannte Option '--x'");
  EXPECT_EQ(TranslateText(u"Abbrechen"), u"Abbrechen");

  ASSERT_TRUE(BindTextDomainFile(u"en", UTF8ToString(CompiledCatalogue(dir, "little").string())));
  EXPECT_EQ(SystemErrorText(ENOENT), u"No such file or directory");
  EXPECT_EQ(CommandText("no input file"), "no input file");
  // A language the C library has no texts for keeps its English ones.
  ASSERT_TRUE(BindTextDomainFile(u"xx", UTF8ToString(CompiledCatalogue(dir, "little").string())));
  EXPECT_EQ(SystemErrorText(EISDIR), u"Is a directory");
}
