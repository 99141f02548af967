#pragma once
// A SoftHSM2 token of the test's own: its configuration and token folder in a scratch folder
// (SOFTHSM2_CONF), initialised by softhsm2-util, with a key pair and its self-signed certificate
// imported by pkcs11-tool. The PIN is the test's and is never printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestSupport.h"
#include "platform/KV_Strings.h"

namespace vl::test {

class TSoftHsmToken {
 public:
  static constexpr const char* kModule = "/usr/lib/x86_64-linux-gnu/softhsm/libsofthsm2.so";
  static constexpr const char* kLabel = "Vellicor Test";
  static constexpr const char* kSigner = "Token Signer";

  // Made once per test process; SOFTHSM2_CONF stays set for the process.
  static const TSoftHsmToken& Get() {
    static const std::unique_ptr<TSoftHsmToken> token(new TSoftHsmToken());
    return *token;
  }

  UnicodeString Module() const { return UTF8ToString(kModule); }
  UnicodeString Pin() const { return UTF8ToString(FPin); }
  // The slot the token was put in, as the module numbers it.
  uint32_t Slot() const { return FSlot; }
  const std::string& CertificateDER() const { return FCertificateDER; }
  ~TSoftHsmToken() {
    std::error_code ignored;
    std::filesystem::remove_all(FDir, ignored);
  }

  // Why the token could not be made; empty when it is ready.
  const std::string& Failure() const { return FFailure; }

 private:
  // A folder per process: test programs run side by side.
  TSoftHsmToken() : FDir(ScratchDir("softhsm-token-" + std::to_string(getpid()))) {
    namespace fs = std::filesystem;
    fs::create_directories(FDir / "tokens");
    std::ofstream(FDir / "softhsm2.conf") << "directories.tokendir = " << (FDir / "tokens").string()
                                          << "\nobjectstore.backend = file\nlog.level = ERROR\n";
    setenv("SOFTHSM2_CONF", (FDir / "softhsm2.conf").c_str(), 1);
    Run({"softhsm2-util", "--init-token", "--free", "--label", kLabel, "--pin", FPin, "--so-pin", "75310"});
    Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", Path("key.pem"), "-out",
         Path("cert.pem"), "-subj", std::string("/CN=") + kSigner + "/O=Vellicor", "-days", "30"});
    Run({"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", Path("key.pem"), "-outform", "DER", "-out", Path("key.der")});
    Run({"openssl", "x509", "-in", Path("cert.pem"), "-outform", "DER", "-out", Path("cert.der")});
    for (const char* type : {"privkey", "cert"}) {
      const std::string file = Path(std::string(type) == "cert" ? "cert.der" : "key.der");
      Run({"pkcs11-tool", "--module", kModule, "--login", "--pin", FPin, "--write-object", file, "--type", type,
           "--id", "4b01", "--label", kSigner});
    }
    const std::string slots = Run({"pkcs11-tool", "--module", kModule, "--list-token-slots"});
    const size_t at = slots.find("(0x");
    if (at != std::string::npos) FSlot = static_cast<uint32_t>(std::stoul(slots.substr(at + 3), nullptr, 16));
    std::ifstream in(FDir / "cert.der", std::ios::binary);
    FCertificateDER.assign(std::istreambuf_iterator<char>(in), {});
    if (FFailure.empty() && (FCertificateDER.empty() || at == std::string::npos)) FFailure = "no token slot or certificate";
  }

  std::string Path(const std::string& AName) const { return (FDir / AName).string(); }

  std::string Run(const std::vector<std::string>& AArgs) {
    if (!FFailure.empty()) return {};
    const TProgramResult run = RunProgram(AArgs, true);
    if (run.ExitCode != 0) FFailure = AArgs[0] + " failed (install-deps.sh installs softhsm2 and opensc)";
    return run.Output;
  }

  std::filesystem::path FDir;
  std::string FPin = "8642";
  uint32_t FSlot = 0;
  std::string FCertificateDER;
  std::string FFailure;
};

// The token, or a failure of the running test.
#define VL_REQUIRE_SOFTHSM_TOKEN() \
  ASSERT_EQ(::vl::test::TSoftHsmToken::Get().Failure(), "") << "the SoftHSM2 token could not be made"

}  // namespace vl::test
