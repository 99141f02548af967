#pragma once
// X.509 attribute certificates (RFC 5755) of versions 1 and 2: holder, issuer, validity, serial,
// attributes and extensions read from DER or Base64, and the substitute X.509 certificate that
// carries the attribute certificate's issuer and serial into OCSP requests and CRL checks.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/KV_Set.h"
#include "platform/KV_Strings.h"
#include "platform/RawByteStringList.h"

namespace vl {

class TDerTag;
class TX509Certificate;

enum class TAttrCertHolderType : uint8_t { achUnknown, achBaseCertID, achEntityName, achObjectDigestInfo };
enum class TObjectDigestInfoType : uint8_t { odiPublicKey, odiPublicKeyCert, odiOtherObjectType };

// The DER of each GeneralName, in order.
using TGeneralNames = std::vector<RawByteString>;

// The DER of the Name inside a directory name; empty for other kinds of name.
RawByteString DirectoryNameOf(const RawByteString& AGeneralName);

struct TX509AttributeCertificateHolder {
  TSet<TAttrCertHolderType> FHolderTypes;
  TGeneralNames FBaseCertIssuer;
  RawByteString FBaseCertSerial;          // INTEGER content
  RawByteString FBaseCertIssuerUniqueID;  // BIT STRING content as read
  TGeneralNames FEntityName;
  TObjectDigestInfoType FObjectDigestInfo_Type = TObjectDigestInfoType::odiPublicKey;
  RawByteString FObjectDigestInfo_OtherObjectTypeID;
  RawByteString FObjectDigestInfo_AlgorithmOID;
  RawByteString FObjectDigestInfo_DigestValue;

  void Clear() { *this = TX509AttributeCertificateHolder(); }
  bool LoadFromTag(const TDerTag& ATag, int32_t AAttributeCertVersion);
  // The first commonName of a baseCertificateID issuer that is exactly one directory name.
  UnicodeString GetIssuerCommonName() const;
};

struct TX509AttributeCertificateAttribute {
  RawByteString FOID;      // OID content
  TRawByteStringList FValues;  // the DER of each value of the SET, in order
  int32_t GetCount() const { return FValues.GetCount(); }
  RawByteString GetValue(int32_t i) const { return FValues.GetItem(i); }
};

struct TX509AttributeCertificateExtension {
  RawByteString FOID;  // OID content
  bool FCritical = false;
  RawByteString FValue;  // OCTET STRING content
};

class TX509AttributeCertificate {
 public:
  static constexpr size_t kMaxSize = 32768;

  void Clear();
  // DER, or Base64 of it in 8-bit or UTF-16 characters. Raises "Ungültige Attribut-Zertifikatdaten"
  // for malformed data; more than kMaxSize bytes leave the certificate empty without an error.
  void LoadFromBuffer(std::string_view ABuffer);
  // With a buffer of at least the certificate's size, copies the DER into it; ASize becomes the
  // certificate's size either way.
  bool SaveToBuffer(void* ABuffer, size_t& ASize) const;
  const RawByteString& GetDER() const { return FData; }
  // A version 3 certificate of the issuer name and serial, an empty subject and a dummy RSA key;
  // its signature is not meant to verify.
  std::shared_ptr<TX509Certificate> SaveToX509() const;
  // The signature over the signed part holds under the key.
  bool VerifySignature(const TX509Certificate& AIssuer) const;
  time_t GetValidFrom() const { return FNotBefore; }
  time_t GetValidTo() const { return FNotAfter; }

  time_t FNotBefore = 0, FNotAfter = 0;
  int32_t FVersion = 0;
  TX509AttributeCertificateHolder FHolder;
  TGeneralNames FAcIssuer;
  std::vector<TX509AttributeCertificateAttribute> FAttributes;
  RawByteString FIssuerUniqueID;  // BIT STRING content as read
  RawByteString FSerial;          // INTEGER content
  RawByteString FIssuerName;      // DER of the issuer's Name when the issuer is exactly one directory name
  RawByteString FSignatureAlgorithm;  // DER of the outer AlgorithmIdentifier
  RawByteString FSignatureValue;      // without the unused-bits octet
  RawByteString FSignedPart;          // DER of the AttributeCertificateInfo
  std::vector<TX509AttributeCertificateExtension> FExtensions;

 private:
  void ReadCertificateFromASN();
  bool ReadInfo(const TDerTag& AInfo);
  bool ReadExtensions(const TDerTag& AExtensions);

  RawByteString FData;
};

}  // namespace vl
