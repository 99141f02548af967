/*
 * Builds PKCS#7 SignedData messages around one signer, in memory or from a stream to a stream. A
 * caller configures the signer with certificates, attributes and perhaps a time-stamp source, then
 * calls one of the three signing methods. Those differ in how they get the content digest and
 * frame the content, but share the same steps: SignerInfos signs the attributes and may fetch a
 * time stamp, while SignedDataHead and CertificateSet write the parts around the content. The free
 * functions supply digest lookup, raw signing, ready-made attributes and the test that ties a
 * certificate to an attribute certificate.
 */
#include "pdf/security/pki/Pkcs7Signing.h"

#include "pdf/security/pki/AttributeCertificate.h"

#include <algorithm>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include "pdf/security/pki/TimeStampRequest.h"
#include "platform/KV_Classes.h"

namespace vl {

namespace {

constexpr const char* kSignedDataOid = "1.2.840.113549.1.7.2";
constexpr const char* kDataOid = "1.2.840.113549.1.7.1";
constexpr const char* kContentTypeOid = "1.2.840.113549.1.9.3";
constexpr const char* kMessageDigestOid = "1.2.840.113549.1.9.4";
constexpr const char* kSigningTimeOid = "1.2.840.113549.1.9.5";
constexpr const char* kRsaEncryptionOid = "1.2.840.113549.1.1.1";
constexpr const char* kTimeStampTokenOid = "1.2.840.113549.1.9.16.2.14";
// Also the largest OCTET STRING segment that an enveloping stream signature writes, since each
// block read becomes one segment.
constexpr int64_t kStreamBlock = 64 * 1024;
// The end of an indefinite-length element.
const RawByteString kEndOfContents(2, '\0');

// The parameters are an explicit NULL, for the digest and the RSA identifiers alike.
TDerTag AlgorithmIdentifier(const RawByteString& ADotted) {
  TDerTag algorithm = TDerTag::Constructed(der::kSequence);
  algorithm.Add(DerOid(ADotted));
  algorithm.Add(TDerTag::Primitive(der::kNull, {}));
  return algorithm;
}

// ValueDER goes in raw, so it must already be one complete DER element with its own tag and
// length.
TDerTag Attribute(const TSignedAttribute& AAttribute) {
  TDerTag attribute = TDerTag::Constructed(der::kSequence);
  attribute.Add(DerOid(AAttribute.Oid));
  attribute.Add(TDerTag::Constructed(der::kSet)).Add(TDerTag::Raw(AAttribute.ValueDER));
  return attribute;
}

// Empty means that libcrypto failed; a computed digest has at least one byte, even for empty data.
RawByteString Digest(const EVP_MD* AMd, std::string_view AData) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(AData.data(), AData.size(), out, &length, AMd, nullptr) != 1) return {};
  return RawByteString(reinterpret_cast<const char*>(out), length);
}

// The running digest of a stream, passing each block on.
RawByteString DigestStream(const EVP_MD* AMd, TStream& AInput, const std::function<void(std::string_view)>& ABlock) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), AMd, nullptr) != 1) return {};
  // Rewinding makes the digest cover the whole stream wherever the caller left its position.
  AInput.SetPosition(0);
  RawByteString block(kStreamBlock, '\0');
  for (int64_t got; (got = AInput.Read(block.data(), kStreamBlock)) > 0;) {
    const std::string_view data(block.data(), static_cast<size_t>(got));
    if (EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1) return {};
    // The block is hashed before it is passed on, and the view is valid only during the call
    // because the buffer is reused for the next read.
    if (ABlock) ABlock(data);
  }
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), out, &length) != 1) return {};
  return RawByteString(reinterpret_cast<const char*>(out), length);
}

// The holder's IssuerSerial: a SEQUENCE of GeneralNames and the serial INTEGER.
}  // namespace

const EVP_MD* DigestOfOid(const RawByteString& ADotted) {
  // The flag 1 accepts only the dotted form, so a name such as "SHA256" finds nothing here.
  ASN1_OBJECT* object = ADotted.empty() ? nullptr : OBJ_txt2obj(ADotted.c_str(), 1);
  const EVP_MD* md = object ? EVP_get_digestbyobj(object) : nullptr;
  // The digest found does not belong to the object, so the object can go first; freeing null is
  // allowed.
  ASN1_OBJECT_free(object);
  return md;
}

// ADigest is signed as it stands and not hashed again, so its length must fit AMd. The first
// EVP_PKEY_sign call only asks for the largest signature size; the second writes the signature and
// reports its true length, to which the buffer is cut.
RawByteString SignDigest(const TX509Certificate& ASigner, const RawByteString& ADigest, const EVP_MD* AMd) {
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(ASigner.SigningKey(), nullptr),
                                                                  &EVP_PKEY_CTX_free);
  size_t length = 0;
  const auto* digest = reinterpret_cast<const unsigned char*>(ADigest.data());
  if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_signature_md(ctx.get(), AMd) != 1 ||
      EVP_PKEY_sign(ctx.get(), nullptr, &length, digest, ADigest.size()) != 1)
    return {};
  RawByteString signature(length, '\0');
  if (EVP_PKEY_sign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, digest, ADigest.size()) != 1)
    return {};
  signature.resize(length);
  return signature;
}

// A base certificate ID names a certificate by its issuer and serial number, so the name is
// compared with the certificate's issuer, not its subject. An attribute certificate that does not
// load, or a holder given in another way, yields false.
bool IsHolderCert(const TX509Certificate& ACertificate, const RawByteString& AAttributeCertificateDER) {
  TX509AttributeCertificate attribute_certificate;
  try {
    attribute_certificate.LoadFromBuffer(AAttributeCertificateDER);
  } catch (const Exception&) {
    return false;
  }
  const TX509AttributeCertificateHolder& holder = attribute_certificate.FHolder;
  if (!holder.FHolderTypes.Contains(TAttrCertHolderType::achBaseCertID) || holder.FBaseCertIssuer.size() != 1 ||
      holder.FBaseCertSerial != ACertificate.GetSerialNumber())
    return false;
  const RawByteString name_der = DirectoryNameOf(holder.FBaseCertIssuer[0]);
  // d2i_X509_NAME moves the pointer it is given, hence a separate variable.
  const auto* bytes = reinterpret_cast<const unsigned char*>(name_der.data());
  std::unique_ptr<X509_NAME, decltype(&X509_NAME_free)> name(
      name_der.empty() ? nullptr : d2i_X509_NAME(nullptr, &bytes, static_cast<long>(name_der.size())), &X509_NAME_free);
  return name && X509_NAME_cmp(name.get(), X509_get_issuer_name(ACertificate.Handle())) == 0;
}

TSignedAttribute ContentTypeDataAttribute() { return {kContentTypeOid, DerOid(kDataOid).Encode()}; }

TSignedAttribute SigningTimeAttribute(time_t AUtc) { return {kSigningTimeOid, CreateSigningTimeAttributeDER(AUtc)}; }

TSignedAttribute MessageDigestAttribute(const RawByteString& ADigest) {
  return {kMessageDigestOid, TDerTag::Primitive(der::kOctetString, ADigest).Encode()};
}

// An unknown hash OID does not fail here: FMd stays null and each signing method then returns
// srUnsupportedAlgorithm.
TPkcs7Signer::TPkcs7Signer(std::shared_ptr<TX509Certificate> ASigner, const RawByteString& AHashOid)
    : FSigner(std::move(ASigner)), FHashOid(AHashOid), FMd(DigestOfOid(AHashOid)) {}

// Input that does not parse is dropped without a report. The rest gets its outer SEQUENCE tag
// replaced by the context tag, while length and content stay as they are (implicit tagging).
void TPkcs7Signer::AddAttributeCertificate(const RawByteString& ADER) {
  TDerTag certificate;
  if (!TDerTag::Parse(ADER, certificate) || certificate.GetCount() == 0 || ADER.size() < 2) return;
  const TDerTag& info = certificate.GetItem(0);
  // A version 2 info block starts with its version INTEGER; version 1 is the default, which DER
  // leaves out, so there another element comes first.
  const bool v2 = info.GetCount() > 0 && info.GetItem(0).GetTag() == der::kInteger;
  FAttributeCertificates.push_back(static_cast<char>(der::Context(v2 ? 2 : 1)) + ADER.substr(1));
}

// AMessage is cleared first and filled last, so it is empty after any failure. In detached mode no
// message-digest attribute is inserted here.
TSignerResult TPkcs7Signer::Sign(const RawByteString& AData, bool ADetached, RawByteString& AMessage) {
  AMessage.clear();
  if (!FMd) return TSignerResult::srUnsupportedAlgorithm;
  RawByteString signer_infos;
  const TSignerResult result =
      SignerInfos(ADetached ? AData : Digest(FMd, AData), !ADetached, signer_infos);
  if (result != TSignerResult::srOK) return result;
  TDerTag content = TDerTag::Constructed(der::kSequence);
  content.Add(DerOid(kDataOid));
  if (!ADetached) content.Add(TDerTag::Constructed(der::Context(0))).Add(TDerTag::Primitive(der::kOctetString, AData));
  // SignedData has a fixed order: version and digest algorithms, content, certificates, signer
  // infos. The parts are joined as encoded bytes, then wrapped from the inside out because each
  // header needs the size of what it encloses.
  const RawByteString body = SignedDataHead() + content.Encode() + CertificateSet() + signer_infos;
  const RawByteString signed_data = DerHeader(der::kSequence, body.size()) + body;
  const RawByteString outer = DerOid(kSignedDataOid).Encode() + DerHeader(der::Context(0), signed_data.size()) + signed_data;
  AMessage = DerHeader(der::kSequence, outer.size()) + outer;
  return TSignerResult::srOK;
}

// Unlike Sign in detached mode, this inserts the message-digest attribute, so the caller must not
// add one. AOutput is written only after signing has succeeded.
TSignerResult TPkcs7Signer::SignStreamDetached(TStream& AInput, TStream& AOutput) {
  if (!FMd) return TSignerResult::srUnsupportedAlgorithm;
  const RawByteString digest = DigestStream(FMd, AInput, nullptr);
  if (digest.empty()) return TSignerResult::srSigningFailed;
  // The digest goes in as the message-digest attribute the signer computes itself.
  RawByteString signer_infos;
  const TSignerResult result = SignerInfos(digest, true, signer_infos);
  if (result != TSignerResult::srOK) return result;
  TDerTag content = TDerTag::Constructed(der::kSequence);
  content.Add(DerOid(kDataOid));
  const RawByteString body = SignedDataHead() + content.Encode() + CertificateSet() + signer_infos;
  const RawByteString signed_data = DerHeader(der::kSequence, body.size()) + body;
  const RawByteString outer = DerOid(kSignedDataOid).Encode() + DerHeader(der::Context(0), signed_data.size()) + signed_data;
  AOutput.WriteString(DerHeader(der::kSequence, outer.size()) + outer);
  return TSignerResult::srOK;
}

// The opening headers go out before the content is read, so after a failure in reading or signing
// AOutput already holds the start of a message.
TSignerResult TPkcs7Signer::SignStreamEnveloping(TStream& AInput, TStream& AOutput) {
  if (!FMd) return TSignerResult::srUnsupportedAlgorithm;
  // The length byte of the indefinite form. Six elements are opened with it, and the last write
  // closes them with six end markers, three on each side of the certificates and signer infos.
  const RawByteString indefinite = "\x80";
  AOutput.WriteString("\x30" + indefinite + DerOid(kSignedDataOid).Encode() + "\xA0" + indefinite + "\x30" +
                      indefinite + SignedDataHead() + "\x30" + indefinite + DerOid(kDataOid).Encode() + "\xA0" +
                      indefinite + "\x24" + indefinite);
  // The content becomes a constructed OCTET STRING of primitive segments. With full reads, 100000
  // bytes give segments of 65536 and 34464. Only the content bytes are hashed, not the segment
  // headers, so the digest does not depend on the split.
  const RawByteString digest = DigestStream(FMd, AInput, [&AOutput](std::string_view ABlock) {
    AOutput.WriteString(DerHeader(der::kOctetString, ABlock.size()));
    AOutput.WriteString(ABlock);
  });
  if (digest.empty()) return TSignerResult::srSigningFailed;
  RawByteString signer_infos;
  const TSignerResult result = SignerInfos(digest, true, signer_infos);
  if (result != TSignerResult::srOK) return result;
  // The OCTET STRING, [0] and the encapsulated content close; certificates and signer infos follow.
  AOutput.WriteString(kEndOfContents + kEndOfContents + kEndOfContents + CertificateSet() + signer_infos +
                      kEndOfContents + kEndOfContents + kEndOfContents);
  return TSignerResult::srOK;
}

RawByteString TPkcs7Signer::SignedDataHead() const {
  // Version 3 with v1 attribute certificates, 4 with v2 ones, else 1.
  uint64_t version = 1;
  // AddAttributeCertificate stores at least two bytes, so the first exists. The cast matters where
  // char is signed: a tag byte above 0x7F would be negative and never match.
  for (const RawByteString& certificate : FAttributeCertificates)
    version = std::max<uint64_t>(version, static_cast<uint8_t>(certificate[0]) == der::Context(2) ? 4 : 3);
  TDerTag algorithms = TDerTag::Constructed(der::kSet);
  algorithms.Add(AlgorithmIdentifier(FHashOid));
  return DerInteger(version).Encode() + algorithms.Encode();
}

RawByteString TPkcs7Signer::CertificateSet() const {
  // The field is optional and is left out entirely rather than written as an empty set.
  if (FCertificates.empty() && FAttributeCertificates.empty()) return {};
  RawByteString set;
  for (const RawByteString& certificate : FCertificates) set += certificate;
  for (const RawByteString& certificate : FAttributeCertificates) set += certificate;
  return DerHeader(der::Context(0), set.size()) + set;
}

// Signs the attributes, not the content, which is bound in through its message-digest attribute.
// ASignerInfos is set only on success.
TSignerResult TPkcs7Signer::SignerInfos(const RawByteString& AContentDigest, bool AInsertDigest,
                                        RawByteString& ASignerInfos) {
  std::vector<RawByteString> encoded;
  for (size_t i = 0; i < FAttributes.size(); ++i) {
    encoded.push_back(Attribute(FAttributes[i]).Encode());
    // The insertion hangs on the first attribute, so the caller adds at least one, such as the
    // content type, before signing.
    if (i == 0 && AInsertDigest) encoded.push_back(Attribute(MessageDigestAttribute(AContentDigest)).Encode());
  }
  // DER orders a SET OF by its encodings; verifiers that encode the attributes again rely on it.
  std::sort(encoded.begin(), encoded.end());
  TDerTag attributes = TDerTag::Constructed(der::kSet);
  for (const RawByteString& attribute : encoded) attributes.Add(TDerTag::Raw(attribute));
  const RawByteString attributes_der = attributes.Encode();
  // The signature covers the attributes under their SET tag, although the message carries them
  // under [0]; a verifier restores the SET tag before hashing.
  const RawByteString signature = SignDigest(*FSigner, Digest(FMd, attributes_der), FMd);
  if (signature.empty()) return TSignerResult::srSigningFailed;

  TDerTag issuer_and_serial = TDerTag::Constructed(der::kSequence);
  issuer_and_serial.Add(TDerTag::Raw(FSigner->GetIssuerDER()));
  issuer_and_serial.Add(TDerTag::Primitive(der::kInteger, FSigner->GetSerialNumber()));
  TDerTag info = TDerTag::Constructed(der::kSequence);
  info.Add(DerInteger(1));
  info.Add(std::move(issuer_and_serial));
  // The same identifier as in SignedDataHead; VerifyDetachedDigest rejects a signer whose digest
  // algorithm the message does not list.
  info.Add(AlgorithmIdentifier(FHashOid));
  info.Add(TDerTag::Raw(static_cast<char>(der::Context(0)) + attributes_der.substr(1)));
  info.Add(AlgorithmIdentifier(kRsaEncryptionOid));
  info.Add(TDerTag::Primitive(der::kOctetString, signature));
  // The time stamp covers the signature value, so it can only be requested now, and it goes into
  // the unsigned attributes, which the signature does not cover.
  if (FTimeStampSource) {
    RawByteString token;
    if (TimeStampToken(signature, token)) {
      info.Add(TDerTag::Constructed(der::Context(1))).Add(Attribute({kTimeStampTokenOid, token}));
    } else if (!FIgnoreTimeStampFailure) {
      return TSignerResult::srTimeStampFailed;
    }
  }
  TDerTag infos = TDerTag::Constructed(der::kSet);
  infos.Add(std::move(info));
  ASignerInfos = infos.Encode();
  return TSignerResult::srOK;
}

bool TPkcs7Signer::TimeStampToken(const RawByteString& ASignature, RawByteString& AToken) {
  RawByteString nonce(8, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), static_cast<int>(nonce.size())) != 1) return false;
  // Clearing the top bit keeps the INTEGER positive, and a zero first byte would be a superfluous
  // leading byte. So 9C becomes 1C, while 80 and 00 both become 01.
  nonce[0] = static_cast<char>(nonce[0] & 0x7F);
  if (nonce[0] == 0) nonce[0] = 1;  // a positive INTEGER in its shortest form
  const RawByteString request = TimeStampRequestDER(FHashOid, Digest(FMd, ASignature), nonce);
  RawByteString reply;
  return FTimeStampSource(request, reply) && TimeStampTokenOfReply(request, reply, AToken);
}

}  // namespace vl
