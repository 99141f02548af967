/*
 * Turns the element tree into SVG markup by appending to one std::string that is passed down
 * through the tree. The root writes the prolog and the svg tag, SaveChildren calls each child's
 * SaveToStream in list order, and nested containers bracket their own children in the same way.
 * Numbers are formatted by SingleToStr, and style values by TSVGStyles::AsString, so each element
 * adds only its own tag and attribute names. Output reaches a TStream only after the whole text
 * has been built.
 */
#include "SVGElements.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "export/pipeline/Output.Markup.h"

namespace vl {

namespace svg {

namespace {

// Fixed notation with at most ADecimals decimals and ADigits significant digits.
std::string FixedText(double AValue, int32_t ADecimals, int32_t ADigits) {
  // The number of digits before the point decides how many decimals fit. With ADigits 8 and
  // ADecimals 2, 123456.78 has 6 whole digits and keeps 2 decimals, while 1234567.9 has 7 and
  // keeps 1. Magnitudes below 1 count as one whole digit, which also keeps log10 away from zero.
  const double magnitude = std::fabs(AValue);
  const int32_t whole = magnitude < 1 ? 1 : static_cast<int32_t>(std::floor(std::log10(magnitude))) + 1;
  int32_t decimals = std::max(0, std::min(ADecimals, ADigits - whole));
  double value = AValue;
  // With more whole digits than allowed, the surplus low digits are rounded to zeros: 123456792
  // with ADigits 8 has 9 whole digits, so unit is 10 and the result is 123456790.
  if (whole > ADigits) {
    const double unit = std::pow(10.0, whole - ADigits);
    value = std::nearbyint(AValue / unit) * unit;
    decimals = 0;
  }
  char text[64];
  // std::to_chars ignores the locale, so the decimal separator is a point, as SVG needs. It writes
  // no terminating null, hence the string is built from the end pointer.
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return std::string(text, end);
}

}  // namespace

std::string SingleToStr(float AValue, int32_t ADecimals) {
  // The limits below are compared in double, which holds 2147483646 exactly. A float would round
  // it to 2147483648, and a value of exactly that size would pass the test.
  const double value = AValue;
  if (value == 0) return "0.0";
  // NaN fails every comparison that follows and would come out as the text "nan", so it is caught
  // here.
  if (std::isnan(value)) return "0.0";
  // Infinities end up in these two clamps as well, so no "inf" can reach an attribute.
  if (value > 2147483646) return "2147483647";
  if (value < -2147483646) return "-2147483647";
  std::string text = value < 0.0001 ? FixedText(value, 10, 18) : FixedText(value, ADecimals, 8);
  // Zeros are cut only behind a decimal point, so "100" stays whole. "2.50" becomes "2.5" and
  // "3.00" becomes "3"; 0.001 with two decimals gives "0.00" and ends as "0".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string SVGValueToStr(const TSVGValue& AValue) {
  // Indexed by TSVGUnit, so the entries must stay in the order of that enum.
  static const char* const units[] = {"", "px", "pt", "mm", "cm", "in", "%"};
  return SingleToStr(AValue.Value) + units[static_cast<size_t>(AValue.Unit_)];
}

std::string SVGColorToStr(TColor AColor) {
  if (AColor == 0x1FFFFFFF) return "none";
  struct TNamedColor {
    const char* Name;
    uint32_t RGB;  // 0xRRGGBB
  };
  static const TNamedColor colors[] = {
#include "SVGColors.inc"
  };
  // TColor keeps red in the low byte and blue in the third, while the table uses 0xRRGGBB, so the
  // two are swapped: 0x00332211 becomes 0x112233.
  const uint32_t rgb = ((AColor & 0xFF) << 16) | (AColor & 0xFF00) | ((AColor >> 16) & 0xFF);
  // The first match wins, so the table's order decides between two names of one colour. A colour
  // with a non-zero top byte gets no keyword and is written as hex from its lower three bytes.
  for (const TNamedColor& color : colors)
    if (color.RGB == rgb && (AColor >> 24) == 0) return color.Name;
  // Exactly "#RRGGBB" and the terminating null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(AColor & 0xFF),
                static_cast<unsigned>((AColor >> 8) & 0xFF), static_cast<unsigned>((AColor >> 16) & 0xFF));
  return text;
}

std::string HtmlEncode(std::u16string_view AText) { return MarkupEncode(AText, false); }

std::string BinToBase64(std::string_view ABytes) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each started group of three bytes gives four characters, so 4 bytes need (4 + 2) / 3 * 4 = 8.
  out.reserve((ABytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < ABytes.size(); i += 3) {
    const size_t left = ABytes.size() - i;
    // Three bytes are packed into 24 bits and read back as four 6-bit indexes. The casts to
    // uint8_t keep bytes from 0x80 up from being sign-extended over their neighbours. A short last
    // group is padded with '=': the single byte "M" gives "TQ==", and "Ma" gives "TWE=".
    uint32_t n = static_cast<uint8_t>(ABytes[i]) << 16;
    if (left > 1) n |= static_cast<uint8_t>(ABytes[i + 1]) << 8;
    if (left > 2) n |= static_cast<uint8_t>(ABytes[i + 2]);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += left > 1 ? alphabet[(n >> 6) & 63] : '=';
    out += left > 2 ? alphabet[n & 63] : '=';
  }
  return out;
}

}  // namespace svg

namespace {

using svg::SingleToStr;

bool SameNameIgnoringCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i]))) return false;
  return true;
}

// Style values and ids are UTF-8 in std::string, but HtmlEncode takes UTF-16, so they are
// converted first.
std::string Attribute(std::string_view AValue) { return svg::HtmlEncode(UTF8ToString(AValue)); }

std::string Point(const TSVGFloatPoint& P) { return SingleToStr(P.X) + " " + SingleToStr(P.Y); }

// Errors from the file system count as "no such file" instead of throwing, and a directory is not
// accepted either.
bool FileExistsForSVG(const UnicodeString& AFile) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(std::filesystem::path(StringToUTF8(AFile)), ignored);
}

// Cuts spaces only, at both ends; text of nothing but spaces becomes empty. The list builders
// below use it to drop the separator after their last item.
std::string Trimmed(std::string AText) {
  while (!AText.empty() && AText.back() == ' ') AText.pop_back();
  const size_t first = AText.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : AText.substr(first);
}

}  // namespace

// A replaced value keeps its position in the output and the spelling of the name from the first
// call. As a name is looked up before it is appended, it occurs at most once.
void TSVGStyles::SetValues(const std::string& AName, const std::string& AValue) {
  for (auto entry = FStyles.begin(); entry != FStyles.end(); ++entry)
    if (SameNameIgnoringCase(entry->first, AName)) {
      if (AValue.empty())
        FStyles.erase(entry);
      else
        entry->second = AValue;
      // The loop must end here, because the erase above has invalidated the iterator.
      return;
    }
  if (!AValue.empty()) FStyles.emplace_back(AName, AValue);
}

// An empty result means the name is not set, since SetValues never stores an empty value.
std::string TSVGStyles::GetValues(const std::string& AName) const {
  for (const auto& entry : FStyles)
    if (SameNameIgnoringCase(entry.first, AName)) return entry.second;
  return {};
}

// The colour 0x1FFFFFFF stores fill="none"; it does not remove the attribute. That matters because
// SVG fills shapes with black when fill is missing.
void TSVGStyles::SetFillColor(TColor AColor) { SetValues("fill", svg::SVGColorToStr(AColor)); }

void TSVGStyles::SetStrokeColor(TColor AColor) { SetValues("stroke", svg::SVGColorToStr(AColor)); }

void TSVGStyles::SetStrokeWidth(float AWidth) { SetValues("stroke-width", SingleToStr(AWidth, 2)); }

std::string TSVGStyles::AsString() const {
  std::string text;
  // Only values are encoded. Names go out as they are, so callers must pass valid XML attribute
  // names.
  for (const auto& entry : FStyles) text += entry.first + "=\"" + Attribute(entry.second) + "\" ";
  if (!text.empty()) text.pop_back();
  return text;
}

// Replaces the earlier translation instead of adding to it. The trailing space separates it from
// the next piece in AsString.
void TSVGTransform::Translate(float X, float Y) { FTranslate = "translate(" + SingleToStr(X) + ", " + SingleToStr(Y) + ") "; }

void TSVGTransform::Scale(float X, float Y) { FScale = "scale(" + SingleToStr(X) + ", " + SingleToStr(Y) + ") "; }

void TSVGTransform::SetAsString(const std::string& AValue) {
  // The whole text takes the place of the translation, so a later Scale is appended after it,
  // while a later Translate overwrites it.
  FTranslate = AValue;
  FScale.clear();
  FRotate.clear();
}

// Starts with a space so that it can directly follow other attributes.
std::string TSVGTransform::AsString() const { return " transform=\"" + FTranslate + FScale + FRotate + "\""; }

// Creates the object on first use. Calling this is enough to make HasStyles true, even if no value
// is set afterwards, so code that only asks should use HasStyles.
TSVGStyles& TCustomSVGElement::Styles() {
  if (!FStyles) FStyles = std::make_unique<TSVGStyles>();
  return *FStyles;
}

TSVGTransform& TCustomSVGElement::Transform() {
  if (!FTransform) FTransform = std::make_unique<TSVGTransform>();
  return *FTransform;
}

int32_t TCustomSVGContainer::Add(std::unique_ptr<TCustomSVGElement> AElement) {
  // The parent must be set before the move, which leaves AElement empty. A null element is not
  // accepted, as it is dereferenced here.
  AElement->FParent = this;
  FList.push_back(std::move(AElement));
  return Count() - 1;
}

void TCustomSVGContainer::Insert(int32_t AIndex, std::unique_ptr<TCustomSVGElement> AElement) {
  AElement->FParent = this;
  // An index below 0 inserts at the front and one beyond the end appends.
  FList.insert(FList.begin() + std::clamp(AIndex, 0, Count()), std::move(AElement));
}

// Looks at direct children only and returns the first match, or -1.
int32_t TCustomSVGContainer::IndexOf(const std::string& AID) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (FList[static_cast<size_t>(i)]->FID == AID) return i;
  return -1;
}

void TCustomSVGContainer::SaveChildren(std::string& AOut) const {
  for (const auto& child : FList) child->SaveToStream(AOut);
}

void TSVGDefs::Initialize() {
  // Drops everything in the defs, so a second call does not double the filters; references to
  // former children become invalid.
  Clear();
  const std::pair<const char*, TSvgBlendMode> modes[] = {{"Normal", TSvgBlendMode::sbmNormal},
                                                         {"Multiply", TSvgBlendMode::sbmMultiply},
                                                         {"Screen", TSvgBlendMode::sbmScreen},
                                                         {"Darken", TSvgBlendMode::sbmDarken},
                                                         {"Lighten", TSvgBlendMode::sbmLighten}};
  for (const auto& mode : modes) {
    TSVGFilters& filter = AddEntity<TSVGFilters>();
    // The id is what a filter="url(#Multiply)" reference would name, so case matters here, unlike
    // the lowercase mode written in feBlend.
    filter.FID = mode.first;
    filter.AddEntity<TSVGBlendmodeFilter>().FBlendMode = mode.second;
  }
}

void TSVGDefs::DoSaveToStream(std::string& AOut) const {
  AOut += "<defs>\r\n";
  SaveChildren(AOut);
  AOut += "</defs>\r\n";
}

// Changes the numbers only and leaves the units alone: with FWidth.Unit_ set to suPoint, a width
// of 595 is written as "595pt".
void TSVGRootContainer::SetSize(int32_t AWidth, int32_t AHeight) {
  FWidth.Value = static_cast<float>(AWidth);
  FHeight.Value = static_cast<float>(AHeight);
}

TSVGDefs& TSVGRootContainer::Defs() {
  // Only item 0 is examined, so the defs must stay the first child. A new one is inserted in
  // front, which moves the index of each existing child up by one, and it stays empty until
  // Initialize is called.
  if (Count() > 0)
    if (auto* defs = dynamic_cast<TSVGDefs*>(&GetItem(0))) return *defs;
  auto defs = std::make_unique<TSVGDefs>();
  TSVGDefs& added = *defs;
  Insert(0, std::move(defs));
  return added;
}

void TSVGRootContainer::DoSaveToStream(std::string& AOut) const {
  AOut += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  AOut += "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\"\r\n";
  // XML itself predefines only five entities and nbsp is not among them, so it is declared here.
  AOut += "[ <!ENTITY nbsp \" \"> ]>\r\n";
  AOut += "<svg width=\"" + svg::SVGValueToStr(FWidth) + "\" height=\"" + svg::SVGValueToStr(FHeight) +
          "\" version=\"" + FVersion + "\" encoding=\"utf-8\"\r\n";
  AOut += "xmlns=\"http://www.w3.org/2000/svg\" \r\n";
  // TSVGImage writes xlink:href, which is not well-formed for namespace-aware parsers without this
  // prefix.
  AOut += "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\r\n";
  SaveChildren(AOut);
  AOut += "</svg>\r\n";
}

std::string TSVGRootContainer::SaveToString() const {
  std::string text;
  DoSaveToStream(text);
  return text;
}

void TSVGRootContainer::SaveToStream(TStream& AStream) const { AStream.WriteString(SaveToString()); }

void TSVGRootContainer::SaveToFile(const UnicodeString& AFileName) const {
  TFileStream file(AFileName, TFileMode::fmCreate);
  SaveToStream(file);
}

void TSVGRootContainer::LoadFromStream(TStream&) { throw ESVGException(u"Loading SVG not implemented."); }

void TSVGRootContainer::LoadFromFile(const UnicodeString& AFileName) {
  TFileStream file(AFileName, TFileMode::fmOpenRead);
  LoadFromStream(file);
}

void TSVGGroup::DoSaveToStream(std::string& AOut) const {
  AOut += HasStyles() ? "<g " + StyleString() + ">\r\n" : std::string("<g>\r\n");
  SaveChildren(AOut);
  AOut += "</g>\r\n";
}

void TSVGFilters::DoSaveToStream(std::string& AOut) const {
  AOut += "<filter id=\"" + Attribute(FID) + "\">\r\n";
  SaveChildren(AOut);
  AOut += "</filter>\r\n";
}

void TSVGBlendmodeFilter::DoSaveToStream(std::string& AOut) const {
  // Indexed by TSvgBlendMode, so the order must follow that enum.
  static const char* const modes[] = {"normal", "multiply", "screen", "darken", "lighten"};
  AOut += std::string("<feBlend mode=\"") + modes[static_cast<size_t>(FBlendMode)] +
          "\" in2=\"BackgroundImage\" in=\"SourceGraphic\"/>\r\n";
}

void TSVGLine::DoSaveToStream(std::string& AOut) const {
  AOut += "<line x1=\"" + SingleToStr(FStartPoint.X) + "\" y1=\"" + SingleToStr(FStartPoint.Y) + "\" x2=\"" +
          SingleToStr(FEndPoint.X) + "\" y2=\"" + SingleToStr(FEndPoint.Y) + "\" " + StyleString() + "/>\r\n";
}

void TSVGRectangle::DoSaveToStream(std::string& AOut) const {
  // A zero radius is left out. SVG then takes the missing radius from the other one, so FRX 3 with
  // FRY 0 is drawn with 3 for both.
  std::string radii;
  if (FRX != 0) radii += "rx=\"" + SingleToStr(FRX) + "\" ";
  if (FRY != 0) radii += "ry=\"" + SingleToStr(FRY) + "\" ";
  AOut += "<rect x=\"" + SingleToStr(FX) + "\" y=\"" + SingleToStr(FY) + "\" width=\"" + SingleToStr(FWidth) +
          "\" height=\"" + SingleToStr(FHeight) + "\" " + radii + StyleString() + "/>\r\n";
}

void TSVGCircle::DoSaveToStream(std::string& AOut) const {
  AOut += "<circle cx=\"" + SingleToStr(FCenterPoint.X) + "\" cy=\"" + SingleToStr(FCenterPoint.Y) + "\" r=\"" +
          SingleToStr(FRadius) + "\" " + StyleString() + "/>\r\n";
}

void TSVGEllipse::DoSaveToStream(std::string& AOut) const {
  AOut += "<ellipse cx=\"" + SingleToStr(FCenterPoint.X) + "\" cy=\"" + SingleToStr(FCenterPoint.Y) + "\" rx=\"" +
          SingleToStr(FRadiusX) + "\" ry=\"" + SingleToStr(FRadiusY) + "\" " + StyleString() + "/>\r\n";
}

void TSVGPolyline::DoSaveToStream(std::string& AOut) const {
  std::string points;
  // The points (0, 0) and (10, 5) give "0.0, 0.0 10, 5".
  for (const TSVGFloatPoint& point : FPoints) points += SingleToStr(point.X) + ", " + SingleToStr(point.Y) + " ";
  AOut += "<polyline points=\"" + Trimmed(points) + "\" " + StyleString() + "/>\r\n";
}

void TSVGPath::MoveTo(const TSVGFloatPoint& APoint) { FPath.push_back({TSVGPathCommand::pcMoveTo, {}, {}, APoint, {}}); }

void TSVGPath::LineTo(const TSVGFloatPoint& APoint) { FPath.push_back({TSVGPathCommand::pcLineTo, {}, {}, APoint, {}}); }

void TSVGPath::CurveTo(const TSVGFloatPoint& ACtrl1, const TSVGFloatPoint& ACtrl2, const TSVGFloatPoint& AEnd) {
  // The braces follow the field order of TSVGPathItem, where the end point comes before the second
  // control point. StartPoint stays zero.
  FPath.push_back({TSVGPathCommand::pcCurveTo, {}, ACtrl1, AEnd, ACtrl2});
}

void TSVGPath::ClosePath() { FPath.push_back({TSVGPathCommand::pcClosePath, {}, {}, {}, {}}); }

void TSVGPath::DoSaveToStream(std::string& AOut) const {
  // A path without commands writes no element at all.
  if (FPath.empty()) return;
  std::string data;
  // MoveTo(0, 0), LineTo(10, 2.5) and ClosePath give "M0.0 0.0 L10 2.5 Z". For a curve, SVG
  // expects both control points before the end point.
  for (const TSVGPathItem& item : FPath) switch (item.Command) {
      case TSVGPathCommand::pcMoveTo: data += "M" + Point(item.EndPoint) + " "; break;
      case TSVGPathCommand::pcLineTo: data += "L" + Point(item.EndPoint) + " "; break;
      case TSVGPathCommand::pcCurveTo:
        data += "C" + Point(item.StartCtrlPoint) + " " + Point(item.EndCtrlPoint) + " " + Point(item.EndPoint) + " ";
        break;
      case TSVGPathCommand::pcClosePath: data += "Z "; break;
      case TSVGPathCommand::pcHLineTo:
      case TSVGPathCommand::pcVLineTo: break;
    }
  AOut += "<path d=\"" + Trimmed(data) + "\" " + StyleString() + "/>\r\n";
}

void TSVGText::DoSaveToStream(std::string& AOut) const {
  // Tested before the spans, so FText must be filled even when FSpans supplies the written text.
  if (FText.empty()) return;
  AOut += "<text x=\"" + SingleToStr(FX) + "\" y=\"" + SingleToStr(FY) + "\" " + StyleString() +
          (GetTransform() ? GetTransform()->AsString() : std::string()) + ">";
  if (FSpans.empty()) AOut += svg::HtmlEncode(FText);
  // No line break goes between the spans, because white space inside a text element can show up as
  // a gap.
  for (const TSVGTextSpan& span : FSpans)
    AOut += "<tspan " + span.Styles.AsString() + ">" + svg::HtmlEncode(span.Text) + "</tspan>";
  AOut += "</text>\r\n";
}

void TSVGImage::LoadPNGFromStream(TStream& AStream) {
  FStream = std::make_unique<TMemoryStream>();
  // Rewinds first, so the image is read from its beginning wherever the caller left the position.
  AStream.SetPosition(0);
  FStream->LoadFromStream(AStream);
}

void TSVGImage::LoadPNGFromFile(const UnicodeString& AFileName) {
  TFileStream file(AFileName, TFileMode::fmOpenRead);
  LoadPNGFromStream(file);
  FFileName = AFileName;
}

void TSVGImage::DoSaveToStream(std::string& AOut) const {
  std::string reference;
  // Loaded bytes take precedence and are embedded, which makes the drawing independent of the
  // file. The file name serves only when there are none.
  if (FStream && !FStream->Data().empty()) {
    reference = "data:image/png;base64," + svg::BinToBase64(FStream->Data());
  } else if (!FFileName.empty() && FileExistsForSVG(FFileName)) {
    UnicodeString name = FFileName;
    for (char16_t& c : name)
      if (c == u'\\') c = u'/';
    reference = "file:///" + svg::HtmlEncode(name);
  } else {
    // Leaves before any markup is written, so an image without a source cannot leave an open group
    // behind.
    return;
  }
  const bool wrapped = FRotation != 0 || FFlipX || FFlipY;
  if (wrapped) {
    // SVG applies the list from right to left: the image moves to the origin, is flipped, turned
    // about its centre, and moved back. With FX 10, FWidth 100 and FFlipX, the left edge goes 10,
    // 0, 100, 110 and so lands on the former right edge, inside the same box.
    AOut += "<g transform=\"translate(" + SingleToStr(FX) + ", " + SingleToStr(FY) + ") ";
    if (FRotation != 0)
      AOut += "rotate(" + std::to_string(FRotation) + ", " + SingleToStr(FWidth / 2) + ", " + SingleToStr(FHeight / 2) +
              ") ";
    if (FFlipX) AOut += "translate(" + SingleToStr(FWidth) + ", " + SingleToStr(0) + ") scale(-1, 1) ";
    if (FFlipY) AOut += "translate(" + SingleToStr(0) + ", " + SingleToStr(FHeight) + ") scale(1, -1) ";
    AOut += "translate(" + SingleToStr(-FX) + ", " + SingleToStr(-FY) + ") \">\r\n";
  }
  AOut += "<image x=\"" + SingleToStr(FX) + "\" y=\"" + SingleToStr(FY) + "\" width=\"" + SingleToStr(FWidth) +
          "\" height=\"" + SingleToStr(FHeight) + "\" preserveAspectRatio=\"none\" " + StyleString() +
          " xlink:href=\"" + reference + "\"/>\r\n";
  if (wrapped) AOut += "</g>\r\n";
}

}  // namespace vl
