// The image road: inline images and image XObjects to DrawBitmap.
#include <cmath>

#include "PdfImageParams.h"
#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/ErrorCodes.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib.h"
#include "render/PDF.ImageRenderer.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.ColorRecord.h"
#include "render/PS.GraphicState.h"
#include "render/PS.InlineImage.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

// Tells the three plain device spaces from the rest; no space at all counts as not being one.
// InlineImage uses it for the space itself and for the base of an indexed one.
bool ImageIsDeviceSpace(TPsCustomColorSpace* ASpace) {
  if (!ASpace) return false;
  const TPsColorSpaceType type = ASpace->GetColorSpaceType();
  return type == TPsColorSpaceType::cstDeviceGray || type == TPsColorSpaceType::cstDeviceRgb ||
         type == TPsColorSpaceType::cstDeviceCmyk;
}

// The image codecs are tested before Flate because a stream can carry several filters: JPEG data
// wrapped in Flate is reported as pifJPEG.
TPdfImageFormat ImageFormatOf(TPdfStream& AStream) {
  TPdfStreamFilterList* filters = AStream.GetFilterList();
  if (!filters) return TPdfImageFormat::pifNotSpecified;
  if (filters->HasFilter(TStreamFilter::sfDCT)) return TPdfImageFormat::pifJPEG;
  if (filters->HasFilter(TStreamFilter::sfJPeg2000)) return TPdfImageFormat::pifJPEG2000;
  if (filters->HasFilter(TStreamFilter::sfJBig2)) return TPdfImageFormat::pifJBIG2;
  if (filters->HasFilter(TStreamFilter::sfCCITTFax)) return TPdfImageFormat::pifTIFF;
  if (filters->HasFilter(TStreamFilter::sfFlate)) return TPdfImageFormat::pifFlate;
  return TPdfImageFormat::pifNotSpecified;
}

// A nonzero SMaskInData means that the JPEG 2000 data brings its own opacity. The entry has a
// meaning for that filter only, so it is ignored for others.
bool ImageHasJPEG2000SoftMaskInData(TPdfStream& AStream) {
  TPdfStreamFilterList* filters = AStream.GetFilterList();
  int32_t smask = 0;
  return filters && filters->HasFilter(TStreamFilter::sfJPeg2000) &&
         AStream.GetDictionary()->LookupInteger(u"SMaskInData", smask) && smask != 0;
}

// The long key wins and the short one is the fallback. AFound lets the caller tell a missing entry
// from a stored 0, as both return 0.
int32_t ImageIntegerOf(TPdfDictionary& ADictionary, std::u16string_view ALong, std::u16string_view AShort, bool& AFound) {
  int32_t value = 0;
  AFound = ADictionary.LookupInteger(ALong, value) || ADictionary.LookupInteger(AShort, value);
  return value;
}

struct TMaskSize {
  int32_t Width, Height;
};

// Detail of a mask beyond both its image and the device pixels the placement covers cannot show:
// the mask is composed at no more than the placement's longer side, and never below the image.
TMaskSize ComposedMaskSize(int32_t AWidth, int32_t AHeight, int32_t AImageWidth, int32_t AImageHeight,
                           const TBounds& APlacement) {
  const double longest = std::max(std::fabs(APlacement.Right - APlacement.Left), std::fabs(APlacement.Bottom - APlacement.Top));
  // The negated comparison also catches NaN, and the upper bound keeps the cast to int32_t below
  // in range. In these cases the mask keeps its own size.
  if (!(longest > 0) || longest >= 1e9) return {AWidth, AHeight};
  const auto limit = static_cast<int32_t>(std::ceil(longest)) + 1;
  // Each side is limited by itself and is never enlarged. A 4000 x 4000 mask over a 500 x 500
  // image placed 1000 wide and 800 high gives a limit of 1001 and so 1001 x 1001; placed 300 wide
  // it gives 500 x 500, the size of the image.
  return {std::min(AWidth, std::max(AImageWidth, limit)), std::min(AHeight, std::max(AImageHeight, limit))};
}

}  // namespace

// Needs both the progressive mode and a handler; RenderImage calls it after each image it has
// tried to draw.
void TPdfRenderer::DoUpdateDisplay() {
  if (FProgressiveDisplay && FOnUpdateDisplay) FOnUpdateDisplay(*this);
}

// Rebuilds the inline image as a stream with a dictionary, so that it runs through the same
// RenderImage as an image XObject. Several entries get the short inline keys, which is why the
// code that reads image dictionaries looks for both forms.
void TPdfRenderer::InlineImage(TPSObjectWrapper& ACommand) {
  // Counted before the early returns, so images that are not drawn also use up the page's limit
  // checked in RenderImage.
  ++FImageOnSideCounter;
  auto& image = static_cast<TPSInLineImage&>(ACommand);
  if (!FOutputDev->GetRenderImages() || !FOutputDev->RenderPageImages || image.GetImageData().empty() ||
      !FPdfResourceManager)
    return;
  TPdfStream stream;
  // The filters apply in the order the image names them.
  for (TStreamFilter filter : image.GetFilterList()) stream.GetFilterList()->Add(filter);
  stream.GetPdfStream()->Data() = image.GetImageData();
  TPdfDictionary& dictionary = *stream.GetDictionary();
  dictionary.Add(u"Subtype", std::make_unique<TPdfName>(u"Image"));
  dictionary.Add(u"Width", TPdfNumber::CreateAsInteger(image.GetWidth()));
  dictionary.Add(u"Height", TPdfNumber::CreateAsInteger(image.GetHeight()));
  dictionary.Add(u"BPC", TPdfNumber::CreateAsInteger(image.GetBitsPerComponent()));
  const UnicodeString spaceName = BytesToWide(image.GetColorSpaceName());
  dictionary.Add(u"CS", std::make_unique<TPdfName>(spaceName));
  if (!image.GetDecodeArray().empty()) {
    auto decode = std::make_unique<TPdfArray>();
    for (double value : image.GetDecodeArray()) decode->AddNumber(static_cast<float>(value));
    dictionary.Add(u"D", std::move(decode));
  }
  if (image.GetInterpolate()) dictionary.Add(u"I", std::make_unique<TPdfBoolean>(true));
  if (std::unique_ptr<TPdfDictionary> parameters = image.GetDecodeParams()) dictionary.Add(u"DP", std::move(parameters));
  const TPsRenderingIntent intent = FGraphicState->GetRenderingIntent();
  // A stencil has one bit plane and no colours of its own, so any space other than DeviceGray is
  // refused. The exception is raised outside RenderImage and therefore goes to the caller of this
  // operator instead of becoming a status message there.
  if (image.GetIsImageMask()) {
    dictionary.Add(u"IM", std::make_unique<TPdfBoolean>(true));
    bool found = false;
    if (GetColorSpaceType(spaceName, found) != TPsColorSpaceType::cstDeviceGray || !found)
      throw Exception(TranslateFormat(u"Ungültiger Farbraum für maskiertes Inline-Bild: \"%s\"", {spaceName}));
    RenderImage(stream, image.GetWidth(), image.GetHeight(), image.GetBitsPerComponent(),
                FPdfResourceManager->GetColorSpaceByType(TPsColorSpaceType::cstDeviceGray), TMaskType::mtStencil,
                image.GetInterpolate(), true, u"", intent);
    return;
  }
  // Removes the leading slash so that "/RGB" and "RGB" both match the comparisons below, which
  // accept the full names and the inline abbreviations.
  UnicodeString name = !spaceName.empty() && spaceName[0] == u'/' ? spaceName.substr(1) : spaceName;
  TPsCustomColorSpace* space = nullptr;
  if (name == u"DeviceGray" || name == u"G")
    space = FPdfResourceManager->GetColorSpaceByType(TPsColorSpaceType::cstDeviceGray);
  else if (name == u"DeviceRGB" || name == u"RGB")
    space = FPdfResourceManager->GetColorSpaceByType(TPsColorSpaceType::cstDeviceRgb);
  else if (name == u"DeviceCMYK" || name == u"CMYK")
    space = FPdfResourceManager->GetColorSpaceByType(TPsColorSpaceType::cstDeviceCmyk);
  try {
    // An indexed space is an array of four parts: the family name, the base space, the highest
    // index and the colour table. With any other count the space stays unset and the name is
    // looked up in the resources next.
    if (!space && name == u"Indexed") {
      TPdfArray indexed;
      image.ParseIndexColorSpace(indexed);
      if (indexed.GetCount() == 4) space = FPdfResourceManager->AddColorSpaceResource(&indexed);
    }
    if (!space)
      if (TPdfBaseObject* object = GetColorSpaceResourceObj(name)) space = FPdfResourceManager->AddColorSpaceResource(object);
  } catch (const std::exception&) {
    return;
  }
  // Inline images are drawn just for device spaces and for indexed spaces over one of them. An
  // unknown name leaves the space null and is dropped here too.
  const bool drawable = ImageIsDeviceSpace(space) ||
                        (space && space->GetColorSpaceType() == TPsColorSpaceType::cstIndexed &&
                         ImageIsDeviceSpace(space->GetBaseColorSpace()));
  if (!drawable) return;
  RenderImage(stream, image.GetWidth(), image.GetHeight(), image.GetBitsPerComponent(), space, TMaskType::mtNoMask,
              image.GetInterpolate(), true, u"", intent);
}

// Reads the XObject's dictionary into the arguments of RenderImage. An image without a width or a
// height is left out, while a missing colour space is passed on as null.
void TPdfRenderer::doImage(const UnicodeString& AName, TPdfStream& AStream) {
  ++FImageOnSideCounter;
  if (!FOutputDev->GetRenderImages() || !FOutputDev->RenderPageImages) return;
  TPdfDictionary& dictionary = *AStream.GetDictionary();
  bool hasWidth = false, hasHeight = false, hasBits = false;
  const int32_t width = ImageIntegerOf(dictionary, u"Width", u"W", hasWidth);
  const int32_t height = ImageIntegerOf(dictionary, u"Height", u"H", hasHeight);
  if (!hasWidth || !hasHeight) return;
  const bool interpolate = dictionary.LookupBooleanDef(u"Interpolate", false);
  UnicodeString intentName;
  // The image's own intent goes before the one in the graphic state.
  const TPsRenderingIntent intent =
      dictionary.LookupName(u"Intent", intentName) ? ParseRenderIntent(intentName) : FGraphicState->GetRenderingIntent();
  bool imageMask = false;
  if (!dictionary.LookupBoolean(u"ImageMask", imageMask)) dictionary.LookupBoolean(u"IM", imageMask);
  TMaskType mask = TMaskType::mtNoMask;
  TPdfBaseObject* maskObject = dictionary.LookupAndResolve(u"Mask");
  // The order is the precedence. A stencil cannot have a further mask, and a soft mask overrides
  // Mask, as PDF lays down. The type of the Mask object decides the rest: a stream is a separate
  // mask image, an array is a range of colours to leave out.
  if (imageMask)
    mask = TMaskType::mtStencil;
  else if (dynamic_cast<TPdfStream*>(dictionary.LookupAndResolve(u"SMask")))
    mask = TMaskType::mtSoft;
  else if (dynamic_cast<TPdfStream*>(maskObject))
    mask = TMaskType::mtExplicit;
  else if (dynamic_cast<TPdfArray*>(maskObject))
    mask = TMaskType::mtColorKey;
  int32_t bits = ImageIntegerOf(dictionary, u"BitsPerComponent", u"BPC", hasBits);
  // Stencils have one bit per pixel whatever the dictionary says; a missing entry is treated the
  // same way.
  if (!hasBits || imageMask) bits = 1;
  TPsCustomColorSpace* space = nullptr;
  if (!FPdfResourceManager) return;
  if (imageMask) {
    space = FPdfResourceManager->GetColorSpaceByType(TPsColorSpaceType::cstDeviceGray);
  } else {
    TPdfBaseObject* cs = dictionary.LookupAndResolve(u"ColorSpace");
    if (!cs) cs = dictionary.LookupAndResolve(u"CS");
    try {
      if (cs) space = FPdfResourceManager->AddColorSpaceResource(cs);
    } catch (const std::exception&) {
      space = nullptr;
    }
    // Without a usable space the number of components in the decode parameters serves as a hint: 1
    // is gray, 3 is RGB and 4 is CMYK. Other counts leave the space null.
    int32_t colors = 0;
    TPdfDictionary* parameters = dictionary.LookupDictionary(u"DecodeParms");
    if (!space && parameters && parameters->LookupInteger(u"Colors", colors)) {
      if (colors == 1) space = FPdfResourceManager->GetColorSpaceByType(TPsColorSpaceType::cstDeviceGray);
      if (colors == 3) space = FPdfResourceManager->GetColorSpaceByType(TPsColorSpaceType::cstDeviceRgb);
      if (colors == 4) space = FPdfResourceManager->GetColorSpaceByType(TPsColorSpaceType::cstDeviceCmyk);
    }
  }
  RenderImage(AStream, width, height, bits, space, mask, interpolate, false, AName, intent);
}

// Collects what is known before any pixel is decoded. Mask type and source size are provisional
// here, since the mask has not been examined yet.
void TPdfRenderer::FillImageParams(TPdfImageParams& AParams, TPdfStream& AStream, int32_t AWidth, int32_t AHeight,
                                   TMaskType AMaskType, bool AInterpolate, const UnicodeString& AName,
                                   TPsRenderingIntent AIntent) {
  // Inline images pass an empty name and skip the lookup, so they keep the object numbers of -1.
  if (TPdfReference* reference = AName.empty() ? nullptr : GetResourceObjRef(AName, u"XObject")) {
    AParams.SetImageName(AName);
    AParams.SetImageObjectID(reference->GetObjectID());
    AParams.SetImageGenerationID(reference->GetGenerationID());
  }
  AParams.SetMaskType(AMaskType);
  AParams.SetInterpolate(AInterpolate);
  AParams.SetResolution(FImageResolution);
  AParams.SetTransferFunctions(std::vector<TPdfCustomFunction*>(FGraphicState->TransferFuncs.begin(),
                                                                FGraphicState->TransferFuncs.end()));
  AParams.SetImageFormat(ImageFormatOf(AStream));
  // Adding a half before the cast rounds to the nearest whole number: 299.7 becomes 300.
  AParams.SetDpiX(static_cast<int32_t>(FOutputDev->GetdpiX() + 0.5));
  AParams.SetDpiY(static_cast<int32_t>(FOutputDev->GetdpiY() + 0.5));
  bool imageMask = false;
  // Read from the dictionary and not from AMaskType; the short key is the one InlineImage writes.
  if (!AStream.GetDictionary()->LookupBoolean(u"ImageMask", imageMask)) AStream.GetDictionary()->LookupBoolean(u"IM", imageMask);
  AParams.SetIsImageMask(imageMask);
  AParams.SetRenderingIntent(AIntent);
  AParams.SetBounds(GetTransformedBoundsRect());
  AParams.SetSourceWidth(AWidth);
  AParams.SetSourceHeight(AHeight);
  // The fill colour is needed for stencils, whose marked pixels are painted in it. It is converted
  // for other images as well.
  TPostscriptColor fill;
  ConvertPsColorToPostscriptColor(FOutputDev->GetColorRenderer(), FGraphicState->GetFillColor(),
                                  FGraphicState->GetFillColorSpace(), fill, FGraphicState->GetFillColorSpaceResourceID());
  AParams.SetFillColor(fill);
  AParams.GetTransformParams().FillTransformParams(FGraphicState->GetUserCTM());
  TPdfStream* metadata = nullptr;
  if (AStream.GetDictionary()->LookupStream(u"Metadata", metadata) && metadata && metadata->GetDecodedStream())
    AParams.SetXMP(metadata->GetDecodedStream()->Data());
}

// Decodes the separate mask image of an explicit or soft mask, reduced where the placement cannot
// show its detail. AMaskType and ABits are also results. If the mask stream is missing, the type
// stays and AMask stays empty, so the caller has to test the bitmap as well.
void TPdfRenderer::FillMask(TPdfStream& AStream, TMaskType& AMaskType, int32_t& ABits, TBitmap32& AMask,
                            const TBitmap32& AImage, const TBounds& APlacement) {
  if (AMaskType != TMaskType::mtExplicit && AMaskType != TMaskType::mtSoft) return;
  TPdfStream* mask = nullptr;
  AStream.GetDictionary()->LookupStream(AMaskType == TMaskType::mtExplicit ? u"Mask" : u"SMask", mask);
  if (!mask) return;
  TPdfDictionary& dictionary = *mask->GetDictionary();
  const int32_t width = dictionary.LookupIntegerDef(u"Width", 0), height = dictionary.LookupIntegerDef(u"Height", 0);
  // ABits arrives with the depth of the image and is replaced only if the mask states its own.
  dictionary.LookupInteger(u"BitsPerComponent", ABits);
  if (width <= 0 || height <= 0) {
    // A mask without an area is dropped by changing the type, which makes DrawImage treat the
    // image as unmasked and apply the constant opacity.
    AMaskType = TMaskType::mtNoMask;
    return;
  }
  const TMaskSize size = ComposedMaskSize(width, height, AImage.GetWidth(), AImage.GetHeight(), APlacement);
  if (size.Width == width && size.Height == height) {
    DecodeMask(*mask, AMaskType, ABits, AMask);
    return;
  }
  // The reduced size is part of the key, because the same mask placed larger elsewhere on the page
  // needs more detail. Masks used at full size do not enter this cache.
  std::unique_ptr<TBitmap32>& shrunk = FShrunkMasks[{mask, AMaskType, size.Width, size.Height}];
  if (!shrunk) {
    TBitmap32 decoded;
    DecodeMask(*mask, AMaskType, ABits, decoded);
    shrunk = std::make_unique<TBitmap32>();
    // A mask that decodes to nothing is kept as an empty bitmap and not decoded again. If
    // DecodeMask throws, the entry is still null and the next use tries once more.
    if (!decoded.Empty() && shrunk->SetSize(size.Width, size.Height)) TPdfImageRenderer::StretchNearest(*shrunk, decoded);
  }
  AMask.Assign(shrunk.get());
}

// Decodes at the mask's full size; any reduction is left to FillMask.
void TPdfRenderer::DecodeMask(TPdfStream& AMask, TMaskType AMaskType, int32_t ABits, TBitmap32& ABitmap) {
  TPdfDictionary& dictionary = *AMask.GetDictionary();
  const int32_t width = dictionary.LookupIntegerDef(u"Width", 0), height = dictionary.LookupIntegerDef(u"Height", 0);
  TPdfBaseObject* cs = dictionary.LookupAndResolve(u"ColorSpace");
  if (!cs) cs = dictionary.LookupAndResolve(u"CS");
  TPsCustomColorSpace* space = nullptr;
  try {
    space = cs ? FPdfResourceManager->AddColorSpaceResource(cs) : nullptr;
  } catch (const std::exception&) {
    space = nullptr;
  }
  // A mask holds coverage and not colour, so gray is the fallback when its space is missing or
  // cannot be parsed.
  if (!space) space = FPdfResourceManager->GetColorSpaceByType(TPsColorSpaceType::cstDeviceGray);
  TPdfImageRenderer decoder(FOutputDev, FGraphicState.get(), space, false, nullptr);
  decoder.SetProgress(FProgress);
  // An explicit mask is a stencil and is read with one bit per pixel; ABits counts for soft masks
  // only.
  decoder.DecodeImage(AMask, ABitmap, width, height, AMaskType == TMaskType::mtExplicit ? 1 : ABits, AMaskType);
}

// A device that reads no pixels gets the image's place and size: neither the image nor its mask is
// decoded. The image is registered as the cache registers a decoded one, so later resources get the
// same ids.
void TPdfRenderer::SizeUndecodedImage(TPdfStream& AStream, int32_t AWidth, int32_t AHeight, TPdfImageParams& AParams) {
  FPdfResourceManager->AddImageResource(&AStream);
  // Follows the size rules of FillMask and DrawImage without pixels. An image of 100 x 100 with a
  // mask of 400 x 400, placed 250 units wide and high, gets a composed mask of 251 x 251 and
  // reports that as its source size.
  int32_t width = AWidth, height = AHeight;
  TMaskType maskType = AParams.GetMaskType();
  TPdfStream* mask = nullptr;
  const bool masked = maskType == TMaskType::mtExplicit || maskType == TMaskType::mtSoft;
  if (masked && AStream.GetDictionary()->LookupStream(maskType == TMaskType::mtExplicit ? u"Mask" : u"SMask", mask) &&
      mask) {
    const int32_t maskWidth = mask->GetDictionary()->LookupIntegerDef(u"Width", 0);
    const int32_t maskHeight = mask->GetDictionary()->LookupIntegerDef(u"Height", 0);
    if (maskWidth <= 0 || maskHeight <= 0) {
      maskType = TMaskType::mtNoMask;
    } else {
      const TMaskSize composed = ComposedMaskSize(maskWidth, maskHeight, AWidth, AHeight, AParams.GetBounds());
      width = std::max(width, composed.Width);
      height = std::max(height, composed.Height);
    }
  }
  AParams.SetMaskType(maskType);
  AParams.SetSourceWidth(width);
  AParams.SetSourceHeight(height);
}

void TPdfRenderer::RenderImage(TPdfStream& AStream, int32_t AWidth, int32_t AHeight, int32_t ABits,
                               TPsCustomColorSpace* AColorSpace, TMaskType AMaskType, bool AInterpolate,
                               bool AIsInline, const UnicodeString& AName, TPsRenderingIntent AIntent) {
  if (AWidth < 1 || AHeight < 1) return;
  if (FCancelOnMaxImageCount && FImageOnSideCounter > MaxImagesPerPage) {
    // The equality gives the message to the first image past the limit and keeps the later ones
    // quiet.
    if (FImageOnSideCounter == MaxImagesPerPage + 1)
      FProgress->RaiseStatusDetailEvent(u"Export von Bildern wird für aktuelle Seite abgebrochen");
    return;
  }
  // An Exception from one image costs that image alone: it becomes a status message and the page
  // goes on. Exceptions of other types pass through.
  try {
    DrawImage(AStream, AWidth, AHeight, ABits, AColorSpace, AMaskType, AInterpolate, AIsInline, AName, AIntent);
  } catch (const Exception& error) {
    FProgress->RaiseStatusDetailEvent(TranslateFormat(u"Fehler beim Anzeigen eines Bildes (%s).", {error.Message()}));
  }
  DoUpdateDisplay();
  if (!FProgress->GetAborted()) FProgress->RaiseStatusDetailEvent(u"Seite wird analysiert...");
}

// Takes one of three paths: size only, decode now, or leave the decoding to the device. Each one
// ends in DrawBitmap unless the job is aborted, the decoding fails or the content is suppressed.
void TPdfRenderer::DrawImage(TPdfStream& AStream, int32_t AWidth, int32_t AHeight, int32_t ABits,
                             TPsCustomColorSpace* AColorSpace, TMaskType AMaskType, bool AInterpolate, bool AIsInline,
                             const UnicodeString& AName, TPsRenderingIntent AIntent) {
  TPdfImageParams params;
  if (FProgress->CheckAbort()) return;
  FillImageParams(params, AStream, AWidth, AHeight, AMaskType, AInterpolate, AName, AIntent);
  const bool jpxMask = ImageHasJPEG2000SoftMaskInData(AStream);
  // Decoding is put off only for unmasked XObject images of 64 pixels or more on a device that
  // supports it, so 7 x 9 is decoded now and 8 x 8 may wait. The product is taken in 64 bits
  // because 65536 x 65536 does not fit into 32.
  const bool now = AIsInline || int64_t{AWidth} * AHeight < 64 || jpxMask || !FOutputDev->GetDelayedImageRendering() ||
                   AMaskType != TMaskType::mtNoMask;
  params.SetRenderingMethod(now ? TImageRenderingMethod::rmNone : TImageRenderingMethod::rmDelayed);
  TBitmap32 bitmap, mask;
  if (now && !FOutputDev->GetUsesImagePixels()) {
    SizeUndecodedImage(AStream, AWidth, AHeight, params);
  } else if (now) {
    TPdfImageRenderer decoder(FOutputDev, FGraphicState.get(), AColorSpace, AIsInline, nullptr);
    decoder.SetProgress(FProgress);
    if (!FPdfResourceManager->GetDecodedImage(&AStream, bitmap)) {
      // Stencils and colour keys are worked out from the image's own samples and so belong to its
      // decoding. Explicit and soft masks are streams of their own, which FillMask handles
      // afterwards.
      const TMaskType decodeMask =
          AMaskType == TMaskType::mtStencil || AMaskType == TMaskType::mtColorKey ? AMaskType : TMaskType::mtNoMask;
      if (!decoder.DecodeImage(AStream, bitmap, AWidth, AHeight, ABits, decodeMask)) return;
      // Stored before opacity, mask and transformation are applied, since these depend on the
      // single draw and the next use of the same stream may have others.
      FPdfResourceManager->AddDecodedImage(&AStream, bitmap);
    }
    if (FProgress->CheckAbort()) return;
    if (!bitmap.Empty() && !FProgress->GetAborted()) {
      int32_t bits = ABits;
      FillMask(AStream, AMaskType, bits, mask, bitmap, params.GetBounds());
      // FillMask may have withdrawn the mask, so the type set by FillImageParams is replaced.
      params.SetMaskType(AMaskType);
      // Writes the constant fill opacity into the bitmap, for example 0.5 as 128. It must not run
      // when the JPEG 2000 data brought its own opacity, which would be overwritten.
      if (AMaskType == TMaskType::mtNoMask && !jpxMask)
        bitmap.ResetAlpha(static_cast<uint8_t>(std::nearbyint(FGraphicState->GetConstantAlphaFill() * 255)));
      const bool hasMask = !mask.Empty() && AMaskType != TMaskType::mtNoMask;
      decoder.TransformImage(bitmap, hasMask ? &mask : nullptr, params);
      // Each side takes the larger of image and mask, the same rule as in SizeUndecodedImage, so
      // devices with and without pixel access are told sizes by one scheme.
      params.SetSourceWidth(hasMask ? std::max(AWidth, mask.GetWidth()) : AWidth);
      params.SetSourceHeight(hasMask ? std::max(AHeight, mask.GetHeight()) : AHeight);
      if (FProgress->CheckAbort()) return;
    }
  }
  TPdfTransformParams& transform = params.GetTransformParams();
  // Comes after TransformImage, which still receives the skew. The device gets zero skew and the
  // complex type instead, on the delayed and the size-only path too.
  if (transform.GetIsSkewed()) {
    transform.SetSkewX(0);
    transform.SetSkewY(0);
    transform.SetTransformType(TTransformParamsType::ttComplexTransform);
  }
  // The bitmap can be empty here, on the delayed and size-only paths or when decoding gave no
  // pixels, so a device has to work from the parameters in that case.
  if (!FOutputDev->IsSuppressedContent()) FOutputDev->DrawBitmap(*FGraphicState, bitmap, params);
}

}  // namespace vl
