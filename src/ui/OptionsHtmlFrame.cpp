/*
 * Builds one frame for two exports, with FEBook deciding whether the HTML variant can be chosen.
 * The constructor creates the controls, then fills the combo boxes, whose items mostly carry the
 * enum value as data. DoSetFormatData selects the items matching the stored options, and
 * StoreControls does the reverse for both DoGetFormatData and OptionsToDevice. In the e-book frame
 * cbxHtmlStandard and LabelOutputFormat stay null, so code using them has to check first.
 */
#include "OptionsHtmlFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "FormHelper.h"
#include "export/html/HTMLOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {



// findData gives -1 for a value without an item, which clears the selection instead of keeping the
// former one.
void SelectByData(QComboBox& ABox, int AValue) { ABox.setCurrentIndex(ABox.findData(AValue)); }

}  // namespace

TFrameOptionsHtml::TFrameOptionsHtml(THTMLFormatOptions& AOptions, const TExportSettings& ASettings, bool AEBook,
                                     QWidget* AParent)
    : TFrameOptionsBase(AOptions, AParent), FHtmlOptions(AOptions), FSettings(ASettings), FEBook(AEBook) {
  // Connects the combo boxes while they are still empty. The first item added to an empty box
  // moves its index from -1 to 0, which would be reported as a change, so each fill below blocks
  // the signals of its box.
  CreateControls();
  TFrameOptionsBase::FormCreate();
  FOutputFormat = FEBook ? TPdfOutputFormat::ofEPUB : TPdfOutputFormat::ofHTML;
  FillComboBoxesLocalised();
  if (cbxHtmlStandard) {
    const QSignalBlocker quiet(cbxHtmlStandard);
    cbxHtmlStandard->addItem("HTML 4.01", static_cast<int>(THTMLStandard::dtHTML401));
    cbxHtmlStandard->addItem("XHTML 1.0", static_cast<int>(THTMLStandard::dtXHTML));
    cbxHtmlStandard->addItem("HTML 5", static_cast<int>(THTMLStandard::dtHTML5));
  }
  {
    const QSignalBlocker quiet(cbxImageFormat);
    cbxImageFormat->addItem("PNG", static_cast<int>(THTMLImageFormat::himPNG));
    cbxImageFormat->addItem("GIF", static_cast<int>(THTMLImageFormat::himGIF));
    cbxImageFormat->addItem("JPEG", static_cast<int>(THTMLImageFormat::himJPEG));
  }
  {
    const QSignalBlocker quiet(cbxPageResolution);
    for (int dpi : kHTMLPageResolutions) cbxPageResolution->addItem(QString::number(dpi));
  }
  for (QComboBox* box : {cbxImageFormat, cbxPageResolution}) BaseComboBoxApplyStyleLookup(*box);
  if (cbxHtmlStandard) BaseComboBoxApplyStyleLookup(*cbxHtmlStandard);
}

void TFrameOptionsHtml::CreateControls() {
  QWidget* client = FLayoutClient;
  // The e-book frame has no variant: its rows move up by one.
  const int shift = FEBook ? -32 : 0;
  cbFontEmbedding = PlaceFrameControl(new QCheckBox(client), 255, 8);
  lblImageFormat = PlaceFrameControl(new QLabel(client), 186, 69 + shift);
  cbxImageFormat = PlaceFrameControl(new QComboBox(client), 257, 68 + shift);
  lblPageResolution = PlaceFrameControl(new QLabel(client), 188, 101 + shift);
  cbxPageResolution = PlaceFrameControl(new QComboBox(client), 257, 100 + shift);
  lblDpi = PlaceFrameControl(new QLabel(client), FEBook ? 359 : 375, 101 + shift);
  lblOutlines = PlaceFrameControl(new QLabel(client), 177, 133 + shift);
  cbxOutlineFormat = PlaceFrameControl(new QComboBox(client), 257, 132 + shift);
  SetTranslatedText(*cbFontEmbedding, u"Schriften einbetten");
  SetTranslatedText(*lblImageFormat, u"Bildformat:", true);
  SetTranslatedText(*lblPageResolution, u"Auflösung:", true);
  lblDpi->setText("dpi");
  SetTranslatedText(*lblOutlines, u"Lesezeichen:", true);
  std::vector<QComboBox*> boxes = {cbxImageFormat, cbxPageResolution, cbxOutlineFormat};
  if (!FEBook) {
    LabelOutputFormat = PlaceFrameControl(new QLabel(client), 160, 37);
    cbxHtmlStandard = PlaceFrameControl(new QComboBox(client), 257, 36);
    SetTranslatedText(*LabelOutputFormat, u"Ausgabeformat:", true);
    boxes.push_back(cbxHtmlStandard);
  }
  cbFontEmbedding->adjustSize();
  connect(cbFontEmbedding, &QCheckBox::clicked, this, [this] { BaseSomethingChanged(); });
  for (QComboBox* box : boxes) connect(box, &QComboBox::currentIndexChanged, this, [this] { BaseSomethingChanged(); });
}

// Rebuilds the texts in the current language and restores the choice by index, which works because
// the order of the modes is fixed. On the first call the index is -1, so the box stays without a
// selection until DoSetFormatData runs.
void TFrameOptionsHtml::FillComboBoxesLocalised() {
  const QSignalBlocker quiet(cbxOutlineFormat);
  const int selected = cbxOutlineFormat->currentIndex();
  cbxOutlineFormat->clear();
  const std::pair<const char16_t*, THtmlOutlineMode> modes[] = {
      {TextToTranslate(u"PDF Lesezeichen verwenden"), THtmlOutlineMode::omPDF},
      {TextToTranslate(u"Seitenvorschau"), THtmlOutlineMode::omThumbs},
      {TextToTranslate(u"Einfache Seitennavigation"), THtmlOutlineMode::omSimple},
      {TextToTranslate(u"Keine Navigation"), THtmlOutlineMode::omNone}};
  for (const auto& mode : modes)
    cbxOutlineFormat->addItem(ToQString(TranslateText(mode.first)), static_cast<int>(mode.second));
  cbxOutlineFormat->setCurrentIndex(selected);
  BaseComboBoxApplyStyleLookup(*cbxOutlineFormat);
}

// Follows the last row, which moves with the shift in CreateControls: 132 + 35 = 167 for HTML, 100
// + 35 = 135 for the e-book.
double TFrameOptionsHtml::DoGetDisplayHeight() { return cbxOutlineFormat->y() + 35; }

void TFrameOptionsHtml::DoSwitchLanguage() {
  FillComboBoxesLocalised();
  TFrameOptionsBase::DoSwitchLanguage();
}

// Right-aligns the labels by their measured text width. With a right edge of 250, a text 60 wide
// starts at 190.
void TFrameOptionsHtml::DoReAnchorFrameControls() {
  const int right = GetPropertyLabelRight() - 2;
  for (QLabel* label : {lblImageFormat, lblPageResolution, lblOutlines})
    label->move(right - static_cast<int>(GetWidthOfText(FromQString(label->text()), label->font())), label->y());
}

void TFrameOptionsHtml::DoSetFormatData() {
  const THTMLFormatOptions& o = FHtmlOptions;
  // dtEPUB has no item in this box: an option set holding it selects nothing here, and
  // StoreControls then writes dtHTML401.
  if (cbxHtmlStandard) SelectByData(*cbxHtmlStandard, static_cast<int>(o.FStandard));
  SelectByData(*cbxImageFormat, static_cast<int>(o.FImageFormat));
  SelectByData(*cbxOutlineFormat, static_cast<int>(o.FOutlineMode));
  cbFontEmbedding->setChecked(o.FFontEmbedding);
  const int resolution = cbxPageResolution->findText(QString::number(o.FPageDPI));
  // A stored resolution that is not in the list shows as the first entry, and the next
  // StoreControls writes that entry's value.
  cbxPageResolution->setCurrentIndex(resolution < 0 ? 0 : resolution);
}

void TFrameOptionsHtml::StoreControls(THTMLFormatOptions& AOptions) const {
  // The variant is written in every case, unlike the other combo box choices: fixed for the
  // e-book, dtHTML401 when nothing is selected.
  if (FEBook)
    AOptions.FStandard = THTMLStandard::dtEPUB;
  else
    AOptions.FStandard = cbxHtmlStandard->currentIndex() >= 0
                             ? static_cast<THTMLStandard>(cbxHtmlStandard->currentData().toInt())
                             : THTMLStandard::dtHTML401;
  if (cbxImageFormat->currentIndex() >= 0)
    AOptions.FImageFormat = static_cast<THTMLImageFormat>(cbxImageFormat->currentData().toInt());
  if (cbxOutlineFormat->currentIndex() >= 0)
    AOptions.FOutlineMode = static_cast<THtmlOutlineMode>(cbxOutlineFormat->currentData().toInt());
  AOptions.FFontEmbedding = cbFontEmbedding->isChecked();
  if (cbxPageResolution->currentIndex() >= 0) {
    bool number = false;
    // The resolution items carry no data, so the number is read back from the text.
    const int dpi = cbxPageResolution->currentText().toInt(&number);
    AOptions.FPageDPI = number ? dpi : 72;
  }
}

bool TFrameOptionsHtml::OptionsToDevice(TCustomOutputDevice& ADevice) {
  auto* device = dynamic_cast<THTMLOutputDevice*>(&ADevice);
  if (!device) return false;
  // Works on a copy, so a conversion uses the choices shown without changing the stored options.
  // Fields without a control keep their stored values.
  THTMLFormatOptions options = FHtmlOptions;
  StoreControls(options);
  // The vl:: prefix is needed because the member of the same name hides the free function.
  return vl::OptionsToDevice(options, !FEBook, FSettings.UseTagInfo, *device);
}

}  // namespace vl
