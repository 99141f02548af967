#include "XlsxWorkbookSource.h"

#include "EmptyWorkbook.h"
#include "UEscherOPTRecord.h"
#include "UXlsBlipStore.h"
#include "UXlsEscher.h"
#include "Workbook.h"
#include "XlsxDocumentProperties.h"
#include "XlsxDrawingWriter.h"
#include "XlsxLegacySource.h"
#include "XlsxModelDrawingObjects.h"
#include "XlsxModelLegacyShapes.h"
#include "XlsxModelPeriphery.h"

namespace vl::xls {

TXlsxWorkbookSource::TXlsxWorkbookSource(TWorkbook& workbook, const TWorkbookFileSettings* settings,
                                         uint8_t error_actions, UnicodeString file_name)
    : workbook_(workbook),
      settings_(settings),
      error_actions_(error_actions),
      file_name_(std::move(file_name)),
      image_(GenericOtherStreams(CurrentFileTime())),
      drawing_values_(std::make_unique<TXlsxModelDrawingValues>(workbook)) {}

TXlsxWorkbookSource::~TXlsxWorkbookSource() = default;

IWorkbookGlobals& TXlsxWorkbookSource::Globals() const { return workbook_.Globals(); }

int32_t TXlsxWorkbookSource::SheetCount() const { return workbook_.Sheets().Get_Count(); }

int32_t TXlsxWorkbookSource::RecalcVersion() const { return settings_ ? settings_->RecalcVersion : 0; }

bool TXlsxWorkbookSource::HasMacros() const { return workbook_.Globals().Get_HasMacro(); }

bool TXlsxWorkbookSource::SheetHasAutoFilter(int32_t sheet) const {
  return workbook_.Sheets().Get_Item(sheet)->AutoFilterColumnCount > 0;
}

void TXlsxWorkbookSource::SetStandardProperty(TPropertyId id, const UnicodeString& value) {
  const TImagePropertyReader image(&image_);
  file_props_.SetStandardProperty(image.Reader(), id, value);
}

const TEscherBStoreRecord* TXlsxWorkbookSource::NumberedStore(bool header_footer) const {
  TDrawingGroup* group = workbook_.Globals().DrawingGroup(header_footer);
  if (!group) return nullptr;
  group->FixBSEPositions();
  return group->Get_BStore();
}

// Their media numbers follow those of the sheet drawings' pictures.
std::vector<TXlsxHeaderFooterPicture> TXlsxWorkbookSource::HeaderFooterPictures(const TSheet& sheet) const {
  const TEscherBStoreRecord* sheet_store = NumberedStore(false);
  NumberedStore(true);
  const int32_t first = sheet_store ? sheet_store->Get_Count() : 0;
  std::vector<TXlsxHeaderFooterPicture> pictures;
  for (const TEscherOPTRecord* options : sheet.HeaderFooterObjectDrawing().HeaderOrFooterPictures()) {
    if (options->BStorePos() < 0) continue;
    const THeaderOrFooterAnchor anchor = TDrawing::HeaderAnchorOf(*options);
    const UnicodeString extension = TXlsxDrawingWriter::GetDefaultExt(
        TXlsxDrawingWriter::GetContentType(static_cast<int32_t>(options->ImageType())));
    pictures.push_back({options, options->ShapeId(), double(anchor.Width), double(anchor.Height),
                        {first + options->BStorePos(), extension.empty() ? extension : extension.substr(1)}});
  }
  return pictures;
}

const TEscherBStoreRecord* TXlsxWorkbookSource::PictureStore(bool header_footer) const {
  return NumberedStore(header_footer);
}

std::vector<const IXlsxDrawingObject*> TXlsxWorkbookSource::DrawingObjects(int32_t sheet) const {
  NumberedStore(false);  // the objects give the pictures' store positions
  auto& objects = drawing_objects_[sheet];
  objects = ModelDrawingObjects(*workbook_.Sheets().Get_Item(sheet), *drawing_values_,
                                workbook_.Globals().Fonts());
  std::vector<const IXlsxDrawingObject*> list;
  for (const auto& object : objects) list.push_back(object.get());
  return list;
}

const TXlsxSheetLegacy* TXlsxWorkbookSource::SheetLegacy(int32_t sheet) const {
  NumberedStore(false);
  auto legacy = std::make_unique<TXlsxSheetLegacy>();
  TSheet& model_sheet = *workbook_.Sheets().Get_Item(sheet);
  legacy->Objects = ModelLegacyShapes(model_sheet, *drawing_values_, workbook_.Globals().Fonts());
  legacy->Comments = ModelComments(model_sheet, *drawing_values_, workbook_.Globals().Fonts());
  legacy->Formulas = drawing_values_.get();
  legacy->HeaderFooterPictures = HeaderFooterPictures(model_sheet);
  if (legacy->Objects.empty() && legacy->Comments.empty() && legacy->HeaderFooterPictures.empty()) legacy.reset();
  return (legacy_[sheet] = std::move(legacy)).get();
}

}  // namespace vl::xls
