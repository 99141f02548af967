#include "XlsxRichStringWriter.h"

#include "OpenXmlWriter.h"
#include "XlsxFormatElements.h"

namespace vl::xls {

void TXlsxRichStringWriter::WriteRichOrPlainText(TOpenXmlWriter& writer, const IWorkbookFonts* fonts,
                                                 const TExcelString& text) {
  const TBytes& packed = text.RunBytes();
  if (!text.Get_HasRichText() || packed.size() < 4 || !fonts) {
    WriteT(writer, text.Text());
    return;
  }
  TRTFRunList runs;
  for (size_t at = 0; at + 4 <= packed.size(); at += 4) {
    const int32_t first = packed[at] | (packed[at + 1] << 8);
    const int32_t font = packed[at + 2] | (packed[at + 3] << 8);
    runs.push_back(TRTFRun::Create(first, fonts->GetFont(font)));
  }
  WriteRichText(writer, runs, text.Text());
}

void TXlsxRichStringWriter::WriteRichOrPlainText(TOpenXmlWriter& writer, const IWorkbookFonts*,
                                                 const TRichString& text) {
  if (text.RTFRunCount() == 0)
    WriteT(writer, text.Text());
  else
    WriteRichText(writer, text.GetRuns(), text.Text());
}

void TXlsxRichStringWriter::WriteRichText(TOpenXmlWriter& writer, const TRTFRunList& runs, std::u16string_view text) {
  const size_t length = text.size();
  auto clamp = [length](int32_t position) { return std::min(static_cast<size_t>(std::max(position, 0)), length); };
  if (!runs.empty() && runs.front().FirstChar > 0) {
    writer.WriteStartElement(u"r", false);
    WriteT(writer, text.substr(0, clamp(runs.front().FirstChar)));
    writer.WriteEndElement();
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    const size_t start = clamp(runs[i].FirstChar);
    const size_t end = i + 1 < runs.size() ? clamp(runs[i + 1].FirstChar) : length;
    if (start >= end) continue;
    writer.WriteStartElement(u"r", false);
    WriteRPr(writer, runs[i].Font);
    WriteT(writer, text.substr(start, end - start));
    writer.WriteEndElement();
  }
}

void TXlsxRichStringWriter::WriteT(TOpenXmlWriter& writer, std::u16string_view text) {
  writer.WriteElement(u"t", text, true);
}

void TXlsxRichStringWriter::WriteRPr(TOpenXmlWriter& writer, const TWbFont& font) {
  writer.WriteStartElement(u"rPr", false);
  TXlsxFontReaderWriter::WriteFont(writer, font, false, TWbApplyFont::Null());
  writer.WriteEndElement();
}

}  // namespace vl::xls
