// Signature verification against openssl as a black box: signatures made by openssl cms -sign and by
// our signer verify into the validation records, tampered ones do not, and time-stamp tokens of
// openssl ts -reply read with the authority name and serial that openssl ts -text shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "pdf/security/PkiImpl.h"
#include "pdf/security/TestPki.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "pdf/security/pki/DerTree.h"
#include "pdf/security/pki/Pkcs7Signing.h"
#include "pdf/security/pki/SignatureValidationInfo.h"
#include "platform/PDF.Crypto.h"

namespace vl::verification_test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using I = TDocumentIntegrityResult;

// The dotted form goes into TPkcs7SignConfig::FHashAlgorithm and TPkcs7Signer, while signer infos
// and validation records hold the encoded OID content. Comparisons with a record therefore go
// through DerOidContent(kSha256); the plain string would not match.
constexpr const char* kSha256 = "2.16.840.1.101.3.4.2.1";

RawByteString Bytes(const fs::path& file) { return test::TestPkiFileBytes(file); }
RawByteString PkiBytes(const std::string& name) { return Bytes(test::TestPkiDir() / name); }
// Reads two digits per byte, so "042B" gives the bytes 04 2B. A single digit left over at the end
// is dropped without notice, which is why the caller pads an odd-length number with a leading zero
// first. Characters that are not hexadecimal make std::stoi throw.
RawByteString HexToBytes(const std::string& AHex) {
  RawByteString bytes;
  for (size_t i = 0; i + 1 < AHex.size(); i += 2) bytes += static_cast<char>(std::stoi(AHex.substr(i, 2), nullptr, 16));
  return bytes;
}
// The stream is a temporary, so the file is flushed and closed by the end of the statement and an
// openssl process started next sees the full content. Binary mode keeps line ends as they are,
// because the digests are taken over the exact bytes.
void WriteFile(const fs::path& file, const RawByteString& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
UnicodeString Name(const fs::path& file) { return UTF8ToString(file.string()); }
std::string Pki(const std::string& name) { return (test::TestPkiDir() / name).string(); }

// The ASSERT returns from this helper alone; the calling test runs on, and its later steps may
// then fail for lack of the output file. The failure text reads args[1] and args[2], so a command
// needs at least three elements.
void RunTool(const std::vector<std::string>& args) {
  const auto result = test::RunProgram(args, true);
  ASSERT_EQ(result.ExitCode, 0) << args[1] << " " << args[2] << ": " << result.Output;
}

// The verifier with alice's key, the intermediate and the root in its storages.
struct TVerifier {
  // The PKCS#12 file brings alice's private key, which the signing tests need; the two DER files
  // add the issuers from which her chain of three is built. Carol and the time-stamp authority are
  // not added here, and the tests for an unknown signer and for a token without certificates
  // depend on that.
  TVerifier() {
    pki.GetCertStorageManager()->AddCertificateFromFile(test::TestPkiFile("alice.p12"), test::TestPkiPassword());
    pki.AddCertificateToStorage(PkiBytes("inter.der"));
    pki.AddCertificateToStorage(PkiBytes("root.der"));
  }
  TPki pki;
};

// openssl cms -sign of a file, enveloping or detached, by a signer of the test PKI.
void OpensslSign(const fs::path& content, const fs::path& out, const std::string& cert, const std::string& key,
                 bool detached, std::vector<std::string> extra = {}) {
  // With -binary openssl does not convert line ends, so the signed digest is that of the file's
  // bytes. Signing is detached by default in openssl cms, hence the switch for the enveloping case
  // alone. The extra arguments come last, so a further -signer and -inkey pair adds a second
  // signer after the first one.
  std::vector<std::string> args = {"openssl", "cms", "-sign", "-binary", "-outform", "DER", "-md", "sha256",
                                   "-signer", cert, "-inkey", key, "-in", content.string(), "-out", out.string()};
  if (!detached) args.push_back("-nodetach");
  args.insert(args.end(), extra.begin(), extra.end());
  RunTool(args);
}

// Works on its own copy, so the caller's bytes stay intact. Changing one bit keeps the length, and
// with it the DER lengths around tampered content, so the verifier meets a well-formed message
// with a wrong digest. The offset must lie inside the bytes.
RawByteString Flipped(RawByteString bytes, size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
  return bytes;
}

// Runs each signature file through a verifier of its own and checks the return code, the integrity
// result and the document fields of the record. The failing rows are checked as closely as the
// good ones, since the record has to be filled for them too.
TEST(Pkcs7Verification, FilesSignedByOpensslAndByUsVerify) {
  VL_REQUIRE_TEST_PKI();
  const fs::path dir = test::ScratchDir("pkcs7-verification-files");
  RawByteString content;
  // The loop stops at the first line that reaches 20000 bytes, so the offset 5000 used for
  // tampering lies well inside the text.
  for (int i = 0; content.size() < 20000; ++i) content += "Zeile " + std::to_string(i) + " des Dokuments\n";
  WriteFile(dir / "content.txt", content);
  WriteFile(dir / "tampered.txt", Flipped(content, 5000));
  OpensslSign(dir / "content.txt", dir / "enveloping.p7m", Pki("alice.pem"), Pki("alice.key"), false);
  OpensslSign(dir / "content.txt", dir / "detached.p7s", Pki("alice.pem"), Pki("alice.key"), true);
  const RawByteString enveloping = Bytes(dir / "enveloping.p7m");
  // The DER message holds the content as one uninterrupted run, so find() gives its start and 5000
  // bytes further on is the same character that was changed in tampered.txt. The signature and
  // certificates around it are unchanged.
  WriteFile(dir / "enveloping-tampered.p7m", Flipped(enveloping, enveloping.find(content) + 5000));
  // carol is not in the storages, and without -nocerts's certificate nobody can check her signature.
  OpensslSign(dir / "content.txt", dir / "stranger.p7s", Pki("carol.pem"), Pki("carol.key"), true, {"-nocerts"});
  {
    TVerifier ours;
    // One entry stands for one signer. The certificate DER selects who signs, and the matching
    // private key comes from the storages filled by TVerifier. The digest algorithm is given as
    // encoded OID content here, not in dotted form.
    TSignerInfos signer_infos(1);
    signer_infos[0].FDigestAlgorithmOID = DerOidContent(kSha256);
    signer_infos[0].FSigningCertificateDER = PkiBytes("alice.der");
    ASSERT_EQ(ours.pki.SignFilePkcs7(Name(dir / "content.txt"), Name(dir / "ours.p7m"), signer_infos, {}),
              TKVError::ceOK);
    ASSERT_EQ(ours.pki.SignFilePkcs7Detached(Name(dir / "content.txt"), Name(dir / "ours.p7s"), signer_infos, {}),
              TKVError::ceOK);
  }

  struct TCase {
    const char* what;
    const char* signature;
    const char* data;  // empty for an enveloping signature
    TKVError code;
    I integrity;
  };
  // Counts the rows where both the code and the integrity result match. EXPECT does not end the
  // loop, so after a mismatch the summary line still tells how many rows agreed; with seven rows
  // and the later check of carol the total is 8.
  int agree = 0;
  const TCase cases[] = {
      {"openssl enveloping", "enveloping.p7m", "", TKVError::ceOK, I::pvValidSignature},
      {"openssl detached", "detached.p7s", "content.txt", TKVError::ceOK, I::pvValidSignature},
      {"our enveloping", "ours.p7m", "", TKVError::ceOK, I::pvValidSignature},
      {"our detached", "ours.p7s", "content.txt", TKVError::ceOK, I::pvValidSignature},
      {"enveloping, content changed", "enveloping-tampered.p7m", "", TKVError::ceInvalidSignature,
       I::pvInvalidSignature},
      {"detached, data changed", "detached.p7s", "tampered.txt", TKVError::ceInvalidSignature, I::pvInvalidSignature},
      {"unknown signer", "stranger.p7s", "content.txt", TKVError::ceNoCertificate, I::pvNoSigningCertificate},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new verifier for each row keeps certificates learned from one message from helping the
    // next, which matters for the unknown signer.
    TVerifier verifier;
    TDocumentSignaturesValidationInfo record;
    // The data column decides the call: an empty string selects VerifyFilePkcs7, which also writes
    // the content to out.txt, and a file name selects the detached check.
    const bool detached = *c.data != '\0';
    const TKVError code =
        detached ? verifier.pki.VerifyFilePkcs7Detached(Name(dir / c.data), Name(dir / c.signature), record)
                 : verifier.pki.VerifyFilePkcs7(Name(dir / c.signature), Name(dir / "out.txt"), record);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(record.FIntegrityResult, c.integrity);
    // The document hash and size belong to the file that was handed in as the document. For an
    // enveloping signature this is the whole .p7m message and not the content inside it, so the
    // tampered message is compared with its own hash and still matches.
    const fs::path hashed = dir / (detached ? c.data : c.signature);
    EXPECT_EQ(record.FDocumentHash, crypto::Sha256(Bytes(hashed)));
    EXPECT_EQ(record.FDocumentSize, static_cast<int64_t>(fs::file_size(hashed)));
    EXPECT_EQ(record.FDocumentType, detached ? TValidationInfoDocumentType::vidtPkcs7Detached
                                             : TValidationInfoDocumentType::vidtPkcs7);
    // The extracted content is compared just for the enveloping rows that verify; what a failed
    // check leaves in out.txt is not part of the contract tested here.
    if (!detached && c.code == TKVError::ceOK) EXPECT_EQ(Bytes(dir / "out.txt"), content);
    // One signature is recorded even when the check fails or the signer is unknown. The ASSERT
    // protects the access to index 0 below.
    ASSERT_EQ(record.GetSignatureCount(), 1);
    TSignatureValidationInfo& signature = record.GetSignatureInfo(0);
    EXPECT_EQ(signature.FDigestAlgorithm, DerOidContent(kSha256));
    // The signatures were made moments ago, so ten minutes of tolerance absorb a slow run, while a
    // time left at zero would fail by decades.
    EXPECT_LE(std::abs(signature.FSigningTimeUTC - std::time(nullptr)), 600) << "the signing-time attribute";
    // Without the signer's certificate there is no chain to compare. In the other rows the chain
    // runs from the signer to the root, so index 2 is the root, and it is built even for an
    // invalid signature.
    if (c.code != TKVError::ceNoCertificate) {
      ASSERT_EQ(signature.GetCertificateCount(), 3) << "signer, intermediate, root";
      EXPECT_EQ(signature.GetSigningCertificate(), PkiBytes("alice.der"));
      EXPECT_EQ(signature.GetCertificate(2), PkiBytes("root.der"));
      EXPECT_EQ(signature.FSerialNumber, TX509Certificate::FromDER(PkiBytes("alice.der"))->GetSerialNumber());
    }
    agree += code == c.code && record.FIntegrityResult == c.integrity;
  }
  // Once carol's certificate is known, her signature checks out.
  TVerifier verifier;
  // The same file gave ceNoCertificate in the loop. Adding the certificate is the one difference,
  // which shows that the earlier result came from the missing certificate and not from the
  // signature.
  verifier.pki.AddCertificateToStorage(PkiBytes("carol.der"));
  TDocumentSignaturesValidationInfo record;
  EXPECT_EQ(verifier.pki.VerifyFilePkcs7Detached(Name(dir / "content.txt"), Name(dir / "stranger.p7s"), record),
            TKVError::ceOK);
  agree += record.FIntegrityResult == I::pvValidSignature;
  const int total = static_cast<int>(std::size(cases)) + 1;
  std::printf("cms verification: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, total);

  // The text file serves as its own signature here. The file interface answers with a code and a
  // record without signatures, whereas VerifyPkcs7 throws for a non-empty string that is no
  // message.
  TDocumentSignaturesValidationInfo no_message;
  EXPECT_EQ(verifier.pki.VerifyFilePkcs7Detached(Name(dir / "content.txt"), Name(dir / "content.txt"), no_message),
            TKVError::ceUnknownError)
      << "a signature file that is no message";
  EXPECT_EQ(no_message.FIntegrityResult, I::pvUnknownValidationResult);
  EXPECT_EQ(no_message.GetSignatureCount(), 0);
}

// A version 2 attribute certificate (not signed; only its names matter here) of the holder, issued
// under the given name.
RawByteString AttributeCertificate(const TX509Certificate& AHolder, const RawByteString& AIssuerName) {
  // Builds the tree from the outside in. Add returns a reference to the element just added, so a
  // chain of calls goes one level deeper each time. The order of the fields is fixed by the
  // standard: version, holder, issuer, signature algorithm, serial number, validity, attributes.
  TDerTag info = TDerTag::Constructed(der::kSequence);
  // Versions are counted from zero, so the value 1 means version 2.
  info.Add(DerInteger(1));
  TDerTag& base = info.Add(TDerTag::Constructed(der::kSequence)).Add(TDerTag::Constructed(der::Context(0)));
  // The holder is named by the issuer and serial number of its own certificate, not by its
  // subject. Both values are taken from AHolder, which is what lets the verifier assign the
  // attribute certificate to alice.
  base.Add(TDerTag::Constructed(der::kSequence)).Add(TDerTag::Constructed(der::Context(4))).Add(
      TDerTag::Raw(AHolder.GetIssuerDER()));
  base.Add(TDerTag::Primitive(der::kInteger, AHolder.GetSerialNumber()));
  // The issuer is given as a directory name inside general names. The raw DER of the name goes in
  // unchanged, so it can match the subject of the issuing certificate byte for byte.
  info.Add(TDerTag::Constructed(der::Context(0)))
      .Add(TDerTag::Constructed(der::kSequence))
      .Add(TDerTag::Constructed(der::Context(4)))
      .Add(TDerTag::Raw(AIssuerName));
  info.Add(TDerTag::Constructed(der::kSequence)).Add(DerOid("1.2.840.113549.1.1.11"));
  info.Add(DerInteger(7));
  TDerTag& validity = info.Add(TDerTag::Constructed(der::kSequence));
  // The validity reaches from one day ago to one day ahead (86400 seconds each way), so the moment
  // of the test lies inside it whatever the time zone.
  validity.Add(DerGeneralizedTime(std::time(nullptr) - 86400));
  validity.Add(DerGeneralizedTime(std::time(nullptr) + 86400));
  info.Add(TDerTag::Constructed(der::kSequence));  // no attributes
  TDerTag certificate = TDerTag::Constructed(der::kSequence);
  certificate.Add(std::move(info));
  certificate.Add(TDerTag::Constructed(der::kSequence)).Add(DerOid("1.2.840.113549.1.1.11"));
  // The first byte of a BIT STRING counts unused bits, here 0, and one byte of value follows. The
  // s suffix is required: as a plain C string the literal would end at its leading zero byte.
  certificate.Add(TDerTag::Primitive(der::kBitString, "\x00\x01"s));
  return certificate.Encode();
}

// Both attribute certificates have the same holder but different issuers, so a verifier that built
// one chain and used it for both would fail on the lengths, 1 and 2.
TEST(Pkcs7Verification, EachAttributeCertificateGetsItsOwnIssuerChain) {
  VL_REQUIRE_TEST_PKI();
  const fs::path dir = test::ScratchDir("pkcs7-verification-attribute-certificates");
  WriteFile(dir / "content.txt", "mit Attribut-Zertifikaten\n");
  TVerifier verifier;
  const auto alice = TX509Certificate::FromDER(PkiBytes("alice.der"));
  TAttributeCertificates attribute_certificates(2);
  // The first is issued in the root's name and the second in the name of alice's own issuer, the
  // intermediate. The expected chains below follow the same order.
  attribute_certificates[0].FAttributeCertificateDER =
      AttributeCertificate(*alice, TX509Certificate::FromDER(PkiBytes("root.der"))->GetSubjectDER());
  attribute_certificates[1].FAttributeCertificateDER = AttributeCertificate(*alice, alice->GetIssuerDER());
  TSignerInfos signer_infos(1);
  signer_infos[0].FDigestAlgorithmOID = DerOidContent(kSha256);
  signer_infos[0].FSigningCertificateDER = alice->GetDER();
  ASSERT_EQ(verifier.pki.SignFilePkcs7Detached(Name(dir / "content.txt"), Name(dir / "content.p7s"), signer_infos,
                                               attribute_certificates),
            TKVError::ceOK);
  TDocumentSignaturesValidationInfo record;
  ASSERT_EQ(verifier.pki.VerifyFilePkcs7Detached(Name(dir / "content.txt"), Name(dir / "content.p7s"), record),
            TKVError::ceOK);
  ASSERT_EQ(record.GetSignatureCount(), 1);
  // The list is looked up by the holder's full certificate DER. The result is a pointer that is
  // null when nothing is held for that certificate, hence the ASSERT before it is used.
  TAttributeCertificateChainList* held = record.GetSignatureInfo(0).GetAttributeCertificatesForHolder(alice->GetDER());
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(held->GetCount(), 2);
  // A chain starts at the issuer of the attribute certificate and ends at the root. The holder's
  // certificate is not part of it.
  const std::vector<std::vector<std::string>> chains = {{"root.der"}, {"inter.der", "root.der"}};
  for (int32_t i = 0; i < 2; ++i) {
    const TAttributeCertificateChain& chain = held->GetAttributeCertificateChain(i);
    EXPECT_EQ(chain.FAttributeCertificateDER, attribute_certificates[static_cast<size_t>(i)].FAttributeCertificateDER);
    ASSERT_EQ(chain.FIssuerCertificates.GetCount(), static_cast<int32_t>(chains[static_cast<size_t>(i)].size())) << i;
    for (size_t j = 0; j < chains[static_cast<size_t>(i)].size(); ++j)
      EXPECT_EQ(chain.FIssuerCertificates.GetItem(static_cast<int32_t>(j)), PkiBytes(chains[static_cast<size_t>(i)][j]));
  }
  // An attribute certificate whose holder is not found would end up in this list, so zero confirms
  // that both were assigned.
  EXPECT_EQ(record.GetSignatureInfo(0).FAttributeCertificateChainListNoHolder.GetCount(), 0);
}

// The verdict on the signer belongs to path validation: the signature itself stays valid.
TEST(Pkcs7Verification, ExpiredAndRevokedSignersSignValidlyButFailTheirCheck) {
  VL_REQUIRE_TEST_PKI();
  const fs::path dir = test::ScratchDir("pkcs7-verification-signers");
  // The script writes the certificates and keys of both signers into the scratch directory,
  // together with the CRLs in its lookup folder. It has to run before anything below reads from
  // there.
  RunTool({"/usr/bin/python3", (fs::path(test::SourceDir()) / "tests/pdf/security/pki/make-signer-states.py").string(),
       test::TestPkiDir().string(), dir.string()});
  WriteFile(dir / "content.txt", "signiert\n");
  // The loop variable is a std::string, not a pointer to a literal, because the file names are
  // made by appending to it.
  for (const std::string signer : {"expired", "revoked"}) {
    SCOPED_TRACE(signer);
    OpensslSign(dir / "content.txt", dir / (signer + ".p7s"), (dir / (signer + ".pem")).string(),
                (dir / (signer + ".key")).string(), true);
    TVerifier verifier;
    TCertificateStorageManager& manager = *verifier.pki.GetCertStorageManager();
    manager.UseDefaultPathValidationSettings();
    // This comes after the default settings so that it has the last word. With OCSP off, the
    // revocation status has to come from the CRLs in the lookup folder.
    manager.SetUseOcsp(false);
    manager.GetCrlCache().SetCrlCachePath(Name(dir / "cache"));
    manager.GetCrlCache().AddCrlLookupPath(Name(dir / "lookup"));
    // The root from TVerifier lies in the storage for building chains; trust is configured
    // separately. Without this entry the path could fail for want of a trusted root, and the test
    // would no longer isolate expiry and revocation.
    manager.GetTrustedRoots().AddCertificate(*TX509Certificate::FromDER(PkiBytes("root.der")));
    TDocumentSignaturesValidationInfo record;
    ASSERT_EQ(verifier.pki.VerifyFilePkcs7Detached(Name(dir / "content.txt"), Name(dir / (signer + ".p7s")), record),
              TKVError::ceOK);
    EXPECT_EQ(record.FIntegrityResult, I::pvValidSignature);
    ASSERT_EQ(record.GetSignatureCount(), 1);
    const auto signing = TX509Certificate::FromDER(record.GetSignatureInfo(0).GetSigningCertificate());
    TCertificateChainValidationInfo chain;
    // The return value is the same for both signers, so the fields of the chain record have to
    // tell the reasons apart: the certificate status for the expired one, the revocation status
    // for the revoked one.
    EXPECT_FALSE(manager.ValidateCertificatePathAndStatusCheck(*signing, TCertValidityModel::cvmShellModel, chain, 0));
    if (signer == "expired")
      EXPECT_EQ(chain.CertificateStatus, TCertficateStatus::csBadValidityTime);
    else
      EXPECT_EQ(chain.RevocationStatus, TRevocationStatus::rsCertRevoked);
  }
}

// Our signer's output as the PDF signature of a digest, enveloping and detached.
struct TEmbedded : TVerifier {
  // The data is the digest of the document in both forms. When enveloping, the digest itself
  // becomes the content of the message, which is why Config hands out the same value for either
  // check. EXPECT is used because ASSERT cannot stand in a function that returns a value.
  RawByteString Sign(bool detached, const RawByteString& data, uint8_t options = 0x03) {
    TPkcs7SignConfig config;
    config.FPkcsSigningOptions = options;
    config.FSigningCertificateDER = PkiBytes("alice.der");
    config.FHashAlgorithm = kSha256;
    config.FDetached = detached;
    config.FDigest = data;
    RawByteString message;
    EXPECT_EQ(pki.SignPkcs7(config, message), TKVError::ceOK);
    return message;
  }
  static TPkcs7VerifyConfig Config(bool detached, const RawByteString& digest) {
    TPkcs7VerifyConfig config;
    config.FDetached = detached;
    // The digest is captured by value because the lambda lives on in the returned config after the
    // parameter is gone. The algorithm arrives as encoded OID content.
    config.FOnDigestNeeded = [digest](const RawByteString& AOid, RawByteString& ADigest) {
      EXPECT_EQ(AOid, DerOidContent(kSha256));
      ADigest = digest;
      return TKVError::ceOK;
    };
    return config;
  }
};

// Covers the in-memory interface, where the host supplies the digest through an event. The rows
// separate a message that is rejected before the record is written from one that is read and then
// found invalid.
TEST(Pkcs7Verification, EmbeddedSignaturesOfADigest) {
  VL_REQUIRE_TEST_PKI();
  const fs::path dir = test::ScratchDir("pkcs7-verification-embedded");
  TEmbedded embedded;
  const RawByteString digest = crypto::Sha256("byte ranges of the document");
  const RawByteString other = crypto::Sha256("other bytes");
  // The file holds the same bytes as the string hashed above, so the message digest openssl signs
  // equals the one that Config supplies.
  WriteFile(dir / "ranges.bin", "byte ranges of the document");
  OpensslSign(dir / "ranges.bin", dir / "openssl.p7s", Pki("alice.pem"), Pki("alice.key"), true);
  OpensslSign(dir / "ranges.bin", dir / "two.p7s", Pki("alice.pem"), Pki("alice.key"), true,
              {"-signer", Pki("bob.pem"), "-inkey", Pki("bob.key")});
  // One byte more than 8192. The matching row hands over exactly these 8193 bytes as the expected
  // value, so the comparison itself could not fail and the error has to come from the length.
  WriteFile(dir / "long.bin", RawByteString(8193, 'x'));
  OpensslSign(dir / "long.bin", dir / "long.p7m", Pki("alice.pem"), Pki("alice.key"), false);
  const RawByteString detached = embedded.Sign(true, digest);
  const RawByteString enveloping = embedded.Sign(false, digest);

  struct TCase {
    const char* what;
    RawByteString message;
    TPkcs7VerifyConfig config;
    TKVError code;
  };
  TPkcs7VerifyConfig no_event;
  TPkcs7VerifyConfig refusing = TEmbedded::Config(true, digest);
  // The event's own error code has to come back from VerifyPkcs7 unchanged instead of being turned
  // into an invalid signature.
  refusing.FOnDigestNeeded = [](const RawByteString&, RawByteString&) { return TKVError::ceUnsupportedDigestAlgorithm; };
  const TCase cases[] = {
      {"ours, detached", detached, TEmbedded::Config(true, digest), TKVError::ceOK},
      {"openssl, detached", Bytes(dir / "openssl.p7s"), TEmbedded::Config(true, digest), TKVError::ceOK},
      {"ours, enveloping", enveloping, TEmbedded::Config(false, digest), TKVError::ceOK},
      {"detached, another digest", detached, TEmbedded::Config(true, other), TKVError::ceInvalidSignature},
      {"enveloping, another digest", enveloping, TEmbedded::Config(false, other), TKVError::ceInvalidSignature},
      {"enveloping without a digest event", enveloping, no_event, TKVError::ceInvalidSignature},
      {"the digest event refuses", detached, refusing, TKVError::ceUnsupportedDigestAlgorithm},
      {"content beyond 8192 bytes", Bytes(dir / "long.p7m"), TEmbedded::Config(false, RawByteString(8193, 'x')),
       TKVError::ceUnknownError},
      {"two signers", Bytes(dir / "two.p7s"), TEmbedded::Config(true, digest), TKVError::ceInvalidFormat},
      {"an empty message", "", TEmbedded::Config(true, digest), TKVError::ceInvalidFormat},
  };
  // An arbitrary value that no real signing time would give. If it is still there after the check,
  // the verifier has left the field alone, and resetting it to zero would also be noticed.
  const time_t before = 12345;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TSignatureValidationInfo record;
    record.FSigningTimeUTC = before;
    EXPECT_EQ(embedded.pki.VerifyPkcs7(c.message, c.config, record), c.code);
    // Two signers or an empty message are rejected before any field is written, so the comparisons
    // further down would not hold for these rows.
    if (c.code == TKVError::ceInvalidFormat) {
      EXPECT_TRUE(record.FIssuer.empty() && record.FDigestAlgorithm.empty()) << "the record is not touched";
      continue;
    }
    // These fields are expected for failed checks too, for example when the digest event refuses,
    // so they must be filled before the digest is compared.
    EXPECT_EQ(record.FIssuer, TX509Certificate::FromDER(PkiBytes("alice.der"))->GetIssuerDER());
    EXPECT_EQ(record.FDigestAlgorithm, DerOidContent(kSha256));
    EXPECT_EQ(record.FDigestEncryptionAlgorithm, DerOidContent("1.2.840.113549.1.1.1"));
    if (c.code == TKVError::ceOK && !c.config.FDetached)
      EXPECT_LE(std::abs(record.FSigningTimeUTC - std::time(nullptr)), 600) << "taken from the signature";
    else
      EXPECT_EQ(record.FSigningTimeUTC, before) << "a detached check sets no signing time";
  }
  TSignatureValidationInfo record;
  try {
    // Unlike the empty message, which returns ceInvalidFormat, bytes that cannot be read as a
    // message raise an exception. The line after the call is reached just when none was thrown,
    // and the message text is compared in full.
    embedded.pki.VerifyPkcs7("not a message", TEmbedded::Config(true, digest), record);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"Fehler beim Laden der eingebetteten PKCS#7 Signatur: PKCS7_ERROR_INVALID_ASN_DATA");
  }
}

// openssl ts -reply as the time-stamp authority, with or without its name in the token.
struct TAuthority {
  explicit TAuthority(const std::string& name) : dir(test::ScratchDir("pkcs7-verification-" + name)) {
    // The three configurations differ in two settings: "named" writes the authority's name and has
    // the chain, "unnamed" has the chain alone, and "bare" has neither.
    for (const std::string config : {"named", "unnamed", "bare"})
      std::ofstream(dir / (config + ".cnf"))
          << "[tsa]\ndefault_tsa = tsa_config\n[tsa_config]\nserial = " << (dir / "serial").string()
          << "\nsigner_cert = " << Pki("tsa.pem") << "\nsigner_key = " << Pki("tsa.key")
          << (config == "bare" ? "" : "\ncerts = " + Pki("chain.pem"))
          << "\nsigner_digest = sha256\ndefault_policy = 1.2.3.4.1\n"
          << "digests = sha256\ness_cert_id_alg = sha256\ntsa_name = " << (config == "named" ? "yes" : "no") << "\n";
    // The configurations share this file. The number is hexadecimal and openssl adds one for each
    // token it issues, so the first token carries 2B.
    std::ofstream(dir / "serial") << "2A\n";
  }
  // The token over the bytes; the bare authority names itself nowhere and carries no certificate.
  RawByteString Token(const RawByteString& data, const std::string& config = "named") {
    // The file names are fixed, so each call replaces the previous query and token. TextLine reads
    // token.der and therefore has to be called before the next token is made.
    WriteFile(dir / "data.bin", data);
    std::vector<std::string> query = {"openssl", "ts", "-query", "-data", (dir / "data.bin").string(), "-sha256",
                                      "-out", (dir / "query.tsq").string()};
    // An authority includes certificates when the query asks for them. Leaving the switch out for
    // "bare" keeps the signer's certificate out of the token as well.
    if (config != "bare") query.push_back("-cert");
    RunTool(query);
    // With -token_out the file holds the bare token, the form ValidateTimeStampInfo is given, and
    // not the full response around it.
    RunTool({"openssl", "ts", "-reply", "-config", (dir / (config + ".cnf")).string(), "-queryfile",
         (dir / "query.tsq").string(), "-token_out", "-out", (dir / "token.der").string()});
    return Bytes(dir / "token.der");
  }
  // The value of a line of openssl ts -text for the last token.
  std::string TextLine(const std::string& label) {
    const auto text = test::RunProgram(
        {"openssl", "ts", "-reply", "-in", (dir / "token.der").string(), "-token_in", "-text"}, true);
    // The label has to follow a line break, so text in the middle of a line does not match, and
    // neither does the very first line. With the break at 100 and the label "TSA: " of five
    // characters, the value starts at 106 and ends before the next break. A missing label gives an
    // empty string.
    const size_t at = text.Output.find("\n" + label);
    if (at == std::string::npos) return {};
    const size_t start = at + 1 + label.size();
    return text.Output.substr(start, text.Output.find('\n', start) - start);
  }
  TTimestampNeededEvent Event() {
    // The lambda keeps a pointer to this object, so the authority must outlive the signing config
    // that holds the event. The reply is the full response, without -token_out, and a failure of
    // openssl is reported through the flag instead of ending the test.
    return [this](TObject*, TStream& request, TStream& reply, bool& succeeded) {
      WriteFile(dir / "request.tsq", request.ReadAll());
      succeeded = test::RunProgram({"openssl", "ts", "-reply", "-config", (dir / "named.cnf").string(), "-queryfile",
                                    (dir / "request.tsq").string(), "-out", (dir / "reply.tsr").string()},
                                   true).ExitCode == 0;
      reply.WriteString(Bytes(dir / "reply.tsr"));
    };
  }
  fs::path dir;
};

// One verifier reads all the tokens, and TextLine refers to the latest one, so the order of the
// blocks matters. The return code and the integrity result are separate answers: a readable token
// can return ceOK and still not belong to the data.
TEST(Pkcs7Verification, TimeStampTokensOfOpensslReadWithAuthorityAndSerial) {
  VL_REQUIRE_TEST_PKI();
  TAuthority tsa("tokens");
  TVerifier verifier;
  const RawByteString signature = "the bytes of a signature value";
  const RawByteString token = tsa.Token(signature);
  TTimeStampValidationInfo record;
  ASSERT_EQ(verifier.pki.ValidateTimeStampInfo(token, signature, record), TKVError::ceOK);
  EXPECT_EQ(record.FTimeStampIntegrityResult, TTimeStampIntegrityResult::tsirValidTimeStamp);
  EXPECT_EQ(tsa.TextLine("TSA: "), "DirName:/O=Vellicor Test/CN=Vellicor Test TSA");
  // The record lists the name parts in the reverse order of the openssl text: the common name
  // first, then the organization.
  EXPECT_EQ(record.FTSAName, u"CN=Vellicor Test TSA,O=Vellicor Test");
  std::string serial = tsa.TextLine("Serial number: 0x");
  // HexToBytes needs whole pairs, so a number such as 42B becomes 042B before it is converted.
  if (serial.size() % 2) serial.insert(0, "0");
  EXPECT_EQ(record.FSerialNumber, HexToBytes(serial)) << serial;
  EXPECT_EQ(record.FPolicyOID, DerOidContent("1.2.3.4.1"));
  EXPECT_LE(std::abs(record.FTimeStampUTC - std::time(nullptr)), 600);
  ASSERT_EQ(record.GetCertificateCount(), 3) << "the authority's chain";
  EXPECT_EQ(record.FTSA_Certificates.GetItem(0), PkiBytes("tsa.der"));

  TTimeStampValidationInfo foreign;
  EXPECT_EQ(verifier.pki.ValidateTimeStampInfo(token, "another signature", foreign), TKVError::ceOK);
  EXPECT_EQ(foreign.FTimeStampIntegrityResult, TTimeStampIntegrityResult::tsirTimeStampNotBelongsToDocument);

  TTimeStampValidationInfo unnamed;
  // The token is made inside this call and replaces token.der, so the TextLine below already
  // describes the unnamed one.
  ASSERT_EQ(verifier.pki.ValidateTimeStampInfo(tsa.Token(signature, "unnamed"), signature, unnamed), TKVError::ceOK);
  EXPECT_EQ(tsa.TextLine("TSA: "), "unspecified");
  EXPECT_EQ(unnamed.FTSAName, u"Vellicor Test TSA; Vellicor Test") << "common name and organization of its chain";
  TTimeStampValidationInfo bare;
  // Neither TVerifier nor this token supplies the authority's certificate, yet a chain of three is
  // expected. The same verifier has read tokens that carry the certificate before, so keep this
  // check after them.
  ASSERT_EQ(verifier.pki.ValidateTimeStampInfo(tsa.Token(signature, "bare"), signature, bare), TKVError::ceOK);
  EXPECT_EQ(bare.FTimeStampIntegrityResult, TTimeStampIntegrityResult::tsirValidTimeStamp);
  EXPECT_EQ(bare.FTSAName, u"") << "no certificates in the token, no name";
  EXPECT_EQ(bare.GetCertificateCount(), 3) << "the signer's chain from the storages";

  TTimeStampValidationInfo garbage;
  // A preset name shows whether a token that cannot be read leaves the other fields alone; the
  // integrity result alone is expected to change.
  garbage.FTSAName = u"kept";
  EXPECT_EQ(verifier.pki.ValidateTimeStampInfo("no token", signature, garbage), TKVError::ceInvalidSignature);
  EXPECT_EQ(garbage.FTSAName, u"kept");
  EXPECT_EQ(garbage.FTimeStampIntegrityResult, TTimeStampIntegrityResult::tsirInvalidTimeStampToken);

  // A document time stamp is checked against the digest the host gives.
  const RawByteString document = "the document's signed bytes";
  const RawByteString document_token = tsa.Token(document);
  TDocTimeStampVerifyConfig config;
  // The document is captured by reference, which is enough because the config is used within this
  // scope. The digest must be that of the bytes the token was made over.
  config.FOnDigestNeeded = [&](const RawByteString& AOid, RawByteString& ADigest) {
    EXPECT_EQ(AOid, DerOidContent(kSha256));
    ADigest = crypto::Sha256(document);
    return TKVError::ceOK;
  };
  TSignatureValidationInfo document_record;
  EXPECT_EQ(verifier.pki.VerifyDocTimeStamp(document_token, config, document_record), TKVError::ceOK);
  EXPECT_EQ(document_record.FDigestAlgorithm, DerOidContent(kSha256));
  EXPECT_LE(std::abs(document_record.FSigningTimeUTC - std::time(nullptr)), 600);
  // The token is the signature itself here. Its time appears as the signing time, and it is not
  // listed a second time as a stamp on the signature.
  EXPECT_EQ(document_record.GetTimeStampCount(), 0);
  EXPECT_EQ(verifier.pki.VerifyDocTimeStamp(document_token, {}, document_record), TKVError::ceInvalidSignature)
      << "without an event the digest is empty";
  EXPECT_EQ(verifier.pki.VerifyDocTimeStamp("no token", config, document_record), TKVError::ceInvalidFormat);
}

// The signer info's last element, its unsigned attributes, as the given attributes.
RawByteString WithUnsignedAttributes(const RawByteString& AMessage, const RawByteString& AAttributes) {
  // Replaces one element deep in the message and rebuilds the levels around it, since their
  // lengths change. The signed attributes and the signature value are copied as they are, and
  // unsigned attributes are not covered by the signature, so it stays valid. The message must have
  // one signer who already has unsigned attributes; otherwise a different element would be
  // replaced.
  TDerTag root;
  EXPECT_TRUE(TDerTag::Parse(AMessage, root));
  // Copies all elements but the last and puts the given one in its place: of four elements, 0 to 2
  // are kept. The kept ones are added as encoded bytes, so their content is not changed.
  const auto copy_but_last = [](const TDerTag& AFrom, TDerTag ALast) {
    TDerTag to = TDerTag::Constructed(AFrom.GetTag());
    for (size_t i = 0; i + 1 < AFrom.GetCount(); ++i) to.Add(TDerTag::Raw(AFrom.GetItem(i).Encode()));
    to.Add(std::move(ALast));
    return to;
  };
  // The outer sequence holds the content type and a [0] wrapper around the signed data. The last
  // element of the signed data is the set of signers. Both references point into root, which must
  // stay alive until the new message is encoded.
  const TDerTag& data = root.GetItem(1).GetItem(0);
  const TDerTag& signer = data.GetItem(data.GetCount() - 1).GetItem(0);
  TDerTag signers = TDerTag::Constructed(der::kSet);
  // The attributes arrive already encoded and joined, so they just get a header with their total
  // length. They are not sorted, which lets the caller decide which token comes first.
  signers.Add(copy_but_last(signer, TDerTag::Raw(DerHeader(der::Context(1), AAttributes.size()) + AAttributes)));
  TDerTag wrapper = TDerTag::Constructed(der::Context(0));
  wrapper.Add(copy_but_last(data, std::move(signers)));
  return copy_but_last(root, std::move(wrapper)).Encode();
}

RawByteString TimeStampAttributeOf(const RawByteString& AToken) {
  TDerTag attribute = TDerTag::Constructed(der::kSequence);
  attribute.Add(DerOid("1.2.840.113549.1.9.16.2.14"));
  attribute.Add(TDerTag::Constructed(der::kSet)).Add(TDerTag::Raw(AToken));
  return attribute.Encode();
}

// The time-stamp attribute the message carries.
RawByteString TimeStampAttribute(const RawByteString& AMessage) {
  // Follows the same path as WithUnsignedAttributes and takes the first unsigned attribute without
  // looking at its OID, so the message must carry the time stamp there. The whole attribute is
  // returned, ready to be joined with another.
  TDerTag root;
  EXPECT_TRUE(TDerTag::Parse(AMessage, root));
  const TDerTag& data = root.GetItem(1).GetItem(0);
  const TDerTag& signer = data.GetItem(data.GetCount() - 1).GetItem(0);
  return signer.GetItem(signer.GetCount() - 1).GetItem(0).Encode();
}

TEST(Pkcs7Verification, SignatureTimeStampsGiveTheSigningTime) {
  VL_REQUIRE_TEST_PKI();
  TAuthority tsa("signature-stamps");
  TEmbedded embedded;
  const RawByteString digest = crypto::Sha256("document");
  TPkcs7SignConfig config;
  config.FPkcsSigningOptions = 0x02;  // no signing-time attribute: only the token can give the time
  config.Set(TPkcs7SigningOption::p7soUseTimeStamp, true);
  config.FSigningCertificateDER = PkiBytes("alice.der");
  config.FHashAlgorithm = kSha256;
  config.FDigest = digest;
  // The event refers to tsa, which is declared earlier in this test and so still exists when the
  // signer asks for the token.
  config.FTimeStampConfig.FOnTimestampNeeded = tsa.Event();
  RawByteString message;
  ASSERT_EQ(embedded.pki.SignPkcs7(config, message), TKVError::ceOK);

  TSignatureValidationInfo record;
  ASSERT_EQ(embedded.pki.VerifyPkcs7(message, TEmbedded::Config(true, digest), record), TKVError::ceOK);
  ASSERT_EQ(record.GetTimeStampCount(), 1);
  EXPECT_EQ(record.GetTimeStampInfo(0).FTimeStampIntegrityResult, TTimeStampIntegrityResult::tsirValidTimeStamp);
  EXPECT_EQ(record.FSigningTimeUTC, record.GetTimeStampInfo(0).FTimeStampUTC);
  // Rules out that the two times above are equal merely because neither was set.
  EXPECT_NE(record.FSigningTimeUTC, 0);

  // Two tokens: only the first can give the signing time, and only when it is valid.
  const RawByteString valid = TimeStampAttribute(message);
  // A proper token of the same authority, but made over other bytes, so it differs from the valid
  // one just in what it was issued for.
  const RawByteString foreign = TimeStampAttributeOf(tsa.Token("another signature value"));
  for (const bool valid_first : {true, false}) {
    SCOPED_TRACE(valid_first ? "the valid token first" : "the valid token second");
    TSignatureValidationInfo two;
    // With the valid token first, the signing time becomes that of the token. With the foreign one
    // first, 12345 has to remain, although a valid token follows in second place.
    two.FSigningTimeUTC = 12345;
    ASSERT_EQ(embedded.pki.VerifyPkcs7(WithUnsignedAttributes(message, valid_first ? valid + foreign : foreign + valid),
                                       TEmbedded::Config(true, digest), two),
              TKVError::ceOK);
    ASSERT_EQ(two.GetTimeStampCount(), 2);
    EXPECT_EQ(two.GetTimeStampInfo(valid_first ? 1 : 0).FTimeStampIntegrityResult,
              TTimeStampIntegrityResult::tsirTimeStampNotBelongsToDocument);
    EXPECT_EQ(two.FSigningTimeUTC, valid_first ? record.FSigningTimeUTC : 12345);
  }

  // The same token under another signature value belongs to another document.
  TSignatureValidationInfo tampered;
  EXPECT_EQ(embedded.pki.VerifyPkcs7(message, TEmbedded::Config(true, crypto::Sha256("other")), tampered),
            TKVError::ceInvalidSignature);
  EXPECT_EQ(tampered.GetTimeStampCount(), 0) << "time stamps are examined only for a valid signature";
}

// A signed message carrying the revocation-information attribute with the given values.
RawByteString MessageWithRevocationInfo(TVerifier& AVerifier, const std::vector<RawByteString>& AValues) {
  // The certificate read from alice.der has no private key. The lookup in the storages returns the
  // one that signing needs, so the verifier passed in must hold alice's key.
  std::shared_ptr<TX509Certificate> signer;
  EXPECT_EQ(AVerifier.pki.GetCertStorageManager()->LookupSigningCert(*TX509Certificate::FromDER(PkiBytes("alice.der")),
                                                                      signer),
            TKVError::ceOK);
  TPkcs7Signer message(signer, kSha256);
  message.AddCertificate(signer->GetDER());
  // A message with signed attributes must include the content type and the message digest. The
  // digest here has to equal the one passed to Sign below.
  message.AddAttribute(ContentTypeDataAttribute());
  message.AddAttribute(MessageDigestAttribute(crypto::Sha256("x")));
  // Each value becomes an attribute of its own under the same OID, so two values test how repeated
  // attributes are read, not one attribute with two values.
  for (const RawByteString& value : AValues) message.AddAttribute({"1.2.840.113583.1.1.8", value});
  RawByteString signed_message;
  EXPECT_EQ(message.Sign(crypto::Sha256("x"), true, signed_message), TSignerResult::srOK);
  return signed_message;
}

TEST(Pkcs7Verification, EmbeddedRevocationInformationReachesTheStorageManager) {
  VL_REQUIRE_TEST_PKI();
  const fs::path dir = test::ScratchDir("pkcs7-verification-revocation");
  RunTool({"/usr/bin/python3", (fs::path(test::SourceDir()) / "tests/pdf/security/pki/make-signer-states.py").string(),
       test::TestPkiDir().string(), dir.string()});
  const RawByteString crl = Bytes(dir / "lookup/inter.crl");
  const RawByteString ocsp = "\x30\x03\x0A\x01\x06"s;  // an OCSP response of status unauthorized
  // Puts a header in front of bytes that are already encoded and does not check them, so the cases
  // can also build structures that break the expected form.
  const auto wrap = [](uint8_t tag, const RawByteString& inner) {
    return DerHeader(tag, inner.size()) + inner;
  };
  const RawByteString list_of_crl = wrap(der::kSequence, crl);
  const RawByteString list_of_ocsp = wrap(der::kSequence, ocsp);
  struct TCase {
    const char* what;
    std::vector<RawByteString> values;
    int crls, responses;
  };
  const TCase cases[] = {
      {"both lists", {wrap(der::kSequence, wrap(0xA0, list_of_crl) + wrap(0xA1, list_of_ocsp))}, 1, 1},
      {"[0] with two children gives no CRL, [1] still reads",
       {wrap(der::kSequence, wrap(0xA0, list_of_crl + list_of_crl) + wrap(0xA1, list_of_ocsp))}, 0, 1},
      {"OCSP answers only", {wrap(der::kSequence, wrap(0xA1, list_of_ocsp))}, 0, 1},
      {"no SEQUENCE, then a CRL", {"\x02\x01\x05"s, wrap(der::kSequence, wrap(0xA0, list_of_crl))}, 1, 0},
      {"the other information is ignored", {wrap(der::kSequence, wrap(0xA2, "\x30\x00"s))}, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The number of temporary CRLs is compared with this row alone, so a verifier kept from
    // earlier rows would spoil the count.
    TVerifier verifier;
    TAdobeRevocationInformation info;
    ASSERT_EQ(verifier.pki.FetchRevocationInfoFromPkcs7Message(MessageWithRevocationInfo(verifier, c.values), info),
              TKVError::ceOK);
    EXPECT_EQ(info.GetCrlCount(), c.crls);
    EXPECT_EQ(info.GetOcspResponseCount(), c.responses);
    if (c.crls) EXPECT_EQ(info.GetCrl(0), crl);
    // Fetching has a side effect beyond filling the info: the CRLs found are also handed to the
    // cache of the storage manager.
    EXPECT_EQ(static_cast<int>(verifier.pki.GetCertStorageManager()->GetCrlCache().GetTempCrls().size()), c.crls)
        << "the CRL is held for the signature-embedded model";
  }
  TVerifier verifier;
  TAdobeRevocationInformation info;
  EXPECT_EQ(verifier.pki.FetchRevocationInfoFromPkcs7Message("", info), TKVError::ceInvalidSignature);
  // An empty sequence is valid DER but no signed message, and it gets the same code as no input at
  // all. The s suffix keeps the zero length byte in the string.
  EXPECT_EQ(verifier.pki.FetchRevocationInfoFromPkcs7Message("\x30\x00"s, info), TKVError::ceInvalidSignature);

  // Embedding switched on: a signature carries the CRLs that found its chain good, and the
  // verifier reads them back.
  TCertificateStorageManager& manager = *verifier.pki.GetCertStorageManager();
  // Signing now has to check alice's chain, which takes the trusted root and the CRLs from the
  // lookup folder. All of this must be set up before SignPkcs7 is called.
  manager.SetEmbeddRevocationInfo(true);
  manager.GetCrlCache().SetCrlCachePath(Name(dir / "cache"));
  manager.GetCrlCache().AddCrlLookupPath(Name(dir / "lookup"));
  manager.GetTrustedRoots().AddCertificate(*TX509Certificate::FromDER(PkiBytes("root.der")));
  TPkcs7SignConfig config;
  config.FPkcsSigningOptions = 0x07;
  config.FSigningCertificateDER = PkiBytes("alice.der");
  config.FHashAlgorithm = kSha256;
  config.FDigest = crypto::Sha256("document");
  RawByteString message;
  ASSERT_EQ(verifier.pki.SignPkcs7(config, message), TKVError::ceOK);
  TAdobeRevocationInformation carried;
  ASSERT_EQ(verifier.pki.FetchRevocationInfoFromPkcs7Message(message, carried), TKVError::ceOK);
  ASSERT_EQ(carried.GetCrlCount(), 2) << "the intermediate's CRL for alice, the root's for the intermediate";
  // The CRLs follow the chain upwards, from the one covering alice to the one covering the
  // intermediate. The root is the trust anchor and adds none.
  EXPECT_EQ(carried.GetCrl(0), crl);
  EXPECT_EQ(carried.GetCrl(1), Bytes(dir / "lookup/root.crl"));
  // A revoked certificate contributes nothing.
  TAdobeRevocationInformation revoked;
  // The chain runs from the signer to its issuer. The call still succeeds with a revoked signer,
  // and the one CRL left is the root's, which covers the intermediate.
  TRawByteStringList chain;
  for (const auto& certificate : test::TestPkiPemCertificates(dir / "revoked.pem")) chain.Add(certificate->GetDER());
  chain.Add(PkiBytes("inter.der"));
  ASSERT_TRUE(manager.FetchRevocationInfo(chain, revoked));
  ASSERT_EQ(revoked.GetCrlCount(), 1);
  EXPECT_EQ(revoked.GetCrl(0), Bytes(dir / "lookup/root.crl"));
  // The same chain gave a CRL just before, so the empty result comes from the switch. Having it
  // off is not an error, and the call still returns true.
  manager.SetEmbeddRevocationInfo(false);
  TAdobeRevocationInformation off;
  ASSERT_TRUE(manager.FetchRevocationInfo(chain, off));
  EXPECT_EQ(off.GetCrlCount(), 0);
}

}  // namespace
}  // namespace vl::verification_test
