#pragma once
// The writer of the Word model as a DOCX package: the body, fonts and lists in Word 2007 markup by
// the Word 2003 XML writer's element writers, and around them the package parts, media parts for the
// pictures (each picture's bytes once), obfuscated embedded fonts, comments and relationships.
#include <functional>
#include <memory>
#include <unordered_map>

#include "IOPackaging.h"
#include "WordML.BinaryData.h"
#include "Word2003XML.h"

namespace vl {

class TZIPPackage;
class TMemoryStream;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" of a random version-4 GUID.
UnicodeString NewFontKey();
// XORs the first 32 bytes with the key that the font key text gives.
void ObfuscateFont(RawByteString& AFont, const UnicodeString& AFontKey);

class TDocXFiler : public TWord2003XMLFiler {
 public:
  TDocXFiler();
  ~TDocXFiler() override;

 protected:
  void DoWriteMLItem(TCustomOfficeML& AItem, TStream& AStream) override;
  void DoLoadDocument(TWordMLDocument& ADocument, const UnicodeString& AFilename) override;
  void WriteImageData(TWordMLPicture& APicture, TStream& AStream) override;
  void WriteHyperLink(TWordMLHyperLink& AHyperLink, TStream& AStream) override;
  void WriteAnnotationComment(TWordMLAnnotationComment& AComment, TStream& AStream) override;
  void ReadPictureReference(TWordMLPicture& APicture, const UnicodeString& ARelationshipID) override;
  void ReadCommentReference(TWordMLRun& ARun, const TXMLNode& ANode) override;

 private:
  // The part that the content types name for the type, its root of that qualified name handed to the reader.
  void ReadPackagePart(const UnicodeString& AContentType, const char* ARootName,
                       const std::function<void(const TXMLNode&)>& AReader);
  // Parses the part that the content types name for the type; false when they name none.
  bool LoadPart(const UnicodeString& AContentType, TXMLDocument& AXml);
  // The main part's relationships and the comments part, which the body refers to by ids.
  void ReadMainPartRelationships(const UnicodeString& AMainPartName);
  void ReadCommentsPart();
  void WritePackage(TWordMLDocument& ADocument, TStream& AStream);
  void WritePart(const UnicodeString& AFolder, const UnicodeString& AFileName, const RawByteString& AText);
  void WriteCoreProperties(const TWordMLCoreProperties& AProperties);
  void WriteExtendedProperties(const TWordMLExtendedProperties& AProperties);
  void WriteSettings(const TWordMLDocumentProperties& AProperties);
  void WriteStylesPart();
  void WriteFontTable(TOfficeMLFontCollection& AFonts);
  // Whether the font's file went into the package.
  bool EmbedFont(TOfficeMLFont& AFont, TOfficeMLFontFace AFace, TRelationships& AFontRelationships);
  void WriteMainDocument(TWordMLDocument& ADocument);
  void WriteCommentsPart();
  void WriteNumberingPart(TWordMLLists& ALists);

  TZIPPackage* FPackage = nullptr;                   // while a document is written
  std::unique_ptr<TRelationships> FDocRelationships;  // of "word/document.xml"
  std::unique_ptr<TMemoryStream> FCommentStream;
  int32_t FImageCounter = 0;
  std::unordered_map<int32_t, UnicodeString> FImageIDNameDict;  // picture data id -> relationship id
  // While a package is read.
  UnicodeString FMainPartFolder;  // "word/" of "/word/document.xml"
  std::unique_ptr<TXMLDocument> FCommentsXml;
  std::unordered_map<UnicodeString, TXMLNode> FComments;  // by their "w:id"
  std::unordered_map<UnicodeString, TWordMLBinaryData> FMediaBlobs;  // by entry name
};

}  // namespace vl
