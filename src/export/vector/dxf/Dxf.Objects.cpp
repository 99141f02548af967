#include "Dxf.Objects.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Dxf.Tables.h"
#include "platform/KV_Strings.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr long double kPointToMillimetre = 25.4L / 72.0L;

UnicodeString Ascii(std::string_view AText) { return UnicodeString(AText.begin(), AText.end()); }

// Rounded to ten significant digits, then in fixed notation with ADecimals decimals; trailing zeros
// go, but one digit after the point stays.
UnicodeString FixedNumber(double AValue, int ADecimals) {
  char buffer[400];
  auto sci = std::to_chars(buffer, buffer + sizeof buffer, AValue, std::chars_format::scientific, 9);
  double rounded = AValue;
  std::from_chars(buffer, sci.ptr, rounded);
  if (rounded == 0) rounded = 0;  // no "-0.0"
  auto fixed = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, ADecimals);
  std::string text(buffer, fixed.ptr);
  const size_t point = text.find('.');
  if (point != std::string::npos)
    while (text.size() > point + 2 && text.back() == '0') text.pop_back();
  return Ascii(text);
}

// The standard lineweights with the largest width in hundredths of a millimetre each stands for.
struct TLineWeightBand {
  int32_t Upper;
  int32_t Weight;
};
constexpr TLineWeightBand kLineWeights[] = {
    {0, 0},     {6, 5},     {10, 9},    {15, 13},   {18, 18},   {22, 20},   {27, 25},   {32, 30},
    {37, 35},   {46, 40},   {51, 50},   {56, 53},   {64, 60},   {74, 70},   {84, 80},   {94, 90},
    {102, 100}, {113, 106}, {129, 120}, {149, 140}, {174, 158}, {205, 200},
};

}  // namespace

UnicodeString DxfGroup(int32_t ACode, std::u16string_view AValue) {
  UnicodeString code = IntToStr(ACode);
  UnicodeString result(code.size() < 3 ? 3 - code.size() : 0, u' ');
  result += code;
  result += u"\r\n";
  const size_t start = result.size();
  result += AValue;
  // A value is one line: a line break inside it would corrupt every group after it.
  for (size_t i = start; i < result.size(); ++i)
    if (result[i] < 32) result[i] = u' ';
  result += u"\r\n";
  return result;
}

UnicodeString DxfGroup(int32_t ACode, int64_t AValue) { return DxfGroup(ACode, IntToStr(AValue)); }

UnicodeString DxfHex(int32_t AHandle) {
  char buffer[16];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint32_t>(AHandle), 16);
  UnicodeString text = Ascii(std::string_view(buffer, end.ptr - buffer));
  return UpperCase(text);
}

UnicodeString AsDxfDouble(bool AConvert, double AValue) {
  const double value = AConvert ? static_cast<double>(AValue * kPointToMillimetre) : AValue;
  return FixedNumber(value, 2);
}

UnicodeString DxfScaleValue(double AValue) { return FixedNumber(static_cast<double>(AValue * kPointToMillimetre), 3); }

int32_t LineWeightValue(double ALineWidth) {
  const auto clamp = [](long double v) {
    return static_cast<int32_t>(std::max<long double>(std::min<long double>(v, 1e9L), -1e9L));
  };
  if (ALineWidth < 0) return clamp(std::nearbyint(ALineWidth));
  const int32_t hundredths = clamp(std::nearbyint(ALineWidth * kPointToMillimetre * 100));
  for (const TLineWeightBand& band : kLineWeights)
    if (hundredths <= band.Upper) return band.Weight;
  return 211;
}

UnicodeString LineWeightR18(double ALineWidth) { return IntToStr(LineWeightValue(ALineWidth)); }

void RaiseDxfReferenceError(std::u16string_view AObject, std::u16string_view AReference) {
  throw EDxfError(
      TranslateFormat(u"Fehler bei der Objektreferenzierung\r\n\r\nObject: %s\r\nFehlende Zuordnung für: %s",
                      {UnicodeString(AObject), UnicodeString(AReference)}));
}

void RaiseDxfDefaultMissing(std::u16string_view ASuffix) {
  throw EDxfError(TranslateText(u"Standardobjekt nicht vorhanden") + UnicodeString(ASuffix));
}

TDxfCustomObject::TDxfCustomObject(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
    : FOwner(AOwner), FRelease(ARelease) {
  FHandleID = FOwner ? FOwner->GetHandleID() : 0;
}

void TDxfCustomObject::DoInitialize() { FHandleID = FOwner ? FOwner->GetHandleID() : 0; }

UnicodeString TDxfCustomSection::AsString() {
  UnicodeString body = DoGetAsString();
  return DxfGroup(0, u"SECTION") + body + DxfGroup(0, u"ENDSEC");
}

TDXFHeaderSection::TDXFHeaderSection(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
    : TDxfCustomSection(AOwner, ARelease) {
  FPaperMinLimit = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
}

void TDXFHeaderSection::DoInitialize() {
  FPaperMinLimit = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  FPaperMaxLimit = {0, 0};
  FLinetypeRef = nullptr;
  FLineTypeMode = TDxfLineTypeMode::ltmByHeader;
}

void TDXFHeaderSection::SetPaperLimit(const TPdfRect& APageDim) {
  FPaperMinLimit = {APageDim.Left, APageDim.Top};
  FPaperMaxLimit = {APageDim.Right, APageDim.Bottom};
}

UnicodeString TDXFHeaderSection::DoGetAsString() {
  static constexpr const char16_t* kVersions[] = {u"AC1009", u"AC1015", u"AC1018"};
  UnicodeString linetype;
  switch (FLineTypeMode) {
    case TDxfLineTypeMode::ltmByHeader:
      if (!FLinetypeRef) RaiseDxfReferenceError(u"HEADER", u"LINETYPE");
      linetype = FLinetypeRef->GetItemName();
      break;
    case TDxfLineTypeMode::ltmByLayer:
      linetype = u"BYLAYER";
      break;
    case TDxfLineTypeMode::ltmByBlock:
      linetype = u"BYBLOCK";
      break;
  }
  UnicodeString text = DxfGroup(2, u"HEADER") + DxfGroup(9, u"$ACADVER") +
                       DxfGroup(1, kVersions[static_cast<int>(GetRelease())]);
  if (HasHandles() && GetOwner()) text += DxfGroup(9, u"$HANDSEED") + DxfGroup(5, DxfHex(GetOwner()->GetHandleID()));
  text += DxfGroup(9, u"$CELTYPE") + DxfGroup(6, linetype);
  const double unset = std::numeric_limits<double>::max();
  if (!(FPaperMinLimit.X == unset && FPaperMinLimit.Y == unset))
    text += DxfGroup(9, u"$PLIMMIN") + DxfGroup(10, AsDxfDouble(true, FPaperMinLimit.X)) +
            DxfGroup(20, AsDxfDouble(true, FPaperMinLimit.Y));
  if (!(FPaperMaxLimit.X == 0 && FPaperMaxLimit.Y == 0))
    text += DxfGroup(9, u"$PLIMMAX") + DxfGroup(10, AsDxfDouble(true, FPaperMaxLimit.X)) +
            DxfGroup(20, AsDxfDouble(true, FPaperMaxLimit.Y));
  // The page is the drawing's extent: without it a reader that measures only lines and areas finds
  // no extent in a drawing of texts or images, and LibreOffice then cannot open it.
  if (!(FPaperMinLimit.X == unset && FPaperMinLimit.Y == unset) && !(FPaperMaxLimit.X == 0 && FPaperMaxLimit.Y == 0))
    text += DxfGroup(9, u"$EXTMIN") + DxfGroup(10, AsDxfDouble(true, FPaperMinLimit.X)) +
            DxfGroup(20, AsDxfDouble(true, FPaperMinLimit.Y)) + DxfGroup(30, u"0.0") + DxfGroup(9, u"$EXTMAX") +
            DxfGroup(10, AsDxfDouble(true, FPaperMaxLimit.X)) + DxfGroup(20, AsDxfDouble(true, FPaperMaxLimit.Y)) +
            DxfGroup(30, u"0.0");
  text += DxfGroup(9, u"$INSUNITS") + DxfGroup(70, u"4") + DxfGroup(9, u"$INSBASE") + DxfGroup(10, u"0.0") +
          DxfGroup(20, u"0.0") + DxfGroup(30, u"0.0");
  if (GetRelease() == TDxfSpecification::dxfR18 && FLWDisplay) text += DxfGroup(9, u"$LWDISPLAY") + DxfGroup(290, u"1");
  return text;
}

}  // namespace vl
