#include "Font.Cff.Charset.h"

#include <algorithm>
#include <unordered_set>

#include "Font.Cff.Tables.h"
#include "KV_SysUtils.h"

namespace vl {

namespace {

constexpr uint8_t kEncodingSupplementFlag = 0x80;
constexpr int32_t kMaxEncodedCodes = 255;
constexpr int32_t kMaxEncodingRanges = 255;

// Number of ranges of consecutive SIDs from GID 1 on; max_left limits a range's nLeft.
int32_t CountCharsetRanges(const TCffCharsetList& list, int32_t max_left) {
  int32_t ranges = 0, left = 0;
  for (int32_t gid = 1; gid < list.GetCount(); ++gid) {
    const bool continues = gid > 1 && list.GetCharsetEntry(gid)->FSID ==
                                          static_cast<uint16_t>(list.GetCharsetEntry(gid - 1)->FSID + 1) &&
                           left < max_left;
    if (continues) {
      ++left;
    } else {
      ++ranges;
      left = 0;
    }
  }
  return ranges;
}

void WriteCharsetRanges(TStream& stream, const TCffCharsetList& list, bool wide_left) {
  if (list.GetCount() < 2) return;
  const int32_t max_left = wide_left ? 0xFFFF : 255;
  const auto write_left = [&](int32_t left) {
    if (wide_left)
      CffWriteCard16(stream, static_cast<uint16_t>(left));
    else
      CffWriteCard8(stream, static_cast<uint8_t>(left));
  };
  CffWriteCard16(stream, list.GetCharsetEntry(1)->FSID);
  int32_t left = 0;
  for (int32_t gid = 2; gid < list.GetCount(); ++gid) {
    const uint16_t sid = list.GetCharsetEntry(gid)->FSID;
    if (sid != static_cast<uint16_t>(list.GetCharsetEntry(gid - 1)->FSID + 1) || left >= max_left) {
      write_left(left);
      left = 0;
      CffWriteCard16(stream, sid);
    } else {
      ++left;
    }
  }
  write_left(left);
}

int32_t CffPredefinedCode(TCffFontEncodingType type, int32_t sid) {
  return type == TCffFontEncodingType::cffEtStandard ? CffStandardEncodingCode(sid) : CffExpertEncodingCode(sid);
}

int32_t CffPredefinedLimit(TCffFontEncodingType type) {
  return type == TCffFontEncodingType::cffEtStandard ? CffStandardEncodingSidCount : CffExpertEncodingSidCount;
}

}  // namespace

// --- TCffCharSetData ---

void TCffCharSetData::SetCharsetSID(int32_t i, uint16_t sid) {
  if (i < 0 || i >= FCharset->GetCount()) throw Exception(Format(u"Charset SID out of range: %d", {i}));
  FCharset->GetCharsetEntry(i)->FSID = sid;
}

void TCffCharSetData::LoadFromStream(TStream& stream, int32_t CharstringCount) {
  if (CharstringCount == 0) {
    TCffCharSetEntry* notdef = FCharset->Add();
    notdef->FCharname = u".notdef";
    notdef->FCharCode = 0;
  }
  const int32_t count = FCharset->GetCount();
  SetCharsetSID(0, 0);
  const uint8_t format = CffReadCard8(stream);
  if (format == 0) {
    for (int32_t gid = 1; gid < count; ++gid) SetCharsetSID(gid, CffReadCard16(stream));
  } else if (format == 1 || format == 2) {
    for (int32_t gid = 1; gid < count;) {
      const uint16_t first = CffReadCard16(stream);
      int32_t left = format == 1 ? CffReadCard8(stream) : CffReadCard16(stream);
      if (format == 1 && gid + left >= count) left = count - gid - 1;
      for (int32_t k = 0; k <= left; ++k) SetCharsetSID(gid + k, static_cast<uint16_t>(first + k));
      gid += left + 1;
    }
  }
}

void TCffCharSetData::LoadDefaultCharSet(int32_t DefaultCharset, int32_t CharstringCount) {
  if (DefaultCharset != 0) return;
  for (int32_t gid = 0; gid < std::min(CharstringCount, FCharset->GetCount()); ++gid)
    SetCharsetSID(gid, static_cast<uint16_t>(gid));
}

void TCffCharSetData::ComputeFormat(int32_t& ranges, int32_t& format) const {
  const int32_t r1 = CountCharsetRanges(*FCharset, 255);
  const int32_t r2 = CountCharsetRanges(*FCharset, 0xFFFF);
  const int32_t m = FCharset->GetCount() - 1;
  if (3 * r1 < 2 * m || 4 * r2 < 2 * m) {
    format = 4 * r2 < 3 * r1 ? 2 : 1;
    ranges = format == 2 ? r2 : r1;
  } else {
    format = 0;
    ranges = 0;
  }
}

int32_t TCffCharSetData::GetByteSize() const {
  int32_t ranges = 0, format = 0;
  ComputeFormat(ranges, format);
  if (format == 1) return 3 * ranges + 1;
  if (format == 2) return 4 * ranges + 1;
  return std::max(1, 2 * FCharset->GetCount() - 1);
}

void TCffCharSetData::SaveToStream(TStream& stream) const {
  int32_t ranges = 0, format = 0;
  ComputeFormat(ranges, format);
  CffWriteCard8(stream, static_cast<uint8_t>(format));
  if (format == 0)
    for (int32_t gid = 1; gid < FCharset->GetCount(); ++gid) CffWriteCard16(stream, FCharset->GetCharsetEntry(gid)->FSID);
  else
    WriteCharsetRanges(stream, *FCharset, format == 2);
}

void TCffCharSetData::LoadStrings(const TCffStringIndex& StringIndex, bool IsCidFont) {
  for (int32_t i = 0; i < FCharset->GetCount(); ++i) {
    TCffCharSetEntry* entry = FCharset->GetCharsetEntry(i);
    if (entry->FSID == 0xFFFF) continue;
    if (IsCidFont)
      entry->NameByCid();
    else if (entry->FCharname.empty() && entry->FSID >= CffStandardStringCount)
      entry->FCharname = StringIndex.GetCffString(entry->FSID);
  }
}

void TCffCharSetData::SaveStrings(TCffStringIndex& StringIndex) {
  for (int32_t i = 0; i < FCharset->GetCount(); ++i) {
    TCffCharSetEntry* entry = FCharset->GetCharsetEntry(i);
    entry->FSID = static_cast<uint16_t>(StringIndex.AddString(entry->GetCharname()));
  }
}

UnicodeString TCffCharSetData::GetCharnameForSID(int32_t sid) const {
  for (int32_t i = 0; i < FCharset->GetCount(); ++i)
    if (FCharset->GetCharsetEntry(i)->FSID == static_cast<uint16_t>(sid)) return FCharset->GetCharsetEntry(i)->GetCharname();
  return UnicodeString();
}

// --- TCffTopDictEncoding ---

std::vector<int32_t> TCffTopDictEncoding::PredefinedCodes(TCffFontEncodingType type) const {
  const int32_t limit = CffPredefinedLimit(type);
  std::vector<int32_t> codes(static_cast<size_t>(FCharSet->GetCount()));
  std::unordered_set<int32_t> used;
  for (int32_t gid = 0; gid < FCharSet->GetCount(); ++gid) {
    const TCffCharSetEntry* entry = FCharSet->GetCharsetEntry(gid);
    codes[static_cast<size_t>(gid)] = entry->FSID < limit ? CffPredefinedCode(type, entry->FSID) : entry->FCharCode;
    if (entry->FSID < limit) used.insert(codes[static_cast<size_t>(gid)]);
  }
  for (int32_t gid = 0; gid < FCharSet->GetCount(); ++gid)
    if (FCharSet->GetCharsetEntry(gid)->FSID >= limit && used.count(gid) == 0) codes[static_cast<size_t>(gid)] = gid;
  return codes;
}

void TCffTopDictEncoding::FillPredefined(TCffFontEncodingType type) {
  FEncodingType = type;
  const std::vector<int32_t> codes = PredefinedCodes(type);
  for (int32_t gid = 0; gid < FCharSet->GetCount(); ++gid) FCharSet->GetCharsetEntry(gid)->FCharCode = codes[static_cast<size_t>(gid)];
}

void TCffTopDictEncoding::LoadFromStream(TStream& stream, uint32_t EncodingOffset) {
  const int32_t count = FCharSet->GetCount();
  if (count > 0) FCharSet->GetCharsetEntry(0)->FCharCode = 0;
  if (EncodingOffset == 0) return FillPredefined(TCffFontEncodingType::cffEtStandard);
  if (EncodingOffset == 1) return FillPredefined(TCffFontEncodingType::cffEtExpert);
  FEncodingType = TCffFontEncodingType::cffEtUserDefined;
  stream.SetPosition(EncodingOffset);
  const uint8_t format = CffReadCard8(stream);
  if ((format & 0x7F) == 0) {
    int32_t codes = CffReadCard8(stream);
    if (codes >= count) codes = count - 1;
    for (int32_t gid = 1; gid <= codes; ++gid) FCharSet->GetCharsetEntry(gid)->FCharCode = CffReadCard8(stream);
  } else if ((format & 0x7F) == 1) {
    const uint8_t ranges = CffReadCard8(stream);
    uint8_t gid = 1;  // one byte wide, as the format allows
    for (int32_t r = 0; r < ranges; ++r) {
      const int32_t first = CffReadCard8(stream);
      const int32_t left = CffReadCard8(stream);
      for (int32_t k = 0; k <= left; ++k, ++gid) {
        const int32_t code = first + k;
        FCharSet->GetCharsetEntry(gid)->FCharCode = code >= 256 ? 0 : code;
      }
    }
  }
  if (format & kEncodingSupplementFlag) {
    const uint8_t sups = CffReadCard8(stream);
    for (int32_t k = 0; k < sups; ++k) {
      const uint8_t code = CffReadCard8(stream);
      FCharSet->AddSupplementalCharCode(CffReadCard16(stream), code);
    }
  }
}

bool TCffTopDictEncoding::MatchesPredefined(TCffFontEncodingType type) const {
  // The codes a load of the predefined encoding gives, glyphs whose GID it already uses included.
  const std::vector<int32_t> codes = PredefinedCodes(type);
  for (int32_t gid = 0; gid < FCharSet->GetCount(); ++gid)
    if (FCharSet->GetCharsetEntry(gid)->FCharCode != codes[static_cast<size_t>(gid)]) return false;
  return true;
}

int32_t TCffTopDictEncoding::CountRanges() const {
  if (FCharSet->GetCount() < 2) return 0;
  int32_t ranges = 1;
  for (int32_t gid = 2; gid < FCharSet->GetCount() && ranges < kMaxEncodingRanges; ++gid) {
    const int32_t code = FCharSet->GetCharCode(gid);
    if (code == 0) break;
    if (code != FCharSet->GetCharCode(gid - 1) + 1) ++ranges;
  }
  return ranges;
}

void TCffTopDictEncoding::CalcFormat(int32_t& ranges, int32_t& format) {
  ranges = 0;
  format = 0;
  if (MatchesPredefined(TCffFontEncodingType::cffEtStandard)) {
    FEncodingType = TCffFontEncodingType::cffEtStandard;
    return;
  }
  if (MatchesPredefined(TCffFontEncodingType::cffEtExpert)) {
    FEncodingType = TCffFontEncodingType::cffEtExpert;
    return;
  }
  FEncodingType = TCffFontEncodingType::cffEtUserDefined;
  ranges = CountRanges();
  const int32_t n = FCharSet->GetCount();
  format = (n + 1 >= 2 * ranges + 2 || FCharSet->GetNumberOfSupplementalEncodings() > 0) ? 1 : 0;
}

int32_t TCffTopDictEncoding::GetByteSize() {
  int32_t ranges = 0, format = 0;
  CalcFormat(ranges, format);
  if (FEncodingType != TCffFontEncodingType::cffEtUserDefined || FCharSet->GetCount() == 1) return 0;
  int32_t size = format == 0 ? 2 + std::min(FCharSet->GetCount() - 1, kMaxEncodedCodes) : 2 * ranges + 2;
  const int32_t sups = FCharSet->GetNumberOfSupplementalEncodings();
  if (sups > 0) size += 3 * sups + 1;
  return size;
}

void TCffTopDictEncoding::SaveToStream(TStream& stream) {
  if (GetByteSize() == 0) return;  // also a one-glyph list, whose size counts nothing
  int32_t ranges = 0, format = 0;
  CalcFormat(ranges, format);
  const int32_t sups = FCharSet->GetNumberOfSupplementalEncodings();
  CffWriteCard8(stream, static_cast<uint8_t>(format | (sups > 0 ? kEncodingSupplementFlag : 0)));
  if (format == 0) {
    const int32_t codes = std::min(FCharSet->GetCount() - 1, kMaxEncodedCodes);
    CffWriteCard8(stream, static_cast<uint8_t>(codes));
    for (int32_t gid = 1; gid <= codes; ++gid) CffWriteCard8(stream, static_cast<uint8_t>(FCharSet->GetCharCode(gid)));
  } else {
    CffWriteCard8(stream, static_cast<uint8_t>(ranges));
    if (ranges > 0) {
      CffWriteCard8(stream, static_cast<uint8_t>(FCharSet->GetCharCode(1)));
      int32_t left = 0, written = 1;
      for (int32_t gid = 2; gid < FCharSet->GetCount(); ++gid) {
        const int32_t code = FCharSet->GetCharCode(gid);
        if (code == 0) break;
        if (code == FCharSet->GetCharCode(gid - 1) + 1) {
          ++left;
          continue;
        }
        if (written == ranges) break;
        CffWriteCard8(stream, static_cast<uint8_t>(left));
        CffWriteCard8(stream, static_cast<uint8_t>(code));
        left = 0;
        ++written;
      }
      CffWriteCard8(stream, static_cast<uint8_t>(left));
    }
  }
  if (sups > 0) {
    CffWriteCard8(stream, static_cast<uint8_t>(sups));
    for (int32_t k = 0; k < sups; ++k) {
      int32_t sid = 0, code = 0;
      FCharSet->GetSupplementalCode(k, sid, code);
      CffWriteCard8(stream, static_cast<uint8_t>(code));
      CffWriteCard16(stream, static_cast<uint16_t>(sid));
    }
  }
}

// --- TCffFdSelect ---

void TCffFdSelect::LoadFromStream(TStream& stream, int32_t NumGlyphs) {
  const uint8_t format = CffReadCard8(stream);
  if (format == 0) {
    FdValues.assign(static_cast<size_t>(NumGlyphs), 0);
    if (NumGlyphs > 0) stream.ReadBuffer(FdValues.data(), NumGlyphs);
  } else if (format == 3) {
    FdValues.assign(static_cast<size_t>(NumGlyphs), 0);
    std::vector<TCffFdSelectPaint> paints;
    const uint16_t ranges = CffReadCard16(stream);
    int32_t previous_first = 1;
    uint8_t previous_fd = 0;
    const auto paint = [&](int32_t from, int32_t to) {
      if (from <= to) paints.push_back({from, std::min(to, NumGlyphs - 1), previous_fd});
    };
    for (int32_t r = 0; r < ranges; ++r) {
      const int32_t first = CffReadCard16(stream);
      if (first >= NumGlyphs) break;
      const uint8_t fd = CffReadCard8(stream);
      if (first >= previous_first) paint(previous_first, first);
      previous_first = first;
      previous_fd = fd;
    }
    const int32_t sentinel = CffReadCard16(stream);
    if (ranges != 0 && sentinel <= NumGlyphs) paint(previous_first, sentinel - 1);
    ApplyPaints(paints);
  }
}

void TCffFdSelect::ApplyPaints(const std::vector<TCffFdSelectPaint>& paints) {
  // Ranges out of order paint glyphs again and again; the last paint of a glyph holds, so the paints go
  // from the last on, and each glyph is painted once: next[g] is the first glyph from g on not yet painted.
  std::vector<int32_t> next(FdValues.size() + 1);
  for (size_t g = 0; g < next.size(); ++g) next[g] = static_cast<int32_t>(g);
  const auto unpainted_from = [&next](int32_t g) {
    while (next[static_cast<size_t>(g)] != g) {
      next[static_cast<size_t>(g)] = next[static_cast<size_t>(next[static_cast<size_t>(g)])];
      g = next[static_cast<size_t>(g)];
    }
    return g;
  };
  for (auto it = paints.rbegin(); it != paints.rend(); ++it)
    for (int32_t g = unpainted_from(it->From); g <= it->To; g = unpainted_from(g)) {
      FdValues[static_cast<size_t>(g)] = it->Fd;
      next[static_cast<size_t>(g)] = g + 1;
    }
}

void TCffFdSelect::CalcFormat(int32_t NumGlyphs, int32_t& format, int32_t& ranges, int32_t& size) const {
  ranges = 0;
  for (int32_t gid = 0; gid < NumGlyphs; ++gid)
    if (gid == 0 || GetFontDictIndex(gid) != GetFontDictIndex(gid - 1)) ++ranges;
  if (NumGlyphs + 1 < 3 * ranges + 5) {
    format = 0;
    ranges = 0;
    size = NumGlyphs + 1;
  } else {
    format = 3;
    size = 3 * ranges + 5;
  }
}

int32_t TCffFdSelect::GetByteSize(int32_t NumGlyphs) const {
  int32_t format = 0, ranges = 0, size = 0;
  CalcFormat(NumGlyphs, format, ranges, size);
  return size;
}

void TCffFdSelect::SaveToStream(TStream& stream, int32_t NumGlyphs) const {
  int32_t format = 0, ranges = 0, size = 0;
  CalcFormat(NumGlyphs, format, ranges, size);
  CffWriteCard8(stream, static_cast<uint8_t>(format));
  if (format == 0) {
    for (int32_t gid = 0; gid < NumGlyphs; ++gid) CffWriteCard8(stream, static_cast<uint8_t>(GetFontDictIndex(gid)));
    return;
  }
  CffWriteCard16(stream, static_cast<uint16_t>(ranges));
  for (int32_t gid = 0; gid < NumGlyphs; ++gid)
    if (gid == 0 || GetFontDictIndex(gid) != GetFontDictIndex(gid - 1)) {
      CffWriteCard16(stream, static_cast<uint16_t>(gid));
      CffWriteCard8(stream, static_cast<uint8_t>(GetFontDictIndex(gid)));
    }
  CffWriteCard16(stream, static_cast<uint16_t>(NumGlyphs));
}

int32_t TCffFdSelect::GetFontDictIndex(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= FdValues.size()) return 0;
  return FdValues[static_cast<size_t>(i)];
}

void TCffFdSelect::SetFontDictIndex(int32_t i, uint8_t fd) {
  CffCheckListIndex(i, FdValues.size());
  FdValues[static_cast<size_t>(i)] = fd;
}

// --- TCffCharSet ---

TCffCharSet::TCffCharSet()
    : FCharset(std::make_unique<TCffCharsetList>()),
      FCharsetData(std::make_unique<TCffCharSetData>(FCharset.get())),
      FCharstringsIndex(std::make_unique<TCffCharStringsIndex>(FCharset.get())),
      FEncoding(std::make_unique<TCffTopDictEncoding>(FCharset.get())) {}

void TCffCharSet::LoadFromStream(TStream& stream, uint32_t CharsetOffset, uint32_t EncodingOffset,
                                 uint32_t CharStringsOffset) {
  if (CharStringsOffset != 0) {
    stream.SetPosition(CharStringsOffset);
    FCharstringsIndex->LoadFromStream(stream);
  }
  if (CharsetOffset < 3) {
    FCharsetData->LoadDefaultCharSet(static_cast<int32_t>(CharsetOffset), GetCount());
  } else {
    stream.SetPosition(CharsetOffset);
    FCharsetData->LoadFromStream(stream, GetCount());
  }
  if (FIsCidFont) return;
  FEncoding->LoadFromStream(stream, EncodingOffset);
}

void TCffCharSet::Add(const UnicodeString& Charname, int32_t CharCode, TStream& charstring) {
  if (Charname.empty()) return;
  TCffCharSetEntry* entry = FCharset->Add();
  entry->FCharname = Charname[0] == u'/' ? Charname.substr(1) : Charname;
  entry->GetCharstring().CopyFrom(charstring, 0);
  entry->FCharCode = (CharCode < 0 || CharCode > 255) ? 0 : CharCode;
}

void TCffCharSet::Add(uint16_t cid, TStream& charstring) {
  TCffCharSetEntry* entry = FCharset->Add();
  entry->FSID = cid;
  entry->GetCharstring().CopyFrom(charstring, 0);
}

void TCffCharSet::SortBySID() {
  if (!FIsCidFont) FCharset->SortBySID();
}

void TCffCharSet::Sort(bool /*IsCidFont*/) { FCharset->SortBySID(); }

UnicodeString TCffCharSet::GetCharnameByCode(int32_t code) const {
  return FCharset->GetCharnameByCode(static_cast<uint8_t>(code));
}

void TCffCharSet::FillCharstringsIntoList(std::vector<TMemoryStream*>& list) const {
  for (int32_t i = 0; i < GetCount(); ++i) list.push_back(FCharset->GetCharString(i));
}

void TCffCharSet::FillCharnamesIntoList(std::vector<UnicodeString>& strings) const {
  for (int32_t i = 0; i < GetCount(); ++i) strings.push_back(GetCharName(i));
}

int32_t TCffCharSet::GetByteSize(bool IsCidKeyed) {
  int32_t size = GetCharsetDataByteSize() + GetCharStringByteSize();
  if (!IsCidKeyed) size += GetEncodingByteSize();
  return size;
}

}  // namespace vl
