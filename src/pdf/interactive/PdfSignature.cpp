#include "pdf/interactive/PdfSignature.h"

#include "pdf/interactive/SignatureCollection.h"
#include "platform/KV_Strings.h"

namespace vl {

namespace {

void Write(TStream& AStream, const std::string& ABytes) { AStream.Write(ABytes.data(), static_cast<int64_t>(ABytes.size())); }

}  // namespace

TDigestType TPdfDictSignatureRef::GetTransformMethod() {
  UnicodeString method;
  return LookupName(u"TransformMethod", method) && SameText(method, u"FieldMDP") ? TDigestType::dtFieldMDP
                                                                               : TDigestType::dtDocMDP;
}

TPdfHashAlgorithm TPdfDictSignatureRef::GetDigestMethod() {
  UnicodeString method;
  return LookupName(u"DigestMethod", method) && SameText(method, u"SHA1") ? TPdfHashAlgorithm::htSHA1
                                                                        : TPdfHashAlgorithm::htMD5;
}

void TPdfDictSignatureRef::DoSaveToStream(TStream& AStream, TPdfSaveContext& AContext) {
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
      record->Byterangelength = 31;
      Write(AStream, "[0 0]" + std::string(26, ' '));
    } else if (key == u"DigestValue") {
      Write(AStream, "/DigestValue ");
      const bool sha1 = record->HashAlgorithm == TPdfHashAlgorithm::htSHA1;
      record->DigestPosition = AStream.GetPosition();
      record->DigestLength = sha1 ? 42 : 34;
      // A zero digest of the right length keeps the dictionary readable until a signer fills it in.
      const size_t digits = record->DigestLength - 2;
      Write(AStream, "<" + std::string(digits, '0') + ">" + (sha1 ? "" : " "));
    } else {
      TPdfName(key).SaveToStream(AStream, AContext);
      Write(AStream, " ");
      value->SaveToStream(AStream, AContext);
    }
  }
  Write(AStream, ">>\n");
  AContext.Add(std::move(record));
}

}  // namespace vl
