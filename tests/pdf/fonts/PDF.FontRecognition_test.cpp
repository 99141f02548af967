// Recognition of subset glyphs through a recording stand-in for the host's service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FontFixtures.h"
#include "TestSupport.h"
#include "fonts/Font.Cff.h"
#include "fonts/FontOCRIntf.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Loads fonts from small PDF fixtures with a fake recogniser installed and checks which font
// programs it receives, which mapping files are requested and how the recognised text reads.
// TRecognition opens the fixture and wires service, mode, mapping folder and language handler into
// the manager; Load then fetches the fonts, and recognition runs during that call. Settings must
// therefore be changed between construction and Load. The fake answers with values computed from
// glyph indexes, so a test can tell a recognised character from one taken out of the font.
constexpr int32_t kRecognisedBase = 0x3400;

// Recognises glyph g as U+3400 + g and records what it was asked.
class TRecordingFontOcr : public IFontOCR {
 public:
  // Reads from the stream's current position to its end, so the recorded bytes are what the caller
  // had left to read. The list handed back stays owned by this object: AList is a raw pointer that
  // dies with UnloadFontProgram or with the next load.
  bool LoadFontProgram(TStream& AStream, TFontOcrDataList*& AList) override {
    std::string bytes(static_cast<size_t>(AStream.GetSize() - AStream.GetPosition()), '\0');
    AStream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    Programs.push_back(bytes);
    FList = std::make_unique<TFontOcrDataList>();
    AList = FList.get();
    // The flag is raised while the load still reports success, which places the cancellation
    // exactly between loading and unloading.
    if (AbortOnLoad) AbortOnLoad->SetAbortFlag();
    return true;
  }
  void UnloadFontProgram() override {
    ++Unloads;
    FList.reset();
  }
  bool LoadMapping(const UnicodeString& AFileName, TFontOcrDataList& AList) override {
    Loaded.push_back(AFileName);
    // RecognizeGlyphs fills the list but also counts itself, so the comma expression takes that
    // count back. Recognitions is left counting only the direct calls.
    return RecognizeGlyphs(AList) && (--Recognitions, true);
  }
  bool RecognizeGlyphs(TFontOcrDataList& AList) override {
    ++Recognitions;
    for (int32_t i = 0; i < AList.GetCount(); ++i) {
      TFontOcrCharacterListItem& item = *AList.GetItem(i);
      // Glyph 36, for example, reads as U+3424.
      item.SetCharacterOcrData({kRecognisedBase + item.GetGlyphIndex(), 0.9f, -1, 0});
    }
    return true;
  }
  void PrepareLoadedMapping(TFontOcrDataList&) override {}
  void SaveMapping(TFontOcrDataList&, const UnicodeString& AFileName) override { Saved.push_back(AFileName); }
  void SetProgress(std::shared_ptr<IPdfProgress>) override {}

  std::vector<std::string> Programs;
  std::vector<UnicodeString> Loaded, Saved;
  int32_t Unloads = 0, Recognitions = 0;
  // Null by default, in which case loading raises no abort.
  std::shared_ptr<IPdfProgress> AbortOnLoad;

 private:
  std::unique_ptr<TFontOcrDataList> FList;
};

// Two TrueType subsets over Liberation Sans (objects 6 and 9) and one standard font (object 12).
test::TPdfFixture RecognitionFixture() {
  test::TPdfFixture fixture;
  fixture.SetResources("<< /Font << /F1 6 0 R /F2 9 0 R /F3 12 0 R >> >>");
  const std::string program = test::ReadFileBytes(test::kLiberationSansPath);
  for (const char* name : {"ABCDEF+Lib", "GHIJKL+Lib"}) {
    // The font is added empty to learn its number, because its dictionary must name the two
    // objects that follow it. The first pass gives font 6, descriptor 7 and program 8, the second
    // 9, 10 and 11; adding anything in between would break the references.
    const int32_t font = fixture.Add("");
    fixture.SetObject(font, std::string("<< /Type /Font /Subtype /TrueType /BaseFont /") + name +
                                " /FirstChar 65 /LastChar 66 /Widths [600 600] /FontDescriptor " +
                                std::to_string(font + 1) + " 0 R >>");
    fixture.Add(std::string("<< /Type /FontDescriptor /FontName /") + name +
                " /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700"
                " /StemV 80 /FontFile2 " + std::to_string(font + 2) + " 0 R >>");
    fixture.AddStream("/Length1 " + std::to_string(program.size()), program);
  }
  fixture.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  return fixture;
}

struct TRecognition {
  explicit TRecognition(TFontOCRMode AMode, const fs::path& AMappingFolder = {})
      : Fixture(RecognitionFixture()), Opened(Fixture) {
    Service = std::make_shared<TRecordingFontOcr>();
    Opened.Manager->SetOcrMode(AMode);
    Opened.Manager->SetFontOCR(Service);
    Opened.Manager->SetFontMappingCachePath(AMappingFolder.u16string());
    // The handler captures this, so the object must stay where it was built. LanguageAvailable is
    // read at each call, which lets a test change it after construction.
    Opened.Manager->SetOnInstallFontOcrLanguageEvent([this](TObject*, int32_t ALanguage) {
      Languages.push_back(ALanguage);
      return LanguageAvailable;
    });
  }
  // Needs Load first, since Fonts is null until then.
  bool Recognised(const char16_t* AName) {
    return Opened.BaseFont(Fonts->GetFontByName(AName))->HasInitState(TBasefontInitState::bisFontOcr);
  }
  void Load() { Fonts = Opened.Fonts(); }

  // Must stay declared before Opened, which is constructed from it.
  test::TPdfFixture Fixture;
  test::TOpenedFixture Opened;
  std::shared_ptr<TRecordingFontOcr> Service;
  std::shared_ptr<IFonts> Fonts;
  std::vector<int32_t> Languages;
  bool LanguageAvailable = true;
};

TEST(FontRecognition, SubsetsGoToTheServiceAndTheirGlyphsReadAsRecognised) {
  TRecognition run(TFontOCRMode::ocrAutomatic);
  run.Load();
  ASSERT_EQ(run.Service->Programs.size(), 2u) << "the standard font is no subset";
  EXPECT_EQ(run.Service->Programs[0], test::ReadFileBytes(test::kLiberationSansPath)) << "the decoded program";
  // One language request for each of the two subsets.
  EXPECT_EQ(run.Languages, std::vector<int32_t>({7, 7}));
  EXPECT_TRUE(run.Recognised(u"/F1"));
  EXPECT_FALSE(run.Recognised(u"/F3"));
  const UnicodeString text = test::DecodeText(*run.Fonts->GetFontByName(u"/F1"), "AB");
  ASSERT_EQ(text.size(), 2u);
  // Strictly greater, because glyph 0 would read as the base itself. With A on glyph 36 the text
  // is U+3424 U+3425.
  EXPECT_GT(text[0], kRecognisedBase) << "the recognised value, not the program's";
  EXPECT_EQ(text[1], text[0] + 1) << "B follows A in the program";
  EXPECT_EQ(run.Service->Unloads, 2);
  EXPECT_TRUE(run.Service->Saved.empty()) << "no mapping folder, no files";

  run.Opened.Manager->FontOCR(run.Fonts->GetFontByName(u"/F1")->GetFontID());
  EXPECT_EQ(run.Service->Programs.size(), 2u) << "a recognised font is not given again";
}

TEST(FontRecognition, NothingIsRecognisedWithoutAModeOrALanguage) {
  for (int variant = 0; variant < 3; ++variant) {
    TRecognition run(variant == 0 ? TFontOCRMode::ocrNone : TFontOCRMode::ocrAutomatic);
    // Drops the handler the constructor set; variant 2 keeps it but has it refuse.
    if (variant == 1) run.Opened.Manager->SetOnInstallFontOcrLanguageEvent(nullptr);
    if (variant == 2) run.LanguageAvailable = false;
    run.Load();
    EXPECT_TRUE(run.Service->Programs.empty()) << variant;
    EXPECT_FALSE(run.Recognised(u"/F1")) << variant << ": tried again next time";
  }
}

TEST(FontRecognition, MappingFilesAreReadAndWrittenByFontID) {
  const fs::path folder = test::ScratchDir("font-recognition") / "maps";
  // Mapping files left by an earlier run would be loaded and spoil the first half, which expects
  // none.
  fs::remove_all(folder);
  {
    TRecognition run(TFontOCRMode::ocrAutomatic, folder);
    run.Load();
    EXPECT_TRUE(fs::is_directory(folder)) << "created";
    EXPECT_TRUE(run.Service->Loaded.empty());
    // The names come from the fonts' object numbers, 6 and 9. The fake only records them and
    // writes nothing, so the folder is still empty afterwards.
    EXPECT_EQ(run.Service->Saved, std::vector<UnicodeString>({(folder / "6.xml").u16string(), (folder / "9.xml").u16string()}));
  }
  // The contents don't matter, as the fake's LoadMapping never opens the file. Each temporary
  // stream closes at the end of its statement, so both files are complete before the second run.
  std::ofstream(folder / "6.xml") << "x";
  std::ofstream(folder / "9.map") << "m";
  TRecognition run(TFontOCRMode::ocrAutomatic, folder);
  run.Load();
  EXPECT_EQ(run.Service->Loaded, std::vector<UnicodeString>({(folder / "6.xml").u16string(), (folder / "9.map").u16string()}));
  EXPECT_EQ(run.Service->Saved.back(), (folder / "9.xml").u16string()) << "a map file's result is written as xml";
  // Both fonts were served through LoadMapping, so no direct recognition took place.
  EXPECT_EQ(run.Service->Recognitions, 0);
}

TEST(FontRecognition, TheUsersAnswerGovernsTheRestOfTheResource) {
  for (const TFontOcrResult answer : {TFontOcrResult::ocrUseAutomatic, TFontOcrResult::ocrCancel}) {
    TRecognition run(TFontOCRMode::ocrAskForRemapping);
    int32_t questions = 0;
    run.Opened.Manager->SetOnFontOcrMapping([&](TFontOcrDataList&, TFontOcrResult& AResult) {
      ++questions;
      AResult = answer;
    });
    run.Load();
    // Two subsets but one question: the answer given for the first also settles the second.
    EXPECT_EQ(questions, 1);
    const bool automatic = answer == TFontOcrResult::ocrUseAutomatic;
    // The program is loaded before the question is put, so even a cancelled run has handed over
    // one; the second subset is then never loaded.
    EXPECT_EQ(run.Service->Programs.size(), automatic ? 2u : 1u);
    EXPECT_EQ(run.Recognised(u"/F1"), automatic);
    EXPECT_EQ(run.Recognised(u"/F2"), automatic);
    EXPECT_EQ(run.Service->Unloads, static_cast<int32_t>(run.Service->Programs.size()));
  }
}

TEST(FontRecognition, CancellingAfterTheProgramLoadedStillUnloadsIt) {
  TRecognition run(TFontOCRMode::ocrAutomatic);
  // The fake shares the manager's own progress object, so its abort is the one the manager sees.
  // /F2 is then not loaded, hence a single program.
  run.Service->AbortOnLoad = run.Opened.Manager->GetProgress();
  run.Load();
  EXPECT_EQ(run.Service->Programs.size(), 1u);
  EXPECT_EQ(run.Service->Unloads, 1);
  run.Opened.Manager->GetProgress()->ResetAbortFlag();
}

TEST(FontRecognition, ACffProgramReachesTheServiceWrittenAnew) {
  const std::string cff = test::InstalledCffProgram();
  if (cff.empty()) GTEST_SKIP() << "no installed CFF font";
  test::TPdfFixture fixture;
  fixture.SetResources("<< /Font << /F1 6 0 R >> >>");
  // Numbering starts at 6 here as well, so the literal references 7 and 8 hold only while
  // descriptor and program are added next, in this order.
  fixture.Add("<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Nimbus /FontDescriptor 7 0 R >>");
  fixture.Add("<< /Type /FontDescriptor /FontName /ABCDEF+Nimbus /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0"
              " /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile3 8 0 R >>");
  fixture.AddStream("/Subtype /Type1C", cff);
  test::TOpenedFixture opened(fixture);
  auto service = std::make_shared<TRecordingFontOcr>();
  opened.Manager->SetOcrMode(TFontOCRMode::ocrAutomatic);
  opened.Manager->SetFontOCR(service);
  opened.Manager->SetOnInstallFontOcrLanguageEvent([](TObject*, int32_t) { return true; });
  opened.Fonts();
  ASSERT_EQ(service->Programs.size(), 1u);
  // The expected bytes come from the same parse and save through TCffFont, not from the installed
  // file, whose layout may differ from what the writer produces.
  TMemoryStream source(cff);
  TCffFont font;
  ASSERT_TRUE(font.LoadFromStream(source));
  TMemoryStream normalised;
  font.SaveToStream(normalised);
  EXPECT_EQ(service->Programs[0], normalised.Data());
}

}  // namespace
}  // namespace vl
