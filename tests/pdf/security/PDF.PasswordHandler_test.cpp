/*
 * Pins what the password and PKI hubs answer when no event is assigned, when events are disabled
 * and after Assign has copied them, and how TSecurityParams keeps its settings. The hub tests fill
 * the output arguments with stale or opposite values first, so a request that leaves them
 * untouched fails. The parameter tests go through filter, passwords, permission words and
 * recipients, and count change notifications through a callback.
 */
#include <gtest/gtest.h>

#include "pdf/core/PDF.SecurityInterface.h"
#include "pdf/security/PDF.PkiHandler.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

TEST(PasswordHandler, WithoutEventsPasswordsCancelAndOtherRequestsGoAhead) {
  TPasswordHandler hub;
  UnicodeString password = u"stale";
  bool cancel = false;
  hub.RequestPassword(password, cancel);
  EXPECT_TRUE(cancel);
  EXPECT_TRUE(password.empty());
  cancel = false;
  hub.RequestPfxPassword(password, cancel);
  EXPECT_TRUE(cancel);

  // Both flags start as the opposite of what is expected, which proves that the request writes
  // them. Unlike a password request, this one goes ahead without an event: nothing found, nothing
  // cancelled.
  bool found = true;
  cancel = true;
  hub.RequestRecipientCertificate(TRawByteStringList(), found, cancel);
  EXPECT_FALSE(found);
  EXPECT_FALSE(cancel);

  password = u"stale";
  cancel = true;
  // This overload also hands back a password, which is emptied although the request is not
  // cancelled.
  hub.RequestPkcs11Login(1, "", false, password, cancel);
  EXPECT_FALSE(cancel);
  EXPECT_TRUE(password.empty());
}

TEST(PasswordHandler, DisabledEventsCancelEveryRequestButTheNotifications) {
  TPasswordHandler hub;
  int calls = 0;
  hub.SetOnPassword([&](TObject*, UnicodeString& password, bool&) {
    ++calls;
    password = u"secret";
  });
  hub.SetOnBeforePKCS11Login([&](TObject*, uint32_t, const RawByteString&, bool&) { ++calls; });
  hub.DisableEvents();

  UnicodeString password;
  bool cancel = false;
  hub.RequestPassword(password, cancel);
  EXPECT_TRUE(cancel);
  bool found = false;
  cancel = false;
  hub.RequestRecipientCertificate(TRawByteStringList(), found, cancel);
  EXPECT_TRUE(cancel);
  cancel = false;
  hub.RequestPkcs11Login(1, "", true, cancel);
  EXPECT_TRUE(cancel);
  bool access = false;
  cancel = false;
  hub.RequestPrivateKeyAccess("", access, cancel);
  EXPECT_TRUE(cancel);
  // cancel is still true from the request before, and the handler leaves it alone, so the hub
  // itself has to reset it.
  hub.SendBeforePkcs11Login(1, "", cancel);
  EXPECT_FALSE(cancel);
  // The single call is the notification, which fires even with events disabled; the password
  // handler was not reached.
  EXPECT_EQ(calls, 1);

  TPasswordHandler copy;
  // Assign takes over the disabled state together with the handlers. The copied handler still
  // counts into the same variable, so enabling events on the copy and asking once brings calls to
  // 2.
  copy.Assign(hub);
  EXPECT_TRUE(copy.GetEventsDisabled());
  copy.EnableEvents();
  cancel = false;
  copy.RequestPassword(password, cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(password, u"secret");
  EXPECT_EQ(calls, 2);
}

TEST(PkiHandler, RequestsWithoutEventsGetNothingAndAssignedEventsAnswer) {
  TPkiHandler hub;
  RawByteString certificates = "stale";
  EXPECT_FALSE(hub.RequestCertificate(u"ldap://x", certificates));
  EXPECT_TRUE(certificates.empty());
  TMemoryStream request("q"), reply;
  hub.RequestOcspResponse(u"http://ocsp", request, reply);
  EXPECT_EQ(reply.GetSize(), 0);

  TPkiHandler source;
  source.SetOnCertificateNeeded([](const UnicodeString&, RawByteString& der, bool& success) {
    der = "30";
    success = true;
  });
  source.SetOnOcspResponseNeeded(
      [](const UnicodeString&, TStream&, TStream& answer) { answer.Write("ok", 2); });
  // The answers below can come only from the handlers of source, as hub had none of its own.
  hub.Assign(source);
  EXPECT_TRUE(hub.RequestCertificate(u"ldap://x", certificates));
  EXPECT_EQ(certificates, "30");
  hub.RequestOcspResponse(u"http://ocsp", request, reply);
  EXPECT_EQ(reply.Data(), "ok");
}

TEST(SecurityParams, DefaultsClearAndChangeNotifications) {
  TSecurityParams params;
  EXPECT_EQ(params.GetFilter(), u"None");
  EXPECT_EQ(params.GetPermissions(), 0xFFFFFFFFu);
  EXPECT_FALSE(params.GetEncryptMetadata());

  int changes = 0;
  params.SetOnChanged([&](TObject*) { ++changes; });
  params.SetFilter(u"Standard");
  // Filter names compare without regard to case, so this is no change and the count stays at 1.
  // Passwords are case-sensitive: "a" and then "A" are two changes, which makes 3.
  params.SetFilter(u"standard");
  EXPECT_EQ(changes, 1);
  params.SetUserPassword(u"a");
  params.SetUserPassword(u"A");
  EXPECT_EQ(changes, 3);

  params.BeginUpdate();
  params.Clear();
  params.EndUpdate();
  EXPECT_EQ(changes, 3);
  // One EndUpdate more than there were BeginUpdate calls; the count must still read 0 and not fall
  // below it.
  params.EndUpdate();
  EXPECT_EQ(params.GetUpdateCount(), 0);
  EXPECT_TRUE(params.GetEncryptMetadata());
  // A filter was set before this Clear and the word reads 0. In UserPermissions, where none was
  // set, Clear leaves 0xFFFFFFFF.
  EXPECT_EQ(params.GetPermissions(), 0u);
  EXPECT_EQ(params.GetPkcs7ContentCryptAlgorithm(), TSecurityParams::kPkcs7AlgorithmNotSet);
}

TEST(SecurityParams, UserPermissions) {
  using P = TPdfUserAccessPrivilege;
  TSecurityParams params;
  params.Clear();
  EXPECT_EQ(params.GetUserPermissions(),
            TPdfUserAccessPrivileges({P::uaPrintDocument, P::uaModifyDocument, P::uaCopyContent, P::uaModifyAnnots,
                                      P::uaFillFormFields, P::uaExtractTextGraphic, P::uaAssembleDoc,
                                      P::uaPrintHighQuality}));
  EXPECT_EQ(params.GetPermissions(), 0xFFFFFFFFu);

  params.SetFilter(u"Standard");
  params.SetPermissions(4);
  EXPECT_EQ(params.GetUserPermissions(), TPdfUserAccessPrivileges({P::uaPrintDocument}));
  // Replaces the earlier word 4 instead of adding to it: copying gives 16 and high-quality
  // printing 2048, while owner access has no bit in the word.
  params.SetUserPermissions({P::uaCopyContent, P::uaPrintHighQuality, P::uaOwnerAccessOnly});
  EXPECT_EQ(params.GetPermissions(), 16u | 2048u);

  params.AddRecipient("cert", 4);
  TRawByteStringList recipients;
  params.GetRecipients(recipients);
  ASSERT_EQ(recipients.GetCount(), 1);
  // The recipient's word comes back with further bits set: 4 | 0xFFFFF0C1 is 0xFFFFF0C5. The bits
  // of privileges that were not granted, such as 16 for copying, stay clear.
  EXPECT_EQ(TSecurityParams::RecipientPermissions(recipients, 0), 0xFFFFF0C5u);
}

}  // namespace
}  // namespace vl
