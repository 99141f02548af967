#pragma once
// The interactive form of one document: the catalog's /AcroForm, its field tree and the widgets
// that show the fields. Names fields, answers their types, changes values the way a viewer does,
// resets, imports and exports form data, adds fields and repairs the tree; looks after the fonts
// of the default resources. Every walk over the tree visits a dictionary once and stops at a
// depth of 1,001.
#include <functional>
#include <memory>
#include <vector>

#include "pdf/core/PDF.InteractiveInterface.h"
#include "pdf/core/PDF.Objects.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/PdfTypes.h"

namespace vl {

class IFontItem;
class TFDFDocument;
class TPdfArray;
class TPdfDictionary;
class TPdfResetFormAction;
class TPdfSubmitFormAction;

enum class TFormFieldType : uint8_t {
  fftUnknown, fftText, fftPassword, fftRichText, fftFileSelect, fftButton, fftCheckBox, fftRadioButton,
  fftRadioGroup, fftComboBox, fftListBox, fftSignature, fftBarcode
};

class TPdfAcroFormHandler : public TObject, public TPdfCustomFormHandler {
 public:
  using TFieldEvent = std::function<void(TObject* Sender, TPdfDictionary* AFieldDict)>;
  using TFieldDeleteEvent = std::function<void(TObject* Sender, int32_t AObjectID, int32_t AGenerationID)>;

  explicit TPdfAcroFormHandler(TPdfDocument* ADocument) : FDocument(ADocument) {}

  // The catalog's form dictionary, made when missing, with /Fields, /DA and the default fonts.
  TPdfDictionary* GetAcroFormDictionary();
  int32_t TerminalFieldCount();
  bool GetNeedAppearances() override;
  bool GetHasXFAFormFields() override;
  TPdfDictionary* GetFieldDictionary(TPdfDictionary* AWidgetAnnotationDict) { return GetTerminalFieldDictionary(AWidgetAnnotationDict); }
  TPdfDictionary* GetTerminalFieldDictionary(TPdfDictionary* ADictionary);
  UnicodeString GetFullFieldName(TPdfDictionary* AWidgetAnnotationDict);
  TFormFieldType GetFieldType(TPdfBaseObject* ADictionary);
  TPdfDictionary* GetFieldDictByName(const UnicodeString& AName);
  bool IsField(TPdfDictionary* ADictionary);
  static bool IsCheckBox(const UnicodeString& AFT, int32_t AFf);

  void AddField(TPdfDictionary* AWidgetAnnotationDict, TPdfDictionary* AParentDict);
  void AddPushButtonField(TPdfDictionary* AWidgetAnnotationDict, TPdfDictionary* AParentDict);
  void AddCheckboxField(TPdfDictionary* AWidgetAnnotationDict, TPdfDictionary* AParentDict);
  void AddOptionField(TPdfDictionary* AWidgetAnnotationDict, TPdfDictionary* AParentDict);
  bool CreateRadioGroupWithName(const UnicodeString& AGroupname);
  void SelectRadioGroup(TPdfDictionary* AWidgetAnnotationDict);
  bool SelectRadioGroupByName(const UnicodeString& AGroupname);
  TPdfDictionary* GetCurrentRadioGroupField() const { return FCurrentRadioGroupField; }

  TSetFieldnameResult SetFieldname(TPdfDictionary* AWidgetDictionary, const UnicodeString& ANewName);
  void SetUniqueFieldname(TPdfDictionary* AFieldDictionary, const UnicodeString& ANewNamePrefix);
  void SetFieldFlag(TPdfDictionary* AWidgetDictionary, int32_t AFlag, bool AValue);

  bool DeleteField(int32_t AObjectID, int32_t AGenerationID);
  bool ExchangeFields(int32_t AObjectID1, int32_t AGenerationID1, int32_t AObjectID2, int32_t AGenerationID2);
  void ForceConsistency();

  // No action resets every field.
  void ResetForm(TPdfResetFormAction* AAction);
  void GetSubmitFieldParams(TPdfSubmitFormAction* ASubmitAction, std::vector<UnicodeString>& AFieldNameValues);
  bool WidgetButtonValueChanged(TPdfDictionary* AWidgetAnnotationDict);
  bool WidgetTextValueChanged(TPdfDictionary* AWidgetAnnotationDict, const UnicodeString& ANewValue);
  // Raises for a selected index outside the options.
  bool WidgetChoiceValueChanged(TPdfDictionary* AWidgetAnnotationDict, const std::vector<int32_t>& ASelectedValues,
                                const UnicodeString& AComboBoxValue);
  void DistributeNewAppearance(TPdfDictionary* AWidgetAnnotationDict, TPdfAppearanceStates AChangedAppearances);
  int32_t ImportData(const UnicodeString& AFileName);
  int32_t ImportFromFDF(TFDFDocument* AFDFDocument);
  void ExportToFDF(TFDFDocument* AFDFDocument);

  // Form fonts.
  UnicodeString GetFontResourceName(const UnicodeString& AFontname, TFontStyles AFontStyles);
  bool GetFontResource(const UnicodeString& AFontname, TFontStyles AFontStyles, UnicodeString& APsName,
                       int32_t& AObjectID, int32_t& AGenerationID);
  bool AddFontResource(const UnicodeString& AFontname, TFontStyles AFontStyles, UnicodeString& APsName,
                       int32_t& AObjectID, int32_t& AGenerationID);
  UnicodeString GetFontnameFromResourceName(const UnicodeString& AFontPsName) override;
  static UnicodeString GenerateResourceName(const UnicodeString& AName);
  UnicodeString GetUniqueFontResourceName(const UnicodeString& AName);

  TFieldEvent OnFieldNameChanged, OnFieldValueChanged, OnActiveRadioGroupChangedEvent, OnFieldAdded;
  TFieldDeleteEvent OnFieldDeleted;

 private:
  // The catalog's form dictionary, when there is one; nothing is made.
  TPdfDictionary* ExistingForm() const;
  TSetFieldnameResult InternalSetFieldname(TPdfDictionary* AField, const UnicodeString& AName);
  TPdfDictionary* CreateNewRadioGroup(const UnicodeString& APrefix, TPdfDictionary* AParent, bool AForceNumbering);
  void SetCurrentRadioGroup(TPdfDictionary* AGroup);
  void FireChangedEvent(TPdfDictionary* AField, const TFieldEvent& AEvent);
  void AdjustCheckBoxAppearance(TPdfDictionary* ANode);
  bool CheckBoxButtonAnnotValueChanged(TPdfDictionary* AWidget);
  bool RadioButtonAnnotValueChanged(TPdfDictionary* AWidget);
  void MarkStoreModified();
  std::shared_ptr<IFontItem> AddBase14Font(const UnicodeString& AName, TFontStyles AStyles);
  // /DR and /DR /Font of the form dictionary, made when missing.
  TPdfDictionary* DefaultFontResources();

  TPdfDocument* FDocument;
  TPdfDictionary* FCurrentRadioGroupField = nullptr;
  bool FDefaultResourcesInitialized = false;
};

}  // namespace vl
