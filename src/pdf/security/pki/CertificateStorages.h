#pragma once
// The certificate storages and the storage manager behind the certificate service: a temporary
// storage and a file storage, certificate files (PFX, PKCS#12, PEM, DER, PKCS#7 sets) loaded into
// them, and the lookups by certificate and by PKCS#7 issuer record.
#include <memory>
#include <vector>

#include "pdf/core/PDF.SecurityInterface.h"
#include "pdf/security/pki/KV_CertificateUtils.h"

namespace vl {

// Certificates in memory; each storage holds its own copy.
class TMemoryCertStorage {
 public:
  virtual ~TMemoryCertStorage() = default;
  void Add(const TX509Certificate& ACertificate) { FCertificates.push_back(ACertificate.Clone()); }
  int32_t GetCount() const { return static_cast<int32_t>(FCertificates.size()); }
  const std::shared_ptr<TX509Certificate>& GetCertificate(int32_t index) const {
    return FCertificates.at(static_cast<size_t>(index));
  }
  // The stored copy with the same encoding, or null.
  std::shared_ptr<TX509Certificate> Find(const TX509Certificate& ACertificate) const;
  void Clear() { FCertificates.clear(); }

 private:
  std::vector<std::shared_ptr<TX509Certificate>> FCertificates;
};

// A storage that remembers the file it was loaded from; consulted only while it has a name.
class TFileStorage : public TMemoryCertStorage {
 public:
  const UnicodeString& GetFileName() const { return FFileName; }
  void SetFileName(const UnicodeString& value) { FFileName = value; }

 private:
  UnicodeString FFileName;
};

enum class TStorageType : uint8_t { stTemp, stFile };

class TCertificateStorageManager {
 public:
  TCertificateStorageManager() = default;

  // Empties the temporary and the file storage.
  void Clear();
  void SetPasswordHandler(const TPasswordHandler& APasswordHandler) { FPasswordHandler.Assign(APasswordHandler); }
  TPasswordHandler& GetPasswordHandler() { return FPasswordHandler; }

  void AddCertToStorage(const TX509Certificate& ACertificate, TMemoryCertStorage& AStorage) { AStorage.Add(ACertificate); }
  // Those the manager does not hold yet go to the temporary storage.
  void AddCertificates(const TMemoryCertStorage& AStorage);
  // The certificate (with its key, where the file holds one) and any further certificates of the
  // file go to the temporary storage, with stFile also to the file storage. Empty for an empty file
  // or a cancelled password request; raises "Fehler beim Laden des Zertifikats..." otherwise.
  RawByteString AddCertificateFromFile(const UnicodeString& AFilename, const UnicodeString& APassword,
                                       TStorageType AStorageType = TStorageType::stTemp);

  // Searched in the temporary storage, then the file storage (only when it has a name).
  std::shared_ptr<TX509Certificate> LookupCertificate(const TX509Certificate& ACertificate, bool ANeedPrivateKey) const;
  std::shared_ptr<TX509Certificate> LookupCertificate(const TPkcs7Issuer& AIssuer, bool ANeedPrivateKey) const;
  void LookupCertificatesFromIssuerList(const std::vector<TPkcs7Issuer>& AIssuers, TMemoryCertStorage& ATarget,
                                        bool ANeedPrivateKey) const;

  TMemoryCertStorage& GetTemporaryStorage() { return FTemporaryStorage; }
  TFileStorage& GetFileStorage() { return FFileStorage; }

 private:
  std::vector<const TMemoryCertStorage*> LookupOrder() const;

  TMemoryCertStorage FTemporaryStorage;
  TFileStorage FFileStorage;
  TPasswordHandler FPasswordHandler;
};

}  // namespace vl
