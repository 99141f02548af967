// The readers against writers: the sample set saved as Word 2003 XML and as DOCX loads back into an
// equal model; DOCX files of LibreOffice and python-docx load with the paragraph texts those tools give.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "TestSupport.h"
#include "WordSamples.h"
#include "platform/KV_Utils.h"
#include "platform/PDF.Crypto.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using namespace word_samples;

// Every field that the readers fill, by a path through the model; runs, fields and shapes are numbered
// within their paragraph whatever runs hold them, since the writers split runs around fields and shapes.
class TModelDump {
 public:
  // A DOCX body holds hyperlinks, bookmarks and comment ranges in elements of the 2007 markup, which the
  // readers skip, and a package keeps no comment names.
  TModelDump(TWordMLDocument& ADocument, bool AFromDocx) : FWithLinksAndMarks(!AFromDocx) {
    // Sections are keyed by their index in the body, and an item of another kind is skipped but
    // still uses up its index. Both models take this same walk, so equal content ends up under
    // equal keys.
    DumpHead(ADocument);
    TWordMLBody& body = *ADocument.FBody;
    for (int32_t s = 0; s < body.GetCount(); ++s) {
      auto* section = As<TWordMLSection>(body.GetList(s));
      if (!section) continue;
      const std::string key = "section" + std::to_string(s);
      DumpSection(key, section->FProperties);
      DumpBlocks(key, *section);
    }
  }
  // Maps a path such as "section0.b2.r1.size" to the value as text. Putting a key again replaces
  // the earlier value.
  std::map<std::string, std::string> FFields;

 private:
  void Put(const std::string& AKey, const std::string& AValue) { FFields[AKey] = AValue; }
  void Put(const std::string& AKey, const UnicodeString& AValue) { Put(AKey, StringToUTF8(AValue)); }
  // The constraint keeps enums and text out of this overload, which is why the callers cast enum
  // values to int64_t first.
  template <typename TNumber, typename = std::enable_if_t<std::is_arithmetic_v<TNumber>>>
  void Put(const std::string& AKey, TNumber AValue) {
    // Floating values are compared in whole hundredths, so 0.75 becomes "75" and a smaller
    // rounding difference between writer and reader does not count.
    if constexpr (std::is_floating_point_v<TNumber>) Put(AKey, std::to_string(std::lround(AValue * 100)));
    else Put(AKey, std::to_string(static_cast<int64_t>(AValue)));
  }

  // Fonts, lists and styles are keyed by their position, so a reader that keeps the entries but
  // changes their order shows up as a difference.
  void DumpHead(TWordMLDocument& ADocument) {
    const TOfficeMLFontCollection& fonts = *ADocument.FFonts;
    for (int32_t i = 0; i < fonts.GetCount(); ++i) {
      const TOfficeMLFont& font = *fonts.GetFont(i);
      const std::string key = "font" + std::to_string(i);
      Put(key + ".name", font.FFontName);
      Put(key + ".charset", font.FCharset);
      Put(key + ".family", font.FFamily);
      Put(key + ".pitch", font.FPitch);
      Put(key + ".truetype", int64_t{font.FTrueType});
    }
    const TWordMLLists& lists = *ADocument.FLists;
    for (int32_t d = 0; d < lists.FListDefs.GetCount(); ++d) {
      const TWordMLListDefinition& definition = *lists.FListDefs.GetListDef(d);
      const std::string key = "list" + std::to_string(d);
      Put(key + ".id", definition.FDefId);
      for (int32_t l = 0; l < definition.FDefLevels.GetCount(); ++l) {
        const TWordMLListDefLevel& level = *definition.FDefLevels.GetLevel(l);
        const std::string at = key + ".level" + std::to_string(l);
        Put(at + ".index", level.FLevelIndex);
        Put(at + ".start", level.FStartValue);
        Put(at + ".format", static_cast<int64_t>(level.FNumberFormat));
        // A numbered level shows its own number and the last character of its text.
        const bool bullet = level.FNumberFormat == TWMLNumberingFormat::wmlNumberFormat_Bullet;
        // For level index 1 the text "%1.%2)" is reduced to "%2)". The test for an empty text has
        // to come first, since back() may not be called on an empty string.
        Put(at + ".text", bullet || level.FText.empty() ? level.FText
                                                         : u"%" + IntToStr(level.FLevelIndex + 1) + level.FText.back());
        Put(at + ".align", static_cast<int64_t>(level.FAlign));
        Put(at + ".indent", level.FParagraphProperties.FIndentLeft);
      }
    }
    for (int32_t r = 0; r < lists.FListRefs.GetCount(); ++r) {
      Put("listref" + std::to_string(r) + ".index", lists.FListRefs.GetListRef(r)->FReferenceIndex);
      Put("listref" + std::to_string(r) + ".definition", lists.FListRefs.GetListRef(r)->FListDefId);
    }
    const TWordMLStyles& styles = *ADocument.FStyles;
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
      const TWordMLStyle& style = *styles.GetStyle(i);
      const std::string key = "style" + std::to_string(i);
      Put(key + ".type", static_cast<int64_t>(style.FStyleType));
      Put(key + ".name", style.FName);
      Put(key + ".id", style.FStyleID);
      Put(key + ".default", int64_t{style.FDefaultStyle});
      // The cast only serves to let As take the pointer; the style is not changed. A style that is
      // neither a paragraph nor a character style gives just the four fields above.
      if (auto* paragraph = As<const TWordMLParagraphStyle>(const_cast<TWordMLStyle*>(&style))) {
        DumpParagraphProperties(key, paragraph->FParagraphProperties);
        DumpRunProperties(key, paragraph->FRunProperties);
      }
      if (auto* character = As<const TWordMLCharacterStyle>(const_cast<TWordMLStyle*>(&style)))
        DumpRunProperties(key, character->FRunProperties);
    }
    Put("zoom", ADocument.FDocumentProperties->FZoom);
    const TWordMLCoreProperties& core = ADocument.GetCoreProperties();
    Put("title", core.FTitle);
    Put("author", core.FAuthor);
    // The time is held in days, so the factor 86400 turns it into seconds, and half a day becomes
    // 43200. Rounding drops fractions below a second.
    Put("created", static_cast<int64_t>(std::lround(core.FCreatedUTC * 86400)));
  }

  void DumpSection(const std::string& AKey, const TWordMLSectionProperties& AProperties) {
    Put(AKey + ".page", std::to_string(AProperties.FPageWidth) + "x" + std::to_string(AProperties.FPageHeight));
    Put(AKey + ".orientation", static_cast<int64_t>(AProperties.FOrientation));
    Put(AKey + ".margins", std::to_string(AProperties.FMarginLeft) + "," + std::to_string(AProperties.FMarginTop) + "," +
                               std::to_string(AProperties.FMarginRight) + "," + std::to_string(AProperties.FMarginBottom));
    Put(AKey + ".columns", AProperties.FColsNum);
  }

  // Paragraphs and tables numbered in order; the writers dissolve a frame into paragraphs with frame properties.
  void DumpBlocks(const std::string& AKey, TCustomOfficeMLList& AList, const TWordMLFrameProperties* AFrame = nullptr) {
    // Each container starts again at 0, so a block's key depends on the blocks before it in the
    // same section or cell and not on the rest of the document.
    int32_t block = 0;
    DumpBlockList(AKey, AList, AFrame, block);
  }
  // ABlock is a reference so that the content of a frame goes on with the count of the list around
  // it. A paragraph, a frame of two paragraphs and another paragraph become b0 to b3, the same as
  // when the frame has been dissolved.
  void DumpBlockList(const std::string& AKey, TCustomOfficeMLList& AList, const TWordMLFrameProperties* AFrame,
                     int32_t& ABlock) {
    for (int32_t i = 0; i < AList.GetCount(); ++i) {
      TCustomOfficeML* item = AList.GetList(i);
      // The frame takes no number of its own; it only hands its properties down to the paragraphs
      // in it. Counting it would shift the keys of the blocks after it against the model read
      // back.
      if (auto* frame = As<TWordMLPositionFrame>(item)) {
        DumpBlockList(AKey, *frame, &frame->FFrameProperties, ABlock);
        continue;
      }
      const std::string key = AKey + ".b" + std::to_string(ABlock++);
      if (auto* paragraph = As<TWordMLParagraph>(item)) {
        DumpParagraph(key, *paragraph);
        // In the written model the frame's values come from the enclosing frame, in the read one
        // from the paragraph's own frame properties. Both use the key ".frame", which is what
        // makes the two forms comparable.
        if (AFrame) DumpFrame(key, *AFrame);
      }
      if (auto* table = As<TWordMLTable>(item)) DumpTable(key, *table);
    }
  }

  // The values share one field, so if any one of them differs the whole frame counts as one
  // difference.
  void DumpFrame(const std::string& AKey, const TWordMLFrameProperties& AFrame) {
    Put(AKey + ".frame", std::to_string(AFrame.FWidth) + "x" + std::to_string(AFrame.FHeight) + "@" +
                             std::to_string(AFrame.FPositionX) + "," + std::to_string(AFrame.FPositionY) + " rule" +
                             std::to_string(static_cast<int>(AFrame.FHrule)) + " v" +
                             std::to_string(static_cast<int>(AFrame.FAnchorV)) + " space" + std::to_string(AFrame.FHSpace));
  }

  void DumpParagraphProperties(const std::string& AKey, const TWordMLParagraphProperties& AProperties) {
    Put(AKey + ".align", static_cast<int64_t>(AProperties.FAlignment));
    Put(AKey + ".indents", std::to_string(AProperties.FIndentLeft) + "," + std::to_string(AProperties.FIndentRight) +
                               "," + std::to_string(AProperties.FIndentFirstLine));
    Put(AKey + ".spacing", std::to_string(AProperties.FSpacing.FBefore) + "," + std::to_string(AProperties.FSpacing.FAfter) +
                               "," + std::to_string(AProperties.FSpacing.FLine) + "," +
                               std::to_string(static_cast<int>(AProperties.FSpacing.FLineRule)));
    Put(AKey + ".list", std::to_string(AProperties.FListProperties.FNestingLevel) + "," +
                            std::to_string(AProperties.FListProperties.FReferenceId));
    for (int32_t t = 0; t < AProperties.FTabList.GetCount(); ++t) {
      const TWordMLTabItem& tab = *AProperties.FTabList.GetTabItem(t);
      Put(AKey + ".tab" + std::to_string(t), std::to_string(static_cast<int>(tab.FTabType)) + "@" + std::to_string(tab.FPosition));
    }
    // Values left in unused frame properties are not recorded, so a paragraph outside a frame has
    // no ".frame" key.
    if (AProperties.FPositionFrame.FUseFrame) DumpFrame(AKey, AProperties.FPositionFrame);
  }

  void DumpRunProperties(const std::string& AKey, const TWordMLRunProperties& AProperties) {
    // One digit per property in a fixed order, so bold alone reads "10000".
    Put(AKey + ".flags", std::to_string(AProperties.FBold) + std::to_string(AProperties.FItalic) +
                             std::to_string(AProperties.FStrike) + std::to_string(AProperties.FStrikeDouble) +
                             std::to_string(AProperties.FShadow));
    Put(AKey + ".underline", static_cast<int64_t>(AProperties.FUnderlineStyle));
    Put(AKey + ".color", static_cast<int64_t>(AProperties.FColor));
    Put(AKey + ".spacing", std::to_string(AProperties.FSpacing) + "," + std::to_string(AProperties.FPosition) + "," +
                               std::to_string(AProperties.FHorzScaling));
    // Size 22 where no size was written.
    Put(AKey + ".size", AProperties.FFontSize == 0 ? 22 : AProperties.FFontSize);
    Put(AKey + ".script", static_cast<int64_t>(AProperties.FSuperSubscript));
    Put(AKey + ".highlight", static_cast<int64_t>(AProperties.FHighLightColor));
    Put(AKey + ".style", AProperties.FStyle);
  }

  void DumpParagraph(const std::string& AKey, TWordMLParagraph& AParagraph) {
    DumpParagraphProperties(AKey, AParagraph.FProperties);
    // The counters and FParagraphKey belong to the paragraph being walked, and DumpRun and
    // DumpShape build their keys from them. They are reset here, before the first item is looked
    // at.
    FRun = FField = FShape = FMark = 0;
    FParagraphKey = AKey;
    // The text is gathered over the runs and put once at the end, so it does not depend on where a
    // writer has split a run.
    std::string text;
    for (int32_t i = 0; i < AParagraph.GetCount(); ++i) {
      TCustomOfficeML* item = AParagraph.GetList(i);
      if (auto* run = As<TWordMLRun>(item)) DumpRun(*run, text);
      // Links and annotations share one counter, so their order among each other is compared too.
      // For DOCX the link is left out together with its runs, which then take no run numbers
      // either.
      if (auto* link = As<TWordMLHyperLink>(item); link && FWithLinksAndMarks) {
        Put(AKey + ".link" + std::to_string(FMark), StringToUTF8(link->FDestination + u"#" + link->FBookmark));
        ++FMark;
        for (int32_t r = 0; r < link->GetCount(); ++r)
          if (auto* run = As<TWordMLRun>(link->GetList(r))) DumpRun(*run, text);
      }
      // A field can be one object with its content or a begin tag within a run. Both forms write
      // the same "text name=value" under the same counter, here and in DumpRun, so a written field
      // matches the tags read back.
      if (auto* field = As<TWordMLComplexTextField>(item)) {
        Put(AKey + ".field" + std::to_string(FField++), StringToUTF8(u"text " + field->FFieldname + u"=" + field->FStandardText));
        for (int32_t r = 0; r < field->FFieldContent.GetCount(); ++r)
          if (auto* run = As<TWordMLRun>(field->FFieldContent.GetList(r))) DumpRun(*run, text);
      }
      if (auto* box = As<TWordMLCheckBoxFormField>(item))
        Put(AKey + ".field" + std::to_string(FField++),
            StringToUTF8(u"check " + box->FFieldname + u"=" + IntToStr(box->FChecked)));
      if (auto* annotation = As<TWordMLAnnotation>(item); annotation && FWithLinksAndMarks)
        Put(AKey + ".mark" + std::to_string(FMark++),
            std::to_string(static_cast<int>(annotation->FAnnotationType)) + " " + StringToUTF8(annotation->FName));
    }
    Put(AKey + ".text", text);
  }

  void DumpRun(TWordMLRun& ARun, std::string& AText) {
    const std::string key = FParagraphKey + ".r" + std::to_string(FRun);
    bool has_text = false;
    for (int32_t i = 0; i < ARun.GetCount(); ++i) {
      TCustomOfficeML* item = ARun.GetList(i);
      if (auto* text = As<TWordMLText>(item)) {
        AText += StringToUTF8(text->Text);
        has_text = true;
      }
      // A break stands in the text as its kind in angle brackets, so both its kind and its place
      // among the characters are compared. It does not make the run count as one with text.
      if (auto* brk = As<TWordMLRunContentBreak>(item)) AText += "<" + std::to_string(static_cast<int>(brk->FBreakKind)) + ">";
      if (auto* begin = As<TWordMLComplexFieldBeginTag>(item)) {
        if (begin->FBeginTagType == TWMLFieldBeginTagType::wmlBeginTagType_TextField)
          Put(FParagraphKey + ".field" + std::to_string(FField++),
              StringToUTF8(u"text " + begin->FFieldname + u"=" + begin->FStandardText));
        if (begin->FBeginTagType == TWMLFieldBeginTagType::wmlBeginTagType_CheckBox)
          Put(FParagraphKey + ".field" + std::to_string(FField++),
              StringToUTF8(u"check " + begin->FFieldname + u"=" + IntToStr(begin->FChecked)));
      }
      if (auto* comment = As<TWordMLAnnotationComment>(item)) {
        const std::string at = FParagraphKey + ".comment";
        Put(at, StringToUTF8((FWithLinksAndMarks ? comment->FName : u"") + u" " + comment->FAuthor + u" " + comment->FInitials));
        Put(at + ".date", static_cast<int64_t>(std::lround(comment->FCreateDate * 86400)));
        // Of a comment's content the first paragraph is compared. The cast is unchecked and relies
        // on the first item being a paragraph.
        if (comment->FContent.GetCount() > 0)
          DumpParagraph(at + ".p0", *static_cast<TWordMLParagraph*>(comment->FContent.GetList(0)));
      }
      // The writer writes lines as v:line elements, which the reader does not know.
      if (auto* shape = As<TWordMLShape>(item); shape && !As<TWordMLLine>(item)) DumpShape(FParagraphKey + ".shape" + std::to_string(FShape++), *shape);
    }
    // A run that holds just a break, a field tag or a shape takes no number. The writers add such
    // runs around fields and shapes, and counting them would shift the keys of the text runs that
    // follow.
    if (has_text) {
      DumpRunProperties(key, ARun.FProperties);
      ++FRun;
    }
  }

  void DumpShape(const std::string& AKey, TWordMLShape& AShape) {
    // Paragraphs within the shape go through DumpParagraph, which overwrites the key and the
    // counters. They are kept here so that the walk of the outer paragraph can go on where it was.
    const std::string paragraph_key = FParagraphKey;
    const int32_t run = FRun, field = FField, shape = FShape, mark = FMark;
    Put(AKey + ".type", static_cast<int64_t>(AShape.FShapeType));
    // The box is rounded to whole units, so 10.4 and 10.2 count as equal. The grouped coordinates
    // below are compared as they are.
    Put(AKey + ".box", std::to_string(std::lround(AShape.FLeft)) + "," + std::to_string(std::lround(AShape.FTop)) + "," +
                           std::to_string(std::lround(AShape.FWidth)) + "," + std::to_string(std::lround(AShape.FHeight)));
    Put(AKey + ".grouped", std::to_string(AShape.FGroupedLeft) + "," + std::to_string(AShape.FGroupedTop) + "," +
                               std::to_string(AShape.FGroupedWidth) + "," + std::to_string(AShape.FGroupedHeight));
    // Reading a group's attributes marks it filled and stroked; the writer writes neither for groups.
    if (AShape.FShapeType != TWMLShapeType::wmlShapeType_Group) {
      // For a shape without fill or stroke the colour left in the model has no effect, so -1 is
      // recorded in its place.
      Put(AKey + ".fill", AShape.FFilled ? static_cast<int64_t>(AShape.FFillColor) : -1);
      Put(AKey + ".stroke", AShape.FStroked ? static_cast<int64_t>(AShape.FStrokeColor) : -1);
    }
    Put(AKey + ".weight", AShape.FStrokeWeight);
    // The path parser gives a close the current X and appends the end of the path.
    std::string path;
    for (const TVMLPoint& point : AShape.FPath.FPoints) {
      if (point.PointType == TVMLPointType::vmlPointType_EndPath) continue;
      path += std::to_string(static_cast<int>(point.PointType));
      if (point.PointType != TVMLPointType::vmlPointType_Close)
        path += ":" + std::to_string(std::lround(point.X)) + "," + std::to_string(std::lround(point.Y));
      path += " ";
    }
    Put(AKey + ".path", path);
    if (auto* picture = As<TWordMLPicture>(&AShape)) {
      TMemoryStream bytes;
      picture->SaveToStream(bytes);
      // The digest stands for the picture: a single changed byte alters it, and a failing field
      // prints 64 hex digits instead of the whole image.
      Put(AKey + ".bytes", StringToUTF8(EncodeBinToHexStr(crypto::Sha256(bytes.Data()))));
    }
    // A text box holds paragraphs and a group holds shapes, and both are keyed by their index in
    // the shape. A group within a group recurses, giving keys such as ".shape0.m1.m0".
    for (int32_t i = 0; i < AShape.GetCount(); ++i) {
      if (auto* paragraph = As<TWordMLParagraph>(AShape.GetList(i))) DumpParagraph(AKey + ".p" + std::to_string(i), *paragraph);
      if (auto* member = As<TWordMLShape>(AShape.GetList(i))) DumpShape(AKey + ".m" + std::to_string(i), *member);
    }
    // Without this the runs after a text box would be recorded under the key of the last paragraph
    // in the box.
    FParagraphKey = paragraph_key;
    FRun = run, FField = field, FShape = shape, FMark = mark;
  }

  void DumpBorder(const std::string& AKey, const TWordMLCustomTableBorderProperties& ABorder) {
    // With an automatic colour the stored number is ignored, as it has no effect on the border.
    Put(AKey, std::to_string(static_cast<int>(ABorder.FLineStyle)) + " " + std::to_string(ABorder.FLineWidth) + " " +
                  (ABorder.FAutoColor ? std::string("auto") : std::to_string(ABorder.FColor)));
  }

  void DumpTable(const std::string& AKey, TWordMLTable& ATable) {
    const TWordMLTableProperties& properties = ATable.FTableProperties;
    DumpBorder(AKey + ".top", properties.FTopBorder);
    DumpBorder(AKey + ".insideV", properties.FInsideVBorder);
    Put(AKey + ".layout", static_cast<int64_t>(properties.FLayoutType));
    Put(AKey + ".wrap", static_cast<int64_t>(properties.FTableTextWrap));
    for (int32_t c = 0; c < ATable.GetColumnCount(); ++c) Put(AKey + ".col" + std::to_string(c), ATable.GetColumn(c)->FWidth);
    for (int32_t r = 0; r < ATable.GetRowCount(); ++r) {
      TWordMLTableRow& row = *ATable.GetRow(r);
      // The index counts the cells present in the row and not the grid columns: a cell that spans
      // three columns is one entry, and the 3 is part of its value.
      for (int32_t c = 0; c < row.GetCount(); ++c) {
        TWordMLTableCell& cell = *row.GetCell(c);
        const std::string key = AKey + ".cell" + std::to_string(r) + "_" + std::to_string(c);
        const TWordMLTableCellProperties& p = cell.FProperties;
        Put(key + ".width", std::to_string(p.FWidth) + "/" + std::to_string(static_cast<int>(p.FWidthRule)));
        Put(key + ".span", std::to_string(p.FGridSpan) + " merge" + std::to_string(static_cast<int>(p.FVMerge)));
        Put(key + ".shading", std::to_string(static_cast<int>(p.FShadingProperties.FShadingType)) + " " +
                                  std::to_string(p.FShadingProperties.FFillColor));
        DumpBorder(key + ".left", p.FLeftBorder);
        // A cell is a list of blocks like a section, so nested tables need no code of their own.
        // The first paragraph of a cell gets a key ending in ".cell0_1.b0".
        DumpBlocks(key, cell);
      }
    }
  }

  // Has to be the same for the two dumps that are compared, or one of them would hold link and
  // mark keys that the other lacks.
  bool FWithLinksAndMarks;
  std::string FParagraphKey;
  int32_t FRun = 0, FField = 0, FShape = 0, FMark = 0;
};

// Styles, tabs and frames, which the sample set of the writers does not hold.
void AddStylesTabsAndFrames(std::vector<TSample>& ASamples) {
  TWordDocument& word = NewSample(ASamples, "styles");
  TWordMLDocument& document = *word.FDocument;
  TWordMLParagraphStyle* normal = document.FStyles->AddParagraphStyle();
  normal->FName = u"Normal";
  normal->FStyleID = u"Normal";
  normal->FDefaultStyle = true;
  normal->FParagraphProperties.FSpacing.FAfter = 120;
  normal->FRunProperties.FFontSize = 24;
  TWordMLCharacterStyle* strong = document.FStyles->AddCharacterStyle();
  strong->FName = u"Strong";
  strong->FStyleID = u"Strong";
  strong->FRunProperties.FBold = true;
  TWordMLParagraph* tabs = document.FBody->AddParagraph();
  // Repeats the 120 of the Normal style, so the paragraph's value is the same whether a reader
  // takes it from the paragraph or from the default style.
  tabs->FProperties.FSpacing.FAfter = 120;
  for (const auto& [kind, position] : {std::pair{TWMLTabJcValue::wmlTabJcValue_Right, 4000},
                                       {TWMLTabJcValue::wmlTabJcValue_Decimal, 6000}}) {
    TWordMLTabItem* tab = tabs->AddTab();
    tab->FTabType = kind;
    tab->FPosition = position;
  }
  TWordMLRun* run = AddText(*tabs, u"Left");
  // One run with text, a tab and text again checks that the reader keeps the order within a run.
  // In the dump it is a single numbered run, and the next one carries the style.
  run->AddBreak(TWMLBreakKind::wmlBreakKind_Tab);
  run->AddText()->Text = u"right";
  AddText(*tabs, u" strong")->FProperties.FStyle = u"Strong";
  // The frame holds a single paragraph, which the dump numbers b1, right after the paragraph with
  // the tabs.
  TWordMLPositionFrame* frame = document.FBody->AddPositionFrame();
  frame->FFrameProperties.FUseFrame = true;
  frame->FFrameProperties.FWidth = 3000;
  frame->FFrameProperties.FHeight = 1000;
  frame->FFrameProperties.FHrule = TWMLHeightRuleType::wmlHeightRuleType_Exact;
  frame->FFrameProperties.FPositionX = 1440;
  frame->FFrameProperties.FPositionY = 2880;
  frame->FFrameProperties.FHSpace = 100;
  TWordMLParagraph* framed = frame->AddParagraph();
  framed->FProperties.FSpacing.FAfter = 120;
  AddText(*framed, u"In a frame.");
}

const fs::path& ScratchFolder() {
  // The static makes the call happen once, on first use, so the tests of this program that write
  // files share one folder.
  static const fs::path dir = test::ScratchDir("word_readers_groundtruth");
  return dir;
}

// The model read back from the file, against the model that was written.
void CompareRoundTrip(const std::string& AExtension, const std::set<std::string>& ANotRead) {
  std::vector<TSample> samples = SampleSet();
  AddStylesTabsAndFrames(samples);
  size_t agree = 0, total = 0;
  std::string differences;
  for (TSample& sample : samples) {
    const fs::path file = ScratchFolder() / (sample.Name + AExtension);
    // The extension picks the writer: ".xml" gives Word 2003 XML and any other value gives DOCX.
    if (AExtension == ".xml") sample.Document->SaveAsXml(UTF8ToString(file.string()));
    else sample.Document->SaveAsDocX(UTF8ToString(file.string()));
    TWordDocument loaded;
    loaded.Open(UTF8ToString(file.string()));
    const bool docx = AExtension == ".docx";
    // The written model is dumped after the save, because saving moves the positions of group
    // members into their grouped fields, and those are what the file holds.
    const auto written = TModelDump(*sample.Document->FDocument, docx).FFields;
    const auto read = TModelDump(*loaded.FDocument, docx).FFields;
    // The comparison starts from what was written, so a key that just the read model has is not
    // looked up.
    for (const auto& [key, value] : written) {
      // A part with "^" names the start of the key, any other part a piece of it.
      const std::string named = sample.Name + " " + key;
      // Structured bindings cannot be captured by the default capture in C++17, hence the explicit
      // reference to key. The part "^style" is compared from its second character with the start
      // of the key: it matches "style0.name" but not "section0.b0.r0.style", which still has to
      // agree.
      if (std::any_of(ANotRead.begin(), ANotRead.end(), [&, &key = key](const std::string& part) {
            return part[0] == '^' ? key.compare(0, part.size() - 1, part, 1) == 0 : named.find(part) != std::string::npos;
          }))
        continue;
      ++total;
      // A key that is missing after reading counts as a difference and is reported as "(none)".
      const auto found = read.find(key);
      if (found != read.end() && found->second == value) ++agree;
      else differences += sample.Name + " " + key + ": written \"" + value + "\", read \"" +
                          (found == read.end() ? std::string("(none)") : found->second) + "\"\n";
    }
  }
  std::printf("%s fields: %zu of %zu agree\n", AExtension.c_str(), agree, total);
  // There is one check for all samples, so a failure lists every differing field at once instead
  // of stopping at the first.
  EXPECT_EQ(agree, total) << differences;
}

TEST(WordReadersGroundTruth, Word2003XmlReadsBackWhatItsWriterWrote) {
  // With no exceptions, each field dumped from the written model has to come back from the XML
  // with the same value.
  CompareRoundTrip(".xml", {});
}

TEST(WordReadersGroundTruth, DocxReadsBackWhatItsWriterWrote) {
  // What the DOCX writer does not write: the zoom and the styles (its styles part is empty).
  CompareRoundTrip(".docx", {"^zoom", "^style"});
}

// Keeps a paragraph on one line, as the comparisons work line by line. Backslashes are doubled so
// that a typed "\t" stays distinct from a real tab. Going through single bytes is fine, since
// UTF-8 uses no ASCII byte within a longer character.
std::string Escaped(const UnicodeString& AText) {
  std::string text;
  for (char c : StringToUTF8(AText)) {
    if (c == '\\') text += "\\\\";
    else if (c == '\t') text += "\\t";
    else if (c == '\n') text += "\\n";
    else text += c;
  }
  return text;
}

// The body paragraphs as python-docx gives them: the runs outside hyperlinks, a tab as "\t", a break as "\n".
std::vector<std::string> BodyParagraphTexts(TWordDocument& AWord) {
  std::vector<std::string> texts;
  TWordMLBody& body = *AWord.FDocument->FBody;
  for (int32_t s = 0; s < body.GetCount(); ++s) {
    auto* section = As<TWordMLSection>(body.GetList(s));
    for (int32_t i = 0; section && i < section->GetCount(); ++i) {
      auto* paragraph = As<TWordMLParagraph>(section->GetList(i));
      // Tables are passed over here, so the paragraphs in their cells are not part of this list;
      // CollectLines is the one that includes them.
      if (!paragraph) continue;
      UnicodeString text;
      for (int32_t r = 0; r < paragraph->GetCount(); ++r) {
        auto* run = As<TWordMLRun>(paragraph->GetList(r));
        for (int32_t k = 0; run && k < run->GetCount(); ++k) {
          if (auto* piece = As<TWordMLText>(run->GetList(k))) text += piece->Text;
          if (auto* brk = As<TWordMLRunContentBreak>(run->GetList(k)))
            text += brk->FBreakKind == TWMLBreakKind::wmlBreakKind_Tab ? u"\t" : u"\n";
        }
      }
      // The word in front is part of the comparison and has to be the one that the Python script
      // prints before each text.
      texts.push_back("paragraph " + Escaped(text));
    }
  }
  return texts;
}

// Every paragraph in document order, table cells and hyperlink text included, split at line breaks, as
// LibreOffice's plain text has them.
void CollectLines(TCustomOfficeMLList& AList, std::vector<std::string>& ALines) {
  for (int32_t i = 0; i < AList.GetCount(); ++i) {
    TCustomOfficeML* item = AList.GetList(i);
    if (auto* table = As<TWordMLTable>(item)) {
      // Cells are visited row by row and each is a list of blocks, so a table within a cell is
      // handled by the same function.
      for (int32_t r = 0; r < table->GetRowCount(); ++r)
        for (int32_t c = 0; c < table->GetRow(r)->GetCount(); ++c) CollectLines(*table->GetRow(r)->GetCell(c), ALines);
      continue;
    }
    auto* paragraph = As<TWordMLParagraph>(item);
    if (!paragraph) {
      // The body is a list of sections, which is how the first call gets down to the paragraphs.
      // Other items that are neither table, paragraph nor section give no line.
      if (auto* section = As<TWordMLSection>(item)) CollectLines(*section, ALines);
      continue;
    }
    UnicodeString text;
    // The function has a name because it calls itself: a hyperlink holds runs and a run holds the
    // text. All levels add to the one text of the paragraph.
    const std::function<void(TCustomOfficeMLList&)> add = [&](TCustomOfficeMLList& AParent) {
      for (int32_t k = 0; k < AParent.GetCount(); ++k) {
        TCustomOfficeML* piece = AParent.GetList(k);
        if (auto* link = As<TWordMLHyperLink>(piece)) add(*link);
        if (auto* run = As<TWordMLRun>(piece)) add(*run);
        if (auto* words = As<TWordMLText>(piece)) text += words->Text;
        if (auto* brk = As<TWordMLRunContentBreak>(piece)) {
          if (brk->FBreakKind == TWMLBreakKind::wmlBreakKind_Tab) {
            text += u"\t";
          } else {
            // A break other than a tab ends the line here, so "a", a break and "b" give two
            // entries, "line a" and "line b".
            ALines.push_back("line " + Escaped(text));
            text.clear();
          }
        }
      }
    };
    add(*paragraph);
    // The rest of the paragraph is added even when it is empty, so an empty paragraph still takes
    // its place in the list.
    ALines.push_back("line " + Escaped(text));
  }
}

std::vector<std::string> AllLines(TWordDocument& AWord) {
  std::vector<std::string> lines;
  CollectLines(*AWord.FDocument->FBody, lines);
  return lines;
}

std::string PythonScript() { return (fs::path(test::SourceDir()) / "tests" / "word" / "docx_paragraphs.py").string(); }

// python-docx's paragraph texts of one file.
std::vector<std::string> PythonDocxTexts(const fs::path& AFile) {
  const test::TProgramResult result = test::RunProgram({"/usr/bin/python3", PythonScript(), "text", AFile.string()}, true);
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  std::vector<std::string> lines;
  size_t start = result.Output.find('\n');  // after "file NAME"
  // start stands on the newline before the next line. The size check keeps a final newline from
  // adding an empty entry, and output without any newline gives an empty list.
  while (start != std::string::npos && start + 1 < result.Output.size()) {
    const size_t end = result.Output.find('\n', start + 1);
    lines.push_back(result.Output.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
    start = end;
  }
  return lines;
}

// How many of the reference's lines the loaded file has at the same place.
size_t CompareLines(const std::string& AName, const std::vector<std::string>& found, const std::vector<std::string>& AExpected) {
  size_t agree = 0;
  std::string differences;
  // Lines are compared by position, so one lost paragraph shifts all those after it. Surplus lines
  // at the end are reported but do not lower the count.
  for (size_t i = 0; i < AExpected.size(); ++i) {
    const std::string got = i < found.size() ? found[i] : "(none)";
    if (got == AExpected[i]) ++agree;
    else differences += AName + " " + std::to_string(i) + ": read \"" + got + "\", reference \"" + AExpected[i] + "\"\n";
  }
  if (found.size() != AExpected.size()) differences += AName + ": " + std::to_string(found.size()) + " paragraphs read\n";
  std::printf("%s paragraphs: %zu of %zu agree\n%s", AName.c_str(), agree, AExpected.size(), differences.c_str());
  return agree;
}

double CompareParagraphs(const std::string& AName, const fs::path& AFile, const std::vector<std::string>& AExpected) {
  TWordDocument word;
  word.Open(UTF8ToString(AFile.string()));
  const std::vector<std::string> found = BodyParagraphTexts(word);
  const size_t agree = CompareLines(AName, found, AExpected);
  // An empty reference would otherwise divide by zero. A different number of paragraphs also gives
  // 0, so the result is 1.0 only if both lists agree completely.
  return AExpected.empty() || found.size() != AExpected.size() ? 0 : static_cast<double>(agree) / AExpected.size();
}

std::string ReadFixture(const std::string& AName) {
  // A file that cannot be opened gives an empty string and no error, so the caller has to check
  // for that.
  std::ifstream file(fs::path(test::SourceDir()) / "tests" / "word" / AName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(WordReadersGroundTruth, LibreOfficeFilesLoadWithTheirParagraphs) {
  const std::string fixture = ReadFixture("reader_sample.fodt");
  ASSERT_FALSE(fixture.empty());
  const fs::path docx = test::LibreOfficeConvert(fixture, "fodt", "docx:MS Word 2007 XML");
  const fs::path xml = test::LibreOfficeConvert(fixture, "fodt", "xml:MS Word 2003 XML");
  ASSERT_FALSE(docx.empty());
  ASSERT_FALSE(xml.empty());
  // The reference comes from the same DOCX that is loaded below, read by python-docx, so what
  // LibreOffice changed while converting is the same for both sides.
  const std::vector<std::string> expected = PythonDocxTexts(docx);
  // A reference of a few lines could agree without showing much, so a minimum length is asked for
  // first.
  ASSERT_GE(expected.size(), 10u);
  EXPECT_EQ(CompareParagraphs("LibreOffice DOCX", docx, expected), 1.0);
}

std::string ReadBytes(const fs::path& AFile) {
  std::ifstream file(AFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// LibreOffice's plain text of each file, in one conversion: one line per paragraph, list labels left out;
// no lines for a file that is missing.
std::vector<std::vector<std::string>> LibreOfficeLinesOfEach(const std::vector<fs::path>& AFiles,
                                                             const std::string& AExtension) {
  std::vector<test::TLibreOfficeJob> jobs;
  for (const fs::path& file : AFiles)
    if (!file.empty()) jobs.push_back({ReadBytes(file), AExtension, "txt:Text"});
  const std::vector<fs::path> texts = test::LibreOfficeConvertAll(jobs);
  std::vector<std::vector<std::string>> references;
  // Missing files get no job, so the results are counted separately. For a file, a missing one and
  // another file there are two texts, and the third file takes texts[1].
  size_t next = 0;
  for (const fs::path& file : AFiles) {
    // The entry is added before the test for a missing file, so the result has one list per input
    // and the caller can use the same index for both.
    std::vector<std::string>& reference = references.emplace_back();
    if (file.empty()) continue;
    const fs::path& text = texts[next++];
    EXPECT_FALSE(text.empty());
    std::string lines = ReadBytes(text);
    // The byte order mark would otherwise be compared as part of the first line.
    if (lines.rfind("\xEF\xBB\xBF", 0) == 0) lines.erase(0, 3);
    for (size_t start = 0; start < lines.size();) {
      size_t end = lines.find('\n', start);
      if (end == std::string::npos) end = lines.size();
      std::string line = lines.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // A list label stands indented before the text: "    • " or "        1.1. ".
      const size_t label = line.find_first_not_of(' ');
      // "        1.1. Item" loses the indent, the label and one space, leaving "Item". An indented
      // label with no space after it is an empty list item and becomes an empty line. A line of
      // spaces alone is kept as it is.
      if (label != std::string::npos && label > 0) {
        const size_t gap = line.find(' ', label);
        line.erase(0, gap == std::string::npos ? line.size() : gap + 1);
      }
      reference.push_back("line " + Escaped(UTF8ToString(line)));
      start = end + 1;
    }
  }
  return references;
}

// LibreOffice's Word 2003 XML files of the fixture and of the writers' samples, against LibreOffice's own
// text of them: its export drops some content (tabs, the cells that a vertical merge covers). Each step
// converts all files at once, as a start of LibreOffice costs more than a conversion.
TEST(WordReadersGroundTruth, LibreOfficeWord2003XmlLoadsWithItsParagraphs) {
  // Names and jobs are filled in step, the fixture first, because the loop below finds the name,
  // the file and its reference by one index.
  std::vector<std::string> names{"fixture"};
  std::vector<test::TLibreOfficeJob> jobs{{ReadFixture("reader_sample.fodt"), "fodt", "xml:MS Word 2003 XML"}};
  for (TSample& sample : SampleSet()) {
    // The name has its own ending because the round trip test saves the same samples as plain
    // ".docx" files in this folder.
    const fs::path docx = ScratchFolder() / (sample.Name + "-for-libreoffice.docx");
    sample.Document->SaveAsDocX(UTF8ToString(docx.string()));
    names.push_back(sample.Name);
    jobs.push_back({ReadBytes(docx), "docx", "xml:MS Word 2003 XML"});
  }
  const std::vector<fs::path> files = test::LibreOfficeConvertAll(jobs);
  const std::vector<std::vector<std::string>> references = LibreOfficeLinesOfEach(files, "xml");
  size_t agree = 0, total = 0, loaded_agree = 0, loaded_total = 0;
  for (size_t k = 0; k < files.size(); ++k) {
    const std::string& name = names[k];
    const fs::path& xml = files[k];
    if (xml.empty()) {
      std::printf("LibreOffice wrote no Word 2003 XML for %s\n", name.c_str());
      continue;
    }
    const std::vector<std::string>& reference = references[k];
    // Counted before the file is opened, so the lines of a file that fails to load stay in total
    // but are missing from loaded_total. The check that both are equal relies on this order.
    total += reference.size();
    TWordDocument word;
    // A file that fails is reported and passed over, so that the others are still compared and the
    // printed totals cover the whole set.
    try {
      word.Open(UTF8ToString(xml.string()));
    } catch (const std::exception& error) {
      std::printf("LibreOffice Word 2003 XML %s fails to load: %s\n", name.c_str(), error.what());
      continue;
    }
    const size_t agreeing = CompareLines("LibreOffice Word 2003 XML " + name, AllLines(word), reference);
    agree += agreeing;
    loaded_agree += agreeing;
    loaded_total += reference.size();
  }
  std::printf("LibreOffice Word 2003 XML paragraphs: %zu of %zu agree, %zu of %zu in the files that load\n", agree, total,
              loaded_agree, loaded_total);
  // Every file loads, though LibreOffice gives all pictures one name and a bookmark and a comment one id.
  EXPECT_EQ(loaded_total, total);
  // Without a minimum the next check would pass with nothing compared, since 0 is not less than 0.
  // Files that LibreOffice did not write add nothing to total.
  EXPECT_GT(total, 40u);
  // At least 95 of 100 lines have to agree, worked out in integers: of 200 lines, 190 are enough.
  EXPECT_GE(agree * 100, total * 95);
}

TEST(WordReadersGroundTruth, PythonDocxFilesLoadWithTheirParagraphs) {
  const fs::path file = ScratchFolder() / "python-docx.docx";
  // The checks below have nothing to read unless the script has written the file, so a failure
  // ends the test here.
  ASSERT_EQ(test::RunProgram({"/usr/bin/python3", PythonScript(), "write", file.string()}, true).ExitCode, 0);
  EXPECT_EQ(CompareParagraphs("python-docx", file, PythonDocxTexts(file)), 1.0);
  TWordDocument word;
  word.Open(UTF8ToString(file.string()));
  const TWordMLBody& body = *word.FDocument->FBody;
  // Ends the test if the count is wrong, because the next check takes the section at index 1
  // without looking whether it exists.
  ASSERT_EQ(body.GetCount(), 2) << "the landscape section is a section of its own";
  EXPECT_EQ(static_cast<TWordMLSection*>(body.GetItem(1))->FProperties.FOrientation,
            TWMLPageOrientation::wmlPageOrientationLandscape);
}

}  // namespace
}  // namespace vl
