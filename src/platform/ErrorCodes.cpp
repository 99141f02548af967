#include "ErrorCodes.h"

#include <new>
#include <stdexcept>
#include <typeinfo>

#include "KV_SysExceptions.h"

namespace vl {

namespace {

struct TClassText {
  const std::type_info& type;
  const char16_t* text;
};

const TClassText ClassTexts[] = {
    {typeid(std::bad_alloc), u"Zu wenig Arbeitsspeicher"},
    {typeid(EInvalidPointer), u"Ungültige Zeigeroperation"},
    {typeid(EDivByZero), u"Division durch Null"},
    {typeid(ERangeError), u"Fehler bei Bereichsprüfung"},
    {typeid(std::out_of_range), u"Fehler bei Bereichsprüfung"},
    {typeid(EIntOverflow), u"Integerüberlauf"},
    {typeid(EInvalidOp), u"Ungültige Gleitkommaoperation"},
    {typeid(EZeroDivide), u"Gleitkommadivision durch Null"},
    {typeid(EOverflow), u"Gleitkommaüberlauf"},
    {typeid(EUnderflow), u"Gleitkommaunterlauf"},
    {typeid(EInvalidCast), u"Ungültige Typumwandlung"},
    {typeid(std::bad_cast), u"Ungültige Typumwandlung"},
    {typeid(EAccessViolation), u"Zugriffsverletzung"},
    {typeid(EPrivilege), u"Privilegierte Anweisung"},
    {typeid(EControlC), u"Strg+C gedrückt"},
    {typeid(EStackOverflow), u"Stack-Überlauf"},
    {typeid(EVariantError), u"Ungültige Varianten-Typumwandlung"},
    {typeid(EAssertionFailed), u"Auswertung von assert fehlgeschlagen"},
    {typeid(EExternalException), u"Externe Exception %x"},
    {typeid(EIntfCastError), u"Interface nicht unterstützt"},
    {typeid(ESafecallException), u"Exception in safecall-Methode"},
};

}  // namespace

UnicodeString LocaliseExceptionMsg(const std::exception* E) {
  if (!E) return u"Unbekannter Fehler";
  const std::type_info& type = typeid(*E);
  for (const TClassText& entry : ClassTexts)
    if (entry.type == type) return entry.text;
  return ExceptionMessage(*E);
}

}  // namespace vl
