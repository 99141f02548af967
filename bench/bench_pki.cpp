// The certificate service against `openssl verify`: alice of the test PKI checked against her
// issuer's CRL of 100,000 entries, read afresh each time ("ratio_openssl", our time over openssl's with
// its process start; the bar is 2; we also check the intermediate against the root's empty CRL), and
// the chains of 200 leaves built from storages of 1,000 and of 10,000 certificates
// ("ratio_10000_to_1000", the bar is 12).
#include <benchmark/benchmark.h>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "pdf/security/TestPki.h"
#include "pdf/security/pki/CertificateStorages.h"

namespace {

namespace fs = std::filesystem;
using namespace vl;

constexpr int kRevokedEntries = 100000;
constexpr int kChainsBuilt = 200;

// openssl ca's database with the entries revoked a day ago.
void WriteRevokedIndex(const fs::path& AFile, int AEntries) {
  std::ofstream index(AFile);
  char line[128];
  for (int i = 0; i < AEntries; ++i) {
    // The fields are separated by tabs: status, expiry, revocation time with its reason, serial,
    // file name and subject. Serials start at 100000 hex and the last of 100,000 is 11869F, so
    // they keep six digits, an even count as openssl wants. The longest line then has 74
    // characters, well within the buffer.
    std::snprintf(line, sizeof line, "R\t351231235959Z\t250101000000Z,superseded\t%06X\tunknown\t/CN=revoked %d\n",
                  0x100000 + i, i);
    index << line;
  }
}

// A CRL of the CA with that many entries, by `openssl ca -gencrl`; empty when openssl fails.
fs::path GenerateCrl(const fs::path& ADir, const std::string& ACa, int AEntries) {
  // Each CA has a work directory of its own, so the databases and CRL numbers of the two CAs do
  // not mix.
  const fs::path work = ADir / ("ca-" + ACa);
  fs::create_directories(work);
  WriteRevokedIndex(work / "index.txt", AEntries);
  // This stream and the next are temporaries, closed at the end of their statements, so the files
  // are complete before openssl starts.
  std::ofstream(work / "crlnumber") << "01\n";
  std::ofstream(work / "ca.cnf") << "[ca]\ndefault_ca = bench\n[bench]\ndatabase = " << (work / "index.txt").string()
                                 << "\ncrlnumber = " << (work / "crlnumber").string()
                                 << "\ndefault_md = sha256\ndefault_crl_days = 30\n";
  const fs::path pki = test::TestPkiDir();
  // The CRLs of both CAs go into one lookup directory, the one CheckAliceAgainstCrls gives to the
  // manager.
  const fs::path crl = ADir / "lookup" / (ACa + ".crl");
  fs::create_directories(crl.parent_path());
  const auto made = test::RunProgram({"openssl", "ca", "-gencrl", "-batch", "-config", (work / "ca.cnf").string(),
                                      "-keyfile", (pki / (ACa + ".key")).string(), "-cert",
                                      (pki / (ACa + ".pem")).string(), "-out", crl.string()},
                                     true);
  return made.ExitCode == 0 ? crl : fs::path();
}

struct TCrlBenchInput {
  fs::path Dir, BigCrl;
};

const TCrlBenchInput& CrlInput() {
  // The CRLs are made once, outside any timed loop, and their cost is printed on its own.
  static const TCrlBenchInput input = [] {
    TCrlBenchInput in;
    in.Dir = test::ScratchDir("bench-pki-crl");
    // Without a test PKI, BigCrl stays empty, and the benchmark takes that as the sign to skip.
    if (test::TestPkiDir().empty()) return in;
    const double seconds = bench::SecondsOf([&] { in.BigCrl = GenerateCrl(in.Dir, "inter", kRevokedEntries); });
    std::printf("openssl ca -gencrl of %d entries: %.2f s\n", kRevokedEntries, seconds);
    // A failure for the root clears BigCrl as well, so one test for an empty path covers both
    // CRLs.
    if (GenerateCrl(in.Dir, "root", 0).empty()) in.BigCrl.clear();
    return in;
  }();
  return input;
}

// A fresh manager each time, so that the CRL is read and checked as openssl reads it.
bool CheckAliceAgainstCrls(const TCrlBenchInput& AInput) {
  TCertificateStorageManager manager;
  manager.UseDefaultPathValidationSettings();
  // With OCSP off, the revocation status has to come from the CRLs, which are what is measured.
  manager.SetUseOcsp(false);
  manager.GetCrlCache().SetCrlCachePath(UTF8ToString((AInput.Dir / "cache").string()));
  manager.GetCrlCache().AddCrlLookupPath(UTF8ToString((AInput.Dir / "lookup").string()));
  const fs::path pki = test::TestPkiDir();
  // Just the root is trusted. The intermediate goes into the temporary storage, so the path from
  // alice to the root has to be found through it.
  manager.GetTrustedRoots().AddCertificate(*test::TestPkiPemCertificates(pki / "root.pem").at(0));
  manager.AddCertToStorage(*test::TestPkiPemCertificates(pki / "inter.pem").at(0), manager.GetTemporaryStorage());
  const auto alice = test::TestPkiPemCertificates(pki / "alice.pem").at(0);
  TCertificateChainValidationInfo info;
  manager.AddCertToStorage(*alice, manager.GetTemporaryStorage());
  // A valid path is not enough: the status must be good as well, so a run that could not settle
  // the revocation does not pass as a quick success.
  return manager.ValidateCertificatePathAndStatusCheck(*alice, TCertValidityModel::cvmShellModel, info, 0) &&
         info.RevocationStatus == TRevocationStatus::rsCertGood;
}

void BM_CrlCheckAgainstOpensslVerify(benchmark::State& state) {
  const TCrlBenchInput& in = CrlInput();
  if (in.BigCrl.empty()) return state.SkipWithError("the test PKI or its CRLs could not be made");
  const fs::path pki = test::TestPkiDir();
  // With -crl_check openssl looks up the CRL for the leaf alone, so the big one is the only one it
  // needs. The root is its trust anchor, and the intermediate is passed as an untrusted helper.
  const std::vector<std::string> peer = {"openssl", "verify", "-crl_check", "-CRLfile", in.BigCrl.string(),
                                         "-CAfile", (pki / "root.pem").string(), "-untrusted",
                                         (pki / "inter.pem").string(), (pki / "alice.pem").string()};
  // The best time of the iterations is kept for each side. The huge start value gives way to the
  // first measurement.
  double ours = 1e30, theirs = 1e30;
  bool good = true, peerGood = true;
  for (auto _ : state) {
    // The check stands left of && so that it runs in every iteration. The other way round, one
    // failure would short-circuit the later checks and the time of doing nothing would become the
    // minimum.
    ours = std::min(ours, bench::SecondsOf([&] { good = CheckAliceAgainstCrls(in) && good; }));
    theirs = std::min(theirs, bench::SecondsOf([&] {
                        peerGood = test::RunProgram(peer).Output.find(": OK") != std::string::npos && peerGood;
                      }));
  }
  // The peer's verdict is tested first, so a setup that openssl itself rejects is not reported as
  // our failure.
  if (!peerGood) return state.SkipWithError("openssl verify does not find alice good");
  if (!good) return state.SkipWithError("the certificate service does not find alice good");
  state.counters["vellicor_s"] = ours;
  state.counters["openssl_s"] = theirs;
  state.counters["ratio_openssl"] = ours / theirs;
  std::printf("crl of %d entries: %.3f s against openssl verify %.3f s, %.2fx (bar 2)\n", kRevokedEntries, ours,
              theirs, ours / theirs);
  // The counters are set and the figures printed before this, so they are there even when the bar
  // is missed: 0.5 s against 0.2 s is 2.5x and fails.
  if (ours > 2 * theirs) state.SkipWithError("above twice openssl's time");
}

// A root, ten CAs under it and leaves spread over the CAs, all under one EC key.
class TChainStorage {
 public:
  // The object owns this key and frees it in the destructor. Sharing it spares generating a key
  // pair for each of thousands of certificates.
  explicit TChainStorage(int ACount) : FKey(EVP_EC_gen("P-256")) {
    FRoot = Issue("Bench Root", nullptr, 1, true);
    // Serials do not collide: the root has 1, the CAs 2 to 11, and the leaves start at 111.
    for (int i = 0; i < 10; ++i) FCas.push_back(Issue("Bench CA " + std::to_string(i), FRoot.get(), 2 + i, true));
    FManager.AddCertToStorage(*FRoot, FManager.GetTemporaryStorage());
    for (const auto& ca : FCas) FManager.AddCertToStorage(*ca, FManager.GetTemporaryStorage());
    // The root and the ten CAs count towards ACount, so leaves start at 11: for 1,000 that is 11
    // to 999, 989 leaves and 11 CA certificates.
    for (int i = static_cast<int>(FCas.size()) + 1; i < ACount; ++i) {
      // The remainder picks the issuer: leaf 23 is issued by CA 3.
      auto leaf = Issue("Bench Leaf " + std::to_string(i), FCas[i % FCas.size()].get(), 100 + i, false);
      FManager.AddCertToStorage(*leaf, FManager.GetTemporaryStorage());
      if (FLeaves.size() < kChainsBuilt && i % 5 == 0) FLeaves.push_back(leaf);
    }
  }
  ~TChainStorage() { EVP_PKEY_free(FKey); }

  // The chains of the chosen leaves; false when one is not leaf, CA and root.
  bool BuildChains() const {
    bool complete = true;
    for (const auto& leaf : FLeaves) {
      // A new storage for each leaf keeps the count to this chain. After an incomplete chain the
      // loop still goes on, so the timed work stays the same.
      TMemoryCertStorage chain;
      FManager.BuildCertificateChain(*leaf, chain);
      complete = complete && chain.GetCount() == 3;
    }
    return complete;
  }

 private:
  std::shared_ptr<TX509Certificate> Issue(const std::string& ASubject, const TX509Certificate* AIssuer, long ASerial,
                                          bool ACa) {
    // A null issuer is passed for the root alone, and a leaf gets no CA constraint.
    return test::IssueTestCertificate(FKey, {{NID_organizationName, MBSTRING_ASC, "Vellicor Bench"},
                                             {NID_commonName, MBSTRING_ASC, ASubject}},
                                      AIssuer, ASerial, ACa ? "critical,CA:TRUE" : nullptr);
  }

  EVP_PKEY* FKey;
  std::shared_ptr<TX509Certificate> FRoot;
  std::vector<std::shared_ptr<TX509Certificate>> FCas, FLeaves;
  TCertificateStorageManager FManager;
};

void BM_ChainsFromLargeStorages(benchmark::State& state) {
  // Issuing some 11,000 certificates happens here, before the loop, and is not part of either
  // time.
  const TChainStorage small(1000), large(10000);
  double smallSeconds = 1e30, largeSeconds = 1e30;
  bool complete = true;
  for (auto _ : state) {
    // CPU time is used, so waiting for other processes does not distort the ratio of two short
    // measurements.
    smallSeconds = std::min(smallSeconds, bench::CpuSecondsOf([&] { complete = small.BuildChains() && complete; }));
    largeSeconds = std::min(largeSeconds, bench::CpuSecondsOf([&] { complete = large.BuildChains() && complete; }));
  }
  if (!complete) return state.SkipWithError("a chain was not built to its root");
  const double ratio = largeSeconds / smallSeconds;
  state.counters["chains_1000_s"] = smallSeconds;
  state.counters["chains_10000_s"] = largeSeconds;
  state.counters["ratio_10000_to_1000"] = ratio;
  std::printf("%d chains: %.4f s from 1,000 certificates, %.4f s from 10,000, %.1fx (bar 12)\n", kChainsBuilt,
              smallSeconds, largeSeconds, ratio);
  // The large storage holds ten times the certificates. Going through all of them for each chain
  // would give a ratio near 10, and finding issuers by an index one near 1, so the bar of 12
  // rejects growth steeper than linear.
  if (ratio > 12) state.SkipWithError("chain building grows faster than the bar");
}

BENCHMARK(BM_CrlCheckAgainstOpensslVerify)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainsFromLargeStorages)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
