#pragma once
// The CRLs the revocation check consults: those handed in for one validation, a cache folder of CRLs
// fetched from distribution points (stored under the hash of the address they came from, replaced
// when outdated and swept when old), and lookup folders searched for "*.crl" files. The cache
// touches only regular files of its own folder with names of the hash form, never through a link.
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <openssl/types.h>
#include <openssl/x509v3.h>

#include "pdf/security/pki/CertificateValidationInfo.h"
#include "pdf/security/pki/PathValidation.h"
#include "pdf/security/PDF.PkiHandler.h"
#include "platform/KV_Strings.h"
#include "platform/PdfProgress.h"

namespace vl {

class TX509Certificate;

// The status of a certificate in a CRL; 0 to 8 are the revocation reasons.
enum class TCertStatus : uint8_t {
  csUnspecified, csKeyCompromise, csCaCompromise, csAffiliationChanged, csSuperseded, csCessationOfOperation,
  csCertificateHold, csPrivilegeWithdrawn, csAACompromise, csRemoveFromCrl, csUnrevoked, csUndetermined
};

using TCrlPtr = std::shared_ptr<X509_CRL>;
using TIdpPtr = std::shared_ptr<ISSUING_DIST_POINT>;

// One CRL the cache knows, parsed.
struct TCrlInfo {
  TCrlPtr Crl;
  TIdpPtr Idp;  // null without an issuing distribution point
  time_t ThisUpdateUTC = 0;
  time_t NextUpdateUTC = 0;  // 0 when absent
  int32_t CrlIndex = -1;     // into the handed-in CRLs, or -1 for a file
  UnicodeString CrlFile;
  TCrlSourceType CrlSourceType = TCrlSourceType::crlsourceUnknown;
  UnicodeString CrlSource;
  RawByteString CrlHash;  // SHA-1 of the DER
  RawByteString DpHash;   // for CRLs fetched from a distribution point
  bool IsDeltaCrl = false;
  bool ContainsUnknownCriticalExtensions = false;

  void Fill(TCrlPtr ACrl, const UnicodeString& ASource, TCrlSourceType AType, const UnicodeString& AFile, int32_t AIndex);
};

using TCrlInfoList = std::vector<TCrlInfo>;

// A CRL handed in by the caller.
struct TCrlSource {
  TCrlPtr Crl;
  RawByteString DER;
  TCrlSourceType CrlSourceType = TCrlSourceType::crlsourceUnknown;
  UnicodeString CrlSource;
  RawByteString IssuerHash;
};

// Normalised DN hash: PrintableString and UTF8String values without spaces and in ASCII lower case.
RawByteString Hash_RDN(const X509_NAME* AName);
// 40 lower-case hexadecimal digits for e-mail, DNS and URI names and for directory names; empty otherwise.
RawByteString HashDp(const GENERAL_NAME* AName);
// Reason flags as the 9-bit mask of RFC 5280 (bit numbers as the flags'); all for none.
uint32_t ReasonFlagsToReasonMask(const ASN1_BIT_STRING* AReasons);
// The reasons an issuing distribution point covers as that mask; all without one.
uint32_t IdpReasons(const ISSUING_DIST_POINT* AIdp);
// A CRL file's bytes, DER or PEM; null for anything else.
TCrlPtr ParseCrl(const RawByteString& ABytes);

class TCrlCache {
 public:
  static constexpr int kMaxLookupDepth = 16;
  static constexpr std::uintmax_t kMaxCrlFile = 64u << 20;

  TCrlCache();

  // False for bytes that are no CRL; the same bytes are kept once.
  bool Add_DER_encoded_Crl(const RawByteString& ACrlDER, TCrlSourceType AType, const UnicodeString& ASource);
  const std::vector<TCrlSource>& GetTempCrls() const { return FTempCrls; }
  void ClearTempCrls() { FTempCrls.clear(); }
  void AddCrlLookupPath(const UnicodeString& APath);
  // Kept unless the folder exists or can be made.
  void SetCrlCachePath(const UnicodeString& APath);
  const UnicodeString& GetCrlCachePath() const;
  void SetOnCrlNeeded(TCrlNeededEvent AEvent) { FOnCrlNeeded = std::move(AEvent); }
  // Status texts go there; its abort stops fetches, replacements and sweeps at the next file.
  void SetProgress(std::shared_ptr<IPdfProgress> AProgress) { FProgress = std::move(AProgress); }

  // The CRLs known locally for the point's names and the CRL issuer, latest nextUpdate first.
  TCrlInfoList GetLocalCrlInfos(const GENERAL_NAMES* APointNames, const X509_NAME* ACrlIssuer,
                                TCertValidityModel AModel);
  // Local, recently downloaded, or fetched now.
  bool GetCrlForDistributionPoint(const GENERAL_NAME* AName, const X509_NAME* ACrlIssuer, TCertValidityModel AModel,
                                  TCrlInfoList& AResult);
  bool FetchCrlFromDistributionPoint(const GENERAL_NAME* AName, TCrlInfo& AInfo);
  // Replaces an outdated CRL by a fresh one from the point; true when the info is current afterwards.
  bool UpdateCrl(const GENERAL_NAME* AName, TCrlInfo& AInfo);
  bool ValidateCrl(const TCrlInfo& AInfo, const TX509Certificate& AIssuer) const;
  // The certificate's entry in the CRL; the three values are written only when an entry counts.
  void CheckCertificateStatus(const TCrlInfo& AInfo, const TX509Certificate& ACertificate, time_t& ARevocationTime,
                              TCertStatus& AStatus, TCrlResult& AResult) const;

  // Housekeeping after a fetch; public for the tests.
  void ReplaceCrl(const TCrlInfo& ANew, const RawByteString& ADpHash, const UnicodeString& ANewFile);
  void RemoveOldCrls();

 private:
  void AddCrlInfo(TCrlInfoList& AList, TCrlPtr ACrl, const UnicodeString& ASource, TCrlSourceType AType,
                  const UnicodeString& AFile, int32_t AIndex) const;
  void SearchLookupFolder(const std::string& AFolder, int ADepth, const X509_NAME* ACrlIssuer, TCrlInfoList& AList) const;
  // Regular files directly in the cache folder whose names are the hash (any hash when empty), an
  // optional "_(n)" and ".crl".
  std::vector<std::string> CachedFiles(const RawByteString& ADpHash) const;
  const TCrlInfo* RecentlyDownloaded(const RawByteString& ADpHash) const;
  bool Cancelled() const { return FProgress->CheckAbort(); }
  // A regular file (never a link) parsed as a CRL; none for other files.
  TCrlPtr ReadCrlFile(const std::string& APath) const;
  // The outdated cached CRLs of the new one's scope; false when cancelled.
  bool RemoveOutdatedOfScope(const TCrlInfo& ANew, const RawByteString& ADpHash, const UnicodeString& ANewFile);

  std::vector<TCrlSource> FTempCrls;
  TCrlInfoList FRecentlyDownloadedCrls;
  time_t FRemovedOldCrlsAt;
  mutable std::optional<UnicodeString> FCrlCachePath;
  std::vector<UnicodeString> FCrlLookupPathList;
  TCrlNeededEvent FOnCrlNeeded;
  std::shared_ptr<IPdfProgress> FProgress;
  struct TParsedFile {
    bool Read = false;
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Time;
    TCrlPtr Crl;
  };
  mutable std::unordered_map<std::string, TParsedFile> FParsedFiles;
};

}  // namespace vl
