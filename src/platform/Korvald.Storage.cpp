/*
 * Walks the property tables of an object and its nested objects to write, read or reset their
 * values, leaving the format to the virtual methods of a derived backend. StoreClass and LoadClass
 * recurse through StoreProperty and LoadProperty for class-kind properties; other kinds go to a
 * registered handler or, without one, to StoreValue or LoadValue. Handlers and backend share
 * FStream, which is set only while WithBufferedStream runs a step. LoadClass resets an object
 * before reading it, so a property missing from the stream ends at its reset value, not at its
 * previous one.
 */
#include "Korvald.Storage.h"

#include <algorithm>

#include "BufferedStream.h"
#include "KV_ReplacingFile.h"
#include "PDF.Platform.h"

namespace vl {

namespace {

// Only ASCII letters change. The bytes of longer UTF-8 sequences are all 0x80 or above, so they
// pass through and no character is torn apart.
char FoldedByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// An element name matches the property named by its text before the first blank.
std::u16string_view ElementPropertyName(std::u16string_view AElement) {
  // The result is a view into the argument, so the caller's string must outlive it.
  const size_t blank = AElement.find(u' ');
  return blank == std::u16string_view::npos ? AElement : AElement.substr(0, blank);
}

// Each bracket is optional and removed on its own, at most one per side: "[A,B]" gives "A,B" and
// "[]" gives an empty text.
UnicodeString StripSetBrackets(std::u16string_view AText) {
  if (!AText.empty() && AText.front() == u'[') AText.remove_prefix(1);
  if (!AText.empty() && AText.back() == u']') AText.remove_suffix(1);
  return UnicodeString(AText);
}

}  // namespace

bool PropertyNameLess(std::u16string_view A, std::u16string_view B) {
  const std::string a = StringToUTF8(A);
  const std::string b = StringToUTF8(B);
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The casts matter where char is signed: a byte such as 0xC3 would otherwise be negative and
    // sort before every ASCII letter. Folding to upper case also puts "_" (0x5F) after "Z" (0x5A).
    return static_cast<unsigned char>(FoldedByte(x)) < static_cast<unsigned char>(FoldedByte(y));
  });
}

void TPropertyTable::Add(TPropInfo AInfo) {
  // An equal name is not replaced. The new entry goes behind the existing one, both are stored,
  // and LoadProperties gives the value to the first match.
  auto at = std::upper_bound(FProperties.begin(), FProperties.end(), AInfo,
                             [](const TPropInfo& x, const TPropInfo& y) { return PropertyNameLess(x.Name, y.Name); });
  FProperties.insert(at, std::move(AInfo));
}

UnicodeString GetEnumProp(TPersistent& AObject, const TPropInfo& AInfo) {
  return UnicodeString(AInfo.ValueName(AInfo.GetOrdinal(AObject)));
}

bool SetEnumProp(TPersistent& AObject, const TPropInfo& AInfo, std::u16string_view AName) {
  int64_t value = 0;
  if (!AInfo.ValueOfName(AName, value)) return false;
  AInfo.SetOrdinal(AObject, value);
  return true;
}

UnicodeString GetSetProp(TPersistent& AObject, const TPropInfo& AInfo) {
  const uint64_t bits = static_cast<uint64_t>(AInfo.GetOrdinal(AObject));
  UnicodeString text;
  // MaxValue is the ordinal of the last member, and the limit of 64 keeps the shift defined. Bits
  // 5 (binary 101) with MaxValue 2 gives the names of members 0 and 2; bits above MaxValue do not
  // appear in the text.
  for (int64_t member = 0; member <= AInfo.MaxValue && member < 64; ++member) {
    if (!(bits & (uint64_t{1} << member))) continue;
    if (!text.empty()) text += u',';
    text += AInfo.ValueName(member);
  }
  return text;
}

bool SetSetProp(TPersistent& AObject, const TPropInfo& AInfo, std::u16string_view AText) {
  const UnicodeString text = StripSetBrackets(AText);
  uint64_t bits = 0;
  size_t start = 0;
  // With "A,C" the pieces are 0 to 1 and 2 to 3, then start becomes 4, past the size of 3, and the
  // loop ends. Because of "<=", a trailing comma yields one more, empty name to look up. An empty
  // text skips the loop and assigns the empty set.
  while (start <= text.size() && !text.empty()) {
    size_t end = text.find(u',', start);
    if (end == UnicodeString::npos) end = text.size();
    int64_t member = 0;
    if (!AInfo.ValueOfName(std::u16string_view(text).substr(start, end - start), member) || member >= 64) return false;
    bits |= uint64_t{1} << member;
    start = end + 1;
  }
  // Assigned only after every name was recognised, so a failure halfway leaves the property as it
  // was.
  AInfo.SetOrdinal(AObject, static_cast<int64_t>(bits));
  return true;
}

TCustomProperty::TCustomProperty(TPersistent* AOwner, const UnicodeString& AOwnerName)
    : FOwner(AOwner), FOwnerName(AOwnerName) {}

// Runs without a stream: init handlers get nullptr for it and must not use it.
void TCustomProperty::Initialize() {
  BeforeInitializing();
  InitializeClass(FOwnerName, FOwner);
  AfterInitializing();
}

void TCustomProperty::WithBufferedStream(TStream& AStream, const std::function<void()>& AStep) {
  TBufferedStream buffered(&AStream, false);
  // FStream points to a local object, so both ways out clear it. A handler must not start another
  // load or store on this same object: the inner run would leave FStream at nullptr for the outer
  // one.
  FStream = &buffered;
  try {
    AStep();
  } catch (...) {
    FStream = nullptr;
    // A second failure while flushing is swallowed so that the caller receives the exception that
    // stopped the step.
    try {
      buffered.Flush();
    } catch (...) {
    }
    throw;
  }
  FStream = nullptr;
  // Outside the try block, so a failed final write reaches the caller; in SaveToFile it prevents
  // the Commit.
  buffered.Flush();
}

void TCustomProperty::SaveToStream(TStream& AStream) {
  WithBufferedStream(AStream, [this] {
    BeforeStoring();
    StoreClass(FOwnerName, FOwner);
    AfterStoring();
  });
}

void TCustomProperty::LoadFromStream(TStream& AStream) {
  WithBufferedStream(AStream, [this] {
    BeforeLoading();
    LoadClass(FOwnerName, FOwner, true);
    AfterLoading();
  });
}

void TCustomProperty::LoadFromFile(const UnicodeString& AFileName) {
  TFileStream file(AFileName, TFileMode::fmOpenRead);
  LoadFromStream(file);
}

void TCustomProperty::SaveToFile(const UnicodeString& AFileName) {
  // The target is replaced only by Commit, which is reached only when SaveToStream has written and
  // flushed everything without raising.
  TReplacingFile file(AFileName);
  SaveToStream(file.Stream());
  if (!file.Commit()) throw EFCreateError(Format(u"Datei %s kann nicht erstellt werden", {AFileName}));
}

void TCustomProperty::RegisterPropertyClass(const TPersistentClass& AClass, TPropProcedure AStore,
                                            TPropProcedure ALoad, TPropProcedure AInit) {
  // Inserting at the front lets the searches stop at their first hit and still find the newest
  // entry. The record holds the load handler before the store handler, the reverse of the
  // parameter order. Pointers from SearchRegClass and SearchRegProp do not survive a change of the
  // vector, so handlers must not register or unregister.
  FRegistry.insert(FRegistry.begin(), {AClass, UnicodeString(), std::move(ALoad), std::move(AStore), std::move(AInit)});
}

void TCustomProperty::RegisterProperty(const TPersistentClass& AClass, const UnicodeString& AProperty,
                                       TPropProcedure AStore, TPropProcedure ALoad, TPropProcedure AInit) {
  // The name must not be empty, because an empty RegProp marks a class-level entry. Lower case
  // here matches the lowered name that the searches compare with.
  FRegistry.insert(FRegistry.begin(),
                   {AClass, LowerCase(AProperty), std::move(ALoad), std::move(AStore), std::move(AInit)});
}

void TCustomProperty::UnregisterClass(const TPersistentClass& AClass) {
  // Removes only the newest entry of exactly this type; an older one for the same class then takes
  // effect again.
  auto it = std::find_if(FRegistry.begin(), FRegistry.end(), [&](const TRegisteredClassProp& r) {
    return r.RegProp.empty() && *r.RegClass.Type == *AClass.Type;
  });
  if (it != FRegistry.end()) FRegistry.erase(it);
}

void TCustomProperty::UnregisterProperty(const TPersistentClass& AClass, const UnicodeString& AProperty) {
  const UnicodeString name = LowerCase(AProperty);
  auto it = std::find_if(FRegistry.begin(), FRegistry.end(), [&](const TRegisteredClassProp& r) {
    return *r.RegClass.Type == *AClass.Type && r.RegProp == name;
  });
  if (it != FRegistry.end()) FRegistry.erase(it);
}

const TRegisteredClassProp* TCustomProperty::SearchRegClass(const TPersistent* AObject) const {
  if (!AObject) return nullptr;
  // Age decides, not closeness of the class: a handler registered later for a base class wins over
  // an earlier one for the object's own class.
  for (const TRegisteredClassProp& r : FRegistry)
    if (r.RegProp.empty() && r.RegClass.IsInstance(AObject)) return &r;
  return nullptr;
}

const TRegisteredClassProp* TCustomProperty::SearchRegProp(const std::type_info& AClass,
                                                           const UnicodeString& AProperty) const {
  const UnicodeString name = LowerCase(AProperty);
  // The type must be equal, so a handler registered for a base class is not used for its
  // descendants.
  for (const TRegisteredClassProp& r : FRegistry)
    if (!r.RegProp.empty() && *r.RegClass.Type == AClass && r.RegProp == name) return &r;
  return nullptr;
}

void TCustomProperty::GetPropertyList(std::vector<const TPropInfo*>& AList, const TPersistent* AObject) {
  if (!AObject) return;
  const TPropertyTable* table = AObject->GetPropertyTable();
  if (!table) return;
  // Appends pointers into the table itself, so the table must stay alive and unchanged while the
  // list is in use.
  for (const TPropInfo& info : table->GetProperties()) AList.push_back(&info);
}

int64_t TCustomProperty::RangedValue(int64_t AMin, int64_t AMax, int64_t AValue) {
  // AMin must not exceed AMax, or std::clamp is undefined. With 0 to 3, the value 7 becomes 3 and
  // -1 becomes 0.
  return std::clamp(AValue, AMin, AMax);
}

void TCustomProperty::StoreClass(const UnicodeString& AName, TPersistent* AObject) {
  // Begin and end are called for nullptr too, with nothing between them. For a real object the
  // class-level handler runs after the properties but before the end, so its output lies inside
  // the object.
  StoreObjectBegin(AObject, AName);
  std::vector<const TPropInfo*> properties;
  GetPropertyList(properties, AObject);
  for (const TPropInfo* info : properties) StoreProperty(AObject, *info);
  if (const TRegisteredClassProp* reg = SearchRegClass(AObject)) {
    bool ignored = false;
    if (reg->StoreMethod) reg->StoreMethod(FStream, AObject, AName, nullptr, ignored);
  }
  StoreObjectEnd(AObject, AName);
}

void TCustomProperty::StoreProperty(TPersistent* AObject, const TPropInfo& AInfo) {
  // Class-kind properties leave here, before the registry is searched and without the property
  // hooks; LoadProperty does the same.
  if (AInfo.Kind == TPropertyKind::pkClass) {
    StoreClass(AInfo.Name, AInfo.GetObject(*AObject));
    return;
  }
  BeforeStoringProperty(AInfo.Name);
  const TRegisteredClassProp* reg = SearchRegProp(typeid(*AObject), AInfo.Name);
  if (reg) {
    bool ignored = false;
    // A registration without a store handler still displaces StoreValue: both hooks run, but no
    // value is written.
    if (reg->StoreMethod) reg->StoreMethod(FStream, AObject, AInfo.Name, &AInfo, ignored);
  } else {
    StoreValue(AObject, AInfo);
  }
  AfterStoringProperty(AInfo.Name);
}

void TCustomProperty::StoreValue(TPersistent* AObject, const TPropInfo& AInfo) {
  switch (AInfo.Kind) {
    case TPropertyKind::pkInteger:
      // An unsigned 32-bit property survives the narrowing: 4294967295 is handed over as -1, and
      // the setter's cast turns a loaded -1 back into 4294967295.
      StoreInteger(AInfo.Name, static_cast<int32_t>(AInfo.GetOrdinal(*AObject)));
      break;
    case TPropertyKind::pkChar:
      StoreChar(AInfo.Name, static_cast<char16_t>(AInfo.GetOrdinal(*AObject)));
      break;
    case TPropertyKind::pkBoolean:
      StoreBoolean(AInfo.Name, AInfo.GetOrdinal(*AObject) != 0);
      break;
    case TPropertyKind::pkEnumeration:
      StoreEnumeration(AInfo.Name, AInfo.GetOrdinal(*AObject), GetEnumProp(*AObject, AInfo));
      break;
    case TPropertyKind::pkFloat:
      StoreFloat(AInfo.Name, AInfo.GetFloat(*AObject));
      break;
    case TPropertyKind::pkString:
      StoreString(AInfo.Name, AInfo.GetString(*AObject));
      break;
    case TPropertyKind::pkSet:
      StoreSet(AInfo.Name, AInfo.GetOrdinal(*AObject), GetSetProp(*AObject, AInfo));
      break;
    case TPropertyKind::pkInt64:
      StoreInt64(AInfo.Name, AInfo.GetOrdinal(*AObject));
      break;
    case TPropertyKind::pkClass:
      break;
  }
}

void TCustomProperty::LoadClass(const UnicodeString& AName, TPersistent* AObject, bool AFirst) {
  LoadObjectBegin(AObject, AName);
  // For a nullptr object this does nothing and the property list stays empty, so LoadProperties
  // skips the elements and the stream still moves past them.
  InitializeClass(AName, AObject);
  LoadProperties(AObject, AName, AFirst);
  LoadObjectEnd(AObject, AName);
}

void TCustomProperty::LoadProperties(TPersistent* AObject, const UnicodeString& AName, bool AFirst) {
  std::vector<const TPropInfo*> properties;
  GetPropertyList(properties, AObject);
  for (;;) {
    const UnicodeString element = LoadNextPropertyName(AName);
    if (element.empty()) return;
    bool processed = false;
    // Properties are matched by the name before the blank, while the class-level handler and the
    // skip below receive the whole element text.
    const std::u16string_view property_name = ElementPropertyName(element);
    for (const TPropInfo* info : properties) {
      if (SameText(info->Name, property_name)) {
        LoadProperty(AObject, *info);
        processed = true;
        break;
      }
    }
    if (!processed) {
      if (const TRegisteredClassProp* reg = SearchRegClass(AObject))
        if (reg->LoadMethod) reg->LoadMethod(FStream, AObject, element, nullptr, processed);
    }
    // The outermost pass only looks for the owner's element. Finding it starts a second LoadClass
    // on the same object, with false so that a nested element of the same name is not taken for
    // the owner again.
    if (AFirst && SameText(element, FOwnerName)) {
      LoadClass(FOwnerName, AObject, false);
      processed = true;
    }
    if (!processed) BlindReadNextProperty(AObject, element);
  }
}

void TCustomProperty::LoadProperty(TPersistent* AObject, const TPropInfo& AInfo) {
  if (AInfo.Kind == TPropertyKind::pkClass) {
    LoadClass(AInfo.Name, AInfo.GetObject(*AObject), false);
    return;
  }
  BeforeLoadingProperty(AInfo.Name);
  const TRegisteredClassProp* reg = SearchRegProp(typeid(*AObject), AInfo.Name);
  if (reg) {
    // The flag is not passed on: LoadProperties counts the element as processed in any case, so
    // the handler has to consume the value itself.
    bool processed = false;
    if (reg->LoadMethod) reg->LoadMethod(FStream, AObject, AInfo.Name, &AInfo, processed);
  } else {
    LoadValue(AObject, AInfo);
  }
  AfterLoadingProperty(AInfo.Name);
}

void TCustomProperty::LoadValue(TPersistent* AObject, const TPropInfo& AInfo) {
  switch (AInfo.Kind) {
    case TPropertyKind::pkInteger:
      AInfo.SetOrdinal(*AObject, LoadInteger());
      break;
    case TPropertyKind::pkChar:
      AInfo.SetOrdinal(*AObject, LoadChar());
      break;
    case TPropertyKind::pkBoolean:
      AInfo.SetOrdinal(*AObject, LoadBoolean() ? 1 : 0);
      break;
    case TPropertyKind::pkEnumeration:
      LoadEnumerationValue(AObject, AInfo);
      break;
    case TPropertyKind::pkFloat:
      AInfo.SetFloat(*AObject, LoadFloat());
      break;
    case TPropertyKind::pkString:
      AInfo.SetString(*AObject, LoadString());
      break;
    case TPropertyKind::pkSet:
      LoadSetValue(AObject, AInfo);
      break;
    case TPropertyKind::pkInt64:
      AInfo.SetOrdinal(*AObject, LoadInt64());
      break;
    case TPropertyKind::pkClass:
      break;
  }
}

// An unknown name leaves the property at its reset value: raising would make the caller drop every
// setting and overwrite them all at its next save.
void TCustomProperty::LoadEnumerationValue(TPersistent* AObject, const TPropInfo& AInfo) {
  const TOrdinalValue value = LoadEnumeration();
  if (const int64_t* number = std::get_if<int64_t>(&value)) {
    // Clamped so that the setter gets an ordinal within the table's range: with values 0 to 3, a
    // stored 9 becomes 3.
    AInfo.SetOrdinal(*AObject, RangedValue(AInfo.MinValue, AInfo.MaxValue, *number));
    return;
  }
  const UnicodeString name = UTF8ToString(std::get<RawByteString>(value));
  if (!SetEnumProp(*AObject, AInfo, name))
    PDFPlatform().DebugPrint(u"Unbekannter Wert \"%s\" für %s", {name, AInfo.Name});
}

void TCustomProperty::LoadSetValue(TPersistent* AObject, const TPropInfo& AInfo) {
  const TOrdinalValue value = LoadSet();
  if (const int64_t* bits = std::get_if<int64_t>(&value)) {
    AInfo.SetOrdinal(*AObject, *bits);
    return;
  }
  // One unknown member rejects the whole text, and the set stays empty from the reset in
  // LoadClass.
  const UnicodeString text = UTF8ToString(std::get<RawByteString>(value));
  if (!SetSetProp(*AObject, AInfo, text))
    PDFPlatform().DebugPrint(u"Unbekanntes Element in \"%s\" für %s", {text, AInfo.Name});
}

void TCustomProperty::InitializeClass(const UnicodeString& AName, TPersistent* AObject) {
  if (!AObject) return;
  std::vector<const TPropInfo*> properties;
  GetPropertyList(properties, AObject);
  try {
    for (const TPropInfo* info : properties) InitializeProperty(AObject, *info);
  } catch (const std::exception&) {
    // A failed reset ends this object's reset; the remaining properties keep their values.
  }
  // Runs even after a failed reset above, but outside that try block, so an exception from this
  // handler leaves the method.
  if (const TRegisteredClassProp* reg = SearchRegClass(AObject)) {
    bool ignored = false;
    if (reg->InitMethod) reg->InitMethod(nullptr, AObject, AName, nullptr, ignored);
  }
}

void TCustomProperty::InitializeProperty(TPersistent* AObject, const TPropInfo& AInfo) {
  if (const TRegisteredClassProp* reg = SearchRegProp(typeid(*AObject), AInfo.Name)) {
    bool ignored = false;
    if (reg->InitMethod) reg->InitMethod(nullptr, AObject, AInfo.Name, &AInfo, ignored);
    // A registration without an init handler therefore exempts the property from the reset, and it
    // keeps its value.
    return;
  }
  switch (AInfo.Kind) {
    case TPropertyKind::pkInteger:
    case TPropertyKind::pkChar:
    case TPropertyKind::pkInt64:
    case TPropertyKind::pkSet:
      AInfo.SetOrdinal(*AObject, 0);
      break;
    case TPropertyKind::pkBoolean:
    case TPropertyKind::pkEnumeration:
      // MinValue is 0 for tables built by TPropertyTableOf, which means False or the enumeration
      // value with ordinal 0.
      AInfo.SetOrdinal(*AObject, AInfo.MinValue);
      break;
    case TPropertyKind::pkFloat:
      AInfo.SetFloat(*AObject, 0.0);
      break;
    case TPropertyKind::pkString:
      AInfo.SetString(*AObject, UnicodeString());
      break;
    case TPropertyKind::pkClass:
      // Resets nested objects with their parent, so one whose element is absent from the stream is
      // reset too. GetObject may answer nullptr, which InitializeClass ignores.
      InitializeClass(AInfo.Name, AInfo.GetObject(*AObject));
      break;
  }
}

}  // namespace vl
