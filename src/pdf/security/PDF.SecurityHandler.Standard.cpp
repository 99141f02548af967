#include "pdf/security/PDF.SecurityHandler.Standard.h"

#include <algorithm>

#include "pdf/core/PDF.Collections.h"
#include "platform/PDF.Crypto.h"
#include "platform/PdfFontEncode.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

using P = TPdfUserAccessPrivilege;

// ISO 32000-1 Algorithm 2, step (a).
const RawByteString kPadding(
    "\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
    "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A",
    32);
const RawByteString kZeroIv(16, '\0');
constexpr uint32_t kAllPermissions = 0xFFFFFFFF;
constexpr int kMaxPasswordRequests = 1024;  // asking stops once the counter exceeds this

RawByteString LittleEndian32(uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
          static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
}

RawByteString XorKey(const RawByteString& key, int value) {
  RawByteString result = key;
  for (char& byte : result) byte = static_cast<char>(static_cast<uint8_t>(byte) ^ value);
  return result;
}

// Bytes [offset, offset + count) of a string known to be long enough.
RawByteString Part(const RawByteString& bytes, size_t offset, size_t count) { return bytes.substr(offset, count); }

bool StartsEqual(const RawByteString& a, const RawByteString& b, size_t count) {
  return a.size() >= count && b.size() >= count && a.compare(0, count, b, 0, count) == 0;
}

int32_t PermissionWord(TPdfDictionary* dictionary) {
  double value = 0;
  if (!dictionary->LookupReal(u"P", value) || !(value >= -2147483648.0 && value <= 4294967295.0)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(value)));
}

struct TStandardRegistrar {
  TStandardRegistrar() {
    RegisterSecurityHandler(u"Standard", [] { return std::make_unique<TPdfStandardSecurityHandler>(); });
    RegisterCryptFilter(u"Standard", [] { return std::make_unique<TCryptFilter>(); });
  }
};
const TStandardRegistrar kRegistrar;

}  // namespace

TPdfStandardSecurityHandler::TPdfStandardSecurityHandler() {
  FFilter = u"Standard";
  FHandlertype = TPdfSecurityHandlerType::shtStandard;
}

// --- Passwords ---

RawByteString TPdfStandardSecurityHandler::PreparePassword(const UnicodeString& APassword, int32_t ARevision) {
  if (ARevision >= 5) return StringToUTF8(APassword).substr(0, 127);
  RawByteString result;
  for (char16_t character : APassword) {
    uint8_t byte = 0;
    if (UnicodeToPdfDocEncoding(character, byte)) result.push_back(static_cast<char>(byte));
  }
  return result.substr(0, 32);
}

UnicodeString TPdfStandardSecurityHandler::UnpreparePassword(const RawByteString& APassword, int32_t ARevision) {
  if (ARevision >= 5) {
    UnicodeString text = UTF8ToString(APassword);
    if (StringToUTF8(text) == APassword) return text;
  }
  return BytesToWide(APassword);
}

RawByteString TPdfStandardSecurityHandler::BuildPaddingArray(const RawByteString& APassword) {
  const RawByteString head = APassword.substr(0, 32);
  return head + kPadding.substr(0, 32 - head.size());
}

RawByteString TPdfStandardSecurityHandler::RemovePadding(const RawByteString& APadded) {
  if (APadded.size() != 32) return APadded;
  for (size_t length = 0; length < 32; ++length)
    if (APadded.compare(length, 32 - length, kPadding, 0, 32 - length) == 0) return APadded.substr(0, length);
  return APadded;
}

// --- Keys of revisions 2 to 4 ---

int32_t TPdfStandardSecurityHandler::KeyBytes() const { return FRevision == 2 ? 5 : std::clamp(FKeyLength, 5, 16); }

RawByteString TPdfStandardSecurityHandler::ComputeEncryptionKey(const RawByteString& APassword) {
  RawByteString input = BuildPaddingArray(APassword) + FO_Entry + LittleEndian32(FPermissionsEntry) + FileIdBytes();
  if (FRevision >= 3 && !EncryptMetadata) input += "\xFF\xFF\xFF\xFF";
  const auto length = static_cast<size_t>(KeyBytes());
  RawByteString digest = crypto::Md5(input);
  if (FRevision >= 3)
    for (int i = 0; i < 50; ++i) digest = crypto::Md5(digest.substr(0, length));
  FKeyLength = static_cast<int32_t>(length);
  const RawByteString key = digest.substr(0, length);
  SetFileKey(key);
  return key;
}

RawByteString TPdfStandardSecurityHandler::ComputeU_Entry_R2(const RawByteString& APassword) {
  return crypto::Rc4(ComputeEncryptionKey(APassword), kPadding);
}

RawByteString TPdfStandardSecurityHandler::ComputeU_Entry_R3(const RawByteString& APassword) {
  const RawByteString key = ComputeEncryptionKey(APassword);
  RawByteString data = crypto::Rc4(key, crypto::Md5(kPadding + FileIdBytes()));
  for (int i = 1; i <= 19; ++i) data = crypto::Rc4(XorKey(key, i), data);
  return data + RawByteString(16, '\0');
}

RawByteString TPdfStandardSecurityHandler::ComputeO_Entry_Key(const RawByteString& AOwnerPassword) const {
  const auto length = static_cast<size_t>(KeyBytes());
  RawByteString digest = crypto::Md5(BuildPaddingArray(AOwnerPassword));
  if (FRevision >= 3)
    for (int i = 0; i < 50; ++i) digest = crypto::Md5(digest.substr(0, length));
  return digest.substr(0, length);
}

RawByteString TPdfStandardSecurityHandler::ComputeO_Entry(const RawByteString& AOwnerPassword,
                                                          const RawByteString& AUserPassword) const {
  const RawByteString key = ComputeO_Entry_Key(AOwnerPassword);
  RawByteString data = crypto::Rc4(key, BuildPaddingArray(AUserPassword));
  if (FRevision >= 3)
    for (int i = 1; i <= 19; ++i) data = crypto::Rc4(XorKey(key, i), data);
  return data;
}

RawByteString TPdfStandardSecurityHandler::ComputeUserPassword(const RawByteString& AOwnerPassword) const {
  const RawByteString key = ComputeO_Entry_Key(AOwnerPassword);
  RawByteString data = FO_Entry.substr(0, 32);
  if (FRevision == 2) return crypto::Rc4(key, data);
  for (int i = 19; i >= 0; --i) data = crypto::Rc4(XorKey(key, i), data);
  return data;
}

// --- Keys of revisions 5 and 6 ---

RawByteString TPdfStandardSecurityHandler::HashKeyDataR6(const RawByteString& AInput, const RawByteString& APassword,
                                                         const RawByteString& AUserKey) {
  RawByteString key = crypto::Sha256(AInput);
  for (int round = 0; round < 288;) {
    const RawByteString block = APassword + key + AUserKey;
    RawByteString repeated;
    repeated.reserve(block.size() * 64);
    for (int i = 0; i < 64; ++i) repeated += block;
    const RawByteString encrypted = crypto::AesCbcEncrypt(Part(key, 0, 16), Part(key, 16, 16), repeated);
    // The first 16 bytes as a big-endian number modulo 3: 256 leaves remainder 1.
    int remainder = 0;
    for (int i = 0; i < 16; ++i) remainder += static_cast<uint8_t>(encrypted[i]);
    switch (remainder % 3) {
      case 0: key = crypto::Sha256(encrypted); break;
      case 1: key = crypto::Sha384(encrypted); break;
      default: key = crypto::Sha512(encrypted); break;
    }
    ++round;
    if (round >= 64 && static_cast<uint8_t>(encrypted.back()) <= round - 32) break;
  }
  return key.substr(0, 32);
}

RawByteString TPdfStandardSecurityHandler::HashPasswordSaltR6(const RawByteString& APassword,
                                                              const RawByteString& ASalt) {
  return HashKeyDataR6(APassword + ASalt, APassword, {});
}

RawByteString TPdfStandardSecurityHandler::HashPasswordSaltKeyR6(const RawByteString& APassword,
                                                                 const RawByteString& ASalt,
                                                                 const RawByteString& AUserKey) {
  if (AUserKey.size() != 48) return {};
  return HashKeyDataR6(APassword + ASalt + AUserKey, APassword, AUserKey);
}

RawByteString TPdfStandardSecurityHandler::HashPasswordSaltSHA256(const RawByteString& APassword,
                                                                  const RawByteString& ASalt) {
  return crypto::Sha256(APassword + ASalt);
}

RawByteString TPdfStandardSecurityHandler::HashPasswordSaltKeySHA256(const RawByteString& APassword,
                                                                     const RawByteString& ASalt,
                                                                     const RawByteString& AUserKey) {
  return crypto::Sha256(APassword + ASalt + AUserKey);
}

RawByteString TPdfStandardSecurityHandler::ComputeU_Entry_R5(const RawByteString& APassword) const {
  return crypto::Sha256(APassword + Part(FU_Entry, 32, 8));
}

bool TPdfStandardSecurityHandler::DecryptFileKey(const RawByteString& AIntermediateKey, bool AOwner) {
  const RawByteString& wrapped = AOwner ? FOE_Entry : FUE_Entry;
  if (AIntermediateKey.size() != 32 || wrapped.size() != 32) return false;
  SetFileKey(crypto::AesCbcDecrypt(AIntermediateKey, kZeroIv, wrapped));
  return true;
}

bool TPdfStandardSecurityHandler::ComputeEncryptionKeyR5(const RawByteString& APassword, bool AOwner) {
  if (FU_Entry.size() != 48 || (AOwner && FO_Entry.size() != 48)) return false;
  return DecryptFileKey(AOwner ? HashPasswordSaltKeySHA256(APassword, Part(FO_Entry, 40, 8), FU_Entry)
                               : HashPasswordSaltSHA256(APassword, Part(FU_Entry, 40, 8)),
                        AOwner);
}

bool TPdfStandardSecurityHandler::ComputeEncryptionKeyR6(const RawByteString& APassword, bool AOwner) {
  if (FU_Entry.size() != 48 || (AOwner && FO_Entry.size() != 48)) return false;
  return DecryptFileKey(AOwner ? HashPasswordSaltKeyR6(APassword, Part(FO_Entry, 40, 8), FU_Entry)
                               : HashPasswordSaltR6(APassword, Part(FU_Entry, 40, 8)),
                        AOwner);
}

// --- Checks ---

void TPdfStandardSecurityHandler::CheckRevisionSupported() const {
  if (FRevision > 6)
    throw Exception(
        TranslateFormat(u"Verschlüsselungsmethode nicht unterstützt (Version %d; Revision: %d)",
                        {FVersion, FRevision}));
}

void TPdfStandardSecurityHandler::CutRevision6Entries() {
  if (FRevision != 6) return;
  if (FO_Entry.size() > 48) FO_Entry.resize(48);
  if (FU_Entry.size() > 48) FU_Entry.resize(48);
}

bool TPdfStandardSecurityHandler::CheckUserEntry(const RawByteString& APassword) {
  CutRevision6Entries();
  RawByteString expected;
  size_t compared = 32;
  switch (FRevision) {
    case 2: expected = ComputeU_Entry_R2(APassword); break;
    case 3:
    case 4:
      expected = ComputeU_Entry_R3(APassword);
      compared = 16;
      break;
    case 5:
      if (FU_Entry.size() != 48) return false;
      expected = ComputeU_Entry_R5(APassword);
      break;
    case 6:
      if (FU_Entry.size() != 48) return false;
      expected = HashPasswordSaltR6(APassword, Part(FU_Entry, 32, 8));
      break;
    default: return false;
  }
  if (!StartsEqual(expected, FU_Entry, compared)) return false;
  if (FRevision == 5) return ComputeEncryptionKeyR5(APassword, false);
  if (FRevision == 6) return ComputeEncryptionKeyR6(APassword, false);
  return true;
}

bool TPdfStandardSecurityHandler::CheckOwnerEntry(const RawByteString& APassword) {
  if (FRevision >= 2 && FRevision <= 4) return CheckUserEntry(ComputeUserPassword(APassword));
  CutRevision6Entries();
  if ((FRevision != 5 && FRevision != 6) || FO_Entry.size() != 48 || FU_Entry.size() != 48) return false;
  const RawByteString salt = Part(FO_Entry, 32, 8);
  const RawByteString hash = FRevision == 5 ? HashPasswordSaltKeySHA256(APassword, salt, FU_Entry)
                                            : HashPasswordSaltKeyR6(APassword, salt, FU_Entry);
  if (!StartsEqual(hash, FO_Entry, 32)) return false;
  return FRevision == 5 ? ComputeEncryptionKeyR5(APassword, true) : ComputeEncryptionKeyR6(APassword, true);
}

// An error inside a check counts as not authenticated.
bool TPdfStandardSecurityHandler::AuthenticatePreparedUserPassword(const RawByteString& APassword) {
  FAuthenticated = false;
  CheckRevisionSupported();
  try {
    FAuthenticated = CheckUserEntry(APassword);
  } catch (const std::exception&) {
    FAuthenticated = false;
  }
  return FAuthenticated;
}

bool TPdfStandardSecurityHandler::AuthenticatePreparedOwnerPassword(const RawByteString& APassword) {
  FAuthenticated = false;
  CheckRevisionSupported();
  try {
    FAuthenticated = CheckOwnerEntry(APassword);
  } catch (const std::exception&) {
    FAuthenticated = false;
  }
  return FAuthenticated;
}

bool TPdfStandardSecurityHandler::AuthenticateUserPassword(const UnicodeString& APassword) {
  if (!AuthenticatePreparedUserPassword(PreparePassword(APassword, FRevision))) return false;
  DecryptPermissions(FRevision);
  return true;
}

bool TPdfStandardSecurityHandler::AuthenticateOwnerPassword(const UnicodeString& APassword) {
  if (!AuthenticatePreparedOwnerPassword(PreparePassword(APassword, FRevision))) return false;
  DecryptPermissions(FRevision);
  return true;
}

void TPdfStandardSecurityHandler::DecryptPermissions(int32_t ARevision) {
  if ((ARevision != 5 && ARevision != 6) || FPermissionString.size() < 16 || FKeyGenerationValue.size() != 32)
    return;
  FPermissions = 0;
  if (FPermissionString.size() != 16) return;
  const RawByteString plain = crypto::AesEcbDecrypt(FileKeyBytes(), FPermissionString);
  if (plain.compare(9, 3, "adb") != 0) return;
  for (int i = 3; i >= 0; --i) FPermissions = (FPermissions << 8) | static_cast<uint8_t>(plain[i]);
  if (plain[8] == 'F') EncryptMetadata = false;
  if (plain[8] == 'T') EncryptMetadata = true;
}

bool TPdfStandardSecurityHandler::IsValidPassword(const UnicodeString& APassword) {
  return AuthenticateUserPassword(APassword) || AuthenticateOwnerPassword(APassword);
}

bool TPdfStandardSecurityHandler::IsEmptyOwnerPassword() {
  if (FAuthenticated) return FOwnerAuthenticated && FOwnerPassword.empty();
  return AuthenticateOwnerPassword(u"");
}

// --- Authentication ---

bool TPdfStandardSecurityHandler::NeedsNoPassword(TAuthentificationMode AAuthMode) const {
  auto identity = [](const TCryptFilter* filter) {
    return filter && filter->GetCryptAlgorithm() == TPdfCryptAlgorithm::cmIdentity;
  };
  if (AAuthMode == TAuthentificationMode::amOpenDocument)
    return identity(FDefaultStreamFilter) && identity(FDefaultStringFilter);
  return identity(FDefaultEffFilter);
}

void TPdfStandardSecurityHandler::GrantOwner(const UnicodeString& APassword) {
  FPermissions = kAllPermissions;
  FOwnerPassword = APassword;
  FOwnerAuthenticated = true;
}

bool TPdfStandardSecurityHandler::AskForPassword(TPasswordHandler* APasswordHandler,
                                                 const TPdfUserAccessPrivileges& ARequiredPermissions) {
  for (int counter = 0;; ++counter) {
    UnicodeString answer;
    bool cancel = false;
    if (APasswordHandler)
      APasswordHandler->RequestPassword(answer, cancel);
    else
      cancel = true;
    if (cancel) {
      if (FProgress) FProgress->SetAbortFlag();
      FLastError = TextToTranslate(u"Benutzerabbruch");
      return false;
    }
    if (AuthenticateOwnerPassword(answer)) {
      GrantOwner(answer);
      return true;
    }
    if (AuthenticateUserPassword(answer)) {
      FUserPassword = answer;
      if (CheckPermissions(ARequiredPermissions)) return true;
    }
    if (counter > kMaxPasswordRequests) {
      FLastError = TextToTranslate(u"Ungültiges Passwort");
      return false;
    }
  }
}

bool TPdfStandardSecurityHandler::Authenticate(TPasswordHandler* APasswordHandler, TAuthentificationMode AAuthMode,
                                               const TPdfUserAccessPrivileges& ARequiredPermissions) {
  FPermissions = FPermissionsEntry;
  FOwnerAuthenticated = false;
  const bool was_authenticated = FAuthenticated;
  if (NeedsNoPassword(AAuthMode)) return true;
  const TPdfEncryptionKey saved_key = FKeyGenerationValue;
  bool result = false;
  if (!ARequiredPermissions.Contains(P::uaOwnerAccessOnly) && AuthenticateUserPassword(u"")) {
    FUserPassword.clear();
    result = CheckPermissions(ARequiredPermissions);
  }
  if (!result && AuthenticateOwnerPassword(u"")) {
    GrantOwner(u"");
    result = true;
  }
  if (!result) result = AskForPassword(APasswordHandler, ARequiredPermissions);
  FAuthenticated = result || was_authenticated;
  if (!result) FKeyGenerationValue = saved_key;
  return result;
}

bool TPdfStandardSecurityHandler::DoAuthenticate(TPasswordHandler* APasswordHandler,
                                                 TAuthentificationMode AAuthMode) {
  return Authenticate(APasswordHandler, AAuthMode, {});
}

bool TPdfStandardSecurityHandler::DoAuthenticateWithPermissions(
    TPasswordHandler* APasswordHandler, TAuthentificationMode AAuthMode,
    const TPdfUserAccessPrivileges& ARequiredPermissions) {
  return Authenticate(APasswordHandler, AAuthMode, ARequiredPermissions);
}

TPdfUserAccessPrivileges TPdfStandardSecurityHandler::DoGetPermissions() {
  if (FAuthenticated && FOwnerAuthenticated) FPermissions = kAllPermissions;
  return TPdfSecurityHandlerBase::DoGetPermissions(FRevision);
}

bool TPdfStandardSecurityHandler::DoCheckPermissions(const TPdfUserAccessPrivileges& ARequiredPermissions) {
  if (ARequiredPermissions.Contains(P::uaOwnerAccessOnly) && !FOwnerAuthenticated) return false;
  TPdfUserAccessPrivileges rest = ARequiredPermissions;
  rest.Exclude(P::uaOwnerAccessOnly);
  return TPdfSecurityHandlerBase::DoCheckPermissions(rest);
}

// --- Reading and writing the dictionary ---

void TPdfStandardSecurityHandler::DoLoadFromDictionary(TPdfDictionary* AEncryptDictionary) {
  TPdfSecurityHandlerBase::DoLoadFromDictionary(AEncryptDictionary);
  FRevision = AEncryptDictionary->LookupIntegerDef(u"R", 2);
  AEncryptDictionary->LookupByteString(u"O", FO_Entry);
  AEncryptDictionary->LookupByteString(u"U", FU_Entry);
  AEncryptDictionary->LookupByteString(u"OE", FOE_Entry);
  AEncryptDictionary->LookupByteString(u"UE", FUE_Entry);
  AEncryptDictionary->LookupByteString(u"Perms", FPermissionString);
  FPermissionsEntry = FPermissions = static_cast<uint32_t>(PermissionWord(AEncryptDictionary));
  EncryptMetadata = true;
  bool encrypt_metadata = true;
  if (UsesCryptFilters() && AEncryptDictionary->LookupBoolean(u"EncryptMetadata", encrypt_metadata))
    EncryptMetadata = encrypt_metadata;
}

void TPdfStandardSecurityHandler::DoInitialize(TSecurityParams* ASecurityParams) {
  TPdfSecurityHandlerBase::DoInitialize(ASecurityParams);
  if (ASecurityParams->GetFilter() != u"Standard") return;
  FFileId = ASecurityParams->GetFileID();
  FRevision = (FVersion > 1 || (FPermissions & 0xF00u & ASecurityParams->GetPermissions())) ? 3 : 2;
  if (FVersion == 4) FRevision = 4;
  if (FVersion == 5) FRevision = 6;
  FPermissionsEntry = FPermissions;
  const RawByteString user = PreparePassword(ASecurityParams->GetUserPassword(), FRevision);
  const RawByteString owner = PreparePassword(ASecurityParams->GetOwnerPassword(), FRevision);
  if (FRevision == 6) {
    ComputeRevision6Entries(user, owner);
  } else {
    FO_Entry = ComputeO_Entry(owner, user);
    FU_Entry = FRevision == 2 ? ComputeU_Entry_R2(user) : ComputeU_Entry_R3(user);
  }
  FOwnerPassword = ASecurityParams->GetOwnerPassword();
  FUserPassword = ASecurityParams->GetUserPassword();
  if (!UsesCryptFilters()) return;
  auto filter = std::make_unique<TCryptFilter>();
  filter->SetFiltername(u"StdCF");
  filter->SetCryptAlgorithm(ASecurityParams->GetPdfCryptAlgorithm());
  filter->SetAuthEvent(u"DocOpen");
  filter->SetKeyLength(FKeyLength);
  FDefaultStreamFilter = FDefaultStringFilter = FCryptFilters->Add(std::move(filter));
}

// Revision 5 is never written.
void TPdfStandardSecurityHandler::ComputeRevision6Entries(const RawByteString& AUserPassword,
                                                          const RawByteString& AOwnerPassword) {
  const RawByteString file_key = crypto::RandomBytes(32);
  SetFileKey(file_key);
  auto user_hash = [&](const RawByteString& salt) { return HashPasswordSaltR6(AUserPassword, salt); };
  auto owner_hash = [&](const RawByteString& salt) {
    return HashPasswordSaltKeyR6(AOwnerPassword, salt, FU_Entry);
  };
  const RawByteString user_validation = crypto::RandomBytes(8);
  const RawByteString user_key_salt = crypto::RandomBytes(8);
  FU_Entry = user_hash(user_validation) + user_validation + user_key_salt;
  FUE_Entry = crypto::AesCbcEncrypt(user_hash(user_key_salt), kZeroIv, file_key);
  const RawByteString owner_validation = crypto::RandomBytes(8);
  const RawByteString owner_key_salt = crypto::RandomBytes(8);
  FO_Entry = owner_hash(owner_validation) + owner_validation + owner_key_salt;
  FOE_Entry = crypto::AesCbcEncrypt(owner_hash(owner_key_salt), kZeroIv, file_key);
  const RawByteString permissions = LittleEndian32(FPermissions) + "\xFF\xFF\xFF\xFF" +
                                    (EncryptMetadata ? "T" : "F") + "adb" + RawByteString(4, '\0');
  FPermissionString = crypto::AesEcbEncrypt(file_key, permissions);
}

void TPdfStandardSecurityHandler::DoSaveToDictionary(TPdfDictionary* ADictionary) {
  TPdfSecurityHandlerBase::DoSaveToDictionary(ADictionary);
  ADictionary->AddByteString(u"O", FO_Entry);
  ADictionary->AddByteString(u"U", FU_Entry);
  ADictionary->AddInteger(u"R", FRevision);
  ADictionary->AddInteger(u"P", static_cast<int32_t>(FPermissionsEntry));
  if (UsesCryptFilters() && !EncryptMetadata) ADictionary->AddBoolean(u"EncryptMetadata", false);
  if (FVersion != 5) return;
  ADictionary->AddByteString(u"OE", FOE_Entry);
  ADictionary->AddByteString(u"UE", FUE_Entry);
  ADictionary->AddByteString(u"Perms", FPermissionString);
}

void TPdfStandardSecurityHandler::DoGetSecurityParams(TSecurityParams* ASecurityParams) {
  ASecurityParams->BeginUpdate();
  ASecurityParams->Clear();
  ASecurityParams->SetFilter(u"Standard");
  ASecurityParams->SetEncryptMetadata(EncryptMetadata);
  ASecurityParams->SetPermissions(FPermissions);
  ASecurityParams->SetSecurityHandler(this);
  ASecurityParams->SetPdfCryptAlgorithm(GetCryptAlgorithm());
  ASecurityParams->SetEncryptionMethod(TEncryptionMethod::emDocCompatible);
  ASecurityParams->SetKeyLength(GetKeyLength());
  if (FOwnerAuthenticated) {
    ASecurityParams->SetUserPassword(FUserPassword);
    ASecurityParams->SetOwnerPassword(FOwnerPassword);
  } else {
    // The user password computed back from the owner password (revisions 2 to 4 only).
    const TPdfEncryptionKey saved_key = FKeyGenerationValue;
    const bool saved_authenticated = FAuthenticated;
    RawByteString padded;
    bool found = false;
    if (FRevision >= 2 && FRevision <= 4) {
      try {
        padded = ComputeUserPassword(PreparePassword(FOwnerPassword, FRevision));
        found = CheckUserEntry(padded);
      } catch (const std::exception&) {
        found = false;
      }
    }
    FKeyGenerationValue = saved_key;
    FAuthenticated = saved_authenticated;
    ASecurityParams->SetUserPassword(found ? UnpreparePassword(RemovePadding(padded), FRevision) : UnicodeString());
    ASecurityParams->SetOwnerPassword(found ? FOwnerPassword : FUserPassword);
  }
  ASecurityParams->EndUpdate();
  ASecurityParams->SetModified(false);
}

}  // namespace vl
