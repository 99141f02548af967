#include "pdf/security/pki/AttributeCertificate.h"

#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>

#include "pdf/security/pki/DerTree.h"
#include "pdf/security/pki/KV_CertificateUtils.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr uint8_t kEnumerated = 0x0A;
constexpr char kSubstituteDigestOid[] = "1.3.14.3.2.26";
constexpr char kSubstituteKeyOid[] = "1.2.840.113549.1.1.1";
constexpr char kSubstituteSignatureOid[] = "1.2.840.113549.1.1.5";
constexpr uint8_t kCommonName[] = {0x55, 0x04, 0x03};

[[noreturn]] void Invalid() { throw Exception(TranslateText(u"Ungültige Attribut-Zertifikatdaten")); }

// A constructed element read as GeneralNames: each element one name, kept as its DER.
bool ReadGeneralNames(const TDerTag& ATag, TGeneralNames& ANames) {
  if (!ATag.IsConstructed()) return false;
  ANames.clear();
  for (const TDerTag& name : ATag.GetItems()) ANames.push_back(name.Encode());
  return true;
}

// The content octets of a BIT STRING without the unused-bits octet.
RawByteString BitStringBits(const TDerTag& ATag) {
  return ATag.GetContent().empty() ? RawByteString() : ATag.GetContent().substr(1);
}

// Base64 in 8-bit or UTF-16 (either byte order) characters, decoded; the bytes unchanged otherwise.
RawByteString DecodedIfBase64(std::string_view ABuffer) {
  auto base64 = [](std::string_view AText) {
    return !AText.empty() && std::all_of(AText.begin(), AText.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=' || c == '\r' || c == '\n';
    });
  };
  if (base64(ABuffer)) return Base64DecodeCertificate(ABuffer, TX509AttributeCertificate::kMaxSize);
  if (ABuffer.size() % 2 == 0 && ABuffer.size() >= 2) {
    const size_t zero = ABuffer[0] == '\0' ? 0 : 1;
    RawByteString narrow;
    for (size_t i = 0; i < ABuffer.size(); i += 2) {
      if (ABuffer[i + zero] != '\0') return RawByteString(ABuffer);
      narrow += ABuffer[i + 1 - zero];
    }
    if (base64(narrow)) return Base64DecodeCertificate(narrow, TX509AttributeCertificate::kMaxSize);
  }
  return RawByteString(ABuffer);
}

bool ReadIssuerSerial(const TDerTag& ATag, TX509AttributeCertificateHolder& AHolder) {
  if (ATag.GetCount() < 2 || ATag.GetCount() > 3 || !ReadGeneralNames(ATag.GetItem(0), AHolder.FBaseCertIssuer) ||
      !DerItemIs(ATag, 1, der::kInteger))
    return false;
  AHolder.FBaseCertSerial = ATag.GetItem(1).GetContent();
  if (ATag.GetCount() == 3) {
    if (!DerItemIs(ATag, 2, der::kBitString)) return false;
    AHolder.FBaseCertIssuerUniqueID = ATag.GetItem(2).GetContent();
  }
  AHolder.FHolderTypes.Include(TAttrCertHolderType::achBaseCertID);
  return true;
}

bool ReadEntityName(const TDerTag& ATag, TX509AttributeCertificateHolder& AHolder) {
  if (!ReadGeneralNames(ATag, AHolder.FEntityName)) return false;
  AHolder.FHolderTypes.Include(TAttrCertHolderType::achEntityName);
  return true;
}

bool ReadObjectDigestInfo(const TDerTag& ATag, TX509AttributeCertificateHolder& AHolder) {
  if (ATag.GetCount() < 3 || !DerItemIs(ATag, 0, kEnumerated) || ATag.GetItem(0).GetContent().size() != 1) return false;
  const uint8_t type = static_cast<uint8_t>(ATag.GetItem(0).GetContent()[0]);
  if (type > 2) return false;
  AHolder.FObjectDigestInfo_Type = static_cast<TObjectDigestInfoType>(type);
  size_t next = 1;
  if (DerItemIs(ATag, next, der::kOid)) AHolder.FObjectDigestInfo_OtherObjectTypeID = ATag.GetItem(next++).GetContent();
  if (!DerItemIs(ATag, next, der::kSequence)) return false;
  const TDerTag& algorithm = ATag.GetItem(next++);
  if (algorithm.GetCount() < 1 || algorithm.GetCount() > 2 || !DerItemIs(algorithm, 0, der::kOid)) return false;
  AHolder.FObjectDigestInfo_AlgorithmOID = algorithm.GetItem(0).GetContent();
  if (next + 1 != ATag.GetCount() || !DerItemIs(ATag, next, der::kBitString)) return false;
  AHolder.FObjectDigestInfo_DigestValue = BitStringBits(ATag.GetItem(next));
  AHolder.FHolderTypes.Include(TAttrCertHolderType::achObjectDigestInfo);
  return true;
}

bool ReadAttributes(const TDerTag& ATag, std::vector<TX509AttributeCertificateAttribute>& AAttributes) {
  for (const TDerTag& item : ATag.GetItems()) {
    if (item.GetTag() != der::kSequence || item.GetCount() != 2 || !DerItemIs(item, 0, der::kOid) || !DerItemIs(item, 1, der::kSet))
      return false;
    TX509AttributeCertificateAttribute& attribute = AAttributes.emplace_back();
    attribute.FOID = item.GetItem(0).GetContent();
    for (const TDerTag& value : item.GetItem(1).GetItems()) attribute.FValues.Add(value.Encode());
  }
  return true;
}

bool ReadTime(const TDerTag& ATag, time_t& AUtc) {
  if (ATag.GetTag() != der::kUtcTime && ATag.GetTag() != der::kGeneralizedTime) Invalid();
  return DerTimeValue(ATag, AUtc);
}

TDerTag AlgorithmWithNull(const char* AOid) {
  TDerTag algorithm = TDerTag::Constructed(der::kSequence);
  algorithm.Add(DerOid(AOid));
  algorithm.Add(TDerTag::Primitive(der::kNull, {}));
  return algorithm;
}

}  // namespace

RawByteString DirectoryNameOf(const RawByteString& AGeneralName) {
  TDerTag name;
  if (!TDerTag::Parse(AGeneralName, name) || name.GetTag() != der::Context(4) || name.GetCount() != 1 ||
      !DerItemIs(name, 0, der::kSequence))
    return {};
  return name.GetItem(0).Encode();
}

bool TX509AttributeCertificateHolder::LoadFromTag(const TDerTag& ATag, int32_t AAttributeCertVersion) {
  if (AAttributeCertVersion == 1) {
    if (ATag.GetCount() != 1 || !DerItemIs(ATag, 0, der::kSequence)) return false;
    if (ATag.GetTag() == der::Context(0)) return ReadIssuerSerial(ATag.GetItem(0), *this);
    return ATag.GetTag() == der::Context(1) && ReadEntityName(ATag.GetItem(0), *this);
  }
  if (AAttributeCertVersion != 2 || ATag.GetTag() != der::kSequence) return false;
  size_t next = 0;
  if (DerItemIs(ATag, next, der::Context(0)) && !ReadIssuerSerial(ATag.GetItem(next++), *this)) return false;
  if (DerItemIs(ATag, next, der::Context(1)) && !ReadEntityName(ATag.GetItem(next++), *this)) return false;
  if (DerItemIs(ATag, next, der::Context(2)) && !ReadObjectDigestInfo(ATag.GetItem(next++), *this)) return false;
  return next == ATag.GetCount();
}

UnicodeString TX509AttributeCertificateHolder::GetIssuerCommonName() const {
  if (!FHolderTypes.Contains(TAttrCertHolderType::achBaseCertID) || FBaseCertIssuer.size() != 1) return {};
  TDerTag name;
  if (!TDerTag::Parse(DirectoryNameOf(FBaseCertIssuer[0]), name)) return {};
  const RawByteString common_name(reinterpret_cast<const char*>(kCommonName), sizeof kCommonName);
  for (const TDerTag& rdn : name.GetItems())
    for (const TDerTag& entry : rdn.GetItems())
      if (entry.GetCount() == 2 && DerItemIs(entry, 0, der::kOid) && entry.GetItem(0).GetContent() == common_name) {
        UnicodeString text;
        for (const char byte : entry.GetItem(1).GetContent()) text += static_cast<char16_t>(static_cast<uint8_t>(byte));
        return text;
      }
  return {};
}

void TX509AttributeCertificate::Clear() {
  FData.clear();
  FVersion = 0;
  FHolder.Clear();
  FAcIssuer.clear();
  FAttributes.clear();
  FIssuerUniqueID.clear();
  FSignatureValue.clear();
  FExtensions.clear();
  FIssuerName.clear();
  FSignatureAlgorithm.clear();
  FSignedPart.clear();
}

void TX509AttributeCertificate::LoadFromBuffer(std::string_view ABuffer) {
  RawByteString data = DecodedIfBase64(ABuffer);
  Clear();
  if (data.size() > kMaxSize) return;
  FData = std::move(data);
  ReadCertificateFromASN();
}

void TX509AttributeCertificate::ReadCertificateFromASN() {
  TDerTag certificate;
  if (!TDerTag::Parse(FData, certificate) || certificate.GetTag() != der::kSequence || certificate.GetCount() != 3 ||
      !DerItemIs(certificate, 0, der::kSequence) || !DerItemIs(certificate, 1, der::kSequence) || !DerItemIs(certificate, 2, der::kBitString))
    Invalid();
  if (!ReadInfo(certificate.GetItem(0))) Invalid();
  FSignatureAlgorithm = certificate.GetItem(1).Encode();
  FSignatureValue = BitStringBits(certificate.GetItem(2));
}

bool TX509AttributeCertificate::ReadInfo(const TDerTag& AInfo) {
  FSignedPart = AInfo.Encode();
  size_t next = 0;
  FVersion = 1;
  if (DerItemIs(AInfo, 0, der::kInteger) && !AInfo.GetItem(0).GetContent().empty())
    FVersion = static_cast<uint8_t>(AInfo.GetItem(next++).GetContent()[0]) + 1;
  if (next >= AInfo.GetCount()) return false;
  const uint8_t holder = AInfo.GetItem(next).GetTag();
  if (FVersion == 1 ? holder != der::Context(0) && holder != der::Context(1) : holder != der::kSequence) return false;
  if (!FHolder.LoadFromTag(AInfo.GetItem(next++), FVersion)) return false;
  if (FVersion == 1) {
    if (!DerItemIs(AInfo, next, der::kSequence) || !ReadGeneralNames(AInfo.GetItem(next++), FAcIssuer)) return false;
  } else {
    if (!DerItemIs(AInfo, next, der::Context(0))) return false;
    const TDerTag& form = AInfo.GetItem(next++);
    if (form.GetCount() > 3) return false;
    size_t inner = 0;
    if (DerItemIs(form, 0, der::kSequence) && !ReadGeneralNames(form.GetItem(inner++), FAcIssuer)) return false;
    if (inner != form.GetCount()) return false;  // baseCertificateID and objectDigestInfo are not supported
  }
  if (FAcIssuer.size() == 1) FIssuerName = DirectoryNameOf(FAcIssuer[0]);
  if (!DerItemIs(AInfo, next++, der::kSequence)) return false;  // the signature algorithm, as the outer one says
  if (!DerItemIs(AInfo, next, der::kInteger)) return false;
  FSerial = AInfo.GetItem(next++).GetContent();
  if (!DerItemIs(AInfo, next, der::kSequence) || AInfo.GetItem(next).GetCount() != 2) return false;
  const TDerTag& validity = AInfo.GetItem(next++);
  if (!ReadTime(validity.GetItem(0), FNotBefore) || !ReadTime(validity.GetItem(1), FNotAfter)) return false;
  if (!DerItemIs(AInfo, next, der::kSequence) || !ReadAttributes(AInfo.GetItem(next++), FAttributes)) return false;
  if (DerItemIs(AInfo, next, der::kBitString)) FIssuerUniqueID = AInfo.GetItem(next++).GetContent();
  if (next == AInfo.GetCount()) return true;
  if (!DerItemIs(AInfo, next, der::kSequence) || !ReadExtensions(AInfo.GetItem(next++))) return false;
  return next == AInfo.GetCount();
}

bool TX509AttributeCertificate::ReadExtensions(const TDerTag& AExtensions) {
  for (const TDerTag& item : AExtensions.GetItems()) {
    if (item.GetTag() != der::kSequence || item.GetCount() < 2 || item.GetCount() > 3 || !DerItemIs(item, 0, der::kOid))
      return false;
    TX509AttributeCertificateExtension extension;
    extension.FOID = item.GetItem(0).GetContent();
    size_t next = 1;
    if (DerItemIs(item, next, der::kBoolean))
      extension.FCritical = item.GetItem(next++).GetContent() == RawByteString(1, '\xFF');
    if (next + 1 != item.GetCount() || !DerItemIs(item, next, der::kOctetString)) return false;
    extension.FValue = item.GetItem(next).GetContent();
    FExtensions.push_back(std::move(extension));
  }
  return true;
}

bool TX509AttributeCertificate::SaveToBuffer(void* ABuffer, size_t& ASize) const {
  const bool fits = ABuffer && ASize >= FData.size();
  if (fits) std::memcpy(ABuffer, FData.data(), FData.size());
  ASize = FData.size();
  return fits;
}

std::shared_ptr<TX509Certificate> TX509AttributeCertificate::SaveToX509() const {
  TDerTag tbs = TDerTag::Constructed(der::kSequence);
  tbs.Add(TDerTag::Constructed(der::Context(0))).Add(DerInteger(2));
  tbs.Add(TDerTag::Primitive(der::kInteger, FSerial.empty() ? RawByteString(1, '\0') : FSerial));
  tbs.Add(AlgorithmWithNull(kSubstituteDigestOid));
  tbs.Add(FIssuerName.empty() ? TDerTag::Constructed(der::kSequence) : TDerTag::Raw(FIssuerName));
  TDerTag& validity = tbs.Add(TDerTag::Constructed(der::kSequence));
  validity.Add(DerGeneralizedTime(FNotBefore));
  validity.Add(DerGeneralizedTime(FNotAfter));
  tbs.Add(TDerTag::Constructed(der::kSequence));
  TDerTag& key = tbs.Add(TDerTag::Constructed(der::kSequence));
  key.Add(AlgorithmWithNull(kSubstituteKeyOid));
  key.Add(TDerTag::Primitive(der::kBitString, RawByteString(1, '\0') + RawByteString("\x30\x06\x02\x01\x00\x02\x01\x00", 8)));
  if (!FIssuerUniqueID.empty()) tbs.Add(TDerTag::Primitive(0x81, FIssuerUniqueID));
  if (!FExtensions.empty()) {
    TDerTag& list = tbs.Add(TDerTag::Constructed(der::Context(3))).Add(TDerTag::Constructed(der::kSequence));
    for (const TX509AttributeCertificateExtension& extension : FExtensions) {
      TDerTag& item = list.Add(TDerTag::Constructed(der::kSequence));
      item.Add(TDerTag::Primitive(der::kOid, extension.FOID));
      if (extension.FCritical) item.Add(TDerTag::Primitive(der::kBoolean, RawByteString(1, '\xFF')));
      item.Add(TDerTag::Primitive(der::kOctetString, extension.FValue));
    }
  }
  TDerTag certificate = TDerTag::Constructed(der::kSequence);
  certificate.Add(std::move(tbs));
  certificate.Add(AlgorithmWithNull(kSubstituteSignatureOid));
  certificate.Add(TDerTag::Primitive(der::kBitString, RawByteString(1, '\0') + FSignatureValue));
  return TX509Certificate::FromDER(certificate.Encode());
}

bool TX509AttributeCertificate::VerifySignature(const TX509Certificate& AIssuer) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(FSignatureAlgorithm.data());
  std::unique_ptr<X509_ALGOR, decltype(&X509_ALGOR_free)> algorithm(
      d2i_X509_ALGOR(nullptr, &bytes, static_cast<long>(FSignatureAlgorithm.size())), &X509_ALGOR_free);
  const ASN1_OBJECT* oid = nullptr;
  if (algorithm) X509_ALGOR_get0(&oid, nullptr, nullptr, algorithm.get());
  int digest = NID_undef, key = NID_undef;
  if (!oid || !OBJ_find_sigid_algs(OBJ_obj2nid(oid), &digest, &key)) return false;
  EVP_PKEY* public_key = X509_get0_pubkey(AIssuer.Handle());
  const EVP_MD* md = digest == NID_undef ? nullptr : EVP_get_digestbynid(digest);
  if (!public_key || (digest != NID_undef && !md)) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  return context && EVP_DigestVerifyInit(context.get(), nullptr, md, nullptr, public_key) == 1 &&
         EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(FSignatureValue.data()),
                          FSignatureValue.size(), reinterpret_cast<const unsigned char*>(FSignedPart.data()),
                          FSignedPart.size()) == 1;
}

}  // namespace vl
