// The CRL side of revocation: distribution-point shapes (indirect CRLs with certificate-issuer
// entries, directory and relative names, scopes, deltas) against openssl verify -crl_check_all, and
// the cache folder's names, replacement, sweep and lookup order.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include <openssl/x509v3.h>

#include "TestSupport.h"
#include "pdf/security/TestPki.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Utils.h"
#include "platform/PDF.Crypto.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using R = TRevocationStatus;

// Runs certificate checks and direct cache calls against CRL fixtures, with a handler that copies
// files from a folder in place of downloads. Check builds a new storage manager per call and
// reduces its result to one word, so what carries over between calls is the cache folder on disk.
// One test reads its cases from a list and compares the verdicts with those of the openssl
// program; the others lay out files by hand, set their ages and look at what is left or listed
// afterwards. Cached files are named by the SHA-1 of the address, which the tests compute
// themselves to find them. Two tests stand apart from the cache: the rule for CRL issuer names and
// the loading of trusted root lists.
fs::path FeaturesDir() { return test::TestPkiDir() / "chains" / "crl-features"; }

// Serves http://crl.invalid/NAME from the fixtures' folder.
TCrlNeededEvent ServeFixtures(std::vector<std::string>* ARequests = nullptr) {
  return [ARequests](const UnicodeString& url, const UnicodeString& target, bool& success) {
    const std::string prefix = "http://crl.invalid/", address = StringToUTF8(url);
    // Recorded before the address is checked, so addresses that cannot be served show up as well.
    // The vector is held by pointer and has to outlive the handler; null switches recording off.
    if (ARequests) ARequests->push_back(address);
    std::error_code error;
    // The prefix test comes first, so substr runs only on addresses long enough for it. With the
    // error code copy_file returns false instead of throwing, and a fixture that is not there
    // counts as a failed download. Overwriting is allowed because the target may already exist.
    success = address.rfind(prefix, 0) == 0 &&
              fs::copy_file(FeaturesDir() / address.substr(prefix.size()), StringToUTF8(target),
                            fs::copy_options::overwrite_existing, error);
  };
}

std::string UrlHash(const std::string& AUrl) {
  std::string hex = EncodeBinToHex(crypto::Sha1(AUrl));
  // The cache's file names use lower-case digits and are compared exactly. The parameter is
  // unsigned char because tolower is undefined for negative values.
  std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
  return hex;
}

struct TNamesFree {
  // Releases the stack together with the names in it and their strings.
  void operator()(GENERAL_NAMES* names) const { GENERAL_NAMES_free(names); }
};
using TNames = std::unique_ptr<GENERAL_NAMES, TNamesFree>;

TNames UriNames(const std::string& AUrl) {
  TNames names(sk_GENERAL_NAME_new_null());
  GENERAL_NAME* name = GENERAL_NAME_new();
  ASN1_IA5STRING* text = ASN1_IA5STRING_new();
  ASN1_STRING_set(text, AUrl.data(), static_cast<int>(AUrl.size()));
  // Ownership moves inward step by step: the name takes the text, the stack takes the name, and
  // the returned pointer frees everything.
  GENERAL_NAME_set0_value(name, GEN_URI, text);
  sk_GENERAL_NAME_push(names.get(), name);
  return names;
}

std::string NameEntry(const X509_NAME* AName) {
  // Used for failure messages only; a name longer than the buffer is cut off, with the end mark
  // kept.
  char text[256] = {};
  X509_NAME_oneline(AName, text, sizeof text);
  return text;
}

void Age(const fs::path& AFile, int ADays) {
  const time_t when = std::time(nullptr) - ADays * 86400;
  // Access and modification time are both set. With AT_SYMLINK_NOFOLLOW a link would get the new
  // time itself and its target would keep the old one.
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, AFile.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << AFile;
}

class CrlFeatures : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests need not check for
    // the fixtures again.
    ASSERT_FALSE(test::TestPkiDir().empty()) << "the test PKI could not be made";
    Cache = test::ScratchDir("crl-features-cache");
  }
  // The leaf's verdict in the shell model: good, revoked or open.
  static std::string Check(const std::string& ALeaf, const fs::path& ACache, bool AWithLookup,
                           TCertificateChainValidationInfo& AInfo) {
    const fs::path dir = FeaturesDir();
    TCertificateStorageManager manager;
    manager.UseDefaultPathValidationSettings();
    // With OCSP off, a revocation status can come only from CRLs, which is what these tests
    // measure.
    manager.SetUseOcsp(false);
    manager.GetCrlCache().SetCrlCachePath(UTF8ToString(ACache.string()));
    if (AWithLookup) manager.GetCrlCache().AddCrlLookupPath(UTF8ToString((dir / "lookup").string()));
    manager.GetTrustedRoots().AddCertificate(*test::TestPkiPemCertificates(dir / "root.pem").at(0));
    for (const auto& certificate : test::TestPkiPemCertificates(dir / "untrusted.pem"))
      manager.AddCertToStorage(*certificate, manager.GetTemporaryStorage());
    TPkiHandler hub;
    hub.SetOnCrlNeeded(ServeFixtures());
    manager.SetPkiHandler(hub);
    const auto leaf = test::TestPkiPemCertificates(dir / (ALeaf + ".pem")).at(0);
    manager.AddCertToStorage(*leaf, manager.GetTemporaryStorage());
    const bool good = manager.ValidateCertificatePathAndStatusCheck(*leaf, TCertValidityModel::cvmShellModel, AInfo, 0);
    // The overall result and the revocation status have to agree. A status of good on a path that
    // failed, or an undetermined one on a path that passed, gives "inconsistent", a word the
    // openssl side never yields, so such a case shows up as a disagreement.
    return good && AInfo.RevocationStatus == R::rsCertGood                     ? "good"
           : AInfo.RevocationStatus == R::rsCertRevoked                        ? "revoked"
           : AInfo.RevocationStatus == R::rsRevocationUndetermined && !good ? "open"
                                                                             : "inconsistent";
  }

  fs::path Cache;
};

TEST_F(CrlFeatures, DistributionPointShapesAgreeWithOpenssl) {
  const fs::path dir = FeaturesDir();
  std::istringstream cases(test::TestPkiFileBytes(dir / "cases.txt"));
  int agree = 0, total = 0;
  for (std::string line; std::getline(cases, line);) {
    std::vector<std::string> fields;
    // Split by hand because a field may be empty: "a", "good", nothing, "x" must give four fields,
    // where reading by whitespace would give three. At the last field tab is npos, and substr then
    // takes everything up to the end of the line.
    for (size_t start = 0;; ) {
      const size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    ASSERT_EQ(fields.size(), 4u) << line;
    const std::string& label = fields[0];
    const std::string& expected = fields[1];
    TCertificateChainValidationInfo info;
    // A lookup folder's CRLs of the same issuer would stand in for every download.
    const std::string ours = Check(label, Cache / label, fields[3].find("lookup/") != std::string::npos, info);
    EXPECT_EQ(ours, expected) << label;
    // The list is checked for entries first, since back on an empty vector is undefined.
    if (label == "critical-entry" && !info.FCertificateValidationInfoList.empty())
      EXPECT_EQ(info.FCertificateValidationInfoList.back().FRevocationInfo.FCRLRevocationInfo.CrlResult,
                TCrlResult::crlUnknownCriticalEntryExtension);
    if (label.rfind("indirect", 0) == 0 && !info.FCertificateValidationInfoList.empty())
      EXPECT_EQ(info.FCertificateValidationInfoList.back().FRevocationInfo.FCRLRevocationInfo.crl_issuer,
                test::TestPkiPemCertificates(dir / "untrusted.pem").at(1)->GetSubjectDER())
          << label << ": the CRL authority issued the CRL";
    // These cases are held to the expected word from the list alone and count neither as agreeing
    // nor in the total.
    if (fields[2] == "departs") continue;
    std::vector<std::string> args{"openssl", "verify", "-crl_check_all"};
    std::istringstream options(fields[2] + " -CAfile root.pem -untrusted untrusted.pem -CRLfile root-crl.pem");
    // The three file names are turned into full paths; all other options from the list pass
    // through unchanged. An option there that names a further file would need the same treatment.
    for (std::string option; options >> option;) args.push_back(option == "root.pem" || option == "untrusted.pem" ||
                                                                        option == "root-crl.pem"
                                                                    ? (dir / option).string()
                                                                    : option);
    std::istringstream crls(fields[3]);
    for (std::string crl; crls >> crl;) {
      // Each CRL gets an option of its own, in addition to the root's CRL given above.
      args.push_back("-CRLfile");
      args.push_back((dir / crl).string());
    }
    args.push_back((dir / (label + ".pem")).string());
    const std::string theirs = test::RunProgram(args, true).Output;
    // Error 23 is openssl's number for a revoked certificate, and the space behind it keeps longer
    // numbers from matching. Any other failure, such as a CRL that was not found or not accepted,
    // counts as open.
    const std::string verdict = theirs.find(": OK") != std::string::npos       ? "good"
                                : theirs.find("error 23 ") != std::string::npos ? "revoked"
                                                                               : "open";
    ++total;
    if (verdict == ours)
      ++agree;
    else
      ADD_FAILURE() << label << ": ours " << ours << ", openssl " << theirs;
  }
  std::printf("crl shapes: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, total);
}

TEST_F(CrlFeatures, FetchesAreStoredUnderTheAddressHashAndReplaceOutdatedCrls) {
  const fs::path dir = FeaturesDir() / "cache";
  TCrlCache cache;
  cache.SetCrlCachePath(UTF8ToString(Cache.string()));
  std::vector<std::string> requests;
  cache.SetOnCrlNeeded(ServeFixtures(&requests));
  const std::string url = "http://crl.invalid/cache/fresh.crl", hash = UrlHash(url);
  // Both files belong to the same address. The fetched CRL gets "_(1)", the first free name, which
  // shows that it is stored while the outdated file still holds the plain name; only then does
  // that one go. "_(2)" is neither overwritten nor deleted.
  fs::copy_file(dir / "old.crl", Cache / (hash + ".crl"));        // outdated, same scope
  fs::copy_file(dir / "later.crl", Cache / (hash + "_(2).crl"));  // current
  TCrlInfo info;
  TNames names = UriNames(url);
  // The cache gets a pointer into the stack, so names has to live until the call returns.
  ASSERT_TRUE(cache.FetchCrlFromDistributionPoint(sk_GENERAL_NAME_value(names.get(), 0), info));
  EXPECT_EQ(StringToUTF8(info.CrlFile), (Cache / (hash + "_(1).crl")).string());
  EXPECT_EQ(test::TestPkiFileBytes(Cache / (hash + "_(1).crl")), test::TestPkiFileBytes(dir / "fresh.crl"));
  EXPECT_FALSE(fs::exists(Cache / (hash + ".crl"))) << "the outdated CRL of the point is replaced";
  EXPECT_TRUE(fs::exists(Cache / (hash + "_(2).crl"))) << "a current one is kept";

  // Whatever the reason for the refusal, no file may stay under the address's hash, or a later
  // lookup would find it.
  for (const std::string refused : {"http://crl.invalid/cache/future.crl", "http://crl.invalid/cache/old.crl",
                                    "http://crl.invalid/cache/missing.crl"}) {
    TNames other = UriNames(refused);
    EXPECT_FALSE(cache.FetchCrlFromDistributionPoint(sk_GENERAL_NAME_value(other.get(), 0), info)) << refused;
    EXPECT_FALSE(fs::exists(Cache / (UrlHash(refused) + ".crl"))) << refused;
  }
  TNames directory = UriNames("ldap://crl.invalid/cn=CRL");
  // The handler records even addresses it cannot serve, so an empty list proves that the cache
  // turned the LDAP address away before asking.
  requests.clear();
  EXPECT_FALSE(cache.FetchCrlFromDistributionPoint(sk_GENERAL_NAME_value(directory.get(), 0), info));
  EXPECT_TRUE(requests.empty()) << "only http and https addresses are asked for";
  for (const auto& entry : fs::directory_iterator(Cache))
    EXPECT_EQ(entry.path().extension(), ".crl") << "no temporary file stays behind: " << entry.path();
}

TEST_F(CrlFeatures, AnOutdatedCachedCrlIsRefreshedFromItsPoint) {
  // delta-ignored names the delta first, then its base; the cache holds an outdated CRL for the base.
  const std::string hash = UrlHash("http://crl.invalid/base.crl");
  fs::copy_file(FeaturesDir() / "cache" / "old.crl", Cache / (hash + ".crl"));
  TCertificateChainValidationInfo info;
  EXPECT_EQ(Check("delta-ignored", Cache, false, info), "good");
  EXPECT_FALSE(fs::exists(Cache / (hash + ".crl")));
  // The new CRL again lies beside the plain name, which was still taken when it was stored.
  EXPECT_EQ(test::TestPkiFileBytes(Cache / (hash + "_(1).crl")), test::TestPkiFileBytes(FeaturesDir() / "base.crl"));
  const TCrlRevocationInfo& record = info.FCertificateValidationInfoList.back().FRevocationInfo.FCRLRevocationInfo;
  // The record names the web address and not the cached file, because the CRL was downloaded
  // during this very check.
  EXPECT_EQ(StringToUTF8(record.CRL_Source), "http://crl.invalid/base.crl");
  EXPECT_EQ(record.CrlSourceType, TCrlSourceType::crlsourceInternet);
}

TEST_F(CrlFeatures, AGoodAnswerOutlivesExpiryOnlyForQualifiedCertificates) {
  // Whole days from now count here, so these fixtures are made in the run.
  const fs::path dir = test::ScratchDir("crl-qualified");
  ASSERT_EQ(test::RunProgram({"/usr/bin/python3", test::SourceDir() + "/tests/pdf/security/pki/make-test-chains.py",
                              "--qualified", dir.string()},
                             true)
                .ExitCode,
            0);
  auto pem = [&](const std::string& name) { return test::TestPkiPemCertificates(dir / (name + ".pem")).at(0); };
  TCertificateStorageManager manager;
  manager.UseDefaultPathValidationSettings();
  manager.SetUseOcsp(false);
  manager.GetCrlCache().SetCrlCachePath(UTF8ToString((Cache / "qualified").string()));
  // Loaded from a root list and not added one by one, since the list also carries the class of
  // each root, which the qualified status below depends on.
  ASSERT_TRUE(manager.GetTrustedRoots().LoadFromBuffer(test::TestPkiFileBytes(dir / "roots.der")));
  manager.AddCertToStorage(*pem("inter"), manager.GetTemporaryStorage());
  TPkiHandler hub;
  hub.SetOnCrlNeeded([&](const UnicodeString& url, const UnicodeString& target, bool& success) {
    const std::string address = StringToUTF8(url);
    std::error_code error;
    // Only the part after the last slash picks the file, so the host and folders of the address do
    // not matter here.
    success = fs::copy_file(dir / address.substr(address.rfind('/') + 1), StringToUTF8(target),
                            fs::copy_options::overwrite_existing, error);
  });
  manager.SetPkiHandler(hub);
  using Q = TQualifiedCertificateStatus;
  // The pairs sit on both sides of a limit: one day separates 1825 from 1826 in the revocation
  // status and 1831 from 1832 in the class. The unqualified leaf with 1825 shows that the longer
  // use of a good answer depends on the class and not on the day alone.
  struct {
    const char* leaf;
    Q qualified;
    std::optional<R> status;  // in the chain model, within the validity of the whole chain
  } cases[] = {{"expired-1825", Q::qcQualified, R::rsCertGood},
               {"expired-1826", Q::qcQualified, R::rsRevocationUndetermined},
               {"expired-1825-unqualified", Q::qcNonQualified, R::rsRevocationUndetermined},
               {"valid-1831", Q::qcQualified, std::nullopt},
               {"valid-1832", Q::qcNonQualified, std::nullopt}};
  // At 1900 days back the check time lies before the expiry of leaves that ran out 1825 or 1826
  // days ago, so the path itself is valid and the revocation status alone tells the cases apart.
  const time_t within = std::time(nullptr) - 1900 * 86400;
  for (const auto& c : cases) {
    const auto leaf = pem(c.leaf);
    manager.AddCertToStorage(*leaf, manager.GetTemporaryStorage());
    EXPECT_EQ(manager.QualifiedCertificate(*leaf), c.qualified) << c.leaf;
    // Leaves without an expected status are tested for their class only.
    if (!c.status) continue;
    TCertificateChainValidationInfo info;
    manager.ValidateCertificatePathAndStatusCheck(*leaf, TCertValidityModel::cvmChainModel, info, within);
    EXPECT_EQ(info.RevocationStatus, *c.status) << c.leaf;
  }
  EXPECT_EQ(manager.QualifiedCertificate(*pem("root")), Q::qcQualified) << "the trusted roots' own class";
}

TEST(CrlIssuerSigG, AnotherNameOfTheSameTrustCentreMayIssueTheCrl) {
  auto dn = [](const std::vector<std::pair<const char*, const char*>>& AParts) {
    std::shared_ptr<X509_NAME> name(X509_NAME_new(), X509_NAME_free);
    for (const auto& [field, value] : AParts)
      X509_NAME_add_entry_by_txt(name.get(), field, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(value), -1, -1, 0);
    return name;
  };
  const auto s_trust = dn({{"C", "DE"}, {"O", "Sparkasse"}, {"CN", "S-TRUST Qualified CA 1"}});
  const auto d_trust = dn({{"C", "DE"}, {"O", "D-Trust GmbH"}, {"CN", "D-TRUST CA 2-1"}});
  // Equal names pass at once. Otherwise the country must be DE and the common name must carry the
  // centre's mark in exact case: the AT row and the lower-case row fail. For the second centre the
  // organization has to fit too, so "Other GmbH" is refused, while the first accepts "Other". Two
  // names without a known mark do not match, even in the same country.
  struct {
    std::shared_ptr<X509_NAME> crl_issuer, certificate_issuer;
    bool accepted;
  } cases[] = {
      {s_trust, s_trust, true},
      {dn({{"C", "DE"}, {"O", "Other"}, {"CN", "S-TRUST CRL Signer"}}), s_trust, true},
      {dn({{"C", "AT"}, {"O", "Other"}, {"CN", "S-TRUST CRL Signer"}}), s_trust, false},
      {dn({{"C", "DE"}, {"O", "Other"}, {"CN", "s-trust CRL Signer"}}), s_trust, false},
      {dn({{"C", "DE"}, {"O", "D-Trust GmbH"}, {"CN", "D-TRUST CRL 2"}}), d_trust, true},
      {dn({{"C", "DE"}, {"O", "Other GmbH"}, {"CN", "D-TRUST CRL 2"}}), d_trust, false},
      {dn({{"C", "DE"}, {"O", "Vellicor Test"}, {"CN", "CRL Signer"}}), dn({{"C", "DE"}, {"CN", "Some CA"}}), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckCrlIssuerSigG(c.crl_issuer.get(), c.certificate_issuer.get()), c.accepted)
        << NameEntry(c.crl_issuer.get());
}

TEST(TrustedRootStorage, TheRootListStopsAtTheFirstBadEntryAndKeepsTheClasses) {
  ASSERT_FALSE(test::TestPkiDir().empty());
  const auto root = test::TestPkiPemCertificates(FeaturesDir() / "root.pem").at(0);
  const auto other = test::TestPkiPemCertificates(FeaturesDir() / "untrusted.pem").at(0);
  auto entry = [](const std::string& kind, const TX509Certificate& certificate) {
    // One list entry: a sequence of an enumerated kind and the certificate's DER.
    return DerElement(0x30, DerElement(0x0A, kind) + certificate.GetDER());
  };
  using Q = TQualifiedCertificateStatus;
  TTrustedRootStorage roots;
  // The kind of the second entry is two bytes long, which makes it the bad one. Loading reports
  // failure, but the root read before it stays in the storage.
  EXPECT_FALSE(roots.LoadFromBuffer(DerElement(0x30, entry("\x03", *root) + entry("\x02\x02", *other))));
  EXPECT_EQ(roots.GetCount(), 1);
  EXPECT_TRUE(roots.LoadFromBuffer(DerElement(0x30, entry("\x02", *root))));
  EXPECT_EQ(roots.QualifiedCertificate(*root), Q::qcQualifiedAccredited) << "accredited wins over qualified";
  // Refused in turn are a wrong outer tag, a stray byte behind the list and an entry that ends
  // after its kind, without a certificate.
  for (const std::string& bad : {DerElement(0x31, entry("\x01", *other)), DerElement(0x30, entry("\x01", *other)) + "x",
                                DerElement(0x30, DerElement(0x30, DerElement(0x0A, "\x01")))})
    EXPECT_FALSE(roots.LoadFromBuffer(bad));
  roots.AddCertificate(*other);
  roots.AddCertificate(*other);
  EXPECT_EQ(roots.QualifiedCertificate(*other), Q::qcNonQualified);
  // Index 5 is out of range and changes nothing. Two loads listed the root twice, while adding the
  // other certificate twice listed it once, so removing index 0 takes the count from 3 to 2. The
  // root's remaining entry no longer has a class.
  roots.Remove(5);
  roots.Remove(0);
  EXPECT_EQ(roots.QualifiedCertificate(*root), Q::qcNonQualified) << "removed from every class";
  EXPECT_EQ(roots.GetCount(), 2) << "the root listed twice keeps one entry";
}

TEST_F(CrlFeatures, TheSweepDeletesOnlyOldCachedFilesOfTheHashForm) {
  const fs::path dir = FeaturesDir() / "cache";
  const std::string no_next = test::TestPkiFileBytes(dir / "no-next.crl");
  // Ages are in days since the last change of the file. The limit lies between 29 and 31 days for
  // a CRL without nextUpdate and for content that is no CRL. Where nextUpdate exists it decides
  // instead: the file of 31 days is kept because its CRL ran out only 10 days ago. Names other
  // than hash, optional number and ".crl" are left alone at any age.
  struct {
    std::string file, bytes;
    int age;
    bool kept;
  } cases[] = {{UrlHash("a") + ".crl", no_next, 31, false},
               {UrlHash("b") + "_(1).crl", no_next, 31, false},
               {UrlHash("c") + ".crl", no_next, 29, true},
               {UrlHash("d") + ".crl", test::TestPkiFileBytes(dir / "old.crl"), 31, true},  // nextUpdate 10 days ago
               {UrlHash("e") + ".crl", "not a CRL", 31, false},
               {"other.crl", no_next, 31, true},
               {UrlHash("f") + ".crl.bak", no_next, 31, true}};
  for (const auto& c : cases) {
    WriteFileBytes(UTF8ToString((Cache / c.file).string()), c.bytes);
    // Has to follow the write, which sets the file's time to now.
    Age(Cache / c.file, c.age);
  }
  const fs::path outside = test::ScratchDir("crl-features-outside") / "kept.crl";
  WriteFileBytes(UTF8ToString(outside.string()), no_next);
  Age(outside, 31);
  // The link's name has the hash form and its target is old enough to be deleted, so a sweep that
  // followed links would remove the file outside the cache.
  fs::create_symlink(outside, Cache / (UrlHash("g") + ".crl"));
  TCrlCache cache;
  cache.SetCrlCachePath(UTF8ToString(Cache.string()));
  cache.RemoveOldCrls();
  for (const auto& c : cases) EXPECT_EQ(fs::exists(Cache / c.file), c.kept) << c.file;
  // is_symlink looks at the link itself, whereas exists would answer for the target.
  EXPECT_TRUE(fs::is_symlink(Cache / (UrlHash("g") + ".crl")));
  EXPECT_TRUE(fs::exists(outside)) << "links are never followed";
}

TEST_F(CrlFeatures, LocalLookupListsEachCrlOnceLatestNextUpdateFirst) {
  const fs::path dir = FeaturesDir() / "cache";
  const fs::path lookup = test::ScratchDir("crl-features-lookup");
  fs::create_directories(lookup / "deeper");
  fs::copy_file(dir / "fresh.crl", lookup / "fresh.crl");
  fs::copy_file(dir / "later.crl", lookup / "deeper" / "later.crl");
  fs::copy_file(dir / "old.crl", lookup / "deeper" / "old.CRL");  // the extension is compared exactly
  // The link closes a circle in the folder tree; a search that followed it would visit the same
  // folders over and over.
  fs::create_directory_symlink(lookup, lookup / "deeper" / "loop");
  const std::string url = "http://crl.invalid/cache/fresh.crl";
  // The same CRL now lies in the cache and in the lookup folder. The expected list names only the
  // cached file, so the copy in the lookup folder is the one dropped.
  fs::copy_file(dir / "fresh.crl", Cache / (UrlHash(url) + ".crl"));
  TCrlCache cache;
  cache.SetCrlCachePath(UTF8ToString(Cache.string()));
  cache.AddCrlLookupPath(UTF8ToString(lookup.string()));
  // This CRL comes from memory and has no file; the text "signature" serves as its source name.
  ASSERT_TRUE(cache.Add_DER_encoded_Crl(test::TestPkiFileBytes(dir / "old.crl"), TCrlSourceType::crlsourcePkcs7Embedded,
                                        u"signature"));
  const auto inter = test::TestPkiPemCertificates(FeaturesDir() / "untrusted.pem").at(0);
  const TNames names = UriNames(url);
  auto sources = [&](TCertValidityModel model) {
    std::vector<std::string> found;
    for (const TCrlInfo& info : cache.GetLocalCrlInfos(names.get(), X509_get_subject_name(inter->Handle()), model))
      found.push_back(fs::path(StringToUTF8(info.CrlSource)).filename().string());
    return found;
  };
  const std::vector<std::string> local{"later.crl", UrlHash(url) + ".crl"};
  EXPECT_EQ(sources(TCertValidityModel::cvmShellModel), local);
  std::vector<std::string> embedded = local;
  // The handed-in CRL comes last because its nextUpdate is the earliest of the three.
  embedded.push_back("signature");
  EXPECT_EQ(sources(TCertValidityModel::cvmSignatureEmbedded), embedded) << "handed-in CRLs serve embedded checks";

  // A file changed on disk is read again, a removed one is gone.
  const RawByteString replacement = test::TestPkiFileBytes(dir / "old.crl");
  fs::copy_file(dir / "old.crl", lookup / "deeper" / "later.crl", fs::copy_options::overwrite_existing);
  // Moves the file's time to a day ago, so it surely differs from the one seen at the first
  // listing, even if both copies were made within the same instant.
  Age(lookup / "deeper" / "later.crl", 1);
  bool reread = false;
  for (const TCrlInfo& info : cache.GetLocalCrlInfos(names.get(), X509_get_subject_name(inter->Handle()),
                                                     TCertValidityModel::cvmShellModel)) {
    unsigned char* der = nullptr;
    const int length = i2d_X509_CRL(info.Crl.get(), &der);
    // The listed CRL is encoded again and compared with the new file's bytes, since the name alone
    // would also fit a stale entry. A negative length from a failed encoding is raised to 0 so
    // that it cannot turn into a huge size.
    reread = reread || (fs::path(StringToUTF8(info.CrlSource)).filename() == "later.crl" &&
                        RawByteString(reinterpret_cast<char*>(der), static_cast<size_t>(std::max(length, 0))) == replacement);
    OPENSSL_free(der);
  }
  EXPECT_TRUE(reread);
  fs::remove(lookup / "deeper" / "later.crl");
  EXPECT_EQ(sources(TCertValidityModel::cvmShellModel), std::vector<std::string>{UrlHash(url) + ".crl"});
}

}  // namespace
}  // namespace vl
