#include "pdf/core/PDF.SecurityInterface.h"

#include <mutex>
#include <utility>
#include <vector>

namespace vl {

void TPasswordHandler::Assign(const TPasswordHandler& source) {
  FEventsDisabled = source.FEventsDisabled;
  FOnPassword = source.FOnPassword;
}

void TSecurityParams::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

void TSecurityParams::Clear() {
  Filter = u"None";
  EncryptMetadata = true;
  CryptAlgorithm = TPdfCryptAlgorithm::cmIdentity;
  KeyLength = 0;
  Permissions = 0;
  OwnerPassword.clear();
  UserPassword.clear();
  FFileID.clear();
  SecurityHandler = nullptr;
  Changed();
}

void TSecurityParams::SetEncryptMetadata(bool value) {
  if (EncryptMetadata == value) return;
  EncryptMetadata = value;
  Changed();
}

void TSecurityParams::SetEncryptionMethod(TEncryptionMethod value) {
  if (EncryptionMethod == value) return;
  EncryptionMethod = value;
  Changed();
}

void TSecurityParams::SetPermissions(uint32_t value) {
  if (Permissions == value) return;
  Permissions = value;
  Changed();
}

void TSecurityParams::SetFileID(const TBytes& value) {
  if (&value != &FFileID) FFileID = value;
  Changed();
}

TPdfUserAccessPrivileges TSecurityParams::GetUserPermissions() const {
  using P = TPdfUserAccessPrivilege;
  if (SameText(Filter, u"None"))
    return {P::uaPrintDocument, P::uaModifyDocument, P::uaCopyContent,  P::uaModifyAnnots,    P::uaFillFormFields,
            P::uaExtractTextGraphic, P::uaAssembleDoc, P::uaPrintHighQuality, P::uaOwnerAccessOnly};
  // Bit positions (1-based) of the permission flags of an encryption dictionary.
  static constexpr std::pair<int, P> kBits[] = {{3, P::uaPrintDocument},   {4, P::uaModifyDocument},
                                                {5, P::uaCopyContent},     {6, P::uaModifyAnnots},
                                                {9, P::uaFillFormFields},  {10, P::uaExtractTextGraphic},
                                                {11, P::uaAssembleDoc},    {12, P::uaPrintHighQuality}};
  TPdfUserAccessPrivileges result;
  for (const auto& [bit, privilege] : kBits)
    if (Permissions & (1u << (bit - 1))) result.Include(privilege);
  return result;
}

namespace {

struct THandlerRegistry {
  std::mutex Lock;
  std::vector<std::pair<UnicodeString, TPdfSecurityHandlerClass>> Items;
};

THandlerRegistry& Registry() {
  static THandlerRegistry registry;
  return registry;
}

}  // namespace

void RegisterSecurityHandler(const UnicodeString& filter_name, TPdfSecurityHandlerClass handler_class) {
  auto& registry = Registry();
  std::lock_guard lock(registry.Lock);
  registry.Items.emplace_back(filter_name, std::move(handler_class));
}

TPdfSecurityHandlerClass FindSecurityHandlerClass(const UnicodeString& filter_name) {
  auto& registry = Registry();
  std::lock_guard lock(registry.Lock);
  for (const auto& [name, handler_class] : registry.Items)
    if (SameText(name, filter_name)) return handler_class;
  return {};
}

EUnsupportedSecurityHandlerException::EUnsupportedSecurityHandlerException(const UnicodeString& filter_name)
    : Exception(Format(u"Nicht unterstützte Verschlüsselungsmethode (Filtername: \"%s\")", {filter_name})) {}

}  // namespace vl
