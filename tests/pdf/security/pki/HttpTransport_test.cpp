// The HTTP transport against a loopback server the test starts (serve-pki.py): its bounds, and the
// revocation checks of a chain with the transport bound to the request hub, against openssl verify
// -crl_check_all and openssl ocsp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "TestSupport.h"
#include "pdf/security/PkiIntf.h"
#include "pdf/security/TestPki.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "pdf/security/pki/HttpTransport.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Utils.h"
#include "platform/PDF.Crypto.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using R = TRevocationStatus;

class LoopbackServer {
 public:
  // Serves the folder until the given number of requests.
  LoopbackServer(const fs::path& AFolder, int AMaxRequests) {
    const std::string script = test::SourceDir() + "/tests/pdf/security/pki/serve-pki.py";
    const std::string command =
        "/usr/bin/python3 '" + script + "' '" + AFolder.string() + "' " + std::to_string(AMaxRequests);
    FPipe = popen(command.c_str(), "r");
    char line[32] = {};
    if (FPipe && std::fgets(line, sizeof line, FPipe)) FPort = std::atoi(line);
  }
  ~LoopbackServer() {
    if (!FPipe) return;
    TMemoryStream ignored;
    if (FPort) THttpTransport::Get(Url("quit"), ignored, 16);
    pclose(FPipe);
  }
  int Port() const { return FPort; }
  UnicodeString Url(const std::string& APath) const {
    return UTF8ToString("http://127.0.0.1:" + std::to_string(FPort) + "/" + APath);
  }

 private:
  FILE* FPipe = nullptr;
  int FPort = 0;
};

class HttpTransport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(test::TestPkiDir().empty()) << "the test PKI could not be made";
    Dir = test::TestPkiDir() / "chains" / "revocation";
    Server = std::make_unique<LoopbackServer>(Dir, 200);
    ASSERT_GT(Server->Port(), 0) << "the loopback server did not start";
  }

  fs::path Dir;
  std::unique_ptr<LoopbackServer> Server;
};

TEST_F(HttpTransport, FetchesOnlyWebAddressesWithinItsBounds) {
  const std::string crl = test::TestPkiFileBytes(Dir / "inter.crl");
  struct {
    UnicodeString url;
    bool fetched;
  } cases[] = {
      {Server->Url("inter.crl"), true},
      {Server->Url("redirect/inter.crl"), true},
      {UTF8ToString("HTTP://127.0.0.1:" + std::to_string(Server->Port()) + "/inter.crl"), true},
      {Server->Url("missing.crl"), false},
      {Server->Url("loop"), false},
      {Server->Url("to-ftp"), false},
      {Server->Url("big"), false},
      {Server->Url("stream"), false},
      {UTF8ToString("ftp://127.0.0.1:" + std::to_string(Server->Port()) + "/inter.crl"), false},
      {UTF8ToString("file://" + (Dir / "inter.crl").string()), false},
  };
  for (const auto& c : cases) {
    TMemoryStream reply;
    EXPECT_EQ(THttpTransport::Get(c.url, reply, THttpTransport::kMaxAnswer), c.fetched) << StringToUTF8(c.url);
    if (c.fetched) EXPECT_EQ(reply.Data(), crl) << StringToUTF8(c.url);
  }
  TMemoryStream reply;
  EXPECT_FALSE(THttpTransport::Get(Server->Url("inter.crl"), reply, static_cast<int64_t>(crl.size()) - 1));
}

TEST_F(HttpTransport, BoundEventsPostTheirContentTypesAndWriteCrlFiles) {
  THttpTransport transport;
  transport.SetTimeStampUrl(Server->Url("echo"));
  TPkiHandler hub;
  transport.Bind(hub);

  TMemoryStream query("time-stamp query"), stamp;
  bool succeeded = false;
  hub.TimeStampNeeded(query, stamp, succeeded);
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(stamp.Data(), "application/timestamp-query\ntime-stamp query");

  const UnicodeString target = UTF8ToString((test::ScratchDir("http-transport-crl") / "fetched.crl").string());
  WriteFileBytes(target, "old bytes that must go");
  bool success = false;
  hub.GetOnCrlNeeded()(Server->Url("inter.crl"), target, success);
  EXPECT_TRUE(success);
  EXPECT_EQ(ReadFileBytes(target), test::TestPkiFileBytes(Dir / "inter.crl"));
  hub.GetOnCrlNeeded()(Server->Url("missing.crl"), target, success);
  EXPECT_FALSE(success);
  EXPECT_EQ(ReadFileBytes(target), "") << "a failed download leaves no part of an answer";

  RawByteString certificates;
  EXPECT_FALSE(hub.RequestCertificate(u"ldap://127.0.0.1/cn=x", certificates)) << "directories are not asked";
  EXPECT_TRUE(certificates.empty());
}

TEST_F(HttpTransport, RevocationOverLoopbackAgreesWithOpenssl) {
  THttpTransport transport;
  TPkiHandler bound;
  transport.Bind(bound);
  // The fixtures name crl.invalid and ocsp.invalid; the hub sends both to the loopback server.
  auto loopback = [this](const UnicodeString& url) {
    std::string address = StringToUTF8(url);
    for (const std::string host : {"http://crl.invalid/", "http://ocsp.invalid/"})
      if (address.rfind(host, 0) == 0) address = StringToUTF8(Server->Url(address.substr(host.size())));
    return UTF8ToString(address);
  };
  TPkiHandler hub;
  hub.SetOnCrlNeeded([&](const UnicodeString& url, const UnicodeString& target, bool& success) {
    bound.GetOnCrlNeeded()(loopback(url), target, success);
  });
  hub.SetOnOcspResponseNeeded([&](const UnicodeString& url, TStream& request, TStream& reply) {
    bound.GetOnOcspResponseNeeded()(loopback(url), request, reply);
  });
  const auto pem = [this](const std::string& name) { return test::TestPkiPemCertificates(Dir / (name + ".pem")).at(0); };
  const std::string chain = (fs::path(test::ScratchDir("http-transport")) / "chain.pem").string();
  WriteFileBytes(UTF8ToString(chain), test::TestPkiFileBytes(Dir / "inter.pem") + test::TestPkiFileBytes(Dir / "root.pem"));

  const fs::path CacheDir = test::ScratchDir("http-transport-cache");
  int agree = 0, total = 0;
  for (const bool use_ocsp : {false, true})
    for (const std::string holder : {"alice", "bob", "carol", "held", "stranger"}) {
      TCertificateStorageManager manager;
      manager.UseDefaultPathValidationSettings();
      manager.SetUseOcsp(use_ocsp);
      manager.GetCrlCache().SetCrlCachePath(UTF8ToString(CacheDir.string()));
      manager.GetTrustedRoots().AddCertificate(*pem("root"));
      manager.AddCertToStorage(*pem("inter"), manager.GetTemporaryStorage());
      manager.SetPkiHandler(hub);
      const auto leaf = pem(holder);
      manager.AddCertToStorage(*leaf, manager.GetTemporaryStorage());
      TCertificateChainValidationInfo info;
      const bool good = manager.ValidateCertificatePathAndStatusCheck(*leaf, TCertValidityModel::cvmShellModel, info, 0);
      const std::string cert = (Dir / (holder + ".pem")).string();
      std::string theirs;
      bool agrees = false;
      if (use_ocsp) {
        theirs = test::RunProgram({"openssl", "ocsp", "-issuer", (Dir / "inter.pem").string(), "-cert", cert, "-url",
                                   StringToUTF8(Server->Url("ocsp")), "-CAfile", chain},
                                  true)
                     .Output;
        ASSERT_FALSE(info.FCertificateValidationInfoList.empty()) << holder;
        const TOcspRevocationInfo& ocsp = info.FCertificateValidationInfoList.back().FRevocationInfo.FOcspRevocationInfo;
        const R expected = theirs.find(": good") != std::string::npos      ? R::rsCertGood
                           : theirs.find(": revoked") != std::string::npos ? R::rsCertRevoked
                                                                           : R::rsRevocationUndetermined;
        agrees = ocsp.OcspResult == TOcspResult::orSuccess && ocsp.RevocationStatus == expected &&
                 (expected == R::rsRevocationUndetermined || good == (expected == R::rsCertGood));
      } else {
        theirs = test::RunProgram({"openssl", "verify", "-crl_check_all", "-CAfile", (Dir / "root.pem").string(),
                                   "-untrusted", (Dir / "inter.pem").string(), "-CRLfile", (Dir / "root-crl.pem").string(),
                                   "-CRLfile", (Dir / "inter-crl.pem").string(), cert},
                                  true)
                     .Output;
        agrees = (theirs.find(": OK") != std::string::npos && good && info.RevocationStatus == R::rsCertGood) ||
                 (theirs.find("error 23") != std::string::npos && !good && info.RevocationStatus == R::rsCertRevoked);
      }
      if (holder == "alice" && !info.FCertificateValidationInfoList.empty()) {
        // The leaf's record keeps the path of what it relied on: the responder, or the CRL's issuer.
        const TCertificateRevocationInfo& record = info.FCertificateValidationInfoList.back().FRevocationInfo;
        const TCertificateChainValidationInfo& source =
            use_ocsp ? *record.FOcspRevocationInfo.FValidationInfo : *record.FCRLRevocationInfo.FValidationInfo;
        EXPECT_EQ(source.CertificateStatus, TCertficateStatus::csCertGood) << use_ocsp;
        ASSERT_FALSE(source.FCertificateValidationInfoList.empty()) << use_ocsp;
        EXPECT_EQ(source.FCertificateValidationInfoList.back().FCertificateDER, pem(use_ocsp ? "ocsp" : "inter")->GetDER());
      }
      if (use_ocsp && (holder == "alice" || holder == "bob")) {
        // Embedded revocation data is what decided: alice's OCSP answer and the root's CRL for the
        // intermediate, which names no responder; bob's revoked certificate gives nothing.
        manager.SetEmbeddRevocationInfo(true);
        TRawByteStringList chain;
        chain.Add(leaf->GetDER());
        chain.Add(pem("inter")->GetDER());
        TAdobeRevocationInformation embedded;
        ASSERT_TRUE(manager.FetchRevocationInfo(chain, embedded));
        EXPECT_EQ(embedded.GetOcspResponseCount(), holder == "alice" ? 1 : 0) << holder;
        ASSERT_EQ(embedded.GetCrlCount(), 1) << holder;
        EXPECT_EQ(embedded.GetCrl(0), test::TestPkiFileBytes(Dir / "root.crl"));
      }
      ++total;
      if (agrees)
        ++agree;
      else
        ADD_FAILURE() << holder << (use_ocsp ? " by OCSP" : " by CRL") << ": openssl " << theirs;
    }
  std::printf("revocation: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, total);
  // Both CRLs went into the cache folder under the hashes of their addresses.
  std::vector<std::string> cached;
  for (const auto& entry : fs::directory_iterator(CacheDir)) cached.push_back(entry.path().filename().string());
  std::sort(cached.begin(), cached.end());
  std::vector<std::string> expected;
  for (const char* address : {"http://crl.invalid/inter.crl", "http://crl.invalid/root.crl"})
    expected.push_back(EncodeBinToHex(crypto::Sha1(address)) + ".crl");
  for (std::string& name : expected)
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(cached, expected);
}

}  // namespace
}  // namespace vl
