// Path validation: a matrix of chains against openssl verify, and the policy tree and name
// constraints on their own.
#include <gtest/gtest.h>

#include <openssl/objects.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "TestSupport.h"
#include "pdf/security/TestPki.h"
#include "pdf/security/pki/CertificateStorages.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using S = TCertficateStatus;

// Gives the content octets of a dotted OID, without tag and length; the 1 makes OpenSSL take the
// dotted form only, not names. "1.3.6.1.4.1.55555.1.1" becomes the ten bytes 2B 06 01 04 01 83 B2
// 03 01 01: 1.3 packs into 2B, and 55555 = 3*16384 + 50*128 + 3 takes three base-128 bytes.
RawByteString OidContent(const std::string& ADotted) {
  ASN1_OBJECT* object = OBJ_txt2obj(ADotted.c_str(), 1);
  // The data pointer belongs to the object, so the bytes are copied before the object is freed.
  RawByteString bytes(reinterpret_cast<const char*>(OBJ_get0_data(object)), OBJ_length(object));
  ASN1_OBJECT_free(object);
  return bytes;
}

std::vector<std::shared_ptr<TX509Certificate>> PemCertificates(const fs::path& AFile) {
  return test::TestPkiPemCertificates(AFile);
}

// The class of openssl's verdict that ours must have.
std::string VerdictClass(S AStatus) {
  // Several of openssl's codes can share one status of ours, and two of our statuses share its 79.
  // A status without a counterpart gives "other", which matches no number, so such a chain fails
  // the comparison by name instead of passing unnoticed.
  switch (AStatus) {
    case S::csCertGood: return "OK";
    case S::csInvalidCertSignature: return "7";
    case S::csBadValidityTime: return "9/10";
    case S::csUntrustedRootCert: return "19";
    case S::csIssuerCertNotFound: return "20";
    case S::csInvalidPathLength: return "25";
    case S::csUnknownCriticalCertExtension: return "34";
    case S::csInvalidPolicy: return "43";
    case S::csInvalidNameConstraint: return "47/48";
    case S::csInvalidCA:
    case S::csInvalidKeyUsage: return "79";
    default: return "other";
  }
}

// Reduces the output of openssl verify to the classes VerdictClass uses. From "error 10 at 0 depth
// lookup" the text between "error " and the next space is "10", which becomes "9/10". Output with
// neither an OK nor an error gives "none", which equals none of our classes.
std::string OpensslClass(const std::string& AOutput) {
  if (AOutput.find(": OK") != std::string::npos) return "OK";
  const size_t at = AOutput.find("error ");
  if (at == std::string::npos) return "none";
  const std::string code = AOutput.substr(at + 6, AOutput.find(' ', at + 6) - at - 6);
  // Openssl tells these pairs apart where our side has one status for both, so they are joined
  // before comparing.
  if (code == "9" || code == "10") return "9/10";
  if (code == "47" || code == "48") return "47/48";
  return code;
}

// Each line of cases.txt is a label, a tab and the openssl options of that chain; the label is
// also the folder of its certificates. Both sides get the same certificates and policy options,
// and their verdict classes must be equal.
TEST(PathValidationMatrix, AgreesWithOpensslVerify) {
  VL_REQUIRE_TEST_PKI();
  const fs::path chains = test::TestPkiDir() / "chains";
  std::ifstream cases(chains / "cases.txt");
  int agree = 0, total = 0;
  for (std::string line; std::getline(cases, line);) {
    std::istringstream fields(line);
    std::string label;
    // The label ends at the tab; what follows is split at white space, so an option's value cannot
    // hold a space.
    std::getline(fields, label, '\t');
    std::vector<std::string> options;
    for (std::string option; fields >> option;) options.push_back(option);
    const fs::path dir = chains / label;
    std::vector<std::string> command = {"openssl", "verify", "-x509_strict", "-policy_check"};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), {"-CAfile", (dir / "root.pem").string()});
    const auto untrusted = PemCertificates(dir / "untrusted.pem");
    // The option is left out when the file gives no certificates, as in a chain whose leaf is
    // issued by the root directly.
    if (!untrusted.empty()) command.insert(command.end(), {"-untrusted", (dir / "untrusted.pem").string()});
    command.push_back((dir / "cert.pem").string());
    const std::string theirs = OpensslClass(test::RunProgram(command, true).Output);

    TCertificateStorageManager manager;
    manager.UseDefaultPathValidationSettings();
    // Carries the policy options of the command line over to the manager. Any other option reaches
    // openssl alone, so a new kind of option in cases.txt needs its counterpart here.
    for (size_t i = 0; i < options.size(); ++i) {
      if (options[i] == "-explicit_policy") manager.SetExplicitPolicy(true);
      if (options[i] == "-policy" && i + 1 < options.size()) {
        TPolicyList initial;
        // The increment also steps over the value, so the loop does not read it as an option.
        initial.Add(OidContent(options[++i]));
        manager.SetInitialPolicies(initial);
      }
    }
    // Only the root counts as trusted; the intermediates and the leaf go to the temporary storage,
    // as openssl gets them outside -CAfile.
    for (const auto& root : PemCertificates(dir / "root.pem")) manager.GetTrustedRoots().AddCertificate(*root);
    for (const auto& certificate : untrusted) manager.AddCertToStorage(*certificate, manager.GetTemporaryStorage());
    const auto leaf = PemCertificates(dir / "cert.pem").front();
    manager.AddCertToStorage(*leaf, manager.GetTemporaryStorage());
    TCertificateChainValidationInfo info;
    const bool valid = manager.ValidateCertificatePath(*leaf, TCertValidityModel::cvmShellModel, info, 0);
    const std::string ours = VerdictClass(info.CertificateStatus);
    ++total;
    // Equal classes are not enough: the returned flag must be true for "OK" and false for every
    // other class. A mismatch is reported with its label and the loop goes on, so one run shows
    // all of them.
    if (ours == theirs && valid == (ours == "OK")) ++agree;
    else ADD_FAILURE() << label << ": ours " << ours << ", openssl " << theirs;
  }
  std::printf("chains: %d of %d agree\n", agree, total);
  // With a missing or empty cases.txt the loop never runs and 0 of 0 would agree; at least 16
  // cases must have been read.
  EXPECT_GT(total, 15);
  EXPECT_EQ(agree, total);
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

// Cases where the validation departs from plain RFC 5280 on purpose, or where building must stop.
TEST(PathValidationDepartures, ModelsCaTestsPoliciesAndChainsThatCannotBeBuilt) {
  VL_REQUIRE_TEST_PKI();
  const fs::path dir = test::TestPkiDir() / "chains" / "departures";
  struct TCase {
    const char* label;
    TCertValidityModel model;
    bool initial_policy;
    S expected;
  };
  // The first two rows use the same chain and differ only in the validity model, the two
  // "no-policies" rows only in the initial policy.
  const TCase cases[] = {
      {"issued-before-issuer", TCertValidityModel::cvmShellModel, false, S::csCertGood},
      {"issued-before-issuer", TCertValidityModel::cvmChainModel, false, S::csBadValidityTime},
      {"no-basic-constraints", TCertValidityModel::cvmShellModel, false, S::csInvalidCA},
      {"no-policies", TCertValidityModel::cvmShellModel, false, S::csCertGood},
      {"no-policies", TCertValidityModel::cvmShellModel, true, S::csInvalidPolicy},
      {"too-deep", TCertValidityModel::cvmShellModel, false, S::csIssuerCertNotFound},
      {"issuer-loop", TCertValidityModel::cvmShellModel, false, S::csIssuerCertNotFound},
  };
  for (const TCase& c : cases) {
    // Labels repeat in the table, so the model is added to the trace.
    SCOPED_TRACE(std::string(c.label) + (c.model == TCertValidityModel::cvmChainModel ? " chain" : " shell"));
    TCertificateStorageManager manager;
    manager.UseDefaultPathValidationSettings();
    if (c.initial_policy) {
      TPolicyList initial;
      initial.Add(OidContent("1.3.6.1.4.1.55555.1.1"));
      manager.SetInitialPolicies(initial);
    }
    for (const auto& root : PemCertificates(dir / c.label / "root.pem")) manager.GetTrustedRoots().AddCertificate(*root);
    for (const auto& certificate : PemCertificates(dir / c.label / "untrusted.pem"))
      manager.AddCertToStorage(*certificate, manager.GetTemporaryStorage());
    const auto leaf = PemCertificates(dir / c.label / "cert.pem").front();
    manager.AddCertToStorage(*leaf, manager.GetTemporaryStorage());
    TCertificateChainValidationInfo info;
    // Passes the current time, and the result must be true exactly in the rows that expect
    // csCertGood; the status is then checked by itself.
    EXPECT_EQ(manager.ValidateCertificatePath(*leaf, c.model, info, std::time(nullptr)), c.expected == S::csCertGood);
    EXPECT_EQ(info.CertificateStatus, c.expected);
  }
  // A self-signed end certificate that is stored: the trust anchor alone, an empty chain.
  TCertificateStorageManager manager;
  // This root goes into the temporary storage only, not among the trusted roots, and is both the
  // certificate asked about and the expected anchor.
  const auto root = PemCertificates(dir / "no-policies" / "root.pem").front();
  manager.AddCertToStorage(*root, manager.GetTemporaryStorage());
  std::vector<std::shared_ptr<TX509Certificate>> chain;
  std::shared_ptr<TX509Certificate> anchor;
  EXPECT_TRUE(manager.BuildCertificateChainInternal(*root, true, chain, anchor));
  EXPECT_TRUE(chain.empty());
  // Stops the test here on a null anchor, since the next line dereferences it.
  ASSERT_TRUE(anchor);
  EXPECT_TRUE(anchor->Equals(*root));
}

}  // namespace
}  // namespace vl
