// Web addresses on real pages become links: the characters come from mutool's structured text, the
// addresses from pdftotext's text of the same pages.
#include <gtest/gtest.h>

#include <iostream>
#include <cstring>
#include <sstream>

#include "StextCharReader.h"
#include "graphic/Graphic.Objects.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// The text export's list processes, with the automatic hyperlinks.
const TListProcesses kTxtLinkProcesses{TListProcess::lpTextDiscardDuplicated, TListProcess::lpPathDiscardDuplicated,
                                       TListProcess::lpTextBuildWords, TListProcess::lpTextWhiteToBlack,
                                       TListProcess::lpTextConcatWords, TListProcess::lpTextDecorateHyperlinks};

// The cast to unsigned char matters for the bytes of UTF-8 sequences: they are negative where char
// is signed, and std::tolower is undefined for such values.
std::string LowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The text after "://" (or from "www.") up to the first "/", without trailing punctuation and quotes.
std::string HostOf(const std::string& address) {
  const size_t scheme = address.find("://");
  std::string host = scheme == std::string::npos ? address : address.substr(scheme + 3);
  // Without a "/" find gives npos, and substr then keeps the whole string.
  host = host.substr(0, host.find('/'));
  while (!host.empty() && std::string(".,;:)]'\"").find(host.back()) != std::string::npos) host.pop_back();
  // Lower case here matches the lower case of the action texts from LinkActionsOf, so the two can
  // be compared byte by byte.
  return LowerAscii(host);
}

// The earliest start of "http://", "https://", "ftp://" or "www." in a token, compared without case.
size_t AddressStart(const std::string& token) {
  const std::string lower = LowerAscii(token);
  // npos is the largest size_t, so std::min replaces it with the first position found, and it
  // remains as the answer when there is none.
  size_t start = std::string::npos;
  for (const char* mark : {"http://", "https://", "ftp://", "www."}) {
    const size_t at = lower.find(mark);
    if (at != std::string::npos && lower.size() > at + std::strlen(mark)) start = std::min(start, at);
  }
  return start;
}

// What follows such a start up to the next blank.
std::vector<std::string> AddressesOf(const std::string& pageText) {
  std::vector<std::string> result;
  std::istringstream words(pageText);
  // Each blank-separated token gives at most one address, so two addresses glued together count as
  // one, and one broken over two lines is cut at the break.
  for (std::string token; words >> token;)
    if (const size_t start = AddressStart(token); start != std::string::npos) result.push_back(token.substr(start));
  return result;
}

std::vector<std::string> SplitPages(const std::string& text) {
  std::vector<std::string> pages;
  size_t start = 0;
  // pdftotext ends a page with a form feed, so each piece is one page and its index is the page
  // index. Text after the last form feed is dropped, and text without one gives no pages.
  for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(text.substr(start, ff - start));
  return pages;
}

// The action texts the preprocessing made for one page.
std::vector<std::string> LinkActionsOf(const test::TStextPage& page) {
  TGraphicObjects objects;
  objects.FListProcesses = kTxtLinkProcesses;
  std::vector<std::string> actions;
  // The callback must be set before PreprocessLists runs, as it is the only way the made links get
  // out of this function.
  objects.FOnCreateLinkAction = [&actions](TObject*, const UnicodeString& action) {
    actions.push_back(LowerAscii(StringToUTF8(action)));
  };
  test::TStextListFiller filler;
  filler.Fill(page, *objects.FCharList);
  // The page starts at 0, 0 and is at least 612 by 792. It grows when characters reach further: a
  // right edge of 842 gives a page 842 wide.
  const TPdfRect pageRect = objects.FCharList->GetDimRect();
  objects.PreprocessLists(TPdfOutputFormat::ofTxt, {0, 0, std::max(612.0, pageRect.Right),
                                                     std::max(792.0, pageRect.Bottom)});
  return actions;
}

// For each address either linked goes up or missed gets an entry, so linked plus the size of
// missed equals addresses.
struct TLinkCounts {
  int64_t linked = 0, addresses = 0;
  std::vector<std::string> missed;
};

// Adds to the counts it is given instead of resetting them, so several folders can share one
// total.
void CountFolder(const char* folder, TLinkCounts& counts) {
  const fs::path dir = test::CorpusDir() / folder;
  // An absent folder adds nothing; the calling test skips itself if the total stays at zero.
  if (!fs::is_directory(dir)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".pdf") files.push_back(entry.path());
  // Directory iteration has no fixed order. Sorting keeps the list of missed addresses in the same
  // order from run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // A failed pdftotext gives an empty string, hence no pages, and the file is passed over at the
    // check below.
    const std::vector<std::string> texts = SplitPages(test::CachedToolOutput({"pdftotext", "{input}", "-"}, file));
    bool any = false;
    for (const std::string& text : texts) any = any || !AddressesOf(text).empty();
    // mutool is run just for files in which pdftotext saw at least one address.
    if (!any) continue;
    const auto pages = test::ReadStextPages(test::CachedToolOutput(test::StextArgs(), file));
    // Pages of the two tools are paired by index, up to the shorter list if their page counts
    // differ.
    for (size_t p = 0; p < std::min(pages.size(), texts.size()); ++p) {
      const std::vector<std::string> addresses = AddressesOf(texts[p]);
      // On a page with a line that does not run left to right the addresses are not counted at
      // all, so they lower neither figure.
      if (addresses.empty() || !pages[p].Unrotated) continue;
      const std::vector<std::string> actions = LinkActionsOf(pages[p]);
      for (const std::string& address : addresses) {
        ++counts.addresses;
        const std::string host = HostOf(address);
        bool found = false;
        // The host anywhere in an action is enough, so a path that the two tools read differently
        // does no harm. One action can serve several addresses of the same host.
        for (const std::string& action : actions) found = found || action.find(host) != std::string::npos;
        if (found)
          ++counts.linked;
        else
          counts.missed.push_back(file.filename().string() + " page " + std::to_string(p + 1) + ": " + address);
      }
    }
  }
}

void PrintCounts(const char* label, const TLinkCounts& counts) {
  std::cout << label << "hyperlinks: " << counts.linked << " of " << counts.addresses << " addresses linked\n";
  for (const std::string& miss : counts.missed) std::cout << "  missed: " << miss << "\n";
}

TEST(HyperlinksCorpus, WebAddressesBecomeLinks) {
  VL_SKIP_WITHOUT_CORPUS();
  const test::TTimedOutFiles left_out;
  TLinkCounts counts;
  // Both folders go into one total, so the floor below holds for their sum and not for each
  // folder.
  for (const char* folder : {"py-pdf-sample-files", "pdfplumber-tests"}) CountFolder(folder, counts);
  // With no addresses the final check would compare 0 with 0 and pass without having tested a
  // thing, so the test reports a skip instead.
  if (counts.addresses == 0) GTEST_SKIP() << "no page with addresses (mutool or pdftotext missing?)";
  PrintCounts("", counts);
  std::cout << left_out.Line() << "\n";
  EXPECT_GE(counts.linked, 0.9 * static_cast<double>(counts.addresses));
}

TEST(HyperlinksCorpus, PdfjsAddressesBecomeLinks) {
  VL_SKIP_WITHOUT_CORPUS();
  const test::TTimedOutFiles left_out;
  TLinkCounts counts;
  CountFolder("pdfjs", counts);
  if (counts.addresses == 0) GTEST_SKIP() << "no pdfjs page with addresses";
  PrintCounts("pdfjs ", counts);
  std::cout << left_out.Line() << "\n";
  // Every address of the 91 is linked; the floor catches a fall.
  EXPECT_GE(counts.linked, 0.95 * static_cast<double>(counts.addresses));
}

}  // namespace
}  // namespace vl
