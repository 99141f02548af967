/*
 * Walks from the page tree root through kids and resource dictionaries and collects the colour
 * objects it meets into four lists, each object at most once. A method records its kind of object
 * and calls the methods for what that refers to: a pattern leads to its shading, a shading to its
 * space, a space to its tint function. The set seen_ is shared by them all and keeps repeats out.
 * The lists hold borrowed pointers, good for as long as the object manager lives. A free function
 * runs the walk over the corpus files.
 */
#pragma once
// The colour resources that the pages of a corpus file reach: colour spaces (of resource
// dictionaries, images and shadings), patterns, shadings and functions (tint transforms, shading
// functions, transfer functions), through form XObjects too.
#include <functional>
#include <unordered_set>
#include <vector>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"

namespace vl::test {

struct TColourResources {
  std::vector<TPdfBaseObject*> ColorSpaces, Patterns, Shadings, Functions;
};

class TColourResourceWalker {
 public:
  explicit TColourResourceWalker(TPdfObjectManager* AObjects) : objects_(AObjects) {}

  TColourResources Walk() {
    std::vector<TPdfDictionary*> pending;
    if (auto* root = Dict(objects_->GetPageTreeRoot())) pending.push_back(root);
    std::unordered_set<TPdfDictionary*> nodes;
    // An explicit stack takes the place of recursion; nodes lets a page tree that loops come to an
    // end, and 20000 bounds a huge one.
    while (!pending.empty() && nodes.size() < 20000) {
      TPdfDictionary* node = pending.back();
      pending.pop_back();
      if (!nodes.insert(node).second) continue;
      if (TPdfArray* kids = node->LookupArray(u"Kids")) {
        for (int32_t i = 0; i < kids->GetCount(); ++i)
          if (auto* kid = Dict(kids->GetList(i))) pending.push_back(kid);
      } else {
        Resources(Dict(node->LookupAndResolve(u"Resources")), 0);
      }
    }
    // seen_ stays filled, so a second Walk finds nothing new and returns the same lists.
    return found_;
  }

 private:
  // Forms and tiling patterns are streams, and what matters of them here is their dictionary.
  // Other types give null, which the callers test for.
  static TPdfDictionary* Dict(TPdfBaseObject* object) {
    TPdfBaseObject* resolved = Resolved(object);
    if (auto* stream = ObjectAs<TPdfStream>(resolved, TPdfObjectType::otStream)) return stream->GetDictionary();
    return ObjectAs<TPdfDictionary>(resolved, TPdfObjectType::otDictionary);
  }

  // Keyed by the resolved object, so two references to one object count once.
  bool FirstTime(TPdfBaseObject* object) { return object && seen_.insert(Resolved(object)).second; }

  void Resources(TPdfDictionary* resources, int depth) {
    // Forms and patterns can nest through their resources; seen_ ends a loop and the depth limit a
    // long chain.
    if (!resources || depth > 8 || !FirstTime(resources)) return;
    for (const auto& [key, value] : Entries(resources, u"ColorSpace")) ColorSpace(value.get());
    for (const auto& [key, value] : Entries(resources, u"Pattern")) Pattern(value.get(), depth);
    for (const auto& [key, value] : Entries(resources, u"Shading")) Shading(value.get());
    for (const auto& [key, value] : Entries(resources, u"ExtGState"))
      if (TPdfDictionary* state = Dict(value.get()))
        if (TPdfBaseObject* transfer = state->LookupAndResolve(u"TR")) Functions(transfer);
    for (const auto& [key, value] : Entries(resources, u"XObject")) {
      TPdfDictionary* xobject = Dict(value.get());
      if (!xobject || !FirstTime(value.get())) continue;
      UnicodeString subtype;
      xobject->LookupName(u"Subtype", subtype);
      if (subtype == u"Image") {
        // Lookup hands over the entry as it stands, possibly a reference, so users of the lists
        // resolve it first, as ForEachCorpusColorSpaceArray does.
        if (TPdfBaseObject* space = xobject->Lookup(u"ColorSpace")) ColorSpace(space);
      } else if (subtype == u"Form") {
        Resources(Dict(xobject->LookupAndResolve(u"Resources")), depth + 1);
      }
    }
  }

  const TPdfDictionary::TEntries& Entries(TPdfDictionary* resources, const char16_t* key) {
    // Stands in for an absent category, so the callers can loop over the returned reference
    // without a null test.
    static const TPdfDictionary::TEntries kNone;
    TPdfDictionary* category = Dict(resources->LookupAndResolve(key));
    return category ? category->GetDictionary() : kNone;
  }

  void ColorSpace(TPdfBaseObject* space) {
    if (!FirstTime(space)) return;
    found_.ColorSpaces.push_back(space);
    auto* array = ObjectAs<TPdfArray>(Resolved(space), TPdfObjectType::otArray);
    UnicodeString family;
    if (!array || array->GetCount() < 2 || !array->GetNameValue(0, family)) return;
    // The fourth element is the tint transform; a shorter array adds no function.
    if ((family == u"Separation" || family == u"DeviceN") && array->GetCount() >= 4) Functions(array->GetList(3));
  }

  void Pattern(TPdfBaseObject* pattern, int depth) {
    if (!FirstTime(pattern)) return;
    found_.Patterns.push_back(pattern);
    if (TPdfDictionary* dict = Dict(pattern)) {
      if (TPdfBaseObject* shading = dict->Lookup(u"Shading")) Shading(shading);
      // A tiling pattern carries resources of its own, which may hold further patterns, hence the
      // depth.
      Resources(Dict(dict->LookupAndResolve(u"Resources")), depth + 1);
    }
  }

  void Shading(TPdfBaseObject* shading) {
    if (!FirstTime(shading)) return;
    found_.Shadings.push_back(shading);
    if (TPdfDictionary* dict = Dict(shading)) {
      if (TPdfBaseObject* space = dict->Lookup(u"ColorSpace")) ColorSpace(space);
      if (TPdfBaseObject* function = dict->LookupAndResolve(u"Function")) Functions(function);
    }
  }

  void Functions(TPdfBaseObject* function) {
    TPdfBaseObject* resolved = Resolved(function);
    if (auto* array = ObjectAs<TPdfArray>(resolved, TPdfObjectType::otArray)) {
      // A shading may have one function per component; they are recorded singly, the array itself
      // is not.
      for (int32_t i = 0; i < array->GetCount(); ++i) Functions(array->GetList(i));
    } else if (resolved && resolved->GetObjectType() != TPdfObjectType::otName && FirstTime(resolved)) {
      found_.Functions.push_back(resolved);
    }
  }

  TPdfObjectManager* objects_;
  std::unordered_set<TPdfBaseObject*> seen_;
  TColourResources found_;
};

// Calls back with every colour-space array (and its family) the corpus pages reach; the file's
// object manager lives while the callback runs, and AFileDone is called when it is freed.
inline void ForEachCorpusColorSpaceArray(
    const std::function<void(TPdfArray* AArray, const UnicodeString& AFamily)>& AVisit,
    const std::function<void()>& AFileDone = {}) {
  for (const auto& file : CorpusPdfFiles()) {
    std::unique_ptr<TPdfObjectManager> objects = CreatePdfObjectManager();
    // AVisit runs inside the try, so an Exception it lets out also ends just this file.
    try {
      // A file that does not open skips AFileDone as well; it has had no visits.
      if (!objects->OpenDocument(UTF8ToString(file.string()), true)) continue;
      // Walk returns its lists by value, so they outlast the temporary walker.
      for (TPdfBaseObject* object : TColourResourceWalker(objects.get()).Walk().ColorSpaces) {
        auto* array = ObjectAs<TPdfArray>(Resolved(object), TPdfObjectType::otArray);
        UnicodeString family;
        if (array && array->GetCount() > 0 && array->GetNameValue(0, family)) AVisit(array, family);
      }
    } catch (const Exception&) {
      // files that cannot be read are the reader's tests
    }
    // Runs while objects is still alive, and after an exception too, so a visitor can drop what it
    // keeps by address before a later file's objects take the same addresses.
    if (AFileDone) AFileDone();
  }
}

}  // namespace vl::test
