#pragma once
// Checks of an open document against the syntax rules this system enforces and against PDF/A-1:
// the first problem is reported as a code with a German text, and in fix mode what can be
// repaired in the document's objects is repaired.
#include <functional>

#include "pdf/core/PDF.ColorRendererInterface.h"
#include "platform/KV_Object.h"
#include "platform/KV_Set.h"

namespace vl {

class TPdfDictionary;
class TPdfDocument;
class TPdfObjPageAttributes;
class TPdfObjResourceDictionary;
class TPdfStream;

// The text of a code; empty for codes without one.
UnicodeString ConformanceErrorToStr(int32_t ACode);

enum class TCheckMode : uint8_t { cmValidate, cmFix };
using TDeviceColorSpaces = TSet<TDeviceColorSpace>;

class TCustomPdfConformance : public TObject {
 public:
  using TStatusEvent = std::function<void(TObject* Sender, const UnicodeString& AStatusMsg)>;
  using TErrorEvent = std::function<void(TObject* Sender, const UnicodeString& AErrorMsg)>;
  // False stops the check.
  using TProgressEvent = std::function<bool(TObject* Sender, int32_t APosition, int32_t AMax)>;
  // True approves the repair of that problem.
  using TValidationEvent = std::function<bool(TObject* Sender, int32_t AErrorCode)>;

  explicit TCustomPdfConformance(TPdfDocument* ADocument) : FDocument(ADocument) {}

  // 0 when the document passes, else the code of the problem.
  virtual int32_t Validate();
  // True when the catalog and page checks pass after repairs.
  virtual bool Fix();
  int32_t GetErrorCode() const { return FErrorCode; }
  UnicodeString GetErrorMessage() const { return ConformanceErrorToStr(FErrorCode); }
  TDeviceColorSpaces GetDeviceColorSpaces() const { return FDeviceColorSpaces; }

  virtual bool CheckConformanceLevel() { return true; }
  virtual bool CheckCatalog() = 0;
  virtual bool CheckPages();
  virtual bool CheckPage(TPdfObjPageAttributes* APage);
  virtual bool CheckPageContents(TPdfObjPageAttributes* APage);
  virtual bool CheckAnnotations(TPdfObjPageAttributes* APage);
  virtual bool CheckThumbnail(TPdfObjPageAttributes* APage);
  virtual bool CheckFormFields();
  virtual bool CheckFormField(TPdfBaseObject* /*AField*/) { return true; }
  virtual bool CheckEmbeddedFiles();
  virtual bool CheckImplementationLimits();
  virtual bool CheckFileHeader();
  virtual bool CheckFileTrailer();
  virtual bool CheckOutputIntents();
  virtual bool CheckXObjectStream(TPdfStream* AStream);
  virtual bool CheckExtGState(TPdfDictionary* ADictionary);
  virtual bool CheckRenderingIntent(const UnicodeString& AName);

  TStatusEvent OnStatus;
  TErrorEvent OnError;
  TProgressEvent OnProgress;
  TValidationEvent OnValidate;

 protected:
  void DoStatus(const UnicodeString& AText);
  void DoError(const UnicodeString& AMessage);
  bool DoProgress(int32_t APosition, int32_t AMax);
  // Asks the handler (true without one) and records the code.
  bool DoValidate(int32_t ACode);
  // Records the code and fails.
  bool Fail(int32_t ACode);
  bool IsPdfALevel();
  bool IsPdfA1Level();
  void MarkModified(TPdfBaseObject* AObject);

  TPdfDocument* FDocument;
  TCheckMode FMode = TCheckMode::cmValidate;
  int32_t FErrorCode = -1;
  TDeviceColorSpaces FDeviceColorSpaces;

 private:
  void RecordResourceColorSpaces(TPdfDictionary* AResources);
  void RecordColorSpaceName(const UnicodeString& AName);
};

class TPdfSyntaxConformance : public TCustomPdfConformance {
 public:
  using TCustomPdfConformance::TCustomPdfConformance;
  bool CheckCatalog() override;
  bool CheckPages() override { return true; }
};

class TPdfAConformance : public TPdfSyntaxConformance {
 public:
  using TPdfSyntaxConformance::TPdfSyntaxConformance;
  bool CheckConformanceLevel() override { return false; }
  bool CheckCatalog() override;
};

// What a save runs before it writes: every repair approved, events bound to the document's
// progress; the answer does not stop the save.
bool FixBeforeSave(TPdfDocument& ADocument, bool APdfA);

}  // namespace vl
