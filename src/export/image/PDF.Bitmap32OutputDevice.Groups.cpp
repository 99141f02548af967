// Transparency groups rendered into bitmaps of their own, and soft masks reduced to one byte per pixel.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "export/image/PDF.Bitmap32OutputDevice.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "platform/KV_SysUtils.h"
#include "platform/TransformUtils.h"
#include "render/PS.GraphicState.h"

namespace vl {

namespace {

// The pixel rectangle of device bounds: false when they are not finite or out of range.
bool GroupPixelRect(const TBounds& B, const TFloatPoint& O, double& L, double& T, double& R, double& Bo) {
  // Edges are rounded outwards, so a pixel covered only in part still belongs to the group: 10.3
  // to 20.2 becomes 10 to 21.
  L = std::floor(B.Left + O.X);
  R = std::ceil(B.Right + O.X);
  T = std::floor(B.Top + O.Y);
  Bo = std::ceil(B.Bottom + O.Y);
  const double limit = TBitmap32OutputDevice::MaxPixelCoordinate;
  // The comparison is negated so that NaN, which compares false with everything, is rejected as
  // well.
  for (double v : {L, R, T, Bo})
    if (!(std::fabs(v) <= limit)) return false;
  return true;
}

uint8_t LuminosityByte(TColor32 C) {
  // The weights add up to 256, so the shift keeps the byte range: white gives 255 * 256 >> 8 =
  // 255, pure red 77 * 255 >> 8 = 76.
  return static_cast<uint8_t>((77 * ((C >> 16) & 0xFF) + 151 * ((C >> 8) & 0xFF) + 28 * (C & 0xFF)) >> 8);
}

// The mask's value where its group does not reach: nothing for an alpha mask, the backdrop's luminosity otherwise.
uint8_t BackdropMaskValue(const TSoftmaskStackItem& AItem) {
  return AItem.FIsAlpha ? 0 : LuminosityByte(Color32(AItem.FBackdropColor.RGB));
}

// Evaluates the function once for each possible byte, so that applying it to a mask costs one
// lookup per pixel. One input component goes in, and only the first result is kept.
std::array<uint8_t, 256> TransferTable(TPdfCustomFunction& ATransfer) {
  std::array<uint8_t, 256> table{};
  for (int32_t v = 0; v < 256; ++v) {
    std::array<uint8_t, 8> in{static_cast<uint8_t>(v)}, out{};
    ATransfer.Transform(std::span<const uint8_t>(in.data(), 1), std::span<uint8_t>(out.data(), out.size()));
    table[static_cast<size_t>(v)] = out[0];
  }
  return table;
}

}  // namespace

// Redirects drawing into a new bitmap by replacing FBitmap32 and the group offset; EndTargetGroup
// puts both back from what is saved in the stack item. The first group begun after
// BeginSoftmaskGroup becomes that mask's group and is not drawn on the page.
void TBitmap32OutputDevice::BeginTransparencyGroup(TPSGraphicState& AGraphicState, const TBounds& ABounds,
                                                   TPdfDictionary* AGroupDict, int32_t, bool) {
  // Past the depth limit the content goes on being drawn into the current target. The counter lets
  // EndTransparencyGroup ignore the matching end, which would otherwise close an outer group.
  if (FTransparencyGroupStack.GetCount() >= MaxGroupDepth) {
    ++FSkippedGroups;
    if (!FNestingReported)
      ReportError(Format(u"Transparenzgruppen zu tief verschachtelt (%d Ebenen): ohne Gruppe gezeichnet.",
                         {MaxGroupDepth}));
    FNestingReported = true;
    return;
  }
  auto group = std::make_unique<TTransparencyGroupStackItem>();
  TTransparencyGroupStackItem& g = *group;
  TBitmap32* parent = FBitmap32;
  TBitmap32* backdrop = FBitmap32;
  g.FIsolated = AGroupDict && AGroupDict->LookupBooleanDef(u"I", false);
  g.FKnockout = AGroupDict && AGroupDict->LookupBooleanDef(u"K", false);
  const TBounds b = TransformBounds(ABounds, AGraphicState.GetCTM());
  double L = 0, T = 0, R = 0, Bo = 0;
  const bool valid = GroupPixelRect(b, FTransparencyGroupOffset, L, T, R, Bo);
  g.FParentGroupOffset = FTransparencyGroupOffset;
  // Pixel 0 of the group bitmap is pixel L of the parent, so the offset moves back by L: with L =
  // 40, what fell on column 45 now falls on column 5. A negative L is clamped to 0 below and needs
  // no shift.
  if (valid && L > 0) FTransparencyGroupOffset.X -= static_cast<float>(L);
  if (valid && T > 0) FTransparencyGroupOffset.Y -= static_cast<float>(T);
  L = std::max(L, 0.0);
  T = std::max(T, 0.0);
  // Right and bottom are the last pixels inside, not one past them, hence the width - 1 here and
  // the + 1 wherever a size is derived from the rectangle.
  R = std::min(R, double(parent->GetWidth() - 1));
  Bo = std::min(Bo, double(parent->GetHeight() - 1));
  TRect rect{static_cast<int32_t>(L), static_cast<int32_t>(T), static_cast<int32_t>(R), static_cast<int32_t>(Bo)};
  // An empty group still gets a small bitmap, 2 by 2 pixels with these inclusive edges, so that
  // its content has a target to draw on. FIsEmptyGroup keeps the result from being composited.
  if (!valid || L >= R || T >= Bo) {
    rect = {0, 0, 1, 1};
    g.FIsEmptyGroup = true;
  }
  TSoftmaskStackItem* mask = FSoftmaskStack.Top();
  // A mask without a group adopts this one. Its rectangle is stored in the parent's pixels before
  // rect is rebased to 0, because from here on the backdrop is the mask's own bitmap, which starts
  // at the group's corner.
  if (mask && !mask->FTransparencyGroup) {
    mask->FTransparencyGroup = &g;
    mask->FSoftmaskRect = rect;
    SizeBitmap(*mask->FBackdrop, int64_t{rect.Right} - rect.Left + 1, int64_t{rect.Bottom} - rect.Top + 1,
               u"Soft-Mask");
    mask->FBackdrop->Clear(mask->FIsAlpha ? 0u : Color32(mask->FBackdropColor.RGB));
    backdrop = mask->FBackdrop.get();
    rect = {0, 0, rect.Right - rect.Left, rect.Bottom - rect.Top};
  }
  g.FGroupRect = rect;
  const int32_t w = rect.Right - rect.Left + 1, h = rect.Bottom - rect.Top + 1;
  SizeBitmap(*g.FGroupBitmap, w, h, u"Transparenzgruppe");
  // Alpha and shape hold one value per group pixel, row after row without padding; the code that
  // ends and composites groups indexes them by y * width + x.
  g.FGroupAlpha.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  g.FGroupShape.assign(g.FGroupAlpha.size(), 0);
  g.FBackDrop = backdrop;
  g.FParentBitmap = parent;
  // A group that is not isolated starts with a copy of what lies beneath it, so that its content
  // blends with that. EndTargetGroup takes the copy out again through BackDropRemoval.
  if (g.FIsolated)
    g.FGroupBitmap->Clear(0);
  else
    for (int32_t y = 0; y < h; ++y)
      std::copy_n(backdrop->GetPixelPtr(rect.Left, rect.Top + y), w, g.FGroupBitmap->GetScanLine(y));
  // Moving the unique_ptr into the stack does not move the object, so this pointer and the one
  // held by the mask stay valid.
  FTransparencyGroup = &g;
  FTransparencyGroupStack.Push(std::move(group));
  FBitmap32 = FTransparencyGroup->FGroupBitmap.get();
  FPdfBlendFunctions.SetIsolated(g.FIsolated);
  FPdfBlendFunctions.SetKnockout(g.FKnockout);
  FRenderTransparencyStack = true;
  SetCallbacks(true);
  // The clip coverage was computed for the size and offset of the previous target, so it has to be
  // built again for this one.
  FClipPathChanged = true;
  UpdateCTM(AGraphicState);
  RecomputeOpaque();
}

void TBitmap32OutputDevice::EndTransparencyGroup(TPSGraphicState& AGraphicState) {
  // Skipped groups are the innermost ones, so their ends arrive first and are counted off before a
  // real group is closed.
  if (FSkippedGroups > 0) {
    --FSkippedGroups;
    return;
  }
  EndTargetGroup(&AGraphicState);
}

// Closes the innermost group, makes its parent the target again, and then either composites the
// result or hands it to the soft mask that it renders. AGraphicState may be null, in which case
// only the offset transforms are set.
void TBitmap32OutputDevice::EndTargetGroup(TPSGraphicState* AGraphicState) {
  if (!FTransparencyGroup) return;
  TTransparencyGroupStackItem& g = *FTransparencyGroup;
  TSoftmaskStackItem* mask = FSoftmaskStack.Top();
  const bool rendersMask = mask && mask->FTransparencyGroup == &g;
  TBitmap32& bitmap = *g.FGroupBitmap;
  if (!g.FIsEmptyGroup && !g.FIsolated)
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
      FPdfBlendFunctions.BackDropRemoval(bitmap.GetScanLine(y), bitmap.GetWidth(),
                                         &g.FGroupAlpha[static_cast<size_t>(y) * static_cast<size_t>(bitmap.GetWidth())],
                                         g.FBackDrop->GetPixelPtr(g.FGroupRect.Left, g.FGroupRect.Top + y));
  // The popped pointer keeps the group alive: g refers to it until the end of the compositing
  // below.
  std::unique_ptr<TTransparencyGroupStackItem> popped = FTransparencyGroupStack.Pop();
  if (FTransparencyGroupStack.IsEmpty()) {
    SetCallbacks(false);
    FRenderTransparencyStack = false;
  }
  // Target, offset and enclosing group are restored before compositing, because UpdateClip and
  // CompositeGroupOntoBackdrop work on the parent and read these fields.
  FBitmap32 = g.FParentBitmap;
  FTransparencyGroupOffset = g.FParentGroupOffset;
  FTransparencyGroup = FTransparencyGroupStack.Top();
  FPdfBlendFunctions.SetIsolated(FTransparencyGroup && FTransparencyGroup->FIsolated);
  FPdfBlendFunctions.SetKnockout(FTransparencyGroup && FTransparencyGroup->FKnockout);
  FClipPathChanged = true;
  if (!rendersMask && !g.FIsEmptyGroup) {
    UpdateClip();
    // Opacity is scaled so that 256 is opaque; 0.5 gives 128.
    FPdfBlendFunctions.SetConstantAlpha(FFillOpacity * 256);
    CompositeGroupOntoBackdrop(g);
  }
  // The mask takes ownership, since EndSoftmaskGroup still needs the bitmap and alpha to build the
  // mask bytes.
  if (rendersMask) mask->FEndedGroup = std::move(popped);
  if (AGraphicState)
    UpdateCTM(*AGraphicState);
  else
    SetOffsetTransforms();
  RecomputeOpaque();
}

// Expects G to be popped already, so that FTransparencyGroup is the group around it, or null when
// the target is the page.
void TBitmap32OutputDevice::CompositeGroupOntoBackdrop(TTransparencyGroupStackItem& G) {
  const int32_t L = G.FGroupRect.Left, T = G.FGroupRect.Top;
  TBitmap32& source = *G.FGroupBitmap;
  TBitmap32& target = *G.FBackDrop;
  const int32_t w = std::min(source.GetWidth(), target.GetWidth() - L);
  if (w <= 0) return;
  for (int32_t i = 0; i < source.GetHeight() && T + i < target.GetHeight(); ++i) {
    // The line buffer is indexed by target column. The address is taken after filling, as
    // FillSoftmaskLine may reallocate the buffer.
    if (FCurrentSoftmask) {
      FillSoftmaskLine(L, T + i, w);
      FPdfBlendFunctions.SetOpacityValues(&FSoftmaskLine[static_cast<size_t>(L)], w);
    }
    TColor32* row = target.GetPixelPtr(L, T + i);
    // Inside another group, that group's alpha and shape are updated along with its pixels. Its
    // backdrop is addressed with its own origin added: if it starts at column 40, column 5 here
    // reads backdrop column 45. Rows that would run past these buffers are left out.
    if (TTransparencyGroupStackItem* e = FTransparencyGroup) {
      const size_t at = static_cast<size_t>(L) + static_cast<size_t>(T + i) * static_cast<size_t>(target.GetWidth());
      const int32_t bx = L + e->FGroupRect.Left, by = T + i + e->FGroupRect.Top;
      if (at + static_cast<size_t>(w) > e->FGroupAlpha.size() || by >= e->FBackDrop->GetHeight() ||
          bx + w > e->FBackDrop->GetWidth())
        continue;
      FPdfBlendFunctions.CompositeGroup(row, w, &e->FGroupAlpha[at], &e->FGroupShape[at],
                                        e->FBackDrop->GetPixelPtr(bx, by), source.GetScanLine(i));
    } else {
      FPdfBlendFunctions.CompositeBasic(row, w, source.GetScanLine(i));
    }
  }
}

// Only records the mask's settings; the bitmap comes with the next BeginTransparencyGroup. Masks
// begun at the depth limit are counted, so that their ends are ignored in turn.
void TBitmap32OutputDevice::BeginSoftmaskGroup(TPSGraphicState&, const TBounds&, bool Alpha,
                                               int32_t TransferFunctionResourceID,
                                               const TPostscriptColor& ABackdropColor, int32_t) {
  if (FTransparencyGroupStack.GetCount() >= MaxGroupDepth) {
    ++FSkippedMasks;
    return;
  }
  auto item = std::make_unique<TSoftmaskStackItem>();
  item->FIsAlpha = Alpha;
  item->FBackdropColor = ABackdropColor;
  if (FDocument && TransferFunctionResourceID != -1 && FDocument->GetPdfResourceManager())
    item->FTransferFunction = FDocument->GetPdfResourceManager()->GetPdfFunctionByID(TransferFunctionResourceID);
  FSoftmaskStack.Push(std::move(item));
}

void TBitmap32OutputDevice::EndSoftmaskGroup(TPSGraphicState& AGraphicState) {
  if (FSkippedMasks > 0) {
    --FSkippedMasks;
    return;
  }
  TSoftmaskStackItem* top = FSoftmaskStack.Top();
  if (!top) return;
  // A mask group left open ends here, before its mask is built.
  while (top->FTransparencyGroup && !top->FEndedGroup && FTransparencyGroup) EndTargetGroup(&AGraphicState);
  const std::unique_ptr<TSoftmaskStackItem> item = FSoftmaskStack.Pop();
  // A mask that never received a group leaves the current soft mask as it was.
  if (!item->FEndedGroup || item->FEndedGroup->FGroupBitmap->Empty()) return;
  std::vector<uint8_t> mask = CreateSoftMask(*item);
  uint8_t outside = BackdropMaskValue(*item);
  // The value outside the group passes through the same table as the mask bytes. With an inverting
  // function, an outside value of 0 becomes 255.
  if (item->FTransferFunction) {
    const std::array<uint8_t, 256> table = TransferTable(*item->FTransferFunction);
    for (uint8_t& b : mask) b = table[b];
    outside = table[outside];
  }
  // Stored under the resource ID by which UpdateSoftmask looks it up.
  FCurrentSoftmask = FSoftmaskCache.Add(AGraphicState.GetSoftmaskResourceID(), std::move(mask), item->FSoftmaskRect,
                                        item->FIsAlpha, outside);
  RecomputeOpaque();
}

std::vector<uint8_t> TBitmap32OutputDevice::CreateSoftMask(TSoftmaskStackItem& AItem) {
  TTransparencyGroupStackItem& g = *AItem.FEndedGroup;
  TBitmap32& bitmap = *g.FGroupBitmap;
  const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
  std::vector<uint8_t> mask(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (AItem.FIsAlpha) {
    // Adding 128 rounds to the nearest byte: 200 becomes 1, 100 becomes 0. The clamp catches
    // 65536, which would give 256.
    for (size_t i = 0; i < mask.size(); ++i)
      mask[i] = static_cast<uint8_t>(std::clamp((g.FGroupAlpha[i] + 128) >> 8, 0, 255));
  } else {
    const TColor32 backdrop = Color32(AItem.FBackdropColor.RGB);
    // The rows are composited over the backdrop colour in place, which overwrites the group's
    // pixels; the group has ended and they are not drawn afterwards.
    for (int32_t y = 0; y < h; ++y) {
      TColor32* row = bitmap.GetScanLine(y);
      FPdfBlendFunctions.CompositeGroupWithBackground(row, w, backdrop);
      for (int32_t x = 0; x < w; ++x) {
        const TColor32 c = row[x];
        mask[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = LuminosityByte(c);
      }
    }
  }
  return mask;
}

void TBitmap32OutputDevice::UpdateSoftmask(TPSGraphicState& AGraphicState) {
  const int32_t id = AGraphicState.GetSoftmaskResourceID();
  FCurrentSoftmask = id == -1 ? nullptr : FSoftmaskCache.Lookup(id);
  RecomputeOpaque();
}

// Writes the mask values for Length pixels from column X of row Y into FSoftmaskLine, starting at
// index X. FCurrentSoftmask must not be null.
void TBitmap32OutputDevice::FillSoftmaskLine(int32_t X, int32_t Y, int32_t Length) {
  if (X < 0 || Length <= 0) return;
  if (static_cast<size_t>(X) + static_cast<size_t>(Length) > FSoftmaskLine.size())
    FSoftmaskLine.resize(static_cast<size_t>(X) + static_cast<size_t>(Length), 0);
  TFixed* line = FSoftmaskLine.data() + X;
  const TRect& M = FCurrentSoftmask->FSoftmaskRect;
  const std::vector<uint8_t>& bytes = FCurrentSoftmask->FSoftmask;
  const TFixed outside = static_cast<TFixed>(FCurrentSoftmask->FOutside) << 8;
  if (Y < M.Top || Y > M.Bottom) {
    std::fill(line, line + Length, outside);
    return;
  }
  // The edges are inclusive. With Left 10, Right 19 and Top 5 a row has 10 bytes, and pixel (12,
  // 7) reads byte 2 * 10 + 2 = 22.
  const size_t rowStart = static_cast<size_t>(Y - M.Top) * static_cast<size_t>(M.Right - M.Left + 1);
  for (int32_t i = 0; i < Length; ++i) {
    const int32_t c = X + i;
    const size_t at = rowStart + static_cast<size_t>(c - M.Left);
    // Left of the mask, at has wrapped around as an unsigned value, so the column tests must come
    // before the bytes are read.
    line[i] = c < M.Left || c > M.Right || at >= bytes.size() ? outside : static_cast<TFixed>(bytes[at]) << 8;
  }
}

}  // namespace vl
