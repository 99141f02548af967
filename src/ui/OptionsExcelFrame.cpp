/*
 * Offers two Excel modes as radio buttons and swaps the check boxes below them to match.
 * DoSetFormatData loads the stored options into the controls and DoGetFormatData writes them back;
 * both leave the mapping to the excel functions of the same names, which exchange a
 * TExcelOptionControls with this frame. OptionsToDevice reads the controls directly, so choices
 * not yet stored count as well.
 */
#include "OptionsExcelFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "export/excel/ExcelOutputDevice.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr int kControlLeft = 255;
constexpr int kBottomMargin = 32;

}  // namespace

TFrameOptionsExcel::TFrameOptionsExcel(excel::TExcelFormatOptions& AOptions, QWidget* AParent)
    : TFrameOptionsBase(AOptions, AParent), FExcelOptions(AOptions) {
  FOutputFormat = TPdfOutputFormat::ofExcel;
  lblDocType = new QLabel(FLayoutClient);
  lblDocType->move(0, 8);
  SetTranslatedText(*lblDocType, u"Schwerpunkt:", true);
  rbExportPage = new QRadioButton(FLayoutClient);
  rbExportTables = new QRadioButton(FLayoutClient);
  rbExportPage->move(kControlLeft, 8);
  rbExportTables->move(kControlLeft, 30);
  SetTranslatedText(*rbExportPage, u"Gesamte Seite ausgeben");
  SetTranslatedText(*rbExportTables, u"Erkannte Tabellen  ausgeben");
  auto* group = new QButtonGroup(this);
  group->setObjectName("ExcelDocType");
  group->addButton(rbExportPage);
  group->addButton(rbExportTables);
  // Qt emits clicked for user actions but not for setChecked, so DoSetFormatData has to call
  // ShowHideOptionControls itself.
  connect(rbExportPage, &QRadioButton::clicked, this, [this] { ShowHideOptionControls(true); });
  connect(rbExportTables, &QRadioButton::clicked, this, [this] { ShowHideOptionControls(false); });
  const struct {
    // A reference to the member pointer, so that the loop can store each new box in its member.
    QCheckBox*& Box;
    const char16_t* Text;
    int Top;
  } boxes[] = {{cbFormatCells, TextToTranslate(u"Zellen formatieren"), 68},
               {cbDrawTextBoxes, TextToTranslate(u"Texte ausgeben"), 92},
               {cbDrawImages, u"Bilder ausgeben", 116},
               {cbDrawShapes, TextToTranslate(u"Linien und Pfade ausgeben"), 140},
               {cbOneSheet, TextToTranslate(u"Alle Tabellen auf ein Arbeitsblatt"), 164}};
  for (const auto& box : boxes) {
    box.Box = new QCheckBox(FLayoutClient);
    box.Box->move(kControlLeft, box.Top);
    SetTranslatedText(*box.Box, box.Text);
    connect(box.Box, &QCheckBox::clicked, this, [this] { BaseSomethingChanged(); });
  }
  FormCreate();
  // The two are never visible together.
  cbOneSheet->move(kControlLeft, cbDrawTextBoxes->y());
}

// Until the frame is filled the radio buttons do not reflect the options, so the mode is derived
// from them: one page-only kind of content is enough for page mode. With only FDrawImages set the
// result is true, with all three clear it is false.
bool TFrameOptionsExcel::IsExportPage() const {
  if (FInitialized) return !rbExportTables->isChecked();
  return FExcelOptions.FDrawShapes || FExcelOptions.FDrawTextboxes || FExcelOptions.FDrawImages;
}

// Ends below the lowest box of the mode: 140 + 32 = 172 for the page, 92 + 32 = 124 for the
// tables, where cbOneSheet takes the row of cbDrawTextBoxes.
double TFrameOptionsExcel::DoGetDisplayHeight() {
  return (IsExportPage() ? cbDrawShapes->y() : cbDrawTextBoxes->y()) + kBottomMargin;
}

void TFrameOptionsExcel::DoReAnchorFrameControls() { BasePropertyLabelResize(*lblDocType); }

void TFrameOptionsExcel::DoSetFormatData() {
  const excel::TExcelOptionControls controls = excel::DoSetFormatData(FExcelOptions);
  (controls.ExportPage ? rbExportPage : rbExportTables)->setChecked(true);
  cbFormatCells->setChecked(controls.FormatCells);
  cbDrawShapes->setChecked(controls.DrawShapes);
  cbDrawTextBoxes->setChecked(controls.DrawTextboxes);
  cbDrawImages->setChecked(controls.DrawImages);
  cbOneSheet->setChecked(controls.OneSheet);
  ShowHideOptionControls(controls.ExportPage);
}

// Hidden boxes are read too, since hiding keeps their checked state; ExportPage tells which mode
// is chosen.
excel::TExcelOptionControls TFrameOptionsExcel::Controls() const {
  excel::TExcelOptionControls controls;
  controls.ExportPage = rbExportPage->isChecked();
  controls.FormatCells = cbFormatCells->isChecked();
  controls.DrawTextboxes = cbDrawTextBoxes->isChecked();
  controls.DrawImages = cbDrawImages->isChecked();
  controls.DrawShapes = cbDrawShapes->isChecked();
  controls.OneSheet = cbOneSheet->isChecked();
  return controls;
}

void TFrameOptionsExcel::DoGetFormatData() { excel::DoGetFormatData(Controls(), FExcelOptions); }

bool TFrameOptionsExcel::OptionsToDevice(TCustomOutputDevice& ADevice) {
  if (auto* device = dynamic_cast<excel::TExcelOutputDevice*>(&ADevice))
    return excel::OptionsToDevice(Controls(), TExcelOutputFormat::ffXLSX, *device);
  // A device of another class takes none of the check boxes, only preprocessing with table output,
  // and still counts as success.
  ADevice.InitPreprocessing(TStructureAnalyze::saTaggedPdf, {TOutputType::otTable}, false, false);
  return true;
}

void TFrameOptionsExcel::ShowHideOptionControls(bool AExportPage) {
  FireFrameHeightChanging((AExportPage ? cbDrawShapes->y() : cbDrawTextBoxes->y()) + kBottomMargin);
  cbDrawShapes->setVisible(AExportPage);
  cbDrawImages->setVisible(AExportPage);
  cbDrawTextBoxes->setVisible(AExportPage);
  cbOneSheet->setVisible(!AExportPage);
  BaseSomethingChanged();
}

}  // namespace vl
