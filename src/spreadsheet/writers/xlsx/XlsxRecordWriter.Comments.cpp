/*
 * Writes a sheet's cell comments as a part of their own, linked to the sheet part by a
 * relationship. The comments are first sorted by row, and the author table is built from that
 * sorted list. Since a comment names its author by index, the author list and the comments have to
 * come from the same table.
 */
#include <algorithm>
#include <unordered_map>

#include "FontRecords.h"
#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "XlsxCellWriter.h"
#include "XlsxRecordWriter.h"
#include "XlsxRelationshipTypes.h"
#include "XlsxRichStringWriter.h"

namespace vl::xls {

namespace R = XlsxRelationshipTypes;

namespace {

// The distinct authors in the order the comments name them first; an author's id is its place.
struct TCommentAuthors {
  std::vector<UnicodeString> Names;
  std::unordered_map<UnicodeString, int32_t> Ids;
};

// The id is the size of Names before the push, so the authors A, B, A give A id 0, B id 1 and two
// names.
TCommentAuthors CommentAuthors(const std::vector<const TXlsxComment*>& comments) {
  TCommentAuthors authors;
  for (const TXlsxComment* comment : comments)
    if (authors.Ids.try_emplace(comment->Author, static_cast<int32_t>(authors.Names.size())).second)
      authors.Names.push_back(comment->Author);
  return authors;
}

}  // namespace

std::vector<const TXlsxComment*> TXlsxRecordWriter::CommentsByRow(const std::vector<TXlsxComment>& comments) {
  std::vector<const TXlsxComment*> by_row;
  for (const TXlsxComment& comment : comments) by_row.push_back(&comment);
  // Only rows are compared, and the stable sort leaves comments of one row in their incoming
  // order. The pointers refer to the caller's vector, which must stay unchanged while they are in
  // use.
  std::stable_sort(by_row.begin(), by_row.end(), [](const TXlsxComment* a, const TXlsxComment* b) { return a->Row < b->Row; });
  return by_row;
}

void TXlsxRecordWriter::WriteCommentPart(int32_t n, int32_t& relationship, const UnicodeString& sheet_part) {
  writer_.CreatePart(u"/xl/comments" + IntToStr(n) + u".xml",
                     u"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml");
  writer_.CreateRelationshipFromUri(sheet_part, R::Ecma(u"comments"), RelationshipNumber(relationship, 1));
  ++relationship;
  const std::vector<const TXlsxComment*> by_row = CommentsByRow(sheet_legacy_->Comments);
  const TCommentAuthors authors = CommentAuthors(by_row);
  writer_.WriteStartDocument(u"comments", false);
  WriteAuthors(authors.Names);
  writer_.WriteStartElement(u"commentList", false);
  // The lookup cannot fail, because the table was filled from this same list.
  for (const TXlsxComment* comment : by_row) WriteOneComment(*comment, authors.Ids.at(comment->Author));
  writer_.WriteEndElement();
  writer_.WriteFutureStorage(&sheet_legacy_->CommentsExtension);
  writer_.WriteEndDocument();
}

void TXlsxRecordWriter::WriteAuthors(const std::vector<UnicodeString>& authors) {
  writer_.WriteStartElement(u"authors", false);
  for (const UnicodeString& author : authors) writer_.WriteElement(u"author", author);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteOneComment(const TXlsxComment& comment, int32_t author_id) {
  writer_.WriteStartElement(u"comment");
  // Stored positions count from 0 and references from 1, so row 0, column 0 becomes A1.
  writer_.WriteAtt(u"ref", TXlsxCellWriter::CellReference(comment.Row + 1, comment.Col + 1));
  writer_.WriteAtt(u"authorId", author_id);
  writer_.WriteStartElement(u"text", false);
  TXlsxRichStringWriter::WriteRichOrPlainText(writer_, &Globals().Fonts(), comment.Text);
  writer_.WriteEndElement();
  writer_.WriteStartElement(u"commentPr");
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

}  // namespace vl::xls
