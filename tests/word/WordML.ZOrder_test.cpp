// Stacking values per page and shape groups in their own coordinate space.
#include <gtest/gtest.h>

#include "word/WordML.Document.h"
#include "word/WordML.Shapes.h"
#include "word/WordML.Tables.h"

namespace vl {
namespace {

// The rectangles go in as direct children of the paragraph in the order of the list, so a test can
// give the values unsorted and see ComputeZOrderMap do the sorting.
void AddShapes(TWordMLParagraph& paragraph, std::initializer_list<int> zorders) {
  for (int z : zorders) paragraph.AddRect()->FZIndex = z;
}

TEST(ZOrderMap, OnePageNumbersShapesInStackingOrder) {
  TWordMLDocument document;
  TWordMLParagraph* paragraph = document.FBody->AddParagraph();
  AddShapes(*paragraph, {3, -1});
  // A shape straight in the paragraph counts as well; shapes in text boxes and groups do not.
  paragraph->AddNew<TWordMLEllipse>()->FZIndex = 7;
  // The box and the group each count once, with their own value of 3. The 100 and 200 inside them
  // match no direct shape, so if the walk went into a container the list of pairs would gain extra
  // entries.
  TWordMLTextBox* box = paragraph->AddTextBox();
  box->FZIndex = 3;
  box->AddParagraph()->AddRect()->FZIndex = 100;
  TWordMLShapeGroup* group = paragraph->AddShapeGroup();
  group->FZIndex = 3;
  group->AddRect()->FZIndex = 200;
  document.ComputeZOrderMap();

  TWordMLSection& section = *document.FBody->FCurrentSection;
  const TZOrderMapArray& entries = *section.FZOrderMap.FZorderMap;
  std::vector<std::pair<int, int>> pairs;
  for (const auto& e : entries) pairs.emplace_back(e.ZOrder, e.NewZOrder);
  // In front of the text the numbers start at 1: LibreOffice draws a shape of 0 in front of all.
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{-1, -2}, {3, 1}, {3, 2}, {3, 3}, {7, 4}}));
  EXPECT_EQ(section.GetNumShapesBehindText(), 1);
  // MapZorder uses up one entry per call: the three shapes of value 3 get 1, 2 and 3 in turn, and
  // a fourth request finds none left and gets 0. The order of these calls is therefore part of the
  // test.
  EXPECT_EQ(section.MapZorder(3), 1);
  EXPECT_EQ(section.MapZorder(3), 2);
  EXPECT_EQ(section.MapZorder(3), 3);
  EXPECT_EQ(section.MapZorder(3), 0);
  EXPECT_EQ(section.MapZorder(100), 0);
  EXPECT_EQ(section.MapZorder(-1), -2);
}

TEST(ZOrderMap, TheExampleMapAndRepeatedRequests) {
  TZOrderMap map({{3}, {-1}, {7}, {3}});
  int32_t above = 0, behind = 1;
  // Both counters are passed by reference and carry on to the next page. Three values from 0 up
  // move above from 0 to 3, and the single negative one moves behind from 1 to 0.
  map.Remap(above, behind);
  EXPECT_EQ(map.FBehindTextCount, 1);
  EXPECT_EQ(above, 3);
  EXPECT_EQ(behind, 0);
  EXPECT_EQ(map.MapZorder(-1), -2);
  EXPECT_EQ(map.MapZorder(7), 2);
  // Numbering starts at 0 here, so this 0 is the number of the first shape of value 3, while the 0
  // of the third request means that none is left.
  EXPECT_EQ(map.MapZorder(3), 0);
  EXPECT_EQ(map.MapZorder(3), 1);
  EXPECT_EQ(map.MapZorder(3), 0);
  // A map without entries keeps the count it had: Remap leaves the 4 as it is instead of counting
  // again.
  TZOrderMap empty;
  empty.FBehindTextCount = 4;
  empty.Remap(above, behind);
  EXPECT_EQ(empty.FBehindTextCount, 4);
}

TEST(ZOrderMap, PagesShareOneCountAndMapsAreShared) {
  TWordMLDocument document;
  TWordMLBody& body = *document.FBody;
  // Before the first page-type section: no page.
  AddShapes(*body.AddSection(TWMLSectionType::wmlSectionType_Continuous)->AddParagraph(), {-9, 9});
  // This section opens the first page and the continuous one after it stays on that page, so the
  // page holds -5, 4, -2 and 4.
  AddShapes(*body.AddSection()->AddParagraph(), {-5, 4});
  TWordMLSection* continued = body.AddSection(TWMLSectionType::wmlSectionType_Continuous);
  AddShapes(*continued->AddParagraph(), {-2, 4});
  TWordMLSection* second = body.AddSection(TWMLSectionType::wmlSectionType_Continuous);
  TWordMLParagraph* breaking = second->AddParagraph();
  // The break moves what follows in this continuous section to a second page. Shapes in the frame
  // and in the table cell still count as shapes of that page, unlike those in text boxes and
  // groups.
  breaking->AddRun()->AddBreak(TWMLBreakKind::wmlBreakKind_Page);
  TWordMLPositionFrame* frame = second->AddPositionFrame();
  AddShapes(*frame->AddParagraph(), {-1});
  AddShapes(*frame->AddTable()->AddRow()->AddCell()->AddParagraph(), {0});
  document.ComputeZOrderMap();

  auto* none = static_cast<TWordMLSection*>(body.GetItem(0));
  auto* first = static_cast<TWordMLSection*>(body.GetItem(1));
  EXPECT_EQ(none->MapZorder(-9), 0);
  EXPECT_EQ(none->GetNumShapesBehindText(), 0);
  EXPECT_EQ(first->FZOrderMap.FZorderMap, continued->FZOrderMap.FZorderMap);
  // Behind the text the three shapes of both pages get -5, -4 and -2: the numbers rise from page
  // to page but need not be consecutive.
  EXPECT_EQ(continued->MapZorder(-5), -5);
  EXPECT_EQ(first->MapZorder(-2), -4);
  EXPECT_EQ(first->MapZorder(4), 1);
  EXPECT_EQ(continued->MapZorder(4), 2);
  EXPECT_EQ(first->MapZorder(4), 0);  // both handed out through either section
  EXPECT_EQ(second->MapZorder(-1), -2);
  // A value of 0 counts as in front of the text. Its number 3 follows the 1 and 2 of the first
  // page, so the count in front runs on over pages.
  EXPECT_EQ(second->MapZorder(0), 3);
  EXPECT_EQ(second->GetNumShapesBehindText(), 1);
}

TEST(ZOrderMap, NoPagesWithoutAPageSection) {
  TWordMLDocument document;
  AddShapes(*document.FBody->AddSection(TWMLSectionType::wmlSectionType_Continuous)->AddParagraph(), {-3, 5});
  document.ComputeZOrderMap();
  TWordMLSection& section = *document.FBody->FCurrentSection;
  EXPECT_EQ(section.MapZorder(-3), 0);
  EXPECT_EQ(section.MapZorder(5), 0);
  EXPECT_EQ(section.GetNumShapesBehindText(), 0);
}

TEST(ShapeGroups, MembersMoveIntoTheGroupsSpace) {
  TWordMLDocument document;
  TWordMLParagraph* paragraph = document.FBody->AddParagraph();
  TWordMLShapeGroup* group = paragraph->AddShapeGroup();
  group->FLeft = 10;
  group->FTop = 5;
  group->FWidth = 100;
  group->FHeight = 80;
  group->FFillProperties.FOpacity = 0.5;
  TWordMLRect* member = group->AddRect();
  member->FLeft = 20;
  member->FTop = 30;
  member->FWidth = 50;
  member->FHeight = 40;
  member->FZIndex = 2;
  member->FFillProperties.FFillType = TVMLFillType::vmlFillType_Gradient;
  member->FFillProperties.FOpacity = 0.8;
  member->FFillProperties.FOpacity2 = 0.6;
  TWordMLShapeGroup* nested = group->AddGroup();
  // An explicit page or text position is converted without an offset: 1.5 points become 30 twips
  // and the top stays 0. The outer group and the rectangle set no position, and their expected
  // values hold 1417 more than 20 times the points, as in 10 * 20 + 1417 = 1617.
  nested->FLeftPosition = TCssLeftPosition::cssLeftPosition_Page;
  nested->FTopPosition = TCssTopPosition::cssTopPosition_Text;
  nested->FLeft = 1.5;
  nested->FWidth = 10;
  nested->FZIndex = 1;
  nested->FFillProperties.FOpacity = 0.5;
  TWordMLEllipse* inner = nested->AddEllipse();
  inner->FWidth = 1;
  inner->FFillProperties.FOpacity2 = 0.5;  // solid fill: the second opacity stays
  TWordMLLine* sizeless = group->AddLine();
  sizeless->FLeft = 7;
  sizeless->FZIndex = 0;
  document.PrepareGroupedShapes();

  EXPECT_EQ(group->FCoordOriginX, 1617);
  EXPECT_EQ(group->FCoordOriginY, 1517);
  EXPECT_EQ(group->FCoordSizeX, 2000);
  EXPECT_EQ(group->FCoordSizeY, 1600);
  EXPECT_EQ(group->FFillProperties.FOpacity, 0.5);
  EXPECT_EQ(member->FGroupedLeft, 1817);
  EXPECT_EQ(member->FGroupedTop, 2017);
  EXPECT_EQ(member->FGroupedWidth, 1000);
  EXPECT_EQ(member->FGroupedHeight, 800);
  EXPECT_EQ(member->FLeft + member->FTop + member->FWidth + member->FHeight, 0);
  EXPECT_EQ(member->FLeftPosition, TCssLeftPosition::cssLeftPosition_Page);
  EXPECT_EQ(member->FTopPosition, TCssTopPosition::cssTopPosition_Page);
  // Opacity is multiplied down the tree, 0.8 * 0.5 = 0.4. The ellipse gets 0.25 because its parent
  // already holds 0.5 * 0.5, so a group has to be handled before its members.
  EXPECT_DOUBLE_EQ(member->FFillProperties.FOpacity, 0.4);
  EXPECT_DOUBLE_EQ(member->FFillProperties.FOpacity2, 0.3);
  EXPECT_EQ(nested->FCoordOriginX, 30);
  EXPECT_EQ(nested->FCoordOriginY, 0);
  EXPECT_EQ(nested->FGroupedLeft, 30);
  EXPECT_DOUBLE_EQ(nested->FFillProperties.FOpacity, 0.25);
  EXPECT_DOUBLE_EQ(inner->FFillProperties.FOpacity, 0.25);
  EXPECT_DOUBLE_EQ(inner->FFillProperties.FOpacity2, 0.5);
  // A member without width and height is not converted, so its left stays in points and its
  // grouped left stays 0.
  EXPECT_EQ(sizeless->FLeft, 7);
  EXPECT_EQ(sizeless->FGroupedLeft, 0);
  // Sorted by stacking value.
  EXPECT_EQ(group->GetItem(0), sizeless);
  EXPECT_EQ(group->GetItem(1), nested);
  EXPECT_EQ(group->GetItem(2), member);

  // A second save converts no member twice: their sizes are gone.
  document.PrepareGroupedShapes();
  EXPECT_EQ(member->FGroupedLeft, 1817);
  // The conversion cuts towards zero, -39.8 to -39, and a value too large for the integer is held
  // at its maximum.
  EXPECT_EQ(zorder::PointToTwip(-1.99), -39);
  EXPECT_EQ(zorder::PointToTwip(1e300), INT32_MAX);
}

}  // namespace
}  // namespace vl
