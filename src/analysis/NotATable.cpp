#include "analysis/NotATable.h"

#include <algorithm>
#include <optional>

#include "analysis/Graphic.Segment.TextTests.h"
#include "graphic/Graphic.Elements.h"
#include "graphic/Graphic.Text.h"
#include "graphic/TableRegion.h"
#include "platform/KV_Strings.h"

namespace vl {

namespace {

constexpr int32_t MaxRegionDepth = 64;
constexpr size_t MinWrappedPairs = 3;  // cells of a column that go on in the row below

void CollectTexts(const std::vector<TCustomGraphic*>& AItems, std::vector<TPdfText*>& ATexts, int32_t ADepth) {
  if (ADepth > MaxRegionDepth) return;
  for (TCustomGraphic* item : AItems) {
    if (item->FGraphicType == TGraphicType::gtText)
      ATexts.push_back(static_cast<TPdfText*>(item));
    else if (item->FGraphicType == TGraphicType::gtRegion)
      CollectTexts(static_cast<TCustomGraphicRegion&>(*item).FList, ATexts, ADepth + 1);
  }
}

// Where a cell's text begins and ends: its first line's left edge, first word and first character,
// its last line's right edge and last character, and how far right any of its texts reaches.
struct TCellEnds {
  double Left = 0, FirstWordRight = 0, Right = 0, Reach = 0;
  char16_t First = 0, Last = 0;
  int32_t Words = 0;
};

// The right edge of the first word of a line of texts sorted from the left.
double FirstWordRight(const std::vector<TPdfText*>& ALine, double ACharacterWidth) {
  double right = ALine.front()->GetDimRect().Left;
  for (TPdfText* text : ALine) {
    const TPdfRect r = text->GetDimRect();
    if (r.Left - right > ACharacterWidth / 2) break;
    const UnicodeString& s = text->FText;
    const size_t start = s.find_first_not_of(u' ');
    const size_t space = start == UnicodeString::npos ? start : s.find(u' ', start);
    if (space != UnicodeString::npos)
      return r.Left + (r.Right - r.Left) * static_cast<double>(space) / static_cast<double>(s.size());
    right = r.Right;
  }
  return right;
}

std::optional<TCellEnds> CellEnds(std::vector<TPdfText*> ATexts, double ACharacterWidth) {
  std::erase_if(ATexts, [](TPdfText* AText) { return TrimmedView(AText->FText).empty(); });
  if (ATexts.empty()) return std::nullopt;
  std::sort(ATexts.begin(), ATexts.end(), [](TPdfText* A, TPdfText* B) { return A->FBaseLine.Y < B->FBaseLine.Y; });
  const TPdfRect front = ATexts.front()->GetDimRect();
  const double tolerance = 0.3 * (front.Bottom - front.Top);
  const double top = ATexts.front()->FBaseLine.Y, bottom = ATexts.back()->FBaseLine.Y;
  std::vector<TPdfText*> first, last;
  TCellEnds ends;
  for (TPdfText* text : ATexts) {
    if (text->FBaseLine.Y - top <= tolerance) first.push_back(text);
    if (bottom - text->FBaseLine.Y <= tolerance) last.push_back(text);
    ends.Reach = std::max<double>(ends.Reach, text->GetDimRect().Right);
    ends.Words += TextWordCount(*text);
  }
  const auto byLeft = [](TPdfText* A, TPdfText* B) { return A->GetDimRect().Left < B->GetDimRect().Left; };
  std::sort(first.begin(), first.end(), byLeft);
  std::sort(last.begin(), last.end(), byLeft);
  ends.Left = first.front()->GetDimRect().Left;
  ends.FirstWordRight = FirstWordRight(first, ACharacterWidth);
  ends.First = TrimmedView(first.front()->FText).front();
  ends.Right = last.back()->GetDimRect().Right;
  ends.Last = TrimmedView(last.back()->FText).back();
  return ends;
}

bool EndsSentence(char16_t ACh) { return ACh == u'.' || ACh == u'!' || ACh == u'?' || ACh == u':'; }

// The lower cell carries on the sentence of the upper one, or starts the next after its full stop.
bool GoesOn(const TCellEnds& AUpper, const TCellEnds& ALower) {
  const int32_t next = GetCharRange(ALower.First);
  return next == 3 || (next == 2 && EndsSentence(AUpper.Last));
}

using TColumnEnds = std::vector<std::optional<TCellEnds>>;  // a column's cells from the top

// Lines of running text, not cells: a cell ends where the first word of the cell below would not
// have fitted beside it, the cell below goes on with its sentence, and cells hold more than a word.
bool RunsText(const TColumnEnds& AColumn, double ACharacterWidth) {
  double reach = 0;
  int32_t words = 0, cells = 0;
  for (const auto& cell : AColumn) {
    if (!cell) continue;
    reach = std::max(reach, cell->Reach);
    words += cell->Words;
    ++cells;
  }
  size_t pairs = 0, wrapped = 0;
  for (size_t i = 0; i + 1 < AColumn.size(); ++i) {
    const auto &upper = AColumn[i], &lower = AColumn[i + 1];
    if (!upper || !lower) continue;
    ++pairs;
    const bool nextWordFits = reach - upper->Right >= lower->FirstWordRight - lower->Left + ACharacterWidth;
    wrapped += !nextWordFits && GoesOn(*upper, *lower);
  }
  return pairs >= MinWrappedPairs && words >= 2 * cells && wrapped * 10 >= pairs * 7;
}

// Most columns that hold text, and at least two, are columns of running text.
bool HoldsColumnsOfText(const TTableElement& ATable, double ACharacterWidth, const TTableCellTexts& ACells) {
  const auto count = static_cast<size_t>(ATable.FColumns->GetCount());
  std::vector<TColumnEnds> columns(count);
  for (const auto& row : ACells)
    for (size_t c = 0; c < count; ++c)
      columns[c].push_back(row.size() == count ? CellEnds(row[c], ACharacterWidth) : std::nullopt);
  int32_t texts = 0, running = 0;
  for (const TColumnEnds& column : columns) {
    texts += std::count_if(column.begin(), column.end(), [](const auto& ACell) { return ACell.has_value(); }) >
             static_cast<std::ptrdiff_t>(MinWrappedPairs);
    running += RunsText(column, ACharacterWidth);
  }
  return running >= 2 && running * 3 > texts * 2;
}

}  // namespace

double MeanCharacterWidth(const std::vector<TCustomGraphic*>& AItems) {
  std::vector<TPdfText*> texts;
  CollectTexts(AItems, texts, 0);
  double width = 0;
  size_t count = 0;
  for (TPdfText* text : texts) {
    const TPdfRect box = text->GetDimRect();
    width += box.Right - box.Left;
    count += text->FText.size();
  }
  return count > 0 ? width / static_cast<double>(count) : 0;
}

TTableCellTexts CellTextsOf(const TTableElement& ATable) {
  TTableCellTexts texts;
  for (const auto& row : ATable.FRowList) {
    auto& cells = texts.emplace_back();
    for (const auto& cell : row->FCellList) {
      auto& cellTexts = cells.emplace_back();
      if (cell->FContent) CollectTexts(cell->FContent->FList, cellTexts, 0);
    }
  }
  return texts;
}

bool IsNotATable(const TTableElement& ATable, double ACharacterWidth, const TTableCellTexts& ACells) {
  const int32_t columns = ATable.FColumns->GetCount();
  if (ATable.FRowList.size() <= 1 && columns > MaxSingleRowColumns) return true;
  if (ACharacterWidth <= 0) return false;
  int32_t narrow = 0;
  for (int32_t i = 0; i < columns; ++i) narrow += ATable.FColumns->GetColumn(i)->GetWidth() < ACharacterWidth;
  return narrow * 2 > columns || HoldsColumnsOfText(ATable, ACharacterWidth, ACells);
}

bool IsNotATable(const TTableElement& ATable) {
  std::vector<TCustomGraphic*> contents;
  for (const auto& row : ATable.FRowList)
    for (const auto& cell : row->FCellList)
      if (cell->FContent) contents.push_back(cell->FContent.get());
  return IsNotATable(ATable, MeanCharacterWidth(contents), CellTextsOf(ATable));
}

}  // namespace vl
