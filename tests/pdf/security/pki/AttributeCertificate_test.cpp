// Attribute certificates made by asn1crypto and signed by the test PKI's intermediate: both versions
// read with their holder, issuer and attributes, the malformed ones refused, the substitute
// certificate as openssl x509 reads it, and the issuer's chain, path and revocation status.
#include <gtest/gtest.h>

#include <openssl/x509.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "pdf/security/TestPki.h"
#include "pdf/security/pki/AttributeCertificate.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "pdf/security/pki/DerTree.h"
#include "pdf/security/pki/Pkcs7Signing.h"
#include "pdf/security/pki/Pkcs7Verification.h"
#include "pdf/security/pki/SignatureValidationInfo.h"
#include "platform/KV_Utils.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using C = TCertficateStatus;

// The script runs once per process, at the first call, and later calls get the same folder.
const fs::path& AcDir() {
  static const fs::path dir = [] {
    const fs::path made = test::ScratchDir("attribute-certificates");
    const auto run = test::RunProgram(
        {"/usr/bin/python3", test::SourceDir() + "/tests/pdf/security/pki/make-attribute-certificates.py",
         test::TestPkiDir().string(), made.string()},
        true);
    // ASSERT_EQ cannot stand here because it returns without a value and the lambda returns a
    // path. After a failed run the tests go on with whatever files exist.
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return made;
  }();
  return dir;
}

// A file that is missing gives an empty string and no error.
RawByteString AcBytes(const std::string& name) { return test::TestPkiFileBytes(AcDir() / (name + ".der")); }

std::shared_ptr<TX509Certificate> AcPkiCertificate(const std::string& name) {
  return TX509Certificate::FromDER(test::TestPkiFileBytes(test::TestPkiDir() / (name + ".der")));
}

// An exception from LoadFromBuffer passes through to the test, so this suits only data that is
// expected to load without one.
TX509AttributeCertificate AcLoaded(const RawByteString& bytes) {
  TX509AttributeCertificate certificate;
  certificate.LoadFromBuffer(bytes);
  return certificate;
}

class AttributeCertificates : public ::testing::Test {
 protected:
  // The macro records a fatal failure, and GoogleTest then skips the test body, so no test works
  // with an empty PKI path.
  void SetUp() override { VL_REQUIRE_TEST_PKI(); }
};

TEST_F(AttributeCertificates, BothVersionsReadWithHolderIssuerAndAttributes) {
  const auto alice = AcPkiCertificate("alice");
  const RawByteString inter_name = AcPkiCertificate("inter")->GetSubjectDER();
  // Serials are compared as raw big-endian bytes, so "\x40\x01" stands for 0x4001. The v1-entity
  // row names its holder by entity name instead of by issuer and serial, and alice is not expected
  // to match it.
  const struct {
    std::string name;
    int32_t version;
    TAttrCertHolderType holder;
    std::string serial;
    bool holds_alice;
  } cases[] = {{"v2", 2, TAttrCertHolderType::achBaseCertID, "\x40\x01", true},
               {"v1", 1, TAttrCertHolderType::achBaseCertID, "\x40\x02", true},
               {"v1-entity", 1, TAttrCertHolderType::achEntityName, "\x40\x03", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TX509AttributeCertificate certificate = AcLoaded(AcBytes(c.name));
    EXPECT_EQ(certificate.FVersion, c.version);
    EXPECT_TRUE(certificate.FHolder.FHolderTypes.Contains(c.holder));
    EXPECT_EQ(certificate.FSerial, c.serial);
    EXPECT_EQ(certificate.FIssuerName, inter_name) << "one directory name becomes the issuer name";
    EXPECT_LT(certificate.GetValidFrom(), std::time(nullptr));
    EXPECT_GT(certificate.GetValidTo(), std::time(nullptr));
    ASSERT_EQ(certificate.FAttributes.size(), 1u);
    const TX509AttributeCertificateAttribute& roles = certificate.FAttributes[0];
    EXPECT_EQ(roles.FOID, "\x55\x04\x48");
    // The count is asserted because the loop below reads values 0 to 2.
    ASSERT_EQ(roles.GetCount(), 3);
    const char* names[] = {"signer", "auditor", "approver"};  // a SET OF in DER's order: shorter first
    // The name is searched for inside the value, so the encoding around it does not matter. With
    // 6, 7 and 8 letters the names come in the order of their lengths.
    for (int32_t i = 0; i < 3; ++i) EXPECT_NE(roles.GetValue(i).find(names[i]), RawByteString::npos) << i;
    EXPECT_EQ(IsHolderCert(*alice, AcBytes(c.name)), c.holds_alice);
    // Only the base certificate form carries a serial and an issuer to compare with alice's.
    if (c.holder == TAttrCertHolderType::achBaseCertID) {
      EXPECT_EQ(certificate.FHolder.FBaseCertSerial, alice->GetSerialNumber());
      EXPECT_EQ(certificate.FHolder.GetIssuerCommonName(), u"Vellicor Test Intermediate");
    }
  }
  // The same data is tried with both certificates, so a check that accepted or refused everyone
  // would fail one of the two lines.
  EXPECT_FALSE(IsHolderCert(*alice, AcBytes("bob")));
  EXPECT_TRUE(IsHolderCert(*AcPkiCertificate("bob"), AcBytes("bob")));
}

TEST_F(AttributeCertificates, MalformedDataIsRefusedAndOversizedDataLeftEmpty) {
  const RawByteString v2 = AcBytes("v2");
  // Cutting off the last byte of v2 and adding one byte to it test both sides of the right size:
  // the data has to end exactly where the certificate does.
  const RawByteString refused[] = {AcBytes("v2form-basecertid"), v2.substr(0, v2.size() - 1), "\x30\x00",
                                   v2 + RawByteString(1, '\0'), "not a certificate at all"};
  for (const RawByteString& bytes : refused) {
    TX509AttributeCertificate certificate;
    try {
      certificate.LoadFromBuffer(bytes);
      // ADD_FAILURE does not leave the loop, so the remaining inputs are still tried; the size and
      // the first 16 bytes tell which one was read.
      ADD_FAILURE() << "read " << bytes.size() << " bytes: " << EncodeBinToHex(bytes.substr(0, 16));
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), u"Ungültige Attribut-Zertifikatdaten");
    }
  }
  // The zeros alone fill kMaxSize, so together with v2 the data is over the limit. Unlike the
  // single extra byte above, this is expected to load without an exception and leave the object
  // empty.
  TX509AttributeCertificate oversized = AcLoaded(v2 + RawByteString(TX509AttributeCertificate::kMaxSize, '\0'));
  EXPECT_TRUE(oversized.GetDER().empty());
  EXPECT_EQ(oversized.FVersion, 0);
}

// A signed message of no signers whose certificate set holds v2 as [1] and a [1] that is none.
TEST_F(AttributeCertificates, AMessageKeepsOnlyTheAttributeCertificatesThatRead) {
  TDerTag v2;
  ASSERT_TRUE(TDerTag::Parse(AcBytes("v2"), v2));
  // The children follow the order of SignedData: version, digest algorithms, content,
  // certificates, signers. Add returns the new child, and each such reference is used for the last
  // time before its parent gets another child.
  TDerTag data = TDerTag::Constructed(der::kSequence);
  data.Add(DerInteger(1));
  data.Add(TDerTag::Constructed(der::kSet));
  data.Add(TDerTag::Constructed(der::kSequence)).Add(DerOid("1.2.840.113549.1.7.1"));
  TDerTag& certificates = data.Add(TDerTag::Constructed(der::Context(0)));
  TDerTag& tagged = certificates.Add(TDerTag::Constructed(der::Context(1)));
  // The [1] tag takes the place of the certificate's own SEQUENCE tag, so the children of v2 are
  // added directly; adding v2 whole would nest one level too deep.
  for (const TDerTag& item : v2.GetItems()) tagged.Add(TDerTag::Raw(item.Encode()));
  // This entry has the right tag but holds just the integer 5, so the parser has to drop it
  // without refusing the message.
  certificates.Add(TDerTag::Constructed(der::Context(1))).Add(DerInteger(5));
  data.Add(TDerTag::Constructed(der::kSet));
  TDerTag message = TDerTag::Constructed(der::kSequence);
  message.Add(DerOid("1.2.840.113549.1.7.2"));
  // data is moved into the message and must not be used after this line.
  message.Add(TDerTag::Constructed(der::Context(0))).Add(std::move(data));
  TPkcs7SignedMessage parsed;
  ASSERT_EQ(ParsePkcs7Message(message.Encode(), parsed), 0);
  ASSERT_EQ(parsed.AttributeCertificates.size(), 1u);
  // Equality with the file's bytes shows that the parser has put the SEQUENCE tag back in place of
  // [1]; otherwise the first byte would differ.
  EXPECT_EQ(parsed.AttributeCertificates[0], AcBytes("v2"));
}

TEST_F(AttributeCertificates, Base64ReadsLikeDerAndTheBufferGivesItsSize) {
  const RawByteString v2 = AcBytes("v2");
  // The openssl tool breaks its Base64 into lines, so the reader has to cope with line ends as
  // well.
  const std::string base64 = test::RunProgram({"openssl", "base64", "-in", (AcDir() / "v2.der").string()}).Output;
  std::string wide;
  // A zero byte after each character gives the text as UTF-16 in little-endian order: "M" becomes
  // 4D 00.
  for (const char c : base64) wide += std::string{c, '\0'};
  for (const std::string& text : {base64, wide}) {
    const TX509AttributeCertificate certificate = AcLoaded(text);
    EXPECT_EQ(certificate.GetDER(), v2);
    EXPECT_EQ(certificate.FVersion, 2);
  }
  const TX509AttributeCertificate certificate = AcLoaded(v2);
  size_t size = 0;
  // A null buffer asks for the size: the call returns false and size receives the bytes needed.
  EXPECT_FALSE(certificate.SaveToBuffer(nullptr, size));
  EXPECT_EQ(size, v2.size());
  std::string buffer(size - 1, '\0');
  // size goes in as the room available and comes out as the bytes needed, so it has to be set
  // again before each call. One byte too few must be refused with the full size reported.
  size = buffer.size();
  EXPECT_FALSE(certificate.SaveToBuffer(buffer.data(), size));
  EXPECT_EQ(size, v2.size());
  buffer.resize(v2.size());
  size = buffer.size();
  EXPECT_TRUE(certificate.SaveToBuffer(buffer.data(), size));
  EXPECT_EQ(buffer, v2);
}

TEST_F(AttributeCertificates, TheSubstituteCertificateCarriesIssuerAndSerial) {
  const auto substitute = AcLoaded(AcBytes("critical")).SaveToX509();
  X509* x509 = substitute->Handle();
  // OpenSSL counts versions from zero, so 2 means version 3, as the printed text below confirms.
  EXPECT_EQ(X509_get_version(x509), 2);
  EXPECT_EQ(substitute->GetSerialNumber(), "\x40\x06");
  EXPECT_EQ(substitute->GetIssuerDER(), AcPkiCertificate("inter")->GetSubjectDER());
  // An attribute certificate has a holder but no subject name, so the subject stays empty.
  EXPECT_EQ(X509_NAME_entry_count(X509_get_subject_name(x509)), 0);
  EXPECT_EQ(X509_get_ext_count(x509), 1) << "the extensions come along";
  const fs::path file = test::ScratchDir("attribute-certificate-substitute") / "substitute.der";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // openssl reads it.
  std::ofstream(file, std::ios::binary) << substitute->GetDER();
  const std::string text =
      test::RunProgram({"openssl", "x509", "-inform", "DER", "-in", file.string(), "-noout", "-text"}, true).Output;
  EXPECT_NE(text.find("Version: 3 (0x2)"), std::string::npos) << text;
  // 16390 is 0x4006, the two serial bytes checked above.
  EXPECT_NE(text.find("Serial Number: 16390 (0x4006)"), std::string::npos) << text;
  EXPECT_NE(text.find("Issuer: O = Vellicor Test, CN = Vellicor Test Intermediate"), std::string::npos) << text;
  EXPECT_NE(text.find("rsaEncryption"), std::string::npos) << text;
}

// The manager of the test PKI: root trusted, the intermediate stored, the CRLs in a lookup folder.
struct TAcManager {
  TCertificateStorageManager manager;
  TAcManager() {
    manager.UseDefaultPathValidationSettings();
    // Without OCSP the revocation status has to come from the CRLs in the lookup folder, and no
    // responder is needed.
    manager.SetUseOcsp(false);
    manager.GetCrlCache().SetCrlCachePath(UTF8ToString((AcDir() / "cache").string()));
    manager.GetCrlCache().AddCrlLookupPath(UTF8ToString((AcDir() / "lookup").string()));
    manager.GetTrustedRoots().AddCertificate(*AcPkiCertificate("root"));
    // The intermediate goes to the temporary storage and not to the trusted roots: it can be found
    // as an issuer, but a path still has to end at the root.
    manager.AddCertToStorage(*AcPkiCertificate("inter"), manager.GetTemporaryStorage());
  }
};

TEST_F(AttributeCertificates, TheIssuerChainAndPathOfTheStoredIssuer) {
  TAcManager stored;
  TRawByteStringList chain;
  stored.manager.BuildAttributeCertificateChain(AcBytes("v2"), chain);
  // The chain begins with the issuer; the attribute certificate itself is not in it.
  ASSERT_EQ(chain.GetCount(), 2);
  EXPECT_EQ(chain.GetItem(0), AcPkiCertificate("inter")->GetDER());
  EXPECT_EQ(chain.GetItem(1), AcPkiCertificate("root")->GetDER());
  // The list still holds two entries from the call before, so a count of 0 also shows that it is
  // emptied when the data cannot be read.
  stored.manager.BuildAttributeCertificateChain("no attribute certificate", chain);
  EXPECT_EQ(chain.GetCount(), 0);

  const struct {
    std::string name;
    C status;
  } cases[] = {{"v2", C::csCertGood},
               {"v1", C::csCertGood},
               {"expired", C::csBadValidityTime},
               {"critical", C::csUnknownCriticalCertExtension},
               {"bad-signature", C::csInvalidCertSignature}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each case keeps the status of one certificate from showing up in the next.
    TAttributeCertificateValidationInfo info;
    // The return value has to agree with the status: true for csCertGood and false for the other
    // rows.
    EXPECT_EQ(stored.manager.ValidateAttributeCertificatePath(AcLoaded(AcBytes(c.name)),
                                                              TCertValidityModel::cvmShellModel, info, 0),
              c.status == C::csCertGood);
    EXPECT_EQ(info.CertificateStatus, c.status);
    EXPECT_EQ(info.FAttributeCertificateDER, AcBytes(c.name));
    // This holds for the failing rows too, since their fault lies in the attribute certificate and
    // not in its issuer.
    EXPECT_EQ(info.FIssuerCertificatesValidationInfo.CertificateStatus, C::csCertGood) << "the issuer's path is recorded";
    EXPECT_EQ(info.FIssuerCertificatesValidationInfo.FCertificateValidationInfoList.size(), 2u);
  }
  // With nothing stored the issuer of v2 cannot be found, although the same certificate is good
  // for the filled manager.
  TCertificateStorageManager empty;
  TAttributeCertificateValidationInfo info;
  EXPECT_FALSE(empty.ValidateAttributeCertificatePath(AcLoaded(AcBytes("v2")), TCertValidityModel::cvmShellModel, info, 0));
  EXPECT_EQ(info.CertificateStatus, C::csIssuerCertNotFound);
}

TEST_F(AttributeCertificates, RevocationOfTheAttributeCertificateAndOfItsIssuer) {
  TAcManager stored;
  TAttributeCertificateValidationInfo good;
  EXPECT_TRUE(stored.manager.ValidateAttributeCertificatePathAndStatusCheck(AcLoaded(AcBytes("v2")),
                                                                            TCertValidityModel::cvmShellModel, good, 0));
  // Three results are checked: the attribute certificate's own status, that of its issuer's path,
  // and the total of both.
  EXPECT_EQ(good.FRevocationInfo.CombinedStatus(), TRevocationStatus::rsCertGood);
  EXPECT_EQ(good.FIssuerCertificatesValidationInfo.RevocationStatus, TRevocationStatus::rsCertGood);
  EXPECT_EQ(good.GetTotalAttributeCertificateRevocationResult(), TRevocationStatus::rsCertGood);

  TAttributeCertificateValidationInfo revoked;
  EXPECT_FALSE(stored.manager.ValidateAttributeCertificatePathAndStatusCheck(
      AcLoaded(AcBytes("revoked")), TCertValidityModel::cvmShellModel, revoked, 0));
  // The reason has to be carried over from the CRL entry along with the status, and one revoked
  // result is enough to make the total revoked.
  EXPECT_EQ(revoked.FRevocationInfo.FCRLRevocationInfo.RevocationStatus, TRevocationStatus::rsCertRevoked);
  EXPECT_EQ(revoked.FRevocationInfo.FCRLRevocationInfo.RevocationReason, TCrlReasonFlag::rfKeyCompromise);
  EXPECT_EQ(revoked.GetTotalAttributeCertificateRevocationResult(), TRevocationStatus::rsCertRevoked);
}

}  // namespace
}  // namespace vl
