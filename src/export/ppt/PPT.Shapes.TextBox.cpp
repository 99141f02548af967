/*
 * Builds and edits the text of a text box shape through the records in its client text box. A
 * shape holds a list of ranges, and a range's index in that list is also the index of its
 * character format in the shared style atom. No range stores its position: the start is summed
 * from the run lengths before it, so text and run lengths have to change together. Ranges and
 * fonts keep a pointer to the text box record from their construction, so that record has to exist
 * before the first range is added.
 */
#include "PPT.Shapes.TextBox.h"

#include <cmath>

#include "PPT.Records.ExObjects.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl::ppt {

namespace {

constexpr uint32_t kNewTextID = 0x015C3E74;

// Returns null when the shape has no client text box; the callers in this file pass that on as an
// empty result or do nothing.
TEscherTextboxRecord* TextboxOf(TCustomShape& AShape) {
  return AShape.Container()->FindAs<TEscherTextboxRecord>(rtEscherTextbox);
}

// Finds the style atom or appends one, so a text box without styles gains an empty atom on first
// use. A null record gives null.
TStyleTextPropAtom* StyleAtomOf(TEscherTextboxRecord* ARecord) {
  if (!ARecord) return nullptr;
  if (auto* atom = ARecord->FindAs<TStyleTextPropAtom>(rtStyleTextPropAtom)) return atom;
  return ARecord->AddNew<TStyleTextPropAtom>();
}

}  // namespace

// TTextShapeFont

TTextShapeFont::TTextShapeFont(TCustomShape& AShape, int32_t AFormatIndex)
    : FShape(AShape), FFormatIndex(AFormatIndex), FTextboxRecord(TextboxOf(AShape)) {
  // Called for its side effect: GetCharacterFormat searches for the atom without creating it, so
  // the atom has to be there before the first font setting.
  StyleAtomOf(FTextboxRecord);
}

TCharacterFormat* TTextShapeFont::GetCharacterFormat() {
  TStyleTextPropAtom* atom = FTextboxRecord ? FTextboxRecord->FindAs<TStyleTextPropAtom>(rtStyleTextPropAtom) : nullptr;
  if (!atom) return nullptr;
  while (atom->CharacterFormats().Count() <= FFormatIndex) atom->CharacterFormats().Add();
  return atom->CharacterFormats().GetItem(FFormatIndex);
}

UnicodeString TTextShapeFont::GetName() {
  TCharacterFormat* format = GetCharacterFormat();
  // A run that names no font gives an empty string, as does a missing text box. This keeps the
  // marker kNotSet from being looked up as a font index.
  if (!format || format->TypeFace == TCharacterFormat::kNotSet) return {};
  return FShape.Owner().Owner()->GetFontName(format->TypeFace);
}

void TTextShapeFont::SetName(const UnicodeString& Value) {
  TCharacterFormat* format = GetCharacterFormat();
  if (!format) return;
  uint8_t charset = 0;
  // The format stores an index into the presentation's font list, not the name. The call also
  // fills in charset, which decides below whether the symbol typeface follows.
  const int32_t index = FShape.Owner().Owner()->GetFontIndex(Value, charset);
  format->TypeFace = index;
  format->AnsiTypeFace = index;
  // The symbol typeface is left as it was unless this charset bit is set, while the general and
  // ANSI typefaces change on each call.
  if (charset & 2) format->SymbolTypeFace = index;
}

int32_t TTextShapeFont::GetSize() {
  TCharacterFormat* format = GetCharacterFormat();
  return format ? format->FontSize : TCharacterFormat::kNotSet;
}

void TTextShapeFont::SetSize(int32_t Value) {
  if (TCharacterFormat* format = GetCharacterFormat()) format->FontSize = Value;
}

TFontStyles TTextShapeFont::GetStyle() {
  TCharacterFormat* format = GetCharacterFormat();
  return format ? format->FontStyles : TFontStyles();
}

void TTextShapeFont::SetStyle(TFontStyles Value) {
  if (TCharacterFormat* format = GetCharacterFormat()) format->FontStyles = Value;
}

TColor TTextShapeFont::GetColor() {
  TCharacterFormat* format = GetCharacterFormat();
  return format ? format->FontColor : clNone;
}

void TTextShapeFont::SetColor(TColor Value) {
  if (TCharacterFormat* format = GetCharacterFormat()) format->FontColor = Value;
}

// TTextRange

TTextRange::TTextRange(TCustomShape& AShape, int32_t AFormatIndex)
    : FShape(AShape), FTextboxRecord(TextboxOf(AShape)), FFormatIndex(AFormatIndex) {
  // Each new range brings a character format of its own. With TTextRanges::Add passing the current
  // count as index, the first range gets format 0, the second format 1, and so on.
  if (TStyleTextPropAtom* atom = StyleAtomOf(FTextboxRecord)) atom->CharacterFormats().Add();
}

TTextRange::~TTextRange() = default;

TStyleTextPropAtom* TTextRange::StyleAtom() { return StyleAtomOf(FTextboxRecord); }

// Adds up the run lengths of the formats before this one. With runs of 5, 3 and 4 characters, the
// range with index 2 starts at 8. Changing an earlier range therefore moves the later ones without
// any update to them.
int32_t TTextRange::GetSelStart() {
  TStyleTextPropAtom* atom = StyleAtom();
  if (!atom) return 0;
  int32_t start = 0;
  for (int32_t i = 0; i < FFormatIndex && i < atom->CharacterFormats().Count(); ++i)
    start += atom->CharacterFormats().GetItem(i)->RunLength;
  return start;
}

int32_t TTextRange::GetSelLength() {
  TStyleTextPropAtom* atom = StyleAtom();
  if (!atom || FFormatIndex >= atom->CharacterFormats().Count()) return 0;
  return atom->CharacterFormats().GetItem(FFormatIndex)->RunLength;
}

void TTextRange::SetSelLength(int32_t Value) {
  TStyleTextPropAtom* atom = StyleAtom();
  if (!atom) return;
  ParagraphFormat()->RunLength = Value;
  while (atom->CharacterFormats().Count() <= FFormatIndex) atom->CharacterFormats().Add();
  atom->CharacterFormats().GetItem(FFormatIndex)->RunLength = Value;
}

// Paragraph format 0 is shared: whichever range asks, it gets this same one, so a paragraph
// setting made through one range shows in the others.
TParagraphFormat* TTextRange::ParagraphFormat() {
  TStyleTextPropAtom* atom = StyleAtom();
  if (!atom) return nullptr;
  if (atom->ParagraphFormats().Count() == 0) atom->ParagraphFormats().Add();
  return atom->ParagraphFormats().GetItem(0);
}

UnicodeString TTextRange::GetText() {
  if (!FTextboxRecord) return {};
  const UnicodeString text = FTextboxRecord->GetText();
  // The start is cut to the text's length because substr raises an exception for a position beyond
  // the end; a length that is too large is harmless, since substr stops at the end.
  const size_t start = std::min(text.size(), static_cast<size_t>(std::max(0, GetSelStart())));
  return text.substr(start, static_cast<size_t>(std::max(0, GetSelLength())));
}

// With runs of 6 and 5 over "Hello world", setting "you" on the second range erases 5 characters
// from position 6, inserts 3 and leaves "Hello you" with runs of 6 and 3.
void TTextRange::SetText(const UnicodeString& Value) {
  if (!FTextboxRecord) return;
  UnicodeString text = FTextboxRecord->GetText();
  const size_t start = std::min(text.size(), static_cast<size_t>(std::max(0, GetSelStart())));
  text.erase(start, static_cast<size_t>(std::max(0, GetSelLength())));
  text.insert(start, Value);
  FTextboxRecord->SetText(text);
  // Comes last because the erase above needs the old run length. Without it, later ranges would
  // start at the wrong character.
  SetSelLength(static_cast<int32_t>(Value.size()));
}

TTextShapeFont& TTextRange::Font() {
  // Shares the range's format index, so the font edits the same character format whose run length
  // the range keeps.
  if (!FFont) FFont = std::make_unique<TTextShapeFont>(FShape, FFormatIndex);
  return *FFont;
}

// TTextRanges

TTextRange* TTextRanges::Add() {
  // Count() is read before the list grows, which makes it the new range's own index. Pointers
  // handed out earlier stay valid as the vector grows, because it moves owning pointers and not
  // the ranges.
  FList.push_back(std::make_unique<TTextRange>(FShape, Count()));
  return FList.back().get();
}

TTextRange* TTextRanges::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {Index}));
  return FList[static_cast<size_t>(Index)].get();
}

// TTextBoxShape

TTextBoxShape::TTextBoxShape(TShapes& AOwner, TCustomShape* AParent)
    : TCustomSimpleShape(AOwner, AParent), FTextRanges(*this) {}

void TTextBoxShape::Initialize(TEscherShapesContainer* AContainer) {
  // Has to run first: it empties the container, and anything added earlier would be lost.
  TCustomSimpleShape::Initialize(AContainer);
  SetShapeType(202);
  SetTextID(static_cast<int32_t>(kNewTextID));
  // Switches the fill off, as the next line does with the border, so a new box shows nothing but
  // its text.
  SetProperty(0x01BF, 0x00100000);
  SetLineColor(clNone);
  auto* record = Container()->AddNew<TEscherTextboxRecord>();
  record->AddNew<TTextHeaderAtom>()->TextType = TTextType::ttOther;
  record->AddNew<TTextCharsAtom>();
  // Must follow the text box record, whose address the range stores on construction. This first
  // range is what makes SetText and Font work on a new box.
  if (FTextRanges.Count() == 0) FTextRanges.Add();
}

TEscherTextboxRecord* TTextBoxShape::TextboxRecord() { return TextboxOf(*this); }

TTextShapeFont* TTextBoxShape::Font() { return TextRange() ? &TextRange()->Font() : nullptr; }

UnicodeString TTextBoxShape::GetText() {
  TEscherTextboxRecord* record = TextboxRecord();
  return record ? record->GetText() : UnicodeString();
}

// Writes to the last range added and leaves the text of earlier ones alone. With no range the call
// does nothing.
void TTextBoxShape::SetText(const UnicodeString& Value) {
  if (TTextRange* range = TextRange()) range->SetText(Value);
}

TTextRulerAtom* TTextBoxShape::Ruler() {
  TEscherTextboxRecord* record = TextboxRecord();
  if (!record) return nullptr;
  if (auto* ruler = record->FindAs<TTextRulerAtom>(rtTextRulerAtom)) return ruler;
  return record->AddNew<TTextRulerAtom>();
}

void TTextBoxShape::SetFitShapeToText(bool Value) { Container()->GetOPT()->SetProperty(0x00BE, Value); }

void TTextBoxShape::SetFitTextToShape(bool Value) { Container()->GetOPT()->SetProperty(0x00BF, Value); }

// Margins are stored in units of 12700 to the point, in properties 0x0081 to 0x0084. Index 0 would
// land on 0x0080, the text ID, so it must not be passed. A margin that is not set reads as 0.
float TTextBoxShape::GetMargin(int32_t AIndex) {
  return static_cast<float>(GetProperty(static_cast<uint16_t>(0x0080 + AIndex), 0) / 12700.0);
}

void TTextBoxShape::SetMargin(int32_t AIndex, float Value) {
  // Adding 0.5 before the cut rounds to the nearest unit: 7.2 points become 91440. The step
  // through int64_t is needed because C++ leaves the direct conversion of a negative double to an
  // unsigned type undefined.
  SetProperty(static_cast<uint16_t>(0x0080 + AIndex),
              static_cast<uint32_t>(static_cast<int64_t>(std::trunc(Value * 12700.0 + 0.5))));
}

// Each call appends a further pair of records: the action with its hyperlink ID, then the
// character span it covers. Set the text before the link, since the whole-text case measures the
// text as it is at this moment.
void TTextBoxShape::SetHyperlink(const UnicodeString& AURI, int32_t AStartPos, int32_t ALength) {
  TEscherTextboxRecord* record = TextboxRecord();
  if (!record) return;
  auto* container = record->AddNew<TInteractiveInfoContainer>();
  TExHyperlink* hyperlink = nullptr;
  TExHyperlink9* hyperlink9 = nullptr;
  const int32_t id = Owner().Owner()->AddHyperlink(hyperlink, hyperlink9);
  hyperlink->SetFriendlyName(AURI);
  hyperlink->SetTarget(AURI);
  auto* info = container->AddNew<TInteractiveInfoAtom>();
  info->ActionType = TPPTInteractiveAction::iaHyperlinkAction;
  info->JumpType = TPPTInteractiveJumpTable::jtNoJump;
  info->HyperlinkType = TPPTHyperlinkType::htUrl;
  info->ExHyperlinkID = static_cast<uint32_t>(id);
  auto* range = record->AddNew<TTxInteractiveInfoAtom>();
  if (AStartPos == -1 || ALength == -1) {
    range->StartPos = 0;
    range->EndPos = static_cast<uint32_t>(record->GetText().size());
  } else {
    // Turns the start that counts from 1 into one that counts from 0, with an end just past the
    // last character: start 3 and length 4 give 2 and 6.
    range->StartPos = static_cast<uint32_t>(AStartPos - 1);
    range->EndPos = static_cast<uint32_t>(AStartPos + ALength - 1);
  }
}

}  // namespace vl::ppt
