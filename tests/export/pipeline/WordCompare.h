#pragma once
// Words of page texts and their agreement: multiset F1 and the word-level edit distance.
#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <string>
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

// Maximal runs of characters that are not white space, spelt alike: the ligatures U+FB00 to U+FB06
// expanded, the full-width forms of ASCII and the vertical presentation forms folded; words with a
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
