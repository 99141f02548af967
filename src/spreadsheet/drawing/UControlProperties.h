#pragma once
// The settings of list, drop-down, spinner and scroll-bar form controls that their object properties
// carry to the OBJ record.
#include <cstdint>
#include <memory>
#include <vector>

#include "KV_Strings.h"

namespace vl::xls {

struct TSpinProperties {
  int32_t Min = 0, Max = 0, Incr = 0, Page = 0, Width = 0;
  bool Horizontal = false;
  bool IsNull() const { return Min == 0 && Max == 0 && Incr == 0 && Page == 0 && Width == 0; }
};

struct TComboBoxProperties {
  int32_t DropLines = 8;
  UnicodeString InputRange;  // the formula text of the cells that fill the list
  int32_t Selected = 0;
  int32_t SelectionType = 0;  // 0 single, 1 multiple, 2 extended
  std::vector<bool> MultiSelection;

  std::unique_ptr<TComboBoxProperties> Clone() const { return std::make_unique<TComboBoxProperties>(*this); }
};

}  // namespace vl::xls
