// The tracer registered as "TraceExternal" as the bitmap tracer of exports.
#include "BitmapTrace.h"
#include "export/pipeline/ImageTraceService.h"

namespace vl {

namespace {

// The values pass through unscaled, so the shapes stay in the tracer's image coordinates.
TPdfPoint TracedPoint(const TFloatPoint& APoint) { return {APoint.X, APoint.Y}; }

// Gives one entry per subpath, in the order of the path. The path's Color is not passed on.
TPdfShapesList ShapesOf(const TPath& APath) {
  TPdfShapesList shapes;
  for (const TSubPath& sub : APath.SubPaths) {
    TPdfShapesSubPath subPath;
    subPath.IsClosed = sub.IsClosed;
    for (const TVertex& vertex : sub.Vertices) {
      TPdfShape shape;
      shape.LineType = vertex.VertexType == TVertexType::vtCurve ? TPdfLineType::ltBezier : TPdfLineType::ltLine;
      shape.StartPoint = TracedPoint(vertex.StartPoint);
      shape.EndPoint = TracedPoint(vertex.EndPoint);
      // Control points are copied for curves only; those of a line are (0, 0) and say nothing
      // about its course.
      if (vertex.VertexType == TVertexType::vtCurve) {
        shape.StartCtrlPoint = TracedPoint(vertex.StartCtrlPoint);
        shape.EndCtrlPoint = TracedPoint(vertex.EndCtrlPoint);
      }
      subPath.Shapes.push_back(shape);
    }
    shapes.push_back(std::move(subPath));
  }
  return shapes;
}

class TExternalTraceService : public TImageTraceService {
 public:
  bool Execute(TBitmap32& ABitmap, const std::shared_ptr<IPdfProgress>& AProgress,
               const std::function<void(uint8_t APercent)>& AOnProgress, TTracedPaths& APaths) override {
    const TBitmapTracerClass tracerClass = FindTracerEngineClass(u"TraceExternal");
    if (!tracerClass) return false;
    // A fresh tracer per call holds no paths of an earlier run. It owns its paths, so they are
    // converted before it goes out of scope.
    std::unique_ptr<TCustomBitmapTracer> tracer = tracerClass();
    tracer->SetProgress(AProgress);
    if (AOnProgress) tracer->FOnProgress = [AOnProgress](TObject*, uint8_t APercent) { AOnProgress(APercent); };
    if (!tracer->Execute(ABitmap)) return false;
    // Emptied only once tracing has succeeded; on failure the caller's list stays as it was.
    APaths.clear();
    for (const TPath& path : tracer->GetPaths()) APaths.push_back(ShapesOf(path));
    return true;
  }
};

// The initialiser runs for its side effect: it installs the service during static initialisation,
// and the constant only carries it.
const bool ExternalTraceServiceInstalled = [] {
  SetImageTraceService(std::make_shared<TExternalTraceService>());
  return true;
}();

}  // namespace

}  // namespace vl
