/*
 * Derives the file key of a PDF encrypted for certificate holders and reads and writes the PKCS#7
 * envelopes that carry its secret. On loading, envelopes are taken from the encryption dictionary
 * or its crypt filters, one is decrypted to obtain the seed, and the seed is hashed together with
 * the envelopes. For a new encryption a random seed is wrapped for the recipients first, then
 * hashed the same way. Both paths meet in FRecipientsPkcs7, whose bytes and order are part of the
 * key. FRecipients holds certificates on the writing path, but issuer and serial records after
 * loading.
 */
#include "pdf/security/PDF.SecurityHandler.PublicKey.h"

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/security/PkiIntf.h"
#include "pdf/security/pki/Pkcs7Envelope.h"
#include "platform/PDF.Crypto.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr size_t kSeedLength = 20;
// The 20 seed bytes plus a 4-byte permission word.
constexpr size_t kContentWithWord = 24;

const char16_t kSubFilterS3[] = u"adbe.pkcs7.s3";
const char16_t kSubFilterS4[] = u"adbe.pkcs7.s4";
const char16_t kSubFilterS5[] = u"adbe.pkcs7.s5";

// A string, or the strings of an array in order.
void ReadEnvelopes(TPdfBaseObject* AValue, TRawByteStringList& AEnvelopes) {
  if (auto* single = dynamic_cast<TPdfString*>(AValue)) {
    AEnvelopes.Add(single->GetTextAsByteString());
  } else if (auto* array = dynamic_cast<TPdfArray*>(AValue)) {
    // Array entries that are not strings are skipped without an error.
    for (int32_t i = 0; i < array->GetCount(); ++i)
      if (auto* item = dynamic_cast<TPdfString*>(array->GetResolvedItem(i))) AEnvelopes.Add(item->GetTextAsByteString());
  }
}

void WriteEnvelopes(TPdfDictionary* ADictionary, const TRawByteStringList& AEnvelopes) {
  auto array = std::make_unique<TPdfArray>();
  for (int i = 0; i < AEnvelopes.GetCount(); ++i) {
    auto item = std::make_unique<TPdfString>(AEnvelopes.GetItem(i));
    // Envelopes are binary DER, hence the hexadecimal form.
    item->EncodeHex();
    array->Add(std::move(item));
  }
  ADictionary->Add(u"Recipients", std::move(array));
}

// High byte first, the order GetSeedAndPermissions reads: 0xFFFFFFFC becomes FF FF FF FC.
RawByteString WordBytes(uint32_t AWord) {
  return {static_cast<char>(AWord >> 24), static_cast<char>(AWord >> 16), static_cast<char>(AWord >> 8),
          static_cast<char>(AWord)};
}

struct TPublicKeyRegistrar {
  TPublicKeyRegistrar() {
    RegisterSecurityHandler(u"Adobe.PubSec", [] { return std::make_unique<TPdfPublicKeySecurityHandler>(); });
    RegisterCryptFilter(u"Adobe.PubSec", [] { return std::make_unique<TPublicKeyCryptFilter>(); });
  }
};
// Constructed during static initialisation, whose order across source files is not fixed, so both
// registries must be usable that early.
const TPublicKeyRegistrar kPublicKeyRegistrar;

}  // namespace

void TPublicKeyCryptFilter::DoLoadFromDict(const UnicodeString& AFilterName, TPdfDictionary* ACryptFilterDict,
                                           int32_t AKeyLength) {
  TCryptFilter::DoLoadFromDict(AFilterName, ACryptFilterDict, AKeyLength);
  FCryptFilterType = TCryptFilterType::cftPublicKey;
  // A missing or non-boolean entry counts as true; DoSaveToDict relies on this and writes the
  // entry only when it is false.
  const auto* metadata = dynamic_cast<TPdfBoolean*>(ACryptFilterDict->LookupAndResolve(u"EncryptMetadata"));
  FEncryptMetaData = !metadata || metadata->GetValue();
  FRecipients.Clear();
  ReadEnvelopes(ACryptFilterDict->LookupAndResolve(u"Recipients"), FRecipients);
}

void TPublicKeyCryptFilter::DoSaveToDict(TPdfDictionary* ADictionary) {
  // The base goes first so that a /Length it writes is seen below and not added twice. The key
  // length is in bytes, so 16 is written as 128.
  TCryptFilter::DoSaveToDict(ADictionary);
  // Readers that take 40 bits for a public-key filter without /Length cannot open 128-bit files.
  if (!ADictionary->ContainsKey(u"Length")) ADictionary->AddInteger(u"Length", GetKeyLength() * 8);
  if (!FEncryptMetaData) ADictionary->AddBoolean(u"EncryptMetadata", false);
  WriteEnvelopes(ADictionary, FRecipients);
}

TPdfPublicKeySecurityHandler::TPdfPublicKeySecurityHandler() {
  FFilter = u"Adobe.PubSec";
  FHandlertype = TPdfSecurityHandlerType::shtPublic;
  FRevision = 2;
}

// Lists who can open the document, as issuer and serial records read from the envelopes without
// decrypting them. One envelope may yield several records.
void TPdfPublicKeySecurityHandler::GetRecipients(TRawByteStringList& ARecipients) const {
  ARecipients.Clear();
  for (int i = 0; i < FRecipientsPkcs7.GetCount(); ++i)
    for (const TPkcs7Issuer& recipient : EnvelopeRecipients(FRecipientsPkcs7.GetItem(i))) {
      const RawByteString record = EncodeIssuerAndSerial(recipient);
      if (!record.empty()) ARecipients.Add(record);
    }
}

void TPdfPublicKeySecurityHandler::DoLoadFromDictionary(TPdfDictionary* AEncryptDictionary) {
  TPdfSecurityHandlerBase::DoLoadFromDictionary(AEncryptDictionary);
  FRecipientsPkcs7.Clear();
  EncryptMetadata = true;
  // The subfilter decides where the envelopes are: s3 and s4 keep them in the encryption
  // dictionary and must have them, s5 keeps them in the crypt filters.
  if (FSubFilter == kSubFilterS3 || FSubFilter == kSubFilterS4) {
    TPdfBaseObject* recipients = AEncryptDictionary->LookupAndResolve(u"Recipients");
    if (!recipients) throw Exception(TranslateText(u"Recipient array nicht vorhanden"));
    ReadEnvelopes(recipients, FRecipientsPkcs7);
  } else if (FSubFilter == kSubFilterS5) {
    for (int32_t i = 0; i < FCryptFilters->GetCount(); ++i) {
      auto* filter = dynamic_cast<TPublicKeyCryptFilter*>(FCryptFilters->GetItem(i));
      if (!filter) continue;
      FRecipientsPkcs7.Assign(filter->GetRecipients());
      EncryptMetadata = filter->FEncryptMetaData;
    }
  }
  // Must follow the loading above, since the records are extracted from FRecipientsPkcs7.
  GetRecipients(FRecipients);
}

// Tries the envelopes in order until one decrypts to at least 20 bytes. A failed one is no error
// in itself, as it may be meant for another recipient; FLastError keeps only the message of the
// last envelope tried and is empty after success.
bool TPdfPublicKeySecurityHandler::GetSeedAndPermissions() {
  bool opened = false;
  FLastError.clear();
  for (int i = 0; i < FRecipientsPkcs7.GetCount() && !opened; ++i) {
    FLastError.clear();
    const RawByteString envelope = FRecipientsPkcs7.GetItem(i);
    if (envelope.empty()) continue;
    RawByteString content;
    try {
      GlobalPki()->DecryptPkcs7(envelope, content);
    } catch (const Exception& error) {
      FLastError = error.Message();
      continue;
    }
    if (content.size() < kSeedLength) continue;
    FSeed = content.substr(0, kSeedLength);
    FPermissions = 0;
    // Content of 20 to 23 bytes still opens, with permissions 0. The casts through uint8_t matter
    // where char is signed: a byte FC would otherwise be sign-extended and set the higher bits of
    // the word.
    if (content.size() >= kContentWithWord)
      FPermissions = static_cast<uint32_t>(static_cast<uint8_t>(content[20])) << 24 |
                     static_cast<uint32_t>(static_cast<uint8_t>(content[21])) << 16 |
                     static_cast<uint32_t>(static_cast<uint8_t>(content[22])) << 8 |
                     static_cast<uint32_t>(static_cast<uint8_t>(content[23]));
    opened = true;
  }
  FAuthenticated = opened;
  return opened;
}

// Hashes the seed, the envelopes in list order and, if metadata stays unencrypted, four FF bytes.
// Any changed or reordered envelope gives a different key. With a key length of 16 the first 16 of
// SHA-1's 20 bytes are used; version 5 takes SHA-256 for its 32.
void TPdfPublicKeySecurityHandler::ComputeKeyGenerationValue() {
  RawByteString input = FSeed;
  for (int i = 0; i < FRecipientsPkcs7.GetCount(); ++i) input += FRecipientsPkcs7.GetItem(i);
  if (!EncryptMetadata) input += "\xFF\xFF\xFF\xFF";
  const RawByteString digest = FVersion == 5 ? crypto::Sha256(input) : crypto::Sha1(input);
  // A negative length would turn into a huge size_t and take the whole digest; clamped to 0 it
  // gives an empty key.
  const RawByteString key = digest.substr(0, static_cast<size_t>(std::max(FKeyLength, 0)));
  FKeyGenerationValue.assign(key.begin(), key.end());
}

// Tries the keys already available first and asks the password handler only if that fails. After a
// certificate is found, the envelopes are tried again from the start.
bool TPdfPublicKeySecurityHandler::DoAuthenticate(TPasswordHandler* APasswordHandler, TAuthentificationMode) {
  bool opened = GetSeedAndPermissions();
  if (!opened && APasswordHandler) {
    TRawByteStringList recipients;
    GetRecipients(recipients);
    bool found = false;
    bool cancel = false;
    APasswordHandler->RequestRecipientCertificate(recipients, found, cancel);
    if (found && !cancel) opened = GetSeedAndPermissions();
  }
  if (opened) ComputeKeyGenerationValue();
  return opened;
}

bool TPdfPublicKeySecurityHandler::DoAuthenticateWithPermissions(TPasswordHandler* APasswordHandler,
                                                                 TAuthentificationMode AAuthMode,
                                                                 const TPdfUserAccessPrivileges& ARequiredPermissions) {
  // The order matters: the permissions come out of the decrypted envelope, so they are checked
  // only after it opened.
  return DoAuthenticate(APasswordHandler, AAuthMode) && CheckPermissions(ARequiredPermissions);
}

TPdfUserAccessPrivileges TPdfPublicKeySecurityHandler::DoGetPermissions() {
  // This getter also changes FRevision, which selects how the base reads the permission word.
  FRevision = FSubFilter == kSubFilterS4 || FSubFilter == kSubFilterS5 ? 3 : 2;
  return TPdfSecurityHandlerBase::DoGetPermissions(FRevision);
}

// Adjacent recipients with the same permission word share one envelope.
void TPdfPublicKeySecurityHandler::BuildEnvelopes(const TSecurityParams& AParams) {
  FRecipientsPkcs7.Clear();
  int i = 0;
  while (i < FRecipients.GetCount()) {
    // Only neighbours are grouped: words A, A, B, A give three envelopes. The inner loop takes at
    // least one recipient, so the outer one always advances.
    const uint32_t word = TSecurityParams::RecipientPermissions(FRecipients, i);
    std::vector<std::shared_ptr<TX509Certificate>> group;
    for (; i < FRecipients.GetCount() && TSecurityParams::RecipientPermissions(FRecipients, i) == word; ++i) {
      const RawByteString certificate = FRecipients.GetItem(i);
      if (certificate.empty()) throw Exception(u"Zertifikat nicht gefunden");
      group.push_back(TX509Certificate::FromDER(certificate));
    }
    // Bit 1 is reserved and written clear, as other writers do.
    const RawByteString envelope =
        MakeEnvelope(FSeed + WordBytes(word & ~1u), group, AParams.GetPkcs7ContentCryptAlgorithm(), FKeyLength);
    if (envelope.empty()) throw Exception(u"MessageEncryptor.Encrypt: Buffer is null");
    FRecipientsPkcs7.Add(envelope);
  }
}

// The order is fixed: recipients and seed must exist before the envelopes are built, and the
// envelopes before the key is computed, because the key hash covers their bytes.
void TPdfPublicKeySecurityHandler::DoInitialize(TSecurityParams* ASecurityParams) {
  TPdfSecurityHandlerBase::DoInitialize(ASecurityParams);
  if (ASecurityParams->GetFilter() != u"Adobe.PubSec") return;
  ASecurityParams->GetRecipients(FRecipients);
  FSeed = crypto::RandomBytes(kSeedLength);
  FFilter = u"Adobe.PubSec";
  FSubFilter = UsesCryptFilters() ? kSubFilterS5 : kSubFilterS4;
  BuildEnvelopes(*ASecurityParams);
  if (UsesCryptFilters()) {
    auto filter = std::make_unique<TPublicKeyCryptFilter>();
    filter->SetFiltername(u"DefaultCryptFilter");
    // Has to match the flag used in ComputeKeyGenerationValue, or a reader would derive another
    // key.
    filter->FEncryptMetaData = EncryptMetadata;
    for (int i = 0; i < FRecipientsPkcs7.GetCount(); ++i) filter->AddRecipient(FRecipientsPkcs7.GetItem(i));
    filter->SetCryptAlgorithm(ASecurityParams->GetPdfCryptAlgorithm());
    filter->SetKeyLength(FKeyLength);
    FDefaultStreamFilter = FDefaultStringFilter = FCryptFilters->Add(std::move(filter));
  }
  ComputeKeyGenerationValue();
  // The seed was made here, so no envelope needs decrypting to prove access.
  FAuthenticated = true;
}

void TPdfPublicKeySecurityHandler::DoSaveToDictionary(TPdfDictionary* ADictionary) {
  TPdfSecurityHandlerBase::DoSaveToDictionary(ADictionary);
  // With s5 the envelopes are written by TPublicKeyCryptFilter::DoSaveToDict instead.
  if (FSubFilter == kSubFilterS3 || FSubFilter == kSubFilterS4) WriteEnvelopes(ADictionary, FRecipientsPkcs7);
}

void TPdfPublicKeySecurityHandler::DoGetSecurityParams(TSecurityParams* ASecurityParams) {
  ASecurityParams->BeginUpdate();
  ASecurityParams->Clear();
  ASecurityParams->SetFilter(u"Adobe.PubSec");
  ASecurityParams->SetEncryptMetadata(EncryptMetadata);
  ASecurityParams->SetPdfCryptAlgorithm(GetCryptAlgorithm());
  ASecurityParams->SetKeyLength(GetKeyLength());
  ASecurityParams->SetPermissions(FPermissions);
  ASecurityParams->SetSecurityHandler(this);
  for (int i = 0; i < FRecipients.GetCount(); ++i)
    ASecurityParams->AddRecipient(FRecipients.GetItem(i), TSecurityParams::RecipientPermissions(FRecipients, i));
  ASecurityParams->EndUpdate();
  // Comes last so that filling the parameters here does not count as a change by the user.
  ASecurityParams->SetModified(false);
}

}  // namespace vl
