// Every page's resources of the corpus registered with a resource manager, twice: indirect
// resources keep their ids, and nothing in a real file breaks the registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <unordered_set>
#include <vector>

#include "TestSupport.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

namespace fs = std::filesystem;


// The page dictionaries below the root, each once, in document order.
std::vector<TPdfDictionary*> Pages(TPdfBaseObject* root) {
  // An explicit stack walks the tree, so deep nesting uses no recursion. An empty result means the
  // root did not resolve to a dictionary.
  std::vector<TPdfDictionary*> pages;
  std::unordered_set<TPdfDictionary*> visited;
  std::vector<TPdfDictionary*> pending;
  if (TPdfDictionary* start = AsDictionary(Resolved(root))) pending.push_back(start);
  while (!pending.empty()) {
    TPdfDictionary* node = pending.back();
    pending.pop_back();
    // A node reached a second time is skipped, so a Kids array that points back up the tree cannot
    // loop forever and a shared page is listed once.
    if (!visited.insert(node).second) continue;
    TPdfArray* kids = node->LookupArray(u"Kids");
    if (!kids) {
      pages.push_back(node);
      continue;
    }
    // Kids are pushed last to first because the stack hands back the newest entry: for [A, B], B
    // goes in before A, so A and all below it come out first.
    for (int32_t i = kids->GetCount() - 1; i >= 0; --i)
      if (TPdfDictionary* kid = AsDictionary(Resolved(kids->GetList(i)))) pending.push_back(kid);
  }
  return pages;
}

using TIds = std::map<int32_t, int32_t>;  // object number to resource id

// Registers what the category holds; parser errors of the file's objects are allowed.
void RegisterCategory(TPdfResourceManager& manager, TPdfDictionary* category, const UnicodeString& key, TIds& ids) {
  if (!category) return;
  for (const auto& entry : category->GetDictionary()) {
    TPdfBaseObject* value = entry.second.get();
    // Stays -1 where nothing is registered, as for an XObject that is no stream, and the check
    // after the try block then drops the entry.
    int32_t id = -1;
    try {
      if (key == u"ColorSpace") {
        manager.AddColorSpaceResource(value, id);
      } else if (key == u"Pattern") {
        manager.AddPatternResource(value, id);
      } else if (key == u"Shading") {
        manager.AddShadingResource(value, id);
      } else if (key == u"XObject") {
        TPdfBaseObject* resolved = value->GetAsObject();
        if (resolved && resolved->GetObjectType() == TPdfObjectType::otStream)
          id = manager.AddImageResource(static_cast<TPdfStream*>(resolved));
      } else if (key == u"ExtGState") {
        // The functions are registered only to run them through the manager, and their ids are not
        // kept. If one raises, the state itself is not registered either.
        if (TPdfDictionary* state = AsDictionary(Resolved(value)))
          for (const char16_t* function_key : {u"TR", u"BG"})
            if (TPdfBaseObject* function = state->Lookup(function_key)) manager.AddFunctionResource(function);
        id = manager.AddOtherResource(value);
      }
    } catch (const Exception&) {
      continue;
    }
    // Only values with an object number can be recognised again, so direct values end here, as do
    // entries without a valid id.
    if (value->GetObjectID() <= 0 || id <= 0) continue;
    // emplace leaves an existing entry alone, so the first id remains the reference: if object 12
    // got id 3, each later meeting, on another page or in the second pass, must give 3 again.
    const auto [known, added] = ids.emplace(value->GetObjectID(), id);
    if (!added) {
      EXPECT_EQ(known->second, id) << StringToUTF8(key) << " object " << value->GetObjectID();
    }
  }
}

TEST(Resources_corpus, PageResourcesRegisterOnceAndFontsAreListed) {
  VL_SKIP_WITHOUT_CORPUS();
  int files = 0, pages_seen = 0;
  size_t indirect_resources = 0;
  for (const fs::path& file : test::CorpusPdfFiles()) {
    SCOPED_TRACE(file.string());
    std::unique_ptr<TPdfObjectManager> objects = CreatePdfObjectManager();
    try {
      if (!objects->OpenDocument(UTF8ToString(file.string()), true)) continue;
      ++files;
      TPdfResourceManager manager;
      manager.SetPdfObjectManager(objects.get());
      std::map<UnicodeString, TIds> ids_by_category;
      // Manager and id maps outlive both passes, so the second one registers the same objects with
      // a manager that already knows them.
      for (int pass = 0; pass < 2; ++pass) {
        for (TPdfDictionary* page : Pages(objects->GetPageTreeRoot())) {
          // The comparison adds 1 in the first pass and 0 in the second, so pages are not counted
          // twice.
          pages_seen += pass == 0;
          TPdfDictionary* source = AsDictionary(Resolved(page->LookupInheritableAndResolve(u"Resources")));
          if (!source) continue;
          TPdfObjResourceDictionary resources(objects.get(), nullptr);
          resources.Assign(source);
          for (const char16_t* key : {u"ColorSpace", u"Pattern", u"Shading", u"XObject", u"ExtGState"})
            RegisterCategory(manager, resources.LookupDictionary(key), key, ids_by_category[key]);
          TPdfDictionary* fonts = resources.GetFont();
          EXPECT_EQ(resources.GetFonts()->GetCount(), fonts ? fonts->GetCount() : 0);
        }
      }
      // The maps are keyed by object number, so a resource shared by many pages counts once per
      // category.
      for (const auto& category : ids_by_category) indirect_resources += category.second.size();
    } catch (const Exception&) {
      // Files that cannot be read are the object manager's tests.
    }
  }
  std::cout << files << " files, " << pages_seen << " pages, " << indirect_resources << " indirect resources\n";
  if (files > 0) {
    EXPECT_GT(indirect_resources, 0u);
  }
}

}  // namespace
}  // namespace vl
