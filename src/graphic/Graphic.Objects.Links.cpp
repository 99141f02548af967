// Annotations attached to the items they cover, and web and e-mail addresses in texts made links.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "graphic/Graphic.Objects.h"
#include "platform/KV_Strings.h"

namespace vl {

namespace {

constexpr char16_t LinksWebPattern[] =
    uR"((?i)((FTP|HTTP|HTTPS)://|www\.)([\w\d\-]+(\.[\w\d\-]+)+)(:\d\d?\d?\d?\d?)?(((/[%+\w\d\-\\\.]*)+)*)(\?[^\s=&]+=[^\s=&]+(&[^\s=&]+=[^\s=&]+)*)?(#[\w\d\-%+]+)?)";
constexpr char16_t LinksMailPattern[] = uR"([_a-zA-Z\d\-\.]+@[_a-zA-Z\d\-]+(\.[_a-zA-Z\d\-]+)+)";
// Bounds the backtracking of one search, so that no text can stall the page.
constexpr uint32_t LinksMatchLimit = 1000000;

}  // namespace

// PCRE2 objects must go back through the library's own free functions, not through delete. The
// three deleters let unique_ptr do that, also when a constructor or a search throws.
struct TLinksCodeFree {
  void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct TLinksMatchDataFree {
  void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct TLinksContextFree {
  void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};

// One compiled pattern and its match state.
class TLinkPattern {
 public:
  // A pattern that does not compile throws, and AutoAddHyperlinksToTexts catches it, so the page
  // then simply gets no automatic links.
  explicit TLinkPattern(const char16_t* APattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    FCode.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(APattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF, &error,
                              &offset, nullptr));
    if (!FCode) throw std::runtime_error("link pattern");
    // The match data is sized for the pattern's groups and reused by every search. One
    // TLinkPattern must therefore not run two searches at the same time.
    FMatchData.reset(pcre2_match_data_create_from_pattern(FCode.get(), nullptr));
    FContext.reset(pcre2_match_context_create(nullptr));
    pcre2_set_match_limit(FContext.get(), LinksMatchLimit);
    pcre2_set_depth_limit(FContext.get(), LinksMatchLimit);
  }

  // Every match from left to right; none when the text is no valid UTF-16 or a search hits the limit.
  std::vector<UnicodeString> Matches(const UnicodeString& AText) {
    std::vector<UnicodeString> result;
    PCRE2_SIZE start = 0;
    while (start < AText.size()) {
      const int rc = pcre2_match(FCode.get(), reinterpret_cast<PCRE2_SPTR>(AText.data()), AText.size(), start, 0,
                                 FMatchData.get(), FContext.get());
      if (rc == PCRE2_ERROR_NOMATCH) break;
      // Any other error also drops the matches already found in this text, so the caller sees all
      // of them or none.
      if (rc < 0) return {};
      const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(FMatchData.get());
      // An empty match would leave the start where it is and the loop would never end.
      if (ovector[1] <= ovector[0]) break;
      result.push_back(AText.substr(ovector[0], ovector[1] - ovector[0]));
      start = ovector[1];
    }
    return result;
  }

 private:
  std::unique_ptr<pcre2_code, TLinksCodeFree> FCode;
  std::unique_ptr<pcre2_match_data, TLinksMatchDataFree> FMatchData;
  std::unique_ptr<pcre2_match_context, TLinksContextFree> FContext;
};

// A text's letters where they differ from its codes, each with the codes it comes from (its code's
// first unit and the one past it); empty where the codes are the letters, as nearly always, or where
// the text holds codes of other fonts than its own.
struct TTextLetters {
  UnicodeString Letters;
  // There is one entry for each unit of Letters, at the same index. A code at 3 that reads "fi"
  // adds two letters and the pair {3, 4} twice.
  std::vector<std::pair<size_t, size_t>> Sources;
};

namespace {

// Brings an angle into the range from 0 up to but not including 360, so -90 gives 270 and 360
// gives 0. Infinite and undefined values come back unchanged and never compare equal to 0.
double LinksNormalAngle(double AAngle) {
  if (!std::isfinite(AAngle)) return AAngle;
  AAngle = std::fmod(AAngle, 360.0);
  return AAngle < 0 ? AAngle + 360.0 : AAngle;
}

int32_t LinksTextTolerance(const TPdfRect& R) {
  const double t = std::nearbyint((R.Bottom - R.Top) / 5);
  // The test is written as a negation so that an undefined height also ends in 0. It also keeps
  // the cast below within the range of int32_t. A text 12 high gets 12 / 5 = 2.4, rounded to 2.
  if (!(t > -1e6 && t < 1e6)) return 0;
  return static_cast<int32_t>(t);
}

// An address found in a text: as the reader reads it, and as the text's codes hold it.
struct TAddressMatch {
  UnicodeString Letters, Codes;
};

TTextLetters LettersOf(TPdfText& AText) {
  const UnicodeString& codes = AText.FText;
  const UnicodeString whole = AText.GetAsUnicodeText();
  TTextLetters letters;
  if (whole == codes || !AText.FFontInfo.FFont) return letters;
  for (size_t i = 0; i < codes.size();) {
    // A surrogate pair is one code and must be mapped as a whole.
    const size_t units = codes[i] >= 0xD800 && codes[i] < 0xDC00 && i + 1 < codes.size() ? 2 : 1;
    const UnicodeString mapped = CodesToUnicodeText(*AText.FFontInfo.FFont, codes.substr(i, units));
    letters.Letters += mapped;
    letters.Sources.insert(letters.Sources.end(), mapped.size(), {i, i + units});
    i += units;
  }
  // Letters put together code by code must equal the text read as a whole, or the sources would
  // point to the wrong codes. The empty result makes AddressMatches search the codes instead.
  if (letters.Letters != whole) return {};
  return letters;
}

// The addresses of a text's letters: a ligature glyph's code gives its letters, so that an address set
// with ligatures is found and links where it reads.
std::vector<TAddressMatch> AddressMatches(TLinkPattern& APattern, const TPdfText& AText, const TTextLetters& ALetters) {
  std::vector<TAddressMatch> result;
  if (ALetters.Letters.empty()) {
    for (const UnicodeString& match : APattern.Matches(AText.FText)) result.push_back({match, match});
    return result;
  }
  // The position moves past each match, so an address that occurs twice is traced to its own codes
  // each time.
  size_t from = 0;
  for (const UnicodeString& match : APattern.Matches(ALetters.Letters)) {
    const size_t at = ALetters.Letters.find(match, from);
    if (at == UnicodeString::npos || match.empty()) continue;
    from = at + match.size();
    const size_t first = ALetters.Sources[at].first, end = ALetters.Sources[from - 1].second;
    result.push_back({match, AText.FText.substr(first, end - first)});
  }
  return result;
}

bool StartsWithScheme(const UnicodeString& AMatch) {
  for (const char16_t* scheme : {u"ftp://", u"http://", u"https://"}) {
    const UnicodeString s(scheme);
    if (AMatch.size() >= s.size() && SameText(AMatch.substr(0, s.size()), s)) return true;
  }
  return false;
}

}  // namespace

void TGraphicObjects::AssignAnnotations(TPdfOutputFormat AFormat) {
  if (FAnnotationList->GetCount() == 0) return;
  // The list is sorted before the finder is built on it, and the three passes below share that
  // finder.
  FAnnotationList->SortTopLeft();
  const TAnnotationPositionFinder annotations(*FAnnotationList);
  AssignLinksToList(annotations, *FImageList, 10);
  AssignLinksToList(annotations, *FPathList, 5);
  AssignAnnotationsToTexts(annotations, AFormat);
}

// An item without a hit keeps the link it already has, as the field is written only when a link is
// found.
void TGraphicObjects::AssignLinksToList(const TAnnotationPositionFinder& AAnnotations, TCustomGraphicList& List,
                                        int32_t ATolerance) {
  for (TCustomGraphic* item : List.FList)
    if (TCustomGraphic* link = AAnnotations.Find({TGraphicAnnotationType::gatLink}, item->GetDimRect(), ATolerance))
      item->FLinkAnnotation = link;
}

void TGraphicObjects::AssignAnnotationsToTexts(const TAnnotationPositionFinder& AAnnotations, TPdfOutputFormat AFormat) {
  using enum TGraphicAnnotationType;
  const TGraphicAnnotationTypes wanted = AFormat == TPdfOutputFormat::ofWord
      ? TGraphicAnnotationTypes{gatTextComment, gatLink, gatHighlight, gatUnderline, gatSquiggly, gatStrikeOut}
      : TGraphicAnnotationTypes{gatLink, gatHighlight, gatUnderline, gatStrikeOut};
  for (TCustomGraphic* item : FCharList->FList) {
    auto* text = static_cast<TPdfText*>(item);
    TPdfRect r = text->GetDimRect();
    const int32_t tolerance = LinksTextTolerance(r);
    // For text that reads horizontally once the page rotation is added, the box ends at the
    // baseline, so that the part below it does not decide the hit. A page turned by 90 and a font
    // angle of 270 add up to 360, which counts as 0. The tolerance was taken from the full height
    // before.
    if (LinksNormalAngle(FCharList->FPageRotation + text->FFontInfo.FAngle) == 0) r.Bottom = text->FBaseLine.Y;
    if (TCustomGraphicAnnotation* annotation = AAnnotations.Find(wanted, r, tolerance))
      text->AddAnnotationAttribute(annotation, annotation->FAnnotationType, annotation->FColor, u"");
  }
}

// Texts that already carry a link are left alone. Mail addresses are looked for only where no web
// address was found, so a text holding both gets only the web link. Links added before an
// exception stay.
void TGraphicObjects::AutoAddHyperlinksToTexts() {
  if (FTextList->GetCount() == 0) return;
  try {
    TLinkPattern web(LinksWebPattern);
    TLinkPattern mail(LinksMailPattern);
    for (TCustomGraphic* item : std::vector<TCustomGraphic*>(FTextList->FList)) {
      auto* text = static_cast<TPdfText*>(item);
      if (text->FText.empty() || text->FLinkAnnotation) continue;
      const TTextLetters letters = LettersOf(*text);
      if (!ProcessURLHyperlink(web, *text, letters)) ProcessMailtoHyperlink(mail, *text, letters);
    }
  } catch (...) {
  }
}

bool TGraphicObjects::ProcessURLHyperlink(TLinkPattern& APattern, TPdfText& Text, const TTextLetters& ALetters) {
  const std::vector<TAddressMatch> matches = AddressMatches(APattern, Text, ALetters);
  for (const TAddressMatch& match : matches)
    AddHyperlinksForText(match.Codes, (StartsWithScheme(match.Letters) ? u"" : u"http://") + match.Letters, Text);
  return !matches.empty();
}

void TGraphicObjects::ProcessMailtoHyperlink(TLinkPattern& APattern, TPdfText& Text, const TTextLetters& ALetters) {
  for (const TAddressMatch& match : AddressMatches(APattern, Text, ALetters)) {
    const bool scheme = LowerCase(match.Letters).find(u"mailto:") != UnicodeString::npos;
    AddHyperlinksForText(match.Codes, (scheme ? u"" : u"mailto:") + match.Letters, Text);
  }
}

void TGraphicObjects::AddHyperlinksForText(const UnicodeString& AAnnotationText, const UnicodeString& ATarget,
                                           TPdfText& Text) {
  const TPdfRect r = Text.GetDimRect();
  TCustomGraphicAnnotation* link =
      FAnnotationList->AddAnnotation(TGraphicAnnotationType::gatLink, TWidgetFieldType::wftUnknown,
                                     TBounds(r.Left, r.Top, r.Right, r.Bottom), Text.GetZOrder(), nullptr, nullptr);
  // The target reaches the link only through this handler; with no handler set, the annotation is
  // still created and attached to the text.
  if (FOnCreateLinkAction) FOnCreateLinkAction(link, ATarget);
  Text.AddAnnotationAttribute(link, TGraphicAnnotationType::gatLink, link->FColor, AAnnotationText);
}

}  // namespace vl
