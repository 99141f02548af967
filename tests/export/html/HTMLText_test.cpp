// The text helpers of the HTML pages, the canvas script and the font classes: exact texts, also
// under a decimal-comma locale.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "export/html/HTML5Canvas.h"
#include "export/html/HTMLDocument.h"
#include "export/html/HTMLFonts.h"
#include "export/html/HTMLTextUtils.h"
#include "export/pipeline/Output.Markup.h"
#include "graphic/Graphic.Path.h"

namespace vl {
namespace {

// Runs both under the ordinary locale and under a decimal-comma one, so each text here must come
// out the same in both. A negative size loses its fraction toward zero, and -0.5 becomes "0px"
// without a minus sign. A fraction is left out only where the value lies just above a whole
// number: 10.0005 gives "10px", but 10.004 gives "10.00px", and 2.9996 keeps its decimals and
// rounds up to "3.00px".
void ExpectNumberTexts() {
  struct Case {
    float Value;
    const char* Css;
  };
  for (const Case& c : {Case{-1.5f, "-1px"}, Case{2.25f, "2.25px"}, Case{2.9996f, "3.00px"}, Case{12, "12px"},
                        Case{12.5f, "12.50px"}, Case{10.0005f, "10px"}, Case{10.004f, "10.00px"}, Case{-0.5f, "0px"}})
    EXPECT_EQ(DoubleToHTML(c.Value), c.Css) << c.Value;
  // The bare number carries no unit and is filled up to two decimals.
  EXPECT_EQ(HtmlNumberText(10.5f), "10.50");
  // Spacings keep their negative fraction, which narrows the letters of a wider font to their line.
  for (const Case& c : {Case{-0.8f, "-0.80px"}, Case{-1.5f, "-1.50px"}, Case{-2, "-2px"}, Case{-0.003f, "0px"},
                        Case{0.25f, "0.25px"}, Case{0, "0px"}})
    EXPECT_EQ(SpacingToHTML(c.Value), c.Css) << c.Value;
}

TEST(HTMLText, NumbersColoursAndEscapes) {
  ExpectNumberTexts();
  // The low byte is red and the third byte blue, the reverse of the CSS order: 0xFF8000 is blue
  // FF, green 80 and red 00, hence "#0080FF". The value 0x1FFFFFFF stands for no colour at all.
  EXPECT_EQ(ColorToHtml(0x0000FF), "#FF0000");
  EXPECT_EQ(ColorToHtml(0xFF8000), "#0080FF");
  EXPECT_EQ(ColorToHtml(0x1FFFFFFF), "none");
  // U+0001 is dropped without a trace, while tab, form feed and the line ends survive as character
  // references.
  EXPECT_EQ(HtmlEncode(u"\t\u0001\"&'<>\f\r\n"), "&#x9;&quot;&amp;&apos;&lt;&gt;&#xC;&#xD;&#xA;");
  EXPECT_EQ(HtmlEncode(u"ä"), "\xC3\xA4");
  // The two UTF-16 units of a surrogate pair must become one four-byte UTF-8 sequence, not two of
  // three bytes.
  EXPECT_EQ(HtmlEncode(u"\U0001F600"), "\xF0\x9F\x98\x80");
  // What XML cannot carry never reaches a file: the XML form drops the form feed too.
  EXPECT_EQ(MarkupEncode(u"a\f\uFFFE\uFFFFb", false), "ab");
  EXPECT_EQ(MarkupEncode(std::u16string(u"x") + char16_t(0xD800) + u"y" + char16_t(0xDC00), false),
            "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

TEST(HTMLText, NumbersUnderADecimalCommaLocale) {
  // The object must live until the end of the test, as the number texts are built while it is in
  // scope. Without such a locale the run would only repeat the test above, so it is skipped.
  test::ScopedCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale";
  ExpectNumberTexts();
}

// Builds one closed subpath for the canvas tests. AWidth matters only to strokes; the outline's
// other settings keep their defaults.
void RedRectangle(TPdfPath& path, double AWidth) {
  path.FFill.FColor.RGB = 0x0000FF;
  path.FFill.FOpacity = 1;
  path.FOutline.LineWidth = AWidth;
  const TPdfPoint p[] = {{10, 10}, {50, 10}, {50, 30}, {10, 30}};
  TPdfShapesSubPath sub;
  // Each shape holds its own start and end, so four corners give three lines and p[i + 1] stays
  // within the array. The fourth side, from (10,30) back to (10,10), comes from IsClosed, which is
  // why the script has three lineTo calls and a closePath.
  for (int i = 0; i < 3; ++i) sub.Shapes.push_back({TPdfLineType::ltLine, p[i], {}, {}, p[i + 1]});
  sub.IsClosed = true;
  path.FShapesList.push_back(sub);
}

TEST(HTMLCanvas, FilledRectangleAndZeroWidthStroke) {
  THTML5Canvas canvas;
  TPdfPath rect(TPathType::ptFill);
  RedRectangle(rect, 1);
  canvas.DrawPath(rect, 1);
  const std::vector<std::string> expected = {
      "ctx.fillStyle = \"rgba(255,0,0,1)\";", "ctx.lineCap=\"butt\";", "ctx.lineJoin=\"miter\";",
      "ctx.miterLimit=10;",  // the outline's default
      "ctx.beginPath();", "ctx.moveTo(10,10);", "ctx.lineTo(50,10);", "ctx.lineTo(50,30);", "ctx.lineTo(10,30);",
      "ctx.closePath();", "ctx.fill();"};
  std::vector<std::string> lines = canvas.FContext2D.GetLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], expected[0]);
  // Compares the seven lines from beginPath to fill. Counting from the end leaves the cap, join
  // and miter lines in between out of the comparison.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end()),
            std::vector<std::string>(expected.end() - 7, expected.end()));

  // Empties the script, so that index 0 below is the first line of the stroke and not the fill
  // style of the rectangle before it.
  canvas.Clear();
  TPdfPath stroke(TPathType::ptStroke);
  RedRectangle(stroke, 0);
  canvas.DrawPath(stroke, 1);
  // A canvas ignores a lineWidth of zero and would keep the width set before, so a zero width is
  // written as 0.50.
  EXPECT_EQ(canvas.FContext2D.GetLines()[0], "ctx.lineWidth=0.50;");
  EXPECT_EQ(canvas.FContext2D.GetLines().back(), "ctx.stroke();");
}

// The context keeps its dash from path to path: it is set, scaled, where it changes, and solid again for
// a pattern that a canvas would refuse (a negative length) or that has no length at all.
TEST(HTMLCanvas, DashesAreSetWhereTheyChange) {
  // One canvas serves all rows, since each row's expected lines depend on the dash the row before
  // it left behind. Reordering the rows changes what they should give.
  THTML5Canvas canvas;
  // Lengths and phase are multiplied by the scale of 2 passed to DrawPath: {3, 1} with phase 1
  // becomes [6,2] with offset 2. The second row repeats that dash and writes nothing. {-1, 2}
  // turns the [4] before it solid, so {0, 0} finds the line solid already and writes nothing
  // either.
  const struct {
    std::vector<float> Pattern;
    float Phase;
    std::vector<std::string> Lines;
  } strokes[] = {{{3, 1}, 1, {"ctx.setLineDash([6,2]);", "ctx.lineDashOffset=2;"}},
                 {{3, 1}, 1, {}},
                 {{}, 0, {"ctx.setLineDash([]);", "ctx.lineDashOffset=0;"}},
                 {{2}, 0, {"ctx.setLineDash([4]);", "ctx.lineDashOffset=0;"}},
                 {{-1, 2}, 0, {"ctx.setLineDash([]);", "ctx.lineDashOffset=0;"}},
                 {{0, 0}, 0, {}}};
  for (const auto& stroke : strokes) {
    // Drops the lines of the row before but not the context's memory of its dash; the empty second
    // row relies on that.
    canvas.FContext2D.Clear();
    TPdfPath path(TPathType::ptStroke);
    RedRectangle(path, 1);
    path.FOutline.FDash = {stroke.Pattern, stroke.Phase};
    canvas.DrawPath(path, 2);
    // "Dash" occurs in both setLineDash and lineDashOffset, so this keeps the two calls in their
    // order and leaves out the other style and path lines.
    std::vector<std::string> dashes;
    for (const std::string& line : canvas.FContext2D.GetLines())
      if (line.find("Dash") != std::string::npos) dashes.push_back(line);
    EXPECT_EQ(dashes, stroke.Lines) << stroke.Pattern.size();
  }
}

TEST(HTMLCanvas, ScriptWrapsTheLines) {
  // Nothing has been drawn, so the script is the bare frame. Its order counts: setting a canvas's
  // width or height resets its context, so the scale must follow the sizing. At a ratio of 1.5 the
  // bitmap is 894 by 1265 pixels, while the style keeps the canvas at 596 by 843.
  THTML5Canvas canvas;
  canvas.FName = "pdf";
  canvas.SetSize(596, 843);
  // The bitmap holds a device pixel for each of the reader's, drawn again when a zoom changes their ratio.
  EXPECT_EQ(canvas.GetScript("drawPDF"),
            "function drawPDF() {\r\nvar canvas = document.getElementById('pdf');\r\nif (canvas.getContext){\r\n"
            "var ratio = window.devicePixelRatio || 1;\r\nif (canvas.drawnRatio === ratio) return;\r\n"
            "canvas.drawnRatio = ratio;\r\ncanvas.style.width = '596px';\r\ncanvas.style.height = '843px';\r\n"
            "canvas.width = Math.round(596 * ratio);\r\ncanvas.height = Math.round(843 * ratio);\r\n"
            "var ctx = canvas.getContext('2d');\r\nctx.scale(ratio, ratio);\r\nwindow.onresize = drawPDF;\r\n"
            "} else {\r\nalert(\"HTML 5 Canvas is not supported by your browser.\");\r\n}\r\n}\r\n");
  // An opacity follows the number rule without a unit: 0.5 is written "0.50", where the opaque
  // fill above has a plain 1.
  canvas.FContext2D.StrokeStyle(0x00FF00, 0.5f);
  EXPECT_EQ(canvas.FContext2D.GetLines().back(), "ctx.strokeStyle = \"rgba(0,255,0,0.50)\";");
}

TEST(HTMLFonts, ClassesByFamilySizeAndColour) {
  // A class is shared by equal family, size and colour, and indexes count up from 0 in order of
  // first use. The size 12.004 falls in with 12 and adds no class, which is why the next new font
  // gets index 2.
  THtmlFontList fonts;
  EXPECT_EQ(fonts.GetFont(u"Arial", u"Arial", 0, 12, false).Index, 0);
  EXPECT_EQ(fonts.GetFont(u"Arial", u"Arial", 0x0000FF, 12, false).Index, 1);
  EXPECT_EQ(fonts.GetFont(u"Arial", u"Arial", 0, 12.004f, false).Index, 0);
  // The quote, brace, semicolon and angle brackets would end the quoted family or the whole rule,
  // so they are left out of the CSS name.
  EXPECT_EQ(fonts.GetFont(u"Bad\"};<Name>", u"Bad\"};<Name>", 0, 9, false).Index, 2);
  EXPECT_EQ(fonts.AsHTML(),
            ".ft0{font-family:\"Arial\";font-size:12px;color:#000000}\r\n"
            ".ft1{font-family:\"Arial\";font-size:12px;color:#FF0000}\r\n"
            ".ft2{font-family:\"BadName\";font-size:9px;color:#000000}\r\n");
  EXPECT_TRUE(IsStandardWebFont(u"times new roman"));
  EXPECT_FALSE(IsStandardWebFont(u"Liberation Serif"));
  // The folder part is dropped and the space becomes an underscore, so a font's name cannot lead
  // its file out of the fonts folder.
  EXPECT_EQ(FontFileBaseName(u"../x/Liberation Serif"), u"Liberation_Serif");
}

TEST(HTMLFonts, EmbeddingRules) {
  const std::filesystem::path dir = test::ScratchDir("html_font_rules");
  const std::string serif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
  if (!std::filesystem::exists(serif)) GTEST_SKIP() << "no Liberation Serif";
  std::vector<UnicodeString> files;
  THtmlFontSink sink{UTF8ToString((dir / "Fonts").string()), true,
                     [&files](const UnicodeString& AFile) { files.push_back(AFile); }};
  THtmlFontList fonts;
  // Arial is a standard web font and needs no rule. The list keeps growing through this test, so
  // each later call covers the earlier fonts again, and they must go on adding nothing.
  fonts.GetFont(u"Arial", u"Arial", 0, 12, true);
  EXPECT_EQ(fonts.AsEmbeddedFonts(sink), "");
  // In a book an installed family that the PDF did not bring gets no rule.
  fonts.GetFont(u"DejaVu Sans", u"DejaVu Sans", 0, 12, true);
  EXPECT_EQ(fonts.AsEmbeddedFonts(sink), "");
  THtmlFace bold;
  // The program below is the Regular one, so the 700 in the rule can only come from this face.
  bold.Weight = 700;
  fonts.GetFont(u"Liberation Serif", u"Liberation Serif", 0, 12, true, UTF8ToString(serif), bold);
  // The rule names the face, so that a browser does not thicken a bold program once more.
  EXPECT_EQ(fonts.AsEmbeddedFonts(sink),
            "@font-face { font-family:\"Liberation Serif\"; src:url(\"./Fonts/Liberation_Serif_.ttf\") "
            "format(\"truetype\"); font-weight:700; font-style:normal; }\r\n");
  // The copy is the program as a web font, which the sanitizer browsers use takes.
  const std::filesystem::path copy = dir / "Fonts" / "Liberation_Serif_.ttf";
  // The length is given because the text starts with a zero byte and would otherwise be taken as
  // empty.
  EXPECT_EQ(test::ReadFileBytes(copy).substr(0, 4), std::string("\0\1\0\0", 4));
  // The first run only finds out whether the tool can be started; without it the check is left out
  // and the test still counts.
  if (test::RunProgram({"ots-sanitize", "--version"}).ExitCode != -1)
    EXPECT_EQ(test::RunProgram({"ots-sanitize", copy.string(), (dir / "sanitized.ttf").string()}).ExitCode, 0);
  ASSERT_EQ(files.size(), 1u);
}

std::string Saved(hdm::THTMLDocument& ADocument) {
  TMemoryStream stream;
  ADocument.SaveToStream(stream);
  return stream.Data();
}

TEST(HTMLFonts, AnInstalledFontIsCompressedOncePerDocument) {
  const std::filesystem::path dir = test::ScratchDir("html_font_woff_once");
  std::vector<UnicodeString> files;
  // Shared by both pages through the sink, this map outlives each page's font list and carries
  // over which fonts are already written.
  std::map<UnicodeString, bool> written;
  THtmlFontSink sink{UTF8ToString((dir / "Fonts").string()), false,
                     [&files](const UnicodeString& AFile) { files.push_back(AFile); }, &written};
  const std::string rule = "@font-face { font-family:\"DejaVu Sans\"; src:url(\"./Fonts/DejaVu_Sans.woff\") "
                           "format(\"woff\"); } /* Works only in WOFF-enabled browsers */\r\n";
  const std::filesystem::path woff = dir / "Fonts" / "DejaVu_Sans.woff";
  for (int page = 1; page <= 2; ++page) {
    THtmlFontList fonts;
    fonts.GetFont(u"DejaVu Sans", u"DejaVu Sans", 0, 12, true);
    const std::string rules = fonts.AsEmbeddedFonts(sink);
    // Only the first page may skip. An empty text on the second would mean that the rule got lost
    // once the font was written, and that has to fail.
    if (page == 1 && rules.empty()) GTEST_SKIP() << "no DejaVu Sans";
    EXPECT_EQ(rules, rule) << "page " << page;
    EXPECT_EQ(std::filesystem::exists(woff), page == 1) << "page " << page;
    // With the first copy gone, a second compression would show as a new file on page 2. The rule
    // must still be there, since every page needs it.
    std::filesystem::remove(woff);
  }
  EXPECT_EQ(files.size(), 1u);
}

TEST(HTMLDocumentModel, EmptyDocumentsAndTheCanvas) {
  hdm::THTMLDocument document;
  EXPECT_EQ(Saved(document),
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\"> "
            "\r\n<head>\r\n<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">\r\n"
            "<meta name=\"charset\" content=\"UTF-8\">\r\n<style type=\"text/css\">\r\n</style>\r\n</head>\r\n"
            "<body></body>\r\n</html>");
  hdm::THTMLDocument xhtml;
  xhtml.FDocType = hdm::THTMLDocType::dtXHTML11;
  xhtml.FHeader.FTitle = u"a<b";
  const std::string text = Saved(xhtml);
  EXPECT_NE(text.find("<meta name=\"charset\" content=\"UTF-8\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<title>a&lt;b</title>"), std::string::npos);
  EXPECT_EQ(hdm::SingleToHTML(12), u"12px");
  EXPECT_EQ(hdm::SingleToHTML(12.5f), u"12.50px");
  EXPECT_EQ(hdm::SingleToHTML(-1.5f), u"-1px");
  // Add appends even a name that is there already, so "a" appears twice. SetAttribute finds names
  // without regard to case, and an empty value removes the attribute: "b" takes away "B".
  hdm::THTMLAttributes attributes(false);
  attributes.Add(u"a", u"1");
  attributes.Add(u"a", u"2");
  attributes.SetAttribute(u"B", u"x");
  attributes.SetAttribute(u"b", u"");
  EXPECT_EQ(attributes.AsString(), u"a=\"1\" a=\"2\"");

  hdm::THTMLDocument page;
  THTML5Canvas canvas;
  canvas.SetSize(20, 10);
  canvas.FContext2D.BeginPath();
  // Moves the drawing into the document: the doctype becomes the HTML5 one, the script goes in as
  // draw(), and the body calls it on load. The canvas was given no name here, so its id is the
  // default "canvas".
  canvas.Flush(page);
  const std::string drawn = Saved(page);
  EXPECT_NE(drawn.find("<!DOCTYPE html>\r\n<head>\r\n<meta charset=\"UTF-8\">"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("function draw() {"), std::string::npos);
  EXPECT_NE(drawn.find("<body onload=\"draw();\"><canvas id=\"canvas\" width=\"20\" height=\"10\"></canvas>\r\n</body>"),
            std::string::npos)
      << drawn;
}

}  // namespace
}  // namespace vl
