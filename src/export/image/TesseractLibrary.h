#pragma once
// Tesseract's C interface, loaded at run time on first use (libtesseract.so.5).
#include <string>

#include <tesseract/capi.h>

namespace vl {

struct TTesseractFunctions {
  decltype(&TessVersion) Version = nullptr;
  decltype(&TessDeleteText) DeleteText = nullptr;
  decltype(&TessBaseAPICreate) Create = nullptr;
  decltype(&TessBaseAPIDelete) Delete = nullptr;
  decltype(&TessBaseAPIInit3) Init3 = nullptr;
  decltype(&TessBaseAPISetPageSegMode) SetPageSegMode = nullptr;
  decltype(&TessBaseAPISetVariable) SetVariable = nullptr;
  decltype(&TessBaseAPISetImage) SetImage = nullptr;
  decltype(&TessBaseAPISetSourceResolution) SetSourceResolution = nullptr;
  decltype(&TessBaseAPIRecognize) Recognize = nullptr;
  decltype(&TessBaseAPIGetHOCRText) GetHOCRText = nullptr;
  decltype(&TessBaseAPIMeanTextConf) MeanTextConf = nullptr;
  decltype(&TessBaseAPIGetIterator) GetIterator = nullptr;
  decltype(&TessBaseAPIEnd) End = nullptr;
  decltype(&TessResultIteratorDelete) ResultIteratorDelete = nullptr;
  decltype(&TessResultIteratorNext) ResultIteratorNext = nullptr;
  decltype(&TessResultIteratorGetUTF8Text) ResultIteratorGetUTF8Text = nullptr;
  decltype(&TessResultIteratorWordFontAttributes) ResultIteratorWordFontAttributes = nullptr;
  decltype(&TessResultIteratorGetPageIteratorConst) ResultIteratorGetPageIteratorConst = nullptr;
  decltype(&TessPageIteratorBoundingBox) PageIteratorBoundingBox = nullptr;
  decltype(&TessMonitorCreate) MonitorCreate = nullptr;
  decltype(&TessMonitorDelete) MonitorDelete = nullptr;
  decltype(&TessMonitorSetCancelFunc) MonitorSetCancelFunc = nullptr;
  decltype(&TessMonitorSetCancelThis) MonitorSetCancelThis = nullptr;
  decltype(&TessMonitorGetProgress) MonitorGetProgress = nullptr;
};

// Loads the library once; nil when it cannot be loaded or lacks an entry point.
const TTesseractFunctions* TesseractLibrary();
// The library file that TesseractLibrary loads; another name unloads it first (a test hook).
void SetTesseractLibName(const std::string& AName);

}  // namespace vl
