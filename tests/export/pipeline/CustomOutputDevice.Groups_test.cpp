// Group regions opened and closed by the device: nesting, empty groups, Type 3 text,
// transparency groups and pagination artifacts.
#include "DeviceFixture.h"
#include "graphic/Graphic.PathList.h"
#include "graphic/GroupRegions.h"
#include "pdf/core/PDF.Collections.h"

namespace vl::test {

class DeviceGroups : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    // Begun here because groups and paths are recorded on a page.
    BeginPage();
  }
  // Returns the newest entry of the page's path list, which keeps ownership, or null while the
  // list is empty. Clearing the path keeps one square out of the next.
  TPdfPath* FillRect(double x, double y, double w, double h) {
    State->RectanglePath(x, y, w, h);
    Device.Fill(*State);
    State->ClearPath();
    TPdfPathList& paths = *Objects().FPathList;
    return paths.GetCount() ? paths.GetPath(paths.GetCount() - 1) : nullptr;
  }
  TPdfGroupList& Groups() { return *Objects().FGroupList; }
  // One Type 3 string of one glyph, drawn as a filled square.
  void Type3String(double x) {
    // The string's group encloses the glyph's, so the glyph group has to be closed first. The fill
    // in between gives it content and keeps it from being dropped as empty.
    Device.BeginType3Group(*State, {});
    Device.BeginType3CharGroup(*State, nullptr, 65, x, 50);
    FillRect(x, 50, 5, 5);
    Device.EndType3CharGroup();
    Device.EndType3Group();
  }
  // An empty subtype or edge list leaves its key out altogether, which is how the tests build
  // artifacts that lack one or the other.
  std::unique_ptr<TPdfDictionary> Artifact(const UnicodeString& ASubtype, std::vector<UnicodeString> AEdges) {
    auto dictionary = std::make_unique<TPdfDictionary>();
    dictionary->AddName(u"Type", u"Pagination");
    if (!ASubtype.empty()) dictionary->AddName(u"Subtype", ASubtype);
    if (!AEdges.empty()) {
      auto edges = std::make_unique<TPdfArray>();
      for (const UnicodeString& edge : AEdges) edges->AddName(edge);
      dictionary->Add(u"Attached", std::move(edges));
    }
    return dictionary;
  }
};

TEST_F(DeviceGroups, AnEmptyGroupLeavesNothingButTwoZOrders) {
  Device.BeginVectorGroup({0, 0, 10, 10});
  Device.EndVectorGroup();
  EXPECT_EQ(Groups().GetCount(), 0);
  // Opening took 0 and closing took 1, although the group itself is gone.
  EXPECT_EQ(FillRect(10, 10, 5, 5)->GetZOrder(), 2);
}

TEST_F(DeviceGroups, ItemsRecordTheInnermostGroupAndClosedGroupsNest) {
  Device.BeginVectorGroup({0, 0, 100, 100});
  TPdfCustomGroupRegion* outer = Device.GetCurrGroupRegion();
  Device.BeginSoftmaskGroup(*State, {0, 0, 50, 50}, true, -1, {}, 7);
  TPdfCustomGroupRegion* inner = Device.GetCurrGroupRegion();
  // An item refers to the innermost group open when it is drawn, here the soft mask and not the
  // vector group around it.
  EXPECT_EQ(FillRect(10, 10, 5, 5)->FGroupRegion, inner);
  Device.EndSoftmaskGroup(*State);
  EXPECT_EQ(Device.GetCurrGroupRegion(), outer);
  Device.EndVectorGroup();
  // Only the outermost group reaches the page's list; the inner one went into its parent when it
  // was closed.
  ASSERT_EQ(Groups().GetCount(), 1);
  EXPECT_EQ(Groups().GetList(0), outer);
  ASSERT_EQ(outer->GetCount(), 1);
  EXPECT_EQ(outer->GetList(0), inner);
  EXPECT_EQ(Device.GetCurrGroupRegion(), nullptr);
}

TEST_F(DeviceGroups, TwoType3StringsInARowFormOneGroup) {
  Type3String(10);
  Type3String(30);
  ASSERT_EQ(Groups().GetCount(), 1);
  TPdfCustomGroupRegion* group = Groups().GetList(0);
  EXPECT_EQ(group->FGroupType, TPdfGroupType::grtType3);
  // The second string added its glyph group to the group of the first instead of opening another.
  EXPECT_EQ(group->GetCount(), 2);

  // A fill outside any group breaks the run, so the string after it starts a second group.
  FillRect(100, 10, 5, 5);
  Type3String(50);
  EXPECT_EQ(Groups().GetCount(), 2);
}

TEST_F(DeviceGroups, AType3GroupWithoutGlyphGroupsIsDropped) {
  Device.BeginType3Group(*State, {});
  Device.BeginType3CharGroup(*State, nullptr, 65, 10, 50);
  Device.EndType3CharGroup();
  // Drawn directly in the string's group after the empty glyph group was closed. It does not save
  // the group, since only glyph groups count.
  FillRect(10, 10, 5, 5);
  Device.EndType3Group();
  EXPECT_EQ(Groups().GetCount(), 0);
}

TEST_F(DeviceGroups, TransparencyGroupsAreDissolvedOutsidePdfOutput) {
  Device.BeginVectorGroup({0, 0, 100, 100});
  TPdfCustomGroupRegion* outer = Device.GetCurrGroupRegion();
  TPdfDictionary groupDict;
  groupDict.AddBoolean(u"K", true);
  Device.BeginTransparencyGroup(*State, {}, &groupDict, -1, false);
  TPdfPath* path = FillRect(10, 10, 5, 5);
  EXPECT_NE(path->FGroupRegion, outer);
  Device.EndTransparencyGroup(*State);
  // Closing the group hands its items to the group around it. The path would otherwise refer to a
  // group that is in no list.
  EXPECT_EQ(path->FGroupRegion, outer);
  EXPECT_EQ(Device.GetCurrGroupRegion(), outer);
  Device.EndVectorGroup();
  ASSERT_EQ(Groups().GetCount(), 1);
  EXPECT_EQ(Groups().GetList(0)->GetCount(), 0);
}

TEST_F(DeviceGroups, PaginationArtifactsOpenGroupsByTheirEdgesAndSubtypes) {
  struct Case {
    UnicodeString subtype;
    std::vector<UnicodeString> edges;
    bool opens;
    TPaginationSubType type;
  };
  // A single Top or Bottom edge outranks the subtype, so a header attached at the bottom becomes a
  // footer. Left alone, or two edges together, open nothing, even for a header. Without edges the
  // subtype decides, and an unfamiliar name such as Logo still opens a user-defined group.
  const Case cases[] = {
      {u"Watermark", {u"Top"}, true, TPaginationSubType::pstHeader},
      {u"Header", {u"Bottom"}, true, TPaginationSubType::pstFooter},
      {u"", {u"Left"}, false, {}},
      {u"Header", {u"Top", u"Bottom"}, false, {}},
      {u"Background", {}, false, {}},
      {u"BatesN", {}, true, TPaginationSubType::pstBates},
      {u"Logo", {}, true, TPaginationSubType::pstUserDefined},
      {u"", {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.subtype));
    auto artifact = Artifact(c.subtype, c.edges);
    Device.BeginMarkedContentSequenceProps(*State, "Artifact", artifact.get(), false);
    auto* group = static_cast<TPaginationGroupRegion*>(Device.GetCurrGroupRegion());
    ASSERT_EQ(group != nullptr, c.opens);
    if (group) {
      EXPECT_EQ(group->FSubType, c.type);
      // The device also writes the corrected subtype back into the dictionary it was given.
      if (c.subtype == u"Watermark") {
        UnicodeString name;
        EXPECT_TRUE(artifact->LookupName(u"Subtype", name));
        EXPECT_EQ(name, u"Header");
      }
    }
    // Called even where no group was opened: the end of a sequence has to match its beginning
    // either way.
    Device.EndMarkedContentSequence(*State);
    EXPECT_EQ(Device.GetCurrGroupRegion(), nullptr);
  }
}

TEST_F(DeviceGroups, FormsInsideAHeaderLabelItFirstAndThenOpenChildHeaders) {
  auto artifact = Artifact(u"Header", {});
  Device.BeginMarkedContentSequenceProps(*State, "Artifact", artifact.get(), false);
  auto* header = static_cast<TPaginationGroupRegion*>(Device.GetCurrGroupRegion());
  ASSERT_NE(header, nullptr);
  // The first form marks the header itself and opens no group of its own, so its end must leave
  // the header open.
  Device.BeginFormXObject(*State, 3, 4);
  EXPECT_TRUE(header->FHasFormIds);
  EXPECT_EQ(Device.GetCurrGroupRegion(), header);
  FillRect(10, 90, 5, 5);
  Device.EndFormXObject(*State);
  EXPECT_EQ(Device.GetCurrGroupRegion(), header);

  // The header is already marked, so this form gets a child group, which takes over the header's
  // subtype.
  Device.BeginFormXObject(*State, 5, 6);
  auto* child = static_cast<TPaginationGroupRegion*>(Device.GetCurrGroupRegion());
  ASSERT_NE(child, header);
  EXPECT_TRUE(child->FIsFormChild);
  EXPECT_EQ(child->FSubType, TPaginationSubType::pstHeader);
  FillRect(20, 90, 5, 5);
  Device.EndFormXObject(*State);
  EXPECT_EQ(Device.GetCurrGroupRegion(), header);
  Device.EndMarkedContentSequence(*State);
  ASSERT_EQ(Groups().GetCount(), 1);
  // Two forms but one child, since the first one only labelled the header.
  EXPECT_EQ(Groups().GetList(0)->GetCount(), 1);
}

}  // namespace vl::test
