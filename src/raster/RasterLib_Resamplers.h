/*
 * Moves pixels between bitmaps in two ways: whole rectangles through the transfer functions and
 * each resampler's Resample, and single positions through the GetSample methods. StretchTransfer
 * turns to a resampler only when the sizes differ. Single positions are read between
 * PrepareSampling and FinalizeSampling, since the preparation settles how pixels are fetched. A
 * TKernelResampler owns one kernel and takes its weights from it, while kernels report parameter
 * changes to a borrowed observer. Nested samplers hold plain pointers to the next sampler, so
 * everything in such a chain must outlive its use.
 */
#pragma once
// Block and stretch transfer between bitmaps, the resampler classes, the resampling kernels, and the
// nested samplers that chain samplers and transformations.
#include <memory>
#include <vector>

#include "RasterLib.h"
#include "RasterLib_Containers.h"
#include "RasterLib_OrdinalMaps.h"

namespace vl {

class TTransformation;

class EBitmapException : public Exception {
 public:
  using Exception::Exception;
};

class ENestedException : public Exception {
 public:
  using Exception::Exception;
};

// One source tap of a destination pixel along one axis; weights are scaled by 256.
struct TPointRec {
  int32_t Pos = 0;
  // 256 stands for a weight of 1.0, so a tap that counts for half holds 128. The type is signed
  // because filters such as the windowed sinc go below zero in places.
  int32_t Weight = 0;
};
using TCluster = std::vector<TPointRec>;
// One cluster per destination pixel of the clipped range; empty when there is nothing to map.
using TMappingTable = std::vector<TCluster>;

// Signed 32-bit fields leave room for weighted sums: one channel value of 255 times a weight of
// 256 is already 65280, and negative weights can pull a partial sum below zero.
struct TBufferEntry {
  int32_t B = 0;
  int32_t G = 0;
  int32_t R = 0;
  int32_t A = 0;
};

// The average of Dlx x Dly pixels from RowSrc, rows OffSrc bytes apart.
using TBlockAverageProc = TColor32 (*)(uint32_t Dlx, uint32_t Dly, const TColor32* RowSrc, uint32_t OffSrc);
// The bilinear mix of C11, C11 + 1, C21 and C21 + 1 with the weights of the left and upper pixels.
using TInterpolatorProc = TColor32 (*)(uint32_t WX_256, uint32_t WY_256, const TColor32* C11, const TColor32* C21);
// Both routines are called through pointers, so the implementation can be exchanged at run time; a
// pointer must be assigned before its first call. OffSrc counts bytes, so adding it directly to a
// TColor32 pointer would step too far.
extern TBlockAverageProc BlockAverage;
extern TInterpolatorProc Interpolator;

// A one-dimensional filter of finite support.
class TCustomKernel : public TObject {
 public:
  virtual UnicodeString ClassName() const = 0;
  virtual std::unique_ptr<TCustomKernel> NewInstance() const = 0;
  // The kernels with a fixed width of 1 keep this default; the wider and the adjustable ones
  // return true.
  virtual bool RangeCheck() const { return false; }
  virtual float Filter(float Value) const = 0;
  // The reach on one side of the centre, not the whole span: a width of 3 covers offsets from -3
  // to 3.
  virtual float GetWidth() const = 0;
  // Copies the parameters this kernel shares with Dst.
  virtual void AssignTo(TCustomKernel& /*Dst*/) const {}
  TNotifiablePersistent* GetObserver() const { return FObserver; }
  // The pointer is borrowed and there is one slot, so a second observer replaces the first. Pass
  // nullptr before the observer is destroyed, or the next Changed call would use a dangling
  // pointer.
  void SetObserver(TNotifiablePersistent* Value) { FObserver = Value; }

 protected:
  // Parameter setters can call this after storing a new value; without an observer it does
  // nothing.
  void Changed() {
    if (FObserver) FObserver->Changed();
  }

 private:
  TNotifiablePersistent* FObserver = nullptr;
};

// The derived class passes itself as Self, which lets one NewInstance build the right type. Self
// needs a default constructor, and the new kernel starts with default parameters and no observer;
// it is not a copy of this one.
template <typename Self>
class TKernelOf : public TCustomKernel {
 public:
  std::unique_ptr<TCustomKernel> NewInstance() const override { return std::make_unique<Self>(); }
};

class TBoxKernel : public TKernelOf<TBoxKernel> {
 public:
  UnicodeString ClassName() const override { return u"TBoxKernel"; }
  float Filter(float Value) const override;
  float GetWidth() const override { return 1; }
};

class TLinearKernel : public TKernelOf<TLinearKernel> {
 public:
  UnicodeString ClassName() const override { return u"TLinearKernel"; }
  float Filter(float Value) const override;
  float GetWidth() const override { return 1; }
};

class TCosineKernel : public TKernelOf<TCosineKernel> {
 public:
  UnicodeString ClassName() const override { return u"TCosineKernel"; }
  float Filter(float Value) const override;
  float GetWidth() const override { return 1; }
};

class TSplineKernel : public TKernelOf<TSplineKernel> {
 public:
  UnicodeString ClassName() const override { return u"TSplineKernel"; }
  bool RangeCheck() const override { return true; }
  float Filter(float Value) const override;
  float GetWidth() const override { return 2; }
};

class TMitchellKernel : public TKernelOf<TMitchellKernel> {
 public:
  UnicodeString ClassName() const override { return u"TMitchellKernel"; }
  bool RangeCheck() const override { return true; }
  float Filter(float Value) const override;
  float GetWidth() const override { return 2; }
};

class TCubicKernel : public TKernelOf<TCubicKernel> {
 public:
  UnicodeString ClassName() const override { return u"TCubicKernel"; }
  bool RangeCheck() const override { return true; }
  float Filter(float Value) const override;
  float GetWidth() const override { return 2; }
  // Copies from this kernel into Dst, the reverse of an Assign(Source) method such as the one on
  // TKernelResampler.
  void AssignTo(TCustomKernel& Dst) const override;
  float GetCoeff() const { return FCoeff; }
  void SetCoeff(float Value);

 private:
  float FCoeff = -0.5f;
};

class THermiteKernel : public TKernelOf<THermiteKernel> {
 public:
  UnicodeString ClassName() const override { return u"THermiteKernel"; }
  bool RangeCheck() const override { return true; }
  float Filter(float Value) const override;
  float GetWidth() const override { return 2; }
  void AssignTo(TCustomKernel& Dst) const override;
  float GetBias() const { return FBias; }
  void SetBias(float Value);
  float GetTension() const { return FTension; }
  void SetTension(float Value);

 private:
  float FBias = 0;
  float FTension = 0;
};

// Widths above 16 are clamped to 16: the tap arrays hold only -16..16.
class TSinshKernel : public TKernelOf<TSinshKernel> {
 public:
  UnicodeString ClassName() const override { return u"TSinshKernel"; }
  bool RangeCheck() const override { return true; }
  float Filter(float Value) const override;
  // Unlike the kernels above, the width is a parameter here, so callers must ask again after
  // SetWidth rather than keep an old value.
  float GetWidth() const override { return FWidth; }
  void AssignTo(TCustomKernel& Dst) const override;
  void SetWidth(float Value);
  float GetCoeff() const { return FCoeff; }
  // 0 is ignored.
  void SetCoeff(float Value);

 private:
  float FWidth = 3;
  float FCoeff = 0.5f;
};

// sinc(x) shaped by a window over -Width..Width; widths above 16 become 16.
class TWindowedSincKernel : public TCustomKernel {
 public:
  bool RangeCheck() const override { return true; }
  float Filter(float Value) const override;
  float GetWidth() const override { return FWidth; }
  void AssignTo(TCustomKernel& Dst) const override;
  void SetWidth(float Value);
  float GetWidthReciprocal() const { return FWidthReciprocal; }
  // The factor that shapes the sinc inside Filter. A new window class deriving from
  // TWindowedSincOf has to supply only this and ClassName.
  virtual float Window(float Value) const = 0;

 protected:
  float FWidth = 3;
  // Kept equal to 1 / FWidth, so code that changes one must change the other; otherwise a window
  // using it would be scaled to the wrong width.
  float FWidthReciprocal = 1.0f / 3;
};

// Plays the part of TKernelOf for this branch: TWindowedSincKernel derives directly from
// TCustomKernel and so has no NewInstance of its own.
template <typename Self>
class TWindowedSincOf : public TWindowedSincKernel {
 public:
  std::unique_ptr<TCustomKernel> NewInstance() const override { return std::make_unique<Self>(); }
};

class TLanczosKernel : public TWindowedSincOf<TLanczosKernel> {
 public:
  UnicodeString ClassName() const override { return u"TLanczosKernel"; }
  float Window(float Value) const override;
};

class TBlackmanKernel : public TWindowedSincOf<TBlackmanKernel> {
 public:
  UnicodeString ClassName() const override { return u"TBlackmanKernel"; }
  float Window(float Value) const override;
};

class THannKernel : public TWindowedSincOf<THannKernel> {
 public:
  UnicodeString ClassName() const override { return u"THannKernel"; }
  float Window(float Value) const override;
};

class THammingKernel : public TWindowedSincOf<THammingKernel> {
 public:
  UnicodeString ClassName() const override { return u"THammingKernel"; }
  float Window(float Value) const override;
};

class TGaussianKernel : public TWindowedSincOf<TGaussianKernel> {
 public:
  TGaussianKernel();
  UnicodeString ClassName() const override { return u"TGaussianKernel"; }
  float Window(float Value) const override;
  void AssignTo(TCustomKernel& Dst) const override;
  float GetSigma() const { return FSigma; }
  // 0 is ignored.
  void SetSigma(float Value);

 private:
  float FSigma = 1.33f;
  // Derived from FSigma, so it has to follow every change of that field.
  float FSigmaReciprocalLn2 = 0;
};

class TAlbrechtKernel : public TWindowedSincOf<TAlbrechtKernel> {
 public:
  TAlbrechtKernel();
  UnicodeString ClassName() const override { return u"TAlbrechtKernel"; }
  float Window(float Value) const override;
  void AssignTo(TCustomKernel& Dst) const override;
  int32_t GetTerms() const { return FTerms; }
  // Clamped to 2..11; does not notify.
  void SetTerms(int32_t Value);

 private:
  // Lies in 2..11 once SetTerms has run; the 0 is only the state before that. A request for 20
  // terms becomes 11, and a request for 1 becomes 2.
  int32_t FTerms = 0;
  // Sized for the largest term count, so the upper clamp in SetTerms also keeps indexes inside the
  // array.
  std::array<double, 11> FCoefficients{};
};

// Nearest neighbour.
class TNearestResampler : public TCustomResampler {
 public:
  UnicodeString ClassName() const override { return u"TNearestResampler"; }
  std::unique_ptr<TCustomResampler> NewInstance() const override { return std::make_unique<TNearestResampler>(); }
  float GetWidth() const override { return 1; }
  // Calls whichever reader FGetSampleInt points to, so the choice of edge handling is not repeated
  // for each pixel.
  TColor32 GetSampleInt(int32_t X, int32_t Y) override { return (this->*FGetSampleInt)(X, Y); }
  TColor32 GetSampleFixed(TFixed X, TFixed Y) override;
  TColor32 GetSampleFloat(float X, float Y) override;
  // Run this before sampling so that the reader suits the current bitmap; until a choice is made,
  // ReadSafe is used.
  void PrepareSampling() override;
  void Resample(TCustomBitmap32& Dst, const TRect& DstRect, TRect DstClip, TCustomBitmap32& Src, TRect SrcRect,
                TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) override;

 private:
  // Adds no bounds check of its own, so X and Y must already lie inside the bitmap. Like the other
  // readers, it needs FBitmap to be set.
  TColor32 ReadUnsafe(int32_t X, int32_t Y) { return FBitmap->GetPixel(X, Y); }
  TColor32 ReadSafe(int32_t X, int32_t Y) { return FBitmap->GetPixelS(X, Y); }
  TColor32 ReadWrapped(int32_t X, int32_t Y) { return FBitmap->GetPixelW(X, Y); }
  TColor32 ReadTransparentEdge(int32_t X, int32_t Y);
  TColor32 (TNearestResampler::*FGetSampleInt)(int32_t, int32_t) = &TNearestResampler::ReadSafe;
};

// Bilinear.
class TLinearResampler : public TCustomResampler {
 public:
  TLinearResampler();
  ~TLinearResampler() override;
  UnicodeString ClassName() const override { return u"TLinearResampler"; }
  std::unique_ptr<TCustomResampler> NewInstance() const override { return std::make_unique<TLinearResampler>(); }
  float GetWidth() const override { return 1; }
  // Here the fixed-point form is the one dispatched, because bilinear mixing needs the fraction of
  // the position; the nearest-neighbour class dispatches on whole pixels.
  TColor32 GetSampleFixed(TFixed X, TFixed Y) override { return (this->*FGetSampleFixed)(X, Y); }
  TColor32 GetSampleFloat(float X, float Y) override;
  void PrepareSampling() override;
  void Resample(TCustomBitmap32& Dst, const TRect& DstRect, TRect DstClip, TCustomBitmap32& Src, TRect SrcRect,
                TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) override;

 protected:
  // Protected, so TDraftResampler can reach it as well. The free functions Resample and
  // DraftResample take a kernel by reference, so it must stay alive throughout such a call.
  std::unique_ptr<TLinearKernel> FLinearKernel;

 private:
  TColor32 ReadUnsafe(TFixed X, TFixed Y) { return FBitmap->GetPixelX(X, Y); }
  TColor32 ReadSafe(TFixed X, TFixed Y) { return FBitmap->GetPixelXS(X, Y); }
  TColor32 ReadWrapped(TFixed X, TFixed Y) { return FBitmap->GetPixelXW(X, Y); }
  TColor32 ReadTransparentEdge(TFixed X, TFixed Y);
  TColor32 (TLinearResampler::*FGetSampleFixed)(TFixed, TFixed) = &TLinearResampler::ReadSafe;
};

// Box averaging for reductions.
class TDraftResampler : public TLinearResampler {
 public:
  UnicodeString ClassName() const override { return u"TDraftResampler"; }
  std::unique_ptr<TCustomResampler> NewInstance() const override { return std::make_unique<TDraftResampler>(); }
  // Only rectangle transfers differ from the base class; reading single positions stays bilinear.
  void Resample(TCustomBitmap32& Dst, const TRect& DstRect, TRect DstClip, TCustomBitmap32& Src, TRect SrcRect,
                TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) override;
};

// kmDynamic works from the kernel itself, while the two table modes use precomputed weights,
// taking the nearest entry or interpolating between entries.
enum class TKernelMode { kmDynamic, kmTableNearest, kmTableLinear };

// Separable convolution through a kernel, and point sampling at fractional positions.
class TKernelResampler : public TCustomResampler {
 public:
  TKernelResampler();
  ~TKernelResampler() override;
  UnicodeString ClassName() const override { return u"TKernelResampler"; }
  std::unique_ptr<TCustomResampler> NewInstance() const override { return std::make_unique<TKernelResampler>(); }
  void Assign(const TCustomResampler& Source) override;

  // Relies on FKernel never being null, which is why SetKernel ignores nil. The reference dangles
  // once another kernel is set, so don't hold on to it.
  TCustomKernel& GetKernel() const { return *FKernel; }
  // Owns the new kernel; nil changes nothing.
  void SetKernel(std::unique_ptr<TCustomKernel> Value);
  UnicodeString GetKernelClassName() const { return FKernel->ClassName(); }
  void SetKernelClassName(const UnicodeString& Value);
  TKernelMode GetKernelMode() const { return FKernelMode; }
  void SetKernelMode(TKernelMode Value);
  int32_t GetTableSize() const { return FTableSize; }
  // At least 2.
  void SetTableSize(int32_t Value);

  float GetWidth() const override { return FKernel->GetWidth(); }
  TColor32 GetSampleFloat(float X, float Y) override;
  void PrepareSampling() override;
  void FinalizeSampling() override;
  void Resample(TCustomBitmap32& Dst, const TRect& DstRect, TRect DstClip, TCustomBitmap32& Src, TRect SrcRect,
                TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack) override;

 private:
  // Out belongs to the caller and needs room for the taps on both sides of the centre. Widths stop
  // at 16, so 2 * 16 + 1 = 33 entries are enough.
  void Weights(float Offset, int32_t W, int32_t* Out) const;
  std::unique_ptr<TCustomKernel> FKernel;
  TKernelMode FKernelMode = TKernelMode::kmDynamic;
  // Null until a table is built. Its contents depend on the kernel, the kernel's parameters and
  // FTableSize, so a change to any of them makes an existing table stale.
  std::unique_ptr<TIntegerMap> FWeightTable;
  int32_t FTableSize = 32;
  TColor32 FOuterColor = 0;
};

// Forwards to an inner sampler, not owned.
class TNestedSampler : public TCustomSampler {
 public:
  explicit TNestedSampler(TCustomSampler* ASampler = nullptr) : FSampler(ASampler) {}
  TCustomSampler* GetSampler() const { return FSampler; }
  // Avoid changing this between PrepareSampling and FinalizeSampling: the new sampler would be
  // used unprepared and the old one never finalized.
  void SetSampler(TCustomSampler* Value) { FSampler = Value; }
  // Each raises ENestedException without an inner sampler.
  void PrepareSampling() override;
  void FinalizeSampling() override;
  bool HasBounds() override;
  TFloatRect GetSampleBounds() override;

 protected:
  // A reference cannot stand for a missing sampler, so the null case has to be settled here,
  // before returning.
  TCustomSampler& Inner() const;
  TCustomSampler* FSampler;
};

// Maps every position back through a transformation before asking the inner sampler.
class TTransformer : public TNestedSampler {
 public:
  TTransformer(TCustomSampler* ASampler, TTransformation* ATransformation)
      : TNestedSampler(ASampler), FTransformation(ATransformation) {}
  TTransformation* GetTransformation() const { return FTransformation; }
  void SetTransformation(TTransformation* Value) { FTransformation = Value; }
  // FinalizeSampling is not overridden, so the version from TNestedSampler ends the run.
  void PrepareSampling() override;
  // A whole-pixel position can land between source pixels once mapped back: under a twofold
  // enlargement, destination 3 comes from 1.5.
  TColor32 GetSampleInt(int32_t X, int32_t Y) override;
  TColor32 GetSampleFixed(TFixed X, TFixed Y) override;
  TColor32 GetSampleFloat(float X, float Y) override;
  bool HasBounds() override;
  // Bounds travel the opposite way from positions: the inner area has to be carried forward
  // through the transformation to describe what this sampler covers.
  TFloatRect GetSampleBounds() override;

 private:
  TTransformation* FTransformation;
};

// The registries of resampler and kernel classes, in registration order.
TClassList<TCustomResampler>& ResamplerList();
TClassList<TCustomKernel>& KernelList();
// The caller gives up ownership of the prototype; further instances can be made from it through
// NewInstance.
void RegisterResampler(std::unique_ptr<TCustomResampler> Prototype);
void RegisterKernel(std::unique_ptr<TCustomKernel> Prototype);

// Copies SrcRect to (DstX, DstY) without scaling. Raises EBitmapException for a nil bitmap.
void BlockTransfer(TCustomBitmap32* Dst, int32_t DstX, int32_t DstY, TRect DstClip, TCustomBitmap32* Src,
                   TRect SrcRect, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack = nullptr);
// Copies SrcRect onto DstRect, through the resampler when the sizes differ.
void StretchTransfer(TCustomBitmap32* Dst, TRect DstRect, TRect DstClip, TCustomBitmap32* Src, TRect SrcRect,
                     TCustomResampler* Resampler, TDrawMode CombineOp,
                     const TPixelCombineEvent& CombineCallBack = nullptr);
// Takes no clip rectangle, so DstRect must be clipped beforehand. The size comes from DstRect
// alone, and SrcX and SrcY must have been moved by the same amount as its left and top edges.
void BlendBlock(TCustomBitmap32& Dst, const TRect& DstRect, TCustomBitmap32& Src, int32_t SrcX, int32_t SrcY,
                TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack);
void StretchNearest(TCustomBitmap32& Dst, TRect DstRect, TRect DstClip, TCustomBitmap32& Src, TRect SrcRect,
                    TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack);
// Takes no kernel, unlike Resample and DraftResample below, because the linear filter is fixed.
void StretchHorzStretchVertLinear(TCustomBitmap32& Dst, TRect DstRect, TRect DstClip, TCustomBitmap32& Src,
                                  TRect SrcRect, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack);
void Resample(TCustomBitmap32& Dst, TRect DstRect, TRect DstClip, TCustomBitmap32& Src, TRect SrcRect,
              const TCustomKernel& Kernel, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack);
void DraftResample(TCustomBitmap32& Dst, TRect DstRect, TRect DstClip, TCustomBitmap32& Src, TRect SrcRect,
                   const TCustomKernel& Kernel, TDrawMode CombineOp, const TPixelCombineEvent& CombineCallBack);
// Handles one axis, so a two-dimensional stretch needs a table for each. The Dst and Src ranges
// set the scale, and the clip range only selects pixels, so clipping doesn't shift the image.
// Clusters count from ClipLo: with ClipLo at 20, destination pixel 23 is found at index 3.
TMappingTable BuildMappingTable(int32_t DstLo, int32_t DstHi, int32_t ClipLo, int32_t ClipHi, int32_t SrcLo,
                                int32_t SrcHi, const TCustomKernel& Kernel);

}  // namespace vl
