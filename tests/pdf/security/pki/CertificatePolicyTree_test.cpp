// The valid-policy tree and the name-constraint sets, case by case.
#include <gtest/gtest.h>

#include <openssl/x509.h>

#include "pdf/security/pki/CertificatePolicyTree.h"
#include "pdf/security/pki/NameConstraints.h"

namespace vl {
namespace {

// Builds small policy trees and name sets by hand and checks their state after each operation,
// with no certificates involved. Policies makes the lists that serve both as a certificate's
// policy extension and as the user's set, and AtDepth reads a tree back one level at a time. A
// tree is initialized first and then processed depth by depth, since the nodes of one depth hang
// from those of the depth above. The name tests put constraint bases into sets and ask whether
// names fall within them, alone and after intersections and unions.
const RawByteString P = "\x2B\x06\x01\x04\x01\x01";
const RawByteString Q = "\x2B\x06\x01\x04\x01\x02";
const RawByteString SD1 = "\x2B\x06\x01\x04\x01\x03";
const RawByteString SD2 = "\x2B\x06\x01\x04\x01\x04";

TPolicyList Policies(std::initializer_list<RawByteString> AOids, const UnicodeString& ANotice = {}) {
  TPolicyList list;
  for (const RawByteString& oid : AOids) {
    TCertPolicy policy;
    policy.ValidPolicy = oid;
    // A policy expects itself until a mapping says otherwise; this set is what the policies of the
    // next depth are matched against.
    policy.FExpectedPolicySet = {oid};
    if (!ANotice.empty()) policy.FQualifierSet.push_back({ANotice, {}});
    list.Add(std::move(policy));
  }
  return list;
}

// The valid policies of one depth, in walk order.
std::vector<RawByteString> AtDepth(const TPolicyTree& ATree, int ADepth) {
  // The root counts as depth 0 and a node is recorded before its children, so the result runs from
  // left to right. A tree without a root gives an empty list.
  std::vector<RawByteString> found;
  std::function<void(const TCertPolicyNode&, int)> walk = [&](const TCertPolicyNode& node, int depth) {
    if (depth == ADepth) found.push_back(node.FCertPolicy.ValidPolicy);
    for (size_t i = 0; i < node.GetChildCount(); ++i) walk(*node.GetChildNode(i), depth + 1);
  };
  if (ATree.GetRoot()) walk(*ATree.GetRoot(), 0);
  return found;
}

TEST(PolicyTree, ProcessingFollowsTheFirstMatchAndTheAnyPolicyFallback) {
  TPolicyTree tree;
  tree.Initialize();
  tree.ProcessPolicyExtension(Policies({P}), 1);  // only the anyPolicy root: the fallback
  EXPECT_EQ(AtDepth(tree, 1), std::vector<RawByteString>{P});
  tree.ProcessPolicyExtension(Policies({P, kAnyPolicy}), 2);
  tree.ProcessAnyPolicy(Policies({P, kAnyPolicy}), 2);
  EXPECT_EQ(AtDepth(tree, 2), std::vector<RawByteString>{P}) << "anyPolicy adds nothing beside the matched child";
  // The tree is now root, P, P. Pruning with 2 looks at depths 0 and 1, which both have a child.
  // Pruning with 3 also reaches the P at depth 2, which has none; once it goes its parent is
  // childless too, and so on up to the root.
  tree.DeleteEmptyChilds(2);
  EXPECT_FALSE(tree.GetIsEmpty()) << "childless nodes of the depth itself stay";
  tree.DeleteEmptyChilds(3);
  EXPECT_TRUE(tree.GetIsEmpty()) << "nodes shallower than the depth without children go, up to the root";
}

TEST(PolicyTree, MappingsAndTheirInhibition) {
  TPolicyTree tree;
  tree.Initialize();
  tree.ProcessPolicyExtension(Policies({P}), 1);
  // The mapped policies replace the expected set instead of joining it: {P} becomes {SD1, SD2},
  // and P is no longer expected at the next depth.
  tree.MapPolicies({{P, SD1}, {P, SD2}}, 1);
  EXPECT_EQ(tree.GetRoot()->GetChildNode(0)->FCertPolicy.FExpectedPolicySet, (std::vector<RawByteString>{SD1, SD2}));
  // Two parents expect SD1 after a mapping: only the first in walk order gets the child.
  TPolicyTree two;
  two.Initialize();
  two.ProcessPolicyExtension(Policies({P, Q}), 1);
  two.MapPolicies({{P, SD1}, {Q, SD1}}, 1);
  two.ProcessPolicyExtension(Policies({SD1}), 2);
  EXPECT_EQ(AtDepth(two, 2), std::vector<RawByteString>{SD1});
  EXPECT_EQ(two.GetRoot()->GetChildNode(0)->GetChildCount(), 1u);
  // No node P at the depth but an anyPolicy node: a new node P under its parent.
  TPolicyTree any;
  any.Initialize();
  any.ProcessAnyPolicy(Policies({kAnyPolicy}), 1);
  // P has no node of its own here, yet the anyPolicy node stands for it. The new node is added
  // behind that one, which stays.
  any.MapPolicies({{P, SD1}}, 1);
  EXPECT_EQ(AtDepth(any, 1), (std::vector<RawByteString>{kAnyPolicy, P}));
  TPolicyTree inhibited;
  inhibited.Initialize();
  inhibited.ProcessPolicyExtension(Policies({P}), 1);
  // With mapping inhibited the node P is deleted instead of mapped. It was the root's only child,
  // so the whole tree goes.
  inhibited.InhibitMapping({{P, SD1}}, 1);
  EXPECT_TRUE(inhibited.GetIsEmpty());
}

TEST(PolicyTree, IntersectionAndUserNotices) {
  TPolicyTree tree;
  tree.Initialize();
  tree.ProcessPolicyExtension(Policies({P}, u"Nur für Tests"), 1);
  tree.Intersect(Policies({kAnyPolicy, Q}), 1);
  EXPECT_EQ(AtDepth(tree, 1), std::vector<RawByteString>{P}) << "a user set with anyPolicy changes nothing";
  // P is not in the user's set and is removed, which leaves the root without children and the tree
  // empty.
  tree.Intersect(Policies({Q}), 1);
  EXPECT_TRUE(tree.GetIsEmpty());

  TPolicyTree any;
  any.Initialize();
  any.ProcessAnyPolicy(Policies({kAnyPolicy}, u"x"), 1);
  any.Intersect(Policies({Q}), 1);
  EXPECT_EQ(AtDepth(any, 1), std::vector<RawByteString>{Q}) << "the anyPolicy leaf becomes the user's policy";
  EXPECT_TRUE(any.GetRoot()->GetChildNode(0)->FCertPolicy.FQualifierSet.empty());

  TPolicyTree notices;
  notices.Initialize();
  notices.ProcessPolicyExtension(Policies({P}, u"Hinweis"), 1);
  // The two notices differ only in case, so the text comes back once, in the spelling of the
  // shallower node.
  notices.ProcessPolicyExtension(Policies({P}, u"HINWEIS"), 2);
  EXPECT_EQ(notices.GetUserNotice(), u"Hinweis");
}

TDistinguishedName Dn(std::initializer_list<std::pair<const char*, int>> AElements) {
  TDistinguishedName name;
  // The attribute type is the same for each element, so the names built here vary only in value
  // and string tag.
  for (const auto& [value, tag] : AElements) name.push_back({"\x55\x04\x0A", value, tag});
  return name;
}

TEST(NameConstraintSets, DnsAndEmailForms) {
  using F = TTextNameSet::TForm;
  struct TCase {
    F form;
    const char* base;
    const char* name;
    bool within;
  };
  // A base without a leading dot covers the host itself and, for DNS, the hosts below it, but only
  // at a label border: "badexample.com" ends in "example.com" and is still outside. With a leading
  // dot just the hosts below count. For mail addresses a base without a dot means exactly that
  // host.
  const TCase cases[] = {
      {F::nfDns, "example.com", "example.com", true},      {F::nfDns, "example.com", "host.example.com", true},
      {F::nfDns, "example.com", "badexample.com", false},  {F::nfDns, "example.com", "example.org", false},
      {F::nfDns, ".example.com", "host.example.com", true}, {F::nfDns, ".example.com", "example.com", false},
      {F::nfDns, "example.com", "HOST.EXAMPLE.COM", false}, {F::nfRfc822, "example.com", "a@example.com", true},
      {F::nfRfc822, "example.com", "a@sub.example.com", false}, {F::nfRfc822, ".example.com", "a@sub.example.com", true},
      {F::nfRfc822, "a@example.com", "a@example.com", false}, {F::nfRfc822, "example.com", "a@EXAMPLE.COM", false},
  };
  for (const TCase& c : cases) {
    TTextNameSet set(c.form);
    set.Add(c.base);
    EXPECT_EQ(set.Contains(c.name), c.within) << c.base << " / " << c.name;
  }
  TTextNameSet permitted(F::nfDns), first(F::nfDns), second(F::nfDns), third(F::nfDns);
  first.Add("a.example");
  second.Add("b.example");
  third.Add("example");
  // No name lies under both a.example and b.example, so nothing is permitted after the second
  // step. That state must stay distinct from a set that was never constrained, which includes
  // every name; otherwise the third step would let in all of "example".
  permitted.Intersect(first);
  permitted.Intersect(second);
  EXPECT_FALSE(permitted.Includes("h.a.example"));
  permitted.Intersect(third);
  EXPECT_FALSE(permitted.Includes("h.b.example")) << "a third CA cannot widen the set again";
  TTextNameSet excluded(F::nfDns);
  excluded.Union(first);
  excluded.Union(second);
  // Excludes tells whether a name lies outside the set, so false means that the name is covered.
  // After the union both bases are in force.
  EXPECT_FALSE(excluded.Excludes("h.a.example"));
  EXPECT_FALSE(excluded.Excludes("h.b.example"));
}

TEST(NameConstraintSets, DirectoryNames) {
  TDirectoryNameSet set;
  TDistinguishedName base = {{"\x55\x04\x06", "DE", V_ASN1_PRINTABLESTRING}, {"\x55\x04\x0A", "Vellicor Test", V_ASN1_PRINTABLESTRING}};
  set.Add(base);
  // The base must match the leading elements of the name one by one; further elements such as
  // "alice" may follow. A name that lacks the base's first element, as in the check further down,
  // is therefore not within it.
  TDistinguishedName subject = {{"\x55\x04\x06", "de", V_ASN1_PRINTABLESTRING},
                                {"\x55\x04\x0A", "VellicorTEST", V_ASN1_PRINTABLESTRING},
                                {"\x55\x04\x03", "alice", V_ASN1_UTF8STRING}};
  EXPECT_TRUE(set.Contains(subject)) << "spaces and ASCII case do not count";
  subject[1].Tag = V_ASN1_UTF8STRING;
  EXPECT_FALSE(set.Contains(subject)) << "a UTF8String is not a PrintableString";
  EXPECT_TRUE(set.Excludes({}));
  EXPECT_FALSE(set.Contains(Dn({{"Vellicor Test", V_ASN1_PRINTABLESTRING}})));
  // Without any constraint added, every directory name is included.
  TDirectoryNameSet none;
  EXPECT_TRUE(none.Includes(subject));
}

}  // namespace
}  // namespace vl
