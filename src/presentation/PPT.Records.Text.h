#pragma once
// The text records: the string atoms that hold the texts of text boxes and of document, hyperlink and
// sound records, the text header, the tab ruler, the master text styles, language runs and embedded
// fonts. A string atom loaded with the fallback classes is kept as bytes, which the two text functions
// read and set as well.
#include <array>

#include "PPT.Records.TextStyles.h"

namespace vl::ppt {

constexpr uint16_t rtOutlineTextRefAtom = 3998;
constexpr uint16_t rtTextHeaderAtom = 3999;
constexpr uint16_t rtTextCharsAtom = 4000;
constexpr uint16_t rtMasterTextPropAtom = 4002;
constexpr uint16_t rtTxMasterStyleAtom = 4003;
constexpr uint16_t rtTextRulerAtom = 4006;
constexpr uint16_t rtTextBytesAtom = 4008;
constexpr uint16_t rtTxSpecialInfoAtom = 4009;
constexpr uint16_t rtTextSpecInfoAtom = 4010;
constexpr uint16_t rtFontEmbedData = 4024;
constexpr uint16_t rtCStringAtom = 4026;

enum class TTextType : uint8_t {
  ttTitle, ttBody, ttNotes, ttOutline, ttOther, ttCenterBody, ttCenterTitle, ttHalfBody, ttQuarterBody
};

// First record of every client text box: the kind of its text.
class TTextHeaderAtom : public TUnknownAtom {
 public:
  TTextHeaderAtom() { RecordType = rtTextHeaderAtom; }
  TTextType TextType = TTextType::ttTitle;
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;
  UnicodeString AsString() override;

 protected:
  uint32_t DoGetRecordSize() override { return 4; }
};

class TOutlineTextRefAtom : public TUnknownAtom {
 public:
  TOutlineTextRefAtom() { RecordType = rtOutlineTextRefAtom; }
  int32_t TextIndex = 0;
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;
  UnicodeString AsString() override;

 protected:
  uint32_t DoGetRecordSize() override { return 4; }
};

// The tab ruler of a text box: tab stops in points, margins and indents per level in master units.
class TTextRulerAtom : public TUnknownAtom {
 public:
  static constexpr int32_t kLevels = 5;
  TTextRulerAtom() { RecordType = rtTextRulerAtom; }
  TTabStopList& TabStops() { return FTabStops; }
  int32_t DefaultTabSize = 0;
  int32_t NumLevels = 0;
  // In points; a level outside 0 to 4 raises "Only 5 levels supported".
  float GetLeftMargin(int32_t Level) const;
  float GetIndent(int32_t Level) const;
  void SetLeftMargin(int32_t Level, float Points);
  void SetIndent(int32_t Level, float Points);
  void SaveToData();
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;
  UnicodeString AsString() override;

 protected:
  uint32_t DoGetRecordSize() override;

 private:
  TTabStopList FTabStops;
  std::array<int16_t, kLevels> FLeftMargin{};
  std::array<int16_t, kLevels> FIndent{};
};

class TMasterTextPropAtom : public TUnknownAtom {
 public:
  TMasterTextPropAtom() { RecordType = rtMasterTextPropAtom; }
};

class TTxSpecialInfoAtom : public TUnknownAtom {
 public:
  TTxSpecialInfoAtom() { RecordType = rtTxSpecialInfoAtom; }
};

// The master text style of one text type (the instance). The body is kept as loaded or as built.
class TTxMasterStyleAtom : public TUnknownAtom {
 public:
  TTxMasterStyleAtom() { RecordType = rtTxMasterStyleAtom; }
  int32_t GetIndentLevels() const { return FIndentLevels; }
  TParagraphFormatList& ParagraphFormats() { return FParagraphFormats; }
  TCharacterFormatList& CharacterFormats() { return FCharacterFormats; }
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;

 private:
  int32_t FIndentLevels = 0;
  TParagraphFormatList FParagraphFormats;
  TCharacterFormatList FCharacterFormats;
};

enum class TSpellCheckInfo : uint8_t { siUnchecked, siNeedsRecheck, siCorrect, siIncorrect };

struct TRunInfo {
  int32_t Len = 0;
  int32_t Mask = 0;
  TSpellCheckInfo SpellCheckInfo = TSpellCheckInfo::siUnchecked;
  int32_t LangID = -1;
  int32_t AltLangID = -1;
};
using TRunInfos = std::vector<TRunInfo>;

// Language and spelling runs of a text; written back as loaded.
class TTextSpecInfoAtom : public TUnknownAtom {
 public:
  TTextSpecInfoAtom() { RecordType = rtTextSpecInfoAtom; }
  TRunInfos RunInfos;
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  UnicodeString AsString() override;
};

// The program of one embedded font as stored; its header fields serve the dump only.
class TFontEmbedData : public TUnknownAtom {
 public:
  TFontEmbedData() { RecordType = rtFontEmbedData; }
  uint16_t FEmbeddingFlags = 0;
  UnicodeString FFamilyName, FStyleName, FVersionName, FFullName, FRootString;
  uint32_t FEOTVersion = 0;
  std::array<uint8_t, 10> FontPanose{};
  uint32_t FEUDCCodePage = 0, FEUDCFlags = 0, FEUDCFontSize = 0;

  // Takes the font file of an installed family; anything else leaves the body as it is.
  void EmbedTrueTypeFont(const UnicodeString& AFontName);
  // The body alone, when there is one.
  void SaveFontData(TStream& Stream);
  void LoadData();
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  UnicodeString AsString() override;
};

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
