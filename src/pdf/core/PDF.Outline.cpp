#include "pdf/core/PDF.Outline.h"

#include <cmath>
#include <vector>

namespace vl {

namespace {

bool StartsWithByteOrderMark(const RawByteString& bytes) {
  const auto b0 = static_cast<uint8_t>(bytes[0]), b1 = static_cast<uint8_t>(bytes[1]);
  return (b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE);
}

// A colour component 0..1 as a byte; values outside the range are clamped.
uint32_t ComponentByte(TPdfArray& components, int32_t index) {
  double value = 0;
  if (index >= components.GetCount() || !components.GetDoubleValue(index, value)) return 0;
  const double scaled = std::nearbyint(value * 255);
  if (!(scaled > 0)) return 0;
  return scaled >= 255 ? 255 : static_cast<uint32_t>(scaled);
}

}  // namespace

TPdfOutlineNode::TPdfOutlineNode(TPdfBaseObject* object, TPdfOutlineNode* parent)
    : FDictionary(AsDictionary(Resolved(object))),
      FParentNode(parent),
      FLoaded(parent ? parent->FLoaded : std::make_shared<TLoadedItems>()),
      FDepth(parent ? parent->FDepth + 1 : 0) {
  if (FDictionary) FRegistered = FLoaded->insert(FDictionary).second;
}

TPdfOutlineNode::TPdfOutlineNode(TPdfDictionary* dictionary, TPdfOutlineNode* parent,
                                 std::shared_ptr<TLoadedItems> loaded, int32_t depth)
    : FDictionary(dictionary), FParentNode(parent), FLoaded(std::move(loaded)), FDepth(depth) {
  FRegistered = FLoaded->insert(FDictionary).second;
}

TPdfOutlineNode::~TPdfOutlineNode() {
  ReleaseLinks();
  if (FRegistered) FLoaded->erase(FDictionary);
}

// Without recursion, so that a long sibling chain or a deep tree is freed safely.
void TPdfOutlineNode::ReleaseLinks() {
  std::vector<std::unique_ptr<TPdfOutlineNode>> pending;
  if (FNextNode) pending.push_back(std::move(FNextNode));
  if (FFirstNode) pending.push_back(std::move(FFirstNode));
  while (!pending.empty()) {
    std::unique_ptr<TPdfOutlineNode> node = std::move(pending.back());
    pending.pop_back();
    if (node->FNextNode) pending.push_back(std::move(node->FNextNode));
    if (node->FFirstNode) pending.push_back(std::move(node->FFirstNode));
  }
}

std::unique_ptr<TPdfOutlineNode> TPdfOutlineNode::LinkedNode(const char16_t* key, TPdfOutlineNode* parent,
                                                             int32_t depth) {
  TPdfDictionary* item = AsDictionary(FDictionary->LookupReadable(key));
  if (!item || depth > MaxOutlineDepth || FLoaded->count(item) != 0) return nullptr;
  return std::unique_ptr<TPdfOutlineNode>(new TPdfOutlineNode(item, parent, FLoaded, depth));
}

void TPdfOutlineNode::Initialize() {
  FInitialized = true;
  ReleaseLinks();
  if (!FDictionary) return;
  FNextNode = LinkedNode(u"Next", FParentNode, FDepth);
  FFirstNode = LinkedNode(u"First", this, FDepth + 1);
}

void TPdfOutlineNode::Clear() {
  ReleaseLinks();
  FInitialized = false;
}

TPdfOutlineNode* TPdfOutlineNode::GetNextNode() {
  if (!FInitialized) Initialize();
  return FNextNode.get();
}

TPdfOutlineNode* TPdfOutlineNode::GetFirstNode() {
  if (!FInitialized) Initialize();
  return FFirstNode.get();
}

UnicodeString TPdfOutlineNode::GetTitle() {
  if (!FDictionary) return {};
  try {
    RawByteString bytes;
    if (!FDictionary->LookupByteString(u"Title", bytes)) return {};
    UnicodeString title;
    if (bytes.size() > 2 && StartsWithByteOrderMark(bytes)) {
      FDictionary->LookupUnicodeString(u"Title", title);
      return title;
    }
    title.reserve(bytes.size());
    for (char byte : bytes) title += PdfDocEncodingToUnicode(static_cast<uint8_t>(byte));
    return title;
  } catch (const std::exception&) {
    return {};
  }
}

void TPdfOutlineNode::SetTitle(const UnicodeString& value) {
  if (!FDictionary) return;
  FDictionary->AddUnicodeString(u"Title", value);
  FDictionary->SetModified(true);
}

UnicodeString TPdfOutlineNode::GetDestination() {
  TPdfBaseObject* destination = FDictionary ? FDictionary->LookupReadable(u"Dest") : nullptr;
  if (!destination) return {};
  switch (destination->GetObjectType()) {
    case TPdfObjectType::otString:
      return static_cast<TPdfString*>(destination)->GetText();
    case TPdfObjectType::otName:
      return static_cast<TPdfName*>(destination)->GetName();
    case TPdfObjectType::otArray:
      return destination->GetAsString();
    default:
      return {};
  }
}

TColor TPdfOutlineNode::GetColor() {
  TPdfArray* components = FDictionary ? FDictionary->LookupArray(u"C") : nullptr;
  if (!components) return 0;
  return ComponentByte(*components, 0) | ComponentByte(*components, 1) << 8 | ComponentByte(*components, 2) << 16;
}

void TPdfOutlineNode::SetColor(TColor value) {
  if (!FDictionary) return;
  auto components = std::make_unique<TPdfArray>();
  for (int shift = 0; shift <= 16; shift += 8)
    components->AddNumber(static_cast<float>(((value >> shift) & 0xFF) / 255.0));
  FDictionary->Add(u"C", std::move(components));
}

TFontStyles TPdfOutlineNode::GetFontStyles() {
  TFontStyles styles;
  int32_t flags = 0;
  if (!FDictionary || !FDictionary->LookupInteger(u"F", flags)) return styles;
  if (flags & 1) styles.Include(TFontStyle::fsItalic);
  if (flags & 2) styles.Include(TFontStyle::fsBold);
  return styles;
}

void TPdfOutlineNode::SetFontStyles(const TFontStyles& value) {
  if (!FDictionary) return;
  FDictionary->AddInteger(u"F", (value.Contains(TFontStyle::fsItalic) ? 1 : 0) +
                                    (value.Contains(TFontStyle::fsBold) ? 2 : 0));
}

int32_t TPdfOutlineNode::GetCount() { return FDictionary ? FDictionary->LookupIntegerDef(u"Count", 0) : 0; }

// --- TPdfOutlineTree ---

TPdfOutlineTree::TPdfOutlineTree() = default;

TPdfOutlineTree::~TPdfOutlineTree() = default;

void TPdfOutlineTree::Initialize(TPdfBaseObject* root_object) {
  Clear();
  if (TPdfDictionary* root = AsDictionary(Resolved(root_object))) FRootNode = std::make_unique<TPdfOutlineNode>(root, nullptr);
}

void TPdfOutlineTree::Clear() { FRootNode.reset(); }

bool TPdfOutlineTree::HasNodes() { return FRootNode && FRootNode->GetCount() > 0; }

}  // namespace vl
