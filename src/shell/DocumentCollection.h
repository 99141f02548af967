#pragma once
// The documents of the window's list: one item per file with its check mark, page count, page range
// and warnings, sorted and kept in the document list file "Vellicor8_MAC.dat".
#include <cstdint>
#include <functional>

#include "export/pipeline/DocumentList.h"
#include "platform/KV_Classes.h"

namespace vl {

class TDocumentCollection;

enum class TSortDirection : uint8_t { sdAscending, sdDescending };

class TDocumentCollectionItem : public TCollectionItem {
 public:
  const TPropertyTable* GetPropertyTable() const override;
  // Every field, the check mark without notification.
  void Assign(const TDocumentCollectionItem& ASource);

  const UnicodeString& GetFileName() const { return FFileName; }
  void SetFileName(const UnicodeString& AValue) { FFileName = AValue; }
  bool GetChecked() const { return FChecked; }
  // Notifies the collection's OnCheckedChange.
  void SetChecked(bool AValue);
  int32_t GetPageCount() const { return FPageCount; }
  void SetPageCount(int32_t AValue) { FPageCount = AValue; }
  const UnicodeString& GetPageRange() const { return FPageRange; }
  void SetPageRange(const UnicodeString& AValue) { FPageRange = AValue; }
  const UnicodeString& GetWarnings() const { return FWarnings; }
  void SetWarnings(const UnicodeString& AValue) { FWarnings = AValue; }
  // The name part of the path, "&" doubled and ":" shown as "/".
  UnicodeString GetFileDisplayname() const;

 private:
  friend class TDocumentCollection;
  UnicodeString FFileName;
  bool FChecked = false;
  int32_t FPageCount = -1;  // unknown
  UnicodeString FPageRange;
  UnicodeString FWarnings;
  TDocumentCollection* FOwner = nullptr;
};

class TDocumentCollection : public TCollection {
 public:
  TDocumentCollection();
  TDocumentCollectionItem* Add();
  TDocumentCollectionItem* GetItem(int32_t AIndex) const;
  // The first item of that file, without regard to letter case; -1 when none.
  int32_t IndexOf(const UnicodeString& AFileName) const;
  // Exchanges the contents of two items; the item objects stay in place.
  void Swap(int32_t AIndex1, int32_t AIndex2);
  int32_t GetCheckedCount() const;
  // Column 0 by check mark, 1 by path, 2 by page count, 3 by warnings; other columns compare equal.
  void Sort(int32_t AColumn, TSortDirection ASortDirection);
  // The checked items in list order, as an export takes them.
  void GetExportFiles(TDocumentList& AList) const;

  // Replaces the items by those of the list file and drops those whose file is gone.
  void LoadFromFile(const UnicodeString& AFileName);
  // Writes the list file whole, making its folder; raises.
  void SaveToFile(const UnicodeString& AFileName);

  // Raised when a check mark changes through SetChecked.
  std::function<void()> FOnCheckedChange;

 private:
  int32_t Compare(const TDocumentCollectionItem& A, const TDocumentCollectionItem& B, int32_t AColumn) const;
  void QuickSort(int32_t ALow, int32_t AHigh, int32_t AColumn, TSortDirection ASortDirection);
};

// Whether the file matches one of the masks, separated by ";", without regard to case; an empty
// filter and "*.*" take every file.
bool IsFileFilterFile(const UnicodeString& AFileName, const UnicodeString& AFilter);

}  // namespace vl
