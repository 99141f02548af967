#pragma once
// The container kinds of the PDF object model: arrays and dictionaries with typed access that
// resolves indirect references and checks the kind of each value.
#include <cstdint>
#include <memory>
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
  int32_t IndexOf(const UnicodeString& key) const;
  // The first element whose resolved form is that very object, else -1.
  int32_t IndexOfObject(TPdfBaseObject* object);
  // Searching from the end: the reference element with these numbers, else -1.
  int32_t GetIndexOfIndirectObject(const TPdfObjectID& id) const;
  bool RemoveIndirectObject(const TPdfObjectID& id);
  bool RemoveIndirectObject(int32_t object_id, int32_t generation_id);
  TPdfBaseObject* GetResolvedItem(int32_t index);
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
  void Add(const UnicodeString& key, std::unique_ptr<TPdfBaseObject> value);
  void DeleteKey(const UnicodeString& key);
  bool ContainsKey(const UnicodeString& key) const { return FIndex.count(key) != 0; }
  void Clear();
  // Raises EListError when the new key exists already.
  void RenameKey(const UnicodeString& old_key, const UnicodeString& new_key);

  // The stored value; references stay unresolved.
  TPdfBaseObject* Lookup(const UnicodeString& key) const;
  TPdfBaseObject* GetValueItem(const UnicodeString& key) const { return Lookup(key); }
  TPdfBaseObject* LookupAndResolve(const UnicodeString& key);
  // With lcTempObject and lcStreamDictionary the result belongs to the caller (a direct value
  // is cloned under lcTempObject).
  TPdfBaseObject* LookupAndResolve(const UnicodeString& key, TLoadContext context, void* context_object);
  // Climbs "Parent" while the key is missing.
  TPdfBaseObject* LookupInheritable(const UnicodeString& key);
  TPdfBaseObject* LookupInheritableAndResolve(const UnicodeString& key);
  TPdfBaseObject* LookupInheritableAndResolve(const UnicodeString& key, TLoadContext context, void* context_object);

  // Typed lookups: each clears its output and answers true only when the value, after
  // resolution, has the expected kind.
  bool LookupBoolean(const UnicodeString& key, bool& value);
  bool LookupBooleanDef(const UnicodeString& key, bool default_value);
  bool LookupInteger(const UnicodeString& key, int32_t& value);
  int32_t LookupIntegerDef(const UnicodeString& key, int32_t default_value);
  bool LookupReal(const UnicodeString& key, double& value);
  bool LookupName(const UnicodeString& key, UnicodeString& value);
  UnicodeString LookupNameDef(const UnicodeString& key, const UnicodeString& default_value);
  bool LookupString(const UnicodeString& key, UnicodeString& value);
  bool LookupByteString(const UnicodeString& key, RawByteString& value);
  bool LookupByteString(const UnicodeString& key, TBytes& value);
  bool LookupUnicodeString(const UnicodeString& key, UnicodeString& value);
  UnicodeString LookupUnicodeStringDef(const UnicodeString& key, const UnicodeString& default_value);
  bool LookupDictionary(const UnicodeString& key, TPdfDictionary*& value);
  TPdfDictionary* LookupDictionary(const UnicodeString& key);
  bool LookupArray(const UnicodeString& key, TPdfArray*& value);
  TPdfArray* LookupArray(const UnicodeString& key);
  bool LookupStream(const UnicodeString& key, TPdfStream*& value);
  // Only a stored reference.
  bool LookupReference(const UnicodeString& key, TPdfReference*& value) const;
  TPdfReference* LookupReference(const UnicodeString& key) const;
  // Appends the text of every string element of a stored array; true whenever it is one.
  bool LookupStringArray(const UnicodeString& key, std::vector<UnicodeString>& strings) const;
  // The dictionary behind a stored reference, as a copy the caller owns.
  bool LookupStreamDictionary(const UnicodeString& key, std::unique_ptr<TPdfDictionary>& value);
  // An array of exactly four numbers, ordered so that Left <= Right and Top <= Bottom.
  bool LookupRect(const UnicodeString& key, TRect& value);
  bool LookupRect(const UnicodeString& key, TPdfRect& value);
  // Six numbers; the output stays the identity when the lookup fails.
  bool LookupMatrix(const UnicodeString& key, TCTM& value);

  // The typed lookup here, then on the dictionaries up the chain of parent keys.
  bool LookupIntegerInheritable(const UnicodeString& key, const UnicodeString& parent_key, int32_t& value);
  int32_t LookupIntegerInheritableDef(const UnicodeString& key, const UnicodeString& parent_key,
                                      int32_t default_value);
  bool LookupNameInheritable(const UnicodeString& key, const UnicodeString& parent_key, UnicodeString& value);
  bool LookupByteStringInheritable(const UnicodeString& key, const UnicodeString& parent_key,
                                   RawByteString& value);
  bool LookupUnicodeStringInheritable(const UnicodeString& key, const UnicodeString& parent_key,
                                      UnicodeString& value);
  bool LookupArrayInheritable(const UnicodeString& key, const UnicodeString& parent_key, TPdfArray*& value);
  TPdfDictionary* LookupDictionaryInheritable(const UnicodeString& key, const UnicodeString& parent_key);

  void AddNumber(const UnicodeString& key, double value);
  void AddInteger(const UnicodeString& key, int32_t value);
  void AddBoolean(const UnicodeString& key, bool value);
  void AddName(const UnicodeString& key, const UnicodeString& name);
  void AddString(const UnicodeString& key, const UnicodeString& text);
  void AddByteString(const UnicodeString& key, const RawByteString& bytes);
  void AddByteString(const UnicodeString& key, const TBytes& bytes);
  void AddUnicodeString(const UnicodeString& key, const UnicodeString& text);
  void AddHexString(const UnicodeString& key, const UnicodeString& text);
  TPdfDictionary* AddDictionary(const UnicodeString& key);
  // Stored as left, bottom, right, top.
  void AddRect(const UnicodeString& key, const TRect& rect);
  void AddRect(const UnicodeString& key, const TPdfRect& rect);
  void AddMatrix(const UnicodeString& key, double a, double b, double c, double d, double e, double f);
  void AddDate(const UnicodeString& key, TDateTime utc);
  // Copies of the given objects.
  void AddDictString(const UnicodeString& key, TPdfDictionary* dictionary);
  void AddRefString(const UnicodeString& key, TPdfReference* reference);
  void AddArrayString(const UnicodeString& key, TPdfArray* array);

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
  bool LookupUpChain(const UnicodeString& parent_key, TypedLookup lookup);

  TEntries FEntries;
  std::unordered_map<UnicodeString, size_t> FIndex;
};

}  // namespace vl
