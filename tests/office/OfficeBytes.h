#pragma once
// Byte helpers of the compound-file, property-set and record tests.
#include <functional>
#include <string>
#include <string_view>

#include "KV_Classes.h"
#include "KV_SysUtils.h"

namespace vl::ppt::test {

// "10 00 F0 07" as bytes; blanks and commas are ignored.
inline std::string Bytes(std::string_view hex) {
  std::string out;
  int high = -1;
  for (char c : hex) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  return out;
}

inline std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// What the record (or anything with SaveToStream) writes.
template <class T>
std::string Saved(T& record) {
  TMemoryStream stream;
  record.SaveToStream(stream);
  return stream.Data();
}

// The message of the exception that the action raises as E, or "<no error>" / "<other error>".
template <class E = Exception>
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& error) {
    return StringToUTF8(error.Message());
  } catch (...) {
    return "<other error>";
  }
  return "<no error>";
}

}  // namespace vl::ppt::test
