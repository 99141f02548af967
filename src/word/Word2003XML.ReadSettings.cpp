// The readers of the office and core properties, the document settings and section properties.
#include "Word2003XML.h"
#include "Word2003XML.Reading.h"
#include "WordML.Document.h"

namespace vl {

namespace {

// Picks the conversion in ReadPropertyValue and, with it, the C++ type that the untyped field
// pointer is cast to.
enum class TPropertyKind : uint8_t { Text, Integer, Date };

// An element's text into a field; checked kinds skip an empty element.
void ReadPropertyValue(const TXMLNode& ANode, TPropertyKind AKind, bool AChecked, void* AField) {
  const std::optional<UnicodeString> value = ANode.NodeValue();
  // A checked field keeps its earlier value when the element has no text. Without this return, an
  // empty Pages element would send an empty string through ReadInteger and overwrite the count.
  if (AChecked && !value) return;
  switch (AKind) {
    // The compiler can't check these casts: the field must be a UnicodeString for Text, an int32_t
    // for Integer and a TDateTime for Date. An unchecked Text element without text clears its
    // field.
    case TPropertyKind::Text: *static_cast<UnicodeString*>(AField) = value.value_or(UnicodeString()); break;
    case TPropertyKind::Integer: *static_cast<int32_t*>(AField) = ReadInteger(value.value_or(UnicodeString())); break;
    case TPropertyKind::Date:
      *static_cast<TDateTime*>(AField) = ConvertWordMLDateTimeStrToDateTime(value.value_or(UnicodeString()));
      break;
  }
}

// One row of a reader's table, tying an element name to the field that takes its text. A new
// property needs just a new row, provided Kind agrees with the real type behind Field.
struct TPropertyField {
  const char* Name;
  TPropertyKind Kind;
  bool Checked;
  // Points into the caller's properties object and owns nothing; the rows live only as long as the
  // ReadPropertyFields call they are passed to.
  void* Field;
};

// Runs through the children in document order and looks each one up in the table. Names without a
// row are passed over, and when an element occurs twice the later one overwrites the earlier,
// unless it is checked and empty.
void ReadPropertyFields(const TXMLNode& ANode, std::initializer_list<TPropertyField> AFields) {
  for (const TXMLNode& child : ANode.ChildNodes()) {
    // The prefix is left out of the comparison, so one table can serve elements from several
    // namespaces, as in core properties, where title and revision carry different prefixes. Case
    // does count.
    const std::string_view name = child.LocalName();
    for (const TPropertyField& field : AFields) {
      if (name != field.Name) continue;
      ReadPropertyValue(child, field.Kind, field.Checked, field.Field);
      break;
    }
  }
}

// Sets the section type from the val attribute. A value that matches none of the spellings leaves
// the type as it was, with no error.
void ReadSectionType(TWordMLSectionProperties& AProperties, const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    if (attribute.LocalName() != "val") continue;
    const std::string_view value = attribute.RawValue();
    // "continuous" is spelt the same in both markups, so a plain comparison does; the other values
    // go to ReadMarkup with a hyphenated and a camel-case spelling.
    if (value == "continuous") AProperties.FSectionType = TWMLSectionType::wmlSectionType_Continuous;
    else if (TWord2003XMLFiler::ReadMarkup(value, "next-page", "nextPage"))
      AProperties.FSectionType = TWMLSectionType::wmlSectionType_Page;
    else if (TWord2003XMLFiler::ReadMarkup(value, "even-page", "evenPage"))
      AProperties.FSectionType = TWMLSectionType::wmlSectionType_EvenPage;
    else if (TWord2003XMLFiler::ReadMarkup(value, "odd-page", "oddPage"))
      AProperties.FSectionType = TWMLSectionType::wmlSectionType_OddPage;
  }
}

// Stores width and height just as written; the orientation is kept beside them and doesn't swap
// them.
void ReadPageSize(TWordMLSectionProperties& AProperties, const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    const std::string_view name = attribute.LocalName();
    if (name == "w") {
      ReadIntegerInto(AProperties.FPageWidth, attribute);
    } else if (name == "h") {
      ReadIntegerInto(AProperties.FPageHeight, attribute);
    } else if (name == "orient") {
      // An unknown orientation raises an error, whereas an unknown section type or view is
      // ignored.
      const std::string_view value = attribute.RawValue();
      if (value == "portrait") AProperties.FOrientation = TWMLPageOrientation::wmlPageOrientationPortrait;
      else if (value == "landscape") AProperties.FOrientation = TWMLPageOrientation::wmlPageOrientationLandscape;
      else RaiseInvalidWordML();
    }
  }
}

// Maps each attribute name to its target field first, so that the conversion stands in one place.
void ReadPageMargin(TWordMLSectionProperties& AProperties, const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    const std::string_view name = attribute.LocalName();
    int32_t* field = name == "top"      ? &AProperties.FMarginTop
                     : name == "left"   ? &AProperties.FMarginLeft
                     : name == "bottom" ? &AProperties.FMarginBottom
                     : name == "right"  ? &AProperties.FMarginRight
                     : name == "header" ? &AProperties.FHeader
                     : name == "footer" ? &AProperties.FFooter
                     : name == "gutter" ? &AProperties.FGutter
                                        : nullptr;
    // The pointer is null for an attribute outside the list, which is then skipped.
    if (field) ReadIntegerInto(*field, attribute);
  }
}

// Reads the attributes shared by the columns, then, for columns of unequal width, one list entry
// per child element.
void ReadPageCols(TWordMLSectionProperties& AProperties, const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    const std::string_view name = attribute.LocalName();
    if (name == "space") ReadIntegerInto(AProperties.FColsSpace, attribute);
    else if (name == "num") ReadIntegerInto(AProperties.FColsNum, attribute);
    else if (name == "equalWidth") AProperties.FColsEqualWidth = ConvertWordMLOnOffToBool(attribute.Text());
    else if (name == "sep") AProperties.FColumnSeparator = ConvertWordMLOnOffToBool(attribute.Text());
  }
  // This test must wait until the attribute loop is done, since equalWidth may stand after the
  // others. With equal widths the children are not read and the column list gets no entries. If
  // the attribute is absent, the value already in the properties decides.
  if (AProperties.FColsEqualWidth) return;
  for (const TXMLNode& child : ANode.ChildNodes()) {
    // Entries are appended to whatever the list holds, one for each child whatever its name, so
    // reading two cols elements into the same properties adds up their columns. The number of
    // entries is not compared with FColsNum.
    TWordMLColElement& column = *AProperties.FColumnList.AddColumn();
    for (const TXMLNode& attribute : child.AttributeNodes()) {
      if (attribute.LocalName() == "w") ReadIntegerInto(column.FColWidth, attribute);
      else if (attribute.LocalName() == "space") ReadIntegerInto(column.FColSpace, attribute);
    }
  }
}

// A val other than the four names keeps the view style set before.
void ReadView(TWordMLDocumentProperties& AProperties, const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    if (attribute.LocalName() != "val") continue;
    const std::string_view value = attribute.RawValue();
    if (value == "print") AProperties.FViewStyle = TWMLWordViewStyle::wmlViewStyle_Print;
    else if (value == "web") AProperties.FViewStyle = TWMLWordViewStyle::wmlViewStyle_Web;
    else if (value == "outline") AProperties.FViewStyle = TWMLWordViewStyle::wmlViewStyle_Outline;
    else if (value == "normal") AProperties.FViewStyle = TWMLWordViewStyle::wmlViewStyle_Normal;
  }
}

void ReadZoom(TWordMLDocumentProperties& AProperties, const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    if (attribute.LocalName() != "percent") continue;
    // The number goes into a local first, so FZoom is written only after a successful read and
    // never holds an out-of-range value from here.
    int32_t zoom = 0;
    // Accepts 10 to 500, both ends included, and replaces anything else with 100: 75 stays 75,
    // while 9 and 501 both become 100.
    if (ReadIntegerInto(zoom, attribute)) AProperties.FZoom = zoom < 10 || zoom > 500 ? 100 : zoom;
  }
}

}  // namespace

// Fills two objects from one flat list of elements: descriptive texts and dates go to the core
// properties, while the counts, the editing time and the company go to the extended ones.
void TWord2003XMLFiler::ReadOfficeProperties(TWordMLOfficeProperties& AProperties, const TXMLNode& ANode) {
  TWordMLCoreProperties& core = AProperties.FCoreProperties;
  TWordMLExtendedProperties& extended = AProperties.FExtendedProperties;
  using K = TPropertyKind;
  ReadWrapped([&] {
    // Text rows are unchecked, so an empty element clears the field; number and date rows are
    // checked and keep the old value. Author and Creator both write FAuthor, so whichever comes
    // later in the document wins.
    ReadPropertyFields(ANode, {{"Title", K::Text, false, &core.FTitle},
                               {"Subject", K::Text, false, &core.FSubject},
                               {"Author", K::Text, false, &core.FAuthor},
                               {"Keywords", K::Text, false, &core.FKeyWords},
                               {"Description", K::Text, false, &core.FDescription},
                               {"LastAuthor", K::Text, false, &core.FLastAuthor},
                               {"Revision", K::Text, false, &core.FRevision},
                               {"TotalTime", K::Integer, true, &extended.FTotalEditingTime},
                               {"Created", K::Date, true, &core.FCreatedUTC},
                               {"Modified", K::Date, true, &core.FModifiedUTC},
                               {"LastSaved", K::Date, true, &core.FLastSavedUTC},
                               {"Pages", K::Integer, true, &extended.FPageCount},
                               {"Words", K::Integer, true, &extended.FWordCount},
                               {"Category", K::Text, false, &core.FCategory},
                               {"Characters", K::Integer, true, &extended.FCharacterCount},
                               {"Company", K::Text, false, &extended.FCompany},
                               {"Manager", K::Text, false, &core.FManager},
                               {"Lines", K::Integer, true, &extended.FLineCount},
                               {"Paragraphs", K::Integer, true, &extended.FParagraphCount},
                               {"CharactersWithSpaces", K::Integer, true, &extended.FCharactersWithSpacesCount},
                               {"Version", K::Text, false, &core.FVersion},
                               {"Creator", K::Text, false, &core.FAuthor}});
  });
}

void TWord2003XMLFiler::ReadCoreProperties(TOfficeMLProperties& AProperties, const TXMLNode& ANode) {
  using K = TPropertyKind;
  ReadWrapped([&] {
    // Here the text rows are checked too, so an empty title leaves FTitle alone, unlike in
    // ReadOfficeProperties. The names are matched with their case, which differs between the two
    // tables.
    ReadPropertyFields(ANode, {{"title", K::Text, true, &AProperties.FTitle},
                               {"creator", K::Text, true, &AProperties.FAuthor},
                               {"lastModifiedBy", K::Text, true, &AProperties.FLastAuthor},
                               {"revision", K::Text, true, &AProperties.FRevision},
                               {"created", K::Date, true, &AProperties.FCreatedUTC},
                               {"modified", K::Date, true, &AProperties.FModifiedUTC},
                               {"description", K::Text, true, &AProperties.FDescription},
                               {"LastSaved", K::Date, true, &AProperties.FLastSavedUTC},
                               {"version", K::Text, true, &AProperties.FVersion}});
  });
}

// Takes over the few settings that have a field and passes over the rest.
void TWord2003XMLFiler::ReadWordDocumentProperties(TWordMLDocumentProperties& AProperties, const TXMLNode& ANode) {
  ReadWrapped([&] {
    for (const TXMLNode& child : ANode.ChildNodes()) {
      // Here the prefix does count: a child from another namespace is skipped even if its local
      // name is "view" or "zoom".
      if (child.Prefix() != FWordMLPrefix) continue;
      const std::string_view name = child.LocalName();
      // View and zoom carry their value in an attribute. The three names after them act by being
      // present, and two of them are worded as negatives, so they set their flag to false.
      if (name == "view") ReadView(AProperties, child);
      else if (name == "zoom") ReadZoom(AProperties, child);
      else if (name == "displayBackgroundShape") AProperties.FDisplayBackGroundShape = true;
      else if (name == "doNotShadeFormData") AProperties.FShadeFormData = false;
      else if (name == "dontDisplayPageBoundaries") AProperties.FDisplayPageBoundaries = false;
    }
  });
}

// Hands each known child to its own helper. Children are matched by local name alone, and an
// absent child leaves its fields at the values the caller passed in.
void TWord2003XMLFiler::ReadSectionProperties(TWordMLSectionProperties& AProperties, const TXMLNode& ANode) {
  ReadWrapped([&] {
    for (const TXMLNode& child : ANode.ChildNodes()) {
      const std::string_view name = child.LocalName();
      if (name == "pgSz") {
        ReadPageSize(AProperties, child);
      } else if (name == "pgMar") {
        ReadPageMargin(AProperties, child);
      } else if (name == "cols") {
        ReadPageCols(AProperties, child);
      } else if (name == "docGrid") {
        // It is the attribute's name that has two spellings here, not its value as in
        // ReadSectionType, so ReadMarkup is given the local name.
        for (const TXMLNode& attribute : child.AttributeNodes())
          if (ReadMarkup(attribute.LocalName(), "line-pitch", "linePitch"))
            ReadIntegerInto(AProperties.FDocGridLinePitch, attribute);
      } else if (name == "type") {
        ReadSectionType(AProperties, child);
      }
    }
  });
}

}  // namespace vl
