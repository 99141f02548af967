#pragma once
// The table model that table analysis builds and exporters write: borders, alignments and
// margins; cell contents whose texts become text blocks; cells, rows and columns with their
// alignment, margin and span calculations; the table element with its bounds, normalisation,
// cloning and appending, and the owning table list. Positions and sizes are single precision.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "graphic/Graphic.Elements.h"

namespace vl {

class TTableRow;
class TTableElement;

enum class TTableBorderStyle : uint8_t { tbsNone, tbsSingle, tbsDot, tbsDouble, tbsDash, tbsSmallDash };
enum class TBorderAnchor : uint8_t { baLeft, baTop, baRight, baBottom };
enum class THorizontalAlign : uint8_t { haNone, haLeft, haRight, haCenter, haJustify };
enum class TVerticalAlign : uint8_t { vaNone, vaTop, vaBottom, vaCenter };

inline constexpr TColor TableNoColor = 0x1FFFFFFF;
// Cell edges closer than this are one column edge.
inline constexpr float kSameTableEdge = 0.1f;

class TCustomTableBorder {
 public:
  explicit TCustomTableBorder(TBorderAnchor AAnchor = TBorderAnchor::baLeft) : FAnchor(AAnchor) {}
  // Everything but the anchor.
  void Assign(const TCustomTableBorder& Source);
  // Same style, width, colour and opacity.
  bool SameAs(const TCustomTableBorder& Other) const;

  float FWidth = 0;
  TColor FColor = TableNoColor;
  TTableBorderStyle FStyle = TTableBorderStyle::tbsNone;
  TBorderAnchor FAnchor;
  float FOpacity = 1.0f;
};
class TCellBorder : public TCustomTableBorder {
  using TCustomTableBorder::TCustomTableBorder;
};
class TRowBorder : public TCustomTableBorder {
  using TCustomTableBorder::TCustomTableBorder;
};
class TTableBorder : public TCustomTableBorder {
  using TCustomTableBorder::TCustomTableBorder;
};

struct TCustomTableAlignment {
  THorizontalAlign HorzAlign = THorizontalAlign::haNone;
  TVerticalAlign VertAlign = TVerticalAlign::vaNone;
  void Assign(const TCustomTableAlignment& Source) { *this = Source; }
};
struct TCellAlignment : TCustomTableAlignment {};
struct TRowAlignment : TCustomTableAlignment {};
struct TColAlignment : TCustomTableAlignment {};

struct TCustomTableIndent {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
  void Assign(const TCustomTableIndent& Source) { *this = Source; }
  void SetDefault(float ALeft, float ATop, float ARight, float ABottom);
};
struct TCellMargin : TCustomTableIndent {};
struct TRowSpacing : TCustomTableIndent {};
struct TRowMargin : TCustomTableIndent {};
struct TTableMargin : TCustomTableIndent {};

template <typename Border>
using TTableBorders = std::array<Border, 4>;

// The graphics of one cell; building its text replaces the text items by text blocks.
class TCellContent : public TCustomGraphicRegion {
 public:
  TCellContent() { FFreeObjects = true; }
  using TCustomGraphicRegion::Assign;
  // Holds the source's items afterwards (the caller replaces them by clones).
  void Assign(TCellContent& Source);
  void BuildText(int32_t APageRotation, double APageScale);
  UnicodeString GetAsText();

  bool FContentHasText = false;
  bool FIsConcatenated = false;
  double FPageScale = 1.0;

 private:
  void BuildTextBlockWithClonedCellTexts();
  void BuildBlock(std::vector<TPdfText*>& Pending, double Angle);
};

class TTableCell {
 public:
  explicit TTableCell(TTableRow* AParentRow);
  TTableCell(const TTableCell&) = delete;
  TTableCell& operator=(const TTableCell&) = delete;

  void Assign(TTableCell& Source);
  void AddGraphic(TCustomGraphic* Graphic);
  void SetAlignment();
  void CalcHorzAlign(const TPdfRect& U, const TPdfRect& L, bool Single);
  void CalcVertAlign(const TPdfRect& U, const TPdfRect& L, bool Single);
  void CalcMargin();
  bool IsBorderedOverRow(TBorderAnchor Anchor) const;
  TCellMargin& GetRelativeMarginRow();
  TCellMargin& GetRelativeMarginTable();
  void SetBackgroundColor(TColor Value) { FBackgroundColor = Value; }
  TCellBorder& GetCellBorder(TBorderAnchor Anchor) { return FBorders[static_cast<size_t>(Anchor)]; }
  float GetCellHeight() const;
  int32_t GetColSpan() const;
  int32_t GetColIndex() const;
  int32_t GetRowSpan() const { return 1; }
  int32_t GetRowIndex() const;

  std::unique_ptr<TCellContent> FContent;
  TTableBorders<TCellBorder> FBorders;
  float FCellLeft = 0;
  float FCellWidth = 0;
  TColor FBackgroundColor = TableNoColor;
  float FBackgroundOpacity = 1.0f;
  TCellMargin FMargin;
  std::unique_ptr<TCellMargin> FRelativeMargin;
  TCellAlignment FAlignment;
  TTableRow* FParentRow = nullptr;
  int32_t FCellIndex = 0;
};

class TTableRow {
 public:
  // The k-th of the ACellCount cells (from 1) is 1000 k wide until real positions are set.
  TTableRow(TTableElement* AParentTable, int32_t ACellCount);
  TTableRow(const TTableRow&) = delete;
  TTableRow& operator=(const TTableRow&) = delete;

  void Assign(TTableRow& Source);
  TTableCell* AddCell(std::unique_ptr<TTableCell> Cell = nullptr);
  void Clear() { FCellList.clear(); }
  int32_t GetCellCount() const { return static_cast<int32_t>(FCellList.size()); }
  // Raises std::out_of_range outside the list.
  TTableCell* GetCell(int32_t Index) const;
  bool LastRow() const;
  void NormalizeBorders();
  void NormalizeMargin();
  TRowAlignment& GetAlignment();
  float GetRowWidth() const;
  TRowBorder& GetRowBorder(TBorderAnchor Anchor) { return FBorders[static_cast<size_t>(Anchor)]; }
  TRowMargin& GetRelativeMargin();

  float FRowTop = 0;
  float FRowHeight = 0;
  TRowSpacing FSpacing;
  TColor FBackgroundColor = TableNoColor;
  float FBackgroundOpacity = 1.0f;
  TRowMargin FMargin;
  std::unique_ptr<TRowMargin> FRelativeMargin;
  std::vector<std::unique_ptr<TTableCell>> FCellList;
  TTableBorders<TRowBorder> FBorders;
  TRowAlignment FAlignment;
  std::function<void(TTableRow*)> FOnAddCell;
  TTableElement* FParentTable = nullptr;
  int32_t FRowIndex = 0;
};

class TTableRows {
 public:
  explicit TTableRows(TTableElement* AParentTable) : FParentTable(AParentTable) {}
  TTableRow* GetRow(int32_t Index) const;
  int32_t GetCount() const;

  TTableElement* FParentTable;
};

class TTableColumn {
 public:
  explicit TTableColumn(TTableElement* AParentTable) : FParentTable(AParentTable) {}
  TTableCell* GetCell(int32_t RowIndex) const;
  float GetWidth() const { return Right - Left; }

  TColAlignment FAlignment;
  TTableElement* FParentTable;
  float Left = 0;
  float Right = 0;
};

class TTableColumns {
 public:
  explicit TTableColumns(TTableElement* AParentTable) : FParentTable(AParentTable) {}
  // One column between each pair of neighbouring distinct cell edges (kSameTableEdge apart).
  void Initialize();
  TTableColumn* GetColumn(int32_t Index) const;
  void Clear() { FColList.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FColList.size()); }

  std::vector<std::unique_ptr<TTableColumn>> FColList;
  TTableElement* FParentTable;
};

class TTableElement : public TCustomGraphicRegion {
 public:
  TTableElement();
  ~TTableElement() override;

  TPdfRect GetDimRect() override;
  int32_t GetZOrder() override;
  int32_t GetMaxZOrder() override;
  std::unique_ptr<TCustomGraphic> Clone() override;
  using TCustomGraphicRegion::Assign;
  // The cell contents hold the source's items afterwards; Clone replaces them at once.
  void Assign(TTableElement& Source);

  TTableRow* AddRow(std::unique_ptr<TTableRow> Row = nullptr, int32_t CellCount = 0);
  void ClearTableObjects();
  TTableCell* GetCell(int32_t X, int32_t Y) const;
  TTableBorder& GetTableBorder(TBorderAnchor Anchor) { return FBorders[static_cast<size_t>(Anchor)]; }
  void NormalizeBorders();
  void NormalizeMargin();
  void NormalizeGrid() {}
  void ConcatCellTexts(int32_t APageRotation, double APageScale);
  void SetAlignment();
  // Appends T's rows and lines up the columns of both tables; T stays unchanged.
  void AppendTable(TTableElement& T);

  std::vector<std::unique_ptr<TTableRow>> FRowList;
  TColor FBackgroundColor = TableNoColor;
  float FBackgroundOpacity = 1.0f;
  std::unique_ptr<TTableRows> FRows;
  std::unique_ptr<TTableColumns> FColumns;
  TTableBorders<TTableBorder> FBorders;
  TTableMargin FMargin;

 private:
  void CloneCellContentsFrom(TTableElement& Source, int32_t FirstRow);
  void AlignColumns(const std::vector<std::pair<float, float>>& Old, TTableElement& T, int32_t FirstNew);
  void AdjustPosition(float A, float B, int32_t FromRow, int32_t ToRow);
};

class TTableList : public TCustomGraphicList {
 public:
  TTableList() { FFreeObjects = true; }
  TTableElement* GetItem(int32_t Index) const { return static_cast<TTableElement*>(TCustomGraphicList::GetItem(Index)); }
};

}  // namespace vl
