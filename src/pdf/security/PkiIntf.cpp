/*
 * Gives the certificate service its default behaviour: operations that fail with ceInternalError
 * and empty their byte-string result, so that no bytes from an earlier call remain in it.
 * GlobalPki hands out the one shared service, which starts as this base and is replaced by
 * assigning to the returned reference. SignPkcs7Detached does real work even here: it builds a
 * configuration and passes it to the virtual SignPkcs7, so a derived service receives it. The
 * remaining functions read revocation data and turn error codes into text.
 */
#include "pdf/security/PkiIntf.h"

#include <map>

#include "platform/KV_Classes.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

// The first "=" splits the line, so a value may contain further ones: "1.2.3=a=b" is cut at
// position 5 and gives "a=b". A line without "=" gives an empty string, and so does "1.2.3=",
// since substr may start at the very end of a string.
UnicodeString TAdobeRevocationInformation::GetOtherInfoValue(int32_t index) const {
  const UnicodeString& line = GetOtherInfoOID(index);
  const size_t equals = line.find(u'=');
  return equals == UnicodeString::npos ? UnicodeString() : line.substr(equals + 1);
}

// One entry of any of the three kinds is enough. Because Clear leaves FOtherInfo alone, this can
// still be true after a Clear.
bool TAdobeRevocationInformation::GetHasRevocationInfo() const {
  return FCrlList.GetCount() > 0 || FOcspResponses.GetCount() > 0 || !FOtherInfo.empty();
}

int64_t TAdobeRevocationInformation::EstimateRevocationInfoSize() const {
  if (!GetHasRevocationInfo()) return 0;
  // The sum is kept in 64 bits so that large lists do not overflow it. A CRL of 1000 bytes and an
  // OCSP answer of 500, without other lines, give 2048 + 1000 + 500 = 3548.
  int64_t size = 2048;
  for (int32_t i = 0; i < FCrlList.GetCount(); ++i) size += static_cast<int64_t>(FCrlList.GetItem(i).size());
  for (int32_t i = 0; i < FOcspResponses.GetCount(); ++i) size += static_cast<int64_t>(FOcspResponses.GetItem(i).size());
  for (int32_t i = 0; i < GetOtherInfoCount(); ++i)
    size += static_cast<int64_t>(GetOtherInfoOID(i).size() + GetOtherInfoValue(i).size());
  return size;
}

// Defined here and not in the header, because make_shared needs the complete TPdfProgressObject
// and the header only forward-declares its interface.
TCustomPki::TCustomPki() : FProgress(std::make_shared<TPdfProgressObject>()) {}

TKVError TCustomPki::ComputeHashOverByteRanges(TStream&, const TByteRanges&, const RawByteString&,
                                               RawByteString& ADigest) {
  ADigest.clear();
  return TKVError::ceInternalError;
}

TKVError TCustomPki::AddCertificateFromFileToStorage(const UnicodeString&, const UnicodeString&,
                                                     RawByteString& ACertificateDER) {
  ACertificateDER.clear();
  return TKVError::ceInternalError;
}

TKVError TCustomPki::DecryptPkcs7(const RawByteString&, RawByteString& ADecryptedData) {
  ADecryptedData.clear();
  return TKVError::ceInternalError;
}

TKVError TCustomPki::DigestStream(TStream&, const RawByteString&, RawByteString& ADigest) {
  ADigest.clear();
  return TKVError::ceInternalError;
}

TKVError TCustomPki::SignData(const RawByteString&, const RawByteString&, const RawByteString&, int32_t,
                              RawByteString& ASignedData) {
  ASignedData.clear();
  return TKVError::ceInternalError;
}

// FDetached and the signing options keep their defaults, so the configuration asks for a detached
// signature with signing time and chain, without a time stamp. AHashAlgorithm must be a dotted
// OID, the form FHashAlgorithm holds.
TKVError TCustomPki::SignPkcs7Detached(const RawByteString& ASigningCertificateDER, const RawByteString& AHashAlgorithm,
                                       const RawByteString& ADigest, RawByteString& APkcs7Msg) {
  TPkcs7SignConfig config;
  config.FSigningCertificateDER = ASigningCertificateDER;
  config.FHashAlgorithm = AHashAlgorithm;
  config.FDigest = ADigest;
  return SignPkcs7(config, APkcs7Msg);
}

TKVError TCustomPki::SignPkcs7(const TPkcs7SignConfig&, RawByteString& APkcs7Msg) {
  APkcs7Msg.clear();
  return TKVError::ceInternalError;
}

// Takes the file's bytes as they are, without checking that they are DER. If reading throws, the
// field keeps its former value.
void TAttributeCertificate::LoadFromFile(const UnicodeString& AFileName) {
  FAttributeCertificateDER = ReadFileBytes(AFileName);
}

std::shared_ptr<IPkiInterface>& GlobalPki() {
  // Built on the first call; the language makes that initialisation thread-safe, but not a later
  // assignment through the reference, so put the real service in place before other threads call
  // this.
  static std::shared_ptr<IPkiInterface> service = std::make_shared<TCustomPki>();
  return service;
}

UnicodeString MessageErrorToStr(int32_t Code) {
  // The table holds source texts; translation happens at each lookup, not when the table is built.
  static const std::map<int32_t, const char16_t*> kTexts = {
      {8193, TextToTranslate(u"Keine zu verschlüsselnde Daten gefunden.")},
      {8194, TextToTranslate(u"Kein Zertifikat gefunden")},
      {8195, u"ERROR_KEY_DECRYPTION_FAILED"},
      {8196, TextToTranslate(u"Puffer zu klein")},
      {8197, u"ERROR_CONTENT_DECRYPTION_FAILED"},
      {8198, TextToTranslate(u"Ungültiges Format")},
      {8199, TextToTranslate(u"Keine Empfänger")},
      {8200, TextToTranslate(u"Nicht unterstützter Algorithmus")},
      {8201, TextToTranslate(u"Verschlüsselung fehlgeschlagen")},
      {8202, TextToTranslate(u"Ungültige Schlüssellänge")},
      {8203, TextToTranslate(u"Keine signierten Daten")},
      {8204, TextToTranslate(u"Ungültige Signatur")},
      {8205, TextToTranslate(u"Ungültige Signatur")},
      {8206, TextToTranslate(u"Signiervorgang fehlgeschlagen")},
      {8207, TextToTranslate(u"Interner Fehler")},
      {8208, u"ERROR_INVALID_MAC"},
      {8209, TextToTranslate(u"Nicht unterstützter Signaturtyp")},
      {8210, u"ERROR_INVALID_COUNTERSIGNATURE"},
      {8211, TextToTranslate(u"Signatur nicht gefunden")},
      {8212, TextToTranslate(u"Signaturalgorithmus nicht unterstützt")},
      {83969, TextToTranslate(u"Fehler bei Zeitstempel-Anfrage: Abbruch")},
      {83970, TextToTranslate(u"Fehler bei Zeitstempel-Anfrage: Keine Antwort")},
      {83971, TextToTranslate(u"Fehler bei Zeitstempel-Anfrage: Fehlerhafte Daten")},
      {83972, TextToTranslate(u"Fehler bei Zeitstempel-Anfrage: Keine Zertifikate")},
      {83973, TextToTranslate(u"Fehler bei Zeitstempel-Anfrage: Fehlerhafte Daten")},
      {83974, TextToTranslate(u"Fehler bei Zeitstempel-Anfrage: Falscher Imprint-Wert")},
      {83975, TextToTranslate(u"Fehler bei Zeitstempel-Anfrage: Falscher Nonce-Wert")},
      {83976, TextToTranslate(u"Fehler bei Zeitstempel-Anfrage: Unerwartete Zertifikate")},
  };
  const auto found = kTexts.find(Code);
  if (found != kTexts.end()) return TranslateText(found->second);
  // A code outside the table keeps its number in the text, so 5 is reported as unknown error 5.
  return TranslateFormat(u"Unbekannter Fehler: %d", {Code});
}

}  // namespace vl
