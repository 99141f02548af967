/*
 * Checks which text an exception is shown with: a fixed one for certain classes and for a null
 * pointer, otherwise the exception's own message. It also checks that EKVException keeps its
 * class, code and message when caught as std::exception.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "ErrorCodes.h"
#include "KV_SysExceptions.h"

using namespace vl;

namespace {

class EMyRangeError : public ERangeError {
 public:
  using ERangeError::ERangeError;
};

}  // namespace

TEST(ErrorCodes, LocaliseExceptionMsgByExactClass) {
  EXPECT_EQ(LocaliseExceptionMsg(nullptr), u"Unbekannter Fehler");
  const EAccessViolation av(u"Access violation at address 0");
  EXPECT_EQ(LocaliseExceptionMsg(&av), u"Zugriffsverletzung");
  const std::bad_alloc oom;
  EXPECT_EQ(LocaliseExceptionMsg(&oom), u"Zu wenig Arbeitsspeicher");
  const EExternalException ext(u"x");
  EXPECT_EQ(LocaliseExceptionMsg(&ext), u"Externe Exception %x");
  // A descendant of ERangeError isn't matched as its base class, so its own text is returned.
  const EMyRangeError derived(u"eigener Text");
  EXPECT_EQ(LocaliseExceptionMsg(&derived), u"eigener Text");
  // The bytes C3 A4 are UTF-8 for U+00E4, so what() has to be decoded and not widened byte by
  // byte.
  const std::runtime_error plain("Datei fehlt \xC3\xA4");
  EXPECT_EQ(LocaliseExceptionMsg(&plain), u"Datei fehlt \u00E4");
}

TEST(ErrorCodes, KVExceptionCarriesClassCodeAndMessage) {
  try {
    throw EKVException(TKVErrorClass::fu_PDF_Signing, u"Kein Zertifikat zugewiesen.", TKVError::ceNoCertificate);
  } catch (const std::exception& e) {
    const auto* kv = dynamic_cast<const EKVException*>(&e);
    ASSERT_NE(kv, nullptr);
    EXPECT_EQ(kv->GetErrorClass(), TKVErrorClass::fu_PDF_Signing);
    EXPECT_EQ(kv->GetErrorCode(), TKVError::ceNoCertificate);
    EXPECT_EQ(kv->GetErrorMessage(), u"Kein Zertifikat zugewiesen.");
    EXPECT_EQ(kv->Message(), u"Kein Zertifikat zugewiesen.");
    EXPECT_EQ(LocaliseExceptionMsg(&e), u"Kein Zertifikat zugewiesen.");
  }
}
