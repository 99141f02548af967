#pragma once
// Annotation and form-field dictionaries with a typed face: the tokenizer hands every parsed
// dictionary of /Type /Annot to CreateAnnotation, which answers an object of the class of its
// subtype (and, for widgets, of its field type) holding a copy of every entry.
#include <memory>

#include "pdf/core/PDF.Collections.h"
#include "platform/ExportTypes.h"
#include "platform/KV_DateUtils.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/PdfTypes.h"

namespace vl {

class IFontManager;
class IPdfProgress;
class TPdfAppearance;
class TPdfObjectManager;

class TPdfAnnotationBorderStyle : public TObject {
 public:
  // Re-reads width and style from /BS; a missing dictionary keeps the current values.
  void Initialize(TPdfDictionary* ABorderStyle);
  double GetLineWidth() const { return FLineWidth; }
  TPdfBorderStyle GetBorderStyle() const { return FBorderStyle; }
  const TDash& GetDashArray() const { return FDashArray; }

 private:
  double FLineWidth = 1.0;
  TPdfBorderStyle FBorderStyle = TPdfBorderStyle::absSolid;
  TDash FDashArray;
};

class TPdfCustomAnnotationDictionary : public TPdfDictionary {
 public:
  TPdfCustomAnnotationDictionary(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager,
                                 TPdfAnnotationType AType = TPdfAnnotationType::atUnknown);
  ~TPdfCustomAnnotationDictionary() override;

  // A full copy; a 3D annotation gives an empty annotation dictionary.
  std::unique_ptr<TPdfCustomAnnotationDictionary> Clone();
  // Read from /Subtype (else /SubType): only text, free text, link, 3D and widget are told apart.
  TPdfAnnotationType GetAnnotationTypeFromSubtype();
  TPdfAnnotationType GetAnnotationType() const { return FAnnotationType; }
  TPdfRect GetRect();
  TDateTime GetLastModified() { return GetDateProperty(2); }
  TPdfAnnotationFlags GetFlags();
  TPdfDictionary* GetAppearance() { return LookupDictionary(u"AP"); }
  TPdfBaseObject* GetNormalAppearance() { return AppearanceEntry(u"N"); }
  TPdfBaseObject* GetRolloverAppearance() { return AppearanceEntry(u"R"); }
  TPdfBaseObject* GetDownAppearance() { return AppearanceEntry(u"D"); }
  UnicodeString GetAppearenceState() { return LookupNameDef(u"AS", u""); }
  TPdfAnnotationBorderStyle* GetBorderStyle();
  const std::shared_ptr<IPdfProgress>& GetProgress();
  void SetProgress(std::shared_ptr<IPdfProgress> AValue) { FProgress = std::move(AValue); }
  TPdfObjectManager* GetPdfObjectManager() const { return FPdfObjectManager; }
  const std::shared_ptr<IFontManager>& GetPdfFontManager() const { return FPdfFontManager; }

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  UnicodeString DoGetKeyString(int32_t AIndex) override;
  TPdfBaseObject* AppearanceEntry(std::u16string_view AKey);
  // /H as an integer, or as an ISO 32000 name.
  TPdfHighLightMode ReadHighlighting();

  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
  TPdfAnnotationType FAnnotationType;
  std::unique_ptr<TPdfAnnotationBorderStyle> FBorderStyle;
  std::shared_ptr<IPdfProgress> FProgress;
};

// Text and free-text annotations.
class TPdfTextAnnotationDictionary : public TPdfCustomAnnotationDictionary {
 public:
  using TPdfCustomAnnotationDictionary::TPdfCustomAnnotationDictionary;
  UnicodeString GetContents() { return LookupUnicodeStringDef(u"Contents", u""); }
  bool GetOpen() { return LookupBooleanDef(u"Open", false); }
  UnicodeString GetIconName() { return LookupNameDef(u"Name", u"Note"); }
};

class TPdfLinkAnnotationDictionary : public TPdfCustomAnnotationDictionary {
 public:
  TPdfLinkAnnotationDictionary(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
      : TPdfCustomAnnotationDictionary(APdfObjectManager, std::move(APdfFontManager), TPdfAnnotationType::atLink) {}
  TPdfHighLightMode GetHighlighting() { return ReadHighlighting(); }
  // The destination's text form, else the URI of a URI action, else empty.
  UnicodeString GetLink();
};

class TPdf3DAnnotationDictionary : public TPdfCustomAnnotationDictionary {
 public:
  TPdf3DAnnotationDictionary(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
      : TPdfCustomAnnotationDictionary(APdfObjectManager, std::move(APdfFontManager), TPdfAnnotationType::at3D) {}
};

class TPdfScreenAnnotationDictionary : public TPdfCustomAnnotationDictionary {
 public:
  TPdfScreenAnnotationDictionary(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
      : TPdfCustomAnnotationDictionary(APdfObjectManager, std::move(APdfFontManager), TPdfAnnotationType::atScreen) {}
  const UnicodeString& GetTitle() const { return FTitle; }
  void SetTitle(const UnicodeString& AValue) { FTitle = AValue; }

 private:
  UnicodeString FTitle;
};

class TPdfRichMediaAnnotationDictionary : public TPdfCustomAnnotationDictionary {
 public:
  TPdfRichMediaAnnotationDictionary(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
      : TPdfCustomAnnotationDictionary(APdfObjectManager, std::move(APdfFontManager), TPdfAnnotationType::atRichMedia) {}
};

class TPdfFieldResources : public TObject {
 public:
  UnicodeString FFontName;
};

class TPdfCustomFieldDictionary : public TPdfCustomAnnotationDictionary {
 public:
  using TPdfCustomAnnotationDictionary::TPdfCustomAnnotationDictionary;
  TPdfHighLightMode GetHighlighting() { return ReadHighlighting(); }
  // The field's own /FT, not inherited.
  TPdfWidgetFieldType GetFieldType();
  UnicodeString GetPartialFieldName() { return LookupUnicodeStringDef(u"T", u""); }
  UnicodeString GetMappingName() { return LookupUnicodeStringDef(u"TM", u""); }
  TPdfFieldFlags GetFieldFlags();
  TAlignment GetAlignment();
  // The field's own /DA.
  UnicodeString GetDefaultAppearance();
  TPdfFieldResources& GetResources() { return FResources; }
  // The font name and size of /DA; the colour stays as passed.
  void ParseFontProperties(UnicodeString& AFontName, double& AFontSize, TColor& AFontColor);

 private:
  TPdfFieldResources FResources;
};

class TPdfButtonFieldDictionary : public TPdfCustomFieldDictionary {
 public:
  using TPdfCustomFieldDictionary::TPdfCustomFieldDictionary;
};

class TPdfChoiceFieldDictionary : public TPdfCustomFieldDictionary {
 public:
  using TPdfCustomFieldDictionary::TPdfCustomFieldDictionary;
  UnicodeString GetDefaultValue();
};

class TPdfTextFieldDictionary : public TPdfCustomFieldDictionary {
 public:
  TPdfTextFieldDictionary(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
      : TPdfCustomFieldDictionary(APdfObjectManager, std::move(APdfFontManager), TPdfAnnotationType::atTextComment) {}
  UnicodeString GetFieldValue();
  bool GetMultiLine() { return (LookupIntegerDef(u"Ff", 0) & 4096) != 0; }
  bool GetIsPassword() { return (LookupIntegerDef(u"Ff", 0) & 8192) != 0; }
  int32_t GetMaxLen() { return LookupIntegerDef(u"MaxLen", 0); }
};

class TPdfSignatureFieldDictionary : public TPdfCustomFieldDictionary {
 public:
  TPdfSignatureFieldDictionary(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);
  ~TPdfSignatureFieldDictionary() override;
  // /V of the field, else of the nearest parent that has a /V dictionary.
  TPdfDictionary* GetSignatureDictionary();
  // Made on the first request from /AP.
  TPdfAppearance* GetAppearance();

 private:
  std::unique_ptr<TPdfAppearance> FAppearance;
};

class TPdf3DFieldDictionary : public TPdfCustomFieldDictionary {
 public:
  TPdf3DFieldDictionary(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
      : TPdfCustomFieldDictionary(APdfObjectManager, std::move(APdfFontManager), TPdfAnnotationType::at3D) {}
  TPdfAppearance* GetAppearance() { return nullptr; }
};

// Always an object; the dictionary stays as it was.
std::unique_ptr<TPdfCustomAnnotationDictionary> CreateTypedAnnotation(TPdfDictionary& ADictionary,
                                                                      TPdfObjectManager* APdfObjectManager,
                                                                      const std::shared_ptr<IFontManager>& APdfFontManager);

}  // namespace vl
