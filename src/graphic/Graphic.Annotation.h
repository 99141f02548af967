/*
 * Models the annotations and form fields of a page as a class tree over TCustomGraphic, with
 * fields that callers read and write directly. The constructor of a concrete class stamps its
 * type, so an item knows its kind from the start, and Clone makes a new item of the same class and
 * fills it through that class's Assign. GetAnnotationClass turns a type, plus a field type for
 * widgets, into a function that creates the matching item, and TGraphicAnnotationList holds the
 * items of a page. TAnnotationPositionFinder is built over a finished list and answers position
 * searches from its own item pointers and block bounds. The functions at the end read
 * default-appearance strings either into raw TDA_Params or into the TDefaultAppearance that
 * widgets and free text carry.
 */
#pragma once
// Annotation and form-widget items of the page model, their companion objects (border style,
// default appearance, field properties, barcode metadata, rich media), the page's annotation list
// with its lookups, and the reading of default-appearance strings.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "graphic/Graphic.Path.h"
#include "graphic/Graphic.Text.h"
#include "pdf/interactive/PDF.Actions.h"
#include "platform/KV_Classes.h"
#include "platform/KV_DateUtils.h"
#include "platform/PdfTypes.h"
#include "raster/RasterLib.h"

namespace vl {

// Used here through pointers alone, so forward declarations are enough and users of this header
// need not include the document classes.
class TPdfDocument;
class TPdfDictionary;

using TGraphicAnnotationTypes = TSet<TGraphicAnnotationType>;

enum class TLinkHighLightMode : uint8_t { hmNone, hmInvert, hmOutline, hmPush };
enum class TLineAnnotEndStyle : uint8_t {
  lesNone, lesSquare, lesCircle, lesDiamond, lesOpenArrow, lesClosedArrow, lesButtH, lesROpenArrow,
  lesRClosedArrow, lesSlash
};
enum class TWidgetFieldType : uint8_t { wftUnknown, wftButton, wftText, wftChoice, wftSignature, wft3D };
enum class TWidgetFieldFlag : uint8_t { wffReadOnly, wffRequired, wffNoExport };
using TWidgetFieldFlags = TSet<TWidgetFieldFlag>;
enum class TButtonFieldType : uint8_t { bftPushButton, bftCheckbox, bftRadioButton };
enum class TTextFieldType : uint8_t {
  tftMultiline, tftPassword, tftFileSelect, tftNoSpellCheck, tftDoNotScroll, tftComb, tftRichText
};
using TTextFieldTypes = TSet<TTextFieldType>;
enum class TChoiceFieldType : uint8_t { cftReadOnly, cftCombo, cftEdit, cftSort, cftMultiselect };
using TChoiceFieldTypes = TSet<TChoiceFieldType>;
enum class TRubberstampType : uint8_t {
  rstUserDefined, rstApproved, rstExperimental, rstNotApproved, rstAsIs, rstExpired, rstNotForPublicRelease,
  rstConfidential, rstFinal, rstSold, rstDepartmental, rstForComment, rstTopSecret, rstDraft, rstForPublicRelease
};
enum class TRichMediaInstanceType : uint8_t { rmiUnknown, rmi3D, rmiFlash, rmiSound, rmiVideo };
enum class TRichMediaCondition : uint8_t { rmcExplicit, rmcFocus, rmcVisible };
enum class TRichMediaDeactivation : uint8_t { rmdExplicite, rmdFocus, rmdInvisible };

using TAnnotQuadPoints = std::array<TFloatPoint, 4>;

// The subtype name of each annotation type; empty for gatUnknown.
const UnicodeString& GetAnnotationSubtypeName(TGraphicAnnotationType AType);

// Enabled is separate from the other values: a new style has a solid border 1 wide but Enabled
// false, so setting a width or type does not by itself switch the border on.
class TAnnotationBorderStyle {
 public:
  bool Enabled = false;
  float BorderWidth = 1.0f;
  TGraphicAnnotationBorderType BorderType = TGraphicAnnotationBorderType::gabSolid;
  TDash Dash;
};

// Holds usable values from the start, Helvetica at 10, unlike TDA_Params, whose flags tell whether
// the string gave a value at all.
class TDefaultAppearance {
 public:
  UnicodeString Fontname = u"Helvetica";
  TFontStyles FontStlye;
  double FontSize = 10.0;
  TColor FontColor = 0;
  int32_t FontOrientation = 0;
  bool AutofontSize = false;
};

class TWidgetFieldProperties {
 public:
  // Not tied to TCustomWidgetAnnotation::FWidgetFieldType. The widget constructors set only that
  // one, so this stays wftUnknown until something assigns it.
  TWidgetFieldType FFieldType = TWidgetFieldType::wftUnknown;
  TWidgetFieldFlags FFieldFlags;
  UnicodeString FFieldName, FAlternateFieldName, FFieldValue, FDefaultFieldValue;
  TAlignment FAlignment = TAlignment::taLeftJustify;
  // Start as the value of NoBorderColor() and not as a real colour. The function may be declared
  // further down because default member initialisers are compiled as if the class were complete.
  TPostscriptColor FBorderColor = NoBorderColor();
  TPostscriptColor FBackgroundColor = NoBorderColor();
  int32_t FRotation = 0;

 private:
  static TPostscriptColor NoBorderColor();
};

// The description of a barcode field; every setter notifies only on a change.
class TWidgetPaperMetaData {
 public:
  void Assign(const TWidgetPaperMetaData& Source);
  void SetVersion(int32_t Value) { Change(FVersion, Value); }
  void SetResolution(double Value) { Change(FResolution, Value); }
  void SetCaption(const UnicodeString& Value) { Change(FCaption, Value); }
  void SetSymbology(const UnicodeString& Value) { Change(FSymbology, Value); }
  void SetWidth(double Value) { Change(FWidth, Value); }
  void SetHeight(double Value) { Change(FHeight, Value); }
  void SetXSymWidth(int32_t Value) { Change(FXSymWidth, Value); }
  void SetXSymHeight(int32_t Value) { Change(FXSymHeight, Value); }
  void SetECC(int32_t Value) { Change(FECC, Value); }
  void SetnCodeWordRow(int32_t Value) { Change(FnCodeWordRow, Value); }
  void SetnCodeWordCol(int32_t Value) { Change(FnCodeWordCol, Value); }

  // The fields are public for reading. Writing one directly skips the comparison and the
  // notification, so changes that FOnChanged must hear of have to go through the setters.
  int32_t FVersion = 1;
  double FResolution = 300.0;
  UnicodeString FCaption = u"file:";
  UnicodeString FSymbology = u"PDF417";
  double FWidth = 0, FHeight = 0;
  int32_t FXSymWidth = 4, FXSymHeight = 12, FECC = 5, FnCodeWordRow = 0, FnCodeWordCol = 0;
  // Receives the object that changed. As an ordinary member it is also taken along by a plain copy
  // of the object, so such a copy would notify the same listener.
  std::function<void(TWidgetPaperMetaData* Sender)> FOnChanged;

 private:
  // Both parameters share T, so the field and the value must have exactly the same type. For
  // example, SetECC(5) on a new object returns at the comparison because FECC is already 5, while
  // SetECC(6) stores 6 and notifies once. A NaN never equals itself, so setting a double field to
  // NaN notifies each time.
  template <typename T>
  void Change(T& field, const T& value) {
    if (field == value) return;
    // Stored before the callback runs, so the listener reads the new value, and a listener that
    // sets the same value again ends at the comparison instead of recursing.
    field = value;
    // Calling an empty std::function throws std::bad_function_call, so an object without a
    // listener needs this test.
    if (FOnChanged) FOnChanged(this);
  }
};

struct TRichMediaParams {
  RawByteString FFlashVars;
  UnicodeString FBinding;
};

struct TRichMediaInstance {
  TRichMediaInstanceType FSubType = TRichMediaInstanceType::rmiUnknown;
  TRichMediaParams FParams;
};

// Owns its instances through unique_ptr, so they keep their address when the vector grows. The
// same ownership rules out a plain copy of the list, which is why copying goes through Assign.
class TRichMediaInstances {
 public:
  TRichMediaInstance* Add();
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  // Raises std::out_of_range for a bad index.
  TRichMediaInstance* GetItem(int32_t Index) const;
  // Destroys the instances, so pointers obtained earlier from GetItem dangle afterwards.
  void Clear() { FList.clear(); }
  void Assign(const TRichMediaInstances& Source);

 private:
  std::vector<std::unique_ptr<TRichMediaInstance>> FList;
};

struct TRichMediaPresentation {
  bool FTransparent = false, FNavigationPane = false, FToolbar = false, FPassContextClick = false;
};

// FInstances cannot be copied with =, and therefore neither can this struct nor
// TRichMediaSettings, which contains it. Use Assign for both, and extend it when a field is added.
struct TRichMediaActivation {
  void Assign(const TRichMediaActivation& Source);
  TRichMediaCondition FCondition = TRichMediaCondition::rmcExplicit;
  TRichMediaInstances FInstances;
  TRichMediaPresentation FPresentation;
};

struct TRichMediaSettings {
  void Assign(const TRichMediaSettings& Source);
  TRichMediaActivation FActivation;
  TRichMediaDeactivation FDeactivation = TRichMediaDeactivation::rmdExplicite;
};

struct TRichMediaFile {
  void Assign(const TRichMediaFile& Source);
  UnicodeString FName;
  TMemoryStream FDataStream;
  TRichMediaParams FParams;
};

// Keeps two independent lists: the files, reached through the methods, and FInstances, which is
// used directly.
class TRichMediaContent {
 public:
  TRichMediaFile* Add();
  // Counts the files only; the number of instances is FInstances.Count().
  int32_t Count() const { return static_cast<int32_t>(FFiles.size()); }
  // Raises std::out_of_range for a bad index.
  TRichMediaFile* GetItem(int32_t Index) const;
  // The files only; the instances stay.
  void Clear() { FFiles.clear(); }
  void Assign(const TRichMediaContent& Source);

  TRichMediaInstances FInstances;

 private:
  std::vector<std::unique_ptr<TRichMediaFile>> FFiles;
};

// Assign is overloaded along the tree and not overridden: each version takes its own class, and
// the static type of the argument picks the one that runs. A class that declares its own Assign
// would hide the inherited ones, hence the using lines. Passing a reference to a base class
// therefore copies only what the base version knows.
class TCustomGraphicAnnotation : public TCustomGraphic {
 public:
  TCustomGraphicAnnotation() { FGraphicType = TGraphicType::gtAnnotation; }

  // As stored; nothing is computed.
  TPdfRect GetDimRect() override { return FDimRect; }
  using TCustomGraphic::Assign;
  // The action, colour and modification date are not copied.
  void Assign(TCustomGraphicAnnotation& Source);

  TGraphicAnnotationType FAnnotationType = TGraphicAnnotationType::gatUnknown;
  int32_t FObjectID = -1;
  int32_t FResourceID = -1;
  UnicodeString FName;
  UnicodeString FContents;
  // For button fields this is one half of the checked state; see
  // TButtonFieldAnnotation::GetChecked.
  UnicodeString FAppearanceState;
  TGraphicAnnotationFlags FFlags;
  // Owned by the annotation and null until set. The unique_ptr also makes annotations impossible
  // to copy by value, so duplicates come from Clone.
  std::unique_ptr<TPdfCustomAction> FAction;
  TAnnotationBorderStyle FBorderStyle;
  TPostscriptColor FColor = NoPostscriptColor();
  // Stays 0 until set, whereas FCreationDate of the markup classes starts at the time of
  // construction.
  TDateTime FModificationDate = 0;
  // The appearance multiplies with the page, as a highlighter's mark does: the text below shows through.
  bool FMultiplies = false;
};

// A new item of the class of Source filled by its Assign.
template <typename TAnnotation>
std::unique_ptr<TCustomGraphic> CloneAnnotation(TAnnotation& Source) {
  auto copy = std::make_unique<TAnnotation>();
  // Overload resolution at compile time takes the Assign nearest to TAnnotation. A class without
  // one of its own, such as T3DFieldAnnotation, uses the nearest inherited version, so a field
  // added to a class reaches its clones only if an Assign copies it.
  copy->Assign(Source);
  return copy;
}

// Has to be repeated in each concrete class, because the type of *this is the class in which the
// macro is expanded. A subclass that merely inherited Clone would produce an item of its parent's
// class and lose its own fields. It is undefined again after the last annotation class.
#define VL_ANNOTATION_CLONE \
  std::unique_ptr<TCustomGraphic> Clone() override { return CloneAnnotation(*this); }

// Adds what the commenting kinds share, such as title, opacity and subject. Links, widgets,
// screens, movies and rich media derive from TCustomGraphicAnnotation directly and have none of
// these fields, so check the kind before casting to this class.
class TCustomMarkupAnnotation : public TCustomGraphicAnnotation {
 public:
  TCustomMarkupAnnotation() : FCreationDate(Now()) {}
  using TCustomGraphicAnnotation::Assign;
  void Assign(TCustomMarkupAnnotation& Source);

  UnicodeString FTitle;
  double FOpacity = 1.0;
  UnicodeString FRichText;
  UnicodeString FSubject;
  TDateTime FCreationDate;
  // An object number and not a pointer, as is TPopupAnnotation::FParentObjectID, so neither item
  // owns the other. It is -1 until set.
  int32_t FPopupObjectID = -1;
};

class TTextCommentAnnotation : public TCustomMarkupAnnotation {
 public:
  TTextCommentAnnotation() {
    FAnnotationType = TGraphicAnnotationType::gatTextComment;
    FName = u"Note";
  }
  using TCustomMarkupAnnotation::Assign;
  void Assign(TTextCommentAnnotation& Source);
  VL_ANNOTATION_CLONE

  bool FOpen = false;
  UnicodeString FIconName, FState, FStateModel;
};

// Its copy has no destination.
class TLinkAnnotation : public TCustomGraphicAnnotation {
 public:
  TLinkAnnotation() { FAnnotationType = TGraphicAnnotationType::gatLink; }
  VL_ANNOTATION_CLONE

  std::unique_ptr<TPdfDestination> FDestination;
  TLinkHighLightMode FHighlightMode = TLinkHighLightMode::hmNone;
};

// Its copy keeps no interior colour.
class TCustomPathAnnotation : public TCustomMarkupAnnotation {
 public:
  TCustomPathAnnotation();
  using TCustomMarkupAnnotation::Assign;
  void Assign(TCustomPathAnnotation& Source);

  std::unique_ptr<TPdfPath> FPath;
  TPostscriptColor FInteriorColor = NoPostscriptColor();
};

// Each alias below is a distinct C++ class although only the type constant differs. A clone gets
// its type from this constructor before Assign runs.
template <TGraphicAnnotationType Type>
class TSimplePathAnnotation : public TCustomPathAnnotation {
 public:
  TSimplePathAnnotation() { FAnnotationType = Type; }
  VL_ANNOTATION_CLONE
};
using TSquareAnnotation = TSimplePathAnnotation<TGraphicAnnotationType::gatSquare>;
using TCircleAnnotation = TSimplePathAnnotation<TGraphicAnnotationType::gatCircle>;
using TPolyLineAnnotation = TSimplePathAnnotation<TGraphicAnnotationType::gatPolyLine>;
using TPolygonAnnotation = TSimplePathAnnotation<TGraphicAnnotationType::gatPolygon>;
using TInkAnnotation = TSimplePathAnnotation<TGraphicAnnotationType::gatInk>;

class TLineAnnotation : public TCustomPathAnnotation {
 public:
  TLineAnnotation() { FAnnotationType = TGraphicAnnotationType::gatLine; }
  using TCustomPathAnnotation::Assign;
  void Assign(TLineAnnotation& Source);
  VL_ANNOTATION_CLONE

  TLineAnnotEndStyle FArrowStart = TLineAnnotEndStyle::lesNone;
  TLineAnnotEndStyle FArrowEnd = TLineAnnotEndStyle::lesNone;
};

// All form fields share the annotation type gatWidget and are told apart by FWidgetFieldType,
// which the subclass constructors set. This is why GetAnnotationClass needs a field type as well.
class TCustomWidgetAnnotation : public TCustomGraphicAnnotation {
 public:
  TCustomWidgetAnnotation() { FAnnotationType = TGraphicAnnotationType::gatWidget; }
  using TCustomGraphicAnnotation::Assign;
  // The paper metadata only when both have one.
  void Assign(TCustomWidgetAnnotation& Source);

  TWidgetFieldProperties FFieldProperties;
  // Null in a new widget, so test it before use. To receive a copy through Assign, the target must
  // already have its own object.
  std::unique_ptr<TWidgetPaperMetaData> FPaperMetaData;  // barcode fields only
  TDefaultAppearance FDefaultAppearance;
  TWidgetFieldType FWidgetFieldType = TWidgetFieldType::wftUnknown;
};

// GetChecked compares the current appearance state with the field value: state "Yes" with value
// "Yes" is checked, state "Off" with value "Yes" is not. Two empty strings are equal as well, so
// look at FButtonType before relying on the answer.
class TButtonFieldAnnotation : public TCustomWidgetAnnotation {
 public:
  TButtonFieldAnnotation() { FWidgetFieldType = TWidgetFieldType::wftButton; }
  using TCustomWidgetAnnotation::Assign;
  void Assign(TButtonFieldAnnotation& Source);
  VL_ANNOTATION_CLONE
  bool GetChecked() const { return FAppearanceState == FFieldProperties.FFieldValue; }

  TButtonFieldType FButtonType = TButtonFieldType::bftPushButton;
  UnicodeString FNormalCaption, FRolloverCaption, FDownCaption;
  std::vector<UnicodeString> FNamesValues;
};

class TTextFieldAnnotation : public TCustomWidgetAnnotation {
 public:
  TTextFieldAnnotation() { FWidgetFieldType = TWidgetFieldType::wftText; }
  using TCustomWidgetAnnotation::Assign;
  void Assign(TTextFieldAnnotation& Source);
  VL_ANNOTATION_CLONE

  TTextFieldTypes FTextFieldTypes;
  // Starts at -1, which no real length can be, so an unset limit stays distinct from a limit of 0.
  int32_t FMaxLen = -1;
};

class TChoiceFieldAnnotation : public TCustomWidgetAnnotation {
 public:
  TChoiceFieldAnnotation() { FWidgetFieldType = TWidgetFieldType::wftChoice; }
  using TCustomWidgetAnnotation::Assign;
  void Assign(TChoiceFieldAnnotation& Source);
  VL_ANNOTATION_CLONE

  TChoiceFieldTypes FChoiceFieldTypes;
  std::vector<UnicodeString> FNamesValues;
};

class TSignatureFieldAnnotation : public TCustomWidgetAnnotation {
 public:
  TSignatureFieldAnnotation() { FWidgetFieldType = TWidgetFieldType::wftSignature; }
  using TCustomWidgetAnnotation::Assign;
  void Assign(TSignatureFieldAnnotation& Source);
  VL_ANNOTATION_CLONE

  int32_t FSignatureObjectId = -1;
};

class T3DFieldAnnotation : public TCustomWidgetAnnotation {
 public:
  T3DFieldAnnotation() { FWidgetFieldType = TWidgetFieldType::wft3D; }
  VL_ANNOTATION_CLONE
};

class TFreeTextAnnotation : public TCustomMarkupAnnotation {
 public:
  // The text object exists from construction, so code that fills a new item can use FText at once.
  TFreeTextAnnotation() : FText(std::make_unique<TPdfText>()) { FAnnotationType = TGraphicAnnotationType::gatFreeText; }
  using TCustomMarkupAnnotation::Assign;
  void Assign(TFreeTextAnnotation& Source);
  VL_ANNOTATION_CLONE

  std::unique_ptr<TPdfText> FText;
  TDefaultAppearance FDefaultAppearance;
  TAlignment FAlignment = TAlignment::taLeftJustify;
};

class TCustomTextMarkupAnnotation : public TCustomMarkupAnnotation {
 public:
  using TCustomMarkupAnnotation::Assign;
  void Assign(TCustomTextMarkupAnnotation& Source);

  // Room for exactly one quadrilateral, given by its four corners. The braces value-initialise the
  // array, so a new item does not start with indeterminate coordinates.
  TAnnotQuadPoints QuadPoints{};
};

template <TGraphicAnnotationType Type>
class TTextMarkupAnnotation : public TCustomTextMarkupAnnotation {
 public:
  TTextMarkupAnnotation() { FAnnotationType = Type; }
  VL_ANNOTATION_CLONE
};
using TTextMarkupHighlightAnnotation = TTextMarkupAnnotation<TGraphicAnnotationType::gatHighlight>;
using TTextMarkupUnderlineAnnotation = TTextMarkupAnnotation<TGraphicAnnotationType::gatUnderline>;
using TTextMarkupSquigglyAnnotation = TTextMarkupAnnotation<TGraphicAnnotationType::gatSquiggly>;
using TTextMarkupStrikeoutAnnotation = TTextMarkupAnnotation<TGraphicAnnotationType::gatStrikeOut>;

class TCaretAnnotation : public TCustomMarkupAnnotation {
 public:
  TCaretAnnotation() { FAnnotationType = TGraphicAnnotationType::gatCaret; }
  using TCustomMarkupAnnotation::Assign;
  void Assign(TCaretAnnotation& Source);
  VL_ANNOTATION_CLONE

  UnicodeString SymbolName;
};

class TRubberStampAnnotation : public TCustomMarkupAnnotation {
 public:
  TRubberStampAnnotation() { FAnnotationType = TGraphicAnnotationType::gatStamp; }
  using TCustomMarkupAnnotation::Assign;
  void Assign(TRubberStampAnnotation& Source);
  VL_ANNOTATION_CLONE
  // A new name clears the stamp bitmap.
  void SetName(const UnicodeString& Value);
  TRubberstampType GetRubberStampType() const;

  TBitmap32 FBitmap;
  // Hides TCustomGraphicAnnotation::FName. The static type decides which one is meant: through a
  // TRubberStampAnnotation it is the stamp's name, through a base pointer the annotation name.
  UnicodeString FName;  // the stamp's name, beside the annotation name
};

class TPopupAnnotation : public TCustomMarkupAnnotation {
 public:
  TPopupAnnotation() { FAnnotationType = TGraphicAnnotationType::gatPopup; }
  using TCustomMarkupAnnotation::Assign;
  void Assign(TPopupAnnotation& Source);
  VL_ANNOTATION_CLONE

  int32_t FParentObjectID = -1;
  bool FOpen = false;
};

class TFileAttachmentAnnotation : public TCustomMarkupAnnotation {
 public:
  TFileAttachmentAnnotation() { FAnnotationType = TGraphicAnnotationType::gatFileAttachment; }
  using TCustomMarkupAnnotation::Assign;
  void Assign(TFileAttachmentAnnotation& Source);
  VL_ANNOTATION_CLONE

  UnicodeString FIconName;
  int32_t FFileObjectID = -1;
};

// Not a markup annotation, so it declares its own FTitle and has no opacity, subject or popup.
class TScreenAnnotation : public TCustomGraphicAnnotation {
 public:
  TScreenAnnotation() { FAnnotationType = TGraphicAnnotationType::gatScreen; }
  using TCustomGraphicAnnotation::Assign;
  void Assign(TScreenAnnotation& Source);
  VL_ANNOTATION_CLONE

  UnicodeString FTitle;
};

class TMovieAnnotation : public TCustomGraphicAnnotation {
 public:
  TMovieAnnotation() { FAnnotationType = TGraphicAnnotationType::gatMovieAnnot; }
  using TCustomGraphicAnnotation::Assign;
  void Assign(TMovieAnnotation& Source);
  VL_ANNOTATION_CLONE

  int32_t FMovieWidth = 0, FMovieHeight = 0, FRotation = 0;
  UnicodeString FMediaClipName;
  // Owned, and null until a stream is supplied, unlike the stream of TRichMediaFile, which is a
  // direct member and exists from the start.
  std::unique_ptr<TMemoryStream> FDataStream;
};

class TRichMediaAnnotation : public TCustomGraphicAnnotation {
 public:
  TRichMediaAnnotation() { FAnnotationType = TGraphicAnnotationType::gatRichMedia; }
  using TCustomGraphicAnnotation::Assign;
  void Assign(TRichMediaAnnotation& Source);
  VL_ANNOTATION_CLONE

  TRichMediaSettings FRichMediaSettings;
  TRichMediaContent FRichMediaContent;
};

// Its copy has no sound action.
class TSoundAnnotation : public TCustomMarkupAnnotation {
 public:
  TSoundAnnotation() { FAnnotationType = TGraphicAnnotationType::gatSoundAnnot; }
  using TCustomMarkupAnnotation::Assign;
  void Assign(TSoundAnnotation& Source);
  VL_ANNOTATION_CLONE

  int32_t FSoundID = -1;
  std::unique_ptr<TPdfSoundAction> FSoundAction;
  UnicodeString FIconName;
};

// For kinds that add no fields: the inherited markup Assign is all that Clone needs, and only the
// type constant tells them apart. A kind that gains a field needs a class with its own Assign.
template <TGraphicAnnotationType Type>
class TPlainMarkupAnnotation : public TCustomMarkupAnnotation {
 public:
  TPlainMarkupAnnotation() { FAnnotationType = Type; }
  VL_ANNOTATION_CLONE
};
using TPrinterMarkAnnotation = TPlainMarkupAnnotation<TGraphicAnnotationType::gatPrinterMark>;
using TTrapNetAnnotation = TPlainMarkupAnnotation<TGraphicAnnotationType::gatTrapNet>;
using TWatermarkAnnotation = TPlainMarkupAnnotation<TGraphicAnnotationType::gatWatermark>;
using T3DAnnotation = TPlainMarkupAnnotation<TGraphicAnnotationType::gat3D>;

class TRedactAnnotation : public TCustomMarkupAnnotation {
 public:
  TRedactAnnotation() { FAnnotationType = TGraphicAnnotationType::gatRedact; }
  using TCustomMarkupAnnotation::Assign;
  void Assign(TRedactAnnotation& Source);
  VL_ANNOTATION_CLONE

  TAnnotQuadPoints QuadPoints{};
  // A TColor whose unset value is clNone, unlike the interior colour of path annotations, which is
  // a TPostscriptColor set to NoPostscriptColor(). The two need different tests for "no colour".
  TColor InteriorColor = clNone;
  UnicodeString OverlayText;
  bool RepeatOverlayText = false;
  UnicodeString OverlayTextAppearance;
  TAlignment Alignment = TAlignment::taLeftJustify;
};

#undef VL_ANNOTATION_CLONE

// Creates an item of one annotation class with its initial values.
using TGraphicAnnotationClass = std::unique_ptr<TCustomGraphicAnnotation> (*)();

// Nil for types without a class; the field type matters only for widgets.
TGraphicAnnotationClass GetAnnotationClass(TGraphicAnnotationType AAnnotType, TWidgetFieldType AFieldType);
bool IsMarkupAnnotation(TGraphicAnnotationType AAnnotType);
TLinkHighLightMode StrToHighlightMode(const UnicodeString& AText);
TLineAnnotEndStyle StrToLineEndStyle(const UnicodeString& AText);

// The list owns its items, so the raw pointers it hands out are borrowed: callers must not delete
// them or keep them beyond the life of the item.
class TGraphicAnnotationList : public TCustomGraphicList {
 public:
  TGraphicAnnotationList() { FFreeObjects = true; }

  std::unique_ptr<TCustomGraphic> Clone() override;
  // A type without a class becomes a note that names it.
  TCustomGraphicAnnotation* AddAnnotation(TGraphicAnnotationType AAnnotType, TWidgetFieldType AFieldType,
                                          const TBounds& ADestRect, int32_t AZOrder, TMarkedContent* AMarkedContent,
                                          TPdfCustomGroupRegion* AGroupRegion);
  bool ProcessList(TListProcesses ListProcesses);
  // New annotations carry the object number -1, so -1 does not identify a particular item.
  TCustomGraphicAnnotation* FindAnnotByObjectID(int32_t AObjectID) const;
  // Raises std::out_of_range for a bad index.
  TCustomGraphicAnnotation* GetItem(int32_t Index) const {
    // The cast is unchecked, so the list may hold nothing but annotations; an item of another
    // graphic class would make this undefined behaviour.
    return static_cast<TCustomGraphicAnnotation*>(TCustomGraphicList::GetItem(Index));
  }
};

// Finds annotations by position in a list sorted top-left that stays unchanged while the finder
// lives. Bounds kept per block of the list let a search pass over blocks that cannot hold the
// position, so pages with thousands of links are not searched link by link for every character.
class TAnnotationPositionFinder {
 public:
  // Build it after the list is filled and sorted. Adding, removing, reordering or moving
  // annotations later leaves the stored pointers and bounds out of step with the list, so a new
  // finder is needed then.
  explicit TAnnotationPositionFinder(const TGraphicAnnotationList& AList);
  // The first annotation in top-left order of one of the types whose rectangle, grown by the
  // tolerance, holds PosRect; every match is found, also where annotations overlap or nest.
  TCustomGraphicAnnotation* Find(TGraphicAnnotationTypes AAnnotTypes, const TPdfRect& PosRect, int32_t ATolerance) const;

 private:
  // Limits over the rectangles of one block. With MinLeft 100 and a tolerance of 2, no grown
  // rectangle in the block starts left of 98, so a position starting at 90 cannot lie in it and
  // all its items can be passed over together.
  struct TBlock {
    double MinLeft, MaxRight, MinTop, MaxTop, MaxBottom;
    // Comparisons with NaN are false, so limits gathered from such a rectangle prove nothing and
    // must not be used to skip the block.
    bool Exact;  // a rectangle with a NaN: searched item by item
  };
  // Items per block; the last block may be shorter. For example, 1000 annotations make 15 full
  // blocks and one of 40, so a search starts with 16 cheap tests instead of 1000.
  static constexpr size_t kBlockSize = 64;

  // May err only towards true: true means that the items must still be tested one by one, while a
  // wrong false would hide a match.
  static bool MayHold(const TBlock& ABlock, const TPdfRect& PosRect, double ATolerance);
  // Borrowed pointers in list order. That order decides which of several overlapping matches
  // counts as the first, so it must be kept.
  std::vector<TCustomGraphicAnnotation*> FItems;
  std::vector<TBlock> FBlocks;
};

// What a default-appearance string selects.
struct TDA_Params {
  // The Has flags separate "not given" from a given zero. Black is colour 0 and so is the default,
  // so FontColor means something only when HasColor is true; likewise a FontSize of 0 is a real
  // request for automatic sizing when HasFont is true.
  bool HasFont = false;
  UnicodeString FontPsName;  // without its slash
  double FontSize = 0;
  bool HasColor = false;
  TColor FontColor = 0;
  bool HasTextMatrix = false;
  // The identity matrix, so applying it when the string sets none changes nothing.
  TCTM TextMatrix{1, 0, 0, 1, 0, 0};
};

// The parser's errors reach the caller.
void ParseDefaultAppeareance(TPdfDocument* ADocument, const RawByteString& DA, TDA_Params& Params);
// A size of 0 is taken from the field's rectangle and type; always true.
bool AssignDefaultAppeareance(TPdfDocument* ADocument, const RawByteString& DA, TPdfDictionary* AField,
                              TDefaultAppearance& Appearance);
// Ff of the field or of the nearest parent that has it; 0 when none has.
int32_t GetFieldFlags(TPdfDictionary* AField);

}  // namespace vl
