#pragma once
// Helpers of the public-key handler tests: the process-wide certificate service loaded with the
// test keys a test names, and security settings for a list of recipients.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "pdf/core/PDF.SecurityInterface.h"
#include "pdf/security/PkiIntf.h"
#include "pdf/security/TestPki.h"
#include "pdf/security/pki/CertificateStorages.h"

namespace vl::test {

inline constexpr uint32_t kEveryPrivilegeWord = 0xFFFFFFFC;  // -4
inline constexpr uint32_t kNoPrintingWord = 0xFFFFFFF8;      // -8
inline constexpr auto kOpenDocument = TAuthentificationMode::amOpenDocument;

// Each test starts and ends with empty storages.
class TPublicKeyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(TestPkiDir().empty()) << "the test PKI could not be made";
    Manager().Clear();
  }
  void TearDown() override { Manager().Clear(); }
  static TCertificateStorageManager& Manager() { return *GlobalPki()->GetCertStorageManager(); }
  static void LoadKey(const std::string& name) {
    Manager().AddCertificateFromFile(TestPkiFile(name + ".p12"), TestPkiPassword());
  }
  // Only this holder's key in the storages.
  static void LoadOnlyKey(const std::string& name) {
    Manager().Clear();
    LoadKey(name);
  }
};

inline RawByteString TestPkiCertificate(const std::string& name) {
  return TestPkiFileBytes(TestPkiDir() / (name + ".der"));
}

struct TRecipient {
  const char* Name;
  uint32_t Word;
};

inline TSecurityParams PublicKeyParams(TEncryptionMethod AMethod, std::initializer_list<TRecipient> ARecipients,
                                       bool AEncryptMetadata = true) {
  TSecurityParams params;
  params.Clear();
  params.SetFilter(u"Adobe.PubSec");
  params.SetEncryptionMethod(AMethod);
  params.SetEncryptMetadata(AEncryptMetadata);
  for (const TRecipient& recipient : ARecipients)
    params.AddRecipient(TestPkiCertificate(recipient.Name), recipient.Word);
  return params;
}

}  // namespace vl::test
