/*
 * Checks the security building blocks in memory, without opening a document. Handler factories go
 * into a registry shared by the whole process and are found again by filter name, while the
 * parameter object is tested for when it reports a change and how its filter decides what the
 * permission bits mean. The password handler is copied and its callback then called through the
 * copy.
 */
#include "pdf/core/PDF.SecurityInterface.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(SecurityHandlerRegistry, FindsByNameIgnoringCaseInRegistrationOrder) {
  static int made = 0;  // the registry outlives the test
  RegisterSecurityHandler(u"Test.Handler", []() {
    made = 1;
    return std::unique_ptr<TPdfCustomSecurityHandler>();
  });
  // The name differs only in case, so both entries match the lookup; the first one registered must
  // win, leaving made at 1.
  RegisterSecurityHandler(u"TEST.HANDLER", []() {
    made = 2;
    return std::unique_ptr<TPdfCustomSecurityHandler>();
  });
  TPdfSecurityHandlerClass found = FindSecurityHandlerClass(u"test.handler");
  ASSERT_TRUE(found);
  found();
  EXPECT_EQ(made, 1);
  EXPECT_FALSE(FindSecurityHandlerClass(u"Unregistered"));
}

TEST(SecurityHandlerRegistry, UnsupportedFilterMessage) {
  EUnsupportedSecurityHandlerException error(u"FOPN_foweb");
  EXPECT_EQ(error.Message(), u"Nicht unterstützte Verschlüsselungsmethode (Filtername: \"FOPN_foweb\")");
}

TEST(SecurityParams, ChangesNotifyOnceEach) {
  TSecurityParams params;
  EXPECT_EQ(params.GetFilter(), u"None");
  EXPECT_EQ(params.GetPermissions(), 0xFFFFFFFFu);
  int changes = 0;
  params.SetOnChanged([&changes](TObject*) { ++changes; });
  // Setting the value already held is silent, so the count is still 0 after these two calls.
  params.SetPermissions(0xFFFFFFFFu);
  params.SetEncryptMetadata(false);  // metadata starts unencrypted until Clear
  EXPECT_EQ(changes, 0);
  params.SetEncryptionMethod(TEncryptionMethod::emAES_128);
  params.SetFileID(TBytes{1, 2});
  params.SetFileID(params.GetFileID());  // the very same array: no change
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(params.GetFileID(), (TBytes{1, 2}));
  // Clear reports once for everything it resets, taking the count from 2 to 3, and leaves the
  // encryption method alone.
  params.Clear();
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(params.GetPermissions(), 0u);
  EXPECT_TRUE(params.GetFileID().empty());
  EXPECT_EQ(params.GetEncryptionMethod(), TEncryptionMethod::emAES_128);
  // An EndUpdate without a matching begin must not push the count below 0.
  params.EndUpdate();
  EXPECT_EQ(params.GetUpdateCount(), 0);
}

TEST(SecurityParams, UserPermissionsFromBits) {
  using P = TPdfUserAccessPrivilege;
  TSecurityParams params;
  params.SetPermissions(0);
  // The filter is still "None", so a word of 0 restricts nothing; only under "Standard" do the
  // bits count.
  EXPECT_TRUE(params.GetUserPermissions().Contains(P::uaCopyContent));
  params.SetFilter(u"Standard");
  params.SetPermissions((1u << 2) | (1u << 4));  // bits 3 and 5
  const TPdfUserAccessPrivileges granted = params.GetUserPermissions();
  EXPECT_TRUE(granted.Contains(P::uaPrintDocument));
  EXPECT_TRUE(granted.Contains(P::uaCopyContent));
  EXPECT_FALSE(granted.Contains(P::uaModifyDocument));
  EXPECT_FALSE(granted.Contains(P::uaPrintHighQuality));
}

TEST(PasswordHandler, AssignCopiesFlagAndEvents) {
  TPasswordHandler source;
  source.SetEventsDisabled(true);
  source.SetOnPassword([](TObject*, UnicodeString& password, bool&) { password = u"secret"; });
  TPasswordHandler target;
  target.Assign(source);
  EXPECT_TRUE(target.GetEventsDisabled());
  UnicodeString password;
  bool cancel = false;
  // Calling an empty callback would throw, so the test stops here if none was copied.
  ASSERT_TRUE(target.GetOnPassword());
  target.GetOnPassword()(&target, password, cancel);
  EXPECT_EQ(password, u"secret");
}

}  // namespace
}  // namespace vl
