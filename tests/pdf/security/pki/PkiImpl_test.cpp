// The certificate service: certificate files into the storages, PKCS#7 envelopes against openssl
// cms both ways, digests and the code tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "pdf/security/PkiImpl.h"
#include "pdf/security/TestPki.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "platform/KV_Classes.h"
#include "platform/PDF.Crypto.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The OIDs are held as bare content bytes without tag and length, the form the hash and encryption
// calls take. They contain no zero byte, so plain literals keep them whole.
const RawByteString kSha256Oid = "\x60\x86\x48\x01\x65\x03\x04\x02\x01";
const RawByteString kAes256Oid = "\x60\x86\x48\x01\x65\x03\x04\x01\x2A";

// Answers the PFX password requests with a fixed answer, counting them.
struct TPfxAnswers {
  // The handler captures this to count requests, so the object must be alive during loads through
  // pki and must not be copied, or the count would go to the first object.
  explicit TPfxAnswers(TPki& pki, UnicodeString answer, bool cancel = false) {
    TPasswordHandler hub;
    hub.SetOnPfxPassword([this, answer, cancel](TObject*, UnicodeString& password, bool& cancelled) {
      ++Requests;
      password = answer;
      cancelled = cancel;
    });
    pki.SetPasswordHandler(hub);
  }
  int Requests = 0;
};

// Passes an empty password, so a PFX has to get its password from the handler installed on pki.
// The check is not fatal: on failure the test goes on with whatever der then holds.
RawByteString Loaded(TPki& pki, const std::string& file) {
  RawByteString der;
  EXPECT_EQ(pki.AddCertificateFromFileToStorage(test::TestPkiFile(file), u"", der), TKVError::ceOK);
  return der;
}

TEST(PkiCertificateFiles, LoadWithTheirKeysByFormat) {
  VL_REQUIRE_TEST_PKI();
  const RawByteString alice = test::TestPkiFileBytes(test::TestPkiDir() / "alice.der");
  // asks tells whether the file must cause exactly one password request or none; key goes to the
  // lookup as its second argument. alice-with-key.pem is the mixed case, a key without a password.
  struct TCase {
    const char* file;
    bool asks;
    bool key;
  };
  for (const TCase& c : {TCase{"alice.p12", true, true}, TCase{"alice-legacy.p12", true, true},
                         TCase{"alice-with-key.pem", false, true},
                         TCase{"alice.der", false, false}, TCase{"alice.pem", false, false}}) {
    SCOPED_TRACE(c.file);
    // A new service for each file keeps a certificate stored by an earlier case from satisfying
    // the lookup.
    TPki pki;
    TPfxAnswers answers(pki, test::TestPkiPassword());
    EXPECT_EQ(Loaded(pki, c.file), alice);
    EXPECT_EQ(answers.Requests, c.asks ? 1 : 0);
    auto* manager = pki.GetCertStorageManager();
    auto stored = manager->LookupCertificate(*TX509Certificate::FromDER(alice), c.key);
    EXPECT_EQ(stored != nullptr, true);
  }
  // The PFX carries the intermediate as well.
  TPki pki;
  TPfxAnswers answers(pki, test::TestPkiPassword());
  Loaded(pki, "alice.p12");
  EXPECT_EQ(pki.GetCertStorageManager()->GetTemporaryStorage().GetCount(), 2);
}

// A wrong password and an unreadable file throw, with the same first line and a second line of
// their own. A cancelled request returns ceOK with an empty certificate, so a caller has to look
// at der to see whether something was loaded.
TEST(PkiCertificateFiles, WrongPasswordCancelAndGarbage) {
  VL_REQUIRE_TEST_PKI();
  {
    TPki pki;
    TPfxAnswers answers(pki, u"falsch");
    RawByteString der;
    try {
      pki.AddCertificateFromFileToStorage(test::TestPkiFile("alice.p12"), u"", der);
      ADD_FAILURE() << "a wrong password loaded the file";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), u"Fehler beim Laden des Zertifikats.\r\nFehlermeldung: Ungültiges Passwort");
      // The message must not carry the password that was tried.
      EXPECT_EQ(error.Message().find(u"falsch"), UnicodeString::npos);
    }
  }
  {
    TPki pki;
    TPfxAnswers answers(pki, u"", true);
    // The old content shows that the call itself empties der on a cancel.
    RawByteString der = "x";
    EXPECT_EQ(pki.AddCertificateFromFileToStorage(test::TestPkiFile("alice.p12"), u"", der), TKVError::ceOK);
    EXPECT_TRUE(der.empty());
    EXPECT_EQ(pki.GetCertStorageManager()->GetTemporaryStorage().GetCount(), 0);
  }
  const fs::path dir = test::ScratchDir("pki-garbage");
  // The temporary stream is closed at the end of this statement, so the bytes are written before
  // the load opens the file.
  std::ofstream(dir / "garbage.cer") << "\x30\x82\x7f\xff not a certificate";
  TPki pki;
  RawByteString der;
  try {
    pki.AddCertificateFromFileToStorage(UTF8ToString((dir / "garbage.cer").string()), u"", der);
    ADD_FAILURE() << "garbage loaded";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(),
              u"Fehler beim Laden des Zertifikats.\r\nFehlermeldung: Unbekanntes Format oder beschädigte Datei");
  }
}

// openssl cms makes the envelope for alice and bob.
RawByteString OpensslEnvelope(const fs::path& dir, const std::string& content) {
  // Both names are relied on by the callers: they decrypt envelope.der from the same directory,
  // and the encryption case reads content.bin.
  const fs::path input = dir / "content.bin", output = dir / "envelope.der";
  std::ofstream(input, std::ios::binary) << content;
  const fs::path pki = test::TestPkiDir();
  // -binary keeps openssl from rewriting line ends, so the content can be compared byte by byte.
  // The certificates at the end are the recipients, and the key of either one opens the envelope.
  const auto made = test::RunProgram({"openssl", "cms", "-encrypt", "-binary", "-outform", "DER", "-aes256", "-in",
                                      input.string(), "-out", output.string(), (pki / "alice.pem").string(),
                                      (pki / "bob.pem").string()},
                                     true);
  EXPECT_EQ(made.ExitCode, 0) << made.Output;
  return test::TestPkiFileBytes(output);
}

TEST(PkiEnvelopes, AgreeWithOpensslCms) {
  VL_REQUIRE_TEST_PKI();
  const fs::path dir = test::ScratchDir("pki-cms");
  // The s suffix keeps the zero byte; as a plain literal the string would end after "Inhalt ".
  const std::string content = "Inhalt \x00\xff des Umschlags"s;
  const RawByteString envelope = OpensslEnvelope(dir, content);
  // Seven cases are counted: two for each of the two recipients, one for our own envelope and two
  // for carol. A mismatch leaves agree behind cases without stopping the test.
  int agree = 0, cases = 0;
  for (const char* holder : {"alice.p12", "bob.p12"}) {
    SCOPED_TRACE(holder);
    TPki pki;
    TPfxAnswers answers(pki, test::TestPkiPassword());
    Loaded(pki, holder);
    RawByteString opened;
    ++cases;
    if (pki.DecryptPkcs7(envelope, opened) == TKVError::ceOK && opened == content) ++agree;
    const fs::path out = dir / (std::string(holder) + ".out");
    ++cases;
    if (pki.DecryptFilePkcs7(UTF8ToString((dir / "envelope.der").string()), UTF8ToString(out.string())) ==
            TKVError::ceOK &&
        test::TestPkiFileBytes(out) == content)
      ++agree;
  }
  // Ours opens with openssl cms under alice's key.
  {
    TPki pki;
    TRawByteStringList recipients;
    recipients.Add(test::TestPkiFileBytes(test::TestPkiDir() / "alice.der"));
    const fs::path ours = dir / "ours.der", back = dir / "ours.out";
    ++cases;
    // The chain runs in order: openssl starts only after our call returned ceOK, and ours.out is
    // read only after openssl exited with 0.
    if (pki.EncryptFilePkcs7(UTF8ToString((dir / "content.bin").string()), UTF8ToString(ours.string()), recipients,
                             kAes256Oid) == TKVError::ceOK &&
        test::RunProgram({"openssl", "cms", "-decrypt", "-inform", "DER", "-recip",
                          (test::TestPkiDir() / "alice.pem").string(), "-inkey",
                          (test::TestPkiDir() / "alice.key").string(), "-in", ours.string(), "-out", back.string()})
                .ExitCode == 0 &&
        test::TestPkiFileBytes(back) == content)
      ++agree;
  }
  // With carol's key alone neither opens it; the memory form never asks the hub.
  {
    TPki pki;
    TPfxAnswers answers(pki, test::TestPkiPassword());
    Loaded(pki, "carol.p12");
    int asked = 0;
    // This hub answers no PFX password, so it is installed after carol's file has been loaded.
    TPasswordHandler hub;
    hub.SetOnRequestRecipientCertificate([&asked](TObject*, const TRawByteStringList& recipients, bool& found, bool&) {
      ++asked;
      EXPECT_EQ(recipients.GetCount(), 2);
      found = true;
    });
    pki.SetPasswordHandler(hub);
    RawByteString opened;
    ++cases;
    try {
      pki.DecryptPkcs7(envelope, opened);
    } catch (const ECertNotFoundException& error) {
      if (error.Message() == u"Kein Zertifikat gefunden" && asked == 0) ++agree;
    }
    // "Found" without a certificate: one question, then no key.
    const fs::path out = dir / "carol.out";
    ++cases;
    // asked is not reset between the calls: 0 after the memory form and 1 here means that the file
    // form put a single question. No output file may be left behind.
    if (pki.DecryptFilePkcs7(UTF8ToString((dir / "envelope.der").string()), UTF8ToString(out.string())) ==
            TKVError::ceNoPrivateKey &&
        asked == 1 && !fs::exists(out))
      ++agree;
  }
  std::printf("cms: %d of %d agree\n", agree, cases);
  EXPECT_EQ(agree, cases);
}

// While the callback brings in certificates the question is repeated: carol's key does not fit, so
// a second one follows, and bob's key opens the envelope. Where found is set but nothing was
// loaded, as in the test above, it ends after one question.
TEST(PkiEnvelopes, FileDecryptionAsksUntilACertificateArrivesOrCancel) {
  VL_REQUIRE_TEST_PKI();
  const fs::path dir = test::ScratchDir("pki-ask");
  OpensslEnvelope(dir, "geheim");
  const UnicodeString input = UTF8ToString((dir / "envelope.der").string());
  const UnicodeString output = UTF8ToString((dir / "out.bin").string());
  {
    TPki pki;
    EXPECT_EQ(pki.DecryptFilePkcs7(input, output), TKVError::ceNoPrivateKey);  // no event
  }
  TPki pki;
  int asked = 0;
  TPasswordHandler hub;
  // The request callback below loads PFX files itself, so this hub has to answer for their
  // password too.
  hub.SetOnPfxPassword([](TObject*, UnicodeString& password, bool&) { password = test::TestPkiPassword(); });
  hub.SetOnRequestRecipientCertificate([&](TObject*, const TRawByteStringList&, bool& found, bool& cancel) {
    // First an unrelated certificate, then bob's.
    ++asked;
    // The load re-enters pki while DecryptFilePkcs7 is still running, and the new key must count
    // once the callback returns.
    pki.AddCertificateFromFileToStorage(test::TestPkiFile(asked == 1 ? "carol.p12" : "bob.p12"), u"");
    found = true;
    cancel = false;
  });
  pki.SetPasswordHandler(hub);
  EXPECT_EQ(pki.DecryptFilePkcs7(input, output), TKVError::ceOK);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(test::TestPkiFileBytes(dir / "out.bin"), "geheim");

  // A separate service is needed, because pki now holds bob's key and could decrypt without
  // asking.
  TPki cancelling;
  TPasswordHandler no;
  no.SetOnRequestRecipientCertificate([](TObject*, const TRawByteStringList&, bool&, bool& cancel) { cancel = true; });
  cancelling.SetPasswordHandler(no);
  EXPECT_EQ(cancelling.DecryptFilePkcs7(input, output), TKVError::ceUserAbort);
  // out.bin was there from the successful run, so the cancelled call has to remove it, not just
  // refrain from writing.
  EXPECT_FALSE(fs::exists(dir / "out.bin"));
}

TEST(PkiEnvelopes, HostileBytesAreAFormatError) {
  TPki pki;
  // The explicit length matters for the entry ending in a zero byte: a plain literal would give 4
  // bytes instead of 5.
  for (const RawByteString& bytes : {RawByteString(), RawByteString("\x30\x84\xff\xff\xff\xff", 6),
                                     RawByteString("\x30\x03\x06\x01\x00", 5), RawByteString(100, '\x30')}) {
    RawByteString opened;
    // Malformed input raises the same exception type as an envelope for which no key fits.
    EXPECT_THROW(pki.DecryptPkcs7(bytes, opened), ECertNotFoundException);
    EXPECT_TRUE(opened.empty());
  }
}

TEST(PkiDigests, ByteRangesAndStreams) {
  TPki pki;
  TMemoryStream stream(std::string("0123456789"));
  RawByteString digest;
  // An empty range list hashes nothing, which gives the digest of the empty string and not that of
  // the whole stream.
  EXPECT_EQ(pki.ComputeHashOverByteRanges(stream, {}, kSha256Oid, digest), TKVError::ceOK);
  EXPECT_EQ(digest, crypto::Sha256(""));
  // A range is offset and length: {0, 2} picks "01" and {8, 2} picks "89", joined in the order
  // given.
  EXPECT_EQ(pki.ComputeHashOverByteRanges(stream, {{0, 2}, {8, 2}}, kSha256Oid, digest), TKVError::ceOK);
  EXPECT_EQ(digest, crypto::Sha256("0189"));
  // {8, 5} would end at 13 in a stream of 10 bytes, and {-1, 2} starts before it. Both come back
  // with the code that an unknown algorithm gets too, and the last good digest must be emptied.
  for (const TByteRanges& bad : {TByteRanges{{8, 5}}, TByteRanges{{-1, 2}}}) {
    EXPECT_EQ(pki.ComputeHashOverByteRanges(stream, bad, kSha256Oid, digest), TKVError::ceUnsupportedDigestAlgorithm);
    EXPECT_TRUE(digest.empty());
  }
  EXPECT_EQ(pki.ComputeHashOverByteRanges(stream, {{0, 2}}, "\x2A\x03", digest), TKVError::ceUnsupportedDigestAlgorithm);
  const std::string big(10000, 'v');
  TMemoryStream whole(big);
  EXPECT_EQ(pki.DigestStream(whole, kSha256Oid, digest), TKVError::ceOK);
  EXPECT_EQ(digest, crypto::Sha256(big));
  EXPECT_EQ(pki.DigestStream(whole, "", digest), TKVError::ceUnsupportedDigestAlgorithm);
}

TEST(PkiCodes, TablesOfTheMessageLayer) {
  EXPECT_EQ(MessageErrorToStr(8204), MessageErrorToStr(8205));
  EXPECT_EQ(MessageErrorToStr(83971), MessageErrorToStr(83973));
  EXPECT_EQ(MessageErrorToStr(8192), u"Unbekannter Fehler: 8192");
  EXPECT_EQ(MessageErrorToStr(83977), u"Unbekannter Fehler: 83977");
  EXPECT_EQ(SB_MessageErrorToStr(7681), u"PKCS7_ERROR_INVALID_ASN_DATA");
  EXPECT_EQ(SB_MessageErrorToStr(7709), u"PKCS7_ERROR_INVALID_AUTHENTICATED_DATA_VERSION");
  // 7710 is one above a named code and falls to the text that carries the number. Giving it a name
  // means changing this line.
  EXPECT_EQ(SB_MessageErrorToStr(7710), u"PKCS7_ERROR_UNKNOWN (7710)");
  EXPECT_EQ(SB_ErrorToCryptError(0x2002), TKVError::ceNoCertificate);
  EXPECT_EQ(SB_ErrorToCryptError(0x200D), TKVError::ceInvalidSignature);
  // 0x2004 lies between two mapped values and still has no error of its own, so the mapping cannot
  // be treated as a range.
  EXPECT_EQ(SB_ErrorToCryptError(0x2004), TKVError::ceUnknownError);
}

TEST(PkiBase, AnswersInternalErrorAndRevocationSizes) {
  // The base class answers with an error code and a null manager, so code holding a TCustomPki
  // must test the manager before using it.
  TCustomPki base;
  RawByteString data = "x";
  EXPECT_EQ(base.DecryptPkcs7("\x30\x00", data), TKVError::ceInternalError);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(base.GetCertStorageManager(), nullptr);
  TAdobeRevocationInformation info;
  EXPECT_EQ(info.EstimateRevocationInfoSize(), 0);
  info.AddCrlDER(RawByteString(100, 'c'));
  info.AddOcspResponse(RawByteString(10, 'o'));
  info.FOtherInfo.push_back(u"1.2.3=abc");
  EXPECT_EQ(info.GetOtherInfoValue(0), u"abc");
  // 100 and 10 are the sizes of the CRL and the OCSP response, and 9 is the length of "1.2.3=abc".
  // The 2048 comes in only once there is content, since the empty record gave 0.
  EXPECT_EQ(info.EstimateRevocationInfoSize(), 2048 + 100 + 10 + 9 + 3);
  // The process-wide service is the real one once the library is loaded.
  EXPECT_NE(dynamic_cast<TPki*>(GlobalPki().get()), nullptr);
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

// Verifies with OpenSSL directly, independent of the service. ADigest is the finished SHA-1 value
// and not the message, as EVP_PKEY_verify does no hashing.
bool VerifiesSha1(const RawByteString& ACertificateDER, const RawByteString& ADigest, const RawByteString& ASignature) {
  auto certificate = TX509Certificate::FromDER(ACertificateDER);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(X509_get0_pubkey(certificate->Handle()), nullptr);
  // The order counts: the digest can be set only after verify_init, and the chain stops at the
  // first failure. The calls may return negative values on errors, hence the comparison with 1.
  // Freeing a null ctx afterwards is allowed.
  const bool ok = ctx && EVP_PKEY_verify_init(ctx) == 1 && EVP_PKEY_CTX_set_signature_md(ctx, EVP_sha1()) == 1 &&
                  EVP_PKEY_verify(ctx, reinterpret_cast<const unsigned char*>(ASignature.data()), ASignature.size(),
                                  reinterpret_cast<const unsigned char*>(ADigest.data()), ADigest.size()) == 1;
  EVP_PKEY_CTX_free(ctx);
  return ok;
}

TEST(PkiSignData, WrapsTheRsaSignatureInALongFormOctetString) {
  VL_REQUIRE_TEST_PKI();
  const RawByteString digest = crypto::Sha1("signed bytes");
  // The prefix is the octet string's tag and length: 0x80 stands for dave's 128 signature bytes,
  // 0x0100 for alice's 256. The explicit size keeps the zero byte at the end of the longer one.
  struct TCase {
    const char* holder;
    RawByteString prefix;
  };
  for (const TCase& c : {TCase{"dave", RawByteString("\x04\x81\x80", 3)}, TCase{"alice", RawByteString("\x04\x82\x01\x00", 4)}}) {
    SCOPED_TRACE(c.holder);
    TPki pki;
    pki.GetCertStorageManager()->AddCertificateFromFile(test::TestPkiFile(std::string(c.holder) + ".p12"),
                                                        test::TestPkiPassword());
    const RawByteString certificate = test::TestPkiFileBytes(test::TestPkiDir() / (std::string(c.holder) + ".der"));
    RawByteString signed_data;
    ASSERT_EQ(pki.SignData(certificate, digest, {}, 0, signed_data), TKVError::ceOK);
    // Fatal, because the substr below would throw if signed_data were shorter than the prefix.
    ASSERT_EQ(signed_data.compare(0, c.prefix.size(), c.prefix), 0);
    EXPECT_TRUE(VerifiesSha1(certificate, digest, signed_data.substr(c.prefix.size())));
    EXPECT_EQ(pki.SignData(certificate, "", {}, 0, signed_data), TKVError::ceInvalidFormat);
    // An empty digest is a format error, while one of the wrong length, here 16 bytes instead of
    // 20, is reported as failed signing.
    EXPECT_EQ(pki.SignData(certificate, "not twenty bytes", {}, 0, signed_data), TKVError::ceSigningFailed);
    EXPECT_TRUE(signed_data.empty());
  }
  // One service goes through three refusals: no certificate given, one that is not stored, and one
  // stored without its key. These throw, unlike the digest errors above, which come back as codes.
  TPki pki;
  RawByteString signed_data;
  try {
    pki.SignData({}, digest, {}, 0, signed_data);
    ADD_FAILURE() << "signed without a certificate";
  } catch (const EKVException& error) {
    EXPECT_EQ(error.Message(), u"Kein Zertifikat zugewiesen.");
    EXPECT_EQ(error.GetErrorCode(), TKVError::ceNoCertificate);
  }
  try {
    pki.SignData(test::TestPkiFileBytes(test::TestPkiDir() / "bob.der"), digest, {}, 0, signed_data);
    ADD_FAILURE() << "signed without the key";
  } catch (const EKVException& error) {
    EXPECT_EQ(error.Message(), u"Zertifikat für \"bob\" nicht gefunden.");
  }
  // Must stay after the previous case: from here bob's certificate is found, so the message moves
  // on to the missing private key.
  pki.AddCertificateToStorage(test::TestPkiFileBytes(test::TestPkiDir() / "bob.der"));
  try {
    pki.SignData(test::TestPkiFileBytes(test::TestPkiDir() / "bob.der"), digest, {}, 0, signed_data);
    ADD_FAILURE() << "signed without the key";
  } catch (const EKVException& error) {
    EXPECT_EQ(error.Message(), u"Privater Schlüssel für \"bob\" nicht gefunden.");
  }
}

}  // namespace
}  // namespace vl
