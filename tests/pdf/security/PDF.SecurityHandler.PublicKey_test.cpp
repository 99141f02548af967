// The public-key security handler: envelopes per permission group, the file key, and reading the
// /Encrypt forms of adbe.pkcs7.s3 to s5.
#include <gtest/gtest.h>

#include "PublicKeyTestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/security/PDF.SecurityHandler.PublicKey.h"
#include "pdf/security/pki/Pkcs7Envelope.h"
#include "platform/PDF.Crypto.h"

namespace vl {
namespace {

using P = TPdfUserAccessPrivilege;
using test::PublicKeyParams;
using test::TRecipient;
using test::kOpenDocument;

class PublicKeyHandler : public test::TPublicKeyFixture {};

// Only neighbours are compared, without sorting: words a, a, b give two envelopes, while a, b, a
// give three although the first and last words are equal. The words differ in one bit, value 4.
TEST_F(PublicKeyHandler, AdjacentEqualWordsShareAnEnvelope) {
  const uint32_t a = 0xFFFFFFFC, b = 0xFFFFFFF8;
  struct TCase {
    std::initializer_list<TRecipient> recipients;
    int envelopes;
  };
  for (const TCase& c : {TCase{{{"alice", a}, {"bob", a}, {"carol", b}}, 2},
                         TCase{{{"alice", a}, {"bob", b}, {"carol", a}}, 3}}) {
    TSecurityParams params = PublicKeyParams(TEncryptionMethod::emAES_256, c.recipients);
    TPdfPublicKeySecurityHandler writer;
    writer.Initialize(&params);
    EXPECT_EQ(writer.GetEnvelopes().GetCount(), c.envelopes);
  }
  TSecurityParams params = PublicKeyParams(TEncryptionMethod::emAES_256, {{"alice", a}});
  // AddRecipient stands outside the try block, so it must accept the empty certificate; the error
  // is due in Initialize.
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
  // Expected results for one method: version is what the writer must report, key is the file key
  // length in bytes, and sub_filter the form it must choose, s4 below version 4 and s5 from there
  // on.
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
    // The two words differ, so the writer makes two envelopes; the hash below relies on that when
    // it reads items 0 and 1.
    TSecurityParams params = PublicKeyParams(m.method, {{"alice", 0xFFFFFFFC}, {"bob", 0xFFFFFFF8}}, m.metadata);
    TPdfPublicKeySecurityHandler writer;
    writer.Initialize(&params);
    EXPECT_EQ(writer.GetVersion(), m.version);
    EXPECT_EQ(writer.GetSubFilter(), m.sub_filter);
    // The expected key is computed here apart from the handler: the seed comes first, then the
    // envelopes in their stored order. Another order would give another digest and so another key.
    RawByteString hashed = writer.GetSeed() + writer.GetEnvelopes().GetItem(0) + writer.GetEnvelopes().GetItem(1);
    // Four 0xFF bytes enter the hash only when metadata stays unencrypted, so a reader that misses
    // the flag derives a wrong key.
    if (!m.metadata) hashed += "\xFF\xFF\xFF\xFF";
    // Version 5 uses all 32 bytes of SHA-256. The other versions cut the 20 bytes of SHA-1 to the
    // key length, for example to the first 5 for RC4 with 40 bits.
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
    // Both keys are loaded, yet the word must be alice's, from the first envelope; bob's
    // 0xFFFFFFF8 lacks the bit of value 4.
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
  // /Recipients sits in the dictionary itself for s3 and s4, while s5 keeps it in the crypt
  // filters. The move hands the array over, so it has to be filled before.
  AEncrypt.Add(u"Recipients", std::move(array));
}

RawByteString EnvelopeFor(const std::string& name, const RawByteString& content) {
  return MakeEnvelope(content, {TX509Certificate::FromDER(test::TestPkiCertificate(name))}, TSecurityParams::kPkcs7AlgorithmNotSet, 16);
}

TEST_F(PublicKeyHandler, ContentOfTwentyBytesOpensWithNoPrivileges) {
  LoadKey("alice");
  struct TCase {
    size_t size;
    bool opens;
  };
  // The seed takes 20 bytes and the permission word 4. With 19 bytes the seed is incomplete and
  // opening fails although the key fits; with 20 it opens without a word and grants nothing.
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
  // The word follows the seed with its highest byte first, so FF FF F0 C4 reads as 0xFFFFF0C4.
  S4Dictionary(encrypt, {EnvelopeFor("alice", seed + "\xFF\xFF\xF0\xC4")}, u"adbe.pkcs7.s3");
  TPdfPublicKeySecurityHandler reader;
  reader.LoadFromDictionary(&encrypt);
  TPasswordHandler nobody;
  ASSERT_TRUE(reader.AuthenticateWithPermissions(&nobody, kOpenDocument, {}));
  // The false selects the older meaning of the bits. The reader has to pick it from the s3 name
  // alone, as /V and /Length are the same as in the s4 dictionaries.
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

  // This test loads only bob's key, so opening succeeds only if the envelope of Second is the one
  // kept.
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
  // Both names point to First, yet the envelope and the metadata flag must come from Second, the
  // filter added last.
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
    // Claims success without loading a key. The reader must then give up with an error after one
    // request and not ask again in a loop.
    found = true;
  });
  EXPECT_FALSE(reader.AuthenticateWithPermissions(&hub, kOpenDocument, {}));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(reader.FLastError, u"Kein Zertifikat gefunden");

  // A host that loads the key opens it on the second attempt.
  hub.SetOnRequestRecipientCertificate([&asked](TObject*, const TRawByteStringList&, bool& found, bool&) {
    ++asked;
    // The lambda captures only asked, so LoadKey has to remain callable without a fixture object.
    LoadKey("alice");
    found = true;
  });
  // The same reader is tried again, so the failed attempt above must leave it usable.
  EXPECT_TRUE(reader.AuthenticateWithPermissions(&hub, kOpenDocument, {}));
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace vl
