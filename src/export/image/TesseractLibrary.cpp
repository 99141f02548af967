#include "TesseractLibrary.h"

#include <cstdlib>

#include "platform/KV_LibraryBinding.h"

namespace vl {

namespace {

bool ResolveTesseract(void* H, TTesseractFunctions& F) {
  return ResolveSymbol(H, "TessVersion", F.Version) && ResolveSymbol(H, "TessDeleteText", F.DeleteText) &&
         ResolveSymbol(H, "TessBaseAPICreate", F.Create) && ResolveSymbol(H, "TessBaseAPIDelete", F.Delete) &&
         ResolveSymbol(H, "TessBaseAPIInit3", F.Init3) && ResolveSymbol(H, "TessBaseAPISetPageSegMode", F.SetPageSegMode) &&
         ResolveSymbol(H, "TessBaseAPISetVariable", F.SetVariable) &&
         ResolveSymbol(H, "TessBaseAPISetImage", F.SetImage) &&
         ResolveSymbol(H, "TessBaseAPISetSourceResolution", F.SetSourceResolution) &&
         ResolveSymbol(H, "TessBaseAPIRecognize", F.Recognize) && ResolveSymbol(H, "TessBaseAPIGetHOCRText", F.GetHOCRText) &&
         ResolveSymbol(H, "TessBaseAPIMeanTextConf", F.MeanTextConf) && ResolveSymbol(H, "TessBaseAPIGetIterator", F.GetIterator) &&
         ResolveSymbol(H, "TessBaseAPIEnd", F.End) && ResolveSymbol(H, "TessResultIteratorDelete", F.ResultIteratorDelete) &&
         ResolveSymbol(H, "TessResultIteratorNext", F.ResultIteratorNext) &&
         ResolveSymbol(H, "TessResultIteratorGetUTF8Text", F.ResultIteratorGetUTF8Text) &&
         ResolveSymbol(H, "TessResultIteratorWordFontAttributes", F.ResultIteratorWordFontAttributes) &&
         ResolveSymbol(H, "TessResultIteratorGetPageIteratorConst", F.ResultIteratorGetPageIteratorConst) &&
         ResolveSymbol(H, "TessPageIteratorBoundingBox", F.PageIteratorBoundingBox) &&
         ResolveSymbol(H, "TessMonitorCreate", F.MonitorCreate) && ResolveSymbol(H, "TessMonitorDelete", F.MonitorDelete) &&
         ResolveSymbol(H, "TessMonitorSetCancelFunc", F.MonitorSetCancelFunc) &&
         ResolveSymbol(H, "TessMonitorSetCancelThis", F.MonitorSetCancelThis) &&
         ResolveSymbol(H, "TessMonitorGetProgress", F.MonitorGetProgress);
}

// Tesseract's OpenMP threads wait for each other by spinning: on a busy or small machine they cost up
// to fifty times the processor time of one thread and more wall time too. OpenMP reads the limit when
// the library is loaded; it is set here, before any thread starts, unless the user chose one.
const bool OneOpenMpThread = [] { return setenv("OMP_THREAD_LIMIT", "1", 0) == 0; }();

TLibraryBinding<TTesseractFunctions>& TesseractBinding() {
  static TLibraryBinding<TTesseractFunctions> binding("libtesseract.so.5", ResolveTesseract);
  return binding;
}

}  // namespace

const TTesseractFunctions* TesseractLibrary() { return TesseractBinding().Get(); }

void SetTesseractLibName(const std::string& AName) { TesseractBinding().SetName(AName); }

}  // namespace vl
