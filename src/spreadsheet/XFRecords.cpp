/*
 * Holds one XF as indexes into the shared font, number format, border and fill lists plus its own
 * alignment and protection, and converts it between TWbFormat, BIFF8, BIFF5 and PXL. Loading
 * unpacks the bit fields and adds borders and fills to the lists; SaveToBiff8 packs the same
 * fields again, and SaveToStream writes the body and adds it to the running check value. The
 * indexes mean nothing without the lists they came from. Equals and GetHashCode let TXFRecordList
 * find equal XFs, and the hash is cached, so whoever changes a field has to invalidate it.
 */
#include "XFRecords.h"

#include <algorithm>

#include "BitOps.h"
#include "DataStream.h"
#include "FontRecords.h"
#include "FormatLists.h"
#include "FormatRecords.h"
#include "HashCoder.h"
#include "PxlStream.h"
#include "StyleRecords.h"
#include "WbMessages.h"
#include "XFExt.h"
#include "XFRecordList.h"

namespace vl::xls {

namespace {

// Body lengths without the record header. BIFF5 packs borders and fill more tightly and ends 4
// bytes earlier.
constexpr size_t kXFBodySize = 20;
constexpr size_t kXF95BodySize = 16;

// fls + 1 is the pattern; numbers without a pattern of their own read as none.
TWbPatternStyle PatternFromFls(int32_t fls) {
  // The inverse of the subtraction in SaveToBiff8: a stored 0 is pattern 1, and anything above
  // Gray0625 becomes None.
  const int32_t pattern = fls + 1;
  return pattern >= 1 && pattern <= static_cast<int32_t>(TWbPatternStyle::Gray0625) ? static_cast<TWbPatternStyle>(pattern)
                                                                                   : TWbPatternStyle::None;
}

uint32_t XFColorIndex(const TExcelColor& color, const IWorkbookColors* workbook, TColorIndexCache& cache,
                      TWbBorderStyle style) {
  // Colour fields are 7 bits wide; an unmasked index would run into the neighbouring field.
  uint32_t index = static_cast<uint32_t>(color.GetBiff8ColorIndex(workbook, TAutomaticColor::DefaultForeground, cache)) & 0x7F;
  // A line that is drawn never goes out with colour index 0; 64 takes its place.
  if (style != TWbBorderStyle::None && index == 0) index = 0x40;
  return index;
}

const IXlsFormatGlobals& SaveGlobals(const TSaveData& save) {
  const IXlsFormatGlobals* globals = save.Globals ? save.Globals->Get_FormatGlobals() : nullptr;
  if (!globals) XlsMessages::ThrowException(XlsErr::xeInternalError);
  return *globals;
}

// Order counts: the same entries in another order make the XFs differ.
bool SameFutureStorage(const std::vector<TFutureStorageRecord>& a, const std::vector<TFutureStorageRecord>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) { return x.Xml == y.Xml; });
}

int32_t PxlColorByte(const TExcelColor& color, const IWorkbookColors* workbook) {
  return color.GetPxlColorIndex(workbook) & 0xFF;
}

}  // namespace

uint16_t TXFDat::Word(size_t offset) const { return BitOps::GetWord(data_, offset); }
void TXFDat::SetWord(size_t offset, uint16_t value) { BitOps::SetWord(data_, offset, value); }
uint32_t TXFDat::Get_Options14() const { return BitOps::GetCardinal(data_, 14); }
void TXFDat::Set_Options14(uint32_t value) { BitOps::SetCardinal(data_, 14, value); }

void TXFRecord::Init(int32_t id) {
  id_ = id;
  LinkedStyle = TLinkedStyle::Create();
  // A record holds decided flags. Automatic is only a request in a TWbFormat, settled by the
  // constructor that takes one.
  LinkedStyle.AutomaticChoice = false;
}

// Turns a format into indexes, adding to the shared lists what they lack. Font, number format,
// border, fill and parent must be settled before the linked flags, which compare them with those
// of the parent style.
TXFRecord::TXFRecord(const TWbFormat& format, bool replace_default_font, IXlsFormatGlobals& globals,
                     bool add_missing_style) {
  Init(kId);
  TFontRecordList& fonts = globals.Fonts();
  if (replace_default_font) {
    // Font 0 is overwritten in place, so every XF that uses the default font changes with it.
    FontIndex = 0;
    auto record = std::make_unique<TFontRecord>(format.Font);
    if (fonts.Get_Count() > 0)
      fonts.Set_Item(0, std::move(record));
    else
      fonts.Add(std::move(record));
  } else {
    FontIndex = fonts.AddFont(format.Font);
  }
  FormatIndex = globals.NumberFormats().AddFormat(format.Format);

  IsStyle = format.IsStyle;
  if (IsStyle) {
    Parent = kStyleParent;
  } else {
    const UnicodeString name = format.Get_NotNullParentStyle();
    int32_t position = globals.Styles().GetStyle(name);
    // A style name that points behind the style XFs counts as missing. Without permission to add
    // the style, the cell falls back to style XF 0.
    if (position < 0 || position >= globals.StyleXF().Get_Count()) {
      position = 0;
      if (add_missing_style) position = AddBuiltIntStyle(name, globals);
    }
    Parent = position;
  }
  BorderIndex = globals.Borders().Add(format.Borders);
  PatternIndex = globals.Patterns().Add(format.FillPattern);

  Alignment.HAlignment = format.HAlignment;
  Alignment.VAlignment = format.VAlignment;
  Protection.Locked = format.Locked;
  Protection.Hidden = format.Hidden;
  Alignment.WrapText = format.WrapText;
  Alignment.ShrinkToFit = format.ShrinkToFit;
  QuotePrefix = format.QuotePrefix;
  Alignment.Rotation = format.Rotation;
  Alignment.ReadingOrder = static_cast<uint8_t>(format.ReadingOrder);
  Alignment.Indent = format.Indent;
  LinkedStyle.Assign(format.LinkedStyle);

  // With automatic choice, a group is linked when it equals the parent's. A cell that differs from
  // its style in the font alone gets LinkedFont false and the other five true, so a later change
  // of the style still reaches those five.
  if (!IsStyle && format.LinkedStyle.AutomaticChoice && Parent >= 0 && Parent < globals.StyleXF().Get_Count()) {
    if (const TXFRecord* parent = globals.StyleXF().Get_Item(Parent)) {
      const TWbCellAlignment& a = Alignment;
      const TWbCellAlignment& b = parent->Alignment;
      LinkedStyle.LinkedAlignment = a.HAlignment == b.HAlignment && a.WrapText == b.WrapText &&
                                    a.VAlignment == b.VAlignment && a.JustLast == b.JustLast &&
                                    a.Rotation == b.Rotation && a.Indent == b.Indent &&
                                    a.ShrinkToFit == b.ShrinkToFit && a.ReadingOrder == b.ReadingOrder;
      // Borders and fills are compared by value, fonts and number formats by their index.
      LinkedStyle.LinkedBorder =
          globals.Borders().Get_Item(BorderIndex).Equals(globals.Borders().Get_Item(parent->BorderIndex));
      LinkedStyle.LinkedFill =
          globals.Patterns().Get_Item(PatternIndex).Equals(globals.Patterns().Get_Item(parent->PatternIndex));
      LinkedStyle.LinkedFont = FontIndex == parent->FontIndex;
      LinkedStyle.LinkedNumberFormat = FormatIndex == parent->FormatIndex;
      LinkedStyle.LinkedProtection = Protection == parent->Protection;
    }
  }
  LinkedStyle.AutomaticChoice = false;
}

TXFRecord::TXFRecord(int32_t id, const TBytes& data, TBorderList& borders, TPatternList& fills, const TBiff8XFMap* map) {
  Init(id);
  LoadFromBiff8(data, borders, fills, map);
}

// Takes the indexes as given, without looking them up or adding anything. A style XF ignores the
// passed parent and the quote prefix.
TXFRecord::TXFRecord(int32_t font_index, int32_t format_index, int32_t fill_index, int32_t border_index, bool is_style,
                     int32_t parent, THWbAlignment horizontal, TVWbAlignment vertical, bool locked, bool hidden,
                     bool wrap, bool shrink, bool quote_prefix, uint8_t rotation, uint8_t reading_order, uint8_t indent,
                     bool pivot_button, const TLinkedStyle& linked) {
  Init(kId);
  FontIndex = font_index;
  FormatIndex = format_index;
  PatternIndex = fill_index;
  BorderIndex = border_index;
  IsStyle = is_style;
  Parent = is_style ? kStyleParent : parent;
  QuotePrefix = is_style ? false : quote_prefix;
  Alignment.HAlignment = horizontal;
  Alignment.VAlignment = vertical;
  Protection.Locked = locked;
  Protection.Hidden = hidden;
  Alignment.WrapText = wrap;
  Alignment.ShrinkToFit = shrink;
  Alignment.Rotation = rotation;
  Alignment.ReadingOrder = reading_order;
  Alignment.Indent = indent;
  PivotButton = pivot_button;
  LinkedStyle = linked;
  LinkedStyle.AutomaticChoice = false;
}

void TXFRecord::LoadFromBiff8(const TBytes& data, TBorderList& borders, TPatternList& fills, const TBiff8XFMap* map) {
  // Guards all the fixed offsets read below; a longer body is accepted and its tail ignored.
  if (data.size() < kXFBodySize) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  TBytes body = data;
  const TXFDat dat(body);
  FontIndex = dat.Get_Font();
  FormatIndex = dat.Get_Format();

  // Four line styles of 4 bits each: left, right, top and bottom from the lowest bits up. A value
  // of 0x0021 is left 1, right 2 and no style bits for the others.
  const uint16_t lines = dat.Get_Options10();
  const uint16_t w12 = dat.Get_Options12();
  // From the low end: top colour, bottom colour and diagonal colour with 7 bits each, then the
  // diagonal line style at bit 21 and the fill pattern at bit 26.
  const uint32_t d14 = dat.Get_Options14();
  auto style = [](int32_t value) { return static_cast<TWbBorderStyle>(value); };
  auto color = [](int32_t index) { return TExcelColor::FromBiff8ColorIndex(static_cast<uint16_t>(index)); };
  TWbBorders border = TWbBorders::Create();
  border.Left.Style = style(TXFDat::GetBorderStyle(lines, 0));
  border.Right.Style = style(TXFDat::GetBorderStyle(lines, 4));
  border.Top.Style = style(TXFDat::GetBorderStyle(lines, 8));
  border.Bottom.Style = style(TXFDat::GetBorderStyle(lines, 12));
  border.Left.Color = color(TXFDat::GetBorderColorIndex(w12, 0));
  border.Right.Color = color(TXFDat::GetBorderColorIndex(w12, 7));
  border.Top.Color = color(TXFDat::GetBorderColorIndexExt(d14, 0));
  border.Bottom.Color = color(TXFDat::GetBorderColorIndexExt(d14, 7));
  border.Diagonal.Style = style(TXFDat::GetBorderStyleExt(d14, 21));
  border.Diagonal.Color = color(TXFDat::GetBorderColorIndexExt(d14, 14));
  border.DiagonalStyle = static_cast<TWbDiagonalBorder>(dat.Get_DiagonalStyle());
  // The list returns the index to keep, so the border has to be complete before it is added.
  BorderIndex = borders.Add(border);

  TWbFillPattern fill = TWbFillPattern::Create(PatternFromFls(dat.Get_CellPattern()));
  fill.FgColor = color(dat.Get_CellFgColorIndex());
  fill.BgColor = color(dat.Get_CellBgColorIndex());
  PatternIndex = fills.Add(fill);

  const uint16_t w4 = dat.Get_Options4(), w6 = dat.Get_Options6(), w8 = dat.Get_Options8();
  PivotButton = dat.Get_Options18() & 0x4000;
  Alignment.HAlignment = static_cast<THWbAlignment>(dat.Get_HAlign());
  // The field has room for values above 4, which are held at 4.
  Alignment.VAlignment = static_cast<TVWbAlignment>(std::min(dat.Get_VAlign(), 4));
  Protection.Locked = w4 & 0x01;
  Protection.Hidden = w4 & 0x02;
  QuotePrefix = w4 & 0x08;
  Alignment.WrapText = w6 & 0x08;
  Alignment.JustLast = w6 & 0x80;
  Alignment.ShrinkToFit = w8 & 0x10;
  Alignment.ReadingOrder = static_cast<uint8_t>((w8 >> 6) & 0x03);
  Alignment.Rotation = static_cast<uint8_t>(w6 >> 8);
  // Four bits hold 0 to 15; a larger indent comes later from an XFEXT record.
  Alignment.Indent = static_cast<uint8_t>(w8 & 0x0F);

  IsStyle = dat.Get_IsStyle();
  // The parent is stored as a BIFF8 number and has to become a position in the style list. Without
  // a map, or for a style XF, the raw number is kept.
  Parent = (!map || IsStyle) ? dat.Get_Parent() : map->GetStyleXF2007(dat.Get_Parent());
  // The file stores the opposite sense: a set bit means the XF has its own values and is not
  // linked.
  LinkedStyle.LinkedNumberFormat = !(w8 & 0x0400);
  LinkedStyle.LinkedFont = !(w8 & 0x0800);
  LinkedStyle.LinkedAlignment = !(w8 & 0x1000);
  LinkedStyle.LinkedBorder = !(w8 & 0x2000);
  LinkedStyle.LinkedFill = !(w8 & 0x4000);
  LinkedStyle.LinkedProtection = !(w8 & 0x8000);
  LinkedStyle.AutomaticChoice = false;
}

// Reads the shorter BIFF5 body. It has no fields read here for indent, shrink to fit, reading
// order, quote prefix, pivot button or a diagonal line, so those keep the values of a new record.
std::unique_ptr<TXFRecord> TXFRecord::FromBiff5(int32_t id, const TBytes& data, TBorderList& borders,
                                                TPatternList& fills, const TBiff8XFMap* map) {
  if (data.size() < kXF95BodySize) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  std::unique_ptr<TXFRecord> xf(new TXFRecord());
  xf->Init(id);
  TBytes body = data;
  const TXFDat dat(body);
  xf->FontIndex = dat.Get_Font();
  xf->FormatIndex = dat.Get_Format();
  const uint16_t w4 = dat.Get_Options4(), w6 = dat.Get_Options6();
  xf->Protection.Locked = w4 & 0x01;
  xf->Protection.Hidden = w4 & 0x02;
  xf->IsStyle = dat.Get_IsStyle();
  xf->Parent = (!map || xf->IsStyle) ? dat.Get_Parent() : map->GetStyleXF2007(dat.Get_Parent());
  xf->Alignment.HAlignment = static_cast<THWbAlignment>(dat.Get_HAlign());
  xf->Alignment.VAlignment = static_cast<TVWbAlignment>(std::min(dat.Get_VAlign(), 4));
  xf->Alignment.WrapText = w6 & 0x08;
  const uint8_t byte7 = static_cast<uint8_t>(w6 >> 8);
  static constexpr uint8_t kRotations[] = {0, 255, 90, 180};
  // Byte 7 holds the rotation in its two low bits and the linked flags above them. A value of 0x06
  // gives rotation 90 and a number format that is not linked.
  xf->Alignment.Rotation = kRotations[byte7 & 0x03];
  xf->LinkedStyle.LinkedNumberFormat = !(byte7 & 0x04);
  xf->LinkedStyle.LinkedFont = !(byte7 & 0x08);
  xf->LinkedStyle.LinkedAlignment = !(byte7 & 0x10);
  xf->LinkedStyle.LinkedBorder = !(byte7 & 0x20);
  xf->LinkedStyle.LinkedFill = !(byte7 & 0x40);
  xf->LinkedStyle.LinkedProtection = !(byte7 & 0x80);

  auto color = [](int32_t index) { return TExcelColor::FromBiff8ColorIndex(static_cast<uint16_t>(index)); };
  auto style = [](int32_t value) { return static_cast<TWbBorderStyle>(value); };
  const uint16_t w10 = dat.Get_Options10(), w12 = dat.Get_Options12();
  // Only this word is left: Get_Options14 reads four bytes and would run past the 16-byte body.
  const uint16_t w14 = BitOps::GetWord(body, 14);
  TWbFillPattern fill = TWbFillPattern::Create(PatternFromFls(dat.Get_CellPattern95()));
  fill.FgColor = color(dat.Get_CellFgColorIndex95());
  fill.BgColor = color(dat.Get_CellBgColorIndex95());
  xf->PatternIndex = fills.Add(fill);

  TWbBorders border = TWbBorders::Create();
  // Top, left and right styles follow each other in steps of 3 bits with the top colour at bit 9;
  // the bottom line has its style and colour in the word before.
  border.Left.Style = style(TXFDat::GetBorderStyle95(w12, 3));
  border.Right.Style = style(TXFDat::GetBorderStyle95(w12, 6));
  border.Top.Style = style(TXFDat::GetBorderStyle95(w12, 0));
  border.Bottom.Style = style(TXFDat::GetBorderStyle95(w10, 6));
  border.Left.Color = color(TXFDat::GetBorderColorIndex(w14, 0));
  border.Right.Color = color(TXFDat::GetBorderColorIndex(w14, 7));
  border.Top.Color = color(TXFDat::GetBorderColorIndex(w12, 9));
  border.Bottom.Color = color(TXFDat::GetBorderColorIndex(w10, 9));
  xf->BorderIndex = borders.Add(border);
  return xf;
}

// Resolves the indexes back into values, so the lists must be the ones this XF was built with.
// Borders and fill are handed out as clones, not as the shared entries.
TWbFormat TXFRecord::WbFormat(const TStyleRecordList& styles, const TFontRecordList& fonts, const TPatternList& fills,
                              const TBorderList& borders, const TFormatRecordList& formats) const {
  TWbFormat format = TWbFormat::Create();
  format.Borders = borders.Get_Item(BorderIndex).Clone();
  format.FillPattern = fills.Get_Item(PatternIndex).Clone();
  // GetActualFontIndex answers 0 even for an empty list, so the count is tested first.
  const TFontRecord* font = fonts.Get_Count() > 0 ? fonts.Get_Item(GetActualFontIndex(fonts)) : nullptr;
  format.Font = font ? font->WbFont() : TWbFont::Create();
  format.Format = formats.Format(FormatIndex);
  format.HAlignment = Alignment.HAlignment;
  format.VAlignment = Alignment.VAlignment;
  format.Hidden = Protection.Hidden;
  format.Locked = Protection.Locked;
  format.Indent = Alignment.Indent;
  format.Rotation = Alignment.Rotation;
  // The stored field has two bits and can hold 3, which is read as 2.
  format.ReadingOrder = static_cast<TWbReadingOrder>(std::min<uint8_t>(Alignment.ReadingOrder, 2));
  format.ShrinkToFit = Alignment.ShrinkToFit;
  format.WrapText = Alignment.WrapText;
  format.IsStyle = IsStyle;
  format.QuotePrefix = QuotePrefix;
  format.LinkedStyle.Assign(LinkedStyle);
  format.ParentStyle = IsStyle ? UnicodeString() : styles.GetStyleNameFromXF(Parent);
  return format;
}

// Takes over from the style only the groups that are linked. The cached hash is not touched, so
// for an XF in a list this has to run inside TXFRecordList::InvalidateCache.
void TXFRecord::MergeWithParentStyle(const TXFRecord& parent) {
  if (LinkedStyle.LinkedNumberFormat) FormatIndex = parent.FormatIndex;
  if (LinkedStyle.LinkedFont) FontIndex = parent.FontIndex;
  if (LinkedStyle.LinkedAlignment) {
    // The relative indent belongs to the cell and must survive the copy of the whole alignment.
    const int32_t relative = Alignment.RelativeIndent;
    Alignment = parent.Alignment;
    Alignment.RelativeIndent = relative;
  }
  if (LinkedStyle.LinkedBorder) BorderIndex = parent.BorderIndex;
  if (LinkedStyle.LinkedFill) PatternIndex = parent.PatternIndex;
  if (LinkedStyle.LinkedProtection) Protection = parent.Protection;
}

// Creates the style XF first and then registers the name for its position. A name that is not
// built in adds nothing and gives 0.
int32_t TXFRecord::AddBuiltIntStyle(const UnicodeString& name, IXlsFormatGlobals& globals) {
  int32_t level = 0;
  const int32_t id = TBuiltInStyles::GetIdAndLevel(name, level);
  if (id < 0) return 0;
  const int32_t position = globals.AddStyleFormat(TBuiltInStyles::GetDefaultStyle(id, level), name);
  globals.Styles().SetStyle(name, position);
  return position;
}

// Replaces source indexes by target indexes, so it may run only once per move: a second call would
// look up target numbers in the source lists. The caller has to drop the cached hash.
void TXFRecord::MoveBordersAndPatternsToOtherFile(const TBorderList& source_borders, TBorderList& target_borders,
                                                  TPatternList& target_fills, const TPatternList& source_fills) {
  BorderIndex = target_borders.Add(source_borders.Get_Item(BorderIndex));
  PatternIndex = target_fills.Add(source_fills.Get_Item(PatternIndex));
}

// BIFF font numbers leave out 4, so font 5 is the fifth in the list, at position 4. Numbers
// outside the list give the default font at 0.
int32_t TXFRecord::GetActualFontIndex(const TFontRecordList& fonts) const {
  const int32_t position = FontIndex > 3 ? FontIndex - 1 : FontIndex;
  return position >= 0 && position < fonts.Get_Count() ? position : 0;
}

// Justified and distributed text breaks into lines even when the wrap flag is off.
bool TXFRecord::Get_WillWrap() const {
  return Alignment.WrapText || Alignment.HAlignment == THWbAlignment::Justify ||
         Alignment.HAlignment == THWbAlignment::Distributed || Alignment.VAlignment == TVWbAlignment::Justify ||
         Alignment.VAlignment == TVWbAlignment::Distributed;
}

bool TXFRecord::Wraps(THWbAlignment alignment) const {
  return Alignment.HAlignment == alignment || Get_WillWrap() || Alignment.Rotation == 255;
}

// In a solid fill the foreground colour paints the whole cell, so an automatic one stands for the
// background colour; in a pattern it draws the dots or lines. GetDefaultBgAutoColor is the exact
// reverse.
TAutomaticColor TXFRecord::GetDefaultFgAutoColor(TWbPatternStyle pattern) {
  return pattern == TWbPatternStyle::Solid || pattern == TWbPatternStyle::Gradient ? TAutomaticColor::DefaultBackground
                                                                                    : TAutomaticColor::DefaultForeground;
}

TAutomaticColor TXFRecord::GetDefaultBgAutoColor(TWbPatternStyle pattern) {
  return pattern == TWbPatternStyle::Solid || pattern == TWbPatternStyle::Gradient ? TAutomaticColor::DefaultForeground
                                                                                    : TAutomaticColor::DefaultBackground;
}

// Decides which XFs may share a position. Every field that goes into GetHashCode must be compared
// here too, or equal records would land in different buckets. Indexes are compared as numbers, so
// both XFs must belong to the same lists.
bool TXFRecord::Equals(const TBaseRecord& other) const {
  const auto* xf = dynamic_cast<const TXFRecord*>(&other);
  if (!xf) return false;
  const TWbCellAlignment& a = Alignment;
  const TWbCellAlignment& b = xf->Alignment;
  return FontIndex == xf->FontIndex && FormatIndex == xf->FormatIndex && a.HAlignment == b.HAlignment &&
         a.VAlignment == b.VAlignment && Protection == xf->Protection && a.WrapText == b.WrapText &&
         a.ShrinkToFit == b.ShrinkToFit && QuotePrefix == xf->QuotePrefix && a.Rotation == b.Rotation &&
         a.JustLast == b.JustLast && a.ReadingOrder == b.ReadingOrder && a.Indent == b.Indent &&
         PivotButton == xf->PivotButton && IsStyle == xf->IsStyle && Parent == xf->Parent &&
         PatternIndex == xf->PatternIndex && LinkedStyle.Equals(xf->LinkedStyle) && BorderIndex == xf->BorderIndex &&
         SameFutureStorage(FutureStorage, xf->FutureStorage);
}

int32_t TXFRecord::GetHashCode() const {
  // Zero means not computed yet; a hash that really comes out as 0 is just computed each time.
  // FutureStorage is left out, which costs at most a collision that Equals settles.
  if (cached_hash_ != 0) return cached_hash_;
  const TWbCellAlignment& a = Alignment;
  cached_hash_ = THashCoder::Combine(
      {FontIndex, BorderIndex, FormatIndex, static_cast<int32_t>(a.HAlignment), static_cast<int32_t>(a.VAlignment),
       a.Rotation, a.WrapText, a.Indent, a.JustLast, a.ShrinkToFit, a.ReadingOrder, Protection.Locked,
       Protection.Hidden, QuotePrefix, PivotButton, PatternIndex, LinkedStyle.GetHashCode(), IsStyle, Parent});
  return cached_hash_;
}

// Packs the XF into 20 bytes. `style_positions` maps a position in the style list to its BIFF8
// number; without it, the parent field gets 0xFFF.
TBytes TXFRecord::SaveToBiff8(TSaveData& save, const std::vector<int32_t>* style_positions) const {
  const IXlsFormatGlobals& globals = SaveGlobals(save);
  // A border list in the save data takes precedence, and BorderIndex must then be valid in that
  // one.
  const TBorderList& border_list = save.BorderList ? *save.BorderList : globals.Borders();
  const TWbBorders& borders = border_list.Get_Item(BorderIndex);
  const TWbFillPattern& fill = globals.Patterns().Get_Item(PatternIndex);
  const IWorkbookColors* workbook = save.Xls;
  TXFColorCaches& caches = caches_.Get();

  TBytes body(kXFBodySize);
  // The setters write through to `body`, which is what is returned.
  TXFDat dat(body);
  dat.Set_Font(static_cast<uint16_t>(FontIndex));
  dat.Set_Format(static_cast<uint16_t>(FormatIndex));

  // All twelve bits set is the value for style XFs and for a parent outside the map. With
  // positions {0, 1, 16}, a cell with parent 2 gets 16, or 0x100 after the shift; if it is also
  // locked, the word is 0x101.
  int32_t parent = 0xFFF;
  if (!IsStyle && style_positions && Parent >= 0 && Parent < static_cast<int32_t>(style_positions->size()))
    parent = (*style_positions)[static_cast<size_t>(Parent)];
  uint32_t w4 = BitOps::BoolToBit(Protection.Locked, 0) | BitOps::BoolToBit(Protection.Hidden, 1) |
                BitOps::BoolToBit(QuotePrefix, 3) | ((static_cast<uint32_t>(parent) << 4) & 0xFFF0);
  if (IsStyle) w4 |= 0x04;
  dat.Set_Options4(static_cast<uint16_t>(w4));

  // Horizontal 2, wrapped, vertical 1 and rotation 90 make 2 + 8 + 16 in the low byte and 0x5A in
  // the high one: 0x5A1A.
  const uint32_t w6 = static_cast<uint32_t>(Alignment.HAlignment) + (Alignment.WrapText ? 8u : 0u) +
                      static_cast<uint32_t>(Alignment.VAlignment) * 16 + (Alignment.JustLast ? 128u : 0u) +
                      ((static_cast<uint32_t>(Alignment.Rotation) << 8) & 0xFF00);
  dat.Set_Options6(static_cast<uint16_t>(w6));

  auto line = [](const TWbOneBorder& one) { return static_cast<uint32_t>(one.Style) & 0x0F; };
  dat.Set_Options10(static_cast<uint16_t>(line(borders.Left) + line(borders.Right) * 16 + line(borders.Top) * 256 +
                                          line(borders.Bottom) * 4096));
  const uint32_t left = XFColorIndex(borders.Left.Color, workbook, caches.Left, borders.Left.Style);
  const uint32_t right = XFColorIndex(borders.Right.Color, workbook, caches.Right, borders.Right.Style);
  const uint32_t top = XFColorIndex(borders.Top.Color, workbook, caches.Top, borders.Top.Style);
  const uint32_t bottom = XFColorIndex(borders.Bottom.Color, workbook, caches.Bottom, borders.Bottom.Style);
  const uint32_t diagonal = XFColorIndex(borders.Diagonal.Color, workbook, caches.Diagonal, borders.Diagonal.Style);
  dat.Set_Options12(static_cast<uint16_t>(left + right * 128 + (static_cast<uint32_t>(borders.DiagonalStyle) & 3) * 16384));

  TWbPatternStyle pattern = fill.Pattern;
  // BIFF8 has no gradient in an XF, so the cell shows a solid fill and the XFEXT record carries
  // the gradient.
  if (pattern == TWbPatternStyle::Gradient) pattern = TWbPatternStyle::Solid;
  if (pattern == TWbPatternStyle::Unset) pattern = TWbPatternStyle::None;
  // Only cell XFs announce an extension in bit 25.
  const uint32_t has_ext = !IsStyle && NeedsXFExt(globals) ? 1 : 0;
  dat.Set_Options14(top + bottom * 128 + diagonal * 16384 + (line(borders.Diagonal) << 21) + (has_ext << 25) +
                    ((static_cast<uint32_t>(pattern) - 1) << 26));

  TExcelColor fg = fill.FgColor, bg = fill.BgColor;
  if (fill.Pattern == TWbPatternStyle::Gradient) {
    // A gradient without stops keeps the foreground colour of the fill.
    bg = TExcelColor::Get_Automatic();
    if (auto gradient = fill.Get_Gradient(); gradient && !gradient->Get_Stops().empty())
      fg = gradient->Get_Stops().front().Color;
  }
  // The automatic colour is chosen by the original pattern, not by the one written; both functions
  // treat gradient like solid, so the two agree.
  const uint32_t fg_index =
      static_cast<uint32_t>(fg.GetBiff8ColorIndex(workbook, GetDefaultFgAutoColor(fill.Pattern), caches.Fg)) & 0x7F;
  const uint32_t bg_index =
      static_cast<uint32_t>(bg.GetBiff8ColorIndex(workbook, GetDefaultBgAutoColor(fill.Pattern), caches.Bg)) & 0x7F;
  dat.Set_Options18(static_cast<uint16_t>(fg_index + bg_index * 128 + (PivotButton ? 16384u : 0u)));

  // The indent is capped so that it cannot spill into the shrink flag at bit 4: an indent of 20 is
  // stored as 15. The linked flags are turned round again, as in loading.
  const uint32_t w8 = std::min<uint32_t>(Alignment.Indent, 15) + (Alignment.ShrinkToFit ? 16u : 0u) +
                      (static_cast<uint32_t>(Alignment.ReadingOrder) & 3) * 64 +
                      (LinkedStyle.LinkedNumberFormat ? 0u : 1024u) + (LinkedStyle.LinkedFont ? 0u : 2048u) +
                      (LinkedStyle.LinkedAlignment ? 0u : 4096u) + (LinkedStyle.LinkedBorder ? 0u : 8192u) +
                      (LinkedStyle.LinkedFill ? 0u : 16384u) + (LinkedStyle.LinkedProtection ? 0u : 32768u);
  dat.Set_Options8(static_cast<uint16_t>(w8));
  return body;
}

void TXFRecord::SaveToStream(IDataStream& stream, TSaveData& save, uint32_t& check,
                             const std::vector<int32_t>* style_positions) const {
  const TBytes body = SaveToBiff8(save, style_positions);
  stream.WriteHeader(static_cast<uint16_t>(id_), static_cast<uint16_t>(body.size()));
  stream.Write(body, 0, body.size());
  // The check value covers the body without its header and depends on the order of the calls, so
  // each XF must be written exactly once and in its final place.
  TXFCRCRecord::UpdateCRC(body, check);
}

// Fills the number of an outline style the workbook does not have, so that cell XF 0 still lands
// on 15. It goes into the check value like any other XF, and SizeWithXFExt counts it with 24
// bytes.
void TXFRecord::SaveDefaultOutline(IDataStream& stream, uint32_t& check) {
  static const TBytes body = {0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0xF4,
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x20};
  stream.WriteHeader(static_cast<uint16_t>(kId), static_cast<uint16_t>(body.size()));
  stream.Write(body, 0, body.size());
  TXFCRCRecord::UpdateCRC(body, check);
}

// The general save call brings neither the check value nor the style numbers, so XFs go out
// through the other overload.
void TXFRecord::SaveToStream(IDataStream&, TSaveData&, int32_t) const {
  TWbMessages::ThrowException(WbErr::feInternalError);
}

// Writes the reduced PXL form: whether each of the four sides has a line, but not its style, and
// no parent, rotation or indent.
void TXFRecord::SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData& save) const {
  if (!save.Globals) XlsMessages::ThrowException(XlsErr::xeInternalError);
  const IXlsFormatGlobals& globals = *save.Globals;
  const IWorkbookColors* colors = save.Workbook ? save.Workbook : globals.Colors();
  const TWbBorders& borders = globals.Borders().Get_Item(BorderIndex);
  const TWbFillPattern& fill = globals.Patterns().Get_Item(PatternIndex);
  stream.WriteByte(0xE0);
  // Closes the gap BIFF leaves at font number 4, so 5 becomes 4.
  stream.Write16(static_cast<uint16_t>(FontIndex > 4 ? FontIndex - 1 : FontIndex));
  // The number is looked up by format text, because PXL numbers its formats on its own.
  stream.Write16(static_cast<uint16_t>(globals.NumberFormats().GetPxlIndex(globals.NumberFormats().Format(FormatIndex))));
  for (int i = 0; i < 4; ++i) stream.WriteByte(0xFF);
  stream.Write16(static_cast<uint16_t>((Protection.Locked ? 2 : 0) | (Protection.Hidden ? 4 : 0) | (QuotePrefix ? 8 : 0)));
  const uint32_t low = (static_cast<uint32_t>(Alignment.HAlignment) + (Alignment.WrapText ? 8u : 0u)) |
                       (((static_cast<uint32_t>(Alignment.VAlignment) & 3) + 1) * 16);
  auto has = [](const TWbOneBorder& one) { return one.Style != TWbBorderStyle::None; };
  // One bit per side: a cell with left and top lines gives 2 + 1, so 3 in the high byte.
  const uint32_t high = (has(borders.Left) ? 2u : 0u) | (has(borders.Right) ? 8u : 0u) | (has(borders.Top) ? 1u : 0u) |
                        (has(borders.Bottom) ? 4u : 0u);
  stream.Write16(static_cast<uint16_t>((low & 0xFF) | (high << 8)));
  stream.Write16(255);
  // Without a fill the colour is 255, whatever foreground colour the fill still holds.
  const bool filled = fill.Pattern != TWbPatternStyle::Unset && fill.Pattern != TWbPatternStyle::None;
  stream.Write16(static_cast<uint16_t>(filled ? PxlColorByte(fill.FgColor, colors) : 255));
  stream.WriteByte(static_cast<uint8_t>(PxlColorByte(borders.Top.Color, colors)));
  stream.WriteByte(static_cast<uint8_t>(PxlColorByte(borders.Left.Color, colors)));
  stream.WriteByte(static_cast<uint8_t>(PxlColorByte(borders.Bottom.Color, colors)));
  stream.WriteByte(static_cast<uint8_t>(PxlColorByte(borders.Right.Color, colors)));
  stream.Write16(0);
}

std::unique_ptr<TBaseRecord> TXFRecord::DoCopyTo(const TSheetInfo*) const {
  auto copy = std::make_unique<TXFRecord>(*this);
  // Init sets up the linked flags afresh, so the copy does not take them over from this record.
  copy->Init(id_);
  copy->cached_hash_ = 0;  // the linked flags changed
  return copy;
}

}  // namespace vl::xls
