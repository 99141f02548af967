/*
 * Converts the basic font tables between stream bytes and fields: head, hhea, maxp, hmtx and loca,
 * plus tables kept as raw bytes. TttCustomTable supplies the shared parts, such as table data,
 * checksums and loading from the system, and the tables override the steps of their own format.
 * Order matters before loading: several loaders measure their input by FLength, hmtx needs its
 * metric and glyph counts as load parameters, and loca needs its offset list sized and its offset
 * type set. ReadTableBytes serves the two long tables, hmtx and loca, with one read, and without a
 * copy where the stream already holds its bytes.
 */
#include "TTFTables.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Font.MappedFile.h"
#include "Font.Platform.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// The file counts seconds and TDateTime counts days, hence the division by 86400: a stored 43200
// is half a day after kHeadDateEpoch.
TDateTime ReadHeadDate(TStream& AStream) {
  const uint64_t hi = ReadU32(AStream);
  const uint64_t lo = ReadU32(AStream);
  const auto seconds = static_cast<int64_t>((hi << 32) | lo);
  return kHeadDateEpoch + static_cast<double>(seconds) / 86400.0;
}

void WriteHeadDate(TStream& AStream, TDateTime AValue) {
  // A day fraction is seldom exact in a double, so the seconds are rounded; cutting them off could
  // lose a second each time a date is loaded and saved.
  const double seconds = std::nearbyint((AValue - kHeadDateEpoch) * 86400.0);
  // A value that is not finite or too large for 64 bits is stored as 0, the epoch itself, because
  // converting such a double to an integer is undefined.
  const int64_t value = std::isfinite(seconds) && std::fabs(seconds) < 9e18 ? static_cast<int64_t>(seconds) : 0;
  WriteU32(AStream, static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
  WriteU32(AStream, static_cast<uint32_t>(value));
}

// Entry i is the bit in the file for flag i of TTrueTypeHeaderFlag. Flag 6, for example, is bit
// 11, the value 0x0800. Bits not listed are ignored on loading and written as 0.
constexpr int kHeaderFlagBits[] = {0, 1, 2, 3, 4, 5, 11, 12, 13};

// The bytes of a stream that holds them all, none for any other.
std::string_view HeldBytes(TStream& AStream) {
  if (auto* memory = dynamic_cast<TMemoryStream*>(&AStream)) return memory->Data();
  if (auto* mapped = dynamic_cast<TMappedFileStream*>(&AStream)) return mapped->Bytes();
  return {};
}

}  // namespace

// Returns up to ACount bytes from the current position and moves the stream past them. The view
// points into the stream's own memory or into AScratch, so it must not be used after either has
// changed.
std::string_view ReadTableBytes(TStream& AStream, size_t ACount, std::string& AScratch) {
  const std::string_view held = HeldBytes(AStream);
  if (!held.empty()) {
    const auto position = static_cast<size_t>(std::max<int64_t>(0, AStream.GetPosition()));
    // Near the end fewer bytes come back: with 100 bytes held, position 90 and a count of 20 the
    // view has 10 bytes. A position past the end gives none.
    const std::string_view bytes = position < held.size() ? held.substr(position, ACount) : std::string_view();
    // Taking a view does not move the stream, so the position is advanced here as a read would do
    // it.
    AStream.Seek(static_cast<int64_t>(bytes.size()), TSeekOrigin::soCurrent);
    return bytes;
  }
  AScratch.resize(ACount);
  const int64_t got = AStream.Read(AScratch.data(), static_cast<int64_t>(ACount));
  AScratch.resize(static_cast<size_t>(std::max<int64_t>(0, got)));
  return AScratch;
}

std::string_view ReadPaddedTableBytes(TStream& AStream, size_t ACount, std::string& AScratch) {
  const std::string_view bytes = ReadTableBytes(AStream, ACount, AScratch);
  if (bytes.size() == ACount) return bytes;
  // The bytes may already lie in AScratch, so the padded copy is built apart and moved in only
  // when it is complete.
  std::string padded(bytes);
  padded.resize(ACount, '\0');
  AScratch = std::move(padded);
  return AScratch;
}

// The overrides call this first and then copy their own fields if the source is of the same type.
void TttCustomTable::DoAssign(TttCustomTable& ATable) {
  FTableTag = ATable.FTableTag;
  FCheckSum = ATable.FCheckSum;
  FOffset = ATable.FOffset;
  FLength = ATable.FLength;
  FTableIndex = ATable.FTableIndex;
}

bool TttCustomTable::LoadFromSystem(const UnicodeString& AFontName, TFontStyles AFontStyles) {
  std::unique_ptr<TStream> stream(FontPlatform().LoadFontTableFromSystem(AFontName, AFontStyles, FTableTag));
  if (!stream || stream->GetSize() == 0) return false;
  // The length has to be set before loading: TttHead rejects less than 54 bytes, and TttHhea reads
  // nothing unless it is 36.
  FLength = static_cast<int32_t>(std::min<int64_t>(stream->GetSize(), INT32_MAX));
  stream->SetPosition(0);
  LoadFromStream(*stream);
  return true;
}

// Sums the stream as 32-bit words from its very beginning, so the stream should hold this table
// alone. The sum wraps at 32 bits, as font checksums do, and the stream is left where reading
// stopped.
uint32_t TttCustomTable::CalcCheckSum(TStream& AStream) {
  AStream.SetPosition(0);
  int64_t words = (AStream.GetSize() + 3) / 4;
  uint32_t sum = 0;
  // The size is a multiple of four, so a full block does not split a word.
  uint8_t block[1024];
  while (words > 0) {
    const int64_t got = AStream.Read(block, std::min<int64_t>(sizeof block, words * 4));
    if (got <= 0) break;
    for (int64_t i = 0; i + 4 <= got; i += 4) sum += GetU32(block + i);
    words -= got / 4;
    if (got % 4 != 0) break;
  }
  return sum;
}

// A stored checksum of 0 counts as not given and passes without reading the stream.
bool TttCustomTable::ValidateCheckSum(TStream& AStream) { return FCheckSum == 0 || CalcCheckSum(AStream) == FCheckSum; }

// Turns each of the four bytes into one character, with a dot after the second: 0x00010000 gives
// 01.00. Only bytes up to 9 come out as digits.
void TttCustomTable::SetTableVersion(uint32_t Value) {
  FTableVersion.clear();
  for (int shift = 24; shift >= 0; shift -= 8) {
    FTableVersion.push_back(static_cast<char16_t>(((Value >> shift) & 0xFF) + 48));
    if (shift == 16) FTableVersion.push_back(u'.');
  }
}

void TttUnknownTable::DoLoadFromStream(TStream& AStream) {
  FDataStream.Clear();
  if (FLength <= 0) return;
  // Limited to what the stream still has, so a table length that is far too large does not lead to
  // a huge buffer. The second resize below drops bytes that were not delivered.
  const int64_t count = std::min<int64_t>(FLength, RemainingBytes(AStream));
  std::string& data = FDataStream.Data();
  data.resize(static_cast<size_t>(count));
  data.resize(static_cast<size_t>(std::max<int64_t>(0, AStream.Read(data.data(), count))));
}

void TttUnknownTable::DoSaveToStream(TStream& AStream) { AStream.WriteString(FDataStream.Data()); }

void TttUnknownTable::DoAssign(TttCustomTable& ATable) {
  TttCustomTable::DoAssign(ATable);
  if (auto* other = dynamic_cast<TttUnknownTable*>(&ATable)) FDataStream.Data() = other->FDataStream.Data();
}

void TttHead::DoInitialize(TOTFOutlineType) {
  FVersion = 0x00010000;
  FFontRevision = 0x00010000;
  FFlags = {};
  FUnitsPerEm = 2048;
  FXMin = FYMin = FXMax = FYMax = 0;
  FMacStyles = {};
  FCreationDate = FModificationDate = Now();
  FLowestRecPPEM = 0;
  FFontDirectionHint = TFontDirectionHint::fdhLeftToRight;
  FOffsetType = TOffsetType::otLong;
  FGlyphDataFormat = 0;
}

void TttHead::DoLoadFromStream(TStream& AStream) {
  // A head table has 54 bytes, and the reads below take exactly that many.
  if (FLength < 54) throw Exception(TranslateFormat(u"Ungültige Länge im TrueType Header (%d Bytes).", {FLength}));
  FVersion = ReadU32(AStream);
  FFontRevision = ReadU32(AStream);
  // The checksum adjustment is read over and not kept.
  ReadU32(AStream);
  if (ReadU32(AStream) != 0x5F0F3CF5)
    throw Exception(TranslateText(u"Magische Zahl im TrueType Header nicht gefunden."));
  const uint16_t flags = ReadU16(AStream);
  FFlags = {};
  for (int i = 0; i < 9; ++i)
    if (flags & (1u << kHeaderFlagBits[i])) FFlags.Include(static_cast<TTrueTypeHeaderFlag>(i));
  FUnitsPerEm = ReadU16(AStream);
  FCreationDate = ReadHeadDate(AStream);
  FModificationDate = ReadHeadDate(AStream);
  FXMin = ReadI16(AStream);
  FYMin = ReadI16(AStream);
  FXMax = ReadI16(AStream);
  FYMax = ReadI16(AStream);
  // Only the seven defined style bits are kept; saving applies the same mask.
  FMacStyles = TMacStyles::FromBits(ReadU16(AStream) & 0x7F);
  FLowestRecPPEM = ReadU16(AStream);
  switch (ReadI16(AStream)) {
    case 0: FFontDirectionHint = TFontDirectionHint::fdhMixedDirectional; break;
    case 1: FFontDirectionHint = TFontDirectionHint::fdhLeftToRight; break;
    case -1: FFontDirectionHint = TFontDirectionHint::fdhRightToLeft; break;
    case -2: FFontDirectionHint = TFontDirectionHint::fdhRightToLeftNeutrals; break;
    // The value 2 ends up here, and so does every value outside -2 to 2.
    default: FFontDirectionHint = TFontDirectionHint::fdhLeftToRightNeutrals; break;
  }
  // Tells how wide the entries of the loca table are: 0 means 16 bits, and other values are taken
  // as 32 bits.
  FOffsetType = ReadI16(AStream) == 0 ? TOffsetType::otSmall : TOffsetType::otLong;
  FGlyphDataFormat = ReadI16(AStream);
  SetTableVersion(FVersion);
}

void TttHead::DoSaveToStream(TStream& AStream) {
  WriteU32(AStream, FVersion);
  WriteU32(AStream, FFontRevision);
  // The checksum adjustment depends on the bytes of the whole font, which are not known here, so
  // its place is filled with 0.
  WriteU32(AStream, 0);
  WriteU32(AStream, 0x5F0F3CF5);
  uint16_t flags = 0;
  for (int i = 0; i < 9; ++i)
    if (FFlags.Contains(static_cast<TTrueTypeHeaderFlag>(i))) flags |= static_cast<uint16_t>(1u << kHeaderFlagBits[i]);
  WriteU16(AStream, flags);
  // Limits the field itself and not just the output: a value of 10 becomes 16 and stays so after
  // saving.
  FUnitsPerEm = std::clamp(FUnitsPerEm, 16, 16384);
  WriteU16(AStream, static_cast<uint16_t>(FUnitsPerEm));
  WriteHeadDate(AStream, FCreationDate);
  WriteHeadDate(AStream, FModificationDate);
  WriteU16(AStream, static_cast<uint16_t>(FXMin));
  WriteU16(AStream, static_cast<uint16_t>(FYMin));
  WriteU16(AStream, static_cast<uint16_t>(FXMax));
  WriteU16(AStream, static_cast<uint16_t>(FYMax));
  WriteU16(AStream, static_cast<uint16_t>(FMacStyles.Bits() & 0x7F));
  WriteU16(AStream, static_cast<uint16_t>(FLowestRecPPEM));
  // The direction hint is written as 2 whatever FFontDirectionHint holds.
  WriteU16(AStream, 2);
  WriteU16(AStream, FOffsetType == TOffsetType::otLong ? 1 : 0);
  WriteU16(AStream, static_cast<uint16_t>(FGlyphDataFormat));
}

void TttHead::DoAssign(TttCustomTable& ATable) {
  TttCustomTable::DoAssign(ATable);
  auto* o = dynamic_cast<TttHead*>(&ATable);
  if (!o) return;
  FVersion = o->FVersion;
  FFontRevision = o->FFontRevision;
  FFlags = o->FFlags;
  FUnitsPerEm = o->FUnitsPerEm;
  FXMin = o->FXMin;
  FYMin = o->FYMin;
  FXMax = o->FXMax;
  FYMax = o->FYMax;
  FMacStyles = o->FMacStyles;
  FCreationDate = o->FCreationDate;
  FModificationDate = o->FModificationDate;
  FLowestRecPPEM = o->FLowestRecPPEM;
  FFontDirectionHint = o->FFontDirectionHint;
  FOffsetType = o->FOffsetType;
  FGlyphDataFormat = o->FGlyphDataFormat;
}

// The checksum of head is defined with the adjustment, bytes 8 to 11, taken as 0. These bytes are
// therefore zeroed in the stream itself, the base method sums it, and they are put back. The
// stream must be writable, and nothing else should read it meanwhile. Unlike the base method, this
// one restores the position.
uint32_t TttHead::CalcCheckSum(TStream& AStream) {
  const int64_t position = AStream.GetPosition();
  uint8_t saved[4] = {0, 0, 0, 0};
  const uint8_t zero[4] = {0, 0, 0, 0};
  AStream.SetPosition(8);
  const int64_t got = AStream.Read(saved, 4);
  if (got == 4) {
    AStream.SetPosition(8);
    AStream.WriteBuffer(zero, 4);
  }
  const uint32_t sum = TttCustomTable::CalcCheckSum(AStream);
  if (got == 4) {
    AStream.SetPosition(8);
    AStream.WriteBuffer(saved, 4);
  }
  AStream.SetPosition(position);
  return sum;
}

void TttHhea::DoInitialize(TOTFOutlineType) {
  FVersion = 0x00010000;
  FAscender = FDescender = FLineGap = FAdvanceWidthMax = 0;
  FMinLeftSideBearing = FMinRightSideBearing = FXMaxExtent = 0;
  FCaretSlopeRise = 0;
  FCaretSlopeRun = 1;
  FMetricDataFormat = FNumberOfHMetrics = 0;
}

void TttHhea::DoLoadFromStream(TStream& AStream) {
  // A table of another length is passed over, and the fields keep their values.
  if (FLength != 36) return;
  // The version in the stream is skipped; the field is set to 1.0 in any case.
  ReadU32(AStream);
  FVersion = 0x00010000;
  uint8_t b[32];
  if (AStream.Read(b, 32) != 32) return;
  FAscender = GetI16(b);
  FDescender = GetI16(b + 2);
  FLineGap = GetI16(b + 4);
  FAdvanceWidthMax = GetU16(b + 6);
  FMinLeftSideBearing = GetI16(b + 8);
  FMinRightSideBearing = GetI16(b + 10);
  FXMaxExtent = GetI16(b + 12);
  FCaretSlopeRise = GetI16(b + 14);
  FCaretSlopeRun = GetI16(b + 16);
  FCaretOffset = GetI16(b + 18);
  // Bytes 20 to 27 are reserved. They are skipped here and written as four zeros on saving.
  FMetricDataFormat = GetI16(b + 28);
  FNumberOfHMetrics = GetU16(b + 30);
}

void TttHhea::DoSaveToStream(TStream& AStream) {
  WriteU32(AStream, static_cast<uint32_t>(FVersion));
  // Sixteen 16-bit values after the 4 bytes of the version make up the 36 bytes that loading asks
  // for.
  for (int32_t v : {FAscender, FDescender, FLineGap, FAdvanceWidthMax, FMinLeftSideBearing, FMinRightSideBearing,
                    FXMaxExtent, FCaretSlopeRise, FCaretSlopeRun, FCaretOffset, 0, 0, 0, 0, FMetricDataFormat,
                    FNumberOfHMetrics})
    WriteU16(AStream, static_cast<uint16_t>(v));
}

void TttHhea::DoAssign(TttCustomTable& ATable) {
  TttCustomTable::DoAssign(ATable);
  auto* o = dynamic_cast<TttHhea*>(&ATable);
  if (!o) return;
  FVersion = o->FVersion;
  FAscender = o->FAscender;
  FDescender = o->FDescender;
  FLineGap = o->FLineGap;
  FAdvanceWidthMax = o->FAdvanceWidthMax;
  FMinLeftSideBearing = o->FMinLeftSideBearing;
  FMinRightSideBearing = o->FMinRightSideBearing;
  FXMaxExtent = o->FXMaxExtent;
  FCaretSlopeRise = o->FCaretSlopeRise;
  FCaretSlopeRun = o->FCaretSlopeRun;
  FCaretOffset = o->FCaretOffset;
  FMetricDataFormat = o->FMetricDataFormat;
  FNumberOfHMetrics = o->FNumberOfHMetrics;
}

// Gives access to the thirteen limits by number, in file order, so that one loop can clear, load,
// save or copy them. Reordering the array would change the file layout. The index is not checked
// and must be 0 to 12.
int32_t* TttMaxp::Maxima(int i) {
  int32_t* fields[] = {&FMaxPoints,         &FMaxContours,          &FMaxCompositePoints, &FMaxCompositeContours,
                       &FMaxZones,          &FMaxTwilightPoints,    &FMaxStorage,         &FMaxFunctionDefs,
                       &FMaxInstructionDefs, &FMaxStackElements,     &FMaxSizeOfInstructions,
                       &FMaxComponentElements, &FMaxComponentDepth};
  return fields[i];
}

void TttMaxp::DoInitialize(TOTFOutlineType AOutlineType) {
  FNumGlyphs = 0;
  if (AOutlineType == TOTFOutlineType::otfTrueType) {
    FVersion = 0x00010000;
    for (int i = 0; i < 13; ++i) *Maxima(i) = 0;
    FMaxFunctionDefs = 64;
  } else {
    // Version 0.5 stores nothing but the glyph count, so the limits are left as they are.
    FVersion = 0x00005000;
  }
}

void TttMaxp::DoLoadFromStream(TStream& AStream) {
  FVersion = static_cast<int32_t>(ReadU32(AStream));
  FNumGlyphs = ReadU16(AStream);
  SetTableVersion(static_cast<uint32_t>(FVersion));
  if (FVersion != 0x00010000) return;
  for (int i = 0; i < 13; ++i) *Maxima(i) = ReadU16(AStream);
  // The two replacements stay in the fields, so saving a table that was loaded with zeros writes
  // 64 and 16 instead.
  if (FMaxFunctionDefs == 0) FMaxFunctionDefs = 64;
  if (FMaxComponentElements == 0) FMaxComponentElements = 16;
}

void TttMaxp::DoSaveToStream(TStream& AStream) {
  WriteU32(AStream, static_cast<uint32_t>(FVersion));
  WriteU16(AStream, static_cast<uint16_t>(FNumGlyphs));
  if (FVersion != 0x00010000) return;
  for (int i = 0; i < 13; ++i) WriteU16(AStream, static_cast<uint16_t>(*Maxima(i)));
}

void TttMaxp::DoAssign(TttCustomTable& ATable) {
  TttCustomTable::DoAssign(ATable);
  auto* o = dynamic_cast<TttMaxp*>(&ATable);
  if (!o) return;
  FVersion = o->FVersion;
  FNumGlyphs = o->FNumGlyphs;
  // The limits are stored only in version 1.0; with another version the target keeps its own.
  if (FVersion == 0x00010000)
    for (int i = 0; i < 13; ++i) *Maxima(i) = *o->Maxima(i);
}

void TttHmtx::SetMetric(int32_t i, int32_t Value) {
  if (i < 0 || i >= GetNumGlyphs()) return;
  // The low half of the value is the advance width and the high half the signed left bearing:
  // 0xFFF60258 sets an advance of 600 and a bearing of -10.
  FMetrics[static_cast<size_t>(i)] = {static_cast<uint16_t>(Value & 0xFFFF),
                                      static_cast<int16_t>(static_cast<uint32_t>(Value) >> 16)};
}

// Finds how many glyphs need a full metric. Glyphs at the end that share the last advance need it
// written only once: the advances 500, 600, 700, 700, 700 give 3, and equal advances throughout
// give 1.
int32_t TttHmtx::GetNumHorizMetrics() const {
  if (FMetrics.empty()) return 0;
  const uint16_t last = FMetrics.back().advanceWidth;
  for (size_t i = FMetrics.size(); i-- > 0;)
    if (FMetrics[i].advanceWidth != last) return static_cast<int32_t>(i) + 2;
  return 1;
}

void TttHmtx::ComputeMetrics(int32_t AGlyphIndex, int32_t XMin, int32_t XMax, int32_t& AAdvanceWidth,
                             int32_t& ALeftSideBearing, int32_t& ARightSideBearing, int32_t& AExtent) const {
  AAdvanceWidth = ALeftSideBearing = ARightSideBearing = AExtent = 0;
  if (AGlyphIndex < 0 || AGlyphIndex >= GetNumGlyphs()) return;
  const TLongHorMetric& m = FMetrics[static_cast<size_t>(AGlyphIndex)];
  AAdvanceWidth = m.advanceWidth;
  ALeftSideBearing = m.lsb;
  // What the advance leaves after the left bearing and the glyph's width. With an advance of 600,
  // a bearing of 50, XMin 40 and XMax 540 this is 50, and the extent is 550.
  ARightSideBearing = m.advanceWidth + XMin - m.lsb - XMax;
  AExtent = m.lsb + XMax - XMin;
}

void TttHmtx::DoLoadFromStream(TStream& AStream) {
  // A negative parameter means that it was not set; without both counts the bytes cannot be
  // divided into metrics and bearings.
  if (FLoadParamNumHorizMetrics < 0 || FLoadParamNumGlyphs < 0) throw Exception(u"Load Params not set");
  // Lowers the parameter itself to the number of full metrics, at 4 bytes each, that the table has
  // room for.
  if (FLength / 4 < FLoadParamNumHorizMetrics) FLoadParamNumHorizMetrics = std::max(0, FLength / 4);
  const int32_t numGlyphs = std::min(FLoadParamNumGlyphs, 0xFFFF);
  const int32_t longCount = std::min(numGlyphs, FLoadParamNumHorizMetrics);
  // With 24 bytes, 5 full metrics and 9 glyphs, 4 bytes remain after the metrics, so 2 bearings
  // are read, and the last 2 glyphs get a bearing of 0.
  const int32_t extra =
      std::max(0, std::min((FLength - 4 * FLoadParamNumHorizMetrics) / 2, numGlyphs - longCount));
  // The full metrics and the bearings that follow them are read at once; bytes the stream lacks read as 0.
  std::string scratch;
  const auto* p = reinterpret_cast<const uint8_t*>(
      ReadPaddedTableBytes(AStream, static_cast<size_t>(4 * longCount + 2 * extra), scratch).data());
  // Every metric is written once, without filling the room first.
  std::vector<TLongHorMetric> metrics;
  metrics.reserve(static_cast<size_t>(numGlyphs));
  for (int32_t i = 0; i < longCount; ++i) metrics.push_back({GetU16(p + 4 * i), GetI16(p + 4 * i + 2)});
  // Without a full metric there is no last element to ask, and the advance is 0.
  const uint16_t lastAdvance = longCount > 0 ? metrics.back().advanceWidth : 0;
  const uint8_t* bearings = p + 4 * longCount;
  for (int32_t i = 0; i < extra; ++i) metrics.push_back({lastAdvance, GetI16(bearings + 2 * i)});
  // Glyphs whose bearings the table lacks still advance by the last full metric.
  metrics.resize(static_cast<size_t>(numGlyphs), {lastAdvance, 0});
  // Stored only at the end, so an exception while reading leaves the old metrics in place.
  FMetrics = std::move(metrics);
}

void TttHmtx::DoSaveToStream(TStream& AStream) {
  // The metric count in hhea must agree with this number, or a reader will look for the bearings
  // in the wrong place. Five glyphs with 3 full metrics take 3 * 4 + 2 * 2 = 16 bytes.
  const int32_t full = GetNumHorizMetrics();
  std::string out;
  out.reserve(FMetrics.size() * 4);
  for (int32_t i = 0; i < GetNumGlyphs(); ++i) {
    const TLongHorMetric& m = FMetrics[static_cast<size_t>(i)];
    if (i < full) PutU16(out, m.advanceWidth);
    PutU16(out, static_cast<uint16_t>(m.lsb));
  }
  AStream.WriteString(out);
}

void TttLoca::SetOffset(int32_t i, uint32_t AOffset) {
  if (i < 0 || i >= GetOffsetCount()) return;
  FOffsets[static_cast<size_t>(i)] = AOffset;
  // The order is unknown after a change; -1 makes GetIsWellOrdered look at the offsets themselves.
  FOrdered = -1;
}

bool TttLoca::GetIsWellOrdered() const {
  // Uses the result found on loading if it still holds. Otherwise the list is checked on each
  // call, as the result is not kept.
  return FOrdered >= 0 ? FOrdered == 1 : std::is_sorted(FOffsets.begin(), FOffsets.end());
}

void TttLoca::DoLoadFromStream(TStream& AStream) {
  // The size of the list tells how many offsets to expect, so it has to be set before loading;
  // with an empty list nothing is read.
  if (FOffsets.empty()) return;
  const bool small = FOffsetType == TOffsetType::otSmall;
  const size_t width = small ? 2 : 4;
  // A table shorter than the glyph count asks for holds fewer glyphs: the offsets end with it.
  size_t count = FOffsets.size();
  // A length of 0 or less counts as unknown and sets no limit. The division leaves out an
  // incomplete entry at the end.
  if (FLength > 0) count = std::min(count, static_cast<size_t>(FLength) / width);
  std::string scratch;
  const std::string_view bytes = ReadTableBytes(AStream, count * width, scratch);
  FOffsets.resize(bytes.size() / width);
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  uint32_t* offsets = FOffsets.data();
  bool ordered = true;
  uint32_t previous = 0;
  for (size_t i = 0; i < FOffsets.size(); ++i) {
    // The short format stores half the offset, so a stored 100 means byte 200. FOffsets holds full
    // byte offsets in both formats.
    const uint32_t offset = small ? uint32_t{GetU16(p + 2 * i)} * 2 : GetU32(p + 4 * i);
    // Equal neighbours count as ordered, since they stand for a glyph without an outline.
    ordered &= offset >= previous;
    previous = offset;
    offsets[i] = offset;
  }
  FOrdered = ordered ? 1 : 0;
}

void TttLoca::DoSaveToStream(TStream& AStream) {
  std::string out;
  for (uint32_t offset : FOffsets) {
    // The short format can express only even offsets up to 131070, so FOffsetType has to suit the
    // offsets before saving.
    if (FOffsetType == TOffsetType::otSmall)
      PutU16(out, static_cast<uint16_t>(offset / 2));
    else
      PutU32(out, offset);
  }
  AStream.WriteString(out);
}

}  // namespace vl
