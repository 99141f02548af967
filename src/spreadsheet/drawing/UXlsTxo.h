#pragma once
// The BIFF8 TXO record: the text of a text box, comment or control with its formatting runs, carried in
// the CONTINUE records that follow it; with lock, alignment, rotation and a linked-cell formula.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "RichString.h"
#include "UObjFormula.h"
#include "XlsAdapter_UXlsClientData.h"

namespace vl::xls {

inline constexpr int32_t TxoRecordId = 0x1B6;

struct TTxoRun {
  uint16_t FirstChar = 0;
  uint16_t Font = 0;  // the workbook's font index
  bool operator==(const TTxoRun& other) const { return FirstChar == other.FirstChar && Font == other.Font; }
};

class TTXO : public TBaseClientData {
 public:
  // The TXO body and its CONTINUE chain; xeExcelInvalid when the text or runs do not fit their data.
  static std::unique_ptr<TTXO> Load(const TxBaseRecord& record);

  int32_t GetId() const override { return id_; }
  void SetId(int32_t id) override { id_ = id; }
  std::unique_ptr<TBaseClientData> DoCopyTo(const TSheetInfo* info) const override;
  // Keeps the id.
  void ArrangeId(int32_t&) override {}
  void Clear() override;
  // A TXO is never given an OBJ record: xeEscherLoad.
  void LoadFromStream(IObjRecordLoader& loader, std::unique_ptr<TObjRecord> record) override;
  void SaveToStream(IDataStream& stream, TSaveData& save) const override;
  int64_t TotalSize() const override;
  TClientType ObjRecord() const override { return TClientType::Txo; }

  TRichString GetText(const IWorkbookFonts& fonts) const;
  void SetText(const TRichString& text, IWorkbookFonts& fonts);
  // The cell the text is linked to; none without a link or for a formula that does not fit its bytes.
  std::optional<TObjFormula> LinkedCell() const;
  void SetLinkedCell(const TObjFormula& formula);

  UnicodeString Text;
  std::vector<TTxoRun> Runs;  // sorted by first character
  bool Locked = true;
  int32_t HAlign = 1;  // 1 left, 2 centred, 3 right, 4 justified, 7 distributed
  int32_t VAlign = 1;  // 1 top, 2 middle, 3 bottom, 4 justified, 7 distributed
  int32_t Rotation = 0;
  TBytes LinkedCellFormula;  // the formula part after the 16 fixed bytes, as stored

 private:
  int32_t id_ = 0;
  int32_t TextPieces() const;
};

}  // namespace vl::xls
