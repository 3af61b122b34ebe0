#pragma once

#include <QColor>
#include <QImage>

namespace pennoxa {

// Gaussian blur (three box passes each way) of the whole image; pixels beyond its edges count as
// transparent, so edges fade instead of smearing. The result is premultiplied ARGB of the same size.
QImage gaussianBlurred(const QImage& image, double sigma);

// The same blur made on a copy reduced by up to 8 times when sigma is large enough that the loss
// cannot be seen; drawn stretched smoothly over the original's area, it matches gaussianBlurred.
// Several times faster for the sigmas privacy rectangles use.
QImage gaussianBlurredReduced(const QImage& image, double sigma);

// The soft shadow of a disc: a circle of the given diameter and colour, margin pixels from each
// edge of a square image, blurred by a shadow blur radius.
QImage discShadow(double diameter, int margin, const QColor& color, double blurRadius);

// The Gaussian sigma that matches a shadow's blur radius.
double blurRadiusToSigma(double radius);

} // namespace pennoxa
