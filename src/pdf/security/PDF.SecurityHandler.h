#pragma once
// The common ground of PDF encryption: crypt filters of /CF and their registry, and the base of the
// security handlers with the common /Encrypt entries, the choice of crypt filter per string and
// stream, per-object keys, the RC4 and AES ciphers and the permission checks.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pdf/core/PDF.SecurityInterface.h"

namespace vl {

class TPdfDictionary;

enum class TCryptFilterType : uint8_t { cftStandard, cftPublicKey };

// One entry of /CF.
class TCryptFilter {
 public:
  TCryptFilter() = default;
  virtual ~TCryptFilter() = default;

  void LoadFromDict(const UnicodeString& AFilterName, TPdfDictionary* ACryptFilterDict, int32_t AKeyLength) {
    DoLoadFromDict(AFilterName, ACryptFilterDict, AKeyLength);
  }
  void SaveToDict(TPdfDictionary* ADictionary) { DoSaveToDict(ADictionary); }
  // True for the built-in "Identity" filter alone.
  bool IsStandardCryptFilter() const { return FFiltername == u"Identity"; }

  const UnicodeString& GetFiltername() const { return FFiltername; }
  void SetFiltername(const UnicodeString& value) { FFiltername = value; }
  TPdfCryptAlgorithm GetCryptAlgorithm() const { return FCryptAlgorithm; }
  void SetCryptAlgorithm(TPdfCryptAlgorithm value) { FCryptAlgorithm = value; }
  int32_t GetKeyLength() const { return FKeyLength; }  // bytes
  void SetKeyLength(int32_t value) { FKeyLength = value; }
  const UnicodeString& GetAuthEvent() const { return FAuthEvent; }
  void SetAuthEvent(const UnicodeString& value) { FAuthEvent = value; }
  TCryptFilterType GetCryptFilterType() const { return FCryptFilterType; }

 protected:
  virtual void DoLoadFromDict(const UnicodeString& AFilterName, TPdfDictionary* ACryptFilterDict,
                              int32_t AKeyLength);
  virtual void DoSaveToDict(TPdfDictionary* ADictionary);

  UnicodeString FFiltername;
  TPdfCryptAlgorithm FCryptAlgorithm = TPdfCryptAlgorithm::cmIdentity;
  int32_t FKeyLength = 0;
  UnicodeString FAuthEvent;
  TCryptFilterType FCryptFilterType = TCryptFilterType::cftStandard;
};

// Makes a crypt filter of the kind a security handler uses.
using TCryptFilterClass = std::function<std::unique_ptr<TCryptFilter>()>;

// Registered under the name of the security handler that uses the filter kind.
void RegisterCryptFilter(const UnicodeString& AName, TCryptFilterClass ACryptClass);
// Names compared ignoring case; the first match wins; empty when none.
TCryptFilterClass FindCryptFilterClass(const UnicodeString& AName);

// The filters of /CF; holds the built-in "Identity" filter.
class TCryptFilters {
 public:
  TCryptFilters() { AddStandardCryptFilters(); }

  // Rebuilds the list from a /CF dictionary; an absent dictionary leaves the list empty.
  void Initialize(TPdfDictionary* ADictionary, int32_t AKeyLength, const UnicodeString& AHandlerName);
  // Every filter but "Identity", each as a dictionary under its name.
  void SaveToDict(TPdfDictionary* ADictionary);
  TCryptFilter* Add(std::unique_ptr<TCryptFilter> AFilter);
  void Clear() { FCryptFilterList.clear(); }
  void AddStandardCryptFilters();
  // Names compared ignoring case; nullptr when none.
  TCryptFilter* FindByName(const UnicodeString& AFiltername) const;
  TCryptFilter* GetItem(int32_t index) const { return FCryptFilterList.at(static_cast<size_t>(index)).get(); }
  int32_t GetCount() const { return static_cast<int32_t>(FCryptFilterList.size()); }

 private:
  std::vector<std::unique_ptr<TCryptFilter>> FCryptFilterList;
};

// The cipher and the object key for one string or stream.
struct TCryptParams {
  TPdfCryptAlgorithm Algorithm = TPdfCryptAlgorithm::cmIdentity;
  int32_t KeyLength = 0;
  RawByteString Key;  // empty for cmIdentity and cmAESV3 (which uses the file key itself)
};

// Base of the concrete security handlers: the public operations of the document core's interface
// call the protected Do steps.
class TPdfSecurityHandlerBase : public TPdfCustomSecurityHandler {
 public:
  TPdfSecurityHandlerBase();
  ~TPdfSecurityHandlerBase() override;

  void Initialize(TSecurityParams* ASecurityParams) final { DoInitialize(ASecurityParams); }
  void LoadFromDictionary(TPdfDictionary* AEncryptDictionary) final { DoLoadFromDictionary(AEncryptDictionary); }
  void SaveToDictionary(TPdfDictionary* ADictionary) final { DoSaveToDictionary(ADictionary); }
  void GetSecurityParams(TSecurityParams* ASecurityParams) final { DoGetSecurityParams(ASecurityParams); }
  void SetFileID(const TBytes& AFileID) final { DoSetFileID(AFileID); }
  bool Authenticate(TPasswordHandler* APasswordHandler, TAuthentificationMode AAuthMode) {
    return DoAuthenticate(APasswordHandler, AAuthMode);
  }
  // Clears the last error first.
  bool AuthenticateWithPermissions(TPasswordHandler* APasswordHandler, TAuthentificationMode AAuthMode,
                                   const TPdfUserAccessPrivileges& ARequiredPermissions) final;
  // False until authenticated.
  bool CheckPermissions(const TPdfUserAccessPrivileges& ARequiredPermissions) final;
  TPdfUserAccessPrivileges GetPermissions() final { return DoGetPermissions(); }
  RawByteString DecryptString(const RawByteString& AEncryptedString, int32_t AObjectID,
                              int32_t AGenerationID) final {
    return DoDecryptString(AEncryptedString, AObjectID, AGenerationID);
  }
  RawByteString EncryptString(const RawByteString& AValue, int32_t AObjectID, int32_t AGenerationID) final {
    return DoEncryptString(AValue, AObjectID, AGenerationID);
  }
  void DecryptStream(TMemoryStream& AStream, int32_t AObjectID, const UnicodeString& AStreamFilter,
                     int32_t AGenerationID) final {
    DoDecryptStream(AStream, AObjectID, AStreamFilter, AGenerationID);
  }
  void EncryptStream(TMemoryStream& AStream, int32_t AObjectID, const UnicodeString& AStreamFilter,
                     int32_t AGenerationID) final {
    DoEncryptStream(AStream, AObjectID, AStreamFilter, AGenerationID);
  }

  // For strings; the key length is that of the default string filter for V 4 and 5.
  TCryptParams GetCryptParams(int32_t AObjectID, int32_t AGenerationID);
  // For streams; an empty filter name selects the default stream filter.
  TCryptParams GetCryptParams(int32_t AObjectID, int32_t AGenerationID, const UnicodeString& AFiltername);
  int32_t GetKeyLength() const;
  TPdfCryptAlgorithm GetCryptAlgorithm() const;

  int32_t GetRevision() const { return FRevision; }
  int32_t GetVersion() const { return FVersion; }
  const UnicodeString& GetFilter() const { return FFilter; }
  const UnicodeString& GetSubFilter() const { return FSubFilter; }
  uint32_t GetPermissionWord() const { return FPermissions; }
  const TPdfEncryptionKey& GetFileKey() const { return FKeyGenerationValue; }
  TCryptFilters& GetCryptFilters() { return *FCryptFilters; }
  TCryptFilter* GetDefaultStreamFilter() const { return FDefaultStreamFilter; }
  TCryptFilter* GetDefaultStringFilter() const { return FDefaultStringFilter; }
  TCryptFilter* GetDefaultEffFilter() const { return FDefaultEffFilter; }

 protected:
  virtual void DoInitialize(TSecurityParams* ASecurityParams);
  virtual void DoLoadFromDictionary(TPdfDictionary* AEncryptDictionary);
  // The object key (ISO 32000-1 Algorithm 1); AKeyLength comes in as the key length in force and
  // leaves as the object key's length.
  virtual RawByteString DoGenerateKey(int32_t AObjectID, int32_t AGenerationID, int32_t& AKeyLength,
                                      TPdfCryptAlgorithm AAlgorithm);
  virtual TPdfUserAccessPrivileges DoGetPermissions() { return {}; }
  virtual bool DoCheckPermissions(const TPdfUserAccessPrivileges& ARequiredPermissions);
  virtual void DoSetFileID(const TBytes&) {}
  virtual void DoSaveToDictionary(TPdfDictionary* ADictionary);
  virtual bool DoAuthenticate(TPasswordHandler*, TAuthentificationMode) { return false; }
  virtual bool DoAuthenticateWithPermissions(TPasswordHandler*, TAuthentificationMode,
                                             const TPdfUserAccessPrivileges&) {
    return false;
  }
  virtual void DoGetSecurityParams(TSecurityParams*) {}
  virtual void DoDecryptStream(TMemoryStream& AStream, int32_t AObjectID, const UnicodeString& AStreamFilter,
                               int32_t AGenerationID);
  virtual RawByteString DoDecryptString(const RawByteString& AEncryptedString, int32_t AObjectID,
                                        int32_t AGenerationID);
  virtual void DoEncryptStream(TMemoryStream& AStream, int32_t AObjectID, const UnicodeString& AStreamFilter,
                               int32_t AGenerationID);
  virtual RawByteString DoEncryptString(const RawByteString& AValue, int32_t AObjectID, int32_t AGenerationID);

  // The privileges the permission word grants at a revision; bits 9 to 12 count from revision 3.
  TPdfUserAccessPrivileges DoGetPermissions(int32_t ARevision) const;
  bool UsesCryptFilters() const { return FVersion == 4 || FVersion == 5; }
  RawByteString FileKeyBytes() const;

  int32_t FRevision = 2;
  UnicodeString FFilter;
  UnicodeString FSubFilter;
  int32_t FVersion = 1;
  int32_t FKeyLength = 5;
  uint32_t FPermissions = 0xFFFFF0C0;
  std::unique_ptr<TCryptFilters> FCryptFilters;
  TPdfEncryptionKey FKeyGenerationValue;
  TCryptFilter* FDefaultStreamFilter = nullptr;
  TCryptFilter* FDefaultStringFilter = nullptr;
  TCryptFilter* FDefaultEffFilter = nullptr;

 private:
  TCryptParams StreamParams(int32_t AObjectID, int32_t AGenerationID, const UnicodeString& AStreamFilter);
};

}  // namespace vl
