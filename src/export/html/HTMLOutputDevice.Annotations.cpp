// The annotations and form fields of an HTML page: appearance images with rollover and pressed
// states, positioned free text, input and select elements, and object elements for media.
#include <cmath>
#include <filesystem>

#include "HTMLOutputDevice.h"
#include "HTMLTextUtils.h"
#include "analysis/Graphic.Page.h"
#include "export/pipeline/PageImageSource.h"
#include "graphic/Graphic.Annotation.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/interactive/PDF.Actions.h"
#include "platform/KV_Classes.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// The Flash plug-in's download location; the page names no server of its own.
constexpr char kFlashCodebase[] = "";

// Both tables are indexed by AKind: 0 normal, 1 rollover, 2 pressed. SaveAnnotationAppearance also
// casts the same number to TPdfAppearanceState, so the order of all three has to agree.
const char16_t* const kAppearanceKeys[] = {u"N", u"R", u"D"};
const char* const kAppearancePatterns[] = {"_Annot_%d.%s", "_Annot_%dR.%s", "_Annot_%dD.%s"};

// Whole pixels for the style sheet. In the default rounding mode halves go to the even neighbour:
// 2.5 gives "2" and 3.5 gives "4".
std::string Int(double AValue) { return std::to_string(static_cast<int64_t>(std::nearbyint(AValue))); }

// 'Images/name' for a script attribute, apostrophes doubled.
std::string Quoted(const UnicodeString& AName) {
  std::string text = "'Images/";
  for (char c : StringToUTF8(AName)) text += c == '\'' ? std::string("''") : std::string(1, c);
  return text + "'";
}

struct TAnnotBox {
  std::string T, L, W, H, Z;
};

}  // namespace

// Null without a document, without its resource manager, or when the lookup finds nothing, so
// callers have to test the result.
TPdfDictionary* THTMLOutputDevice::AnnotationDictionary(TCustomGraphicAnnotation& AAnnotation) const {
  TPdfResourceManager* resources = FDocument ? FDocument->GetPdfResourceManager() : nullptr;
  return resources ? resources->GetPdfAnnotationDictionaryByID(AAnnotation.FResourceID) : nullptr;
}

// Tells only that the annotation's "AP" dictionary has an entry for this state, not that the entry
// can be drawn. A missing dictionary or an "AP" of another kind counts as no appearance. AKind
// must be 0 to 2, as it indexes the key table unchecked.
bool THTMLOutputDevice::HasAnnotationDefaultAppearance(TCustomGraphicAnnotation& AAnnotation, int32_t AKind) const {
  TPdfDictionary* dictionary = AnnotationDictionary(AAnnotation);
  auto* appearances = dictionary ? dynamic_cast<TPdfDictionary*>(dictionary->Lookup(u"AP")) : nullptr;
  return appearances && appearances->Lookup(kAppearanceKeys[AKind]) != nullptr;
}

// Draws one state of the annotation into a bitmap of its size on the page and saves it as an image
// file. Returns the file's name, or an empty string when there is no picture; callers take the
// empty string as "leave this state out".
UnicodeString THTMLOutputDevice::SaveAnnotationAppearance(TCustomGraphicAnnotation& AAnnotation, int32_t AKind) {
  // A rollover or pressed picture counts only beside a normal one, since the page has to show
  // something before the mouse arrives.
  if (!HasAnnotationDefaultAppearance(AAnnotation, 0) || !HasAnnotationDefaultAppearance(AAnnotation, AKind)) return {};
  TPdfDictionary* dictionary = AnnotationDictionary(AAnnotation);
  TPageImageSource* source = PageImageSource();
  const TPdfRect rect = AAnnotation.GetDimRect();
  // Rounded first, so the limits below test the size the bitmap really gets: 100.4 points at scale
  // 1.5 are 150.6, hence 151 pixels.
  const double width = std::nearbyint((rect.Right - rect.Left) * FScale);
  const double height = std::nearbyint((rect.Bottom - rect.Top) * FScale);
  if (!dictionary || !source) return {};
  // The product is formed in double, where two large sides cannot overflow as they could in 32-bit
  // integers. A size outside the limits is reported and costs only this picture; the export goes
  // on.
  if (width < 1 || height < 1 || width * height > static_cast<double>(kMaxPageBitmapPixels)) {
    if (FProgress) FProgress->RaiseErrorEvent(u"Bild konnte nicht abgespeichert werden.");
    return {};
  }
  TBitmap32 bitmap;
  bitmap.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  // Drawing blends with what the bitmap holds, so it has to start from cleared pixels.
  bitmap.Clear(0);
  bitmap.SetDrawMode(TDrawMode::dmBlend);
  if (!source->RenderAppearance(*FDocument, static_cast<TPdfAppearanceState>(AKind), dictionary, FPage->GetRotation(),
                                {0, 0, static_cast<float>(width), static_cast<float>(height)}, bitmap))
    return {};
  const UnicodeString name = SaveBitmap(bitmap, kAppearancePatterns[AKind], FAnnotCounter);
  // Each saved picture takes a number of its own, and a failed one leaves its number for the next.
  // Starting at 4, the three states of one annotation are named with "_Annot_4", "_Annot_5R" and
  // "_Annot_6D".
  if (!name.empty()) ++FAnnotCounter;
  return name;
}

// Picks the writer for an annotation by its type. Graphics that are no annotations, and
// annotations flagged as not to be seen on screen, add nothing to the page.
void THTMLOutputDevice::DoWriteAnnotation(TCustomGraphic& AAnnotation) {
  auto* annotation = dynamic_cast<TCustomGraphicAnnotation*>(&AAnnotation);
  if (!annotation) return;
  const TGraphicAnnotationFlags& flags = annotation->FFlags;
  if (flags.Contains(TGraphicAnnotationFlag::gafInvisible) || flags.Contains(TGraphicAnnotationFlag::gafHidden) ||
      flags.Contains(TGraphicAnnotationFlag::gafNoView))
    return;
  switch (annotation->FAnnotationType) {
    // Comments and their pop-up windows get no place on the page.
    case TGraphicAnnotationType::gatTextComment:
    case TGraphicAnnotationType::gatPopup: return;
    case TGraphicAnnotationType::gatFreeText:
      // Free text goes out as positioned text of the page instead of a picture, and an annotation
      // without a text object writes nothing.
      if (auto* text = dynamic_cast<TFreeTextAnnotation*>(annotation); text && text->FText) WriteTextFixed(*text->FText);
      return;
    case TGraphicAnnotationType::gatStamp: WriteStamp(*annotation); return;
    // A book plays no media and holds no form; the media files would not be in it.
    case TGraphicAnnotationType::gatMovieAnnot:
      if (!IsEBook()) WriteMovie(*annotation);
      return;
    case TGraphicAnnotationType::gatWidget:
      if (!IsEBook()) WriteFormField(*annotation);
      return;
    case TGraphicAnnotationType::gatScreen:
      if (!IsEBook()) WriteScreen(*annotation);
      return;
    case TGraphicAnnotationType::gatRichMedia:
      if (!IsEBook()) WriteRichMedia(*annotation);
      return;
    // Any other type is shown by its appearance picture, and so leaves no trace when the PDF has
    // none for it.
    default: WriteAppearanceImage(*annotation); return;
  }
}

// The style attribute and the tag are left open, so that a caller can add further properties; each
// caller has to close them with "\">". With top 10, left 20 and scale 1.5 the text ends in
// "top:15px; left:30px".
std::string THTMLOutputDevice::AnnotationDiv(TCustomGraphicAnnotation& AAnnotation, bool AZOrder) const {
  const TPdfRect rect = AAnnotation.GetDimRect();
  std::string div = "<div style=\"position:absolute;top:" + Int(rect.Top * FScale) + "px; left:" + Int(rect.Left * FScale) + "px";
  if (AZOrder) div += "; z-index:" + std::to_string(AAnnotation.GetZOrder());
  return div;
}

// The size comes from the annotation's rectangle, not from the image file, so a picture of other
// dimensions is stretched to fit. AExtra is placed inside the tag and has to bring its own leading
// blank.
std::string THTMLOutputDevice::ImageTag(TCustomGraphicAnnotation& AAnnotation, const UnicodeString& AName,
                                        const std::string& AExtra) const {
  const TPdfRect rect = AAnnotation.GetDimRect();
  const std::string name = Encode(AName);
  // Books use XHTML 1.1, which has no border attribute on images, so there the border is removed
  // by style.
  const std::string border = IsEBook() ? " style=\"border:0\"" : " border=\"0\"";
  return "<img width=\"" + Int((rect.Right - rect.Left) * FScale) + "\" height=\"" + Int((rect.Bottom - rect.Top) * FScale) +
         "\"" + border + " src=\"Images/" + name + "\" alt=\"" + name + "\"" + AExtra + FShortEndTag + ">";
}

void THTMLOutputDevice::WriteStamp(TCustomGraphicAnnotation& AAnnotation) {
  UnicodeString name = SaveAnnotationAppearance(AAnnotation, 0);
  auto* stamp = dynamic_cast<TRubberStampAnnotation*>(&AAnnotation);
  // Without a usable appearance the stamp's own bitmap serves instead. It is saved in its own
  // size, and ImageTag fits it to the rectangle.
  if (name.empty() && stamp && !stamp->FBitmap.Empty()) {
    name = SaveBitmap(stamp->FBitmap, kAppearancePatterns[0], FAnnotCounter);
    ++FAnnotCounter;
  }
  if (name.empty()) return;
  FPageContent += AnnotationDiv(AAnnotation, true) + "\">" + ImageTag(AAnnotation, name, "") + "</div>\r\n";
}

void THTMLOutputDevice::WriteAppearanceImage(TCustomGraphicAnnotation& AAnnotation) {
  // The normal picture has to be saved first: it is what the page shows, and its name is what the
  // mouse handlers go back to. Without it the annotation is not written.
  const UnicodeString normal = SaveAnnotationAppearance(AAnnotation, 0);
  if (normal.empty()) return;
  std::string states;
  const UnicodeString rollover = SaveAnnotationAppearance(AAnnotation, 1);
  if (!rollover.empty())
    states += " onmouseover=\"this.src=" + Quoted(rollover) + "\" onmouseup=\"this.src=" + Quoted(normal) + "\" ";
  const UnicodeString down = SaveAnnotationAppearance(AAnnotation, 2);
  if (!down.empty()) states += " onmousedown=\"this.src=" + Quoted(down) + "\" ";
  // The opaque picture of a highlighter's mark would hide the words below it.
  FPageContent += AnnotationDiv(AAnnotation, true) + (AAnnotation.FMultiplies ? ";mix-blend-mode:multiply" : "") +
                  "\">" + ImageTag(AAnnotation, normal, states) + "</div>\r\n";
}

// The clip is only named here, not written or copied, so the object refers to it by the name the
// PDF gives.
void THTMLOutputDevice::WriteMovie(TCustomGraphicAnnotation& AAnnotation) {
  auto* movie = dynamic_cast<TMovieAnnotation*>(&AAnnotation);
  if (!movie) return;
  const TPdfRect rect = AAnnotation.GetDimRect();
  const std::string clip = Encode(movie->FMediaClipName);
  FPageContent += AnnotationDiv(AAnnotation, false) + "\">\r\n<object data=\"" + clip + "\" width=\"" +
                  Int((rect.Right - rect.Left) * FScale) + "px\" height=\"" + Int((rect.Bottom - rect.Top) * FScale) +
                  "px\">\r\n<param name=\"src\" value=\"" + clip + "\"" + FShortEndTag + ">\r\n" +
                  StringToUTF8(TranslateFormat(u"Ihr Browser kann das Objekt leider nicht anzeigen.", {})) +
                  "\r\n</object></div>";
}

// Looks for the clip in the folder of the PDF and returns its path, or an empty string when no
// regular file is there.
UnicodeString THTMLOutputDevice::ClipBesideDocument(const UnicodeString& AClip) const {
  // Both kinds of slash count as delimiters: "media\\clips/a.mp4" gives "a.mp4". Without a
  // delimiter the search returns npos, and adding 1 wraps to 0, which keeps the whole name.
  const UnicodeString base = AClip.substr(AClip.find_last_of(u"/\\") + 1);
  // These names would lead to a folder instead of a file in it. As only the last component is
  // used, the path built below names an entry directly beside the document.
  if (!FDocument || base.empty() || base == u"." || base == u"..") return {};
  const std::filesystem::path source =
      std::filesystem::path(StringToUTF8(FDocument->GetFileName())).parent_path() / StringToUTF8(base);
  std::error_code error;
  // The overload with an error code does not throw for a file that cannot be examined; that case
  // counts as not found.
  return std::filesystem::is_regular_file(source, error) ? UTF8ToString(source.string()) : UnicodeString();
}

// Writes the clip of a rendition action as an object element. The media data in the PDF comes
// first, then a file beside the document; if neither can be written, the object keeps the clip
// name from the PDF.
void THTMLOutputDevice::WriteScreen(TCustomGraphicAnnotation& AAnnotation) {
  auto* rendition = dynamic_cast<TPdfRenditionAction*>(AAnnotation.FAction.get());
  // A missing action or one of another class ends up as null here, and the annotation is left out.
  if (!rendition) return;
  UnicodeString clip = rendition->FRendition.FMediaClipName;
  if (const TMemoryStream* data = rendition->FRendition.FStream.get()) {
    const UnicodeString written = WriteNamedFile(clip, data->Data());
    // The file may have been written under another name than asked for, so the page has to use the
    // returned one.
    if (!written.empty()) clip = written;
  } else if (const UnicodeString beside = ClipBesideDocument(clip); !beside.empty()) {
    // A clip beside the PDF is copied along; a failing copy leaves the page naming the clip.
    try {
      const UnicodeString written = WriteNamedFile(clip, ReadFileBytes(beside));
      if (!written.empty()) clip = written;
    } catch (const std::exception&) {
    }
  }
  const TPdfRect rect = AAnnotation.GetDimRect();
  const std::string E = FShortEndTag, mime = Encode(rendition->FRendition.FMimeType), name = Encode(clip);
  auto param = [&E](const std::string& AName, const std::string& AValue) {
    return "<param name=\"" + AName + "\" value=\"" + AValue + "\"" + E + ">\r\n";
  };
  FPageContent += AnnotationDiv(AAnnotation, false) + "\">\r\n<object data=\"" + name + "\" type=\"" + mime +
                  "\" width=\"" + Int((rect.Right - rect.Left) * FScale) + "px\" height=\"" +
                  Int((rect.Bottom - rect.Top) * FScale) + "px\">\r\n" + param("movie", name) + param("menu", "true") +
                  param("bgcolor", ColorToHtml(AAnnotation.FColor.RGB)) + param("quality", "high") +
                  param("wmode", "transparent") + param("scale", "exactfit") +
                  StringToUTF8(TranslateFormat(u"Ihr Browser kann das Objekt leider nicht anzeigen.", {})) +
                  " Mime-Type: \"" + mime + "\"\r\n</object></div>";
}

void THTMLOutputDevice::WriteRichMedia(TCustomGraphicAnnotation& AAnnotation) {
  auto* media = dynamic_cast<TRichMediaAnnotation*>(&AAnnotation);
  if (!media) return;
  UnicodeString movie;
  // All embedded files are written, and the last one that succeeds becomes the object's movie. If
  // "a.swf" is written and "b.swf" after it fails, the object still names "a.swf".
  for (int32_t i = 0; i < media->FRichMediaContent.Count(); ++i) {
    const TRichMediaFile* file = media->FRichMediaContent.GetItem(i);
    const UnicodeString written = WriteNamedFile(file->FName, file->FDataStream.Data());
    if (!written.empty()) movie = written;
  }
  std::string flashVars;
  const TRichMediaActivation& activation = media->FRichMediaSettings.FActivation;
  // Here too the last match decides: a later Flash or video instance replaces the variables of an
  // earlier one, and other instance types are passed over.
  for (int32_t i = 0; i < activation.FInstances.Count(); ++i)
    if (const TRichMediaInstance* instance = activation.FInstances.GetItem(i);
        instance->FSubType == TRichMediaInstanceType::rmiFlash || instance->FSubType == TRichMediaInstanceType::rmiVideo)
      flashVars = Encode(UTF8ToString(instance->FParams.FFlashVars));
  // The sizes below get one pixel more before rounding: a width of 100.4 becomes Int(101.4), that
  // is 101.
  const TPdfRect rect = AAnnotation.GetDimRect();
  const std::string E = FShortEndTag, name = Encode(movie);
  auto param = [&E](const std::string& AName, const std::string& AValue) {
    return "<param name=\"" + AName + "\" value=\"" + AValue + "\"" + E + ">\r\n";
  };
  FPageContent += AnnotationDiv(AAnnotation, false) + ";overflow: hidden\">\r\n<object data=\"" + name +
                  "\" type=\"application/x-shockwave-flash\" width=\"" + Int((rect.Right - rect.Left) * FScale + 1) +
                  "\" height=\"" + Int((rect.Bottom - rect.Top) * FScale + 1) + "\"\r\ncodebase=\"" + kFlashCodebase +
                  "#version=6,0,40,0\">\r\n" + param("flashvars", flashVars) +
                  param("menu", activation.FPresentation.FToolbar ? "true" : "false") +
                  param("bgcolor", ColorToHtml(AAnnotation.FColor.RGB)) + param("quality", "high") +
                  param("scale", "exactfit") +
                  param("wmode", activation.FPresentation.FTransparent ? "transparent" : "opaque") + param("movie", name) +
                  param("allowScriptAccess", "sameDomain") +
                  StringToUTF8(TranslateFormat(u"Ihr Browser kann das Objekt leider nicht anzeigen.", {})) +
                  "\r\n</object></div>";
}

// Returns the beginning of an image input, still open and ending in a blank, for WriteFormField to
// complete with the common attributes. An empty string means that the field has no normal picture
// and needs an ordinary input instead.
std::string THTMLOutputDevice::ImageInput(TCustomGraphicAnnotation& AAnnotation) {
  const UnicodeString normal = SaveAnnotationAppearance(AAnnotation, 0);
  if (normal.empty()) return {};
  std::string input = "<input type=\"image\" src=\"Images/" + Encode(normal) + "\" ";
  const UnicodeString rollover = SaveAnnotationAppearance(AAnnotation, 1);
  // Leaving the field or releasing the button brings back the normal picture, so the handlers need
  // both names.
  if (!rollover.empty())
    input += "onmouseover=\"this.src=" + Quoted(rollover) + "\" onmouseup=\"this.src=" + Quoted(normal) +
             "\" onmouseout=\"this.src=" + Quoted(normal) + "\" ";
  const UnicodeString down = SaveAnnotationAppearance(AAnnotation, 2);
  if (!down.empty()) input += "onmousedown=\"this.src=" + Quoted(down) + "\" ";
  return input;
}

// Writes a widget as an input or select element laid over the page. The font class, position and
// size are worked out once for all kinds; the field type then chooses the element. A type other
// than button, text or choice writes nothing.
void THTMLOutputDevice::WriteFormField(TCustomGraphicAnnotation& AAnnotation) {
  auto* field = dynamic_cast<TCustomWidgetAnnotation*>(&AAnnotation);
  if (!field) return;
  const TWidgetFieldProperties& properties = field->FFieldProperties;
  const TPdfRect rect = AAnnotation.GetDimRect();
  const UnicodeString& font = field->FDefaultAppearance.Fontname;
  // GetFont adds the class to the page's font list when it is missing, so a font used by a form
  // field alone still gets its rule. The size is scaled and rounded like the page: 10 points at 96
  // dpi are 13.33, hence 13.
  const int32_t fontClass =
      FStyles.FFonts
          .GetFont(font, font, 0, static_cast<float>(std::nearbyint(field->FDefaultAppearance.FontSize * FScale)),
                   FFontEmbedding)
          .Index;
  const std::string style = "style=\"position:absolute; top:" + Int(rect.Top * FScale) + "px; left:" +
                            Int(rect.Left * FScale) + "px;width:" + Int((rect.Right - rect.Left) * FScale) +
                            "px;height:" + Int((rect.Bottom - rect.Top) * FScale) +
                            "px;z-index:" + std::to_string(AAnnotation.GetZOrder()) + "\"";
  // Select elements do not use this text, because they have no value attribute; theirs is put
  // together in the choice branch.
  const std::string common = "name=\"" + Encode(properties.FFieldName) + "\" value=\"" +
                             Encode(properties.FFieldValue) + "\" class=\"ft" + std::to_string(fontClass) + "\" " + style;
  // The type in the field's properties wins; the widget's own type steps in only when that one is
  // unknown.
  const TWidgetFieldType type = properties.FFieldType != TWidgetFieldType::wftUnknown ? properties.FFieldType
                                                                                       : field->FWidgetFieldType;
  if (type == TWidgetFieldType::wftButton) {
    const TPdfActionType action = AAnnotation.FAction ? AAnnotation.FAction->FActionType : TPdfActionType::atUnknown;
    std::string open;
    if (action == TPdfActionType::atSubmitForm) open = "<input type=\"submit\" ";
    if (action == TPdfActionType::atResetForm) open = "<input type=\"reset\" ";
    // Submit and reset are decided first, so such a button keeps its function even when it has a
    // picture. Only other buttons are turned into image inputs.
    if (open.empty()) open = ImageInput(AAnnotation);
    auto* button = dynamic_cast<TButtonFieldAnnotation*>(field);
    if (open.empty()) {
      // A widget of another class than the button annotation is treated as a plain push button.
      const TButtonFieldType kind = button ? button->FButtonType : TButtonFieldType::bftPushButton;
      open = std::string("<input type=\"") +
             (kind == TButtonFieldType::bftCheckbox      ? "checkbox"
              : kind == TButtonFieldType::bftRadioButton ? "radio"
                                                         : "button") +
             "\" ";
    }
    // The attribute is written with a value because XHTML does not allow the short form.
    const bool checked = button && button->FButtonType == TButtonFieldType::bftCheckbox && button->GetChecked();
    FPageContent += open + common + (checked ? " checked=\"checked\"" : "") + FShortEndTag + ">";
  } else if (type == TWidgetFieldType::wftText) {
    auto* text = dynamic_cast<TTextFieldAnnotation*>(field);
    std::string open = ImageInput(AAnnotation);
    // The password type matters only for a field without a normal picture, as an image input has
    // already fixed its type.
    if (open.empty())
      open = text && text->FTextFieldTypes.Contains(TTextFieldType::tftPassword) ? "<input type=\"password\" "
                                                                                  : "<input type=\"text\" ";
    std::string tail;
    if (properties.FFieldFlags.Contains(TWidgetFieldFlag::wffReadOnly)) tail += " readonly=\"readonly\" ";
    // A length of zero or less means no limit and gives no attribute; maxlength="0" would keep the
    // reader from typing anything.
    if (text && text->FMaxLen > 0) tail += " maxlength=\"" + std::to_string(text->FMaxLen) + "\" ";
    FPageContent += open + common + tail + FShortEndTag + ">";
  } else if (type == TWidgetFieldType::wftChoice) {
    auto* choice = dynamic_cast<TChoiceFieldAnnotation*>(field);
    // The options are known only to the choice annotation, so without it there is nothing to list.
    if (!choice) return;
    std::string select = "<select name=\"" + Encode(properties.FFieldName) + "\" class=\"ft" +
                         std::to_string(fontClass) + "\" " + style;
    if (choice->FChoiceFieldTypes.Contains(TChoiceFieldType::cftReadOnly)) select += " readonly=\"readonly\" ";
    // A list box shows all its options at once, so three options give size="3". A combo box gets
    // no size and stays a drop-down.
    if (!choice->FChoiceFieldTypes.Contains(TChoiceFieldType::cftCombo))
      select += " size=\"" + std::to_string(choice->FNamesValues.size()) + "\"\r\n";
    select += ">\r\n";
    for (const UnicodeString& option : choice->FNamesValues) {
      // An option is split at its first "=": "1=Red" gives the name "1" and the value "Red", and
      // "a=b=c" gives "a" and "b=c". Without "=" the search returns npos, so the whole text serves
      // as both.
      const size_t equals = option.find(u'=');
      const UnicodeString name = option.substr(0, equals);
      const UnicodeString value = equals == UnicodeString::npos ? option : option.substr(equals + 1);
      // The comparison uses the texts before encoding; an encoded value with "&" in it would no
      // longer equal the field's value.
      select += std::string(value == properties.FFieldValue ? "<option selected=\"selected\" " : "<option ") +
                "name=\"" + Encode(name) + "\">" + Encode(value) + "</option>\r\n";
    }
    FPageContent += select + "</select>";
  }
}

}  // namespace vl
