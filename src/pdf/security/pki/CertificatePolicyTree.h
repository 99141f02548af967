#pragma once
// The valid-policy tree of RFC 5280 path validation, with policies and their qualifiers. Policy
// identifiers are the DER content bytes of their OIDs; anyPolicy is 55 1D 20 00.
#include <memory>
#include <utility>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

inline const RawByteString kAnyPolicy("\x55\x1D\x20\x00", 4);

struct TPolicyQualifier {
  UnicodeString UserNotice;
  UnicodeString CPS_Uri;
};

struct TCertPolicy {
  std::vector<RawByteString> FExpectedPolicySet;
  std::vector<TPolicyQualifier> FQualifierSet;
  RawByteString ValidPolicy;
  bool Critical = false;
};

class TCertPolicyNode {
 public:
  explicit TCertPolicyNode(TCertPolicy APolicy) : FCertPolicy(std::move(APolicy)) {}
  TCertPolicyNode* AddChildNode(std::unique_ptr<TCertPolicyNode> ANode) {
    FChildNodes.push_back(std::move(ANode));
    return FChildNodes.back().get();
  }
  void DeleteChild(size_t index) { FChildNodes.erase(FChildNodes.begin() + static_cast<std::ptrdiff_t>(index)); }
  bool ChildContainsPolicy(const RawByteString& AOID) const;
  size_t GetChildCount() const { return FChildNodes.size(); }
  TCertPolicyNode* GetChildNode(size_t index) const { return FChildNodes.at(index).get(); }

  TCertPolicy FCertPolicy;

 private:
  std::vector<std::unique_ptr<TCertPolicyNode>> FChildNodes;
};

class TPolicyList {
 public:
  void Add(TCertPolicy APolicy) { FList.push_back(std::move(APolicy)); }
  void Add(const RawByteString& AOID);
  void Clear() { FList.clear(); }
  bool ContainsPolicy(const RawByteString& AOID) const;
  bool GetContainsAnyPolicy() const { return ContainsPolicy(kAnyPolicy); }
  size_t GetCount() const { return FList.size(); }
  const TCertPolicy& GetItem(size_t index) const { return FList.at(index); }

 private:
  std::vector<TCertPolicy> FList;
};

// Issuer-domain and subject-domain policy of one mapping.
using TPolicyMappings = std::vector<std::pair<RawByteString, RawByteString>>;

// No root is the NULL tree; a node made for certificate i of the path has depth i.
class TPolicyTree {
 public:
  void Clear() { FRoot.reset(); }
  bool GetIsEmpty() const { return !FRoot; }
  void Initialize();
  void ProcessPolicyExtension(const TPolicyList& APolicies, int Depth);
  void ProcessAnyPolicy(const TPolicyList& APolicies, int Depth);
  void DeleteEmptyChilds(int Depth);
  void SetCriticalIndicator(bool CriticalIndicator, int Depth);
  void MapPolicies(const TPolicyMappings& AMappings, int Depth);
  void InhibitMapping(const TPolicyMappings& AMappings, int Depth);
  void Intersect(const TPolicyList& UserInitialPolicies, int Depth);
  // Every distinct user notice (ignoring case), one per line, trimmed.
  UnicodeString GetUserNotice() const;
  const TCertPolicyNode* GetRoot() const { return FRoot.get(); }

 private:
  std::unique_ptr<TCertPolicyNode> FRoot;
};

}  // namespace vl
