// The public-key security handler: envelopes per permission group, the file key, reading the
// /Encrypt forms of adbe.pkcs7.s3 to s5, and documents saved for recipients opened again, with
// openssl cms and pdftotext as outside checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/security/PDF.SecurityHandler.PublicKey.h"
#include "pdf/security/PkiImpl.h"
#include "pdf/security/TestPki.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "pdf/security/pki/Pkcs7Envelope.h"
#include "platform/PDF.Crypto.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using P = TPdfUserAccessPrivilege;

constexpr auto kOpenDocument = TAuthentificationMode::amOpenDocument;

RawByteString PkDer(const std::string& name) { return test::TestPkiFileBytes(test::TestPkiDir() / (name + ".der")); }

// The process-wide service holds the keys the test loads; each test starts empty.
class PublicKeyHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(test::TestPkiDir().empty()) << "the test PKI could not be made";
    Manager().Clear();
  }
  void TearDown() override { Manager().Clear(); }
  static TCertificateStorageManager& Manager() { return *GlobalPki()->GetCertStorageManager(); }
  static void LoadKey(const std::string& name) {
    Manager().AddCertificateFromFile(test::TestPkiFile(name + ".p12"), test::TestPkiPassword());
  }
};

struct TRecipient {
  const char* Name;
  uint32_t Word;
};

TSecurityParams PkParams(TEncryptionMethod AMethod, std::initializer_list<TRecipient> ARecipients,
                         bool AEncryptMetadata = true) {
  TSecurityParams params;
  params.Clear();
  params.SetFilter(u"Adobe.PubSec");
  params.SetEncryptionMethod(AMethod);
  params.SetEncryptMetadata(AEncryptMetadata);
  for (const TRecipient& recipient : ARecipients) params.AddRecipient(PkDer(recipient.Name), recipient.Word);
  return params;
}

TEST_F(PublicKeyHandler, AdjacentEqualWordsShareAnEnvelope) {
  const uint32_t a = 0xFFFFFFFC, b = 0xFFFFFFF8;
  struct TCase {
    std::initializer_list<TRecipient> recipients;
    int envelopes;
  };
  for (const TCase& c : {TCase{{{"alice", a}, {"bob", a}, {"carol", b}}, 2},
                         TCase{{{"alice", a}, {"bob", b}, {"carol", a}}, 3}}) {
    TSecurityParams params = PkParams(TEncryptionMethod::emAES_256, c.recipients);
    TPdfPublicKeySecurityHandler writer;
    writer.Initialize(&params);
    EXPECT_EQ(writer.GetEnvelopes().GetCount(), c.envelopes);
  }
  TSecurityParams params = PkParams(TEncryptionMethod::emAES_256, {{"alice", a}});
  params.AddRecipient("", a);
  TPdfPublicKeySecurityHandler writer;
  try {
    writer.Initialize(&params);
    ADD_FAILURE() << "a recipient without certificate was taken";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"Zertifikat nicht gefunden");
  }
}

// Written, saved as /Encrypt, read back and opened with each key.
TEST_F(PublicKeyHandler, EveryMethodRoundTripsWithTheFileKeyOfItsVersion) {
  struct TMethod {
    TEncryptionMethod method;
    bool metadata;
    int version;
    size_t key;
    const char16_t* sub_filter;
  };
  LoadKey("alice");
  LoadKey("bob");
  for (const TMethod& m : {TMethod{TEncryptionMethod::emRC4_40, true, 1, 5, u"adbe.pkcs7.s4"},
                           TMethod{TEncryptionMethod::emRC4_128, true, 2, 16, u"adbe.pkcs7.s4"},
                           TMethod{TEncryptionMethod::emAES_128, true, 4, 16, u"adbe.pkcs7.s5"},
                           TMethod{TEncryptionMethod::emAES_256, true, 5, 32, u"adbe.pkcs7.s5"},
                           TMethod{TEncryptionMethod::emAES_256, false, 5, 32, u"adbe.pkcs7.s5"}}) {
    SCOPED_TRACE(m.version * 10 + m.metadata);
    TSecurityParams params = PkParams(m.method, {{"alice", 0xFFFFFFFC}, {"bob", 0xFFFFFFF8}}, m.metadata);
    TPdfPublicKeySecurityHandler writer;
    writer.Initialize(&params);
    EXPECT_EQ(writer.GetVersion(), m.version);
    EXPECT_EQ(writer.GetSubFilter(), m.sub_filter);
    RawByteString hashed = writer.GetSeed() + writer.GetEnvelopes().GetItem(0) + writer.GetEnvelopes().GetItem(1);
    if (!m.metadata) hashed += "\xFF\xFF\xFF\xFF";
    const RawByteString digest = m.version == 5 ? crypto::Sha256(hashed) : crypto::Sha1(hashed);
    const TPdfEncryptionKey expected(digest.begin(), digest.begin() + static_cast<long>(m.key));
    EXPECT_EQ(writer.GetFileKey(), expected);

    TPdfDictionary encrypt;
    writer.SaveToDictionary(&encrypt);
    // The crypt filter names its key length in bits, 128 included.
    if (m.version >= 4) {
      TPdfDictionary* filters = encrypt.LookupDictionary(u"CF");
      TPdfDictionary* filter = filters ? filters->LookupDictionary(u"DefaultCryptFilter") : nullptr;
      ASSERT_TRUE(filter);
      EXPECT_EQ(filter->LookupIntegerDef(u"Length", 0), static_cast<int32_t>(m.key * 8));
    }
    TPdfPublicKeySecurityHandler reader;
    reader.LoadFromDictionary(&encrypt);
    TPasswordHandler nobody;
    ASSERT_TRUE(reader.AuthenticateWithPermissions(&nobody, kOpenDocument, {})) << StringToUTF8(reader.FLastError);
    EXPECT_EQ(reader.GetFileKey(), expected);
    EXPECT_EQ(reader.GetPermissionWord(), 0xFFFFFFFCu);
    const RawByteString text = "Ein Text, der verschlüsselt wird.";
    EXPECT_EQ(reader.DecryptString(writer.EncryptString(text, 7, 0), 7, 0), text);
    TRawByteStringList recipients;
    reader.GetRecipients(recipients);
    EXPECT_EQ(recipients.GetCount(), 2);
  }
}

// An /Encrypt dictionary of adbe.pkcs7.s4 around the given envelopes.
void S4Dictionary(TPdfDictionary& AEncrypt, const std::vector<RawByteString>& AEnvelopes, const char16_t* ASub = u"adbe.pkcs7.s4") {
  AEncrypt.AddName(u"Filter", u"Adobe.PubSec");
  AEncrypt.AddName(u"SubFilter", ASub);
  AEncrypt.AddInteger(u"V", 2);
  AEncrypt.AddInteger(u"Length", 128);
  auto array = std::make_unique<TPdfArray>();
  for (const RawByteString& envelope : AEnvelopes) array->AddString(envelope);
  AEncrypt.Add(u"Recipients", std::move(array));
}

RawByteString EnvelopeFor(const std::string& name, const RawByteString& content) {
  return MakeEnvelope(content, {TX509Certificate::FromDER(PkDer(name))}, TSecurityParams::kPkcs7AlgorithmNotSet, 16);
}

TEST_F(PublicKeyHandler, ContentOfTwentyBytesOpensWithNoPrivileges) {
  LoadKey("alice");
  struct TCase {
    size_t size;
    bool opens;
  };
  for (const TCase& c : {TCase{19, false}, TCase{20, true}, TCase{24, true}}) {
    SCOPED_TRACE(c.size);
    TPdfDictionary encrypt;
    S4Dictionary(encrypt, {EnvelopeFor("alice", RawByteString(c.size, '\xFF'))});
    TPdfPublicKeySecurityHandler reader;
    reader.LoadFromDictionary(&encrypt);
    TPasswordHandler nobody;
    EXPECT_EQ(reader.AuthenticateWithPermissions(&nobody, kOpenDocument, {}), c.opens);
    if (c.size == 20) {
      EXPECT_TRUE(reader.GetPermissions().Empty());
    }
    // Owner access is never granted, whatever the word.
    if (c.size == 24) {
      EXPECT_FALSE(reader.CheckPermissions({P::uaOwnerAccessOnly}));
    }
  }
}

TEST_F(PublicKeyHandler, S3ReadsTheOlderPermissionBits) {
  LoadKey("alice");
  const RawByteString seed(20, 's');
  TPdfDictionary encrypt;
  S4Dictionary(encrypt, {EnvelopeFor("alice", seed + "\xFF\xFF\xF0\xC4")}, u"adbe.pkcs7.s3");
  TPdfPublicKeySecurityHandler reader;
  reader.LoadFromDictionary(&encrypt);
  TPasswordHandler nobody;
  ASSERT_TRUE(reader.AuthenticateWithPermissions(&nobody, kOpenDocument, {}));
  EXPECT_EQ(reader.GetPermissions(), PrivilegesFromPermissionWord(0xFFFFF0C4, false));
  EXPECT_EQ(reader.GetRevision(), 2);
}

TEST_F(PublicKeyHandler, MissingRecipientsAndTheLaterOfTwoFilters) {
  TPdfDictionary bare;
  bare.AddName(u"Filter", u"Adobe.PubSec");
  bare.AddName(u"SubFilter", u"adbe.pkcs7.s4");
  TPdfPublicKeySecurityHandler reader;
  try {
    reader.LoadFromDictionary(&bare);
    ADD_FAILURE() << "loaded without recipients";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"Recipient array nicht vorhanden");
  }

  LoadKey("bob");
  const RawByteString first = EnvelopeFor("alice", RawByteString(24, '1'));
  const RawByteString second = EnvelopeFor("bob", RawByteString(24, '2'));
  TPdfDictionary encrypt;
  encrypt.AddName(u"Filter", u"Adobe.PubSec");
  encrypt.AddName(u"SubFilter", u"adbe.pkcs7.s5");
  encrypt.AddInteger(u"V", 4);
  TPdfDictionary* filters = encrypt.AddDictionary(u"CF");
  for (const auto& [name, envelope, metadata] : {std::tuple{u"First", first, true}, std::tuple{u"Second", second, false}}) {
    TPdfDictionary* filter = filters->AddDictionary(name);
    filter->AddName(u"CFM", u"AESV2");
    filter->AddByteString(u"Recipients", envelope);
    if (!metadata) filter->AddBoolean(u"EncryptMetadata", false);
  }
  encrypt.AddName(u"StmF", u"First");
  encrypt.AddName(u"StrF", u"First");
  TPdfPublicKeySecurityHandler s5;
  s5.LoadFromDictionary(&encrypt);
  ASSERT_EQ(s5.GetEnvelopes().GetCount(), 1);
  EXPECT_EQ(s5.GetEnvelopes().GetItem(0), second);
  EXPECT_FALSE(s5.EncryptMetadata);
  TPasswordHandler nobody;
  EXPECT_TRUE(s5.AuthenticateWithPermissions(&nobody, kOpenDocument, {}));
  EXPECT_EQ(s5.GetSeed(), RawByteString(20, '2'));
}

TEST_F(PublicKeyHandler, HostIsAskedOnceAndFoundWithoutACertificateFails) {
  TPdfDictionary encrypt;
  S4Dictionary(encrypt, {EnvelopeFor("alice", RawByteString(24, 'a'))});
  TPdfPublicKeySecurityHandler reader;
  reader.LoadFromDictionary(&encrypt);
  int asked = 0;
  TPasswordHandler hub;
  hub.SetOnRequestRecipientCertificate([&asked](TObject*, const TRawByteStringList& recipients, bool& found, bool&) {
    ++asked;
    EXPECT_EQ(recipients.GetCount(), 1);
    found = true;
  });
  EXPECT_FALSE(reader.AuthenticateWithPermissions(&hub, kOpenDocument, {}));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(reader.FLastError, u"Kein Zertifikat gefunden");

  // A host that loads the key opens it on the second attempt.
  hub.SetOnRequestRecipientCertificate([&asked](TObject*, const TRawByteStringList&, bool& found, bool&) {
    ++asked;
    LoadKey("alice");
    found = true;
  });
  EXPECT_TRUE(reader.AuthenticateWithPermissions(&hub, kOpenDocument, {}));
  EXPECT_EQ(asked, 2);
}

// A corpus document saved for alice (every privilege) and bob (no printing) by each method.
TEST_F(PublicKeyHandler, CorpusDocumentSavedForRecipientsOpensWithEitherKey) {
  VL_SKIP_WITHOUT_CORPUS();
  const fs::path source = test::CorpusDir() / "py-pdf-sample-files/004-pdflatex-4-pages_pdflatex-4-pages.pdf";
  if (!fs::exists(source)) GTEST_SKIP() << "corpus file missing";
  const std::string text = test::RunProgram({"pdftotext", source.string(), "-"}).Output;
  ASSERT_FALSE(text.empty());
  const fs::path dir = test::ScratchDir("public-key-save");
  const fs::path pki = test::TestPkiDir();
  struct TMethod {
    TEncryptionMethod method;
    bool metadata;
    const char* name;
  };
  int agree = 0, cases = 0;
  for (const TMethod& m : {TMethod{TEncryptionMethod::emRC4_40, true, "rc4-40"},
                           TMethod{TEncryptionMethod::emRC4_128, true, "rc4-128"},
                           TMethod{TEncryptionMethod::emAES_128, true, "aes-128"},
                           TMethod{TEncryptionMethod::emAES_256, true, "aes-256"},
                           TMethod{TEncryptionMethod::emAES_256, false, "aes-256-plain-metadata"}}) {
    SCOPED_TRACE(m.name);
    const fs::path saved = dir / (std::string(m.name) + ".pdf");
    TRawByteStringList envelopes;
    {
      TPdfDocument document;
      ASSERT_TRUE(document.OpenDocument(UTF8ToString(source.string()), true));
      TSecurityParams params = PkParams(m.method, {{"alice", 0xFFFFFFFC}, {"bob", 0xFFFFFFF8}}, m.metadata);
      document.AddSecurity(&params);
      envelopes.Assign(dynamic_cast<TPdfPublicKeySecurityHandler*>(params.GetSecurityHandler())->GetEnvelopes());
      document.SaveToFile(UTF8ToString(saved.string()), {});
    }
    // openssl cms opens each recipient's envelope into the seed and its word.
    ASSERT_EQ(envelopes.GetCount(), 2);
    for (const auto& [holder, word] : {std::pair{"alice", "\xFF\xFF\xFF\xFC"}, std::pair{"bob", "\xFF\xFF\xFF\xF8"}}) {
      const fs::path envelope = dir / "envelope.der", content = dir / "content.bin";
      std::ofstream(envelope, std::ios::binary) << envelopes.GetItem(std::string(holder) == "alice" ? 0 : 1);
      test::RunProgram({"openssl", "cms", "-decrypt", "-inform", "DER", "-recip", (pki / (std::string(holder) + ".pem")).string(),
                        "-inkey", (pki / (std::string(holder) + ".key")).string(), "-in", envelope.string(), "-out",
                        content.string()});
      const std::string opened = test::TestPkiFileBytes(content);
      ++cases;
      if (opened.size() == 24 && opened.substr(20) == word) ++agree;
      fs::remove(content);
    }
    for (const char* holder : {"alice", "bob"}) {
      Manager().Clear();
      LoadKey(holder);
      TPdfDocument opened;
      ASSERT_TRUE(opened.OpenDocument(UTF8ToString(saved.string()), true)) << StringToUTF8(opened.GetLastError());
      EXPECT_EQ(opened.GetPermissions().Contains(P::uaPrintDocument), std::string(holder) == "alice");
      // A decrypted copy reads as the source for pdftotext.
      const fs::path plain = dir / (std::string(holder) + "-" + m.name + "-plain.pdf");
      TSecurityParams none;
      none.Clear();
      opened.AddSecurity(&none);
      opened.SaveToFile(UTF8ToString(plain.string()), {});
      ++cases;
      if (test::RunProgram({"pdftotext", plain.string(), "-"}).Output == text) ++agree;
    }
    Manager().Clear();
    LoadKey("carol");
    TPdfDocument refused;
    int asked = 0;
    TPasswordHandler hub;
    hub.SetOnRequestRecipientCertificate([&asked](TObject*, const TRawByteStringList&, bool&, bool& cancel) {
      ++asked;
      cancel = true;
    });
    refused.SetPasswordHandler(hub);
    ++cases;
    if (!refused.OpenDocument(UTF8ToString(saved.string()), true) && asked == 1) ++agree;
  }
  std::printf("public-key documents: %d of %d agree\n", agree, cases);
  EXPECT_EQ(agree, cases);
}

}  // namespace
}  // namespace vl
