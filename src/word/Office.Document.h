#pragma once
// The office document and the Word document that the Word export works with, the filer base of
// every writer and reader, and the registry the writers fill when the program starts.
#include <cstdint>
#include <functional>
#include <memory>

#include "Office.ML.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Object.h"
#include "platform/PdfProgress.h"

namespace vl {

class TWordMLDocument;
class TWordMLSection;

enum class TOfficeOutputFormat : uint8_t { wofUnknown, wofXml, wofRtf, woDocX };

using TOfficeProgressEvent = std::function<void(TObject* Sender, int32_t ProgressCount)>;
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TCustomOfficeFiler : public TObject {
 public:
  void WriteMLItem(TCustomOfficeML& AItem, TStream& AStream) { DoWriteMLItem(AItem, AStream); }
  // Each child of a child list, in order; nothing for other nodes.
  void WriteMLChildItems(TCustomOfficeML& AItem, TStream& AStream);
  // The same between one progress begin and one end (also when a child fails), a step per child.
  void WriteMLChildItemsProgress(TCustomOfficeML& AItem, TStream& AStream);
  void ProgressBegin(int32_t ACount);
  void ProgressStep();
  void ProgressEnd();

  TOfficeProgressEvent FOnProgressBegin;
  TNotifyEvent FOnProgressStep;
  TNotifyEvent FOnProgressEnd;

 protected:
  // Dispatches on the node's kind.
  virtual void DoWriteMLItem(TCustomOfficeML& AItem, TStream& AStream) = 0;
};

class TCustomWordFiler : public TCustomOfficeFiler {
 public:
  void LoadDocument(TWordMLDocument& ADocument, const UnicodeString& AFilename);
  void DoStatus(const UnicodeString& AText);

  TStatusEvent FOnStatus;
  TOfficeOutputFormat FOutputFormat = TOfficeOutputFormat::wofUnknown;
  TWordMLDocument* FDocument = nullptr;  // the document being loaded, borrowed

 protected:
  virtual void DoLoadDocument(TWordMLDocument&, const UnicodeString&) {}
};

// Makes a filer; the writers register theirs by file extension.
using TCustomWordFilerClass = std::unique_ptr<TCustomWordFiler> (*)();

// Extensions are compared without regard to case; an extension registered twice raises EListError.
// The registration also makes the class the filer of the extension's format.
void RegisterFileSystem(TCustomWordFilerClass AValue, const UnicodeString& AKey);
void UnregisterFileSystem(const UnicodeString& AKey);
// A new filer of the format; null when no writer registered one.
std::unique_ptr<TCustomWordFiler> CreateWordFiler(TOfficeOutputFormat AFormat);

class TCustomOfficeDocument : public TObject {
 public:
  TCustomOfficeDocument() = default;
  ~TCustomOfficeDocument() override;
  TCustomOfficeDocument(const TCustomOfficeDocument&) = delete;
  TCustomOfficeDocument& operator=(const TCustomOfficeDocument&) = delete;

  void NewDocument();
  void Open(const UnicodeString& AFilename);
  void Close();
  // Replaces FFilename by the document in its format.
  void Save();
  // Nothing for a name of no known format; else the file is replaced and becomes FFilename.
  void SaveAs(const UnicodeString& AFilename);
  // By the extension, in any letter case: ".xml", ".doc" or ".rtf", ".docx".
  static TOfficeOutputFormat GetOutputFormat(const UnicodeString& AFilename);
  const UnicodeString& GetFilename() const { return FFilename; }

 protected:
  virtual const char16_t* ClassName() const { return u"TCustomOfficeDocument"; }
  virtual void DoInitNewDocument() {}
  virtual void DoClear() {}
  virtual void DoLoadDocument(const UnicodeString& AFilename, TOfficeOutputFormat AFormat);
  virtual void DoSaveToStream(TStream& AStream, TOfficeOutputFormat AFormat);
  // Writes a file beside the target and renames it over the target only when the write succeeded.
  void SaveToFileReplacing(const UnicodeString& AFilename, TOfficeOutputFormat AFormat);

  UnicodeString FFilename;
};

class TWordDocument : public TCustomOfficeDocument {
 public:
  TWordDocument();
  ~TWordDocument() override;

  // A page section that copies the page set-up of the previous one.
  TWordMLSection* AddPage();
  // FFilename stays as it is.
  void SaveAsXml(const UnicodeString& AFilename) { SaveToFileReplacing(AFilename, TOfficeOutputFormat::wofXml); }
  void SaveAsRtf(const UnicodeString& AFilename) { SaveToFileReplacing(AFilename, TOfficeOutputFormat::wofRtf); }
  void SaveAsDocX(const UnicodeString& AFilename) { SaveToFileReplacing(AFilename, TOfficeOutputFormat::woDocX); }
  void ComputeZOrderMap();
  void PrepareGroupedShapes();

  TStatusEvent FOnStatus;
  TOfficeProgressEvent FOnProgressBegin;
  TNotifyEvent FOnProgressStep;
  TNotifyEvent FOnProgressEnd;
  std::unique_ptr<TWordMLDocument> FDocument;

 protected:
  const char16_t* ClassName() const override { return u"TWordDocument"; }
  void DoInitNewDocument() override;
  void DoLoadDocument(const UnicodeString& AFilename, TOfficeOutputFormat AFormat) override;
  // Prepares the shapes, then writes through the format's filer behind a buffer; nothing without one.
  void DoSaveToStream(TStream& AStream, TOfficeOutputFormat AFormat) override;
};

}  // namespace vl
