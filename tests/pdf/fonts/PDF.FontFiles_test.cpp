// Embedded font programs written to the install folder, registered for this process only, and
// unregistered and deleted again; private font folders.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FontFixtures.h"
#include "TestSupport.h"
#include "pdf/fonts/PDF.FontRegistry.h"
#include "platform/PDF.Platform.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;

// Builds one-page documents around an embedded font program, loads them through a font manager
// that writes into a scratch folder, and checks the file, its registration and its removal.
// EmbeddedFontFixture fixes the object numbers and TExtraction fixes date and counter, so the file
// names are known in advance. Loading the fonts is what writes and registers, so the settings must
// be made before it. Registrations are looked up in the font registry, in fontconfig and at the
// platform, which outlive a single manager; the tests therefore unregister what they registered.
void WriteBytes(const fs::path& APath, const std::string& ABytes) { std::ofstream(APath, std::ios::binary) << ABytes; }

// A page whose font /F1 is object 12 with the given /BaseFont, /Subtype and program key.
test::TPdfFixture EmbeddedFontFixture(const std::string& ABaseFont, const std::string& ASubtype,
                                      const std::string& AProgramKey, const std::string& AProgram,
                                      const std::string& AExtraFonts = {}) {
  test::TPdfFixture fixture;
  // Add returns the number of the new object. Empty dictionaries fill the numbers up to 9, so the
  // program below becomes object 10, the descriptor 11 and the font 12, as the references in the
  // text expect.
  while (fixture.Add("<< >>") < 9) {
  }
  fixture.AddStream("", AProgram);  // 10
  fixture.Add("<< /Type /FontDescriptor /Flags 32 /FontBBox [0 -200 1000 900] /" + AProgramKey + " 10 0 R >>");
  fixture.Add("<< /Type /Font /Subtype /" + ASubtype + " /BaseFont /" + ABaseFont +
              " /FirstChar 32 /LastChar 90 /Encoding /WinAnsiEncoding /FontDescriptor 11 0 R >>");
  fixture.SetResources("<< /Font << /F1 12 0 R " + AExtraFonts + ">> >>");
  return fixture;
}

// Loads the fixture's fonts on a manager that writes to the folder; the font name parameter of
// object 12 is then 12_12140.
struct TExtraction {
  TExtraction(const test::TPdfFixture& AFixture, const fs::path& AFolder, bool AExtract, bool AInstall)
      : Opened(AFixture) {
    auto manager = std::dynamic_pointer_cast<TPdfFontManager>(Opened.Manager);
    // Month 12, day 14 and counter 0 give the id 12140, and object 12 goes before it: 12_12140.
    // The counter is static and shared by all managers, so without the reset the names would
    // depend on the tests run before.
    manager->SetClock([](int32_t& AMonth, int32_t& ADay) { AMonth = 12, ADay = 14; });
    TPdfFontManager::SetFontIdCounter(0);
    manager->SetExtractSubsets(AExtract);
    manager->SetInstallFonts(AInstall);
    manager->SetFontInstallDirectory(UTF8ToString(AFolder.string()));
    // Loads the fonts and thereby writes the files; a setting made after this line would come too
    // late for them.
    Fonts = Opened.Fonts();
  }
  UnicodeString FileName() { return Fonts->GetFontByName(u"/F1")->GetFontfilename(); }

  // Declared before Fonts, so the font list is released first and the document and manager behind
  // it last.
  test::TOpenedFixture Opened;
  std::shared_ptr<IFonts> Fonts;
};

// Asks fontconfig with the null configuration, which means the current one of this process,
// including fonts added to it at run time. Pattern, object set and font set belong to the caller
// and are destroyed here; the font set may be null.
bool FamilyKnownInThisProcess(const std::string& AFamily) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(AFamily.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  const bool found = set && set->nfont > 0;
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

TEST(FontFiles, TrueTypeProgramIsWrittenAndRegisteredForThisProcess) {
  const fs::path folder = test::ScratchDir("fontfiles-truetype");
  std::vector<UnicodeString> installed;
  {
    TExtraction run(EmbeddedFontFixture("Arial,Bold", "TrueType", "FontFile2", ReadFileBytes(test::kLiberationSansPath)), folder, true, true);
    run.Opened.Manager->SetOnFontInstallEvent(
        [&](TObject*, const UnicodeString& AName, const UnicodeString&, TPdfFontType) { installed.push_back(AName); });
    const fs::path file = folder / "Arial_Bold_12_12140.ttf";
    EXPECT_EQ(run.FileName(), UTF8ToString(file.string()));
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(run.Fonts->GetFontByName(u"/F1")->GetPdfFontItem()->GetBaseFont()->GetRegistered());
    EXPECT_TRUE(run.Opened.Manager->GetHasTTFSubset());
    // Registered without the comma, which readers take for a list of names.
    EXPECT_TRUE(FontRegistry().Contains(u"Arial_Bold_12_12140"));
    EXPECT_TRUE(FamilyKnownInThisProcess("Arial_Bold_12_12140"));
    // fc-list runs as its own process with its own configuration, so a family missing there but
    // found above was registered for this process alone.
    const test::TProgramResult listed = test::RunProgram({"fc-list", ":", "family"});
    ASSERT_EQ(listed.ExitCode, 0);
    EXPECT_EQ(listed.Output.find("Arial_Bold_12_12140"), std::string::npos);

    // The manager wrote this file itself, so unregistering also deletes it.
    run.Opened.Manager->UnRegisterFonts();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(FontRegistry().GetRegisteredFonts().empty());
    EXPECT_FALSE(FamilyKnownInThisProcess("Arial_Bold_12_12140"));
  }
}

TEST(FontFiles, FileNamesFromTheBaseFont) {
  struct Case {
    UnicodeString Name, Expected;
  };
  // Each character that is not kept becomes one underscore: after Name, the four characters of
  // /../ and the two non-ASCII letters give six. Names are cut at 100 characters. The first
  // literal is split after \x01 because the hex escape would otherwise take in the B and a of Bad.
  const Case cases[] = {
      {u"Arial,Bold_12_12140", u"Arial_Bold_12_12140"},
      {u"ABCDEF+Arial", u"ABCDEF_Arial"},
      {u"ABCDE+Arial", u"ABCDE_Arial"},
      {u"\x01" u"Bad\nName/../\u00e9\u4e2d", u"_Bad_Name______"},
      {UnicodeString(300, u'L'), UnicodeString(100, u'L')},
  };
  for (const Case& c : cases) EXPECT_EQ(TPdfFontManager::FontFileBaseName(c.Name), c.Expected) << StringToUTF8(c.Name);
}

TEST(FontFiles, ExistingFilesAreReusedOnlyWithTheSameBytes) {
  const fs::path folder = test::ScratchDir("fontfiles-existing");
  const test::TPdfFixture fixture = EmbeddedFontFixture("Arial", "TrueType", "FontFile2", ReadFileBytes(test::kLiberationSansPath));
  const fs::path file = folder / "Arial_12_12140.ttf";
  std::string written;
  {
    // Leaves the file on disk after its manager is gone, which sets up the two runs below.
    TExtraction first(fixture, folder, true, false);  // written, not registered
    written = ReadFileBytes(file.string());
    ASSERT_FALSE(written.empty());
  }
  {
    TExtraction equal(fixture, folder, true, true);  // the equal file found there is registered
    EXPECT_EQ(equal.FileName(), UTF8ToString(file.string()));
    EXPECT_TRUE(FontRegistry().Contains(u"Arial_12_12140"));
    equal.Opened.Manager->UnRegisterFonts();
    EXPECT_EQ(ReadFileBytes(file.string()), written);  // found, so never deleted
  }
  std::string other = written;
  // Flipping bits of one byte in the middle keeps the length, so only a comparison of the contents
  // can tell the files apart.
  other[other.size() / 2] ^= 0x55;
  WriteBytes(file, other);
  {
    // The name is taken by other bytes, so the program goes to a new file with the suffix _1. Only
    // that file is deleted on unregistering; the foreign one keeps its bytes.
    TExtraction different(fixture, folder, true, true);
    EXPECT_EQ(different.FileName(), UTF8ToString((folder / "Arial_12_12140_1.ttf").string()));
    different.Opened.Manager->UnRegisterFonts();
    EXPECT_FALSE(fs::exists(folder / "Arial_12_12140_1.ttf"));
    EXPECT_EQ(ReadFileBytes(file.string()), other);
  }
}

// Extraction off writes nothing, even with installation on. Extraction without installation writes
// the file but leaves the registry alone. A Type 1 program under the key FontFile3 is written as
// .pfb and not registered, although both settings are on.
TEST(FontFiles, SettingsChooseWhatIsWrittenAndRegistered) {
  const std::string program = ReadFileBytes(test::kLiberationSansPath);
  {
    const fs::path folder = test::ScratchDir("fontfiles-off");
    TExtraction run(EmbeddedFontFixture("Arial", "TrueType", "FontFile2", program), folder, false, true);
    EXPECT_TRUE(run.FileName().empty());
    EXPECT_TRUE(fs::is_empty(folder));
  }
  {
    const fs::path folder = test::ScratchDir("fontfiles-noinstall");
    TExtraction run(EmbeddedFontFixture("Arial", "TrueType", "FontFile2", program), folder, true, false);
    EXPECT_TRUE(fs::exists(folder / "Arial_12_12140.ttf"));
    EXPECT_FALSE(FontRegistry().Contains(u"Arial_12_12140"));
  }
  {
    const fs::path folder = test::ScratchDir("fontfiles-type1");
    const std::string type1 = test::Type1ProgramText("/Encoding StandardEncoding def\n");
    TExtraction run(EmbeddedFontFixture("T", "Type1", "FontFile3", type1), folder, true, true);
    EXPECT_TRUE(fs::exists(folder / "T_12_12140.pfb"));
    EXPECT_FALSE(FontRegistry().Contains(u"T_12_12140"));
  }
}

TEST(FontFiles, SecondRegistrationOfANameFails) {
  const fs::path folder = test::ScratchDir("fontfiles-twice");
  TExtraction run(EmbeddedFontFixture("Arial", "TrueType", "FontFile2", ReadFileBytes(test::kLiberationSansPath)), folder, true, true);
  auto manager = std::dynamic_pointer_cast<TPdfFontManager>(run.Opened.Manager);
  ASSERT_TRUE(FontRegistry().Contains(u"Arial_12_12140"));
  EXPECT_FALSE(run.Opened.Manager->GetHasFontInstallError());
  // The copy has a path of its own, so the refusal below can only come from the name, which
  // loading has already registered.
  fs::copy_file(folder / "Arial_12_12140.ttf", folder / "copy.ttf");
  EXPECT_FALSE(manager->RegisterFont(u"Arial_12_12140", u"Arial", TPdfFontType::ftTrueType,
                                     UTF8ToString((folder / "copy.ttf").string()), false));
  EXPECT_TRUE(run.Opened.Manager->GetHasFontInstallError());
  ASSERT_FALSE(run.Opened.Errors.empty());
  EXPECT_EQ(run.Opened.Errors.back(),
            u"Schrift Arial_12_12140 konnte nicht installiert werden.\r\nEinige Zeichen werden möglicherweise falsch oder "
            u"nicht angezeigt");
  // The refused copy never came under the manager's care, so it survives while the manager's own
  // fonts are removed.
  manager->UnRegisterFonts();
  EXPECT_TRUE(fs::exists(folder / "copy.ttf"));
}

// A composite font whose program cannot be read stands without it: nothing is repaired or written for it,
// the other font's program is, and the diagnostics name the damaged font.
TEST(FontFiles, UnreadableProgramIsLeftOutAndTheOthersLoad) {
  const fs::path folder = test::ScratchDir("fontfiles-broken");
  test::TPdfFixture fixture;
  // Objects are numbered in the order they are added: the descriptor is broken + 1 and the
  // descendant font broken + 2. An object added in between would shift these references.
  const int32_t broken = fixture.AddStream("", std::string(200, 'x'));
  fixture.Add("<< /Type /FontDescriptor /Flags 4 /FontFile2 " + std::to_string(broken) + " 0 R >>");
  fixture.Add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Broken /CIDSystemInfo << /Registry (Adobe) /Ordering "
              "(Identity) /Supplement 0 >> /FontDescriptor " + std::to_string(broken + 1) + " 0 R >>");
  const int32_t type0 = fixture.Add("<< /Type /Font /Subtype /Type0 /BaseFont /Broken /Encoding /Identity-H "
                                    "/DescendantFonts [" + std::to_string(broken + 2) + " 0 R] >>");
  const int32_t good = fixture.AddStream("", ReadFileBytes(test::kLiberationSansPath));
  fixture.Add("<< /Type /FontDescriptor /Flags 32 /FontFile2 " + std::to_string(good) + " 0 R >>");
  const int32_t simple = fixture.Add("<< /Type /Font /Subtype /TrueType /BaseFont /Good /Encoding /WinAnsiEncoding "
                                     "/FontDescriptor " + std::to_string(good + 1) + " 0 R >>");
  fixture.SetResources("<< /Font << /F1 " + std::to_string(type0) + " 0 R /F2 " + std::to_string(simple) + " 0 R >> >>");
  std::vector<UnicodeString> notes;
  // Has to be in place before the fonts load, since the note about the damaged program is sent
  // during loading.
  const TDiagnosticsScope diagnostics([&notes](const UnicodeString& AText) { notes.push_back(AText); });
  TExtraction run(fixture, folder, true, false);
  // Both fonts stay in the list; the damaged one merely has no file name. The failure shows up as
  // a diagnostic note and not among the document's errors.
  ASSERT_EQ(run.Fonts->GetCount(), 2);
  EXPECT_TRUE(run.FileName().empty());
  EXPECT_FALSE(run.Fonts->GetFontByName(u"/F2")->GetFontfilename().empty());
  EXPECT_TRUE(run.Opened.Errors.empty());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes.front().find(u"\"Broken\" ist beschädigt"), UnicodeString::npos) << StringToUTF8(notes.front());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(FontFiles, PrivateFontFoldersAreRegisteredWithoutTouchingTheFiles) {
  TPdfFontManager manager;
  // The root folder and a name of blanks are both ignored, and the directory stays empty.
  manager.SetPrivateFontsDirectory(u"/");
  manager.SetPrivateFontsDirectory(u"   ");
  EXPECT_TRUE(manager.GetPrivateFontInstallDirectory().empty());

  const fs::path folder = test::ScratchDir("fontfiles-private");
  fs::copy_file(test::kLiberationSansPath, folder / "good.ttf");
  std::string damaged = ReadFileBytes(test::kLiberationSansPath);
  damaged.replace(0, 4, "XXXX");  // no sfnt version: neither the platform nor the repair reads it
  WriteBytes(folder / "damaged.ttf", damaged);
  WriteBytes(folder / "lonely.pfb", ReadFileBytes("/usr/share/fonts/X11/Type1/C059-Bold.pfb"));
  manager.SetPrivateFontsDirectory(UTF8ToString(folder.string()));
  EXPECT_EQ(manager.GetPrivateFontInstallDirectory(), UTF8ToString(folder.string()));
  TFontNameList urls;
  // The platform is asked for the paths it has registered, so a file counts as registered only if
  // the platform itself took it.
  FontPlatform().GetRegisterFontUrls(urls);
  const auto registered = [&](const fs::path& APath) {
    return std::find(urls.begin(), urls.end(), UTF8ToString(APath.string())) != urls.end();
  };
  EXPECT_TRUE(registered(folder / "good.ttf"));
  EXPECT_FALSE(registered(folder / "damaged.ttf"));
  EXPECT_FALSE(registered(folder / "lonely.pfb"));
  // A file that could not be registered is left as it was, with no repaired version written over
  // it.
  EXPECT_EQ(ReadFileBytes((folder / "damaged.ttf").string()), damaged);
  FontPlatform().UnRegisterFont(UTF8ToString((folder / "good.ttf").string()), TFontScope::fsPrivate);
  manager.UnRegisterFonts();
}

}  // namespace
}  // namespace vl
