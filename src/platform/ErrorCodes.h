#pragma once
// The system's exception with a classified error code, and the user's text of any exception.
#include <cstdint>
#include <exception>

#include "KV_SysUtils.h"

namespace vl {

enum class TKVErrorClass : uint8_t {
  fu_success, fu_unknown, fu_Generic_PDF, fu_PDF_Signing, fu_PDF_Encryption, fu_PDF_Decryption,
  fu_PDF_Signature_Validation, fu_Certificates, fu_Certificate_Validation, fu_pkcs7, fu_timestamp_validation,
  fu_pkcs11, fu_ZIP
};

enum class TKVError : uint8_t {
  ceOK, ceUnknownError, ceInternalError, ceInvalidCertificateData, ceNoPrivateKey, ceSigningFailed,
  ceTimestampingFailed, ceSignatureValidationFailed, ceInvalidSignature, ceEnryptionFailed, ceNoEncryptedData,
  ceNoCertificate, ceWrongKeySize, ceDecryptionFailed, ceUnsupportedAlgorithm, ceUnknownPkcs11Token,
  ceUnknownSmartCardReader, ceNoRegistryAccess, ceInvalidPkcs11Dll, ceInvalidFormat, ceNoSignedData,
  ceUserAbort, ceCertExpired, ceUserNotLoggedIn, ceUnsupportedDigestAlgorithm,
  ceAttributeCertDoesNotBelongToSigningCert, ceWrongDocument, ceLoginFormatNotSupported, ceLoginTimeExceed
};

class EKVException : public Exception {
 public:
  EKVException(TKVErrorClass AErrorClass, const UnicodeString& AErrorMessage, TKVError AErrorCode)
      : Exception(AErrorMessage), FErrorClass(AErrorClass), FErrorCode(AErrorCode) {}
  TKVErrorClass GetErrorClass() const { return FErrorClass; }
  TKVError GetErrorCode() const { return FErrorCode; }
  const UnicodeString& GetErrorMessage() const { return Message(); }

 private:
  TKVErrorClass FErrorClass;
  TKVError FErrorCode;
};

// The German text shown to the user: fixed texts for the run-time library's failure classes
// (matched by exact class), else the exception's own message; "Unbekannter Fehler" for none.
UnicodeString LocaliseExceptionMsg(const std::exception* E);

}  // namespace vl
