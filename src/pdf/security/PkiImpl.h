#pragma once
// The certificate service: digests, certificates into the storages, and PKCS#7 envelopes opened
// and made through the storage manager's keys.
#include <memory>

#include "pdf/security/PkiIntf.h"

namespace vl {

class TCertificateStorageManager;
class TX509Certificate;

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

 private:
  // The stored certificate with its key; null for an empty DER or an answer that gives none.
  std::shared_ptr<TX509Certificate> SigningCertificate(const RawByteString& ACertificateDER);
  TKVError SignFile(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                    const TSignerInfos& ASignerInfos, const TAttributeCertificates& AAttributeCerts, bool ADetached);
  TKVError DecryptFile(TStream& AInput, TStream& AOutput);

  std::unique_ptr<TCertificateStorageManager> FCertificateStorageManager;
};

// The message layer's result code as the system's error.
TKVError SB_ErrorToCryptError(int32_t ACode);
// The name of a PKCS#7 parser code.
UnicodeString SB_MessageErrorToStr(int32_t ACode);

}  // namespace vl
