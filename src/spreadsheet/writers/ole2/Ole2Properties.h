#pragma once
// The first section of an OLE property-set stream (the summary information of a compound file): typed
// values by property id, rendered as text, and the file times patched in place.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "KV_DateUtils.h"
#include "KV_Strings.h"

namespace vl::xls {

class TOle2File;

enum class TOlePropertyKind : int32_t { Empty = 0, Text = 1, Integer = 2, Number = 3, DateTime = 4, Boolean = 5, Blob = 6 };

struct TOleProperty {
  UnicodeString Text;
  TBytes Bytes;  // a text still to be decoded, or a blob
  TOlePropertyKind Kind = TOlePropertyKind::Empty;
  int64_t Integer = 0;
  double Number = 0;  // also the date-time
  bool Boolean = false;
  bool Undecoded = false;
  bool Utf16 = false;
  bool IsName = false;  // a dictionary entry naming PropId
  int32_t PropId = 0;

  UnicodeString ToString() const;
};

using TOlePropertyValues = std::vector<TOleProperty>;

// Decodes the byte strings of one section in its code page; the decoder is made on the first string
// that is not plain ASCII.
class LazyEncoding {
 public:
  explicit LazyEncoding(int32_t code_page) : code_page_(code_page) {}
  UnicodeString GetString(const uint8_t* bytes, size_t count);
  static bool TryGetASCII(const uint8_t* bytes, size_t count, UnicodeString& text);

 private:
  int32_t code_page_;
  bool decoding_ = false;
};

class TOle2Properties {
 public:
  static constexpr uint32_t pidCodePage = 1;
  static constexpr uint32_t pidCreateTime = 12;
  static constexpr uint32_t pidLastSaveTime = 13;

  // Reads the selected stream from its read position; the earlier content is dropped.
  void Load(TOle2File& file, bool skip12And13);
  // Empty for an absent id.
  const TOlePropertyValues& GetValue(uint32_t id) const;
  // The values as text, joined with ";".
  UnicodeString GetValueAsString(uint32_t id) const;
  std::vector<uint32_t> Ids() const;
  // Patches the FILETIME values of the creation and last-saved times of the selected stream, at read
  // position 0, where they are stored as FILETIME.
  void SetFileTimes(TOle2File& file, bool set_created, TDateTime created, TDateTime saved, bool set_saved);

 private:
  void CheckHeader(TOle2File& file);
  void ReadPropHeader(TOle2File& file);
  void ReadPropSectionHeader(TOle2File& file, bool skip12And13);
  void ReadProperty(TOle2File& file, uint32_t id);
  TOlePropertyValues GetOneProperty(TOle2File& file, uint32_t type, int depth);
  TOlePropertyValues GetNameDictionary(TOle2File& file);
  static void ModifyFileDate(TOle2File& file, bool set, uint32_t offset, int64_t section_start, TDateTime time);

  TBytes header_;
  std::vector<TBytes> sections_;
  std::map<uint32_t, TOlePropertyValues> properties_;
};

}  // namespace vl::xls
