#pragma once
// The public-key security handler ("Adobe.PubSec", adbe.pkcs7.s3, s4 and s5): the file key comes
// from a seed that PKCS#7 envelopes carry for the holders of the recipients' private keys.
#include <cstdint>

#include "pdf/security/PDF.SecurityHandler.h"

namespace vl {

// A /CF entry of a public-key document, with the envelopes of its recipients.
class TPublicKeyCryptFilter : public TCryptFilter {
 public:
  TPublicKeyCryptFilter() { FCryptFilterType = TCryptFilterType::cftPublicKey; }

  void AddRecipient(const RawByteString& ARecipient) { FRecipients.Add(ARecipient); }
  RawByteString GetRecipient(int32_t index) const { return FRecipients.GetItem(index); }
  int32_t GetRecipientCount() const { return FRecipients.GetCount(); }
  const TRawByteStringList& GetRecipients() const { return FRecipients; }

  bool FEncryptMetaData = true;

 protected:
  void DoLoadFromDict(const UnicodeString& AFilterName, TPdfDictionary* ACryptFilterDict, int32_t AKeyLength) override;
  void DoSaveToDict(TPdfDictionary* ADictionary) override;

 private:
  TRawByteStringList FRecipients;
};

class TPdfPublicKeySecurityHandler : public TPdfSecurityHandlerBase {
 public:
  TPdfPublicKeySecurityHandler();

  // The issuer-and-serial records of every envelope's recipients.
  void GetRecipients(TRawByteStringList& ARecipients) const;
  const TRawByteStringList& GetEnvelopes() const { return FRecipientsPkcs7; }
  const RawByteString& GetSeed() const { return FSeed; }

 protected:
  void DoInitialize(TSecurityParams* ASecurityParams) override;
  void DoLoadFromDictionary(TPdfDictionary* AEncryptDictionary) override;
  TPdfUserAccessPrivileges DoGetPermissions() override;
  void DoSaveToDictionary(TPdfDictionary* ADictionary) override;
  bool DoAuthenticate(TPasswordHandler* APasswordHandler, TAuthentificationMode AAuthMode) override;
  bool DoAuthenticateWithPermissions(TPasswordHandler* APasswordHandler, TAuthentificationMode AAuthMode,
                                     const TPdfUserAccessPrivileges& ARequiredPermissions) override;
  void DoGetSecurityParams(TSecurityParams* ASecurityParams) override;

 private:
  bool GetSeedAndPermissions();
  void ComputeKeyGenerationValue();
  void BuildEnvelopes(const TSecurityParams& AParams);

  RawByteString FSeed;
  TRawByteStringList FRecipientsPkcs7;
  TRawByteStringList FRecipients;
};

}  // namespace vl
