// The HTML device on regions and documents the tests build: file names, the page frame, texts and
// runs, tables, link targets and the navigation files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "graphic/GraphicTestSupport.h"
#include "analysis/Graphic.Page.h"
#include "export/html/HTMLOutputDevice.h"
#include "export/pipeline/TextPdfs.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.TextRuns.h"
#include "graphic/TableRegion.h"
#include "graphic/TextRegions.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/interactive/PDF.Actions.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Feeds hand-built regions, text runs, tables, actions and annotations to the HTML device and
// compares the markup that comes out. A fixture configures the device and begins the document; its
// Page method then runs a whole page and reads the file from disk. Most other checks call
// DoBeginPage and one write method, then read the page content from memory. DoBeginPage starts
// that content afresh, so one device can serve several checks in turn. At scale 1 the points of
// the regions come out as the same number of pixels, which is why the expected styles repeat the
// coordinates used here.
TPdfText* HtmlText(const std::u16string& AText, double AAngle = 0, double AOpacity = 1) {
  auto* text = new TPdfText();
  text->FText = AText;
  text->FBounds = {10, 20, 50, 12};
  text->FBaseLine = {10, 30};
  text->FFontSize = 12;
  text->FFontInfo.FWinFontname = UnicodeString(u"Arial");
  text->FFontInfo.FAngle = AAngle;
  text->FFontInfo.FFillOpacity = AOpacity;
  return text;
}

// A device writing into a scratch folder, on an A4 page at 72 dpi, for the document at APdf when given.
class HtmlDeviceFixture {
 public:
  explicit HtmlDeviceFixture(const std::string& AName, THTMLStandard AStandard = THTMLStandard::dtHTML401,
                             const std::string& APdf = {})
      : Out(test::ScratchDir("html_device_" + AName)) {
    // Without a PDF the device has no document. Checks of layout and markup do without one; page
    // links and the PDF outline are tested with one.
    if (!APdf.empty()) {
      const fs::path file = Out / "doc.pdf";
      // The temporary stream closes at the end of this statement, so the whole PDF is on disk
      // before OpenDocument reads it.
      std::ofstream(file, std::ios::binary) << APdf;
      EXPECT_TRUE(Document.OpenDocument(UTF8ToString(file.string()), true));
      Device.SetDocument(&Document);
    }
    Device.SetHTMLStandard(AStandard);
    Device.SetScale(1);
    // The blank is deliberate: it becomes an underscore, so the files written start with
    // "Report_2".
    Device.SetOriginalFileName(u"Report 2.pdf");
    Device.SetOutputDirectory(UTF8ToString(Out.string()));
    // The callback captures this, so a fixture must stay where it was built and must not be copied
    // or moved.
    Device.SetOnProcessedFile([this](TObject*, const UnicodeString& AFile, const TStringVector&) {
      Processed.push_back(StringToUTF8(AFile));
    });
    Device.GetPage().InitPage({0, 0, 595, 842}, {0, 0, 595, 842}, false, 0, 1, 1);
    Device.DoBeginDocument();
  }

  // Writes one page of the regions, which the caller keeps, and gives the page file's text.
  std::string Page(int32_t APageNo, const std::vector<TCustomGraphicRegion*>& ARegions) {
    // The device's page index counts from 0, page numbers and file names from 1. The index is set
    // before the page begins, as links to the next or previous page are worked out from it.
    Device.SetPageIndex(APageNo - 1);
    Device.DoBeginPage(APageNo);
    for (TCustomGraphicRegion* region : ARegions) Device.DoWriteRegion(*region);
    Device.DoEndPage(APageNo);
    // The ending is fixed to .html. XHTML pages are written as .xhtml, so the text returned here
    // is of use for the HTML standards.
    return test::ReadFileBytes(Out / ("Report_2_Page_" + std::to_string(APageNo) + ".html"));
  }

  fs::path Out;
  // Declared before Device, which gets a pointer to it: members are destroyed in reverse order, so
  // the device goes first.
  TPdfDocument Document;
  THTMLOutputDevice Device;
  std::vector<std::string> Processed;
};

TEST(HTMLDevice, PageFrameAndFileNames) {
  HtmlDeviceFixture html("frame");
  EXPECT_EQ(html.Device.GetFilename(), u"Report_2");
  // The whole stem stays, so that names differing after the first full stop write apart.
  const std::pair<UnicodeString, UnicodeString> stems[] = {{u"/in/Report 2.final.pdf", u"Report_2.final"},
                                                           {u"report.2023.pdf", u"report.2023"},
                                                           {u"report", u"report"},
                                                           {u".hidden.pdf", u"_hidden"}};
  // The folder and the last extension are dropped, further full stops stay, and a leading one
  // turns into an underscore.
  for (const auto& [input, stem] : stems) EXPECT_EQ(THTMLOutputDevice::BaseFileName(input), stem);
  const std::string page = html.Page(1, {});
  // The clip gives top, right, bottom and left: from 1 to 843 it spans the full 842 pixels of the
  // page, moved down by one.
  EXPECT_NE(page.find("<body style=\"width:595px;height:842px;margin:0px;border:1px solid;\">\r\n<div "
                      "style=\"position:absolute;top:0px;left:0px;width:595px;height:842px;clip:rect(1px, 595px, "
                      "843px, 0px)\">\r\n</div>\r\n</body>\r\n</html>"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("background-image"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(page.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n<head>", 0), 0u);

  HtmlDeviceFixture html5("frame5", THTMLStandard::dtHTML5);
  const std::string canvas = html5.Page(1, {});
  // The canvas is one pixel larger than the page each way: 595 + 1 by 842 + 1.
  EXPECT_NE(canvas.find("<canvas id=\"pdf\" width=\"596\" height=\"843\"></canvas>"), std::string::npos);
  EXPECT_NE(canvas.find(" onload=\"drawPDF();\">"), std::string::npos);
}

TEST(HTMLDevice, TextRotationAndOpacity) {
  HtmlDeviceFixture html("texts");
  TCustomGraphicRegion region;
  // The region deletes its texts when it goes, which HtmlText's plain pointers need.
  region.FFreeObjects = true;
  // PDF angles turn counterclockwise and CSS angles clockwise, so 90 becomes 360 - 90 = 270. The
  // 10 pixel strut is the depth of the baseline in the box, 30 - 20.
  region.Add(HtmlText(u"Turned", 90));
  // 360 - 359.6 leaves 0.4 degrees, which rounds to no turn at all. Neither rotate(0deg) nor
  // rotate(360deg) may then be written.
  region.Add(HtmlText(u"Almost", 359.6));
  region.Add(HtmlText(u"Half", 0, 0.5));
  html.Device.DoBeginPage(1);
  html.Device.WriteElements(region);
  const std::string body = html.Device.GetPageContent();
  // The box turns about its top left corner, above the baseline's start: the baseline stands as deep in it.
  EXPECT_NE(body.find("font-size:0;line-height:0;-moz-transform: rotate(270deg);-moz-transform-origin:top left;"
                      "-webkit-transform: rotate(270deg);-webkit-transform-origin:top left;"
                      "-ms-transform: rotate(270deg);-ms-transform-origin:top left;\">\r\n"
                      "<span style=\"display:inline-block;height:10px\"></span><span"),
            std::string::npos)
      << body;
  EXPECT_EQ(body.find("rotate(0deg)"), std::string::npos);
  EXPECT_EQ(body.find("rotate(360deg)"), std::string::npos);
  EXPECT_NE(body.find("opacity:0.50;filter:alpha(opacity=50);"), std::string::npos);
  EXPECT_NE(body.find("top:20px;left:10px;width:50px;height:12px;"), std::string::npos);
}

// A turned word set in two fonts is two texts, the second starting where the first ends along their
// baseline: one box holds both, so that the word reads whole; a text further along has a box of its own.
TEST(HTMLDevice, TurnedTextsThatGoOnShareABox) {
  HtmlDeviceFixture html("turned");
  TPdfTextBlockRegion block;
  block.FFreeObjects = true;
  // At 90 degrees the text runs up the page, so a following text has a smaller top. The width is
  // the length along the baseline, not the extent across the page.
  const auto turned = [&](const std::u16string& AText, double ATop, double AWidth) {
    TPdfText* text = HtmlText(AText, 90);
    text->FBounds = {10, ATop, AWidth, 12};
    text->FBaseLine = {20, ATop};
    block.Add(text);
  };
  // "h" starts at 200 and ends 7 further up at 193, half a point from the start of "abibi" at
  // 193.5. That one ends at 163.5, far from "apart" at 100.
  turned(u"h", 200, 7);
  turned(u"abibi", 193.5, 30);
  turned(u"apart", 100, 20);
  const std::string page = html.Page(1, {&block});
  const size_t h = page.find(">h<"), abibi = page.find(">abibi<"), apart = page.find(">apart<");
  ASSERT_NE(abibi, std::string::npos) << page;
  // The next box found after either text is the same one, so no box starts between them. It must
  // also start before "apart", which puts that text into a box of its own.
  EXPECT_EQ(page.find("<div", h), page.find("<div", abibi)) << page;
  EXPECT_LT(page.find("<div", abibi), apart) << page;
  // The shared box is as long as both texts together: 7 + 30.
  EXPECT_NE(page.find("width:37px"), std::string::npos) << page;
}

// First and last character are both included, so "Hello" is 0 to 4. A word-spacing run carries its
// gap in the character spacing, and the 3 set here comes out as "word-spacing:3px". The render
// modes are those of PDF: 0 fills, 1 strokes, 2 does both, 3 shows nothing.
std::unique_ptr<TPdfTextRunProperties> MakeRun(int32_t AFirst, int32_t ALast, bool AWordSpacing, float AScaling = 1,
                                           int32_t ARenderMode = 0) {
  auto run = std::make_unique<TPdfTextRunProperties>();
  run->FFirstChar = AFirst;
  run->FLastChar = ALast;
  run->FIsWordSpacing = AWordSpacing;
  run->FCharacterSpacing = AWordSpacing ? 3 : 0;
  run->FHorizScaling = AScaling;
  run->FRenderMode = ARenderMode;
  return run;
}

// The body that the runs of the text make on a page of their own.
std::string WrittenRuns(HtmlDeviceFixture& AHtml, const TPdfTextRunPropertiesList& ARuns, const std::u16string& AText) {
  AHtml.Device.DoBeginPage(1);
  AHtml.Device.WriteTextrunsFixed(ARuns, AText);
  return AHtml.Device.GetPageContent();
}

TEST(HTMLDevice, RunsNestInTheFirstSpan) {
  HtmlDeviceFixture html("runs");
  TPdfTextRunPropertiesList runs;
  // The range is given twice, to the list and to the run itself, and both must agree.
  runs.AddRunProperties(0, 4, MakeRun(0, 4, false));
  runs.AddRunProperties(5, 5, MakeRun(5, 5, true));
  runs.AddRunProperties(6, 10, MakeRun(6, 10, false));
  html.Device.DoBeginPage(1);
  html.Device.WriteTextrunsFixed(runs, u"Hello World");
  // The first span stays open to the end and holds the later ones, hence the two closing tags
  // after "World".
  EXPECT_EQ(html.Device.GetPageContent(),
            "<span class=\"ft0\" style=\"letter-spacing:0px;\">Hello<span class=\"ft0\" style=\"word-spacing:3px;\"> "
            "</span><span class=\"ft0\" style=\"letter-spacing:0px;\">World</span></span>");

  // Invisible runs, which reach the device only when asked for, are written transparent.
  TPdfTextRunPropertiesList invisible;
  invisible.AddRunProperties(0, 4, MakeRun(0, 4, false, 1, 3));
  invisible.AddRunProperties(5, 5, MakeRun(5, 5, true, 1, 3));
  invisible.AddRunProperties(6, 10, MakeRun(6, 10, false, 1, 3));
  html.Device.DoBeginPage(1);
  html.Device.WriteTextrunsFixed(invisible, u"Hello World");
  EXPECT_EQ(html.Device.GetPageContent(),
            "<span class=\"ft0\" style=\"letter-spacing:0px;color:transparent;\">Hello<span class=\"ft0\" "
            "style=\"word-spacing:3px;color:transparent;\"> </span><span class=\"ft0\" "
            "style=\"letter-spacing:0px;color:transparent;\">World</span></span>");
  // A text only stroked lies transparent over its outline in the page's background; filled and stroked, it is
  // filled over it.
  TPdfTextRunPropertiesList stroked;
  // Mode 2 fills and strokes, so it is written like ordinary text. Mode 1 only strokes and gets
  // the transparent colour.
  stroked.AddRunProperties(0, 4, MakeRun(0, 4, false, 1, 2));
  stroked.AddRunProperties(5, 5, MakeRun(5, 5, false, 1, 1));
  EXPECT_EQ(WrittenRuns(html, stroked, u"Hello!"),
            "<span class=\"ft0\" style=\"letter-spacing:0px;\">Hello<span class=\"ft0\" "
            "style=\"letter-spacing:0px;color:transparent;\">!</span></span>");
  // HTML 5 has no background: the reader strokes the outline, a zero width as the thinnest line, in the text's
  // colour where the outline has none.
  HtmlDeviceFixture html5("runs5", THTMLStandard::dtHTML5);
  // The zero width comes out as 0.50px. The colour holds red in its lowest byte, so 0x0000FF is
  // written as #FF0000.
  auto unfilled = MakeRun(0, 4, false, 1, 1);
  unfilled->FOutlineColor.RGB = 0x0000FF;
  unfilled->FOutlineWidth = 0;
  TPdfTextRunPropertiesList outlined;
  outlined.AddRunProperties(0, 4, std::move(unfilled));
  // This run keeps the default outline, so its stroke is written without a colour. Being filled as
  // well, it gets no transparent fill.
  outlined.AddRunProperties(5, 5, MakeRun(5, 5, false, 1, 2));
  EXPECT_EQ(WrittenRuns(html5, outlined, u"Hello!"),
            "<span class=\"ft0\" style=\"letter-spacing:0px;-webkit-text-fill-color:transparent;"
            "-webkit-text-stroke:0.50px #FF0000;\">Hello<span class=\"ft0\" "
            "style=\"letter-spacing:0px;-webkit-text-stroke:1px;\">!</span></span>");
  // Filled and thinly stroked, as fake bold is drawn, the run asks for the bold weight in a span of its own.
  TPdfTextRunPropertiesList fakeBold;
  fakeBold.AddRunProperties(0, 4, MakeRun(0, 4, false));
  // The width makes the difference: mode 2 with the default outline width gave no weight above,
  // while 0.2 counts as thin and gives 700. The run takes the blank with it, so " 100" is one
  // piece.
  auto thin = MakeRun(5, 8, false, 1, 2);
  thin->FOutlineWidth = 0.2f;
  fakeBold.AddRunProperties(5, 8, std::move(thin));
  html.Device.DoBeginPage(1);
  html.Device.WriteTextrunsFixed(fakeBold, u"Total 100");
  EXPECT_EQ(html.Device.GetPageContent(),
            "<span class=\"ft0\" style=\"letter-spacing:0px;\">Total<span class=\"ft0\" "
            "style=\"letter-spacing:0px;font-weight:700;\"> 100</span></span>");

  // A gap run between two items that touch shifts the second one instead of writing a blank.
  html.Device.DoBeginPage(1);
  // With {1} the gap run at index 1 becomes an empty span with a 3 pixel margin. The distance is
  // kept, but the text copied from the page has no blank inside the word.
  html.Device.WriteTextrunsFixed(runs, u"Hello World", {1});
  EXPECT_EQ(html.Device.GetPageContent(),
            "<span class=\"ft0\" style=\"letter-spacing:0px;\">Hello<span style=\"margin-left:3px;\"></span>"
            "<span class=\"ft0\" style=\"letter-spacing:0px;\">World</span></span>");
}

TEST(HTMLDevice, LettersPlacedOneByOneShareASpan) {
  HtmlDeviceFixture html("letters");
  TPdfTextRunPropertiesList runs;
  // Unlike MakeRun, which leaves letter runs at spacing 0, this gives each run the spacing asked
  // for.
  const auto add = [&runs](int32_t AFirst, int32_t ALast, float ASpacing) {
    auto run = MakeRun(AFirst, ALast, false);
    run->FCharacterSpacing = ASpacing;
    runs.AddRunProperties(AFirst, ALast, std::move(run));
  };
  // Letters a tenth of a pixel apart join their span; "aus", 0.6 pixels off in all, starts its own.
  add(0, 0, 0);
  add(1, 1, 0.1f);
  add(2, 2, 0.1f);
  // One letter at 0.2 stays 0.2 pixels off and joins "Wor". The same spacing over the three
  // letters of "aus" adds up to 0.6, so the total counts and not the spacing of a single letter.
  add(3, 3, 0.2f);
  // The blank is a word-spacing run and takes a span of its own, so "H" after it starts a new one
  // even at spacing 0.
  runs.AddRunProperties(4, 4, MakeRun(4, 4, true));
  add(5, 5, 0);
  add(6, 8, 0.2f);
  html.Device.DoBeginPage(1);
  html.Device.WriteTextrunsFixed(runs, u"Wort Haus");
  EXPECT_EQ(html.Device.GetPageContent(),
            "<span class=\"ft0\" style=\"letter-spacing:0px;\">Wort<span class=\"ft0\" style=\"word-spacing:3px;\"> "
            "</span><span class=\"ft0\" style=\"letter-spacing:0px;\">H</span><span class=\"ft0\" "
            "style=\"letter-spacing:0.20px;\">aus</span></span>");
}

TEST(HTMLDevice, GapsWiderThanTwoEmsPartALine) {
  HtmlDeviceFixture html("pieces");
  TPdfTextLineRegion line;
  line.FFreeObjects = true;
  // Gaps of 2 and 88 points after words 50 points wide, in 12 point type.
  const std::pair<const char16_t*, double> words[] = {{u"one", 10}, {u"two", 62}, {u"three", 200}};
  for (const auto& word : words) {
    TPdfText* text = HtmlText(word.first);
    // The left edge alone changes and the width stays 50: the words cover 10 to 60, 62 to 112 and
    // 200 to 250. Two ems are 24 points here, so the gap of 2 stays within a box and the gap of 88
    // parts the line.
    text->FBounds.Left = word.second;
    line.Add(text);
  }
  html.Device.DoBeginPage(1);
  html.Device.WriteTextLineFixed(line);
  const std::string body = html.Device.GetPageContent();
  // Starting at 1 skips the box that opens the content at position 0. A second box must follow and
  // no third.
  const size_t second = body.find("<div", 1);
  ASSERT_NE(second, std::string::npos) << body;
  EXPECT_EQ(body.find("<div", second + 1), std::string::npos) << body;
  EXPECT_NE(body.find("two"), std::string::npos);
  // "two" stands before the second box and so shares the first with "one".
  EXPECT_LT(body.find("two"), second) << body;
  EXPECT_NE(body.find("left:200px;", second), std::string::npos) << body;
}

// A blank between words spans the gap with the reader's space, also for a font that has no space of its
// own, as most that TeX embeds: a space counted as nothing added the reader's space to every gap.
TEST(HTMLDevice, ABlankTakesTheReadersSpaceWhereTheFontHasNone) {
  // Indexed by the flag: 1 holds the text of the font with its own space, 0 that of the font
  // without.
  std::string written[2];
  for (const bool ownSpace : {true, false}) {
    auto font = std::make_shared<test::TTestFontItem>();
    // The space width is a fraction of the font size: 0.278 at size 10 makes 2.78 pixels. The gap
    // is 3, so 0.22 is left for the word spacing.
    font->SpaceWidth = ownSpace ? 0.278 : 0;  // Arial's, which the reader's Liberation Sans shares
    TPdfTextRunPropertiesList runs;
    for (const auto& [first, last, blank] : {std::tuple{0, 4, false}, {5, 5, true}, {6, 10, false}}) {
      auto run = MakeRun(first, last, blank);
      run->FFontItem = font;
      run->FFontsize = 10;
      runs.AddRunProperties(first, last, std::move(run));
    }
    HtmlDeviceFixture html("blank");
    html.Device.DoBeginPage(1);
    html.Device.WriteTextrunsFixed(runs, u"Hello World");
    written[ownSpace] = html.Device.GetPageContent();
  }
  EXPECT_NE(written[1].find("word-spacing:0.22px;"), std::string::npos) << written[1];
  // Both fonts must give the same markup, as the space shown is the reader's in either case.
  EXPECT_EQ(written[0], written[1]);
}

// A font whose codes are glyph numbers, not characters: the code 0xE000 + c stands for the character c.
class TGlyphCodeFont : public test::TTestFontItem {
 public:
  explicit TGlyphCodeFont(UnicodeString AFile) : File(std::move(AFile)) {}
  // The way back from code to character: 0xE050 gives 0x50, the letter P. The codes lie in
  // Unicode's private use area, so one that slips through unmapped cannot be mistaken for the
  // expected text.
  UnicodeString MappedCodeStringToUnicodeString(const UnicodeString& ACodes, TCmapToUnicodeMapOptions) override {
    UnicodeString text;
    for (char16_t code : ACodes) text += static_cast<char16_t>(code - 0xE000);
    return text;
  }
  // The name is chosen by the test, as the kind of font file must make no difference to the
  // characters shown.
  UnicodeString GetFontfilename() override { return File; }
  UnicodeString File;
};

// The inverse of the mapping in TGlyphCodeFont; both must use the same offset.
UnicodeString GlyphCodes(std::u16string_view AText) {
  UnicodeString codes;
  for (char16_t c : AText) codes += static_cast<char16_t>(c + 0xE000);
  return codes;
}

TEST(HTMLDevice, TextsShowTheCharactersOfTheirCodes) {
  // "Page" and a Hebrew word whose glyphs the PDF draws left to right; the page reads "Page שלום", the word
  // closed by a left-to-right mark. An embedded program is made a web font under these characters, so the
  // page shows them also then.
  const std::u16string latin = u"Page", hebrewDrawn = u"\u05DD\u05D5\u05DC\u05E9";
  // The Hebrew bytes are the UTF-8 of the drawn letters in reverse, which is their reading order,
  // followed by the left-to-right mark U+200E. The span isolates the word so that it does not
  // reorder its neighbours.
  const std::string characters[] = {
      "letter-spacing:0px;\">Page<span",
      "letter-spacing:0px;unicode-bidi:isolate;\">\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\xE2\x80\x8E</span>"};
  struct Case {
    bool Embedding;
    const char16_t* FontFile;
  };
  // Embedding off, then on with two font formats, with no file name and with a Type 1 file: the
  // expected characters are the same in all of them.
  for (const Case& c : {Case{false, u"/fonts/Glyphs.ttf"}, Case{true, u"/fonts/Glyphs.ttf"},
                        Case{true, u"/fonts/Glyphs.otf"}, Case{true, u""}, Case{true, u"/fonts/Glyphs.pfb"}}) {
    HtmlDeviceFixture html("codes");
    html.Device.SetFontEmbedding(c.Embedding);
    auto font = std::make_shared<TGlyphCodeFont>(c.FontFile);
    font->WinName = u"Glyphs";
    TPdfTextLineRegion line;
    line.FFreeObjects = true;
    // "Page" covers 10 to 60 and the Hebrew word starts at 64. That gap of 4 is far below two ems,
    // so both stay in one line box.
    for (const auto& word : {std::make_pair(latin, 10.0), std::make_pair(hebrewDrawn, 64.0)}) {
      TPdfText* text = HtmlText(GlyphCodes(word.first));
      text->FBounds.Left = word.second;
      text->FFontInfo.FFont = font;
      text->FFontInfo.FWinFontname = UnicodeString(u"Glyphs");
      line.Add(text);
    }
    html.Device.DoBeginPage(1);
    html.Device.WriteTextLineFixed(line);
    const std::string body = html.Device.GetPageContent();
    for (const std::string& shown : characters) EXPECT_NE(body.find(shown), std::string::npos) << c.Embedding << " " << body;
    // The raw glyph codes must not reach the page next to the mapped text.
    EXPECT_EQ(body.find(StringToUTF8(GlyphCodes(latin))), std::string::npos) << c.Embedding << " " << body;
  }
}

TEST(HTMLDevice, FontStretchFollowsTheScaling) {
  struct Case {
    float Scaling;
    const char* Stretch;
  };
  // 1.3 and 1.25 fall into the same step, and 2.5 gets no declaration at all, which the empty
  // string stands for.
  for (const Case& c : {Case{1.3f, "font-stretch: semi-expanded;"}, Case{1.25f, "font-stretch: semi-expanded;"},
                        Case{0.5f, "font-stretch: condensed;"}, Case{2.5f, ""}}) {
    HtmlDeviceFixture html("stretch");
    TPdfTextRunPropertiesList runs;
    // Two runs of equal scaling show that the second span relies on the stretch inherited from the
    // first.
    runs.AddRunProperties(0, 0, MakeRun(0, 0, false, c.Scaling));
    runs.AddRunProperties(1, 1, MakeRun(1, 1, false, c.Scaling));
    html.Device.DoBeginPage(1);
    html.Device.WriteTextrunsFixed(runs, u"ab");
    const std::string body = html.Device.GetPageContent();
    const size_t found = body.find("font-stretch");
    // Leaves the pass early, because with nothing found the later search from found + 1 would wrap
    // round to the start of the text.
    if (*c.Stretch == 0) {
      EXPECT_EQ(found, std::string::npos) << body;
      continue;
    }
    EXPECT_NE(body.find(c.Stretch), std::string::npos) << c.Scaling << body;
    // Unchanged scaling writes no second declaration.
    EXPECT_EQ(body.find("font-stretch", found + 1), std::string::npos) << body;
  }
}

void AddCell(TTableRow& ARow, const std::u16string& AWord, TTableBorderStyle ATop) {
  TTableCell* cell = ARow.AddCell();
  cell->FCellWidth = 100;
  cell->GetCellBorder(TBorderAnchor::baTop).FStyle = ATop;
  // The border is set before this point, so an empty cell has its style too. Its content stays
  // null, and the device fills such a cell with a non-breaking space.
  if (AWord.empty()) return;
  cell->FContent = std::make_unique<TCellContent>();
  auto* block = new TPdfTextBlockRegion();
  block->FFreeObjects = true;
  block->Add(HtmlText(AWord));
  cell->FContent->Add(block);
}

TEST(HTMLDevice, TableCells) {
  // XHTML takes the cell size as attributes, while a book needs it in the style.
  for (THTMLStandard standard : {THTMLStandard::dtXHTML, THTMLStandard::dtEPUB}) {
    HtmlDeviceFixture html(standard == THTMLStandard::dtEPUB ? "table_book" : "table", standard);
    TTableElement table;
    TTableRow* row = table.AddRow(nullptr, 0);
    AddCell(*row, u"Cell", TTableBorderStyle::tbsDouble);
    AddCell(*row, u"", TTableBorderStyle::tbsSingle);
    html.Device.DoBeginPage(1);
    html.Device.WriteTable(table);
    const std::string body = html.Device.GetPageContent();
    EXPECT_NE(body.find("border-style:none "), std::string::npos) << body;
    EXPECT_NE(body.find("border-style:solid "), std::string::npos) << body;
    // The numeric form is needed because XML itself does not define the name nbsp.
    EXPECT_NE(body.find("&#160;"), std::string::npos);
    EXPECT_NE(body.find(">Cell</span>"), std::string::npos);
    // Finds any attribute value starting with 1 that lacks its quotes, such as width=100. XML
    // readers refuse such markup.
    EXPECT_EQ(body.find("=1"), std::string::npos) << "unquoted attribute";
    if (standard == THTMLStandard::dtEPUB) {
      EXPECT_EQ(body.find("<td width"), std::string::npos);
      EXPECT_NE(body.find("<td style=\"width:100px; height:"), std::string::npos) << body;
    } else {
      EXPECT_NE(body.find("<td width=\"100\" height=\""), std::string::npos) << body;
    }
  }
}

TEST(HTMLDevice, AsksForNoTableRegions) {
  for (THTMLStandard standard : {THTMLStandard::dtHTML401, THTMLStandard::dtHTML5}) {
    HtmlDeviceFixture html("preprocessing", standard);
    TListProcesses processes;
    TOutputTypes types;
    html.Device.DoInitPreprocessing(processes, types);
    // Tables are left out of the request although the device can write them when handed one.
    EXPECT_FALSE(types.Contains(TOutputType::otTable));
    EXPECT_TRUE(types.Contains(TOutputType::otText));
    // HTML 5 draws the page on a canvas, so it alone asks for no background.
    EXPECT_EQ(types.Contains(TOutputType::otBackground), standard != THTMLStandard::dtHTML5);
  }
}

TEST(HTMLDevice, LinkTargets) {
  HtmlDeviceFixture html("links", THTMLStandard::dtHTML401, test::NumberedPdf(3));
  // Exported pages are numbers counted from 1, so page 3 of the document is left out. An empty
  // list, set further down, stands for all pages.
  html.Device.SetExportedPages({1, 2});
  // Next and previous depend on the current page, so the index, counted from 0, is set before the
  // action is resolved.
  auto named = [&html](TPdfNamedActionType AType, int32_t APageIndex) {
    TPdfNamedAction action;
    action.SetNamedActionType(AType);
    html.Device.SetPageIndex(APageIndex);
    return StringToUTF8(html.Device.GetURIAction(&action));
  };
  // There is no page before the first, so the link stays on page 1. In the same way, next on the
  // last page stays on page 3.
  EXPECT_EQ(named(TPdfNamedActionType::naPreviousPage, 0), "Report_2_Page_1.html");
  EXPECT_EQ(named(TPdfNamedActionType::naNextPage, 1), "");  // page 3 is not exported
  EXPECT_EQ(named(TPdfNamedActionType::naNextPage, 0), "Report_2_Page_2.html");
  EXPECT_EQ(named(TPdfNamedActionType::naGoBack, 0), "javascript:history.back();");
  html.Device.SetExportedPages({});
  EXPECT_EQ(named(TPdfNamedActionType::naNextPage, 2), "Report_2_Page_3.html");
  EXPECT_EQ(named(TPdfNamedActionType::naLastPage, 0), "Report_2_Page_3.html");

  TPdfGotoAction toPage;
  toPage.FDestination.PageNo = 2;
  EXPECT_EQ(html.Device.GetURIAction(&toPage), u"Report_2_Page_2.html");
  TPdfJavaScriptAction script;
  script.FJavaScript = u"app.alert(1)";
  // A script of the PDF gives no target, in contrast to the fixed history call written for going
  // back.
  EXPECT_EQ(html.Device.GetURIAction(&script), u"");
  TPdfURIAction uri;
  // The leading blank and the mixed case must not hide the scheme: the address is still recognised
  // as a script and dropped.
  uri.FURI = u" JavaScript:alert(1)";
  EXPECT_EQ(html.Device.GetURIAction(&uri), u"");
  // A follow-up action gives the target when the action itself gives none.
  uri.FNext.Add(std::make_unique<TPdfGotoAction>());
  static_cast<TPdfGotoAction*>(uri.FNext.GetAction(0))->FDestination.PageNo = 1;
  EXPECT_EQ(html.Device.GetURIAction(&uri), u"Report_2_Page_1.html");
  uri.FURI = u"www.example.org";
  EXPECT_EQ(html.Device.GetURIAction(&uri), u"http://www.example.org");
}

TEST(HTMLDevice, NavigationModes) {
  {
    HtmlDeviceFixture html("nav_none");
    html.Device.SetOutlineMode(THtmlOutlineMode::omNone);
    html.Page(1, {});
    html.Page(2, {});
    html.Device.DoEndDocument();
    // Without an outline the page files themselves are reported, in page order. With one, as
    // checked further down, the index file is the only one reported.
    EXPECT_EQ(html.Processed, (std::vector<std::string>{(html.Out / "Report_2_Page_1.html").string(),
                                                        (html.Out / "Report_2_Page_2.html").string()}));
    EXPECT_FALSE(fs::exists(html.Out / "Report_2_Outlines.html"));
    EXPECT_FALSE(fs::exists(html.Out / "Report_2_Index.html"));
  }
  // The outline entries need a document: the captions "Seite 1" and "Seite 2" come from the PDF.
  HtmlDeviceFixture html("nav_pdf", THTMLStandard::dtXHTML, test::NumberedPdf(2));
  html.Device.SetOutlineMode(THtmlOutlineMode::omPDF);
  html.Page(1, {});
  html.Page(2, {});
  html.Device.DoEndDocument();
  const std::string outlines = test::ReadFileBytes(html.Out / "Report_2_Outlines.xhtml");
  // The file must begin with the UTF-8 byte order mark, directly followed by the XML declaration.
  EXPECT_EQ(outlines.rfind("\xEF\xBB\xBF<?xml", 0), 0u);
  EXPECT_NE(outlines.find("<li><a href=\"Report_2_Page_1.xhtml\" target=\"navright\">Seite 1</a><br /></li>\n"
                          "<li><a href=\"Report_2_Page_2.xhtml\" target=\"navright\">Seite 2</a><br /></li>"),
            std::string::npos)
      << outlines;
  const std::string index = test::ReadFileBytes(html.Out / "Report_2_Index.xhtml");
  // The frame for the pages opens on the first one, and the outline's links aim at it by the name
  // navright.
  EXPECT_NE(index.find("<frame name=\"navright\" src=\"Report_2_Page_1.xhtml\"/>"), std::string::npos) << index;
  EXPECT_EQ(html.Processed, std::vector<std::string>{(html.Out / "Report_2_Index.xhtml").string()});
  // xmllint ends with 0 for well-formed XML. The option nonet keeps it from fetching the DTD over
  // the network.
  for (const char* file : {"Report_2_Outlines.xhtml", "Report_2_Index.xhtml", "Report_2_Page_1.xhtml"})
    EXPECT_EQ(test::RunProgram({"xmllint", "--noout", "--nonet", (html.Out / file).string()}, true).ExitCode, 0)
        << file;
}

TEST(HTMLDevice, AnnotationsAndFormFields) {
  HtmlDeviceFixture html("fields", THTMLStandard::dtXHTML);
  html.Device.DoBeginPage(1);
  TTextCommentAnnotation comment;
  TPopupAnnotation popup;
  TSquareAnnotation hidden;
  hidden.FFlags.Include(TGraphicAnnotationFlag::gafHidden);
  // All three are written to the same page, and the content must still be empty after the last.
  for (TCustomGraphic* quiet : std::vector<TCustomGraphic*>{&comment, &popup, &hidden})
    html.Device.DoWriteAnnotation(*quiet);
  EXPECT_EQ(html.Device.GetPageContent(), "");

  TChoiceFieldAnnotation combo, list;
  // This flag is the sole difference between the two fields: the combo box is written without a
  // size, the list with the number of its entries, 3.
  combo.FChoiceFieldTypes.Include(TChoiceFieldType::cftCombo);
  for (TChoiceFieldAnnotation* choice : {&combo, &list}) {
    choice->FFieldProperties.FFieldType = TWidgetFieldType::wftChoice;
    // An entry holds the name before the equals sign and the text shown after it. The field value
    // "two" matches the shown text, so the option named b is selected.
    choice->FNamesValues = {u"a=one", u"b=two", u"c=three"};
    choice->FFieldProperties.FFieldValue = u"two";
  }
  TButtonFieldAnnotation check;
  check.FFieldProperties.FFieldType = TWidgetFieldType::wftButton;
  check.FButtonType = TButtonFieldType::bftCheckbox;
  check.FFieldProperties.FFieldValue = u"Yes";
  // The appearance state equals the field value, and the box is expected to be checked.
  check.FAppearanceState = u"Yes";
  TMovieAnnotation movie;
  // The name would close the attribute and open a script element if written raw. It must come out
  // escaped, with no script tag in the page.
  movie.FMediaClipName = u"\"><script>x</script>";
  html.Device.DoWriteAnnotation(combo);
  const std::string comboText = html.Device.GetPageContent();
  EXPECT_EQ(comboText.find("size="), std::string::npos) << comboText;
  EXPECT_NE(comboText.find("<option selected=\"selected\" name=\"b\">two</option>"), std::string::npos) << comboText;
  // Starts the content afresh, so that the list is checked without the combo box written before
  // it.
  html.Device.DoBeginPage(1);
  html.Device.DoWriteAnnotation(list);
  EXPECT_NE(html.Device.GetPageContent().find(" size=\"3\"\r\n>"), std::string::npos) << html.Device.GetPageContent();
  html.Device.DoBeginPage(1);
  html.Device.DoWriteAnnotation(check);
  EXPECT_NE(html.Device.GetPageContent().find("<input type=\"checkbox\" name=\"\" value=\"Yes\""), std::string::npos);
  EXPECT_NE(html.Device.GetPageContent().find(" checked=\"checked\"/>"), std::string::npos) << html.Device.GetPageContent();
  html.Device.DoBeginPage(1);
  html.Device.DoWriteAnnotation(movie);
  const std::string object = html.Device.GetPageContent();
  EXPECT_NE(object.find("<param name=\"src\" value=\"&quot;&gt;&lt;script&gt;x&lt;/script&gt;\"/>"), std::string::npos)
      << object;
  EXPECT_EQ(object.find("<script"), std::string::npos);

  // A book has neither form fields nor media.
  HtmlDeviceFixture book("fields_book", THTMLStandard::dtEPUB);
  book.Device.DoBeginPage(1);
  // The same objects that gave markup in XHTML are written again, so the empty result comes from
  // the book standard and not from the annotations.
  for (TCustomGraphic* left : std::vector<TCustomGraphic*>{&combo, &check, &movie}) book.Device.DoWriteAnnotation(*left);
  EXPECT_EQ(book.Device.GetPageContent(), "");
}

}  // namespace
}  // namespace vl
