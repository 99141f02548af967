#pragma once
// The document properties of a workbook: the core, extended and custom groups, each made on first need,
// the core and extended ones from the OLE property sets of the workbook's image.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "KV_Strings.h"

namespace vl::xls {

class TOpenXmlWriter;

using TPropertyId = uint32_t;
inline constexpr TPropertyId pidTitle = 2;
inline constexpr TPropertyId pidSubject = 3;
inline constexpr TPropertyId pidAuthor = 4;
inline constexpr TPropertyId pidKeywords = 5;
inline constexpr TPropertyId pidComments = 6;
inline constexpr TPropertyId pidTemplate = 7;
inline constexpr TPropertyId pidLastSavedBy = 8;
inline constexpr TPropertyId pidRevisionNumber = 9;
inline constexpr TPropertyId pidCreateTime = 12;
inline constexpr TPropertyId pidLastSaveTime = 13;
inline constexpr TPropertyId pidApplicationName = 18;
inline constexpr TPropertyId pidCategory = 65537;
inline constexpr TPropertyId pidManager = 65549;
inline constexpr TPropertyId pidCompany = 65550;
inline constexpr TPropertyId pidContentStatus = 65562;
inline constexpr TPropertyId pidDocumentVersion = 65564;

// A standard property of the OLE property sets as text; empty when absent.
using TOlePropertyReader = std::function<UnicodeString(TPropertyId)>;

struct TCoreFileProps {
  UnicodeString Category, ContentStatus, Creator, LastModifiedBy, Description, Keywords, Revision, Subject, Title,
      Created, Modified, Version, Application;
  bool LastModifiedBySet = false;
  bool PreserveCreationDate = false;
  bool PreserveModifiedDate = false;
  bool ApplicationSet = false;

  static std::unique_ptr<TCoreFileProps> FromOle2(const TOlePropertyReader& read);
};

struct TExtendedFileProps {
  UnicodeString Manager, Company, Template;

  static std::unique_ptr<TExtendedFileProps> FromOle2(const TOlePropertyReader& read);
};

enum class TDocumentCustomPropertyType : int32_t { cptText = 0, cptNumber = 1, cptInteger = 2, cptBoolean = 3, cptDate = 4, cptRaw = 5 };

struct TDocumentCustomProperty {
  UnicodeString Name;
  UnicodeString FmtId;  // empty: the identifier of user-defined properties
  int32_t PId = 0;
  UnicodeString LinkTarget;
  UnicodeString VtName;  // the value's element for cptRaw
  TDocumentCustomPropertyType PropType = TDocumentCustomPropertyType::cptRaw;
  UnicodeString Value;

  static TDocumentCustomProperty Get_Empty() { return {}; }
};

// Named by case-insensitive names; listed by PId.
class TCustomFileProps {
 public:
  void Add(const UnicodeString& name, const UnicodeString& fmt_id, int32_t pid, const UnicodeString& link_target,
           TDocumentCustomPropertyType kind, const UnicodeString& value, const UnicodeString& vt_name = {});
  // An empty value removes the property.
  void SetProperty(const UnicodeString& name, TDocumentCustomPropertyType kind, const UnicodeString& value, int32_t pid);
  TDocumentCustomProperty GetProperty(const UnicodeString& name) const;
  bool HasProps() const { return !props_.empty(); }
  std::vector<TDocumentCustomProperty> GetSortedProps() const;
  std::vector<UnicodeString> AllProperties() const;
  // The property elements of the custom-properties part, by PId; a PId below 2 or used twice raises.
  void Save(TOpenXmlWriter& writer) const;

 private:
  std::map<UnicodeString, TDocumentCustomProperty> props_;  // by the upper-cased name
};

class TFileProps {
 public:
  std::unique_ptr<TCoreFileProps> CoreProps;
  std::unique_ptr<TExtendedFileProps> ExtendedProps;
  std::unique_ptr<TCustomFileProps> CustomProps;

  void Clear();
  // Builds both groups from the property sets when absent, then stores the value in the field the id
  // names; other ids are ignored.
  void SetStandardProperty(const TOlePropertyReader& read, TPropertyId id, const UnicodeString& value);
  void EnsureGroups(const TOlePropertyReader& read);
};

}  // namespace vl::xls
