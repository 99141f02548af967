// The font manager, its font items and base-font cache, and the resource font list.
#include <gtest/gtest.h>

#include "FontFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ResourceFonts.h"
#include "pdf/fonts/PDF.Font.Simple.h"
#include "platform/TempFileManager.h"

namespace vl {
namespace {

using test::TOpenedFixture;
using test::TPdfFixture;

// Checks how fonts get from a resource dictionary to shared base fonts and named items, mostly on
// small documents built in memory. Opened.Fonts() sends the page's resources through the font
// manager, which keeps one base font per font object and hands out an item for each resource name.
// Further tests use the cache, the font list and the document's font references directly, without
// loading a page. The font id counter and the manager factory are shared by the whole process, so
// tests that depend on them set them first.
const char kHelvetica[] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// The first added object gets number 6, the next 7 and so on, which is why the font entries of the
// callers refer to 6 0 R and up.
TPdfFixture FixtureWithFonts(const std::string& AFontEntries, const std::vector<std::string>& AObjects) {
  TPdfFixture fixture;
  for (const std::string& object : AObjects) fixture.Add(object);
  fixture.SetResources("<< /Font << " + AFontEntries + " >> >>");
  return fixture;
}

TEST(FontItems, DefaultsAndReplacementNames) {
  // An item without a base font, and with -1 for its object number, must still answer with usable
  // metrics after Initialize instead of failing; its missing space character is reported as code
  // -1.
  TPdfFontItem empty(u"/F1", nullptr, -1);
  empty.Initialize();
  EXPECT_EQ(empty.GetAscender(), 0.905);
  EXPECT_EQ(empty.GetDescender(), -0.211);
  EXPECT_EQ(empty.GetAvgWidth(), 0.6);
  EXPECT_EQ(empty.GetUnitsPerEM(), 1000);
  int32_t code = 0, bytes = 0;
  double pdf = 0, font = 0;
  empty.GetSpaceCharInfo(code, bytes, pdf, font);
  EXPECT_EQ(code, -1);
  EXPECT_FALSE(empty.GetHasSpaceChar());

  // Neither name is installed, so a replacement is picked. Without widths it is Helvetica; three
  // equal widths of 600 mark the second font as fixed pitch and lead to Courier.
  TOpenedFixture opened(FixtureWithFonts("/F1 6 0 R /F2 7 0 R",
                                         {"<< /Type /Font /Subtype /Type1 /BaseFont /NoSuchFontAnywhere >>",
                                          "<< /Type /Font /Subtype /Type1 /BaseFont /NoSuchMonoFont /FirstChar 32 /LastChar 34"
                                          " /Widths [600 600 600] >>"}));
  std::shared_ptr<IFonts> fonts = opened.Fonts();
  EXPECT_EQ(fonts->GetFontByName(u"/F1")->GetWinFontName(), u"Helvetica");
  EXPECT_EQ(fonts->GetFontByName(u"/F2")->GetWinFontName(), u"Courier");
}

TEST(FontItems, InstalledFontMetrics) {
  TOpenedFixture opened(FixtureWithFonts("/F1 6 0 R", {"<< /Type /Font /Subtype /TrueType /BaseFont /LiberationSans >>"}));
  std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
  EXPECT_EQ(item->GetWinFontName(), u"Liberation Sans");
  EXPECT_GT(item->GetWinOs2Ascent(), 0);
  EXPECT_GE(item->GetWinExternalLeading(), 0);
  // The descender is negative, so the subtraction gives the full height in em. The installed
  // font's values are in its own units, 2048 to the em, hence the division.
  EXPECT_NEAR(item->GetAscender() - item->GetDescender(), (item->GetWinOs2Ascent() + item->GetWinOs2Descent()) / 2048.0, 0.01);
}

TEST(FontItems, TwoByteCodesAdvanceByTwo) {
  TOpenedFixture opened(FixtureWithFonts(
      "/F1 6 0 R", {"<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /UniJIS-UCS2-H /DescendantFonts [7 0 R] >>",
                    "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /W [843 [250]] /CIDSystemInfo << /Registry (Adobe)"
                    " /Ordering (Japan1) /Supplement 2 >> >>"}));
  std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
  // Positions count from 1. The two bytes 30 42 form one code, so the position moves from 1 to 3.
  // The encoding maps that code to character 843, whose width of 250 comes from the /W array.
  int32_t position = 1, code = 0, bytes = 0, unicode = 0;
  double pdf = 0, font = 0;
  item->GetCharacterInfo(std::string("\x30\x42", 2), position, code, bytes, unicode, pdf, font);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(unicode, 0x3042);
  EXPECT_EQ(pdf, 250);
  EXPECT_TRUE(item->HasMultipleByteCharCode());
}

TEST(FontCache, IdentitiesRefCountsAndLookups) {
  auto cache = std::make_shared<TPdfBaseFontItemCache>();
  auto base = std::make_unique<TPdfDictFontTrueType>(nullptr, nullptr);
  // Taken before the unique_ptr is moved into the cache. The pointer stays usable because the
  // cache keeps the object alive, and it is needed below to add a second item to the same base
  // font.
  TPdfDictBaseFont* font = base.get();
  std::shared_ptr<IFontItem> first = cache->CreateFontItem(u"/F1", 12, 0, std::move(base), false, nullptr);
  // Object 12, generation 0 is already in the cache, so a second base font for it is refused with
  // a null item. Another item for the same object has to go through the overload that takes the
  // existing base font.
  EXPECT_EQ(cache->CreateFontItem(u"/F2", 12, 0, std::make_unique<TPdfDictFontTrueType>(nullptr, nullptr), false, nullptr), nullptr);
  std::shared_ptr<IFontItem> second = cache->CreateFontItem(u"/F2", font, false, nullptr);
  // Three holds: one by the cache itself and one by each of the two items.
  EXPECT_EQ(cache->GetBaseFontEntry(0).FRefCount, 3);
  EXPECT_NE(first->GetFontID(), second->GetFontID());
  EXPECT_EQ(cache->GetFontByObjectID(12, 0), first);
  EXPECT_EQ(cache->GetFontByID(second->GetFontID()), second);
  // Only subset items are found by their installed font name.
  EXPECT_EQ(cache->GetFontByName(first->GetWinFontName(), {}), nullptr);
  // Gives up only the cache's own hold. The entry goes away when the last item is released, so
  // items stay usable after Clear.
  cache->Clear();
  EXPECT_EQ(cache->GetBaseFontCount(), 1);  // still held by the two items
  first.reset();
  second.reset();
  EXPECT_EQ(cache->GetBaseFontCount(), 0);
}

TEST(FontCache, SubsetItemsByInstalledName) {
  const std::string program = test::ReadFileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
  TPdfFixture fixture;
  // The stream is object 6, so the descriptor becomes 7 and the font 8, as the fixed references
  // below expect.
  const int32_t stream = fixture.AddStream("", program);
  fixture.Add("<< /Type /FontDescriptor /Flags 32 /FontFile2 " + std::to_string(stream) + " 0 R >>");
  fixture.Add("<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Sub /Encoding /WinAnsiEncoding /FontDescriptor 7 0 R >>");
  fixture.SetResources("<< /Font << /F1 8 0 R >> >>");
  TOpenedFixture opened(fixture);
  std::shared_ptr<IFontItem> item = opened.Fonts()->GetItem(0);
  EXPECT_TRUE(item->GetIsSubset());
  // The item is found under its installed name although underline is asked for, so that style does
  // not prevent a match.
  EXPECT_EQ(opened.Manager->GetFontByName(item->GetWinFontName(), {TFontStyle::fsUnderline}), item);
}

TEST(FontCache, DocumentFontReferences) {
  TPdfDocument document;
  TDocumentFontReferenceList list(document.GetPdfObjectManager());
  // Each call hands the caller a reference object of its own, but equal name and style lead to the
  // same font object in the document. A different style, here bold, gets a different object.
  std::unique_ptr<TPdfReference> first = list.GetFontDictRef(u"Helvetica", {});
  std::unique_ptr<TPdfReference> second = list.GetFontDictRef(u"Helvetica", {});
  std::unique_ptr<TPdfReference> bold = list.GetFontDictRef(u"Helvetica", {TFontStyle::fsBold});
  ASSERT_TRUE(first && second && bold);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->GetObjectID(), second->GetObjectID());
  EXPECT_NE(first->GetObjectID(), bold->GetObjectID());
}

TEST(FontManager, ResourcesAndInheritedFonts) {
  TOpenedFixture opened(FixtureWithFonts("/F1 6 0 R /F2 6 0 R", {kHelvetica}));
  std::shared_ptr<IFonts> own = opened.Fonts();
  ASSERT_EQ(own->GetCount(), 2);
  // Two names for one object: two ids on one base font, prepared once.
  EXPECT_NE(own->GetItem(0)->GetFontID(), own->GetItem(1)->GetFontID());
  TPdfDictBaseFont* base = opened.BaseFont(own->GetItem(0));
  EXPECT_EQ(base, opened.BaseFont(own->GetItem(1)));
  EXPECT_TRUE(base->HasInitState(TBasefontInitState::bisInitEncoding));
  // Counts base fonts and not names: two names for object 6 still load a single font.
  EXPECT_EQ(static_cast<TPdfFontManager&>(*opened.Manager).GetLoadedFontCount(), 1);

  TPdfDictionary empty;
  // With no fonts of its own, a dictionary passes on the items of the inherited list themselves,
  // not copies of them.
  std::shared_ptr<IFonts> inherited = opened.Manager->AddFontResource(&empty, own);
  ASSERT_EQ(inherited->GetCount(), 2);
  EXPECT_EQ(inherited->GetItem(0), own->GetItem(0));

  TPdfFixture shadow = FixtureWithFonts("/F1 6 0 R", {"<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"});
  TOpenedFixture other(shadow);
  // The dictionary's own /F1 hides the inherited /F1, while /F2 is taken over from the parent list
  // unchanged. The result has two entries and not three.
  std::shared_ptr<IFonts> result = other.Manager->AddFontResource(other.Resources(), own);
  ASSERT_EQ(result->GetCount(), 2);
  EXPECT_EQ(result->GetItem(0)->GetBasefontname(), u"Courier");
  EXPECT_EQ(result->GetItem(1), own->GetItem(1));
}

// The first font of a name wins; removing it lets the next one of the name be found.
TEST(FontList, LookupByNameFollowsAddAndRemove) {
  TPdfFontList list;
  const std::shared_ptr<IFontItem> first = list.AddFont(u"/F1", nullptr);
  const std::shared_ptr<IFontItem> other = list.AddFont(u"/F2", nullptr);
  const std::shared_ptr<IFontItem> second = list.AddFont(u"/F1", nullptr);
  EXPECT_EQ(list.GetFontByName(u"/F1"), first);
  EXPECT_EQ(list.GetFontByName(u"/f1"), nullptr);
  // Removal is by index. The list F1, F2, F1 becomes F2, F1, so the name lookup has to move on to
  // the remaining /F1 instead of keeping an entry for the removed one.
  list.RemoveFont(0);
  EXPECT_EQ(list.GetFontByName(u"/F1"), second);
  EXPECT_EQ(list.GetFontByName(u"/F2"), other);
  // An index past the end is ignored, and the count stays at 2.
  list.RemoveFont(5);
  EXPECT_EQ(list.GetCount(), 2);
  // Clear has to empty the name lookup along with the list. An existing item can be added again
  // afterwards and is found under the name it already carries.
  list.Clear();
  EXPECT_EQ(list.GetFontByName(u"/F2"), nullptr);
  list.AddFont(first);
  EXPECT_EQ(list.GetFontByName(u"/F1"), first);
}

TEST(FontManager, SubtypesChooseTheClass) {
  const std::string type1 = test::Type1ProgramText("/Encoding StandardEncoding def\n");
  TPdfFixture fixture;
  fixture.Add("<< /Type /Font /BaseFont /Helvetica >>");
  fixture.Add("<< /Type /Font /Subtype /OpenType /BaseFont /Helvetica >>");
  const int32_t program = fixture.AddStream("", type1);
  const int32_t descriptor = fixture.Add("<< /Type /FontDescriptor /FontFile2 " + std::to_string(program) + " 0 R >>");
  const int32_t true_type = fixture.Add("<< /Type /Font /Subtype /TrueType /BaseFont /T /FontDescriptor " +
                                        std::to_string(descriptor) + " 0 R >>");
  fixture.SetResources("<< /Font << /A 6 0 R /B 7 0 R /C " + std::to_string(true_type) + " 0 R /D 5 >> >>");
  TOpenedFixture opened(fixture);
  std::shared_ptr<IFonts> fonts = opened.Fonts();
  // Only /A and /C remain: /A has no subtype and is taken as Type 1, /B has a subtype that is not
  // accepted, and /D is the number 5 and no font at all. /C claims TrueType, but its program is
  // Type 1, and the program decides the class.
  ASSERT_EQ(fonts->GetCount(), 2);
  EXPECT_NE(dynamic_cast<TPdfDictFontType1*>(opened.BaseFont(fonts->GetFontByName(u"/A"))), nullptr);
  EXPECT_NE(dynamic_cast<TPdfDictFontType1*>(opened.BaseFont(fonts->GetFontByName(u"/C"))), nullptr);
  EXPECT_EQ(fonts->GetFontByName(u"/B"), nullptr);
  // The fixture wrote the program under FontFile2. After loading, the descriptor in memory has the
  // key FontFile, which fits the Type 1 program.
  auto* dict = static_cast<TPdfDictionary*>(opened.Document.GetPdfObjectManager()->GetObjectByID(descriptor, 0));
  EXPECT_TRUE(dict->ContainsKey(u"FontFile"));
}

TEST(FontManager, BrokenFontCostsOnlyItself) {
  // The /W array stops after two numbers, where a range still needs its width. Reading it fails
  // and drops /Bad with one error message, and /Good loads as usual.
  TOpenedFixture opened(FixtureWithFonts(
      "/Bad 6 0 R /Good 8 0 R",
      {"<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H /DescendantFonts [7 0 R] >>",
       "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /W [1 2] >>", kHelvetica}));
  std::shared_ptr<IFonts> fonts = opened.Fonts();
  ASSERT_EQ(fonts->GetCount(), 1);
  EXPECT_EQ(fonts->GetItem(0)->GetPsName(), u"/Good");
  ASSERT_EQ(opened.Errors.size(), 1u);
  EXPECT_EQ(opened.Errors[0], u"Error parsing widths array (Type0 font)");
}

TEST(FontManager, ProgressAndCancellation) {
  TPdfFixture fixture = FixtureWithFonts("/F1 6 0 R /F2 6 0 R /F3 6 0 R", {kHelvetica});
  {
    TOpenedFixture opened(fixture);
    std::vector<int32_t> percents;
    auto progress = std::make_shared<TPdfProgressObject>();
    progress->ShowProgress(true);
    progress->SetOnProgressDetail([&](TObject*, int32_t APercent, bool&) { percents.push_back(APercent); });
    // The progress object has to be set before Fonts(), because loading happens inside that call.
    opened.Manager->SetProgress(progress);
    EXPECT_EQ(opened.Fonts()->GetCount(), 3);
    EXPECT_NE(std::find(percents.begin(), percents.end(), 100), percents.end());
  }
  TOpenedFixture opened(fixture);
  auto progress = std::make_shared<TPdfProgressObject>();
  UnicodeString status;
  int32_t checks = 0;
  progress->ShowProgress(true);
  progress->SetOnStatusDetail([&](TObject*, const UnicodeString& AText) { status = AText; });
  // The first check lets the work go on and the second one aborts it. The expected result is an
  // empty list, so the caller gets no partly filled one.
  progress->SetOnCheckAbort([&](TObject*, bool& AAbort) { AAbort = ++checks > 1; });
  opened.Manager->SetProgress(progress);
  EXPECT_EQ(opened.Fonts()->GetCount(), 0);
  EXPECT_EQ(status, u"Schriftenliste wird verarbeitet..");
}

TEST(FontManager, SubsetTagsFontIdsAndMissingFont) {
  TPdfFontManager manager;
  EXPECT_EQ(manager.CreateBaseFontname(u"Arial", false), u"Arial");
  EXPECT_EQ(manager.CreateBaseFontname(u"Arial", true), u"AAAAAA+Arial");
  EXPECT_EQ(manager.CreateBaseFontname(u"Arial", true), u"AAAAAB+Arial");
  // The tags count like a number with the digits A to Z. Two are used above, and these 24 run up
  // to AAAAAZ, so the next one carries into the fifth letter: AAAABA. Names without a subset tag
  // use up no number.
  for (int i = 0; i < 24; ++i) manager.CreateBaseFontname(u"x", true);
  EXPECT_EQ(manager.CreateBaseFontname(u"Arial", true), u"AAAABA+Arial");
  manager.SetClock([](int32_t& AMonth, int32_t& ADay) {
    AMonth = 3;
    ADay = 5;
  });
  // The id is month, day and counter with two digits each: 03, 05 and 12 give 030512, and each
  // call raises the counter by one. The counter is static, so it is set here to make the result
  // independent of earlier tests.
  TPdfFontManager::SetFontIdCounter(12);
  EXPECT_EQ(manager.GetFontIdValue(), u"030512");
  EXPECT_EQ(manager.GetFontIdValue(), u"030513");

  TPdfDocument document;
  std::shared_ptr<IPdfFontManager> documents = PdfFontManagerOf(document.GetPdfFontManager());
  std::shared_ptr<IFontItem> missing = documents->GetMissingFont();
  EXPECT_EQ(documents->GetMissingFont(), missing);
  EXPECT_EQ(missing->GetPsName(), u"MissingFontRes");
  EXPECT_EQ(missing->GetBasefontname(), u"Arial");
}

// Records the order in which a document hands its settings over.
class TRecordingFontManager : public IFontManager {
 public:
  // Holds only the setter names in the order they arrive; the values passed are dropped.
  std::vector<std::string> Calls;
  void SetInstallFonts(bool) override { Calls.push_back("InstallFonts"); }
  void SetInstallPrivate(bool) override { Calls.push_back("InstallPrivate"); }
  void SetFontInstallDirectory(const UnicodeString&) override { Calls.push_back("FontInstallDirectory"); }
  void SetPrivateFontsDirectory(const UnicodeString&) override { Calls.push_back("PrivateFontsDirectory"); }
  void SetExtractSubsets(bool) override { Calls.push_back("ExtractSubsets"); }
  void SetOcrMode(TFontOCRMode) override { Calls.push_back("OcrMode"); }
  void SetFontOCR(std::shared_ptr<IFontOCR>) override { Calls.push_back("FontOCR"); }
  void SetReplaceSubsetFont(bool) override { Calls.push_back("ReplaceSubsetFont"); }
  void SetRenderType3Options(TRenderType3Options) override { Calls.push_back("RenderType3Options"); }
  void SetFontMappingCachePath(const UnicodeString&) override { Calls.push_back("FontMappingCachePath"); }
  void SetFontMapDirectoryName(const UnicodeString&) override { Calls.push_back("FontMapDirectoryName"); }
  void SetOnFontOcrMapping(TFontOCRMappingEvent) override { Calls.push_back("OnFontOcrMapping"); }
  void SetOnFontsChanged(TNotifyEvent) override { Calls.push_back("OnFontsChanged"); }
  void SetOnFontInstallEvent(TFontInstallEvent) override { Calls.push_back("OnFontInstallEvent"); }
  void SetOnInstallFontOcrLanguageEvent(TInstallFontOcrLanguageEvent) override {
    Calls.push_back("OnInstallFontOcrLanguage");
  }
};

TEST(FontManager, DocumentHandsTheConfigurationOverInOrder) {
  auto recording = std::make_shared<TRecordingFontManager>();
  // Has to come before the document is created, so that its font manager is the recorder. The
  // factory returns the same object on each call, which keeps the calls readable after the
  // document is gone.
  RegisterFontManagerFactory([recording] { return recording; });
  {
    TPdfDocument document;
    TFontManagerConfig config;
    config.CheckMsWordUnicodeRanges = true;
    document.SetFontManagerConfig(config);
  }
  // The factory holds for the whole process; without this line, documents of later tests would get
  // the recorder in place of a real font manager.
  RegisterFontManagerFactory([] { return std::make_shared<TPdfFontManager>(); });
  // Compares the whole list, so a missing, repeated or swapped setter fails the test. A setter
  // added to the hand-over needs its place here.
  EXPECT_EQ(recording->Calls, (std::vector<std::string>{
                                  "InstallFonts", "InstallPrivate", "FontInstallDirectory", "PrivateFontsDirectory",
                                  "ExtractSubsets", "OcrMode", "FontOCR", "ReplaceSubsetFont", "RenderType3Options",
                                  "FontMappingCachePath", "FontMapDirectoryName", "OnFontOcrMapping", "OnFontsChanged",
                                  "OnFontInstallEvent", "OnInstallFontOcrLanguage"}));
  EXPECT_EQ(TFontManagerConfig().InstallDirectory, ProcessTempFolder() + u"Fonts/") << "the process's own folder";
}

TEST(ResourceFonts, NamesAndAliases) {
  TOpenedFixture opened(FixtureWithFonts("/F1 6 0 R", {kHelvetica}));
  TPdfFonts* fonts = opened.Resources()->GetFonts();
  TPdfDictBaseFont* font = fonts->FontByName(u"/F1");
  ASSERT_NE(font, nullptr);
  // FontByName accepts the name with or without the slash but does not trim blanks.
  // IndexOfAliasName is more lenient: it passes over the slash, blanks and upper or lower case,
  // and returns -1 for an unknown name.
  EXPECT_EQ(fonts->FontByName(u"F1"), font);
  EXPECT_EQ(fonts->FontByName(u"/ F1 "), nullptr);
  EXPECT_EQ(fonts->IndexOfAliasName(u"/ F1 "), 0);
  EXPECT_EQ(fonts->IndexOfAliasName(u"f1"), 0);
  EXPECT_EQ(fonts->IndexOfAliasName(u"F2"), -1);
  EXPECT_EQ(fonts->AddBuildInFont(u"F9", u"Helvetica"), -1);
  EXPECT_EQ(font->GetBaseFontName(), u"Helvetica");
}

TEST(FontManager, corpus_shared_fonts_load_once) {
  if (test::CorpusDir().empty()) GTEST_SKIP() << "corpus absent";
  const std::filesystem::path file = test::CorpusDir() / "pdfjs" / "test_pdfs_tracemonkey.pdf";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "file absent";
  TPdfDocument document;
  ASSERT_TRUE(document.OpenDocument(UTF8ToString(file.string()), true));
  std::shared_ptr<IPdfFontManager> manager = PdfFontManagerOf(document.GetPdfFontManager());
  // Pairs of object and generation number, so a font used on many pages is entered once. The size
  // of the set is the number of fonts the manager should have loaded.
  std::set<std::pair<int32_t, int32_t>> objects;
  for (int32_t i = 0; i < document.GetPageCount(); ++i) {
    TPdfObjResourceDictionary* resources = document.GetPages()->GetPageAttributes(i)->GetResources();
    if (TPdfDictionary* fonts = resources->LookupDictionary(u"Font"))
      for (const auto& [key, value] : fonts->GetDictionary()) objects.insert({value->GetObjectID(), value->GetGenerationID()});
    manager->AddFontResource(resources);
  }
  // More than ten pages make sure that the manager is asked again and again, so that fonts loaded
  // per page instead of per object would show up as a higher count.
  EXPECT_GT(document.GetPageCount(), 10);
  EXPECT_EQ(static_cast<TPdfFontManager&>(*manager).GetLoadedFontCount(), static_cast<int32_t>(objects.size()));
}

}  // namespace
}  // namespace vl
