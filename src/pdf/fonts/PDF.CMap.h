#pragma once
// The one CMap model of the system: code space ranges that split shown strings into codes, and
// mapping ranges from codes to CIDs, Unicode values or ligature texts; with the CMap writers.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "pdf/core/PDF.FontInterface.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Strings.h"

namespace vl {

struct TCodeSpaceRangeEntry {
  uint32_t StartCode = 0;
  uint32_t EndCode = 0;
  int32_t NumCodeBytes = 0;
};

class TCodeSpaceRangeEntryList {
 public:
  void Clear() { FCodeSpaceList.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FCodeSpaceList.size()); }
  const TCodeSpaceRangeEntry& GetItem(int32_t Index) const { return FCodeSpaceList.at(static_cast<size_t>(Index)); }
  void Assign(const TCodeSpaceRangeEntryList& ASource) { FCodeSpaceList = ASource.FCodeSpaceList; }
  void AddCodeSpace(uint32_t AStartCode, uint32_t AEndCode, int32_t NumCharCodeBytes);
  // The code length at the 1-based byte position; 0 when no range matches or the position is
  // beyond the string.
  int32_t GetNumCharCodeBytes(std::string_view AStr, int32_t AStrPos) const;
  // The code at the position; 0 when no range matches.
  int32_t GetCharCode(std::string_view AStr, int32_t AStrPos) const;
  // Both at once: the code, and its length in ANumBytes.
  int32_t GetCharCode(std::string_view AStr, int32_t AStrPos, int32_t& ANumBytes) const;

 private:
  // The code length, and in ACandidate the value that matched.
  int32_t Match(std::string_view AStr, int32_t AStrPos, uint32_t& ACandidate) const;

  std::vector<TCodeSpaceRangeEntry> FCodeSpaceList;  // tried in insertion order
};

struct TCodeRangeEntry {
  int32_t StartCode = 0;
  int32_t EndCode = 0;
  int32_t NumEncodingBytes = 0;
  int32_t MapCode = -1;  // target of StartCode; -1 for none
  UnicodeString MapLigature;

  // The target of a code of the range, wrapping as 32-bit values do.
  int32_t TargetOf(int64_t ACode) const {
    return static_cast<int32_t>(static_cast<uint32_t>(MapCode) + static_cast<uint32_t>(ACode - StartCode));
  }
  int64_t CodeCount() const { return EndCode >= StartCode ? int64_t{EndCode} - StartCode + 1 : 0; }
};

class TCodeRangeList {
 public:
  int32_t Count() const { return static_cast<int32_t>(FRangeList.size()); }
  const TCodeRangeEntry& GetItem(int32_t Index) const { return FRangeList.at(static_cast<size_t>(Index)); }
  const std::vector<TCodeRangeEntry>& GetRanges() const { return FRangeList; }
  void Add(int32_t AStartCode, int32_t AEndCode, int32_t NumEncodingBytes, int32_t AMapCode,
           const UnicodeString& AMapLigature = {});
  void Add(const TCodeRangeEntry& AEntry);
  // Replaces the ranges; a sorted list is indexed.
  void SetRanges(std::vector<TCodeRangeEntry> ARanges);
  void Reserve(size_t ACount) { FRangeList.reserve(ACount); }
  void Clear();
  void Assign(const TCodeRangeList& ASource);
  // Sorts by start code and indexes the start codes for the lookups.
  void Sort();
  // The i-th code (from 0) reading the ranges one after another; -1 beyond the last.
  int32_t GetCharacterCode(int64_t Index) const;
  // The last range starting at or before the code, when it holds the code; searched by start code.
  const TCodeRangeEntry* Lookup(int64_t ACode) const;
  int32_t LookupMappedCharCode(int64_t ACode) const;
  int64_t NumMapedCodes() const;

 private:
  void DropIndex();
  void IndexBuckets();
  // The number of start codes up to the code, from the buckets.
  size_t BucketedStartsUpTo(int64_t ACode) const;

  std::vector<TCodeRangeEntry> FRangeList;
  std::vector<int32_t> FStartCodes;  // of the sorted list; empty while the list changes
  // The codes from the first start code to the last in buckets of 2^FBucketShift codes, a few per
  // range, and one more after them. A bucket where no range starts after its first code holds
  // kWholeBucket and the number of start codes up to its codes, any other the index of its first
  // start code: a look-up reads one bucket and searches within it at most. Searching the whole list
  // per glyph cost much of a large font's set-up.
  static constexpr uint32_t kWholeBucket = uint32_t{1} << 31;
  std::vector<uint32_t> FBuckets;
  int64_t FBucketBase = 0;
  int32_t FBucketShift = 0;
};

class TCMap {
 public:
  // Beyond this many codes, Optimize, ReverseMapping and MergeCmap work on whole ranges.
  static constexpr int64_t kMaxExpandedCodes = int64_t{1} << 20;

  void Clear();
  // Copies both lists; the writing mode stays.
  void Assign(const TCMap& ASource);
  void AddCodeSpaceRange(uint32_t AStartCode, uint32_t AEndCode, int32_t NumCharCodeBytes);
  void AddCodeRange(int32_t AStartCode, int32_t AEndCode, int32_t NumEncodingBytes, int32_t AMapCode,
                    const UnicodeString& AMapLigature = {});
  void ReserveCodeRanges(size_t ACount) { FCodeRangeList.Reserve(ACount); }

  int32_t GetNumCharCodeBytes(std::string_view AStr, int32_t AStrPos) const {
    return FCodeSpaceRangeEntryList.GetNumCharCodeBytes(AStr, AStrPos);
  }
  int32_t GetCharCode(std::string_view AStr, int32_t AStrPos) const {
    return FCodeSpaceRangeEntryList.GetCharCode(AStr, AStrPos);
  }
  int32_t GetCharCode(std::string_view AStr, int32_t AStrPos, int32_t& ANumBytes) const {
    return FCodeSpaceRangeEntryList.GetCharCode(AStr, AStrPos, ANumBytes);
  }
  // The byte count of the first mapping range (in list order) holding the code; 1 when none.
  int32_t GetNumCharCodeBytes(int64_t ACharCode) const;
  bool HasMultipleByteCharCode() const;
  int32_t GetMappedCharCode(int64_t ACharCode) const { return FCodeRangeList.LookupMappedCharCode(ACharCode); }
  // As GetMappedCharCode, but a target of U+FFFD gives the code itself.
  int32_t GetUniCode(int64_t ACharCode) const;
  UnicodeString GetLigature(int64_t ACharCode) const;
  int32_t GetCharacterCode(int64_t Index) const { return FCodeRangeList.GetCharacterCode(Index); }
  int64_t NumDefinedCharCodes() const { return FCodeRangeList.NumMapedCodes(); }
  // Targets by code 0 to 65535 (-1 for none), cut after the largest mapped code.
  std::vector<int32_t> FillMappingToArray() const;

  void Sort() { FCodeRangeList.Sort(); }
  // Joins single codes with consecutive targets into ranges.
  void Optimize();
  // Turns the mapping into its inverse (target to code); the first code of a target wins.
  void ReverseMapping();
  // A reversed copy, in horizontal writing mode.
  TCMap Reversed() const;
  // Adds the mappings of AMap for the codes this CMap lacks.
  void MergeCmap(const TCMap& AMap);

  void SaveToStream(TStream& AStream);
  void SaveToUnicodeToStream(TStream& AStream);

  const TCodeSpaceRangeEntryList& GetCodeSpaceRanges() const { return FCodeSpaceRangeEntryList; }
  const TCodeRangeList& GetCodeRanges() const { return FCodeRangeList; }
  TWritingMode GetWritingMode() const { return FWritingMode; }
  // For the parser.
  void SetWritingMode(TWritingMode Value) { FWritingMode = Value; }
  void AssignCodeSpaceRanges(const TCMap& ASource) { FCodeSpaceRangeEntryList.Assign(ASource.FCodeSpaceRangeEntryList); }

 private:
  // "begincmap", the code space and mapping blocks, "endcmap"; ATarget writes a range's target.
  void SaveCMapText(TStream& AStream, const char* ABegin, const char* AEnd,
                    const std::function<std::string(const TCodeRangeEntry&)>& ATarget);

  TCodeSpaceRangeEntryList FCodeSpaceRangeEntryList;
  TCodeRangeList FCodeRangeList;
  TWritingMode FWritingMode = TWritingMode::wmHorizontal;
};

// "<" and four upper-case hexadecimal digits per UTF-16 unit, ">".
UnicodeString ConvertLigatureHex(std::u16string_view AText);

}  // namespace vl
