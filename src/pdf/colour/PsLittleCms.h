#pragma once
// Little CMS 2, loaded at run time by its soname. Without it every colour takes the device rules.
#include <cstdint>

#include <lcms2.h>

namespace vl {

struct TLittleCms {
  decltype(&::cmsOpenProfileFromMem) OpenProfileFromMem = nullptr;
  decltype(&::cmsOpenProfileFromMemTHR) OpenProfileFromMemTHR = nullptr;
  decltype(&::cmsOpenProfileFromFileTHR) OpenProfileFromFileTHR = nullptr;
  decltype(&::cmsCloseProfile) CloseProfile = nullptr;
  decltype(&::cmsGetColorSpace) GetColorSpace = nullptr;
  decltype(&::cmsGetProfileVersion) GetProfileVersion = nullptr;
  decltype(&::cmsCreateTransform) CreateTransform = nullptr;
  decltype(&::cmsCreateTransformTHR) CreateTransformTHR = nullptr;
  decltype(&::cmsDeleteTransform) DeleteTransform = nullptr;
  decltype(&::cmsDoTransform) DoTransform = nullptr;
  decltype(&::cmsCreate_sRGBProfile) Create_sRGBProfile = nullptr;
  decltype(&::cmsCreate_sRGBProfileTHR) Create_sRGBProfileTHR = nullptr;
  decltype(&::cmsCreateProfilePlaceholder) CreateProfilePlaceholder = nullptr;
  decltype(&::cmsSetColorSpace) SetColorSpace = nullptr;
  decltype(&::cmsSetPCS) SetPCS = nullptr;
  decltype(&::cmsSetDeviceClass) SetDeviceClass = nullptr;
  decltype(&::cmsWriteTag) WriteTag = nullptr;
  decltype(&::cmsBuildGamma) BuildGamma = nullptr;
  decltype(&::cmsFreeToneCurve) FreeToneCurve = nullptr;
  decltype(&::cmsXYZ2xyY) XYZ2xyY = nullptr;
  decltype(&::cmsCreateLab4Profile) CreateLab4Profile = nullptr;
};

// The library's entries, loaded on first use; nothing when it is missing (or hidden for tests).
const TLittleCms* LittleCms();

// Tests: pretend the library is missing while set.
void SetLittleCmsHiddenForTesting(bool AHidden);

// Runs a transform over pixels and counts the call (tests check cache hits with the count).
void RunLittleCmsTransform(const TLittleCms& ACms, void* ATransform, const void* AInput, void* AOutput,
                           uint32_t APixels);
long LittleCmsTransformCount();

}  // namespace vl
