#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace pennoxa {

// One output's picture and where the output lies in the compositor's layout, in logical pixels.
// The picture is in the output's own pixels, which are more than logical ones on a scaled output.
struct OutputPicture {
    QRect logical;
    QImage image;
};

// The part area (layout coordinates, logical pixels) of the desktop as one picture of area's size,
// each output's picture scaled to its logical size; black where no output lies.
QImage composeOutputs(const std::vector<OutputPicture>& outputs, const QRect& area);

// The part area of a picture of the whole layout (layoutSize logical pixels, whose top-left is the
// layout's origin), scaled to area's size: desktops render such pictures at their highest scale.
// A null image when the picture is empty or area lies outside the layout.
QImage cropLayoutPicture(const QImage& whole, const QSize& layoutSize, const QRect& area);

} // namespace pennoxa
