/*
 * Joins a clear text part, an encrypted part and a trailer of zeros into a Type 1 font program.
 * Plain, Hex and Segmented share these three parts and differ only in how the cipher is written
 * and framed. Encryption happens twice: first each charstring and subroutine alone, then the whole
 * private part around them. Nothing is cached, so a field changed between two calls shows in the
 * next result.
 */
#pragma once
// Small Type 1 programs built in the tests: the eexec encryption, charstring encryption and a font
// program in its plain, segmented and hexadecimal forms.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vl::test {

// The key moves on with the cipher byte, not the plain one, so a reader can follow it from the
// cipher alone. With key 4330, x (0x78) gives 0x68 and the next key is 46249.
inline std::string Type1Encrypt(const std::string& plain, uint16_t key) {
  std::string out;
  for (char p : plain) {
    const uint8_t c = static_cast<uint8_t>(static_cast<uint8_t>(p) ^ (key >> 8));
    out.push_back(static_cast<char>(c));
    key = static_cast<uint16_t>((c + key) * 52845u + 22719u);
  }
  return out;
}

struct Type1FontSource {
  std::string fontname = "TestFont";
  std::string clear_extra;          // more entries of the font dictionary
  std::string font_info = "/FontInfo 3 dict dup begin /FullName (Test Font) def /ItalicAngle -12 def end readonly def\n";
  std::string private_entries = "/BlueValues [-15 0 700 715] def\n";
  std::string encoding = "/Encoding StandardEncoding def\n";
  bool with_private = true;
  std::vector<std::string> subrs;                            // plain
  std::vector<std::pair<std::string, std::string>> glyphs;  // name, plain charstring
  std::string eexec_end = "\r";

  // Charstrings and Subrs are written with RD after lenIV 4 leading bytes.
  std::string Charstring(const std::string& plain) const { return Type1Encrypt(std::string(4, 'x') + plain, 4330); }
  std::string ClearText() const {
    return "%!FontType1-1.0: " + fontname + "\n12 dict begin\n/FontName /" + fontname + " def\n/FontType 1 def\n/PaintType 0 def\n" +
           "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {-168 -218 1000 898} readonly def\n" + font_info +
           encoding + clear_extra + "currentdict end\ncurrentfile eexec" + eexec_end;
  }
  std::string PrivateText() const {
    std::string text = "dup /Private 8 dict dup begin\n/RD {string currentfile exch readstring pop} executeonly def\n"
                       "/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n" + private_entries;
    if (!subrs.empty()) {
      text += "/Subrs " + std::to_string(subrs.size()) + " array\n";
      for (size_t i = 0; i < subrs.size(); ++i) {
        const std::string bytes = Charstring(subrs[i]);
        // The length counts the 4 leading bytes: a plain charstring of 10 bytes is announced as
        // 14. Exactly one space may follow RD, since a second would be read as data.
        text += "dup " + std::to_string(i) + " " + std::to_string(bytes.size()) + " RD " + bytes + " NP\n";
      }
      text += "ND\n";
    }
    // The font dictionary lies two below the Private dictionary on the operand stack. The closing
    // puts store CharStrings in it first, then Private.
    text += "2 index /CharStrings " + std::to_string(glyphs.size()) + " dict dup begin\n";
    for (const auto& [name, plain] : glyphs) {
      const std::string bytes = Charstring(plain);
      text += "/" + name + " " + std::to_string(bytes.size()) + " RD " + bytes + " ND\n";
    }
    return text + "end\nend\nreadonly put\nnoaccess put\n";
  }
  std::string EncryptedPlain() const {
    // Decryption discards these four bytes. The first encrypts to 0xB8, which is no hexadecimal
    // digit, so readers can tell the binary form from Hex.
    return std::string("abcd") + (with_private ? PrivateText() : "") + "dup /FontName get exch definefont pop\nmark currentfile closefile\n";
  }
  static std::string Trailer() {
    std::string zeros;
    for (int i = 0; i < 8; ++i) zeros += std::string(64, '0') + "\n";
    return zeros + "cleartomark\n";
  }
  std::string Plain() const { return ClearText() + Type1Encrypt(EncryptedPlain(), 55665) + Trailer(); }
  std::string Hex() const {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    const std::string cipher = Type1Encrypt(EncryptedPlain(), 55665);
    for (size_t i = 0; i < cipher.size(); ++i) {
      hex += digits[static_cast<uint8_t>(cipher[i]) >> 4];
      hex += digits[static_cast<uint8_t>(cipher[i]) & 15];
      if (i % 32 == 31) hex += "\n";
    }
    return ClearText() + hex + "\n" + Trailer();
  }
  static std::string Segment(uint8_t type, const std::string& data) {
    std::string header = {static_cast<char>(0x80), static_cast<char>(type)};
    // Low byte first: 300 bytes give 2C 01 00 00.
    for (int i = 0; i < 4; ++i) header += static_cast<char>((data.size() >> (8 * i)) & 0xFF);
    return header + data;
  }
  std::string Segmented() const {
    return Segment(1, ClearText()) + Segment(2, Type1Encrypt(EncryptedPlain(), 55665)) + Segment(1, Trailer()) +
           std::string("\x80\x03", 2);
  }
};

}  // namespace vl::test
