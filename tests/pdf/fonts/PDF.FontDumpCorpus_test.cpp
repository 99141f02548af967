// The fonts and the text of every corpus file, read through the font layer, against pdffonts and
// pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>

#include "../../../tools/FontDump.h"
#include "TestSupport.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using fontdump::TFontRow;

// The corpus partition, the summing of the figures and the range of test instances all use this
// one number, so each shard index handed out has its instance.
constexpr int kFontDumpShards = 8;

// One font row of pdffonts. When Direct is true the row gave no object number, and both IDs keep
// their 0.
struct TReferenceFont {
  bool Direct = false;
  int32_t ObjectID = 0, GenerationID = 0;
  std::string Name, Type, Encoding;
  bool Embedded = false, Subset = false, Unicode = false;
};

// Splits at runs of white space, so the result holds no empty word, and empty text gives an empty
// vector.
std::vector<std::string> FontDumpSplit(const std::string& AText) {
  std::istringstream in(AText);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A row of pdffonts read from the right; false for a row it cannot read.
bool ParsePdfFontsRow(const std::string& ALine, TReferenceFont& AFont) {
  // Read from the right because name and type may hold blanks, while the columns after them are
  // one word each.
  std::vector<std::string> t = FontDumpSplit(ALine);
  // Six words are the shortest readable row: a one-word type, the encoding, three flags and
  // "[none]". At most six words are popped below, so back() is not called on an empty vector; if
  // nothing is left after them, no type matches and the row is refused.
  if (t.size() < 6) return false;
  if (t.back() == "[none]") {
    AFont.Direct = true;
    t.pop_back();
  } else {
    // The generation stands last and the object number before it: a row ending in "12 0" is object
    // 12, generation 0.
    AFont.GenerationID = std::atoi(t.back().c_str());
    t.pop_back();
    AFont.ObjectID = std::atoi(t.back().c_str());
    t.pop_back();
  }
  AFont.Unicode = t.back() == "yes";
  t.pop_back();
  AFont.Subset = t.back() == "yes";
  t.pop_back();
  AFont.Embedded = t.back() == "yes";
  t.pop_back();
  AFont.Encoding = t.back();
  t.pop_back();
  // Order matters, since the first suffix that fits wins. "Arial CID TrueType" also ends in
  // "TrueType"; with the shorter type first, the name would come out as "Arial CID".
  static const char* const types[] = {"CID TrueType (OT)", "CID Type 0C (OT)", "CID TrueType", "CID Type 0C",
                                      "CID Type 0", "TrueType (OT)", "Type 1C (OT)", "TrueType", "Type 1C",
                                      "Type 1", "Type 3"};
  std::string rest;
  // The words are joined again with single blanks, so a run of blanks inside a name shrinks to
  // one.
  for (const std::string& word : t) rest += (rest.empty() ? "" : " ") + word;
  for (const char* type : types) {
    const std::string suffix(type);
    if (rest.size() >= suffix.size() && rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) == 0) {
      AFont.Type = suffix;
      // The extra 1 drops the blank between name and type: "Foo Type 1" has 10 characters, the
      // type 6, and the first 3 are the name. A row with nothing before its type is a font without
      // a name.
      AFont.Name = rest.size() > suffix.size() ? rest.substr(0, rest.size() - suffix.size() - 1) : "";
      return true;
    }
  }
  return false;
}

UnicodeString FontDumpExpandLigatures(const UnicodeString& AText) {
  // Indexed by the distance from U+FB00, so the entries must match the range tested below one for
  // one: U+FB03 is entry 3, "ffi". The last two ligatures, U+FB05 and U+FB06, both become "st".
  static const char16_t* const expansions[] = {u"ff", u"fi", u"fl", u"ffi", u"ffl", u"st", u"st"};
  UnicodeString result;
  for (char16_t c : AText) result += c >= 0xFB00 && c <= 0xFB06 ? UnicodeString(expansions[c - 0xFB00]) : UnicodeString(1, c);
  return result;
}

bool FontDumpIsBidiControl(char16_t c) {
  return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Tests one UTF-16 unit, so characters outside the basic plane, which come as surrogates, do not
// count as right-to-left.
bool FontDumpIsRightToLeft(char16_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// A word as both sides are compared: ligatures expanded, without directional marks, and a
// right-to-left word in one order whichever way it was shown (pdftotext reorders some of them).
UnicodeString FontDumpComparable(const UnicodeString& AWord) {
  UnicodeString word;
  for (char16_t c : FontDumpExpandLigatures(AWord))
    if (!FontDumpIsBidiControl(c)) word += c;
  // A single right-to-left character is enough to send the whole word through the reordering;
  // other words keep their order, so "abc" and "cba" stay different.
  if (std::none_of(word.begin(), word.end(), FontDumpIsRightToLeft)) return word;
  // Taking the smaller of the word and its mirror image gives the same result from either order.
  // The result may be used for comparing only, as it need not be the reading order.
  const UnicodeString reversed(word.rbegin(), word.rend());
  return std::min(word, reversed);
}

// The size of the multiset intersection.
template <typename T>
int64_t CommonCount(std::vector<T> a, std::vector<T> b) {
  // The arguments are copies, so sorting leaves the caller's order alone. The intersection needs
  // sorted input and counts a repeated value as often as both sides have it: {a, a, b} and {a, b,
  // b} share 2.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::vector<T> common;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
  return static_cast<int64_t>(common.size());
}

// Running sums over the files of one shard; both compare functions add to them and never reset
// them.
struct TFontDumpCounts {
  int64_t paired = 0, agreeing = 0, ours_only = 0, theirs_only = 0, direct = 0;
  std::map<std::string, int64_t> field_agree;
  std::vector<std::string> differences;
  // Only pages on which pdftotext finds a word are counted, and words counts its words, not ours.
  int64_t pages = 0, char_pages_agree = 0, words = 0, words_matched = 0;
  // The share of matched words comes first in the pair, so a plain sort puts the worst page at the
  // front.
  std::vector<std::pair<double, std::string>> worst;
};

// Pairs the fonts of both sides by object and generation number, then compares each pair field by
// field.
void CompareFonts(const std::string& AFile, const std::vector<TFontRow>& AOurs, const std::string& APdfFonts,
                  TFontDumpCounts& ACounts) {
  std::istringstream lines(APdfFonts);
  std::string line;
  // The first two lines are the column titles and the rule under them.
  std::getline(lines, line);
  std::getline(lines, line);
  std::map<std::pair<int32_t, int32_t>, TReferenceFont> theirs;
  while (std::getline(lines, line)) {
    TReferenceFont font;
    if (!ParsePdfFontsRow(line, font)) continue;
    if (font.Direct) {
      // A direct font has no number to pair it by, so it is counted and left out of the
      // comparison.
      ++ACounts.direct;
      continue;
    }
    // A number listed twice is kept once, with its last row.
    theirs[{font.ObjectID, font.GenerationID}] = font;
  }
  // The pointers refer to the elements of AOurs, which must stay unchanged while this map is in
  // use.
  std::map<std::pair<int32_t, int32_t>, const TFontRow*> ours;
  for (const TFontRow& row : AOurs)
    if (!row.Direct) ours[{row.ObjectID, row.GenerationID}] = &row;
  for (const auto& [id, font] : theirs) {
    const auto found = ours.find(id);
    if (found == ours.end()) {
      ++ACounts.theirs_only;
      continue;
    }
    const TFontRow& row = *found->second;
    // A row whose CompareEncoding is false counts as agreeing in its encoding whatever pdffonts
    // prints.
    const std::pair<const char*, bool> fields[] = {
        // pdffonts prints the name's bytes as they stand, also when they are no UTF-8.
        {"name", row.Name == font.Name || WideToBytes(UTF8ToString(row.Name)) == font.Name ||
                     (row.Name == "[none]" && font.Name.empty())},
        {"type", row.Type == font.Type},
        {"encoding", !row.CompareEncoding || row.Encoding == font.Encoding},
        {"emb", row.Embedded == font.Embedded},
        {"sub", row.Subset == font.Subset},
        {"uni", row.Unicode == font.Unicode}};
    bool all = true;
    std::string differing;
    for (const auto& [field, agrees] : fields) {
      // Adds 0 or 1. The entry is created even for a field that never agrees, so the report shows
      // it with 0.
      ACounts.field_agree[field] += agrees;
      if (!agrees) differing += std::string(" ") + field;
      all = all && agrees;
    }
    ++ACounts.paired;
    ACounts.agreeing += all;
    if (!all)
      ACounts.differences.push_back(AFile + " " + std::to_string(id.first) + ":" + differing + " (ours " + row.Name + " | " +
                                    row.Type + " | " + row.Encoding + ", pdffonts " + font.Name + " | " + font.Type +
                                    " | " + font.Encoding + ")");
  }
  for (const auto& [id, row] : ours) ACounts.ours_only += theirs.count(id) == 0;
}

// Yields one entry per UTF-16 unit, so a surrogate pair gives two; both sides are cut in the same
// way.
std::vector<UnicodeString> Characters(const std::vector<UnicodeString>& AWords) {
  std::vector<UnicodeString> chars;
  for (const UnicodeString& word : AWords)
    for (char16_t c : word) chars.emplace_back(1, c);
  return chars;
}

// Compares page by page as multisets of words, so the order of the words on a page has no
// influence.
void CompareText(const std::string& AFile, const std::vector<std::vector<UnicodeString>>& AOurs,
                 const std::string& APdfToText, TFontDumpCounts& ACounts) {
  // Each page ends with a form feed: "a\fb\f" gives the pages "a" and "b", and text after the last
  // one is ignored. An empty page keeps its place, which keeps the index in step with AOurs.
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t at; (at = APdfToText.find('\f', start)) != std::string::npos; start = at + 1)
    pages.push_back(APdfToText.substr(start, at - start));
  for (size_t p = 0; p < pages.size(); ++p) {
    std::vector<UnicodeString> theirs;
    for (const std::string& word : FontDumpSplit(pages[p])) {
      const UnicodeString comparable = FontDumpComparable(UTF8ToString(word));
      // Splitting once more drops a word of which nothing remained after the directional marks
      // were removed; on our side the test for empty does this.
      for (const std::string& part : FontDumpSplit(StringToUTF8(comparable))) theirs.push_back(UTF8ToString(part));
    }
    // Without a reference word the page is not counted, even if we found words on it.
    if (theirs.empty()) continue;
    std::vector<UnicodeString> ours;
    // A page we do not have leaves ours empty: its reference words still count, and none match.
    if (p < AOurs.size())
      for (const UnicodeString& word : AOurs[p])
        if (UnicodeString comparable = FontDumpComparable(word); !comparable.empty()) ours.push_back(comparable);
    const int64_t common = CommonCount(ours, theirs);
    // Measuring against the longer side makes surplus words cost as much as missing ones: 90
    // common words out of 90 theirs and 120 ours give 0.75. It is at least 1 here, so the division
    // below is defined.
    const size_t longer = std::max(ours.size(), theirs.size());
    ++ACounts.pages;
    ACounts.words += static_cast<int64_t>(theirs.size());
    ACounts.words_matched += common;
    // Characters ignore where words are cut: "ab" against "a b" has no word in common but all its
    // characters.
    const std::vector<UnicodeString> our_chars = Characters(ours), their_chars = Characters(theirs);
    const bool chars_agree =
        CommonCount(our_chars, their_chars) >= 0.95 * static_cast<double>(std::max(our_chars.size(), their_chars.size()));
    ACounts.char_pages_agree += chars_agree;
    // The page is already in the sums; this only keeps pages with enough matching words out of the
    // listing.
    if (common >= 0.95 * static_cast<double>(longer)) continue;
    // The set differences need sorted ranges and respect repeats: two copies against one leave one
    // over.
    std::vector<UnicodeString> missing = theirs, extra = ours;
    std::sort(missing.begin(), missing.end());
    std::sort(extra.begin(), extra.end());
    std::vector<UnicodeString> only_theirs, only_ours;
    std::set_difference(missing.begin(), missing.end(), extra.begin(), extra.end(), std::back_inserter(only_theirs));
    std::set_difference(extra.begin(), extra.end(), missing.begin(), missing.end(), std::back_inserter(only_ours));
    std::string text = AFile + " page " + std::to_string(p + 1) + ": " + std::to_string(common) + " of " +
                       std::to_string(longer) + (chars_agree ? " (characters agree)" : "") + "; missing:";
    // At most eight words per side keep the line readable.
    for (size_t i = 0; i < std::min<size_t>(only_theirs.size(), 8); ++i) text += " " + StringToUTF8(only_theirs[i]);
    text += "; extra:";
    for (size_t i = 0; i < std::min<size_t>(only_ours.size(), 8); ++i) text += " " + StringToUTF8(only_ours[i]);
    ACounts.worst.emplace_back(static_cast<double>(common) / static_cast<double>(longer), text);
  }
}

class FontDumpCorpus : public testing::TestWithParam<int> {};

TEST_P(FontDumpCorpus, corpus_fonts_and_text_agree_with_pdffonts_and_pdftotext) {
  if (test::CorpusDir().empty()) GTEST_SKIP() << "corpus absent";
  const test::TTimedOutFiles left_out;
  TFontDumpCounts counts;
  for (const fs::path& file : test::CorpusShard(GetParam(), kFontDumpShards)) {
    const std::string name = file.filename().string();
    // The final "-" sends the text to standard output, where it is captured, and UTF-8 is asked
    // for because CompareText decodes it as such. Both tools run before the document is opened, so
    // the text is at hand even if opening fails.
    const test::TProgramResult text = test::RunReferenceTool({"pdftotext", "-raw", "-enc", "UTF-8", file.string(), "-"}, file);
    const test::TProgramResult fonts = test::RunReferenceTool({"pdffonts", file.string()}, file);
    TPdfDocument document;
    bool opened = false;
    try {
      // An exception and a false result are treated alike: opened stays false and the loop goes on
      // to the next file.
      opened = document.OpenDocument(UTF8ToString(file.string()), true);
    } catch (const std::exception&) {
    }
    if (!opened) {
      // The pages pdftotext reads in a file we do not open count as pages that differ.
      if (text.ExitCode == 0) CompareText(name, {}, text.Output, counts);
      continue;
    }
    fontdump::TFontDumpWalker walker(document);
    walker.Walk();
    // A tool that fails on a file leaves that comparison out, so the file changes none of its
    // sums.
    if (fonts.ExitCode == 0) CompareFonts(name, walker.Fonts, fonts.Output, counts);
    if (text.ExitCode == 0) CompareText(name, walker.PageWords, text.Output, counts);
  }
  std::cout << "fonts: " << counts.agreeing << " of " << counts.paired << " agree (";
  for (const auto& [field, n] : counts.field_agree) std::cout << field << " " << n << " ";
  std::cout << "); only ours " << counts.ours_only << ", only pdffonts " << counts.theirs_only << ", direct "
            << counts.direct << "\n";
  std::cout << "text: " << counts.char_pages_agree << " of " << counts.pages << " pages agree by their characters\n";
  std::cout << "words: " << counts.words_matched << " of " << counts.words << " pdftotext words matched\n";
  // Ascending by matched share, so the 20 lines printed are the pages with the fewest matches.
  std::sort(counts.worst.begin(), counts.worst.end());
  for (size_t i = 0; i < std::min<size_t>(counts.worst.size(), 20); ++i) std::cout << "  " << counts.worst[i].second << "\n";
  for (const std::string& difference : counts.differences) std::cout << "  font " << difference << "\n";
  std::cout << left_out.Line() << "\n";
  // The order of this list fixes the indices of s below: each agreeing figure is followed by its
  // total.
  const auto sums = test::SummedShardFigures("fontdump-corpus", GetParam(), kFontDumpShards,
                                             {counts.agreeing, counts.paired, counts.words_matched, counts.words,
                                              counts.char_pages_agree, counts.pages});
  // Without the sums of all shards no floor is checked here; the shard's own figures are only
  // printed.
  if (!sums) return;
  const std::vector<int64_t>& s = *sums;
  std::cout << "all shards: fonts: " << s[0] << " of " << s[1] << " agree; words: " << s[2] << " of " << s[3]
            << " pdftotext words matched; text: " << s[4] << " of " << s[5] << " pages agree by their characters\n";
  // By shard, the fonts agreed at 99 %. The dump cuts a word at every BT and baseline move, where
  // pdftotext composes accents, joins across TeX's thin spaces and across text objects and keeps
  // indices and exponents in their word: on pages of formulas most words differ while the characters
  // agree. So a page agrees by its characters (the pages whose words differ are listed); all shards
  // but one reach the aim of 90 %, that one 88 %: its pages that differ hold glyphs without usable
  // Unicode, where pdftotext gives the codes and we read the glyph names, or glyphs drawn twice,
  // which pdftotext drops. The words, 81 % to 99 % by shard for the same reasons. The floors of all
  // shards together are those the weakest shard held.
  EXPECT_GE(s[0], 0.99 * static_cast<double>(s[1]));
  // Multiplying the total instead of dividing by it lets a total of 0 pass without a division by
  // zero.
  EXPECT_GE(s[2], 0.81 * static_cast<double>(s[3]));
  EXPECT_GE(s[4], 0.85 * static_cast<double>(s[5]));
}

// The end of the range is exclusive, so the instances run from 0 to 7.
INSTANTIATE_TEST_SUITE_P(Shards, FontDumpCorpus, testing::Range(0, kFontDumpShards));

}  // namespace
}  // namespace vl

namespace vl {
namespace {

// Corpus files whose text is known.
TEST(FontDumpKnownFiles, corpus_files_with_known_text) {
  if (test::CorpusDir().empty()) GTEST_SKIP() << "corpus absent";
  // The words must appear on the first page, each as a whole word, in any order; further words do
  // no harm.
  struct TCase {
    const char* File;
    std::vector<const char16_t*> Words;
  };
  const TCase cases[] = {{"test_pdfs_noembed-identity.pdf", {u"ABC", u"あいうえお", u"123"}},
                         {"test_pdfs_noembed-jis7.pdf", {u"ABC", u"あいうえお", u"123"}},
                         {"test_pdfs_noembed-eucjp.pdf", {u"あいうえお"}},
                         {"test_pdfs_text_clip_cff_cid.pdf", {u"ABC123"}},
                         {"test_pdfs_mmtype1.pdf", {u"MMType1", u"font"}},
                         {"test_pdfs_issue11578_reduced.pdf", {u"Volumes"}},
                         {"test_pdfs_issue6127.pdf", {u"remplir", u"conditions", u"permettant"}},
                         {"test_pdfs_issue13316_reduced.pdf", {u"开", u"票", u"通", u"知", u"单"}},
                         {"test_pdfs_bug1650302_reduced.pdf", {u"Výbava", u"přání"}},
                         {"test_pdfs_operator-in-TJ-array.pdf", {u"Grandes", u"Financements"}}};
  for (const TCase& c : cases) {
    const fs::path file = test::CorpusDir() / "pdfjs" / c.File;
    // A file the corpus lacks is passed over, and the remaining cases still run.
    if (!fs::exists(file)) continue;
    TPdfDocument document;
    ASSERT_TRUE(document.OpenDocument(UTF8ToString(file.string()), true)) << c.File;
    fontdump::TFontDumpWalker walker(document);
    walker.Walk();
    // Must be fatal, because the next line takes page 0.
    ASSERT_FALSE(walker.PageWords.empty()) << c.File;
    const std::vector<UnicodeString>& words = walker.PageWords[0];
    // The words are compared as the walker gives them, without FontDumpComparable, so a ligature
    // or a directional mark in one would fail the match.
    for (const char16_t* word : c.Words)
      EXPECT_NE(std::find(words.begin(), words.end(), UnicodeString(word)), words.end()) << c.File << " " << StringToUTF8(word);
  }
  // For this file the writing mode of the font is checked rather than its text.
  const fs::path vertical = test::CorpusDir() / "pdfjs" / "test_pdfs_vertical.pdf";
  if (!fs::exists(vertical)) return;
  TPdfDocument document;
  ASSERT_TRUE(document.OpenDocument(UTF8ToString(vertical.string()), true));
  std::shared_ptr<IFonts> fonts =
      PdfFontManagerOf(document.GetPdfFontManager())->AddFontResource(document.GetPages()->GetPageAttributes(0)->GetResources());
  // Stops the test before GetItem(0) if the first page's resources do not give exactly one font.
  ASSERT_EQ(fonts->GetCount(), 1);
  EXPECT_EQ(fonts->GetItem(0)->GetWritingMode(), TWritingMode::wmVertical);
}

}  // namespace
}  // namespace vl
