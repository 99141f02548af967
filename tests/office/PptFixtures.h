/*
 * Builds flat ODF documents as XML strings in memory. Each of the three document functions makes a
 * body, takes the properties from MetaXml and lets OfficeDocument wrap both in the root element. A
 * caller that passes no properties gets the defaults of TOfficeMeta, so a test can create a
 * default one and know what to expect in the converted file. Texts are inserted as they are,
 * without escaping, so they must be UTF-8 and free of characters such as an ampersand that XML
 * reserves.
 */
#pragma once
// Flat ODF documents with document properties, from which LibreOffice writes the Office files that the
// compound-file and record tests read.
#include <string>
#include <vector>

namespace vl::ppt::test {

struct TOfficeMeta {
  // The literal is split after the escapes because a hex escape takes in all hex digits that
  // follow, and the "be" of "ber" would count as such. The letters outside ASCII make the title
  // show whether its encoding survives the conversion.
  std::string Title = "Quartalsbericht \xC3\xBC" "ber Maße";
  std::string Subject = "Umsatz";
  std::string Author = "Anna Autorin";
  std::string Keywords = "Bericht";
  std::string Comments = "Ein Kommentar";
};

// The author is written twice, as first and as last creator, so the result does not depend on
// which of them a converter takes.
inline std::string MetaXml(const TOfficeMeta& meta) {
  return "<office:meta><dc:title>" + meta.Title + "</dc:title><dc:subject>" + meta.Subject +
         "</dc:subject><meta:initial-creator>" + meta.Author + "</meta:initial-creator><dc:creator>" + meta.Author +
         "</dc:creator><meta:keyword>" + meta.Keywords + "</meta:keyword><dc:description>" + meta.Comments +
         "</dc:description></office:meta>\n";
}

// The mimetype is only the last part, such as "text", and the body must bring its own element,
// such as office:text. The prefixes used by the builders are declared here; a body with a new
// prefix needs its namespace added, or the XML does not parse.
inline std::string OfficeDocument(const std::string& mimetype, const std::string& meta, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
         "xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.2\" office:mimetype=\"application/"
         "vnd.oasis.opendocument." + mimetype + "\">\n" + meta + "<office:body>" + body + "</office:body></office:document>\n";
}

// A small PNG of 8 by 8 pixels.
inline const char* kSmallPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAJUlEQVR4nGNgYGBQUFBwcHBISEhoaGhYsGDBgQMHHjx4wDC0JABYmVQBZ/BRiwAAAABJRU5ErkJggg==";

// A presentation of the given slides, each with its text, a rectangle and an ellipse; the first slide
// also carries a hyperlink and, when asked, a picture.
inline std::string Presentation(const std::vector<std::string>& slides, bool with_picture,
                                const TOfficeMeta& meta = {}) {
  std::string pages;
  // Pages are named from 1, so slide 0 becomes page1. An empty list gives a presentation element
  // without pages.
  for (size_t i = 0; i < slides.size(); ++i) {
    pages += "<draw:page draw:name=\"page" + std::to_string(i + 1) + "\">"
             "<draw:frame svg:x=\"2cm\" svg:y=\"2cm\" svg:width=\"20cm\" svg:height=\"3cm\"><draw:text-box><text:p>" +
             slides[i];
    // The paragraph is still open here, so the link follows the slide's text in the same line:
    // "Erste Folie Bericht".
    if (i == 0) pages += " <text:a xlink:type=\"simple\" xlink:href=\"https://example.org/report\">Bericht</text:a>";
    pages += "</text:p></draw:text-box></draw:frame>"
             "<draw:rect svg:x=\"3cm\" svg:y=\"8cm\" svg:width=\"5cm\" svg:height=\"4cm\"/>"
             "<draw:ellipse svg:x=\"12cm\" svg:y=\"8cm\" svg:width=\"4cm\" svg:height=\"4cm\"/>";
    // The image data stands in the document itself as base64, so the conversion needs no second
    // file. The explicit std::string is required, as two character pointers cannot be joined with
    // a plus.
    if (i == 0 && with_picture)
      pages += std::string("<draw:frame svg:x=\"18cm\" svg:y=\"10cm\" svg:width=\"4cm\" svg:height=\"4cm\"><draw:image>"
                           "<office:binary-data>") + kSmallPngBase64 + "</office:binary-data></draw:image></draw:frame>";
    pages += "</draw:page>\n";
  }
  return OfficeDocument("presentation", MetaXml(meta), "<office:presentation>" + pages + "</office:presentation>");
}

inline std::string TextDocument(const TOfficeMeta& meta = {}) {
  return OfficeDocument("text", MetaXml(meta), "<office:text><text:p>Ein Absatz Text.</text:p></office:text>");
}

// One sheet with a single cell. The cell has a text paragraph but no value attribute, so 42 is
// given as text.
inline std::string SpreadsheetDocument(const TOfficeMeta& meta = {}) {
  return OfficeDocument("spreadsheet", MetaXml(meta),
                        "<office:spreadsheet><table:table table:name=\"Tabelle1\"><table:table-row><table:table-cell>"
                        "<text:p>42</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet>");
}

}  // namespace vl::ppt::test
