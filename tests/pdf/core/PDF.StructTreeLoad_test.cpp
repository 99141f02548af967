/*
 * Builds small tagged PDF documents in memory, loads their structure tree through the catalog and
 * compares the elements with expected text. Open parses the bytes, hands the document's root
 * dictionary to a catalog and loads one page or, with -1, the whole tree; the dump helpers turn
 * the result into a string. One test also runs TStructTreeLoader directly on a fresh tree, as a
 * reference for the catalog's page loads, which reuse what earlier ones learned. The rest covers
 * attributes, cycles, deep nesting, unreadable objects, reloading and repaired documents.
 */
#include "pdf/core/PDF.StructTreeLoad.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DocumentFixtures.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.ObjectManager.h"

namespace vl {
namespace {

using TObjects = std::vector<std::pair<int, std::string>>;

// Two pages (objects 3 and 4) and a structure tree root (object 10) with the given body; more
// objects may follow.
std::string TaggedBytes(const std::string& root, TObjects more = {}) {
  // Objects 3 and 4 are the pages with index 0 and 1 in the expected dumps. The tests number their
  // additional objects from 11 upwards, clear of the ones used here.
  TObjects objects = {{1, "<</Type/Catalog/Pages 2 0 R/StructTreeRoot 10 0 R/MarkInfo<</Marked true>>>>"},
                      {2, "<</Type/Pages/Kids[3 0 R 4 0 R]/Count 2>>"},
                      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
                      {4, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
                      {10, root}};
  objects.insert(objects.end(), more.begin(), more.end());
  return test::DocumentBytes(objects);
}

// Catalog is declared after Opened and is therefore destroyed first, while the document still
// exists.
struct TLoaded {
  std::unique_ptr<test::TOpenedDocument> Opened;
  TPdfCatalog Catalog;

  TPdfStructTree& Tree() { return *Catalog.GetStructTree(); }
  void Load(int32_t page) { Catalog.InitStructTree(Opened->Document.get(), page); }
};

std::unique_ptr<TLoaded> Open(const std::string& bytes, int32_t page = -1) {
  auto loaded = std::make_unique<TLoaded>();
  loaded->Opened = test::OpenBytes(bytes);
  EXPECT_TRUE(loaded->Opened->Opened) << StringToUTF8(loaded->Opened->Document->GetLastError());
  // A document without a root leaves the catalog empty, and the load then runs on that.
  if (TPdfDictionary* root = loaded->Opened->Document->GetPdfObjectManager()->GetRootObject())
    loaded->Catalog.Assign(root, true);
  loaded->Load(page);
  return loaded;
}

// caption:type@page#mcid, children in parentheses.
std::string Dump(const TPdfCustomStructElement& parent) {
  std::string text;
  for (int32_t i = 0; i < parent.GetCount(); ++i) {
    const auto& element = static_cast<const TPdfStructElement&>(*parent.GetElement(i));
    if (i > 0) text += ",";
    // The caption is the title or the type as written in the file, while the structure type has
    // gone through the role map. For a P mapped to Paragraph this prints "P:Paragraph".
    text += StringToUTF8(element.GetCaption()) + ":" + StringToUTF8(element.GetsStructureType()) + "@" +
            std::to_string(element.GetPageIndex()) + "#" + std::to_string(element.GetMarkedContentID());
    if (element.GetCount() > 0) text += "(" + Dump(element) + ")";
  }
  return text;
}

// Looks at the descendants alone; callers test the id of the element itself.
bool HoldsMarkedContent(const TPdfCustomStructElement& parent) {
  for (int32_t i = 0; i < parent.GetCount(); ++i) {
    const auto& element = static_cast<const TPdfStructElement&>(*parent.GetElement(i));
    if (element.GetMarkedContentID() != -1 || HoldsMarkedContent(element)) return true;
  }
  return false;
}

// What a page takes from its tree: the elements at the top and below them those that hold marked
// content, with their types, pages and ids.
std::string ContentDump(const TPdfCustomStructElement& parent, bool top = true) {
  std::string text;
  for (int32_t i = 0; i < parent.GetCount(); ++i) {
    const auto& element = static_cast<const TPdfStructElement&>(*parent.GetElement(i));
    // Below the top level an element counts if it has an id or leads to one. An empty table cell
    // is skipped, while an empty element directly under the root is printed.
    if (!top && element.GetMarkedContentID() == -1 && !HoldsMarkedContent(element)) continue;
    text += StringToUTF8(element.GetsStructureType()) + "@" + std::to_string(element.GetPageIndex()) + "#" +
            std::to_string(element.GetMarkedContentID()) + "(" + ContentDump(element, false) + ")";
  }
  return text;
}

// Counts the elements below the given one at every depth, without the element itself.
int32_t ElementCount(const TPdfCustomStructElement& parent) {
  int32_t count = parent.GetCount();
  for (int32_t i = 0; i < parent.GetCount(); ++i) count += ElementCount(*parent.GetElement(i));
  return count;
}

TEST(StructTreeLoad, ElementsFromTheFile) {
  struct Case {
    const char* what;
    std::string kids;
    // Zero-based page index, or -1 for the whole tree.
    int32_t page;
    std::string tree;
  };
  // A kid id on its own becomes the id of the element, but two ids, as in K[5 6], leave the
  // element at -1 and add two copies below it, with the caption but no type. When page 1 is
  // loaded, an element of page 0 goes together with its kids, a kid of page 0 below an element of
  // page 1 goes alone, and an element of no page stays.
  const Case cases[] = {
      {"role map gives the type, the caption stays", "<</S/P/Pg 3 0 R>>", -1, "P:Paragraph@0#-1"},
      {"a title wins over the type", "<</T(Heading)/S/H1>>", -1, "Heading:@-1#-1"},
      {"a blank title does not", "<</T(  )/S/H1/Pg 4 0 R>>", -1, "H1:H1@1#-1"},
      {"one integer kid is the element's own id", "<</S/Span/K[5]>>", -1, "Span:Span@-1#5"},
      {"an integer K is too", "<</S/Span/K 8>>", -1, "Span:Span@-1#8"},
      {"more integer kids give copies", "<</S/Span/K[5 6]>>", -1, "Span:Span@-1#-1(Span:@-1#5,Span:@-1#6)"},
      {"a marked-content reference adds a copy on its page", "<</S/P/Pg 3 0 R/K[<</Type/MCR/Pg 4 0 R/MCID 3>>]>>",
       -1, "P:Paragraph@1#-1(P:@1#3)"},
      {"a reference without a page keeps the element's", "<</S/P/Pg 4 0 R/K<</Type/MCR/MCID 2>>>>", -1,
       "P:Paragraph@1#-1(P:@1#2)"},
      {"nesting", "<</S/Table/K[<</S/TR/K[<</S/TD/K 1>> <</S/TD/K 2>>]>>]>>", -1,
       "Table:Table@-1#-1(TR:TR@-1#-1(TD:TD@-1#1,TD:TD@-1#2))"},
      {"one page leaves out the others' elements with their kids",
       "[<</S/P/Pg 3 0 R/K[<</S/Span>>]>> <</S/H1/Pg 4 0 R/K[<</S/Span/Pg 3 0 R>>]>> <</S/Div>>]", 1,
       "H1:H1@1#-1,Div:Div@-1#-1"},
      {"a page outside the tree counts as none", "<</S/P/Pg 2 0 R>>", 0, "P:Paragraph@-1#-1"},
      {"under the root a dictionary without type is passed through", "<</K[<</S/P>> 7 <</Type/MCR/MCID 1>>]>>", -1,
       "P:Paragraph@-1#-1"},
      {"wrong kinds are passed over", "[5 (text) /Name <</S 4>> <</S/Note/ID(n1)/Lang 3>>]", -1,
       "Note:Note@-1#-1"},
      {"only the exact keys are read",
       "<</Sp/H1/S/P/s/H2/P 10 0 R/Pgs 4 0 R/pg 4 0 R/k 4/KK 5/K 6/Typ/MCR/type/MCR/MCI 9/MCIDs 9/Ti(x)>>", -1,
       "P:Paragraph@-1#6"},
  };
  for (const Case& c : cases) {
    // The role map also holds the entry X with a number as its value, which must not disturb the
    // mapping of P.
    auto loaded = Open(TaggedBytes("<</Type/StructTreeRoot/RoleMap<</P/Paragraph/X 5>>/K " + c.kids + ">>"), c.page);
    EXPECT_EQ(Dump(loaded->Tree()), c.tree) << c.what;
  }
}

// The catalog's page loads learn from each other which kids lie on which page and pass over those
// of other pages and the elements of no page without content of the page; every load must still
// give the page what a walk over all kids gives it.
TEST(StructTreeLoad, PageLoadsAgreeWithWalksOverAllKids) {
  struct Case {
    const char* what;
    std::string root;
    TObjects more;
    // How many elements the catalog's loads drop compared with full walks. In the table a page
    // needs 4 of 7 elements: table, row, cell and paragraph. At most 3 can be dropped per load,
    // for page 0 the empty cell and the other row with its cell. Four loads could thus drop 12;
    // the expected 9 matches one load that still walks everything.
    int32_t leftOut = 0;  // over the four loads
  };
  const Case cases[] = {
      {"a table of no page over both pages",
       "<</K<</S/Table/K[<</S/TR/K[<</S/TD/K[<</S/P/Pg 3 0 R/K 0>>]>> <</S/TD>>]>> "
       "<</S/TR/K[<</S/TD/K[<</S/P/Pg 4 0 R/K 1>>]>>]>>]>>>>",
       {},
       9},
      {"ids and references of no page are on every page",
       "<</K<</S/L/K[<</S/LI/K[<</S/Lbl/K 4>>]>> <</S/LI/K<</Type/MCR/MCID 5>>>> <</S/LI/K[<</S/P/Pg 4 0 R>>]>>]>>>>",
       {},
       1},
      {"elements of no page under a cycle and a shared kid",
       "<</K<</S/Sect/K[11 0 R 12 0 R 11 0 R]>>>>",
       {{11, "<</S/Div/K[12 0 R <</S/Span/Pg 3 0 R/K 3>> 11 0 R]>>"}, {12, "<</S/Div/K[<</S/P/Pg 4 0 R/K 6>>]>>"}},
       1},
      {"elements on either page", "<</K[<</S/P/Pg 3 0 R/K 0>> <</S/H1/Pg 4 0 R/K 1>> <</S/Div>>]>>", {}},
      {"references of both pages under an element of none",
       "<</K<</S/Div/K[<</Type/MCR/Pg 3 0 R/MCID 0>> <</Type/MCR/Pg 4 0 R/MCID 1>> 5]>>>>", {}},
      {"dictionaries without type change their parent on their page",
       "<</K<</S/P/K[<</Pg 4 0 R/K 7>> <</Pg 3 0 R/K[3]>> <</K[9]>> <</Pg 4 0 R/K[4]>>]>>>>", {}},
      {"nested arrays and an indirect kid array", "<</K[[<</S/P/Pg 4 0 R>>] 11 0 R <</S/H1/Pg 3 0 R>>]>>",
       {{11, "[<</S/Span/Pg 3 0 R>> <</S/Span/Pg 4 0 R>> <</S/Span>>]"}}},
      {"a kid shared by two parents", "<</K[11 0 R <</S/Sect/K[11 0 R 12 0 R]>>]>>",
       {{11, "<</S/P/Pg 4 0 R/K 2>>"}, {12, "<</S/P/Pg 3 0 R>>"}}},
      {"a cycle", "<</K[11 0 R]>>", {{11, "<</S/Div/K[12 0 R 11 0 R 10 0 R]>>"}, {12, "<</S/P/Pg 3 0 R/K 11 0 R>>"}}},
      {"missing kids and attributes", "<</K[<</S/Div/K[11 0 R <</S/P/Pg 4 0 R>> 13 0 R]>>]>>",
       {{11, "<</S/P/Pg 3 0 R/K 12 0 R>>"}, {13, "<</S/P/Pg 3 0 R/A 14 0 R>>"}}},
  };
  for (const Case& c : cases) {
    auto loaded = Open(TaggedBytes(c.root, c.more));
    TPdfDictionary* root = loaded->Catalog.LookupDictionary(u"StructTreeRoot");
    ASSERT_NE(root, nullptr) << c.what;
    int32_t leftOut = 0;
    // Both pages are visited twice, so the second round works with what was learned about the
    // other page. Open has already loaded the whole tree before the first round.
    for (int32_t page : {0, 1, 0, 1}) {
      loaded->Load(page);
      TPdfStructTree whole;
      // A new tree and a new loader know nothing from earlier loads and so give the full walk to
      // compare with.
      TStructTreeLoader(whole, loaded->Opened->Document->GetPages(), page).Load(*root);
      EXPECT_EQ(ContentDump(loaded->Tree()), ContentDump(whole)) << c.what << ", page " << page;
      // Passed-over elements without content may be missing from the catalog's tree. The dump
      // ignores them below the top level, so they are counted here.
      leftOut += ElementCount(whole) - ElementCount(loaded->Tree());
    }
    EXPECT_EQ(leftOut, c.leftOut) << c.what;
  }
}

TEST(StructTreeLoad, TextsAndIdentifiers) {
  auto loaded = Open(TaggedBytes(
      "<</K<</S/Figure/ID(f1)/R 2/Lang(en-GB)/Alt(A chart)/ActualText<FEFF00C4>/K[<</Type/OBJR/Obj 3 0 R>>]>>>>"));
  ASSERT_EQ(loaded->Tree().GetCount(), 1);
  const auto& figure = static_cast<const TPdfStructElement&>(*loaded->Tree().GetElement(0));
  EXPECT_EQ(figure.GetID(), u"f1");
  EXPECT_EQ(figure.GetRevision(), 2);
  EXPECT_EQ(figure.GetLanguage(), u"en-GB");
  EXPECT_EQ(figure.GetAltDescription(), u"A chart");
  // The hex string starts with the UTF-16 byte order mark FE FF, and 00C4 is the one character
  // that follows.
  EXPECT_EQ(figure.GetActualText(), u"\u00C4");
  EXPECT_EQ(figure.GetStructureType(), TStructureType::stFigure);
  // The object reference in K adds no element, although it points to a page.
  EXPECT_EQ(figure.GetCount(), 0);
}

TEST(StructTreeLoad, AttributesFromClassesAndDictionaries) {
  const std::string root =
      "<</ClassMap<</Emph<</O/Layout/Placement/Inline>>/Bad 5>>/K["
      "<</S/Span/C/Emph>> <</S/Div/A<</O/Layout/Placement/Block/Width 12.5/Justify true/Count 3>>>>"
      "<</S/Span/A[/Emph<</TextAlign/Center>>]>> <</S/Span/C/Unknown>> <</S/P/A 0 0 R/C/Emph>>]>>";
  auto loaded = Open(TaggedBytes(root));
  TPdfStructTree& tree = loaded->Tree();
  ASSERT_EQ(tree.GetCount(), 5);
  TStructAttributes* emph = tree.GetClassMap(u"Emph");
  ASSERT_NE(emph, nullptr);
  // A class whose value is a number and not a dictionary is not entered in the map.
  EXPECT_EQ(tree.GetClassMap(u"Bad"), nullptr);
  auto element = [&tree](int32_t i) { return static_cast<TPdfStructElement*>(tree.GetElement(i)); };

  // Comparing pointers shows that the element shares the attributes of the class and has no copy.
  EXPECT_EQ(element(0)->GetAttributes(), emph);
  TStructAttributes* block = element(1)->GetAttributes();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::get<UnicodeString>(block->GetValue(u"O")), u"Layout");
  // The key is found although its case differs. Using std::get also checks the stored type, since
  // it throws if the value holds another one.
  EXPECT_EQ(std::get<UnicodeString>(block->GetValue(u"placement")), u"Block");
  EXPECT_EQ(std::get<double>(block->GetValue(u"Width")), 12.5);
  EXPECT_EQ(std::get<bool>(block->GetValue(u"Justify")), true);
  EXPECT_EQ(std::get<int32_t>(block->GetValue(u"Count")), 3);

  // A dictionary after a class extends a copy: the class itself stays as it was.
  TStructAttributes* extended = element(2)->GetAttributes();
  ASSERT_NE(extended, nullptr);
  EXPECT_NE(extended, emph);
  EXPECT_EQ(std::get<UnicodeString>(extended->GetValue(u"Placement")), u"Inline");
  EXPECT_EQ(std::get<UnicodeString>(extended->GetValue(u"TextAlign")), u"Center");
  // Still O and Placement; TextAlign went to the copy. Had the class been extended in place, each
  // element using it would have gained the attribute.
  EXPECT_EQ(emph->GetCount(), 2);

  EXPECT_EQ(element(3)->GetAttributes(), nullptr);
  EXPECT_EQ(element(4)->GetAttributes(), emph);  // "A" to object 0 counts as missing
}

TEST(StructTreeLoad, CyclesAndDeepNestingEnd) {
  auto cycle = Open(TaggedBytes("<</K[11 0 R]>>", {{11, "<</S/Div/K[12 0 R 11 0 R 10 0 R]>>"},
                                                   {12, "<</S/P/K 11 0 R>>"}}));
  // 11 names itself and the root, and 12 names 11 again. All three references back are dropped,
  // which leaves the Div with one paragraph.
  EXPECT_EQ(Dump(cycle->Tree()), "Div:Div@-1#-1(P:P@-1#-1)");

  TObjects chain;
  constexpr int kLength = 3000;
  // Each object has the next one as its kid, from 100 up to 3099, whose kid 3100 does not exist.
  for (int i = 0; i < kLength; ++i) chain.emplace_back(100 + i, "<</S/Div/K " + std::to_string(101 + i) + " 0 R>>");
  auto deep = Open(TaggedBytes("<</K 100 0 R>>", chain));
  int32_t depth = 0;
  // Follows the first kid down from the tree and counts the levels. The depth limit has to cut the
  // chain without losing ordinary nesting, so the result is bounded from both sides.
  for (const TPdfCustomStructElement* node = &deep->Tree(); node->GetCount() > 0; node = node->GetElement(0))
    ++depth;
  EXPECT_GT(depth, 100);
  EXPECT_LE(depth, MaxStructTreeDepth + 1);
}

TEST(StructTreeLoad, UnreadableObjectsArePassedOver) {
  test::PdfBuilder builder;
  builder.Obj(1, "<</Type/Catalog/Pages 2 0 R/StructTreeRoot 10 0 R>>")
      .Obj(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>")
      .Obj(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>")
      .Obj(10, "<</K[11 0 R 12 0 R]>>")
      .Obj(12, "<</S/P/K[13 0 R]/C 11 0 R>>")
      .Obj(20, "<</Type/ObjStm/N 1/First 4>>");  // listed as the object stream of 11 and 13, but no stream
  // The cross-reference stream places 11 and 13 at index 0 and 1 of object 20. As 20 is a plain
  // dictionary, neither can be read.
  const int64_t xref = builder.XRefStream(30, "/Root 1 0 R", {{11, {20, 0}}, {13, {20, 1}}});
  builder.StartXRef(xref);
  auto loaded = Open(builder.Data());
  // 11 is lost as a kid of the root and as the class of 12, and 13 as the kid of 12. The paragraph
  // itself must still load.
  EXPECT_EQ(Dump(loaded->Tree()), "P:P@-1#-1");
}

TEST(StructTreeLoad, ReloadsAndEmptyTrees) {
  auto loaded = Open(TaggedBytes("<</K[<</S/P/Pg 3 0 R>> <</S/H1/Pg 4 0 R>>]>>"), 0);
  EXPECT_EQ(Dump(loaded->Tree()), "P:P@0#-1");
  // Emptying the tree by hand makes a reload visible: if the next load read the file again, the
  // paragraph would be back.
  loaded->Tree().Clear();
  loaded->Load(0);  // the same page again keeps what is there
  EXPECT_EQ(loaded->Tree().GetCount(), 0);
  loaded->Load(1);
  EXPECT_EQ(Dump(loaded->Tree()), "H1:H1@1#-1");
  loaded->Load(-1);
  EXPECT_EQ(loaded->Tree().GetCount(), 2);
  loaded->Catalog.DeleteStructureTree();
  EXPECT_TRUE(loaded->Catalog.GetModified());
  loaded->Load(-1);
  // After the deletion a load must not bring the elements back from the file.
  EXPECT_EQ(loaded->Tree().GetCount(), 0);

  const TObjects repaired = {{1, "<</Type/Catalog/Pages 2 0 R/StructTreeRoot 10 0 R>>"},
                             {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
                             {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
                             {10, "<</K<</S/P>>>>"}};
  auto damaged = Open(test::DamagedDocumentBytes(repaired));
  ASSERT_TRUE(damaged->Opened->Document->GetIsRepaired());
  // The file does contain a paragraph, but the structure tree of a repaired document is not
  // loaded.
  EXPECT_EQ(damaged->Tree().GetCount(), 0);
}

}  // namespace
}  // namespace vl
