#pragma once
// A buffered text writer: UTF-16 text gathered in a character buffer, encoded into a byte buffer and
// written to a byte stream in whole buffers.
#include <cstdint>
#include <string>
#include <vector>

#include "KV_Classes.h"
#include "KV_Strings.h"

namespace vl::xls {

enum class TXmlEncoding : int32_t { Utf8 = 65001, Utf16LE = 1200 };

class TXmlStreamWriter {
 public:
  static constexpr size_t kCharBufferSize = 4096;
  static constexpr size_t kDefaultByteBufferSize = 4096;

  // The preamble (UTF-8: EF BB BF) goes first only when asked for and the stream is at position 0.
  TXmlStreamWriter(TStream& stream, bool write_preamble, size_t byte_buffer_size = kDefaultByteBufferSize,
                   TXmlEncoding encoding = TXmlEncoding::Utf8);
  ~TXmlStreamWriter();
  TXmlStreamWriter(const TXmlStreamWriter&) = delete;
  TXmlStreamWriter& operator=(const TXmlStreamWriter&) = delete;

  void Write(std::u16string_view text);
  void Write(char16_t c);
  void Write(int32_t value) { WriteInteger(value); }
  void Write(uint32_t value) { WriteInteger(value); }
  void Write(int64_t value) { WriteInteger(value); }
  void Write(uint64_t value) { WriteInteger(value); }
  void WriteLine() { Write(u'\n'); }
  void WriteLine(std::u16string_view text);
  void WriteLine(int64_t value);
  // Not supported: each raises "Not implemented.".
  [[noreturn]] void Write(double value);
  [[noreturn]] void Write(const char16_t* chars, size_t index, size_t count);
  [[noreturn]] void WriteFormat(std::u16string_view format, const std::vector<UnicodeString>& args);

  void Flush();
  void Close() { Flush(); }
  int64_t Position() { return stream_.GetPosition(); }

 private:
  template <class T>
  void WriteInteger(T value);
  void EncodeChars();
  void WriteBytes();

  TStream& stream_;
  TXmlEncoding encoding_;
  std::u16string chars_;
  size_t char_count_ = 0;
  std::string bytes_;
  size_t byte_count_ = 0;
};

}  // namespace vl::xls
