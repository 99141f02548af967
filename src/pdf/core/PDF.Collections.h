#pragma once
// The container kinds of the PDF object model: arrays and dictionaries with typed access that
// resolves indirect references and checks the kind of each value.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdf/core/PDF.Objects.h"
#include "platform/KV_DateUtils.h"
#include "platform/KV_GraphicTypes.h"

namespace vl {

class TPdfArray : public TPdfBaseObject {
 public:
  TPdfArray();
  ~TPdfArray() override;

  // The array takes the element over and becomes its parent; returns the new index (-1 and
  // nothing stored for no element).
  int32_t Add(std::unique_ptr<TPdfBaseObject> element);
  void Insert(int32_t index, std::unique_ptr<TPdfBaseObject> element);
  void Delete(int32_t index);
  void Clear();
  // Sets this array's own modification mark only.
  void Exchange(int32_t index1, int32_t index2);
  // Raises EListError for an index outside the list.
  TPdfBaseObject* GetItem(int32_t index) const;
  // No range check: the caller keeps the index in range.
  TPdfBaseObject* GetList(int32_t index) const { return FObjects[index].get(); }
  int32_t GetCount() const { return static_cast<int32_t>(FObjects.size()); }

  // The first name element equal to the key ignoring case, else -1.
  int32_t IndexOf(std::u16string_view key) const;
  // The first element whose resolved form is that very object, else -1.
  int32_t IndexOfObject(TPdfBaseObject* object);
  // Searching from the end: the reference element with these numbers, else -1.
  int32_t GetIndexOfIndirectObject(const TPdfObjectID& id) const;
  bool RemoveIndirectObject(const TPdfObjectID& id);
  bool RemoveIndirectObject(int32_t object_id, int32_t generation_id);
  TPdfBaseObject* GetResolvedItem(int32_t index);
  // With lcTempObject and lcStreamDictionary the result belongs to the caller.
  TPdfBaseObject* ResolveItem(int32_t index, TLoadContext context, void* context_object);

  int32_t AddString(const UnicodeString& text);
  int32_t AddString(const RawByteString& bytes);
  int32_t AddByteString(const TBytes& bytes);
  int32_t AddUnicodeString(const UnicodeString& text);
  int32_t AddName(const UnicodeString& name);
  int32_t AddInteger(int32_t value);
  int32_t AddNumber(float value);
  int32_t AddBoolean(bool value);

  // Each clears its output and answers true only when the element has the expected kind.
  bool GetNumber(int32_t index, TPdfNumber*& value) const;
  bool GetDoubleValue(int32_t index, double& value) const;
  bool GetIntValue(int32_t index, int32_t& value) const;
  bool GetNameValue(int32_t index, UnicodeString& value) const;
  bool GetBooleanValue(int32_t index, bool& value) const;
  bool GetStringValue(int32_t index, UnicodeString& value) const;
  bool GetUnicodeStringValue(int32_t index, UnicodeString& value) const;
  bool GetByteStringValue(int32_t index, RawByteString& value) const;
  bool GetByteStringValue(int32_t index, TBytes& value) const;
  bool GetDictionaryValue(int32_t index, TPdfDictionary*& value);
  TPdfDictionary* GetDictionaryValue(int32_t index);
  bool GetArrayValue(int32_t index, TPdfArray*& value);
  bool GetReferenceValue(int32_t index, TPdfReference*& value) const;
  TPdfReference* GetReferenceValue(int32_t index) const;

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoAssign(TPdfBaseObject* source) override;
  bool DoIsEqual(TPdfBaseObject* other) override;
  UnicodeString DoGetAsString() override;
  void DoSaveToStream(TStream& stream, TPdfSaveContext& context) override;

 private:
  void CheckIndex(int32_t index, int32_t limit) const;

  std::vector<std::unique_ptr<TPdfBaseObject>> FObjects;
};

class TPdfDictionary : public TPdfBaseObject {
 public:
  using TEntry = std::pair<UnicodeString, std::unique_ptr<TPdfBaseObject>>;
  // In the order the keys were first added.
  using TEntries = std::vector<TEntry>;

  TPdfDictionary();
  // A stream creates its dictionary with itself as parent.
  explicit TPdfDictionary(TPdfBaseObject* parent);
  ~TPdfDictionary() override;

  TPdfDictType GetDictType() const { return FDictType; }
  const TEntries& GetDictionary() const { return FEntries; }
  int32_t GetCount() const { return static_cast<int32_t>(FEntries.size()); }
  // The name under "Type", else under "type", else empty.
  UnicodeString GetType();

  // Replaces (and frees) a value stored under the key; the dictionary becomes the parent.
  // No value stores nothing.
  void Add(std::u16string_view key, std::unique_ptr<TPdfBaseObject> value);
  void DeleteKey(std::u16string_view key);
  bool ContainsKey(std::u16string_view key) const { return FindPosition(key) != NotFound; }
  void Clear();
  // Takes over the other dictionary's entries, object numbers and modified flag; it is left empty.
  void TakeEntries(TPdfDictionary& other);
  // Raises EListError when the new key exists already.
  void RenameKey(std::u16string_view old_key, std::u16string_view new_key);

  // The stored value; references stay unresolved.
  TPdfBaseObject* Lookup(std::u16string_view key) const;
  TPdfBaseObject* GetValueItem(std::u16string_view key) const { return Lookup(key); }
  TPdfBaseObject* LookupAndResolve(std::u16string_view key);
  // The same, but an object that cannot be read counts as absent and marks its document repaired.
  TPdfBaseObject* LookupReadable(std::u16string_view key);
  // With lcTempObject and lcStreamDictionary the result belongs to the caller (a direct value
  // is cloned).
  TPdfBaseObject* LookupAndResolve(std::u16string_view key, TLoadContext context, void* context_object);
  // Climbs "Parent" while the key is missing.
  TPdfBaseObject* LookupInheritable(std::u16string_view key);
  TPdfBaseObject* LookupInheritableAndResolve(std::u16string_view key);
  TPdfBaseObject* LookupInheritableAndResolve(std::u16string_view key, TLoadContext context, void* context_object);

  // Typed lookups: each clears its output and answers true only when the value, after
  // resolution, has the expected kind.
  bool LookupBoolean(std::u16string_view key, bool& value);
  bool LookupBooleanDef(std::u16string_view key, bool default_value);
  bool LookupInteger(std::u16string_view key, int32_t& value);
  int32_t LookupIntegerDef(std::u16string_view key, int32_t default_value);
  bool LookupReal(std::u16string_view key, double& value);
  bool LookupName(std::u16string_view key, UnicodeString& value);
  UnicodeString LookupNameDef(std::u16string_view key, const UnicodeString& default_value);
  bool LookupString(std::u16string_view key, UnicodeString& value);
  bool LookupByteString(std::u16string_view key, RawByteString& value);
  bool LookupByteString(std::u16string_view key, TBytes& value);
  bool LookupUnicodeString(std::u16string_view key, UnicodeString& value);
  UnicodeString LookupUnicodeStringDef(std::u16string_view key, const UnicodeString& default_value);
  bool LookupDictionary(std::u16string_view key, TPdfDictionary*& value);
  TPdfDictionary* LookupDictionary(std::u16string_view key);
  bool LookupArray(std::u16string_view key, TPdfArray*& value);
  TPdfArray* LookupArray(std::u16string_view key);
  bool LookupStream(std::u16string_view key, TPdfStream*& value);
  // Only a stored reference.
  bool LookupReference(std::u16string_view key, TPdfReference*& value) const;
  TPdfReference* LookupReference(std::u16string_view key) const;
  // Appends the text of every string element of a stored array; true whenever it is one.
  bool LookupStringArray(std::u16string_view key, std::vector<UnicodeString>& strings) const;
  // The dictionary behind a stored reference, as a copy the caller owns.
  bool LookupStreamDictionary(std::u16string_view key, std::unique_ptr<TPdfDictionary>& value);
  // An array of exactly four numbers, ordered so that Left <= Right and Top <= Bottom.
  bool LookupRect(std::u16string_view key, TRect& value);
  bool LookupRect(std::u16string_view key, TPdfRect& value);
  // Six numbers; the output stays the identity when the lookup fails.
  bool LookupMatrix(std::u16string_view key, TCTM& value);

  // The typed lookup here, then on the dictionaries up the chain of parent keys.
  bool LookupIntegerInheritable(std::u16string_view key, std::u16string_view parent_key, int32_t& value);
  int32_t LookupIntegerInheritableDef(std::u16string_view key, std::u16string_view parent_key,
                                      int32_t default_value);
  bool LookupNameInheritable(std::u16string_view key, std::u16string_view parent_key, UnicodeString& value);
  bool LookupByteStringInheritable(std::u16string_view key, std::u16string_view parent_key,
                                   RawByteString& value);
  bool LookupUnicodeStringInheritable(std::u16string_view key, std::u16string_view parent_key,
                                      UnicodeString& value);
  bool LookupArrayInheritable(std::u16string_view key, std::u16string_view parent_key, TPdfArray*& value);
  TPdfDictionary* LookupDictionaryInheritable(std::u16string_view key, std::u16string_view parent_key);

  void AddNumber(std::u16string_view key, double value);
  void AddInteger(std::u16string_view key, int32_t value);
  void AddBoolean(std::u16string_view key, bool value);
  void AddName(std::u16string_view key, const UnicodeString& name);
  void AddString(std::u16string_view key, const UnicodeString& text);
  void AddByteString(std::u16string_view key, const RawByteString& bytes);
  void AddByteString(std::u16string_view key, const TBytes& bytes);
  void AddUnicodeString(std::u16string_view key, const UnicodeString& text);
  void AddHexString(std::u16string_view key, const UnicodeString& text);
  TPdfDictionary* AddDictionary(std::u16string_view key);
  // Stored as left, bottom, right, top.
  void AddRect(std::u16string_view key, const TRect& rect);
  void AddRect(std::u16string_view key, const TPdfRect& rect);
  void AddMatrix(std::u16string_view key, double a, double b, double c, double d, double e, double f);
  void AddDate(std::u16string_view key, TDateTime utc);
  // Copies of the given objects.
  void AddDictString(std::u16string_view key, TPdfDictionary* dictionary);
  void AddRefString(std::u16string_view key, TPdfReference* reference);
  void AddArrayString(std::u16string_view key, TPdfArray* array);

 protected:
  // Subclasses name their keys by property index through DoGetKeyString.
  virtual void DoInitialize() {}
  virtual UnicodeString DoGetKeyString(int32_t index);

  UnicodeString GetNameProperty(int32_t index);
  void SetNameProperty(int32_t index, const UnicodeString& value);
  UnicodeString GetStrProperty(int32_t index);
  void SetStrProperty(int32_t index, const UnicodeString& value);
  UnicodeString GetUnicodeStrProperty(int32_t index);
  void SetUnicodeStrProperty(int32_t index, const UnicodeString& value);
  int32_t GetIntProperty(int32_t index);
  void SetIntProperty(int32_t index, int32_t value);
  TDateTime GetDateProperty(int32_t index);
  void SetDateProperty(int32_t index, TDateTime value);
  TPdfDictionary* GetDictProperty(int32_t index);
  void SetDictProperty(int32_t index, TPdfDictionary* value);
  TPdfReference* GetRefProperty(int32_t index);
  void SetRefProperty(int32_t index, TPdfReference* value);
  TPdfArray* GetArrayProperty(int32_t index);
  void SetArrayProperty(int32_t index, TPdfArray* value);
  TPdfRect GetRectProperty(int32_t index);
  void SetRectProperty(int32_t index, const TPdfRect& value);

  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoAssign(TPdfBaseObject* source) override;
  bool DoIsEqual(TPdfBaseObject* other) override;
  UnicodeString DoGetAsString() override;
  void DoSaveToStream(TStream& stream, TPdfSaveContext& context) override;

  TPdfDictType FDictType = TPdfDictType::dtDictionary;

 private:
  template <typename TypedLookup>
  bool LookupUpChain(std::u16string_view parent_key, TypedLookup lookup);

  static constexpr size_t NotFound = static_cast<size_t>(-1);
  // Small dictionaries, nearly all of them, are searched in place; larger ones get a hash index.
  static constexpr size_t LinearSearchLimit = 12;
  size_t FindPosition(std::u16string_view key) const;
  void RebuildIndex();
  // Entries of distinct keys in place of the present ones.
  void AdoptEntries(TEntries entries);

  TEntries FEntries;
  // Looks keys up by view, so a literal key allocates nothing.
  struct TKeyHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view key) const { return std::hash<std::u16string_view>{}(key); }
  };
  std::unordered_map<UnicodeString, size_t, TKeyHash, std::equal_to<>> FIndex;
};

// The object when it is a plain dictionary, else nothing.
inline TPdfDictionary* AsDictionary(TPdfBaseObject* object) {
  return ObjectAs<TPdfDictionary>(object, TPdfObjectType::otDictionary);
}

}  // namespace vl
