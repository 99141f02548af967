/*
 * Records the marked content of a page and answers questions about it. The list owns every record
 * until Clear, while the stack merely points to those still open, so records stay valid for page
 * items after their sequence has ended. Ids and pagination marks are read from the property text
 * through PropertyValue.
 */
#include "Graphic.MarkedContent.h"

#include "graphic/Graphic.Elements.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

bool IsBlankOrControl(char16_t c) { return c <= u' '; }

}  // namespace

std::optional<int32_t> ContentIdOf(const TCustomGraphic& AItem) {
  return AItem.FMarkedContent ? AItem.FMarkedContent->ContentId() : std::nullopt;
}

UnicodeString TMarkedContent::PropertyValue(const UnicodeString& AProperty) const {
  const UnicodeString key = u"/" + AProperty;
  const size_t at = Properties.find(key);
  if (at == UnicodeString::npos) return {};
  const size_t start = at + key.size();
  const size_t end = Properties.find(u'\n', start);
  if (end == UnicodeString::npos) return {};
  size_t first = start, last = end;
  while (first < last && IsBlankOrControl(Properties[first])) ++first;
  while (last > first && IsBlankOrControl(Properties[last - 1])) --last;
  return Properties.substr(first, last - first);
}

// Only a value written as the id is written matches it.
std::optional<int32_t> TMarkedContent::ReadContentId() const {
  const UnicodeString value = PropertyValue(u"MCID");
  const int32_t id = StrToIntDef(value, 0);
  // Text that is no number reads as 0 and then differs from "0". So "7" gives 7, while "07" and an
  // empty value give no id.
  return IntToStr(id) == value ? std::optional<int32_t>(id) : std::nullopt;
}

bool TContentIdMemo::HasId(const TCustomGraphic& AItem, int32_t Id) const { return ContentIdOf(AItem) == Id; }

void TContentIdMemo::CountIds(const std::vector<TCustomGraphic*>& AItems) {
  FCounts.clear();
  for (const TCustomGraphic* item : AItems)
    if (const std::optional<int32_t> id = ContentIdOf(*item)) ++FCounts[*id];
}

int32_t TContentIdMemo::CountOf(int32_t Id) const {
  const auto found = FCounts.find(Id);
  return found == FCounts.end() ? 0 : found->second;
}

void TContentIdMemo::LeaveOut(const TCustomGraphic& AItem) {
  // Expects an item that CountIds has counted; for another one the count would fall below the true
  // number.
  if (const std::optional<int32_t> id = ContentIdOf(AItem)) --FCounts[*id];
}

void TMarkedContentList::Clear() {
  // The stack points into the list, so it is emptied first.
  FMarkedContentStack.clear();
  FList.clear();
}

TMarkedContent* TMarkedContentList::BeginMarkedContent(const UnicodeString& ATagName, bool AOCGDisabled,
                                                       TMarkedContentType AType, const UnicodeString& AProperties) {
  // A point has no end of its own; the next item closes it and so does not become its child.
  while (!FMarkedContentStack.empty() && FMarkedContentStack.back()->FType == TMarkedContentType::mcPoint)
    FMarkedContentStack.pop_back();
  auto item = std::make_unique<TMarkedContent>(CurrentMarkedContent(), AType);
  item->Name = ATagName;
  item->OCGDisabled = AOCGDisabled;
  item->Properties = AProperties;
  // The raw pointer must be taken before the move below empties item.
  FMarkedContentStack.push_back(item.get());
  FList.push_back(std::move(item));
  return FList.back().get();
}

void TMarkedContentList::EndMarkedContent() {
  // Without an open sequence, a surplus end just empties the stack.
  while (!FMarkedContentStack.empty()) {
    const TMarkedContentType type = FMarkedContentStack.back()->FType;
    FMarkedContentStack.pop_back();
    if (type == TMarkedContentType::mcSequence) return;
  }
}

TMarkedContent* TMarkedContentList::CurrentMarkedContent() const {
  return FMarkedContentStack.empty() ? nullptr : FMarkedContentStack.back();
}

bool TMarkedContentList::IsDisabledOCGContent() const {
  // One disabled level hides everything nested in it.
  for (const TMarkedContent* item : FMarkedContentStack)
    if (item->OCGDisabled) return true;
  return false;
}

bool TMarkedContentList::IsLastSequencePagination() const {
  for (auto it = FMarkedContentStack.rbegin(); it != FMarkedContentStack.rend(); ++it) {
    const TMarkedContent& item = **it;
    const UnicodeString subtype = item.PropertyValue(u"Subtype");
    if (item.PropertyValue(u"Type") == u"/Pagination" && !subtype.empty() && subtype != u"/Background") return true;
    // Tested after the properties, so the innermost sequence itself still counts but those around
    // it do not.
    if (item.FType == TMarkedContentType::mcSequence) return false;
  }
  return false;
}

}  // namespace vl
