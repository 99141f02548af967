/*
 * Drives the password-based handler from outside: WriteSecurity yields a document with its writing
 * handler and /Encrypt dictionary, and ReadSecurity builds a fresh reader from that dictionary.
 * The reader stays closed until AuthenticateWithPermissions succeeds, for which a TAnsweringHub
 * hands out scripted passwords and counts the requests. Tests that damage or respell entries
 * change the dictionary between writing and reading, so that order matters. Results are judged by
 * the return value, the request count, the privileges and strings that the writer encrypted. The
 * last test calls the password helpers directly.
 */
#include <gtest/gtest.h>

#include "pdf/core/PDF.Objects.h"
#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "SecurityTestSupport.h"

namespace vl {
namespace {

using P = TPdfUserAccessPrivilege;
using test::ReadSecurity;
using test::TAnsweringHub;
using test::TWriteSettings;
using test::WriteSecurity;

constexpr auto kOpen = TAuthentificationMode::amOpenDocument;
const TPdfUserAccessPrivileges kAllEight = {P::uaPrintDocument,  P::uaModifyDocument,     P::uaCopyContent,
                                            P::uaModifyAnnots,   P::uaFillFormFields,     P::uaExtractTextGraphic,
                                            P::uaAssembleDoc,    P::uaPrintHighQuality};
// The base 0xFFFFF0C0 has none of the eight privilege bits set; 4 adds printing and 16 copying,
// which gives 0xFFFFF0D4.
constexpr uint32_t kPrintAndCopy = 0xFFFFF0C0u | 4u | 16u;

const TEncryptionMethod kMethods[] = {TEncryptionMethod::emRC4_40, TEncryptionMethod::emRC4_128,
                                      TEncryptionMethod::emAES_128, TEncryptionMethod::emAES_256};

TEST(StandardHandler, PasswordsOpenWrittenDocumentsOfEveryMethod) {
  for (TEncryptionMethod method : kMethods) {
    SCOPED_TRACE(static_cast<int>(method));
    auto document = WriteSecurity({method, u"user", u"owner", kPrintAndCopy});
    const RawByteString plain = "a string of the document";
    const RawByteString encrypted = document->Writer->EncryptString(plain, 5, 0);

    auto nobody = ReadSecurity(document->Encrypt);
    TAnsweringHub silent({});
    EXPECT_FALSE(nobody->AuthenticateWithPermissions(&silent, kOpen, {}));
    EXPECT_EQ(silent.Requests, 1);
    // Even the empty set is refused before authentication, so this call also tells whether the
    // reader is open at all.
    EXPECT_FALSE(nobody->CheckPermissions({}));

    auto user = ReadSecurity(document->Encrypt);
    TAnsweringHub user_hub({u"user"});
    ASSERT_TRUE(user->AuthenticateWithPermissions(&user_hub, kOpen, {}));
    EXPECT_FALSE(user->IsOwner());
    EXPECT_EQ(user->DecryptString(encrypted, 5, 0), plain);
    EXPECT_EQ(user->GetPermissions(), TPdfUserAccessPrivileges({P::uaPrintDocument, P::uaCopyContent}));

    auto owner = ReadSecurity(document->Encrypt);
    TAnsweringHub owner_hub({u"owner"});
    ASSERT_TRUE(owner->AuthenticateWithPermissions(&owner_hub, kOpen, {}));
    EXPECT_TRUE(owner->IsOwner());
    EXPECT_EQ(owner->DecryptString(encrypted, 5, 0), plain);
    // Revision 2, used by RC4 with 40 bits, knows only four privileges, so the owner gets four
    // there and eight with the other methods.
    EXPECT_EQ(owner->GetPermissions(), method == TEncryptionMethod::emRC4_40
                                           ? TPdfUserAccessPrivileges({P::uaPrintDocument, P::uaModifyDocument,
                                                                       P::uaCopyContent, P::uaModifyAnnots})
                                           : kAllEight);
    EXPECT_TRUE(owner->CheckPermissions({P::uaOwnerAccessOnly}));
  }
}

TEST(StandardHandler, EmptyUserPasswordOpensWithoutAsking) {
  auto document = WriteSecurity({TEncryptionMethod::emRC4_40, u"", u"owner", 0xFFFFF0FC});
  auto handler = ReadSecurity(document->Encrypt);
  TAnsweringHub hub({});
  ASSERT_TRUE(handler->AuthenticateWithPermissions(&hub, kOpen, {}));
  // The reader tries the empty user password by itself before it turns to the hub, which has no
  // answer to give here.
  EXPECT_EQ(hub.Requests, 0);
  EXPECT_EQ(handler->GetRevision(), 2);
  EXPECT_EQ(handler->GetFileKey().size(), 5u);
  EXPECT_EQ(handler->GetPermissions(), TPdfUserAccessPrivileges({P::uaPrintDocument, P::uaModifyDocument,
                                                                 P::uaCopyContent, P::uaModifyAnnots}));
  EXPECT_FALSE(handler->IsEmptyOwnerPassword());
}

// /P is a 32-bit value whatever its spelling: written as an unsigned number (its two's complement)
// or as a real, it opens with the empty user password like the signed integer does.
TEST(StandardHandler, PermissionsWrittenUnsignedOpenWithTheEmptyPassword) {
  for (const TEncryptionMethod method : kMethods) {
    auto document = WriteSecurity({method, u"", u"owner", kPrintAndCopy});
    // Widening to 64 bits keeps the number positive: 0xFFFFF0D4 becomes 4294963412, where the
    // signed form would be -3884.
    const UnicodeString unsignedText = IntToStr(static_cast<int64_t>(kPrintAndCopy));
    for (const UnicodeString& spelling : {unsignedText, unsignedText + u".0"}) {
      // For the RC4 and AES-128 methods /P is part of the input to the file key, so a value parsed
      // wrongly would make the empty password fail, not just change the privileges.
      document->Encrypt.Add(u"P", TPdfNumber::CreateAsString(spelling));
      auto handler = ReadSecurity(document->Encrypt);
      TAnsweringHub hub({});
      EXPECT_TRUE(handler->AuthenticateWithPermissions(&hub, kOpen, {})) << static_cast<int>(method);
      EXPECT_EQ(hub.Requests, 0);
      EXPECT_TRUE(handler->CheckPermissions({P::uaPrintDocument, P::uaCopyContent}));
      EXPECT_FALSE(handler->CheckPermissions({P::uaModifyDocument}));
    }
  }
}

TEST(StandardHandler, MissingPrivilegeAsksAndTheOwnerPasswordGrantsEverything) {
  auto document = WriteSecurity({TEncryptionMethod::emRC4_128, u"", u"owner", 0xFFFFFFFF & ~16u});
  auto handler = ReadSecurity(document->Encrypt);
  // The reader first tries the empty password unasked; it fits, but copying, bit value 16, is
  // cleared. The hub then answers with the same empty password, which is again not enough, and the
  // second answer opens as owner.
  TAnsweringHub hub({u"", u"owner"});
  ASSERT_TRUE(handler->AuthenticateWithPermissions(&hub, kOpen, {P::uaCopyContent}));
  EXPECT_EQ(hub.Requests, 2) << "the empty user password passes but lacks the privilege";
  EXPECT_TRUE(handler->IsOwner());
  EXPECT_EQ(handler->GetPermissions(), kAllEight);
}

TEST(StandardHandler, OwnerAccessRequiredSkipsTheEmptyUserPassword) {
  auto document = WriteSecurity({TEncryptionMethod::emAES_128, u"", u"owner"});
  auto handler = ReadSecurity(document->Encrypt);
  TAnsweringHub hub({});
  // The empty password would open the document as user, but owner access is required, so the hub
  // is asked all the same.
  EXPECT_FALSE(handler->AuthenticateWithPermissions(&hub, kOpen, {P::uaOwnerAccessOnly}));
  EXPECT_EQ(hub.Requests, 1);

  TAnsweringHub owner_hub({u"owner"});
  EXPECT_TRUE(handler->AuthenticateWithPermissions(&owner_hub, kOpen, {P::uaOwnerAccessOnly}));
}

TEST(StandardHandler, WrongPasswordsAreAskedAgainButNotForever) {
  auto document = WriteSecurity({TEncryptionMethod::emRC4_128, u"user", u"owner"});
  auto handler = ReadSecurity(document->Encrypt);
  TAnsweringHub retry({u"wrong", u"user"});
  EXPECT_TRUE(handler->AuthenticateWithPermissions(&retry, kOpen, {}));
  EXPECT_EQ(retry.Requests, 2);

  auto stubborn = ReadSecurity(document->Encrypt);
  const TPdfEncryptionKey key_before = stubborn->GetFileKey();
  // The true makes the hub go on giving its one answer. The reader must stop by itself, after 1026
  // requests; a change of that limit has to be matched here.
  TAnsweringHub wrong({u"wrong"}, true);
  EXPECT_FALSE(stubborn->AuthenticateWithPermissions(&wrong, kOpen, {}));
  EXPECT_EQ(wrong.Requests, 1026);
  EXPECT_EQ(stubborn->FLastError, u"Ungültiges Passwort");
  EXPECT_EQ(stubborn->GetFileKey(), key_before);
  EXPECT_FALSE(stubborn->CheckPermissions({}));
}

TEST(StandardHandler, CancelStopsAskingAndSetsTheAbortFlag) {
  auto document = WriteSecurity({TEncryptionMethod::emAES_256, u"user", u"owner"});
  auto handler = ReadSecurity(document->Encrypt);
  // Without answers the hub stands for a user who cancels. That ends the attempt after one request
  // and leaves its own message, distinct from the one for a wrong password.
  TAnsweringHub cancel({});
  EXPECT_FALSE(handler->AuthenticateWithPermissions(&cancel, kOpen, {}));
  EXPECT_EQ(cancel.Requests, 1);
  EXPECT_TRUE(handler->FProgress->GetAborted());
  EXPECT_EQ(handler->FLastError, u"Benutzerabbruch");
  EXPECT_FALSE(handler->AuthenticateWithPermissions(nullptr, kOpen, {}));
}

// The password fits both roles, so the owner role has to win; as user the same answer would give
// only printing and copying.
TEST(StandardHandler, AnAnswerValidForOwnerAndUserAuthenticatesAsOwner) {
  for (TEncryptionMethod method : {TEncryptionMethod::emRC4_128, TEncryptionMethod::emAES_256}) {
    auto document = WriteSecurity({method, u"same", u"same", kPrintAndCopy});
    auto handler = ReadSecurity(document->Encrypt);
    TAnsweringHub hub({u"same"});
    ASSERT_TRUE(handler->AuthenticateWithPermissions(&hub, kOpen, {}));
    EXPECT_TRUE(handler->IsOwner());
  }
}

TEST(StandardHandler, NonAsciiPasswords) {
  for (TEncryptionMethod method : {TEncryptionMethod::emRC4_128, TEncryptionMethod::emAES_256}) {
    auto document = WriteSecurity({method, u"Grüße", u"Ärger€"});
    for (UnicodeString password : {u"Grüße", u"Ärger€"}) {
      auto handler = ReadSecurity(document->Encrypt);
      TAnsweringHub hub({password});
      EXPECT_TRUE(handler->AuthenticateWithPermissions(&hub, kOpen, {}));
    }
  }
}

TEST(StandardHandler, OverlongRevision6EntriesAreCut) {
  for (UnicodeString user : {u"", u"user"}) {
    auto document = WriteSecurity({TEncryptionMethod::emAES_256, user, u"owner"});
    for (UnicodeString key : {u"O", u"U"}) {
      RawByteString entry;
      document->Encrypt.LookupByteString(key, entry);
      // Fills both entries up to 127 bytes with 0x5A. Revision 6 uses the first 48 bytes, so the
      // rest has to be cut; /U matters for the owner too, as its 48 bytes enter the owner's hash.
      // The subtraction is unsigned and needs an entry of at most 127 bytes.
      document->Encrypt.AddByteString(key, entry + RawByteString(127 - entry.size(), '\x5A'));
    }
    const RawByteString encrypted = document->Writer->EncryptString("text", 9, 0);
    for (const UnicodeString& password : {user, UnicodeString(u"owner")}) {
      auto handler = ReadSecurity(document->Encrypt);
      TAnsweringHub hub({password});
      ASSERT_TRUE(handler->AuthenticateWithPermissions(&hub, kOpen, {})) << StringToUTF8(password);
      // With an empty user password the count is 0 in the owner round too, because the reader
      // opens before the hub can answer.
      EXPECT_EQ(hub.Requests, user.empty() ? 0 : 1) << "an empty user password opens at once";
      EXPECT_EQ(handler->DecryptString(encrypted, 9, 0), "text");
    }
  }
}

TEST(StandardHandler, PermsOfTheWrongLengthGrantNothing) {
  auto document = WriteSecurity({TEncryptionMethod::emAES_256, u"", u"owner", 0xFFFFFFFF});
  auto intact = ReadSecurity(document->Encrypt);
  TAnsweringHub hub({});
  ASSERT_TRUE(intact->AuthenticateWithPermissions(&hub, kOpen, {}));
  EXPECT_EQ(intact->GetPermissions(), kAllEight);

  RawByteString perms;
  document->Encrypt.LookupByteString(u"Perms", perms);
  // One extra byte turns the 16 bytes of /Perms into 17. The password still opens the document,
  // but the permission word becomes 0.
  document->Encrypt.AddByteString(u"Perms", perms + "X");
  auto handler = ReadSecurity(document->Encrypt);
  ASSERT_TRUE(handler->AuthenticateWithPermissions(&hub, kOpen, {}));
  EXPECT_EQ(handler->GetPermissionWord(), 0u);
  EXPECT_TRUE(handler->GetPermissions().Empty());
}

TEST(StandardHandler, UnsupportedRevisionRaisesAndLeavesItUnauthenticated) {
  auto document = WriteSecurity({TEncryptionMethod::emRC4_128, u"", u"owner"});
  document->Encrypt.AddInteger(u"R", 7);
  auto handler = ReadSecurity(document->Encrypt);
  TAnsweringHub hub({});
  try {
    // The exception is due here and not in ReadSecurity, which runs outside the try block with /R
    // already 7. FAIL returns from the test, so the check after the catch runs only when the
    // exception came.
    handler->AuthenticateWithPermissions(&hub, kOpen, {});
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Verschlüsselungsmethode nicht unterstützt (Version 2; Revision: 7)");
  }
  EXPECT_FALSE(handler->FAuthenticated);
}

TEST(StandardHandler, WrongFileIdentifierOrDamagedEntriesFailClosed) {
  auto document = WriteSecurity({TEncryptionMethod::emRC4_128, u"", u"owner"});
  TBytes other_id = test::kFileId;
  // One flipped bit is enough: with this method the file identifier is hashed into the key, so
  // neither the empty password nor the owner password opens.
  other_id[0] ^= 1;
  auto handler = ReadSecurity(document->Encrypt, other_id);
  TAnsweringHub hub({u"owner"});
  EXPECT_FALSE(handler->AuthenticateWithPermissions(&hub, kOpen, {}));

  auto aes = WriteSecurity({TEncryptionMethod::emAES_256, u"", u"owner"});
  aes->Encrypt.AddByteString(u"U", "short");
  aes->Encrypt.AddByteString(u"UE", "");
  auto damaged = ReadSecurity(aes->Encrypt);
  // /U now has 5 bytes and /UE none, which must lead to a plain false and not to an exception.
  TAnsweringHub damaged_hub({u"", u"user"});
  EXPECT_FALSE(damaged->AuthenticateWithPermissions(&damaged_hub, kOpen, {}));
}

TEST(StandardHandler, SettingsReadBackGiveTheOpeningPasswords) {
  auto document = WriteSecurity({TEncryptionMethod::emRC4_128, u"user", u"owner", kPrintAndCopy});
  TSecurityParams written;
  document->Writer->GetSecurityParams(&written);
  EXPECT_EQ(written.GetFilter(), u"Standard");
  EXPECT_EQ(written.GetUserPassword(), u"user") << "computed back from the owner password";
  EXPECT_EQ(written.GetOwnerPassword(), u"owner");
  EXPECT_EQ(written.GetSecurityHandler(), document->Writer.get());
  EXPECT_EQ(written.GetKeyLength(), 16);
  EXPECT_FALSE(written.GetModified());

  auto reader = ReadSecurity(document->Encrypt);
  TAnsweringHub hub({u"user"});
  ASSERT_TRUE(reader->AuthenticateWithPermissions(&hub, kOpen, {}));
  TSecurityParams read;
  reader->GetSecurityParams(&read);
  EXPECT_EQ(read.GetUserPassword(), u"");
  // A reader opened with the user password cannot know the owner's. It reports the password that
  // opened the document in the owner field and leaves the user field empty.
  EXPECT_EQ(read.GetOwnerPassword(), u"user");
  EXPECT_EQ(read.GetPermissions(), kPrintAndCopy);
  EXPECT_TRUE(reader->CheckPermissions({}));
}

TEST(StandardHandler, PaddingIsRemovedSoThatPaddingAgainGivesTheSameBytes) {
  using H = TPdfStandardSecurityHandler;
  // The lengths 0, 1, 31 and 32 cover full, partial, one-byte and no padding. The last password
  // equals the first two bytes of the padding string, so a removal that stops at the first such
  // byte would cut too early.
  for (const RawByteString& password : {RawByteString(), RawByteString("a"), RawByteString(31, 'q'),
                                        RawByteString(32, 'r'), RawByteString("(\xBF")}) {
    const RawByteString padded = H::BuildPaddingArray(password);
    ASSERT_EQ(padded.size(), 32u);
    EXPECT_EQ(H::BuildPaddingArray(H::RemovePadding(padded)), padded);
  }
  // \x65 is the letter e, written as an escape because a plain e after \xDF would be read as
  // another hex digit. Revision 4 gives one byte per character, with 0xA0 for the euro sign.
  EXPECT_EQ(H::PreparePassword(u"Grüße€", 4), "Gr\xFC\xDF\x65\xA0");
  EXPECT_EQ(H::PreparePassword(UnicodeString(200, u'x'), 6).size(), 127u);
  EXPECT_EQ(H::UnpreparePassword("\xC3\xA4", 6), u"ä");
  // 0xE4 alone is not valid UTF-8, so it is read as a single-byte character and gives the same
  // letter as the two bytes above.
  EXPECT_EQ(H::UnpreparePassword("\xE4", 6), u"ä");
}

}  // namespace
}  // namespace vl
