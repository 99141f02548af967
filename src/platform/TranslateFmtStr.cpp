/*
 * Looks up interface texts in a GNU message catalogue held in memory and swaps that catalogue as a
 * whole at run time. BindTextDomainFile builds a new TMessageCatalogue and publishes it with an
 * atomic store. Each translating function first takes its own shared pointer through Catalogue(),
 * so the string views it gets back stay valid even if another thread switches meanwhile.
 * SystemErrorText uses a second set of catalogues, the C library's own, cached by language.
 */
#include "TranslateFmtStr.h"

#include <locale.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KV_Classes.h"

namespace vl {

namespace {

constexpr uint32_t kMoMagic = 0x950412DEu;

// A compiled catalogue looked up in its own bytes: a start copies no entry, and a text asked for is
// found by binary search among the originals (and, once asked, among the translations).
class TMessageCatalogue {
 public:
  UnicodeString Language = u"de";

  // Must finish before the object is shared between threads, since it fills the members that the
  // const lookups read without a lock. Source builds its order only once, so a Read after the
  // first Source would not renew it.
  bool Read(std::string ABytes);
  bool Empty() const { return FByOriginal.empty(); }
  // The translation of AText, or nothing.
  std::optional<std::string_view> Find(std::string_view AText) const { return Lookup(FByOriginal, true, AText); }
  // The source text of a translation, or nothing.
  std::optional<std::string_view> Source(std::string_view AText) const;

 private:
  // The string of an entry up to its first NUL: plural forms and the rest stay out.
  std::string_view Text(uint32_t AIndex, bool AOriginal) const;
  std::optional<std::string_view> Lookup(const std::vector<uint32_t>& AOrder, bool AByOriginal,
                                         std::string_view AText) const;
  std::vector<uint32_t> SortedBy(bool AOriginal) const;
  bool Word(uint64_t AOffset, uint32_t& AValue) const;
  bool EntryView(uint64_t AEntry, std::string_view& AText) const;

  // Find and Source return views into these bytes, so a caller has to hold the catalogue for as
  // long as it uses the result.
  std::string FBytes;
  bool FSwapped = false;
  uint32_t FOriginals = 0, FTranslations = 0;
  std::vector<uint32_t> FByOriginal;  // the entries with both texts, by original
  // Mutable because Source is const and builds FByTranslation on its first call; the flag makes
  // threads that arrive together wait for that one build.
  mutable std::once_flag FSourcesMade;
  mutable std::vector<uint32_t> FByTranslation;
};

// The pointer is shared by all threads: touch it only through atomic_load and atomic_store. A
// plain copy could race with a switch.
std::shared_ptr<const TMessageCatalogue>& CurrentCatalogue() {
  static std::shared_ptr<const TMessageCatalogue> catalogue = std::make_shared<TMessageCatalogue>();
  return catalogue;
}

std::shared_ptr<const TMessageCatalogue> Catalogue() { return std::atomic_load(&CurrentCatalogue()); }

// The 32-bit word at the offset in the file's byte order; false beyond the end.
bool TMessageCatalogue::Word(uint64_t AOffset, uint32_t& AValue) const {
  // The offset has 64 bits, so adding 4 to a value near the 32-bit limit cannot wrap past this
  // check.
  if (AOffset + 4 > FBytes.size()) return false;
  uint32_t value;
  // Copied rather than read through a cast pointer, because the offset comes from the file and
  // need not be aligned.
  std::memcpy(&value, FBytes.data() + AOffset, 4);
  AValue = FSwapped ? __builtin_bswap32(value) : value;
  return true;
}

bool TMessageCatalogue::EntryView(uint64_t AEntry, std::string_view& AText) const {
  uint32_t length = 0, offset = 0;
  if (!Word(AEntry, length) || !Word(AEntry + 4, offset)) return false;
  // Summed in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and seem
  // to fit.
  if (uint64_t{offset} + length > FBytes.size()) return false;
  AText = std::string_view(FBytes.data() + offset, length);
  // Without a NUL, find gives npos and substr keeps the whole text. "file\0files" is cut to
  // "file".
  AText = AText.substr(0, AText.find('\0'));
  return true;
}

std::string_view TMessageCatalogue::Text(uint32_t AIndex, bool AOriginal) const {
  std::string_view text;
  // The result can be ignored because Read has already checked each entry it listed. An entry
  // takes 8 bytes, so index 3 lies 24 bytes into its table.
  EntryView((AOriginal ? FOriginals : FTranslations) + uint64_t{AIndex} * 8, text);
  return text;
}

// The entries in the order of their texts, the first of equal texts first.
std::vector<uint32_t> TMessageCatalogue::SortedBy(bool AOriginal) const {
  // Starting from the order by originals means that among equal translations the one with the
  // smallest original comes first, and that is the one Source returns.
  std::vector<uint32_t> order = FByOriginal;
  const auto less = [this, AOriginal](uint32_t a, uint32_t b) { return Text(a, AOriginal) < Text(b, AOriginal); };
  if (!std::is_sorted(order.begin(), order.end(), less)) std::stable_sort(order.begin(), order.end(), less);
  return order;
}

bool TMessageCatalogue::Read(std::string ABytes) {
  FBytes = std::move(ABytes);
  FByOriginal.clear();
  uint32_t magic = 0;
  if (!Word(0, magic)) return false;
  // A magic number that differs must match once its bytes are reversed; from then on Word swaps
  // what it reads.
  FSwapped = magic != kMoMagic;
  if (FSwapped && __builtin_bswap32(magic) != kMoMagic) return false;
  uint32_t count = 0;
  if (!Word(8, count) || !Word(12, FOriginals) || !Word(16, FTranslations)) return false;
  // Each table needs 8 bytes per entry, so a count the file cannot hold is refused before reserve
  // asks for memory on its word.
  if (uint64_t{count} * 8 > FBytes.size()) return false;
  FByOriginal.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view original, translation;
    // One entry outside the file rejects the whole catalogue; the list is cleared so that Empty()
    // holds after a failure.
    if (!EntryView(FOriginals + uint64_t{i} * 8, original) || !EntryView(FTranslations + uint64_t{i} * 8, translation)) {
      FByOriginal.clear();
      return false;
    }
    // The empty original carries the catalogue's own header, and an empty translation means the
    // text is not translated; neither may be found.
    if (!original.empty() && !translation.empty()) FByOriginal.push_back(i);
  }
  // Compiled catalogues keep their originals sorted: this only checks.
  FByOriginal = SortedBy(true);
  return true;
}

std::optional<std::string_view> TMessageCatalogue::Lookup(const std::vector<uint32_t>& AOrder, bool AByOriginal,
                                                          std::string_view AText) const {
  // AOrder must be sorted by the same side that AByOriginal names, or the binary search misses
  // entries.
  const auto at = std::lower_bound(AOrder.begin(), AOrder.end(), AText, [this, AByOriginal](uint32_t a, std::string_view t) {
    return Text(a, AByOriginal) < t;
  });
  // lower_bound gives the first text not less than AText, which may be a different one, so
  // equality is checked as well.
  if (at == AOrder.end() || Text(*at, AByOriginal) != AText) return std::nullopt;
  return Text(*at, !AByOriginal);
}

std::optional<std::string_view> TMessageCatalogue::Source(std::string_view AText) const {
  std::call_once(FSourcesMade, [this] { FByTranslation = SortedBy(false); });
  return Lookup(FByTranslation, false, AText);
}

// The C library's catalogue of the language, read once; empty where the system has none.
std::shared_ptr<const TMessageCatalogue> SystemCatalogue(const UnicodeString& ALanguage) {
  static std::mutex lock;
  static std::map<UnicodeString, std::shared_ptr<const TMessageCatalogue>> catalogues;
  // Held during the file read too, so two threads asking for the same language do not both load
  // it.
  const std::lock_guard<std::mutex> guard(lock);
  std::shared_ptr<const TMessageCatalogue>& found = catalogues[ALanguage];
  if (!found) {
    // Read without the stream classes, whose errors would ask for these texts again.
    std::ifstream file("/usr/share/locale/" + StringToUTF8(ALanguage) + "/LC_MESSAGES/libc.mo", std::ios::binary);
    auto catalogue = std::make_shared<TMessageCatalogue>();
    if (file) catalogue->Read(std::string(std::istreambuf_iterator<char>(file), {}));
    // Stored even when the file was missing or unreadable: the empty catalogue then answers later
    // calls without another try.
    found = std::move(catalogue);
  }
  return found;
}

}  // namespace

UnicodeString TranslateText(std::u16string_view AText) {
  // Blank texts skip the lookup and keep their spaces.
  if (Trim(AText).empty()) return UnicodeString(AText);
  const std::shared_ptr<const TMessageCatalogue> catalogue = Catalogue();
  if (catalogue->Empty()) return UnicodeString(AText);
  const std::optional<std::string_view> found = catalogue->Find(StringToUTF8(AText));
  return found ? UTF8ToString(*found) : UnicodeString(AText);
}

UnicodeString UntranslateText(std::u16string_view AText) {
  const std::shared_ptr<const TMessageCatalogue> catalogue = Catalogue();
  if (catalogue->Empty()) return UnicodeString(AText);
  const std::optional<std::string_view> found = catalogue->Source(StringToUTF8(AText));
  return found ? UTF8ToString(*found) : UnicodeString(AText);
}

UnicodeString TranslateFormat(std::u16string_view AFormat, std::initializer_list<TVarRec> AArgs) {
  return Format(TranslateText(AFormat), AArgs);
}

std::string CommandText(std::string_view AText) { return StringToUTF8(TranslateText(UTF8ToString(AText))); }

std::string CommandFormat(std::string_view AFormat, std::initializer_list<TVarRec> AArgs) {
  return StringToUTF8(Format(TranslateText(UTF8ToString(AFormat)), AArgs));
}

UnicodeString SystemErrorText(int AError) {
  // Created on the first call and kept for the life of the process. With it strerror_l gives the
  // English text whatever locale the process uses, and that text is the key into the system
  // catalogue.
  static const locale_t untranslated = newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string english = untranslated ? strerror_l(AError, untranslated) : "";
  const UnicodeString language = GetTranslationLanguage();
  if (language == u"en" || english.empty()) return UTF8ToString(english);
  const std::shared_ptr<const TMessageCatalogue> system = SystemCatalogue(language);
  const std::optional<std::string_view> found = system->Find(english);
  return UTF8ToString(found ? *found : std::string_view(english));
}

UnicodeString GetTranslationLanguage() { return Catalogue()->Language; }

bool BindTextDomainFile(const UnicodeString& ALanguage, const UnicodeString& AFileName) {
  // Filled apart from the current catalogue, so a failed read returns without having touched the
  // texts in use.
  auto catalogue = std::make_shared<TMessageCatalogue>();
  if (!AFileName.empty()) {
    try {
      if (!catalogue->Read(ReadFileBytes(AFileName))) return false;
    } catch (const std::exception&) {
      return false;
    }
    catalogue->Language = ALanguage;
  }
  // The explicit conversion to a pointer to const is needed because atomic_store deduces one type
  // from both arguments.
  std::atomic_store(&CurrentCatalogue(), std::shared_ptr<const TMessageCatalogue>(std::move(catalogue)));
  return true;
}

}  // namespace vl
