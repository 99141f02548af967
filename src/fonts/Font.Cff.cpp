/*
 * Loads a CFF font set from a stream, writes it back, and runs widths and repairs over its fonts.
 * Loading copies the stream once, parses the four INDEXes in file order and then resolves the Top
 * DICTs' strings. Saving first collects the strings anew, because the Top DICTs can be sized only
 * afterwards, and writes each font's sub-data last. The layout is circular: a DICT holds offsets
 * to data whose position depends on the DICT's own size.
 */
#include "Font.Cff.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace vl {

// --- TCffTopDictIndex ---

void TCffTopDictIndex::Clear() {
  TCffDictIndex::Clear();
  FSubdataOffsets.clear();
}

// Repeats the layout until the assumed start of the sub-data equals the end that the resulting
// DICT sizes give. A changed start can change the length of the offsets inside a DICT and so move
// the end again; the pass limit turns endless swinging into an exception.
void TCffTopDictIndex::ComputeOffsets(int64_t start) {
  const size_t n = FDicts.size();
  FSubdataOffsets.assign(n, 0);
  FOffsets.clear();
  if (n == 0) return;
  FOffsets.assign(n + 1, 0);
  int64_t estimate = start + 3 + static_cast<int64_t>(n);
  for (const auto& dict : FDicts) estimate += dict->GetByteSize(static_cast<uint32_t>(estimate));
  for (int32_t pass = 0;; ++pass) {
    if (pass == CffMaxLayoutPasses) RaiseCffLayoutError();
    int64_t subdata = estimate;
    // INDEX offsets count from the byte before the data, so the first is 1. DICTs of 40 and 35
    // bytes give 1, 41 and 76.
    uint32_t o = 1;
    for (size_t i = 0; i < n; ++i) {
      FOffsets[i] = o;
      FSubdataOffsets[i] = static_cast<uint32_t>(subdata);
      o += static_cast<uint32_t>(FDicts[i]->GetByteSize(static_cast<uint32_t>(subdata)));
      subdata += FDicts[i]->GetSubDataByteSize();
    }
    FOffsets[n] = o;
    const int64_t end = start + GetIndexDataByteSize();
    if (end == estimate) break;
    estimate = end;
  }
}

void TCffTopDictIndex::SaveToStream(TStream& stream, int64_t AOffset) {
  // AOffset is the size of what is written between this INDEX and the sub-data. At position 20,
  // with 100 bytes following and an INDEX of 50 bytes, the sub-data starts at 170.
  ComputeOffsets(AOffset + stream.GetPosition());
  WriteOffsets(stream);
  for (const auto& dict : FDicts) dict->SaveToStream(stream);
  ClearOffsets();
}

void TCffTopDictIndex::SaveSubDataToStream(TStream& stream) {
  for (const auto& dict : FDicts) dict->SaveSubDataToStream(stream);
}

int32_t TCffTopDictIndex::GetByteSize(int64_t AOffset) {
  if (FDicts.empty()) return 0;
  ComputeOffsets(AOffset);
  const int32_t size = GetIndexDataByteSize();
  ClearOffsets();
  return size;
}

UnicodeString TCffTopDictIndex::GetCharname(int32_t AFontNum, int32_t ACharcode) const {
  return GetTopDict(AFontNum)->GetCharname(ACharcode);
}

// --- TCffFont ---

void TCffFont::Clear() {
  FMajor = 1;
  FMinor = 0;
  FHdrSize = 4;
  FOffSize = 1;
  FNameIndex.Clear();
  FTopDictIndex.Clear();
  FStringIndex.Clear();
  FGlobalSubRoutinesIndex.Clear();
}

bool TCffFont::LoadFromStream(TStream& stream) {
  Clear();
  const int64_t size = stream.GetSize();
  if (size < 4) return false;
  // The font reads its bytes once: its charstrings and subroutines are views of them.
  auto bytes = std::make_shared<TCffLoadedBytes>(static_cast<size_t>(size));
  stream.SetPosition(0);
  // Only the bytes really read count as the stream's length; a negative result becomes an empty
  // stream.
  TCffLoadedStream loaded(bytes, std::max<int64_t>(stream.Read(bytes->Data(), size), 0));
  const bool ok = Load(loaded);
  // The caller's stream ends up where parsing stopped, as if it had been read directly, also after
  // a failure.
  stream.SetPosition(loaded.GetPosition());
  return ok;
}

bool TCffFont::Load(TStream& stream) {
  FMajor = CffReadCard8(stream);
  FMinor = CffReadCard8(stream);
  FHdrSize = CffReadCard8(stream);
  FOffSize = CffReadCard8(stream);
  if (FMajor == 0 || FMinor != 0) return false;
  stream.SetPosition(FHdrSize);
  if (!FNameIndex.LoadFromStream(stream) || !FTopDictIndex.LoadFromStream(stream) ||
      !FStringIndex.LoadFromStream(stream) || !FGlobalSubRoutinesIndex.LoadFromStream(stream))
    return false;
  // Has to wait until here, since the String INDEX comes after the Top DICTs in the data.
  FTopDictIndex.LoadStrings(FStringIndex);
  return true;
}

void TCffFont::SaveToStream(TStream& stream) {
  for (uint8_t b : {FMajor, FMinor, FHdrSize, FOffSize}) CffWriteCard8(stream, b);
  for (int32_t i = 4; i < FHdrSize; ++i) CffWriteCard8(stream, 0);
  FStringIndex.Clear();
  // Must precede every size computation: it settles the string numbers that the Top DICTs store
  // and the size of the String INDEX.
  FTopDictIndex.SaveStrings(FStringIndex);
  if (FStringIndex.GetCount() == 0) FStringIndex.AddString(u"dummy");
  const int64_t following = FStringIndex.GetByteSize() + FGlobalSubRoutinesIndex.GetByteSize();
  FNameIndex.SaveToStream(stream);
  FTopDictIndex.SaveToStream(stream, following);
  FStringIndex.SaveToStream(stream);
  FGlobalSubRoutinesIndex.SaveToStream(stream);
  FTopDictIndex.SaveSubDataToStream(stream);
}

void TCffFont::SaveToFile(const UnicodeString& filename) {
  const std::filesystem::path target(StringToUTF8(filename));
  std::filesystem::path temporary = target;
  temporary += ".tmp" + std::to_string(getpid());
  try {
    {
      // The inner scope closes the file before the rename. A failed save leaves the old target
      // untouched.
      TFileStream file(UTF8ToString(temporary.string()), TFileMode::fmCreate);
      SaveToStream(file);
    }
    std::filesystem::rename(temporary, target);
  } catch (...) {
    // The non-throwing overload keeps a failed cleanup from replacing the exception that is passed
    // on.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw;
  }
}

TCffTopDictData* TCffFont::AddFont(const UnicodeString& FontName) {
  // Name and Top DICT are paired by position, so both are appended together. The font set owns the
  // returned DICT.
  FNameIndex.Add(FontName);
  return FTopDictIndex.Add();
}

void TCffFont::ComputeCharacterWidths() {
  for (int32_t i = 0; i < FTopDictIndex.GetCount(); ++i) FTopDictIndex.GetTopDict(i)->ComputeCharacterWidths(FGlobalSubRoutinesIndex);
}

// Stops at the first font that fails; the fonts after it are not tried.
bool TCffFont::RepairCharstrings() {
  for (int32_t i = 0; i < FTopDictIndex.GetCount(); ++i)
    if (!FTopDictIndex.GetTopDict(i)->RepairCharstrings(FGlobalSubRoutinesIndex)) return false;
  return true;
}

void TCffFont::RepairCharcodes() {
  for (int32_t i = 0; i < FTopDictIndex.GetCount(); ++i) FTopDictIndex.GetTopDict(i)->RepairCharcodes();
}

void TCffFont::RepairMatrix() {
  for (int32_t i = 0; i < FTopDictIndex.GetCount(); ++i) FTopDictIndex.GetTopDict(i)->RepairMatrix();
}

void TCffFont::RemoveSupplementEncoding() {
  for (int32_t i = 0; i < FTopDictIndex.GetCount(); ++i) FTopDictIndex.GetTopDict(i)->RemoveSupplementEncoding();
}

void TCffFont::GetFontMatrix(TRealArray& matrix) const {
  if (FTopDictIndex.GetCount() > 0) matrix.Assign(FTopDictIndex.GetTopDict(0)->FFontMatrix);
}

bool IsCffFont(TStream& stream) {
  TCffFont font;
  stream.SetPosition(0);
  return font.LoadFromStream(stream);
}

bool CffTableContainsType1Charstrings(std::string_view cff_table) {
  TMemoryStream stream{std::string(cff_table)};
  TCffFont font;
  return font.LoadFromStream(stream) && font.GetTopDictIndex().GetCount() > 0 &&
         font.GetTopDictData(0)->FCharStringType == 1;
}

// Takes the charset's entry count as the glyph count. Standard exceptions from the load also end
// in -1.
int32_t CffTableGlyphCount(std::string_view cff_table) {
  TMemoryStream stream{std::string(cff_table)};
  TCffFont font;
  try {
    if (!font.LoadFromStream(stream) || font.GetTopDictIndex().GetCount() == 0) return -1;
  } catch (const std::exception&) {
    return -1;
  }
  return font.GetTopDictData(0)->GetCharsetCount();
}

}  // namespace vl
