#include "pdf/security/pki/CertificatePolicyTree.h"

#include <algorithm>
#include <functional>

#include "platform/KV_Strings.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

struct TPlacedNode {
  TCertPolicyNode* Node;
  TCertPolicyNode* Parent;
};

void CollectAtDepth(TCertPolicyNode& ANode, TCertPolicyNode* AParent, int ADepth, int AWanted,
                    std::vector<TPlacedNode>& AFound) {
  if (ADepth == AWanted) {
    AFound.push_back({&ANode, AParent});
    return;
  }
  for (size_t i = 0; i < ANode.GetChildCount(); ++i) CollectAtDepth(*ANode.GetChildNode(i), &ANode, ADepth + 1, AWanted, AFound);
}

// The nodes of one depth in depth-first order, each with its parent; taken before any change.
std::vector<TPlacedNode> NodesAtDepth(TCertPolicyNode* ARoot, int ADepth) {
  std::vector<TPlacedNode> found;
  if (ARoot && ADepth >= 0) CollectAtDepth(*ARoot, nullptr, 0, ADepth, found);
  return found;
}

void CollectAll(TCertPolicyNode& ANode, std::vector<TCertPolicyNode*>& AFound) {
  AFound.push_back(&ANode);
  for (size_t i = 0; i < ANode.GetChildCount(); ++i) CollectAll(*ANode.GetChildNode(i), AFound);
}

std::vector<TCertPolicyNode*> AllNodes(TCertPolicyNode* ARoot) {
  std::vector<TCertPolicyNode*> found;
  if (ARoot) CollectAll(*ARoot, found);
  return found;
}

bool InSet(const std::vector<RawByteString>& ASet, const RawByteString& AOID) {
  return std::find(ASet.begin(), ASet.end(), AOID) != ASet.end();
}

TCertPolicy SinglePolicy(const RawByteString& AOID, std::vector<TPolicyQualifier> AQualifiers, bool ACritical) {
  TCertPolicy policy;
  policy.ValidPolicy = AOID;
  policy.FExpectedPolicySet = {AOID};
  policy.FQualifierSet = std::move(AQualifiers);
  policy.Critical = ACritical;
  return policy;
}

// Post-order: nodes shallower than ADepth that are left without children go.
bool PruneEmpty(TCertPolicyNode& ANode, int ANodeDepth, int ADepth) {
  if (ANodeDepth >= ADepth) return false;
  for (size_t i = ANode.GetChildCount(); i-- > 0;)
    if (PruneEmpty(*ANode.GetChildNode(i), ANodeDepth + 1, ADepth)) ANode.DeleteChild(i);
  return ANode.GetChildCount() == 0;
}

void DeleteChildrenWith(TCertPolicyNode& AParent, const std::function<bool(const TCertPolicyNode&)>& AWhich) {
  for (size_t i = AParent.GetChildCount(); i-- > 0;)
    if (AWhich(*AParent.GetChildNode(i))) AParent.DeleteChild(i);
}

}  // namespace

bool TCertPolicyNode::ChildContainsPolicy(const RawByteString& AOID) const {
  return std::any_of(FChildNodes.begin(), FChildNodes.end(),
                     [&](const auto& child) { return child->FCertPolicy.ValidPolicy == AOID; });
}

void TPolicyList::Add(const RawByteString& AOID) {
  TCertPolicy policy;
  policy.ValidPolicy = AOID;
  FList.push_back(std::move(policy));
}

bool TPolicyList::ContainsPolicy(const RawByteString& AOID) const {
  return std::any_of(FList.begin(), FList.end(), [&](const TCertPolicy& p) { return p.ValidPolicy == AOID; });
}

void TPolicyTree::Initialize() { FRoot = std::make_unique<TCertPolicyNode>(SinglePolicy(kAnyPolicy, {}, false)); }

// Each policy gets one node, under the first parent in walk order that expects it.
void TPolicyTree::ProcessPolicyExtension(const TPolicyList& APolicies, int Depth) {
  if (!FRoot) return;
  for (size_t p = 0; p < APolicies.GetCount(); ++p) {
    const TCertPolicy& policy = APolicies.GetItem(p);
    if (policy.ValidPolicy == kAnyPolicy) continue;
    const std::vector<TPlacedNode> parents = NodesAtDepth(FRoot.get(), Depth - 1);
    const auto match = std::find_if(parents.begin(), parents.end(), [&](const TPlacedNode& placed) {
      return InSet(placed.Node->FCertPolicy.FExpectedPolicySet, policy.ValidPolicy);
    });
    if (match != parents.end()) {
      match->Node->AddChildNode(std::make_unique<TCertPolicyNode>(policy));
      continue;
    }
    for (const TPlacedNode& placed : parents)
      if (placed.Node->FCertPolicy.ValidPolicy == kAnyPolicy)
        placed.Node->AddChildNode(std::make_unique<TCertPolicyNode>(policy));
  }
}

void TPolicyTree::ProcessAnyPolicy(const TPolicyList& APolicies, int Depth) {
  if (!FRoot) return;
  const TCertPolicy* any = nullptr;
  for (size_t p = 0; p < APolicies.GetCount() && !any; ++p)
    if (APolicies.GetItem(p).ValidPolicy == kAnyPolicy) any = &APolicies.GetItem(p);
  if (!any) return;
  for (const TPlacedNode& placed : NodesAtDepth(FRoot.get(), Depth - 1))
    for (const RawByteString& expected : std::vector<RawByteString>(placed.Node->FCertPolicy.FExpectedPolicySet))
      if (!placed.Node->ChildContainsPolicy(expected))
        placed.Node->AddChildNode(std::make_unique<TCertPolicyNode>(SinglePolicy(expected, any->FQualifierSet, false)));
}

void TPolicyTree::DeleteEmptyChilds(int Depth) {
  if (FRoot && PruneEmpty(*FRoot, 0, Depth)) FRoot.reset();
}

void TPolicyTree::SetCriticalIndicator(bool CriticalIndicator, int Depth) {
  for (const TPlacedNode& placed : NodesAtDepth(FRoot.get(), Depth)) placed.Node->FCertPolicy.Critical = CriticalIndicator;
}

void TPolicyTree::MapPolicies(const TPolicyMappings& AMappings, int Depth) {
  if (!FRoot) return;
  for (const auto& [issuer_domain, subject_domain] : AMappings)
    for (const TPlacedNode& placed : NodesAtDepth(FRoot.get(), Depth))
      if (placed.Node->FCertPolicy.ValidPolicy == issuer_domain) placed.Node->FCertPolicy.FExpectedPolicySet.clear();
  for (const auto& mapping : AMappings) {
    const RawByteString& issuer_domain = mapping.first;
    const RawByteString& subject_domain = mapping.second;
    const std::vector<TPlacedNode> nodes = NodesAtDepth(FRoot.get(), Depth);
    const auto same = std::find_if(nodes.begin(), nodes.end(), [&](const TPlacedNode& placed) {
      return placed.Node->FCertPolicy.ValidPolicy == issuer_domain;
    });
    if (same != nodes.end()) {
      same->Node->FCertPolicy.FExpectedPolicySet.push_back(subject_domain);
      continue;
    }
    const auto any = std::find_if(nodes.begin(), nodes.end(), [](const TPlacedNode& placed) {
      return placed.Node->FCertPolicy.ValidPolicy == kAnyPolicy;
    });
    if (any == nodes.end() || !any->Parent || any->Parent->FCertPolicy.ValidPolicy != kAnyPolicy) continue;
    TCertPolicy mapped = SinglePolicy(issuer_domain, any->Node->FCertPolicy.FQualifierSet, any->Node->FCertPolicy.Critical);
    mapped.FExpectedPolicySet = {subject_domain};
    any->Parent->AddChildNode(std::make_unique<TCertPolicyNode>(std::move(mapped)));
  }
}

void TPolicyTree::InhibitMapping(const TPolicyMappings& AMappings, int Depth) {
  if (!FRoot) return;
  for (const auto& mapping : AMappings)
    for (const TPlacedNode& placed : NodesAtDepth(FRoot.get(), Depth - 1))
      DeleteChildrenWith(*placed.Node,
                         [&](const TCertPolicyNode& child) { return child.FCertPolicy.ValidPolicy == mapping.first; });
  DeleteEmptyChilds(Depth);
}

void TPolicyTree::Intersect(const TPolicyList& UserInitialPolicies, int Depth) {
  if (!FRoot || UserInitialPolicies.GetContainsAnyPolicy()) return;
  std::vector<RawByteString> valid;
  std::function<void(TCertPolicyNode&)> collect = [&](TCertPolicyNode& node) {
    for (size_t i = 0; i < node.GetChildCount(); ++i) {
      const RawByteString& oid = node.GetChildNode(i)->FCertPolicy.ValidPolicy;
      if (!InSet(valid, oid) && (UserInitialPolicies.ContainsPolicy(oid) || oid == kAnyPolicy)) valid.push_back(oid);
    }
    for (size_t i = 0; i < node.GetChildCount(); ++i)
      if (node.GetChildNode(i)->FCertPolicy.ValidPolicy == kAnyPolicy) collect(*node.GetChildNode(i));
  };
  collect(*FRoot);
  // Pruned while walking, so that no freed node is visited.
  std::function<void(TCertPolicyNode&)> prune = [&](TCertPolicyNode& node) {
    if (node.FCertPolicy.ValidPolicy == kAnyPolicy)
      DeleteChildrenWith(node, [&](const TCertPolicyNode& child) {
        const RawByteString& oid = child.FCertPolicy.ValidPolicy;
        return !InSet(valid, oid) && oid != kAnyPolicy;
      });
    for (size_t i = 0; i < node.GetChildCount(); ++i) prune(*node.GetChildNode(i));
  };
  prune(*FRoot);
  TCertPolicyNode* any_parent = nullptr;
  for (const TPlacedNode& placed : NodesAtDepth(FRoot.get(), Depth))
    if (placed.Node->FCertPolicy.ValidPolicy == kAnyPolicy) {
      any_parent = placed.Parent;
      break;
    }
  if (any_parent) {
    for (size_t i = 0; i < UserInitialPolicies.GetCount(); ++i) {
      const RawByteString& oid = UserInitialPolicies.GetItem(i).ValidPolicy;
      if (!InSet(valid, oid)) any_parent->AddChildNode(std::make_unique<TCertPolicyNode>(SinglePolicy(oid, {}, false)));
    }
    for (size_t i = 0; i < any_parent->GetChildCount(); ++i)
      if (any_parent->GetChildNode(i)->FCertPolicy.ValidPolicy == kAnyPolicy) {
        any_parent->DeleteChild(i);
        break;
      }
  }
  DeleteEmptyChilds(Depth);
}

UnicodeString TPolicyTree::GetUserNotice() const {
  if (!FRoot) return {};
  std::vector<UnicodeString> notices;
  for (const TCertPolicyNode* node : AllNodes(FRoot.get()))
    for (const TPolicyQualifier& qualifier : node->FCertPolicy.FQualifierSet)
      if (std::none_of(notices.begin(), notices.end(), [&](const UnicodeString& n) { return SameText(n, qualifier.UserNotice); }))
        notices.push_back(qualifier.UserNotice);
  UnicodeString text;
  for (const UnicodeString& notice : notices) text += notice + u"\r\n";
  return Trim(text);
}

}  // namespace vl
