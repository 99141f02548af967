/*
 * Collects images, text, borders, backgrounds and logo operators per layer and writes them as
 * nested form XObjects. The Add and Set calls of TPdfAppearance store data in the layer they name;
 * nothing reaches a stream before SaveToPdfStream. That call nests the output: the target stream
 * draws the form /FRM, which draws one form per existing layer, and each of these holds its own
 * operators, font and image. The inner forms and images are registered in the object manager and
 * linked by reference. Layer boxes have Top above Bottom, while the boxes built for saving start
 * at 0 0 with Top below Bottom.
 */
#include "pdf/interactive/PDF.PPKAppearance.h"

#include <algorithm>
#include <cmath>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/fonts/PDF.StandardFonts.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"

namespace vl {

namespace {

// In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(double AValue) { return static_cast<int32_t>(std::nearbyint(AValue)); }
int32_t Width(const TRect& ARect) { return ARect.Right - ARect.Left; }
// Positive only when Top is above Bottom, as in the layer boxes; a rectangle out of NormalizeRect
// gives zero or less.
int32_t Height(const TRect& ARect) { return ARect.Top - ARect.Bottom; }

RawByteString Ascii(const UnicodeString& AText) { return StringToUTF8(AText); }

RawByteString Int(int64_t AValue) { return std::to_string(AValue); }

// Components of a colour ($00BBGGRR) as "r g b" fractions with four decimals.
RawByteString ColorComponents(TColor AColor) {
  RawByteString text;
  // Red sits in the lowest byte, so the shifts yield the red, green, blue order that the rg
  // operator expects. The default border colour 12632256 is $C0C0C0, and 192 / 255 gives 0.7529
  // three times.
  for (int shift : {0, 8, 16}) {
    if (!text.empty()) text += ' ';
    text += Ascii(FloatToStrFixed(((AColor >> shift) & 0xFF) / 255.0, 4));
  }
  return text;
}

// The bytes of a literal string without its parentheses.
RawByteString EscapeLiteral(const RawByteString& AText) {
  RawByteString escaped;
  for (unsigned char c : AText) {
    switch (c) {
      case '\b': escaped += "\\b"; break;
      case '\t': escaped += "\\t"; break;
      case '\n': escaped += "\\n"; break;
      case '\f': escaped += "\\f"; break;
      case '\r': escaped += "\\r"; break;
      // A bare parenthesis could end the string early or unbalance it, and a bare backslash would
      // start an escape.
      case '(': escaped += "\\("; break;
      case ')': escaped += "\\)"; break;
      case '\\': escaped += "\\\\"; break;
      default:
        // Three octal digits are written even for small values, so that a digit following in the
        // text is not taken into the escape: byte 27 becomes \033. Bytes from 127 up pass
        // unchanged.
        if (c < 32) {
          const char octal[] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                                static_cast<char>('0' + (c & 7)), 0};
          escaped += octal;
        } else {
          escaped += static_cast<char>(c);
        }
    }
  }
  return escaped;
}

// Width of WinAnsi text in text space units of a standard font; characters / 0.5 without one.
double TextMeasure(const RawByteString& ABytes, const TPdfBuiltInFont* AFont) {
  if (!AFont) return static_cast<double>(ABytes.size()) / 0.5;
  double width = 0;
  // Widths are looked up by glyph name and count thousandths of the font size, so a sum of 2500
  // measures 2.5 at size 1.
  for (unsigned char c : ABytes) width += AFont->GetCharWidth(UnicodeString(WinAnsiEncodingNames[c]));
  return width / 1000;
}

std::unique_ptr<TPdfStream> NewFlateStream() {
  auto stream = std::make_unique<TPdfStream>();
  stream->GetFilterList()->Add(TStreamFilter::sfFlate);
  return stream;
}

void AppendContent(TPdfStream& AStream, const RawByteString& AContent) {
  // The content goes behind what the stream already holds, so saving twice into the same stream
  // would repeat the drawing.
  TMemoryStream* decoded = AStream.GetDecodedStream();
  decoded->Data() += AContent;
  AStream.SetDecoded(true);
  AStream.SetModified(true);
}

// A new Flate stream registered in the store, answered with its reference.
std::pair<TPdfStream*, std::unique_ptr<TPdfReference>> RegisteredStream(TPdfObjectManager& AManager) {
  // The released stream now belongs to the manager, so its pointer is fetched back through the
  // reference. The braces evaluate left to right: the reference is resolved before it is moved
  // out.
  std::unique_ptr<TPdfReference> reference = AManager.AddObjectRef(NewFlateStream().release());
  return {dynamic_cast<TPdfStream*>(Resolved(reference.get())), std::move(reference)};
}

}  // namespace

RawByteString TPdfFormXObject::DoubleToStr(double AValue) {
  if (AValue == 0) return "0.0";
  if (AValue > 2147483646) return "2147483647";
  if (AValue < -2147483646) return "-2147483647";
  // PDF numbers have no exponent notation, hence the fixed decimals for tiny values. The test uses
  // the signed value, so negative numbers such as -3.5 are also written with ten decimals.
  RawByteString text = Ascii(AValue < 0.0001 ? FloatToStrFixed(AValue, 10) : FloatToStr(AValue));
  if (const size_t comma = text.find(','); comma != RawByteString::npos) text[comma] = '.';
  return text;
}

void NormalizeRect(TRect& ARect) {
  if (ARect.Bottom < ARect.Top) std::swap(ARect.Top, ARect.Bottom);
  if (ARect.Right < ARect.Left) std::swap(ARect.Left, ARect.Right);
}

TPdfDictionary& TPdfFormXObject::DoSaveToPdfStream(TPdfStream& AStream, const TRect& ABBox,
                                                   std::unique_ptr<TPdfDictionary> AForms) {
  TPdfDictionary& dictionary = *AStream.GetDictionary();
  auto box = std::make_unique<TPdfArray>();
  // Minimum and maximum of each pair give lower left and upper right, whichever way ABBox is
  // oriented.
  for (int32_t value : {std::min(ABBox.Left, ABBox.Right), std::min(ABBox.Top, ABBox.Bottom),
                        std::max(ABBox.Left, ABBox.Right), std::max(ABBox.Top, ABBox.Bottom)})
    box->AddInteger(value);
  dictionary.Add(u"BBox", std::move(box));
  dictionary.AddName(u"Type", u"XObject");
  dictionary.AddName(u"Subtype", u"Form");
  dictionary.AddInteger(u"FormType", 1);
  TPdfDictionary* resources = dictionary.AddDictionary(u"Resources");
  auto procedures = std::make_unique<TPdfArray>();
  for (const char16_t* name : {u"PDF", u"Text", u"ImageB", u"ImageC"}) procedures->AddName(name);
  resources->Add(u"ProcSet", std::move(procedures));
  if (AForms) resources->Add(u"XObject", std::move(AForms));
  AStream.SetModified(true);
  // Still owned by the stream's dictionary; a layer uses it to add its font and image.
  return *resources;
}

// Layer.

void TPdfAnnotationLayer::AddImage(const TPdfImageData& AImageData, const TRect& ABBox) {
  // A layer has one image: a later call assigns into the same holder and replaces the box.
  if (!FImageData) FImageData = std::make_unique<TPdfImageData>();
  FImageData->Assign(AImageData);
  FGraphicBBox = ABBox;
}

void TPdfAnnotationLayer::AddText(const std::vector<UnicodeString>& AText, const TRect& ABBox,
                                  const UnicodeString& AFontName) {
  FText = AText;
  FFontName = AFontName;
  FTextBBox = ABBox;
}

void TPdfAnnotationLayer::AddPostscript(const RawByteString& APsCommands, const TRect& ABBox, double AProportions) {
  FPostscript = APsCommands;
  FPostscriptBBox = ABBox;
  FPostscriptProportions = AProportions;
}

RawByteString TPdfAnnotationLayer::ImageContent(TPdfDictionary& AResources, TPdfObjectManager& AManager) const {
  // The width test also protects the division by w below.
  if (!FImageData || FImageData->IsEmpty() || Width(FGraphicBBox) <= 0) return {};
  const double w = Width(FGraphicBBox), h = Height(FGraphicBBox);
  const double iw = FImageData->GetWidth(), ih = FImageData->GetHeight();
  double sx = w, sy = h;
  int32_t up = 0, right = 0;
  // Fits the picture into the box with its proportions kept and centres it along the side with
  // spare room. A 200 x 200 picture in a 100 x 50 box takes the second branch: sx is 50 / 200 *
  // 200 = 50 and the shift to the right is 25.
  if (h / w > ih / iw) {
    sy = w / iw * ih;
    up = RoundEven((h - sy) / 2);
  } else {
    sx = h / ih * iw;
    right = RoundEven((w - sx) / 2);
  }
  auto image = std::make_unique<TPdfObjXObjectDictionary>();
  image->AssignImage(*FImageData);
  // Each layer form has its own resources, so the fixed names IM1 and F1 cannot clash between
  // layers.
  TPdfDictionary* forms = AResources.LookupDictionary(u"XObject");
  if (!forms) forms = AResources.AddDictionary(u"XObject");
  forms->Add(u"IM1", AManager.AddObjectRef(image.release()));
  // Do paints an image into the unit square, so the matrix carries both its size and its position.
  return "q " + DoubleToStr(sx) + " 0 0 " + DoubleToStr(sy) + " " + DoubleToStr(FGraphicBBox.Left + right) + " " +
         DoubleToStr(FGraphicBBox.Bottom + up) + " cm /IM1 Do Q ";
}

RawByteString TPdfAnnotationLayer::TextContent(TPdfDictionary& AResources) const {
  if (FText.empty()) return {};
  UnicodeString fontName = FFontName;
  const bool standard = BuiltInFonts().IsBuiltInFont(fontName);
  const TPdfBuiltInFont* metrics = standard ? BuiltInFonts().BuiltInFontByName(fontName) : nullptr;
  TPdfDictionary* font = AResources.AddDictionary(u"Font")->AddDictionary(u"F1");
  font->AddName(u"Type", u"Font");
  font->AddName(u"Subtype", u"Type1");
  font->AddName(u"BaseFont", fontName);
  // Symbol and ZapfDingbats bring their own built-in encoding, which WinAnsiEncoding would
  // override with the wrong glyph names.
  if (fontName != u"Symbol" && fontName != u"ZapfDingbats") font->AddName(u"Encoding", u"WinAnsiEncoding");

  const double w = Width(FTextBBox), h = Height(FTextBBox);
  const double lineHeight = h / static_cast<double>(FText.size());
  // The longest line is found by character count, not by measured width; the first one wins a tie.
  size_t longest = 0;
  for (size_t i = 1; i < FText.size(); ++i)
    if (FText[i].size() > FText[longest].size()) longest = i;
  const bool allEmpty = FText[longest].empty();
  // The extra 1 leaves a margin of one font size in the width and keeps the divisor above zero.
  const double measure = TextMeasure(StringToWin1252(FText[longest]), metrics) + 1;
  const double widthSize = allEmpty ? 1 : w / measure;
  // The tighter of height and width sets the size; if it is the width, the block is centred
  // vertically. With a 100 x 40 box, two lines and a measure of 10, the line height is 20 and the
  // width allows 10, so size is 10 and down is (40 - 20) / 2 = 10.
  const double size = std::min(lineHeight, widthSize);
  const int32_t down = widthSize < lineHeight ? RoundEven((h - static_cast<double>(FText.size()) * size) / 2) : 0;
  RawByteString text = "q " + DoubleToStr(size) + " 0 0 " + DoubleToStr(size) + " " + DoubleToStr(FTextBBox.Left) +
                       " " + DoubleToStr(FTextBBox.Top - down - size) + " cm BT /F1 1 Tf \r\n";
  // The font is selected at size 1 and scaled by the matrix, so "0 -1 Td" moves down by exactly
  // one line. The first baseline lies one size below the top of the block.
  for (const UnicodeString& line : FText) text += "(" + EscapeLiteral(StringToWin1252(line)) + ") Tj 0 -1 Td \r\n";
  return text + "ET Q ";
}

RawByteString TPdfAnnotationLayer::BackgroundContent() const {
  if (FBackgroundColor == kNoBackgroundColor) return {};
  // The filled area reaches one unit beyond the box on each side: a 100 x 50 box at 0 0 is written
  // as "-1 -1 102 52 re".
  const TRect& box = FBackgroundRect;
  return "q " + ColorComponents(FBackgroundColor) + " rg " + Int(box.Left - 1) + " " + Int(box.Bottom - 1) + " " +
         Int(Width(box) + 2) + " " + Int(Height(box) + 2) + " re f Q ";
}

RawByteString TPdfAnnotationLayer::BorderContent() const {
  // An empty or inverted box draws no border.
  if (FBorder.Right <= FBorder.Left || FBorder.Top <= FBorder.Bottom) return {};
  return "q " + ColorComponents(FBorderColor) + " rg 0.3 G " + DoubleToStr(FBorderWidth) + " w " + Int(FBorder.Left) +
         " " + Int(FBorder.Bottom) + " " + Int(Width(FBorder)) + " " + Int(Height(FBorder)) + " re s Q ";
}

RawByteString TPdfAnnotationLayer::LogoContent() const {
  if (FPostscript.empty() || FPostscriptProportions <= 0 || Width(FPostscriptBBox) <= 0) return {};
  const double w = Width(FPostscriptBBox), h = Height(FPostscriptBBox);
  double sx = w, sy = h;
  int32_t up = 0, right = 0;
  // The proportions are height divided by width. With a 100 x 80 box and 0.5, 0.8 is larger, so sy
  // is 50 and the logo moves up by 15. Unlike the image, the fitted side is cut to a whole number.
  if (h / w > FPostscriptProportions) {
    sy = std::trunc(w * FPostscriptProportions);
    up = RoundEven((h - sy) / 2);
  } else {
    sx = std::trunc(h / FPostscriptProportions);
    right = RoundEven((w - sx) / 2);
  }
  // The stored operators are inserted unchanged, so they have to draw within the unit square to
  // fill the fitted area. The surrounding q and Q keep their graphics state from leaking into
  // later content.
  return "q " + DoubleToStr(sx) + " 0 0 " + DoubleToStr(sy) + " " + DoubleToStr(FPostscriptBBox.Left + right) + " " +
         DoubleToStr(FPostscriptBBox.Bottom + up) + " cm " + FPostscript + " Q ";
}

void TPdfAnnotationLayer::SaveToPdfStream(TPdfStream& AStream, const TRect& ABBox, TPdfObjectManager& AManager) {
  // Must come first, because the image and text parts register what they use in the resources
  // returned here.
  TPdfDictionary& resources = DoSaveToPdfStream(AStream, ABBox);
  // The joined order is the painting order: within one layer the background covers image and text,
  // so a backdrop for them belongs in a layer with a lower number. The image and text parts touch
  // different resource entries, so it does not matter which of them is evaluated first.
  const RawByteString content =
      ImageContent(resources, AManager) + TextContent(resources) + BackgroundContent() + BorderContent() + LogoContent();
  AppendContent(AStream, content);
}

// Layer set.

TPdfAnnotationLayer* TPdfAppearanceLayerSet::Layer(int32_t ALayer) {
  if (ALayer < 0 || ALayer >= kLayerCount) return nullptr;
  // Any setter reaches its layer through here, so even setting just a colour creates the layer and
  // gives it a form in the output.
  if (!FAnnotLayerArray[ALayer]) FAnnotLayerArray[ALayer] = std::make_unique<TPdfAnnotationLayer>();
  return FAnnotLayerArray[ALayer].get();
}

void TPdfAppearanceLayerSet::Clear() {
  for (auto& layer : FAnnotLayerArray) layer.reset();
}

void TPdfAppearanceLayerSet::SaveToPdfStream(TPdfStream& AStream, const TRect& ABBox, TPdfObjectManager& AManager) {
  auto forms = std::make_unique<TPdfDictionary>();
  RawByteString content;
  for (int32_t i = 0; i < kLayerCount; ++i) {
    // Names keep the layer number, so with layers 0 and 2 in use the forms are n0 and n2. Higher
    // numbers are drawn later and lie on top.
    if (!FAnnotLayerArray[i]) continue;
    auto [stream, reference] = RegisteredStream(AManager);
    const UnicodeString name = u"n" + IntToStr(i);
    forms->Add(name, std::move(reference));
    FAnnotLayerArray[i]->SaveToPdfStream(*stream, ABBox, AManager);
    content += "q /" + Ascii(name) + " Do Q ";
  }
  AppendContent(AStream, content);
  DoSaveToPdfStream(AStream, ABBox, std::move(forms));
}

// Appearance.

TPdfAppearance::TPdfAppearance() : FProgress(std::make_shared<TPdfProgressObject>()) {}

TPdfAppearance::~TPdfAppearance() = default;

void TPdfAppearance::Initialize(TPdfDictionary* ADictionary) {
  if (!ADictionary) return;
  TPdfBaseObject* normal = ADictionary->LookupAndResolve(u"N");
  if (auto* stream = dynamic_cast<TPdfStream*>(normal)) {
    FAppearanceStream = stream;
  } else if (TPdfDictionary* states = AsDictionary(normal)) {
    UnicodeString state;
    TPdfStream* chosen = nullptr;
    // Without a matching state the stream pointer keeps its earlier value.
    if (ADictionary->LookupName(u"AS", state) && states->LookupStream(state, chosen)) FAppearanceStream = chosen;
  }
}

void TPdfAppearance::AddImage(int32_t ALayer, const TPdfImageData* AImageData, const TRect& ABBox) {
  // The image is checked before the layer is asked for, so a null image does not create an empty
  // layer.
  TPdfAnnotationLayer* layer = AImageData ? FAppearanceLayerSet.Layer(ALayer) : nullptr;
  if (!layer) return;
  layer->AddImage(*AImageData, ABBox);
  // Images, text and logo operators clear this flag; borders and backgrounds leave it as it is.
  FIsEmpty = false;
}

void TPdfAppearance::AddText(int32_t ALayer, const std::vector<UnicodeString>& AText, const TRect& ABBox,
                             const UnicodeString& AFontName) {
  TPdfAnnotationLayer* layer = FAppearanceLayerSet.Layer(ALayer);
  if (!layer) return;
  layer->AddText(AText, ABBox, AFontName);
  FIsEmpty = false;
}

void TPdfAppearance::AddPostscript(int32_t ALayer, const RawByteString& APsCommands, const TRect& ABBox,
                                   double AProportions) {
  TPdfAnnotationLayer* layer = FAppearanceLayerSet.Layer(ALayer);
  if (!layer) return;
  layer->AddPostscript(APsCommands, ABBox, AProportions);
  FIsEmpty = false;
}

void TPdfAppearance::SetBorder(int32_t ALayer, const TRect& ABBox) {
  if (TPdfAnnotationLayer* layer = FAppearanceLayerSet.Layer(ALayer)) layer->SetBorder(ABBox);
}

void TPdfAppearance::SetBorderColor(int32_t ALayer, TColor AColor) {
  if (TPdfAnnotationLayer* layer = FAppearanceLayerSet.Layer(ALayer)) layer->SetBorderColor(AColor);
}

void TPdfAppearance::SetBorderWidth(int32_t ALayer, double AWidth) {
  if (TPdfAnnotationLayer* layer = FAppearanceLayerSet.Layer(ALayer)) layer->SetBorderWidth(AWidth);
}

void TPdfAppearance::SetBackground(int32_t ALayer, const TRect& ABBox, TColor AColor) {
  if (TPdfAnnotationLayer* layer = FAppearanceLayerSet.Layer(ALayer)) layer->SetBackground(ABBox, AColor);
}

void TPdfAppearance::SaveToPdfStream(TPdfStream& AStream, const TRect& ABBox, TPdfObjectManager& AManager,
                                     int32_t ARotate, const TRect& ARotatedBBox) {
  // Only the sizes of the two boxes count; their positions are dropped, and both forms start at 0
  // 0.
  TRect inner{0, 0, std::abs(ABBox.Right - ABBox.Left), std::abs(ABBox.Top - ABBox.Bottom)};
  TRect outer{0, 0, std::abs(ARotatedBBox.Right - ARotatedBBox.Left), std::abs(ARotatedBBox.Top - ARotatedBBox.Bottom)};
  NormalizeRect(inner);
  NormalizeRect(outer);
  auto [frame, reference] = RegisteredStream(AManager);
  auto forms = std::make_unique<TPdfDictionary>();
  forms->Add(u"FRM", std::move(reference));
  FAppearanceLayerSet.SaveToPdfStream(*frame, inner, AManager);
  // The turned form lands inside the outer box, which has the turned size.
  const RawByteString w = Int(inner.Right), h = Int(inner.Bottom);
  RawByteString matrix;
  // Each matrix turns the frame about the origin and shifts it back into positive coordinates. At
  // 90 degrees x becomes h - y and y becomes x, so a 200 x 50 frame maps its corner 200 50 to 0
  // 200 and fills a 50 x 200 outer box. Other angles, 0 included, draw the frame unturned.
  switch (ARotate) {
    case 90: matrix = "0 1 -1 0 " + h + " 0 "; break;
    case 180: matrix = "-1 0 0 -1 " + w + " " + h + " "; break;
    case 270: matrix = "0 -1 1 0 0 " + w + " "; break;
    default: break;
  }
  if (matrix.empty()) AppendContent(AStream, "/FRM Do\r\n");
  else AppendContent(AStream, "q\r\n" + matrix + "cm\r\n/FRM Do\r\nQ\r\n");
  DoSaveToPdfStream(AStream, outer, std::move(forms));
  // Kept without ownership, so the caller's stream has to outlive the use of GetAppearanceStream.
  FAppearanceStream = &AStream;
}

}  // namespace vl
