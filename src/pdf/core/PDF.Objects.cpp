/*
 * Implements the scalar PDF objects and indirect references on top of a common base whose public
 * methods check their arguments and then call the Do hooks of the concrete kind. Cloning makes an
 * empty object of the same kind and assigns into it; writing falls back to the text form unless a
 * kind, such as strings and names, needs the save context. References hold only numbers and a
 * borrowed pointer: they ask the object manager for the target when it is first needed, cache it,
 * and follow chains of references up to a fixed bound. Recursive work is limited by a nesting
 * counter that guards on the same thread share.
 */
#include "pdf/core/PDF.Objects.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.SaveContext.h"
#include "pdf/core/PDF.SecurityInterface.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_Utils.h"
#include "platform/PdfUtils.h"

namespace vl {

namespace {

// One counter per thread, so recursion on one thread neither needs a lock nor uses up the depth
// allowed on another. Only TNestingGuard changes it.
thread_local int gNestingDepth = 0;

bool IsReference(TPdfBaseObject* object) {
  return object && object->GetObjectType() == TPdfObjectType::otReference;
}

// Saturates instead of wrapping: a hostile value must not turn into a small or negative count.
int32_t SaturateToInt32(double value) {
  // NaN fails both range tests below and would reach the cast, whose result is then undefined.
  if (std::isnan(value)) return 0;
  // Converting a double outside the int32_t range is undefined behaviour, so both ends are caught
  // before the cast. Both limits are exact as doubles.
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Halves (judged at single precision) go up: 2.5 gives 3, -2.5 gives -2.
int32_t RoundPdfInteger(double value) {
  // Infinity minus infinity is NaN, so a non-finite value has no fraction to judge and goes
  // straight to saturation.
  if (!std::isfinite(value)) return SaturateToInt32(value);
  const float fraction = static_cast<float>(value - std::trunc(value));
  // By default nearbyint sends halves to the even neighbour, so 2.5 would give 2. Adding 0.5 first
  // makes the argument whole: 2.5 becomes 3.0 and -2.5 becomes -2.0. The float comparison also
  // takes 2.4999999999 for a half; it becomes 2.9999999999 and rounds to 3.
  if (fraction == 0.5f || fraction == -0.5f) return SaturateToInt32(std::nearbyint(value + 0.5));
  return SaturateToInt32(std::nearbyint(value));
}

// Rounded to 8 significant digits, then fixed-point with 5 decimals, trailing zeros removed
// but one digit after the point kept.
UnicodeString RealToString(double value) {
  char buffer[64];
  // Seven digits after the point in scientific form make eight significant ones: 1234.56789
  // becomes 1.2345679e+03, is read back as 1234.5679 and ends as "1234.5679". A large value loses
  // its fraction here: 123456789.5 ends as "123456790.0".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 7);
  double rounded = 0;
  std::from_chars(buffer, result.ptr, rounded);
  // Smaller values would have only zeros in five decimals, and negative ones would keep a minus
  // sign in front of them.
  if (std::fabs(rounded) < 0.000005) return u"0.0";
  result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 5);
  std::string text(buffer, result.ptr);
  // Fixed format with five decimals contains a point whatever the locale, so the search succeeds.
  // The loop stops at point + 2, which turns "3.50000" into "3.5" and "3.00000" into "3.0".
  const size_t point = text.find('.');
  while (text.size() > point + 2 && text.back() == '0') text.pop_back();
  return BytesToWide(text);
}

}  // namespace

// --- numbers as text ----------------------------------------------------------------------

UnicodeString PdfNumberToString(double value, bool is_integer) {
  // The value may have a fraction despite the integer mark, because SetAsSingle changes the value
  // and leaves the mark alone.
  if (is_integer) return IntToStr(RoundPdfInteger(value));
  constexpr double kInt64Limit = 9.2e18;
  // Whole values skip the rounding to eight digits, so 123456789 stays "123456789.0". The limit
  // keeps the cast within int64_t.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < kInt64Limit)
    return IntToStr(static_cast<int64_t>(value)) + u".0";
  // Reached by NaN, infinities, whole values of 9.2e18 and more in magnitude, and values with a
  // fraction. Beyond the 32-bit range the result is clamped and has no point, so it reads back as
  // an integer. What remains is short enough for the buffer in RealToString.
  if (std::isnan(value) || value > 2147483646.0) return u"2147483647";
  if (value < -2147483646.0) return u"-2147483647";
  return RealToString(value);
}

// --- TNestingGuard ------------------------------------------------------------------------

TNestingGuard::TNestingGuard() { ++gNestingDepth; }
// Also runs while an exception unwinds, so the count stays balanced after Check has raised.
TNestingGuard::~TNestingGuard() { --gNestingDepth; }
// The guard asking is already counted: with a limit of 512, the 512th nested guard passes and the
// 513th is too deep.
bool TNestingGuard::TooDeep() const { return gNestingDepth > MaxObjectNesting; }
// For callers that must not go on with a partial result; a comparison asks TooDeep instead and
// answers unequal.
void TNestingGuard::Check() const {
  if (TooDeep()) throw Exception(u"PDF-Objekte sind zu tief verschachtelt");
}

// --- TPdfBaseObject -----------------------------------------------------------------------

TPdfObjectID TPdfBaseObject::GetID() const {
  // The generation is narrowed to 16 bits, so 65536 becomes 0 here while GetGenerationID still
  // returns 65536.
  return TPdfObjectID::Create(FObjectID, static_cast<uint16_t>(FGenerationID));
}

int64_t TPdfBaseObject::GetUniqueObjID() const {
  // Widened before multiplying, since object 32768 would already overflow 32 bits. Object 12,
  // generation 3 gives 786435. Generations that differ only above their low 16 bits give the same
  // key.
  return static_cast<int64_t>(FObjectID) * 65536 + (FGenerationID & 0xFFFF);
}

void TPdfBaseObject::SetModified(bool value) {
  // The value is stored as given, so passing false clears the flag on the ancestors as well.
  for (TPdfBaseObject* object = this; object; object = object->FParent) object->FModified = value;
}

// Copies content into an existing object whose parent stays as it is. The modified flag can be
// raised by the source but is not cleared by it.
void TPdfBaseObject::Assign(TPdfBaseObject* source, bool copy_numbers) {
  if (!source) return;
  // The kind's own type stays: a number never claims to be a null.
  if (source->FModified) FModified = true;
  // Without the numbers, the target keeps its own identity and takes only the content. For a
  // reference the numbers are the content, so its DoAssign copies them in either case.
  if (copy_numbers) {
    FObjectID = source->FObjectID;
    FGenerationID = source->FGenerationID;
  }
  DoAssign(source);
}

std::unique_ptr<TPdfBaseObject> TPdfBaseObject::Clone() {
  // The new object has to be of the same kind, because the DoAssign overrides ignore a source of
  // another kind.
  std::unique_ptr<TPdfBaseObject> copy = DoGetClassInstance();
  copy->Assign(this, true);
  return copy;
}

// The null test here lets the DoIsEqual overrides use their argument without checking it, as
// TPdfNull does.
bool TPdfBaseObject::IsEqual(TPdfBaseObject* other) { return other && DoIsEqual(other); }

void TPdfBaseObject::SaveToStream(TStream& stream, TPdfSaveContext& context) { DoSaveToStream(stream, context); }

void TPdfBaseObject::SetID(int32_t object_id, int32_t generation_id) {
  FObjectID = object_id;
  FGenerationID = generation_id;
}

// Not pure virtual, so a kind without this override compiles and works until something clones it;
// Clone then raises.
std::unique_ptr<TPdfBaseObject> TPdfBaseObject::DoGetClassInstance() {
  throw Exception(u"overrride TPdfBaseObject.DoGetClassInstance");
}

void TPdfBaseObject::DoAssign(TPdfBaseObject*) { throw Exception(u"overrride TPdfBaseObject.DoAssign"); }

// A kind without its own comparison is unequal even to itself.
bool TPdfBaseObject::DoIsEqual(TPdfBaseObject*) { return false; }

// Enough for kinds whose text form is already valid PDF: null, booleans, numbers and references.
// It ignores the context, so a kind that needs encryption or the PDF version must override it.
void TPdfBaseObject::DoSaveToStream(TStream& stream, TPdfSaveContext&) { WriteText(stream, GetAsString()); }

void TPdfBaseObject::WriteText(TStream& stream, std::u16string_view text) {
  if (!text.empty()) stream.WriteString(WideToBytes(text));
}

void TPdfBaseObject::WriteBytes(TStream& stream, std::string_view bytes) {
  if (!bytes.empty()) stream.WriteString(bytes);
}

// --- TPdfNull -----------------------------------------------------------------------------

TPdfNull::TPdfNull() { FObjectType = TPdfObjectType::otNull; }
std::unique_ptr<TPdfBaseObject> TPdfNull::DoGetClassInstance() { return std::make_unique<TPdfNull>(); }
// There is no value to copy, but the override is needed because the base version raises.
void TPdfNull::DoAssign(TPdfBaseObject*) {}
bool TPdfNull::DoIsEqual(TPdfBaseObject* other) { return other->GetObjectType() == TPdfObjectType::otNull; }
UnicodeString TPdfNull::DoGetAsString() { return u"null"; }

// --- TPdfBoolean --------------------------------------------------------------------------

TPdfBoolean::TPdfBoolean(bool value) : FValue(value) { FObjectType = TPdfObjectType::otBoolean; }

std::unique_ptr<TPdfBaseObject> TPdfBoolean::DoGetClassInstance() { return std::make_unique<TPdfBoolean>(); }

void TPdfBoolean::DoAssign(TPdfBaseObject* source) {
  // A source of another kind leaves the value unchanged without an error, though Assign has by
  // then taken over its numbers and modified flag. The other scalar kinds behave the same way.
  if (auto* other = ObjectAs<TPdfBoolean>(source, TPdfObjectType::otBoolean)) FValue = other->FValue;
}

bool TPdfBoolean::DoIsEqual(TPdfBaseObject* other) {
  auto* boolean = ObjectAs<TPdfBoolean>(other, TPdfObjectType::otBoolean);
  return boolean && boolean->FValue == FValue;
}

UnicodeString TPdfBoolean::DoGetAsString() { return FValue ? u"true" : u"false"; }

// --- TPdfNumber ---------------------------------------------------------------------------

TPdfNumber::TPdfNumber() { FObjectType = TPdfObjectType::otNumber; }

std::unique_ptr<TPdfNumber> TPdfNumber::CreateAsInteger(int32_t value) {
  auto number = std::make_unique<TPdfNumber>();
  number->SetAsInteger(value);
  return number;
}

std::unique_ptr<TPdfNumber> TPdfNumber::CreateAsSingle(float value) {
  auto number = std::make_unique<TPdfNumber>();
  // Widening a float exposes its binary error, but the text form hides it: 0.1f is stored as about
  // 0.1000000015 and still prints as "0.1".
  number->FValue = value;
  number->FIsInteger = false;
  return number;
}

std::unique_ptr<TPdfNumber> TPdfNumber::CreateAsString(const UnicodeString& text) {
  auto number = std::make_unique<TPdfNumber>();
  number->SetAsString(text);
  return number;
}

int32_t TPdfNumber::GetAsInteger() const { return RoundPdfInteger(FValue); }

void TPdfNumber::SetAsInteger(int32_t value) {
  FValue = value;
  FIsInteger = true;
}

std::unique_ptr<TPdfNumber> TPdfNumber::CreateAsAsciiString(std::string_view text) {
  auto number = std::make_unique<TPdfNumber>();
  // The caller vouches for ASCII, so the scan that SetAsString makes is skipped.
  number->SetAsBytes(text, text.find('.') == std::string_view::npos, true);
  return number;
}

void TPdfNumber::SetAsString(const UnicodeString& text) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0x7F; });
  // The point is looked for in the wide text, because narrowing keeps only low bytes: U+012E would
  // turn into a "." that the text never had.
  SetAsBytes(WideToBytes(text), text.find(u'.') == UnicodeString::npos, ascii);
}

// Text beyond ASCII reads as an integer from its low bytes, never as a real.
void TPdfNumber::SetAsBytes(std::string_view bytes, bool AIsInteger, bool AMayBeReal) {
  FIsInteger = AIsInteger;
  if (FIsInteger) {
    int32_t integer = 0;
    const char* end = bytes.data() + bytes.size();
    auto [ptr, ec] = std::from_chars(bytes.data(), end, integer);
    // The whole text must be consumed, so "12abc" is not taken as 12. Text refused here goes on to
    // the real parser with its integer mark kept: if "3000000000" parses there, the value is 3e9
    // and GetAsInteger saturates to 2147483647.
    if (ec == std::errc() && ptr == end && !bytes.empty()) {
      FValue = integer;
      return;
    }
  }
  double real = 0;
  FValue = AMayBeReal && TryAsciiToFloat(bytes, real) ? real : 0;
}

std::unique_ptr<TPdfBaseObject> TPdfNumber::DoGetClassInstance() { return std::make_unique<TPdfNumber>(); }

void TPdfNumber::DoAssign(TPdfBaseObject* source) {
  if (auto* other = ObjectAs<TPdfNumber>(source, TPdfObjectType::otNumber)) {
    FValue = other->FValue;
    FIsInteger = other->FIsInteger;
  }
}

bool TPdfNumber::DoIsEqual(TPdfBaseObject* other) {
  auto* number = ObjectAs<TPdfNumber>(other, TPdfObjectType::otNumber);
  // The integer mark does not count, so integer 1 equals real 1.0005. The tolerance makes this
  // unfit for sorting or hashing: 1.0 and 1.0016 both equal 1.0008 but not each other. NaN equals
  // nothing.
  return number && std::fabs(number->FValue - FValue) <= 0.001;
}

UnicodeString TPdfNumber::DoGetAsString() { return PdfNumberToString(FValue, FIsInteger); }

// --- TPdfString ---------------------------------------------------------------------------

TPdfString::TPdfString() { FObjectType = TPdfObjectType::otString; }

TPdfString::TPdfString(const UnicodeString& text, bool hex_encoded) : TPdfString() {
  // Must come before the mark is set, because SetText clears it.
  SetText(text);
  FIsHexEncoded = hex_encoded;
}

TPdfString::TPdfString(const RawByteString& bytes) : TPdfString() {
  FText = bytes;
  FStringType = TPdfStringType::stByteString;
}

TPdfString::TPdfString(const TBytes& bytes) : TPdfString() {
  FText = ArrayToRawByteStr(bytes);
  FIsHexEncoded = true;
  FStringType = TPdfStringType::stByteString;
}

UnicodeString TPdfString::GetText() const { return Win1252ToString(FText); }

void TPdfString::SetText(const UnicodeString& text) {
  FText = StringToWin1252(text);
  FIsHexEncoded = false;
}

void TPdfString::SetTextAsByteString(const RawByteString& bytes) {
  // Only the bytes and the hex mark change; the string type stays as the constructor or an
  // assignment left it.
  FText = bytes;
  FIsHexEncoded = false;
}

void TPdfString::SetTextAsByteArray(const TBytes& bytes) {
  FText = ArrayToRawByteStr(bytes);
  FIsHexEncoded = false;
}

UnicodeString TPdfString::GetTextAsUnicode() const {
  if (FText.size() >= 2) {
    // Plain char may be signed, and a negative value would never match 0xFE or 0xFF.
    const auto b0 = static_cast<uint8_t>(FText[0]), b1 = static_cast<uint8_t>(FText[1]);
    if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE)) return DecodePdfUnicodeString(FText);
  }
  // Each PDFDocEncoding byte maps to exactly one UTF-16 unit, so the length is known beforehand.
  UnicodeString text(FText.size(), u'\0');
  for (size_t i = 0; i < FText.size(); ++i) text[i] = PdfDocEncodingToUnicode(static_cast<uint8_t>(FText[i]));
  return text;
}

void TPdfString::SetTextAsUnicode(const UnicodeString& text) { FText = EncodePdfUnicodeString(text); }

RawByteString TPdfString::ArrayToRawByteStr(const TBytes& bytes) { return RawByteString(bytes.begin(), bytes.end()); }

TBytes TPdfString::RawByteStrToArray(const RawByteString& bytes) { return TBytes(bytes.begin(), bytes.end()); }

std::unique_ptr<TPdfBaseObject> TPdfString::DoGetClassInstance() { return std::make_unique<TPdfString>(); }

void TPdfString::DoAssign(TPdfBaseObject* source) {
  if (auto* other = ObjectAs<TPdfString>(source, TPdfObjectType::otString)) {
    FText = other->FText;
    FIsHexEncoded = other->FIsHexEncoded;
    FStringType = other->FStringType;
  }
}

bool TPdfString::DoIsEqual(TPdfBaseObject* other) {
  auto* string = ObjectAs<TPdfString>(other, TPdfObjectType::otString);
  // Compares raw bytes only: (A) and <41> are equal, while the same text stored once as UTF-16 and
  // once as PDFDocEncoding is not.
  return string && string->FText == FText;
}

// The unencrypted form, as no context is available here. The literal form ends in a space, which
// the saved form does not have.
UnicodeString TPdfString::DoGetAsString() {
  if (FIsHexEncoded) return u"<" + EncodeBinToHexStr(FText) + u">";
  return u"(" + EncodeTextStr(FText) + u") ";
}

void TPdfString::DoSaveToStream(TStream& stream, TPdfSaveContext& context) {
  // Encryption comes before escaping, since encrypted bytes may contain parentheses or backslashes
  // that would break the literal. The numbers come from the context because a string inside a
  // container normally has none of its own.
  const RawByteString bytes = context.SecurityHandler
                                  ? context.SecurityHandler->EncryptString(FText, context.ObjectID, context.GenerationID)
                                  : FText;
  if (FIsHexEncoded)
    WriteBytes(stream, "<" + EncodeBinToHex(bytes) + ">");
  else
    WriteBytes(stream, "(" + EncodeText(bytes) + ")");
}

char16_t PdfDocEncodingToUnicode(uint8_t code) {
  static constexpr char16_t kAccents[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
  static constexpr char16_t kHigh[33] = {
      0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
      0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
      0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};
  constexpr char16_t kUndefined = 0xFFFD;
  // The control codes below the accents stay themselves, as other readers show them.
  if (code < 0x18) return code;
  if (code < 0x20) return kAccents[code - 0x18];
  if (code < 0x7F) return code;
  // Has to precede the table lookup, where 0x7F would give index -1. 0xAD lies above the table and
  // would otherwise be returned unchanged.
  if (code == 0x7F || code == 0xAD) return kUndefined;
  // The 33 entries cover 0x80 to 0xA0, so 0xA0 uses index 32, the last one. Codes above that equal
  // their Unicode values.
  if (code <= 0xA0) return kHigh[code - 0x80];
  return code;
}

// --- TPdfName -----------------------------------------------------------------------------

TPdfName::TPdfName() { FObjectType = TPdfObjectType::otName; }
TPdfName::TPdfName(UnicodeString name) : TPdfName() { FName = std::move(name); }

std::unique_ptr<TPdfBaseObject> TPdfName::DoGetClassInstance() { return std::make_unique<TPdfName>(); }

void TPdfName::DoAssign(TPdfBaseObject* source) {
  if (auto* other = ObjectAs<TPdfName>(source, TPdfObjectType::otName)) FName = other->FName;
}

bool TPdfName::DoIsEqual(TPdfBaseObject* other) {
  auto* name = ObjectAs<TPdfName>(other, TPdfObjectType::otName);
  return name && name->FName == FName;
}

// Uses a fixed version because no context is known, so the escaping can differ from what
// DoSaveToStream writes for another version.
UnicodeString TPdfName::DoGetAsString() { return u"/" + EncodePdfName(FName, 1, 2); }

void TPdfName::DoSaveToStream(TStream& stream, TPdfSaveContext& context) {
  WriteText(stream, u"/" + EncodePdfName(FName, 1, context.MinorPdfVersion) + u" ");
}

// --- TPdfReference ------------------------------------------------------------------------

TPdfReference::TPdfReference() { FObjectType = TPdfObjectType::otReference; }
TPdfReference::TPdfReference(TPdfObjectManager* manager) : TPdfReference() { FPdfObjectManager = manager; }

std::unique_ptr<TPdfReference> TPdfReference::CreateReference(int32_t object_id, TPdfBaseObject* referenced,
                                                              TPdfObjectManager* manager, int32_t generation_id) {
  auto reference = std::make_unique<TPdfReference>(manager);
  reference->SetID(object_id, generation_id);
  // A target given here is used without loading; with null, the manager is asked on first use.
  reference->FReference = referenced;
  return reference;
}

std::unique_ptr<TPdfReference> TPdfReference::CreateReference(const TPdfObjectID& id, TPdfBaseObject* referenced,
                                                              TPdfObjectManager* manager) {
  return CreateReference(id.ObjectID, referenced, manager, id.GenerationID);
}

void TPdfReference::Clear() {
  FObjectID = 0;
  FGenerationID = 0;
  FReference = nullptr;
}

bool TPdfReference::IsEqualReference(const TPdfReference* other) const {
  // Compares full generations, whereas IsEqualID compares them after narrowing to 16 bits: 65536
  // matches 0 there but not here.
  return other && other->FObjectID == FObjectID && other->FGenerationID == FGenerationID;
}

bool TPdfReference::IsEqualID(const TPdfObjectID& id) const { return GetID() == id; }

TPdfBaseObject* TPdfReference::CachedOrLoaded() {
  // A failed load leaves the cache empty, so the next call asks the manager again.
  if (!FReference && FPdfObjectManager)
    FReference = FPdfObjectManager->LoadIndirectObject(this, TLoadContext::lcNormal, nullptr);
  return FReference;
}

// Follows references one step at a time, so that a cycle (A -> B -> A) ends after the bound.
TPdfBaseObject* TPdfReference::FollowChain(TPdfBaseObject* start) {
  TPdfBaseObject* object = start;
  for (int steps = 0; IsReference(object); ++steps) {
    // Reached with a reference still in hand after 100 loads. The result is therefore never a
    // reference: it is the final object or null.
    if (steps >= MaxReferenceChain) return nullptr;
    object = static_cast<TPdfReference*>(object)->CachedOrLoaded();
  }
  return object;
}

TPdfBaseObject* TPdfReference::DoGetAsObject() {
  if (!CachedOrLoaded()) return nullptr;
  // Each step overwrites the cache, so later calls reach the final object directly.
  for (int steps = 0; IsReference(FReference); ++steps) {
    auto* next = static_cast<TPdfReference*>(FReference);
    // The chain has come back to this very object. It returns itself and marks the document
    // repaired, so callers must be ready for a result that is still a reference. A cycle that
    // bypasses this object runs into the bound below instead.
    if (next == this) {
      if (FPdfObjectManager) FPdfObjectManager->SetRepaired(true);
      return this;
    }
    if (steps >= MaxReferenceChain) {
      // Drops the reference reached midway, so that it is not taken for a resolved target.
      FReference = nullptr;
      return nullptr;
    }
    FReference = next->CachedOrLoaded();
  }
  return FReference;
}

TPdfBaseObject* TPdfReference::ResolveForDigest(void* context_object) {
  if (!FPdfObjectManager) return nullptr;
  // Neither reads nor fills the cache, and passes the digest context on at each step. Unlike
  // FollowChain, it returns the last reference when the bound is reached.
  TPdfBaseObject* object = FPdfObjectManager->LoadIndirectObject(this, TLoadContext::lcObjectDigest, context_object);
  for (int steps = 0; IsReference(object) && steps < MaxReferenceChain; ++steps) {
    auto* next = static_cast<TPdfReference*>(object);
    if (!next->FPdfObjectManager) return nullptr;
    object = next->FPdfObjectManager->LoadIndirectObject(next, TLoadContext::lcObjectDigest, context_object);
  }
  return object;
}

// lcTempObject and lcStreamDictionary hand the caller an object of its own and leave the cache
// empty. A reference read that way is followed and its target copied, so the caller never owns
// an object of the manager.
TPdfBaseObject* TPdfReference::ResolveOwned(TLoadContext context, void* context_object) {
  FReference = nullptr;
  if (!FPdfObjectManager) return nullptr;
  // Owned from here on, so a reference read this way is freed on return, also when cloning raises.
  std::unique_ptr<TPdfBaseObject> object(FPdfObjectManager->LoadIndirectObject(this, context, context_object));
  if (!IsReference(object.get())) return object.release();
  // The chain is followed through the normal caches, so the target is the manager's and has to be
  // cloned before it is handed out.
  TPdfBaseObject* target = FollowChain(object.get());
  return target ? target->Clone().release() : nullptr;
}

TPdfBaseObject* TPdfReference::Resolve(TLoadContext context, void* context_object) {
  switch (context) {
    case TLoadContext::lcObjectDigest:
      return ResolveForDigest(context_object);
    case TLoadContext::lcTempObject:
    case TLoadContext::lcStreamDictionary:
      return ResolveOwned(context, context_object);
    case TLoadContext::lcSingleStepResolve:
    case TLoadContext::lcForceReLoad:
      // Emptied so that the load below really happens with this context. For the contexts under
      // default, a filled cache wins and the manager is not asked.
      FReference = nullptr;
      break;
    default:
      break;
  }
  if (!FReference) {
    if (!FPdfObjectManager) return nullptr;
    FReference = FPdfObjectManager->LoadIndirectObject(this, context, context_object);
  }
  // A single step may leave a reference in the cache; GetAsObject continues from there. Otherwise
  // an endless chain stores and returns null, even for a self-reference, where GetAsObject returns
  // the reference itself.
  if (context != TLoadContext::lcSingleStepResolve) FReference = FollowChain(FReference);
  return FReference;
}

std::unique_ptr<TPdfDictionary> TPdfReference::ResolveStreamDictionary() {
  if (!FPdfObjectManager) return nullptr;
  std::unique_ptr<TPdfBaseObject> object(
      FPdfObjectManager->LoadIndirectObject(this, TLoadContext::lcStreamDictionary, nullptr));
  if (!object) return nullptr;
  if (object->GetObjectType() == TPdfObjectType::otDictionary)
    return std::unique_ptr<TPdfDictionary>(static_cast<TPdfDictionary*>(object.release()));
  // A reference also ends here: this method follows no chain and leaves the cache alone.
  if (object->GetObjectType() != TPdfObjectType::otStream) return nullptr;
  auto copy = std::make_unique<TPdfDictionary>();
  // The stream is destroyed on return, so its dictionary is copied rather than handed out.
  copy->Assign(static_cast<TPdfStream*>(object.get())->GetDictionary());
  return copy;
}

std::unique_ptr<TPdfBaseObject> TPdfReference::DoGetClassInstance() { return std::make_unique<TPdfReference>(); }

void TPdfReference::DoAssign(TPdfBaseObject* source) {
  if (auto* other = ObjectAs<TPdfReference>(source, TPdfObjectType::otReference)) {
    FObjectID = other->FObjectID;
    FGenerationID = other->FGenerationID;
    FPdfObjectManager = other->FPdfObjectManager;
    // The copy loads its target through the manager. Without a manager it resolves to null, even
    // if the source had an object set directly.
    FReference = nullptr;
  }
}

// Equal when both resolve to equal objects; a reference that resolves to a reference compares
// unequal, which keeps self-references from recursing.
bool TPdfReference::DoIsEqual(TPdfBaseObject* other) {
  auto* reference = ObjectAs<TPdfReference>(other, TPdfObjectType::otReference);
  if (!reference) return false;
  // The targets may be containers holding further references, possibly back to here, so each level
  // is counted and excessive depth compares unequal.
  TNestingGuard guard;
  if (guard.TooDeep()) return false;
  TPdfBaseObject* mine = GetAsObject();
  TPdfBaseObject* theirs = reference->GetAsObject();
  // Two references with the same numbers are unequal when their target cannot be loaded;
  // IsEqualReference compares just the numbers.
  if (!mine || !theirs || IsReference(mine) || IsReference(theirs)) return false;
  return mine->IsEqual(theirs);
}

UnicodeString TPdfReference::DoGetAsString() {
  return IntToStr(FObjectID) + u" " + IntToStr(FGenerationID) + u" R";
}

}  // namespace vl
