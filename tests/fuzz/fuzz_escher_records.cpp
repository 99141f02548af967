// Arbitrary runs of BIFF8 records: each MSODRAWINGGROUP or MSODRAWING record with its CONTINUE
// records loads as an Office Drawing tree, which is saved again through a break list and must give
// back the bytes it was loaded from, unless it holds the shape-level records that write their values
// back normalised (options sorted without repeated ids, anchor offsets limited, DrawingML-only shape types
// in their BIFF8 form); each OBJ record loads as object client data, saves, and loads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "DataStream.h"
#include "KV_SysUtils.h"
#include "UBreakList.h"
#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherShapeRecords.h"
#include "UEscherDwgRecords.h"
#include "UXlsBlipStore.h"
#include "XlsAdapter_UEscherRecords.h"
#include "XlsAdapter_UXlsClientData.h"
#include "../spreadsheet/drawing/DrawingDoubles.h"

using namespace vl;
using namespace vl::xls;

namespace {

struct TRecord {
  int32_t Id;
  TBytes Data;
};

std::vector<TRecord> Records(const uint8_t* data, size_t size) {
  std::vector<TRecord> records;
  for (size_t at = 0; at + 4 <= size;) {
    const int32_t id = data[at] | data[at + 1] << 8;
    const size_t length = std::min<size_t>(size_t(data[at + 2] | data[at + 3] << 8), size - at - 4);
    records.push_back({id, TBytes(data + at + 4, data + at + 4 + length)});
    at += 4 + length;
  }
  return records;
}

class TLoader : public IObjRecordLoader {
 public:
  TLoader(const std::vector<TRecord>& records, size_t next) : records_(records), next_(next) {}
  bool NextRecord(int32_t& id, TBytes& data) override {
    if (next_ >= records_.size()) return false;
    id = records_[next_].Id, data = records_[next_].Data;
    ++next_;
    return true;
  }
  int32_t PeekRecordId() const override { return next_ < records_.size() ? records_[next_].Id : -1; }
  size_t Next() const { return next_; }

 private:
  const std::vector<TRecord>& records_;
  size_t next_;
};

bool HasNormalisedRecords(const TEscherRecord& record) {
  if (dynamic_cast<const TEscherOPTRecord*>(&record) || dynamic_cast<const TEscherSpRecord*>(&record) ||
      dynamic_cast<const TEscherBaseClientAnchorRecord*>(&record) ||
      dynamic_cast<const TEscherBaseChildAnchorRecord*>(&record))
    return true;
  const auto* container = dynamic_cast<const TEscherContainerRecord*>(&record);
  if (!container) return false;
  for (int32_t i = 0; i < container->FRecords.Get_Count(); ++i)
    if (HasNormalisedRecords(*container->FRecords.Get_Item(i))) return true;
  return false;
}

void SaveAgain(const TEscherRecord& root, const TBytes& loaded) {
  const fixture::TSavedTree saved = fixture::SaveTree(root);
  if (int64_t(saved.Stream.size()) != saved.RealSize) abort();
  for (const fixture::TWrittenRecordSize& record : saved.Records)
    if (record.Size > MaxDrawingRecordData) abort();
  if (HasNormalisedRecords(root)) return;
  const TBytes& escher = saved.Escher;
  if (escher.size() > loaded.size() || !std::equal(escher.begin(), escher.end(), loaded.begin())) abort();
}

void LoadTree(const std::vector<TRecord>& records, size_t& index) {
  auto run = std::make_unique<TxBaseRecord>(records[index].Id, records[index].Data);
  TBytes joined = records[index].Data;
  TxBaseRecord* last = run.get();
  for (++index; index < records.size() && records[index].Id == ContinueRecordId; ++index) {
    last = TxBaseRecord::AppendContinuation(*last, ContinueRecordId, records[index].Data);
    joined.insert(joined.end(), records[index].Data.begin(), records[index].Data.end());
  }
  TEscherDwgGroupCache group;
  TEscherDwgCache cache;
  TxBaseRecord* record = run.get();
  int32_t position = 0;
  std::unique_ptr<TEscherRecord> root =
      CreateEscherRoot(record, position, nullptr, int64_t(joined.size()), &cache, &group, false);
  root->Load(record, position, nullptr, false, false);
  if (root->Loaded()) SaveAgain(*root, joined);
  if (group.BStore) group.BStore->FixBSEPositions();
  cache.Destroying = true;
}

void LoadObj(const std::vector<TRecord>& records, size_t& index) {
  auto record = std::make_unique<TObjRecord>(records[index].Data);
  TLoader loader(records, index + 1);
  TMsObj object;
  object.LoadFromStream(loader, std::move(record));
  index = loader.Next();
  TMemoryDataStream stream;
  TSaveData save;
  object.SaveToStream(stream, save);
  // The saved record loads again; sub-records of unknown codes may read differently once reordered.
  TObjRecord reloaded(object.Obj()->SaveData(save));
  reloaded.SaveData(save);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<TRecord> records = Records(data, size);
  for (size_t index = 0; index < records.size();) {
    try {
      const int32_t id = records[index].Id;
      if (id == MsoDrawingGroupRecordId || id == MsoDrawingRecordId) LoadTree(records, index);
      else if (id == ObjRecordId) LoadObj(records, index);
      else ++index;
    } catch (const Exception&) {
      ++index;
    } catch (const std::out_of_range&) {
      ++index;
    }
  }
  return 0;
}
