#include "TranslateFmtStr.h"

#include <locale.h>
#include <string.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "KV_Classes.h"

namespace vl {

namespace {

constexpr uint32_t kMoMagic = 0x950412DEu;

struct TMessageCatalogue {
  UnicodeString Language = u"de";
  std::unordered_map<std::string, std::string> Texts;
  std::unordered_map<std::string, std::string> Sources;  // translation to source text
};

std::shared_ptr<const TMessageCatalogue>& CurrentCatalogue() {
  static std::shared_ptr<const TMessageCatalogue> catalogue = std::make_shared<TMessageCatalogue>();
  return catalogue;
}

std::shared_ptr<const TMessageCatalogue> Catalogue() { return std::atomic_load(&CurrentCatalogue()); }

// The 32-bit word at the offset in the file's byte order; false beyond the end.
bool Word(const std::string& ABytes, uint64_t AOffset, bool ASwapped, uint32_t& AValue) {
  if (AOffset + 4 > ABytes.size()) return false;
  uint32_t value;
  std::memcpy(&value, ABytes.data() + AOffset, 4);
  AValue = ASwapped ? __builtin_bswap32(value) : value;
  return true;
}

// The string of a table entry (length, offset) up to its first NUL: plural forms and the rest stay out.
bool EntryText(const std::string& ABytes, uint64_t AEntry, bool ASwapped, std::string& AText) {
  uint32_t length = 0, offset = 0;
  if (!Word(ABytes, AEntry, ASwapped, length) || !Word(ABytes, AEntry + 4, ASwapped, offset)) return false;
  if (uint64_t{offset} + length > ABytes.size()) return false;
  AText.assign(ABytes.data() + offset, length);
  AText.resize(std::strlen(AText.c_str()));
  return true;
}

bool ReadMessageCatalogue(const std::string& ABytes, TMessageCatalogue& ACatalogue) {
  uint32_t magic = 0;
  if (!Word(ABytes, 0, false, magic)) return false;
  const bool swapped = magic != kMoMagic;
  if (swapped && __builtin_bswap32(magic) != kMoMagic) return false;
  uint32_t count = 0, originals = 0, translations = 0;
  if (!Word(ABytes, 8, swapped, count) || !Word(ABytes, 12, swapped, originals) ||
      !Word(ABytes, 16, swapped, translations))
    return false;
  if (uint64_t{count} * 8 > ABytes.size()) return false;
  for (uint32_t i = 0; i < count; ++i) {
    std::string original, translation;
    if (!EntryText(ABytes, originals + uint64_t{i} * 8, swapped, original) ||
        !EntryText(ABytes, translations + uint64_t{i} * 8, swapped, translation))
      return false;
    if (original.empty() || translation.empty()) continue;
    ACatalogue.Sources.emplace(translation, original);
    ACatalogue.Texts.emplace(std::move(original), std::move(translation));
  }
  return true;
}

// The C library's catalogue of the language, read once; empty where the system has none.
std::shared_ptr<const TMessageCatalogue> SystemCatalogue(const UnicodeString& ALanguage) {
  static std::mutex lock;
  static std::map<UnicodeString, std::shared_ptr<const TMessageCatalogue>> catalogues;
  const std::lock_guard<std::mutex> guard(lock);
  std::shared_ptr<const TMessageCatalogue>& found = catalogues[ALanguage];
  if (!found) {
    // Read without the stream classes, whose errors would ask for these texts again.
    std::ifstream file("/usr/share/locale/" + StringToUTF8(ALanguage) + "/LC_MESSAGES/libc.mo", std::ios::binary);
    auto catalogue = std::make_shared<TMessageCatalogue>();
    if (!file || !ReadMessageCatalogue(std::string(std::istreambuf_iterator<char>(file), {}), *catalogue))
      catalogue->Texts.clear();
    found = std::move(catalogue);
  }
  return found;
}

}  // namespace

UnicodeString TranslateText(std::u16string_view AText) {
  if (Trim(AText).empty()) return UnicodeString(AText);
  const std::shared_ptr<const TMessageCatalogue> catalogue = Catalogue();
  if (catalogue->Texts.empty()) return UnicodeString(AText);
  const auto found = catalogue->Texts.find(StringToUTF8(AText));
  return found == catalogue->Texts.end() ? UnicodeString(AText) : UTF8ToString(found->second);
}

UnicodeString UntranslateText(std::u16string_view AText) {
  const std::shared_ptr<const TMessageCatalogue> catalogue = Catalogue();
  const auto found = catalogue->Sources.find(StringToUTF8(AText));
  return found == catalogue->Sources.end() ? UnicodeString(AText) : UTF8ToString(found->second);
}

UnicodeString TranslateFormat(std::u16string_view AFormat, std::initializer_list<TVarRec> AArgs) {
  return Format(TranslateText(AFormat), AArgs);
}

std::string CommandText(std::string_view AText) { return StringToUTF8(TranslateText(UTF8ToString(AText))); }

std::string CommandFormat(std::string_view AFormat, std::initializer_list<TVarRec> AArgs) {
  return StringToUTF8(Format(TranslateText(UTF8ToString(AFormat)), AArgs));
}

UnicodeString SystemErrorText(int AError) {
  static const locale_t untranslated = newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string english = untranslated ? strerror_l(AError, untranslated) : "";
  const UnicodeString language = GetTranslationLanguage();
  if (language == u"en" || english.empty()) return UTF8ToString(english);
  const std::shared_ptr<const TMessageCatalogue> system = SystemCatalogue(language);
  const auto found = system->Texts.find(english);
  return UTF8ToString(found == system->Texts.end() ? english : found->second);
}

UnicodeString GetTranslationLanguage() { return Catalogue()->Language; }

bool BindTextDomainFile(const UnicodeString& ALanguage, const UnicodeString& AFileName) {
  auto catalogue = std::make_shared<TMessageCatalogue>();
  if (!AFileName.empty()) {
    try {
      if (!ReadMessageCatalogue(ReadFileBytes(AFileName), *catalogue)) return false;
    } catch (const std::exception&) {
      return false;
    }
    catalogue->Language = ALanguage;
  }
  std::atomic_store(&CurrentCatalogue(), std::shared_ptr<const TMessageCatalogue>(std::move(catalogue)));
  return true;
}

}  // namespace vl
