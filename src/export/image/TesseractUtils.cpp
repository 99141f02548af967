/*
 * Answers questions about OCR languages from one static table that links numeric ids to Tesseract
 * codes, display names and lowest engine versions. Lookups by id go through FindRow and ignore the
 * version, while the list of available languages and the lookup by code filter on it. Whether the
 * data of a language is present is a separate question, settled by looking for its .traineddata
 * file at each call. The engine library is a third condition, independent of the other two.
 */
#include "TesseractUtils.h"

#include <cstdlib>
#include <filesystem>

#include "TesseractLibrary.h"
#include "platform/KV_System.Platform.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Larger than the engine version, 65280 against 3 × 256 + 3 = 771, so the version test drops such
// a row. FindRow still finds it by id.
constexpr int32_t kNever = 0xFF00;
// The engine version the table is read for: 3.3.
constexpr int32_t kEngineVersion = 0x0303;
// The trailing slash is needed, because IsLanguageInstalled appends the file name directly.
constexpr char16_t kDebianTessdata[] = u"/usr/share/tesseract-ocr/5/tessdata/";

// A linear search in which the first matching row wins, so the row order counts where an id occurs
// twice. The pointer stays valid because the table is static and constant; null means that the id
// is unknown.
const TLangID_Tesseract3OcrLang* FindRow(int32_t ALangCode) {
  for (const TLangID_Tesseract3OcrLang& row : TTesseract3Utils::Languages())
    if (row.LangID == ALangCode) return &row;
  return nullptr;
}

}  // namespace

const std::vector<TLangID_Tesseract3OcrLang>& TTesseract3Utils::Languages() {
  // Built once, on the first call. The row order is the order in which languages are listed, and
  // the code column doubles as the base name of the data file, so it must match that file's
  // spelling exactly, as in deu-frak. The names are source texts for translation, which
  // LanguageCodeToLocale performs.
  static const std::vector<TLangID_Tesseract3OcrLang> rows = {
      {9, 0x0300, u"eng", TextToTranslate(u"Englisch")},
      {7, 0x0300, u"deu", TextToTranslate(u"Deutsch")},
      {12, 0x0300, u"fra", TextToTranslate(u"Französisch")},
      {22, 0x0300, u"por", TextToTranslate(u"Portugiesisch")},
      {16, 0x0300, u"ita", TextToTranslate(u"Italienisch")},
      {10, 0x0300, u"spa", TextToTranslate(u"Spanisch")},
      {19, 0x0300, u"nld", TextToTranslate(u"Holländisch")},
      {8, 0x0300, u"ell", TextToTranslate(u"Griechisch")},
      {20, 0x0300, u"nor", TextToTranslate(u"Norwegisch")},
      {29, 0x0300, u"swe", TextToTranslate(u"Schwedisch")},
      {11, 0x0300, u"fin", TextToTranslate(u"Finnisch")},
      {6, 0x0300, u"dan", TextToTranslate(u"Dänisch")},
      {15, 0x0302, u"isl", TextToTranslate(u"Isländisch")},
      {25, 0x0300, u"rus", TextToTranslate(u"Russisch")},
      {34, 0x0300, u"ukr", TextToTranslate(u"Ukrainisch")},
      {27, 0x0300, u"slk", TextToTranslate(u"Slowakisch")},
      {21, 0x0300, u"pol", TextToTranslate(u"Polnisch")},
      {2, 0x0300, u"bul", TextToTranslate(u"Bulgarisch")},
      {38, 0x0300, u"lav", TextToTranslate(u"Lettländisch")},
      {39, 0x0300, u"lit", TextToTranslate(u"Litauisch")},
      {37, 0x0302, u"est", TextToTranslate(u"Estnisch")},
      {24, 0x0300, u"ron", TextToTranslate(u"Rumänisch")},
      {36, 0x0300, u"slv", TextToTranslate(u"Slowenisch")},
      {26, 0x0300, u"srp", TextToTranslate(u"Serbisch")},
      {14, 0x0300, u"hun", TextToTranslate(u"Ungarisch")},
      {5, 0x0300, u"ces", TextToTranslate(u"Tschechisch")},
      {35, 0x0302, u"bel", TextToTranslate(u"Weissrussisch")},
      {26, 0x0302, u"hrv", TextToTranslate(u"Kroatisch")},
      {31, 0x0300, u"tur", TextToTranslate(u"Türkisch")},
      {1, 0x0301, u"ara", TextToTranslate(u"Arabisch")},
      {17, 0x0300, u"jpn", TextToTranslate(u"Japanisch")},
      {260, 0x0300, u"chi_tra", TextToTranslate(u"Chinesisch (traditionell)")},
      {516, 0x0300, u"chi_sim", TextToTranslate(u"Chinesisch (vereinfacht)")},
      {42, 0x0300, u"vie", TextToTranslate(u"Vietnamesisch")},
      {18, 0x0300, u"kor", TextToTranslate(u"Koreanisch")},
      {117, 0x0302, u"msa", TextToTranslate(u"Malaiisch")},
      {96, 0x0301, u"hin", TextToTranslate(u"Hindi")},
      {33, 0x0300, u"ind", TextToTranslate(u"Indonesisch")},
      {99, 0x0300, u"tgl", TextToTranslate(u"Philippinisch")},
      {30, 0x0301, u"tha", TextToTranslate(u"Thailändisch")},
      {105, kNever, u"heb-com", TextToTranslate(u"Hebräisch (Amtssprache)")},
      {13, kNever, u"heb", TextToTranslate(u"Hebräisch")},
      {100, 0x0300, u"ban", TextToTranslate(u"Bengalesisch")},
      {3, 0x0300, u"cat", TextToTranslate(u"Katalanisch")},
      {107, kNever, u"mlt", TextToTranslate(u"Maltesisch")},
      {112, kNever, u"glg", TextToTranslate(u"Galicisch")},
      {116, kNever, u"frk", TextToTranslate(u"Fränkisch")},
      {45, kNever, u"eus", TextToTranslate(u"Baskisch")},
      {110, kNever, u"mkd", TextToTranslate(u"Mazedonisch")},
      {28, kNever, u"sqi", TextToTranslate(u"Albanisch")},
      {121, kNever, u"swa", TextToTranslate(u"Suaheli")},
      {54, kNever, u"afr", TextToTranslate(u"Afrikaans")},
      {113, kNever, u"aze", TextToTranslate(u"Aserbaidschanisch")},
      {111, kNever, u"ben", TextToTranslate(u"Bengalisch")},
      {119, kNever, u"tel", TextToTranslate(u"Telugu")},
      {120, kNever, u"tam", TextToTranslate(u"Tamil")},
      {108, kNever, u"kan", TextToTranslate(u"Kannada")},
      {118, kNever, u"mal", TextToTranslate(u"Malayalam")},
      {98, 0x0300, u"chr", TextToTranslate(u"Tscherokesisch")},
      {104, kNever, u"grc", TextToTranslate(u"Altgriechisch")},
      {101, kNever, u"spa_old", TextToTranslate(u"Alt-Spanisch")},
      {124, kNever, u"ita_old", TextToTranslate(u"Alt-Italienisch")},
      {123, kNever, u"frm", TextToTranslate(u"Französisch - Renaissance (ca. 1400-1600)")},
      {122, kNever, u"enm", TextToTranslate(u"Englisch - SpätMittelalter (1100-1500)")},
      {102, kNever, u"deu-frak", TextToTranslate(u"Deutsch (Fraktur)")},
      {103, kNever, u"swe-frak", TextToTranslate(u"Schwedisch (Fraktur)")},
      {109, kNever, u"dan-frak", TextToTranslate(u"Dänisch (Fraktur)")},
      {106, kNever, u"slk-frak", TextToTranslate(u"Slowakisch (Fraktur)")},
      {114, kNever, u"epo", TextToTranslate(u"Esperanto")},
      {115, kNever, u"epo_alt", TextToTranslate(u"alternatives Esperanto")},
  };
  return rows;
}

// The question itself triggers the loading of the library. It says nothing about language data,
// which IsLanguageInstalled checks.
bool TTesseract3Utils::IsTesseract3Installed() { return TesseractLibrary() != nullptr; }

// Filters by version only: isl with 0x0302 passes against 0x0303, heb with 0xFF00 does not. A
// language listed here may still lack its data file. The names are passed on as the table holds
// them, without TranslateText.
std::vector<std::pair<UnicodeString, int32_t>> TTesseract3Utils::GetAvailableLanguages() {
  std::vector<std::pair<UnicodeString, int32_t>> languages;
  for (const TLangID_Tesseract3OcrLang& row : Languages())
    if (row.Version <= kEngineVersion) languages.emplace_back(row.LocaleName, row.LangID);
  return languages;
}

// The fallback is itself a valid code, so a caller that must tell an unknown id from English has
// to ask LanguageCodeSupported first.
UnicodeString TTesseract3Utils::LanguageCodeToStr(int32_t ALangCode) {
  const TLangID_Tesseract3OcrLang* row = FindRow(ALangCode);
  return row ? row->OcrLang : u"eng";
}

UnicodeString TTesseract3Utils::LanguageCodeToLocale(int32_t ALangCode) {
  const TLangID_Tesseract3OcrLang* row = FindRow(ALangCode);
  return row ? TranslateText(row->LocaleName) : u"--";
}

// Rows that are never offered are skipped, so heb gives 0 although FindRow knows its id 13. No row
// uses the id 0, which leaves it free to mean that nothing was found.
int32_t TTesseract3Utils::LanguageOfCode(const UnicodeString& ACode) {
  for (const TLangID_Tesseract3OcrLang& row : Languages())
    if (row.Version <= kEngineVersion && ACode == row.OcrLang) return row.LangID;
  return 0;
}

// Tests for a row and not for its version: 13 counts as supported here although
// GetAvailableLanguages leaves it out.
bool TTesseract3Utils::LanguageCodeSupported(int32_t ALangCode) { return FindRow(ALangCode) != nullptr; }

UnicodeString TTesseract3Utils::GetDataLookupPath() {
  const char* prefix = std::getenv("TESSDATA_PREFIX");
  // An empty variable counts as unset, so the default folder applies and back() below is not
  // reached with an empty prefix.
  if (!prefix || !*prefix) return kDebianTessdata;
  UnicodeString path = UTF8ToString(prefix);
  // Both branches have to return a path that ends in a slash: /data becomes /data/.
  if (path.back() != u'/') path += u'/';
  return path;
}

bool TTesseract3Utils::IsLanguageInstalled(int32_t ALangCode) {
  // With an error code argument the file test returns false for a missing or unreachable path
  // instead of throwing. For id 7 and no TESSDATA_PREFIX it looks for
  // /usr/share/tesseract-ocr/5/tessdata/deu.traineddata.
  std::error_code ignored;
  const UnicodeString file = GetDataLookupPath() + LanguageCodeToStr(ALangCode) + u".traineddata";
  return std::filesystem::is_regular_file(std::filesystem::path(StringToUTF8(file)), ignored);
}

UnicodeString TTesseract3Utils::GetDataPathForLanguage(int32_t ALanguageID) {
  return IsLanguageInstalled(ALanguageID) ? GetDataLookupPath() : UnicodeString();
}

// Depends on its arguments and the table alone. The result has a row in the table in every case,
// since 9 is the row of eng: the pair 7 and 0 gives 7, the pair 0 and 7 also gives 7, and two
// unknown ids give 9.
int32_t TTesseract3Utils::GetSysLanguage(int32_t ASystemLangID, int32_t ASystemLocaleID) {
  if (LanguageCodeSupported(ASystemLangID)) return ASystemLangID;
  if (LanguageCodeSupported(ASystemLocaleID)) return ASystemLocaleID;
  return 9;
}

int32_t TTesseract3Utils::GetSysLanguage() {
  return GetSysLanguage(SystemPlatform().GetSystemLangID(), SystemPlatform().GetSystemLocaleID());
}

}  // namespace vl
