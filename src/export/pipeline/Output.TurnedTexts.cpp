#include "Output.TurnedTexts.h"

#include <cmath>

#include "graphic/Graphic.Text.h"

namespace vl {

bool GoesOnAlongBaseline(const TPdfText& APrevious, const TPdfText& AText, double APageRotation) {
  if (APrevious.FFontInfo.FUpright || AText.FFontInfo.FUpright || APrevious.FLinkAnnotation || AText.FLinkAnnotation ||
      APrevious.FFontInfo.FAngle != AText.FFontInfo.FAngle ||
      APrevious.FFontInfo.FFillOpacity != AText.FFontInfo.FFillOpacity)
    return false;
  // The box turns clockwise on the screen by the whole degrees the exporters turn it.
  const double turn = (360 - std::trunc(APageRotation + AText.FFontInfo.FAngle + 0.5)) * M_PI / 180;
  const double endX = APrevious.FBounds.Left + APrevious.FBounds.Width * std::cos(turn);
  const double endY = APrevious.FBounds.Top + APrevious.FBounds.Width * std::sin(turn);
  return std::hypot(AText.FBounds.Left - endX, AText.FBounds.Top - endY) < 0.2 * APrevious.FFontSize;
}

}  // namespace vl
