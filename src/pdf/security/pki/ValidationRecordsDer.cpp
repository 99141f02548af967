/*
 * Turns the validation records of certificates, chains, time stamps, signatures and whole
 * documents into DER trees and reads them back. Each SaveToTag fills a constructed element made by
 * its caller, and the matching LoadFromTag expects the same elements at the same positions, with
 * optional parts under rising context tags. The SaveAsAsn1 and LoadFromAsn1 methods wrap this in a
 * hex string, and saving empties the object. Enum values travel as codes from the tables below or
 * as plain ordinals, so the order of those enums is part of the format. Loading appends to lists,
 * so the target should start out empty.
 */
#include "pdf/security/pki/ValidationRecordsDer.h"

#include <array>
#include <functional>

#include "pdf/security/pki/DerTree.h"
#include "platform/KV_Utils.h"

namespace vl {

namespace {

// The integer code of each value, by ordinal.
constexpr std::array<uint8_t, 16> kCertificateStatusCodes = {1, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 18, 19};
// Position is the enum's ordinal, content is the written code: the value with ordinal 2 is written
// as 0. Reordering the enum without the table would change the meaning of stored records.
constexpr std::array<uint8_t, 4> kRevocationStatusCodes = {1, 2, 0, 3};
constexpr std::array<uint8_t, 11> kReasonCodes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Code 6 stands at ordinals 1 and 7, so a value with ordinal 1 is written as 6 and comes back as
// ordinal 7.
constexpr std::array<uint8_t, 21> kOcspResultCodes = {17, 6, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                      10, 11, 12, 13, 14, 15, 16, 18, 19, 20};
constexpr std::array<uint8_t, 3> kOcspSourceCodes = {1, 2, 3};
constexpr std::array<uint8_t, 11> kCrlResultCodes = {11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr std::array<uint8_t, 4> kCrlSourceCodes = {4, 1, 2, 3};
constexpr std::array<uint8_t, 3> kQualifiedCodes = {1, 2, 3};
constexpr std::array<uint8_t, 6> kTimeStampIntegrityCodes = {1, 2, 4, 0, 5, 6};
constexpr std::array<uint8_t, 7> kDocumentIntegrityCodes = {5, 1, 2, 3, 4, 6, 7};
// The last two are crossed: ordinal 4 is written as 6 and ordinal 5 as 5.
constexpr std::array<uint8_t, 6> kSignatureTypeCodes = {1, 2, 3, 4, 6, 5};
// The bit of each PDF validation result; the last one is not written.
constexpr std::array<uint8_t, 9> kPdfResultBits = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x80, 0x40, 0x00};
// First element of a document record; a record with another number is refused with an exception,
// not with false.
constexpr uint64_t kFormatVersion = 1;

// A value beyond the table makes at() throw std::out_of_range, so a new enum value needs a table
// entry before it can be saved.
template <typename TEnum, size_t N>
TDerTag Code(TEnum AValue, const std::array<uint8_t, N>& ACodes) {
  return DerInteger(ACodes.at(static_cast<size_t>(AValue)));
}

// The value of a code; of two values with one code the later one.
template <typename TEnum, size_t N>
TEnum FromCode(const TDerTag& ATag, const std::array<uint8_t, N>& ACodes, TEnum AFallback) {
  const uint64_t code = DerIntegerValue(ATag.GetContent());
  // Stays in place when no entry matches, so an unknown code does not make the load fail.
  TEnum value = AFallback;
  // Runs to the end without a break; that is what lets the later of two equal codes win.
  for (size_t i = 0; i < N; ++i)
    if (ACodes[i] == code) value = static_cast<TEnum>(i);
  return value;
}

// For enums written as their ordinal. ALast is still accepted; anything above it becomes the zero
// value instead of an error. With an ALast of ordinal 3, a stored 3 is kept and a stored 4 turns
// into 0.
template <typename TEnum>
TEnum FromOrdinal(const TDerTag& ATag, TEnum ALast) {
  const uint64_t ordinal = DerIntegerValue(ATag.GetContent());
  return ordinal <= static_cast<uint64_t>(ALast) ? static_cast<TEnum>(ordinal) : TEnum{};
}

// Tests the index itself, so callers may ask for an element that is not there and get false.
bool TimeAt(const TDerTag& ATag, size_t AIndex, time_t& AUtc) {
  return AIndex < ATag.GetCount() && DerTimeValue(ATag.GetItem(AIndex), AUtc);
}

// Every character below 256 stands for one byte.
RawByteString EightBit(const UnicodeString& AText) {
  RawByteString bytes;
  // Characters from 256 up are lost as '?': U+00FC becomes the byte 0xFC, U+20AC becomes '?', and
  // a surrogate pair becomes two of them.
  for (const char16_t c : AText) bytes += static_cast<char>(c < 256 ? c : '?');
  return bytes;
}

// The step through uint8_t keeps bytes from 0x80 up intact where char is signed: 0xFC must become
// U+00FC, not U+FFFC.
UnicodeString EightBitText(std::string_view ABytes) {
  UnicodeString text;
  for (const char byte : ABytes) text += static_cast<char16_t>(static_cast<uint8_t>(byte));
  return text;
}

TDerTag Utf8(const UnicodeString& AText) { return TDerTag::Primitive(der::kUtf8String, StringToUTF8(AText)); }

UnicodeString Utf8Text(const TDerTag& ATag) { return UTF8ToString(ATag.GetContent()); }

// A constructed element: SEQUENCE, then SaveToTag or the given writer into it.
template <typename TRecord>
void AddRecord(TDerTag& AParent, uint8_t AKind, const TRecord& ARecord) {
  // Add hands back the child inside the parent, so the record writes straight into the tree. Most
  // savers here nest their elements this way.
  ARecord.SaveToTag(AParent.Add(TDerTag::Constructed(AKind)));
}

// The writer gets an empty SEQUENCE as the root; ParseHexRecord insists on that same root tag when
// reading.
RawByteString HexOfRecord(const std::function<void(TDerTag&)>& ASave) {
  TDerTag record = TDerTag::Constructed(der::kSequence);
  ASave(record);
  return EncodeBinToHex(record.Encode());
}

// Checks only that the text is DER with a SEQUENCE at the root; what is inside is left to the
// LoadFromTag of the record.
bool ParseHexRecord(const RawByteString& AHex, TDerTag& ARecord) {
  return TDerTag::Parse(DecodeHexToBin(AHex), ARecord) && ARecord.GetTag() == der::kSequence;
}

// Every element of the constructed element is a SEQUENCE; their DERs go into the list.
bool AddSequences(const TDerTag& AHolder, TRawByteStringList& AList) {
  // Elements ahead of a wrong one stay in the list when this returns false.
  for (const TDerTag& item : AHolder.GetItems()) {
    if (item.GetTag() != der::kSequence) return false;
    AList.Add(item.Encode());
  }
  return true;
}

// The part both revocation kinds share: status, revocation time and reason, and the chain record
// of the revocation source.
template <typename TRecord>
void SaveRevocationCommon(const TRecord& ARecord, TDerTag& ATag) {
  ATag.Add(Code(ARecord.RevocationStatus, kRevocationStatusCodes));
  // Written even when it stays empty, so that the chain record is at index 2 for every status.
  TDerTag& revoked = ATag.Add(TDerTag::Constructed(der::kSequence));
  if (ARecord.RevocationStatus == TRevocationStatus::rsCertRevoked) {
    revoked.Add(DerGeneralizedTime(ARecord.RevocationTimeUTC));
    revoked.Add(Code(ARecord.RevocationReason, kReasonCodes));
  }
  // Dereferenced for every status, so the record must own a chain record before it is saved.
  ARecord.FValidationInfo->SaveToTag(ATag.Add(TDerTag::Constructed(der::kSequence)));
}

template <typename TRecord>
bool LoadRevocationCommon(const TDerTag& ATag, TRecord& ARecord) {
  // At least three rather than exactly three, because the CRL and OCSP records put their own
  // elements behind the common ones.
  if (ATag.GetCount() < 3 || !DerItemIs(ATag, 0, der::kInteger) || !DerItemIs(ATag, 1, der::kSequence) ||
      !DerItemIs(ATag, 2, der::kSequence))
    return false;
  ARecord.RevocationStatus =
      FromCode(ATag.GetItem(0), kRevocationStatusCodes, TRevocationStatus::rsRevocationUndetermined);
  ARecord.FValidationInfo->LoadFromTag(ATag.GetItem(2));  // its success is not checked
  // For any other status the content of the second element is ignored, and time and reason keep
  // the values they had.
  if (ARecord.RevocationStatus != TRevocationStatus::rsCertRevoked) return true;
  const TDerTag& revoked = ATag.GetItem(1);
  // A revoked certificate needs both parts; a time without a reason is refused.
  if (revoked.GetCount() != 2 || !TimeAt(revoked, 0, ARecord.RevocationTimeUTC) || !DerItemIs(revoked, 1, der::kInteger))
    return false;
  ARecord.RevocationReason = FromCode(revoked.GetItem(1), kReasonCodes, TCrlReasonFlag::rfUnspecified);
  return true;
}

// Nine elements: three common ones at 0 to 2, then result, source type, source, issuer, this
// update and next update at 3 to 8. LoadCrl reads by these indexes, so an insertion has to be made
// in both.
void SaveCrl(const TCrlRevocationInfo& ARecord, TDerTag& ATag) {
  SaveRevocationCommon(ARecord, ATag);
  ATag.Add(Code(ARecord.CrlResult, kCrlResultCodes));
  ATag.Add(Code(ARecord.CrlSourceType, kCrlSourceCodes));
  ATag.Add(TDerTag::Primitive(der::kPrintableString, EightBit(ARecord.CRL_Source)));
  // An empty SEQUENCE holds the place of a missing issuer and keeps the two times at 7 and 8. A
  // present issuer goes in as it is and must be the complete DER of a SEQUENCE, or LoadCrl will
  // refuse the record.
  ATag.Add(ARecord.crl_issuer.empty() ? TDerTag::Constructed(der::kSequence) : TDerTag::Raw(ARecord.crl_issuer));
  ATag.Add(DerGeneralizedTime(ARecord.ThisUpdateUTC));
  ATag.Add(DerGeneralizedTime(ARecord.NextUpdateUTC));
}

bool LoadCrl(const TDerTag& ATag, TCrlRevocationInfo& ARecord) {
  ARecord.crl_issuer.clear();
  // The count comes first, so the indexes below exist. The common part is loaded in the middle of
  // the condition, so the record can be partly filled when this returns false.
  if (ATag.GetCount() < 9 || !LoadRevocationCommon(ATag, ARecord) || !DerItemIs(ATag, 3, der::kInteger) ||
      !DerItemIs(ATag, 4, der::kInteger) || !DerItemIs(ATag, 5, der::kPrintableString) || !DerItemIs(ATag, 6, der::kSequence))
    return false;
  ARecord.CrlResult = FromCode(ATag.GetItem(3), kCrlResultCodes, TCrlResult::crlUnknown);
  ARecord.CrlSourceType = FromCode(ATag.GetItem(4), kCrlSourceCodes, TCrlSourceType::crlsourceUnknown);
  ARecord.CRL_Source = EightBitText(ATag.GetItem(5).GetContent());
  // An empty SEQUENCE is the sign for no issuer, so the field stays cleared instead of receiving
  // the two bytes of an empty element.
  if (ATag.GetItem(6).GetCount() > 0) ARecord.crl_issuer = ATag.GetItem(6).Encode();
  return TimeAt(ATag, 7, ARecord.ThisUpdateUTC) && TimeAt(ATag, 8, ARecord.NextUpdateUTC);
}

// Eight elements: the common three, then result, source, URL, production time and retention period
// at 3 to 7.
void SaveOcsp(const TOcspRevocationInfo& ARecord, TDerTag& ATag) {
  SaveRevocationCommon(ARecord, ATag);
  ATag.Add(Code(ARecord.OcspResult, kOcspResultCodes));
  ATag.Add(Code(ARecord.Source, kOcspSourceCodes));
  ATag.Add(TDerTag::Primitive(der::kPrintableString, EightBit(ARecord.OcspUrl)));
  ATag.Add(DerGeneralizedTime(ARecord.ProducedAtUTC));
  // The cast to 32 bits keeps a negative period from growing to 64 bits: -1 is written as
  // 4294967295, and the cast to int32_t in LoadOcsp makes it -1 again.
  ATag.Add(DerInteger(static_cast<uint32_t>(ARecord.RetentionPeriod)));
}

bool LoadOcsp(const TDerTag& ATag, TOcspRevocationInfo& ARecord) {
  // Index 6 is missing from these checks because TimeAt tests it in the return statement.
  if (ATag.GetCount() < 8 || !LoadRevocationCommon(ATag, ARecord) || !DerItemIs(ATag, 3, der::kInteger) ||
      !DerItemIs(ATag, 4, der::kInteger) || !DerItemIs(ATag, 5, der::kPrintableString) || !DerItemIs(ATag, 7, der::kInteger))
    return false;
  ARecord.OcspResult = FromCode(ATag.GetItem(3), kOcspResultCodes, TOcspResult::orServerError);
  ARecord.Source = FromCode(ATag.GetItem(4), kOcspSourceCodes, TOcspResponseSource::ocspRsNone);
  ARecord.OcspUrl = EightBitText(ATag.GetItem(5).GetContent());
  ARecord.RetentionPeriod = static_cast<int32_t>(DerIntegerValue(ATag.GetItem(7).GetContent()));
  return TimeAt(ATag, 6, ARecord.ProducedAtUTC);
}

// The elements of a constructed element, each as its own DER, into the list.
bool AddEach(const TDerTag& AHolder, TRawByteStringList& AList) {
  // The context element must hold a SEQUENCE as its first child, and the entries are the children
  // of that. A missing SEQUENCE is an error, an empty one adds nothing and succeeds.
  if (AHolder.GetCount() == 0 || AHolder.GetItem(0).GetTag() != der::kSequence) return false;
  // Unlike AddSequences, this takes entries of any tag.
  for (const TDerTag& item : AHolder.GetItem(0).GetItems()) AList.Add(item.Encode());
  return true;
}

}  // namespace

// Two fixed elements, then up to two optional ones: OCSP under context tag 0 and CRL under context
// tag 1. A record with status rsNoRevocationCheck is left out altogether.
void TCertificateRevocationInfo::SaveToTag(TDerTag& ATag) const {
  ATag.Add(DerGeneralizedTime(FValidationTimeUTC));
  ATag.Add(DerInteger(static_cast<uint64_t>(FValidationTimeSource)));
  if (FOcspRevocationInfo.RevocationStatus != TRevocationStatus::rsNoRevocationCheck)
    SaveOcsp(FOcspRevocationInfo, ATag.Add(TDerTag::Constructed(der::Context(0))));
  if (FCRLRevocationInfo.RevocationStatus != TRevocationStatus::rsNoRevocationCheck)
    SaveCrl(FCRLRevocationInfo, ATag.Add(TDerTag::Constructed(der::Context(1))));
}

// An absent OCSP or CRL part leaves the member as it was; nothing is reset here.
bool TCertificateRevocationInfo::LoadFromTag(const TDerTag& ATag) {
  if (!TimeAt(ATag, 0, FValidationTimeUTC) || !DerItemIs(ATag, 1, der::kInteger)) return false;
  FValidationTimeSource = FromOrdinal(ATag.GetItem(1), TValidationTimeSource::vtsCertGeneration);
  // Index of the next unread element. It moves only when the tag matches, since the && skips the
  // increment otherwise. With a CRL part alone, index 2 fails the OCSP test, is read as CRL, and
  // next becomes 3, the full count.
  size_t next = 2;
  if (DerItemIs(ATag, next, der::Context(0)) && !LoadOcsp(ATag.GetItem(next++), FOcspRevocationInfo)) return false;
  if (DerItemIs(ATag, next, der::Context(1)) && !LoadCrl(ATag.GetItem(next++), FCRLRevocationInfo)) return false;
  // Leftover elements mean an unknown tag or a wrong order. With CRL before OCSP, next stops at 3
  // of 4 and the load fails.
  return next == ATag.GetCount();
}

void TCertificateValidationInfo::SaveToTag(TDerTag& ATag) const {
  // The certificate is wrapped as plain bytes, not spliced into the tree, so this record does not
  // depend on its content being parseable.
  ATag.Add(TDerTag::Primitive(der::kOctetString, FCertificateDER));
  ATag.Add(Code(FQualifiedState, kQualifiedCodes));
  FRevocationInfo.SaveToTag(ATag.Add(TDerTag::Constructed(der::kSequence)));
}

bool TCertificateValidationInfo::LoadFromTag(const TDerTag& ATag) {
  // Exactly three here, as this record has no optional parts.
  if (ATag.GetCount() != 3 || !DerItemIs(ATag, 0, der::kOctetString) || !DerItemIs(ATag, 1, der::kInteger) ||
      !DerItemIs(ATag, 2, der::kSequence))
    return false;
  FCertificateDER = ATag.GetItem(0).GetContent();
  FQualifiedState = FromCode(ATag.GetItem(1), kQualifiedCodes, TQualifiedCertificateStatus::qcNonQualified);
  return FRevocationInfo.LoadFromTag(ATag.GetItem(2));
}

// Five elements, always all of them; without certificates the last one is an empty SEQUENCE.
void TCertificateChainValidationInfo::SaveToTag(TDerTag& ATag) const {
  ATag.Add(Code(CertificateStatus, kCertificateStatusCodes));
  // Written as the ordinal, while the two states around it go through code tables.
  ATag.Add(DerInteger(static_cast<uint64_t>(FValidationModel)));
  ATag.Add(Code(RevocationStatus, kRevocationStatusCodes));
  ATag.Add(Utf8(UserNotice));
  TDerTag& certificates = ATag.Add(TDerTag::Constructed(der::kSequence));
  for (const TCertificateValidationInfo& certificate : FCertificateValidationInfoList)
    certificate.SaveToTag(certificates.Add(TDerTag::Constructed(der::kSequence)));
}

bool TCertificateChainValidationInfo::LoadFromTag(const TDerTag& ATag) {
  if (ATag.GetCount() != 5 || !DerItemIs(ATag, 0, der::kInteger) || !DerItemIs(ATag, 1, der::kInteger) ||
      !DerItemIs(ATag, 2, der::kInteger) || !DerItemIs(ATag, 3, der::kUtf8String) || !DerItemIs(ATag, 4, der::kSequence))
    return false;
  CertificateStatus = FromCode(ATag.GetItem(0), kCertificateStatusCodes, TCertficateStatus::csCertStateUnknown);
  FValidationModel = FromOrdinal(ATag.GetItem(1), TValidationModel::vmSignatureEmbedded);
  RevocationStatus = FromCode(ATag.GetItem(2), kRevocationStatusCodes, TRevocationStatus::rsRevocationUndetermined);
  UserNotice = UTF8ToString(ATag.GetItem(3).GetContent());
  for (const TDerTag& item : ATag.GetItem(4).GetItems()) {
    if (item.GetTag() != der::kSequence) return false;
    // The entry is added first and loaded in place, so a failed load leaves a partly filled last
    // entry behind.
    FCertificateValidationInfoList.emplace_back();
    if (!FCertificateValidationInfoList.back().LoadFromTag(item)) return false;
  }
  return true;
}

// Saving consumes the record: the tree is filled before Clear, and a second call would write only
// the cleared state.
RawByteString TCertificateChainValidationInfo::SaveAsAsn1() {
  TDerTag record = TDerTag::Constructed(der::kSequence);
  SaveToTag(record);
  Clear();
  return EncodeBinToHex(record.Encode());
}

// Takes the hex text that SaveAsAsn1 returns, despite the parameter's name. The old content is
// gone even if the text cannot be read, and after a failure deeper down the elements loaded so far
// remain.
bool TCertificateChainValidationInfo::LoadFromAsn1(const RawByteString& AValidationInfoDER) {
  Clear();
  TDerTag record;
  return TDerTag::Parse(DecodeHexToBin(AValidationInfoDER), record) && record.GetTag() == der::kSequence &&
         LoadFromTag(record);
}

// Returns plain DER, not hex. The outer SEQUENCE has up to three parts, under context tags 0 for
// CRLs, 1 for OCSP responses and 2 for other entries; with nothing to store it is empty.
RawByteString RevocationInformationToDER(const TAdobeRevocationInformation& AInfo) {
  TDerTag value = TDerTag::Constructed(der::kSequence);
  const auto add_list = [&value](uint8_t AContext, const TRawByteStringList& AList) {
    // An empty list leaves out its context element as well, rather than writing an empty one.
    if (AList.GetCount() == 0) return;
    // Two levels: the context element wraps a SEQUENCE, and the entries go into that inner one.
    // AddEach undoes the same two levels.
    TDerTag& list = value.Add(TDerTag::Constructed(der::Context(AContext))).Add(TDerTag::Constructed(der::kSequence));
    // Entries are spliced in unchanged, so each must be one complete DER element.
    for (int32_t i = 0; i < AList.GetCount(); ++i) list.Add(TDerTag::Raw(AList.GetItem(i)));
  };
  add_list(0, AInfo.FCrlList);
  add_list(1, AInfo.FOcspResponses);
  if (AInfo.GetOtherInfoCount() > 0) {
    TDerTag& list = value.Add(TDerTag::Constructed(der::Context(2))).Add(TDerTag::Constructed(der::kSequence));
    for (int32_t i = 0; i < AInfo.GetOtherInfoCount(); ++i) {
      const UnicodeString& line = AInfo.GetOtherInfoOID(i);
      TDerTag& entry = list.Add(TDerTag::Constructed(der::kSequence));
      // Only the text before the first '=' is used as the OID. Without a '=', find returns npos
      // and the whole text is taken: both "1.2.3=abc" and "1.2.3" give 1.2.3.
      entry.Add(DerOid(EightBit(line.substr(0, line.find(u'=')))));
      entry.Add(TDerTag::Primitive(der::kOctetString, EightBit(AInfo.GetOtherInfoValue(i))));
    }
  }
  return value.Encode();
}

// Adds to the lists of AInfo without clearing them, and on false leaves what was read up to then.
bool RevocationInformationFromDER(std::string_view ADer, TAdobeRevocationInformation& AInfo) {
  TDerTag value;
  if (!TDerTag::Parse(ADer, value) || value.GetTag() != der::kSequence) return false;
  // Parts are recognised by tag, not by position, so their order is free and parts with other tags
  // are skipped.
  for (const TDerTag& part : value.GetItems()) {
    if (part.GetTag() == der::Context(0)) {
      if (!AddEach(part, AInfo.FCrlList)) return false;
    } else if (part.GetTag() == der::Context(1)) {
      if (!AddEach(part, AInfo.FOcspResponses)) return false;
    } else if (part.GetTag() == der::Context(2)) {
      if (part.GetCount() == 0 || part.GetItem(0).GetTag() != der::kSequence) return false;
      for (const TDerTag& entry : part.GetItem(0).GetItems()) {
        // Each entry is exactly an OID and an OCTET STRING, as RevocationInformationToDER writes
        // it.
        if (entry.GetCount() != 2 || !DerItemIs(entry, 0, der::kOid) || !DerItemIs(entry, 1, der::kOctetString)) return false;
        const RawByteString oid = DerOidText(entry.GetItem(0).GetContent());
        if (oid.empty()) return false;
        // Joined into one "oid=value" line. Each byte of the value becomes one character, so
        // binary content survives and EightBit can turn it back.
        AInfo.FOtherInfo.push_back(EightBitText(oid + "=" + entry.GetItem(1).GetContent()));
      }
    }
  }
  return true;
}

// Five fixed elements and, only if there are issuer certificates, a sixth with their chain record
// under context tag 0. The other fields of that chain record are therefore lost when its
// certificate list is empty.
void TAttributeCertificateValidationInfo::SaveToTag(TDerTag& ATag) const {
  ATag.Add(TDerTag::Primitive(der::kOctetString, FAttributeCertificateDER));
  ATag.Add(Code(FQualifiedState, kQualifiedCodes));
  ATag.Add(Code(CertificateStatus, kCertificateStatusCodes));
  ATag.Add(DerInteger(static_cast<uint64_t>(FValidationModel)));
  AddRecord(ATag, der::kSequence, FRevocationInfo);
  if (!FIssuerCertificatesValidationInfo.FCertificateValidationInfoList.empty())
    AddRecord(ATag, der::Context(0), FIssuerCertificatesValidationInfo);
}

bool TAttributeCertificateValidationInfo::LoadFromTag(const TDerTag& ATag) {
  // At least five; the exact count depends on the optional part and is settled at the end.
  if (ATag.GetCount() < 5 || !DerItemIs(ATag, 0, der::kOctetString) || !DerItemIs(ATag, 1, der::kInteger) ||
      !DerItemIs(ATag, 2, der::kInteger) || !DerItemIs(ATag, 3, der::kInteger) || !DerItemIs(ATag, 4, der::kSequence))
    return false;
  FAttributeCertificateDER = ATag.GetItem(0).GetContent();
  FQualifiedState = FromCode(ATag.GetItem(1), kQualifiedCodes, TQualifiedCertificateStatus::qcNonQualified);
  CertificateStatus = FromCode(ATag.GetItem(2), kCertificateStatusCodes, TCertficateStatus::csCertStateUnknown);
  FValidationModel = FromOrdinal(ATag.GetItem(3), TValidationModel::vmSignatureEmbedded);
  if (!FRevocationInfo.LoadFromTag(ATag.GetItem(4))) return false;
  // Once the issuer part is there it must be the last element; any other sixth element falls
  // through to the count of five and fails.
  if (DerItemIs(ATag, 5, der::Context(0)))
    return FIssuerCertificatesValidationInfo.LoadFromTag(ATag.GetItem(5)) && ATag.GetCount() == 6;
  return ATag.GetCount() == 5;
}

RawByteString TAttributeCertificateValidationInfo::SaveAsAsn1() {
  // The text has to be complete before Clear empties the members it is made from.
  const RawByteString hex = HexOfRecord([this](TDerTag& ARecord) { SaveToTag(ARecord); });
  Clear();
  return hex;
}

// A failure after the parse leaves the record partly filled; only the earlier content is sure to
// be gone.
bool TAttributeCertificateValidationInfo::LoadFromAsn1(const RawByteString& AValidationInfoDER) {
  Clear();
  TDerTag record;
  return ParseHexRecord(AValidationInfoDER, record) && LoadFromTag(record);
}

void TAttributeCertificateChain::SaveAttributeCertToTag(TDerTag& ATag) const {
  // Spliced in as complete DER, unlike TAttributeCertificateValidationInfo, which wraps the same
  // kind of value in an OCTET STRING.
  ATag.Add(TDerTag::Raw(FAttributeCertificateDER));
  // Without issuers the record ends after one element, which the loader takes as a valid short
  // form.
  if (FIssuerCertificates.GetCount() == 0) return;
  TDerTag& issuers = ATag.Add(TDerTag::Constructed(der::kSequence));
  for (int32_t i = 0; i < FIssuerCertificates.GetCount(); ++i) issuers.Add(TDerTag::Raw(FIssuerCertificates.GetItem(i)));
}

bool TAttributeCertificateChain::LoadAttributeCertFromTag(const TDerTag& ATag) {
  if (ATag.GetCount() < 1 || ATag.GetCount() > 2) return false;
  // Encode gives back the whole element with tag and length, the form in which the saver needs it
  // again.
  FAttributeCertificateDER = ATag.GetItem(0).Encode();
  if (ATag.GetCount() == 1) return true;
  return DerItemIs(ATag, 1, der::kSequence) && AddSequences(ATag.GetItem(1), FIssuerCertificates);
}

void TAttributeCertificateChainList::SaveAttributeCertsToTag(TDerTag& ATag) const {
  for (const TAttributeCertificateChain& chain : FAttributeCertificates)
    chain.SaveAttributeCertToTag(ATag.Add(TDerTag::Constructed(der::kSequence)));
}

// Shared by the list under a certificate and the two lists of a signature. It looks only at the
// children, so the tag of the holder, SEQUENCE or context, is the caller's concern.
bool TAttributeCertificateChainList::LoadAttributeCertsFromTag(const TDerTag& ATag) {
  for (const TDerTag& item : ATag.GetItems()) {
    if (item.GetTag() != der::kSequence) return false;
    if (!FAttributeCertificates.emplace_back().LoadAttributeCertFromTag(item)) return false;
  }
  return true;
}

void TCertificateAndAttributeCertificates::SaveCertWithAttributeCertsToTag(TDerTag& ATag) const {
  ATag.Add(TDerTag::Raw(FCertificateDER));
  // The second element appears only when there are chains, so a certificate alone is a record of
  // one element.
  if (FAttributeCertificateChains.GetCount() > 0)
    FAttributeCertificateChains.SaveAttributeCertsToTag(ATag.Add(TDerTag::Constructed(der::kSequence)));
}

bool TCertificateAndAttributeCertificates::LoadCertWithAttributeCertsFromTag(const TDerTag& ATag) {
  if (ATag.GetCount() < 1 || ATag.GetCount() > 2 || !DerItemIs(ATag, 0, der::kSequence)) return false;
  FCertificateDER = ATag.GetItem(0).Encode();
  // Either the certificate is all there is, or the second element must be a SEQUENCE whose chains
  // all load.
  return ATag.GetCount() == 1 ||
         (DerItemIs(ATag, 1, der::kSequence) && FAttributeCertificateChains.LoadAttributeCertsFromTag(ATag.GetItem(1)));
}

void TTimeStampValidationInfo::SaveToTag(TDerTag& ATag) const {
  ATag.Add(Code(FTimeStampIntegrityResult, kTimeStampIntegrityCodes));
  ATag.Add(DerGeneralizedTime(FTimeStampUTC));
  ATag.Add(Utf8(FTSAName));
  // Serial number and policy are held as raw content bytes, without tag and length and not as
  // text; the loader stores them in the same form.
  ATag.Add(TDerTag::Primitive(der::kInteger, FSerialNumber));
  ATag.Add(TDerTag::Primitive(der::kOid, FPolicyOID));
  if (FTSA_Certificates.GetCount() == 0) return;
  // The certificates are direct children of the context element, with no SEQUENCE between. That is
  // why the loader uses AddSequences here and not AddEach.
  TDerTag& certificates = ATag.Add(TDerTag::Constructed(der::Context(0)));
  for (int32_t i = 0; i < FTSA_Certificates.GetCount(); ++i) certificates.Add(TDerTag::Raw(FTSA_Certificates.GetItem(i)));
}

bool TTimeStampValidationInfo::LoadFromTag(const TDerTag& ATag) {
  if (ATag.GetCount() < 5 || !DerItemIs(ATag, 0, der::kInteger) || !TimeAt(ATag, 1, FTimeStampUTC) ||
      !DerItemIs(ATag, 2, der::kUtf8String) || !DerItemIs(ATag, 3, der::kInteger) || !DerItemIs(ATag, 4, der::kOid))
    return false;
  FTimeStampIntegrityResult =
      FromCode(ATag.GetItem(0), kTimeStampIntegrityCodes, TTimeStampIntegrityResult::tsirInvalidTimeStampToken);
  FTSAName = Utf8Text(ATag.GetItem(2));
  FSerialNumber = ATag.GetItem(3).GetContent();
  FPolicyOID = ATag.GetItem(4).GetContent();
  // The certificates are optional but must come last: with them the record has six elements,
  // without them five.
  if (DerItemIs(ATag, 5, der::Context(0))) return AddSequences(ATag.GetItem(5), FTSA_Certificates) && ATag.GetCount() == 6;
  return ATag.GetCount() == 5;
}

void TSignatureValidationInfo::SavePdfPropertiesToTag(TDerTag& ATag) const {
  // The result set becomes one number. Results with ordinals 0 and 6 give 0x01 | 0x80 = 0x81;
  // ordinal 8 has the mask 0 and adds nothing, so it does not come back on loading.
  uint64_t bits = 0;
  for (size_t i = 0; i < kPdfResultBits.size(); ++i)
    if (FPdfValidationResults.Contains(static_cast<TSignatureValidateResult>(i))) bits |= kPdfResultBits[i];
  ATag.Add(DerInteger(bits));
  ATag.Add(Code(FPdfSignaturType, kSignatureTypeCodes));
  ATag.Add(DerInteger(static_cast<uint32_t>(FDocumentRevision)));
  ATag.Add(DerInteger(static_cast<uint32_t>(FRevisionCount)));
  // This order fixes the indexes 4 to 8 and must match the array in LoadPdfPropertiesFromTag.
  for (const UnicodeString* text : {&FSignername, &FSignatureReason, &FSigningLocation, &FSignerContactInfo, &FSignatureTitle})
    ATag.Add(Utf8(*text));
}

bool TSignatureValidationInfo::LoadPdfPropertiesFromTag(const TDerTag& ATag) {
  if (ATag.GetCount() != 9) return false;
  // The first four elements are integers and the other five are texts. All tags are checked before
  // any member is changed.
  for (size_t i = 0; i < 9; ++i)
    if (!DerItemIs(ATag, i, i < 4 ? der::kInteger : der::kUtf8String)) return false;
  // Bits above the lowest eight are dropped, so a record that carries them still loads.
  const uint64_t bits = DerIntegerValue(ATag.GetItem(0).GetContent()) & 0xFF;
  FPdfValidationResults = {};
  // The reverse of the save loop: 0x81 brings back ordinals 0 and 6.
  for (size_t i = 0; i < kPdfResultBits.size(); ++i)
    if ((bits & kPdfResultBits[i]) != 0) FPdfValidationResults.Include(static_cast<TSignatureValidateResult>(i));
  FPdfSignaturType = FromCode(ATag.GetItem(1), kSignatureTypeCodes, TPdfSignaturType::stUnknown);
  FDocumentRevision = static_cast<int32_t>(DerIntegerValue(ATag.GetItem(2).GetContent()));
  FRevisionCount = static_cast<int32_t>(DerIntegerValue(ATag.GetItem(3).GetContent()));
  UnicodeString* const texts[] = {&FSignername, &FSignatureReason, &FSigningLocation, &FSignerContactInfo, &FSignatureTitle};
  // Text i is at index 4 + i, behind the four integers.
  for (size_t i = 0; i < 5; ++i) *texts[i] = Utf8Text(ATag.GetItem(4 + i));
  return true;
}

// The holder element may carry a context tag, but each entry in it is a SEQUENCE of its own.
void TSignatureValidationInfo::SaveCertWithAttributeCertsToTag(TDerTag& ATag) const {
  for (const TCertificateAndAttributeCertificates& entry : FCertificates)
    entry.SaveCertWithAttributeCertsToTag(ATag.Add(TDerTag::Constructed(der::kSequence)));
}

bool TSignatureValidationInfo::LoadCertWithAttributeCertsFromTag(const TDerTag& ATag) {
  for (const TDerTag& item : ATag.GetItems()) {
    if (item.GetTag() != der::kSequence) return false;
    if (!FCertificates.emplace_back().LoadCertWithAttributeCertsFromTag(item)) return false;
  }
  return true;
}

// Three fixed elements, then optional parts under context tags 0 to 5 in rising order, which the
// loader relies on. The document type decides whether part 0 is written but is not stored here, so
// loading needs the same type from outside.
void TSignatureValidationInfo::SaveToTag(TDerTag& ATag, TValidationInfoDocumentType ADocumentType) const {
  ATag.Add(TDerTag::Primitive(der::kOid, FDigestAlgorithm));
  ATag.Add(TDerTag::Primitive(der::kOid, FDigestEncryptionAlgorithm));
  ATag.Add(DerGeneralizedTime(FSigningTimeUTC));
  if (ADocumentType == TValidationInfoDocumentType::vidtPdf)
    SavePdfPropertiesToTag(ATag.Add(TDerTag::Constructed(der::Context(0))));
  if (!FCertificates.empty()) SaveCertWithAttributeCertsToTag(ATag.Add(TDerTag::Constructed(der::Context(1))));
  if (FAttributeCertificateChainListNoHolder.GetCount() > 0)
    FAttributeCertificateChainListNoHolder.SaveAttributeCertsToTag(ATag.Add(TDerTag::Constructed(der::Context(2))));
  if (FAllAttributeCertificateChainList.GetCount() > 0)
    FAllAttributeCertificateChainList.SaveAttributeCertsToTag(ATag.Add(TDerTag::Constructed(der::Context(3))));
  if (!FTimeStampInfoList.empty()) {
    TDerTag& time_stamps = ATag.Add(TDerTag::Constructed(der::Context(4)));
    for (const TTimeStampValidationInfo& time_stamp : FTimeStampInfoList) AddRecord(time_stamps, der::kSequence, time_stamp);
  }
  // Issuer and serial number are stored only as a pair; if one is empty, the other is dropped too.
  if (!FIssuer.empty() && !FSerialNumber.empty()) {
    TDerTag& signer = ATag.Add(TDerTag::Constructed(der::Context(5)));
    signer.Add(TDerTag::Primitive(der::kOctetString, FIssuer));
    signer.Add(TDerTag::Primitive(der::kInteger, FSerialNumber));
  }
}

bool TSignatureValidationInfo::LoadFromTag(const TDerTag& ATag, TValidationInfoDocumentType ADocumentType) {
  if (ATag.GetCount() < 3 || !DerItemIs(ATag, 0, der::kOid) || !DerItemIs(ATag, 1, der::kOid) || !TimeAt(ATag, 2, FSigningTimeUTC))
    return false;
  FDigestAlgorithm = ATag.GetItem(0).GetContent();
  FDigestEncryptionAlgorithm = ATag.GetItem(1).GetContent();
  // Walks through the optional parts. A PDF signature with certificates and signer has its parts
  // 0, 1 and 5 at indexes 3, 4 and 5, and next ends at 6, the element count.
  size_t next = 3;
  // For a PDF this part is required. For other types it is not looked for, so a record that has it
  // fails at the final count.
  if (ADocumentType == TValidationInfoDocumentType::vidtPdf &&
      (!DerItemIs(ATag, next, der::Context(0)) || !LoadPdfPropertiesFromTag(ATag.GetItem(next++))))
    return false;
  if (DerItemIs(ATag, next, der::Context(1)) && !LoadCertWithAttributeCertsFromTag(ATag.GetItem(next++))) return false;
  if (DerItemIs(ATag, next, der::Context(2)) && !FAttributeCertificateChainListNoHolder.LoadAttributeCertsFromTag(ATag.GetItem(next++)))
    return false;
  if (DerItemIs(ATag, next, der::Context(3)) && !FAllAttributeCertificateChainList.LoadAttributeCertsFromTag(ATag.GetItem(next++)))
    return false;
  if (DerItemIs(ATag, next, der::Context(4))) {
    // Each time stamp is added to the list before it is loaded, so a failing one remains as the
    // last entry.
    for (const TDerTag& item : ATag.GetItem(next++).GetItems())
      if (item.GetTag() != der::kSequence || !AddTimeStampInfo().LoadFromTag(item)) return false;
  }
  if (DerItemIs(ATag, next, der::Context(5))) {
    const TDerTag& signer = ATag.GetItem(next++);
    if (signer.GetCount() != 2 || !DerItemIs(signer, 0, der::kOctetString) || !DerItemIs(signer, 1, der::kInteger)) return false;
    FIssuer = signer.GetItem(0).GetContent();
    FSerialNumber = signer.GetItem(1).GetContent();
  }
  // Fails when a part is unknown, repeated or out of order, since next then stops short of the
  // count.
  return next == ATag.GetCount();
}

void TDocumentSignaturesValidationInfo::SaveDocumentInfoToTag(TDerTag& ATag) const {
  ATag.Add(Utf8(FSignedDocument));
  ATag.Add(Utf8(FDocument));
  ATag.Add(DerInteger(static_cast<uint64_t>(FDocumentType)));
  ATag.Add(DerInteger(static_cast<uint64_t>(FDocumentSize)));
  // An algorithm identifier: the OID followed by NULL parameters. The loader asks only for the
  // OID.
  TDerTag& algorithm = ATag.Add(TDerTag::Constructed(der::kSequence));
  algorithm.Add(TDerTag::Primitive(der::kOid, FDocumentHashAlgorithmOID));
  algorithm.Add(TDerTag::Primitive(der::kNull, {}));
  ATag.Add(TDerTag::Primitive(der::kOctetString, FDocumentHash));
}

bool TDocumentSignaturesValidationInfo::LoadDocumentInfoFromTag(const TDerTag& ATag) {
  // The && and || order matters: the count is tested before GetItem(4) is used to look inside the
  // algorithm.
  if (ATag.GetCount() != 6 || !DerItemIs(ATag, 0, der::kUtf8String) || !DerItemIs(ATag, 1, der::kUtf8String) ||
      !DerItemIs(ATag, 2, der::kInteger) || !DerItemIs(ATag, 3, der::kInteger) || !DerItemIs(ATag, 4, der::kSequence) ||
      !DerItemIs(ATag, 5, der::kOctetString) || !DerItemIs(ATag.GetItem(4), 0, der::kOid))
    return false;
  FSignedDocument = Utf8Text(ATag.GetItem(0));
  FDocument = Utf8Text(ATag.GetItem(1));
  // Needed before any signature can be read, as it tells their loader whether PDF properties
  // follow.
  FDocumentType = FromOrdinal(ATag.GetItem(2), TValidationInfoDocumentType::vidtPkcs7Detached);
  FDocumentSize = static_cast<int64_t>(DerIntegerValue(ATag.GetItem(3).GetContent()));
  FDocumentHashAlgorithmOID = ATag.GetItem(4).GetItem(0).GetContent();
  FDocumentHash = ATag.GetItem(5).GetContent();
  return true;
}

// Six elements: version, document information, integrity result, two times and the list of
// signatures. The version leads so that a reader can judge it before it depends on the rest of the
// layout.
void TDocumentSignaturesValidationInfo::SaveToTag(TDerTag& ATag) const {
  ATag.Add(DerInteger(kFormatVersion));
  SaveDocumentInfoToTag(ATag.Add(TDerTag::Constructed(der::kSequence)));
  ATag.Add(Code(FIntegrityResult, kDocumentIntegrityCodes));
  ATag.Add(DerGeneralizedTime(FValidationTimeUTC));
  ATag.Add(DerGeneralizedTime(FRevocationCheckTimeUTC));
  TDerTag& signatures = ATag.Add(TDerTag::Constructed(der::kSequence));
  for (const TSignatureValidationInfo& signature : FSignatureInfoList)
    signature.SaveToTag(signatures.Add(TDerTag::Constructed(der::kSequence)), FDocumentType);
}

bool TDocumentSignaturesValidationInfo::LoadFromTag(const TDerTag& ATag) {
  if (!DerItemIs(ATag, 0, der::kInteger)) return false;
  // Compared as encoded bytes and ahead of the element count, so a record of another version
  // throws even if its layout differs. Nothing has been stored by then.
  if (ATag.GetItem(0).GetContent() != DerIntegerContent(kFormatVersion))
    throw Exception(u"signature validation data interface mismatch");
  // LoadDocumentInfoFromTag runs inside this condition and sets FDocumentType, which the signature
  // loop below passes on.
  if (ATag.GetCount() != 6 || !DerItemIs(ATag, 1, der::kSequence) || !LoadDocumentInfoFromTag(ATag.GetItem(1)) ||
      !DerItemIs(ATag, 2, der::kInteger) || !TimeAt(ATag, 3, FValidationTimeUTC) || !TimeAt(ATag, 4, FRevocationCheckTimeUTC) ||
      !DerItemIs(ATag, 5, der::kSequence))
    return false;
  FIntegrityResult = FromCode(ATag.GetItem(2), kDocumentIntegrityCodes, TDocumentIntegrityResult::pvUnknownValidationResult);
  // AddSignature supplies the new entry that is filled in place. The first signature that fails
  // ends the load.
  for (const TDerTag& item : ATag.GetItem(5).GetItems())
    if (item.GetTag() != der::kSequence || !AddSignature().LoadFromTag(item, FDocumentType)) return false;
  return true;
}

RawByteString TDocumentSignaturesValidationInfo::SaveAsAsn1() {
  const RawByteString hex = HexOfRecord([this](TDerTag& ARecord) { SaveToTag(ARecord); });
  // Comes after the text is built; the caller is left with the hex string and an empty object.
  Clear();
  return hex;
}

bool TDocumentSignaturesValidationInfo::LoadFromAsn1(const RawByteString& AValidationInfoDER) {
  Clear();
  TDerTag record;
  if (!ParseHexRecord(AValidationInfoDER, record)) return false;
  if (LoadFromTag(record)) return true;
  // A half-loaded document is wiped, so false always leaves an empty object. On a version mismatch
  // the exception skips this line, but then nothing has been loaded since the first Clear.
  Clear();
  return false;
}

}  // namespace vl
