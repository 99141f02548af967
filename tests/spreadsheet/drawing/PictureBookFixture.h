/*
 * Adds a picture store to the drawing tree, together with builders for option entries and picture
 * bytes. A test first adds a picture to the store and then passes the entry it gets back to a new
 * shape, which refers to it through its options record.
 */
#pragma once
// A drawing tree with a blip store, for shapes that show pictures.
#include <memory>

#include "UEscherOPTRecord.h"
#include "UXlsBlipStore.h"
#include "spreadsheet/drawing/EscherTreeFixture.h"

namespace vl::xls::fixture {

// Six bytes, the id before the value: Entry(447, 0x10000) gives BF 01 00 00 01 00.
inline TBytes Entry(uint16_t word, uint32_t value) {
  TBytes entry(6);
  BitOps::SetWord(entry, 0, word);
  BitOps::SetCardinal(entry, 2, value);
  return entry;
}

// The PNG signature followed by counting bytes that wrap after 255, so a size of 4 gives 12 bytes.
inline TBytes Picture(uint8_t seed, size_t size) {
  TBytes png{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  for (size_t i = 0; i < size; ++i) png.push_back(uint8_t(seed + i));
  return png;
}

struct TPictureBook {
  TDrawingTree tree;
  std::unique_ptr<TEscherBStoreRecord> store = std::make_unique<TEscherBStoreRecord>(
      TEscherRecordHeader::Create(0x0F, TEscherBStoreRecord::Type, 0), nullptr, nullptr, &tree.group);
  ~TPictureBook() { tree.root.reset(); }  // the shapes release their pictures while the store lives
  TEscherBSERecord* Add(const TBytes& data) {
    return store->AddEntry(EscherGraphToBSE::Convert(data, TXlsImgType::Png, &tree.group, nullptr));
  }
  TEscherOPTRecord& AddPictureShape(TEscherBSERecord* bse) {
    TEscherSpContainerRecord& shape = tree.AddShape(*tree.patriarch, 75);
    auto opt = TEscherOPTRecord::CreateEmpty(Join({Entry(0x4104, 0), Entry(447, 0x10000)}), &tree.group,
                                             tree.cache.get(), &shape);
    opt->SetBlipProperty(0x0104, bse);
    TEscherOPTRecord& added = *opt;
    // Position 1 puts the options between the shape record and its anchor.
    shape.FRecords.Insert(1, std::move(opt));
    return added;
  }
};

}  // namespace vl::xls::fixture
