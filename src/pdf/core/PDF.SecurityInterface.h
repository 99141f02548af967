#pragma once
// What the document core uses of the security handlers, the encryption settings and the
// credential request hub. The handlers themselves register by filter name at start-up.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/KV_Object.h"
#include "platform/KV_Strings.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfTypes.h"
#include "platform/RawByteStringList.h"

namespace vl {

class TMemoryStream;
class TPdfDictionary;
class IPdfProgress;

// (Sender, password in and out, cancel in and out)
using TPasswordEvent = std::function<void(TObject* Sender, UnicodeString& Password, bool& Cancel)>;
// (Sender, slot, certificate DER, PIN entered on the reader, password, cancel)
using TPkcs11LoginEvent = std::function<void(TObject* Sender, uint32_t SlotID, const RawByteString& CertificateDER,
                                             bool SecurePinInput, UnicodeString& Password, bool& Cancel)>;
using TPkcs11BeforeLoginEvent =
    std::function<void(TObject* Sender, uint32_t SlotID, const RawByteString& CertificateDER, bool& Cancel)>;
using TPkcs11AfterLoginEvent = std::function<void(TObject* Sender, uint32_t SlotID)>;
// (Sender, recipient identifiers, certificate found, cancel)
using TRequestRecipientCertificateEvent =
    std::function<void(TObject* Sender, const TRawByteStringList& ARecipientList, bool& CertFound, bool& Cancel)>;
using TRequestPrivateKeyAccessEvent = std::function<void(TObject* Sender, const RawByteString& ACertificate,
                                                         bool& PrivateKeyAccess, bool& Cancel)>;

// The credential request hub: the host assigns its events; it never asks anybody itself.
// An unassigned password event counts as a cancel.
class TPasswordHandler : public TObject {
 public:
  TPasswordHandler() = default;
  // The events-disabled flag and every event handler.
  void Assign(const TPasswordHandler& source);

  void RequestPassword(UnicodeString& Password, bool& CancelFlag);
  void RequestPfxPassword(UnicodeString& Password, bool& CancelFlag);
  void RequestPkcs11Login(uint32_t SlotID, const RawByteString& ACertificate, bool SecurePinInput, bool& Cancel);
  void RequestPkcs11Login(uint32_t SlotID, const RawByteString& ACertificate, bool SecurePinInput,
                          UnicodeString& Password, bool& Cancel);
  void RequestRecipientCertificate(const TRawByteStringList& ARecipientList, bool& CertFound, bool& Cancel);
  void RequestPrivateKeyAccess(const RawByteString& ACertificate, bool& PrivateKeyAccess, bool& Cancel);
  // These two run whether events are disabled or not.
  void SendBeforePkcs11Login(uint32_t SlotID, const RawByteString& ACertificateDER, bool& Cancel);
  void SendAfterPkcs11Login(uint32_t SlotID);
  void DisableEvents() { FEventsDisabled = true; }
  void EnableEvents() { FEventsDisabled = false; }

  bool GetEventsDisabled() const { return FEventsDisabled; }
  void SetEventsDisabled(bool value) { FEventsDisabled = value; }
  const TPasswordEvent& GetOnPassword() const { return FOnPassword; }
  void SetOnPassword(TPasswordEvent value) { FOnPassword = std::move(value); }
  const TPasswordEvent& GetOnPfxPassword() const { return FOnPfxPassword; }
  void SetOnPfxPassword(TPasswordEvent value) { FOnPfxPassword = std::move(value); }
  const TPkcs11LoginEvent& GetOnPKCS11Login() const { return FOnPkcs11Login; }
  void SetOnPKCS11Login(TPkcs11LoginEvent value) { FOnPkcs11Login = std::move(value); }
  const TPkcs11BeforeLoginEvent& GetOnBeforePKCS11Login() const { return FOnBeforePkcs11Login; }
  void SetOnBeforePKCS11Login(TPkcs11BeforeLoginEvent value) { FOnBeforePkcs11Login = std::move(value); }
  const TPkcs11AfterLoginEvent& GetOnAfterPKCS11Login() const { return FOnAfterPkcs11Login; }
  void SetOnAfterPKCS11Login(TPkcs11AfterLoginEvent value) { FOnAfterPkcs11Login = std::move(value); }
  const TRequestRecipientCertificateEvent& GetOnRequestRecipientCertificate() const {
    return FOnRequestRecipientCertificate;
  }
  void SetOnRequestRecipientCertificate(TRequestRecipientCertificateEvent value) {
    FOnRequestRecipientCertificate = std::move(value);
  }
  const TRequestPrivateKeyAccessEvent& GetOnRequestPrivateKeyAccess() const { return FOnRequestPrivateKeyAccess; }
  void SetOnRequestPrivateKeyAccess(TRequestPrivateKeyAccessEvent value) {
    FOnRequestPrivateKeyAccess = std::move(value);
  }

 private:
  void AskPassword(const TPasswordEvent& event, UnicodeString& Password, bool& CancelFlag);

  bool FEventsDisabled = false;
  TPasswordEvent FOnPassword;
  TPasswordEvent FOnPfxPassword;
  TPkcs11LoginEvent FOnPkcs11Login;
  TPkcs11BeforeLoginEvent FOnBeforePkcs11Login;
  TPkcs11AfterLoginEvent FOnAfterPkcs11Login;
  TRequestRecipientCertificateEvent FOnRequestRecipientCertificate;
  TRequestPrivateKeyAccessEvent FOnRequestPrivateKeyAccess;
};

class TPdfCustomSecurityHandler;

// The privileges of a /P word: bits 3 to 6, and with AExtended also bits 9 to 12.
TPdfUserAccessPrivileges PrivilegesFromPermissionWord(uint32_t APermissions, bool AExtended);

// A document's encryption settings, handed between the document, the handler and the user interface.
class TSecurityParams : public TObject {
 public:
  static constexpr int32_t kPkcs7AlgorithmNotSet = 32767;

  TSecurityParams() = default;

  // Everything but the requested method, then a change notification.
  void Clear();
  void Assign(const TSecurityParams& source);
  void BeginUpdate() { ++FUpdateCounter; }
  void EndUpdate() {
    if (FUpdateCounter > 0) --FUpdateCounter;
  }

  const UnicodeString& GetFilter() const { return FFilter; }
  void SetFilter(const UnicodeString& value);  // a change only when it differs ignoring case
  bool GetEncryptMetadata() const { return FEncryptMetadata; }
  void SetEncryptMetadata(bool value);
  TPdfCryptAlgorithm GetPdfCryptAlgorithm() const { return FPdfCryptAlgorithm; }
  void SetPdfCryptAlgorithm(TPdfCryptAlgorithm value);
  TEncryptionMethod GetEncryptionMethod() const { return FEncryptionMethod; }
  void SetEncryptionMethod(TEncryptionMethod value);
  int32_t GetKeyLength() const { return FKeyLength; }  // bytes
  void SetKeyLength(int32_t value);
  uint32_t GetPermissions() const { return FPermissions; }
  void SetPermissions(uint32_t value);
  int32_t GetPkcs7ContentCryptAlgorithm() const { return FPkcs7ContentCryptAlgorithm; }
  void SetPkcs7ContentCryptAlgorithm(int32_t value);
  const UnicodeString& GetUserPassword() const { return FUserPassword; }
  void SetUserPassword(const UnicodeString& value);
  const UnicodeString& GetOwnerPassword() const { return FOwnerPassword; }
  void SetOwnerPassword(const UnicodeString& value);
  const TBytes& GetFileID() const { return FFileID; }
  void SetFileID(const TBytes& value);
  // Set directly, without a change notification.
  TPdfCustomSecurityHandler* GetSecurityHandler() const { return FSecurityHandler; }
  void SetSecurityHandler(TPdfCustomSecurityHandler* value) { FSecurityHandler = value; }

  // All eight privileges for the filter "None" (whose permission word becomes all ones), else
  // those the permission bits grant; never uaOwnerAccessOnly.
  TPdfUserAccessPrivileges GetUserPermissions();
  void SetUserPermissions(const TPdfUserAccessPrivileges& APrivileges);
  void AddRecipient(const RawByteString& ARecipientPKCS7, uint32_t Permissions);
  void GetRecipients(TRawByteStringList& Recipients) const;
  // The permission word attached to a recipient entry.
  static uint32_t RecipientPermissions(const TRawByteStringList& Recipients, int index);

  bool GetModified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  int32_t GetUpdateCount() const { return FUpdateCounter; }
  const std::function<void(TObject* Sender)>& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(std::function<void(TObject* Sender)> value) { FOnChanged = std::move(value); }

 private:
  void Changed();
  template <typename T>
  void Update(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }

  UnicodeString FFilter = u"None";
  bool FEncryptMetadata = false;
  TPdfCryptAlgorithm FPdfCryptAlgorithm = TPdfCryptAlgorithm::cmIdentity;
  TEncryptionMethod FEncryptionMethod = TEncryptionMethod::emNoEncryption;
  int32_t FKeyLength = 0;
  uint32_t FPermissions = 0xFFFFFFFF;
  TBytes FFileID;
  int32_t FPkcs7ContentCryptAlgorithm = 0;
  TRawByteStringList FRecipients;
  int32_t FUpdateCounter = 0;
  std::function<void(TObject* Sender)> FOnChanged;
  bool FModified = false;
  UnicodeString FUserPassword;
  UnicodeString FOwnerPassword;
  TPdfCustomSecurityHandler* FSecurityHandler = nullptr;  // not owned
};

enum class TPdfSecurityHandlerType : uint8_t { shtUnknown, shtStandard, shtPublic };

// Base of the document's security handlers.
class TPdfCustomSecurityHandler : public TObject {
 public:
  ~TPdfCustomSecurityHandler() override = default;

  virtual void Initialize(TSecurityParams* params) = 0;
  virtual void LoadFromDictionary(TPdfDictionary* encrypt_dictionary) = 0;
  virtual void SaveToDictionary(TPdfDictionary* encrypt_dictionary) = 0;
  virtual void GetSecurityParams(TSecurityParams* params) = 0;
  // The first file identifier, from which the keys derive.
  virtual void SetFileID(const TBytes& file_id) = 0;
  virtual bool AuthenticateWithPermissions(TPasswordHandler* password_handler, TAuthentificationMode mode,
                                           const TPdfUserAccessPrivileges& required) = 0;
  virtual bool CheckPermissions(const TPdfUserAccessPrivileges& required) = 0;
  // The privileges granted now.
  virtual TPdfUserAccessPrivileges GetPermissions() { return {}; }
  virtual RawByteString DecryptString(const RawByteString& bytes, int32_t object_id, int32_t generation_id) = 0;
  virtual RawByteString EncryptString(const RawByteString& bytes, int32_t object_id, int32_t generation_id) = 0;
  // In place. An empty crypt filter name selects the default stream filter, "Identity" none;
  // numbers -1 select the key of embedded-file streams.
  virtual void DecryptStream(TMemoryStream& stream, int32_t object_id, const UnicodeString& crypt_filter_name,
                             int32_t generation_id) = 0;
  virtual void EncryptStream(TMemoryStream& stream, int32_t object_id, const UnicodeString& crypt_filter_name,
                             int32_t generation_id) = 0;

  UnicodeString FLastError;
  std::shared_ptr<IPdfProgress> FProgress;
  TPdfSecurityHandlerType FHandlertype = TPdfSecurityHandlerType::shtUnknown;
  bool FAuthenticated = false;
  bool EncryptMetadata = true;
};

// Makes a new handler of a registered kind.
using TPdfSecurityHandlerClass = std::function<std::unique_ptr<TPdfCustomSecurityHandler>()>;

void RegisterSecurityHandler(const UnicodeString& filter_name, TPdfSecurityHandlerClass handler_class);
// Names compared ignoring case, in registration order; empty when none is registered.
TPdfSecurityHandlerClass FindSecurityHandlerClass(const UnicodeString& filter_name);

class EUnsupportedSecurityHandlerException : public Exception {
 public:
  explicit EUnsupportedSecurityHandlerException(const UnicodeString& filter_name);
};

}  // namespace vl
