#pragma once
// The grid of a table drawn without (or with too few) rules, from the alignment of its texts:
// columns from left edges, right edges or centres that line up over several text lines, rows
// from the baselines and gaps of the text lines, both fitted to the grid the paths gave.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "analysis/TableLineBuilder.h"
#include "graphic/TextRegions.h"
#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Set.h"

namespace vl {

class TPdfTextList;

// An alignment column of the text grid.
struct TTextAlign {
  double Pos = 0;  // the edge the column line is drawn on
  TGraphicHorzAlign HorzAlign = TGraphicHorzAlign::ghaNone;  // ghaLeft or ghaRight: the side Pos describes
  TGraphicHorzAlign BaseAlign = TGraphicHorzAlign::ghaNone;  // how the column was recognised
  double BlockPos = 0;  // the opposite edge
  int32_t LineStart = 0;
  int32_t LineEnd = 0;
  int32_t SkipStart = 0;
  int32_t SkipEnd = 0;
  int32_t LineCount = 0;
  TPdfRect DimRect;  // its bottom is the lowest baseline
  int32_t ZOrder = 0;
};

class TTableLineBuilderText : public TCustomTableLineBuilder {
 public:
  TTableLineBuilderText() = default;
  ~TTableLineBuilderText() override;

  using TAlignFlags = TSet<TGraphicHorzAlign>;
  // The evidence for one candidate edge.
  struct TPosInfo {
    double Pos = 0;
    TGraphicHorzAlign Align = TGraphicHorzAlign::ghaNone;
    int32_t LineCount = 0;
    int32_t RunLength = 0;
    int32_t MaxRunLength = 0;
    int32_t WideGapCount = 0;
    int32_t ZOrderJumpCount = 0;
    int32_t CrossCount = 0;
    int32_t CrossChangeCount = 0;
  };
  enum class TLinePos : uint8_t { lpText, lpOutside, lpShifted, lpBlocked };

  // The text lines of the segment, trimmed of leading and trailing lines without tab gaps.
  void BuildTextRegion();
  void CalcColumnsOverTextAligns();
  static bool IsDotLine(TPdfTextLineRegion& Line);
  bool IsTextInRect(const TPdfRect& R);

  // Rows, column clean-up, reduction against ruled columns and insertion (TableLineBuilderText.Rows.cpp).
  void InsertTextRows();
  void AdjustCols();
  void ReduceTextColumns();
  void InsertTextColumns();

  // Finds the raised and lowered marks: short texts set smaller right after a text, off its base line.
  void FindRaisedMarks();
  // A column line on the right of figures moves past the marks that follow them.
  void MoveRightLinesPastMarks();
  // Texts written upwards above the first row line, over the columns, are the table's header: the
  // grid reaches up over them, its columns too where no header text stands across them.
  void TakeInTurnedHeader();
  // Moves a column line the texts set, which cuts through a header text, past that text's edge on the
  // side of its column where no other text stands in the way; false where it cannot.
  bool MoveTextColLineOff(TTableLine& ACol, const TPdfRect& AHeader, float ATop);

  TPdfTextList* FTextList = nullptr;  // not owned
  std::unique_ptr<TPdfTextBlockRegion> FTextRegion;
  // Footnote marks beside figures stand in no column and on no line of their own: the alignment
  // leaves them out, and the cells take them with their figures.
  std::unordered_map<TPdfText*, TPdfText*> FRaisedMarks;  // the figure of each mark
  TTableLines FTextColLines;
  // The fills of single cells, narrower than the grid: found when first asked for.
  std::vector<TPdfRect> FCellFills;
  bool FCellFillsFound = false;
  double FRowPitch = 0;  // MedianPitch of the table's lines
  TTextAlign FTextAlign;
  double FWordSpaceDiff = 3;

 protected:
  bool DoExecute() override;
  TCustomGraphicList* DoGetGraphics() override;
  void DoSetGraphics(TCustomGraphicList* Value) override;

 private:
  struct TLineWalk;
  int32_t LineCount() const { return FTextRegion->GetCount(); }
  TPdfTextLineRegion& Line(int32_t I) const { return *FTextRegion->GetTextLineList(I); }
  static double LineBaseline(TPdfTextLineRegion& L) { return L.GetBaseline().Y; }
  static double LineTop(TPdfTextLineRegion& L) { return L.GetDimRect().Top; }
  bool IsTabularLine(TPdfTextLineRegion& L);
  // The groups of the line's texts that gaps wider than a tab part; AMostWords, when given, gets the
  // words of the group that has the most.
  static int32_t TabSeparatedCells(TPdfTextLineRegion& L, int32_t* AMostWords = nullptr);
  static constexpr int32_t MaxRowCellWords = 5;   // in the cells of a line of three cells or more
  static constexpr int32_t MaxPairCellWords = 3;  // in the two cells of a line
  void TrimTextRegion();
  bool IsRotated(TPdfText& Text) const;
  TPdfText* GetNextText(int32_t From, int32_t& Next);

  // Column search.
  bool GetTextColumnAlign(int32_t& Index);
  void ComparePos(TPosInfo& Left, TPosInfo& Right, TPosInfo& Centre, int32_t& N);
  void CompareLine(TPdfTextLineRegion& L, TPosInfo* Infos, TAlignFlags& Matches, TAlignFlags& Cross,
                   bool& Participates);
  TGraphicHorzAlign ComparePositions(const TPosInfo& Left, const TPosInfo& Right, const TPosInfo& Centre,
                                     double PhraseLeft, double PhraseRight) const;
  static void IncPosLineInfo(TPosInfo& Info, TAlignFlags& Flags);
  static void DecPosInfo(TPosInfo& Info, const TAlignFlags& Flags);
  static void CheckTabAndZOrder(TPosInfo& Info, TPdfText* Previous, TPdfText* Next);
  TGraphicHorzAlign EvaluatePos(const TPosInfo& Left, const TPosInfo& Right, const TPosInfo& Centre, int32_t N);
  TGraphicHorzAlign AddedAlign(const TPosInfo& Info, const TPosInfo& Centre, int32_t N, bool OnlyStrong);
  void SetNewTextAlign(const TPosInfo& Info, int32_t Index);
  void AcceptColumnText(TPdfText& Text, TGraphicHorzAlign Mark, TPdfRect& U, int32_t& Z);
  void CloseLastLeftColumn(const TTextAlign& Last);

  // Column lines of one alignment column (TableLineBuilderText.Lines.cpp).
  bool BuildTablelines();
  bool ExistsTextColPos() const;
  void GetNextTableLineSection();
  TLinePos GetLinePos(int32_t I, double& Shift);
  void LinePosToTextAlign(int32_t I, TLinePos Kind, TLineWalk& Walk);
  bool IsPathRowBetween(double Y1, double Y2, double X, float& Pos) const;
  void AddSeparationTableline(const TTextAlign& Previous);
  void AddTextColLine(TBorderSide Side, float Pos, float From, float To, int32_t Z);

  // Helpers of the late steps.
  void AddRow(TBorderSide Side, float Pos, float From, float To, int32_t Z);
  bool HasRowBetween(double A, double B) const;
  bool HasBaselinesBetween(double Bottom, double Top);
  bool HasBaselineBeside(TPdfTextLineRegion& L);
  // The lowest baseline above Y; far above without one.
  double BaselineAbove(double Y);
  // Whether D, drawn straight after W and aligned with W's last text, without tab gaps and with no
  // other text on its baseline, continues a cell between two rulings: a cell's wrapped text, not a row.
  bool ContinuesRuledCell(TPdfTextLineRegion& W, TPdfTextLineRegion& D);
  // Whether W and D are lines of one row of cells: each of their texts stands in the fill of a cell
  // that reaches over both lines, or W holds the small labels over the values of a form's boxes
  // between two rulings of the paths.
  bool InOneRuledRow(TPdfTextLineRegion& W, TPdfTextLineRegion& D);
  bool ShareCellFills(TPdfTextLineRegion& W, TPdfTextLineRegion& D);
  // The median distance between the base lines of the table's lines, 0 for fewer than four lines.
  double MedianPitch(int32_t First, int32_t Last);
  // Whether D follows W, a line of several cells, markedly closer than the table's lines follow each
  // other: it continues W's row, as the wrapped lines of its cells do where the rows stand apart. A
  // lone text's line stays a row of its own.
  bool CloserThanRows(TPdfTextLineRegion& W, TPdfTextLineRegion& D);
  bool IsTextTopBetween(double A, double B);
  void GetRowIndizes(int32_t& First, int32_t& Last);
  void InsertZOrderRows(int32_t First, int32_t Last, float From, float To);
  void InsertBaselineRows(int32_t First, int32_t Last, float From, float To);
  int32_t GetLastColumnIndex(TTableLines& Lines, int32_t K, bool TextArray);
  int32_t GetNextColumnIndex(TTableLines& Lines, int32_t K, bool TextArray);
  void RemoveIndentCols();
  bool IsIndentCol(const TTableLine& T, const TTableLine& N, double Left, double Right);
  void AdjustColsWithBorderSide(TBorderSide Side);
  int32_t AdjustColGroup(int32_t First, int32_t Last);
  void SetStateForPosition(TBooleanDynArray& Flags, bool Value, float X) const;
  void CheckStateForCol(int32_t I, bool HasPath, TBooleanDynArray& Flags);
  // Deletes the text column lines that separate no text from the ruling beside them.
  void DeleteTextColumnsBesideRulings();
  // Whether a line of texts that the ruling at ARuling does not reach has texts on both sides of T.
  bool SeparatesTextsBesideRuling(const TTableLine& T, float ARuling);
  bool TextColsToPathCol(int32_t P, const TTableLine& A, const TTableLine& B);
  // Where the path column line at APathPos, carried over text column line K, leaves the longer part
  // of K's extent uncovered and the column holds texts there, the path line goes on over that part
  // when no text stands across it, else K is cut to that part (true). False: K is dropped.
  bool KeepUncoveredPart(size_t K, float APathPos);
  // Moves ATop up to the first row line and ABottom down to the first row line below it.
  void SnapToRows(float& ATop, float& ABottom) const;
  // Whether no item but paths meets the vertical strip at AX from ATop + 2 to ABottom - 2.
  bool StripIsFree(float AX, float ATop, float ABottom) const;
  // Whether the stroked column meets a stroked row line across it at AY.
  bool EndsOnRuling(const TTableLine& ACol, float AY) const;
  double GetLastTextPos(double X);
  void ExtendColsToRows(TTableLine& L);
};

}  // namespace vl
