#include "PPT.Records.View.h"

#include "KV_SysUtils.h"

namespace vl::ppt {

UnicodeString TGPointAtom::AsString() { return Format(u"X: %d; Y: %d", {X, Y}); }

UnicodeString TGRatioAtom::AsString() {
  UnicodeString text = Format(u"Numerator: %d; Denumerator: %d", {Numerator, Denumerator});
  if (Denumerator != 0) text += u"; " + FloatToStr(static_cast<double>(Numerator) / Denumerator);
  return text;
}

UnicodeString TGScalingAtom::AsString() {
  return Format(u"X-Axis scaling: %s; Y-Axis scaling: %s", {XAxisScaling.AsString(), YAxisScaling.AsString()});
}

UnicodeString TGuideAtom::AsString() { return Format(u"GuideType: %d; Position: %d", {GuideType, Position}); }

UnicodeString TViewInfoAtom::AsString() { return Format(u"Current scale: %s", {CurrentScale.AsString()}); }

UnicodeString TNormalViewSetInfoAtom::AsString() {
  return Format(u"ViewInfoAtom: %s", {FViewInfoAtom.AsString()});
}

TDocInfoAtomFlags TSSDocInfoAtom::GetFlags() const { return TDocInfoAtomFlags::FromBits(iFlags & 0x1FF); }

void TSSDocInfoAtom::DecodeFields() {
  TFieldAtom::DecodeFields();
  NamedShow = Trim(GetFixedText(Data, 12, 32));
}

void TSSDocInfoAtom::EncodeFields() {
  TFieldAtom::EncodeFields();
  PutFixedText(Data, 12, 32, NamedShow);
}

UnicodeString TSSDocInfoAtom::AsString() {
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
  if (Data.size() == 4) DecodeFields();
}

UnicodeString THeadersFootersAtom::AsString() {
  return Format(u"FormatID: %d; Flags: %d", {FormatID, Flags}) + u"\r\n";
}

UnicodeString TPlaceholderPositionAtom::AsString() { return Format(u"Position: %d", {Position}); }

}  // namespace vl::ppt
