// The adapter's document, paragraphs, runs, links and shapes, read back from the document model.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WordTestSupport.h"
#include "export/word/Word.Adapter.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.Path.h"
#include "pdf/interactive/PDF.Actions.h"
#include "word/WordML.Document.h"
#include "word/WordML.Fields.h"
#include "word/WordML.Shapes.h"

namespace vl::test {
namespace {

// Writes pages, texts, links and shapes through the Word adapter and reads them back from its
// document model; one test goes through a saved file instead. Each test starts with a document
// that has one page begun, and a page is a section at the end of the body. The helpers look at the
// last section only, so a test that begins a new page sees just what was written since. Shapes are
// found another way, through the paragraph that the adapter keeps for them.
class WordAdapter : public ::testing::Test {
 protected:
  void SetUp() override {
    Adapter.NewDocument();
    Adapter.BeginPage();
  }
  // Takes the last item of the body without checking its type, so that item must be a section. The
  // reference belongs to the page begun last; it has to be fetched again after BeginPage.
  TWordMLSection& Section() {
    TWordMLBody& body = *Adapter.GetDocument().FDocument->FBody;
    return *static_cast<TWordMLSection*>(body.GetList(body.GetCount() - 1));
  }
  // Items of the section that are not paragraphs are skipped, so an index here may differ from the
  // one in the section.
  std::vector<TWordMLParagraph*> Paragraphs() {
    std::vector<TWordMLParagraph*> paragraphs;
    for (int32_t i = 0; i < Section().GetCount(); ++i)
      if (auto* p = As<TWordMLParagraph>(Section().GetList(i))) paragraphs.push_back(p);
    return paragraphs;
  }
  // The runs of a paragraph, those inside hyperlinks included.
  static std::vector<TWordMLRun*> Runs(TWordMLParagraph& AParagraph) {
    std::vector<TWordMLRun*> runs;
    // Direct runs and runs inside links end up in one list in reading order. The children of a
    // link are expected to be runs, as they are added without a check for null.
    for (int32_t i = 0; i < AParagraph.GetCount(); ++i) {
      if (auto* run = As<TWordMLRun>(AParagraph.GetList(i))) runs.push_back(run);
      if (auto* link = As<TWordMLHyperLink>(AParagraph.GetList(i)))
        for (int32_t j = 0; j < link->GetCount(); ++j) runs.push_back(As<TWordMLRun>(link->GetList(j)));
    }
    return runs;
  }
  // A paragraph of one line of the texts.
  void WriteTexts(const std::vector<TPdfText*>& ATexts, double ASpaceBefore = 0, int32_t AWidthAdjust = 0) {
    TWordParagraph paragraph;
    paragraph.FVSpaceBefore = ASpaceBefore;
    TWordTextLine& line = paragraph.AddBaseline();
    TFontInfoCache cache(nullptr);
    for (TPdfText* text : ATexts) {
      auto* item = line.Add<TWordTextItem>();
      item->SetPdfText(text, cache);
      item->FWidthAdjust = AWidthAdjust;
    }
    Adapter.WriteParagraph(paragraph);
  }
  // The shape written last; the paragraph joins the runs of shapes written one after another.
  TWordMLShape* LastShape() {
    TWordMLParagraph& anchor = *Adapter.GetShapeParagraph();
    auto* run = As<TWordMLRun>(anchor.GetList(anchor.GetCount() - 1));
    return run && run->GetCount() > 0 ? As<TWordMLShape>(run->GetList(run->GetCount() - 1)) : nullptr;
  }

  TNativeWordAdapter Adapter;
  TWordPageBuilder Page;
};

TEST_F(WordAdapter, PagesGetTheirSizeOrientationAndBookmark) {
  Adapter.SetPageSize(595.28, 841.89);
  // The model counts in twips, 20 to the point: 595.28 gives 11905.6 and 841.89 gives 16837.8,
  // both rounded to the nearest.
  EXPECT_EQ(Section().FProperties.FPageWidth, 11906);
  EXPECT_EQ(Section().FProperties.FPageHeight, 16838);
  EXPECT_EQ(Section().FProperties.FOrientation, TWMLPageOrientation::wmlPageOrientationPortrait);
  Adapter.BeginPage();
  Adapter.SetPageSize(1600, 1000);
  // 1600 points would be 32000 twips, so the width is held at 31500. The height keeps its 20000:
  // the page is capped, not scaled down in proportion.
  EXPECT_EQ(Section().FProperties.FPageWidth, 31500);
  EXPECT_EQ(Section().FProperties.FPageHeight, 20000);
  EXPECT_EQ(Section().FProperties.FOrientation, TWMLPageOrientation::wmlPageOrientationLandscape);
  Adapter.BeginPage();
  auto* mark = As<TWordMLAnnotationBookmarkStart>(Paragraphs().front()->GetList(0));
  ASSERT_NE(mark, nullptr);
  // SetUp began page 1 and this test two more. The bookmark must come first in the first paragraph
  // of its page, where links to that page lead.
  EXPECT_EQ(mark->FName, u"page3");
}

TEST_F(WordAdapter, SpaceBeforeBecomesBlankParagraphsOfTwelvePoints) {
  // 30 points are two blank lines of 12 and a rest of 6, which is 120 twips. 12.04 points are one
  // blank line, and the rest of 0.04, less than a twip, is dropped.
  for (const auto& [space, blanks, before] : std::vector<std::tuple<double, size_t, int32_t>>{{30, 2, 120}, {12.04, 1, 0}}) {
    // A fresh page for each case, otherwise the paragraphs of the case before would be counted as
    // well.
    Adapter.BeginPage();
    WriteTexts({Page.Text(u"Text", 72, 100)}, space);
    const std::vector<TWordMLParagraph*> paragraphs = Paragraphs();
    ASSERT_EQ(paragraphs.size(), blanks + 1) << space;
    EXPECT_EQ(paragraphs[0]->FProperties.FSpacing.FLineRule, TWMLLineSpacingRule::wmlLineSpacingRule_Exact);
    // 240 twips are the 12 points of a blank line; the exact rule keeps the font from stretching
    // it.
    EXPECT_EQ(paragraphs[0]->FProperties.FSpacing.FLine, 240);
    EXPECT_EQ(paragraphs.back()->FProperties.FSpacing.FBefore, before) << space;
  }
}

TEST_F(WordAdapter, TabStopsAreLeftStopsFromTheParagraphsEdge) {
  TWordParagraph paragraph;
  paragraph.FBounds = {72, 100, 500, 120};
  paragraph.AddTab(100, TGraphicHorzAlign::ghaLeft);
  paragraph.AddTab(200, TGraphicHorzAlign::ghaRight);
  Adapter.WriteParagraph(paragraph);
  const TWordMLTabList& tabs = Paragraphs().back()->FProperties.FTabList;
  ASSERT_EQ(tabs.GetCount(), 2);
  // Tabs arrive as page positions and are stored from the left edge at 72: (100 - 72) * 20 = 560
  // and (200 - 72) * 20 = 2560. The right-aligned tab becomes a left one as well.
  EXPECT_EQ(tabs.GetTabItem(0)->FPosition, 560);
  EXPECT_EQ(tabs.GetTabItem(1)->FPosition, 2560);
  EXPECT_EQ(tabs.GetTabItem(1)->FTabType, TWMLTabJcValue::wmlTabJcValue_Left);
}

TEST_F(WordAdapter, WidthAdjustmentsWidenOrNarrowRunsTwipByTwip) {
  // The rest is passed by reference and carried from one call to the next. Of 5 twips, the call
  // with 3 yields 1; the call with 4 yields 1 as well, although fewer than 4 are left, and the
  // rest stops at 0 instead of turning negative.
  int32_t remaining = 5;
  EXPECT_EQ(TNativeWordAdapter::AdjustCharSpacing(3, remaining, 0), 1);
  EXPECT_EQ(TNativeWordAdapter::AdjustCharSpacing(4, remaining, 0), 1);
  EXPECT_EQ(remaining, 0);
  // When narrowing, the first call uses up the whole rest of -2, so the second has nothing left to
  // take.
  remaining = -2;
  EXPECT_EQ(TNativeWordAdapter::AdjustCharSpacing(3, remaining, 0), -1);
  EXPECT_EQ(TNativeWordAdapter::AdjustCharSpacing(4, remaining, 0), 0);
}

// Positions and font sizes are in half points. An offset of 3 becomes -6, with the sign turned, an
// offset of 0.4 is too small to shift the run, and 11 points become 22.
TEST_F(WordAdapter, RunsCarryPositionFontsStyleAndSize) {
  const struct {
    std::u16string Text;
    double Offset;
    int32_t Position;
    bool HighAnsi, FarEast;
  } cases[] = {{u"up", 3, -6, false, false}, {u"down", -3, 6, false, false}, {u"flat", 0.4, 0, false, false},
               {u"Grüße", 0, 0, true, false}, {u"日本", 0, 0, true, true}};
  for (const auto& c : cases) {
    TPdfText* text = Page.Text(c.Text, 72, 100, 11);
    text->FBaseLineOffset = c.Offset;
    text->FFontInfo.FFontStyles = {TFontStyle::fsBold};
    Adapter.BeginPage();
    WriteTexts({text});
    TWordMLRun& run = *Runs(*Paragraphs().back()).back();
    const TWordMLRunProperties& p = run.FProperties;
    EXPECT_EQ(p.FPosition, c.Position) << StringToUTF8(c.Text);
    EXPECT_EQ(p.FFontAscii, u"Liberation Serif");
    // Plain ASCII text names the ASCII font only. Umlauts also need the high ANSI font, and
    // Japanese needs the Far East and complex script fonts on top.
    EXPECT_EQ(!p.FFontHAnsi.empty(), c.HighAnsi) << StringToUTF8(c.Text);
    EXPECT_EQ(!p.FFontFarEast.empty() && !p.FFontCS.empty(), c.FarEast) << StringToUTF8(c.Text);
    EXPECT_TRUE(p.FBold);
    EXPECT_EQ(p.FFontSize, 22);
  }
}

TEST_F(WordAdapter, LinksBecomeHyperlinksToAddressesAndPageBookmarks) {
  const auto link = [](std::unique_ptr<TPdfCustomAction> AAction, int32_t APage) {
    auto annotation = std::make_unique<TLinkAnnotation>();
    annotation->FAction = std::move(AAction);
    // Page 0 means that the annotation gets no destination of its own and the action alone
    // decides.
    if (APage > 0) {
      annotation->FDestination = std::make_unique<TPdfDestination>();
      annotation->FDestination->PageNo = APage;
    }
    return annotation;
  };
  const auto uri = [](const UnicodeString& AURI) {
    auto action = std::make_unique<TPdfURIAction>();
    action->FURI = AURI;
    return action;
  };
  auto next = std::make_unique<TPdfNamedAction>();
  next->SetNamedActionType(TPdfNamedActionType::naNextPage);
  // The array owns the annotations, while the texts below hold plain pointers to them, so it has
  // to outlive the writing.
  std::unique_ptr<TLinkAnnotation> links[] = {link(std::make_unique<TPdfCustomAction>(TPdfActionType::atGoTo), 2),
                                              link(nullptr, 4), link(std::move(next), 0),
                                              link(uri(u"javascript:alert(1)"), 0), link(uri(u"www.example.org"), 0)};
  const struct {
    UnicodeString Bookmark, Destination;
  } expected[] = {{}, {u"page4"}, {u"page4"}, {}, {{}, u"http://www.example.org"}};  // the next page: the last is the current
  for (size_t i = 0; i < std::size(links); ++i) {
    TPdfText* text = Page.Text(u"Link", 72, 100);
    text->FLinkAnnotation = links[i].get();
    Adapter.BeginPage();
    WriteTexts({text});
    TWordMLParagraph& paragraph = *Paragraphs().back();
    TWordMLHyperLink* found = nullptr;
    for (int32_t j = 0; j < paragraph.GetCount(); ++j)
      if (auto* hyperlink = As<TWordMLHyperLink>(paragraph.GetList(j))) found = hyperlink;
    const bool wanted = !expected[i].Bookmark.empty() || !expected[i].Destination.empty();
    ASSERT_EQ(found != nullptr, wanted) << i;
    // The text is written in every case, even where the link is dropped.
    EXPECT_EQ(StringToUTF8(Runs(paragraph).back()->GetCount() > 0 ? As<TWordMLText>(Runs(paragraph).back()->GetList(0))->Text : u""),
              "Link");
    if (!found) continue;
    EXPECT_EQ(found->FBookmark, expected[i].Bookmark) << i;
    EXPECT_EQ(found->FDestination, expected[i].Destination) << i;
  }
}

TEST_F(WordAdapter, TextBoxesAroundCentredParagraphsAreWidened) {
  TWordTextboxItem box;
  box.ParagraphList.FBounds = {100, 100, 200, 150};
  box.ParagraphList.AddParagraph();
  box.Alignment = TGraphicHorzAlign::ghaCenter;
  Adapter.WriteTextBox(box);
  auto* shape = dynamic_cast<TWordMLTextBox*>(LastShape());
  ASSERT_NE(shape, nullptr);
  // The box is 100 wide and gains 7.2 on either side plus 10 for the centring. Half of those 10 go
  // to the left, so the middle stays at 150: 87.8 + 124.4 / 2.
  EXPECT_NEAR(shape->FWidth, 124.4, 1e-9);
  EXPECT_NEAR(shape->FHeight, 62.2, 1e-9);
  EXPECT_NEAR(shape->FLeft, 100 - 7.2 - 5, 1e-9);
}

TEST_F(WordAdapter, TurnedTextBecomesTurnedTextPathsAndInvisibleTextStaysUnseen) {
  // A text angle of 90 becomes a rotation of 270, as the two are counted in opposite directions,
  // while 0 stays 0 and does not become 360. Render mode 3 still writes the shape with its text,
  // but with neither fill nor stroke.
  for (const auto& [angle, rotation, mode] : std::vector<std::tuple<double, int32_t, int32_t>>{{90, 270, 0}, {0, 0, 0}, {0, 0, 3}}) {
    TPdfText* text = Page.Text(u"Turn", 72, 100);
    text->FFontInfo.FAngle = angle;
    text->FTextRender = mode;
    TWordTextPathItem item;
    item.Text = text;
    Adapter.WriteTextPath(item);
    TWordMLShape* shape = LastShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->FRotation, rotation);
    EXPECT_EQ(shape->FFilled, mode == 0);
    EXPECT_FALSE(shape->FStroked);
    EXPECT_EQ(shape->FTextPath.FText, u"Turn");
  }
  TPdfText* outlined = Page.Text(u"Art", 72, 100);
  outlined->FTextRender = 1;
  outlined->FFontInfo.FAngle = 90;
  // This one goes through an ordinary paragraph, not through WriteTextPath: outlined and turned
  // text is taken out of the line and becomes WordArt.
  WriteTexts({outlined});
  auto* wordArt = dynamic_cast<TWordMLWordArt*>(LastShape());
  ASSERT_NE(wordArt, nullptr);
  EXPECT_EQ(wordArt->FRotation, 270);
  EXPECT_TRUE(wordArt->FStroked);
}

TEST_F(WordAdapter, ATextPathReadsBackWithItsFont) {
  TWordTextPathItem item;
  item.Text = Page.Text(u"Turn", 72, 100);
  Adapter.WriteTextPath(item);
  const std::filesystem::path file = ScratchDir("word_adapter_textpath") / "a.docx";
  // Saving and opening again checks that the font name reaches the file; the model in memory could
  // hold it without its being written.
  Adapter.SaveToFile(UTF8ToString(file.string()), TWordOutputFormat::wofWord2007DocX);
  TWordDocument document;
  document.Open(UTF8ToString(file.string()));
  std::vector<TWordMLShape*> paths;
  // A lambda cannot name itself, so it receives itself as its first argument. The return type is
  // spelled out because the call inside comes before it could be deduced.
  const auto walk = [&paths](auto& self, TCustomOfficeML* ANode) -> void {
    if (auto* shape = As<TWordMLShape>(ANode); shape && shape->FShapeType == TWMLShapeType::wmlShapeType_TextPath)
      paths.push_back(shape);
    // The walk also goes into nodes that matched above, so a text path nested in another shape
    // would be found and would upset the count of one.
    if (auto* list = dynamic_cast<TCustomOfficeMLList*>(ANode))
      for (int32_t i = 0; i < list->GetCount(); ++i) self(self, list->GetList(i));
  };
  walk(walk, document.FDocument->FBody.get());
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0]->FTextPath.FText, u"Turn");
  EXPECT_EQ(paths[0]->FTextPath.FFontName, u"Liberation Serif");
}

TEST(WordAdapterPaths, DashPatternsMapToWordDashStyles) {
  using D = TVMLStrokeDashStyle;
  // The lengths decide, not just their number: with six entries, 4 in fifth place gives the long
  // dash with two dots, but 9 in the same place gives a plain dot. An empty pattern is a solid
  // line.
  const std::pair<std::vector<float>, D> cases[] = {{{}, D::vmlStrokeDashStyle_Solid},
                                                    {{3, 3}, D::vmlStrokeDashStyle_Dash},
                                                    {{1, 2}, D::vmlStrokeDashStyle_Dot},
                                                    {{9, 3}, D::vmlStrokeDashStyle_LongDash},
                                                    {{3, 3, 1, 3}, D::vmlStrokeDashStyle_DashDot},
                                                    {{9, 3, 1, 3}, D::vmlStrokeDashStyle_LongDashDot},
                                                    {{9, 3, 1, 3, 4, 3}, D::vmlStrokeDashStyle_LongDashDotDot},
                                                    {{9, 3, 1, 3, 9, 3}, D::vmlStrokeDashStyle_Dot}};
  for (const auto& [dash, style] : cases) EXPECT_EQ(TNativeWordAdapter::GetLineDash(dash, 1), style) << dash.size();
}

TEST_F(WordAdapter, PathsBecomeLinesEllipsesPolylinesAndGroups) {
  const auto path = [](TPathType AType, const std::vector<std::vector<TPdfPoint>>& ASubpaths, bool AClosed) {
    auto result = std::make_unique<TPdfPath>(AType);
    for (const auto& points : ASubpaths) {
      TPdfShapesSubPath subpath;
      // Written as i + 1 < size because the size is unsigned: size - 1 would wrap round for an
      // empty list. A list of n points gives n - 1 lines, so closed shapes must repeat their first
      // point.
      for (size_t i = 0; i + 1 < points.size(); ++i) subpath.Shapes.push_back({TPdfLineType::ltLine, points[i], {}, {}, points[i + 1]});
      subpath.IsClosed = AClosed;
      result->FShapesList.push_back(subpath);
    }
    result->FClosed = AClosed;
    result->FOutline.LineWidth = 1;
    return result;
  };
  TWordPathItem item;
  auto vertical = path(TPathType::ptStroke, {{{100, 100}, {100, 200}}}, false);
  item.PdfPath = vertical.get();
  Adapter.WritePath(item);
  ASSERT_NE(dynamic_cast<TWordMLLine*>(LastShape()), nullptr);
  // A vertical line has no width, and it must still be written as a line, not left out as empty.
  EXPECT_EQ(LastShape()->FWidth, 0);
  auto zigzag = path(TPathType::ptStroke, {{{100, 100}, {150, 150}, {200, 100}}, {{300, 100}, {350, 150}, {400, 100}}}, false);
  item.PdfPath = zigzag.get();
  Adapter.WritePath(item);
  auto* group = dynamic_cast<TWordMLShapeGroup*>(LastShape());
  ASSERT_NE(group, nullptr);
  // Each open subpath becomes a polyline of its own, and the group keeps the two together as one
  // shape.
  EXPECT_EQ(group->GetCount(), 2);
  // The small triangle lies inside the large one. Both have to stay in one path shape, since as
  // separate shapes the inner one could not cut a hole.
  auto holes = path(TPathType::ptFill, {{{100, 100}, {200, 100}, {150, 200}, {100, 100}}, {{140, 120}, {160, 120}, {150, 140}, {140, 120}}}, true);
  item.PdfPath = holes.get();
  Adapter.WritePath(item);
  ASSERT_NE(dynamic_cast<TWordMLPath*>(LastShape()), nullptr);
}

TEST(WordAdapterDocument, TheDescriptionNamesTheProgramAndTheFile) {
  const std::string description = StringToUTF8(TNativeWordAdapter::DocumentDescription(u"/some/folder/a.pdf"));
  // Searching backwards from position 0 can match at the start only, so this tests the beginning
  // of the text.
  EXPECT_EQ(description.rfind("Exportiert mit ", 0), 0u) << description;
  // The file name must follow the label directly, so this fails if the folder is written along
  // with it.
  EXPECT_NE(description.find(" . Datei: a.pdf"), std::string::npos) << description;
}

}  // namespace
}  // namespace vl::test
