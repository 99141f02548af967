/*
 * Stores clip geometry as it arrives and works out, on request, the bounds, plain-rectangle tests
 * and measured outlines that drawing needs. Questions travel downwards: an object clip path walks
 * its parents, asks each of their commands, and a command asks its clip paths. Results are cached
 * on the way: a clip path computes its bounds and polygon when it is set, while commands and
 * objects compute their clipping shapes on the first request. An object's cache holds pointers
 * into its commands' caches, so the commands have to outlive it. The page lists own every element
 * through unique pointers and reuse equal clips, which keeps the raw pointers used elsewhere valid
 * while the lists grow.
 */
#include "Graphic.ClipPath.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "Graphic.Hollowspaces.h"
#include "Graphic.Path.h"
#include "Graphic.ShapeIntersect.h"

namespace vl {

namespace {

constexpr double kClipTolerance = 0.01;
constexpr double kOverlapSlack = 0.0001;

bool ClipPointsAgree(const TPdfPoint& a, const TPdfPoint& b) { return IsSamePoint(a, b, kClipTolerance); }

// Control points are compared for Bezier shapes alone; for other line types differing control
// points do not make two shapes unequal.
bool ClipShapesAgree(const TPdfShape& a, const TPdfShape& b) {
  if (a.LineType != b.LineType || !ClipPointsAgree(a.StartPoint, b.StartPoint) ||
      !ClipPointsAgree(a.EndPoint, b.EndPoint))
    return false;
  return a.LineType != TPdfLineType::ltBezier ||
         (ClipPointsAgree(a.StartCtrlPoint, b.StartCtrlPoint) && ClipPointsAgree(a.EndCtrlPoint, b.EndCtrlPoint));
}

TPdfRect OrderedRect(const TPdfRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

// Both rectangles need their sides in order. Disjoint inputs are not refused but give an inverted
// result: {0, 0, 10, 10} with {20, 0, 30, 10} gives {20, 0, 10, 10}. Callers that must tell this
// apart run the overlap test first.
TPdfRect IntersectClipRects(const TPdfRect& a, const TPdfRect& r) {
  return {std::max(a.Left, r.Left), std::max(a.Top, r.Top), std::min(a.Right, r.Right),
          std::min(a.Bottom, r.Bottom)};
}

// One step of intersecting rectangles with the overlap test; false ends the test.
bool IntersectRunning(TPdfRect& running, const TPdfRect& next) {
  // A zero rectangle means no limit yet, so the first real one is taken over unchanged and a zero
  // next one passes without effect. {0, 0, 10, 10} followed by {5, 5, 20, 20} leaves {5, 5, 10,
  // 10}; a following {50, 50, 60, 60} returns false and leaves running as it was.
  if (IsZeroRect(running)) {
    running = next;
    return true;
  }
  if (IsZeroRect(next)) return true;
  if (!RectsOverlapWithSlack(running, next, kOverlapSlack)) return false;
  running = IntersectClipRects(running, next);
  return true;
}

// The first non-zero rectangle starts the union; zero ones are skipped.
void UniteRunning(TPdfRect& running, const TPdfRect& next) {
  if (IsZeroRect(running))
    running = next;
  else if (!IsZeroRect(next))
    running = UnionPdfRect(running, next);
}

// The clip modes and the fill rules share their ordinals.
TPathFillRule ClipModeFillRule(TGraphicClipMode mode) {
  switch (mode) {
    case TGraphicClipMode::gcmWinding:
      return TPathFillRule::pfrWinding;
    case TGraphicClipMode::gcmEvenOdd:
      return TPathFillRule::pfrEvenOdd;
    default:
      // gcmNone, the mode a new command starts with, ends up here.
      return TPathFillRule::pfrNone;
  }
}

}  // namespace

// TPdfClipPath

void TPdfClipPath::SetClipPath(const TPdfShapes& ClipPath) {
  FClipPath = ClipPath;
  FHasClipPath = !FClipPath.empty();
  // The reset has to come before the loop, because UniteRunning would otherwise extend the bounds
  // of the previous path.
  FClipPathDimRect = {};
  for (const TPdfShape& shape : FClipPath) UniteRunning(FClipPathDimRect, GetShapeBounds(shape));
  ShapesToPoints(FClipPath, FClipPolygon);
  // The runs are built from the flattened points, so this must follow ShapesToPoints.
  FClipPolygonRuns = TPolygonRuns<TPdfPoint>(FClipPolygon);
  // A type set earlier stays. A text clip that is also given shapes remains cptText, yet
  // GetHasClipPath turns true, and GetCmdClippingShapes, which asks only for that flag, includes
  // its shapes.
  if (FClipPathType == TPdfClipPathType::cptUnknown) FClipPathType = TPdfClipPathType::cptPath;
}

// FHasClipPath is left alone, so a clip path that has only ever been a rectangle adds nothing to
// GetCmdClippingShapes; its users read the rectangle itself.
void TPdfClipPath::SetClipRect(const TPdfRect& ClipRect, TPathDirection PathDirection) {
  FClipPathType = TPdfClipPathType::cptRect;
  FClipRect = ClipRect;
  FPathDirection = PathDirection;
}

void TPdfClipPath::SetTextClipPath(std::unique_ptr<TCustomGraphicList> ClipText) {
  FClipPathType = TPdfClipPathType::cptText;
  FClipText = std::move(ClipText);
}

void TPdfClipPath::SetTextOutline(std::shared_ptr<const TArrayOfArrayOfFloatPoint> TextOutline) {
  FClipPathType = TPdfClipPathType::cptTextOutline;
  FClipTextOutline = std::move(TextOutline);
}

bool TPdfClipPath::IsEqual(const TPdfShapes& AClipPath) const {
  // The type is tested first because rectangles and texts normally have an empty FClipPath, which
  // would otherwise match an empty path.
  if (FClipPathType != TPdfClipPathType::cptPath || FClipPath.size() != AClipPath.size()) return false;
  for (size_t i = 0; i < FClipPath.size(); ++i)
    if (!ClipShapesAgree(FClipPath[i], AClipPath[i])) return false;
  return true;
}

bool TPdfClipPath::IsEqual(const TPdfRect& AClipRect) const {
  if (FClipPathType != TPdfClipPathType::cptRect) return false;
  // The stored rectangle may have swapped sides, so both are ordered before comparing: {10, 0, 0,
  // 5} equals {0, 0, 10, 5}. The path direction plays no part.
  const TPdfRect a = OrderedRect(FClipRect), b = OrderedRect(AClipRect);
  return std::fabs(a.Left - b.Left) <= kClipTolerance && std::fabs(a.Top - b.Top) <= kClipTolerance &&
         std::fabs(a.Right - b.Right) <= kClipTolerance && std::fabs(a.Bottom - b.Bottom) <= kClipTolerance;
}

bool TPdfClipPath::IsRect(TPdfRect& ClipRect) const {
  const bool isRect = FClipPathType == TPdfClipPathType::cptRect;
  // The output is overwritten on failure too, so a caller never keeps an old rectangle.
  ClipRect = isRect ? FClipRect : TPdfRect();
  return isRect;
}

TPdfRect TPdfClipPath::GetDimRect() const {
  TPdfRect result;
  switch (FClipPathType) {
    case TPdfClipPathType::cptPath:
      result = FClipPathDimRect;
      break;
    case TPdfClipPathType::cptRect:
      result = FClipRect;
      break;
    case TPdfClipPathType::cptText:
      if (FClipText) result = FClipText->GetDimRect();
      break;
    case TPdfClipPathType::cptTextOutline:
      if (FClipTextOutline)
        for (const TArrayOfFloatPoint& polygon : *FClipTextOutline) {
          // Unlike the bounds of a path, these are gathered anew on each call.
          const TFloatRect b = GetBoundsFloatRect(polygon);
          UniteRunning(result, {b.Left, b.Top, b.Right, b.Bottom});
        }
      break;
    case TPdfClipPathType::cptUnknown:
      break;
  }
  return result;
}

// TPdfClipPathCmd

bool TPdfClipPathCmd::IsEqual(const TPdfClipPathCmd& APdfClipPathCmd) const {
  // Clip paths are compared by address, not by shape. This works because the clip path list
  // returns the same object when an equal path or rectangle is added twice in a row.
  if (&APdfClipPathCmd == this) return true;
  return FClipMode == APdfClipPathCmd.FClipMode && FClipList == APdfClipPathCmd.FClipList;
}

size_t TPdfClipPathCmd::Hash() const {
  // The running hash is mixed into each step, so the order of the clip paths counts, as it does in
  // IsEqual. Adding a clip path or changing the mode changes the hash, so a command must be
  // complete before FindEqual records it.
  size_t hash = static_cast<size_t>(FClipMode);
  for (const TPdfClipPath* clip : FClipList)
    hash ^= std::hash<const TPdfClipPath*>{}(clip) + 0x9e3779b97f4a7c15u + (hash << 6) + (hash >> 2);
  return hash;
}

bool TPdfClipPathCmd::IsRect(TPdfRect& ClipRect) const {
  ClipRect = TPdfRect();
  // Under even-odd, the area where two rectangles overlap would be left out, so more than one
  // rectangle cannot be answered by a single one.
  if (FClipList.empty() || (FClipMode == TGraphicClipMode::gcmEvenOdd && FClipList.size() > 1)) return false;
  // Rectangles of opposite direction can cancel each other's winding number, so one differing
  // direction ends the test.
  const TPathDirection direction = FClipList.front()->GetPathDirection();
  for (const TPdfClipPath* clip : FClipList)
    if (clip->GetClipPathType() != TPdfClipPathType::cptRect || clip->GetPathDirection() != direction)
      return false;
  TPdfRect running;
  for (const TPdfClipPath* clip : FClipList) {
    const TPdfRect& r = clip->GetClipRect();
    if (IsZeroRect(running)) {
      running = r;
    } else {
      // Rectangles that do not meet make the command no rectangle at all, rather than an inverted
      // one. {0, 0, 10, 10} and {5, 0, 20, 10} give {5, 0, 10, 10}.
      if (!IsZeroRect(r) && !RectsOverlapWithSlack(running, r, kOverlapSlack)) return false;
      running = IntersectClipRects(running, r);
    }
  }
  ClipRect = running;
  return true;
}

bool TPdfClipPathCmd::HasCurvedClipPath() const {
  for (const TPdfClipPath* clip : FClipList) {
    // Only path clips are searched; curves in a clipping text or text outline do not count.
    if (clip->GetClipPathType() != TPdfClipPathType::cptPath) continue;
    for (const TPdfShape& shape : clip->GetClipPath())
      if (shape.LineType == TPdfLineType::ltBezier) return true;
  }
  return false;
}

TPdfRect TPdfClipPathCmd::GetDimRect() const {
  TPdfRect result;
  // Bounds within a command are united, whereas DimRectGivenParent intersects the bounds of
  // separate commands: each further command narrows the clip.
  for (const TPdfClipPath* clip : FClipList) UniteRunning(result, clip->GetDimRect());
  return result;
}

TPdfClipPath* TPdfClipPathCmd::GetItem(int32_t Index) const { return FClipList.at(static_cast<size_t>(Index)); }

void TPdfClipPathCmd::Clear() {
  // Only the references go; the clip paths stay with the page's list, and the clip mode is kept.
  FClipList.clear();
  FIsCmdClipCalculated = false;
  FCmdClippingShapes.clear();
  FHollowSpaceRects.clear();
}

void TPdfClipPathCmd::AddClipPath(TPdfClipPath* ClipPath) {
  FClipList.push_back(ClipPath);
  // The old shapes stay in place until the next GetCmdClippingShapes replaces them.
  FIsCmdClipCalculated = false;
}

bool TPdfClipPathCmd::GetCmdClippingShapes(const TMeasuredShapesList*& ClippingShapes) {
  if (!FIsCmdClipCalculated) {
    TPdfShapesList shapes;
    for (const TPdfClipPath* clip : FClipList)
      if (clip->GetHasClipPath()) shapes.push_back({clip->GetClipPath(), true});
    // Holes are joined before measuring, because joining changes the shapes that the measurements
    // describe.
    ProcessHollowSpaces(shapes);
    FCmdClippingShapes = MeasureShapesList(shapes);
    FIsCmdClipCalculated = true;
  }
  ClippingShapes = &FCmdClippingShapes;
  return !FCmdClippingShapes.empty();
}

void TPdfClipPathCmd::ProcessHollowSpaces(TPdfShapesList& AShapes) {
  FHollowSpaceRects.clear();
  if (AShapes.empty()) return;
  THollowspaceRecs recs;
  GetHollowspacePaths(AShapes, ClipModeFillRule(FClipMode), recs, nullptr);
  // The records refer to paths by their index in AShapes, so the bounds of the holes are taken
  // before the connecting step below changes the list and takes over the records. A path counts
  // once, however many records name it as the inner one.
  for (size_t j = 0; j < AShapes.size(); ++j) {
    const bool isHole = std::any_of(recs.begin(), recs.end(), [j](const THollowspaceRec& r) {
      return r.InPathIndex == static_cast<int32_t>(j);
    });
    if (isHole) FHollowSpaceRects.push_back(GetShapesBounds(AShapes[j].Shapes));
  }
  ConnectHollowSpacePaths(AShapes, std::move(recs), u"Clip0", nullptr);
}

// TPdfObjectClipPath

void TPdfObjectClipPath::Assign(const TPdfObjectClipPath& PdfObjectClipPath) {
  // The commands themselves are shared, since only pointers are copied. Shapes cached for the
  // former commands or parent no longer fit, hence the invalidation.
  FObjectClipPath = PdfObjectClipPath.FObjectClipPath;
  FParent = PdfObjectClipPath.FParent;
  InvalidatePathClip();
}

void TPdfObjectClipPath::Clear() {
  FObjectClipPath.clear();
  InvalidatePathClip();
}

void TPdfObjectClipPath::AddClipPathCmd(TPdfClipPathCmd* ClipPathCmd) {
  FObjectClipPath.push_back(ClipPathCmd);
  InvalidatePathClip();
}

void TPdfObjectClipPath::InvalidatePathClip() {
  // Dropping the list frees no shapes, as it holds pointers into the commands' caches. Objects
  // that have this one as parent keep what they already gathered, so a parent gets its commands
  // before its children are asked.
  FIsPathClipCalculated = false;
  FPathClippingShapes.clear();
  FHollowSpaceRects.clear();
}

bool TPdfObjectClipPath::GetPathClippingShapes(const TMeasuredClip*& ClippingShapes) {
  if (!FIsPathClipCalculated) {
    InvalidatePathClip();
    const std::vector<const TPdfObjectClipPath*> chain = ParentChain();
    // The chain starts with this object and ends with the outermost parent, so counting down puts
    // the outermost commands first. For three entries i takes the values 2, 1, 0.
    for (size_t i = chain.size(); i-- > 0;) {
      for (TPdfClipPathCmd* cmd : chain[i]->FObjectClipPath) {
        const TMeasuredShapesList* shapes = nullptr;
        // This call also fills the command's hollow rectangles, so it must come before they are
        // read below. A command without outlines adds neither shapes nor holes.
        if (!cmd->GetCmdClippingShapes(shapes)) continue;
        FPathClippingShapes.push_back(shapes);
        const TPdfRectArray& rects = cmd->GetHollowSpaceRects();
        FHollowSpaceRects.insert(FHollowSpaceRects.end(), rects.begin(), rects.end());
      }
    }
    FIsPathClipCalculated = true;
  }
  ClippingShapes = &FPathClippingShapes;
  return !FPathClippingShapes.empty();
}

bool TPdfObjectClipPath::EliminateHollowSpacesFromPaths(TPdfShapesList& APaths) const {
  if (APaths.empty() || !FIsPathClipCalculated || FHollowSpaceRects.empty()) return false;
  constexpr double slack = 2;
  auto inHole = [this](const TPdfShapesSubPath& path) {
    const TPdfRect box = GetShapesBounds(path.Shapes);
    return std::any_of(FHollowSpaceRects.begin(), FHollowSpaceRects.end(), [&box](const TPdfRect& r) {
      // The whole box of the sub-path must lie in one widened hole. With a hole {10, 10, 20, 20},
      // a box {9, 9, 21, 21} is removed, while {9, 9, 23, 21} stays because 23 exceeds 22.
      return box.Left >= r.Left - slack && box.Right <= r.Right + slack && box.Top >= r.Top - slack &&
             box.Bottom <= r.Bottom + slack;
    });
  };
  // Checking first lets the result say whether anything was removed. After true the list may be
  // empty.
  if (std::none_of(APaths.begin(), APaths.end(), inHole)) return false;
  APaths.erase(std::remove_if(APaths.begin(), APaths.end(), inHole), APaths.end());
  return true;
}

std::vector<const TPdfObjectClipPath*> TPdfObjectClipPath::ParentChain() const {
  // A cycle is detected by a marker that jumps ahead at powers of two and is met again.
  std::vector<const TPdfObjectClipPath*> chain{this};
  // Starting with this object as marker stops an object that is its own parent at once, with a
  // chain of one. In a longer cycle an object can appear twice: with A and B as each other's
  // parents the chain from A is A, B, A, as the marker has moved to B by then. Callers must
  // therefore tolerate repeats, which intersecting and searching do.
  const TPdfObjectClipPath* marker = this;
  size_t power = 1, steps = 0;
  for (const TPdfObjectClipPath* p = FParent; p && p != marker; p = p->FParent) {
    chain.push_back(p);
    if (++steps == power) {
      marker = p;
      power *= 2;
      steps = 0;
    }
  }
  return chain;
}

bool TPdfObjectClipPath::IsRectGivenParent(const TPdfRect* parentRect, TPdfRect& ClipRect) const {
  ClipRect = TPdfRect();
  // An object without commands is not a rectangle, even when its parent is one.
  if (FObjectClipPath.empty()) return false;
  TPdfRect running;
  for (const TPdfClipPathCmd* cmd : FObjectClipPath) {
    TPdfRect r;
    // A command that is no rectangle, or one that misses the area left by the earlier ones, ends
    // the test with ClipRect still zero.
    if (!cmd->IsRect(r) || !IntersectRunning(running, r)) return false;
  }
  if (parentRect && !IntersectRunning(running, *parentRect)) return false;
  ClipRect = running;
  return true;
}

// Evaluated from the outermost parent down, without recursion.
bool TPdfObjectClipPath::IsRect(TPdfRect& ClipRect) const {
  const std::vector<const TPdfObjectClipPath*> chain = ParentChain();
  bool hasParentRect = false, isRect = false;
  TPdfRect parentRect;
  for (size_t i = chain.size(); i-- > 0;) {
    const bool hasParent = i + 1 < chain.size();
    // Once one level is no rectangle, every level inside it fails too. The walk still goes on to
    // this object, whose result is the one returned.
    if (hasParent && !hasParentRect) {
      isRect = false;
      ClipRect = TPdfRect();
    } else {
      isRect = chain[i]->IsRectGivenParent(hasParent ? &parentRect : nullptr, ClipRect);
    }
    // The result of this level becomes the parent's rectangle for the next one inwards.
    hasParentRect = isRect;
    parentRect = ClipRect;
  }
  return isRect;
}

bool TPdfObjectClipPath::IsRect() const {
  TPdfRect ignored;
  return IsRect(ignored);
}

bool TPdfObjectClipPath::HasCurvedClipPath() const {
  for (const TPdfObjectClipPath* p : ParentChain())
    for (const TPdfClipPathCmd* cmd : p->FObjectClipPath)
      if (cmd->HasCurvedClipPath()) return true;
  return false;
}

bool TPdfObjectClipPath::HasClippathCmd(const TPdfClipPathCmd& AClippathCmd) const {
  for (const TPdfObjectClipPath* p : ParentChain())
    for (const TPdfClipPathCmd* cmd : p->FObjectClipPath)
      if (cmd->IsEqual(AClippathCmd)) return true;
  return false;
}

bool TPdfObjectClipPath::IsEqual(const TPdfObjectClipPath& APdfObjectClipPath) const {
  if (&APdfObjectClipPath == this) return true;
  // Commands are compared in pairs by content and order, so separate command objects with the same
  // mode and clip paths are equal.
  if (FObjectClipPath.size() != APdfObjectClipPath.FObjectClipPath.size()) return false;
  for (size_t i = 0; i < FObjectClipPath.size(); ++i)
    if (!FObjectClipPath[i]->IsEqual(*APdfObjectClipPath.FObjectClipPath[i])) return false;
  return true;
}

TPdfRect TPdfObjectClipPath::DimRectGivenParent(const TPdfRect& parentRect) {
  // A zero FDimRect means not computed yet. Once it is set, parentRect is ignored, and a result
  // that is zero is worked out again on each call.
  if (!IsZeroRect(FDimRect)) return FDimRect;
  // The parent's rectangle is not passed on here: the level below receives a zero rectangle and
  // takes it as no limit.
  if (FObjectClipPath.empty()) return TPdfRect();
  TPdfRect result;
  for (const TPdfClipPathCmd* cmd : FObjectClipPath) {
    const TPdfRect r = cmd->GetDimRect();
    if (IsZeroRect(result))
      result = r;
    else if (!IsZeroRect(r))
      result = IntersectClipRects(result, r);
  }
  if (!IsZeroRect(parentRect)) result = IntersectClipRects(result, parentRect);
  FDimRect = result;
  return FDimRect;
}

// Evaluated from the outermost parent down, without recursion.
TPdfRect TPdfObjectClipPath::GetDimRect() {
  if (!IsZeroRect(FDimRect)) return FDimRect;
  const std::vector<const TPdfObjectClipPath*> chain = ParentChain();
  TPdfRect parentRect;
  for (size_t i = chain.size(); i-- > 0;)
    parentRect = const_cast<TPdfObjectClipPath*>(chain[i])->DimRectGivenParent(parentRect);
  return parentRect;
}

TPdfClipPathCmd* TPdfObjectClipPath::GetItem(int32_t Index) const {
  return FObjectClipPath.at(static_cast<size_t>(Index));
}

// The page lists

TPdfClipPath* TPdfClipPathList::Append() {
  FClipPathList.push_back(std::make_unique<TPdfClipPath>());
  return FClipPathList.back().get();
}

TPdfClipPath* TPdfClipPathList::AddClipPath(const TPdfShapes& ClipPath) {
  // Only the last entry is compared. The same path added again after a different one becomes a new
  // object, and commands using the two are then unequal.
  if (!FClipPathList.empty() && FClipPathList.back()->IsEqual(ClipPath)) return FClipPathList.back().get();
  TPdfClipPath* clip = Append();
  clip->SetClipPath(ClipPath);
  return clip;
}

TPdfClipPath* TPdfClipPathList::AddClipRect(const TPdfRect& ClipRect, TPathDirection PathDirection) {
  if (!FClipPathList.empty() && FClipPathList.back()->IsEqual(ClipRect)) return FClipPathList.back().get();
  TPdfClipPath* clip = Append();
  clip->SetClipRect(ClipRect, PathDirection);
  return clip;
}

TPdfClipPath* TPdfClipPathList::AddTextClipPath(std::unique_ptr<TCustomGraphicList> ClipText) {
  TPdfClipPath* clip = Append();
  clip->SetTextClipPath(std::move(ClipText));
  return clip;
}

TPdfClipPath* TPdfClipPathList::AddTextOutline(std::shared_ptr<const TArrayOfArrayOfFloatPoint> TextOutline) {
  TPdfClipPath* clip = Append();
  clip->SetTextOutline(std::move(TextOutline));
  return clip;
}

TPdfClipPathCmd* TPdfClipPathCmdList::AddClipPathCmd() {
  FClipPathCmdList.push_back(std::make_unique<TPdfClipPathCmd>());
  return FClipPathCmdList.back().get();
}

void TPdfClipPathCmdList::Clear() {
  // The index and its counter must go with the list. A leftover count would keep new commands from
  // being hashed, and leftover entries would hold positions of removed commands.
  FClipPathCmdList.clear();
  FFirstByHash.clear();
  FHashedCount = 0;
}

// A later command with the first one's hash is only looked at when the first one differs.
TPdfClipPathCmd* TPdfClipPathCmdList::FindEqual(const TPdfClipPathCmd& ClippathCmd) {
  // Hashing waits until a search, because commands from the parameterless AddClipPathCmd are
  // stored empty and filled afterwards. try_emplace keeps the lowest index for each hash.
  for (; FHashedCount < FClipPathCmdList.size(); ++FHashedCount)
    FFirstByHash.try_emplace(FClipPathCmdList[FHashedCount]->Hash(), FHashedCount);
  const auto first = FFirstByHash.find(ClippathCmd.Hash());
  if (first == FFirstByHash.end()) return nullptr;
  // Equal commands have equal hashes, so nothing before the first index with this hash can match.
  // The scan goes on to the end in case different commands share the hash.
  for (size_t i = first->second; i < FClipPathCmdList.size(); ++i)
    if (FClipPathCmdList[i]->IsEqual(ClippathCmd)) return FClipPathCmdList[i].get();
  return nullptr;
}

TPdfClipPathCmd* TPdfClipPathCmdList::AddClipPathCmd(const TPdfClipPathCmd& ClippathCmd) {
  if (TPdfClipPathCmd* equal = FindEqual(ClippathCmd)) return equal;
  // The copy takes over the mode and clip paths but no cached shapes; it calculates its own when
  // asked. It enters the hash index at the next search.
  TPdfClipPathCmd* copy = AddClipPathCmd();
  copy->SetClipMode(ClippathCmd.GetClipMode());
  for (int32_t i = 0; i < ClippathCmd.GetCount(); ++i) copy->AddClipPath(ClippathCmd.GetList(i));
  return copy;
}

TPdfObjectClipPath* TPdfObjectClipPathList::AddObjectClipPath() {
  // The new object has no commands and no parent; the caller adds them before asking for bounds or
  // shapes.
  FObjectClipPathList.push_back(std::make_unique<TPdfObjectClipPath>());
  return FObjectClipPathList.back().get();
}

}  // namespace vl
