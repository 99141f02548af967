#pragma once
// CFF INDEX structures: the offset array, the Name, String and subroutine INDEXes, and the glyph
// list with the CharStrings INDEX that fills it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
  bool ItemInStream(int32_t i, int64_t stream_size) const;
  // Puts the stream behind the INDEX data as far as the stream reaches.
  void SeekBehindData(TStream& stream) const;
  int64_t GetDataStart() const { return FDataStart; }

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

// Bytes read from a font and kept as they are. A large block is asked for in huge pages: faulting in
// megabytes of fresh memory page by page costs more than reading the font.
class TCffLoadedBytes {
 public:
  explicit TCffLoadedBytes(size_t size);
  ~TCffLoadedBytes();
  TCffLoadedBytes(const TCffLoadedBytes&) = delete;
  TCffLoadedBytes& operator=(const TCffLoadedBytes&) = delete;
  char* Data() const { return FData; }
  size_t Size() const { return FSize; }

 private:
  char* FData;
  size_t FSize;
};

// A read-only stream over a font's loaded bytes. The INDEXes read from it keep views of their items
// instead of copies, and share the bytes.
class TCffLoadedStream : public TStream {
 public:
  explicit TCffLoadedStream(std::shared_ptr<const TCffLoadedBytes> bytes, int64_t size);
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* /*buffer*/, int64_t /*count*/) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return FSize; }
  void SetSize(int64_t /*size*/) override {}
  const std::shared_ptr<const TCffLoadedBytes>& GetBytes() const { return FBytes; }

 private:
  std::shared_ptr<const TCffLoadedBytes> FBytes;
  int64_t FSize, FPosition = 0;
};

class TCffSubrIndex : public TCffIndexData {
 public:
  void Clear();
  bool LoadFromStream(TStream& stream);
  void SetCount(int32_t n);
  TMemoryStream* GetSubRoutine(int32_t i) const;
  int32_t GetCount() const;
  int32_t GetBias() const;
  const TStreamArray& GetSubrs() const;
  // Subroutine i's bytes, without making its stream.
  std::string_view GetItemData(int32_t i) const;
  // A loaded INDEX holds views of its subroutines until a stream of one is asked for.
  bool HoldsLoadedItems() const { return FLoadedBytes != nullptr; }
  const std::vector<std::string_view>& GetLoadedItems() const { return FLoadedItems; }

 protected:
  int32_t ItemCount() const override { return GetCount(); }
  int64_t ItemSize(int32_t i) const override { return static_cast<int64_t>(GetItemData(i).size()); }
  void WriteItem(TStream& stream, int32_t i) const override { stream.WriteString(GetItemData(i)); }

 private:
  void MakeStreams() const;

  mutable TStreamArray FSubrs;
  mutable std::vector<std::string_view> FLoadedItems;
  mutable std::shared_ptr<const TCffLoadedBytes> FLoadedBytes;
};

// The subroutine number bias of Type 2 charstrings for a subroutine count.
int32_t CffSubrBias(int32_t count);

class TCffCharSetEntry {
 public:

  void AddSupplementalCharCode(int32_t code) { FSupplCharCodes.push_back(code); }
  int32_t GetNumSupplCharCodes() const { return static_cast<int32_t>(FSupplCharCodes.size()); }
  int32_t GetSupplementalCharCode(int32_t i) const;
  void ClearSupplementalCharCodes() { FSupplCharCodes.clear(); }
  UnicodeString GetCharname() const;
  // A glyph of a CID-keyed font is named by its CID when asked: tens of thousands of names are rarely
  // all wanted.
  void NameByCid() {
    FCharname.clear();
    FNamedByCid = true;
  }
  // The charstring's bytes, wherever they lie.
  std::string_view GetCharstringData() const {
    return FCharstring ? std::string_view(FCharstring->Data()) : FLoadedCharstring;
  }
  // The charstring as a stream of its own, made from the loaded bytes at the first call; what is
  // written to it is the glyph's charstring from then on.
  TMemoryStream& GetCharstring();
  // Bytes that the charset list keeps from the loaded font.
  void SetLoadedCharstring(std::string_view bytes) {
    FCharstring.reset();
    FLoadedCharstring = bytes;
  }

  UnicodeString FCharname;
  uint16_t FSID = 0xFFFF;
  int32_t FCharCode = 0;
  int32_t FCharWidth = 0;
  bool FIsSpaceChar = false;

 private:
  std::vector<int32_t> FSupplCharCodes;
  // A loaded font's glyphs are not copied one by one: most are only read.
  std::unique_ptr<TMemoryStream> FCharstring;
  std::string_view FLoadedCharstring;
  bool FNamedByCid = false;
};

class TCffCharsetList {
 public:
  void Clear() {
    FCharsetList.clear();
    FEntryBlocks.clear();
    FLoadedBytes.clear();
  }
  TCffCharSetEntry* Add();
  // Room for count more entries in one block.
  void Reserve(int32_t count);
  // Keeps the bytes that the loaded glyphs' charstrings view.
  void KeepLoadedBytes(std::shared_ptr<const TCffLoadedBytes> bytes) { FLoadedBytes.push_back(std::move(bytes)); }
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
  TMemoryStream* GetCharString(int32_t i) const { return &GetCharsetEntry(i)->GetCharstring(); }

 private:
  // Entries are made in blocks, as a font may hold tens of thousands of glyphs; an entry that leaves the
  // list stays in its block until the list is cleared.
  class TEntryBlock {
   public:
    explicit TEntryBlock(size_t capacity) : FBytes(capacity * sizeof(TCffCharSetEntry)), FCapacity(capacity) {}
    ~TEntryBlock();
    TEntryBlock(const TEntryBlock&) = delete;
    TEntryBlock& operator=(const TEntryBlock&) = delete;
    // Null when the block is full.
    TCffCharSetEntry* Add();
    size_t GetRoom() const { return FCapacity - FUsed; }

   private:
    TCffLoadedBytes FBytes;
    size_t FCapacity, FUsed = 0;
  };

  std::vector<TCffCharSetEntry*> FCharsetList;
  std::vector<std::unique_ptr<TEntryBlock>> FEntryBlocks;
  std::vector<std::shared_ptr<const TCffLoadedBytes>> FLoadedBytes;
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
  int64_t ItemSize(int32_t i) const override { return static_cast<int64_t>(GetCharsetEntry(i)->GetCharstringData().size()); }
  void WriteItem(TStream& stream, int32_t i) const override { stream.WriteString(GetCharsetEntry(i)->GetCharstringData()); }

 private:
  TCffCharsetList* FCharSet;
};

}  // namespace vl
