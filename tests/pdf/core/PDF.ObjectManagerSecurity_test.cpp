#include <gtest/gtest.h>

#include "PdfFixtures.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManagerImpl.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.SecurityInterface.h"
#include "platform/KV_Classes.h"
#include "platform/PdfProgress.h"

namespace vl {
namespace {

using P = TPdfUserAccessPrivilege;

// A handler that decrypts nothing: the password is right unless told otherwise, and it grants
// printing only.
struct TTestHandlerState {
  bool PasswordRight = true;
  int Authentications = 0;
};
// Global because the registered factory creates the handler, so a test has no pointer to it.
TTestHandlerState gState;

class TTestSecurityHandler : public TPdfCustomSecurityHandler {
 public:
  void Initialize(TSecurityParams*) override {}
  void LoadFromDictionary(TPdfDictionary*) override {}
  void SaveToDictionary(TPdfDictionary*) override {}
  void GetSecurityParams(TSecurityParams* params) override { params->Filter = u"Test"; }
  void SetFileID(const TBytes&) override {}
  // The password alone decides FAuthenticated, the result also depends on the permissions. With
  // the right password and uaCopyContent required, the handler is authenticated and still returns
  // false.
  bool AuthenticateWithPermissions(TPasswordHandler* hub, TAuthentificationMode,
                                   const TPdfUserAccessPrivileges& required) override {
    EXPECT_NE(hub, nullptr);
    ++gState.Authentications;
    FLastError = gState.PasswordRight ? u"" : u"Falsches Kennwort";
    FAuthenticated = gState.PasswordRight;
    return FAuthenticated && CheckPermissions(required);
  }
  bool CheckPermissions(const TPdfUserAccessPrivileges& required) override {
    // Set difference: what is left after taking printing away was asked for but is not granted.
    // {uaPrintDocument} leaves nothing and passes, {uaModifyDocument} leaves itself and fails.
    return FAuthenticated && (required - TPdfUserAccessPrivileges{P::uaPrintDocument}).Empty();
  }
  RawByteString DecryptString(const RawByteString& bytes, int32_t, int32_t) override { return bytes; }
  RawByteString EncryptString(const RawByteString& bytes, int32_t, int32_t) override { return bytes; }
  void DecryptStream(TMemoryStream&, int32_t, const UnicodeString&, int32_t) override {}
  void EncryptStream(TMemoryStream&, int32_t, const UnicodeString&, int32_t) override {}
};

// The lambda runs during static initialisation, so the filter is registered before a test body
// opens a file that names it.
const bool kRegistered = [] {
  RegisterSecurityHandler(u"Test", [] { return std::make_unique<TTestSecurityHandler>(); });
  return true;
}();

std::string EncryptedFile() {
  test::PdfBuilder b;
  test::AddMinimalDocument(b);
  const int64_t xref = b.XRefTable();
  b.Trailer("<</Size 5/Root 1 0 R/Info 4 0 R/Encrypt<</Filter/Test>>/ID[<01020304><01020304>]>>").StartXRef(xref);
  return b.Data();
}

class ObjectManagerSecurityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kRegistered);
    gState = {};
  }
  bool Open(const TPdfUserAccessPrivileges& required = {}) {
    return manager.OpenDocument(&source, required, nullptr);
  }
  // Turns the exception into text so that success and failure compare the same way; the marker is
  // returned if nothing was thrown.
  UnicodeString ReadAllError() {
    try {
      manager.ReadAllObjects();
    } catch (const Exception& error) {
      return error.Message();
    }
    return u"<no error>";
  }

  // Declared before the manager, which is given its address, so that it is destroyed after the
  // manager.
  TMemoryStream source{EncryptedFile()};
  TPdfObjectManagerImpl manager;
};

TEST_F(ObjectManagerSecurityTest, InfoIsLoadedOnlyAfterAuthentication) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(gState.Authentications, 0);
  UnicodeString title;
  EXPECT_TRUE(manager.GetInfoObject(false)->LookupString(u"Title", title));
  EXPECT_EQ(title, u"Fixture");
  EXPECT_EQ(gState.Authentications, 1);
  // Authenticated once, the same permissions are not asked for again; stricter ones are.
  EXPECT_TRUE(manager.Authenticate(TAuthentificationMode::amOpenDocument));
  EXPECT_EQ(gState.Authentications, 1);
  // The handler grants printing only, so this is refused, but it had to be asked: the count rises
  // to 2.
  EXPECT_FALSE(manager.AuthenticateWithPermissions(TAuthentificationMode::amOpenDocument, {P::uaCopyContent}));
  EXPECT_EQ(gState.Authentications, 2);
}

TEST_F(ObjectManagerSecurityTest, FailedAuthenticationShowsTheHandlersErrorAsStatus) {
  gState.PasswordRight = false;
  ASSERT_TRUE(Open());
  auto progress = std::make_shared<TPdfProgressObject>();
  UnicodeString status;
  progress->SetOnStatusDetail([&](TObject*, const UnicodeString& text) { status = text; });
  manager.SetProgress(progress);
  EXPECT_FALSE(manager.Authenticate(TAuthentificationMode::amOpenDocument));
  EXPECT_EQ(status, u"Falsches Kennwort");
  // Without authentication the info is an empty dictionary, not null.
  EXPECT_EQ(manager.GetInfoObject(false)->GetCount(), 0);
}

TEST_F(ObjectManagerSecurityTest, ReadingEverythingNeedsThePasswordAndThePermissions) {
  gState.PasswordRight = false;
  ASSERT_TRUE(Open());
  EXPECT_EQ(ReadAllError(), u"Verschlüsseltes Dokument konnte nicht geöffnet werden.");
  gState.PasswordRight = true;
  // Opening succeeds even with a permission the handler refuses; the refusal comes with the first
  // full read.
  ASSERT_TRUE(Open({P::uaModifyDocument}));
  EXPECT_EQ(ReadAllError(), u"Keine ausreichende Berechtigung.");
  ASSERT_TRUE(Open({P::uaPrintDocument}));
  EXPECT_EQ(ReadAllError(), u"<no error>");
}

TEST_F(ObjectManagerSecurityTest, DecryptingRemovesTheHandler) {
  ASSERT_TRUE(Open());
  manager.DecryptDocument();
  TSecurityParams params;
  manager.GetSecurityParams(&params);
  EXPECT_EQ(params.Filter, u"None");
  EXPECT_NE(manager.GetObjectByID(3, 0), nullptr);
}

TEST_F(ObjectManagerSecurityTest, AddedSecurityFitsTheDocumentVersion) {
  manager.NewDocument();
  manager.SetPdfVersion(1, 3);
  TSecurityParams params;
  params.Filter = u"Test";
  params.SetEncryptionMethod(TEncryptionMethod::emDocCompatible);
  params.SetEncryptMetadata(false);
  params.SetPermissions(0xFFFFFFFF);
  manager.AddSecurity(&params, nullptr);
  // The manager writes its choice back into the caller's parameters: version 1.3 turns
  // emDocCompatible into 40-bit RC4, metadata encryption is switched back on and the four
  // permission bits under 0xF00 are cleared.
  EXPECT_EQ(params.GetEncryptionMethod(), TEncryptionMethod::emRC4_40);
  EXPECT_TRUE(params.GetEncryptMetadata());
  EXPECT_EQ(params.GetPermissions() & 0xF00u, 0u);
  TSecurityParams read;
  manager.GetSecurityParams(&read);
  EXPECT_EQ(read.Filter, u"Test");

  TSecurityParams none;
  // Parameters left at their defaults take the existing security away again.
  manager.AddSecurity(&none, nullptr);
  manager.GetSecurityParams(&read);
  EXPECT_EQ(read.Filter, u"None");

  TSecurityParams unknown;
  unknown.Filter = u"Unknown";
  EXPECT_THROW(manager.AddSecurity(&unknown, nullptr), EUnsupportedSecurityHandlerException);
}

}  // namespace
}  // namespace vl
