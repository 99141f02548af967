/*
 * Exercises the in-memory structure tree of a PDF: type names, attribute sets, the class map and
 * the copying of elements. An attribute set belongs either to one element or to the tree's class
 * map, whose entries several elements may point to, and the tests pin down who frees which.
 * Structure types and class map entries are looked up by exact name, attributes without regard to
 * case.
 */
#include "pdf/core/PDF.StructTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vl {
namespace {

TEST(StructTreeModel, TypeNamesAreCaseSensitive) {
  const std::pair<const char16_t*, TStructureType> cases[] = {
      {u"H1", TStructureType::stHeadingLevel1}, {u"h1", TStructureType::stUnknown},
      {u"TOCI", TStructureType::stTOCItem},     {u"Art", TStructureType::stArticle},
      {u"Form", TStructureType::stForm},        {u"Paragraph", TStructureType::stUnknown},
      {u"", TStructureType::stUnknown},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(StrToStructureType(name), type) << StringToUTF8(name);
  // Pins the number behind the name as well, so adding or removing an enumerator before stForm
  // fails here.
  EXPECT_EQ(static_cast<int>(TStructureType::stForm), 44);
}

TEST(StructTreeModel, AttributeLookupIgnoresCaseAndKeepsTheFirst) {
  TStructAttributes attributes;
  attributes.Add(u"placement", UnicodeString(u"Block"));
  attributes.Add(u"Placement", UnicodeString(u"Inline"));
  attributes.Add(u"Width", 12.5);
  EXPECT_EQ(std::get<UnicodeString>(attributes.GetValue(u"Placement")), u"Block");
  EXPECT_EQ(std::get<double>(attributes.GetValue(u"WIDTH")), 12.5);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(attributes.GetValue(u"Height")));
  // The second Add is stored at index 1 instead of replacing the first or being dropped, so the
  // lookup has to stop at the first match, "Block".
  EXPECT_EQ(attributes.GetName(1), u"Placement");
}

// The sanitizer build reports a double free or a leak should ownership go wrong.
TEST(StructTreeModel, ClassMapAttributesAreFreedOnceByTheTree) {
  TPdfStructTree tree;
  auto shared = std::make_unique<TStructAttributes>();
  shared->Add(u"O", UnicodeString(u"Layout"));
  tree.AddClassMap(u"Emph", std::move(shared));
  TStructAttributes* entry = tree.GetClassMap(u"Emph");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->IsOwnedByClassMap);
  EXPECT_EQ(tree.GetClassMap(u"emph"), nullptr);

  // Both elements point to the same entry; if they freed it as their own set, it would be freed
  // twice.
  for (int i = 0; i < 2; ++i) {
    auto element = std::make_unique<TPdfStructElement>(&tree);
    element->SetClassMapAttributes(entry);
    tree.Add(std::move(element));
  }
  auto own = std::make_unique<TPdfStructElement>(&tree);
  own->SetAttributes(std::make_unique<TStructAttributes>());
  own->SetClassMapAttributes(entry);  // the own set is freed here
  tree.Add(std::move(own));
  // Index 2 is the third child, after the two added by the loop.
  EXPECT_EQ(static_cast<TPdfStructElement*>(tree.GetElement(2))->GetAttributes(), entry);

  tree.Clear();
  EXPECT_EQ(tree.GetCount(), 0);
  EXPECT_EQ(tree.GetClassMap(u"Emph"), nullptr);
  EXPECT_TRUE(tree.GetRoleMap().empty());
}

TEST(StructTreeModel, AssignCopiesTheTextsButNotTypeAttributesOrChildren) {
  TPdfStructTree tree;
  TPdfStructElement source(&tree);
  source.SetPageIndex(3);
  source.SetCaption(u"Caption");
  source.SetID(u"id7");
  source.SetMarkedContentID(9);
  source.SetRevision(2);
  source.SetLanguage(u"de");
  source.SetAltDescription(u"alt");
  source.SetActualText(u"actual");
  source.SetsStructureType(u"P");
  source.SetAttributes(std::make_unique<TStructAttributes>());
  source.Add(std::make_unique<TPdfStructElement>(&source));

  TPdfStructElement copy(&tree);
  // The default of -1 shows that the 9 read further down comes from Assign.
  EXPECT_EQ(copy.GetMarkedContentID(), -1);
  copy.Assign(source);
  EXPECT_EQ(copy.GetPageIndex(), 3);
  EXPECT_EQ(copy.GetCaption(), u"Caption");
  EXPECT_EQ(copy.GetID(), u"id7");
  EXPECT_EQ(copy.GetMarkedContentID(), 9);
  EXPECT_EQ(copy.GetRevision(), 2);
  EXPECT_EQ(copy.GetLanguage(), u"de");
  EXPECT_EQ(copy.GetAltDescription(), u"alt");
  EXPECT_EQ(copy.GetActualText(), u"actual");
  EXPECT_EQ(copy.GetsStructureType(), u"");
  EXPECT_EQ(copy.GetStructureType(), TStructureType::stUnknown);
  EXPECT_EQ(copy.GetAttributes(), nullptr);
  EXPECT_EQ(copy.GetCount(), 0);
  // Setting the text "P" also sets the enumeration value, so the stUnknown of the copy is not
  // merely inherited from the source.
  EXPECT_EQ(source.GetStructureType(), TStructureType::stParagraph);
}

}  // namespace
}  // namespace vl
