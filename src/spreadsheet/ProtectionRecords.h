#pragma once
// The password verifier of the protection records, the records that hold it, and the protected ranges
// of a sheet. Passwords are kept only as their hash.
#include <cstdint>
#include <memory>
#include <vector>

#include "CellAddress.h"
#include "KV_Strings.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

// The 16-bit hash of the published BIFF8 format; 0 for an empty password.
uint16_t Biff8PasswordHash(const UnicodeString& password);

// Ranges 0-based in the list, 1-based at the workbook API.
struct TProtectedRange {
  UnicodeString Name;
  std::vector<TXlsCellRange> Ranges;
  uint16_t PasswordHash = 0;
  UnicodeString SecurityDescriptor;

  void SetPassword(const UnicodeString& password) { PasswordHash = Biff8PasswordHash(password); }
  bool operator==(const TProtectedRange&) const = default;
};

// Adds delta to every side of every range, in place; an overflow raises feInvalidRange.
void IncRange(std::vector<TXlsCellRange>& ranges, int32_t delta);

struct TWorkbookProtectionOptions {
  bool Window = false, Structure = false;
  bool operator==(const TWorkbookProtectionOptions&) const = default;
};

struct TSharedWorkbookProtectionOptions {
  bool SharingWithTrackChanges = false;
  bool operator==(const TSharedWorkbookProtectionOptions&) const = default;
};

struct TProtectionRecordIds {
  static constexpr int32_t kWindowProtect = 0x0019, kProtect = 0x0012, kPassword = 0x0013, kProt4Rev = 0x01AF,
                           kProt4RevPass = 0x01BC, kWriteProt = 0x0086, kFileSharing = 0x005B;
};

// A one-word record (a flag or a password hash), made when missing.
TxBaseRecord& EnsureWordRecord(std::unique_ptr<TBaseRecord>& record, int32_t id);
// The word of a one-word record; 0 without the record.
int32_t RecordWordOrZero(const TBaseRecord* record);
// FILESHARING: the read-only recommendation, the password hash and the user name.
std::unique_ptr<TBaseRecord> NewFileSharingRecord(bool recommend_read_only, uint16_t hash, const UnicodeString& user);

}  // namespace vl::xls
