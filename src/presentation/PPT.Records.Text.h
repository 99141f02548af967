#pragma once
// The string atoms that hold the texts of text boxes and of document, hyperlink and sound records. Their
// types are not registered yet: loaded ones are kept as bytes, which the two text functions read and set.
#include "PPT.Records.Base.h"

namespace vl::ppt {

constexpr uint16_t rtTextCharsAtom = 4000;
constexpr uint16_t rtTextBytesAtom = 4008;
constexpr uint16_t rtCStringAtom = 4026;

// UTF-16LE text without terminator.
class TTextCharsAtom : public TUnknownAtom {
 public:
  TTextCharsAtom() { RecordType = rtTextCharsAtom; }
  UnicodeString Text;
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;
  UnicodeString AsString() override;

 protected:
  uint32_t DoGetRecordSize() override { return static_cast<uint32_t>(2 * Text.size()); }
};

class TCStringAtom : public TTextCharsAtom {
 public:
  TCStringAtom() { RecordType = rtCStringAtom; }
};

// One byte per character, each the character's code 0 to 255.
class TTextBytesAtom : public TUnknownAtom {
 public:
  TTextBytesAtom() { RecordType = rtTextBytesAtom; }
  RawByteString Text;
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;
  UnicodeString AsString() override;

 protected:
  uint32_t DoGetRecordSize() override { return static_cast<uint32_t>(Text.size()); }
};

// The text of a string atom of any of the three types, loaded with its own class or kept as bytes.
UnicodeString TextOfStringAtom(TCustomRecord* Atom);
// Sets the text of a string atom of any of the three types, of its own class or kept as bytes.
void SetTextOfStringAtom(TCustomRecord* Atom, const UnicodeString& Text);

}  // namespace vl::ppt
