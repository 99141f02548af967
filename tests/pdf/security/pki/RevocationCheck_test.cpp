// Revocation by CRL and OCSP: the distribution points' CRLs and the responders' answers served from
// fixtures through the request hub, against openssl verify -crl_check_all and openssl ocsp, and the
// validation models' tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "TestSupport.h"
#include "pdf/security/TestPki.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "platform/PdfProgress.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using R = TRevocationStatus;

std::shared_ptr<TX509Certificate> PemCertificate(const fs::path& AFile) {
  return test::TestPkiPemCertificates(AFile).at(0);
}

// Each test starts with a trusted root, the intermediate in the temporary storage and a hub that
// copies CRLs from the fixture directory instead of using the network. Checks within one test
// share the manager, its cache and the request counts, so their order can matter.
class CrlRevocation : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the tests need not look at the
    // directory again.
    ASSERT_FALSE(test::TestPkiDir().empty()) << "the test PKI could not be made";
    Dir = test::TestPkiDir() / "chains" / "revocation";
    Manager.UseDefaultPathValidationSettings();
    // The request counts in the tests rest on this cache not holding the CRLs beforehand.
    Manager.GetCrlCache().SetCrlCachePath(UTF8ToString(test::ScratchDir("crl-revocation-cache").string()));
    Manager.GetTrustedRoots().AddCertificate(*PemCertificate(Dir / "root.pem"));
    // The intermediate is a link and not a trust anchor: the path has to run from the leaf through
    // it to root.pem.
    Manager.AddCertToStorage(*PemCertificate(Dir / "inter.pem"), Manager.GetTemporaryStorage());
    TPkiHandler hub;
    hub.SetOnCrlNeeded([this](const UnicodeString& url, const UnicodeString& target, bool& success) {
      // Counted before the address is examined, so refused addresses show up as well.
      ++Requests[StringToUTF8(url)];
      const std::string prefix = "http://crl.invalid/";
      const std::string address = StringToUTF8(url);
      // Comparing rfind at position 0 tests for a leading prefix, and what follows it is the file
      // name, such as inter.crl. overwrite_existing is needed because copy_file throws when the
      // target already exists.
      success = address.rfind(prefix, 0) == 0 &&
                fs::copy_file(Dir / address.substr(prefix.size()), StringToUTF8(target),
                              fs::copy_options::overwrite_existing);
    });
    Manager.SetPkiHandler(hub);
  }

  // Stores the leaf, validates it and returns the verdict together with the revocation status,
  // since a refusal alone would not tell a revoked certificate from an undetermined one.
  std::pair<bool, R> Check(const std::string& holder, TCertValidityModel model, time_t at = 0) {
    const auto leaf = PemCertificate(Dir / (holder + ".pem"));
    Manager.AddCertToStorage(*leaf, Manager.GetTemporaryStorage());
    TCertificateChainValidationInfo info;
    const bool good = Manager.ValidateCertificatePathAndStatusCheck(*leaf, model, info, at);
    return {good, info.RevocationStatus};
  }

  fs::path Dir;
  TCertificateStorageManager Manager;
  std::map<std::string, int> Requests;
};

TEST_F(CrlRevocation, ShellModelAgreesWithOpenssl) {
  int agree = 0, total = 0;
  // All four holders go through the same manager, so the first check fetches the two CRLs and the
  // other three must do without a new request.
  for (const std::string holder : {"alice", "bob", "carol", "held"}) {
    const std::string theirs =
        test::RunProgram({"openssl", "verify", "-crl_check_all", "-CAfile", (Dir / "root.pem").string(), "-untrusted",
                          (Dir / "inter.pem").string(), "-CRLfile", (Dir / "root-crl.pem").string(), "-CRLfile",
                          (Dir / "inter-crl.pem").string(), (Dir / (holder + ".pem")).string()},
                         true)
            .Output;
    const bool openssl_good = theirs.find(": OK") != std::string::npos;
    // Error 23 is openssl's code for a revoked certificate. Other errors set neither flag, so they
    // count as a disagreement and print openssl's output.
    const bool openssl_revoked = theirs.find("error 23") != std::string::npos;
    const auto [good, status] = Check(holder, TCertValidityModel::cvmShellModel);
    ++total;
    // Verdict and status must both match; a certificate refused for a reason other than revocation
    // does not count as agreement.
    if ((openssl_good && good && status == R::rsCertGood) || (openssl_revoked && !good && status == R::rsCertRevoked))
      ++agree;
    else
      ADD_FAILURE() << holder << ": openssl " << theirs;
  }
  std::printf("revocation: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, total);
  EXPECT_EQ(Requests["http://crl.invalid/inter.crl"], 1) << "a fetched CRL is held for later checks";
  EXPECT_EQ(Requests["http://crl.invalid/root.crl"], 1);
}

TEST_F(CrlRevocation, ChainModelToleratesALaterRevocationButNotAKeyCompromise) {
  // 3 * 86400 is 259200 seconds. The time has to lie before the revocations of bob and held for
  // the chain model to accept them.
  const time_t three_days_ago = std::time(nullptr) - 3 * 86400;
  EXPECT_EQ(Check("bob", TCertValidityModel::cvmChainModel, three_days_ago), std::make_pair(true, R::rsCertGood));
  EXPECT_EQ(Check("held", TCertValidityModel::cvmChainModel, three_days_ago), std::make_pair(true, R::rsCertGood));
  EXPECT_EQ(Check("carol", TCertValidityModel::cvmChainModel, three_days_ago), std::make_pair(false, R::rsCertRevoked));
  // The same holder and time as in the first check, so the different outcome comes from the model
  // alone: the shell model does not excuse a later revocation.
  EXPECT_EQ(Check("bob", TCertValidityModel::cvmShellModel, three_days_ago), std::make_pair(false, R::rsCertRevoked));
}

TEST_F(CrlRevocation, WithoutACrlTheStatusIsUndetermined) {
  // An empty handler takes the place of the one from SetUp, so no CRL can be delivered. An
  // undetermined status must also make the verdict false.
  Manager.SetPkiHandler(TPkiHandler());
  EXPECT_EQ(Check("alice", TCertValidityModel::cvmShellModel), std::make_pair(false, R::rsRevocationUndetermined));
  // A CRL handed in serves as well as a fetched one.
  ASSERT_TRUE(Manager.Add_CRL(test::TestPkiFileBytes(Dir / "inter.crl"), u"embedded"));
  ASSERT_TRUE(Manager.Add_CRL(test::TestPkiFileBytes(Dir / "root.crl"), u"embedded"));
  EXPECT_FALSE(Manager.Add_CRL("\x30\x03\x02\x01\x00", u"garbage"));
  // Those serve the signature-embedded model only.
  EXPECT_EQ(Check("alice", TCertValidityModel::cvmShellModel), std::make_pair(false, R::rsRevocationUndetermined));
  const time_t now = std::time(nullptr);
  EXPECT_EQ(Check("alice", TCertValidityModel::cvmSignatureEmbedded, now), std::make_pair(true, R::rsCertGood));
  // carol's refusal shows that the embedded CRLs are really evaluated; alice's result alone would
  // not prove that.
  EXPECT_EQ(Check("carol", TCertValidityModel::cvmSignatureEmbedded, now), std::make_pair(false, R::rsCertRevoked));
}

// The status texts a progress channel shows, in order.
struct TShownTexts {
  // Progress is initialised before this body runs, so the callback can be attached here. It
  // captures this, so the object must not be copied, and no check may report to the channel once
  // the object is gone.
  TShownTexts() {
    Progress->SetOnStatusDetail([this](TObject*, const UnicodeString& AText) { Texts.push_back(StringToUTF8(AText)); });
  }
  // Compares beginnings only, because some texts go on with a part that varies, such as the path
  // after "(Pfad: ".
  bool Has(const std::string& APrefix) const {
    return std::any_of(Texts.begin(), Texts.end(), [&](const std::string& AText) { return AText.rfind(APrefix, 0) == 0; });
  }
  std::shared_ptr<TPdfProgressObject> Progress = std::make_shared<TPdfProgressObject>();
  std::vector<std::string> Texts;
};

// Each step shows its text on the manager's progress channel and takes it back afterwards; an
// abort ends the check before anything is fetched.
TEST_F(CrlRevocation, ProgressShowsEachStepAndAnAbortStopsTheCheck) {
  TShownTexts shown;
  // Has to come before the check, or its first texts would be missed.
  Manager.SetProgress(shown.Progress);
  EXPECT_EQ(Check("alice", TCertValidityModel::cvmShellModel), std::make_pair(true, R::rsCertGood));
  ASSERT_FALSE(shown.Texts.empty());
  EXPECT_TRUE(shown.Texts.front().rfind("Prüfung des Signatur-Zertifikats mit Sperr-Anfragen für CN=alice", 0) == 0)
      << shown.Texts.front();
  EXPECT_EQ(shown.Texts.back(), "") << "every text is taken back";
  for (const std::string text : {"CRL-Prüfung für CN=alice", "Suche CRL im Cache... (",
                                 "CRL wird geladen von: http://crl.invalid/inter.crl...",
                                 "veraltete Sperrlisten werden ersetzt (Pfad: "})
    EXPECT_TRUE(shown.Has(text)) << text;

  // Drops the fetches of alice's check, so an entry found afterwards can only come from bob's.
  Requests.clear();
  // The manager was given this same channel through a shared pointer, so the abort answer takes
  // effect without another SetProgress.
  shown.Progress->SetOnCheckAbort([](TObject*, bool& AAborted) { AAborted = true; });
  EXPECT_FALSE(Check("bob", TCertValidityModel::cvmShellModel).first);
  EXPECT_TRUE(Requests.empty());
}

// OCSP answers served by name from fixtures made with python3-cryptography: <certificate>.ocsp, or the
// file Served names instead.
class OcspRevocation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(test::TestPkiDir().empty()) << "the test PKI could not be made";
    Dir = test::TestPkiDir() / "chains" / "ocsp";
    Manager.UseDefaultPathValidationSettings();
    Manager.GetTrustedRoots().AddCertificate(*PemCertificate(Dir / "root.pem"));
    Manager.AddCertToStorage(*PemCertificate(Dir / "inter.pem"), Manager.GetTemporaryStorage());
    TPkiHandler hub;
    // An answer is written into reply; for a foreign address the function returns with reply
    // untouched, which stands for a responder that sends nothing. This hub has no CRL answer, so a
    // status can be settled by OCSP alone.
    hub.SetOnOcspResponseNeeded([this](const UnicodeString& url, TStream& request, TStream& reply) {
      const std::string prefix = "http://ocsp.invalid/", address = StringToUTF8(url);
      ++Requests[address];
      EXPECT_GT(request.GetSize(), 0);
      if (address.rfind(prefix, 0) != 0) return;
      const std::string label = address.substr(prefix.size());
      // The count test comes first because Served[label] would insert an empty name for a missing
      // label. "alice" gives alice.ocsp, unless Served maps it to another file such as
      // alice-old.ocsp.
      const std::string answer = test::TestPkiFileBytes(Dir / (Served.count(label) ? Served[label] : label + ".ocsp"));
      reply.Write(answer.data(), static_cast<int64_t>(answer.size()));
    });
    Manager.SetPkiHandler(hub);
  }

  // Returns the record of the last entry in the validation list, which is where the leaf stands,
  // and the verdict through good if the caller wants it. An empty list yields a default record, as
  // back() must not be called on it.
  TCertificateRevocationInfo Check(const std::string& holder, TCertValidityModel model, time_t at = 0,
                                   bool* good = nullptr) {
    const auto leaf = PemCertificate(Dir / (holder + ".pem"));
    Manager.AddCertToStorage(*leaf, Manager.GetTemporaryStorage());
    TCertificateChainValidationInfo info;
    const bool valid = Manager.ValidateCertificatePathAndStatusCheck(*leaf, model, info, at);
    if (good) *good = valid;
    return info.FCertificateValidationInfoList.empty() ? TCertificateRevocationInfo()
                                                       : info.FCertificateValidationInfoList.back().FRevocationInfo;
  }

  fs::path Dir;
  TCertificateStorageManager Manager;
  std::map<std::string, int> Requests;
  // Maps the last part of a responder's address to the file to serve. It is empty unless a test
  // fills it.
  std::map<std::string, std::string> Served;
};

TEST_F(OcspRevocation, ResponderAnswersAgreeWithOpenssl) {
  int agree = 0, total = 0;
  for (const std::string holder : {"alice", "bob", "carol"}) {
    // -respin makes openssl judge the stored answer without contacting a responder, and -no_nonce
    // fits an answer that was made in advance. Both sides thus read the same <holder>.ocsp file.
    const std::string theirs =
        test::RunProgram({"openssl", "ocsp", "-no_nonce", "-respin", (Dir / (holder + ".ocsp")).string(), "-issuer",
                          (Dir / "inter.pem").string(), "-cert", (Dir / (holder + ".pem")).string(), "-CAfile",
                          (Dir / "root.pem").string()},
                         true)
            .Output;
    // openssl prints the certificate's path followed by its status, so searching for the end of
    // the path works whatever the directory is.
    const bool openssl_good = theirs.find(holder + ".pem: good") != std::string::npos;
    const bool openssl_revoked = theirs.find(holder + ".pem: revoked") != std::string::npos;
    bool good = false;
    const TOcspRevocationInfo ocsp = Check(holder, TCertValidityModel::cvmShellModel, 0, &good).FOcspRevocationInfo;
    ++total;
    // Three things must agree: the answer was accepted, the verdict is right and the status is the
    // one openssl reports. An answer that could not be used fails even if the certificate was
    // refused.
    if (ocsp.OcspResult == TOcspResult::orSuccess && ((openssl_good && good && ocsp.RevocationStatus == R::rsCertGood) ||
                                                      (openssl_revoked && !good && ocsp.RevocationStatus == R::rsCertRevoked)))
      ++agree;
    else
      ADD_FAILURE() << holder << ": openssl " << theirs << " result " << static_cast<int>(ocsp.OcspResult);
  }
  std::printf("ocsp: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, total);
  EXPECT_EQ(Requests["http://ocsp.invalid/inter"], 1) << "the intermediate's answer is held for later checks";
  // operator[] creates a missing entry with 0, so an address that was not asked compares equal to
  // 0.
  EXPECT_EQ(Requests["http://ocsp.invalid/responder"], 0) << "the responders carry no-check";
}

TEST_F(OcspRevocation, ProgressNamesTheCertificateAndTheResponder) {
  TShownTexts shown;
  Manager.SetProgress(shown.Progress);
  // The result is of no interest here; the call is made for the texts it sends to the channel.
  Check("alice", TCertValidityModel::cvmShellModel);
  EXPECT_TRUE(shown.Has("Zertifikatsperr-Anfrage für CN=alice"));
  EXPECT_TRUE(shown.Has("Sende Ocsp-Anfrage an http://ocsp.invalid/alice..."));
  EXPECT_EQ(shown.Texts.back(), "");
}

TEST_F(OcspRevocation, ChainModelToleratesALaterRevocationButNotAKeyCompromise) {
  const time_t three_days_ago = std::time(nullptr) - 3 * 86400;
  bool good = false;
  EXPECT_EQ(Check("bob", TCertValidityModel::cvmChainModel, three_days_ago, &good).CombinedStatus(), R::rsCertGood);
  EXPECT_TRUE(good);
  // Key compromise is the exception: the chain model refuses carol for the same time at which it
  // accepts bob.
  EXPECT_EQ(Check("carol", TCertValidityModel::cvmChainModel, three_days_ago, &good).CombinedStatus(), R::rsCertRevoked);
  EXPECT_FALSE(good);
}

// Each file stands in for alice's regular answer and fails at a different point: the responder's
// chain, the validity period, or the data itself, as root.pem is no OCSP response. The result
// names the reason, while the combined status stays undetermined in all three cases.
TEST_F(OcspRevocation, UntrustedOrOutdatedAnswersLeaveTheStatusOpen) {
  struct {
    const char* file;
    TOcspResult result;
  } cases[] = {{"alice-rogue.ocsp", TOcspResult::orUntrustedOcspCertificateChain},
               {"alice-old.ocsp", TOcspResult::orBadResponseValidyPeriod},
               {"root.pem", TOcspResult::orInvalidReplyData}};
  for (const auto& c : cases) {
    // Without this an answer kept from an earlier case could be used again. It also drops the
    // intermediate's answer, which is then fetched anew.
    Manager.GetOcspResponseCache().Clear();
    Served["alice"] = c.file;
    // Starts as true so that the false expected below must come from the check.
    bool good = true;
    const TCertificateRevocationInfo record = Check("alice", TCertValidityModel::cvmShellModel, 0, &good);
    EXPECT_EQ(record.FOcspRevocationInfo.OcspResult, c.result) << c.file;
    EXPECT_EQ(record.CombinedStatus(), R::rsRevocationUndetermined) << c.file << ": no CRL either";
    EXPECT_FALSE(good);
  }
}

TEST_F(OcspRevocation, EmbeddedResponsesServeTheSigningTimeOnly) {
  // With an empty handler no responder can be asked, so the added responses are the only source.
  Manager.SetPkiHandler(TPkiHandler());
  // alice.ocsp is added twice on purpose of the list: a duplicate must not disturb the check.
  for (const char* file : {"alice.ocsp", "inter.ocsp", "alice.ocsp"})
    Manager.Add_OcspResponse(test::TestPkiFileBytes(Dir / file));
  bool good = false;
  const TCertificateRevocationInfo record = Check("alice", TCertValidityModel::cvmSignatureEmbedded, std::time(nullptr), &good);
  EXPECT_TRUE(good);
  EXPECT_EQ(record.FOcspRevocationInfo.Source, TOcspResponseSource::ocspRsSignatureEmbedded);
  // Keeps the answer accepted above from deciding the next check.
  Manager.GetOcspResponseCache().Clear();
  // Three days is beyond the two-day limit given in the message below, so the same responses no
  // longer serve this signing time.
  const time_t three_days_later = std::time(nullptr) + 3 * 86400;
  EXPECT_EQ(Check("alice", TCertValidityModel::cvmSignatureEmbedded, three_days_later, &good).FOcspRevocationInfo.OcspResult,
            TOcspResult::orNoReply)
      << "produced more than two days before the signing time";
  EXPECT_FALSE(good);
}

TEST_F(OcspRevocation, WithoutOcspOnlyCrlsAreAsked) {
  Manager.SetUseOcsp(false);
  bool good = true;
  // orNone means that OCSP was not tried, unlike orNoReply, the result above when no usable answer
  // was available. With no CRL delivered either, the certificate is refused.
  EXPECT_EQ(Check("alice", TCertValidityModel::cvmShellModel, 0, &good).FOcspRevocationInfo.OcspResult, TOcspResult::orNone);
  EXPECT_FALSE(good);
  EXPECT_TRUE(Requests.empty());
}

}  // namespace
}  // namespace vl
