#pragma once
// The test PKI of the certificate tests, made by make-test-pki.sh and kept by the script's hash for half
// a day; the certificate service loaded with the keys a test names.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "TestSupport.h"
#include "pdf/security/pki/KV_CertificateUtils.h"
#include "platform/KV_Strings.h"

namespace vl::test {

inline std::string TestPkiFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The folder of the test PKI; empty when it cannot be made.
inline std::filesystem::path TestPkiDir() {
  namespace fs = std::filesystem;
  static const fs::path dir = []() -> fs::path {
    const fs::path script = fs::path(SourceDir()) / "tests/pdf/security/pki/make-test-pki.sh";
    const std::string text = TestPkiFileBytes(script) + TestPkiFileBytes(script.parent_path() / "make-test-chains.py");
    if (text.empty()) return {};
    const char* base = std::getenv("VELLICOR_TEST_TMP");
    const fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(root);
    const fs::path made = root / ("test-pki-" + std::to_string(std::hash<std::string>{}(text)));
    ScopedFileLock lock(root / "test-pki.lock");
    // Its OCSP answers claim to be fresh, as a responder's are: made over half a day ago, they are not.
    const auto fresh = [&made] {
      std::error_code ignored;
      const auto at = fs::last_write_time(made / "complete", ignored);
      return !ignored && fs::file_time_type::clock::now() - at < std::chrono::hours(12);
    };
    if (!fresh()) {
      fs::remove_all(made);
      if (RunProgram({"bash", script.string(), made.string()}, true).ExitCode != 0) return {};
    }
    return made;
  }();
  return dir;
}

inline UnicodeString TestPkiFile(const std::string& name) { return UTF8ToString((TestPkiDir() / name).string()); }

inline UnicodeString TestPkiPassword() {
  std::string line = TestPkiFileBytes(TestPkiDir() / "pfx-password");
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return UTF8ToString(line);
}

// Every certificate of a PEM file, in file order.
inline std::vector<std::shared_ptr<TX509Certificate>> TestPkiPemCertificates(const std::filesystem::path& AFile) {
  std::vector<std::shared_ptr<TX509Certificate>> certificates;
  const std::string text = TestPkiFileBytes(AFile);
  BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
  while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
    certificates.push_back(std::make_shared<TX509Certificate>(certificate, nullptr));
  BIO_free(bio);
  return certificates;
}

struct TTestNameEntry {
  int Nid;
  int Type;  // a V_ASN1_ string type, or MBSTRING_ASC
  std::string Value;
};

// A version 3 certificate of one day's past to a year's future under the key, signed by the key
// too; the extension text (such as "critical,CA:TRUE") gives basic constraints, null none.
inline std::shared_ptr<TX509Certificate> IssueTestCertificate(EVP_PKEY* AKey, const std::vector<TTestNameEntry>& ASubject,
                                                              const TX509Certificate* AIssuer, long ASerial,
                                                              const char* ABasicConstraints) {
  X509* certificate = X509_new();
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), ASerial);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -86400);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 86400L * 365);
  X509_NAME* subject = X509_get_subject_name(certificate);
  for (const TTestNameEntry& entry : ASubject)
    X509_NAME_add_entry_by_NID(subject, entry.Nid, entry.Type, reinterpret_cast<const unsigned char*>(entry.Value.data()),
                               static_cast<int>(entry.Value.size()), -1, 0);
  X509_set_issuer_name(certificate, AIssuer ? X509_get_subject_name(AIssuer->Handle()) : subject);
  X509_set_pubkey(certificate, AKey);
  if (ABasicConstraints) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, AIssuer ? AIssuer->Handle() : certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* constraints = X509V3_EXT_conf_nid(nullptr, &context, NID_basic_constraints, ABasicConstraints);
    X509_add_ext(certificate, constraints, -1);
    X509_EXTENSION_free(constraints);
  }
  X509_sign(certificate, AKey, EVP_sha256());
  return std::make_shared<TX509Certificate>(certificate, nullptr);
}

#define VL_REQUIRE_TEST_PKI() \
  if (::vl::test::TestPkiDir().empty()) GTEST_FAIL() << "the test PKI could not be made"

}  // namespace vl::test
