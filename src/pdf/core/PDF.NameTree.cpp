/*
 * Reads, searches and edits the sorted trees in which a PDF keeps named objects, working on the
 * document's own dictionaries. A node holds the entries and kids it has read, but a change is made
 * in the "Names" and "Kids" arrays, and the "Limits" are then mended from the leaf upwards. The
 * tree object around the root does the lookups, refuses duplicate keys and forgets its lookup
 * tables before a change. A guard handed down the walks stops cycles and excessive depth. The
 * files tree reads file specifications out of the entries.
 */
#include "pdf/core/PDF.NameTree.h"

#include <algorithm>
#include <cstring>

#include "pdf/core/PDF.Stream.h"
#include "platform/KV_Classes.h"
#include "platform/PdfUtils.h"

namespace vl {

namespace {

// Counts nodes entered in a walk, not entries: a single leaf with 5000 names is one visit, so its
// lookups are not cached.
constexpr int32_t CacheFromVisits = 1000;

// The order is the numbering: kind 1 is the first key, and GetNameTree relies on "EmbeddedFiles"
// being kind 2. Moving a key would open another tree under the same number.
const char16_t* const kTreeKeys[TPdfNamesDictionary::TreeKindCount] = {
    u"Dests", u"EmbeddedFiles", u"JavaScript", u"Appearance", u"Pages", u"URLS",
    u"AlternatePresentations", u"Templates", u"IDS", u"Renditions", u"AP"};

TPdfString* AsPdfString(TPdfBaseObject* object) {
  return object && object->GetObjectType() == TPdfObjectType::otString ? static_cast<TPdfString*>(object) : nullptr;
}

TPdfArray* ArrayOf(TPdfDictionary* dictionary, const char16_t* key) {
  return dictionary ? dictionary->LookupArray(key) : nullptr;
}

// The byte string at the index, empty when the element is not a string.
RawByteString KeyAt(TPdfArray* array, int32_t index) {
  RawByteString key;
  array->GetByteStringValue(index, key);
  return key;
}

bool Less(const RawByteString& a, const RawByteString& b) { return TPdfNameTreeNode::CompareKey(a, b) < 0; }

std::unique_ptr<TPdfArray> StringPair(const RawByteString& first, const RawByteString& last) {
  auto pair = std::make_unique<TPdfArray>();
  pair->AddString(first);
  pair->AddString(last);
  return pair;
}

}  // namespace

// Every attempt counts, refused ones too. A dictionary entered before is refused, which ends
// cycles and keeps a node that hangs under two parents from being walked twice; a null node passes
// without being recorded.
bool TTreeWalkGuard::Enter(const TPdfDictionary* node, int32_t depth) {
  if (++FVisits > MaxVisits || depth > MaxDepth) return false;
  return !node || FEntered.insert(node).second;
}

std::vector<TPdfDictionary*> NodeKids(TPdfDictionary* node) {
  std::vector<TPdfDictionary*> kids;
  TPdfArray* array = ArrayOf(node, u"Kids");
  if (!array) return kids;
  for (int32_t i = 0; i < array->GetCount(); ++i) {
    TPdfDictionary* kid = AsDictionary(array->GetResolvedItem(i));
    // Dropping other elements, and a node listed as its own kid, makes positions here differ from
    // those in "Kids". Longer cycles are left to the guard.
    if (kid && kid != node) kids.push_back(kid);
  }
  return kids;
}

// --- TPdfNameTreeNode ---

TPdfNameTreeNode::TPdfNameTreeNode(TPdfDictionary* dictionary, TNameTreeNodeType node_type)
    : FNodeType(node_type), FDictionary(dictionary) {}

TPdfNameTreeNode::~TPdfNameTreeNode() = default;

// A root reads both arrays, because a small tree may keep its entries in the root itself; a leaf
// reads "Names" alone and an intermediate node "Kids" alone.
void TPdfNameTreeNode::Initialize() {
  Clear();
  if (FNodeType != TNameTreeNodeType::nttLeaf) AddKids();
  if (FNodeType != TNameTreeNodeType::nttIntermediate) AddNames();
}

void TPdfNameTreeNode::AddKids() {
  for (TPdfDictionary* kid : NodeKids(FDictionary)) {
    const auto type = kid->ContainsKey(u"Names") ? TNameTreeNodeType::nttLeaf : TNameTreeNodeType::nttIntermediate;
    FChildren.push_back(std::make_unique<TPdfNameTreeNode>(kid, type));
  }
}

void TPdfNameTreeNode::AddNames() {
  TPdfArray* names = ArrayOf(FDictionary, u"Names");
  if (!names) return;
  // A key at the end without a value is ignored: with 5 elements the pairs at 0 and 2 are read and
  // element 4 is not.
  for (int32_t i = 0; i + 1 < names->GetCount(); i += 2) {
    TPdfString* key = AsPdfString(names->GetResolvedItem(i));
    if (!key) continue;
    // A key with a byte-order mark (as Add writes them) is named by its Unicode text.
    const RawByteString& bytes = key->GetTextAsByteString();
    const bool unicode = bytes.size() >= 2 && ((bytes[0] == '\xFE' && bytes[1] == '\xFF') ||
                                               (bytes[0] == '\xFF' && bytes[1] == '\xFE'));
    FNames.push_back({bytes, unicode ? key->GetTextAsUnicode() : key->GetText(), names->GetResolvedItem(i + 1)});
  }
}

void TPdfNameTreeNode::Clear() {
  FChildren.clear();
  FNames.clear();
}

void TPdfNameTreeNode::Rebuild() {
  if (!FInitialized) Initialize();
}

int32_t TPdfNameTreeNode::ChildCount() {
  Rebuild();
  return static_cast<int32_t>(FChildren.size());
}

TPdfNameTreeNode* TPdfNameTreeNode::GetChild(int32_t index) {
  Rebuild();
  if (index < 0 || index >= static_cast<int32_t>(FChildren.size())) return nullptr;
  return FChildren[static_cast<size_t>(index)].get();
}

const TPdfNameTreeNodeNameEntries& TPdfNameTreeNode::GetNames() {
  Rebuild();
  return FNames;
}

int32_t TPdfNameTreeNode::IndexOfName(const UnicodeString& name) const {
  for (size_t i = 0; i < FNames.size(); ++i)
    if (FNames[i].Name == name) return static_cast<int32_t>(i);
  return -1;
}

int32_t TPdfNameTreeNode::IndexOfKey(const RawByteString& key) const {
  for (size_t i = 0; i < FNames.size(); ++i)
    if (FNames[i].Key == key) return static_cast<int32_t>(i);
  return -1;
}

// Asks the dictionary, not the lists in memory, so the answer is right straight after an element
// was deleted from the arrays. "Kids" decides where both arrays exist.
bool TPdfNameTreeNode::IsEmpty() {
  if (TPdfArray* kids = ArrayOf(FDictionary, u"Kids")) return kids->GetCount() == 0;
  if (TPdfArray* names = ArrayOf(FDictionary, u"Names")) return names->GetCount() == 0;
  return true;
}

bool TPdfNameTreeNode::GetLimits(RawByteString& lower, RawByteString& upper) {
  lower.clear();
  upper.clear();
  TPdfArray* limits = ArrayOf(FDictionary, u"Limits");
  if (!limits || limits->GetCount() < 2) return false;
  if (limits->GetByteStringValue(0, lower) && limits->GetByteStringValue(1, upper)) return true;
  lower.clear();
  upper.clear();
  return false;
}

// memcmp compares bytes as unsigned values; where one key is the beginning of the other, the
// shorter comes first. "Fig10" sorts before "Fig2", since '1' is below '2', and "Fig" before both.
int32_t TPdfNameTreeNode::CompareKey(const RawByteString& a, const RawByteString& b) {
  const size_t common = std::min(a.size(), b.size());
  if (common > 0) {
    if (const int order = std::memcmp(a.data(), b.data(), common); order != 0) return order < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void TPdfNameTreeNode::WriteLimits(const RawByteString* first, const RawByteString* last) {
  TPdfArray* limits = ArrayOf(FDictionary, u"Limits");
  RawByteString lower, upper;
  const bool current = limits && limits->GetCount() == 2 && limits->GetByteStringValue(0, lower) &&
                       limits->GetByteStringValue(1, upper);
  if (current && lower == *first && upper == *last) return;
  FDictionary->DeleteKey(u"Limits");
  if (FNodeType == TNameTreeNodeType::nttRoot) return;
  FDictionary->Add(u"Limits", StringPair(*first, *last));
  FDictionary->SetModified(true);
}

void TPdfNameTreeNode::SetLimitsForLeafNode() {
  TPdfArray* names = ArrayOf(FDictionary, u"Names");
  if (!names) return;
  RawByteString first, last;
  if (names->GetCount() > 1) {
    first = KeyAt(names, 0);
    // Keys stand at even indexes, so the last one is two before the end: index 4 of 6 elements. An
    // odd count would pick a value instead.
    last = KeyAt(names, names->GetCount() - 2);
  }
  WriteLimits(&first, &last);
}

// The lower limit comes from the first kid's "Limits" and the upper from the last kid's, so the
// kids must be up to date first. That is why the callers do this after the recursive call has
// returned.
void TPdfNameTreeNode::SetLimitsForIntermediateNode() {
  if (FNodeType != TNameTreeNodeType::nttIntermediate) return;
  TPdfArray* kids = ArrayOf(FDictionary, u"Kids");
  if (!kids || kids->GetCount() == 0) return;
  RawByteString first, last;
  if (TPdfArray* limits = ArrayOf(kids->GetDictionaryValue(0), u"Limits"); limits && limits->GetCount() > 0)
    first = KeyAt(limits, 0);
  if (TPdfArray* limits = ArrayOf(kids->GetDictionaryValue(kids->GetCount() - 1), u"Limits");
      limits && limits->GetCount() > 1)
    last = KeyAt(limits, 1);
  WriteLimits(&first, &last);
}

// Follows the first (or last) kid down until a node with "Names"; bounded by the depth limit.
int32_t TPdfNameTreeNode::EdgeNamesCount(bool upper) {
  TPdfDictionary* node = FDictionary;
  for (int32_t depth = 0; node && depth <= TTreeWalkGuard::MaxDepth; ++depth) {
    if (TPdfArray* names = ArrayOf(node, u"Names")) return names->GetCount() / 2;
    const std::vector<TPdfDictionary*> kids = NodeKids(node);
    if (kids.empty()) return 0;
    node = upper ? kids.back() : kids.front();
  }
  return 0;
}

int32_t TPdfNameTreeNode::GetLowerNamesCount() { return EdgeNamesCount(false); }

int32_t TPdfNameTreeNode::GetUpperNamesCount() { return EdgeNamesCount(true); }

// On success the value has been moved into the tree; on false the caller still owns it. One guard
// serves the whole descent.
bool TPdfNameTreeNode::Add(const RawByteString& key, std::unique_ptr<TPdfBaseObject>& value, bool forced) {
  TTreeWalkGuard guard;
  return AddBounded(key, value, forced, guard, 0);
}

bool TPdfNameTreeNode::AddBounded(const RawByteString& key, std::unique_ptr<TPdfBaseObject>& value, bool forced,
                                  TTreeWalkGuard& guard, int32_t depth) {
  if (!FDictionary || !guard.Enter(FDictionary, depth)) return false;
  const bool root = FNodeType == TNameTreeNodeType::nttRoot;
  // A root with neither array is an empty tree, and it takes its first entry in a new "Names"
  // array of its own.
  if ((FNodeType == TNameTreeNodeType::nttLeaf && !ArrayOf(FDictionary, u"Names")) ||
      (root && !ArrayOf(FDictionary, u"Kids") && !ArrayOf(FDictionary, u"Names")))
    FDictionary->Add(u"Names", std::make_unique<TPdfArray>());

  if (TPdfArray* names = ArrayOf(FDictionary, u"Names")) {
    const int32_t count = names->GetCount();
    // An unforced key must lie strictly between the first and last key: with b, d and f, the key c
    // fits, while a and g are refused unless forced or in a root, which has no siblings to offer
    // them to.
    const bool inside = count > 1 && Less(KeyAt(names, 0), key) && Less(key, KeyAt(names, count - 2));
    return (inside || forced || root) && AddToNames(key, value);
  }
  // Forced means that the key lies outside this node's limits, so its place can only be at the
  // first or last kid.
  return forced ? AddIntoEdgeKid(key, value, guard, depth) : AddIntoKids(key, value, guard, depth);
}

bool TPdfNameTreeNode::AddIntoKids(const RawByteString& key, std::unique_ptr<TPdfBaseObject>& value,
                                   TTreeWalkGuard& guard, int32_t depth) {
  Rebuild();
  RawByteString previous_upper;
  for (size_t i = 0; i < FChildren.size() && !guard.Exhausted(); ++i) {
    RawByteString lower, upper;
    FChildren[i]->GetLimits(lower, upper);
    TPdfNameTreeNode* target = nullptr;
    bool forced = true;
    if (Less(lower, key) && Less(key, upper)) {
      target = FChildren[i].get();
      forced = false;
    } else if (i > 0 && Less(previous_upper, key) && Less(key, lower)) {
      TPdfNameTreeNode* previous = FChildren[i - 1].get();
      // In a gap between two kids the key goes to the side whose nearest leaf has fewer names: 4
      // on the left and 7 on the right picks the left kid, 5 and 5 the right one.
      target = previous->GetUpperNamesCount() < FChildren[i]->GetLowerNamesCount() ? previous : FChildren[i].get();
    }
    if (target) {
      if (!target->AddBounded(key, value, forced, guard, depth + 1)) return false;
      SetLimitsForIntermediateNode();
      return true;
    }
    previous_upper = upper;
  }
  // A key beyond the limits of the kids may widen the edge of the tree only from the root; an
  // intermediate node answers false here.
  return FNodeType == TNameTreeNodeType::nttRoot && AddIntoEdgeKid(key, value, guard, depth);
}

bool TPdfNameTreeNode::AddIntoEdgeKid(const RawByteString& key, std::unique_ptr<TPdfBaseObject>& value,
                                      TTreeWalkGuard& guard, int32_t depth) {
  Rebuild();
  if (FChildren.empty()) return false;
  RawByteString lower, upper;
  TPdfNameTreeNode* target = nullptr;
  // Both tests need readable limits and a key strictly beyond them, so a key equal to the
  // outermost limit is refused.
  if (FChildren.front()->GetLimits(lower, upper) && Less(key, lower))
    target = FChildren.front().get();
  else if (FChildren.back()->GetLimits(lower, upper) && Less(upper, key))
    target = FChildren.back().get();
  if (!target || !target->AddBounded(key, value, true, guard, depth + 1)) return false;
  SetLimitsForIntermediateNode();
  return true;
}

bool TPdfNameTreeNode::AddToNames(const RawByteString& key, std::unique_ptr<TPdfBaseObject>& value) {
  TPdfArray* names = ArrayOf(FDictionary, u"Names");
  if (!names || !value) return false;
  RawByteString previous;
  int32_t index = 0;
  // Looks for the first key above the new one, passing keys that are not strings or break the
  // rising order. For e in b, d, f the loop stops at index 4, and the pair goes in at 4 and 5;
  // with no larger key it goes behind the last full pair.
  for (; index + 1 < names->GetCount(); index += 2) {
    RawByteString current;
    if (!names->GetByteStringValue(index, current)) continue;
    if (Less(previous, current) && Less(key, current)) break;
    previous = current;
  }
  names->Insert(index, std::make_unique<TPdfString>(key));
  names->Insert(index + 1, std::move(value));
  names->SetModified(true);
  if (FNodeType == TNameTreeNodeType::nttLeaf) SetLimitsForLeafNode();
  return true;
}

bool TPdfNameTreeNode::Delete(const RawByteString& key) {
  TTreeWalkGuard guard;
  return DeleteBounded(key, guard, 0);
}

bool TPdfNameTreeNode::DeleteBounded(const RawByteString& key, TTreeWalkGuard& guard, int32_t depth) {
  if (!FDictionary || !guard.Enter(FDictionary, depth)) return false;
  if (ArrayOf(FDictionary, u"Names")) return DeleteKeyInLeafNode(key);
  TPdfArray* kids = ArrayOf(FDictionary, u"Kids");
  if (!kids) return false;
  Rebuild();
  bool deleted = false;
  // The limits are not consulted: the kids are tried in order until one reports the deletion, so a
  // key is found even under wrong limits.
  for (size_t i = 0; i < FChildren.size() && !guard.Exhausted(); ++i) {
    if (!FChildren[i]->DeleteBounded(key, guard, depth + 1)) continue;
    deleted = true;
    // An emptied kid is taken out at once, from the array and from the list. As each level does
    // the same on the way back, a chain of nodes that became empty disappears up to the root.
    if (FChildren[i]->IsEmpty()) {
      // The child's own element: skipped elements of "Kids" make the indexes differ.
      if (const int32_t element = kids->IndexOfObject(FChildren[i]->FDictionary); element >= 0) {
        kids->Delete(element);
        kids->SetModified(true);
      }
      FChildren.erase(FChildren.begin() + static_cast<std::ptrdiff_t>(i));
    }
    break;
  }
  // Without "Kids" and "Names" the dictionary counts as empty, so the parent removes it in turn,
  // and a root can later take entries of its own again.
  if (kids->GetCount() == 0)
    FDictionary->DeleteKey(u"Kids");
  else
    SetLimitsForIntermediateNode();
  return deleted;
}

bool TPdfNameTreeNode::DeleteKeyInLeafNode(const RawByteString& key) {
  TPdfArray* names = ArrayOf(FDictionary, u"Names");
  if (!names || names->GetCount() == 0) return false;
  // The stray key at the end has to go first, because SetLimitsForLeafNode expects whole pairs.
  if (names->GetCount() % 2 != 0) {
    names->Delete(names->GetCount() - 1);
    names->SetModified(true);
  }
  bool deleted = false;
  for (int32_t i = 0; i + 1 < names->GetCount(); i += 2) {
    RawByteString current;
    if (!names->GetByteStringValue(i, current) || current != key) continue;
    names->Delete(i + 1);
    names->Delete(i);
    names->SetModified(true);
    deleted = true;
    break;
  }
  // FNames leaves out pairs whose key is no string, so the position is looked up by key and not
  // worked out from the array index.
  if (const int32_t entry = IndexOfKey(key); entry >= 0) FNames.erase(FNames.begin() + entry);
  if (FNodeType != TNameTreeNodeType::nttRoot) SetLimitsForLeafNode();
  return deleted;
}

// --- TPdfCustomNameTree ---

namespace {

// A damaged node counts as empty for the walks that only read.
void RebuildForReading(TPdfNameTreeNode& node) {
  try {
    node.GetNames();
  } catch (const std::exception&) {
    node.Clear();
  }
}

}  // namespace

TPdfCustomNameTree::TPdfCustomNameTree() = default;

TPdfCustomNameTree::~TPdfCustomNameTree() = default;

void TPdfCustomNameTree::Initialize(TPdfDictionary* dictionary) {
  if (FRoot) Clear();
  FRoot = std::make_unique<TPdfNameTreeNode>(dictionary, TNameTreeNodeType::nttRoot);
}

void TPdfCustomNameTree::Clear() {
  FRoot.reset();
  ForgetLookups();
}

// The tables hold plain pointers into the tree, and misses too, so they must go when the tree is
// changed or replaced.
void TPdfCustomNameTree::ForgetLookups() {
  FCache.clear();
  FKeys.clear();
  FKeysIndexed = false;
}

TPdfNameTreeNode* TPdfCustomNameTree::EnsureRoot(TPdfDictionary* dictionary) {
  if (!FRoot) FRoot = std::make_unique<TPdfNameTreeNode>(dictionary, TNameTreeNodeType::nttRoot);
  return FRoot.get();
}

// Goes depth first, a node's own entries before those of its kids. False means that the visitor
// stopped the walk; a node refused by the guard gives true, so that its siblings are still
// visited.
template <typename Visitor>
bool TPdfCustomNameTree::WalkEntries(TPdfNameTreeNode& node, Visitor& visit, TTreeWalkGuard& guard, int32_t depth) {
  if (!guard.Enter(node.FDictionary, depth)) return true;
  RebuildForReading(node);
  for (const TPdfNameTreeNodeNameEntry& entry : node.FNames)
    if (!visit(entry)) return false;
  for (size_t i = 0; i < node.FChildren.size() && !guard.Exhausted(); ++i)
    if (!WalkEntries(*node.FChildren[i], visit, guard, depth + 1)) return false;
  return true;
}

template <typename Visitor>
int32_t TPdfCustomNameTree::ForEachEntry(Visitor visit) {
  if (!FRoot) return 0;
  TTreeWalkGuard guard;
  WalkEntries(*FRoot, visit, guard, 0);
  return guard.GetVisits();
}

TPdfBaseObject* TPdfCustomNameTree::Lookup(const UnicodeString& name) {
  if (auto cached = FCache.find(name); cached != FCache.end()) return cached->second;
  TPdfBaseObject* found = nullptr;
  const int32_t visits = ForEachEntry([&](const TPdfNameTreeNodeNameEntry& entry) {
    if (entry.Name != name) return true;
    found = entry.NameObject;
    return false;
  });
  found = Resolved(found);
  // A miss is kept as well, as a null pointer, so repeated questions for a missing name do not
  // walk a large tree again.
  if (visits > CacheFromVisits) FCache[name] = found;
  return found;
}

// One walk indexes every key, the first entry of a key winning as in a walk that stops there.
TPdfBaseObject* TPdfCustomNameTree::LookupKey(const RawByteString& key) {
  if (!FKeysIndexed) {
    ForEachEntry([this](const TPdfNameTreeNodeNameEntry& entry) {
      FKeys.emplace(entry.Key, entry.NameObject);
      return true;
    });
    FKeysIndexed = true;
  }
  const auto found = FKeys.find(key);
  return Resolved(found == FKeys.end() ? nullptr : found->second);
}

bool TPdfCustomNameTree::Add(const UnicodeString& name, TPdfBaseObject* value) {
  if (!FRoot || !value) return false;
  const RawByteString key = EncodePdfUnicodeString(name);
  if (LookupKey(key)) return false;
  // The tree gets a clone, so the caller keeps its object; if no place is found, the clone is
  // freed on return.
  std::unique_ptr<TPdfBaseObject> copy = value->Clone();
  // Cached misses and hits would hide the change.
  ForgetLookups();
  return FRoot->Add(key, copy, false);
}

bool TPdfCustomNameTree::Delete(const RawByteString& key) {
  ForgetLookups();
  return FRoot && FRoot->Delete(key);
}

// --- TEmbeddedFilesTree ---

namespace {

bool FileNameOf(TPdfBaseObject* value, UnicodeString& file_name) {
  TPdfDictionary* filespec = AsDictionary(value);
  if (!filespec) return false;
  if (filespec->LookupUnicodeString(u"UF", file_name)) return true;
  return filespec->LookupString(u"F", file_name);
}

UnicodeString LastPathComponent(const UnicodeString& path) {
  const size_t slash = path.find_last_of(u"/\\");
  return slash == UnicodeString::npos ? path : path.substr(slash + 1);
}

bool HasPdfExtension(const UnicodeString& file_name) {
  // The length test keeps size() - 4 from wrapping round for a shorter name; ".pdf" alone passes.
  return file_name.size() >= 4 && SameText(std::u16string_view(file_name).substr(file_name.size() - 4), u".pdf");
}

}  // namespace

bool TEmbeddedFilesTree::GetEntries(TPdfNameTreeNodeNameEntries& entries) {
  entries.clear();
  try {
    ForEachEntry([&](const TPdfNameTreeNodeNameEntry& entry) {
      entries.push_back(entry);
      return true;
    });
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

TPdfStream* TEmbeddedFilesTree::DataStream(TPdfDictionary* file_dict) {
  TPdfDictionary* embedded = file_dict ? file_dict->LookupDictionary(u"EF") : nullptr;
  TPdfStream* data = nullptr;
  if (!embedded || !(embedded->LookupStream(u"UF", data) || embedded->LookupStream(u"F", data))) return nullptr;
  return data;
}

bool TEmbeddedFilesTree::GetFiles(TEmbeddedFileEntries& files) {
  files.clear();
  if (!HasNodes()) return false;
  try {
    ForEachEntry([&](const TPdfNameTreeNodeNameEntry& entry) {
      UnicodeString file_name;
      // Entries without a file name are left out, so an index into this list is not an index into
      // GetEntries: of three entries with the second unnamed, the third is file 1.
      if (FileNameOf(entry.NameObject, file_name)) files.push_back({file_name, entry.NameObject});
      return true;
    });
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool TEmbeddedFilesTree::GetFiles(std::vector<UnicodeString>& names) {
  names.clear();
  TEmbeddedFileEntries files;
  const bool listed = GetFiles(files);
  for (const TEmbeddedFileEntry& file : files) names.push_back(file.Filename);
  return listed;
}

int32_t TEmbeddedFilesTree::GetCount() {
  TEmbeddedFileEntries files;
  return GetFiles(files) ? static_cast<int32_t>(files.size()) : 0;
}

UnicodeString TEmbeddedFilesTree::GetFileName(int32_t index) {
  TEmbeddedFileEntries files;
  if (!GetFiles(files) || index < 0 || index >= static_cast<int32_t>(files.size())) return {};
  return files[static_cast<size_t>(index)].Filename;
}

int32_t TEmbeddedFilesTree::PDFFilesCount() {
  TEmbeddedFileEntries files;
  GetFiles(files);
  return static_cast<int32_t>(std::count_if(files.begin(), files.end(), [](const TEmbeddedFileEntry& file) {
    return HasPdfExtension(file.Filename);
  }));
}

bool TEmbeddedFilesTree::SaveToStream(TStream& stream, const UnicodeString& file_name) {
  TEmbeddedFileEntries files;
  GetFiles(files);
  const UnicodeString wanted = LastPathComponent(file_name);
  for (const TEmbeddedFileEntry& file : files)
    if (SameText(file.Filename, wanted)) return SaveToStream(file.Obj, stream);
  return false;
}

bool TEmbeddedFilesTree::SaveToStream(TStream& stream, int32_t index) {
  TEmbeddedFileEntries files;
  GetFiles(files);
  if (index < 0 || index >= static_cast<int32_t>(files.size())) return false;
  return SaveToStream(files[static_cast<size_t>(index)].Obj, stream);
}

bool TEmbeddedFilesTree::SaveToStream(TPdfBaseObject* file_dict, TStream& stream) {
  TPdfDictionary* filespec = AsDictionary(Resolved(file_dict));
  if (!filespec) return false;
  // A file attachment annotation is accepted too: it has no "EF" itself but points to its file
  // specification under "FS".
  if (!filespec->LookupDictionary(u"EF"))
    if (TPdfDictionary* annotation_file = filespec->LookupDictionary(u"FS")) filespec = annotation_file;
  TPdfStream* data = DataStream(filespec);
  if (!data) return false;
  TMemoryStream* decoded = data->GetDecodedStream();
  if (!decoded) return false;
  decoded->SetPosition(0);
  stream.CopyFrom(*decoded, decoded->GetSize());
  return true;
}

bool TEmbeddedFilesTree::SaveToFile(const UnicodeString& target_file_name, const UnicodeString& file_name) {
  TFileStream target(target_file_name, TFileMode::fmCreate);
  return SaveToStream(target, file_name);
}

bool TEmbeddedFilesTree::SaveToFile(TPdfBaseObject* file_dict, const UnicodeString& file_name) {
  TFileStream target(file_name, TFileMode::fmCreate);
  return SaveToStream(file_dict, target);
}

TPdfNameTreeNode* TEmbeddedFilesTree::AddFile(const UnicodeString&) { return nullptr; }

// --- TPdfNamesDictionary ---

TPdfNamesDictionary::TPdfNamesDictionary() = default;

TPdfNamesDictionary::~TPdfNamesDictionary() = default;

// Trees made earlier point into the former dictionary, so they go first. The new one is borrowed
// and must outlive the trees.
void TPdfNamesDictionary::Initialize(TPdfDictionary* names_dictionary) {
  Clear();
  FRoot = names_dictionary;
}

void TPdfNamesDictionary::Clear() {
  for (auto& tree : FTrees) tree.reset();
  FRoot = nullptr;
}

UnicodeString TPdfNamesDictionary::TreeKey(int32_t kind) {
  if (kind < 1 || kind > TreeKindCount) return {};
  return kTreeKeys[kind - 1];
}

// Kinds count from 1. A tree is made at the first request and kept; where the dictionary has no
// entry for it, it stays without a root, so lookups find nothing and Add answers false.
TPdfCustomNameTree* TPdfNamesDictionary::GetNameTree(int32_t kind) {
  if (kind < 1 || kind > TreeKindCount) return nullptr;
  std::unique_ptr<TPdfCustomNameTree>& tree = FTrees[static_cast<size_t>(kind - 1)];
  if (!tree) {
    tree = kind == 2 ? std::make_unique<TEmbeddedFilesTree>() : std::make_unique<TPdfCustomNameTree>();
    if (TPdfDictionary* root = FRoot ? FRoot->LookupDictionary(TreeKey(kind)) : nullptr) tree->Initialize(root);
  }
  return tree.get();
}

TEmbeddedFilesTree* TPdfNamesDictionary::GetEmbeddedFiles() { return static_cast<TEmbeddedFilesTree*>(GetNameTree(2)); }

// Takes in a flat dictionary that maps names straight to destinations, beside the tree's own
// entries if it has a root. The new entries get an empty byte key, so Lookup finds them by name
// while LookupKey does not. Their values stay owned by dests, which must outlive the tree.
void TPdfNamesDictionary::InitializeDestsDirect(TPdfDictionary* dests) {
  if (!dests) return;
  TPdfCustomNameTree* tree = GetDests();
  TPdfNameTreeNode* root = tree->GetRoot();
  if (root) {
    RebuildForReading(*root);
  } else {
    root = tree->EnsureRoot(dests);
  }
  for (const auto& [key, value] : dests->GetDictionary()) root->AppendEntry({RawByteString(), key, value.get()});
  // Rebuild clears and rereads a node whose FInitialized is unset, which would lose the entries
  // appended here.
  root->MarkFilled();
}

}  // namespace vl
