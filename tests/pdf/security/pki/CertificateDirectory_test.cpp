// Issuer certificates from LDAP directories through the request hub: the national root directory
// of the German regulator, whose CA certificates carry no basic constraints, and the LDAP addresses
// of CRL distribution points; and the URL parts these addresses are taken apart into.
#include <gtest/gtest.h>

#include <openssl/pkcs7.h>

#include <string>
#include <vector>

#include "pdf/security/TestPki.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "platform/KV_Utils.h"

namespace vl {
namespace {

// Drives a certificate storage manager against a faked directory: the request handler records each
// address it is asked for and hands back whatever answer the running test has set. The fixture
// issues a root, a CA and a leaf, gives the manager the root and the leaf and holds the CA back,
// so the path can be completed only by fetching. The recorded addresses then show how names become
// LDAP paths, which points were asked and when no request went out. A separate table test covers
// taking URLs apart.
const std::string kRegulator = "Regulierungsbeh\xC8orde f\xC8ur Telekommunikation und Post";

// Certificates under one EC key.
class TIssuer {
 public:
  TIssuer() : FKey(EVP_EC_gen("P-256")) {}
  ~TIssuer() { EVP_PKEY_free(FKey); }
  std::shared_ptr<TX509Certificate> Issue(const std::vector<test::TTestNameEntry>& ASubject, const TX509Certificate* AIssuer,
                                          long ASerial, const char* ABasicConstraints) const {
    // The one key is handed over whatever the issuer, so the certificates of a chain differ in
    // names, serials and constraints, not in keys. The tests pass a null issuer for a root and
    // null constraints for a CA that is to carry none.
    return test::IssueTestCertificate(FKey, ASubject, AIssuer, ASerial, ABasicConstraints);
  }

 private:
  EVP_PKEY* FKey;
};

// The certificate as the directory answers it: a PKCS#7 certificate set in hexadecimal text.
RawByteString DirectoryAnswer(const TX509Certificate& ACertificate) {
  PKCS7* set = PKCS7_new();
  PKCS7_set_type(set, NID_pkcs7_signed);
  PKCS7_content_new(set, NID_pkcs7_data);
  // The set takes its own reference to the certificate, so freeing the set below leaves the
  // caller's certificate intact.
  PKCS7_add_certificate(set, ACertificate.Handle());
  unsigned char* der = nullptr;
  // With a null pointer i2d_PKCS7 allocates the buffer itself, hence the OPENSSL_free. The length
  // has to travel along, since DER may contain zero bytes.
  const int length = i2d_PKCS7(set, &der);
  const RawByteString answer = EncodeBinToHex(std::string_view(reinterpret_cast<char*>(der), static_cast<size_t>(length)));
  OPENSSL_free(der);
  PKCS7_free(set);
  return answer;
}

class CertificateDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = Issuer.Issue({{NID_countryName, V_ASN1_PRINTABLESTRING, "DE"},
                         {NID_organizationName, V_ASN1_T61STRING, kRegulator},
                         {NID_commonName, V_ASN1_PRINTABLESTRING, "7R-CA 1:PN"}},
                        nullptr, 1, "critical,CA:TRUE");
    Ca = Issuer.Issue({{NID_countryName, V_ASN1_PRINTABLESTRING, "DE"},
                       {NID_organizationName, V_ASN1_T61STRING, kRegulator},
                       {NID_commonName, V_ASN1_PRINTABLESTRING, "8R-CA 2:PN"}},
                      Root.get(), 2, nullptr);
    Leaf = Issuer.Issue({{NID_countryName, V_ASN1_PRINTABLESTRING, "DE"}, {NID_commonName, V_ASN1_UTF8STRING, "Erika"}},
                        Ca.get(), 3, "critical,CA:FALSE");
    Manager.UseDefaultPathValidationSettings();
    Manager.GetTrustedRoots().AddCertificate(*Root);
    // Only the leaf goes into the storage. Adding Ca here too would complete the path without a
    // request and leave the fetch untested.
    Manager.AddCertToStorage(*Leaf, Manager.GetTemporaryStorage());
    TPkiHandler hub;
    // Answer is read when a request arrives, not when the handler is set, so a test can change it
    // between two calls. An empty Answer is reported as a failed request.
    hub.SetOnCertificateNeeded([this](const UnicodeString& AUrl, RawByteString& AAnswer, bool& ASuccess) {
      Requests.push_back(StringToUTF8(AUrl));
      AAnswer = Answer;
      ASuccess = !Answer.empty();
    });
    Manager.SetPkiHandler(hub);
    Answer = DirectoryAnswer(*Ca);
  }

  TCertficateStatus Validate() {
    TCertificateChainValidationInfo info;
    Manager.ValidateCertificatePath(*Leaf, TCertValidityModel::cvmShellModel, info, std::time(nullptr));
    return info.CertificateStatus;
  }

  TIssuer Issuer;
  std::shared_ptr<TX509Certificate> Root, Ca, Leaf;
  TCertificateStorageManager Manager;
  std::vector<std::string> Requests;
  RawByteString Answer;
};

// The missing CA comes from the national root directory and is accepted without basic
// constraints, since the regulator issued it.
TEST_F(CertificateDirectory, TheRegulatorsMissingCaComesFromTheNationalRootDirectory) {
  EXPECT_EQ(Validate(), TCertficateStatus::csIssuerCertNotFound) << "no directory set";
  EXPECT_TRUE(Requests.empty());

  Manager.SetNationalRootDirectory(u"dir.example.de", u"dc=dir,dc=example,dc=de");
  EXPECT_EQ(Validate(), TCertficateStatus::csCertGood);
  ASSERT_EQ(Requests.size(), 1u);
  const std::string& url = Requests.front();
  // The issuer's name is written back to front: built as C, O, CN it appears as CN, O, C, followed
  // by the directory's base. Port 389 is filled in, and "8R-CA 2:PN" becomes "8R-CA%202%3APN". The
  // prefix ends before the first non-ASCII letter of the organization, so the escaping of that
  // letter is not pinned down here.
  EXPECT_EQ(url.rfind("ldap://dir.example.de:389/CN=8R-CA%202%3APN,O=Regulierungsbeh", 0), 0u) << url;
  EXPECT_NE(url.find(",C=DE,dc=dir,dc=example,dc=de"), std::string::npos) << url;
  EXPECT_TRUE(Manager.GetTemporaryStorage().Find(*Ca)) << "the fetched CA is kept";
  EXPECT_EQ(Validate(), TCertficateStatus::csCertGood);
  EXPECT_EQ(Requests.size(), 1u) << "and not asked for again";

  // The regulator's name in T.61, byte for byte: the same name as UTF8String is another issuer.
  EXPECT_TRUE(CertIssuedByBundesNetzAgentur(Ca->Handle()));
  // Self-issued, so the lookalike name is also its issuer name, which is what the check reads.
  const auto lookalike = Issuer.Issue({{NID_countryName, V_ASN1_PRINTABLESTRING, "DE"},
                                       {NID_organizationName, V_ASN1_UTF8STRING,
                                        "Regulierungsbeh\xC3\xB6rde f\xC3\xBCr Telekommunikation und Post"}},
                                      nullptr, 4, "critical,CA:TRUE");
  EXPECT_FALSE(CertIssuedByBundesNetzAgentur(lookalike->Handle()));
}

TEST_F(CertificateDirectory, AnAnswerOtherThanOneCertificateGivesNone) {
  Manager.SetNationalRootDirectory(u"dir.example.de", u"dc=dir,dc=example,dc=de");
  for (const RawByteString& answer : {RawByteString(), RawByteString("not hex"), EncodeBinToHex("\x30\x03\x02\x01\x00")}) {
    // The empty answer fails as a request. The others are reported as successful and so must be
    // turned down for their content.
    Answer = answer;
    EXPECT_EQ(Manager.FetchIssuerCertificateFromBundesNetzAgentur(X509_get_subject_name(Ca->Handle())), nullptr);
  }
  Answer = DirectoryAnswer(*Ca);
  EXPECT_NE(Manager.FetchIssuerCertificateFromBundesNetzAgentur(X509_get_subject_name(Leaf->Handle())), nullptr);
  const auto foreign = Issuer.Issue({{NID_countryName, V_ASN1_PRINTABLESTRING, "AT"}, {NID_commonName, V_ASN1_UTF8STRING, "x"}},
                                    nullptr, 9, "critical,CA:TRUE");
  // The loop above has already made requests, so the count is compared with its value just before
  // the call. Answer still holds a usable certificate, which leaves the country AT as the reason
  // for the null result.
  const size_t asked = Requests.size();
  EXPECT_EQ(Manager.FetchIssuerCertificateFromBundesNetzAgentur(X509_get_subject_name(foreign->Handle())), nullptr);
  EXPECT_EQ(Requests.size(), asked) << "only German names are asked for";
}

// The LDAP addresses of a distribution point, in order, the default port made 389; the name's
// values cannot add parts to the address.
TEST_F(CertificateDirectory, CrlIssuersComeFromTheLdapAddressesOfTheirPoint) {
  GENERAL_NAMES* names = sk_GENERAL_NAME_new_null();
  for (const char* address : {"http://crl.example/inter.crl", "ldap://ldap.example/o=Test", "ldap://ldap2.example:1389/"}) {
    GENERAL_NAME* name = GENERAL_NAME_new();
    ASN1_IA5STRING* text = ASN1_IA5STRING_new();
    ASN1_STRING_set(text, address, -1);
    // From here the name owns the text, and after the push the stack owns the name, so the single
    // GENERAL_NAMES_free at the end releases them all.
    GENERAL_NAME_set0_value(name, GEN_URI, text);
    sk_GENERAL_NAME_push(names, name);
  }
  X509_NAME* issuer = X509_NAME_new();
  X509_NAME_add_entry_by_NID(issuer, NID_organizationName, MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Test"), -1, -1, 0);
  X509_NAME_add_entry_by_NID(issuer, NID_commonName, MBSTRING_ASC, reinterpret_cast<const unsigned char*>("evil?x,y"), -1,
                             -1, 0);
  // With no answer to be had, the search has to go through every LDAP address, which makes the
  // whole list visible in Requests.
  Answer.clear();
  EXPECT_EQ(Manager.FetchCertificateFromDistributionPoint(issuer, names), nullptr);
  // The issuer's name takes the place of the path an address came with: both results end alike,
  // though one address had a path and the other none. In "evil?x,y" the comma first gets a
  // backslash for the name syntax, then both are percent-encoded to %5C%2C; the question mark
  // becomes %3F and cannot start a query.
  EXPECT_EQ(Requests, (std::vector<std::string>{"ldap://ldap.example:389/CN=evil%3Fx%5C%2Cy,O=Test",
                                                "ldap://ldap2.example:1389/CN=evil%3Fx%5C%2Cy,O=Test"}));
  Answer = DirectoryAnswer(*Ca);
  Requests.clear();
  const auto found = Manager.FetchCertificateFromDistributionPoint(issuer, names);
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(found->Equals(*Ca));
  EXPECT_EQ(Requests.size(), 1u) << "the first answer ends the search";
  X509_NAME_free(issuer);
  GENERAL_NAMES_free(names);
}

TEST(ParseURL, TakesAddressesApart) {
  struct TCase {
    const char* url;
    TUrlParts parts;
    const char* request;
  };
  // The returned request is the path with its parameters, while the parts keep the two separate.
  // Brackets around an IPv6 host are dropped, and its colons are not taken for the port separator.
  // What is missing is filled in: no protocol gives http and port 80, https gives 443, an empty
  // host gives localhost and an empty path gives "/".
  const TCase cases[] = {
      {"ldap://user:secret@[2001:db8::1]:3389/cn=CA,o=Test?cACertificate",
       {u"ldap", u"user", u"secret", u"2001:db8::1", u"3389", u"/cn=CA,o=Test", u"cACertificate"},
       "/cn=CA,o=Test?cACertificate"},
      {"www.example.com/a/b", {u"http", u"", u"", u"www.example.com", u"80", u"/a/b", u""}, "/a/b"},
      {"https://example.com", {u"https", u"", u"", u"example.com", u"443", u"/", u""}, "/"},
      {"ftp://anonymous@:2121", {u"ftp", u"anonymous", u"", u"localhost", u"2121", u"/", u""}, "/"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.url);
    TUrlParts parts;
    EXPECT_EQ(ParseURL(UTF8ToString(c.url), parts), UTF8ToString(c.request));
    EXPECT_EQ(parts.Protocol, c.parts.Protocol);
    EXPECT_EQ(parts.User, c.parts.User);
    EXPECT_EQ(parts.Password, c.parts.Password);
    EXPECT_EQ(parts.Host, c.parts.Host);
    EXPECT_EQ(parts.Port, c.parts.Port);
    EXPECT_EQ(parts.Path, c.parts.Path);
    EXPECT_EQ(parts.Parameters, c.parts.Parameters);
  }
}

}  // namespace
}  // namespace vl
