/*
 * Drives a TPdfResourceManager with PDF objects built in memory, while a small test object manager
 * resolves the references. The Add calls register an object and hand out ids from a counter shared
 * by colour spaces, graphic states, functions, patterns and the other kinds, so the expected
 * numbers depend on the order of the calls before them. The getters then read back by id, type or
 * value what was registered. Decoded bitmaps take another path: they go to a cache file in the
 * temporary folder and are found again by image object, or by content for inline images. Clear
 * drops all of this and starts the ids at 1 again.
 */
#include "pdf/core/PDF.ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.GraphicStateBase.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/core/TestObjectManager.h"
#include "platform/KV_SysUtils.h"
#include "raster/RasterLib.h"
#include "platform/TempFileManager.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<TPdfName> Name(const UnicodeString& name) { return std::make_unique<TPdfName>(name); }

// Enough for spaces that need no parameters here, such as [/CalRGB]. A caller adds numbers,
// strings or references to the array afterwards.
std::unique_ptr<TPdfArray> NameArray(std::initializer_list<const char16_t*> names) {
  auto array = std::make_unique<TPdfArray>();
  for (const char16_t* name : names) array->AddName(name);
  return array;
}

// Carries nothing but the type and /Domain [0 1], which is enough for a type 2 function to be
// accepted. Without the domain the manager cannot use it and answers null.
std::unique_ptr<TPdfDictionary> Function(int32_t type, bool with_domain = true) {
  auto function = std::make_unique<TPdfDictionary>();
  function->AddInteger(u"FunctionType", type);
  if (with_domain) {
    auto domain = std::make_unique<TPdfArray>();
    domain->AddInteger(0);
    domain->AddInteger(1);
    function->Add(u"Domain", std::move(domain));
  }
  return function;
}

// Puts the data straight into the decoded stream and marks it decoded, so no filter has to run.
// With object_id 0 the stream keeps no object number, which makes it an inline image for these
// tests.
std::unique_ptr<TPdfStream> StreamWith(const std::string& decoded, int32_t object_id) {
  auto stream = std::make_unique<TPdfStream>();
  stream->GetDecodedStream()->Data() = decoded;
  stream->SetDecoded();
  if (object_id > 0) stream->SetID(object_id, 0);
  return stream;
}

// Neighbouring pixels always differ by one, so the bitmap has no runs, and different seeds or
// sizes give bitmaps that can be told apart.
void FillBitmap(TCustomBitmap32& bitmap, int32_t width, int32_t height, uint32_t seed) {
  bitmap.SetSize(width, height);
  for (int32_t i = 0; i < width * height; ++i) bitmap.GetBits()[i] = seed + static_cast<uint32_t>(i);
}

// The sizes have to be compared first. A 4 by 3 and a 2 by 6 bitmap both hold 12 pixels and still
// differ, and with fewer pixels in b std::equal would read past its end.
bool SamePixels(const TCustomBitmap32& a, const TCustomBitmap32& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  return std::equal(a.GetBits(), a.GetBits() + a.GetWidth() * a.GetHeight(), b.GetBits());
}

// GoogleTest makes a new fixture for each test, so the ids start at 1 every time.
class ResourceManagerTest : public ::testing::Test {
 protected:
  // Without the object manager the resource manager could not resolve a reference, so it is set
  // before a test can add anything.
  ResourceManagerTest() { manager.SetPdfObjectManager(&objects); }
  // Declared before the manager and therefore destroyed after it, as the manager keeps a pointer
  // to this object.
  test::TTestObjectManager objects;
  TPdfResourceManager manager;
};

// An indirect object is known again by its number, so the second call finds the first entry. A
// direct object has no number: the same [/Lab] array passed twice is parsed twice and takes the
// ids 2 and 3.
TEST_F(ResourceManagerTest, IndirectColorSpaceIsParsedOnceDirectOneEachTime) {
  objects.Put(5, NameArray({u"CalRGB"}));
  auto reference = objects.Ref(5);
  int32_t first_id = 0, second_id = 0;
  TPsCustomColorSpace* first = manager.AddColorSpaceResource(reference.get(), first_id);
  TPsCustomColorSpace* second = manager.AddColorSpaceResource(reference.get(), second_id);
  EXPECT_EQ(first_id, 1);
  EXPECT_EQ(second_id, 1);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetColorSpaceType(), TPsColorSpaceType::cstCalRgb);
  EXPECT_EQ(manager.GetColorSpaceByID(1), first);
  // The entry holds a reference of its own to the object.
  TPdfBaseObject* held = manager.GetPdfColorSpaceResourceObjectByID(1);
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, reference.get());
  EXPECT_EQ(held->GetObjectType(), TPdfObjectType::otReference);
  EXPECT_EQ(held->GetObjectID(), 5);

  auto direct = NameArray({u"Lab"});
  int32_t direct_a = 0, direct_b = 0;
  manager.AddColorSpaceResource(direct.get(), direct_a);
  manager.AddColorSpaceResource(direct.get(), direct_b);
  EXPECT_EQ(direct_a, 2);
  EXPECT_EQ(direct_b, 3);
  EXPECT_NE(manager.GetPdfColorSpaceResourceObjectByID(2), direct.get());  // a clone
  EXPECT_EQ(manager.GetResourceID(manager.GetColorSpaceByID(3)), 2);  // equal definitions: first entry
}

// Device spaces and Pattern have no parameters, so one shared object per type is enough and the id
// is -1. CalCMYK is treated as DeviceCMYK and gives that same object.
TEST_F(ResourceManagerTest, DeviceNamesGiveSingletonsWithoutIds) {
  struct {
    const char16_t* name;
    TPsColorSpaceType type;
  } const cases[] = {{u"DeviceRGB", TPsColorSpaceType::cstDeviceRgb},
                     {u"DeviceCMYK", TPsColorSpaceType::cstDeviceCmyk},
                     {u"CalCMYK", TPsColorSpaceType::cstDeviceCmyk},
                     {u"DeviceGray", TPsColorSpaceType::cstDeviceGray},
                     {u"Pattern", TPsColorSpaceType::cstPattern}};
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.name));
    auto name = Name(c.name);
    int32_t id = 0;
    TPsCustomColorSpace* space = manager.AddColorSpaceResource(name.get(), id);
    EXPECT_EQ(id, -1);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->GetColorSpaceType(), c.type);
    EXPECT_EQ(space, manager.GetColorSpaceByType(c.type));
  }
  // Lab needs parameters, so there is no shared object to return for the type alone.
  EXPECT_EQ(manager.GetColorSpaceByType(TPsColorSpaceType::cstLab), nullptr);
  // No id was taken.
  auto other = Name(u"Other");
  // After five device spaces the first id is still free.
  EXPECT_EQ(manager.AddOtherResource(other.get()), 1);
}

TEST_F(ResourceManagerTest, NestedColorSpacesRegisterInTheSameManager) {
  objects.Put(7, NameArray({u"CalGray"}));
  auto indexed = NameArray({u"Indexed"});
  // The base is given as a reference and has to be registered by the manager while the outer space
  // is being parsed. The highest index 1 means two entries, and a gray base needs one byte for
  // each, hence the two-byte table.
  indexed->Add(objects.Ref(7));
  indexed->AddInteger(1);
  indexed->AddString(RawByteString("\x10\x20"));
  int32_t id = 0;
  TPsCustomColorSpace* space = manager.AddColorSpaceResource(indexed.get(), id);
  EXPECT_EQ(space->GetColorSpaceType(), TPsColorSpaceType::cstIndexed);
  EXPECT_EQ(id, 2);  // the base was registered first, as 1
  ASSERT_NE(manager.GetColorSpaceByID(1), nullptr);
  EXPECT_EQ(manager.GetColorSpaceByID(1)->GetColorSpaceType(), TPsColorSpaceType::cstCalGray);

}

// The exception has to reach the caller unchanged, and the failed object must leave neither an
// entry nor a used id behind.
TEST_F(ResourceManagerTest, ParserErrorsPassThroughAndTakeNoId) {
  auto unknown = Name(u"NoSuchFamily");
  auto empty_array = std::make_unique<TPdfArray>();
  auto number = TPdfNumber::CreateAsInteger(3);
  struct {
    TPdfBaseObject* object;
    const char* message;
  } const cases[] = {{unknown.get(), "Ungültiger Color Space (NoSuchFamily)"},
                     {empty_array.get(), "Ungültiges Color Space Array (TPdfArray)"},
                     {number.get(), "Ungültiger Color Space Typ (TPdfNumber)"}};
  for (const auto& c : cases) {
    try {
      manager.AddColorSpaceResource(c.object);
      // ADD_FAILURE, unlike a FAIL, lets the loop go on to the remaining cases.
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const Exception& error) {
      // The whole text is compared. It ends in brackets with the unknown name or, where there is
      // no name to show, with the class of the object.
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  auto other = Name(u"Other");
  EXPECT_EQ(manager.AddOtherResource(other.get()), 1);
}

// A state with nothing but defaults needs no resource, so it gets -1. Others are compared by
// value, and an equal one returns the id already given.
TEST_F(ResourceManagerTest, ExtendedGraphicStatesShareIdsAndDefaultsGetNone) {
  TPsGraphicStateParams state;
  EXPECT_EQ(manager.AddExtendedGraphicStateResource(state), -1);
  state.SetConstantAlphaFill(0.5);
  const int32_t id = manager.AddExtendedGraphicStateResource(state);
  EXPECT_EQ(id, 1);
  TPsGraphicStateParams same;
  // 0.505 is 0.005 away from 0.5 and counts as equal, so it takes no new id. The first entry keeps
  // its 0.5, as the check further down shows.
  same.SetConstantAlphaFill(0.505);  // within the tolerance
  EXPECT_EQ(manager.AddExtendedGraphicStateResource(same), id);
  // One parameter that differs is enough for an entry of its own, though the alpha is the same as
  // in the first.
  state.SetOverPrintMode(1);
  EXPECT_EQ(manager.AddExtendedGraphicStateResource(state), 2);

  ASSERT_NE(manager.GetExtendedGraphicState(id), nullptr);
  EXPECT_EQ(manager.GetExtendedGraphicState(id)->GetConstantAlphaFill(), 0.5);
  EXPECT_EQ(manager.GetExtendedGraphicState(99), nullptr);
  EXPECT_EQ(manager.GetResourceID(*manager.GetExtendedGraphicState(2)), 2);
  // Looking up a default state gives -1, the same answer as for adding one.
  EXPECT_EQ(manager.GetResourceID(TPSExtendedGraphicState()), -1);
}

// Two outcomes must stay apart: names and a function without a domain give null and -1 quietly,
// while an unsupported type or an object that cannot be a function throws.
TEST_F(ResourceManagerTest, FunctionsNamesUnusableAndIndirect) {
  auto identity = Name(u"Identity");
  auto default_name = Name(u"Default");
  auto unusable = Function(2, false);
  int32_t id = 0;
  for (TPdfBaseObject* object : std::initializer_list<TPdfBaseObject*>{identity.get(), default_name.get(),
                                                                      unusable.get()}) {
    EXPECT_EQ(manager.AddFunctionResource(object, id), nullptr);
    EXPECT_EQ(id, -1);
  }
  objects.Put(9, Function(2));
  auto reference = objects.Ref(9);
  TPdfCustomFunction* function = manager.AddFunctionResource(reference.get(), id);
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(id, 1);
  int32_t again = 0;
  EXPECT_EQ(manager.AddFunctionResource(reference.get(), again), function);
  EXPECT_EQ(again, 1);
  EXPECT_EQ(manager.GetPdfFunctionByID(1), function);
  // A registered function is not found by its pointer, so a caller that needs the id has to keep
  // the one from AddFunctionResource.
  EXPECT_EQ(manager.GetResourceID(function), -1);

  auto unsupported = Function(5);
  EXPECT_THROW(manager.AddFunctionResource(unsupported.get()), Exception);
  auto number = TPdfNumber::CreateAsInteger(1);
  EXPECT_THROW(manager.AddFunctionResource(number.get()), Exception);
  auto other = Name(u"Other");
  // The registered function took 1, so a 2 here proves that neither the unusable nor the throwing
  // calls used up an id.
  EXPECT_EQ(manager.AddOtherResource(other.get()), 2);
}

// Builds a pattern whose shading and colour space lie inside it, and checks that each level
// registers on its own.
TEST_F(ResourceManagerTest, PatternsAndShadingsRegisterEvenWhenNotMade) {
  auto shading = std::make_unique<TPdfDictionary>();
  shading->AddInteger(u"ShadingType", 2);
  shading->Add(u"ColorSpace", NameArray({u"CalGray"}));
  objects.Put(11, std::move(shading));
  auto pattern = std::make_unique<TPdfDictionary>();
  pattern->AddInteger(u"PatternType", 2);
  pattern->Add(u"Shading", objects.Ref(11));
  objects.Put(10, std::move(pattern));

  auto reference = objects.Ref(10);
  int32_t id = 0;
  TPSCustomPattern* made = manager.AddPatternResource(reference.get(), id);
  ASSERT_NE(made, nullptr);
  // The shading's colour space (1) and the shading (2) were registered through the callbacks.
  EXPECT_EQ(id, 3);
  EXPECT_NE(manager.GetColorSpaceByID(1), nullptr);
  EXPECT_NE(manager.GetPdfShadingResourceObjectByID(2), nullptr);
  auto shading_ref = objects.Ref(11);
  int32_t shading_id = 0;
  TPsCustomShading* made_shading = manager.AddShadingResource(shading_ref.get(), shading_id);
  // Adding the shading by itself finds the entry that the pattern made, as both use object 11.
  EXPECT_EQ(shading_id, 2);
  EXPECT_EQ(manager.GetResourceID(made_shading), 2);
  EXPECT_EQ(manager.GetResourceID(made), 3);
  EXPECT_EQ(manager.AddPatternResource(reference.get()), made);

  // Pattern type 3 gives no pattern object, yet the PDF object is registered and takes id 4. So a
  // null result does not mean that there is no entry, and the id has to be looked at as well.
  auto tiling3 = std::make_unique<TPdfDictionary>();
  tiling3->AddInteger(u"PatternType", 3);
  EXPECT_EQ(manager.AddPatternResource(tiling3.get(), id), nullptr);
  EXPECT_EQ(id, 4);
  EXPECT_NE(manager.GetPdfPatternResourceObjectByID(4), nullptr);
  auto shading8 = std::make_unique<TPdfDictionary>();
  shading8->AddInteger(u"ShadingType", 8);
  EXPECT_EQ(manager.AddShadingResource(shading8.get(), id), nullptr);
  EXPECT_EQ(id, 5);
  // The cast is needed to choose one of the GetResourceID overloads, since a bare nullptr fits
  // more than one.
  EXPECT_EQ(manager.GetResourceID(static_cast<TPsCustomShading*>(nullptr)), -1);
}

// A soft mask depends on the matrix in force when it is set, so the same object is registered
// again with each call, even when reference and matrix are both the same.
TEST_F(ResourceManagerTest, SoftMasksAlwaysNewWithTheirMatrix) {
  objects.Put(12, std::make_unique<TPdfDictionary>());
  auto reference = objects.Ref(12);
  const TCTM ctm{2, 0, 0, 2, 10, 20};
  EXPECT_EQ(manager.AddSoftmaskResource(reference.get(), ctm), 1);
  EXPECT_EQ(manager.AddSoftmaskResource(reference.get(), ctm), 2);
  EXPECT_EQ(manager.GetPdfSofmaskCTMByID(2), ctm);
  const TCTM identity{1, 0, 0, 1, 0, 0};
  // An id that was never given out, and below one that belongs to another kind, both give the
  // identity matrix instead of an error.
  EXPECT_EQ(manager.GetPdfSofmaskCTMByID(7), identity);
  auto other = Name(u"Other");
  const int32_t other_id = manager.AddOtherResource(other.get());
  EXPECT_EQ(manager.GetPdfSofmaskCTMByID(other_id), identity);
  EXPECT_EQ(manager.GetPdfSofmaskResourceObjectByID(1)->GetObjectID(), 12);
}

// References are matched by object number, while a direct dictionary becomes a new entry with each
// call.
TEST_F(ResourceManagerTest, AnnotationsAndOtherResources) {
  auto annotation = std::make_unique<TPdfDictionary>();
  annotation->AddName(u"Subtype", u"Link");
  objects.Put(20, std::move(annotation));
  auto reference = objects.Ref(20);
  EXPECT_EQ(manager.AddAnnotationResource(reference.get()), 1);
  EXPECT_EQ(manager.AddAnnotationResource(reference.get()), 1);
  TPdfDictionary* resolved = manager.GetPdfAnnotationDictionaryByID(1);
  ASSERT_NE(resolved, nullptr);
  EXPECT_EQ(resolved->LookupNameDef(u"Subtype", u""), u"Link");
  auto direct = std::make_unique<TPdfDictionary>();
  EXPECT_EQ(manager.AddAnnotationResource(direct.get()), 2);
  EXPECT_EQ(manager.AddAnnotationResource(direct.get()), 3);
  auto not_a_dictionary = Name(u"X");
  // The name is registered although it is no annotation, and takes id 4. Only the getter that
  // wants a dictionary answers null.
  EXPECT_EQ(manager.GetPdfAnnotationDictionaryByID(manager.AddAnnotationResource(not_a_dictionary.get())), nullptr);

  auto halftone = Name(u"Default");
  auto same_text = Name(u"Default");
  EXPECT_EQ(manager.AddOtherResource(halftone.get()), 5);
  // Two separate name objects with the same text share one entry.
  EXPECT_EQ(manager.AddOtherResource(same_text.get()), 5);
  // Object 20 already has id 1 as an annotation but gets 6 here: a search stays within the entries
  // of its own kind.
  EXPECT_EQ(manager.AddOtherResource(reference.get()), 6);
  EXPECT_EQ(manager.AddOtherResource(reference.get()), 6);
  auto dictionary = std::make_unique<TPdfDictionary>();
  EXPECT_EQ(manager.AddOtherResource(dictionary.get()), 7);
  // Dictionaries are not compared by content or by pointer, so the same one takes a second id.
  EXPECT_EQ(manager.AddOtherResource(dictionary.get()), 8);
  EXPECT_EQ(manager.GetPdfOtherResourceObjectByID(6)->GetObjectID(), 20);
  EXPECT_EQ(manager.ImportResource(&manager, 6), -1);
}

// Ids 1 to 4 come from four kinds in turn. The image takes number 3 from the shared counter, but
// GetResourceObjByID does not return images and gives null for it.
TEST_F(ResourceManagerTest, ResourceObjectsByIdAcrossKindsButNotImages) {
  auto space = NameArray({u"Lab"});
  manager.AddColorSpaceResource(space.get());
  TPsGraphicStateParams state;
  state.SetConstantAlphaStroke(0.3);
  manager.AddExtendedGraphicStateResource(state);
  auto image = StreamWith("pixels", 30);
  EXPECT_EQ(manager.AddImageResource(image.get()), 3);
  auto other = Name(u"Other");
  manager.AddOtherResource(other.get());

  ASSERT_NE(manager.GetResourceObjByID(1), nullptr);
  EXPECT_EQ(manager.GetResourceObjByID(1)->GetPdfResourceType(), TPdfResourceType::prtColorSpace);
  EXPECT_EQ(manager.GetResourceObjByID(2)->GetPdfResourceType(), TPdfResourceType::prtExtendedGraphicState);
  EXPECT_EQ(manager.GetResourceObjByID(3), nullptr);
  EXPECT_EQ(manager.GetResourceObjByID(4)->GetPdfResourceType(), TPdfResourceType::prtUnknownResource);
  EXPECT_EQ(manager.GetResourceObjByID(-1), nullptr);
}

// Only a Separation space clones: a cloned entry of any other kind holds no colour space.
TEST_F(ResourceManagerTest, ColorSpaceEntryClonesOnlyASeparation) {
  auto calrgb = NameArray({u"CalRGB"});
  manager.AddColorSpaceResource(calrgb.get());
  // The last two entries are the alternate space and the tint function, here given by the name
  // Identity.
  auto separation = NameArray({u"Separation", u"Spot", u"DeviceGray", u"Identity"});
  manager.AddColorSpaceResource(separation.get());
  TPdfResourceObject* plain_entry = manager.GetResourceObjByID(1);
  std::unique_ptr<TPdfResourceObject> plain = plain_entry->Clone();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetResourceID(), 1);
  // The clone keeps the id but owns a copy of the PDF object, so the two entries do not depend on
  // each other's lifetime.
  EXPECT_NE(plain->GetPdfResourceObject(), plain_entry->GetPdfResourceObject());
  EXPECT_EQ(static_cast<TPdfColorSpaceResource*>(plain.get())->GetColorSpace(), nullptr);
  // With no colour space in the clone there is nothing to compare, so it does not equal the entry
  // it came from.
  EXPECT_FALSE(plain->IsEqual(plain_entry));

  TPdfResourceObject* entry = manager.GetResourceObjByID(2);
  std::unique_ptr<TPdfResourceObject> copy = entry->Clone();
  // Equality goes by the definition: the clone is equal although its colour space is a different
  // object.
  EXPECT_TRUE(copy->IsEqual(entry));
  auto* copied = static_cast<TPdfColorSpaceResource*>(copy.get());
  ASSERT_NE(copied->GetColorSpace(), nullptr);
  EXPECT_NE(copied->GetColorSpace(), manager.GetColorSpaceByID(2));
  EXPECT_EQ(TPdfResourceObject().Clone(), nullptr);
}

using test::ScopedTempDir;

// Follows one image from unregistered through registered to stored, then overwrites it and clears
// the manager. GetDecodedImage must answer false in each state where no bitmap is stored.
TEST_F(ResourceManagerTest, DecodedImagesGoToTheCacheFile) {
  ScopedTempDir temp("resource_manager_images");
  auto inline_image = StreamWith("abc", 0);
  TBitmap32 first, second, loaded;
  FillBitmap(first, 4, 3, 0xFF000000u);
  FillBitmap(second, 2, 5, 0x80000000u);
  // Without an object number the image could not be found again later, so it is neither registered
  // nor stored.
  EXPECT_EQ(manager.AddImageResource(inline_image.get()), -1);
  EXPECT_FALSE(manager.AddDecodedImage(inline_image.get(), first));

  auto image_a = StreamWith("a", 40);
  auto image_b = StreamWith("b", 41);
  EXPECT_FALSE(manager.GetDecodedImage(image_a.get(), loaded));  // not registered
  EXPECT_EQ(manager.AddImageResource(image_a.get()), 1);
  EXPECT_FALSE(manager.GetDecodedImage(image_a.get(), loaded));  // nothing stored yet
  ASSERT_TRUE(manager.AddDecodedImage(image_a.get(), first));
  ASSERT_TRUE(manager.AddDecodedImage(image_b.get(), second));  // registered on the way
  EXPECT_EQ(manager.AddImageResource(image_b.get()), 2);
  ASSERT_TRUE(manager.GetDecodedImage(image_a.get(), loaded));
  EXPECT_TRUE(SamePixels(loaded, first));
  ASSERT_TRUE(manager.AddDecodedImage(image_a.get(), second));  // the entry points at the last copy
  ASSERT_TRUE(manager.GetDecodedImage(image_a.get(), loaded));
  EXPECT_TRUE(SamePixels(loaded, second));
  // The second store for image_a must not have touched the bitmap of image_b that lies before it
  // in the file.
  ASSERT_TRUE(manager.GetDecodedImage(image_b.get(), loaded));
  EXPECT_TRUE(SamePixels(loaded, second));

  const UnicodeString file_name = manager.GetImageResFileName();
  EXPECT_TRUE(fs::exists(StringToUTF8(file_name)));
  EXPECT_EQ(fs::path(StringToUTF8(file_name)).filename(), "ImageResources.tmp");
  // A position of 0 means that the path begins with the temporary folder of this process.
  EXPECT_EQ(StringToUTF8(file_name).find(StringToUTF8(ProcessTempFolder())), 0u);

  // Clear deletes the cache file as well, so a lookup afterwards must fail instead of reading from
  // a position in a file that is gone.
  manager.Clear();
  EXPECT_FALSE(fs::exists(StringToUTF8(file_name)));
  EXPECT_EQ(manager.GetImageResFileName(), u"");
  EXPECT_FALSE(manager.GetDecodedImage(image_a.get(), loaded));
  auto other = Name(u"Other");
  EXPECT_EQ(manager.AddOtherResource(other.get()), 1);
}

// Scan-like bitmaps, mostly runs of one pixel, take a small part of their pixels' room in the cache file
// and come back the same; so do runs of one pixel over the whole bitmap, runs ending at its last pixel
// and photograph-like pixels, also in a column of one pixel, which are stored as they are.
TEST_F(ResourceManagerTest, BitmapsOfRunsComeBackFromASmallCache) {
  ScopedTempDir temp("resource_manager_image_runs");
  TBitmap32 scan, blank, ending, photo, column, loaded;
  FillBitmap(photo, 30, 30, 0xFF102030u);
  FillBitmap(column, 1, 300, 0xFF102030u);
  scan.SetSize(300, 200);
  std::fill_n(scan.GetBits(), 300 * 200, 0x00FFFFFFu);
  // Each row has a run of its own length, 3 * y pixels from column 17 on. In the last one, y = 59,
  // that is 177 pixels up to column 193, still inside the width of 300.
  for (int32_t y = 40; y < 60; ++y) std::fill_n(scan.GetScanLine(y) + 17, 3 * y, 0xFF000000u);
  // The rows are 300 pixels wide, so index 299 is the last pixel of the first row and 300 the
  // first pixel of the second.
  scan.GetBits()[299] = scan.GetBits()[300] = 0xFF000000u;  // a run from one row into the next
  blank.SetSize(33, 7);
  ending.SetSize(21, 1);
  // 15 black pixels and then 6 blue ones, so the last run ends exactly where the bitmap ends.
  for (int32_t x = 0; x < 21; ++x) ending.GetBits()[x] = x < 15 ? 0xFF000000u : 0xFF0000FFu;
  auto image_a = StreamWith("a", 40), image_b = StreamWith("b", 41), image_c = StreamWith("c", 42);
  ASSERT_TRUE(manager.AddDecodedImage(image_a.get(), scan));
  // The pixels alone would take 240000 bytes, and a fiftieth of that is 4800. The size has to be
  // measured before the other bitmaps are added to the same file.
  EXPECT_LT(fs::file_size(StringToUTF8(manager.GetImageResFileName())), 300 * 200 * 4 / 50);
  ASSERT_TRUE(manager.AddDecodedImage(image_b.get(), blank));
  ASSERT_TRUE(manager.AddDecodedImage(image_c.get(), ending));
  auto image_d = StreamWith("d", 43), image_e = StreamWith("e", 44);
  ASSERT_TRUE(manager.AddDecodedImage(image_d.get(), photo));
  ASSERT_TRUE(manager.AddDecodedImage(image_e.get(), column));
  // Read back in another order than stored, so each entry has to find its own place in the file.
  ASSERT_TRUE(manager.GetDecodedImage(image_d.get(), loaded));
  EXPECT_TRUE(SamePixels(loaded, photo));
  ASSERT_TRUE(manager.GetDecodedImage(image_e.get(), loaded));
  EXPECT_TRUE(SamePixels(loaded, column));
  ASSERT_TRUE(manager.GetDecodedImage(image_a.get(), loaded));
  EXPECT_TRUE(SamePixels(loaded, scan));
  ASSERT_TRUE(manager.GetDecodedImage(image_b.get(), loaded));
  EXPECT_TRUE(SamePixels(loaded, blank));
  ASSERT_TRUE(manager.GetDecodedImage(image_c.get(), loaded));
  EXPECT_TRUE(SamePixels(loaded, ending));
}

// A bitmap that cannot be read in full must give false, not a partly filled image. This is checked
// for both ways of storing, runs and plain pixels.
TEST_F(ResourceManagerTest, ACutCacheFileGivesNoImage) {
  ScopedTempDir temp("resource_manager_image_cut");
  TBitmap32 runs, pixels, loaded;
  runs.SetSize(100, 100);
  FillBitmap(pixels, 10, 10, 5);
  auto image_a = StreamWith("a", 40), image_b = StreamWith("b", 41);
  ASSERT_TRUE(manager.AddDecodedImage(image_a.get(), runs));
  const std::string file_name = StringToUTF8(manager.GetImageResFileName());
  // The end of the first bitmap in the file, needed to cut into that one later.
  const auto runs_end = fs::file_size(file_name);
  ASSERT_TRUE(manager.AddDecodedImage(image_b.get(), pixels));
  // One byte less damages only the bitmap stored last. The cut into the first one has to come
  // second, because it removes the other bitmap altogether.
  fs::resize_file(file_name, fs::file_size(file_name) - 1);
  EXPECT_FALSE(manager.GetDecodedImage(image_b.get(), loaded));
  fs::resize_file(file_name, runs_end - 1);
  EXPECT_FALSE(manager.GetDecodedImage(image_a.get(), loaded));
}

// The folder the managers put their cache files in, found by making one; empty when none could be made.
std::string CacheFolder() {
  // The probe deletes its file when the function returns, so the first name is free again for the
  // test that follows.
  TPdfResourceManager probe;
  if (!probe.CreateImageResStream()) return {};
  UnicodeString name = probe.GetImageResFileName();
  // Keeps the slash at the end, so that callers can append a file name directly.
  name.resize(name.rfind(u'/') + 1);
  return StringToUTF8(name);
}

TEST(ResourceManagerCache, EachManagerHasItsOwnFileDeletedOnDestroy) {
  ScopedTempDir temp("resource_manager_cache_names");
  const std::string dir = CacheFolder();
  ASSERT_FALSE(dir.empty());
  EXPECT_FALSE(fs::exists(dir + "ImageResources.tmp"));  // deleted with its manager
  // The folder may not be there any more once the probe is gone, and the ofstreams below would not
  // create it.
  fs::create_directories(dir);
  std::ofstream(dir + "ImageResources.tmp") << "taken";
  std::ofstream(dir + "ImageResources0.tmp") << "taken";

  UnicodeString first_name;
  {
    TPdfResourceManager first, second;
    ASSERT_TRUE(first.CreateImageResStream());
    ASSERT_TRUE(second.CreateImageResStream());
    first_name = first.GetImageResFileName();
    // The names are tried in the order ImageResources.tmp, ImageResources0.tmp,
    // ImageResources1.tmp. The first two are taken, so the managers get 1 and 2.
    EXPECT_EQ(fs::path(StringToUTF8(first_name)).filename(), "ImageResources1.tmp");
    EXPECT_EQ(fs::path(StringToUTF8(second.GetImageResFileName())).filename(), "ImageResources2.tmp");
  }
  // Both managers ended with the block above, and a manager's file has to go with it.
  EXPECT_FALSE(fs::exists(StringToUTF8(first_name)));
  // Files the managers did not create stay.
  EXPECT_TRUE(fs::exists(dir + "ImageResources.tmp"));
  EXPECT_TRUE(fs::exists(dir + "ImageResources0.tmp"));
}

// Both managers look for a free name at the same time, so finding a name and claiming it must be
// one step; otherwise both could pick the same file.
TEST(ResourceManagerCache, ManagersOnTwoThreadsNeverShareAFile) {
  ScopedTempDir temp("resource_manager_cache_threads");
  TPdfResourceManager first, second;
  std::thread other([&] { second.CreateImageResStream(); });
  first.CreateImageResStream();
  // The names may be read only after the join, when the other thread has finished with second.
  other.join();
  ASSERT_NE(first.GetImageResFileName(), u"");
  ASSERT_NE(second.GetImageResFileName(), u"");
  EXPECT_NE(first.GetImageResFileName(), second.GetImageResFileName());
}

TEST(ResourceManagerCache, AllNamesTakenGivesNoCache) {
  ScopedTempDir temp("resource_manager_cache_full");
  const std::string dir = CacheFolder();
  ASSERT_FALSE(dir.empty());
  fs::create_directories(dir);
  std::ofstream(dir + "ImageResources.tmp") << "taken";
  // Takes the numbers 0 to 100 besides the plain name, 102 files in all, after which the search
  // for a name has to give up.
  for (int i = 0; i <= 100; ++i) std::ofstream(dir + "ImageResources" + std::to_string(i) + ".tmp") << "taken";
  TPdfResourceManager manager;
  EXPECT_FALSE(manager.CreateImageResStream());
  auto image = StreamWith("a", 3);
  TBitmap32 bitmap;
  FillBitmap(bitmap, 1, 1, 7);
  // Without a cache the calls answer false and do not throw, so a caller can go on and simply
  // decode the image again.
  EXPECT_FALSE(manager.AddDecodedImage(image.get(), bitmap));
  EXPECT_FALSE(manager.GetDecodedImage(image.get(), bitmap));
}

TEST_F(ResourceManagerTest, InlineImagesMatchByDecodedContent) {
  auto image = StreamWith("12345", 0);
  auto same = StreamWith("12345", 0);
  auto same_length = StreamWith("54321", 0);
  TBitmap32 bitmap, other_bitmap, loaded;
  FillBitmap(bitmap, 2, 2, 1);
  FillBitmap(other_bitmap, 1, 3, 100);
  EXPECT_EQ(manager.HasInlineImageResource(image.get()), -1);
  EXPECT_EQ(manager.AddInlineImageResource(image.get(), bitmap), 1);
  // The content matches an entry, so its id is returned and the new bitmap is dropped; the check
  // of id 1 below still finds the first one.
  EXPECT_EQ(manager.AddInlineImageResource(same.get(), other_bitmap), 1);
  // Both strings are five bytes long and share a key. The key only narrows the search, and
  // comparing the bytes has to tell the two apart.
  EXPECT_EQ(manager.GetInlineImageResourceHashKey(same_length.get()),
            manager.GetInlineImageResourceHashKey(image.get()));
  EXPECT_EQ(manager.AddInlineImageResource(same_length.get(), other_bitmap), 2);
  // 1029 leaves 5 when divided by 1024, the same as for the five-byte images.
  auto far_apart = StreamWith(std::string(1024 + 5, 'x'), 0);  // the same bucket, other length
  EXPECT_EQ(manager.AddInlineImageResource(far_apart.get(), other_bitmap), 3);

  ASSERT_TRUE(manager.GetInlineImageBitmap(1, loaded));
  EXPECT_TRUE(SamePixels(loaded, bitmap));
  ASSERT_TRUE(manager.GetInlineImageBitmap(2, loaded));
  EXPECT_TRUE(SamePixels(loaded, other_bitmap));
  EXPECT_FALSE(manager.GetInlineImageBitmap(9, loaded));

  manager.Clear();
  EXPECT_EQ(manager.HasInlineImageResource(image.get()), -1);
  EXPECT_FALSE(manager.GetInlineImageBitmap(1, loaded));
  EXPECT_EQ(manager.AddInlineImageResource(same_length.get(), bitmap), 1);
}

// The colour space and the state are added in the opposite order after Clear, so they swap ids:
// the state gets 1 and the space 2. An entry left over from before would show up as an old number.
TEST_F(ResourceManagerTest, ClearStartsIdsAgainAndDropsEverything) {
  objects.Put(5, NameArray({u"CalRGB"}));
  auto reference = objects.Ref(5);
  manager.AddColorSpaceResource(reference.get());
  TPsCustomColorSpace* rgb = manager.GetColorSpaceByType(TPsColorSpaceType::cstDeviceRgb);
  ASSERT_NE(rgb, nullptr);
  TPsGraphicStateParams state;
  state.SetBlendMode(TPdfBlendMode::bmScreen);
  EXPECT_EQ(manager.AddExtendedGraphicStateResource(state), 2);

  manager.Clear();
  EXPECT_EQ(manager.GetColorSpaceByID(1), nullptr);
  EXPECT_EQ(manager.GetExtendedGraphicState(2), nullptr);
  EXPECT_EQ(manager.AddExtendedGraphicStateResource(state), 1);
  int32_t id = 0;
  manager.AddColorSpaceResource(reference.get(), id);
  EXPECT_EQ(id, 2);  // parsed anew
  // The shared device spaces must be available again after a Clear. rgb is not compared with the
  // new pointer, since nothing promises the same object.
  EXPECT_NE(manager.GetColorSpaceByType(TPsColorSpaceType::cstDeviceRgb), nullptr);
}

// The intent has to be visible in the profile record straight after the call, with no resource
// registered first.
TEST_F(ResourceManagerTest, RenderIntentReachesTheProfileRecord) {
  manager.SetRenderIntent(TPsRenderingIntent::riPerceptual);
  EXPECT_EQ(manager.GetCmsOutputProfile().IccRenderingIntent, TPsRenderingIntent::riPerceptual);
}

}  // namespace
}  // namespace vl
