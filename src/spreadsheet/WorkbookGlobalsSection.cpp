#include "WorkbookGlobalsSection.h"

#include "KV_SysExceptions.h"
#include "RecordLoader.h"
#include "SheetRecords.h"
#include "UXlsEscher.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

int64_t SizeOfList(const TMiscRecordList& list) { return list.Get_TotalSize(); }

}  // namespace

int64_t TFileEncryption::TotalSize() const {
  return AddSizes({SizeOf(WriteProt.get()), Interface.Get_TotalSize(), SizeOf(WriteAccess.get()),
                   SizeOf(FileSharing.get())});
}

void TFileEncryption::SaveToStream(IDataStream& stream, TSaveData& save) const {
  // WRITEPROT comes first; the rest follows the encryption header and TEMPLATE, see SaveHead.
  Interface.SaveToStream(stream, save, 0);
  if (WriteAccess) WriteAccess->SaveToStream(stream, save, 0);
  if (FileSharing) FileSharing->SaveToStream(stream, save, 0);
}

int64_t TWorkbookProtection::TotalSize() const {
  return AddSizes({SizeOf(WindowProtect.get()), SizeOf(Protect.get()), SizeOf(Password.get()), SizeOf(Prot4Rev.get()),
                   SizeOf(Prot4RevPass.get())});
}

void TWorkbookProtection::SaveToStream(IDataStream& stream, TSaveData& save) const {
  for (const TBaseRecord* record : {WindowProtect.get(), Protect.get(), Password.get(), Prot4Rev.get(), Prot4RevPass.get()})
    if (record) record->SaveToStream(stream, save, 0);
}

TWorkbookGlobals::TWorkbookGlobals(const TWorkbookFileSettings* settings)
    : settings_(settings),
      fonts_(std::make_unique<TFontRecordList>()),
      formats_(std::make_unique<TFormatRecordList>()),
      styles_(std::make_unique<TStyleRecordList>()),
      style_xf_(std::make_unique<TXFRecordList>()),
      cell_xf_(std::make_unique<TXFRecordList>()),
      borders_(std::make_unique<TBorderList>()),
      patterns_(std::make_unique<TPatternList>()),
      colors_(std::make_unique<TWorkbookColors>()),
      sst_(std::make_unique<TSST>()),
      drawing_group_(std::make_unique<TDrawingGroup>(MsoDrawingGroupRecordId, 0)),
      header_drawing_group_(std::make_unique<TDrawingGroup>(HeaderPictureRecordId, 14)) {
  patterns_->EnsureRequiredFills();
}

TWorkbookGlobals::~TWorkbookGlobals() {
  drawing_group_->StartDestroying();
  header_drawing_group_->StartDestroying();
}

TDrawingGroup* TWorkbookGlobals::DrawingGroup(bool header_footer) const {
  return header_footer ? header_drawing_group_.get() : drawing_group_.get();
}

bool TWorkbookGlobals::AllowEnteringEmptyStrings() const { return settings_ && settings_->AllowEnteringEmptyStrings; }

void TWorkbookGlobals::LoadFromStream(IRecordLoader& loader, std::unique_ptr<TBOFRecord> bof) {
  loader.LoadGlobals(*this);
  EnsureRequiredRecords();
  styles_->AddBiff8Outlines();
  MakeXFUnique();
  SetBOF(std::move(bof));
}

void TWorkbookGlobals::EnsureRequiredRecords() {
  if (!Get_sBOF()) SetBOF(TBOFRecord::CreateEmptyWorkbook(0, -1));
  if (!Get_sEOF()) SetEOF(std::make_unique<TEOFRecord>());
  if (window1_.empty()) window1_.push_back(std::make_unique<TWindow1Record>());
  cell_xf_->EnsureMinimumCellXFs(*this);
  TXFRecordList::EnsureMinimumStyles(*styles_);
  if (fonts_->Get_Count() == 0) fonts_->AddFont(TWbFont());
}

void TWorkbookGlobals::MakeXFUnique() {
  for (TXFRecordList* list : {cell_xf_.get(), style_xf_.get()})
    for (int32_t i = 0; i < list->Get_Count(); ++i) {
      TXFRecord* xf = list->Get_Item(i);
      if (!xf) continue;
      const int32_t border = xf->BorderIndex == 0 ? 0 : borders_->MakeUnique(xf->BorderIndex);
      const int32_t fill = xf->PatternIndex <= 1 ? xf->PatternIndex : patterns_->MakeUnique(xf->PatternIndex);
      if (border == xf->BorderIndex && fill == xf->PatternIndex) continue;
      list->InvalidateCache(i, [&](TXFRecord& record) {
        record.BorderIndex = border;
        record.PatternIndex = fill;
      });
    }
}

int32_t TWorkbookGlobals::AddStyleFormat(const TWbFormat& format, const UnicodeString& name) {
  TWbFormat style = format;
  style.IsStyle = true;
  const UnicodeString valid = TStyleRecord::ValidateName(name, true);
  const int32_t existing = styles_->GetStyle(valid);
  if (existing >= 0 && existing < style_xf_->Get_Count()) {
    style_xf_->Set_Item(existing, std::make_unique<TXFRecord>(style, existing == 0, *this, false));
    cell_xf_->UpdateChangedStyleInCellXF(existing, style_xf_->Get_Item(existing), false);
    return existing;
  }
  style_xf_->Add(std::make_unique<TXFRecord>(style, false, *this, false));
  return style_xf_->Get_Count() - 1;
}

TWbFormat TWorkbookGlobals::GetCellFormat(int32_t index) const {
  if (index < 0 || index >= cell_xf_->Get_Count()) index = 0;
  return cell_xf_->Get_Item(index)->WbFormat(*styles_, *fonts_, *patterns_, *borders_, *formats_);
}

TWbFormat TWorkbookGlobals::GetStyleFormat(int32_t index) const {
  if (index < 0 || index >= style_xf_->Get_Count()) index = 0;
  return style_xf_->Get_Item(index)->WbFormat(*styles_, *fonts_, *patterns_, *borders_, *formats_);
}

TWbFont TWorkbookGlobals::GetDefaultFont() const {
  const int32_t font = cell_xf_->Get_Count() > 0 ? cell_xf_->Get_Item(0)->FontIndex : 0;
  return fonts_->GetFont(font);
}

void TWorkbookGlobals::SheetSetOffset(int32_t index, int64_t offset) {
  if (offset < 0 || offset > 0xFFFFFFFFLL) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  bound_sheets_.Sheets.Get_Item(index)->SetOffset(offset);
}

void TWorkbookGlobals::InsertSheets(int32_t position, int32_t option_flags, int32_t count,
                                    const UnicodeString& base_name) {
  for (int32_t i = 0; i < count; ++i) bound_sheets_.InsertSheet(position + i, option_flags, base_name);
  BookReferences.InsertSheets(position, count);
  DefinedNames.InsertSheets(position, count);
}

std::vector<int32_t> TWorkbookGlobals::DeleteSheets(int32_t index, int32_t count) {
  if (Get_HasMacro()) XlsMessages::ThrowException(XlsErr::xeDeleteSheetWithMacros);
  int32_t deleted = 0;
  for (; deleted < count && index < Get_SheetCount(); ++deleted) bound_sheets_.DeleteSheet(index);
  if (deleted == 0) return {};
  BookReferences.InsertSheets(index, -deleted);
  return DefinedNames.InsertSheets(index, -deleted);
}

TWindow1Record& TWorkbookGlobals::Window1(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= window1_.size() || !window1_[static_cast<size_t>(index)])
    throw ERangeError(u"Range check error");
  return *window1_[static_cast<size_t>(index)];
}

void TWorkbookGlobals::Set_WindowOptions(int32_t options) {
  TWindow1Record& window = Window1(0);
  window.Set_Options((window.Get_Options() & ~kWindowOptionsMask) | (options & kWindowOptionsMask));
}

void TWorkbookGlobals::Set_HasMacro(bool value) {
  if (value) {
    if (!ObProj) ObProj = std::make_unique<TxBaseRecord>(kObProjId, TBytes{});
    return;
  }
  ObProj.reset();
  ObNoMacros.reset();
}

UnicodeString TWorkbookGlobals::Get_CodeName() const { return CodeName ? CodeName->Get_SheetName() : UnicodeString(); }

void TWorkbookGlobals::Set_CodeName(const UnicodeString& name) {
  if (name.empty()) CodeName.reset();
  else CodeName = std::make_unique<TCodeNameRecord>(name);
}

TBookBoolRecord& TWorkbookGlobals::EnsureBookBool() {
  if (!BookBool) BookBool = std::make_unique<TBookBoolRecord>();
  return *BookBool;
}

// The record's own accessor reads this bit as false whatever it holds; the stored bit is what counts here.
bool TWorkbookGlobals::Get_HideBorderUnselLists() const {
  return BookBool && BookBool->GetFlag(TBookBoolRecord::kHideBorderUnselLists);
}

void TWorkbookGlobals::Set_HideBorderUnselLists(bool value) {
  EnsureBookBool().SetFlag(TBookBoolRecord::kHideBorderUnselLists, value);
}

void TWorkbookGlobals::Set_MultithreadRecalc(int32_t value) {
  if (value < 0) {
    MtrSettings.reset();
    return;
  }
  if (!MtrSettings) MtrSettings = std::make_unique<TMTRSettingsRecord>();
  MtrSettings->Set_NumberOfThreads(value);
}

void TWorkbookGlobals::Set_ForceFullRecalc(bool value) {
  if (!value) {
    ForceFullCalculation.reset();
    return;
  }
  if (!ForceFullCalculation) ForceFullCalculation = std::make_unique<TForceFullCalculationRecord>();
  ForceFullCalculation->Set_FullRecalc(true);
}

void TWorkbookGlobals::Set_AutoCompressPictures(bool value) {
  if (!value) {
    CompressPictures.reset();
    return;
  }
  if (!CompressPictures) CompressPictures = std::make_unique<TCompressPicturesRecord>();
  CompressPictures->Set_Compression(true);
}

void TWorkbookGlobals::Set_CheckCompatibility(bool value) {
  if (value) {
    Compat12.reset();
    return;
  }
  if (!Compat12) Compat12 = std::make_unique<TCompat12Record>();
  Compat12->Set_CompatCheck(false);
}

void TWorkbookGlobals::GetCountry(int32_t& default_country, int32_t& windows_country) const {
  const auto* record = dynamic_cast<const TxBaseRecord*>(Country.get());
  default_country = record && record->Get_DataSize() >= 2 ? record->GetWord(0) : 1;
  windows_country = record && record->Get_DataSize() >= 4 ? record->GetWord(2) : 1;
}

void TWorkbookGlobals::SetCountry(int32_t default_country, int32_t windows_country) {
  auto record = std::make_unique<TxBaseRecord>(kCountryId, TBytes(4, 0));
  record->SetWord(0, default_country);
  record->SetWord(2, windows_country);
  Country = std::move(record);
}

const TBaseRecord* TWorkbookGlobals::GetMacroRec(const TBaseRecord* record) const {
  return settings_ && settings_->MacrosInXlsx ? nullptr : record;
}

int64_t TWorkbookGlobals::GetRecalcIdSize() const {
  const int32_t version = settings_ ? settings_->RecalcVersion : 0;
  if (version == 0) return 0;
  if (version == 1) return SizeOf(RecalcId.get());
  return 12;
}

int64_t TWorkbookGlobals::CommonSize(const TSaveData* save) const {
  const bool repeatable = save && save->Repeatable;
  return AddSizes({TBaseSection::TotalSize(),
                   SizeOf(FileEncryption.WriteProt.get()),
                   TTemplateRecord::GetSize(IsTemplate),
                   FileEncryption.Interface.Get_TotalSize(),
                   SizeOf(FileEncryption.WriteAccess.get()),
                   SizeOf(FileEncryption.FileSharing.get()),
                   SizeOf(CodePage.get()),
                   SizeOfList(Lel),
                   TDSFRecord::StandardSize(),
                   SizeOf(Excel9File.get()),
                   SizeOf(GetMacroRec(ObProj.get())),
                   SizeOf(GetMacroRec(ObNoMacros.get())),
                   SizeOf(CodeName.get()),
                   SizeOfList(FunctionGroups),
                   SizeOf(OleSize.get()),
                   Protection.TotalSize(),
                   5 * TWordRecord::StandardSize(),
                   SizeOf(BookBool.get()),
                   fonts_->Get_TotalSize(),
                   formats_->Get_TotalSize(),
                   style_xf_->SizeWithXFExt(*this, *cell_xf_),
                   SizeOfList(Dxf),
                   styles_->Get_TotalSize(),
                   SizeOfList(TableStyles),
                   SizeOf(colors_->OwnPalette()),
                   SizeOf(ClrtClient.get()),
                   SizeOfList(PivotCache),
                   SizeOfList(Routing),
                   SizeOfList(CustomViews),
                   TWordRecord::StandardSize(),
                   SizeOf(MtrSettings.get()),
                   SizeOf(ForceFullCalculation.get()),
                   Country ? SizeOf(Country.get()) : kDefaultCountrySize,
                   SizeOfList(References),
                   SizeOfList(Names),
                   BookReferences.TotalSize(),
                   DefinedNames.TotalSize(),
                   SizeOfList(Rtd),
                   GetRecalcIdSize(),
                   drawing_group_->TotalSize(),
                   header_drawing_group_->TotalSize(),
                   sst_->TotalSize(repeatable),
                   SizeOfList(WebPub),
                   SizeOf(Wopt.get()),
                   SizeOf(BookExt.get()),
                   SizeOfList(FeatHdr),
                   SizeOfList(DConn),
                   Theme.TotalSize64(),
                   SizeOf(CompressPictures.get()),
                   SizeOf(Compat12.get()),
                   SizeOf(GuidTypeLib.get()),
                   SizeOfList(OtherRecords)});
}

int64_t TWorkbookGlobals::TotalSize() const {
  int64_t windows = 0;
  for (const auto& window : window1_) windows = AddSizes(windows, SizeOf(window.get()));
  return AddSizes({CommonSize(nullptr), bound_sheets_.TabIdsTotalSize(), windows, SizeOfList(Metadata),
                   bound_sheets_.TotalSize()});
}

int64_t TWorkbookGlobals::TotalSheetSize(int32_t sheet) const {
  return AddSizes({CommonSize(nullptr), kDefaultWindow1Size, bound_sheets_.TotalRangeSize(sheet)});
}

void TWorkbookGlobals::SaveRecord(IDataStream& stream, TSaveData& save, const TBaseRecord* record) const {
  if (record) record->SaveToStream(stream, save, 0);
}

void TWorkbookGlobals::SaveHead(IDataStream& stream, TSaveData& save, bool full) const {
  CheckLoaded();
  SaveRecord(stream, save, Get_sBOF());
  SaveRecord(stream, save, FileEncryption.WriteProt.get());
  if (IsTemplate) TTemplateRecord::SaveNewRecord(stream);
  FileEncryption.SaveToStream(stream, save);
  SaveRecord(stream, save, CodePage.get());
  Lel.SaveToStream(stream, save, 0);
  TDSFRecord::SaveDSF(stream);
  SaveRecord(stream, save, Excel9File.get());
  if (full) bound_sheets_.SaveTabIds(stream);
  SaveRecord(stream, save, GetMacroRec(ObProj.get()));
  SaveRecord(stream, save, GetMacroRec(ObNoMacros.get()));
  SaveRecord(stream, save, CodeName.get());
  FunctionGroups.SaveToStream(stream, save, 0);
  SaveRecord(stream, save, OleSize.get());
  Protection.SaveToStream(stream, save);
  if (full)
    for (const auto& window : window1_) SaveRecord(stream, save, window.get());
  else
    TWindow1Record().SaveToStream(stream, save, 0);
  SaveWordRecord(stream, TSheetWordId::Backup, Backup);
  SaveWordRecord(stream, TSheetWordId::HideObj, HideObj);
  SaveWordRecord(stream, TSheetWordId::Date1904, Is1904);
  SaveWordRecord(stream, TSheetWordId::Precision, !PrecisionAsDisplayed);
  SaveWordRecord(stream, TSheetWordId::RefreshAll, RefreshAll);
  SaveRecord(stream, save, BookBool.get());
  fonts_->SaveToStream(stream, save, 0);
  formats_->SaveToStream(stream, save, 0);
  style_xf_->SaveAllToStream(stream, save, *cell_xf_);
  Dxf.SaveToStream(stream, save, 0);
  styles_->SaveToStream(stream, save, 0);
  TableStyles.SaveToStream(stream, save, 0);
  SaveRecord(stream, save, colors_->OwnPalette());
  SaveRecord(stream, save, ClrtClient.get());
  PivotCache.SaveToStream(stream, save, 0);
  Routing.SaveToStream(stream, save, 0);
  CustomViews.SaveToStream(stream, save, 0);
  SaveWordRecord(stream, TSheetWordId::UsesELFs, UsesExternalFunctions);
}

void TWorkbookGlobals::SaveTail(IDataStream& stream, TSaveData& save, bool full, int32_t sheet) const {
  if (full) {
    bound_sheets_.SaveToStream(stream, save);
    Metadata.SaveToStream(stream, save, 0);
  } else {
    bound_sheets_.SaveRangeToStream(stream, save, sheet);
  }
  SaveRecord(stream, save, MtrSettings.get());
  SaveRecord(stream, save, ForceFullCalculation.get());
  if (Country) Country->SaveToStream(stream, save, 0);
  else {
    stream.WriteHeader(kCountryId, 4);
    stream.Write16(1);
    stream.Write16(1);
  }
  References.SaveToStream(stream, save, 0);
  Names.SaveToStream(stream, save, 0);
  BookReferences.SaveToStream(stream, Get_SheetCount());
  DefinedNames.SaveToStream(stream);
  Rtd.SaveToStream(stream, save, 0);
  const int32_t version = settings_ ? settings_->RecalcVersion : 0;
  if (version == 1) SaveRecord(stream, save, RecalcId.get());
  else if (version > 1) TRecalcIdRecord::SaveNewRecord(stream, save, version);
  for (TDrawingGroup* group : {drawing_group_.get(), header_drawing_group_.get()}) {
    group->FixBSEPositions();
    group->SaveToStream(stream, save);
  }
  sst_->SaveToStream(stream, save);
  WebPub.SaveToStream(stream, save, 0);
  SaveRecord(stream, save, Wopt.get());
  SaveRecord(stream, save, BookExt.get());
  FeatHdr.SaveToStream(stream, save, 0);
  DConn.SaveToStream(stream, save, 0);
  Theme.SaveToStream(stream, save, 0);
  SaveRecord(stream, save, CompressPictures.get());
  SaveRecord(stream, save, Compat12.get());
  SaveRecord(stream, save, GuidTypeLib.get());
  OtherRecords.SaveToStream(stream, save, 0);
  SaveRecord(stream, save, Get_sEOF());
}

void TWorkbookGlobals::SaveToStream(IDataStream& stream, TSaveData& save) const {
  SaveHead(stream, save, true);
  SaveTail(stream, save, true, -1);
}

void TWorkbookGlobals::SaveSheetToStream(IDataStream& stream, TSaveData& save, int32_t sheet) const {
  SaveHead(stream, save, false);
  SaveTail(stream, save, false, sheet);
}

void TWorkbookGlobals::SaveToPxl(TPxlStream& stream, TPxlSaveData& save) const {
  if (!Get_sBOF() || !Get_sEOF()) XlsMessages::ThrowException(XlsErr::xeSectionNotLoaded);
  Get_sBOF()->SaveToPxl(stream, 0, save);
  for (const auto& window : window1_) window->SaveToPxl(stream, 0, save);
  fonts_->SaveToPxl(stream, 0, save);
  formats_->SaveToPxl(stream, 0, save);
  cell_xf_->SaveToPxl(stream, 0, save);
  bound_sheets_.Sheets.SaveToPxl(stream, 0, save);
  Names.SaveToPxl(stream, 0, save);
  Get_sEOF()->SaveToPxl(stream, 0, save);
}

}  // namespace vl::xls
