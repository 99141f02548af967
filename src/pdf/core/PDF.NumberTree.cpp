/*
 * Finds values by integer key in a tree of "Kids" and "Nums" dictionaries, and builds page label
 * text from them. Nodes are rebuilt from their dictionaries whenever they are read, so a walk sees
 * the current file data but replaces the child nodes handed out earlier. Both lookups share one
 * guarded depth-first walk and differ only in the visitor they pass. A page label comes from the
 * range with the highest start at or below the page, whose dictionary supplies prefix, style and
 * first number.
 */
#include "pdf/core/PDF.NumberTree.h"

#include <algorithm>
#include <mutex>

#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// One lock for every page-label lookup of the process.
std::mutex gPageLabelLock;

// Letter and Roman labels of absurd numbers stop here.
constexpr size_t MaxLabelLength = 1000;

TPdfNumber* NumberObject(TPdfBaseObject* object) { return ObjectAs<TPdfNumber>(object, TPdfObjectType::otNumber); }

// A damaged node counts as holding nothing.
void RebuildForReading(TPdfNumberTreeNode& node) {
  // A throw part way leaves a half-built node, so its entries and children are both dropped and
  // the walk goes on with the next sibling.
  try {
    node.Initialize();
  } catch (const std::exception&) {
    node.Clear();
  }
}

// Needs a number of at least 1. The letter cycles through 26 and repeats once more per full cycle:
// 28 gives 27 % 26 = 1, so B, and 27 / 26 + 1 = 2, so "BB".
void AppendLetters(UnicodeString& text, int64_t number, char16_t first_letter) {
  const auto letter = static_cast<char16_t>(first_letter + (number - 1) % 26);
  const int64_t repeats = (number - 1) / 26 + 1;
  text.append(static_cast<size_t>(std::min<int64_t>(repeats, MaxLabelLength)), letter);
}

}  // namespace

// --- TPdfNumberTreeNode ---

TPdfNumberTreeNode::TPdfNumberTreeNode(TPdfDictionary* dictionary, TNameTreeNodeType node_type)
    : FNodeType(node_type), FDictionary(dictionary) {}

TPdfNumberTreeNode::~TPdfNumberTreeNode() = default;

// A root may hold both lists; a leaf's "Kids" and an intermediate node's "Nums" are ignored.
void TPdfNumberTreeNode::Initialize() {
  Clear();
  if (FNodeType != TNameTreeNodeType::nttLeaf) AddKids();
  if (FNodeType != TNameTreeNodeType::nttIntermediate) AddNumbers();
}

void TPdfNumberTreeNode::AddKids() {
  for (TPdfDictionary* kid : NodeKids(FDictionary)) {
    const auto type = kid->ContainsKey(u"Nums") ? TNameTreeNodeType::nttLeaf : TNameTreeNodeType::nttIntermediate;
    FChildren.push_back(std::make_unique<TPdfNumberTreeNode>(kid, type));
  }
}

void TPdfNumberTreeNode::AddNumbers() {
  TPdfArray* numbers = FDictionary ? FDictionary->LookupArray(u"Nums") : nullptr;
  if (!numbers) return;
  // Keys and values alternate; a last key without a value is left out, and a pair whose key is not
  // a number is skipped.
  for (int32_t i = 0; i + 1 < numbers->GetCount(); i += 2) {
    TPdfNumber* key = NumberObject(numbers->GetResolvedItem(i));
    if (!key) continue;
    const int32_t value = key->GetAsInteger();
    FNumbers.push_back({IntToStr(value), value, numbers->GetResolvedItem(i + 1)});
  }
  // The order is that of the decimal text, so 10 comes before 2, and equal keys keep their array
  // order. Lookups must not stop early on the assumption of ascending numbers.
  std::stable_sort(FNumbers.begin(), FNumbers.end(),
                   [](const TPdfNumberEntry& a, const TPdfNumberEntry& b) { return a.Text < b.Text; });
}

void TPdfNumberTreeNode::Clear() {
  FChildren.clear();
  FNumbers.clear();
}

int32_t TPdfNumberTreeNode::ChildCount() {
  Initialize();
  return static_cast<int32_t>(FChildren.size());
}

// The rebuild destroys the previous children, so a pointer from an earlier call is dead after this
// one or after ChildCount.
TPdfNumberTreeNode* TPdfNumberTreeNode::GetChild(int32_t index) {
  Initialize();
  if (index < 0 || index >= static_cast<int32_t>(FChildren.size())) return nullptr;
  return FChildren[static_cast<size_t>(index)].get();
}

// --- TPdfCustomNumberTree ---

TPdfCustomNumberTree::TPdfCustomNumberTree() = default;

TPdfCustomNumberTree::~TPdfCustomNumberTree() = default;

void TPdfCustomNumberTree::Initialize(TPdfDictionary* dictionary) {
  if (FRoot) Clear();
  FRoot = std::make_unique<TPdfNumberTreeNode>(dictionary, TNameTreeNodeType::nttRoot);
}

void TPdfCustomNumberTree::Clear() { FRoot.reset(); }

template <typename Visitor>
bool TPdfCustomNumberTree::WalkNumbers(TPdfNumberTreeNode& node, Visitor& visit, TTreeWalkGuard& guard,
                                       int32_t depth) {
  // A refused node counts as walked, not as a stop, so its siblings are still visited; false means
  // only that the visitor has finished.
  if (!guard.Enter(node.FDictionary, depth)) return true;
  RebuildForReading(node);
  for (const TPdfNumberEntry& entry : node.FNumbers)
    if (!visit(entry)) return false;
  // Reads FChildren directly, because GetChild would rebuild the node and destroy the child being
  // walked.
  for (size_t i = 0; i < node.FChildren.size() && !guard.Exhausted(); ++i)
    if (!WalkNumbers(*node.FChildren[i], visit, guard, depth + 1)) return false;
  return true;
}

TPdfBaseObject* TPdfCustomNumberTree::Lookup(int32_t key) {
  if (!FRoot) return nullptr;
  TPdfBaseObject* found = nullptr;
  auto visit = [&](const TPdfNumberEntry& entry) {
    if (entry.Key != key) return true;
    found = entry.Value;
    return false;
  };
  TTreeWalkGuard guard;
  WalkNumbers(*FRoot, visit, guard, 0);
  return found;
}

bool TPdfCustomNumberTree::LookupAtOrBelow(int32_t max_key, int32_t& key, TPdfBaseObject*& value) {
  bool found = false;
  if (!FRoot) return found;
  // The first entry of each key in walk order wins, as a lookup of that key would find it.
  auto visit = [&](const TPdfNumberEntry& entry) {
    // With keys 0, 4 and 10 and a limit of 7, this settles on 4. Until something is found, key
    // still holds the caller's value and must not be compared.
    if (entry.Key >= 0 && entry.Key <= max_key && (!found || entry.Key > key)) {
      found = true;
      key = entry.Key;
      value = entry.Value;
    }
    return true;
  };
  TTreeWalkGuard guard;
  WalkNumbers(*FRoot, visit, guard, 0);
  return found;
}

// --- TPdfPageLabels ---

UnicodeString RomanNumeral(int64_t value, bool upper_case) {
  static constexpr int64_t kValues[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
  static constexpr const char16_t* kUpper[] = {u"M",  u"CM", u"D",  u"CD", u"C",  u"XC", u"L",
                                               u"XL", u"X",  u"IX", u"V",  u"IV", u"I"};
  static constexpr const char16_t* kLower[] = {u"m",  u"cm", u"d",  u"cd", u"c",  u"xc", u"l",
                                               u"xl", u"x",  u"ix", u"v",  u"iv", u"i"};
  UnicodeString text;
  // The subtractive pairs are in the table, so taking the largest fitting value works: 1994 gives
  // M, CM, XC, IV. Zero or less gives empty text.
  for (size_t i = 0; i < std::size(kValues); ++i)
    while (value >= kValues[i] && text.size() < MaxLabelLength) {
      text += upper_case ? kUpper[i] : kLower[i];
      value -= kValues[i];
    }
  return text;
}

UnicodeString TPdfPageLabels::PageName(int32_t page_index) {
  // Held for the whole call, since even a lookup rebuilds the tree's nodes.
  std::lock_guard<std::mutex> lock(gPageLabelLock);
  int32_t first = 0;
  TPdfBaseObject* value = nullptr;
  if (page_index < 0 || !LookupAtOrBelow(page_index, first, value)) return {};
  TPdfDictionary* label = AsDictionary(Resolved(value));
  if (!label) return {};

  int32_t start = 1;
  if (!label->LookupInteger(u"St", start) || start < 1) start = 1;
  UnicodeString text;
  label->LookupUnicodeString(u"P", text);
  UnicodeString style;
  if (!label->LookupName(u"S", style)) return text;

  // Page index 7 in a range starting at 4 with "St" 3 gives 7 - 4 + 3 = 6. The result is at least
  // 1, as AppendLetters needs, and 64 bits keep a large "St" from overflowing.
  const int64_t number = int64_t{page_index} - first + start;
  if (style == u"D") {
    // A label that is the page's own number stays empty, so that callers show the page number.
    if (!text.empty() || number != int64_t{page_index} + 1) text += IntToStr(number);
  } else if (style == u"A" || style == u"a") {
    AppendLetters(text, number, style == u"A" ? u'A' : u'a');
  } else if (style == u"R" || style == u"r") {
    text += RomanNumeral(number, style == u"R");
  }
  return text;
}

}  // namespace vl
