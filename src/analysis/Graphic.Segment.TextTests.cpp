/*
 * Recognises small pieces of text by their characters: numbers with currency, page numbers and
 * labels, dotted contents lines, enumerations, dates and times. The tests are stateless apart from
 * a currency table sorted once on first use, and the larger ones are built from the smaller.
 * Integer parsing in TryTextToInt32 underlies the page and date tests, while amounts go through a
 * character walk that stops at the first character that does not fit. Letters and digits are
 * judged as ASCII. Some functions also change their arguments, so callers should check which
 * strings come back cut.
 */
#include "analysis/Graphic.Segment.TextTests.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "graphic/Graphic.Text.h"

namespace vl {

namespace {

// A real backslash cannot be mistaken for it in the end, since the number walk fails as soon as it
// reaches one.
constexpr char16_t kTextTestNoChar = u'\\';  // stands for "no character" before and behind the text
constexpr double kTextTestDefaultSpaceWidth = 0.27783203125;

// The order is free, as the lookup sorts a copy, but each entry needs exactly three characters and
// the array size must match the list: a size too large would leave empty entries for
// CurrencyCodeKey to index. Case counts, so "SFr" matches and "SFR" does not.
constexpr std::array<std::u16string_view, 193> kTextTestCurrencyCodes = {
    u"EUR", u"USD", u"DEM", u"SFr", u"AED", u"AFN", u"ALL", u"AMD", u"ANG", u"AOA", u"ARA", u"ARS", u"AUD",
    u"ATS", u"AWG", u"AZM", u"BAM", u"BBD", u"BDT", u"BEF", u"BGN", u"BHD", u"BMD", u"BND", u"BOB", u"BRB",
    u"BRC", u"BRE", u"BRL", u"BRN", u"BRR", u"BSD", u"BTN", u"BWP", u"BYR", u"BZD", u"CAD", u"CDF", u"CHF",
    u"CLP", u"CNY", u"COP", u"CRC", u"CSD", u"CUP", u"CVE", u"CYP", u"CZK", u"DDM", u"DJF", u"DKK", u"DOP",
    u"DZD", u"ECS", u"EEK", u"EGP", u"ESP", u"ETB", u"FIM", u"FJD", u"FKP", u"FRF", u"GBP", u"GEL", u"GHC",
    u"GIP", u"GMD", u"GNF", u"GRD", u"GTQ", u"GWP", u"GYD", u"HKD", u"HNL", u"HRK", u"HTG", u"HUF", u"IDR",
    u"IEP", u"ILS", u"INR", u"IQD", u"IRR", u"ISK", u"ITL", u"JMD", u"JOD", u"JPY", u"KES", u"KGS", u"KHR",
    u"KMF", u"KPW", u"KRW", u"KWD", u"KYD", u"KZT", u"LAK", u"LBP", u"LKR", u"LRD", u"LSL", u"LTL", u"LUF",
    u"LVL", u"LYD", u"MAD", u"MDL", u"MGA", u"MGF", u"MKD", u"MMK", u"MNT", u"MOP", u"MRO", u"MTL", u"MUR",
    u"MVR", u"MWK", u"MXN", u"MYR", u"MZM", u"NAD", u"NGN", u"NIO", u"NLG", u"NOK", u"NPR", u"NZD", u"OMR",
    u"PAB", u"PEI", u"PEN", u"PES", u"PGK", u"PHP", u"PKR", u"PLN", u"PTE", u"PYG", u"QAR", u"ROL", u"RON",
    u"RUB", u"RUR", u"RWF", u"SAR", u"SBD", u"SCR", u"SDD", u"SDP", u"SEK", u"SGD", u"SHP", u"SIT", u"SKK",
    u"SLL", u"SOS", u"SRD", u"STD", u"SUR", u"SVC", u"SYP", u"SZL", u"THB", u"TJS", u"TMM", u"TND", u"TOP",
    u"TRL", u"TRY", u"TTD", u"TWD", u"TZS", u"UAH", u"UGX", u"UYF", u"UYU", u"UZS", u"VEB", u"VND", u"VUV",
    u"WST", u"XAF", u"XCD", u"XDR", u"XEU", u"XOF", u"XPF", u"YER", u"ZAR", u"ZMK", u"ZWD"};

bool TextTestIsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool TextTestIsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool TextTestIsCurrencySign(char16_t c) { return c == u'$' || (c >= 0x00A2 && c <= 0x00A5) || c == 0x20AC; }

// Appends S to Area; true when Flag or when Area was empty.
bool AddToAreaStr(UnicodeString& Area, std::u16string_view S, bool Flag) {
  // Emptiness has to be read before appending. With Flag false only the first addition succeeds,
  // which is how the number walk allows one unit sign and one loose sign. The text is appended
  // even when the answer is false.
  const bool wasEmpty = Area.empty();
  Area += S;
  return Flag || wasEmpty;
}

// The place of the next dot or underscore from From on, or the end. Most lines have none: they are
// passed over four characters at a time, each block tested for a lane equal to either.
size_t NextLeaderCandidate(const UnicodeString& S, size_t From) {
  constexpr uint64_t kLaneOnes = 0x0001000100010001, kLaneHighs = 0x8000800080008000;
  constexpr uint64_t kDots = 0x002E002E002E002E, kUnderscores = 0x005F005F005F005F;
  // Subtracting one sets the top bit of a zero lane by borrowing, and ~v drops lanes that had it
  // set already. A borrow may also mark the lane above a zero one, which does no harm: only
  // whether the block has a zero lane is asked, not where.
  const auto hasZeroLane = [](uint64_t v) { return ((v - kLaneOnes) & ~v & kLaneHighs) != 0; };
  size_t i = From;
  for (; i + 4 <= S.size(); i += 4) {
    uint64_t block;
    std::memcpy(&block, S.data() + i, sizeof block);
    // The XOR turns a matching character into a zero lane. Breaking leaves i at the start of the
    // block, and the plain loop below finds the exact place; it also covers a tail of fewer than
    // four characters.
    if (hasZeroLane(block ^ kDots) || hasZeroLane(block ^ kUnderscores)) break;
  }
  for (; i < S.size(); ++i)
    if (S[i] == u'.' || S[i] == u'_') return i;
  return S.size();
}

// Whether three dots or underscores follow each other once the spaces are left out; lines
// without are told apart without copying them.
bool HasLeaderRun(const UnicodeString& S) {
  for (size_t i = NextLeaderCandidate(S, 0); i < S.size(); i = NextLeaderCandidate(S, i)) {
    const char16_t leader = S[i];
    int32_t run = 1;
    size_t next = i + 1;
    for (; next < S.size() && run < 3; ++next) {
      if (S[next] == u' ') continue;
      if (S[next] != leader) break;
      ++run;
    }
    if (run == 3) return true;
    // Resumes at the character that broke the run, since no run of three can begin inside the
    // shorter one. In "..___" the dots stop at index 2 and the underscores are counted from there.
    i = next;
  }
  return false;
}

// The three characters of a code in one number, so that a lookup compares numbers.
uint64_t CurrencyCodeKey(std::u16string_view code) {
  // Needs at least three characters. The first one takes the highest bits, so the keys sort like
  // the codes.
  return (uint64_t{code[0]} << 32) | (uint64_t{code[1]} << 16) | code[2];
}

// Every word of a line is looked up: the codes are searched in sorted order.
bool TextTestIsCurrencyCode(std::u16string_view code) {
  static const auto sorted = [] {
    std::array<uint64_t, kTextTestCurrencyCodes.size()> keys{};
    std::transform(kTextTestCurrencyCodes.begin(), kTextTestCurrencyCodes.end(), keys.begin(), CurrencyCodeKey);
    std::sort(keys.begin(), keys.end());
    return keys;
  }();
  // The length test must stay in front, because the key reads three characters unchecked.
  return code.size() == 3 && std::binary_search(sorted.begin(), sorted.end(), CurrencyCodeKey(code));
}

// The walk of TextContainsNumber over one text.
class TNumberScanner {
 public:
  explicit TNumberScanner(const UnicodeString& text) : FText(text) {}

  // Walks the text once, sorting characters into number, unit and loose signs, and fails on the
  // first that fits nowhere. "EUR 12,50" passes: the code is taken in one step of 3, the comma
  // stands between digits. A lone "%" or "EUR" gets through the walk but fails at the end for want
  // of a digit.
  bool Run() {
    bool ok = true;
    size_t i = 0;
    while (i < FText.size() && ok) {
      const char16_t c = FText[i];
      const char16_t n = i + 1 < FText.size() ? FText[i + 1] : kTextTestNoChar;
      size_t step = 1;
      bool stop = false;
      if (c == u' ') {
      } else if (TextTestIsCurrencySign(c) || c == u'%') {
        ok = AddToAreaStr(FUnit, std::u16string_view(&c, 1), false);
      } else if (TextTestIsDigit(c)) {
        FNumber += c;
      } else if (c == u'\'' || c == u',' || c == u'.') {
        ok = SeparatorFits(n);
        if (ok) FNumber += c;
      } else if (c == u'+' || c == u'-') {
        ok = Sign(c, static_cast<int32_t>(i));
      } else if (TextTestIsAsciiLetter(c)) {
        ok = Letters(i, n, step, stop);
      } else {
        ok = false;
      }
      // Spaces are left out, so a separator is judged by the last visible character and "12 ,50"
      // passes like "12,50". After a code or DM this holds its first letter, not its last.
      if (c != u' ') FPrev = c;
      if (stop) break;
      i += step;
    }
    return ok && std::any_of(FNumber.begin(), FNumber.end(), TextTestIsDigit);
  }

 private:
  bool SeparatorFits(char16_t n) const {
    // E and hyphen are let through for what may follow a separator, as in "5.EUR" or "12,-"; the
    // next step of the walk still has to accept them.
    const bool nextFits = n == u'E' || n == u'e' || n == u' ' || n == u'-' || TextTestIsDigit(n) || n == kTextTestNoChar;
    return nextFits && (TextTestIsDigit(FPrev) || FPrev == kTextTestNoChar);
  }

  bool Sign(char16_t c, int32_t i) {
    // Most texts end the walk before any sign, so the digits are only looked for here.
    if (!FDigitsKnown) {
      GetDigits(FText, FFirst, FLast);
      FDigitsKnown = true;
    }
    // Covers a price such as "12,-": the hyphen stands in for the decimals and joins the number,
    // so it does not use up the single loose sign.
    if (c == u'-' && (FPrev == u',' || FPrev == u'.') && i > FLast) {
      FNumber += c;
      return true;
    }
    // Signs may stand before the first digit or behind the last, never between: "-5" and "5-"
    // pass, "10-12" does not.
    if (i < FFirst || i > FLast) return AddToAreaStr(FRest, std::u16string_view(&c, 1), false);
    return false;
  }

  // A currency code or DM; step covers the letters passed, stop ends the walk behind a final code.
  bool Letters(size_t i, char16_t n, size_t& step, bool& stop) {
    // A letter is accepted only as the start of a unit while none is stored, so "5 % EUR" fails
    // here. DM is matched in either case, the codes only as listed.
    if (i + 1 >= FText.size() || !FUnit.empty() || !TextTestIsAsciiLetter(n)) return false;
    const char16_t c = FText[i];
    if ((c == u'D' || c == u'd') && (n == u'M' || n == u'm')) {
      step = 2;
      return true;
    }
    if (i + 2 >= FText.size()) return false;
    // Every code has three letters, so a code cut short by trimming could not match either.
    const std::u16string_view code = std::u16string_view(FText).substr(i, 3);
    if (!TextTestIsCurrencyCode(code)) return false;
    FUnit += code;
    step = 3;
    stop = i + 3 >= FText.size();
    return true;
  }

  const UnicodeString& FText;
  bool FDigitsKnown = false;
  int32_t FFirst = -1;
  int32_t FLast = -1;
  UnicodeString FUnit, FNumber, FRest;
  char16_t FPrev = kTextTestNoChar;
};

}  // namespace

bool TryTextToInt32(const UnicodeString& Text, int32_t& Value) {
  if (!IsIntegerText(Text)) return false;
  // std::from_chars accepts a minus but no plus, so a leading plus is cut off first.
  const std::string bytes = WideToBytes(Text[0] == u'+' ? Text.substr(1) : Text);
  int64_t v = 0;
  const auto res = std::from_chars(bytes.data(), bytes.data() + bytes.size(), v);
  // Parsing in 64 bits lets "3000000000" be read and then refused by the range check; longer digit
  // strings fail in the parser itself. Value is left untouched on failure.
  if (res.ec != std::errc() || res.ptr != bytes.data() + bytes.size() || v < INT32_MIN || v > INT32_MAX)
    return false;
  Value = static_cast<int32_t>(v);
  return true;
}

bool IsNumberText(const UnicodeString& Text) {
  int32_t v = 0;
  return TryTextToInt32(Text, v);
}

// First and Last are the indexes of the outermost digits, both -1 when there are none. "a12b3"
// gives 1 and 4, so other characters may lie between them.
bool GetDigits(const UnicodeString& Text, int32_t& First, int32_t& Last) {
  First = Last = -1;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (!TextTestIsDigit(Text[i])) continue;
    if (First < 0) First = static_cast<int32_t>(i);
    Last = static_cast<int32_t>(i);
  }
  return First >= 0;
}

// Without a digit in the text the number part holds none either, so the walk alone decides.
bool TextContainsNumber(const UnicodeString& Text) { return TNumberScanner(Text).Run(); }

// The numbers serve only to compare two characters for the same kind; 0 means neither digit nor
// ASCII letter.
int32_t GetCharRange(char16_t Ch) {
  if (TextTestIsDigit(Ch)) return 1;
  if (Ch >= u'A' && Ch <= u'Z') return 2;
  if (Ch >= u'a' && Ch <= u'z') return 3;
  return 0;
}

// Tabs stay in the text, which is why the search for the page text behind a leader has to step
// over them.
void DeleteSpaces(UnicodeString& Text) { std::erase(Text, u' '); }

int32_t GetLastTabPos(const UnicodeString& Text) {
  const size_t pos = Text.rfind(u'\t');
  return pos == UnicodeString::npos ? -1 : static_cast<int32_t>(pos);
}

double GetTabWidth(TPdfText& Text) {
  const auto& font = Text.FFontInfo.FFont;
  // The width is relative to the font size. The default serves a missing font or one without a
  // space: at size 12 a tab is then about 10 wide.
  const double spaceWidth = (font && font->GetHasSpaceChar()) ? font->GetSpaceCharWidth() : kTextTestDefaultSpaceWidth;
  return spaceWidth * Text.FFontSize * 3;
}

int32_t TextWordCount(const TPdfText& Text) {
  const auto spaces = static_cast<int32_t>(std::count(Text.FText.begin(), Text.FText.end(), u' '));
  // Every space counts, so doubled ones raise the figure, and an empty text still yields at least
  // 1.
  return std::max(Text.FWordCount, spaces + 1);
}

// Accepts a page number or hyphenated groups that do not descend: "3-12" and "3-3" pass, "12-3"
// does not.
bool IsTOCPageNumberText(const UnicodeString& Text) {
  if (Text.empty() || Text[0] == u'0') return false;
  int32_t previous = INT32_MIN;
  size_t groups = 0, start = 0;
  // Running up to and including the size makes a trailing hyphen produce an empty group, so "3-"
  // is refused.
  while (start <= Text.size()) {
    size_t end = Text.find(u'-', start);
    if (end == UnicodeString::npos) end = Text.size();
    const UnicodeString group = Text.substr(start, end - start);
    int32_t value = 0;
    // The digit test keeps out a plus sign, which TryTextToInt32 would take.
    if (group.empty() || !std::all_of(group.begin(), group.end(), TextTestIsDigit) || !TryTextToInt32(group, value))
      return false;
    if (value < previous) return false;
    previous = value;
    ++groups;
    // The limit of four digits holds only for a text of a single group: "12345" fails, "1-12345"
    // passes.
    if (groups == 1 && end == Text.size() && group.size() > 4) return false;
    start = end + 1;
  }
  return true;
}

bool IsTOC_TextDotText(const UnicodeString& S, UnicodeString& APageText) {
  if (!HasLeaderRun(S)) return false;
  UnicodeString copy = S;
  DeleteSpaces(copy);
  char16_t leaderChar = u'.';
  size_t pos = copy.find(u"...");
  if (pos == UnicodeString::npos) {
    leaderChar = u'_';
    pos = copy.find(u"___");
  }
  // At least five characters other than spaces must precede the leader. "Intro.......12" has it at
  // 5 and yields "12"; "Plan....3" has it at 4 and is refused. APageText is written only on
  // success.
  if (pos == UnicodeString::npos || pos < 5) return false;
  size_t end = pos;
  while (end < copy.size() && (copy[end] == leaderChar || copy[end] == u'\t')) ++end;
  if (end >= copy.size()) return false;
  APageText = copy.substr(end);
  return true;
}

bool IsIndexLetterOrDecimal(char16_t Open, char16_t Close, UnicodeString& Text) {
  const size_t length = Text.size();
  if (length < 2 || length == 2 || Text.front() != Open || Text.back() != Close) return false;
  if (Text.find(Open, 1) != UnicodeString::npos || Text.find(Close) != length - 1) return false;
  // From here on Text stays cut to its inside even if the answer is false, while length still
  // counts the brackets. "(iv)" gives "iv" and true, "(a1)" gives "a1" and false, and more than
  // four characters inside are refused.
  Text = Text.substr(1, length - 2);
  const int32_t range = GetCharRange(Text[0]);
  if (range == 0) return false;
  if (length == 3) return true;
  if (length > 6) return false;
  return std::all_of(Text.begin(), Text.end(), [range](char16_t c) { return GetCharRange(c) == range; });
}

bool IsEnumerationText(const UnicodeString& S) {
  if (S.size() < 4 || S[0] == u'0' || !TextTestIsDigit(S[0]) || S.back() != u'.') return false;
  for (size_t i = 0; i < S.size(); ++i) {
    if (TextTestIsDigit(S[i])) continue;
    // S[i - 1] exists because S[0] is known to be a digit. Doubled dots fail here: "1.2." passes,
    // "1..2." does not.
    if (S[i] != u'.' || !TextTestIsDigit(S[i - 1])) return false;
  }
  return true;
}

// Moves the piece before the first separator into Part and drops the separator, so "Seite 3"
// becomes "Seite" and "3". Part is trimmed only if a separator was found, and the remainder is
// never trimmed. Text and Part must be different strings.
void CutNextFromText(UnicodeString& Text, char16_t Separator, UnicodeString& Part) {
  const size_t pos = Text.find(Separator);
  if (pos == UnicodeString::npos) {
    Part = Text;
    Text.clear();
    return;
  }
  Part = Trim(std::u16string_view(Text).substr(0, pos));
  Text = Text.substr(pos + 1);
}

bool IsPageFromPagesText(const UnicodeString& Text) {
  const size_t slash = Text.find(u'/');
  if (slash == UnicodeString::npos) return false;
  int32_t page = 0, pages = 0;
  // The page may equal the total, so "5/5" passes and "10/3" fails. A second slash ends up in the
  // total and makes it unreadable as a number.
  return TryTextToInt32(Text.substr(0, slash), page) && TryTextToInt32(Text.substr(slash + 1), pages) &&
         pages >= page;
}

bool IsBorderedPageText(const UnicodeString& Text) {
  // Counts up to three so that "---5---" is seen as too many; "-5-" and "--12--" are the accepted
  // forms.
  size_t leading = 0;
  while (leading < 3 && leading < Text.size() && Text[leading] == u'-') ++leading;
  if (leading != 1 && leading != 2) return false;
  if (Text.size() < 2 * leading + 1) return false;
  for (size_t k = 0; k < leading; ++k)
    if (Text[Text.size() - 1 - k] != u'-') return false;
  const UnicodeString middle = Text.substr(leading, Text.size() - 2 * leading);
  return std::all_of(middle.begin(), middle.end(), TextTestIsDigit) && IsNumberText(middle);
}

bool WordIsPageText(const UnicodeString& Text) { return IsPageFromPagesText(Text) || IsBorderedPageText(Text); }

bool PageLabelPageCombination(const UnicodeString& Text) {
  UnicodeString rest = Text, first;
  CutNextFromText(rest, u' ', first);
  if (rest.empty()) return false;
  for (std::u16string_view pageWord : {std::u16string_view(u"Seite"), std::u16string_view(u"Page")}) {
    if (!SameText(first, pageWord)) continue;
    UnicodeString compact = rest;
    DeleteSpaces(compact);
    // The two tests cannot both hold, since page text needs a slash or a closing hyphen and a
    // number has neither; the comparison therefore works as an "or". "Page 12" passes by the
    // first, "Page 3/10" by the second.
    if (IsNumberText(compact) != WordIsPageText(rest)) return true;
  }
  return false;
}

// Gives 3 points for three numeric parts, 2 for hours and minutes, otherwise 0. "31.12.1999" just
// fits the limit of 10 characters, "12:30" gives 2 and "12.30" nothing. Values are not checked
// against a calendar or clock, so "99.99.99" also gives 3.
int32_t DateTimeValuePoints(const UnicodeString& Word, char16_t Separator) {
  if (Word.size() > 10) return 0;
  const size_t first = Word.find(Separator);
  if (first == UnicodeString::npos) return 0;
  const size_t second = Word.find(Separator, first + 1);
  const UnicodeString part2 =
      Word.substr(first + 1, (second == UnicodeString::npos ? Word.size() : second) - first - 1);
  if (!IsNumberText(Word.substr(0, first)) || !IsNumberText(part2)) return 0;
  if (second != UnicodeString::npos) {
    const UnicodeString part3 = Word.substr(second + 1);
    // The last part must have two or four characters and no further separator, so "3.4." with its
    // empty end gives 0.
    const bool dateEnds = part3.find(Separator) == UnicodeString::npos && (part3.size() == 2 || part3.size() == 4);
    return dateEnds && IsNumberText(part3) ? 3 : 0;
  }
  return part2.size() == 2 && Separator == u':' ? 2 : 0;
}

}  // namespace vl
