/*
 * Moves the fields of view, guide, slide-show and header-and-footer atoms between typed members
 * and fixed byte offsets in Data, and describes them as text. DecodeFields and EncodeFields of a
 * class are mirror images, so an offset or width changed in one must change in the other. Signed
 * members are cast to unsigned for writing, which keeps their bit pattern. The AsString methods
 * read the members and not Data, and those of the outer atoms build on the text of the atoms
 * nested in them.
 */
#include "PPT.Records.View.h"

#include "KV_SysUtils.h"

namespace vl::ppt {

void TGPointAtom::DecodeFields() {
  X = GetI32(Data, 0);
  Y = GetI32(Data, 4);
}

void TGPointAtom::EncodeFields() {
  PutU32(Data, 0, static_cast<uint32_t>(X));
  PutU32(Data, 4, static_cast<uint32_t>(Y));
}

UnicodeString TGPointAtom::AsString() { return Format(u"X: %d; Y: %d", {X, Y}); }

void TGRatioAtom::DecodeFields() {
  Numerator = GetI32(Data, 0);
  Denumerator = GetI32(Data, 4);
}

void TGRatioAtom::EncodeFields() {
  PutU32(Data, 0, static_cast<uint32_t>(Numerator));
  PutU32(Data, 4, static_cast<uint32_t>(Denumerator));
}

UnicodeString TGRatioAtom::AsString() {
  UnicodeString text = Format(u"Numerator: %d; Denumerator: %d", {Numerator, Denumerator});
  // The quotient is added only for a nonzero divisor. The cast comes before the division, so 3 and
  // 4 give 0.75 where integer division would give 0.
  if (Denumerator != 0) text += u"; " + FloatToStr(static_cast<double>(Numerator) / Denumerator);
  return text;
}

UnicodeString TGScalingAtom::AsString() {
  return Format(u"X-Axis scaling: %s; Y-Axis scaling: %s", {XAxisScaling.AsString(), YAxisScaling.AsString()});
}

void TGuideAtom::DecodeFields() {
  GuideType = GetI32(Data, 0);
  Position = GetI32(Data, 4);
}

void TGuideAtom::EncodeFields() {
  PutU32(Data, 0, static_cast<uint32_t>(GuideType));
  PutU32(Data, 4, static_cast<uint32_t>(Position));
}

UnicodeString TGuideAtom::AsString() { return Format(u"GuideType: %d; Position: %d", {GuideType, Position}); }

UnicodeString TViewInfoAtom::AsString() { return Format(u"Current scale: %s", {CurrentScale.AsString()}); }

UnicodeString TNormalViewSetInfoAtom::AsString() {
  return Format(u"ViewInfoAtom: %s", {FViewInfoAtom.AsString()});
}

// The mask keeps the nine low bits, as many as TDocInfoAtomFlag has values; 1025 (0x401) becomes
// 1.
TDocInfoAtomFlags TSSDocInfoAtom::GetFlags() const { return TDocInfoAtomFlags::FromBits(iFlags & 0x1FF); }

void TSSDocInfoAtom::DecodeFields() {
  PenColor = GetU32(Data, 0);
  RestartTime = GetI32(Data, 4);
  StartSlide = GetI16(Data, 8);
  EndSlide = GetI16(Data, 10);
  // The name lies between offsets 12 and 76, 64 bytes, which is room for 32 two-byte characters.
  NamedShow = Trim(GetFixedText(Data, 12, 32));
  iFlags = GetU32(Data, 76);
}

void TSSDocInfoAtom::EncodeFields() {
  PutU32(Data, 0, PenColor);
  PutU32(Data, 4, static_cast<uint32_t>(RestartTime));
  PutU16(Data, 8, static_cast<uint16_t>(StartSlide));
  PutU16(Data, 10, static_cast<uint16_t>(EndSlide));
  PutFixedText(Data, 12, 32, NamedShow);
  // All 32 bits are written, so bits that GetFlags masks out survive loading and saving.
  PutU32(Data, 76, iFlags);
}

UnicodeString TSSDocInfoAtom::AsString() {
  // The names stand in the order of TDocInfoAtomFlag, because the loop casts its index to that
  // type. Each brings its own separator, so a nonempty list ends in a comma and a space.
  static const char16_t* const kNames[] = {u"diaAutoAdvance, ", u"diaSkipBuilds, ", u"diaUseSlideRange, ",
                                           u"diaUseNamedShow, ", u"diaBrowseMode, ", u"diaKioskMode, ",
                                           u"diaSkipNarration, ", u"diaLoopContinously, ", u"diaShowScrollbar, "};
  UnicodeString flags;
  for (int k = 0; k < 9; ++k)
    if (GetFlags().Contains(static_cast<TDocInfoAtomFlag>(k))) flags += kNames[k];
  return Format(u"PenColor: %s", {ColorToString(PenColor)}) + u"\r\n" +
         Format(u"RestartTime: %d", {RestartTime}) + u"\r\n" +
         Format(u"StartSlide: %d, EndSlide: %d", {StartSlide, EndSlide}) + u"\r\n" +
         Format(u"NamedShow: \"%s\"", {NamedShow}) + u"\r\n" + Format(u"Flags: %s", {flags});
}

void THeadersFootersAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  // Only a body of exactly 4 bytes is decoded; with another size FormatID and Flags keep the
  // values they had.
  if (Data.size() == 4) DecodeFields();
}

void THeadersFootersAtom::DecodeFields() {
  FormatID = GetI16(Data, 0);
  Flags = GetU16(Data, 2);
}

void THeadersFootersAtom::EncodeFields() {
  PutU16(Data, 0, static_cast<uint16_t>(FormatID));
  PutU16(Data, 2, Flags);
}

UnicodeString THeadersFootersAtom::AsString() {
  return Format(u"FormatID: %d; Flags: %d", {FormatID, Flags}) + u"\r\n";
}

void TPlaceholderPositionAtom::DecodeFields() { Position = GetI32(Data, 0); }
void TPlaceholderPositionAtom::EncodeFields() { PutU32(Data, 0, static_cast<uint32_t>(Position)); }
UnicodeString TPlaceholderPositionAtom::AsString() { return Format(u"Position: %d", {Position}); }

}  // namespace vl::ppt
