#pragma once
// Byte helpers of the PowerPoint record and compound-file tests.
#include <functional>
#include <string>
#include <string_view>

#include "KV_Classes.h"
#include "KV_SysUtils.h"
#include "PPT.Records.Base.h"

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

// The record tree that the bytes hold as T; nullptr when it has another class.
template <class T>
std::unique_ptr<T> LoadAs(const std::string& bytes) {
  TMemoryStream stream(bytes);
  std::unique_ptr<TCustomRecord> record = LoadRecord(stream);
  auto* typed = dynamic_cast<T*>(record.get());
  if (!typed) return nullptr;
  record.release();
  return std::unique_ptr<T>(typed);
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
