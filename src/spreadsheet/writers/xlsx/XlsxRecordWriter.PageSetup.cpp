/*
 * Turns print settings into XML: print options, margins, page setup, header and footer, and page
 * breaks. The margin, page setup and header methods take a TPageSetup and write nothing when it is
 * null. Charts reuse those three through WriteChartPrintSettings, which fixes their order. The
 * printer settings bytes are gathered separately by GetPrinterSettings, while WritePageSetup
 * writes just the relationship id.
 */
#include <cmath>

#include "OpenXmlWriter.h"
#include "Sheet.h"
#include "WbMessages.h"
#include "WbTrace.h"
#include "XlsxRecordWriter.h"

namespace vl::xls {

namespace {

constexpr int32_t kErrorsShift = 10;

// Zero is a valid margin; NaN and negative values are not.
bool ValidMargin(double inches) { return !std::isnan(inches) && inches >= 0; }

}  // namespace

void TXlsxRecordWriter::WritePrintOptions(const TSheet& sheet) {
  const TSheetGlobals& globals = *sheet.SheetGlobals;
  writer_.WriteStartElement(u"printOptions");
  // PageSetup may be null, which drops just the two centring attributes, but SheetGlobals is
  // dereferenced above and must exist.
  if (sheet.PageSetup) {
    writer_.WriteAtt(u"horizontalCentered", sheet.PageSetup->HCenter, false);
    writer_.WriteAtt(u"verticalCentered", sheet.PageSetup->VCenter, false);
  }
  writer_.WriteAtt(u"headings", globals.PrintHeaders, false);
  writer_.WriteAtt(u"gridLines", globals.PrintGridLines, false);
  writer_.WriteAtt(u"gridLinesSet", globals.GridSet, true);
  writer_.WriteEndElement();
}

// The attribute names are parameters because charts use the short forms l, b, r and t. Their order
// is left, bottom, right, top, and a swapped pair would still compile.
void TXlsxRecordWriter::WritePageMargins(const TPageSetup* setup, std::u16string_view left, std::u16string_view bottom,
                                         std::u16string_view right, std::u16string_view top) {
  if (!setup || !setup->Setup) return;
  const double header = setup->Setup->Get_HeaderMargin(), footer = setup->Setup->Get_FooterMargin();
  // The schema requires all six margin attributes, so one bad value drops the whole element rather
  // than a single attribute.
  for (const double margin : {setup->LeftMargin, setup->RightMargin, setup->TopMargin, setup->BottomMargin, header, footer})
    if (!ValidMargin(margin)) return;
  writer_.WriteStartElement(u"pageMargins", false);
  writer_.WriteAtt(left, setup->LeftMargin);
  writer_.WriteAtt(right, setup->RightMargin);
  writer_.WriteAtt(top, setup->TopMargin);
  writer_.WriteAtt(bottom, setup->BottomMargin);
  writer_.WriteAtt(u"header", header);
  writer_.WriteAtt(u"footer", footer);
  writer_.WriteEndElement();
}

// The relationship counter is raised only when there are printer settings, and the raised value
// becomes the id. A caller that passes 0 gets 1 back in that case and 0 otherwise.
void TXlsxRecordWriter::WritePageSetup(bool, const TPageSetup* setup, int32_t& relationship) {
  if (!setup || !setup->Setup) return;
  const TSetupRecord& record = *setup->Setup;
  // Paper size, scale, orientation, resolution and copies are written only when the record says
  // they were initialised.
  const bool initialised = !record.Get_PrintOptionsNotInit();
  const int32_t options = record.GetPrintOptions(true);
  writer_.WriteStartElement(u"pageSetup");
  if (initialised) {
    writer_.WriteAtt(u"paperSize", record.Get_PaperSize(), 1);
    writer_.WriteAtt(u"scale", record.Get_Scale(), 100);
  }
  if (const std::optional<int32_t> first = record.Get_PageStart()) writer_.WriteAtt(u"firstPageNumber", *first);
  writer_.WriteAtt(u"fitToWidth", record.Get_FitWidth(), 1);
  writer_.WriteAtt(u"fitToHeight", record.Get_FitHeight(), 1);
  if (options & TSetupRecord::kLeftToRight) writer_.WriteAtt(u"pageOrder", u"overThenDown");
  if (!initialised) writer_.WriteAtt(u"usePrinterDefaults", false);
  if (options & TSetupRecord::kNoColor) writer_.WriteAtt(u"blackAndWhite", true);
  if (options & TSetupRecord::kDraft) writer_.WriteAtt(u"draft", true);
  if (initialised) writer_.WriteAtt(u"orientation", (options & TSetupRecord::kPortrait) ? u"portrait" : u"landscape");
  if (options & TSetupRecord::kUsePage) writer_.WriteAtt(u"useFirstPageNumber", true);
  // The kEndNotes bit is looked at only when kNotes is set; on its own it has no effect.
  if (options & TSetupRecord::kNotes)
    writer_.WriteAtt(u"cellComments", (options & TSetupRecord::kEndNotes) ? u"atEnd" : u"asDisplayed");
  static constexpr const char16_t* kErrors[] = {u"", u"blank", u"dash", u"NA"};
  // The error style sits in bits 10 and 11. Options of 0x0800 shift down to 2 and select "dash";
  // the mask keeps the index inside the four entries.
  writer_.WriteAtt(u"errors", kErrors[(options >> kErrorsShift) & 3]);
  if (initialised) {
    writer_.WriteAtt(u"horizontalDpi", record.Get_HPrintRes(), 600);
    writer_.WriteAtt(u"verticalDpi", record.Get_VPrintRes(), 600);
    writer_.WriteAtt(u"copies", record.Get_Copies(), 1);
  }
  if (setup->Pls) writer_.WriteRelationship(u"id", ++relationship);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteHeaderFooter(const TPageSetup* setup) {
  if (!setup) return;
  const THeaderAndFooter texts = setup->HeaderAndFooter;
  writer_.WriteStartElement(u"headerFooter");
  writer_.WriteAtt(u"differentOddEven", texts.DifferentOddEven, false);
  writer_.WriteAtt(u"differentFirst", texts.DifferentFirst, false);
  writer_.WriteAtt(u"scaleWithDoc", texts.ScaleWithDoc, true);
  writer_.WriteAtt(u"alignWithMargins", texts.AlignWithMargins, true);
  if (!texts.DefaultHeader.empty()) writer_.WriteElement(u"oddHeader", texts.DefaultHeader);
  if (!texts.DefaultFooter.empty()) writer_.WriteElement(u"oddFooter", texts.DefaultFooter);
  // Even and first page texts are written even when empty once their flag is set, unlike the odd
  // ones above. The schema expects the order odd, even, first.
  if (texts.DifferentOddEven) {
    writer_.WriteElement(u"evenHeader", texts.EvenHeader);
    writer_.WriteElement(u"evenFooter", texts.EvenFooter);
  }
  if (texts.DifferentFirst) {
    writer_.WriteElement(u"firstHeader", texts.FirstHeader);
    writer_.WriteElement(u"firstFooter", texts.FirstFooter);
  }
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteRowBreaks(const TSheet& sheet) { WriteBreaks(u"rowBreaks", sheet.SheetGlobals->HPageBreaks); }

void TXlsxRecordWriter::WriteColBreaks(const TSheet& sheet) { WriteBreaks(u"colBreaks", sheet.SheetGlobals->VPageBreaks); }

void TXlsxRecordWriter::WriteBreaks(std::u16string_view name, const TBasePageBreakList& breaks) {
  const int32_t count = breaks.Get_Count();
  // With bit 0 of ErrorActions set, too many breaks are raised as an error before the element is
  // opened. Otherwise the problem is traced and the full list is still written.
  if (count > TBasePageBreakList::kMaxBreaks) {
    if (workbook_.ErrorActions() & 1) XlsMessages::ThrowException(XlsErr::xeTooManyPageBreaks);
    TDudiDurTrace::Write(std::make_unique<TXlsTooManyPageBreaksError>(XlsMessages::GetString(XlsErr::xeTooManyPageBreaks),
                                                                       workbook_.FileName()));
  }
  writer_.WriteStartElement(name);
  if (count > 0) {
    writer_.WriteAtt(u"count", count);
    writer_.WriteAtt(u"manualBreakCount", count);
  }
  for (int32_t i = 0; i < count; ++i) {
    const TPageBreak& item = breaks.Get_Item(i);
    writer_.WriteStartElement(u"brk", false);
    writer_.WriteAtt(u"id", item.Position);
    // Zero is the schema default for both min and max, so leaving it out loses nothing.
    if (item.First > 0) writer_.WriteAtt(u"min", item.First);
    if (item.Last > 0) writer_.WriteAtt(u"max", item.Last);
    // Each break is marked manual, which is why manualBreakCount above equals count.
    writer_.WriteAtt(u"man", true);
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

// The chart schema wants header and footer, then margins, then page setup. The counter is local
// and starts at 0, so printer settings get relationship 1.
void TXlsxRecordWriter::WriteChartPrintSettings(bool is_chart, const TPageSetup* setup) {
  int32_t relationship = 0;
  WriteHeaderFooter(setup);
  WritePageMargins(setup, u"l", u"b", u"r", u"t");
  WritePageSetup(is_chart, setup, relationship);
}

// Joins the Pls record with its chain of continuation records, in order, into one block. The
// result is empty when there is no Pls record.
RawByteString TXlsxRecordWriter::GetPrinterSettings(const TPageSetup& setup) {
  RawByteString bytes;
  for (const TxBaseRecord* record = setup.Pls.get(); record; record = record->Continue())
    bytes.append(reinterpret_cast<const char*>(record->Data().data()), record->Data().size());
  return bytes;
}

}  // namespace vl::xls
