#pragma once
// One drawing object as callers see it: identity, placement, text, options, geometry, theme font
// and, for a group, its children.
#include <cstdint>
#include <memory>
#include <vector>

#include "KV_Classes.h"
#include "UClientAnchor.h"
#include "UDrawingRichString.h"
#include "UShapeDef.h"
#include "UShapeOptions.h"
#include "UShapeTypes.h"

namespace vl::xls {

class TShapeProperties;
using IShapePropertiesPtr = std::shared_ptr<TShapeProperties>;

// An ordered list of shape properties.
class TShapePropertiesList {
 public:
  void Add(const IShapePropertiesPtr& item) { items_.push_back(item); }
  void Insert(int32_t index, const IShapePropertiesPtr& item);  // ERangeError outside 0 to Count
  // The index when found, else the complement of where the item belongs.
  template <typename Compare>
  int32_t BinarySearch(const IShapePropertiesPtr& item, Compare compare) const {
    int32_t low = 0, high = Get_Count() - 1;
    while (low <= high) {
      const int32_t mid = low + (high - low) / 2;
      const int32_t order = compare(items_[static_cast<size_t>(mid)], item);
      if (order == 0) return mid;
      if (order < 0)
        low = mid + 1;
      else
        high = mid - 1;
    }
    return ~low;
  }
  int32_t Get_Count() const { return static_cast<int32_t>(items_.size()); }
  const IShapePropertiesPtr& Get_Item(int32_t index) const;  // 0-based; ERangeError outside
  TShapePropertiesList Clone() const;

 private:
  std::vector<IShapePropertiesPtr> items_;
};

class TShapeProperties {
 public:
  int64_t ShapeId = 0;
  TDrawingRichString Text;
  int32_t TextFlags = 0;
  int32_t TextRotation = 0;
  bool RotateTextWithShape = false;
  bool FlipH = false, FlipV = false;
  TClientAnchor Anchor;
  TShapeType ShapeType = kShapeNotPrimitive;
  TObjectType ObjectType = TObjectType::Undefined;
  UnicodeString ShapeName;
  UnicodeString ObjectPathAbsolute;  // "\0\2\": child positions, each followed by a backslash
  IShapeOptionListPtr ShapeOptions;
  bool Print = true, Visible = true;
  IShapeGeomPtr ShapeGeom;
  IShapeFontPtr ShapeThemeFont;
  bool IsActiveX = false, IsInternal = false;
  int32_t zOrder = 0;

  TRichString TextAsRichString(const IDrawingValuesWorkbook* workbook) const;
  const IShapePropertiesPtr& Children(int32_t index) const { return children_.Get_Item(index - 1); }  // 1-based
  void AddChild(const IShapePropertiesPtr& child) { children_.Add(child); }
  int32_t Get_ChildrenCount() const { return children_.Get_Count(); }
  // A deep copy that shares nothing either side can change.
  IShapePropertiesPtr Clone() const;
  UnicodeString GetAlternateText() const;
  // The picture of a texture fill with its size in points, or nothing.
  std::unique_ptr<TMemoryStream> GetTextureImageStream(IDrawingValuesWorkbook& workbook, double& width, double& height) const;

  UnicodeString Get_ObjectPath() const;
  UnicodeString Get_ObjectPathShapeId() const;
  // A group read from a file keeps its own options and anchor in its first child.
  IShapeOptionListPtr Get_NestedOptions() const;
  TClientAnchor Get_NestedAnchor() const;

 private:
  TShapePropertiesList children_;
};

IShapePropertiesPtr TShapeProperties_Create();

}  // namespace vl::xls
