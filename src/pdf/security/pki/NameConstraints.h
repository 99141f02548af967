#pragma once
// The permitted and excluded subtrees of RFC 5280 path validation for directory names, e-mail
// addresses and DNS names; other name forms are not supported.
#include <vector>

#include <openssl/types.h>

#include "platform/KV_Strings.h"

namespace vl {

struct TDnElement {
  RawByteString Oid;  // DER content bytes
  RawByteString Value;
  int Tag = 0;  // the value's ASN.1 string tag
};
using TDistinguishedName = std::vector<TDnElement>;

TDistinguishedName DistinguishedName(const X509_NAME* AName);
// Same OID, same tag, and values equal without spaces and ignoring ASCII case.
bool DnElementsEqual(const TDnElement& ALeft, const TDnElement& ARight);

class TDirectoryNameSet {
 public:
  void Add(TDistinguishedName ABase) {
    FNameSet.push_back(std::move(ABase));
    FInitialized = true;
  }
  void Clear() {
    FNameSet.clear();
    FInitialized = false;
  }
  size_t GetCount() const { return FNameSet.size(); }
  bool Includes(const TDistinguishedName& AName) const { return !FInitialized || Contains(AName); }
  bool Excludes(const TDistinguishedName& AName) const { return AName.empty() || !Contains(AName); }
  bool Contains(const TDistinguishedName& AName) const;
  void Intersect(const TDirectoryNameSet& AOther);
  void Union(const TDirectoryNameSet& AOther);

 private:
  std::vector<TDistinguishedName> FNameSet;
  bool FInitialized = false;
};

// E-mail (RFC 822) or DNS constraints; the two differ only in what lies within a base.
class TTextNameSet {
 public:
  enum class TForm { nfRfc822, nfDns };
  explicit TTextNameSet(TForm AForm) : FForm(AForm) {}
  void Add(const RawByteString& ABase) {
    FNameSet.push_back(ABase);
    FInitialized = true;
  }
  void Clear() {
    FNameSet.clear();
    FInitialized = false;
  }
  size_t GetCount() const { return FNameSet.size(); }
  bool Includes(const RawByteString& AName) const { return !FInitialized || Contains(AName); }
  bool Excludes(const RawByteString& AName) const { return !Contains(AName); }
  bool Contains(const RawByteString& AName) const;
  void Intersect(const TTextNameSet& AOther);
  void Union(const TTextNameSet& AOther);

 private:
  TForm FForm;
  std::vector<RawByteString> FNameSet;
  bool FInitialized = false;
};

class TNameConstraints {
 public:
  void InitPermittedSubtrees();
  void InitExcludedSubtrees();
  // False when the extension holds a subtree of another form.
  bool ProcessNameConstraint(const NAME_CONSTRAINTS* ANameConstraints);
  bool CertContainsPermittedSubtree(X509* ACertificate) const;
  bool CertContainsExcludedSubtree(X509* ACertificate) const;
  // The first emailAddress attribute of the subject, or empty.
  static RawByteString GetEmailAddress(X509* ACertificate);

 private:
  TDirectoryNameSet FPermittedDirectoryNames, FExcludedDirectoryNames;
  TTextNameSet FPermittedRfc822Names{TTextNameSet::TForm::nfRfc822}, FExcludedRfc822Names{TTextNameSet::TForm::nfRfc822};
  TTextNameSet FPermittedDnsNames{TTextNameSet::TForm::nfDns}, FExcludedDnsNames{TTextNameSet::TForm::nfDns};
};

}  // namespace vl
