/*
 * Text passes through two buffers: Write copies UTF-16 units into chars_, EncodeChars turns them
 * into UTF-8 or UTF-16LE in bytes_, and WriteBytes hands those bytes to the stream. char_count_
 * and byte_count_ mark the filled part of each buffer; the sizes of the two strings are only
 * capacity. A buffer is emptied when the next piece does not fit, so the stream lags behind the
 * text until Flush or the destructor runs.
 */
#include "XmlStreamWriter.h"

#include <charconv>

#include "KV_SysUtils.h"

namespace vl::xls {

namespace {

constexpr size_t kGrowth = 1024;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

[[noreturn]] void NotImplemented() { throw Exception(u"Not implemented."); }

}  // namespace

TXmlStreamWriter::TXmlStreamWriter(TStream& stream, bool write_preamble, size_t byte_buffer_size,
                                   TXmlEncoding encoding)
    : stream_(stream), encoding_(encoding), chars_(kCharBufferSize, u'\0'), bytes_(byte_buffer_size, '\0') {
  if (!write_preamble || stream_.GetPosition() != 0) return;
  const std::string_view preamble = encoding_ == TXmlEncoding::Utf8 ? "\xEF\xBB\xBF" : "\xFF\xFE";
  // A byte buffer too small for the preamble, even one of size 0, grows first: for UTF-8 to 3 +
  // 1024 bytes.
  if (bytes_.size() < preamble.size()) bytes_.resize(preamble.size() + kGrowth);
  preamble.copy(bytes_.data(), preamble.size());
  byte_count_ = preamble.size();
}

TXmlStreamWriter::~TXmlStreamWriter() {
  try {
    Flush();
  } catch (...) {  // a destructor must not throw; callers that need the error call Flush first
  }
}

void TXmlStreamWriter::Write(std::u16string_view text) {
  if (text.size() > chars_.size() - char_count_) {
    EncodeChars();
    // Encoding can leave one waiting high surrogate behind, so char_count_ still counts here. With
    // nothing waiting, a text of 5000 units exceeds the initial 4096 and makes the buffer 5000 +
    // 1024 units long.
    if (text.size() > chars_.size() - char_count_) chars_.resize(char_count_ + text.size() + kGrowth);
  }
  text.copy(chars_.data() + char_count_, text.size());
  char_count_ += text.size();
}

void TXmlStreamWriter::Write(char16_t c) { Write(std::u16string_view(&c, 1)); }

template <class T>
void TXmlStreamWriter::WriteInteger(T value) {
  // The longest 64-bit values take 20 characters, sign included, so 24 are enough.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  char16_t units[24];
  size_t count = 0;
  for (const char* p = digits; p != end; ++p) units[count++] = static_cast<char16_t>(*p);
  Write(std::u16string_view(units, count));
}

void TXmlStreamWriter::WriteLine(std::u16string_view text) {
  Write(text);
  WriteLine();
}

void TXmlStreamWriter::WriteLine(int64_t value) {
  Write(value);
  WriteLine();
}

void TXmlStreamWriter::Write(double) { NotImplemented(); }
void TXmlStreamWriter::Write(const char16_t*, size_t, size_t) { NotImplemented(); }
void TXmlStreamWriter::WriteFormat(std::u16string_view, const std::vector<UnicodeString>&) { NotImplemented(); }

// A high surrogate at the end waits for its partner, which the next text brings.
void TXmlStreamWriter::EncodeChars() {
  size_t count = char_count_;
  // UTF-16LE writes each unit by itself, so only UTF-8 has to keep a pair together.
  if (count > 0 && IsHighSurrogate(chars_[count - 1]) && encoding_ == TXmlEncoding::Utf8) --count;
  if (count == 0) return;
  const size_t needed = encoding_ == TXmlEncoding::Utf8 ? UTF8Length({chars_.data(), count}) : count * 2;
  // Gathered bytes go out before the buffer grows, so it has to hold no more than this one piece.
  if (needed > bytes_.size() - byte_count_) {
    WriteBytes();
    if (needed > bytes_.size()) bytes_.resize(needed + kGrowth);
  }
  char* out = bytes_.data() + byte_count_;
  if (encoding_ == TXmlEncoding::Utf8) {
    out = EncodeUTF8({chars_.data(), count}, out);
  } else {
    for (size_t i = 0; i < count; ++i) {
      *out++ = static_cast<char>(chars_[i] & 0xFF);
      *out++ = static_cast<char>(chars_[i] >> 8);
    }
  }
  byte_count_ = static_cast<size_t>(out - bytes_.data());
  // A unit held back moves to the front, where the next Write appends its partner.
  chars_.copy(chars_.data(), char_count_ - count, count);
  char_count_ -= count;
}

void TXmlStreamWriter::WriteBytes() {
  if (byte_count_ == 0) return;
  stream_.WriteBuffer(bytes_.data(), static_cast<int64_t>(byte_count_));
  byte_count_ = 0;
}

void TXmlStreamWriter::Flush() {
  EncodeChars();
  if (char_count_ > 0) {  // a high surrogate at the very end has no partner
    chars_[0] = 0xFFFD;
    EncodeChars();
  }
  WriteBytes();
}

}  // namespace vl::xls
