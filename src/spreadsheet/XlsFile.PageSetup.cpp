// The page header and footer, the print margins and the printer driver settings of the active sheet.
#include "PageSetup.h"
#include "UXlsEscher.h"
#include "XlsFile.h"

namespace vl::xls {

THeaderAndFooter TXlsFile::GetPageHeaderAndFooter() const { return CurrentSheet().PageSetup->HeaderAndFooter; }

void TXlsFile::SetPageHeaderAndFooter(const THeaderAndFooter& value) {
  CurrentSheet().PageSetup->HeaderAndFooter = value;
}

TXlsImgType TXlsFile::GetHeaderOrFooterImage(THeaderAndFooterKind kind, THeaderAndFooterPos place,
                                             TStream& stream) const {
  return CurrentSheet().HeaderFooterObjectDrawing().GetDrawingFromStream(kind, place, stream);
}

IHeaderOrFooterImagePropertiesPtr TXlsFile::GetHeaderOrFooterImageProperties(THeaderAndFooterKind kind,
                                                                            THeaderAndFooterPos place) const {
  return CurrentSheet().HeaderFooterObjectDrawing().GetHeaderOrFooterImageProperties(kind, place);
}

void TXlsFile::SetHeaderOrFooterImage(THeaderAndFooterKind kind, THeaderAndFooterPos place,
                                      const THeaderOrFooterImageProperties& properties, TXlsImgType type,
                                      const TBytes& bytes) {
  TDrawing& drawing = CurrentSheet().HeaderFooterObjectDrawing();
  if (bytes.empty()) drawing.DeleteHeaderOrFooterImage(kind, place);
  else drawing.AssignHeaderOrFooterDrawing(kind, place, properties, type, bytes);
}

void TXlsFile::FillPageHeaderOrFooter(const UnicodeString& text, UnicodeString& left, UnicodeString& center,
                                      UnicodeString& right) {
  const auto starts_with_code = [&text](char16_t code) {
    return text.size() >= 2 && text[0] == u'&' && text[1] == code;
  };
  const UnicodeString full = starts_with_code(u'L') || starts_with_code(u'C') || starts_with_code(u'R')
                                 ? text
                                 : u"&C" + text;
  const size_t positions[3] = {full.find(u"&L"), full.find(u"&C"), full.find(u"&R")};
  UnicodeString* sections[3] = {&left, &center, &right};
  for (size_t i = 0; i < 3; ++i) {
    sections[i]->clear();
    if (positions[i] == UnicodeString::npos) continue;
    const size_t start = positions[i] + 2;
    size_t end = full.size();
    for (size_t other = 0; other < 3; ++other)
      if (other != i && positions[other] != UnicodeString::npos && positions[other] >= start)
        end = std::min(end, positions[other]);
    *sections[i] = full.substr(start, end - start);
  }
}

UnicodeString TXlsFile::GetPageHeaderOrFooterAsHtml(const UnicodeString& section, const UnicodeString& image_html,
                                                    THtmlVersion version) const {
  CheckOpen();
  if (section.empty()) return {};
  THeaderFooterContext context;
  context.Colors = &workbook_->Globals().WorkbookColors();
  context.SheetName = Get_SheetName();
  context.FileName = active_file_name_;
  return TPageHeaderFooterRecord::AsHtml(context, section, image_html, nullptr, version);
}

TXlsMargins TXlsFile::GetPrintMargins() const { return CurrentSheet().Get_Margins(); }

void TXlsFile::SetPrintMargins(const TXlsMargins& margins) { CurrentSheet().Set_Margins(margins); }

TBytes TXlsFile::GetPrinterDriverSettings() const {
  TBytes settings;
  for (const TxBaseRecord* part = CurrentSheet().PageSetup->Pls.get(); part; part = part->Continue())
    settings.insert(settings.end(), part->Data().begin(), part->Data().end());
  return settings;
}

void TXlsFile::SetPrinterDriverSettings(const TBytes& settings) {
  TPageSetup& setup = *CurrentSheet().PageSetup;
  setup.Pls = settings.empty() ? nullptr : TPlsRecord::FromLongData(settings);
}

}  // namespace vl::xls
