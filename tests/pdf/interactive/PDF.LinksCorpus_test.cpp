// The pages that outline items and link annotations of the corpus lead to, and the addresses of
// URI links, against qpdf's outline tree and a pikepdf walk of the links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "TestSupport.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PdfFixtures.h"
#include "pdf/core/QpdfJson.h"
#include "pdf/interactive/PDF.ActionHandler.h"

namespace vl {
namespace {

using nlohmann::json;

// Serves as the number of test instances, the divisor for CorpusShard and the shard count for
// SummedShardFigures. These uses have to agree: testing::Range(0, kShards) is half-open and yields
// shards 0, 1 and 2.
constexpr int kShards = 3;

// One line per link annotation: page index, index in /Annots, the page its /Dest (else its GoTo
// action's /D) leads to (-1 for none), and the hexadecimal bytes of a URI action's /URI ("-" for none).
constexpr const char* kLinkScript = R"(
import sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
pages = {}
for i, page in enumerate(pdf.pages):
    pages[page.obj.objgen] = i
tree = None
try:
    if "/Names" in pdf.Root and "/Dests" in pdf.Root.Names:
        tree = pikepdf.NameTree(pdf.Root.Names.Dests)
except Exception:
    tree = None
def named(key):
    if tree is not None:
        try:
            if key in tree:
                return tree[key]
        except Exception:
            pass
    if "/Dests" in pdf.Root and isinstance(pdf.Root.Dests, pikepdf.Dictionary):
        name = key if key.startswith("/") else "/" + key
        if name in pdf.Root.Dests:
            return pdf.Root.Dests[name]
    return None
def page_of(dest):
    if isinstance(dest, (pikepdf.String, pikepdf.Name)):
        dest = named(str(dest) if isinstance(dest, pikepdf.String) else str(dest)[1:])
        if isinstance(dest, pikepdf.Dictionary):
            dest = dest.get("/D")
    if not isinstance(dest, pikepdf.Array) or len(dest) == 0:
        return -1
    first = dest[0]
    if isinstance(first, int):
        return int(first)
    if isinstance(first, pikepdf.Dictionary):
        return pages.get(first.objgen, -1)
    return -1
for i, page in enumerate(pdf.pages):
    annots = page.obj.get("/Annots")
    if not isinstance(annots, pikepdf.Array):
        continue
    for k, annot in enumerate(annots):
        if not isinstance(annot, pikepdf.Dictionary) or annot.get("/Subtype") != pikepdf.Name.Link:
            continue
        action = annot.get("/A")
        if "/Dest" in annot:
            target = page_of(annot.Dest)
        elif isinstance(action, pikepdf.Dictionary) and action.get("/S") == pikepdf.Name.GoTo:
            target = page_of(action.get("/D"))
        else:
            target = -1
        uri = "-"
        if isinstance(action, pikepdf.Dictionary) and action.get("/S") == pikepdf.Name.URI and isinstance(action.get("/URI"), pikepdf.String):
            uri = bytes(action.URI).hex() or "-"
        print(i, k, target, uri)
)";

// Writes two lowercase digits per UTF-16 unit, the form Python's bytes.hex() prints, so the two
// sides compare as plain strings. Only the low eight bits of a unit are written: u"/a" gives
// "2f61". Empty text becomes "-", just as in the script.
std::string Hex(const UnicodeString& AText) {
  static const char* kDigits = "0123456789abcdef";
  std::string hex;
  for (char16_t c : AText) {
    hex += kDigits[(c >> 4) & 0xF];
    hex += kDigits[c & 0xF];
  }
  return hex.empty() ? "-" : hex;
}

// The zero-based page the destination leads to; -1 for none.
int32_t PageIndex(const TPdfDestination& ADestination) {
  // PageNo counts from 1 while the script and the qpdf map count from 0, so PageNo 1 gives 0 and
  // anything below 1 gives -1.
  return ADestination.PageNo >= 1 ? ADestination.PageNo - 1 : -1;
}

// The bookmark rule: /Dest, else a GoTo action's destination.
int32_t OurOutlinePage(TPdfActionHandler& AHandler, TPdfDictionary& AItem) {
  TPdfDestination destination;
  AHandler.ParseDestination(destination, AItem.Lookup(u"Dest"));
  // A Dest that leads to no page falls through to the action here. The link test differs: there
  // the mere presence of Dest rules the action out.
  if (destination.PageNo >= 1) return PageIndex(destination);
  std::unique_ptr<TPdfCustomAction> action = AHandler.ParseActionObject(AItem.Lookup(u"A"));
  // dynamic_cast yields null both for a null action and for one of another kind, so either case
  // ends as -1. The unique_ptr keeps the object alive while go is read.
  auto* go = dynamic_cast<TPdfGotoAction*>(action.get());
  return go ? PageIndex(go->FDestination) : -1;
}

// qpdf's page of an item: the first element of "dest" (or of its /D) among the "pages" objects.
int32_t QpdfOutlinePage(const json& AItem, const std::map<std::string, int32_t>& APages) {
  // AItem must have a "dest" key, because operator[] on a const json cannot insert a missing one.
  // The pointer lets the next line step into /D without copying.
  const json* dest = &AItem["dest"];
  if (dest->is_object() && dest->contains("/D")) dest = &(*dest)["/D"];
  // A null dest, an empty array or a first element that is not a string, such as a bare page
  // number, counts as leading nowhere.
  if (!dest->is_array() || dest->empty() || !(*dest)[0].is_string()) return -1;
  const auto found = APages.find((*dest)[0].get<std::string>());
  return found == APages.end() ? -1 : found->second;
}

// Agree never exceeds Total, since each item raises Total once and Agree at most once. Both tests
// pass one instance through all files of their shard.
struct TFigures {
  int64_t Agree = 0, Total = 0;
};

void CompareOutline(const json& AItems, TPdfDocument& ADocument, const std::map<std::string, int32_t>& APages,
                    TFigures& AFigures, int ADepth) {
  // Bounds the recursion on deeply nested outlines. Top-level items have depth 0, so depths 0 to
  // 100 are compared and anything deeper is left out of both figures.
  if (ADepth > 100) return;
  for (const json& item : AItems) {
    // "N G R": an item written by an update may carry a later generation.
    int32_t object = 0, generation = 0;
    // "5 3 R" reads as object 5, generation 3, and the R stays unread. An item without "object"
    // reads as 0 and 0.
    std::istringstream(item.value("object", "0 0 R")) >> object >> generation;
    auto* dictionary = AsDictionary(Resolved(ADocument.GetPdfObjectManager()->GetObjectByID(object, generation)));
    const int32_t expected = QpdfOutlinePage(item, APages);
    // The -2 marks an item that did not resolve to a dictionary. qpdf's side yields -1 at the
    // lowest, so such an item always counts as a disagreement, even where qpdf finds no page
    // either.
    const int32_t ours = dictionary ? OurOutlinePage(*ADocument.GetActionHandler(), *dictionary) : -2;
    ++AFigures.Total;
    if (ours == expected) ++AFigures.Agree;
    else ADD_FAILURE() << "outline item " << object << ": page " << ours << ", qpdf " << expected;
    // ADD_FAILURE does not end the function, so the children of a disagreeing item are still
    // compared.
    CompareOutline(item["kids"], ADocument, APages, AFigures, ADepth + 1);
  }
}

void PrintWhenAllShardsDone(const char* AName, const char* AFormat, int AShard, const TFigures& AFigures) {
  // AFormat needs exactly two %lld, agreeing count first, matching the order of the list built
  // here. With no value returned, nothing is printed or skipped.
  if (const auto all = test::SummedShardFigures(AName, AShard, kShards, {AFigures.Agree, AFigures.Total})) {
    std::printf(AFormat, static_cast<long long>((*all)[0]), static_cast<long long>((*all)[1]));
    // GTEST_SKIP returns from this helper only, not from the test that called it, which is why
    // both tests call it last.
    if ((*all)[1] == 0) GTEST_SKIP() << "nothing of the kind in this corpus";
  }
}

class Links_corpus : public testing::TestWithParam<int> {};

// The outline of a file against qpdf's; nothing for a file qpdf finds no outline in.
void CompareFileOutline(const std::filesystem::path& AFile, TFigures& AFigures) {
  const json qpdf = test::QpdfJson(AFile, true);
  // The order matters: contains("outlines") has to hold before the const operator[] may read that
  // key.
  if (!qpdf.is_object() || test::QpdfSaysEncrypted(qpdf) || !qpdf.contains("outlines") || qpdf["outlines"].empty())
    return;
  SCOPED_TRACE(AFile.string());
  std::map<std::string, int32_t> pages;
  // Keys keep qpdf's reference text, so the first element of a dest array can be looked up
  // unchanged: "3 0 R" with pageposfrom1 1 is stored as 0.
  for (const json& page : qpdf["pages"]) pages[page.value("object", "")] = page.value("pageposfrom1", 0) - 1;
  TPdfDocument document;
  if (document.OpenDocument(UTF8ToString(AFile.string()), true)) CompareOutline(qpdf["outlines"], document, pages, AFigures, 0);
}

TEST_P(Links_corpus, OutlinePagesAgreeWithQpdf) {
  VL_SKIP_WITHOUT_CORPUS();
  if (test::RunProgram({"qpdf", "--version"}).ExitCode != 0) GTEST_SKIP() << "qpdf absent";
  const test::TTimedOutFiles left_out;
  TFigures figures;
  for (const auto& file : test::CorpusShard(GetParam(), kShards)) CompareFileOutline(file, figures);
  std::printf("%s\n", left_out.Line().c_str());
  PrintWhenAllShardsDone("links-outlines", "outlines: %lld of %lld items agree\n", GetParam(), figures);
}

TEST_P(Links_corpus, LinkTargetsAgreeWithPikepdf) {
  VL_SKIP_WITHOUT_CORPUS();
  if (test::RunProgram({"/usr/bin/python3", "-c", "import pikepdf"}).ExitCode != 0) GTEST_SKIP() << "pikepdf absent";
  const test::TTimedOutFiles left_out;
  TFigures figures;
  for (const auto& file : test::CorpusShard(GetParam(), kShards)) {
    // With -c, Python puts the arguments after the script text into sys.argv from index 1, which
    // is where the script looks for the file.
    const test::TProgramResult run = test::RunReferenceTool({"/usr/bin/python3", "-c", kLinkScript, file.string()}, file);
    // Empty output means the script found no link annotation, so opening the document would add
    // nothing to the figures.
    if (run.ExitCode != 0 || run.Output.empty()) continue;
    TPdfDocument document;
    if (!document.OpenDocument(UTF8ToString(file.string()), true) || !document.GetIsAuthenticated()) continue;
    SCOPED_TRACE(file.string());
    TPdfActionHandler& handler = *document.GetActionHandler();
    std::istringstream lines(run.Output);
    int32_t page = 0, index = 0, expected = 0;
    std::string uri;
    // Each line must hold four tokens, which is why an absent address is printed as "-". "0 2 4 -"
    // is the third annotation of the first page, leading to page index 4 with no address.
    while (lines >> page >> index >> expected >> uri) {
      ++figures.Total;
      TPdfArray* annots = page < document.GetPageCount() ? document.GetPages()->GetPageAttributes(page)->LookupArray(u"Annots") : nullptr;
      // The index counts all entries of /Annots, not just links, because the script enumerates the
      // whole array before filtering. It therefore applies here directly.
      TPdfDictionary* link = annots && index < annots->GetCount() ? AsDictionary(annots->GetResolvedItem(index)) : nullptr;
      if (!link) {
        ADD_FAILURE() << "page " << page << " link " << index << " not found";
        continue;
      }
      TPdfDestination destination;
      std::unique_ptr<TPdfCustomAction> action = handler.ParseActionObject(link->Lookup(u"A"));
      // A Dest takes precedence even if it leads to no page, as in the script. The action is
      // parsed regardless, since a link with a Dest may also carry a URI to compare.
      if (TPdfBaseObject* dest = link->Lookup(u"Dest")) handler.ParseDestination(destination, dest);
      else if (auto* go = dynamic_cast<TPdfGotoAction*>(action.get())) destination = go->FDestination;
      auto* uriAction = dynamic_cast<TPdfURIAction*>(action.get());
      const int32_t ours = PageIndex(destination);
      const std::string ourUri = uriAction ? Hex(uriAction->FURI) : "-";
      if (ours == expected && ourUri == uri) ++figures.Agree;
      else ADD_FAILURE() << "page " << page << " link " << index << ": page " << ours << " uri " << ourUri
                         << ", pikepdf " << expected << " " << uri;
    }
  }
  std::printf("%s\n", left_out.Line().c_str());
  PrintWhenAllShardsDone("links-annotations", "links: %lld of %lld agree\n", GetParam(), figures);
}

INSTANTIATE_TEST_SUITE_P(Shards, Links_corpus, testing::Range(0, kShards));

// An outline item of generation 3 is found by its generation and leads to qpdf's page.
TEST(Links_reference, AnOutlineItemOfALaterGenerationIsCompared) {
  if (test::RunProgram({"qpdf", "--version"}).ExitCode != 0) GTEST_SKIP() << "qpdf absent";
  test::PdfBuilder pdf;
  // The item is written as object 5 with generation 3 and referred to as 5 3 R. Its Dest names
  // object 3, the only page, so the expected index is 0.
  pdf.Obj(1, "<</Type/Catalog/Pages 2 0 R/Outlines 4 0 R>>")
      .Obj(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>")
      .Obj(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>")
      .Obj(4, "<</Type/Outlines/First 5 3 R/Last 5 3 R/Count 1>>")
      .Obj(5, "<</Title(Item)/Parent 4 0 R/Dest[3 0 R/Fit]>>", 3);
  const int64_t xref = pdf.XRefTable();
  pdf.Trailer("<</Size 6/Root 1 0 R>>").StartXRef(xref);
  const std::filesystem::path file = test::ScratchDir("links_outline_generation") / "generation.pdf";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before qpdf reads it.
  std::ofstream(file, std::ios::binary) << pdf.Data();
  TFigures figures;
  CompareFileOutline(file, figures);
  // Total is checked on its own because CompareFileOutline returns silently when there is no
  // outline or the document does not open, and 0 of 0 would otherwise look like agreement.
  EXPECT_EQ(figures.Total, 1);
  EXPECT_EQ(figures.Agree, 1);
}

}  // namespace
}  // namespace vl
