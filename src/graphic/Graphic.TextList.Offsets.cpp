// Superscripts, subscripts and initials: items set off the baseline join their neighbours.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Graphic.TextList.h"

namespace vl {

namespace {

double BottomOf(const TPdfText* item) { return item->FBounds.Top + item->FBounds.Height; }

bool OnSameBaseline(const TPdfText* a, const TPdfText* b) { return std::fabs(a->FBaseLine.Y - b->FBaseLine.Y) <= 0.01; }

bool DrawnDirectlyAfter(TPdfText* later, TPdfText* earlier) {
  return later->GetZOrder() == int64_t{earlier->GetMaxZOrder()} + 1;
}

bool IsSuperscriptDigit(const UnicodeString& text) {
  return text.size() == 1 && (text[0] == 0x00B9 || text[0] == 0x00B2 || text[0] == 0x00B3 || text[0] == 0x2070);
}

// The middle of r lies between the right edge of left and the left edge of right.
bool LiesBetween(const TPdfRect& r, const TPdfRect& left, const TPdfRect& right) {
  const double middle = (r.Left + r.Right) / 2;
  return middle >= left.Right && middle <= right.Left;
}

constexpr double kOverlapSlack = 0.0001;

bool DimRectsOverlap(const TPdfRect& a, const TPdfRect& b) {
  return a.Left <= b.Right + kOverlapSlack && b.Left <= a.Right + kOverlapSlack && a.Top <= b.Bottom + kOverlapSlack &&
         b.Top <= a.Bottom + kOverlapSlack;
}

// The items of a range sorted by their top edge, so that the neighbours of an item are found in a window
// of tops instead of among all items. It follows the deletions from the range; tops and heights stay.
class TOffsetTopIndex {
 public:
  TOffsetTopIndex(TPdfTextList& List, int32_t First, int32_t Last) : FFirst(First) {
    FOrders.reserve(static_cast<size_t>(Last - First + 1));
    FByTop.reserve(FOrders.capacity());
    for (int32_t j = First; j <= Last; ++j) {
      TPdfText* x = List.GetText(j);
      const int32_t order = j - First;
      FOrders.push_back(order);
      // An item without a finite top or height is never a neighbour.
      if (!std::isfinite(x->FBounds.Top) || std::isnan(x->FBounds.Height)) continue;
      FMaxHeight = std::max(FMaxHeight, x->FBounds.Height);
      FByTop.push_back({x->FBounds.Top, order, x});
    }
    FDeleted.assign(FOrders.size(), 0);
    // The items come sorted by their baselines, mostly so by their tops as well. Entries of one top
    // may stand in any order: the neighbours found are put in the items' order.
    const auto byTop = [](const TEntry& a, const TEntry& b) { return a.Top < b.Top; };
    if (!std::is_sorted(FByTop.begin(), FByTop.end(), byTop)) std::sort(FByTop.begin(), FByTop.end(), byTop);
  }

  void Delete(int32_t Position) {
    const auto at = FOrders.begin() + (Position - FFirst);
    FDeleted[static_cast<size_t>(*at)] = 1;
    FOrders.erase(at);
  }

  // The items that reach into T's height, those before T reaching 2 below its top, those after it
  // starting 2 above its baseline: those before T from the nearest on, then those after it.
  std::vector<TCustomGraphic*>& FindItemsAround(int32_t Position, const TPdfText* T) {
    const int32_t own = FOrders[static_cast<size_t>(Position - FFirst)];
    FFound.clear();
    // The slack keeps items whose bottom reaches T's top only after rounding.
    const double low = T->FBounds.Top - FMaxHeight - 1.0;
    auto it = std::lower_bound(FByTop.begin(), FByTop.end(), low, [](const TEntry& e, double v) { return e.Top < v; });
    for (; it != FByTop.end() && it->Top < T->FBaseLine.Y; ++it) {
      if (it->Order == own || IsDeleted(it->Order)) continue;
      const TPdfText* x = it->Item;
      const bool reaches = it->Order < own
                               ? x->FBounds.Top < T->FBaseLine.Y && BottomOf(x) > T->FBounds.Top + 2.0
                               : x->FBounds.Top < T->FBaseLine.Y - 2.0 && BottomOf(x) > T->FBounds.Top;
      if (reaches) FFound.push_back({it->Order, it->Item});
    }
    std::sort(FFound.begin(), FFound.end(), [](const TFound& a, const TFound& b) { return a.Order < b.Order; });
    FAround.clear();
    for (auto e = FFound.rbegin(); e != FFound.rend(); ++e)
      if (e->Order < own) FAround.push_back(e->Item);
    for (const TFound& e : FFound)
      if (e.Order > own) FAround.push_back(e.Item);
    return FAround;
  }

  // Orders count the items of the range as it was built, deleted ones too.
  int32_t Count() const { return static_cast<int32_t>(FDeleted.size()); }
  int32_t OrderAt(int32_t Position) const { return FOrders[static_cast<size_t>(Position - FFirst)]; }
  int32_t PositionOfOrder(int32_t Order) const {
    return FFirst + static_cast<int32_t>(std::lower_bound(FOrders.begin(), FOrders.end(), Order) - FOrders.begin());
  }
  bool IsDeleted(int32_t Order) const { return FDeleted[static_cast<size_t>(Order)] != 0; }

 private:
  struct TEntry {
    double Top;
    int32_t Order;
    TPdfText* Item;
  };
  // What the order of the found items needs, smaller to sort.
  struct TFound {
    int32_t Order;
    TPdfText* Item;
  };
  int32_t FFirst;
  double FMaxHeight = 0;
  std::vector<TEntry> FByTop;
  std::vector<int32_t> FOrders;
  std::vector<uint8_t> FDeleted;  // bytes rather than bits: read for every neighbour looked at
  std::vector<TFound> FFound;
  std::vector<TCustomGraphic*> FAround;
};

// An item whose box overlaps the union of T's and its partner's, stacked on T or standing between the
// two: joining them would put it out of order.
bool StandsInTheWay(const TPdfRect& r, const TPdfRect& tRect, const TPdfRect& partnerRect, const TPdfRect& u,
                    bool ByRight) {
  if (!DimRectsOverlap(r, u)) return false;
  const double edgeDistance = ByRight ? std::fabs(r.Right - tRect.Right) : std::fabs(r.Left - tRect.Left);
  const bool between = ByRight ? LiesBetween(r, tRect, partnerRect) : LiesBetween(r, partnerRect, tRect);
  return edgeDistance <= 0.1 || between;
}

// The boxes of a range's items sorted by their tops, so that the items in a partner's way are found in
// a window of tops. It serves while each z-order is an item's own, which makes the partner the one item
// of its z-order, and while the boxes computed again keep their tops and bottoms.
class TPartnerIndex {
 public:
  TPartnerIndex(TPdfTextList& List, const TOffsetTopIndex& Live, int32_t First, int32_t Last)
      : FList(List), FLive(Live), FEntryOfOrder(static_cast<size_t>(Live.Count()), -1) {
    std::vector<int32_t> zOrders;
    for (int32_t j = First; j <= Last; ++j) {
      TPdfText* x = List.GetText(j);
      const TPdfRect r = x->GetDimRect();
      zOrders.push_back(x->GetZOrder());
      const TEntry entry{r.Top, r.Bottom, Live.OrderAt(j), x};
      if (!std::isfinite(r.Top) || !std::isfinite(r.Bottom)) {
        FIrregular.push_back(entry);
        continue;
      }
      FMaxHeight = std::max(FMaxHeight, r.Bottom - r.Top);
      FByTop.push_back(entry);
    }
    std::sort(FByTop.begin(), FByTop.end(), [](const TEntry& a, const TEntry& b) { return a.Top < b.Top; });
    for (size_t e = 0; e < FByTop.size(); ++e)
      FEntryOfOrder[static_cast<size_t>(FByTop[e].Order)] = static_cast<int32_t>(e);
    std::sort(zOrders.begin(), zOrders.end());
    FServes = std::adjacent_find(zOrders.begin(), zOrders.end()) == zOrders.end();
  }

  // After the item of Order had its box computed again.
  void BoxChanged(int32_t Order, TPdfText* Item) {
    const int32_t e = FEntryOfOrder[static_cast<size_t>(Order)];
    if (e < 0) return;  // among the items always looked at
    const TPdfRect r = Item->GetDimRect();
    const TEntry& entry = FByTop[static_cast<size_t>(e)];
    FServes = FServes && r.Top == entry.Top && r.Bottom == entry.Bottom;
  }

  // The position of Partner, -1 when an item stands in the way; none when the index cannot tell.
  std::optional<int32_t> Find(int32_t Index, TPdfText* Partner, bool ByRight) {
    if (!FServes) return std::nullopt;
    const TPdfRect tRect = FList.GetText(Index)->GetDimRect();
    const TPdfRect partnerRect = Partner->GetDimRect();
    const TPdfRect u = UnionPdfRect(tRect, partnerRect);
    const int32_t own = FLive.OrderAt(Index);
    int32_t partnerOrder = -1;
    const auto inTheWay = [&](const TEntry& e) {
      if (e.Order == own || FLive.IsDeleted(e.Order)) return false;
      if (e.Item == Partner) {
        partnerOrder = e.Order;
        return false;
      }
      return StandsInTheWay(e.Item->GetDimRect(), tRect, partnerRect, u, ByRight);
    };
    // The slack keeps boxes whose bottom reaches u's top only after rounding.
    const double low = u.Top - kOverlapSlack - FMaxHeight - 1.0, high = u.Bottom + kOverlapSlack;
    auto it = std::lower_bound(FByTop.begin(), FByTop.end(), low, [](const TEntry& e, double v) { return e.Top < v; });
    for (; it != FByTop.end() && it->Top <= high; ++it)
      if (inTheWay(*it)) return -1;
    for (const TEntry& e : FIrregular)
      if (inTheWay(e)) return -1;
    if (partnerOrder < 0) return std::nullopt;  // a partner's box the window does not hold
    return FLive.PositionOfOrder(partnerOrder);
  }

 private:
  struct TEntry {
    double Top, Bottom;
    int32_t Order;
    TPdfText* Item;
  };
  TPdfTextList& FList;
  const TOffsetTopIndex& FLive;
  std::vector<TEntry> FByTop, FIrregular;  // the latter: boxes not finite, looked at always
  std::vector<int32_t> FEntryOfOrder;      // in FByTop, -1 for the others
  double FMaxHeight = 0;
  bool FServes = true;
};

// Not larger than T by more than a point: such a neighbour does not keep T off its own baseline.
bool NotLargerThan(const TPdfText* x, const TPdfText* t) { return x->FFontSize - t->FFontSize <= 1.0; }

// AOnlyLargerCount: T continues on its baseline unless a larger neighbour comes first, so only when
// one of the candidates is larger do the neighbours count; none are found otherwise.
void FindOffsetNeighbours(TOffsetTopIndex& Index, int32_t Position, TPdfText* t, bool AOnlyLargerCount, TPdfText*& P,
                          TPdfText*& N) {
  std::vector<TCustomGraphic*>& candidates = Index.FindItemsAround(Position, t);
  if (candidates.empty()) return;
  if (AOnlyLargerCount && std::all_of(candidates.begin(), candidates.end(), [t](const TCustomGraphic* x) {
        return NotLargerThan(static_cast<const TPdfText*>(x), t);
      }))
    return;
  SortItemsByEdges(candidates, &TPdfRect::Left, true, &TPdfRect::Top, true);
  for (size_t c = 0; c < candidates.size(); ++c) {
    TPdfText* x = static_cast<TPdfText*>(candidates[c]);
    if (x->FBounds.Left < t->FBounds.Left) {
      const double g = t->FBounds.Left - x->FBounds.Left - x->FBounds.Width;
      if (g > 0 || std::fabs(g) < 0.5) P = x;
      continue;
    }
    const double g = x->FBounds.Left - t->FBounds.Left - t->FBounds.Width;
    if (!(g > 0 || std::fabs(g) < 0.5 || (g <= -0.5 && x->FCharSpacing < g))) continue;
    N = x;
    if (t->FFontSize * 0.5 > N->FFontSize && !DrawnDirectlyAfter(N, t)) {
      const double firstLeft = N->FBounds.Left;
      for (size_t f = c + 1; f < candidates.size(); ++f) {
        TPdfText* y = static_cast<TPdfText*>(candidates[f]);
        if (std::fabs(y->FBounds.Left - firstLeft) > 0.5) continue;
        if (DrawnDirectlyAfter(y, t)) {
          N = y;
          break;
        }
        if (y->FBounds.Top < N->FBounds.Top) N = y;
      }
    }
    return;
  }
}

// Coordinates along and across the baseline of text drawn at an angle (y growing downwards), and back.
class TTextFrame {
 public:
  explicit TTextFrame(double AAngle)
      : FCos(std::cos(AAngle * std::numbers::pi / 180)), FSin(std::sin(AAngle * std::numbers::pi / 180)) {}
  TPdfPoint ToFrame(double X, double Y) const { return {X * FCos - Y * FSin, X * FSin + Y * FCos}; }
  TPdfPoint ToPage(double U, double V) const { return {U * FCos + V * FSin, V * FCos - U * FSin}; }
  // The upright page box that holds a box of the frame.
  TBounds PageBoundsOf(const TBounds& ABox) const {
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (const double u : {ABox.Left, ABox.Left + ABox.Width})
      for (const double v : {ABox.Top, ABox.Top + ABox.Height}) {
        const TPdfPoint p = ToPage(u, v);
        left = std::min(left, p.X);
        top = std::min(top, p.Y);
        right = std::max(right, p.X);
        bottom = std::max(bottom, p.Y);
      }
    return {left, top, right - left, bottom - top};
  }

 private:
  double FCos, FSin;
};

// What a rotated text keeps of its own while it is measured in the frame of its baseline.
struct TOwnMeasures {
  double Width;
  double RealWidth;
  double Angle;
};

// Moves a text's box corner and baseline into the frame as if it were drawn upright, its box as
// wide as the glyphs reach, and back.
void TextToFrame(TPdfText& AText, const TTextFrame& AFrame, int32_t APageRotation) {
  const TPdfPoint corner = AFrame.ToFrame(AText.FBounds.Left, AText.FBounds.Top);
  AText.FBounds.Left = corner.X;
  AText.FBounds.Top = corner.Y;
  AText.FBounds.Width = AText.FRealWidth;
  AText.FBaseLine = AFrame.ToFrame(AText.FBaseLine.X, AText.FBaseLine.Y);
  AText.FFontInfo.FAngle = -APageRotation;
  AText.CalcDimRect();
}

void TextToPage(TPdfText& AText, const TTextFrame& AFrame, const TOwnMeasures& AOwn) {
  const TPdfPoint corner = AFrame.ToPage(AText.FBounds.Left, AText.FBounds.Top);
  AText.FBounds.Left = corner.X;
  AText.FBounds.Top = corner.Y;
  AText.FBounds.Width = AOwn.Width + AText.FRealWidth - AOwn.RealWidth;
  AText.FBaseLine = AFrame.ToPage(AText.FBaseLine.X, AText.FBaseLine.Y);
  AText.FFontInfo.FAngle = AOwn.Angle;
  AText.CalcDimRect();
  const int32_t line = AText.FRotationInfo->FLineID;
  AText.SetRotationInfo();
  AText.FRotationInfo->SetLineID(line);
}

}  // namespace

bool TPdfTextList::AskMergeBaselineOffset(TPdfText* Cur, TPdfText* Next) {
  bool canMerge = true;
  FOnMergeBaselineOffsetItems(this, Cur, Next, canMerge);
  return canMerge;
}

void TPdfTextList::ConcatItemBaselineOffset(int32_t First, int32_t Last) {
  if (First < 0 || First >= Last || Last > GetCount() - 1 || !FOnMergeBaselineOffsetItems ||
      !FProgress->RaiseProgressDetailEvent(0))
    return;
  FProgress->RaiseStatusDetailEvent(u"Buchstaben zusammenfassen...");
  int32_t i = First, e = Last, lastPercent = 0;
  TOffsetTopIndex index(*this, First, Last);
  const auto deleteItem = [&](int32_t Position) {
    index.Delete(Position);
    DeleteItem(Position);
  };
  std::optional<TPartnerIndex> partners;  // made for the first pair to join
  const auto findPartner = [&](int32_t Index, TPdfText* Partner, bool ByRight) {
    if (!partners) partners.emplace(*this, index, First, e);
    const std::optional<int32_t> found = partners->Find(Index, Partner, ByRight);
    return found ? *found : FindPartnerPosition(Index, First, e, Partner, ByRight);
  };
  const auto boxChanged = [&](int32_t Position, TPdfText* Item) {
    Item->CalcDimRect();
    partners->BoxChanged(index.OrderAt(Position), Item);
  };
  while (i <= e) {
    if (!ReportChangedProgress(i - First, Last - First, lastPercent)) break;
    TPdfText* t = GetText(i);
    const bool passOver = t->FWordCount != 1 || t->GetBulletType() == TBulletType::btUnnumbered ||
                          (t->FText.size() > 1 && !IsIntegerText(t->FText));
    TPdfText *p = nullptr, *n = nullptr;
    if (!passOver) FindOffsetNeighbours(index, i, t, ContinuesOnItsBaseline(i, e, nullptr), p, n);
    if (!passOver && ContinuesOnItsBaseline(i, e, n)) p = n = nullptr;
    if (!p && !n) {
      ++i;
      continue;
    }
    bool withP = false, withN = false;
    if (p && p->GetBulletType() != TBulletType::btUnnumbered) {
      const double gP = t->FBounds.Left - p->FBounds.Left - p->FRealWidth;
      withP = gP < p->FFontSize && IsOffsetPositionToBaselineText(p, t, false, gP) && !IsInitiale(t, p);
    }
    if (n && IsInitiale(n, t)) {
      withN = true;
      withP = false;
    } else if (n) {
      const double gN = n->FBounds.Left - t->FBounds.Left - t->FRealWidth;
      withN = gN < t->FFontSize && IsOffsetPositionToBaselineText(n, t, p == nullptr, gN);
    }
    if (p && n && withP != withN && OnSameBaseline(p, n) &&
        ((DrawnDirectlyAfter(t, p) && DrawnDirectlyAfter(n, t)) || DrawnDirectlyAfter(n, p)))
      withP = withN = true;
    // A raised or lowered text that joins both neighbours stays apart from one that a space glyph
    // separates from it; one that joins a single neighbour keeps it, or it would stand on a line of its own.
    if (withP && withN && SpaceGlyphBetween(*t, *n, n->FBounds.Left - t->FBounds.Left - t->FRealWidth))
      withN = false;
    else if (withP && withN && SpaceGlyphBetween(*p, *t, t->FBounds.Left - p->FBounds.Left - p->FRealWidth))
      withP = false;
    const int32_t pIndex = withP ? findPartner(i, p, false) : -1;
    const int32_t nIndex = withN ? findPartner(i, n, true) : -1;
    if ((!withP && !withN) || (withP && pIndex < 0) || (withN && nIndex < 0)) {
      ++i;
      continue;
    }
    TPdfTextRunPropertiesList targetRuns, pieceRuns;
    if (withP) {
      if (!AskMergeBaselineOffset(p, t)) {
        ++i;
        continue;
      }
      t->SetBaseLineOffset(t->FBaseLine.Y - p->FBaseLine.Y);
      p->FillRunPropertiesList(&targetRuns);
      MergeOffsetItems(p, t, t, pieceRuns, targetRuns, p);
      const bool alsoN = withN && AskMergeBaselineOffset(p, n);
      if (alsoN) MergeOffsetItems(p, n, n, pieceRuns, targetRuns, p);
      p->SetRunPropertiesList(targetRuns);
      boxChanged(pIndex, p);
      if (alsoN) {
        deleteItem(std::max(i, nIndex));
        deleteItem(std::min(i, nIndex));
        e -= 2;
        // The item after T moved down by one more when N stood before T.
        if (nIndex < i) --i;
      } else {
        deleteItem(i);
        e -= 1;
      }
      continue;
    }
    if (!AskMergeBaselineOffset(t, n)) {
      ++i;
      continue;
    }
    t->SetBaseLineOffset(t->FBaseLine.Y - n->FBaseLine.Y);
    t->FillRunPropertiesList(&targetRuns);
    MergeOffsetItems(t, n, t, pieceRuns, targetRuns, n);
    n->FBounds.Left = t->FBounds.Left;
    n->FFollowsSpace = t->FFollowsSpace;
    n->FRepositioned = t->FRepositioned;
    n->SetRunPropertiesList(targetRuns);
    boxChanged(nIndex, n);
    deleteItem(i);
    e -= 1;
  }
  FinishProgress();
}

// Sub- and superscripts of rotated text join it as on an upright line: each run of texts at one angle
// is measured along and across its own baseline.
void TPdfTextList::ConcatRotatedItemBaselineOffset(int32_t First, int32_t Last) {
  if (First < 0 || First >= Last || Last > GetCount() - 1 || !FOnMergeBaselineOffsetItems) return;
  for (int32_t i = First; i <= Last; ++i)
    if (!GetText(i)->FRotationInfo) return;
  SortListSection(First, Last, 0, 3);
  int32_t start = First;
  while (start < Last && NotAborted()) {
    const int32_t angle = GetText(start)->FRotationInfo->FAngle;
    int32_t end = start;
    while (end < Last && GetText(end + 1)->FRotationInfo->FAngle == angle) ++end;
    if (end > start) {
      const int32_t removed = ConcatItemBaselineOffsetInFrame(start, end);
      end -= removed;
      Last -= removed;
    }
    start = end + 1;
  }
}

int32_t TPdfTextList::ConcatItemBaselineOffsetInFrame(int32_t First, int32_t Last) {
  const TTextFrame frame(NormalizeAngle(FPageRotation + GetText(First)->FTransformParams.GetRotation()));
  std::unordered_map<const TPdfText*, TOwnMeasures> own;
  for (int32_t i = First; i <= Last; ++i) {
    TPdfText& text = *GetText(i);
    own[&text] = {text.FBounds.Width, text.FRealWidth, text.FFontInfo.FAngle};
    TextToFrame(text, frame, FPageRotation);
  }
  // The handler looks for paths between the two on the page.
  const TMergeItemsEvent onMerge = FOnMergeBaselineOffsetItems;
  FOnMergeBaselineOffsetItems = [&](TObject* Sender, TCustomGraphic* Cur, TCustomGraphic* Next, bool& CanMerge) {
    auto& cur = static_cast<TPdfText&>(*Cur);
    auto& next = static_cast<TPdfText&>(*Next);
    const TBounds curBox = cur.FBounds, nextBox = next.FBounds;
    cur.FBounds = frame.PageBoundsOf(curBox);
    next.FBounds = frame.PageBoundsOf(nextBox);
    onMerge(Sender, Cur, Next, CanMerge);
    cur.FBounds = curBox;
    next.FBounds = nextBox;
  };
  const int32_t before = GetCount();
  SortListSection(First, Last, 0.01, 1);
  ConcatItemBaselineOffset(First, Last);
  FOnMergeBaselineOffsetItems = onMerge;
  const int32_t removed = before - GetCount();
  for (int32_t i = First; i <= Last - removed; ++i) TextToPage(*GetText(i), frame, own.at(GetText(i)));
  return removed;
}

// The next item on T's baseline, of about T's size, continues T's own line, unless larger text set
// off from T comes first: the subscripts of a formula share one baseline with base text between them.
bool TPdfTextList::ContinuesOnItsBaseline(int32_t Index, int32_t Last, const TPdfText* N) {
  if (Index >= Last) return false;
  TPdfText* t = GetText(Index);
  TPdfText* next = GetText(Index + 1);
  if (!OnSameBaseline(next, t) || std::fabs(next->FFontSize - t->FFontSize) > 1.0) return false;
  return !N || N->FBounds.Left >= next->FBounds.Left || NotLargerThan(N, t);
}

int32_t TPdfTextList::FindPartnerPosition(int32_t Index, int32_t First, int32_t Last, TPdfText* Partner, bool ByRight) {
  TPdfText* t = GetText(Index);
  const TPdfRect tRect = t->GetDimRect();
  const TPdfRect partnerRect = Partner->GetDimRect();
  const TPdfRect u = UnionPdfRect(tRect, partnerRect);
  const int32_t partnerZOrder = Partner->GetZOrder();
  int32_t position = -1;
  for (int32_t j = First; j <= Last; ++j) {
    if (j == Index) continue;
    TPdfText* x = GetText(j);
    if (x->GetZOrder() == partnerZOrder) {
      position = j;
      continue;
    }
    if (StandsInTheWay(x->GetDimRect(), tRect, partnerRect, u, ByRight)) return -1;
  }
  return position;
}

void TPdfTextList::MergeOffsetItems(TPdfText* A, TPdfText* B, TPdfText* C, TPdfTextRunPropertiesList& BRuns,
                                    TPdfTextRunPropertiesList& TargetRuns, TPdfText* Target) {
  B->FillRunPropertiesList(&BRuns);
  const double diff = B->FBounds.Left - A->FBounds.Left - A->FRealWidth;
  // The word gap of a text line after A: a footnote number set off from its text keeps the space.
  const bool close = diff <= 0.13 * A->FHorizScaling * A->FFontSize;
  const UnicodeString text = close ? A->FText + B->FText : A->FText + u' ' + B->FText;
  const double width = diff + A->FBounds.Width + B->FBounds.Width;
  const double realWidth = diff + A->FRealWidth + B->FRealWidth;
  Target->FText = text;
  if (!close) ++Target->FWordCount;
  Target->FBounds.Width = width;
  Target->FRealWidth = realWidth;
  if (Target->GetZOrder() == int64_t{C->GetMaxZOrder()} + 1) Target->FZOrder = C->GetZOrder();
  if (C->GetZOrder() == int64_t{Target->GetMaxZOrder()} + 1) Target->FMaxZOrder = C->GetMaxZOrder();
  if (close)
    TargetRuns.AppendChar(BRuns, diff);
  else
    TargetRuns.AppendWord(BRuns, diff, FDefaultFontItem);
}

bool TPdfTextList::IsOffsetPositionToBaselineText(TPdfText* A, TPdfText* B, bool NoLeftNeighbour, double Gap) {
  if (IsSuperscriptDigit(B->FText)) return true;
  const double dY = std::fabs(A->FBaseLine.Y - B->FBaseLine.Y);
  if (dY < 0.01 && std::fabs(A->FFontSize - B->FFontSize) <= 1.0) return false;
  if (A->FFontSize >= 10 && A->FFontSize - B->FFontSize <= 2 && dY > 0.5) return false;
  const bool near = std::fabs(Gap) < 0.2 * A->FHorizScaling * A->FFontSize;
  if (dY < 0.01 && (B->FText.size() > 1 || (FConcatMerge == TTextMerge::tmCharsToWord && !near))) return false;
  if (near) return true;
  if ((Gap < 0 && std::fabs(Gap) > 3.0) || (Gap > 0 && Gap <= A->FFontInfo.FMinSpaceWidth)) return false;
  const double mA = A->FBounds.Top + (A->FBaseLine.Y - A->FBounds.Top) / 2;
  const double mB = B->FBounds.Top + (B->FBaseLine.Y - B->FBounds.Top) / 2;
  const double h3 = A->FBounds.Height / 3;
  if (NoLeftNeighbour && mA > mB && Gap < 2 * h3 &&
      (B->GetBulletType() == TBulletType::btNumbered || IsIntegerText(B->FText)))
    return true;
  if (Gap > h3 && !NoLeftNeighbour) return false;
  if (B->FText.size() != 1) return false;
  return std::fabs(mA - mB) < 2 || (mB < mA && mA < B->FBaseLine.Y);
}

bool TPdfTextList::IsInitiale(TPdfText* A, TPdfText* B) {
  return B->FText.size() == 1 && B->FFontSize * 0.5 > A->FFontSize && A->FBounds.Top > B->FBounds.Top &&
         A->FBounds.Left - B->FBounds.Left - B->FRealWidth < 0.13 * B->FHorizScaling * B->FFontSize;
}

}  // namespace vl
