/*
 * Builds the DER of a time-stamp request, checks a server's reply against that request with
 * OpenSSL, and moves the bytes of both through event handlers. The signer works with the callback
 * from AsSource, which puts request and reply into memory streams and runs TimeStampNeeded. From
 * there the exchange goes either through TTimeStampDownloader, with a client certificate, or to
 * the event of the configuration. The two DER functions keep no state, so the caller must hold on
 * to the request bytes until the reply is checked.
 */
#include "pdf/security/pki/TimeStampRequest.h"

#include <openssl/ts.h>

#include "pdf/security/pki/CertificateStorages.h"
#include "pdf/security/pki/KV_CertificateUtils.h"
#include "platform/KV_Classes.h"
#include "platform/PdfProgress.h"

namespace vl {

namespace {

// The deleter is a type without data, so the pointer is as small as a raw one and still frees the
// OpenSSL object on every return path.
template <typename T, void (*Free)(T*)>
using TOwned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;

}  // namespace

RawByteString TimeStampRequestDER(const RawByteString& AHashOid, const RawByteString& AImprint,
                                  const RawByteString& ANonce) {
  TDerTag algorithm = TDerTag::Constructed(der::kSequence);
  algorithm.Add(DerOid(AHashOid));
  algorithm.Add(TDerTag::Primitive(der::kNull, {}));
  TDerTag imprint = TDerTag::Constructed(der::kSequence);
  imprint.Add(std::move(algorithm));
  imprint.Add(TDerTag::Primitive(der::kOctetString, AImprint));
  TDerTag request = TDerTag::Constructed(der::kSequence);
  request.Add(DerInteger(1));
  request.Add(std::move(imprint));
  // Taken as ready INTEGER content: a first byte of 0x80 or more would read as a negative number.
  // The optional policy field, whose place is before the nonce, is left out.
  request.Add(TDerTag::Primitive(der::kInteger, ANonce));
  request.Add(TDerTag::Primitive(der::kBoolean, "\xFF"));
  return request.Encode();
}

bool TimeStampTokenOfReply(const RawByteString& ARequestDER, const RawByteString& AReply, RawByteString& AToken) {
  AToken.clear();
  TDerTag checked;
  if (!TDerTag::Parse(AReply, checked)) return false;
  // d2i moves the pointer it is given past the bytes it read, so it works on a local copy.
  const auto* request_bytes = reinterpret_cast<const unsigned char*>(ARequestDER.data());
  TOwned<TS_REQ, TS_REQ_free> request(d2i_TS_REQ(nullptr, &request_bytes, static_cast<long>(ARequestDER.size())));
  const auto* reply_bytes = reinterpret_cast<const unsigned char*>(AReply.data());
  TOwned<TS_RESP, TS_RESP_free> reply(d2i_TS_RESP(nullptr, &reply_bytes, static_cast<long>(AReply.size())));
  if (!request || !reply) return false;
  // Version, imprint and nonce; the token's signature is the verifier's business.
  TOwned<TS_VERIFY_CTX, TS_VERIFY_CTX_free> context(TS_REQ_to_TS_VERIFY_CTX(request.get(), nullptr));
  if (!context) return false;
  // Replaces the flags that the conversion from the request has set, rather than adding to them.
  TS_VERIFY_CTX_set_flags(context.get(), TS_VFY_VERSION | TS_VFY_IMPRINT | TS_VFY_NONCE);
  if (TS_RESP_verify_response(context.get(), reply.get()) != 1) return false;
  // Given a null pointer, i2d allocates the buffer itself, hence the OPENSSL_free after the copy.
  unsigned char* token = nullptr;
  const int length = i2d_PKCS7(TS_RESP_get_token(reply.get()), &token);
  if (length <= 0) return false;
  AToken.assign(reinterpret_cast<const char*>(token), static_cast<size_t>(length));
  OPENSSL_free(token);
  return true;
}

bool TTimeStampDownloader::Execute(const UnicodeString& AServerUrl, TStream& ARequestStream, TStream& AReplyStream) {
  if (!FCertificateStorageManager || FCertificateDER.empty()) return false;
  const auto certificate = TX509Certificate::FromDER(FCertificateDER);
  const auto client = certificate ? FCertificateStorageManager->LookupCertificate(*certificate, true) : nullptr;
  const TClientAuthTimestampNeededEvent& exchange =
      FCertificateStorageManager->GetPkiHandler().GetOnClientAuthTimeStampNeeded();
  if (!client || !client->HasPrivateKey() || !exchange) return false;
  // A handler that leaves this untouched counts as a failed exchange.
  bool succeeded = false;
  exchange(AServerUrl, *client, ARequestStream, AReplyStream, succeeded);
  return succeeded;
}

TTimestampProcessing::TTimestampProcessing(const TTimeStampConfig& AConfig, TCertificateStorageManager* AManager,
                                           std::shared_ptr<IPdfProgress> AProgress)
    : FTimeStampConfig(AConfig), FCertificateStorageManager(AManager), FProgress(std::move(AProgress)) {}

// With neither way configured, Succeeded keeps the caller's value, so it should come in as false.
// Exceptions of the event pass through to the caller.
void TTimestampProcessing::TimeStampNeeded(TObject* Sender, TStream& ARequestStream, TStream& AReplyStream,
                                           bool& Succeeded) {
  if (FProgress) FProgress->RaiseStatusDetailEvent(u"Zeitstempel-Anfrage senden..");
  if (FTimeStampConfig.FUseSSLClientAuth && !FTimeStampConfig.FSigningCertificateDER.empty()) {
    try {
      TTimeStampDownloader downloader;
      downloader.LoadCertificate(FTimeStampConfig.FSigningCertificateDER);
      downloader.SetCertificateStorageManager(FCertificateStorageManager);
      Succeeded = downloader.Execute(FTimeStampConfig.FServerUrl, ARequestStream, AReplyStream);
    } catch (...) {
      Succeeded = false;
    }
  } else if (FTimeStampConfig.FOnTimestampNeeded) {
    FTimeStampConfig.FOnTimestampNeeded(Sender, ARequestStream, AReplyStream, Succeeded);
  }
}

TTimeStampSource TTimestampProcessing::AsSource() {
  // The callback holds a plain this, so it must not outlive the object.
  return [this](const RawByteString& ARequest, RawByteString& AReply) {
    TMemoryStream request(ARequest);
    TMemoryStream reply;
    bool succeeded = false;
    try {
      TimeStampNeeded(nullptr, request, reply, succeeded);
    } catch (...) {
      succeeded = false;
    }
    // Set after a failure too; callers test the result before they use the reply.
    AReply = reply.Data();
    return succeeded;
  };
}

}  // namespace vl
