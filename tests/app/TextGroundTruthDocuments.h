#pragma once
// The four documents of unique words whose LibreOffice PDFs the text export's ground truth reads: a
// monospaced one, one of headings, one of two-column pages and a titled two-column section.
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "export/pipeline/WordCompare.h"

namespace vl::test {

inline constexpr size_t kMonoWidth = 72;

inline const char* const kStems[] = {"river", "stone", "maple", "cloud", "ember", "quartz", "harbor", "lantern",
                              "meadow", "copper", "violet", "falcon", "timber", "silver", "orchard"};

// Unique words: a letter word and a running number.
struct TWordSource {
  int Number = 1;
  std::string Next() {
    const int n = Number++;
    return kStems[(n * 7) % 15] + std::to_string(n);
  }
  std::string Words(int ACount) {
    std::string text;
    for (int i = 0; i < ACount; ++i) text += (i ? " " : "") + Next();
    return text;
  }
};

inline std::string XmlPageLayout(const std::string& AColumns) {
  return "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
         "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
         "fo:margin-right=\"2cm\">" +
         AColumns + "</style:page-layout-properties></style:page-layout>";
}

inline const char* const kMasterPage = "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>";

// The source of one document: its words in reading order, each with the column it stands in (-1
// for full-width text).
struct TSourceDocument {
  std::string Fodt;
  std::vector<std::string> Words;
  std::map<std::string, int> Column;
  std::vector<std::vector<std::string>> MonoLines;  // the monospaced document's lines, as written
  void Add(const std::string& AText, int AColumn) {
    for (const std::string& word : test::Words(AText)) {
      Words.push_back(word);
      Column[word] = AColumn;
    }
  }
};

// Three pages of monospaced lines of at most 72 characters, indented with spaces; every tenth line
// starts at the least indentation and is exactly 72 characters long.
inline TSourceDocument MonospacedDocument() {
  TSourceDocument doc;
  TWordSource source;
  std::string body;
  for (int i = 0; i < 180; ++i) {
    const bool full = i % 10 == 0;
    const size_t indent = full ? 0 : static_cast<size_t>((i * 7) % 11 + 1);
    const size_t limit = full ? kMonoWidth : kMonoWidth - static_cast<size_t>((i * 5) % 23);
    std::string line(indent, ' ');
    for (std::string word = source.Next();; word = source.Next()) {
      const std::string next = (line.size() > indent ? " " : "") + word;
      if (line.size() + next.size() > limit) {
        source.Number--;
        break;
      }
      line += next;
    }
    if (full) {  // the last word is lengthened to reach the full width
      const size_t pos = line.find_last_of(' ') + 1;
      const std::string digits = line.substr(line.find_first_of("0123456789", pos));
      line = line.substr(0, line.size() - digits.size()) + std::string(kMonoWidth - line.size(), 'x') + digits;
    }
    doc.MonoLines.push_back(test::Words(line));
    doc.Add(line, -1);
    body += "<text:p text:style-name=\"Mono\">" + (indent ? "<text:s text:c=\"" + std::to_string(indent) + "\"/>" : "") +
            line.substr(indent) + "</text:p>\n";
  }
  const std::string styles =
      XmlPageLayout("") +
      "<style:style style:name=\"Mono\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:margin-top=\"0cm\" fo:margin-bottom=\"0cm\"/><style:text-properties fo:font-family=\"'Liberation Mono'\" "
      "style:font-family-generic=\"modern\" style:font-pitch=\"fixed\" fo:font-size=\"10pt\"/></style:style>";
  doc.Fodt = test::FodtDocument(body, "0cm", styles, kMasterPage);
  return doc;
}

inline TSourceDocument HeadingsDocument() {
  TSourceDocument doc;
  TWordSource source;
  std::string body;
  for (int h = 0; h < 6; ++h) {
    const std::string heading = source.Words(3);
    doc.Add(heading, -1);
    body += "<text:h text:style-name=\"Heading\" text:outline-level=\"1\">" + heading + "</text:h>\n";
    for (int p = 0; p < 2; ++p) {
      const std::string paragraph = source.Words(60);
      doc.Add(paragraph, -1);
      body += "<text:p>" + paragraph + "</text:p>\n";
    }
  }
  const std::string styles = XmlPageLayout("") +
                             "<style:style style:name=\"Heading\" style:family=\"paragraph\"><style:text-properties "
                             "fo:font-size=\"16pt\" fo:font-weight=\"bold\"/></style:style>";
  doc.Fodt = test::FodtDocument(body, "0.25cm", styles, kMasterPage);
  return doc;
}

inline const char* const kColumnBreakStyle =
    "<style:style style:name=\"ColBreak\" style:family=\"paragraph\"><style:paragraph-properties "
    "fo:break-before=\"column\"/></style:style>";

// Four pages of two columns with a 1 cm gutter; a column break starts every column's text.
inline TSourceDocument TwoColumnPagesDocument() {
  TSourceDocument doc;
  TWordSource source;
  std::string body;
  for (int column = 0; column < 8; ++column)
    for (int p = 0; p < 2; ++p) {
      const std::string paragraph = source.Words(45);
      doc.Add(paragraph, column);
      body += std::string(p == 0 && column > 0 ? "<text:p text:style-name=\"ColBreak\">" : "<text:p>") + paragraph +
              "</text:p>\n";
    }
  const std::string styles =
      XmlPageLayout("<style:columns fo:column-count=\"2\" fo:column-gap=\"1cm\"/>") + kColumnBreakStyle;
  doc.Fodt = test::FodtDocument(body, "0.25cm", styles, kMasterPage);
  return doc;
}

// A full-width title above a two-column section.
inline TSourceDocument TitledSectionDocument() {
  TSourceDocument doc;
  TWordSource source;
  const std::string title = source.Words(4);
  doc.Add(title, -1);
  std::string body = "<text:p text:style-name=\"Title\">" + title + "</text:p>\n";
  body += "<text:section text:style-name=\"Cols\" text:name=\"Columns\">\n";
  for (int column = 0; column < 2; ++column)
    for (int p = 0; p < 3; ++p) {
      const std::string paragraph = source.Words(40);
      doc.Add(paragraph, column);
      body += std::string(p == 0 && column > 0 ? "<text:p text:style-name=\"ColBreak\">" : "<text:p>") + paragraph +
              "</text:p>\n";
    }
  body += "</text:section>\n";
  const std::string styles =
      XmlPageLayout("") + kColumnBreakStyle +
      "<style:style style:name=\"Title\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"18pt\"/>"
      "</style:style><style:style style:name=\"Cols\" style:family=\"section\"><style:section-properties>"
      "<style:columns fo:column-count=\"2\" fo:column-gap=\"1cm\"/></style:section-properties></style:style>";
  doc.Fodt = test::FodtDocument(body, "0.25cm", styles, kMasterPage);
  return doc;
}

}  // namespace vl::test
