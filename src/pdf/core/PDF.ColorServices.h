#pragma once
// What the document core uses of the colour subsystem: the colour-space, pattern, shading and
// function types and their parsers. The colour subsystem registers its implementation at start-up
// (RegisterColorServices); until then a stand-in recognises the families and types, registers nested
// colour spaces through the callbacks and raises the parsers' errors, without evaluating colours.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/KV_Strings.h"
#include "platform/PdfTypes.h"

namespace vl {

class TPdfBaseObject;

// Eight component bytes, read as the colour space they belong to says.
using TPsColor = std::array<uint8_t, 8>;

enum class TPsColorSpaceType : uint8_t {
  cstCalRgb, cstCalGray, cstLab, cstIccBased, cstDeviceRgb, cstDeviceCmyk, cstDeviceGray, cstSeparation,
  cstDeviceN, cstIndexed, cstPattern
};

// The colour-management output profile; IccOutputProfile is a handle the record does not own.
struct TCmsProfile {
  void* IccOutputProfile = nullptr;
  TPsRenderingIntent IccRenderingIntent = TPsRenderingIntent::riRelativeColorimetric;
};

class TPsCustomColorSpace {
 public:
  // Definition: the text that tells two spaces of one type apart.
  TPsCustomColorSpace(TPsColorSpaceType AType, UnicodeString ADefinition);
  virtual ~TPsCustomColorSpace() = default;
  TPsCustomColorSpace(const TPsCustomColorSpace&) = delete;
  TPsCustomColorSpace& operator=(const TPsCustomColorSpace&) = delete;

  TPsColorSpaceType GetColorSpaceType() const { return FColorSpaceType; }
  // The colour as the space stores it; the stand-in keeps the components as they are.
  virtual TPsColor GetColor(const TPsColor& AComponents) const { return AComponents; }
  // A deep copy, owned by the caller.
  virtual std::unique_ptr<TPsCustomColorSpace> Clone() const;
  // Whether both have the same definition.
  virtual bool IsEqual(const TPsCustomColorSpace* Other) const;

 private:
  TPsColorSpaceType FColorSpaceType;
  UnicodeString FDefinition;
};

class TPSCustomPattern {
 public:
  virtual ~TPSCustomPattern() = default;
};

class TPsCustomShading {
 public:
  virtual ~TPsCustomShading() = default;
};

class TPdfCustomFunction {
 public:
  virtual ~TPdfCustomFunction() = default;
  // False for a function that parsed but cannot be evaluated.
  bool isOk = true;
};

// Registers a nested colour space (or shading) in the caller's resource manager; the manager owns
// what it answers.
using TAddColorSpaceResourceCB = std::function<TPsCustomColorSpace*(TPdfBaseObject* ColorSpaceObj)>;
using TAddShadingResourceCB = std::function<TPsCustomShading*(TPdfBaseObject* ShadingObj)>;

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
};

// Replaces the services for the whole process; nothing restores the stand-in.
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

}  // namespace vl
