#include "Graphic.Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "graphic/Graphic.ClipPath.h"
#include "graphic/Graphic.ReadingOrder.h"

namespace vl {

namespace {

// Two conversions on two threads sort their own lists undisturbed. Initial-exec: read per item,
// it is reached without a call into the dynamic linker.
__thread int32_t currentPageRotationOfThread __attribute__((tls_model("initial-exec"))) = 0;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

int32_t TextQuadrant(double angle) { return angle <= 90 ? 0 : angle <= 180 ? 1 : angle <= 270 ? 2 : 3; }

// The box of a text turned by the angle a, not 0, stored into ADimRect as well. Out of line, so that
// the upright box, nearly every one, costs no more than its few stores.
[[gnu::noinline]] TPdfRect StoreRotatedDimRect(const TBounds& bounds, double realWidth, double a,
                                               TPdfRect& ADimRect) {
  const double s = std::sin(Radians(a)), c = std::cos(Radians(a));
  const double rw = realWidth, h = bounds.Height;
  const double w2 = std::fabs(c * rw) + std::fabs(s * h), h2 = std::fabs(s * rw) + std::fabs(c * h);
  double left = bounds.Left, top = bounds.Top;
  switch (TextQuadrant(a)) {
    case 0:
      top -= std::fabs(s * rw);
      break;
    case 1:
      left -= std::fabs(c * rw);
      top -= h2;
      break;
    case 2:
      left -= w2;
      top -= std::fabs(c * h);
      break;
    default:
      left -= std::fabs(s * h);
      break;
  }
  ADimRect = {left, top, left + w2, top + h2};
  return ADimRect;
}

// Bullet characters in any font. U+16EB stands where a decimal value had been written as hexadecimal.
constexpr char16_t kBulletCodes[] = {
    0x002A, 0x002B, 0x002D, 0x003E, 0x00AD, 0x00B7, 0x00BB, 0x0387, 0x05BC, 0x2010, 0x2011, 0x2012,
    0x2013, 0x2014, 0x2015, 0x2022, 0x2023, 0x2024, 0x2027, 0x2043, 0x2218, 0x2219, 0x25A0, 0x25A1,
    0x25A2, 0x25AA, 0x25AB, 0x25B8, 0x25BA, 0x25CB, 0x25CF, 0x25E6, 0x25EF, 0x2610, 0x2666, 0x274D,
    0x2794, 0x2E30, 0x2E31, 0x30FB, 0x16EB, 0xFF65, 0xFFED, 0xFFEE};

struct TSymbolBullet {
  const char16_t* FontName;
  char16_t Charcode;
  char16_t SubsetCharCode;  // the code in an embedded subset of the symbol font
};

constexpr TSymbolBullet kSymbolBullets[] = {
    {u"webdings", 0x002A, 0xF02A},   {u"webdings", 0x0034, 0xF034},   {u"webdings", 0x003C, 0xF03C},
    {u"webdings", 0x003D, 0xF03D},   {u"wingdings", 0x006C, 0xF06C},  {u"wingdings", 0x006E, 0xF06E},
    {u"wingdings", 0x006F, 0xF06F},  {u"wingdings", 0x009F, 0xF09F},  {u"wingdings", 0x00A0, 0xF0A0},
    {u"wingdings", 0x00A1, 0xF0A1},  {u"wingdings", 0x00A7, 0xF0A7},  {u"wingdings", 0x00A8, 0xF0A8},
    {u"wingdings", 0x00D8, 0xF0D8},  {u"wingdings", 0x2718, 0xF0FC},  {u"wingdings2", 0x0096, 0xF096},
    {u"wingdings2", 0x0097, 0xF097}, {u"wingdings2", 0x0098, 0xF098}, {u"wingdings2", 0x0099, 0xF099},
    {u"wingdings2", 0x009A, 0xF09A}, {u"wingdings2", 0x00A0, 0xF0A0}, {u"wingdings2", 0x00A1, 0xF0A1},
    {u"wingdings2", 0x00A2, 0xF0A2}, {u"wingdings2", 0x00A3, 0xF0A3}, {u"wingdings2", 0x00A4, 0xF0A4},
    {u"wingdings3", 0x0075, 0xF075}, {u"wingdings3", 0x007D, 0xF07D}, {u"wingdings3", 0x0084, 0xF084},
    {u"symbol", 0x00A8, 0xF0A8},     {u"symbol", 0x002B, 0xF02B},     {u"symbol", 0x002D, 0xF02D},
    {u"symbol", 0x00B7, 0xF0B0},     {u"symbol", 0x00B7, 0xF0B7}};

bool IsDigitChar(char16_t c) { return c >= u'0' && c <= u'9'; }

// The lower-cased name of the font last asked for: the bullet test asks again for nearly every
// single-character item of a run.
const UnicodeString& LowerCaseFontName(const TPdfFontInfo& AFontInfo) {
  // An empty pointer shares no owner with a font: a text without a font is always looked up.
  thread_local std::weak_ptr<IFontItem> font;
  thread_local UnicodeString name;
  if (!AFontInfo.FFont || !font_state::SameOwner(font, AFontInfo.FFont)) {
    name = LowerCase(AFontInfo.GetFontName());
    font = AFontInfo.FFont;
  }
  return name;
}

bool IsRoman(const UnicodeString& text, char16_t letter) {
  if (text.empty() || text.back() != u'.' || text.find(u'.') != text.size() - 1) return false;
  const bool startsWithLetter = text[0] == letter;
  int32_t iCount = 0, vCount = 0, xCount = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const int32_t position = static_cast<int32_t>(i) + 1;
    switch (text[i]) {
      case u'I':
      case u'i':
        if (++iCount > 3 || (startsWithLetter && position != iCount)) return false;
        break;
      case u'V':
      case u'v':
        if (++vCount > 1 || iCount >= 2 || (startsWithLetter && xCount > 0)) return false;
        break;
      case u'X':
      case u'x':
        if (xCount == 3 || (!startsWithLetter && (vCount > 0 || position != xCount + 1))) return false;
        ++xCount;
        break;
      default:
        return false;
    }
  }
  return true;
}

TBulletType IsLetterOrDecimal(const UnicodeString& text, char16_t separator) {
  const size_t found = text.find(separator);
  if (found == UnicodeString::npos || found != text.size() - 1) return TBulletType::btNone;
  const size_t p = found + 1;  // counted from 1
  if (p == 2) return ListFormatFromChar(text[0]);
  if (p < 3 || p > 5 || !IsDigitChar(text[1])) return TBulletType::btNone;
  const size_t start = (text[0] == u'(' && separator == u')') ? 1 : 0;
  for (size_t i = start; i < found; ++i)
    if (!IsDigitChar(text[i])) return TBulletType::btNone;
  return found - start < 3 ? TBulletType::btNumbered : TBulletType::btNone;
}

bool SameTransformForMerge(const TPdfTransformParams& a, const TPdfTransformParams& b) {
  if (a.GetTransformType() != b.GetTransformType()) return false;
  switch (a.GetTransformType()) {
    case TTransformParamsType::ttSimpleTransform: {
      if (std::fabs(a.GetRotation() - b.GetRotation()) > 1.0 || a.GetFlipX() != b.GetFlipX() ||
          a.GetFlipY() != b.GetFlipY())
        return false;
      // Equal skew factors, as nearly all texts have, give equal angles without computing them.
      if (a.GetSkewX() == b.GetSkewX() && a.GetSkewY() == b.GetSkewY()) return true;
      const bool skewed = a.GetIsSkewed();
      if (skewed != b.GetIsSkewed()) return false;
      return !skewed || (std::fabs(a.GetSkewAngleX() - b.GetSkewAngleX()) <= 0.001 &&
                         std::fabs(a.GetSkewAngleY() - b.GetSkewAngleY()) <= 0.001);
    }
    case TTransformParamsType::ttComplexTransform:
      for (size_t i = 0; i < 6; ++i)
        if (std::fabs(a.GetMatrix()[i] - b.GetMatrix()[i]) > 0.001) return false;
      return true;
    case TTransformParamsType::ttNoTransform:
      break;
  }
  return false;
}

}  // namespace

int32_t GetCurrentPageRotation() { return currentPageRotationOfThread; }
void SetCurrentPageRotation(int32_t Value) { currentPageRotationOfThread = Value; }

double NormalizeAngleOutOfRange(double value) {
  if (!std::isfinite(value)) return 0;
  value = std::fmod(value, 360.0);
  if (value < 0) value += 360.0;
  return value >= 360.0 ? 0 : value;
}

// TTextState

void TTextState::Initialize() {
  FFont.reset();
  FNamedFonts.clear();
  FFontColor = NoPostscriptColor();
  FFontOutlineColor = NoPostscriptColor();
  FOutlineWidth = 1.0;
  FFillOpacity = 1.0;
  FStrokeOpacity = 1.0;
  FHorizScaling = 1.0;
  FWordSpacing = 0;
  FTextRender = 0;
  FExtStateId = -1;
  FIsExtStateEminent = false;
  FSoftmaskResourceID = -1;
}

bool TTextState::SetFont(const std::shared_ptr<IFontItem>& AFont) {
  if (FFont != AFont) FFont = AFont;
  if (!AFont) return false;
  if (KnownWinFontName()) return true;
  const auto named = std::find_if(FNamedFonts.begin(), FNamedFonts.end(), [&AFont](const TNamedFont& entry) {
    return font_state::SameOwner(entry.Font, AFont);
  });
  if (named != FNamedFonts.end()) {
    FFontName = static_cast<size_t>(named - FNamedFonts.begin());
    return true;
  }
  TFontName name = AFont->GetWinFontName();
  if (name.Get().empty()) return false;
  if (FNamedFonts.size() == kNamedFonts) FNamedFonts.erase(FNamedFonts.begin());
  FNamedFonts.push_back({AFont, std::move(name)});
  FFontName = FNamedFonts.size() - 1;
  return true;
}

void TTextState::SetFontInfoOptions(bool AUseOrgFontName, const UnicodeString& ADefaultFontName) {
  FUseOrginalFontName = AUseOrgFontName;
  FDefaultFont = ADefaultFontName;
}

// TPdfFontInfo

void TPdfFontInfo::Initialize(const TTextState& ATextState, double FontSize, const TPdfTransformParams& TransformParams) {
  FAngle = TransformParams.GetRotation();
  FColor = ATextState.FFontColor;
  FOutlineColor = ATextState.FFontOutlineColor;
  FOutlineWidth = static_cast<float>(ATextState.FOutlineWidth);
  FFillOpacity = ATextState.FFillOpacity;
  FStrokeOpacity = ATextState.FStrokeOpacity;
  FHorizScaling = TransformParams.GetHorizontalScaling() * std::fabs(ATextState.FHorizScaling);
  UpdateFont(ATextState.FFont, ATextState.KnownWinFontName());
  if (FFont) {
    FIsFixedPitch = FFont->GetIsFixedPitch();
    const double average = FFont->GetAvgWidth();
    FMinSpaceWidth = std::fabs(average * (FHorizScaling * 0.3));
    FMaxSpaceWidth = std::fabs(average * FHorizScaling * 2.0);
    FBoldCharDiff = std::fabs(FontSize) * 0.06 * std::fabs(ATextState.FHorizScaling);
  } else {
    FIsFixedPitch = false;
    FMinSpaceWidth = std::fabs(FHorizScaling * 0.2);
    FMaxSpaceWidth = std::fabs(FHorizScaling * 1.5);
  }
}

void TPdfFontInfo::UpdateFont(const std::shared_ptr<IFontItem>& AFont, const TFontName* AWinFontName) {
  FFont = AFont;
  if (!FFont) {
    FAscentDescentFactor = 2.0 / 3.0;
    return;
  }
  const double a = std::fabs(FFont->GetAscender()), d = std::fabs(FFont->GetDescender());
  if (std::fabs(a + d) > 0.1) FAscentDescentFactor = a / (a + d);
  FFontStyles = FFont->GetFontStyles();
  if (AWinFontName)
    FWinFontname = *AWinFontName;
  else
    FWinFontname = TFontName(FFont->GetWinFontName());
}

bool TPdfFontInfo::IsEqual(const TPdfFontInfo* AFontInfo) const {
  return AFontInfo && FFont && AFontInfo->FFont && FColor.RGB == AFontInfo->FColor.RGB &&
         std::fabs(FAngle - AFontInfo->FAngle) < 0.001 && FUpright == AFontInfo->FUpright && FFont == AFontInfo->FFont;
}

UnicodeString TPdfFontInfo::GetFontName() const { return FFont ? FFont->GetBasefontname() : u"Arial"; }

// TPdfFontInfoCache

void TPdfFontInfoCache::Store(const TTextState& ATextState, double FontSize,
                              const TPdfTransformParams& TransformParams, bool AKeep) {
  FFontInfo = TPdfFontInfo();
  FFontInfo.Initialize(ATextState, FontSize, TransformParams);
  FFontInfo.FFont.reset();
  FFont.reset();
  FFontItem = nullptr;
  if (!AKeep) return;
  FFont = ATextState.FFont;
  FFontItem = ATextState.FFont.get();
  FColor = ATextState.FFontColor;
  FOutlineColor = ATextState.FFontOutlineColor;
  FOutlineWidth = ATextState.FOutlineWidth;
  FFillOpacity = ATextState.FFillOpacity;
  FStrokeOpacity = ATextState.FStrokeOpacity;
  FHorizScaling = ATextState.FHorizScaling;
  FFontSize = FontSize;
  FRotation = TransformParams.GetRotation();
  FScaleX = TransformParams.GetScaleX();
  FScaleY = TransformParams.GetScaleY();
}

// TPdfTextRotationInfo

TPdfTextRotationInfo::TPdfTextRotationInfo(TPdfText& AOwner)
    : TPdfTextRotationInfo(AOwner, GetCurrentPageRotation()) {}

// Apart from the upright case, so that the common one costs no more than its few stores.
void TPdfTextRotationInfo::PlaceRotated(const TPdfText& AOwner, double ARotation, int32_t APageRotation) {
  FAngle = static_cast<int32_t>(NormalizeAngle(static_cast<double>(TruncToInt64(ARotation + 0.5))));
  const double e = NormalizeAngle(APageRotation + ARotation);
  const int32_t n = static_cast<int32_t>(NormalizeAngle(FAngle + APageRotation));
  if ((n == 90 || n == 270) && std::fabs(n - e) < 0.1)
    FOffset = TruncToInt64(AOwner.FBounds.Left);
  else
    FOffset = TruncToInt64(AOwner.FBaseLine.Y + std::tan(Radians(e)) * AOwner.FBounds.Left);
  const double theta = Radians(-(APageRotation + ARotation));
  FUnrotatedLeft = static_cast<float>(AOwner.FBounds.Left * std::cos(theta) + AOwner.FBaseLine.Y * std::sin(theta));
}

// TPdfText

void TPdfText::UnscaleComplexMatrix() {
  TCTM m = FTransformParams.GetMatrix();
  for (size_t i = 0; i < 4; ++i) m[i] /= FTransformParams.GetScaleY();
  FTransformParams.SetMatrix(m);
}

void TPdfText::SetFreeTextAnnotProperties(const UnicodeString& AText, const UnicodeString& AFontName, double ASize,
                                          const TBounds& Bounds) {
  FText = AText;
  FBounds = Bounds;
  FFontInfo.FWinFontname = AFontName;
  FFontSize = ASize;
  FFontInfo.FFillOpacity = 1.0;
  FFontInfo.FStrokeOpacity = 1.0;
}

TPdfText::TPdfText(TPdfText& ASource)
    : TCustomGraphic(),  // its values come from AssignBaseFrom below
      FBulletType(ASource.FBulletType),
      FIsLineStart(ASource.FIsLineStart),
      FFollowsSpace(ASource.FFollowsSpace),
      FRepositioned(ASource.FRepositioned),
      FAttributeEnds(ASource.FAttributeEnds),
      FText(ASource.FText),
      FFontInfo(ASource.FFontInfo),
      FBounds(ASource.FBounds),
      FBaseLine(ASource.FBaseLine),
      FFontSize(ASource.FFontSize),
      FAnchorPosition(ASource.FAnchorPosition),
      FRealWidth(ASource.FRealWidth),
      FCharSpacing(ASource.FCharSpacing),
      FWordSpacing(ASource.FWordSpacing),
      FWordCount(ASource.FWordCount),
      FTextRender(ASource.FTextRender),
      FHorizScaling(ASource.FHorizScaling),
      FSoftmaskResourceID(ASource.FSoftmaskResourceID),
      FBaseLineOffset(ASource.FBaseLineOffset),
      FTransformParams(ASource.FTransformParams) {
  AssignBaseFrom(ASource);
  CopyOwnedParts(ASource);
}

void TPdfText::Assign(TPdfText& ASource) {
  AssignBaseFrom(ASource);
  FFontInfo.Assign(ASource.FFontInfo);
  FBounds = ASource.FBounds;
  FText = ASource.FText;
  FFontSize = ASource.FFontSize;
  FAnchorPosition = ASource.FAnchorPosition;
  FRealWidth = ASource.FRealWidth;
  FHorizScaling = ASource.FHorizScaling;
  FCharSpacing = ASource.FCharSpacing;
  FWordSpacing = ASource.FWordSpacing;
  FWordCount = ASource.FWordCount;
  FBaseLine = ASource.FBaseLine;
  FTextRender = ASource.FTextRender;
  FBulletType = ASource.FBulletType;
  FIsLineStart = ASource.FIsLineStart;
  FFollowsSpace = ASource.FFollowsSpace;
  FRepositioned = ASource.FRepositioned;
  FTransformParams.Assign(ASource.FTransformParams);
  FBaseLineOffset = ASource.FBaseLineOffset;
  FSoftmaskResourceID = ASource.FSoftmaskResourceID;
  FAttributeEnds = ASource.FAttributeEnds;
  CopyOwnedParts(ASource);
}

void TPdfText::CopyOwnedParts(const TPdfText& ASource) {
  if (ASource.FRunProperties) {
    if (!FRunProperties) FRunProperties = std::make_unique<TPdfTextRunPropertiesList>();
    FRunProperties->Assign(*ASource.FRunProperties);
  }
  if (ASource.FRotationInfo) {
    if (!FRotationInfo) FRotationInfo = std::make_unique<TPdfTextRotationInfo>();
    FRotationInfo->Assign(*ASource.FRotationInfo);
  }
  if (ASource.FAttributes) {
    if (!FAttributes) FAttributes = std::make_unique<TPdfTextAttributes>();
    FAttributes->Assign(ASource.FAttributes.get());
  }
}

std::unique_ptr<TCustomGraphic> TPdfText::Clone() { return std::unique_ptr<TCustomGraphic>(new TPdfText(*this)); }

TPdfRect TPdfText::CalcDimRect() {
  const double a = NormalizeAngle(GetCurrentPageRotation() + FFontInfo.FAngle);
  if (a != 0) return StoreRotatedDimRect(FBounds, FRealWidth, a, FDimRect);
  // Stored and returned from registers: nearly every box is upright.
  const double left = FBounds.Left, top = FBounds.Top, right = left + FBounds.Width, bottom = top + FBounds.Height;
  FDimRect = {left, top, right, bottom};
  return {left, top, right, bottom};
}

TPdfRect TPdfText::ComputeUnrotatedBoundsBaseline() {
  const TPdfRect dim = GetDimRect();
  if (std::fabs(FFontInfo.FAngle) < 1) return dim;
  const int32_t q = TextQuadrant(NormalizeAngle(FFontInfo.FAngle));
  const double working = FFontInfo.FAngle - 90.0 * q;
  const double w = dim.Right - dim.Left, h = dim.Bottom - dim.Top;
  const double dx = (q % 2 == 0) ? w : h, dy = (q % 2 == 0) ? h : w;
  if (std::fabs(dx) < 0.001 || std::fabs(dy) < 0.001) return dim;
  const double s = std::sin(Radians(working)), c = std::cos(Radians(working)), rw = FRealWidth;
  const double height = std::sqrt((dx - c * rw) * (dx - c * rw) + (dy - s * rw) * (dy - s * rw));
  const double hc = height * c;
  TPdfPoint p;
  switch (q) {
    case 0:
      p = {dim.Left, dim.Bottom - hc};
      break;
    case 1:
      p = {dim.Right - hc, dim.Bottom};
      break;
    case 2:
      p = {dim.Right, dim.Top + hc};
      break;
    default:
      p = {dim.Left + hc, dim.Top};
      break;
  }
  const double d = std::hypot(p.X - FBaseLine.X, p.Y - FBaseLine.Y);
  const double top = FBaseLine.Y - d;
  return {FBaseLine.X, top, FBaseLine.X + rw, top + height};
}

void TPdfText::SetRotationInfo() { FRotationInfo = std::make_unique<TPdfTextRotationInfo>(*this); }

bool TPdfText::IsBulletSymbol() {
  if (FText.size() != 1) return false;
  const char16_t code = FText[0];
  if (std::find(std::begin(kBulletCodes), std::end(kBulletCodes), code) != std::end(kBulletCodes)) return true;
  // Only these codes depend on the font, whose name is looked up and lower-cased for them alone.
  const auto ofCode = [code](const TSymbolBullet& row) { return code == row.Charcode || code == row.SubsetCharCode; };
  const bool privateUse = code >= 0xE000 && code <= 0xF8FF;
  if (code != 0x006F && !privateUse && std::none_of(std::begin(kSymbolBullets), std::end(kSymbolBullets), ofCode))
    return false;
  const UnicodeString& font = LowerCaseFontName(FFontInfo);
  if (code == 0x006F && font == u"courier new") return true;
  if (font.find(u"symbol") == UnicodeString::npos && font.find(u"wingdings") == UnicodeString::npos &&
      font.find(u"webdings") == UnicodeString::npos)
    return false;
  // A symbol font's own private-use code drawn alone before text is its bullet.
  if (privateUse) return true;
  for (const TSymbolBullet& row : kSymbolBullets)
    if (ofCode(row) && font.find(row.FontName) != UnicodeString::npos)
      return true;
  return false;
}

TBulletType TPdfText::ComputeBulletType() const {
  if (FBulletType == TBulletType::btStrictNone) return TBulletType::btNone;
  if (FBulletType != TBulletType::btNone) return FBulletType;
  // Every numbering below ends in its separator: most words are refused here.
  if (FText.size() < 2 || (FText.back() != u'.' && FText.back() != u')')) return TBulletType::btNone;
  if (IsRoman(FText, u'I')) return TBulletType::btUpperRoman;
  if (IsRoman(FText, u'i')) return TBulletType::btLowerRoman;
  const TBulletType found = IsLetterOrDecimal(FText, u'.');
  return found != TBulletType::btNone ? found : IsLetterOrDecimal(FText, u')');
}

TBulletType TPdfText::GetBulletType() const {
  return FBulletType == TBulletType::btStrictNone ? TBulletType::btNone : FBulletType;
}

// Runs

void TPdfText::FillRunProperties(int32_t ACharIndex, TPdfTextRunProperties& ARunProperties) {
  if (FRunProperties) {
    for (int32_t i = 0; i < FRunProperties->GetCount(); ++i) {
      const TPdfTextRunProperties* run = FRunProperties->GetList(i);
      if (ACharIndex >= run->FFirstChar && ACharIndex <= run->FLastChar) {
        ARunProperties.Assign(*run);
        return;
      }
    }
    return;
  }
  ARunProperties.FFirstChar = 0;
  ARunProperties.FLastChar = static_cast<int32_t>(FText.size()) - 1;
  InternalFillRunProperties(ARunProperties);
}

void TPdfText::FillRunPropertiesList(TPdfTextRunPropertiesList* RunPropertiesList) {
  if (!RunPropertiesList) return;
  if (FRunProperties) {
    RunPropertiesList->Assign(*FRunProperties);
    return;
  }
  RunPropertiesList->Clear();
  auto run = std::make_unique<TPdfTextRunProperties>();
  InternalFillRunProperties(*run);
  RunPropertiesList->AddRunProperties(0, static_cast<int32_t>(FText.size()) - 1, std::move(run));
}

const TPdfTextRunPropertiesList& TPdfText::RunPropertiesListOrFill(TPdfTextRunPropertiesList& AScratch) {
  if (FRunProperties) return *FRunProperties;
  if (AScratch.GetCount() != 1) {
    FillRunPropertiesList(&AScratch);
    return AScratch;
  }
  // A scratch run is filled again in place: its font name keeps its storage.
  TPdfTextRunProperties& run = *AScratch.GetList(0);
  run.FIsWordSpacing = false;
  run.FIsExtStateEminent = false;
  run.FFontItem = FFontInfo.FFont;
  InternalFillRunProperties(run);
  run.FFirstChar = 0;
  run.FLastChar = static_cast<int32_t>(FText.size()) - 1;
  return AScratch;
}

void TPdfText::InternalFillRunProperties(TPdfTextRunProperties& run) {
  run.FCharacterSpacing = static_cast<float>(FCharSpacing);
  run.FWinFontname = FFontInfo.FWinFontname;
  run.FFontsize = static_cast<float>(FFontSize);
  run.FFontStyles = FFontInfo.FFontStyles;
  run.FColor = FFontInfo.FColor;
  run.FOutlineWidth = FFontInfo.FOutlineWidth;
  run.FOutlineColor = FFontInfo.FOutlineColor;
  run.FRenderMode = FTextRender;
  run.FHorizScaling = FHorizScaling;
  run.FAttributeEnds = FAttributeEnds;
  run.FBaseLineOffset = FBaseLineOffset;
  run.FExtendedStateId = FExtendedGraphicStateID;
  run.FMarkedContent = FMarkedContent;
  if (FFontInfo.FFont) run.FFontItem = FFontInfo.FFont;
  run.FAttributes.Assign(FAttributes.get());
}

void TPdfText::SetRunPropertiesList(const TPdfTextRunPropertiesList& List) {
  if (List.GetCount() == 1) {
    const TPdfTextRunProperties& run = *List.GetList(0);
    FCharSpacing = run.FCharacterSpacing;
    if (!FAttributes) FAttributes = std::make_unique<TPdfTextAttributes>();
    FAttributes->Assign(&run.FAttributes);
    FAttributeEnds = run.FAttributeEnds;
    FRunProperties.reset();
    return;
  }
  auto copy = std::make_unique<TPdfTextRunPropertiesList>();
  copy->Assign(List);
  FRunProperties = std::move(copy);
}

void TPdfText::TakeRunPropertiesList(TPdfTextRunPropertiesList& List) {
  if (List.GetCount() == 1) {
    SetRunPropertiesList(List);
  } else {
    auto taken = std::make_unique<TPdfTextRunPropertiesList>();
    taken->Swap(List);
    FRunProperties = std::move(taken);
  }
  List.Clear();
}

void TPdfText::AddAttribute(TAttributeKind AKind, const TPdfRect& ARect, const TPostscriptColor& AColor, bool IsWave,
                            bool IsEnd) {
  FBulletType = TBulletType::btStrictNone;
  if (AKind == TAttributeKind::akUnderline) FFontInfo.FFontStyles.Include(TFontStyle::fsUnderline);
  if (AKind == TAttributeKind::akStrikeout) FFontInfo.FFontStyles.Include(TFontStyle::fsStrikeOut);
  const double baseline = FBaseLine.Y;
  ChangeRuns([&](TPdfTextRunPropertiesList& runs) {
    for (int32_t i = 0; i < runs.GetCount(); ++i) {
      TPdfTextRunProperties& run = *runs.GetList(i);
      TPdfTextAttributes& attributes = run.FAttributes;
      switch (AKind) {
        case TAttributeKind::akUnderline:
          run.FFontStyles.Include(TFontStyle::fsUnderline);
          attributes.FUnderlineOffset = std::fabs(ARect.Top - baseline);
          attributes.FUnderlineWidth = ARect.Bottom - ARect.Top;
          attributes.FUnderlineColor = AColor;
          attributes.FUnderlineIsWave = IsWave;
          if (IsEnd) run.FAttributeEnds.Include(TPdfTextAttributeEnd::aeUnderline);
          break;
        case TAttributeKind::akStrikeout:
          run.FFontStyles.Include(TFontStyle::fsStrikeOut);
          attributes.FStrikeOutOffset = std::fabs(ARect.Bottom - baseline);
          attributes.FStrikeOutWidth = ARect.Bottom - ARect.Top;
          if (IsEnd) run.FAttributeEnds.Include(TPdfTextAttributeEnd::aeStrikeOut);
          break;
        case TAttributeKind::akHighlight:
          attributes.FHighLightColor = AColor;
          if (IsEnd) run.FAttributeEnds.Include(TPdfTextAttributeEnd::aeHighlight);
          break;
      }
    }
  });
}

void TPdfText::AddAnnotationAttribute(TCustomGraphic* AAnnotation, TGraphicAnnotationType AAnnotationType,
                                      const TPostscriptColor& AAnnotationColor, const UnicodeString& AAnnotationText) {
  using T = TGraphicAnnotationType;
  if (AAnnotationType != T::gatLink && AAnnotationType != T::gatHighlight && AAnnotationType != T::gatUnderline &&
      AAnnotationType != T::gatSquiggly && AAnnotationType != T::gatStrikeOut)
    return;
  if (AAnnotationType == T::gatStrikeOut && AAnnotationColor.RGB != FFontInfo.FColor.RGB) return;
  if (AAnnotationType == T::gatLink && !AAnnotationText.empty() && AAnnotationText == FText && !FLinkAnnotation)
    FLinkAnnotation = AAnnotation;
  int32_t first = 0, last = static_cast<int32_t>(FText.size()) - 1;
  if (!AAnnotationText.empty()) {
    const size_t found = FText.find(AAnnotationText);
    if (found == UnicodeString::npos) return;
    first = static_cast<int32_t>(found);
    last = first + static_cast<int32_t>(AAnnotationText.size()) - 1;
  }
  TPdfTextRunPropertiesList runs;
  FillRunPropertiesList(&runs);
  for (int32_t i = 0; i < runs.GetCount(); ++i) {
    TPdfTextRunProperties& run = *runs.GetList(i);
    if (run.FFirstChar < first || run.FLastChar > last) continue;
    run.FAttributes.FAnnotation = AAnnotation;
    run.FAttributes.FAnnotationType = AAnnotationType;
    run.FAttributes.FUnderlineIsWave = AAnnotationType == T::gatSquiggly;
    if (AAnnotationType == T::gatUnderline || AAnnotationType == T::gatSquiggly)
      run.FAttributes.FUnderlineColor = AAnnotationColor;
  }
  if (runs.GetCount() == 0) return;
  SetRunPropertiesList(runs);
  FBulletType = TBulletType::btStrictNone;
}

void TPdfText::SetMaxFontSize(double AMaxFontSize) {
  ChangeRuns([AMaxFontSize](TPdfTextRunPropertiesList& runs) {
    for (int32_t i = 0; i < runs.GetCount(); ++i)
      if (runs.GetList(i)->FFontsize > AMaxFontSize) runs.GetList(i)->FFontsize = static_cast<float>(AMaxFontSize);
  });
  FFontSize = std::min(FFontSize, AMaxFontSize);
}

void TPdfText::SetBaseLineOffset(double Value) {
  ChangeRuns([Value](TPdfTextRunPropertiesList& runs) {
    for (int32_t i = 0; i < runs.GetCount(); ++i) runs.GetList(i)->FBaseLineOffset += Value;
  });
  FBaseLineOffset += Value;
}

void TPdfText::AppendSpaceChar(const std::shared_ptr<IFontItem>& ASpaceCharFont) {
  if (!FRunProperties) return;
  FText += u' ';
  const double w = FFontInfo.FFont ? FFontInfo.FFont->GetSpaceCharWidth() * 10 : 0;
  FBounds.Width += w;
  FRealWidth += w;
  ChangeRuns([&](TPdfTextRunPropertiesList& runs) { runs.AppendSpaceRun(w, ASpaceCharFont); });
  FDimRect = TPdfRect();
}

bool TPdfText::RemoveText(int32_t ACharIndex, int32_t ATextLength) {
  const int32_t n = ATextLength, i = ACharIndex;
  if (n <= 0 || i < 0 || int64_t{i} + n - 1 >= static_cast<int64_t>(FText.size())) return false;
  const int32_t e = i + n - 1;
  TPdfTextRunPropertiesList runs;
  FillRunPropertiesList(&runs);
  for (int32_t r = runs.GetCount() - 1; r >= 0; --r) {
    TPdfTextRunProperties& run = *runs.GetList(r);
    if (run.FFirstChar > e) {
      run.FFirstChar -= n;
      run.FLastChar -= n;
    } else if (run.FFirstChar >= i && run.FLastChar > e) {
      run.FFirstChar = i;
      run.FLastChar -= n;
    } else if (run.FFirstChar >= i) {
      runs.Delete(r);
    } else if (run.FLastChar <= e && run.FLastChar >= i) {
      run.FLastChar = i - 1;
    } else if (run.FLastChar > e) {
      run.FLastChar -= n;
    }
  }
  FText.erase(static_cast<size_t>(i), static_cast<size_t>(n));
  SetRunPropertiesList(runs);
  return true;
}

namespace {

// The characters a run covers within a text of ASize characters; false for a run outside it.
bool RunRange(const TPdfTextRunProperties& ARun, size_t ASize, size_t& AFirst, size_t& AEnd) {
  if (ARun.FFirstChar < 0 || static_cast<size_t>(ARun.FFirstChar) >= ASize || ARun.GetLength() <= 0) return false;
  AFirst = static_cast<size_t>(ARun.FFirstChar);
  AEnd = std::min(ASize, AFirst + static_cast<size_t>(ARun.GetLength()));
  return true;
}

}  // namespace

namespace {

// A glyph whose text is several characters, a ligature of a right-to-left script say, gives them
// in reading order; among the glyphs in drawing order they stand in drawing order too.
UnicodeString GlyphTextsInDrawingOrder(IFontItem& AFont, const UnicodeString& APiece,
                                       TCmapToUnicodeMapOptions AOptions) {
  UnicodeString mapped = AFont.MappedCodeStringToUnicodeString(APiece, AOptions);
  if (mapped.size() == APiece.size() || !MayHoldRightToLeft(mapped)) return mapped;
  UnicodeString result;
  for (size_t i = 0; i < APiece.size(); ++i) {
    const bool pair = APiece[i] >= 0xD800 && APiece[i] < 0xDC00 && i + 1 < APiece.size();
    UnicodeString glyph = AFont.MappedCodeStringToUnicodeString(APiece.substr(i, pair ? 2 : 1), AOptions);
    if (pair) ++i;
    ToDrawingOrder(glyph);
    result += glyph;
  }
  return result;
}

}  // namespace

UnicodeString CodesToUnicodeText(IFontItem& AFont, const UnicodeString& ACodes) {
  return GlyphTextsInDrawingOrder(AFont, ACodes, {TCmapToUnicodeMapOption::umoReplaceAllLigatures});
}

UnicodeString CodesToDrawnText(IFontItem& AFont, const UnicodeString& ACodes) {
  return GlyphTextsInDrawingOrder(
      AFont, ACodes, {TCmapToUnicodeMapOption::umoReplaceAllLigatures, TCmapToUnicodeMapOption::umoKeepStandInCodes});
}

UnicodeString RunCodesToUnicodeText(const TPdfTextRunProperties& ARun, const UnicodeString& ACodes) {
  return !ARun.FFontItem || ARun.FIsWordSpacing ? ACodes : CodesToUnicodeText(*ARun.FFontItem, ACodes);
}

UnicodeString TPdfText::GetAsUnicodeText() {
  const auto mapped = [](const std::shared_ptr<IFontItem>& font, const UnicodeString& piece) {
    return font ? CodesToUnicodeText(*font, piece) : piece;
  };
  if (!FRunProperties) return FText.empty() ? UnicodeString() : mapped(FFontInfo.FFont, FText);
  // A font maps code by code, so the neighbouring runs of one font are mapped in one piece.
  UnicodeString result;
  const size_t size = FText.size();
  const int32_t count = FRunProperties->GetCount();
  for (int32_t r = 0; r < count;) {
    const TPdfTextRunProperties& start = *FRunProperties->GetList(r++);
    size_t first, end;
    if (!RunRange(start, size, first, end)) continue;
    for (; r < count; ++r) {
      const TPdfTextRunProperties& run = *FRunProperties->GetList(r);
      size_t runFirst, runEnd;
      if (!RunRange(run, size, runFirst, runEnd)) continue;
      if (runFirst != end || run.FFontItem != start.FFontItem) break;
      end = runEnd;
    }
    // Nearly every text is one piece: it is mapped without a copy.
    if (result.empty() && first == 0 && end == size)
      result = mapped(start.FFontItem, FText);
    else
      result += mapped(start.FFontItem, FText.substr(first, end - first));
  }
  return result;
}

// Merge compatibility

namespace {

[[gnu::noinline]] bool SameRegionParts(const TPdfText& A, const TPdfText& B) {
  if (A.FGroupRegion != B.FGroupRegion) return false;
  if ((A.FObjectClipPath == nullptr) != (B.FObjectClipPath == nullptr)) return false;
  if (A.FObjectClipPath && !A.FObjectClipPath->IsEqual(*B.FObjectClipPath)) return false;
  return A.FSoftmaskResourceID == B.FSoftmaskResourceID &&
         SameTransformForMerge(A.FTransformParams, B.FTransformParams);
}

// Nearly every pair the word merging asks about shares its group, clip path and soft mask and has
// one plain transform; such pairs are accepted here, the others are tested in full.
bool SharesPlainParts(const TPdfText& A, const TPdfText& B) {
  const TPdfTransformParams& a = A.FTransformParams;
  const TPdfTransformParams& b = B.FTransformParams;
  return A.FGroupRegion == B.FGroupRegion && A.FObjectClipPath == B.FObjectClipPath &&
         A.FSoftmaskResourceID == B.FSoftmaskResourceID &&
         a.GetTransformType() == TTransformParamsType::ttSimpleTransform &&
         b.GetTransformType() == TTransformParamsType::ttSimpleTransform && a.GetRotation() == b.GetRotation() &&
         a.GetFlipX() == b.GetFlipX() && a.GetFlipY() == b.GetFlipY() && a.GetSkewX() == b.GetSkewX() &&
         a.GetSkewY() == b.GetSkewY();
}

}  // namespace

bool CanMergeTextsToRegion(const TPdfText* A, const TPdfText* B) {
  return A && B && (SharesPlainParts(*A, *B) || SameRegionParts(*A, *B));
}

bool CanMergeTextsToText(const TPdfText* A, const TPdfText* B) {
  return CanMergeTextsToRegion(A, B) && A->FLinkAnnotation == B->FLinkAnnotation &&
         A->FMarkedContent == B->FMarkedContent && A->FTextRender == B->FTextRender;
}

// A position set back exactly onto A's end takes the space back; one set back over A does not.
bool SpaceGlyphBetween(TPdfText& A, TPdfText& B, double AGap) {
  const double touch = 0.02 * A.FFontSize;
  return B.FFollowsSpace && B.GetZOrder() > A.GetMaxZOrder() && (AGap > touch || (B.FRepositioned && AGap < -touch));
}

// Kerned and accented glyphs set one by one reach back less than half an em; scripts stacked over
// each other stand on baselines of their own.
bool RepositionedOver(TPdfText& A, TPdfText& B, double AGap) {
  if (!B.FRepositioned || B.GetZOrder() <= A.GetMaxZOrder() || AGap >= -0.5 * A.FFontSize) return false;
  const TPdfTextRotationInfo *a = A.FRotationInfo.get(), *b = B.FRotationInfo.get();
  return a && b ? a->FOffset == b->FOffset : std::fabs(A.FBaseLine.Y - B.FBaseLine.Y) <= 0.01;
}

TBulletType ListFormatFromChar(char16_t C) {
  if (IsDigitChar(C)) return TBulletType::btNumbered;
  if (C >= u'A' && C <= u'Z') return TBulletType::btUpperLetter;
  if (C >= u'a' && C <= u'z') return TBulletType::btLowerLetter;
  return TBulletType::btNone;
}

bool IsIntegerText(const UnicodeString& text) {
  size_t start = (!text.empty() && (text[0] == u'-' || text[0] == u'+')) ? 1 : 0;
  if (start >= text.size()) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), IsDigitChar);
}

}  // namespace vl
