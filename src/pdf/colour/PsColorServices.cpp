// The colour subsystem's services, registered for every document when the library loads.
#include "pdf/colour/PdfFunction.h"
#include "pdf/colour/PsColorRender.h"
#include "pdf/colour/PsColorSpace.h"
#include "pdf/colour/PsPattern.h"
#include "pdf/colour/PsShading.h"

namespace vl {

namespace {

// Stateless adapter from the service interface to the subsystem's free functions and the renderer
// class; what it creates passes to the caller through unique_ptr.
class TPsColorServices : public IColorServices {
 public:
  std::unique_ptr<TPsCustomColorSpace> ParseColorSpace(TPdfBaseObject* AObject, TCmsProfile* AProfile,
                                                       const TAddColorSpaceResourceCB& AAddColorSpace) override {
    return ParsePsColorSpace(AObject, AProfile, AAddColorSpace);
  }
  std::unique_ptr<TPsCustomColorSpace> CreateColorSpace(TPsColorSpaceType AType) override {
    // The vl:: prefix is needed, since the bare name would find this one-argument method and not
    // the free function.
    return vl::CreateColorSpace(AType, nullptr);
  }
  std::unique_ptr<TPSCustomPattern> CreatePattern(TPdfBaseObject* AObject, const TAddColorSpaceResourceCB& AAddColorSpace,
                                                  const TAddShadingResourceCB& AAddShading) override {
    // The callbacks change places here: shading first, then colour space.
    return CreatePsPattern(AObject, AAddShading, AAddColorSpace);
  }
  std::unique_ptr<TPsCustomShading> CreateShading(TPdfBaseObject* AObject,
                                                  const TAddColorSpaceResourceCB& AAddColorSpace) override {
    return CreatePsShading(AObject, AAddColorSpace);
  }
  std::unique_ptr<TPdfCustomFunction> ParseFunction(TPdfBaseObject* AObject) override {
    return ParsePdfFunction(AObject);
  }
  std::unique_ptr<TCustomColorRenderer> CreateColorRenderer() override { return std::make_unique<TColorRenderer>(); }
};

// Its initialiser does the registering during static initialisation; the constant just gives that
// call a place to run.
const bool kColorServicesRegistered = [] {
  RegisterColorServices(std::make_unique<TPsColorServices>());
  return true;
}();

}  // namespace

}  // namespace vl
