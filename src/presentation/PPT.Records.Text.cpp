#include "PPT.Records.Text.h"

#include "KV_SysUtils.h"
#include "PPT.Records.FieldAtom.h"

namespace vl::ppt {

void TTextCharsAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  Text = BytesToUnicode(Data);
}

void TTextCharsAtom::SaveToStream(TStream& Stream) {
  Data = UnicodeToBytes(Text);
  TUnknownAtom::SaveToStream(Stream);
}

UnicodeString TTextCharsAtom::AsString() {
  return Format(u"Unicode-Text: \"%s\"; Length: %d", {Text, Text.size()});
}

void TTextBytesAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  Text.assign(Data.begin(), Data.end());
}

void TTextBytesAtom::SaveToStream(TStream& Stream) {
  Data.assign(Text.begin(), Text.end());
  TUnknownAtom::SaveToStream(Stream);
}

UnicodeString TTextBytesAtom::AsString() {
  Data.assign(Text.begin(), Text.end());
  return TUnknownAtom::AsString() + Format(u"ANSI-Text: \"%s\"; Length: %d", {BytesToWide(Text), Text.size()});
}

UnicodeString TextOfStringAtom(TCustomRecord* Atom) {
  if (auto* chars = dynamic_cast<TTextCharsAtom*>(Atom)) return chars->Text;
  if (auto* bytes = dynamic_cast<TTextBytesAtom*>(Atom)) return BytesToWide(bytes->Text);
  auto* kept = dynamic_cast<TUnknownAtom*>(Atom);
  if (!kept) return {};
  if (Atom->RecordType == rtTextBytesAtom) return BytesToWide(RawByteString(kept->Data.begin(), kept->Data.end()));
  return BytesToUnicode(kept->Data);
}

void SetTextOfStringAtom(TCustomRecord* Atom, const UnicodeString& Text) {
  if (auto* chars = dynamic_cast<TTextCharsAtom*>(Atom)) {
    chars->Text = Text;
  } else if (auto* bytes = dynamic_cast<TTextBytesAtom*>(Atom)) {
    bytes->Text = WideToBytes(Text);
  } else if (auto* kept = dynamic_cast<TUnknownAtom*>(Atom)) {
    if (Atom->RecordType == rtTextBytesAtom) {
      const RawByteString bytes = WideToBytes(Text);
      kept->Data.assign(bytes.begin(), bytes.end());
    } else {
      kept->Data = UnicodeToBytes(Text);
    }
  }
}

}  // namespace vl::ppt
