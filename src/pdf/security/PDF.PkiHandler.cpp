/*
 * Passes certificate-layer requests on to whatever callbacks the host has assigned; a request
 * without its callback is dropped quietly.
 */
#include "pdf/security/PDF.PkiHandler.h"

namespace vl {

// Empty events are copied too, so they erase those set here. An event added to the class must be
// added here, or copies lose it.
void TPkiHandler::Assign(const TPkiHandler& APkiHandler) {
  FOnTimeStampNeeded = APkiHandler.FOnTimeStampNeeded;
  FOnClientAuthTimeStampNeeded = APkiHandler.FOnClientAuthTimeStampNeeded;
  FOnOcspResponseNeeded = APkiHandler.FOnOcspResponseNeeded;
  FOnCertificateNeeded = APkiHandler.FOnCertificateNeeded;
  FOnCrlNeeded = APkiHandler.FOnCrlNeeded;
}

void TPkiHandler::RequestOcspResponse(const UnicodeString& OcspUrl, TStream& RequestStream, TStream& ReplyStream) {
  if (FOnOcspResponseNeeded) FOnOcspResponseNeeded(OcspUrl, RequestStream, ReplyStream);
}

bool TPkiHandler::RequestCertificate(const UnicodeString& LdapUrl, RawByteString& Certificates_pkcs7_der) const {
  Certificates_pkcs7_der.clear();
  bool success = false;
  if (FOnCertificateNeeded) FOnCertificateNeeded(LdapUrl, Certificates_pkcs7_der, success);
  return success;
}

// Without an event Succeeded keeps the caller's value, so set it to false before the call.
void TPkiHandler::TimeStampNeeded(TStream& RequestStream, TStream& ReplyStream, bool& Succeeded) {
  if (FOnTimeStampNeeded) FOnTimeStampNeeded(this, RequestStream, ReplyStream, Succeeded);
}

}  // namespace vl
