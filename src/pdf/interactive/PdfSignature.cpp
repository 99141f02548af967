/*
 * Saves signature dictionaries with fixed-width placeholders and fills in the signature once the
 * bytes are in the stream. TPdfSignature writes an empty /ByteRange and /Contents and leaves a
 * record of their offsets in the save context. After saving, SignSavedSignatures goes through
 * these records, writes the real ranges, digests the covered bytes and puts the signature into the
 * gap. Filling in overwrites bytes in place, so no recorded offset shifts. Signature reference
 * dictionaries leave records of other digest types, which that pass skips.
 */
#include "pdf/interactive/PdfSignature.h"

#include <algorithm>
#include <string>

#include "pdf/interactive/SignatureCollection.h"
#include "platform/ErrorCodes.h"
#include "platform/KV_Strings.h"
#include "platform/KV_Utils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Wide enough for three 64-bit offsets.
constexpr size_t kByteRangeWidth = 64;

void Write(TStream& AStream, const std::string& ABytes) { AStream.Write(ABytes.data(), static_cast<int64_t>(ABytes.size())); }

void WriteEntry(TStream& AStream, const UnicodeString& AKey, TPdfBaseObject& AValue, TPdfSaveContext& AContext) {
  TPdfName(AKey).SaveToStream(AStream, AContext);
  Write(AStream, " ");
  AValue.SaveToStream(AStream, AContext);
}

// Pads but does not cut: a text longer than the width keeps its length.
std::string Padded(std::string AText, size_t AWidth) {
  AText.resize(std::max(AText.size(), AWidth), ' ');
  return AText;
}

// The longest filled array has 63 characters: three numbers of 19 digits, the leading 0, three
// spaces and two brackets.
std::string ByteRangePlaceholder() { return Padded("[0 0 0 0]", kByteRangeWidth); }

// The hexadecimal string with its brackets.
std::string ContentsPlaceholder(size_t ALength) { return "<" + std::string(ALength - 2, '0') + ">"; }

RawByteString ReadAt(TStream& AStream, int64_t APosition, size_t ALength) {
  // A range outside the stream gives an empty result and a short read a shorter one; either way
  // the comparison with a placeholder fails.
  if (APosition < 0 || APosition + static_cast<int64_t>(ALength) > AStream.GetSize()) return {};
  RawByteString bytes(ALength, '\0');
  AStream.SetPosition(APosition);
  bytes.resize(static_cast<size_t>(std::max<int64_t>(AStream.Read(bytes.data(), static_cast<int64_t>(ALength)), 0)));
  return bytes;
}

void WriteAt(TStream& AStream, int64_t APosition, const std::string& ABytes) {
  AStream.SetPosition(APosition);
  Write(AStream, ABytes);
}

[[noreturn]] void RaiseNotSigned(const char16_t* AText) {
  throw EKVException(TKVErrorClass::fu_PDF_Signing, TranslateText(AText), TKVError::ceSigningFailed);
}

void FillInSignature(TStream& AStream, const TPdfSignatureData& ARecord) {
  // The length is tested first because ContentsPlaceholder subtracts 2 from an unsigned value.
  // Comparing both placeholders before any write catches wrong offsets, and also a second run over
  // the same record, whose /ByteRange is already filled.
  if (ARecord.DigestLength < 2 ||
      ReadAt(AStream, ARecord.Byterangeposition, ARecord.Byterangelength) != ByteRangePlaceholder() ||
      ReadAt(AStream, ARecord.DigestPosition, ARecord.DigestLength) != ContentsPlaceholder(ARecord.DigestLength))
    RaiseNotSigned(TextToTranslate(u"Der Platzhalter der Signatur wurde nicht gefunden."));
  // The gap between the ranges is the whole /Contents string with its brackets. LastPosition is
  // inclusive: with the string at 1000, a length of 202 and the last byte at 4999, the array
  // becomes "[0 1000 1202 3798]".
  const int64_t after = ARecord.DigestPosition + ARecord.DigestLength;
  const TByteRanges ranges{{0, ARecord.DigestPosition}, {after, ARecord.LastPosition + 1 - after}};
  // Has to precede the digest, since the array itself lies within the signed bytes.
  WriteAt(AStream, ARecord.Byterangeposition,
          Padded("[0 " + std::to_string(ranges[0].Length) + " " + std::to_string(after) + " " +
                     std::to_string(ranges[1].Length) + "]",
                 kByteRangeWidth));
  const TSignatureItem& item = *ARecord.SignatureItem;
  const RawByteString hex = EncodeBinToHex(item.SignDigest(item.DigestOfRanges(AStream, ranges)));
  if (hex.size() > ARecord.DigestLength - 2)
    RaiseNotSigned(TextToTranslate(u"Die Signatur ist größer als ihr Platzhalter."));
  // Starts behind the opening bracket. A signature shorter than the placeholder leaves the
  // remaining zeros as padding.
  WriteAt(AStream, ARecord.DigestPosition + 1, hex);
}

}  // namespace

void TPdfSignature::DoSaveToStream(TStream& AStream, TPdfSaveContext& AContext) {
  // A size is known once the field was written for its signing certificate.
  if (!FSignatureItem || !FSignatureItem->GetSignsWhenSaved() || FSignatureItem->GetContentsSize() <= 0)
    return TPdfDictionary::DoSaveToStream(AStream, AContext);
  // Both placeholders are written directly rather than through objects, so that their offsets and
  // widths are known exactly. The offsets are stream positions and hold only if signing gets a
  // stream with the same layout.
  auto record = std::make_unique<TPdfSignatureData>();
  record->DigestType = TDigestType::dtByteRange;
  record->SignatureItem = FSignatureItem;
  Write(AStream, "<</ByteRange ");
  record->Byterangeposition = AStream.GetPosition();
  record->Byterangelength = kByteRangeWidth;
  Write(AStream, ByteRangePlaceholder());
  Write(AStream, "\n/Contents ");
  record->DigestPosition = AStream.GetPosition();
  // Two hexadecimal digits per byte plus the brackets: 4096 bytes need 8194 characters.
  record->DigestLength = 2 * static_cast<uint32_t>(FSignatureItem->GetContentsSize()) + 2;
  Write(AStream, ContentsPlaceholder(record->DigestLength));
  for (const auto& [key, value] : GetDictionary()) {
    if (!value || value->GetObjectType() == TPdfObjectType::otNull) continue;
    Write(AStream, "\n");
    WriteEntry(AStream, key, *value, AContext);
  }
  Write(AStream, ">>");
  AContext.Add(std::move(record));
}

// Call it when the stream is completely written, because the digest runs up to the last position
// of the record. The stream must allow seeking, reading and writing.
void SignSavedSignatures(TPdfSaveContext& AContext, TStream& AStream) {
  for (int32_t i = 0; i < AContext.GetCount(); ++i)
    if (const TPdfSignatureData& record = *AContext.GetItem(i);
        record.DigestType == TDigestType::dtByteRange && record.SignatureItem)
      FillInSignature(AStream, record);
}

TDigestType TPdfDictSignatureRef::GetTransformMethod() {
  UnicodeString method;
  // A missing or different name counts as DocMDP.
  return LookupName(u"TransformMethod", method) && SameText(method, u"FieldMDP") ? TDigestType::dtFieldMDP
                                                                               : TDigestType::dtDocMDP;
}

TPdfHashAlgorithm TPdfDictSignatureRef::GetDigestMethod() {
  UnicodeString method;
  // A missing or different name counts as MD5; the answer also sets the length of the /DigestValue
  // placeholder.
  return LookupName(u"DigestMethod", method) && SameText(method, u"SHA1") ? TPdfHashAlgorithm::htSHA1
                                                                        : TPdfHashAlgorithm::htMD5;
}

void TPdfDictSignatureRef::DoSaveToStream(TStream& AStream, TPdfSaveContext& AContext) {
  // Only new signatures get placeholders; an existing one keeps its stored digest entries.
  if (!FSignatureItem || !FSignatureItem->GetIsNew()) return TPdfDictionary::DoSaveToStream(AStream, AContext);
  Write(AStream, "<<");
  auto record = std::make_unique<TPdfSignatureData>();
  record->DigestType = GetTransformMethod();
  record->HashAlgorithm = GetDigestMethod();
  record->SignatureItem = FSignatureItem;
  bool first = true;
  for (const auto& [key, value] : GetDictionary()) {
    if (!value) continue;
    if (!first) Write(AStream, "\n");
    first = false;
    if (key == u"DigestLocation") {
      Write(AStream, "/DigestLocation ");
      record->Byterangeposition = AStream.GetPosition();
      // Matches the text written below, 5 characters and 26 spaces, which leaves room for two
      // numbers of 14 digits each.
      record->Byterangelength = 31;
      Write(AStream, "[0 0]" + std::string(26, ' '));
    } else if (key == u"DigestValue") {
      Write(AStream, "/DigestValue ");
      const bool sha1 = record->HashAlgorithm == TPdfHashAlgorithm::htSHA1;
      record->DigestPosition = AStream.GetPosition();
      // SHA-1 has 20 bytes and MD5 has 16, so with two digits per byte and the brackets the string
      // takes 42 or 34 characters.
      record->DigestLength = sha1 ? 42 : 34;
      // A zero digest of the right length keeps the dictionary readable until a signer fills it in.
      const size_t digits = record->DigestLength - 2;
      Write(AStream, "<" + std::string(digits, '0') + ">" + (sha1 ? "" : " "));
    } else {
      WriteEntry(AStream, key, *value, AContext);
    }
  }
  Write(AStream, ">>\n");
  // The record is added even if neither digest entry was present; its positions are then not set
  // here.
  AContext.Add(std::move(record));
}

}  // namespace vl
