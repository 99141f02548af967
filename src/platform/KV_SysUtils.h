#pragma once
// The base exception, Format and locale-independent number text.
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <variant>

#include "KV_Strings.h"

namespace vl {

// Base of the system's exceptions; the message is the (German) text shown to the user.
class Exception : public std::exception {
 public:
  explicit Exception(UnicodeString message);
  virtual ~Exception() = default;
  const UnicodeString& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  UnicodeString message_;
  std::string utf8_;
};

// The message of any exception: the system's own text, else what() read as UTF-8.
UnicodeString ExceptionMessage(const std::exception& error);

// Raised by conversions and Format on bad input.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// One argument of Format.
class TVarRec {
 public:
  TVarRec(int v) : value_(int64_t{v}) {}
  TVarRec(unsigned v) : value_(int64_t{v}) {}
  TVarRec(long v) : value_(int64_t{v}) {}
  TVarRec(unsigned long v) : value_(static_cast<int64_t>(v)) {}
  TVarRec(long long v) : value_(int64_t{v}) {}
  TVarRec(unsigned long long v) : value_(static_cast<int64_t>(v)) {}
  TVarRec(double v) : value_(v) {}
  TVarRec(const char16_t* v) : value_(UnicodeString(v)) {}
  TVarRec(const UnicodeString& v) : value_(v) {}
  TVarRec(const char* v) : value_(UTF8ToString(v)) {}
  TVarRec(const std::string& v) : value_(UTF8ToString(v)) {}

  bool IsInteger() const { return std::holds_alternative<int64_t>(value_); }
  bool IsFloat() const { return std::holds_alternative<double>(value_); }
  bool IsString() const { return std::holds_alternative<UnicodeString>(value_); }
  int64_t AsInteger() const { return std::get<int64_t>(value_); }
  double AsFloat() const { return std::get<double>(value_); }
  const UnicodeString& AsString() const { return std::get<UnicodeString>(value_); }

 private:
  std::variant<int64_t, double, UnicodeString> value_;
};

// Format: %[index:][-][width][.prec]type with d u x s f g e n m p and "%%"; '*' takes width or
// precision from the arguments. d and u pad with zeros to the precision, x is upper-case hexadecimal
// of at least that many digits, f, n and m have two decimals unless a precision is given (n and m put
// ',' between thousands), g and e have 15 significant digits (e as d.dddE+ddd). An index picks the
// argument and the next ones follow it; a missing argument or one of the wrong kind raises
// EConvertError. Always '.' as decimal separator.
UnicodeString Format(std::u16string_view fmt, std::initializer_list<TVarRec> args);

UnicodeString IntToStr(int64_t value);
UnicodeString IntToHex(uint64_t value, int digits);
// Shortest general form with 15 significant digits: 0.1, 1E20, 1.5E-7.
UnicodeString FloatToStr(double value);
// Fixed form with the given decimals.
UnicodeString FloatToStrFixed(double value, int decimals);

int64_t StrToInt64(std::u16string_view text);  // raises EConvertError
int64_t StrToInt64Def(std::u16string_view text, int64_t fallback);
int32_t StrToIntDef(std::u16string_view text, int32_t fallback);
bool TryStrToFloat(std::u16string_view text, double& value);
bool TryAsciiToFloat(std::string_view text, double& value);

}  // namespace vl
