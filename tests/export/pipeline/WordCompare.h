#pragma once
// Words of page texts and their agreement: multiset F1, the word-level edit distance, and the U+FFFD
// a text writes where a reader shows a character.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl::test {

// The pages of a text with form feeds between (or after) them.
inline std::vector<std::string> SplitPages(const std::string& AText) {
  std::vector<std::string> pages(1);
  for (char c : AText) {
    if (c == '\f')
      pages.emplace_back();
    else
      pages.back() += c;
  }
  if (!AText.empty() && AText.back() == '\f') pages.pop_back();
  if (AText.empty()) pages.clear();
  return pages;
}

inline bool IsWordSpace(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0x0085;
}

// A character a reader gives where it could not tell the glyph's: the replacement character, a control
// character or a private-use code point.
inline bool IsGarbled(char16_t c) { return c == 0xFFFD || c < 0x20 || c == 0x7F || (c >= 0xE000 && c <= 0xF8FF); }

// CJK punctuation and ideographs, kana, Hangul and the full-width forms.
inline bool IsEastAsian(char16_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

// The horizontal form of a vertical presentation form (U+FE10 to U+FE19, U+FE30 to U+FE4F), as
// compatibility decomposition gives it; the character itself for any other.
inline char16_t HorizontalForm(char16_t c) {
  static const char16_t kVertical10[] = {u',', 0x3001, 0x3002, u':', u';', u'!', u'?', 0x3016, 0x3017, 0x2026};
  static const char16_t kVertical30[] = {0x2025, 0x2014, 0x2013, u'_',   u'_',   u'(',    u')',    u'{',
                                         u'}',   0x3014, 0x3015, 0x3010, 0x3011, 0x300A, 0x300B, 0x3008,
                                         0x3009, 0x300C, 0x300D, 0x300E, 0x300F, 0xFE45, 0xFE46, u'[',
                                         u']',   0x203E, 0x203E, 0x203E, 0x203E, u'_',   u'_',   u'_'};
  if (c >= 0xFE10 && c <= 0xFE19) return kVertical10[c - 0xFE10];
  if (c >= 0xFE30 && c <= 0xFE4F) return kVertical30[c - 0xFE30];
  return c;
}

// The bidirectional and zero-width format characters: they show nothing, and readers set them where
// they reorder or part words, some around each right-to-left word, others not at all.
inline bool IsFormatCharacter(char16_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Maximal runs of characters that are not white space, spelt alike: format characters left out, the
// ligatures U+FB00 to U+FB06 expanded, the full-width forms of ASCII and the vertical presentation forms folded; words with a
// garbled character are left out, as either reader may garble where the other does not. With
// AEastAsianApart every East Asian character is a word of its own, judged before folding, so that a
// full-width bracket counts as East Asian: readers part East Asian text at font changes and set space
// between it and other scripts, where the text itself has none.
inline std::vector<std::string> WordsOf(const std::string& AText, bool AEastAsianApart) {
  static const char16_t* const expansions[] = {u"ff", u"fi", u"fl", u"ffi", u"ffl", u"st", u"st"};
  std::vector<std::string> words;
  UnicodeString word;
  bool garbled = false;
  auto flush = [&] {
    if (!word.empty() && !garbled) words.push_back(StringToUTF8(word));
    word.clear();
    garbled = false;
  };
  for (char16_t c : UTF8ToString(AText)) {
    if (IsWordSpace(c)) {
      flush();
      continue;
    }
    if (IsFormatCharacter(c)) continue;
    const bool apart = AEastAsianApart && IsEastAsian(c);
    if (apart) flush();
    c = HorizontalForm(c);
    if (c >= 0xFB00 && c <= 0xFB06)
      word += expansions[c - 0xFB00];
    else if (c >= 0xFF01 && c <= 0xFF5E)
      word += static_cast<char16_t>(c - 0xFF01 + 0x21);
    else
      word += c;
    garbled = garbled || IsGarbled(c);
    if (apart) flush();
  }
  flush();
  return words;
}

inline std::vector<std::string> Words(const std::string& AText) { return WordsOf(AText, false); }

// The words, every East Asian character a word of its own.
inline std::vector<std::string> WordsEastAsianApart(const std::string& AText) { return WordsOf(AText, true); }

// The text with a word broken by a hyphen at a line's end joined, as pdftotext joins it in its default
// mode: a hyphen (or soft hyphen, U+2010) after a character of a word, then a line break, then a letter
// or digit (or any character beyond ASCII but white space).
inline std::string JoinedAtLineEndHyphens(const std::string& AText) {
  const UnicodeString text = UTF8ToString(AText);
  const auto isHyphen = [](char16_t c) { return c == u'-' || c == 0x00AD || c == 0x2010; };
  const auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; };
  UnicodeString joined;
  for (size_t i = 0; i < text.size(); ++i) {
    if (isHyphen(text[i]) && i > 0 && !IsWordSpace(text[i - 1]) && !isHyphen(text[i - 1])) {
      size_t next = i + 1;
      while (next < text.size() && isBlank(text[next])) ++next;
      if (next < text.size() && text[next] == u'\n') {
        ++next;
        while (next < text.size() && isBlank(text[next])) ++next;
        if (next < text.size() && (text[next] >= 0x80 ? !IsWordSpace(text[next]) : std::isalnum(text[next]) != 0)) {
          i = next - 1;
          continue;
        }
      }
    }
    joined += text[i];
  }
  return StringToUTF8(joined);
}

// The words without leaders: a run of three or more full stops or of ellipses fills the space to a
// page number, and how many of them a reader sets, with or without blanks, depends on its font's widths.
// A word is cut at its leaders; what is left of only full stops is dropped.
inline std::vector<std::string> WithoutLeaders(const std::vector<std::string>& AWords) {
  static const std::regex leader("\\.{3,}|(\xE2\x80\xA6)+");
  std::vector<std::string> words;
  for (const std::string& word : AWords)
    for (std::sregex_token_iterator piece(word.begin(), word.end(), leader, -1), end; piece != end; ++piece)
      if (piece->str().find_first_not_of('.') != std::string::npos) words.push_back(piece->str());
  return words;
}

// The words of an export's text and of pdftotext's, as the walks that read exports back compare them,
// both alike: a word broken at a line's end joined, East Asian characters one by one, leaders left out.
inline std::vector<std::string> ComparedTextWords(const std::string& AText) {
  return WithoutLeaders(WordsEastAsianApart(JoinedAtLineEndHyphens(AText)));
}

// 2 |A ∩ B| / (|A| + |B|) over the word multisets; 1 when both are empty.
inline double WordF1(const std::vector<std::string>& A, const std::vector<std::string>& B) {
  if (A.empty() && B.empty()) return 1;
  std::map<std::string, int> counts;
  for (const std::string& w : A) ++counts[w];
  size_t common = 0;
  for (const std::string& w : B)
    if (auto it = counts.find(w); it != counts.end() && it->second > 0) {
      --it->second;
      ++common;
    }
  return 2.0 * static_cast<double>(common) / static_cast<double>(A.size() + B.size());
}

// A code a reader writes for a glyph of no known character: a garbled character, a C1 control or a
// noncharacter.
inline bool ShowsNoCharacter(char16_t c) { return IsGarbled(c) || (c >= 0x80 && c <= 0x9F) || c >= 0xFFFE; }

// The text with the format characters left out, each run of ASCII white
// space one blank, and a blank before and after.
inline UnicodeString BlankSeparated(const std::string& AText) {
  UnicodeString text = u" ";
  for (char16_t c : UTF8ToString(AText)) {
    if (IsFormatCharacter(c)) continue;
    const bool blank = c == u' ' || (c >= u'\t' && c <= u'\r');
    if (!blank) text += c;
    else if (text.back() != u' ') text += u' ';
  }
  if (text.back() != u' ') text += u' ';
  return text;
}

// What a blank-separated text shows in place of a glyph between the letters before it and those after it
// in its word, the first place the text holds them: up to AMost characters without a blank, or one blank.
// With nothing before, the characters from the blank before those after; with nothing after, likewise.
inline std::optional<UnicodeString> ShownBetween(const UnicodeString& AText, const UnicodeString& ABefore,
                                                 const UnicodeString& AAfter, size_t AMost) {
  const std::u16string_view text = AText;
  const auto fits = [&](size_t from, size_t to) {
    const std::u16string_view shown = text.substr(from, to - from);
    return to > from && to - from <= AMost && (shown == u" " || shown.find(u' ') == std::u16string_view::npos);
  };
  const auto found = [&](size_t from, size_t to) { return std::optional<UnicodeString>(text.substr(from, to - from)); };
  if (ABefore.empty()) {
    for (size_t at = text.find(AAfter); at != std::u16string_view::npos; at = text.find(AAfter, at + 1))
      if (const size_t from = text.rfind(u' ', at - 1) + 1; fits(from, at)) return found(from, at);
    return std::nullopt;
  }
  for (size_t at = text.find(ABefore); at != std::u16string_view::npos; at = text.find(ABefore, at + 1)) {
    const size_t from = at + ABefore.size();
    if (AAfter.empty()) {
      if (const size_t to = text.find(u' ', from); fits(from, to)) return found(from, to);
      continue;
    }
    const std::u16string_view near = text.substr(from, AMost + AAfter.size());
    for (size_t k = near.find(AAfter, 1); k != std::u16string_view::npos; k = near.find(AAfter, k + 1))
      if (fits(from, from + k)) return found(from, from + k);
  }
  return std::nullopt;
}

// The U+FFFD of a text that stand where the first reader shows characters, a letter or a blank: each run
// of them is looked up by the letters around it in its word. The second reader checks the first: where
// it shows only codes of no character, the first misread the glyphs' codes as characters; a blank counts
// only where the second shows one too, with three letters around to place it.
inline size_t ReplacedWhereShown(const std::string& AOurs, const std::string& AFirst, const std::string& ASecond) {
  constexpr char16_t kReplacement = 0xFFFD;
  constexpr size_t kAround = 8;
  const UnicodeString ours = BlankSeparated(AOurs), first = BlankSeparated(AFirst), second = BlankSeparated(ASecond);
  const auto hasCharacter = [](const UnicodeString& AShown) {
    return std::any_of(AShown.begin(), AShown.end(), [](char16_t c) { return c != u' ' && !ShowsNoCharacter(c); });
  };
  size_t replaced = 0;
  for (size_t start = ours.find(kReplacement); start != UnicodeString::npos; start = ours.find(kReplacement, start)) {
    size_t end = start;
    while (ours[end] == kReplacement) ++end;
    const size_t word = ours.rfind(u' ', start) + 1;
    const size_t from = std::max(word, start > kAround ? start - kAround : 0);
    const UnicodeString before = ours.substr(from, start - from);
    UnicodeString after = ours.substr(end, std::min(ours.find(u' ', end), end + kAround) - end);
    after = after.substr(0, after.find(kReplacement));
    const UnicodeString lettersBefore = before.substr(before.rfind(kReplacement) + 1);
    const size_t run = end - start;
    start = end;
    if (lettersBefore.size() + after.size() < 2) continue;
    const size_t most = 4 * run + 4;
    const std::optional<UnicodeString> shown = ShownBetween(first, lettersBefore, after, most);
    if (!shown || (*shown != u" " && !hasCharacter(*shown))) continue;
    const std::optional<UnicodeString> checked = ShownBetween(second, lettersBefore, after, most);
    if (checked && !hasCharacter(*checked) && *checked != u" ") continue;
    if (*shown == u" " && (!checked || lettersBefore.size() + after.size() < 3)) continue;
    replaced += run;
  }
  return replaced;
}

// Insertions, deletions and substitutions of one word each cost 1.
inline size_t WordEditDistance(const std::vector<std::string>& A, const std::vector<std::string>& B) {
  std::vector<size_t> row(B.size() + 1);
  for (size_t j = 0; j <= B.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= A.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= B.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (A[i - 1] == B[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[B.size()];
}

}  // namespace vl::test
