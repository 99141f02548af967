/*
 * Holds paragraph and character formats as runs over a text and converts them to and from the body
 * of a style record. Each format pairs its values with a mask that says which of them are present;
 * the paragraph setters raise the matching flags themselves, whereas the character mask is
 * computed from the fields on saving. TStyleTextPropAtom takes the text length from its parent
 * text box, then passes one offset through the paragraph list and on to the character list, so
 * that order is fixed. The exception atoms read a single format with the same parsers.
 */
#include "PPT.Records.TextStyles.h"

#include <cmath>

#include "Escher.Records.h"
#include "KV_SysUtils.h"
#include "Office.Platform.h"
#include "PPT.Records.FieldAtom.h"
#include "platform/TranslateFmtStr.h"

namespace vl::ppt {

namespace {

using PF = TParagraphFlag;

// The mask bit of each paragraph flag, by ordinal: two pairs cross and bit 9 stays unused.
constexpr uint8_t kParagraphFlagBits[] = {0, 1, 2, 3, 4, 6, 5, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// Translates flag ordinals to mask bits through the table: ordinals 5 and 9 give bits 6 and 10, so
// 0x440. The set's own bits are not the stored mask.
uint32_t MaskOfFlags(TParagraphFlags AFlags) {
  uint32_t mask = 0;
  for (uint8_t f = 0; f < std::size(kParagraphFlagBits); ++f)
    if (AFlags.Contains(static_cast<PF>(f))) mask |= 1u << kParagraphFlagBits[f];
  return mask;
}

// Bits without an entry in the table, such as bit 9 or those from 22 up, are dropped here and so
// do not come back on saving.
TParagraphFlags FlagsOfMask(uint32_t AMask) {
  TParagraphFlags flags;
  for (uint8_t f = 0; f < std::size(kParagraphFlagBits); ++f)
    if (AMask & (1u << kParagraphFlagBits[f])) flags.Include(static_cast<PF>(f));
  return flags;
}

bool HasAny(TParagraphFlags AFlags, std::initializer_list<PF> AAny) {
  for (PF f : AAny)
    if (AFlags.Contains(f)) return true;
  return false;
}

// These four flags share one 16-bit word of bullet flags in the body. It is there once if at least
// one of them is set, so writer and reader must both test the whole group.
constexpr std::initializer_list<PF> kBulletFlagFields = {PF::pfHasBulletField, PF::pfHasBulletTypeface,
                                                         PF::pfHasBulletColor, PF::pfHasBulletSize};
constexpr std::initializer_list<PF> kLineBreakFields = {PF::pfCharWrap, PF::pfWordWrap, PF::pfOverflow};

void Append16(TBytes& Data, uint32_t Value) { PutU16(Data, Data.size(), static_cast<uint16_t>(Value)); }
void Append32(TBytes& Data, uint32_t Value) { PutU32(Data, Data.size(), Value); }
// The top byte is written as 0xFE, so color 0x0000FF goes out as 0xFE0000FF; the loaders keep only
// the lower 24 bits.
void AppendColor(TBytes& Data, TColor Value) { Append32(Data, (Value & 0xFFFFFF) | 0xFE000000u); }

// Reads at the position and advances it; beyond the data the value is 0.
uint16_t Take16(const TBytes& Data, size_t& Position) {
  const uint16_t value = GetU16(Data, Position);
  Position += 2;
  return value;
}

uint32_t Take32(const TBytes& Data, size_t& Position) {
  const uint32_t value = GetU32(Data, Position);
  Position += 4;
  return value;
}

UnicodeString PointsText(float Value) { return FloatToStr(Value); }

constexpr const char16_t* kAlignmentNames[] = {u"paLeft",        u"paCenter",          u"paRight",     u"paJustify",
                                               u"paDistributed", u"paThaiDistributed", u"paJustifyLow"};
constexpr const char16_t* kFontAlignmentNames[] = {u"faRoman", u"faHanging", u"faCentered", u"faUpholdingFixed"};

// The body with four zero bytes in front: an exception's run read as a run of length 0.
TBytes WithEmptyRunLength(const TBytes& Body) {
  TBytes data(4, 0);
  data.insert(data.end(), Body.begin(), Body.end());
  return data;
}

}  // namespace

// Eighths of a point, rounded to a whole number: 12.3 gives 98.4 and so 98, which reads back as
// 12.25. The result must fit in 16 signed bits, so the points have to stay within -4096 to
// 4095.875.
int16_t PointsToMasterUnits(double APoints) { return static_cast<int16_t>(std::nearbyint(APoints * 8)); }

// TTabStopList

TTabStop* TTabStopList::GetTabStop(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {Index}));
  // The list keeps ownership, so the pointer is good only as long as the stop is in the list.
  // Growing the list does not move the stops, since each is allocated on its own.
  return FList[static_cast<size_t>(Index)].get();
}

TTabStop* TTabStopList::Add() {
  FList.push_back(std::make_unique<TTabStop>());
  return FList.back().get();
}

TTabStop* TTabStopList::Add(TTabAlignment AAlignment, double APosition) {
  TTabStop* stop = Add();
  stop->Alignment = AAlignment;
  stop->Position = APosition;
  return stop;
}

TTabStop* TTabStopList::Add(int32_t AAlignment, double APosition) {
  return Add(static_cast<TTabAlignment>(AAlignment), APosition);
}

// TBulletProperties

bool TBulletProperties::GetVisible() const { return FOwner.FParagraphFlags.Contains(PF::pfHasBulletField); }

// This flag alone decides visibility. Hiding a bullet leaves its character, font, color and size
// in place, so showing it again brings them back.
void TBulletProperties::SetVisible(bool Value) {
  if (Value)
    FOwner.FParagraphFlags.Include(PF::pfHasBulletField);
  else
    FOwner.FParagraphFlags.Exclude(PF::pfHasBulletField);
}

char16_t TBulletProperties::GetBulletChar() const { return FOwner.FBulletChar; }

// Raises the flag that puts the character into the body, but does not make the bullet visible;
// SetVisible does that.
void TBulletProperties::SetBulletChar(char16_t Value) {
  FOwner.FBulletChar = Value;
  FOwner.FParagraphFlags.Include(PF::pfBulletChar);
  FOwner.FBulletFlags.Include(TBulletFlag::bfHasBulletChar);
}

uint16_t TBulletProperties::GetFontIndex() const { return FOwner.FBulletFontIndex; }

// Three marks go together: pfHasBulletTypeface brings the bullet flag word into the body,
// pfBulletTypeface brings the index itself, and bfHasTypeface is the bit within that word.
// SetColor and SetSize follow the same pattern.
void TBulletProperties::SetFontIndex(uint16_t Value) {
  FOwner.FBulletFontIndex = Value;
  FOwner.FParagraphFlags.Include(PF::pfHasBulletTypeface).Include(PF::pfBulletTypeface);
  FOwner.FBulletFlags.Include(TBulletFlag::bfHasTypeface);
}

TColor TBulletProperties::GetColor() const { return FOwner.FBulletColor; }

void TBulletProperties::SetColor(TColor Value) {
  FOwner.FBulletColor = Value;
  FOwner.FParagraphFlags.Include(PF::pfHasBulletColor).Include(PF::pfBulletColor);
  FOwner.FBulletFlags.Include(TBulletFlag::bfHasColor);
}

int16_t TBulletProperties::GetSize() const { return FOwner.FBulletSize; }

void TBulletProperties::SetSize(int16_t Value) {
  FOwner.FBulletSize = Value;
  FOwner.FParagraphFlags.Include(PF::pfHasBulletSize).Include(PF::pfBulletSize);
  FOwner.FBulletFlags.Include(TBulletFlag::bfHasSize);
}

// TParagraphFormat

TParagraphFormat::TParagraphFormat() : FBullet(*this) {}

// The flag, not the value, decides whether a distance is written, so setting 0 still stores an
// explicit 0.
void TParagraphFormat::SetPoints(int16_t& AField, float AValue, TParagraphFlag AFlag) {
  AField = PointsToMasterUnits(AValue);
  FParagraphFlags.Include(AFlag);
}

void TParagraphFormat::SetTextDirection(TTextDirection Value) {
  FTextDirection = Value;
  FParagraphFlags.Include(PF::pfTextDirection);
}

void TParagraphFormat::SetAlignment(TParagraphAlignment Value) {
  FAlignment = Value;
  FParagraphFlags.Include(PF::pfAlignment);
}

void TParagraphFormat::SetFontAlignment(TFontAlignment Value) {
  FFontAlignment = Value;
  FParagraphFlags.Include(PF::pfBaseLine);
}

// Appends one run: length, indent level and mask take 10 bytes, then come the values whose flags
// are set. With an alignment alone the run takes 12. Only the mask tells the reader which fields
// follow, so a change of order here needs the same change in LoadFromData.
void TParagraphFormat::SaveToData(TBytes& Data) {
  const TParagraphFlags f = FParagraphFlags;
  Append32(Data, static_cast<uint32_t>(RunLength));
  Append16(Data, IndentLevel);
  Append32(Data, MaskOfFlags(f));
  if (HasAny(f, kBulletFlagFields)) Append16(Data, static_cast<uint32_t>(FBulletFlags.Bits() & 0xF));
  if (f.Contains(PF::pfBulletChar)) Append16(Data, FBulletChar);
  if (f.Contains(PF::pfBulletTypeface)) Append16(Data, FBulletFontIndex);
  if (f.Contains(PF::pfBulletSize)) Append16(Data, static_cast<uint16_t>(FBulletSize));
  if (f.Contains(PF::pfBulletColor)) AppendColor(Data, FBulletColor);
  if (f.Contains(PF::pfAlignment)) Append16(Data, static_cast<uint32_t>(FAlignment));
  const std::pair<PF, int16_t> distances[] = {{PF::pfLineSpacing, FLineSpacing}, {PF::pfSpaceBefore, FSpaceBefore},
                                              {PF::pfSpaceAfter, FSpaceAfter},   {PF::pfLeftMargin, FLeftMargin},
                                              {PF::pfIndent, FIndent},           {PF::pfDefaultTabSize, FDefaultTabSize}};
  for (const auto& distance : distances)
    if (f.Contains(distance.first)) Append16(Data, static_cast<uint16_t>(distance.second));
  if (f.Contains(PF::pfTabStops)) {
    Append16(Data, static_cast<uint32_t>(FTabStops.Count()));
    for (int32_t i = 0; i < FTabStops.Count(); ++i) {
      Append16(Data, static_cast<uint16_t>(PointsToMasterUnits(FTabStops.GetTabStop(i)->Position)));
      Append16(Data, static_cast<uint32_t>(FTabStops.GetTabStop(i)->Alignment));
    }
  }
  if (f.Contains(PF::pfBaseLine)) Append16(Data, static_cast<uint32_t>(FFontAlignment));
  if (HasAny(f, kLineBreakFields)) Append16(Data, static_cast<uint32_t>(FEALineBreakFlags.Bits() & 0x7));
  if (f.Contains(PF::pfTextDirection)) Append16(Data, static_cast<uint32_t>(FTextDirection));
}

void TParagraphFormat::LoadFromData(const TBytes& Data, size_t& Position) {
  // Reset before the length check, so a run cut short is left without flags, stops or indent level
  // instead of those of an earlier load.
  FTabStops.Clear();
  IndentLevel = 0;
  FParagraphFlags = {};
  FBulletFlags = {};
  FEALineBreakFlags = {};
  // The fixed part takes 10 bytes. Position is compared first because the subtraction is unsigned
  // and would wrap to a huge number if Position lay past the end.
  if (Position > Data.size() || Data.size() - Position < 10) return;
  RunLength = static_cast<int32_t>(Take32(Data, Position));
  IndentLevel = Take16(Data, Position);
  const TParagraphFlags f = FlagsOfMask(Take32(Data, Position));
  // A value whose flag is clear keeps its former content, so ask the flags before using a value.
  FParagraphFlags = f;
  if (HasAny(f, kBulletFlagFields)) FBulletFlags = TBulletFlags::FromBits(Take16(Data, Position) & 0xF);
  if (f.Contains(PF::pfBulletChar)) FBulletChar = Take16(Data, Position);
  if (f.Contains(PF::pfBulletTypeface)) FBulletFontIndex = Take16(Data, Position);
  if (f.Contains(PF::pfBulletSize)) FBulletSize = static_cast<int16_t>(Take16(Data, Position));
  if (f.Contains(PF::pfBulletColor)) FBulletColor = Take32(Data, Position) & 0xFFFFFF;
  if (f.Contains(PF::pfAlignment)) FAlignment = static_cast<TParagraphAlignment>(Take16(Data, Position) & 0xFF);
  const std::pair<PF, int16_t*> distances[] = {{PF::pfLineSpacing, &FLineSpacing}, {PF::pfSpaceBefore, &FSpaceBefore},
                                               {PF::pfSpaceAfter, &FSpaceAfter},   {PF::pfLeftMargin, &FLeftMargin},
                                               {PF::pfIndent, &FIndent},           {PF::pfDefaultTabSize, &FDefaultTabSize}};
  for (const auto& distance : distances)
    if (f.Contains(distance.first)) *distance.second = static_cast<int16_t>(Take16(Data, Position));
  if (f.Contains(PF::pfTabStops)) {
    const uint16_t count = Take16(Data, Position);
    for (uint16_t i = 0; i < count && Position < Data.size(); ++i) {
      const uint16_t position = Take16(Data, Position);
      FTabStops.Add(static_cast<int32_t>(Take16(Data, Position)), position / 8.0);
    }
  }
  if (f.Contains(PF::pfBaseLine)) FFontAlignment = static_cast<TFontAlignment>(Take16(Data, Position) & 0xFF);
  if (HasAny(f, kLineBreakFields)) FEALineBreakFlags = TEALineBreakFlags::FromBits(Take16(Data, Position) & 0x7);
  if (f.Contains(PF::pfTextDirection)) FTextDirection = static_cast<TTextDirection>(Take16(Data, Position) & 0xFF);
}

// Measured with a scratch buffer, which keeps the size in step with SaveToData without a second
// list of the fields.
uint32_t TParagraphFormat::RecordSize() {
  TBytes scratch;
  SaveToData(scratch);
  return static_cast<uint32_t>(scratch.size());
}

UnicodeString TParagraphFormat::AsString() const {
  const TParagraphFlags f = FParagraphFlags;
  UnicodeString text = Format(u"RunLength: %d\r\nIndentLevel: %d\r\n", {RunLength, IndentLevel});
  if (f.Contains(PF::pfAlignment) && static_cast<size_t>(FAlignment) < std::size(kAlignmentNames))
    text += UnicodeString(u"Paragraph Alignment: ") + kAlignmentNames[static_cast<size_t>(FAlignment)] + u"\r\n";
  if (f.Contains(PF::pfHasBulletField)) text += u"Has BulletChar Field\r\n";
  if (f.Contains(PF::pfHasBulletTypeface)) text += Format(u"Bullet Typeface: %d\r\n", {FBulletFontIndex});
  if (f.Contains(PF::pfHasBulletColor)) text += Format(u"Bullet Color: %s\r\n", {ColorToString(FBulletColor)});
  if (f.Contains(PF::pfHasBulletSize)) text += Format(u"Bullet Size: %d\r\n", {FBulletSize});
  const std::pair<PF, const char16_t*> distances[] = {
      {PF::pfLineSpacing, u"LineSpacing: %s\r\n"}, {PF::pfSpaceBefore, u"SpaceBefore: %s\r\n"},
      {PF::pfSpaceAfter, u"SpaceAfter: %s\r\n"},   {PF::pfLeftMargin, u"LeftMargin: %s\r\n"},
      {PF::pfIndent, u"Indent: %s\r\n"},           {PF::pfDefaultTabSize, u"DefaultTabSize: %s\r\n"}};
  // Matched to the table above by position: an entry added to one needs its partner at the same
  // place in the other.
  const float values[] = {GetLineSpacing(), GetSpaceBefore(), GetSpaceAfter(),
                          GetLeftMargin(),  GetIndent(),      GetDefaultTabSize()};
  for (size_t i = 0; i < std::size(distances); ++i)
    if (f.Contains(distances[i].first)) text += Format(distances[i].second, {PointsText(values[i])});
  if (f.Contains(PF::pfBaseLine) && static_cast<size_t>(FFontAlignment) < std::size(kFontAlignmentNames))
    text += UnicodeString(u"FontAlignment: ") + kFontAlignmentNames[static_cast<size_t>(FFontAlignment)] + u"\r\n";
  return text;
}

// TCharacterFormat

void TCharacterFormat::ComputeMask() {
  uint32_t mask = 0;
  if (FontStyles.Contains(TFontStyle::fsBold)) mask |= 0x1;
  if (FontStyles.Contains(TFontStyle::fsItalic)) mask |= 0x2;
  if (FontStyles.Contains(TFontStyle::fsUnderline)) mask |= 0x4;
  if (TypeFace != kNotSet) mask |= 0x10000;
  if (FontSize != kNotSet) mask |= 0x20000;
  if (FontColor != clNone) mask |= 0x40000;
  if (SuperScript != kNotSet) mask |= 0x80000;
  if (EastAsianTypeFace != kNotSet) mask |= 0x200000;
  if (AnsiTypeFace != kNotSet) mask |= 0x400000;
  if (SymbolTypeFace != kNotSet) mask |= 0x800000;
  FormatMask = mask;
}

void TCharacterFormat::SaveToData(TBytes& Data) {
  ComputeMask();
  Append32(Data, static_cast<uint32_t>(RunLength));
  Append32(Data, FormatMask);
  if (FormatMask & 0xFFFF) Append16(Data, FormatMask & 0x7);
  // From here the order is not that of the bits: the typefaces come before size and color although
  // three of them have higher bits.
  if (FormatMask & 0x10000) Append16(Data, static_cast<uint32_t>(TypeFace));
  if (FormatMask & 0x200000) Append16(Data, static_cast<uint32_t>(EastAsianTypeFace));
  if (FormatMask & 0x400000) Append16(Data, static_cast<uint32_t>(AnsiTypeFace));
  if (FormatMask & 0x800000) Append16(Data, static_cast<uint32_t>(SymbolTypeFace));
  if (FormatMask & 0x20000) Append16(Data, static_cast<uint32_t>(FontSize));
  if (FormatMask & 0x40000) AppendColor(Data, FontColor);
  if (FormatMask & 0x80000) Append16(Data, static_cast<uint32_t>(SuperScript));
}

void TCharacterFormat::LoadFromData(const TBytes& Data, size_t& Position) {
  FontStyles = {};
  RunLength = static_cast<int32_t>(Take32(Data, Position));
  FormatMask = Take32(Data, Position);
  // A bit anywhere in the low 16 brings the style word, even one without a style here. Testing
  // just 0x7 could leave the word unread and shift the later values by 2 bytes.
  if (FormatMask & 0xFFFF) {
    const uint16_t styles = Take16(Data, Position);
    if (styles & 0x1) FontStyles.Include(TFontStyle::fsBold);
    if (styles & 0x2) FontStyles.Include(TFontStyle::fsItalic);
    if (styles & 0x4) FontStyles.Include(TFontStyle::fsUnderline);
  }
  if (FormatMask & 0x10000) TypeFace = Take16(Data, Position);
  if (FormatMask & 0x200000) EastAsianTypeFace = Take16(Data, Position);
  if (FormatMask & 0x400000) AnsiTypeFace = Take16(Data, Position);
  if (FormatMask & 0x800000) SymbolTypeFace = Take16(Data, Position);
  if (FormatMask & 0x20000) FontSize = Take16(Data, Position);
  if (FormatMask & 0x40000) FontColor = Take32(Data, Position) & 0xFFFFFF;
  if (FormatMask & 0x80000) SuperScript = Take16(Data, Position);
}

// Run length is left out, since Optimize merges neighbors that differ only in it. FormatMask is
// compared, so it has to be current on both sides, as it is after SaveToData or LoadFromData.
bool TCharacterFormat::Equal(const TCharacterFormat& Other) const {
  return FormatMask == Other.FormatMask && TypeFace == Other.TypeFace && AnsiTypeFace == Other.AnsiTypeFace &&
         SymbolTypeFace == Other.SymbolTypeFace && EastAsianTypeFace == Other.EastAsianTypeFace &&
         FontSize == Other.FontSize && FontStyles == Other.FontStyles && FontColor == Other.FontColor &&
         SuperScript == Other.SuperScript;
}

UnicodeString TCharacterFormat::AsString() const {
  UnicodeString text = Format(u"RunLength: %d\r\n", {RunLength});
  const std::pair<const char16_t*, int32_t> faces[] = {{u"TypeFace: %d\r\n", TypeFace},
                                                        {u"Ansi-TypeFace: %d\r\n", AnsiTypeFace},
                                                        {u"EastAsian-TypeFace: %d\r\n", EastAsianTypeFace},
                                                        {u"Symbol-TypeFace: %d\r\n", SymbolTypeFace},
                                                        {u"FontSize: %d\r\n", FontSize}};
  for (const auto& face : faces)
    if (face.second != kNotSet) text += Format(face.first, {face.second});
  UnicodeString styles;
  if (FontStyles.Contains(TFontStyle::fsBold)) styles += u"Bold ";
  if (FontStyles.Contains(TFontStyle::fsItalic)) styles += u"Italic ";
  if (FontStyles.Contains(TFontStyle::fsUnderline)) styles += u"Underline ";
  if (!styles.empty()) text += Format(u"FontStyles: %s\r\n", {styles});
  if (FontColor != clNone) text += Format(u"FontColor: %s\r\n", {ColorToString(FontColor)});
  if (SuperScript != kNotSet) text += Format(u"SuperScript: %d\r\n", {SuperScript});
  return text;
}

// Format lists

template <class T>
void TFormatList<T>::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {Index}));
}

template <class T>
int32_t TFormatList<T>::CoveredLength() const {
  int32_t covered = 0;
  for (const auto& format : FList) covered += format->RunLength;
  return covered;
}

template <class T>
void TFormatList<T>::FitLastRun(int32_t ARunLength, bool ACountLast) {
  // A single run takes the whole length whatever it had before; an empty list stays empty.
  if (FList.size() == 1) FList.back()->RunLength = ARunLength;
  if (FList.size() < 2) return;
  // When the last run is not counted, it receives what the others leave: 4 and 4 for 6 characters
  // become 4 and 2.
  const int32_t covered = ACountLast ? CoveredLength() : CoveredLength() - FList.back()->RunLength;
  FList.back()->RunLength = ARunLength - covered;
}

// The member templates above are defined in a source file, so they must be instantiated here for
// use elsewhere; another element type needs a line of its own.
template class TFormatList<TParagraphFormat>;
template class TFormatList<TCharacterFormat>;

void TParagraphFormatList::SaveToData(TBytes& Data, int32_t ARunLength) {
  // Paragraph runs take off the last run's own length too: of 4 and 4 for 6 characters the last gets -2.
  FitLastRun(ARunLength, true);
  for (const auto& format : FList)
    if (format->RunLength > 0) format->SaveToData(Data);
}

int32_t TParagraphFormatList::LoadFromData(const TBytes& Data, int32_t ARunLength, size_t& Offset) {
  Clear();
  int32_t covered = 0;
  // Given fewer than 10 bytes, a format returns without moving Offset, so without the last test
  // this loop could repeat forever.
  while (covered < ARunLength && Offset < Data.size() && Data.size() - Offset >= 10) {
    TParagraphFormat* format = Add();
    format->LoadFromData(Data, Offset);
    covered += format->RunLength;
  }
  // The caller compares this sum with the expected length; Offset is left at the first byte behind
  // the paragraph runs.
  return covered;
}

uint32_t TParagraphFormatList::RecordSize() {
  uint32_t size = 0;
  for (const auto& format : FList) size += format->RecordSize();
  return size;
}

UnicodeString TParagraphFormatList::AsString() const {
  UnicodeString text =
      Format(u"%d Paragraph formats (covered length: %d characters):\r\n", {Count(), CoveredLength()});
  for (const auto& format : FList) text += format->AsString() + u"\r\n";
  return text;
}

void TCharacterFormatList::SaveToData(TBytes& Data, int32_t ARunLength) {
  FitLastRun(ARunLength, false);
  // Earlier runs can already exceed the text: 8 and 3 for 6 characters leave -2 for the last,
  // which becomes 0 and is not written.
  if (!FList.empty() && FList.back()->RunLength < 0) FList.back()->RunLength = 0;
  // The bytes of this pass are thrown away; it is needed for ComputeMask, which SaveToData calls.
  // Optimize compares FormatMask, and with outdated masks equal runs could look different.
  TBytes scratch;
  for (const auto& format : FList)
    if (format->RunLength > 0) format->SaveToData(scratch);
  // Goes backward so that a deletion does not shift the entries still to be visited. Empty runs go
  // before merging, because one between two equal runs would keep them apart. The last run stays
  // even if empty.
  for (int32_t i = Count() - 2; i >= 0; --i)
    if (FList[static_cast<size_t>(i)]->RunLength == 0) Delete(i);
  Optimize();
  for (const auto& format : FList)
    if (format->RunLength > 0) format->SaveToData(Data);
}

int32_t TCharacterFormatList::LoadFromData(const TBytes& Data, int32_t ARunLength, size_t& Offset) {
  Clear();
  int32_t covered = 0;
  // A run moves Offset by at least 8 bytes, so the loop ends with the data even if the lengths
  // read are 0.
  while (covered < ARunLength && Offset < Data.size()) {
    TCharacterFormat* format = Add();
    format->LoadFromData(Data, Offset);
    covered += format->RunLength;
  }
  return covered;
}

void TCharacterFormatList::Optimize() {
  size_t i = 0;
  while (i + 1 < FList.size()) {
    if (FList[i]->Equal(*FList[i + 1])) {
      // i stays put after a merge, so a row of equal runs folds into its first: bold 3, bold 2 and
      // plain 1 become bold 5 and plain 1, still 6 characters.
      FList[i]->RunLength += FList[i + 1]->RunLength;
      FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(i + 1));
    } else {
      ++i;
    }
  }
}

UnicodeString TCharacterFormatList::AsString() const {
  UnicodeString text =
      Format(u"%d Character formats (covered length: %d characters):\r\n", {Count(), CoveredLength()});
  for (const auto& format : FList) text += format->AsString() + u"\r\n";
  return text;
}

// TStyleTextPropAtom

UnicodeString TStyleTextPropAtom::ParentText() const {
  auto* text_box = dynamic_cast<TEscherTextboxRecord*>(Parent);
  return text_box ? text_box->GetText() : UnicodeString();
}

// One more than the text, so "Hello" gives 6: the runs also cover one position behind the last
// character. 0 means the parent is no text box, and then there is nothing to build or parse.
int32_t TStyleTextPropAtom::TextLength() const {
  auto* text_box = dynamic_cast<TEscherTextboxRecord*>(Parent);
  return text_box ? static_cast<int32_t>(text_box->GetText().size()) + 1 : 0;
}

// Paragraph runs come first and character runs directly behind, with no count or separator between
// them. Both lists adjust their run lengths while saving, so building the body changes them, even
// when DoGetRecordSize only wants the size.
TBytes TStyleTextPropAtom::BuildBody() {
  TBytes body;
  const int32_t length = TextLength();
  if (length == 0) return body;
  FParagraphFormats.SaveToData(body, length);
  FCharacterFormats.SaveToData(body, length);
  return body;
}

uint32_t TStyleTextPropAtom::DoGetRecordSize() { return static_cast<uint32_t>(BuildBody().size()); }

void TStyleTextPropAtom::SaveToStream(TStream& Stream) {
  Data = BuildBody();
  TUnknownAtom::SaveToStream(Stream);
}

void TStyleTextPropAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  // Parent has to be set and its text available by now; without a length the runs stay unparsed
  // and only Data holds them.
  const int32_t length = TextLength();
  if (length <= 0) return;
  const UnicodeString text = ParentText();
  size_t offset = 0;
  const int32_t paragraphs = FParagraphFormats.LoadFromData(Data, length, offset);
  // A mismatch is only reported; the runs read are kept.
  if (paragraphs != length)
    OfficePlatform().DebugPrint(u"ParagraphFormats Text: %s (Length(%d); covered length: %d",
                                {text, length, paragraphs});
  // Starts where the paragraph runs ended, since nothing else in the body marks the first
  // character run.
  const int32_t characters = FCharacterFormats.LoadFromData(Data, length, offset);
  if (characters != length)
    OfficePlatform().DebugPrint(u"CharacterFormats Text: %s (Length(%d); covered length: %d",
                                {text, length, characters});
}

UnicodeString TStyleTextPropAtom::AsString() {
  return TUnknownAtom::AsString() + FParagraphFormats.AsString() + FCharacterFormats.AsString();
}

// Exception atoms

void TTxCFExceptionAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  if (Data.size() < 10) return;
  size_t position = 0;
  // The body starts directly with the mask, where a run has its length; the four zero bytes fill
  // that place, so one parser serves both.
  FCharacterFormat.LoadFromData(WithEmptyRunLength(Data), position);
}

UnicodeString TTxCFExceptionAtom::AsString() { return TUnknownAtom::AsString() + FCharacterFormat.AsString(); }

void TTxPFExceptionAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  if (Data.size() < 10) return;
  size_t position = 0;
  // With the length supplied by the added zeros, the body's first two bytes are read as the indent
  // level and the next four as the mask.
  FParagraphFormat.LoadFromData(WithEmptyRunLength(Data), position);
}

UnicodeString TTxPFExceptionAtom::AsString() { return TUnknownAtom::AsString() + FParagraphFormat.AsString(); }

}  // namespace vl::ppt
