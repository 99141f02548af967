#pragma once
// The marked-content sequences and points of a page, and the stack of those open while the page
// is interpreted; page items refer to the innermost one.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

class TCustomGraphic;

enum class TMarkedContentType : uint8_t { mcPoint, mcSequence };

class TMarkedContent {
 public:
  TMarkedContent(TMarkedContent* AParent, TMarkedContentType AType) : FParent(AParent), FType(AType) {}
  void Assign(const TMarkedContent& ASource) { *this = ASource; }
  // The text after "/" + AProperty up to the line end, trimmed; empty when either is missing.
  UnicodeString PropertyValue(const UnicodeString& AProperty) const;
  // The MCID property when it is written as an integer; read once, so the properties
  // must be set before.
  std::optional<int32_t> ContentId() const {
    if (!FContentId) FContentId = ReadContentId();
    return *FContentId;
  }

  TMarkedContent* FParent;  // the innermost open sequence when this item began; not owned
  TMarkedContentType FType;
  UnicodeString Name;
  UnicodeString Properties;  // the property dictionary as text, one entry a line
  bool OCGDisabled = false;

 private:
  std::optional<int32_t> ReadContentId() const;

  mutable std::optional<std::optional<int32_t>> FContentId;
};

// The marked-content id (MCID) the item was drawn with, if any.
std::optional<int32_t> ContentIdOf(const TCustomGraphic& AItem);

// The marked-content ids (MCID) of page items, and the count of a list's items by id.
class TContentIdMemo {
 public:
  bool HasId(const TCustomGraphic& AItem, int32_t Id) const;
  // Counts the items by id, so that a search of them may end after the last item with its id.
  void CountIds(const std::vector<TCustomGraphic*>& AItems);
  // The counted items with the id, less those left out since.
  int32_t CountOf(int32_t Id) const;
  void LeaveOut(const TCustomGraphic& AItem);
  void Clear() { FCounts.clear(); }

 private:
  std::unordered_map<int32_t, int32_t> FCounts;
};

class TMarkedContentList {
 public:
  void Clear();
  TMarkedContent* BeginMarkedContent(const UnicodeString& ATagName, bool AOCGDisabled, TMarkedContentType AType,
                                     const UnicodeString& AProperties);
  // Also drops the points above the innermost sequence.
  void EndMarkedContent();
  TMarkedContent* CurrentMarkedContent() const;
  bool IsDisabledOCGContent() const;
  // A pagination artifact other than a background marks the innermost sequence or a point above it.
  bool IsLastSequencePagination() const;
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }

 private:
  std::vector<std::unique_ptr<TMarkedContent>> FList;
  std::vector<TMarkedContent*> FMarkedContentStack;  // outermost first
};

}  // namespace vl
