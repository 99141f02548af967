/*
 * Builds the option controls of one image format and moves values between them and an option set.
 * ControlsOf picks the controls, the base constructor stacks them from top to bottom, and the two
 * derived classes bind them to the options of embedded images or of whole pages. SetFormatOptions
 * loads the controls once and keeps quiet while doing so; GetFormatOptions writes them back.
 * FormatOptionsToDevice writes back first and then configures the device from a copy. The frames
 * of one family share one option set, so a value written by one is seen by another when it loads.
 */
#include "ImageFormatFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <cmath>

#include "FormHelper.h"
#include "KVEditMenu.h"
#include "export/image/PDF.ImageOutputDevice.h"
#include "export/image/PDF.ThumbOutputDevice.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

using C = TFormatControl;

// Left edge of the control column. Property labels stand to its left, units to the right of their
// control.
constexpr int kControlLeft = 263;
constexpr int kRowHeight = 30;
// Space from the top of the lowest control to the bottom of the frame, by kind of control;
// GetDisplayHeight adds it.
constexpr int kCheckBoxMargin = 32;
constexpr int kComboBoxMargin = 35;

// The controls of a format's frame below the common ones, top to bottom.
TFormatControls ControlsOf(TImageFormat AFormat, bool AThumb) {
  // These three are in every set, and the frame constructor creates their controls without asking
  // for them. The load and store methods therefore use them without a null test.
  TFormatControls controls{C::fcExportAnnotations, C::fcGrayScale, C::fcScale};
  if (AThumb) controls.Include(C::fcExportTexts);
  switch (AFormat) {
    // Only the embedded images offer a color space; whole pages offer transparency and multi-page
    // output in its place.
    case TImageFormat::ifTiff:
      controls.Include(C::fcDensity), controls.Include(C::fcCompression);
      if (AThumb)
        controls.Include(C::fcTransparent), controls.Include(C::fcMultiPage);
      else
        controls.Include(C::fcColorSpace);
      break;
    case TImageFormat::ifBmp:
      controls.Include(C::fcPixelFormat);
      break;
    case TImageFormat::ifJpeg:
      controls.Include(C::fcDensity), controls.Include(C::fcQuality);
      break;
    case TImageFormat::ifJPeg2000:
      controls.Include(C::fcQuality);
      break;
    // Among the five formats the choosers create frames for, this is PNG.
    default:
      controls.Include(C::fcDensity), controls.Include(C::fcCompress);
      if (AThumb) controls.Include(C::fcTransparent);
  }
  return controls;
}

// Selects by the stored enum value, not by position. ANone is the index used when the value is not
// listed; -1 leaves the box without a selection.
template <typename T>
void SelectData(QComboBox& ABox, T AValue, int ANone) {
  const int index = ABox.findData(static_cast<int>(AValue));
  ABox.setCurrentIndex(index >= 0 ? index : ANone);
}

// ANone covers both a box this format does not have and a box without a selection.
template <typename T>
T SelectedData(const QComboBox* ABox, T ANone) {
  return ABox && ABox->currentIndex() >= 0 ? static_cast<T>(ABox->currentData().toInt()) : ANone;
}

}  // namespace

// The order of the blocks is the order on screen, because each added control moves FNextTop down.
// Changes made to the controls here reach nobody, as FOnChanged is assigned only after
// construction.
TImageFormatFrame::TImageFormatFrame(TImageFormat AFormat, TFormatControls AControls, bool AThumb)
    : FImageFormat(AFormat), FThumb(AThumb) {
  resize(660, 300);
  const bool tiff = AFormat == TImageFormat::ifTiff;
  if (AControls.Contains(C::fcExportTexts)) cbExportTexts = AddCheckBox(TextToTranslate(u"Texte ausgeben"));
  cbExportAnnotations = AddCheckBox(TextToTranslate(u"Anmerkungen ausgeben"));
  cbGrayScale = AddCheckBox(tiff ? TextToTranslate(u"Schwarzweiß") : TextToTranslate(u"Graustufen"));
  AddLabel(TextToTranslate(u"Skalierung:"), 0, FNextTop + 4, true);
  sbScale = new QSpinBox(this);
  sbScale->setRange(1, 500);
  sbScale->setSingleStep(1);
  sbScale->setValue(100);
  sbScale->move(kControlLeft, FNextTop);
  // The spin box does not expose its line edit publicly, so it is looked up as a child widget.
  new TKVEditMenu(*sbScale->findChild<QLineEdit*>());
  AddLabel(TextToTranslate(u"Prozent"), kControlLeft + sbScale->sizeHint().width() + 6, FNextTop + 4, false);
  connect(sbScale, &QSpinBox::valueChanged, this, [this] { BaseSomethingChanged(); });
  ControlAdded(sbScale, kComboBoxMargin);
  if (AControls.Contains(C::fcDensity)) {
    cbxDensity = AddComboBox(TextToTranslate(u"Auflösung:"), TextToTranslate(u"dpi"));
    // SetDensityToComboBox selects these entries by position, 72 at 0 up to 1200 at 4, so the
    // order here and the indices there must change together.
    for (const auto& [text, value] : {std::pair{"  72", 72}, {" 150", 150}, {" 300", 300}, {" 600", 600}, {"1200", 1200}})
      cbxDensity->addItem(QString::fromLatin1(text), value);
  }
  if (AControls.Contains(C::fcCompression)) {
    cbxCompress = AddComboBox(TextToTranslate(u"Komprimierung:"), nullptr);
    // Nothing is selected before the first fill, so the box stays without a selection until the
    // options are loaded.
    FillCompressionComboBox();
  }
  if (AControls.Contains(C::fcColorSpace)) {
    cbxColorSpace = AddComboBox(TextToTranslate(u"Farbraum:"), nullptr);
    FillColorSpaceComboBox();
  }
  if (AControls.Contains(C::fcPixelFormat)) {
    cbxPixelFormat = AddComboBox(TextToTranslate(u"Farbtiefe:"), TextToTranslate(u"bit / Pixel"));
    for (const auto& [text, value] : {std::pair{" 1", TBmpPixelFormat::bpf1bit}, {" 8", TBmpPixelFormat::bpf8bit},
                                      {"24", TBmpPixelFormat::bpf24bit}, {"32", TBmpPixelFormat::bpf32bit}})
      cbxPixelFormat->addItem(QString::fromLatin1(text), static_cast<int>(value));
  }
  if (AControls.Contains(C::fcQuality)) {
    AddLabel(TextToTranslate(u"Ausgabequalität:"), 0, FNextTop + 4, true);
    tbCompress = new QSlider(Qt::Horizontal, this);
    // Ten steps stand for a quality of 0 to 100, see SetQualityToTrackBar.
    tbCompress->setRange(0, 10);
    tbCompress->setGeometry(kControlLeft, FNextTop, 200, 22);
    connect(tbCompress, &QSlider::valueChanged, this, [this] { BaseSomethingChanged(); });
    // The slider takes two lines. With the slider at 100, its captions stand at 124, and
    // ControlAdded, called for the caption, puts the next row at 154.
    FNextTop += 24;
    AddLabel(TextToTranslate(u"gering (komprimiert)"), kControlLeft, FNextTop, false);
    QLabel* high = AddLabel(u"hoch ", kControlLeft + 170, FNextTop, false);
    ControlAdded(high, kCheckBoxMargin);
  }
  if (AControls.Contains(C::fcCompress)) cbCompress = AddCheckBox(TextToTranslate(u"Komprimierung"));
  if (AControls.Contains(C::fcTransparent)) cbTransparent = AddCheckBox(TextToTranslate(u"Transparenter Hintergrund"));
  if (AControls.Contains(C::fcMultiPage)) cbMultiPageTiff = AddCheckBox(TextToTranslate(u"Mehrseitiges TIFF erzeugen"));
  TFormHelper::SetOSSystemFonts(*this);
  // Must follow the font change, since label positions depend on text widths in the final font.
  ReAnchorFrameControls();
}

QCheckBox* TImageFormatFrame::AddCheckBox(const char16_t* ACaption) {
  auto* box = new QCheckBox(this);
  box->move(kControlLeft, FNextTop);
  // The source text is kept so that a language switch translates from the source again, not from
  // an earlier translation.
  FTexts.push_back({box, ACaption, false});
  ApplyText(FTexts.back());
  connect(box, &QCheckBox::toggled, this, [this] { BaseSomethingChanged(); });
  ControlAdded(box, kCheckBoxMargin);
  return box;
}

// AUnit may be null for a box without a unit. The change signal is connected before the caller
// adds entries, so a refill of a live box has to block signals.
QComboBox* TImageFormatFrame::AddComboBox(const char16_t* ALabel, const char16_t* AUnit) {
  AddLabel(ALabel, 0, FNextTop + 4, true);
  auto* box = new QComboBox(this);
  box->setGeometry(kControlLeft, FNextTop, 160, 24);
  if (AUnit) AddLabel(AUnit, kControlLeft + 166, FNextTop + 4, false);
  connect(box, &QComboBox::currentIndexChanged, this, [this] { BaseSomethingChanged(); });
  ControlAdded(box, kComboBoxMargin);
  return box;
}

QLabel* TImageFormatFrame::AddLabel(const char16_t* AText, int AX, int AY, bool APropertyLabel) {
  auto* label = new QLabel(this);
  label->move(AX, AY);
  FTexts.push_back({label, AText, APropertyLabel});
  ApplyText(FTexts.back());
  return label;
}

// Records the control as the lowest so far, which fixes the frame's height, and opens the next row
// 30 below its top: a control at 40 puts the next one at 70. Controls must be added from top to
// bottom.
void TImageFormatFrame::ControlAdded(QWidget* AControl, int AMargin) {
  FLowestTop = AControl->y();
  FLowestMargin = AMargin;
  FNextTop = AControl->y() + kRowHeight;
}

void TImageFormatFrame::ApplyText(const TText& AText) {
  const QString text = ToQString(TranslateText(AText.Source));
  if (auto* label = qobject_cast<QLabel*>(AText.Control)) {
    label->setText(text);
    // The widget is resized to its text, because neighbours are placed by its position and width.
    label->adjustSize();
  } else if (auto* box = qobject_cast<QCheckBox*>(AText.Control)) {
    box->setText(text);
    box->adjustSize();
  }
}

// Rebuilds the entries in the current language and keeps the selected position, which is valid
// because the entries come in a fixed order.
void TImageFormatFrame::FillCompressionComboBox() {
  const int selected = cbxCompress->currentIndex();
  // Clearing and adding move the current index. Without the blocker, a language switch would be
  // reported as an edit by the user.
  const QSignalBlocker quiet(cbxCompress);
  cbxCompress->clear();
  for (const auto& [text, value] : {std::pair{TextToTranslate(u"Keine"), TTIFFCompressionMethod::cmNone},
                                    {u"Adobe Deflate", TTIFFCompressionMethod::cmAdobeDeflate},
                                    {u"LZW", TTIFFCompressionMethod::cmLZW}, {u"JPEG", TTIFFCompressionMethod::cmJPEG},
                                    {u"CCITT-FAX G4", TTIFFCompressionMethod::cmFaxG4}})
    cbxCompress->addItem(ToQString(TranslateText(text)), static_cast<int>(value));
  cbxCompress->setCurrentIndex(selected);
}

// Works like FillCompressionComboBox. The automatic entry must stay first, since
// SetColorSpaceToComboBox falls back to index 0.
void TImageFormatFrame::FillColorSpaceComboBox() {
  const int selected = cbxColorSpace->currentIndex();
  const QSignalBlocker quiet(cbxColorSpace);
  cbxColorSpace->clear();
  for (const auto& [text, value] : {std::pair{TextToTranslate(u"Automatisch"), TTiffImageFormat::tifAuto},
                                    {TextToTranslate(u"Graustufen"), TTiffImageFormat::tifGrayscale},
                                    {TextToTranslate(u"Monochrom"), TTiffImageFormat::tifMonochrome}})
    cbxColorSpace->addItem(ToQString(TranslateText(text)), static_cast<int>(value));
  cbxColorSpace->setCurrentIndex(selected);
}

// Loads the controls from the option set unless that has been done already, so returning to a
// frame does not overwrite what its controls show.
void TImageFormatFrame::SetFormatOptions() {
  if (FIsInitialized) return;
  FIsUpdating = true;
  // The destructor clears the flag on every way out, also when loading throws. A flag left set
  // would silence all later edits.
  struct TDone {
    bool& Updating;
    ~TDone() { Updating = false; }
  } done{FIsUpdating};
  DoSetFormatOptions();
  // Set only after loading has finished, so a load that failed is tried again at the next call.
  FIsInitialized = true;
}

// Every control's change signal ends here. Changes caused by loading the options are dropped, and
// only the others reach the chooser.
void TImageFormatFrame::BaseSomethingChanged() {
  if (!FIsUpdating && FOnChanged) FOnChanged();
}

void TImageFormatFrame::SwitchLanguage() {
  for (const TText& text : FTexts) ApplyText(text);
  // List entries are not part of FTexts, so the two lists with translated entries are filled
  // again. The density and pixel format lists hold plain numbers.
  if (cbxCompress) FillCompressionComboBox();
  if (cbxColorSpace) FillColorSpaceComboBox();
  TFormHelper::SetOSSystemFonts(*this);
  ReAnchorFrameControls();
}

void TImageFormatFrame::ReAnchorFrameControls() {
  QLabel* unit = nullptr;
  for (const TText& text : FTexts) {
    auto* label = qobject_cast<QLabel*>(text.Control);
    if (!label) continue;
    if (text.PropertyLabel)
      label->move(GetPropertyLabelRight() - static_cast<int>(GetWidthOfText(text.Source, label->font())) - 2, label->y());
    if (text.Source == u"Prozent") unit = label;
  }
  // The compression list ends where the scale's unit ends.
  if (cbxCompress && unit) cbxCompress->resize(unit->x() + unit->width() - cbxCompress->x(), cbxCompress->height());
}

// A check box as the lowest control with its top at 218 gives 250; a combo box at the same place
// gives 253.
double TImageFormatFrame::GetDisplayHeight() const { return FLowestTop + FLowestMargin; }

void TImageFormatFrame::SetDensityToComboBox(int32_t AValue) {
  // Larger values are capped to the highest entry, so 2400 selects 1200.
  const int32_t value = std::min(AValue, 1200);
  // Any other unlisted value, such as 200, selects 300 for whole pages and 72 for embedded images.
  // The next GetFormatOptions then stores that choice in place of the old value.
  int index = FThumb ? 2 : 0;
  switch (value) {
    case 72: index = 0; break;
    case 150: index = 1; break;
    case 300: index = 2; break;
    case 600: index = 3; break;
    case 1200: index = 4; break;
    default: break;
  }
  cbxDensity->setCurrentIndex(index);
}

int32_t TImageFormatFrame::GetDensityFromComboBox() const {
  // The fallbacks match the default indices of SetDensityToComboBox.
  return SelectedData<int32_t>(cbxDensity, FThumb ? 300 : 72);
}

void TImageFormatFrame::SetCompressionToComboBox(TTIFFCompressionMethod AValue) {
  // An unknown method selects LZW, the same value the getter returns without a selection.
  SelectData(*cbxCompress, AValue, cbxCompress->findData(static_cast<int>(TTIFFCompressionMethod::cmLZW)));
}

TTIFFCompressionMethod TImageFormatFrame::GetCompressionFromComboBox() const {
  return SelectedData(cbxCompress, TTIFFCompressionMethod::cmLZW);
}

void TImageFormatFrame::SetColorSpaceToComboBox(TTiffImageFormat AValue) { SelectData(*cbxColorSpace, AValue, 0); }

TTiffImageFormat TImageFormatFrame::GetColorSpaceFromComboBox() const {
  return SelectedData(cbxColorSpace, TTiffImageFormat::tifAuto);
}

// An unlisted format leaves the box empty, and GetPixelFormatFromComboBox then returns 32 bit.
void TImageFormatFrame::SetPixelFormatToComboBox(TBmpPixelFormat AValue) { SelectData(*cbxPixelFormat, AValue, -1); }

TBmpPixelFormat TImageFormatFrame::GetPixelFormatFromComboBox() const {
  return SelectedData(cbxPixelFormat, TBmpPixelFormat::bpf32bit);
}

void TImageFormatFrame::SetQualityToTrackBar(int32_t AQuality) {
  // Rounds to the nearest step, with halves going to the even one in the default rounding mode: 75
  // gives step 8 and reads back as 80, 65 gives step 6 and reads back as 60. The slider limits
  // values outside its range to 0 or 10.
  tbCompress->setValue(static_cast<int>(std::nearbyint(AQuality / 10.0)));
}

int32_t TImageFormatFrame::GetQualityFromTrackBar() const { return 10 * tbCompress->value(); }

// FOptions refers to the caller's option set, which must outlive the frame.
TFrameImageFormatBase::TFrameImageFormatBase(TImageFormat AFormat, TImageFormatOptions& AOptions)
    : TImageFormatFrame(AFormat, ControlsOf(AFormat, false), false), FOptions(AOptions) {}

void TFrameImageFormatBase::DoSetFormatOptions() {
  cbExportAnnotations->setChecked(FOptions.ExportAnnotations);
  cbGrayScale->setChecked(FOptions.GrayScale);
  // The resolution is shown as it is in the percent box, unlike the scale factor of whole pages.
  // The box limits it to 1 to 500.
  sbScale->setValue(FOptions.ImageResolution);
  // From here on, a control exists only if the format's set includes it, so each one is tested.
  if (cbxDensity) SetDensityToComboBox(FOptions.TiffDensity);
  if (cbxCompress) SetCompressionToComboBox(FOptions.TiffCompression);
  if (cbxColorSpace) SetColorSpaceToComboBox(FOptions.TiffImageFormat);
  if (cbxPixelFormat) SetPixelFormatToComboBox(FOptions.BmpPixelFormat);
  if (tbCompress) SetQualityToTrackBar(FOptions.JPGCompressionQuality);
  if (cbCompress) cbCompress->setChecked(FOptions.Compress);
}

// Writes only the fields this format has controls for; a JPEG frame leaves the TIFF compression as
// it was. The format itself is not written here but by the chooser's Finalize.
void TFrameImageFormatBase::GetFormatOptions() {
  FOptions.ExportAnnotations = cbExportAnnotations->isChecked();
  FOptions.GrayScale = cbGrayScale->isChecked();
  FOptions.ImageResolution = sbScale->value();
  if (cbxDensity) FOptions.TiffDensity = GetDensityFromComboBox();
  if (cbxCompress) FOptions.TiffCompression = GetCompressionFromComboBox();
  if (cbxColorSpace) FOptions.TiffImageFormat = GetColorSpaceFromComboBox();
  if (cbxPixelFormat) FOptions.BmpPixelFormat = GetPixelFormatFromComboBox();
  if (tbCompress) FOptions.JPGCompressionQuality = GetQualityFromTrackBar();
  if (cbCompress) FOptions.Compress = cbCompress->isChecked();
}

bool TFrameImageFormatBase::FormatOptionsToDevice(TCustomOutputDevice& ADevice) {
  auto* device = dynamic_cast<TImageOutputDevice*>(&ADevice);
  // A device of another kind is refused before any option is changed.
  if (!device) return false;
  GetFormatOptions();
  // The shared set may still name another format, as Finalize has not necessarily run. The copy
  // gets this frame's format without changing the stored one.
  TImageFormatOptions options = FOptions;
  options.ImageFormat = FImageFormat;
  return ImageFormatOptionsToDevice(options, *device);
}

TFrameThumbFormatBase::TFrameThumbFormatBase(TImageFormat AFormat, TThumbFormatOptions& AOptions)
    : TImageFormatFrame(AFormat, ControlsOf(AFormat, true), true), FOptions(AOptions) {}

void TFrameThumbFormatBase::DoSetFormatOptions() {
  // ControlsOf includes this check box for every whole-page format, so it needs no null test.
  cbExportTexts->setChecked(FOptions.ExportTexts);
  cbExportAnnotations->setChecked(FOptions.ExportAnnotations);
  cbGrayScale->setChecked(FOptions.GrayScale);
  // The factor is stored as a fraction and shown in percent, so 1.5 becomes 150. Rounding matters:
  // 0.29 * 100 in double lies just below 29, and a bare cast would show 28.
  sbScale->setValue(static_cast<int>(std::nearbyint(FOptions.ScaleFactor * 100)));
  if (cbxDensity) SetDensityToComboBox(FOptions.TiffDensity);
  if (cbxCompress) SetCompressionToComboBox(FOptions.TiffCompression);
  if (cbxPixelFormat) SetPixelFormatToComboBox(FOptions.BmpPixelFormat);
  if (tbCompress) SetQualityToTrackBar(FOptions.JPGCompressionQuality);
  if (cbCompress) cbCompress->setChecked(FOptions.Compress);
  if (cbTransparent) cbTransparent->setChecked(FOptions.TransparentBackground);
  if (cbMultiPageTiff) cbMultiPageTiff->setChecked(FOptions.Multipage);
}

void TFrameThumbFormatBase::GetFormatOptions() {
  FOptions.ExportTexts = cbExportTexts->isChecked();
  FOptions.ExportAnnotations = cbExportAnnotations->isChecked();
  FOptions.GrayScale = cbGrayScale->isChecked();
  // Turns the percentage back into a factor, 150 into 1.5, the reverse of DoSetFormatOptions.
  FOptions.ScaleFactor = sbScale->value() / 100.0;
  if (cbxDensity) FOptions.TiffDensity = GetDensityFromComboBox();
  if (cbxCompress) FOptions.TiffCompression = GetCompressionFromComboBox();
  if (cbxPixelFormat) FOptions.BmpPixelFormat = GetPixelFormatFromComboBox();
  if (tbCompress) FOptions.JPGCompressionQuality = GetQualityFromTrackBar();
  if (cbCompress) FOptions.Compress = cbCompress->isChecked();
  // Present for TIFF and PNG; for the other formats the stored value stays as it is.
  if (cbTransparent) FOptions.TransparentBackground = cbTransparent->isChecked();
  if (cbMultiPageTiff) FOptions.Multipage = cbMultiPageTiff->isChecked();
}

// Follows the same steps as for embedded images: check the device type, store the controls, then
// configure the device from a copy that carries this frame's format. The controls are thus written
// to the shared set even if configuring the device fails.
bool TFrameThumbFormatBase::FormatOptionsToDevice(TCustomOutputDevice& ADevice) {
  auto* device = dynamic_cast<TThumbOutputDevice*>(&ADevice);
  if (!device) return false;
  GetFormatOptions();
  TThumbFormatOptions options = FOptions;
  options.ImageFormat = FImageFormat;
  return ThumbFormatOptionsToDevice(options, *device);
}

}  // namespace vl
