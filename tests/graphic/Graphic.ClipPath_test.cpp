// The clip model: shared clip paths and commands, equality, rectangle tests and bounding rectangles.
#include <gtest/gtest.h>

#include "GraphicTestSupport.h"
#include "PathTestSupport.h"
#include "graphic/Graphic.ClipPath.h"

namespace vl {
namespace {

// Builds clip paths, commands and object clip paths by hand and checks which of them are shared,
// how they compare, and which rectangles, bounds and outlines they report. Data runs upwards: a
// TPdfClipPathList creates the paths, commands hold pointers to them, and object clip paths hold
// pointers to commands plus an optional parent. Many checks compare pointers, because sharing
// shows as the same address coming back. Results computed on request are part of the contract too:
// a command's clipping shapes are cached, and asking for them records the holes that a later
// elimination of paths relies on.
TPdfShapes Triangle(double shift = 0) {
  TPdfShapes shapes(3);
  const TPdfPoint p[] = {{0 + shift, 0}, {10 + shift, 0}, {5 + shift, 8}};
  for (int i = 0; i < 3; ++i) {
    shapes[i].StartPoint = p[i];
    shapes[i].EndPoint = p[(i + 1) % 3];
  }
  return shapes;
}

// A command of rectangles with the given directions, built as the device builds one.
struct TClipFixture {
  // Members are destroyed in reverse order, so the objects go before the commands they point to,
  // and the commands before their paths. Keep this order when adding a list.
  TPdfClipPathList clips;
  TPdfClipPathCmdList commands;
  TPdfObjectClipPathList objects;

  // The command is completed on the stack before the list sees it, so the list can compare its
  // whole content and hand back an equal command it already holds. Two calls with the same mode
  // and rectangles may therefore return one pointer.
  TPdfClipPathCmd* Command(TGraphicClipMode mode, std::initializer_list<std::pair<TPdfRect, TPathDirection>> rects) {
    TPdfClipPathCmd standalone;
    standalone.SetClipMode(mode);
    for (const auto& [rect, direction] : rects) standalone.AddClipPath(clips.AddClipRect(rect, direction));
    return commands.AddClipPathCmd(standalone);
  }
  // Adds a new object on each call, even for equal commands. The commands are borrowed pointers,
  // and a null parent ends the chain.
  TPdfObjectClipPath* Object(std::initializer_list<TPdfClipPathCmd*> cmds, TPdfObjectClipPath* parent = nullptr) {
    TPdfObjectClipPath* object = objects.AddObjectClipPath();
    for (TPdfClipPathCmd* cmd : cmds) object->AddClipPathCmd(cmd);
    object->SetParent(parent);
    return object;
  }
};

constexpr TPathDirection kCW = TPathDirection::pdClockwise;
constexpr TPathDirection kCCW = TPathDirection::pdCounterClockwise;

TEST(ClipPathList, RepeatedPathsAndRectanglesAreShared) {
  TPdfClipPathList clips;
  TPdfShapes nearly = Triangle();
  // Moves one end point from 5 to 5.009, a difference small enough for the path to count as a
  // repeat.
  nearly[1].EndPoint.X += 0.009;
  TPdfClipPath* first = clips.AddClipPath(Triangle());
  EXPECT_EQ(clips.AddClipPath(nearly), first);
  EXPECT_NE(clips.AddClipPath(Triangle(50)), first);
  EXPECT_NE(clips.AddClipPath(Triangle()), first);  // only the last one is compared
  // Four calls, three stored paths: the nearly equal one was shared, while the last triangle was
  // stored again because the shifted one had come in between.
  EXPECT_EQ(clips.GetCount(), 3);

  TPdfClipPath* rect = clips.AddClipRect({10, 0, 0, 10}, kCW);  // stored unordered
  EXPECT_EQ(rect->GetClipRect().Left, 10);
  // The stored sides run from 10 to 0 and these from 0 to 10.01, yet they match: sides are put in
  // order for the comparison and a difference of 0.01 is tolerated. The direction takes no part in
  // it, so the shared path keeps the clockwise direction of the first call.
  EXPECT_EQ(clips.AddClipRect({0, 0, 10.01, 10}, kCCW), rect);
  EXPECT_EQ(rect->GetPathDirection(), kCW);
}

TEST(ClipPathCmd, RectangleTests) {
  struct Case {
    const char* name;
    TGraphicClipMode mode;
    std::vector<std::pair<TPdfRect, TPathDirection>> rects;
    bool isRect;
    TPdfRect expected;
  };
  const TPdfRect outer{0, 0, 100, 100}, inner{10, 10, 50, 50}, apart{200, 200, 300, 300};
  // The first and third cases hold the same two rectangles and differ in the mode alone; the first
  // and second differ in the direction of the inner one alone.
  const Case cases[] = {
      {"nested, one direction: the inner one", TGraphicClipMode::gcmWinding, {{outer, kCW}, {inner, kCW}}, true, inner},
      {"opposite directions", TGraphicClipMode::gcmWinding, {{outer, kCW}, {inner, kCCW}}, false, {}},
      {"even-odd with two", TGraphicClipMode::gcmEvenOdd, {{outer, kCW}, {inner, kCW}}, false, {}},
      {"disjoint", TGraphicClipMode::gcmWinding, {{outer, kCW}, {apart, kCW}}, false, {}},
      {"even-odd with one", TGraphicClipMode::gcmEvenOdd, {{inner, kCW}}, true, inner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TClipFixture f;
    TPdfClipPathCmd standalone;
    standalone.SetClipMode(c.mode);
    for (const auto& [rect, direction] : c.rects) standalone.AddClipPath(f.clips.AddClipRect(rect, direction));
    // Starts with ones so that the zeros expected after a negative answer prove that IsRect
    // overwrites its argument in that case too.
    TPdfRect r{1, 1, 1, 1};
    EXPECT_EQ(standalone.IsRect(r), c.isRect);
    // Left and Bottom are enough to tell the candidates apart: 10 and 50 for the inner rectangle,
    // 0 and 100 for the outer one.
    EXPECT_EQ(r.Left, c.expected.Left);
    EXPECT_EQ(r.Bottom, c.expected.Bottom);
  }
}

TEST(ClipPathCmd, TextClipIsNoRectangleAndHasTheTextsBounds) {
  test::TTextListBuilder builder;
  builder.Add({u"A", 10, 6, 12, 100, 0});
  builder.Add({u"B", 30, 6, 12, 100, 1});
  auto text = std::make_unique<TPdfTextList>();
  text->Assign(builder.List);
  // Assign shares the text pointers, so ownership has to move along with them: the builder's list
  // gives it up here and the new list takes it on the next line. With both flags set, each text
  // would be freed twice.
  builder.List.FFreeObjects = false;
  text->FFreeObjects = true;
  TPdfClipPathList clips;
  TPdfClipPathCmd cmd;
  cmd.SetClipMode(TGraphicClipMode::gcmWinding);
  cmd.AddClipPath(clips.AddTextClipPath(std::move(text)));
  TPdfRect r;
  EXPECT_FALSE(cmd.IsRect(r));
  const TPdfRect dim = cmd.GetDimRect();
  EXPECT_DOUBLE_EQ(dim.Left, 10);
  // The second text starts at 30 and is 6 wide, which gives 36. Vertically the bounds reach 9
  // above and 3 below the 100 passed in, together the 12 of the text.
  EXPECT_DOUBLE_EQ(dim.Right, 36);
  EXPECT_DOUBLE_EQ(dim.Top, 91);
  EXPECT_DOUBLE_EQ(dim.Bottom, 103);
}

TEST(ClipPathCmd, BoundsOfCurvesAndOutlines) {
  TPdfClipPath curve;
  const TPdfShape bezier{TPdfLineType::ltBezier, {0, 0}, {0, 10}, {10, 10}, {10, 0}};
  curve.SetClipPath({bezier});
  const TPdfRect r = curve.GetDimRect();
  // Halfway along the curve the two control points weigh 3/8 each and the ends lie at 0, so the
  // height is 3/8 * 10 + 3/8 * 10 = 7.5. Bounds taken from the control points would give 10.
  EXPECT_NEAR(r.Bottom, 7.5, 0.1);  // the curve's top point, not its control points
  EXPECT_EQ(r.Right, 10);

  TPdfClipPath outline;
  // Neither polygon has these bounds alone: Top 2 and Right 3 come from the first, Left -1 and
  // Bottom 9 from the second.
  auto polygons = std::make_shared<TArrayOfArrayOfFloatPoint>(
      TArrayOfArrayOfFloatPoint{{{1, 2}, {3, 4}}, {{-1, 5}, {2, 9}}});
  outline.SetTextOutline(polygons);
  const TPdfRect o = outline.GetDimRect();
  EXPECT_EQ(o.Left, -1);
  EXPECT_EQ(o.Top, 2);
  EXPECT_EQ(o.Right, 3);
  EXPECT_EQ(o.Bottom, 9);
  TPdfClipPathCmd cmd;
  cmd.AddClipPath(&curve);
  EXPECT_TRUE(cmd.HasCurvedClipPath());
}

TEST(ClipPathCmdList, TheFirstEqualCommandIsFound) {
  TPdfClipPathList clips;
  TPdfClipPath* a = clips.AddClipPath(Triangle());
  TPdfClipPath* b = clips.AddClipPath(Triangle(20));
  TPdfClipPath* c = clips.AddClipRect({0, 0, 5, 5}, kCW);
  TPdfClipPathCmdList commands;
  auto add = [&commands](TGraphicClipMode mode, const std::vector<TPdfClipPath*>& paths) {
    TPdfClipPathCmd standalone;
    standalone.SetClipMode(mode);
    for (TPdfClipPath* path : paths) standalone.AddClipPath(path);
    return commands.AddClipPathCmd(standalone);
  };
  constexpr TGraphicClipMode kWinding = TGraphicClipMode::gcmWinding, kEvenOdd = TGraphicClipMode::gcmEvenOdd;
  TPdfClipPathCmd* ab = add(kWinding, {a, b});
  // This command enters the list empty and gets its content afterwards through the returned
  // pointer. Lookups therefore have to go by what a command holds now, not by what it held when it
  // was added.
  TPdfClipPathCmd* filledLater = commands.AddClipPathCmd();
  filledLater->SetClipMode(kWinding);
  filledLater->AddClipPath(c);
  // Three longer commands that begin with the paths of ab and differ from one another in the last
  // path alone, so a comparison of beginnings or of counts would not tell them apart.
  for (TPdfClipPath* last : {a, b, c}) add(kWinding, {a, b, c, last});
  TPdfClipPathCmd* ba = add(kWinding, {b, a});
  // Ends up with the same content as filledLater. A lookup of {c} must still return filledLater,
  // which stands earlier in the list.
  TPdfClipPathCmd* laterCopy = commands.AddClipPathCmd();
  laterCopy->SetClipMode(kWinding);
  laterCopy->AddClipPath(c);
  struct Case {
    TGraphicClipMode mode;
    std::vector<TPdfClipPath*> paths;
    TPdfClipPathCmd* expected;  // nullptr: a new command
  };
  // Order counts, since {a, b} and {b, a} are two commands; so does the mode, since {a, b} under
  // even-odd is new. {a} is new as well, although several stored commands begin with it.
  const Case cases[] = {{kWinding, {a, b}, ab}, {kWinding, {b, a}, ba}, {kWinding, {c}, filledLater},
                        {kEvenOdd, {a, b}, nullptr}, {kWinding, {a}, nullptr}};
  for (const Case& test : cases) {
    const int32_t before = commands.GetCount();
    TPdfClipPathCmd* found = add(test.mode, test.paths);
    if (test.expected) {
      EXPECT_EQ(found, test.expected);
      EXPECT_EQ(commands.GetCount(), before);
    } else {
      EXPECT_EQ(commands.GetCount(), before + 1);
      EXPECT_EQ(add(test.mode, test.paths), found);  // and found from now on
    }
  }
  // Afterwards the command pointers collected above must not be used. The clip paths belong to
  // another list and stay valid.
  commands.Clear();
  // One call creates the command and the other finds it, in whichever order the arguments are
  // evaluated.
  EXPECT_EQ(add(kWinding, {a, b}), add(kWinding, {a, b}));
  EXPECT_EQ(commands.GetCount(), 1);
}

TEST(ObjectClipPath, RectanglesBoundsAndEquality) {
  TClipFixture f;
  TPdfClipPathCmd* left = f.Command(TGraphicClipMode::gcmWinding, {{{0, 0, 100, 100}, kCW}});
  EXPECT_EQ(f.Command(TGraphicClipMode::gcmWinding, {{{0, 0, 100, 100}, kCW}}), left);  // a repeated operator
  // The rectangle is the last one in the path list and is shared again, so the mode is the one
  // difference between the two commands.
  EXPECT_NE(f.Command(TGraphicClipMode::gcmEvenOdd, {{{0, 0, 100, 100}, kCW}}), left);
  TPdfClipPathCmd* right = f.Command(TGraphicClipMode::gcmWinding, {{{200, 0, 300, 100}, kCW}});

  TPdfObjectClipPath* disjoint = f.Object({left, right});
  EXPECT_FALSE(disjoint->IsRect());
  // Intersecting 0..100 with 200..300 leaves a left side of 200 and a right side of 100. Code that
  // uses these bounds must expect an inverted rectangle here, not a zero one.
  const TPdfRect inverted = disjoint->GetDimRect();
  EXPECT_GT(inverted.Left, inverted.Right);

  TPdfObjectClipPath* parent = f.Object({left});
  TPdfObjectClipPath* child = f.Object({right}, parent);
  EXPECT_FALSE(child->IsRect());  // its rectangle and its parent's do not overlap
  EXPECT_TRUE(parent->IsRect());
  // An object without commands does not fall back on its parent: although the parent is a
  // rectangle, the answer is no and the bounds are zero.
  TPdfObjectClipPath* noCommands = f.Object({}, parent);
  EXPECT_FALSE(noCommands->IsRect());
  EXPECT_TRUE(IsZeroRect(noCommands->GetDimRect()));

  TPdfObjectClipPath* otherParent = f.Object({right});
  TPdfObjectClipPath* a = f.Object({left}, parent);
  TPdfObjectClipPath* b = f.Object({left}, otherParent);
  // Equality looks at the object's own commands and passes over the parents, which differ here.
  // The next check turns this round: same parent, different commands.
  EXPECT_TRUE(a->IsEqual(*b));
  EXPECT_FALSE(a->IsEqual(*child));
  EXPECT_TRUE(child->HasClippathCmd(*left));  // found in the parent
  EXPECT_FALSE(otherParent->HasClippathCmd(*left));
}

TEST(ObjectClipPath, LongAndCyclicParentChains) {
  TClipFixture f;
  TPdfClipPathCmd* cmd = f.Command(TGraphicClipMode::gcmWinding, {{{0, 0, 100, 100}, kCW}});
  TPdfObjectClipPath* outermost = f.Object({cmd});
  TPdfObjectClipPath* inner = outermost;
  // A chain this long would risk exhausting the stack if parents were visited by recursion, so the
  // walk has to be a loop. All links share one command, which keeps the common rectangle at
  // 0..100.
  for (int i = 0; i < 100000; ++i) inner = f.Object({cmd}, inner);
  EXPECT_TRUE(inner->IsRect());
  EXPECT_EQ(inner->GetDimRect().Right, 100);
  // Closes the chain into a ring: from here on no walk meets a null parent, and the calls below
  // return only if they notice that they have come round.
  outermost->SetParent(inner);
  // Matches no command in the ring, so the search cannot end early on a hit.
  TPdfClipPathCmd other;
  EXPECT_FALSE(inner->HasClippathCmd(other));
  EXPECT_FALSE(inner->HasCurvedClipPath());
  EXPECT_TRUE(outermost->IsRect());
}

// Clipping shapes: one closed sub-path per clip path with an outline, holes joined and recorded.
TEST(ClippingShapes, CommandsGiveTheirOutlines) {
  TClipFixture f;
  TPdfClipPathCmd text;
  text.AddClipPath(f.clips.AddTextClipPath(std::make_unique<TPdfTextList>()));
  // Starts as null, so the check after the failed call proves that the pointer is set to an empty
  // list even when the answer is false.
  const TMeasuredShapesList* shapes = nullptr;
  EXPECT_FALSE(text.GetCmdClippingShapes(shapes));
  ASSERT_NE(shapes, nullptr);
  EXPECT_TRUE(shapes->empty());

  TPdfClipPathCmd rects;
  TPdfClipPath* bare = f.clips.AddClipRect({0, 0, 10, 10}, kCW);
  rects.AddClipPath(bare);
  EXPECT_FALSE(rects.GetCmdClippingShapes(shapes));
  // Unlike the bare rectangle, this one is also given line shapes, and a clip rectangle
  // contributes an outline only through those. That is why the command now succeeds with a single
  // entry.
  TPdfClipPath* outlined = f.clips.AddClipRect({20, 0, 30, 10}, kCW);
  outlined->SetClipPath(test::RectShapes(20, 0, 30, 10));
  rects.AddClipPath(outlined);  // invalidates the cache
  ASSERT_TRUE(rects.GetCmdClippingShapes(shapes));
  ASSERT_EQ(shapes->size(), 1u);
  EXPECT_EQ((*shapes)[0].Shapes[0].StartPoint.X, 20);

  TPdfObjectClipPath* object = f.Object({&text});
  const TMeasuredClip* lists = nullptr;
  EXPECT_FALSE(object->GetPathClippingShapes(lists));
}

TEST(ClippingShapes, ParentsFirstAndHolesJoinedOnce) {
  TClipFixture f;
  TPdfClipPathCmd ringCmd;
  // Under even-odd the inner square is a hole whichever way it is drawn, so the test does not
  // depend on the direction RectShapes uses.
  ringCmd.SetClipMode(TGraphicClipMode::gcmEvenOdd);
  ringCmd.AddClipPath(f.clips.AddClipPath(test::RectShapes(0, 0, 100, 100)));
  ringCmd.AddClipPath(f.clips.AddClipPath(test::RectShapes(40, 40, 60, 60)));
  TPdfClipPathCmd* ring = f.commands.AddClipPathCmd(ringCmd);
  TPdfClipPathCmd* triangle = f.commands.AddClipPathCmd();
  triangle->AddClipPath(f.clips.AddClipPath(Triangle()));
  TPdfObjectClipPath* parent = f.Object({ring});
  TPdfObjectClipPath* child = f.Object({triangle}, parent);

  // Measured against the hole of 40..60, the first square overhangs by 1 on all sides, the second
  // by 3 on the left, and the third lies outside it altogether.
  TPdfShapesList paths{{test::RectShapes(39, 39, 61, 61), true}, {test::RectShapes(37, 40, 60, 60), true},
                       {test::RectShapes(1, 1, 5, 5), true}};
  EXPECT_FALSE(child->EliminateHollowSpacesFromPaths(paths));  // before the shapes are asked for

  const TMeasuredClip* lists = nullptr;
  // Besides returning the lists, this call joins the hole and records its rectangle in the
  // command, which the elimination below needs. The parent's list comes first.
  ASSERT_TRUE(child->GetPathClippingShapes(lists));
  ASSERT_EQ(lists->size(), 2u);
  ASSERT_EQ((*lists)[0]->size(), 1u);  // the hole joined into the outline
  // Four sides of the outline, four of the hole and two connecting lines make 10.
  EXPECT_EQ((*(*lists)[0])[0].Shapes.size(), 10u);
  EXPECT_EQ((*(*lists)[1])[0].Shapes.size(), 3u);
  ASSERT_EQ(ring->GetHollowSpaceRects().size(), 1u);
  EXPECT_EQ(ring->GetHollowSpaceRects()[0].Left, 40);

  // Overhanging the hole by 1 goes, by 3 stays.
  ASSERT_TRUE(child->EliminateHollowSpacesFromPaths(paths));
  // The child's own command is a plain triangle; the hole that removes the first path belongs to
  // the parent's command. The path starting at 37 moves to the front.
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].Shapes[0].StartPoint.X, 37);
  // An open path inside the hole is removed as well, and the call still succeeds when nothing is
  // left.
  TPdfShapesList inside{{test::RectShapes(45, 45, 50, 50), false}};
  EXPECT_TRUE(child->EliminateHollowSpacesFromPaths(inside));
  EXPECT_TRUE(inside.empty());

  // The command's shapes are computed once and shared, not copied, by every object using it.
  const TMeasuredShapesList* first = nullptr;
  ring->GetCmdClippingShapes(first);
  TPdfObjectClipPath* other = f.Object({ring});
  ASSERT_TRUE(other->GetPathClippingShapes(lists));
  EXPECT_EQ((*lists)[0], first);
  // Still 10 shapes: a second object asking for them does not join the hole once more.
  EXPECT_EQ((*(*lists)[0])[0].Shapes.size(), 10u);
  // The object has already given out its lists, so adding a command must make it build them anew;
  // otherwise the size would stay at 1.
  other->AddClipPathCmd(triangle);
  ASSERT_TRUE(other->GetPathClippingShapes(lists));
  EXPECT_EQ(lists->size(), 2u);
}

}  // namespace
}  // namespace vl
