/*
 * Shows a TWordFormatOptions, held by reference, as a page of controls and reads it back. Three
 * radio buttons stand for four document types, because wdtTextColumn is the rbTabulator mode with
 * cbPageColumns checked. DoSetFormatData loads the controls and ShowHideOptionControls arranges
 * them for the type; StoreInto is the way back, used both for the bound options and for the copy
 * that OptionsToDevice passes on. Whether OCR is installed is asked once during construction and
 * kept in FOCRInstalled, which governs visibility, height and the stored OCR flag.
 */
#include "OptionsWordFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include "FormHelper.h"
#include "export/image/TesseractUtils.h"
#include "export/word/Word.OutputDevice.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// The option rows in the constructor follow this step too (92, 116, 140, 164, 188), so changing it
// alone would break the alignment between fixed and moved controls.
constexpr int kRowStep = 24;
constexpr int kIndent = 21;
constexpr int kComboRight = 487;
constexpr double kBottomSpace = 35;

template <typename T>
T* Placed(QWidget* AParent, int AX, int AY) {
  auto* control = new T(AParent);
  control->move(AX, AY);
  return control;
}

}  // namespace

TFrameOptionsWord::TFrameOptionsWord(TWordFormatOptions& AOptions, const TExportSettings& ASettings, QWidget* AParent)
    : TFrameOptionsBase(AOptions, AParent), FWordOptions(AOptions), FSettings(ASettings) {
  setObjectName(QStringLiteral("FrameOptionsWord"));
  QWidget* client = FLayoutClient;
  lblDocType = Placed<QLabel>(client, 172, 8);
  cbBuildTables = Placed<QCheckBox>(client, 255, 92);
  cbBackgroundBmp = Placed<QCheckBox>(client, 255, 116);
  rbTextBox = Placed<QRadioButton>(client, 255, 8);
  rbTabulator = Placed<QRadioButton>(client, 255, 30);
  cbPageColumns = Placed<QCheckBox>(client, 255, 140);
  rbTextFlow = Placed<QRadioButton>(client, 255, 52);
  rbCrLf = Placed<QRadioButton>(client, 432, 92);
  rbDehyphenate = Placed<QRadioButton>(client, 432, 116);
  cbExportImages = Placed<QCheckBox>(client, 255, 164);
  cbUseOCR = Placed<QCheckBox>(client, 276, 188);
  cbxOCRLanguage = Placed<QComboBox>(client, 354, 212);
  lblOCRLanguage = Placed<QLabel>(client, 297, 213);
  SetTranslatedText(*lblDocType, u"Schwerpunkt:", true);
  SetTranslatedText(*cbBuildTables, u"Tabellen erzeugen");
  SetTranslatedText(*cbBackgroundBmp, u"Linien als Grafik ausgeben");
  SetTranslatedText(*rbTextBox, u"Genaues Layout");
  SetTranslatedText(*rbTabulator, u"Gute Bearbeitbarkeit");
  SetTranslatedText(*cbPageColumns, u"Spalten setzen");
  SetTranslatedText(*rbTextFlow, u"Fließtext");
  SetTranslatedText(*rbCrLf, u"Zeilenumbruch");
  SetTranslatedText(*rbDehyphenate, u"Getrennte Silben zusammenführen");
  SetTranslatedText(*cbExportImages, u"Bilder ausgeben");
  SetTranslatedText(*cbUseOCR, u"Bilder in Text umwandeln (OCR)");
  SetTranslatedText(*lblOCRLanguage, u"Sprache:");
  // All five radio buttons have the same parent and would exclude one another without these
  // groups, so choosing rbCrLf would clear rbTextFlow.
  auto* docType = new QButtonGroup(this);
  docType->setObjectName(QStringLiteral("WordDocType"));
  for (QRadioButton* button : {rbTextBox, rbTabulator, rbTextFlow}) docType->addButton(button);
  auto* textFlow = new QButtonGroup(this);
  textFlow->setObjectName(QStringLiteral("WordTextFlow"));
  for (QRadioButton* button : {rbCrLf, rbDehyphenate}) textFlow->addButton(button);
  connect(rbTextBox, &QRadioButton::clicked, this, [this] { ShowHideOptionControls(TWordDocumentType::wdtTextBox); });
  // Passing wdtParagraph is enough here even if cbPageColumns is checked, since wdtParagraph and
  // wdtTextColumn get the same arrangement and height.
  connect(rbTabulator, &QRadioButton::clicked, this, [this] { ShowHideOptionControls(TWordDocumentType::wdtParagraph); });
  connect(rbTextFlow, &QRadioButton::clicked, this, [this] { ShowHideOptionControls(TWordDocumentType::wdtTextFlow); });
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{cbBuildTables, cbBackgroundBmp, cbPageColumns,
                                                                          rbCrLf, rbDehyphenate, cbExportImages})
    connect(button, &QAbstractButton::clicked, this, [this] { SomethingChanged(); });
  connect(cbUseOCR, &QCheckBox::stateChanged, this, [this] { cbUseOCRClick(); });
  connect(cbxOCRLanguage, &QComboBox::currentIndexChanged, this, [this] { SomethingChanged(); });
  FormCreate();
}

void TFrameOptionsWord::FormCreate() {
  TFrameOptionsBase::FormCreate();
  FOutputFormat = TPdfOutputFormat::ofWord;
  // Both buttons move from x 432 to 255, onto the rows of cbBuildTables and cbBackgroundBmp at 92
  // and 116. The pairs are never shown together, because ShowHideOptionControls makes one visible
  // only for text flow and the other only for the remaining types.
  rbCrLf->move(rbTextBox->x(), rbCrLf->y());
  rbDehyphenate->move(rbTextBox->x(), rbDehyphenate->y());
  FOCRInstalled = TTesseract3Utils::IsTesseract3Installed();
  FillOCRLanguages();
  BaseComboBoxApplyStyleLookup(*cbxOCRLanguage);
}

// The language id is kept as item data, which lets DoSetFormatData find an entry independently of
// its translated name. The entries follow the order of GetAvailableLanguages, on which
// DoSwitchLanguage relies.
void TFrameOptionsWord::FillOCRLanguages() {
  for (const auto& [name, id] : TTesseract3Utils::GetAvailableLanguages())
    cbxOCRLanguage->addItem(ToQString(TranslateText(name)), id);
}

// Measures from cbPageColumns, which stays at its place in each mode, and has to agree with the
// rows set in ShowHideOptionControls. With its y at 140 and OCR installed, the heights are 223 for
// text boxes, 199 for text flow and 247 for the other two types; without OCR they are 175, 151 and
// 199.
double TFrameOptionsWord::CalcMinFrameHeight(TWordDocumentType ADocumentType) const {
  const double y = cbPageColumns->y();
  const bool box = ADocumentType == TWordDocumentType::wdtTextBox, flow = ADocumentType == TWordDocumentType::wdtTextFlow;
  const double height = FOCRInstalled ? (box ? y + 2 * kRowStep : flow ? y + kRowStep : y + 3 * kRowStep)
                                      : (box ? y : flow ? y - kRowStep : y + kRowStep);
  return height + kBottomSpace;
}

double TFrameOptionsWord::DoGetDisplayHeight() {
  if (!FInitialized) return CalcMinFrameHeight(FWordOptions.FDocumentType);
  if (rbTextFlow->isChecked()) return CalcMinFrameHeight(TWordDocumentType::wdtTextFlow);
  if (rbTextBox->isChecked()) return CalcMinFrameHeight(TWordDocumentType::wdtTextBox);
  return CalcMinFrameHeight(TWordDocumentType::wdtParagraph);
}

void TFrameOptionsWord::ShowHideOptionControls(TWordDocumentType ADocumentType) {
  FireFrameHeightChanging(CalcMinFrameHeight(ADocumentType));
  const bool flow = ADocumentType == TWordDocumentType::wdtTextFlow;
  // Text flow has no picture option, so OCR takes the free row of cbPageColumns. Otherwise the
  // pictures row moves up to 140 for text boxes, where the columns option is hidden, or sits at
  // 164 below it, and OCR follows one row down and indented, at 164 or 188.
  if (flow) {
    cbUseOCR->move(cbPageColumns->pos());
  } else {
    const int columnsY = cbPageColumns->y();
    cbExportImages->move(cbExportImages->x(), ADocumentType == TWordDocumentType::wdtTextBox ? columnsY : columnsY + kRowStep);
    cbUseOCR->move(cbExportImages->x() + kIndent, cbExportImages->y() + kRowStep);
  }
  lblOCRLanguage->move(cbUseOCR->x() + kIndent, cbUseOCR->y() + 25);
  cbxOCRLanguage->move(lblOCRLanguage->x() + lblOCRLanguage->width(), lblOCRLanguage->y() - 1);
  cbExportImages->setVisible(!flow);
  cbBuildTables->setVisible(!flow);
  cbBackgroundBmp->setVisible(!flow);
  cbPageColumns->setVisible(ADocumentType == TWordDocumentType::wdtParagraph ||
                            ADocumentType == TWordDocumentType::wdtTextColumn);
  rbCrLf->setVisible(flow);
  rbDehyphenate->setVisible(flow);
  BaseSomethingChanged();
}

void TFrameOptionsWord::DoReAnchorFrameControls() {
  BasePropertyLabelResize(*lblDocType);
  const int x = cbUseOCR->x() + kIndent;
  lblOCRLanguage->move(x, lblOCRLanguage->y());
  // The right edge stays at kComboRight while the left one follows the translated label. With the
  // check box at x 276 and a text 51 wide, the combo box starts at 297 + 51 + 6 = 354 and becomes
  // 133 wide.
  const int comboX = x + static_cast<int>(GetWidthOfText(FromQString(lblOCRLanguage->text()), lblOCRLanguage->font())) + 6;
  cbxOCRLanguage->move(comboX, cbxOCRLanguage->y());
  cbxOCRLanguage->resize(kComboRight - comboX, cbxOCRLanguage->height());
}

// Renames the entries in place, so their ids and positions remain. Names are matched by index,
// which needs the same language order as in FillOCRLanguages; the double bound keeps the loop
// inside both lists if their lengths differ.
void TFrameOptionsWord::DoSwitchLanguage() {
  const int selected = cbxOCRLanguage->currentIndex();
  cbxOCRLanguage->setCurrentIndex(-1);
  cbxOCRLanguage->blockSignals(true);
  const std::vector<std::pair<UnicodeString, int32_t>> languages = TTesseract3Utils::GetAvailableLanguages();
  for (int i = 0; i < cbxOCRLanguage->count() && i < static_cast<int>(languages.size()); ++i)
    cbxOCRLanguage->setItemText(i, ToQString(TranslateText(languages[static_cast<size_t>(i)].first)));
  cbxOCRLanguage->blockSignals(false);
  cbxOCRLanguage->setCurrentIndex(selected);
  TFrameOptionsBase::DoSwitchLanguage();
}

void TFrameOptionsWord::DoSetFormatData() {
  const TWordFormatOptions& w = FWordOptions;
  const bool flow = w.FDocumentType == TWordDocumentType::wdtTextFlow;
  // wdtTextColumn falls through to rbTabulator together with wdtParagraph; cbPageColumns below
  // tells the two apart.
  if (w.FDocumentType == TWordDocumentType::wdtTextBox) rbTextBox->setChecked(true);
  else if (flow) rbTextFlow->setChecked(true);
  else rbTabulator->setChecked(true);
  // The option says "suppress" and the box says "export", so the value is inverted here and again
  // in StoreInto. Text flow shows it unchecked regardless of the stored flag.
  cbExportImages->setChecked(!(w.FSuppressImages || flow));
  cbBuildTables->setChecked(w.FBuildTables && !flow);
  cbBackgroundBmp->setChecked(w.FDrawingsAsImage && !flow);
  cbPageColumns->setChecked(w.FDocumentType == TWordDocumentType::wdtTextColumn);
  rbCrLf->setChecked(w.FTextFlowCrLf && flow);
  rbDehyphenate->setChecked(w.FDeHyphenate && flow);
  ShowHideOptionControls(w.FDocumentType);
  for (QWidget* control : std::initializer_list<QWidget*>{cbUseOCR, cbxOCRLanguage, lblOCRLanguage})
    control->setVisible(FOCRInstalled);
  // The signal fires only on a change of state, so cbUseOCRClick is called at the end to bring the
  // language controls in line in either case.
  cbUseOCR->setChecked(FOCRInstalled && w.FOCRActive);
  // An id that is not in the list falls back to the system language. If that is missing too, the
  // index stays -1 and SelectedOCRLanguage returns the system language when storing.
  int index = cbxOCRLanguage->findData(w.FOCRLanguage);
  if (index < 0) index = cbxOCRLanguage->findData(TTesseract3Utils::GetSysLanguage());
  cbxOCRLanguage->setCurrentIndex(index);
  cbUseOCRClick();
}

// The order matters: cbPageColumns may still be checked while it is hidden, so it counts only
// after text box and text flow are ruled out.
TWordDocumentType TFrameOptionsWord::SelectedDocumentType() const {
  if (rbTextBox->isChecked()) return TWordDocumentType::wdtTextBox;
  if (rbTextFlow->isChecked()) return TWordDocumentType::wdtTextFlow;
  if (cbPageColumns->isChecked()) return TWordDocumentType::wdtTextColumn;
  return TWordDocumentType::wdtParagraph;
}

int32_t TFrameOptionsWord::SelectedOCRLanguage() const {
  const int index = cbxOCRLanguage->currentIndex();
  return index < 0 ? TTesseract3Utils::GetSysLanguage() : cbxOCRLanguage->itemData(index).toInt();
}

// The type is stored first because the flags depend on it. For text flow, tables and drawings as
// image become false and pictures are suppressed whatever the hidden boxes hold; for the other
// types the line-break and de-hyphenation flags become false.
void TFrameOptionsWord::StoreInto(TWordFormatOptions& AOptions) const {
  AOptions.FDocumentType = SelectedDocumentType();
  const bool flow = AOptions.FDocumentType == TWordDocumentType::wdtTextFlow;
  AOptions.FSuppressImages = flow || !cbExportImages->isChecked();
  AOptions.FBuildTables = cbBuildTables->isChecked() && !flow;
  AOptions.FDrawingsAsImage = cbBackgroundBmp->isChecked() && !flow;
  AOptions.FTextFlowCrLf = rbCrLf->isChecked() && flow;
  AOptions.FDeHyphenate = rbDehyphenate->isChecked() && flow;
  AOptions.FOCRActive = cbUseOCR->isChecked() && FOCRInstalled;
  AOptions.FOCRLanguage = SelectedOCRLanguage();
}

void TFrameOptionsWord::DoGetFormatData() { StoreInto(FWordOptions); }

void TFrameOptionsWord::cbUseOCRClick() {
  cbxOCRLanguage->setEnabled(cbUseOCR->isChecked());
  lblOCRLanguage->setEnabled(cbUseOCR->isChecked());
  BaseSomethingChanged();
}

bool TFrameOptionsWord::OptionsToDevice(TCustomOutputDevice& ADevice) {
  auto* device = dynamic_cast<TWordOutputDevice*>(&ADevice);
  if (!device) return false;
  // The copy starts from the bound options, so fields without a control are passed on, and the
  // format forced below does not reach FWordOptions.
  TWordFormatOptions options = FWordOptions;
  StoreInto(options);
  // The desktop writes DOCX files, whatever the stored format says.
  options.FOutputFormat = TWordOutputFormat::wofWord2007DocX;
  return vl::OptionsToDevice(options, FSettings.ExtractSubset, FSettings.UseTagInfo, *device);
}

}  // namespace vl
