/*
 * Gives each kind of run-time failure its own type, so that a handler can select by type while the
 * message text stays with the Exception base.
 */
#pragma once
// Failure classes of the run-time library; out of memory is std::bad_alloc, a failed range
// check by index std::out_of_range or ERangeError, a bad cast std::bad_cast or EInvalidCast.
#include "KV_SysUtils.h"

namespace vl {

// The classes from here on add no data or behaviour: each inherits the explicit constructor from a
// UnicodeString message. They are siblings, so a handler for EOverflow does not catch
// EIntOverflow, while one for Exception or std::exception catches them all. Catch by reference,
// since a copy into a base object would lose the type.
class EInvalidPointer : public Exception { public: using Exception::Exception; };
class EDivByZero : public Exception { public: using Exception::Exception; };
class ERangeError : public Exception { public: using Exception::Exception; };
class EIntOverflow : public Exception { public: using Exception::Exception; };
class EInvalidOp : public Exception { public: using Exception::Exception; };
class EZeroDivide : public Exception { public: using Exception::Exception; };
class EOverflow : public Exception { public: using Exception::Exception; };
class EUnderflow : public Exception { public: using Exception::Exception; };
class EInvalidCast : public Exception { public: using Exception::Exception; };
class EAccessViolation : public Exception { public: using Exception::Exception; };
class EPrivilege : public Exception { public: using Exception::Exception; };
class EControlC : public Exception { public: using Exception::Exception; };
class EStackOverflow : public Exception { public: using Exception::Exception; };
class EVariantError : public Exception { public: using Exception::Exception; };
class EAssertionFailed : public Exception { public: using Exception::Exception; };
class EExternalException : public Exception { public: using Exception::Exception; };
class EIntfCastError : public Exception { public: using Exception::Exception; };
class ESafecallException : public Exception { public: using Exception::Exception; };
class EResNotFound : public Exception { public: using Exception::Exception; };

}  // namespace vl
