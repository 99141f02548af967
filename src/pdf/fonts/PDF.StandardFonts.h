#pragma once
// PDF's 14 standard fonts with their widths and name aliases, and the code tables of the
// predefined simple-font encodings.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ArrayTypes.h"
#include "platform/KV_Strings.h"
#include "platform/PdfTypes.h"

namespace vl {

using TEncodingNames = std::array<const char16_t*, 256>;

// Glyph name per code 0 to 255.
extern const TEncodingNames WinAnsiEncodingNames;
extern const TEncodingNames MacRomanEncodingNames;
extern const TEncodingNames MacOSRomanEncodingNames;
extern const TEncodingNames MacExpertEncodingNames;
extern const TEncodingNames StandardEncodingNames;
extern const TEncodingNames SymbolEncodingNames;
extern const TEncodingNames ZapfDingbatsEncodingNames;

// The code table of an encoding; nothing for encodings without one.
const TEncodingNames* GetEncodingNames(TPdfFontEncodingType AEncoding);

// Codes by glyph name (case-sensitive, first match); -1 when absent.
int32_t GetMacRomanCode(std::u16string_view AName);
int32_t GetMacOSRomanCode(std::u16string_view AName);
int32_t GetWinSymbolCharCode(std::u16string_view AName);
// The Unicode value of a ZapfDingbats glyph; 32 when absent.
int32_t GetWinZapfDingbatsCharCode(std::u16string_view AName);

struct TNameValueRow {
  const char16_t* Name;
  int32_t Value;
};

class TPdfBuiltInFont {
 public:
  // The widths sorted by glyph name.
  TPdfBuiltInFont(UnicodeString AFontName, TPdfFontEncodingType AEncoding, int32_t AAscent, int32_t ADescent,
                  int32_t AAvgWidth, std::span<const TNameValueRow> AWidths);

  const UnicodeString& GetFontName() const { return FFontName; }
  TPdfFontEncodingType GetEncoding() const { return FEncoding; }
  int32_t GetAscent() const { return FAscent; }
  int32_t GetDescent() const { return FDescent; }
  int32_t GetAvgWidth() const { return FAvgWidth; }

  // 600 for names the font does not list.
  int32_t GetCharWidth(std::u16string_view AName) const;
  // Through the font's own code table; 0 for an encoding without one.
  int32_t GetCharWidth(uint8_t ACharCode) const;
  int32_t GetWidthCount() const { return static_cast<int32_t>(FWidths.size()); }

 private:
  UnicodeString FFontName;
  TPdfFontEncodingType FEncoding;
  int32_t FAscent;
  int32_t FDescent;
  int32_t FAvgWidth;
  std::span<const TNameValueRow> FWidths;
};

class TPdfBuiltInFonts {
 public:
  TPdfBuiltInFonts();

  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  TPdfBuiltInFont* GetItem(int32_t Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  // Compared ignoring ASCII case; nothing when no standard font has the name.
  TPdfBuiltInFont* BuiltInFontByName(std::u16string_view AName) const;
  // Whether the name denotes a standard font; normalises it to the name found.
  bool IsBuiltInFont(UnicodeString& AName) const;

 private:
  std::vector<std::unique_ptr<TPdfBuiltInFont>> FItems;
};

// The shared table, built on first use and read-only afterwards.
const TPdfBuiltInFonts& BuiltInFonts();

// Whether both arrays hold the same names, compared as bytes: what is remembered for the last names of
// a standard font is checked against all 256 of them for every font.
bool SameGlyphNames(const TStringArray& A, const TStringArray& B);

// What was made for the last glyph names and key asked, made again only for others: a document that
// gives every page its own copy of a standard font asks the same again and again, and a look-up by
// name per code is slow.
template <typename TKey, typename TValue>
class TLastForGlyphNames {
 public:
  template <typename Make>
  TValue Get(const TStringArray& ANames, const TKey& AKey, const Make& AMake) {
    const std::lock_guard<std::mutex> lock(FGuard);
    if (!FValid || !(FKey == AKey) || !SameGlyphNames(FNames, ANames)) {
      FValid = false;
      FValue = AMake();
      FNames.Assign(ANames);
      FKey = AKey;
      FValid = true;
    }
    return FValue;
  }

 private:
  std::mutex FGuard;
  bool FValid = false;
  TStringArray FNames{256};
  TKey FKey{};
  TValue FValue{};
};

}  // namespace vl
