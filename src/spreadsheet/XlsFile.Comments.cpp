/*
 * Keeps the comments of cells, each made of a note in the sheet's NoteList and a box in its
 * drawing, tied together by the object id. AddComment and RemoveComment change both halves and
 * count rows, columns and indexes from 0; their callers take 1-based numbers, check them and shift
 * them. SetComment starts from a cell address and SetCommentRow from a place within the row.
 * Giving new properties to a comment means removing it and adding it again, whereas a change of
 * text alone is made in place.
 */
#include "NoteList.h"
#include "UEscherAnchorRecords.h"
#include "UEscherShapeRecords.h"
#include "UXlsEscher.h"
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

// Works on a copy, so the caller's properties keep their 1-based anchor.
TCommentProperties ZeroBased(const TCommentProperties& properties) {
  TCommentProperties copy(properties);
  copy.Anchor = properties.Anchor.Dec();
  return copy;
}

}  // namespace

// A single run starting at character 0, so the font covers the whole text.
TRTFRunList TXlsFile::GetNewCommentRuns() {
  return {TRTFRun::Create(0, TWbFont::Create(u"Tahoma", 180, TExcelColor::FromArgb(0), TWbFontStyles(),
                                              TWbUnderline::None, 0, 0, TFontScheme::None))};
}

// The row must be checked first, since it is used to count the notes. Valid indexes run from 1 to
// that count, so a row without comments has none.
void TXlsFile::CheckCommentIndex(int32_t row, int32_t index) const {
  CheckRowOpen(row);
  CheckRange(index, 1, current_sheet_->NoteList->CountInRow(row - 1), WbParam::CommentIndex);
}

// Searches the drawing for the box whose id the note carries and returns its zero-based index, or
// -1. Objects without client data are passed over.
int32_t TXlsFile::CommentObject(const TSheet& sheet, const TNoteRecord& note) {
  const TDrawing& drawing = sheet.ObjectDrawing();
  for (int32_t i = 0; i < drawing.Get_ObjectCount(); ++i)
    if (const TEscherClientDataRecord* client = drawing.GetDwg(i); client && client->Get_ObjId() == note.ObjectId())
      return i;
  return -1;
}

void TXlsFile::AddComment(int32_t row, int32_t col, const TCommentProperties& properties, const UnicodeString& author,
                          const TRichString& text) {
  TSheet& sheet = *current_sheet_;
  const TSheetAnchorGrid grid(sheet);
  IWorkbookFonts& fonts = workbook_->Globals().Fonts();
  TDrawing& drawing = sheet.ObjectDrawing();
  // The box must exist before the note, because the note stores the object id that the new box
  // received.
  TEscherClientDataRecord* client = drawing.AddNewComment(properties, &grid, fonts);
  TEscherContainerRecord& box = *client->Get_Parent();
  // Marks the anchor as belonging to a note. Both casts are tested, so a box with another kind of
  // container or anchor is left unmarked.
  if (auto* shape = dynamic_cast<TEscherSpContainerRecord*>(&box))
    if (auto* anchor = dynamic_cast<TEscherImageAnchorRecord*>(shape->ClientAnchor)) anchor->NoteOwned = true;
  drawing.SetObjectText(box, text, properties.TextProperties.get(), fonts);
  sheet.NoteList->AddNote(row, col, std::make_unique<TNoteRecord>(client->Get_ObjId(), author, text, !properties.Hidden));
}

void TXlsFile::RemoveComment(int32_t row, int32_t index) {
  // The note leaves the list but stays alive in this variable, as its object id is still needed to
  // find the box. A note without a box is simply dropped.
  const std::unique_ptr<TNoteRecord> note = current_sheet_->NoteList->TakeNote(row, index);
  if (const int32_t object = CommentObject(*current_sheet_, *note); object >= 0)
    current_sheet_->ObjectDrawing().DeleteObject(object);
}

int32_t TXlsFile::Get_CommentRowCount() const { return CurrentSheet().NoteList->RowCount(); }

int32_t TXlsFile::CommentCountRow(int32_t row) const {
  CheckRowOpen(row);
  return current_sheet_->NoteList->CountInRow(row - 1);
}

TRichString TXlsFile::GetCommentRow(int32_t row, int32_t index) const {
  CheckCommentIndex(row, index);
  return current_sheet_->NoteList->Note(row - 1, index - 1).Text();
}

int32_t TXlsFile::GetCommentRowCol(int32_t row, int32_t index) const {
  CheckCommentIndex(row, index);
  return current_sheet_->NoteList->NoteCol(row - 1, index - 1) + 1;
}

TRichString TXlsFile::GetComment(int32_t row, int32_t col) const {
  CheckRowAndCol(row, col);
  const int32_t index = current_sheet_->NoteList->Find(row - 1, col - 1);
  return index < 0 ? TRichString() : current_sheet_->NoteList->Note(row - 1, index).Text();
}

void TXlsFile::SetCommentRow(int32_t row, int32_t index, const TRichString& text, const TCommentProperties* properties,
                             bool remove_when_empty) {
  CheckCommentIndex(row, index);
  TNoteList& notes = *current_sheet_->NoteList;
  if (remove_when_empty && text.Text().empty()) return RemoveComment(row - 1, index - 1);
  if (properties) {
    // The column has to be read before the removal, after which this index no longer stands for
    // the note.
    const int32_t col = notes.NoteCol(row - 1, index - 1);
    RemoveComment(row - 1, index - 1);
    return AddComment(row - 1, col, ZeroBased(*properties), {}, text);
  }
  TNoteRecord& note = notes.Note(row - 1, index - 1);
  note.SetText(text);
  // The box holds its own copy of the text and must be changed with the note. SetObjectText counts
  // objects from 1, hence the added one.
  if (const int32_t object = CommentObject(*current_sheet_, note); object >= 0) SetObjectText(object + 1, u"", text);
}

void TXlsFile::SetComment(int32_t row, int32_t col, const TRichString& text, const UnicodeString& author,
                          const TCommentProperties* properties, bool remove_when_empty) {
  SetComment(row, col, text, author, properties, remove_when_empty, false);
}

// Decides in this order: empty text with remove_when_empty deletes, properties rebuild the
// comment, an existing note gets just the new text, and a cell without one receives a standard
// box. The text is a local copy because keep_old_text may replace it.
void TXlsFile::SetComment(int32_t row, int32_t col, const TRichString& given_text, const UnicodeString& author,
                          const TCommentProperties* properties, bool remove_when_empty, bool keep_old_text) {
  CheckOpen();
  TRichString text = given_text;
  CheckRowAndCol(row, col);
  TNoteList& notes = *current_sheet_->NoteList;
  const int32_t found = notes.Find(row - 1, col - 1);
  if (text.Text().empty() && remove_when_empty) {
    if (found >= 0) RemoveComment(row - 1, found);
    return;
  }
  // The old text is copied out before RemoveComment below destroys the note that holds it.
  if (keep_old_text && found >= 0) text = notes.Note(row - 1, found).Text();
  if (properties) {
    if (found >= 0) RemoveComment(row - 1, found);
    return AddComment(row - 1, col - 1, ZeroBased(*properties), author, text);
  }
  // found is zero-based and SetCommentRow expects a 1-based index. Removal on empty text was
  // settled above, so false is passed.
  if (found >= 0) return SetCommentRow(row, found + 1, text, nullptr, false);
  // The standard properties are made for a 1-based cell and therefore shifted like those from a
  // caller.
  AddComment(row - 1, col - 1, ZeroBased(*TCommentProperties::CreateStandard(row, col)), author, text);
}

ICommentPropertiesPtr TXlsFile::GetCommentPropertiesRow(int32_t row, int32_t index) const {
  CheckCommentIndex(row, index);
  const TNoteRecord& note = current_sheet_->NoteList->Note(row - 1, index - 1);
  const int32_t object = CommentObject(*current_sheet_, note);
  if (object < 0) return nullptr;
  // Only the anchor and the hidden flag are filled in. The note stores whether it is shown, so the
  // flag is reversed, and the zero-based anchor is raised to 1-based.
  return std::make_shared<TCommentProperties>(current_sheet_->ObjectDrawing().GetObjectAnchor(object, u"").Inc(),
                                              !note.Shown());
}

ICommentPropertiesPtr TXlsFile::GetCommentProperties(int32_t row, int32_t col) const {
  CheckRowAndCol(row, col);
  const int32_t index = current_sheet_->NoteList->Find(row - 1, col - 1);
  // Find returns a zero-based place in the row, or a negative number when the cell has no comment,
  // which gives a null result.
  return index < 0 ? nullptr : GetCommentPropertiesRow(row, index + 1);
}

void TXlsFile::SetCommentPropertiesRow(int32_t row, int32_t index, const TCommentProperties& properties) {
  // The present text is read first and passed back in, since new properties cause the comment to
  // be rebuilt.
  SetCommentRow(row, index, GetCommentRow(row, index), &properties, true);
}

// The empty text is a mere filler: keep_old_text puts the existing text in its place. A cell
// without a comment gets a new one with empty text.
void TXlsFile::SetCommentProperties(int32_t row, int32_t col, const TCommentProperties& properties) {
  SetComment(row, col, TRichString(), {}, &properties, false, true);
}

}  // namespace vl::xls
