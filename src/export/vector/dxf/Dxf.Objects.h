#pragma once
// The base of the DXF object model: every object of a drawing carries a handle and prints itself as
// group-code text (a code line and a value line each); numbers are written in millimetres.
#include <cstdint>
#include <string>

#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/KV_SysUtils.h"

namespace vl {

class TDxfLinetypeItem;

// The object that hands out handles: the writer of the drawing.
class IDxfHandleOwner {
 public:
  virtual ~IDxfHandleOwner() = default;
  // The current counter, which then moves on by one.
  virtual int32_t GetHandleID() = 0;
};

// One group: the code right-aligned in three characters, then the value, each line ended by CR LF.
UnicodeString DxfGroup(int32_t ACode, std::u16string_view AValue);
UnicodeString DxfGroup(int32_t ACode, int64_t AValue);
// A handle in upper-case hexadecimal without leading zeros; a negative one as its 32-bit pattern.
UnicodeString DxfHex(int32_t AHandle);
// Real values: millimetres when AConvert is set, at most two decimals, at least one.
UnicodeString AsDxfDouble(bool AConvert, double AValue);
inline UnicodeString DxfMm(double APoints) { return AsDxfDouble(true, APoints); }
// The same with three decimals, always converted: the pixel size of an image.
UnicodeString DxfScaleValue(double AValue);
// A line width in points as the standard lineweight in hundredths of a millimetre.
UnicodeString LineWeightR18(double ALineWidth);
int32_t LineWeightValue(double ALineWidth);
// The reference error of an object printed without what it refers to.
[[noreturn]] void RaiseDxfReferenceError(std::u16string_view AObject, std::u16string_view AReference);
// A missing default entry, with the suffix naming the table.
[[noreturn]] void RaiseDxfDefaultMissing(std::u16string_view ASuffix = u"");

class EDxfError : public Exception {
 public:
  using Exception::Exception;
};

class TDxfCustomObject {
 public:
  TDxfCustomObject(IDxfHandleOwner* AOwner, TDxfSpecification ARelease);
  virtual ~TDxfCustomObject() = default;
  TDxfCustomObject(const TDxfCustomObject&) = delete;
  TDxfCustomObject& operator=(const TDxfCustomObject&) = delete;

  int32_t GetHandle() const { return FHandleID; }
  int32_t GetSoftPointerID() const { return FSoftPointerID; }
  void SetSoftPointerID(int32_t Value) { FSoftPointerID = Value; }
  TDxfSpecification GetRelease() const { return FRelease; }
  // R2000 and later: handles, owners and subclass markers are printed.
  bool HasHandles() const { return FRelease != TDxfSpecification::dxfR12; }
  UnicodeString HexHandle() const { return DxfGroup(5, DxfHex(FHandleID)); }
  UnicodeString HexSoftPointer() const { return DxfGroup(330, DxfHex(FSoftPointerID)); }
  void Initialize() { DoInitialize(); }

 protected:
  virtual void DoInitialize();
  IDxfHandleOwner* GetOwner() const { return FOwner; }

 private:
  int32_t FHandleID = 0;
  int32_t FSoftPointerID = 0;
  IDxfHandleOwner* FOwner;  // not owned
  TDxfSpecification FRelease;
};

class TDxfCustomSection : public TDxfCustomObject {
 public:
  using TDxfCustomObject::TDxfCustomObject;
  virtual void AddDefaultItems() {}
  // SECTION, the body, ENDSEC.
  virtual UnicodeString AsString();

 protected:
  virtual UnicodeString DoGetAsString() = 0;
};

enum class TDxfLineTypeMode : uint8_t { ltmByHeader, ltmByLayer, ltmByBlock };

class TDXFHeaderSection : public TDxfCustomSection {
 public:
  TDXFHeaderSection(IDxfHandleOwner* AOwner, TDxfSpecification ARelease);

  const TPdfPoint& GetPaperMinLimit() const { return FPaperMinLimit; }
  const TPdfPoint& GetPaperMaxLimit() const { return FPaperMaxLimit; }
  void SetPaperLimit(const TPdfRect& APageDim);
  void SetLinetypeRef(TDxfLinetypeItem* Value) { FLinetypeRef = Value; }
  void SetLinetypeMode(TDxfLineTypeMode Value) { FLineTypeMode = Value; }
  bool GetLWDisplay() const { return FLWDisplay; }
  void SetLWDisplay(bool Value) { FLWDisplay = Value; }

 protected:
  void DoInitialize() override;
  UnicodeString DoGetAsString() override;

 private:
  TPdfPoint FPaperMinLimit;
  TPdfPoint FPaperMaxLimit;
  TDxfLinetypeItem* FLinetypeRef = nullptr;  // not owned
  TDxfLineTypeMode FLineTypeMode = TDxfLineTypeMode::ltmByHeader;
  bool FLWDisplay = true;
};

}  // namespace vl
