/*
 * Finds, stores and expires certificate revocation lists, and looks up a certificate's entry in
 * one. GetCrlForDistributionPoint first gathers local candidates from the handed-in CRLs, the
 * cache folder and the lookup folders, and starts a download through the FOnCrlNeeded callback
 * when that yields nothing. A download is parsed, checked against the clock, remembered in
 * FRecentlyDownloadedCrls and stored under the hash of its address; outdated files of the same
 * scope are removed on the way. Callers then pass a candidate to ValidateCrl for the signature and
 * to CheckCertificateStatus for the entry; neither calls the other. Lookups declared const still
 * fill FParsedFiles and FCrlCachePath without a lock, so one object must not be used from several
 * threads at once.
 */
#include "pdf/security/pki/CrlCache.h"

#include <sys/stat.h>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

#include "pdf/security/pki/CertificateValidationInfo.h"
#include "pdf/security/pki/KV_CertificateUtils.h"
#include "pdf/security/pki/RevocationCheck.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Utils.h"
#include "platform/PDF.Crypto.h"
#include "platform/PdfProgress.h"
#include "platform/TempFileManager.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace fs = std::filesystem;

namespace {

// Serves three purposes in RemoveOldCrls: the pause between two sweeps, the age a file must reach
// before it is considered, and the grace period after nextUpdate.
constexpr time_t kSweepAge = 30 * kSecondsPerDay;

// Frees the stack together with the names in it, so a name pushed onto such a stack must not be
// freed separately.
struct TCrlNamesFree {
  void operator()(GENERAL_NAMES* names) const { GENERAL_NAMES_free(names); }
};

std::string Lower(std::string AText) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 0x7F would give where char is signed.
  for (char& c : AText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return AText;
}

RawByteString Hex(const RawByteString& ABytes) { return Lower(EncodeBinToHex(ABytes)); }

// Copies by the stored length, so zero bytes inside the value are kept; the character set is not
// converted.
std::string Asn1Bytes(const ASN1_STRING* AString) {
  return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(AString)),
                     static_cast<size_t>(ASN1_STRING_length(AString)));
}

// A regular file (never a link) of at most the cap, or nothing.
std::optional<RawByteString> ReadRegularFile(const fs::path& APath) {
  std::error_code error;
  // symlink_status looks at the link itself, so a link to a regular file is refused here.
  const fs::file_status status = fs::symlink_status(APath, error);
  if (error || !fs::is_regular_file(status)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(APath, error);
  if (error || size > TCrlCache::kMaxCrlFile) return std::nullopt;
  std::ifstream in(APath, std::ios::binary);
  RawByteString bytes(static_cast<size_t>(size), '\0');
  // A file that shrank after its size was taken gives a short read and counts as unreadable, so no
  // half-filled buffer reaches the parser.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return bytes;
}

// True when a critical extension is missing from AKnown. An object identifier OpenSSL does not
// know gives NID_undef, which is in neither list, so it counts when critical. Without extensions
// the stack is null, its count is -1 and the loop does not run.
template <size_t N>
bool HasCriticalExtensionBeyond(const STACK_OF(X509_EXTENSION) * AExtensions, const int (&AKnown)[N]) {
  for (int i = 0; i < sk_X509_EXTENSION_num(AExtensions); ++i) {
    X509_EXTENSION* extension = sk_X509_EXTENSION_value(AExtensions, i);
    const int nid = OBJ_obj2nid(X509_EXTENSION_get_object(extension));
    if (X509_EXTENSION_get_critical(extension) && std::find(std::begin(AKnown), std::end(AKnown), nid) == std::end(AKnown))
      return true;
  }
  return false;
}

bool HasUnknownCriticalCrlExtension(X509_CRL* ACrl) {
  static constexpr int kKnown[] = {NID_issuing_distribution_point, NID_delta_crl, NID_crl_number,
                                   NID_authority_key_identifier, NID_issuer_alt_name, NID_freshest_crl};
  return HasCriticalExtensionBeyond(X509_CRL_get0_extensions(ACrl), kKnown);
}

bool HasUnknownCriticalEntryExtension(const X509_REVOKED* AEntry) {
  static constexpr int kKnown[] = {NID_crl_reason, NID_invalidity_date, NID_certificate_issuer, NID_hold_instruction_code};
  return HasCriticalExtensionBeyond(X509_REVOKED_get0_extensions(AEntry), kKnown);
}

// The scope of two CRLs by their issuing distribution points; the names are not compared.
bool HaveSameScope(const ISSUING_DIST_POINT* A, const ISSUING_DIST_POINT* B) {
  auto flags = [](const ISSUING_DIST_POINT* idp) {
    return idp ? std::make_tuple(idp->onlyuser, idp->onlyCA, idp->onlyattr, idp->indirectCRL, IdpReasons(idp))
               : std::make_tuple(0, 0, 0, 0, 0x1FFu);
  };
  return flags(A) == flags(B);
}

// TCertStatus is numbered differently from the CRL reason codes above 6, so a plain cast works up
// to there and the rest is mapped by hand: code 8 becomes 9, code 9 becomes 7 and code 10 becomes
// 8.
TCertStatus StatusOfReason(int AReason, TCertStatus AUnchanged) {
  switch (AReason) {
    case -1: return TCertStatus::csUnspecified;
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: return static_cast<TCertStatus>(AReason);
    case 8: return TCertStatus::csRemoveFromCrl;
    case 9: return TCertStatus::csPrivilegeWithdrawn;
    case 10: return TCertStatus::csAACompromise;
    default: return AUnchanged;
  }
}

std::string WithTrailingSlash(std::string APath) {
  if (APath.empty() || APath.back() != '/') APath += '/';
  return APath;
}

// lstat gives the time of a link itself, not of its target. The 0 returned on failure looks very
// old to RemoveOldCrls, so such a file is not spared for being recent.
time_t ModificationTime(const fs::path& APath) {
  struct stat info {};
  return lstat(APath.c_str(), &info) == 0 ? info.st_mtime : 0;
}

}  // namespace

// Flag bit n becomes mask bit n: with bits 1 and 2 set the mask is 0x2 | 0x4 = 0x6. A null string,
// or one with none of the nine bits set, gives 0x1FF, the nine bits together.
uint32_t ReasonFlagsToReasonMask(const ASN1_BIT_STRING* AReasons) {
  uint32_t mask = 0;
  for (int bit = 0; AReasons && bit < 9; ++bit)
    if (ASN1_BIT_STRING_get_bit(AReasons, bit)) mask |= 1u << bit;
  return mask == 0 ? 0x1FF : mask;
}

uint32_t IdpReasons(const ISSUING_DIST_POINT* AIdp) { return ReasonFlagsToReasonMask(AIdp ? AIdp->onlysomereasons : nullptr); }

// Tries DER first and looks for the PEM marker only when that fails. For cached files the cap of
// kMaxCrlFile, 64 MiB, keeps the size within the int that BIO_new_mem_buf takes.
TCrlPtr ParseCrl(const RawByteString& ABytes) {
  // d2i_X509_CRL moves the pointer it is given, so it gets a local one and the PEM attempt can
  // start again from the beginning of ABytes.
  const auto* data = reinterpret_cast<const unsigned char*>(ABytes.data());
  X509_CRL* crl = d2i_X509_CRL(nullptr, &data, static_cast<long>(ABytes.size()));
  if (!crl && ABytes.find("-----BEGIN X509 CRL-----") != std::string::npos) {
    BIO* bio = BIO_new_mem_buf(ABytes.data(), static_cast<int>(ABytes.size()));
    if (bio) crl = PEM_read_bio_X509_CRL(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
  }
  return crl ? TCrlPtr(crl, X509_CRL_free) : nullptr;
}

RawByteString Hash_RDN(const X509_NAME* AName) {
  // The loop edits the string values in place, so it needs its own copy; the name passed in still
  // belongs to the caller's CRL or certificate.
  std::unique_ptr<X509_NAME, decltype(&X509_NAME_free)> copy(X509_NAME_dup(AName), &X509_NAME_free);
  // An empty hash means failure. GetLocalCrlInfos skips the comparison for an empty issuer hash,
  // so that two failures do not count as a match.
  if (!copy) return {};
  for (int i = 0; i < X509_NAME_entry_count(copy.get()); ++i) {
    ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(copy.get(), i));
    const int type = ASN1_STRING_type(value);
    if (type != V_ASN1_PRINTABLESTRING && type != V_ASN1_UTF8STRING) continue;
    std::string text = Asn1Bytes(value);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    text = Lower(text);
    if (ASN1_STRING_set(value, text.data(), static_cast<int>(text.size())) != 1) return {};
    value->type = V_ASN1_UTF8STRING;
  }
  const RawByteString der = NameDER(copy.get());
  return der.empty() ? RawByteString() : crypto::Sha1(der);
}

RawByteString HashDp(const GENERAL_NAME* AName) {
  switch (AName->type) {
    case GEN_EMAIL:
    case GEN_DNS:
    // The three name types share the ia5 member of the union. The bytes are hashed as they stand,
    // so two URLs that differ in case or in a trailing slash get separate cache files.
    case GEN_URI: return Hex(crypto::Sha1(Asn1Bytes(AName->d.ia5)));
    case GEN_DIRNAME: {
      const RawByteString hash = Hash_RDN(AName->d.directoryName);
      return hash.empty() ? RawByteString() : Hex(hash);
    }
    default: return {};
  }
}

// ACrl must not be null, as its fields are read without a check. DpHash is left alone;
// FetchCrlFromDistributionPoint sets it on its remembered copy.
void TCrlInfo::Fill(TCrlPtr ACrl, const UnicodeString& ASource, TCrlSourceType AType, const UnicodeString& AFile,
                    int32_t AIndex) {
  Crl = std::move(ACrl);
  X509_CRL* crl = Crl.get();
  IsDeltaCrl = X509_CRL_get_ext_by_NID(crl, NID_delta_crl, -1) >= 0;
  unsigned char* der = nullptr;
  // Hashing the re-encoded DER instead of the file's bytes lets a PEM and a DER copy of one CRL
  // share a hash, which AddCrlInfo uses to drop duplicates.
  const int length = i2d_X509_CRL(crl, &der);
  CrlHash = length > 0 ? crypto::Sha1(std::string_view(reinterpret_cast<char*>(der), static_cast<size_t>(length)))
                       : RawByteString();
  OPENSSL_free(der);
  ThisUpdateUTC = AsTime(X509_CRL_get0_lastUpdate(crl));
  NextUpdateUTC = AsTime(X509_CRL_get0_nextUpdate(crl));
  CrlSource = ASource;
  CrlSourceType = AType;
  CrlFile = AFile;
  CrlIndex = AIndex;
  Idp = TIdpPtr(static_cast<ISSUING_DIST_POINT*>(X509_CRL_get_ext_d2i(crl, NID_issuing_distribution_point, nullptr, nullptr)),
                ISSUING_DIST_POINT_free);
  // Merely recorded here: a CRL with such an extension is still listed, and the caller has to act
  // on the flag.
  ContainsUnknownCriticalExtensions = HasUnknownCriticalCrlExtension(crl);
}

TCrlCache::TCrlCache()
    : FRemovedOldCrlsAt(std::time(nullptr) - 100 * kSecondsPerDay), FProgress(std::make_shared<TPdfProgressObject>()) {}

// Made when first asked for: the process's temporary folder is not made at every start of the program.
const UnicodeString& TCrlCache::GetCrlCachePath() const {
  if (!FCrlCachePath) {
    TTempFileManager folders;
    folders.CreateSubpath(u"CRLS");
    FCrlCachePath = folders.GetTempPath();
  }
  return *FCrlCachePath;
}

// True means that the CRL is held, whether added now or before. For a repeat the type and source
// given first are kept.
bool TCrlCache::Add_DER_encoded_Crl(const RawByteString& ACrlDER, TCrlSourceType AType, const UnicodeString& ASource) {
  for (const TCrlSource& known : FTempCrls)
    if (known.DER == ACrlDER) return true;
  const auto* data = reinterpret_cast<const unsigned char*>(ACrlDER.data());
  X509_CRL* crl = d2i_X509_CRL(nullptr, &data, static_cast<long>(ACrlDER.size()));
  if (!crl) return false;
  TCrlPtr parsed(crl, X509_CRL_free);
  // The issuer hash is stored now so that GetLocalCrlInfos can compare it without hashing the name
  // again on each search. The position in this vector is what CrlIndex refers to, so indexes
  // handed out earlier lose their meaning after ClearTempCrls.
  FTempCrls.push_back({parsed, ACrlDER, AType, ASource, Hash_RDN(X509_CRL_get_issuer(crl))});
  return true;
}

void TCrlCache::AddCrlLookupPath(const UnicodeString& APath) {
  // The slash is added before comparing, so "/crl" and "/crl/" count as the same folder. A path
  // that is not an existing directory is ignored without notice.
  const std::string path = WithTrailingSlash(StringToUTF8(APath));
  std::error_code error;
  if (!fs::is_directory(path, error)) return;
  for (const UnicodeString& known : FCrlLookupPathList)
    if (Lower(StringToUTF8(known)) == Lower(path)) return;
  FCrlLookupPathList.push_back(UTF8ToString(path));
}

void TCrlCache::SetCrlCachePath(const UnicodeString& APath) {
  std::string path = StringToUTF8(APath);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::error_code error;
  if (path.empty() || (!fs::is_directory(path, error) && !fs::create_directories(path, error))) return;
  // The path is stored with its closing slash because FetchCrlFromDistributionPoint appends the
  // file name directly.
  FCrlCachePath = UTF8ToString(path + "/");
}

void TCrlCache::AddCrlInfo(TCrlInfoList& AList, TCrlPtr ACrl, const UnicodeString& ASource, TCrlSourceType AType,
                           const UnicodeString& AFile, int32_t AIndex) const {
  TCrlInfo info;
  info.Fill(std::move(ACrl), ASource, AType, AFile, AIndex);
  // The first CRL with a given hash wins, so the order in which GetLocalCrlInfos visits its
  // sources decides which source and file a duplicate is reported with.
  for (const TCrlInfo& known : AList)
    if (known.CrlHash == info.CrlHash) return;
  AList.push_back(std::move(info));
}

const TCrlInfo* TCrlCache::RecentlyDownloaded(const RawByteString& ADpHash) const {
  for (const TCrlInfo& info : FRecentlyDownloadedCrls)
    if (info.DpHash == ADpHash) return &info;
  return nullptr;
}

// Each file is parsed again only when its size or modification time changed: one check reads the
// same folders several times, for every certificate of a chain and again after a fetch.
TCrlPtr TCrlCache::ReadCrlFile(const std::string& APath) const {
  std::error_code error;
  const bool regular = fs::is_regular_file(fs::symlink_status(APath, error));
  const std::uintmax_t size = regular ? fs::file_size(APath, error) : 0;
  const fs::file_time_type time = regular && !error ? fs::last_write_time(APath, error) : fs::file_time_type();
  if (!regular || error) {
    // Forgetting the entry makes a file that later reappears under this path be parsed afresh,
    // even with the same size and time.
    FParsedFiles.erase(APath);
    return nullptr;
  }
  TParsedFile& known = FParsedFiles[APath];
  if (!known.Read || known.Size != size || known.Time != time) {
    // A failed read or parse is remembered as null as well, so a broken file is not parsed again
    // until its size or time changes.
    const auto bytes = ReadRegularFile(APath);
    known = {true, size, time, bytes ? ParseCrl(*bytes) : nullptr};
  }
  return known.Crl;
}

std::vector<std::string> TCrlCache::CachedFiles(const RawByteString& ADpHash) const {
  // 44 is 40 hash digits plus ".crl". For the hash followed by "_(1).crl" the length is 48, so
  // rest is "_(1)" and passes; "_()" is refused because rest must be longer than three characters.
  // The ".part" files of a running download fail the suffix test.
  auto hash_form = [&](const std::string& name) {
    if (name.size() < 44 || name.compare(name.size() - 4, 4, ".crl") != 0) return false;
    const std::string hash = name.substr(0, 40), rest = name.substr(40, name.size() - 44);
    if (!ADpHash.empty() ? hash != ADpHash : !std::all_of(hash.begin(), hash.end(), [](char c) {
          return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
        }))
      return false;
    if (rest.empty()) return true;
    return rest.size() > 3 && rest.compare(0, 2, "_(") == 0 && rest.back() == ')' &&
           std::all_of(rest.begin() + 2, rest.end() - 1, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  };
  std::vector<std::string> files;
  std::error_code error;
  for (fs::directory_iterator it(StringToUTF8(GetCrlCachePath()), error), end; !error && it != end; it.increment(error))
    if (it->symlink_status(error).type() == fs::file_type::regular && hash_form(it->path().filename().string()))
      files.push_back(it->path().string());
  // Directory order is unspecified, so sorting makes results repeatable. The plain name comes
  // before its numbered siblings because '.' sorts before '_'.
  std::sort(files.begin(), files.end());
  return files;
}

void TCrlCache::SearchLookupFolder(const std::string& AFolder, int ADepth, const X509_NAME* ACrlIssuer,
                                   TCrlInfoList& AList) const {
  // The top folder has depth 0, so folders down to depth 16 are read and deeper ones are skipped
  // without an error.
  if (ADepth > kMaxLookupDepth) return;
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  for (fs::directory_iterator it(AFolder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end());
  for (const fs::directory_entry& entry : entries) {
    // Links have a type of their own here, so they are neither entered nor read and cannot lead
    // the search round in a circle.
    const fs::file_type type = entry.symlink_status(error).type();
    if (type == fs::file_type::directory) {
      SearchLookupFolder(WithTrailingSlash(entry.path().string()), ADepth + 1, ACrlIssuer, AList);
    } else if (type == fs::file_type::regular && entry.path().extension() == ".crl") {
      TCrlPtr crl = ReadCrlFile(entry.path().string());
      // File names say nothing about the issuer in these folders, so the CRL's own issuer name
      // decides. With a null ACrlIssuer nothing is added.
      if (crl && ACrlIssuer && X509_NAME_cmp(ACrlIssuer, X509_CRL_get_issuer(crl.get())) == 0) {
        const UnicodeString file = UTF8ToString(entry.path().string());
        AddCrlInfo(AList, crl, file, TCrlSourceType::crlsourceLocalFile, file, -1);
      }
    }
  }
}

TCrlInfoList TCrlCache::GetLocalCrlInfos(const GENERAL_NAMES* APointNames, const X509_NAME* ACrlIssuer,
                                         TCertValidityModel AModel) {
  TShownStatus searching(*FProgress, Format(u"Suche CRL im Cache... (%s)", {GetCrlCachePath()}));
  TCrlInfoList list;
  // Handed-in CRLs take part just under the embedded-signature model and are matched by issuer,
  // not by distribution point.
  if (AModel == TCertValidityModel::cvmSignatureEmbedded && ACrlIssuer) {
    const RawByteString issuer = Hash_RDN(ACrlIssuer);
    for (size_t i = 0; i < FTempCrls.size(); ++i)
      if (!issuer.empty() && FTempCrls[i].IssuerHash == issuer)
        AddCrlInfo(list, FTempCrls[i].Crl, FTempCrls[i].CrlSource, FTempCrls[i].CrlSourceType, u"",
                   static_cast<int32_t>(i));
  }
  for (int i = 0; i < sk_GENERAL_NAME_num(APointNames); ++i) {
    const RawByteString hash = HashDp(sk_GENERAL_NAME_value(APointNames, i));
    if (hash.empty()) continue;
    if (const TCrlInfo* recent = RecentlyDownloaded(hash)) {
      // The remembered info is copied whole instead of going through AddCrlInfo, which would
      // rebuild it without its DpHash; the duplicate test is therefore repeated here.
      if (std::none_of(list.begin(), list.end(), [&](const TCrlInfo& known) { return known.CrlHash == recent->CrlHash; }))
        list.push_back(*recent);
      // A download remembered for this address stands in for the cache folder, so the files under
      // the same hash are not read.
      continue;
    }
    const std::vector<std::string> files = CachedFiles(hash);
    if (files.empty()) continue;
    TShownStatus processing(*FProgress, u"Sperrliste wird verarbeitet..");
    for (const std::string& file : files)
      if (TCrlPtr crl = ReadCrlFile(file))
        AddCrlInfo(list, crl, UTF8ToString(file), TCrlSourceType::crlsourceLocalFile, UTF8ToString(file), -1);
  }
  // These folders are searched once per call and by issuer alone, even when the point has no
  // usable name.
  for (const UnicodeString& folder : FCrlLookupPathList) SearchLookupFolder(StringToUTF8(folder), 0, ACrlIssuer, list);
  // Sorts by whole UTC days, latest first. CRLs expiring at 01:00 and 23:00 of one day rank equal,
  // and the stable sort then keeps the order of the sources: handed in, cached, lookup folders. A
  // missing nextUpdate is 0 and goes last.
  std::stable_sort(list.begin(), list.end(), [](const TCrlInfo& a, const TCrlInfo& b) {
    return a.NextUpdateUTC / kSecondsPerDay > b.NextUpdateUTC / kSecondsPerDay;
  });
  return list;
}

bool TCrlCache::GetCrlForDistributionPoint(const GENERAL_NAME* AName, const X509_NAME* ACrlIssuer,
                                           TCertValidityModel AModel, TCrlInfoList& AResult) {
  std::unique_ptr<GENERAL_NAMES, TCrlNamesFree> names(sk_GENERAL_NAME_new_null());
  GENERAL_NAME* copy = GENERAL_NAME_dup(AName);
  // The stack owns the copy only once the push has succeeded. Until then the copy must be freed by
  // hand, and GENERAL_NAME_free accepts null.
  if (!names || !copy || !sk_GENERAL_NAME_push(names.get(), copy)) {
    GENERAL_NAME_free(copy);
    return false;
  }
  AResult = GetLocalCrlInfos(names.get(), ACrlIssuer, AModel);
  // A local CRL ends the search even if its nextUpdate has passed; refreshing an outdated one is
  // the task of UpdateCrl.
  if (!AResult.empty()) return true;
  TCrlInfo fetched;
  // Searching again instead of returning the fetched info puts the new CRL through the same
  // duplicate test and sorting as the local ones.
  if (FetchCrlFromDistributionPoint(AName, fetched)) AResult = GetLocalCrlInfos(names.get(), ACrlIssuer, AModel);
  return !AResult.empty();
}

// The answer lands in a file of the private temporary root created for it alone, and is copied
// into the cache folder through a temporary name.
bool TCrlCache::FetchCrlFromDistributionPoint(const GENERAL_NAME* AName, TCrlInfo& AInfo) {
  const time_t now = std::time(nullptr);
  if (Cancelled() || AName->type != GEN_URI || !FOnCrlNeeded) return false;
  const std::string url = Asn1Bytes(AName->d.uniformResourceIdentifier);
  // A URL without a colon yields the whole string as its scheme and is turned down below, as are
  // schemes such as ldap.
  const std::string scheme = Lower(url.substr(0, url.find(':')));
  if (scheme != "http" && scheme != "https") return false;
  TTempFileManager downloads;
  const UnicodeString download = downloads.CreateTempFile(u".crl");
  if (download.empty()) return false;
  bool success = false;
  {
    TShownStatus loading(*FProgress, Format(u"CRL wird geladen von: %s...", {UTF8ToString(url)}));
    FOnCrlNeeded(UTF8ToString(url), download, success);
  }
  if (!success || Cancelled()) return false;
  const auto bytes = ReadRegularFile(StringToUTF8(download));
  TCrlPtr crl = bytes ? ParseCrl(*bytes) : nullptr;
  if (!crl) return false;
  const time_t this_update = AsTime(X509_CRL_get0_lastUpdate(crl.get()));
  const time_t next_update = AsTime(X509_CRL_get0_nextUpdate(crl.get()));
  // A list dated in the future or already expired is not stored. A missing nextUpdate, read as 0,
  // is accepted.
  if (this_update > now || (next_update != 0 && next_update < now)) return false;
  const RawByteString hash = HashDp(AName);
  std::error_code error;
  if (hash.empty() || (!fs::is_directory(StringToUTF8(GetCrlCachePath()), error) &&
                       !fs::create_directories(StringToUTF8(GetCrlCachePath()), error)))
    return false;
  std::string target = StringToUTF8(GetCrlCachePath()) + hash + ".crl";
  // An existing file is not overwritten. If the plain name is taken, the download becomes "_(1)";
  // should the old file then be removed as outdated, the next download finds the plain name free
  // again.
  for (int n = 1; fs::exists(fs::symlink_status(target, error)); ++n)
    target = StringToUTF8(GetCrlCachePath()) + hash + "_(" + std::to_string(n) + ").crl";
  AInfo.Fill(crl, UTF8ToString(url), TCrlSourceType::crlsourceInternet, UTF8ToString(target), -1);
  // At most one download is remembered per address. While an earlier one is still listed, the new
  // CRL is stored on disk without replacing that entry.
  if (!RecentlyDownloaded(hash)) {
    FRecentlyDownloadedCrls.push_back(AInfo);
    FRecentlyDownloadedCrls.back().DpHash = hash;
  }
  ReplaceCrl(AInfo, hash, UTF8ToString(target));
  // The name ends in ".part", so CachedFiles does not pick up an unfinished file, and the process
  // number keeps two processes from writing to the same one. The part file lies in the target's
  // folder, so the rename stays within one file system.
  const std::string part = target + "." + std::to_string(getpid()) + ".part";
  try {
    TFileStream out(UTF8ToString(part), TFileMode::fmCreateNew, 0600);  // never through a link
    out.WriteString(*bytes);
  } catch (const EStreamError&) {
    fs::remove(part, error);
    return false;
  }
  fs::rename(part, target, error);
  if (error) fs::remove(part, error);
  return fs::is_regular_file(fs::symlink_status(target, error));
}

bool TCrlCache::UpdateCrl(const GENERAL_NAME* AName, TCrlInfo& AInfo) {
  const time_t now = std::time(nullptr);
  // A CRL without nextUpdate never counts as current here and leads to a fetch.
  if (AInfo.NextUpdateUTC != 0 && AInfo.NextUpdateUTC >= now) return true;
  if (!AName) return false;
  TCrlInfo fresh;
  if (!FetchCrlFromDistributionPoint(AName, fresh) || !ReadCrlFile(StringToUTF8(fresh.CrlFile))) return false;
  // If the old CRL had a nextUpdate, the fresh one needs one that has not passed; a missing one is
  // 0 and fails. If the old had none, the fresh one may lack it too.
  if (fresh.ThisUpdateUTC > now || (AInfo.NextUpdateUTC != 0 && fresh.NextUpdateUTC < now)) return false;
  // AInfo is overwritten only after the checks, so on failure the caller keeps the CRL it came
  // with.
  AInfo = fresh;
  ReplaceCrl(fresh, HashDp(AName), fresh.CrlFile);
  return true;
}

// ADpHash must not be empty, because CachedFiles takes an empty hash to mean any hash and outdated
// files of other addresses would be removed too. A cancelled replacement also skips the sweep.
void TCrlCache::ReplaceCrl(const TCrlInfo& ANew, const RawByteString& ADpHash, const UnicodeString& ANewFile) {
  if (!RemoveOutdatedOfScope(ANew, ADpHash, ANewFile)) return;
  RemoveOldCrls();
}

bool TCrlCache::RemoveOutdatedOfScope(const TCrlInfo& ANew, const RawByteString& ADpHash, const UnicodeString& ANewFile) {
  const time_t now = std::time(nullptr);
  const std::string new_file = StringToUTF8(ANewFile);
  TShownStatus replacing(*FProgress, TranslateFormat(u"veraltete Sperrlisten werden ersetzt (Pfad: %s)...", {GetCrlCachePath()}));
  for (const std::string& file : CachedFiles(ADpHash)) {
    if (Cancelled()) return false;
    // The new file may already be in place, as it is when UpdateCrl calls, and must not be
    // compared with itself.
    if (file == new_file) continue;
    const TCrlPtr crl = ReadCrlFile(file);
    // A file that does not parse has no scope to compare, so it is left for RemoveOldCrls.
    if (!crl) continue;
    const time_t next_update = AsTime(X509_CRL_get0_nextUpdate(crl.get()));
    TIdpPtr idp(static_cast<ISSUING_DIST_POINT*>(X509_CRL_get_ext_d2i(crl.get(), NID_issuing_distribution_point, nullptr, nullptr)),
                ISSUING_DIST_POINT_free);
    // A missing nextUpdate reads as 0 and so counts as outdated. A CRL of another scope, such as
    // one for CA certificates only, stays because the new one does not cover it.
    if (next_update >= now || !HaveSameScope(idp.get(), ANew.Idp.get())) continue;
    const UnicodeString name = UTF8ToString(file);
    // The remembered entry has to go with its file; otherwise GetLocalCrlInfos would keep
    // returning the outdated CRL and skip the files for this address.
    std::erase_if(FRecentlyDownloadedCrls, [&](const TCrlInfo& info) { return info.CrlFile == name; });
    std::error_code error;
    fs::remove(file, error);
  }
  return true;
}

void TCrlCache::RemoveOldCrls() {
  const time_t now = std::time(nullptr);
  // The absolute value lets a sweep happen even if the clock was set back by 30 days or more; a
  // plain difference would be negative and block it.
  if (std::abs(now - FRemovedOldCrlsAt) < kSweepAge) return;
  FRemovedOldCrlsAt = now;
  TShownStatus sweeping(*FProgress, TranslateFormat(u"veraltete Sperrlisten werden gelöscht (Pfad: %s)...", {GetCrlCachePath()}));
  for (const std::string& file : CachedFiles({})) {
    if (Cancelled()) return;
    const UnicodeString name = UTF8ToString(file);
    if (std::any_of(FRecentlyDownloadedCrls.begin(), FRecentlyDownloadedCrls.end(),
                    [&](const TCrlInfo& info) { return info.CrlFile == name; }))
      continue;
    // A file written within the last 30 days stays, even when it is unreadable or long expired.
    if (std::abs(now - ModificationTime(file)) < kSweepAge) continue;
    const TCrlPtr crl = ReadCrlFile(file);
    const time_t next_update = crl ? AsTime(X509_CRL_get0_nextUpdate(crl.get())) : 0;
    // With an age limit of 30 days, a CRL whose nextUpdate passed 40 days ago is removed and one
    // that expired 20 days ago stays. Unreadable files and CRLs without nextUpdate have 0 here, so
    // the file's age alone decides.
    if (next_update == 0 || next_update + kSweepAge < now) {
      std::error_code error;
      fs::remove(file, error);
    }
  }
}

// Checks the signature against the issuer's key and nothing else: dates, scope and issuer names
// are not compared. A key that cannot be decoded gives false.
bool TCrlCache::ValidateCrl(const TCrlInfo& AInfo, const TX509Certificate& AIssuer) const {
  EVP_PKEY* key = X509_get0_pubkey(AIssuer.Handle());
  return AInfo.Crl && key && X509_CRL_verify(AInfo.Crl.get(), key) == 1;
}

void TCrlCache::CheckCertificateStatus(const TCrlInfo& AInfo, const TX509Certificate& ACertificate,
                                       time_t& ARevocationTime, TCertStatus& AStatus, TCrlResult& AResult) const {
  if (!AInfo.Crl) return;
  X509* certificate = ACertificate.Handle();
  // Entries belong to the CRL's issuer until one of them names another.
  const X509_NAME* issuer = X509_CRL_get_issuer(AInfo.Crl.get());
  std::unique_ptr<GENERAL_NAMES, TCrlNamesFree> held;  // keeps the current issuer's name alive
  STACK_OF(X509_REVOKED)* entries = X509_CRL_get_REVOKED(AInfo.Crl.get());
  // The entries must be walked in the order of the list, because a certificate issuer extension
  // also holds for the entries after it. In an indirect CRL with entries 5 (issuer A), 6 and 7
  // (issuer B), entry 6 belongs to A. A lookup by serial number would lose this.
  for (int i = 0; i < sk_X509_REVOKED_num(entries); ++i) {
    X509_REVOKED* entry = sk_X509_REVOKED_value(entries, i);
    if (auto* names = static_cast<GENERAL_NAMES*>(X509_REVOKED_get_ext_d2i(entry, NID_certificate_issuer, nullptr, nullptr))) {
      std::unique_ptr<GENERAL_NAMES, TCrlNamesFree> owned(names);
      for (int n = sk_GENERAL_NAME_num(names) - 1; n >= 0; --n)
        if (const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, n); name->type == GEN_DIRNAME) {
          // issuer points into the names just decoded, so held takes them over; the previous names
          // are released only after issuer has moved on.
          issuer = name->d.directoryName;
          held = std::move(owned);
          break;
        }
    }
    if (ASN1_INTEGER_cmp(X509_REVOKED_get0_serialNumber(entry), X509_get0_serialNumber(certificate)) != 0) continue;
    // This test comes before the result is filled in: an entry with a critical extension that is
    // not understood must not be read as an ordinary revocation, so the status becomes
    // undetermined.
    if (HasUnknownCriticalEntryExtension(entry)) {
      AResult = TCrlResult::crlUnknownCriticalEntryExtension;
      AStatus = TCertStatus::csUndetermined;
      return;
    }
    // Serial numbers are unique per issuer only. In an indirect CRL, serial 5 of another CA is
    // passed over and the search goes on.
    if (AInfo.Idp && AInfo.Idp->indirectCRL && X509_NAME_cmp(issuer, X509_get_issuer_name(certificate)) != 0) continue;
    ARevocationTime = AsTime(X509_REVOKED_get0_revocationDate(entry));
    AResult = TCrlResult::crlSuccess;
    AStatus = StatusOfReason(CrlEntryReason(entry), AStatus);
    return;
  }
}

}  // namespace vl
