// The signing operations of the certificate service: PKCS#7 signatures of bytes and of files.
#include "pdf/security/PkiImpl.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "pdf/security/pki/Pkcs11Tokens.h"
#include "pdf/security/pki/Pkcs7Signing.h"
#include "pdf/security/pki/TimeStampRequest.h"
#include "pdf/security/pki/ValidationRecordsDer.h"
#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr const char* kFriendlyNameOid = "1.2.840.113549.1.9.20";
constexpr const char* kRevocationInfoArchivalOid = "1.2.840.113583.1.1.8";
// The login request names no slot: the token is the signing certificate's.
constexpr uint32_t kAnySlot = 0xFFFFFFFFu;

[[noreturn]] void RaiseSigning(const UnicodeString& AText, TKVError ACode) {
  throw EKVException(TKVErrorClass::fu_PDF_Signing, AText, ACode);
}

TKVError ResultOfSigner(TSignerResult AResult) {
  switch (AResult) {
    case TSignerResult::srOK: return TKVError::ceOK;
    case TSignerResult::srTimeStampFailed: return TKVError::ceTimestampingFailed;
    case TSignerResult::srUnsupportedAlgorithm: return TKVError::ceUnsupportedAlgorithm;
    case TSignerResult::srSigningFailed: break;
  }
  return TKVError::ceSigningFailed;
}

// The message layer's text of a signing that failed after the token login.
UnicodeString SigningFailedText(TSignerResult AResult) {
  const int32_t code =
      AResult == TSignerResult::srUnsupportedAlgorithm ? msgcode::kUnsupportedAlgorithm : msgcode::kSigningFailed;
  const UnicodeString text = MessageErrorToStr(code);
  if (text.empty()) return Format(u"Fehler beim Signieren (Fehlercode: $%x).", {code});
  return TranslateFormat(u"Fehler beim Signieren (Fehlermeldung: %s).", {text});
}

UnicodeString BaseName(const UnicodeString& AFileName) {
  const size_t slash = AFileName.find_last_of(u'/');
  return slash == UnicodeString::npos ? AFileName : AFileName.substr(slash + 1);
}

}  // namespace

bool TPki::IsHolderCertificate(const RawByteString& AX509PublicKeyCertificateDER,
                               const RawByteString& AAttributeCertificateDER) {
  if (AX509PublicKeyCertificateDER.empty() || AAttributeCertificateDER.empty()) return false;
  try {
    return IsHolderCert(*TX509Certificate::FromDER(AX509PublicKeyCertificateDER), AAttributeCertificateDER);
  } catch (const EKVException&) {
    return false;
  }
}

std::shared_ptr<TX509Certificate> TPki::SigningCertificate(const RawByteString& ACertificateDER) {
  if (ACertificateDER.empty()) return nullptr;
  const auto certificate = TX509Certificate::FromDER(ACertificateDER);
  std::shared_ptr<TX509Certificate> signer;
  const UnicodeString name = certificate->GetSubjectCommonName();
  switch (const TKVError code = FCertificateStorageManager->LookupSigningCert(*certificate, signer)) {
    case TKVError::ceOK: return signer;
    case TKVError::ceNoPrivateKey:
      RaiseSigning(TranslateFormat(u"Privater Schlüssel für \"%s\" nicht gefunden.", {name}), code);
    case TKVError::ceNoCertificate:
      RaiseSigning(TranslateFormat(u"Zertifikat für \"%s\" nicht gefunden.", {name}), code);
    case TKVError::ceUserAbort: RaiseSigning(u"Abbruch durch Benutzer", code);
    case TKVError::ceCertExpired: RaiseSigning(TranslateText(u"Zertifikat abgelaufen oder noch nicht gültig"), code);
    default: return nullptr;
  }
}

TKVError TPki::SignPkcs7(const TPkcs7SignConfig& AConfig, RawByteString& APkcs7Msg) {
  APkcs7Msg.clear();
  const auto signer = SigningCertificate(AConfig.FSigningCertificateDER);
  if (!signer) RaiseSigning(u"Kein Zertifikat zugewiesen.", TKVError::ceNoCertificate);

  TPkcs7Signer message(signer, AConfig.FHashAlgorithm);
  TRawByteStringList certificates;
  if (AConfig.Has(TPkcs7SigningOption::p7soIncludeCertificateChain))
    FCertificateStorageManager->BuildCertificateChain(signer->GetDER(), certificates);
  if (certificates.GetCount() == 0) certificates.Add(signer->GetDER());
  for (int32_t i = 0; i < certificates.GetCount(); ++i) message.AddCertificate(certificates.GetItem(i));
  for (int32_t i = 0; i < AConfig.FAttributeCertificatesDER.GetCount(); ++i) {
    const RawByteString& attribute_certificate = AConfig.FAttributeCertificatesDER.GetItem(i);
    if (attribute_certificate.empty()) continue;
    if (!IsHolderCert(*signer, attribute_certificate))
      RaiseSigning(TranslateText(u"Attribut-Zertifikat passt nicht zum Signatur-Zertifikat"),
                   TKVError::ceSigningFailed);
    message.AddAttributeCertificate(attribute_certificate);
  }

  std::unique_ptr<TTimestampProcessing> time_stamps;
  if (AConfig.Has(TPkcs7SigningOption::p7soUseTimeStamp)) {
    TTimeStampConfig time_stamp_config = AConfig.FTimeStampConfig;
    if (time_stamp_config.FUseSSLClientAuth) time_stamp_config.FSigningCertificateDER = signer->GetDER();
    time_stamps = std::make_unique<TTimestampProcessing>(time_stamp_config, FCertificateStorageManager.get(),
                                                         GetProgress());
    message.SetTimeStampSource(time_stamps->AsSource(), time_stamp_config.FIgnoreFailure);
  }

  message.AddAttribute(ContentTypeDataAttribute());
  if (AConfig.FDetached) message.AddAttribute(MessageDigestAttribute(AConfig.FDigest));
  if (AConfig.Has(TPkcs7SigningOption::p7soIncludeSigningTime)) message.AddAttribute(SigningTimeAttribute(std::time(nullptr)));
  if (AConfig.Has(TPkcs7SigningOption::p7soIncludeRevocationInfo)) {
    TAdobeRevocationInformation revocation_info;
    FCertificateStorageManager->FetchRevocationInfo(certificates, revocation_info);
    message.AddAttribute({kRevocationInfoArchivalOid, RevocationInformationToDER(revocation_info)});
  }
  bool logged_in = false;
  const TSignerResult result = SignWithTokenLogin(
      *signer, [&] { return message.Sign(AConfig.FDigest, AConfig.FDetached, APkcs7Msg); }, logged_in);
  if (result == TSignerResult::srOK) return TKVError::ceOK;
  APkcs7Msg.clear();
  if (logged_in) RaiseSigning(SigningFailedText(result), TKVError::ceSigningFailed);
  return TKVError::ceSigningFailed;
}

TSignerResult TPki::SignWithTokenLogin(const TX509Certificate& ASigner, const std::function<TSignerResult()>& ASign,
                                       bool& ALoggedIn) {
  ALoggedIn = false;
  try {
    return ASign();
  } catch (const EPkcs11Error& error) {
    if (error.GetReturnValue() != kCkrUserNotLoggedIn) throw;
  }
  LoginToToken(ASigner);
  ALoggedIn = true;
  try {
    return ASign();
  } catch (const EPkcs11Error&) {
    return TSignerResult::srSigningFailed;
  }
}

void TPki::LoginToToken(const TX509Certificate& ASigner) {
  UnicodeString pin;
  bool cancel = false;
  FPasswordHandler.RequestPkcs11Login(kAnySlot, ASigner.GetDER(), true, pin, cancel);
  // A refused PIN leaves the token waiting: the signing that follows fails.
  if (!cancel && ASigner.GetTokenKey()) ASigner.GetTokenKey()->Login(pin);
  WipeText(pin);
  if (cancel) RaiseSigning(u"Abbruch durch Benutzer", TKVError::ceUserAbort);
}

TKVError TPki::SignFilePkcs7(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                             const TSignerInfos& ASignerInfos, const TAttributeCertificates& AAttributeCerts) {
  return SignFile(AInputFilename, AOutputFilename, ASignerInfos, AAttributeCerts, false);
}

TKVError TPki::SignFilePkcs7Detached(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                                     const TSignerInfos& ASignerInfos, const TAttributeCertificates& AAttributeCerts) {
  return SignFile(AInputFilename, AOutputFilename, ASignerInfos, AAttributeCerts, true);
}

TKVError TPki::SignFile(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                        const TSignerInfos& ASignerInfos, const TAttributeCertificates& AAttributeCerts,
                        bool ADetached) {
  TKVError result = TKVError::ceOK;
  {
    TFileStream input(AInputFilename, TFileMode::fmOpenRead);
    TFileStream output(AOutputFilename, TFileMode::fmCreate);
    if (ASignerInfos.size() != 1) throw Exception(u"At time only one signer is supported with Sign Pkcs#7");
    const TSignerInfo& signer_info = ASignerInfos.front();
    const RawByteString hash_oid = DerOidText(signer_info.FDigestAlgorithmOID);
    if (!DigestOfOid(hash_oid)) return TKVError::ceUnsupportedAlgorithm;

    std::shared_ptr<TX509Certificate> signer;
    result = FCertificateStorageManager->LookupSigningCert(*TX509Certificate::FromDER(signer_info.FSigningCertificateDER),
                                                           signer);
    if (result != TKVError::ceOK) return result;
    TPkcs7Signer message(signer, hash_oid);
    TRawByteStringList chain;
    FCertificateStorageManager->BuildCertificateChain(signer->GetDER(), chain);
    for (const TAttributeCertificate& attribute_certificate : AAttributeCerts)
      if (!IsHolderCert(*signer, attribute_certificate.FAttributeCertificateDER))
        return TKVError::ceAttributeCertDoesNotBelongToSigningCert;
    message.AddCertificate(signer->GetDER());
    for (int32_t i = 1; i < chain.GetCount(); ++i) message.AddCertificate(chain.GetItem(i));
    for (const TAttributeCertificate& attribute_certificate : AAttributeCerts)
      message.AddAttributeCertificate(attribute_certificate.FAttributeCertificateDER);

    message.AddAttribute(ContentTypeDataAttribute());
    message.AddAttribute(SigningTimeAttribute(std::time(nullptr)));
    message.AddAttribute({kFriendlyNameOid, TDerTag::Primitive(der::kUtf8String,
                                                                StringToUTF8(BaseName(AInputFilename))).Encode()});
    std::unique_ptr<TTimestampProcessing> time_stamps;
    if (!signer_info.FTimeStampConfig.FServerUrl.empty()) {
      TTimeStampConfig time_stamp_config = signer_info.FTimeStampConfig;
      if (time_stamp_config.FUseSSLClientAuth) time_stamp_config.FSigningCertificateDER = signer->GetDER();
      time_stamps = std::make_unique<TTimestampProcessing>(time_stamp_config, FCertificateStorageManager.get(),
                                                           GetProgress());
      message.SetTimeStampSource(time_stamps->AsSource(), time_stamp_config.FIgnoreFailure);
    }
    bool logged_in = false;
    result = ResultOfSigner(SignWithTokenLogin(
        *signer,
        [&] {
          output.SetSize(0);  // a second run after the login starts the file again
          return ADetached ? message.SignStreamDetached(input, output) : message.SignStreamEnveloping(input, output);
        },
        logged_in));
  }
  if (result != TKVError::ceOK) return result;
  if (const int32_t code = CheckNewFileSignature(AOutputFilename, ADetached ? AInputFilename : UnicodeString()))
    throw Exception(TranslateFormat(u"Fehler bei Unterschrift-Validierung: %s", {MessageErrorToStr(code)}));
  return result;
}

}  // namespace vl
