// Text blocks cut into paragraphs: at jumps in position, larger gaps, headings in bigger type,
// indented or outdented first lines, bullet items and centred headings.
#include <cmath>
#include <utility>
#include <vector>

#include "TextRegions.h"
#include "raster/RasterLib.h"

namespace vl {

namespace {

bool StartsWithBullet(TPdfTextLineRegion& line) {
  return line.GetCount() > 0 && line.GetList(0)->GetBulletType() != TBulletType::btNone;
}

bool IsLeftOrBlock(TGraphicHorzAlign a) { return a == TGraphicHorzAlign::ghaLeft || a == TGraphicHorzAlign::ghaBlock; }

bool AllowsAlignSplit(TGraphicHorzAlign a) { return a == TGraphicHorzAlign::ghaNone || IsLeftOrBlock(a); }

bool OverlapsHorizontally(const TPdfRect& c, const TPdfRect& p) { return !(c.Left > p.Right || c.Right < p.Left); }

}  // namespace

// Rects and Aligns are parallel, indexed by line number, and filled for the whole block before a
// line is checked. Indent counts from Block.Left and has meaning only when HasIndent is true.
struct TPdfTextBlockRegion::TSplitLines {
  TPdfRect Block;
  std::vector<TPdfRect> Rects;
  std::vector<TGraphicHorzAlign> Aligns;
  double Indent = 0;
  bool HasIndent = false;
};

TPdfText* GetLineText(TPdfTextLineRegion& ALine) {
  TPdfText* withoutBullet = nullptr;
  for (int32_t i = 0; i < ALine.GetCount(); ++i) {
    TPdfText* text = ALine.GetList(i);
    if (text->GetBulletType() != TBulletType::btNone) continue;
    if (text->FWordCount > 1) return text;
    if (!withoutBullet) withoutBullet = text;
  }
  return withoutBullet;
}

bool TPdfTextBlockRegion::CanBeSplit() const {
  return GetCount() >= 2 && !(FRotation > 0) && GetList(0)->FGraphicType == TGraphicType::gtRegion;
}

// Continuations run on a stack in the order the recursive description gives, so that long blocks
// cannot exhaust the call stack.
void TPdfTextBlockRegion::SplitTextBlockRec(TGraphicHorzAlign SplitAlign, TCustomGraphicRegion* ParentRegion) {
  if (!ParentRegion) return;
  // The tail is pushed before the block itself, so the block, on top of the stack, finishes its
  // later passes first. The passes run as ghaNone (position), ghaCenter, ghaLeft, and a tail
  // resumes with the pass that cut it off.
  std::vector<std::pair<TPdfTextBlockRegion*, TGraphicHorzAlign>> pending{{this, SplitAlign}};
  while (!pending.empty()) {
    auto [block, align] = pending.back();
    pending.pop_back();
    if (!block->FIsOutputRegion || !block->CanBeSplit()) continue;
    bool single = false;
    const int32_t index =
        align == TGraphicHorzAlign::ghaNone ? block->GetSplitIndexPosition() : block->GetSplitIndexAlign(align, single);
    if (index != -1) {
      if (single) ParentRegion->Add(block->SplitAtIndex(index, index).release());
      if (index != 0 && index < block->GetCount()) {
        TPdfTextBlockRegion* tail = block->SplitAtIndex(index, block->GetCount() - 1).release();
        ParentRegion->Add(tail);
        pending.emplace_back(tail, align);
      }
    }
    if (align == TGraphicHorzAlign::ghaNone) {
      pending.emplace_back(block, TGraphicHorzAlign::ghaCenter);
    } else if (align == TGraphicHorzAlign::ghaCenter) {
      // Index 0 here means that the first line was lifted out alone, so the rest is searched again
      // from its new first line. The block loses a line each time, which ends the repetition.
      if (index == 0) {
        pending.emplace_back(block, TGraphicHorzAlign::ghaCenter);
      } else {
        block->FHorzAlign = TGraphicHorzAlign::ghaNone;
        if (AllowsAlignSplit(block->GetHorzAlign())) pending.emplace_back(block, TGraphicHorzAlign::ghaLeft);
      }
    }
  }
}

std::unique_ptr<TPdfTextBlockRegion> TPdfTextBlockRegion::SplitAtIndex(int32_t AFirst, int32_t ALast) {
  if (AFirst < 0 || ALast >= GetCount() || ALast < AFirst) return nullptr;
  auto block = std::make_unique<TPdfTextBlockRegion>();
  block->Initialize(FRotation, FPageScale, FPageRotation, FIsOutputRegion);
  // The range includes both ends. The pointers are copied before the erase below drops them, so a
  // line belongs to one of the two blocks and not to both.
  block->FList.assign(FList.begin() + AFirst, FList.begin() + ALast + 1);
  block->ResetListProperties();
  FList.erase(FList.begin() + AFirst, FList.begin() + ALast + 1);
  // A block cut again and again would otherwise keep the room of all it once held.
  FList.shrink_to_fit();
  ResetListProperties();
  return block;
}

int32_t TPdfTextBlockRegion::GetSplitIndexPosition() {
  if (!CanBeSplit()) return -1;
  // The union of the lines from each one to the last, made once when first needed rather than for
  // every line that does not overlap the one before.
  std::vector<TPdfRect> widened;
  const auto fillWidened = [this, &widened] {
    widened.resize(static_cast<size_t>(GetCount()));
    for (int32_t j = GetCount() - 1; j >= 0; --j) {
      const TPdfRect line = GetList(j)->GetDimRect();
      widened[static_cast<size_t>(j)] = j + 1 < GetCount() ? UnionPdfRect(line, widened[static_cast<size_t>(j) + 1]) : line;
    }
  };
  for (int32_t i = 1; i < GetCount(); ++i) {
    const TPdfRect p = GetList(i - 1)->GetDimRect(), c = GetList(i)->GetDimRect();
    if (!OverlapsHorizontally(c, p)) {
      if (widened.empty()) fillWidened();
      // One line off to the side makes no cut if a later one reaches back. With p spanning 0 to
      // 100, c 150 to 200 and the line after it 0 to 200, the union from c on spans 0 to 200 and
      // overlaps p.
      if (!OverlapsHorizontally(widened[static_cast<size_t>(i)], p)) return i;
    }
    const double lineHeight = GetTextLineList(i - 1)->GetLineHeight();
    if (!(lineHeight > 0)) continue;
    const double gaps = (c.Top - p.Bottom) / lineHeight;
    if (!(std::fabs(gaps) < 2147483647.0)) return i;
    // The cast drops the fraction towards zero, and the test above keeps NaN and huge ratios away
    // from it. With a line height of 10 and p.Bottom at 100, a c.Top of 118 gives 1 and stays
    // joined, 125 gives 2 and leaves the choice to the edges, while 85 gives -1 and 150 gives 5,
    // which both cut.
    const int64_t k = static_cast<int64_t>(gaps);
    if (k == 0 || k == 1) continue;
    if (k < 2 || k > 4) return i;
    const TPdfRect block = GetDimRect();
    const bool justifiedAfterLeft = GetHorzAlign() == TGraphicHorzAlign::ghaBlock &&
                                    GetLineAlign(block, c) == TGraphicHorzAlign::ghaBlock &&
                                    GetLineAlign(block, p) == TGraphicHorzAlign::ghaLeft;
    if (c.Left < p.Left || c.Right < p.Right || justifiedAfterLeft) return i;
  }
  return -1;
}

int32_t TPdfTextBlockRegion::GetSplitIndexAlign(TGraphicHorzAlign SplitAlign, bool& Single) {
  if (!CanBeSplit() || !AllowsAlignSplit(GetHorzAlign())) return -1;
  Single = true;
  TSplitLines lines;
  FillArraysAndGetIndent(SplitAlign, lines);
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (lines.Aligns[static_cast<size_t>(i)] != SplitAlign) continue;
    int32_t index = -1;
    if (SplitAlign == TGraphicHorzAlign::ghaLeft)
      index = CheckLineLeftAlign(i, lines, Single);
    else if (SplitAlign == TGraphicHorzAlign::ghaCenter)
      index = CheckLineCenterAlign(i, lines, Single);
    // With Single true the index names the line to lift out. With Single false the check has
    // returned the last line of the head, so the tail starts one later: 2 becomes 3.
    if (index != -1) return Single ? index : index + 1;
  }
  return -1;
}

void TPdfTextBlockRegion::FillArraysAndGetIndent(TGraphicHorzAlign SplitAlign, TSplitLines& Lines) {
  Lines.Block = GetDimRect();
  double indent = 2147483647.0;
  TPdfTextLineRegion* bulletLine = nullptr;
  Lines.Rects.reserve(Lines.Rects.size() + static_cast<size_t>(GetCount()));
  Lines.Aligns.reserve(Lines.Aligns.size() + static_cast<size_t>(GetCount()));
  for (int32_t i = 0; i < GetCount(); ++i) {
    TPdfTextLineRegion& line = *GetTextLineList(i);
    const TPdfRect r = line.GetDimRect();
    TGraphicHorzAlign a = GetLineAlign(Lines.Block, r);
    if (a == TGraphicHorzAlign::ghaNone || a == TGraphicHorzAlign::ghaRight) {
      indent = std::min(indent, r.Left - Lines.Block.Left);
      Lines.HasIndent = true;
    }
    if (SplitAlign == TGraphicHorzAlign::ghaCenter) {
      // A wrapped line under a bullet item can look centred by chance. If its left edge matches
      // the item's second text, it takes the alignment of the line above, and bulletLine stays set
      // so that further wrapped lines do the same.
      const bool continues = bulletLine && a == TGraphicHorzAlign::ghaCenter &&
                             std::fabs(r.Left - bulletLine->GetList(1)->GetDimRect().Left) <= 0.1 * FPageScale;
      if (continues) {
        a = Lines.Aligns[static_cast<size_t>(i - 1)];
      } else {
        bulletLine = line.GetCount() >= 2 && StartsWithBullet(line) ? &line : nullptr;
      }
    }
    Lines.Rects.push_back(r);
    Lines.Aligns.push_back(a);
  }
  Lines.Indent = Lines.HasIndent ? indent : 0;
}

bool TPdfTextBlockRegion::IsHeadingAboveBodyText(int32_t I, const TSplitLines& Lines, TPdfText* T1, TPdfText* T2) {
  const int32_t size2 = RoundInt(T2->FFontSize);
  // Sizes are compared after rounding: 14 over 11 passes with a difference of 3, while 12.4 over
  // 11 gives 12 - 11 = 1 and fails.
  if (RoundInt(T1->FFontSize) - size2 < 2) return false;
  TPdfTextRunPropertiesList runs;
  T1->FillRunPropertiesList(&runs);
  for (int32_t r = 0; r < runs.GetCount(); ++r)
    if (RoundInt(runs.GetList(r)->FFontsize) < size2 + 1) return false;
  const TPdfRect& R = Lines.Rects[static_cast<size_t>(I)];
  const TPdfRect& N = Lines.Rects[static_cast<size_t>(I + 1)];
  if (R.Right - N.Right > 8 * FPageScale || I + 2 >= GetCount()) return false;
  TPdfTextLineRegion& third = *GetTextLineList(I + 2);
  if (third.GetZOrder() > GetTextLineList(I + 1)->GetMaxZOrder() + 1) return false;
  TPdfText* t3 = GetLineText(third);
  return t3 && std::abs(RoundInt(t3->FFontSize) - size2) <= 1;
}

int32_t TPdfTextBlockRegion::CheckLineLeftAlign(int32_t I, const TSplitLines& Lines, bool& Single) {
  const size_t i = static_cast<size_t>(I);
  if (Lines.Aligns[i] != TGraphicHorzAlign::ghaLeft) return -1;
  const TPdfRect& R = Lines.Rects[i];
  const TGraphicHorzAlign A = GetHorzAlign();
  const int32_t n = GetCount();
  TPdfTextLineRegion& line = *GetTextLineList(I);
  const double lineHeight = line.GetLineHeight();
  if (I > 0) {
    const TPdfRect& Pr = Lines.Rects[i - 1];
    if (StartsWithBullet(line) && StartsWithBullet(*GetTextLineList(I - 1))) return -1;
    // In a left-aligned block, or on the last line of a justified one, a line level with the
    // block's edge and the line above is running text whatever the gap. Otherwise, with Pr.Bottom
    // at 100 and a line height of 12, R.Top must be greater than 112.
    const bool flush = (A == TGraphicHorzAlign::ghaLeft || (A == TGraphicHorzAlign::ghaBlock && I == n - 1)) &&
                       std::fabs(R.Left - Lines.Block.Left) <= 0.1 && std::fabs(Pr.Left - R.Left) <= 0.1;
    if (flush || !(R.Top - lineHeight > Pr.Bottom)) return -1;
  }
  if (I < n - 1) {
    TPdfTextLineRegion& next = *GetTextLineList(I + 1);
    const TPdfRect& N = Lines.Rects[i + 1];
    if (StartsWithBullet(line)) {
      if (StartsWithBullet(next)) return -1;
      if (I != 0) Single = true;
      return I;
    }
    TPdfText* t1 = GetLineText(line);
    TPdfText* t2 = GetLineText(next);
    if (!t1 || !t2) return -1;
    // This line sticks out to the left of the next one. It is lifted out only if a third line
    // agrees: at the top, the line after next must share the next line's left edge; further down,
    // the line above must be indented too.
    if (IsLeftOrBlock(A) && N.Left - R.Left > 4) {
      if (I == 0 && I + 2 < n && std::fabs(Lines.Rects[i + 2].Left - N.Left) <= 0.1 * FPageScale) {
        Single = true;
        return 0;
      }
      if (I > 0 && Lines.Rects[i - 1].Left - R.Left > 4) {
        Single = true;
        return I;
      }
    }
    if (lineHeight + R.Bottom < N.Top) {
      if (IsLeftOrBlock(Lines.Aligns[i + 1]) && t1->FFontInfo.IsEqual(&t2->FFontInfo) &&
          (I == 0 || std::fabs(R.Left - N.Left) <= 0.1 * FPageScale))
        return -1;
    } else if (!IsHeadingAboveBodyText(I, Lines, t1, t2)) {
      return -1;
    }
    if (A == TGraphicHorzAlign::ghaLeft && N.Left - R.Left > 8 * FPageScale &&
        Lines.Aligns[i + 1] != TGraphicHorzAlign::ghaCenter) {
      Single = false;
      return I - 1;
    }
  }
  Single = Single && I != 0;
  return I;
}

int32_t TPdfTextBlockRegion::CheckLineCenterAlign(int32_t I, const TSplitLines& Lines, bool& Single) {
  const size_t i = static_cast<size_t>(I);
  if (Lines.Aligns[i] != TGraphicHorzAlign::ghaCenter) return -1;
  const TPdfRect& R = Lines.Rects[i];
  if (Lines.HasIndent && std::fabs(R.Left - Lines.Block.Left - Lines.Indent) < 0.5 * FPageScale) return -1;
  const int32_t n = GetCount();
  const double lineHeight = GetTextLineList(I)->GetLineHeight();
  if (I > 0 && Lines.Aligns[i - 1] != TGraphicHorzAlign::ghaCenter) {
    if (R.Top - lineHeight < Lines.Rects[i - 1].Bottom) return -1;
    Single = false;
    return I - 1;
  }
  if (I == n - 1) return -1;
  const TGraphicHorzAlign x = Lines.Aligns[i + 1];
  if (x == TGraphicHorzAlign::ghaCenter) return -1;
  if (x == TGraphicHorzAlign::ghaBlock) {
    // A justified next line needs no gap, but another line must follow it and not be centred.
    // Testing the count first keeps i + 2 inside the array.
    if (n - I <= 2 || Lines.Aligns[i + 2] == TGraphicHorzAlign::ghaCenter) return -1;
  } else if (lineHeight + R.Bottom > Lines.Rects[i + 1].Top) {
    return -1;
  }
  if (I > 0 && (Lines.Aligns[i - 1] == TGraphicHorzAlign::ghaCenter || Lines.Aligns[i - 1] == TGraphicHorzAlign::ghaBlock))
    Single = false;
  return I;
}

}  // namespace vl
