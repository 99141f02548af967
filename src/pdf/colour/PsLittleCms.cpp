/*
 * Finds the Little CMS functions at run time with dlopen and dlsym and hands them out as one table
 * of function pointers. LittleCms() loads the table on its first call and keeps the outcome, good
 * or bad, for the life of the process. A flag read on each call can hide the table without
 * unloading it, and a counter records the transforms that go through RunLittleCmsTransform. Flag
 * and counter are atomic, so several threads can use them at once.
 */
#include "pdf/colour/PsLittleCms.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace vl {

namespace {

std::atomic<bool> gLittleCmsHidden{false};
std::atomic<long> gLittleCmsTransforms{0};

template <typename T>
bool BindEntry(void* library, const char* name, T& entry) {
  // T is deduced from the field, whose type comes from lcms2.h, so the cast gives the address the
  // signature that the header declares.
  entry = reinterpret_cast<T>(dlsym(library, name));
  return entry != nullptr;
}

// All entries, or nothing when the profile-from-memory entry is missing.
const TLittleCms* LoadLittleCms() {
  static TLittleCms entries;
  // The handle stays open after a successful load, because the stored addresses are valid only
  // while the library is mapped.
  void* library = dlopen("liblcms2.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  if (!BindEntry(library, "cmsOpenProfileFromMem", entries.OpenProfileFromMem)) return nullptr;
  bool complete = true;
  complete &= BindEntry(library, "cmsOpenProfileFromMemTHR", entries.OpenProfileFromMemTHR);
  complete &= BindEntry(library, "cmsOpenProfileFromFileTHR", entries.OpenProfileFromFileTHR);
  complete &= BindEntry(library, "cmsCloseProfile", entries.CloseProfile);
  complete &= BindEntry(library, "cmsGetColorSpace", entries.GetColorSpace);
  complete &= BindEntry(library, "cmsGetProfileVersion", entries.GetProfileVersion);
  complete &= BindEntry(library, "cmsCreateTransform", entries.CreateTransform);
  complete &= BindEntry(library, "cmsCreateTransformTHR", entries.CreateTransformTHR);
  complete &= BindEntry(library, "cmsDeleteTransform", entries.DeleteTransform);
  complete &= BindEntry(library, "cmsDoTransform", entries.DoTransform);
  complete &= BindEntry(library, "cmsCreate_sRGBProfile", entries.Create_sRGBProfile);
  complete &= BindEntry(library, "cmsCreate_sRGBProfileTHR", entries.Create_sRGBProfileTHR);
  complete &= BindEntry(library, "cmsCreateProfilePlaceholder", entries.CreateProfilePlaceholder);
  complete &= BindEntry(library, "cmsSetColorSpace", entries.SetColorSpace);
  complete &= BindEntry(library, "cmsSetPCS", entries.SetPCS);
  complete &= BindEntry(library, "cmsSetDeviceClass", entries.SetDeviceClass);
  complete &= BindEntry(library, "cmsWriteTag", entries.WriteTag);
  complete &= BindEntry(library, "cmsBuildGamma", entries.BuildGamma);
  complete &= BindEntry(library, "cmsFreeToneCurve", entries.FreeToneCurve);
  complete &= BindEntry(library, "cmsXYZ2xyY", entries.XYZ2xyY);
  complete &= BindEntry(library, "cmsCreateLab4Profile", entries.CreateLab4Profile);
  // One missing entry is enough for nullptr, so a caller that gets a table can call its members
  // without testing them.
  return complete ? &entries : nullptr;
}

}  // namespace

const TLittleCms* LittleCms() {
  static const TLittleCms* loaded = LoadLittleCms();
  // The flag is tested after the load, so clearing it brings the same table back.
  return gLittleCmsHidden ? nullptr : loaded;
}

void SetLittleCmsHiddenForTesting(bool AHidden) { gLittleCmsHidden = AHidden; }

long LittleCmsTransformCount() { return gLittleCmsTransforms; }

void RunLittleCmsTransform(const TLittleCms& ACms, void* ATransform, const void* AInput, void* AOutput,
                           uint32_t APixels) {
  ++gLittleCmsTransforms;
  ACms.DoTransform(ATransform, AInput, AOutput, APixels);
}

}  // namespace vl
