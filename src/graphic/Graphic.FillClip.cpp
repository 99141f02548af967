/*
 * Traces closed outlines by following the piece to a crossing, then the clip to the next crossing,
 * and so on until the walk is back where it began. ClipPathFill settles the simple cases and hands
 * the rest to TFillClipWalk, whose Run repeats start search, steps and output while crossings
 * remain. A step first searches for the next crossing, which sets FCurrent, FNextPoint and the
 * position on the other outline, then copies the stretch into FOut, and marks the crossing last.
 * That order matters, because marking overwrites FLastPoint, which the copied stretch still needs
 * as its start.
 */
#include "Graphic.FillClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Graphic.StrokeClip.h"

namespace vl {

namespace {

// Positions order by shape index first and by the parameter within the shape second, so {1, 0.9}
// lies before {2, 0.1}.
bool FcPosBiggerThan(const TPdfShapePosition& a, const TPdfShapePosition& b) {
  return a.Index > b.Index || (a.Index == b.Index && a.Value > b.Value);
}
bool FcPosSmallerThan(const TPdfShapePosition& a, const TPdfShapePosition& b) {
  return a.Index < b.Index || (a.Index == b.Index && a.Value < b.Value);
}
// Exact comparison is enough here, since the positions compared are copies of stored crossing
// positions or fixed end values, not recomputed numbers.
bool FcPosDifferentFrom(const TPdfShapePosition& a, const TPdfShapePosition& b) {
  return a.Index != b.Index || a.Value != b.Value;
}

// The control points swap along with the ends; otherwise a curve would change its form when run
// backwards.
TPdfShape FcReversed(TPdfShape s) {
  std::swap(s.StartPoint, s.EndPoint);
  std::swap(s.StartCtrlPoint, s.EndCtrlPoint);
  return s;
}

// Ends of a split part set to crossing points.
enum class TFcSplitKind : uint8_t {
  fskToNext,            // last part of a piece stretch; forward clip stretch ending at a crossing
  fskLastToNext,        // a stretch within one shape
  fskFromLast,          // first part of a stretch
  fskBackFromLast,      // first part of a backward clip stretch
  fskBackToNext,        // last part of a backward clip stretch
  fskBackLastToStart,   // a backward clip stretch within one shape closing the outline
  fskToStart,           // a clip stretch closing the outline
};

class TFillClipWalk {
 public:
  // Path, clip and points are kept by reference and must outlive the walk. When the two outlines
  // run in different directions, the clip is followed backwards, so that its stretches go round
  // the same way as the piece.
  TFillClipWalk(const TPdfShapes& path, const TPdfShapes& clip, const TPdfInterceptPoints& points, bool inside)
      : FPath(path), FClip(clip), FPoints(points), FOnPiece(inside),
        FReverseNeeded(GetPathDirection(clip) != GetPathDirection(path)) {}

  void Run(TPdfShapesList& result) {
    do {
      const size_t usedBefore = FUsed.size();
      FPiecePos = GetStartObjPathIntersection();
      if (FFinished) break;
      FOut.clear();
      while (ClipLoopStep()) {
      }
      if (!FOut.empty()) result.push_back({FOut, true});
      // A walk that used no crossing would only repeat itself.
      if (FUsed.size() == usedBefore) break;
    } while (FUsed.size() < FPoints.size() && !FFinished);
  }

 private:
  int32_t PieceCount() const { return static_cast<int32_t>(FPath.size()); }
  int32_t ClipCount() const { return static_cast<int32_t>(FClip.size()); }
  const TPdfInterceptPoint& Point(int32_t i) const { return FPoints[static_cast<size_t>(i)]; }

  // Takes crossing a as the best candidate so far and returns its position on the outline being
  // followed. Its position on the other outline is stored, ready for the change of outline.
  TPdfShapePosition CurrentInterceptPos(int32_t a) {
    FCurrent = a;
    FNextPoint = Point(a).Point;
    if (FOnPiece) {
      FClipPos = Point(a).PosTwo;
      return Point(a).PosOne;
    }
    FPiecePos = Point(a).PosOne;
    return Point(a).PosTwo;
  }

  // Keeps the nearest crossing strictly after from, so the crossing the walk stands on is not
  // found again. With crossings at {0, 0.3} and {2, 0.5} and from {0, 0.3}, the result is {2,
  // 0.5}. There is no wrap past the end; FCurrent stays -1 when nothing lies ahead.
  TPdfShapePosition GetNextObjPathIntersection(const TPdfShapePosition& from) {
    FCurrent = -1;
    TPdfShapePosition next{PieceCount(), 1};
    for (int32_t a = 0; a < static_cast<int32_t>(FPoints.size()); ++a) {
      const TPdfShapePosition& p = Point(a).PosOne;
      if (FcPosBiggerThan(p, from) && FcPosSmallerThan(p, next)) next = CurrentInterceptPos(a);
    }
    return next;
  }

  // Unlike the search on the piece, this one wraps round the clip. A second pass runs only when
  // the first found nothing, and FCurrent stays -1 if both fail. The starting values {-1, 0} and
  // {ClipCount(), 1} lie outside the valid indexes, so the first fitting crossing replaces them.
  TPdfShapePosition GetNextClipPathIntersection(const TPdfShapePosition& from) {
    FCurrent = -1;
    const int32_t count = static_cast<int32_t>(FPoints.size());
    if (FReverse) {
      TPdfShapePosition next{-1, 0};
      for (int32_t a = 0; a < count; ++a) {
        const TPdfShapePosition& p = Point(a).PosTwo;
        if (FcPosSmallerThan(p, from) && FcPosBiggerThan(p, next)) next = CurrentInterceptPos(a);
      }
      if (FCurrent >= 0) return next;
      for (int32_t a = 0; a < count; ++a) {
        const TPdfShapePosition& p = Point(a).PosTwo;
        if (FcPosBiggerThan(p, from) && FcPosBiggerThan(p, next)) next = CurrentInterceptPos(a);
      }
      return next;
    }
    TPdfShapePosition next{ClipCount(), 1};
    for (int32_t a = 0; a < count; ++a) {
      const TPdfShapePosition& p = Point(a).PosTwo;
      if (FcPosBiggerThan(p, from) && FcPosSmallerThan(p, next)) next = CurrentInterceptPos(a);
    }
    if (FCurrent >= 0) return next;
    for (int32_t a = 0; a < count; ++a) {
      const TPdfShapePosition& p = Point(a).PosTwo;
      // The start crossing is already marked, so a forward wrap does not return it; ClipLoopStep
      // then closes the outline with FStartClipPos instead.
      if (!IsIntersectProcessed(a) && FcPosSmallerThan(p, from) && FcPosSmallerThan(p, next))
        next = CurrentInterceptPos(a);
    }
    return next;
  }

  // Bounds the whole walk: each call either adds an entry to FUsed or, once there are as many
  // entries as crossings, sets FFinished, which ends the next step.
  void SetIntersectProcessed() {
    if (FUsed.size() >= FPoints.size()) {
      FFinished = true;
      return;
    }
    FUsed.push_back(FCurrent);
    FLastPoint = Point(FCurrent).Point;
  }
  bool IsIntersectProcessed(int32_t a) const { return std::find(FUsed.begin(), FUsed.end(), a) != FUsed.end(); }

  // The first walk of a piece that starts inside begins at {0, 0} and uses no crossing; FStartPos
  // and FStartClipPos then hold indexes out of range to show this. Other walks begin at the first
  // unmarked crossing along the piece, which becomes the point where the outline must close.
  TPdfShapePosition GetStartObjPathIntersection() {
    FStartPos = {PieceCount(), 0};
    TPdfShapePosition start{0, 0};
    FLastPoint = FPath.front().StartPoint;
    FStartClipPos.Index = -1;
    if (FOnPiece && FUsed.empty()) return start;
    FOnPiece = true;
    for (;;) {
      start = GetNextObjPathIntersection(start);
      if (FCurrent < 0) {
        FFinished = true;
        return start;
      }
      if (IsIntersectProcessed(FCurrent)) continue;
      FStartPos = Point(FCurrent).PosOne;
      FStartClipPos = Point(FCurrent).PosTwo;
      FWalkStartPoint = Point(FCurrent).Point;
      SetIntersectProcessed();
      return start;
    }
  }

  // One round of the walk; false when the outline is complete.
  bool ClipLoopStep() {
    if (FFinished) return false;
    if (FOnPiece) {
      const TPdfShapePosition next = GetNextObjPathIntersection(FPiecePos);
      if (FCurrent >= 0) {
        SetObjectPathConnectingLine(FPiecePos, next);
        if (!FcPosDifferentFrom(next, FStartPos)) return false;
        SetIntersectProcessed();
        // FClipPos was already set to this crossing by the search, so the next step can continue
        // on the clip from there.
        FOnPiece = false;
        FPiecePos = next;
        return true;
      }
      // An index of PieceCount() means the walk began at the start of the piece, so it closes at
      // the end of the last shape.
      if (FStartPos.Index >= PieceCount()) FStartPos = {PieceCount() - 1, 1};
      SetObjectPathConnectingLine(FPiecePos, FStartPos);
      return false;
    }
    FReverse = FReverseNeeded;
    const TPdfShapePosition next = GetNextClipPathIntersection(FClipPos);
    if (FCurrent >= 0) {
      SetClipPathConnectingLine(FClipPos, next);
      if (!FcPosDifferentFrom(next, FStartClipPos)) return false;
      SetIntersectProcessed();
      FOnPiece = true;
      FClipPos = next;
      return true;
    }
    if (FStartClipPos.Index >= 0)
      SetClipPathConnectingLine(FClipPos, FStartClipPos);
    else
      SetObjectPathConnectingLine(FPiecePos, {PieceCount() - 1, 1});
    return false;
  }

  // From {1, 0.4} to {3, 0.25} this adds 0.4 to 1 of shape 1, the whole of shape 2 and 0 to 0.25
  // of shape 3.
  void SetObjectPathConnectingLine(TPdfShapePosition from, const TPdfShapePosition& to) {
    if (from.Index == to.Index) {
      // With no crossing ahead FNextPoint is left over from an earlier search, so the part keeps
      // its own computed end.
      const bool closesAtStart = FCurrent < 0 && !FcPosDifferentFrom(to, FStartPos);
      AddSplitShapeToList(FPath, from.Index, closesAtStart ? TFcSplitKind::fskFromLast : TFcSplitKind::fskLastToNext,
                          from.Value, to.Value);
      return;
    }
    if (from.Value > 0) {
      AddSplitShapeToList(FPath, from.Index, TFcSplitKind::fskFromLast, from.Value, 1);
      from = {from.Index + 1, 0};
    }
    for (int32_t k = std::max(from.Index, 0); k < std::min(to.Index, PieceCount()); ++k)
      AddShapeToList(FPath[static_cast<size_t>(k)], false);
    AddSplitShapeToList(FPath, to.Index, TFcSplitKind::fskToNext, 0, to.Value);
  }

  // Works like the stretch on the piece, but the index wraps between the last shape and the first.
  // Backwards from {2, 0.3} to {0, 0.6} it adds 0.3 to 0 of shape 2, shape 1 reversed and 1 to 0.6
  // of shape 0.
  void SetClipPathConnectingLine(TPdfShapePosition from, const TPdfShapePosition& to) {
    const int32_t n = ClipCount();
    if (!ValidIndex(from.Index, n) || !ValidIndex(to.Index, n)) return;
    const bool closing = !FcPosDifferentFrom(to, FStartClipPos);
    if (FReverse) {
      if (from.Value < 1) {
        if (to.Index == from.Index) {
          const TFcSplitKind kind = closing ? TFcSplitKind::fskBackLastToStart : TFcSplitKind::fskLastToNext;
          AddSplitShapeToList(FClip, from.Index, kind, from.Value, to.Value);
          return;
        }
        AddSplitShapeToList(FClip, from.Index, TFcSplitKind::fskBackFromLast, from.Value, 0);
        from = {from.Index == 0 ? n - 1 : from.Index - 1, 1};
      }
      for (int32_t k = from.Index; k != to.Index; k = k == 0 ? n - 1 : k - 1)
        AddShapeToList(FClip[static_cast<size_t>(k)], true);
      const TFcSplitKind kind = closing ? TFcSplitKind::fskToStart : TFcSplitKind::fskBackToNext;
      AddSplitShapeToList(FClip, to.Index, kind, 1, to.Value);
      return;
    }
    if (from.Value > 0) {
      if (to.Index == from.Index) {
        AddSplitShapeToList(FClip, from.Index, closing ? TFcSplitKind::fskToStart : TFcSplitKind::fskLastToNext,
                            from.Value, to.Value);
        return;
      }
      AddSplitShapeToList(FClip, from.Index, TFcSplitKind::fskFromLast, from.Value, 1);
      from = {from.Index == n - 1 ? 0 : from.Index + 1, 0};
    }
    for (int32_t k = from.Index; k != to.Index; k = k == n - 1 ? 0 : k + 1)
      AddShapeToList(FClip[static_cast<size_t>(k)], false);
    AddSplitShapeToList(FClip, to.Index, closing ? TFcSplitKind::fskToStart : TFcSplitKind::fskToNext, 0, to.Value);
  }

  static bool ValidIndex(int32_t i, int32_t count) { return i >= 0 && i < count; }

  void AddShapeToList(const TPdfShape& shape, bool reversed) { FOut.push_back(reversed ? FcReversed(shape) : shape); }

  // Parts shorter than 1e-4 in parameter are dropped and those longer than 0.9999 become the whole
  // shape with its own ends. For the rest, kind selects which ends are replaced by stored crossing
  // points, so that neighbouring parts meet exactly despite rounding.
  void AddSplitShapeToList(const TPdfShapes& shapes, int32_t index, TFcSplitKind kind, double tFrom, double tTo) {
    if (!ValidIndex(index, static_cast<int32_t>(shapes.size()))) return;
    const TPdfShape& shape = shapes[static_cast<size_t>(index)];
    const double d = std::fabs(tFrom - tTo);
    if (d < 1e-4) return;
    if (d > 0.9999) {
      // A whole shape walked backwards runs reversed, so that the outline does not jump.
      AddShapeToList(shape, tFrom > tTo);
      return;
    }
    TPdfShape part = GetShapePart(shape, tFrom, tTo);
    switch (kind) {
      case TFcSplitKind::fskToNext:
      case TFcSplitKind::fskBackToNext:
        part.EndPoint = FNextPoint;
        break;
      case TFcSplitKind::fskLastToNext:
        part.StartPoint = FLastPoint;
        part.EndPoint = FNextPoint;
        break;
      case TFcSplitKind::fskFromLast:
      case TFcSplitKind::fskBackFromLast:
        part.StartPoint = FLastPoint;
        break;
      case TFcSplitKind::fskBackLastToStart:
        part.StartPoint = FLastPoint;
        part.EndPoint = FWalkStartPoint;
        break;
      case TFcSplitKind::fskToStart:
        part.EndPoint = FWalkStartPoint;
        break;
    }
    FOut.push_back(part);
  }

  const TPdfShapes& FPath;
  const TPdfShapes& FClip;
  const TPdfInterceptPoints& FPoints;
  bool FOnPiece;
  const bool FReverseNeeded;
  bool FReverse = false;
  bool FFinished = false;
  // Marked crossings, kept across all walks of one Run so that a new walk does not start at one of
  // them.
  std::vector<int32_t> FUsed;
  int32_t FCurrent = -1;
  TPdfShapePosition FPiecePos, FClipPos, FStartPos, FStartClipPos;
  // FNextPoint belongs to the crossing last searched for, FLastPoint to the one last marked or to
  // the start of the piece, and FWalkStartPoint to the crossing that opened the walk.
  TPdfPoint FNextPoint, FLastPoint, FWalkStartPoint;
  TPdfShapes FOut;
};

}  // namespace

void ClipPathFill(const TPdfShapes& Path, const TPdfShapes& Clip, const TPdfInterceptPoints& Points, bool Inside,
                  TPdfShapesList& Result) {
  if (Path.empty() || Clip.empty()) return;
  // A single crossing gives no second place to change back, so the piece is kept whole or left
  // out. With no crossings the walk gives the same result: a full copy when Inside is set, nothing
  // otherwise.
  if (Points.size() == 1) {
    if (Inside) Result.push_back({Path, true});
    return;
  }
  TFillClipWalk(Path, Clip, Points, Inside).Run(Result);
}

}  // namespace vl
