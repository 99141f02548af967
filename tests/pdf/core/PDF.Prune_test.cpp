// A full save after a page is deleted cuts what pointed at it: named destinations, outline items,
// thread beads, and form default fonts of the program's own that no field uses. The saved file is
// read back with pikepdf.
#include <gtest/gtest.h>

#include <filesystem>

#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Document.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Five pages (objects 3 to 7); page 3 of 5 is object 5.
std::string PruneFivePageFile() {
  std::vector<std::pair<int, std::string>> objects = {
      {1, "<</Type/Catalog/Pages 2 0 R/Names 20 0 R/Outlines 30 0 R/Threads[40 0 R]/AcroForm 50 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R 6 0 R 7 0 R]/Count 5>>"},
      {20, "<</Dests 21 0 R>>"},
      {21, "<</Kids[22 0 R]>>"},
      {22, "<</Kids[23 0 R 24 0 R]/Limits[(a)(e)]>>"},
      {23, "<</Names[(a)[3 0 R/Fit](c)[5 0 R/Fit]]/Limits[(a)(c)]>>"},
      {24, "<</Names[(d)<</D[5 0 R/Fit]>>(e)[2/Fit]]/Limits[(d)(e)]>>"},
      {30, "<</Type/Outlines/First 31 0 R/Last 34 0 R/Count 4>>"},
      {31, "<</Title(Keep)/Parent 30 0 R/Next 32 0 R/Dest[3 0 R/Fit]>>"},
      {32, "<</Title(Parent)/Parent 30 0 R/Prev 31 0 R/Next 34 0 R/First 33 0 R/Last 33 0 R/Count 1/Dest[5 0 R/Fit]>>"},
      // A child whose "Next" leads back to itself.
      {33, "<</Title(Child)/Parent 32 0 R/Next 33 0 R/Dest(a)>>"},
      {34, "<</Title(Leaf)/Parent 30 0 R/Prev 32 0 R/A<</S/GoTo/D[5 0 R/XYZ 0 0 0]>>>>"},
      {40, "<</F 41 0 R>>"},
      {41, "<</T 40 0 R/N 41 0 R/V 41 0 R/P 5 0 R/R[0 0 10 10]>>"},
      {50, "<</Fields[51 0 R]/DR<</Font<</Helv 60 0 R/KV_Helv 60 0 R/KV_Used 60 0 R>>>>>>"},
      {51, "<</FT/Tx/T(f)/DA(/KV_Used 12 Tf 0 g)>>"},
      {60, "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>"},
  };
  for (int page = 3; page <= 7; ++page)
    objects.emplace_back(page, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>");
  return test::DocumentBytes(objects);
}

const char* const kPruneReport = R"(
import sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
root = pdf.Root
def node(n, depth):
    line = '  ' * depth
    if '/Limits' in n: line += 'limits ' + ' '.join(str(k) for k in n.Limits) + ' '
    if '/Names' in n: line += 'names ' + ' '.join(str(n.Names[i]) for i in range(0, len(n.Names), 2))
    print(line.rstrip())
    for kid in n.get('/Kids', []): node(kid, depth + 1)
node(root.Names.Dests, 0)
def items(first, depth):
    seen = set()
    while first is not None and first.objgen not in seen:
        seen.add(first.objgen)
        print('  ' * depth + str(first.Title) + (' dest' if '/Dest' in first else '') +
              (' count %d' % first.Count if '/Count' in first else ''))
        if '/First' in first: items(first.First, depth + 1)
        first = first.get('/Next')
print('outlines count %d' % root.Outlines.Count)
items(root.Outlines.First, 0)
print('threads' if '/Threads' in root else 'no threads')
print('fonts ' + ' '.join(sorted(str(k) for k in root.AcroForm.DR.Font.keys())))
)";

TEST(PruneOnFullSave, LinksToADeletedPageAreCut) {
  auto opened = test::OpenBytes(PruneFivePageFile());
  ASSERT_TRUE(opened->Opened);
  opened->Document->DeletePage(2);
  const fs::path dir = test::ScratchDir("prune");
  const fs::path saved = dir / "pruned.pdf";
  opened->Document->SaveToFile(saved.u16string(), {});

  const test::TProgramResult report =
      test::RunProgram({"/usr/bin/python3", "-c", kPruneReport, saved.string()}, true);
  ASSERT_EQ(report.ExitCode, 0) << report.Output;
  EXPECT_EQ(report.Output,
            "\n"                       // the root keeps no limits
            "  limits a a\n"           // the intermediate node's limits are rewritten
            "    limits a a names a\n"  // (c) went, and the leaf of (d) and [2 /Fit] left the tree
            "outlines count 3\n"
            "Keep dest\n"
            "Parent count 1\n"  // kept for its child, without "Dest"
            "  Child dest\n"
            "no threads\n"
            "fonts /Helv /KV_Used\n");
  EXPECT_TRUE(test::RunProgram({"qpdf", "--check", saved.string()}).ExitCode == 0);
}

}  // namespace
}  // namespace vl
