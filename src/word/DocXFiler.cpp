/*
 * Saves and loads Word documents as a ZIP package of XML parts, leaving most of the markup inside
 * the parts to the inherited filer. On saving, WritePackage lets the part writers fill the package
 * one after another; they also enter their parts in the content types and relationships, so those
 * lists are written after them. On loading, DoLoadDocument finds the parts by content type and
 * prepares relationships and comments before the body refers to them. FPackage and
 * FDocRelationships are valid during one save or load only.
 */
#include "DocXFiler.h"

#include <cstdio>
#include <vector>

#include "Office.Platform.h"
#include "Word2003XML.Reading.h"
#include "WordML.Document.h"
#include "WordML.Fields.h"
#include "WordML.Shapes.h"
#include "WordML.Styles.h"
#include "ZIPPackage.h"
#include "platform/BufferedStream.h"
#include "platform/KV_SysUtils.h"
#include "platform/PDF.Crypto.h"

namespace vl {

namespace {

constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
constexpr char kMainNamespace[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char kRelNamespace[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char kMCNamespace[] = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr char kRelationshipTypes[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr char kCorePropertiesType[] =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr char kContentTypeBase[] = "application/vnd.openxmlformats-officedocument.";
// Length of the masked head of an embedded font: the 16-byte key is applied twice.
constexpr size_t kObfuscatedBytes = 32;

RawByteString Declare(const char* APrefix, const char* AName) {
  return RawByteString(" xmlns:") + APrefix + "=\"" + AName + "\"";
}

UnicodeString RelationshipType(const char* AName) { return UTF8ToString(RawByteString(kRelationshipTypes) + AName); }

// "document.main" becomes
// "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml". Saving
// registers parts under these names and loading looks them up by the same ones.
UnicodeString WordContentType(const char* APart) {
  return UTF8ToString(RawByteString(kContentTypeBase) + "wordprocessingml." + APart + "+xml");
}

// The root of "word/document.xml" declares every prefix its writers may use.
RawByteString DocumentRoot() {
  // "ve" and "mc" are two prefixes for the same namespace; markup may use either.
  static constexpr const char* kDeclarations[][2] = {
      {"w", kMainNamespace},
      {"ve", kMCNamespace},
      {"o", "urn:schemas-microsoft-com:office:office"},
      {"r", kRelNamespace},
      {"m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
      {"v", "urn:schemas-microsoft-com:vml"},
      {"wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
      {"w10", "urn:schemas-microsoft-com:office:word"},
      {"w14", "http://schemas.microsoft.com/office/word/2010/wordml"},
      {"wne", "http://schemas.microsoft.com/office/word/2006/wordml"},
      {"wpc", "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas"},
      {"mc", kMCNamespace},
      {"wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing"},
      {"wpg", "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"},
      {"wpi", "http://schemas.microsoft.com/office/word/2010/wordprocessingInk"},
      {"wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"},
      {"aml", "http://schemas.microsoft.com/aml/2001/core"},
  };
  RawByteString root = RawByteString(kXmlDeclaration) + "\r\n<w:document";
  for (const auto& [prefix, name] : kDeclarations) root += Declare(prefix, name);
  return root + " xml:space=\"preserve\">";
}

// An empty value writes no element at all. The value goes in as it is, so text from the document
// must pass through EncodeText first.
void AppendLine(RawByteString& AText, const char* AElement, const RawByteString& AValue) {
  if (!AValue.empty()) AText += RawByteString("<") + AElement + ">" + AValue + "</" + AElement + ">\r\n";
}

// W3CDTF with milliseconds, as the UTC value stands.
RawByteString CoreDateTime(TDateTime AValue) {
  // The closing Z declares UTC without any conversion here. A result such as
  // "2024-03-05T14:07:09.045Z" has 24 characters, well within the buffer.
  const TDateTimeParts parts = DecodeDateTime(AValue);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.Year, parts.Month, parts.Day,
                parts.Hour, parts.Minute, parts.Second, parts.MilliSecond);
  return buffer;
}

int32_t HexDigitValue(char16_t AChar) {
  if (AChar >= u'0' && AChar <= u'9') return AChar - u'0';
  if (AChar >= u'A' && AChar <= u'F') return AChar - u'A' + 10;
  if (AChar >= u'a' && AChar <= u'f') return AChar - u'a' + 10;
  return -1;
}

std::unique_ptr<TCustomWordFiler> MakeDocXFiler() { return std::make_unique<TDocXFiler>(); }

// Exists for its side effect: its initialisation registers the filer for ".docx" before any call
// into this code is needed.
const bool kDocXRegistered = [] {
  RegisterFileSystem(MakeDocXFiler, u".docx");
  return true;
}();

}  // namespace

// Makes a random GUID in its 38-character text form: 32 upper-case digits, four hyphens and two
// braces.
UnicodeString NewFontKey() {
  RawByteString bytes = crypto::RandomBytes(16);
  // The high half of byte 6 becomes 4, the mark of a random GUID: 0xAB turns into 0x4B.
  bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);
  // The two top bits of byte 8 become 10, the standard GUID variant: 0xFF turns into 0xBF, 0x00
  // into 0x80.
  bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789ABCDEF";
  UnicodeString key = u"{";
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give digit groups of 8, 4, 4, 4 and 12.
    if (i == 4 || i == 6 || i == 8 || i == 10) key += u'-';
    // The cast to unsigned comes first, as a negative char would shift to a negative index into
    // kHex.
    key += static_cast<char16_t>(kHex[static_cast<uint8_t>(bytes[i]) >> 4]);
    key += static_cast<char16_t>(kHex[static_cast<uint8_t>(bytes[i]) & 0xF]);
  }
  return key + u"}";
}

// XORs the font's head with a key taken from the GUID text. A second run with the same key
// restores the bytes.
void ObfuscateFont(RawByteString& AFont, const UnicodeString& AFontKey) {
  std::vector<uint8_t> digits;
  for (char16_t c : AFontKey)
    if (const int32_t digit = HexDigitValue(c); digit >= 0) digits.push_back(static_cast<uint8_t>(digit));
  // A text without exactly 32 hex digits is no usable key, and the font stays as it was.
  if (digits.size() != 32) return;
  // The key is the GUID's bytes as they stand in the text, reversed.
  uint8_t key[16];
  // The first digit pair of the text goes to key[15] and the last to key[0]; a first pair "A1"
  // gives key[15] = 0xA1.
  for (size_t i = 0; i < 16; ++i) key[15 - i] = static_cast<uint8_t>(digits[i * 2] << 4 | digits[i * 2 + 1]);
  // Bytes 0 and 16 share key[0], bytes 15 and 31 share key[15]. A font shorter than 32 bytes is
  // masked to its end.
  for (size_t i = 0; i < std::min(AFont.size(), kObfuscatedBytes); ++i)
    AFont[i] = static_cast<char>(static_cast<uint8_t>(AFont[i]) ^ key[i % 16]);
}

TDocXFiler::TDocXFiler() {
  FOutputFormat = TOfficeOutputFormat::woDocX;
  FMarkupCompatibility = TMarkupCompatibility::mcWord2007;
}

TDocXFiler::~TDocXFiler() = default;

// Only a whole document becomes a package. Other items, among them the body that WriteMainDocument
// passes in, go to the inherited writer as plain markup; the cast relies on FMLType naming the
// item's real class.
void TDocXFiler::DoWriteMLItem(TCustomOfficeML& AItem, TStream& AStream) {
  if (AItem.FMLType == TOfficeMLType::mltDocument)
    WritePackage(static_cast<TWordMLDocument&>(AItem), AStream);
  else
    TWord2003XMLFiler::DoWriteMLItem(AItem, AStream);
}

// Fills ADocument part by part. An exception is passed on after the cleanup, and the document then
// keeps what had been read up to that point.
void TDocXFiler::DoLoadDocument(TWordMLDocument& ADocument, const UnicodeString& AFilename) {
  FDocument = &ADocument;
  ADocument.Initialize();
  TZIPPackage package;
  // FPackage points at a local object, so reset has to run on both ways out, or the pointer would
  // outlive the package.
  FPackage = &package;
  const auto reset = [this] {
    FPackage = nullptr;
    FDocument = nullptr;
    FDocRelationships.reset();
    FCommentsXml.reset();
    FComments.clear();
    FMediaBlobs.clear();
  };
  try {
    package.LoadFromFile(AFilename);
    // The content types come first because LoadPart finds a part's name through them.
    TMemoryStream types;
    package.Read(u"[Content_Types].xml", types);
    package.FContentTypes.LoadFromStream(types);
    TMemoryStream relationships;
    package.Read(u"_rels/.rels", relationships);
    package.FRelationships.LoadFromStream(relationships);
    package.FRelationships.SortByID();
    ReadPackagePart(WordContentType("styles"), "w:styles",
                    [&](const TXMLNode& ARoot) { ReadStyles(*ADocument.FStyles, ARoot); });
    // Relationships and comments must be ready before the body is read: ReadPictureReference
    // resolves its ids in the first, and ReadCommentReference looks up its comments in the second.
    const UnicodeString main_part = package.FContentTypes.FindPartName(WordContentType("document.main"));
    ReadMainPartRelationships(main_part);
    ReadCommentsPart();
    ReadPackagePart(WordContentType("document.main"), "w:document",
                    [&](const TXMLNode& ARoot) { ReadDocument(ADocument, ARoot); });
    ReadPackagePart(WordContentType("fontTable"), "w:fonts",
                    [&](const TXMLNode& ARoot) { ReadFonts(*ADocument.FFonts, ARoot); });
    ReadPackagePart(WordContentType("numbering"), "w:numbering",
                    [&](const TXMLNode& ARoot) { ReadLists(*ADocument.FLists, ARoot); });
    ReadPackagePart(u"application/vnd.openxmlformats-package.core-properties+xml", "cp:coreProperties",
                    [&](const TXMLNode& ARoot) { ReadCoreProperties(ADocument.GetCoreProperties(), ARoot); });
    ReadPackagePart(UTF8ToString(RawByteString(kContentTypeBase) + "extended-properties+xml"), "Properties",
                    [&](const TXMLNode& ARoot) { ReadWordDocumentProperties(*ADocument.FDocumentProperties, ARoot); });
    // The settings go into the same property object as the extended properties and are read after
    // them.
    ReadPackagePart(WordContentType("settings"), "w:settings",
                    [&](const TXMLNode& ARoot) { ReadWordDocumentProperties(*ADocument.FDocumentProperties, ARoot); });
  } catch (...) {
    reset();
    throw;
  }
  reset();
}

// Loads the relationships of the main part and notes its folder, against which relative targets
// are resolved. Without a main part the name is empty, and both the list and the folder stay
// empty.
void TDocXFiler::ReadMainPartRelationships(const UnicodeString& AMainPartName) {
  FDocRelationships = std::make_unique<TRelationships>();
  FMainPartFolder.clear();
  const size_t slash = AMainPartName.rfind(u'/');
  if (slash == UnicodeString::npos) return;
  // Content types name parts with a leading slash, archive entries have none. For
  // "/word/document.xml" the slash is found at 5 and start is 1, so the folder is "word/" and the
  // entry "word/_rels/document.xml.rels".
  const size_t start = AMainPartName[0] == u'/' ? 1 : 0;
  FMainPartFolder = AMainPartName.substr(start, slash + 1 - start);
  const UnicodeString name = FMainPartFolder + u"_rels/" + AMainPartName.substr(slash + 1) + u".rels";
  // A main part that refers to nothing may come without this entry; the empty list then stands.
  if (FPackage->Find(name) < 0) return;
  TMemoryStream relationships;
  FPackage->Read(name, relationships);
  FDocRelationships->LoadFromStream(relationships);
}

void TDocXFiler::ReadCommentsPart() {
  // Kept as a member because FComments holds nodes of this document until the body has been read.
  FCommentsXml = std::make_unique<TXMLDocument>();
  if (!LoadPart(WordContentType("comments"), *FCommentsXml)) return;
  const TXMLNode root = FCommentsXml->TopElement("w:comments");
  if (!root) return;
  for (const TXMLNode& comment : root.ChildNodes()) {
    if (!comment.Is(FWordMLPrefix, "comment")) continue;
    for (const TXMLNode& attribute : comment.AttributeNodes())
      if (attribute.Is(FWordMLPrefix, "id")) FComments.emplace(attribute.Text(), comment);
  }
}

// Looks up the comment by the id in the body's reference and copies its author data and text into
// a new annotation of the run.
void TDocXFiler::ReadCommentReference(TWordMLRun& ARun, const TXMLNode& ANode) {
  auto found = FComments.end();
  for (const TXMLNode& attribute : ANode.AttributeNodes())
    if (attribute.Is(FWordMLPrefix, "id")) found = FComments.find(attribute.Text());
  // Left before the annotation is added, so a reference to an unknown id leaves no empty comment
  // in the run.
  if (found == FComments.end()) return;
  // The package keeps no comment names: the comment is tied to its place in the body alone.
  TWordMLAnnotationComment& comment = *ARun.AddCommentAnnotation();
  ReadWrapped([&] {
    for (const TXMLNode& attribute : found->second.AttributeNodes()) {
      if (attribute.Prefix() != FWordMLPrefix) continue;
      const std::string_view name = attribute.LocalName();
      if (name == "author") comment.FAuthor = attribute.Text();
      else if (name == "initials") comment.FInitials = attribute.Text();
      else if (name == "date" && !attribute.RawValue().empty())
        comment.FCreateDate = ConvertWordMLDateTimeStrToDateTime(attribute.Text());
    }
  });
  // Takes the paragraphs that stand directly under the comment; its other children are passed
  // over.
  for (const TXMLNode& item : found->second.ChildNodes())
    if (item.Is(FWordMLPrefix, "p")) ReadParagraph(*comment.FContent.AddParagraph(), item);
}

// Targets stay inside the archive: they name entries, never paths on disk.
void TDocXFiler::ReadPictureReference(TWordMLPicture& APicture, const UnicodeString& ARelationshipID) {
  if (!FDocRelationships) return;
  const int32_t index = FDocRelationships->IndexOf(ARelationshipID);
  // An id that is missing from the list counts as a damaged document and ends the load, whereas an
  // external target below merely leaves the picture without data.
  if (index < 0) throw Exception(u"picture data not found");
  const TRelationshipItem& relationship = FDocRelationships->GetItem(index);
  if (relationship.FTargetMode == TTargetMode::tmExternal) return;
  const UnicodeString& target = relationship.FTarget;
  // A target with a leading slash counts from the package root, others from the main part's
  // folder: "media/image1.png" becomes "word/media/image1.png", and "/word/media/image1.png" gives
  // the same entry.
  const UnicodeString entry = !target.empty() && target[0] == u'/' ? target.substr(1) : FMainPartFolder + target;
  // Each media part is read once; the pictures that show it again share its stored bytes.
  if (const auto found = FMediaBlobs.find(entry);
      found != FMediaBlobs.end() && found->second.FInternalDocumentData == APicture.FBinaryData.FInternalDocumentData) {
    APicture.FBinaryData = found->second;
    return;
  }
  // Also reached when stored bytes exist but their FInternalDocumentData differs from the
  // picture's; the newly read data then replaces the stored entry.
  TMemoryStream bytes;
  FPackage->Read(entry, bytes);
  // Bytes that could not be loaded are not stored, so the next picture with this target reads the
  // part again.
  if (APicture.LoadFromStream(bytes)) FMediaBlobs[entry] = APicture.FBinaryData;
}

// Hands the part's root element to AReader. When the part is not listed or its root has another
// name, the reader is not called and that side of the document keeps its state. The XML lives only
// for this call, so a reader must not keep nodes of it; ReadCommentsPart loads its own document
// for that reason.
void TDocXFiler::ReadPackagePart(const UnicodeString& AContentType, const char* ARootName,
                                 const std::function<void(const TXMLNode&)>& AReader) {
  TXMLDocument xml;
  if (!LoadPart(AContentType, xml)) return;
  if (const TXMLNode root = xml.TopElement(ARootName)) AReader(root);
}

// Returns false when no part has this content type, which callers treat as an optional part left
// out.
bool TDocXFiler::LoadPart(const UnicodeString& AContentType, TXMLDocument& AXml) {
  const UnicodeString part_name = FPackage->FContentTypes.FindPartName(AContentType);
  if (part_name.empty()) return false;
  TMemoryStream part;
  FPackage->Read(part_name, part);
  // Hands over the stream's buffer instead of a copy; the stream is not used after this.
  AXml.LoadFromBytes(std::move(part.Data()));
  return true;
}

// Writes the whole package. The order of the steps matters, since later parts collect what earlier
// ones registered.
void TDocXFiler::WritePackage(TWordMLDocument& ADocument, TStream& AStream) {
  BeginDocument(ADocument);
  TZIPPackage package;
  // Fresh lists for this save. An image id left from an earlier one would refer to a relationship
  // that the new package does not have.
  FDocRelationships = std::make_unique<TRelationships>();
  FCommentStream = std::make_unique<TMemoryStream>();
  FPackage = &package;
  FImageCounter = 0;
  FImageIDNameDict.clear();
  try {
    DoStatus(u"Dokument (.docx) wird erstellt..");
    package.SaveToStream(AStream);
    DoStatus(u"Dokument-Metadaten werden geschrieben..");
    WriteCoreProperties(ADocument.GetCoreProperties());
    WriteExtendedProperties(ADocument.GetExtendedProperties());
    WriteSettings(*ADocument.FDocumentProperties);
    WriteStylesPart();
    DoStatus(u"Schriften werden eingebettet..");
    WriteFontTable(*ADocument.FFonts);
    DoStatus(u"Word-Dokument (.docx) wird geschrieben..");
    // Writing the body also fills the comment stream and adds image and link relationships, so the
    // comments part and the relationship list have to follow it.
    WriteMainDocument(ADocument);
    WriteCommentsPart();
    WriteNumberingPart(*ADocument.FLists);
    // Written after the last part that can add a relationship to the main document, which is the
    // numbering.
    if (FDocRelationships->GetCount() > 0) {
      TMemoryStream relationships;
      FDocRelationships->SaveToStream(relationships);
      package.Write(u"word/_rels/", u"document.xml.rels", relationships);
    }
    // By now the part writers have entered their content types and package relationships; a part
    // added after this would be missing from both lists.
    TMemoryStream lists;
    package.FContentTypes.SaveToStream(lists);
    package.Write(u"", u"[Content_Types].xml", lists);
    package.FRelationships.SaveToStream(lists);
    package.Write(u"_rels/", u".rels", lists);
    DoStatus(u"Word-Dokument (.docx) wird geschlossen..");
    package.Close();
  } catch (...) {
    // The package is a local object, so the pointer is dropped before the exception leaves, just
    // as on the normal way out below.
    FPackage = nullptr;
    FDocRelationships.reset();
    FCommentStream.reset();
    throw;
  }
  FPackage = nullptr;
  FDocRelationships.reset();
  FCommentStream.reset();
}

// Stores text as a part but registers nothing: the caller adds the content type and the
// relationship.
void TDocXFiler::WritePart(const UnicodeString& AFolder, const UnicodeString& AFileName, const RawByteString& AText) {
  TMemoryStream part(AText);
  FPackage->Write(AFolder, AFileName, part);
}

void TDocXFiler::WriteCoreProperties(const TWordMLCoreProperties& AProperties) {
  RawByteString text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n<cp:coreProperties" +
      Declare("cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties") + "\r\n" +
      Declare("dc", "http://purl.org/dc/elements/1.1/") + Declare("dcterms", "http://purl.org/dc/terms/") + "\r\n" +
      Declare("dcmitype", "http://purl.org/dc/dcmitype/") +
      Declare("xsi", "http://www.w3.org/2001/XMLSchema-instance") + ">\r\n";
  AppendLine(text, "dc:creator", EncodeText(AProperties.FAuthor));
  AppendLine(text, "dc:title", EncodeText(AProperties.FTitle));
  AppendLine(text, "dc:subject", EncodeText(AProperties.FSubject));
  AppendLine(text, "dc:description", EncodeText(AProperties.FDescription));
  AppendLine(text, "cp:lastModifiedBy", EncodeText(AProperties.FLastAuthor));
  AppendLine(text, "cp:category", EncodeText(AProperties.FCategory));
  // A date of 0 means "not set". Without a usable date the element is left out, as an empty one
  // would not be a valid W3CDTF value.
  if (AProperties.FCreatedUTC != 0 && IsValidDateTime(AProperties.FCreatedUTC))
    text += "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + CoreDateTime(AProperties.FCreatedUTC) +
            "</dcterms:created>\r\n";
  if (AProperties.FModifiedUTC != 0 && IsValidDateTime(AProperties.FModifiedUTC))
    text += "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + CoreDateTime(AProperties.FModifiedUTC) +
            "</dcterms:modified>\r\n";
  WritePart(u"docProps/", u"core.xml", text + "</cp:coreProperties>");
  FPackage->FContentTypes.Add(u"/docProps/core.xml", u"application/vnd.openxmlformats-package.core-properties+xml");
  // Added to the package's own relationships, so the target counts from the package root. Parts
  // that belong to the main document go into FDocRelationships and count from "word/".
  FPackage->FRelationships.Add(UTF8ToString(kCorePropertiesType), u"docProps/core.xml", u"");
}

void TDocXFiler::WriteExtendedProperties(const TWordMLExtendedProperties& AProperties) {
  RawByteString text = RawByteString(kXmlDeclaration) +
                       "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\"" +
                       Declare("vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes") + ">";
  AppendLine(text, "Template", "Normal.dotm");
  AppendLine(text, "Application", EncodeText(AProperties.FApplication));
  AppendLine(text, "DocSecurity", "0");
  AppendLine(text, "AppVersion", EncodeText(AProperties.FAppVersion));
  WritePart(u"docProps/", u"app.xml", text + "</Properties>");
  FPackage->FContentTypes.Add(u"/docProps/app.xml", UTF8ToString(RawByteString(kContentTypeBase) +
                                                                   "extended-properties+xml"));
  FPackage->FRelationships.Add(RelationshipType("extended-properties"), u"docProps/app.xml", u"");
}

void TDocXFiler::WriteSettings(const TWordMLDocumentProperties& AProperties) {
  RawByteString text = RawByteString(kXmlDeclaration) + "\r\n<w:settings" + Declare("w", kMainNamespace) + ">";
  // Word shows a page background only with this switch on. WriteMainDocument writes the background
  // itself under the same condition.
  if (AProperties.FDisplayBackGroundShape) text += "<w:displayBackgroundShape w:val=\"on\"/>\r\n";
  WritePart(u"word/", u"settings.xml", text + "</w:settings>");
  FPackage->FContentTypes.Add(u"/word/settings.xml", WordContentType("settings"));
  // Relative to the main part: "settings.xml" means "/word/settings.xml".
  FDocRelationships->Add(RelationshipType("settings"), u"settings.xml", u"");
}

void TDocXFiler::WriteStylesPart() {
  WritePart(u"word/", u"styles.xml",
            RawByteString(kXmlDeclaration) + "\r\n<w:styles" + Declare("w", kMainNamespace) + "></w:styles>");
  FPackage->FContentTypes.Add(u"/word/styles.xml", WordContentType("styles"));
  FDocRelationships->Add(RelationshipType("styles"), u"styles.xml", u"");
}

// Stores one face as a masked font part and notes its key and relationship id in the face. Returns
// false, with both left empty, when no font program can be had.
bool TDocXFiler::EmbedFont(TOfficeMLFont& AFont, TOfficeMLFontFace AFace, TRelationships& AFontRelationships) {
  TOfficeMLEmbeddedFace& face = AFont.GetFace(AFace);
  // Cleared first, so a face that fails now does not keep the key and id of an earlier save, which
  // would refer to a part this package lacks.
  face.FFontKey.clear();
  face.FRelationshipsID.clear();
  // Font bytes come from the installed fonts only, never from a path of the model.
  RawByteString bytes;
  if (!EmbeddedFontProgram(AFont, AFace, bytes) || bytes.size() <= 32) return false;
  const UnicodeString key = NewFontKey();
  ObfuscateFont(bytes, key);
  // The relationship is added further down, so the count is still that of the earlier faces: the
  // first font is "font1.odttf".
  const UnicodeString name = u"font" + IntToStr(AFontRelationships.GetCount() + 1) + u".odttf";
  WritePart(u"word/fonts/", name, bytes);
  // Registered by file extension, so the font parts need no content type entries of their own.
  FPackage->FContentTypes.AddDefault(u"odttf", UTF8ToString(RawByteString(kContentTypeBase) + "obfuscatedFont"));
  face.FFontKey = key;
  face.FRelationshipsID = AFontRelationships.Add(RelationshipType("font"), u"fonts/" + name, u"").FID;
  return true;
}

void TDocXFiler::WriteFontTable(TOfficeMLFontCollection& AFonts) {
  if (AFonts.GetCount() == 0) return;
  TMemoryStream text(RawByteString(kXmlDeclaration) + "\r\n<w:fonts" + Declare("r", kRelNamespace) +
                     Declare("w", kMainNamespace) + ">\r\n");
  // Moves behind the opening tag, so the font entries are appended to it rather than written over
  // it.
  text.Seek(0, TSeekOrigin::soEnd);
  TRelationships font_relationships;
  for (int32_t i = 0; i < AFonts.GetCount(); ++i) {
    TOfficeMLFont& font = *AFonts.GetFont(i);
    // A font not marked for embedding skips the loop at once. The result is ignored on purpose of
    // the listing: the font's entry is written whether or not a face could be embedded.
    for (size_t face = 0; font.FEmbedded && face < kOfficeMLFontFaces; ++face)
      EmbedFont(font, static_cast<TOfficeMLFontFace>(face), font_relationships);
    // Follows the embedding because EmbedFont sets the keys and ids of the faces.
    WriteFont(font, text);
  }
  WriteString("</w:fonts>", text);
  FPackage->Write(u"word/", u"fontTable.xml", text);
  FPackage->FContentTypes.Add(u"/word/fontTable.xml", WordContentType("fontTable"));
  FDocRelationships->Add(RelationshipType("fontTable"), u"fontTable.xml", u"");
  // The font parts belong to the font table and not to the document, so they have a relationship
  // file of their own, written when at least one face was embedded.
  if (font_relationships.GetCount() == 0) return;
  TMemoryStream relationships;
  font_relationships.SaveToStream(relationships);
  FPackage->Write(u"word/_rels/", u"fontTable.xml.rels", relationships);
}

void TDocXFiler::WriteMainDocument(TWordMLDocument& ADocument) {
  // The body is the one part that grows with the document: it goes to a private file, not memory.
  TPrivateTempFile file;
  {
    // The inner block ends the buffer's life before the file is handed to the package; the flush
    // puts the last buffered text into the file first.
    TBufferedStream text(&file.Stream(), false);
    WriteString(DocumentRoot(), text);
    if (ADocument.FDocumentProperties->FDisplayBackGroundShape)
      WriteDocumentBackgroundProperties(*ADocument.FBackGroundProperties, text);
    // Passes through this class's override to the inherited writer.
    DoWriteMLItem(*ADocument.FBody, text);
    WriteString("</w:document>", text);
    text.Flush();
  }
  FPackage->Write(u"word/", u"document.xml", file.Stream());
  FPackage->FContentTypes.Add(u"/word/document.xml", WordContentType("document.main"));
  // Readers of the package find the main document through this relationship at its root.
  FPackage->FRelationships.Add(RelationshipType("officeDocument"), u"word/document.xml", u"");
}

// Writes the reference to a picture and, on the first use of its data, the media part itself.
void TDocXFiler::WriteImageData(TWordMLPicture& APicture, TStream& AStream) {
  const RawByteString title = " o:title=\"" + EncodeText(APicture.FTitle) + "\"/>";
  // A picture without bytes keeps its place but refers to no part.
  if (!HasPictureBytes(APicture)) {
    WriteString("<v:imagedata" + title, AStream);
    return;
  }
  // Pictures with the same data id share one media part and one relationship, so an image repeated
  // on many pages is stored once.
  auto found = FImageIDNameDict.find(APicture.GetDataID());
  if (found == FImageIDNameDict.end()) {
    // Stands for formats other than PNG and JPEG.
    const char* extension = "bmp";
    const char* content_type = "image/bitmap";
    if (APicture.FPictureFormat == TWordMLPictureFormat::wpfPNG) {
      extension = "png";
      content_type = "image/png";
    } else if (APicture.FPictureFormat == TWordMLPictureFormat::wpfJPEG) {
      extension = "jpg";
      content_type = "image/jpeg";
    }
    FPackage->FContentTypes.AddDefault(UTF8ToString(extension), UTF8ToString(content_type));
    // The counter runs across the formats: a PNG followed by a JPEG gives "image1.png" and
    // "image2.jpg".
    const UnicodeString name = u"image" + IntToStr(++FImageCounter) + u"." + UTF8ToString(extension);
    TMemoryStream bytes;
    APicture.SaveToStream(bytes);
    FPackage->Write(u"word/media/", name, bytes);
    const UnicodeString id = FDocRelationships->Add(RelationshipType("image"), u"media/" + name, u"").FID;
    found = FImageIDNameDict.emplace(APicture.GetDataID(), id).first;
  }
  WriteString("<v:imagedata r:id=\"" + EncodeText(found->second) + "\"" + title, AStream);
}

// A destination takes precedence over a bookmark: the first needs a relationship, the second is an
// anchor inside the document.
void TDocXFiler::WriteHyperLink(TWordMLHyperLink& AHyperLink, TStream& AStream) {
  if (!AHyperLink.FDestination.empty()) {
    TRelationshipItem& relationship = FDocRelationships->Add(
        RelationshipType("hyperlink"), UTF8ToString(EncodeText(AHyperLink.FDestination)), u"");
    // Marks the target as lying outside the package; otherwise it would be taken for the name of a
    // part.
    relationship.FTargetMode = TTargetMode::tmExternal;
    WriteString("<w:hyperlink r:id=\"" + EncodeText(relationship.FID) + "\">", AStream);
  } else if (!AHyperLink.FBookmark.empty()) {
    WriteString("<w:hyperlink w:anchor=\"" + EncodeText(AHyperLink.FBookmark) + "\">", AStream);
  }
  // The children are written in any case; the tags around them depend on the same two conditions
  // before and after.
  WriteMLChildItems(AHyperLink, AStream);
  // A link to nowhere keeps its text.
  if (!AHyperLink.FDestination.empty() || !AHyperLink.FBookmark.empty()) WriteString("</w:hyperlink>", AStream);
}

// Called while the body is being written, but puts the comment into FCommentStream, since comments
// have a part of their own; the body's stream is left alone.
void TDocXFiler::WriteAnnotationComment(TWordMLAnnotationComment& AComment, TStream&) {
  TMemoryStream& comments = *FCommentStream;
  // The root is opened with the first comment, so an empty stream tells WriteCommentsPart that
  // there are none.
  if (comments.GetSize() == 0)
    WriteString("<w:comments" + Declare("r", kRelNamespace) + Declare("w", kMainNamespace) + ">\r\n", comments);
  // The id ties the comment to its reference in the body, which is how ReadCommentReference finds
  // it again on loading.
  RawByteString tag = "<w:comment w:id=\"" + std::to_string(CommentID(AComment.FName)) + "\" w:author=\"" +
                      EncodeText(AComment.FAuthor) + "\"";
  if (AComment.FCreateDate != 0 && IsValidDateTime(AComment.FCreateDate))
    tag += " w:date=\"" + ConvertDateTimeToWordMLDateTimeStr(AComment.FCreateDate) + "\"";
  WriteString(tag + " w:initials=\"" + EncodeText(AComment.FInitials) + "\">", comments);
  WriteMLChildItems(AComment.FContent, comments);
  WriteString("</w:comment>", comments);
}

void TDocXFiler::WriteCommentsPart() {
  // Without comments the package gets neither the part nor a relationship to it.
  if (FCommentStream->GetSize() == 0) return;
  FPackage->FContentTypes.Add(u"/word/comments.xml", WordContentType("comments"));
  FDocRelationships->Add(RelationshipType("comments"), u"comments.xml", u"");
  FCommentStream->Seek(0, TSeekOrigin::soEnd);
  // Closes the root that WriteAnnotationComment opened with the first comment.
  WriteString("</w:comments>", *FCommentStream);
  FPackage->Write(u"word/", u"comments.xml", *FCommentStream);
}

void TDocXFiler::WriteNumberingPart(TWordMLLists& ALists) {
  // A document without list definitions gets no numbering part.
  if (ALists.FListDefs.GetCount() == 0) return;
  TMemoryStream text("<w:numbering" + Declare("w", kMainNamespace) + ">");
  text.Seek(0, TSeekOrigin::soEnd);
  // Section properties have no place in a numbering part. The switch is not turned on again here,
  // and WritePackage has already written the body by this time.
  FWriteSectionProperties = false;
  WriteListItems(ALists, text);
  WriteString("</w:numbering>", text);
  FPackage->Write(u"word/", u"numbering.xml", text);
  FPackage->FContentTypes.Add(u"/word/numbering.xml", WordContentType("numbering"));
  FDocRelationships->Add(RelationshipType("numbering"), u"numbering.xml", u"");
}

}  // namespace vl
