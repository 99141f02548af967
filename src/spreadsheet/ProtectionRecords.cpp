#include "ProtectionRecords.h"

#include <limits>

#include "WbMessages.h"

namespace vl::xls {

uint16_t Biff8PasswordHash(const UnicodeString& password) {
  if (password.empty()) return 0;
  uint32_t hash = 0;
  for (size_t i = 0; i < password.size(); ++i) {
    const uint32_t shift = static_cast<uint32_t>((i + 1) % 15);
    const uint32_t c = static_cast<uint32_t>(password[i]) & 0x7FFF;
    hash ^= ((c << shift) | (c >> (15 - shift))) & 0x7FFF;
  }
  hash ^= static_cast<uint32_t>(password.size()) & 0xFFFF;
  return static_cast<uint16_t>(hash ^ 0xCE4B);
}

void IncRange(std::vector<TXlsCellRange>& ranges, int32_t delta) {
  auto add = [delta](int32_t& value) {
    const int64_t sum = int64_t{value} + delta;
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max())
      TWbMessages::ThrowException(WbErr::feInvalidRange, {UnicodeString()});
    value = static_cast<int32_t>(sum);
  };
  for (TXlsCellRange& range : ranges)
    for (int32_t* side : {&range.Left, &range.Top, &range.Right, &range.Bottom}) add(*side);
}

TxBaseRecord& EnsureWordRecord(std::unique_ptr<TBaseRecord>& record, int32_t id) {
  auto* body = dynamic_cast<TxBaseRecord*>(record.get());
  if (!body || body->Get_DataSize() < 2) {
    record = std::make_unique<TxBaseRecord>(id, TBytes{0, 0});
    body = static_cast<TxBaseRecord*>(record.get());
  }
  return *body;
}

int32_t RecordWordOrZero(const TBaseRecord* record) {
  const auto* body = dynamic_cast<const TxBaseRecord*>(record);
  return body && body->Get_DataSize() >= 2 ? body->GetWord(0) : 0;
}

std::unique_ptr<TBaseRecord> NewFileSharingRecord(bool recommend_read_only, uint16_t hash, const UnicodeString& user) {
  // The format asks for a user name of at least one character.
  const UnicodeString name = user.empty() ? UnicodeString(u" ") : user.substr(0, 54);
  TBytes body{static_cast<uint8_t>(recommend_read_only ? 1 : 0), 0, static_cast<uint8_t>(hash & 0xFF),
              static_cast<uint8_t>(hash >> 8), static_cast<uint8_t>(name.size() & 0xFF),
              static_cast<uint8_t>(name.size() >> 8), 1};
  for (char16_t c : name) {
    body.push_back(static_cast<uint8_t>(c & 0xFF));
    body.push_back(static_cast<uint8_t>(c >> 8));
  }
  return std::make_unique<TxBaseRecord>(TProtectionRecordIds::kFileSharing, std::move(body));
}

}  // namespace vl::xls
