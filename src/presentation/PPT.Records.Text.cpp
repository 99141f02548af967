/*
 * Translates the bodies of text-related presentation records into fields and back, and dumps them
 * as readable text. Each load method first lets TUnknownAtom read the body into Data and then
 * parses it. The atoms with a SaveToStream here rebuild Data from their fields before the base
 * class writes it, so for them a change made to Data alone is lost; the master style, run info and
 * font atoms keep Data as their body. The two functions at the end reach a string whichever way
 * its atom was loaded.
 */
#include "PPT.Records.Text.h"

#include <cmath>

#include "Font.Platform.h"
#include "KV_SysUtils.h"
#include "PPT.Records.FieldAtom.h"

namespace vl::ppt {

namespace {

// Indexed by TTextType, so the order must follow that enum.
constexpr const char16_t* kTextTypeNames[] = {u"Title",      u"Body",        u"Notes",
                                              u"Outline",    u"Other",       u"CenterBody",
                                              u"CenterTitle", u"HalfBody",   u"QuarterBody"};

// Has to run before a level is cast to size_t as an array index: -1 would turn into a huge index.
void CheckLevel(int32_t Level) {
  if (Level < 0 || Level >= TTextRulerAtom::kLevels) throw Exception(u"Only 5 levels supported");
}

// Ruler fields after the tab stops, in the order of the body: level 0's margin (bit 3) and indent
// (bit 8), then level 1's (bits 4 and 9) and so on.
constexpr uint32_t MarginBit(int32_t Level) { return 1u << (3 + Level); }
// Margins take bits 3 to 7 and indents bits 8 to 12. A sixth level would give margin bit 8 and
// collide with level 0's indent.
constexpr uint32_t IndentBit(int32_t Level) { return 1u << (8 + Level); }

// UTF-16LE text of Size bytes from the offset, cut at the body's end.
UnicodeString TakeText(const TBytes& Data, size_t Offset, size_t Size) {
  if (Offset >= Data.size()) return {};
  const size_t end = std::min(Data.size(), Offset + Size);
  return BytesToUnicode(TBytes(Data.begin() + static_cast<std::ptrdiff_t>(Offset),
                               Data.begin() + static_cast<std::ptrdiff_t>(end)));
}

UnicodeString EmbeddingFlagsText(uint16_t Flags) {
  UnicodeString text;
  // The bit tests below cannot catch 0, so it is named here; other values collect the name of each
  // listed bit they contain.
  if (Flags == 0) text = u"Installable Embedding";
  const std::pair<uint16_t, const char16_t*> names[] = {{0x2, u"Restricted License embedding"},
                                                        {0x4, u"Preview & Print embedding"},
                                                        {0x8, u"Editable embedding"},
                                                        {0x100, u"No subsetting"},
                                                        {0x200, u"Bitmap embedding only"}};
  for (const auto& name : names)
    if (Flags & name.first) text += name.second;
  return text;
}

}  // namespace

// TTextHeaderAtom

void TTextHeaderAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  // Only a body of exactly 4 bytes is taken, and of it just the first byte; otherwise TextType
  // keeps its value.
  if (Data.size() == 4) TextType = static_cast<TTextType>(Data[0]);
}

void TTextHeaderAtom::SaveToStream(TStream& Stream) {
  Data.assign(4, 0);
  PutU32(Data, 0, static_cast<uint8_t>(TextType));
  TUnknownAtom::SaveToStream(Stream);
}

UnicodeString TTextHeaderAtom::AsString() {
  const size_t type = static_cast<size_t>(TextType);
  return UnicodeString(u"Headertype: ") + (type < std::size(kTextTypeNames) ? kTextTypeNames[type] : u"???");
}

// TOutlineTextRefAtom

void TOutlineTextRefAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  if (Data.size() >= 4) TextIndex = GetI32(Data, 0);
}

void TOutlineTextRefAtom::SaveToStream(TStream& Stream) {
  Data.assign(4, 0);
  PutU32(Data, 0, static_cast<uint32_t>(TextIndex));
  TUnknownAtom::SaveToStream(Stream);
}

UnicodeString TOutlineTextRefAtom::AsString() { return Format(u"Index: %d", {TextIndex}); }

// TTextRulerAtom

float TTextRulerAtom::GetLeftMargin(int32_t Level) const {
  CheckLevel(Level);
  // Master units are eighths of a point: a stored 288 comes back as 36.
  return FLeftMargin[static_cast<size_t>(Level)] / 8.0f;
}

float TTextRulerAtom::GetIndent(int32_t Level) const {
  CheckLevel(Level);
  return FIndent[static_cast<size_t>(Level)] / 8.0f;
}

void TTextRulerAtom::SetLeftMargin(int32_t Level, float Points) {
  CheckLevel(Level);
  FLeftMargin[static_cast<size_t>(Level)] = PointsToMasterUnits(Points);
}

void TTextRulerAtom::SetIndent(int32_t Level, float Points) {
  CheckLevel(Level);
  FIndent[static_cast<size_t>(Level)] = PointsToMasterUnits(Points);
}

// Builds the body from the fields: a 4-byte mask, then only the values whose bits are set. A value
// of 0 counts as absent. One tab stop and a margin at level 0 give mask 0xC and 4 + 2 + 4 + 2 = 12
// bytes.
void TTextRulerAtom::SaveToData() {
  uint32_t mask = 0;
  if (DefaultTabSize != 0) mask |= 0x1;
  if (NumLevels != 0) mask |= 0x2;
  if (FTabStops.Count() > 0) mask |= 0x4;
  for (int32_t level = 0; level < kLevels; ++level) {
    if (FLeftMargin[static_cast<size_t>(level)] != 0) mask |= MarginBit(level);
    if (FIndent[static_cast<size_t>(level)] != 0) mask |= IndentBit(level);
  }
  Data.clear();
  PutU32(Data, 0, mask);
  auto append = [this](int32_t Value) { PutU16(Data, Data.size(), static_cast<uint16_t>(Value)); };
  // The level count precedes the default tab size although its bit is the higher one;
  // LoadFromStream depends on this order.
  if (mask & 0x2) append(NumLevels);
  if (mask & 0x1) append(DefaultTabSize);
  if (mask & 0x4) {
    append(FTabStops.Count());
    for (int32_t i = 0; i < FTabStops.Count(); ++i) {
      append(PointsToMasterUnits(FTabStops.GetTabStop(i)->Position));
      append(static_cast<int32_t>(FTabStops.GetTabStop(i)->Alignment));
    }
  }
  for (int32_t level = 0; level < kLevels; ++level) {
    if (mask & MarginBit(level)) append(FLeftMargin[static_cast<size_t>(level)]);
    if (mask & IndentBit(level)) append(FIndent[static_cast<size_t>(level)]);
  }
}

// The size depends on which fields are set, so the body is built to measure it, which overwrites
// Data.
uint32_t TTextRulerAtom::DoGetRecordSize() {
  SaveToData();
  return static_cast<uint32_t>(Data.size());
}

void TTextRulerAtom::SaveToStream(TStream& Stream) {
  SaveToData();
  TUnknownAtom::SaveToStream(Stream);
}

void TTextRulerAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  if (Data.size() < 4) return;
  // Add appends, so a second load would otherwise double the stops.
  FTabStops.Clear();
  const uint32_t mask = GetU32(Data, 0);
  size_t at = 4;
  auto take = [this, &at]() {
    const uint16_t value = GetU16(Data, at);
    at += 2;
    return value;
  };
  if (mask & 0x2) NumLevels = take();
  if (mask & 0x1) DefaultTabSize = take();
  if (mask & 0x4) {
    const uint16_t count = take();
    // Ends with the body too, so a count larger than the stops present does not add a long row of
    // zero stops.
    for (uint16_t i = 0; i < count && at < Data.size(); ++i) {
      // Read in a statement of its own: as two arguments of Add, the calls to take could run in
      // either order. A position of 576 becomes 72 points.
      const uint16_t position = take();
      FTabStops.Add(static_cast<int32_t>(take()), position / 8.0);
    }
  }
  for (int32_t level = 0; level < kLevels; ++level) {
    // Signed, unlike the tab positions above: 0xFFF8 is -8, which is -1 point.
    if (mask & MarginBit(level)) FLeftMargin[static_cast<size_t>(level)] = static_cast<int16_t>(take());
    if (mask & IndentBit(level)) FIndent[static_cast<size_t>(level)] = static_cast<int16_t>(take());
  }
}

UnicodeString TTextRulerAtom::AsString() {
  UnicodeString text = Format(u"DefaultTabSize: %d; NumLevels: %d; NumTabStops: %d\r\n",
                              {DefaultTabSize, NumLevels, FTabStops.Count()});
  for (int32_t i = 0; i < FTabStops.Count(); ++i)
    text += Format(u"Position: %s; Align: %d\r\n", {FloatToStr(FTabStops.GetTabStop(i)->Position),
                                                    static_cast<int32_t>(FTabStops.GetTabStop(i)->Alignment)});
  // Margins and indents appear as stored, in master units, whereas the tab positions are in
  // points.
  for (int32_t level = 0; level < kLevels; ++level)
    text += Format(u"LeftMargin %d: %d\r\n", {level, FLeftMargin[static_cast<size_t>(level)]});
  for (int32_t level = 0; level < kLevels; ++level)
    text += Format(u"Indent %d: %d\r\n", {level, FIndent[static_cast<size_t>(level)]});
  return text + TUnknownAtom::AsString();
}

// TTxMasterStyleAtom

void TTxMasterStyleAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  FIndentLevels = Data.empty() ? 0 : GetU16(Data, 0);
}

// TTextSpecInfoAtom

void TTextSpecInfoAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  RunInfos.clear();
  size_t at = 0;
  // A run takes 8 bytes plus 2 for each of the mask bits 0 to 2 that is set, so mask 0x3 gives 12.
  // The position grows by at least 8 each time, which ends the loop whatever the masks say.
  while (at < Data.size()) {
    TRunInfo run;
    run.Len = GetI32(Data, at);
    run.Mask = GetI32(Data, at + 4);
    at += 8;
    if (run.Mask & 0x1) {
      run.SpellCheckInfo = static_cast<TSpellCheckInfo>(GetU16(Data, at) & 0x3);
      at += 2;
    }
    if (run.Mask & 0x2) {
      run.LangID = GetU16(Data, at);
      at += 2;
    }
    if (run.Mask & 0x4) {
      run.AltLangID = GetU16(Data, at);
      at += 2;
    }
    RunInfos.push_back(run);
  }
}

UnicodeString TTextSpecInfoAtom::AsString() {
  return TUnknownAtom::AsString() + Format(u"RunInfos: %d", {RunInfos.size()});
}

// TFontEmbedData

void TFontEmbedData::EmbedTrueTypeFont(const UnicodeString& AFontName) {
  const TFontNameList& installed = FontPlatform().ScreenFonts();
  if (std::find(installed.begin(), installed.end(), AFontName) == installed.end()) return;
  std::unique_ptr<TStream> font = FontPlatform().LoadFontFromSystem(AFontName, {});
  // Data is replaced only once there is a stream with content, so a failed load keeps the former
  // body.
  if (!font || font->GetSize() <= 0) return;
  Data.assign(static_cast<size_t>(font->GetSize()), 0);
  // The full size is read, so reading must begin at the start wherever the stream stood when
  // handed over.
  font->SetPosition(0);
  font->ReadBuffer(Data.data(), font->GetSize());
}

void TFontEmbedData::SaveFontData(TStream& Stream) {
  if (!Data.empty()) Stream.WriteBuffer(Data.data(), static_cast<int64_t>(Data.size()));
}

void TFontEmbedData::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  LoadData();
}

void TFontEmbedData::LoadData() {
  if (Data.size() < 16) return;
  FEOTVersion = GetU32(Data, 8);
  for (size_t i = 0; i < FontPanose.size(); ++i) FontPanose[i] = GetU8(Data, 16 + i);
  // The first length word is at 82. With a family name of 10 bytes the text fills 84 to 93 and at
  // becomes 94; the padding moves it to 96, where the style name's length is read.
  size_t at = 82;
  UnicodeString* names[] = {&FFamilyName, &FStyleName, &FVersionName, &FFullName};
  for (size_t i = 0; i < std::size(names); ++i) {
    if (i > 0) at += 2;  // padding
    const uint16_t size = GetU16(Data, at);
    *names[i] = TakeText(Data, at + 2, size);
    at += 2 + size;
  }
  // Read only from version 0x00020001 on, so an older header must not keep the string of an
  // earlier load.
  FRootString.clear();
  if (FEOTVersion >= 0x00020001) {
    const uint16_t size = GetU16(Data, at + 2);
    if (size > 0) FRootString = TakeText(Data, at + 4, size);
    at += 4 + size;
  }
  if (FEOTVersion >= 0x00020002) {
    // Counted from the end of the root string: the code page is at 4, the signature's length at 10
    // and the signature from 12 on. Flags and font size follow the signature, so its length must
    // be added before they can be read.
    FEUDCCodePage = GetU32(Data, at + 4);
    const uint16_t signature = GetU16(Data, at + 10);
    at += 12 + signature;
    FEUDCFlags = GetU32(Data, at);
    FEUDCFontSize = GetU32(Data, at + 4);
  }
}

UnicodeString TFontEmbedData::AsString() {
  UnicodeString panose;
  for (uint8_t b : FontPanose) panose += Format(u"%.2X;", {b});
  UnicodeString text = Format(u"Size: %d\r\n", {Data.size()}) + Format(u"FamilyName: %s\r\n", {FFamilyName}) +
                       Format(u"FullName: %s\r\n", {FFullName}) + Format(u"StyleName: %s\r\n", {FStyleName}) +
                       Format(u"VersionName: %s\r\n", {FVersionName}) +
                       Format(u"EmbeddingFlags: %s\r\n", {EmbeddingFlagsText(FEmbeddingFlags)}) +
                       Format(u"FontPanose: %s\r\n", {panose}) + Format(u"EOTVersion: $%.5X\r\n", {FEOTVersion});
  if (!FRootString.empty()) text += Format(u"RootString: %s\r\n", {FRootString});
  return text + Format(u"EUDC-CodePage: $%d\r\n", {FEUDCCodePage}) + Format(u"EUDC-Flags: $%d\r\n", {FEUDCFlags}) +
         Format(u"EUDC-FontSize: $%d\r\n", {FEUDCFontSize});
}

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
  // Text may have changed since loading, so Data is brought in line before the inherited part is
  // built.
  Data.assign(Text.begin(), Text.end());
  return TUnknownAtom::AsString() + Format(u"ANSI-Text: \"%s\"; Length: %d", {BytesToWide(Text), Text.size()});
}

// The order of the casts matters: both string classes derive from TUnknownAtom, so testing that
// first would return the loaded bytes and miss a changed Text. The first cast also takes
// TCStringAtom. A null Atom fails all three and gives an empty text.
UnicodeString TextOfStringAtom(TCustomRecord* Atom) {
  if (auto* chars = dynamic_cast<TTextCharsAtom*>(Atom)) return chars->Text;
  if (auto* bytes = dynamic_cast<TTextBytesAtom*>(Atom)) return BytesToWide(bytes->Text);
  auto* kept = dynamic_cast<TUnknownAtom*>(Atom);
  if (!kept) return {};
  // For an atom kept as bytes only the record type tells one-byte text from two-byte text.
  if (Atom->RecordType == rtTextBytesAtom) return BytesToWide(RawByteString(kept->Data.begin(), kept->Data.end()));
  return BytesToUnicode(kept->Data);
}

// With a string class only Text changes here and Data follows on saving; with a kept atom Data
// itself is the text. Another kind of record, or null, is left alone.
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
