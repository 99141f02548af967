#pragma once
// The small PostScript interpreter that runs Type 1 font programs: objects with shared storage, the
// operand, dictionary and execution stacks, the token loop over files, and the readers of its results.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Font.Type1BlockPool.h"
#include "KV_Classes.h"
#include "PLScanner.h"

namespace vl {

enum class TPLObjectType {
  pltUnknown, pltInteger, pltNumber, pltBoolean, pltName, pltString, pltArray, pltDictionary, pltMark,
  pltProcedureMark, pltPackedArray, pltFile, pltNull, pltOperator
};
enum class TPLAccessType { plaUnlimited, plaReadOnly, plaExecuteOnly, plaNoAccess };
enum class TPLResult {
  plrSuccess, plrError, plrLimitCheck, plrRangeCheck, plrTypeCheck, plrInvalidAccess, plrStackUnderFlow,
  plrDictStackUnderFlow, plrUndefined, plrUnmatchedmark, plrUndefinedResult, plrInvalidFont
};

// The encryption of eexec parts and charstrings: each cipher byte c gives c XOR (r >> 8).
inline constexpr uint16_t Type1EexecKey = 55665;
inline constexpr uint16_t Type1CharstringKey = 4330;
void Type1Decrypt(std::string& bytes, uint16_t key);
// Decrypts cipher into out, leaving out the first skip plain bytes; out may be cipher's own data when skip
// is 0.
void Type1Decrypt(std::string_view cipher, uint16_t key, size_t skip, char* out);

class TPLObject;
using TPLObjectPtr = std::unique_ptr<TPLObject>;

class TPLObject : public TType1Pooled {
 public:
  explicit TPLObject(TPLObjectType type) : FObjectType(type) {}
  virtual ~TPLObject() = default;
  TPLObjectPtr Copy() const { return DoCopy(); }
  TPLObjectType GetObjectType() const { return FObjectType; }
  TPLAccessType GetAccessType() const { return DoGetAccesType(); }
  void SetAccessType(TPLAccessType access) { DoSetAccessType(access); }
  bool GetExecuteable() const { return FExecuteable; }
  void SetExecuteable(bool value) { FExecuteable = value; }
  virtual bool IsEqual(const TPLObject&) const { return false; }

 protected:
  TPLObject(const TPLObject&) = default;
  virtual TPLObjectPtr DoCopy() const = 0;
  virtual TPLAccessType DoGetAccesType() const { return FAccessType; }
  virtual void DoSetAccessType(TPLAccessType access) { FAccessType = access; }

 private:
  TPLObjectType FObjectType;
  TPLAccessType FAccessType = TPLAccessType::plaUnlimited;
  bool FExecuteable = false;
};

// Handles copy themselves field by field.
template <typename Derived, TPLObjectType Type>
class TPLObjectOf : public TPLObject {
 public:
  TPLObjectOf() : TPLObject(Type) {}

 protected:
  TPLObjectPtr DoCopy() const override { return std::make_unique<Derived>(static_cast<const Derived&>(*this)); }
};

class TPLVMObject : public TType1Pooled {
 public:
  virtual ~TPLVMObject() = default;
};

class TPLObjectVMString : public TPLVMObject {
 public:
  std::string FString;
  int64_t FHandles = 0;  // handles ever made to it: the bytes of a string held once can be handed over
};

class TPLObjectVMArray : public TPLVMObject {
 public:
  explicit TPLObjectVMArray(int32_t n);
  TPLResult Get(int32_t i, TPLObject*& value) const;
  TPLResult Put(int32_t i, TPLObjectPtr value);
  int32_t GetCount() const { return static_cast<int32_t>(FValue.size()); }
  std::vector<TPLObjectPtr> FValue;
};

struct TPLObjectDictEntry {
  TPLObjectPtr FKey;
  TPLObjectPtr FValue;
};

// The hash of a name, computed once when the name is made and carried by its copies.
inline size_t PLNameHash(std::string_view text) { return std::hash<std::string_view>{}(text); }

struct TPLNameKey {
  std::string_view Text;
  size_t Hash;
};

struct TPLObjectDictEntry;

// What the value of a name looked up through the dictionary stack depends on: the stack itself, and the
// definitions of names with the same hash, counted per bucket of hashes. A name executed again and again
// in a procedure keeps the value it found until one of them changes.
struct TPLLookupGenerations {
  static constexpr size_t BucketCount = 256;
  uint64_t Stack = 1;
  std::array<uint64_t, BucketCount> Buckets{};
  uint64_t& BucketOf(size_t hash) { return Buckets[hash % BucketCount]; }
};

// Positions of a dictionary's name keys, by open addressing over a power-of-two table: a name is
// looked up in every dictionary of the stack, and a modulo per probe would cost more than the rest.
class TPLNameIndex {
 public:
  // The position of the entry whose key is the name, or -1.
  int64_t Find(const TPLNameKey& key, const std::vector<TPLObjectDictEntry>& entries) const;
  void Insert(size_t hash, size_t position);

 private:
  struct TSlot {
    size_t Hash;
    size_t Position;  // plus one; 0 marks an empty slot
  };
  void Grow();
  std::vector<TSlot> FSlots;
  size_t FCount = 0;
};

class TPLObjectVMDictionary : public TPLVMObject {
 public:
  // The entry whose key IsEqual the key, or none.
  TPLObjectDictEntry* Lookup(const TPLObject& key);
  // Replaces an equal entry in place or appends.
  void Add(TPLObjectPtr key, TPLObjectPtr value);
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  std::vector<TPLObjectDictEntry> FList;
  TPLAccessType FAccessType = TPLAccessType::plaUnlimited;
  TPLLookupGenerations* FGenerations = nullptr;  // the interpreter's, told of every name defined

 private:
  TPLNameIndex FNameIndex;
};

class TPLObjectVMFile : public TPLVMObject {
 public:
  explicit TPLObjectVMFile(TStream* stream) : FStream(stream) {}
  TStream* FStream;
  int64_t FClosedPosition = 0;
};

class TPLObjectInteger : public TPLObjectOf<TPLObjectInteger, TPLObjectType::pltInteger> {
 public:
  explicit TPLObjectInteger(int32_t value) : FValue(value) {}
  bool IsEqual(const TPLObject& other) const override;
  int32_t FValue;
};

class TPLObjectNumber : public TPLObjectOf<TPLObjectNumber, TPLObjectType::pltNumber> {
 public:
  explicit TPLObjectNumber(double value) : FValue(value) {}
  bool IsEqual(const TPLObject& other) const override;
  double FValue;
};

class TPLObjectBoolean : public TPLObjectOf<TPLObjectBoolean, TPLObjectType::pltBoolean> {
 public:
  explicit TPLObjectBoolean(bool value) : FValue(value) {}
  bool IsEqual(const TPLObject& other) const override;
  bool FValue;
};

// Name texts are kept as the bytes of the program.
class TPLObjectName : public TPLObjectOf<TPLObjectName, TPLObjectType::pltName> {
 public:
  explicit TPLObjectName(std::string value) : FValue(std::move(value)), FHash(PLNameHash(FValue)) {}
  bool IsEqual(const TPLObject& other) const override;
  TPLNameKey Key() const { return {FValue, FHash}; }
  std::string FValue;

  // The value found by the last lookup through the dictionary stack, while the generations it was
  // found under hold.
  struct TLookupCache {
    const TPLLookupGenerations* Owner = nullptr;
    uint64_t Stack = 0, Bucket = 0;
    TPLObject* Value = nullptr;
  };
  mutable TLookupCache FLookupCache;

 private:
  size_t FHash;
};

class TPLObjectNull : public TPLObjectOf<TPLObjectNull, TPLObjectType::pltNull> {
 public:
  bool IsEqual(const TPLObject& other) const override { return other.GetObjectType() == TPLObjectType::pltNull; }
};

class TPLObjectMark : public TPLObjectOf<TPLObjectMark, TPLObjectType::pltMark> {};
class TPLObjectProcedureMark : public TPLObjectOf<TPLObjectProcedureMark, TPLObjectType::pltProcedureMark> {};

class TPsInterpreter;
using TPLOperatorFunction = TPLResult (TPsInterpreter::*)();

class TPLObjectOperator : public TPLObjectOf<TPLObjectOperator, TPLObjectType::pltOperator> {
 public:
  explicit TPLObjectOperator(TPLOperatorFunction function) : FFunction(function) { SetExecuteable(true); }
  TPLOperatorFunction FFunction;
};

class TPLObjectString : public TPLObjectOf<TPLObjectString, TPLObjectType::pltString> {
 public:
  explicit TPLObjectString(TPLObjectVMString* value) : FValue(value) { ++FValue->FHandles; }
  TPLObjectString(const TPLObjectString& other)
      : TPLObjectOf(other), FLength(other.FLength), FStart(other.FStart), FValue(other.FValue) {
    ++FValue->FHandles;
  }
  TPLObjectString& operator=(const TPLObjectString&) = delete;
  bool IsEqual(const TPLObject& other) const override;
  const std::string& Bytes() const { return FValue->FString; }
  int32_t FLength = 0, FStart = 0;
  TPLObjectVMString* FValue;
};

class TPLObjectArray : public TPLObjectOf<TPLObjectArray, TPLObjectType::pltArray> {
 public:
  TPLObjectArray(TPLObjectVMArray* value, int32_t first, int32_t count)
      : FFirstIndex(first), FCount(count), FValue(value) {}
  TPLResult Get(int32_t i, TPLObject*& value) const;
  TPLResult Put(int32_t i, TPLObjectPtr value);
  int32_t FFirstIndex, FCount;
  TPLObjectVMArray* FValue;
};

class TPLObjectDictionary : public TPLObjectOf<TPLObjectDictionary, TPLObjectType::pltDictionary> {
 public:
  TPLObjectDictionary(TPLObjectVMDictionary* value, int32_t capacity) : FValue(value), FCapacity(capacity) {}
  bool IsEqual(const TPLObject& other) const override;
  TPLResult Add(TPLObjectPtr key, TPLObjectPtr value);
  TPLObjectVMDictionary* FValue;
  int32_t FCapacity;

 protected:
  TPLAccessType DoGetAccesType() const override { return FValue->FAccessType; }
  void DoSetAccessType(TPLAccessType access) override { FValue->FAccessType = access; }
};

class TPLObjectFile : public TPLObjectOf<TPLObjectFile, TPLObjectType::pltFile> {
 public:
  explicit TPLObjectFile(TPLObjectVMFile* value) : FValue(value) {}
  TPLObjectVMFile* FValue;
};

class TPLOperandStack {
 public:
  void Push(TPLObjectPtr object) { FList.push_back(std::move(object)); }
  TPLObjectPtr Pop();
  TPLObject* Top() const { return FList.empty() ? nullptr : FList.back().get(); }
  void Clear() { FList.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  // Position 0 is the bottom.
  TPLObject* GetItem(int32_t i) const { return FList[static_cast<size_t>(i)].get(); }

 private:
  std::vector<TPLObjectPtr> FList;
};

class TPLExecutionStack : public TPLOperandStack {
 public:
  TPLObject* GetTopMostObjectofType(TPLObjectType type) const;
};

class TPLDictionaryStack {
 public:
  explicit TPLDictionaryStack(TPLLookupGenerations* generations = nullptr) : FGenerations(generations) {}
  void Push(TPLObjectPtr dict) {
    FList.push_back(std::move(dict));
    NoteChange();
  }
  TPLObjectDictionary* Top() const;
  // Leaves the three permanent dictionaries and then answers a new handle to the top.
  TPLObjectPtr Pop();
  TPLObject* LookupDictEntry(const TPLObject& key) const;
  TPLObjectDictionary* LookupDictionary(const TPLObject& key) const;
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }

 private:
  void NoteChange() {
    if (FGenerations != nullptr) ++FGenerations->Stack;
  }
  std::vector<TPLObjectPtr> FList;
  TPLLookupGenerations* FGenerations;
};

class TPsInterpreter {
 public:
  // Bounds that keep a hostile program from hanging or exhausting the process.
  static constexpr int32_t MaxOperandStack = 65536;
  static constexpr int32_t MaxDictionaryStack = 256;
  static constexpr int32_t MaxExecutionDepth = 128;
  static constexpr int64_t MaxSteps = 1000000;
  static constexpr int64_t MaxStorageBytes = 64 * 1024 * 1024;

  TPsInterpreter();
  ~TPsInterpreter();
  TPsInterpreter(const TPsInterpreter&) = delete;
  TPsInterpreter& operator=(const TPsInterpreter&) = delete;
  void Clear();
  TPLResult Execute(TStream& stream);

  TPLObjectVMArray* CreateVMArray(int32_t n);
  TPLObjectVMDictionary* CreateVMDictionary();
  TPLObjectVMString* CreateVMString(std::string text);
  TPLObjectVMString* CreateVMString(int32_t length);
  TPLObjectVMFile* CreateVMFile(TStream* stream);
  TPLObject* LookupDictEntry(const TPLObject& key) const { return FDictionaryStack.LookupDictEntry(key); }

  TPLResult ExecuteObjectDirect(const TPLObject& object) { return ExecuteObject(object, true); }
  TPLResult ExecuteObject(const TPLObject& object, bool direct);
  TPLResult ExecuteArray(const TPLObjectArray& array);
  TPLResult ExecuteName(const TPLObjectName& name);
  TPLResult ExecuteOperator(const TPLObjectOperator& op) { return (this->*op.FFunction)(); }
  TPLResult ExecuteFile(const TPLObjectFile& file);

  bool SelectFontDictionary(const UnicodeString& fontname);
  bool SelectDictionary(const UnicodeString& name);
  bool UnselectDictionary();
  bool GetNameValue(const UnicodeString& name, UnicodeString& value, const UnicodeString& def);
  bool GetStringValue(const UnicodeString& name, UnicodeString& value, const UnicodeString& def);
  bool GetIntegerValue(const UnicodeString& name, int32_t& value, int32_t def);
  bool GetNumberValue(const UnicodeString& name, double& value, double def);
  bool GetBoolValue(const UnicodeString& name, bool& value, bool def);
  bool LoadNumberArray(const UnicodeString& name, std::vector<double>& values);
  bool LoadIntegerArray(const UnicodeString& name, std::vector<int32_t>& values);
  bool LoadNameArray(const UnicodeString& name, std::vector<UnicodeString>& values);
  // The last readers of a load: a string that only one handle ever held is handed over, not copied, and
  // the program's own is left empty.
  bool LoadStringArray(const UnicodeString& name, std::vector<std::string>& values);
  bool LoadNameStringDictionary(const UnicodeString& name, std::vector<UnicodeString>& names,
                                std::vector<std::string>& values);
  int32_t GetFontCount() const;
  UnicodeString GetFontname(int32_t i) const;

  TPLOperandStack& GetOperandStack() { return FOperandStack; }
  TPLDictionaryStack& GetDictionaryStack() { return FDictionaryStack; }

 private:
  TPLResult PushChecked(TPLObjectPtr object);
  TPLResult CountStep();
  TPLResult ExecuteToken(int32_t token, std::vector<TPLObjectPtr>& procedure_stack, int32_t& depth);
  TPLResult ExecuteTopLevelName(const std::string& text);
  TPLResult PushToken(TPLObjectPtr object, std::vector<TPLObjectPtr>& procedure_stack, int32_t depth);
  TPLResult EndProcedure(std::vector<TPLObjectPtr>& procedure_stack, int32_t& depth);
  TPLObjectPtr PopValueOf(const UnicodeString& name, int32_t* pushed = nullptr);
  bool LoadNumbers(const UnicodeString& name, std::vector<double>& values);
  void RegisterStorage(std::unique_ptr<TPLVMObject> storage, int64_t bytes);
  TPLObjectPtr MakeDictionary(int32_t capacity);
  TPLObjectPtr MakeArray(std::vector<TPLObjectPtr> elements, bool executable);
  void FillSystemDict();
  void AddOperator(const char* name, TPLOperatorFunction function);

  // Operand helpers of the built-in operators.
  bool HasOperands(int32_t n) const { return FOperandStack.GetCount() >= n; }
  TPLResult BindArray(TPLObjectArray& array, int32_t level);
  TPLResult RunEexec(TPLObjectVMFile& file);

  TPLResult BuiltInMathOperator_idiv();
  TPLResult BuiltInMathOperator_mod();
  TPLResult BuiltInLogicOperator_not();
  TPLResult BuiltInLogicOperator_or();
  TPLResult BuiltInLogicOperator_eq();
  TPLResult BuiltInLogicOperator_ne();
  TPLResult BuiltInStackOperator_dup();
  TPLResult BuiltInStackOperator_index();
  TPLResult BuiltInStackOperator_exch();
  TPLResult BuiltInStackOperator_pop();
  TPLResult BuiltInStackOperator_mark();
  TPLResult BuiltInStackOperator_cleartomark();
  TPLResult BuiltInStackOperator_count();
  TPLResult BuiltInControlOperator_exec();
  TPLResult BuiltInControlOperator_for();
  TPLResult BuiltInControlOperator_if();
  TPLResult BuiltInControlOperator_ifelse();
  TPLResult BuiltInConversionOperator_readonly();
  TPLResult BuiltInConversionOperator_executeonly();
  TPLResult BuiltInConversionOperator_noaccess();
  TPLResult BuiltInConversionOperator_cvx();
  TPLResult BuiltInConversionOperator_type();
  TPLResult BuiltInCompositeOperator_string();
  TPLResult BuiltInCompositeOperator_array();
  TPLResult BuiltInCompositeOperator_arrayend();
  TPLResult BuiltInCompositeOperator_matrix();
  TPLResult BuiltInCompositeOperator_get();
  TPLResult BuiltInCompositeOperator_put();
  TPLResult BuiltInCompositeOperator_getinterval();
  TPLResult BuiltInCompositeOperator_putinterval();
  TPLResult BuiltInDictOperator_dict();
  TPLResult BuiltInDictOperator_begin();
  TPLResult BuiltInDictOperator_end();
  TPLResult BuiltInDictOperator_def();
  TPLResult BuiltInDictOperator_known();
  TPLResult BuiltInDictOperator_where();
  TPLResult BuiltInDictOperator_load();
  TPLResult BuiltInDictOperator_currentdict();
  TPLResult BuiltInDictOperator_bind();
  TPLResult BuiltInFontOperator_definefont();
  TPLResult BuiltInFontOperator_findfont();
  TPLResult BuiltInFontOperator_StandardEncoding();
  TPLResult BuiltInFileOperator_currentfile();
  TPLResult BuiltInFileOperator_readstring();
  TPLResult BuiltInFileOperator_closefile();
  TPLResult BuiltInFileOperator_eexec();

  TPLOperandStack FOperandStack;
  TPLLookupGenerations FLookupGenerations;
  TPLDictionaryStack FDictionaryStack{&FLookupGenerations};
  TPLExecutionStack FExecutionStack;
  std::vector<std::unique_ptr<TPLVMObject>> FVMObjects;
  std::vector<std::unique_ptr<TStream>> FOwnedStreams;  // decrypted parts run as files
  TPLObjectPtr FSystemDict, FGlobalDict, FUserDict, FFontResources;
  bool FBinaryHeader = false;
  TPLScanner FScanner;
  static constexpr size_t TopLevelNameSlots = 64;
  std::vector<TPLObjectName> FTopLevelNames = std::vector<TPLObjectName>(TopLevelNameSlots, TPLObjectName(""));
  int64_t FStorageBytes = 0;
  int64_t FSteps = 0;
  int32_t FDepth = 0;
};

}  // namespace vl
