#pragma once
// The binary record model shared by the PowerPoint and the Office drawing records: the 8-byte header,
// atoms that keep their body as bytes, containers of child records, and the registry of record classes.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "KV_Classes.h"
#include "KV_Strings.h"

namespace vl::ppt {

struct TRecordHeader {
  uint16_t Info = 0;  // bits 0-3 version (0xF: container), bits 4-15 instance
  uint16_t RecordType = 0;
  uint32_t Size = 0;  // body length
};

// Reads 8 bytes; false when fewer are left.
bool ReadRecordHeader(TStream& Stream, TRecordHeader& Header);
void WriteRecordHeader(TStream& Stream, const TRecordHeader& Header);

class TCustomRecord {
 public:
  TCustomRecord() = default;
  virtual ~TCustomRecord() = default;
  TCustomRecord(const TCustomRecord&) = delete;
  TCustomRecord& operator=(const TCustomRecord&) = delete;

  uint16_t RecordType = 0;
  uint16_t Info = 0;
  TCustomRecord* Parent = nullptr;

  uint16_t GetInstance() const { return static_cast<uint16_t>(Info >> 4); }
  void SetInstance(uint16_t Value) { Info = static_cast<uint16_t>((Value << 4) | (Info & 0xF)); }
  uint16_t GetVersion() const { return Info & 0xF; }
  uint32_t GetRecordSize() { return DoGetRecordSize(); }

  virtual void Assign(const TCustomRecord& Source);
  // The stream stands after the header; exactly Header.Size bytes are read.
  virtual void LoadFromStream(TStream& Stream, const TRecordHeader& Header);
  virtual void SaveToStream(TStream& Stream);
  virtual UnicodeString AsString();

 protected:
  virtual uint32_t DoGetRecordSize() = 0;
};

// Chooses the constructor of a record whose body is about to be loaded: records that make default
// children for a new record skip them, as loading would clear them at once.
struct TLoading {};
using TRecordClass = std::unique_ptr<TCustomRecord> (*)(bool ForLoading);
template <class T>
std::unique_ptr<TCustomRecord> NewRecordOf(bool ForLoading) {
  if constexpr (std::is_constructible_v<T, TLoading>)
    if (ForLoading) return std::make_unique<T>(TLoading{});
  return std::make_unique<T>();
}

// Atoms that compute their size and write their own fields (the top-level file-structure records).
class TCustomAtom : public TCustomRecord {};

class TUnknownAtom : public TCustomRecord {
 public:
  TBytes Data;

  void Assign(const TCustomRecord& Source) override;
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;
  UnicodeString AsString() override;

 protected:
  uint32_t DoGetRecordSize() override { return static_cast<uint32_t>(Data.size()); }
};

class TCustomRecordContainer : public TCustomRecord {
 public:
  TCustomRecordContainer();
  ~TCustomRecordContainer() override;

  void Assign(const TCustomRecord& Source) override;
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;
  UnicodeString AsString() override;

  virtual void Clear();
  virtual int32_t Add(std::unique_ptr<TCustomRecord> Item);
  // Adds a new record of the class and returns it.
  template <class T>
  T* AddNew() {
    auto item = std::make_unique<T>();
    T* raw = item.get();
    Add(std::move(item));
    return raw;
  }
  void Insert(int32_t Index, std::unique_ptr<TCustomRecord> Item);  // raises EListError out of 0..Count
  int32_t IndexOf(const TCustomRecord* Item) const;
  TCustomRecord* GetItem(int32_t Index) const;  // raises EListError out of range
  TCustomRecord* GetList(int32_t Index) const { return FList[static_cast<size_t>(Index)].get(); }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  int32_t Count(uint16_t AType);
  // AInstance -1 matches any instance.
  TCustomRecord* Find(uint16_t AType, int32_t AInstance = -1);
  TCustomRecord* FindNext();
  void Remove(uint16_t AType, int32_t AInstance = -1);
  // Takes the child out of the list without freeing it.
  std::unique_ptr<TCustomRecord> Extract(const TCustomRecord* Item);

  // The first child of the type (and instance) as T, nullptr when none is or it has another class.
  template <class T>
  T* FindAs(uint16_t AType, int32_t AInstance = -1) {
    return dynamic_cast<T*>(Find(AType, AInstance));
  }

 protected:
  uint32_t DoGetRecordSize() override;

 private:
  std::vector<std::unique_ptr<TCustomRecord>> FList;
  int32_t FSearchIndex = -1;
  uint16_t FSearchType = 0;
};

// Enters the class for the type; a type registered before keeps its first class.
void RegisterRecordClass(uint16_t ARecordType, TRecordClass AClass);
// A new record for the header: the registered class, else a container for version 0xF and an
// unknown atom otherwise; type and info come from the header. Nothing is read.
std::unique_ptr<TCustomRecord> CreateRecord(const TRecordHeader& Header);
// One record tree at the stream's position; nullptr when fewer than 8 bytes are left.
std::unique_ptr<TCustomRecord> LoadRecord(TStream& Stream);

// For the current thread, loading uses only the fallback classes while one of these lives.
class TFallbackRecordsOnly {
 public:
  TFallbackRecordsOnly();
  ~TFallbackRecordsOnly();
  TFallbackRecordsOnly(const TFallbackRecordsOnly&) = delete;
  TFallbackRecordsOnly& operator=(const TFallbackRecordsOnly&) = delete;

 private:
  bool FPrevious;
};

// Record trees nest at most this deep.
constexpr int kMaxRecordDepth = 64;

// "True" / "False" and "-1" / "0" as the dumps write Booleans.
UnicodeString BoolText(bool Value);
UnicodeString BoolNumberText(bool Value);
// Each byte as two upper-case hexadecimal digits and a blank.
UnicodeString HexBytes(const uint8_t* Data, size_t Count);

}  // namespace vl::ppt
