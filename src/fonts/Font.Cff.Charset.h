#pragma once
// The glyph container of a CFF font DICT: the glyph list with its CharStrings INDEX, charset and
// encoding, and the FDSelect of CID-keyed fonts.
#include <cstdint>
#include <memory>
#include <vector>

#include "Font.Cff.Index.h"

namespace vl {

class TCffCharSetData {
 public:
  explicit TCffCharSetData(TCffCharsetList* charset) : FCharset(charset) {}
  void LoadFromStream(TStream& stream, int32_t CharstringCount);
  void LoadDefaultCharSet(int32_t DefaultCharset, int32_t CharstringCount);
  void SaveToStream(TStream& stream) const;
  void LoadStrings(const TCffStringIndex& StringIndex, bool IsCidFont);
  void SaveStrings(TCffStringIndex& StringIndex);
  UnicodeString GetCharnameForSID(int32_t sid) const;
  int32_t GetByteSize() const;
  // Format 0, 1 or 2 and the number of ranges it takes.
  void ComputeFormat(int32_t& ranges, int32_t& format) const;
  UnicodeString GetCharsetName(int32_t i) const { return FCharset->GetCharsetEntry(i)->GetCharname(); }
  void SetCharsetName(int32_t i, const UnicodeString& name) { FCharset->GetCharsetEntry(i)->FCharname = name; }
  int32_t GetCharsetSID(int32_t i) const { return FCharset->GetCharsetEntry(i)->FSID; }
  // Raises "Charset SID out of range: %d" for an index outside the glyph list.
  void SetCharsetSID(int32_t i, uint16_t sid);

 private:
  TCffCharsetList* FCharset;
};

enum class TCffFontEncodingType { cffEtStandard = 0, cffEtExpert = 1, cffEtUserDefined = 2 };

class TCffTopDictEncoding {
 public:
  explicit TCffTopDictEncoding(TCffCharsetList* charset) : FCharSet(charset) {}
  void LoadFromStream(TStream& stream, uint32_t EncodingOffset);
  void SaveToStream(TStream& stream);
  int32_t GetByteSize();
  void CalcFormat(int32_t& ranges, int32_t& format);
  TCffFontEncodingType GetEncodingType() const { return FEncodingType; }

 private:
  // The codes of a predefined encoding; glyphs past its table get their GID unless that code is taken.
  std::vector<int32_t> PredefinedCodes(TCffFontEncodingType type) const;
  void FillPredefined(TCffFontEncodingType type);
  bool MatchesPredefined(TCffFontEncodingType type) const;
  int32_t CountRanges() const;

  TCffFontEncodingType FEncodingType = TCffFontEncodingType::cffEtStandard;
  TCffCharsetList* FCharSet;
};

// Glyphs From to To (both included) of an FDSelect range get the font DICT Fd.
struct TCffFdSelectPaint {
  int32_t From, To;
  uint8_t Fd;
};

class TCffFdSelect {
 public:
  void LoadFromStream(TStream& stream, int32_t NumGlyphs);
  void SaveToStream(TStream& stream, int32_t NumGlyphs) const;
  int32_t GetByteSize(int32_t NumGlyphs) const;
  void CalcFormat(int32_t NumGlyphs, int32_t& format, int32_t& ranges, int32_t& size) const;
  // 0 for an index outside the array.
  int32_t GetFontDictIndex(int32_t i) const;
  void SetFontDictIndex(int32_t i, uint8_t fd);
  void SetCount(int32_t n) { FdValues.resize(static_cast<size_t>(n), 0); }
  int32_t GetCount() const { return static_cast<int32_t>(FdValues.size()); }

 private:
  void ApplyPaints(const std::vector<TCffFdSelectPaint>& paints);
  std::vector<uint8_t> FdValues;
};

class TCffCharSet {
 public:
  TCffCharSet();
  void Clear() { FCharset->Clear(); }
  void LoadFromStream(TStream& stream, uint32_t CharsetOffset, uint32_t EncodingOffset, uint32_t CharStringsOffset);
  void LoadStrings(const TCffStringIndex& StringIndex, bool IsCidFont) { FCharsetData->LoadStrings(StringIndex, IsCidFont); }
  void SaveStrings(TCffStringIndex& StringIndex) { FCharsetData->SaveStrings(StringIndex); }
  // A named glyph with a copy of the whole charstring; codes outside 0 to 255 become 0.
  void Add(const UnicodeString& Charname, int32_t CharCode, TStream& charstring);
  // A glyph with the CID as its SID and a copy of the charstring.
  void Add(uint16_t cid, TStream& charstring);
  void SortBySID();
  void SortByCharCode() { FCharset->SortByCharCode(); }
  void Sort(bool IsCidFont);
  UnicodeString GetCharnameForSID(int32_t sid) const { return FCharsetData->GetCharnameForSID(sid); }
  UnicodeString GetCharnameByCode(int32_t code) const;
  void FillCharstringsIntoList(std::vector<TMemoryStream*>& list) const;
  void FillCharnamesIntoList(std::vector<UnicodeString>& strings) const;
  void RemoveSupplementEncoding() { FCharset->RemoveSupplementEncoding(); }
  void RepairCharcodes() { FCharset->RepairCharcodes(); }
  int32_t GetByteSize(bool IsCidKeyed);

  int32_t GetCharsetDataByteSize() const { return FCharsetData->GetByteSize(); }
  int32_t GetCharStringByteSize() const { return FCharstringsIndex->GetByteSize(); }
  int32_t GetEncodingByteSize() const { return FEncoding->GetByteSize(); }
  int32_t GetCount() const { return FCharset->GetCount(); }
  TCffCharSetEntry* GetCharsetEntry(int32_t i) const { return FCharset->GetCharsetEntry(i); }
  UnicodeString GetCharName(int32_t i) const { return GetCharsetEntry(i)->GetCharname(); }
  int32_t GetSID(int32_t i) const { return GetCharsetEntry(i)->FSID; }
  int32_t GetCharCode(int32_t i) const { return GetCharsetEntry(i)->FCharCode; }
  TCffFontEncodingType GetEncodingType() const { return FEncoding->GetEncodingType(); }
  TCffCharsetList& GetList() const { return *FCharset; }
  TCffCharSetData& GetCharsetData() const { return *FCharsetData; }
  TCffCharStringsIndex& GetCharStringsIndex() const { return *FCharstringsIndex; }
  TCffTopDictEncoding& GetEncoding() const { return *FEncoding; }

  bool FIsCidFont = false;

 private:
  std::unique_ptr<TCffCharsetList> FCharset;
  std::unique_ptr<TCffCharSetData> FCharsetData;
  std::unique_ptr<TCffCharStringsIndex> FCharstringsIndex;
  std::unique_ptr<TCffTopDictEncoding> FEncoding;
};

}  // namespace vl
