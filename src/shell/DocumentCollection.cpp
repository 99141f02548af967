#include "DocumentCollection.h"

#include <fnmatch.h>

#include <cstring>
#include <filesystem>

#include "platform/Korvald.Storage.XML.h"
#include "platform/SecurityBookmark.h"

namespace vl {

namespace {

namespace fs = std::filesystem;

int CompareOrdinal(const UnicodeString& A, const UnicodeString& B) { return A.compare(B) < 0 ? -1 : A == B ? 0 : 1; }

// The locale's case-sensitive order of two paths.
int CompareLocale(const UnicodeString& A, const UnicodeString& B) {
  const int result = std::strcoll(StringToUTF8(A).c_str(), StringToUTF8(B).c_str());
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

bool IsExistingFile(const UnicodeString& AFileName) {
  std::error_code error;
  return fs::exists(fs::path(StringToUTF8(AFileName)), error);
}

}  // namespace

const TPropertyTable* TDocumentCollectionItem::GetPropertyTable() const {
  using I = TDocumentCollectionItem;
  static const TPropertyTable table = TPropertyTableOf<I>()
                                          .Add(u"FileName", &I::GetFileName, &I::SetFileName)
                                          .Add(u"Checked", &I::GetChecked, &I::SetChecked)
                                          .Add(u"PageCount", &I::GetPageCount, &I::SetPageCount)
                                          .Add(u"PageRange", &I::GetPageRange, &I::SetPageRange)
                                          .Add(u"Warnings", &I::GetWarnings, &I::SetWarnings);
  return &table;
}

void TDocumentCollectionItem::Assign(const TDocumentCollectionItem& ASource) {
  FFileName = ASource.FFileName;
  FChecked = ASource.FChecked;
  FPageCount = ASource.FPageCount;
  FPageRange = ASource.FPageRange;
  FWarnings = ASource.FWarnings;
}

void TDocumentCollectionItem::SetChecked(bool AValue) {
  FChecked = AValue;
  if (FOwner && FOwner->FOnCheckedChange) FOwner->FOnCheckedChange();
}

UnicodeString TDocumentCollectionItem::GetFileDisplayname() const { return GetDisplaynameFromFilename(FFileName); }

TDocumentCollection::TDocumentCollection()
    : TCollection([this] {
        auto item = std::make_unique<TDocumentCollectionItem>();
        item->FOwner = this;
        return item;
      }) {}

TDocumentCollectionItem* TDocumentCollection::Add() { return static_cast<TDocumentCollectionItem*>(TCollection::Add()); }

TDocumentCollectionItem* TDocumentCollection::GetItem(int32_t AIndex) const {
  return static_cast<TDocumentCollectionItem*>(GetItems(AIndex));
}

int32_t TDocumentCollection::IndexOf(const UnicodeString& AFileName) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (SameText(GetItem(i)->GetFileName(), AFileName)) return i;
  return -1;
}

void TDocumentCollection::Swap(int32_t AIndex1, int32_t AIndex2) {
  TDocumentCollectionItem temporary;
  temporary.Assign(*GetItem(AIndex1));
  GetItem(AIndex1)->Assign(*GetItem(AIndex2));
  GetItem(AIndex2)->Assign(temporary);
}

int32_t TDocumentCollection::GetCheckedCount() const {
  int32_t count = 0;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetChecked()) ++count;
  return count;
}

int32_t TDocumentCollection::Compare(const TDocumentCollectionItem& A, const TDocumentCollectionItem& B,
                                     int32_t AColumn) const {
  switch (AColumn) {
    case 0:
      return static_cast<int>(A.GetChecked()) - static_cast<int>(B.GetChecked());
    case 1:
      return CompareLocale(A.GetFileName(), B.GetFileName());
    case 2:
      return A.GetPageCount() < B.GetPageCount() ? -1 : A.GetPageCount() > B.GetPageCount() ? 1 : 0;
    case 3:
      return CompareOrdinal(A.GetWarnings(), B.GetWarnings());
    default:
      return 0;
  }
}

// Hoare partitioning around the middle element; the contents move, the item objects stay.
void TDocumentCollection::QuickSort(int32_t ALow, int32_t AHigh, int32_t AColumn, TSortDirection ASortDirection) {
  const int32_t sign = ASortDirection == TSortDirection::sdDescending ? -1 : 1;
  while (ALow < AHigh) {
    TDocumentCollectionItem pivot;
    pivot.Assign(*GetItem(ALow + (AHigh - ALow) / 2));
    int32_t i = ALow;
    int32_t j = AHigh;
    while (i <= j) {
      while (sign * Compare(*GetItem(i), pivot, AColumn) < 0) ++i;
      while (sign * Compare(*GetItem(j), pivot, AColumn) > 0) --j;
      if (i <= j) {
        if (i != j) Swap(i, j);
        ++i;
        --j;
      }
    }
    // The smaller side recursively, the larger in the loop: the depth stays logarithmic.
    if (j - ALow < AHigh - i) {
      QuickSort(ALow, j, AColumn, ASortDirection);
      ALow = i;
    } else {
      QuickSort(i, AHigh, AColumn, ASortDirection);
      AHigh = j;
    }
  }
}

void TDocumentCollection::Sort(int32_t AColumn, TSortDirection ASortDirection) {
  if (GetCount() < 2) return;
  QuickSort(0, GetCount() - 1, AColumn, ASortDirection);
}

void TDocumentCollection::GetExportFiles(TDocumentList& AList) const {
  AList.Clear();
  for (int32_t i = 0; i < GetCount(); ++i) {
    const TDocumentCollectionItem& item = *GetItem(i);
    if (item.GetChecked()) AList.Add(item.GetFileName(), item.GetPageRange(), item.GetPageCount(), true);
  }
}

void TDocumentCollection::LoadFromFile(const UnicodeString& AFileName) {
  SecurityBookmark().LoadBookmarks();
  Clear();
  TXmlProperty xml(this, u"Documents");
  xml.SetEncodingType(TXmlEncodingType::etUTF8);
  xml.LoadFromFile(AFileName);
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    const UnicodeString& name = GetItem(i)->GetFileName();
    if (!IsExistingFile(name) || !SecurityBookmark().Accessable(name, true)) Delete(i);
  }
}

void TDocumentCollection::SaveToFile(const UnicodeString& AFileName) {
  const fs::path folder = fs::path(StringToUTF8(AFileName)).parent_path();
  if (!folder.empty()) fs::create_directories(folder);
  TXmlProperty xml(this, u"Documents");
  xml.SetEncodingType(TXmlEncodingType::etUTF8);
  xml.SaveToFile(AFileName);
  SecurityBookmark().SaveBookmarks();
}

bool IsFileFilterFile(const UnicodeString& AFileName, const UnicodeString& AFilter) {
  if (AFilter.empty() || AFilter == u"*.*") return true;
  const std::string name = StringToUTF8(AFileName);
  size_t start = 0;
  while (start <= AFilter.size()) {
    size_t end = AFilter.find(u';', start);
    if (end == UnicodeString::npos) end = AFilter.size();
    const std::string mask = StringToUTF8(Trim(std::u16string_view(AFilter).substr(start, end - start)));
    if (!mask.empty() && fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace vl
