/*
 * Turns annotation and form-field dictionaries into objects whose class follows from their
 * entries, and reads typed values from those entries on request. The factory registered at
 * start-up and CreateTypedAnnotation both let AnnotationClassFor pick the class and then fill the
 * empty object, the first by moving entries, the second by copying them. DoGetClassInstance picks
 * from the same CreateForSubtype table. Most getters look their key up again at each call, while
 * the border style, progress object and signature appearance stay in the object once made.
 */
#include "pdf/interactive/PDF.Annotation.h"

#include "pdf/core/PDF.AnnotationInterface.h"
#include "pdf/core/PDF.FontInterface.h"
#include "pdf/interactive/PDF.PPKAppearance.h"
#include "platform/PdfProgress.h"

namespace vl {

namespace {

// The subtype: /Subtype, else a non-empty /SubType name.
UnicodeString SubtypeOf(TPdfDictionary& ADictionary) {
  UnicodeString name;
  // The presence of the key decides, not its value: with /Subtype there, /SubType is not consulted
  // even if /Subtype holds no name.
  if (ADictionary.ContainsKey(u"Subtype")) {
    ADictionary.LookupName(u"Subtype", name);
    return name;
  }
  ADictionary.LookupName(u"SubType", name);
  return name;
}

// Case is ignored. An empty or unknown name gives ftUnknown, which CreateField turns into the
// general field class.
TPdfWidgetFieldType FieldTypeOfName(const UnicodeString& AName) {
  if (SameText(AName, u"Btn")) return TPdfWidgetFieldType::ftButton;
  if (SameText(AName, u"Tx")) return TPdfWidgetFieldType::ftText;
  if (SameText(AName, u"Ch")) return TPdfWidgetFieldType::ftChoice;
  if (SameText(AName, u"Sig")) return TPdfWidgetFieldType::ftSignature;
  if (SameText(AName, u"3D")) return TPdfWidgetFieldType::ft3D;
  return TPdfWidgetFieldType::ftUnknown;
}

std::unique_ptr<TPdfCustomAnnotationDictionary> CreateField(TPdfWidgetFieldType AType, TPdfObjectManager* AManager,
                                                            const std::shared_ptr<IFontManager>& AFonts) {
  switch (AType) {
    case TPdfWidgetFieldType::ftButton: return std::make_unique<TPdfButtonFieldDictionary>(AManager, AFonts);
    case TPdfWidgetFieldType::ftText: return std::make_unique<TPdfTextFieldDictionary>(AManager, AFonts);
    case TPdfWidgetFieldType::ftChoice: return std::make_unique<TPdfChoiceFieldDictionary>(AManager, AFonts);
    case TPdfWidgetFieldType::ftSignature: return std::make_unique<TPdfSignatureFieldDictionary>(AManager, AFonts);
    case TPdfWidgetFieldType::ft3D: return std::make_unique<TPdf3DFieldDictionary>(AManager, AFonts);
    default: return std::make_unique<TPdfCustomFieldDictionary>(AManager, AFonts);
  }
}

// The class for the subtype name; for a widget the field type decides.
std::unique_ptr<TPdfCustomAnnotationDictionary> CreateForSubtype(const UnicodeString& ASubtype,
                                                                 TPdfWidgetFieldType AFieldType,
                                                                 TPdfObjectManager* AManager,
                                                                 const std::shared_ptr<IFontManager>& AFonts) {
  if (SameText(ASubtype, u"FreeText") || SameText(ASubtype, u"Text"))
    return std::make_unique<TPdfTextAnnotationDictionary>(AManager, AFonts);
  if (SameText(ASubtype, u"Link")) return std::make_unique<TPdfLinkAnnotationDictionary>(AManager, AFonts);
  if (SameText(ASubtype, u"3D")) return std::make_unique<TPdf3DAnnotationDictionary>(AManager, AFonts);
  if (SameText(ASubtype, u"Screen")) return std::make_unique<TPdfScreenAnnotationDictionary>(AManager, AFonts);
  if (SameText(ASubtype, u"RichMedia")) return std::make_unique<TPdfRichMediaAnnotationDictionary>(AManager, AFonts);
  if (SameText(ASubtype, u"Widget")) return CreateField(AFieldType, AManager, AFonts);
  // An empty or unlisted subtype still gives an object of the general class, so callers need no
  // null check.
  return std::make_unique<TPdfCustomAnnotationDictionary>(AManager, AFonts);
}

UnicodeString FieldTypeName(TPdfDictionary* ADictionary) {
  UnicodeString name;
  // A null dictionary, a missing /FT and an /FT that is not a name all give an empty string, so a
  // parent that does not exist can be passed straight in.
  if (ADictionary) {
    if (auto* value = dynamic_cast<TPdfName*>(ADictionary->LookupAndResolve(u"FT"))) name = value->GetName();
  }
  return name;
}

}  // namespace

void TPdfAnnotationBorderStyle::Initialize(TPdfDictionary* ABorderStyle) {
  if (!ABorderStyle) return;
  // The object is read again at each GetBorderStyle call, so a missing /W has to put the width
  // back to 1.0 or the width of an earlier read would stay.
  if (!ABorderStyle->LookupReal(u"W", FLineWidth)) FLineWidth = 1.0;
  // Reset before /S is read, for the same reason: a missing or unknown style name must end as
  // solid. The names compare with case, so "d" is solid too.
  FBorderStyle = TPdfBorderStyle::absSolid;
  UnicodeString style;
  if (!ABorderStyle->LookupName(u"S", style)) return;
  if (style == u"D") FBorderStyle = TPdfBorderStyle::absDashed;
  else if (style == u"B") FBorderStyle = TPdfBorderStyle::absBeveled;
  else if (style == u"I") FBorderStyle = TPdfBorderStyle::absInset;
  else if (style == u"U") FBorderStyle = TPdfBorderStyle::absUnderline;
}

TPdfCustomAnnotationDictionary::TPdfCustomAnnotationDictionary(TPdfObjectManager* APdfObjectManager,
                                                               std::shared_ptr<IFontManager> APdfFontManager,
                                                               TPdfAnnotationType AType)
    : FPdfObjectManager(APdfObjectManager), FPdfFontManager(std::move(APdfFontManager)), FAnnotationType(AType) {}

TPdfCustomAnnotationDictionary::~TPdfCustomAnnotationDictionary() = default;

std::unique_ptr<TPdfCustomAnnotationDictionary> TPdfCustomAnnotationDictionary::Clone() {
  // Only the two managers are handed over here; no entries are copied.
  if (GetAnnotationTypeFromSubtype() == TPdfAnnotationType::at3D)
    return std::make_unique<TPdfCustomAnnotationDictionary>(FPdfObjectManager, FPdfFontManager);
  std::unique_ptr<TPdfBaseObject> copy = TPdfBaseObject::Clone();
  // The downcast is unchecked. It holds because DoGetClassInstance creates annotation classes, so
  // an override must keep to classes derived from this one.
  return std::unique_ptr<TPdfCustomAnnotationDictionary>(static_cast<TPdfCustomAnnotationDictionary*>(copy.release()));
}

// Works from the current entries, unlike GetAnnotationType, which returns the value fixed by the
// constructor; the two can differ.
TPdfAnnotationType TPdfCustomAnnotationDictionary::GetAnnotationTypeFromSubtype() {
  const UnicodeString subtype = SubtypeOf(*this);
  // The list acts as a filter: a type the free function knows but the list lacks, such as a screen
  // annotation, comes out as atUnknown. The vl:: prefix is needed because the member
  // GetAnnotationType hides the free function.
  for (TPdfAnnotationType type : {TPdfAnnotationType::atTextComment, TPdfAnnotationType::atFreeText,
                                  TPdfAnnotationType::atLink, TPdfAnnotationType::at3D, TPdfAnnotationType::atWidget})
    if (vl::GetAnnotationType(subtype) == type) return type;
  return TPdfAnnotationType::atUnknown;
}

TPdfRect TPdfCustomAnnotationDictionary::GetRect() {
  TPdfRect rect;
  LookupRect(u"Rect", rect);
  return rect;
}

TPdfAnnotationFlags TPdfCustomAnnotationDictionary::GetFlags() {
  const int32_t flags = LookupIntegerDef(u"F", 0);
  TPdfAnnotationFlags result;
  // Bit n becomes the enum value n, so the order of TPdfAnnotationFlag must follow the bit order
  // of /F. For example, /F 4 has just bit 2 set and gives the flag with value 2. Bits from 9 up
  // are dropped.
  for (int bit = 0; bit < 9; ++bit)
    if (flags & (1 << bit)) result.Include(static_cast<TPdfAnnotationFlag>(bit));
  return result;
}

TPdfBaseObject* TPdfCustomAnnotationDictionary::AppearanceEntry(std::u16string_view AKey) {
  // GetAppearance is not virtual, so this reads the raw /AP dictionary even in a signature field,
  // whose own GetAppearance returns a different type.
  TPdfDictionary* appearance = GetAppearance();
  return appearance ? appearance->LookupAndResolve(AKey) : nullptr;
}

TPdfAnnotationBorderStyle* TPdfCustomAnnotationDictionary::GetBorderStyle() {
  if (!FBorderStyle) FBorderStyle = std::make_unique<TPdfAnnotationBorderStyle>();
  // Read at each call, so a changed /BS shows up the next time. The returned pointer stays the
  // same and belongs to this annotation.
  FBorderStyle->Initialize(LookupDictionary(u"BS"));
  return FBorderStyle.get();
}

const std::shared_ptr<IPdfProgress>& TPdfCustomAnnotationDictionary::GetProgress() {
  // A default object is made when none was set, so the result is not null unless SetProgress is
  // given null after this check.
  if (!FProgress) FProgress = std::make_shared<TPdfProgressObject>();
  return FProgress;
}

TPdfHighLightMode TPdfCustomAnnotationDictionary::ReadHighlighting() {
  int32_t value = 0;
  if (LookupInteger(u"H", value)) {
    // Only the low byte counts: 258 becomes 2 and is accepted, while 4 is above the range 0 to 3
    // and gives hmNone. The cast relies on the enum values running from 0 to 3.
    const auto mode = static_cast<uint8_t>(value & 0xFF);
    return mode <= 3 ? static_cast<TPdfHighLightMode>(mode) : TPdfHighLightMode::hmNone;
  }
  UnicodeString name;
  if (!LookupName(u"H", name)) return TPdfHighLightMode::hmNone;
  if (name == u"I" || name == u"O") return TPdfHighLightMode::hmInvert;
  if (name == u"P") return TPdfHighLightMode::hmPush;
  if (name == u"T") return TPdfHighLightMode::hmToggle;
  return TPdfHighLightMode::hmNone;
}

std::unique_ptr<TPdfBaseObject> TPdfCustomAnnotationDictionary::DoGetClassInstance() {
  UnicodeString subtype;
  switch (GetAnnotationTypeFromSubtype()) {
    case TPdfAnnotationType::atTextComment:
    case TPdfAnnotationType::atFreeText: subtype = u"Text"; break;
    case TPdfAnnotationType::atLink: subtype = u"Link"; break;
    case TPdfAnnotationType::atWidget: subtype = u"Widget"; break;
    // 3D and unknown types leave the subtype empty, which makes CreateForSubtype choose the
    // general annotation class.
    default: break;
  }
  UnicodeString own;
  // Just the dictionary's own /FT is read here. A widget without one gets the general field class,
  // whereas AnnotationClassFor also asks the parent.
  LookupName(u"FT", own);
  return CreateForSubtype(subtype, FieldTypeOfName(own), FPdfObjectManager, FPdfFontManager);
}

// These indexes are a contract with the date getters: GetLastModified asks for property 2, which
// is /M here. Renumbering one side means renumbering the other.
UnicodeString TPdfCustomAnnotationDictionary::DoGetKeyString(int32_t AIndex) {
  switch (AIndex) {
    case 1: return u"Rect";
    case 2: return u"M";
    default: return {};
  }
}

UnicodeString TPdfLinkAnnotationDictionary::GetLink() {
  // A /Dest that resolves ends the search, even if its text form is empty; the action is then not
  // looked at.
  if (TPdfBaseObject* destination = LookupAndResolve(u"Dest")) return destination->GetAsString();
  UnicodeString uri;
  if (TPdfDictionary* action = LookupDictionary(u"A"); action && action->LookupString(u"URI", uri)) return uri;
  return {};
}

TPdfWidgetFieldType TPdfCustomFieldDictionary::GetFieldType() {
  UnicodeString name;
  LookupName(u"FT", name);
  return FieldTypeOfName(name);
}

TPdfFieldFlags TPdfCustomFieldDictionary::GetFieldFlags() {
  const int32_t flags = LookupIntegerDef(u"Ff", 0);
  TPdfFieldFlags result;
  // Same scheme as GetFlags, with three bits: /Ff 5 has bits 0 and 2 set and gives the flags with
  // values 0 and 2. Higher bits, such as those the text field tests itself, are left out.
  for (int bit = 0; bit < 3; ++bit)
    if (flags & (1 << bit)) result.Include(static_cast<TPdfFieldFlag>(bit));
  return result;
}

TAlignment TPdfCustomFieldDictionary::GetAlignment() {
  // A missing /Q and values other than 1 and 2 align left.
  switch (LookupIntegerDef(u"Q", 0)) {
    case 1: return TAlignment::taCenter;
    case 2: return TAlignment::taRightJustify;
    default: return TAlignment::taLeftJustify;
  }
}

UnicodeString TPdfCustomFieldDictionary::GetDefaultAppearance() {
  UnicodeString text;
  LookupString(u"DA", text);
  return text;
}

// For "/HeBo 12 Tf 0 g" the name is first "HeBo", the text before "Tf" trims to "/HeBo 12", its
// trailing digits give size 12, and the name ends as "Arial,Bold". Without a slash or "Tf" the
// matching argument keeps the caller's value.
void TPdfCustomFieldDictionary::ParseFontProperties(UnicodeString& AFontName, double& AFontSize, TColor& /*AFontColor*/) {
  const UnicodeString appearance = GetDefaultAppearance();
  if (const size_t slash = appearance.find(u'/'); slash != UnicodeString::npos) {
    const UnicodeString rest = appearance.substr(slash + 1);
    AFontName = rest.substr(0, rest.find_first_of(u" \r\n"));
    // Stays 0 when a font name is given but no "Tf" follows.
    AFontSize = 0;
  }
  if (const size_t tf = appearance.find(u"Tf"); tf != UnicodeString::npos) {
    const UnicodeString before = Trim(appearance.substr(0, tf));
    size_t start = before.size();
    while (start > 0 && before[start - 1] >= u'0' && before[start - 1] <= u'9') --start;
    const UnicodeString digits = before.substr(start);
    // No digits before "Tf" gives 8. The cut to nine digits keeps a long run within the integer
    // range.
    AFontSize = digits.empty() ? 8 : static_cast<double>(StrToInt64Def(digits.substr(0, 9), 8));
  }
  // Runs on whatever name is now in AFontName, so a short name passed in by the caller is replaced
  // as well. Names not in the list stay unchanged.
  for (auto [shortName, family] : {std::pair{u"HeBo", u"Arial,Bold"}, std::pair{u"TiRo", u"Times New Roman"},
                                   std::pair{u"He", u"Arial"}})
    if (SameText(AFontName, shortName)) {
      AFontName = family;
      break;
    }
}

UnicodeString TPdfChoiceFieldDictionary::GetDefaultValue() { return LookupUnicodeStringDef(u"V", u""); }

UnicodeString TPdfTextFieldDictionary::GetFieldValue() { return LookupUnicodeStringDef(u"V", u""); }

TPdfSignatureFieldDictionary::TPdfSignatureFieldDictionary(TPdfObjectManager* APdfObjectManager,
                                                           std::shared_ptr<IFontManager> APdfFontManager)
    : TPdfCustomFieldDictionary(APdfObjectManager, std::move(APdfFontManager), TPdfAnnotationType::atWidget) {}

// Defined here because the header only forward-declares TPdfAppearance, and unique_ptr needs the
// complete type to delete it.
TPdfSignatureFieldDictionary::~TPdfSignatureFieldDictionary() = default;

TPdfDictionary* TPdfSignatureFieldDictionary::GetSignatureDictionary() {
  TPdfDictionary* field = this;
  std::vector<TPdfDictionary*> seen;
  // The /Parent chain ends at a dictionary met before and at the depth of a field tree.
  while (field && seen.size() <= 1000 && std::find(seen.begin(), seen.end(), field) == seen.end()) {
    seen.push_back(field);
    // A /V that does not resolve to a dictionary does not stop the climb; the search goes on with
    // the parent.
    if (TPdfDictionary* value = AsDictionary(field->LookupAndResolve(u"V", TLoadContext::lcSignatureDict, nullptr)))
      return value;
    field = AsDictionary(field->LookupAndResolve(u"Parent"));
  }
  return nullptr;
}

TPdfAppearance* TPdfSignatureFieldDictionary::GetAppearance() {
  // Built once and then kept, so a later change to /AP does not rebuild it. Without /AP the caller
  // still gets an object, just one that was not initialized.
  if (!FAppearance) {
    FAppearance = std::make_unique<TPdfAppearance>();
    // Set before Initialize so that the progress object is in place while /AP is read. SetProgress
    // on the field must therefore come before the first request.
    FAppearance->SetProgress(GetProgress());
    if (TPdfDictionary* appearance = LookupDictionary(u"AP")) FAppearance->Initialize(appearance);
  }
  return FAppearance.get();
}

namespace {

// An empty object of the class the dictionary asks for.
std::unique_ptr<TPdfCustomAnnotationDictionary> AnnotationClassFor(TPdfDictionary& ADictionary,
                                                                   TPdfObjectManager* APdfObjectManager,
                                                                   const std::shared_ptr<IFontManager>& APdfFontManager) {
  const UnicodeString subtype = SubtypeOf(ADictionary);
  TPdfWidgetFieldType fieldType = TPdfWidgetFieldType::ftUnknown;
  if (SameText(subtype, u"Widget")) {
    UnicodeString name = FieldTypeName(&ADictionary);
    // A widget that is one of several under a field may leave /FT to its parent: with no own /FT
    // and a parent of /FT /Tx, the class is TPdfTextFieldDictionary. An own /FT wins even if it is
    // not a name.
    if (!ADictionary.ContainsKey(u"FT")) name = FieldTypeName(AsDictionary(ADictionary.LookupAndResolve(u"Parent")));
    fieldType = FieldTypeOfName(name);
  }
  return CreateForSubtype(subtype, fieldType, APdfObjectManager, APdfFontManager);
}

}  // namespace

std::unique_ptr<TPdfCustomAnnotationDictionary> CreateTypedAnnotation(TPdfDictionary& ADictionary,
                                                                      TPdfObjectManager* APdfObjectManager,
                                                                      const std::shared_ptr<IFontManager>& APdfFontManager) {
  std::unique_ptr<TPdfCustomAnnotationDictionary> annotation =
      AnnotationClassFor(ADictionary, APdfObjectManager, APdfFontManager);
  // Fills the object from a dictionary the caller goes on using, which is why entries are not
  // taken over as in the factory below.
  annotation->Assign(&ADictionary, true);
  return annotation;
}

namespace {

// The constant exists so that its initializer runs during static initialization and registers the
// factory.
const bool kAnnotationsRegistered = [] {
  // The parser drops its dictionary afterwards, so the entries move instead of being copied.
  RegisterAnnotationFactory([](TPdfDictionary& ADictionary, TPdfObjectManager* AManager,
                               const std::shared_ptr<IFontManager>& AFonts) -> std::unique_ptr<TPdfDictionary> {
    // The class must be chosen before TakeEntries, since the choice reads /Subtype, /FT and
    // /Parent from the dictionary that is about to give up its entries.
    std::unique_ptr<TPdfCustomAnnotationDictionary> annotation = AnnotationClassFor(ADictionary, AManager, AFonts);
    annotation->TakeEntries(ADictionary);
    return annotation;
  });
  return true;
}();

}  // namespace

}  // namespace vl
