#pragma once
// A shape with its options record in a drawing tree, and a workbook whose palette entries 1 and 2 are
// distinct colours, for the DrawingML side of the options record.
#include <memory>

#include "UEscherOPTRecord.h"
#include "spreadsheet/drawing/DrawingWorkbookDouble.h"
#include "spreadsheet/drawing/PictureBookFixture.h"

namespace vl::xls::fixture {

// The system colour the setters fall back to.
inline constexpr TSystemColor kDefaultSystem = kSystemColorWindowText;

class TPaletteWorkbook : public TDrawingValuesWorkbookDouble {
 public:
  TUIColor GetColorPalette(int32_t index) const override {
    if (index == 1) return TUIColor::FromArgb(1, 2, 3);
    if (index == 2) return TUIColor::FromArgb(0x11, 0x22, 0x33);
    return TUIColor::FromArgb(0, 0, 0);
  }
};

// Shapes of the given type at rows 4..6, columns 1..3, with an options record from the autoshape
// template or from the given options.
struct TOptShapes {
  TPictureBook book;
  TPaletteWorkbook workbook;

  TEscherOPTRecord& Add(int32_t type, std::initializer_list<TBytes> options = {}) {
    TEscherSpContainerRecord& shape = book.tree.AddShape(*book.tree.patriarch, type);
    std::unique_ptr<TEscherOPTRecord> opt;
    if (options.size() == 0) {
      opt = TEscherOPTRecord::CreateFromDataShape(&book.tree.group, book.tree.cache.get(), &shape);
    } else {
      TBytes data;
      for (const TBytes& entry : options) data.insert(data.end(), entry.begin(), entry.end());
      opt = TEscherOPTRecord::CreateEmpty(data, &book.tree.group, book.tree.cache.get(), &shape);
    }
    TEscherOPTRecord& added = *opt;
    shape.FRecords.Insert(1, std::move(opt));
    return added;
  }
};

}  // namespace vl::xls::fixture
