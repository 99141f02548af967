// Text recognition: the framework's word handling with an engine of canned words, the language
// table, and Tesseract itself on pages of known words made by LibreOffice, against the source text
// and the tesseract command.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "export/image/CustomImageOcr.h"
#include "export/image/ImageOcr.Tesseract.h"
#include "export/image/ImageOcrPrepare.h"
#include "export/image/TesseractLibrary.h"
#include "export/image/TesseractUtils.h"
#include "export/pipeline/WordCompare.h"
#include "graphic/Graphic.TextList.h"
#include "platform/IncrementalWindowsBitmap.h"
#include "platform/KV_Classes.h"
#include "platform/PdfProgress.h"
#include "raster/Bitmap32ImageConv.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

struct TCanned {
  UnicodeString Text;
  TFloatRect Rect;
  double Size;
};

// An engine that reports the words it was given.
class TCannedOcr : public TCustomImageOcr {
 public:
  explicit TCannedOcr(std::vector<TCanned> AWords) : FWords(std::move(AWords)) { FOCRConfidence = 90; }
  int32_t Runs = 0;

 protected:
  bool DoExecute(TBitmap32&, int32_t, bool&, bool&) override {
    ++Runs;
    // Each word goes through the base class's RecognizedText, so cleaning and sizing are those of
    // the framework while the input is fixed.
    for (const TCanned& w : FWords) RecognizedText(w.Text, w.Rect, {}, w.Size, u"Helvetica");
    FOCRConfidence = 90;
    return true;
  }

 private:
  std::vector<TCanned> FWords;
};

struct TWhite : TBitmap32 {
  TWhite(int32_t W, int32_t H) {
    SetSize(W, H);
    Clear(0xFFFFFFFF);
  }
};

// Runs the canned engine on a page-sized image mapped one to one, the words landing in the list.
void RunCanned(TCannedOcr& AOcr, TPdfTextList& AList) {
  // Image and destination are both 600 × 400, so a word's rectangle keeps its numbers on the way
  // to the list.
  TWhite image(600, 400);
  AOcr.FTextList = &AList;
  bool failed = false;
  EXPECT_TRUE(AOcr.Execute(image, {0, 0, 600, 400}, failed));
}

TEST(ImageOcr, SmallDestinationGivesNothing) {
  TCannedOcr ocr({{u"x", {0, 0, 5, 5}, 10}});
  std::vector<UnicodeString> said;
  ocr.FOnStatus = ocr.FOnError = [&](TObject*, const UnicodeString& AText) { said.push_back(AText); };
  ocr.FBaseProcess = TBaseProcess::bpRender;
  TWhite image(20, 20);
  bool failed = false;
  // A 5 × 5 destination is turned down quietly: Execute returns false, DoExecute isn't reached,
  // and neither a status nor an error is raised.
  EXPECT_FALSE(ocr.Execute(image, {0, 0, 5, 5}, failed));
  EXPECT_EQ(ocr.Runs, 0);
  EXPECT_TRUE(said.empty());
}

TEST(ImageOcr, WordsAreCleanedAndLinesEvenedOut) {
  // Three lines of words, told apart by their top edges at 10, 50 and 100. The dashes U+2013 and
  // U+2014 are to become plain hyphens.
  TCannedOcr ocr({{u"a\u2013b", {10, 10, 60, 22}, 10},
                  {u"mid", {70, 10, 120, 22}, 11},
                  {u"end\u2014", {130, 10, 180, 22}, 11},
                  {u"zero", {10, 50, 60, 62}, 0},
                  {u"big", {10, 100, 60, 114}, 12},
                  {u"bigger", {70, 100, 120, 116}, 14}});
  TPdfTextList list;
  RunCanned(ocr, list);
  ASSERT_EQ(list.GetCount(), 6);
  EXPECT_EQ(list.GetText(0)->FText, u"a-b");
  EXPECT_EQ(list.GetText(2)->FText, u"end-");
  // Sizes 10, 11 and 11 on one line are evened out to half of 10 + 11, less 1, which is 9.5; the
  // mean of the three would lead to 9.67.
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(list.GetText(i)->FFontSize, 9.5) << i;
  EXPECT_DOUBLE_EQ(list.GetText(3)->FFontSize, 10 * 0.5 * 2 - 1);  // size 0 stored as 10
  EXPECT_DOUBLE_EQ(list.GetText(4)->FFontSize, 11);                 // 12 alone
  // 12 and 14 share a line but differ by 2, so they aren't merged, while the step from 10 to 11
  // above is.
  EXPECT_DOUBLE_EQ(list.GetText(5)->FFontSize, 13);                 // 14 starts its own group
}

TEST(ImageOcr, SideRotationTurnsTheText) {
  TCannedOcr ocr({{u"word", {10, 10, 60, 22}, 10}});
  ocr.FSideRotation = 90;
  TPdfTextList list;
  RunCanned(ocr, list);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_DOUBLE_EQ(list.GetText(0)->FTransformParams.GetRotation(), 270);
}

TEST(ImageOcr, TextPositions) {
  using P = TTextPosition;
  // The result depends on the letters' shapes: "one" has neither ascender nor descender, "bat" has
  // ascenders, "gap" has descenders and loses the baseline, and "Typ" has both and gains tpCenter.
  EXPECT_EQ(GetTextPositions(u"one"), (TTextPositions{P::tpCenter, P::tpBaseline}));
  EXPECT_EQ(GetTextPositions(u"bat"), (TTextPositions{P::tpAscent, P::tpBaseline}));
  EXPECT_EQ(GetTextPositions(u"gap"), (TTextPositions{P::tpDescent}));
  EXPECT_EQ(GetTextPositions(u"Typ"), (TTextPositions{P::tpAscent, P::tpDescent, P::tpCenter}));
}

TEST(ImageOcr, ProgressWrapsAfterAHundred) {
  TCannedOcr ocr({});
  for (int i = 1; i <= 100; ++i) {
    ocr.RaiseProgressEvent();
    ASSERT_EQ(ocr.GetOcrProgressPos(), i);
  }
  // Call 101 starts over at 0, not at 1, so the position stays within 0 to 100.
  ocr.RaiseProgressEvent();
  EXPECT_EQ(ocr.GetOcrProgressPos(), 0);
}

TEST(ImageOcr, LanguageTable) {
  // The low ten bits of the Windows locale 0x0403 are 3, the language asked for. With 200 and an
  // unknown locale the result is 9, which the list below names Englisch.
  EXPECT_EQ(TTesseract3Utils::GetSysLanguage(3, 0x0403), 3);
  EXPECT_EQ(TTesseract3Utils::GetSysLanguage(200, 0x5555), 9);
  // An unknown code falls back to the English data but gets no locale, just dashes.
  EXPECT_EQ(TTesseract3Utils::LanguageCodeToStr(500), u"eng");
  EXPECT_EQ(TTesseract3Utils::LanguageCodeToLocale(500), u"--");
  EXPECT_EQ(TTesseract3Utils::Languages().size(), 70u);
  const auto languages = TTesseract3Utils::GetAvailableLanguages();
  ASSERT_EQ(languages.size(), 43u);
  EXPECT_EQ(languages.front(), (std::pair<UnicodeString, int32_t>{u"Englisch", 9}));
  EXPECT_EQ(languages.back(), (std::pair<UnicodeString, int32_t>{u"Tscherokesisch", 98}));
  for (const auto& [name, id] : languages) EXPECT_NE(name, u"Hebräisch");
  // Kroatisch shares Serbian's id, whose row comes first.
  const auto croatian = std::find_if(languages.begin(), languages.end(), [](const auto& l) { return l.first == u"Kroatisch"; });
  ASSERT_NE(croatian, languages.end());
  EXPECT_EQ(TTesseract3Utils::LanguageCodeToStr(croatian->second), u"srp");
  EXPECT_FALSE(TTesseract3Utils::IsLanguageInstalled(100));  // "ban": no Debian data
}

TEST(ImageOcr, RecognitionResults) {
  TImageOcrTesseract3 ocr;
  std::vector<UnicodeString> said;
  ocr.FOnStatus = [&](TObject*, const UnicodeString& AText) { said.push_back(AText); };
  TOcrResult blank;
  blank.Text = "  \n \r\n";
  EXPECT_FALSE(ocr.ProcessResult(blank));
  EXPECT_EQ(said.back(), u"Texterkennung fehlgeschlagen: Es wurde kein Text erkannt");
  // A blank word is skipped; italic alone gives no style.
  TOcrResult words;
  words.Text = "<div>text</div>";
  words.Confidence = 80;
  // With the blank word dropped, "slanted" moves to index 0 and "heavy" to 1, which the checks
  // below rely on. The two flags are bold and then italic.
  words.Words = {{u" ", {0, 0, 5, 5}, false, false, 10}, {u"slanted", {10, 10, 60, 22}, false, true, 11},
                 {u"heavy", {70, 10, 120, 22}, true, false, 11}};
  TPdfTextList list;
  ocr.FTextList = &list;
  ASSERT_TRUE(ocr.ProcessResult(words));
  ASSERT_EQ(ocr.GetTextInfos().size(), 2u);
  EXPECT_TRUE(ocr.GetTextInfos()[0].FontStyles.Empty());
  EXPECT_TRUE(ocr.GetTextInfos()[1].FontStyles.Contains(TFontStyle::fsBold));
}

TEST(ImageOcr, MissingLanguageAndLibrary) {
  const fs::path tessdata = test::ScratchDir("tessdata_english_only");
  // Copied before TESSDATA_PREFIX is set, while the lookup path can't yet point to the new
  // directory. The path is joined by plain concatenation, so it must end in a separator.
  fs::copy_file(StringToUTF8(TTesseract3Utils::GetDataLookupPath()) + "eng.traineddata", tessdata / "eng.traineddata",
                fs::copy_options::overwrite_existing);
  // From here on Tesseract's data directory holds English alone, so German, 7, is missing even on
  // a machine that has it.
  setenv("TESSDATA_PREFIX", tessdata.c_str(), 1);
  TImageOcrTesseract3 ocr;
  ocr.FLanguage = 7;
  std::vector<UnicodeString> said;
  ocr.FOnStatus = [&](TObject*, const UnicodeString& AText) { said.push_back(AText); };
  bool failed = false;
  EXPECT_FALSE(ocr.CheckOcrLanguageInstalled(failed));
  EXPECT_TRUE(failed);
  EXPECT_EQ(said.back(), u"OCR-Sprachpaket \"Deutsch\" konnte nicht geladen werden.");
  EXPECT_FALSE(fs::exists(tessdata / "deu.traineddata"));  // nothing downloaded
  unsetenv("TESSDATA_PREFIX");
  EXPECT_TRUE(TTesseract3Utils::IsTesseract3Installed());
  SetTesseractLibName("libtesseract-hidden-for-the-test.so.5");
  // The answer follows the name in both directions, so one failed load isn't remembered.
  EXPECT_FALSE(TTesseract3Utils::IsTesseract3Installed());
  SetTesseractLibName("libtesseract.so.5");
  EXPECT_TRUE(TTesseract3Utils::IsTesseract3Installed());
}

// Pages of known 12-point words, rendered at 300 dpi in grey.
struct TOcrPage {
  std::vector<std::string> Words;
  fs::path Png;
};

std::string Paragraphs(const std::vector<std::string>& AParagraphs) {
  std::string body;
  // The text goes into the XML as it stands, so a paragraph must not contain & or <.
  for (const std::string& p : AParagraphs) body += "<text:p text:style-name=\"P1\">" + p + "</text:p>\n";
  return test::FodtDocument(body, "0.3cm",
                            "<style:style style:name=\"P1\" style:family=\"paragraph\">"
                            "<style:text-properties fo:font-size=\"12pt\"/></style:style>");
}

TOcrPage MakePage(const std::string& AName, const std::vector<std::string>& AParagraphs) {
  TOcrPage page;
  for (const std::string& p : AParagraphs)
    for (const std::string& w : test::Words(p)) page.Words.push_back(w);
  const fs::path pdf = test::LibreOfficePdf(Paragraphs(AParagraphs));
  const fs::path dir = test::ScratchDir("ocr_pages");
  // -singlefile writes the first page alone and leaves the page number off the name, which makes
  // the file exactly AName.png. At 300 dpi a letter page is 2550 × 3300 pixels.
  test::RunProgram({"pdftoppm", "-r", "300", "-gray", "-png", "-singlefile", pdf.string(), (dir / AName).string()});
  page.Png = dir / (AName + ".png");
  return page;
}

const std::vector<std::string> kEnglish = {
    "The quick brown fox jumps over the lazy dog while seven bright stars watch the quiet valley below.",
    "Every morning the baker opens his small shop and sells fresh bread to the people of the town.",
    "Reading a good book on a rainy afternoon is one of the simple pleasures that many people enjoy.",
    "Engineers measure the strength of bridges before trains and heavy trucks are allowed to cross them."};
const std::vector<std::string> kGerman = {
    "Die Straße führt über die Brücke zum großen Marktplatz, wo fröhliche Kinder spielen.",
    "Im Frühling blühen die Bäume, und die Vögel singen schon früh am Morgen ihre Lieder.",
    "Müller und Schäfer öffnen täglich das Geschäft und grüßen freundlich alle Kunden."};

// One edit is a word added, dropped or replaced, so 2 edits on 40 source words give 0.95. ASource
// must not be empty, and more edits than words make the result negative.
double Similarity(const std::vector<std::string>& ASource, const std::vector<std::string>& AFound) {
  return 1.0 - double(test::WordEditDistance(ASource, AFound)) / double(ASource.size());
}

std::vector<std::string> ListWords(TPdfTextList& AList) {
  std::vector<std::string> words;
  for (int32_t i = 0; i < AList.GetCount(); ++i) words.push_back(StringToUTF8(AList.GetText(i)->FText));
  return words;
}

class TesseractPages : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so machines without the programs report
    // skipped, not failed.
    if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    if (!TTesseract3Utils::IsTesseract3Installed()) GTEST_SKIP() << "Tesseract is not installed";
  }

  // Recognises the page image as a letter page of 612 × 792 points.
  std::vector<std::string> Recognise(TBitmap32& AImage, int32_t ALanguage, TPdfTextList& AList, bool& AResult) {
    TImageOcrTesseract3 ocr;
    ocr.FLanguage = ALanguage;
    ocr.FTextList = &AList;
    bool failed = false;
    // The destination is in points, so a 300 dpi image is scaled by 72 / 300: 2550 pixels become
    // 612. failed must stay false and is checked here for each caller; the result itself goes back
    // through AResult.
    AResult = ocr.Execute(AImage, {0, 0, 612, 792}, failed);
    EXPECT_FALSE(failed);
    return ListWords(AList);
  }

  // The tesseract command on the same prepared 1-bit bitmap.
  std::vector<std::string> CommandWords(TBitmap32& AImage, const char* ALanguage) {
    TBitmap32 prepared;
    TBitmap32ImageOcrPrepare prepare;
    prepare.Prepare(AImage, prepared, 300, 300);
    const fs::path bmp = test::ScratchDir("ocr_command") / (std::string(ALanguage) + ".bmp");
    {
      // The inner block closes the file before the command opens it.
      TFileStream stream(UTF8ToString(bmp.string()), TFileMode::fmCreate);
      TIncrementalWindowsBitmap writer;
      writer.InitializeWrite(&stream, prepared.GetWidth(), prepared.GetHeight(), 1,
                             TIncrementalWindowsBitmapRowOrder::roBottomUp);
      // Rows go out from the last to the first, as the bottom-up order announced to
      // InitializeWrite needs.
      for (int32_t y = prepared.GetHeight() - 1; y >= 0; --y) writer.Write(prepared.GetScanLine(y), prepared.GetWidth());
      EXPECT_TRUE(writer.FinalizeWrite());
    }
    return test::Words(test::RunProgram({"tesseract", bmp.string(), "stdout", "-l", ALanguage, "--dpi", "300"}).Output);
  }
};

TEST_F(TesseractPages, KnownWordsInEnglishAndGerman) {
  const struct {
    const char* Name;
    const std::vector<std::string>* Paragraphs;
    int32_t Language;
    const char* Code;
  } cases[] = {{"english", &kEnglish, 9, "eng"}, {"german", &kGerman, 7, "deu"}};
  // Summed over both languages, so the bound at the end applies to the pages together, unlike the
  // 0.95 against the source text, which each page has to reach.
  size_t agreeing = 0, total = 0;
  for (const auto& c : cases) {
    const TOcrPage page = MakePage(c.Name, *c.Paragraphs);
    TBitmap32 image;
    ASSERT_TRUE(TBitmap32ImageConv().LoadFromFile(UTF8ToString(page.Png.string()), image));
    TPdfTextList list;
    bool recognised = false;
    const std::vector<std::string> found = Recognise(image, c.Language, list, recognised);
    EXPECT_TRUE(recognised);
    EXPECT_GE(Similarity(page.Words, found), 0.95) << c.Name;
    const std::vector<std::string> command = CommandWords(image, c.Code);
    total += command.size();
    // The distance can exceed the number of words in command; min caps it, as the unsigned
    // subtraction would wrap otherwise. With 3 words and a distance of 5 the page adds 0.
    agreeing += command.size() - std::min(command.size(), test::WordEditDistance(command, found));
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      // Right and Bottom are added to Left and Top, so they hold the width and height here, and
      // the sums are the far edges in points.
      const TBounds& b = list.GetText(i)->FBounds;
      EXPECT_TRUE(b.Left >= 0 && b.Top >= 0 && b.Left + b.Right <= 612 && b.Top + b.Bottom <= 792) << i;
    }
  }
  std::printf("words: %zu of %zu agree\n", agreeing, total);
  EXPECT_GE(double(agreeing), 0.95 * double(total));
}

TEST_F(TesseractPages, SkewedPageIsDeskewed) {
  const TOcrPage page = MakePage("english", kEnglish);
  const fs::path skewed = page.Png.parent_path() / "english-skewed.png";
  // Rotating enlarges the canvas; -extent with centre gravity cuts it back to 2550 × 3300, the
  // size that fits the 612 × 792 destination at 300 dpi. White fills the corners the turn exposes.
  test::RunProgram({"/usr/bin/convert", page.Png.string(), "-background", "white", "-rotate", "3", "-gravity", "center",
                    "-extent", "2550x3300", skewed.string()});
  TBitmap32 image;
  ASSERT_TRUE(TBitmap32ImageConv().LoadFromFile(UTF8ToString(skewed.string()), image));
  TPdfTextList list;
  bool recognised = false;
  EXPECT_GE(Similarity(page.Words, Recognise(image, 9, list, recognised)), 0.95);
}

// Two seconds, the bound a stopped export keeps, also on a small machine busy with other tests.
TEST_F(TesseractPages, CancelEndsWithinTwoSeconds) {
  const TOcrPage page = MakePage("english", kEnglish);
  TBitmap32 image;
  ASSERT_TRUE(TBitmap32ImageConv().LoadFromFile(UTF8ToString(page.Png.string()), image));
  TImageOcrTesseract3 ocr;
  ocr.FLanguage = 9;
  using TClock = std::chrono::steady_clock;
  // The epoch value stands for not cancelled; the ASSERT after Execute uses it to catch a run that
  // ended before a second progress call, for which the measured time would mean nothing.
  TClock::time_point cancelled{};
  int calls = 0;
  // The second progress call comes from the poller, once recognition runs.
  ocr.FOnProgress = [&](TObject*, int32_t, bool& Abort) {
    // Equality, so the clock is taken once and later progress calls can't move it forward and hide
    // a slow stop.
    if (++calls == 2) {
      cancelled = TClock::now();
      Abort = true;
    }
  };
  TPdfTextList list;
  ocr.FTextList = &list;
  bool failed = false;
  EXPECT_FALSE(ocr.Execute(image, {0, 0, 612, 792}, failed));
  ASSERT_NE(cancelled, TClock::time_point{});
  EXPECT_LT(std::chrono::duration<double>(TClock::now() - cancelled).count(), 2.0);
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
}  // namespace vl
