#pragma once
// What the document core uses of the colour subsystem: the colour-space, pattern, shading and
// function bases and their parsers. The bases are declared here so that the core can own and
// compare the parsed objects; the colour subsystem implements them and registers its parsers at
// start-up (RegisterColorServices).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Strings.h"
#include "platform/PdfTypes.h"

namespace vl {

class TPdfBaseObject;
class TPdfArray;
class TPdfDictionary;
class TCustomColorRenderer;

enum class TPsColorSpaceType : uint8_t {
  cstCalRgb, cstCalGray, cstLab, cstIccBased, cstDeviceRgb, cstDeviceCmyk, cstDeviceGray, cstSeparation,
  cstDeviceN, cstIndexed, cstPattern
};

// The most components a colour can have: a DeviceN space names up to 32 colorants.
constexpr int32_t MaxColorComponents = 32;

// The component bytes; a space uses the first ColorComponents of them.
struct TPsColor {
  std::array<uint8_t, MaxColorComponents> Values{};
  uint8_t& Red() { return Values[0]; }
  uint8_t& Green() { return Values[1]; }
  uint8_t& Blue() { return Values[2]; }
  uint8_t& Cyan() { return Values[0]; }
  uint8_t& Magenta() { return Values[1]; }
  uint8_t& Yellow() { return Values[2]; }
  uint8_t& Black() { return Values[3]; }
  uint8_t& Gray() { return Values[0]; }
  bool operator==(const TPsColor&) const = default;
};

using TColorValues = std::array<uint8_t, 8>;
using TColorValuesF = std::array<float, 8>;

// The colour-management output profile. The handle, which the record does not own, is asked for
// only when a transform needs it: making the profile is dear and most documents never use it.
struct TCmsProfile {
  std::function<void*()> OutputProfile;
  TPsRenderingIntent IccRenderingIntent = TPsRenderingIntent::riRelativeColorimetric;
  void* IccOutputProfile() const { return OutputProfile ? OutputProfile() : nullptr; }
};

class TPsCustomColorSpace;
class TPsCustomShading;

// Registers a nested colour space (or shading) in the caller's resource manager; the manager owns
// what it answers. An empty callback is unassigned.
using TAddColorSpaceResourceCB = std::function<TPsCustomColorSpace*(TPdfBaseObject* ColorSpaceObj)>;
using TAddShadingResourceCB = std::function<TPsCustomShading*(TPdfBaseObject* ShadingObj)>;

class TPsCustomColorSpace {
 public:
  explicit TPsCustomColorSpace(TPsColorSpaceType AType);
  virtual ~TPsCustomColorSpace();
  TPsCustomColorSpace(const TPsCustomColorSpace&) = delete;
  TPsCustomColorSpace& operator=(const TPsCustomColorSpace&) = delete;

  TPsColorSpaceType GetColorSpaceType() const { return FColorSpaceType; }
  uint8_t GetColorComponents() const { return FColorComponents; }
  TPsCustomColorSpace* GetBaseColorSpace() { return DoGetBaseColorSpace(); }
  // Nothing for every kind but Separation; the caller owns the copy.
  std::unique_ptr<TPsCustomColorSpace> Clone() { return DoClone(); }
  // Arrays are read by the kind; a bare name keeps the constructor's defaults.
  void Parse(TPdfBaseObject* AColorSpaceObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB);
  bool IsEqual(const TPsCustomColorSpace* AColorSpace) { return DoIsEqual(AColorSpace); }
  void GetDefaultColor(TPsColor& AColor) { DoGetDefaultColor(AColor); }
  TPsColor GetDefaultColor();
  void GetColor(std::span<const uint8_t> InputColor, TPsColor& AColor) { DoDecodeColor(InputColor, AColor); }
  TPsColor GetColor(std::span<const uint8_t> InputColor);

  virtual void PrepareRender() {}
  virtual TColor RenderColor(const TPsColor& InputColor) = 0;
  virtual void RenderColorF(const TColorValuesF& InputColor, TColorValuesF& OutputColors);
  virtual TColor RenderColorImage(const TPsColor& InputColor) = 0;
  // The number of values written, in the components colour management works on.
  virtual int32_t TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) = 0;
  virtual int32_t TransformColorF(const TColorValuesF& InputColor, TColorValuesF& ColorValues);
  virtual void CleanUpRender() {}

  // Whole image rows into 32-bit pixels 0xAARRGGBB; the profiles are colour-management handles.
  bool InitializeImageRowColorRender(int32_t ARowSampleWidth, int32_t ABitsPerComponent, uint8_t AAlpha,
                                     void* AOutputIntentInProfile, void* ADisplayProfile,
                                     TPsRenderingIntent ARenderingIntent);
  // The transform step alone; the intent is the colour-management number.
  bool InitializeImageRowTransform(void* AInputProfile, void* AOutputProfile, uint32_t AIntent) {
    return DoInitializeImageRowTransform(AInputProfile, AOutputProfile, AIntent);
  }
  bool RenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t ARowSampleWidth) {
    return DoRenderColorRowToRGBA(ASrcRow, ADstRow, ARowSampleWidth);
  }

 protected:
  virtual void AssignTo(TPsCustomColorSpace* Target);
  virtual std::unique_ptr<TPsCustomColorSpace> DoClone() { return nullptr; }
  virtual int32_t DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) = 0;
  virtual bool DoIsEqual(const TPsCustomColorSpace*) { return false; }
  bool DoIsEqualCommon(const TPsCustomColorSpace* Other) const;
  virtual void DoGetDefaultColor(TPsColor& AColor) { AColor = TPsColor{}; }
  virtual void DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) = 0;
  virtual TPsCustomColorSpace* DoGetBaseColorSpace() { return this; }
  virtual bool DoInitializeImageRowRendering(int32_t ARowSampleWidth, int32_t ABitsPerComponent, uint8_t AAlpha);
  // The intent is the colour-management number.
  virtual bool DoInitializeImageRowTransform(void* AInputProfile, void* AOutputProfile, uint32_t AIntent);
  virtual bool DoRenderColorRowToRGBA(const uint8_t*, uint32_t*, int32_t) { return false; }
  void SetColorComponents(int32_t N) { FColorComponents = static_cast<uint8_t>(N); }
  // Presets the row with the alpha value and runs the image-row transform over it.
  void TransformRow(void* ATransform, const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) const;

 public:
  TPsColorSpaceType FColorSpaceType;
  uint8_t FColorComponents = 0;
  int32_t FBitsPerComponent = 0;
  uint8_t FAlpha = 255;
  void* FTransform = nullptr;
};

enum class TPdfFunctionType : uint8_t { ftIdentity, ftSampled, ftExponential, ftStitching, ftPostScript };

constexpr int32_t MaxFunctionValues = MaxColorComponents;
using TFunctionBounds = std::array<std::array<double, 2>, MaxFunctionValues>;

// A PDF function of at most MaxFunctionValues inputs and outputs. The byte path maps bytes 0..255 (standing for
// 0..1) to output bytes; the float path works on the function's own values.
class TPdfCustomFunction {
 public:
  TPdfCustomFunction() = default;
  virtual ~TPdfCustomFunction() = default;
  TPdfCustomFunction(const TPdfCustomFunction&) = delete;
  TPdfCustomFunction& operator=(const TPdfCustomFunction&) = delete;

  void Transform(std::span<const uint8_t> InValue, std::span<uint8_t> OutValue) { DoTransform(InValue, OutValue); }
  void TransformF(std::span<const float> InValue, std::span<float> OutValue) { DoTransformF(InValue, OutValue); }
  std::unique_ptr<TPdfCustomFunction> Copy() const { return DoCopy(); }
  bool IsEqual(const TPdfCustomFunction* AFunction) const { return AFunction && DoIsEqual(AFunction); }
  // Reads Domain and Range; each kind reads its own entries after it.
  virtual void Initialize(TPdfBaseObject* AFunctionObj, TPdfDictionary* Dict);

  TPdfFunctionType FFunctionType = TPdfFunctionType::ftIdentity;
  int32_t FM = 0;
  int32_t FN = 0;
  // False for a function whose dictionary was faulty.
  bool FIsOK = false;
  TFunctionBounds FDomain{};
  TFunctionBounds FRange{};
  bool FHasRange = false;

 protected:
  virtual void DoTransform(std::span<const uint8_t> InValue, std::span<uint8_t> OutValue) = 0;
  virtual void DoTransformF(std::span<const float> InValue, std::span<float> OutValue) = 0;
  virtual std::unique_ptr<TPdfCustomFunction> DoCopy() const = 0;
  virtual bool DoIsEqual(const TPdfCustomFunction*) const { return false; }
  void DoCopyCommonProperties(const TPdfCustomFunction& Source);
  bool DoIsEqualCommon(const TPdfCustomFunction& Other) const;
};

enum class TPsShadingType : uint8_t {
  stFunction, stAxial, stRadial, stFreeForm, stLatticeForm, stCoonPatch, stTensor
};

class TPsCustomShading {
 public:
  explicit TPsCustomShading(TPsShadingType AType);
  virtual ~TPsCustomShading();
  TPsCustomShading(const TPsCustomShading&) = delete;
  TPsCustomShading& operator=(const TPsCustomShading&) = delete;

  bool GetIsValid() const { return FIsValid; }
  TPsShadingType GetShadingType() const { return FShadingType; }
  TPdfArray* GetBBox() const { return FBBox.get(); }
  void Parse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB);
  TPsColor GetColor(double t);
  // The caller owns the copy; it is never valid.
  std::unique_ptr<TPsCustomShading> Copy();
  virtual void Assign(const TPsCustomShading& Source);
  bool GetShadingGeometryBBox(TBounds& ShadingBounds) { return DoGetShadingGeometryBBox(ShadingBounds); }

  bool FIsValid = false;
  TPsShadingType FShadingType;
  TPsCustomColorSpace* FColorSpace = nullptr;
  TPsColor FBackground;
  std::unique_ptr<TPdfArray> FBBox;
  bool FAntiAlias = false;
  bool FHasBackground = false;

 protected:
  virtual void DoParse(TPdfBaseObject* AShadingObj, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB);
  virtual void DoGetColor(TPsColor& AColor, float t) = 0;
  virtual std::unique_ptr<TPsCustomShading> DoCopy() = 0;
  virtual bool DoGetShadingGeometryBBox(TBounds&) { return false; }
};

enum class TPsPatternType : uint8_t { ptTilingPattern, ptShadingPattern };

class TPSCustomPattern {
 public:
  explicit TPSCustomPattern(TPsPatternType APatternType) : FPatternType(APatternType) {}
  virtual ~TPSCustomPattern() = default;
  TPSCustomPattern(const TPSCustomPattern&) = delete;
  TPSCustomPattern& operator=(const TPSCustomPattern&) = delete;

  TPsPatternType GetPatternType() const { return FPatternType; }
  void Parse(TPdfBaseObject* APatternObj, const TAddShadingResourceCB& AddShadingResourceCB,
             const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) {
    DoParse(APatternObj, AddShadingResourceCB, AddColorSpaceResourceCB);
  }
  std::unique_ptr<TPSCustomPattern> Copy() const { return DoCopy(); }

  TPsPatternType FPatternType;

 protected:
  virtual void DoParse(TPdfBaseObject* APatternObj, const TAddShadingResourceCB& AddShadingResourceCB,
                       const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) = 0;
  virtual std::unique_ptr<TPSCustomPattern> DoCopy() const = 0;
};

class IColorServices {
 public:
  virtual ~IColorServices() = default;
  virtual std::unique_ptr<TPsCustomColorSpace> ParseColorSpace(TPdfBaseObject* AObject, TCmsProfile* AProfile,
                                                               const TAddColorSpaceResourceCB& AAddColorSpace) = 0;
  virtual std::unique_ptr<TPsCustomColorSpace> CreateColorSpace(TPsColorSpaceType AType) = 0;
  virtual std::unique_ptr<TPSCustomPattern> CreatePattern(TPdfBaseObject* AObject,
                                                          const TAddColorSpaceResourceCB& AAddColorSpace,
                                                          const TAddShadingResourceCB& AAddShading) = 0;
  virtual std::unique_ptr<TPsCustomShading> CreateShading(TPdfBaseObject* AObject,
                                                          const TAddColorSpaceResourceCB& AAddColorSpace) = 0;
  virtual std::unique_ptr<TPdfCustomFunction> ParseFunction(TPdfBaseObject* AObject) = 0;
  virtual std::unique_ptr<TCustomColorRenderer> CreateColorRenderer() = 0;
};

// Replaces the services for the whole process.
void RegisterColorServices(std::unique_ptr<IColorServices> AServices);

// Raises "Ungültiges Color Space Array (%s)", "Ungültiger Color Space Typ (%s)" or
// "Ungültiger Color Space (%s)".
std::unique_ptr<TPsCustomColorSpace> ParseColorSpace(TPdfBaseObject* AObject, TCmsProfile* AProfile,
                                                     const TAddColorSpaceResourceCB& AAddColorSpace);
std::unique_ptr<TPsCustomColorSpace> CreateColorSpace(TPsColorSpaceType AType);
// Nothing for an object that is not a pattern of type 1 or 2.
std::unique_ptr<TPSCustomPattern> CreatePattern(TPdfBaseObject* AObject, const TAddColorSpaceResourceCB& AAddColorSpace,
                                                const TAddShadingResourceCB& AAddShading);
// Nothing for an object that is not a shading of type 1 to 7.
std::unique_ptr<TPsCustomShading> CreateShading(TPdfBaseObject* AObject,
                                                const TAddColorSpaceResourceCB& AAddColorSpace);
// Nothing for nothing; raises "Funktionsverzeichnis oder Stream erwartet.", "Fehlender oder falscher
// Funktionstyp" or "Nicht unterstützter Funktionstyp (%d).".
std::unique_ptr<TPdfCustomFunction> ParseFunction(TPdfBaseObject* AObject);
std::unique_ptr<TCustomColorRenderer> CreateColorRenderer();

}  // namespace vl
