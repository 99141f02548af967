// Arbitrary runs of MSODRAWINGGROUP, MSODRAWING, OBJ, TXO and CONTINUE records load into a drawing
// group and sheet drawings; every loaded drawing reads its objects' options and anchors and is sized
// and saved again, and the bytes written must be as many as its size says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "DataStream.h"
#include "KV_SysUtils.h"
#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherShapeRecords.h"
#include "UXlsEscher.h"
#include "../spreadsheet/drawing/DrawingWorkbookDouble.h"
#include "../spreadsheet/drawing/RecordStreamLoader.h"

using namespace vl;
using namespace vl::xls;

namespace {

// What the XLSX writer and the object properties read of an options record.
void ReadDrawingML(const TEscherOPTRecord& opt, std::optional<std::array<int64_t, 4>>& group_bounds) {
  static fixture::TDrawingValuesWorkbookDouble workbook;
  opt.GetFillColor(workbook, true);
  opt.GetLine(workbook, true, true, false, 0);
  opt.GetLine(workbook, false, true, true, 2);
  opt.GetRawHLinkClick();
  opt.GetAnchor(group_bounds);
  try {
    opt.GetGeom(nullptr);
    opt.BStorePos();
  } catch (const Exception&) {
  }
}

// A group's own shape sets the bounds its members are read in.
void ReadObjects(const TEscherContainerRecord& container, int32_t depth,
                 std::optional<std::array<int64_t, 4>>& group_bounds) {
  if (depth > MaxEscherDepth) abort();
  for (int32_t i = 0; i < container.FRecords.Get_Count(); ++i) {
    const TEscherRecord* record = container.FRecords.Get_Item(i);
    if (const auto* opt = dynamic_cast<const TEscherOPTRecord*>(record)) {
      opt->ShapeOptions();
      opt->Get_ShapeName();
      opt->Get_CropArea();
      ReadDrawingML(*opt, group_bounds);
    } else if (const auto* anchor = dynamic_cast<const TEscherImageAnchorRecord*>(record)) {
      try {
        anchor->GetAnchor();
      } catch (const Exception&) {
      }
    } else if (const auto* child = dynamic_cast<const TEscherContainerRecord*>(record)) {
      if (dynamic_cast<const TEscherSpgrContainerRecord*>(child)) {
        std::optional<std::array<int64_t, 4>> members = group_bounds;
        ReadObjects(*child, depth + 1, members);
      } else {
        ReadObjects(*child, depth + 1, group_bounds);
      }
    }
  }
}

void SaveAgain(const TDrawing& drawing) {
  if (!drawing.Container()) return;
  std::optional<std::array<int64_t, 4>> bounds;
  ReadObjects(*drawing.Container(), 0, bounds);
  for (int32_t i = 0; i < drawing.Get_ObjectCount(); ++i) {
    try {
      drawing.GetObjectProperties(i, u"", true);
    } catch (const Exception&) {
    }
  }
  TMemoryDataStream stream;
  TSaveData save;
  drawing.SaveToStream(stream, save);
  if (int64_t(stream.Bytes().size()) != drawing.TotalSize()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fixture::TRecordStreamLoader loader(TBytes(data, data + size));
  TDrawingGroup group(MsoDrawingGroupRecordId, 0);
  std::vector<std::unique_ptr<TDrawing>> drawings;
  int32_t id = 0;
  TBytes body;
  while (loader.NextRecord(id, body)) {
    try {
      if (id == MsoDrawingGroupRecordId) {
        group.LoadFromStream(loader, ReadWithContinues(loader, id, std::move(body)), int64_t(size));
      } else if (id == MsoDrawingRecordId) {
        drawings.push_back(std::make_unique<TDrawing>(&group, 0, MsoDrawingRecordId));
        drawings.back()->LoadFromStream(loader, ReadWithContinues(loader, id, std::move(body)), int64_t(size));
        SaveAgain(*drawings.back());
      }
    } catch (const Exception&) {
    } catch (const std::out_of_range&) {
    } catch (const std::invalid_argument&) {
    }
  }
  return 0;
}
