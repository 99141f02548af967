#pragma once
// The dictionaries a new signature field writes: the signature dictionary under /V, which leaves
// placeholders for the byte ranges and the signature of a field that names a signing certificate,
// and the signature references, which leave placeholders for an object digest. The save records
// where they lie; the signature is filled in once the whole file is written.
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.SaveContext.h"

namespace vl {

class TSignatureItem;

// The signature dictionary of a new signature field.
class TPdfSignature : public TPdfDictionary {
 public:
  explicit TPdfSignature(TSignatureItem* AItem = nullptr) : FSignatureItem(AItem) { FDictType = TPdfDictType::dtSignature; }
  TSignatureItem* GetSignatureItem() const { return FSignatureItem; }

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override { return std::make_unique<TPdfSignature>(FSignatureItem); }
  UnicodeString DoGetAsString() override { return u"PdfSignature " + TPdfDictionary::DoGetAsString(); }
  // For a field to be signed: /ByteRange and /Contents placeholders first, recorded in the context.
  void DoSaveToStream(TStream& AStream, TPdfSaveContext& AContext) override;

 private:
  TSignatureItem* FSignatureItem;  // not owned
};

class TPdfDictSignatureRef : public TPdfDictionary {
 public:
  explicit TPdfDictSignatureRef(TSignatureItem* AItem = nullptr) : FSignatureItem(AItem) {}
  // /TransformMethod FieldMDP, else DocMDP.
  TDigestType GetTransformMethod();
  // /DigestMethod SHA1, else MD5.
  TPdfHashAlgorithm GetDigestMethod();

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override {
    return std::make_unique<TPdfDictSignatureRef>(FSignatureItem);
  }
  // For a new item: placeholders for /DigestLocation and /DigestValue (a zero digest), recorded in
  // the context.
  void DoSaveToStream(TStream& AStream, TPdfSaveContext& AContext) override;

 private:
  TSignatureItem* FSignatureItem;  // not owned
};

// In the written stream, each signature the context recorded: its byte ranges, then the signature
// of their digest. Raises when a placeholder is not where the record says or is too small.
void SignSavedSignatures(TPdfSaveContext& AContext, TStream& AStream);

}  // namespace vl
