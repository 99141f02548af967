/*
 * Builds the controls for the text export options and moves values between them and a
 * TTxtFormatOptions held by reference. Construction creates and connects the controls, then fills
 * the two lists. DoSetFormatData loads the options into the controls, and StoreControls carries
 * them back, either into the bound options or into a copy for an output device. Page layout and
 * text flow share the same area, so ShowHideOptionControls swaps the visible set, shifts the OCR
 * controls and announces the height from CalcMinFrameHeight.
 */
#include "OptionsTextFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "FormHelper.h"
#include "KVEditMenu.h"
#include "export/image/TesseractUtils.h"
#include "export/pipeline/TxtOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr int kFrameMargin = 35;

// QSpinBox clamps to its range, so a stored 600 would show as 500 and be written back as 500. The
// edit menu attaches to the line edit that the spin box creates as its own child, hence the
// findChild.
QSpinBox* CountSpinBox(QWidget* AParent, int AX, int AY) {
  auto* box = PlaceFrameControl(new QSpinBox(AParent), AX, AY);
  box->setRange(0, 500);
  box->setSingleStep(1);
  new TKVEditMenu(*box->findChild<QLineEdit*>());
  return box;
}

// findData returns -1 when nothing matches. If AFallback is absent as well, the box ends up
// without a selection, and StoreControls then writes the system language.
void SelectItem(QComboBox& ABox, int AValue, int AFallback) {
  int index = ABox.findData(AValue);
  if (index < 0) index = ABox.findData(AFallback);
  ABox.setCurrentIndex(index);
}

}  // namespace

TFrameOptionsText::TFrameOptionsText(TTxtFormatOptions& AOptions, const TExportSettings& ASettings, QWidget* AParent)
    : TFrameOptionsBase(AOptions, AParent), FTxtOptions(AOptions), FSettings(ASettings) {
  CreateControls();
  FormCreate();
}

void TFrameOptionsText::CreateControls() {
  QWidget* client = FLayoutClient;
  lblDocType = PlaceFrameControl(new QLabel(client), 172, 8);
  rbLayout = PlaceFrameControl(new QRadioButton(client), 255, 8);
  rbTextFlow = PlaceFrameControl(new QRadioButton(client), 255, 30);
  lblEncoding = PlaceFrameControl(new QLabel(client), 184, 69);
  cbxEncoding = PlaceFrameControl(new QComboBox(client), 257, 68);
  cbxEncoding->resize(150, cbxEncoding->sizeHint().height());
  lblCharPerRow = PlaceFrameControl(new QLabel(client), 146, 99);
  sbCharsPerRow = CountSpinBox(client, 257, 98);
  lblRowsPerPage = PlaceFrameControl(new QLabel(client), 154, 127);
  sbRowsPerPage = CountSpinBox(client, 257, 126);
  rbCrLf = PlaceFrameControl(new QRadioButton(client), 400, 124);
  rbDehyphenate = PlaceFrameControl(new QRadioButton(client), 400, 148);
  cbStripEmptyLines = PlaceFrameControl(new QCheckBox(client), 400, 172);
  cbUseOCR = PlaceFrameControl(new QCheckBox(client), 255, 158);
  lblOCRLanguage = PlaceFrameControl(new QLabel(client), 277, 183);
  cbxOCRLanguage = PlaceFrameControl(new QComboBox(client), 335, 182);
  cbxOCRLanguage->resize(152, cbxOCRLanguage->sizeHint().height());
  SetTranslatedText(*lblDocType, u"Schwerpunkt:", true);
  SetTranslatedText(*rbLayout, u"Genaues Layout");
  SetTranslatedText(*rbTextFlow, u"Fließtext");
  SetTranslatedText(*lblEncoding, u"Kodierung:", true);
  SetTranslatedText(*lblCharPerRow, u"Zeichen pro Zeile:", true);
  SetTranslatedText(*lblRowsPerPage, u"Zeilen pro Seite:", true);
  SetTranslatedText(*rbCrLf, u"Zeilenumbruch");
  SetTranslatedText(*rbDehyphenate, u"Getrennte Silben zusammenführen");
  SetTranslatedText(*cbStripEmptyLines, u"Keine Leerzeilen ausgeben");
  SetTranslatedText(*cbUseOCR, u"Bilder in Text umwandeln (OCR)");
  SetTranslatedText(*lblOCRLanguage, u"Sprache:");
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{rbLayout, rbTextFlow, rbCrLf, rbDehyphenate,
                                                                        cbStripEmptyLines, cbUseOCR})
    button->adjustSize();
  // Radio buttons under one parent exclude each other by default. The two groups keep the choices
  // apart, so picking rbCrLf does not clear rbTextFlow.
  auto* docType = new QButtonGroup(this);
  docType->addButton(rbLayout);
  docType->addButton(rbTextFlow);
  auto* textFlow = new QButtonGroup(this);
  textFlow->addButton(rbCrLf);
  textFlow->addButton(rbDehyphenate);
  // setChecked does not emit clicked, so loading values does not run these two handlers and
  // DoSetFormatData has to call ShowHideOptionControls itself. The toggled signal of cbUseOCR also
  // fires when code changes the state.
  connect(rbLayout, &QRadioButton::clicked, this, [this] { rbLayoutClick(); });
  connect(rbTextFlow, &QRadioButton::clicked, this, [this] { rbTextFlowClick(); });
  connect(cbUseOCR, &QCheckBox::toggled, this, [this] { cbUseOCRClick(); });
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{rbCrLf, rbDehyphenate, cbStripEmptyLines})
    connect(button, &QAbstractButton::clicked, this, [this] { BaseSomethingChanged(); });
  for (QComboBox* box : {cbxEncoding, cbxOCRLanguage})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { BaseSomethingChanged(); });
  for (QSpinBox* box : {sbCharsPerRow, sbRowsPerPage})
    connect(box, &QSpinBox::valueChanged, this, [this] { BaseSomethingChanged(); });
}

void TFrameOptionsText::FormCreate() {
  TFrameOptionsBase::FormCreate();
  FOutputFormat = TPdfOutputFormat::ofTxt;
  FEncodings = {{u"ANSI", static_cast<int>(TTxtCharacterEncoding::teANSI)},
                {TextToTranslate(u"Unicode"), static_cast<int>(TTxtCharacterEncoding::teUnicode)},
                {TextToTranslate(u"Unicode (Big Endian)"), static_cast<int>(TTxtCharacterEncoding::teUnicodeBigEndian)},
                {TextToTranslate(u"Unicode UTF-8"), static_cast<int>(TTxtCharacterEncoding::teUTF8)}};
  FillList(*cbxEncoding, FEncodings);
  // The text-flow choices move into the column of rbTextFlow, where they may overlap the
  // rows-per-page field because ShowHideOptionControls shows only one of the two sets at a time.
  for (QWidget* control : std::initializer_list<QWidget*>{rbDehyphenate, rbCrLf, cbStripEmptyLines})
    control->move(rbTextFlow->x(), control->y());
  for (const auto& [name, id] : TTesseract3Utils::GetAvailableLanguages()) FOcrLanguages.push_back({name, id});
  FillList(*cbxOCRLanguage, FOcrLanguages);
  BaseComboBoxApplyStyleLookup(*cbxEncoding);
  BaseComboBoxApplyStyleLookup(*cbxOCRLanguage);
}

// Rebuilds the box in the current language and restores the selection by position, so AItems must
// keep its order between calls. Clearing and adding change the current index, which would report
// an edit if the signals were not blocked. On the first fill the saved index is -1, and nothing is
// selected until DoSetFormatData runs.
void TFrameOptionsText::FillList(QComboBox& ABox, const std::vector<TListItem>& AItems) {
  const QSignalBlocker quiet(&ABox);
  const int selected = ABox.currentIndex();
  ABox.clear();
  for (const TListItem& item : AItems) ABox.addItem(ToQString(TranslateText(item.Source)), item.Value);
  ABox.setCurrentIndex(selected);
}

void TFrameOptionsText::DoSetFormatData() {
  const TTxtFormatOptions& o = FTxtOptions;
  const bool layout = o.FDocumentType == TTxtDocumentType::txtLayout;
  (layout ? rbLayout : rbTextFlow)->setChecked(true);
  sbCharsPerRow->setValue(o.FCharPerRow);
  sbRowsPerPage->setValue(o.FRowsPerPage);
  cbStripEmptyLines->setChecked(o.FStripEmptyLines);
  // An encoding without an entry leaves the box unselected, and StoreControls then keeps the
  // stored encoding.
  cbxEncoding->setCurrentIndex(cbxEncoding->findData(static_cast<int>(o.FEncoding)));
  rbCrLf->setChecked(o.FTextFlowCrLf && !layout);
  rbDehyphenate->setChecked(o.FDeHyphenate);
  ShowHideOptionControls(layout);
  const bool installed = TTesseract3Utils::IsTesseract3Installed();
  cbUseOCR->setVisible(installed);
  lblOCRLanguage->setVisible(installed);
  cbxOCRLanguage->setVisible(installed);
  cbUseOCR->setChecked(installed && o.FOCRActive);
  SelectItem(*cbxOCRLanguage, o.FOCRLanguage, TTesseract3Utils::GetSysLanguage());
  // toggled stays silent when setChecked does not change the state, so the language controls are
  // enabled or disabled explicitly here.
  cbUseOCRClick();
}

// Layout mode clears the three text-flow flags whatever the hidden buttons hold: with rbLayout and
// rbDehyphenate both checked, FDeHyphenate becomes false.
void TFrameOptionsText::StoreControls(TTxtFormatOptions& AOptions) const {
  const bool textFlow = !rbLayout->isChecked();
  AOptions.FDocumentType = textFlow ? TTxtDocumentType::txtTextFlow : TTxtDocumentType::txtLayout;
  AOptions.FCharPerRow = sbCharsPerRow->value();
  AOptions.FRowsPerPage = sbRowsPerPage->value();
  AOptions.FStripEmptyLines = textFlow && cbStripEmptyLines->isChecked();
  AOptions.FTextFlowCrLf = textFlow && rbCrLf->isChecked();
  AOptions.FDeHyphenate = textFlow && rbDehyphenate->isChecked();
  if (cbxEncoding->currentIndex() >= 0)
    AOptions.FEncoding = static_cast<TTxtCharacterEncoding>(cbxEncoding->currentData().toInt());
  AOptions.FOCRActive = cbUseOCR->isChecked() && TTesseract3Utils::IsTesseract3Installed();
  AOptions.FOCRLanguage = cbxOCRLanguage->currentIndex() >= 0 ? cbxOCRLanguage->currentData().toInt()
                                                              : TTesseract3Utils::GetSysLanguage();
}

void TFrameOptionsText::DoGetFormatData() { StoreControls(FTxtOptions); }

bool TFrameOptionsText::OptionsToDevice(TCustomOutputDevice& ADevice) {
  auto* device = dynamic_cast<TTxtOutputDevice*>(&ADevice);
  if (!device) return false;
  // Working on a copy leaves FTxtOptions unchanged, while fields without a control still reach the
  // device. The vl:: prefix below is needed because this member hides the free function of the
  // same name.
  TTxtFormatOptions options = FTxtOptions;
  StoreControls(options);
  return vl::OptionsToDevice(options, FSettings.UseTagInfo, *device);
}

void TFrameOptionsText::ShowHideOptionControls(bool ALayout) {
  FireFrameHeightChanging(CalcMinFrameHeight(ALayout));
  // isHidden tells whether the control itself was hidden, so the OCR controls are also placed
  // while the frame is not on screen yet.
  if (!cbUseOCR->isHidden()) {
    cbUseOCR->move(cbUseOCR->x(), ALayout ? sbRowsPerPage->y() + 32 : cbStripEmptyLines->y() + 24);
    lblOCRLanguage->move(lblOCRLanguage->x(), cbUseOCR->y() + 25);
    cbxOCRLanguage->move(cbxOCRLanguage->x(), cbUseOCR->y() + 24);
  }
  lblRowsPerPage->setVisible(ALayout);
  sbRowsPerPage->setVisible(ALayout);
  cbStripEmptyLines->setVisible(!ALayout);
  rbDehyphenate->setVisible(!ALayout);
  rbCrLf->setVisible(!ALayout);
  BaseSomethingChanged();
}

double TFrameOptionsText::CalcMinFrameHeight(bool ALayout) const {
  const bool installed = TTesseract3Utils::IsTesseract3Installed();
  const int rows = sbRowsPerPage->y(), strip = cbStripEmptyLines->y();
  // Repeats the offsets of ShowHideOptionControls and must change with them: 56 is 32 + 24 and 48
  // is 24 + 24, the top of the language box. With rows at 126 and strip at 172 the result, margin
  // included, is 217 or 255 with OCR and 169 or 207 without.
  const int height = installed ? (ALayout ? rows + 56 : strip + 48) : (ALayout ? rows + 8 : strip);
  return height + kFrameMargin;
}

// Until FInitialized is set the radio buttons need not match the options, so the stored document
// type decides.
double TFrameOptionsText::DoGetDisplayHeight() {
  return CalcMinFrameHeight(FInitialized ? !rbTextFlow->isChecked()
                                         : FTxtOptions.FDocumentType == TTxtDocumentType::txtLayout);
}

void TFrameOptionsText::DoReAnchorFrameControls() {
  for (QLabel* label : {lblDocType, lblEncoding, lblCharPerRow, lblRowsPerPage}) BasePropertyLabelResize(*label);
  lblOCRLanguage->move(cbUseOCR->x() + 21, lblOCRLanguage->y());
  // The width of the label text changes with the language, so the combo box is placed by
  // measurement, 6 pixels after the text.
  const double textWidth = GetWidthOfText(FromQString(lblOCRLanguage->text()), lblOCRLanguage->font());
  cbxOCRLanguage->move(lblOCRLanguage->x() + static_cast<int>(textWidth) + 6, cbxOCRLanguage->y());
}

void TFrameOptionsText::DoSwitchLanguage() {
  FillList(*cbxOCRLanguage, FOcrLanguages);
  FillList(*cbxEncoding, FEncodings);
  TFrameOptionsBase::DoSwitchLanguage();
}

void TFrameOptionsText::cbUseOCRClick() {
  lblOCRLanguage->setEnabled(cbUseOCR->isChecked());
  cbxOCRLanguage->setEnabled(cbUseOCR->isChecked());
  BaseSomethingChanged();
}

}  // namespace vl
