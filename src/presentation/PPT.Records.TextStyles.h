#pragma once
// The look of PowerPoint text: paragraph and character formats with their run layouts, tab stops, the
// style text property atom that strings the runs of one text together, and the two format exception
// atoms that hold the document's default formats. Distances are stored in master units (8 per point).
#include <cstdint>
#include <memory>
#include <vector>

#include "ExportTypes.h"
#include "KV_GraphicTypes.h"
#include "KV_Set.h"
#include "PPT.Records.Base.h"

namespace vl::ppt {

constexpr uint16_t rtStyleTextPropAtom = 4001;
constexpr uint16_t rtTxCFExceptionAtom = 4004;
constexpr uint16_t rtTxPFExceptionAtom = 4005;

enum class TTabAlignment : uint8_t { taLeft, taCenter, taRight, taDecimal };

struct TTabStop {
  double Position = 0;  // points
  TTabAlignment Alignment = TTabAlignment::taLeft;
};

class TTabStopList {
 public:
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  TTabStop* GetTabStop(int32_t Index) const;  // raises EListError out of range
  TTabStop* Add();
  TTabStop* Add(TTabAlignment AAlignment, double APosition);
  TTabStop* Add(int32_t AAlignment, double APosition);
  void Clear() { FList.clear(); }

 private:
  std::vector<std::unique_ptr<TTabStop>> FList;
};

enum class TParagraphFlag : uint8_t {
  pfHasBulletField, pfHasBulletTypeface, pfHasBulletColor, pfHasBulletSize, pfBulletTypeface, pfBulletSize,
  pfBulletColor, pfBulletChar, pfLeftMargin, pfIndent, pfAlignment, pfLineSpacing, pfSpaceBefore, pfSpaceAfter,
  pfDefaultTabSize, pfBaseLine, pfCharWrap, pfWordWrap, pfOverflow, pfTabStops, pfTextDirection
};
using TParagraphFlags = TSet<TParagraphFlag, uint32_t>;
enum class TBulletFlag : uint8_t { bfHasBulletChar, bfHasTypeface, bfHasColor, bfHasSize };
using TBulletFlags = TSet<TBulletFlag, uint8_t>;
enum class TEALineBreakFlag : uint8_t { bfCharWrap, bfWordWrap, bfOverflow };
using TEALineBreakFlags = TSet<TEALineBreakFlag, uint8_t>;
enum class TTextDirection : uint8_t { tdLeftToRight, tdRightToLeft };
enum class TParagraphAlignment : uint8_t {
  paLeft, paCenter, paRight, paJustify, paDistributed, paThaiDistributed, paJustifyLow
};
enum class TFontAlignment : uint8_t { faRoman, faHanging, faCentered, faUpholdingFixed };

class TParagraphFormat;

// The bullet view of a paragraph format: each write also sets the flags that announce the value.
class TBulletProperties {
 public:
  explicit TBulletProperties(TParagraphFormat& AOwner) : FOwner(AOwner) {}
  bool GetVisible() const;
  void SetVisible(bool Value);
  char16_t GetBulletChar() const;
  void SetBulletChar(char16_t Value);
  uint16_t GetFontIndex() const;
  void SetFontIndex(uint16_t Value);
  TColor GetColor() const;
  void SetColor(TColor Value);
  int16_t GetSize() const;
  void SetSize(int16_t Value);

 private:
  TParagraphFormat& FOwner;
};

class TParagraphFormat {
 public:
  TParagraphFormat();
  TParagraphFormat(const TParagraphFormat&) = delete;
  TParagraphFormat& operator=(const TParagraphFormat&) = delete;

  TTabStopList& TabStops() { return FTabStops; }
  TBulletProperties& Bullet() { return FBullet; }

  TParagraphFlags FParagraphFlags;
  TBulletFlags FBulletFlags;
  TEALineBreakFlags FEALineBreakFlags;
  TTextDirection FTextDirection = TTextDirection::tdLeftToRight;
  char16_t FBulletChar = 0;
  uint16_t FBulletFontIndex = 0;
  int16_t FBulletSize = 0;
  TColor FBulletColor = 0;
  TParagraphAlignment FAlignment = TParagraphAlignment::paLeft;
  int16_t FLineSpacing = 0, FSpaceBefore = 0, FSpaceAfter = 0, FLeftMargin = 0, FIndent = 0, FDefaultTabSize = 0;
  TFontAlignment FFontAlignment = TFontAlignment::faRoman;
  int32_t RunLength = 0;
  uint16_t IndentLevel = 0;

  // In points; writing one also sets its flag.
  float GetLineSpacing() const { return FLineSpacing / 8.0f; }
  void SetLineSpacing(float Value) { SetPoints(FLineSpacing, Value, TParagraphFlag::pfLineSpacing); }
  float GetSpaceBefore() const { return FSpaceBefore / 8.0f; }
  void SetSpaceBefore(float Value) { SetPoints(FSpaceBefore, Value, TParagraphFlag::pfSpaceBefore); }
  float GetSpaceAfter() const { return FSpaceAfter / 8.0f; }
  void SetSpaceAfter(float Value) { SetPoints(FSpaceAfter, Value, TParagraphFlag::pfSpaceAfter); }
  float GetLeftMargin() const { return FLeftMargin / 8.0f; }
  void SetLeftMargin(float Value) { SetPoints(FLeftMargin, Value, TParagraphFlag::pfLeftMargin); }
  float GetIndent() const { return FIndent / 8.0f; }
  void SetIndent(float Value) { SetPoints(FIndent, Value, TParagraphFlag::pfIndent); }
  float GetDefaultTabSize() const { return FDefaultTabSize / 8.0f; }
  void SetDefaultTabSize(float Value) { SetPoints(FDefaultTabSize, Value, TParagraphFlag::pfDefaultTabSize); }
  void SetTextDirection(TTextDirection Value);
  void SetAlignment(TParagraphAlignment Value);
  void SetFontAlignment(TFontAlignment Value);

  void SaveToData(TBytes& Data);
  // Reads one run at the position and advances it; fewer than 10 bytes there read nothing.
  void LoadFromData(const TBytes& Data, size_t& Position);
  uint32_t RecordSize();
  UnicodeString AsString() const;

 private:
  void SetPoints(int16_t& AField, float AValue, TParagraphFlag AFlag);
  TTabStopList FTabStops;
  TBulletProperties FBullet;
};

class TCharacterFormat {
 public:
  static constexpr int32_t kNotSet = -1;
  uint32_t FormatMask = 0;  // recomputed from the fields on every write
  int32_t RunLength = 0;
  int32_t TypeFace = kNotSet, AnsiTypeFace = kNotSet, SymbolTypeFace = kNotSet, EastAsianTypeFace = kNotSet;
  int32_t FontSize = kNotSet;  // points
  TFontStyles FontStyles;
  TColor FontColor = clNone;
  int32_t SuperScript = kNotSet;

  void SaveToData(TBytes& Data);
  void LoadFromData(const TBytes& Data, size_t& Position);
  // All values but the run length.
  bool Equal(const TCharacterFormat& Other) const;
  UnicodeString AsString() const;

 private:
  void ComputeMask();
};

template <class T>
class TFormatList {
 public:
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  T* Add() {
    FList.push_back(std::make_unique<T>());
    return FList.back().get();
  }
  T* GetItem(int32_t Index) const {
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)].get();
  }
  void Delete(int32_t Index) {
    CheckIndex(Index);
    FList.erase(FList.begin() + Index);
  }
  void Clear() { FList.clear(); }
  int32_t CoveredLength() const;

 protected:
  // A single format covers ARunLength; of several the last takes what is left of it after the others
  // (ACountLast: after all of them, the last one's own length included).
  void FitLastRun(int32_t ARunLength, bool ACountLast);
  std::vector<std::unique_ptr<T>> FList;

 private:
  void CheckIndex(int32_t Index) const;
};

class TParagraphFormatList : public TFormatList<TParagraphFormat> {
 public:
  void SaveToData(TBytes& Data, int32_t ARunLength);
  // Reads runs until they cover ARunLength characters or the data ends; the characters covered.
  int32_t LoadFromData(const TBytes& Data, int32_t ARunLength, size_t& Offset);
  uint32_t RecordSize();
  UnicodeString AsString() const;
};

class TCharacterFormatList : public TFormatList<TCharacterFormat> {
 public:
  // Also drops empty runs but the last and merges equal neighbours.
  void SaveToData(TBytes& Data, int32_t ARunLength);
  int32_t LoadFromData(const TBytes& Data, int32_t ARunLength, size_t& Offset);
  void Optimize();
  UnicodeString AsString() const;
};

// The paragraph and character runs of the text of its parent client text box, which they cover with
// one character more.
class TStyleTextPropAtom : public TUnknownAtom {
 public:
  TStyleTextPropAtom() { RecordType = rtStyleTextPropAtom; }
  TParagraphFormatList& ParagraphFormats() { return FParagraphFormats; }
  TCharacterFormatList& CharacterFormats() { return FCharacterFormats; }
  UnicodeString ParentText() const;
  int32_t TextLength() const;  // 0 when the parent is no client text box

  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;
  UnicodeString AsString() override;

 protected:
  uint32_t DoGetRecordSize() override;

 private:
  TBytes BuildBody();
  TParagraphFormatList FParagraphFormats;
  TCharacterFormatList FCharacterFormats;
};

// The document's default character format: a character run without its length. Saved as loaded.
class TTxCFExceptionAtom : public TUnknownAtom {
 public:
  TTxCFExceptionAtom() { RecordType = rtTxCFExceptionAtom; }
  TCharacterFormat& CharacterFormat() { return FCharacterFormat; }
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  UnicodeString AsString() override;

 private:
  TCharacterFormat FCharacterFormat;
};

// The document's default paragraph format: a paragraph run without its length. Saved as loaded.
class TTxPFExceptionAtom : public TUnknownAtom {
 public:
  TTxPFExceptionAtom() { RecordType = rtTxPFExceptionAtom; }
  TParagraphFormat& ParagraphFormat() { return FParagraphFormat; }
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  UnicodeString AsString() override;

 private:
  TParagraphFormat FParagraphFormat;
};

// Points to master units, rounded half to even.
int16_t PointsToMasterUnits(double APoints);

}  // namespace vl::ppt
