// The DER forms of the chain validation records and of the revocation information: round trips,
// strict DER as openssl asn1parse and asn1crypto read it, and the code tables.
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "pdf/security/pki/DerTree.h"
#include "pdf/security/pki/ValidationRecordsDer.h"
#include "platform/KV_Utils.h"

namespace vl {
namespace {

using namespace std::string_literals;
using R = TRevocationStatus;

// Builds the chain used by the round trip and malformed input tests. Neighbouring fields of the
// same type get different values, such as RevocationTimeUTC 1600000000 against ProducedAtUTC
// 1650000000, so a reader that swaps two elements fails the comparison. A field added to the
// record needs a non-default value here and a line in the ExpectSame functions, or its loss goes
// unnoticed.
TCertificateChainValidationInfo SampleChain() {
  TCertificateChainValidationInfo chain;
  chain.CertificateStatus = TCertficateStatus::csInvalidPolicy;
  chain.FValidationModel = TValidationModel::vmChain;
  chain.RevocationStatus = R::rsCertRevoked;
  // The umlauts make the notice more than ASCII, so the comparison after loading also covers the
  // text encoding.
  chain.UserNotice = u"Hinweis für Prüfer";
  TCertificateValidationInfo leaf;
  // The s suffix on the byte strings in these tests builds a std::string from the literal's full
  // length. Without it, a value such as 30 00 would end before its zero byte.
  leaf.FCertificateDER = "\x30\x03\x02\x01\x07"s;
  leaf.FQualifiedState = TQualifiedCertificateStatus::qcQualified;
  leaf.FRevocationInfo.FValidationTimeUTC = 1700000000;
  leaf.FRevocationInfo.FValidationTimeSource = TValidationTimeSource::vtsCertGeneration;
  // This reference and crl below point into leaf, so the assignments fill leaf in place. They have
  // to come before push_back, which stores a copy of leaf in the chain.
  TOcspRevocationInfo& ocsp = leaf.FRevocationInfo.FOcspRevocationInfo;
  ocsp.RevocationStatus = R::rsCertRevoked;
  ocsp.RevocationTimeUTC = 1600000000;
  ocsp.RevocationReason = TCrlReasonFlag::rfKeyCompromise;
  ocsp.OcspResult = TOcspResult::orSuccess;
  ocsp.Source = TOcspResponseSource::ocspRsSignatureEmbedded;
  ocsp.OcspUrl = u"http://127.0.0.1:8080/ocsp";
  ocsp.ProducedAtUTC = 1650000000;
  ocsp.RetentionPeriod = 7;
  TCrlRevocationInfo& crl = leaf.FRevocationInfo.FCRLRevocationInfo;
  crl.RevocationStatus = R::rsCertGood;
  crl.CrlResult = TCrlResult::crlSuccess;
  crl.CrlSourceType = TCrlSourceType::crlsourceInternet;
  crl.CRL_Source = u"http://127.0.0.1/inter.crl";
  crl.crl_issuer = "\x30\x0C\x31\x0A\x30\x08\x06\x03\x55\x04\x03\x0C\x01\x58"s;
  crl.ThisUpdateUTC = 1690000000;
  crl.NextUpdateUTC = 1790000000;
  // The paths of the CRL issuer and of the responder nest inside the revocation parts.
  crl.FValidationInfo->CertificateStatus = TCertficateStatus::csCertGood;
  crl.FValidationInfo->FValidationModel = TValidationModel::vmShell;
  crl.FValidationInfo->RevocationStatus = R::rsCertGood;
  crl.FValidationInfo->FCertificateValidationInfoList.emplace_back();
  crl.FValidationInfo->FCertificateValidationInfoList.back().FCertificateDER = "\x30\x03\x02\x01\x09"s;
  // The issuer's certificate carries revocation data of its own, which puts a revocation record
  // inside the chain of another one. Saving and loading have to recurse to keep this value.
  crl.FValidationInfo->FCertificateValidationInfoList.back().FRevocationInfo.FCRLRevocationInfo.RevocationStatus =
      R::rsCertRevoked;
  // Unlike the CRL issuer's chain, the responder's has a status but no certificates, so a nested
  // chain with an empty list is covered as well.
  ocsp.FValidationInfo->CertificateStatus = TCertficateStatus::csUntrustedRootCert;
  chain.FCertificateValidationInfoList.push_back(leaf);
  chain.FCertificateValidationInfoList.emplace_back();  // a root without revocation checks
  chain.FCertificateValidationInfoList.back().FCertificateDER = "\x30\x00"s;
  return chain;
}

// Declared ahead because the two comparisons call each other: a chain compares the revocation data
// of its certificates, and revocation data compares its two nested chains.
void ExpectSameRevocation(const TCertificateRevocationInfo& a, const TCertificateRevocationInfo& b);

// Compares field by field and descends through ExpectSameRevocation. The recursion ends at chains
// whose certificate list is empty, since the loop then makes no further call.
void ExpectSameChain(const TCertificateChainValidationInfo& a, const TCertificateChainValidationInfo& b) {
  EXPECT_EQ(a.CertificateStatus, b.CertificateStatus);
  EXPECT_EQ(a.FValidationModel, b.FValidationModel);
  EXPECT_EQ(a.RevocationStatus, b.RevocationStatus);
  EXPECT_EQ(a.UserNotice, b.UserNotice);
  // The fatal form returns from this function when the sizes differ, so the loop can't index past
  // the end of b. It leaves only this call; the calling test goes on.
  ASSERT_EQ(a.FCertificateValidationInfoList.size(), b.FCertificateValidationInfoList.size());
  for (size_t i = 0; i < a.FCertificateValidationInfoList.size(); ++i) {
    // Adds the index to failure messages. With nested chains the indexes of the outer levels are
    // printed too, which shows the path to the differing certificate.
    SCOPED_TRACE(i);
    const auto& ca = a.FCertificateValidationInfoList[i];
    const auto& cb = b.FCertificateValidationInfoList[i];
    EXPECT_EQ(ca.FCertificateDER, cb.FCertificateDER);
    EXPECT_EQ(ca.FQualifiedState, cb.FQualifiedState);
    ExpectSameRevocation(ca.FRevocationInfo, cb.FRevocationInfo);
  }
}

// Compares the two leading values, then the OCSP part, then the CRL part, and last the chains
// nested in them. Both FValidationInfo pointers are dereferenced without a check, so the records
// passed in must have them set.
void ExpectSameRevocation(const TCertificateRevocationInfo& a, const TCertificateRevocationInfo& b) {
  EXPECT_EQ(a.FValidationTimeUTC, b.FValidationTimeUTC);
  EXPECT_EQ(a.FValidationTimeSource, b.FValidationTimeSource);
  const auto& oa = a.FOcspRevocationInfo;
  const auto& ob = b.FOcspRevocationInfo;
  EXPECT_EQ(oa.RevocationStatus, ob.RevocationStatus);
  EXPECT_EQ(oa.RevocationTimeUTC, ob.RevocationTimeUTC);
  EXPECT_EQ(oa.RevocationReason, ob.RevocationReason);
  EXPECT_EQ(oa.OcspResult, ob.OcspResult);
  EXPECT_EQ(oa.Source, ob.Source);
  EXPECT_EQ(oa.OcspUrl, ob.OcspUrl);
  EXPECT_EQ(oa.ProducedAtUTC, ob.ProducedAtUTC);
  EXPECT_EQ(oa.RetentionPeriod, ob.RetentionPeriod);
  const auto& ca = a.FCRLRevocationInfo;
  const auto& cb = b.FCRLRevocationInfo;
  EXPECT_EQ(ca.RevocationStatus, cb.RevocationStatus);
  EXPECT_EQ(ca.CrlResult, cb.CrlResult);
  EXPECT_EQ(ca.CrlSourceType, cb.CrlSourceType);
  EXPECT_EQ(ca.CRL_Source, cb.CRL_Source);
  EXPECT_EQ(ca.crl_issuer, cb.crl_issuer);
  EXPECT_EQ(ca.ThisUpdateUTC, cb.ThisUpdateUTC);
  EXPECT_EQ(ca.NextUpdateUTC, cb.NextUpdateUTC);
  ExpectSameChain(*oa.FValidationInfo, *ob.FValidationInfo);
  ExpectSameChain(*ca.FValidationInfo, *cb.FValidationInfo);
}

// openssl asn1parse and asn1crypto's strict loader both accept the bytes.
void ExpectStrictDer(const RawByteString& der, const std::string& name) {
  // The name is part of the directory, so callers with different names don't write to the same
  // place.
  const auto file = test::ScratchDir("validation-records-der-" + name) / "record.der";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before openssl opens it. Binary mode keeps bytes equal to a line feed from being
  // translated.
  std::ofstream(file, std::ios::binary) << der;
  EXPECT_EQ(test::RunProgram({"openssl", "asn1parse", "-inform", "DER", "-in", file.string()}).ExitCode, 0);
  // With strict=True, asn1crypto raises an error on bytes after the first element. The script
  // prints strict only when loading succeeds and dump gives back the same bytes, so an exception
  // or a changed encoding both fail the comparison below.
  const auto python = test::RunProgram(
      {"/usr/bin/python3", "-c",
       "import sys, asn1crypto.core as c; d = open(sys.argv[1], 'rb').read(); print('strict' if c.load(d, strict=True).dump() == d else 'changed')",
       file.string()},
      true);
  EXPECT_EQ(python.Output, "strict\n") << python.Output;
}

// Saves the sample, checks the text and its DER form, then loads it and compares it with a copy of
// the sample.
TEST(ValidationRecordsDer, ChainRecordRoundTripsThroughStrictHexDer) {
  TCertificateChainValidationInfo chain = SampleChain();
  // The copy must be taken before saving, because SaveAsAsn1 empties the record it is called on
  // and would leave nothing to compare with.
  const TCertificateChainValidationInfo original = chain;
  const RawByteString hex = chain.SaveAsAsn1();
  EXPECT_TRUE(chain.FCertificateValidationInfoList.empty()) << "saving empties the record";
  EXPECT_EQ(chain.CertificateStatus, TCertficateStatus::csNoCertificateCheck);
  ExpectStrictDer(DecodeHexToBin(hex), "chain");
  // The text may hold digits and upper case letters A to F only; lower case hex or a separator
  // would be found here.
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), RawByteString::npos);

  TCertificateChainValidationInfo read;
  ASSERT_TRUE(read.LoadFromAsn1(hex));
  ASSERT_EQ(read.FCertificateValidationInfoList.size(), 2u);
  ExpectSameChain(read, original);
  // Loading clears what the record held before.
  ASSERT_TRUE(read.LoadFromAsn1(hex));
  // Still two certificates after the second load into the same object; a loader that appended
  // would give four.
  EXPECT_EQ(read.FCertificateValidationInfoList.size(), 2u);
}

// Checks the numbers written for enum values by looking into the tag tree, then loads the same
// tree. Writing and reading are not exact inverses: orUnknown is written as 6, and 6 is read as
// orServerError.
TEST(ValidationRecordsDer, CodesAreWrittenByTheTablesAndReadBackByThem) {
  TCertificateRevocationInfo record;
  record.FOcspRevocationInfo.RevocationStatus = R::rsRevocationUndetermined;
  record.FOcspRevocationInfo.OcspResult = TOcspResult::orUnknown;
  record.FCRLRevocationInfo.RevocationStatus = R::rsCertRevoked;
  record.FCRLRevocationInfo.RevocationReason = TCrlReasonFlag::rfAACompromise;
  record.FCRLRevocationInfo.CrlResult = TCrlResult::crlNone;
  TDerTag tag = TDerTag::Constructed(der::kSequence);
  record.SaveToTag(tag);
  // Two leading elements come first, then the OCSP part at index 2 and the CRL part at index 3.
  // The GetItem calls below depend on this order.
  ASSERT_EQ(tag.GetCount(), 4u);
  const TDerTag& ocsp = tag.GetItem(2);
  EXPECT_EQ(ocsp.GetTag(), der::Context(0));
  EXPECT_EQ(ocsp.GetItem(0).GetContent(), "\x00"s) << "undetermined is 0";
  // The element for the revocation details stays in place but empty, so the elements after it keep
  // their index whether or not the certificate is revoked.
  EXPECT_EQ(ocsp.GetItem(1).GetCount(), 0u) << "no revocation time unless revoked";
  EXPECT_EQ(ocsp.GetItem(3).GetContent(), "\x06"s) << "orUnknown";
  const TDerTag& crl = tag.GetItem(3);
  // The CRL status is revoked, so element 1 is filled here and has the reason as its second child.
  // The code is 11, or 0B in hex.
  EXPECT_EQ(crl.GetItem(1).GetItem(1).GetContent(), "\x0B"s) << "rfAACompromise";
  // The same byte 0B as for the reason above, but from the table of CRL results. A code has a
  // meaning only together with its position in the record.
  EXPECT_EQ(crl.GetItem(3).GetContent(), "\x0B"s) << "no CRL check";

  TCertificateRevocationInfo read;
  ASSERT_TRUE(read.LoadFromTag(tag));
  EXPECT_EQ(read.FOcspRevocationInfo.OcspResult, TOcspResult::orServerError);
  EXPECT_EQ(read.FCRLRevocationInfo.RevocationReason, TCrlReasonFlag::rfAACompromise);
  EXPECT_EQ(read.FCRLRevocationInfo.CrlResult, TCrlResult::crlNone);
}

// With neither revocation part filled in, saving writes just the two leading elements. Loading
// such a record leaves the parts of the target as they were, whereas loading a chain clears it
// first. Code that reuses a revocation record therefore still sees the earlier OCSP and CRL
// values.
TEST(ValidationRecordsDer, RevocationRecordWithOnlyItsLeadingElementsKeepsBothParts) {
  TCertificateRevocationInfo unchecked;
  unchecked.FValidationTimeUTC = 1234567890;
  TDerTag tag = TDerTag::Constructed(der::kSequence);
  unchecked.SaveToTag(tag);
  EXPECT_EQ(tag.GetCount(), 2u);
  TCertificateRevocationInfo read;
  // Values set before loading make the difference visible: a loader that reset the absent parts
  // would lose both this status and the URL below.
  read.FCRLRevocationInfo.RevocationStatus = R::rsCertGood;
  read.FOcspRevocationInfo.OcspUrl = u"kept";
  ASSERT_TRUE(read.LoadFromTag(tag));
  EXPECT_EQ(read.FValidationTimeUTC, 1234567890);
  EXPECT_EQ(read.FCRLRevocationInfo.RevocationStatus, R::rsCertGood);
  EXPECT_EQ(read.FOcspRevocationInfo.OcspUrl, u"kept");
}

// Damages a valid record in one way at a time and expects LoadFromAsn1 to answer false without
// throwing; an exception would fail the test.
TEST(ValidationRecordsDer, MalformedRecordsAnswerFalse) {
  TCertificateChainValidationInfo sample = SampleChain();
  const RawByteString der = DecodeHexToBin(sample.SaveAsAsn1());
  TDerTag good;
  // The parsed sample supplies the elements for the cases below, so the parts not changed on
  // purpose are known to be well formed.
  ASSERT_TRUE(TDerTag::Parse(der, good));
  // The complete chain record has five elements; this one leaves out the last.
  TDerTag four = TDerTag::Constructed(der::kSequence);
  for (size_t i = 0; i < 4; ++i) four.Add(good.GetItem(i));
  // Keeps the count at five and replaces only the first element, the status, with an OCTET STRING.
  // The element count can't be the cause of the refusal.
  TDerTag wrong_kind = TDerTag::Constructed(der::kSequence);
  wrong_kind.Add(TDerTag::Primitive(der::kOctetString, "\x01"));
  for (size_t i = 1; i < 5; ++i) wrong_kind.Add(good.GetItem(i));
  struct TCase {
    const char* what;
    RawByteString hex;
  };
  // The trailing bytes are a complete NULL element, 05 00, so they are valid DER themselves and
  // wrong only by their place. The SET case changes just the first byte from 30 to 31. The
  // truncated case drops three bytes, so the outer length promises more than is left.
  for (const TCase& c : {TCase{"an empty SEQUENCE", "3000"}, TCase{"trailing bytes", EncodeBinToHex(der + "\x05\x00"s)},
                         TCase{"a SET", EncodeBinToHex("\x31" + der.substr(1))},
                         TCase{"four elements", EncodeBinToHex(four.Encode())},
                         TCase{"an OCTET STRING status", EncodeBinToHex(wrong_kind.Encode())},
                         TCase{"truncated", EncodeBinToHex(der.substr(0, der.size() - 3))}}) {
    SCOPED_TRACE(c.what);
    // A new record for each case, so that nothing from an earlier attempt can affect the result.
    TCertificateChainValidationInfo read;
    EXPECT_FALSE(read.LoadFromAsn1(c.hex));
  }
}

// Checks the exact bytes of the revocation information value, its way back, and how the reader
// treats unusual input. CRLs go into [0], OCSP responses into [1] and other information into [2];
// a part without entries is left out, so an empty value is just 30 00.
TEST(ValidationRecordsDer, RevocationInformationValue) {
  TAdobeRevocationInformation empty;
  EXPECT_EQ(RevocationInformationToDER(empty), "\x30\x00"s);

  TAdobeRevocationInformation info;
  info.AddCrlDER("\x30\x03\x02\x01\x01"s);
  info.AddCrlDER("\x30\x00"s);
  info.AddOcspResponse("\x30\x02\x05\x00"s);
  info.FOtherInfo.push_back(u"1.2.3.4=wert");
  const RawByteString der = RevocationInformationToDER(info);
  // The lengths add up from the inside: [0] takes 2 + 9 = 11 bytes, [1] 2 + 6 = 8 and [2] 2 + 15 =
  // 17, together 36, which is the outer length 24 in hex. The OID starts with 2A because its first
  // two arcs are packed as 1 * 40 + 2 = 42.
  EXPECT_EQ(der, "\x30\x24\xA0\x09\x30\x07\x30\x03\x02\x01\x01\x30\x00\xA1\x06\x30\x04\x30\x02\x05\x00"
                 "\xA2\x0F\x30\x0D\x30\x0B\x06\x03\x2A\x03\x04\x04\x04" "wert"s);
  ExpectStrictDer(der, "revocation-info");
  TAdobeRevocationInformation read;
  ASSERT_TRUE(RevocationInformationFromDER(der, read));
  ASSERT_EQ(read.GetCrlCount(), 2);
  EXPECT_EQ(read.GetCrl(0), "\x30\x03\x02\x01\x01"s);
  ASSERT_EQ(read.GetOcspResponseCount(), 1);
  EXPECT_EQ(read.GetOcspResponseDER(0), "\x30\x02\x05\x00"s);
  ASSERT_EQ(read.GetOtherInfoCount(), 1);
  EXPECT_EQ(read.GetOtherInfoOID(0), u"1.2.3.4=wert");

  // A [0] with a second child still lets [1] be read.
  const RawByteString two_children = "\x30\x0C\xA0\x04\x30\x00\x30\x00\xA1\x04\x30\x02\x30\x00"s;
  // Both context elements take six bytes, which gives the outer length 0C. The [0] yields no CRL,
  // but the call succeeds and the response in [1] is kept.
  TAdobeRevocationInformation lenient;
  ASSERT_TRUE(RevocationInformationFromDER(two_children, lenient));
  EXPECT_EQ(lenient.GetCrlCount(), 0);
  EXPECT_EQ(lenient.GetOcspResponseCount(), 1);
  TAdobeRevocationInformation refused;
  // A SET as the outer element is refused as a whole, unlike the odd [0] above.
  EXPECT_FALSE(RevocationInformationFromDER("\x31\x00"s, refused));
}

// Builds a document with one signature that has a certificate, attribute certificate chains and a
// time stamp. Each call returns a new, equal record, which lets the tests rebuild the original
// after saving has emptied theirs.
TDocumentSignaturesValidationInfo SampleDocument() {
  TDocumentSignaturesValidationInfo document;
  document.FDocumentType = TValidationInfoDocumentType::vidtPdf;
  document.FSignedDocument = u"/tmp/vertrag.pdf";
  // Larger than 32 bits can hold, so a size cut to 32 bits on the way would show. The shift needs
  // the int64_t operand, as shifting a plain int by 40 is undefined.
  document.FDocumentSize = int64_t{1} << 40;
  // Algorithm and policy OIDs are kept as encoded content bytes, not as dotted text, hence
  // DerOidContent. This one is SHA-256, which fits the 32 byte hash below.
  document.FDocumentHashAlgorithmOID = DerOidContent("2.16.840.1.101.3.4.2.1");
  document.FDocumentHash = RawByteString(32, '\x5A');
  document.FIntegrityResult = TDocumentIntegrityResult::pvValidSignature;
  document.FValidationTimeUTC = 1700000000;
  document.FRevocationCheckTimeUTC = 1700000100;
  TSignatureValidationInfo& signature = document.AddSignature();
  signature.FDigestAlgorithm = document.FDocumentHashAlgorithmOID;
  signature.FDigestEncryptionAlgorithm = DerOidContent("1.2.840.113549.1.1.1");
  signature.FSigningTimeUTC = 1699999000;
  // The last value is in the set on purpose: it is not written, and the round trip test expects it
  // to be missing after loading.
  signature.FPdfValidationResults = {TSignatureValidateResult::vrDocMDPNotValid, TSignatureValidateResult::vrEmptySignature,
                                     TSignatureValidateResult::vrUnknownPdfSignatureIntegrity};
  signature.FPdfSignaturType = TPdfSignaturType::stDocTimeStamp;
  signature.FDocumentRevision = 2;
  signature.FRevisionCount = 3;
  signature.FSignername = u"Jörg";
  signature.FSignatureTitle = u"Titel";
  signature.AddCertificate("\x30\x03\x02\x01\x01"s);
  // Index 0 exists only because AddCertificate was called just before. This chain has no issuer
  // certificates, while the one added to the signature's own list has one, so both forms are
  // covered.
  signature.FCertificates[0].FAttributeCertificateChains.AddAttributeCertificateChain("\x30\x03\x02\x01\x02"s, {});
  TRawByteStringList issuers;
  issuers.Add("\x30\x03\x02\x01\x03"s);
  signature.FAllAttributeCertificateChainList.AddAttributeCertificateChain("\x30\x03\x02\x01\x02"s, issuers);
  TTimeStampValidationInfo& time_stamp = signature.AddTimeStampInfo();
  time_stamp.FTimeStampIntegrityResult = TTimeStampIntegrityResult::tsirValidTimeStamp;
  time_stamp.FTimeStampUTC = 1699999500;
  time_stamp.FSerialNumber = "\x2C"s;
  time_stamp.FPolicyOID = DerOidContent("1.2.3.4.1");
  time_stamp.FTSAName = u"Vellicor Test TSA; Vellicor Test";
  time_stamp.AddCertificate("\x30\x03\x02\x01\x04"s);
  signature.FIssuer = "\x30\x00"s;
  signature.FSerialNumber = "\x10"s;
  return document;
}

// Saves the sample document, checks what saving leaves behind, then loads the text and compares it
// with a newly built sample.
TEST(ValidationRecordsDer, DocumentRecordRoundTripsThroughStrictHexDer) {
  TDocumentSignaturesValidationInfo document = SampleDocument();
  const RawByteString hex = document.SaveAsAsn1();
  EXPECT_EQ(document.GetSignatureCount(), 0);
  TDocumentSignaturesValidationInfo cleared;  // size, hash and model outlive clearing
  cleared.FDocumentSize = document.FDocumentSize;
  cleared.FDocumentHashAlgorithmOID = document.FDocumentHashAlgorithmOID;
  cleared.FDocumentHash = document.FDocumentHash;
  // The first save has already emptied the document, so this second one writes a nearly blank
  // record. It has to match a new record given the same size, hash algorithm and hash.
  EXPECT_EQ(document.SaveAsAsn1(), cleared.SaveAsAsn1()) << "saving again gives the emptied record";
  const RawByteString der = DecodeHexToBin(hex);
  ExpectStrictDer(der, "document");
  TDerTag tag;
  ASSERT_TRUE(TDerTag::Parse(der, tag));
  // 2^40 is a one followed by 40 zero bits, so the INTEGER has one byte 01 and five zero bytes.
  // The top bit of 01 is clear, so no extra leading zero is needed to keep the number positive.
  EXPECT_EQ(tag.GetItem(1).GetItem(3).GetContent(), "\x01\x00\x00\x00\x00\x00"s) << "2^40";

  TDocumentSignaturesValidationInfo read;
  ASSERT_TRUE(read.LoadFromAsn1(hex));
  // Built again because document was emptied by the save above.
  const TDocumentSignaturesValidationInfo original = SampleDocument();
  EXPECT_EQ(read.FDocumentType, original.FDocumentType);
  EXPECT_EQ(read.FSignedDocument, original.FSignedDocument);
  EXPECT_EQ(read.FDocumentSize, original.FDocumentSize);
  EXPECT_EQ(read.FDocumentHashAlgorithmOID, original.FDocumentHashAlgorithmOID);
  EXPECT_EQ(read.FDocumentHash, original.FDocumentHash);
  EXPECT_EQ(read.FIntegrityResult, original.FIntegrityResult);
  EXPECT_EQ(read.FRevocationCheckTimeUTC, original.FRevocationCheckTimeUTC);
  ASSERT_EQ(read.GetSignatureCount(), 1);
  const TSignatureValidationInfo& a = read.GetSignatureInfo(0);
  const TSignatureValidationInfo& b = original.FSignatureInfoList[0];
  EXPECT_EQ(a.FSigningTimeUTC, b.FSigningTimeUTC);
  EXPECT_EQ(a.FDigestEncryptionAlgorithm, b.FDigestEncryptionAlgorithm);
  TSignatureValidateResults written = b.FPdfValidationResults;
  // Taken out of the expected set, not the loaded one, so the check also fails if the loader were
  // to return this value.
  written.Exclude(TSignatureValidateResult::vrUnknownPdfSignatureIntegrity);
  EXPECT_TRUE(a.FPdfValidationResults == written) << "the unknown integrity does not travel";
  EXPECT_EQ(a.FPdfSignaturType, b.FPdfSignaturType);
  EXPECT_EQ(a.FDocumentRevision, 2);
  EXPECT_EQ(a.FRevisionCount, 3);
  EXPECT_EQ(a.FSignername, b.FSignername);
  EXPECT_EQ(a.FSignatureTitle, b.FSignatureTitle);
  ASSERT_EQ(a.GetCertificateCount(), 1);
  EXPECT_EQ(a.GetSigningCertificate(), b.GetSigningCertificate());
  ASSERT_EQ(a.FCertificates[0].FAttributeCertificateChains.GetCount(), 1);
  ASSERT_EQ(a.FAllAttributeCertificateChainList.GetCount(), 1);
  EXPECT_EQ(a.FAllAttributeCertificateChainList.FAttributeCertificates[0].FIssuerCertificates.GetItem(0),
            "\x30\x03\x02\x01\x03"s);
  ASSERT_EQ(a.GetTimeStampCount(), 1);
  const TTimeStampValidationInfo& ta = a.FTimeStampInfoList[0];
  EXPECT_EQ(ta.FTimeStampUTC, 1699999500);
  EXPECT_EQ(ta.FSerialNumber, "\x2C"s);
  EXPECT_EQ(ta.FTSAName, u"Vellicor Test TSA; Vellicor Test");
  EXPECT_EQ(ta.GetCertificateCount(), 1);
  EXPECT_EQ(a.FIssuer, b.FIssuer);
  EXPECT_EQ(a.FSerialNumber, b.FSerialNumber);
}

// Checks two conditions on loading: the version in the first element, and the PDF properties that
// depend on the document type passed in.
TEST(ValidationRecordsDer, DocumentRecordVersionAndPdfProperties) {
  TDocumentSignaturesValidationInfo document = SampleDocument();
  TDerTag tag;
  ASSERT_TRUE(TDerTag::Parse(DecodeHexToBin(document.SaveAsAsn1()), tag));
  // Encodes the saved record again with another first element and the rest unchanged, so a refusal
  // can only come from the version.
  const auto with_first = [&tag](TDerTag first) {
    TDerTag changed = TDerTag::Constructed(der::kSequence);
    changed.Add(std::move(first));
    for (size_t i = 1; i < tag.GetCount(); ++i) changed.Add(tag.GetItem(i));
    return EncodeBinToHex(changed.Encode());
  };
  TDocumentSignaturesValidationInfo read;
  // An INTEGER with the wrong version throws instead of answering false, so callers have to handle
  // both outcomes. The try block is used because the message is checked too; ADD_FAILURE is
  // reached only if nothing was thrown.
  try {
    read.LoadFromAsn1(with_first(DerInteger(2)));
    ADD_FAILURE() << "version 2 read";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"signature validation data interface mismatch");
  }
  // An OCTET STRING in the version's place counts as a malformed record and gives false, not the
  // exception.
  EXPECT_FALSE(read.LoadFromAsn1(with_first(TDerTag::Primitive(der::kOctetString, "\x01"))));

  // A signature written for a PKCS#7 file has no PDF properties, which a PDF document needs.
  const TDocumentSignaturesValidationInfo sample = SampleDocument();
  const TSignatureValidationInfo& signature = sample.FSignatureInfoList[0];
  TDerTag pkcs7 = TDerTag::Constructed(der::kSequence);
  signature.SaveToTag(pkcs7, TValidationInfoDocumentType::vidtPkcs7);
  TSignatureValidationInfo again;
  // The same tag loads under the type it was written for, which shows that the refusal below comes
  // from the document type alone.
  EXPECT_TRUE(again.LoadFromTag(pkcs7, TValidationInfoDocumentType::vidtPkcs7));
  TSignatureValidationInfo as_pdf;
  EXPECT_FALSE(as_pdf.LoadFromTag(pkcs7, TValidationInfoDocumentType::vidtPdf));
}

// Two signatures with one time stamp each are combined into one result for the document. Times
// exactly a day apart, 86400 seconds, still count as valid together; one second more gives
// tsirDifferentMultipleTimestamps.
TEST(ValidationRecordsDer, TimeStampTotalsAcrossSignatures) {
  using T = TTimeStampIntegrityResult;
  struct TCase {
    time_t second;
    T integrity;
  };
  for (const TCase& c : {TCase{1000 + 86400, T::tsirValidTimeStamp}, TCase{1000 + 86401, T::tsirDifferentMultipleTimestamps}}) {
    TDocumentSignaturesValidationInfo document;
    // Without signatures the total is tsirNoTimestamp, not an error.
    EXPECT_EQ(document.GetTotalTimestampIntegrityResult(), T::tsirNoTimestamp);
    for (const time_t at : {time_t{1000}, c.second}) {
      TTimeStampValidationInfo& time_stamp = document.AddSignature().AddTimeStampInfo();
      time_stamp.FTimeStampIntegrityResult = T::tsirValidTimeStamp;
      time_stamp.FTimeStampUTC = at;
      // Both time stamps get a good chain with one certificate, so the distance in time is all
      // that differs between the two cases.
      time_stamp.FCertificateChainValidationInfo.CertificateStatus = TCertficateStatus::csCertGood;
      time_stamp.FCertificateChainValidationInfo.RevocationStatus = R::rsCertGood;
      time_stamp.FCertificateChainValidationInfo.FCertificateValidationInfoList.emplace_back();
    }
    EXPECT_EQ(document.GetTotalTimestampIntegrityResult(), c.integrity);
    EXPECT_EQ(document.GetTimestampValidationResult(), c.integrity == T::tsirValidTimeStamp
                                                           ? TTimestampValidationResult::tsvrValidTimestamp
                                                           : TTimestampValidationResult::tsvrInvalidTimestamp);
    // GetTimestamp gives null when the time stamps don't agree, so callers must test the pointer
    // before using it.
    EXPECT_EQ(document.GetTimestamp() != nullptr, c.integrity == T::tsirValidTimeStamp);
  }
}

}  // namespace
}  // namespace vl
