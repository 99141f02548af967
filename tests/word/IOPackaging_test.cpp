// The package lists as bytes, and read back.
#include <gtest/gtest.h>

#include "word/IOPackaging.h"
#include "word/Office.Utils.h"

namespace vl {
namespace {

// The head ends right after the xml default, without a line break, so the next element follows on
// the same line; kRelsHead does end with one.
const std::string kTypesHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
const std::string kRelsHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n";

template <typename TList>
std::string Saved(TList& list) {
  TMemoryStream stream(std::string(500, 'x'));  // older, longer content is replaced
  list.SaveToStream(stream);
  return stream.Data();
}

TEST(ContentTypes, WrittenByteForByte) {
  TContentTypes types;
  types.Add(u"/word/document.xml", u"application/main+xml");
  // An entry without a part name yields no Override element; the other two keep the order in which
  // they were added.
  types.Add(u"", u"application/empty");
  types.Add(u"/docProps/\u00E4.xml", u"application/core+xml");
  EXPECT_EQ(Saved(types), kTypesHead +
                              "<Override PartName=\"/word/document.xml\" ContentType=\"application/main+xml\"/>\n"
                              "<Override PartName=\"/docProps/\xC3\xA4.xml\" ContentType=\"application/core+xml\"/>\n"
                              "</Types>");
  types.AddDefault(u"png", u"image/png");
  // Extensions are compared without regard to case and the first one stays, so PNG changes
  // nothing. The empty extension further down is not written either.
  types.AddDefault(u"PNG", u"image/other");
  types.AddDefault(u"jpeg", u"image/jpeg");
  types.AddDefault(u"", u"nothing");
  const std::string defaults =
      "<Default Extension=\"png\" ContentType=\"image/png\"/>\n"
      "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>\n"
      "<Override";
  EXPECT_EQ(Saved(types).substr(kTypesHead.size(), defaults.size()), defaults);
  EXPECT_EQ(types.FindPartName(u"application/core+xml"), u"/docProps/\u00E4.xml");
  // Content types, unlike extensions, must match in case; the answer for no match is an empty
  // name.
  EXPECT_EQ(types.FindPartName(u"APPLICATION/CORE+XML"), u"");
  EXPECT_THROW(types.GetItem(3), EListError);

  TContentTypes empty;
  EXPECT_EQ(Saved(empty), kTypesHead + "</Types>");
}

TEST(Relationships, IdsOrderAndTargetModes) {
  TRelationships rels;
  // An empty id asks Add to make one: rId1, rId2, rId3. The saved order is the reverse, highest id
  // first.
  for (int i = 0; i < 3; ++i) rels.Add(u"t", u"target", u"");
  EXPECT_EQ(Saved(rels), kRelsHead +
                             "<Relationship Id=\"rId3\" Type=\"t\" Target=\"target\"/>\n"
                             "<Relationship Id=\"rId2\" Type=\"t\" Target=\"target\"/>\n"
                             "<Relationship Id=\"rId1\" Type=\"t\" Target=\"target\"/>\n"
                             "</Relationships>");

  TRelationships twelve;
  for (int i = 0; i < 12; ++i) twelve.Add(u"t", u"x", u"");
  // Ids sort as text, descending, and not by their number: '9' is greater than '1', so rId9 leads
  // and rId12 comes after rId2.
  twelve.SortByID();
  std::string order;
  for (int i = 0; i < twelve.GetCount(); ++i) order += StringToUTF8(twelve.GetItem(i).FID) + " ";
  EXPECT_EQ(order, "rId9 rId8 rId7 rId6 rId5 rId4 rId3 rId2 rId12 rId11 rId10 rId1 ");
  EXPECT_EQ(twelve.IndexOf(u"RID10"), 10);
  twelve.Delete(u"rid10");
  EXPECT_EQ(twelve.IndexOf(u"rId10"), -1);
  // Deleting an unknown id is silent, while an index past the end raises: 11 entries are left, so
  // 10 is the last valid one.
  twelve.Delete(u"none");
  EXPECT_EQ(twelve.GetCount(), 11);
  EXPECT_THROW(twelve.Delete(11), EListError);

  TRelationships modes;
  // Add returns a reference to the stored entry, which lets the mode be set afterwards. The target
  // is handed over already escaped and is written as it is; escaping it again would change the
  // address.
  modes.Add(u"hyperlink", u"http://a.example/?x=1&amp;y=2", u"rId2").FTargetMode = TTargetMode::tmExternal;
  modes.Add(u"styles", u"styles.xml", u"rId1").FTargetMode = TTargetMode::tmInternal;
  modes.Add(u"none", u"n.xml", u"rId0");
  const std::string saved = Saved(modes);
  EXPECT_EQ(saved, kRelsHead +
                       "<Relationship Id=\"rId2\" Type=\"hyperlink\" Target=\"http://a.example/?x=1&amp;y=2\" "
                       "TargetMode=\"External\"/>\n"
                       "<Relationship Id=\"rId1\" Type=\"styles\" Target=\"styles.xml\" TargetMode=\"Internal\"/>\n"
                       "<Relationship Id=\"rId0\" Type=\"none\" Target=\"n.xml\"/>\n"
                       "</Relationships>");
  EXPECT_EQ(modes.IndexOfType(u"STYLES"), 1);

  // Read back: no TargetMode, the target in its escaped form, so that saving again gives the same markup
  // without the attribute.
  TMemoryStream stream(saved);
  TRelationships loaded;
  loaded.LoadFromStream(stream);
  ASSERT_EQ(loaded.GetCount(), 3);
  EXPECT_EQ(loaded.GetItem(0).FTargetMode, TTargetMode::tmNone);
  EXPECT_EQ(loaded.GetItem(0).FTarget, u"http://a.example/?x=1&amp;y=2");
  EXPECT_EQ(Saved(loaded).find("TargetMode"), std::string::npos);
}

TEST(PackageLists, LoadingIsCleanAndBounded) {
  // The entity declared in the DOCTYPE must not be expanded: its reference stays in the part name
  // as plain text. The second override lacks a ContentType and is still kept, with an empty one.
  TMemoryStream types(
      "<?xml version=\"1.0\"?><!DOCTYPE Types [<!ENTITY boom \"expanded\">]>"
      "<Types><Default Extension=\"png\" ContentType=\"image/png\"/>"
      "<Override PartName=\"&boom;\" ContentType=\"a\"/><Override PartName=\"/b.xml\"/></Types>");
  TContentTypes list;
  list.AddDefault(u"gif", u"image/gif");
  list.LoadFromStream(types);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetItem(0).FPartName, u"&boom;");
  EXPECT_EQ(list.GetItem(1).FContentType, u"");
  EXPECT_EQ(Saved(list).find("Default Extension=\"gif\""), std::string::npos);

  // The first relationship has no Id and is given rId1; the second keeps its own although Type and
  // Target are missing.
  TMemoryStream rels("<Relationships><Relationship Type=\"t\" Target=\"a\"/><Relationship Id=\"rId7\"/></Relationships>");
  TRelationships relList;
  relList.LoadFromStream(rels);
  ASSERT_EQ(relList.GetCount(), 2);
  EXPECT_EQ(relList.GetItem(0).FID, u"rId1");
  EXPECT_EQ(relList.GetItem(1).FID, u"rId7");

  // A foreign root element raises nothing: no entry is taken from it, but the two loaded earlier
  // are dropped.
  TMemoryStream otherRoot("<Other><Override PartName=\"/a\" ContentType=\"b\"/></Other>");
  list.LoadFromStream(otherRoot);
  EXPECT_EQ(list.GetCount(), 0);

  // Malformed markup raises, and the two earlier relationships are gone as well, so the caller is
  // left with an empty list.
  TMemoryStream broken("<Relationships><Relationship Id=\"rId1\"></Relationships>");
  EXPECT_THROW(relList.LoadFromStream(broken), EPackageXmlError);
  EXPECT_EQ(relList.GetCount(), 0);
}

TEST(OfficeUtils, WriteStringAndTheExtensionComparer) {
  TMemoryStream stream;
  WriteString("<a>", stream);
  WriteString("", stream);
  EXPECT_EQ(stream.Data(), "<a>");
  EXPECT_TRUE(TCaseInsensitiveComparer::Equals(u".docx", u".DOCX"));
  // Keys that compare equal need the same hash, or a hashed lookup would miss them.
  EXPECT_EQ(TCaseInsensitiveComparer::GetHashCode(u".docx"), TCaseInsensitiveComparer::GetHashCode(u".DOCX"));
  EXPECT_FALSE(TCaseInsensitiveComparer::Equals(u"", u".doc"));
  EXPECT_TRUE(TCaseInsensitiveComparer::Equals(u"", u""));
  EXPECT_EQ(TCaseInsensitiveComparer::GetHashCode(u""), 0);
}

}  // namespace
}  // namespace vl
