/*
 * Drives the standard security handler with /Encrypt dictionaries built by hand and with handlers
 * set up for writing. Reading tests fill a dictionary, load it through ReadSecurity and check the
 * key lengths, filters and decrypted data. Cipher tests start from WriteSecurity and use that one
 * handler in both directions. Cipher calls take an object number and generation, and outside
 * AES-256 both halves of a round trip have to name the same pair.
 */
#include <gtest/gtest.h>

#include "pdf/core/PDF.Objects.h"
#include "platform/PDF.Crypto.h"
#include "platform/KV_Classes.h"
#include "SecurityTestSupport.h"

namespace vl {
namespace {

using test::ReadSecurity;
using test::WriteSecurity;

// Returns the new entry so that a caller can chain further keys such as Length or Type onto it.
TPdfDictionary* AddCryptFilter(TPdfDictionary& filters, const UnicodeString& name, const UnicodeString& method) {
  TPdfDictionary* filter = filters.AddDictionary(name);
  filter->AddName(u"CFM", method);
  return filter;
}

// A version 4 /Encrypt dictionary whose default filters are StmF and StrF.
void MakeV4(TPdfDictionary& encrypt, const UnicodeString& stream_filter, const UnicodeString& string_filter) {
  encrypt.AddName(u"Filter", u"Standard");
  encrypt.AddInteger(u"V", 4);
  encrypt.AddInteger(u"R", 4);
  encrypt.AddName(u"StmF", stream_filter);
  encrypt.AddName(u"StrF", string_filter);
}

TEST(CryptFilters, KeyLengthsInBitsOrBytes) {
  struct TCase {
    int32_t Length;
    int32_t Bytes;
  };
  // A filter's Length may be meant in bits or in bytes. 128, 256 and 40 are expected to be divided
  // by 8, giving 16, 32 and 5 bytes, while 16 and 41 are kept as byte counts.
  for (const TCase& c : {TCase{128, 16}, TCase{16, 16}, TCase{256, 32}, TCase{41, 41}, TCase{40, 5}}) {
    TPdfDictionary encrypt;
    MakeV4(encrypt, u"StdCF", u"StdCF");
    AddCryptFilter(*encrypt.AddDictionary(u"CF"), u"StdCF", u"V2")->AddInteger(u"Length", c.Length);
    EXPECT_EQ(ReadSecurity(encrypt)->GetKeyLength(), c.Bytes) << c.Length;
  }
  // Version 2 has no crypt filters: Length stands in the /Encrypt dictionary itself and counts
  // bits, so 40 gives 5 bytes.
  for (const TCase& c : {TCase{128, 16}, TCase{40, 5}}) {
    TPdfDictionary encrypt;
    encrypt.AddName(u"Filter", u"Standard");
    encrypt.AddInteger(u"V", 2);
    encrypt.AddInteger(u"Length", c.Length);
    EXPECT_EQ(ReadSecurity(encrypt)->GetKeyLength(), c.Bytes) << c.Length;
  }
}

TEST(CryptFilters, HostileKeyLengthsStayWithinTheDigest) {
  // The smallest int32_t is written as a subtraction because 2147483648 does not fit an int; its
  // wider type would keep the list from having one element type.
  for (int32_t length : {2147483647, -2147483647 - 1, 0, 7}) {
    TPdfDictionary encrypt;
    MakeV4(encrypt, u"StdCF", u"StdCF");
    encrypt.AddInteger(u"Length", length);
    AddCryptFilter(*encrypt.AddDictionary(u"CF"), u"StdCF", u"V2")->AddInteger(u"Length", length);
    auto handler = ReadSecurity(encrypt);
    test::TAnsweringHub hub({});
    EXPECT_FALSE(handler->AuthenticateWithPermissions(&hub, TAuthentificationMode::amOpenDocument, {}));
    const TCryptParams params = handler->GetCryptParams(1, 0);
    // The object key is cut from a 16-byte MD5 digest, so a length taken over unchecked would ask
    // for more bytes than there are.
    EXPECT_GE(params.Key.size(), 5u);
    EXPECT_LE(params.Key.size(), 16u);
    EXPECT_EQ(handler->DecryptString(handler->EncryptString("x", 1, 0), 1, 0), "x");
  }
}

TEST(CryptFilters, MalformedEntriesAreSkippedAndMissingNamesFallBackToIdentity) {
  TPdfDictionary encrypt;
  MakeV4(encrypt, u"Missing", u"Good");
  TPdfDictionary* filters = encrypt.AddDictionary(u"CF");
  // A file may not redefine the built-in name: although this entry says V2, the lookup below still
  // has to give cmIdentity.
  AddCryptFilter(*filters, u"Identity", u"V2");
  AddCryptFilter(*filters, u"Foo", u"V2")->AddName(u"Type", u"Foo");
  AddCryptFilter(*filters, u"Good", u"AESV2")->AddName(u"Type", u"CryptFilter");
  filters->AddInteger(u"NotADictionary", 1);
  auto handler = ReadSecurity(encrypt);

  // Identity and Good are the two. Foo drops out for its wrong Type, NotADictionary for being an
  // integer.
  EXPECT_EQ(handler->GetCryptFilters().GetCount(), 2);
  EXPECT_EQ(handler->GetCryptFilters().FindByName(u"Identity")->GetCryptAlgorithm(), TPdfCryptAlgorithm::cmIdentity);
  EXPECT_EQ(handler->GetDefaultStreamFilter()->GetFiltername(), u"Identity");
  EXPECT_EQ(handler->GetDefaultStringFilter()->GetCryptAlgorithm(), TPdfCryptAlgorithm::cmAES);
  EXPECT_EQ(handler->GetDefaultEffFilter()->GetFiltername(), u"Identity");
}

TEST(CryptFilters, IdentityDefaultsPassEverythingWithoutAPassword) {
  for (bool with_cf : {true, false}) {
    TPdfDictionary encrypt;
    MakeV4(encrypt, u"Identity", u"Identity");
    // Nothing refers to this StdCF, so its presence must not bring up a password request.
    if (with_cf) AddCryptFilter(*encrypt.AddDictionary(u"CF"), u"StdCF", u"AESV2");
    auto handler = ReadSecurity(encrypt);
    test::TAnsweringHub hub({});
    EXPECT_TRUE(handler->AuthenticateWithPermissions(&hub, TAuthentificationMode::amOpenDocument, {}));
    EXPECT_EQ(hub.Requests, 0);
    EXPECT_EQ(handler->DecryptString("plain", 3, 0), "plain");
    TMemoryStream stream("stream data");
    handler->DecryptStream(stream, 3, u"", 0);
    EXPECT_EQ(stream.Data(), "stream data");
  }
}

TEST(SecurityHandler, UnsupportedVersionRaises) {
  TPdfDictionary encrypt;
  encrypt.AddName(u"Filter", u"Standard");
  encrypt.AddInteger(u"V", 6);
  try {
    ReadSecurity(encrypt);
    // FAIL records the failure and by default returns from the test, so the catch below does not
    // take it for the expected exception.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Verschlüsselungsversion nicht unterstützt (Version 6)");
  }
}

TEST(SecurityHandler, SetUpForWritingChoosesVersionAndKeyLength) {
  struct TCase {
    TEncryptionMethod Method;
    bool EncryptMetadata;
    uint32_t Permissions;
    int32_t Version;
    int32_t KeyLength;
  };
  // The RC4_40 rows differ only in permissions: 0xF3C adds the bits 0x100 to 0x800 to 0x3C, which
  // raises the version from 1 to 2 while the key stays at 5 bytes. RC4_128 without metadata
  // encryption needs version 4, since that switch belongs to crypt filters.
  const TCase cases[] = {{TEncryptionMethod::emAES_256, true, 0xFFFFFFFF, 5, 32},
                         {TEncryptionMethod::emRC4_40, true, 0x3C, 1, 5},
                         {TEncryptionMethod::emRC4_40, true, 0xF3C, 2, 5},
                         {TEncryptionMethod::emRC4_128, false, 0x3C, 4, 16},
                         {TEncryptionMethod::emAES_128, true, 0x3C, 4, 16}};
  for (const TCase& c : cases) {
    test::TWriteSettings settings;
    settings.Method = c.Method;
    settings.EncryptMetadata = c.EncryptMetadata;
    settings.Permissions = c.Permissions;
    auto document = WriteSecurity(settings);
    EXPECT_EQ(document->Writer->GetVersion(), c.Version) << static_cast<int>(c.Method);
    EXPECT_EQ(document->Writer->GetKeyLength(), c.KeyLength) << static_cast<int>(c.Method);
    EXPECT_EQ(document->Encrypt.LookupIntegerDef(u"V", 0), c.Version);
  }
  test::TWriteSettings aes256;
  aes256.Method = TEncryptionMethod::emAES_256;
  EXPECT_EQ(WriteSecurity(aes256)->Writer->GetCryptAlgorithm(), TPdfCryptAlgorithm::cmAESV3);
}

// --- Ciphers ---

class AesCiphers : public ::testing::Test {
 protected:
  // The key belongs to object 7, generation 0, so blocks made with it decrypt only when the tests
  // pass 7 and 0.
  RawByteString ObjectKey() { return document->Writer->GetCryptParams(7, 0).Key; }
  // The plain text has to be whole 16-byte blocks that already carry their padding, which lets a
  // test choose the pad bytes. The IV goes in front, where decryption looks for it.
  RawByteString EncryptBlock(const RawByteString& plain) {
    const RawByteString iv(16, '\x11');
    return iv + crypto::AesCbcEncrypt(ObjectKey(), iv, plain);
  }
  // Braces fill Method, User and Owner by position. GoogleTest builds a new fixture for each test,
  // so no handler is shared between tests.
  std::unique_ptr<test::TWrittenDocument> document = WriteSecurity({TEncryptionMethod::emAES_128, u"", u"o"});
};

TEST_F(AesCiphers, PaddingDecidesWhatIsLeft) {
  auto& handler = *document->Writer;
  // Sixteen bytes are used up by the IV and leave no data to decrypt.
  EXPECT_EQ(handler.DecryptString(RawByteString(16, 'x'), 7, 0), "");
  // The last byte is the pad count. 0x11 is 17, more than a block holds, and the string comes back
  // empty.
  EXPECT_EQ(handler.DecryptString(EncryptBlock(RawByteString(15, 'a') + "\x11"), 7, 0), "");
  EXPECT_EQ(handler.DecryptString(EncryptBlock(RawByteString(12, 'a') + "\x04\x04\x04\x04"), 7, 0),
            RawByteString(12, 'a'));
  // The pad bytes themselves are not compared.
  EXPECT_EQ(handler.DecryptString(EncryptBlock(RawByteString(14, 'a') + "\x09\x02"), 7, 0), RawByteString(14, 'a'));

  // A pad count of 0 is out of range too, but a stream keeps its decrypted bytes where a string
  // would be emptied by a bad count.
  const RawByteString zero_padded = RawByteString(15, 'b') + '\0';
  TMemoryStream stream(EncryptBlock(zero_padded));
  handler.DecryptStream(stream, 7, u"", 0);
  EXPECT_EQ(stream.Data(), zero_padded);

  const RawByteString oversized = EncryptBlock(RawByteString(15, 'c') + "\x10");
  TMemoryStream kept(oversized);
  handler.DecryptStream(kept, 7, u"", 0);
  EXPECT_EQ(kept.Data(), oversized);

  // Data after the IV that is not a whole number of blocks: the partial block is ignored.
  for (size_t length : {20u, 33u, 47u}) {
    // After the 16-byte IV, 20 leaves 4 bytes and no whole block, 33 leaves one block and 1 byte,
    // 47 one block and 15 bytes.
    EXPECT_NO_THROW(handler.DecryptString(RawByteString(length, 'e'), 7, 0)) << length;
    TMemoryStream odd(RawByteString(length, 'e'));
    EXPECT_NO_THROW(handler.DecryptStream(odd, 7, u"", 0)) << length;
  }

  TMemoryStream short_stream(RawByteString(16, 'd'));
  handler.DecryptStream(short_stream, 7, u"", 0);
  EXPECT_EQ(short_stream.GetSize(), 0);
}

TEST_F(AesCiphers, EncryptionPadsAFullBlockAndAddsTheIv) {
  auto& handler = *document->Writer;
  const RawByteString plain(16, 'p');
  TMemoryStream stream(plain);
  handler.EncryptStream(stream, 7, u"", 0);
  // 16 bytes of IV, 16 of data and a full pad block: data that ends on a block border still gets
  // padding, or its last byte would be read as a pad count.
  ASSERT_EQ(stream.GetSize(), 48);
  handler.DecryptStream(stream, 7, u"", 0);
  EXPECT_EQ(stream.Data(), plain);
  EXPECT_EQ(handler.EncryptString("", 7, 0).size(), 32u);
  EXPECT_EQ(handler.DecryptString(handler.EncryptString("", 7, 0), 7, 0), "");
}

TEST(Ciphers, RoundTripsForEveryMethod) {
  for (TEncryptionMethod method : {TEncryptionMethod::emRC4_40, TEncryptionMethod::emRC4_128,
                                   TEncryptionMethod::emAES_128, TEncryptionMethod::emAES_256}) {
    auto document = WriteSecurity({method, u"", u"o"});
    auto& handler = *document->Writer;
    for (const RawByteString& plain : {RawByteString("12345"), RawByteString(100, 'z')}) {
      const RawByteString encrypted = handler.EncryptString(plain, 12, 3);
      EXPECT_NE(encrypted, plain);
      EXPECT_EQ(handler.DecryptString(encrypted, 12, 3), plain);
      // AES-256 uses the file key directly for every object, so another object number would
      // decrypt just as well there.
      if (method != TEncryptionMethod::emAES_256) {
        EXPECT_NE(handler.DecryptString(encrypted, 13, 3), plain) << "the object key depends on the number";
      }
      TMemoryStream stream(plain);
      handler.EncryptStream(stream, 12, u"", 3);
      handler.DecryptStream(stream, 12, u"", 3);
      EXPECT_EQ(stream.Data(), plain) << static_cast<int>(method);
    }
  }
}

}  // namespace
}  // namespace vl
