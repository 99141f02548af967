/*
 * Builds an XLSX package on a stream, one part open at a time, and turns typed values into the XML
 * text of those parts. Opening a part ends the previous one and writes the queued parts, so
 * content must go out before the next part is created. Start tags collect on a stack and reach the
 * XML writer when an attribute, text or child needs them; an element that ends before that leaves
 * no output. Relationships are tied to the current part name, which outlives the part itself.
 * Close ends the last part, drains the queue and finishes the package.
 */
#include "OpenXmlWriter.h"

#include <cmath>
#include <exception>

#include "KV_SysExceptions.h"
#include "WbConvert.h"
#include "WbMessages.h"
#include "WbUtils.h"
#include "XlsxRichStringWriter.h"

namespace vl::xls {

namespace {

using namespace OpenXmlNamespaces;

// Built once on first use. Numbers formatted with it don't depend on the user's regional settings,
// which could otherwise put a decimal comma into the XML.
const TRegionalSettings& Invariant() {
  static const TRegionalSettings culture = TRegionalSettings::InvariantCulture();
  return culture;
}

UnicodeString Decimal(int64_t value) { return Convert::ToString(value); }

int64_t RoundToInt64(double value) {
  const double rounded = std::nearbyint(value);
  // The negated test also catches NaN, for which both comparisons are false. The limit lies just
  // inside the int64_t range, so the cast below stays defined.
  if (!(rounded >= -9.2e18 && rounded <= 9.2e18)) throw ERangeError(u"Range check error");
  return static_cast<int64_t>(rounded);
}

// Folds just the letters a to z; other characters must match exactly.
bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// The digit count is a minimum: 0xAB with 4 digits gives 00AB, while a longer value keeps all its
// digits. The loop runs once even for zero, so zero gives at least one digit.
UnicodeString UpperHex(uint64_t value, int32_t digits) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  UnicodeString text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  if (static_cast<int32_t>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), u'0');
  return text;
}

// Ends in a slash because the type name is appended directly; kRelationships is the same text
// without the slash and serves as an XML namespace.
constexpr const char16_t* kRelationshipTypeBase = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char16_t* kMicrosoft2006RelationshipBase = u"http://schemas.microsoft.com/office/2006/relationships/";

}  // namespace

// Joins the target to the folder of the source, then folds each "/../" with the segment before it.
// From /xl/worksheets/sheet1.xml, the target ../drawings/drawing1.xml becomes
// /xl/worksheets/../drawings/drawing1.xml and then /xl/drawings/drawing1.xml. A target that starts
// with a slash, or an empty source, returns the target unchanged.
UnicodeString TOpenXmlManager::ResolvePartUri(const UnicodeString& source, const UnicodeString& target) {
  if (source.empty() || (!target.empty() && target[0] == u'/')) return target;
  const size_t slash = source.rfind(u'/');
  UnicodeString path = slash == UnicodeString::npos ? UnicodeString() : source.substr(0, slash);
  path += u"/";
  path += target;
  for (size_t up = path.find(u"/../"); up != UnicodeString::npos; up = path.find(u"/../")) {
    const size_t segment = up == 0 ? UnicodeString::npos : path.rfind(u'/', up - 1);
    const size_t from = segment == UnicodeString::npos ? 0 : segment + 1;
    // Removes the segment and the "../" but keeps the slash before the segment. In the example up
    // is 14 and from is 4, so 14 characters go. Every pass shortens the path, which ends the loop.
    path.erase(from, up + 4 - from);
  }
  return path;
}

TOpenXmlWriter::TOpenXmlWriter(TStream& stream, bool compatibility)
    : package_(std::make_unique<TPackageWriter>(stream)), id_prefix_(compatibility ? u"rId" : u"flId") {}

TOpenXmlWriter::~TOpenXmlWriter() {
  if (closed_ || std::uncaught_exceptions() > 0) return;
  try {
    // An exception that left a destructor would terminate the program, so errors stop here.
    // Callers that need to know whether the save worked must call Close themselves.
    Close();
  } catch (...) {  // a save reports its errors through Close
  }
}

void TOpenXmlWriter::Close() {
  if (closed_) return;
  // Set before the work starts, so that a Close that throws is not run a second time by the
  // destructor.
  closed_ = true;
  EndCurrentPart();
  FlushPendingParts();
  EndCurrentPart();
  package_->Finish();
}

// Gives access to the XML writer of the current part. It raises the internal error when no part is
// open and also when the current part is binary, since CreateBinPart leaves xml_ empty.
TXmlWriter& TOpenXmlWriter::Xml() {
  if (!xml_) XlsMessages::ThrowException(XlsErr::xeInternalError);
  return *xml_;
}

// The XML writer must be flushed and released before the part, because it writes to the part's
// stream. Tags still on the stack are dropped without end tags, so a document has to be finished
// with WriteEndDocument first. current_uri_ stays, which lets relationships be made for a part
// that has just ended.
void TOpenXmlWriter::EndCurrentPart() {
  if (xml_) {
    xml_->Flush();
    xml_.reset();
  }
  part_.reset();
  pending_tags_.clear();
  written_tags_ = 0;
}

void TOpenXmlWriter::CreatePart(const UnicodeString& part_name, const UnicodeString& content_type) {
  TStream& stream = CreateBinPart(part_name, content_type);
  xml_ = std::make_unique<TXmlWriter>(stream);
}

// The returned stream belongs to part_ and must not be used after the next part is created or the
// current one ends.
TStream& TOpenXmlWriter::CreateBinPart(const UnicodeString& part_name, const UnicodeString& content_type) {
  EndCurrentPart();
  FlushPendingParts();
  part_ = package_->CreatePart(part_name, content_type);
  // Set after the flush, since each queued part passes through this method too and leaves its own
  // name here.
  current_uri_ = part_name;
  return part_->GetStream();
}

void TOpenXmlWriter::WritePart(const UnicodeString& part_name, const UnicodeString& content_type,
                               std::string_view bytes, size_t start) {
  TStream& stream = CreateBinPart(part_name, content_type);
  // A start at or past the end writes an empty part; the test also keeps the unsigned subtraction
  // from wrapping. With 10 bytes and a start of 3, the last 7 are written.
  if (start < bytes.size()) stream.WriteBuffer(bytes.data() + start, static_cast<int64_t>(bytes.size() - start));
  EndCurrentPart();
}

// Queues a part while another may still be open. It is written when the next part is created, or
// in Close, and the open part is not disturbed.
void TOpenXmlWriter::PushWritePart(const UnicodeString& part_name, const UnicodeString& content_type,
                                   RawByteString bytes) {
  pending_parts_.push_back({part_name, content_type, std::move(bytes)});
}

void TOpenXmlWriter::FlushPendingParts() {
  // The queue is moved out first because WritePart comes back here through CreateBinPart. The
  // nested call must find an empty list, or the same parts would be written again without end.
  std::vector<TPendingPart> queue = std::move(pending_parts_);
  pending_parts_.clear();
  for (const TPendingPart& part : queue) WritePart(part.PartName, part.ContentType, part.Bytes);
}

UnicodeString TOpenXmlWriter::GetRId(int32_t number) const { return id_prefix_ + Decimal(number); }

void TOpenXmlWriter::CreateRelationshipFromUri(const UnicodeString& source, const UnicodeString& type, int32_t id) {
  CreateRelationshipFromUri(source, type, GetRId(id));
}

// Call it after the target part has been created, as the target is current_uri_. For the source
// /xl/workbook.xml and the current part /xl/worksheets/sheet1.xml the stored target is
// worksheets/sheet1.xml.
void TOpenXmlWriter::CreateRelationshipFromUri(const UnicodeString& source, const UnicodeString& type,
                                               const UnicodeString& id) {
  const TUri target = TUri::MakeRelativeUri(TUri(source, TUriKind::Absolute), TUri(current_uri_, TUriKind::Absolute));
  package_->CreateRelationship(source, target.Text, 0, type, id);
}

void TOpenXmlWriter::CreateRelationshipToUri(const UnicodeString& target, int32_t target_mode,
                                             const UnicodeString& type, const UnicodeString& id) {
  package_->CreateRelationship(current_uri_, target, target_mode, type, id);
}

void TOpenXmlWriter::CreateRelationshipToUri(const UnicodeString& source, const UnicodeString& target,
                                             int32_t target_mode, const UnicodeString& type, const UnicodeString& id) {
  package_->CreateRelationship(source, target, target_mode, type, id);
}

// Each successful call uses up a file number, so call it once per sheet and keep the result. The
// international flag matters for kind 3 alone; there the two variants have different prefixes and
// are numbered separately.
TSheetRelationship TOpenXmlWriter::GetSheetRelationship(int32_t kind, bool international) {
  const UnicodeString base = kRelationshipTypeBase;
  switch (kind) {
    case 0:
      return {GetSheetFile(u"/xl/worksheets/sheet"),
              u"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml", u"worksheet",
              base + u"worksheet"};
    case 1:
      return {GetSheetFile(u"/xl/chartsheets/sheet"),
              u"application/vnd.openxmlformats-officedocument.spreadsheetml.chartsheet+xml", u"chartsheet",
              base + u"chartsheet"};
    case 2:
      return {GetSheetFile(u"/xl/dialogsheets/sheet"),
              u"application/vnd.openxmlformats-officedocument.spreadsheetml.dialogsheet+xml", u"dialogsheet",
              base + u"dialogsheet"};
    case 3:
      if (international)
        return {GetSheetFile(u"/xl/macrosheets/intlsheet"), u"application/vnd.ms-excel.intlmacrosheet+xml",
                u"macrosheet", UnicodeString(kMicrosoft2006RelationshipBase) + u"xlIntlMacrosheet"};
      return {GetSheetFile(u"/xl/macrosheets/sheet"), u"application/vnd.ms-excel.macrosheet+xml", u"macrosheet",
              UnicodeString(kMicrosoft2006RelationshipBase) + u"xlMacrosheet"};
    default:
      XlsMessages::ThrowException(XlsErr::xeInternalError);
  }
}

// A prefix seen for the first time starts from a zero entry, so its first file gets number 1, as
// in /xl/worksheets/sheet1.xml, and the next gets 2.
UnicodeString TOpenXmlWriter::GetSheetFile(const UnicodeString& prefix) {
  return prefix + Decimal(++sheet_files_[prefix]) + u".xml";
}

// Writes the tree depth first: the relationship from the source, the part, then its children with
// this part as their source. Child targets are resolved against the absolute name computed here,
// not against the stored relative target. Children without a node are skipped.
void TOpenXmlWriter::WriteAllParts(const UnicodeString& id, const UnicodeString& source,
                                   const TPartsAndRelationships& tree) {
  const UnicodeString name = ResolvePartUri(source, tree.Target);
  CreateRelationshipToUri(source, name, tree.TargetMode, tree.RelationshipType, id);
  WritePart(name, tree.ContentType, tree.Bytes);
  for (const TPartsAndRelationships::TChild& child : tree.Children)
    if (child.Node) WriteAllParts(child.Id, name, *child.Node);
}

// Elements.

void TOpenXmlWriter::WritePendingTags() {
  // Writes from the outermost unwritten tag inwards, so parents come before children. The count
  // advances after each successful write and never passes the stack size.
  for (; written_tags_ < pending_tags_.size(); ++written_tags_) {
    const TTagDef& tag = pending_tags_[written_tags_];
    Xml().WriteStartElement(tag.Prefix, tag.LocalName, tag.Namespace);
  }
}

void TOpenXmlWriter::WriteStartDocument(std::u16string_view root, bool with_relationships) {
  WriteStartDocument(root, {}, kMain);
  // The root tag was written at once and is still open for attributes, so the prefix r can be
  // declared on it. WriteRelationship uses that prefix further down.
  if (with_relationships) Xml().WriteAttributeString(u"xmlns", u"r", {}, kRelationships);
}

void TOpenXmlWriter::WriteStartDocument(std::u16string_view root, std::u16string_view prefix, std::u16string_view ns) {
  Xml().WriteStartDocument(true, u"utf-8");
  WriteStartElement(root, false, prefix, ns);
}

void TOpenXmlWriter::WriteEndDocument() {
  WriteEndElement();
  // Ending the root must empty the stack; anything left means that some WriteStartElement had no
  // matching WriteEndElement.
  if (!pending_tags_.empty()) throw Exception(u"Internal error in xml writer.");
  Xml().WriteEndDocument();
}

void TOpenXmlWriter::WriteStartElement(std::u16string_view local_name, bool deferred) {
  WriteStartElement(local_name, deferred, DefaultPrefix, {});
}

// A deferred tag waits on the stack, while an immediate one also forces out all the waiting tags
// around it. Both kinds need a WriteEndElement.
void TOpenXmlWriter::WriteStartElement(std::u16string_view local_name, bool deferred, std::u16string_view prefix,
                                       std::u16string_view ns) {
  pending_tags_.push_back({UnicodeString(prefix), UnicodeString(local_name), UnicodeString(ns)});
  if (!deferred) WritePendingTags();
}

void TOpenXmlWriter::WriteEndElement() {
  if (pending_tags_.empty()) throw ERangeError(u"Argument out of range");
  // The innermost tag has been written exactly when the two counts are equal. With 3 open tags and
  // 2 written, the first call drops the third silently, and the next finds 2 and 2 and writes an
  // end tag.
  if (pending_tags_.size() <= written_tags_) {
    Xml().WriteEndElement();
    --written_tags_;
  }
  pending_tags_.pop_back();
}

void TOpenXmlWriter::WriteElement(std::u16string_view name, std::u16string_view text, bool detect_space) {
  WriteElement(name, text, {}, DefaultPrefix, detect_space);
}

// Writes a complete element that never enters the stack, so it needs no WriteEndElement. The
// enclosing tags go out first, even if the text is empty.
void TOpenXmlWriter::WriteElement(std::u16string_view name, std::u16string_view text, std::u16string_view ns,
                                  std::u16string_view prefix, bool detect_space) {
  WritePendingTags();
  TXmlWriter& xml = Xml();
  xml.WriteStartElement(prefix, name, ns);
  xml.WriteString(text, detect_space);
  xml.WriteEndElement();
}

void TOpenXmlWriter::WriteElement(std::u16string_view name, int32_t value) { WriteElement(name, Decimal(value), false); }
void TOpenXmlWriter::WriteElement(std::u16string_view name, uint32_t value) { WriteElement(name, Decimal(value), false); }
void TOpenXmlWriter::WriteElement(std::u16string_view name, bool value) {
  WriteElement(name, value ? u"1" : u"0", false);
}
void TOpenXmlWriter::WriteElement(std::u16string_view name, double value) {
  WriteElement(name, ElementNumber(value), false);
}

// A true value gives the bare element, a false one with write_always gives val="0", and a false
// one without it gives nothing and leaves the enclosing tags waiting.
void TOpenXmlWriter::WriteOptionalElement(std::u16string_view name, bool write_always, bool value) {
  if (!write_always && !value) return;
  WritePendingTags();
  Xml().WriteStartElement(DefaultPrefix, name, {});
  if (write_always && !value) Xml().WriteAttributeString(u"val", u"0");
  Xml().WriteEndElement();
}

void TOpenXmlWriter::WriteVal(std::u16string_view name, bool value, bool omit_true) {
  WriteStartElement(name);
  if (!(omit_true && value)) WriteAtt(u"val", value);
  WriteEndElement();
}

void TOpenXmlWriter::WriteString(std::u16string_view text, bool detect_space) {
  WritePendingTags();
  Xml().WriteString(text, detect_space);
}

void TOpenXmlWriter::WriteRaw(std::u16string_view text) {
  WritePendingTags();
  Xml().WriteRaw(text);
}

void TOpenXmlWriter::WriteRichText(const TRichString& text, const IWorkbookFonts* fonts) {
  TXlsxRichStringWriter::WriteRichOrPlainText(*this, fonts, text);
}

void TOpenXmlWriter::WriteRichText(const TExcelString& text, const IWorkbookFonts* fonts) {
  TXlsxRichStringWriter::WriteRichOrPlainText(*this, fonts, text);
}

// Opens the wrapper for the branches that WriteChoice starts. The wrapper and each branch need
// their own WriteEndElement.
void TOpenXmlWriter::WriteStartAlternateContent() {
  WriteStartElement(u"AlternateContent", false, u"mc", kMarkupCompatibility);
}

void TOpenXmlWriter::WriteChoice(int32_t branch, bool drawing) {
  if (branch == 0 || branch == 1) {
    WriteStartElement(u"Fallback", false, u"mc", kMarkupCompatibility);
    return;
  }
  if (branch != 2) XlsMessages::ThrowException(XlsErr::xeInternalError);
  if (drawing)
    WriteChoice(u"a14", kDrawingML2010);
  else
    WriteChoice(u"x14", kSpreadsheetML2009);
}

void TOpenXmlWriter::WriteChoice(std::u16string_view prefix, std::u16string_view ns) {
  WriteStartElement(u"Choice", false, u"mc", kMarkupCompatibility);
  // Requires refers to the namespace by its prefix, so the prefix is declared on the same element.
  Xml().WriteAttributeString(u"xmlns", prefix, {}, ns);
  Xml().WriteAttributeString(u"Requires", prefix);
}

// Without ext_uri, every fragment that is not excluded is written; with it, the first one that
// matches and is not excluded. A null storage leaves the waiting tags alone, but an empty list or
// one with no match still forces them out.
void TOpenXmlWriter::WriteFutureStorage(const std::vector<TFutureStorageRecord>* storage, std::u16string_view ext_uri,
                                        const std::vector<UnicodeString>& excluded) {
  if (!storage) return;
  WritePendingTags();
  TXmlWriter& xml = Xml();
  for (const TFutureStorageRecord& fragment : *storage) {
    if (!ext_uri.empty() && !SameTextIgnoringCase(fragment.ExtUri, ext_uri)) continue;
    bool skip = false;
    for (const UnicodeString& uri : excluded) skip = skip || SameTextIgnoringCase(fragment.ExtUri, uri);
    if (skip) continue;
    const TStoredParentTag& parent = fragment.ParentTag;
    // A stored parent tag is rebuilt around the raw XML with its attributes; a fragment without
    // one goes straight into the current element.
    if (!parent.Name.empty()) {
      xml.WriteStartElement(parent.Prefix, parent.Name, parent.Namespace);
      for (const TStoredAttribute& attribute : parent.Attributes)
        xml.WriteAttributeString(attribute.Prefix, attribute.Name, attribute.Namespace, attribute.Value);
    }
    xml.WriteRaw(fragment.Xml);
    if (!parent.Name.empty()) xml.WriteEndElement();
    if (!ext_uri.empty()) return;
  }
}

// Attributes.

void TOpenXmlWriter::WriteAttText(std::u16string_view name, std::u16string_view text) {
  WritePendingTags();
  Xml().WriteAttributeString(name, text);
}

void TOpenXmlWriter::WriteAtt(std::u16string_view name, bool value) { WriteAttText(name, value ? u"1" : u"0"); }

void TOpenXmlWriter::WriteAtt(std::u16string_view name, bool value, bool default_value) {
  if (value != default_value) WriteAtt(name, value);
}

void TOpenXmlWriter::WriteAtt(std::u16string_view name, bool value, bool default_value, bool write_always) {
  if (value != default_value || write_always) WriteAtt(name, value);
}

void TOpenXmlWriter::WriteAtt(std::u16string_view name, int32_t value) { WriteAttText(name, Decimal(value)); }

void TOpenXmlWriter::WriteAtt(std::u16string_view name, int32_t value, int32_t default_value) {
  if (value != default_value) WriteAtt(name, value);
}

void TOpenXmlWriter::WriteAtt(std::u16string_view name, uint32_t value) { WriteAttText(name, Decimal(value)); }
void TOpenXmlWriter::WriteAtt(std::u16string_view name, int64_t value) { WriteAttText(name, Decimal(value)); }

void TOpenXmlWriter::WriteAtt(std::u16string_view name, int64_t value, int64_t default_value) {
  if (value != default_value) WriteAtt(name, value);
}

void TOpenXmlWriter::WriteAtt(std::u16string_view name, double value) { WriteAttText(name, AttributeNumber(value)); }

void TOpenXmlWriter::WriteAtt(std::u16string_view name, std::u16string_view text) {
  if (!text.empty()) WriteAttText(name, text);
}

// With omit_empty false an empty text is written as name="", unlike in the overload without the
// flag, which drops it.
void TOpenXmlWriter::WriteAtt(std::u16string_view name, std::u16string_view text, bool omit_empty) {
  if (!text.empty() || !omit_empty) WriteAttText(name, text);
}

void TOpenXmlWriter::WriteEmptyAtt(std::u16string_view name) { WriteAttText(name, {}); }

void TOpenXmlWriter::WriteAttNs(std::u16string_view local_name, std::u16string_view ns, std::u16string_view text) {
  WriteAttNs({}, local_name, ns, text);
}

void TOpenXmlWriter::WriteAttNs(std::u16string_view prefix, std::u16string_view local_name, std::u16string_view ns,
                                std::u16string_view text) {
  if (text.empty()) return;
  WritePendingTags();
  Xml().WriteAttributeString(prefix, local_name, ns, text);
}

// Unlike WriteAttNs, it writes an empty text too and takes the namespace before the local name.
// All four parameters have the same type, so swapped arguments still compile.
void TOpenXmlWriter::WriteAttRaw(std::u16string_view prefix, std::u16string_view ns, std::u16string_view local_name,
                                 std::u16string_view text) {
  WritePendingTags();
  Xml().WriteAttributeString(prefix, local_name, ns, text);
}

void TOpenXmlWriter::WriteAttHex(std::u16string_view name, uint64_t value, int32_t digits) {
  WriteAttText(name, UpperHex(value, digits));
}

void TOpenXmlWriter::WriteAttHexColor(std::u16string_view name, uint32_t color, bool with_alpha) {
  UnicodeString text = UpperHex(color, 6);
  // Six digits mean that the top byte is zero, and such a colour is written as opaque: 0x00FF00
  // becomes FF00FF00. Otherwise the top byte is kept as alpha and padded, so 0x1000000 becomes
  // 01000000.
  if (with_alpha) text = text.size() == 6 ? u"FF" + text : UpperHex(color, 8);
  WriteAttText(name, text);
}

// Takes a fraction: 0.5 is written as 50000. NaN and results too large for int64_t raise a range
// error.
void TOpenXmlWriter::WriteAttPercent(std::u16string_view name, double value) {
  WriteAttText(name, Decimal(RoundToInt64(value * 100000)));
}

// Takes degrees and writes 60000ths of a degree, the DrawingML unit, so 45 becomes 2700000.
void TOpenXmlWriter::WriteAttAsAngle(std::u16string_view name, double value) {
  WriteAttText(name, Decimal(RoundToInt64(value * 60000)));
}

void TOpenXmlWriter::WriteAttAsAngle(std::u16string_view name, double value, double default_value) {
  // Compares the unscaled values exactly, so a value that differs from the default by a tiny
  // amount is still written.
  if (value != default_value) WriteAttAsAngle(name, value);
}

void TOpenXmlWriter::WriteAttAsAddress(std::u16string_view name, const TCellAddress& address) {
  if (address.IsNull()) return;
  WriteAtt(name, address.CellRef());
}

// The cell addresses count from 1, so a zero-based range is shifted by 1. Top 0, Left 0, Bottom 1,
// Right 2 gives the cells at row 1, column 1 and row 2, column 3, joined by a colon. A range of
// one cell gives a single reference.
UnicodeString TOpenXmlWriter::RangeText(const TXlsCellRange& range, bool one_based) {
  const int32_t shift = one_based ? 0 : 1;
  const UnicodeString first = TCellAddress::Create(range.Top + shift, range.Left + shift).CellRef();
  const UnicodeString last = TCellAddress::Create(range.Bottom + shift, range.Right + shift).CellRef();
  return first == last ? first : first + u":" + last;
}

void TOpenXmlWriter::WriteAttAsRange(std::u16string_view name, const TXlsCellRange& range, bool one_based) {
  if (range.IsNull()) return;
  WriteAttText(name, RangeText(range, one_based));
}

void TOpenXmlWriter::WriteAttAsSeriesOfRanges(std::u16string_view name, const std::vector<TXlsCellRange>* ranges,
                                              bool one_based) {
  if (!ranges) return;
  UnicodeString text;
  for (const TXlsCellRange& range : *ranges) {
    if (range.IsNull()) continue;
    if (!text.empty()) text += u' ';
    text += RangeText(range, one_based);
  }
  // If the list is empty or holds just null ranges, the text is empty and this overload omits the
  // attribute.
  WriteAtt(name, text);
}

// The number must be the one used to create the relationship, as both sides form the id through
// GetRId.
void TOpenXmlWriter::WriteRelationship(std::u16string_view name, int32_t id) {
  WritePendingTags();
  Xml().WriteAttributeString(u"r", name, kRelationships, GetRId(id));
}

UnicodeString TOpenXmlWriter::ConvertFromDrawingCoord(int64_t coordinate) { return Decimal(coordinate); }

UnicodeString TOpenXmlWriter::AttributeNumber(double value) { return Convert::ToString(value, Invariant()); }

UnicodeString TOpenXmlWriter::ElementNumber(double value) {
  // Whole numbers strictly between the 32-bit limits are written as plain integers, so 5.0 gives 5
  // and negative zero gives 0. Fractions, larger values, the two limits themselves and NaN take
  // the round-trip form.
  if (value > -2147483648.0 && value < 2147483647.0 && value == std::trunc(value))
    return Decimal(static_cast<int64_t>(value));
  return Convert::ToStringRoundtrip(Invariant(), value);
}

}  // namespace vl::xls
