#pragma once
// Replacement of an embedded Type 1 subset by an installed Type 1 font whose identifying values
// agree and which holds every used charstring byte for byte.
#include <cstdint>
#include <memory>
#include <vector>

#include "PDF.SubsetReplace.h"
#include "platform/ArrayTypes.h"

namespace vl {

class TMemoryStream;
class TSystemFont;
class TType1EmbeddedFont;
class TType1FontProgram;

struct TType1FontCharData {
  std::vector<int32_t> FCharcodeList;
  UnicodeString FCharname;
  TMemoryStream* FCharString = nullptr;  // the program's
};

enum class TType1FontCharDataListSortOrder : uint8_t { soNone, soName, soCharstringLen };

class TType1FontCharDataList {
 public:
  // One item per charstring; the encoding's codes go to the items of their names.
  void Fill(TType1EmbeddedFont& AFont, const TStringArray& AEncodingArray);
  void SortByName();
  // Items of equal length keep their name order.
  void SortByCharstringLength();
  int32_t IndexOfName(const UnicodeString& AName);
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  TType1FontCharData& GetItem(int32_t AIndex) { return *FList[static_cast<size_t>(AIndex)]; }
  void Clear() { FList.clear(); }
  TType1FontCharDataListSortOrder GetSortOrder() const { return FSortOrder; }

 private:
  std::vector<std::unique_ptr<TType1FontCharData>> FList;
  TType1FontCharDataListSortOrder FSortOrder = TType1FontCharDataListSortOrder::soNone;
};

// Partner positions in AInstalled for the items of ASubset (-1 for none); false when a charstring
// that a code selects has no partner.
bool CompareCharstrings(TType1FontCharDataList& ASubset, TType1FontCharDataList& AInstalled,
                        std::vector<int32_t>& APartners);

class TType1SubsetReplacer {
 public:
  explicit TType1SubsetReplacer(const TSubsetReplaceContext& AContext) : FContext(AContext) {}
  // Any failure gives false and no font.
  bool CanReplace(TPdfDictBaseFont& ABaseFont, std::unique_ptr<TPdfDictBaseFont>& ANewFont);
  // The styles in the order they are tried for a program.
  static std::vector<TFontStyles> StyleOrder(const UnicodeString& AWeight, const UnicodeString& AFullName);
  // Whether two programs agree in the values checked before any charstring is compared.
  static bool SameFontValues(const TType1FontProgram& ASubset, const TType1FontProgram& AInstalled);

 private:
  bool ReplaceSubset(TPdfDictBaseFont& ABaseFont, std::unique_ptr<TPdfDictBaseFont>& ANewFont);
  bool TestSubsetFontAndStyle(TPdfDictBaseFont& ABaseFont, TType1EmbeddedFont& ASubset, TSystemFont& ACandidate,
                              TFontStyles AStyles, std::unique_ptr<TPdfDictBaseFont>& ANewFont);
  std::unique_ptr<TPdfDictBaseFont> CreateType0Font(TPdfDictBaseFont& ABaseFont, TType1EmbeddedFont& AInstalled,
                                                    TType1FontCharDataList& ASubset, TType1FontCharDataList& AInstalledList,
                                                    const std::vector<int32_t>& APartners, TFontStyles AStyles,
                                                    TSystemFont& ACandidate);

  TSubsetReplaceContext FContext;
};

}  // namespace vl
