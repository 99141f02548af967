/*
 * Hashes streams, loads certificates into a store, encrypts files for recipients, decrypts them
 * again and signs data, with OpenSSL doing the digests. One service object is published through
 * GlobalPki() during static initialization and released at static destruction. Its certificate
 * storage manager is the shared state: the storage methods fill it, and decryption and signing
 * search it, so certificates must be added beforehand or, in DecryptFile, while the password
 * handler is asked. Failures arrive partly as TKVError values and partly as exceptions, so callers
 * must be ready for both. The functions at the end translate numeric message codes into TKVError
 * values and into names.
 */
#include "pdf/security/PkiImpl.h"

#include <openssl/evp.h>
#include <openssl/objects.h>

#include <filesystem>

#include "pdf/security/pki/CertificateStorages.h"
#include "pdf/security/pki/Pkcs11Tokens.h"
#include "pdf/security/pki/Pkcs7Envelope.h"
#include "pdf/security/pki/Pkcs7Signing.h"
#include "platform/KV_Classes.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr int64_t kHashBlock = 4096;
constexpr size_t kMaxRecipientRecord = 4096;

// Takes the OID as bare content bytes. OpenSSL's parser wants a complete element, so tag 0x06 and
// the length are put in front: the nine content bytes of SHA-256 become an element starting 06 09.
// Empty, malformed and unknown OIDs all give NID_undef.
int32_t NidOfOid(const RawByteString& AOid) {
  if (AOid.empty()) return NID_undef;
  const RawByteString der = DerElement(0x06, AOid);
  // d2i_ASN1_OBJECT advances the pointer it is given, so it works on this separate variable.
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
  ASN1_OBJECT* object = d2i_ASN1_OBJECT(nullptr, &bytes, static_cast<long>(der.size()));
  const int32_t nid = object ? OBJ_obj2nid(object) : NID_undef;
  // Accepts null, so the failed parse needs no branch of its own.
  ASN1_OBJECT_free(object);
  return nid;
}

// Lets the smart pointer release the context on every way out, including a throw from Update or
// Finish.
struct TDigestCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// A running digest of the algorithm an OID names; Valid() is false for one libcrypto lacks.
class TOidDigest {
 public:
  // Problems are recorded in FValid instead of thrown, so that callers can return an error code
  // for an unknown algorithm. Valid() must be asked before Update or Finish is used.
  explicit TOidDigest(const RawByteString& AOid) : FContext(EVP_MD_CTX_new()) {
    const int32_t nid = NidOfOid(AOid);
    const EVP_MD* md = nid == NID_undef ? nullptr : EVP_get_digestbynid(nid);
    FValid = md && FContext && EVP_DigestInit_ex(FContext.get(), md, nullptr) == 1;
  }
  bool Valid() const { return FValid; }
  void Update(const char* AData, size_t ASize) {
    if (EVP_DigestUpdate(FContext.get(), AData, ASize) != 1) throw Exception(u"Hash bilden fehlgeschlagen");
  }
  // Ends the digest: call it once, after the last Update, since the context is not initialized
  // again.
  RawByteString Finish() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(FContext.get(), out, &length) != 1) throw Exception(u"Hash bilden fehlgeschlagen");
    return RawByteString(reinterpret_cast<const char*>(out), length);
  }

 private:
  std::unique_ptr<EVP_MD_CTX, TDigestCtxFree> FContext;
  bool FValid = false;
};

// Consumes exactly ACount bytes from the current position. Short reads are continued, but a stream
// that ends early throws, so a digest never covers less than was asked for. A count of 10,000 is
// read as 4096, 4096 and 1808 bytes when each read is full; zero reads nothing.
void FeedStream(TOidDigest& ADigest, TStream& AStream, int64_t ACount) {
  char block[kHashBlock];
  while (ACount > 0) {
    const int64_t got = AStream.Read(block, std::min(ACount, kHashBlock));
    if (got <= 0) throw Exception(u"Stream-Lesefehler");
    ADigest.Update(block, static_cast<size_t>(got));
    ACount -= got;
  }
}

// Builds the list shown to the password handler. A record of more than 4096 bytes is left out of
// that list only; the certificate lookup in DecryptFile still uses the full set of recipients.
TRawByteStringList RecipientRecords(const std::vector<TPkcs7Issuer>& ARecipients) {
  TRawByteStringList records;
  for (const TPkcs7Issuer& recipient : ARecipients) {
    RawByteString record = EncodeIssuerAndSerial(recipient);
    if (record.size() <= kMaxRecipientRecord) records.Add(record);
  }
  return records;
}

// DecryptFile compares this sum before and after asking the host, so an added certificate is
// noticed only if it lands in the temporary or the file storage.
int32_t CertificateCount(TCertificateStorageManager& AManager) {
  return AManager.GetTemporaryStorage().GetCount() + AManager.GetFileStorage().GetCount();
}

// Its lifetime is that of the program's static objects. Initializers in other translation units
// cannot rely on GlobalPki() being set yet. At the end only this reference is dropped; a
// shared_ptr held elsewhere keeps the object alive.
struct TPkiRegistrar {
  TPkiRegistrar() { GlobalPki() = std::make_shared<TPki>(); }
  ~TPkiRegistrar() { GlobalPki().reset(); }
};
const TPkiRegistrar kPkiRegistrar;

}  // namespace

TPki::TPki() : FCertificateStorageManager(std::make_unique<TCertificateStorageManager>()) {}

TPki::~TPki() = default;

TKVError TPki::ComputeHashOverByteRanges(TStream& AStream, const TByteRanges& AByteRanges,
                                         const RawByteString& AHashAlgorithmOID, RawByteString& ADigest) {
  ADigest.clear();
  // Everything that throws inside, such as a negative range or a range running past the end of the
  // stream, is reported with the same code as an unknown algorithm, and the digest is left empty.
  try {
    TOidDigest digest(AHashAlgorithmOID);
    if (!digest.Valid()) return TKVError::ceUnsupportedDigestAlgorithm;
    // The ranges are hashed in list order as one continuous message. Offsets 0 and 300 with
    // lengths 100 and 50 give a digest over 150 bytes, and bytes 100 to 299 are left out, as a PDF
    // signature needs for the gap that holds the signature itself. An empty list gives the digest
    // of no data.
    for (const TByteRange& range : AByteRanges) {
      if (range.Offset < 0 || range.Length < 0) throw Exception(TranslateText(u"Ungültiger Bytebereich"));
      AStream.Seek(range.Offset, TSeekOrigin::soBeginning);
      FeedStream(digest, AStream, range.Length);
    }
    ADigest = digest.Finish();
    return TKVError::ceOK;
  } catch (const std::exception&) {
    ADigest.clear();
    return TKVError::ceUnsupportedDigestAlgorithm;
  }
}

TKVError TPki::DigestStream(TStream& AInputStream, const RawByteString& AHashAlgorithmOID, RawByteString& ADigest) {
  // Cleared first and assigned only after all data has been read, so an exception leaves the
  // digest empty. Unlike ComputeHashOverByteRanges, this method lets read errors through to the
  // caller.
  ADigest.clear();
  TOidDigest digest(AHashAlgorithmOID);
  if (!digest.Valid()) return TKVError::ceUnsupportedDigestAlgorithm;
  // The size is that of the whole stream, but reading starts at the current position, so the
  // caller must have the stream at its beginning.
  const int64_t size = AInputStream.GetSize();
  FProgress->RaiseStatusDetailEvent(u"Hash bilden");
  FProgress->RaiseProgressDetailEvent(0);
  char block[kHashBlock];
  int64_t done = 0;
  // Whole blocks are read here so that progress can be reported after each; the rest goes through
  // FeedStream. For 10,000 bytes the reports are 40 and 81 percent, and 1808 bytes remain. The
  // loop runs only for sizes of at least one block, so the division never meets a size of zero.
  while (size - done >= kHashBlock) {
    if (AInputStream.Read(block, kHashBlock) != kHashBlock) throw Exception(u"Stream-Lesefehler");
    digest.Update(block, kHashBlock);
    done += kHashBlock;
    FProgress->RaiseProgressDetailEvent(static_cast<int32_t>(done * 100 / size));
  }
  FeedStream(digest, AInputStream, size - done);
  ADigest = digest.Finish();
  FProgress->RaiseStatusDetailEvent(u"");
  FProgress->RaiseProgressDetailEvent(0);
  return TKVError::ceOK;
}

// Fills in the subject's common name and leaves the other fields alone. Empty input returns a
// code, but bytes that are not a certificate make FromDER throw.
TKVError TPki::GetCertificateData(const RawByteString& ACertificateDER, TX509CertificateData& ACertificateData) {
  if (ACertificateDER.empty()) return TKVError::ceNoCertificate;
  ACertificateData.FSubjectCommonName = TX509Certificate::FromDER(ACertificateDER)->GetSubjectCommonName();
  return TKVError::ceOK;
}

TKVError TPki::AddCertificateToStorage(const RawByteString& ACertificateDER) {
  if (ACertificateDER.empty()) return TKVError::ceInvalidFormat;
  // The certificate is parsed into a local storage first, so if it does not read, the exception
  // leaves the shared manager unchanged.
  TMemoryCertStorage storage;
  storage.Add(*TX509Certificate::FromDER(ACertificateDER));
  FCertificateStorageManager->AddCertificates(storage);
  return TKVError::ceOK;
}

// Empty entries are skipped, but one unreadable entry throws before the manager is touched, so
// either all the others are added or none. AddMessageCertificates differs here: it drops the
// unreadable ones and keeps the rest.
TKVError TPki::AddCertificateListToStorage(const TRawByteStringList& ACertificatesDER) {
  TMemoryCertStorage storage;
  for (int i = 0; i < ACertificatesDER.GetCount(); ++i)
    if (!ACertificatesDER.GetItem(i).empty()) storage.Add(*TX509Certificate::FromDER(ACertificatesDER.GetItem(i)));
  FCertificateStorageManager->AddCertificates(storage);
  return TKVError::ceOK;
}

TKVError TPki::GetPkcs11Certificates(std::vector<TPkcs11TokenCertificate>& ACertificates) {
  ACertificates.clear();
  // Filled before anything is replaced: if reading the module fails, the token certificates
  // already in the manager stay, and the caller gets an empty list with the error code.
  std::vector<TPkcs11TokenCertificate> found;
  try {
    found = ReadPkcs11Certificates(FCertificateStorageManager->GetPkcs11ModuleFile());
  } catch (const EKVException& error) {
    return error.GetErrorCode();
  }
  TMemoryCertStorage storage;
  for (TPkcs11TokenCertificate& entry : found) {
    std::shared_ptr<TX509Certificate> certificate;
    try {
      certificate = TX509Certificate::FromDER(entry.CertificateDER);
    } catch (const EKVException&) {
      continue;  // a token object that is no certificate
    }
    // The key must be attached before the certificate goes into the storage, and read before the
    // entry is moved into the result below.
    certificate->SetTokenKey(entry.Key);
    storage.Add(*certificate);
    ACertificates.push_back(std::move(entry));
  }
  // Removing the old set first keeps repeated calls from piling up duplicates and drops
  // certificates of tokens that are no longer present.
  FCertificateStorageManager->RemoveAllPkcs11Certificates();
  FCertificateStorageManager->AddPkcs11Certificates(storage);
  return TKVError::ceOK;
}

TKVError TPki::AddCertificateFromFileToStorage(const UnicodeString& ACertificateFile, const UnicodeString& APassword) {
  RawByteString unused;
  return AddCertificateFromFileToStorage(ACertificateFile, APassword, unused);
}

TKVError TPki::AddCertificateFromFileToStorage(const UnicodeString& ACertificateFile, const UnicodeString& APassword,
                                               RawByteString& ACertificateDER) {
  // Passed on at every call, so a handler changed since the last load is in place before the file
  // is processed.
  FCertificateStorageManager->SetPasswordHandler(FPasswordHandler);
  ACertificateDER = FCertificateStorageManager->AddCertificateFromFile(ACertificateFile, APassword);
  return TKVError::ceOK;
}

TKVError TPki::EncryptFilePkcs7(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                                const TRawByteStringList& ACertStorage, const RawByteString& ACryptAlgorithmOID) {
  const int32_t nid = NidOfOid(ACryptAlgorithmOID);
  FProgress->RaiseStatusDetailEvent(u"Datei wird verschlüsselt...");
  TFileStream input(AInputFilename, TFileMode::fmOpenRead);
  TFileStream output(AOutputFilename, TFileMode::fmCreate);
  std::vector<std::shared_ptr<TX509Certificate>> recipients;
  for (int i = 0; i < ACertStorage.GetCount(); ++i)
    if (!ACertStorage.GetItem(i).empty()) recipients.push_back(TX509Certificate::FromDER(ACertStorage.GetItem(i)));
  // Recipients are checked before the algorithm, so a call that lacks both reports the missing
  // certificate. Empty entries in the list do not count as recipients.
  if (recipients.empty()) return SB_ErrorToCryptError(msgcode::kNoCertificate);
  if (nid == NID_undef) return SB_ErrorToCryptError(msgcode::kUnsupportedAlgorithm);
  // The whole input is held in memory, and the envelope is a second buffer beside it, so memory
  // use is more than twice the file size.
  RawByteString content(static_cast<size_t>(input.GetSize()), '\0');
  if (input.Read(content.data(), input.GetSize()) != input.GetSize()) return TKVError::ceUnknownError;
  RawByteString envelope;
  // MakeEnvelope can fail in two ways: an exception is reported as an unsupported algorithm, an
  // empty result as failed encryption.
  try {
    envelope = MakeEnvelope(content, recipients, nid, 0);
  } catch (const Exception&) {
    return SB_ErrorToCryptError(msgcode::kUnsupportedAlgorithm);
  }
  if (envelope.empty()) return SB_ErrorToCryptError(msgcode::kEncryptionFailed);
  output.Write(envelope.data(), static_cast<int64_t>(envelope.size()));
  return TKVError::ceOK;
}

// The hub is asked again only after an answer that brought a certificate: a host that says
// "found" without adding one would otherwise be asked for ever.
TKVError TPki::DecryptFile(TStream& AInput, TStream& AOutput) {
  TMemoryCertStorage keys;
  // The first attempt is made without keys in order to learn the recipients, so kNoCertificate is
  // the expected answer. Any other code is final and is returned as it stands.
  TEnvelopeResult result = OpenEnvelope(AInput, AOutput, keys);
  if (result.Code != msgcode::kNoCertificate) return SB_ErrorToCryptError(result.Code);
  const TRawByteStringList records = RecipientRecords(result.Recipients);
  // Each round searches the manager for keys and asks the host only if none was found. The host's
  // found flag is not consulted; the certificate count decides. With 3 before and 3 after, the
  // method gives up with ceNoPrivateKey; with 4 after, it searches again, and a certificate that
  // does not fit leads to another question.
  for (;;) {
    FCertificateStorageManager->LookupCertificatesFromIssuerList(result.Recipients, keys, true);
    if (keys.GetCount() > 0) break;
    if (!FPasswordHandler.GetOnRequestRecipientCertificate()) return TKVError::ceNoPrivateKey;
    const int32_t before = CertificateCount(*FCertificateStorageManager);
    bool found = false;
    bool cancel = false;
    FPasswordHandler.RequestRecipientCertificate(records, found, cancel);
    if (cancel) return TKVError::ceUserAbort;
    if (CertificateCount(*FCertificateStorageManager) == before) return TKVError::ceNoPrivateKey;
  }
  // The first attempt has already read from the input, so it must be rewound before the envelope
  // is opened with the keys.
  AInput.Seek(0, TSeekOrigin::soBeginning);
  return SB_ErrorToCryptError(OpenEnvelope(AInput, AOutput, keys).Code);
}

TKVError TPki::DecryptFilePkcs7(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename) {
  // The inner block closes both streams before the cleanup below, because Windows does not delete
  // a file that is still open in the usual way. The streams are opened outside the try, so a
  // failure to open throws, while a failure in decryption becomes a code.
  TKVError code = TKVError::ceDecryptionFailed;
  {
    TFileStream input(AInputFilename, TFileMode::fmOpenRead);
    TFileStream output(AOutputFilename, TFileMode::fmCreate);
    FProgress->RaiseStatusDetailEvent(u"Datei wird entschlüsselt...");
    try {
      code = DecryptFile(input, output);
    } catch (const std::exception&) {
      code = TKVError::ceDecryptionFailed;
    }
  }
  if (code != TKVError::ceOK) {
    // With an error_code argument, remove does not throw for a file system error, so a failed
    // deletion cannot hide the decryption result.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(StringToUTF8(AOutputFilename)), ignored);
  }
  return code;
}

TKVError TPki::DecryptPkcs7(const RawByteString& APkcs7Msg, RawByteString& ADecryptedData) {
  ADecryptedData.clear();
  TMemoryCertStorage keys;
  TEnvelopeResult result = OpenEnvelope(APkcs7Msg, keys);
  // One retry with keys from the manager; the host is not asked here, unlike in DecryptFile. If
  // the lookup finds nothing, the second attempt fails in turn and ends in the exception below.
  if (result.Code == msgcode::kNoCertificate) {
    FCertificateStorageManager->LookupCertificatesFromIssuerList(result.Recipients, keys, true);
    result = OpenEnvelope(APkcs7Msg, keys);
  }
  // Every failure code is thrown as this exception type, not just a missing certificate, so the
  // message text is what tells them apart. A normal return is ceOK with the content.
  if (result.Code != msgcode::kOk) throw ECertNotFoundException(MessageErrorToStr(result.Code));
  ADecryptedData = std::move(result.Content);
  return TKVError::ceOK;
}

// The two unnamed parameters have no effect; the digest passed to SignDigest is fixed. A missing
// certificate throws, while empty data or a failed signature returns a code.
TKVError TPki::SignData(const RawByteString& ASigningCertificateDER, const RawByteString& AData, const RawByteString&,
                        int32_t, RawByteString& ASignedData) {
  ASignedData.clear();
  if (ASigningCertificateDER.empty())
    throw EKVException(TKVErrorClass::fu_PDF_Signing, u"Kein Zertifikat zugewiesen.", TKVError::ceNoCertificate);
  if (AData.empty()) return TKVError::ceInvalidFormat;
  const auto certificate = TX509Certificate::FromDER(ASigningCertificateDER);
  std::shared_ptr<TX509Certificate> signer;
  switch (FCertificateStorageManager->LookupSigningCert(*certificate, signer)) {
    case TKVError::ceOK: break;
    case TKVError::ceCertExpired:
      throw EKVException(TKVErrorClass::fu_PDF_Signing, u"Zertifikat abgelaufen oder noch nicht gültig",
                         TKVError::ceCertExpired);
    default: {
      // Separates two cases for the user: the certificate is in the manager but no private key can
      // be used, or the certificate itself is absent. Both the text and the error code follow from
      // this.
      const bool known = FCertificateStorageManager->LookupCertificate(*certificate, false) != nullptr;
      const UnicodeString name = certificate->GetSubjectCommonName();
      throw EKVException(TKVErrorClass::fu_PDF_Signing,
                         Format(known ? u"Privater Schlüssel für \"%s\" nicht gefunden." : u"Zertifikat für \"%s\" nicht gefunden.",
                                {name}),
                         known ? TKVError::ceNoPrivateKey : TKVError::ceNoCertificate);
    }
  }
  const RawByteString signature = SignDigest(*signer, AData, EVP_sha1());
  // The header built below has at most two length bytes, so 0xFFFF is the longest signature it can
  // describe.
  if (signature.empty() || signature.size() > 0xFFFF) return TKVError::ceSigningFailed;
  const size_t n = signature.size();
  // Wraps the signature as a DER OCTET STRING. A signature of 128 bytes gets the header 04 81 80,
  // one of 256 bytes gets 04 82 01 00, with the high length byte first.
  ASignedData = n < 256 ? RawByteString{'\x04', '\x81', static_cast<char>(n)}
                        : RawByteString{'\x04', '\x82', static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)};
  ASignedData += signature;
  return TKVError::ceOK;
}

// Several codes share one result, so the mapping cannot be reversed: 0x2003 and 0x2005 both become
// ceDecryptionFailed. Codes in the range from 0x1E01 have no case here and give ceUnknownError;
// SB_MessageErrorToStr is what names them.
TKVError SB_ErrorToCryptError(int32_t ACode) {
  switch (ACode) {
    case 0: return TKVError::ceOK;
    case 0x2001: return TKVError::ceNoEncryptedData;
    case 0x2002: return TKVError::ceNoCertificate;
    case 0x2003:
    case 0x2005: return TKVError::ceDecryptionFailed;
    case 0x2006: return TKVError::ceInvalidFormat;
    case 0x2008: return TKVError::ceUnsupportedAlgorithm;
    case 0x2009: return TKVError::ceEnryptionFailed;
    case 0x200B: return TKVError::ceNoSignedData;
    case 0x200C:
    case 0x200D: return TKVError::ceInvalidSignature;
    case 0x2014: return TKVError::ceUnsupportedDigestAlgorithm;
    default: return TKVError::ceUnknownError;
  }
}

UnicodeString SB_MessageErrorToStr(int32_t ACode) {
  // The position in the table is the code minus 0x1E01, so the order matters and an entry inserted
  // in the middle would rename all that follow. For example, 0x1E03 gives index 2,
  // PKCS7_ERROR_INVALID_CONTENT_INFO.
  static const char16_t* const kNames[] = {
      u"PKCS7_ERROR_INVALID_ASN_DATA", u"PKCS7_ERROR_NO_DATA", u"PKCS7_ERROR_INVALID_CONTENT_INFO",
      u"PKCS7_ERROR_UNKNOWN_DATA_TYPE", u"PKCS7_ERROR_INVALID_DATA", u"PKCS7_ERROR_INVALID_ENVELOPED_DATA",
      u"PKCS7_ERROR_INVALID_ENVELOPED_DATA_VERSION", u"PKCS7_ERROR_INVALID_ENVELOPED_DATA_CONTENT",
      u"PKCS7_ERROR_INVALID_RECIPIENT_INFOS", u"PKCS7_ERROR_INVALID_RECIPIENT_INFO",
      u"PKCS7_ERROR_INVALID_RECIPIENT_INFO_VERSION", u"PKCS7_ERROR_INVALID_RECIPIENT_INFO_KEY",
      u"PKCS7_ERROR_INVALID_ISSUER", u"PKCS7_ERROR_INVALID_ALGORITHM", u"PKCS7_ERROR_INVALID_SIGNED_DATA",
      u"PKCS7_ERROR_INVALID_SIGNED_DATA_VERSION", u"PKCS7_ERROR_INVALID_SIGNER_INFOS",
      u"PKCS7_ERROR_INVALID_SIGNER_INFO_VERSION", u"PKCS7_ERROR_INVALID_SIGNER_INFO", u"PKCS7_ERROR_INTERNAL_ERROR",
      u"PKCS7_ERROR_INVALID_ATTRIBUTES", u"PKCS7_ERROR_INVALID_DIGESTED_DATA",
      u"PKCS7_ERROR_INVALID_DIGESTED_DATA_VERSION", u"PKCS7_ERROR_INVALID_ENCRYPTED_DATA",
      u"PKCS7_ERROR_INVALID_ENCRYPTED_DATA_VERSION", u"PKCS7_ERROR_INVALID_SIGNED_AND_ENVELOPED_DATA",
      u"PKCS7_ERROR_INVALID_SIGNED_AND_ENVELOPED_DATA_VERSION", u"PKCS7_ERROR_INVALID_AUTHENTICATED_DATA",
      u"PKCS7_ERROR_INVALID_AUTHENTICATED_DATA_VERSION"};
  constexpr int32_t kFirst = 0x1E01;
  // The upper bound follows the table's length: with 29 names the last code is 0x1E1D, and 0x1E1E
  // yields "PKCS7_ERROR_UNKNOWN (7710)", in decimal.
  if (ACode >= kFirst && ACode < kFirst + static_cast<int32_t>(std::size(kNames))) return kNames[ACode - kFirst];
  return Format(u"PKCS7_ERROR_UNKNOWN (%d)", {ACode});
}

}  // namespace vl
