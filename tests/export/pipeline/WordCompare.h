#pragma once
// Words of page texts and their agreement: multiset F1 and the word-level edit distance.
#include <algorithm>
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

// Maximal runs of characters that are not white space, spelt alike: the ligatures U+FB00 to U+FB06
// expanded and the full-width forms of ASCII folded; words with a garbled character are left out, as
// either reader may garble where the other does not. Cut also where East Asian and other characters
// meet when asked, judged before folding, so that a full-width bracket counts as East Asian.
inline std::vector<std::string> WordsOf(const std::string& AText, bool ASplitAtScripts) {
  static const char16_t* const expansions[] = {u"ff", u"fi", u"fl", u"ffi", u"ffl", u"st", u"st"};
  std::vector<std::string> words;
  UnicodeString word;
  bool garbled = false, eastAsian = false;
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
    if (ASplitAtScripts && !word.empty() && IsEastAsian(c) != eastAsian) flush();
    eastAsian = IsEastAsian(c);
    if (c >= 0xFB00 && c <= 0xFB06)
      word += expansions[c - 0xFB00];
    else if (c >= 0xFF01 && c <= 0xFF5E)
      word += static_cast<char16_t>(c - 0xFF01 + 0x21);
    else
      word += c;
    garbled = garbled || IsGarbled(c);
  }
  flush();
  return words;
}

inline std::vector<std::string> Words(const std::string& AText) { return WordsOf(AText, false); }

// The words, each cut where East Asian and other characters meet: readers may set space between the
// two scripts, which makes separate words of them.
inline std::vector<std::string> WordsSplitAtScripts(const std::string& AText) { return WordsOf(AText, true); }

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
