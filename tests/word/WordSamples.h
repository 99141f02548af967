/*
 * Builds a vector of named in-memory Word documents that a test can save and compare with what
 * other programs read back. SampleSet calls one builder after another; each starts with NewSample,
 * which appends the entry and sets its core properties, and then fills the document through the
 * model's own Add methods. The builders share nothing but that vector, so their order decides only
 * the order of the entries. AddText is the usual way in for text, and formatting or breaks are
 * attached to the run it returns. Dates, texts and picture bytes are constants, so the set has the
 * same content each time it is built.
 */
#pragma once
// The sample set of Word documents built in code: pages, formatting, a table with spans and merges,
// lists, shapes and pictures, links with bookmarks, comments and form fields, scripts, an embedded font.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "word/Office.Document.h"
#include "word/WordML.Document.h"
#include "word/WordML.Fields.h"
#include "word/WordML.Shapes.h"
#include "word/WordML.Styles.h"
#include "word/WordML.Tables.h"
#include "platform/KV_SysUtils.h"

namespace vl::word_samples {

// The whole part counts days and the fraction is the part of a day: 0.375 x 24 = 9 hours. It is a
// constant rather than the clock, so the creation and comment dates do not change from run to run.
inline const TDateTime kFixedTime = 45000.375;  // 15 March 2023, 09:00 UTC

// Two digits make one byte, so "89" becomes 0x89. An odd last digit is dropped by the loop's
// bound, and a pair from which no number can be read makes std::stoi throw.
inline std::string FromHex(std::string_view AHex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < AHex.size(); i += 2) bytes += static_cast<char>(std::stoi(std::string(AHex.substr(i, 2)), nullptr, 16));
  return bytes;
}

// An 8 x 8 red PNG and an 8 x 8 blue JPEG.
inline const std::string& PngBytes() {
  // Decoded on the first call and kept until the program ends, so callers may hold the address of
  // the string, as AddShapes does.
  static const std::string bytes = FromHex(
      "89504e470d0a1a0a0000000d4948445200000008000000080103000000fec12cc800000003504c5445cc3333747456d80000000b49444154"
      "08d7636040050000100001a1c521c10000000049454e44ae426082");
  return bytes;
}

inline const std::string& JpegBytes() {
  static const std::string bytes = FromHex(
      "ffd8ffe000104a46494600010100000100010000ffdb0043000302020302020303030304030304050805050404050a070706080c0a0c0c0b"
      "0a0b0b0d0e12100d0e110e0b0b1016101113141515150c0f171816141812141514ffdb00430103040405040509050509140d0b0d141414"
      "14141414141414141414141414141414141414141414141414141414141414141414141414141414141414141414141414ffc000110800"
      "08000803011100021101031101ffc40014000100000000000000000000000000000007ffc40014100100000000000000000000000000"
      "000000ffc4001501010100000000000000000000000000000708ffc40014110100000000000000000000000000000000ffda000c0301"
      "0002110311003f002f540247ffd9");
  return bytes;
}

// An entry owns its document, so it can be moved but not copied. Name serves as the stem of the
// saved files and has to be unique in the set. EmbedsFont tells a test that two DOCX saves of this
// document will differ.
struct TSample {
  std::string Name;
  std::unique_ptr<TWordDocument> Document;
  bool EmbedsFont = false;
};

// The reference returned is to the document on the heap, not to the vector's entry, so it stays
// valid when a later push_back moves the entries. NewDocument runs before FDocument is touched.
// For "pages" the title becomes "pages sample", which is compared later with what python-docx
// reads.
inline TWordDocument& NewSample(std::vector<TSample>& ASamples, const std::string& AName) {
  ASamples.push_back({AName, std::make_unique<TWordDocument>()});
  TWordDocument& word = *ASamples.back().Document;
  word.NewDocument();
  TWordMLCoreProperties& core = word.FDocument->GetCoreProperties();
  core.FCreatedUTC = kFixedTime;
  core.FTitle = UTF8ToString(AName + " sample");
  core.FAuthor = u"Vellicor Tests";
  return word;
}

// Each call makes a run of its own, even for neighbouring texts in one paragraph, so the caller
// can format the returned run without touching the others. The paragraph keeps the run; the
// pointer is only borrowed.
inline TWordMLRun* AddText(TWordMLParagraph& AParagraph, const UnicodeString& AText) {
  TWordMLRun* run = AParagraph.AddRun();
  run->AddText()->Text = AText;
  return run;
}

// AWidth and AHeight are the portrait size in twips, 1440 to the inch, and are swapped here for
// landscape: US letter, 12240 x 15840, becomes 15840 wide and 12240 high. The swap and the
// orientation flag belong together, as the flag alone would leave an upright page. Top and bottom
// margins keep the section's defaults.
inline void SetPage(TWordMLSection& ASection, int32_t AWidth, int32_t AHeight, bool ALandscape) {
  ASection.FProperties.FPageWidth = ALandscape ? AHeight : AWidth;
  ASection.FProperties.FPageHeight = ALandscape ? AWidth : AHeight;
  if (ALandscape) ASection.FProperties.FOrientation = TWMLPageOrientation::wmlPageOrientationLandscape;
  ASection.FProperties.FMarginLeft = 1134;
  ASection.FProperties.FMarginRight = 850;
}

inline void AddPages(std::vector<TSample>& ASamples) {
  TWordDocument& word = NewSample(ASamples, "pages");
  TWordMLBody& body = *word.FDocument->FBody;
  const struct {
    int32_t Width, Height;
    bool Landscape;
    const char16_t* Text;
  } pages[] = {{11906, 16838, false, u"An A4 page in portrait."},
               {12240, 15840, false, u"A US letter page in portrait."},
               {12240, 15840, true, u"A US letter page in landscape."}};
  // Page size belongs to a section, so each page needs one of its own. The second paragraph has
  // the same text on all three pages, which gives the comparisons a repeated value to count.
  for (const auto& page : pages) {
    TWordMLSection* section = body.AddSection();
    SetPage(*section, page.Width, page.Height, page.Landscape);
    AddText(*section->AddParagraph(), page.Text);
    AddText(*section->AddParagraph(), u"Second paragraph of the page.");
  }
}

inline void AddFormatting(std::vector<TSample>& ASamples) {
  TWordDocument& word = NewSample(ASamples, "formatting");
  TWordMLBody& body = *word.FDocument->FBody;
  TWordMLParagraph* paragraph = body.AddParagraph();
  // One property per run, so a difference found later points to a single format; the last entry is
  // the one that combines several.
  const std::function<void(TWordMLRunProperties&)> formats[] = {
      [](TWordMLRunProperties& p) { p.FBold = true; },
      [](TWordMLRunProperties& p) { p.FItalic = true; },
      [](TWordMLRunProperties& p) { p.FUnderlineStyle = TWMLUnderlineStyle::wmlULStyle_Single; },
      [](TWordMLRunProperties& p) { p.FUnderlineStyle = TWMLUnderlineStyle::wmlULStyle_WavyDouble; },
      [](TWordMLRunProperties& p) { p.FStrike = true; },
      [](TWordMLRunProperties& p) { p.FStrikeDouble = true; },
      [](TWordMLRunProperties& p) { p.FShadow = true; },
      [](TWordMLRunProperties& p) { p.FColor = 0x0000C0; },
      [](TWordMLRunProperties& p) { p.FSpacing = 20; },
      [](TWordMLRunProperties& p) { p.FPosition = 6; },
      [](TWordMLRunProperties& p) { p.FHorzScaling = 150; },
      [](TWordMLRunProperties& p) { p.FFont = u"Liberation Serif"; },
      [](TWordMLRunProperties& p) { p.FFontSize = 28; },
      [](TWordMLRunProperties& p) { p.FSuperSubscript = TWMLVerticalAlignRunType::wmlVerticalAlignRunType_Superscript; },
      [](TWordMLRunProperties& p) { p.FSuperSubscript = TWMLVerticalAlignRunType::wmlVerticalAlignRunType_Subscript; },
      [](TWordMLRunProperties& p) { p.FHighLightColor = 0x00FFFF; },
      [](TWordMLRunProperties& p) { p.FShadingColor = 0xE0E0E0; },
      [](TWordMLRunProperties& p) {
        // Only FFontAscii is set here and FFont is left alone, so this run covers the case where
        // the reader of the model has to fall back to the ASCII font. The size is in half-points:
        // 22 is 11 pt.
        p.FBold = p.FItalic = true;
        p.FFontSize = 22;
        p.FFontAscii = u"Liberation Sans";
      },
  };
  int index = 0;
  // The running index gives each run a text of its own, "run0 " to "run17 ", by which it can be
  // found again. The trailing space keeps neighbouring runs from joining into one word.
  for (const auto& format : formats) format(AddText(*paragraph, u"run" + IntToStr(index++) + u" ")->FProperties);

  TWordMLParagraph* tabs = body.AddParagraph();
  // Two stops in twips: one at 2000 with the default type and one at 6000 that aligns right. The
  // single run below holds three texts with two tabs between them, which RunText reads as "left
  // middle right".
  tabs->AddTab()->FPosition = 2000;
  TWordMLTabItem* right = tabs->AddTab();
  right->FPosition = 6000;
  right->FTabType = TWMLTabJcValue::wmlTabJcValue_Right;
  TWordMLRun* run = AddText(*tabs, u"left");
  run->AddBreak(TWMLBreakKind::wmlBreakKind_Tab);
  run->AddText()->Text = u"middle";
  run->AddBreak(TWMLBreakKind::wmlBreakKind_Tab);
  run->AddText()->Text = u"right";

  TWordMLParagraph* centred = body.AddParagraph();
  centred->FProperties.FAlignment = TWMLJcValueType::wmlJcValueType_Center;
  centred->FProperties.FSpacing.FBefore = 240;
  centred->FProperties.FIndentLeft = 720;
  AddText(*centred, u"Centred and indented.");
  // The break goes into the same run, after the text, so the paragraph has nothing behind it. That
  // is the case for which CollectLines can add an empty line.
  AddText(*body.AddParagraph(), u"Before the page break.")->AddBreak(TWMLBreakKind::wmlBreakKind_Page);
  AddText(*body.AddParagraph(), u"After the page break.");
  // A continuous section starts on the same page, so the change to two columns happens in the
  // middle of it. The column break comes before the text in its run, which moves that text to the
  // second column.
  TWordMLSection* columns = body.AddSection(TWMLSectionType::wmlSectionType_Continuous);
  columns->FProperties.FColsNum = 2;
  AddText(*columns->AddParagraph(), u"First column.");
  TWordMLRun* second = columns->AddParagraph()->AddRun();
  second->AddBreak(TWMLBreakKind::wmlBreakKind_Column);
  second->AddText()->Text = u"Second column.";
}

// A 3 x 4 table: borders, a shaded header, a span over two columns and a merge down two rows.
inline void AddTable(std::vector<TSample>& ASamples) {
  TWordDocument& word = NewSample(ASamples, "table");
  TWordMLBody& body = *word.FDocument->FBody;
  AddText(*body.AddParagraph(), u"The table follows.");
  TWordMLTable* table = body.AddTable();
  TWordMLTableProperties& properties = table->FTableProperties;
  // All six borders, the two inner ones included, get the same settings through pointers, because
  // each is a separate member of the properties.
  for (TWordMLTableBorderProperties* border :
       {&properties.FTopBorder, &properties.FLeftBorder, &properties.FBottomBorder, &properties.FRightBorder,
        &properties.FInsideHBorder, &properties.FInsideVBorder}) {
    border->FLineWidth = 10;
    border->FAutoColor = false;
  }
  for (int c = 0; c < 4; ++c) table->AddColumn()->FWidth = 2000;
  // A null text has two meanings here: in column 1 of the last row there is no cell at all, and in
  // column 3 the cell exists but continues the merge and stays empty.
  const char16_t* texts[3][4] = {{u"Name", u"Value", u"Unit", u"Note"},
                                 {u"Length", u"12", u"m", u"merged"},
                                 {u"Spanned over two", nullptr, u"kg", nullptr}};
  for (int r = 0; r < 3; ++r) {
    TWordMLTableRow* row = table->AddRow();
    for (int c = 0; c < 4; ++c) {
      // The last row has three cells for four columns. Their widths still add up to the table's
      // 8000 twips: 4000 for the span, then 2000 and 2000.
      if (r == 2 && c == 1) continue;  // covered by the span
      TWordMLTableCell* cell = row->AddCell();
      cell->FProperties.FWidth = r == 2 && c == 0 ? 4000 : 2000;
      cell->FProperties.FWidthRule = TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Twips;
      if (r == 0) {
        cell->FProperties.FShadingProperties.FShadingType = TWMLShadingType::wmlShadingType_Clear;
        cell->FProperties.FShadingProperties.FFillColor = 0xD0D0D0;
      }
      if (r == 2 && c == 0) cell->FProperties.FGridSpan = 2;
      // Column 3 starts its merge in row 1 and continues it in row 2; the header in row 0 stays
      // outside. A continuing cell must still be present in its row, unlike one covered by a span.
      if (c == 3 && r >= 1)
        cell->FProperties.FVMerge = r == 1 ? TWMLVMergeType::wmlVMergeType_ReStart : TWMLVMergeType::wmlVMergeType_Continue;
      // Added even when there is no text, since WordprocessingML wants a paragraph in each table
      // cell.
      TWordMLParagraph* paragraph = cell->AddParagraph();
      if (texts[r][c]) AddText(*paragraph, texts[r][c]);
    }
  }
  AddText(*body.AddParagraph(), u"After the table.");
}

inline void AddLists(std::vector<TSample>& ASamples) {
  TWordDocument& word = NewSample(ASamples, "lists");
  TWordMLDocument& document = *word.FDocument;
  const struct {
    TWMLNumberingFormat Format;
    const char16_t* Text;
    const char16_t* Font;
  } kinds[] = {{TWMLNumberingFormat::wmlNumberFormat_Bullet, u"\u2022", u"Symbol"},
               {TWMLNumberingFormat::wmlNumberFormat_Decimal, u"%1.", u"Liberation Serif"}};
  for (const auto& kind : kinds) {
    TWordMLListDefinition* definition = nullptr;
    int32_t reference = 0;
    // AddList hands back both values: the definition is filled with levels here, and the reference
    // is what ties the paragraphs below to this list.
    document.FLists->AddList(definition, reference);
    for (int level = 0; level < 3; ++level) {
      TWordMLListDefLevel* definition_level = definition->FDefLevels.AddLevel();
      definition_level->FLevelIndex = level;
      definition_level->FNumberFormat = kind.Format;
      definition_level->FText = kind.Text;
      // Each level moves 720 twips to the right, and the negative first line pulls the label back
      // by 360. On the third level the text starts at 2160 and the label at 1800.
      definition_level->FParagraphProperties.FIndentLeft = 720 * (level + 1);
      definition_level->FParagraphProperties.FIndentFirstLine = -360;
      if (kind.Format == TWMLNumberingFormat::wmlNumberFormat_Bullet) definition_level->FRunProperties.FFont = kind.Font;
    }
    definition->FullFillLevels();
    for (int item = 0; item < 4; ++item) {
      // The items go to levels 0, 1, 2 and back to 0, so that a list also has to return from its
      // deepest level to the first.
      const int level = item < 3 ? item : 0;
      TWordMLParagraph* paragraph = document.FBody->AddParagraph();
      TWordMLListProperties& list = paragraph->FProperties.FListProperties;
      // A level of zero or more is what makes CollectLines treat the paragraph as a list item. The
      // paragraph repeats the marker, font and indents of its level as well as naming the list.
      list.FNestingLevel = level;
      list.FReferenceId = reference;
      list.FItemCharacter = kind.Text;
      list.FFontName = kind.Font;
      paragraph->FProperties.FIndentLeft = 720 * (level + 1);
      paragraph->FProperties.FIndentFirstLine = -360;
      AddText(*paragraph, u"Item on level " + IntToStr(level + 1));
    }
  }
}

inline void AddShapes(std::vector<TSample>& ASamples) {
  TWordDocument& word = NewSample(ASamples, "shapes");
  TWordMLBody& body = *word.FDocument->FBody;
  TWordMLParagraph* paragraph = body.AddParagraph();
  AddText(*paragraph, u"Shapes and pictures.");
  // The box, the other shapes and the group all hang on this one paragraph. Text inside the box is
  // not among the paragraph's own runs, so the model's text lines leave it out.
  TWordMLTextBox* box = paragraph->AddTextBox();
  box->FLeft = 20, box->FTop = 40, box->FWidth = 150, box->FHeight = 60;
  box->SetStrokeColor(0x000000);
  AddText(*box->AddParagraph(), u"Text in a box");
  TWordMLRect* rect = paragraph->AddRect();
  rect->FLeft = 200, rect->FTop = 40, rect->FWidth = 80, rect->FHeight = 40;
  rect->SetFillColor(0x00C0FF);
  TWordMLLine* line = paragraph->AddLine();
  // A height of zero makes the line horizontal.
  line->FLeft = 20, line->FTop = 120, line->FWidth = 200, line->FHeight = 0;
  line->SetStrokeColor(0xFF0000);
  TWordMLEllipse* ellipse = paragraph->AddEllipse();
  ellipse->FLeft = 300, ellipse->FTop = 40, ellipse->FWidth = 50, ellipse->FHeight = 50;
  ellipse->SetFillColor(0x00FF00);
  TWordMLPath* path = paragraph->AddPath();
  path->FLeft = 20, path->FTop = 140, path->FWidth = 50, path->FHeight = 50;
  // A triangle whose points are given from the path's own corner: they stay within the 50 x 50
  // size set above.
  path->FPath.MoveTo(0, 0);
  path->FPath.LineTo(50, 0);
  path->FPath.LineTo(25, 50);
  path->FPath.ClosePath();
  path->SetStrokeColor(0x800000);
  TWordMLShapeGroup* group = paragraph->AddShapeGroup();
  group->FLeft = 100, group->FTop = 140, group->FWidth = 100, group->FHeight = 50;
  TWordMLRect* member = group->AddRect();
  // Members are placed in the same coordinates as the group, not from its corner. The group spans
  // 100 to 200 across and 140 to 190 down; the ellipse below spans 150 to 180 both ways, so it
  // lies inside.
  member->FLeft = 100, member->FTop = 140, member->FWidth = 40, member->FHeight = 20;
  member->SetFillColor(0x808080);
  TWordMLEllipse* round = group->AddEllipse();
  round->FLeft = 150, round->FTop = 150, round->FWidth = 30, round->FHeight = 30;
  for (const auto& [bytes, format] :
       {std::pair{&PngBytes(), TWordMLPictureFormat::wpfPNG}, std::pair{&JpegBytes(), TWordMLPictureFormat::wpfJPEG}}) {
    TWordMLParagraph* holder = body.AddParagraph();
    TWordMLPicture* picture = holder->AddPicture();
    TMemoryStream stream(*bytes);
    picture->LoadFromStream(stream);
    picture->FPictureFormat = format;
    // 36 points, which is 48 pixels in LibreOffice's HTML. CompareHtml knows pictures by their
    // size alone, so no other shape in this set may be 36 x 36.
    picture->FWidth = picture->FHeight = 36;
    picture->FWrapType = TWMLShapeWrapType::wmlShapeWrapType_Wrap;
    AddText(*holder, u"Picture beside its text.");
  }
}

inline void AddLinks(std::vector<TSample>& ASamples) {
  TWordDocument& word = NewSample(ASamples, "links");
  TWordMLBody& body = *word.FDocument->FBody;
  TWordMLParagraph* target = body.AddParagraph();
  // Start and end carry the same name, and the internal link below has to use it too, or it would
  // lead nowhere.
  target->AddBookmarkStart(u"target");
  AddText(*target, u"The bookmarked paragraph.");
  target->AddBookmarkEnd(u"target");
  TWordMLParagraph* links = body.AddParagraph();
  AddText(*links, u"Visit ");
  TWordMLHyperLink* external = links->AddHyperLink();
  // The ampersand has to be escaped in XML and in HTML, so this address also tests the escaping on
  // both ways.
  external->FDestination = u"https://example.org/search?q=word&lang=en";
  external->AddRun()->AddText()->Text = u"the example site";
  AddText(*links, u" or go ");
  TWordMLHyperLink* internal = links->AddHyperLink();
  internal->FBookmark = u"target";
  internal->AddRun()->AddText()->Text = u"back to the top";
  AddText(*links, u".");
  TWordMLParagraph* commented = body.AddParagraph();
  TWordMLAnnotationCommentStart* start = commented->AddCommentStart();
  AddText(*commented, u"A commented sentence.");
  // The start mark, the end mark and the annotation are tied together only by FName, so both later
  // ones copy it from the start.
  commented->AddCommentEnd(start->FName);
  TWordMLAnnotationComment* comment = commented->AddRun()->AddCommentAnnotation();
  comment->FName = start->FName;
  comment->FAuthor = u"Reviewer";
  comment->FInitials = u"R";
  comment->FCreateDate = kFixedTime;
  AddText(*comment->FContent.AddParagraph(), u"A remark on it.");
  TWordMLParagraph* fields = body.AddParagraph();
  AddText(*fields, u"Name: ");
  TWordMLComplexTextField* text = fields->AddComplexTextField();
  text->FFieldname = u"Name";
  text->FStandardText = u"Jane";
  // The result shown in the document is separate from the field's default text; ParagraphRuns
  // reads this one.
  text->FFieldContent.AddRun()->AddText()->Text = u"Jane";
  AddText(*fields, u" agreed: ");
  TWordMLCheckBoxFormField* box = fields->AddCheckBoxFormField();
  box->FFieldname = u"Agreed";
  box->FChecked = true;
}

inline void AddScripts(std::vector<TSample>& ASamples) {
  TWordDocument& word = NewSample(ASamples, "scripts");
  TWordMLBody& body = *word.FDocument->FBody;
  // Covers accented Latin, Greek, CJK, emoji outside the basic plane, which take two UTF-16 units
  // each, and the characters that XML reserves.
  for (const char16_t* text : {u"Umlaute: \u00E4 \u00F6 \u00FC \u00DF \u00C4\u00D6\u00DC",
                               u"Greek: \u0391\u03B8\u03AE\u03BD\u03B1 \u03BA\u03B1\u03B9 \u03BB\u03CC\u03B3\u03BF\u03C2",
                               u"CJK: \u6F22\u5B57\u3068\u304B\u306A \uD55C\uAD6D\uC5B4", u"Emoji: \U0001F600 \U0001F30D",
                               u"Specials: a < b > c & \"d\" 'e'"})
    AddText(*body.AddParagraph(), text);
}

inline void AddEmbeddedFont(std::vector<TSample>& ASamples) {
  TWordDocument& word = NewSample(ASamples, "font");
  // Must follow NewSample directly, while the last entry is still this sample.
  ASamples.back().EmbedsFont = true;
  TOfficeMLFont* font = word.FDocument->FFonts->AddFont();
  // The family name must be the same here, in the run and in the test that asks fc-match for the
  // installed file.
  font->FFontName = u"DejaVu Sans";
  font->FEmbedded = true;
  AddText(*word.FDocument->FBody->AddParagraph(), u"Set in the embedded DejaVu Sans.")->FProperties.FFont =
      u"DejaVu Sans";
}

// Styles whose fonts and colours nothing else uses; the runs carry their own size and font.
inline void AddStyles(std::vector<TSample>& ASamples) {
  TWordDocument& word = NewSample(ASamples, "styles");
  TWordMLStyles& styles = *word.FDocument->FStyles;
  TWordMLParagraphStyle* normal = styles.AddParagraphStyle();
  normal->FName = normal->FStyleID = u"Normal";
  normal->FDefaultStyle = true;
  normal->FRunProperties.FFontSize = 22;
  // The style sets both the ASCII and the high-ANSI font, while the character style below uses
  // FFont.
  normal->FRunProperties.FFontAscii = normal->FRunProperties.FFontHAnsi = u"Liberation Serif";
  TWordMLCharacterStyle* emphasis = styles.AddCharacterStyle();
  emphasis->FName = emphasis->FStyleID = u"Emphasis";
  emphasis->FRunProperties.FItalic = true;
  emphasis->FRunProperties.FColor = 0x800000;
  emphasis->FRunProperties.FFont = u"Liberation Mono";
  TWordMLParagraph* paragraph = word.FDocument->FBody->AddParagraph();
  for (const auto& [text, style] : {std::pair{u"Plain and ", u""}, std::pair{u"emphasised", u"Emphasis"}}) {
    TWordMLRunProperties& properties = AddText(*paragraph, text)->FProperties;
    // Own settings win over the style: the runs are 12 pt Liberation Sans although the styles name
    // 11 pt and other fonts. Italic comes from the character style alone, so the run's own FItalic
    // stays unset.
    properties.FStyle = style;
    properties.FFontSize = 24;
    properties.FFont = u"Liberation Sans";
  }
}

// Nine samples, each with its own name. The vector is moved out to the caller, who then owns all
// the documents.
inline std::vector<TSample> SampleSet() {
  std::vector<TSample> samples;
  AddPages(samples);
  AddFormatting(samples);
  AddTable(samples);
  AddLists(samples);
  AddShapes(samples);
  AddLinks(samples);
  AddScripts(samples);
  AddEmbeddedFont(samples);
  AddStyles(samples);
  return samples;
}

}  // namespace vl::word_samples
