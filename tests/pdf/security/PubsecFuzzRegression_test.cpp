// Every input the public-key fuzz target found, replayed through its road: none may fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "fuzz/PubsecRoad.h"

namespace vl {
namespace {

TEST(PubsecFuzzRegression, FindingsOpenWithAKeyInTheService) {
  const auto dir = std::filesystem::path(test::SourceDir()) / "tests" / "fuzz" / "regressions" / "fuzz_pubsec";
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  const std::unique_ptr<TX509Certificate> key(fuzz::NewPubsecFuzzKey());
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Nothing is compared here: a finding fails the test by crashing or by an exception that
    // leaves the call, and the trace above then names its file.
    fuzz::RunPubsecRoad(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }
  // The certificate service is shared by the whole process, so the key is taken out again before
  // other tests run.
  GlobalPki()->GetCertStorageManager()->GetTemporaryStorage().Remove(*key);
}

}  // namespace
}  // namespace vl
