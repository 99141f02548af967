// Certificates and keys on a SoftHSM2 token: listed with their slots through a module file and
// through p11-kit's configured modules, signed with on the token after the login the hub asks for,
// checked by openssl cms as a black box; a cancelled or refused login gives its message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "pdf/security/PkiImpl.h"
#include "pdf/security/SoftHsmToken.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "pdf/security/pki/Pkcs11Tokens.h"
#include "platform/PDF.Crypto.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// SHA-256 in dotted form, as SignPkcs7Detached takes it; the digests passed with it come from
// crypto::Sha256.
constexpr const char* kTokenDigestOid = "2.16.840.1.101.3.4.2.1";

// The signer for the file calls, which hash the file themselves and so need the algorithm in the
// signer info.
TSignerInfo TokenSigner() {
  TSignerInfo signer;
  signer.FSigningCertificateDER = test::TSoftHsmToken::Get().CertificateDER();
  // The same OID as kTokenDigestOid, but as content octets: 2.16 packs into 2*40 + 16 = 0x60, and
  // 840 = 6*128 + 72 into 86 48. No byte is zero, so the plain literal is taken whole.
  signer.FDigestAlgorithmOID = "\x60\x86\x48\x01\x65\x03\x04\x02\x01";
  return signer;
}

// Answers the hub's PKCS#11 login requests with a fixed answer and records what each asked.
struct TLoginAnswers {
  // The handler keeps a pointer to this object, so the object must stay in place and alive as long
  // as the service may ask for a login. PIN and cancel flag are captured by value.
  TLoginAnswers(TPki& APki, UnicodeString APin, bool ACancel) {
    TPasswordHandler hub;
    hub.SetOnPKCS11Login([this, APin, ACancel](TObject*, uint32_t ASlot, const RawByteString& ACertificate, bool ASecure,
                                               UnicodeString& APassword, bool& ACancelled) {
      // One entry per request, so the size of Slots tells how often a login was asked for; the
      // other two fields keep the last request only.
      Slots.push_back(ASlot);
      Certificate = ACertificate;
      Secure = ASecure;
      APassword = APin;
      ACancelled = ACancel;
    });
    APki.SetPasswordHandler(hub);
  }
  std::vector<uint32_t> Slots;
  RawByteString Certificate;
  bool Secure = false;
};

// A service that knows the token's certificates.
std::unique_ptr<TPki> TokenPki(const UnicodeString& AModuleFile = test::TSoftHsmToken::Get().Module()) {
  auto pki = std::make_unique<TPki>();
  // The module file has to be set before the listing, which reads the tokens through it.
  pki->GetCertStorageManager()->SetPkcs11ModuleFile(AModuleFile);
  std::vector<TPkcs11TokenCertificate> certificates;
  // Listing also puts the certificates with their token keys into the service's storage, where
  // signing finds them; the list itself is dropped. EXPECT is used because a function with a
  // return value cannot hold an ASSERT.
  EXPECT_EQ(pki->GetPkcs11Certificates(certificates), TKVError::ceOK);
  return pki;
}

TEST(Pkcs11Tokens, CertificatesAreListedWithTheirSlots) {
  VL_REQUIRE_SOFTHSM_TOKEN();
  const test::TSoftHsmToken& token = test::TSoftHsmToken::Get();
  // An empty module file name selects p11-kit's configured modules; both ways must find the same
  // certificate in the same slot.
  for (const UnicodeString& module : {token.Module(), UnicodeString()}) {
    SCOPED_TRACE(module.empty() ? "p11-kit's configured modules" : "the module file");
    TPki pki;
    pki.GetCertStorageManager()->SetPkcs11ModuleFile(module);
    std::vector<TPkcs11TokenCertificate> certificates;
    ASSERT_EQ(pki.GetPkcs11Certificates(certificates), TKVError::ceOK);
    // The modules may list other certificates too, so ours is found by its DER bytes, not by its
    // position.
    const auto ours = std::find_if(certificates.begin(), certificates.end(),
                                   [&](const auto& c) { return c.CertificateDER == token.CertificateDER(); });
    ASSERT_NE(ours, certificates.end());
    EXPECT_EQ(ours->SlotID, token.Slot());
    EXPECT_EQ(ours->TokenLabel, u"Vellicor Test");
    EXPECT_EQ(ours->Label, u"Token Signer");
    std::printf("pkcs11 tokens (%s): %zu certificates, ours in slot %u\n", module.empty() ? "p11-kit" : "module file",
                certificates.size(), ours->SlotID);

    TCertificateStorageManager& manager = *pki.GetCertStorageManager();
    // The listed certificate can be looked up in the manager without a login: it already has its
    // token key, but no private key yet.
    const auto stored = manager.LookupCertificate(*TX509Certificate::FromDER(token.CertificateDER()), true);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored->GetTokenKey(), nullptr);
    EXPECT_EQ(stored->PrivateKey(), nullptr) << "no key before the login";
    // Listing again replaces the token's certificates; removing them all leaves none.
    ASSERT_EQ(pki.GetPkcs11Certificates(certificates), TKVError::ceOK);
    // The count equals one listing, not two: if a listing gives 3 certificates, a second one
    // leaves 3 in the storage and not 6.
    EXPECT_EQ(manager.GetTemporaryStorage().GetCount(), static_cast<int32_t>(certificates.size()));
    manager.RemoveAllPkcs11Certificates();
    EXPECT_EQ(manager.GetTemporaryStorage().GetCount(), 0);
  }
  // A module file that cannot be loaded is answered with a code, not an exception, and the list
  // stays empty.
  TPki broken;
  broken.GetCertStorageManager()->SetPkcs11ModuleFile(u"/nonexistent/libnothing.so");
  std::vector<TPkcs11TokenCertificate> none;
  EXPECT_EQ(broken.GetPkcs11Certificates(none), TKVError::ceInvalidPkcs11Dll);
  EXPECT_TRUE(none.empty());
}

TEST(Pkcs11Tokens, RefusedLoginsGiveTheirMessages) {
  VL_REQUIRE_SOFTHSM_TOKEN();
  const test::TSoftHsmToken& token = test::TSoftHsmToken::Get();
  const RawByteString digest = crypto::Sha256("refused");
  struct TCase {
    const char* what;
    const char16_t* pin;
    bool cancel;
    TKVError code;
    const char16_t* message;
  };
  // A cancelled login has its own code and message; a wrong and an empty PIN both end as a failed
  // signing with the same text.
  const TCase cases[] = {
      {"cancelled", u"", true, TKVError::ceUserAbort, u"Abbruch durch Benutzer"},
      {"wrong PIN", u"0000", false, TKVError::ceSigningFailed,
       u"Fehler beim Signieren (Fehlermeldung: Signiervorgang fehlgeschlagen)."},
      {"no PIN", u"", false, TKVError::ceSigningFailed,
       u"Fehler beim Signieren (Fehlermeldung: Signiervorgang fehlgeschlagen)."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a service of its own, so no login state or handler of the case before can
    // answer for it.
    const auto pki = TokenPki();
    TLoginAnswers answers(*pki, c.pin, c.cancel);
    // Filled beforehand, so that the check for an empty signature below proves the failing call
    // cleared it.
    RawByteString signature = "left over";
    try {
      // The failure has to come as an exception; a plain return, whatever its code, reaches the
      // ADD_FAILURE.
      pki->SignPkcs7Detached(token.CertificateDER(), kTokenDigestOid, digest, signature);
      ADD_FAILURE() << "signed";
    } catch (const EKVException& error) {
      EXPECT_EQ(error.GetErrorCode(), c.code);
      EXPECT_EQ(error.Message(), c.message);
    }
    EXPECT_TRUE(signature.empty());
    // Comparing with a list of one element also checks the count: a refused PIN is not asked for
    // again.
    EXPECT_EQ(answers.Slots, std::vector<uint32_t>{0xFFFFFFFFu});
    EXPECT_EQ(answers.Certificate, token.CertificateDER());
    EXPECT_TRUE(answers.Secure);
  }
  // A file signature answers the failure of its second attempt as a code.
  const fs::path dir = test::ScratchDir("pkcs11-file-refused");
  // The temporary stream closes at the end of the statement, so the content is on disk before it
  // is signed.
  std::ofstream(dir / "content.txt") << "content";
  const auto pki = TokenPki();
  TLoginAnswers answers(*pki, u"0000", false);
  EXPECT_EQ(pki->SignFilePkcs7Detached(UTF8ToString((dir / "content.txt").string()),
                                       UTF8ToString((dir / "content.p7s").string()), {TokenSigner()}, {}),
            TKVError::ceSigningFailed);
  // The file call, too, asks for the PIN once, though the login was refused.
  EXPECT_EQ(answers.Slots.size(), 1u);
}

// The signature is made on the token after one login, verifies with openssl cms, and a second
// signature asks no more.
TEST(Pkcs11Tokens, SigningLogsInOnceAndSignsOnTheToken) {
  VL_REQUIRE_SOFTHSM_TOKEN();
  const test::TSoftHsmToken& token = test::TSoftHsmToken::Get();
  const fs::path dir = test::ScratchDir("pkcs11-signing");
  const std::string content = "signed on the token";
  // Written in binary mode, so the file holds exactly the bytes hashed below; openssl hashes the
  // file again when it verifies.
  std::ofstream(dir / "content.txt", std::ios::binary) << content;
  const auto pki = TokenPki();
  TLoginAnswers answers(*pki, token.Pin(), false);
  RawByteString first, second;
  // Both calls sign the same digest through the same service. The first triggers the login and the
  // second has to manage with it, so one entry is expected in Slots.
  ASSERT_EQ(pki->SignPkcs7Detached(token.CertificateDER(), kTokenDigestOid, crypto::Sha256(content), first), TKVError::ceOK);
  ASSERT_EQ(pki->SignPkcs7Detached(token.CertificateDER(), kTokenDigestOid, crypto::Sha256(content), second), TKVError::ceOK);
  EXPECT_EQ(answers.Slots.size(), 1u);

  std::ofstream(dir / "content.p7s", std::ios::binary) << first;
  // The signature is detached, so openssl needs the content file as well. With -noverify the
  // signer's certificate chain is not checked, but the signature over the content still is;
  // -binary keeps the content from being converted as text.
  const auto verified = test::RunProgram({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-noverify", "-in",
                                          (dir / "content.p7s").string(), "-content", (dir / "content.txt").string(),
                                          "-out", "/dev/null"},
                                         true);
  std::printf("pkcs11 signature: openssl cms says %s", verified.Output.c_str());
  EXPECT_EQ(verified.ExitCode, 0) << verified.Output;

  // Signs the file by its path with the same service; here only the returned code is checked.
  EXPECT_EQ(pki->SignFilePkcs7(UTF8ToString((dir / "content.txt").string()),
                               UTF8ToString((dir / "enveloped.p7m").string()), {TokenSigner()}, {}),
            TKVError::ceOK);

  // Once the keys are let go, nothing of the login is kept: the next signing asks again.
  pki->GetCertStorageManager()->RemoveAllPkcs11Certificates();
  // A second service lists the token anew and gets a handler that cancels, so signing can succeed
  // only if a login were carried over from the first.
  const auto later = TokenPki();
  TLoginAnswers cancelled(*later, u"", true);
  RawByteString third;
  EXPECT_THROW(later->SignPkcs7Detached(token.CertificateDER(), kTokenDigestOid, crypto::Sha256(content), third),
               EKVException);
  // The request was made before the exception, so the throw follows from the cancelled login and
  // not from an earlier step.
  EXPECT_EQ(cancelled.Slots.size(), 1u);
}

}  // namespace
}  // namespace vl
