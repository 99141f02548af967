/*
 * Traces a bitmap into vector paths by running potrace and reading back the SVG it writes. Both
 * Execute methods prepare a black and white input file and meet in InternalExecute, which finds
 * the program, waits for it and hands its output to ParseSVG. The SVG is walked depth first: a
 * group sets FTransform, and each path below it is converted with that transform while it is read,
 * so the order of the walk matters.
 */
#include "BitmapTrace.ExtTrace.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include <pugixml.hpp>

#include "IncrementalBitmapUtils.h"
#include "platform/IncrementalWindowsBitmap.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Process.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_System.Platform.h"
#include "platform/PdfProgress.h"
#include "platform/TempFileManager.h"
#include "raster/Bitmap32ImageConv.h"

namespace vl {

namespace {

// Initialising this constant registers the engine under its name when the module is loaded.
const bool TracerRegistered = [] {
  RegisterTracerEngine(u"TraceExternal", CreateBitmapTracer<TBitmapTracerExternal>);
  return true;
}();

// potrace has no bound of its own; a cancelled export stops it sooner.
constexpr int32_t kTraceTimeoutMs = 10 * 60 * 1000;

bool IsFile(const UnicodeString& AName) {
  // The overload with an error code does not throw on a failed lookup; such a file counts as
  // absent.
  std::error_code ignored;
  return std::filesystem::is_regular_file(std::filesystem::path(StringToUTF8(AName)), ignored);
}

// Reads the path data from a position.
class TPathReader {
 public:
  // Keeps a reference, so the text must outlive the reader.
  explicit TPathReader(const std::string& AText) : FText(AText) {}

  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos] == ' ') ++FPos;
  }
  // "e" always continues a number, "-" only right after it; a "-" after anything else ends it.
  bool NextNumber(float& AValue) {
    SkipBlanks();
    const size_t start = FPos;
    // Path data may leave out separators: "10-5" yields 10 and then -5, while "1e-5" stays one
    // number.
    while (FPos < FText.size()) {
      const char c = FText[FPos];
      const bool afterE = FPos > start && FText[FPos - 1] == 'e';
      if (c == 'e' || (c == '-' && (FPos == start || afterE)) || c == '.' || (c >= '0' && c <= '9'))
        ++FPos;
      else
        break;
    }
    if (FPos == start) return false;
    double value = 0;
    // from_chars ignores the locale, so the decimal point is a dot everywhere.
    const auto result = std::from_chars(FText.data() + start, FText.data() + FPos, value);
    // Blanks after the number are skipped as well, so that OnLastZ finds a closing "z" right at
    // the position.
    SkipBlanks();
    if (result.ec != std::errc()) return false;
    AValue = static_cast<float>(value);
    return true;
  }
  bool NextPair(TFloatPoint& APoint) { return NextNumber(APoint.X) && NextNumber(APoint.Y); }
  // A command letter, consumed; 0 when the next character is none.
  char NextToken() {
    SkipBlanks();
    if (FPos >= FText.size()) return 0;
    const char c = FText[FPos];
    if (std::string_view("ACHLMQSTVZachlmqstvz").find(c) == std::string_view::npos) return 0;
    ++FPos;
    return c;
  }
  // False on the last character, so the command loop never sees a final "z"; the line and curve
  // cases ask OnLastZ for it.
  bool BeforeLast() const { return FPos + 1 < FText.size(); }
  bool OnLastZ() const { return FPos + 1 == FText.size() && FText[FPos] == 'z'; }
  void Skip(size_t ACount) { FPos = std::min(FText.size(), FPos + ACount); }

 private:
  const std::string& FText;
  size_t FPos = 0;
};

TFloatPoint Add(TFloatPoint A, TFloatPoint B) { return {A.X + B.X, A.Y + B.Y}; }

}  // namespace

// The binarised bitmap holds black and white only: one bit per pixel says it all, in a file a
// thirty-second of the 32-bit one's size.
bool SaveMonochromeBmp(const TBitmap32& ABitmap, const UnicodeString& AFile) {
  try {
    // Mode 0600 limits the file to its owner.
    TFileStream stream(AFile, TFileMode::fmCreate, 0600);
    TIncrementalWindowsBitmap writer;
    writer.InitializeWrite(&stream, ABitmap.GetWidth(), ABitmap.GetHeight(), 1,
                           TIncrementalWindowsBitmapRowOrder::roBottomUp);
    for (int32_t y = ABitmap.GetHeight() - 1; y >= 0; --y)
      writer.Write(ABitmap.GetBits() + static_cast<size_t>(y) * static_cast<size_t>(ABitmap.GetWidth()), ABitmap.GetWidth());
    return writer.FinalizeWrite();
  } catch (const EStreamError&) {
    return false;
  }
}

// A copy beside the program wins over the system one. An empty result means there is no tracer,
// and InternalExecute then fails before starting anything.
UnicodeString TBitmapTracerExternal::TracerProgram() const {
  const UnicodeString beside = SystemPlatform().GetProgramPath() + u"potrace";
  if (IsFile(beside)) return beside;
  return IsFile(FSystemProgram) ? FSystemProgram : UnicodeString();
}

bool TBitmapTracerExternal::Execute(TBitmap32& ABitmap) {
  // Changes the caller's bitmap. Alpha has to be gone before the threshold, since the file written
  // below keeps one bit per pixel.
  MakeOpaque(ABitmap, 0xFFFFFFFFu);
  OtsuThresholding(ABitmap);
  TTempFileManager files;
  const UnicodeString input = files.CreateTempFile(u".bmp"), output = files.CreateTempFile(u".svg");
  if (input.empty() || output.empty()) return false;
  if (!SaveMonochromeBmp(ABitmap, input)) return false;
  FHeight = static_cast<float>(ABitmap.GetHeight());
  return InternalExecute(input, output);
}

bool TBitmapTracerExternal::Execute(const UnicodeString& AImageFile, bool AAutoThreshold) {
  // The threshold is applied to the image file itself, so it must be done before the tracer opens
  // it.
  if (AAutoThreshold) TIncrementalBitmapOtsuThreshold::ComputeAndApplyThreshold(AImageFile, true);
  TTempFileManager files;
  const UnicodeString output = files.CreateTempFile(u".svg");
  return !output.empty() && InternalExecute(AImageFile, output);
}

// The exchange files are private temporary files of the caller; a planted program is never run.
bool TBitmapTracerExternal::InternalExecute(const UnicodeString& AInput, const UnicodeString& AOutput) {
  const UnicodeString program = TracerProgram();
  if (program.empty()) return false;
  if (FOnProgress) FOnProgress(nullptr, 20);
  // The lambda holds its own reference, which keeps the progress object alive while the process is
  // polled for cancellation.
  const std::shared_ptr<IPdfProgress> progress = FProgress;
  // "-s" selects SVG output and "-o" names its file. The output is parsed only after exit status
  // 0.
  const int32_t status =
      RunProgramAndWait(StringToUTF8(program), {"-s", "-o", StringToUTF8(AOutput), StringToUTF8(AInput)},
                        kTraceTimeoutMs, [progress] { return progress && progress->GetAborted(); });
  return status == 0 && ParseSVG(AOutput);
}

bool TBitmapTracerExternal::ParseSVG(const UnicodeString& AFile) {
  // Paths and transform of an earlier trace are dropped before loading, so they do not mix with
  // the new ones.
  Clear();
  FTransform.Clear();
  pugi::xml_document document;
  if (!document.load_file(StringToUTF8(AFile).c_str())) return false;
  // Depth first; progress is reported below a group when someone listens.
  std::function<void(const pugi::xml_node&, bool)> load = [&](const pugi::xml_node& ANode, bool AProgress) {
    const std::string name = ANode.name();
    bool progress = AProgress;
    if (SameText(UTF8ToString(name), u"g")) {
      // Must precede the children, because ParsePathData applies FTransform to the points as it
      // reads them.
      ParseTransform(ANode.attribute("transform").value());
      // True only with a handler set, so the call in the loop below never meets an empty function.
      progress = static_cast<bool>(FOnProgress);
    } else if (name == "path") {
      ParsePathData(ANode.attribute("d").value());
    }
    const auto count = static_cast<size_t>(std::distance(ANode.children().begin(), ANode.children().end()));
    size_t i = 0;
    for (const pugi::xml_node& child : ANode.children()) {
      // Reports every thousandth child: number 1000 of 4000 gives 25 percent.
      if (progress && i % 1000 == 0)
        FOnProgress(nullptr, static_cast<uint8_t>(std::nearbyint(double(i) / double(count) * 100)));
      load(child, progress);
      ++i;
    }
  };
  load(document, false);
  return true;
}

// Uses the scale alone and ignores other transforms in the text. For "scale(0.1,-0.1)" the reader
// stops at the comma, Skip passes it, and the negated second factor gives Scale(0.1, 0.1), which
// leaves the y direction of the path data unflipped. With a single factor the transform stays
// unchanged.
void TBitmapTracerExternal::ParseTransform(const std::string& AText) {
  const size_t at = AText.find("scale(");
  if (at == std::string::npos) return;
  const std::string rest = AText.substr(at + 6);
  TPathReader reader(rest);
  float sx = 0, sy = 0;
  if (!reader.NextNumber(sx)) return;
  reader.Skip(1);
  if (!reader.NextNumber(sy)) return;
  FTransform.Scale(sx, -sy);
}

void TBitmapTracerExternal::ParsePathData(std::string AText) {
  // The reader skips only spaces, so other white space is turned into spaces in this private copy.
  for (char& c : AText)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  TPath& path = FPaths.emplace_back();
  TPathReader reader(AText);
  TFloatPoint current{0, 0};
  // A move only marks that a new subpath is due; the first vertex creates it. Moves without
  // drawing therefore leave no empty subpaths.
  bool pending = true;
  auto vertex = [&](TVertexType AType, TFloatPoint AC1, TFloatPoint AC2, TFloatPoint AEnd) {
    if (pending) path.SubPaths.emplace_back();
    pending = false;
    // The vertex stores transformed points, but current stays in path units for later relative
    // commands. At scale 0.1, "l50 0" from (100, 200) stores (10, 20) to (15, 20) and moves
    // current to (150, 200).
    TVertex v{AType, FTransform.Transform(current), {0, 0}, {0, 0}, FTransform.Transform(AEnd)};
    if (AType == TVertexType::vtCurve) v.StartCtrlPoint = FTransform.Transform(AC1), v.EndCtrlPoint = FTransform.Transform(AC2);
    path.SubPaths.back().Vertices.push_back(v);
    current = AEnd;
  };
  auto close = [&] {
    for (TSubPath& sub : path.SubPaths) sub.IsClosed = true;
  };
  while (reader.BeforeLast()) {
    const char command = reader.NextToken();
    if (command == 0) break;
    // Lower-case letters follow upper-case ones in ASCII, and in path data they mean relative
    // coordinates.
    const bool relative = command >= 'a';
    TFloatPoint p, c1, c2;
    switch (command) {
      case 'M':
      case 'm':
        if (!reader.NextPair(p)) return;
        current = relative ? Add(current, p) : p;
        pending = true;
        break;
      case 'L':
      case 'l':
        while (reader.NextPair(p)) vertex(TVertexType::vtLine, {}, {}, relative ? Add(current, p) : p);
        if (reader.OnLastZ()) close();
        break;
      case 'C':
      case 'c':
        while (reader.NextPair(c1) && reader.NextPair(c2) && reader.NextPair(p)) {
          // All three points are relative to the start of the curve, so the origin is taken before
          // vertex moves current. From (100, 100), "c0 10 10 20 20 20" ends at (120, 120).
          const TFloatPoint origin = relative ? current : TFloatPoint{0, 0};
          vertex(TVertexType::vtCurve, Add(origin, c1), Add(origin, c2), Add(origin, p));
        }
        if (reader.OnLastZ()) close();
        break;
      case 'z':
        close();
        break;
      // Other letters are consumed without effect. If numbers follow, the next NextToken returns 0
      // and the path ends with what was read so far.
      default:
        break;
    }
  }
}

}  // namespace vl
