#pragma once
// The network request hub of the certificate layer: OCSP answers, certificates, CRLs and time
// stamps reach the system only through the events the host assigns.
#include <functional>

#include "platform/KV_Object.h"
#include "platform/KV_Strings.h"

namespace vl {

class TStream;
class TX509Certificate;

// (Sender, request, reply, succeeded)
using TTimestampNeededEvent =
    std::function<void(TObject* Sender, TStream& RequestStream, TStream& ReplyStream, bool& Succeeded)>;
// (time-stamp server address, the client certificate with its key, request, reply, succeeded): the
// exchange of a time stamp whose server authenticates its clients.
using TClientAuthTimestampNeededEvent = std::function<void(const UnicodeString& server_url, const TX509Certificate& client,
                                                           TStream& RequestStream, TStream& ReplyStream, bool& Succeeded)>;
// (OCSP address, request, reply): the DER answer goes into the reply.
using TOcspResponseNeededEvent =
    std::function<void(const UnicodeString& ocsp_url, TStream& RequestStream, TStream& ReplyStream)>;
// (directory address, certificates as a PKCS#7 set in hexadecimal text, success)
using TCertificateNeededEvent =
    std::function<void(const UnicodeString& ldap_url, RawByteString& certificate_der, bool& success)>;
// (CRL address, file to write it to, success)
using TCrlNeededEvent =
    std::function<void(const UnicodeString& crl_url, const UnicodeString& target_filename, bool& success)>;

class TPkiHandler : public TObject {
 public:
  void Assign(const TPkiHandler& APkiHandler);

  // Without an event nothing is written.
  void RequestOcspResponse(const UnicodeString& OcspUrl, TStream& RequestStream, TStream& ReplyStream);
  // False, and nothing, without an event.
  bool RequestCertificate(const UnicodeString& LdapUrl, RawByteString& Certificates_pkcs7_der) const;
  void TimeStampNeeded(TStream& RequestStream, TStream& ReplyStream, bool& Succeeded);

  const TTimestampNeededEvent& GetOnTimeStampNeeded() const { return FOnTimeStampNeeded; }
  void SetOnTimeStampNeeded(TTimestampNeededEvent value) { FOnTimeStampNeeded = std::move(value); }
  const TClientAuthTimestampNeededEvent& GetOnClientAuthTimeStampNeeded() const { return FOnClientAuthTimeStampNeeded; }
  void SetOnClientAuthTimeStampNeeded(TClientAuthTimestampNeededEvent value) {
    FOnClientAuthTimeStampNeeded = std::move(value);
  }
  const TOcspResponseNeededEvent& GetOnOcspResponseNeeded() const { return FOnOcspResponseNeeded; }
  void SetOnOcspResponseNeeded(TOcspResponseNeededEvent value) { FOnOcspResponseNeeded = std::move(value); }
  const TCertificateNeededEvent& GetOnCertificateNeeded() const { return FOnCertificateNeeded; }
  void SetOnCertificateNeeded(TCertificateNeededEvent value) { FOnCertificateNeeded = std::move(value); }
  // Called by the CRL cache itself.
  const TCrlNeededEvent& GetOnCrlNeeded() const { return FOnCrlNeeded; }
  void SetOnCrlNeeded(TCrlNeededEvent value) { FOnCrlNeeded = std::move(value); }

 private:
  TTimestampNeededEvent FOnTimeStampNeeded;
  TClientAuthTimestampNeededEvent FOnClientAuthTimeStampNeeded;
  TOcspResponseNeededEvent FOnOcspResponseNeeded;
  TCertificateNeededEvent FOnCertificateNeeded;
  TCrlNeededEvent FOnCrlNeeded;
};

}  // namespace vl
