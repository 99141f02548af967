// PKCS#7 signing against openssl as a black box: signatures of bytes, digests and files pass
// openssl cms -verify, their signed attributes are exactly the fixed ones in DER's order of a set (openssl
// asn1parse), and time-stamp tokens from openssl ts -reply, served through the configuration's event
// or by a loopback authority that takes the signer's TLS client certificate, pass openssl ts -verify.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "pdf/security/PkiImpl.h"
#include "pdf/security/TestPki.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "pdf/security/pki/DerTree.h"
#include "pdf/security/pki/HttpTransport.h"
#include "pdf/security/pki/LoopbackServer.h"
#include "pdf/security/pki/SignatureValidationInfo.h"
#include "platform/KV_Classes.h"
#include "platform/PDF.Crypto.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr const char* kSha256 = "2.16.840.1.101.3.4.2.1";

RawByteString PkiBytes(const std::string& name) { return test::TestPkiFileBytes(test::TestPkiDir() / name); }

void WriteFile(const fs::path& file, const RawByteString& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Alice's key, the intermediate and the root in the storages.
struct TAliceSigns {
  TAliceSigns() {
    pki.GetCertStorageManager()->AddCertificateFromFile(test::TestPkiFile("alice.p12"), test::TestPkiPassword());
    pki.AddCertificateToStorage(PkiBytes("root.der"));
    pki.AddCertificateToStorage(PkiBytes("inter.der"));
  }
  TPki pki;
  const RawByteString alice = PkiBytes("alice.der");
};

// openssl cms -verify of a DER message against the test root; detached with the content file.
// Without the chain in the message, the intermediate is trusted beside the root.
bool CmsVerifies(const fs::path& message, const fs::path& content, const fs::path& out, bool with_chain = true) {
  std::vector<std::string> args = {"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", message.string(),
                                   "-CAfile", (test::TestPkiDir() / (with_chain ? "root.pem" : "chain.pem")).string(),
                                   "-certfile", (test::TestPkiDir() / "inter.pem").string(), "-out", out.string()};
  if (!content.empty()) args.insert(args.end(), {"-content", content.string()});
  const auto result = test::RunProgram(args, true);
  EXPECT_NE(result.Output.find("Verification successful"), std::string::npos) << result.Output;
  return result.ExitCode == 0;
}

// The object names openssl asn1parse shows between the signer's digest algorithm and its signature
// algorithm: the signed attributes' types, with the content type's value after the first.
std::vector<std::string> SignedAttributeObjects(const fs::path& message) {
  const auto parsed = test::RunProgram({"openssl", "asn1parse", "-inform", "DER", "-in", message.string()});
  std::vector<std::string> objects;
  std::istringstream lines(parsed.Output);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("OBJECT            :");
    if (at != std::string::npos) objects.push_back(line.substr(at + 19));
  }
  const auto signature = std::find(objects.rbegin(), objects.rend(), "rsaEncryption");
  const auto digest = std::find(signature, objects.rend(), "sha256");
  std::vector<std::string> attributes(digest.base(), signature.base() - 1);
  return attributes;
}

// The attributes in DER's order: by encoding, so the shorter ones first.
TEST(Pkcs7Signing, SignedAttributesAreTheFixedOnesInOrderAndVerify) {
  VL_REQUIRE_TEST_PKI();
  TAliceSigns signs;
  const fs::path dir = test::ScratchDir("pkcs7-signing-attributes");
  const RawByteString content = "Inhalt, der signiert wird.\n";
  WriteFile(dir / "content.txt", content);
  const RawByteString digest = crypto::Sha256(content);
  struct TCase {
    const char* what;
    bool detached;
    uint8_t options;
    std::vector<std::string> objects;
  };
  const std::vector<std::string> detached_defaults = {"contentType", "pkcs7-data", "signingTime", "messageDigest"};
  for (const TCase& c :
       {TCase{"enveloping without options", false, 0, {"contentType", "pkcs7-data", "messageDigest"}},
        TCase{"detached with the defaults", true, TPkcs7SignConfig().FPkcsSigningOptions, detached_defaults},
        TCase{"detached with revocation information", true, 0x07,
              {"1.2.840.113583.1.1.8", "contentType", "pkcs7-data", "signingTime", "messageDigest"}}}) {
    SCOPED_TRACE(c.what);
    TPkcs7SignConfig config;
    config.FPkcsSigningOptions = c.options;
    config.FSigningCertificateDER = signs.alice;
    config.FHashAlgorithm = kSha256;
    config.FDetached = c.detached;
    config.FDigest = c.detached ? digest : content;
    RawByteString message;
    ASSERT_EQ(signs.pki.SignPkcs7(config, message), TKVError::ceOK);
    WriteFile(dir / "message.p7", message);
    EXPECT_EQ(SignedAttributeObjects(dir / "message.p7"), c.objects);
    EXPECT_TRUE(CmsVerifies(dir / "message.p7", c.detached ? dir / "content.txt" : fs::path(), dir / "out.txt",
                            (c.options & 0x02) != 0));
    if (!c.detached) EXPECT_EQ(test::TestPkiFileBytes(dir / "out.txt"), content);
    if (c.options & 0x04)  // not embedded: an empty SEQUENCE
      EXPECT_NE(message.find("\x06\x09\x2A\x86\x48\x86\xF7\x2F\x01\x01\x08\x31\x02\x30\x00"s), RawByteString::npos);
  }
  // SignPkcs7Detached of a digest passes against the data the digest was made of.
  RawByteString message;
  ASSERT_EQ(signs.pki.SignPkcs7Detached(signs.alice, kSha256, digest, message), TKVError::ceOK);
  WriteFile(dir / "detached.p7", message);
  EXPECT_EQ(SignedAttributeObjects(dir / "detached.p7"), detached_defaults);
  EXPECT_TRUE(CmsVerifies(dir / "detached.p7", dir / "content.txt", dir / "out.txt"));
}

// An attribute certificate (not signed; only its holder matters here) naming the holder by issuer and serial.
RawByteString AttributeCertificateFor(const TX509Certificate& holder) {
  TDerTag info = TDerTag::Constructed(der::kSequence);
  info.Add(DerInteger(1));
  TDerTag& base = info.Add(TDerTag::Constructed(der::kSequence)).Add(TDerTag::Constructed(der::Context(0)));
  base.Add(TDerTag::Constructed(der::kSequence)).Add(TDerTag::Constructed(der::Context(4))).Add(
      TDerTag::Raw(holder.GetIssuerDER()));
  base.Add(TDerTag::Primitive(der::kInteger, holder.GetSerialNumber()));
  info.Add(TDerTag::Constructed(der::Context(0)))
      .Add(TDerTag::Constructed(der::kSequence))
      .Add(TDerTag::Constructed(der::Context(4)))
      .Add(TDerTag::Raw(holder.GetIssuerDER()));
  info.Add(TDerTag::Constructed(der::kSequence)).Add(DerOid("1.2.840.113549.1.1.11"));
  info.Add(DerInteger(7));
  // One time for every call: the same holder's certificate comes out the same bytes, also across a second.
  static const std::time_t now = std::time(nullptr);
  TDerTag& validity = info.Add(TDerTag::Constructed(der::kSequence));
  validity.Add(DerGeneralizedTime(now - 86400));
  validity.Add(DerGeneralizedTime(now + 86400));
  info.Add(TDerTag::Constructed(der::kSequence));  // no attributes
  TDerTag certificate = TDerTag::Constructed(der::kSequence);
  certificate.Add(std::move(info));
  TDerTag& algorithm = certificate.Add(TDerTag::Constructed(der::kSequence));
  algorithm.Add(DerOid("1.2.840.113549.1.1.11"));
  certificate.Add(TDerTag::Primitive(der::kBitString, "\x00\x01"s));
  return certificate.Encode();
}

template <typename TCall>
void ExpectSigningError(TCall call, const UnicodeString& text, TKVError code) {
  try {
    call();
    ADD_FAILURE() << "signed";
  } catch (const EKVException& error) {
    EXPECT_EQ(error.Message(), text);
    EXPECT_EQ(error.GetErrorCode(), code);
    EXPECT_EQ(error.GetErrorClass(), TKVErrorClass::fu_PDF_Signing);
  }
}

TEST(Pkcs7Signing, CertificatesAndAttributeCertificatesOfTheSigner) {
  VL_REQUIRE_TEST_PKI();
  TAliceSigns signs;
  const auto alice = TX509Certificate::FromDER(signs.alice);
  const auto bob = TX509Certificate::FromDER(PkiBytes("bob.der"));
  EXPECT_TRUE(signs.pki.IsHolderCertificate(signs.alice, AttributeCertificateFor(*alice)));
  EXPECT_FALSE(signs.pki.IsHolderCertificate(signs.alice, AttributeCertificateFor(*bob)));
  EXPECT_FALSE(signs.pki.IsHolderCertificate(signs.alice, ""));
  // A signature record gives each attribute certificate to the entry holding it (bob shares alice's issuer).
  TSignatureValidationInfo record;
  record.AddCertificate(PkiBytes("bob.der"));
  record.AddCertificate(signs.alice);
  record.AddAttributeCertificateChain(AttributeCertificateFor(*alice), {});
  record.AddAttributeCertificateChain(AttributeCertificateFor(*TX509Certificate::FromDER(PkiBytes("carol.der"))), {});
  EXPECT_EQ(record.FCertificates[0].FAttributeCertificateChains.GetCount(), 0);
  EXPECT_EQ(record.FCertificates[1].FAttributeCertificateChains.GetCount(), 1);
  EXPECT_EQ(record.FAttributeCertificateChainListNoHolder.GetCount(), 1);
  EXPECT_EQ(record.FAllAttributeCertificateChainList.GetCount(), 2);
  EXPECT_EQ(record.GetHolderCertificateForAttributeCertificate(AttributeCertificateFor(*alice)), signs.alice);

  TPkcs7SignConfig config;
  config.FSigningCertificateDER = signs.alice;
  config.FHashAlgorithm = kSha256;
  config.FDigest = crypto::Sha256("x");
  config.FAttributeCertificatesDER.Add(AttributeCertificateFor(*alice));
  RawByteString message;
  ASSERT_EQ(signs.pki.SignPkcs7(config, message), TKVError::ceOK);
  for (const char* certificate : {"alice.der", "inter.der", "root.der"})
    EXPECT_NE(message.find(PkiBytes(certificate)), RawByteString::npos) << certificate << " is carried";
  EXPECT_NE(message.find("\xA2"s + AttributeCertificateFor(*alice).substr(1)), RawByteString::npos)
      << "the attribute certificate is carried as [2]";

  config.FAttributeCertificatesDER.Add(AttributeCertificateFor(*bob));
  ExpectSigningError([&] { signs.pki.SignPkcs7(config, message); },
                     u"Attribut-Zertifikat passt nicht zum Signatur-Zertifikat", TKVError::ceSigningFailed);
  config.FSigningCertificateDER.clear();
  ExpectSigningError([&] { signs.pki.SignPkcs7(config, message); }, u"Kein Zertifikat zugewiesen.",
                     TKVError::ceNoCertificate);
  // The storage manager answers a certificate it does not hold with its key as a missing key.
  config.FSigningCertificateDER = PkiBytes("bob.der");
  ExpectSigningError([&] { signs.pki.SignPkcs7(config, message); }, u"Privater Schlüssel für \"bob\" nicht gefunden.",
                     TKVError::ceNoPrivateKey);
  // Without the chain option only the signer's own certificate goes in.
  config.FSigningCertificateDER = signs.alice;
  config.FAttributeCertificatesDER.Clear();
  config.Set(TPkcs7SigningOption::p7soIncludeCertificateChain, false);
  ASSERT_EQ(signs.pki.SignPkcs7(config, message), TKVError::ceOK);
  EXPECT_NE(message.find(signs.alice), RawByteString::npos);
  EXPECT_EQ(message.find(PkiBytes("inter.der")), RawByteString::npos);
}

TEST(Pkcs7Signing, FilesSignedEnvelopingAndDetachedVerify) {
  VL_REQUIRE_TEST_PKI();
  TAliceSigns signs;
  const fs::path dir = test::ScratchDir("pkcs7-signing-files");
  RawByteString content;
  for (int i = 0; content.size() < 200000; ++i) content += "Zeile " + std::to_string(i) + "\n";
  WriteFile(dir / "input.txt", content);
  TSignerInfos signer_infos(1);
  signer_infos[0].FDigestAlgorithmOID = DerOidContent(kSha256);
  signer_infos[0].FSigningCertificateDER = signs.alice;
  const auto input = UTF8ToString((dir / "input.txt").string());

  const auto enveloping = UTF8ToString((dir / "input.p7m").string());
  ASSERT_EQ(signs.pki.SignFilePkcs7(input, enveloping, signer_infos, {}), TKVError::ceOK);
  EXPECT_EQ(test::TestPkiFileBytes(dir / "input.p7m").substr(0, 2), "\x30\x80"s) << "indefinite length";
  EXPECT_TRUE(CmsVerifies(dir / "input.p7m", {}, dir / "out.txt"));
  EXPECT_EQ(test::TestPkiFileBytes(dir / "out.txt"), content);

  const auto detached = UTF8ToString((dir / "input.p7s").string());
  ASSERT_EQ(signs.pki.SignFilePkcs7Detached(input, detached, signer_infos, {}), TKVError::ceOK);
  EXPECT_TRUE(CmsVerifies(dir / "input.p7s", dir / "input.txt", dir / "out.txt"));
  const std::vector<std::string> attributes = {"contentType", "pkcs7-data", "friendlyName", "signingTime",
                                               "messageDigest"};
  EXPECT_EQ(SignedAttributeObjects(dir / "input.p7s"), attributes);
  EXPECT_NE(test::TestPkiFileBytes(dir / "input.p7s").find("\x0C\x09input.txt"s), std::string::npos)
      << "the friendly name is the file's name as a UTF8String";

  TAttributeCertificates foreign(1);
  foreign[0].FAttributeCertificateDER = AttributeCertificateFor(*TX509Certificate::FromDER(PkiBytes("bob.der")));
  EXPECT_EQ(signs.pki.SignFilePkcs7Detached(input, detached, signer_infos, foreign),
            TKVError::ceAttributeCertDoesNotBelongToSigningCert);
  TSignerInfos unknown_digest = signer_infos;
  unknown_digest[0].FDigestAlgorithmOID = DerOidContent("1.2.3.4");
  EXPECT_EQ(signs.pki.SignFilePkcs7(input, enveloping, unknown_digest, {}), TKVError::ceUnsupportedAlgorithm);

  TSignerInfos two = signer_infos;
  two.push_back(signer_infos[0]);
  try {
    signs.pki.SignFilePkcs7(input, enveloping, two, {});
    ADD_FAILURE() << "signed for two signers";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"At time only one signer is supported with Sign Pkcs#7");
  }
  EXPECT_TRUE(fs::exists(dir / "input.p7m"));
  EXPECT_EQ(fs::file_size(dir / "input.p7m"), 0u) << "the output exists, empty";
}

// The time-stamp authority: openssl ts -reply answers each request the event hands over.
struct TTimeStampAuthority {
  TTimeStampAuthority() : dir(test::ScratchDir("pkcs7-signing-tsa")) {
    const fs::path pki = test::TestPkiDir();
    std::ofstream(dir / "ts.cnf") << "[tsa]\ndefault_tsa = tsa_config\n[tsa_config]\n"
                                  << "serial = " << (dir / "serial").string() << "\nsigner_cert = "
                                  << (pki / "tsa.pem").string() << "\nsigner_key = " << (pki / "tsa.key").string()
                                  << "\ncerts = " << (pki / "chain.pem").string()
                                  << "\nsigner_digest = sha256\ndefault_policy = 1.2.3.4.1\n"
                                     "digests = sha1, sha256\ness_cert_id_alg = sha256\ntsa_name = yes\n";
    std::ofstream(dir / "serial") << "2A\n";
  }
  TTimestampNeededEvent Event() {
    return [this](TObject*, TStream& request, TStream& reply, bool& succeeded) {
      ++Requests;
      WriteFile(dir / "request.tsq", request.ReadAll());
      const auto made = test::RunProgram({"openssl", "ts", "-reply", "-config", (dir / "ts.cnf").string(), "-queryfile",
                                          (dir / "request.tsq").string(), "-out", (dir / "reply.tsr").string()},
                                         true);
      const RawByteString answer = Replay.empty() ? test::TestPkiFileBytes(dir / "reply.tsr") : Replay;
      if (Replay.empty()) LastReply = answer;
      reply.WriteString(answer);
      succeeded = made.ExitCode == 0;
    };
  }
  fs::path dir;
  int Requests = 0;
  RawByteString LastReply;
  RawByteString Replay;  // answered instead of the made reply
};

// The signature value and the time-stamp token of the only signer.
void SignatureAndToken(const RawByteString& message, RawByteString& signature, RawByteString& token) {
  TDerTag root;
  ASSERT_TRUE(TDerTag::Parse(message, root));
  const TDerTag& signed_data = root.GetItem(1).GetItem(0);
  const TDerTag& signer = signed_data.GetItem(signed_data.GetCount() - 1).GetItem(0);
  signature = signer.GetItem(5).GetContent();
  token.clear();
  if (signer.GetCount() > 6) token = signer.GetItem(6).GetItem(0).GetItem(1).GetItem(0).Encode();
}

TEST(Pkcs7Signing, TimeStampTokensComeThroughTheEventAndVerify) {
  VL_REQUIRE_TEST_PKI();
  TAliceSigns signs;
  TTimeStampAuthority tsa;
  TPkcs7SignConfig config;
  config.FSigningCertificateDER = signs.alice;
  config.FHashAlgorithm = kSha256;
  config.FDigest = crypto::Sha256("document");
  config.Set(TPkcs7SigningOption::p7soUseTimeStamp, true);
  config.FTimeStampConfig.FOnTimestampNeeded = tsa.Event();
  RawByteString message, signature, token;
  ASSERT_EQ(signs.pki.SignPkcs7(config, message), TKVError::ceOK);
  EXPECT_EQ(tsa.Requests, 1);
  SignatureAndToken(message, signature, token);
  ASSERT_FALSE(token.empty());
  WriteFile(tsa.dir / "token.der", token);
  WriteFile(tsa.dir / "signature.bin", signature);
  const auto verified =
      test::RunProgram({"openssl", "ts", "-verify", "-in", (tsa.dir / "token.der").string(), "-token_in", "-data",
                        (tsa.dir / "signature.bin").string(), "-CAfile", (test::TestPkiDir() / "root.pem").string()},
                       true);
  EXPECT_NE(verified.Output.find("Verification: OK"), std::string::npos) << verified.Output;
  WriteFile(tsa.dir / "message.p7", message);
  WriteFile(tsa.dir / "document.txt", "document");
  EXPECT_TRUE(CmsVerifies(tsa.dir / "message.p7", tsa.dir / "document.txt", tsa.dir / "out.txt"))
      << "the token leaves the signature valid";

  // A reply made for another request (its nonce and imprint) is no time stamp of this signature.
  tsa.Replay = tsa.LastReply;
  EXPECT_EQ(signs.pki.SignPkcs7(config, message), TKVError::ceSigningFailed);
  EXPECT_TRUE(message.empty());
  tsa.Replay.clear();

  // A file signature asks for a time stamp when its signer info names a server.
  TSignerInfos signer_infos(1);
  signer_infos[0].FDigestAlgorithmOID = DerOidContent(kSha256);
  signer_infos[0].FSigningCertificateDER = signs.alice;
  signer_infos[0].FTimeStampConfig.FServerUrl = u"http://127.0.0.1/tsa";
  signer_infos[0].FTimeStampConfig.FOnTimestampNeeded = tsa.Event();
  ASSERT_EQ(signs.pki.SignFilePkcs7Detached(UTF8ToString((tsa.dir / "document.txt").string()),
                                            UTF8ToString((tsa.dir / "document.p7s").string()), signer_infos, {}),
            TKVError::ceOK);
  SignatureAndToken(test::TestPkiFileBytes(tsa.dir / "document.p7s"), signature, token);
  EXPECT_FALSE(token.empty());

  // Client authentication goes only through the hub's event for it, which this service lacks: the
  // configuration's event is not asked and the signature stands only when failures are ignored.
  config.FTimeStampConfig.FUseSSLClientAuth = true;
  const int asked = tsa.Requests;
  EXPECT_EQ(signs.pki.SignPkcs7(config, message), TKVError::ceSigningFailed);
  config.FTimeStampConfig.FIgnoreFailure = true;
  ASSERT_EQ(signs.pki.SignPkcs7(config, message), TKVError::ceOK);
  EXPECT_EQ(tsa.Requests, asked);
  SignatureAndToken(message, signature, token);
  EXPECT_TRUE(token.empty());
}

// With client authentication the signer's certificate and key open the TLS session to the
// authority, a loopback server that answers alice's certificate only; its token lands in the
// signature and verifies. No certificate can go over plain http: nothing is sent there.
TEST(Pkcs7Signing, ClientAuthenticatedTimeStampsPresentTheSignersCertificate) {
  VL_REQUIRE_TEST_PKI();
  const fs::path pki = test::TestPkiDir();
  test::TLoopbackServer authority(pki, 10, {"--tls", "alice"});
  ASSERT_GT(authority.Port(), 0) << "the loopback server did not start";
  THttpTransport transport;
  transport.SetCertificateAuthorities(UTF8ToString((pki / "root.pem").string()));
  TPkiHandler hub;
  transport.Bind(hub);
  const struct {
    const char* signer;
    UnicodeString url;
    bool stamped;
  } cases[] = {
      {"alice", authority.Url("tsa", "https"), true},
      {"bob", authority.Url("tsa", "https"), false},
      {"alice", authority.Url("tsa"), false},
  };
  const fs::path dir = test::ScratchDir("pkcs7-signing-client-auth");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signer + (" " + StringToUTF8(c.url)));
    TPki signs;
    signs.GetCertStorageManager()->AddCertificateFromFile(test::TestPkiFile(std::string(c.signer) + ".p12"),
                                                          test::TestPkiPassword());
    signs.GetCertStorageManager()->SetPkiHandler(hub);
    TPkcs7SignConfig config;
    config.FSigningCertificateDER = PkiBytes(std::string(c.signer) + ".der");
    config.FHashAlgorithm = kSha256;
    config.FDigest = crypto::Sha256("document");
    config.Set(TPkcs7SigningOption::p7soUseTimeStamp, true);
    config.FTimeStampConfig.FServerUrl = c.url;
    config.FTimeStampConfig.FUseSSLClientAuth = true;
    config.FTimeStampConfig.FIgnoreFailure = true;
    RawByteString message, signature, token;
    ASSERT_EQ(signs.SignPkcs7(config, message), TKVError::ceOK);
    SignatureAndToken(message, signature, token);
    ASSERT_EQ(!token.empty(), c.stamped);
    if (!c.stamped) continue;
    WriteFile(dir / "token.der", token);
    WriteFile(dir / "signature.bin", signature);
    const auto verified =
        test::RunProgram({"openssl", "ts", "-verify", "-in", (dir / "token.der").string(), "-token_in", "-data",
                          (dir / "signature.bin").string(), "-CAfile", (pki / "root.pem").string()},
                         true);
    EXPECT_NE(verified.Output.find("Verification: OK"), std::string::npos) << verified.Output;
  }
}

}  // namespace
}  // namespace vl
