// Annotations and form fields become annotation items with their names, flags, colours, borders,
// outlines and field values.
#include <algorithm>
#include <cmath>

#include "CustomOutputDevice.h"
#include "analysis/Graphic.Page.h"
#include "fonts/Font.System.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.MarkedContent.h"
#include "graphic/Graphic.TextRuns.h"
#include "pdf/colour/PsColorSpace.Device.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/PdfUtils.h"
#include "platform/Vellicor.ExportUtils.h"
#include "render/PS.GraphicState.h"

namespace vl {

namespace {

// A /Parent chain longer than this is taken as broken.
constexpr size_t kAnnotParentDepth = 64;
// Movie and rich-media data beyond this size are not kept.
constexpr int64_t kAnnotMediaLimit = 64 * 1024 * 1024;

// Rounds to the nearest byte: 127.5 becomes 128. The negated test also catches NaN, which fails
// each comparison and so gives 0 instead of reaching the cast, where an out-of-range float would
// be undefined behaviour. At the top end, 255 plus 0.5 still truncates to 255.
uint8_t AnnotClampToByte(float x) {
  if (!(x >= 0)) return 0;
  if (x > 255) return 255;
  return static_cast<uint8_t>(x + 0.5f);
}

// Maps a colour component from 0..1 to 0..255: 0.5 gives 127.5 and is stored as 128. Values
// outside the range end at 0 or 255 through the clamp.
uint8_t AnnotComponent(double v) { return AnnotClampToByte(static_cast<float>(v * 255)); }

// Red sits in the lowest byte and blue in the third, so (255, 128, 0) gives 255 + 128 * 256 =
// 33023. The unsigned factors keep the arithmetic out of signed int.
TColor AnnotRGB(uint8_t r, uint8_t g, uint8_t b) { return r + g * 256u + b * 65536u; }

// Turns a PDF colour array into device colour, choosing the space by its length: one number is
// grey, three are RGB, four are CMYK. Anything else, such as an empty array or an entry that is no
// number, returns the value of NoPostscriptColor. ReadPathAnnotation tests ColorComponents for 0
// to learn whether there is a colour to fill with.
TPostscriptColor AnnotColor(TPdfBaseObject* AObject) {
  TPostscriptColor color = NoPostscriptColor();
  auto* array = ObjectAs<TPdfArray>(AObject ? AObject->GetAsObject() : nullptr, TPdfObjectType::otArray);
  if (!array) return color;
  const int32_t count = array->GetCount();
  if (count != 1 && count != 3 && count != 4) return color;
  // Components are gathered here first and copied into the result after the whole array has been
  // checked, so a bad third entry cannot leave a half-filled colour behind.
  uint8_t values[4] = {};
  for (int32_t i = 0; i < count; ++i) {
    TPdfBaseObject* element = array->GetList(i);
    if (element->GetObjectType() != TPdfObjectType::otNumber) return color;
    values[i] = AnnotComponent(static_cast<TPdfNumber*>(element)->GetAsSingle());
  }
  for (int32_t i = 0; i < count; ++i) color.ColorValues[i] = values[i];
  color.ColorComponents = static_cast<uint8_t>(count);
  if (count == 1) {
    color.ColorSpaceType = TColorSpaceType::csDeviceGray;
    color.RGB = AnnotRGB(values[0], values[0], values[0]);
  } else if (count == 3) {
    color.RGB = AnnotRGB(values[0], values[1], values[2]);
  } else {
    color.ColorSpaceType = TColorSpaceType::csDeviceCmyk;
    // The RGB field is filled for CMYK as well, by converting the four byte-scaled components, so
    // that code reading just RGB has a colour for each accepted array length.
    TPsColorSpaceDevCmyk cmyk;
    TPsColor ps{};
    for (int i = 0; i < 4; ++i) ps.Values[static_cast<size_t>(i)] = values[i];
    color.RGB = cmyk.RenderColor(ps);
  }
  return color;
}

// Bit n of the /F value becomes the enumerator with ordinal n, so the enum's order has to follow
// the bit order. A value of 68 (64 + 4) includes ordinals 6 and 2; bits above the ninth are
// ignored.
TGraphicAnnotationFlags AnnotFlags(int32_t AFlags) {
  TGraphicAnnotationFlags flags;
  for (int bit = 0; bit < 9; ++bit)
    if (AFlags & (1 << bit)) flags.Include(static_cast<TGraphicAnnotationFlag>(bit));
  return flags;
}

// Limits an opacity to 0..1: 1.4 becomes 1, and both a negative number and NaN become 0, NaN
// because it fails the negated comparison.
double AnnotAdjustRange(double AValue) {
  if (AValue > 1) return 1;
  if (!(AValue >= 0)) return 0;
  return AValue;
}

// Quadding values other than 1 and 2, including 0 and invalid ones, fall back to left alignment.
TAlignment AnnotAlignment(int32_t Q) {
  if (Q == 1) return TAlignment::taCenter;
  if (Q == 2) return TAlignment::taRightJustify;
  return TAlignment::taLeftJustify;
}

// The dictionary and its /Parent ancestors, nearest first; a cycle or a too long chain ends it.
std::vector<TPdfDictionary*> AnnotParentChain(TPdfDictionary* ADictionary) {
  std::vector<TPdfDictionary*> chain;
  // The size test bounds the walk, which also keeps the linear search for a repeated dictionary
  // cheap: it compares against 64 entries at most.
  for (TPdfDictionary* d = ADictionary; d && chain.size() < kAnnotParentDepth; d = d->LookupDictionary(u"Parent")) {
    if (std::find(chain.begin(), chain.end(), d) != chain.end()) break;
    chain.push_back(d);
  }
  return chain;
}

// The type may sit on a parent field instead of the widget, hence the inheritable lookup. The
// result also goes into AddAnnotation, and ReadWidget later casts by the item's field type, so a
// new type here needs a matching case there.
TWidgetFieldType AnnotFieldType(TPdfDictionary* ADictionary) {
  if (!ADictionary) return TWidgetFieldType::wftUnknown;
  UnicodeString type;
  if (!ADictionary->LookupNameInheritable(u"FT", u"Parent", type)) return TWidgetFieldType::wftUnknown;
  type = LowerCase(type);
  if (type == u"btn") return TWidgetFieldType::wftButton;
  if (type == u"tx") return TWidgetFieldType::wftText;
  if (type == u"ch") return TWidgetFieldType::wftChoice;
  if (type == u"sig") return TWidgetFieldType::wftSignature;
  if (type == u"3d") return TWidgetFieldType::wft3D;
  return TWidgetFieldType::wftUnknown;
}

// The field value as text; false leaves the field as it was.
bool AnnotValueText(TPdfBaseObject* AValue, UnicodeString& AText) {
  // Indirect objects are resolved before the type is tested. Arrays, dictionaries and other kinds
  // without a text form return false with AText untouched, so a caller can hold an earlier value
  // in it.
  TPdfBaseObject* value = AValue ? AValue->GetAsObject() : nullptr;
  if (!value) return false;
  switch (value->GetObjectType()) {
    case TPdfObjectType::otBoolean:
      // True is written as -1, not 1; code that compares the field text has to expect this form.
      AText = static_cast<TPdfBoolean*>(value)->GetValue() ? u"-1" : u"0";
      return true;
    case TPdfObjectType::otNumber: {
      auto* number = static_cast<TPdfNumber*>(value);
      AText = number->GetIsInteger() ? IntToStr(number->GetAsInteger()) : DoubleToStr(number->GetAsSingle());
      return true;
    }
    case TPdfObjectType::otString:
      AText = static_cast<TPdfString*>(value)->GetTextAsUnicode();
      return true;
    case TPdfObjectType::otName:
      AText = static_cast<TPdfName*>(value)->GetName();
      return true;
    case TPdfObjectType::otStream:
      AText = BytesToWide(static_cast<TPdfStream*>(value)->DecodedStreamAsString());
      return true;
    default:
      return false;
  }
}

// Walks from the widget up to the root of the field tree and gathers what each level contributes.
// FFieldName has to be empty on entry, because names are put in front of what is already there.
void AnnotFieldProperties(TPdfDictionary* AField, TWidgetFieldProperties& AProperties) {
  for (TPdfDictionary* d : AnnotParentChain(AField)) {
    UnicodeString text;
    // The partial name of an ancestor goes before the name built so far: a widget named "city"
    // under a field named "address" yields "address.city". Levels without a name, or with an empty
    // one, are passed over so that no stray dot appears.
    if (d->LookupUnicodeString(u"T", text) && !text.empty())
      AProperties.FFieldName = AProperties.FFieldName.empty() ? text : AProperties.FFieldName + u"." + text;
    if (d->LookupUnicodeString(u"TU", text)) AProperties.FAlternateFieldName = text;
    int32_t q = 0;
    if (d->LookupInteger(u"Q", q)) AProperties.FAlignment = AnnotAlignment(q);
    UnicodeString ownType;
    // A dictionary that itself declares the signature type has no textual value to read;
    // ReadWidget records the object number of its /V instead. The continue skips just this level,
    // and the walk up the parents goes on.
    if (d->LookupName(u"FT", ownType) && LowerCase(ownType) == u"sig") continue;
    AnnotValueText(d->Lookup(u"V"), AProperties.FFieldValue);
    AnnotValueText(d->Lookup(u"DV"), AProperties.FDefaultFieldValue);
  }
}

// Builds "exported=shown" entries from the options of a choice or button field. A plain string
// "Red" stands for both sides and gives "Red=Red"; the pair ["r" "Red"] gives "r=Red". Entries of
// another shape are skipped, so positions in the list can differ from positions in /Opt. Without
// options the list ends up empty.
void AnnotNameValues(TPdfDictionary* AField, std::vector<UnicodeString>& AList) {
  AList.clear();
  TPdfArray* options = nullptr;
  if (!AField->LookupArrayInheritable(u"Opt", u"Parent", options)) return;
  for (int32_t i = 0; i < options->GetCount(); ++i) {
    UnicodeString text;
    if (options->GetStringValue(i, text)) {
      AList.push_back(text + u"=" + text);
      continue;
    }
    TPdfArray* pair = nullptr;
    UnicodeString exported, shown;
    if (options->GetArrayValue(i, pair) && pair->GetCount() == 2 && pair->GetStringValue(0, exported) &&
        pair->GetStringValue(1, shown))
      AList.push_back(exported + u"=" + shown);
  }
}

// Sets the end points alone and leaves LineType at the default of TPdfShape, unlike AnnotBezier,
// which has to set it.
TPdfShape AnnotLine(double x1, double y1, double x2, double y2) {
  TPdfShape shape;
  shape.StartPoint = {x1, y1};
  shape.EndPoint = {x2, y2};
  return shape;
}

TPdfShape AnnotBezier(const TPdfPoint& AStart, const TPdfPoint& c1, const TPdfPoint& c2, const TPdfPoint& AEnd) {
  TPdfShape shape;
  shape.LineType = TPdfLineType::ltBezier;
  shape.StartPoint = AStart;
  shape.StartCtrlPoint = c1;
  shape.EndCtrlPoint = c2;
  shape.EndPoint = AEnd;
  return shape;
}

// Pairs of numbers as a polyline; y is flipped at the page bottom.
void AnnotAppendVertices(TPdfArray* AArray, double ABottom, TPdfShapes& AShapes) {
  if (!AArray || AArray->GetCount() < 2) return;
  // The local starts at 0 so that an entry that is not a number still yields a defined coordinate.
  auto number = [AArray](int32_t i) {
    double v = 0;
    AArray->GetDoubleValue(i, v);
    return v;
  };
  // The first pair is just the starting point. With the bottom at 100, [10 20 30 40 50] starts at
  // (10, 80) and adds one line to (30, 60); the unpaired 50 is dropped by the i + 1 test. A single
  // pair adds no line at all, which leaves the caller's shape list as it was.
  TPdfPoint last{number(0), ABottom - number(1)};
  for (int32_t i = 2; i + 1 < AArray->GetCount(); i += 2) {
    const TPdfPoint next{number(i), ABottom - number(i + 1)};
    AShapes.push_back(AnnotLine(last.X, last.Y, next.X, next.Y));
    last = next;
  }
}

// Draws the ellipse inscribed in the rectangle as four Bezier quarters, running right, top, left,
// bottom and back to the right, each starting where the previous one ended so that the path can be
// closed. The radii shrink by half the border width, which keeps the outer edge of the stroke on
// the rectangle: a 100 wide box with a border of 4 gets a radius of 48.
void AnnotCircle(const TBounds& ARect, double AHalfBorder, TPdfShapes& AShapes) {
  // Equals 4/3 * (sqrt(2) - 1), the usual distance of the control points, as a fraction of the
  // radius, with which a cubic Bezier approximates a quarter circle.
  constexpr double k = 0.5522847498;
  double rx = (ARect.Right - ARect.Left) / 2, ry = (ARect.Bottom - ARect.Top) / 2;
  // The centre is taken from the full half-width and half-height, so it has to be computed before
  // the border is subtracted; afterwards it would shift towards the top left.
  const double cx = ARect.Left + rx, cy = ARect.Top + ry;
  rx -= AHalfBorder;
  ry -= AHalfBorder;
  const TPdfPoint right{cx + rx, cy}, top{cx, cy - ry}, left{cx - rx, cy}, bottom{cx, cy + ry};
  AShapes.push_back(AnnotBezier(right, {cx + rx, cy - k * ry}, {cx + k * rx, cy - ry}, top));
  AShapes.push_back(AnnotBezier(top, {cx - k * rx, cy - ry}, {cx - rx, cy - k * ry}, left));
  AShapes.push_back(AnnotBezier(left, {cx - rx, cy + k * ry}, {cx - k * rx, cy + ry}, bottom));
  AShapes.push_back(AnnotBezier(bottom, {cx + k * rx, cy + ry}, {cx + rx, cy + k * ry}, right));
}

// Accepts exactly one quadrilateral of eight numbers; with another count the points keep their
// earlier values. The coordinates stay as they stand in the file, without the flip at the page
// bottom that AnnotAppendVertices applies.
void AnnotQuadPoints(TPdfDictionary& Obj, TAnnotQuadPoints& APoints) {
  TPdfArray* quad = Obj.LookupArray(u"QuadPoints");
  if (!quad || quad->GetCount() != 8) return;
  for (int32_t i = 0; i < 4; ++i) {
    double x = 0, y = 0;
    quad->GetDoubleValue(2 * i, x);
    quad->GetDoubleValue(2 * i + 1, y);
    APoints[static_cast<size_t>(i)] = {static_cast<float>(x), static_cast<float>(y)};
  }
}

// The decoded data of a stream, unless it is larger than the bound.
bool AnnotMediaData(TPdfStream* AStream, TMemoryStream& AData) {
  if (!AStream) return false;
  const RawByteString data = AStream->DecodedStreamAsString();
  // The limit applies to the decoded size, which is known after decoding. Exactly 64 MiB still
  // passes. The test comes before Clear, so a refused stream leaves AData as it was.
  if (static_cast<int64_t>(data.size()) > kAnnotMediaLimit) return false;
  AData.Clear();
  AData.Write(data.data(), static_cast<int64_t>(data.size()));
  // Writing moves the position to the end; rewinding lets the consumer read from the first byte.
  AData.SetPosition(0);
  return true;
}

// Follows a file specification to its embedded stream through /EF and /F. A missing specification,
// a missing /EF or a missing stream all give null, so callers need a single test.
TPdfStream* AnnotEmbeddedFile(TPdfDictionary* AFileSpec) {
  TPdfDictionary* embedded = AFileSpec ? AFileSpec->LookupDictionary(u"EF") : nullptr;
  TPdfStream* stream = nullptr;
  return embedded && embedded->LookupStream(u"F", stream) ? stream : nullptr;
}

// Compares without regard to case, so "Flash" and "flash" are the same; an empty or unfamiliar
// name gives rmiUnknown.
TRichMediaInstanceType AnnotInstanceType(const UnicodeString& AName) {
  const UnicodeString name = LowerCase(AName);
  if (name == u"3d") return TRichMediaInstanceType::rmi3D;
  if (name == u"flash") return TRichMediaInstanceType::rmiFlash;
  if (name == u"sound") return TRichMediaInstanceType::rmiSound;
  if (name == u"video") return TRichMediaInstanceType::rmiVideo;
  return TRichMediaInstanceType::rmiUnknown;
}

// Appends to the list without clearing it, because AnnotRichMediaContent calls it once per
// configuration to collect them all in one list. An instance without /Params is skipped before
// Add, so no blank item is left behind.
void AnnotRichMediaInstances(TPdfArray* AArray, const UnicodeString& ADefaultSubType, TRichMediaInstances& AList) {
  if (!AArray) return;
  for (int32_t i = 0; i < AArray->GetCount(); ++i) {
    TPdfDictionary* instance = AArray->GetDictionaryValue(i);
    TPdfDictionary* params = instance ? instance->LookupDictionary(u"Params") : nullptr;
    if (!params) continue;
    TRichMediaInstance* item = AList.Add();
    RawByteString vars;
    TPdfStream* stream = nullptr;
    // The variables may be stored as a string or as a stream; the string is tried first and the
    // stream is decoded when there is none.
    if (params->LookupByteString(u"FlashVars", vars))
      item->FParams.FFlashVars = vars;
    else if (params->LookupStream(u"FlashVars", stream))
      item->FParams.FFlashVars = stream->DecodedStreamAsString();
    params->LookupName(u"Binding", item->FParams.FBinding);
    UnicodeString subType;
    // Both spellings of the key are tried on the instance before the configuration's subtype
    // applies. An instance without either key inside a "Flash" configuration therefore becomes
    // rmiFlash.
    if (!params->LookupName(u"Subtype", subType) && !params->LookupName(u"SubType", subType)) subType = ADefaultSubType;
    item->FSubType = AnnotInstanceType(subType);
  }
}

// Overwrites just the settings that the dictionary states. A missing key or an unfamiliar
// condition code leaves the field in AResult at the value it had, so the defaults of
// TRichMediaSettings stay in force.
void AnnotRichMediaSettings(TPdfDictionary* ASettings, TRichMediaSettings& AResult) {
  if (TPdfDictionary* activation = ASettings->LookupDictionary(u"Activation")) {
    UnicodeString condition;
    if (activation->LookupName(u"Condition", condition)) {
      condition = LowerCase(condition);
      if (condition == u"xa") AResult.FActivation.FCondition = TRichMediaCondition::rmcExplicit;
      if (condition == u"po") AResult.FActivation.FCondition = TRichMediaCondition::rmcFocus;
      if (condition == u"pv") AResult.FActivation.FCondition = TRichMediaCondition::rmcVisible;
    }
    if (TPdfDictionary* presentation = activation->LookupDictionary(u"Presentation")) {
      TRichMediaPresentation& p = AResult.FActivation.FPresentation;
      // One variable serves the four lookups, so each assignment has to stay behind its own
      // successful lookup; otherwise an absent key would lose its default.
      bool value = false;
      if (presentation->LookupBoolean(u"Transparent", value)) p.FTransparent = value;
      if (presentation->LookupBoolean(u"NavigationPane", value)) p.FNavigationPane = value;
      if (presentation->LookupBoolean(u"Toolbar", value)) p.FToolbar = value;
      if (presentation->LookupBoolean(u"PassContextClick", value)) p.FPassContextClick = value;
    }
    if (TPdfDictionary* configuration = activation->LookupDictionary(u"Configuration")) {
      UnicodeString subType;
      configuration->LookupName(u"Subtype", subType);
      AnnotRichMediaInstances(configuration->LookupArray(u"Instances"), subType, AResult.FActivation.FInstances);
    }
  }
  if (TPdfDictionary* deactivation = ASettings->LookupDictionary(u"Deactivation")) {
    UnicodeString condition;
    if (deactivation->LookupName(u"Condition", condition)) {
      condition = LowerCase(condition);
      if (condition == u"xd") AResult.FDeactivation = TRichMediaDeactivation::rmdExplicite;
      if (condition == u"pc") AResult.FDeactivation = TRichMediaDeactivation::rmdFocus;
      if (condition == u"pi") AResult.FDeactivation = TRichMediaDeactivation::rmdInvisible;
    }
  }
}

// Instances are collected for every output format, while the asset files, which may be large, are
// decoded just when AWithData is set.
void AnnotRichMediaContent(TPdfDictionary* AContent, TRichMediaContent& AResult, bool AWithData) {
  if (TPdfArray* configurations = AContent->LookupArray(u"Configurations")) {
    for (int32_t i = 0; i < configurations->GetCount(); ++i) {
      TPdfDictionary* configuration = configurations->GetDictionaryValue(i);
      if (!configuration) continue;
      UnicodeString subType;
      configuration->LookupName(u"Subtype", subType);
      AnnotRichMediaInstances(configuration->LookupArray(u"Instances"), subType, AResult.FInstances);
    }
  }
  TPdfDictionary* assets = AContent->LookupDictionary(u"Assets");
  TPdfArray* names = assets ? assets->LookupArray(u"Names") : nullptr;
  if (!names || !AWithData) return;
  // The array alternates names and file specifications: entry 0 is a name, entry 1 its file, entry
  // 2 the next name. The i + 1 test drops a trailing name that has no file.
  for (int32_t i = 0; i + 1 < names->GetCount(); i += 2) {
    UnicodeString name;
    TPdfStream* stream = AnnotEmbeddedFile(names->GetDictionaryValue(i + 1));
    // Both halves of the pair have to be usable before Add, so that the result gets no entry
    // without a name or a stream.
    if (!names->GetStringValue(i, name) || !stream) continue;
    TRichMediaFile* file = AResult.Add();
    file->FName = name;
    // The return value is ignored on purpose of keeping the entry: a file above the size limit
    // stays listed by name, with no data written to its stream.
    AnnotMediaData(stream, file->FDataStream);
  }
}

// Calls a setter just for the keys that are present, so absent ones keep the state they had in
// AData. The three locals are reused from key to key, which is why no setter may run without its
// own successful lookup.
void AnnotPaperMetaData(TPdfDictionary* APmd, TWidgetPaperMetaData& AData) {
  double real = 0;
  int32_t integer = 0;
  UnicodeString text;
  if (APmd->LookupReal(u"Resolution", real)) AData.SetResolution(real);
  if (APmd->LookupUnicodeString(u"Caption", text)) AData.SetCaption(text);
  if (APmd->LookupName(u"Symbology", text)) AData.SetSymbology(text);
  if (APmd->LookupReal(u"Width", real)) AData.SetWidth(real);
  if (APmd->LookupReal(u"Height", real)) AData.SetHeight(real);
  if (APmd->LookupInteger(u"XSymWidth", integer)) AData.SetXSymWidth(integer);
  if (APmd->LookupInteger(u"XSymHeight", integer)) AData.SetXSymHeight(integer);
  if (APmd->LookupInteger(u"ECC", integer)) AData.SetECC(integer);
  if (APmd->LookupInteger(u"nCodeWordRow", integer)) AData.SetnCodeWordRow(integer);
  if (APmd->LookupInteger(u"nCodeWordCol", integer)) AData.SetnCodeWordCol(integer);
}

// Whether the annotation's normal appearance paints with the Multiply blend, as a highlighter's mark does.
bool AppearanceMultiplies(TPdfDictionary& Obj) {
  TPdfDictionary* appearances = Obj.LookupDictionary(u"AP");
  TPdfStream* normal = nullptr;
  // A normal appearance may also be a dictionary of several states, as check boxes have; then the
  // stream lookup fails and the answer is false.
  if (!appearances || !appearances->LookupStream(u"N", normal) || !normal->GetDictionary()) return false;
  TPdfDictionary* resources = normal->GetDictionary()->LookupDictionary(u"Resources");
  TPdfDictionary* states = resources ? resources->LookupDictionary(u"ExtGState") : nullptr;
  if (!states) return false;
  // Checks the graphics states listed in the appearance's resources without parsing its content
  // stream, so one listed state with Multiply is enough. The lookup by name gives the state as a
  // dictionary, and entries that are none are passed over.
  for (const auto& [name, value] : states->GetDictionary())
    if (TPdfDictionary* state = states->LookupDictionary(name);
        state && TPSGraphicState::ParseBlendMode(state->LookupAndResolve(u"BM")) == TPdfBlendMode::bmMultiply)
      return true;
  return false;
}

// Whether the output format writes movie and rich-media data at all.
bool AnnotFormatKeepsMedia(TPdfOutputFormat AFormat) {
  return AFormat != TPdfOutputFormat::ofTxt && AFormat != TPdfOutputFormat::ofThumb &&
         AFormat != TPdfOutputFormat::ofWin;
}

}  // namespace

// Picks the handler set on this device first, then the document's, then a shared default one, so
// callers get a usable reference even without a document. The default is one static object for all
// devices, so nothing specific to a device should be stored in it.
TPdfActionHandler& TCustomOutputDevice::GetActionHandler() const {
  static TPdfActionHandler none;
  if (FActionHandler) return *FActionHandler;
  TPdfActionHandler* own = FDocument ? FDocument->GetActionHandler() : nullptr;
  return own ? *own : none;
}

// Entry point for one annotation: filters it, adds an item to the page's annotation list and then
// fills the item from the dictionary in two passes. The popup case of ReadKindProperties calls
// back into this method for the parent annotation, so the code here has to stay re-entrant.
void TCustomOutputDevice::DrawAnnotation(TPSGraphicState& AGraphicState, TPdfAnnotationType AnnotType,
                                         const TBounds& ADestRect, TPdfDictionary* Obj) {
  if (!FFillObjectLists) return;
  // Except for PDF output, annotations lying wholly outside the page's clip rectangle are dropped.
  // The comparisons are strict, so one that merely touches the edge stays: with a clip ending at
  // 600, a left edge of 600 is kept and 601 is not.
  if (FPage->GetOutputFormat() != TPdfOutputFormat::ofPdf) {
    const TPdfRect& clip = FPage->GetPageClipRect();
    if (ADestRect.Left > clip.Right || ADestRect.Right < clip.Left || ADestRect.Top > clip.Bottom ||
        ADestRect.Bottom < clip.Top)
      return;
  }
  // The two enums are converted by ordinal, so they must list the kinds in the same order up to
  // gatRedact. Kinds beyond that become gatUnknown, for which ReadKindProperties reads nothing
  // further.
  const auto ordinal = static_cast<uint8_t>(AnnotType);
  const auto kind = ordinal <= static_cast<uint8_t>(TGraphicAnnotationType::gatRedact)
                        ? static_cast<TGraphicAnnotationType>(ordinal)
                        : TGraphicAnnotationType::gatUnknown;
  TGraphicAnnotationList& list = *FPage->GetGraphicObjects()->FAnnotationList;
  TCustomGraphicAnnotation* item =
      list.AddAnnotation(kind, AnnotFieldType(Obj), ADestRect, GetZOrder(), GetMarkedContent(), FCurrGroupRegion);
  // Without a dictionary the item stays in the list with what AddAnnotation was given: its kind,
  // rectangle, order and marked content.
  if (!item || !Obj) return;
  // The common properties have to come first, because the second pass builds on them: links test
  // the action, free text uses the contents, and paths take their colour, border and opacity from
  // the item.
  ReadAnnotationProperties(*item, *Obj);
  ReadKindProperties(*item, AnnotType, ADestRect, *Obj, AGraphicState);
}

// Reads what the annotation kinds share, then the extra fields of markup annotations. Most values
// are written just when their key is usable, so the defaults of the item's class survive
// otherwise.
void TCustomOutputDevice::ReadAnnotationProperties(TCustomGraphicAnnotation& AItem, TPdfDictionary& Obj) {
  AItem.FObjectID = Obj.GetObjectID();
  if (FDocument) AItem.FResourceID = FDocument->GetPdfResourceManager()->AddAnnotationResource(&Obj);
  // The item is already in the list at this point, so the count includes it and the generated
  // names start at 1: the third annotation without a name of its own becomes "Annot3".
  if (!Obj.LookupUnicodeString(u"NM", AItem.FName))
    AItem.FName = u"Annot" + IntToStr(FPage->GetGraphicObjects()->FAnnotationList->GetCount());
  Obj.LookupUnicodeString(u"Contents", AItem.FContents);
  Obj.LookupName(u"AS", AItem.FAppearanceState);
  // A highlight counts as multiplying without a look at its appearance; for the other kinds the
  // resources of the appearance decide.
  AItem.FMultiplies = AItem.FAnnotationType == TGraphicAnnotationType::gatHighlight || AppearanceMultiplies(Obj);
  UnicodeString text;
  if (Obj.LookupString(u"M", text)) AItem.FModificationDate = PdfStringToDateUTC(text);
  int32_t flags = 0;
  if (Obj.LookupInteger(u"F", flags)) AItem.FFlags = AnnotFlags(flags);
  // The action is replaced just when parsing yields one. A link whose /A cannot be parsed
  // therefore still has no action and can get one from its /Dest later.
  if (TPdfBaseObject* action = Obj.Lookup(u"A"))
    if (auto parsed = GetActionHandler().ParseActionObject(action)) AItem.FAction = std::move(parsed);
  // The third number of /Border is the line width: [0 0 2] gives 2. Shorter arrays are ignored.
  // /BS is read further down and takes precedence: with a /W of 3 the width ends as 3, while a /BS
  // without /W keeps the 2.
  TPdfArray* border = Obj.LookupArray(u"Border");
  if (border && border->GetCount() >= 3) {
    double width = 0;
    border->GetDoubleValue(2, width);
    AItem.FBorderStyle.Enabled = true;
    AItem.FBorderStyle.BorderWidth = static_cast<float>(width);
  }
  // Tests for the key, not for a valid colour: a /C that is present but empty replaces the default
  // with the "no colour" value, whereas a missing /C keeps the default.
  if (Obj.Lookup(u"C")) AItem.FColor = AnnotColor(Obj.Lookup(u"C"));
  if (TPdfDictionary* bs = Obj.LookupDictionary(u"BS")) {
    TAnnotationBorderStyle& style = AItem.FBorderStyle;
    style.Enabled = true;
    double width = 0;
    if (bs->LookupReal(u"W", width)) style.BorderWidth = static_cast<float>(width);
    UnicodeString s;
    if (bs->LookupName(u"S", s)) {
      // A solid or unfamiliar style matches none of these and leaves BorderType unchanged.
      if (s == u"D") style.BorderType = TGraphicAnnotationBorderType::gabDashed;
      if (s == u"B") style.BorderType = TGraphicAnnotationBorderType::gabBeveled;
      if (s == u"I") style.BorderType = TGraphicAnnotationBorderType::gabInset;
      if (s == u"U") style.BorderType = TGraphicAnnotationBorderType::gabUnderline;
    }
    // Cleared even when /D is missing, so a /BS without a dash array ends with an empty pattern
    // instead of an inherited one.
    style.Dash.Pattern.clear();
    if (TPdfArray* dash = bs->LookupArray(u"D"))
      for (int32_t i = 0; i < dash->GetCount(); ++i) {
        double v = 0;
        if (dash->GetDoubleValue(i, v)) style.Dash.Pattern.push_back(static_cast<float>(v));
      }
  }
  // Guards the cast below: just the markup kinds derive from TCustomMarkupAnnotation, and the
  // fields after this line exist on that class.
  if (!IsMarkupAnnotation(AItem.FAnnotationType)) return;
  auto& markup = static_cast<TCustomMarkupAnnotation&>(AItem);
  if (Obj.LookupString(u"CreationDate", text)) markup.FCreationDate = PdfStringToDateUTC(text);
  Obj.LookupUnicodeString(u"T", markup.FTitle);
  double opacity = 0;
  if (Obj.LookupReal(u"CA", opacity)) markup.FOpacity = AnnotAdjustRange(opacity);
  Obj.LookupUnicodeString(u"RC", markup.FRichText);
  Obj.LookupUnicodeString(u"Subj", markup.FSubject);
  // A popup entry that points back at the annotation itself is ignored, so an item does not name
  // itself as its popup.
  if (TPdfDictionary* popup = Obj.LookupDictionary(u"Popup"))
    if (popup->GetObjectID() != AItem.FObjectID) markup.FPopupObjectID = popup->GetObjectID();
}

// Chooses the reader by the item's kind and casts the item to the class for that kind without a
// runtime check. This relies on AddAnnotation having created the class that belongs to the kind,
// so a new kind needs both sides changed together.
void TCustomOutputDevice::ReadKindProperties(TCustomGraphicAnnotation& AItem, TPdfAnnotationType AnnotType,
                                             const TBounds& ADestRect, TPdfDictionary& Obj,
                                             TPSGraphicState& AGraphicState) {
  UnicodeString name;
  switch (AItem.FAnnotationType) {
    case TGraphicAnnotationType::gatTextComment: {
      auto& note = static_cast<TTextCommentAnnotation&>(AItem);
      Obj.LookupBoolean(u"Open", note.FOpen);
      if (Obj.LookupName(u"Name", name)) note.FName = note.FIconName = name;
      Obj.LookupString(u"State", note.FState);
      Obj.LookupString(u"StateModel", note.FStateModel);
      break;
    }
    case TGraphicAnnotationType::gatLink: {
      auto& link = static_cast<TLinkAnnotation&>(AItem);
      // The destination object is created even when there is no /Dest, so users of the link need
      // no null test; a PageNo of -1 marks it as unset.
      link.FDestination = std::make_unique<TPdfDestination>();
      if (TPdfBaseObject* dest = Obj.Lookup(u"Dest")) GetActionHandler().ParseDestination(*link.FDestination, dest);
      // An explicit /A wins. Just a link without one gets its destination turned into a go-to
      // action, so later code can follow the action alone. The action takes its own copy of the
      // destination through Assign.
      if (!link.FAction && link.FDestination->PageNo != -1) {
        auto go = std::make_unique<TPdfGotoAction>();
        go->FDestination.Assign(*link.FDestination);
        link.FAction = std::move(go);
      }
      if (Obj.LookupName(u"H", name)) link.FHighlightMode = StrToHighlightMode(name);
      break;
    }
    case TGraphicAnnotationType::gatFreeText: {
      auto& free = static_cast<TFreeTextAnnotation&>(AItem);
      const TPdfRect r = free.GetDimRect();
      RawByteString da;
      // The default appearance has to be filled before SetFreeTextAnnotProperties, which receives
      // its font name and size. The rectangle is passed as position plus width and height: edges
      // 10 and 110 give a left of 10 and a width of 100.
      if (Obj.LookupByteString(u"DA", da)) AssignDefaultAppeareance(FDocument, da, &Obj, free.FDefaultAppearance);
      free.FText->SetFreeTextAnnotProperties(free.FContents, free.FDefaultAppearance.Fontname,
                                             free.FDefaultAppearance.FontSize,
                                             TBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
      int32_t q = 0;
      if (Obj.LookupInteger(u"Q", q)) free.FAlignment = AnnotAlignment(q);
      break;
    }
    case TGraphicAnnotationType::gatLine:
    case TGraphicAnnotationType::gatSquare:
    case TGraphicAnnotationType::gatCircle:
    case TGraphicAnnotationType::gatPolyLine:
    case TGraphicAnnotationType::gatPolygon:
    case TGraphicAnnotationType::gatInk:
      ReadPathAnnotation(AItem, AnnotType, ADestRect, Obj);
      break;
    case TGraphicAnnotationType::gatHighlight:
    case TGraphicAnnotationType::gatUnderline:
    case TGraphicAnnotationType::gatSquiggly:
    case TGraphicAnnotationType::gatStrikeOut:
      // The four text markup kinds differ in type alone here; all of them just need the marked
      // quadrilateral.
      AnnotQuadPoints(Obj, static_cast<TCustomTextMarkupAnnotation&>(AItem).QuadPoints);
      break;
    case TGraphicAnnotationType::gatStamp:
      if (Obj.LookupName(u"Name", name)) static_cast<TRubberStampAnnotation&>(AItem).SetName(name);
      break;
    case TGraphicAnnotationType::gatCaret:
      Obj.LookupName(u"Sy", static_cast<TCaretAnnotation&>(AItem).SymbolName);
      break;
    case TGraphicAnnotationType::gatPopup: {
      auto& popup = static_cast<TPopupAnnotation&>(AItem);
      Obj.LookupBoolean(u"Open", popup.FOpen);
      TPdfDictionary* parent = Obj.LookupDictionary(u"Parent");
      if (!parent) break;
      popup.FParentObjectID = parent->GetObjectID();
      // FPopupChain holds the popups whose parents are being processed. If A names B as parent and
      // B names A, then A is on the chain when B is read, and the recursion stops there. The
      // length test ends long chains without a cycle at 64.
      if (std::find(FPopupChain.begin(), FPopupChain.end(), parent) != FPopupChain.end() ||
          FPopupChain.size() >= kAnnotParentDepth)
        break;
      FPopupChain.push_back(&Obj);
      try {
        // The parent is added as a popup item of its own at this popup's rectangle. Obj is pushed
        // before the call, so the nested call can recognise it.
        DrawAnnotation(AGraphicState, TPdfAnnotationType::atPopup, ADestRect, parent);
      } catch (...) {
        // An exception skips the pop_back of every level it passes through. Emptying the chain
        // here lets the next annotation start clean if a caller catches the error and goes on.
        FPopupChain.clear();
        throw;
      }
      FPopupChain.pop_back();
      break;
    }
    case TGraphicAnnotationType::gatFileAttachment: {
      auto& file = static_cast<TFileAttachmentAnnotation&>(AItem);
      Obj.LookupName(u"Name", file.FIconName);
      // Just the object number of the file specification is kept, not the file's data.
      if (TPdfDictionary* fs = Obj.LookupDictionary(u"FS")) file.FFileObjectID = fs->GetObjectID();
      break;
    }
    case TGraphicAnnotationType::gatSoundAnnot: {
      auto& sound = static_cast<TSoundAnnotation&>(AItem);
      TPdfStream* stream = nullptr;
      if (Obj.LookupStream(u"Sound", stream)) sound.FSoundID = stream->GetObjectID();
      Obj.LookupName(u"Name", sound.FIconName);
      sound.FSoundAction = std::make_unique<TPdfSoundAction>();
      // The sound is parsed from the annotation's own dictionary, which carries the /Sound entry,
      // and not from an /A action.
      GetActionHandler().ParseSoundAction(*sound.FSoundAction, &Obj);
      break;
    }
    case TGraphicAnnotationType::gatWidget:
      ReadWidget(static_cast<TCustomWidgetAnnotation&>(AItem), Obj);
      break;
    case TGraphicAnnotationType::gatScreen:
      Obj.LookupUnicodeString(u"T", static_cast<TScreenAnnotation&>(AItem).FTitle);
      break;
    case TGraphicAnnotationType::gatMovieAnnot:
    case TGraphicAnnotationType::gatRichMedia:
      ReadMedia(AItem, Obj);
      break;
    case TGraphicAnnotationType::gatRedact: {
      auto& redact = static_cast<TRedactAnnotation&>(AItem);
      AnnotQuadPoints(Obj, redact.QuadPoints);
      TPdfArray* ic = Obj.LookupArray(u"IC");
      // Just a three-number RGB colour is taken; with another count InteriorColor keeps its
      // default. [1 0 0] gives 255, pure red.
      if (ic && ic->GetCount() == 3) {
        double c[3] = {};
        for (int32_t i = 0; i < 3; ++i) ic->GetDoubleValue(i, c[i]);
        redact.InteriorColor = AnnotRGB(AnnotComponent(c[0]), AnnotComponent(c[1]), AnnotComponent(c[2]));
      }
      Obj.LookupUnicodeString(u"OverlayText", redact.OverlayText);
      RawByteString da;
      // The appearance string is kept as text here, whereas free text annotations have theirs
      // parsed into font and size.
      if (Obj.LookupByteString(u"DA", da)) redact.OverlayTextAppearance = BytesToWide(da);
      Obj.LookupBoolean(u"Repeat", redact.RepeatOverlayText);
      int32_t q = 0;
      if (Obj.LookupInteger(u"Q", q)) redact.Alignment = AnnotAlignment(q);
      break;
    }
    default:
      break;
  }
}

// Collects the outline as shapes in page space, then styles and closes the path once for all six
// kinds. Coordinates from the file count upwards and are flipped at the page bottom (with a bottom
// of 800, a y of 700 becomes 100), while ADestRect is used as it is.
void TCustomOutputDevice::ReadPathAnnotation(TCustomGraphicAnnotation& AItem, TPdfAnnotationType AnnotType,
                                             const TBounds& ADestRect, TPdfDictionary& Obj) {
  auto& item = static_cast<TCustomPathAnnotation&>(AItem);
  const double bottom = FPage->GetDimRect().Bottom;
  TPdfShapes shapes;
  switch (item.FAnnotationType) {
    case TGraphicAnnotationType::gatLine: {
      TPdfArray* l = Obj.LookupArray(u"L");
      if (!l || l->GetCount() != 4) break;
      double v[4] = {};
      for (int32_t i = 0; i < 4; ++i) l->GetDoubleValue(i, v[i]);
      shapes.push_back(AnnotLine(v[0], bottom - v[1], v[2], bottom - v[3]));
      TPdfArray* ends = Obj.LookupArray(u"LE");
      UnicodeString start, end;
      // Both line endings have to be readable names before either is set, so a malformed pair
      // leaves both at their defaults.
      if (ends && ends->GetCount() == 2 && ends->GetNameValue(0, start) && ends->GetNameValue(1, end)) {
        auto& line = static_cast<TLineAnnotation&>(item);
        line.FArrowStart = StrToLineEndStyle(start);
        line.FArrowEnd = StrToLineEndStyle(end);
      }
      break;
    }
    case TGraphicAnnotationType::gatSquare:
      // Three sides are enough; CloseFigure below adds the fourth, from the lower left corner back
      // to the start.
      shapes.push_back(AnnotLine(ADestRect.Left, ADestRect.Top, ADestRect.Right, ADestRect.Top));
      shapes.push_back(AnnotLine(ADestRect.Right, ADestRect.Top, ADestRect.Right, ADestRect.Bottom));
      shapes.push_back(AnnotLine(ADestRect.Right, ADestRect.Bottom, ADestRect.Left, ADestRect.Bottom));
      break;
    case TGraphicAnnotationType::gatCircle:
      AnnotCircle(ADestRect, item.FBorderStyle.BorderWidth / 2.0, shapes);
      break;
    case TGraphicAnnotationType::gatPolyLine:
    case TGraphicAnnotationType::gatPolygon:
      AnnotAppendVertices(Obj.LookupArray(u"Vertices"), bottom, shapes);
      break;
    case TGraphicAnnotationType::gatInk: {
      TPdfArray* ink = Obj.LookupArray(u"InkList");
      if (!ink) return;
      for (int32_t i = 0; i < ink->GetCount(); ++i) {
        TPdfArray* stroke = nullptr;
        // Each stroke begins at its own first point, so the strokes share one path without a line
        // being added between them.
        if (ink->GetArrayValue(i, stroke)) AnnotAppendVertices(stroke, bottom, shapes);
      }
      break;
    }
    default:
      break;
  }
  // Without shapes the path stays untouched, so missing or malformed geometry leaves the item with
  // its common properties alone.
  if (shapes.empty()) return;
  item.FPath->UpdateShapes(shapes, false);
  item.FPath->FOutline.Color = item.FColor;
  item.FPath->FOutline.LineWidth = item.FBorderStyle.BorderWidth;
  item.FPath->FOutline.SetDash(item.FBorderStyle.Dash);
  // Polylines, lines and ink stay open. Besides CloseFigure, this decides whether an interior
  // colour is painted.
  const bool closed = AnnotType == TPdfAnnotationType::atSquare || AnnotType == TPdfAnnotationType::atCircle ||
                      AnnotType == TPdfAnnotationType::atPolygon;
  if (closed) item.FPath->CloseFigure();
  if (Obj.Lookup(u"IC")) {
    // The colour is recorded for open kinds too, but it changes the path to fill and stroke just
    // for a closed one with a valid colour.
    item.FInteriorColor = AnnotColor(Obj.Lookup(u"IC"));
    // A closed shape shows its interior colour, as viewers fill it, at the annotation's opacity.
    if (closed && item.FInteriorColor.ColorComponents != 0) {
      item.FPath->FPathType = TPathType::ptFillStroke;
      item.FPath->FFill.FColor = item.FInteriorColor;
      item.FPath->FFill.FOpacity = item.FOpacity;
    }
  }
}

// Reads the field behind a widget in stages: default appearance, barcode data, properties common
// to all fields, the /MK captions and colours, and last what the field type adds.
void TCustomOutputDevice::ReadWidget(TCustomWidgetAnnotation& AItem, TPdfDictionary& Obj) {
  RawByteString da;
  if (Obj.LookupByteStringInheritable(u"DA", u"Parent", da)) {
    AssignDefaultAppeareance(FDocument, da, &Obj, AItem.FDefaultAppearance);
    // A second parse yields the font's resource name, which the form handler maps to a font name,
    // with Arial as the fallback. The result is used just if the system knows that font; otherwise
    // the name set by AssignDefaultAppeareance stays.
    TDA_Params params;
    ParseDefaultAppeareance(FDocument, da, params);
    if (params.HasFont) {
      UnicodeString font = FDocument ? FDocument->GetFormHandler()->GetFontnameFromResourceName(params.FontPsName)
                                     : UnicodeString();
      if (font.empty()) font = u"Arial";
      if (GetSystemFonts().GetFontType(font) != TSystemFontType::sftUnknown) AItem.FDefaultAppearance.Fontname = font;
    }
  }
  if (TPdfDictionary* pmd = Obj.LookupDictionary(u"PMD")) {
    AItem.FPaperMetaData = std::make_unique<TWidgetPaperMetaData>();
    AnnotPaperMetaData(pmd, *AItem.FPaperMetaData);
  }
  TWidgetFieldProperties& properties = AItem.FFieldProperties;
  properties.FFieldType = AItem.FWidgetFieldType;
  const int32_t flags = GetFieldFlags(&Obj);
  properties.FFieldFlags = {};
  // The three lowest flag bits map to the enumerators with ordinals 0 to 2; the higher bits depend
  // on the field type and are decoded in the switch below.
  for (int bit = 0; bit < 3; ++bit)
    if (flags & (1 << bit)) properties.FFieldFlags.Include(static_cast<TWidgetFieldFlag>(bit));
  // AnnotFieldProperties puts parent names in front of the existing text, so a leftover name would
  // end up as a suffix of the new one.
  properties.FFieldName.clear();
  properties.FFieldValue.clear();
  AnnotFieldProperties(&Obj, properties);
  // Has to follow AnnotFieldProperties, because a caption found here replaces the field value
  // gathered there.
  TPdfDictionary* mk = Obj.LookupDictionary(u"MK");
  if (mk) {
    // A lookup clears its result, so an MK without CA must not read into the value.
    if (UnicodeString caption; mk->LookupUnicodeString(u"CA", caption)) properties.FFieldValue = caption;
    TPdfArray* colour = mk->LookupArray(u"BG");
    // An empty array means no colour is stated, so the property keeps its default instead of
    // receiving the "no colour" value.
    if (colour && colour->GetCount() > 0) properties.FBackgroundColor = AnnotColor(colour);
    colour = mk->LookupArray(u"BC");
    if (colour && colour->GetCount() > 0) properties.FBorderColor = AnnotColor(colour);
    mk->LookupInteger(u"R", properties.FRotation);
  }
  switch (AItem.FWidgetFieldType) {
    case TWidgetFieldType::wftButton: {
      auto& button = static_cast<TButtonFieldAnnotation&>(AItem);
      // The radio bit is tested first, so a field with both bits set counts as a radio button; a
      // button with neither bit is a check box.
      if (flags & 32768)
        button.FButtonType = TButtonFieldType::bftRadioButton;
      else if (flags & 65536)
        button.FButtonType = TButtonFieldType::bftPushButton;
      else
        button.FButtonType = TButtonFieldType::bftCheckbox;
      AnnotNameValues(&Obj, button.FNamesValues);
      if (mk) {
        mk->LookupUnicodeString(u"CA", button.FNormalCaption);
        mk->LookupUnicodeString(u"RC", button.FRolloverCaption);
        mk->LookupUnicodeString(u"DC", button.FDownCaption);
      }
      break;
    }
    case TWidgetFieldType::wftText: {
      auto& text = static_cast<TTextFieldAnnotation&>(AItem);
      text.FTextFieldTypes = {};
      // The bits are independent and may combine: 8392704 is 8388608 + 4096 and gives a multiline
      // field that does not scroll. Flags not listed here are ignored.
      const std::pair<int32_t, TTextFieldType> kinds[] = {{4096, TTextFieldType::tftMultiline},
                                                          {8192, TTextFieldType::tftPassword},
                                                          {1048576, TTextFieldType::tftFileSelect},
                                                          {8388608, TTextFieldType::tftDoNotScroll},
                                                          {33554432, TTextFieldType::tftRichText}};
      for (const auto& [bit, kind] : kinds)
        if (flags & bit) text.FTextFieldTypes.Include(kind);
      Obj.LookupInteger(u"MaxLen", text.FMaxLen);
      break;
    }
    case TWidgetFieldType::wftChoice: {
      auto& choice = static_cast<TChoiceFieldAnnotation&>(AItem);
      choice.FChoiceFieldTypes = {};
      // Combining works as for text fields: 393216 is 131072 + 262144, a combo box with an
      // editable text. Without the combo bit the set lacks cftCombo, which leaves a list box.
      const std::pair<int32_t, TChoiceFieldType> kinds[] = {{131072, TChoiceFieldType::cftCombo},
                                                            {262144, TChoiceFieldType::cftEdit},
                                                            {524288, TChoiceFieldType::cftSort},
                                                            {2097152, TChoiceFieldType::cftMultiselect}};
      for (const auto& [bit, kind] : kinds)
        if (flags & bit) choice.FChoiceFieldTypes.Include(kind);
      AnnotNameValues(&Obj, choice.FNamesValues);
      break;
    }
    case TWidgetFieldType::wftSignature:
      // The unresolved reference is asked for, because the object number is what gets stored; a
      // signature value written directly into the field leaves the id unset.
      if (TPdfReference* value = Obj.LookupReference(u"V"))
        static_cast<TSignatureFieldAnnotation&>(AItem).FSignatureObjectId = value->GetObjectID();
      break;
    default:
      break;
  }
}

// Handles both media kinds; ReadKindProperties sends no others here, which is what makes the cast
// to TMovieAnnotation after the rich media branch valid. Formats that write no media still get the
// settings, names and sizes, just without the data.
void TCustomOutputDevice::ReadMedia(TCustomGraphicAnnotation& AItem, TPdfDictionary& Obj) {
  const bool withData = AnnotFormatKeepsMedia(FPage->GetOutputFormat());
  if (AItem.FAnnotationType == TGraphicAnnotationType::gatRichMedia) {
    auto& media = static_cast<TRichMediaAnnotation&>(AItem);
    if (TPdfDictionary* settings = Obj.LookupDictionary(u"RichMediaSettings"))
      AnnotRichMediaSettings(settings, media.FRichMediaSettings);
    if (TPdfDictionary* content = Obj.LookupDictionary(u"RichMediaContent"))
      AnnotRichMediaContent(content, media.FRichMediaContent, withData);
    return;
  }
  auto& movie = static_cast<TMovieAnnotation&>(AItem);
  TPdfDictionary* description = Obj.LookupDictionary(u"Movie");
  if (!description) return;
  TPdfArray* aspect = description->LookupArray(u"Aspect");
  if (aspect && aspect->GetCount() == 2) {
    aspect->GetIntValue(0, movie.FMovieWidth);
    aspect->GetIntValue(1, movie.FMovieHeight);
  }
  description->LookupInteger(u"Rotation", movie.FRotation);
  TPdfDictionary* file = description->LookupDictionary(u"F");
  if (!file) return;
  // The Unicode file name is preferred, and /F is read just when /UF is missing.
  if (!file->LookupUnicodeString(u"UF", movie.FMediaClipName)) file->LookupString(u"F", movie.FMediaClipName);
  TPdfStream* stream = AnnotEmbeddedFile(file);
  if (!stream || !withData) return;
  auto data = std::make_unique<TMemoryStream>();
  // The stream is handed over just when it was filled, so a movie above the size limit keeps its
  // clip name but gets no data stream.
  if (AnnotMediaData(stream, *data)) movie.FDataStream = std::move(data);
}

// Gives an annotation an action made from a string and drops the one it had. A string that names a
// known action becomes a named action; any other text is stored unchanged as a URI. Senders that
// are not annotation items are ignored, as the checked cast then gives null.
void TCustomOutputDevice::CreateLinkAnnotationAction(TObject* Sender, const UnicodeString& AActionString) {
  auto* item = dynamic_cast<TCustomGraphicAnnotation*>(Sender);
  if (!item) return;
  if (const TPdfNamedActionType named = StrToNamedActionType(AActionString); named != TPdfNamedActionType::naUnknown) {
    auto action = std::make_unique<TPdfNamedAction>();
    action->SetNamedActionType(named);
    item->FAction = std::move(action);
  } else {
    auto action = std::make_unique<TPdfURIAction>();
    action->FURI = AActionString;
    item->FAction = std::move(action);
  }
}

}  // namespace vl
