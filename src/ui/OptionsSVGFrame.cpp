/*
 * Maps four check boxes to a set of drawing options, one box for each kind of content.
 * DoSetFormatData ticks the boxes from the stored set, and Chosen builds a new set from them for
 * both storing and converting.
 */
#include "OptionsSVGFrame.h"

#include <QCheckBox>

#include "export/vector/svg/SVGOutputDevice.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

TFrameOptionsSVG::TFrameOptionsSVG(TSVGFormatOptions& AOptions, QWidget* AParent)
    : TFrameOptionsBase(AOptions, AParent), FSVGOptions(AOptions) {
  // The table holds the addresses of the member pointers because the boxes do not exist yet; the
  // loop creates each one and stores it through its address.
  const std::pair<QCheckBox**, const char16_t*> boxes[] = {{&cbExportTexts, TextToTranslate(u"Texte ausgeben")},
                                                           {&cbExportPaths, TextToTranslate(u"Linien und Pfade ausgeben")},
                                                           {&cbExportImages, u"Bilder ausgeben"},
                                                           {&cbExportAnnotations, TextToTranslate(u"Anmerkungen ausgeben")}};
  int y = 8;
  for (const auto& box : boxes) {
    *box.first = new QCheckBox(FLayoutClient);
    (*box.first)->move(255, y);
    SetTranslatedText(**box.first, box.second);
    (*box.first)->adjustSize();
    connect(*box.first, &QCheckBox::clicked, this, [this] { BaseSomethingChanged(); });
    // The rows land at 8, 32, 56 and 80, so DoGetDisplayHeight gives 80 + 32 = 112. A box added
    // after the last one has to take its place there.
    y += 24;
  }
  FormCreate();
  FOutputFormat = TPdfOutputFormat::ofSVG;
}

double TFrameOptionsSVG::DoGetDisplayHeight() { return cbExportAnnotations->y() + 32; }

void TFrameOptionsSVG::DoSetFormatData() {
  const TSVGDrawingOptions& options = FSVGOptions.FSVGDrawingOptions;
  cbExportTexts->setChecked(options.Contains(TSVGDrawingOption::svgTexts));
  cbExportPaths->setChecked(options.Contains(TSVGDrawingOption::svgPaths));
  cbExportImages->setChecked(options.Contains(TSVGDrawingOption::svgImages));
  cbExportAnnotations->setChecked(options.Contains(TSVGDrawingOption::svgAnnots));
}

// Starts from a fresh set, so clearing a box removes its option without an explicit exclude.
TSVGDrawingOptions TFrameOptionsSVG::Chosen() const {
  TSVGDrawingOptions options;
  if (cbExportTexts->isChecked()) options.Include(TSVGDrawingOption::svgTexts);
  if (cbExportPaths->isChecked()) options.Include(TSVGDrawingOption::svgPaths);
  if (cbExportImages->isChecked()) options.Include(TSVGDrawingOption::svgImages);
  if (cbExportAnnotations->isChecked()) options.Include(TSVGDrawingOption::svgAnnots);
  return options;
}

bool TFrameOptionsSVG::OptionsToDevice(TCustomOutputDevice& ADevice) {
  auto* device = dynamic_cast<TSVGOutputDevice*>(&ADevice);
  if (!device) return false;
  // The copy keeps the other stored SVG options and leaves FSVGOptions unchanged; only the drawing
  // set comes from the boxes.
  TSVGFormatOptions options = FSVGOptions;
  options.FSVGDrawingOptions = Chosen();
  return vl::OptionsToDevice(options, *device);
}

}  // namespace vl
