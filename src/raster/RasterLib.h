#pragma once
// Value types of the raster library, the gamma table and the 32-bit bitmap.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "KV_GraphicTypes.h"
#include "KV_Object.h"
#include "KV_Strings.h"
#include "KV_SysUtils.h"

namespace vl {

class TStream;

// Alpha in the top byte, then red, green and blue; in memory the bytes are blue, green, red, alpha.
using TColor32 = uint32_t;
using PColor32 = TColor32*;
using PColor32Array = TColor32*;
using TArrayOfColor32 = std::vector<TColor32>;

// 16.16 fixed point: 1.0 is 0x10000.
using TFixed = int32_t;
using PFixed = TFixed*;

struct TFixedPoint {
  TFixed X = 0;
  TFixed Y = 0;
};

struct TFloatPoint {
  float X = 0;
  float Y = 0;
};

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
};

struct TFloatRect {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  TFloatPoint TopLeft() const { return {Left, Top}; }
  TFloatPoint BottomRight() const { return {Right, Bottom}; }
  void SetTopLeft(TFloatPoint P) { Left = P.X, Top = P.Y; }
  void SetBottomRight(TFloatPoint P) { Right = P.X, Bottom = P.Y; }
};

struct TFixedRect {
  TFixed Left = 0;
  TFixed Top = 0;
  TFixed Right = 0;
  TFixed Bottom = 0;
  TFixedPoint TopLeft() const { return {Left, Top}; }
  TFixedPoint BottomRight() const { return {Right, Bottom}; }
  void SetTopLeft(TFixedPoint P) { Left = P.X, Top = P.Y; }
  void SetBottomRight(TFixedPoint P) { Right = P.X, Bottom = P.Y; }
};

using TArrayOfFixedPoint = std::vector<TFixedPoint>;
using PArrayOfFixedPoint = TArrayOfFixedPoint*;
using TArrayOfArrayOfFixedPoint = std::vector<TArrayOfFixedPoint>;
using TArrayOfInteger = std::vector<int32_t>;
using TArrayOfFloat = std::vector<float>;
using PIntegerArray = int32_t*;
using PSingleArray = float*;

enum class TRectRoundingMode { rmNearest, rmOutward, rmInward };
enum class TDrawMode { dmOpaque, dmBlend, dmCustom, dmTransparent };
enum class TCombineMode { cmBlend, cmMerge };
enum class TWrapMode { wmClamp, wmRepeat, wmMirror };
enum class TPixelAccessMode { pamUnsafe, pamSafe, pamWrap, pamTransparentEdge };

using TWrapProcEx = int32_t (*)(int32_t Value, int32_t Min, int32_t Max);

// Conversions to 32-bit integers by the named rule; a value outside the range, or NaN, gives
// 0x80000000 as the processor's conversion does.
int32_t RoundInt(long double V);  // nearest, halves to the even neighbour
int32_t TruncInt(long double V);
int32_t FloorInt(long double V);
int32_t CeilInt(long double V);

// Colours. The platform colour holds red in bits 0-7, green in 8-15 and blue in 16-23.
TColor32 Color32(uint32_t WinColor);
uint32_t WinColor(TColor32 Color32);
void Color32ToRGBA(TColor32 Color32, uint8_t& R, uint8_t& G, uint8_t& B, uint8_t& A);

// Weights of the antialiased pixel access; filled with gamma 0.7 at start-up.
extern std::array<uint8_t, 256> GammaTable;
void SetGamma(float Gamma);

// Fixed-point conversions.
TFixed Fixed(float S);
TFixed Fixed(int32_t I);
inline int32_t FixedFloor(TFixed A) { return A >> 16; }
inline int32_t FixedCeil(TFixed A) { return static_cast<int32_t>(static_cast<uint32_t>(A) + 0xFFFFu) >> 16; }
// An exact half rounds down: 1.5 gives 1, -1.5 gives -2.
inline int32_t FixedRound(TFixed A) { return static_cast<int32_t>(static_cast<uint32_t>(A) + 0x7FFFu) >> 16; }

// Rectangles; Right and Bottom are exclusive.
TRect MakeRect(int32_t L, int32_t T, int32_t R, int32_t B);
TRect MakeRect(const TFloatRect& FR, TRectRoundingMode Rounding = TRectRoundingMode::rmNearest);
TRect MakeRect(const TFixedRect& FXR, TRectRoundingMode Rounding = TRectRoundingMode::rmNearest);
TFloatRect FloatRect(float L, float T, float R, float B);
TFloatRect FloatRect(const TRect& R);
bool IntersectRect(TRect& Dst, const TRect& R1, const TRect& R2);
bool IntersectRect(TFloatRect& Dst, const TFloatRect& R1, const TFloatRect& R2);
bool UnionRect(TFloatRect& Rect, const TFloatRect& R1, const TFloatRect& R2);
void OffsetRect(TRect& R, int32_t Dx, int32_t Dy);
bool IsRectEmpty(const TRect& R);
bool IsRectEmpty(const TFloatRect& FR);
bool EqualRect(const TRect& R1, const TRect& R2);
TPoint Point(int32_t X, int32_t Y);

// Change notification infos: a rectangle, or the two end points of a line.
inline constexpr uint32_t AREAINFO_RECT = 0x80000000u;
inline constexpr uint32_t AREAINFO_LINE = 0x40000000u;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TPixelCombineEvent = std::function<void(TColor32 F, TColor32& B, TColor32 M)>;
using TAreaChangedEvent = std::function<void(TObject* Sender, const TRect& Area, uint32_t Info)>;
using TKVOnGetSrcPixelEvent = std::function<bool(int32_t X, int32_t Y, uint32_t& Sample)>;
using TKVOnReadDstRowEvent = std::function<PColor32Array(int32_t Y)>;
using TKVOnWriteDstRowEvent = std::function<void(int32_t Y, const PColor32Array ARow)>;

// Counts nested updates and fires OnChange when none is open.
class TNotifiablePersistent : public TObject {
 public:
  virtual void Changed();
  virtual void BeginUpdate() { ++FUpdateCount; }
  virtual void EndUpdate() { --FUpdateCount; }
  int32_t GetUpdateCount() const { return FUpdateCount; }
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 protected:
  int32_t FUpdateCount = 0;
  TNotifyEvent FOnChange;
};

// One update of AObject for the guard's lifetime, announced once when it ends, also by an exception.
class TNotifiedUpdate {
 public:
  explicit TNotifiedUpdate(TNotifiablePersistent& AObject) : FObject(AObject) { FObject.BeginUpdate(); }
  ~TNotifiedUpdate() {
    FObject.EndUpdate();
    FObject.Changed();
  }
  TNotifiedUpdate(const TNotifiedUpdate&) = delete;
  TNotifiedUpdate& operator=(const TNotifiedUpdate&) = delete;

 private:
  TNotifiablePersistent& FObject;
};

class TThreadPersistent : public TNotifiablePersistent {
 public:
  void Lock() {
    ++FLockCount;
    FLock.lock();
  }
  void Unlock() {
    FLock.unlock();
    --FLockCount;
  }

 protected:
  std::atomic<int32_t> FLockCount{0};
  std::recursive_mutex FLock;
};

class TCustomMap : public TThreadPersistent {
 public:
  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  void SetWidth(int32_t Value) { SetSize(Value, FHeight); }
  void SetHeight(int32_t Value) { SetSize(FWidth, Value); }
  // Negative sizes count as 0; false when the size stays the same.
  virtual bool SetSize(int32_t NewWidth, int32_t NewHeight);
  virtual void Delete() { SetSize(0, 0); }
  virtual bool Empty() const { return FWidth == 0 || FHeight == 0; }
  virtual void Resized();
  const TNotifyEvent& GetOnResize() const { return FOnResize; }
  void SetOnResize(TNotifyEvent Value) { FOnResize = std::move(Value); }

 protected:
  virtual void ChangeSize(int32_t& Width, int32_t& Height, int32_t NewWidth, int32_t NewHeight);
  int32_t FHeight = 0;
  int32_t FWidth = 0;
  TNotifyEvent FOnResize;
};

class TCustomBitmap32;

// The colour at a point given as integer, 16.16 fixed or float coordinates.
class TCustomSampler : public TNotifiablePersistent {
 public:
  virtual TColor32 GetSampleInt(int32_t X, int32_t Y);
  virtual TColor32 GetSampleFixed(TFixed X, TFixed Y);
  virtual TColor32 GetSampleFloat(float X, float Y);
  virtual void PrepareSampling() {}
  virtual void FinalizeSampling() {}
  virtual bool HasBounds() { return false; }
  virtual TFloatRect GetSampleBounds();
};

// A sampler over a bitmap that also stretches whole rectangles.
class TCustomResampler : public TCustomSampler {
 public:
  virtual ~TCustomResampler() = default;
  virtual UnicodeString ClassName() const = 0;
  virtual std::unique_ptr<TCustomResampler> NewInstance() const = 0;
  // The resampler's support half-width.
  virtual float GetWidth() const { return 0; }
  virtual void Resample(TCustomBitmap32& Dst, const TRect& DstRect, TRect DstClip, TCustomBitmap32& Src,
                        TRect SrcRect, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) = 0;
  void Changed() override;
  void PrepareSampling() override;
  bool HasBounds() override { return FPixelAccessMode != TPixelAccessMode::pamWrap; }
  TFloatRect GetSampleBounds() override;
  // Copies the settings of another resampler of any class.
  virtual void Assign(const TCustomResampler& Source);

  TCustomBitmap32* GetBitmap() const { return FBitmap; }
  void SetBitmap(TCustomBitmap32* Value) { FBitmap = Value; }
  TPixelAccessMode GetPixelAccessMode() const { return FPixelAccessMode; }
  void SetPixelAccessMode(TPixelAccessMode Value);

 protected:
  TCustomBitmap32* FBitmap = nullptr;
  TRect FClipRect;
  TPixelAccessMode FPixelAccessMode = TPixelAccessMode::pamSafe;
};

class TCustomBackend;

using TBlendMemProc = void (*)(TColor32 F, TColor32& B);

// The 32-bit ARGB bitmap of the raster library: straight alpha, rows top to bottom without gaps.
class TCustomBitmap32 : public TCustomMap {
 public:
  TCustomBitmap32();
  ~TCustomBitmap32() override;
  TCustomBitmap32(const TCustomBitmap32&) = delete;
  TCustomBitmap32& operator=(const TCustomBitmap32&) = delete;

  // SetSize: new pixels are opaque black; raises std::bad_alloc beyond 2^28 pixels or without memory.
  bool Empty() const override;
  void Delete() override { SetSize(0, 0); }
  // Takes the size of another map; nil gives 0 x 0.
  void SetSizeFrom(const TObject* Source);
  TRect BoundsRect() const { return {0, 0, FWidth, FHeight}; }

  PColor32Array GetBits() { return FBits; }
  const TColor32* GetBits() const { return FBits; }
  PColor32 GetScanLine(int32_t Y) { return FBits + static_cast<intptr_t>(Y) * FWidth; }
  PColor32 GetPixelPtr(int32_t X, int32_t Y) { return FBits + X + static_cast<intptr_t>(Y) * FWidth; }

  TCustomBackend* GetBackend() const { return FBackend.get(); }
  void SetBackend(std::unique_ptr<TCustomBackend> Value);

  // Clip rectangle and modes.
  const TRect& GetClipRect() const { return FClipRect; }
  void SetClipRect(const TRect& Value);
  void ResetClipRect() { SetClipRect(BoundsRect()); }
  bool GetClipping() const { return FClipping; }
  const TFixedRect& GetFixedClipRect() const { return FFixedClipRect; }
  TDrawMode GetDrawMode() const { return FDrawMode; }
  void SetDrawMode(TDrawMode Value);
  TCombineMode GetCombineMode() const { return FCombineMode; }
  void SetCombineMode(TCombineMode Value);
  TWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TWrapMode Value);
  uint32_t GetMasterAlpha() const { return FMasterAlpha; }
  void SetMasterAlpha(uint32_t Value);
  TColor32 GetOuterColor() const { return FOuterColor; }
  void SetOuterColor(TColor32 Value) { FOuterColor = Value; }
  TColor32 GetPenColor() const { return FPenColor; }
  void SetPenColor(TColor32 Value) { FPenColor = Value; }
  TCustomResampler* GetResampler() const { return FResampler.get(); }
  // Owns the new resampler and binds it to this bitmap; nil changes nothing.
  void SetResampler(std::unique_ptr<TCustomResampler> Value);
  UnicodeString GetResamplerClassName() const;
  void SetResamplerClassName(const UnicodeString& Value);
  TBlendMemProc GetBlendProc() const { return BlendProc; }

  // Events.
  const TPixelCombineEvent& GetOnPixelCombine() const { return FOnPixelCombine; }
  void SetOnPixelCombine(TPixelCombineEvent Value) { FOnPixelCombine = std::move(Value); }
  const TAreaChangedEvent& GetOnAreaChanged() const { return FOnAreaChanged; }
  void SetOnAreaChanged(TAreaChangedEvent Value) { FOnAreaChanged = std::move(Value); }
  const TKVOnGetSrcPixelEvent& GetOnGetSrcPixel() const { return FOnGetSrcPixel; }
  void SetOnGetSrcPixel(TKVOnGetSrcPixelEvent Value) { FOnGetSrcPixel = std::move(Value); }
  const TKVOnReadDstRowEvent& GetOnReadDstRow() const { return FOnReadDstRow; }
  void SetOnReadDstRow(TKVOnReadDstRowEvent Value) { FOnReadDstRow = std::move(Value); }
  const TKVOnWriteDstRowEvent& GetOnWriteDstRow() const { return FOnWriteDstRow; }
  void SetOnWriteDstRow(TKVOnWriteDstRowEvent Value) { FOnWriteDstRow = std::move(Value); }

  // Notification and measuring.
  void Changed() override;
  virtual void Changed(const TRect& Area, uint32_t Info = AREAINFO_RECT);
  void PropertyChanged();
  void BeginMeasuring(TAreaChangedEvent Callback);
  void EndMeasuring();
  bool GetMeasuringMode() const { return FMeasuringMode; }

  // Whole-bitmap operations.
  void Clear() { Clear(0xFF000000u); }
  void Clear(TColor32 FillColor);
  void ResetAlpha() { ResetAlpha(255); }
  void ResetAlpha(uint8_t AlphaValue);
  void Roll(int32_t Dx, int32_t Dy, bool FillBack, TColor32 FillColor);
  void FlipHorz(TCustomBitmap32* Dst = nullptr);
  void FlipVert(TCustomBitmap32* Dst = nullptr);
  void Rotate90(TCustomBitmap32* Dst = nullptr);
  void Rotate180(TCustomBitmap32* Dst = nullptr);
  void Rotate270(TCustomBitmap32* Dst = nullptr);
  virtual void CopyMapTo(TCustomBitmap32& Dst) const;
  virtual void CopyPropertiesTo(TCustomBitmap32& Dst) const;
  // Size, pixels and properties of the source; nil empties the bitmap.
  void Assign(const TCustomBitmap32* Source);
  void Assign(const TCustomBitmap32& Source) { Assign(&Source); }
  bool Equal(const TCustomBitmap32& Source) const;

  // Drawing onto and from other bitmaps, through the block and stretch transfers.
  void Draw(int32_t DstX, int32_t DstY, TCustomBitmap32* Src);
  void Draw(int32_t DstX, int32_t DstY, const TRect& SrcRect, TCustomBitmap32* Src);
  void Draw(const TRect& DstRect, const TRect& SrcRect, TCustomBitmap32* Src);
  void DrawTo(TCustomBitmap32& Dst);
  void DrawTo(TCustomBitmap32& Dst, int32_t DstX, int32_t DstY);
  void DrawTo(TCustomBitmap32& Dst, int32_t DstX, int32_t DstY, const TRect& SrcRect);
  void DrawTo(TCustomBitmap32& Dst, const TRect& DstRect);
  void DrawTo(TCustomBitmap32& Dst, const TRect& DstRect, const TRect& SrcRect);

  // Streams and files: a plain 32-bit BMP. SaveTopDown true writes the rows from the last to the first
  // with a positive height; false writes the pixel memory as it stands with a negative height.
  virtual void SaveToStream(TStream& Stream, bool SaveTopDown = false) const;
  // Raises EReadError for anything but a 32-bit uncompressed BMP that holds all its pixels.
  virtual void LoadFromStream(TStream& Stream);
  // A file that does not begin with "BM" leaves the bitmap unchanged.
  virtual void LoadFromFile(const UnicodeString& FileName);
  virtual void SaveToFile(const UnicodeString& FileName, bool SaveTopDown = false) const;
  // The "Data" property: width, height, then the pixels.
  virtual void WriteData(TStream& Stream) const;
  virtual void ReadData(TStream& Stream);

  // Pixel access at integer positions.
  void SetPixel(int32_t X, int32_t Y, TColor32 Value) { *GetPixelPtr(X, Y) = Value; }
  TColor32 GetPixel(int32_t X, int32_t Y) { return *GetPixelPtr(X, Y); }
  void SetPixelS(int32_t X, int32_t Y, TColor32 Value);
  TColor32 GetPixelS(int32_t X, int32_t Y);
  void SetPixelW(int32_t X, int32_t Y, TColor32 Value);
  TColor32 GetPixelW(int32_t X, int32_t Y);
  void SetPixelT(int32_t X, int32_t Y, TColor32 Value);
  void SetPixelT(PColor32& Ptr, TColor32 Value);
  void SetPixelTS(int32_t X, int32_t Y, TColor32 Value);
  // Antialiased access at 16.16 fixed and float positions.
  void SetPixelX(TFixed X, TFixed Y, TColor32 Value);
  TColor32 GetPixelX(TFixed X, TFixed Y);
  void SetPixelXS(TFixed X, TFixed Y, TColor32 Value);
  TColor32 GetPixelXS(TFixed X, TFixed Y);
  void SetPixelF(float X, float Y, TColor32 Value);
  TColor32 GetPixelF(float X, float Y);
  void SetPixelFS(float X, float Y, TColor32 Value);
  TColor32 GetPixelFS(float X, float Y);
  void SetPixelXW(TFixed X, TFixed Y, TColor32 Value);
  TColor32 GetPixelXW(TFixed X, TFixed Y);
  void SetPixelFW(float X, float Y, TColor32 Value);
  TColor32 GetPixelFW(float X, float Y);
  TColor32 GetPixelFR(float X, float Y);
  TColor32 GetPixelXR(TFixed X, TFixed Y);
  // Positions in 1/256 pixel; the S forms clip.
  void SET_T256(int32_t X, int32_t Y, TColor32 C);
  void SET_TS256(int32_t X, int32_t Y, TColor32 C);
  TColor32 GET_T256(int32_t X, int32_t Y);
  TColor32 GET_TS256(int32_t X, int32_t Y);

  // Stipple pattern.
  void SetStipple(TArrayOfColor32 NewStipple);
  void AdvanceStippleCounter(float LengthPixels);
  TColor32 GetStippleColor();
  float GetStippleCounter() const { return FStippleCounter; }
  void SetStippleCounter(float Value) { FStippleCounter = Value; }
  float GetStippleStep() const { return FStippleStep; }
  void SetStippleStep(float Value) { FStippleStep = Value; }

  // Runs (inclusive ranges).
  void HorzLine(int32_t X1, int32_t Y, int32_t X2, TColor32 Value);
  void HorzLineS(int32_t X1, int32_t Y, int32_t X2, TColor32 Value);
  void HorzLineT(int32_t X1, int32_t Y, int32_t X2, TColor32 Value);
  void HorzLineTS(int32_t X1, int32_t Y, int32_t X2, TColor32 Value);
  void HorzLineTSP(int32_t X1, int32_t Y, int32_t X2);
  void HorzLineX(TFixed X1, TFixed Y, TFixed X2, TColor32 Value);
  void HorzLineXS(TFixed X1, TFixed Y, TFixed X2, TColor32 Value);
  void VertLine(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value);
  void VertLineS(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value);
  void VertLineT(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value);
  void VertLineTS(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value);
  void VertLineTSP(int32_t X, int32_t Y1, int32_t Y2);
  void VertLineX(TFixed X, TFixed Y1, TFixed Y2, TColor32 Value);
  void VertLineXS(TFixed X, TFixed Y1, TFixed Y2, TColor32 Value);

  // Lines; the end point is drawn only when L is true.
  void Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L = false);
  void LineS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L = false);
  void LineT(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L = false);
  void LineTS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L = false);
  void LineA(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L = false);
  void LineAS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L = false);
  void LineX(TFixed X1, TFixed Y1, TFixed X2, TFixed Y2, TColor32 Value, bool L = false);
  void LineXS(TFixed X1, TFixed Y1, TFixed X2, TFixed Y2, TColor32 Value, bool L = false);
  void LineXP(TFixed X1, TFixed Y1, TFixed X2, TFixed Y2, bool L = false);
  void LineXSP(TFixed X1, TFixed Y1, TFixed X2, TFixed Y2, bool L = false);
  void LineF(float X1, float Y1, float X2, float Y2, TColor32 Value, bool L = false);
  void LineFS(float X1, float Y1, float X2, float Y2, TColor32 Value, bool L = false);
  void LineFP(float X1, float Y1, float X2, float Y2, bool L = false);
  void LineFSP(float X1, float Y1, float X2, float Y2, bool L = false);

  // Pen position.
  void MoveTo(int32_t X, int32_t Y) { RasterX = X, RasterY = Y; }
  void LineToS(int32_t X, int32_t Y);
  void LineToTS(int32_t X, int32_t Y);
  void LineToAS(int32_t X, int32_t Y);
  void MoveToX(TFixed X, TFixed Y) { RasterXF = X, RasterYF = Y; }
  void MoveToF(float X, float Y);
  void LineToXS(TFixed X, TFixed Y);
  void LineToXSP(TFixed X, TFixed Y);
  void LineToFS(float X, float Y);
  void LineToFSP(float X, float Y);

  // Rectangles (right and bottom exclusive).
  void FillRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  void FillRectS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  void FillRectS(const TRect& ARect, TColor32 Value);
  void FillRectT(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  void FillRectTS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  void FillRectTS(const TRect& ARect, TColor32 Value);
  void FrameRectS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  void FrameRectS(const TRect& ARect, TColor32 Value) { FrameRectS(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, Value); }
  void FrameRectTS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  void FrameRectTSP(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void RaiseRectTS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Contrast);

 protected:
  void ChangeSize(int32_t& Width, int32_t& Height, int32_t NewWidth, int32_t NewHeight) override;
  virtual void InitializeBackend();
  virtual void FinalizeBackend();
  virtual void BackendChangedHandler();
  virtual void BackendChangingHandler() {}

  std::unique_ptr<TCustomBackend> FBackend;
  PColor32Array FBits = nullptr;
  TRect FClipRect;
  TFixedRect FFixedClipRect;
  TRect F256ClipRect;
  bool FClipping = false;
  TDrawMode FDrawMode = TDrawMode::dmOpaque;
  TCombineMode FCombineMode = TCombineMode::cmBlend;
  TWrapMode FWrapMode = TWrapMode::wmClamp;
  uint32_t FMasterAlpha = 255;
  TColor32 FOuterColor = 0;
  TColor32 FPenColor = 0xFFFFFFFFu;
  float FStippleCounter = 0;
  TArrayOfColor32 FStipplePattern;
  float FStippleStep = 1.0f;
  TPixelCombineEvent FOnPixelCombine;
  TAreaChangedEvent FOnAreaChanged;
  TAreaChangedEvent FOldOnAreaChanged;
  bool FMeasuringMode = false;
  TKVOnGetSrcPixelEvent FOnGetSrcPixel;
  TKVOnReadDstRowEvent FOnReadDstRow;
  TKVOnWriteDstRowEvent FOnWriteDstRow;
  std::unique_ptr<TCustomResampler> FResampler;
  TWrapProcEx WrapProcHorz = nullptr;
  TWrapProcEx WrapProcVert = nullptr;
  TBlendMemProc BlendProc = nullptr;
  int32_t RasterX = 0;
  int32_t RasterY = 0;
  TFixed RasterXF = 0;
  TFixed RasterYF = 0;

 private:
  void RebuildWrapProcs();
  void RotateQuarter(TCustomBitmap32* Dst, const std::function<TPoint(int32_t, int32_t)>& Target);
  void Put256(int32_t X, int32_t Y, TColor32 C, bool Left, bool Top, bool Right, bool Bottom);
  void CopyBitsFrom(const TCustomBitmap32& Source);
  void ReadPixels(TStream& Stream, int32_t Width, int64_t Height, bool BottomUp);
  void LineXSClipped(TFixed X1, TFixed Y1, TFixed X2, TFixed Y2, TColor32 Value, bool L, bool Stippled);
  void LineXDots(TFixed X1, TFixed Y1, TFixed X2, TFixed Y2, TColor32 Value, bool L, bool Stippled,
                 bool Clipped);
  void BlendRun(PColor32 P, int32_t Count, int32_t Step, TColor32 Value);
  void LineSClipped(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L, bool Blended);
  void LineAPairs(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L, bool Clipped);
  void FillRectClipped(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool Blended);
  using TRunProc = void (TCustomBitmap32::*)(int32_t, int32_t, int32_t, TColor32);
  void ClippedRun(int32_t From, int32_t Across, int32_t To, TColor32 Value, bool Vertical, TRunProc Draw);
  void Frame(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, TRunProc Horz, TRunProc Vert);
  void AntialiasedRun(TFixed From, TFixed Across, TFixed To, TColor32 Value, bool Vertical);
  void ClippedAntialiasedRun(TFixed From, TFixed Across, TFixed To, TColor32 Value, bool Vertical);
  void StippledRun(int32_t Across, int32_t From, int32_t To, bool Vertical);
};

// The font of a bitmap's text measuring.
struct TBitmapFont {
  UnicodeString Family = u"sans";
  float Size = 10;
};

// The form of the bitmap the rest of the system creates: its backend measures text; drawing text
// into it draws nothing.
class TBitmap32 : public TCustomBitmap32 {
 public:
  TBitmap32();
  ~TBitmap32() override;

  void CopyPropertiesTo(TCustomBitmap32& Dst) const override;

  // Raises EIntfCastError when the backend has no font support.
  TBitmapFont& GetFont();
  void SetFont(const TBitmapFont& Value);

  void Textout(int32_t X, int32_t Y, const UnicodeString& Text);
  void Textout(int32_t X, int32_t Y, const TRect& ClipRect, const UnicodeString& Text);
  void Textout(const TRect& DstRect, uint32_t Flags, const UnicodeString& Text);
  TSize TextExtent(const UnicodeString& Text);
  int32_t TextWidth(const UnicodeString& Text) { return TextExtent(Text).cx; }
  int32_t TextHeight(const UnicodeString& Text) { return TextExtent(Text).cy; }
  void RenderText(int32_t, int32_t, const UnicodeString&, int32_t, TColor32) {}

  bool CanvasAllocated();
  void DeleteCanvas();
  uintptr_t GetHandle();
  void DrawTo(uintptr_t hDst, int32_t DstX, int32_t DstY);
  void DrawTo(uintptr_t hDst, const TRect& DstRect, const TRect& SrcRect);
  using TCustomBitmap32::DrawTo;

  const TNotifyEvent& GetOnHandleChanged() const { return FOnHandleChanged; }
  void SetOnHandleChanged(TNotifyEvent Value) { FOnHandleChanged = std::move(Value); }

 protected:
  void InitializeBackend() override;
  void BackendChangedHandler() override;
  void BackendChangingHandler() override;
  virtual void HandleChanged();

 private:
  TNotifyEvent FOnHandleChanged;
};

}  // namespace vl

// Float polygons and their bounds, shared with the page text model.
namespace vl {
using TArrayOfFloatPoint = std::vector<TFloatPoint>;
using TArrayOfArrayOfFloatPoint = std::vector<TArrayOfFloatPoint>;

// The smallest and largest x and y of the points; all zero for no points.
inline TFloatRect GetBoundsFloatRect(const TArrayOfFloatPoint& Points) {
  TFloatRect r;
  if (Points.empty()) return r;
  r = {Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
  for (const TFloatPoint& p : Points) {
    r.Left = p.X < r.Left ? p.X : r.Left;
    r.Top = p.Y < r.Top ? p.Y : r.Top;
    r.Right = p.X > r.Right ? p.X : r.Right;
    r.Bottom = p.Y > r.Bottom ? p.Y : r.Bottom;
  }
  return r;
}
}  // namespace vl
