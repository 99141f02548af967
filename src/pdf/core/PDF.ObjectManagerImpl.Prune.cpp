// Before a full save: links to pages that are no longer in the page tree (thread beads, outline
// items, named destinations) are cut, and form default fonts that the program added and no field
// uses are dropped, so that the unreachable objects are not written.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "pdf/core/PDF.ObjectManagerImpl.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Tokenizer.h"
#include "platform/KV_Classes.h"

namespace vl {

namespace {

// Walks below this depth leave the structure as it is.
constexpr int32_t PruneMaxDepth = 256;

int64_t PrunePageKey(int32_t ANumber, int32_t AGeneration) {
  // The generation fills the low 16 bits: object 12 with generation 3 gives 12 * 65536 + 3 =
  // 786435. The unsigned cast stops a negative generation from spilling into the number.
  return (static_cast<int64_t>(ANumber) << 16) | static_cast<uint16_t>(AGeneration);
}

TPdfReference* PruneReference(TPdfBaseObject* AObject) {
  return ObjectAs<TPdfReference>(AObject, TPdfObjectType::otReference);
}

// The names that the "Tf" operators of a default-appearance string select.
std::vector<UnicodeString> PruneFontNamesOfAppearance(const RawByteString& AAppearance) {
  std::vector<UnicodeString> names;
  TMemoryStream source(AAppearance);
  TPdfTokenizer tokenizer(&source);
  UnicodeString lastName;
  try {
    // A token takes at least one byte, so the length of the string bounds the loop even if the
    // tokenizer stops advancing.
    for (int32_t tokens = 0; tokens <= static_cast<int32_t>(AAppearance.size()); ++tokens) {
      std::unique_ptr<TPdfBaseObject> token = tokenizer.LoadCurrentObject();
      if (!token) break;
      // In "/KV_A 12 Tf" the name is remembered, the number passes by, and "Tf", which the
      // tokenizer delivers as a string object, selects the remembered name.
      if (token->GetObjectType() == TPdfObjectType::otName) {
        lastName = static_cast<TPdfName*>(token.get())->GetName();
      } else if (auto* word = ObjectAs<TPdfString>(token.get(), TPdfObjectType::otString);
                 word && word->GetTextAsByteString() == "Tf" && !lastName.empty()) {
        names.push_back(lastName);
      }
    }
  } catch (const Exception&) {
    // What was read before the damage counts.
  }
  return names;
}

// Byte order of name-tree keys.
bool PruneKeyLess(const RawByteString& A, const RawByteString& B) {
  // Where char is signed, a plain comparison would put byte 0xE9 before "z"; as unsigned bytes,
  // 233 sorts after 122.
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char a, char b) {
    return static_cast<uint8_t>(a) < static_cast<uint8_t>(b);
  });
}

// Cuts links by one measure: FPages, the set of pages still in the tree, which has to be filled
// before any other step asks about a page. The steps share FVisited as their guard against cycles
// and clear it between walks, since an object seen in one walk may be needed again in the next.
// Dictionaries and arrays are changed in place.
class TUnusedLinkPruner {
 public:
  explicit TUnusedLinkPruner(TPdfDictionary& ARoot) : FRoot(ARoot) {}

  void Run() {
    if (TPdfDictionary* pages = FRoot.LookupDictionary(u"Pages")) CollectPages(*pages, 0);
    FVisited.clear();
    if (TPdfArray* threads = FRoot.LookupArray(u"Threads")) PruneThreads(*threads);
    TPdfDictionary* names = FRoot.LookupDictionary(u"Names");
    TPdfDictionary* dests = names ? names->LookupDictionary(u"Dests") : nullptr;
    // Outline items look up their named destinations while the destination tree is still complete;
    // it is pruned afterwards.
    if (TPdfDictionary* outlines = FRoot.LookupDictionary(u"Outlines")) PruneOutlines(*outlines, dests);
    if (dests) {
      FVisited.clear();
      RawByteString lowest, highest;
      PruneNamedDestinations(*dests, true, lowest, highest, 0);
    }
    if (TPdfDictionary* form = FRoot.LookupDictionary(u"AcroForm")) PruneFormDefaultFonts(*form);
  }

 private:
  // What remains of a row of sibling outline items: owned copies of the references to its first
  // and last item, and the number of visible entries. An empty row has a count of 0 and no
  // references.
  struct TChain {
    std::unique_ptr<TPdfBaseObject> First, Last;
    int32_t Count = 0;
  };

  // True on the first meeting only, so a false tells the caller that it has come round in a circle
  // or to a shared object.
  bool Visit(const TPdfBaseObject* AObject) { return FVisited.insert(AObject).second; }

  void CollectPages(TPdfDictionary& ANode, int32_t ADepth) {
    if (ADepth > PruneMaxDepth || !Visit(&ANode)) return;
    // Without a /Type, the presence of /Kids decides. Whatever is not a "Page" is treated as an
    // inner node and searched for kids.
    const UnicodeString type = ANode.LookupNameDef(u"Type", ANode.ContainsKey(u"Kids") ? u"Pages" : u"Page");
    if (type == u"Page") {
      FPages.insert(PrunePageKey(ANode.GetObjectID(), ANode.GetGenerationID()));
      return;
    }
    TPdfArray* kids = ANode.LookupArray(u"Kids");
    for (int32_t i = 0; kids && i < kids->GetCount(); ++i)
      if (TPdfDictionary* kid = AsDictionary(kids->GetResolvedItem(i))) CollectPages(*kid, ADepth + 1);
  }

  bool IsKeptPage(TPdfBaseObject* AObject) const {
    // Only an indirect reference can match, since pages are known here by number and generation.
    TPdfReference* reference = PruneReference(AObject);
    return reference && FPages.count(PrunePageKey(reference->GetObjectID(), reference->GetGenerationID())) != 0;
  }

  bool IsPageReferenced(TPdfBaseObject* ADestination) const {
    auto* array = ObjectAs<TPdfArray>(ADestination, TPdfObjectType::otArray);
    // The first element of a destination array names the page, as in [page /Fit]; an empty array
    // leads nowhere.
    return array && array->GetCount() > 0 && IsKeptPage(array->GetItem(0));
  }

  // --- threads ---

  void PruneThreads(TPdfArray& AThreads) {
    // The first pass shortens the bead rings, and the second removes the threads that have no
    // first bead left.
    for (int32_t i = 0; i < AThreads.GetCount(); ++i)
      if (TPdfDictionary* thread = AsDictionary(AThreads.GetResolvedItem(i)))
        PruneThread(*thread, PruneReference(AThreads.GetItem(i)));
    // Runs from the back, so a deletion does not shift the entries still to be looked at. Entries
    // that are no dictionaries stay.
    for (int32_t i = AThreads.GetCount() - 1; i >= 0; --i) {
      TPdfDictionary* thread = AsDictionary(AThreads.GetResolvedItem(i));
      if (thread && !thread->LookupDictionary(u"F")) AThreads.Delete(i);
    }
    if (AThreads.GetCount() == 0) FRoot.DeleteKey(u"Threads");
  }

  void PruneThread(TPdfDictionary& AThread, TPdfReference* AThreadReference) {
    FVisited.clear();
    TPdfReference* first = PruneReference(AThread.Lookup(u"F"));
    if (!first || !AsDictionary(AThread.LookupReadable(u"F"))) return;
    std::vector<TPdfDictionary*> beads;
    std::vector<std::unique_ptr<TPdfBaseObject>> references;
    // Follows /N round the ring until a bead turns up again. The references are copied because the
    // links they come from are overwritten further down.
    for (TPdfReference* link = first; link;) {
      TPdfDictionary* bead = AsDictionary(Resolved(link));
      if (!bead || !Visit(bead)) break;
      beads.push_back(bead);
      references.push_back(link->Clone());
      link = PruneReference(bead->Lookup(u"N"));
    }
    // Also from the back; both lists lose the same index, so that bead and reference stay paired.
    for (size_t i = beads.size(); i-- > 0;) {
      if (IsKeptPage(beads[i]->Lookup(u"P"))) continue;
      beads.erase(beads.begin() + static_cast<std::ptrdiff_t>(i));
      references.erase(references.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (beads.empty()) {
      // A thread without /F is the sign for PruneThreads to drop it.
      AThread.DeleteKey(u"F");
      return;
    }
    AThread.Add(u"F", references.front()->Clone());
    const size_t count = beads.size();
    for (size_t i = 0; i < count; ++i) {
      // The modulo closes the ring: with three beads, bead 0 gets bead 2 as previous and bead 2
      // gets bead 0 as next. A single bead points to itself both ways.
      beads[i]->Add(u"V", references[(i + count - 1) % count]->Clone());
      beads[i]->Add(u"N", references[(i + 1) % count]->Clone());
      // Only the first bead names its thread, and only if the thread is held by reference; a /T
      // left on a bead that is no longer first is removed.
      if (i == 0 && AThreadReference)
        beads[i]->Add(u"T", AThreadReference->Clone());
      else
        beads[i]->DeleteKey(u"T");
    }
  }

  // --- outlines ---

  void PruneOutlines(TPdfDictionary& AOutlines, TPdfDictionary* ADests) {
    FVisited.clear();
    // An outline without both ends is left as it is.
    if (!AOutlines.LookupReference(u"First") || !AOutlines.LookupReference(u"Last")) return;
    TChain chain = PruneItemChain(AOutlines.Lookup(u"First"), ADests, 0);
    if (chain.Count > 0 && chain.First && chain.Last) {
      AOutlines.Add(u"First", std::move(chain.First));
      AOutlines.Add(u"Last", std::move(chain.Last));
      AOutlines.AddInteger(u"Count", chain.Count);
    } else {
      // No item is left, so the catalog loses the whole outline.
      FRoot.DeleteKey(u"Outlines");
    }
  }

  TChain PruneItemChain(TPdfBaseObject* AFirst, TPdfDictionary* ADests, int32_t ADepth) {
    std::vector<TPdfDictionary*> items;
    std::vector<std::unique_ptr<TPdfBaseObject>> references;
    for (TPdfBaseObject* link = AFirst; link;) {
      TPdfDictionary* item = AsDictionary(Resolved(link));
      if (!item || !Visit(item)) break;
      items.push_back(item);
      references.push_back(link->Clone());
      link = PruneReference(item->Lookup(u"Next"));
    }
    // Children are dealt with before their parents, because the test below relies on the /Count
    // that PruneChildren brings up to date.
    for (TPdfDictionary* item : items)
      if (ADepth < PruneMaxDepth && item->LookupReference(u"First") && item->LookupReference(u"Last"))
        PruneChildren(*item, ADests, ADepth);
    for (size_t i = items.size(); i-- > 0;) {
      if (IsOutlineItemUsed(*items[i], ADests)) continue;
      // The item's own target is gone but children remain, so it stays as a heading without a
      // /Dest.
      if (items[i]->LookupIntegerDef(u"Count", 0) != 0) {
        items[i]->DeleteKey(u"Dest");
        continue;
      }
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      references.erase(references.begin() + static_cast<std::ptrdiff_t>(i));
    }
    TChain chain;
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0)
        items[i]->Add(u"Prev", references[i - 1]->Clone());
      else
        items[i]->DeleteKey(u"Prev");
      if (i + 1 < items.size())
        items[i]->Add(u"Next", references[i + 1]->Clone());
      else
        items[i]->DeleteKey(u"Next");
      // An open item adds itself and its visible descendants, a closed one, with a negative count,
      // only itself. Counts of 3, -2 and 0 give 4 + 1 + 1 = 6.
      chain.Count += 1 + std::max(0, items[i]->LookupIntegerDef(u"Count", 0));
    }
    if (chain.Count == 0 || items.empty()) return {};
    chain.First = references.front()->Clone();
    chain.Last = references.back()->Clone();
    return chain;
  }

  void PruneChildren(TPdfDictionary& AItem, TPdfDictionary* ADests, int32_t ADepth) {
    TChain children = PruneItemChain(AItem.Lookup(u"First"), ADests, ADepth + 1);
    if (children.Count > 0 && children.First && children.Last) {
      // A negative /Count means that the item is shown closed. The sign is kept: an item with -4
      // and two entries left gets -2.
      const bool closed = AItem.LookupIntegerDef(u"Count", 0) < 0;
      AItem.Add(u"First", std::move(children.First));
      AItem.Add(u"Last", std::move(children.Last));
      AItem.AddInteger(u"Count", closed ? -children.Count : children.Count);
    } else {
      // Without these keys the item counts as a leaf, and PruneItemChain can remove it if its own
      // target is gone too.
      for (const char16_t* key : {u"First", u"Last", u"Count"}) AItem.DeleteKey(key);
    }
  }

  // An array destination, or a string named in the destination tree.
  bool IsDestinationUsed(TPdfBaseObject* ADestination, TPdfDictionary* ADests) {
    if (ADestination->GetObjectType() == TPdfObjectType::otArray) return IsPageReferenced(ADestination);
    // Callers pass only arrays and strings, which the cast below depends on. A name that cannot be
    // found counts as unused.
    TPdfArray* named = nullptr;
    return ADests &&
           TPdfObjectManagerImpl::GetDestinationArrayFromDestinationString(
               ADests, static_cast<TPdfString*>(ADestination)->GetTextAsByteString(), named) &&
           IsPageReferenced(named);
  }

  bool IsOutlineItemUsed(TPdfDictionary& AItem, TPdfDictionary* ADests) {
    // In doubt the item is kept. It counts as unused only when an array or string destination,
    // given directly or by a GoTo action, does not lead to a kept page; name destinations, other
    // actions and items without a target stay.
    if (TPdfBaseObject* destination = AItem.LookupReadable(u"Dest")) {
      switch (destination->GetObjectType()) {
        case TPdfObjectType::otArray:
        case TPdfObjectType::otString:
          return IsDestinationUsed(destination, ADests);
        case TPdfObjectType::otName:
          return true;
        default:
          break;
      }
    }
    TPdfDictionary* action = AItem.LookupDictionary(u"A");
    if (!action || action->LookupNameDef(u"S", u"") != u"GoTo") return true;
    TPdfBaseObject* target = action->LookupReadable(u"D");
    if (!target) return true;
    const TPdfObjectType kind = target->GetObjectType();
    return (kind != TPdfObjectType::otArray && kind != TPdfObjectType::otString) || IsDestinationUsed(target, ADests);
  }

  // --- named destinations ---

  int32_t PruneNamedDestinations(TPdfDictionary& ANode, bool ARoot, RawByteString& ALowest, RawByteString& AHighest,
                                 int32_t ADepth) {
    if (ADepth > PruneMaxDepth || !Visit(&ANode)) return 0;
    int32_t number = 0;
    if (TPdfArray* names = ANode.LookupArray(u"Names")) {
      number = PruneNamesArray(*names, ALowest, AHighest);
    } else if (TPdfArray* kids = ANode.LookupArray(u"Kids")) {
      // Kids are marked first and deleted afterwards, so the indexes stay valid during the walk. A
      // kid that reports 0, such as a node met a second time, loses its link here.
      std::vector<bool> kept(static_cast<size_t>(kids->GetCount()), false);
      bool any = false;
      for (int32_t i = 0; i < kids->GetCount(); ++i) {
        TPdfDictionary* kid = AsDictionary(kids->GetResolvedItem(i));
        RawByteString lowest, highest;
        const int32_t kidNumber = kid ? PruneNamedDestinations(*kid, false, lowest, highest, ADepth + 1) : 0;
        if (kidNumber <= 0) continue;
        kept[static_cast<size_t>(i)] = true;
        number += kidNumber;
        // Widens the range over the kept kids: "a" to "f" and "k" to "p" give "a" to "p". The
        // first kept kid sets both ends.
        if (!any || PruneKeyLess(lowest, ALowest)) ALowest = lowest;
        if (!any || PruneKeyLess(AHighest, highest)) AHighest = highest;
        any = true;
      }
      for (int32_t i = kids->GetCount() - 1; i >= 0; --i)
        if (!kept[static_cast<size_t>(i)]) kids->Delete(i);
    }
    // Limits belong to the nodes below the root and have to match the keys that are left, or
    // lookups would pass over the node. A node with nothing left is unlinked by its parent
    // instead.
    if (!ARoot && number > 0) {
      auto limits = std::make_unique<TPdfArray>();
      limits->AddString(ALowest);
      limits->AddString(AHighest);
      ANode.Add(u"Limits", std::move(limits));
    }
    return number;
  }

  bool NamedDestinationKept(TPdfBaseObject* AValue) const {
    if (AValue->GetObjectType() == TPdfObjectType::otArray) return IsPageReferenced(AValue);
    // The cast relies on PruneNamesArray letting only arrays and dictionaries through.
    TPdfArray* target = static_cast<TPdfDictionary*>(AValue)->LookupArray(u"D");
    return target && IsPageReferenced(target);
  }

  int32_t PruneNamesArray(TPdfArray& ANames, RawByteString& ALowest, RawByteString& AHighest) {
    const int32_t count = ANames.GetCount();
    if (count > 0 && count % 2 == 0) {
      std::vector<int32_t> dropped;
      bool wellFormed = true;
      // Keys and values alternate. One pair of another shape stops the check, and the array is
      // then left whole.
      for (int32_t i = 0; i < count && wellFormed; i += 2) {
        RawByteString key;
        TPdfBaseObject* value = ANames.GetResolvedItem(i + 1);
        const TPdfObjectType kind = value ? value->GetObjectType() : TPdfObjectType::otUnknown;
        wellFormed = ANames.GetByteStringValue(i, key) &&
                     (kind == TPdfObjectType::otArray || kind == TPdfObjectType::otDictionary);
        if (wellFormed && !NamedDestinationKept(value)) dropped.push_back(i);
      }
      if (wellFormed)
        for (size_t d = dropped.size(); d-- > 0;) {
          // Value before key and last pair first, so earlier indexes hold. With pairs 0 and 4
          // dropped from six elements, 5, 4, 1 and 0 go, and the pair at 2 remains.
          ANames.Delete(dropped[d] + 1);
          ANames.Delete(dropped[d]);
        }
    }
    if (ANames.GetCount() >= 2) {
      // The keys are taken to be in order, so the first and the last one are the limits.
      ANames.GetByteStringValue(0, ALowest);
      ANames.GetByteStringValue(ANames.GetCount() - 2, AHighest);
    }
    // Counts elements, not pairs; callers only ask whether anything is left.
    return ANames.GetCount();
  }

  // --- form default fonts ---

  void CollectFieldFonts(TPdfDictionary& AField, std::vector<UnicodeString>& AUsed, int32_t ADepth) {
    if (ADepth > PruneMaxDepth || !Visit(&AField)) return;
    RawByteString appearance;
    // Kids can carry an appearance string of their own, so the fonts of the whole field tree are
    // gathered.
    if (AField.LookupByteString(u"DA", appearance))
      for (const UnicodeString& name : PruneFontNamesOfAppearance(appearance))
        if (std::find(AUsed.begin(), AUsed.end(), name) == AUsed.end()) AUsed.push_back(name);
    TPdfArray* kids = AField.LookupArray(u"Kids");
    for (int32_t i = 0; kids && i < kids->GetCount(); ++i)
      if (TPdfDictionary* kid = AsDictionary(kids->GetResolvedItem(i))) CollectFieldFonts(*kid, AUsed, ADepth + 1);
  }

  void PruneFormDefaultFonts(TPdfDictionary& AForm) {
    TPdfDictionary* resources = AForm.LookupDictionary(u"DR");
    TPdfDictionary* fonts = resources ? resources->LookupDictionary(u"Font") : nullptr;
    if (!fonts || fonts->GetCount() == 0) return;
    FVisited.clear();
    std::vector<UnicodeString> used;
    TPdfArray* fields = AForm.LookupArray(u"Fields");
    for (int32_t i = 0; fields && i < fields->GetCount(); ++i)
      if (TPdfDictionary* field = AsDictionary(fields->GetResolvedItem(i))) CollectFieldFonts(*field, used, 0);
    std::vector<UnicodeString> unused;
    for (const auto& entry : fonts->GetDictionary()) {
      const UnicodeString& key = entry.first;
      // Only names with this prefix may go; other fonts stay even when no field uses them. Names
      // are collected first because deleting would disturb the running loop.
      if (key.rfind(u"KV_", 0) == 0 && std::find(used.begin(), used.end(), key) == used.end()) unused.push_back(key);
    }
    for (const UnicodeString& key : unused) fonts->DeleteKey(key);
  }

  TPdfDictionary& FRoot;
  // Keys made by PrunePageKey for the pages found in the tree.
  std::unordered_set<int64_t> FPages;
  std::unordered_set<const TPdfBaseObject*> FVisited;
};

// The destination of a pair whose key equals the name: an array, or a dictionary's "D" array.
bool PruneLookupNamesArray(TPdfArray& ANames, const RawByteString& AName, TPdfArray*& ADestination) {
  if (ANames.GetCount() % 2 != 0) return false;
  for (int32_t i = 0; i + 1 < ANames.GetCount(); i += 2) {
    RawByteString key;
    // The scan is linear, so it finds a key even when the array is not sorted. A match without a
    // usable destination does not end it.
    if (!ANames.GetByteStringValue(i, key) || key != AName) continue;
    TPdfBaseObject* value = ANames.GetResolvedItem(i + 1);
    if (auto* array = ObjectAs<TPdfArray>(value, TPdfObjectType::otArray)) {
      ADestination = array;
      return true;
    }
    if (TPdfDictionary* dictionary = AsDictionary(value); dictionary && dictionary->LookupArray(u"D")) {
      ADestination = dictionary->LookupArray(u"D");
      return true;
    }
  }
  return false;
}

bool PruneSearchDestinationNode(TPdfDictionary& ANode, const RawByteString& AName, TPdfArray*& ADestination,
                                bool ACheckLimits, std::unordered_set<const TPdfDictionary*>& AVisited,
                                int32_t ADepth) {
  // A node that was already searched cannot bring a new result, and refusing it also ends circular
  // kids.
  if (ADepth > PruneMaxDepth || !AVisited.insert(&ANode).second) return false;
  // Skips a subtree whose range excludes the name: "m" is not looked for between "a" and "f". A
  // node without two readable limits is searched in full.
  if (TPdfArray* limits = ACheckLimits ? ANode.LookupArray(u"Limits") : nullptr; limits && limits->GetCount() == 2) {
    RawByteString lowest, highest;
    if (limits->GetByteStringValue(0, lowest) && limits->GetByteStringValue(1, highest) &&
        (PruneKeyLess(AName, lowest) || PruneKeyLess(highest, AName)))
      return false;
  }
  if (TPdfArray* names = ANode.LookupArray(u"Names"); names && PruneLookupNamesArray(*names, AName, ADestination))
    return true;
  TPdfArray* kids = ANode.LookupArray(u"Kids");
  for (int32_t i = 0; kids && i < kids->GetCount(); ++i)
    if (TPdfDictionary* kid = AsDictionary(kids->GetResolvedItem(i));
        kid && PruneSearchDestinationNode(*kid, AName, ADestination, true, AVisited, ADepth + 1))
      return true;
  return false;
}

}  // namespace

// On success ADestination points to an array that stays owned by the document; otherwise it is
// null.
bool TPdfObjectManagerImpl::GetDestinationArrayFromDestinationString(TPdfDictionary* ADests,
                                                                     const RawByteString& AName,
                                                                     TPdfArray*& ADestination) {
  ADestination = nullptr;
  if (!ADests) return false;
  // Each lookup needs a fresh set, or nodes searched for an earlier name would be skipped. The
  // root is searched without a look at its limits.
  std::unordered_set<const TPdfDictionary*> visited;
  return PruneSearchDestinationNode(*ADests, AName, ADestination, false, visited, 0);
}

void TPdfObjectManagerImpl::UnlinkUnusedObjects(TPdfDictionary& ATrailer) {
  // Edits the loaded document itself, not a copy. Objects are only unlinked here, not deleted, and
  // without a /Root nothing happens.
  if (TPdfDictionary* root = ATrailer.LookupDictionary(u"Root")) TUnusedLinkPruner(*root).Run();
}

}  // namespace vl
