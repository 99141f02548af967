#pragma once
// The password-based standard security handler ("Standard", revisions 2 to 6): /O, /U, /OE, /UE
// and /Perms, key derivation, the authentication loop over the credential request hub, and the
// writing side.
#include <cstdint>

#include "pdf/security/PDF.SecurityHandler.h"

namespace vl {

class TPdfStandardSecurityHandler : public TPdfSecurityHandlerBase {
 public:
  TPdfStandardSecurityHandler();

  // Passes the user check or, failing that, the owner check.
  bool IsValidPassword(const UnicodeString& APassword);
  bool IsEmptyOwnerPassword();
  bool IsOwner() const { return FOwnerAuthenticated; }
  TBytes GetFileId() const { return FFileId; }

  // The byte form of a password on which the key computations work.
  static RawByteString PreparePassword(const UnicodeString& APassword, int32_t ARevision);
  static UnicodeString UnpreparePassword(const RawByteString& APassword, int32_t ARevision);
  // The first 32 bytes of the password, filled up with the padding string.
  static RawByteString BuildPaddingArray(const RawByteString& APassword);
  // The shortest password that pads again to these 32 bytes.
  static RawByteString RemovePadding(const RawByteString& APadded);

  // The revision 6 hash (ISO 32000-2 Algorithm 2.B); AUserKey is /U for the owner form, else empty.
  static RawByteString HashKeyDataR6(const RawByteString& AInput, const RawByteString& APassword,
                                     const RawByteString& AUserKey);

 protected:
  void DoInitialize(TSecurityParams* ASecurityParams) override;
  void DoLoadFromDictionary(TPdfDictionary* AEncryptDictionary) override;
  TPdfUserAccessPrivileges DoGetPermissions() override;
  bool DoCheckPermissions(const TPdfUserAccessPrivileges& ARequiredPermissions) override;
  void DoSetFileID(const TBytes& AFileID) override { FFileId = AFileID; }
  void DoSaveToDictionary(TPdfDictionary* ADictionary) override;
  bool DoAuthenticate(TPasswordHandler* APasswordHandler, TAuthentificationMode AAuthMode) override;
  bool DoAuthenticateWithPermissions(TPasswordHandler* APasswordHandler, TAuthentificationMode AAuthMode,
                                     const TPdfUserAccessPrivileges& ARequiredPermissions) override;
  void DoGetSecurityParams(TSecurityParams* ASecurityParams) override;

 private:
  bool Authenticate(TPasswordHandler* APasswordHandler, TAuthentificationMode AAuthMode,
                    const TPdfUserAccessPrivileges& ARequiredPermissions);
  bool NeedsNoPassword(TAuthentificationMode AAuthMode) const;
  bool AskForPassword(TPasswordHandler* APasswordHandler, const TPdfUserAccessPrivileges& ARequiredPermissions);
  void GrantOwner(const UnicodeString& APassword);

  bool AuthenticateUserPassword(const UnicodeString& APassword);
  bool AuthenticateOwnerPassword(const UnicodeString& APassword);
  bool AuthenticatePreparedUserPassword(const RawByteString& APassword);
  bool AuthenticatePreparedOwnerPassword(const RawByteString& APassword);
  bool CheckUserEntry(const RawByteString& APassword);
  bool CheckOwnerEntry(const RawByteString& APassword);
  void CheckRevisionSupported() const;
  // Writers that pad /O and /U of revision 6 beyond 48 bytes: the rest is filler.
  void CutRevision6Entries();
  void DecryptPermissions(int32_t ARevision);

  int32_t KeyBytes() const;
  RawByteString FileIdBytes() const { return RawByteString(FFileId.begin(), FFileId.end()); }
  void SetFileKey(const RawByteString& AKey) { FKeyGenerationValue.assign(AKey.begin(), AKey.end()); }

  RawByteString ComputeEncryptionKey(const RawByteString& APassword);
  bool ComputeEncryptionKeyR5(const RawByteString& APassword, bool AOwner);
  bool ComputeEncryptionKeyR6(const RawByteString& APassword, bool AOwner);
  bool DecryptFileKey(const RawByteString& AIntermediateKey, bool AOwner);
  RawByteString ComputeU_Entry_R2(const RawByteString& APassword);
  RawByteString ComputeU_Entry_R3(const RawByteString& APassword);
  RawByteString ComputeU_Entry_R5(const RawByteString& APassword) const;
  RawByteString ComputeO_Entry_Key(const RawByteString& AOwnerPassword) const;
  RawByteString ComputeO_Entry(const RawByteString& AOwnerPassword, const RawByteString& AUserPassword) const;
  RawByteString ComputeUserPassword(const RawByteString& AOwnerPassword) const;
  static RawByteString HashPasswordSaltR6(const RawByteString& APassword, const RawByteString& ASalt);
  static RawByteString HashPasswordSaltKeyR6(const RawByteString& APassword, const RawByteString& ASalt,
                                             const RawByteString& AUserKey);
  static RawByteString HashPasswordSaltSHA256(const RawByteString& APassword, const RawByteString& ASalt);
  static RawByteString HashPasswordSaltKeySHA256(const RawByteString& APassword, const RawByteString& ASalt,
                                                 const RawByteString& AUserKey);
  void ComputeRevision6Entries(const RawByteString& AUserPassword, const RawByteString& AOwnerPassword);

  RawByteString FO_Entry;
  RawByteString FU_Entry;
  RawByteString FOE_Entry;
  RawByteString FUE_Entry;
  TBytes FFileId;
  uint32_t FPermissionsEntry = 0;
  RawByteString FPermissionString;
  UnicodeString FOwnerPassword;
  UnicodeString FUserPassword;
  bool FOwnerAuthenticated = false;
};

}  // namespace vl
