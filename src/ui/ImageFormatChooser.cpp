/*
 * Switches between per-format option frames that all edit one shared option set. Choosing a list
 * entry leads through CbxImageFormatChange to ShowFormatFrame, which first saves an edited frame,
 * then loads and embeds the next one. Frames report edits through FOnChanged, which sets
 * FIsChanged and informs the host. The derived constructors add the frames after the base has
 * built the list, and Initialize must run after that to show one.
 */
#include "ImageFormatChooser.h"

#include <QComboBox>
#include <QLabel>

#include "FormHelper.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// The options area starts below this row, so each height given to the host is this value plus the
// frame's own height.
constexpr int kFormatRowHeight = 40;

}  // namespace

TImageFormatChooser::TImageFormatChooser(TImageFormat& AFormat)
    : FFormat(AFormat), FLayoutImageFormat(new QWidget(this)), FLayoutFormatOptions(new QWidget(this)) {
  resize(660, 360);
  FLayoutImageFormat->setGeometry(0, 0, 660, kFormatRowHeight);
  FLayoutFormatOptions->setGeometry(0, kFormatRowHeight, 660, 320);
  lblImageFormat = new QLabel(FLayoutImageFormat);
  cbxImageFormat = new QComboBox(FLayoutImageFormat);
  cbxImageFormat->setGeometry(263, 8, 160, 24);
  lblImageFormat->move(0, 12);
  for (const auto& [text, format] : {std::pair{"JPEG", TImageFormat::ifJpeg}, {"JPEG-2000", TImageFormat::ifJPeg2000},
                                     {"BMP", TImageFormat::ifBmp}, {"PNG", TImageFormat::ifPng},
                                     {"TIFF", TImageFormat::ifTiff}})
    cbxImageFormat->addItem(QString::fromLatin1(text), static_cast<int>(format));
  // Adding the first item selects it. Clearing the selection before the signal is connected makes
  // a later choice of JPEG at index 0 count as a change.
  cbxImageFormat->setCurrentIndex(-1);
  connect(cbxImageFormat, &QComboBox::currentIndexChanged, this, [this] { CbxImageFormatChange(); });
  SwitchLanguage();
}

// Takes ownership of the frame. The format is read before the move, since AFrame is null
// afterwards.
void TImageFormatChooser::AddFrame(std::unique_ptr<TImageFormatFrame> AFrame) {
  AFrame->FOnChanged = [this] { FormatOptionsChanged(); };
  AFrame->hide();
  const TImageFormat format = AFrame->GetImageFormat();
  FFrames[format] = std::move(AFrame);
}

void TImageFormatChooser::CbxImageFormatChange() {
  // A cleared selection has no data, and toInt would turn that into format value 0.
  if (cbxImageFormat->currentIndex() < 0) return;
  ShowFormatFrame(static_cast<TImageFormat>(cbxImageFormat->currentData().toInt()));
  if (FOnOptionsChanged) FOnOptionsChanged();
}

void TImageFormatChooser::Initialize(TImageFormat AFormat) {
  const int index = cbxImageFormat->findData(static_cast<int>(AFormat));
  const int chosen = index >= 0 ? index : 0;
  // The list signals only a real change of index, so showing the entry already selected needs the
  // direct call.
  if (cbxImageFormat->currentIndex() == chosen)
    CbxImageFormatChange();
  else
    cbxImageFormat->setCurrentIndex(chosen);
}

void TImageFormatChooser::Finalize() {
  if (!FCurrentFrame) return;
  FFormat = FCurrentFrame->GetImageFormat();
  FCurrentFrame->GetFormatOptions();
}

double TImageFormatChooser::DisplayHeight() const {
  return kFormatRowHeight + (FCurrentFrame ? FCurrentFrame->GetDisplayHeight() : 0);
}

void TImageFormatChooser::ReAnchorFrameControls() {
  lblImageFormat->move(cbxImageFormat->x() - lblImageFormat->width(), lblImageFormat->y());
  for (auto& [format, frame] : FFrames) frame->ReAnchorFrameControls();
}

void TImageFormatChooser::SwitchLanguage() {
  lblImageFormat->setText(ToQString(TranslateText(u"Bildformat:")));
  // ReAnchorFrameControls places the label by its width, so the new text must be sized first.
  lblImageFormat->adjustSize();
  TFormHelper::SetOSSystemFonts(*this);
  ReAnchorFrameControls();
  for (auto& [format, frame] : FFrames) frame->SwitchLanguage();
}

// Without the current frame, its unsaved edits stay: SetFormatOptions returns at once for a frame
// still initialized. With it, the controls are loaded again from the option set. Nothing happens
// before a first frame is shown.
void TImageFormatChooser::ResetInitializedStateOfFrames(bool AIncludeCurrentFrame) {
  if (!FCurrentFrame) return;
  for (auto& [format, frame] : FFrames)
    if (AIncludeCurrentFrame || frame.get() != FCurrentFrame) frame->ResetInitializedState();
  FCurrentFrame->SetFormatOptions();
}

bool TImageFormatChooser::OptionsToDevice(TCustomOutputDevice& ADevice) {
  return FCurrentFrame && FCurrentFrame->FormatOptionsToDevice(ADevice);
}

TImageFormatFrame* TImageFormatChooser::GetFormatFrame(TImageFormat AFormat) const {
  const auto found = FFrames.find(AFormat);
  return found == FFrames.end() ? nullptr : found->second.get();
}

void TImageFormatChooser::ShowFormatFrame(TImageFormat AFormat) {
  TImageFormatFrame* frame = GetFormatFrame(AFormat);
  if (!frame) {
    // Selecting TIFF comes back into this method through the list's signal. If a frame is already
    // shown, it simply stays.
    if (!FCurrentFrame) cbxImageFormat->setCurrentIndex(cbxImageFormat->findData(static_cast<int>(TImageFormat::ifTiff)));
    return;
  }
  // Carries shared values over. If the scale is set to 50 in the TIFF frame and JPEG is chosen,
  // the 50 is stored, the other frames are marked for reloading, and the JPEG frame reads 50
  // below. Storing must come before loading.
  if (FIsChanged && FCurrentFrame) {
    FCurrentFrame->GetFormatOptions();
    for (auto& [format, other] : FFrames)
      if (other.get() != FCurrentFrame) other->ResetInitializedState();
    FIsChanged = false;
  }
  frame->SetFormatOptions();
  // FCurrentFrame is still the previous frame here, so the new height is passed instead of being
  // left to DisplayHeight.
  if (FOnFormatFrameChanging) FOnFormatFrameChanging(kFormatRowHeight + frame->GetDisplayHeight());
  EmbeddLayout(*FLayoutFormatOptions, frame, FCurrentFrame ? static_cast<QWidget*>(this) : nullptr);
  frame->ReAnchorFrameControls();
  FCurrentFrame = frame;
}

void TImageFormatChooser::FormatOptionsChanged() {
  FIsChanged = true;
  if (FOnOptionsChanged) FOnOptionsChanged();
}

// The base holds a reference to the format field of the same option set the frames edit, so
// AOptions must outlive this widget.
TFrameImage::TFrameImage(TImageFormatOptions& AOptions) : TImageFormatChooser(AOptions.ImageFormat) {
  for (TImageFormat format : {TImageFormat::ifTiff, TImageFormat::ifJpeg, TImageFormat::ifBmp, TImageFormat::ifPng,
                              TImageFormat::ifJPeg2000})
    AddFrame(std::make_unique<TFrameImageFormatBase>(format, AOptions));
}

TFrameThumb::TFrameThumb(TThumbFormatOptions& AOptions) : TImageFormatChooser(AOptions.ImageFormat) {
  for (TImageFormat format : {TImageFormat::ifTiff, TImageFormat::ifJpeg, TImageFormat::ifBmp, TImageFormat::ifPng,
                              TImageFormat::ifJPeg2000})
    AddFrame(std::make_unique<TFrameThumbFormatBase>(format, AOptions));
}

}  // namespace vl
