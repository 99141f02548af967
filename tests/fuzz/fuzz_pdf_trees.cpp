// A document from arbitrary bytes, then its outline, page labels and names dictionary read the
// way the catalog's users read them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KV_Classes.h"
#include "PDF.NameTree.h"
#include "PDF.NumberTree.h"
#include "PDF.ObjectManager.h"
#include "PDF.Outline.h"

namespace {

// Walks siblings in the inner loop and keeps first children on a stack, so deep nesting costs no
// recursion.
void WalkOutline(vl::TPdfDictionary& catalog) {
  vl::TPdfOutlineTree tree;
  tree.Initialize(catalog.LookupAndResolve(u"Outlines"));
  if (!tree.GetRootNode()) return;
  std::vector<vl::TPdfOutlineNode*> pending{tree.GetRootNode()};
  // Both loops share one budget of 100000 items, which ends the walk even if damaged links lead
  // back to an earlier node.
  for (int items = 0; !pending.empty() && items < 100000;) {
    vl::TPdfOutlineNode* node = pending.back();
    pending.pop_back();
    for (; node && items < 100000; node = node->GetNextNode(), ++items) {
      node->GetTitle();
      node->GetDestination();
      node->GetColor();
      // A node without children pushes null. The pop takes it off later and the inner loop then
      // runs zero times.
      pending.push_back(node->GetFirstNode());
    }
  }
}

void ReadLabels(vl::TPdfDictionary& catalog) {
  vl::TPdfPageLabels labels;
  labels.Initialize(catalog.LookupDictionary(u"PageLabels"));
  // Asks for 64 labels whatever the document's page count, so indices past the last page are tried
  // too.
  for (int32_t page = 0; page < 64; ++page) labels.PageName(page);
}

void ReadNames(vl::TPdfDictionary& catalog) {
  vl::TPdfNamesDictionary names;
  names.Initialize(catalog.LookupDictionary(u"Names"));
  names.InitializeDestsDirect(catalog.LookupDictionary(u"Dests"));
  // Tree kinds count from 1, and TreeKindCount itself is the last one.
  for (int32_t kind = 1; kind <= vl::TPdfNamesDictionary::TreeKindCount; ++kind) {
    vl::TPdfCustomNameTree* tree = names.GetNameTree(kind);
    tree->Lookup(u"a");
    tree->LookupKey("a");
  }
  vl::TEmbeddedFileEntries files;
  names.GetEmbeddedFiles()->GetFiles(files);
  vl::TMemoryStream data;
  // Saves only the first embedded file, and only if the list has one, since index 0 is not valid
  // on an empty list.
  if (!files.empty()) names.GetEmbeddedFiles()->SaveToStream(data, 0);
  // Comes last because it changes the tree that the lookups above read.
  names.GetDests()->Delete("a");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::TMemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  std::unique_ptr<vl::TPdfObjectManager> manager = vl::CreatePdfObjectManager();
  try {
    // Opening can succeed without a root object, and the readers below need one to dereference.
    if (!manager->OpenDocument(&source, {}, nullptr) || !manager->GetRootObject()) return 0;
    vl::TPdfDictionary& catalog = *manager->GetRootObject();
    WalkOutline(catalog);
    ReadLabels(catalog);
    ReadNames(catalog);
  } catch (const vl::Exception&) {
  }
  return 0;
}
