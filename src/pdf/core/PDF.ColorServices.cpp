#include "pdf/core/PDF.ColorServices.h"

#include <array>
#include <mutex>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

constexpr std::array<const char16_t*, 11> kFamilyNames = {
    u"CalRGB", u"CalGray", u"Lab", u"ICCBased", u"DeviceRGB", u"DeviceCMYK",
    u"DeviceGray", u"Separation", u"DeviceN", u"Indexed", u"Pattern"};
constexpr std::array<const char16_t*, 11> kFamilyAbbreviations = {
    u"CalRGB", u"CalGray", u"Lab", u"ICCBased", u"RGB", u"CMYK", u"G", u"Separation", u"DeviceN", u"Indexed",
    u"Pattern"};

// The dictionary of a dictionary or of a stream.
TPdfDictionary* DictionaryOf(TPdfBaseObject* object) {
  if (auto* stream = ObjectAs<TPdfStream>(object, TPdfObjectType::otStream)) return stream->GetDictionary();
  return ObjectAs<TPdfDictionary>(object, TPdfObjectType::otDictionary);
}

UnicodeString ClassNameOf(TPdfBaseObject* object) {
  static constexpr std::array<const char16_t*, 10> kNames = {
      u"TPdfBaseObject", u"TPdfBoolean", u"TPdfNumber",     u"TPdfString", u"TPdfName",
      u"TPdfArray",      u"TPdfDictionary", u"TPdfStream", u"TPdfNull",   u"TPdfReference"};
  return object ? kNames[static_cast<size_t>(object->GetObjectType())] : u"nil";
}

bool FamilyType(const UnicodeString& name, TPsColorSpaceType& type) {
  for (const auto& names : {kFamilyNames, kFamilyAbbreviations})
    for (size_t i = 0; i < names.size(); ++i)
      if (name == names[i]) {
        type = static_cast<TPsColorSpaceType>(i);
        return true;
      }
  return false;
}

UnicodeString FamilyName(TPdfBaseObject* object) {
  if (auto* name = ObjectAs<TPdfName>(object, TPdfObjectType::otName)) return name->GetName();
  if (auto* array = ObjectAs<TPdfArray>(object, TPdfObjectType::otArray)) {
    UnicodeString family;
    if (array->GetCount() > 0 && array->GetNameValue(0, family)) return family;
    throw Exception(Format(u"Ungültiges Color Space Array (%s)", {object->GetAsString()}));
  }
  if (auto* dictionary = DictionaryOf(object)) {
    UnicodeString family;
    if (dictionary->LookupName(u"Colorspace", family)) return family;
    throw Exception(Format(u"Ungültiges Color Space Array (%s)", {object->GetAsString()}));
  }
  throw Exception(Format(u"Ungültiger Color Space Typ (%s)", {ClassNameOf(object)}));
}

// Index of the nested colour space in the array form of a family, -1 for none.
int NestedSpaceIndex(TPsColorSpaceType type) {
  switch (type) {
    case TPsColorSpaceType::cstIndexed:
    case TPsColorSpaceType::cstPattern:
      return 1;
    case TPsColorSpaceType::cstSeparation:
    case TPsColorSpaceType::cstDeviceN:
      return 2;
    default:
      return -1;
  }
}

void RegisterNestedSpaces(TPdfBaseObject* object, TPsColorSpaceType type, const TAddColorSpaceResourceCB& add) {
  auto* array = ObjectAs<TPdfArray>(object, TPdfObjectType::otArray);
  if (!array || !add) return;
  if (type == TPsColorSpaceType::cstIccBased) {
    TPdfDictionary* profile = array->GetCount() > 1 ? DictionaryOf(array->GetResolvedItem(1)) : nullptr;
    if (profile && profile->Lookup(u"Alternate")) add(profile->Lookup(u"Alternate"));
    return;
  }
  const int index = NestedSpaceIndex(type);
  if (index > 0 && index < array->GetCount()) add(array->GetList(index));
}

bool IsPatternOrShadingOf(TPdfDictionary* dictionary, const UnicodeString& key, int32_t low, int32_t high) {
  int32_t type = 0;
  return dictionary && dictionary->LookupInteger(key, type) && type >= low && type <= high;
}

class TStandInColorServices : public IColorServices {
 public:
  std::unique_ptr<TPsCustomColorSpace> ParseColorSpace(TPdfBaseObject* AObject, TCmsProfile*,
                                                       const TAddColorSpaceResourceCB& AAddColorSpace) override {
    TPdfBaseObject* object = Resolved(AObject);
    const UnicodeString family = FamilyName(object);
    TPsColorSpaceType type;
    if (!FamilyType(family, type)) throw Exception(Format(u"Ungültiger Color Space (%s)", {family}));
    RegisterNestedSpaces(object, type, AAddColorSpace);
    return std::make_unique<TPsCustomColorSpace>(type, object->GetAsString());
  }

  std::unique_ptr<TPsCustomColorSpace> CreateColorSpace(TPsColorSpaceType AType) override {
    return std::make_unique<TPsCustomColorSpace>(AType, kFamilyNames[static_cast<size_t>(AType)]);
  }

  std::unique_ptr<TPSCustomPattern> CreatePattern(TPdfBaseObject* AObject, const TAddColorSpaceResourceCB&,
                                                  const TAddShadingResourceCB& AAddShading) override {
    TPdfDictionary* dictionary = DictionaryOf(Resolved(AObject));
    if (!IsPatternOrShadingOf(dictionary, u"PatternType", 1, 2)) return nullptr;
    if (TPdfBaseObject* shading = dictionary->Lookup(u"Shading"); shading && AAddShading) AAddShading(shading);
    return std::make_unique<TPSCustomPattern>();
  }

  std::unique_ptr<TPsCustomShading> CreateShading(TPdfBaseObject* AObject,
                                                  const TAddColorSpaceResourceCB& AAddColorSpace) override {
    TPdfDictionary* dictionary = DictionaryOf(Resolved(AObject));
    if (!IsPatternOrShadingOf(dictionary, u"ShadingType", 1, 7)) return nullptr;
    if (TPdfBaseObject* space = dictionary->Lookup(u"ColorSpace"); space && AAddColorSpace) AAddColorSpace(space);
    return std::make_unique<TPsCustomShading>();
  }

  std::unique_ptr<TPdfCustomFunction> ParseFunction(TPdfBaseObject* AObject) override {
    if (!AObject) return nullptr;
    TPdfBaseObject* object = Resolved(AObject);
    auto* name = ObjectAs<TPdfName>(object, TPdfObjectType::otName);
    if (name && name->GetName() == u"Identity") return std::make_unique<TPdfCustomFunction>();
    TPdfDictionary* dictionary = DictionaryOf(object);
    if (!dictionary) throw Exception(u"Funktionsverzeichnis oder Stream erwartet.");
    int32_t type = 0;
    if (!dictionary->LookupInteger(u"FunctionType", type)) throw Exception(u"Fehlender oder falscher Funktionstyp");
    if (type != 0 && type != 2 && type != 3 && type != 4)
      throw Exception(Format(u"Nicht unterstützter Funktionstyp (%d).", {type}));
    auto function = std::make_unique<TPdfCustomFunction>();
    function->isOk = dictionary->LookupArray(u"Domain") != nullptr;
    return function;
  }
};

std::mutex& ServicesLock() {
  static std::mutex lock;
  return lock;
}

std::unique_ptr<IColorServices>& ServicesSlot() {
  static std::unique_ptr<IColorServices> services = std::make_unique<TStandInColorServices>();
  return services;
}

IColorServices& Services() {
  std::lock_guard<std::mutex> guard(ServicesLock());
  return *ServicesSlot();
}

}  // namespace

TPsCustomColorSpace::TPsCustomColorSpace(TPsColorSpaceType AType, UnicodeString ADefinition)
    : FColorSpaceType(AType), FDefinition(std::move(ADefinition)) {}

std::unique_ptr<TPsCustomColorSpace> TPsCustomColorSpace::Clone() const {
  return std::make_unique<TPsCustomColorSpace>(FColorSpaceType, FDefinition);
}

bool TPsCustomColorSpace::IsEqual(const TPsCustomColorSpace* Other) const {
  return Other && Other->FColorSpaceType == FColorSpaceType && Other->FDefinition == FDefinition;
}

void RegisterColorServices(std::unique_ptr<IColorServices> AServices) {
  if (!AServices) return;
  std::lock_guard<std::mutex> guard(ServicesLock());
  ServicesSlot() = std::move(AServices);
}

std::unique_ptr<TPsCustomColorSpace> ParseColorSpace(TPdfBaseObject* AObject, TCmsProfile* AProfile,
                                                     const TAddColorSpaceResourceCB& AAddColorSpace) {
  return Services().ParseColorSpace(AObject, AProfile, AAddColorSpace);
}

std::unique_ptr<TPsCustomColorSpace> CreateColorSpace(TPsColorSpaceType AType) {
  return Services().CreateColorSpace(AType);
}

std::unique_ptr<TPSCustomPattern> CreatePattern(TPdfBaseObject* AObject, const TAddColorSpaceResourceCB& AAddColorSpace,
                                                const TAddShadingResourceCB& AAddShading) {
  return Services().CreatePattern(AObject, AAddColorSpace, AAddShading);
}

std::unique_ptr<TPsCustomShading> CreateShading(TPdfBaseObject* AObject,
                                                const TAddColorSpaceResourceCB& AAddColorSpace) {
  return Services().CreateShading(AObject, AAddColorSpace);
}

std::unique_ptr<TPdfCustomFunction> ParseFunction(TPdfBaseObject* AObject) {
  return Services().ParseFunction(AObject);
}

}  // namespace vl
