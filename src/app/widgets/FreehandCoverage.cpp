#include "widgets/FreehandCoverage.h"

#include "widgets/FreehandPieces.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace pennoxa {

namespace {

// How far the straight pieces a curve is cut into may stray from it, in device pixels.
constexpr double flatness = 0.05;
// The picture is kept in square tiles, made only where the pen passes, so a long thin stroke
// across the screen costs its own pixels rather than its bounding rectangle's.
constexpr int tileSize = 32;
// Beyond these the stroke is left to Qt: a coordinate whose pixel grid would not fit in an int, and
// an area larger than Qt's raster engine paints at once.
constexpr double maxCoordinate = 1 << 24;
constexpr int maxSide = 32767;
// Distances are worked out for four neighbouring pixels at once.
using Lanes = float __attribute__((vector_size(16)));
constexpr int lanes = 4;
constexpr Lanes laneCentres = { 0.5f, 1.5f, 2.5f, 3.5f };

struct Segment {
    QPointF a;
    QPointF b;
};

// The rectangle spanned by points; QRectF's union would drop a point as an empty rectangle.
QRectF spanOf(std::initializer_list<QPointF> points)
{
    double left = std::numeric_limits<double>::max();
    double top = left;
    double right = std::numeric_limits<double>::lowest();
    double bottom = right;
    for (const QPointF p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Whether a box of points, grown by `reach`, overlaps the area.
bool reaches(const QRectF& box, double reach, const QRect& area)
{
    return box.left() - reach < area.right() + 1 && box.right() + reach > area.left()
        && box.top() - reach < area.bottom() + 1 && box.bottom() + reach > area.top();
}

// The centre line the freehand pen follows, in device pixels: a quadratic curve from each midpoint
// between samples to the next, through the sample between them, and straight at both ends. Only
// the pieces that come within `reach` of the area are kept.
std::vector<Segment> centreLine(
    const Stroke& stroke, const QTransform& toDevice, double reach, const QRect& area)
{
    std::vector<Segment> segments;
    const StrokePoints points = stroke.points();
    const qsizetype n = points.size();
    auto at = [&](qsizetype i) { return toDevice.map(points[i].position); };
    auto addLine = [&](QPointF a, QPointF b) {
        if (reaches(spanOf({ a, b }), reach, area)) {
            segments.push_back({ a, b });
        }
    };
    if (n == 2) {
        addLine(at(0), at(1));
        return segments;
    }
    // The runs' bounds are in the stroke's coordinates; the transform only scales and moves.
    const QRectF near = toDevice.inverted().mapRect(QRectF(area));
    for (const PieceRange& range : freehandPiecesNear(stroke, near, (reach + 1.0) / toDevice.m11())) {
        for (qsizetype i = range.first; i <= range.last; ++i) {
            const QPointF start = i == 1 ? at(0) : (at(i - 1) + at(i)) / 2.0;
            const QPointF control = at(i);
            const QPointF end = (control + at(i + 1)) / 2.0;
            if (!reaches(spanOf({ start, control, end }), reach, area)) {
                continue;
            }
            // A quadratic strays at most a quarter of its second difference from its chord, and
            // cutting it into k pieces divides that by k squared.
            const QPointF bend = start - 2.0 * control + end;
            const double stray = std::hypot(bend.x(), bend.y()) / 4.0;
            const int pieces = std::max(1, static_cast<int>(std::ceil(std::sqrt(stray / flatness))));
            QPointF from = start;
            for (int k = 1; k <= pieces; ++k) {
                const double t = static_cast<double>(k) / pieces;
                const double u = 1.0 - t;
                const QPointF to = k == pieces ? end : u * u * start + 2.0 * u * t * control + t * t * end;
                segments.push_back({ from, to });
                from = to;
            }
        }
    }
    addLine((at(n - 2) + at(n - 1)) / 2.0, at(n - 1));
    return segments;
}

// The direction in which the stroke leaves the sample at `from`, looking at the samples in the
// order `step` walks them; nothing when every sample is at the same place.
std::optional<QPointF> outwards(
    StrokePoints points, const QTransform& toDevice, qsizetype from, qsizetype step)
{
    const QPointF end = toDevice.map(points[from].position);
    for (qsizetype i = from + step; i >= 0 && i < points.size(); i += step) {
        const QPointF away = end - toDevice.map(points[i].position);
        const double length = std::hypot(away.x(), away.y());
        if (length > 0.0) {
            return away / length;
        }
    }
    return std::nullopt;
}

// The least distance from each pixel centre to the centre line, squared, kept where the pen can
// reach.
class DistanceTiles {
public:
    DistanceTiles(QRect area, double reach)
        : area_(area)
        , columns_((area.width() + tileSize - 1) / tileSize)
        , rows_((area.height() + tileSize - 1) / tileSize)
        , reach_(reach)
        , index_(scratch().index)
        , pool_(scratch().pool)
    {
        index_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), -1);
        pool_.clear();
    }

    // Calls distanceSquared(x, y) for each pixel centre within `box` (device pixels) and keeps
    // the least value.
    template <typename Distance> void cover(const QRectF& box, Distance distanceSquared)
    {
        const QRectF grown = box.adjusted(-reach_, -reach_, reach_, reach_);
        const int x0 = std::max(area_.left(), static_cast<int>(std::floor(grown.left())));
        const int x1 = std::min(area_.right() + 1, static_cast<int>(std::ceil(grown.right())));
        const int y0 = std::max(area_.top(), static_cast<int>(std::floor(grown.top())));
        const int y1 = std::min(area_.bottom() + 1, static_cast<int>(std::ceil(grown.bottom())));
        if (x0 >= x1 || y0 >= y1) {
            return;
        }
        for (int ty = (y0 - area_.top()) / tileSize; ty <= (y1 - 1 - area_.top()) / tileSize; ++ty) {
            for (int tx = (x0 - area_.left()) / tileSize; tx <= (x1 - 1 - area_.left()) / tileSize; ++tx) {
                float* tile = tileAt(tx, ty);
                const int left = area_.left() + tx * tileSize;
                const int top = area_.top() + ty * tileSize;
                const int fromY = std::max(y0, top);
                const int toY = std::min(y1, top + tileSize);
                const int fromX = std::max(x0, left);
                const int toX = std::min(x1, left + tileSize);
                for (int y = fromY; y < toY; ++y) {
                    float* row = tile + (y - top) * tileSize;
                    const double cy = y + 0.5;
                    for (int x = fromX; x < toX; ++x) {
                        const auto d = static_cast<float>(distanceSquared(x + 0.5, cy));
                        float& kept = row[x - left];
                        kept = std::min(kept, d);
                    }
                }
            }
        }
    }

    // Keeps each pixel's distance to the segment where it is the least yet. Each row is scanned
    // only where the segment passes within reach of it.
    void coverSegment(const Segment& s)
    {
        const QRectF box = spanOf({ s.a, s.b });
        const int y0 = std::max(area_.top(), static_cast<int>(std::floor(box.top() - reach_)));
        const int y1 = std::min(area_.bottom() + 1, static_cast<int>(std::ceil(box.bottom() + reach_)));
        const auto ax = static_cast<float>(s.a.x());
        const auto ay = static_cast<float>(s.a.y());
        const auto abx = static_cast<float>(s.b.x() - s.a.x());
        const auto aby = static_cast<float>(s.b.y() - s.a.y());
        const float length2 = abx * abx + aby * aby;
        const float inverse = length2 > 0.0f ? 1.0f / length2 : 0.0f;
        const auto reach = static_cast<float>(reach_);
        for (int y = y0; y < y1; ++y) {
            const float cy = static_cast<float>(y) + 0.5f;
            float t0 = 0.0f;
            float t1 = 1.0f;
            if (aby != 0.0f) {
                const float ta = (cy - reach - ay) / aby;
                const float tb = (cy + reach - ay) / aby;
                t0 = std::clamp(std::min(ta, tb), 0.0f, 1.0f);
                t1 = std::clamp(std::max(ta, tb), 0.0f, 1.0f);
            }
            const float xa = ax + t0 * abx;
            const float xb = ax + t1 * abx;
            const int x0 = std::max(area_.left(), static_cast<int>(std::floor(std::min(xa, xb) - reach)));
            const int x1 = std::min(area_.right() + 1, static_cast<int>(std::ceil(std::max(xa, xb) + reach)));
            const int ty = (y - area_.top()) / tileSize;
            const float apy = cy - ay;
            for (int x = x0; x < x1;) {
                const int tx = (x - area_.left()) / tileSize;
                const int left = area_.left() + tx * tileSize;
                const int end = std::min(x1, left + tileSize);
                float* row = tileAt(tx, ty) + (y - area_.top() - ty * tileSize) * tileSize;
                // Four pixels at a time, from and to whole groups of the tile's row: a pixel
                // outside the span only gets its true distance too.
                const int from = (x - left) & ~(lanes - 1);
                const int to = std::min(tileSize, (end - left + lanes - 1) & ~(lanes - 1));
                for (int i = from; i < to; i += lanes) {
                    const Lanes apx = static_cast<float>(left + i) - ax + laneCentres;
                    Lanes t = (apx * abx + apy * aby) * inverse;
                    t = t < 0.0f ? Lanes {} : t;
                    t = t > 1.0f ? Lanes {} + 1.0f : t;
                    const Lanes dx = apx - t * abx;
                    const Lanes dy = apy - t * aby;
                    const Lanes d = dx * dx + dy * dy;
                    Lanes kept;
                    std::memcpy(&kept, row + i, sizeof kept);
                    kept = d < kept ? d : kept;
                    std::memcpy(row + i, &kept, sizeof kept);
                }
                x = end;
            }
        }
    }

    // Calls paint(tileRect, distances) for each tile the pen reached.
    template <typename Paint> void forEachTile(Paint paint) const
    {
        for (int ty = 0; ty < rows_; ++ty) {
            for (int tx = 0; tx < columns_; ++tx) {
                const int at = index_[static_cast<size_t>(ty * columns_ + tx)];
                if (at < 0) {
                    continue;
                }
                const QRect rect
                    = QRect(area_.left() + tx * tileSize, area_.top() + ty * tileSize, tileSize, tileSize)
                          .intersected(area_);
                paint(rect, pool_.data() + static_cast<size_t>(at) * tileSize * tileSize);
            }
        }
    }

private:
    float* tileAt(int tx, int ty)
    {
        int& at = index_[static_cast<size_t>(ty * columns_ + tx)];
        if (at < 0) {
            at = static_cast<int>(pool_.size() / (tileSize * tileSize));
            pool_.resize(pool_.size() + tileSize * tileSize, std::numeric_limits<float>::max());
        }
        return pool_.data() + static_cast<size_t>(at) * tileSize * tileSize;
    }

    // Memory kept from one stroke to the next; each thread that paints has its own.
    struct Scratch {
        std::vector<int> index;
        std::vector<float> pool;
    };
    static Scratch& scratch()
    {
        thread_local Scratch kept;
        return kept;
    }

    QRect area_;
    int columns_;
    int rows_;
    double reach_;
    std::vector<int>& index_;
    std::vector<float>& pool_;
};

// A square cap: the square of side `half` * 2 that continues the stroke beyond its end, as a
// distance from a centre line (the pen's half width plus the signed distance to the square).
double squareCapDistanceSquared(QPointF end, QPointF out, double half, double x, double y)
{
    const double px = x - end.x();
    const double py = y - end.y();
    const double along = px * out.x() + py * out.y();
    const double across = -px * out.y() + py * out.x();
    const double qx = std::abs(along - half / 2.0) - half / 2.0;
    const double qy = std::abs(across) - half;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    const double inside = std::min(std::max(qx, qy), 0.0);
    const double d = std::max(0.0, half + outside + inside);
    return d * d;
}

// How much of a pixel a pen of half width `half` covers at distance d from its centre line, as
// a pixel-wide box filter across the pen's edge.
double coverage(double d, double half)
{
    return std::clamp(std::min(d + 0.5, half) - std::max(d - 0.5, -half), 0.0, 1.0);
}

// Qt's rounding for scaling a premultiplied pixel by an 8-bit alpha.
QRgb scaled(QRgb pixel, uint alpha)
{
    quint32 rb = (pixel & 0xff00ff) * alpha;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 ag = ((pixel >> 8) & 0xff00ff) * alpha;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return rb | ag;
}

} // namespace

bool paintFreehandCoverage(QPainter& painter, const Stroke& stroke)
{
    const QPen pen = stroke.paint();
    const QTransform toDevice = painter.deviceTransform();
    const double scale = toDevice.m11();
    if (pen.capStyle() == Qt::FlatCap || toDevice.type() > QTransform::TxScale || scale <= 0.0
        || toDevice.m22() != scale || pen.widthF() <= 0.0 || stroke.points().size() < 2) {
        return false;
    }
    const StrokePoints points = stroke.points();
    // Caps follow the tangents at the ends: towards the second sample and from the last but one.
    const auto startOut = outwards(points, toDevice, 0, 1);
    if (!startOut) {
        return false;
    }
    const QPointF endOut = *outwards(points, toDevice, points.size() - 1, -1);
    const QPointF first = toDevice.map(points.front().position);
    const QPointF last = toDevice.map(points.back().position);

    const double half = pen.widthF() * scale / 2.0;
    const double reach = half + 0.5;
    const bool square = pen.capStyle() == Qt::SquareCap;
    const double margin = reach * (square ? std::sqrt(2.0) + 1.0 : 1.0) + 1.0;
    const QRectF reached = toDevice.mapRect(stroke.bounds()).adjusted(-margin, -margin, margin, margin);
    // Coordinates far off any screen (a hostile file) would overflow the pixel grid; Qt clips them.
    if (!(std::abs(reached.left()) < maxCoordinate && std::abs(reached.right()) < maxCoordinate
            && std::abs(reached.top()) < maxCoordinate && std::abs(reached.bottom()) < maxCoordinate)) {
        return false;
    }
    QRect area = reached.toAlignedRect();
    if (painter.hasClipping()) {
        area &= toDevice.mapRect(painter.clipBoundingRect()).toAlignedRect();
    }
    if (area.isEmpty()) {
        return true;
    }
    if (area.width() > maxSide || area.height() > maxSide) {
        return false;
    }

    DistanceTiles distances(area, reach);
    for (const auto& s : centreLine(stroke, toDevice, reach, area)) {
        distances.coverSegment(s);
    }
    if (square) {
        for (const auto& [end, out] : { std::pair { first, *startOut }, std::pair { last, endOut } }) {
            const QPointF far = end + out * half;
            const QPointF side(-out.y() * half, out.x() * half);
            const QRectF box = spanOf({ end + side, end - side, far + side, far - side });
            distances.cover(box, [end, out, half](double x, double y) {
                return squareCapDistanceSquared(end, out, half, x, y);
            });
        }
    }

    // Premultiplied at 16 bits and rounded to 8, as Qt does for a solid pen.
    const QRgb color = pen.color().rgba64().premultiplied().toArgb32();
    const float reach2 = static_cast<float>(reach * reach);
    painter.save();
    // What remains after the reset is the device's own pixel ratio; tiles of the same ratio are
    // then copied pixel for pixel.
    painter.resetTransform();
    const qreal deviceRatio = painter.deviceTransform().m11();
    QImage tileImage(tileSize, tileSize, QImage::Format_ARGB32_Premultiplied);
    tileImage.setDevicePixelRatio(deviceRatio);
    distances.forEachTile([&](const QRect& rect, const float* tile) {
        tileImage.fill(Qt::transparent);
        for (int y = 0; y < rect.height(); ++y) {
            auto* out = reinterpret_cast<QRgb*>(tileImage.scanLine(y));
            const float* row = tile + y * tileSize;
            for (int x = 0; x < rect.width(); ++x) {
                if (row[x] >= reach2) {
                    continue;
                }
                const double c = coverage(std::sqrt(static_cast<double>(row[x])), half);
                out[x] = scaled(color, static_cast<uint>(std::lround(c * 255.0)));
            }
        }
        painter.drawImage(QRectF(QPointF(rect.topLeft()) / deviceRatio, QSizeF(rect.size()) / deviceRatio),
            tileImage, QRect(QPoint(0, 0), rect.size()));
    });
    painter.restore();
    return true;
}

} // namespace pennoxa
