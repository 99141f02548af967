#include "pdf/core/PDF.SecurityInterface.h"

#include <mutex>
#include <utility>
#include <vector>
#include "platform/TranslateFmtStr.h"

namespace vl {

void TPasswordHandler::Assign(const TPasswordHandler& source) {
  FEventsDisabled = source.FEventsDisabled;
  FOnPassword = source.FOnPassword;
  FOnPfxPassword = source.FOnPfxPassword;
  FOnPkcs11Login = source.FOnPkcs11Login;
  FOnBeforePkcs11Login = source.FOnBeforePkcs11Login;
  FOnAfterPkcs11Login = source.FOnAfterPkcs11Login;
  FOnRequestRecipientCertificate = source.FOnRequestRecipientCertificate;
  FOnRequestPrivateKeyAccess = source.FOnRequestPrivateKeyAccess;
}

void TPasswordHandler::AskPassword(const TPasswordEvent& event, UnicodeString& Password, bool& CancelFlag) {
  Password.clear();
  if (FEventsDisabled || !event) {
    CancelFlag = true;
    return;
  }
  event(this, Password, CancelFlag);
}

void TPasswordHandler::RequestPassword(UnicodeString& Password, bool& CancelFlag) {
  AskPassword(FOnPassword, Password, CancelFlag);
}

void TPasswordHandler::RequestPfxPassword(UnicodeString& Password, bool& CancelFlag) {
  AskPassword(FOnPfxPassword, Password, CancelFlag);
}

void TPasswordHandler::RequestPkcs11Login(uint32_t SlotID, const RawByteString& ACertificate, bool SecurePinInput,
                                          bool& Cancel) {
  UnicodeString dropped;
  RequestPkcs11Login(SlotID, ACertificate, SecurePinInput, dropped, Cancel);
}

void TPasswordHandler::RequestPkcs11Login(uint32_t SlotID, const RawByteString& ACertificate, bool SecurePinInput,
                                          UnicodeString& Password, bool& Cancel) {
  if (FEventsDisabled) {
    Cancel = true;
    return;
  }
  Password.clear();
  Cancel = false;
  if (FOnPkcs11Login) FOnPkcs11Login(this, SlotID, ACertificate, SecurePinInput, Password, Cancel);
}

void TPasswordHandler::RequestRecipientCertificate(const TRawByteStringList& ARecipientList, bool& CertFound,
                                                   bool& Cancel) {
  if (FEventsDisabled) {
    Cancel = true;
    return;
  }
  CertFound = false;
  Cancel = false;
  if (FOnRequestRecipientCertificate) FOnRequestRecipientCertificate(this, ARecipientList, CertFound, Cancel);
}

void TPasswordHandler::RequestPrivateKeyAccess(const RawByteString& ACertificate, bool& PrivateKeyAccess,
                                               bool& Cancel) {
  if (FEventsDisabled) {
    Cancel = true;
    return;
  }
  PrivateKeyAccess = false;
  Cancel = false;
  if (FOnRequestPrivateKeyAccess) FOnRequestPrivateKeyAccess(this, ACertificate, PrivateKeyAccess, Cancel);
}

void TPasswordHandler::SendBeforePkcs11Login(uint32_t SlotID, const RawByteString& ACertificateDER, bool& Cancel) {
  Cancel = false;
  if (FOnBeforePkcs11Login) FOnBeforePkcs11Login(this, SlotID, ACertificateDER, Cancel);
}

void TPasswordHandler::SendAfterPkcs11Login(uint32_t SlotID) {
  if (FOnAfterPkcs11Login) FOnAfterPkcs11Login(this, SlotID);
}

void TSecurityParams::Changed() {
  if (FUpdateCounter > 0) return;
  FModified = true;
  if (FOnChanged) FOnChanged(this);
}

void TSecurityParams::Clear() {
  FFilter = u"None";
  FEncryptMetadata = true;
  FPdfCryptAlgorithm = TPdfCryptAlgorithm::cmIdentity;
  FKeyLength = 0;
  FPermissions = 0;
  FUserPassword.clear();
  FOwnerPassword.clear();
  FFileID.clear();
  FPkcs7ContentCryptAlgorithm = kPkcs7AlgorithmNotSet;
  FRecipients.Clear();
  FSecurityHandler = nullptr;
  Changed();
}

void TSecurityParams::Assign(const TSecurityParams& source) {
  BeginUpdate();
  Clear();
  FFilter = source.FFilter;
  FEncryptMetadata = source.FEncryptMetadata;
  FPdfCryptAlgorithm = source.FPdfCryptAlgorithm;
  FEncryptionMethod = source.FEncryptionMethod;
  FKeyLength = source.FKeyLength;
  FPermissions = source.FPermissions;
  FUserPassword = source.FUserPassword;
  FOwnerPassword = source.FOwnerPassword;
  FFileID = source.FFileID;
  FPkcs7ContentCryptAlgorithm = source.FPkcs7ContentCryptAlgorithm;
  FRecipients.Assign(source.FRecipients);
  FSecurityHandler = source.FSecurityHandler;
  EndUpdate();
  if (FOnChanged) FOnChanged(this);
}


void TSecurityParams::SetFilter(const UnicodeString& value) {
  if (SameText(FFilter, value)) return;
  FFilter = value;
  Changed();
}

void TSecurityParams::SetEncryptMetadata(bool value) { Update(FEncryptMetadata, value); }
void TSecurityParams::SetPdfCryptAlgorithm(TPdfCryptAlgorithm value) {
  Update(FPdfCryptAlgorithm, value);
}
void TSecurityParams::SetEncryptionMethod(TEncryptionMethod value) {
  Update(FEncryptionMethod, value);
}
void TSecurityParams::SetKeyLength(int32_t value) { Update(FKeyLength, value); }
void TSecurityParams::SetPermissions(uint32_t value) { Update(FPermissions, value); }
void TSecurityParams::SetPkcs7ContentCryptAlgorithm(int32_t value) {
  Update(FPkcs7ContentCryptAlgorithm, value);
}
void TSecurityParams::SetUserPassword(const UnicodeString& value) {
  Update(FUserPassword, value);
}
void TSecurityParams::SetOwnerPassword(const UnicodeString& value) {
  Update(FOwnerPassword, value);
}

void TSecurityParams::SetFileID(const TBytes& value) {
  if (&value == &FFileID) return;
  FFileID = value;
  Changed();
}

namespace {

using P = TPdfUserAccessPrivilege;
// Bit positions (1-based) of the privileges in the permission word.
constexpr std::pair<int, P> kPermissionBits[] = {
    {3, P::uaPrintDocument},  {4, P::uaModifyDocument},      {5, P::uaCopyContent},  {6, P::uaModifyAnnots},
    {9, P::uaFillFormFields}, {10, P::uaExtractTextGraphic}, {11, P::uaAssembleDoc}, {12, P::uaPrintHighQuality}};

}  // namespace

TPdfUserAccessPrivileges PrivilegesFromPermissionWord(uint32_t APermissions, bool AExtended) {
  TPdfUserAccessPrivileges result;
  for (const auto& [bit, privilege] : kPermissionBits)
    if ((bit <= 6 || AExtended) && (APermissions & (1u << (bit - 1)))) result.Include(privilege);
  return result;
}

TPdfUserAccessPrivileges TSecurityParams::GetUserPermissions() {
  if (FFilter == u"None") SetPermissions(0xFFFFFFFF);
  return PrivilegesFromPermissionWord(FPermissions, true);
}

void TSecurityParams::SetUserPermissions(const TPdfUserAccessPrivileges& APrivileges) {
  FPermissions = 0;
  for (const auto& [bit, privilege] : kPermissionBits)
    if (APrivileges.Contains(privilege)) FPermissions |= 1u << (bit - 1);
  Changed();
}

void TSecurityParams::AddRecipient(const RawByteString& ARecipientPKCS7, uint32_t Permissions) {
  const uintptr_t word = Permissions | 0xFFFFF0C1u;
  FRecipients.AddObject(ARecipientPKCS7, reinterpret_cast<void*>(word));
  Changed();
}

void TSecurityParams::GetRecipients(TRawByteStringList& Recipients) const { Recipients.Assign(FRecipients); }

uint32_t TSecurityParams::RecipientPermissions(const TRawByteStringList& Recipients, int index) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Recipients.GetObject(index)));
}

namespace {

struct THandlerRegistry {
  std::mutex Lock;
  std::vector<std::pair<UnicodeString, TPdfSecurityHandlerClass>> Items;
};

THandlerRegistry& SecurityHandlerRegistry() {
  static THandlerRegistry registry;
  return registry;
}

}  // namespace

void RegisterSecurityHandler(const UnicodeString& filter_name, TPdfSecurityHandlerClass handler_class) {
  auto& registry = SecurityHandlerRegistry();
  std::lock_guard lock(registry.Lock);
  registry.Items.emplace_back(filter_name, std::move(handler_class));
}

TPdfSecurityHandlerClass FindSecurityHandlerClass(const UnicodeString& filter_name) {
  auto& registry = SecurityHandlerRegistry();
  std::lock_guard lock(registry.Lock);
  for (const auto& [name, handler_class] : registry.Items)
    if (SameText(name, filter_name)) return handler_class;
  return {};
}

EUnsupportedSecurityHandlerException::EUnsupportedSecurityHandlerException(const UnicodeString& filter_name)
    : Exception(TranslateFormat(u"Nicht unterstützte Verschlüsselungsmethode (Filtername: \"%s\")", {filter_name})) {}

}  // namespace vl
