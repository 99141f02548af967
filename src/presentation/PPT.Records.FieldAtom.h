#pragma once
// Atoms that keep their whole body as bytes and hold a decoded copy of the fields at fixed offsets:
// loading decodes them from a long enough body, saving writes them back into it, so bytes that no field
// covers survive.
#include <cstdint>
#include <variant>
#include <vector>

#include "ExportTypes.h"
#include "PPT.Records.Base.h"

namespace vl::ppt {

// How RecordSize follows the body.
enum class TAtomSizeKind {
  askFixed,    // the minimum size (or the body, when a loaded one is longer)
  askGrowing,  // an empty body first becomes the minimum size of zero bytes
  askAtLeast,  // the body, but never below the minimum size
  askBody,     // the body as it stands (at least the minimum size, which saving extends it to)
};

class TFieldAtom : public TUnknownAtom {
 public:
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;

 protected:
  // The body is decoded from ADecodeLength bytes on (0: from the minimum size on).
  TFieldAtom(uint16_t ARecordType, uint32_t AMinSize, TAtomSizeKind ASizeKind, uint32_t ADecodeLength = 0);
  // Enters a member as the field at the offset; its width is the member's.
  template <class T>
  void Field(size_t AOffset, T& AValue) {
    FFields.push_back({AOffset, &AValue});
  }
  // The entered fields; classes with fields of other kinds decode and encode them after these.
  virtual void DecodeFields();
  virtual void EncodeFields();
  uint32_t DoGetRecordSize() override;
  void EnsureMinSize();
  uint32_t MinSize() const { return FMinSize; }

 private:
  using TFieldRef = std::variant<bool*, uint8_t*, int16_t*, uint16_t*, int32_t*, uint32_t*>;
  uint32_t FMinSize;
  TAtomSizeKind FSizeKind;
  uint32_t FDecodeLength;
  std::vector<std::pair<size_t, TFieldRef>> FFields;
};

// Little-endian values in a body; reads beyond its end give 0, writes grow it.
uint8_t GetU8(const TBytes& Data, size_t Offset);
uint16_t GetU16(const TBytes& Data, size_t Offset);
uint32_t GetU32(const TBytes& Data, size_t Offset);
inline int16_t GetI16(const TBytes& Data, size_t Offset) { return static_cast<int16_t>(GetU16(Data, Offset)); }
inline int32_t GetI32(const TBytes& Data, size_t Offset) { return static_cast<int32_t>(GetU32(Data, Offset)); }
void PutU8(TBytes& Data, size_t Offset, uint8_t Value);
void PutU16(TBytes& Data, size_t Offset, uint16_t Value);
void PutU32(TBytes& Data, size_t Offset, uint32_t Value);

// Up to MaxUnits UTF-16 code units from the offset, ending at the first zero unit.
UnicodeString GetFixedText(const TBytes& Data, size_t Offset, size_t MaxUnits);
// Clears MaxUnits code units at the offset and copies at most that many of the text there.
void PutFixedText(TBytes& Data, size_t Offset, size_t MaxUnits, const UnicodeString& Text);
// The whole body as UTF-16LE (an odd last byte ignored), and back.
UnicodeString BytesToUnicode(const TBytes& Data);
TBytes UnicodeToBytes(const UnicodeString& Text);

// A colour as its name when it has one, else as "$00BBGGRR".
UnicodeString ColorToString(TColor AColor);

}  // namespace vl::ppt
