// Object manager: packing the objects of a full save into object streams.
#include <unordered_set>
#include <vector>

#include "PDF.Collections.h"
#include "PDF.ObjectManagerImpl.h"
#include "PDF.ObjectStream.h"
#include "PDF.Objects.h"
#include "PDF.Stream.h"
#include "PDF.Trailer.h"
#include "PDF.XRefEntries.h"

namespace vl {

namespace {

// Assigns objects reachable from the catalog to object streams, so that they can be stored
// together and compressed. The page tree is walked first and the catalog's other entries after it;
// references are resolved, and a target is packed when its kind and generation allow it. One
// visited set serves the whole run, so no object is packed twice and circular references come to
// an end. This constant limits each stream: 250 packed objects fill three streams with 100, 100
// and 50.
constexpr int32_t kObjectsPerStream = 100;

bool PackPackableKind(const TPdfBaseObject& AObject) {
  switch (AObject.GetObjectType()) {
    case TPdfObjectType::otBoolean:
    case TPdfObjectType::otNumber:
    case TPdfObjectType::otString:
    case TPdfObjectType::otName:
    case TPdfObjectType::otArray:
    case TPdfObjectType::otNull:
      return true;
    case TPdfObjectType::otDictionary:
      // A signature's placeholders are filled in where they lie in the file.
      return static_cast<const TPdfDictionary&>(AObject).GetDictType() != TPdfDictType::dtSignature;
    // Streams end up here: the PDF format does not allow them inside an object stream.
    default:
      return false;
  }
}

UnicodeString PackNodeKind(TPdfDictionary& ANode) {
  const UnicodeString type = ANode.LookupNameDef(u"Type", u"");
  if (!type.empty()) return type;
  // A node without /Type is judged by its /Kids: with them it is an inner node, without them a
  // page.
  return ANode.LookupArray(u"Kids") ? u"Pages" : u"Page";
}

}  // namespace

void TPdfObjectManagerImpl::ApplyV1_5_Compression(TPdfDictTrailer& ATrailer) {
  std::unordered_set<const TPdfBaseObject*> visited;
  TPdfObjectStream* current = nullptr;
  int32_t currentNumber = -1, held = 0;
  auto pack = [&](int32_t ANumber) {
    // Streams are begun only on demand, so a document with nothing to pack gets none.
    if (!current || held == kObjectsPerStream) {
      current = new TPdfObjectStream(this, FPdfFontManager);
      current->SetDecoded();
      current->GetFilterList()->Add(TStreamFilter::sfFlate);
      currentNumber = FEntries->AddObjectWithGenID0(current, GetUpdateCount());
      FObjectStreamList[currentNumber] = current;
      held = 0;
    }
    FEntries->SetCompressed(ANumber, currentNumber);
    ++held;
  };
  auto walkValue = [&](TPdfBaseObject* ARoot) {
    // An explicit stack replaces recursion, so deeply nested objects cannot exhaust the call
    // stack.
    std::vector<TPdfBaseObject*> pending{ARoot};
    while (!pending.empty()) {
      TPdfBaseObject* object = pending.back();
      pending.pop_back();
      if (!object) continue;
      switch (object->GetObjectType()) {
        case TPdfObjectType::otArray: {
          auto* array = static_cast<TPdfArray*>(object);
          // Pushed from last to first, so that the elements come off the stack in their own order.
          for (int32_t i = array->GetCount() - 1; i >= 0; --i) pending.push_back(array->GetList(i));
          break;
        }
        case TPdfObjectType::otDictionary:
          for (const auto& [key, value] : static_cast<TPdfDictionary*>(object)->GetDictionary())
            pending.push_back(value.get());
          break;
        case TPdfObjectType::otStream:
          // The stream stays an object of its own, but what its dictionary refers to can still be
          // packed.
          pending.push_back(static_cast<TPdfStream*>(object)->GetDictionary());
          break;
        case TPdfObjectType::otReference: {
          auto* ref = static_cast<TPdfReference*>(object);
          TPdfBaseObject* target = ref->Resolve(TLoadContext::lcSingleStepResolve, nullptr);
          if (!target || !visited.insert(target).second) break;
          // An entry for a compressed object has no generation and implies 0, so an object with
          // another one stays outside. Its contents are walked all the same.
          if (ref->GetGenerationID() == 0 && PackPackableKind(*target)) pack(ref->GetObjectID());
          pending.push_back(target);
          break;
        }
        default:
          break;
      }
    }
  };
  auto walkPageTree = [&](TPdfDictionary* ARoot) {
    std::vector<TPdfDictionary*> nodes{ARoot};
    while (!nodes.empty()) {
      TPdfDictionary* node = nodes.back();
      nodes.pop_back();
      // Marked before its values are walked, so that a /Parent link leading back to this node does
      // not pack it.
      visited.insert(node);
      if (!SameText(PackNodeKind(*node), u"Pages")) {
        walkValue(node);
        continue;
      }
      TPdfArray* kids = node->LookupArray(u"Kids");
      for (int32_t i = kids ? kids->GetCount() - 1 : -1; i >= 0; --i) {
        auto* ref = dynamic_cast<TPdfReference*>(kids->GetList(i));
        auto* kid = ref ? dynamic_cast<TPdfDictionary*>(ref->Resolve(TLoadContext::lcSingleStepResolve, nullptr))
                        : nullptr;
        if (kid && !visited.count(kid)) nodes.push_back(kid);
      }
    }
  };

  TPdfReference* root = ATrailer.LookupReference(u"Root");
  auto* catalog = root ? dynamic_cast<TPdfDictionary*>(root->Resolve(TLoadContext::lcSingleStepResolve, nullptr))
                       : nullptr;
  if (!catalog) return;
  // Marked without being packed, so links back to the catalog leave it an object of its own.
  visited.insert(catalog);
  if (TPdfDictionary* pages = catalog->LookupDictionary(u"Pages")) walkPageTree(pages);
  for (const auto& [key, value] : catalog->GetDictionary()) {
    if (key != u"Pages") walkValue(value.get());
  }
}

}  // namespace vl
