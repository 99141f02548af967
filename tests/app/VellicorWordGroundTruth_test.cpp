// Five documents of unique words, set by LibreOffice into PDF and converted to Word in the three
// modes: python-docx reads back the words, the paragraphs, the runs' styles and sizes, the sections
// and the pictures; LibreOffice's text and HTML and the program's own reader show what python-docx
// reads, and RTF and Word 2003 XML give the same document, which LibreOffice sets on the DOCX's pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PageComparison.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/WordCompare.h"
#include "raster/RasterLib_PngBitmap32.h"
#include "word/Office.Document.h"
#include "word/RtfScan.h"
#include "word/Word2003XML.h"
#include "word/WordML.Document.h"

namespace vl::test::word_truth {
namespace {

namespace fs = std::filesystem;

// The modulus in Word() is the number of these stems, so adding or removing one means changing it
// there too.
const char* const kStems[] = {"river", "stone", "maple", "cloud", "ember", "quartz", "harbor", "lantern",
                              "meadow", "copper", "violet", "falcon", "timber", "silver", "orchard"};

// One source document: its flat ODF text and what the converted document must show.
struct TTruth {
  std::string Body, Styles;
  // One record per line, the kind first and its values after tabs. The order of the lines carries
  // meaning: words and order lines are written in the order the document is read.
  std::string Records;  // for docx_groundtruth.py
  int Number = 1;
  // Makes the next word and records what must be found of it. The number makes it unique and the
  // stem varies: the first is "lantern1" (7 % 15 = 7), the second "orchard2" (14), the third
  // "harbor3" (21 % 15 = 6). An empty style or size writes no such line, so that property is not
  // checked for the word.
  std::string Word(const std::string& AStyle = {}, const std::string& ASize = "11") {
    const int n = Number++;
    const std::string word = kStems[(n * 7) % 15] + std::to_string(n);
    Records += "word\t" + word + "\n";
    if (!AStyle.empty()) Records += AStyle + "\t" + word + "\n";
    if (!ASize.empty()) Records += "size\t" + word + "\t" + ASize + "\n";
    return word;
  }
  // A paragraph of words; AMarked gives one bold and one italic word.
  std::string Words(int ACount, bool AMarked = false, const std::string& ASize = "11") {
    std::string text;
    for (int i = 0; i < ACount; ++i) {
      // Counted from zero, so a marked paragraph needs at least 12 words to get both its bold and
      // its italic one.
      std::string style = AMarked && i == 5 ? "bold" : (AMarked && i == 11 ? "italic" : "");
      const std::string word = Word(style, ASize);
      text += (i ? " " : "") + (style == "bold"     ? "<text:span text:style-name=\"B\">" + word + "</text:span>"
                                : style == "italic" ? "<text:span text:style-name=\"I\">" + word + "</text:span>"
                                                    : word);
    }
    return text;
  }
  // Records a paragraph as it should be read back, given its markup. It is written twice, once for
  // the paragraph's text and once for its place among the tables, whose own order lines TableOf
  // adds.
  void Paragraph(const std::string& AMarkup) {
    std::string plain;
    bool tag = false;
    for (char c : AMarkup) {
      // The order of the three tests drops both brackets: "<" switches copying off before the
      // character is looked at, ">" switches it on again only afterwards.
      if (c == '<') tag = true;
      if (!tag) plain += c;
      if (c == '>') tag = false;
    }
    Records += "paragraph\t" + plain + "\n";
    Records += "order\tparagraph\t" + plain + "\n";
  }
};

// The sizes of H1 and H2, 18 and 14 points, are the ones Heading() records for its words, and
// their bold weight is recorded too. Change them together.
const char* const kTextStyles =
    "<style:style style:name=\"B\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"I\" style:family=\"text\"><style:text-properties fo:font-style=\"italic\"/></style:style>"
    "<style:style style:name=\"H1\" style:family=\"paragraph\"><style:text-properties style:font-name=\"Liberation Sans\" "
    "fo:font-family=\"'Liberation Sans'\" fo:font-size=\"18pt\" fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"H2\" style:family=\"paragraph\"><style:text-properties style:font-name=\"Liberation Sans\" "
    "fo:font-family=\"'Liberation Sans'\" fo:font-size=\"14pt\" fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"J\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"justify\"/></style:style>";

// An A4 page with margins of 2 cm; the section check in the test expects just this size. The
// argument is the markup of the page's columns, or empty for a page without.
std::string PageLayout(const std::string& AColumns) {
  return "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
         "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
         "fo:margin-right=\"2cm\">" + AColumns + "</style:page-layout-properties></style:page-layout>";
}

std::string Fodt(const TTruth& ATruth, const std::string& AColumns = {}) {
  std::string fodt = FodtDocument(ATruth.Body, "0.2cm", PageLayout(AColumns) + kTextStyles + ATruth.Styles,
                                  "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>");
  // The added namespaces are put in front of the first office:version attribute and so land in the
  // element that carries it. The documents use draw and table elements, which would be unbound
  // prefixes without them. If the attribute were not found, insert would throw.
  const std::string version = "office:version=";
  fodt.insert(fodt.find(version), "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                  "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" ");
  return fodt;
}

// Makes the words first, since that writes their records, then records the paragraph and appends
// it to the body. Records and body thus grow in the same order. An empty style leaves the
// attribute out.
void BodyParagraph(TTruth& ATruth, int AWords, const std::string& AStyle, bool AMarked) {
  const std::string text = ATruth.Words(AWords, AMarked);
  ATruth.Paragraph(text);
  ATruth.Body += "<text:p" + (AStyle.empty() ? std::string() : " text:style-name=\"" + AStyle + "\"") + ">" + text + "</text:p>\n";
}

void Heading(TTruth& ATruth, int ALevel) {
  std::string text;
  // The size must follow the level: H1 is set in 18 points, and the other heading used here, H2,
  // in 14.
  for (int i = 0; i < 3; ++i) text += (i ? " " : "") + ATruth.Word("bold", ALevel == 1 ? "18" : "14");
  ATruth.Paragraph(text);
  ATruth.Body += "<text:h text:style-name=\"H" + std::to_string(ALevel) + "\" text:outline-level=\"" +
                 std::to_string(ALevel) + "\">" + text + "</text:h>\n";
}

TTruth HeadingsDocument() {
  TTruth doc;
  int p = 0;
  for (int h1 = 0; h1 < 3; ++h1) {
    Heading(doc, 1);
    for (int h2 = 0; h2 < 2; ++h2) {
      Heading(doc, 2);
      // The counter runs on over the headings, so plain and justified paragraphs alternate through
      // the document: 3 * 2 * 2 = 12 paragraphs of 52 words.
      for (int i = 0; i < 2; ++i) BodyParagraph(doc, 52, p++ % 2 ? "J" : "", true);
    }
  }
  return doc;
}

// Marks the words recorded since AMark as lying in the two-column stretch, or outside it.
void MarkColumnWords(TTruth& ATruth, size_t AMark, const std::string& AKind) {
  // Reads a copy of the records from AMark on, so appending afterwards does not disturb the loop.
  // The lines added begin with AKind, so a later call does not take them for words. AMark must be
  // the length of Records before the stretch was built.
  std::istringstream lines(ATruth.Records.substr(AMark));
  std::string marked;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("word\t", 0) == 0) marked += AKind + "\t" + line.substr(5) + "\n";
  ATruth.Records += marked;
}

TTruth ColumnsDocument() {
  TTruth doc;
  doc.Styles = "<style:style style:name=\"C\" style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"column\"/></style:style>";
  // Paragraphs 3, 6 and 9 begin with a column break, which gives four columns of three paragraphs
  // each.
  for (int p = 0; p < 12; ++p) BodyParagraph(doc, 45, p > 0 && p % 3 == 0 ? "C" : "", false);
  // Each word so far lies in a column, hence the mark at 0. The two columns themselves belong to
  // the page and are passed to Fodt() by the test.
  MarkColumnWords(doc, 0, "column");
  return doc;
}

// A full-width heading, a two-column section of four paragraphs, then full-width text again.
TTruth SectionDocument() {
  TTruth doc;
  doc.Styles = "<style:style style:name=\"S2\" style:family=\"section\"><style:section-properties>"
               "<style:columns fo:column-count=\"2\" fo:column-gap=\"1cm\"/></style:section-properties></style:style>";
  // The mark is taken anew before each stretch, so that a word is recorded either as inside the
  // columns or as outside them, never as both.
  size_t mark = doc.Records.size();
  Heading(doc, 1);
  BodyParagraph(doc, 40, "", false);
  MarkColumnWords(doc, mark, "outside");
  // BodyParagraph appends to Body, so writing the opening tag before the calls and the closing tag
  // after them puts the paragraphs into the section.
  doc.Body += "<text:section text:style-name=\"S2\" text:name=\"Columns\">\n";
  mark = doc.Records.size();
  for (int p = 0; p < 4; ++p) BodyParagraph(doc, 60, "", false);
  MarkColumnWords(doc, mark, "column");
  doc.Body += "</text:section>\n";
  mark = doc.Records.size();
  BodyParagraph(doc, 40, "", false);
  MarkColumnWords(doc, mark, "outside");
  return doc;
}

// The items of a list level; the first item's text names the level's number format and start value.
std::string ListItems(TTruth& ATruth, int ACount, bool ANested, int ALevel = 0, const std::string& AFormat = {},
                      const std::string& ANestedFormat = {}) {
  std::string items;
  // A nested list goes into the second item, so ACount must be at least 2 for it to appear. The
  // inner call passes false for ANested, which ends the recursion after one level. An item is
  // recorded before its nested ones, as they are read on the page.
  for (int i = 0; i < ACount; ++i) {
    const std::string text = ATruth.Words(8);
    ATruth.Paragraph(text);
    ATruth.Records += "item\t" + std::to_string(ALevel) + "\t" + text + "\n";
    // AFormat already holds two fields, such as "bullet\t1" for the format and the start value. An
    // empty one leaves the level's format unrecorded.
    if (i == 0 && !AFormat.empty()) ATruth.Records += "listformat\t" + AFormat + "\t" + text + "\n";
    items += "<text:list-item><text:p>" + text + "</text:p>";
    if (ANested && i == 1)
      items += "<text:list>" + ListItems(ATruth, 2, false, ALevel + 1, ANestedFormat) + "</text:list>";
    items += "</text:list-item>";
  }
  return items;
}

TTruth ListsDocument() {
  TTruth doc;
  // LB has bullets and LN arabic numbers on both levels. The second level is indented by 1.2 cm
  // against 0.6 cm, so the levels can be told apart by position even where the label looks alike.
  doc.Styles =
      "<text:list-style style:name=\"LB\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"•\">"
      "<style:list-level-properties text:space-before=\"0.6cm\" text:min-label-width=\"0.6cm\"/></text:list-level-style-bullet>"
      "<text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"◦\"><style:list-level-properties "
      "text:space-before=\"1.2cm\" text:min-label-width=\"0.6cm\"/></text:list-level-style-bullet></text:list-style>"
      "<text:list-style style:name=\"LN\"><text:list-level-style-number text:level=\"1\" style:num-format=\"1\" "
      "style:num-suffix=\".\"><style:list-level-properties text:space-before=\"0.6cm\" text:min-label-width=\"0.6cm\"/>"
      "</text:list-level-style-number><text:list-level-style-number text:level=\"2\" style:num-format=\"1\" "
      "style:num-suffix=\".\"><style:list-level-properties text:space-before=\"1.2cm\" text:min-label-width=\"0.6cm\"/>"
      "</text:list-level-style-number></text:list-style>";
  BodyParagraph(doc, 30, "", false);
  doc.Body += "<text:list text:style-name=\"LB\">" + ListItems(doc, 4, true, 0, "bullet\t1", "bullet\t1") + "</text:list>\n";
  BodyParagraph(doc, 30, "", false);
  // No format is given for the nested level, so its items are checked but its number format is
  // not.
  doc.Body += "<text:list text:style-name=\"LN\">" + ListItems(doc, 4, true, 0, "decimal\t1") + "</text:list>\n";
  BodyParagraph(doc, 30, "", false);
  // Written by hand because ListItems sets no start value. The first item is number 3 and the two
  // that follow count on to 4 and 5, while the record names the start value 3.
  doc.Body += "<text:list text:style-name=\"LN\"><text:list-item text:start-value=\"3\"><text:p>";
  const std::string first = doc.Words(8);
  doc.Paragraph(first);
  doc.Records += "item\t0\t" + first + "\nlistformat\tdecimal\t3\t" + first + "\n";
  doc.Body += first + "</text:p></text:list-item>" + ListItems(doc, 2, false) + "</text:list>\n";
  BodyParagraph(doc, 30, "", false);
  return doc;
}

// Returns a table's markup and records its cells with the grid column each starts at. ATable is
// the table's number in the document, counted from 0. With ASpanned the first row consists of
// cells two columns wide, so AColumns must then be even.
std::string TableOf(TTruth& ATruth, int ATable, int ARows, int AColumns, bool ARuled, bool ASpanned) {
  std::string table = "<table:table table:style-name=\"T\"><table:table-column table:number-columns-repeated=\"" +
                      std::to_string(AColumns) + "\"/>";
  const std::string cellStyle = ARuled ? " table:style-name=\"R\"" : "";
  // Written before the cells and between the order lines of the paragraphs around it, which is how
  // the table's place in the text is recorded.
  ATruth.Records += "order\ttable\t" + std::to_string(ATable) + "\n";
  for (int r = 0; r < ARows; ++r) {
    table += "<table:table-row>";
    for (int c = 0; c < AColumns; ++c) {
      const bool span = ASpanned && r == 0 && c % 2 == 0;
      const std::string text = r == 0 && !ASpanned ? "<text:span text:style-name=\"B\">" + ATruth.Word("bold") + "</text:span>"
                                                   : ATruth.Words(2);
      table += "<table:table-cell" + cellStyle + (span ? " table:number-columns-spanned=\"2\"" : "") + "><text:p>" +
               text + "</text:p></table:table-cell>";
      std::string plain = text;
      // A bold header cell is wrapped in a span, which is cut away for the record: the text from
      // behind the first ">" up to the last "<". Of a span around "lantern1" the bare word
      // remains.
      if (plain.front() == '<') plain = plain.substr(plain.find('>') + 1, plain.rfind('<') - plain.find('>') - 1);
      ATruth.Records += "cell\t" + std::to_string(ATable) + "\t" + std::to_string(r) + "\t" + std::to_string(c) + "\t" +
                        (span ? "2" : "1") + "\t" + plain + "\n";
      if (span) {
        // ODF wants a covered cell for each column a span hides. The extra step of c passes that
        // column, so the next cell is recorded two further on: a row of four columns has cells at
        // 0 and 2.
        table += "<table:covered-table-cell/>";
        ++c;
      }
    }
    table += "</table:table-row>";
  }
  return table + "</table:table>\n";
}

// A title, then each table under a heading, between paragraphs: ruled, with a spanned header row, unruled.
TTruth TablesDocument() {
  TTruth doc;
  // Only the cell style R draws a border. The third table is built without it, so its rows and
  // columns show by the position of the words alone.
  doc.Styles = "<style:style style:name=\"R\" style:family=\"table-cell\"><style:table-cell-properties "
               "fo:border=\"0.5pt solid #000000\"/></style:style>";
  Heading(doc, 1);
  BodyParagraph(doc, 30, "", false);
  Heading(doc, 2);
  doc.Body += TableOf(doc, 0, 5, 4, true, false);
  BodyParagraph(doc, 30, "", false);
  Heading(doc, 2);
  doc.Body += TableOf(doc, 1, 4, 4, true, true);
  BodyParagraph(doc, 30, "", false);
  Heading(doc, 2);
  doc.Body += TableOf(doc, 2, 6, 3, false, false);
  BodyParagraph(doc, 30, "", false);
  return doc;
}

// Builds its paragraphs itself and returns them, since BodyParagraph would append them to the body
// ahead of the section's opening tag. The caller adds the result to Body; the records are written
// here. AStyle also serves as the section's name.
std::string ColumnSection(TTruth& ATruth, const std::string& AStyle, int AParagraphs, int AWords) {
  const size_t mark = ATruth.Records.size();
  std::string section = "<text:section text:style-name=\"" + AStyle + "\" text:name=\"" + AStyle + "\">\n";
  for (int p = 0; p < AParagraphs; ++p) {
    const std::string text = ATruth.Words(AWords);
    ATruth.Paragraph(text);
    section += "<text:p>" + text + "</text:p>\n";
  }
  MarkColumnWords(ATruth, mark, "column");
  return section + "</text:section>\n";
}

// A full-width heading right above two columns, and one above three columns.
TTruth ColumnHeadingsDocument() {
  TTruth doc;
  // Makes the styles S2 and S3, which the calls of ColumnSection below refer to by name.
  for (int count : {2, 3})
    doc.Styles += "<style:style style:name=\"S" + std::to_string(count) + "\" style:family=\"section\"><style:section-properties>"
                  "<style:columns fo:column-count=\"" + std::to_string(count) + "\" fo:column-gap=\"1cm\"/>"
                  "</style:section-properties></style:style>";
  size_t mark = doc.Records.size();
  Heading(doc, 1);
  MarkColumnWords(doc, mark, "outside");
  doc.Body += ColumnSection(doc, "S2", 4, 50);
  mark = doc.Records.size();
  Heading(doc, 1);
  MarkColumnWords(doc, mark, "outside");
  doc.Body += ColumnSection(doc, "S3", 6, 36);
  mark = doc.Records.size();
  BodyParagraph(doc, 30, "", false);
  MarkColumnWords(doc, mark, "outside");
  return doc;
}

// Body text beside a sidebar of key figures without rules, and a bullet list whose bullet is a
// private-use character of a symbol font.
TTruth SidebarDocument() {
  TTruth doc;
  // The frame stands at the right edge of its paragraph and lets text flow on its left. It has
  // neither border nor padding, so nothing but the gap sets it off from the body text.
  doc.Styles =
      "<style:style style:name=\"F\" style:family=\"graphic\"><style:graphic-properties style:wrap=\"left\" "
      "style:horizontal-pos=\"right\" style:horizontal-rel=\"paragraph\" style:vertical-pos=\"top\" "
      "style:vertical-rel=\"paragraph\" fo:border=\"none\" fo:padding=\"0cm\"/></style:style>"
      "<text:list-style style:name=\"LS\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"\uE12C\">"
      "<style:list-level-properties text:space-before=\"0.6cm\" text:min-label-width=\"0.6cm\"/>"
      "<style:text-properties fo:font-family=\"OpenSymbol\"/></text:list-level-style-bullet></text:list-style>";
  std::string figures;
  for (int i = 0; i < 12; ++i) {
    // The figures run from "1000,100" over "1037,101" to "1407,111", so each is unique like the
    // words. They do not come from Word() and are therefore recorded by hand, without a size.
    const std::string label = doc.Word(), number = std::to_string(1000 + 37 * i) + "," + std::to_string(100 + i);
    doc.Records += "word\t" + number + "\n";
    figures += "<text:p>" + label + " " + number + "</text:p>";
  }
  const std::string first = doc.Words(60);
  doc.Paragraph(first);
  // The frame is anchored in the first paragraph, before its text. The figures were recorded
  // before that paragraph too, but as words only, not as paragraphs.
  doc.Body += "<text:p><draw:frame draw:name=\"side\" draw:style-name=\"F\" text:anchor-type=\"paragraph\" "
              "svg:width=\"4.5cm\" svg:height=\"9cm\"><draw:text-box>" + figures + "</draw:text-box></draw:frame>" +
              first + "</text:p>\n";
  for (int p = 0; p < 3; ++p) BodyParagraph(doc, 60, "", false);
  doc.Body += "<text:list text:style-name=\"LS\">";
  for (int i = 0; i < 4; ++i) {
    const std::string text = doc.Words(8);
    doc.Paragraph(text);
    doc.Body += "<text:list-item><text:p>" + text + "</text:p></text:list-item>";
  }
  doc.Body += "</text:list>\n";
  BodyParagraph(doc, 30, "", false);
  return doc;
}

// A picture with a gradient in each direction. The largest values, 119 * 2 = 238 and 79 * 3 = 237,
// fit into one byte, so neither channel runs into the next. The size of 120 by 80 is looked for
// again in the converted document.
std::string PicturePng() {
  TBitmap32 bitmap;
  bitmap.SetSize(120, 80);
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 120; ++x) bitmap.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 2) << 8 | static_cast<uint32_t>(y * 3));
  return PngBytes(bitmap);
}

TTruth PicturesDocument() {
  TTruth doc;
  std::string notes, noteWords;  // the page shows the notes after its body text
  for (int p = 0; p < 3; ++p) {
    const std::string text = doc.Words(40);
    doc.Paragraph(text);
    std::string note;
    const size_t mark = doc.Records.size();
    // Empty style and size: a footnote is not set in the 11 points Word() assumes by default, so
    // no size is recorded for its words.
    for (int i = 0; i < 6; ++i) note += (i ? " " : "") + doc.Word({}, {});
    noteWords += doc.Records.substr(mark);
    // Takes the note's words out of the records again after setting them aside. They are appended
    // behind the last body text below, in the order in which the page shows them.
    doc.Records.resize(mark);
    notes += note + "\n";
    doc.Body += "<text:p>" + text + " <text:note text:note-class=\"footnote\"><text:note-citation>" +
                std::to_string(p + 1) + "</text:note-citation><text:note-body><text:p>" + note +
                "</text:p></text:note-body></text:note></text:p>\n"
                "<text:p><draw:frame draw:name=\"p" + std::to_string(p) + "\" text:anchor-type=\"as-char\" svg:width=\"6cm\" "
                "svg:height=\"4cm\"><draw:image><office:binary-data>" + Base64EncodeString(PicturePng()) +
                "</office:binary-data></draw:image></draw:frame></text:p>\n";
  }
  doc.Records += noteWords;
  std::istringstream lines(notes);
  for (std::string line; std::getline(lines, line);) doc.Paragraph(line);
  return doc;
}

// The first four are shares between 0 and 1, the others counts, mostly in pairs of agreeing and
// total. A figure the script does not print stays 0, so an absent share falls below its threshold.
struct TFigures {
  double Words = 0, Sequence = 0, Paragraphs = 0, Columns = 0;
  int RunsAgree = 0, Runs = 0, CellsAgree = 0, Cells = 0, TablesPaired = 0, Tables = 0, ItemsAgree = 0, Items = 0,
      FormatsAgree = 0, Formats = 0, OutsideAgree = 0, Outside = 0, OrderAgree = 0, Order = 0, PrivateUse = 0,
      WideTables = 0;
  std::vector<std::string> Body;
};

TFigures Compare(const fs::path& ATruth, const fs::path& ADocx) {
  const TProgramResult result = RunProgram({"timeout", "300", "/usr/bin/python3",
                                            std::string(VELLICOR_SOURCE_DIR) + "/tests/export/word/docx_groundtruth.py",
                                            ATruth.string(), ADocx.string()});
  TFigures figures;
  std::istringstream lines(result.Output);
  // Each line names its figure in the first word; a line of an unknown kind changes nothing. The
  // script's exit code is not looked at.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "words") fields >> figures.Words;
    if (kind == "sequence") fields >> figures.Sequence;
    if (kind == "paragraphs") fields >> figures.Paragraphs;
    if (kind == "runs") fields >> figures.RunsAgree >> figures.Runs;
    if (kind == "cells") fields >> figures.CellsAgree >> figures.Cells;
    if (kind == "tables") fields >> figures.TablesPaired >> figures.Tables;
    if (kind == "items") fields >> figures.ItemsAgree >> figures.Items;
    if (kind == "listformats") fields >> figures.FormatsAgree >> figures.Formats;
    if (kind == "columns") fields >> figures.Columns;
    if (kind == "outside") fields >> figures.OutsideAgree >> figures.Outside;
    if (kind == "order") fields >> figures.OrderAgree >> figures.Order;
    if (kind == "private") fields >> figures.PrivateUse;
    if (kind == "widetables") fields >> figures.WideTables;
    // Blank paragraphs are left out, as they are when the program's own reader is walked in the
    // test; the two counts could not be compared otherwise.
    if (kind == "body" && line.find_first_not_of(' ', 5) != std::string::npos) figures.Body.push_back(line.substr(5));
  }
  return figures;
}

// A written file and what LibreOffice's views of it are compared with.
struct TLibreOfficeRead {
  fs::path Truth, Docx;
  int32_t SourcePages;  // the page count LibreOffice must show; -1 where the flow decides
  bool Tables;          // the conversion whose HTML tables are compared with the source's
  std::string Name;     // the document and its mode
  int32_t ParagraphSourcePages;  // in paragraph mode the source's page count, else -1
};

struct TLibreOfficeViews {
  bool Text = false, Html = false;
  int SourceTablesAgree = 0, SourceTables = 0;
  std::string Differences;
};

TLibreOfficeViews CompareLibreOfficeViews(const TLibreOfficeRead& ARead, const fs::path& AText, const fs::path& AHtml) {
  const TProgramResult result =
      RunProgram({"timeout", "120", "/usr/bin/python3", std::string(VELLICOR_SOURCE_DIR) + "/tests/export/word/docx_libreoffice.py",
                  ARead.Truth.string(), ARead.Docx.string(), AText.string(), AHtml.string()});
  TLibreOfficeViews views;
  std::istringstream lines(result.Output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind;
    int value = 0;
    fields >> kind;
    // Stays false when the number cannot be read. A script that breaks off before its verdict thus
    // counts as a disagreement.
    if (kind == "text") views.Text = fields >> value && value == 1;
    if (kind == "html") views.Html = fields >> value && value == 1;
    if (kind == "sourcetables") fields >> views.SourceTablesAgree >> views.SourceTables;
    if (kind == "missing" || kind == "extra") views.Differences += line + "\n";
  }
  return views;
}

// An RTF or Word 2003 XML file of a document beside its DOCX: LibreOffice's PDF of each shows the
// source's words, the DOCX's pages and the DOCX's ink.
struct TFormatRead {
  std::string Name;
  fs::path File, Source;
  size_t Docx;  // the entry of the DOCX among the LibreOffice reads
  bool Pictures;  // the document of pictures and notes
};

struct TFormatFigures {
  // Ink starts at 1 because the comparison takes the minimum over the pages.
  double Words = 0, Ink = 1;
  int32_t Pages = 0;
};

std::vector<std::string> PdfWords(const fs::path& APdf) {
  return Words(RunReferenceTool({"pdftotext", "-enc", "UTF-8", APdf.string(), "-"}, APdf).Output);
}

// The words against the source's, the pages, and the smallest ink overlap of a page with the DOCX's page.
TFormatFigures CompareWithDocx(const TFormatRead& ARead, const fs::path& APdf, const fs::path& ADocxPdf) {
  TFormatFigures figures;
  figures.Words = WordF1(PdfWords(APdf), PdfWords(ARead.Source));
  figures.Pages = PdfPageCount(APdf);
  // Compares the pages both PDFs have. A difference in the number of pages does not show in the
  // overlap; the caller judges it through Pages.
  for (int32_t page = 1; page <= std::min(figures.Pages, PdfPageCount(ADocxPdf)); ++page) {
    TRgbImage ours, docx;
    // A page that cannot be drawn sets the overlap to 0, and the minimum keeps it there for the
    // pages after it.
    figures.Ink = PdftoppmPage(APdf, page, 50, ours) && PdftoppmPage(ADocxPdf, page, 50, docx)
                      ? std::min(figures.Ink, InkOverlap(ours, docx))
                      : 0;
  }
  return figures;
}

// The modes a document is converted in: the five first ones in the three modes, the page of two
// columns also in the columns mode, the document with a two-column section in paragraph and columns,
// the one of headings above columns in paragraph, columns and flow, and the sidebar in the three modes.
std::vector<std::string> ModesOf(size_t ADocument) {
  // The numbers are positions in the test's list of documents, counted from 0. Together they give
  // 24 conversions, among them 8 in paragraph, 7 in flow and 3 in columns mode.
  if (ADocument == 5) return {"paragraph", "columns"};
  if (ADocument == 6) return {"paragraph", "columns", "flow"};
  if (ADocument == 1) return {"paragraph", "textbox", "flow", "columns"};
  return {"paragraph", "textbox", "flow"};
}

TEST(WordGroundTruth, TheConversionsKeepWordsParagraphsRunsSectionsPicturesTablesListsAndColumns) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  // The order is fixed by the indices used below and in ModesOf: 1 is the two-column page, 2 the
  // lists, 3 the tables, 4 the pictures, 5 the section, 6 the headings above columns, 7 the
  // sidebar. The messages count from 1, so index 3 is "document 4". The second member is the
  // page's column markup.
  const std::vector<std::pair<TTruth, std::string>> docs = {
      {HeadingsDocument(), ""},
      {ColumnsDocument(), "<style:columns fo:column-count=\"2\" fo:column-gap=\"1cm\"/>"},
      {ListsDocument(), ""},
      {TablesDocument(), ""},
      {PicturesDocument(), ""},
      {SectionDocument(), ""},
      {ColumnHeadingsDocument(), ""},
      {SidebarDocument(), ""}};
  std::vector<TLibreOfficeJob> jobs;
  for (const auto& [truth, columns] : docs) jobs.push_back({Fodt(truth, columns), "fodt", "pdf"});
  const std::vector<fs::path> pdfs = LibreOfficeConvertAll(jobs);
  const fs::path dir = ScratchDir("word_groundtruth");
  size_t wordsAgree = 0, paragraphsAgree = 0, sectionsAgree = 0, pages = 0, ownReader = 0, opened = 0, formats = 0;
  size_t conversions = 0, columnsAgree = 0, columnDocuments = 0, flowAgree = 0, flows = 0;
  double flowParagraphs = 0;
  int runsAgree = 0, runs = 0, privateUse = 0, wideTables = 0;
  TFigures tables, lists;
  // Three entries per conversion, in the order PDF, text, HTML. Conversion k in read therefore has
  // its results at 3k, 3k + 1 and 3k + 2.
  std::vector<TLibreOfficeJob> renderings;  // per conversion its PDF, text and HTML
  std::vector<TLibreOfficeRead> read;
  std::vector<TFormatRead> formatRead;
  std::vector<TLibreOfficeJob> formatRenderings;
  for (size_t d = 0; d < docs.size(); ++d) {
    // Ends the test at once, since the conversions below need this PDF.
    ASSERT_FALSE(pdfs[d].empty()) << "document " << d + 1;
    const fs::path truth = dir / ("truth" + std::to_string(d + 1) + ".txt");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the script reads it.
    std::ofstream(truth) << docs[d].first.Records;
    const int32_t pageCount = PdfPageCount(pdfs[d]);
    for (const std::string& mode : ModesOf(d)) {
      ++conversions;
      // One directory per mode, because the DOCX takes its name from the PDF and would be the same
      // in each mode.
      const fs::path out = dir / mode;
      RunProgram({VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "--format", "docx", "--mode", mode,
                  "--build-tables", "yes", "-o", out.string(), pdfs[d].string()});
      const fs::path docx = out / (pdfs[d].stem().string() + ".docx");
      const TFigures figures = Compare(truth, docx);
      // The sidebar beside the text has no one reading order.
      const bool sequenced = mode != "flow" || d == 7 || figures.Sequence >= 0.99;
      privateUse += figures.PrivateUse;
      wideTables += figures.WideTables;
      wordsAgree += figures.Words >= 0.99 && sequenced;
      EXPECT_GE(figures.Words, 0.99) << "document " << d + 1 << " " << mode;
      EXPECT_TRUE(sequenced) << "document " << d + 1 << " sequence " << figures.Sequence;
      TWordDocument document;
      document.Open(UTF8ToString(docx.string()));
      std::vector<std::string> own;
      // Walks the sections, their paragraphs, the runs and their texts. It takes the paragraphs
      // that lie directly in a section, so the text of table cells does not enter.
      for (int32_t s = 0; s < document.FDocument->FBody->GetCount(); ++s)
        if (auto* section = As<TWordMLSection>(document.FDocument->FBody->GetList(s)))
          for (int32_t p = 0; p < section->GetCount(); ++p)
            if (auto* paragraph = As<TWordMLParagraph>(section->GetList(p))) {
              std::string text;
              for (int32_t r = 0; r < paragraph->GetCount(); ++r) {
                if (auto* run = As<TWordMLRun>(paragraph->GetList(r)))
                  for (int32_t t = 0; t < run->GetCount(); ++t)
                    if (auto* part = As<TWordMLText>(run->GetList(t))) text += StringToUTF8(part->Text);
              }
              if (text.find_first_not_of(' ') != std::string::npos) own.push_back(text);
            }
      // Compares the number of non-blank paragraphs with what python-docx found, not their text.
      ownReader += own.size() == figures.Body.size();
      const std::string bytes = ReadFileBytes(docx);
      for (const char* filter : {"pdf", "txt:Text", "html"}) renderings.push_back({bytes, "docx", filter});
      const bool tablesRead = d == 3 && mode == "paragraph";
      // The page count is binding for the text-box mode and for the tables in paragraph mode;
      // elsewhere -1 leaves it open. The last field holds the count for paragraph mode once more,
      // for a figure of its own.
      read.push_back({truth, docx, mode == "textbox" || tablesRead ? pageCount : -1, tablesRead,
                      "document " + std::to_string(d + 1) + " " + mode, mode == "paragraph" ? pageCount : -1});
      if (mode == "flow") {
        ++flows;
        flowAgree += figures.Paragraphs >= 0.80;
        flowParagraphs += figures.Paragraphs;
        std::printf("document %zu: flow paragraphs F1 %.4f\n", d + 1, figures.Paragraphs);
      }
      if (mode == "columns") {
        ++columnDocuments;
        // Both sides must hold: the words of the columns lie in a section with columns, and those
        // recorded as outside do not.
        columnsAgree += figures.Columns >= 0.99 && figures.OutsideAgree == figures.Outside;
        std::printf("document %zu: columns %.4f, outside %d of %d\n", d + 1, figures.Columns, figures.OutsideAgree,
                    figures.Outside);
      }
      // What follows runs once per document, on its paragraph conversion: the runs, the sections,
      // the pictures and the two other formats.
      if (mode != "paragraph") continue;
      if (d == 3) {
        tables = figures;
        std::printf("document 4: %d of %d tables between the paragraphs around them\n", figures.OrderAgree, figures.Order);
      }
      if (d == 2) lists = figures;
      paragraphsAgree += figures.Paragraphs >= 0.90;
      std::printf("document %zu: paragraphs F1 %.4f\n", d + 1, figures.Paragraphs);
      EXPECT_GE(figures.Paragraphs, 0.90) << "document " << d + 1;
      runsAgree += figures.RunsAgree;
      runs += figures.Runs;
      const TProgramResult sections = RunProgram(
          {"timeout", "120", "/usr/bin/python3", std::string(VELLICOR_SOURCE_DIR) + "/tests/export/word/docx_read.py", docx.string()});
      size_t count = 0;
      // The leading line break in the search ties the match to the start of a line. The searched
      // text is 9 characters long, so at + 9 is where the width and height begin.
      for (size_t at = sections.Output.find("\nsection\t"); at != std::string::npos; at = sections.Output.find("\nsection\t", at + 1)) {
        ++count;
        // The page size is in EMU: A4 is 11906 by 16838 twips, and a twip is 635 EMU, which gives
        // 7560310 and 10692130.
        EXPECT_EQ(sections.Output.substr(at + 9, sections.Output.find('\n', at + 1) - at - 9),
                  std::to_string(11906 * 635) + "\t" + std::to_string(16838 * 635));
      }
      pages += static_cast<size_t>(pageCount);
      // A document adds its pages if it has as many sections as pages, and otherwise nothing. The
      // two sums can be equal only when this holds for each document.
      sectionsAgree += count == static_cast<size_t>(pageCount) ? count : 0;
      if (d == 4) {
        // The three pictures of the document, each with the pixel size PicturePng() gives it.
        EXPECT_NE(sections.Output.find("imagedata\t3"), std::string::npos) << sections.Output;
        EXPECT_NE(sections.Output.find("\t120\t80"), std::string::npos);
      }
      for (const std::string format : {"rtf", "word2003-xml"}) {
        RunProgram({VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "--format", format, "--build-tables",
                    "yes", "-o", (dir / format).string(), pdfs[d].string()});
        const fs::path file = dir / format / (pdfs[d].stem().string() + (format == "rtf" ? ".rtf" : ".xml"));
        // Each later check is joined with &&, so a file that was not written is not opened.
        bool good = fs::exists(file);
        if (format == "rtf") good = good && RtfProblems(ReadFileBytes(file)).empty();
        if (format != "rtf") good = good && RunProgram({"timeout", "60", "xmllint", "--noout", file.string()}).ExitCode == 0;
        formats += good;
        // read.size() - 1 is the entry pushed above for this document's paragraph conversion, so
        // this line has to stay behind that push. The PDF of the DOCX is later found at three
        // times this index.
        formatRead.push_back({"document " + std::to_string(d + 1) + " " + format, file, pdfs[d], read.size() - 1, d == 4});
        // The job wants the extension without its dot: ".rtf" becomes "rtf".
        formatRenderings.push_back({ReadFileBytes(file), file.extension().string().substr(1), "pdf"});
      }
    }
  }
  const std::vector<fs::path> rendered = LibreOfficeConvertAll(renderings);
  int sourceTablesAgree = 0, sourceTables = 0;
  size_t paragraphPagesAgree = 0, paragraphConversions = 0;
  for (size_t k = 0; k < read.size(); ++k) {
    const fs::path& pdf = rendered[3 * k];
    // A conversion with a rendering absent is passed over here, but it is then lacking in opened,
    // and the comparison with conversions at the end fails.
    if (pdf.empty() || rendered[3 * k + 1].empty() || rendered[3 * k + 2].empty()) continue;
    const int32_t count = PdfPageCount(pdf);
    if (read[k].ParagraphSourcePages >= 0) {
      ++paragraphConversions;
      paragraphPagesAgree += count == read[k].ParagraphSourcePages;
      std::printf("%s: %d pages in LibreOffice, source %d\n", read[k].Name.c_str(), count, read[k].ParagraphSourcePages);
    }
    const TLibreOfficeViews views = CompareLibreOfficeViews(read[k], rendered[3 * k + 1], rendered[3 * k + 2]);
    EXPECT_TRUE(views.Text) << read[k].Docx << "\n" << views.Differences;
    EXPECT_TRUE(views.Html) << read[k].Docx;
    opened += count > 0 && (read[k].SourcePages < 0 || count == read[k].SourcePages) && views.Text && views.Html;
    if (read[k].Tables) {
      // Assigned, not added: a single conversion, the tables in paragraph mode, has this flag set.
      sourceTablesAgree = views.SourceTablesAgree;
      sourceTables = views.SourceTables;
    }
  }
  const std::vector<fs::path> formatPdfs = LibreOfficeConvertAll(formatRenderings);
  size_t formatWords = 0, formatPages = 0, rtfInk = 0;
  for (size_t f = 0; f < formatRead.size(); ++f) {
    const fs::path& docxPdf = rendered[3 * formatRead[f].Docx];
    ASSERT_FALSE(formatPdfs[f].empty()) << "LibreOffice cannot open " << formatRead[f].File;
    const TFormatFigures figures = CompareWithDocx(formatRead[f], formatPdfs[f], docxPdf);
    const int32_t docxPages = PdfPageCount(docxPdf), sourcePages = PdfPageCount(formatRead[f].Source);
    const bool rtf = formatRead[f].File.extension() == ".rtf";
    std::printf("%s: words %.4f, %d pages (DOCX %d, source %d), ink overlap with the DOCX %.3f\n",
                formatRead[f].Name.c_str(), figures.Words, figures.Pages, docxPages, sourcePages, figures.Ink);
    formatWords += figures.Words >= 0.99;
    // RTF is laid out as the DOCX is; Word 2003 XML, whose lengths LibreOffice does not read, keeps the
    // source's page breaks and gains a page only where the DOCX's layout does too, or where the
    // pictures, set without their sizes, push the notes below them onto one more.
    const int32_t gained = std::max(sourcePages, docxPages) + (formatRead[f].Pictures ? 1 : 0);
    const bool pagesKept = rtf ? figures.Pages == docxPages : figures.Pages >= sourcePages && figures.Pages <= gained;
    formatPages += pagesKept;
    EXPECT_TRUE(pagesKept) << formatRead[f].Name;
    // Counts an RTF file only if its worst page reaches 0.9, as Ink is the minimum over the pages.
    rtfInk += rtf && figures.Ink >= 0.9;
    // LibreOffice reads no lengths of Word 2003 XML, its own files' neither: text boxes and pictures lose
    // their place and size, list labels their gap to the text, and words run into each other.
    EXPECT_GE(figures.Words, rtf ? 0.99 : 0.85) << formatRead[f].Name;
  }
  std::printf("Word 2003 XML and RTF in LibreOffice: %zu of %zu files keep the words, %zu their pages; %zu "
              "of %zu RTF files the DOCX's ink\n",
              formatWords, formatRead.size(), formatPages, rtfInk, docs.size());
  EXPECT_EQ(rtfInk, docs.size());
  std::printf("words: %zu of %zu conversions agree\nparagraphs: %zu of %zu documents agree\nruns: %d of %d words agree\n"
              "sections: %zu of %zu pages agree\nLibreOffice: %zu of %zu files agree\nown reader: %zu of %zu files agree\n"
              "formats: %zu of %zu files agree\ntable cells: %d of %d agree (%d of %d tables paired)\n"
              "lists: %d of %d items agree (%d of %d level formats)\ncolumns: %zu of %zu documents agree\n"
              "LibreOffice's HTML: %d of %d source tables show their rows and spans\n"
              "flow paragraphs: %zu of %zu conversions agree, F1 %.4f on average\nprivate-use characters: %d\n"
              "tables of one row and more than 20 columns: %d\nparagraph mode in LibreOffice: %zu of %zu "
              "conversions keep the source's page count\n",
              wordsAgree, conversions, paragraphsAgree, docs.size(), runsAgree, runs, sectionsAgree, pages, opened,
              conversions, ownReader, conversions, formats, 2 * docs.size(), tables.CellsAgree, tables.Cells,
              tables.TablesPaired, tables.Tables, lists.ItemsAgree, lists.Items, lists.FormatsAgree, lists.Formats,
              columnsAgree, columnDocuments, sourceTablesAgree, sourceTables, flowAgree, flows,
              flowParagraphs / static_cast<double>(flows), privateUse, wideTables, paragraphPagesAgree,
              paragraphConversions);
  EXPECT_EQ(wordsAgree, conversions);
  // A product in place of a division, so no rounding decides: of 200 words two may differ.
  EXPECT_GE(runsAgree * 100, runs * 99);
  EXPECT_EQ(sectionsAgree, pages);
  EXPECT_EQ(opened, conversions);
  EXPECT_EQ(ownReader, conversions);
  EXPECT_EQ(formats, 2 * docs.size());
  // The grid positions of the three tables: 5 * 4 + 4 * 4 + 6 * 3 = 54. The records hold 52 cells,
  // since the two header cells of the second table cover two columns each. This fixes the total,
  // so the share below cannot be met by comparing fewer cells.
  EXPECT_EQ(tables.Cells, 54);
  // Two lists of four items with two nested ones each, and the list of three that starts at 3: 6 +
  // 6 + 3.
  EXPECT_EQ(lists.Items, 15);
  EXPECT_EQ(lists.FormatsAgree, lists.Formats);
  // Every table recognised stands between the paragraphs around it in the source; the text flow keeps
  // the paragraphs; no bullet is a private-use code; no table is a tower of one-row columns.
  EXPECT_EQ(tables.OrderAgree, tables.TablesPaired);
  EXPECT_GE(flowParagraphs, 0.80 * static_cast<double>(flows));
  EXPECT_EQ(privateUse, 0);
  EXPECT_EQ(wideTables, 0);
  // The figures the analysis allows today, kept from falling back. The three tables, the unruled one
  // too, keep their cells and spans; the heading between two and three columns stands in a section of
  // its own; each note, its number a tab's gap before its text, is a paragraph; a paragraph that runs on
  // into the next column or widens below the sidebar is one.
  EXPECT_EQ(paragraphsAgree, docs.size());
  // Of the 54 positions 52 must agree, as 51 * 100 stays below 54 * 95 = 5130.
  EXPECT_GE(tables.CellsAgree * 100, tables.Cells * 95);
  EXPECT_EQ(tables.TablesPaired, 3);
  // Of the 15 items 14 must agree: 140 against 135.
  EXPECT_GE(lists.ItemsAgree * 10, lists.Items * 9);
  EXPECT_EQ(columnsAgree, columnDocuments);
  // Paragraph mode sets side-by-side columns in a column section, so the pages stay the source's.
  EXPECT_EQ(paragraphPagesAgree, paragraphConversions);
  EXPECT_EQ(flowAgree, flows);
  EXPECT_EQ(sourceTablesAgree, 3);
}

}  // namespace
}  // namespace vl::test::word_truth
