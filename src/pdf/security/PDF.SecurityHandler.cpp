#include "pdf/security/PDF.SecurityHandler.h"

#include <algorithm>
#include <utility>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"
#include "platform/KV_Classes.h"
#include "platform/PDF.Crypto.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

std::vector<std::pair<UnicodeString, TCryptFilterClass>>& CryptFilterRegistry() {
  static std::vector<std::pair<UnicodeString, TCryptFilterClass>> registry;
  return registry;
}

UnicodeString NameOrEmpty(TPdfDictionary* dictionary, const UnicodeString& key) {
  UnicodeString name;
  dictionary->LookupName(key, name);
  return name;
}

constexpr int32_t kAesBlock = 16;

// AES-CBC over the whole blocks after the 16-byte IV; a trailing partial block is ignored.
RawByteString AesDecryptAfterIv(const RawByteString& key, const RawByteString& data) {
  const size_t body = (data.size() - kAesBlock) / kAesBlock * kAesBlock;
  return crypto::AesCbcDecrypt(key, std::string_view(data).substr(0, kAesBlock),
                               std::string_view(data).substr(kAesBlock, body));
}

RawByteString AesPadAndEncrypt(const RawByteString& key, const RawByteString& data) {
  const size_t pad = kAesBlock - data.size() % kAesBlock;
  RawByteString padded = data;
  padded.append(pad, static_cast<char>(pad));
  const RawByteString iv = crypto::RandomBytes(kAesBlock);
  return iv + crypto::AesCbcEncrypt(key, iv, padded);
}

size_t AesKeySize(TPdfCryptAlgorithm algorithm) { return algorithm == TPdfCryptAlgorithm::cmAES ? 16 : 32; }

bool IsAes(TPdfCryptAlgorithm algorithm) {
  return algorithm == TPdfCryptAlgorithm::cmAES || algorithm == TPdfCryptAlgorithm::cmAESV3;
}

}  // namespace

void RegisterCryptFilter(const UnicodeString& AName, TCryptFilterClass ACryptClass) {
  CryptFilterRegistry().emplace_back(AName, std::move(ACryptClass));
}

TCryptFilterClass FindCryptFilterClass(const UnicodeString& AName) {
  for (const auto& [name, crypt_class] : CryptFilterRegistry())
    if (SameText(name, AName)) return crypt_class;
  return {};
}

void TCryptFilter::DoLoadFromDict(const UnicodeString& AFilterName, TPdfDictionary* ACryptFilterDict,
                                  int32_t AKeyLength) {
  FFiltername = AFilterName;
  FCryptFilterType = TCryptFilterType::cftStandard;
  FCryptAlgorithm = TPdfCryptAlgorithm::cmIdentity;
  const UnicodeString method = NameOrEmpty(ACryptFilterDict, u"CFM");
  if (SameText(method, u"V2"))
    FCryptAlgorithm = TPdfCryptAlgorithm::cmRC4;
  else if (SameText(method, u"AESV2"))
    FCryptAlgorithm = TPdfCryptAlgorithm::cmAES;
  else if (SameText(method, u"AESV3"))
    FCryptAlgorithm = TPdfCryptAlgorithm::cmAESV3;
  FAuthEvent = NameOrEmpty(ACryptFilterDict, u"AuthEvent");
  int32_t length = 0;
  if (!ACryptFilterDict->LookupInteger(u"Length", length)) length = AKeyLength;
  // Bits when it reads as a bit count, else bytes.
  FKeyLength = (length >= 40 && length <= 256 && length % 8 == 0) ? length / 8 : length;
}

void TCryptFilter::DoSaveToDict(TPdfDictionary* ADictionary) {
  ADictionary->AddName(u"Type", u"CryptFilter");
  switch (FCryptAlgorithm) {
    case TPdfCryptAlgorithm::cmRC4: ADictionary->AddName(u"CFM", u"V2"); break;
    case TPdfCryptAlgorithm::cmAES: ADictionary->AddName(u"CFM", u"AESV2"); break;
    case TPdfCryptAlgorithm::cmAESV3: ADictionary->AddName(u"CFM", u"AESV3"); break;
    case TPdfCryptAlgorithm::cmIdentity: break;
  }
  if (!FAuthEvent.empty()) ADictionary->AddName(u"AuthEvent", FAuthEvent);
  if (FKeyLength != 16) ADictionary->AddInteger(u"Length", FKeyLength * 8);
}

void TCryptFilters::Initialize(TPdfDictionary* ADictionary, int32_t AKeyLength, const UnicodeString& AHandlerName) {
  Clear();
  if (!ADictionary) return;
  AddStandardCryptFilters();
  for (const auto& [name, value] : ADictionary->GetDictionary()) {
    if (FindByName(name)) continue;
    auto* entry = dynamic_cast<TPdfDictionary*>(ADictionary->LookupAndResolve(name));
    if (!entry) continue;
    const TPdfBaseObject* type = entry->LookupAndResolve(u"Type");
    if (type) {
      const auto* type_name = dynamic_cast<const TPdfName*>(type);
      if (!type_name || type_name->GetName() != u"CryptFilter") continue;
    }
    const TCryptFilterClass crypt_class = FindCryptFilterClass(AHandlerName);
    if (!crypt_class) throw Exception(Format(u"Unbekannter Cryptfilter \"%s\"", {AHandlerName}));
    Add(crypt_class())->LoadFromDict(name, entry, AKeyLength);
  }
}

void TCryptFilters::SaveToDict(TPdfDictionary* ADictionary) {
  for (const auto& filter : FCryptFilterList)
    if (!filter->IsStandardCryptFilter()) filter->SaveToDict(ADictionary->AddDictionary(filter->GetFiltername()));
}

TCryptFilter* TCryptFilters::Add(std::unique_ptr<TCryptFilter> AFilter) {
  FCryptFilterList.push_back(std::move(AFilter));
  return FCryptFilterList.back().get();
}

void TCryptFilters::AddStandardCryptFilters() {
  auto identity = std::make_unique<TCryptFilter>();
  identity->SetFiltername(u"Identity");
  Add(std::move(identity));
}

TCryptFilter* TCryptFilters::FindByName(const UnicodeString& AFiltername) const {
  for (const auto& filter : FCryptFilterList)
    if (SameText(filter->GetFiltername(), AFiltername)) return filter.get();
  return nullptr;
}

TPdfSecurityHandlerBase::TPdfSecurityHandlerBase()
    : FCryptFilters(std::make_unique<TCryptFilters>()), FKeyGenerationValue(5, 0) {
  FProgress = std::make_shared<TPdfProgressObject>();
}

TPdfSecurityHandlerBase::~TPdfSecurityHandlerBase() = default;

bool TPdfSecurityHandlerBase::AuthenticateWithPermissions(TPasswordHandler* APasswordHandler,
                                                          TAuthentificationMode AAuthMode,
                                                          const TPdfUserAccessPrivileges& ARequiredPermissions) {
  FLastError.clear();
  return DoAuthenticateWithPermissions(APasswordHandler, AAuthMode, ARequiredPermissions);
}

bool TPdfSecurityHandlerBase::CheckPermissions(const TPdfUserAccessPrivileges& ARequiredPermissions) {
  return FAuthenticated && DoCheckPermissions(ARequiredPermissions);
}

void TPdfSecurityHandlerBase::DoInitialize(TSecurityParams* ASecurityParams) {
  ASecurityParams->SetSecurityHandler(this);
  EncryptMetadata = ASecurityParams->GetEncryptMetadata();
  FPermissions = (ASecurityParams->GetPermissions() & 0xF3Cu) | 0xFFFFF0C0u;
  switch (ASecurityParams->GetEncryptionMethod()) {
    case TEncryptionMethod::emRC4_40: FKeyLength = 5; break;
    case TEncryptionMethod::emRC4_128:
    case TEncryptionMethod::emAES_128: FKeyLength = 16; break;
    case TEncryptionMethod::emAES_256: FKeyLength = 32; break;
    default: FKeyLength = 0; break;
  }
  ASecurityParams->SetKeyLength(FKeyLength);
  switch (ASecurityParams->GetEncryptionMethod()) {
    case TEncryptionMethod::emRC4_40:
    case TEncryptionMethod::emRC4_128: ASecurityParams->SetPdfCryptAlgorithm(TPdfCryptAlgorithm::cmRC4); break;
    case TEncryptionMethod::emAES_128: ASecurityParams->SetPdfCryptAlgorithm(TPdfCryptAlgorithm::cmAES); break;
    case TEncryptionMethod::emAES_256: ASecurityParams->SetPdfCryptAlgorithm(TPdfCryptAlgorithm::cmAESV3); break;
    default: break;
  }
  FVersion = 1;
  if (FKeyLength > 5) FVersion = 2;
  if (FPermissions & 0xF00u & ASecurityParams->GetPermissions()) FVersion = 2;
  if (!EncryptMetadata) FVersion = 4;
  if (ASecurityParams->GetPdfCryptAlgorithm() == TPdfCryptAlgorithm::cmAES) FVersion = 4;
  if (ASecurityParams->GetPdfCryptAlgorithm() == TPdfCryptAlgorithm::cmAESV3) FVersion = 5;
}

void TPdfSecurityHandlerBase::DoLoadFromDictionary(TPdfDictionary* AEncryptDictionary) {
  FFilter = NameOrEmpty(AEncryptDictionary, u"Filter");
  FSubFilter = NameOrEmpty(AEncryptDictionary, u"SubFilter");
  FVersion = AEncryptDictionary->LookupIntegerDef(u"V", 0);
  if (FVersion > 5)
    throw Exception(TranslateFormat(u"Verschlüsselungsversion nicht unterstützt (Version %d)", {FVersion}));
  const bool s5 = FSubFilter == u"adbe.pkcs7.s5";
  FKeyLength = s5 ? (FVersion == 5 ? 32 : 16) : 5;
  double length = 0;
  if (AEncryptDictionary->LookupReal(u"Length", length) && length > -1e9 && length < 1e9)
    FKeyLength = static_cast<int32_t>(length) / 8;
  FDefaultStreamFilter = FDefaultStringFilter = FDefaultEffFilter = nullptr;
  FCryptFilters->Clear();
  FCryptFilters->AddStandardCryptFilters();
  if (!UsesCryptFilters()) return;
  if (auto* filters = dynamic_cast<TPdfDictionary*>(AEncryptDictionary->LookupAndResolve(u"CF")))
    FCryptFilters->Initialize(filters, FKeyLength, FFilter);
  auto named = [&](const UnicodeString& key) {
    TCryptFilter* filter = FCryptFilters->FindByName(NameOrEmpty(AEncryptDictionary, key));
    return filter ? filter : FCryptFilters->FindByName(u"Identity");
  };
  FDefaultStreamFilter = named(u"StmF");
  if (FDefaultStreamFilter->GetCryptAlgorithm() != TPdfCryptAlgorithm::cmIdentity)
    FKeyLength = FDefaultStreamFilter->GetKeyLength();
  FDefaultStringFilter = named(u"StrF");
  FDefaultEffFilter = named(u"EFF");
}

void TPdfSecurityHandlerBase::DoSaveToDictionary(TPdfDictionary* ADictionary) {
  ADictionary->AddName(u"Filter", FFilter);
  if (!FSubFilter.empty()) ADictionary->AddName(u"SubFilter", FSubFilter);
  ADictionary->AddInteger(u"V", FVersion);
  if (FKeyLength != 5) ADictionary->AddInteger(u"Length", FKeyLength * 8);
  if (!UsesCryptFilters()) return;
  FCryptFilters->SaveToDict(ADictionary->AddDictionary(u"CF"));
  if (FDefaultStreamFilter) ADictionary->AddName(u"StmF", FDefaultStreamFilter->GetFiltername());
  if (FDefaultStringFilter) ADictionary->AddName(u"StrF", FDefaultStringFilter->GetFiltername());
  if (FDefaultEffFilter) ADictionary->AddName(u"EFF", FDefaultEffFilter->GetFiltername());
}

TCryptParams TPdfSecurityHandlerBase::GetCryptParams(int32_t AObjectID, int32_t AGenerationID) {
  TCryptParams params{TPdfCryptAlgorithm::cmRC4, FKeyLength, {}};
  if (UsesCryptFilters() && FDefaultStringFilter) {
    params.Algorithm = FDefaultStringFilter->GetCryptAlgorithm();
    params.KeyLength = FDefaultStringFilter->GetKeyLength();
  }
  params.Key = DoGenerateKey(AObjectID, AGenerationID, params.KeyLength, params.Algorithm);
  return params;
}

TCryptParams TPdfSecurityHandlerBase::GetCryptParams(int32_t AObjectID, int32_t AGenerationID,
                                                     const UnicodeString& AFiltername) {
  TCryptParams params{TPdfCryptAlgorithm::cmRC4, FKeyLength, {}};
  if (UsesCryptFilters()) {
    TCryptFilter* filter = AFiltername.empty() ? nullptr : FCryptFilters->FindByName(AFiltername);
    if (!filter) filter = FDefaultStreamFilter;
    if (filter) {
      params.Algorithm = filter->GetCryptAlgorithm();
      params.KeyLength = filter->GetKeyLength();
    }
    if (params.Algorithm == TPdfCryptAlgorithm::cmIdentity) return params;
  }
  params.Key = DoGenerateKey(AObjectID, AGenerationID, params.KeyLength, params.Algorithm);
  return params;
}

int32_t TPdfSecurityHandlerBase::GetKeyLength() const {
  return UsesCryptFilters() && FDefaultStreamFilter ? FDefaultStreamFilter->GetKeyLength() : FKeyLength;
}

TPdfCryptAlgorithm TPdfSecurityHandlerBase::GetCryptAlgorithm() const {
  return UsesCryptFilters() && FDefaultStreamFilter ? FDefaultStreamFilter->GetCryptAlgorithm()
                                                    : TPdfCryptAlgorithm::cmRC4;
}

RawByteString TPdfSecurityHandlerBase::FileKeyBytes() const {
  return RawByteString(FKeyGenerationValue.begin(), FKeyGenerationValue.end());
}

RawByteString TPdfSecurityHandlerBase::DoGenerateKey(int32_t AObjectID, int32_t AGenerationID, int32_t& AKeyLength,
                                                     TPdfCryptAlgorithm AAlgorithm) {
  if (AAlgorithm != TPdfCryptAlgorithm::cmRC4 && AAlgorithm != TPdfCryptAlgorithm::cmAES) {
    AKeyLength = 0;
    return {};
  }
  RawByteString input = FileKeyBytes();
  const auto number = static_cast<uint32_t>(AObjectID);
  const auto generation = static_cast<uint32_t>(AGenerationID);
  input += {static_cast<char>(number & 0xFF), static_cast<char>((number >> 8) & 0xFF),
            static_cast<char>((number >> 16) & 0xFF), static_cast<char>(generation & 0xFF),
            static_cast<char>((generation >> 8) & 0xFF)};
  if (AAlgorithm == TPdfCryptAlgorithm::cmAES) input += "sAlT";
  AKeyLength = std::clamp(AKeyLength, 0, 11) + 5;
  return crypto::Md5(input).substr(0, static_cast<size_t>(AKeyLength));
}

TCryptParams TPdfSecurityHandlerBase::StreamParams(int32_t AObjectID, int32_t AGenerationID,
                                                   const UnicodeString& AStreamFilter) {
  TCryptParams params = GetCryptParams(AObjectID, AGenerationID, AStreamFilter);
  if (AObjectID == -1 && AGenerationID == -1 && params.Algorithm != TPdfCryptAlgorithm::cmIdentity) {
    params.Key = FileKeyBytes();
    params.KeyLength = static_cast<int32_t>(params.Key.size());
  }
  if (params.Algorithm == TPdfCryptAlgorithm::cmAESV3) params.Key = FileKeyBytes().substr(0, 32);
  return params;
}

void TPdfSecurityHandlerBase::DoDecryptStream(TMemoryStream& AStream, int32_t AObjectID,
                                              const UnicodeString& AStreamFilter, int32_t AGenerationID) {
  RawByteString& data = AStream.Data();
  if (data.empty()) return;
  const TCryptParams params = StreamParams(AObjectID, AGenerationID, AStreamFilter);
  if (params.Algorithm == TPdfCryptAlgorithm::cmIdentity) return;
  if (params.Algorithm == TPdfCryptAlgorithm::cmRC4) {
    data = crypto::Rc4(params.Key, data);
  } else {
    if (data.size() <= kAesBlock) {
      AStream.Clear();
      return;
    }
    if (params.Key.size() != AesKeySize(params.Algorithm)) return;
    RawByteString plain = AesDecryptAfterIv(params.Key, data);
    // Padding that does not fit keeps the encrypted content.
    if (plain.empty() || static_cast<uint8_t>(plain.back()) >= plain.size()) return;
    plain.resize(plain.size() - static_cast<uint8_t>(plain.back()));
    data = std::move(plain);
  }
  AStream.Seek(0, TSeekOrigin::soBeginning);
}

RawByteString TPdfSecurityHandlerBase::DoDecryptString(const RawByteString& AEncryptedString, int32_t AObjectID,
                                                       int32_t AGenerationID) {
  TCryptParams params = GetCryptParams(AObjectID, AGenerationID);
  if (params.Algorithm == TPdfCryptAlgorithm::cmIdentity) return AEncryptedString;
  if (params.Algorithm == TPdfCryptAlgorithm::cmRC4) return crypto::Rc4(params.Key, AEncryptedString);
  if (params.Algorithm == TPdfCryptAlgorithm::cmAESV3) params.Key = FileKeyBytes();
  if (AEncryptedString.size() <= kAesBlock || params.Key.size() != AesKeySize(params.Algorithm)) return {};
  RawByteString plain = AesDecryptAfterIv(params.Key, AEncryptedString);
  if (plain.empty()) return {};
  const uint8_t pad = static_cast<uint8_t>(plain.back());
  if (pad > kAesBlock || pad >= plain.size()) return {};
  plain.resize(plain.size() - pad);
  return plain;
}

void TPdfSecurityHandlerBase::DoEncryptStream(TMemoryStream& AStream, int32_t AObjectID,
                                              const UnicodeString& AStreamFilter, int32_t AGenerationID) {
  RawByteString& data = AStream.Data();
  if (data.empty()) return;
  const TCryptParams params = StreamParams(AObjectID, AGenerationID, AStreamFilter);
  if (params.Algorithm == TPdfCryptAlgorithm::cmRC4) {
    data = crypto::Rc4(params.Key, data);
  } else if (IsAes(params.Algorithm)) {
    if (params.Key.size() != AesKeySize(params.Algorithm)) return;
    data = AesPadAndEncrypt(params.Key, data);
  }
  AStream.Seek(0, TSeekOrigin::soBeginning);
}

RawByteString TPdfSecurityHandlerBase::DoEncryptString(const RawByteString& AValue, int32_t AObjectID,
                                                       int32_t AGenerationID) {
  TCryptParams params = GetCryptParams(AObjectID, AGenerationID);
  if (params.Algorithm == TPdfCryptAlgorithm::cmIdentity) return AValue;
  if (params.Algorithm == TPdfCryptAlgorithm::cmRC4) return crypto::Rc4(params.Key, AValue);
  if (params.Algorithm == TPdfCryptAlgorithm::cmAESV3) params.Key = FileKeyBytes();
  if (params.Key.size() != AesKeySize(params.Algorithm)) return {};
  return AesPadAndEncrypt(params.Key, AValue);
}

bool TPdfSecurityHandlerBase::DoCheckPermissions(const TPdfUserAccessPrivileges& ARequiredPermissions) {
  const TPdfUserAccessPrivileges granted = GetPermissions();
  for (int i = 0; i <= static_cast<int>(TPdfUserAccessPrivilege::uaOwnerAccessOnly); ++i) {
    const auto privilege = static_cast<TPdfUserAccessPrivilege>(i);
    if (ARequiredPermissions.Contains(privilege) && !granted.Contains(privilege)) return false;
  }
  return true;
}

TPdfUserAccessPrivileges TPdfSecurityHandlerBase::DoGetPermissions(int32_t ARevision) const {
  return PrivilegesFromPermissionWord(FPermissions, ARevision >= 3);
}

}  // namespace vl
