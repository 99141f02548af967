/*
 * Turns paths, texts and images into DXF entities and writes the finished sections to a stream.
 * Initialize creates the sections, NewDocument fills in the defaults and links them, and
 * SetPageDimension supplies the page height by which paths and images are flipped. The Update
 * methods then choose the current line type, layer, colour and style, and each entity added
 * afterwards copies that state. HasHandles separates the two kinds of output: with handles there
 * are hatches, splines and MTEXT, and without them fills become triangles and curves become
 * polylines. SaveToStream comes last and writes the sections in file order.
 */
#include "Dxf.Writer.h"

#include <algorithm>
#include <cmath>

#include "Dxf.Colors.h"
#include "graphic/Graphic.Path.h"
#include "platform/KV_Strings.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// An absolute distance in the units of the path, applied to X and Y separately.
constexpr double kRunTolerance = 1e-6;
// Above this many vertices the triangulation's diagonal search takes too long: the fill is outlined.
constexpr size_t kMaxTriangulatedVertices = 1000;

bool Near(const TPdfPoint& A, const TPdfPoint& B) {
  return std::fabs(A.X - B.X) <= kRunTolerance && std::fabs(A.Y - B.Y) <= kRunTolerance;
}

// The geometric form of shapes as a path of their own takes them.
TGeometricForm ScratchForm(TPathType APathType, const TPdfShapes& AShapes, bool AClosed, bool& AScratchClosed) {
  // The form is a property of a path, but the flipped shapes and single runs have none. A
  // temporary path classifies them, and its closed flag is handed back because it may differ from
  // the one passed in.
  TPdfPath scratch(APathType);
  scratch.Initialize(TPdfPathState(), 0, nullptr, nullptr, nullptr, AClosed);
  scratch.UpdateShapes(AShapes, AClosed);
  AScratchClosed = scratch.FClosed;
  return scratch.GetGeometricForm();
}

// Runs of connected shapes: a shape starts a new run where it does not begin at the previous end.
std::vector<TPdfShapes> SplitBrokenStrokePath(const TPdfShapes& AShapes) {
  std::vector<TPdfShapes> runs;
  for (const TPdfShape& shape : AShapes) {
    // An empty list must be tested first, since back() needs an element. Lines (0,0)-(1,0),
    // (1,0)-(1,1) and (5,5)-(6,5) give two runs: the third line starts away from (1,1).
    const bool broken = runs.empty() || std::fabs(shape.StartPoint.X - runs.back().back().EndPoint.X) > kRunTolerance ||
                        std::fabs(shape.StartPoint.Y - runs.back().back().EndPoint.Y) > kRunTolerance;
    if (broken) runs.emplace_back();
    runs.back().push_back(shape);
  }
  return runs;
}

// Puts the decimal point in without floating-point formatting, so that equal weights give equal
// layer names. A weight value of 25 is padded to "025" and gives "0.25"; 5 gives "0.05" and 100
// gives "1.00".
UnicodeString WeightText(double ALineWidth) {
  UnicodeString digits = IntToStr(LineWeightValue(ALineWidth));
  while (digits.size() < 3) digits.insert(digits.begin(), u'0');
  return digits.substr(0, digits.size() - 2) + u"." + digits.substr(digits.size() - 2);
}

// Only ASCII digits count, and an empty text is not a number. The layer search uses this to
// recognise the number in front of a generated name.
bool IsNumber(std::u16string_view AText) {
  return !AText.empty() && std::all_of(AText.begin(), AText.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

// Works on UTF-16 units: ASCII passes unchanged and U+00E9 becomes "\U+00E9". A surrogate pair
// becomes two codes. The result holds nothing but ASCII bytes, so it does not depend on a code
// page.
std::string DxfAsciiText(std::u16string_view AText) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string bytes;
  bytes.reserve(AText.size());
  for (char16_t c : AText) {
    if (c < 128) {
      bytes += static_cast<char>(c);
      continue;
    }
    bytes += "\\U+";
    for (int shift = 12; shift >= 0; shift -= 4) bytes += kDigits[(c >> shift) & 0xF];
  }
  return bytes;
}

// Replaces characters one for one, so the length stays the same: "A/B:C" becomes "A_B_C".
// Different names can become equal, as "a/b" and "a:b" do, and callers then share the entry found
// under that name.
UnicodeString DxfSafeName(const UnicodeString& AName) {
  static constexpr std::u16string_view kForbidden = u"<>/\\\":;?*|=`";
  UnicodeString name = AName;
  for (char16_t& c : name)
    if (c < 32 || kForbidden.find(c) != std::u16string_view::npos) c = u'_';
  return name;
}

TDxfWriter::TDxfWriter() = default;
TDxfWriter::~TDxfWriter() = default;

// Replaces the sections and with them all layers, line types and styles. The current pointers
// still refer to the old entries until NewDocument sets them again, so no entity may be added in
// between.
void TDxfWriter::Initialize(TDxfSpecification ASpec, TDxfLayerBase ALayerBase, bool bGrayScale,
                            bool bDisplayLineWidths) {
  FSpec = ASpec;
  FHeader = std::make_unique<TDXFHeaderSection>(this, ASpec);
  FClasses = std::make_unique<TDXFClassesSection>(this, ASpec);
  FTables = std::make_unique<TDXFTablesSection>(this, ASpec);
  FBlocks = std::make_unique<TDXFBlocksSection>(this, ASpec);
  FEntities = std::make_unique<TDXFEntitiesSection>(this, ASpec);
  FObjects = std::make_unique<TDXFObjectsSection>(this, ASpec);
  // The callback captures this, so the writer must stay at its address while the section lives.
  // Progress made while entities are written thus reaches the same abort flag as the
  // triangulation.
  FEntities->SetOnProgress([this](TObject*, int32_t APercent, bool& AAbort) { WriterProgress(APercent, AAbort); });
  FHeader->SetLWDisplay(bDisplayLineWidths);
  FLayerBase = ALayerBase;
  FGrayscale = bGrayScale;
  FCurrentACIColor = 7;
  FCurrentTrueColor = 0xFFFFFF;
}

void TDxfWriter::NewDocument() {
  if (!IsInitialized()) Initialize(FSpec, FLayerBase, FGrayscale, true);
  // Restarts the handle count before the sections are initialized and the default entries are
  // created, so that these draw the first handles.
  FHandleID = 1;
  for (TDxfCustomSection* section : std::initializer_list<TDxfCustomSection*>{
           FHeader.get(), FClasses.get(), FTables.get(), FBlocks.get(), FEntities.get(), FObjects.get()})
    section->Initialize();
  FTables->AddDefaultItems();
  if (HasHandles()) {
    FBlocks->AddDefaultItems();
    FObjects->AddDefaultItems();
  }
  // Has to follow the default entries, because it fetches the default line type, layer and style
  // and pairs blocks with their records.
  SetObjectReferences();
  // Forces the first UpdateLayer with a real colour to compute the colour indexes anew and not to
  // rely on those of the previous document.
  FCurrentColor = clNone;
  FOutlinedFillCount = 0;
}

// Resets the current state to the default entries and ties together objects that live in different
// sections. This cannot happen while the sections are built, since each side needs the handle or
// address of the other.
void TDxfWriter::SetObjectReferences() {
  FCurrentLineType = static_cast<TDxfLinetypeItem*>(&FTables->GetLineTypes().GetDefaultItem());
  FCurrentLayer = static_cast<TDxfLayerItem*>(&FTables->GetLayers().GetDefaultItem());
  FCurrentStyle = static_cast<TDxfStyleItem*>(&FTables->GetStyles().GetDefaultItem());
  FCurrentLayer->SetLineTypeRef(FCurrentLineType);
  FCurrentLineWidth = FCurrentLayer->GetLineWidth();
  FHeader->SetLinetypeMode(TDxfLineTypeMode::ltmByHeader);
  FHeader->SetLinetypeRef(FCurrentLineType);
  FCurrentLayer->SetPlotStyle(&FObjects->GetDefaultPlotStyle());
  if (HasHandles()) {
    FTables->GetDimstyles().SetStyleRef(FCurrentStyle);
    TDxfBlock_RecordTable& records = FTables->GetBlockRecs();
    for (int32_t i = 0; i < records.Count(); ++i) {
      TDxfBlock_RecordItem& record = *records.GetRecord(i);
      // Block and record are paired by index, so the default blocks and the default block records
      // must be added in the same order.
      if (i < FBlocks->GetCount()) FBlocks->GetItem(i)->SetSoftPointerID(record.GetHandle());
      TDxfLayoutObj* layout = record.GetItemName() == u"*Model_Space"    ? &FObjects->GetModelLayoutObj()
                              : record.GetItemName() == u"*Paper_Space"  ? &FObjects->GetPaperLayoutObj()
                              : record.GetItemName() == u"*Paper_Space0" ? &FObjects->GetPaperNullLayoutObj()
                                                                         : nullptr;
      // A record without a layout would leave its hard pointer unset, so an unknown name ends the
      // setup.
      if (!layout) throw EDxfError(Format(u"Unbekanntes Object: %s", {UnicodeString(u"Block_Record")}));
      // The link runs both ways: the record names its layout, and the layout names its record.
      record.SetHardPointerID(layout->GetHandle());
      layout->SetSoftPointerID(record.GetHandle());
    }
  }
  for (int32_t i = 0; i < FBlocks->GetCount(); ++i) FBlocks->GetItem(i)->SetLayerRef(FCurrentLayer);
}

// Each section is converted to text and passed through DxfAsciiText before it reaches the stream.
// The class and object sections are written only with handles, since R12 output has neither.
void TDxfWriter::SaveToStream(TStream& AStream) {
  const auto write = [&AStream](const UnicodeString& AText) { AStream.WriteString(DxfAsciiText(AText)); };
  if (HasHandles()) FObjects->UpdateDictionaryVariables();
  write(FHeader->AsString());
  if (HasHandles()) write(FClasses->AsString());
  write(FTables->AsString());
  write(FBlocks->AsString());
  // The entities come in portions: AsString is called until the output count reaches the number of
  // entities. Each call has to advance that count, or the loop would not end.
  WriterStatus(TranslateText(u"Datei wird erstellt..."));
  while (FEntities->GetOutputCount() < FEntities->GetCount()) write(FEntities->AsString());
  if (HasHandles()) write(FObjects->AsString());
  // The closing group must be the last output. It is plain ASCII already and goes to the stream
  // directly.
  AStream.WriteString("  0\r\nEOF\r\n");
}

// Can be called before Initialize, when there is no section yet. The status text appears only if
// there are entities to release.
void TDxfWriter::ClearEntitiesSection() {
  if (!FEntities) return;
  if (FEntities->GetCount() > 0) WriterStatus(TranslateText(u"Erzeugte Objekte werden freigegeben..."));
  FEntities->Clear();
}

// Call this after NewDocument, which creates the default viewport, and before paths or images are
// written: they take the upper Y limit from the header, and entities already added are not moved
// when it changes.
void TDxfWriter::SetPageDimension(const TPdfRect& APageRect) {
  FHeader->SetPaperLimit(APageRect);
  static_cast<TDxfViewportItem&>(FTables->GetViewports().GetDefaultItem()).SetViewVariables(APageRect);
  FObjects->SetLayoutSize(APageRect);
}

void TDxfWriter::UpdateLineType() {
  FCurrentLineType = static_cast<TDxfLinetypeItem*>(&FTables->GetLineTypes().GetDefaultItem());
}

// An empty pattern means a solid line and selects the default entry. Other dashes reuse an equal
// line type or add one. Call this before UpdateLayer, which compares layers by the current line
// type and stores it in new ones.
void TDxfWriter::UpdateLinetype(const TDash& ADash) {
  if (ADash.Pattern.empty()) {
    UpdateLineType();
    return;
  }
  TDxfLineTypeTable& table = FTables->GetLineTypes();
  TDxfLinetypeItem* found = table.FindDash(ADash);
  if (!found) {
    found = &table.Add();
    found->AssignDash(ADash);
  }
  FCurrentLineType = found;
}

// Builds the part of a layer name behind its number. A line gives "_LINE_ACI_7" when layers go by
// colour and "_LINE_0.25_mm" when they go by width. Grouping by both adds no suffix, since
// FindLayer then compares colour and width on the layers themselves. The colour index must be
// current before the call.
UnicodeString TDxfWriter::CreateLayerName(TGraphicType AGraphicType, bool AIsFill, double ALineWidth) const {
  const UnicodeString aci = u"_ACI_" + IntToStr(FCurrentACIColor);
  switch (AGraphicType) {
    case TGraphicType::gtText:
      return FLayerBase == TDxfLayerBase::lbColor ? u"_TEXT" + aci : UnicodeString(u"_TEXT");
    case TGraphicType::gtPath: {
      UnicodeString name = AIsFill ? u"_FILL" : u"_LINE";
      if (FLayerBase == TDxfLayerBase::lbColor) name += aci;
      if (FLayerBase == TDxfLayerBase::lbLineWidth) name += u"_" + WeightText(ALineWidth) + u"_mm";
      return name;
    }
    case TGraphicType::gtImage:
      return u"_IMAGES";
    default:
      return u"LAYER_Unknown";
  }
}

// Returns the first layer that fits, or null. A name given by the caller decides alone, without
// regard to colour, width or line type. Without one, the generated name is matched first and then
// the properties that matter for the kind of graphic.
TDxfLayerItem* TDxfWriter::FindLayer(const UnicodeString& AOCGName, const UnicodeString& AGenerated,
                                     TGraphicType AGraphicType, double ALineWidth) const {
  const TDxfLayerTable& layers = FTables->GetLayers();
  const bool colorWidth = FLayerBase == TDxfLayerBase::lbColorLineWidth;
  for (int32_t i = 0; i < layers.Count(); ++i) {
    TDxfLayerItem* layer = layers.GetLayer(i);
    const UnicodeString& name = layer->GetItemName();
    if (!AOCGName.empty()) {
      if ((layer->GetUseOCG() || name == u"0") && name == AOCGName) return layer;
      continue;
    }
    // Splits a generated name into number, underscore and rest. For "12__LINE" and "_LINE" the cut
    // is 8 - 5 - 1 = 2: "12" is a number and the rest equals "_" + "_LINE". A name too short for
    // this gets cut 0 and is skipped, which also avoids an underflow of the unsigned size.
    const size_t cut = name.size() >= AGenerated.size() + 1 ? name.size() - AGenerated.size() - 1 : 0;
    if (cut == 0 || !IsNumber(std::u16string_view(name).substr(0, cut)) || name.compare(cut, UnicodeString::npos,
                                                                                          u"_" + AGenerated) != 0)
      continue;
    if (AGraphicType == TGraphicType::gtImage) return layer;
    if (AGraphicType == TGraphicType::gtText) {
      if (!colorWidth || layer->GetColor() == FCurrentACIColor) return layer;
      continue;
    }
    // For paths a different line type needs a different layer, even when the name matches.
    if (layer->GetLineTypeRef() != FCurrentLineType) continue;
    // Widths are compared exactly, so a tiny difference leads to another layer.
    if (colorWidth && (layer->GetColor() != FCurrentACIColor || layer->GetLineWidth() != ALineWidth)) continue;
    return layer;
  }
  return nullptr;
}

void TDxfWriter::UpdateLayer(const UnicodeString& OCGLayerName, bool OCGLayerOff, TColor AGraphicColor,
                             TGraphicType AGraphicType, double ALineWidth, bool GraphicIsFill) {
  // The colour is converted only when it changes. The true colour is updated for R18 alone, while
  // the ACI index is needed in every release.
  if (AGraphicColor != FCurrentColor) {
    if (FSpec == TDxfSpecification::dxfR18) FCurrentTrueColor = GetTrueColorSwitched(AGraphicColor, FGrayscale);
    FCurrentACIColor = GetACIIndex(AGraphicColor, FGrayscale);
    FCurrentColor = AGraphicColor;
  }
  FCurrentLineWidth = ALineWidth;
  // The colour and width above still take effect without layer grouping: entities carry them, and
  // the current layer stays as it is.
  if (FLayerBase == TDxfLayerBase::lbNone) return;
  const UnicodeString ocgName = DxfSafeName(OCGLayerName);
  const UnicodeString generated = ocgName.empty() ? CreateLayerName(AGraphicType, GraphicIsFill, ALineWidth) : u"";
  TDxfLayerItem* layer = FindLayer(ocgName, generated, AGraphicType, ALineWidth);
  if (!layer) {
    TDxfLayerTable& layers = FTables->GetLayers();
    // The number is the count before the new layer is added. With three layers present, a text in
    // colour 1 gets "3__TEXT_ACI_1" when layers go by colour.
    const UnicodeString name = ocgName.empty() ? IntToStr(layers.Count()) + u"_" + generated : ocgName;
    layer = &layers.Add();
    layer->SetItemName(name);
    // Visibility is set only when the layer is created. A later call that finds the layer does not
    // change it.
    layer->SetLayerEnabled(!OCGLayerOff);
    layer->SetLineWidth(ALineWidth);
    layer->SetColor(FCurrentACIColor);
    layer->SetLineTypeRef(FCurrentLineType);
    layer->SetPlotStyle(&FObjects->GetDefaultPlotStyle());
    layer->SetUseOCG(!ocgName.empty());
    layer->SetBase(FLayerBase);
  }
  FCurrentLayer = layer;
}

void TDxfWriter::UpdateStyle(const UnicodeString& AFileName, const UnicodeString& AFontName) {
  TDxfStyleTable& styles = FTables->GetStyles();
  TDxfStyleItem* style = styles.FindEqualItem(AFileName);
  if (!style) {
    UnicodeString name;
    // The style name is the font name without blanks: "Times New Roman" becomes "TimesNewRoman".
    for (char16_t c : AFontName)
      if (c != u' ') name += c;
    style = &styles.Add();
    style->SetItemName(DxfSafeName(name));
    style->SetFont(DxfSafeName(AFileName));
  }
  FCurrentStyle = style;
}

// Copies the current state into the entity, so later Update calls do not affect it. The layer and
// line type are passed as pointers into the tables and must outlive the entity.
void TDxfWriter::StyleEntity(TDxfCustomEntity& AEntity) const {
  AEntity.SetLayerRef(FCurrentLayer);
  AEntity.SetTrueColor(FCurrentTrueColor);
  AEntity.SetLineWidth(FCurrentLineWidth);
  AEntity.SetLinetypeRef(FCurrentLineType);
  AEntity.SetACIColor(FCurrentACIColor);
}

// Creates the entity in the entities section, which keeps it, and returns it styled. Callers cast
// the result to the class that belongs to AType, so type and cast must match. The section or a
// missing current layer can make it throw.
TDxfCustomEntity& TDxfWriter::AddEntity(TDxfEntityType AType) {
  TDxfBlock_RecordTable* records = HasHandles() ? &FTables->GetBlockRecs() : nullptr;
  // With handles the first block record is the owner of top-level entities; -1 stands for no
  // owner.
  const int32_t owner = records && records->Count() > 0 ? records->GetRecord(0)->GetHandle() : -1;
  TDxfCustomEntity* entity = FEntities->Add(AType, owner, true);
  if (!entity || !FCurrentLayer) throw EDxfError(u"Error during creation of dxf entities");
  StyleEntity(*entity);
  return *entity;
}

// Page coordinates run downwards and DXF coordinates upwards. With an upper limit of 297, a Y of
// 10 becomes 287. It works on a copy, and a second pass would undo the first, so each shape must
// go through it once. Control points are flipped only for Bezier shapes, where they carry meaning.
TPdfShapes TDxfWriter::MirrorPathShapes(const TPdfShapes& AShapes) const {
  const double bottom = FHeader->GetPaperMaxLimit().Y;
  TPdfShapes shapes = AShapes;
  for (TPdfShape& shape : shapes) {
    shape.StartPoint.Y = bottom - shape.StartPoint.Y;
    shape.EndPoint.Y = bottom - shape.EndPoint.Y;
    if (shape.LineType == TPdfLineType::ltBezier) {
      shape.StartCtrlPoint.Y = bottom - shape.StartCtrlPoint.Y;
      shape.EndCtrlPoint.Y = bottom - shape.EndCtrlPoint.Y;
    }
  }
  return shapes;
}

// Flattens the shapes to points and drops a point that equals its successor exactly: A, A, B, C, A
// becomes A, B, C, A. The closing point stays, as it does not follow the first one directly, and
// callers rely on it. Fewer than four points are returned unchanged.
TPdfPoints TDxfWriter::GetDxfPolygonPoints(const TPdfShapes& AShapes) {
  TPdfPoints points;
  ShapesToPoints(AShapes, points);
  if (points.size() < 4) return points;
  TPdfPoints result;
  result.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    if (i + 1 < points.size() && points[i].X == points[i + 1].X && points[i].Y == points[i + 1].Y) continue;
    result.push_back(points[i]);
  }
  return result;
}

void TDxfWriter::AddLineEntity(const TPdfPoint& AFrom, const TPdfPoint& ATo) {
  auto& line = static_cast<TDxfLineEntity&>(AddEntity(TDxfEntityType::etLine));
  line.FLineFrom = AFrom;
  line.FLineTo = ATo;
}

void TDxfWriter::AddPolylineEntity(const TPdfPoints& APoints, bool AClosed) {
  auto& polyline = static_cast<TDxfPolylineEntity&>(AddEntity(TDxfEntityType::etPolyline));
  polyline.FClosed = AClosed;
  // The last point of a closed outline repeats the first and is left out, as the closed flag draws
  // that edge. A square arrives as five points and gets four vertices.
  const size_t count = AClosed && APoints.size() > 1 ? APoints.size() - 1 : APoints.size();
  for (size_t i = 0; i < count; ++i) {
    TDxfVertexEntity& vertex = polyline.AddVertex();
    vertex.FJunction = APoints[i];
    // Vertices belong to the polyline and do not pass through AddEntity, so their layer has to be
    // set here.
    vertex.FLayerRef = FCurrentLayer;
  }
}

// Expects shapes already recognised as a circle, so the width of their box is enough. For X from
// 10 to 30 and a lowest Y of 5, the radius is 10 and the centre (20, 15).
void TDxfWriter::AddCircleEntity(const TPdfShapes& AShapes) {
  double minX = 1e300, maxX = -1e300, minY = 1e300;
  const auto take = [&](const TPdfPoint& p) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
  };
  for (const TPdfShape& shape : AShapes) {
    if (shape.LineType == TPdfLineType::ltBezier) {
      // Control points may lie off the curve and would distort the box, so points on the curve are
      // measured.
      TPdfBezierPoints points;
      BezierToPoints(shape, points);
      for (const TPdfBezierPoint& point : points) take(point.Point);
    } else {
      take(shape.StartPoint);
      take(shape.EndPoint);
    }
  }
  auto& circle = static_cast<TDxfCircleEntity&>(AddEntity(TDxfEntityType::etCircle));
  circle.FRadius = (maxX - minX) / 2;
  circle.FMiddlePoint = {minX + circle.FRadius, minY + circle.FRadius};
}

void TDxfWriter::AddLwPolylineEntity(const TPdfShapes& AShapes, bool AClosed) {
  auto& polyline = static_cast<TDxfLwPolylineEntity&>(AddEntity(TDxfEntityType::etLwPolyline));
  // Each shape gives its start point, which is also the end of the one before. Three connected
  // lines give three vertices when closed; when open, the final end point is added as a fourth.
  for (const TPdfShape& shape : AShapes) polyline.FVertices.push_back(shape.StartPoint);
  if (!AClosed && !AShapes.empty()) polyline.FVertices.push_back(AShapes.back().EndPoint);
  polyline.FIsClosed = AClosed;
}

void TDxfWriter::AddSplineEntity(const TPdfShape& AShape) {
  static_cast<TDxfSplineEntity&>(AddEntity(TDxfEntityType::etSpline)).FShape = AShape;
}

// Picks the simplest entity that can hold one connected run. A circle works in every release. With
// handles, straight outlines become one light polyline and other runs one entity per shape, with
// true splines for curves. Without handles everything else is flattened.
void TDxfWriter::WriteStrokeRun(const TPdfShapes& AShapes, bool AClosed, TPathType APathType) {
  const TPdfShapes shapes = MirrorPathShapes(AShapes);
  bool closed = AClosed;
  const TGeometricForm form = ScratchForm(APathType, shapes, AClosed, closed);
  if (form == TGeometricForm::gfCircle) {
    AddCircleEntity(shapes);
    return;
  }
  if (HasHandles()) {
    if (form == TGeometricForm::gfRect || form == TGeometricForm::gfPolyLine) {
      AddLwPolylineEntity(shapes, closed);
      return;
    }
    for (const TPdfShape& shape : shapes)
      if (shape.LineType == TPdfLineType::ltBezier)
        AddSplineEntity(shape);
      else
        AddLineEntity(shape.StartPoint, shape.EndPoint);
    return;
  }
  // Two points are a line and more are a polyline. A run that shrinks to fewer than two points
  // draws nothing.
  const TPdfPoints points = GetDxfPolygonPoints(shapes);
  if (points.size() == 2)
    AddLineEntity(points[0], points[1]);
  else if (points.size() > 2)
    AddPolylineEntity(points, closed);
}

void TDxfWriter::WriteStroke(TPdfPath& APath) {
  // Runs are split within each sub-path, so separate sub-paths are not joined even if they touch.
  // A run counts as closed when its ends meet within the tolerance, whatever the sub-path's own
  // flag says.
  for (const TPdfShapesSubPath& sub : APath.FShapesList) {
    if (sub.Shapes.empty()) continue;
    for (const TPdfShapes& run : SplitBrokenStrokePath(sub.Shapes))
      WriteStrokeRun(run, Near(run.front().StartPoint, run.back().EndPoint), APath.FPathType);
  }
}

// Gathers the sub-paths as loops of a single hatch, so that outlines belonging to one fill stay
// together.
void TDxfWriter::AddHatchEntity(TPdfPath& APath) {
  TPdfPointsArray loops;
  for (const TPdfShapesSubPath& sub : APath.FShapesList) {
    if (sub.Shapes.empty()) continue;
    const TPdfShapes shapes = MirrorPathShapes(sub.Shapes);
    bool closed = sub.IsClosed;
    TPdfPoints loop;
    switch (ScratchForm(APath.FPathType, shapes, sub.IsClosed, closed)) {
      case TGeometricForm::gfRect:
      case TGeometricForm::gfPolyLine:
        // Start points are enough for straight edges. The loop then ends without repeating its
        // first point.
        for (const TPdfShape& shape : shapes) loop.push_back(shape.StartPoint);
        break;
      case TGeometricForm::gfCircle:
      case TGeometricForm::gfEllipse:
      case TGeometricForm::gfFreeForm:
        loop = GetDxfPolygonPoints(shapes);
        break;
      default:
        break;
    }
    // Forms not handled above leave the loop empty, and it is dropped here together with loops of
    // one point.
    if (loop.size() >= 2) loops.push_back(std::move(loop));
  }
  // Checked before AddEntity, which would otherwise leave a hatch without loops in the section.
  if (loops.empty()) return;
  static_cast<TDxfHatchEntity&>(AddEntity(TDxfEntityType::etHatch)).FVerticesArray = std::move(loops);
}

void TDxfWriter::WriteFill(TPdfPath& APath) {
  if (!HasHandles()) {
    const TPdfPoints outline = GetDxfPolygonPoints(MirrorPathShapes(APath.GetShapes()));
    // The outline repeats its first point at the end, hence the + 1: 1001 points are 1000 vertices
    // and are still triangulated, while 1002 points give an outline and raise the count.
    if (outline.size() > kMaxTriangulatedVertices + 1) {
      ++FOutlinedFillCount;
      AddPolylineEntity(outline, true);
      return;
    }
    // An aborted triangulation or an outline of too few points yields no triangles, and then no
    // block is created.
    AddSolidEntityBlock(PathTriangulation(APath));
    return;
  }
  switch (APath.GetGeometricForm()) {
    case TGeometricForm::gfBezier:
    case TGeometricForm::gfRect:
    case TGeometricForm::gfCircle:
    case TGeometricForm::gfEllipse:
    case TGeometricForm::gfPolyLine:
    case TGeometricForm::gfFreeForm:
      AddHatchEntity(APath);
      break;
    default:
      break;
  }
}

// Puts the triangles of one fill into an unnamed block of their own and adds one insert that
// refers to it. The drawing thus holds a single entity per fill, and the solids stay out of the
// entities section.
void TDxfWriter::AddSolidEntityBlock(const TPdfPointsArray& ATriangles) {
  if (ATriangles.empty()) return;
  TDxfBlockItem& block = FBlocks->Add();
  block.SetName(u"*U" + IntToStr(FBlocks->GetCount()));
  block.SetLayerRef(FCurrentLayer);
  auto& insert = static_cast<TDxfInsertEntity&>(AddEntity(TDxfEntityType::etInsert));
  for (const TPdfPoints& triangle : ATriangles) {
    // Create only builds the solid and does not add it to the section, so the styling done by
    // AddEntity must be repeated here. Ownership then passes to the block.
    std::unique_ptr<TDxfCustomEntity> entity = FEntities->Create(TDxfEntityType::etSolid, -1);
    StyleEntity(*entity);
    std::unique_ptr<TDxfSolidEntity> solid(static_cast<TDxfSolidEntity*>(entity.release()));
    solid->FPointStart = triangle[0];
    solid->FPointFirst = triangle[1];
    solid->FPointSecond = triangle[2];
    // A solid has four corners; repeating the third makes it a triangle.
    solid->FPointEnd = triangle[2];
    block.Add(std::move(solid));
  }
  if (HasHandles()) {
    // The number leaves out three blocks, so a total of four gives "*U1". The record takes the
    // same name, and the block and its solids are tied to the record's handle.
    block.SetName(u"*U" + IntToStr(FBlocks->GetCount() - 3));
    TDxfBlock_RecordItem& record = FTables->GetBlockRecs().Add();
    record.SetItemName(block.GetName());
    block.SetSoftPointerID(record.GetHandle());
    for (int32_t i = 0; i < block.GetCount(); ++i) block.GetItem(i)->SetSoftPointerID(record.GetHandle());
  }
  // Set last, because the branch above may have renamed the block.
  insert.FBlockItemNameRef = block.GetName();
}

// Creates an image definition in the objects section and an entity that shows it. The two refer to
// each other by handle through the definition's reactor, so both must exist before the links are
// set.
void TDxfWriter::WriteImage(const UnicodeString& AFileName, const TBounds& ClippedBounds, int32_t ImgWidth,
                            int32_t ImgHeight) {
  TDxfImageDefObj& definition = FObjects->AddImage();
  FClasses->AddedImage();
  auto& image = static_cast<TDxfImageEntity&>(AddEntity(TDxfEntityType::etImage));
  const double width = ClippedBounds.Right - ClippedBounds.Left, height = ClippedBounds.Bottom - ClippedBounds.Top;
  // The lower edge is flipped like the paths: with an upper limit of 297, a Bottom of 100 puts the
  // corner at Y 197.
  image.FBottomLeft = {ClippedBounds.Left, FHeader->GetPaperMaxLimit().Y - ClippedBounds.Bottom};
  image.FWidth = ImgWidth;
  image.FHeight = ImgHeight;
  // The scale is the size of one pixel on the page: 100 units across 400 pixels give 0.25. An
  // image of zero pixels gets 1.0, which avoids a division by zero.
  image.FScaleX = ImgWidth != 0 ? width / ImgWidth : 1.0;
  image.FScaleY = ImgHeight != 0 ? height / ImgHeight : 1.0;
  image.FHardPointerID = definition.GetHandle();
  image.FHardOwnerID = definition.GetReactorDict().GetHandle();
  definition.GetReactorDict().SetSoftPointerID(image.GetHandle());
  definition.FFilename = AFileName;
  // Clamped before the cast, since converting a double outside the int32_t range is undefined.
  definition.FWidth = static_cast<int32_t>(std::nearbyint(std::clamp(width, -1e9, 1e9)));
  definition.FHeight = static_cast<int32_t>(std::nearbyint(std::clamp(height, -1e9, 1e9)));
}

// Fills in what TEXT and MTEXT have in common. AType must be the type that creates a T, as the
// cast is not checked.
template <typename T>
T& TDxfWriter::TextEntity(TDxfEntityType AType, const UnicodeString& AText, double ARotation, double AHeight,
                          const TPdfPoint& StartPoint, const TPdfPoint& EndPoint, const TFontStyles& AFontStyles) {
  auto& text = static_cast<T&>(AddEntity(AType));
  text.FTextString = AText;
  text.FRotation = ARotation;
  text.FStyleRef = FCurrentStyle;
  text.FHeight = AHeight;
  text.FTextFrom = StartPoint;
  text.FTextTo = EndPoint;
  text.FFontStyles = AFontStyles;
  // A style whose name already says italic, such as "Arial-Italic", brings slanted letters. The
  // italic flag is then removed so that the text is not slanted a second time.
  const UnicodeString style = FCurrentStyle ? LowerCase(FCurrentStyle->GetItemName()) : UnicodeString();
  if (style.find(u"italic") != UnicodeString::npos || style.find(u"kursiv") != UnicodeString::npos)
    text.FFontStyles.Exclude(TFontStyle::fsItalic);
  return text;
}

// Unlike paths, the points are stored as given, so the caller must pass them in DXF orientation
// with Y running upwards.
void TDxfWriter::WriteText(const UnicodeString& AText, double ARotation, double AHeight, double AScaling,
                           const TPdfPoint& StartPoint, const TPdfPoint& EndPoint, const TFontStyles& AFontStyles) {
  auto& text = TextEntity<TDxfTextEntity>(TDxfEntityType::etText, AText, ARotation, AHeight, StartPoint, EndPoint,
                                          AFontStyles);
  // A single-line text holds no line break: control characters become blanks.
  for (char16_t& c : text.FTextString)
    if (c < 32) c = u' ';
  text.FHorzScaling = AScaling;
  // An end point at the origin stands for no end point. The text is then placed by its start
  // alone; otherwise justification 3 makes the entity write both points.
  const bool atOrigin = std::fabs(EndPoint.X) <= kRunTolerance && std::fabs(EndPoint.Y) <= kRunTolerance;
  text.FHorzJustification = atOrigin ? 0 : 3;
  text.FVertJustification = 0;
}

void TDxfWriter::WriteUnicodeText(const UnicodeString& AText, const UnicodeString& AFontName, double ARotation,
                                  double AHeight, double AWidth, const TPdfPoint& StartPoint,
                                  const TPdfPoint& EndPoint, const TFontStyles& AFontStyles) {
  // R12 knows no MTEXT: every text there is a single-line text.
  if (!HasHandles()) return WriteText(AText, ARotation, AHeight, 1.0, StartPoint, EndPoint, AFontStyles);
  auto& text = TextEntity<TDxfMTextEntity>(TDxfEntityType::etMText, AText, ARotation, AHeight, StartPoint, EndPoint,
                                           AFontStyles);
  // The font goes into the content string itself, where a semicolon ends the font code;
  // DxfSafeName replaces that character in the name.
  text.FFontName = DxfSafeName(AFontName);
  text.FRectWidth = AWidth;
}

// Without a handler AAbort keeps the value the caller gave it. The latest answer is stored in
// FWriterAbort, which the triangulation reads to decide whether its result counts.
void TDxfWriter::WriterProgress(int32_t APercent, bool& AAbort) {
  if (FOnProgress) FOnProgress(this, APercent, AAbort);
  FWriterAbort = AAbort;
}

void TDxfWriter::WriterStatus(const UnicodeString& AText) {
  if (FOnStatus) FOnStatus(this, AText);
}

}  // namespace vl
