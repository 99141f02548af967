#pragma once
// Pixel surfaces of bitmaps, and the platform backend that measures text.
#include "RasterLib.h"

namespace vl {

// Allocates a bitmap's surface and tells it before and after the surface changes.
class TCustomBackend : public TThreadPersistent {
 public:
  ~TCustomBackend() override = default;
  PColor32Array GetBits() const { return FBits; }
  TCustomBitmap32* GetOwner() const { return FOwner; }
  void SetOwner(TCustomBitmap32* Value) { FOwner = Value; }
  const TNotifyEvent& GetOnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }

  virtual void Changing();
  virtual bool Empty() const { return false; }
  // Always notifies, also after a failure; new pixels are opaque black when ClearBuffer.
  virtual void ChangeSize(int32_t& Width, int32_t& Height, int32_t NewWidth, int32_t NewHeight, bool ClearBuffer);
  // Size and pixels of another backend's owner.
  virtual void Assign(const TCustomBackend& Source);
  void Clear();

 protected:
  virtual void InitializeSurface(int32_t NewWidth, int32_t NewHeight, bool ClearBuffer) = 0;
  virtual void FinalizeSurface() = 0;

  PColor32Array FBits = nullptr;
  TCustomBitmap32* FOwner = nullptr;
  TNotifyEvent FOnChanging;
};

// Plain memory; at most 2^28 pixels (1 GiB), beyond which std::bad_alloc is raised.
class TMemoryBackend : public TCustomBackend {
 public:
  ~TMemoryBackend() override;
  bool Empty() const override { return FBits == nullptr; }

 protected:
  void InitializeSurface(int32_t NewWidth, int32_t NewHeight, bool ClearBuffer) override;
  void FinalizeSurface() override;

 private:
  std::unique_ptr<TColor32[]> FStorage;
};

// Text services of a backend. Text output draws nothing on this platform; measuring works.
class ITextSupport {
 public:
  virtual ~ITextSupport() = default;
  virtual void Textout(int32_t X, int32_t Y, const UnicodeString& Text) = 0;
  virtual void Textout(int32_t X, int32_t Y, const TRect& ClipRect, const UnicodeString& Text) = 0;
  virtual void Textout(TRect DstRect, uint32_t Flags, const UnicodeString& Text) = 0;
  virtual TSize TextExtent(const UnicodeString& Text) = 0;
};

class TTextMeasurer;

// The measuring object that stands for the platform canvas; created on first use.
class ICanvasSupport {
 public:
  virtual ~ICanvasSupport() = default;
  virtual TTextMeasurer& GetCanvas() = 0;
  virtual void DeleteCanvas() = 0;
  virtual bool CanvasAllocated() const = 0;
  virtual const TNotifyEvent& GetCanvasChange() const = 0;
  virtual void SetCanvasChange(TNotifyEvent Handler) = 0;
};

// Device handles: there is no platform surface to copy to, so all of it does nothing.
class IDeviceContextSupport {
 public:
  virtual ~IDeviceContextSupport() = default;
  virtual uintptr_t GetHandle() = 0;
  virtual void Draw(const TRect& DstRect, const TRect& SrcRect, uintptr_t hSrc) = 0;
  virtual void DrawTo(uintptr_t hDst, int32_t DstX, int32_t DstY) = 0;
  virtual void DrawTo(uintptr_t hDst, const TRect& DstRect, const TRect& SrcRect) = 0;
};

class IBackendFontSupport {
 public:
  virtual ~IBackendFontSupport() = default;
  virtual TBitmapFont& GetFont() = 0;
  virtual void SetFont(const TBitmapFont& Font) = 0;
};

// Text extents through FreeType at fontconfig's default sans face and the font's size in pixels.
class TTextMeasurer {
 public:
  TTextMeasurer();
  ~TTextMeasurer();
  TTextMeasurer(const TTextMeasurer&) = delete;
  TTextMeasurer& operator=(const TTextMeasurer&) = delete;
  // Width and line height, unrounded; zeros when no font could be loaded.
  void Measure(const UnicodeString& Text, float Size, double& Width, double& Height);

 private:
  struct TFace;
  std::unique_ptr<TFace> FFace;
};

// The backend of TBitmap32: memory pixels, text measuring, and handles that do nothing.
class TLinuxBackend : public TMemoryBackend,
                      public ITextSupport,
                      public ICanvasSupport,
                      public IDeviceContextSupport,
                      public IBackendFontSupport {
 public:
  ~TLinuxBackend() override;
  void Textout(int32_t X, int32_t Y, const UnicodeString& Text) override;
  void Textout(int32_t X, int32_t Y, const TRect& ClipRect, const UnicodeString& Text) override;
  void Textout(TRect DstRect, uint32_t Flags, const UnicodeString& Text) override;
  TSize TextExtent(const UnicodeString& Text) override;

  TTextMeasurer& GetCanvas() override;
  void DeleteCanvas() override { FCanvas.reset(); }
  bool CanvasAllocated() const override { return FCanvas != nullptr; }
  const TNotifyEvent& GetCanvasChange() const override { return FOnCanvasChange; }
  void SetCanvasChange(TNotifyEvent Handler) override { FOnCanvasChange = std::move(Handler); }

  uintptr_t GetHandle() override;
  void Draw(const TRect&, const TRect&, uintptr_t) override {}
  void DrawTo(uintptr_t, int32_t, int32_t) override {}
  void DrawTo(uintptr_t, const TRect&, const TRect&) override {}

  TBitmapFont& GetFont() override { return FFont; }
  void SetFont(const TBitmapFont& Font) override { FFont = Font; }

 private:
  std::unique_ptr<TTextMeasurer> FCanvas;
  TNotifyEvent FOnCanvasChange;
  TBitmapFont FFont;
};

std::unique_ptr<TCustomBackend> NewPlatformBackend();

}  // namespace vl
