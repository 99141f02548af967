/*
 * Stands in for a real security handler where a test needs one but no encryption: strings come
 * back equal to what went in, streams keep their bytes and each permission check succeeds, while
 * parameters and file IDs are ignored.
 */
#pragma once
// A security handler that changes nothing; tests override only what they observe.
#include "pdf/core/PDF.SecurityInterface.h"

namespace vl::test {

class TPassThroughSecurityHandler : public TPdfCustomSecurityHandler {
 public:
  void Initialize(TSecurityParams*) override {}
  void LoadFromDictionary(TPdfDictionary*) override {}
  void SaveToDictionary(TPdfDictionary*) override {}
  void GetSecurityParams(TSecurityParams*) override {}
  void SetFileID(const TBytes&) override {}
  bool AuthenticateWithPermissions(TPasswordHandler*, TAuthentificationMode, const TPdfUserAccessPrivileges&) override {
    return true;
  }
  bool CheckPermissions(const TPdfUserAccessPrivileges&) override { return true; }
  RawByteString DecryptString(const RawByteString& bytes, int32_t, int32_t) override { return bytes; }
  RawByteString EncryptString(const RawByteString& bytes, int32_t, int32_t) override { return bytes; }
  // Streams are changed in place rather than returned, so an empty body leaves the data as it was.
  void DecryptStream(TMemoryStream&, int32_t, const UnicodeString&, int32_t) override {}
  void EncryptStream(TMemoryStream&, int32_t, const UnicodeString&, int32_t) override {}
};

}  // namespace vl::test
