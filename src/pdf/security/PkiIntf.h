/*
 * Declares the contract between code that needs certificates, signatures or encryption and the
 * service that provides them. A caller takes the service from GlobalPki, fills a configuration or
 * signer record where the operation wants one, and gets a TKVError back with the results in
 * reference parameters. Verification can call back to the host for the digest of the signed bytes
 * through an event in its configuration. TCustomPki holds the state shared by its derived
 * services, the progress object and the password hub, and fixes how a detached signature is
 * reduced to SignPkcs7; derived services override the other operations.
 */
#pragma once
// The certificate service as the rest of the system reaches it: one process-wide interface, a
// base whose operations answer ceInternalError until the real service replaces it, and the texts
// of the PKCS#7 and time-stamp error codes.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pdf/core/PDF.SecurityInterface.h"
#include "platform/ErrorCodes.h"
#include "platform/PdfTypes.h"
#include "pdf/security/PDF.PkiHandler.h"
#include "platform/RawByteStringList.h"

namespace vl {

// Forward declarations suffice because these types appear here only by reference, by pointer or
// inside a shared_ptr, which needs no complete type to be held or destroyed. Code that uses their
// members must include their own headers.
class IPdfProgress;
class TStream;
class TCertificateStorageManager;
struct TSignatureValidationInfo;
struct TDocumentSignaturesValidationInfo;
struct TTimeStampValidationInfo;
struct TPkcs11TokenCertificate;

struct TX509CertificateData {
  UnicodeString FSubjectCommonName;
};

// Revocation data carried inside a signature.
class TAdobeRevocationInformation {
 public:
  // The CRL and OCSP lists; the other lines stay.
  void Clear() {
    FCrlList.Clear();
    FOcspResponses.Clear();
  }
  void AddCrlDER(const RawByteString& ACrl) { FCrlList.Add(ACrl); }
  void AddOcspResponse(const RawByteString& AResponse) { FOcspResponses.Add(AResponse); }
  int32_t GetCrlCount() const { return FCrlList.GetCount(); }
  // CRLs and OCSP answers are handed out as copies, so the caller's bytes stay valid when the
  // lists are cleared afterwards.
  RawByteString GetCrl(int32_t index) const { return FCrlList.GetItem(index); }
  int32_t GetOcspResponseCount() const { return FOcspResponses.GetCount(); }
  RawByteString GetOcspResponseDER(int32_t index) const { return FOcspResponses.GetItem(index); }
  int32_t GetOtherInfoCount() const { return static_cast<int32_t>(FOtherInfo.size()); }
  // Gives the whole stored line, "=" and value included; GetOtherInfoValue relies on that to find
  // the separator. The index is checked by at(): a negative one becomes a huge size_t and raises
  // std::out_of_range like one past the end. The reference lasts only until FOtherInfo is changed.
  const UnicodeString& GetOtherInfoOID(int32_t index) const { return FOtherInfo.at(static_cast<size_t>(index)); }
  // The part after "=".
  UnicodeString GetOtherInfoValue(int32_t index) const;
  bool GetHasRevocationInfo() const;
  // 0 without revocation information, else every item's length plus 2048.
  int64_t EstimateRevocationInfoSize() const;

  // The lists are public and may also be filled directly; the counts and GetHasRevocationInfo read
  // them live, with no cached state to update.
  TRawByteStringList FCrlList;
  TRawByteStringList FOcspResponses;
  std::vector<UnicodeString> FOtherInfo;  // lines OID=value
};

// How a time stamp is obtained while signing.
struct TTimeStampConfig {
  // Copies every member, the event included, so whatever the source's callback has captured must
  // outlive this copy as well.
  void Assign(const TTimeStampConfig& ASource) { *this = ASource; }

  UnicodeString FServerUrl;
  RawByteString FSigningCertificateDER;  // the client certificate when FUseSSLClientAuth is set
  bool FIgnoreFailure = false;
  bool FUseSSLClientAuth = false;
  TTimestampNeededEvent FOnTimestampNeeded;
};

// Each enumerator's value is the number of its bit in FPkcsSigningOptions, so the order matters:
// inserting one at the front would change what the default 0x03 selects. The uint8_t mask has room
// for eight options.
enum class TPkcs7SigningOption : uint8_t {
  p7soIncludeSigningTime, p7soIncludeCertificateChain, p7soIncludeRevocationInfo, p7soUseTimeStamp
};

// One PKCS#7 signature to make.
struct TPkcs7SignConfig {
  // Shifts the option's bit down to position 0 and masks it. With the default 0x03,
  // p7soIncludeCertificateChain (1) gives 0x03 >> 1 = 1, so true; p7soUseTimeStamp (3) gives 0, so
  // false.
  bool Has(TPkcs7SigningOption AOption) const { return (FPkcsSigningOptions >> static_cast<int>(AOption)) & 1; }
  // Changes one bit and leaves the others. From 0x03, switching p7soUseTimeStamp on gives 0x03 |
  // 0x08 = 0x0B, and switching p7soIncludeCertificateChain off gives 0x03 & ~0x02 = 0x01.
  void Set(TPkcs7SigningOption AOption, bool AOn) {
    const uint8_t bit = static_cast<uint8_t>(1 << static_cast<int>(AOption));
    // The operators promote their operands to int and ~bit sets the high bits too, so the result
    // is cast back to the width of the mask.
    FPkcsSigningOptions = static_cast<uint8_t>(AOn ? FPkcsSigningOptions | bit : FPkcsSigningOptions & ~bit);
  }

  uint8_t FPkcsSigningOptions = 0x03;  // bits of TPkcs7SigningOption: signing time and chain
  RawByteString FSigningCertificateDER;
  RawByteString FHashAlgorithm;  // dotted OID
  RawByteString FDigest;         // the content of an enveloping signature, the digest of a detached one
  // Decides how FDigest is to be read, so change the two together. SignPkcs7Detached relies on the
  // default of true.
  bool FDetached = true;
  TRawByteStringList FAttributeCertificatesDER;
  TTimeStampConfig FTimeStampConfig;
};

// One signer of a file signature; the file signing operations take a list of these, so each signer
// can have its own certificate, digest algorithm and time-stamp settings.
struct TSignerInfo {
  // The OID is in its binary form here, while TPkcs7SignConfig::FHashAlgorithm holds a dotted one;
  // a value cannot be moved from one to the other without conversion.
  RawByteString FDigestAlgorithmOID = "\x2B\x0E\x03\x02\x1A";  // content octets; SHA-1
  RawByteString FSigningCertificateDER;
  TTimeStampConfig FTimeStampConfig;
};
using TSignerInfos = std::vector<TSignerInfo>;

struct TAttributeCertificate {
  void LoadFromFile(const UnicodeString& AFileName);
  RawByteString FAttributeCertificateDER;
};
using TAttributeCertificates = std::vector<TAttributeCertificate>;

// The host's digest of the signed bytes for a hash algorithm (OID content octets).
using TDigestNeededEvent = std::function<TKVError(const RawByteString& AHashAlgorithmOID, RawByteString& ADigest)>;

// For a detached signature the message does not carry the signed content, so the digest has to
// come from outside, which is what the event is for.
struct TPkcs7VerifyConfig {
  bool FDetached = false;
  // Empty by default. Calling an empty std::function raises std::bad_function_call, so it must be
  // tested or set before use.
  TDigestNeededEvent FOnDigestNeeded;
};

struct TDocTimeStampVerifyConfig {
  TDigestNeededEvent FOnDigestNeeded;
};

// Failures arrive in two ways: as a TKVError, and from an implementation also as an exception, as
// TPki does for a message that does not parse. Callers have to be ready for both.
class IPkiInterface {
 public:
  // Virtual so that a service can be destroyed through a pointer to the interface.
  virtual ~IPkiInterface() = default;

  virtual std::shared_ptr<IPdfProgress> GetProgress() = 0;
  virtual void SetProgress(std::shared_ptr<IPdfProgress> AProgress) = 0;
  // The service's own hub.
  virtual TPasswordHandler& GetPasswordHandler() = 0;
  // May be null: the base service has no storage manager, so check the pointer before using it.
  virtual TCertificateStorageManager* GetCertStorageManager() = 0;
  // Copies the events into the service's own hub.
  virtual void SetPasswordHandler(const TPasswordHandler& APasswordHandler) = 0;
  virtual TKVError ComputeHashOverByteRanges(TStream& AStream, const TByteRanges& AByteRanges,
                                             const RawByteString& AHashAlgorithmOID, RawByteString& ADigest) = 0;
  virtual bool IsHolderCertificate(const RawByteString& AX509PublicKeyCertificateDER,
                                   const RawByteString& AAttributeCertificateDER) = 0;
  virtual TKVError GetCertificateData(const RawByteString& ACertificateDER, TX509CertificateData& ACertificateData) = 0;
  virtual TKVError AddCertificateToStorage(const RawByteString& ACertificateDER) = 0;
  virtual TKVError AddCertificateFromFileToStorage(const UnicodeString& ACertificateFile,
                                                   const UnicodeString& APassword) = 0;
  // Differs from the overload above in also handing back the certificate's DER. A derived class
  // that overrides only one of the two hides the other for calls made through its own type.
  virtual TKVError AddCertificateFromFileToStorage(const UnicodeString& ACertificateFile,
                                                   const UnicodeString& APassword, RawByteString& ACertificateDER) = 0;
  virtual TKVError AddCertificateListToStorage(const TRawByteStringList& ACertificatesDER) = 0;
  // The certificates of the PKCS#11 tokens present, with their slots; they replace the token
  // certificates of the storage manager, each with its key on its token.
  virtual TKVError GetPkcs11Certificates(std::vector<TPkcs11TokenCertificate>& ACertificates) = 0;
  virtual TKVError EncryptFilePkcs7(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                                    const TRawByteStringList& ACertStorage, const RawByteString& ACryptAlgorithmOID) = 0;
  virtual TKVError DecryptFilePkcs7(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename) = 0;
  virtual TKVError DecryptPkcs7(const RawByteString& APkcs7Msg, RawByteString& ADecryptedData) = 0;
  virtual TKVError DigestStream(TStream& AInputStream, const RawByteString& AHashAlgorithmOID,
                                RawByteString& ADigest) = 0;
  // A detached signature of a digest: signing time and chain, through SignPkcs7.
  virtual TKVError SignPkcs7Detached(const RawByteString& ASigningCertificateDER, const RawByteString& AHashAlgorithm,
                                     const RawByteString& ADigest, RawByteString& APkcs7Msg) = 0;
  virtual TKVError SignPkcs7(const TPkcs7SignConfig& APkcs7SignConfig, RawByteString& APkcs7Msg) = 0;
  virtual TKVError SignFilePkcs7(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                                 const TSignerInfos& ASignerInfos, const TAttributeCertificates& AAttributeCerts) = 0;
  virtual TKVError SignFilePkcs7Detached(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                                         const TSignerInfos& ASignerInfos,
                                         const TAttributeCertificates& AAttributeCerts) = 0;
  // The CRLs and OCSP answers a signature carries go to the storage manager.
  virtual TKVError FetchRevocationInfoFromPkcs7Message(const RawByteString& APkcs7Message,
                                                       TAdobeRevocationInformation& ARevocationInfo) = 0;
  // The return value tells whether the operation ran; what was found out about the signature goes
  // into ASignatureValidationInfo, so look at both.
  virtual TKVError VerifyPkcs7(const RawByteString& APkcs7Msg, const TPkcs7VerifyConfig& APkcs7VerifyConfig,
                               TSignatureValidationInfo& ASignatureValidationInfo) = 0;
  virtual TKVError VerifyFilePkcs7(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                                   TDocumentSignaturesValidationInfo& AValidationInfo) = 0;
  virtual TKVError VerifyFilePkcs7Detached(const UnicodeString& AInputFilename, const UnicodeString& APkcs7_Filename,
                                           TDocumentSignaturesValidationInfo& AValidationInfo) = 0;
  virtual TKVError VerifyDocTimeStamp(const RawByteString& ADocTimeStampDER,
                                      const TDocTimeStampVerifyConfig& ADocTimeStampVerifyConfig,
                                      TSignatureValidationInfo& ASignatureValidationInfo) = 0;
  virtual TKVError ValidateTimeStampInfo(const RawByteString& ATimeStampToken, const RawByteString& ADocumentSignature,
                                         TTimeStampValidationInfo& ATimestampValidationInfo) = 0;
  // AHashAlgorithm: a libcrypto digest NID.
  virtual TKVError SignData(const RawByteString& ASigningCertificateDER, const RawByteString& AData,
                            const RawByteString& ASignatureAlgorithmOID, int32_t AHashAlgorithm,
                            RawByteString& ASignedData) = 0;
};

// The base service: every operation answers ceInternalError with empty results.
class TCustomPki : public IPkiInterface {
 public:
  // Leaves a progress object in place, so GetProgress gives a non-null pointer until SetProgress
  // stores something else.
  TCustomPki();

  std::shared_ptr<IPdfProgress> GetProgress() final { return FProgress; }
  // Replaces the shared pointer without a check; passing null makes GetProgress return null from
  // then on.
  void SetProgress(std::shared_ptr<IPdfProgress> AProgress) final { FProgress = std::move(AProgress); }
  TPasswordHandler& GetPasswordHandler() final { return FPasswordHandler; }
  // Works through Assign on the existing hub, so a reference obtained earlier from
  // GetPasswordHandler stays valid and refers to the updated hub.
  void SetPasswordHandler(const TPasswordHandler& APasswordHandler) final { FPasswordHandler.Assign(APasswordHandler); }

  TCertificateStorageManager* GetCertStorageManager() override { return nullptr; }
  TKVError ComputeHashOverByteRanges(TStream&, const TByteRanges&, const RawByteString&, RawByteString& ADigest) override;
  // There is no error code here, so false from the base service cannot be told apart from a real
  // "not the holder".
  bool IsHolderCertificate(const RawByteString&, const RawByteString&) override { return false; }
  // ACertificateData stays as the caller passed it. In this class only the RawByteString results
  // are cleared; records and vectors are left alone, so read them only after checking the code.
  TKVError GetCertificateData(const RawByteString&, TX509CertificateData&) override { return TKVError::ceInternalError; }
  TKVError AddCertificateToStorage(const RawByteString&) override { return TKVError::ceInternalError; }
  TKVError AddCertificateFromFileToStorage(const UnicodeString&, const UnicodeString&) override {
    return TKVError::ceInternalError;
  }
  TKVError AddCertificateFromFileToStorage(const UnicodeString&, const UnicodeString&,
                                           RawByteString& ACertificateDER) override;
  TKVError AddCertificateListToStorage(const TRawByteStringList&) override { return TKVError::ceInternalError; }
  TKVError GetPkcs11Certificates(std::vector<TPkcs11TokenCertificate>&) override { return TKVError::ceInternalError; }
  TKVError EncryptFilePkcs7(const UnicodeString&, const UnicodeString&, const TRawByteStringList&,
                            const RawByteString&) override {
    return TKVError::ceInternalError;
  }
  TKVError DecryptFilePkcs7(const UnicodeString&, const UnicodeString&) override { return TKVError::ceInternalError; }
  TKVError DecryptPkcs7(const RawByteString&, RawByteString& ADecryptedData) override;
  TKVError DigestStream(TStream&, const RawByteString&, RawByteString& ADigest) override;
  TKVError SignData(const RawByteString&, const RawByteString&, const RawByteString&, int32_t,
                    RawByteString& ASignedData) override;
  // Final, so a derived service changes detached signing by overriding SignPkcs7, and both entry
  // points stay consistent.
  TKVError SignPkcs7Detached(const RawByteString& ASigningCertificateDER, const RawByteString& AHashAlgorithm,
                             const RawByteString& ADigest, RawByteString& APkcs7Msg) final;
  TKVError SignPkcs7(const TPkcs7SignConfig&, RawByteString& APkcs7Msg) override;
  TKVError SignFilePkcs7(const UnicodeString&, const UnicodeString&, const TSignerInfos&,
                         const TAttributeCertificates&) override {
    return TKVError::ceInternalError;
  }
  TKVError SignFilePkcs7Detached(const UnicodeString&, const UnicodeString&, const TSignerInfos&,
                                 const TAttributeCertificates&) override {
    return TKVError::ceInternalError;
  }
  TKVError FetchRevocationInfoFromPkcs7Message(const RawByteString&, TAdobeRevocationInformation&) override {
    return TKVError::ceInternalError;
  }
  TKVError VerifyPkcs7(const RawByteString&, const TPkcs7VerifyConfig&, TSignatureValidationInfo&) override {
    return TKVError::ceInternalError;
  }
  TKVError VerifyFilePkcs7(const UnicodeString&, const UnicodeString&, TDocumentSignaturesValidationInfo&) override {
    return TKVError::ceInternalError;
  }
  TKVError VerifyFilePkcs7Detached(const UnicodeString&, const UnicodeString&,
                                   TDocumentSignaturesValidationInfo&) override {
    return TKVError::ceInternalError;
  }
  TKVError VerifyDocTimeStamp(const RawByteString&, const TDocTimeStampVerifyConfig&,
                              TSignatureValidationInfo&) override {
    return TKVError::ceInternalError;
  }
  TKVError ValidateTimeStampInfo(const RawByteString&, const RawByteString&, TTimeStampValidationInfo&) override {
    return TKVError::ceInternalError;
  }

 protected:
  // Shared ownership: a caller that holds the pointer from GetProgress keeps its object alive even
  // after SetProgress has put another one here.
  std::shared_ptr<IPdfProgress> FProgress;
  // Held by value, so it lives exactly as long as the service; a reference to it must not outlast
  // a replacement of the service in GlobalPki unless the caller holds its own shared_ptr to the
  // old one.
  TPasswordHandler FPasswordHandler;
};

// The process-wide service; a TCustomPki until the certificate service is in place.
std::shared_ptr<IPkiInterface>& GlobalPki();

// The German text of an error code of the PKCS#7 message layer or the time-stamp client.
UnicodeString MessageErrorToStr(int32_t Code);

}  // namespace vl
