// Certificate storage manager: issuer certificates fetched from LDAP directories through the
// request hub, the national root directory of the German regulator and the LDAP addresses of CRL
// distribution points.
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/security/pki/CertificateStorages.h"
#include "platform/KV_Utils.h"

namespace vl {

namespace {

// Returns the value as UTF-8 whatever string type the name uses. A failed conversion gives a
// negative length and ends as an empty text; on success OpenSSL allocates the buffer, so it is
// copied and then freed here.
std::string EntryText(const X509_NAME_ENTRY* AEntry) {
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(AEntry));
  if (length < 0) return {};
  std::string text(reinterpret_cast<const char*>(utf8), static_cast<size_t>(length));
  OPENSSL_free(utf8);
  return text;
}

// A value as a distinguished name writes it (RFC 4514), then percent-encoded for the URL (RFC
// 4516), so that no value can add parts to the address.
std::string UrlDnValue(const std::string& AValue) {
  std::string escaped;
  for (size_t i = 0; i < AValue.size(); ++i) {
    const char c = AValue[i];
    // A '#' or a space at the start and a space at the end need the backslash only at those
    // places, the listed characters anywhere.
    const bool special = std::string_view("\"+,;<>\\=").find(c) != std::string_view::npos ||
                         (i == 0 && (c == '#' || c == ' ')) || (i + 1 == AValue.size() && c == ' ');
    if (special) escaped += '\\';
    escaped += c;
  }
  std::string encoded;
  // The backslashes added above are encoded too: "A, B" becomes "A\, B" and then "A%5C%2C%20B".
  // The unsigned char keeps bytes from 0x80 up positive, which isalnum requires.
  for (const unsigned char c : escaped) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      encoded += hex;
    }
  }
  return encoded;
}

// countryName, commonName, organizationName and organizationalUnitName of the name, the last first.
std::vector<std::string> DirectoryNameParts(const X509_NAME* AName) {
  std::vector<std::string> parts;
  for (int i = 0; i < X509_NAME_entry_count(AName); ++i) {
    const X509_NAME_ENTRY* entry = X509_NAME_get_entry(AName, i);
    const char* prefix = nullptr;
    switch (OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry))) {
      case NID_countryName: prefix = "C="; break;
      case NID_commonName: prefix = "CN="; break;
      case NID_organizationName: prefix = "O="; break;
      case NID_organizationalUnitName: prefix = "OU="; break;
      // Goes on with the next entry of the loop, so other attributes add no part.
      default: continue;
    }
    // Inserting at the front turns the entries C=DE, O=X, CN=Y into CN=Y, O=X, C=DE.
    parts.insert(parts.begin(), prefix + UrlDnValue(EntryText(entry)));
  }
  return parts;
}

// Looks at the first country entry alone and compares exactly, so "de" does not match.
bool IsGerman(const X509_NAME* AName) {
  const int at = X509_NAME_get_index_by_NID(AName, NID_countryName, -1);
  return at >= 0 && EntryText(X509_NAME_get_entry(AName, at)) == "DE";
}

}  // namespace

// Accepts an answer only if its decoded bytes are signed PKCS #7 data with exactly one
// certificate. The certificate ends up in the temporary storage, where later issuer searches find
// it without another request.
std::shared_ptr<TX509Certificate> TCertificateStorageManager::RequestDirectoryCertificate(const UnicodeString& AUrl) const {
  RawByteString answer;
  if (!FPkiHandler.RequestCertificate(AUrl, answer)) return nullptr;
  const RawByteString der = DecodeHexToBin(answer);
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
  std::unique_ptr<PKCS7, decltype(&PKCS7_free)> set(d2i_PKCS7(nullptr, &bytes, static_cast<long>(der.size())),
                                                    &PKCS7_free);
  const STACK_OF(X509)* certificates = set && PKCS7_type_is_signed(set.get()) && set->d.sign ? set->d.sign->cert : nullptr;
  // A null stack counts as -1, so this also catches an answer that could not be parsed.
  if (sk_X509_num(certificates) != 1) return nullptr;
  X509* certificate = sk_X509_value(certificates, 0);
  // The PKCS #7 structure frees its certificate on return, so the wrapper needs a reference of its
  // own.
  X509_up_ref(certificate);
  const TX509Certificate fetched(certificate, nullptr);
  if (auto known = FTemporaryStorage.Find(fetched)) return known;
  FTemporaryStorage.Add(fetched);
  // The storage keeps a clone, so the stored object is looked up and returned instead of the local
  // one.
  return FTemporaryStorage.Find(fetched);
}

std::shared_ptr<TX509Certificate> TCertificateStorageManager::FetchIssuerCertificateFromBundesNetzAgentur(
    const X509_NAME* AName) const {
  if (FDirectoryHost.empty() || !AName || !IsGerman(AName)) return nullptr;
  std::string text;
  // Each part ends in a comma because the base DN follows directly: "CN=Y,O=X,C=DE," plus the
  // base.
  for (const std::string& part : DirectoryNameParts(AName)) text += part + ",";
  return RequestDirectoryCertificate(u"ldap://" + FDirectoryHost + u":389/" + UTF8ToString(text) + FDirectoryBaseDN);
}

// Only host and port come from the point's address; the name asked for is AName. Points are tried
// in order and the first certificate wins.
std::shared_ptr<TX509Certificate> TCertificateStorageManager::FetchCertificateFromDistributionPoint(
    const X509_NAME* AName, const GENERAL_NAMES* APointNames) const {
  if (!AName) return nullptr;
  std::string text;
  for (const std::string& part : DirectoryNameParts(AName)) text += (text.empty() ? "" : ",") + part;
  for (int i = 0; i < sk_GENERAL_NAME_num(APointNames); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(APointNames, i);
    if (name->type != GEN_URI) continue;
    const ASN1_STRING* uri = name->d.uniformResourceIdentifier;
    const std::string address(reinterpret_cast<const char*>(ASN1_STRING_get0_data(uri)),
                              static_cast<size_t>(ASN1_STRING_length(uri)));
    if (address.rfind("ldap", 0) != 0) continue;
    TUrlParts parts;
    ParseURL(UTF8ToString(address), parts);
    // A colon inside the host means an IPv6 address, which needs brackets to keep it apart from
    // the port.
    const UnicodeString host = parts.Host.find(u':') == UnicodeString::npos ? parts.Host : u"[" + parts.Host + u"]";
    // Port 80 is replaced by 389, the standard LDAP port; other ports stay as parsed.
    const UnicodeString port = parts.Port == u"80" ? UnicodeString(u"389") : parts.Port;
    if (auto certificate = RequestDirectoryCertificate(u"ldap://" + host + u":" + port + u"/" + UTF8ToString(text)))
      return certificate;
  }
  return nullptr;
}

}  // namespace vl
