#pragma once
// CFF INDEX structures: the offset array, the Name, String and subroutine INDEXes, and the glyph
// list with the CharStrings INDEX that fills it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ArrayTypes.h"
#include "KV_Classes.h"
#include "KV_Strings.h"

namespace vl {

// Big-endian reads and writes of CFF data; short reads raise the stream's error.
uint8_t CffReadCard8(TStream& stream);
uint16_t CffReadCard16(TStream& stream);
void CffWriteCard8(TStream& stream, uint8_t value);
void CffWriteCard16(TStream& stream, uint16_t value);
// Raises the list's range error when index lies outside 0 to count - 1.
void CffCheckListIndex(int64_t index, size_t count);

class TCffIndexData {
 public:
  TCffIndexData() = default;
  virtual ~TCffIndexData() = default;
  TCffIndexData(const TCffIndexData&) = delete;
  TCffIndexData& operator=(const TCffIndexData&) = delete;

  // Leaves the stream at the first data byte.
  bool LoadOffsetValues(TStream& stream);
  void WriteOffsets(TStream& stream) const;
  uint8_t ComputeOffsetSize() const;
  int32_t GetOffsetCount() const { return static_cast<int32_t>(FOffsets.size()); }
  // Offset i + 1 minus offset i.
  int32_t GetItemByteSize(int32_t i) const;
  void ClearOffsets() { FOffsets.clear(); }
  int32_t GetIndexDataByteSize() const;

  // For the INDEXes of items: offsets from the items' sizes, the whole INDEX written, its size.
  void ComputeOffsets();
  void SaveToStream(TStream& stream);
  int32_t GetByteSize();

 protected:
  virtual int32_t ItemCount() const { return 0; }
  virtual int64_t ItemSize(int32_t /*i*/) const { return 0; }
  virtual void WriteItem(TStream& /*stream*/, int32_t /*i*/) const {}
  // Seeks to item i's data; false when the item lies outside the stream or has no bytes.
  bool SeekToItem(TStream& stream, int32_t i) const;
  // Puts the stream behind the INDEX data as far as the stream reaches.
  void SeekBehindData(TStream& stream) const;

  std::vector<uint32_t> FOffsets;

 private:
  int64_t FDataStart = 0;  // position of the byte before item data (offsets count from 1)
};

class TCffNameIndex : public TCffIndexData {
 public:
  void Clear();
  void Add(const UnicodeString& name) { FFontNames.push_back(name); }
  bool LoadFromStream(TStream& stream);
  UnicodeString GetFontName(int32_t i) const;
  void SetFontname(int32_t i, const UnicodeString& name);
  int32_t GetCount() const { return static_cast<int32_t>(FFontNames.size()); }

 protected:
  int32_t ItemCount() const override { return GetCount(); }
  int64_t ItemSize(int32_t i) const override { return static_cast<int64_t>(FFontNames[static_cast<size_t>(i)].size()); }
  void WriteItem(TStream& stream, int32_t i) const override { stream.WriteString(WideToBytes(FFontNames[static_cast<size_t>(i)])); }

 private:
  std::vector<UnicodeString> FFontNames;
};

class TCffStringIndex : public TCffIndexData {
 public:
  // Empties the custom strings.
  void Clear();
  bool LoadFromStream(TStream& stream);
  int32_t AddString(const UnicodeString& s);
  UnicodeString GetCffString(int32_t sid) const;
  // SID of a standard string, else -1.
  static int32_t IndexOfCffStdString(const UnicodeString& s);
  int32_t GetCount() const { return static_cast<int32_t>(FCffStrings.size()); }

 protected:
  int32_t ItemCount() const override { return GetCount(); }
  int64_t ItemSize(int32_t i) const override { return static_cast<int64_t>(FCffStrings[static_cast<size_t>(i)].size()); }
  void WriteItem(TStream& stream, int32_t i) const override { stream.WriteString(WideToBytes(FCffStrings[static_cast<size_t>(i)])); }

 private:
  std::vector<UnicodeString> FCffStrings;
  std::unordered_map<UnicodeString, int32_t> FCustomIndex;  // first position of each custom string
};

class TCffSubrIndex : public TCffIndexData {
 public:
  void Clear();
  bool LoadFromStream(TStream& stream);
  void SetCount(int32_t n);
  TMemoryStream* GetSubRoutine(int32_t i) const;
  int32_t GetCount() const { return FSubrs.GetCount(); }
  int32_t GetBias() const;
  const TStreamArray& GetSubrs() const { return FSubrs; }

 protected:
  int32_t ItemCount() const override { return GetCount(); }
  int64_t ItemSize(int32_t i) const override { return FSubrs.GetItem(i)->GetSize(); }
  void WriteItem(TStream& stream, int32_t i) const override { stream.WriteString(FSubrs.GetItem(i)->Data()); }

 private:
  TStreamArray FSubrs;
};

// The subroutine number bias of Type 2 charstrings for a subroutine count.
int32_t CffSubrBias(int32_t count);

class TCffCharSetEntry {
 public:
  TCffCharSetEntry() : FCharstring(std::make_unique<TMemoryStream>()) {}

  void AddSupplementalCharCode(int32_t code) { FSupplCharCodes.push_back(code); }
  int32_t GetNumSupplCharCodes() const { return static_cast<int32_t>(FSupplCharCodes.size()); }
  int32_t GetSupplementalCharCode(int32_t i) const;
  void ClearSupplementalCharCodes() { FSupplCharCodes.clear(); }
  UnicodeString GetCharname() const;

  UnicodeString FCharname;
  uint16_t FSID = 0xFFFF;
  std::unique_ptr<TMemoryStream> FCharstring;
  int32_t FCharCode = 0;
  int32_t FCharWidth = 0;
  bool FIsSpaceChar = false;

 private:
  std::vector<int32_t> FSupplCharCodes;
};

class TCffCharsetList {
 public:
  void Clear() { FCharsetList.clear(); }
  TCffCharSetEntry* Add();
  UnicodeString GetCharnameByCode(int32_t code) const;
  void SortBySID();
  void SortByCharCode();
  void AddSupplementalCharCode(uint16_t sid, int32_t code);
  int32_t GetNumberOfSupplementalEncodings() const;
  void GetSupplementalCode(int32_t k, int32_t& sid, int32_t& code) const;
  void RemoveSupplementEncoding();
  void RepairCharcodes();
  TCffCharSetEntry* GetCharsetEntry(int32_t i) const;
  int32_t GetCount() const { return static_cast<int32_t>(FCharsetList.size()); }
  int32_t GetCharCode(int32_t i) const { return GetCharsetEntry(i)->FCharCode; }
  TMemoryStream* GetCharString(int32_t i) const { return GetCharsetEntry(i)->FCharstring.get(); }

 private:
  std::vector<std::unique_ptr<TCffCharSetEntry>> FCharsetList;
};

class TCffCharStringsIndex : public TCffIndexData {
 public:
  explicit TCffCharStringsIndex(TCffCharsetList* charset) : FCharSet(charset) {}
  bool LoadFromStream(TStream& stream);
  TMemoryStream* GetCharString(int32_t i) const { return FCharSet->GetCharString(i); }
  int32_t GetCount() const { return FCharSet->GetCount(); }
  TCffCharSetEntry* GetCharsetEntry(int32_t i) const { return FCharSet->GetCharsetEntry(i); }

 protected:
  int32_t ItemCount() const override { return GetCount(); }
  int64_t ItemSize(int32_t i) const override { return GetCharString(i)->GetSize(); }
  void WriteItem(TStream& stream, int32_t i) const override { stream.WriteString(GetCharString(i)->Data()); }

 private:
  TCffCharsetList* FCharSet;
};

}  // namespace vl
