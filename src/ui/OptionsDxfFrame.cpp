/*
 * Lays out the DXF options and moves their values between the controls and the option set. Two
 * lists depend on other controls: the image list offers "Ausgabe als Bild" except for R12, and the
 * font list holds "[ - ]" only while text output is off. Loading selects the version first, fills
 * the lists to match, sets the values and then runs both change handlers to settle the dependent
 * controls. ShownOptions reads everything back, for storing as well as for the export device.
 */
#include "OptionsDxfFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalBlocker>

#include "FormHelper.h"
#include "export/vector/dxf/Dxf.OutputDevice.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// One list row. Value is an enum value kept as the row's data, so code finds rows by value and not
// by text or position; Translated is off for texts that are the same in every language.
struct TEntry {
  const char16_t* Text;
  int Value;
  bool Translated = true;
};

// Without a selection the row's data is invalid and would read as 0, which could pass for a
// choice; ANone is returned instead.
template <typename T>
T Selected(const QComboBox& ABox, T ANone) {
  return ABox.currentIndex() >= 0 ? static_cast<T>(ABox.currentData().toInt()) : ANone;
}

// AOtherwise is a row, not a value; it is taken when the list does not offer AValue.
template <typename T>
void Select(QComboBox& ABox, T AValue, int AOtherwise) {
  const int index = ABox.findData(static_cast<int>(AValue));
  ABox.setCurrentIndex(index >= 0 ? index : AOtherwise);
}

// Rebuilt with the translated texts, the selection kept by its object.
void Refill(QComboBox& ABox, const std::vector<TEntry>& AEntries) {
  const QVariant selected = ABox.currentData();
  // Clearing the list and adding the first row both change the current row, and without the
  // blocker each would run the change handlers.
  const QSignalBlocker blocker(ABox);
  ABox.clear();
  for (const TEntry& entry : AEntries)
    ABox.addItem(ToQString(entry.Translated ? TranslateText(entry.Text) : UnicodeString(entry.Text)), entry.Value);
  const int index = selected.isValid() ? ABox.findData(selected) : -1;
  // Adding rows selects the first one by itself, so this also restores the state "nothing
  // selected". The same happens when the former choice is no longer offered.
  ABox.setCurrentIndex(index);
}

constexpr int kImage = static_cast<int>(TDxfImageOutput::ioImage);
constexpr int kNoFont = static_cast<int>(TDxfFontAdapt::faNone);

}  // namespace

TFrameOptionsDXF::TFrameOptionsDXF(TDXFFormatOptions& AOptions, QWidget* AParent)
    : TFrameOptionsBase(AOptions, AParent), FDxfOptions(AOptions) {
  FOutputFormat = TPdfOutputFormat::ofDXF;
  const auto label = [this](const char16_t* AText, int x, int y, bool AProperty) {
    auto* item = new QLabel(FLayoutClient);
    // Must come before the text is set: for a property label that call replaces x to align the
    // right edge, and only y from here remains.
    item->move(x, y);
    SetTranslatedText(*item, AText, AProperty);
    return item;
  };
  const auto combo = [this](int x, int y) {
    auto* box = new QComboBox(FLayoutClient);
    box->move(x, y);
    box->resize(260, box->sizeHint().height());
    return box;
  };
  const auto check = [this](const char16_t* AText, int x, int y) {
    auto* box = new QCheckBox(FLayoutClient);
    box->move(x, y);
    SetTranslatedText(*box, AText);
    return box;
  };
  lblSpecification = label(u"Ausgabeformat:", 156, 9, true);
  cbxSpecification = combo(257, 8);
  cbGrayScale = check(TextToTranslate(u"Schwarzweiß"), 255, 40);
  lblImageOutput = label(TextToTranslate(u"Ausgabe von Bildern:"), 126, 69, true);
  cbxImageOutput = combo(257, 68);
  lblDrawFills = label(TextToTranslate(u"Füllungen:"), 190, 101, true);
  cbxDrawFills = combo(257, 100);
  lblCreateLayers = label(TextToTranslate(u"Erzeugen von Ebenen:"), 119, 133, true);
  cbxCreateLayers = combo(257, 132);
  cbxDisplayLineWidths = check(TextToTranslate(u"Linienbreiten anzeigen"), 255, 164);
  cbExportTexts = check(TextToTranslate(u"Texte ausgeben"), 255, 190);
  lblFontReplace = label(TextToTranslate(u"Schrift:"), 277, 216, false);
  cbxFontReplace = combo(325, 214);
  // The lists are still empty here, so they end up filled but without a selection; DoSetFormatData
  // makes the first one.
  FillComboBoxesLocalised();
  connect(cbxSpecification, &QComboBox::currentIndexChanged, this, [this] { cbxSpecificationChange(); });
  connect(cbExportTexts, &QCheckBox::toggled, this, [this] { cbExportTextsClick(); });
  for (QComboBox* box : {cbxImageOutput, cbxDrawFills, cbxCreateLayers, cbxFontReplace})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { BaseSomethingChanged(); });
  for (QCheckBox* box : {cbGrayScale, cbxDisplayLineWidths})
    connect(box, &QCheckBox::toggled, this, [this] { BaseSomethingChanged(); });
  FormCreate();
}

void TFrameOptionsDXF::FillComboBoxesLocalised() {
  using S = TDxfSpecification;
  Refill(*cbxSpecification, {{u"AutoCAD® R12", static_cast<int>(S::dxfR12), false},
                             {u"AutoCAD® 2000 (R15)", static_cast<int>(S::dxfR15), false},
                             {u"AutoCAD® 2004 (R18)", static_cast<int>(S::dxfR18), false}});
  std::vector<TEntry> fonts = {{TextToTranslate(u"CAD-Standardschrift"), static_cast<int>(TDxfFontAdapt::faStandard)},
                               {TextToTranslate(u"CAD-Schriften"), static_cast<int>(TDxfFontAdapt::faAdaptCAD)},
                               {TextToTranslate(u"TrueType-Schriften"), static_cast<int>(TDxfFontAdapt::faAdaptTTF)}};
  // Once the list is filled, cbExportTextsClick decides whether "[ - ]" is there. A refill keeps
  // it if present and does not bring it back after removal.
  if (cbxFontReplace->findData(kNoFont) >= 0 || cbxFontReplace->count() == 0)
    fonts.insert(fonts.begin(), {u"[ - ]", kNoFont, false});
  Refill(*cbxFontReplace, fonts);
  Refill(*cbxDrawFills, {{TextToTranslate(u"Flächen füllen"), static_cast<int>(TDxfFillDraw::fdFull)},
                         {TextToTranslate(u"Umrisse zeichnen"), static_cast<int>(TDxfFillDraw::fdOutline)},
                         {TextToTranslate(u"Nicht zeichnen"), static_cast<int>(TDxfFillDraw::fdNone)}});
  std::vector<TEntry> images = {{TextToTranslate(u"Vektorisierung, Flächen füllen"), static_cast<int>(TDxfImageOutput::ioPathsFill)},
                                {TextToTranslate(u"Vektorisierung, nur Umrisse"), static_cast<int>(TDxfImageOutput::ioPathsOutline)},
                                {TextToTranslate(u"Keine Ausgabe"), static_cast<int>(TDxfImageOutput::ioNone)}};
  // The version list was refilled above with its selection kept, so it can be asked here. Before
  // the first load nothing is selected and the image entry is included.
  if (cbxSpecification->currentIndex() < 0 || SelectedVersion() != S::dxfR12)
    images.insert(images.begin(), {u"Ausgabe als Bild", kImage});
  Refill(*cbxImageOutput, images);
  Refill(*cbxCreateLayers, {{TextToTranslate(u"Keine Ebenen erzeugen"), static_cast<int>(TDxfLayerBase::lbNone)},
                            {TextToTranslate(u"Farben verwenden"), static_cast<int>(TDxfLayerBase::lbColor)},
                            {TextToTranslate(u"Linienbreiten verwenden"), static_cast<int>(TDxfLayerBase::lbLineWidth)},
                            {TextToTranslate(u"Farben und Linienbreiten verwenden"), static_cast<int>(TDxfLayerBase::lbColorLineWidth)}});
  for (QComboBox* box : {cbxSpecification, cbxFontReplace, cbxDrawFills, cbxImageOutput, cbxCreateLayers})
    BaseComboBoxApplyStyleLookup(*box);
}

void TFrameOptionsDXF::DoSwitchLanguage() {
  FillComboBoxesLocalised();
  TFrameOptionsBase::DoSwitchLanguage();
}

// The font list is the lowest control; at y = 214 the height is 249.
double TFrameOptionsDXF::DoGetDisplayHeight() { return cbxFontReplace->y() + 35; }

void TFrameOptionsDXF::DoReAnchorFrameControls() {
  for (QLabel* label : {lblSpecification, lblDrawFills, lblImageOutput, lblCreateLayers}) BasePropertyLabelResize(*label);
  lblFontReplace->move(cbExportTexts->x() + 21, lblFontReplace->y());
  const int width = QFontMetrics(lblFontReplace->font()).horizontalAdvance(lblFontReplace->text());
  // The list follows the translated caption: with the check box at 255 the label stands at 276,
  // and a caption 40 pixels wide puts the list at 322.
  cbxFontReplace->move(lblFontReplace->x() + width + 6, cbxFontReplace->y());
}

TDxfSpecification TFrameOptionsDXF::SelectedVersion() const {
  // No selection counts as R15, in line with row 1, the fallback used when loading.
  return Selected(*cbxSpecification, TDxfSpecification::dxfR15);
}

void TFrameOptionsDXF::DoSetFormatData() {
  TDXFFormatOptions& o = FDxfOptions;
  {
    const QSignalBlocker blocker(cbxSpecification);
    // The version has to be selected before the lists are filled, because the rows of the image
    // list depend on it. Its handler is held back until the other controls have their values.
    Select(*cbxSpecification, o.FSpec, 1);
  }
  FillComboBoxesLocalised();
  cbGrayScale->setChecked(o.FGrayScale);
  {
    // The handler rebuilds the font list around its current selection, so it must not run before
    // the stored font is selected; it is called explicitly at the end.
    const QSignalBlocker blocker(cbExportTexts);
    cbExportTexts->setChecked(o.FExportTexts);
  }
  cbxFontReplace->setEnabled(o.FExportTexts);
  lblFontReplace->setEnabled(o.FExportTexts);
  Select(*cbxFontReplace, o.FFontAdapt, 0);
  cbxDisplayLineWidths->setChecked(o.FDisplayLineWidths && o.FSpec == TDxfSpecification::dxfR18);
  Select(*cbxCreateLayers, o.FLayerBase, 0);
  Select(*cbxDrawFills, o.FFillDraw, 0);
  // The R12 list has no image row, so the stored option itself is changed to no output and not
  // just the display.
  if (o.FImageOutput == TDxfImageOutput::ioImage && o.FSpec == TDxfSpecification::dxfR12)
    o.FImageOutput = TDxfImageOutput::ioNone;
  Select(*cbxImageOutput, o.FImageOutput, cbxImageOutput->count() - 1);
  // Both handlers end in BaseSomethingChanged, which stays silent during SetFormatData because the
  // frame does not count as loaded yet.
  cbExportTextsClick();
  cbxSpecificationChange();
}

TDXFFormatOptions TFrameOptionsDXF::ShownOptions() const {
  // Starts from the stored set, so a list without a selection keeps its stored value. With text
  // output off the font list shows "[ - ]", and faNone is what gets read.
  TDXFFormatOptions o = FDxfOptions;
  o.FSpec = SelectedVersion();
  o.FFontAdapt = Selected(*cbxFontReplace, o.FFontAdapt);
  o.FLayerBase = Selected(*cbxCreateLayers, o.FLayerBase);
  o.FFillDraw = Selected(*cbxDrawFills, o.FFillDraw);
  o.FImageOutput = Selected(*cbxImageOutput, o.FImageOutput);
  o.FGrayScale = cbGrayScale->isChecked();
  o.FExportTexts = cbExportTexts->isChecked();
  o.FDisplayLineWidths = cbxDisplayLineWidths->isChecked();
  // Needed for the image list without a selection: a stored ioImage would otherwise be carried
  // over into R12.
  if (o.FImageOutput == TDxfImageOutput::ioImage && o.FSpec == TDxfSpecification::dxfR12)
    o.FImageOutput = TDxfImageOutput::ioNone;
  return o;
}

void TFrameOptionsDXF::DoGetFormatData() { FDxfOptions = ShownOptions(); }

void TFrameOptionsDXF::cbxSpecificationChange() {
  if (cbxSpecification->currentIndex() < 0) return;
  const TDxfSpecification version = SelectedVersion();
  cbxDisplayLineWidths->setEnabled(version == TDxfSpecification::dxfR18);
  // Leaving R18 unticks the box but not the stored option. Going from R18 to R15 and back
  // therefore ticks it again, as long as DoGetFormatData has not stored the unticked state in
  // between.
  if (version == TDxfSpecification::dxfR18 && !cbxDisplayLineWidths->isChecked() && FDxfOptions.FDisplayLineWidths)
    cbxDisplayLineWidths->setChecked(true);
  // This is not blocked, so a box that was ticked sends its own change notification ahead of the
  // one at the end.
  if (version != TDxfSpecification::dxfR18) cbxDisplayLineWidths->setChecked(false);
  const int image = cbxImageOutput->findData(kImage);
  if (version != TDxfSpecification::dxfR12 && image < 0) {
    const int selected = cbxImageOutput->currentIndex();
    const QSignalBlocker blocker(cbxImageOutput);
    cbxImageOutput->insertItem(0, ToQString(TranslateText(u"Ausgabe als Bild")), kImage);
    // The new row 0 pushes the others down by one, so a choice in row 1 is now in row 2.
    cbxImageOutput->setCurrentIndex(selected >= 0 ? selected + 1 : -1);
    BaseComboBoxApplyStyleLookup(*cbxImageOutput);
  } else if (version == TDxfSpecification::dxfR12 && image >= 0) {
    const bool wasSelected = cbxImageOutput->currentIndex() == image;
    const int selected = cbxImageOutput->currentIndex();
    const QSignalBlocker blocker(cbxImageOutput);
    // The image entry is row 0, so a choice below it moves up, for instance from row 2 to row 1.
    // If the image entry itself was chosen, "Keine Ausgabe" takes its place.
    cbxImageOutput->removeItem(image);
    if (wasSelected)
      Select(*cbxImageOutput, TDxfImageOutput::ioNone, cbxImageOutput->count() - 1);
    else
      cbxImageOutput->setCurrentIndex(selected - 1);
  }
  BaseSomethingChanged();
}

void TFrameOptionsDXF::cbExportTextsClick() {
  const bool ticked = cbExportTexts->isChecked();
  const int none = cbxFontReplace->findData(kNoFont);
  {
    const QSignalBlocker blocker(cbxFontReplace);
    if (ticked && none >= 0) {
      // Must be read before the removal, which changes the current row by itself. Afterwards row 0
      // is the standard font and row 1 the CAD fonts.
      const bool wasNone = cbxFontReplace->currentIndex() == none;
      cbxFontReplace->removeItem(none);
      // The stored choice stays; only "[ - ]" gives way to the CAD fonts.
      if (wasNone || cbxFontReplace->currentIndex() < 0) cbxFontReplace->setCurrentIndex(1);
    } else if (!ticked) {
      if (none < 0) cbxFontReplace->insertItem(0, QStringLiteral("[ - ]"), kNoFont);
      // "[ - ]" is in row 0 whether it was inserted just now or by a refill.
      cbxFontReplace->setCurrentIndex(0);
    }
  }
  cbxFontReplace->setEnabled(ticked);
  lblFontReplace->setEnabled(ticked);
  BaseSomethingChanged();
}

bool TFrameOptionsDXF::OptionsToDevice(TCustomOutputDevice& ADevice) {
  auto* device = dynamic_cast<TDxfOutputDevice*>(&ADevice);
  // The shown values are used without storing them. A device of another type yields false, which
  // stops the conversion. The "vl::" is required because this method's name hides the free
  // function.
  return device && vl::OptionsToDevice(ShownOptions(), *device);
}

}  // namespace vl
