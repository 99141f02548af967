/*
 * Exercises the document catalog dictionary by storing raw entries in it and reading them back
 * through typed getters and companion objects. Most tests build a TPdfCatalog by hand; those on
 * copying and page deletion assign it from the root object of a small document opened from bytes.
 * Companions such as viewer preferences, collection and outlines work on entries held by the
 * catalog, so the tests change an entry, call Initialize where binding is under test, and ask the
 * companion again. Entries of the wrong kind are stored on purpose, and the getters are expected
 * to answer with a default.
 */
#include "pdf/core/PDF.Catalog.h"

#include <gtest/gtest.h>

#include <string>

#include "DocumentFixtures.h"
#include "pdf/core/PDF.NameTree.h"
#include "pdf/core/PDF.NumberTree.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Outline.h"

namespace vl {
namespace {

TEST(Catalog, PageLayoutAndMode) {
  // Names match without regard to case, so "twocolumnleft" is accepted, but they must match in
  // full: "Single" is no short form of "SinglePage" and gives plNotSpecified.
  const std::pair<const char16_t*, TPdfPageLayout> layouts[] = {
      {u"twocolumnleft", TPdfPageLayout::plTwoColumnLeft}, {u"SinglePage", TPdfPageLayout::plSinglePage},
      {u"TwoPageRight", TPdfPageLayout::plTwoPageRight},   {u"Single", TPdfPageLayout::plNotSpecified},
  };
  for (const auto& [name, layout] : layouts) {
    TPdfCatalog catalog;
    catalog.AddName(u"PageLayout", name);
    EXPECT_EQ(catalog.GetPageLayout(), layout) << StringToUTF8(name);
  }
  TPdfCatalog catalog;
  catalog.AddString(u"PageLayout", u"OneColumn");  // not a name
  EXPECT_EQ(catalog.GetPageLayout(), TPdfPageLayout::plNotSpecified);
  catalog.SetPageLayout(TPdfPageLayout::plOneColumn);
  EXPECT_EQ(catalog.GetPageLayout(), TPdfPageLayout::plOneColumn);
  // Setting plNotSpecified deletes the key instead of writing a name for it.
  catalog.SetPageLayout(TPdfPageLayout::plNotSpecified);
  EXPECT_FALSE(catalog.ContainsKey(u"PageLayout"));
  EXPECT_TRUE(catalog.GetModified());

  EXPECT_EQ(catalog.GetPageMode(), TPdfPageMode::pmUseNone);
  catalog.AddName(u"PageMode", u"useoc");
  EXPECT_EQ(catalog.GetPageMode(), TPdfPageMode::pmUseOC);
  // Unlike the page layout, the default page mode is written out, so the key stays and holds
  // UseNone.
  catalog.SetPageMode(TPdfPageMode::pmUseNone);
  UnicodeString mode;
  EXPECT_TRUE(catalog.LookupName(u"PageMode", mode));
  EXPECT_EQ(mode, u"UseNone");
}

TEST(Catalog, Language) {
  // The region plays no part, so "pt-BR" gives 22. Leading blanks and case are ignored as well: "
  // fr" gives 12 and "DE" gives 7. An unknown code or a lone letter gives 0.
  const std::pair<const char16_t*, int32_t> cases[] = {
      {u"en-US", 9}, {u" fr", 12}, {u"DE", 7}, {u"pt-BR", 22}, {u"xx", 0}, {u"e", 0}, {u"", 0},
  };
  for (const auto& [lang, id] : cases) {
    TPdfCatalog catalog;
    catalog.AddString(u"Lang", lang);
    EXPECT_EQ(catalog.GetLanguageID(), id) << StringToUTF8(lang);
  }
  TPdfCatalog catalog;
  EXPECT_EQ(catalog.GetLanguageID(), 0);
  // Setting by id writes the language code twice, once in the place of the region: 9 becomes
  // "en-en".
  catalog.SetLanguageID(9);
  EXPECT_EQ(catalog.GetLanguage(), u"en-en");
  catalog.SetLanguageID(22);
  EXPECT_EQ(catalog.GetLanguage(), u"pt-pt");
  // An id without a known code leaves the stored language alone, so the "pt-pt" set before
  // survives.
  catalog.SetLanguageID(1234);
  EXPECT_EQ(catalog.GetLanguage(), u"pt-pt");
  // The text is stored as given, with its leading blank; just the id lookup skips it.
  catalog.SetLanguage(u" de-CH");
  EXPECT_EQ(catalog.GetLanguage(), u" de-CH");
  EXPECT_EQ(catalog.GetLanguageID(), 7);
  // Text made of blanks alone removes the entry.
  catalog.SetLanguage(u"  ");
  EXPECT_FALSE(catalog.ContainsKey(u"Lang"));
}

TEST(Catalog, ViewerPreferencesAndMarkInfo) {
  TPdfCatalog catalog;
  // The reference is taken before any ViewerPreferences entry exists and is used after the entry
  // is replaced, so the companion must not hold on to an old dictionary.
  TPdfViewerPreferences& preferences = *catalog.GetViewerPreferences();
  EXPECT_FALSE(preferences.GetHideToolBar());
  catalog.AddInteger(u"ViewerPreferences", 3);  // replaced by a dictionary on the first write
  preferences.SetHideToolBar(true);
  preferences.SetDirection(u"R2L");
  TPdfDictionary* dictionary = catalog.LookupDictionary(u"ViewerPreferences");
  ASSERT_NE(dictionary, nullptr);
  bool hidden = false;
  EXPECT_TRUE(dictionary->LookupBoolean(u"HideToolbar", hidden) && hidden);
  EXPECT_TRUE(preferences.GetHideToolBar());
  EXPECT_EQ(preferences.GetDirection(), u"R2L");
  EXPECT_TRUE(catalog.GetModified());

  // The flag is lowered so that the check below sees just the two repeated writes.
  catalog.SetModified(false);
  preferences.SetHideToolBar(true);  // the same value changes nothing
  preferences.SetDirection(u"R2L");
  EXPECT_FALSE(catalog.GetModified());
  dictionary->AddString(u"Duplex", u"Simplex");  // not a name
  EXPECT_EQ(preferences.GetDuplex(), u"");

  TPdfMarkInfo& markInfo = *catalog.GetMarkInfo();
  EXPECT_FALSE(markInfo.GetMarked());
  markInfo.SetMarked(true);
  markInfo.SetSuspects(false);
  EXPECT_TRUE(markInfo.GetMarked());
  EXPECT_FALSE(markInfo.GetSuspects());
  // Writing the mark flags does not raise the catalog's modified flag, whereas the first writes to
  // the viewer preferences did.
  EXPECT_FALSE(catalog.GetModified());
  // Replacing the dictionary by a name makes the flag read false again, so the earlier true was
  // not cached.
  catalog.AddName(u"MarkInfo", u"Marked");
  EXPECT_FALSE(markInfo.GetMarked());
}

TEST(Catalog, ExtensionsCollectionAndBaseURI) {
  TPdfCatalog catalog;
  TPdfDictionary* extensions = catalog.AddDictionary(u"Extensions");
  TPdfDictionary* collection = catalog.AddDictionary(u"Collection");
  TPdfDictionary* navigator = collection->AddDictionary(u"Navigator");
  navigator->AddString(u"Name", u"Browser");
  auto names = std::make_unique<TPdfArray>();
  names->AddString(u"first");
  // An item that is not a string is skipped, so GetNames returns two entries from these three.
  names->AddInteger(2);
  names->AddString(u"second");
  navigator->Add(u"Names", std::move(names));
  // Run once the entries are in place, so that the companions bind to the dictionaries just added.
  // With no View entry the collection reports cvDetails.
  catalog.Initialize();
  EXPECT_EQ(catalog.GetExtensions()->GetAdobeExtensionLevel(), -1);
  EXPECT_EQ(catalog.GetCollection()->GetView(), TPdfCollectionView::cvDetails);
  EXPECT_EQ(catalog.GetCollection()->GetDictionary(), collection);
  EXPECT_EQ(catalog.GetCollection()->GetNavigator()->GetName(), u"Browser");
  EXPECT_EQ(catalog.GetCollection()->GetNavigator()->GetNames(), (std::vector<UnicodeString>{u"first", u"second"}));

  TPdfDictionary* adobe = extensions->AddDictionary(u"ADBE");
  adobe->AddName(u"BaseVersion", u"1.7");
  adobe->AddInteger(u"ExtensionLevel", 3);
  // An unknown view name such as "X" gives cvNoCollection, which differs from the cvDetails of a
  // missing entry.
  const std::pair<const char16_t*, TPdfCollectionView> views[] = {
      {u"T", TPdfCollectionView::cvTile}, {u"H", TPdfCollectionView::cvHidden},
      {u"C", TPdfCollectionView::cvCustom}, {u"X", TPdfCollectionView::cvNoCollection}};
  for (const auto& [name, view] : views) {
    collection->AddName(u"View", name);
    catalog.Initialize();
    EXPECT_EQ(catalog.GetCollection()->GetView(), view) << StringToUTF8(name);
  }
  EXPECT_EQ(catalog.GetExtensions()->GetAdobeBaseVersion(), u"1.7");
  EXPECT_EQ(catalog.GetExtensions()->GetAdobeExtensionLevel(), 3);

  EXPECT_EQ(catalog.GetBaseURI(), u"");
  catalog.SetBaseURI(u"https://example.org/\u00E4/");
  EXPECT_EQ(catalog.GetBaseURI(), u"https://example.org/\u00E4/");

  // The companions must let go of their dictionaries here and fall back to their defaults. The raw
  // pointers taken above point at entries of the catalog, so none is used from here on.
  catalog.Clear();
  EXPECT_EQ(catalog.GetCount(), 0);
  EXPECT_EQ(catalog.GetCollection()->GetView(), TPdfCollectionView::cvNoCollection);
  EXPECT_EQ(catalog.GetExtensions()->GetAdobeExtensionLevel(), -1);
  catalog.New();
  EXPECT_EQ(catalog.GetType(), u"Catalog");
}

TEST(Catalog, CompanionsMadeOnRequest) {
  TPdfCatalog catalog;
  // A missing form gives null, but the DSS companion exists even without its entry and reports a
  // null dictionary instead.
  EXPECT_EQ(catalog.GetAcroForm(), nullptr);
  EXPECT_EQ(catalog.GetDSS()->GetDictionary(), nullptr);
  EXPECT_EQ(catalog.GetDSS()->GetCerts(), nullptr);
  // The new entry is seen without a call to Initialize.
  catalog.AddDictionary(u"DSS")->Add(u"Certs", std::make_unique<TPdfArray>());
  EXPECT_NE(catalog.GetDSS()->GetCerts(), nullptr);
  // Repeated requests return the same companion, not a fresh one.
  EXPECT_EQ(catalog.GetDSS(), catalog.GetDSS());
  EXPECT_EQ(catalog.GetOutputIntents(), catalog.GetOutputIntents());
}

TEST(Catalog, CopiesBindTheCompanions) {
  auto opened = test::OpenBytes(test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R/Outlines 5 0 R/PageLabels<</Nums[0<</S/r>>]>>"
          "/Names<</Dests<</Names[(a)[3 0 R/Fit]]>>>>/Dests<</old[3 0 R/Fit]>>/PageLayout/OneColumn>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
      {5, "<</Type/Outlines/First 6 0 R/Last 6 0 R/Count 1>>"},
      {6, "<</Title(One)/Parent 5 0 R/Dest[3 0 R/Fit]>>"},
  }));
  ASSERT_TRUE(opened->Opened);
  TPdfCatalog catalog;
  // The catalog copies the root's entries, and its companions must still reach objects 5 and 6
  // through the copied references.
  catalog.Assign(opened->Document->GetPdfObjectManager()->GetRootObject(), true);
  EXPECT_TRUE(catalog.GetOutlines()->HasNodes());
  EXPECT_TRUE(catalog.GetPageLabels()->HasNodes());
  EXPECT_NE(catalog.GetNames()->GetDests(), nullptr);

  std::unique_ptr<TPdfBaseObject> clone = catalog.Clone();
  // The clone comes back as a base pointer; the cast proves that it is still a catalog and not a
  // plain dictionary.
  auto* copy = dynamic_cast<TPdfCatalog*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetDictType(), TPdfDictType::dtCatalog);
  EXPECT_EQ(copy->GetPageLayout(), TPdfPageLayout::plOneColumn);
  EXPECT_TRUE(copy->GetOutlines()->HasNodes());

  // A copy of a catalog without those entries leaves no companion bound to the old ones.
  TPdfCatalog plain;
  plain.AddName(u"Type", u"Catalog");
  catalog.Assign(&plain, true);
  EXPECT_FALSE(catalog.GetOutlines()->HasNodes());
  EXPECT_FALSE(catalog.GetPageLabels()->HasNodes());
  // The destination tree can still be asked for, but it no longer finds "a", a name that came from
  // the first document.
  EXPECT_EQ(catalog.GetNames()->GetDests()->Lookup(u"a"), nullptr);
  // An Outlines entry of the wrong kind leaves the companion without a root node.
  catalog.AddInteger(u"Outlines", 1);
  catalog.Initialize();
  EXPECT_EQ(catalog.GetOutlines()->GetRootNode(), nullptr);
}

// Opens a document whose pages 0, 1 and 2 are objects 3, 4 and 5. The catalog entries are spliced
// in as raw text, and extra objects need numbers from 6 up to stay clear of the fixed ones. A
// failed open is recorded, but the holder is still returned.
std::unique_ptr<test::TOpenedDocument> ThreePages(const std::string& catalogEntries,
                                                  std::vector<std::pair<int, std::string>> more = {}) {
  std::vector<std::pair<int, std::string>> objects = {
      {1, "<</Type/Catalog/Pages 2 0 R" + catalogEntries + ">>"},
      {2, "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
      {4, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
      {5, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"}};
  objects.insert(objects.end(), more.begin(), more.end());
  auto opened = test::OpenBytes(test::DocumentBytes(objects));
  EXPECT_TRUE(opened->Opened);
  return opened;
}

TEST(Catalog, DeletedPageLeavesOpenActionAndThreads) {
  // The flag tells whether deleting page index 1, object 4, must drop the action. Both a bare
  // destination and a GoTo action count; a target on object 3 or a script stays.
  const std::pair<std::string, bool> actions[] = {
      {"/OpenAction[4 0 R/Fit]", true},
      {"/OpenAction<</S/GoTo/D[4 0 R/XYZ 0 0 0]>>", true},
      {"/OpenAction[3 0 R/Fit]", false},
      {"/OpenAction<</S/JavaScript/JS(x)>>", false},
  };
  for (const auto& [entry, removed] : actions) {
    auto opened = ThreePages(entry);
    TPdfCatalog catalog;
    catalog.Assign(opened->Document->GetPdfObjectManager()->GetRootObject(), true);
    catalog.RemoveOpenAction(opened->Document.get(), 1);
    EXPECT_EQ(catalog.ContainsKey(u"OpenAction"), !removed) << entry;
    // An action that is kept must leave the catalog unmodified, which also shows that Assign does
    // not raise the flag.
    EXPECT_EQ(catalog.GetModified(), removed) << entry;
  }

  // Thread 20 holds page 4, thread 30 does not; thread 40's ring never comes back to its start.
  auto opened = ThreePages("/Threads[20 0 R 7 30 0 R 40 0 R]",
                           {{20, "<</F 21 0 R>>"},
                            {21, "<</P 3 0 R/N 22 0 R>>"},
                            {22, "<</P 4 0 R/N 21 0 R>>"},
                            {30, "<</F 31 0 R>>"},
                            {31, "<</P 5 0 R/N 31 0 R>>"},
                            {40, "<</F 41 0 R>>"},
                            {41, "<</P 3 0 R/N 42 0 R>>"},
                            {42, "<</P 5 0 R/N 42 0 R>>"}});
  TPdfCatalog catalog;
  catalog.Assign(opened->Document->GetPdfObjectManager()->GetRootObject(), true);
  // Page index 1 is object 4, held by bead 22 of thread 20. In thread 40 the beads run 41, 42, 42,
  // so a walk that waits for the first bead to return would not end.
  catalog.RemovePageFromThreadBeads(opened->Document.get(), 1);
  TPdfArray* threads = catalog.LookupArray(u"Threads");
  ASSERT_NE(threads, nullptr);
  // Only thread 20 goes. The stray number 7 is no thread but keeps its place at index 0, so
  // threads 30 and 40 follow at 1 and 2.
  ASSERT_EQ(threads->GetCount(), 3);
  EXPECT_EQ(threads->GetReferenceValue(1)->GetObjectID(), 30);
  EXPECT_EQ(threads->GetReferenceValue(2)->GetObjectID(), 40);
}

}  // namespace
}  // namespace vl
