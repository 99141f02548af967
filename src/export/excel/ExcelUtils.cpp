/*
 * Decides whether a cell's text is a number, an amount or a percentage, and turns it into a value
 * string and an Excel number format that shows it as it was written. A text is split into sign,
 * number and text parts, its decimal and thousands separators are worked out, and value and format
 * are built from the parts; where a step fails the cell stays text. The separators of the system,
 * those learned from the document and the formats issued lie in one state shared by all calls.
 * Samples given to GetDocumentSeparators therefore influence how later cells are read, until
 * ResetDocumentSeparators.
 */
#include "ExcelUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/KV_System.Platform.h"
#include "spreadsheet/CellValue.h"
#include "spreadsheet/WbFormat.h"
#include "spreadsheet/WbRegional.h"

namespace vl::excel {

namespace {

// Once this many formats are issued, a text that needs a format stays text; numbers that need none
// are still converted. Repeated formats count each time.
constexpr size_t MaxIssuedFormats = 4000;

// UnknownSeparator marks what is not known yet. Amounts and plain numbers share the decimal
// separator but may group differently.
struct TSeparators {
  char16_t Decimal = UnknownSeparator;
  char16_t ThousandsNumber = UnknownSeparator;
  char16_t ThousandsCurrency = UnknownSeparator;
};

struct TRecognitionState {
  bool SystemRead = false;
  TSeparators System;
  UnicodeString Region;
  TSeparators Document;
  std::vector<UnicodeString> IssuedFormats;
};

// Gives the state without reading the system separators. SetSystemSeparators has to use this one:
// through State() it would call itself without end.
TRecognitionState& RawState() {
  static TRecognitionState state;
  return state;
}

// The system separators are read at the first use.
TRecognitionState& State() {
  if (!RawState().SystemRead) GetSystemSeparators();
  return RawState();
}

// Matched exactly, case included. "DM" is not here because it has two letters; ParseLetter handles
// it on its own.
constexpr std::array<std::u16string_view, 193> CurrencyCodes = {
    u"EUR", u"USD", u"DEM", u"SFr", u"AED", u"AFN", u"ALL", u"AMD", u"ANG", u"AOA", u"ARA", u"ARS", u"AUD", u"ATS",
    u"AWG", u"AZM", u"BAM", u"BBD", u"BDT", u"BEF", u"BGN", u"BHD", u"BMD", u"BND", u"BOB", u"BRB", u"BRC", u"BRE",
    u"BRL", u"BRN", u"BRR", u"BSD", u"BTN", u"BWP", u"BYR", u"BZD", u"CAD", u"CDF", u"CHF", u"CLP", u"CNY", u"COP",
    u"CRC", u"CSD", u"CUP", u"CVE", u"CYP", u"CZK", u"DDM", u"DJF", u"DKK", u"DOP", u"DZD", u"ECS", u"EEK", u"EGP",
    u"ESP", u"ETB", u"FIM", u"FJD", u"FKP", u"FRF", u"GBP", u"GEL", u"GHC", u"GIP", u"GMD", u"GNF", u"GRD", u"GTQ",
    u"GWP", u"GYD", u"HKD", u"HNL", u"HRK", u"HTG", u"HUF", u"IDR", u"IEP", u"ILS", u"INR", u"IQD", u"IRR", u"ISK",
    u"ITL", u"JMD", u"JOD", u"JPY", u"KES", u"KGS", u"KHR", u"KMF", u"KPW", u"KRW", u"KWD", u"KYD", u"KZT", u"LAK",
    u"LBP", u"LKR", u"LRD", u"LSL", u"LTL", u"LUF", u"LVL", u"LYD", u"MAD", u"MDL", u"MGA", u"MGF", u"MKD", u"MMK",
    u"MNT", u"MOP", u"MRO", u"MTL", u"MUR", u"MVR", u"MWK", u"MXN", u"MYR", u"MZM", u"NAD", u"NGN", u"NIO", u"NLG",
    u"NOK", u"NPR", u"NZD", u"OMR", u"PAB", u"PEI", u"PEN", u"PES", u"PGK", u"PHP", u"PKR", u"PLN", u"PTE", u"PYG",
    u"QAR", u"ROL", u"RON", u"RUB", u"RUR", u"RWF", u"SAR", u"SBD", u"SCR", u"SDD", u"SDP", u"SEK", u"SGD", u"SHP",
    u"SIT", u"SKK", u"SLL", u"SOS", u"SRD", u"STD", u"SUR", u"SVC", u"SYP", u"SZL", u"THB", u"TJS", u"TMM", u"TND",
    u"TOP", u"TRL", u"TRY", u"TTD", u"TWD", u"TZS", u"UAH", u"UGX", u"UYF", u"UYU", u"UZS", u"VEB", u"VND", u"VUV",
    u"WST", u"XAF", u"XCD", u"XDR", u"XEU", u"XOF", u"XPF", u"YER", u"ZAR", u"ZMK", u"ZWD"};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsSeparatorChar(char16_t c) { return c == u'\'' || c == u',' || c == u'.'; }
bool IsCurrencySign(char16_t c) { return c == u'$' || (c >= 0x00A2 && c <= 0x00A5) || c == 0x20AC; }
bool Known(char16_t c) { return c != UnknownSeparator; }

UnicodeString TrimBlanks(std::u16string_view s) {
  size_t first = 0, last = s.size();
  while (first < last && s[first] == u' ') ++first;
  while (last > first && s[last - 1] == u' ') --last;
  return UnicodeString(s.substr(first, last - first));
}

UnicodeString WithoutBlanks(const UnicodeString& s) {
  UnicodeString out;
  for (char16_t c : s)
    if (c != u' ') out += c;
  return out;
}

bool HasDigit(std::u16string_view s) { return std::any_of(s.begin(), s.end(), IsDigit); }

std::string Ascii(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) {
    // One character outside ASCII empties the result, which the readers below treat as unreadable.
    if (c > 0x7F) return {};
    out += static_cast<char>(c);
  }
  return out;
}

// The whole text as a 32-bit integer, with an optional sign.
bool ReadInt32(std::u16string_view s, int32_t& AValue) {
  std::string text = Ascii(s);
  // from_chars does not accept a leading plus.
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), AValue);
  // The end test refuses trailing characters, as in "12a"; a value beyond 32 bits such as
  // 2147483648 fails through the error code.
  return error == std::errc() && end == text.data() + text.size();
}

// The whole text as a number, with the system decimal separator.
bool ReadFloat(std::u16string_view s, double& AValue) {
  std::string text = Ascii(s);
  // from_chars always expects a dot. With a decimal comma "1,5" is read as 1.5, while "1.5" is
  // refused rather than taken for one and a half.
  const char decimal = static_cast<char>(State().System.Decimal);
  for (char& c : text)
    if (c == decimal) c = '.';
    else if (c == '.') c = '\x01';  // a dot that is not the decimal separator makes the text unreadable
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), AValue);
  return error == std::errc() && end == text.data() + text.size();
}

// At most 15 significant digits, with the system decimal separator.
UnicodeString FloatToStr(double AValue) {
  char buffer[40];
  // 15 digits hide the binary rounding tail, so 7 / 100 gives "0.07" and not
  // "0.070000000000000007".
  std::snprintf(buffer, sizeof buffer, "%.15g", AValue);
  UnicodeString out = UTF8ToString(buffer);
  for (char16_t& c : out)
    if (c == u'.') c = State().System.Decimal;
  return out;
}

// Collects the parts of one text in AInfo. CellSortStr records their order as placeholder words,
// which later become the format: "12,50 €" gives the number "12,50 ", the text "€" and the order
// "NUMBERTEXT".
struct TCellParse {
  TCellInfo& Info;
  enum class TPart { None, Text, Number, Sign } Last = TPart::None;

  // Adding to a non-empty text or sign part fails the text.
  bool Add(TPart APart, std::u16string_view AChars) {
    UnicodeString& part = PartString(APart);
    if (part.empty()) {
      Info.CellSortStr += APart == TPart::Text ? u"TEXT" : APart == TPart::Number ? u"NUMBER" : u"SIGN";
    } else if (APart != TPart::Number) {
      // A second currency sign or a second plus or minus ends up here. A number may go on after
      // another part.
      return false;
    }
    part += AChars;
    Last = APart;
    return true;
  }
  void AddBlank() {
    // A blank belongs to the part before it, so the format can reproduce it; blanks before the
    // first part are dropped.
    if (Last != TPart::None) PartString(Last) += u' ';
  }
  UnicodeString& PartString(TPart APart) {
    return APart == TPart::Text ? Info.CellTxtStr : APart == TPart::Number ? Info.CellNmbStr : Info.CellSignStr;
  }
};

bool IsCurrencyCode(std::u16string_view ACode) {
  return std::find(CurrencyCodes.begin(), CurrencyCodes.end(), ACode) != CurrencyCodes.end();
}

// A letter at AIndex: "DM" or a currency code; AIndex moves past what was taken.
bool ParseLetter(TCellParse& AParse, const UnicodeString& AText, size_t& AIndex) {
  const size_t n = AText.size();
  // At least one more letter must follow, and a text part already found rules out a code.
  if (AIndex + 1 >= n || !AParse.Info.CellTxtStr.empty() || !IsLetter(AText[AIndex + 1])) return false;
  const char16_t c = AText[AIndex];
  if ((c == u'D' || c == u'd') && (AText[AIndex + 1] == u'M' || AText[AIndex + 1] == u'm')) {
    if (!AParse.Add(TCellParse::TPart::Text, AText.substr(AIndex, 2))) return false;
    AParse.Info.CellFormat = TCellFormat::cfCurrency;
    if (AIndex + 2 < n) ++AIndex;
    return true;
  }
  if (AIndex + 2 >= n) return false;
  // A code needs three characters as listed: "EUR 5" is recognised, "eur 5" is not.
  const UnicodeString code = TrimBlanks(std::u16string_view(AText).substr(AIndex, 3));
  if (!IsCurrencyCode(code)) return false;
  if (!AParse.Add(TCellParse::TPart::Text, code)) return false;
  AParse.Info.CellFormat = TCellFormat::cfCurrency;
  if (AIndex + 3 < n) AIndex += 2;
  return true;
}

bool ParseCharacter(TCellParse& AParse, const UnicodeString& AText, size_t& AIndex, size_t AFirstDigit,
                    size_t ALastDigit, char16_t APreviousNonBlank) {
  const char16_t c = AText[AIndex];
  const char16_t next = AIndex + 1 < AText.size() ? AText[AIndex + 1] : UnknownSeparator;
  using TPart = TCellParse::TPart;
  if (c == u' ') {
    AParse.AddBlank();
    return true;
  }
  // Sign and code share the one text part, so "5 % €" fails.
  if (IsCurrencySign(c) || c == u'%') {
    AParse.Info.CellFormat = c == u'%' ? TCellFormat::cfPercent : TCellFormat::cfCurrency;
    return AParse.Add(TPart::Text, std::u16string_view(&AText[AIndex], 1));
  }
  if (IsSeparatorChar(c)) {
    const bool nextFits = next == u' ' || next == u'-' || IsDigit(next) || next == u'E' || next == u'e' ||
                          next == UnknownSeparator;
    // A separator must follow a digit or open the text, blanks aside; "€,5" is refused.
    const bool previousFits = IsDigit(APreviousNonBlank) || APreviousNonBlank == UnknownSeparator;
    return nextFits && previousFits && AParse.Add(TPart::Number, std::u16string_view(&AText[AIndex], 1));
  }
  // The dash of a round price such as "12,-" is part of the number, not a minus sign.
  if (c == u'-' && (APreviousNonBlank == u',' || APreviousNonBlank == u'.') && !HasDigit(AText.substr(AIndex + 1)))
    return AParse.Add(TPart::Number, u"-");
  if (c == u'+' || c == u'-') {
    // A plus or minus between digits makes the text a range or a code: "2010-12" stays text, while
    // "-5" and "5-" pass.
    if (AIndex > AFirstDigit && AIndex < ALastDigit) return false;
    return AParse.Add(TPart::Sign, std::u16string_view(&AText[AIndex], 1));
  }
  if (IsDigit(c)) return AParse.Add(TPart::Number, std::u16string_view(&AText[AIndex], 1));
  if (IsLetter(c)) return ParseLetter(AParse, AText, AIndex);
  return false;
}

// Two successive blanks not exactly four positions apart.
bool IsBarcodeLike(const UnicodeString& ANumber) {
  size_t previous = UnicodeString::npos;
  for (size_t i = 0; i < ANumber.size(); ++i) {
    if (ANumber[i] != u' ') continue;
    // In "1 234 567" the blanks stand four apart and group thousands; in "12 34 56" they stand
    // three apart, so it is no number. A single blank decides nothing.
    if (previous != UnicodeString::npos && i - previous != 4) return true;
    previous = i;
  }
  return false;
}

bool IsIntegerOfLength(const UnicodeString& APart, std::initializer_list<size_t> ALengths) {
  if (APart.empty() || !std::all_of(APart.begin(), APart.end(), IsDigit)) return false;
  return std::find(ALengths.begin(), ALengths.end(), APart.size()) != ALengths.end();
}

// "12.05.2024" and "12.05." count as dates, "12.05" does not and may be a decimal. "1.234.567" is
// none either, since its second part has three digits.
bool IsDateLike(const UnicodeString& ANumber) {
  if (ANumber.size() > 10) return false;
  std::vector<UnicodeString> parts;
  size_t start = 0;
  for (size_t dot; (dot = ANumber.find(u'.', start)) != UnicodeString::npos; start = dot + 1)
    parts.push_back(TrimBlanks(std::u16string_view(ANumber).substr(start, dot - start)));
  parts.push_back(TrimBlanks(std::u16string_view(ANumber).substr(start)));
  if (parts.size() < 2 || parts[1].empty()) return false;
  if (!IsIntegerOfLength(parts[0], {1, 2, 4}) || !IsIntegerOfLength(parts[1], {1, 2, 4})) return false;
  const bool endsWithDot = TrimBlanks(ANumber).back() == u'.';
  if (parts.size() == 2) return endsWithDot;
  if (parts.size() == 3 && parts[2].empty()) return true;  // "12.05." ends with the dot
  return parts.size() == 3 && IsIntegerOfLength(parts[2], {2, 4});
}

bool Overflows(const UnicodeString& ANumber) {
  UnicodeString digits;
  for (char16_t c : ANumber)
    if (IsDigit(c)) digits += c;
  int32_t ignored = 0;
  // The digits are taken without their separators, decimals included: "30000000,50" becomes
  // 3000000050, which exceeds 32 bits, so that number stays text.
  return digits.size() > 10 || !ReadInt32(digits, ignored);
}

char16_t LastNonBlank(const UnicodeString& AText) {
  for (size_t i = AText.size(); i > 0; --i)
    if (AText[i - 1] != u' ') return AText[i - 1];
  return UnknownSeparator;
}

// The text's parts; false when it is no number.
bool CanFormatCell(TCellInfo& AInfo) {
  // Only the parts and the format kind are filled in here; the separators follow in
  // GetCellSeperators.
  const UnicodeString& text = AInfo.CellText;
  const size_t firstDigit = std::find_if(text.begin(), text.end(), IsDigit) - text.begin();
  if (firstDigit == text.size()) return false;
  const size_t lastDigit = text.size() - 1 - (std::find_if(text.rbegin(), text.rend(), IsDigit) - text.rbegin());
  AInfo.CellFormat = TCellFormat::cfNumber;
  TCellParse parse{AInfo};
  char16_t previousNonBlank = UnknownSeparator;
  for (size_t i = 0; i < text.size(); ++i) {
    // The call may move i past a currency code, so the previous character is taken from the new
    // position afterwards.
    if (!ParseCharacter(parse, text, i, firstDigit, lastDigit, previousNonBlank)) return false;
    if (text[i] != u' ') previousNonBlank = text[i];
  }
  if (!HasDigit(AInfo.CellNmbStr)) return false;
  // Amounts and percentages are settled by their sign; the checks for dates, grouped codes and
  // size apply to bare numbers only.
  if (AInfo.CellFormat != TCellFormat::cfNumber) return true;
  return !IsSeparatorChar(LastNonBlank(text)) && !IsBarcodeLike(AInfo.CellNmbStr) && !IsDateLike(AInfo.CellNmbStr) &&
         !Overflows(AInfo.CellNmbStr);
}

// Returns a reference, so GetDocumentSeparators can also set the value through it.
char16_t& DocumentThousands(TCellFormat AFormat) {
  TSeparators& doc = State().Document;
  return AFormat == TCellFormat::cfCurrency ? doc.ThousandsCurrency : doc.ThousandsNumber;
}

char16_t SystemThousands(TCellFormat AFormat) {
  const TSeparators& sys = State().System;
  return AFormat == TCellFormat::cfCurrency ? sys.ThousandsCurrency : sys.ThousandsNumber;
}

// Positions (from 1) of the separators found in the text; 0 where one was not found there.
struct TSeparatorScan {
  size_t Decimal = 0, Thousands = 0;
};

bool ScanSeparators(TCellInfo& AInfo, TSeparatorScan& AScan) {
  const UnicodeString number = WithoutBlanks(AInfo.CellNmbStr);
  // Read from the right, the first separator met is taken for the decimal one: "1.234,56" gives
  // the comma at 6 and then the dot at 2 as thousands separator. Separators already known from the
  // document are in AInfo on entry and are matched first.
  for (size_t pos = number.size(); pos >= 1; --pos) {
    const char16_t c = number[pos - 1];
    if (!IsSeparatorChar(c)) continue;
    // A text may open with a separator only if it is the sole one, as in ",5".
    if (pos == 1 && (AScan.Decimal || AScan.Thousands)) return false;
    if (Known(AInfo.CellThdSep) && c == AInfo.CellThdSep) {
      if (!AScan.Thousands) AScan.Thousands = pos;
    } else if (!Known(AInfo.CellDecSep) && c != u'\'') {
      AInfo.CellDecSep = c;
      AScan.Decimal = pos;
    } else if (c != AInfo.CellDecSep) {
      // A third kind of separator cannot be placed.
      if (Known(AInfo.CellThdSep)) return false;
      AInfo.CellThdSep = c;
      AScan.Thousands = pos;
    } else if (!AScan.Decimal) {
      AScan.Decimal = pos;  // the document's decimal separator, met here first
    } else if (!Known(AInfo.CellThdSep) && AScan.Decimal - pos == 4) {
      AInfo.CellThdSep = c;
      AInfo.CellDecSep = UnknownSeparator;
      AScan.Thousands = AScan.Decimal;
      AScan.Decimal = 0;
    } else {
      return false;
    }
  }
  return true;
}

bool ThreeDigitsAfter(const UnicodeString& ANumber, size_t APos) {
  // APos counts from 1, so as an index from 0 it already points behind the separator.
  const std::u16string_view rest = std::u16string_view(ANumber).substr(APos);
  return rest.size() == 3 && std::all_of(rest.begin(), rest.end(), IsDigit);
}

// Whether the number can be written with the separators: one decimal separator at most, and before
// it groups of three digits.
bool FitsSeparators(const UnicodeString& ANumber, char16_t ADecimal, char16_t AThousands) {
  bool decimal = false, grouped = false;
  int digits = 0;  // since the last grouping separator
  for (const char16_t c : ANumber) {
    if (IsDigit(c)) ++digits;
    if (!IsSeparatorChar(c)) continue;
    // The first group may have any length, since nothing has been grouped yet. "1.234,56" fits a
    // decimal comma with a dot for thousands; with the roles exchanged the comma comes after the
    // decimal separator and fails.
    if (decimal || (c != ADecimal && c != AThousands) || (grouped && digits != 3)) return false;
    decimal = c == ADecimal;
    grouped = grouped || !decimal;
    digits = 0;
  }
  // Without a decimal separator the last group must be complete as well.
  return decimal || !grouped || digits == 3;
}

bool GetCellSeperators(TCellInfo& AInfo) {
  // A text the document's separators cannot read (a German amount in an English document) is read by
  // its own separators instead.
  if (DocumentSeparatorsAvaiable(AInfo)) {
    if (FitsSeparators(WithoutBlanks(AInfo.CellNmbStr), AInfo.CellDecSep, AInfo.CellThdSep)) return true;
    AInfo.CellDecSep = AInfo.CellThdSep = UnknownSeparator;
  }
  TSeparatorScan scan;
  // After a failed document lookup AInfo may still hold one known separator, and the scan builds
  // on it.
  if (!ScanSeparators(AInfo, scan)) return false;
  const UnicodeString number = WithoutBlanks(AInfo.CellNmbStr);
  const bool dec = Known(AInfo.CellDecSep), thd = Known(AInfo.CellThdSep);
  // Where both occur, exactly three digits must lie between them. The positions are unsigned, so a
  // decimal separator to the left wraps to a huge difference and fails too.
  if (dec && thd) return !(scan.Decimal && scan.Thousands) || scan.Decimal - scan.Thousands == 4;
  // A lone separator with three digits behind it is ambiguous, and the system decides: with a
  // decimal comma "1.234" is read as 1234, with a decimal dot it stays 1.234.
  if (dec && scan.Decimal && AInfo.CellDecSep != State().System.Decimal && ThreeDigitsAfter(number, scan.Decimal)) {
    AInfo.CellThdSep = AInfo.CellDecSep;
    AInfo.CellDecSep = UnknownSeparator;
    return true;
  }
  // "1'234" passes, "12'34" has only two digits after the separator and fails.
  if (thd && scan.Thousands) return number.size() - scan.Thousands == 3;
  return true;
}

// Writes the number as the readers expect it: no blanks, no grouping, the system's decimal
// separator and the sign in front, so that "5-" becomes "-5".
UnicodeString TextNumberString(const TCellInfo& AInfo) {
  UnicodeString value = WithoutBlanks(AInfo.CellNmbStr);
  const char16_t dec = AInfo.CellDecSep, thd = AInfo.CellThdSep;
  if (Known(dec)) {
    const size_t minus = value.find(UnicodeString{dec, u'-'});
    // The separator goes together with the dash, leaving "12" of "12,-".
    if (minus != UnicodeString::npos) value.erase(minus, 2);
  }
  // Grouping has to go before the decimal separator is replaced. On a system with a decimal dot
  // "1.234,56" would otherwise turn into "1.234.56" and lose both dots.
  if (Known(thd)) value.erase(std::remove(value.begin(), value.end(), thd), value.end());
  if (Known(dec)) {
    const size_t at = value.find(dec);
    if (at != UnicodeString::npos) value[at] = State().System.Decimal;
  }
  double number = 0;
  // Excel stores a percentage as a fraction, so 19 % is written as 0.19 with the system's decimal
  // separator.
  if (AInfo.CellFormat == TCellFormat::cfPercent && ReadFloat(value, number)) value = FloatToStr(number / 100);
  return TrimBlanks(AInfo.CellSignStr) + value;
}

char16_t SeparatorNativeOle(char16_t c, TCellFormat AFormat, bool ASwap) {
  if (c == u'\'') return u',';
  // The region is the part after the dash of the language code, so this applies to "de-DE" but not
  // to "de-AT".
  if (!ASwap || State().Region != u"de") return c;
  const char16_t dec = State().System.Decimal, thd = SystemThousands(AFormat);
  // With a decimal comma and a dot for thousands the two change places, which gives the notation
  // of the format codes: "0,0.00" for a number shown as 1.234,56. If thousands are not grouped by
  // a dot, only the decimal comma is exchanged.
  const bool swap = (thd == u'.' && dec == u',') || (thd == u',' && dec == u'.') || (c == dec && dec == u',' && thd != u'.');
  if (!swap) return c;
  return c == u'.' ? u',' : c == u',' ? u'.' : c;
}

// Builds a mask with one "0" for each digit, which keeps leading and trailing zeros and the blanks
// between groups: "0123 456" gives "0000 000". Characters that are neither blank, dash, digit nor
// a known separator are left out.
UnicodeString ExtFormatNumberString(const TCellInfo& AInfo, std::u16string_view APart) {
  UnicodeString out;
  for (char16_t c : APart) {
    if (c == u' ' || c == u'-') {
      out += c;
    } else if (IsDigit(c)) {
      out += u'0';
    } else if (Known(AInfo.CellDecSep) && c == AInfo.CellDecSep) {
      if (out.empty()) out += u'0';
      out += SeparatorNativeOle(State().System.Decimal, AInfo.CellFormat, true);
    } else if (Known(AInfo.CellThdSep) && c == AInfo.CellThdSep) {
      out += SeparatorNativeOle(SystemThousands(AInfo.CellFormat), AInfo.CellFormat, true);
    }
  }
  return out;
}

UnicodeString FormatNumberString(const TCellInfo& AInfo) {
  const UnicodeString& number = AInfo.CellNmbStr;
  if (!HasDigit(number)) return {};
  // On a system set to "de-DE" the number part "1.234,56 " of an amount gives "0,0" for the
  // integer part, then "." and "00 " for the decimals, together "0,0.00 ".
  const size_t decimalAt = Known(AInfo.CellDecSep) ? number.find(AInfo.CellDecSep) : UnicodeString::npos;
  const size_t a = decimalAt == UnicodeString::npos ? number.size() : decimalAt;  // from 0
  const std::u16string_view integerPart = std::u16string_view(number).substr(0, a);
  const char16_t firstDigit = *std::find_if(number.begin(), number.end(), IsDigit);
  const bool grouped = Known(AInfo.CellThdSep) && number.find(AInfo.CellThdSep) != UnicodeString::npos;
  const bool blankInInteger = std::u16string_view(number).substr(0, std::min(a + 1, number.size())).find(u' ') !=
                              std::u16string_view::npos;
  UnicodeString format;
  bool plain = true;  // only "0", a decimal separator and "#" places
  // A leading zero or a blank inside the integer part needs the digit-by-digit mask: "007" must
  // keep its zeros and gives "000".
  if (firstDigit != u'0' && (!blankInInteger || AInfo.CellThdSep == u' ')) {
    format = u"0";
    if (grouped) {
      format += SeparatorNativeOle(SystemThousands(AInfo.CellFormat), AInfo.CellFormat, true);
      format += u'0';
      plain = false;
    }
  } else {
    format = ExtFormatNumberString(AInfo, integerPart);
    plain = false;
  }
  if (decimalAt != UnicodeString::npos) {
    format += SeparatorNativeOle(State().System.Decimal, AInfo.CellFormat, true);
    const size_t lastDigit = number.size() - 1 - (std::find_if(number.rbegin(), number.rend(), IsDigit) - number.rbegin());
    const std::u16string_view decimals = std::u16string_view(number).substr(a + 1);
    // "#" would drop a closing zero, so "12,50" needs "00" for its decimals. Anything behind the
    // last digit, such as a blank or the dash of "12,-", also has to be copied through the mask.
    if (number[lastDigit] == u'0' || lastDigit + 1 < number.size()) {
      format += ExtFormatNumberString(AInfo, decimals);
      plain = false;
    } else {
      for (size_t i = a + 1; i <= lastDigit; ++i) {
        format += number[i] == u' ' ? u' ' : u'#';
        if (number[i] == u' ') plain = false;
      }
    }
  }
  // A bare number such as "1234,56" needs no format of its own. With a sign or text beside it the
  // mask is still needed, because it fills the NUMBER placeholder.
  if (AInfo.CellSortStr == u"NUMBER" && plain) return {};
  return format;
}

UnicodeString FormatTextString(const TCellInfo& AInfo) {
  if (AInfo.CellTxtStr.empty()) return {};
  // Excel takes what stands in [$...] as a currency text, so the letters of a code are not read as
  // format codes.
  if (AInfo.CellFormat == TCellFormat::cfCurrency) return u"[$" + AInfo.CellTxtStr + u"]";
  return AInfo.CellTxtStr;
}

void ReplaceFirst(UnicodeString& AText, std::u16string_view AWord, const UnicodeString& ABy) {
  const size_t at = AText.find(AWord);
  if (at != UnicodeString::npos) AText.replace(at, AWord.size(), ABy);
}

UnicodeString ReplaceAll(UnicodeString AText, std::u16string_view AWord, std::u16string_view ABy) {
  // The search goes on behind the inserted text, so a replacement is not searched again.
  for (size_t at = 0; (at = AText.find(AWord, at)) != UnicodeString::npos; at += ABy.size())
    AText.replace(at, AWord.size(), ABy);
  return AText;
}

UnicodeString FormatSignString(const TCellInfo& AInfo, const UnicodeString& AFormat) {
  if (AInfo.CellSignStr.empty()) return AFormat;
  const bool plus = TrimBlanks(AInfo.CellSignStr) == u"+";
  // The format gets one section for positive and one for negative values, with the sign where the
  // text had it: "5-" has the order "NUMBERSIGN" and gives "0;0-".
  return ReplaceAll(AFormat, u"SIGN", plus ? u"+" : u"") + u";" + ReplaceAll(AFormat, u"SIGN", u"-");
}

void FormatCellText(UnicodeString& AText, TCellContentKind& AKind, UnicodeString& AFormat) {
  // Text is the outcome unless everything below succeeds; the three arguments are overwritten
  // together only at the end.
  AKind = TCellContentKind::ckText;
  AFormat = u"@";
  TCellInfo info = InitCellInfo(AText);
  if (!CanFormatCell(info) || !GetCellSeperators(info)) return;
  const UnicodeString value = TextNumberString(info);
  UnicodeString format = info.CellSortStr;
  ReplaceFirst(format, u"NUMBER", FormatNumberString(info));
  ReplaceFirst(format, u"TEXT", FormatTextString(info));
  // The sign comes last because it doubles the whole format, in which number and text must already
  // be filled in.
  format = FormatSignString(info, format);
  std::vector<UnicodeString>& issued = State().IssuedFormats;
  if (!format.empty() && issued.size() >= MaxIssuedFormats) return;
  double number = 0;
  int32_t integer = 0;
  TCellContentKind kind = TCellContentKind::ckText;
  switch (info.CellFormat) {
    case TCellFormat::cfNumber:
      // Without a decimal separator the value must fit into 32 bits to become an integer. Amounts
      // and percentages are read as floating point in either case.
      if (value.find(State().System.Decimal) == UnicodeString::npos) {
        if (ReadInt32(value, integer)) kind = TCellContentKind::ckInteger;
      } else if (ReadFloat(value, number)) {
        kind = TCellContentKind::ckNumber;
      }
      break;
    case TCellFormat::cfCurrency:
      if (ReadFloat(value, number)) kind = TCellContentKind::ckCurrency;
      break;
    case TCellFormat::cfPercent:
      if (ReadFloat(value, number)) kind = TCellContentKind::ckPercent;
      break;
    default:
      break;
  }
  if (kind == TCellContentKind::ckText) return;
  AKind = kind;
  AText = value;
  AFormat = format;
  if (!format.empty()) issued.push_back(format);
}

}  // namespace

TCellInfo InitCellInfo(const UnicodeString& AText) {
  TCellInfo info;
  info.CellText = AText;
  return info;
}

void BuildFormatString(UnicodeString& AText, TCellContentKind& AKind, UnicodeString& AFormat) {
  AFormat = u"@";
  const UnicodeString t = TrimBlanks(AText);
  int32_t integer = 0;
  if (t.empty()) {
    AKind = TCellContentKind::ckEmpty;
  } else if (t == u"0" || (ReadInt32(t, integer) && integer != 0 && t.front() != u'0' && t.back() != u'0')) {
    AKind = TCellContentKind::ckInteger;
    AText = t;
    AFormat = u"0";
  } else {
    // AText takes the trimmed text even when it turns out not to be a number.
    FormatCellText(AText = t, AKind, AFormat);
  }
}

void SetSystemSeparators(char16_t ADecimal, char16_t AThousands, const UnicodeString& ALangCode) {
  TRecognitionState& state = RawState();
  // Marked as read, so that State() does not later replace these values with those of the system.
  state.SystemRead = true;
  state.System.Decimal = ADecimal;
  // A culture without grouping gives its decimal separator here; numbers then group with ".".
  state.System.ThousandsNumber = AThousands == ADecimal ? u'.' : AThousands;
  state.System.ThousandsCurrency = state.System.ThousandsNumber;
  UnicodeString region;
  for (char16_t c : ALangCode) region += c == u'_' ? u'-' : (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
  // "de_DE" becomes "de-de" and then "de"; "de-AT" gives "at". A code without a dash is kept
  // whole.
  const size_t dash = region.find(u'-');
  state.Region = dash == UnicodeString::npos ? region : region.substr(dash + 1);
}

void GetSystemSeparators() {
  const xls::TRegionalSettings culture = xls::TRegionalSettings::CurrentCulture();
  const char16_t decimal = culture.DecimalSeparator.empty() ? UnknownSeparator : culture.DecimalSeparator[0];
  // Where the culture has no thousands separator a comma is assumed; if that is also its decimal
  // separator, SetSystemSeparators turns it into a dot.
  const char16_t thousands = culture.ThousandSeparator.empty() ? u',' : culture.ThousandSeparator[0];
  SetSystemSeparators(decimal, thousands, SystemPlatform().GetSystemLangCode());
}

bool SystemSeparatorsAvaiable() {
  TRecognitionState& state = State();
  // Asking also empties the list of issued formats, so the count towards MaxIssuedFormats starts
  // again.
  state.IssuedFormats.clear();
  return Known(state.System.Decimal) && Known(state.System.ThousandsNumber) && Known(state.System.ThousandsCurrency);
}

char16_t SystemDecimalSeparator() { return State().System.Decimal; }

void ResetDocumentSeparators() { State().Document = TSeparators(); }

bool DocumentSeparatorsAvaiable(TCellInfo& AInfo) {
  const TSeparators& doc = State().Document;
  // Both fields are written even if the answer is false; GetCellSeperators starts from whichever
  // one is known.
  AInfo.CellDecSep = doc.Decimal;
  AInfo.CellThdSep = DocumentThousands(AInfo.CellFormat);
  return Known(AInfo.CellDecSep) && Known(AInfo.CellThdSep);
}

void GetDocumentSeparators(const UnicodeString& ASample) {
  TSeparators& doc = State().Document;
  // Learning ends once all three are known; until then later samples can add to them or correct
  // them.
  if (Known(doc.Decimal) && Known(doc.ThousandsNumber) && Known(doc.ThousandsCurrency)) return;
  const UnicodeString sample = TrimBlanks(ASample);
  if (sample.empty()) return;
  TCellInfo info = InitCellInfo(sample);
  if (!CanFormatCell(info)) return;
  if (info.CellFormat != TCellFormat::cfNumber && info.CellFormat != TCellFormat::cfCurrency) return;
  // The sample is read with what was learned before, so the order of the samples matters.
  if (!GetCellSeperators(info)) return;
  const bool currency = info.CellFormat == TCellFormat::cfCurrency;
  const char16_t dec = info.CellDecSep, thd = info.CellThdSep;
  // A sample such as "1.234,56" shows both roles and settles them for its kind, amount or plain
  // number.
  if (Known(dec) && Known(thd)) {
    doc.Decimal = dec;
    DocumentThousands(info.CellFormat) = thd;
    return;
  }
  if (Known(thd)) {
    const size_t first = sample.find(thd);
    // A thousands separator on its own is believed only if it occurs twice, as in "1.234.567"; the
    // one in "1.234" could also be a decimal separator.
    if (sample.find(thd, first + 1) != UnicodeString::npos) DocumentThousands(info.CellFormat) = thd;
    return;
  }
  if (!Known(dec)) return;
  // A lone decimal separator counts only if the thousands separator of the same kind is known and
  // differs from it. If the other kind groups with that character, that entry is forgotten and the
  // decimal separator stays as it was.
  if (Known(doc.ThousandsCurrency) && currency && dec != doc.ThousandsCurrency) {
    if (dec == doc.ThousandsNumber)
      doc.ThousandsNumber = UnknownSeparator;
    else
      doc.Decimal = dec;
  }
  if (Known(doc.ThousandsNumber) && !currency && dec != doc.ThousandsNumber) {
    if (dec == doc.ThousandsCurrency)
      doc.ThousandsCurrency = UnknownSeparator;
    else
      doc.Decimal = dec;
  }
}

int32_t IssuedFormatCount() { return static_cast<int32_t>(State().IssuedFormats.size()); }

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundHalfEven(double AValue) { return static_cast<int32_t>(std::nearbyint(AValue)); }

int32_t AngleToExcelRotation(double AAngle) {
  double a = std::fmod(AAngle, 360.0);
  // fmod keeps the sign of its argument: -45 becomes 315.
  if (a < 0) a += 360.0;
  const auto round = RoundHalfEven;
  const int32_t b = round(a);
  // Excel counts 0 to 90 upwards and writes n degrees downwards as 90 + n. The branch is chosen by
  // the rounded angle, the result computed from the exact one.
  if (b <= 90) return b;
  // Text that would stand on its head gets the upright direction of the same slope: 135 gives 135,
  // which is 45 downwards, and 200 gives 20 in the next branch.
  if (b <= 179) return round(270 - a);
  if (b <= 269) return round(a - 180);
  // The last quarter points downwards: 315 gives 135 and 270 gives 180.
  return round(450 - a);
}

double ReadCellNumber(const UnicodeString& AValue) {
  double value = 0;
  // Expects the system's decimal separator, the one TextNumberString writes. Unreadable text gives
  // 0, which cannot be told from a real zero.
  return ReadFloat(AValue, value) ? value : 0;
}

int64_t ReadCellInteger(const UnicodeString& AValue) {
  std::string text = Ascii(AValue);
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text, other characters and values beyond 64 bits give 0.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

void ShrinkFigureToItsCell(const xls::TCellValue& AValue, xls::TWbFormat& AFormat) {
  // Excel shows "####" for a number too wide for its column, so numbers shrink; strings keep their
  // size.
  AFormat.ShrinkToFit = !AValue.IsString();
}

}  // namespace vl::excel
