#include "Office.ML.h"

#include "platform/KV_Classes.h"

namespace vl {

TCustomOfficeMLList::TCustomOfficeMLList(TOfficeMLType AType) : TCustomOfficeML(AType) {}

TCustomOfficeMLList::~TCustomOfficeMLList() { Clear(); }

int32_t TCustomOfficeMLList::Add(std::unique_ptr<TCustomOfficeML> AItem) {
  FList.push_back(std::move(AItem));
  return GetCount() - 1;
}

void TCustomOfficeMLList::Insert(int32_t AIndex, std::unique_ptr<TCustomOfficeML> AItem) {
  if (AIndex < 0 || AIndex > GetCount()) throw EListError(u"List index out of bounds");
  FList.insert(FList.begin() + AIndex, std::move(AItem));
}

std::unique_ptr<TCustomOfficeML> TCustomOfficeMLList::Extract(int32_t AIndex) {
  GetItem(AIndex);
  std::unique_ptr<TCustomOfficeML> item = std::move(FList[static_cast<size_t>(AIndex)]);
  FList.erase(FList.begin() + AIndex);
  return item;
}

void TCustomOfficeMLList::TakeChildrenOf(TCustomOfficeMLList& ASource) {
  for (auto& item : ASource.FList) FList.push_back(std::move(item));
  ASource.FList.clear();
}

TCustomOfficeML* TCustomOfficeMLList::GetItem(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount()) throw EListError(u"List index out of bounds");
  return GetList(AIndex);
}

void TCustomOfficeMLList::Clear() {
  for (auto& item : FList) item.reset();
  FList.clear();
}

TOfficeMLProperties::TOfficeMLProperties(TOfficeMLType AType) : TCustomOfficeML(AType) { Initialize(); }

void TOfficeMLProperties::Initialize() {
  FAuthor.clear();
  FCategory.clear();
  FCompany.clear();
  FLastAuthor.clear();
  FRevision.clear();
  FSubject.clear();
  FTitle.clear();
  FVersion.clear();
  FCreatedUTC = NowUTC();
  FModifiedUTC = 0;
  FLastSavedUTC = 0;
}

UnicodeString TOfficeMLFont::ProgramOf(TOfficeMLFontFace AFace) const {
  if (!FEmbedded) return {};
  const UnicodeString& own = GetFace(AFace).FProgramName;
  if (!own.empty() || AFace != TOfficeMLFontFace::offRegular) return own;
  for (const TOfficeMLEmbeddedFace& face : FFaces)
    if (!face.FProgramName.empty()) return {};
  return FFontName;
}

}  // namespace vl
