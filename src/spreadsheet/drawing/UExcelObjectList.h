#pragma once
// The drawing objects found in a cell range, and the shape ids of the copies made of each.
#include <cstdint>
#include <optional>
#include <vector>

namespace vl::xls {

struct TIdAndShapeId {
  int32_t Id = 0;  // 1-based position among the sheet's anchored objects
  int64_t ShapeId = 0;
  static TIdAndShapeId Create(int32_t id, int64_t shape_id) { return {id, shape_id}; }
  bool operator==(const TIdAndShapeId&) const = default;
};

class TExcelObjectList {
 public:
  explicit TExcelObjectList(bool include_copies = false, int32_t current_index = 0);
  int32_t Add(int32_t id, int64_t shape_id);
  void Reverse();
  bool Get_IncludeCopies() const { return Copies.has_value(); }
  // Copies of one object come together, objects in order; the internal error otherwise.
  void AddCopy(int32_t id, int64_t shape_id);

  std::vector<TIdAndShapeId> Items;
  std::optional<std::vector<std::vector<int64_t>>> Copies;
  std::vector<int64_t> CurrentCopies;
  int32_t CurrentIndex;
};

}  // namespace vl::xls
