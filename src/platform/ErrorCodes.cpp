/*
 * Finds the text shown for an exception by comparing its dynamic type with a fixed table and
 * translating the match; other exceptions speak for themselves through their own message.
 */
#include "ErrorCodes.h"

#include <new>
#include <stdexcept>
#include <typeinfo>

#include "KV_SysExceptions.h"
#include "TranslateFmtStr.h"

namespace vl {

namespace {

struct TClassText {
  const std::type_info& type;
  const char16_t* text;
};

// Each class stands here once, so the order of rows does not matter. A class derived from a listed
// one needs a row of its own: std::bad_array_new_length derives from std::bad_alloc but does not
// get its text.
const TClassText ClassTexts[] = {
    {typeid(std::bad_alloc), TextToTranslate(u"Zu wenig Arbeitsspeicher")},
    {typeid(EInvalidPointer), TextToTranslate(u"Ungültige Zeigeroperation")},
    {typeid(EDivByZero), TextToTranslate(u"Division durch Null")},
    {typeid(ERangeError), TextToTranslate(u"Fehler bei Bereichsprüfung")},
    {typeid(std::out_of_range), TextToTranslate(u"Fehler bei Bereichsprüfung")},
    {typeid(EIntOverflow), TextToTranslate(u"Integerüberlauf")},
    {typeid(EInvalidOp), TextToTranslate(u"Ungültige Gleitkommaoperation")},
    {typeid(EZeroDivide), TextToTranslate(u"Gleitkommadivision durch Null")},
    {typeid(EOverflow), TextToTranslate(u"Gleitkommaüberlauf")},
    {typeid(EUnderflow), TextToTranslate(u"Gleitkommaunterlauf")},
    {typeid(EInvalidCast), TextToTranslate(u"Ungültige Typumwandlung")},
    {typeid(std::bad_cast), TextToTranslate(u"Ungültige Typumwandlung")},
    {typeid(EAccessViolation), TextToTranslate(u"Zugriffsverletzung")},
    {typeid(EPrivilege), TextToTranslate(u"Privilegierte Anweisung")},
    {typeid(EControlC), TextToTranslate(u"Strg+C gedrückt")},
    {typeid(EStackOverflow), TextToTranslate(u"Stack-Überlauf")},
    {typeid(EVariantError), TextToTranslate(u"Ungültige Varianten-Typumwandlung")},
    {typeid(EAssertionFailed), TextToTranslate(u"Auswertung von assert fehlgeschlagen")},
    {typeid(EExternalException), TextToTranslate(u"Externe Exception %x")},
    {typeid(EIntfCastError), TextToTranslate(u"Interface nicht unterstützt")},
    {typeid(ESafecallException), TextToTranslate(u"Exception in safecall-Methode")},
};

}  // namespace

UnicodeString LocaliseExceptionMsg(const std::exception* E) {
  // Must come first, as typeid of a dereferenced null pointer throws std::bad_typeid.
  if (!E) return TranslateText(u"Unbekannter Fehler");
  // Yields the object's real class, since std::exception is polymorphic.
  const std::type_info& type = typeid(*E);
  for (const TClassText& entry : ClassTexts)
    if (entry.type == type) return TranslateText(entry.text);
  // EKVException, for one, ends here, as it has no row in the table.
  return ExceptionMessage(*E);
}

}  // namespace vl
