// Debian 12 gives OpenSSL 3 its PKCS#11 access through libp11's engine, not a provider.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "pdf/security/pki/Pkcs11Tokens.h"

#include <openssl/crypto.h>
#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ui.h>
#include <p11-kit/p11-kit.h>
#include <p11-kit/pkcs11.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "pdf/security/pki/KV_CertificateUtils.h"
#include "platform/KV_LibraryBinding.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr CK_ULONG kMaxSlots = 64;
// The limit is tested before a batch is fetched, not inside it, so a list can end above it: with
// 1023 handles held, one more batch of 64 gives 1087.
constexpr size_t kMaxCertificatesPerToken = 1024;
constexpr CK_ULONG kMaxAttributeBytes = 1u << 20;
constexpr uint32_t kCkrGeneralError = 0x5;

struct TP11KitFunctions {
  decltype(&p11_kit_modules_load_and_initialize) ModulesLoadAndInitialize;
  decltype(&p11_kit_modules_finalize_and_release) ModulesFinalizeAndRelease;
  decltype(&p11_kit_module_load) ModuleLoad;
  decltype(&p11_kit_module_initialize) ModuleInitialize;
  decltype(&p11_kit_module_finalize) ModuleFinalize;
  decltype(&p11_kit_module_release) ModuleRelease;
  decltype(&p11_kit_module_get_filename) ModuleGetFilename;
  decltype(&p11_kit_config_option) ConfigOption;
};

bool ResolveP11Kit(void* AHandle, TP11KitFunctions& AFunctions) {
  return ResolveSymbol(AHandle, "p11_kit_modules_load_and_initialize", AFunctions.ModulesLoadAndInitialize) &&
         ResolveSymbol(AHandle, "p11_kit_modules_finalize_and_release", AFunctions.ModulesFinalizeAndRelease) &&
         ResolveSymbol(AHandle, "p11_kit_module_load", AFunctions.ModuleLoad) &&
         ResolveSymbol(AHandle, "p11_kit_module_initialize", AFunctions.ModuleInitialize) &&
         ResolveSymbol(AHandle, "p11_kit_module_finalize", AFunctions.ModuleFinalize) &&
         ResolveSymbol(AHandle, "p11_kit_module_release", AFunctions.ModuleRelease) &&
         ResolveSymbol(AHandle, "p11_kit_module_get_filename", AFunctions.ModuleGetFilename) &&
         ResolveSymbol(AHandle, "p11_kit_config_option", AFunctions.ConfigOption);
}

const TP11KitFunctions* P11Kit() {
  static TLibraryBinding<TP11KitFunctions> binding("libp11-kit.so.0", ResolveP11Kit);
  return binding.Get();
}

[[noreturn]] void FailModule(const UnicodeString& AName) {
  throw EKVException(TKVErrorClass::fu_pkcs11, TranslateFormat(u"PKCS#11-Modul \"%s\" kann nicht geladen werden", {AName}),
                     TKVError::ceInvalidPkcs11Dll);
}

// A text of a PKCS#11 structure: fixed length, padded with blanks.
std::string PaddedText(const unsigned char* AText, size_t ALength) {
  std::string text(reinterpret_cast<const char*>(AText), ALength);
  // For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased. For "AB" and two blanks it gives 1, and the erase starts at 2.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Every byte outside the unreserved characters written as %XX, as RFC 7512 allows.
std::string UriValue(std::string_view AValue) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes from 0x80 up positive, as isalnum and the index c >> 4 require.
  // A blank (0x20) becomes %20, and the two bytes 01 AB become %01%AB.
  for (const unsigned char c : AValue) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Asks twice: the first call has a null buffer and yields the length, the second fills the buffer.
// An attribute that cannot be read or is longer than 1 MiB comes back empty, just like one of
// length zero, so callers test for empty.
RawByteString ObjectAttribute(CK_FUNCTION_LIST* AModule, CK_SESSION_HANDLE ASession, CK_OBJECT_HANDLE AObject,
                              CK_ATTRIBUTE_TYPE AType) {
  CK_ATTRIBUTE attribute = {AType, nullptr, 0};
  if (AModule->C_GetAttributeValue(ASession, AObject, &attribute, 1) != CKR_OK ||
      attribute.ulValueLen == CK_UNAVAILABLE_INFORMATION || attribute.ulValueLen > kMaxAttributeBytes)
    return {};
  RawByteString value(attribute.ulValueLen, '\0');
  attribute.pValue = value.data();
  if (AModule->C_GetAttributeValue(ASession, AObject, &attribute, 1) != CKR_OK) return {};
  // The second answer may be shorter than the first, and then the zero bytes left at the end are
  // cut off. A larger figure is held to the buffer's size.
  value.resize(std::min<CK_ULONG>(attribute.ulValueLen, value.size()));
  return value;
}

std::vector<CK_OBJECT_HANDLE> CertificateObjects(CK_FUNCTION_LIST* AModule, CK_SESSION_HANDLE ASession) {
  CK_OBJECT_CLASS object_class = CKO_CERTIFICATE;
  CK_CERTIFICATE_TYPE certificate_type = CKC_X_509;
  CK_ATTRIBUTE search[] = {{CKA_CLASS, &object_class, sizeof object_class},
                           {CKA_CERTIFICATE_TYPE, &certificate_type, sizeof certificate_type}};
  std::vector<CK_OBJECT_HANDLE> objects;
  if (AModule->C_FindObjectsInit(ASession, search, 2) != CKR_OK) return objects;
  CK_OBJECT_HANDLE batch[64];
  CK_ULONG found = 0;
  while (objects.size() < kMaxCertificatesPerToken &&
         AModule->C_FindObjects(ASession, batch, std::size(batch), &found) == CKR_OK && found > 0)
    objects.insert(objects.end(), batch, batch + std::min<CK_ULONG>(found, std::size(batch)));
  // Ends the search after a failed batch too; while it is active, the session cannot start another
  // one.
  AModule->C_FindObjectsFinal(ASession);
  return objects;
}

void ReadSlot(CK_FUNCTION_LIST* AModule, const std::string& AModuleFile, CK_SLOT_ID ASlot,
              std::vector<TPkcs11TokenCertificate>& ACertificates) {
  CK_TOKEN_INFO token;
  CK_SESSION_HANDLE session = 0;
  // The session is read-only and no login is made in it, so certificates are listed without a PIN,
  // as far as the token shows them publicly. A slot that fails either call adds nothing, and
  // ReadModule goes on with the next.
  if (AModule->C_GetTokenInfo(ASlot, &token) != CKR_OK ||
      AModule->C_OpenSession(ASlot, CKF_SERIAL_SESSION, nullptr, nullptr, &session) != CKR_OK)
    return;
  const std::string label = PaddedText(token.label, sizeof token.label);
  // The part of the address shared by the token's keys. Label "Card 1", serial "0042" and ID bytes
  // 01 02 lead to pkcs11:token=Card%201;serial=0042;id=%01%02;type=private.
  const std::string token_uri = "pkcs11:token=" + UriValue(label) + ";serial=" +
                                UriValue(PaddedText(token.serialNumber, sizeof token.serialNumber));
  for (const CK_OBJECT_HANDLE object : CertificateObjects(AModule, session)) {
    TPkcs11TokenCertificate certificate;
    certificate.CertificateDER = ObjectAttribute(AModule, session, object, CKA_VALUE);
    if (certificate.CertificateDER.empty()) continue;
    certificate.SlotID = static_cast<uint32_t>(ASlot);
    certificate.TokenLabel = UTF8ToString(label);
    certificate.Label = UTF8ToString(ObjectAttribute(AModule, session, object, CKA_LABEL));
    // By PKCS#11 convention a certificate and its private key carry the same CKA_ID, so the
    // certificate's ID serves to address the key. Whether the key exists is not tested here; that
    // shows when Reach loads it.
    const RawByteString id = ObjectAttribute(AModule, session, object, CKA_ID);
    if (!id.empty())
      certificate.Key = std::make_shared<TPkcs11Key>(AModuleFile, token_uri + ";id=" + UriValue(id) + ";type=private",
                                                     (token.flags & CKF_LOGIN_REQUIRED) != 0);
    ACertificates.push_back(std::move(certificate));
  }
  AModule->C_CloseSession(session);
}

void ReadModule(CK_FUNCTION_LIST* AModule, const std::string& AModuleFile,
                std::vector<TPkcs11TokenCertificate>& ACertificates) {
  CK_ULONG count = 0;
  // CK_TRUE limits the list to slots with a token in them; the null list asks for their number
  // alone.
  if (AModule->C_GetSlotList(CK_TRUE, nullptr, &count) != CKR_OK || count == 0) return;
  std::vector<CK_SLOT_ID> slots(std::min(count, kMaxSlots));
  count = slots.size();
  if (AModule->C_GetSlotList(CK_TRUE, slots.data(), &count) != CKR_OK) return;
  // A token may be pulled between the two calls. Without the cut, the unfilled zero entries at the
  // end would be read as slot 0.
  slots.resize(std::min<size_t>(count, slots.size()));
  for (const CK_SLOT_ID slot : slots) ReadSlot(AModule, AModuleFile, slot, ACertificates);
}

// A text p11-kit gives, freed here.
std::string TakeText(char* AText) {
  // p11-kit gives null for an option that is not set. It becomes an empty text here, and free
  // accepts null.
  std::string text = AText ? AText : "";
  std::free(AText);
  return text;
}

std::vector<TPkcs11TokenCertificate> ReadConfiguredModules(const TP11KitFunctions& AP11Kit) {
  std::vector<TPkcs11TokenCertificate> certificates;
  CK_FUNCTION_LIST** modules = AP11Kit.ModulesLoadAndInitialize(0);
  if (!modules) FailModule(u"p11-kit");
  for (CK_FUNCTION_LIST** module = modules; *module; ++module) {
    // Skipped modules stay in the list, so the release after the loop covers them as well.
    if (TakeText(AP11Kit.ConfigOption(*module, "trust-policy")) == "yes") continue;
    const std::string file = TakeText(AP11Kit.ModuleGetFilename(*module));
    // The key needs the file name later, when OpenEngine has the engine load the same module by
    // its path.
    if (!file.empty()) ReadModule(*module, file, certificates);
  }
  AP11Kit.ModulesFinalizeAndRelease(modules);
  return certificates;
}

std::vector<TPkcs11TokenCertificate> ReadModuleFile(const TP11KitFunctions& AP11Kit, const UnicodeString& AFile) {
  const std::string file = StringToUTF8(AFile);
  CK_FUNCTION_LIST* module = AP11Kit.ModuleLoad(file.c_str(), 0);
  if (!module) FailModule(AFile);
  // A module that loaded but did not initialize is released without being finalized. After a
  // successful start both steps are due, finalize before release.
  if (AP11Kit.ModuleInitialize(module) != CKR_OK) {
    AP11Kit.ModuleRelease(module);
    FailModule(AFile);
  }
  std::vector<TPkcs11TokenCertificate> certificates;
  ReadModule(module, file, certificates);
  AP11Kit.ModuleFinalize(module);
  AP11Kit.ModuleRelease(module);
  return certificates;
}

// The PIN of the login running on this thread; the engine's prompt gets it once, and with none the
// prompt fails instead of asking on a terminal.
thread_local const std::string* tLoginPin = nullptr;

// Strings that ask for no input, such as information and error texts, are acknowledged with 1. For
// a prompt, 0 makes the whole dialogue fail, which in turn fails the key load.
int AnswerPrompt(UI* AUi, UI_STRING* AString) {
  const UI_string_types type = UI_get_string_type(AString);
  if (type != UIT_PROMPT && type != UIT_VERIFY) return 1;
  const std::string* pin = tLoginPin;
  // Cleared before the answer is given, so a second prompt during the same load finds null and
  // fails. A refused PIN is thus not sent again.
  tLoginPin = nullptr;
  return pin && !pin->empty() && UI_set_result(AUi, AString, pin->c_str()) >= 0 ? 1 : 0;
}

UI_METHOD* PinPrompt() {
  static UI_METHOD* method = [] {
    UI_METHOD* created = UI_create_method("Vellicor PKCS#11 login");
    UI_method_set_reader(created, AnswerPrompt);
    return created;
  }();
  return method;
}

// The engine holds one module at a time; keys of that module share it.
std::mutex gEngineLock;
// Compared only while gEngineUsers is above 0. After the last user leaves, the old name remains
// but binds nobody, and the next successful OpenEngine overwrites it.
std::string gEngineModule;
int gEngineUsers = 0;

// Gives a functional reference that CloseEngine must return, or null. While a key of module A
// holds the engine, another key of A raises the count to 2, but a key of module B gets null until
// the count is back at 0. The module path is set for the first user alone, as later ones share the
// loaded module.
ENGINE* OpenEngine(const std::string& AModuleFile) {
  std::lock_guard<std::mutex> lock(gEngineLock);
  if (gEngineUsers > 0 && AModuleFile != gEngineModule) return nullptr;
  ENGINE* engine = ENGINE_by_id("pkcs11");
  // Quiet: the engine would tell standard error of every refused login.
  const bool opened = engine &&
                      (gEngineUsers > 0 || (ENGINE_ctrl_cmd_string(engine, "MODULE_PATH", AModuleFile.c_str(), 0) == 1 &&
                                            ENGINE_ctrl_cmd_string(engine, "QUIET", nullptr, 1) == 1)) &&
                      ENGINE_init(engine) == 1;
  // Drops the reference from ENGINE_by_id; the one ENGINE_init took keeps the engine alive.
  // ENGINE_free accepts null, so a missing engine needs no case of its own.
  ENGINE_free(engine);
  ERR_clear_error();
  if (!opened) return nullptr;
  gEngineModule = AModuleFile;
  ++gEngineUsers;
  return engine;
}

void CloseEngine(ENGINE* AEngine) {
  std::lock_guard<std::mutex> lock(gEngineLock);
  --gEngineUsers;
  ENGINE_finish(AEngine);
}

// The keys alive. OpenSSL ends at exit before the certificate storages do, so it lets them go
// first; never destroyed, as keys may outlive other statics.
struct TLiveKeys {
  std::mutex Lock;
  std::set<TPkcs11Key*> Keys;
};

TLiveKeys& LiveKeys() {
  static TLiveKeys* keys = [] {
    // The handler is registered once, with the first key. It takes the list's lock and then, in
    // Release, the key's lock and the engine's; code that needs several of them must keep this
    // order.
    OPENSSL_atexit([] {
      TLiveKeys& live = LiveKeys();
      std::lock_guard<std::mutex> lock(live.Lock);
      for (TPkcs11Key* key : live.Keys) key->Release();
    });
    return new TLiveKeys;
  }();
  return *keys;
}

}  // namespace

// The login case has an error code of its own, so a caller can ask for the PIN and try again.
// Other values, such as the 0x5 from Acquire, become ceUnknownPkcs11Token.
EPkcs11Error::EPkcs11Error(uint32_t AReturnValue)
    : EKVException(TKVErrorClass::fu_pkcs11, TranslateFormat(u"PKCS#11-Fehler $%x", {static_cast<int64_t>(AReturnValue)}),
                   AReturnValue == kCkrUserNotLoggedIn ? TKVError::ceUserNotLoggedIn : TKVError::ceUnknownPkcs11Token),
      FReturnValue(AReturnValue) {}

TPkcs11Key::TPkcs11Key(std::string AModuleFile, std::string AKeyUri, bool ALoginRequired)
    : FModuleFile(std::move(AModuleFile)), FKeyUri(std::move(AKeyUri)), FLoginRequired(ALoginRequired) {
  TLiveKeys& live = LiveKeys();
  std::lock_guard<std::mutex> lock(live.Lock);
  live.Keys.insert(this);
}

TPkcs11Key::~TPkcs11Key() {
  {
    // The key leaves the list before its members go, so the exit handler cannot meet a
    // half-destroyed one.
    TLiveKeys& live = LiveKeys();
    std::lock_guard<std::mutex> lock(live.Lock);
    live.Keys.erase(this);
  }
  Release();
}

// The key goes before the engine whose methods it uses. Both pointers are set to null, so a second
// call, as when the destructor follows the exit handler, frees nothing twice and does not lower
// the engine count again.
void TPkcs11Key::Release() {
  std::lock_guard<std::mutex> lock(FLock);
  EVP_PKEY_free(FKey);
  FKey = nullptr;
  if (FEngine) CloseEngine(FEngine);
  FEngine = nullptr;
}

// The pointer is borrowed: the object keeps the reference, and Release or a new Login ends it. A
// token that requires a login is refused here without being asked, since Acquire has no PIN to
// give.
EVP_PKEY* TPkcs11Key::Acquire() {
  std::lock_guard<std::mutex> lock(FLock);
  if (FKey) return FKey;
  if (FLoginRequired) throw EPkcs11Error(kCkrUserNotLoggedIn);
  if (!Reach(nullptr)) throw EPkcs11Error(kCkrGeneralError);
  return FKey;
}

EVP_PKEY* TPkcs11Key::Loaded() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FKey;
}

bool TPkcs11Key::Login(const UnicodeString& APin) {
  std::lock_guard<std::mutex> lock(FLock);
  // Must outlive the call to Reach, which puts the address of this text into tLoginPin.
  const TSecretText pin(APin);
  return Reach(&pin.Text());
}

// The caller holds FLock, which is not recursive, so it is not taken here. After a failed load the
// engine stays open for the next try and a key loaded earlier stays in place; the old key is freed
// once the new one is there.
bool TPkcs11Key::Reach(const std::string* APin) {
  if (!FEngine) FEngine = OpenEngine(FModuleFile);
  if (!FEngine) return false;
  tLoginPin = APin;
  EVP_PKEY* key = ENGINE_load_private_key(FEngine, FKeyUri.c_str(), PinPrompt(), nullptr);
  // The pointer refers to the caller's text, so it must not stay behind when no prompt came to use
  // it up.
  tLoginPin = nullptr;
  ERR_clear_error();
  if (!key) return false;
  EVP_PKEY_free(FKey);
  FKey = key;
  return true;
}

std::vector<TPkcs11TokenCertificate> ReadPkcs11Certificates(const UnicodeString& AModuleFile) {
  const TP11KitFunctions* p11_kit = P11Kit();
  if (!p11_kit) FailModule(u"libp11-kit.so.0");
  return AModuleFile.empty() ? ReadConfiguredModules(*p11_kit) : ReadModuleFile(*p11_kit, AModuleFile);
}

}  // namespace vl
