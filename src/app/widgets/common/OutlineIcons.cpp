/*
 * Loads icon SVGs from the Qt resources, swaps "currentColor" for the requested colour, and
 * renders the result into transparent pixmaps at physical resolution. Two static caches are kept:
 * source text by name, and pixmaps by name, colour, size and pixel ratio. paint chains these steps
 * and centres the icon.
 */
#include "widgets/common/OutlineIcons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace pennoxa::outline_icons {

QByteArray source(const QString& name)
{
    static QHash<QString, QByteArray> cache;
    const auto it = cache.constFind(name);
    if (it != cache.constEnd()) {
        return *it;
    }
    QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
    // A missing or unreadable file is cached as empty too, so each name is read at most once. An
    // empty SVG renders as a blank pixmap.
    const QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    cache.insert(name, svg);
    return svg;
}

QByteArray tinted(const QByteArray& svg, const QColor& color)
{
    QByteArray paint = color.name(QColor::HexRgb).toLatin1();
    if (color.alpha() != 255) {
        // For translucent colours the replacement closes the value's quote and appends a
        // stroke-opacity attribute. For example, black at alpha 128 becomes #000000"
        // stroke-opacity="0.502.
        paint += "\" stroke-opacity=\"" + QByteArray::number(color.alphaF(), 'f', 3);
    }
    QByteArray result = svg;
    return result.replace("currentColor", paint);
}

QPixmap render(const QByteArray& svg, int size, qreal devicePixelRatio)
{
    // The pixel size scales with the ratio and is at least 1. For example, 24 at 1.5 gives 36
    // pixels.
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    // With the ratio set, the pixmap paints at size logical pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> cache;
    // HexArgb keeps alpha in the key, so translucent variants of a colour are cached separately.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(name, color.name(QColor::HexArgb))
                            .arg(size)
                            .arg(devicePixelRatio);
    const auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        return *it;
    }
    const QPixmap rendered = render(tinted(source(name), color), size, devicePixelRatio);
    // Past 512 entries the whole cache is dropped and then refilled one entry at a time.
    if (cache.size() > 512) {
        cache.clear(); // colours animate, so keys are unbounded in principle
    }
    cache.insert(key, rendered);
    return rendered;
}

void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color, int size)
{
    // A painter without a device falls back to ratio 1.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap icon = pixmap(name, color, size, dpr);
    // The target is size × size around the centre of rect, whatever rect's own size.
    const QRectF target(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0, size, size);
    painter.drawPixmap(target, icon, QRectF(icon.rect()));
}

} // namespace pennoxa::outline_icons
