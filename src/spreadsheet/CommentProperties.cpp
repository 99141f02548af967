/*
 * Builds the anchor box that a new cell comment starts with and copies such boxes behind a shared
 * pointer.
 */
#include "CommentProperties.h"

#include <algorithm>

#include "WbConsts.h"

namespace vl::xls {

TCommentProperties::TCommentProperties(const TClientAnchor& anchor, bool hidden) : TObjectProperties(anchor, u"") {
  Hidden = hidden;
}

std::shared_ptr<TBaseImageProperties> TCommentProperties::Clone() const {
  return std::make_shared<TCommentProperties>(*this);
}

ICommentPropertiesPtr TCommentProperties::CreateStandard(int32_t row, int32_t col) {
  constexpr int32_t kWidthCols = 2, kHeightRows = 4;
  // Row 1 has no row above, so the clamp leaves its top at 1; row 10 starts at 9. The upper limits
  // hold the start back so that the height and width added below still fit.
  const int32_t top = std::clamp(row - 1, 1, TWbConsts::Get_Max_Rows() + 1 - kHeightRows);
  const int32_t left = std::clamp(col + 1, 1, TWbConsts::Get_Max_Columns() + 1 - kWidthCols);
  const TClientAnchor anchor = TClientAnchor::Create(TWbAnchorType::DontMoveAndDontResize, top, 30, left, 15,
                                                     top + kHeightRows, 60, left + kWidthCols, 15);
  return std::make_shared<TCommentProperties>(anchor, true);
}

}  // namespace vl::xls
