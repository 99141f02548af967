// Standard and custom document properties, read from the file properties or from the property sets of
// the other streams, and the removal of those sets.
#include <algorithm>

#include "OtherStreamsImage.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

constexpr TPropertyId kDocumentSummaryBase = 65535;

struct TFieldEntry {
  TPropertyId Id;
  bool Extended;
  UnicodeString TCoreFileProps::*Core;
  UnicodeString TExtendedFileProps::*Ext;
};

// In the order the used-properties list gives them.
const TFieldEntry kFields[] = {
    {pidCategory, false, &TCoreFileProps::Category, nullptr},
    {pidContentStatus, false, &TCoreFileProps::ContentStatus, nullptr},
    {pidAuthor, false, &TCoreFileProps::Creator, nullptr},
    {pidLastSavedBy, false, &TCoreFileProps::LastModifiedBy, nullptr},
    {pidComments, false, &TCoreFileProps::Description, nullptr},
    {pidKeywords, false, &TCoreFileProps::Keywords, nullptr},
    {pidRevisionNumber, false, &TCoreFileProps::Revision, nullptr},
    {pidDocumentVersion, false, &TCoreFileProps::Version, nullptr},
    {pidSubject, false, &TCoreFileProps::Subject, nullptr},
    {pidTitle, false, &TCoreFileProps::Title, nullptr},
    {pidCreateTime, false, &TCoreFileProps::Created, nullptr},
    {pidLastSaveTime, false, &TCoreFileProps::Modified, nullptr},
    {pidApplicationName, false, &TCoreFileProps::Application, nullptr},
    {pidManager, true, nullptr, &TExtendedFileProps::Manager},
    {pidCompany, true, nullptr, &TExtendedFileProps::Company},
    {pidTemplate, true, nullptr, &TExtendedFileProps::Template},
};

// The field of the id when the id is in the table and its group exists.
const UnicodeString* StandardField(const TFileProps& props, const TFieldEntry& entry) {
  if (entry.Extended) return props.ExtendedProps ? &(props.ExtendedProps.get()->*entry.Ext) : nullptr;
  return props.CoreProps ? &(props.CoreProps.get()->*entry.Core) : nullptr;
}

const TFieldEntry* FieldEntry(TPropertyId id) {
  for (const TFieldEntry& entry : kFields)
    if (entry.Id == id) return &entry;
  return nullptr;
}

}  // namespace

bool TXlsFile::IsPropSeteable(TPropertyId id) {
  return (id >= pidTitle && id <= pidLastSavedBy) || id == pidCreateTime || id == pidCategory || id == pidManager ||
         id == pidCompany || id == pidContentStatus || id == pidDocumentVersion;
}

bool TXlsFile::PropHasValue(const TOlePropertyValues& values) {
  if (values.size() != 1) return values.size() > 1;
  const TOleProperty& value = values.front();
  if (value.Kind == TOlePropertyKind::Empty) return false;
  return value.Kind != TOlePropertyKind::Text || !value.ToString().empty();
}

TOle2Properties* TXlsFile::LoadOleProps(bool document_summary) const {
  std::unique_ptr<TOle2Properties>& cached = document_summary ? document_summary_set_ : summary_set_;
  if (!cached) cached = LoadPropertySet(other_streams_, document_summary ? kDocumentSummaryStream : kSummaryStream);
  return cached.get();
}

UnicodeString TXlsFile::GetStandardOLEProperty(TPropertyId id) const {
  const bool document_summary = id >= kDocumentSummaryBase;
  const TOle2Properties* set = LoadOleProps(document_summary);
  return set ? set->GetValueAsString(document_summary ? id - kDocumentSummaryBase : id) : UnicodeString();
}

UnicodeString TXlsFile::GetStandardProperty(TPropertyId id) const {
  if (const TFieldEntry* entry = FieldEntry(id))
    if (const UnicodeString* field = StandardField(*file_props_, *entry)) return *field;
  return GetStandardOLEProperty(id);
}

void TXlsFile::SetStandardProperty(TPropertyId id, const UnicodeString& value) {
  CheckOpen();
  file_props_->SetStandardProperty([this](TPropertyId ole_id) { return GetStandardOLEProperty(ole_id); }, id, value);
}

std::vector<TPropertyId> TXlsFile::GetUsedStandardProperties(bool only_settable) const {
  return file_props_->CoreProps || file_props_->ExtendedProps ? GetXlsxDocProps(only_settable)
                                                            : GetXlsDocProps(only_settable);
}

std::vector<TPropertyId> TXlsFile::GetXlsxDocProps(bool only_settable) const {
  std::vector<TPropertyId> ids;
  for (const TFieldEntry& entry : kFields) {
    const UnicodeString* field = StandardField(*file_props_, entry);
    if (field && !field->empty() && (!only_settable || IsPropSeteable(entry.Id))) ids.push_back(entry.Id);
  }
  return ids;
}

std::vector<TPropertyId> TXlsFile::GetXlsDocProps(bool only_settable) const {
  std::vector<TPropertyId> ids;
  for (const bool document_summary : {false, true}) {
    const TOle2Properties* set = LoadOleProps(document_summary);
    if (!set) continue;
    for (const uint32_t ole_id : set->Ids()) {
      const TPropertyId id = document_summary ? ole_id + kDocumentSummaryBase : ole_id;
      if (PropHasValue(set->GetValue(ole_id)) && (!only_settable || IsPropSeteable(id))) ids.push_back(id);
    }
  }
  return ids;
}

std::vector<UnicodeString> TXlsFile::GetAllCustomProperties() const {
  return file_props_->CustomProps ? file_props_->CustomProps->AllProperties() : std::vector<UnicodeString>{};
}

TDocumentCustomProperty TXlsFile::GetCustomProperty(const UnicodeString& name) const {
  return file_props_->CustomProps ? file_props_->CustomProps->GetProperty(name) : TDocumentCustomProperty::Get_Empty();
}

void TXlsFile::SetCustomProperty(const UnicodeString& name, TDocumentCustomPropertyType kind,
                                 const UnicodeString& value) {
  if (!file_props_->CustomProps) file_props_->CustomProps = std::make_unique<TCustomFileProps>();
  TCustomFileProps& props = *file_props_->CustomProps;
  int32_t pid = props.GetProperty(name).PId;
  if (pid < 2) {
    pid = 2;
    for (const TDocumentCustomProperty& property : props.GetSortedProps()) pid = std::max(pid, property.PId + 1);
  }
  props.SetProperty(name, kind, value, pid);
}

void TXlsFile::RemoveAllProperties() {
  CheckOpen();
  file_props_->Clear();
  SetOtherStreams(ImageWithout(other_streams_, {kSummaryStream, kDocumentSummaryStream}));
}

void TXlsFile::SetOtherStreams(RawByteString image) {
  other_streams_ = std::move(image);
  summary_set_.reset();
  document_summary_set_.reset();
}

void TXlsFile::RefreshOtherStreamsTimes() {
  const TCoreFileProps* core = file_props_->CoreProps.get();
  const bool keep_created = core && core->PreserveCreationDate && !core->Created.empty();
  const bool keep_saved = core && core->PreserveModifiedDate && !core->Modified.empty();
  RefreshSummaryTimes(other_streams_, !keep_created, !keep_saved);
  summary_set_.reset();
}

}  // namespace vl::xls
