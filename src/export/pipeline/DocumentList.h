#pragma once
// The input documents of an export job, each with its page-range text.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

// The file-name part of the path with "&" doubled and ":" shown as "/".
UnicodeString GetDisplaynameFromFilename(const UnicodeString& AFileName);

class TDocumentItem {
 public:
  void Assign(const TDocumentItem& ADocumentItem) { *this = ADocumentItem; }
  UnicodeString GetDisplayname() const { return GetDisplaynameFromFilename(FFileName); }

  UnicodeString FFileName;
  bool FChecked = false;
  int32_t FPageCount = 0;
  UnicodeString FPageRange;  // empty: every page
};

class TDocumentList {
 public:
  void Clear() { FDocumentList.clear(); }
  void Assign(const TDocumentList& ADocumentList);
  // One document a line; "name=range" gives a file with its page range.
  void AssignLines(const std::vector<UnicodeString>& ALines);
  void AssignFiles(const std::vector<UnicodeString>& AFiles);
  void Add(const UnicodeString& AFilename);
  void Add(const UnicodeString& AFilename, const UnicodeString& APageRange, int32_t APageCount, bool AChecked);
  // Raises std::out_of_range outside the list.
  TDocumentItem& GetItem(int32_t AIndex) const { return *FDocumentList.at(static_cast<size_t>(AIndex)); }
  int32_t GetCount() const { return static_cast<int32_t>(FDocumentList.size()); }

 private:
  std::vector<std::unique_ptr<TDocumentItem>> FDocumentList;
};

}  // namespace vl
