#pragma once
// RFC 3161 time stamps while signing: the request for the imprint of a signature value, the token
// of a granted reply that answers it, and the exchange through the time-stamp configuration's event.
#include <memory>

#include "pdf/security/PkiIntf.h"
#include "pdf/security/pki/Pkcs7Signing.h"

namespace vl {

class TCertificateStorageManager;

// A version 1 request with a nonce, asking for the authority's certificate.
RawByteString TimeStampRequestDER(const RawByteString& AHashOid, const RawByteString& AImprint,
                                  const RawByteString& ANonce);
// The token of a granted reply whose imprint and nonce are those of the request; false otherwise.
bool TimeStampTokenOfReply(const RawByteString& ARequestDER, const RawByteString& AReply, RawByteString& AToken);

// A time stamp from a server that authenticates its clients: the certificate, with the key the storage
// manager holds for it, goes to the hub's client-authenticated time-stamp event. False without that
// key, without the event, or when the exchange fails.
class TTimeStampDownloader {
 public:
  void LoadCertificate(const RawByteString& ACertificateDER) { FCertificateDER = ACertificateDER; }
  void SetCertificateStorageManager(TCertificateStorageManager* AManager) { FCertificateStorageManager = AManager; }
  bool Execute(const UnicodeString& AServerUrl, TStream& ARequestStream, TStream& AReplyStream);

 private:
  RawByteString FCertificateDER;
  TCertificateStorageManager* FCertificateStorageManager = nullptr;
};

// The time-stamp source of one signing run.
class TTimestampProcessing {
 public:
  TTimestampProcessing(const TTimeStampConfig& AConfig, TCertificateStorageManager* AManager,
                       std::shared_ptr<IPdfProgress> AProgress);

  void TimeStampNeeded(TObject* Sender, TStream& ARequestStream, TStream& AReplyStream, bool& Succeeded);
  // The exchange as the signer asks for it.
  TTimeStampSource AsSource();

 private:
  TTimeStampConfig FTimeStampConfig;
  TCertificateStorageManager* FCertificateStorageManager;
  std::shared_ptr<IPdfProgress> FProgress;
};

}  // namespace vl
