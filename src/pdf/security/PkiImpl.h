#pragma once
// The certificate service: digests, certificates into the storages, and PKCS#7 envelopes opened
// and made through the storage manager's keys.
#include <functional>
#include <memory>
#include <vector>

#include "pdf/security/PkiIntf.h"

namespace vl {

class TCertificateStorageManager;
class TX509Certificate;
struct TPkcs7SignerRecord;
enum class TSignerResult : uint8_t;

class ECertNotFoundException : public Exception {
 public:
  using Exception::Exception;
};

class TPki : public TCustomPki {
 public:
  TPki();
  ~TPki() override;

  TCertificateStorageManager* GetCertStorageManager() override { return FCertificateStorageManager.get(); }
  TKVError ComputeHashOverByteRanges(TStream& AStream, const TByteRanges& AByteRanges,
                                     const RawByteString& AHashAlgorithmOID, RawByteString& ADigest) override;
  bool IsHolderCertificate(const RawByteString& AX509PublicKeyCertificateDER,
                           const RawByteString& AAttributeCertificateDER) override;
  TKVError GetCertificateData(const RawByteString& ACertificateDER, TX509CertificateData& ACertificateData) override;
  TKVError AddCertificateToStorage(const RawByteString& ACertificateDER) override;
  TKVError AddCertificateFromFileToStorage(const UnicodeString& ACertificateFile,
                                           const UnicodeString& APassword) override;
  TKVError AddCertificateFromFileToStorage(const UnicodeString& ACertificateFile, const UnicodeString& APassword,
                                           RawByteString& ACertificateDER) override;
  TKVError AddCertificateListToStorage(const TRawByteStringList& ACertificatesDER) override;
  // ceInvalidPkcs11Dll when the storage manager's module file (or p11-kit) cannot be loaded.
  TKVError GetPkcs11Certificates(std::vector<TPkcs11TokenCertificate>& ACertificates) override;
  TKVError EncryptFilePkcs7(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                            const TRawByteStringList& ACertStorage, const RawByteString& ACryptAlgorithmOID) override;
  TKVError DecryptFilePkcs7(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename) override;
  // Raises ECertNotFoundException when no key of the storages opens the envelope.
  TKVError DecryptPkcs7(const RawByteString& APkcs7Msg, RawByteString& ADecryptedData) override;
  TKVError DigestStream(TStream& AInputStream, const RawByteString& AHashAlgorithmOID, RawByteString& ADigest) override;
  // An RSA signature of a SHA-1 digest, as an OCTET STRING with its length in the long form. The
  // algorithm arguments are not used.
  TKVError SignData(const RawByteString& ASigningCertificateDER, const RawByteString& AData,
                    const RawByteString& ASignatureAlgorithmOID, int32_t AHashAlgorithm, RawByteString& ASignedData) override;
  // Raises EKVException (ceNoCertificate) without a signing certificate.
  TKVError SignPkcs7(const TPkcs7SignConfig& APkcs7SignConfig, RawByteString& APkcs7Msg) override;
  TKVError SignFilePkcs7(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                         const TSignerInfos& ASignerInfos, const TAttributeCertificates& AAttributeCerts) override;
  TKVError SignFilePkcs7Detached(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                                 const TSignerInfos& ASignerInfos, const TAttributeCertificates& AAttributeCerts) override;
  // Also fills ARevocationInfo with what goes to the storage manager.
  TKVError FetchRevocationInfoFromPkcs7Message(const RawByteString& APkcs7Message,
                                               TAdobeRevocationInformation& ARevocationInfo) override;
  // Raises Exception when the message does not parse.
  TKVError VerifyPkcs7(const RawByteString& APkcs7Msg, const TPkcs7VerifyConfig& APkcs7VerifyConfig,
                       TSignatureValidationInfo& ASignatureValidationInfo) override;
  TKVError VerifyFilePkcs7(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                           TDocumentSignaturesValidationInfo& AValidationInfo) override;
  TKVError VerifyFilePkcs7Detached(const UnicodeString& AInputFilename, const UnicodeString& APkcs7_Filename,
                                   TDocumentSignaturesValidationInfo& AValidationInfo) override;
  TKVError VerifyDocTimeStamp(const RawByteString& ADocTimeStampDER,
                              const TDocTimeStampVerifyConfig& ADocTimeStampVerifyConfig,
                              TSignatureValidationInfo& ASignatureValidationInfo) override;
  TKVError ValidateTimeStampInfo(const RawByteString& ATimeStampToken, const RawByteString& ADocumentSignature,
                                 TTimeStampValidationInfo& ATimestampValidationInfo) override;

 private:
  // The stored certificate with its key; null for an empty DER or an answer that gives none.
  std::shared_ptr<TX509Certificate> SigningCertificate(const RawByteString& ACertificateDER);
  TKVError SignFile(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                    const TSignerInfos& ASignerInfos, const TAttributeCertificates& AAttributeCerts, bool ADetached);
  TKVError DecryptFile(TStream& AInput, TStream& AOutput);
  // Runs the signing; when the signer's token waits for its login, the hub is asked for it and the
  // signing runs once more (ALoggedIn). A cancel raises "Abbruch durch Benutzer"; a token error in
  // the second run answers srSigningFailed.
  TSignerResult SignWithTokenLogin(const TX509Certificate& ASigner, const std::function<TSignerResult()>& ASign,
                                   bool& ALoggedIn);
  void LoginToToken(const TX509Certificate& ASigner);
  // The signer's time-stamp tokens into the record; a valid first one gives the signing time.
  void VerifyTimeStamps(const TPkcs7SignerRecord& ASigner, TSignatureValidationInfo& ASignatureValidationInfo);
  void FillPkcs7ValidationInfo(const RawByteString& AMessage, TDocumentSignaturesValidationInfo& AValidationInfo);
  void AddMessageCertificates(const std::vector<RawByteString>& ACertificatesDER);
  // The message layer's code for a file signature; detached against AContentFile.
  int32_t CheckNewFileSignature(const UnicodeString& ASignatureFile, const UnicodeString& AContentFile);

  std::unique_ptr<TCertificateStorageManager> FCertificateStorageManager;
};

// The message layer's result code as the system's error.
TKVError SB_ErrorToCryptError(int32_t ACode);
// The name of a PKCS#7 parser code.
UnicodeString SB_MessageErrorToStr(int32_t ACode);

}  // namespace vl
