#pragma once
// The PKCS#7 signer: SignedData written with the system's own tag tree, the signed attributes
// exactly in the order given, libcrypto only for the RSA step over the precomputed digest. An
// enveloping signature of a stream is written in indefinite-length form while its content is read.
#include <functional>
#include <memory>
#include <vector>

#include <openssl/types.h>

#include "pdf/security/pki/DerTree.h"
#include "pdf/security/pki/KV_CertificateUtils.h"

namespace vl {

class TStream;

// The digest a dotted OID names; null for one libcrypto lacks.
const EVP_MD* DigestOfOid(const RawByteString& ADotted);

// A signature of a precomputed digest with the certificate's key; empty when the key refuses.
// Raises EPkcs11Error while the token that holds the key waits for its login.
RawByteString SignDigest(const TX509Certificate& ASigner, const RawByteString& ADigest, const EVP_MD* AMd);

// The certificate is the holder named by the attribute certificate's baseCertificateID: one
// directory name equal to the certificate's issuer, and its serial number.
bool IsHolderCert(const TX509Certificate& ACertificate, const RawByteString& AAttributeCertificateDER);

struct TSignedAttribute {
  RawByteString Oid;       // dotted
  RawByteString ValueDER;  // the one value of the attribute's SET
};

// The exchange of a time-stamp request for the server's reply; false when none came.
using TTimeStampSource = std::function<bool(const RawByteString& ARequest, RawByteString& AReply)>;

enum class TSignerResult : uint8_t { srOK, srSigningFailed, srTimeStampFailed, srUnsupportedAlgorithm };

namespace msgcode {
constexpr int32_t kSigningFailed = 0x200E;
}  // namespace msgcode

class TPkcs7Signer {
 public:
  TPkcs7Signer(std::shared_ptr<TX509Certificate> ASigner, const RawByteString& AHashOid);

  // Certificates of the message in the order added; attribute certificates after them.
  void AddCertificate(const RawByteString& ACertificateDER) { FCertificates.push_back(ACertificateDER); }
  // Carried as [1] (version 1) or [2] (version 2).
  void AddAttributeCertificate(const RawByteString& ADER);
  // Signed attributes in the order added. The signer puts the message digest after the first one
  // when it computes the digest itself.
  void AddAttribute(TSignedAttribute AAttribute) { FAttributes.push_back(std::move(AAttribute)); }
  void SetTimeStampSource(TTimeStampSource ASource, bool AIgnoreFailure) {
    FTimeStampSource = std::move(ASource);
    FIgnoreTimeStampFailure = AIgnoreFailure;
  }
  const EVP_MD* GetDigest() const { return FMd; }

  // Detached: AData is the digest of the signed content, carried by a message-digest attribute the
  // caller added. Enveloping: AData is the content.
  TSignerResult Sign(const RawByteString& AData, bool ADetached, RawByteString& AMessage);
  // A detached signature of a stream's content from its start, definite-length.
  TSignerResult SignStreamDetached(TStream& AInput, TStream& AOutput);
  // An enveloping signature of a stream's content from its start, indefinite-length.
  TSignerResult SignStreamEnveloping(TStream& AInput, TStream& AOutput);

 private:
  RawByteString SignedDataHead() const;
  RawByteString CertificateSet() const;
  TSignerResult SignerInfos(const RawByteString& AContentDigest, bool AInsertDigest, RawByteString& ASignerInfos);
  bool TimeStampToken(const RawByteString& ASignature, RawByteString& AToken);

  std::shared_ptr<TX509Certificate> FSigner;
  RawByteString FHashOid;
  const EVP_MD* FMd;
  std::vector<RawByteString> FCertificates;
  std::vector<RawByteString> FAttributeCertificates;
  std::vector<TSignedAttribute> FAttributes;
  TTimeStampSource FTimeStampSource;
  bool FIgnoreTimeStampFailure = false;
};

// The content type data, signing time and message digest attributes.
TSignedAttribute ContentTypeDataAttribute();
TSignedAttribute SigningTimeAttribute(time_t AUtc);
TSignedAttribute MessageDigestAttribute(const RawByteString& ADigest);

}  // namespace vl
