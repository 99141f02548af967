/*
 * Copies the workbook's pictures into media parts, first those of one picture store and then those
 * of the other, under one run of numbers. WriteMediaGroup hands back the size of its store, and
 * WriteMedia uses that as the starting point of the second group.
 */
#include "OpenXmlWriter.h"
#include "UXlsBlipStore.h"
#include "XlsxDrawingWriter.h"
#include "XlsxRecordWriter.h"

namespace vl::xls {

int32_t TXlsxRecordWriter::StoreCount(const TEscherBStoreRecord* store) { return store ? store->Get_Count() : 0; }

void TXlsxRecordWriter::WriteMedia() {
  const int32_t main_count = WriteMediaGroup(0, workbook_.PictureStore(false));
  WriteMediaGroup(main_count, workbook_.PictureStore(true));
}

int32_t TXlsxRecordWriter::WriteMediaGroup(int32_t first, const TEscherBStoreRecord* store) {
  if (!store) return 0;
  for (int32_t i = 0; i < store->FRecords.Get_Count(); ++i) {
    const auto* entry = dynamic_cast<const TEscherBSERecord*>(store->FRecords.Get_Item(i));
    // Skipping an unreferenced picture leaves a gap instead of shifting later numbers, because the
    // number comes from Position.
    if (entry && entry->Get_References() > 0) WriteOneMedia(RelationshipNumber(first, entry->Position), *entry);
  }
  return store->Get_Count();
}

void TXlsxRecordWriter::WriteOneMedia(int32_t number, const TEscherBSERecord& entry) {
  const UnicodeString content_type = TXlsxDrawingWriter::GetContentType(static_cast<int32_t>(entry.ImageType()));
  const UnicodeString name = TXlsxDrawingWriter::GetMediaUri(
      TOpenXmlWriter::kWorkbookUri, TXlsxDrawingWriter::GetMediaFileName(content_type, number), u"");
  TStream& stream = writer_.CreateBinPart(name, content_type);
  TXlsImgType kind = TXlsImgType::Unrecognised;
  entry.SaveGraphicToStream(&stream, kind);
}

}  // namespace vl::xls
