#pragma once
// The shape property table of the Office drawing records: simple and complex properties, kept sorted
// by number, with their complex data after the table.
#include <memory>
#include <vector>

#include "PPT.Records.FieldAtom.h"

namespace vl::ppt {

constexpr uint16_t rtEscherOPT = 0xF00B;

class TCustomEscherProperty {
 public:
  virtual ~TCustomEscherProperty() = default;
  uint16_t PropID = 0;
  uint32_t PropData = 0;  // the value; the length of the complex data for a complex property
  bool IsBlipID = false;
  bool IsComplex = false;
  virtual uint32_t PropertySize() const { return 6; }
  virtual UnicodeString AsString();
};

class TEscherSimpleProperty : public TCustomEscherProperty {};

class TEscherComplexProperty : public TCustomEscherProperty {
 public:
  TEscherComplexProperty() { IsComplex = true; }
  TBytes ComplexData;
  uint32_t PropertySize() const override { return 6 + static_cast<uint32_t>(ComplexData.size()); }
  UnicodeString AsString() override;
};

struct TEscherPoint {
  float X = 0;
  float Y = 0;
};
struct TEscherBounds {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Element count, allocated count and element size, then the elements.
class TEscherArrayProperty : public TEscherComplexProperty {
 public:
  // Points in points, stored in master units (8 per point) as 16-bit pairs.
  void SetVerticies(const std::vector<TEscherPoint>& APoints, TEscherBounds& ABounds);
  void SetSegments(const std::vector<uint16_t>& ASegments);
  uint16_t ArraySize() const;
  int32_t ElementSize() const;
  UnicodeString AsString() override;
};

// UTF-16LE text ending in a NUL character.
class TEscherTextProperty : public TEscherComplexProperty {
 public:
  UnicodeString GetText() const;
  void SetText(const UnicodeString& Value);
  UnicodeString AsString() override;
};

class TEscherOPT : public TUnknownAtom {
 public:
  TEscherOPT();
  TBytes RemainingData;

  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;
  UnicodeString AsString() override;

  TCustomEscherProperty* SetProperty(uint16_t APropID, uint32_t AValue, bool AComplex = false, bool ABlip = false);
  TCustomEscherProperty* SetProperty(uint16_t APropID, bool AValue, bool AComplex = false, bool ABlip = false);
  TCustomEscherProperty* GetProperty(uint16_t APropID) const;
  void RemoveProperty(uint16_t APropID);
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  TCustomEscherProperty* GetItem(int32_t Index) const;  // raises EListError out of range
  TCustomEscherProperty* GetList(int32_t Index) const { return FList[static_cast<size_t>(Index)].get(); }
  void Clear();
  void SortProperties();

 protected:
  uint32_t DoGetRecordSize() override;

 private:
  void BuildBody();
  std::vector<std::unique_ptr<TCustomEscherProperty>> FList;
};

// The property class for a number: text, array, complex or simple.
std::unique_ptr<TCustomEscherProperty> CreateEscherProperty(uint16_t APropID, bool AComplex);

}  // namespace vl::ppt
