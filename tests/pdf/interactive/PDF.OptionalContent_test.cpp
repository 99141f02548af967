// Optional content of small documents: visibility of groups and membership dictionaries, the
// default configuration, radio-button groups, the default view and the editing operations.
#include <gtest/gtest.h>

#include "pdf/core/DocumentFixtures.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/interactive/PDF.OptionalContent.h"

namespace vl {
namespace {

// Groups g1 (object 10, on) and g2 (object 11, off) and g3 (object 12, on), with membership
// dictionaries from object 20 on; the default configuration and more objects are the caller's.
struct TLayers {
  // AConfig and AGroups are pasted as text after /D and /OCGs, so each has to be one complete PDF
  // object. AExtra adds objects by number; 1, 2, 3, 10, 11 and 12 are already taken.
  explicit TLayers(const std::string& AConfig, const std::vector<std::pair<int, std::string>>& AExtra = {},
                   const std::string& AGroups = "[10 0 R 11 0 R 12 0 R]") {
    std::vector<std::pair<int, std::string>> objects = {
        {1, "<</Type/Catalog/Pages 2 0 R/OCProperties<</OCGs" + AGroups + "/D" + AConfig + ">>>>"},
        {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
        {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
        {10, "<</Type/OCG/Name(g1)>>"},
        {11, "<</Type/OCG/Name<FEFF00670032>>>"},
        {12, "<</Type/OCG/Name(g3)/Usage<</View<</ViewState/OFF>>/PageElement<</Subtype/HF>>>>>>"},
    };
    objects.insert(objects.end(), AExtra.begin(), AExtra.end());
    Opened = test::OpenBytes(test::DocumentBytes(objects));
    // gtest's ASSERT_ macros return from the function and do not compile in a constructor, so a
    // failure is only recorded here with EXPECT_.
    EXPECT_TRUE(Opened->Opened);
    Model = Opened->Document->GetCatalog()->GetOCProperties();
    EXPECT_NE(Model, nullptr);
  }
  // Nothing here checks that the object exists, which lets a test ask about a missing one such as
  // 99.
  std::unique_ptr<TPdfReference> Ref(int AObject) {
    return TPdfReference::CreateReference(AObject, nullptr, Opened->Document->GetPdfObjectManager(), 0);
  }
  // The temporary reference lives until the end of the full expression, so its raw pointer holds
  // for the whole call.
  bool Visible(int AObject) { return Model->IsOptionalContentVisible(Ref(AObject).get()); }
  TPdfOptionalContentItem* Group(int AObject) { return Model->FindOCGByID(AObject, 0); }

  // Model is a plain pointer got from this document's catalog and is not deleted here, so use it
  // only while Opened is alive.
  std::unique_ptr<test::TOpenedDocument> Opened;
  TPdfOptionalContent* Model = nullptr;
};

TEST(OptionalContent, MadeByTheCatalogOnRequest) {
  TPdfCatalog catalog;
  EXPECT_EQ(catalog.GetOCProperties(), nullptr);
  catalog.AddInteger(u"OCProperties", 1);
  // An entry of the wrong type counts as no entry: the result is null, not an empty model.
  EXPECT_EQ(catalog.GetOCProperties(), nullptr);

  TPdfDictionary* properties = catalog.AddDictionary(u"OCProperties");
  properties->Add(u"OCGs", std::make_unique<TPdfArray>());
  // The null answers before are not remembered: once the entry is a dictionary, the next request
  // makes the model.
  TPdfOptionalContent* content = catalog.GetOCProperties();
  ASSERT_NE(content, nullptr);
  // The same pointer comes back, so state set on the model holds between requests.
  EXPECT_EQ(catalog.GetOCProperties(), content);
  EXPECT_TRUE(content->ContainsKey(u"OCGs"));
  EXPECT_FALSE(content->GetModified());
  EXPECT_EQ(content->GetApplicationUsage(), TApplicationUsage::auViewOC);

  // content is not read again after this. The new dictionary has no /OCGs, so an empty properties
  // dictionary is enough for a model.
  catalog.Clear();
  catalog.AddDictionary(u"OCProperties");
  EXPECT_NE(catalog.GetOCProperties(), nullptr);
}

// With g1 on and g2 off, AnyOn holds through g1 and AnyOff through g2, while AllOn and AllOff both
// fail. Object 20 has no /P, for which PDF takes AnyOn.
TEST(OptionalContent, MembershipPolicies) {
  // Objects 36 and 37 are cyclic: 36 lists itself and 37, and 37 is an array that holds itself and
  // g2. The walk has to end and still reach g2, which is off, so AllOn fails for 36.
  TLayers layers("<</OFF[11 0 R]>>", {
                     {20, "<</Type/OCMD/OCGs[10 0 R 11 0 R]>>"},
                     {21, "<</Type/OCMD/OCGs[10 0 R 11 0 R]/P/AnyOn>>"},
                     {22, "<</Type/OCMD/OCGs[10 0 R 11 0 R]/P/AnyOff>>"},
                     {23, "<</Type/OCMD/OCGs[10 0 R 11 0 R]/P/AllOn>>"},
                     {24, "<</Type/OCMD/OCGs[10 0 R 11 0 R]/P/AllOff>>"},
                     {25, "<</Type/OCMD/OCGs[]/P/AnyOn>>"},
                     {26, "<</Type/OCMD/OCGs[]/P/AnyOff>>"},
                     {27, "<</Type/OCMD/OCGs[]/P/AllOn>>"},
                     {28, "<</Type/OCMD/OCGs[]/P/AllOff>>"},
                     {29, "<</Type/OCMD/OCGs 11 0 R/P/AllOff>>"},
                     {30, "<</Type/OCMD/OCGs 11 0 R/P/AllOn>>"},
                     {31, "<</Type/OCMD/OCGs[10 0 R[11 0 R]]/P/AllOn>>"},
                     {32, "<</Type/OCMD/OCGs[10 0 R[11 0 R]]/P/AnyOff>>"},
                     {33, "<</Type/OCMD/OCGs[10 0 R 11 0 R]/P/allon>>"},
                     {34, "<</Type/OCMD/VE[/Not 10 0 R]>>"},
                     {35, "<</Type/OCMD/OCGs[99 0 R]/P/AllOn>>"},
                     {36, "<</Type/OCMD/OCGs[36 0 R 37 0 R]/P/AllOn>>"},
                     {37, "[37 0 R 11 0 R]"},
                     {38, "<</NoType 1>>"},
                 });
  struct TCase {
    int Object;
    bool Visible;
  };
  // An empty list fails both Any policies and meets both All policies (25 to 28). A single
  // reference works like a list of one (29, 30), and a nested array is searched too (31, 32).
  // Object 33 shows that case is ignored: an unknown policy read as AnyOn would be visible. A
  // reference that does not resolve has no vote (35), and a dictionary without a known type or a
  // missing object hides nothing (38, 99).
  for (const TCase& c : {TCase{10, true}, TCase{11, false}, TCase{20, true}, TCase{21, true}, TCase{22, true},
                         TCase{23, false}, TCase{24, false}, TCase{25, false}, TCase{26, false}, TCase{27, true},
                         TCase{28, true}, TCase{29, true}, TCase{30, false}, TCase{31, false}, TCase{32, true},
                         TCase{33, false}, TCase{34, true}, TCase{35, true}, TCase{36, false}, TCase{38, true},
                         TCase{99, true}}) {
    EXPECT_EQ(layers.Visible(c.Object), c.Visible) << c.Object;
  }
  EXPECT_TRUE(layers.Model->IsOptionalContentVisible(nullptr));
  // The name of object 11 is a hex string that starts with the UTF-16 byte-order mark, so this
  // checks the text decoding as well.
  EXPECT_EQ(layers.Model->GetOCGLayerName(layers.Ref(11).get()), u"g2");
  // Object 29 holds just one group and takes its name; object 20 holds two, so no single name fits
  // and the result is empty.
  EXPECT_EQ(layers.Model->GetOCGLayerName(layers.Ref(29).get()), u"g2");
  EXPECT_EQ(layers.Model->GetOCGLayerName(layers.Ref(20).get()), u"");
  EXPECT_EQ(layers.Model->GetOCGLayerName(layers.Opened->Document->GetPdfObjectManager()->GetObjectByID(10, 0)), u"")
      << "a direct dictionary names no layer";
}

TEST(OptionalContent, DefaultConfigurations) {
  struct TCase {
    const char* Config;
    bool G1, G2, G3;
  };
  // /ON and /OFF are exceptions to /BaseState, and /OFF wins where both list a group, as g1 in the
  // third case. "off" in lower case works like OFF, Unchanged leaves the groups on, and the
  // missing object 99 is passed over. An /AS entry acts only if its event fits the current usage
  // and its category names a usage entry of the group: g3 has View but no Zoom.
  for (const TCase& c : {TCase{"<<>>", true, true, true}, TCase{"<</BaseState/OFF/ON[11 0 R]>>", false, true, false},
                         TCase{"<</BaseState/off/ON[10 0 R]/OFF[10 0 R]>>", false, false, false},
                         TCase{"<</BaseState/Unchanged/OFF[12 0 R 99 0 R]>>", true, true, false},
                         // The view usage of g3 switches it off under /AS for the View event.
                         TCase{"<</AS[<</Event/View/Category[/View]/OCGs[12 0 R]>>]>>", true, true, false},
                         TCase{"<</AS[<</Event/Print/Category[/Print]/OCGs[12 0 R]>>]>>", true, true, true},
                         TCase{"<</AS[<</Event/View/Category[/Zoom]/OCGs[12 0 R]>>]>>", true, true, true}}) {
    TLayers layers(c.Config);
    EXPECT_EQ(layers.Visible(10), c.G1) << c.Config;
    EXPECT_EQ(layers.Visible(11), c.G2) << c.Config;
    EXPECT_EQ(layers.Visible(12), c.G3) << c.Config;
    // States that come from the configuration are no edit, so opening a document must not mark it
    // as changed.
    EXPECT_FALSE(layers.Model->GetModified());
  }
  // Object 13 is listed in /OCGs but never defined, so three of the four entries become groups.
  TLayers printing("<</AS[<</Event/Print/Category[/Print]/OCGs[10 0 R]>>]>>", {},
                   "[10 0 R 11 0 R 12 0 R 13 0 R]");
  EXPECT_EQ(printing.Model->GetOCGCount(), 3) << "a group that does not resolve is left out";
  // After this call the Print event of /AS applies. It lists g1, but without a usage dictionary
  // there is no state to take over.
  printing.Model->SetApplicationUsage(TApplicationUsage::auPrintOC);
  EXPECT_TRUE(printing.Visible(10)) << "g1 has no usage";
  EXPECT_EQ(printing.Group(12)->FUsage.PaginationType, TOCPaginationType::ocpHeaderFooter);
  EXPECT_TRUE(printing.Model->GetUsageEntries().Contains(TOCGItemUsageEntry::ueOCView));
}

// g1 and g2 share a radio-button group, g3 stands outside it; g2 starts off.
TEST(OptionalContent, RadioButtonGroupsAndStateChanges) {
  TLayers layers("<</OFF[11 0 R]/RBGroups[[10 0 R 11 0 R]]>>");
  int changes = 0;
  layers.Model->SetOnStateChanged([&changes](TObject*) { ++changes; });
  EXPECT_TRUE(layers.Model->IsGroupedItem(layers.Group(10)));
  EXPECT_FALSE(layers.Model->IsGroupedItem(layers.Group(12)));
  layers.Model->SetOCGState(layers.Group(11), TOCGState::ocgOn);
  EXPECT_FALSE(layers.Visible(10));
  EXPECT_TRUE(layers.Visible(11));
  // One call changed two groups, g2 to on and g1 to off, but the handler runs once per call, not
  // once per group.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(layers.Model->GetModified());
  // Switching the active member off does not bring g1 back: a radio-button group may have no
  // member on.
  layers.Model->SetOCGState(layers.Group(11), TOCGState::ocgOff);
  EXPECT_FALSE(layers.Visible(10));
  EXPECT_FALSE(layers.Visible(11));
  layers.Model->SetOCGState(layers.Group(11), TOCGState::ocgOff);
  EXPECT_EQ(changes, 2) << "no change, no event";

  changes = 0;
  // g3 goes from on to off and g1 from off to on. The whole list raises a single event.
  layers.Model->ToggleOCGStateForIDs({TPdfObjectID::Create(12, 0), TPdfObjectID::Create(10, 0)});
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(layers.Visible(12));
  EXPECT_TRUE(layers.Visible(10));
  // The saved state has g1 on, so RestoreState has to bring it back after all layers went off.
  layers.Model->SaveState();
  layers.Model->SetOCGStateForAllLayers(TOCGState::ocgOff);
  EXPECT_FALSE(layers.Visible(10));
  layers.Model->RestoreState();
  EXPECT_TRUE(layers.Visible(10));

  // Zoom limits of a group's usage.
  TLayers zoom("<<>>", {{13, "<</Type/OCG/Name(z)/Usage<</Zoom<</min 2>>>>>>"}}, "[10 0 R 13 0 R]");
  // The zoom is a percentage, /min a factor: 150 is 1.5 and below 2, 200 is exactly 2 and already
  // visible. The configuration has no /AS, so the limit works without one.
  zoom.Model->SetCurrentZoom(150);
  EXPECT_FALSE(zoom.Visible(13));
  zoom.Model->SetCurrentZoom(200);
  EXPECT_TRUE(zoom.Visible(13));
}

TEST(OptionalContent, DefaultViewFromOrder) {
  // A string directly in /Order, not in an array of its own, makes no label node: the root gets
  // just the two groups.
  TLayers labelled("<</Order[(Label)10 0 R 11 0 R]>>");
  using TKind = TPdfOptionalContent::TOCGViewItemKind;
  // A path is a list of zero-based child positions, and the empty path means the root.
  TPdfOptionalContent::TOCGViewItem* root = labelled.Model->GetViewItemForLevel({});
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->Childs.size(), 2u);
  EXPECT_EQ(root->Childs[0]->Kind, TKind::OCG);

  // Here the string leads a nested array, so it becomes a node of its own with the array's two
  // groups as children.
  TLayers nested("<</Order[[(Label)10 0 R 11 0 R]]>>");
  TPdfOptionalContent::TOCGViewItemData label = nested.Model->GetDefaultViewOCGItem({0});
  EXPECT_EQ(label.Kind, TKind::OCGLabel);
  EXPECT_EQ(label.Layername, u"Label");
  EXPECT_EQ(label.ChildCount, 2);
  TPdfOptionalContent::TOCGViewItemData second = nested.Model->GetDefaultViewOCGItem({0, 1});
  EXPECT_EQ(second.Layername, u"g2");
  EXPECT_EQ(second.OCGID, TPdfObjectID::Create(11, 0));
  // A position past the last child gives null instead of an exception.
  EXPECT_EQ(nested.Model->GetViewItemForLevel({0, 2}), nullptr);

  // The array follows g1 without a label, so its groups belong under g1 and the root has one
  // child, not three.
  TLayers unlabelled("<</Order[10 0 R[11 0 R 12 0 R]]>>");
  ASSERT_EQ(unlabelled.Model->GetViewItemForLevel({})->Childs.size(), 1u);
  EXPECT_EQ(unlabelled.Model->GetDefaultViewOCGItem({0}).Layername, u"g1");

  // Renaming a label changes its string in /Order.
  nested.Model->SetOCGLayerNameForView(nested.Model->GetDefaultViewID(), label.ID, u"Ebenen");
  // label is a copy made before the renaming, so the item is fetched again.
  EXPECT_EQ(nested.Model->GetDefaultViewOCGItem({0}).Layername, u"Ebenen");
  TPdfDictionary* properties = nested.Opened->Document->GetCatalog()->LookupDictionary(u"OCProperties");
  auto* renamed = dynamic_cast<TPdfArray*>(properties->LookupDictionary(u"D")->LookupArray(u"Order")->GetItem(0));
  UnicodeString text;
  ASSERT_TRUE(renamed && renamed->GetUnicodeStringValue(0, text));
  EXPECT_EQ(text, u"Ebenen");
  // Still label, g1 and g2: the string was replaced in place, not put in beside the old one.
  EXPECT_EQ(renamed->GetCount(), 3);
  nested.Model->SetOCGLayerNameForOCGID(TPdfObjectID::Create(10, 0), u"Text");
  EXPECT_EQ(nested.Group(10)->FName, u"Text");
}

TEST(OptionalContent, DeletingAndAddingGroups) {
  TLayers layers("<</Order[(Label)10 0 R[(Sub)11 0 R]12 0 R]/RBGroups[[10 0 R 11 0 R]]>>");
  TPdfDictionary* properties = layers.Opened->Document->GetCatalog()->LookupDictionary(u"OCProperties");
  // Deleting g1 has to take it out of /OCGs and /Order alike; the label and the nested array
  // around it stay.
  EXPECT_TRUE(layers.Model->DeleteOCG(layers.Group(10)));
  EXPECT_EQ(layers.Model->GetOCGCount(), 2);
  EXPECT_EQ(layers.Group(10), nullptr);
  // Page content may still refer to a deleted group, and it is then shown.
  EXPECT_TRUE(layers.Visible(10));
  EXPECT_EQ(properties->LookupArray(u"OCGs")->GetAsString(), u"[11 0 R 12 0 R]");
  EXPECT_EQ(properties->LookupDictionary(u"D")->LookupArray(u"Order")->GetAsString(), u"[(Label) [(Sub) 11 0 R] 12 0 R]");
  // Group(10) is null by now, so this also checks that a null item is accepted.
  EXPECT_FALSE(layers.Model->IsGroupedItem(layers.Group(10)));

  // With g1 gone and (Label) making no node, the first child of the root is the (Sub) label. Its
  // ID belongs to the view item and is not an object number.
  const int32_t sub = layers.Model->GetDefaultViewOCGItem({0}).ID;
  // Deleting a label deletes the groups under it: g2 goes, the count drops from 2 to 1, and the
  // emptied array stays in /Order.
  layers.Model->DeleteOCGsForView(layers.Model->GetDefaultViewID(), {sub});
  EXPECT_EQ(layers.Model->GetOCGCount(), 1);
  EXPECT_EQ(properties->LookupDictionary(u"D")->LookupArray(u"Order")->GetAsString(), u"[(Label) [] 12 0 R]");

  // g3 is the group whose /PageElement has the subtype /HF. The second call finds none left and
  // answers false.
  EXPECT_TRUE(layers.Model->DeletePaginationItems(TOCPaginationType::ocpHeaderFooter));
  EXPECT_EQ(layers.Model->GetOCGCount(), 0);
  EXPECT_FALSE(layers.Model->DeletePaginationItems(TOCPaginationType::ocpHeaderFooter));

  std::unique_ptr<TPdfReference> added = layers.Model->AddPaginationItem(
      layers.Opened->Document->GetPdfObjectManager(), TOCPaginationType::ocpForeground, true, false);
  ASSERT_NE(added, nullptr);
  ASSERT_EQ(layers.Model->GetOCGCount(), 1);
  EXPECT_EQ(layers.Model->GetItem(0)->FUsage.ViewState, TOCGState::ocgOff);
  auto* group = AsDictionary(Resolved(added.get()));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->LookupUnicodeStringDef(u"Name", u""), u"Watermark");
  // The change is read through group, fetched before the call, so the group's dictionary has to be
  // edited in place.
  layers.Model->ApplyInitialViewStates();
  EXPECT_EQ(group->LookupDictionary(u"Usage")->LookupDictionary(u"View")->LookupNameDef(u"ViewState", u""), u"ON");
}

// Null is a normal answer for a document without optional content, so callers have to test for it.
TEST(OptionalContent, CatalogWithoutPropertiesHasNoModel) {
  auto opened = test::OpenBytes(test::DocumentBytes({{1, "<</Type/Catalog/Pages 2 0 R>>"},
                                                     {2, "<</Type/Pages/Kids[]/Count 0>>"}}));
  EXPECT_EQ(opened->Document->GetCatalog()->GetOCProperties(), nullptr);
}

}  // namespace
}  // namespace vl
