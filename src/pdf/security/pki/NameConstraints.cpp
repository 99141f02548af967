/*
 * Works out whether the names in a certificate fall inside the permitted and outside the excluded
 * subtrees gathered along a certification path. Each name constraints extension is first sorted
 * into temporary sets by name form; the permitted bases then narrow the stored sets by
 * intersection, while the excluded ones widen theirs by union. The two certificate checks read
 * those stored sets, so the Init methods must run before a new path and ProcessNameConstraint once
 * per constraining certificate, in path order.
 */
#include "pdf/security/pki/NameConstraints.h"

#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// Copies by length rather than up to a terminator, so embedded zero bytes survive and the result
// does not depend on the libcrypto object's lifetime.
RawByteString StringBytes(const ASN1_STRING* AValue) {
  return RawByteString(reinterpret_cast<const char*>(ASN1_STRING_get0_data(AValue)),
                       static_cast<size_t>(ASN1_STRING_length(AValue)));
}

// Text in a form fit for comparison: all spaces go, so "Foo Bar" and "FooBar" come out alike.
// Anything but UTF-8 is taken one byte per character, which is enough because DnElementsEqual
// compares the tags first and both sides are then built the same way.
UnicodeString ComparableText(const TDnElement& AElement) {
  UnicodeString text;
  if (AElement.Tag == V_ASN1_UTF8STRING) {
    text = UTF8ToString(AElement.Value);
  } else {
    for (unsigned char byte : AElement.Value) text += static_cast<char16_t>(byte);
  }
  std::erase(text, u' ');
  return text;
}

// Compares only the leading elements both names have, so the relation is symmetric: {C=DE} and
// {C=DE, O=X} are related whichever comes first. Callers that care which name is the base must
// compare the lengths themselves.
bool DnRelated(const TDistinguishedName& ALeft, const TDistinguishedName& ARight) {
  const size_t common = std::min(ALeft.size(), ARight.size());
  for (size_t k = 0; k < common; ++k)
    if (!DnElementsEqual(ALeft[k], ARight[k])) return false;
  return true;
}

bool EndsWith(const RawByteString& AText, const RawByteString& ASuffix) {
  return AText.size() >= ASuffix.size() && AText.compare(AText.size() - ASuffix.size(), ASuffix.size(), ASuffix) == 0;
}

struct TTextRelation {
  bool Related;
  bool FirstMoreSpecific;
};

// The longer text counts as the more specific. "a.example.com" against "example.com" gives {true,
// true}; with the arguments swapped it gives {true, false}.
TTextRelation TextRelation(const RawByteString& A, const RawByteString& B) {
  if (B.size() < A.size()) return {EndsWith(A, B), true};
  return {EndsWith(B, A), false};
}

bool Rfc822Within(const RawByteString& AName, const RawByteString& ABase) {
  if (ABase.size() >= AName.size() || !EndsWith(AName, ABase)) return false;
  return ABase.front() == '.' || AName[AName.size() - ABase.size() - 1] == '@';
}

bool DnsWithin(const RawByteString& AName, const RawByteString& ABase) {
  if (ABase.empty() || ABase.front() == '.') return EndsWith(AName, ABase);
  if (AName == ABase) return true;
  return AName.size() > ABase.size() && EndsWith(AName, ABase) && AName[AName.size() - ABase.size() - 1] == '.';
}

struct TGeneralNamesFree {
  void operator()(GENERAL_NAMES* names) const { GENERAL_NAMES_free(names); }
};

// Sorts the bases of one subtree list into the three forms; false for another form.
bool CollectSubtrees(STACK_OF(GENERAL_SUBTREE) * ASubtrees, TDirectoryNameSet& ADirectory, TTextNameSet& ARfc822,
                     TTextNameSet& ADns) {
  // An absent list is a null stack, for which libcrypto reports -1 elements, so the loop does not
  // run and the result is true.
  for (int i = 0; i < sk_GENERAL_SUBTREE_num(ASubtrees); ++i) {
    const GENERAL_NAME* base = sk_GENERAL_SUBTREE_value(ASubtrees, i)->base;
    switch (base->type) {
      case GEN_DIRNAME: ADirectory.Add(DistinguishedName(base->d.directoryName)); break;
      case GEN_EMAIL: ARfc822.Add(StringBytes(base->d.rfc822Name)); break;
      case GEN_DNS: ADns.Add(StringBytes(base->d.dNSName)); break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

// Lists the attributes in encoded order, which the prefix comparison in DnRelated relies on. A
// null name gives an empty list.
TDistinguishedName DistinguishedName(const X509_NAME* AName) {
  TDistinguishedName name;
  for (int i = 0; AName && i < X509_NAME_entry_count(AName); ++i) {
    const X509_NAME_ENTRY* entry = X509_NAME_get_entry(AName, i);
    const ASN1_OBJECT* oid = X509_NAME_ENTRY_get_object(entry);
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(entry);
    name.push_back({RawByteString(reinterpret_cast<const char*>(OBJ_get0_data(oid)), OBJ_length(oid)), StringBytes(value),
                    ASN1_STRING_type(value)});
  }
  return name;
}

bool DnElementsEqual(const TDnElement& ALeft, const TDnElement& ARight) {
  return ALeft.Oid == ARight.Oid && ALeft.Tag == ARight.Tag && SameText(ComparableText(ALeft), ComparableText(ARight));
}

bool TDirectoryNameSet::Contains(const TDistinguishedName& AName) const {
  for (const TDistinguishedName& base : FNameSet) {
    // DnRelated would also accept a base longer than the name, so {C=DE, O=X} would wrongly
    // contain {C=DE} without this length test.
    if (base.size() > AName.size() || base.empty()) continue;
    if (DnRelated(base, AName)) return true;
  }
  return false;
}

// An uninitialised set means "no constraint yet" and simply takes the other's bases. After that an
// empty result is meaningful: FInitialized stays true, so Includes then refuses every name. Of
// each related pair the longer, narrower name is kept.
void TDirectoryNameSet::Intersect(const TDirectoryNameSet& AOther) {
  if (!FInitialized) {
    *this = AOther;
    FInitialized = true;
    return;
  }
  std::vector<TDistinguishedName> result;
  for (const TDistinguishedName& a : FNameSet)
    for (const TDistinguishedName& b : AOther.FNameSet)
      if (DnRelated(a, b)) result.push_back(b.size() > a.size() ? b : a);
  FNameSet = std::move(result);
}

void TDirectoryNameSet::Union(const TDirectoryNameSet& AOther) {
  // With no base here the pair loop would produce nothing and lose the other set's bases.
  if (FNameSet.empty()) {
    FNameSet = AOther.FNameSet;
    return;
  }
  // Related pairs leave the shorter, wider base, unrelated ones leave both. Bases can repeat: {A,
  // B} with {C}, all unrelated, becomes A, C, B, C, which does not alter what Contains answers.
  std::vector<TDistinguishedName> result;
  for (const TDistinguishedName& a : FNameSet)
    for (const TDistinguishedName& b : AOther.FNameSet) {
      if (DnRelated(a, b)) {
        result.push_back(b.size() < a.size() ? b : a);
      } else {
        result.push_back(a);
        result.push_back(b);
      }
    }
  FNameSet = std::move(result);
}

bool TTextNameSet::Contains(const RawByteString& AName) const {
  for (const RawByteString& base : FNameSet)
    if (FForm == TForm::nfRfc822 ? Rfc822Within(AName, base) : DnsWithin(AName, base)) return true;
  return false;
}

void TTextNameSet::Intersect(const TTextNameSet& AOther) {
  if (!FInitialized) {
    // Only the list is taken over, so FForm remains the one given at construction.
    FNameSet = AOther.FNameSet;
    FInitialized = true;
    return;
  }
  std::vector<RawByteString> result;
  for (const RawByteString& a : FNameSet)
    for (const RawByteString& b : AOther.FNameSet) {
      const TTextRelation relation = TextRelation(a, b);
      if (relation.Related) result.push_back(relation.FirstMoreSpecific ? a : b);
    }
  FNameSet = std::move(result);
}

void TTextNameSet::Union(const TTextNameSet& AOther) {
  if (FNameSet.empty()) {
    FNameSet = AOther.FNameSet;
    return;
  }
  std::vector<RawByteString> result;
  for (const RawByteString& a : FNameSet)
    for (const RawByteString& b : AOther.FNameSet) {
      const TTextRelation relation = TextRelation(a, b);
      if (relation.Related) {
        result.push_back(relation.FirstMoreSpecific ? b : a);
      } else {
        result.push_back(a);
        result.push_back(b);
      }
    }
  FNameSet = std::move(result);
}

void TNameConstraints::InitPermittedSubtrees() {
  FPermittedDirectoryNames.Clear();
  FPermittedRfc822Names.Clear();
  FPermittedDnsNames.Clear();
}

void TNameConstraints::InitExcludedSubtrees() {
  FExcludedDirectoryNames.Clear();
  FExcludedRfc822Names.Clear();
  FExcludedDnsNames.Clear();
}

// May return false after the permitted sets have already been narrowed, when only the excluded
// list holds an unsupported form; the sets should not be used further for that path.
bool TNameConstraints::ProcessNameConstraint(const NAME_CONSTRAINTS* ANameConstraints) {
  TDirectoryNameSet directory;
  TTextNameSet rfc822(TTextNameSet::TForm::nfRfc822), dns(TTextNameSet::TForm::nfDns);
  if (!CollectSubtrees(ANameConstraints->permittedSubtrees, directory, rfc822, dns)) return false;
  if (sk_GENERAL_SUBTREE_num(ANameConstraints->permittedSubtrees) > 0) {
    // A form without a base in this extension stays as it was. Intersecting with an empty set
    // would instead mark it as initialised and permit no name of that form.
    if (directory.GetCount()) FPermittedDirectoryNames.Intersect(directory);
    if (rfc822.GetCount()) FPermittedRfc822Names.Intersect(rfc822);
    if (dns.GetCount()) FPermittedDnsNames.Intersect(dns);
  }
  // The temporary sets are reused, and permitted bases left in them would end up among the
  // excluded ones.
  directory.Clear();
  rfc822.Clear();
  dns.Clear();
  if (!CollectSubtrees(ANameConstraints->excludedSubtrees, directory, rfc822, dns)) return false;
  if (sk_GENERAL_SUBTREE_num(ANameConstraints->excludedSubtrees) > 0) {
    // The count test is required here too: Union with an empty set would drop the bases stored so
    // far.
    if (directory.GetCount()) FExcludedDirectoryNames.Union(directory);
    if (rfc822.GetCount()) FExcludedRfc822Names.Union(rfc822);
    if (dns.GetCount()) FExcludedDnsNames.Union(dns);
  }
  return true;
}

// Every name of a supported form has to be permitted, so the first one outside ends the check.
// Alternative names of other types are passed over.
bool TNameConstraints::CertContainsPermittedSubtree(X509* ACertificate) const {
  if (!FPermittedDirectoryNames.Includes(DistinguishedName(X509_get_subject_name(ACertificate)))) return false;
  std::unique_ptr<GENERAL_NAMES, TGeneralNamesFree> names(
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(ACertificate, NID_subject_alt_name, nullptr, nullptr)));
  // The subject's e-mail address is consulted only when there are no alternative names; having
  // none at all is no violation.
  if (!names) {
    const RawByteString email = GetEmailAddress(ACertificate);
    return email.empty() || FPermittedRfc822Names.Includes(email);
  }
  for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
    if (name->type == GEN_EMAIL && !FPermittedRfc822Names.Includes(StringBytes(name->d.rfc822Name))) return false;
    if (name->type == GEN_DNS && !FPermittedDnsNames.Includes(StringBytes(name->d.dNSName))) return false;
    if (name->type == GEN_DIRNAME && !FPermittedDirectoryNames.Includes(DistinguishedName(name->d.directoryName)))
      return false;
  }
  return true;
}

// The counterpart of the permitted check: a single name within an excluded base is enough for
// true. Excludes answers true for a name outside the bases, hence the negations.
bool TNameConstraints::CertContainsExcludedSubtree(X509* ACertificate) const {
  if (!FExcludedDirectoryNames.Excludes(DistinguishedName(X509_get_subject_name(ACertificate)))) return true;
  std::unique_ptr<GENERAL_NAMES, TGeneralNamesFree> names(
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(ACertificate, NID_subject_alt_name, nullptr, nullptr)));
  if (!names) {
    const RawByteString email = GetEmailAddress(ACertificate);
    return !email.empty() && !FExcludedRfc822Names.Excludes(email);
  }
  for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
    if (name->type == GEN_EMAIL && !FExcludedRfc822Names.Excludes(StringBytes(name->d.rfc822Name))) return true;
    if (name->type == GEN_DNS && !FExcludedDnsNames.Excludes(StringBytes(name->d.dNSName))) return true;
    if (name->type == GEN_DIRNAME && !FExcludedDirectoryNames.Excludes(DistinguishedName(name->d.directoryName)))
      return true;
  }
  return false;
}

RawByteString TNameConstraints::GetEmailAddress(X509* ACertificate) {
  const X509_NAME* subject = X509_get_subject_name(ACertificate);
  // The search begins after index -1, that is at the first entry, and a negative result means
  // there is no such attribute.
  const int index = X509_NAME_get_index_by_NID(subject, NID_pkcs9_emailAddress, -1);
  return index < 0 ? RawByteString() : StringBytes(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
}

}  // namespace vl
