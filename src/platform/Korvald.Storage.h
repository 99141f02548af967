#pragma once
// Stores an object tree through the published properties of its classes and loads it back; the
// property tables that classes declare for it.
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "KV_Classes.h"
#include "KV_EnumNames.h"
#include "KV_Set.h"

namespace vl {

enum class TPropertyKind { pkInteger, pkChar, pkBoolean, pkEnumeration, pkFloat, pkString, pkSet, pkClass, pkInt64 };

// One published property: name, kind, ordinal range and typed access. Ordinal kinds (integer,
// character, Boolean, enumeration, the bit mask of a set, 64-bit integer) go through GetOrdinal and
// SetOrdinal; a class-kind property only has GetObject, which may answer nullptr.
struct TPropInfo {
  UnicodeString Name;
  TPropertyKind Kind = TPropertyKind::pkInteger;
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  // Enumeration values, or the members of a set: the name of an ordinal, the ordinal of a name.
  std::u16string_view (*ValueName)(int64_t) = nullptr;
  bool (*ValueOfName)(std::u16string_view, int64_t&) = nullptr;
  std::function<int64_t(TPersistent&)> GetOrdinal;
  std::function<void(TPersistent&, int64_t)> SetOrdinal;
  std::function<double(TPersistent&)> GetFloat;
  std::function<void(TPersistent&, double)> SetFloat;
  std::function<UnicodeString(TPersistent&)> GetString;
  std::function<void(TPersistent&, const UnicodeString&)> SetString;
  std::function<TPersistent*(TPersistent&)> GetObject;
};

// The element name of an enumeration property's value; empty for a value without a name.
UnicodeString GetEnumProp(TPersistent& AObject, const TPropInfo& AInfo);
// False, and nothing assigned, for a name the type does not know (compared without regard to case).
bool SetEnumProp(TPersistent& AObject, const TPropInfo& AInfo, std::u16string_view AName);
// The member names of a set property in ordinal order, joined by ",".
UnicodeString GetSetProp(TPersistent& AObject, const TPropInfo& AInfo);
// Member names joined by ",", with or without "[" and "]"; false, and nothing assigned, for an unknown member.
bool SetSetProp(TPersistent& AObject, const TPropInfo& AInfo, std::u16string_view AText);

// Whether the first name sorts before the second: bytes of the UTF-8 forms, ASCII letters folded to
// upper case, a prefix first.
bool PropertyNameLess(std::u16string_view A, std::u16string_view B);

template <typename T>
struct IsPropertySet : std::false_type {};
template <typename E>
struct IsPropertySet<TSet<E>> : std::true_type {
  using Member = E;
};

// The published properties of a class, kept sorted by PropertyNameLess.
class TPropertyTable {
 public:
  const std::vector<TPropInfo>& GetProperties() const { return FProperties; }
  void Add(TPropInfo AInfo);

 private:
  std::vector<TPropInfo> FProperties;
};

// Builds the table of class C from getter and setter member functions; the kind follows the value type.
//   static const TPropertyTable table = TPropertyTableOf<TFoo>(&TBase::PropertyTable())
//       .Add(u"Zoom", &TFoo::GetZoom, &TFoo::SetZoom).AddObject(u"Font", &TFoo::GetFont);
template <class C>
class TPropertyTableOf : public TPropertyTable {
 public:
  // Starts with the properties of a base class.
  explicit TPropertyTableOf(const TPropertyTable* ABase = nullptr) {
    if (ABase) static_cast<TPropertyTable&>(*this) = *ABase;
  }

  template <class Getter, class Setter>
  TPropertyTableOf&& Add(std::u16string_view AName, Getter AGet, Setter ASet) && {
    using V = std::remove_cvref_t<std::invoke_result_t<Getter, C&>>;
    TPropInfo info;
    info.Name = UnicodeString(AName);
    if constexpr (std::is_same_v<V, UnicodeString>) {
      info.Kind = TPropertyKind::pkString;
      info.GetString = [AGet](TPersistent& o) { return std::invoke(AGet, Self(o)); };
      info.SetString = [ASet](TPersistent& o, const UnicodeString& v) { std::invoke(ASet, Self(o), v); };
    } else if constexpr (std::is_floating_point_v<V>) {
      info.Kind = TPropertyKind::pkFloat;
      info.GetFloat = [AGet](TPersistent& o) { return static_cast<double>(std::invoke(AGet, Self(o))); };
      info.SetFloat = [ASet](TPersistent& o, double v) { std::invoke(ASet, Self(o), static_cast<V>(v)); };
    } else if constexpr (IsPropertySet<V>::value) {
      using E = typename IsPropertySet<V>::Member;
      info.Kind = TPropertyKind::pkSet;
      SetNames<E>(info);
      info.GetOrdinal = [AGet](TPersistent& o) { return static_cast<int64_t>(std::invoke(AGet, Self(o)).Bits()); };
      info.SetOrdinal = [ASet](TPersistent& o, int64_t v) {
        std::invoke(ASet, Self(o), V::FromBits(static_cast<uint64_t>(v)));
      };
    } else {
      static_assert(std::is_integral_v<V> || std::is_enum_v<V>, "no property kind for this value type");
      info.Kind = OrdinalKind<V>();
      if constexpr (std::is_enum_v<V>) {
        SetNames<V>(info);
      } else if constexpr (!std::is_same_v<V, bool>) {
        info.MinValue = static_cast<int64_t>(std::numeric_limits<V>::min());
        info.MaxValue = static_cast<int64_t>(std::numeric_limits<V>::max());
      } else {
        info.MaxValue = 1;
      }
      info.GetOrdinal = [AGet](TPersistent& o) { return static_cast<int64_t>(std::invoke(AGet, Self(o))); };
      info.SetOrdinal = [ASet](TPersistent& o, int64_t v) { std::invoke(ASet, Self(o), static_cast<V>(v)); };
    }
    TPropertyTable::Add(std::move(info));
    return std::move(*this);
  }

  // A property holding an object (a pointer, possibly nullptr) that is stored and filled in place.
  template <class Getter>
  TPropertyTableOf&& AddObject(std::u16string_view AName, Getter AGet) && {
    TPropInfo info;
    info.Name = UnicodeString(AName);
    info.Kind = TPropertyKind::pkClass;
    info.GetObject = [AGet](TPersistent& o) -> TPersistent* { return std::invoke(AGet, Self(o)); };
    TPropertyTable::Add(std::move(info));
    return std::move(*this);
  }

 private:
  static C& Self(TPersistent& AObject) { return static_cast<C&>(AObject); }

  template <class V>
  static constexpr TPropertyKind OrdinalKind() {
    if constexpr (std::is_same_v<V, bool>) return TPropertyKind::pkBoolean;
    if constexpr (std::is_same_v<V, char16_t>) return TPropertyKind::pkChar;
    if constexpr (std::is_enum_v<V>) return TPropertyKind::pkEnumeration;
    if constexpr (sizeof(V) > 4) return TPropertyKind::pkInt64;
    return TPropertyKind::pkInteger;
  }

  template <class E>
  static void SetNames(TPropInfo& AInfo) {
    AInfo.ValueName = [](int64_t v) { return EnumName(static_cast<E>(v)); };
    AInfo.ValueOfName = [](std::u16string_view name, int64_t& v) {
      E value{};
      if (!TryEnumFromName(name, value)) return false;
      v = static_cast<int64_t>(value);
      return true;
    };
    AInfo.MaxValue = static_cast<int64_t>(std::size(TEnumNames<E>::Names)) - 1;
  }
};

// A class as registrations name it: its exact type, and a test for its instances and descendants.
struct TPersistentClass {
  const std::type_info* Type = nullptr;
  bool (*IsInstance)(const TPersistent*) = nullptr;

  template <class C>
  static TPersistentClass Of() {
    return {&typeid(C), [](const TPersistent* o) { return dynamic_cast<const C*>(o) != nullptr; }};
  }
};

// A handler of a registration: (stream, object, element or property name, property or nullptr for
// a class-level handler, processed). The load path reads the flag: true when the element was consumed.
using TPropProcedure = std::function<void(TStream* AStream, TPersistent* AInstance, const UnicodeString& APropertyName,
                                          const TPropInfo* APropInfo, bool& AProcessed)>;

struct TRegisteredClassProp {
  TPersistentClass RegClass;
  UnicodeString RegProp;  // lower case; empty for a class-level registration
  TPropProcedure LoadMethod;
  TPropProcedure StoreMethod;
  TPropProcedure InitMethod;
};

// What LoadEnumeration and LoadSet answer: the stored text, or a number.
using TOrdinalValue = std::variant<RawByteString, int64_t>;

// The walk over published properties; a backend writes and reads the values.
class TCustomProperty {
 public:
  // The owner is not owned; its name is the name under which it is stored.
  TCustomProperty(TPersistent* AOwner, const UnicodeString& AOwnerName);
  virtual ~TCustomProperty() = default;
  TCustomProperty(const TCustomProperty&) = delete;
  TCustomProperty& operator=(const TCustomProperty&) = delete;

  // Resets every property of the owner.
  void Initialize();
  void Load(TStream& AStream) { LoadFromStream(AStream); }
  void Store(TStream& AStream) { SaveToStream(AStream); }
  virtual void LoadFromStream(TStream& AStream);
  virtual void SaveToStream(TStream& AStream);
  // Raises EFOpenError when the file cannot be opened.
  virtual void LoadFromFile(const UnicodeString& AFileName);
  // Writes a new file beside the target and renames it over the target when complete; raises.
  virtual void SaveToFile(const UnicodeString& AFileName);

  void RegisterPropertyClass(const TPersistentClass& AClass, TPropProcedure AStore, TPropProcedure ALoad,
                             TPropProcedure AInit);
  void RegisterProperty(const TPersistentClass& AClass, const UnicodeString& AProperty, TPropProcedure AStore,
                        TPropProcedure ALoad, TPropProcedure AInit);
  void UnregisterClass(const TPersistentClass& AClass);
  void UnregisterProperty(const TPersistentClass& AClass, const UnicodeString& AProperty);
  // The newest class-level registration for the object's class or one of its bases; nullptr for none.
  const TRegisteredClassProp* SearchRegClass(const TPersistent* AObject) const;
  // The newest registration of exactly that class for the property (any case).
  const TRegisteredClassProp* SearchRegProp(const std::type_info& AClass, const UnicodeString& AProperty) const;
  // The object's properties in name order; nothing for nullptr.
  static void GetPropertyList(std::vector<const TPropInfo*>& AList, const TPersistent* AObject);

  void LoadClass(const UnicodeString& AName, TPersistent* AObject, bool AFirst);
  void StoreClass(const UnicodeString& AName, TPersistent* AObject);
  void InitializeClass(const UnicodeString& AName, TPersistent* AObject);
  static int64_t RangedValue(int64_t AMin, int64_t AMax, int64_t AValue);

  TPersistent* GetOwner() const { return FOwner; }
  const UnicodeString& GetOwnerName() const { return FOwnerName; }

 protected:
  // The stream of the running load or store; nullptr outside one.
  TStream* CurrentStream() const { return FStream; }

  virtual void BeforeStoring() {}
  virtual void AfterStoring() {}
  virtual void BeforeLoading() {}
  virtual void AfterLoading() {}
  virtual void BeforeInitializing() {}
  virtual void AfterInitializing() {}
  virtual void LoadObjectBegin(TPersistent* /*AObject*/, const UnicodeString& /*AName*/) {}
  virtual void LoadObjectEnd(TPersistent* /*AObject*/, const UnicodeString& /*AName*/) {}
  virtual void StoreObjectBegin(TPersistent* /*AObject*/, const UnicodeString& /*AName*/) {}
  virtual void StoreObjectEnd(TPersistent* /*AObject*/, const UnicodeString& /*AName*/) {}
  virtual void BeforeStoringProperty(const UnicodeString& /*AName*/) {}
  virtual void AfterStoringProperty(const UnicodeString& /*AName*/) {}
  virtual void BeforeLoadingProperty(const UnicodeString& /*AName*/) {}
  virtual void AfterLoadingProperty(const UnicodeString& /*AName*/) {}

  virtual void StoreInteger(const UnicodeString& AName, int32_t AValue) = 0;
  virtual void StoreChar(const UnicodeString& AName, char16_t AValue) = 0;
  virtual void StoreEnumeration(const UnicodeString& AName, int64_t AOrdinal, const UnicodeString& AElement) = 0;
  virtual void StoreBoolean(const UnicodeString& AName, bool AValue) = 0;
  virtual void StoreFloat(const UnicodeString& AName, double AValue) = 0;
  virtual void StoreString(const UnicodeString& AName, const UnicodeString& AValue) = 0;
  virtual void StoreSet(const UnicodeString& AName, int64_t ABits, const UnicodeString& AMembers) = 0;
  virtual void StoreInt64(const UnicodeString& AName, int64_t AValue) = 0;

  // The next element name inside the enclosing object; empty when that object ends.
  virtual UnicodeString LoadNextPropertyName(const UnicodeString& AEnclosing) = 0;
  // Skips the element of that name.
  virtual void BlindReadNextProperty(TPersistent* AObject, const UnicodeString& AName) = 0;
  virtual int32_t LoadInteger() = 0;
  virtual char16_t LoadChar() = 0;
  virtual TOrdinalValue LoadEnumeration() = 0;
  virtual bool LoadBoolean() = 0;
  virtual double LoadFloat() = 0;
  virtual UnicodeString LoadString() = 0;
  virtual TOrdinalValue LoadSet() = 0;
  virtual int64_t LoadInt64() = 0;

 private:
  void StoreProperty(TPersistent* AObject, const TPropInfo& AInfo);
  void StoreValue(TPersistent* AObject, const TPropInfo& AInfo);
  void LoadProperties(TPersistent* AObject, const UnicodeString& AName, bool AFirst);
  void LoadProperty(TPersistent* AObject, const TPropInfo& AInfo);
  void LoadValue(TPersistent* AObject, const TPropInfo& AInfo);
  void LoadEnumerationValue(TPersistent* AObject, const TPropInfo& AInfo);
  void LoadSetValue(TPersistent* AObject, const TPropInfo& AInfo);
  void InitializeProperty(TPersistent* AObject, const TPropInfo& AInfo);
  // Runs the step with the stream wrapped in a buffer that is flushed also when the step fails.
  void WithBufferedStream(TStream& AStream, const std::function<void()>& AStep);

  TPersistent* FOwner;
  UnicodeString FOwnerName;
  std::vector<TRegisteredClassProp> FRegistry;  // newest first
  TStream* FStream = nullptr;
};

}  // namespace vl
