#include <cmath>
#include <limits>

#include "KV_SysExceptions.h"
#include "KV_SysUtils.h"
#include "Autofit.h"
#include "SheetRecords.h"
#include "UEscherAnchorRecords.h"
#include "UEscherRecordCaches.h"
#include "UEscherOPTRecord.h"
#include "UExcelObjectList.h"
#include "UImageUtils.h"
#include "UShapeProperties.h"
#include "UXlsEscher.h"
#include "WbMessages.h"
#include "XlsFile.h"
#include "XlsxModelDrawingObjects.h"

namespace vl::xls {

namespace {

// High half the whole part, low half the fraction in 1/65536.
uint32_t FixedPoint1616(double value) {
  const double whole = std::trunc(value);
  if (!(whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max()))
    throw ERangeError(u"The value does not fit a 16.16 fixed-point number.");
  const auto fraction = static_cast<uint32_t>(static_cast<int32_t>((value - whole) * 65536.0)) & 0xFFFF;
  return static_cast<uint32_t>(static_cast<int32_t>(whole)) << 16 | fraction;
}

void IncAnchor(TShapeProperties& properties) {
  if (!properties.Anchor.IsNull()) properties.Anchor = properties.Anchor.Inc();
  for (int32_t i = 1; i <= properties.Get_ChildrenCount(); ++i) IncAnchor(*properties.Children(i));
}

}  // namespace

TDrawing& TXlsFile::CurrentDrawing() const { return CurrentSheet().ObjectDrawing(); }

TEscherOPTRecord* TXlsFile::ObjectOptions(int32_t index, const UnicodeString& path) const {
  TDrawing& drawing = CurrentDrawing();
  CheckRangeObjPath(path, index, 1, drawing.Get_ObjectCount(), WbParam::ObjectIndex);
  return drawing.FindOpt(index - 1, path);
}

int32_t TXlsFile::Get_ImageCount() const { return CurrentDrawing().Get_DrawingCount(); }

int32_t TXlsFile::Get_ObjectCount() const { return CurrentDrawing().Get_ObjectCount(); }

void TXlsFile::AddImage(const TBytes& data, TXlsImgType type, const TImageProperties& properties) {
  TSheet& sheet = CurrentSheet();
  const TSheetAnchorGrid grid(sheet);
  TXlsxModelDrawingValues values(*workbook_);
  sheet.ObjectDrawing().AddImage(data, type, *properties.Dec(), nullptr, &grid, &values);
}

UnicodeString TXlsFile::GetImageName(int32_t index) const {
  CheckRange(index, 1, Get_ImageCount(), WbParam::ImageIndex);
  return CurrentDrawing().GetBlip(index - 1)->Get_ShapeName();
}

IImagePropertiesPtr TXlsFile::GetImageProperties(int32_t index) const {
  CheckRange(index, 1, Get_ImageCount(), WbParam::ImageIndex);
  IImagePropertiesPtr properties = CurrentDrawing().GetImageProperties(index - 1);
  properties->IncNoCopy();
  return properties;
}

void TXlsFile::DeleteImage(int32_t index) {
  CheckRange(index, 1, Get_ImageCount(), WbParam::ImageIndex);
  CurrentDrawing().DeleteImage(index - 1);
}

int32_t TXlsFile::ImageIndexToObjectIndex(int32_t index) const {
  CheckRange(index, 1, Get_ImageCount(), WbParam::ImageIndex);
  return CurrentDrawing().ImageIndexToObjectIndex(index - 1) + 1;
}

int32_t TXlsFile::ObjectIndexToImageIndex(int32_t index) const {
  CheckRange(index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  return CurrentDrawing().ObjectIndexToImageIndex(index - 1) + 1;
}

TXlsImgType TXlsFile::GetImage(int32_t index, TStream& stream) const { return GetImage(index, u"", stream, false); }

TEscherOPTRecord* TXlsFile::PictureOptions(int32_t index, const UnicodeString& path, bool object_index) const {
  TDrawing& drawing = CurrentDrawing();
  if (!object_index) {
    CheckRange(index, 1, drawing.Get_DrawingCount(), WbParam::ImageIndex);
    return drawing.GetBlip(index - 1);
  }
  CheckRangeObjPath(path, index, 1, drawing.Get_ObjectCount(), WbParam::ImageIndex);
  TEscherOPTRecord* options = drawing.FindOpt(index - 1, path);
  if (!options) XlsMessages::ThrowException(XlsErr::xeObjectPathNotFound, {path});
  return options;
}

TXlsImgType TXlsFile::GetImage(int32_t index, const UnicodeString& path, TStream& stream, bool object_index) const {
  const TEscherOPTRecord* picture = PictureOptions(index, path, object_index);
  if (const TMsObj* obj = picture->GetObj(); obj && obj->Get_IsCamera()) {
    const TCellAddressRange cells = object_index ? GetObjectInputRange(index, path)
                                                 : GetObjectInputRange(ImageIndexToObjectIndex(index), u"");
    const TCellAddress first = cells.TopLeft(), last = cells.BottomRight();
    if (cells.HasValue() && first.Row() >= 1 && first.Col() >= 1 && last.Row() >= first.Row() &&
        last.Col() >= first.Col() && last.Row() <= TWbConsts::Get_Max_Rows() + 1 &&
        last.Col() <= TWbConsts::Get_Max_Columns() + 1)
      RenderFactory().RenderCells();
  }
  TXlsImgType type = TXlsImgType::Unrecognised;
  picture->GetImageFromStream(stream, type);
  return type;
}

void TXlsFile::SetImage(int32_t index, const TBytes& data, TXlsImgType type, bool object_index,
                        const UnicodeString& path) {
  TEscherOPTRecord* picture = PictureOptions(index, path, object_index);
  if (data.empty()) return picture->ReplaceImg(CurrentDrawing().BlankPicture(), TXlsImgType::Bmp);
  picture->ReplaceImg(data, type);
}

void TXlsFile::SetImageProperties(int32_t index, const TImageProperties& properties) {
  CheckRange(index, 1, Get_ImageCount(), WbParam::ImageIndex);
  const TSheetAnchorGrid grid(*current_sheet_);
  CurrentDrawing().SetImageProperties(index - 1, *properties.Dec(), &grid);
}

UnicodeString TXlsFile::FindObjectPath(const UnicodeString& shape_name) const {
  const TEscherDwgCache* cache = CurrentDrawing().DwgCache();
  return cache && cache->NameCache ? cache->NameCache->Find(shape_name) : UnicodeString();
}

void TXlsFile::SetObjectAnchor(int32_t index, const UnicodeString& path, const TClientAnchor& anchor) {
  TEscherOPTRecord* options = ObjectOptions(index, path);
  if (!options) return;
  const TSheetAnchorGrid grid(*current_sheet_);
  options->SetAnchor(anchor.Dec(), &grid);
}

void TXlsFile::SetObjectProperty(int32_t index, const UnicodeString& path, int32_t option, const THyperLink& link) {
  TEscherOPTRecord* options = ObjectOptions(index, path);
  if (!options) return;
  TDrawingHyperlink target;
  target.Target = link.Text.empty() ? u"#" + link.TextMark : link.TextMark.empty() ? link.Text : link.Text + u"#" + link.TextMark;
  target.TargetFrame = link.TargetFrame;
  target.Tooltip = link.Hint;
  options->SetHLinkProperty(option, target);
}

void TXlsFile::ClearImage(int32_t index) {
  CheckRange(index, 1, Get_ImageCount(), WbParam::ImageIndex);
  CurrentDrawing().ClearImage(index - 1);
}

void TXlsFile::SetSheetBackground(const TBytes& picture) {
  TSheet& sheet = CurrentSheet();
  if (picture.empty()) return sheet.BgPic.reset();
  sheet.BgPic = std::make_unique<TBgPicRecord>(TImageUtils::GetImageType(picture), std::make_shared<const TBytes>(picture));
}

TBytes TXlsFile::GetSheetBackground(TXlsImgType& type) const {
  const TSheet& sheet = CurrentSheet();
  type = TXlsImgType::Unrecognised;
  return sheet.BgPic ? sheet.BgPic->GetXlsxData(type) : TBytes();
}

IShapePropertiesPtr TXlsFile::GetObjectProperties(int32_t index, const UnicodeString& path, bool full) const {
  CheckRange(index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  IShapePropertiesPtr properties = CurrentDrawing().GetObjectProperties(index - 1, path, full);
  if (properties) IncAnchor(*properties);
  return properties;
}

IShapePropertiesPtr TXlsFile::GetObjectPropertiesByShapeId(int64_t shape_id, bool full) const {
  const int32_t index = FindObjectByShapeId(shape_id);
  return index < 0 ? nullptr : GetObjectProperties(index, u"", full);
}

void TXlsFile::GetObjectsInRange(const TXlsCellRange& range, TExcelObjectList& objects) const {
  std::vector<int32_t> indexes;
  CurrentDrawing().GetObjectsInRange(false, range.Dec(), indexes, &objects);
}

UnicodeString TXlsFile::GetObjectName(int32_t index) const {
  CheckRange(index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  return CurrentDrawing().ObjectName(index - 1);
}

int64_t TXlsFile::GetObjectShapeId(int32_t index) const {
  CheckRange(index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  return CurrentDrawing().ShapeId(index - 1);
}

int32_t TXlsFile::FindObjectByShapeId(int64_t shape_id) const {
  const int32_t found = CurrentDrawing().FindShapeIdIndex(shape_id);
  return found < 0 ? -1 : found + 1;
}

TClientAnchor TXlsFile::GetObjectAnchor(int32_t index, const UnicodeString& path) const {
  CheckRange(index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  return CurrentDrawing().GetObjectAnchor(index - 1, path).Inc();
}

void TXlsFile::SetObjectName(int32_t index, const UnicodeString& path, const UnicodeString& name) {
  TDrawing& drawing = CurrentDrawing();
  CheckRangeObjPath(path, index, 1, drawing.Get_ObjectCount(), WbParam::ObjectIndex);
  drawing.SetObjectName(index - 1, path, name);
}

void TXlsFile::SetObjectText(int32_t index, const UnicodeString& path, const TRichString& text) {
  TDrawing& drawing = CurrentDrawing();
  CheckRangeObjPath(path, index, 1, drawing.Get_ObjectCount(), WbParam::ObjectIndex);
  TEscherContainerRecord* container = drawing.Navigate(index - 1, path);
  if (!container) XlsMessages::ThrowException(XlsErr::xeObjectPathNotFound, {path});
  drawing.SetObjectText(*container, text, nullptr, workbook_->Globals().Fonts());
}

void TXlsFile::SetObjectProperty(int32_t index, const UnicodeString& path, int32_t option, int64_t value) {
  if (TEscherOPTRecord* options = ObjectOptions(index, path))
    options->SetLongProperty(option, static_cast<uint32_t>(value));
}

void TXlsFile::SetObjectProperty(int32_t index, const UnicodeString& path, int32_t option, double value) {
  const uint32_t fixed = FixedPoint1616(value);
  if (TEscherOPTRecord* options = ObjectOptions(index, path)) options->SetLongProperty(option, fixed);
}

void TXlsFile::SetObjectProperty(int32_t index, const UnicodeString& path, int32_t option, int32_t bit, bool value) {
  TEscherOPTRecord* options = ObjectOptions(index, path);
  if (!options) return;
  if (bit < 0 || bit > 15) TWbMessages::ThrowException(WbErr::feParamOutOfRange, {u"bit", bit, 0, 15});
  uint32_t word = options->GetUInt(option, 0) | 1u << (bit + 16);
  word = value ? word | 1u << bit : word & ~(1u << bit);
  options->SetLongProperty(option, word);
}

void TXlsFile::SetObjectProperty(int32_t index, const UnicodeString& path, int32_t option, const UnicodeString& value) {
  if (TEscherOPTRecord* options = ObjectOptions(index, path)) options->SetStringProperty(option, value);
}

void TXlsFile::DeleteObject(int32_t index, const UnicodeString& path) {
  TDrawing& drawing = CurrentDrawing();
  CheckRangeObjPath(path, index, 1, drawing.Get_ObjectCount(), WbParam::ObjectIndex);
  drawing.DeleteObject(index - 1, path);
}

}  // namespace vl::xls
