/*
 * Cuts a Palm database into records at its offset table, joins the decompressed text records into
 * one HTML file and writes recognised images beside it under their record numbers. Loading checks
 * the offsets before it takes the first record, because the fields of that record decide which
 * other records are text and images. The compressor and the decompressor share one byte code, in
 * which the value of a lead byte tells literals, literal runs, matches and folded spaces apart.
 */
#include "MOBIFiler.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "export/html/HTMLFiles.h"
#include "platform/KV_Classes.h"

namespace vl {

namespace {

constexpr size_t kHeaderSize = 78;

// Each byte goes through uint8_t, because a plain char of 0x80 or more may be negative and would
// spill ones into the higher bits. The caller checks that AAt + 3 lies inside the data.
uint32_t Big32(std::string_view AData, size_t AAt) {
  return static_cast<uint32_t>(static_cast<uint8_t>(AData[AAt])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(AData[AAt + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(AData[AAt + 2])) << 8 | static_cast<uint8_t>(AData[AAt + 3]);
}

uint16_t Big16(std::string_view AData, size_t AAt) {
  return static_cast<uint16_t>(static_cast<uint8_t>(AData[AAt]) << 8 | static_cast<uint8_t>(AData[AAt + 1]));
}

[[noreturn]] void InvalidMobi() { throw EEBookException(u"Invalid MOBI file format"); }

// The longest run of 3 to 10 bytes at APos that also stands in the 2047 bytes before it.
std::pair<size_t, size_t> LongestMatch(std::string_view AData, size_t APos) {
  // The distance has 11 bits in the code, hence 2047. The window ends before APos, so a match
  // never overlaps the bytes being coded. A longer match cannot start before the first place of
  // its shorter prefix, so each search resumes there. For "abcabc" at position 3 the result is {3,
  // 0}; without a match it is {0, 0}.
  const size_t windowStart = APos > 2047 ? APos - 2047 : 0;
  size_t bestLength = 0, bestAt = 0, searchFrom = windowStart;
  for (size_t length = 3; length <= 10 && APos + length <= AData.size(); ++length) {
    const std::string_view candidate = AData.substr(APos, length);
    const std::string_view window = AData.substr(searchFrom, APos - searchFrom);
    const size_t found = window.find(candidate);
    if (found == std::string_view::npos) break;
    bestLength = length;
    bestAt = searchFrom + found;
    searchFrom = bestAt;
  }
  return {bestLength, bestAt};
}

}  // namespace

std::string PalmUncompress(std::string_view AData) {
  std::string out;
  for (size_t i = 0; i < AData.size(); ++i) {
    const auto c = static_cast<uint8_t>(AData[i]);
    if (c == 0) {
      out += ' ';
    } else if (c <= 8) {
      // The run occupies i + 1 to i + c, so i + c itself must still be a valid index.
      if (i + c >= AData.size()) InvalidMobi();
      out.append(AData.substr(i + 1, c));
      i += c;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0xC0) {
      if (i + 1 >= AData.size()) InvalidMobi();
      const auto d = static_cast<uint8_t>(AData[++i]);
      // The pair 0x80 0x1B gives distance 3 and length 3 + 3 = 6.
      const size_t distance = ((static_cast<size_t>(c) << 8 | d) >> 3) & 0x7FF;
      const size_t length = (d & 7) + 3;
      if (distance == 0 || distance > out.size()) InvalidMobi();
      // Copying byte by byte lets the source overlap what is being written: distance 3 and length
      // 6 after "abc" give "abcabcabc".
      for (size_t k = 0; k < length; ++k) out += out[out.size() - distance];
    } else {
      out += ' ';
      out += static_cast<char>(c ^ 0x80);
    }
  }
  if (!out.empty()) out.pop_back();
  return out;
}

std::string PalmCompressRecord(std::string_view AData) {
  // The input ends at its first zero byte, so no zero reaches the literal branches below.
  AData = AData.substr(0, AData.find('\0'));
  // Literals that need escaping are kept as (1, byte) pairs and merged at the end.
  std::string out;
  // A space is held back until the next byte is known, since the two may fit into one: a space and
  // "a" (0x61) become 0xE1. It must be flushed before anything else is written, or it would change
  // places with it.
  bool heldSpace = false;
  auto flushSpace = [&] {
    if (heldSpace) out += ' ';
    heldSpace = false;
  };
  for (size_t pos = 0; pos < AData.size();) {
    const auto [length, at] = LongestMatch(AData, pos);
    if (length >= 3) {
      flushSpace();
      // Distance 3 and length 3 give 0x8018. The largest distance, 2047, still keeps the first
      // byte within 0x80 to 0xBF, apart from folded spaces at 0xC0 and above.
      const uint32_t code = 0x8000 | static_cast<uint32_t>((pos - at) << 3) | static_cast<uint32_t>(length - 3);
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
      pos += length;
      continue;
    }
    const auto c = static_cast<uint8_t>(AData[pos++]);
    if (heldSpace && c >= 0x40 && c <= 0x7F) {
      out += static_cast<char>(c ^ 0x80);
      heldSpace = false;
      continue;
    }
    flushSpace();
    if (c == ' ') {
      heldSpace = true;
    } else if ((c >= 1 && c <= 8) || c >= 0x80) {
      out += '\x01';
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  flushSpace();
  std::string merged;
  for (size_t i = 0; i < out.size();) {
    const auto c = static_cast<uint8_t>(out[i]);
    // Both bytes are taken at once, as the second may equal 1 and would otherwise pass for an
    // escape.
    if (c >= 0x80 && c < 0xC0) {  // a match: two bytes
      merged.append(out, i, 2);
      i += 2;
    } else if (c == 1) {
      std::string run;
      // Up to eight neighbouring pairs share one length byte: 01 C3 01 A9 becomes 02 C3 A9.
      while (i + 1 < out.size() && out[i] == '\x01' && run.size() < 8) {
        run += out[i + 1];
        i += 2;
      }
      merged += static_cast<char>(run.size());
      merged += run;
    } else {
      merged += out[i++];
    }
  }
  return merged;
}

std::string GetImageFormat(std::string_view R) {
  // The metafile test reads bytes 40 to 43, so shorter records are refused at once.
  if (R.size() <= 43) return {};
  const auto byte = [R](size_t i) { return static_cast<uint8_t>(R[i]); };
  if ((byte(0) == 0x49 && byte(1) == 0x49 && byte(2) == 42 && byte(3) == 0) ||
      (byte(0) == 0x4D && byte(1) == 0x4D && byte(2) == 0 && byte(3) == 42))
    return ".tif";
  if (byte(0) == 0x42 && byte(1) == 0x4D) return ".bmp";
  if (byte(0) == 0xFF && byte(1) == 0xD8) return ".jpg";
  const bool png = R.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
  if (png) return ".png";
  const uint32_t first = byte(0) | byte(1) << 8 | byte(2) << 16 | static_cast<uint32_t>(byte(3)) << 24;
  const bool metafile = first == 0x9AC6CDD7u || (first == 1 && R.substr(40, 4) == " EMF");
  if (metafile) return ".emf";
  if (R.substr(0, 3) == "GIF") return ".gif";
  // The loosest test, two bytes only, comes after the more specific signatures.
  if ((byte(2) | byte(3) << 8) == 1) return ".ico";
  return {};
}

void TMOBIFiler::LoadFromFile(const UnicodeString& AFileName) {
  std::ifstream in(std::filesystem::path(StringToUTF8(AFileName)), std::ios::binary);
  const std::string data(std::istreambuf_iterator<char>(in), {});
  // A file that cannot be opened reads as empty and is refused here too.
  if (data.size() < kHeaderSize) InvalidMobi();
  const std::string kind = data.substr(60, 8);
  if (kind != "BOOKMOBI" && kind != "TEXtREAd")
    throw Exception(u"Unknown MOBI file format \"" + UTF8ToString(kind) + u"\"");
  const uint16_t records = Big16(data, 76);
  if (records == 0) return;
  if (kHeaderSize + size_t{8} * records > data.size()) InvalidMobi();
  std::vector<size_t> offsets;
  for (uint16_t i = 0; i < records; ++i) {
    const size_t offset = Big32(data, kHeaderSize + size_t{8} * i);
    if ((!offsets.empty() && offset < offsets.back()) || offset > data.size())
      throw Exception(u"Invalid data-offset in MOBI");
    offsets.push_back(offset);
  }
  // The end of the data serves as one more offset, so that record() finds an end for the last
  // record as well.
  offsets.push_back(data.size());
  auto record = [&](size_t AIndex) {
    return std::string_view(data).substr(offsets[AIndex], offsets[AIndex + 1] - offsets[AIndex]);
  };
  const std::string_view first = record(0);
  if (first.size() < 16) InvalidMobi();
  const uint16_t compression = Big16(first, 0), textRecords = Big16(first, 8), encryption = Big16(first, 12);
  if (kind == "BOOKMOBI" && encryption != 0) throw Exception(u"encrypted MOBI not supported");
  if (compression == 17480) throw Exception(u"Huffman compression not supported");
  if (compression != 1 && compression != 2)
    throw Exception(u"unsupported compression in MOBI: " + UTF8ToString(std::to_string(compression)));
  // The field at 108 needs 112 bytes. Otherwise the value is the record count, which leaves the
  // image loop nothing to do.
  const size_t firstImage = kind == "BOOKMOBI" && first.size() >= 112 ? Big32(first, 108) : records;
  std::string text;
  for (size_t i = 1; i <= textRecords && i < records; ++i) text += PalmUncompress(record(i));
  // What the book holds is decoded into the document's private folder, never beside the program.
  const UnicodeString base = FDocument.GetTempPath() + u"book";
  WriteFileReplacing(base + u".html", text);
  for (size_t i = firstImage; i < records; ++i) {
    const std::string extension = GetImageFormat(record(i));
    if (extension.empty()) break;
    WriteFileReplacing(base + UTF8ToString(std::to_string(i) + extension), record(i));
  }
  for (size_t i = size_t{textRecords} + 1; i < records; ++i)
    WriteFileReplacing(base + UTF8ToString(std::to_string(i) + ".html"), record(i));
}

void TMOBIFiler::SaveToFile(const UnicodeString& AFileName) {
  std::string header(kHeaderSize, '\0');
  std::string single;
  // One byte per UTF-16 unit; the name field takes at most 32 of them and the rest stays zero.
  for (char16_t c : FDocument.FMetaData.Title) single += static_cast<char>(c < 0x100 ? c : '?');
  std::copy_n(single.begin(), std::min<size_t>(32, single.size()), header.begin());
  TFileStream file(AFileName, TFileMode::fmCreate);
  file.WriteString(header);
}

}  // namespace vl
