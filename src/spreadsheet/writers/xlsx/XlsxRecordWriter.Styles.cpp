/*
 * Builds the styles part: number formats, fonts, fills, borders, cell and style formats, named
 * styles, differential formats and colours. WriteStyles opens the part and calls the section
 * writers in turn; they share writer_, and most read their lists from Globals(). Formats refer to
 * fonts, fills and borders by position, so each list is written whole and in its stored order.
 * WriteAlignment, WriteProtection and WriteNumFmt serve both the ordinary formats and the
 * differential ones, where masks say what applies. Table styles, recent colours and extensions are
 * replayed from content stored with the workbook.
 */
#include "FontRecords.h"
#include "FormatLists.h"
#include "FormatRecords.h"
#include "OpenXmlWriter.h"
#include "PaletteRecord.h"
#include "StyleRecords.h"
#include "WbMessages.h"
#include "XFRecordList.h"
#include "XlsxFormatElements.h"
#include "XlsxPrefixScope.h"
#include "XlsxRecordWriter.h"

namespace vl::xls {

namespace {

// The enum value is the index into the table, so the order of the names must follow THWbAlignment:
// value 2 gives center. A value outside 0 to 7 falls back to general.
const char16_t* HorizontalName(THWbAlignment value) {
  static constexpr const char16_t* kNames[] = {u"general", u"left",    u"center",           u"right",
                                               u"fill",    u"justify", u"centerContinuous", u"distributed"};
  const int32_t index = static_cast<int32_t>(value);
  return index >= 0 && index <= 7 ? kNames[index] : u"general";
}

// Works like HorizontalName, but a value outside 0 to 4 becomes bottom, the same value that
// WriteAlignment treats as the default.
const char16_t* VerticalName(TVWbAlignment value) {
  static constexpr const char16_t* kNames[] = {u"top", u"center", u"bottom", u"justify", u"distributed"};
  const int32_t index = static_cast<int32_t>(value);
  return index >= 0 && index <= 4 ? kNames[index] : u"bottom";
}

}  // namespace

void TXlsxRecordWriter::WriteStyles() {
  writer_.CreatePart(TOpenXmlWriter::kStylesUri, u"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
  writer_.CreateRelationshipFromUri(TOpenXmlWriter::kWorkbookUri,
                                    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles",
                                    RelationshipNumber(workbook_.SheetCount(), 2));
  // The SpreadsheetML schema defines the children of styleSheet as a sequence, so the calls below
  // must keep this order, with the extension list last.
  writer_.WriteStartDocument(u"styleSheet", false);
  WriteNumFmts();
  WriteFonts();
  WriteFills();
  WriteBorders();
  WriteCellStyleXfs();
  WriteCellXfs();
  WriteCellStyles();
  WriteDxfs();
  WriteTableStyles();
  WriteColors();
  WriteStyles_ExtLst();
  writer_.WriteEndDocument();
}

void TXlsxRecordWriter::WriteNumFmts() {
  const TFormatRecordList& formats = Globals().NumberFormats();
  int32_t filled = 0;
  // The list is indexed by format id and may have empty slots, so count is taken from the filled
  // ones. Slots 0, 1 and 3 filled out of four give 3, matching the numFmt elements the second loop
  // writes.
  for (int32_t id = 0; id < formats.Get_Count(); ++id) filled += formats.Get_Item(id) ? 1 : 0;
  if (formats.Get_Count() == 0) return;
  writer_.WriteStartElement(u"numFmts", false);
  writer_.WriteAtt(u"count", filled);
  for (int32_t id = 0; id < formats.Get_Count(); ++id)
    if (const TFormatRecord* format = formats.Get_Item(id)) WriteNumFmt(format->FormatId(), format->FormatText());
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteNumFmt(int32_t id, const UnicodeString& code) {
  writer_.WriteStartElement(u"numFmt", false);
  writer_.WriteAtt(u"numFmtId", id);
  writer_.WriteAtt(u"formatCode", code, false);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteFonts() {
  const TFontRecordList& fonts = Globals().Fonts();
  if (fonts.Get_Count() == 0) return;
  writer_.WriteStartElement(u"fonts", false);
  writer_.WriteAtt(u"count", fonts.Get_Count());
  // The position in this loop is what fontId refers to after FixFont4, so no font may be skipped
  // or reordered here. The null apply mask goes with a complete font, whereas WriteDXF passes a
  // real mask.
  for (int32_t i = 0; i < fonts.Get_Count(); ++i) {
    writer_.WriteStartElement(u"font", false);
    TXlsxFontReaderWriter::WriteFont(writer_, fonts.Get_Item(i)->WbFont(), true, TWbApplyFont::Null());
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteFills() {
  const TPatternList& fills = Globals().Patterns();
  if (fills.Get_Count() == 0) return;
  writer_.WriteStartElement(u"fills", false);
  writer_.WriteAtt(u"count", fills.Get_Count());
  // PatternIndex is written unchanged as fillId, so the elements must come out in list order.
  for (int32_t i = 0; i < fills.Get_Count(); ++i) {
    writer_.WriteStartElement(u"fill", false);
    TXlsxFillReaderWriter::SaveToXml(writer_, fills.Get_Item(i), false, TCondFmtApplyFill::All());
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteBorders() {
  const TBorderList& borders = Globals().Borders();
  if (borders.Get_Count() == 0) return;
  writer_.WriteStartElement(u"borders", false);
  writer_.WriteAtt(u"count", borders.Get_Count());
  // BorderIndex is written unchanged as borderId, which ties it to this order in the same way.
  for (int32_t i = 0; i < borders.Get_Count(); ++i) {
    writer_.WriteStartElement(u"border", false);
    TXlsxBorderReaderWriter::SaveToXml(writer_, borders.Get_Item(i), TWbApplyBorders::Create(false), false, nullptr);
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteCellStyleXfs() { WriteXFS(u"cellStyleXfs", Globals().StyleXF(), true); }

void TXlsxRecordWriter::WriteCellXfs() { WriteXFS(u"cellXfs", Globals().CellXF(), false); }

// Shared by both format lists. An empty list writes no element at all; otherwise count equals the
// number of xf elements, and their order is what xfId and the cells' style indexes point to.
void TXlsxRecordWriter::WriteXFS(std::u16string_view name, const TXFRecordList& list, bool style_form) {
  if (list.Get_Count() == 0) return;
  writer_.WriteStartElement(name, false);
  writer_.WriteAtt(u"count", list.Get_Count());
  for (int32_t i = 0; i < list.Get_Count(); ++i) WriteXF(*list.Get_Item(i), style_form);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteXF(const TXFRecord& xf, bool style_form) {
  writer_.WriteStartElement(u"xf", false);
  // Attributes have to be written while the xf start tag is still open, so this call comes before
  // the child elements. The schema then wants alignment, protection and extensions in that order.
  WriteXFAttrs(xf, style_form);
  WriteAlignment(xf.Alignment);
  WriteProtection(xf.Protection);
  if (!xf.FutureStorage.empty()) writer_.WriteFutureStorage(&xf.FutureStorage);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteXFAttrs(const TXFRecord& xf, bool style_form) {
  WriteLinkedStyle(xf.LinkedStyle, style_form);
  writer_.WriteAtt(u"fontId", FixFont4(xf.FontIndex));
  writer_.WriteAtt(u"numFmtId", xf.FormatIndex);
  writer_.WriteAtt(u"fillId", xf.PatternIndex);
  writer_.WriteAtt(u"borderId", xf.BorderIndex);
  // Only a cell format has a parent: xfId is the position of its style format within cellStyleXfs.
  if (!style_form) writer_.WriteAtt(u"xfId", xf.Parent);
  writer_.WriteAtt(u"quotePrefix", xf.QuotePrefix, false);
  writer_.WriteAtt(u"pivotButton", xf.PivotButton, false);
}

// A cell XF applies what it does not take from its style; a style XF says what it leaves out.
void TXlsxRecordWriter::WriteLinkedStyle(const TLinkedStyle& linked, bool style_form) {
  const std::pair<const char16_t*, bool> flags[] = {
      {u"applyNumberFormat", linked.LinkedNumberFormat}, {u"applyFont", linked.LinkedFont},
      {u"applyFill", linked.LinkedFill},                 {u"applyBorder", linked.LinkedBorder},
      {u"applyAlignment", linked.LinkedAlignment},       {u"applyProtection", linked.LinkedProtection}};
  // A linked property writes no attribute. With LinkedFont false, a cell format gets applyFont
  // true and a style format gets applyFont false.
  for (const auto& [name, flag] : flags)
    if (!flag) writer_.WriteAtt(name, !style_form);
}

// Font numbers in the record model leave out 4, while the fonts element is numbered without a gap.
// So 3 stays 3, 5 becomes 4 and 6 becomes 5. An index at or past the end of the font list falls
// back to font 0, so that fontId does not point beyond the written fonts.
int32_t TXlsxRecordWriter::FixFont4(int32_t font_index) const {
  const int32_t index = font_index >= 4 ? font_index - 1 : font_index;
  return index < Globals().Fonts().Get_Count() ? index : 0;
}

// A member is written when the mask applies it or it differs from its default.
void TXlsxRecordWriter::WriteAlignment(const TWbCellAlignment& alignment, const TWbApplyCellAlignment& mask) {
  // Zero is the default of the numeric members, so a zero appears only when the mask asks for it.
  // A differential format needs this to set a rotation back to 0 explicitly.
  const auto number = [&](std::u16string_view name, int32_t value, bool applied) {
    if (applied || value != 0) writer_.WriteAtt(name, value);
  };
  writer_.WriteStartElement(u"alignment");
  // General and Bottom are the defaults of the two alignments, so they are left out unless the
  // mask applies them.
  if (mask.HAlignment || alignment.HAlignment != THWbAlignment::General)
    writer_.WriteAtt(u"horizontal", HorizontalName(alignment.HAlignment));
  if (mask.VAlignment || alignment.VAlignment != TVWbAlignment::Bottom)
    writer_.WriteAtt(u"vertical", VerticalName(alignment.VAlignment));
  number(u"textRotation", alignment.Rotation, mask.Rotation);
  writer_.WriteAtt(u"wrapText", alignment.WrapText, false, mask.WrapText);
  number(u"indent", alignment.Indent, mask.Indent);
  number(u"relativeIndent", alignment.RelativeIndent, mask.RelativeIndent);
  writer_.WriteAtt(u"justifyLastLine", alignment.JustLast, false, mask.JustLast);
  writer_.WriteAtt(u"shrinkToFit", alignment.ShrinkToFit, false, mask.ShrinkToFit);
  number(u"readingOrder", alignment.ReadingOrder, mask.ReadingOrder);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteProtection(const TWbProtection& protection, bool apply_locked, bool apply_hidden) {
  writer_.WriteStartElement(u"protection");
  writer_.WriteAtt(u"hidden", protection.Hidden, false, apply_hidden);
  // The default for locked is true, unlike hidden, so an ordinary format mentions locked only for
  // unlocked cells. The apply flags let a differential format state the default value as well.
  writer_.WriteAtt(u"locked", protection.Locked, true, apply_locked);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteCellStyles() {
  const TStyleRecordList& styles = Globals().Styles();
  // Unlike the fonts, fills and borders, this element is written even when the list is empty, with
  // a count of 0.
  writer_.WriteStartElement(u"cellStyles", false);
  writer_.WriteAtt(u"count", styles.Count());
  for (int32_t i = 0; i < styles.Count(); ++i) WriteStyle(*styles.GetItem(i));
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteStyle(const TStyleRecord& style) {
  writer_.WriteStartElement(u"cellStyle", false);
  writer_.WriteAtt(u"name", style.Name());
  // Points into cellStyleXfs, so the value depends on the order in which WriteXFS wrote the style
  // formats.
  writer_.WriteAtt(u"xfId", style.XF);
  if (style.IsBuiltInStyle()) writer_.WriteAtt(u"builtinId", style.BuiltInId);
  // Negative levels and 255 both mean that the style has no outline level; level 0 is a real one
  // and is written.
  if (style.Level >= 0 && style.Level != 255) writer_.WriteAtt(u"iLevel", style.Level);
  writer_.WriteAtt(u"hidden", style.Hidden, false);
  writer_.WriteAtt(u"customBuiltin", style.CustomBuiltIn, false);
  if (!style.FutureStorage.empty()) writer_.WriteFutureStorage(&style.FutureStorage);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteDxfs() {
  const std::vector<TDXFRecord>* formats = workbook_.DifferentialFormats();
  writer_.WriteStartElement(u"dxfs", false);
  // A workbook without a list of differential formats still gets a dxfs element, with count 0.
  // Elsewhere a dxfId is a position in this list, so the order must be kept.
  writer_.WriteAtt(u"count", formats ? static_cast<int32_t>(formats->size()) : 0);
  if (formats)
    for (const TDXFRecord& dxf : *formats) WriteDXF(dxf);
  writer_.WriteEndElement();
}

// Checked access to one differential format. A missing list, a negative index or an index equal to
// the size raises an internal error before the list is dereferenced. The reference returned points
// into the workbook's own vector and is valid only as long as that vector is unchanged.
const TDXFRecord& TXlsxRecordWriter::DifferentialFormat(int32_t index) const {
  const std::vector<TDXFRecord>* formats = workbook_.DifferentialFormats();
  if (!formats || index < 0 || index >= static_cast<int32_t>(formats->size()))
    XlsMessages::ThrowException(XlsErr::xeInternalError);
  return (*formats)[static_cast<size_t>(index)];
}

// Its children stay in the main namespace also inside an extension list of another prefix.
void TXlsxRecordWriter::WriteDXF(const TDXFRecord& dxf) {
  writer_.WriteStartElement(u"dxf", false);
  {
    // The scope covers the children only. The dxf tag was opened under the surrounding prefix and
    // is closed after the block has ended, so moving either tag inside would change its prefix.
    const TXlsxPrefixScope main(writer_, u"");
    if (dxf.Font.HasValue()) {
      writer_.WriteStartElement(u"font", false);
      TXlsxFontReaderWriter::WriteFont(writer_, dxf.Font, true, dxf.FontMask);
      writer_.WriteEndElement();
    }
    if (dxf.NumberFormat) WriteNumFmt(dxf.NumberFormat->Id, dxf.NumberFormat->Code);
    // One masked part of the fill is enough to write the element; without this test an untouched
    // fill would also appear. The parts go out in schema order: font, number format, fill,
    // alignment, border, protection, extensions.
    if (dxf.FillMask.Pattern || dxf.FillMask.FgColor || dxf.FillMask.BgColor) {
      writer_.WriteStartElement(u"fill", false);
      TXlsxFillReaderWriter::SaveToXml(writer_, dxf.Fill, true, dxf.FillMask);
      writer_.WriteEndElement();
    }
    WriteAlignment(dxf.Alignment, dxf.AlignmentMask);
    // Both the values and the mask must be present, as the mask tells which sides the differential
    // format changes.
    if (dxf.Borders.HasValue() && dxf.BordersMask.HasValue) {
      writer_.WriteStartElement(u"border", false);
      TXlsxBorderReaderWriter::SaveToXml(writer_, dxf.Borders, dxf.BordersMask, true,
                                         dxf.InnerBorders ? &*dxf.InnerBorders : nullptr);
      writer_.WriteEndElement();
    }
    WriteProtection(dxf.Protection, dxf.ApplyLocked, dxf.ApplyHidden);
    if (!dxf.FutureStorage.empty()) writer_.WriteFutureStorage(&dxf.FutureStorage);
  }
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteTableStyles() {
  writer_.WriteFutureStorage(workbook_.StoredContent(TXlsxStoredContent::TableStyles));
}

void TXlsxRecordWriter::WriteColors() {
  writer_.WriteStartElement(u"colors");
  WriteIndexedColors();
  WriteMRUColors();
  writer_.WriteEndElement();
}

// Compares the workbook palette with the standard one and writes nothing if all entries match,
// since readers then assume the standard colours. The workbook palette counts from 1 and the
// standard one from 0, hence i + 1 against i. One differing entry causes the whole palette to be
// written.
void TXlsxRecordWriter::WriteIndexedColors() {
  const IWorkbookColors* colors = Globals().Colors();
  if (!colors) return;
  const TPaletteRecord& standard = StandardPalette();
  bool is_standard = true;
  for (int32_t i = 0; i < standard.Get_Count() && is_standard; ++i)
    is_standard = colors->GetColorPalette(i + 1).ToArgb() == standard.GetRgbColor(i).ToArgb();
  if (is_standard) return;
  writer_.WriteStartElement(u"indexedColors", false);
  // Colour indexes 0 to 7 repeat 8 to 15 in this format, so the first eight entries are written
  // twice. Palette entry 1 lands at positions 0 and 8, and entry 9 at position 16.
  for (int32_t i = 0; i < 8; ++i) WriteIndexedColor(colors->GetColorPalette(i + 1));
  for (int32_t i = 0; i < standard.Get_Count(); ++i) WriteIndexedColor(colors->GetColorPalette(i + 1));
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteIndexedColor(TUIColor color) {
  writer_.WriteStartElement(u"rgbColor", false);
  writer_.WriteAttHexColor(u"rgb", static_cast<uint32_t>(color.ToArgb()), true);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteMRUColors() {
  writer_.WriteFutureStorage(workbook_.StoredContent(TXlsxStoredContent::MruColors));
}

void TXlsxRecordWriter::WriteStyles_ExtLst() {
  writer_.WriteFutureStorage(workbook_.StoredContent(TXlsxStoredContent::StylesExtensionList));
}

}  // namespace vl::xls
