// The DOCX writer: the parts of the package and their order, relationships and content types, media
// parts shared by equal pictures, obfuscated embedded fonts, hyperlinks and comments.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "fonts/TTFsfnt.h"
#include "word/DocXFiler.h"
#include "word/Office.Platform.h"
#include "word/WordML.Document.h"
#include "word/WordML.Fields.h"
#include "word/WordML.Styles.h"
#include "word/ZIPPackage.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// The package of a saved document, its entries in archive order.
struct TSavedPackage {
  // Every save goes to the same file name, so a later package replaces the file on disk. An
  // earlier TSavedPackage stays readable all the same, because it works on the bytes it has read
  // into memory.
  explicit TSavedPackage(TWordDocument& ADocument) {
    const fs::path file = test::ScratchDir("docx_filer") / "saved.docx";
    ADocument.SaveAsDocX(UTF8ToString(file.string()));
    Bytes = ReadFileBytes(UTF8ToString(file.string()));
    Stream = TMemoryStream(Bytes);
    Package.LoadFromStream(Stream);
    for (int32_t i = 0; i < Package.GetCount(); ++i) Names.push_back(StringToUTF8(Package.GetName(i)));
  }
  // Gives the unpacked content of one entry, so tests can compare it with plain text.
  std::string Part(const std::string& AName) {
    TMemoryStream part;
    Package.Read(UTF8ToString(AName), part);
    return part.Data();
  }
  // Find gives an index, and index 0 is a valid entry; only a negative result means that the part
  // is absent.
  bool Has(const std::string& AName) const { return Package.Find(UTF8ToString(AName)) >= 0; }

  std::string Bytes;
  // Declared before Package, so it is destroyed after it.
  TMemoryStream Stream;  // read by the package
  TZIPPackage Package;
  std::vector<std::string> Names;
};

// A document of one paragraph with fixed times.
struct TDocXDocument {
  TDocXDocument() {
    Word.NewDocument();
    TWordMLCoreProperties& core = Word.FDocument->GetCoreProperties();
    // Days since 30 December 1899 with the time as a fraction: 45000 is 15 March 2023 and .25 is a
    // quarter of a day, hence 06:00 in the expected XML.
    core.FCreatedUTC = 45000.25;
    // The ampersand makes the test see whether text is escaped on its way into the XML.
    core.FAuthor = u"Ann & Bob";
    core.FTitle = u"Title";
    // Points into the model held by Word, for tests to add further content to; nothing here frees
    // it.
    Paragraph = Word.FDocument->FBody->AddParagraph();
    Paragraph->AddRun()->AddText()->Text = u"Hello";
  }
  TWordDocument Word;
  TWordMLParagraph* Paragraph;
};

bool Contains(const std::string& AText, const std::string& APart) { return AText.find(APart) != std::string::npos; }

TEST(DocXFiler, APlainDocument) {
  TDocXDocument document;
  TSavedPackage saved(document.Word);
  // The order counts as well as the names: the relationships of the document follow the document,
  // and the content types and package relationships close the archive.
  EXPECT_EQ(saved.Names, (std::vector<std::string>{"docProps/core.xml", "docProps/app.xml", "word/settings.xml",
                                                   "word/styles.xml", "word/document.xml",
                                                   "word/_rels/document.xml.rels", "[Content_Types].xml",
                                                   "_rels/.rels"}));
  const std::string core = saved.Part("docProps/core.xml");
  EXPECT_TRUE(Contains(core, "<dc:creator>Ann &amp; Bob</dc:creator>\r\n<dc:title>Title</dc:title>\r\n"));
  EXPECT_TRUE(Contains(core, "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2023-03-15T06:00:00.000Z</dcterms:created>"));
  const std::string relationships = saved.Part("word/_rels/document.xml.rels");
  // Relationships are written with the highest id first, here and in the package's own list below.
  EXPECT_LT(relationships.find("Id=\"rId2\""), relationships.find("Id=\"rId1\""));
  EXPECT_TRUE(Contains(relationships, "Target=\"styles.xml\""));
  const std::string types = saved.Part("[Content_Types].xml");
  // A document without embedded fonts and lists must not declare types for them.
  EXPECT_FALSE(Contains(types, "odttf"));
  EXPECT_FALSE(Contains(types, "numbering"));
  const std::string package = saved.Part("_rels/.rels");
  EXPECT_LT(package.find("Id=\"rId3\""), package.find("Id=\"rId2\""));
  EXPECT_TRUE(Contains(package, "Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                "relationships/officeDocument\" Target=\"word/document.xml\""));
  const std::string main = saved.Part("word/document.xml");
  // Under the auto rule w:line counts 240ths of a line, so 240 is single spacing.
  EXPECT_TRUE(Contains(main, "<w:body><w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" "
                             "w:lineRule=\"auto\"/></w:pPr><w:r><w:t>Hello</w:t></w:r></w:p><w:sectPr>"));
  // The wx prefix belongs to the Word 2003 XML format, not to a DOCX part.
  EXPECT_FALSE(Contains(main, "wx:"));
  // The closing tag is 13 characters long, so not even a line break may follow it.
  EXPECT_EQ(main.substr(main.size() - 13), "</w:document>");

  // The same model, the times fixed and no font embedded, gives the same bytes.
  TSavedPackage again(document.Word);
  EXPECT_EQ(again.Bytes, saved.Bytes);
}

// Four pictures go in: two with equal bytes, one with others and one with none. Two media parts
// must come out, the equal pictures pointing at the same relationship.
TEST(DocXFiler, PicturesShareMediaPartsByTheirBytes) {
  TDocXDocument document;
  TWordMLDocumentData* data = document.Word.FDocument->FInternalData.get();
  ASSERT_NE(data, nullptr);
  const auto add = [&](const std::string& ABytes, TWordMLPictureFormat AFormat) {
    TWordMLPicture* picture = document.Paragraph->AddPicture();
    // The stream ends with this call, so the picture has to hold its own bytes until the document
    // is saved.
    TMemoryStream bytes(ABytes);
    picture->LoadFromStream(bytes);
    picture->FPictureFormat = AFormat;
  };
  add("png bytes", TWordMLPictureFormat::wpfPNG);
  add("png bytes", TWordMLPictureFormat::wpfPNG);
  add("jpeg bytes", TWordMLPictureFormat::wpfJPEG);
  // Never loaded, so it has no bytes to store: its element keeps the title but carries no
  // relationship id, and no third media part appears.
  document.Paragraph->AddPicture()->FTitle = u"none";
  TSavedPackage saved(document.Word);
  EXPECT_EQ(saved.Part("word/media/image1.png"), "png bytes");
  EXPECT_EQ(saved.Part("word/media/image2.jpg"), "jpeg bytes");
  EXPECT_FALSE(saved.Has("word/media/image3.png"));
  const std::string types = saved.Part("[Content_Types].xml");
  EXPECT_LT(types.find("Extension=\"png\""), types.find("Extension=\"jpg\""));
  const std::string main = saved.Part("word/document.xml");
  // The first hit is kept so that the next search can start one character after it; a second hit
  // proves that both equal pictures use rId3.
  size_t first = main.find("<v:imagedata r:id=\"rId3\" o:title=\"\"/>");
  ASSERT_NE(first, std::string::npos) << main;
  EXPECT_NE(main.find("<v:imagedata r:id=\"rId3\" o:title=\"\"/>", first + 1), std::string::npos);
  EXPECT_TRUE(Contains(main, "<v:imagedata r:id=\"rId4\""));
  EXPECT_TRUE(Contains(main, "<v:imagedata o:title=\"none\"/>"));
  EXPECT_TRUE(Contains(saved.Part("word/_rels/document.xml.rels"), "Target=\"media/image1.png\""));
}

// Serves one font file of the given bytes under any name.
class TOneFontPlatform : public TOfficePlatform {
 public:
  explicit TOneFontPlatform(std::string ABytes) : FBytes(std::move(ABytes)) {}
  void DebugPrint(const UnicodeString&) override {}
  // Ignores the name and reports success each time, so whichever font or face the writer asks for,
  // it receives the same program.
  bool SaveFontToStream(const UnicodeString&, TStream& AStream) override {
    AStream.WriteString(FBytes);
    return true;
  }

 private:
  std::string FBytes;
};

// The platform of the test for its lifetime.
class ScopedOfficePlatform {
 public:
  // SetOfficePlatform hands back the platform it replaces, and this object owns that one until its
  // destructor puts it back. Scopes may be nested as long as they end in reverse order, which
  // local variables do by themselves.
  explicit ScopedOfficePlatform(std::unique_ptr<TOfficePlatform> APlatform)
      : FSaved(SetOfficePlatform(std::move(APlatform))) {}
  ~ScopedOfficePlatform() { SetOfficePlatform(std::move(FSaved)); }
  ScopedOfficePlatform(const ScopedOfficePlatform&) = delete;
  ScopedOfficePlatform& operator=(const ScopedOfficePlatform&) = delete;

 private:
  std::unique_ptr<TOfficePlatform> FSaved;
};

// Follows one font program through the save: only its first 32 bytes are masked with a key, the
// key is written to the font table, and a fresh one is made for each save.
TEST(DocXFiler, EmbeddedFontsAreObfuscated) {
  std::string font(200, '\0');
  // The values wrap at 256, so offset 37 holds 259 - 256 = 3. As 7 is odd, no value repeats within
  // 200 bytes, and a shifted or misplaced byte shows up.
  for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<char>(i * 7);
  const ScopedOfficePlatform platform(std::make_unique<TOneFontPlatform>(font));
  TDocXDocument document;
  TOfficeMLFont* embedded = document.Word.FDocument->FFonts->AddFont();
  embedded->FFontName = u"Any";
  embedded->FEmbedded = true;
  document.Word.FDocument->FFonts->AddFont()->FFontName = u"Listed";
  TSavedPackage saved(document.Word);
  // The save writes the key into the model, so it can be read only afterwards. It is copied here
  // because the next save replaces it.
  const UnicodeString key = embedded->GetFace(TOfficeMLFontFace::offRegular).FFontKey;
  // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
  ASSERT_EQ(key.size(), 38u);
  // The brace, 8 digits, a hyphen, 4 digits and another hyphen fill positions 0 to 14, so the
  // version digit stands at 15.
  EXPECT_EQ(key[15], u'4');  // a version-4 GUID
  const std::string stored = saved.Part("word/fonts/font1.odttf");
  ASSERT_EQ(stored.size(), font.size());
  EXPECT_EQ(stored.substr(32), font.substr(32));
  EXPECT_NE(stored.substr(0, 32), font.substr(0, 32));
  std::string restored = stored;
  // Masking is its own inverse: a second pass with the same key brings the font back.
  ObfuscateFont(restored, key);
  EXPECT_EQ(restored, font);
  const std::string table = saved.Part("word/fontTable.xml");
  EXPECT_TRUE(Contains(table, "<w:font w:name=\"Any\"><w:charset w:val=\"00\"/><w:embedRegular r:id=\"rId1\" "
                              "w:subsetted=\"1\" w:fontKey=\"" + StringToUTF8(key) + "\"/></w:font>"));
  // The font table has a relationship list of its own, so its rId1 does not clash with the rId1 of
  // the document.
  EXPECT_TRUE(Contains(saved.Part("word/_rels/fontTable.xml.rels"), "Target=\"fonts/font1.odttf\""));
  EXPECT_TRUE(Contains(saved.Part("[Content_Types].xml"), "Extension=\"odttf\""));
  EXPECT_TRUE(Contains(saved.Part("word/_rels/document.xml.rels"), "Target=\"fontTable.xml\""));

  TSavedPackage second(document.Word);
  EXPECT_NE(embedded->GetFace(TOfficeMLFontFace::offRegular).FFontKey, key);

  // A program of 32 bytes has nothing beyond the masked part and is not embedded. The save must
  // also clear the key left by the one before, while the font table still lists the names. This
  // scope ends before the outer one and gives the platform back to it.
  const ScopedOfficePlatform tiny(std::make_unique<TOneFontPlatform>(std::string(32, 'x')));
  TSavedPackage small(document.Word);
  EXPECT_FALSE(small.Has("word/fonts/font1.odttf"));
  EXPECT_FALSE(small.Has("word/_rels/fontTable.xml.rels"));
  EXPECT_TRUE(embedded->GetFace(TOfficeMLFontFace::offRegular).FFontKey.empty());
  EXPECT_TRUE(small.Has("word/fontTable.xml"));
}

// Programs installed under names of their own are embedded as the faces of the family the runs name:
// each face a part of its own, named, weighted and slanted as that face.
TEST(DocXFiler, TheFacesOfAFamilyAreEmbeddedUnderItsName) {
  // A real font is needed, because its name, OS/2 and maxp tables are read back below. On a
  // machine without it the test is skipped, not failed.
  const std::string dejaVu = ReadFileBytes(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (dejaVu.empty()) GTEST_SKIP() << "DejaVu Sans absent";
  // Both faces receive this same program, so any difference between the two stored parts comes
  // from the embedding.
  const ScopedOfficePlatform platform(std::make_unique<TOneFontPlatform>(dejaVu));
  TDocXDocument document;
  TOfficeMLFont* family = document.Word.FDocument->FFonts->AddFont();
  family->FFontName = u"Quillmark";
  family->FEmbedded = true;
  family->GetFace(TOfficeMLFontFace::offRegular).FProgramName = u"Quillmark_7_01010";
  family->GetFace(TOfficeMLFontFace::offBoldItalic).FProgramName = u"Quillmark-BoldOblique_9_01011";
  TSavedPackage saved(document.Word);
  const std::string table = saved.Part("word/fontTable.xml");
  EXPECT_TRUE(Contains(table, "<w:embedRegular r:id=\"rId1\""));
  EXPECT_TRUE(Contains(table, "<w:embedBoldItalic r:id=\"rId2\""));
  // The space after embedBold matters: without it the search would also hit embedBoldItalic, which
  // is expected.
  EXPECT_FALSE(Contains(table, "embedBold ") || Contains(table, "embedItalic")) << table;
  const struct {
    const char* part;
    TOfficeMLFontFace face;
    const char16_t* style;
    // Bits of the OS/2 selection field: 0x40 marks a regular face, and 0x21 is bold (0x20) plus
    // italic (0x01).
    int32_t weight, selection;
  } faces[] = {{"word/fonts/font1.odttf", TOfficeMLFontFace::offRegular, u"Regular", 400, 0x40},
               {"word/fonts/font2.odttf", TOfficeMLFontFace::offBoldItalic, u"Bold Italic", 700, 0x21}};
  const auto glyphs = [](const std::string& AProgram) {
    TTrueTypeSfntWrapper font;
    TMemoryStream in(AProgram);
    font.LoadFromStream(in);
    return font.GetMaxp()->FNumGlyphs;
  };
  for (const auto& face : faces) {
    std::string program = saved.Part(face.part);
    // Each face has its own key, and the program cannot be parsed until its head is restored with
    // that key.
    ObfuscateFont(program, family->GetFace(face.face).FFontKey);
    TTrueTypeSfntWrapper font;
    TMemoryStream in(program);
    font.LoadFromStream(in);
    // Platform 3 with encoding 1 selects the Windows Unicode names; the names read next depend on
    // this choice.
    font.GetName()->SelectPlatformAndEncoding(3, 1);
    EXPECT_EQ(font.GetName()->GetName(TNameType::ntFamilyName), u"Quillmark") << face.part;
    EXPECT_EQ(font.GetName()->GetName(TNameType::ntSubFamilyName), face.style) << face.part;
    EXPECT_EQ(font.GetOS2()->FusWeightClass, face.weight) << face.part;
    // The mask 0x61 keeps regular, bold and italic together, so a regular bit left on the bold
    // italic face would give 0x61 instead of 0x21 and fail.
    EXPECT_EQ(font.GetOS2()->FfsSelection & 0x61, face.selection) << face.part;
    EXPECT_EQ(font.GetMaxp()->FNumGlyphs, glyphs(dejaVu)) << face.part;  // every glyph kept
  }
}

TEST(DocXFiler, HyperlinksCommentsAndLists) {
  TDocXDocument document;
  TWordMLHyperLink* link = document.Paragraph->AddHyperLink();
  // The ampersand must come out escaped in the relationship target, where the address is stored;
  // the document refers to it only by id.
  link->FDestination = u"http://example.org/?a=1&b=2";
  link->AddRun()->AddText()->Text = u"external";
  TWordMLHyperLink* anchor = document.Paragraph->AddHyperLink();
  anchor->FBookmark = u"mark";
  anchor->AddRun()->AddText()->Text = u"internal";
  // With neither a destination nor a bookmark there is nothing to link to: the run is written as
  // plain text, without a hyperlink element around it.
  TWordMLHyperLink* nowhere = document.Paragraph->AddHyperLink();
  nowhere->AddRun()->AddText()->Text = u"kept";
  // One comment at noon, one with a time of 0, which stands for no date: its w:date attribute is
  // left out.
  for (TDateTime created : {45000.5, 0.0}) {
    // The name given to the start ties the three pieces together; the end mark and the annotation
    // must carry the same one.
    TWordMLAnnotationCommentStart* start = document.Paragraph->AddCommentStart();
    document.Paragraph->AddCommentEnd(start->FName);
    TWordMLAnnotationComment* comment = document.Paragraph->AddRun()->AddCommentAnnotation();
    comment->FName = start->FName;
    comment->FAuthor = u"Ann";
    comment->FInitials = u"A";
    comment->FCreateDate = created;
    comment->FContent.AddParagraph()->AddRun()->AddText()->Text = u"remark";
  }
  TWordMLListDefinition* definition = nullptr;
  int32_t reference = 0;
  // Both arguments are filled by the call, so definition may be used only after it.
  document.Word.FDocument->FLists->AddList(definition, reference);
  definition->FDefLevels.AddLevel()->FNumberFormat = TWMLNumberingFormat::wmlNumberFormat_LowerRoman;
  TSavedPackage saved(document.Word);

  const std::string relationships = saved.Part("word/_rels/document.xml.rels");
  EXPECT_TRUE(Contains(relationships, "Target=\"http://example.org/?a=1&amp;b=2\" TargetMode=\"External\""))
      << relationships;
  const std::string main = saved.Part("word/document.xml");
  EXPECT_TRUE(Contains(main, "<w:hyperlink r:id=\"rId3\"><w:r><w:t>external</w:t></w:r></w:hyperlink>"));
  EXPECT_TRUE(Contains(main, "<w:hyperlink w:anchor=\"mark\"><w:r><w:t>internal</w:t></w:r></w:hyperlink>"));
  EXPECT_TRUE(Contains(main, "</w:hyperlink><w:r><w:t>kept</w:t></w:r><w:commentRangeStart w:id=\"0\"/>"));

  const std::string comments = saved.Part("word/comments.xml");
  // With a start position of 0, rfind can match only at the very beginning, which makes this a
  // prefix test.
  EXPECT_EQ(comments.rfind("<w:comments xmlns:r=", 0), 0u);
  EXPECT_TRUE(Contains(comments, "<w:comment w:id=\"0\" w:author=\"Ann\" w:date=\"2023-03-15T12:00:00Z\" "
                                 "w:initials=\"A\"><w:p>"));
  EXPECT_TRUE(Contains(comments, "<w:comment w:id=\"1\" w:author=\"Ann\" w:initials=\"A\">"));
  // The two closing tags are 12 and 13 characters long, together 25, so nothing follows the second
  // comment.
  EXPECT_EQ(comments.substr(comments.size() - 25), "</w:comment></w:comments>");
  EXPECT_TRUE(Contains(relationships, "Target=\"comments.xml\""));

  const std::string numbering = saved.Part("word/numbering.xml");
  EXPECT_TRUE(Contains(numbering, "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
                                  "<w:numFmt w:val=\"lowerRoman\"/><w:lvlText w:val=\"%1.\"/>"))
      << numbering;
  // Definitions count from 0 and the lists that use them from 1: in WordprocessingML a numId of 0
  // means no numbering.
  EXPECT_TRUE(Contains(numbering, "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>"));
  EXPECT_TRUE(Contains(saved.Part("[Content_Types].xml"), "/word/numbering.xml"));
}

// Times that no calendar date can express must not spoil a save: the date is dropped and the rest
// is written, in the DOCX package and in the single XML file alike.
TEST(DocXFiler, DatesOutsideTheCalendarAreLeftOut) {
  TDocXDocument document;
  document.Word.FDocument->GetCoreProperties().FCreatedUTC = 1e12;
  // NaN is neither below nor above any bound, so it exercises a different path through a range
  // check than the huge value does.
  document.Word.FDocument->GetCoreProperties().FModifiedUTC = std::nan("");
  TWordMLAnnotationCommentStart* start = document.Paragraph->AddCommentStart();
  document.Paragraph->AddCommentEnd(start->FName);
  TWordMLAnnotationComment* comment = document.Paragraph->AddRun()->AddCommentAnnotation();
  comment->FName = start->FName;
  // The negative side of the range, about 2.7 million years before the day that counts as 0.
  comment->FCreateDate = -1e9;
  TSavedPackage saved(document.Word);
  // The prefix covers both the created and the modified time, so neither element may appear.
  EXPECT_FALSE(Contains(saved.Part("docProps/core.xml"), "dcterms:"));
  EXPECT_FALSE(Contains(saved.Part("word/comments.xml"), "w:date"));
  const UnicodeString xml = UTF8ToString((test::ScratchDir("docx_filer") / "dates.xml").string());
  document.Word.SaveAsXml(xml);
  const std::string text = ReadFileBytes(xml);
  EXPECT_FALSE(Contains(text, "<o:Created>"));
  EXPECT_FALSE(Contains(text, "aml:createdate"));
  // Only the date is gone; the comment itself must still be there.
  EXPECT_TRUE(Contains(text, "w:type=\"Word.Comment\""));
}

}  // namespace
}  // namespace vl
