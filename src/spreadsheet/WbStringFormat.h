#pragma once
// Filling "{0}"-style placeholders with tagged arguments.
#include <cstdint>
#include <string>
#include <vector>

#include "KV_Strings.h"
#include "WbRegional.h"

namespace vl::xls {

class TWbArg {
 public:
  enum class TKind { Int32, Int64, Boolean, Float, Char, String, Nothing };

  TWbArg(int32_t v) : kind_(TKind::Int32), integer_(v) {}
  TWbArg(uint32_t v) : kind_(TKind::Int64), integer_(v) {}
  TWbArg(long v) : kind_(TKind::Int64), integer_(v) {}
  TWbArg(long long v) : kind_(TKind::Int64), integer_(v) {}
  TWbArg(unsigned long v) : kind_(TKind::Int64), integer_(static_cast<int64_t>(v)) {}
  TWbArg(bool v) : kind_(TKind::Boolean), integer_(v) {}
  TWbArg(double v) : kind_(TKind::Float), float_(v) {}
  TWbArg(char16_t v) : kind_(TKind::Char), text_(1, v) {}
  TWbArg(const UnicodeString& v) : kind_(TKind::String), text_(v) {}
  TWbArg(const char16_t* v) : kind_(TKind::String), text_(v ? v : u"") {}
  TWbArg(const char* v) : kind_(TKind::String), text_(UTF8ToString(v ? v : "")) {}
  // An argument that is written as nothing (a pointer, an interface).
  static TWbArg Nothing() { return TWbArg(); }

  TKind Kind() const { return kind_; }
  // The argument as text; `format` is what follows the ":" of its placeholder.
  UnicodeString ToText(std::u16string_view format, const TRegionalSettings& culture) const;

 private:
  TWbArg() : kind_(TKind::Nothing) {}
  TKind kind_;
  int64_t integer_ = 0;
  double float_ = 0;
  UnicodeString text_;
};

// Floating-point arguments follow the current culture.
UnicodeString StringFormat(std::u16string_view text, const std::vector<TWbArg>& args);
UnicodeString StringFormatInvariant(std::u16string_view text, const std::vector<TWbArg>& args);
UnicodeString StringFormat(std::u16string_view text, const std::vector<TWbArg>& args, const TRegionalSettings& culture);

// The formula language's words for the Boolean values.
UnicodeString WbboolToStr(bool value);

}  // namespace vl::xls
