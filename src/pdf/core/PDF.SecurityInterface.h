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

namespace vl {

class TMemoryStream;
class TPdfDictionary;
class IPdfProgress;

// (Sender, password in and out, cancel in and out)
using TPasswordEvent = std::function<void(TObject* Sender, UnicodeString& Password, bool& Cancel)>;

// The credential request hub: the host assigns its events.
class TPasswordHandler : public TObject {
 public:
  TPasswordHandler() = default;
  // The events-disabled flag and every event handler.
  void Assign(const TPasswordHandler& source);

  bool GetEventsDisabled() const { return FEventsDisabled; }
  void SetEventsDisabled(bool value) { FEventsDisabled = value; }
  const TPasswordEvent& GetOnPassword() const { return FOnPassword; }
  void SetOnPassword(TPasswordEvent value) { FOnPassword = std::move(value); }

 private:
  bool FEventsDisabled = false;
  TPasswordEvent FOnPassword;
};

class TPdfCustomSecurityHandler;

// A document's encryption settings.
class TSecurityParams : public TObject {
 public:
  TSecurityParams() = default;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
  }
  // Filter "None", identity algorithm, no permissions, passwords, file identifier nor handler.
  void Clear();
  void SetEncryptMetadata(bool value);
  void SetEncryptionMethod(TEncryptionMethod value);
  void SetPermissions(uint32_t value);
  void SetFileID(const TBytes& value);
  // All permissions for the filter "None", else those the permission bits grant.
  TPdfUserAccessPrivileges GetUserPermissions() const;

  bool GetEncryptMetadata() const { return EncryptMetadata; }
  TEncryptionMethod GetEncryptionMethod() const { return EncryptionMethod; }
  uint32_t GetPermissions() const { return Permissions; }
  const TBytes& GetFileID() const { return FFileID; }
  int32_t GetUpdateCount() const { return FUpdateCount; }

  std::function<void(TObject* Sender)> OnChange;

  UnicodeString Filter = u"None";
  bool EncryptMetadata = true;
  TEncryptionMethod EncryptionMethod = TEncryptionMethod::emNoEncryption;
  TPdfCryptAlgorithm CryptAlgorithm = TPdfCryptAlgorithm::cmIdentity;
  int32_t KeyLength = 0;
  uint32_t Permissions = 0xFFFFFFFF;
  UnicodeString OwnerPassword;
  UnicodeString UserPassword;
  TPdfCustomSecurityHandler* SecurityHandler = nullptr;  // the handler that filled the settings

 private:
  void Changed();

  TBytes FFileID;
  int32_t FUpdateCount = 0;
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
