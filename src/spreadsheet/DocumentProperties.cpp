/*
 * Fills the core and extended property groups from a reader of OLE properties and keeps custom
 * properties in a map. A standard property is set by first making sure both groups exist and then
 * storing the value in the field its id selects. A group is read once; after that its fields hold
 * the current values until Clear drops it.
 */
#include "DocumentProperties.h"

#include <algorithm>

namespace vl::xls {

std::unique_ptr<TCoreFileProps> TCoreFileProps::FromOle2(const TOlePropertyReader& read) {
  auto core = std::make_unique<TCoreFileProps>();
  core->Category = read(pidCategory);
  core->ContentStatus = read(pidContentStatus);
  core->Creator = read(pidAuthor);
  core->LastModifiedBy = read(pidLastSavedBy);
  core->Description = read(pidComments);
  core->Keywords = read(pidKeywords);
  core->Revision = read(pidRevisionNumber);
  core->Subject = read(pidSubject);
  core->Title = read(pidTitle);
  // Pairing each id with a pointer to its field lets both dates share one loop body. The preserve
  // flags stay false here, since they mark values set explicitly.
  for (auto [id, field] : {std::pair{pidCreateTime, &TCoreFileProps::Created}, std::pair{pidLastSaveTime, &TCoreFileProps::Modified}}) {
    UnicodeString text = read(id);
    if (!text.empty()) (*core).*field = text;
  }
  core->Version = read(pidDocumentVersion);
  UnicodeString application = read(pidApplicationName);
  if (!application.empty()) core->Application = application;
  return core;
}

std::unique_ptr<TExtendedFileProps> TExtendedFileProps::FromOle2(const TOlePropertyReader& read) {
  auto extended = std::make_unique<TExtendedFileProps>();
  extended->Manager = read(pidManager);
  extended->Company = read(pidCompany);
  extended->Template = read(pidTemplate);
  return extended;
}

void TCustomFileProps::Add(const UnicodeString& name, const UnicodeString& fmt_id, int32_t pid,
                           const UnicodeString& link_target, TDocumentCustomPropertyType kind,
                           const UnicodeString& value, const UnicodeString& vt_name) {
  // The upper-cased key makes "Title" and "TITLE" one entry, while Name keeps the spelling given
  // last. An existing entry is replaced whole, including its PId and link target.
  props_[UpperCase(name)] = TDocumentCustomProperty{name, fmt_id, pid, link_target, vt_name, kind, value};
}

void TCustomFileProps::SetProperty(const UnicodeString& name, TDocumentCustomPropertyType kind,
                                   const UnicodeString& value, int32_t pid) {
  // Removing a name that is not there does nothing.
  if (value.empty()) {
    props_.erase(UpperCase(name));
    return;
  }
  Add(name, {}, pid, {}, kind, value);
}

TDocumentCustomProperty TCustomFileProps::GetProperty(const UnicodeString& name) const {
  auto found = props_.find(UpperCase(name));
  // The result is a copy, so changing it does not change the stored property. An unknown name
  // gives an empty one with PId 0.
  return found == props_.end() ? TDocumentCustomProperty::Get_Empty() : found->second;
}

std::vector<TDocumentCustomProperty> TCustomFileProps::GetSortedProps() const {
  std::vector<TDocumentCustomProperty> sorted;
  for (const auto& entry : props_) sorted.push_back(entry.second);
  // The map runs in name order, so the list is sorted by PId separately; the order of entries with
  // equal PIds is unspecified.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.PId < b.PId; });
  return sorted;
}

std::vector<UnicodeString> TCustomFileProps::AllProperties() const {
  std::vector<UnicodeString> names;
  for (const TDocumentCustomProperty& prop : GetSortedProps()) names.push_back(prop.Name);
  return names;
}

// The next EnsureGroups reads the core and extended groups from its reader again, so clearing does
// not leave them permanently blank.
void TFileProps::Clear() {
  CoreProps.reset();
  ExtendedProps.reset();
  CustomProps.reset();
}

void TFileProps::EnsureGroups(const TOlePropertyReader& read) {
  // An existing group is not read again, which would overwrite values already set.
  if (!CoreProps) CoreProps = TCoreFileProps::FromOle2(read);
  if (!ExtendedProps) ExtendedProps = TExtendedFileProps::FromOle2(read);
}

void TFileProps::SetStandardProperty(const TOlePropertyReader& read, TPropertyId id, const UnicodeString& value) {
  // This must come before the store: a group made with only the new value would count as present,
  // and the other properties would never be read.
  EnsureGroups(read);
  TCoreFileProps& core = *CoreProps;
  TExtendedFileProps& extended = *ExtendedProps;
  switch (id) {
    case pidTitle: core.Title = value; break;
    case pidSubject: core.Subject = value; break;
    case pidAuthor: core.Creator = value; break;
    case pidKeywords: core.Keywords = value; break;
    case pidComments: core.Description = value; break;
    case pidTemplate: extended.Template = value; break;
    // For this id, both dates and the application name a flag records that the value was set
    // explicitly, even when it is empty; values from FromOle2 leave the flags false.
    case pidLastSavedBy: core.LastModifiedBy = value; core.LastModifiedBySet = true; break;
    case pidRevisionNumber: core.Revision = value; break;
    case pidCreateTime: core.Created = value; core.PreserveCreationDate = true; break;
    case pidLastSaveTime: core.Modified = value; core.PreserveModifiedDate = true; break;
    case pidApplicationName: core.Application = value; core.ApplicationSet = true; break;
    case pidCategory: core.Category = value; break;
    case pidManager: extended.Manager = value; break;
    case pidCompany: extended.Company = value; break;
    case pidContentStatus: core.ContentStatus = value; break;
    case pidDocumentVersion: core.Version = value; break;
    default: break;
  }
}

}  // namespace vl::xls
