#pragma once
// The PDF object model: the common base, object identifiers, load contexts, the scalar kinds
// and indirect references. Arrays and dictionaries are in PDF.Collections.h.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/KV_Object.h"
#include "platform/KV_Strings.h"
#include "platform/PdfTypes.h"
#include "platform/Recycler.h"

namespace vl {

class TStream;
class TPdfSaveContext;
class TPdfObjectManager;
class TPdfArray;
class TPdfDictionary;
class TPdfStream;

// Object number and generation of an indirect object.
struct TPdfObjectID {
  int32_t ObjectID = -1;
  uint16_t GenerationID = 0;

  static constexpr TPdfObjectID Create(int32_t object_id, uint16_t generation_id) {
    return TPdfObjectID{object_id, generation_id};
  }
  static constexpr TPdfObjectID InvalidID() { return TPdfObjectID{-1, 0}; }
  constexpr bool operator==(const TPdfObjectID&) const = default;
};

// How a reference is resolved; passed through the object manager to the parser.
enum class TLoadContext : uint8_t {
  lcNormal,
  lcSignatureDict,
  lcObjectDigest,
  lcSingleStepResolve,
  lcForceReLoad,
  lcTempObject,
  lcStreamDictionary
};

// Containers nested deeper than this are refused by copying and writing, and compare unequal;
// the parser keeps what it builds below it.
constexpr int MaxObjectNesting = 512;
// Steps a chain of references may take before it counts as unresolvable.
constexpr int MaxReferenceChain = 100;

// Documents hold objects by the ten thousand and drop them all at once; their blocks are kept for reuse.
class TPdfBaseObject : public TObject, public TRecycled<TPdfBaseObject> {
 public:
  TPdfBaseObject() = default;
  ~TPdfBaseObject() override = default;
  TPdfBaseObject(const TPdfBaseObject&) = delete;
  TPdfBaseObject& operator=(const TPdfBaseObject&) = delete;

  int32_t GetObjectID() const { return FObjectID; }
  int32_t GetGenerationID() const { return FGenerationID; }
  TPdfObjectType GetObjectType() const { return FObjectType; }
  TPdfBaseObject* GetParentObject() const { return FParent; }
  TPdfObjectID GetID() const;
  // Number times 65536 plus the low 16 bits of the generation.
  int64_t GetUniqueObjID() const;
  bool GetModified() const { return FModified; }
  // Stores the flag here and on every container up the parent chain.
  void SetModified(bool value);

  UnicodeString GetAsString() { return DoGetAsString(); }
  // The object itself; a reference gives what it resolves to (nothing when it cannot).
  TPdfBaseObject* GetAsObject() { return DoGetAsObject(); }

  void Assign(TPdfBaseObject* source, bool copy_numbers);
  void Assign(TPdfBaseObject* source) { Assign(source, true); }
  // A parentless copy with the numbers; the caller owns it.
  std::unique_ptr<TPdfBaseObject> Clone();
  bool IsEqual(TPdfBaseObject* other);
  void SaveToStream(TStream& stream, TPdfSaveContext& context);
  void Decrypt() { DoDecrypt(); }
  void RemoveParent() { FParent = nullptr; }
  void SetID(int32_t object_id, int32_t generation_id);

  void* Tag = nullptr;  // free for callers

 protected:
  virtual std::unique_ptr<TPdfBaseObject> DoGetClassInstance();
  virtual void DoAssign(TPdfBaseObject* source);
  virtual bool DoIsEqual(TPdfBaseObject* other);
  virtual UnicodeString DoGetAsString() = 0;
  virtual TPdfBaseObject* DoGetAsObject() { return this; }
  // Writes the text form.
  virtual void DoSaveToStream(TStream& stream, TPdfSaveContext& context);
  virtual void DoDecrypt() {}

  // One byte per character: the low 8 bits of each code unit.
  static void WriteText(TStream& stream, std::u16string_view text);
  static void WriteBytes(TStream& stream, std::string_view bytes);

  TPdfObjectType FObjectType = TPdfObjectType::otUnknown;
  int32_t FObjectID = -1;
  int32_t FGenerationID = 0;
  bool FModified = false;
  TPdfBaseObject* FParent = nullptr;

  friend class TPdfArray;
  friend class TPdfDictionary;
  friend class TPdfStream;
};

// Counts nesting on the current thread while containers copy, compare or write themselves.
class TNestingGuard {
 public:
  TNestingGuard();
  ~TNestingGuard();
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;
  bool TooDeep() const;
  // Raises when TooDeep.
  void Check() const;
};

class TPdfNull : public TPdfBaseObject {
 public:
  TPdfNull();

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoAssign(TPdfBaseObject* source) override;
  bool DoIsEqual(TPdfBaseObject* other) override;
  UnicodeString DoGetAsString() override;
};

class TPdfBoolean : public TPdfBaseObject {
 public:
  explicit TPdfBoolean(bool value = false);
  bool GetValue() const { return FValue; }
  void SetValue(bool value) { FValue = value; }

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoAssign(TPdfBaseObject* source) override;
  bool DoIsEqual(TPdfBaseObject* other) override;
  UnicodeString DoGetAsString() override;

 private:
  bool FValue = false;
};

class TPdfNumber : public TPdfBaseObject {
 public:
  // Value 0, marked integer.
  TPdfNumber();
  static std::unique_ptr<TPdfNumber> CreateAsInteger(int32_t value);
  // The value arrives at single precision; not marked integer.
  static std::unique_ptr<TPdfNumber> CreateAsSingle(float value);
  static std::unique_ptr<TPdfNumber> CreateAsString(const UnicodeString& text);
  // The same from text that is ASCII, as a parser reads it.
  static std::unique_ptr<TPdfNumber> CreateAsAsciiString(std::string_view text);

  // Rounded; halves at single precision go up (2.5 gives 3, -2.5 gives -2); saturates to 32 bits.
  int32_t GetAsInteger() const;
  void SetAsInteger(int32_t value);
  double GetAsSingle() const { return FValue; }
  void SetAsSingle(double value) { FValue = value; }
  // Marked integer exactly when the text has no "."; unparsable text gives 0.
  void SetAsString(const UnicodeString& text);
  bool GetIsInteger() const { return FIsInteger; }

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoAssign(TPdfBaseObject* source) override;
  bool DoIsEqual(TPdfBaseObject* other) override;
  UnicodeString DoGetAsString() override;

 private:
  void SetAsBytes(std::string_view bytes, bool AIsInteger, bool AMayBeReal);

  double FValue = 0;
  bool FIsInteger = true;
};

class TPdfString : public TPdfBaseObject {
 public:
  TPdfString();
  // The text narrowed through the ANSI code page.
  explicit TPdfString(const UnicodeString& text, bool hex_encoded = false);
  // The bytes unchanged.
  explicit TPdfString(const RawByteString& bytes);
  // The bytes, marked for hexadecimal output.
  explicit TPdfString(const TBytes& bytes);

  // The bytes widened through the ANSI code page; writing clears the hex mark.
  UnicodeString GetText() const;
  void SetText(const UnicodeString& text);
  const RawByteString& GetTextAsByteString() const { return FText; }
  void SetTextAsByteString(const RawByteString& bytes);
  TBytes GetTextAsByteArray() const { return RawByteStrToArray(FText); }
  void SetTextAsByteArray(const TBytes& bytes);
  // The text-string reading: UTF-16 after a byte-order mark, else PDFDocEncoding.
  UnicodeString GetTextAsUnicode() const;
  // Stores FE FF and UTF-16BE; the hex mark and the string type stay.
  void SetTextAsUnicode(const UnicodeString& text);
  bool GetIsHexEncoded() const { return FIsHexEncoded; }
  void SetIsHexEncoded(bool value) { FIsHexEncoded = value; }
  void EncodeHex() { FIsHexEncoded = true; }
  TPdfStringType GetStringType() const { return FStringType; }

  static RawByteString ArrayToRawByteStr(const TBytes& bytes);
  static TBytes RawByteStrToArray(const RawByteString& bytes);

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoAssign(TPdfBaseObject* source) override;
  bool DoIsEqual(TPdfBaseObject* other) override;
  UnicodeString DoGetAsString() override;
  // Encrypts with the context's handler and the numbers of the object being written.
  void DoSaveToStream(TStream& stream, TPdfSaveContext& context) override;

 private:
  RawByteString FText;
  bool FIsHexEncoded = false;
  TPdfStringType FStringType = TPdfStringType::stEncoded;
};

// Maps one PDFDocEncoding byte to UTF-16; undefined codes give U+FFFD.
char16_t PdfDocEncodingToUnicode(uint8_t code);

class TPdfName : public TPdfBaseObject {
 public:
  TPdfName();
  // The name without its solidus, escapes resolved.
  explicit TPdfName(UnicodeString name);
  const UnicodeString& GetName() const { return FName; }
  void SetName(const UnicodeString& name) { FName = name; }

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoAssign(TPdfBaseObject* source) override;
  bool DoIsEqual(TPdfBaseObject* other) override;
  UnicodeString DoGetAsString() override;
  // Escaped for the context's version, with a trailing space.
  void DoSaveToStream(TStream& stream, TPdfSaveContext& context) override;

 private:
  UnicodeString FName;
};

// Keeps the referenced number and generation in the base fields and caches the object it
// resolves to; that object belongs to the object manager.
class TPdfReference : public TPdfBaseObject {
 public:
  TPdfReference();
  explicit TPdfReference(TPdfObjectManager* manager);
  static std::unique_ptr<TPdfReference> CreateReference(int32_t object_id, TPdfBaseObject* referenced,
                                                        TPdfObjectManager* manager, int32_t generation_id);
  static std::unique_ptr<TPdfReference> CreateReference(const TPdfObjectID& id, TPdfBaseObject* referenced,
                                                        TPdfObjectManager* manager);

  void SetObjectId(int32_t value) { FObjectID = value; }
  void SetGenerationId(int32_t value) { FGenerationID = value; }
  TPdfBaseObject* GetReference() const { return FReference; }
  void SetReference(TPdfBaseObject* value) { FReference = value; }
  TPdfObjectManager* GetPdfObjectManager() const { return FPdfObjectManager; }
  void SetPdfObjectManager(TPdfObjectManager* manager) { FPdfObjectManager = manager; }

  // Numbers 0 0 and no cached object; the manager stays.
  void Clear();
  bool IsEqualReference(const TPdfReference* other) const;
  bool IsEqualID(const TPdfObjectID& id) const;
  // With lcTempObject and lcStreamDictionary the result belongs to the caller.
  TPdfBaseObject* Resolve(TLoadContext context, void* context_object);
  // The dictionary of the referenced dictionary or stream, as a copy owned by the caller.
  std::unique_ptr<TPdfDictionary> ResolveStreamDictionary();

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoAssign(TPdfBaseObject* source) override;
  bool DoIsEqual(TPdfBaseObject* other) override;
  UnicodeString DoGetAsString() override;
  TPdfBaseObject* DoGetAsObject() override;

 private:
  TPdfBaseObject* CachedOrLoaded();
  TPdfBaseObject* FollowChain(TPdfBaseObject* start);
  TPdfBaseObject* ResolveForDigest(void* context_object);
  TPdfBaseObject* ResolveOwned(TLoadContext context, void* context_object);

  TPdfBaseObject* FReference = nullptr;
  TPdfObjectManager* FPdfObjectManager = nullptr;
};

// The text form of a number, which is also its PDF output.
UnicodeString PdfNumberToString(double value, bool is_integer);

// The object when it is of the given kind, else nothing.
template <typename T>
T* ObjectAs(TPdfBaseObject* object, TPdfObjectType type) {
  return object && object->GetObjectType() == type ? static_cast<T*>(object) : nullptr;
}

// The object a reference leads to (nothing when it leads nowhere); any other object itself.
inline TPdfBaseObject* Resolved(TPdfBaseObject* object) { return object ? object->GetAsObject() : nullptr; }

}  // namespace vl
