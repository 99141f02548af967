#pragma once
// The certificate storages and the storage manager behind the certificate service: a temporary
// storage and a file storage, certificate files (PFX, PKCS#12, PEM, DER, PKCS#7 sets) loaded into
// them, and the lookups by certificate and by PKCS#7 issuer record.
#include <memory>
#include <unordered_map>
#include <vector>

#include "pdf/core/PDF.SecurityInterface.h"
#include "platform/ErrorCodes.h"
#include "pdf/security/pki/CrlCache.h"
#include "pdf/security/pki/KV_CertificateUtils.h"
#include "pdf/security/pki/OcspResponseCache.h"
#include "pdf/security/pki/PathValidation.h"
#include "pdf/security/pki/RevocationCheck.h"
#include "pdf/security/PDF.PkiHandler.h"

namespace vl {

// Certificates in memory; each storage holds its own copy.
class TAdobeRevocationInformation;
class TX509AttributeCertificate;
struct TAttributeCertificateValidationInfo;

class TMemoryCertStorage {
 public:
  virtual ~TMemoryCertStorage() = default;
  void Add(const TX509Certificate& ACertificate);
  int32_t GetCount() const { return static_cast<int32_t>(FCertificates.size()); }
  const std::shared_ptr<TX509Certificate>& GetCertificate(int32_t index) const {
    return FCertificates.at(static_cast<size_t>(index));
  }
  // The stored copy with the same encoding, or null.
  std::shared_ptr<TX509Certificate> Find(const TX509Certificate& ACertificate) const;
  // The stored certificates whose subject is the name, in storage order; issuer lookups in large
  // storages go through the index behind it.
  std::vector<std::shared_ptr<TX509Certificate>> WithSubject(const X509_NAME* AName) const;
  // The first copy with the same encoding.
  void Remove(const TX509Certificate& ACertificate);
  void RemoveAt(int32_t AIndex);
  void Clear();

 private:
  void IndexSubject(size_t AIndex);

  std::vector<std::shared_ptr<TX509Certificate>> FCertificates;
  std::unordered_map<unsigned long, std::vector<size_t>> FBySubjectHash;
};

// A storage that remembers the file it was loaded from; consulted only while it has a name.
class TFileStorage : public TMemoryCertStorage {
 public:
  const UnicodeString& GetFileName() const { return FFileName; }
  void SetFileName(const UnicodeString& value) { FFileName = value; }

 private:
  UnicodeString FFileName;
};

enum class TStorageType : uint8_t { stTemp, stFile };

// What an issuer candidate must be allowed to sign, by its key-usage extension.
enum class TCertUsage : uint8_t { cuUnspecified, cuCertSign, cuCRL_Sign };

// The trusted root certificates, each of a class (non-qualified, qualified, accredited); nothing is
// trusted that a host does not add.
class TTrustedRootStorage {
 public:
  // A root added alone is non-qualified; one already there changes nothing.
  void AddCertificate(const TX509Certificate& ACertificate);
  // Counts in the storage of all roots; an index beyond it does nothing.
  void Remove(int32_t AIndex);
  int32_t GetCount() const { return FAllCertificates.GetCount(); }
  TQualifiedCertificateStatus QualifiedCertificate(const TX509Certificate& ACertificate) const;
  // One SEQUENCE of (ENUMERATED class 1 to 3, certificate) pairs; stops at the first entry that breaks
  // the form and answers false, keeping the entries before it.
  bool LoadFromBuffer(std::string_view ABuffer);
  const TMemoryCertStorage& GetAllCertificates() const { return FAllCertificates; }
  void Clear();

 private:
  TMemoryCertStorage FQualifiedCertificates;
  TMemoryCertStorage FAccreditedCertificates;
  TMemoryCertStorage FNonQualifiedCertificates;
  TMemoryCertStorage FAllCertificates;
};

class TCertificateStorageManager {
 public:
  TCertificateStorageManager() { FCrlCache.SetProgress(FProgress); }

  // Empties the temporary and the file storage.
  void Clear();
  void SetPasswordHandler(const TPasswordHandler& APasswordHandler) { FPasswordHandler.Assign(APasswordHandler); }
  // Status texts of the revocation checks and the CRL cache go there; its abort ends a check with
  // false, its records as far as they got.
  void SetProgress(std::shared_ptr<IPdfProgress> AProgress) {
    FProgress = std::move(AProgress);
    FCrlCache.SetProgress(FProgress);
  }
  IPdfProgress& GetProgress() const { return *FProgress; }
  TPasswordHandler& GetPasswordHandler() { return FPasswordHandler; }

  void AddCertToStorage(const TX509Certificate& ACertificate, TMemoryCertStorage& AStorage) { AStorage.Add(ACertificate); }
  // Those the manager does not hold yet go to the temporary storage.
  void AddCertificates(const TMemoryCertStorage& AStorage);
  // The certificate (with its key, where the file holds one) and any further certificates of the
  // file go to the temporary storage, with stFile also to the file storage. Empty for an empty file
  // or a cancelled password request; raises "Fehler beim Laden des Zertifikats..." otherwise.
  RawByteString AddCertificateFromFile(const UnicodeString& AFilename, const UnicodeString& APassword,
                                       TStorageType AStorageType = TStorageType::stTemp);

  // The module file the tokens are read through; empty (the default): p11-kit's configured modules.
  const UnicodeString& GetPkcs11ModuleFile() const { return FPkcs11ModuleFile; }
  void SetPkcs11ModuleFile(const UnicodeString& AValue) { FPkcs11ModuleFile = AValue; }
  // Token certificates go to the end of the temporary storage, replacing their copies there.
  void AddPkcs11Certificates(const TMemoryCertStorage& AStorage);
  void RemovePkcs11Certificates(const TMemoryCertStorage& AStorage);
  // Every certificate of the temporary storage whose key is on a token, from the last to the first.
  void RemoveAllPkcs11Certificates();

  // Searched in the temporary storage, then the file storage (only when it has a name).
  std::shared_ptr<TX509Certificate> LookupCertificate(const TX509Certificate& ACertificate, bool ANeedPrivateKey) const;
  std::shared_ptr<TX509Certificate> LookupCertificate(const TPkcs7Issuer& AIssuer, bool ANeedPrivateKey) const;
  // The stored copy with its key to sign with: ceOK, ceNoPrivateKey, ceNoCertificate, ceUserAbort
  // or ceCertExpired (validity compared in UTC, both bounds inclusive).
  TKVError LookupSigningCert(const TX509Certificate& ACertificate, std::shared_ptr<TX509Certificate>& ASigningCert);
  void LookupCertificatesFromIssuerList(const std::vector<TPkcs7Issuer>& AIssuers, TMemoryCertStorage& ATarget,
                                        bool ANeedPrivateKey) const;

  // The first candidate of the storages whose subject is the certificate's issuer (see the .cpp),
  // else the national root directory's.
  std::shared_ptr<TX509Certificate> GetIssuerCertificate(const TX509Certificate& ACertificate, TCertUsage AUsage) const;
  // End entity first, root included.
  void BuildCertificateChain(const TX509Certificate& ACertificate, TMemoryCertStorage& AChain) const;
  void BuildCertificateChain(const RawByteString& ACertificateDER, TRawByteStringList& AChain) const;
  // The stored certificate of the attribute certificate's first directory name among its issuer
  // names, in one pass over the trusted roots, the temporary and the file storage; unique
  // identifiers must agree where either is present.
  std::shared_ptr<TX509Certificate> GetAcIssuerCertificate(const TX509AttributeCertificate& AAttributeCertificate,
                                                           TCertUsage AUsage) const;
  // The chain of the attribute certificate's issuer, without the attribute certificate; empty for
  // bytes that are no attribute certificate.
  void BuildAttributeCertificateChain(const TX509AttributeCertificate& AAttributeCertificate, TMemoryCertStorage& AChain) const;
  void BuildAttributeCertificateChain(const RawByteString& AAttributeCertificateDER, TRawByteStringList& AChain) const;
  // The chain validation uses: from below the trust anchor down to the certificate. False when it
  // breaks off, repeats or grows beyond 32; the certificates below a break stay in the chain.
  bool BuildCertificateChainInternal(const TX509Certificate& ACertificate, bool AOnlyStored,
                                     std::vector<std::shared_ptr<TX509Certificate>>& AChain,
                                     std::shared_ptr<TX509Certificate>& ATrustAnchor) const;
  // With the shell model the time is the current one. The chain goes into the info.
  bool ValidateCertificatePath(const TX509Certificate& ACertificate, TCertValidityModel AModel,
                               TCertificateChainValidationInfo& AInfo, time_t AValidationTime) const;
  bool IsTrustedRootCertificate(const TX509Certificate& ACertificate) const;
  // The class of the signature law: by the trusted roots' classes, for certificates whose own form
  // allows it (issued in "DE", at most 1831 days, non-repudiation keys).
  TQualifiedCertificateStatus QualifiedCertificate(const TX509Certificate& ACertificate) const;
  // The path, then every certificate of it by CRL; ADepth counts the CRL issuers validated on the way.
  bool ValidateCertificatePathAndStatusCheck(const TX509Certificate& ACertificate, TCertValidityModel AModel,
                                             TCertificateChainValidationInfo& AInfo, time_t AValidationTime,
                                             int ADepth = 0);

  // Issuer, signature, validity and critical extensions of the attribute certificate, then its
  // issuer's path into the info's issuer chain (also after a failing check, once the issuer is found).
  bool ValidateAttributeCertificatePath(const TX509AttributeCertificate& AAttributeCertificate, TCertValidityModel AModel,
                                        TAttributeCertificateValidationInfo& AInfo, time_t AValidationTime) const;
  // The path, the attribute certificate's own revocation status (through its substitute certificate),
  // then the issuer's path and status at the attribute certificate's valid-from.
  bool ValidateAttributeCertificatePathAndStatusCheck(const TX509AttributeCertificate& AAttributeCertificate,
                                                      TCertValidityModel AModel, TAttributeCertificateValidationInfo& AInfo,
                                                      time_t AValidationTime);

  // A CRL handed in (for example from a signature); false for bytes that are no CRL. Such CRLs
  // serve the signature-embedded model only.
  bool Add_CRL(const RawByteString& ACrlDER, const UnicodeString& ASource);
  TCrlCache& GetCrlCache() { return FCrlCache; }
  // A stored certificate that may have signed a CRL of that issuer, else the national root
  // directory's.
  std::shared_ptr<TX509Certificate> GetCrlIssuerCertificate(const X509_NAME* AIssuer,
                                                            const ASN1_OCTET_STRING* AAuthorityKeyId) const;
  // The national root directory, the regulator's LDAP directory of issuer certificates: its host
  // and base DN. Empty by default, and then nothing is asked of it.
  void SetNationalRootDirectory(const UnicodeString& AHost, const UnicodeString& ABaseDN) {
    FDirectoryHost = AHost;
    FDirectoryBaseDN = ABaseDN;
  }
  // The certificate of a German name (countryName DE) from the national root directory, through
  // the hub's certificate request; it joins the temporary storage. None for any other answer.
  std::shared_ptr<TX509Certificate> FetchIssuerCertificateFromBundesNetzAgentur(const X509_NAME* AName) const;
  // The certificate of the name from the first LDAP address among the point's names that gives one.
  std::shared_ptr<TX509Certificate> FetchCertificateFromDistributionPoint(const X509_NAME* AName,
                                                                          const GENERAL_NAMES* APointNames) const;
  void SetPkiHandler(const TPkiHandler& APkiHandler) {
    FPkiHandler.Assign(APkiHandler);
    FCrlCache.SetOnCrlNeeded(FPkiHandler.GetOnCrlNeeded());
  }
  TPkiHandler& GetPkiHandler() { return FPkiHandler; }

  bool GetUseOcsp() const { return FUseOcsp; }
  void SetUseOcsp(bool AValue) { FUseOcsp = AValue; }
  TOcspResponseCache& GetOcspResponseCache() { return FOcspResponseCache; }
  // An OCSP response taken from a signature, kept once.
  void Add_OcspResponse(const RawByteString& AResponseDER);
  // The embedded responses for the certificate produced within two days of the time, one after another.
  RawByteString LookupOcspResponse(const TX509Certificate& ACertificate, time_t ATime) const;
  // The responder's own path needs no revocation check (id-pkix-ocsp-nocheck with a NULL value).
  static bool CertificateHasOcspNoCheckExtension(const TX509Certificate& ACertificate);

  bool GetEmbeddRevocationInfo() const { return FEmbeddRevocationInfo; }
  void SetEmbeddRevocationInfo(bool AValue) { FEmbeddRevocationInfo = AValue; }
  // With embedding switched on, what a shell-model check at the current time used for each chain
  // certificate it found good (its OCSP answer, else its CRLs) goes into the information;
  // self-signed certificates are skipped. Nothing without the switch.
  bool FetchRevocationInfo(const TRawByteStringList& AChain, TAdobeRevocationInformation& AInfo);

  // A non-empty list also asks for an explicit policy.
  void SetInitialPolicies(const TPolicyList& APolicies);
  void UseDefaultPathValidationSettings();
  void SetExplicitPolicy(bool value) { FExplicitPolicy = value; }
  void SetInhibitAnyPolicy(bool value) { FInhibitAnyPolicy = value; }
  void SetPolicyMappingInhibit(bool value) { FPolicyMappingInhibit = value; }

  TTrustedRootStorage& GetTrustedRoots() { return FTrustedRoots; }
  TMemoryCertStorage& GetTemporaryStorage() { return FTemporaryStorage; }
  TFileStorage& GetFileStorage() { return FFileStorage; }

 private:
  std::vector<const TMemoryCertStorage*> LookupOrder() const;
  bool ValidatePathInternal(const TX509Certificate& ACertificate, TCertValidityModel AModel,
                            TCertificateChainValidationInfo& AInfo, bool AOnlyStored, time_t AValidationTime,
                            std::vector<std::shared_ptr<TX509Certificate>>& AChain) const;
  std::shared_ptr<TX509Certificate> FindIssuer(const TX509Certificate& ACertificate, TCertUsage AUsage) const;
  // The one certificate of the PKCS#7 set in hexadecimal text that the directory answers.
  std::shared_ptr<TX509Certificate> RequestDirectoryCertificate(const UnicodeString& AUrl) const;
  bool ChainStep(const std::shared_ptr<TX509Certificate>& ACertificate, std::vector<std::shared_ptr<TX509Certificate>>& AChain,
                 std::shared_ptr<TX509Certificate>& ATrustAnchor) const;

  TTrustedRootStorage FTrustedRoots;
  std::shared_ptr<IPdfProgress> FProgress = std::make_shared<TPdfProgressObject>();
  TCrlCache FCrlCache;
  TPkiHandler FPkiHandler;
  UnicodeString FDirectoryHost, FDirectoryBaseDN;
  UnicodeString FPkcs11ModuleFile;
  bool FUseOcsp = true;
  bool FEmbeddRevocationInfo = false;
  TOcspResponseCache FOcspResponseCache;
  std::vector<RawByteString> FEmbeddedOcspResponses;
  TPolicyList FInitialPolicies;
  bool FExplicitPolicy = false;
  bool FInhibitAnyPolicy = false;
  bool FPolicyMappingInhibit = false;

  // Lookups that fetch an issuer from a directory keep it here.
  mutable TMemoryCertStorage FTemporaryStorage;
  TFileStorage FFileStorage;
  TPasswordHandler FPasswordHandler;
};

}  // namespace vl
