/*
 * Checks two sides of the page structure tree: how a tag name turns into an element type, and how
 * a parent takes over its children. A child is handed in as a unique_ptr, while raw pointers go on
 * observing it inside the tree.
 */
#include "graphic/Graphic.PageStructTree.h"

#include <gtest/gtest.h>

#include "GraphicTestSupport.h"

namespace vl {
namespace {

TEST(PageStructTree, NamesMapToTypesWithCase) {
  using T = TStructElementType;
  const std::pair<const char16_t*, T> cases[] = {
      {u"TD", T::setTableDataCell}, {u"td", T::setUnknown},      {u"TableCell", T::setUnknown},
      {u"", T::setUnknown},         {u"Document", T::setDocument}, {u"Form", T::setForm},
      {u"P", T::setParagraph},      {u"H6", T::setHeadingLevel6}, {u"TOCI", T::setTOCItem}};
  // Names must match exactly: "TD" is a table cell, while "td" and the empty name come back as
  // setUnknown.
  for (const auto& [name, type] : cases) EXPECT_EQ(TPageStructElement::StrToStructureType(name), type) << test::Utf8(name);
}

TEST(PageStructTree, TreeOwnsItsNodesAndTheRootStaysUsable) {
  TGraphicPageStructTree root;
  EXPECT_EQ(root.GetCount(), 0);
  root.Clear();
  auto child = std::make_unique<TPageStructElement>(&root);
  TPageStructElement* paragraph = child.get();
  paragraph->FsStructureType = u"P";
  EXPECT_EQ(root.Add(std::move(child)), 0);
  paragraph->Add(std::make_unique<TPageStructElement>(paragraph));
  EXPECT_EQ(paragraph->GetStructureType(), TStructElementType::setParagraph);
  // A type set on the element wins over the one derived from its name, which is still "P".
  paragraph->FStructureType = TStructElementType::setFigure;
  EXPECT_EQ(paragraph->GetStructureType(), TStructElementType::setFigure);
  EXPECT_EQ(root.GetElement(0), paragraph);
  EXPECT_EQ(paragraph->GetList(0)->FParent, paragraph);
  EXPECT_THROW(root.GetElement(1), std::out_of_range);
  // The child belongs to the list being emptied, so paragraph must not be read after this.
  root.Clear();
  EXPECT_EQ(root.GetCount(), 0);
  root.Add(std::make_unique<TPageStructElement>(&root));
  EXPECT_EQ(root.GetCount(), 1);
}

}  // namespace
}  // namespace vl
