/*
 * Loads, lays out and writes the DICTs of a CFF font: the Top DICT, the font DICTs of a CID-keyed
 * font and their Private DICTs. Loading copies operands into fields over preset defaults, then
 * follows offsets to the glyphs and subroutines. For writing, strings get SIDs, offsets are
 * computed, entries are rebuilt from the fields that need them, and the data follows in the order
 * the offsets assumed. An offset's encoded length can change the size of its own DICT, so layout
 * repeats until it settles. Width computation and charstring repair share the loaded data under a
 * byte budget.
 */
#include "Font.Cff.TopDict.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Font.Type1Charstring.h"
#include "Font.Type2Charstring.h"
#include "RasterLib_Transforms.h"

namespace vl {

namespace {

// Folds a two-byte operator, 12 followed by b, into one number: 12 7 becomes 3079. One-byte
// operators in the tables are at most 21, so the two kinds cannot collide.
constexpr uint16_t CffEscaped(uint8_t b) { return static_cast<uint16_t>(12 * 256 + b); }

// Operator of each TFontDictEntry up to tdeRosOperator, by ordinal.
constexpr uint16_t kTopDictOperators[] = {
    0, 1, CffEscaped(0), 2, 3, 4, CffEscaped(1), CffEscaped(2), CffEscaped(3), CffEscaped(4), CffEscaped(5), CffEscaped(6), 13, CffEscaped(22), 5, CffEscaped(7), CffEscaped(8),
    14, 16, 15, 17, 18, CffEscaped(20), CffEscaped(21), CffEscaped(23), CffEscaped(31), CffEscaped(32), CffEscaped(33), CffEscaped(34), CffEscaped(35), CffEscaped(36),
    CffEscaped(37), CffEscaped(38), CffEscaped(30)};

// Leaves out tdeRosOperator, the last ordinal of the operator table, as DoFillDictEntries writes
// that entry by itself ahead of the others.
constexpr int32_t kTopDictEntryCount = static_cast<int32_t>(TFontDictEntry::tdeCidFontName) + 1;

// Searches the operator table by value; the position found is the enum ordinal. The table and the
// enum must therefore keep the same order.
TFontDictEntry EntryOfOperator(uint16_t op) {
  for (int32_t i = 0; i <= static_cast<int32_t>(TFontDictEntry::tdeRosOperator); ++i)
    if (kTopDictOperators[i] == op) return static_cast<TFontDictEntry>(i);
  return TFontDictEntry::tdeUnknown;
}

// Plain array access without a check: the entry must have a place in the operator table, which
// tdeUnknown is not given by EntryOfOperator's search.
uint16_t OperatorOf(TFontDictEntry entry) { return kTopDictOperators[static_cast<int32_t>(entry)]; }

// Private DICT entries by number, in writing order.
enum : int32_t {
  // These numbers index the operator table, the rules in CheckAssignedDictEntries and the delta
  // pointers in DoFillDictEntries. A new entry needs its place in each of them. The first four
  // must stay in front, as the delta pointers for them are set by position.
  kPdBlueValues, kPdOtherBlues, kPdFamilyBlues, kPdFamilyOtherBlues, kPdBlueScale, kPdBlueShift, kPdBlueFuzz,
  kPdStdHW, kPdStdVW, kPdStemSnapH, kPdStemSnapV, kPdForceBold, kPdForceBoldThreshold, kPdLanguageGroup,
  kPdExpansionFactor, kPdInitialRandomSeed, kPdSubrs, kPdDefaultWidthX, kPdNominalWidthX, kPdEntryCount
};
// Position i holds the operator of entry number i. The size is given by kPdEntryCount, so a
// forgotten element would silently become 0 at the end and shift nothing visibly.
constexpr uint16_t kPrivateDictOperators[kPdEntryCount] = {6,       7,       8,       9,       CffEscaped(9),  CffEscaped(10), CffEscaped(11),
                                                           10,      11,      CffEscaped(12), CffEscaped(13), CffEscaped(14), CffEscaped(15), CffEscaped(17),
                                                           CffEscaped(18), CffEscaped(19), 19,      20,      21};

// Serves twice: as the value when a font gives no BlueScale, and as the value that is left out
// when writing.
constexpr double kDefaultBlueScale = 0.039625;

// Bytes that the charstring readers may take over all glyphs of a font: a multiple of its data, as
// subroutines would let a small font take without bound.
constexpr int64_t kCffReadBudgetBase = int64_t{1} << 20;
// With a loaded volume of 100000 the budget is 1048576 + 8 * 100000 = 1848576 bytes for all glyphs
// together.
constexpr int64_t kCffReadBudgetFactor = 8;
constexpr double kDefaultExpansionFactor = 0.06;

// Tolerance for reals that went through decimal text or arithmetic: a BlueScale off by 1e-9 still
// counts as the default, one off by 1e-7 gets written.
bool CffValueDiffers(double a, double b) { return std::fabs(a - b) > 1e-8; }

TRealArray CffOperandsOf(const TCffDictEntry& entry) {
  TRealArray values(entry.GetOperandCount());
  for (int32_t i = 0; i < entry.GetOperandCount(); ++i) values.SetItem(i, entry.GetRealOperand(i));
  return values;
}

// A stem snap array whose values do not ascend by at least 1 keeps its first value only.
void CheckStemSnap(TCffDelta& delta) {
  // Steps are compared in order and the first one that is too small decides. For 50, 80, 80.5 the
  // last step is 0.5, so only 50 remains, not 50 and 80.
  for (int32_t i = 1; i < delta.GetCount(); ++i)
    if (delta.GetDeltaValue(i) - delta.GetDeltaValue(i - 1) < 1) {
      delta.SetCount(1);
      return;
    }
}

// Picks the source by the state of the INDEX: while it still holds views of loaded bytes these are
// used directly, so no stream has to exist for each subroutine. Otherwise the streams are handed
// over.
TType2Subrs Type2SubrsOf(const TCffSubrIndex& subrs) {
  return subrs.HoldsLoadedItems() ? TType2Subrs(subrs.GetLoadedItems()) : TType2Subrs(subrs.GetSubrs());
}

// The subroutine tables of the Private DICTs, each made at the first glyph it serves.
class TCffLocalSubrTables {
 public:
  // Keyed by the address of the Private DICT, so glyphs of one font DICT share a table. The DICTs
  // must stay in place while this object lives. The returned reference survives later insertions,
  // as std::unordered_map does not move its elements when it grows.
  const TType2Subrs& For(const TCffPrivateDictData& priv) {
    auto it = FTables.find(&priv);
    if (it == FTables.end()) it = FTables.emplace(&priv, Type2SubrsOf(priv.FLocalSubrs)).first;
    return it->second;
  }

 private:
  std::unordered_map<const TCffPrivateDictData*, TType2Subrs> FTables;
};

// Places the six numbers a b c d e f in rows (a b 0), (c d 0), (e f 1), the form for row vectors
// with the shift in the last row. The values are narrowed to float.
TFloatMatrix CffMatrixOf(const TRealArray& m) {
  const auto f = [&m](int32_t i) { return static_cast<float>(m.GetItem(i)); };
  return TFloatMatrix{{{f(0), f(1), 0}, {f(2), f(3), 0}, {f(4), f(5), 1}}};
}

}  // namespace

// Ends a layout loop that has used up CffMaxLayoutPasses without reaching a fixed point; otherwise
// sizes that swing between two values would loop forever.
void RaiseCffLayoutError() { throw Exception(u"CFF layout does not settle"); }

// --- TCffPrivateDictData ---

void TCffPrivateDictData::Initialize() {
  // Presets for entries that a DICT leaves out. CheckAssignedDictEntries compares with the same
  // values to decide what to write, so a default changed here must change there too.
  for (TCffDelta* delta : {&FBlueValues, &FOtherBlues, &FFamilyBlues, &FFamilyOtherBlues, &FStemSnapH, &FStemSnapV})
    delta->Clear();
  FBlueScale = kDefaultBlueScale;
  FBlueShift = 7;
  FBlueFuzz = 1;
  // -1 stands for "not given", since 0 could be a width from the font.
  FStdHW = FStdVW = -1;
  FForceBold = false;
  FForceBoldThreshold = -1;
  FLanguagGroup = 0;
  FExpansionFactor = kDefaultExpansionFactor;
  FInitialRandomSeed = 0;
  FLocalSubrsOffset = 0;
  FDefaultWidthX = FNominalWidthX = 0;
  FAssignedEntries = 0;
  FPrivatDictOffset = 0;
}

// Reads the DICT at its absolute offset, copies known operators to fields and then loads the local
// subroutines. Returns false when the Subrs offset leads to or past the end of the stream, or when
// loading them fails. The stream is left wherever the last read ended, so a caller that needs its
// position must save it.
bool TCffPrivateDictData::LoadFromStream(TStream& stream, int64_t DataLength, uint32_t PrivateDictOffset) {
  stream.SetPosition(PrivateDictOffset);
  Initialize();
  TCffDictData::LoadFromStream(stream, DataLength);
  for (const auto& entry : FDictEntries) {
    // An operator missing from the table gives the end position, kPdEntryCount. No case has that
    // number, so the default branch skips the entry without marking it.
    const auto number = std::find(std::begin(kPrivateDictOperators), std::end(kPrivateDictOperators), entry->GetOperator()) -
                        std::begin(kPrivateDictOperators);
    switch (number) {
      case kPdBlueValues: FBlueValues.LoadDeltaValuesFromArray(CffOperandsOf(*entry)); break;
      case kPdOtherBlues: FOtherBlues.LoadDeltaValuesFromArray(CffOperandsOf(*entry)); break;
      case kPdFamilyBlues: FFamilyBlues.LoadDeltaValuesFromArray(CffOperandsOf(*entry)); break;
      case kPdFamilyOtherBlues: FFamilyOtherBlues.LoadDeltaValuesFromArray(CffOperandsOf(*entry)); break;
      case kPdStemSnapH: FStemSnapH.LoadDeltaValuesFromArray(CffOperandsOf(*entry)); break;
      case kPdStemSnapV: FStemSnapV.LoadDeltaValuesFromArray(CffOperandsOf(*entry)); break;
      case kPdBlueScale: FBlueScale = entry->GetRealOperand(0); break;
      case kPdBlueShift: FBlueShift = entry->GetIntOperand(0); break;
      case kPdBlueFuzz: FBlueFuzz = entry->GetIntOperand(0); break;
      case kPdStdHW: FStdHW = entry->GetRealOperand(0); break;
      case kPdStdVW: FStdVW = entry->GetRealOperand(0); break;
      case kPdForceBold: FForceBold = entry->GetBoolOperand(0); break;
      case kPdForceBoldThreshold: FForceBoldThreshold = entry->GetRealOperand(0); break;
      case kPdLanguageGroup: FLanguagGroup = entry->GetIntOperand(0); break;
      case kPdExpansionFactor: FExpansionFactor = entry->GetRealOperand(0); break;
      case kPdInitialRandomSeed: FInitialRandomSeed = entry->GetIntOperand(0); break;
      // A negative offset becomes 0, which below means that there are no local subroutines.
      case kPdSubrs: FLocalSubrsOffset = static_cast<uint32_t>(std::max(0, entry->GetIntOperand(0))); break;
      case kPdDefaultWidthX: FDefaultWidthX = entry->GetIntOperand(0); break;
      case kPdNominalWidthX: FNominalWidthX = entry->GetIntOperand(0); break;
      default: continue;
    }
    // Reached only for known operators, as the default branch continues with the next entry.
    Mark(static_cast<int32_t>(number));
  }
  CheckStemSnap(FStemSnapH);
  CheckStemSnap(FStemSnapV);
  if (FLocalSubrsOffset == 0) return true;
  // The Subrs offset counts from the start of the Private DICT, not of the font: a DICT at 5000
  // with offset 60 has them at 5060. The sum is made in 64 bits, so two large offsets cannot wrap
  // round to a small position that would pass the test.
  const int64_t subrs = int64_t{PrivateDictOffset} + FLocalSubrsOffset;
  if (subrs >= stream.GetSize()) return false;
  stream.SetPosition(subrs);
  return FLocalSubrs.LoadFromStream(stream);
}

// Rebuilds the marks from the field values alone, so marks left by loading or by the setters do
// not count. Setting BlueShift to 7 marks it, but here the mark goes again because 7 is the
// default.
void TCffPrivateDictData::CheckAssignedDictEntries() {
  // A factor of 0 is taken as not given and replaced, which also keeps it out of the written DICT.
  if (FExpansionFactor == 0) FExpansionFactor = kDefaultExpansionFactor;
  FAssignedEntries = 0;
  // One rule per entry in the order of the enum. Subrs goes by the number of subroutines and not
  // by the offset, as the offset is still 0 when the first layout pass asks for the size.
  const bool rules[kPdEntryCount] = {
      FBlueValues.GetCount() > 0, FOtherBlues.GetCount() > 0, FFamilyBlues.GetCount() > 0,
      FFamilyOtherBlues.GetCount() > 0, CffValueDiffers(FBlueScale, kDefaultBlueScale), FBlueShift != 7, FBlueFuzz != 1,
      FStdHW != -1, FStdVW != -1, FStemSnapH.GetCount() > 0, FStemSnapV.GetCount() > 0, FForceBold,
      false, FLanguagGroup != 0, CffValueDiffers(FExpansionFactor, kDefaultExpansionFactor), FInitialRandomSeed != 0,
      FLocalSubrs.GetCount() > 0, FDefaultWidthX != 0, FNominalWidthX != 0};
  for (int32_t i = 0; i < kPdEntryCount; ++i)
    if (rules[i]) Mark(i);
}

// Discards the present entries and makes new ones from the fields, in enum order. Changes made to
// an entry directly are lost; they have to go into the fields.
void TCffPrivateDictData::DoFillDictEntries() {
  Clear();
  CheckAssignedDictEntries();
  // Only the six delta entries get a pointer; the remaining elements are null.
  const TCffDelta* deltas[kPdEntryCount] = {&FBlueValues, &FOtherBlues, &FFamilyBlues, &FFamilyOtherBlues};
  deltas[kPdStemSnapH] = &FStemSnapH;
  deltas[kPdStemSnapV] = &FStemSnapV;
  for (int32_t i = 0; i < kPdEntryCount; ++i) {
    if (!IsAssigned(i)) continue;
    TCffDictEntry* entry = AddEntry(kPrivateDictOperators[i]);
    switch (i) {
      case kPdBlueScale: entry->SetReal1Entry(entry->GetOperator(), FBlueScale); break;
      case kPdBlueShift: entry->SetInt1Entry(entry->GetOperator(), FBlueShift); break;
      case kPdBlueFuzz: entry->SetInt1Entry(entry->GetOperator(), FBlueFuzz); break;
      case kPdStdHW: entry->SetReal1Entry(entry->GetOperator(), FStdHW); break;
      case kPdStdVW: entry->SetReal1Entry(entry->GetOperator(), FStdVW); break;
      case kPdForceBold: entry->SetBool1Entry(entry->GetOperator(), true); break;
      case kPdLanguageGroup: entry->SetInt1Entry(entry->GetOperator(), FLanguagGroup); break;
      case kPdExpansionFactor: entry->SetReal1Entry(entry->GetOperator(), FExpansionFactor); break;
      case kPdInitialRandomSeed: entry->SetInt1Entry(entry->GetOperator(), FInitialRandomSeed); break;
      // The offset is an unsigned 32-bit number, which a double holds exactly.
      case kPdSubrs: entry->SetReal1Entry(entry->GetOperator(), FLocalSubrsOffset); break;
      case kPdDefaultWidthX: entry->SetInt1Entry(entry->GetOperator(), FDefaultWidthX); break;
      case kPdNominalWidthX: entry->SetInt1Entry(entry->GetOperator(), FNominalWidthX); break;
      // Meant for the delta entries only. Any other entry that a rule can mark needs a case of its
      // own, as its pointer in deltas is null.
      default: entry->SetDelta1Entry(entry->GetOperator(), *deltas[i]); break;
    }
  }
}

// Refills the entries before measuring, so the result follows the current fields,
// FLocalSubrsOffset included. In the DICT encoding of CFF an integer up to 107 fits one byte and
// 108 needs two, so a changed offset can change the size.
int32_t TCffPrivateDictData::GetByteSize() {
  DoFillDictEntries();
  return ComputeDictDataByteSize();
}

// Without subroutines there is no INDEX at all, not an empty one. SaveLocalSubrsToStream applies
// the same test; if the two differed, the offsets behind would be wrong.
int32_t TCffPrivateDictData::GetLocalSubrsByteSize() {
  return FLocalSubrs.GetCount() > 0 ? FLocalSubrs.GetByteSize() : 0;
}

// Notes where the DICT really begins in the stream before writing it.
void TCffPrivateDictData::SaveToStream(TStream& stream) {
  FPrivatDictOffset = static_cast<uint32_t>(stream.GetPosition());
  TCffDictData::SaveToStream(stream);
}

void TCffPrivateDictData::SaveLocalSubrsToStream(TStream& stream) {
  if (FLocalSubrs.GetCount() > 0) FLocalSubrs.SaveToStream(stream);
}

// Takes only entries held as reals; another number raises an error before anything is marked. The
// integer, bool and delta setters divide the remaining entries in the same way.
void TCffPrivateDictData::SetRealProperty(int32_t entry, double value) {
  switch (entry) {
    case kPdBlueScale: FBlueScale = value; break;
    case kPdStdHW: FStdHW = value; break;
    case kPdStdVW: FStdVW = value; break;
    case kPdForceBoldThreshold: FForceBoldThreshold = value; break;
    case kPdExpansionFactor: FExpansionFactor = value; break;
    default: throw Exception(Format(u"unbekannter private dict Eintrag %d", {entry}));
  }
  Mark(entry);
}

void TCffPrivateDictData::SetIntProperty(int32_t entry, int32_t value) {
  switch (entry) {
    case kPdBlueShift: FBlueShift = value; break;
    case kPdBlueFuzz: FBlueFuzz = value; break;
    case kPdLanguageGroup: FLanguagGroup = value; break;
    case kPdInitialRandomSeed: FInitialRandomSeed = value; break;
    case kPdDefaultWidthX: FDefaultWidthX = value; break;
    case kPdNominalWidthX: FNominalWidthX = value; break;
    default: throw Exception(Format(u"unbekannter private dict Eintrag %d", {entry}));
  }
  Mark(entry);
}

void TCffPrivateDictData::SetBoolProperty(int32_t entry, bool value) {
  if (entry != kPdForceBold) throw Exception(Format(u"unbekannter private dict Eintrag %d", {entry}));
  FForceBold = value;
  Mark(entry);
}

// BlueValues is the one delta array that can be set from outside by number; the other five raise
// the error.
void TCffPrivateDictData::SetDeltaProperty(int32_t entry, const TCffDelta& delta) {
  if (entry != kPdBlueValues) throw Exception(Format(u"unbekannter private dict Eintrag %d", {entry}));
  FBlueValues.Assign(delta);
  Mark(entry);
}

// --- TCffFontDictData ---

TCffFontDictData::TCffFontDictData()
    : FCharSet(std::make_unique<TCffCharSet>()),
      FPrivateDict(std::make_unique<TCffPrivateDictData>()),
      FFdArray(std::make_unique<TCffCidFontIndex>()),
      FFdSelect(std::make_unique<TCffFdSelect>()) {
  // Runs after the parts exist, and sets the fields to the defaults that a DICT may leave out.
  Initialize();
}

TCffFontDictData::~TCffFontDictData() = default;

void TCffFontDictData::Initialize() {
  // SID 0 is the standard string .notdef and serves as "no string" here; DoLoadStrings leaves the
  // text empty for it.
  FVersionSID = FNoticeSID = FCopyrightSID = FFullnameSID = FFamilynameSID = FWeightSID = FPostscriptSID =
      FBaseFontNameSID = 0;
  FCidFontNameSID = 0;
  for (UnicodeString* text : {&FVersion, &FNotice, &FCopyRight, &FFullName, &FFamiliyName, &FWeight, &FXUID,
                              &FPostscript, &FBaseFontName, &FCidFontName})
    text->clear();
  FIsFixedPitch = false;
  FItalicAngle = 0;
  FUnderLinePosition = -100;
  FUnderLineThickness = 50;
  FPaintType = 0;
  FCharStringType = 2;
  // The usual scale of 1000 glyph units to 1. Whether a matrix is written does not depend on its
  // values but on FHasFontMatrix, so a font that states this very matrix keeps it.
  FFontMatrix.Assign(std::vector<double>{0.001, 0, 0, 0.001, 0, 0});
  FUniqueID = -1;
  FFontBBox.Assign(std::vector<int32_t>{0, 0, 0, 0});
  FStrokeWidth = 0;
  FSyntheticBaseFontIndex = -1;
  FBaseFontBlend.Clear();
  FCidFontVersion = 0;
  FCidFontRevision = 0;
  FCidCount = -1;
  FCidFontType = 0;
  FUIDBase = -1;
  FCharsetOffset = FCharstringsOffset = FFdArrayOffset = FFdSelectOffset = FPrivateDictOffset = FEncodingOffset = 0;
  FPrivateDictSize = 0;
  FAssignedEntries = TFontDictEntries();
}

// Copies one entry's operands to the matching fields. It follows no offset, because operators may
// come in any order and the data they point to can depend on several of them.
void TCffFontDictData::ApplyEntry(const TCffDictEntry& entry) {
  using E = TFontDictEntry;
  const E kind = EntryOfOperator(entry.GetOperator());
  // SIDs are limited to 16 bits: 70000 becomes 65535, and a negative number becomes 0, which means
  // no string.
  const auto sid = [&entry] { return static_cast<uint16_t>(std::clamp(entry.GetIntOperand(0), 0, 0xFFFF)); };
  // A negative offset becomes 0, which the loading code reads as absent or predefined.
  const auto offset = [&entry](int32_t i) { return static_cast<uint32_t>(std::max(0, entry.GetIntOperand(i))); };
  switch (kind) {
    case E::tdeVersion: FVersionSID = sid(); break;
    case E::tdeNotice: FNoticeSID = sid(); break;
    case E::tdeCopyright: FCopyrightSID = sid(); break;
    case E::tdeFullname: FFullnameSID = sid(); break;
    case E::tdeFamilyname: FFamilynameSID = sid(); break;
    case E::tdeWeight: FWeightSID = sid(); break;
    case E::tdePostscript: FPostscriptSID = sid(); break;
    case E::tdeBaseFontname: FBaseFontNameSID = sid(); break;
    case E::tdeCidFontName: FCidFontNameSID = sid(); break;
    case E::tdeIsFixesPitch: FIsFixedPitch = entry.GetIntOperand(0) != 0; break;
    case E::tdeItalicAngle: FItalicAngle = entry.GetIntOperand(0); break;
    case E::tdeUnderlinePosition: FUnderLinePosition = entry.GetIntOperand(0); break;
    case E::tdeUnderlineThickness: FUnderLineThickness = entry.GetIntOperand(0); break;
    case E::tdePaintType: FPaintType = entry.GetIntOperand(0); break;
    case E::tdeCharstringType: FCharStringType = entry.GetIntOperand(0); break;
    case E::tdeUniqueID: FUniqueID = entry.GetIntOperand(0); break;
    case E::tdeStrokeWidth: FStrokeWidth = entry.GetIntOperand(0); break;
    case E::tdeFontBBox:
      for (int32_t i = 0; i < 4; ++i) FFontBBox.SetItem(i, entry.GetIntOperand(i));
      break;
    case E::tdeFontMatrix:
      for (int32_t i = 0; i < 6; ++i) FFontMatrix.SetItem(i, entry.GetRealOperand(i));
      FHasFontMatrix = true;
      break;
    case E::tdeEncoding: FEncodingOffset = offset(0); break;
    case E::tdeCharset: FCharsetOffset = offset(0); break;
    case E::tdeCharStrings: FCharstringsOffset = offset(0); break;
    case E::tdePrivate:
      // The operands of Private are the size first and the offset second; DoFillDictEntries pushes
      // them in the same order.
      FPrivateDictSize = offset(0);
      FPrivateDictOffset = offset(1);
      break;
    case E::tdeRosOperator:
      FRosRegistrySID = entry.GetIntOperand(0);
      FRosOrderingSID = entry.GetIntOperand(1);
      FRosSupplement = entry.GetIntOperand(2);
      // Set while the entries are still being read, so the charset already knows that it belongs
      // to a CID font when LoadFromStream loads it.
      FCharSet->FIsCidFont = true;
      break;
    case E::tdeCidFontVersion: FCidFontVersion = entry.GetRealOperand(0); break;
    case E::tdeCidFontRevision: FCidFontRevision = entry.GetIntOperand(0); break;
    case E::tdeCidFontType: FCidFontType = entry.GetIntOperand(0); break;
    case E::tdeCidCount: FCidCount = entry.GetIntOperand(0); break;
    case E::tdeUIDBase: FUIDBase = entry.GetIntOperand(0); break;
    case E::tdeFdArray: FFdArrayOffset = offset(0); break;
    case E::tdeFdSelect: FFdSelectOffset = offset(0); break;
    default:  // XUID, SyntheticBase and BaseFontBlend are not decoded
      // Marks the entry as unknown and returns, so that its own kind does not appear as assigned.
      FAssignedEntries.Include(E::tdeUnknown);
      return;
  }
  FAssignedEntries.Include(kind);
}

// Parses the DICT, then visits what its offsets name, and finally returns the stream to the byte
// behind the DICT. False means that an offset lies outside the stream or that a part failed to
// load; in that case the stream position is not restored.
bool TCffFontDictData::LoadFromStream(TStream& stream, int64_t DataLength) {
  Initialize();
  TCffDictData::LoadFromStream(stream, DataLength);
  // Cleared before the entries are applied, so the flag tells whether this DICT itself holds a
  // matrix.
  FHasFontMatrix = false;
  FAssignedEntries = TFontDictEntries();
  for (const auto& entry : FDictEntries) ApplyEntry(*entry);
  const int64_t behind = stream.GetPosition();
  const int64_t size = stream.GetSize();
  // Small numbers that name a predefined charset or encoding rather than a position pass this test
  // in any stream longer than they are.
  if (FCharsetOffset >= size || FCharstringsOffset >= size || FEncodingOffset >= size) return false;
  // Must come before FDSelect is read below, which needs the number of glyphs.
  FCharSet->LoadFromStream(stream, FCharsetOffset, FEncodingOffset, FCharstringsOffset);
  // A Private DICT that a program cut short lost leaves its defaults: the glyphs' names and codes stand.
  if (FPrivateDictOffset != 0 && int64_t{FPrivateDictOffset} + FPrivateDictSize <= size &&
      !FPrivateDict->LoadFromStream(stream, FPrivateDictSize, FPrivateDictOffset))
    return false;
  // Only a Top DICT has an FDArray: a font DICT naming one again could nest without end.
  if (FollowsFdArray() && FFdArrayOffset != 0) {
    if (FFdArrayOffset >= size) return false;
    stream.SetPosition(FFdArrayOffset);
    if (!FFdArray->LoadFromStream(stream)) return false;
  }
  if (FollowsFdArray() && FFdSelectOffset != 0) {
    if (FFdSelectOffset >= size) return false;
    stream.SetPosition(FFdSelectOffset);
    FFdSelect->LoadFromStream(stream, FCharSet->GetCount());
  }
  // The parts loaded above moved the stream; a caller that reads on needs it directly behind the
  // DICT.
  stream.SetPosition(behind);
  return true;
}

// Sums the bytes of charstrings and local subroutines, font DICTs included. Each item adds 1 on
// top of its length, so a font of many empty glyphs still has a volume: three glyphs of 10 bytes
// count 33.
int64_t TCffFontDictData::GetLoadedVolume() const {
  int64_t volume = 0;
  for (int32_t i = 0; i < FCharSet->GetCount(); ++i)
    volume += 1 + static_cast<int64_t>(FCharSet->GetCharsetEntry(i)->GetCharstringData().size());
  const TCffSubrIndex& subrs = FPrivateDict->FLocalSubrs;
  for (int32_t i = 0; i < subrs.GetCount(); ++i) volume += 1 + static_cast<int64_t>(subrs.GetItemData(i).size());
  for (int32_t i = 0; i < FFdArray->GetCount(); ++i) volume += 1 + FFdArray->GetTopDict(i)->GetLoadedVolume();
  return volume;
}

void TCffFontDictData::DoLoadStrings(const TCffStringIndex& StringIndex) {
  // SIDs are copied and texts pointed to, so the loop reads the numbers and fills the members. A
  // text whose SID is 0 keeps what it had.
  const std::pair<uint16_t, UnicodeString*> strings[] = {
      {FVersionSID, &FVersion},   {FNoticeSID, &FNotice},         {FCopyrightSID, &FCopyRight},
      {FFullnameSID, &FFullName}, {FFamilynameSID, &FFamiliyName}, {FWeightSID, &FWeight},
      {FPostscriptSID, &FPostscript}, {FBaseFontNameSID, &FBaseFontName}};
  for (const auto& [sid, text] : strings)
    if (sid != 0) *text = StringIndex.GetCffString(sid);
  if (FCidFontNameSID != 0) FCidFontName = StringIndex.GetCffString(FCidFontNameSID);
}

void TCffFontDictData::DoSaveStrings(TCffStringIndex& StringIndex) {
  using E = TFontDictEntry;
  // The marks decide which texts get a SID, so they have to be renewed first. This must run before
  // DoFillDictEntries, which writes the SIDs and not the texts.
  CheckAssignedDictEntries();
  const std::tuple<E, const UnicodeString*, uint16_t*> strings[] = {
      {E::tdeVersion, &FVersion, &FVersionSID},          {E::tdeNotice, &FNotice, &FNoticeSID},
      {E::tdeCopyright, &FCopyRight, &FCopyrightSID},    {E::tdeFullname, &FFullName, &FFullnameSID},
      {E::tdeFamilyname, &FFamiliyName, &FFamilynameSID}, {E::tdeWeight, &FWeight, &FWeightSID},
      {E::tdePostscript, &FPostscript, &FPostscriptSID}, {E::tdeBaseFontname, &FBaseFontName, &FBaseFontNameSID}};
  for (const auto& [entry, text, sid] : strings)
    if (FAssignedEntries.Contains(entry)) *sid = static_cast<uint16_t>(StringIndex.AddString(*text));
  if (FAssignedEntries.Contains(E::tdeCidFontName)) FCidFontNameSID = StringIndex.AddString(FCidFontName);
}

// Decides from the field values which entries are written. Several rules test offsets, so the
// offsets must be computed first. A CID-keyed Top DICT leaves out Encoding and Private and may
// have FDArray, FDSelect and CIDCount instead.
void TCffFontDictData::CheckAssignedDictEntries() {
  using E = TFontDictEntry;
  const bool cid = GetIsCidKeyed();
  // One rule per entry, in the order of TFontDictEntry. An encoding offset of 0 means the Standard
  // encoding, which is the default and needs no entry.
  const bool rules[kTopDictEntryCount] = {
      !FVersion.empty(), !FNotice.empty(), !FCopyRight.empty(), !FFullName.empty(), !FFamiliyName.empty(),
      !FWeight.empty(), FIsFixedPitch, FItalicAngle != 0, FUnderLinePosition != -100, FUnderLineThickness != 50,
      FPaintType != 0, FCharStringType != 2, FUniqueID != -1, !FBaseFontName.empty(), !IsEmptyFontBBox(),
      FHasFontMatrix, FStrokeWidth != 0, !FXUID.empty(), !cid && FEncodingOffset != 0, FCharsetOffset != 0,
      FCharstringsOffset != 0, !cid && FPrivateDictOffset != 0, FSyntheticBaseFontIndex != -1,
      !FPostscript.empty(), FBaseFontBlend.GetCount() > 0, FCidFontVersion != 0, FCidFontRevision != 0,
      FCidFontType != 0, cid && FCidCount != -1, FUIDBase != -1, cid && FFdArrayOffset != 0,
      cid && FFdSelectOffset != 0, !FCidFontName.empty()};
  FAssignedEntries = TFontDictEntries();
  for (int32_t i = 0; i < kTopDictEntryCount; ++i)
    if (rules[i]) FAssignedEntries.Include(static_cast<E>(i));
}

void TCffFontDictData::DoFillDictEntries() {
  using E = TFontDictEntry;
  Clear();
  const bool cid = GetIsCidKeyed();
  if (cid) {
    // In a CID font the SIDs of the charset are CIDs, and CIDCount is the highest plus one: 0, 5
    // and 120 give 121. It is set before the marks are renewed, as its rule tests it against -1.
    int32_t highest = 0;
    for (int32_t i = 0; i < FCharSet->GetCount(); ++i) highest = std::max<int32_t>(highest, FCharSet->GetSID(i));
    FCidCount = highest + 1;
  }
  CheckAssignedDictEntries();
  if (cid) {
    // CFF requires ROS to be the first operator of a CID-keyed Top DICT, so it is added before the
    // loop, whose range does not include it.
    TCffDictEntry* ros = AddEntry(OperatorOf(E::tdeRosOperator));
    for (double value : {double(FRosRegistrySID), double(FRosOrderingSID), double(FRosSupplement)}) ros->PushOperand(value);
  }
  for (int32_t i = 0; i < kTopDictEntryCount; ++i) {
    const auto kind = static_cast<E>(i);
    if (!FAssignedEntries.Contains(kind)) continue;
    TCffDictEntry* entry = AddEntry(OperatorOf(kind));
    const uint16_t op = entry->GetOperator();
    switch (kind) {
      case E::tdeVersion: entry->SetInt1Entry(op, FVersionSID); break;
      case E::tdeNotice: entry->SetInt1Entry(op, FNoticeSID); break;
      case E::tdeCopyright: entry->SetInt1Entry(op, FCopyrightSID); break;
      case E::tdeFullname: entry->SetInt1Entry(op, FFullnameSID); break;
      case E::tdeFamilyname: entry->SetInt1Entry(op, FFamilynameSID); break;
      case E::tdeWeight: entry->SetInt1Entry(op, FWeightSID); break;
      case E::tdePostscript: entry->SetInt1Entry(op, FPostscriptSID); break;
      case E::tdeBaseFontname: entry->SetInt1Entry(op, FBaseFontNameSID); break;
      case E::tdeCidFontName: entry->SetInt1Entry(op, FCidFontNameSID); break;
      // The entry is marked only when the flag is true, so the operand can be fixed.
      case E::tdeIsFixesPitch: entry->SetInt1Entry(op, 1); break;
      case E::tdeItalicAngle: entry->SetInt1Entry(op, FItalicAngle); break;
      case E::tdeUnderlinePosition: entry->SetInt1Entry(op, FUnderLinePosition); break;
      case E::tdeUnderlineThickness: entry->SetInt1Entry(op, FUnderLineThickness); break;
      case E::tdePaintType: entry->SetInt1Entry(op, FPaintType); break;
      case E::tdeCharstringType: entry->SetInt1Entry(op, FCharStringType); break;
      case E::tdeUniqueID: entry->SetInt1Entry(op, FUniqueID); break;
      case E::tdeStrokeWidth: entry->SetInt1Entry(op, FStrokeWidth); break;
      case E::tdeFontBBox:
        for (int32_t k = 0; k < 4; ++k) entry->PushOperand(FFontBBox.GetItem(k));
        break;
      case E::tdeFontMatrix:
        for (int32_t k = 0; k < 6; ++k) entry->PushOperand(FFontMatrix.GetItem(k));
        break;
      case E::tdeXUID: entry->SetString1Entry(op, FXUID); break;
      case E::tdeEncoding: entry->SetReal1Entry(op, FEncodingOffset); break;
      case E::tdeCharset: entry->SetReal1Entry(op, FCharsetOffset); break;
      case E::tdeCharStrings: entry->SetReal1Entry(op, FCharstringsOffset); break;
      case E::tdePrivate:
        // Asking for the size also refills the Private DICT's entries. Its FLocalSubrsOffset must
        // have settled by now, or the size written here would not match the data.
        FPrivateDictSize = static_cast<uint32_t>(FPrivateDict->GetByteSize());
        entry->PushOperand(FPrivateDictSize);
        entry->PushOperand(FPrivateDictOffset);
        break;
      case E::tdeSyntheticBase: entry->SetInt1Entry(op, FSyntheticBaseFontIndex); break;
      case E::tdeBaseFontBlend: entry->SetDelta1Entry(op, FBaseFontBlend); break;
      case E::tdeCidFontVersion: entry->SetReal1Entry(op, FCidFontVersion); break;
      case E::tdeCidFontRevision: entry->SetInt1Entry(op, FCidFontRevision); break;
      case E::tdeCidFontType: entry->SetInt1Entry(op, FCidFontType); break;
      case E::tdeCidCount: entry->SetInt1Entry(op, FCidCount); break;
      case E::tdeUIDBase: entry->SetInt1Entry(op, FUIDBase); break;
      case E::tdeFdArray: entry->SetReal1Entry(op, FFdArrayOffset); break;
      case E::tdeFdSelect: entry->SetReal1Entry(op, FFdSelectOffset); break;
      default: break;
    }
  }
}

// Sets the text without a mark: an empty text later drops the entry, another one brings it in. Its
// SID is still the old one until DoSaveStrings has run.
void TCffFontDictData::SetStringProperty(TFontDictEntry entry, const UnicodeString& text) {
  using E = TFontDictEntry;
  switch (entry) {
    case E::tdeVersion: FVersion = text; break;
    case E::tdeNotice: FNotice = text; break;
    case E::tdeCopyright: FCopyRight = text; break;
    case E::tdeFullname: FFullName = text; break;
    case E::tdeFamilyname: FFamiliyName = text; break;
    case E::tdeWeight: FWeight = text; break;
    case E::tdeBaseFontname: FBaseFontName = text; break;
    case E::tdeXUID: FXUID = text; break;
    case E::tdePostscript: FPostscript = text; break;
    case E::tdeCidFontName: FCidFontName = text; break;
    default: throw Exception(Format(u"unbekannter top dict Eintrag %d", {static_cast<int32_t>(entry)}));
  }
}

void TCffFontDictData::SetIntProperty(TFontDictEntry entry, int32_t value) {
  using E = TFontDictEntry;
  switch (entry) {
    case E::tdeItalicAngle: FItalicAngle = value; break;
    case E::tdeUnderlinePosition: FUnderLinePosition = value; break;
    case E::tdeUnderlineThickness: FUnderLineThickness = value; break;
    case E::tdePaintType: FPaintType = value; break;
    case E::tdeCharstringType: FCharStringType = value; break;
    case E::tdeUniqueID: FUniqueID = value; break;
    case E::tdeStrokeWidth: FStrokeWidth = value; break;
    default: throw Exception(Format(u"unbekannter top dict Eintrag %d", {static_cast<int32_t>(entry)}));
  }
}

void TCffFontDictData::SetBoolProperty(TFontDictEntry entry, bool value) {
  if (entry != TFontDictEntry::tdeIsFixesPitch)
    throw Exception(Format(u"unbekannter top dict Eintrag %d", {static_cast<int32_t>(entry)}));
  FIsFixedPitch = value;
}

// Reads items 0 to 3, so the array needs at least four values.
void TCffFontDictData::SetFontBBox(const TIntArray& values) {
  for (int32_t i = 0; i < 4; ++i) FFontBBox.SetItem(i, values.GetItem(i));
}

void TCffFontDictData::SetFontMatrix(const TRealArray& values) {
  for (int32_t i = 0; i < 6; ++i) FFontMatrix.SetItem(i, values.GetItem(i));
  // Makes the matrix count as given, even if it equals the default.
  FHasFontMatrix = true;
}

void TCffFontDictData::SetCidCount(int32_t n) {
  // Sizes the glyph to font DICT table as well. The count kept here is replaced by the highest CID
  // plus one when the entries are filled.
  FFdSelect->SetCount(n);
  FCidCount = n;
}

// --- TCffCidDictData ---

int32_t TCffCidDictData::ComputePrivateDictSize(uint32_t LocalSubrsOffset) {
  // Stored before measuring, since the length of the offset is part of the size asked for.
  FPrivateDict->FLocalSubrsOffset = LocalSubrsOffset;
  return FPrivateDict->GetByteSize();
}

void TCffCidDictData::ComputeSubdataOffsets(uint32_t PrivateDictOffset) {
  // A font DICT points to nothing but its Private DICT. The zeros keep the other offset entries
  // from being marked.
  FCharsetOffset = FCharstringsOffset = FFdArrayOffset = FFdSelectOffset = FEncodingOffset = 0;
  FPrivateDictOffset = PrivateDictOffset;
}

int32_t TCffCidDictData::GetByteSize(uint32_t PrivateDictOffset) {
  ComputeSubdataOffsets(PrivateDictOffset);
  DoFillDictEntries();
  return ComputeDictDataByteSize();
}

// --- TCffCidFontIndex ---

void TCffCidFontIndex::Clear() {
  TCffDictIndex::Clear();
  FPrivateDictOffsets.clear();
  FPrivateDictSizes.clear();
  FLocalSubrsSizes.clear();
}

// Finds offsets for font DICTs, Private DICTs and local subroutines, which follow each other in
// three groups from position start. Each offset depends on sizes that contain offsets, so passes
// repeat until one changes nothing. In the first pass the Private offsets are 0 and their entries
// are missing, so at least the second pass sees the real DICTs.
void TCffCidFontIndex::ComputeOffsets(int64_t start) {
  const size_t n = FDicts.size();
  // An INDEX of n items has n + 1 offsets, the last one marking the end; an empty one has none.
  FOffsets.assign(n == 0 ? 0 : n + 1, 0);
  FPrivateDictOffsets.assign(n, 0);
  FPrivateDictSizes.assign(n, 0);
  FLocalSubrsSizes.assign(n, 0);
  if (n == 0) return;
  std::vector<uint32_t> subrs_offsets(n, 0);
  for (int32_t pass = 0;; ++pass) {
    if (pass == CffMaxLayoutPasses) RaiseCffLayoutError();
    // Copied before the pass overwrites the values, for the comparison at its end.
    const auto previous = std::make_tuple(FPrivateDictOffsets, subrs_offsets, FPrivateDictSizes);
    // INDEX offsets count from 1, so o - 1 is the number of data bytes so far.
    uint32_t o = 1;
    for (size_t i = 0; i < n; ++i) {
      FOffsets[i] = o;
      o += static_cast<uint32_t>(FDicts[i]->GetByteSize(FPrivateDictOffsets[i]));
    }
    FOffsets[n] = o;
    // The data begins behind the 2-byte count, the offset size byte and the n + 1 offsets. For two
    // DICTs of 20 bytes each and one-byte offsets this gives start + 3 + 3 + 40. The last offset
    // must be stored by now, as ComputeOffsetSize works on the offset array.
    int64_t position = start + 3 + int64_t{ComputeOffsetSize()} * static_cast<int64_t>(n + 1) + (o - 1);
    for (size_t i = 0; i < n; ++i) {
      FPrivateDictOffsets[i] = static_cast<uint32_t>(position);
      FPrivateDictSizes[i] = FDicts[i]->ComputePrivateDictSize(subrs_offsets[i]);
      FLocalSubrsSizes[i] = FDicts[i]->ComputeLocalSubrsSize();
      position += FPrivateDictSizes[i];
    }
    // The Subrs of FD i follow the Private DICTs from i on and the Subrs before i.
    int64_t privates_from_i = 0, subrs_before_i = 0;
    // Example with Private DICTs of 20 and 30 bytes and Subrs of 100 and 50: the first offset is
    // 50 + 0 = 50, the second 30 + 100 = 130, each counted from the start of its own Private DICT.
    for (size_t i = 0; i < n; ++i) privates_from_i += FPrivateDictSizes[i];
    for (size_t i = 0; i < n; ++i) {
      subrs_offsets[i] = static_cast<uint32_t>(privates_from_i + subrs_before_i);
      privates_from_i -= FPrivateDictSizes[i];
      subrs_before_i += FLocalSubrsSizes[i];
    }
    // Every font DICT must have settled, not only the first.
    if (previous == std::make_tuple(FPrivateDictOffsets, subrs_offsets, FPrivateDictSizes)) break;
  }
}

// AOffset is the position at which the INDEX will begin; it matters because the font DICTs contain
// absolute offsets. The result covers the INDEX, the Private DICTs and their subroutines.
int32_t TCffCidFontIndex::GetByteSize(int64_t AOffset) {
  if (FDicts.empty()) return 0;
  ComputeOffsets(AOffset);
  int64_t size = GetIndexDataByteSize();
  for (size_t i = 0; i < FDicts.size(); ++i) size += FPrivateDictSizes[i] + FLocalSubrsSizes[i];
  ClearOffsets();
  return static_cast<int32_t>(size);
}

void TCffCidFontIndex::SaveToStream(TStream& stream, int64_t AOffset) {
  // Computes the layout afresh for the real position, which also leaves each DICT's entries filled
  // with the final offsets for the writes below.
  ComputeOffsets(AOffset + stream.GetPosition());
  WriteOffsets(stream);
  for (const auto& dict : FDicts) dict->TCffDictData::SaveToStream(stream);
  SaveSubDataToStream(stream);
  ClearOffsets();
}

// Writes all Private DICTs before the first subroutines. ComputeOffsets counts on this grouping.
void TCffCidFontIndex::SaveSubDataToStream(TStream& stream) {
  for (const auto& dict : FDicts) dict->SavePrivateDictToStream(stream);
  for (const auto& dict : FDicts) dict->SaveLocalSubrsToStream(stream);
}

// --- TCffTopDictData ---

void TCffTopDictData::LoadStrings(const TCffStringIndex& StringIndex) {
  DoLoadStrings(StringIndex);
  if (FRosRegistrySID != 0) FRosRegistry = StringIndex.GetCffString(FRosRegistrySID);
  if (FRosOrderingSID != 0) FRosOrdering = StringIndex.GetCffString(FRosOrderingSID);
  // The charset is told whether the font is CID-keyed, as the numbers of its glyphs are then CIDs
  // and not SIDs of names.
  FCharSet->LoadStrings(StringIndex, FCharSet->FIsCidFont);
  FFdArray->LoadStrings(StringIndex);
}

void TCffTopDictData::SaveStrings(TCffStringIndex& StringIndex) {
  DoSaveStrings(StringIndex);
  // Glyph names become strings only in a font that is not CID-keyed. A CID font adds its registry
  // and ordering and the strings of its font DICTs instead.
  if (!GetIsCidKeyed()) {
    FCharSet->SaveStrings(StringIndex);
    return;
  }
  FRosRegistrySID = StringIndex.AddString(FRosRegistry);
  FRosOrderingSID = StringIndex.AddString(FRosOrdering);
  FFdArray->SaveStrings(StringIndex);
}

// Assigns positions from start on in the order in which SaveSubDataToStream writes: encoding,
// charset, FDSelect, charstrings, then either FDArray or the Private DICT. The two methods must be
// changed together.
void TCffTopDictData::ComputeSubdataOffsets(uint32_t start) {
  int64_t p = start;
  const bool cid = GetIsCidKeyed();
  FEncodingOffset = 0;
  if (!cid) {
    const int32_t encoding_size = FCharSet->GetEncodingByteSize();
    if (FCharSet->GetEncodingType() == TCffFontEncodingType::cffEtUserDefined && encoding_size > 0) {
      FEncodingOffset = static_cast<uint32_t>(p);
      p += encoding_size;
    } else if (FCharSet->GetEncodingType() == TCffFontEncodingType::cffEtExpert) {
      // 1 is the number of the predefined Expert encoding and not a position, so p does not
      // advance.
      FEncodingOffset = 1;
    }
  }
  FCharsetOffset = static_cast<uint32_t>(p);
  p += FCharSet->GetCharsetDataByteSize();
  FFdSelectOffset = 0;
  if (cid) {
    FFdSelectOffset = static_cast<uint32_t>(p);
    p += FFdSelect->GetByteSize(FCharSet->GetCount());
  }
  FCharstringsOffset = static_cast<uint32_t>(p);
  p += FCharSet->GetCharStringByteSize();
  if (cid) {
    FFdArrayOffset = static_cast<uint32_t>(p);
    FPrivateDictOffset = 0;
    return;
  }
  FFdArrayOffset = 0;
  FPrivateDictOffset = static_cast<uint32_t>(p);
  // The local Subrs follow the Private DICT directly, so their offset is its size.
  for (int32_t pass = 0;; ++pass) {
    // Say the Private DICT takes 108 bytes with a one-byte offset: 108 is stored, which needs two
    // bytes, the next size is 109, and the pass after that confirms 109.
    if (pass == CffMaxLayoutPasses) RaiseCffLayoutError();
    const auto size = static_cast<uint32_t>(FPrivateDict->GetByteSize());
    if (size == FPrivateDict->FLocalSubrsOffset) break;
    FPrivateDict->FLocalSubrsOffset = size;
  }
}

// The offsets come first because the entries hold them. The size can vary with start, as larger
// offsets may take more bytes.
int32_t TCffTopDictData::GetByteSize(uint32_t start) {
  ComputeSubdataOffsets(start);
  DoFillDictEntries();
  return ComputeDictDataByteSize();
}

int32_t TCffTopDictData::GetPrivateDictSize() {
  return FPrivateDict->GetByteSize() + FPrivateDict->GetLocalSubrsByteSize();
}

int32_t TCffTopDictData::GetSubDataByteSize() {
  int32_t size = FCharSet->GetCharsetDataByteSize() + FCharSet->GetCharStringByteSize();
  if (!GetIsCidKeyed()) return size + FCharSet->GetEncodingByteSize() + GetPrivateDictSize();
  // FDArray is measured at FFdArrayOffset, so ComputeSubdataOffsets must have run before.
  return size + FFdSelect->GetByteSize(FCharSet->GetCount()) + FFdArray->GetByteSize(FFdArrayOffset);
}

void TCffTopDictData::SaveSubDataToStream(TStream& stream) {
  const bool cid = GetIsCidKeyed();
  if (!cid) FCharSet->GetEncoding().SaveToStream(stream);
  FCharSet->GetCharsetData().SaveToStream(stream);
  if (cid) FFdSelect->SaveToStream(stream, FCharSet->GetCount());
  FCharSet->GetCharStringsIndex().SaveToStream(stream);
  if (cid) {
    // The 0 is added to the stream's position, so offsets in the font DICTs count from the
    // beginning of the stream.
    FFdArray->SaveToStream(stream, 0);
  } else {
    FPrivateDict->SaveToStream(stream);
    FPrivateDict->SaveLocalSubrsToStream(stream);
  }
}

// Compares names in glyph order and gives the first match, or null when no glyph has the name.
TCffCharSetEntry* TCffTopDictData::GetCharsetEntryByCharname(const UnicodeString& name) const {
  for (int32_t i = 0; i < FCharSet->GetCount(); ++i)
    if (FCharSet->GetCharName(i) == name) return FCharSet->GetCharsetEntry(i);
  return nullptr;
}

// In a CID font the glyph's FDSelect number leads to its font DICT. A number at or above the count
// of font DICTs falls back to the Top DICT's own Private DICT, as does a font that is not
// CID-keyed.
const TCffPrivateDictData& TCffTopDictData::GetPrivateDictFor(int32_t i) const {
  if (GetIsCidKeyed()) {
    const int32_t fd = FFdSelect->GetFontDictIndex(i);
    if (fd < FFdArray->GetCount()) return *FFdArray->GetTopDict(fd)->FPrivateDict;
  }
  return *FPrivateDict;
}

TMemoryStream* TCffTopDictData::GetSubrProc(int32_t GlyphIndex, int32_t SubrIndex) const {
  return GetPrivateDictFor(GlyphIndex).FLocalSubrs.GetSubRoutine(SubrIndex);
}

// Grows with the font's own data, global subroutines included, on top of a fixed base that lets
// small fonts be read.
int64_t TCffTopDictData::GetCharstringReadBudget(const TCffSubrIndex& GlobalSubrs) const {
  int64_t volume = GetLoadedVolume();
  for (int32_t i = 0; i < GlobalSubrs.GetCount(); ++i) volume += static_cast<int64_t>(GlobalSubrs.GetItemData(i).size());
  return kCffReadBudgetBase + kCffReadBudgetFactor * volume;
}

// Reads each glyph's charstring for its width and its space flag, with the default and nominal
// widths of the Private DICT that serves it. The results go directly into the charset entry.
void TCffTopDictData::ComputeType2Widths(const TCffSubrIndex& GlobalSubrs) {
  TType2Charstring charstring;
  const TType2Subrs global = Type2SubrsOf(GlobalSubrs);
  TCffLocalSubrTables locals;
  int64_t budget = GetCharstringReadBudget(GlobalSubrs);
  for (int32_t i = 0; i < FCharSet->GetCount(); ++i) {
    TCffCharSetEntry* entry = FCharSet->GetCharsetEntry(i);
    const TCffPrivateDictData& priv = GetPrivateDictFor(i);
    charstring.Clear();
    // A glyph may use the reader's usual limit, or what is left of the font's budget if that is
    // less.
    charstring.SetReadLimit(std::min(budget, TType2Charstring::DefaultReadLimit));
    charstring.ReadMetrics(entry->GetCharstringData(), priv.FDefaultWidthX, priv.FNominalWidthX, locals.For(priv), global,
                           entry->FCharWidth, entry->FIsSpaceChar);
    budget = std::max<int64_t>(0, budget - charstring.GetBytesRead());
  }
}

void TCffTopDictData::ComputeType1Widths(const TCffSubrIndex& GlobalSubrs) {
  std::vector<TMemoryStream*> charstrings;
  std::vector<UnicodeString> names;
  // Lists of all glyphs, made once, because a Type 1 charstring can build an accented character
  // out of other glyphs.
  FCharSet->FillCharstringsIntoList(charstrings);
  FCharSet->FillCharnamesIntoList(names);
  TType1Charstring charstring;
  int64_t budget = GetCharstringReadBudget(GlobalSubrs);
  for (int32_t i = 0; i < FCharSet->GetCount(); ++i) {
    TCffCharSetEntry* entry = FCharSet->GetCharsetEntry(i);
    charstring.Clear();
    charstring.SetReadLimit(std::min(budget, TType1Charstring::DefaultReadLimit));
    try {
      charstring.LoadMetricsFromStream(&entry->GetCharstring(), charstrings, names, FPrivateDict->FLocalSubrs.GetSubrs());
      entry->FCharWidth = charstring.GetWidth();
      entry->FIsSpaceChar = charstring.IsSpaceCharacter();
    } catch (const TType1CharstringException&) {
      // A charstring that cannot be read gets the default width and the loop goes on. The bytes it
      // used are still taken from the budget below.
      entry->FCharWidth = GetDefaultWidthX(i);
      entry->FIsSpaceChar = false;
    }
    budget = std::max<int64_t>(0, budget - charstring.GetBytesRead());
  }
}

// Any type other than 2 is read as Type 1.
void TCffTopDictData::ComputeCharacterWidths(const TCffSubrIndex& GlobalSubrs) {
  if (FCharStringType == 2)
    ComputeType2Widths(GlobalSubrs);
  else
    ComputeType1Widths(GlobalSubrs);
}

// Works on each glyph's own stream, so a loaded charstring becomes a stream here. Returns false at
// the first glyph that fails; the glyphs before it stay as repaired. Fonts of another charstring
// type are refused untouched.
bool TCffTopDictData::RepairCharstrings(const TCffSubrIndex& GlobalSubrs) {
  if (FCharStringType != 2) return false;
  TType2Charstring charstring;
  const TType2Subrs global = Type2SubrsOf(GlobalSubrs);
  TCffLocalSubrTables locals;
  int64_t budget = GetCharstringReadBudget(GlobalSubrs);
  for (int32_t i = 0; i < FCharSet->GetCount(); ++i) {
    const TCffPrivateDictData& priv = GetPrivateDictFor(i);
    charstring.Clear();
    charstring.SetReadLimit(std::min(budget, TType2Charstring::DefaultReadLimit));
    const bool ok = charstring.RepairCharstring(FCharSet->GetCharsetEntry(i)->GetCharstring(), priv.FDefaultWidthX,
                                                priv.FNominalWidthX, locals.For(priv), global);
    budget = std::max<int64_t>(0, budget - charstring.GetBytesRead());
    if (!ok) return false;
  }
  return true;
}

void TCffTopDictData::RepairCharcodes() {
  if (!GetIsCidKeyed()) FCharSet->RepairCharcodes();
}

// Moves the Top DICT's scaling into font DICT 0, whose glyphs keep their total transformation.
// Both matrices must be given; with only one there is nothing to combine.
void TCffTopDictData::RepairMatrix() {
  if (!GetIsCidKeyed() || FFdArray->GetCount() == 0) return;
  TCffCidDictData* fd0 = FFdArray->GetTopDict(0);
  if (!FHasFontMatrix || !fd0->FHasFontMatrix) return;
  // A point goes through font DICT 0's matrix first, then through the Top DICT's.
  const TFloatMatrix product = Mult(CffMatrixOf(FFontMatrix), CffMatrixOf(fd0->FFontMatrix));
  // The third column of such matrices is 0, 0, 1, so six numbers hold the whole product.
  const double values[6] = {product[0][0], product[0][1], product[1][0], product[1][1], product[2][0], product[2][1]};
  for (int32_t i = 0; i < 6; ++i) fd0->FFontMatrix.SetItem(i, values[i]);
  // Identity, as the Top DICT's share now lies in the product. FHasFontMatrix stays set, so the
  // identity is written out; without the entry a reader would assume 0.001.
  FFontMatrix.Assign(std::vector<double>{1, 0, 0, 1, 0, 0});
}

}  // namespace vl
