/*
 * Stores clips as lists of polygon commands and answers how they cover an area. AddClipPath builds
 * a command: it recognises a rectangle, takes the bounds, drops a repeat of the last command and
 * indexes the edges in runs, which CoverOf and ClippathAround read later. Cloned commands share
 * their polygons and runs, which are const, so copying a level stays cheap. A level caches its
 * common bounds, and a change to its command list has to reset them.
 */
#include "export/image/PDF.ClipPathStack.h"

#include <cmath>
#include <cstring>

#include "raster/RasterLib_VectorUtils.h"

namespace vl {

namespace {

// Edges i -> i + 1 (mod 4) alternate, starting with the first edge's direction.
bool EdgesAlternate(const TArrayOfFloatPoint& P, float AStartTolerance, float ATurnTolerance) {
  bool vertical;
  if (std::fabs(P[0].X - P[1].X) < AStartTolerance)
    vertical = true;
  else if (std::fabs(P[0].Y - P[1].Y) < AStartTolerance)
    vertical = false;
  else
    return false;
  for (size_t i = 1; i <= 3; ++i) {
    const TFloatPoint& a = P[i];
    const TFloatPoint& b = P[(i + 1) % 4];
    // Here the flag still describes the previous edge, so after a vertical edge Y must stay equal.
    // For (0,0), (0,10), (20,10), (20,0) the first edge is vertical, then Y 10 = 10, X 20 = 20 and
    // Y 0 = 0 pass. A fifth point is not read here.
    if (vertical ? std::fabs(a.Y - b.Y) > ATurnTolerance : std::fabs(a.X - b.X) > ATurnTolerance) return false;
    vertical = !vertical;
  }
  return true;
}

bool Closes(const TArrayOfFloatPoint& P, float ATolerance) {
  return std::fabs(P[4].X - P[0].X) <= ATolerance && std::fabs(P[4].Y - P[0].Y) <= ATolerance;
}

bool IsZeroRect(const TFloatRect& R) { return R.Left == 0 && R.Top == 0 && R.Right == 0 && R.Bottom == 0; }

TFloatRect PolygonsBounds(const TArrayOfArrayOfFloatPoint& APolygons) {
  TFloatRect bounds;
  bool any = false;
  for (const TArrayOfFloatPoint& polygon : APolygons) {
    if (polygon.empty()) continue;
    const TFloatRect r = GetBoundsFloatRect(polygon);
    // The first polygon with points replaces the zero box; merging with that box would stretch the
    // bounds to the origin.
    if (any)
      bounds = {std::min(bounds.Left, r.Left), std::min(bounds.Top, r.Top), std::max(bounds.Right, r.Right),
                std::max(bounds.Bottom, r.Bottom)};
    else
      bounds = r;
    any = true;
  }
  return bounds;
}

}  // namespace

bool IsPolygonRect(const TArrayOfFloatPoint& APolygon) {
  if (APolygon.size() != 4 && APolygon.size() != 5) return false;
  if (APolygon.size() == 5 && !Closes(APolygon, 0.001f)) return false;
  return EdgesAlternate(APolygon, 0.01f, 0.01f);
}

bool IsRectInsideRect(const TFloatRect& A, const TFloatRect& B) {
  auto insideX = [&B](float x) { return B.Left <= x && x < B.Right; };
  auto insideY = [&B](float y) { return B.Top <= y && y < B.Bottom; };
  return insideX(A.Left) && insideX(A.Right) && insideY(A.Top) && insideY(A.Bottom);
}

TBoxCover TClippathCmdItem::CoverOf(const TRunBox& ABox) const {
  if (!FRuns) return TBoxCover::bcCrossed;
  return CoverOfBox(GetClippath(), *FRuns, FClipmode != TPdfClipMode::pcmWinding, ABox);
}

TArrayOfArrayOfFloatPoint TClippathCmdItem::ClippathAround(const TRunBox& ABox) const {
  const TArrayOfArrayOfFloatPoint& polygons = GetClippath();
  // AddClipPath builds run i from polygon i, so one index serves both lists below. Without
  // matching runs the polygons go back unreduced.
  if (!FRuns || FRuns->size() != polygons.size()) return polygons;
  TArrayOfArrayOfFloatPoint reduced;
  reduced.reserve(polygons.size());
  for (size_t i = 0; i < polygons.size(); ++i) reduced.push_back((*FRuns)[i].ReducedAround(polygons[i], ABox));
  return reduced;
}

bool TClippathCmdItem::IsEqual(const TClippathCmdItem& AOther) const {
  if (FClipmode != AOther.FClipmode || FIsClipRect != AOther.FIsClipRect) return false;
  // Rectangles are compared by their boxes alone, so the starting corner and a closing fifth point
  // play no part.
  if (FIsClipRect) return IsDuplicateRect(FClipRect, AOther.FClipRect);
  if (FClippath == AOther.FClippath) return true;
  const TArrayOfArrayOfFloatPoint &a = *FClippath, &b = *AOther.FClippath;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    // Bytes are compared, so 0.0 and -0.0 differ. Empty polygons are passed over because data()
    // may be null there, which memcmp does not accept even for length zero.
    if (!a[i].empty() && std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(TFloatPoint)) != 0) return false;
  }
  return true;
}

void TClippathStackItem::Clear() {
  FClipCmdList.clear();
  FBounds = {};
}

std::unique_ptr<TClippathStackItem> TClippathStackItem::Clone() const {
  auto copy = std::make_unique<TClippathStackItem>();
  copy->Assign(*this);
  return copy;
}

void TClippathStackItem::Assign(const TClippathStackItem& ASource) {
  // Without this test, Clear would empty the source before it is copied.
  if (&ASource == this) return;
  Clear();
  for (const auto& command : ASource.FClipCmdList) FClipCmdList.push_back(command->Clone());
}

void TClippathStackItem::AddClipPath(TArrayOfArrayOfFloatPoint APolygons, TPdfClipMode AClipMode) {
  FBounds = {};
  auto command = std::make_unique<TClippathCmdItem>();
  command->FClipmode = AClipMode;
  if (APolygons.size() == 1 && IsPolygonRect(APolygons[0])) {
    command->FIsClipRect = true;
    command->FClipRect = GetBoundsFloatRect(APolygons[0]);
  }
  command->FBounds = PolygonsBounds(APolygons);
  command->FClippath = std::make_shared<const TArrayOfArrayOfFloatPoint>(std::move(APolygons));
  // Intersecting with the same area twice changes nothing, so a repeat is dropped before runs are
  // built for it. Earlier commands are not compared: A, B, A stores three.
  if (!FClipCmdList.empty() && command->IsEqual(*FClipCmdList.back())) return;
  auto runs = std::make_shared<std::vector<TPolygonRuns<TFloatPoint>>>();
  for (const TArrayOfFloatPoint& polygon : command->GetClippath()) runs->emplace_back(polygon);
  command->FRuns = std::move(runs);
  FClipCmdList.push_back(std::move(command));
}

void TClippathStackItem::Remove(int32_t AIndex) {
  FClipCmdList.erase(FClipCmdList.begin() + AIndex);
  FBounds = {};
}

TFloatRect TClippathStackItem::GetBounds() {
  // A zero box stands for not yet computed. Boxes (0,0,10,10) and (5,5,20,20) give (5,5,10,10),
  // while (0,0,10,10) and (20,0,30,10) give left 20 and right 10, which marks an empty clip.
  if (IsZeroRect(FBounds) && !FClipCmdList.empty()) {
    FBounds = FClipCmdList.front()->FBounds;
    for (const auto& command : FClipCmdList) {
      const TFloatRect& r = command->FBounds;
      FBounds = {std::max(FBounds.Left, r.Left), std::max(FBounds.Top, r.Top), std::min(FBounds.Right, r.Right),
                 std::min(FBounds.Bottom, r.Bottom)};
    }
  }
  return FBounds;
}

bool TClippathStackItem::GetIsRect() const {
  if (FClipCmdList.size() != 1) return false;
  const TArrayOfArrayOfFloatPoint& polygons = FClipCmdList[0]->GetClippath();
  // A rectangle given as four points sets FIsClipRect in its command but fails here.
  if (polygons.size() != 1 || polygons[0].size() != 5) return false;
  return Closes(polygons[0], 0.01f) && EdgesAlternate(polygons[0], 0.01f, 0.01f);
}

void TClippathStack::Clear() {
  FList.clear();
  // Top() hands out this level while the stack is empty, so it can have gathered commands of its
  // own. Pop on an empty stack clones them too.
  FEmptyClipPath.Clear();
}

std::unique_ptr<TClippathStackItem> TClippathStack::Pop() {
  if (FList.empty()) return FEmptyClipPath.Clone();
  std::unique_ptr<TClippathStackItem> top = std::move(FList.back());
  FList.pop_back();
  return top;
}

}  // namespace vl
