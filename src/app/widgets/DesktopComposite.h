#pragma once

#include "models/DrawingState.h"

#include <QImage>

namespace pennoxa {

// The desktop picture with the annotations drawn onto it as the canvas shows them: privacy
// rectangles blurred, then strokes, then texts. The picture keeps its pixel size; the scene's
// logical size says how overlay coordinates map onto it. Safe to run on a worker thread.
QImage compositeAnnotationsOnDesktop(const QImage& desktop, const AnnotationScene& scene);

} // namespace pennoxa
