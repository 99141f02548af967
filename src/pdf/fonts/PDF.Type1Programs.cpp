#include "PDF.Type1Programs.h"

#include <functional>

#include "PDF.StandardFonts.h"
#include "fonts/Font.Cff.Tables.h"
#include "Font.Type1Embedded.h"
#include "fonts/Font.Type1Program.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_Utils.h"

namespace vl {

namespace {

bool LoadType1Program(std::string_view AData, TType1FontProgram& AProgram) {
  TMemoryStream data{std::string(AData)};
  return IsType1FontProgram(AProgram, data);
}

bool IsPostScriptSpace(char c) { return IsPdfWhiteSpace(static_cast<uint8_t>(c)); }

bool IsPostScriptDelimiter(char c) {
  return IsPostScriptSpace(c) || std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

// The tokens of a program's clear text up to "eexec": names keep their "/", strings and comments are
// skipped, a delimiter is a token of its own.
class TClearTextTokens {
 public:
  explicit TClearTextTokens(std::string_view AData) : FData(AData) {}

  // False at the end of the data or at a token this reading does not follow (hexadecimal strings, dictionaries).
  bool Next(std::string_view& AToken) {
    while (FPos < FData.size()) {
      const char c = FData[FPos];
      if (IsPostScriptSpace(c)) {
        ++FPos;
      } else if (c == '%') {
        while (FPos < FData.size() && FData[FPos] != '\n' && FData[FPos] != '\r') ++FPos;
      } else if (c == '(') {
        if (!SkipString()) return false;
      } else if (c == '<' || c == '>') {
        return false;
      } else {
        const size_t start = FPos++;
        if (std::string_view("[]{}").find(c) == std::string_view::npos)
          while (FPos < FData.size() && !IsPostScriptDelimiter(FData[FPos])) ++FPos;
        AToken = FData.substr(start, FPos - start);
        return true;
      }
    }
    return false;
  }

 private:
  bool SkipString() {
    int32_t depth = 0;
    for (; FPos < FData.size(); ++FPos) {
      const char c = FData[FPos];
      if (c == '\\') {
        ++FPos;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        ++FPos;
        return true;
      }
    }
    return false;
  }

  std::string_view FData;
  size_t FPos = 0;
};

// Sets the 256 codes of the encoding to the names given by code, ".notdef" left empty.
void SetEncodingNames(TStringArray& AEncoding, const std::function<UnicodeString(int32_t)>& ANameOfCode) {
  if (AEncoding.GetCount() < 256) AEncoding.SetCount(256);
  for (int32_t code = 0; code < 256; ++code) {
    UnicodeString name = ANameOfCode(code);
    AEncoding.SetItem(code, name == u".notdef" ? UnicodeString() : std::move(name));
  }
}

// A decimal integer below 256.
bool ReadSmallNumber(std::string_view AToken, int32_t& AValue) {
  if (AToken.empty() || AToken.size() > 3) return false;
  AValue = 0;
  for (char c : AToken) {
    if (c < '0' || c > '9') return false;
    AValue = AValue * 10 + (c - '0');
  }
  return AValue < 256;
}

UnicodeString NameText(std::string_view AName) {
  UnicodeString text;
  for (char c : AName) text.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
  return text;
}

// The names the program's operator StandardEncoding gives.
const TStringArray& StandardEncodingArray() {
  static const TStringArray names = [] {
    TStringArray result(256);
    for (int32_t code = 0; code < 256; ++code) result.SetItem(code, NameText(StandardEncodingGlyphName(code)));
    return result;
  }();
  return names;
}

// The rest of "/Encoding 256 array [0 1 255 {1 index exch /.notdef put} for] {dup CODE /NAME put} [readonly] def".
bool ReadEncodingArray(TClearTextTokens& ATokens, TStringArray& AEncoding) {
  std::string_view token;
  if (!ATokens.Next(token) || token != "array" || !ATokens.Next(token)) return false;
  constexpr std::string_view kNotdefLoop[] = {"0", "1", "255", "{", "1", "index", "exch", "/.notdef", "put", "}",
                                              "for"};
  if (token == kNotdefLoop[0]) {
    for (size_t i = 1; i < std::size(kNotdefLoop); ++i)
      if (!ATokens.Next(token) || token != kNotdefLoop[i]) return false;
    if (!ATokens.Next(token)) return false;
  }
  std::string_view code_token, name;
  while (token == "dup") {
    int32_t code = 0;
    if (!ATokens.Next(code_token) || !ReadSmallNumber(code_token, code) || !ATokens.Next(name) || name.size() < 2 ||
        name[0] != '/' || !ATokens.Next(token) || token != "put" || !ATokens.Next(token))
      return false;
    AEncoding.SetItem(code, NameText(name.substr(1)));
  }
  if (token == "readonly" && !ATokens.Next(token)) return false;
  return token == "def";
}

// The built-in encoding as the clear text defines it, read without running the program: its font
// dictionary is defined only at the end of the encrypted part, which holds the glyphs. False for a
// program that defines it in any other way, which then runs.
bool ReadClearTextEncoding(std::string_view AData, TStringArray& AEncoding) {
  if (!AData.starts_with("%!")) return false;
  TClearTextTokens tokens(AData);
  TStringArray names(256);
  bool encoding = false, font_type = false, paint_type = false;
  std::string_view token, key, value;
  while (tokens.Next(token)) {
    if (token == "eexec") break;
    if (token == "Encoding" || (token == "/Encoding" && encoding)) return false;
    if (token == "/Encoding") {
      if (!tokens.Next(token)) return false;
      if (token == "StandardEncoding") {
        names.Assign(StandardEncodingArray());
        if (!tokens.Next(token) || token != "def") return false;
      } else if (token != "256" || !ReadEncodingArray(tokens, names)) {
        return false;
      }
      encoding = true;
    }
    // The program is read only when its font type and paint type are integers.
    int32_t number = 0;
    if (token == "def" && ReadSmallNumber(value, number)) {
      font_type = font_type || key == "/FontType";
      paint_type = paint_type || key == "/PaintType";
    }
    key = value;
    value = token;
  }
  if (token != "eexec" || !encoding || !font_type || !paint_type) return false;
  SetEncodingNames(AEncoding, [&](int32_t code) { return names.GetItem(code); });
  return true;
}

}  // namespace

bool Type1FontProgramLoads(std::string_view AData) {
  TType1FontProgram program;
  return LoadType1Program(AData, program);
}

bool Type1FontProgramEncoding(std::string_view AData, TStringArray& AEncoding) {
  if (ReadClearTextEncoding(AData, AEncoding)) return true;
  TType1FontProgram program;
  if (!LoadType1Program(AData, program)) return false;
  const bool standard = program.FEncondingType == TType1EncodingType::type1Encoding_StandardEncoding;
  SetEncodingNames(AEncoding, [&](int32_t code) {
    return standard ? UnicodeString(StandardEncodingNames[static_cast<size_t>(code)]) : program.FEncoding.GetItem(code);
  });
  return true;
}

UnicodeString Type1FontProgramWeight(std::string_view AData) {
  TType1FontProgram program;
  return LoadType1Program(AData, program) ? program.FWeight : UnicodeString();
}

bool ConvertType1FontFile(std::string_view AData, TMemoryStream& ATarget) {
  TPdfStream source, converted;
  source.GetDecodedStream()->Data() = std::string(AData);
  source.SetDecoded(true);
  TType1EmbeddedFont font;
  if (!font.ConvertType1FontFile(&source, &converted) || !font.GetIsPdfEmbedable()) return false;
  ATarget.Data() = converted.GetDecodedStream()->Data();
  return true;
}

}  // namespace vl
