// The solver container of a sheet drawing: rules resolved to their shapes, following shape deletions
// and range copies, with new rule ids for copies; align rules refused where they would be changed.
#include <gtest/gtest.h>

#include "UEscherRecordCaches.h"
#include "UEscherSolverRecords.h"
#include "WbMessages.h"
#include "spreadsheet/drawing/SheetDrawingFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

struct TSolverBook {
  std::unique_ptr<TWorkbook> Workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2003);
  TSheet& Sheet() const { return *Workbook->Sheets().Get_Item(0); }
  TDrawing& Drawing() const { return Sheet().ObjectDrawing(); }
  TEscherSolverContainerRecord* Solver = nullptr;

  // Shapes on rows 1, 4, 7, ... and a solver after the patriarch.
  explicit TSolverBook(int32_t shapes) {
    const TSheetAnchorGrid grid(Sheet());
    for (int32_t i = 0; i < shapes; ++i)
      Drawing().AddObject(*FilledShape(kShapeRectangle, CellAnchor(1 + 3 * i, 1, 2 + 3 * i, 3), 0, u""), nullptr, &grid);
    TEscherDwgCache* cache = Drawing().DwgCache();
    auto solver = std::make_unique<TEscherSolverContainerRecord>(TEscherRecordHeader::Create(0xF, 0xF005, 0),
                                                                 Drawing().Container(), cache,
                                                                 Drawing().Group()->GroupCache());
    Solver = solver.get();
    Drawing().Container()->FRecords.Add(std::move(solver));
  }
  uint32_t Id(int32_t index) const { return uint32_t(Drawing().ShapeId(index)); }
  TEscherLinkedRuleRecord& Connector(uint32_t rule_id, uint32_t start, uint32_t end, uint32_t connector) {
    auto rule = std::make_unique<TEscherConnectorRuleRecord>(TEscherRecordHeader::Create(0x1, 0xF012, 24), Solver,
                                                             Drawing().DwgCache(), Drawing().Group()->GroupCache());
    TBytes data(24);
    BitOps::SetCardinal(data, 0, rule_id);
    BitOps::SetCardinal(data, 4, start);
    BitOps::SetCardinal(data, 8, end);
    BitOps::SetCardinal(data, 12, connector);
    rule->SetData(data);
    TEscherLinkedRuleRecord& added = *rule;
    Solver->FRecords.Add(std::move(rule));
    return added;
  }
};

TEST(SolverContainer, RulesFollowTheirShapes) {
  TSolverBook book(4);
  book.Connector(6, book.Id(0), book.Id(1), book.Id(2));
  book.Connector(8, book.Id(1), book.Id(0), book.Id(3));
  book.Connector(4, book.Id(0), book.Id(3), 99999);  // its connector is no shape
  book.Solver->FixPointers();
  EXPECT_EQ(book.Solver->Pre, 0x3F);
  EXPECT_EQ(book.Solver->Get_MaxRuleId(), 8);
  auto& first = static_cast<TEscherLinkedRuleRecord&>(*book.Solver->FRecords.Get_Item(0));
  EXPECT_NE(first.Link(0), nullptr);
  // Deleting the start shape keeps the first rule with start id 0, and drops the rule without connector.
  book.Drawing().DeleteObject(0);
  ASSERT_EQ(book.Solver->FRecords.Get_Count(), 2);
  EXPECT_EQ(first.SpIds(0), 0u);
  EXPECT_EQ(first.Link(0), nullptr);
  EXPECT_NE(first.Link(2), nullptr);
  // Deleting a connector drops its rule.
  book.Drawing().DeleteObject(1);  // the shape on row 7
  ASSERT_EQ(book.Solver->FRecords.Get_Count(), 1);
  EXPECT_EQ(book.Solver->Pre, 0x1F);
}

TEST(SolverContainer, CopiedConnectorsGetRulesWithNewIds) {
  TSolverBook book(3);
  book.Connector(2, book.Id(0), book.Id(2), book.Id(1));  // the start on row 1, the connector on row 4
  book.Solver->FixPointers();
  TSheetInfo info;
  info.DestSheet = &book.Sheet();
  info.InsSheet = info.FormulaSheet = 0;
  // Rows 3..5 (the connector alone) copied once at row 20.
  book.Drawing().InsertAndCopyRange(false, TXlsCellRange::Create(3, 0, 5, 10), 20, 0, 1, 0, info, 0, nullptr);
  ASSERT_EQ(book.Drawing().Get_ObjectCount(), 4);
  ASSERT_EQ(book.Solver->FRecords.Get_Count(), 2);
  const auto& copy = static_cast<TEscherLinkedRuleRecord&>(*book.Solver->FRecords.Get_Item(1));
  EXPECT_EQ(copy.Get_RuleId(), 4u);
  EXPECT_EQ(copy.SpIds(0), 0u);
  EXPECT_EQ(copy.Link(0), nullptr);
  EXPECT_EQ(copy.SpIds(2), book.Id(3));
  EXPECT_EQ(copy.SpIds(1), 0u);  // the end shape was not copied either
}

TEST(SolverContainer, AlignRulesAreRefusedWhenResolved) {
  TSolverBook book(1);
  auto align = std::make_unique<TEscherAlignRuleRecord>(TEscherRecordHeader::Create(0, 0xF013, 4), book.Solver,
                                                        book.Drawing().DwgCache(), book.Drawing().Group()->GroupCache());
  align->SetData(TBytes(4));
  book.Solver->FRecords.Add(std::move(align));
  try {
    book.Solver->FixPointers();
    FAIL() << "no error";
  } catch (const EDudiDurXlsAdapterException& e) {
    EXPECT_EQ(e.ErrorCode, XlsErr::xeRecordNotImplemented);
    EXPECT_NE(e.Message().find(u"Align Rule"), UnicodeString::npos);
  }
  // Destroying shapes keeps the align rule without raising.
  book.Drawing().DeleteObject(0);
  EXPECT_EQ(book.Solver->FRecords.Get_Count(), 1);
  // A child that is no rule is refused.
  book.Solver->FRecords.Add(std::make_unique<TEscherDataRecord>(TEscherRecordHeader::Create(0, 0xF011, 0), book.Solver,
                                                                book.Drawing().DwgCache(), nullptr));
  book.Solver->FRecords.Delete(0);
  EXPECT_THROW(book.Solver->FixPointers(), EInvalidCast);
  // A second solver in one drawing is refused.
  EXPECT_THROW(TEscherSolverContainerRecord(TEscherRecordHeader::Create(0xF, 0xF005, 0), book.Drawing().Container(),
                                            book.Drawing().DwgCache(), book.Drawing().Group()->GroupCache()),
               EDudiDurXlsAdapterException);
}

}  // namespace
