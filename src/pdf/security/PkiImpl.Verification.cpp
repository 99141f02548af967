// The verification operations of the certificate service: PDF signatures, PKCS#7 files, document
// time stamps and signature time stamps into the validation records, and the revocation data a
// signature carries handed to the storage manager.
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>

#include "pdf/security/PkiImpl.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "pdf/security/pki/Pkcs7Signing.h"
#include "pdf/security/pki/Pkcs7Verification.h"
#include "pdf/security/pki/SignatureValidationInfo.h"
#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// The OIDs are kept as dotted text for reading; DerOidContent turns them into encoded content
// bytes before they are matched against attribute types.
constexpr const char* kSigningTimeOid = "1.2.840.113549.1.9.5";
constexpr const char* kTimeStampTokenOid = "1.2.840.113549.1.9.16.2.14";
constexpr const char* kEmbeddedRevocationInfoOid = "1.2.840.113583.1.1.8";
constexpr const char* kSha256Oid = "2.16.840.1.101.3.4.2.1";
// An embedded PDF signature carries a digest, never more.
constexpr size_t kEmbeddedContentBuffer = 8192;
constexpr int kMaxChainWalk = 32;
// 256 << 20 is 268,435,456 bytes; a file of exactly that size is still accepted, since
// ReadSignatureFile rejects only larger ones.
constexpr int64_t kMaxSignatureFile = int64_t{256} << 20;

// VerifyPkcs7 leaves through here when the message does not parse or when a time stamp check
// throws, so its callers see one wording with the reason filled in.
[[noreturn]] void RaiseLoadError(const UnicodeString& AReason) {
  throw Exception(TranslateFormat(u"Fehler beim Laden der eingebetteten PKCS#7 Signatur: %s", {AReason}));
}

// Narrows the error code to the verdict kept in the validation record. Codes without a verdict of
// their own fall to the default: ceInvalidFormat, for example, is recorded as
// pvUnknownValidationResult.
TDocumentIntegrityResult IntegrityOf(TKVError ACode) {
  switch (ACode) {
    case TKVError::ceOK: return TDocumentIntegrityResult::pvValidSignature;
    case TKVError::ceInvalidSignature: return TDocumentIntegrityResult::pvInvalidSignature;
    case TKVError::ceNoCertificate: return TDocumentIntegrityResult::pvNoSigningCertificate;
    case TKVError::ceUnsupportedAlgorithm: return TDocumentIntegrityResult::pvUnsupportedDigestEncryptionAlgorithm;
    case TKVError::ceUnsupportedDigestAlgorithm: return TDocumentIntegrityResult::pvUnsupportedDigestAlgorithm;
    default: return TDocumentIntegrityResult::pvUnknownValidationResult;
  }
}

// Issuer and serial number are set as a pair or not at all: an issuer that is missing, unreadable
// or an empty sequence leaves both fields untouched. The two algorithms are copied in any case,
// and VerifyPkcs7 reads FDigestAlgorithm back from the record for its digest callback.
void FillSignerFields(const TPkcs7SignerRecord& ASigner, TSignatureValidationInfo& AInfo) {
  TDerTag issuer;
  if (!ASigner.Issuer.IssuerDER.empty() && TDerTag::Parse(ASigner.Issuer.IssuerDER, issuer) && issuer.GetCount() > 0) {
    AInfo.FIssuer = ASigner.Issuer.IssuerDER;
    AInfo.FSerialNumber = ASigner.Issuer.SerialNumber;
  }
  AInfo.FDigestAlgorithm = ASigner.DigestAlgorithm;
  AInfo.FDigestEncryptionAlgorithm = ASigner.DigestEncryptionAlgorithm;
}

// The last signing-time attribute that reads; 0 without one.
time_t SigningTimeOf(const TPkcs7SignerRecord& ASigner) {
  // This is the time the signer claims, taken from the signed attributes. An unreadable value does
  // not reset an earlier good one. VerifyTimeStamps later replaces the claim if the first time
  // stamp is valid.
  time_t signing_time = 0;
  for (const TDerTag* value : AttributeValues(ASigner.SignedAttributes, DerOidContent(kSigningTimeOid), true)) {
    time_t read = 0;
    if (DerTimeValue(*value, read)) signing_time = read;
  }
  return signing_time;
}

// MessageImprint: SEQUENCE { AlgorithmIdentifier, OCTET STRING }.
bool ReadImprint(const RawByteString& AImprintDER, RawByteString& AAlgorithm, RawByteString& AHashed) {
  // The outputs are written only after every shape check has passed, so a false result leaves them
  // as they were. AAlgorithm receives the bare OID content without tag and length, the form
  // DerOidText and the digest callbacks are given. Algorithm parameters, if present, are ignored.
  TDerTag imprint;
  if (!TDerTag::Parse(AImprintDER, imprint) || imprint.GetTag() != der::kSequence || imprint.GetCount() != 2) return false;
  const TDerTag& algorithm = imprint.GetItem(0);
  if (algorithm.GetTag() != der::kSequence || algorithm.GetCount() == 0 || algorithm.GetItem(0).GetTag() != der::kOid ||
      imprint.GetItem(1).GetTag() != der::kOctetString)
    return false;
  AAlgorithm = algorithm.GetItem(0).GetContent();
  AHashed = imprint.GetItem(1).GetContent();
  return true;
}

// An empty result means that EVP_Digest failed; otherwise the length is that of the algorithm, 32
// bytes for SHA-256.
RawByteString DigestOf(const EVP_MD* AMd, const RawByteString& AData) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(AData.data(), AData.size(), out, &length, AMd, nullptr) != 1) return {};
  return RawByteString(reinterpret_cast<const char*>(out), length);
}

// OpenSSL sets EXFLAG_SS by comparing names and key identifiers while it caches the extensions;
// the certificate's signature is not checked for it. That is enough here, where the flag only ends
// a chain walk.
bool IsSelfSigned(const TX509Certificate& ACertificate) {
  return (X509_get_extension_flags(ACertificate.Handle()) & EXFLAG_SS) != 0;
}

// "CN; O" of the chain's first certificate; without an organization the common name alone.
UnicodeString AuthorityNameFromChain(const TCertificateStorageManager& AManager, const RawByteString& AFirstDER) {
  // An empty chain gives an empty name, so the caller's record then simply shows no authority.
  TRawByteStringList chain;
  AManager.BuildCertificateChain(AFirstDER, chain);
  if (chain.GetCount() == 0) return {};
  const auto first = TX509Certificate::FromDER(chain.GetItem(0));
  const UnicodeString organization = first->GetSubjectEntry(NID_organizationName);
  return first->GetSubjectCommonName() + (organization.empty() ? UnicodeString() : u"; " + organization);
}

// Steps after the token parsed; the record says what holds.
void FillTimeStampValidationInfo(const TCertificateStorageManager& AManager, const RawByteString& AToken,
                                 const TTimeStampToken& AParsed, const RawByteString& ADocumentSignature,
                                 TTimeStampValidationInfo& AInfo) {
  // The pessimistic verdict is set first, so each bare return below leaves it in place. The checks
  // run in order and the first one that fails decides: readable imprint, known algorithm, matching
  // hash, then the structure of the token.
  AInfo.FTimeStampIntegrityResult = TTimeStampIntegrityResult::tsirInvalidTimeStampToken;
  RawByteString algorithm, hashed;
  if (!ReadImprint(AParsed.ImprintDER, algorithm, hashed)) return;
  const EVP_MD* md = DigestOfOid(DerOidText(algorithm));
  if (!md) {
    AInfo.FTimeStampIntegrityResult = TTimeStampIntegrityResult::tsirUnsupportedAlgorithm;
    return;
  }
  // ADocumentSignature is the signer's signature value, not the document's bytes, because a
  // signature time stamp covers the signature. A token taken from a different signature therefore
  // hashes differently and ends here.
  if (DigestOf(md, ADocumentSignature) != hashed) {
    AInfo.FTimeStampIntegrityResult = TTimeStampIntegrityResult::tsirTimeStampNotBelongsToDocument;
    return;
  }
  // The token is parsed a second time as a plain signed message, since the policy, the serial
  // number and the signer's issuer are read from that form below.
  TPkcs7SignedMessage message;
  TDerTag info;
  // The content must hold at least the five mandatory fields: version, policy, imprint, serial
  // number and time. Their positions are fixed, which is why item 1 is read as the policy OID and
  // item 3 as the serial number.
  if (ParsePkcs7Message(AToken, message) != msgcode::kOk || !message.IsSignedData || message.Signers.size() != 1 ||
      !TDerTag::Parse(message.Content, info) || info.GetTag() != der::kSequence || info.GetCount() < 5 ||
      info.GetItem(1).GetTag() != der::kOid)
    return;
  AInfo.FTimeStampIntegrityResult = TTimeStampIntegrityResult::tsirValidTimeStamp;
  AInfo.FTimeStampUTC = AParsed.GenerationTime;
  AInfo.FSerialNumber = info.GetItem(3).GetContent();
  AInfo.FPolicyOID = info.GetItem(1).GetContent();
  AInfo.FTSAName = AParsed.AuthorityName;
  // A name of blanks counts as missing. The substitute comes from the first certificate the token
  // carries, and without any certificate the name stays blank.
  if (Trim(AInfo.FTSAName).empty() && !AParsed.Certificates.empty())
    AInfo.FTSAName = AuthorityNameFromChain(AManager, AParsed.Certificates.front());
  // When the signer's certificate is not found, the list of authority certificates is left as it
  // is and the verdict above does not change.
  if (const auto signer = AManager.LookupCertificate(message.Signers.front().Issuer, false))
    AManager.BuildCertificateChain(signer->GetDER(), AInfo.FTSA_Certificates);
}

// Reads the whole file into memory wherever the stream stood before, and leaves the stream at its
// end. The size is checked before the buffer is allocated, and a short read throws rather than
// returning a truncated message.
RawByteString ReadSignatureFile(TStream& AStream) {
  const int64_t size = AStream.GetSize();
  if (size > kMaxSignatureFile) throw Exception(MessageErrorToStr(msgcode::kBufferTooSmall));
  RawByteString bytes(static_cast<size_t>(size), '\0');
  AStream.Seek(0, TSeekOrigin::soBeginning);
  if (AStream.Read(bytes.data(), size) != size) throw Exception(u"Stream-Lesefehler");
  return bytes;
}

}  // namespace

// Must run before signatures are verified or signers looked up, because those steps find
// certificates through the storage manager. The certificates are gathered locally and handed over
// in one call; they are not removed again when the verification ends.
void TPki::AddMessageCertificates(const std::vector<RawByteString>& ACertificatesDER) {
  TMemoryCertStorage certificates;
  for (const RawByteString& der : ACertificatesDER) {
    try {
      certificates.Add(*TX509Certificate::FromDER(der));
    } catch (const EKVException&) {
      // a certificate that does not read is of no use to any lookup
    }
  }
  FCertificateStorageManager->AddCertificates(certificates);
}

// Each value: SEQUENCE { [0] { SEQUENCE OF CRL }, [1] { SEQUENCE OF OCSP response }, [2] other }.
TKVError TPki::FetchRevocationInfoFromPkcs7Message(const RawByteString& APkcs7Message,
                                                   TAdobeRevocationInformation& ARevocationInfo) {
  // ceOK only says that the message could be read as signed data. A message without revocation
  // attributes also returns ceOK and leaves ARevocationInfo unchanged.
  if (APkcs7Message.empty()) return TKVError::ceInvalidSignature;
  TPkcs7SignedMessage message;
  if (ParsePkcs7Message(APkcs7Message, message) != msgcode::kOk || !message.IsSignedData)
    return TKVError::ceInvalidSignature;
  const RawByteString type = DerOidContent(kEmbeddedRevocationInfoOid);
  for (const TPkcs7SignerRecord& signer : message.Signers)
    for (const TDerTag* value : AttributeValues(signer.SignedAttributes, type, false)) {
      if (value->GetTag() != der::kSequence || value->GetCount() == 0) continue;
      // A cursor over the optional parts, which must appear in tag order. With a value holding
      // only [1], the first call sees the wrong tag and leaves next at 0, so the second call takes
      // it. If [1] came before [0], the [0] part would be passed over.
      size_t next = 0;
      const auto each = [&](uint8_t ATag, const auto& AAdd) {
        if (next >= value->GetCount() || value->GetItem(next).GetTag() != ATag) return;
        // The cursor moves before the part's shape is checked, so a malformed [0] is skipped and
        // does not keep [1] from being read.
        const TDerTag& part = value->GetItem(next++);
        if (part.GetCount() != 1 || part.GetItem(0).GetTag() != der::kSequence) return;
        for (const TDerTag& item : part.GetItem(0).GetItems())
          if (item.GetTag() == der::kSequence) AAdd(item.Encode());
      };
      // Each item goes to two places: the storage manager, for later use by this service, and the
      // caller's own collection.
      each(der::Context(0), [&](const RawByteString& ACrl) {
        FCertificateStorageManager->Add_CRL(ACrl, u"");
        ARevocationInfo.AddCrlDER(ACrl);
      });
      each(der::Context(1), [&](const RawByteString& AResponse) {
        FCertificateStorageManager->Add_OcspResponse(AResponse);
        ARevocationInfo.AddOcspResponse(AResponse);
      });
    }
  return TKVError::ceOK;
}

TKVError TPki::VerifyPkcs7(const RawByteString& APkcs7Msg, const TPkcs7VerifyConfig& APkcs7VerifyConfig,
                           TSignatureValidationInfo& ASignatureValidationInfo) {
  if (APkcs7Msg.empty()) return TKVError::ceInvalidFormat;
  TPkcs7SignedMessage message;
  // A message that does not parse raises an exception, while an empty one, one that is not signed
  // data or one without exactly one signer returns ceInvalidFormat. Callers have to handle both
  // ways.
  if (const int32_t code = ParsePkcs7Message(APkcs7Msg, message); code != msgcode::kOk)
    RaiseLoadError(SB_MessageErrorToStr(code));
  if (!message.IsSignedData || message.Signers.size() != 1) return TKVError::ceInvalidFormat;
  // Both calls must come before the rest: the digest callback is given the algorithm filled in
  // here, and the verification looks for the signer's certificate in the storage manager.
  FillSignerFields(message.Signers.front(), ASignatureValidationInfo);
  AddMessageCertificates(message.Certificates);

  RawByteString digest;
  // The callback supplies the document's digest for the algorithm the signer names. Any error it
  // returns ends the check at once and is passed on unchanged.
  if (APkcs7VerifyConfig.FOnDigestNeeded)
    if (const TKVError code = APkcs7VerifyConfig.FOnDigestNeeded(ASignatureValidationInfo.FDigestAlgorithm, digest);
        code != TKVError::ceOK)
      return code;

  TKVError result;
  // A detached message is checked against the digest directly. In the other form the digest is the
  // signed content itself, so it is first extracted by the verification and then compared: a
  // correct signature over some other digest still becomes ceInvalidSignature.
  if (APkcs7VerifyConfig.FDetached) {
    result = SB_ErrorToCryptError(VerifyDetachedDigest(APkcs7Msg, digest, *FCertificateStorageManager));
  } else {
    RawByteString content;
    result = SB_ErrorToCryptError(
        VerifyEnveloping(APkcs7Msg, *FCertificateStorageManager, kEmbeddedContentBuffer, content));
    if (result == TKVError::ceOK && content != digest) result = TKVError::ceInvalidSignature;
    // Set before the time stamps are looked at, so that the time of a valid first stamp can
    // overwrite the signer's claim.
    if (result == TKVError::ceOK) ASignatureValidationInfo.FSigningTimeUTC = SigningTimeOf(message.Signers.front());
  }
  if (result == TKVError::ceOK) {
    if (const int32_t code = ParsePkcs7Message(APkcs7Msg, message); code != msgcode::kOk)
      RaiseLoadError(SB_MessageErrorToStr(code));
    // Only an exception turns into a load error here. A time stamp that fails its checks is noted
    // in its own record and does not change the result, which stays ceOK.
    try {
      for (const TPkcs7SignerRecord& signer : message.Signers) VerifyTimeStamps(signer, ASignatureValidationInfo);
    } catch (const std::exception& error) {
      RaiseLoadError(LocaliseExceptionMsg(&error));
    }
  }
  return result;
}

// The record for each token is added before the token is validated, and the returned code is not
// used, so an unreadable token still leaves an entry. Only the first entry can set the signing
// time: if it is invalid and the second is valid, the earlier time stays.
void TPki::VerifyTimeStamps(const TPkcs7SignerRecord& ASigner, TSignatureValidationInfo& ASignatureValidationInfo) {
  const RawByteString type = DerOidContent(kTimeStampTokenOid);
  for (const TDerTag* token : AttributeValues(ASigner.UnsignedAttributes, type, true))
    ValidateTimeStampInfo(token->Encode(), ASigner.SignatureValue, ASignatureValidationInfo.AddTimeStampInfo());
  if (ASignatureValidationInfo.GetTimeStampCount() > 0 &&
      ASignatureValidationInfo.GetTimeStampInfo(0).FTimeStampIntegrityResult ==
          TTimeStampIntegrityResult::tsirValidTimeStamp)
    ASignatureValidationInfo.FSigningTimeUTC = ASignatureValidationInfo.GetTimeStampInfo(0).FTimeStampUTC;
}

// ceOK means the token was parsed, not that it is valid; the verdict is in
// FTimeStampIntegrityResult. The token's certificates are added first so that the signer lookup
// that follows can find the authority's certificate.
TKVError TPki::ValidateTimeStampInfo(const RawByteString& ATimeStampToken, const RawByteString& ADocumentSignature,
                                     TTimeStampValidationInfo& ATimestampValidationInfo) {
  TTimeStampToken parsed;
  if (ParseTimeStampToken(ATimeStampToken, parsed) != msgcode::kOk) return TKVError::ceInvalidSignature;
  AddMessageCertificates(parsed.Certificates);
  FillTimeStampValidationInfo(*FCertificateStorageManager, ATimeStampToken, parsed, ADocumentSignature,
                              ATimestampValidationInfo);
  return TKVError::ceOK;
}

TKVError TPki::VerifyDocTimeStamp(const RawByteString& ADocTimeStampDER,
                                  const TDocTimeStampVerifyConfig& ADocTimeStampVerifyConfig,
                                  TSignatureValidationInfo& ASignatureValidationInfo) {
  // No exception leaves this method, not even one thrown by the digest callback; it becomes
  // ceInternalError. VerifyPkcs7, by contrast, lets its load errors through.
  try {
    TTimeStampToken parsed;
    if (const TKVError code = SB_ErrorToCryptError(ParseTimeStampToken(ADocTimeStampDER, parsed)); code != TKVError::ceOK)
      return code;
    RawByteString algorithm, hashed;
    if (!ReadImprint(parsed.ImprintDER, algorithm, hashed)) return TKVError::ceInvalidSignature;
    // Recorded before the comparison, so the algorithm is known to the caller even when the digest
    // does not match. The signing time is set only after a match.
    ASignatureValidationInfo.FDigestAlgorithm = algorithm;
    RawByteString digest;
    if (ADocTimeStampVerifyConfig.FOnDigestNeeded)
      if (const TKVError code = ADocTimeStampVerifyConfig.FOnDigestNeeded(algorithm, digest); code != TKVError::ceOK)
        return code;
    // Here the imprint covers the document itself, so it is compared with the digest from the
    // callback instead of with the hash of a signature value.
    if (hashed != digest) return TKVError::ceInvalidSignature;
    ASignatureValidationInfo.FSigningTimeUTC = parsed.GenerationTime;
    return TKVError::ceOK;
  } catch (...) {
    return TKVError::ceInternalError;
  }
}

// Adds one record per signer and runs whatever the verification returned, so a failed signature is
// still described. An unreadable message adds no record and reports nothing; the caller's code
// carries the error.
void TPki::FillPkcs7ValidationInfo(const RawByteString& AMessage, TDocumentSignaturesValidationInfo& AValidationInfo) {
  TPkcs7SignedMessage message;
  if (ParsePkcs7Message(AMessage, message) != msgcode::kOk || !message.IsSignedData) return;
  AddMessageCertificates(message.Certificates);
  for (const TPkcs7SignerRecord& signer : message.Signers) {
    TSignatureValidationInfo& record = AValidationInfo.AddSignature();
    record.FSigningTimeUTC = SigningTimeOf(signer);
    FillSignerFields(signer, record);
    // The walk stops at a self-signed certificate; the bound ends an issuer loop.
    auto certificate = FCertificateStorageManager->LookupCertificate(signer.Issuer, false);
    for (int depth = 0; certificate && depth < kMaxChainWalk; ++depth) {
      // Recorded before the self-signed test so that the root is part of the list. For a signer,
      // an intermediate and a root, three certificates are added and the loop ends at depth 2. It
      // also ends when no issuer is found.
      record.AddCertificate(certificate->GetDER());
      if (IsSelfSigned(*certificate)) break;
      certificate = FCertificateStorageManager->GetIssuerCertificate(*certificate, TCertUsage::cuCertSign);
    }
    // Attribute certificates belong to the message, not to one signer, so each signer's record
    // gets all of them: two signers and one such certificate give one chain in each record.
    for (const RawByteString& attribute_certificate : message.AttributeCertificates) {
      TRawByteStringList chain;
      FCertificateStorageManager->BuildAttributeCertificateChain(attribute_certificate, chain);
      record.AddAttributeCertificateChain(attribute_certificate, chain);
    }
    // Comes after the claimed signing time has been set, because a valid first stamp replaces it.
    VerifyTimeStamps(signer, record);
  }
}

TKVError TPki::VerifyFilePkcs7(const UnicodeString& AInputFilename, const UnicodeString& AOutputFilename,
                               TDocumentSignaturesValidationInfo& AValidationInfo) {
  // The input is opened first, so a missing input throws before the output is touched. The inner
  // block creates the output and closes it at once, before VerifySignatureFile is given its name.
  TFileStream input(AInputFilename, TFileMode::fmOpenRead);
  { TFileStream created(AOutputFilename, TFileMode::fmCreate); }
  AValidationInfo.FDocumentType = TValidationInfoDocumentType::vidtPkcs7;
  AValidationInfo.FSignedDocument = AInputFilename;
  const RawByteString message = ReadSignatureFile(input);
  // No separate content file is named, because the content sits inside the message; the detached
  // variant passes the data file in that position.
  const int32_t code = VerifySignatureFile(message, {}, AOutputFilename, *FCertificateStorageManager);
  FillPkcs7ValidationInfo(message, AValidationInfo);
  const TKVError result = SB_ErrorToCryptError(code);
  AValidationInfo.FIntegrityResult = IntegrityOf(result);
  AValidationInfo.FDocumentSize = input.GetSize();
  AValidationInfo.FDocumentHashAlgorithmOID = DerOidContent(kSha256Oid);
  // ReadSignatureFile left the stream at its end, while DigestStream reads from the current
  // position for the full size. Without this step it would run into a read error.
  input.Seek(0, TSeekOrigin::soBeginning);
  RawByteString hash;
  // The hash covers the whole PKCS#7 file, not the content extracted from it. An error code here
  // leaves the hash unset but does not affect the returned result.
  if (DigestStream(input, AValidationInfo.FDocumentHashAlgorithmOID, hash) == TKVError::ceOK)
    AValidationInfo.FDocumentHash = hash;
  return result;
}

TKVError TPki::VerifyFilePkcs7Detached(const UnicodeString& AInputFilename, const UnicodeString& APkcs7_Filename,
                                       TDocumentSignaturesValidationInfo& AValidationInfo) {
  // Both files are opened outside the try block, so a file that cannot be opened throws. Later
  // failures, including a short read, are returned as ceSignatureValidationFailed.
  TFileStream data(AInputFilename, TFileMode::fmOpenRead);
  TFileStream signature(APkcs7_Filename, TFileMode::fmOpenRead);
  AValidationInfo.FDocumentType = TValidationInfoDocumentType::vidtPkcs7Detached;
  try {
    AValidationInfo.FSignedDocument = APkcs7_Filename;
    AValidationInfo.FDocument = AInputFilename;
    // Size and hash describe the data file, while FSignedDocument names the signature file. The
    // data stream was just opened and stands at its start, so DigestStream needs no seek first.
    AValidationInfo.FDocumentSize = data.GetSize();
    AValidationInfo.FDocumentHashAlgorithmOID = DerOidContent(kSha256Oid);
    RawByteString hash;
    if (DigestStream(data, AValidationInfo.FDocumentHashAlgorithmOID, hash) == TKVError::ceOK)
      AValidationInfo.FDocumentHash = hash;
    const RawByteString message = ReadSignatureFile(signature);
    const int32_t code = VerifySignatureFile(message, AInputFilename, {}, *FCertificateStorageManager);
    FillPkcs7ValidationInfo(message, AValidationInfo);
    const TKVError result = SB_ErrorToCryptError(code);
    AValidationInfo.FIntegrityResult = IntegrityOf(result);
    return result;
  } catch (const std::exception&) {
    return TKVError::ceSignatureValidationFailed;
  }
}

// The check of a new file signature; the content of an enveloping one is not kept.
int32_t TPki::CheckNewFileSignature(const UnicodeString& ASignatureFile, const UnicodeString& AContentFile) {
  // Returns the raw message code; a caller that needs a TKVError has to pass it through
  // SB_ErrorToCryptError.
  TFileStream signature(ASignatureFile, TFileMode::fmOpenRead);
  return VerifySignatureFile(ReadSignatureFile(signature), AContentFile, {}, *FCertificateStorageManager);
}

}  // namespace vl
