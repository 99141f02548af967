#pragma once
// Helpers of the colour tests: PDF objects from their text, streams with decoded data.
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

#include "pdf/core/PDF.ColorServices.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/core/PDF.Tokenizer.h"
#include "platform/KV_Classes.h"

namespace vl::test {

// One object from its PDF text; references resolve through the manager when one is given.
inline std::unique_ptr<TPdfBaseObject> Obj(const std::string& text, TPdfObjectManager* objects = nullptr) {
  TMemoryStream stream(text);
  TPdfTokenizer tokenizer(&stream, nullptr, objects);
  return tokenizer.LoadCurrentObject();
}

template <typename T>
std::unique_ptr<T> ObjAs(const std::string& text, TPdfObjectManager* objects = nullptr) {
  return std::unique_ptr<T>(static_cast<T*>(Obj(text, objects).release()));
}

// A stream with the dictionary's entries and the given decoded data.
inline std::unique_ptr<TPdfStream> StreamObj(const std::string& dictionary, const std::string& data,
                                             TPdfObjectManager* objects = nullptr) {
  auto stream = std::make_unique<TPdfStream>();
  auto dict = Obj(dictionary, objects);
  stream->GetDictionary()->Assign(dict.get());
  stream->GetDecodedStream()->Data() = data;
  stream->SetDecoded();
  return stream;
}

// A colour whose first components are the given values.
inline TPsColor Color(std::initializer_list<uint8_t> values) {
  TPsColor color;
  std::copy(values.begin(), values.end(), color.Values.begin());
  return color;
}

}  // namespace vl::test

#include <dlfcn.h>

#include <lcms2.h>

namespace vl::test {

// ICC profiles made by Little CMS itself (loaded the way the library loads it).
inline std::string LittleCmsProfileBytes(bool gray) {
  void* library = dlopen("liblcms2.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!library) return {};
  auto srgb = reinterpret_cast<decltype(&cmsCreate_sRGBProfile)>(dlsym(library, "cmsCreate_sRGBProfile"));
  auto gray_profile = reinterpret_cast<decltype(&cmsCreateGrayProfile)>(dlsym(library, "cmsCreateGrayProfile"));
  auto gamma = reinterpret_cast<decltype(&cmsBuildGamma)>(dlsym(library, "cmsBuildGamma"));
  auto free_curve = reinterpret_cast<decltype(&cmsFreeToneCurve)>(dlsym(library, "cmsFreeToneCurve"));
  auto d50 = reinterpret_cast<decltype(&cmsD50_xyY)>(dlsym(library, "cmsD50_xyY"));
  auto save = reinterpret_cast<decltype(&cmsSaveProfileToMem)>(dlsym(library, "cmsSaveProfileToMem"));
  auto close = reinterpret_cast<decltype(&cmsCloseProfile)>(dlsym(library, "cmsCloseProfile"));
  cmsHPROFILE profile = nullptr;
  if (gray) {
    cmsToneCurve* curve = gamma(nullptr, 2.2);
    profile = gray_profile(d50(), curve);
    free_curve(curve);
  } else {
    profile = srgb();
  }
  cmsUInt32Number size = 0;
  save(profile, nullptr, &size);
  std::string bytes(size, '\0');
  save(profile, bytes.data(), &size);
  close(profile);
  dlclose(library);
  return bytes;
}

}  // namespace vl::test
