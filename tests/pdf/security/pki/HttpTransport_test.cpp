// The HTTP transport against a loopback server the test starts (serve-pki.py): its bounds, and the
// revocation checks of a chain with the transport bound to the request hub, against openssl verify
// -crl_check_all and openssl ocsp.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/pkcs7.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "TestSupport.h"
#include "pdf/security/PkiIntf.h"
#include "pdf/security/TestPki.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "pdf/security/pki/HttpTransport.h"
#include "pdf/security/pki/LoopbackServer.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Utils.h"
#include "platform/PDF.Crypto.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using R = TRevocationStatus;

// Runs the transport against real local servers and compares what arrives with the files they
// serve. The fixture gives each of its tests a server over the revocation directory, whose files
// are also read directly as the expected bytes. Some tests call the transport itself; the others
// bind it to a TPkiHandler and fire the hub's events, as the certificate storage manager does.
// DirectoryServer plays the same part for LDAP addresses. The last test runs whole path
// validations and counts how often they agree with the openssl program.
class HttpTransport : public ::testing::Test {
 protected:
  // A fatal failure here keeps gtest from running the test body, so the tests use Dir and Server
  // without checking them again.
  void SetUp() override {
    ASSERT_FALSE(test::TestPkiDir().empty()) << "the test PKI could not be made";
    Dir = test::TestPkiDir() / "chains" / "revocation";
    Server = std::make_unique<test::TLoopbackServer>(Dir, 200);
    ASSERT_GT(Server->Port(), 0) << "the loopback server did not start";
  }

  fs::path Dir;
  std::unique_ptr<test::TLoopbackServer> Server;
};

TEST_F(HttpTransport, FetchesOnlyWebAddressesWithinItsBounds) {
  const std::string crl = test::TestPkiFileBytes(Dir / "inter.crl");
  // The HTTP address in capitals must work because schemes ignore case. The file address names a
  // file that exists, so only its scheme can be the ground for refusing it.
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
    // The reply is compared only after a success; for a refused address the table says nothing
    // about what the stream holds.
    if (c.fetched) EXPECT_EQ(reply.Data(), crl) << StringToUTF8(c.url);
  }
  TMemoryStream reply;
  // The limit is one byte short of the file's size, so an answer that was fetched whole above must
  // now fail on size alone.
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
  // The echo address answers with the content type it received, a line feed and the posted body,
  // so one comparison covers both header and data.
  EXPECT_EQ(stamp.Data(), "application/timestamp-query\ntime-stamp query");

  const UnicodeString target = UTF8ToString((test::ScratchDir("http-transport-crl") / "fetched.crl").string());
  // The target already has content, which shows that the download replaces a file and does not
  // append to it.
  WriteFileBytes(target, "old bytes that must go");
  bool success = false;
  hub.GetOnCrlNeeded()(Server->Url("inter.crl"), target, success);
  EXPECT_TRUE(success);
  EXPECT_EQ(ReadFileBytes(target), test::TestPkiFileBytes(Dir / "inter.crl"));
  // Both success and the file still hold the good result of the call before, so the handler has to
  // reset the flag and empty the file itself.
  hub.GetOnCrlNeeded()(Server->Url("missing.crl"), target, success);
  EXPECT_FALSE(success);
  EXPECT_EQ(ReadFileBytes(target), "") << "a failed download leaves no part of an answer";

  RawByteString certificates;
  EXPECT_FALSE(hub.RequestCertificate(Server->Url("inter.pem"), certificates)) << "certificates come from directories";
  EXPECT_TRUE(certificates.empty());
}

// slapd (package slapd) serving one directory on a loopback port of its own, stopped by its
// process id; the intermediate of the test PKI is the cACertificate of its entry.
class DirectoryServer {
 public:

  explicit DirectoryServer(const fs::path& ADir) {
    // A database left from an earlier run would already hold these entries, and slapadd would fail
    // on them.
    fs::remove_all(ADir);
    fs::create_directories(ADir / "db");
    WriteFileBytes(UTF8ToString((ADir / "slapd.conf").string()),
                   "include /etc/ldap/schema/core.schema\ninclude /etc/ldap/schema/cosine.schema\n"
                   "modulepath /usr/lib/ldap\nmoduleload back_mdb\ndatabase mdb\nsuffix \"o=Vellicor Test\"\n"
                   "directory " + (ADir / "db").string() + "\nmaxsize 10485760\n");
    WriteFileBytes(UTF8ToString((ADir / "data.ldif").string()),
                   "dn: o=Vellicor Test\nobjectClass: organization\no: Vellicor Test\n\n"
                   "dn: cn=Vellicor Test Intermediate,o=Vellicor Test\nobjectClass: applicationProcess\n"
                   "objectClass: pkiCA\n"
                   "cn: Vellicor Test Intermediate\ncACertificate;binary:< file://" +
                       (test::TestPkiDir() / "inter.der").string() + "\n");
    const std::string conf = (ADir / "slapd.conf").string();
    // The entries are loaded before slapd starts. If that fails, FPid stays 0 and Running reports
    // it.
    if (test::RunProgram({"slapadd", "-f", conf, "-l", (ADir / "data.ldif").string()}, true).ExitCode != 0) return;
    // Another process can take the port between FreePort and slapd's own bind, so up to five ports
    // are tried. A failed FreePort uses up one attempt.
    for (int attempt = 0; attempt < 5 && !FPid; ++attempt) Start(conf, FreePort());
  }
  ~DirectoryServer() {
    // The check matters beyond tidiness: kill with process id 0 would signal the whole process
    // group, the test included.
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    // Waiting reaps the child, so no zombie is left and slapd has ended before the destructor
    // returns.
    waitpid(FPid, nullptr, 0);
  }
  bool Running() const { return FPid > 0; }
  // ADn goes in unchanged, so callers must percent-encode it, with %20 for a space. An empty one
  // gives an address that names no entry.
  std::string Url(const std::string& ADn) const { return "ldap://127.0.0.1:" + std::to_string(FPort) + "/" + ADn; }

 private:
  // Binding to port 0 lets the kernel pick a free port, and getsockname reads back which one. A
  // result of 0 means that no port was found.
  static int FreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    // The probe has to be closed before slapd can bind the port.
    close(probe);
    return bound ? ntohs(address.sin_port) : 0;
  }

  // slapd in the foreground (-d); up once its port takes connections.
  void Start(const std::string& AConf, int APort) {
    if (APort == 0) return;
    const std::string listen = "ldap://127.0.0.1:" + std::to_string(APort) + "/";
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      // With -d slapd does not detach, so the forked process id remains the server's own. The cast
      // is needed because a variadic call must end in a null of pointer type.
      execl("/usr/sbin/slapd", "slapd", "-d", "0", "-f", AConf.c_str(), "-h", listen.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit skips the exit handlers and the stdio buffers that the
      // child copied from the test process.
      _exit(127);
    }
    // A hundred tries with 50 ms between them give slapd about five seconds to start.
    for (int wait = 0; pid > 0 && wait < 100; ++wait) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return;  // it ended: the port was taken
      const int client = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<uint16_t>(APort));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const bool up = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      close(client);
      if (up) {
        FPid = pid;
        FPort = APort;
        return;
      }
      usleep(50000);
    }
    if (pid > 0) {
      // slapd ran but never took a connection. It is stopped and reaped, so that the next attempt
      // does not meet it on the same database.
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }

  // Stays 0 until a connection has succeeded; it is then set together with FPort, so a positive
  // value also means that the port is valid.
  pid_t FPid = 0;
  int FPort = 0;
};

// Through the bound hub a certificate request answers the entry's certificates as a PKCS#7 set in
// hexadecimal text, and a CRL issuer missing from the storages comes from its point's LDAP address.
TEST(HttpTransportDirectory, CertificatesComeFromTheEntryTheAddressNames) {
  VL_REQUIRE_TEST_PKI();
  if (!fs::exists("/usr/sbin/slapd")) GTEST_SKIP() << "slapd absent";
  const DirectoryServer server(test::ScratchDir("http-transport-ldap"));
  ASSERT_TRUE(server.Running()) << "slapd did not start";
  THttpTransport transport;
  TPkiHandler hub;
  transport.Bind(hub);
  const RawByteString inter = test::TestPkiFileBytes(test::TestPkiDir() / "inter.der");

  RawByteString answer;
  ASSERT_TRUE(hub.RequestCertificate(UTF8ToString(server.Url("cn=Vellicor%20Test%20Intermediate,o=Vellicor%20Test")), answer));
  const RawByteString der = DecodeHexToBin(answer);
  // d2i_PKCS7 moves the pointer it is given past what it read, so it gets a separate variable.
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
  std::unique_ptr<PKCS7, decltype(&PKCS7_free)> set(d2i_PKCS7(nullptr, &bytes, static_cast<long>(der.size())), &PKCS7_free);
  // The type is checked first because d is a union, and d.sign is meaningful only for signed data.
  ASSERT_TRUE(set && PKCS7_type_is_signed(set.get()));
  ASSERT_EQ(sk_X509_num(set->d.sign->cert), 1);
  // The set frees its own certificate, so the wrapper is given a duplicate.
  EXPECT_EQ(TX509Certificate(X509_dup(sk_X509_value(set->d.sign->cert, 0)), nullptr).GetDER(), inter);
  // answer still holds the certificates of the first request, so finding it empty shows that a
  // failed request clears it.
  EXPECT_FALSE(hub.RequestCertificate(UTF8ToString(server.Url("cn=Nobody,o=Vellicor%20Test")), answer));
  EXPECT_TRUE(answer.empty());

  TCertificateStorageManager manager;
  manager.SetPkiHandler(hub);
  const auto certificate = TX509Certificate::FromDER(inter);
  GENERAL_NAMES* names = sk_GENERAL_NAME_new_null();
  GENERAL_NAME* name = GENERAL_NAME_new();
  ASN1_IA5STRING* text = ASN1_IA5STRING_new();
  // The address carries no entry name. The subject name passed below is all that tells which entry
  // is wanted.
  ASN1_STRING_set(text, server.Url("").c_str(), -1);
  GENERAL_NAME_set0_value(name, GEN_URI, text);
  sk_GENERAL_NAME_push(names, name);
  const auto found = manager.FetchCertificateFromDistributionPoint(X509_get_subject_name(certificate->Handle()), names);
  // set0 gave text to name and the push gave name to names, so this one call frees all three. It
  // comes before the assertion, which would return early.
  GENERAL_NAMES_free(names);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetDER(), inter);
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
  // The manager is given this hub and not the bound one, so it sees only the fixtures' own
  // addresses. The lambdas capture by reference, so bound and loopback must outlive their calls.
  hub.SetOnCrlNeeded([&](const UnicodeString& url, const UnicodeString& target, bool& success) {
    bound.GetOnCrlNeeded()(loopback(url), target, success);
  });
  hub.SetOnOcspResponseNeeded([&](const UnicodeString& url, TStream& request, TStream& reply) {
    bound.GetOnOcspResponseNeeded()(loopback(url), request, reply);
  });
  const auto pem = [this](const std::string& name) { return test::TestPkiPemCertificates(Dir / (name + ".pem")).at(0); };
  const std::string chain = (fs::path(test::ScratchDir("http-transport")) / "chain.pem").string();
  WriteFileBytes(UTF8ToString(chain), test::TestPkiFileBytes(Dir / "inter.pem") + test::TestPkiFileBytes(Dir / "root.pem"));

  // One cache folder serves all ten passes, although each builds a new manager. A later pass can
  // therefore find CRLs that an earlier one stored.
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
        // openssl prints the status after the certificate's file name. Output with neither word,
        // as for a certificate the responder does not know, counts as undetermined.
        const R expected = theirs.find(": good") != std::string::npos      ? R::rsCertGood
                           : theirs.find(": revoked") != std::string::npos ? R::rsCertRevoked
                                                                           : R::rsRevocationUndetermined;
        // For an undetermined status the path verdict is left out of the comparison; otherwise
        // good must be true exactly when the certificate is good.
        agrees = ocsp.OcspResult == TOcspResult::orSuccess && ocsp.RevocationStatus == expected &&
                 (expected == R::rsRevocationUndetermined || good == (expected == R::rsCertGood));
      } else {
        // -crl_check_all wants a CRL for each certificate below the root, hence both the root's
        // and the intermediate's.
        theirs = test::RunProgram({"openssl", "verify", "-crl_check_all", "-CAfile", (Dir / "root.pem").string(),
                                   "-untrusted", (Dir / "inter.pem").string(), "-CRLfile", (Dir / "root-crl.pem").string(),
                                   "-CRLfile", (Dir / "inter-crl.pem").string(), cert},
                                  true)
                     .Output;
        // Error 23 is openssl's code for a revoked certificate. Failure for another reason counts
        // as disagreement, even if both sides reject the path.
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
        // Leaf first, then its issuer. Within this block the name hides the path of chain.pem
        // declared above.
        TRawByteStringList chain;
        chain.Add(leaf->GetDER());
        chain.Add(pem("inter")->GetDER());
        TAdobeRevocationInformation embedded;
        ASSERT_TRUE(manager.FetchRevocationInfo(chain, embedded));
        EXPECT_EQ(embedded.GetOcspResponseCount(), holder == "alice" ? 1 : 0) << holder;
        ASSERT_EQ(embedded.GetCrlCount(), 1) << holder;
        EXPECT_EQ(embedded.GetCrl(0), test::TestPkiFileBytes(Dir / "root.crl"));
      }
      // Disagreements are counted and reported without stopping, so one run shows every holder
      // that differs.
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
  // Directory order is unspecified, so both lists are sorted before they are compared.
  for (const auto& entry : fs::directory_iterator(CacheDir)) cached.push_back(entry.path().filename().string());
  std::sort(cached.begin(), cached.end());
  std::vector<std::string> expected;
  // The hashes are of the crl.invalid addresses, since the change to loopback happens behind the
  // hub.
  for (const char* address : {"http://crl.invalid/inter.crl", "http://crl.invalid/root.crl"})
    expected.push_back(EncodeBinToHex(crypto::Sha1(address)) + ".crl");
  for (std::string& name : expected)
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  std::sort(expected.begin(), expected.end());
  // Equality also shows that nothing else, such as a partial download, was left in the folder.
  EXPECT_EQ(cached, expected);
}

}  // namespace
}  // namespace vl
