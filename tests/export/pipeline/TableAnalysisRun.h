/*
 * AnalyseTablesAndLists runs one PDF through the export job and returns what the exporter's region
 * callback gathered. Each region that reaches the callback goes to RecordTablesAndLists, which
 * descends through nested regions and column contents until it meets a table or a list.
 * RecordTable and RecordListItems then copy that region into plain structs of UTF-8 text and
 * numbers. The results hold no pointers into the page, so they can be read after the producer is
 * gone.
 */
#pragma once
// Runs documents through the export job with the recording exporter whose page wants tables and
// lists, and records every table region (rows of cell texts with their columns and spans) and
// every list region (items with their levels, list kinds and start numbers) it writes.
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/ListRegion.h"
#include "JobFixture.h"
#include "graphic/ColumnRegions.h"
#include "graphic/TableRegion.h"

namespace vl::test {

struct TRecordedCell {
  std::string Text;
  int32_t Column = 0;
  int32_t Span = 1;
};

struct TRecordedTable {
  int32_t Page = 0;  // from 1
  int32_t Columns = 0;
  std::vector<std::vector<TRecordedCell>> Rows;
};

struct TRecordedListItem {
  int32_t Level = 0;  // 0 for the outer list
  std::string Text;
};

struct TRecordedListLevel {
  int32_t Level = 0;
  TBulletType Kind = TBulletType::btNone;
  int32_t StartAt = 1;
};

struct TRecordedList {
  int32_t Page = 0;
  std::vector<TRecordedListItem> Items;
  std::vector<TRecordedListLevel> Levels;  // one per list of items, outer first
};

struct TRecordedDocument {
  bool Succeeded = false;
  std::vector<TRecordedTable> Tables;
  std::vector<TRecordedList> Lists;
};

inline const TOutputTypes kTableListTypes{TOutputType::otHeader, TOutputType::otFooter, TOutputType::otText,
                                          TOutputType::otTable,  TOutputType::otList,   TOutputType::otBackground,
                                          TOutputType::otColumn, TOutputType::otGroup};

// Cells keep the column index the table gives them, so with spans a cell's position in its row can
// differ from its column. Readers that look up by column must use Column and Span.
inline TRecordedTable RecordTable(TTableElement& ATable, int32_t APage) {
  TRecordedTable table;
  table.Page = APage;
  table.Columns = ATable.FColumns->GetCount();
  for (auto& row : ATable.FRowList) {
    std::vector<TRecordedCell>& cells = table.Rows.emplace_back();
    for (auto& cell : row->FCellList)
      cells.push_back({StringToUTF8(cell->FContent->GetAsText()), cell->GetColIndex(), cell->GetColSpan()});
  }
  return table;
}

// The level is pushed before the items and the recursion, which puts outer lists first. An outer
// list with two items that each nest a list gives the levels 0, 1, 1. A parent's text comes before
// its nested items.
inline void RecordListItems(TListItems& AItems, int32_t ALevel, TRecordedList& AList) {
  AList.Levels.push_back({ALevel, AItems.FBulletType, AItems.FLevelStartAt});
  for (auto& item : AItems.FList) {
    std::string text;
    for (TCustomGraphic* line : item->FListText->FList)
      if (auto* textLine = dynamic_cast<TPdfTextLineRegion*>(line))
        text += (text.empty() ? "" : " ") + StringToUTF8(textLine->GetAsUnicodeText());
    AList.Items.push_back({ALevel, text});
    if (item->FNestedListItems) RecordListItems(*item->FNestedListItems, ALevel + 1, AList);
  }
}

// A table ends the descent, so a table or list inside one of its cells is not recorded by itself.
inline void RecordTablesAndLists(TCustomGraphicRegion& ARegion, int32_t APage, TRecordedDocument& ADocument) {
  if (ARegion.FRegionType == TRegionType::rtTable) {
    ADocument.Tables.push_back(RecordTable(static_cast<TTableElement&>(ARegion), APage));
    return;
  }
  // A list region without list items falls through and is searched like any other region.
  if (auto* list = dynamic_cast<TPdfListRegion*>(&ARegion); list && list->FListItems) {
    TRecordedList& recorded = ADocument.Lists.emplace_back();
    recorded.Page = APage;
    RecordListItems(*list->FListItems, 0, recorded);
    return;
  }
  for (TCustomGraphic* item : ARegion.FList)
    if (item->FGraphicType == TGraphicType::gtRegion)
      RecordTablesAndLists(static_cast<TCustomGraphicRegion&>(*item), APage, ADocument);
  if (auto* columns = dynamic_cast<TPdfColumnRegion*>(&ARegion))
    for (auto& column : columns->FColumnItems.FColList)
      if (column->FContent) RecordTablesAndLists(*column->FContent, APage, ADocument);
}

// The tables and lists of every page of the document, analysed with the structure analysis given.
inline TRecordedDocument AnalyseTablesAndLists(const std::filesystem::path& APdf, const std::filesystem::path& AOut,
                                               TStructureAnalyze AAnalysis = TStructureAnalyze::saAnalyzePP) {
  // Declared before the producer so that it outlives the exporter's callbacks, which write into it
  // by reference.
  TRecordedDocument document;
  TExportProducer producer;
  UseRecordingExporter(producer, false, [&document, AAnalysis](TRecordingExporter& ADevice) {
    ADevice.InitPreprocessing(AAnalysis, kTableListTypes, false, false);
    ADevice.GetPage().SetTextRegionMerge(TTextRegionMerge::trmBlocksColumn);
    ADevice.OnRegion = [&document, &ADevice](TCustomGraphicRegion& ARegion) {
      RecordTablesAndLists(ARegion, ADevice.GetPage().GetDocPageNmb(), document);
    };
  });
  producer.GetSettings().PromptReplace = false;
  producer.SetOutputDirectory(UTF8ToString(AOut.string()));
  producer.GetInputFiles().Add(UTF8ToString(APdf.string()));
  // Tables and lists recorded before a failure stay in the result, so callers that need the whole
  // document must check Succeeded.
  document.Succeeded = producer.Execute();
  return document;
}

}  // namespace vl::test
