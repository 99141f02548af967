#pragma once
// The typed tree of the Word document model: node kinds, the node and child-list bases, the font
// table and the summary properties.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/KV_DateUtils.h"
#include "platform/KV_Strings.h"

namespace vl {

// The kind of a node; writers dispatch on it alone.
enum class TOfficeMLType : uint8_t {
  mltUnknown,
  mltOfficeProperties,
  mltDocumentProperties,
  mltCoreProperties,
  mltExtendedProperties,
  mltDocument,
  mltBody,
  mltFonts,
  mltFont,
  mltStyles,
  mltStyle,
  mltTabs,
  mltTab,
  mltShape,
  mltSection,
  mltSectionProperties,
  mltParagraph,
  mltParagraphProperties,
  mltParagraphContent,
  mltRun,
  mltRunProperties,
  mltRunContent,
  mltListProperties,
  mltLists,
  mltListRefs,
  mltListRef,
  mltListDefs,
  mltListDef,
  mltListDefLevels,
  mltListDefLevel,
  mltText,
  mltAnnotation,
  mltFormField,
  mltPositionFrame,
  mltTable,
  mltTableRow,
  mltTableColumn,
  mltTableCell,
  mltTableProperties,
};

class TCustomOfficeML {
 public:
  explicit TCustomOfficeML(TOfficeMLType AType = TOfficeMLType::mltUnknown) : FMLType(AType) {}
  virtual ~TCustomOfficeML() = default;
  TCustomOfficeML(const TCustomOfficeML&) = delete;
  TCustomOfficeML& operator=(const TCustomOfficeML&) = delete;

  const TOfficeMLType FMLType;
};

// A node that owns an ordered list of children.
class TCustomOfficeMLList : public TCustomOfficeML {
 public:
  explicit TCustomOfficeMLList(TOfficeMLType AType = TOfficeMLType::mltUnknown);
  ~TCustomOfficeMLList() override;

  // Takes ownership; returns the index.
  int32_t Add(std::unique_ptr<TCustomOfficeML> AItem);
  // A new child of class T, appended.
  template <typename T, typename... TArgs>
  T* AddNew(TArgs&&... AArgs) {
    auto item = std::make_unique<T>(std::forward<TArgs>(AArgs)...);
    T* added = item.get();
    Add(std::move(item));
    return added;
  }
  void Insert(int32_t AIndex, std::unique_ptr<TCustomOfficeML> AItem);
  // Removes the child without freeing it.
  std::unique_ptr<TCustomOfficeML> Extract(int32_t AIndex);
  // Appends the source's children in order, leaving it empty.
  void TakeChildrenOf(TCustomOfficeMLList& ASource);
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  // Raises EListError for an index outside 0..count-1.
  TCustomOfficeML* GetItem(int32_t AIndex) const;
  // Without the range test, for walks over 0..count-1.
  TCustomOfficeML* GetList(int32_t AIndex) const { return FList[static_cast<size_t>(AIndex)].get(); }
  // Frees the children in list order.
  void Clear();

 protected:
  std::vector<std::unique_ptr<TCustomOfficeML>> FList;
};

// The node as T when it is one; null otherwise.
template <typename T>
T* As(TCustomOfficeML* ANode) {
  return dynamic_cast<T*>(ANode);
}

// The four faces of a family a document can embed, in the order the font table lists them.
enum class TOfficeMLFontFace : uint8_t { offRegular, offBold, offItalic, offBoldItalic };
inline constexpr size_t kOfficeMLFontFaces = 4;

// One embedded face of a font.
struct TOfficeMLEmbeddedFace {
  UnicodeString FProgramName;  // the installed font whose program the face embeds; empty: none
  // The characters the runs show by the codes of the embedded program: the embedded copy is reached by them.
  std::map<uint32_t, uint32_t> FCodeCharacters;
  UnicodeString FFontKey;  // key of the obfuscated copy in a DOCX package
  UnicodeString FRelationshipsID;
};

class TOfficeMLFont : public TCustomOfficeML {
 public:
  TOfficeMLFont() : TCustomOfficeML(TOfficeMLType::mltFont) {}
  TOfficeMLEmbeddedFace& GetFace(TOfficeMLFontFace AFace) { return FFaces[static_cast<size_t>(AFace)]; }
  const TOfficeMLEmbeddedFace& GetFace(TOfficeMLFontFace AFace) const { return FFaces[static_cast<size_t>(AFace)]; }
  // The installed font whose program the face embeds: the face's own, and for a font whose faces name
  // none, the font itself as its regular face; empty when the face is not embedded.
  UnicodeString ProgramOf(TOfficeMLFontFace AFace) const;

  UnicodeString FFontName;
  UnicodeString FAltName;
  UnicodeString FPanose;
  int32_t FCharset = 0;
  UnicodeString FFamily;
  UnicodeString FPitch;
  bool FTrueType = true;
  bool FEmbedded = false;  // the RTF and DOCX writers embed the font's faces
  std::array<TOfficeMLEmbeddedFace, kOfficeMLFontFaces> FFaces;
};

class TOfficeMLFontCollection : public TCustomOfficeMLList {
 public:
  TOfficeMLFontCollection() : TCustomOfficeMLList(TOfficeMLType::mltFonts) {}
  TOfficeMLFont* AddFont() { return AddNew<TOfficeMLFont>(); }
  TOfficeMLFont* GetFont(int32_t AIndex) const { return static_cast<TOfficeMLFont*>(GetItem(AIndex)); }

  UnicodeString FDefaultFontAscii;
  UnicodeString FDefaultFontHAnsi;
  UnicodeString FDefaultFontFarEast;
  UnicodeString FDefaultFontCS;
};

// Document summary information; a date-time of 0 is not set.
class TOfficeMLProperties : public TCustomOfficeML {
 public:
  explicit TOfficeMLProperties(TOfficeMLType AType = TOfficeMLType::mltOfficeProperties);
  // Empties all but manager, keywords and description; created now (UTC), modified and saved unset.
  void Initialize();

  UnicodeString FAuthor;
  UnicodeString FCategory;
  UnicodeString FCompany;
  UnicodeString FManager;
  UnicodeString FKeyWords;
  TDateTime FCreatedUTC = 0;
  TDateTime FModifiedUTC = 0;
  UnicodeString FDescription;
  UnicodeString FLastAuthor;
  TDateTime FLastSavedUTC = 0;
  UnicodeString FRevision;
  UnicodeString FSubject;
  UnicodeString FTitle;
  UnicodeString FVersion;
};

}  // namespace vl
